// Block decoders of the picture library: the abstract TDecoder and its one
// implementation, TLZ77Decoder, an inflater over zlib that the second PNG
// reader feeds with image data piece by piece across chunk boundaries.
#pragma once

#include "platform/rtl/sysutils.h"

#include <zlib.h>

#include <cstdint>

// The decoders' error ("LZ77 decompression error.").
class EGraphicCompression : public Exception {
public:
    using Exception::Exception;
};

inline constexpr const wchar_t* SLZ77DecompressionError = L"LZ77 decompression error.";

class TDecoder {
public:
    virtual ~TDecoder() = default;

    // Decodes from source (packedSize bytes) into dest (room for
    // unpackedSize bytes) and moves both pointers past what was used.
    virtual void Decode(const std::uint8_t*& source, std::uint8_t*& dest, std::int32_t packedSize,
                        std::int32_t unpackedSize) = 0;
    virtual void EndDecode() {}
    virtual void BeginDecode() {}
    virtual void Encode() = 0;
    virtual void BeginEncode() {}
    virtual void EndEncode() {}
};

class TLZ77Decoder : public TDecoder {
public:
    // flushMode is the flush argument handed to every inflate call (the PNG
    // reader uses 1, partial flush); with autoReset the stream is reset
    // before every Decode.
    TLZ77Decoder(std::int32_t flushMode, bool autoReset);
    // Ends the inflate stream when BeginDecode ran and EndDecode did not.
    ~TLZ77Decoder() override;
    TLZ77Decoder(const TLZ77Decoder&) = delete;
    TLZ77Decoder& operator=(const TLZ77Decoder&) = delete;

    // Starts the inflate stream; a zlib failure raises EGraphicCompression.
    void BeginDecode() override;
    // Inflates as much of the packedSize bytes at source as fits into the
    // unpackedSize bytes at dest, and moves source and dest to the stream's
    // next input and output. Reports nothing itself: the caller reads
    // ZLibResult (0 success, 1 end of the stream, negative zlib errors) and
    // the two counters. With autoReset the stream is reset first, and a
    // failed reset ends the call (only the input side is then set). Without
    // autoReset, a call after one that left a result other than 0 (the end
    // of the stream, an error) changes nothing.
    void Decode(const std::uint8_t*& source, std::uint8_t*& dest, std::int32_t packedSize,
                std::int32_t unpackedSize) override;
    // Ends the inflate stream; a zlib failure raises EGraphicCompression.
    void EndDecode() override;
    // Does nothing: this decoder only decodes.
    void Encode() override {}

    std::int32_t ZLibResult() const { return zlibResult_; }
    std::int32_t FlushMode() const { return flushMode_; }
    bool AutoReset() const { return autoReset_; }
    // Input bytes of the last Decode not yet consumed.
    std::uint32_t UnconsumedInput() const { return stream_.avail_in; }
    // Output room of the last Decode not yet filled.
    std::uint32_t AvailableOutput() const { return stream_.avail_out; }

private:
    z_stream stream_{};
    std::int32_t zlibResult_ = 0;
    std::int32_t flushMode_;
    bool autoReset_;
    bool started_ = false;
};
