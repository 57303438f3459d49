// CD-drive access against the fixture drives of the CD prefix: the drives
// are real to Windows (letters, drive type, labels, the ".cda" files, the
// device handles); only their CD control codes are answered by fixture
// discs. The NoCdDrive cases run in the ordinary prefix, which has none.
#include "cdnet/aspicd.h"
#include "cdnet/spticd.h"
#include "cdnet/wnaspi32.h"
#include "platform/controls/cddevice.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/cdtoc.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/cdfixtures.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <ntddcdrm.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The drive list as the CD-database client builds it.
TCDDriveList EnumeratedDrives() {
    TCDDriveList list;
    // EXPECT stands here because a fatal ASSERT returns without a value, which a function with a
    // result cannot do. A failed enumeration therefore still hands a list back, and callers that
    // need its entries check the count or the index themselves.
    EXPECT_TRUE(CDInterfaceAvailable());
    EXPECT_TRUE(EnumerateCDDrives(list, cdiAutoDetect));
    return list;
}

// Gives the position in Drives, first match first, or -1 for a letter the list does not have. The
// comparison is exact, so letters are passed in upper case as the fixtures name them.
int IndexOf(const TCDDriveList& list, char letter) {
    for (int i = 0; i < list.DriveCount; ++i)
        if (list.Drives[i].DriveLetter == letter) return i;
    return -1;
}

// The program's calls of GetLogicalDriveStringsA, counted while it exists:
// the entry of the program's import table through which every call goes
// points at a counter that calls the system's routine.
extern "C" void* __imp_GetLogicalDriveStringsA;
// State and counter are static because the replaced import entry must hold a plain function with
// the system routine's signature, which has no object to reach. Construction swaps the counter in,
// destruction puts the system's routine back.
class TLetterListings {
public:
    TLetterListings() { Point(reinterpret_cast<void*>(&Counted)); }
    ~TLetterListings() { Point(reinterpret_cast<void*>(system_)); }
    // A copy would restore the import entry when it died, ending the count while the first object
    // still expects to be counting.
    TLetterListings(const TLetterListings&) = delete;
    TLetterListings& operator=(const TLetterListings&) = delete;
    int Count() const { return count_; }

private:
    using TRoutine = DWORD(WINAPI*)(DWORD, LPSTR);
    // Arguments and result pass through unchanged, so the enumeration works on the real letters.
    // Each call counts, including one that only asks for the needed buffer size.
    static DWORD WINAPI Counted(DWORD size, LPSTR buffer) {
        ++count_;
        return system_(size, buffer);
    }
    static void Point(void* routine) {
        void** slot = &__imp_GetLogicalDriveStringsA;
        DWORD protection = 0;
        // The page that holds the import table may be read-only, and writing the slot without this
        // would then fault.
        VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
        // Saved only on the first call, while the slot still holds the system's routine. By the
        // time the destructor calls, the slot holds Counted; saving that would make Counted call
        // itself without end.
        if (!system_) system_ = reinterpret_cast<TRoutine>(*slot);
        *slot = routine;
        // Puts the old protection back. The last argument cannot be null, or VirtualProtect fails,
        // so the variable is reused to take the value nobody needs.
        VirtualProtect(slot, sizeof *slot, protection, &protection);
    }
    static inline TRoutine system_ = nullptr;
    static inline int count_ = 0;
};

// Reads the pass-through header from the front of the recorded input bytes. The bytes are copied
// out, not cast, so their alignment does not matter. A record that is too short fails the test and
// gives a zeroed structure, so the caller's further checks stay defined.
SCSI_PASS_THROUGH_DIRECT PassThroughOf(const TCdControlRecord& record) {
    SCSI_PASS_THROUGH_DIRECT pass{};
    EXPECT_GE(record.Input.size(), sizeof pass);
    if (record.Input.size() >= sizeof pass) std::memcpy(&pass, record.Input.data(), sizeof pass);
    return pass;
}

class CdDrives : public testing::Test {
protected:
    // gtest builds a new object of this class for every test, so each test installs the discs anew
    // and owns them until it ends. Errors and failing sectors a test sets on them go away with
    // them.
    std::vector<std::unique_ptr<TFixtureDisc>> fixtures_ = InstallCdFixtures();
    TFixtureDisc& Fixture(char letter) {
        for (auto& f : fixtures_)
            if (f->Letter() == letter) return *f;
        // Returning a reference leaves no way to say "none", so an unknown letter throws, and
        // gtest reports the exception as a failure of the test.
        throw std::runtime_error("no fixture drive");
    }
};

TEST_F(CdDrives, TheFixtureDrivesAreCdDrivesWithTheirLabels) {
    for (const TCdFixtureDiscData& disc : CdFixtureDiscs()) {
        // Both calls below take a root path, and GetVolumeInformationW requires its trailing
        // backslash: for 'R' this makes "R:\".
        const std::wstring root = std::wstring(1, static_cast<wchar_t>(disc.Letter)) + L":\\";
        EXPECT_EQ(GetDriveTypeW(root.c_str()), static_cast<UINT>(DRIVE_CDROM)) << disc.Letter;
        wchar_t label[64] = {}, fileSystem[64] = {};
        ASSERT_TRUE(GetVolumeInformationW(root.c_str(), label, 64, nullptr, nullptr, nullptr, fileSystem, 64))
            << disc.Letter;
        EXPECT_EQ(testsupport::Narrow(label), disc.Label);
        EXPECT_EQ(std::wstring(fileSystem), L"CDFS");
    }
}

// Every ".cda" file agrees with the table of contents its drive's fixture
// disc answers with, decoded as the program decodes it.
TEST_F(CdDrives, CdaFilesAgreeWithTheTablesOfContents) {
    int files = 0;
    for (const TCdFixtureDiscData& disc : CdFixtureDiscs()) {
        const CdToc::TRawToc toc = CdToc::DecodeRawToc(disc.RawToc.data(), disc.RawToc.size());
        const std::wstring pattern = std::wstring(1, static_cast<wchar_t>(disc.Letter)) + L":\\*.cda";
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(pattern.c_str(), &found);
        int audioTracks = 0;
        // The range is inclusive, so tracks 1 to 3 give 3 - 1 + 1 = 3 passes. First and last both
        // 0 would still give one pass, which is why a disc with an empty table is ruled out
        // separately.
        for (int i = 0; i < toc.LastTrack - toc.FirstTrack + 1 && !disc.RawToc.empty(); ++i)
            audioTracks += CdToc::IsAudioControl(toc.Descriptors[i].Control);
        int seen = 0;
        // A drive without any ".cda" file gives no search handle. That is no failure in itself:
        // seen stays 0 and is compared with the number of audio tracks below.
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring path = std::wstring(1, static_cast<wchar_t>(disc.Letter)) + L":\\" + found.cFileName;
                std::ifstream in(path.c_str(), std::ios::binary);
                // The extra parentheses around the first iterator keep the line from being parsed
                // as the declaration of a function.
                std::vector<std::uint8_t> cda((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                ASSERT_EQ(cda.size(), 44u) << testsupport::Narrow(path);
                auto le32 = [&](int at) {
                    return static_cast<std::uint32_t>(cda[at] | cda[at + 1] << 8 | cda[at + 2] << 16 | cda[at + 3] << 24);
                };
                EXPECT_EQ(std::memcmp(cda.data(), "RIFF", 4), 0);
                // A RIFF size leaves out the 8 bytes of the tag and the size itself: 44 - 8 = 36.
                // The "fmt " chunk's size at offset 16 likewise counts what follows it: 44 - 20 =
                // 24.
                EXPECT_EQ(le32(4), 36u);
                EXPECT_EQ(std::memcmp(cda.data() + 8, "CDDAfmt ", 8), 0);
                EXPECT_EQ(le32(16), 24u);
                const int number = cda[22] | cda[23] << 8;
                // These two are fatal because the number comes from the file and subscripts the
                // descriptors next.
                ASSERT_GE(number, toc.FirstTrack);
                ASSERT_LE(number, toc.LastTrack);
                const CdToc::TRawTocDescriptor& track = toc.Descriptors[number - toc.FirstTrack];
                // The table has one descriptor more than it has tracks, the lead-out, so the last
                // track also has a next entry that marks its end.
                const CdToc::TRawTocDescriptor& next = toc.Descriptors[number - toc.FirstTrack + 1];
                const std::uint32_t start = CdToc::AbsoluteFrames(track.Minute, track.Second, track.Frame);
                const std::uint32_t end = CdToc::AbsoluteFrames(next.Minute, next.Second, next.Frame);
                EXPECT_TRUE(CdToc::IsAudioControl(track.Control)) << number;
                EXPECT_EQ(track.TrackNumber, number);
                // Absolute frames count from 00:00:00, while the file stores a sector address that
                // begins two seconds later, 2 * 75 = 150 frames. A track starting at 00:02:00 thus
                // has the address 0.
                EXPECT_EQ(le32(28), start - 150) << testsupport::Narrow(path);
                EXPECT_EQ(le32(32), end - start) << testsupport::Narrow(path);
                // The file keeps its times as frame, second, minute, so the bytes go in backwards.
                // The length in the next line is converted the same way, and being a difference it
                // has no 150 taken off.
                EXPECT_EQ(CdToc::AbsoluteFrames(cda[38], cda[37], cda[36]), start);
                EXPECT_EQ(CdToc::AbsoluteFrames(cda[42], cda[41], cda[40]), end - start);
                ++seen;
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        // The loop shows that each file fits an audio track; the count shows that no audio track
        // lacks its file.
        EXPECT_EQ(seen, audioTracks) << disc.Letter;
        files += seen;
    }
    EXPECT_EQ(files, 5);  // three on the audio disc, two on the mixed one
}

TEST_F(CdDrives, AspiIsAbsentSoDetectionTakesTheNtRoute) {
    // Wine's builtin ASPI library loads, binds, and reports no host
    // adapters (status 0xE8).
    ASSERT_TRUE(Aspi::Loaded());
    ASSERT_NE(Aspi::SendASPI32Command(), nullptr);
    ASSERT_NE(Aspi::GetASPI32SupportInfo(), nullptr);
    // The status sits in the second byte and the adapter count in the lowest, so the mask drops
    // the count: 0xE8 shifted by 8 bits is 0xE800.
    EXPECT_EQ(Aspi::GetASPI32SupportInfo()() & 0xFF00, 0xE800u);
    EXPECT_EQ(AspiAdapterCount(), -1);
    TCDDriveList list;
    EXPECT_TRUE(EnumerateCDDrives(list, cdiAutoDetect));
    EXPECT_TRUE(NtInterfaceFlag());
    EXPECT_EQ(list.DriveCount, CdFixtureDiscs().size());
}

TEST_F(CdDrives, EnumerationFindsEveryFixtureDriveWithItsIdentity) {
    const TCDDriveList list = EnumeratedDrives();
    ASSERT_EQ(list.DriveCount, CdFixtureDiscs().size());
    for (const TCdFixtureDiscData& disc : CdFixtureDiscs()) {
        const int index = IndexOf(list, disc.Letter);
        ASSERT_GE(index, 0) << disc.Letter;
        const TCDDriveEntry& entry = list.Drives[index];
        const std::string letter(1, disc.Letter);
        EXPECT_EQ(entry.Vendor, "AEFIXTUR");
        // The inquiry's fields have fixed widths and keep their padding: 13 characters, the letter
        // and 2 spaces make the 16 of the product. The vendor has 8, the revision 4, and the
        // vendor-specific text 14 + 1 + 5 = 20. The description is vendor, product and revision
        // joined untrimmed, 28 characters.
        EXPECT_EQ(entry.ProductId, "CD-ROM DRIVE " + letter + "  ");
        EXPECT_EQ(entry.Revision, "1.00");
        EXPECT_EQ(entry.VendorSpecific, "fixture drive " + letter + "     ");
        EXPECT_EQ(entry.Description, "AEFIXTURCD-ROM DRIVE " + letter + "  1.00");
        EXPECT_EQ(entry.HaId, disc.PortNumber);
        EXPECT_EQ(entry.Target, disc.TargetId);
        EXPECT_EQ(entry.Lun, disc.Lun);
    }
    EXPECT_EQ(Win9xDriveLetter("R;whatever", cdiAutoDetect), 'R');
}

// One enumeration lists the drive letters once and asks each drive once:
// its inquiry, then its address.
TEST_F(CdDrives, AnEnumerationListsTheLettersOnceAndAsksEachDriveOnce) {
    ASSERT_TRUE(CDInterfaceAvailable());
    TCDDriveList list;
    {
        // The counter lives only around the enumeration. CDInterfaceAvailable has already run, so
        // a listing it may make is not counted, and the import is restored before the checks that
        // follow.
        TLetterListings listings;
        ASSERT_TRUE(EnumerateCDDrives(list, cdiAutoDetect));
        EXPECT_EQ(listings.Count(), 1);
    }
    ASSERT_EQ(list.DriveCount, CdFixtureDiscs().size());
    for (const TCdFixtureDiscData& disc : CdFixtureDiscs()) {
        std::vector<DWORD> codes;
        for (const TCdControlRecord& record : Fixture(disc.Letter).Sent()) codes.push_back(record.Code);
        // Comparing the whole vector checks the order as well as the number: a repeated inquiry or
        // an address asked for first would both fail here.
        EXPECT_EQ(codes, (std::vector<DWORD>{IOCTL_SCSI_PASS_THROUGH_DIRECT, IOCTL_SCSI_GET_ADDRESS})) << disc.Letter;
    }
}

TEST_F(CdDrives, InquirySendsThePassThroughRecordOfThisTarget) {
    TCDDriveList list;
    ASSERT_TRUE(CDInterfaceAvailable());
    // Fills in the letters without sending the drives anything, so the two controls recorded below
    // come from SptiInquiry alone.
    ASSERT_GT(ListLogicalCDDrives(list), 0);
    const int index = IndexOf(list, 'R');
    ASSERT_GE(index, 0);
    TFixtureDisc& disc = Fixture('R');
    ASSERT_TRUE(SptiInquiry(index, list));
    ASSERT_EQ(disc.Sent().size(), 2u);

    const TCdControlRecord& inquiry = disc.Sent()[0];
    EXPECT_EQ(inquiry.Code, static_cast<DWORD>(IOCTL_SCSI_PASS_THROUGH_DIRECT));
    // The structure is followed by 32 bytes of room for sense data in the same buffer, which is
    // why SenseInfoOffset below equals the structure's size. Only 24 of the 32 are offered to the
    // drive as SenseInfoLength.
    EXPECT_EQ(inquiry.Input.size(), sizeof(SCSI_PASS_THROUGH_DIRECT) + 32);
    EXPECT_EQ(inquiry.OutputSize, sizeof(SCSI_PASS_THROUGH_DIRECT) + 32);
    const SCSI_PASS_THROUGH_DIRECT pass = PassThroughOf(inquiry);
#ifdef _WIN64
    // The literal sizes pin the layout the system expects: the 8-byte buffer pointer and its
    // alignment make the 64-bit structure 12 bytes longer than the 32-bit one.
    EXPECT_EQ(pass.Length, 56);
#else
    EXPECT_EQ(pass.Length, 44);
#endif
    EXPECT_EQ(pass.Length, sizeof(SCSI_PASS_THROUGH_DIRECT));
    EXPECT_EQ(pass.SenseInfoOffset, sizeof(SCSI_PASS_THROUGH_DIRECT));
    EXPECT_EQ(pass.CdbLength, 6);
    EXPECT_EQ(pass.SenseInfoLength, 24);
    EXPECT_EQ(pass.DataIn, SCSI_IOCTL_DATA_IN);
    EXPECT_EQ(pass.DataTransferLength, 100u);
    EXPECT_EQ(pass.TimeOutValue, 2u);
    // An INQUIRY command. Its fifth byte is the allocation length, 0x64 = 100, and has to agree
    // with the DataTransferLength checked above.
    EXPECT_EQ(inquiry.Cdb, (std::vector<std::uint8_t>{0x12, 0x00, 0x00, 0x00, 0x64, 0x00}));

    const TCdControlRecord& address = disc.Sent()[1];
    EXPECT_EQ(address.Code, static_cast<DWORD>(IOCTL_SCSI_GET_ADDRESS));
    // The size of SCSI_ADDRESS: a 4-byte length and four single bytes for port, path, target and
    // unit.
    EXPECT_EQ(address.OutputSize, 8u);
    EXPECT_EQ(list.Drives[index].HaId, CdFixtureDisc('R')->PortNumber);
    EXPECT_EQ(list.Drives[index].Target, CdFixtureDisc('R')->TargetId);
}

TEST_F(CdDrives, FailedPassThroughDescribesEveryDriveByItsRoot) {
    // The error is set on R alone, yet the loop below expects the root text for each drive: one
    // failed inquiry changes the descriptions of the whole list. InquireDrive still returns true.
    Fixture('R').Errors[IOCTL_SCSI_PASS_THROUGH_DIRECT] = ERROR_INVALID_FUNCTION;
    TCDDriveList list;
    ASSERT_TRUE(CDInterfaceAvailable());
    ASSERT_GT(ListLogicalCDDrives(list), 0);
    const int index = IndexOf(list, 'R');
    ASSERT_TRUE(InquireDrive(index, list, cdiNTSCSI));
    ASSERT_EQ(list.DriveCount, CdFixtureDiscs().size());
    for (int i = 0; i < list.DriveCount; ++i)
        EXPECT_EQ(list.Drives[i].Description, std::string(1, list.Drives[i].DriveLetter) + ":\\");
}

TEST_F(CdDrives, ReadsTheTableOfContentsOfEachDisc) {
    const TCDDriveList list = EnumeratedDrives();
    struct Case {
        char Letter;
        // ReadTOC returns true when the read failed, so this is compared with its result as it
        // stands.
        bool Failed;
        int Count;
        // -1 marks an audio track and 0 a data track, so T is a data track followed by two audio
        // tracks.
        std::vector<int> IsAudio;
    } cases[] = {
        {'R', false, 3, {-1, -1, -1}},
        {'S', false, 1, {0}},
        {'T', false, 3, {0, -1, -1}},
        {'U', true, 1, {-1}},  // no disc: 0/0, converted as read (one zero entry)
    };
    for (const Case& c : cases) {
        TTocRecord toc;
        EXPECT_EQ(ReadTOC(list, IndexOf(list, c.Letter), toc, cdiAutoDetect), c.Failed) << c.Letter;
        ASSERT_EQ(toc.Count, c.Count) << c.Letter;
        for (int i = 0; i < c.Count; ++i) EXPECT_EQ(toc.Tracks[i].IsAudio, c.IsAudio[i]) << c.Letter << i;
        const TCdFixtureDiscData& disc = *CdFixtureDisc(c.Letter);
        // Drive U has a count of 1 but no fixture tracks, so without the second condition
        // Tracks[0] would be read from an empty vector.
        for (int i = 0; i < c.Count && !disc.Tracks.empty(); ++i)
            EXPECT_EQ(CdToc::AbsoluteFrames(toc.Tracks[i].Minute, toc.Tracks[i].Second, toc.Tracks[i].Frame),
                      disc.Tracks[i].Start);
        if (!disc.Tracks.empty()) {
            // Tracks follow each other to the end of the disc, so the lead-out is the last track's
            // start plus its length.
            EXPECT_EQ(CdToc::AbsoluteFrames(toc.LeadOut.Minute, toc.LeadOut.Second, toc.LeadOut.Frame),
                      disc.Tracks.back().Start + disc.Tracks.back().Length);
        }
    }
    // The read-TOC command block, through the pass-through.
    const TCdControlRecord& sent = Fixture('R').Sent().back();
    EXPECT_EQ(sent.Code, static_cast<DWORD>(IOCTL_SCSI_PASS_THROUGH_DIRECT));
    // The allocation length is the big-endian pair 0x03, 0x24: 3 * 256 + 36 = 804. That is a
    // 4-byte header and 100 descriptors of 8 bytes, 99 tracks and the lead-out. The 0x02 asks for
    // addresses as minute, second and frame.
    EXPECT_EQ(sent.Cdb, (std::vector<std::uint8_t>{0x43, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x24, 0x00}));
    EXPECT_EQ(sent.TransferLength, 804u);
    EXPECT_EQ(PassThroughOf(sent).TimeOutValue, 5u);
    EXPECT_EQ(PassThroughOf(sent).SenseInfoLength, 24);
}

TEST_F(CdDrives, MalformedTablesOfContentsFailTheRead) {
    const TCDDriveList list = EnumeratedDrives();
    struct Case {
        // Track numbers run from 1 to 99 and the first may not come after the last. The rows break
        // this at zero, by reversed order, and just above and far above the upper limit.
        std::uint8_t First, Last;
    } cases[] = {{0, 0}, {3, 1}, {0, 3}, {1, 100}, {1, 255}};
    for (const Case& c : cases) {
        // This disc answers for R while it lives, in place of the installed one, so each case
        // starts from an unspoilt table.
        TFixtureDisc disc('R');
        disc.RawToc = CdFixtureDisc('R')->RawToc;
        // Bytes 2 and 3 of the raw table are the first and last track number, after the two bytes
        // of its length.
        disc.RawToc[2] = c.First;
        disc.RawToc[3] = c.Last;
        TTocRecord toc;
        EXPECT_TRUE(ReadTOC(list, IndexOf(list, 'R'), toc, cdiAutoDetect)) << int(c.First) << "-" << int(c.Last);
        // A bad range must not turn into a track count: 1 to 255 would otherwise come out as 255
        // entries.
        EXPECT_LE(toc.Count, 1) << int(c.First) << "-" << int(c.Last);
    }
}

TEST_F(CdDrives, ReadTocErrorsAndTheirMessages) {
    const TCDDriveList list = EnumeratedDrives();
    const int index = IndexOf(list, 'R');
    struct Case {
        DWORD Error;
        int Result;
        const wchar_t* Message;  // nullptr: none
        bool TocRead;            // the buffer holds the table of contents
        DWORD Fault;             // what CdDriveFault says of the drive after
    } cases[] = {
        {ERROR_ACCESS_DENIED, 0,
         L"You must have Administor privileges to use SPTI under Win2000/XP; falling back to IOCTL. This may cause "
         L"erroneous results if a Mixed-Mode CD is in the drive.",
         true, 0},
        {ERROR_IO_DEVICE, -1, nullptr, false, 0},
        {ERROR_NO_SYSTEM_RESOURCES, -1, nullptr, false, 0},
        {ERROR_SEM_TIMEOUT, -1, L"IO Error: 121\n\r", false, 0},
        // A control code the system does not pass to the drive: no box,
        // the drive's fault says why it cannot be asked.
        {ERROR_INVALID_FUNCTION, -1, nullptr, false, ERROR_INVALID_FUNCTION},
        {ERROR_NOT_SUPPORTED, -1, nullptr, false, ERROR_NOT_SUPPORTED},
    };
    for (const Case& c : cases) {
        // A new disc for each case, so that Sent() holds the controls of this case only and the
        // fallback check at the end cannot see an earlier one.
        TFixtureDisc disc('R');
        disc.RawToc = CdFixtureDisc('R')->RawToc;
        disc.Errors[IOCTL_SCSI_PASS_THROUGH_DIRECT] = c.Error;
        TDialogScript script;
        // Filled with 0xEE so that a buffer left untouched differs from a cleared one. After a
        // failure the test expects 804 zeros, which SptiReadTOC must have written itself.
        std::vector<std::uint8_t> buffer(804, 0xEE);
        EXPECT_EQ(SptiReadTOC(list, index, buffer.data()), c.Result) << c.Error;
        if (c.Message == nullptr) {
            EXPECT_TRUE(script.MessageBoxes().empty()) << c.Error;
        } else {
            ASSERT_EQ(script.MessageBoxes().size(), 1u) << c.Error;
            EXPECT_EQ(script.MessageBoxes()[0].Text, c.Message);
            EXPECT_EQ(script.MessageBoxes()[0].Caption, L"Error");
            EXPECT_EQ(script.MessageBoxes()[0].Buttons(), static_cast<UINT>(MB_OK));
        }
        const std::vector<std::uint8_t> expected = c.TocRead ? disc.RawToc : std::vector<std::uint8_t>(804, 0);
        EXPECT_EQ(buffer, expected) << c.Error;
        // Access denied falls back to the read-TOC control.
        const bool fellBack = !disc.Sent().empty() && disc.Sent().back().Code == IOCTL_CDROM_READ_TOC;
        EXPECT_EQ(fellBack, c.Error == ERROR_ACCESS_DENIED) << c.Error;
        // An I/O error or a timeout leaves the fault at 0. Only the two errors that mean the
        // control code itself is not known are kept as the drive's fault.
        EXPECT_EQ(CdDriveFault('R'), c.Fault) << c.Error;
    }
}

// A drive that answers no CD control code (a system without them for it):
// every question to it fails without a box, and its fault names the error
// of the last one; the other drives stay askable, and once it answers
// again its fault is gone.
TEST_F(CdDrives, ADriveWithoutControlCodesIsAskedWithoutBoxesAndKeepsItsFault) {
    // The codes get different errors on purpose: the value of the fault then tells which question
    // was asked last, the inquiry after the enumeration and the read-TOC control after ReadTOC.
    Fixture('R').Errors = {{IOCTL_SCSI_PASS_THROUGH_DIRECT, ERROR_NOT_SUPPORTED},
                           {IOCTL_SCSI_GET_ADDRESS, ERROR_NOT_SUPPORTED},
                           {IOCTL_CDROM_READ_TOC, ERROR_INVALID_FUNCTION}};
    TDialogScript script;
    TCDDriveList list;
    ASSERT_TRUE(CDInterfaceAvailable());
    ASSERT_TRUE(EnumerateCDDrives(list, cdiAutoDetect));
    const int r = IndexOf(list, 'R');
    EXPECT_EQ(CdDriveFault('R'), static_cast<DWORD>(ERROR_NOT_SUPPORTED)) << "the inquiry";
    EXPECT_EQ(list.Drives[r].Description, "R:\\");
    // The fault is kept for each letter, so R's errors must not show on its neighbours.
    for (char other : {'S', 'T', 'U'}) EXPECT_EQ(CdDriveFault(other), 0u) << other;
    TTocRecord toc;
    EXPECT_TRUE(ReadTOC(list, r, toc, cdiAutoDetect)) << "the read failed";
    EXPECT_EQ(CdDriveFault('R'), static_cast<DWORD>(ERROR_INVALID_FUNCTION)) << "the read-TOC control, last asked";
    EXPECT_TRUE(script.MessageBoxes().empty());

    // From here the disc answers normally. No call resets the fault; the successful read has to do
    // it.
    Fixture('R').Errors.clear();
    EXPECT_FALSE(ReadTOC(list, r, toc, cdiAutoDetect));
    EXPECT_EQ(CdDriveFault('R'), 0u);
}

// Without fixture discs the drives are what this system makes of folders
// marked as CD drives: devices that answer no CD control code. Each is
// then known by its fault, and no question to it shows a box.
TEST(CdDrivesWithoutFixtures, TheSystemsDrivesAnswerNoControlCodeAndAreKnownByTheirFault) {
    TDialogScript script;
    TCDDriveList list;
    ASSERT_TRUE(CDInterfaceAvailable());
    ASSERT_TRUE(EnumerateCDDrives(list, cdiAutoDetect));
    // The fixture data serves only as the number of drives to expect here. This test is no TEST_F,
    // so it does not install the discs.
    ASSERT_EQ(list.DriveCount, CdFixtureDiscs().size());
    for (int i = 0; i < list.DriveCount; ++i) {
        const char letter = list.Drives[i].DriveLetter;
        TTocRecord toc;
        EXPECT_TRUE(ReadTOC(list, i, toc, cdiAutoDetect)) << letter;
        // Several errors mean an unknown control code, so the test asks for the kind and does not
        // fix the one this system gives.
        EXPECT_TRUE(IsUnknownControlError(CdDriveFault(letter))) << letter << ": " << CdDriveFault(letter);
    }
    // The message is evaluated only when the check fails, that is when there is a box, so the
    // subscript never meets an empty vector.
    EXPECT_TRUE(script.MessageBoxes().empty()) << testsupport::Narrow(script.MessageBoxes()[0].Text);
}

// A letter whose device does not open has the system's error of the open
// as its fault.
TEST_F(CdDrives, ADeviceThatDoesNotOpenIsTheFault) {
    // The list is made by hand, since an enumeration would not include a letter that has no drive.
    TCDDriveList list;
    list.DriveCount = 1;
    list.Drives[0].DriveLetter = 'Q';
    std::uint8_t buffer[804];
    EXPECT_EQ(IoctlReadTOC(list, 0, buffer), -1);
    // Opens the same device to learn the system's own error, so the test does not depend on a
    // particular code.
    const HANDLE device = CreateFileW(L"\\\\.\\Q:", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_EQ(device, INVALID_HANDLE_VALUE);
    const DWORD openError = GetLastError();
    EXPECT_NE(openError, 0u);
    EXPECT_EQ(CdDriveFault('Q'), openError);
}

TEST_F(CdDrives, ReadTocFallsBackToTheReadTocControl) {
    const TCDDriveList list = EnumeratedDrives();
    TFixtureDisc disc('T');
    disc.RawToc = CdFixtureDisc('T')->RawToc;
    // SptiReadTOC alone gives up on this error, as the table of errors above shows. ReadTOC goes
    // one step further and asks again with the read-TOC control, even when cdiNTSCSI was chosen
    // explicitly.
    disc.Errors[IOCTL_SCSI_PASS_THROUGH_DIRECT] = ERROR_IO_DEVICE;
    TTocRecord toc;
    // False means that the read succeeded.
    EXPECT_FALSE(ReadTOC(list, IndexOf(list, 'T'), toc, cdiNTSCSI));
    EXPECT_EQ(toc.Count, 3);
    EXPECT_EQ(toc.Tracks[0].IsAudio, 0);
    EXPECT_EQ(disc.Sent().back().Code, static_cast<DWORD>(IOCTL_CDROM_READ_TOC));
    EXPECT_EQ(disc.Sent().back().OutputSize, 804u);
}

TEST_F(CdDrives, NoInterfaceRaisesItsText) {
    // A properly filled list, so that the exceptions below can only come from the choice of
    // interface. InquireDrive raises a shorter text than the other three.
    TCDDriveList list = EnumeratedDrives();
    TTocRecord toc;
    // ASPI asked for, and absent.
    EXPECT_EQ(testsupport::MessageOf<Exception>([&] { EnumerateCDDrives(list, cdiASPI); }),
              L"No usable interface available or selected interface not available");
    EXPECT_EQ(testsupport::MessageOf<Exception>([&] { ReadTOC(list, 0, toc, cdiASPI); }),
              L"No usable interface available or selected interface not available");
    EXPECT_EQ(testsupport::MessageOf<Exception>([&] { Win9xDriveLetter("x", cdiASPI); }),
              L"No usable interface available or selected interface not available");
    EXPECT_EQ(testsupport::MessageOf<Exception>([&] { InquireDrive(0, list, cdiASPI); }),
              L"No usable interface available");
}

TEST_F(CdDrives, RawReadsAnswerTheTrackTones) {
    // The fixture's own audio: sectors of a track carry its tone, and the
    // failing sector fails.
    TFixtureDisc& disc = Fixture('R');
    disc.FailingSector = 20;
    // The path has no trailing backslash: "\\.\R:" opens the device, while one with the backslash
    // would name its root directory.
    HANDLE device = CreateFileW(L"\\\\.\\R:", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    RAW_READ_INFO info{};
    // Sector 2. The offset counts 2048 bytes a sector although each audio sector delivers 2352, so
    // offset and buffer size use different factors.
    info.DiskOffset.QuadPart = 2 * 2048;
    info.SectorCount = 2;
    info.TrackMode = CDDA;
    std::vector<std::uint8_t> out(2 * 2352);
    DWORD returned = 0;
    ASSERT_TRUE(CdDeviceControl('R', device, IOCTL_CDROM_RAW_READ, &info, sizeof info, out.data(), static_cast<DWORD>(out.size()), &returned));
    EXPECT_EQ(returned, 2u * 2352);
    std::vector<std::uint8_t> expected(2352);
    // The read began at sector 2, so sector 3 is the second one in the buffer and starts at byte
    // 2352.
    CdFixtureAudioSector(*CdFixtureDisc('R'), 3, expected.data());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin() + 2352));
    // Makes sure the tone is not silence, since a zeroed buffer would otherwise pass the
    // comparison above.
    EXPECT_NE(expected, std::vector<std::uint8_t>(2352, 0));
    // Sectors 19 and 20: the read starts on a good sector and fails as a whole because the failing
    // one lies within it.
    info.DiskOffset.QuadPart = 19 * 2048;
    EXPECT_FALSE(CdDeviceControl('R', device, IOCTL_CDROM_RAW_READ, &info, sizeof info, out.data(), static_cast<DWORD>(out.size()), &returned));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CRC));
    CloseHandle(device);
}

// The fixture disc answers only the raw reads a drive answers: CD-DA mode,
// an offset of the sector address times 2048, 1 to 27 sectors before the
// lead-out, into a buffer that holds them. Drive R's lead-out is at sector
// 575.
TEST_F(CdDrives, RawReadsADriveWouldRefuseFail) {
    HANDLE device = CreateFileW(L"\\\\.\\R:", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    struct Row {
        const char* name;
        LONGLONG offset;
        DWORD count;
        TRACK_MODE_TYPE mode;
        DWORD buffer;  // sectors the output buffer holds
        bool answered;
    };
    // Each refused row breaks one rule and keeps the others, so a failure points at its rule. 10 *
    // 2352 = 23520 is no multiple of 2048 (about 11.5 sectors). Sector 574 with a count of 1 ends
    // exactly at the lead-out, 575, and with 2 goes one past it.
    const Row rows[] = {
        {"27 sectors", 10 * 2048, 27, CDDA, 27, true},
        {"the last sector", 574 * 2048, 1, CDDA, 1, true},
        {"28 sectors", 10 * 2048, 28, CDDA, 28, false},
        {"no sector", 10 * 2048, 0, CDDA, 1, false},
        {"an offset of 2352 bytes a sector", 10 * 2352, 1, CDDA, 1, false},
        {"past the lead-out", 574 * 2048, 2, CDDA, 2, false},
        {"a data mode", 10 * 2048, 1, YellowMode2, 1, false},
        {"a buffer too small", 10 * 2048, 2, CDDA, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RAW_READ_INFO info{};
        info.DiskOffset.QuadPart = row.offset;
        info.SectorCount = row.count;
        info.TrackMode = row.mode;
        std::vector<std::uint8_t> out(row.buffer * 2352);
        DWORD returned = 0;
        const BOOL ok = CdDeviceControl('R', device, IOCTL_CDROM_RAW_READ, &info, sizeof info, out.data(),
                                        static_cast<DWORD>(out.size()), &returned);
        // A BOOL is any nonzero value for true, so it is reduced to a bool before the comparison.
        EXPECT_EQ(ok != FALSE, row.answered);
        if (row.answered) {
            EXPECT_EQ(returned, row.count * 2352);
        } else {
            // A refused request is told apart from a sector that cannot be read, which gives
            // ERROR_CRC.
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        }
    }
    CloseHandle(device);
}

// A sector that fails a number of reads, then reads.
TEST_F(CdDrives, AFailingSectorFailsItsNumberOfReads) {
    TFixtureDisc& disc = Fixture('R');
    disc.FailingSector = 30;
    disc.FailingSectorReads = 2;
    HANDLE device = CreateFileW(L"\\\\.\\R:", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    RAW_READ_INFO info{};
    // Sectors 29 to 31, with the failing one in the middle.
    info.DiskOffset.QuadPart = 29 * 2048;
    info.SectorCount = 3;
    info.TrackMode = CDDA;
    std::vector<std::uint8_t> out(3 * 2352);
    DWORD returned = 0;
    // The first two reads use up the two failures, the third succeeds, and the fourth shows that
    // the sector stays readable.
    for (bool expected : {false, false, true, true}) {
        EXPECT_EQ(CdDeviceControl('R', device, IOCTL_CDROM_RAW_READ, &info, sizeof info, out.data(),
                                  static_cast<DWORD>(out.size()), &returned) != FALSE,
                  expected);
        if (!expected) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CRC));
        }
    }
    CloseHandle(device);
}

TEST_F(CdDrives, OpeningALetterThatIsNoDriveFails) {
    TCDDriveList list;
    list.DriveCount = 1;
    list.Drives[0].DriveLetter = 'Q';
    // A disc that could answer for Q is present, so the failures below come from opening the
    // device. The empty Sent() at the end confirms that no control reached it.
    TFixtureDisc disc('Q');
    disc.Inquiry = CdFixtureDisc('R')->Inquiry;
    std::uint8_t buffer[804];
    EXPECT_FALSE(SptiInquiry(0, list));
    EXPECT_EQ(SptiReadTOC(list, 0, buffer), -1);
    EXPECT_EQ(IoctlReadTOC(list, 0, buffer), -1);
    EXPECT_TRUE(disc.Sent().empty());
}

TEST(NoCdDrive, EnumerationFindsNoDrive) {
    TCDDriveList list;
    // A stale count, to show that the enumeration sets it to 0 even when it finds nothing.
    list.DriveCount = 7;
    // Having no drive does not make the interface unavailable: this stays true, and the calls
    // below report failure by their results instead of raising.
    EXPECT_TRUE(CDInterfaceAvailable());
    EXPECT_EQ(ListLogicalCDDrives(list), 0);
    EXPECT_FALSE(EnumerateCDDrives(list, cdiAutoDetect));
    EXPECT_EQ(list.DriveCount, 0);
    // Index 0 lies outside the empty list; the inquiry answers false and the read true, each its
    // own way of saying that it failed.
    EXPECT_FALSE(InquireDrive(0, list, cdiAutoDetect));
    TTocRecord toc;
    EXPECT_TRUE(ReadTOC(list, 0, toc, cdiAutoDetect));
}

}  // namespace
