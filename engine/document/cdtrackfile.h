// The pure part of opening a track of an audio CD: the ".cda" file Windows
// shows for each audio track (it holds no audio, only where the track lies on
// the disc), and the track's extent on the disc from the drive's table of
// contents. No Win32 call, so that both build natively and are fuzzed there;
// the drive itself is read by engine/document/cdtrackreader.h.
//
// A ".cda" file is 44 bytes: "RIFF", 36, "CDDA", "fmt ", 24, then the
// version 1 (16 bits), the track number (16 bits), the disc's serial number,
// the track's start sector and its length in sectors (32 bits each), and the
// start and length again as frame, second, minute and a zero byte. Numbers
// are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/rtl/cdtoc.h"

namespace CdTrack {

constexpr std::size_t TrackFileSize = 44;
// A CD-DA sector: 2352 bytes, 588 stereo frames of 16 bits at 44100 Hz.
constexpr std::size_t SectorBytes = 2352;
constexpr int FramesPerSector = 588;
constexpr int SampleRate = 44100;
constexpr int Channels = 2;
constexpr int SectorsPerSecond = 75;
// Table-of-contents addresses are absolute: the first track of a normal disc
// starts at 0:02:00, sector address 0.
constexpr std::uint32_t AddressOffset = 150;
// The most sectors one raw read asks for: its 2352-byte sectors stay below
// 64 KiB, the largest transfer every drive accepts.
constexpr std::uint32_t MaxSectorsPerRead = 27;
static_assert(MaxSectorsPerRead * SectorBytes < 65536 && (MaxSectorsPerRead + 1) * SectorBytes >= 65536);

// Whether the first size bytes of a file begin like a ".cda" file: a RIFF
// file of the form "CDDA". Such a file is a CD track or damaged; no other
// format shares this start.
bool BeginsLikeTrackFile(const std::uint8_t* head, std::size_t size);

struct TTrackFile {
    int Track = 0;             // 1 to 99
    std::uint32_t Start = 0;   // sector address of the track
    std::uint32_t Length = 0;  // sectors, as the file names it
};

// Reads a whole ".cda" file of size bytes. False when it is not one exactly:
// another size than 44, another header, version or chunk size, or a track
// number outside 1 to 99.
bool ParseTrackFile(const std::uint8_t* bytes, std::size_t size, TTrackFile& file);

// The sectors of one track on the disc: [First, First + Count).
struct TTrackExtent {
    std::uint32_t First = 0;
    std::uint32_t Count = 0;
};

enum class TExtentError {
    None,
    Unreadable,  // the header names no valid range of tracks
    NoSuchTrack, // the disc has no track of that number
    DataTrack,   // the track holds data, not audio
    Damaged,     // an address is no address, or the extent is empty or runs backwards
};

// The extent of track (1 to 99) in a decoded table of contents: from its
// sector address to that of the next track, or of the lead-out after the
// last track.
TExtentError FindTrackExtent(const CdToc::TRawToc& toc, int track, TTrackExtent& extent);

// The sector address of an absolute minute, second and frame address; false
// when it is none (a second or frame out of range, or before 0:02:00).
bool SectorAddress(std::uint8_t minute, std::uint8_t second, std::uint8_t frame, std::uint32_t& sector);

}  // namespace CdTrack
