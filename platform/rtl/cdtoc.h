// The raw table of contents a CD drive returns for READ TOC (format 0, MSF
// addresses), as the CD-ROM read-TOC control fills it: a 4-byte header
// (data length, first and last track number) and 100 track descriptors of
// 8 bytes (reserved, ADR and control nibbles, track number, reserved, then
// the address as a 0, minute, second and frame byte).
//
// Decoding is pure and needs no Win32 call, so that both the drive access
// and the engine's CD reader share it and it can be fuzzed natively.
#pragma once

#include <cstddef>
#include <cstdint>

namespace CdToc {

constexpr std::size_t RawTocSize = 804;
constexpr std::size_t HeaderSize = 4;
constexpr std::size_t DescriptorSize = 8;
constexpr int DescriptorCount = 100;
// The highest track number a disc may carry.
constexpr int MaxTrackNumber = 99;

struct TRawTocDescriptor {
    std::uint8_t Control = 0;  // low nibble of byte 1
    std::uint8_t Adr = 0;      // high nibble of byte 1
    std::uint8_t TrackNumber = 0;
    std::uint8_t Minute = 0, Second = 0, Frame = 0;
};

struct TRawToc {
    std::uint16_t DataLength = 0;  // big-endian in the header
    std::uint8_t FirstTrack = 0;
    std::uint8_t LastTrack = 0;
    TRawTocDescriptor Descriptors[DescriptorCount];
};

// Decodes size bytes of raw; bytes past size (or past the 804 of a table)
// read as 0, so a short reply never reads beyond its buffer.
TRawToc DecodeRawToc(const std::uint8_t* raw, std::size_t size);

// A track is audio when bit 2 of its control nibble is clear (controls 0, 1,
// 8 and 9 after masking with 0x0D).
constexpr bool IsAudioControl(std::uint8_t control) { return (control & 0x04) == 0; }

// True when the header's track numbers describe a readable disc: both
// within 1 to 99 and the last not below the first.
constexpr bool TrackRangeValid(std::uint8_t first, std::uint8_t last) {
    return first >= 1 && last <= MaxTrackNumber && first <= last;
}

// The absolute sector (logical block address + 150) of a minute, second and
// frame address: 75 frames a second.
constexpr std::uint32_t AbsoluteFrames(std::uint8_t minute, std::uint8_t second, std::uint8_t frame) {
    return (static_cast<std::uint32_t>(minute) * 60 + second) * 75 + frame;
}

}  // namespace CdToc
