// Window-region data from a mask picture, without any window-system call
// (so that the native build can fuzz it). A mask pixel is inside when its
// blue, green and red bytes are all 0; each run of inside pixels of a row
// becomes one rectangle one pixel high.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The most rectangles one block of region data holds.
inline constexpr int spMaxRegionRects = 10000;

// One block in the platform's region-data layout: a 32-byte header (size
// 32, type 1, rectangle count, region size 0, bounding rectangle), then the
// rectangles, 16 bytes each (left, top, right, bottom; little-endian int32).
using TspRegionBlock = std::vector<std::uint8_t>;

// The blocks of a width x height mask whose rows are rows[0 .. height-1],
// each at least 3 x width bytes (blue, green, red per pixel). Rectangles are
// moved by (xOffset, yOffset); every block has the bounding rectangle
// (xOffset, yOffset, xOffset + width, yOffset + height). A mask without
// pixels gives no block; one without inside pixels gives one block of no
// rectangles; every further spMaxRegionRects runs start a new block, so no
// run is lost.
std::vector<TspRegionBlock> MaskRegionBlocks(int width, int height, const std::uint8_t* const* rows, int xOffset,
                                             int yOffset);

// The rectangle count of a block.
int RegionBlockRectCount(const TspRegionBlock& block);
