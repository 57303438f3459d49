/*
 * Decodes what CD drives and their interfaces report, and chooses the interface. Inquiry data
 * becomes the texts of a drive entry and a raw table of contents a TTocRecord, each in one variant
 * per route. Both table converters clear the record, check the track range and then share
 * FillTracks. Results depend on the arguments alone.
 */
#include "cdnet/cdtypes.h"

#include "platform/rtl/cdtoc.h"

#include <algorithm>

namespace {

// Bytes [from, to) of data, within size, cut at the first zero.
std::string CutAtZero(const std::uint8_t* data, std::size_t size, std::size_t from, std::size_t to) {
    std::string text;
    // Stops at size even when to lies beyond it, so a short buffer gives a shorter or empty text.
    for (std::size_t i = from; i < std::min(to, size) && data[i] != 0; ++i) text += static_cast<char>(data[i]);
    return text.substr(0, MaxCDText);
}

// Reads count + 1 descriptors, because the lead-out follows the last track. Callers cap count at
// 99, within the 100 entries of Tracks.
void FillTracks(const CdToc::TRawToc& raw, int count, TTocRecord& toc) {
    toc.Count = static_cast<std::uint8_t>(count);
    for (int i = 0; i < count; ++i) {
        const CdToc::TRawTocDescriptor& d = raw.Descriptors[i];
        toc.Tracks[i] = {d.Minute, d.Second, d.Frame, CdToc::IsAudioControl(d.Control) ? -1 : 0};
    }
    const CdToc::TRawTocDescriptor& leadOut = raw.Descriptors[count];
    toc.LeadOut = {leadOut.Minute, leadOut.Second, leadOut.Frame, 0};
}

}  // namespace

int PlatformClassOf(std::uint32_t platformId, std::uint32_t major, std::uint32_t minor) {
    constexpr std::uint32_t windows = 1, nt = 2;
    if (platformId == windows) return minor == 0 ? 0 : 1;
    if (platformId != nt) return -1;
    if (major == 3 && minor >= 51) return 2;
    if (major == 4) return 3;
    if (major == 5 && minor == 0) return 4;
    return 5;
}

bool AspiRouteChosen(int adapterCount, TCDInterface cdInterface, bool ntInterfaceFlag) {
    // A count of -1 from AdapterCountOfSupportInfo rules the route out just as 0 does.
    return adapterCount > 0 && (cdInterface == cdiASPI || (cdInterface == cdiAutoDetect && !ntInterfaceFlag));
}

bool NtRouteChosen(bool ntAvailable, bool ntInterfaceFlag, TCDInterface cdInterface) {
    return ntAvailable && ntInterfaceFlag && (cdInterface == cdiAutoDetect || cdInterface == cdiNTSCSI);
}

int AdapterCountOfSupportInfo(std::uint32_t supportInfo) {
    // 0x0102 gives 2 and 0x0100 gives 0, but 0x0002 has status 0 and gives -1.
    return ((supportInfo >> 8) & 0xFF) == 1 ? static_cast<int>(supportInfo & 0xFF) : -1;
}

void DecodeSptiInquiry(const std::uint8_t* data, std::size_t size, TCDDriveEntry& entry) {
    // One cut serves all fields: a zero at byte 20 leaves 12 characters, so Vendor is full,
    // ProductId gets 4 and the rest stay empty.
    const std::string text = data != nullptr ? CutAtZero(data, size, 8, size) : std::string();
    auto part = [&](std::size_t first, std::size_t count) {
        // substr throws when its start lies past the end, hence the test.
        return first < text.size() ? text.substr(first, count) : std::string();
    };
    entry.Vendor = part(0, 8);
    entry.ProductId = part(8, 16);
    entry.Revision = part(24, 4);
    entry.VendorSpecific = part(28, 20);
    entry.Description = (entry.Vendor + entry.ProductId + entry.Revision).substr(0, MaxCDText);
}

void DecodeAspiInquiry(const std::uint8_t* data, std::size_t size, TCDDriveEntry& entry) {
    if (data == nullptr) size = 0;
    entry.Vendor = CutAtZero(data, size, 8, 16);
    entry.ProductId = CutAtZero(data, size, 16, 32);
    entry.Revision = CutAtZero(data, size, 32, 36);
    entry.VendorSpecific = CutAtZero(data, size, 36, 56);
    entry.Description = (entry.Vendor + entry.ProductId + entry.Revision).substr(0, MaxCDText);
}

bool TocReadFailed(std::uint8_t firstTrack, std::uint8_t lastTrack) {
    return !CdToc::TrackRangeValid(firstTrack, lastTrack);
}

void ConvertTOC(const std::uint8_t* raw, std::size_t size, TTocRecord& toc) {
    const CdToc::TRawToc decoded = CdToc::DecodeRawToc(raw, size);
    toc = TTocRecord();
    if (decoded.FirstTrack == 0 && decoded.LastTrack == 0) {
        FillTracks(decoded, 1, toc);
        return;
    }
    if (!CdToc::TrackRangeValid(decoded.FirstTrack, decoded.LastTrack)) return;
    // Tracks 3 to 7 give Count 5, with the lead-out from descriptor 5.
    FillTracks(decoded, std::min(decoded.LastTrack - decoded.FirstTrack + 1, CdToc::MaxTrackNumber), toc);
}

void ConvertAspiTOC(const std::uint8_t* raw, std::size_t size, TTocRecord& toc) {
    const CdToc::TRawToc decoded = CdToc::DecodeRawToc(raw, size);
    toc = TTocRecord();
    const bool empty = decoded.FirstTrack == 0 && decoded.LastTrack == 0;
    if (!empty && !CdToc::TrackRangeValid(decoded.FirstTrack, decoded.LastTrack)) return;
    // A 0/0 header gives count 0: no entry is filled and the lead-out comes from descriptor 0.
    FillTracks(decoded, std::min<int>(decoded.LastTrack, CdToc::MaxTrackNumber), toc);
}

bool AllBytesZero(const std::uint8_t* buffer, int high) {
    // A high of 0 or less gives true without reading buffer.
    for (int i = 0; i < high; ++i)
        if (buffer[i] != 0) return false;
    return true;
}
