// The CD track reader of the native build, which has no CD drive: the file
// is checked as on Windows, then refused as a file that does not lie on a CD
// drive (the Windows build reads the track through the device seam of
// platform/controls).
#include "engine/document/cdtrackreader.h"

#include "engine/document/audiodecoder.h"

CdTrackReader::CdTrackReader(const std::wstring& path, const std::vector<std::uint8_t>& head, std::int64_t size)
    : path_(path) {
    CdTrack::TTrackFile file;
    if (size != static_cast<std::int64_t>(head.size()) || !CdTrack::ParseTrackFile(head.data(), head.size(), file))
        throw CannotOpen(path, L"not a CD track file");
    throw CannotOpen(path, L"not on a CD drive");
}

CdTrackReader::~CdTrackReader() = default;
std::int64_t CdTrackReader::frames() const { return 0; }
double CdTrackReader::progress() const { return 1.0; }
bool CdTrackReader::Read(std::vector<float>&) { return false; }
