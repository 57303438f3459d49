/*
 * Turns the black pixels of a 24-bit mask into blocks of region data. MaskRegionBlocks first
 * gathers the runs of all rows in one list, from top to bottom and left to right, and then cuts
 * the list into portions that MakeBlock serialises behind a header. The integers are written and
 * read byte by byte, so the layout does not depend on the host's byte order.
 */
#include "skin/spmaskregion.h"

#include <algorithm>

namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kRectSize = 16;

void PutInt(std::uint8_t* at, std::int32_t value) {
    // The shifts work on the unsigned value, so negative offsets keep their two's complement
    // bytes.
    const auto u = static_cast<std::uint32_t>(value);
    at[0] = static_cast<std::uint8_t>(u);
    at[1] = static_cast<std::uint8_t>(u >> 8);
    at[2] = static_cast<std::uint8_t>(u >> 16);
    at[3] = static_cast<std::uint8_t>(u >> 24);
}

std::int32_t GetInt(const std::uint8_t* at) {
    return static_cast<std::int32_t>(std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
                                     std::uint32_t(at[3]) << 24);
}

struct Run {
    int left, top, right, bottom;
};

TspRegionBlock MakeBlock(const Run* runs, std::size_t count, const Run& bounds) {
    TspRegionBlock block(kHeaderSize + kRectSize * count, 0);
    std::uint8_t* p = block.data();
    PutInt(p, static_cast<std::int32_t>(kHeaderSize));
    PutInt(p + 4, 1);
    PutInt(p + 8, static_cast<std::int32_t>(count));
    PutInt(p + 12, 0);
    PutInt(p + 16, bounds.left);
    PutInt(p + 20, bounds.top);
    PutInt(p + 24, bounds.right);
    PutInt(p + 28, bounds.bottom);
    p += kHeaderSize;
    for (std::size_t i = 0; i < count; ++i, p += kRectSize) {
        PutInt(p, runs[i].left);
        PutInt(p + 4, runs[i].top);
        PutInt(p + 8, runs[i].right);
        PutInt(p + 12, runs[i].bottom);
    }
    return block;
}

}  // namespace

std::vector<TspRegionBlock> MaskRegionBlocks(int width, int height, const std::uint8_t* const* rows, int xOffset,
                                             int yOffset) {
    std::vector<TspRegionBlock> blocks;
    if (width <= 0 || height <= 0 || !rows) return blocks;
    // The bounds are those of the whole mask, not of the runs found, and go into every block.
    const Run bounds{xOffset, yOffset, xOffset + width, yOffset + height};
    std::vector<Run> runs;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rows[y];
        int x = 0;
        while (x < width) {
            while (x < width && (row[3 * x] | row[3 * x + 1] | row[3 * x + 2]) != 0) ++x;
            if (x >= width) break;
            const int x0 = x;
            while (x < width && (row[3 * x] | row[3 * x + 1] | row[3 * x + 2]) == 0) ++x;
            // x has stopped one past the run, which suits the exclusive right edge: inside pixels
            // 1 and 2 give left 1 and right 3.
            runs.push_back(Run{x0 + xOffset, y + yOffset, x + xOffset, y + yOffset + 1});
        }
    }
    std::size_t start = 0;
    // Testing at the end yields one empty block when there are no runs. 25000 runs give blocks of
    // 10000, 10000 and 5000.
    do {
        const std::size_t count = std::min<std::size_t>(runs.size() - start, spMaxRegionRects);
        blocks.push_back(MakeBlock(runs.data() + start, count, bounds));
        start += count;
    } while (start < runs.size());
    return blocks;
}

int RegionBlockRectCount(const TspRegionBlock& block) {
    if (block.size() < kHeaderSize) return 0;
    return GetInt(block.data() + 8);
}
