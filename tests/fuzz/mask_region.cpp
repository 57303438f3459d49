// Window-region data from mask pixels of any size and content. Checks: no
// read outside the rows (each row is allocated to its exact size), every
// rectangle lies in the bounding rectangle, is one row high and covers only
// inside pixels, runs do not touch within a row, every inside pixel is
// covered once, and no block holds more than the block limit.
#include "skin/spmaskregion.h"
#include "tests/fuzz/fuzz_check.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

std::int32_t IntAt(const std::uint8_t* p) {
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes bytes(data, size);
    const int width = bytes.Range(-2, 300);
    const int height = bytes.Range(-2, 120);
    const int xOffset = bytes.Range(-1000, 1000), yOffset = bytes.Range(-1000, 1000);
    const bool dense = bytes.Flag();
    std::vector<std::unique_ptr<std::uint8_t[]>> rowStore;
    std::vector<const std::uint8_t*> rows;
    for (int y = 0; y < std::max(height, 0); ++y) {
        const std::size_t n = 3 * static_cast<std::size_t>(std::max(width, 0));
        rowStore.push_back(std::make_unique<std::uint8_t[]>(n ? n : 1));
        for (std::size_t i = 0; i < n; ++i) {
            // Dense masks alternate by the fuzzer's bits, so that blocks fill.
            const std::uint8_t b = bytes.Left() ? bytes.Byte() : static_cast<std::uint8_t>((i / 3 + y) & 1);
            rowStore.back()[i] = dense ? static_cast<std::uint8_t>(b & 1) : b;
        }
        rows.push_back(rowStore.back().get());
    }
    const auto blocks = MaskRegionBlocks(width, height, rows.data(), xOffset, yOffset);
    if (width <= 0 || height <= 0) {
        FUZZ_CHECK(blocks.empty(), "%d x %d gave %zu blocks", width, height, blocks.size());
        return 0;
    }
    FUZZ_CHECK(!blocks.empty(), "a mask of %d x %d gave no block", width, height);
    std::vector<int> covered(static_cast<std::size_t>(width) * height, 0);
    for (const auto& block : blocks) {
        const int n = RegionBlockRectCount(block);
        FUZZ_CHECK(n >= 0 && n <= spMaxRegionRects, "a block of %d rectangles", n);
        FUZZ_CHECK(block.size() == 32 + 16 * static_cast<std::size_t>(n), "block of %zu bytes for %d", block.size(),
                   n);
        FUZZ_CHECK(IntAt(block.data()) == 32 && IntAt(block.data() + 4) == 1, "bad header");
        FUZZ_CHECK(IntAt(block.data() + 16) == xOffset && IntAt(block.data() + 28) == yOffset + height,
                   "bad bounds");
        for (int i = 0; i < n; ++i) {
            const std::uint8_t* r = block.data() + 32 + 16 * i;
            const int l = IntAt(r) - xOffset, t = IntAt(r + 4) - yOffset, rr = IntAt(r + 8) - xOffset,
                      b = IntAt(r + 12) - yOffset;
            FUZZ_CHECK(0 <= l && l < rr && rr <= width && 0 <= t && b == t + 1 && b <= height,
                       "rectangle (%d, %d, %d, %d) outside %d x %d", l, t, rr, b, width, height);
            for (int x = l; x < rr; ++x) {
                const std::uint8_t* px = rows[t] + 3 * x;
                FUZZ_CHECK((px[0] | px[1] | px[2]) == 0, "pixel (%d, %d) is not inside", x, t);
                ++covered[static_cast<std::size_t>(t) * width + x];
            }
            if (rr < width) {
                const std::uint8_t* after = rows[t] + 3 * rr;
                FUZZ_CHECK((after[0] | after[1] | after[2]) != 0, "run in row %d ends before its end", t);
            }
        }
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* px = rows[y] + 3 * x;
            const int expected = (px[0] | px[1] | px[2]) == 0 ? 1 : 0;
            FUZZ_CHECK(covered[static_cast<std::size_t>(y) * width + x] == expected, "pixel (%d, %d) covered %d times",
                       x, y, covered[static_cast<std::size_t>(y) * width + x]);
        }
    return 0;
}
