// Stored skins with any bytes: the first byte says whether the rest is an
// inflated stored stream, its zlib block or a ".skn" frame around the block.
// Checks: a frame either raises the read error or gives a block no longer
// than what followed its fields; inflating raises only the decompression
// error; the split either raises the read or the invalid-picture error or
// gives ranges inside the data, one after the other, each picture starting
// with "BM", the main pictures the version carries, and the text running
// to the end.
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"
#include "skin/skinstream.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

void CheckSplit(const std::uint8_t* data, std::size_t size) {
    try {
        const TspStoredSkinParts parts = SplitStoredSkin(data, size);
        FUZZ_CHECK(parts.Mains.size() == MainPicturesOfVersion(parts.Version).size(), "main pictures miscounted");
        std::size_t at = parts.Version > 3 ? 4 : 0;
        auto check = [&](const TspByteRange& range) {
            FUZZ_CHECK(range.Offset >= at && range.Length <= size && range.Offset <= size - range.Length,
                       "range %zu+%zu outside %zu or before %zu", range.Offset, range.Length, size, at);
            at = range.Offset + range.Length;
        };
        for (const auto& main : parts.Mains) {
            if (!main.Present) continue;
            check(main.Bmp);
            FUZZ_CHECK(data[main.Bmp.Offset] == 'B' && data[main.Bmp.Offset + 1] == 'M', "a picture without BM");
        }
        for (const TspByteRange& picture : parts.Pictures) {
            check(picture);
            FUZZ_CHECK(data[picture.Offset] == 'B' && data[picture.Offset + 1] == 'M', "a picture without BM");
        }
        if (parts.Version <= 3) {
            check(parts.Text);
            FUZZ_CHECK(parts.Text.Offset + parts.Text.Length == size, "the text does not run to the end");
        }
    } catch (const EReadError&) {
    } catch (const EInvalidGraphic&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int mode = data[0] % 3;
    TMemoryStream input;
    input.WriteBuffer(data + 1, static_cast<int>(size - 1));

    TMemoryStream block;
    if (mode == 2) {
        try {
            ReadSknFrame(&input, &block);
            FUZZ_CHECK(block.Size() + 8 <= input.Size() || block.Size() == 0, "block longer than the frame");
        } catch (const EReadError&) {
            FUZZ_CHECK(block.Size() == 0, "a refused frame left a block");
            return 0;
        }
    } else if (mode == 1) {
        block.LoadFromStream(&input);
    }
    if (mode == 0) {
        CheckSplit(data + 1, size - 1);
        return 0;
    }
    TMemoryStream inflated;
    try {
        DecompressStream(&inflated, &block);
    } catch (const ESkinDecompressionError&) {
        return 0;
    }
    CheckSplit(static_cast<const std::uint8_t*>(inflated.Memory()), static_cast<std::size_t>(inflated.Size()));
    return 0;
}
