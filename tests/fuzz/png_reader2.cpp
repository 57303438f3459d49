// The second PNG reader (the picture-format reader) on any bytes. Checks: the
// properties it reads first agree with the picture it loads (size, and a side
// within what the first reader takes); a file both readers load has the same
// pixels from each where they are meant to agree; loading the same bytes
// twice into a reused picture gives the same pixels.
#include "tests/fuzz/png_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view png(reinterpret_cast<const char*>(data), size);
    if (fuzz::TooLargeToFuzz(png)) return 0;
    TColorManager manager;
    TImageProperties properties;
    PngGraphicReader reader(manager, properties);
    DibImage image;
    try {
        MemorySource source(png);
        reader.LoadFromStream(source, image);
    } catch (const Exception&) {
        return 0;
    }
    FUZZ_CHECK(image.Width() == properties.Width && image.Height() == properties.Height);
    FUZZ_CHECK(image.Width() <= 65535 && image.Height() <= 65535);
    const fuzz::Picture loaded = fuzz::PictureOf(image);

    MemorySource again(png);
    reader.LoadFromStream(again, image);
    FUZZ_CHECK(fuzz::PictureOf(image) == loaded, "a second load of the same bytes differs");

    if (fuzz::ReadersAgreeOn(png)) {
        PngImageCore first;
        try {
            MemorySource source(png);
            first.LoadFromStream(source);
        } catch (const Exception&) {
            return 0;
        }
        fuzz::Picture other = fuzz::PictureOf(first);
        if (png[25] != 6)
            for (std::size_t i = 3; i < other.rgba.size(); i += 4) other.rgba[i] = 255;
        FUZZ_CHECK(other == loaded, "the two readers make different pixels");
    }
    return 0;
}
