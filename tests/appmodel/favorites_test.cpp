// The favorites file: the defaults written on first run, what the command
// panel is given, lookups by shortcut and position, hand-edited files, and
// the parameter-text parser.
#include "appmodel/favoritesfile.h"

#include "appmodel/effecttable.h"

#include "tests/appmodel/appmodel_test_util.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// Checks the favorites file by round trips. Defaults or hand-written text go into the file in the
// test's own folder, then come back as raw lines, as parsed records and as the links a command
// panel would receive. Load resets its counter on every call, so clears tells about the latest
// load only. The effect-text and parser tests need no folder and use no fixture. The parser tests
// share the global EffectParams array, so they fill it with 7 before each text to tell written
// entries from untouched ones.
class FavoritesTest : public AppModelFolderTest {
protected:
    // The links LoadFavorites hands out, and how often it cleared.
    std::vector<std::pair<int, TFavoriteLink>> Load() {
        std::vector<std::pair<int, TFavoriteLink>> links;
        clears = 0;
        // The clear callback empties the list as well as counting. A clear that came after some
        // links were handed out would lose them and show as a wrong size.
        LoadFavorites([&] { ++clears, links.clear(); }, [&](int i, const TFavoriteLink& l) { links.push_back({i, l}); });
        return links;
    }
    int clears = 0;
};

struct TExpected {
    const wchar_t *Name, *ShortCut, *Effect, *Flag;
};
// Rows stand in file order, so a row's index is also its section's position: Many Echoes is row 7,
// which the lookup by position relies on. An empty shortcut still stands for a ShortCut= line in
// the file.
const TExpected Defaults[] = {
    {L"Half Volume", L"Ctrl+H", L"50", L"Amplify"},
    {L"Double Volume", L"Ctrl+D", L"200", L"Amplify"},
    {L"Fade In", L"", L"0,100", L"Fade"},
    {L"Fade Out", L"", L"100,0", L"Fade"},
    {L"Normalize Audio Level", L"", L"75", L"Normalize"},
    {L"Double Speed", L"Ctrl+1", L"200", L"Speed Change"},
    {L"Slow Down Speed", L"Ctrl+2", L"70", L"Speed Change"},
    {L"Many Echoes", L"Ctrl+3", L"500,50,70", L"Echo"},
    {L"Very Large Cavern Effect", L"Ctrl+4", L"360,35,50", L"Echo"},
    {L"Allien Saying Effect", L"Ctrl+5", L"30,60,60,30,11025,8", L"Reverb"},
    {L"Radio", L"Ctrl+6", L"2000", L"High Pass"},
    {L"Cassette Noise Reduce", L"Ctrl+7", L"-13,99,55", L"Noise Reduction"},
};

TEST_F(FavoritesTest, TheDefaultsAreWrittenInOrder) {
    WriteDefaultFavorites();
    EXPECT_EQ(FavoritesFileName(), folder + L"Favorite201202.dat");
    const auto lines = ReadUtf16Lines(FavoritesFileName());
    const auto sections = SectionNames(lines);
    // This must stop the test on a mismatch, because the loop indexes Defaults by section number
    // and would run past the array if the file held more sections.
    ASSERT_EQ(sections.size(), std::size(Defaults));
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const TExpected& d = Defaults[i];
        EXPECT_EQ(sections[i], d.Name);
        // The whole list is compared, so the order of the keys counts and an additional key would
        // fail too.
        EXPECT_EQ(SectionLines(lines, d.Name),
                  (std::vector<std::wstring>{std::wstring(L"ShortCut=") + d.ShortCut, std::wstring(L"Effect=") + d.Effect,
                                             std::wstring(L"Flag=") + d.Flag, L"ShowDialog=0"}))
            << sections[i];
    }
}

TEST_F(FavoritesTest, DefaultsOverwriteTheirOwnSectionsAndKeepOthers) {
    // My Echo is unknown to the defaults and must survive. Radio shares a default's name but
    // differs in every value, so each of its keys has to be replaced.
    WriteUtf16File(FavoritesFileName(),
                   L"[My Echo]\r\nShortCut=Ctrl+9\r\nEffect=100,20,30\r\nFlag=Echo\r\nShowDialog=1\r\n"
                   L"[Radio]\r\nShortCut=Ctrl+Q\r\nEffect=9\r\nFlag=Low Pass\r\nShowDialog=1\r\n");
    WriteDefaultFavorites();
    const std::vector<TFavorite> favorites = ReadFavorites();
    // Twelve defaults and My Echo make 13. Radio is updated where it stands and not added a second
    // time, or there would be 14.
    ASSERT_EQ(favorites.size(), std::size(Defaults) + 1);
    EXPECT_EQ(favorites[0].Name, L"My Echo");
    EXPECT_EQ(favorites[0].ShortCut, L"Ctrl+9");
    EXPECT_TRUE(favorites[0].ShowDialog);
    EXPECT_EQ(favorites[1].Name, L"Radio") << "an existing section keeps its place";
    EXPECT_EQ(favorites[1].ShortCut, L"Ctrl+6");
    EXPECT_EQ(favorites[1].Effect, L"2000");
    EXPECT_EQ(favorites[1].Flag, L"High Pass");
    EXPECT_FALSE(favorites[1].ShowDialog);
}

TEST_F(FavoritesTest, LinksShowNameShortcutAndParameters) {
    WriteDefaultFavorites();
    const auto links = Load();
    EXPECT_EQ(clears, 1);
    ASSERT_EQ(links.size(), std::size(Defaults));
    // The first half of each pair is the index passed along with the link. It has to run from 0
    // without gaps.
    for (std::size_t i = 0; i < links.size(); ++i) EXPECT_EQ(links[i].first, static_cast<int>(i));
    EXPECT_EQ(links[0].second.Caption, L"Half Volume (Ctrl+H)");
    EXPECT_EQ(links[0].second.Hint, L"Half Volume (Ctrl+H)  [Effect: 50]");
    EXPECT_EQ(links[0].second.ShortCut, ShortCut('H', ssCtrl));
    // Without a shortcut the caption is the bare name, with no empty parentheses, and the key code
    // is 0.
    EXPECT_EQ(links[2].second.Caption, L"Fade In");
    EXPECT_EQ(links[2].second.Hint, L"Fade In  [Effect: 0,100]");
    EXPECT_EQ(links[2].second.ShortCut, 0);
    EXPECT_EQ(links[5].second.ShortCut, ShortCut('1', ssCtrl));
}

TEST_F(FavoritesTest, HandEditedFiles) {
    // The three sections cover keys in lower case, a section with no keys, and values that cannot
    // be understood.
    WriteUtf16File(FavoritesFileName(),
                   L"[Lower Case Keys]\r\nshortcut=Alt+F2\r\neffect=1,2\r\nflag=Fade\r\nshowdialog=2\r\n"
                   L"[Nothing But A Name]\r\n"
                   L"[Odd Key]\r\nShortCut=Ctrl+Nonsense\r\nEffect=5\r\nFlag=Amplify\r\nShowDialog=yes\r\n");
    const std::vector<TFavorite> favorites = ReadFavorites();
    ASSERT_EQ(favorites.size(), 3u);
    EXPECT_EQ(favorites[0].ShortCut, L"Alt+F2");
    EXPECT_EQ(favorites[0].Effect, L"1,2");
    EXPECT_EQ(favorites[0].Flag, L"Fade");
    // The file says showdialog=2, so 1 is not the only text that reads as true. The third
    // section's yes is not a number and reads as false.
    EXPECT_TRUE(favorites[0].ShowDialog);
    EXPECT_EQ(favorites[1].ShortCut, L"");
    EXPECT_EQ(favorites[1].Effect, L"");
    EXPECT_EQ(favorites[1].Flag, L"");
    EXPECT_FALSE(favorites[1].ShowDialog);
    EXPECT_FALSE(favorites[2].ShowDialog);

    const auto links = Load();
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].second.ShortCut, ShortCut(VK_F2, ssAlt));
    // The caption repeats the shortcut text as it stands in the file, even though no key can be
    // made from it.
    EXPECT_EQ(links[2].second.Caption, L"Odd Key (Ctrl+Nonsense)");
    EXPECT_EQ(links[2].second.ShortCut, 0) << "a text that names no key gives no command key";
}

TEST_F(FavoritesTest, AFileWithoutSectionsGivesNoFavorites) {
    // The clear callback runs even when there is no file, so a panel would drop the links it
    // showed before.
    EXPECT_TRUE(Load().empty()) << "no file";
    EXPECT_EQ(clears, 1);
    WriteUtf16File(FavoritesFileName(), L"; nothing here\r\n");
    EXPECT_TRUE(Load().empty());
    EXPECT_EQ(clears, 1);
}

TEST_F(FavoritesTest, LookupByShortcutTextAndByPosition) {
    WriteDefaultFavorites();
    // This lands behind the twelve defaults and shares Ctrl+H with the first of them, which makes
    // the shortcut ambiguous on purpose.
    WriteFavorite({L"Second Half", L"Ctrl+H", L"25", L"Amplify", true});
    TFavorite found;
    ASSERT_TRUE(FindFavoriteByShortCut(L"Ctrl+H", found));
    EXPECT_EQ(found.Name, L"Half Volume") << "the first in file order wins";
    EXPECT_FALSE(FindFavoriteByShortCut(L"ctrl+h", found)) << "texts compare case-sensitively";
    EXPECT_FALSE(FindFavoriteByShortCut(L"Ctrl+8", found));

    // Positions count from 0. The defaults take 0 to 11, so the added favorite is at 12 and 13 is
    // the first position past the end.
    ASSERT_TRUE(FavoriteAt(12, found));
    EXPECT_EQ(found.Name, L"Second Half");
    EXPECT_EQ(found.Effect, L"25");
    EXPECT_TRUE(found.ShowDialog);
    ASSERT_TRUE(FavoriteAt(7, found));
    EXPECT_EQ(found.Name, L"Many Echoes");
    // Emptied so that the last check can show that a failed lookup puts no name into the record.
    found = {};
    EXPECT_FALSE(FavoriteAt(13, found)) << "past the file's sections";
    EXPECT_FALSE(FavoriteAt(-1, found));
    EXPECT_EQ(found.Name, L"");
}

TEST_F(FavoritesTest, RewritingLeavesExactlyTheListInItsOrder) {
    WriteDefaultFavorites();
    WriteFavorite({L"Stray", L"", L"1", L"Amplify", false});
    // The second name differs from a default only in case. It must come out in the new spelling,
    // so the old section may not be reused as it was.
    RewriteFavorites({{L"Radio", L"Ctrl+6", L"2000", L"High Pass", true}, {L"half volume", L"", L"50", L"Amplify", false}});
    const auto lines = ReadUtf16Lines(FavoritesFileName());
    EXPECT_EQ(SectionNames(lines), (std::vector<std::wstring>{L"Radio", L"half volume"}));
    EXPECT_EQ(SectionLines(lines, L"Radio"),
              (std::vector<std::wstring>{L"ShortCut=Ctrl+6", L"Effect=2000", L"Flag=High Pass", L"ShowDialog=1"}));
    // An empty list is valid and leaves a file without favorites.
    RewriteFavorites({});
    EXPECT_TRUE(ReadFavorites().empty());
}

TEST(FavoriteEffectTextTest, PutsARowsValuesInTheTextsOrder) {
    // Every effect a favorite runs: a text read into the row's order and
    // written back is the same text.
    for (const TEffectRow& row : EffectTable()) {
        // Rows without a favorite name cannot be run from a favorite and have no text order to
        // check.
        if (!row.Favorite) continue;
        std::wstring text;
        // The values 11, 22, 33 and so on all differ, so two swapped parameters cannot go
        // unnoticed. A row with three parameters gives 11,22,33.
        for (std::size_t j = 0; j < row.Params.size(); ++j) text += (j ? L"," : L"") + std::to_wstring(11 * (j + 1));
        std::array<std::int32_t, 10> stored{};
        for (std::size_t j = 0; j < row.Params.size(); ++j) stored[j] = static_cast<std::int32_t>(11 * (j + 1));
        // FavoriteValues brings the text's order into the row's, and FavoriteEffectText brings it
        // back. The round trip would also pass if both shared one wrong order, so the PeakEQ texts
        // below fix the order itself.
        EXPECT_EQ(FavoriteEffectText(row, FavoriteValues(row, stored)), text) << row.Favorite;
    }
    // PeakEQ's gain comes first in its row, last in the text; a text is
    // taken as it is.
    const TEffectRow* peak = FindFavoriteEffect(L"PeakEQ");
    ASSERT_NE(peak, nullptr);
    EXPECT_EQ(FavoriteEffectText(*peak, std::vector<std::int32_t>{-6, 1000, 40}), L"1000,40,-6");
    // The overload for texts joins them without converting to numbers, so the leading zero of
    // 01000 stays.
    EXPECT_EQ(FavoriteEffectText(*peak, std::vector<std::wstring>{L"-6", L"01000", L"40"}), L"01000,40,-6");
    EXPECT_EQ(FavoriteEffectText(*FindFavoriteEffect(L"Invert"), std::vector<std::int32_t>{}), L"");
}

TEST(EffectParamsTest, ParsesDecimalIntegersIntoTheirEntries) {
    struct TCase {
        const wchar_t* Text;
        std::array<std::int32_t, 10> Expected;  // over entries all 7
        int Count;                              // the values the text holds (at most ten)
    };
    // Entries the text does not reach must keep their 7. Parsing ends after ten values, so an
    // eleventh part is not converted and even an x there raises nothing. The smallest value is
    // written as a subtraction because 2147483648 does not fit an int.
    const TCase cases[] = {
        {L"500,50,70", {500, 50, 70, 7, 7, 7, 7, 7, 7, 7}, 3},
        {L"-13,99,55", {-13, 99, 55, 7, 7, 7, 7, 7, 7, 7}, 3},
        {L"2000", {2000, 7, 7, 7, 7, 7, 7, 7, 7, 7}, 1},
        {L"1,2,3,4,5,6,7,8,9,10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10},
        {L"1,2,3,4,5,6,7,8,9,10,11,12", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10},
        {L"1,2,3,4,5,6,7,8,9,10,x,", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10},
        {L"-2147483648,2147483647", {-2147483647 - 1, 2147483647, 7, 7, 7, 7, 7, 7, 7, 7}, 2},
    };
    for (const TCase& c : cases) {
        EffectParams.fill(7);
        // No case expects -1, so a call that raises cannot leave a count that happens to match.
        int count = -1;
        EXPECT_NO_THROW(count = ParseEffectParams(c.Text)) << c.Text;
        EXPECT_EQ(count, c.Count) << c.Text;
        EXPECT_EQ(EffectParams, c.Expected) << c.Text;
    }
}

TEST(EffectParamsTest, ANonIntegerRaisesAfterTheValuesBeforeIt) {
    // The number is what entry 0 holds after the error. In 5,,3 the 5 is stored before the empty
    // part raises. In 5;6 there is no comma, so the whole text is one bad part and the 7 stays.
    const std::pair<const wchar_t*, std::int32_t> cases[] = {
        {L"", 7}, {L"abc", 7}, {L"5,,3", 5}, {L"5,", 5}, {L"5;6", 7}, {L"1.5", 7},
    };
    for (const auto& [text, first] : cases) {
        EffectParams.fill(7);
        EXPECT_THROW(ParseEffectParams(text), EConvertError) << text;
        EXPECT_EQ(EffectParams[0], first) << text;
        // For 5,,3 this shows that parsing stops at the bad part: the 3 behind it is never stored.
        EXPECT_EQ(EffectParams[2], 7) << text;
    }
}

}  // namespace
