/*
 * Recognises and parses the small RIFF file of type CDDA that describes a CD track, and finds from
 * a disc's table of contents which sectors a track covers. ParseTrackFile, SectorAddress and
 * FindTrackExtent report failure by their return value and fill their output argument only on
 * success.
 */
#include "engine/document/cdtrackfile.h"

#include <cstring>

namespace CdTrack {

namespace {

std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

bool BeginsLikeTrackFile(const std::uint8_t* head, std::size_t size) {
    return head != nullptr && size >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "CDDA", 4) == 0;
}

bool ParseTrackFile(const std::uint8_t* bytes, std::size_t size, TTrackFile& file) {
    if (size != TrackFileSize || !BeginsLikeTrackFile(bytes, size)) return false;
    // Each RIFF size counts only the bytes after itself: the outer one leaves out 8 bytes, the
    // format chunk's 20, namely the 12-byte file header and its own 8.
    if (Le32(bytes + 4) != TrackFileSize - 8 || std::memcmp(bytes + 12, "fmt ", 4) != 0 ||
        Le32(bytes + 16) != TrackFileSize - 20 || Le16(bytes + 20) != 1)
        return false;
    const int track = Le16(bytes + 22);
    if (track < 1 || track > CdToc::MaxTrackNumber) return false;
    file.Track = track;
    file.Start = Le32(bytes + 28);
    file.Length = Le32(bytes + 32);
    return true;
}

bool SectorAddress(std::uint8_t minute, std::uint8_t second, std::uint8_t frame, std::uint32_t& sector) {
    if (second >= 60 || frame >= SectorsPerSecond) return false;
    const std::uint32_t absolute = CdToc::AbsoluteFrames(minute, second, frame);
    // An address before the offset has no sector number; the unsigned subtraction below would wrap
    // to a huge one.
    if (absolute < AddressOffset) return false;
    sector = absolute - AddressOffset;
    return true;
}

TExtentError FindTrackExtent(const CdToc::TRawToc& toc, int track, TTrackExtent& extent) {
    // Must come first, as the index into the descriptors relies on a valid track range.
    if (!CdToc::TrackRangeValid(toc.FirstTrack, toc.LastTrack)) return TExtentError::Unreadable;
    if (track < toc.FirstTrack || track > toc.LastTrack) return TExtentError::NoSuchTrack;
    // Descriptors run in track order from the first track; the lead-out
    // follows the last (at most index 99 of 100).
    const int index = track - toc.FirstTrack;
    const CdToc::TRawTocDescriptor& own = toc.Descriptors[index];
    const CdToc::TRawTocDescriptor& next = toc.Descriptors[index + 1];
    if (!CdToc::IsAudioControl(own.Control)) return TExtentError::DataTrack;
    std::uint32_t first = 0, end = 0;
    if (!SectorAddress(own.Minute, own.Second, own.Frame, first) ||
        !SectorAddress(next.Minute, next.Second, next.Frame, end) || end <= first)
        return TExtentError::Damaged;
    extent.First = first;
    // A track ends where the next descriptor starts: from sector 1000 to 1500 it has 500. The test
    // above keeps this above zero.
    extent.Count = end - first;
    return TExtentError::None;
}

}  // namespace CdTrack
