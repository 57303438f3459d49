// The larger and the smaller of two integers, for the slider's layout sums.
#pragma once

inline int Max(int a, int b) { return a > b ? a : b; }
inline int Min(int a, int b) { return a < b ? a : b; }
