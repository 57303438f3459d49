// Reading one track of an audio CD, named by its ".cda" file
// (engine/document/cdtrackfile.h), from the drive the file lies on. The
// decoder (engine/document/audiodecoder.h) opens every file that begins like
// a ".cda" through this class, so every caller of the engine opens CD tracks.
//
// Opening checks the file, then the drive: the path's drive must be a CD
// drive, its disc readable, the track on it and audio, and the file's start
// sector the track's own (a ".cda" copied from another disc must not play
// the wrong audio). Only then is the track's extent known; no audio is read
// before the first Read, so the length comes from the table of contents
// alone.
//
// The control codes go through the CD device seam (platform/controls/
// cddevice.h): the table of contents by IOCTL_CDROM_READ_TOC, the audio by
// IOCTL_CDROM_RAW_READ in CD-DA mode, at most 27 sectors a request, whose
// DiskOffset is the sector address times 2048 (the drive's cooked sector
// size, although a CD-DA sector delivers 2352 bytes). A request that fails
// is tried again a few times, then sector by sector; a sector that still
// fails ends the reading.
//
// Every failure raises "cannot open "path": reason".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/document/cdtrackfile.h"

class CdTrackReader {
public:
    // Opens the track that the ".cda" file at path names; head holds the
    // file's bytes (all of them, or the first TrackFileSize + 1 of a
    // longer file) and size its length.
    CdTrackReader(const std::wstring& path, const std::vector<std::uint8_t>& head, std::int64_t size);
    ~CdTrackReader();
    CdTrackReader(const CdTrackReader&) = delete;
    CdTrackReader& operator=(const CdTrackReader&) = delete;

    // The track's length in stereo frames (588 a sector).
    std::int64_t frames() const;
    // Share of the track read so far, 0..1.
    double progress() const;
    // Reads the next sectors (at most 27) and appends their frames to out as
    // interleaved floats, 16-bit samples converted exactly; false at the end
    // of the track (out then unchanged).
    bool Read(std::vector<float>& out);

private:
    // Reads count sectors from sector into samples (1176 a sector); the
    // Windows error of the last attempt when every attempt failed, else 0.
    unsigned long ReadSectors(std::uint32_t sector, std::uint32_t count, std::int16_t* samples);

    std::wstring path_;
    char letter_ = 0;
    void* device_ = nullptr;
    CdTrack::TTrackExtent extent_;
    std::uint32_t done_ = 0;  // sectors read so far
    std::vector<std::int16_t> buffer_;
};
