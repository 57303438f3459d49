// The PNG row filters' reverse, shared by the PNG readers: a row is its
// filter byte followed by its bytes, each filtered against the byte one
// pixel to the left and the bytes of the row above (zeros for the first row
// of an image or pass).
#pragma once

#include <cstdint>

// The Paeth predictor of a (left), b (above) and c (upper left).
std::uint8_t PaethPredictor(int a, int b, int c);

// Reverses the filter of row (filter byte first, then n bytes) against prior
// (the row above, laid out the same); p is the bytes of one pixel (at least
// 1). An unknown filter byte leaves the row as it is. Both rows hold n + 1
// bytes; this is not checked.
void UnfilterPngRow(std::uint8_t* row, const std::uint8_t* prior, std::uint32_t p, std::uint32_t n);
