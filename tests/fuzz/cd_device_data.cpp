// What a CD drive returns, read as a table of contents on both routes and as
// inquiry data on both routes. Checks: the record never holds more than 99
// tracks; a readable header gives last - first + 1 tracks on the NT route,
// an unreadable one (other than no disc) none; every entry is audio (-1) or
// data (0) and the lead-out is never audio; the identification fields keep
// their lengths, hold no zero byte and make up the description.
#include "cdnet/cdtypes.h"
#include "platform/rtl/cdtoc.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

void CheckRecord(const TTocRecord& toc) {
    FUZZ_CHECK(toc.Count <= CdToc::MaxTrackNumber, "%d tracks", toc.Count);
    for (int i = 0; i < toc.Count; ++i)
        FUZZ_CHECK(toc.Tracks[i].IsAudio == 0 || toc.Tracks[i].IsAudio == -1, "track %d: %d", i,
                   toc.Tracks[i].IsAudio);
    FUZZ_CHECK(toc.LeadOut.IsAudio == 0);
}

void CheckEntry(const TCDDriveEntry& entry) {
    FUZZ_CHECK(entry.Vendor.size() <= 8 && entry.ProductId.size() <= 16 && entry.Revision.size() <= 4 &&
               entry.VendorSpecific.size() <= 20);
    for (const std::string* field : {&entry.Vendor, &entry.ProductId, &entry.Revision, &entry.VendorSpecific})
        FUZZ_CHECK(field->find('\0') == std::string::npos);
    FUZZ_CHECK(entry.Description == entry.Vendor + entry.ProductId + entry.Revision);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t first = size > 2 ? data[2] : 0;
    const std::uint8_t last = size > 3 ? data[3] : 0;
    const bool noDisc = first == 0 && last == 0;

    TTocRecord toc;
    ConvertTOC(data, size, toc);
    CheckRecord(toc);
    if (!TocReadFailed(first, last))
        FUZZ_CHECK(toc.Count == last - first + 1, "%d-%d gave %d", first, last, toc.Count);
    else
        FUZZ_CHECK(toc.Count == (noDisc ? 1 : 0), "%d-%d gave %d", first, last, toc.Count);

    ConvertAspiTOC(data, size, toc);
    CheckRecord(toc);
    if (!noDisc && TocReadFailed(first, last)) FUZZ_CHECK(toc.Count == 0);
    if (!TocReadFailed(first, last)) FUZZ_CHECK(toc.Count == last);

    TCDDriveEntry entry;
    DecodeSptiInquiry(data, size, entry);
    CheckEntry(entry);
    DecodeAspiInquiry(data, size, entry);
    CheckEntry(entry);
    return 0;
}
