// A ".cda" file and the table of contents of the disc in its drive, as the
// engine reads them before it asks the drive for audio. Input: Text(64) is
// the file, the rest the raw table of contents. Checks: only a 44-byte file
// of the CDDA form with a track of 1 to 99 is a CD track file; a track found
// on the disc is an audio track of the header's range, its extent is not
// empty, starts at its descriptor's address less 150 and ends at the next
// descriptor's; every other track number the header does not hold is
// refused as no track of the disc.
#include "engine/document/cdtrackfile.h"
#include "platform/rtl/cdtoc.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    const std::string file = in.Text(64);
    const std::string_view rest = in.Rest();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());

    CdTrack::TTrackFile parsed;
    const bool isTrackFile = CdTrack::ParseTrackFile(bytes, file.size(), parsed);
    if (isTrackFile) {
        FUZZ_CHECK(file.size() == CdTrack::TrackFileSize, "%zu bytes", file.size());
        FUZZ_CHECK(CdTrack::BeginsLikeTrackFile(bytes, file.size()));
        FUZZ_CHECK(parsed.Track >= 1 && parsed.Track <= CdToc::MaxTrackNumber, "track %d", parsed.Track);
    }
    if (!CdTrack::BeginsLikeTrackFile(bytes, file.size())) FUZZ_CHECK(!isTrackFile);

    const CdToc::TRawToc toc =
        CdToc::DecodeRawToc(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size());
    const bool validRange = CdToc::TrackRangeValid(toc.FirstTrack, toc.LastTrack);
    for (int track : {isTrackFile ? parsed.Track : 1, int(toc.FirstTrack), int(toc.LastTrack), 0, 100}) {
        CdTrack::TTrackExtent extent;
        const CdTrack::TExtentError error = CdTrack::FindTrackExtent(toc, track, extent);
        if (!validRange) {
            FUZZ_CHECK(error == CdTrack::TExtentError::Unreadable, "track %d", track);
            continue;
        }
        const bool onDisc = track >= toc.FirstTrack && track <= toc.LastTrack;
        FUZZ_CHECK(onDisc == (error != CdTrack::TExtentError::NoSuchTrack), "track %d of %d-%d", track,
                   toc.FirstTrack, toc.LastTrack);
        if (error != CdTrack::TExtentError::None) continue;
        const CdToc::TRawTocDescriptor& own = toc.Descriptors[track - toc.FirstTrack];
        const CdToc::TRawTocDescriptor& next = toc.Descriptors[track - toc.FirstTrack + 1];
        FUZZ_CHECK(CdToc::IsAudioControl(own.Control));
        FUZZ_CHECK(extent.Count > 0);
        FUZZ_CHECK(extent.First + 150 == CdToc::AbsoluteFrames(own.Minute, own.Second, own.Frame));
        FUZZ_CHECK(extent.First + extent.Count + 150 == CdToc::AbsoluteFrames(next.Minute, next.Second, next.Frame));
    }
    return 0;
}
