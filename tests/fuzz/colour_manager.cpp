// The colour manager with fuzzed descriptions (schemes, samples, bits,
// flags), masks, counts and rows. Checks: every conversion it accepts reads
// only the rows the description asks for and writes only the target row it
// asks for (each row is allocated to its exact size, so the sanitizer sees
// a step past it, and guard bytes after the target must stay); palettes have
// the sizes their descriptions give.
#include "imaging/GraphicColor.h"
#include "tests/fuzz/fuzz_check.h"

#include <vector>

namespace {

// Bytes of count pixels of samples samples of bits bits.
std::size_t RowBytes(std::uint32_t count, int samples, int bits) {
    return (std::size_t(count) * std::size_t(samples) * std::size_t(bits) + 7) / 8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes bytes(data, size);
    TColorManager manager;
    const auto sourceScheme = ColourScheme(bytes.Range(0, SchemePhotoYCC));
    const auto targetScheme = ColourScheme(bytes.Range(0, SchemePhotoYCC));
    const int sourceSamples = bytes.Range(1, 4), targetSamples = bytes.Range(1, 4);
    const int sourceBits = bytes.Range(1, 16), targetBits = bytes.Range(1, 16);
    manager.SetSourceScheme(sourceScheme);
    manager.SetTargetScheme(targetScheme);
    manager.SetSourceSamples(std::uint8_t(sourceSamples));
    manager.SetTargetSamples(std::uint8_t(targetSamples));
    manager.SetSourceSampleBits(std::uint8_t(sourceBits));
    manager.SetTargetSampleBits(std::uint8_t(targetBits));
    manager.SourceFlags = bytes.Byte();
    manager.TargetFlags = bytes.Byte();
    if (bytes.Flag()) manager.SetGamma(bytes.Float(), bytes.Float());
    const std::uint32_t count = bytes.Range(0, 64);
    const std::uint8_t mask = bytes.Byte();
    const bool planar = bytes.Flag();

    // The source: one interleaved row, or one plane per sample.
    std::vector<std::vector<std::uint8_t>> planes;
    const int planeCount = planar ? sourceSamples : 1;
    for (int p = 0; p < planeCount; ++p) {
        std::vector<std::uint8_t> plane(RowBytes(count, planar ? 1 : sourceSamples, sourceBits));
        for (auto& b : plane) b = bytes.Byte();
        planes.push_back(std::move(plane));
    }
    const std::size_t targetSize = RowBytes(count, targetSamples, targetBits);
    constexpr std::size_t kGuard = 16;
    std::vector<std::uint8_t> target(targetSize + kGuard, 0xA5);
    try {
        const auto p = [&](int i) { return planes[std::size_t(i)].data(); };
        switch (planeCount) {
            case 1: manager.ConvertRow({p(0)}, target.data(), count, mask); break;
            case 2: manager.ConvertRow({p(0), p(1)}, target.data(), count, mask); break;
            case 3: manager.ConvertRow({p(0), p(1), p(2)}, target.data(), count, mask); break;
            default: manager.ConvertRow({p(0), p(1), p(2), p(3)}, target.data(), count, mask); break;
        }
    } catch (const EColorConversionError&) {
    }
    for (std::size_t i = targetSize; i < target.size(); ++i)
        FUZZ_CHECK(target[i] == 0xA5, "a byte past the target row changed");

    FUZZ_CHECK(manager.CreateGrayscalePalette(bytes.Flag()).size() ==
               (std::size_t(1) << std::min(targetBits * targetSamples, 8)));
    const int format = bytes.Range(0, 7), colours = bytes.Range(0, 300);
    const std::size_t component = format >= 4 ? 2 : 1;
    const std::size_t perColour = format == 1 || format == 5 ? 4 : 3;
    const bool planarPalette = format == 2 || format == 3 || format == 6 || format == 7;
    std::vector<std::uint8_t> a(std::size_t(colours) * component * (planarPalette ? 1 : perColour), 7),
        b(std::size_t(colours) * component, 8), c(std::size_t(colours) * component, 9);
    const TPaletteEntries palette = planarPalette
                                        ? manager.CreateColorPalette({a.data(), b.data(), c.data()}, format, colours,
                                                                     bytes.Flag())
                                        : manager.CreateColorPalette({a.data()}, format, colours, bytes.Flag());
    FUZZ_CHECK(palette.size() == std::size_t(std::min(colours, 256)));
    return 0;
}
