// The compressed stored form of bitmap data ("XDBM"): a 10-byte header (the
// payload's byte count N, the signature "XDBM", a 16-bit version) and a
// payload of block runs over the uncompressed data (the class library's
// bitmap data: a 32-bit count and a BMP file).
//
// Version 2 payloads start with the block size B and R = length mod B,
// followed by the first R bytes as they are; version 1 has no such prefix
// and B = 1. Then come runs: a control byte with bit 7 set is a literal run
// of (byte AND $7F) blocks that follow; with bit 7 clear it is one block that
// stands for that many equal blocks. A run holds at most 125 blocks.
//
// Needs no window or Win32 call (built natively and fuzzed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TStream;

inline constexpr int cxBitmapDataHeaderSize = 10;
inline constexpr std::uint16_t cxBitmapDataVersion = 2;
inline constexpr int cxBitmapDataMaxRun = 125;
// The most bytes a payload may expand to. A run stands for up to 127 blocks
// of up to 255 bytes, so a small hostile payload could otherwise ask for
// gigabytes; no stored image comes near this.
inline constexpr std::size_t cxBitmapDataMaxExpandedSize = std::size_t(256) << 20;

// The version-2 payload of data in blocks of blockSize bytes (1 to 255).
std::vector<std::uint8_t> CompressBitmapData(const std::uint8_t* data, std::size_t size, int blockSize);
// The data a payload of that version (1 or 2) stands for. A prefix or a run
// that reaches past the payload's end, a block size of 0 or another version
// raises EReadError ("Stream read error"), and so does a payload that would
// expand to more than limit bytes (checked before the bytes are made).
std::vector<std::uint8_t> ExpandBitmapData(const std::uint8_t* payload, std::size_t size, int version,
                                           std::size_t limit = cxBitmapDataMaxExpandedSize);

// Writes the header and the version-2 payload of data at the stream's
// position; N is filled in after the payload.
void WriteCompressedBitmapData(TStream& stream, const std::uint8_t* data, std::size_t size, int blockSize);
// At the stream's position: when the next 10 bytes are a header with the
// signature, expands its payload into data, leaves the stream after the
// payload and answers true; otherwise the position is put back and the
// answer is false. N past the stream's end or a broken payload raises
// EReadError with the position and data as they were.
bool ReadCompressedBitmapData(TStream& stream, std::vector<std::uint8_t>& data);
