/*
 * Wraps one zlib inflate stream whose state persists between Decode calls, so compressed data may
 * arrive in pieces; BeginDecode must run first, and started_ records whether inflateEnd is still
 * owed.
 */
#include "imaging/GraphicCompression.h"

TLZ77Decoder::TLZ77Decoder(std::int32_t flushMode, bool autoReset) : flushMode_(flushMode), autoReset_(autoReset) {}

TLZ77Decoder::~TLZ77Decoder() {
    if (started_) inflateEnd(&stream_);
}

void TLZ77Decoder::BeginDecode() {
    if (started_) inflateEnd(&stream_);
    // Null allocator fields make inflateInit use zlib's own allocation.
    stream_ = z_stream{};
    started_ = false;
    zlibResult_ = inflateInit(&stream_);
    if (zlibResult_ < 0) throw EGraphicCompression(SLZ77DecompressionError);
    started_ = true;
}

void TLZ77Decoder::Decode(const std::uint8_t*& source, std::uint8_t*& dest, std::int32_t packedSize,
                          std::int32_t unpackedSize) {
    // A stream that has ended or failed stays as it is until it is reset.
    if (!autoReset_ && zlibResult_ != Z_OK) return;
    stream_.next_in = const_cast<Bytef*>(source);
    // A negative size counts as 0 instead of wrapping to a huge unsigned length.
    stream_.avail_in = packedSize > 0 ? static_cast<uInt>(packedSize) : 0;
    if (autoReset_) {
        zlibResult_ = inflateReset(&stream_);
        if (zlibResult_ != Z_OK) return;
    }
    stream_.next_out = dest;
    stream_.avail_out = unpackedSize > 0 ? static_cast<uInt>(unpackedSize) : 0;
    zlibResult_ = inflate(&stream_, flushMode_);
    source = stream_.next_in;
    dest = stream_.next_out;
}

void TLZ77Decoder::EndDecode() {
    zlibResult_ = inflateEnd(&stream_);
    // Cleared before the throw, so that the destructor does not end the stream a second time.
    started_ = false;
    if (zlibResult_ < 0) throw EGraphicCompression(SLZ77DecompressionError);
}
