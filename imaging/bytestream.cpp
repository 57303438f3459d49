/*
 * Copies bytes out of a memory block, stopping at its end.
 */
#include "imaging/bytestream.h"

#include <algorithm>
#include <cstring>

std::size_t MemorySource::Read(void* buffer, std::size_t count) {
    // Seek may pass the end, where the subtraction below would wrap.
    if (position_ >= bytes_.size()) return 0;
    std::size_t available = static_cast<std::size_t>(bytes_.size() - position_);
    std::size_t n = count < available ? count : available;
    if (n > 0) std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
}
