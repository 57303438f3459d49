// The CD-database entry parser: entries to disc records, value escapes, the
// category index and the log.
#include "cdnet/localcddb.h"

#include "platform/controls/testseams.h"
#include "platform/rtl/sysutils.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::wstring>;

// A complete entry of three tracks; tail lines follow "PLAYORDER=".
Lines CompleteEntry() {
    // Several cases edit this entry by position, so the order matters: index 2 opens the offset
    // block, 3 to 5 are the offsets, 6 is the "#" after them and 7 the disc length. DTITLE is
    // split in the middle of a word, so the parser must join the two values with nothing between
    // them to get "Some Long Title".
    return {L"# xmcd",
            L"#",
            L"# Track frame offsets:",
            L"#\t150",
            L"#\t18000",
            L"#\t33780",
            L"#",
            L"# Disc length: 2475 seconds",
            L"#",
            L"# Revision: 3",
            L"# Submitted via: tester 1.0",
            L"#",
            L"DISCID=1a09a703",
            L"DTITLE=Some Artist / Some Lo",
            L"DTITLE=ng Title",
            L"DYEAR=1999",
            L"DGENRE=Rock",
            L"TTITLE0=A\\nB",
            L"TTITLE1=Second",
            L"TTITLE2=Third",
            L"EXTD=",
            L"EXTT0=",
            L"EXTT1=",
            L"EXTT2=",
            L"PLAYORDER="};
}

// The complete entry with the lines starting with `drop` left out and
// `extra` inserted before the line starting with `before` (or at the end).
Lines Edited(const std::wstring& drop, const Lines& extra = {}, const std::wstring& before = L"") {
    // Both `drop` and `before` are matched as line prefixes. An empty `drop` removes nothing, and
    // an empty or unmatched `before` puts `extra` at the end.
    Lines lines;
    bool inserted = false;
    for (const std::wstring& line : CompleteEntry()) {
        // The flag keeps `extra` from being inserted again at a later line with the same prefix.
        // This check comes before the drop test, so the marked line may itself be one that is
        // dropped.
        if (!before.empty() && !inserted && line.rfind(before, 0) == 0) {
            lines.insert(lines.end(), extra.begin(), extra.end());
            inserted = true;
        }
        // rfind with position 0 only tests the start of the line. Each matching line goes, so
        // "DTITLE=" removes both halves of the title.
        if (drop.empty() || line.rfind(drop, 0) != 0) lines.push_back(line);
    }
    if (!inserted) lines.insert(lines.end(), extra.begin(), extra.end());
    return lines;
}

// Frame offsets 150, 225, ... (one second apart), as block lines.
Lines Offsets(int count) {
    Lines lines;
    // There are 75 frames to a second, so 150 is 0:02:00 and each further line adds one second.
    for (int i = 0; i < count; ++i) lines.push_back(L"#\t" + std::to_wstring(150 + 75 * i));
    return lines;
}

// Builds the fixed-size array the parser takes. Elements after the last line keep their default
// value, and lines beyond the array's size are dropped silently, so a case must not rely on more
// than that. The array lives on the heap because it is large.
std::unique_ptr<TEntryArray> ToEntry(const Lines& lines) {
    auto entry = std::make_unique<TEntryArray>();
    for (std::size_t i = 0; i < lines.size() && i < entry->size(); ++i) (*entry)[i] = lines[i];
    return entry;
}

// Expected address of one table entry. In these cases isAudio is -1 for a track with an address
// and 0 for the lead-out or a track without one.
struct TocCheck {
    int track;  // -1 for the lead-out
    int minute, second, frame, isAudio;
};

// One input with the state expected after parsing. The record is checked for failing results too,
// because a corrupt entry keeps what was read before the parser stopped. `toc` may list just some
// tracks, since `tocCount` covers their number.
struct EntryCase {
    const char* name;
    Lines lines;
    int result;
    std::wstring artist, title;
    std::vector<std::pair<int, std::wstring>> titles;  // every other track's title is empty
    int revision;
    int tocCount;
    std::vector<TocCheck> toc;
};

// The entry holds a backslash and an "n" in TTITLE0, which the parser turns into a CR LF pair.
const std::vector<std::pair<int, std::wstring>> kTitles = {{0, L"A\r\nB"}, {1, L"Second"}, {2, L"Third"}};
// Offsets divided by 75 give the times: 18000 is 240 seconds, or 4:00, and 33780 is 450 seconds
// and 30 frames, or 7:30:30. The lead-out comes from the disc length: 2475 seconds is 41:15.
const std::vector<TocCheck> kToc = {{0, 0, 2, 0, -1}, {1, 4, 0, 0, -1}, {2, 7, 30, 30, -1}, {-1, 41, 15, 0, 0}};

// Builds the whole table: the small edits in the initializer, then the entries that need steps of
// their own.
std::vector<EntryCase> EntryCases() {
    // A missing "# xmcd" or "PLAYORDER=" line changes only the result, as everything else is still
    // read. A value that fails to parse as a number stops the reading at that line: with a bad
    // revision the lead-out is already set, with a bad disc length it is still zero, and in both
    // the titles stay empty.
    std::vector<EntryCase> cases = {
        {"complete", CompleteEntry(), 0, L"Some Artist", L"Some Long Title", kTitles, 3, 3, kToc},
        {"no play order", Edited(L"PLAYORDER="), EntryCorrupt, L"Some Artist", L"Some Long Title", kTitles, 3, 3,
         kToc},
        {"no xmcd mark", Edited(L"# xmcd"), EntryCorrupt, L"Some Artist", L"Some Long Title", kTitles, 3, 3, kToc},
        {"three-digit track numbers ignored", Edited(L"", {L"TTITLE100=Hundred", L"EXTT100=x"}, L"EXTD="), 0,
         L"Some Artist", L"Some Long Title", kTitles, 3, 3, kToc},
        {"negative track numbers ignored", Edited(L"", {L"TTITLE-1=Minus", L"EXTT-1=x", L"TTITLE-5=y"}, L"EXTD="),
         0, L"Some Artist", L"Some Long Title", kTitles, 3, 3, kToc},
        {"continued track title", Edited(L"", {L"TTITLE1= Part Two", L"TTITLE05=Five"}, L"TTITLE2="), 0,
         L"Some Artist", L"Some Long Title", {{0, L"A\r\nB"}, {1, L"Second Part Two"}, {2, L"Third"}, {5, L"Five"}},
         3, 3, kToc},
        // A track number that is no number ends the entry: what came before
        // it stays, nothing after it is read.
        {"track number not a number", Edited(L"", {L"TTITLEx=Bad"}, L"TTITLE1="), EntryCorrupt, L"Some Artist",
         L"Some Long Title", {{0, L"A\r\nB"}}, 3, 3, kToc},
        {"extended track number not a number", Edited(L"", {L"EXTTz=Bad"}, L"DISCID="), EntryCorrupt, L"", L"", {},
         3, 3, kToc},
        {"key without = or value", Edited(L"", {L"TTITLE", L"TTITLE7", L"DTITLE=", L"EXTT", L"DYEAR"}, L"EXTD="), 0,
         L"Some Artist", L"Some Long Title", kTitles, 3, 3, kToc},
        {"title without artist", Edited(L"DTITLE=", {L"DTITLE=Only One Name"}, L"DYEAR="), 0, L"Only One Name", L"",
         kTitles, 3, 3, kToc},
        {"disc length without a number", Edited(L"# Disc length:", {L"# Disc length:"}, L"# Revision:"), EntryCorrupt, L"",
         L"", {}, 0, 3, {{0, 0, 2, 0, -1}, {-1, 0, 0, 0, 0}}},
        {"revision not a number", Edited(L"# Revision:", {L"# Revision: three"}, L"# Submitted"), EntryCorrupt, L"",
         L"", {}, 0, 3, {{2, 7, 30, 30, -1}, {-1, 41, 15, 0, 0}}},
    };

    // 120 offsets: the record holds the first 100.
    Lines many = {L"# xmcd", L"# Track frame offsets:"};
    // Track 99, the last one kept, starts at 150 + 75 * 99 = 7575 frames, which is 101 seconds or
    // 1:41.
    Lines offsets = Offsets(120);
    many.insert(many.end(), offsets.begin(), offsets.end());
    Lines rest = CompleteEntry();
    // Index 7 is the disc length, so the entry's own header and three offsets are left out and the
    // 120 generated ones take their place.
    many.insert(many.end(), rest.begin() + 7, rest.end());
    cases.push_back({"more than 100 frame offsets", many, 0, L"Some Artist", L"Some Long Title", kTitles, 3, 100,
                     {{0, 0, 2, 0, -1}, {99, 1, 41, 0, -1}, {-1, 41, 15, 0, 0}}});

    // The block runs to the end of the lines.
    Lines open = {L"# xmcd", L"DTITLE=Artist / Album", L"# Track frame offsets:"};
    // The fourth offset is 150 + 75 * 3 = 375 frames, or 0:05:00. With no disc-length line the
    // lead-out stays at zero, and with no "PLAYORDER=" line the result is corrupt although the
    // title is read.
    offsets = Offsets(4);
    open.insert(open.end(), offsets.begin(), offsets.end());
    cases.push_back({"frame offsets to the end", open, EntryCorrupt, L"Artist", L"Album", {}, 0, 4,
                     {{3, 0, 5, 0, -1}, {-1, 0, 0, 0, 0}}});

    // A disc-length line ends the block and is read as itself; an empty
    // offset line counts as a track without an address.
    Lines direct = CompleteEntry();
    // The erase has to come before the insert. After the insert, index 6 would be the offset 33780
    // instead of the "#".
    direct.erase(direct.begin() + 6);  // the "#" after the offsets
    // The empty line lands between the first and second offsets, so 18000 and 33780 move on to
    // tracks 2 and 3 and the count becomes 4.
    direct.insert(direct.begin() + 4, L"#:");
    cases.push_back({"block ended by the disc length", direct, 0, L"Some Artist", L"Some Long Title", kTitles, 3, 4,
                     {{0, 0, 2, 0, -1}, {1, 0, 0, 0, 0}, {2, 4, 0, 0, -1}, {3, 7, 30, 30, -1}, {-1, 41, 15, 0, 0}}});

    // A full array: 1024 lines, none empty.
    Lines full = CompleteEntry();
    while (full.size() < MaxEntryLines) full.push_back(L"EXTD=");
    // Overwrites the filler in the very last element, so the title of track 9 appears only if the
    // parser reads the array to its end. It also shows that lines after "PLAYORDER=" are still
    // read.
    full.back() = L"TTITLE9=Last";
    std::vector<std::pair<int, std::wstring>> fullTitles = kTitles;
    fullTitles.push_back({9, L"Last"});
    cases.push_back({"1024 lines", full, 0, L"Some Artist", L"Some Long Title", fullTitles, 3, 3, kToc});

    // A line of a megabyte.
    const std::wstring big(1 << 20, L'x');
    // The short title is dropped first, since a second TTITLE2 line would be appended to it
    // instead of replacing it.
    cases.push_back({"line of a megabyte", Edited(L"TTITLE2=", {L"TTITLE2=" + big}, L"EXTD="), 0, L"Some Artist",
                     L"Some Long Title", {{0, L"A\r\nB"}, {1, L"Second"}, {2, big}}, 3, 3, kToc});
    return cases;
}

// Runs each case on a record that already holds data, to check that parsing clears the old values
// but leaves Category as the caller set it.
TEST(XmcdEntry, ParsesEntriesIntoTheDiscRecord) {
    for (const EntryCase& c : EntryCases()) {
        // Adds the case name to the message of a failure, which would otherwise show only the line
        // inside the loop.
        SCOPED_TRACE(c.name);
        TCDInfo info;
        info.Category = L"rock";
        info.Artist = L"left over";
        // No case has a title for track 50, so this text must be gone afterwards.
        info.TrackTitles[50] = L"left over";
        info.TOC.Count = 7;
        const auto entry = ToEntry(c.lines);
        EXPECT_EQ(ParseXmcdEntry(info, *entry), c.result);
        EXPECT_EQ(info.Category, L"rock");
        EXPECT_EQ(info.Artist, c.artist);
        EXPECT_EQ(info.Title, c.title);
        EXPECT_EQ(info.Revision, c.revision);
        // Goes through all title slots, so a title stored under a wrong number, such as one from
        // "TTITLE-1" or "TTITLE100", is noticed. Extended texts are expected to be empty because
        // no case gives a usable track a non-empty one.
        for (int track = 0; track < MaxCddbTracks; ++track) {
            std::wstring expected;
            for (const auto& [number, title] : c.titles)
                if (number == track) expected = title;
            EXPECT_EQ(info.TrackTitles[track], expected) << "track " << track;
            EXPECT_EQ(info.TrackExtended[track], L"") << "track " << track;
        }
        EXPECT_EQ(info.TOC.Count, c.tocCount);
        for (const TocCheck& t : c.toc) {
            const TTocEntry& e = t.track < 0 ? info.TOC.LeadOut : info.TOC.Tracks[t.track];
            // Comparing the four fields as one vector prints the whole address when any of them
            // differs.
            EXPECT_EQ(std::vector<int>({e.Minute, e.Second, e.Frame, e.IsAudio}),
                      std::vector<int>({t.minute, t.second, t.frame, t.isAudio}))
                << "track " << t.track;
        }
    }
}

TEST(XmcdEntry, KeepsTheOtherFieldsOfACompleteEntry) {
    TCDInfo info;
    // The two EXTD lines are joined as they are, so the space after the second "=" is what
    // separates "1999" from "ID3G". EXTT1 already occurs with an empty value, and the new text is
    // added to that.
    const auto entry = ToEntry(Edited(L"EXTD=", {L"EXTD=YEAR: 1999", L"EXTD= ID3G: 17", L"EXTT1=live\\tversion"},
                                      L"PLAYORDER="));
    ASSERT_EQ(ParseXmcdEntry(info, *entry), 0);
    EXPECT_EQ(info.DiscId, L"1a09a703");
    EXPECT_EQ(info.Year, L"1999");
    EXPECT_EQ(info.Genre, L"Rock");
    EXPECT_EQ(info.ExtendedData, L"YEAR: 1999 ID3G: 17");
    EXPECT_EQ(info.TrackExtended[1], L"live\tversion");
}

// Runs of backslashes shrink to a single one, whether their length is odd or even. An escape that
// is not known, or a lone backslash at the end, stays as it is.
TEST(XmcdEntry, UnescapesValues) {
    const struct {
        std::wstring in, out;
    } cases[] = {
        {L"", L""},
        {L"plain", L"plain"},
        {L"A\\nB", L"A\r\nB"},
        {L"\\n\\n", L"\r\n\r\n"},
        {L"a\\tb\\t", L"a\tb\t"},
        {L"back\\\\slash", L"back\\slash"},
        {L"\\\\\\\\\\", L"\\"},
        {L"a\\\\\\b\\\\c", L"a\\b\\c"},
        {L"\\\\n", L"\\\r\n"},   // "\n" is replaced before "\\"
        {L"\\\\t", L"\\\t"},
        {L"\\\\\\t", L"\\\t"},
        {L"end\\", L"end\\"},
        {L"\\x", L"\\x"},
    };
    // The input is converted to UTF-8 because the failure message is a narrow stream.
    for (const auto& c : cases) EXPECT_EQ(UnescapeXmcd(c.in), c.out) << UTF8Encode(c.in);

    const std::wstring run(100000, L'\\');
    // One pass that halves the pairs would leave 50000 backslashes of each run; the result must
    // have one.
    EXPECT_EQ(UnescapeXmcd(L"a" + run + L"b" + run), L"a\\b\\");
}

// A folder of this test's own, removed at the end.
class LocalCddbFiles : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time apart. Removing the folder
    // first clears what an interrupted run with the same id may have left.
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  (L"localcddb_test_" + std::to_wstring(GetCurrentProcessId()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::wstring Folder() const { return folder_.wstring(); }
    std::wstring File(const std::wstring& name) const { return (folder_ / name).wstring(); }
    // Binary mode keeps CR LF as two characters. A file that cannot be opened gives an empty
    // string, so this cannot tell a missing file from an empty one.
    static std::string Contents(const std::wstring& file) {
        std::ifstream in(std::filesystem::path(file), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path folder_;
};

TEST_F(LocalCddbFiles, ReadsTheCategoryIndex) {
    {
        // The stream has its own block so that the file is flushed and closed before it is read
        // back.
        std::ofstream out(std::filesystem::path(File(L"Cat.idx")), std::ios::binary);
        for (char letter = 'a'; letter <= 'z'; ++letter) out << "category " << letter << "\r\n";
        // A 27th line, one more than there are letters; entry 25 must still be the one for z.
        out << "after z\r\n";
    }
    // The eleventh line is longer than a name may be.
    std::string text = Contents(File(L"Cat.idx"));
    // The 10 characters of "category k" become 50, and the name is expected to be cut to 40.
    text.replace(text.find("category k"), 10, std::string(50, 'k'));
    // The temporary stream closes the file at the end of this statement, before SetDbPath reads
    // it.
    std::ofstream(std::filesystem::path(File(L"Cat.idx")), std::ios::binary) << text;

    TLocalCDDB db;
    // Setting the path also reads the index, so IndexRead is true without a call to
    // ReadCategoryIndex.
    db.SetDbPath(Folder());
    EXPECT_TRUE(db.IndexRead);
    EXPECT_EQ(db.DbPath, Folder() + L"\\");
    EXPECT_EQ(db.CategoryNames[0], L"category a");
    EXPECT_EQ(db.CategoryNames[10], std::wstring(40, L'k'));
    EXPECT_EQ(db.CategoryNames[25], L"category z");
    EXPECT_FALSE(std::filesystem::exists(File(L"index.log")));

    // A folder given with its backslash keeps just the one.
    db.SetDbPath(Folder() + L"\\");
    EXPECT_EQ(db.DbPath, Folder() + L"\\");
}

TEST_F(LocalCddbFiles, MissingIndexIsLogged) {
    TDialogScript script;
    TLocalCDDB db;
    db.SetDbPath(Folder());
    EXPECT_FALSE(db.IndexRead);
    // This is a second attempt after the one made by SetDbPath, yet the log below must hold the
    // message just once.
    EXPECT_FALSE(db.ReadCategoryIndex());
    EXPECT_EQ(db.CategoryNames[0], L"");
    const std::wstring expected = L"Error => Cannot find the file " + Folder() + L"\\Cat.idx";
    // The bytes are compared exactly: UTF-8, with nothing before the message and no line end after
    // it.
    EXPECT_EQ(Contents(File(L"index.log")), UTF8Encode(expected));
    EXPECT_TRUE(script.MessageBoxes().empty());
}

TEST_F(LocalCddbFiles, AppendsToTheLogWithoutLineEnds) {
    TDialogScript script;
    TLocalCDDB db;
    // An existing file must keep its content, while the new.log case further down starts without a
    // file.
    std::ofstream(std::filesystem::path(File(L"entries.log")), std::ios::binary) << "start\r\n";
    db.AppendToLog(File(L"entries.log"), L"one");
    db.AppendToLog(File(L"entries.log"), L"two");
    EXPECT_EQ(Contents(File(L"entries.log")), "start\r\nonetwo");

    db.AppendToLog(File(L"new.log"), L"first");
    EXPECT_EQ(Contents(File(L"new.log")), "first");
    EXPECT_TRUE(script.MessageBoxes().empty());
}

TEST_F(LocalCddbFiles, ReportsALogItCannotCreate) {
    TDialogScript script;
    TLocalCDDB db;
    // The parent folder does not exist and must not be created, so opening the log fails. The line
    // that could not be written is shown in the message box instead.
    db.AppendToLog(File(L"no such folder\\x.log"), L"lost line");
    // An assertion, because the next lines index the first message box.
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Caption, L"Error");
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"Couldn't create log file!\nError message was: 'lost line'");
    EXPECT_FALSE(std::filesystem::exists(File(L"no such folder")));
}

}  // namespace
