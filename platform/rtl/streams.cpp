/*
 * Holds the stream operations that are built on Read, Write and Seek, and the streams kept in
 * memory. ReadBuffer and WriteBuffer turn a short count into an exception, and the copying methods
 * go through them, so a copy is either complete or raises. The memory streams share a block, a
 * size and a position. TMemoryStream also has a capacity, which may exceed the size, and its
 * methods resize the block through the virtual SetCapacity.
 */
#include "platform/rtl/streams.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

// ---------------------------------------------------------------------------
// TStream
// ---------------------------------------------------------------------------

std::int64_t TStream::Size() {
    // The size is found by going to the end, and the old position is then restored, so callers see
    // no movement.
    std::int64_t pos = Seek(0, soCurrent);
    std::int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

void TStream::SetSize(std::int64_t) {}

void TStream::ReadBuffer(void* buffer, int count) {
    if (count != 0 && Read(buffer, count) != count) throw EReadError(SReadError);
}

void TStream::WriteBuffer(const void* buffer, int count) {
    if (count != 0 && Write(buffer, count) != count) throw EWriteError(SWriteError);
}

std::int64_t TStream::CopyFrom(TStream* source, std::int64_t count) {
    if (count == 0) {
        source->SetPosition(0);
        count = source->Size();
    }
    constexpr int kBufferSize = 0xF000;
    // A small copy gets a buffer of just its own size, 100 bytes for a count of 100; a larger one
    // goes in blocks of 0xF000.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::int64_t>(count, kBufferSize)));
    std::int64_t left = count;
    while (left > 0) {
        int n = static_cast<int>(std::min<std::int64_t>(left, kBufferSize));
        source->ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= n;
    }
    return count;
}

// ---------------------------------------------------------------------------
// Memory streams
// ---------------------------------------------------------------------------

void TCustomMemoryStream::SetPointer(void* memory, std::int64_t size) {
    memory_ = memory;
    size_ = size;
}

int TCustomMemoryStream::Read(void* buffer, int count) {
    // Seek does not clamp the position, so it may lie before or beyond the block; either way there
    // is nothing to read.
    if (count <= 0 || position_ < 0 || position_ >= size_) return 0;
    std::int64_t n = std::min<std::int64_t>(count, size_ - position_);
    std::memcpy(buffer, static_cast<const std::uint8_t*>(memory_) + position_,
                static_cast<std::size_t>(n));
    position_ += n;
    return static_cast<int>(n);
}

// No bounds are applied: with 100 bytes, an offset of -10 from soEnd gives 90 and one of 20 gives
// 120.
std::int64_t TCustomMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    switch (origin) {
    case soBeginning: position_ = offset; break;
    case soCurrent: position_ += offset; break;
    case soEnd: position_ = size_ + offset; break;
    }
    return position_;
}

// Writes the block from its start, whatever the position, and leaves the position alone. The steps
// of 1 GB keep each count within int.
void TCustomMemoryStream::SaveToStream(TStream* stream) {
    std::int64_t left = size_;
    const auto* p = static_cast<const std::uint8_t*>(memory_);
    while (left > 0) {
        int n = static_cast<int>(std::min<std::int64_t>(left, 1 << 30));
        stream->WriteBuffer(p, n);
        p += n;
        left -= n;
    }
}

TMemoryStream::~TMemoryStream() { std::free(memory_); }

void TMemoryStream::SetCapacity(std::int64_t value) {
    constexpr std::int64_t kDelta = 0x2000;
    // Rounds up to whole steps of 8 KB, so 10000 becomes 16384. A value equal to the current size
    // is taken exactly, which drops the spare room.
    if (value > 0 && value != size_) value = (value + (kDelta - 1)) & ~(kDelta - 1);
    if (value == capacity_) return;
    if (value == 0) {
        std::free(memory_);
        memory_ = nullptr;
        capacity_ = 0;
        return;
    }
    if (value < 0 || static_cast<std::uint64_t>(value) > std::numeric_limits<std::size_t>::max())
        throw EStreamError(SMemoryStreamError);
    // When realloc fails the old block is still valid, so memory_ is replaced only after the check
    // and the contents survive the exception.
    void* grown = std::realloc(memory_, static_cast<std::size_t>(value));
    if (!grown) throw EStreamError(SMemoryStreamError);
    memory_ = grown;
    capacity_ = value;
}

void TMemoryStream::SetSize(std::int64_t value) {
    if (value < 0) throw EStreamError(SMemoryStreamError);
    std::int64_t oldSize = size_;
    // Done before size_ changes, so that a failure leaves the old size in force. Bytes gained are
    // zeroed below because realloc leaves them undefined.
    SetCapacity(value);
    if (value > oldSize)
        std::memset(static_cast<std::uint8_t*>(memory_) + oldSize, 0,
                    static_cast<std::size_t>(value - oldSize));
    size_ = value;
    if (position_ > value) position_ = value;
}

int TMemoryStream::Write(const void* buffer, int count) {
    if (count <= 0 || position_ < 0) return 0;
    std::int64_t end = position_ + count;
    // With size 10, position 15 and count 4 the end is 19: bytes 10 to 14 become zero and 15 to 18
    // take the data. An end within the size overwrites in place.
    if (end > size_) {
        std::int64_t oldSize = size_;
        // Grown by half its capacity at least, so that a stream written in
        // small pieces is copied a few times in all, not once per block.
        if (end > capacity_) SetCapacity(std::max(end, capacity_ + capacity_ / 2));
        // A gap left by a position beyond the end reads as zeros.
        if (position_ > oldSize)
            std::memset(static_cast<std::uint8_t*>(memory_) + oldSize, 0,
                        static_cast<std::size_t>(position_ - oldSize));
        size_ = end;
    }
    std::memcpy(static_cast<std::uint8_t*>(memory_) + position_, buffer,
                static_cast<std::size_t>(count));
    position_ = end;
    return count;
}

void TMemoryStream::Clear() {
    SetCapacity(0);
    size_ = 0;
    position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream* stream) {
    stream->SetPosition(0);
    std::int64_t count = stream->Size();
    // Sized once for the whole content; memory_ is read only afterwards because this call may move
    // the block.
    SetSize(count);
    auto* p = static_cast<std::uint8_t*>(memory_);
    std::int64_t left = count;
    while (left > 0) {
        int n = static_cast<int>(std::min<std::int64_t>(left, 1 << 30));
        stream->ReadBuffer(p, n);
        p += n;
        left -= n;
    }
    position_ = 0;
}

int TResourceStream::Write(const void*, int) {
    throw EStreamError(L"Can't write to a read-only resource stream");
}
