// The class library's streams as the codecs' byte streams. Apart from the
// memory streams of bytestream.cpp, so that the codec cores build without the
// class library's streams (the native build).
#include "imaging/bytestream.h"

#include "platform/rtl/streams.h"

#include <algorithm>
#include <climits>

// The class library's streams count in int: larger requests go in pieces.
std::size_t StreamSource::Read(void* buffer, std::size_t count) {
    auto* p = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        int piece = static_cast<int>(std::min<std::size_t>(count - done, INT_MAX));
        int got = stream_.Read(p + done, piece);
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
        if (got < piece) break;
    }
    return done;
}

std::uint64_t StreamSource::Position() const { return static_cast<std::uint64_t>(stream_.Position()); }

void StreamSource::Seek(std::uint64_t position) { stream_.SetPosition(static_cast<std::int64_t>(position)); }

std::uint64_t StreamSource::Size() const { return static_cast<std::uint64_t>(stream_.Size()); }

void StreamSink::Write(const void* data, std::size_t count) {
    const auto* p = static_cast<const char*>(data);
    while (count > 0) {
        int piece = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
        stream_.WriteBuffer(p, piece);
        p += piece;
        count -= static_cast<std::size_t>(piece);
    }
}
