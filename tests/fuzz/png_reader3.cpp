// The third PNG reader (the skin library's PNG image) on any bytes. Checks:
// the load raises nothing, whatever the bytes; a header without pixels reads
// as black; where the first reader loads a file, the third holds the same
// pixel bytes and alpha plane; a picture it loads saves and loads again to
// the same pixels (without a gamma in force, whose inverse is not exact).
#include "imaging/sppngimage.h"
#include "tests/fuzz/png_common.h"

#include <cstring>

namespace {

struct Registry {
    Registry() { StartSpPngImageUnit(); }
};

// The stored bytes of every row and the alpha plane.
std::string RawPixels(const PngRaster& raster) {
    std::string out;
    if (!raster.Bits) return out;
    for (std::uint32_t y = 0; y < raster.Height; ++y) {
        out.append(reinterpret_cast<const char*>(raster.Row(y)), raster.Stride);
        if (raster.Alpha) out.append(reinterpret_cast<const char*>(raster.AlphaRow(y)), raster.Width);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Registry registry;
    const std::string_view png(reinterpret_cast<const char*>(data), size);
    if (fuzz::TooLargeToFuzz(png)) return 0;
    SpPngImageCore image;
    try {
        MemorySource source(png);
        image.LoadFromStream(source);
    } catch (...) {
        FUZZ_CHECK(false, "the load raised");
    }
    TspPngLayerIHDR* header = image.HeaderChunk();
    if (!header) return 0;
    if (!header->HasBitmap()) {
        FUZZ_CHECK(image.ReadPixel(0, 0) == 0 && image.RowAddress(0) == nullptr, "a header without pixels reads");
        return 0;
    }
    const std::string pixels = RawPixels(image.Raster());

    PngImageCore first;
    bool firstLoads = true;
    try {
        MemorySource source(png);
        first.LoadFromStream(source);
    } catch (const Exception&) {
        firstLoads = false;
    }
    if (firstLoads)
        FUZZ_CHECK(RawPixels(first.HeaderChunk().Raster()) == pixels, "the first and third readers differ");

    if (!fuzz::GammaInForce(png)) {
        StringSink saved;
        image.SaveToStream(saved);
        SpPngImageCore again;
        MemorySource savedSource(saved.Bytes);
        again.LoadFromStream(savedSource);
        FUZZ_CHECK(again.HeaderChunk() && RawPixels(again.Raster()) == pixels,
                   "the saved picture loads with other pixels");
    }
    return 0;
}
