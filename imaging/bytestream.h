// The byte streams the picture codecs read and write. They carry exactly what
// the codecs use of a stream (read, position, seek, size; write), so that the
// codecs can be driven from memory in tests and fuzzers; a picture class
// hands its class-library stream over through StreamSource and StreamSink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A readable stream with a position.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    // Reads up to count bytes at the position into buffer and moves past
    // them. Returns the number read: fewer than count only at the end.
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    // The position, in bytes from the start.
    virtual std::uint64_t Position() const = 0;
    // Moves to position; a position past the end is allowed (reads there
    // return 0).
    virtual void Seek(std::uint64_t position) = 0;
    // The number of bytes in the stream.
    virtual std::uint64_t Size() const = 0;

    // Bytes between the position and the end (0 past the end).
    std::uint64_t Remaining() const {
        std::uint64_t size = Size(), position = Position();
        return position < size ? size - position : 0;
    }
};

// A stream over a block of memory that the caller keeps alive.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    MemorySource(const void* data, std::size_t size) : bytes_(static_cast<const char*>(data), size) {}

    std::size_t Read(void* buffer, std::size_t count) override;
    std::uint64_t Position() const override { return position_; }
    void Seek(std::uint64_t position) override { position_ = position; }
    std::uint64_t Size() const override { return bytes_.size(); }

private:
    std::string_view bytes_;
    std::uint64_t position_ = 0;
};

// The class library's stream as a codec's source; the stream is not owned.
class TStream;
class StreamSource : public ByteSource {
public:
    explicit StreamSource(TStream& stream) : stream_(stream) {}
    std::size_t Read(void* buffer, std::size_t count) override;
    std::uint64_t Position() const override;
    void Seek(std::uint64_t position) override;
    std::uint64_t Size() const override;

private:
    TStream& stream_;
};

// A writable stream.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Appends count bytes.
    virtual void Write(const void* data, std::size_t count) = 0;
};

// A sink that collects what is written in Bytes.
class StringSink : public ByteSink {
public:
    void Write(const void* data, std::size_t count) override {
        Bytes.append(static_cast<const char*>(data), count);
    }
    std::string Bytes;
};

// The class library's stream as a codec's sink (writes that the stream
// refuses raise its EWriteError); the stream is not owned.
class StreamSink : public ByteSink {
public:
    explicit StreamSink(TStream& stream) : stream_(stream) {}
    void Write(const void* data, std::size_t count) override;

private:
    TStream& stream_;
};
