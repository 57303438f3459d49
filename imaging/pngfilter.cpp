/*
 * Restores filtered PNG rows in place, going left to right so that the bytes read one pixel back
 * are already restored, as the filters require.
 */
#include "imaging/pngfilter.h"

#include <cstdlib>

std::uint8_t PaethPredictor(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    // Ties go to a first, then b: a=6, b=12, c=10 gives p=8 and distances 2, 4, 2, so a wins over
    // c.
    if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
    if (pb <= pc) return static_cast<std::uint8_t>(b);
    return static_cast<std::uint8_t>(c);
}

void UnfilterPngRow(std::uint8_t* row, const std::uint8_t* prior, std::uint32_t p, std::uint32_t n) {
    std::uint8_t* x = row + 1;
    const std::uint8_t* b = prior + 1;
    switch (row[0]) {
        case 1:
            for (std::uint32_t i = p; i < n; ++i) x[i] = static_cast<std::uint8_t>(x[i] + x[i - p]);
            break;
        case 2:
            for (std::uint32_t i = 0; i < n; ++i) x[i] = static_cast<std::uint8_t>(x[i] + b[i]);
            break;
        case 3:
            for (std::uint32_t i = 0; i < n; ++i) {
                const unsigned left = i >= p ? x[i - p] : 0;
                // The sum is taken wider than a byte: 200 and 100 average to 150, where a byte sum
                // would wrap.
                x[i] = static_cast<std::uint8_t>(x[i] + ((left + b[i]) >> 1));
            }
            break;
        case 4:
            for (std::uint32_t i = 0; i < n; ++i) {
                const int left = i >= p ? x[i - p] : 0, upperLeft = i >= p ? b[i - p] : 0;
                x[i] = static_cast<std::uint8_t>(x[i] + PaethPredictor(left, b[i], upperLeft));
            }
            break;
        default:
            break;
    }
}
