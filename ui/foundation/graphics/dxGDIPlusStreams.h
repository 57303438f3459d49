// The byte-level checks of the GDI+ picture classes that need no system:
// whether a stream holds a bitmap file, and how many bytes remain in it.
#pragma once

#include "platform/rtl/streams.h"

#include <cstdint>

// Whether the stream's next bytes start a bitmap file ("BM"). Reads up to 14
// bytes (a file header) and steps back by as many as it read, so the
// position is where it was; fewer than 2 bytes answer false.
bool IsBitmapFileStream(TStream& stream);

// The bytes from the position to the end (0 when the position is at or
// beyond the end).
std::int64_t RemainingStreamBytes(TStream& stream);
