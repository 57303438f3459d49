// The first PNG reader (the PNG image object) on any bytes. Checks: a file it
// loads saves and loads again to the same pixels (round trip; without a
// gamma in force, whose inverse mapping is not exact); a file both
// readers load has the same pixels from each where they are meant to agree;
// any failure is an exception of the class library's family.
#include "tests/fuzz/png_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view png(reinterpret_cast<const char*>(data), size);
    if (fuzz::TooLargeToFuzz(png)) return 0;
    PngImageCore image;
    try {
        MemorySource source(png);
        image.LoadFromStream(source);
    } catch (const Exception&) {
        return 0;
    }
    const fuzz::Picture loaded = fuzz::PictureOf(image);

    if (!fuzz::GammaInForce(png)) {
        StringSink saved;
        image.SaveToStream(saved);
        PngImageCore again;
        MemorySource savedSource(saved.Bytes);
        again.LoadFromStream(savedSource);
        FUZZ_CHECK(fuzz::PictureOf(again) == loaded, "the saved picture loads with other pixels");
    }

    if (fuzz::ReadersAgreeOn(png)) {
        TColorManager manager;
        TImageProperties properties;
        PngGraphicReader reader(manager, properties);
        DibImage other;
        try {
            MemorySource source(png);
            reader.LoadFromStream(source, other);
        } catch (const Exception&) {
            return 0;
        }
        fuzz::Picture second = fuzz::PictureOf(other);
        if (png[25] != 6)
            for (std::size_t i = 3; i < loaded.rgba.size(); i += 4) second.rgba[i] = loaded.rgba[i];
        FUZZ_CHECK(second == loaded, "the two readers make different pixels");
    }
    return 0;
}
