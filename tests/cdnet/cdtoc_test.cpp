// The pure parts of CD-drive access: the platform class of a Windows
// version, the interface routing, ASPI's support information, inquiry data
// and tables of contents on both routes, malformed ones included.
#include "cdnet/cdtypes.h"
#include "platform/rtl/cdtoc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One descriptor for MakeRawToc. Start counts frames at 75 a second, so 150 is 0:02:00. The
// lead-out has no field of its own: it is the element after the last track.
struct TRawTrack {
    std::uint8_t Control;
    std::uint32_t Start;  // absolute frames
};

// A raw 804-byte table of contents with this header and these descriptors.
std::vector<std::uint8_t> MakeRawToc(std::uint8_t first, std::uint8_t last, const std::vector<TRawTrack>& tracks) {
    // Bytes that no descriptor fills stay zero, among them the two length bytes at the start of
    // the header.
    std::vector<std::uint8_t> raw(CdToc::RawTocSize, 0);
    raw[2] = first;
    raw[3] = last;
    // A table has room for 100 descriptors, 4 + 100 * 8 = 804 bytes; the limit keeps a longer list
    // from writing past the buffer.
    for (std::size_t i = 0; i < tracks.size() && i < 100; ++i) {
        std::uint8_t* d = raw.data() + 4 + i * 8;
        // The control bits go into the low nibble; the high nibble is always 1.
        d[1] = static_cast<std::uint8_t>(0x10 | tracks[i].Control);
        // Numbered by position from 1, even when the header's first track is another number, and
        // the lead-out simply gets the next number.
        d[2] = static_cast<std::uint8_t>(i + 1);
        // A minute is 60 * 75 = 4500 frames. Start 725 gives minute 0, second 9 and frame 50.
        d[5] = static_cast<std::uint8_t>(tracks[i].Start / 4500);
        d[6] = static_cast<std::uint8_t>(tracks[i].Start / 75 % 60);
        d[7] = static_cast<std::uint8_t>(tracks[i].Start % 75);
    }
    return raw;
}

// n descriptors, audio, a second apart from 0:02:00, then the lead-out.
std::vector<TRawTrack> AudioTracks(int n) {
    std::vector<TRawTrack> tracks;
    // The loop runs to n inclusive, so the extra entry is the lead-out. AudioTracks(99) gives 100
    // entries, which fill a table completely.
    for (int i = 0; i <= n && i < 100; ++i) tracks.push_back({0, 150 + 75u * static_cast<std::uint32_t>(i)});
    return tracks;
}

// Platform 1 splits at version 4.10. On platform 2 just 3.51, 4.0 and 5.0 have classes of their
// own; the other versions listed, older ones such as 3.10 as well as newer ones, fall into class
// 5. Other platforms give -1.
TEST(CdPlatform, ClassOfEachWindowsVersion) {
    struct Case {
        std::uint32_t Platform, Major, Minor;
        int Class;
    } cases[] = {
        {1, 4, 0, 0},  {1, 4, 10, 1}, {1, 4, 90, 1}, {2, 3, 51, 2}, {2, 3, 50, 5}, {2, 3, 10, 5},
        {2, 4, 0, 3},  {2, 5, 0, 4},  {2, 5, 1, 5},  {2, 6, 1, 5},  {2, 10, 0, 5}, {0, 3, 10, -1},
        {3, 10, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlatformClassOf(c.Platform, c.Major, c.Minor), c.Class)
            << "platform " << c.Platform << " version " << c.Major << "." << c.Minor;
}

// The flag is given twice because it can change between the two decisions: the ASPI choice sees
// the value before the NT interface is tried, the NT choice the value after. With 2 adapters and
// automatic detection, a flag that is already set turns the route from ASPI to NT.
TEST(CdPlatform, RoutingByAdapterCountInterfaceAndFlag) {
    struct Case {
        int Adapters;
        TCDInterface Interface;
        bool FlagBefore;
        bool Available, FlagAfter;
        const char* Route;  // "aspi", "nt" or "none"
    } cases[] = {
        // ASPI present (2 adapters): asked for, or detected before the NT flag is set.
        {2, cdiASPI, true, true, true, "aspi"},
        {2, cdiAutoDetect, false, true, true, "aspi"},
        {2, cdiAutoDetect, true, true, true, "nt"},
        {2, cdiNTSCSI, false, true, true, "nt"},
        // No adapters (0) or no ASPI (-1): the NT route or nothing.
        {0, cdiASPI, false, true, true, "none"},
        {-1, cdiASPI, true, true, true, "none"},
        {-1, cdiAutoDetect, false, true, true, "nt"},
        {-1, cdiNTSCSI, false, true, true, "nt"},
        {0, cdiAutoDetect, false, true, true, "nt"},
        // Windows 98 (platform class 1) has no NT interface: the flag stays clear.
        {-1, cdiNTSCSI, false, false, false, "none"},
        {-1, cdiAutoDetect, false, false, false, "none"},
        {2, cdiNTSCSI, false, true, false, "none"},
    };
    for (const Case& c : cases) {
        std::string route = "none";
        // The order matters: the NT route is considered only once ASPI has been turned down.
        // Without the else, a case that suits both would end as "nt".
        if (AspiRouteChosen(c.Adapters, c.Interface, c.FlagBefore))
            route = "aspi";
        else if (NtRouteChosen(c.Available, c.FlagAfter, c.Interface))
            route = "nt";
        EXPECT_EQ(route, c.Route) << "adapters " << c.Adapters << " interface " << int(c.Interface) << " flag "
                                  << c.FlagBefore;
    }
}

// The second byte is the status and must be 1 for the low byte to count as the number of adapters:
// 0x0102 gives 2, 0x0402 gives -1. The upper 16 bits are ignored. A count of 0 means ASPI answered
// but has no adapters, which differs from -1.
TEST(CdPlatform, AdapterCountOfSupportInfo) {
    struct Case {
        std::uint32_t Info;
        int Count;
    } cases[] = {{0x0102, 2}, {0x0100, 0}, {0x01FF, 255}, {0x0002, -1}, {0x0402, -1}, {0xE800, -1}, {0xFFFF01FF, 255}};
    for (const Case& c : cases) EXPECT_EQ(AdapterCountOfSupportInfo(c.Info), c.Count) << std::hex << c.Info;
}

// The pass-through decoder treats the bytes from 8 on as one text that ends at the first zero,
// then cuts the fields out of it: 8 characters of vendor, 16 of product id, 4 of revision and 20
// of vendor-specific text.
TEST(CdInquiry, PassThroughFieldsAreCutAtTheFirstZero) {
    std::uint8_t data[100] = {5, 0x80, 0, 0x32, 31};
    const char text[] = "VENDOR01PRODUCT-ID-16CHR1.23vendor-specific-20c";
    // Copied without its closing zero. The text is 47 bytes long and ends at byte 54, so the zero
    // that stops it is byte 55 of the cleared array.
    std::memcpy(data + 8, text, sizeof text - 1);
    TCDDriveEntry entry;
    DecodeSptiInquiry(data, sizeof data, entry);
    EXPECT_EQ(entry.Vendor, "VENDOR01");
    EXPECT_EQ(entry.ProductId, "PRODUCT-ID-16CHR");
    EXPECT_EQ(entry.Revision, "1.23");
    EXPECT_EQ(entry.VendorSpecific, "vendor-specific-20c");
    // The description is the first 28 characters, vendor to revision, without the vendor-specific
    // text.
    EXPECT_EQ(entry.Description, "VENDOR01PRODUCT-ID-16CHR1.23");

    // A zero inside the product id ends the text there: the later fields
    // are empty, not read past the zero.
    data[8 + 11] = 0;
    // The entry still holds the first result, so the empty fields below also show that old values
    // are overwritten. Byte 19 is the fourth of the product id, which leaves "PRO".
    DecodeSptiInquiry(data, sizeof data, entry);
    EXPECT_EQ(entry.ProductId, "PRO");
    EXPECT_EQ(entry.Revision, "");
    EXPECT_EQ(entry.VendorSpecific, "");
    EXPECT_EQ(entry.Description, "VENDOR01PRO");
}

// With no zero to stop at, field widths and the given size are the only limits.
TEST(CdInquiry, DataWithoutAZeroByteStaysInItsBuffer) {
    std::vector<std::uint8_t> data(100, 'A');
    TCDDriveEntry entry;
    DecodeSptiInquiry(data.data(), data.size(), entry);
    EXPECT_EQ(entry.Vendor, std::string(8, 'A'));
    EXPECT_EQ(entry.VendorSpecific, std::string(20, 'A'));
    EXPECT_EQ(entry.Description, std::string(28, 'A'));

    // Shorter than the fields: what there is, and nothing beyond.
    DecodeSptiInquiry(data.data(), 20, entry);
    EXPECT_EQ(entry.Vendor, std::string(8, 'A'));
    // Twenty bytes reach from 0 to 19: the vendor is complete and the product id, which starts at
    // 16, has four characters.
    EXPECT_EQ(entry.ProductId, std::string(4, 'A'));
    EXPECT_EQ(entry.Revision, "");
    DecodeAspiInquiry(data.data(), 20, entry);
    EXPECT_EQ(entry.ProductId, std::string(4, 'A'));
    EXPECT_EQ(entry.VendorSpecific, "");
    DecodeAspiInquiry(data.data(), data.size(), entry);
    EXPECT_EQ(entry.VendorSpecific, std::string(20, 'A'));
}

// Unlike the pass-through decoder, a zero here ends just its own field: the vendor is cut to "AB",
// yet the product id is still read from byte 16.
TEST(CdInquiry, AspiFieldsComeFromFixedBytesEachCutAtItsZero) {
    std::uint8_t data[100] = {};
    // The explicit length is needed because the text holds a zero in the middle.
    std::memcpy(data + 8, "AB\0DEFGH", 8);
    std::memcpy(data + 16, "PRODUCT\0XXXXXXXX", 16);
    std::memcpy(data + 32, "1.00", 4);
    std::memcpy(data + 36, "SPECIFIC-TEXT-20-CHR", 20);
    // Directly follows the vendor-specific field, bytes 36 to 55, which is full and has no zero. A
    // decoder that ignored the field's width would run on into this text.
    std::memcpy(data + 56, "beyond", 6);
    TCDDriveEntry entry;
    DecodeAspiInquiry(data, sizeof data, entry);
    EXPECT_EQ(entry.Vendor, "AB");
    EXPECT_EQ(entry.ProductId, "PRODUCT");
    EXPECT_EQ(entry.Revision, "1.00");
    EXPECT_EQ(entry.VendorSpecific, "SPECIFIC-TEXT-20-CHR");
    // Joined from the fields after they are cut, so neither the zeros nor the bytes behind them
    // appear.
    EXPECT_EQ(entry.Description, "ABPRODUCT1.00");
}

TEST(CdToc, ConvertsThreeAudioTracksAndTheLeadOut) {
    // The starts are 0:02:00, 0:04:10, 0:07:10 and, for the lead-out, 0:09:50. Controls 0, 1 and 8
    // all stand for audio.
    const auto raw = MakeRawToc(1, 3, {{0, 150}, {1, 310}, {8, 535}, {0, 725}});
    TTocRecord toc;
    ConvertTOC(raw.data(), raw.size(), toc);
    ASSERT_EQ(toc.Count, 3);
    EXPECT_EQ(toc.Tracks[0].Minute, 0);
    EXPECT_EQ(toc.Tracks[0].Second, 2);
    EXPECT_EQ(toc.Tracks[0].Frame, 0);
    EXPECT_EQ(toc.Tracks[1].Second, 4);
    EXPECT_EQ(toc.Tracks[1].Frame, 10);
    // IsAudio is -1 for an audio track and 0 otherwise, so comparing it with 1 would fail.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(toc.Tracks[i].IsAudio, -1) << i;
    EXPECT_EQ(toc.LeadOut.Second, 9);
    EXPECT_EQ(toc.LeadOut.Frame, 50);
    // The lead-out is not marked as audio although its control nibble is 0 here.
    EXPECT_EQ(toc.LeadOut.IsAudio, 0);
    EXPECT_FALSE(TocReadFailed(raw[2], raw[3]));
}

TEST(CdToc, ControlNibbleDecidesAudioOrData) {
    // Bit 2 of the control nibble marks data: 0, 1, 8, 9 (and with bit 1,
    // which the mask 0x0D ignores) are audio.
    for (std::uint8_t control = 0; control < 16; ++control) {
        const auto raw = MakeRawToc(1, 1, {{control, 150}, {0, 300}});
        TTocRecord toc;
        ConvertTOC(raw.data(), raw.size(), toc);
        // Control 2 has bit 2 clear and is audio; control 6 has it set and is data.
        EXPECT_EQ(toc.Tracks[0].IsAudio, (control & 4) == 0 ? -1 : 0) << int(control);
    }
}

// A data track is counted like the others and differs only in its IsAudio.
TEST(CdToc, MixedDiscHasItsDataTrackNotAudio) {
    const auto raw = MakeRawToc(1, 3, {{4, 150}, {0, 450}, {0, 620}, {0, 845}});
    TTocRecord toc;
    ConvertTOC(raw.data(), raw.size(), toc);
    ASSERT_EQ(toc.Count, 3);
    EXPECT_EQ(toc.Tracks[0].IsAudio, 0);
    EXPECT_EQ(toc.Tracks[1].IsAudio, -1);
    EXPECT_EQ(toc.Tracks[2].IsAudio, -1);
}

// TocReadFailed judges the two header bytes alone, while ConvertTOC sets the count by itself. They
// part at 0/0, where the read has failed but the count is 1, so a caller can't tell a missing disc
// from the count.
TEST(CdToc, HeadersOfNoDiscOrOutOfRangeFailAndHoldNoTracks) {
    struct Case {
        std::uint8_t First, Last;
        bool Failed;
        int Count;
    } cases[] = {
        {0, 0, true, 1},     // no disc: converted as read (one entry)
        {3, 1, true, 0},     // last below first
        {0, 3, true, 0},     // first track 0
        {1, 100, true, 0},   // 100 tracks
        {1, 255, true, 0},   // 255 tracks
        {100, 100, true, 0}, // numbers beyond 99
        {1, 99, false, 99},  // the most a disc holds
        {5, 5, false, 1},
    };
    for (const Case& c : cases) {
        // The table is full of valid descriptors in each case, so a count of 0 comes from the
        // header and not from missing data.
        const auto raw = MakeRawToc(c.First, c.Last, AudioTracks(99));
        TTocRecord toc;
        // A value that no case expects, to show that ConvertTOC sets the count even when it
        // refuses the header.
        toc.Count = 42;
        ConvertTOC(raw.data(), raw.size(), toc);
        EXPECT_EQ(TocReadFailed(c.First, c.Last), c.Failed) << int(c.First) << "-" << int(c.Last);
        EXPECT_EQ(toc.Count, c.Count) << int(c.First) << "-" << int(c.Last);
    }
    // 99 tracks: the lead-out is the 100th descriptor.
    const auto raw = MakeRawToc(1, 99, AudioTracks(99));
    TTocRecord toc;
    ConvertTOC(raw.data(), raw.size(), toc);
    // 150 + 75 * 99 = 7575 frames, or 1:41:00, so the minute is checked here too; the starts in
    // the smaller tables all lie within minute 0.
    EXPECT_EQ(CdToc::AbsoluteFrames(toc.LeadOut.Minute, toc.LeadOut.Second, toc.LeadOut.Frame), 150u + 75 * 99);
    EXPECT_EQ(CdToc::AbsoluteFrames(toc.Tracks[98].Minute, toc.Tracks[98].Second, toc.Tracks[98].Frame),
              150u + 75 * 98);
}

TEST(CdToc, ShortRepliesReadAsZeros) {
    const auto raw = MakeRawToc(1, 2, {{0, 150}, {0, 300}, {0, 450}});
    TTocRecord toc;
    // The buffer does hold the second track at 0:04:00 and the lead-out at 0:06:00, but the size
    // given is 12, so both must come out as zero. The count still follows the header.
    ConvertTOC(raw.data(), 4 + 8, toc);  // the header and one descriptor
    ASSERT_EQ(toc.Count, 2);
    EXPECT_EQ(toc.Tracks[0].Second, 2);
    EXPECT_EQ(toc.Tracks[1].Second, 0);
    EXPECT_EQ(toc.LeadOut.Second, 0);
    // A null pointer counts as no data whatever size comes with it, which gives the same count as
    // a 0/0 header.
    ConvertTOC(nullptr, 804, toc);
    EXPECT_EQ(toc.Count, 1);  // read as 0/0
}

// The last track number is itself the count here: 2 to 3 gives 3 tracks, and 0/0 gives none where
// ConvertTOC gives one. A last number below the first or above 99 gives 0.
TEST(CdToc, AspiRouteCountsFromTheLastTrackByte) {
    struct Case {
        std::uint8_t First, Last;
        int Count;
    } cases[] = {{1, 3, 3}, {2, 3, 3}, {0, 0, 0}, {3, 1, 0}, {1, 100, 0}, {1, 255, 0}, {1, 99, 99}};
    for (const Case& c : cases) {
        const auto raw = MakeRawToc(c.First, c.Last, AudioTracks(99));
        TTocRecord toc;
        ConvertAspiTOC(raw.data(), raw.size(), toc);
        EXPECT_EQ(toc.Count, c.Count) << int(c.First) << "-" << int(c.Last);
    }
    // The count is 3 although the header names tracks 2 and 3, so descriptors 0 to 2 are the
    // tracks and the lead-out is descriptor 3, at 600 / 75 = 8 seconds.
    const auto raw = MakeRawToc(2, 3, {{4, 150}, {0, 300}, {0, 450}, {0, 600}});
    TTocRecord toc;
    ConvertAspiTOC(raw.data(), raw.size(), toc);
    EXPECT_EQ(toc.Tracks[0].IsAudio, 0);
    EXPECT_EQ(toc.Tracks[2].IsAudio, -1);
    EXPECT_EQ(toc.LeadOut.Second, 8);  // descriptor 3
}

TEST(CdToc, AllBytesZeroLeavesOutTheLastByte) {
    std::uint8_t sense[16] = {};
    // The length leaves out byte 15, so setting it below changes nothing, while a value in byte
    // 14, the last one covered, does.
    EXPECT_TRUE(AllBytesZero(sense, 15));
    sense[15] = 0x70;
    EXPECT_TRUE(AllBytesZero(sense, 15));
    sense[14] = 1;
    EXPECT_FALSE(AllBytesZero(sense, 15));
    sense[14] = 0;
    sense[0] = 0x70;
    EXPECT_FALSE(AllBytesZero(sense, 15));
    // A length of zero is true even though the first byte is set, as no byte is looked at.
    EXPECT_TRUE(AllBytesZero(sense, 0));
}

}  // namespace
