// CD tracks opened by the engine from the fixture drives of the CD prefix:
// the drives, their ".cda" files and the device handles are real to Windows;
// the table of contents and the raw reads are answered by fixture discs,
// which refuse any read a drive would refuse. Drive R holds three audio
// tracks of different tones, S one data track, T a data track and two audio
// tracks.
#include "engine/document/audiofile.h"
#include "engine/document/audioinformation.h"
#include "engine/editor/audioeditor.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/cdfixtures.h"
#include "tests/support/testaudio.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <ntddcdrm.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using testaudio::Contents;
using testsupport::MessageOf;

namespace {

// A raw sector has 2352 bytes, and a stereo frame of 16 bits has 4: 2352 / 4 = 588. At 75 sectors
// a second this makes 44100 frames.
constexpr int kFramesPerSector = 588;

// The reference points into the fixture disc's own track list. An unknown number throws, so a
// wrong test fails with a message instead of reading past the list.
const TCdFixtureTrack& FixtureTrack(char letter, int number) {
    for (const TCdFixtureTrack& t : CdFixtureDisc(letter)->Tracks)
        if (t.Number == number) return t;
    throw std::runtime_error("no such fixture track");
}

// Pads the number to two digits, the way Windows names the files: drive R and track 2 give
// R:\Track02.cda.
std::wstring TrackPath(char letter, int number) {
    wchar_t name[32];
    swprintf(name, 32, L"%c:\\Track%02d.cda", letter, number);
    return name;
}

// The raw reads a fixture disc received, in order.
std::vector<RAW_READ_INFO> RawReads(const TFixtureDisc& disc) {
    std::vector<RAW_READ_INFO> reads;
    for (const TCdControlRecord& r : disc.Sent())
        if (r.Code == IOCTL_CDROM_RAW_READ && r.Input.size() >= sizeof(RAW_READ_INFO)) {
            RAW_READ_INFO info;
            // Copied out, because the recorded input is a plain byte buffer that need not be
            // aligned for the struct.
            std::memcpy(&info, r.Input.data(), sizeof info);
            reads.push_back(info);
        }
    return reads;
}

int CountOf(const TFixtureDisc& disc, DWORD code) {
    int n = 0;
    for (const TCdControlRecord& r : disc.Sent()) n += r.Code == code;
    return n;
}

// Whether the reads begin at the track's sector address times 2048, ask for
// 1 to 27 sectors each, in CD-DA mode, and cover the track once, in order.
void ExpectReadsCoverTrackOnce(const std::vector<RAW_READ_INFO>& reads, const TCdFixtureTrack& track) {
    ASSERT_FALSE(reads.empty());
    // Start counts from the beginning of the lead-in time code, 150 sectors (2 seconds) before
    // sector address 0, so a track with Start 150 begins at offset 0. The offset advances by 2048
    // for a sector although a raw sector delivers 2352 bytes: a read of 27 sectors moves it by
    // 55296.
    std::int64_t next = static_cast<std::int64_t>(track.Start - 150) * 2048;
    std::uint32_t sectors = 0;
    for (const RAW_READ_INFO& r : reads) {
        EXPECT_EQ(r.DiskOffset.QuadPart, next);
        EXPECT_GE(r.SectorCount, 1u);
        EXPECT_LE(r.SectorCount, 27u);
        EXPECT_EQ(r.TrackMode, CDDA);
        next += static_cast<std::int64_t>(r.SectorCount) * 2048;
        sectors += r.SectorCount;
    }
    // The loop has shown that the reads follow each other without a gap or an overlap; the sum
    // shows that they also stop exactly at the track's end.
    EXPECT_EQ(sectors, track.Length);
}

// The editor's events as text: each percent, "end", "position".
struct EditorEvents {
    // The callbacks hold this, so the log must stay where it was made and outlive the operations
    // it records.
    explicit EditorEvents(TAudioEditor2& editor) {
        editor.OnBlockOperation = [this](int percent) { events.push_back(std::to_string(percent)); };
        editor.OnEndOperation = [this] { events.push_back("end"); };
        editor.OnChangePosition = [this] { events.push_back("position"); };
    }
    std::vector<std::string> events;
};

// The expected log of an open that works: each percent from 0 to 100 exactly once and in order,
// then "end", then "position", 103 entries in all. A percent that is skipped or repeated makes the
// comparison fail.
std::vector<std::string> SuccessfulRun() {
    std::vector<std::string> out;
    for (int p = 0; p <= 100; ++p) out.push_back(std::to_string(p));
    out.push_back("end");
    out.push_back("position");
    return out;
}

class CdTracks : public testing::Test {
protected:
    // Owns the installed discs. Tests add their own at the back and take them off again, which
    // lets the earlier disc for the letter answer once more.
    std::vector<std::unique_ptr<TFixtureDisc>> fixtures_ = InstallCdFixtures();
    TFixtureDisc& Fixture(char letter) {
        // The fixture disc installed last for a letter answers for it.
        return *TFixtureDisc::For(letter);
    }
    // Puts a fixture disc of data into drive letter, in front of the one it
    // held. data must outlive the test.
    TFixtureDisc& Swap(char letter, TCdFixtureDiscData& data) {
        // The data may be a copy of another drive's disc and still carry that letter; setting it
        // here is what makes the disc of T answer for R.
        data.Letter = letter;
        fixtures_.push_back(InstallCdFixture(data));
        return *fixtures_.back();
    }
};

TEST_F(CdTracks, TheEditorOpensATrackBitForBitWithItsProgress) {
    TAudioEditor2 editor;
    EditorEvents log(editor);
    editor.OpenFile(TrackPath('R', 2), 0);

    const AudioDocument& doc = editor.document();
    EXPECT_EQ(doc.sampleRate(), 44100);
    EXPECT_EQ(doc.channels(), 2);
    // The disc's samples are compared for equality, without a tolerance, since CD audio is already
    // 16-bit PCM and nothing may be converted on the way.
    const SampleArray expected = CdFixtureTrackSamples('R', 2);
    const SampleArray got = Contents(doc);
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << "the samples differ from the disc's";
    EXPECT_EQ(log.events, SuccessfulRun());
    EXPECT_EQ(doc.description(), L"CD Audio 16 bit, 44100 Hz, Stereo");

    ExpectReadsCoverTrackOnce(RawReads(Fixture('R')), FixtureTrack('R', 2));
}

TEST_F(CdTracks, EveryTrackOpensWithItsOwnTone) {
    for (char letter : {'R', 'T'})
        for (const TCdFixtureTrack& track : CdFixtureDisc(letter)->Tracks) {
            // The mixed disc has a data track, which is no audio to open; its refusal is tested
            // further down.
            if (!track.Audio) continue;
            SCOPED_TRACE(testaudio::Narrow(TrackPath(letter, track.Number)));
            TAudioEditor2 editor;
            editor.OpenFile(TrackPath(letter, track.Number), 0);
            const SampleArray got = Contents(editor.document());
            EXPECT_EQ(got.size(), static_cast<std::size_t>(track.Length) * kFramesPerSector * 2);
            // The tracks have different tones, so a mix-up of tracks or drives shows in the
            // frequency, which must be right within one percent.
            EXPECT_NEAR(testaudio::ToneFrequency(got, 2, 44100), track.Frequency, track.Frequency * 0.01);
        }
}

TEST_F(CdTracks, TheStreamingReaderDeliversTheTrackBlockByBlock) {
    const TCdFixtureTrack& track = FixtureTrack('R', 3);
    TAudioFile2 reader;
    reader.OpenForReading(TrackPath('R', 3), 0, 1);
    EXPECT_EQ(reader.GetFileSampleRate(), 44100);
    EXPECT_EQ(reader.GetFileChannels(), 2);
    EXPECT_EQ(reader.GetLength(), static_cast<std::int64_t>(track.Length) * kFramesPerSector);
    // After the open, the length is already known from the table of contents while no raw read has
    // been sent.
    EXPECT_EQ(RawReads(Fixture('R')).size(), 0u) << "opening reads no audio";

    // 4410 frames are 7.5 sectors, so blocks do not end where sectors do, and the reader has to
    // carry the rest of a sector over to the next call.
    const int block = 2 * 4410;  // 0.1 s
    SampleArray all = reader.ReadSamples(block);
    ASSERT_EQ(all.size(), static_cast<std::size_t>(block));
    // The first block needs a few sectors, not the track.
    EXPECT_LT(RawReads(Fixture('R')).size(), 3u);
    int blocks = 1;
    // An empty array marks the end. The last block may be shorter than asked for, but none may be
    // longer.
    for (;;) {
        const SampleArray next = reader.ReadSamples(block);
        if (next.empty()) break;
        EXPECT_LE(next.size(), static_cast<std::size_t>(block));
        all.insert(all.end(), next.begin(), next.end());
        ++blocks;
    }
    EXPECT_GT(blocks, 10);
    EXPECT_TRUE(all == CdFixtureTrackSamples('R', 3)) << "the samples differ from the disc's";
    // Checked after the loop, over all requests together: splitting the track into blocks must not
    // make the reader fetch a sector twice.
    ExpectReadsCoverTrackOnce(RawReads(Fixture('R')), track);
}

TEST_F(CdTracks, TheFileInformationGivesTheLengthFromTheTableOfContents) {
    for (int number : {1, 2, 3}) {
        SCOPED_TRACE(number);
        // Counted anew for each track, because the fixture keeps its record of requests across the
        // rounds.
        const std::size_t before = Fixture('R').Sent().size();
        TAudioInformation2 info;
        info.ReadFile(TrackPath('R', number));
        EXPECT_EQ(info.GetLength(), static_cast<std::int64_t>(FixtureTrack('R', number).Length) * kFramesPerSector);
        EXPECT_EQ(info.channels(), 2);
        EXPECT_EQ(info.sampleRate(), 44100);
        EXPECT_GT(Fixture('R').Sent().size(), before) << "the table of contents was read";
    }
    // Three files have been read: no audio was fetched, and the table of contents was asked for
    // once for each file.
    EXPECT_EQ(CountOf(Fixture('R'), IOCTL_CDROM_RAW_READ), 0);
    EXPECT_EQ(CountOf(Fixture('R'), IOCTL_CDROM_READ_TOC), 3);
}

TEST_F(CdTracks, InsertFileInsertsExactlyTheTrack) {
    const std::wstring document = testaudio::ScratchFile(L"document.wav");
    // Rounded to 16-bit steps beforehand, so that the WAV file returns exactly these values and
    // the result can be compared for equality.
    const SampleArray tone = testaudio::Quantized(testaudio::Tone(44100, 2, 30000, 300.0), 16);
    testaudio::WriteWav(document, testaudio::WavEncoding::S16, 44100, 2, tone);
    TAudioEditor2 editor;
    editor.OpenFile(document, 0);
    const std::int64_t at = 12345;
    // With no selection active the cursor alone gives the place, and the expected array below
    // assumes that nothing of the tone is replaced.
    editor.GetPosition().SetSelectionActive(false);
    editor.GetPosition().SetCursorPosition(at);
    editor.InsertFile(TrackPath('R', 1));

    // Positions count frames while the array holds two samples for each, so frame 12345 is index
    // 24690.
    SampleArray expected(tone.begin(), tone.begin() + at * 2);
    const SampleArray track = CdFixtureTrackSamples('R', 1);
    expected.insert(expected.end(), track.begin(), track.end());
    expected.insert(expected.end(), tone.begin() + at * 2, tone.end());
    const SampleArray got = Contents(editor.document());
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << "the document is not the tone with the track inserted";
}

// One sector of track 2 fails a number of reads (-1: every read), as a
// scratched disc does: the request is tried again, then sector by sector.
TEST_F(CdTracks, AFailingSectorIsTriedAgainAndEndsTheOpenOnlyWhenItKeepsFailing) {
    const TCdFixtureTrack& track = FixtureTrack('R', 2);
    // Sector 80 of the track lies 1.07 s in.
    const std::uint32_t bad = track.Start - 150 + 80;
    struct Row {
        int failures;
        bool opens;
        bool sectorBySector;
    };
    // Two failures are overcome by repeating the whole request. After four, reading sector by
    // sector must have begun and still succeeds. With -1 the sector stays unreadable, and the open
    // ends with an error.
    for (const Row row : {Row{2, true, false}, Row{4, true, true}, Row{-1, false, true}}) {
        SCOPED_TRACE(row.failures);
        // A fresh copy for each row. The disc uses this local data, so it has to be taken off
        // again at the end of the round, before data goes away.
        TCdFixtureDiscData data = *CdFixtureDisc('R');
        TFixtureDisc& disc = Swap('R', data);
        disc.FailingSector = bad;
        disc.FailingSectorReads = row.failures;

        TAudioEditor2 editor;
        EditorEvents log(editor);
        if (row.opens) {
            editor.OpenFile(TrackPath('R', 2), 0);
            EXPECT_TRUE(Contents(editor.document()) == CdFixtureTrackSamples('R', 2)) << "the track did not open whole";
            EXPECT_EQ(log.events, SuccessfulRun());
        } else {
            // The time in the message counts from the start of the track: sector 80 at 75 a second
            // is 1.07 s, shown as 0:01.
            EXPECT_EQ(MessageOf<EAudioError>([&] { editor.OpenFile(TrackPath('R', 2), 0); }),
                      L"cannot open \"R:\\Track02.cda\": the disc cannot be read at 0:01");
            EXPECT_FALSE(editor.document().IsOpen());
            ASSERT_FALSE(log.events.empty());
            // A failed open still reports "end" as its last event, and "position" does not follow.
            EXPECT_EQ(log.events.back(), "end");
        }
        int single = 0;
        // A request for a single sector is the sign that the reader has gone over to reading
        // sector by sector.
        for (const RAW_READ_INFO& r : RawReads(disc)) single += r.SectorCount == 1;
        EXPECT_EQ(single > 0, row.sectorBySector);
        fixtures_.pop_back();
    }
}

TEST_F(CdTracks, EveryFailureSaysWhyAndLeavesTheOpenDocumentUntouched) {
    // Malformed ".cda" files in the scratch folder on C: fail on the file
    // itself, before any drive is asked.
    const std::vector<std::uint8_t> good = testaudio::ReadBytes(TrackPath('R', 2));
    // The helpers below change or cut bytes at fixed places, so the size of a real file is checked
    // first.
    ASSERT_EQ(good.size(), 44u);
    auto scratch = [](const std::wstring& name, std::vector<std::uint8_t> bytes) {
        const std::wstring path = testaudio::ScratchFile(name);
        testaudio::WriteBytes(path, bytes);
        return path;
    };
    auto withTrack = [&](int number) {
        std::vector<std::uint8_t> bytes = good;
        // The track number is a 16-bit value at byte 22, low byte first. The other bytes stay as
        // in the real file, so the number is the one thing wrong with it.
        bytes[22] = static_cast<std::uint8_t>(number);
        bytes[23] = static_cast<std::uint8_t>(number >> 8);
        return bytes;
    };
    std::vector<std::uint8_t> longer = good, shorter = good;
    longer.push_back(0);
    shorter.pop_back();
    // The first 12 bytes are the RIFF signature, the size and the form type, so the file begins
    // like a real one but has no track data.
    std::vector<std::uint8_t> riffOnly(good.begin(), good.begin() + 12);
    const std::wstring copied = scratch(L"copied.cda", good);
    const std::wstring shortFile = scratch(L"short.cda", shorter);
    const std::wstring longFile = scratch(L"long.cda", longer);
    const std::wstring track0 = scratch(L"track0.cda", withTrack(0));
    const std::wstring track200 = scratch(L"track200.cda", withTrack(200));
    const std::wstring headerOnly = scratch(L"header.cda", riffOnly);
    // Not the start of a ".cda": it fails as the same bytes fail under
    // another name.
    const std::vector<std::uint8_t> noiseBytes = {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o', 0, 1, 2, 3, 0xFF};
    const std::wstring noise = scratch(L"noise.cda", noiseBytes);
    const std::wstring noiseElsewhere = scratch(L"noise.dat", noiseBytes);
    // The expected reason is taken from a run on the same bytes under another name. The part that
    // names the path is cut off, after a check that it is really there.
    const std::wstring noiseMessage = MessageOf<EAudioError>([&] { TAudioEditor2().OpenFile(noiseElsewhere, 0); });
    const std::wstring noisePrefix = L"cannot open \"" + noiseElsewhere + L"\": ";
    ASSERT_EQ(noiseMessage.rfind(noisePrefix, 0), 0u) << testaudio::Narrow(noiseMessage);

    // Discs swapped into drive R: its files then name tracks of another disc.
    TCdFixtureDiscData mixed = *CdFixtureDisc('T');     // track 1 data, 2 and 3 elsewhere
    TCdFixtureDiscData dataOnly = *CdFixtureDisc('S');  // one data track
    TCdFixtureDiscData empty = *CdFixtureDisc('R');
    // Both the raw table and the track list are emptied, so that they do not contradict each
    // other.
    empty.RawToc.clear();
    empty.Tracks.clear();
    TCdFixtureDiscData leadOutFirst = *CdFixtureDisc('R');
    {
        // The lead-out at 0:03:00, before the last track's start.
        const std::size_t leadOut = 4 + 8 * leadOutFirst.Tracks.size();
        // The table has a 4-byte header and 8 bytes for each track, and the lead-out entry follows
        // the last one: with three tracks it starts at 4 + 8 * 3 = 28. Its bytes 5, 6 and 7 are
        // minute, second and frame.
        leadOutFirst.RawToc[leadOut + 5] = 0;
        leadOutFirst.RawToc[leadOut + 6] = 3;
        leadOutFirst.RawToc[leadOut + 7] = 0;
    }

    struct Row {
        const char* name;
        std::wstring path;
        std::wstring reason;
        // Run inside the loop, not when the table is built, so each fault is in place for its own
        // row and no other.
        std::function<void()> setUp;
        // Whether any request may reach the drive: a bad file must be refused before that.
        bool asksTheDrive;
    };
    const std::vector<Row> rows = {
        {"a .cda copied to C:", copied, L"not on a CD drive", nullptr, false},
        {"a short .cda", shortFile, L"not a CD track file", nullptr, false},
        {"a long .cda", longFile, L"not a CD track file", nullptr, false},
        {"track 0", track0, L"not a CD track file", nullptr, false},
        {"track 200", track200, L"not a CD track file", nullptr, false},
        {"a RIFF CDDA header alone", headerOnly, L"not a CD track file", nullptr, false},
        {"another signature", noise, noiseMessage.substr(noisePrefix.size()), nullptr, false},
        {"no disc in the drive", TrackPath('R', 2), L"no disc in the drive",
         [&] { Swap('R', empty); }, true},
        {"a drive that answers a device error", TrackPath('R', 2), L"no disc in the drive",
         [&] { Fixture('R').Errors[IOCTL_CDROM_READ_TOC] = ERROR_IO_DEVICE; }, true},
        {"a table of contents that cannot be read", TrackPath('R', 2), SysErrorMessage(ERROR_ACCESS_DENIED),
         [&] { Fixture('R').Errors[IOCTL_CDROM_READ_TOC] = ERROR_ACCESS_DENIED; }, true},
        {"a system without CD control codes (unknown code)", TrackPath('R', 2),
         L"the system has no CD control codes for drive R: (" + SysErrorMessage(ERROR_INVALID_FUNCTION) + L")",
         [&] { Fixture('R').Errors[IOCTL_CDROM_READ_TOC] = ERROR_INVALID_FUNCTION; }, true},
        {"a system without CD control codes (not supported)", TrackPath('R', 2),
         L"the system has no CD control codes for drive R: (" + SysErrorMessage(ERROR_NOT_SUPPORTED) + L")",
         [&] { Fixture('R').Errors[IOCTL_CDROM_READ_TOC] = ERROR_NOT_SUPPORTED; }, true},
        {"the data track of the mixed disc", TrackPath('R', 1), L"track 1 of the disc is a data track",
         [&] { Swap('R', mixed); }, true},
        {"another disc: track 2 starts elsewhere", TrackPath('R', 2), L"not a track of the disc in the drive",
         [&] { Swap('R', mixed); }, true},
        {"another disc: track 3 starts elsewhere", TrackPath('R', 3), L"not a track of the disc in the drive",
         [&] { Swap('R', mixed); }, true},
        {"a disc without the track", TrackPath('R', 2), L"the disc in the drive has no track 2",
         [&] { Swap('R', dataOnly); }, true},
        {"the lead-out before the last track", TrackPath('R', 3), L"the table of contents of the disc is damaged",
         [&] { Swap('R', leadOutFirst); }, true},
        {"a drive that fails every read", TrackPath('R', 2), L"the disc cannot be read at 0:00",
         [&] { Fixture('R').Errors[IOCTL_CDROM_RAW_READ] = ERROR_CRC; }, true},
    };

    const std::wstring document = testaudio::ScratchFile(L"kept.wav");
    // Mono at 22050 Hz, unlike a CD track, so a failed open that had already switched the
    // document's format would be noticed.
    const SampleArray tone = testaudio::Quantized(testaudio::Tone(22050, 1, 5000, 500.0), 16);
    testaudio::WriteWav(document, testaudio::WavEncoding::S16, 22050, 1, tone);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Remembers how many discs were installed before setUp, so that a swapped one can be
        // dropped at the end of the round.
        const std::size_t keep = fixtures_.size();
        if (row.setUp) row.setUp();
        TAudioEditor2 editor;
        editor.OpenFile(document, 0);
        const std::wstring description = editor.document().description();
        // Taken after setUp, since a swapped disc starts its own record of requests and a count
        // from the earlier disc would not fit it.
        const std::size_t asked = Fixture('R').Sent().size();
        // Attached after the first open, so the log holds the events of the failing open alone.
        EditorEvents log(editor);

        EXPECT_EQ(MessageOf<EAudioError>([&] { editor.OpenFile(row.path, 0); }),
                  L"cannot open \"" + row.path + L"\": " + row.reason);
        // Compares in both directions: a bad file must send nothing to the drive, and the other
        // rows must have asked it.
        EXPECT_EQ(Fixture('R').Sent().size() > asked, row.asksTheDrive);
        ASSERT_FALSE(log.events.empty());
        EXPECT_EQ(log.events.back(), "end");
        EXPECT_TRUE(Contents(editor.document()) == tone) << "the open document changed";
        EXPECT_EQ(editor.document().sampleRate(), 22050);
        EXPECT_EQ(editor.document().description(), description);

        // Errors are set on the drive's standing disc, which later rows use again, so they must be
        // cleared. Shrinking the list then removes a swapped disc, and the one before it answers
        // for R again.
        Fixture('R').Errors.clear();
        fixtures_.resize(keep);
    }
}

// A file named ".cda" that holds another format is no CD track: it opens as
// what it holds.
TEST_F(CdTracks, AWaveFileNamedCdaOpensAsWave) {
    const std::wstring path = testaudio::ScratchFile(L"wave.cda");
    const SampleArray tone = testaudio::Quantized(testaudio::Tone(8000, 1, 4000, 250.0), 16);
    testaudio::WriteWav(path, testaudio::WavEncoding::S16, 8000, 1, tone);
    TAudioEditor2 editor;
    editor.OpenFile(path, 0);
    // The rate comes from the WAV header; a file taken for a CD track would have 44100 Hz.
    EXPECT_EQ(editor.document().sampleRate(), 8000);
    EXPECT_TRUE(Contents(editor.document()) == tone);
}

}  // namespace
