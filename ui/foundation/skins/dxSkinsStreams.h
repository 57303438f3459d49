// The byte-level pieces of stored skins that need no window or GDI+: a
// window onto a source stream, and the framing of an image blob (a 32-bit
// byte count, then that many bytes of a picture file).
#pragma once

#include "platform/rtl/streams.h"

#include <cstdint>
#include <functional>
#include <string>

// A window of a source stream from a start position: seeks are limited to
// the window and answer positions relative to its start; reads go straight
// to the source; a write moves the window's end to the source's new
// position. The source is not owned. Made with the source at the start.
class TdxSkinPartStream : public TStream {
    AE_CLASS(TdxSkinPartStream, TStream)
public:
    TdxSkinPartStream(TStream* source, std::int64_t start, std::int64_t size);
    int Read(void* buffer, int count) override;
    int Write(const void* buffer, int count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::int64_t Size() override { return end_ - start_; }

private:
    TStream* source_;
    std::int64_t start_;
    std::int64_t end_;
};

// Reads an image blob's count n. For n <= 0 calls loadEmpty; otherwise gives
// load a TdxSkinPartStream of n bytes at the current position and afterwards
// (also when load raises) puts the stream at the blob's end, so that the next
// field is read correctly whatever load took. A short count, or a count
// beyond the bytes left (load is then not called), raises the stream's read
// error.
void ReadSkinImageBlob(TStream& stream, const std::function<void(TStream& blob)>& load,
                       const std::function<void()>& loadEmpty);

// ---------------------------------------------------------------------------
// The fields of a stored skin stream (all little-endian)
// ---------------------------------------------------------------------------

// The 18-byte header: a 32-bit value nobody checks, the six bytes "dxSkin"
// and the version as a float64.
inline constexpr int SkinHeaderSize = 18;
inline constexpr double SkinStreamVersion = 1.1;
// Reads the header; false when fewer than 18 bytes arrive, the signature
// differs (byte for byte) or the version is below 1.0. The stream has moved
// on by what was read.
bool ReadSkinHeader(TStream& stream, double& version);
// Writes 0, "dxSkin" and 1.1.
void WriteSkinHeader(TStream& stream);

std::int32_t ReadSkinInteger(TStream& stream);
void WriteSkinInteger(TStream& stream, std::int32_t value);
std::uint8_t ReadSkinByte(TStream& stream);
void WriteSkinByte(TStream& stream, std::uint8_t value);
double ReadSkinDouble(TStream& stream);
// A list's count; a negative count is an empty list.
int ReadSkinCount(TStream& stream);
// Four 32-bit values: left, top, right, bottom (or cx, cy for two).
void ReadSkinInts(TStream& stream, std::int32_t* values, int count);
void WriteSkinInts(TStream& stream, const std::int32_t* values, int count);

// A 32-bit byte count, then 8-bit text of the system code page; a count of
// 0 or below is the empty text. A count beyond the bytes left raises the
// read error before anything of that size is made.
std::wstring ReadSkinString(TStream& stream);
void WriteSkinString(TStream& stream, const std::wstring& value);
// A 32-bit count of UTF-16LE code units, then the units; the same rules.
std::wstring ReadSkinWideString(TStream& stream);
void WriteSkinWideString(TStream& stream, const std::wstring& value);
