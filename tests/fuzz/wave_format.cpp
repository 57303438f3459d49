// The sound-card input library's stored wave format ("FormatBuffer") over
// fuzzed streams, read as the published property of a component. Checks: a
// stream the reader refuses raises the library's exception, never another
// fault; a format it accepts has an extra-byte count that stays inside the
// 512-byte buffer the system reads, and written again and read into a fresh
// component it is the very same format and the very same bytes.
#include <cstdint>
#include <string>

#include "audioops/deacmformat.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

class TFuzzWaveHolder : public TComponent {
    AE_CLASS(TFuzzWaveHolder, TComponent)
public:
    explicit TFuzzWaveHolder(TComponent* owner) : TComponent(owner) {}
    TdeWaveFormat format;
    void DefinePublishedProperties(TFiler& filer) override { filer.DefineObjectProperty(L"Format", &format); }
};

std::string WrittenHolder(TFuzzWaveHolder& holder) {
    TMemoryStream out;
    out.WriteComponent(&holder);
    return std::string(static_cast<const char*>(out.Memory()), static_cast<std::size_t>(out.Size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        RegisterClass(TFuzzWaveHolder::StaticClass());
        return true;
    }();
    (void)registered;

    std::string first;
    TFuzzWaveHolder holder(nullptr);
    {
        TMemoryStream in;
        in.WriteBuffer(data, static_cast<int>(size));
        in.SetPosition(0);
        try {
            in.ReadComponent(&holder);
        } catch (const Exception&) {
            return 0;
        }
    }
    FUZZ_CHECK(holder.format.ExtraSize() <= TdeWaveFormat::kMaxExtraSize, "an extra-byte count of %d was accepted",
               static_cast<int>(holder.format.ExtraSize()));
    first = WrittenHolder(holder);
    TMemoryStream again;
    again.WriteBuffer(first.data(), static_cast<int>(first.size()));
    again.SetPosition(0);
    TFuzzWaveHolder copy(nullptr);
    try {
        again.ReadComponent(&copy);
    } catch (const Exception& e) {
        FUZZ_CHECK(false, "what was written is refused: %ls", e.Message().c_str());
    }
    FUZZ_CHECK(copy.format.SameFormat(&holder.format), "the format read back differs");
    FUZZ_CHECK(WrittenHolder(copy) == first, "written again, the stored data differs");
    return 0;
}
