/*
 * Answers two questions about what lies ahead of a stream's position, keeping no state.
 */
#include "ui/foundation/graphics/dxGDIPlusStreams.h"

bool IsBitmapFileStream(TStream& stream) {
    unsigned char header[14] = {};
    const int read = stream.Read(header, static_cast<int>(sizeof header));
    if (read > 0) stream.Seek(-read, soCurrent);
    return read >= 2 && header[0] == 'B' && header[1] == 'M';
}

std::int64_t RemainingStreamBytes(TStream& stream) {
    const std::int64_t position = stream.Position();
    const std::int64_t size = stream.Size();
    // Position 10 of 14 gives 4; 20 of 14 gives 0.
    return size > position ? size - position : 0;
}
