// The shared helpers as tables: file names, texts and times, the value
// tables of the output formats, and the few that ask the system (drives,
// the busy cursor, the shell, the folder picker, fonts, the help viewer).
#include "appmodel/funcs.h"
#include "appmodel/htmlhelp_decl.h"

#include "tests/appmodel/appmodel_test_util.h"

#include "platform/controls/stdctrls.h"
#include "platform/controls/extctrls.h"
#include "platform/graphics/systemfacts.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/binder.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/sysutils.h"

#include <gtest/gtest.h>

namespace {

// Checks the shared helpers, most of them as tables of inputs and expected results. The helpers
// that ask the system run either against the real machine or under script and scope objects that
// record shell calls, answer dialogs, set the Windows version or make a library missing. Such an
// object acts while it lives, so it has to be created before the helper is called. Loops create it
// inside the body, which gives each case a fresh record. Only the tests for unique names need the
// per-test folder.
class FuncsFileTest : public AppModelFolderTest {
protected:
    // The file is not quite empty, since the byte-order mark is still written. The tests need only
    // that the name exists.
    void Touch(const std::wstring& name) { WriteUtf16File(folder + name, L""); }
};

// Files are added step by step, so each expectation rests on the files touched before it. The
// folder may be given with or without its backslash.
TEST_F(FuncsFileTest, UniqueFileNameNumbersClashesFromOne) {
    const std::wstring bare = folder.substr(0, folder.size() - 1);  // without its backslash
    EXPECT_EQ(UniqueFileName(L"song.mp3", bare), folder + L"song.mp3");
    EXPECT_EQ(UniqueFileName(L"song.mp3", folder), folder + L"song.mp3");
    Touch(L"song.mp3");
    EXPECT_EQ(UniqueFileName(L"song.mp3", bare), folder + L"song(1).mp3");
    Touch(L"song(1).mp3");
    EXPECT_EQ(UniqueFileName(L"song.mp3", folder), folder + L"song(2).mp3");
    // Without an extension the number goes to the end of the name.
    Touch(L"notes");
    EXPECT_EQ(UniqueFileName(L"notes", folder), folder + L"notes(1)");
}

TEST_F(FuncsFileTest, UniqueFileNameRaisesWhenNoNumberedNameIsFree) {
    // The existence check stands for a folder holding every name up to a
    // limit (not 32768 real files).
    struct Case {
        int freeFrom;  // the first free number; 0: the plain name is free; -1: none
        std::wstring expected;
    };
    // 32767 is the highest number tried, so the third case finds its free name at the very last
    // attempt, and the fourth finds none.
    const Case cases[] = {
        {0, L"take.wav"},
        {1, L"take(1).wav"},
        {32767, L"take(32767).wav"},
        {-1, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freeFrom);
        std::vector<std::wstring> asked;
        // The check answers true for a name that is taken. It captures this iteration's locals by
        // reference, so it must not be called once the iteration is over. The next case replaces
        // it, and the empty function after the loop removes it.
        SetUniqueFileNameCheck([&](const std::wstring& path) {
            asked.push_back(path);
            if (c.freeFrom < 0) return true;
            if (c.freeFrom == 0) return false;
            // Exactly one numbered name is free. With freeFrom 1 the plain take.wav counts as
            // taken, and take(1).wav is the first that does not.
            return path != folder + L"take(" + std::to_wstring(c.freeFrom) + L").wav";
        });
        if (c.freeFrom >= 0) {
            EXPECT_EQ(UniqueFileName(L"take.wav", folder), folder + c.expected);
        } else {
            // Caught by hand and not with EXPECT_THROW, because the message has to be read: it
            // must quote both the file name and the folder.
            try {
                UniqueFileName(L"take.wav", folder);
                ADD_FAILURE() << "no error";
            } catch (const Exception& e) {
                EXPECT_NE(e.Message().find(L"\"take.wav\""), std::wstring::npos) << UTF8Encode(e.Message());
                EXPECT_NE(e.Message().find(L"\"" + folder + L"\""), std::wstring::npos) << UTF8Encode(e.Message());
            }
            // Every name up to 32767 was tried, and no further.
            EXPECT_EQ(asked.size(), 32768u);
            // The plain name and the numbers 1 to 32767 make 32768 questions, so the last one asks
            // for number 32767.
            EXPECT_EQ(asked.back(), folder + L"take(32767).wav");
        }
    }
    // Without the seam the real folder answers again.
    SetUniqueFileNameCheck({});
    // UniqueFileName only proposes names and creates no file, so the plain name is still free in
    // the real folder.
    EXPECT_EQ(UniqueFileName(L"take.wav", folder), folder + L"take.wav");
}

TEST(FuncsTest, FileNameHelpers) {
    // Only the last extension is cut, so archive.tar.gz keeps .tar. A dot in a folder name does
    // not count, so C:\my.music\song stays whole.
    const std::pair<std::wstring, std::wstring> withoutExt[] = {
        {L"C:\\music\\song.mp3", L"C:\\music\\song"},
        {L"C:\\my.music\\song", L"C:\\my.music\\song"},
        {L"archive.tar.gz", L"archive.tar"},
        {L"song", L"song"},
        {L"", L""},
    };
    for (const auto& [path, expected] : withoutExt) EXPECT_EQ(FileNameWithoutExt(path), expected) << path;

    EXPECT_EQ(ReplaceInvalidFileNameChars(L"a/b:c?", L"_"), L"a_b_c_");
    // Each invalid character is replaced by itself and runs are not merged: nine characters give
    // nine underscores. An empty replacement, as in the next check, removes them.
    EXPECT_EQ(ReplaceInvalidFileNameChars(L"\\/:*?\"<>|x", L"_"), L"_________x");
    EXPECT_EQ(ReplaceInvalidFileNameChars(L"Intro: \"Live\"", L""), L"Intro Live");

    EXPECT_EQ(AddTrailingBackslash(L"C:\\x"), L"C:\\x\\");
    EXPECT_EQ(AddTrailingBackslash(L"C:\\x\\"), L"C:\\x\\");
    // An empty path becomes a lone backslash, so a caller that may hold an empty folder must test
    // for it first.
    EXPECT_EQ(AddTrailingBackslash(L""), L"\\");

    // The extension needs its dot and may be in any case. A trailing blank makes it unknown, as
    // nothing is trimmed.
    const std::pair<std::wstring, bool> exts[] = {
        {L".wav", true},  {L".WAV", true},  {L".Mp3", true},  {L".mpga", true}, {L".g726", true},
        {L".aifc", true}, {L".mpc", true},  {L".flac", false}, {L"wav", false}, {L"", false},
        {L".wav ", false}, {L".mp4", false},
    };
    for (const auto& [ext, expected] : exts) EXPECT_EQ(IsSupportedAudioExt(ext), expected) << ext;
}

TEST(FuncsTest, TextHelpers) {
    // Positions count from 1. Without a blank the result is the text's length, so abc and a text
    // with its first blank in third place both give 3. The result alone does not tell whether
    // there is a blank.
    const std::pair<std::wstring, int> blanks[] = {{L"abc", 3}, {L"a bc", 2}, {L"", 0}, {L" x", 1}, {L"ab  c", 3}};
    for (const auto& [text, expected] : blanks) EXPECT_EQ(FirstBlankPos(text), expected) << text;

    using V = std::vector<std::wstring>;
    // Every separator ends a part, so there is always one part more than separators. Empty parts
    // are kept: two colons give three empty texts, and an empty text gives one.
    EXPECT_EQ(SplitString(L"1:02:03", L':'), (V{L"1", L"02", L"03"}));
    EXPECT_EQ(SplitString(L"12.5", L'.'), (V{L"12", L"5"}));
    EXPECT_EQ(SplitString(L"a:", L':'), (V{L"a", L""}));
    EXPECT_EQ(SplitString(L"::", L':'), (V{L"", L"", L""}));
    EXPECT_EQ(SplitString(L"abc", L':'), (V{L"abc"}));
    EXPECT_EQ(SplitString(L"", L':'), (V{L""}));
}

TEST(FuncsTest, TimesAndTheirTexts) {
    struct TCase {
        int H, M, S, Ms;
        std::int32_t Total;
        const wchar_t* Text;
    };
    // The first row is 1*3600000 + 2*60000 + 3*1000 + 4 = 3723004. The last row is the largest
    // 32-bit value, 2147483647, and must still convert both ways. In the texts the hours are not
    // padded, while the other parts are.
    const TCase cases[] = {
        {1, 2, 3, 4, 3723004, L"1:02:03.004"},  {0, 0, 0, 0, 0, L"0:00:00.000"},
        {0, 0, 59, 999, 59999, L"0:00:59.999"}, {10, 0, 0, 0, 36000000, L"10:00:00.000"},
        {0, 59, 0, 1, 3540001, L"0:59:00.001"}, {596, 31, 23, 647, 2147483647, L"596:31:23.647"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TimeToMs(c.H, c.M, c.S, c.Ms), c.Total) << c.Total;
        std::int32_t h, m, s, ms;
        MsToTime(c.Total, h, m, s, ms);
        EXPECT_EQ((std::array<int, 4>{h, m, s, ms}), (std::array<int, 4>{c.H, c.M, c.S, c.Ms})) << c.Total;
        EXPECT_EQ(FormatMs(c.Total), c.Text);
    }
    // 32-bit arithmetic: 600 hours wrap.
    EXPECT_EQ(TimeToMs(600, 0, 0, 0), static_cast<std::int32_t>(2160000000u));
}

TEST(FuncsTest, OutputFormatValueTables) {
    struct TTable {
        const char* Name;
        int (*Map)(std::uint8_t);
        std::vector<int> Values;  // for index 0, 1, ...
        int Fallback;
    };
    // The two tables for variable rates are shifted by one step: index 0 is 32 as the minimum but
    // 40 as the maximum. Both have 13 entries, so the same index gives a maximum above the
    // minimum.
    const TTable tables[] = {
        {"ChannelsFromModeIndex", ChannelsFromModeIndex, {2, 1}, 2},
        {"SampleRateFromIndex", SampleRateFromIndex,
         {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 96000}, 44100},
        {"BitsPerSampleFromIndex", BitsPerSampleFromIndex, {8, 16, 24, 32}, 16},
        {"Mp3CbrBitRateFromIndex", Mp3CbrBitRateFromIndex,
         {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}, 192},
        {"Mp3AbrBitRateFromIndex", Mp3AbrBitRateFromIndex,
         {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}, 192},
        {"Mp3VbrMinBitRateFromIndex", Mp3VbrMinBitRateFromIndex,
         {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256}, 192},
        {"Mp3VbrMaxBitRateFromIndex", Mp3VbrMaxBitRateFromIndex,
         {40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}, 192},
        {"Mp3ChannelsFromModeIndex", Mp3ChannelsFromModeIndex, {2, 2, 2, 1}, 2},
        {"OggBitRateFromIndex", OggBitRateFromIndex, {64, 96, 128, 160, 192, 256, 350}, 192},
    };
    for (const TTable& t : tables) {
        for (std::size_t i = 0; i < t.Values.size(); ++i)
            EXPECT_EQ(t.Map(static_cast<std::uint8_t>(i)), t.Values[i]) << t.Name << " " << i;
        // The first index past the table is where an off-by-one would show, and 255 is the largest
        // value a byte can hold.
        for (int i : {static_cast<int>(t.Values.size()), 200, 255})
            EXPECT_EQ(t.Map(static_cast<std::uint8_t>(i)), t.Fallback) << t.Name << " " << i;
    }
}

// --- Helpers that ask the system ------------------------------------------------

TEST(FuncsSystemTest, DrivesAndFolders) {
    // The test stops here if no letter comes back, since the letter is used to build the root path
    // below.
    const wchar_t best = DriveWithMostFreeSpace();
    ASSERT_TRUE(best >= L'A' && best <= L'Z');
    const std::wstring root = std::wstring(1, best) + L":\\";
    // Only a fixed disk may win, not a network or removable drive with more space.
    EXPECT_EQ(GetDriveTypeW(root.c_str()), static_cast<UINT>(DRIVE_FIXED));
    const float bestFree = DriveFreeGigabytes(best);
    EXPECT_GT(bestFree, 0.0f);
    const DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        const wchar_t letter = static_cast<wchar_t>(L'A' + i);
        // (Free space changes while other programs write, so the drives'
        // amounts are not compared with each other here.)
        if (!(drives & (1u << i))) {
            // Bit 0 of the mask is drive A. A missing drive gives -1, which stays distinct from a
            // drive that exists but has 0 free.
            EXPECT_EQ(DriveFreeGigabytes(letter), -1.0f) << "missing drive " << char('A' + i);
        }
    }

    const std::wstring system = SystemFolder();
    ASSERT_FALSE(system.empty());
    // The folder comes without a backslash, so callers add their own, as the mixer tests below do.
    EXPECT_NE(system.back(), L'\\');
    EXPECT_TRUE(FileExists(system + L"\\kernel32.dll"));
    // Wine presents itself as a system of version 6 or later.
    EXPECT_TRUE(IsVistaOrLater());
}

TEST(FuncsSystemTest, BusyCursorNestsAndIgnoresAnUnmatchedEnd) {
    // The cursor belongs to the whole program, so a bracket left open by an earlier test would
    // spoil every check below.
    ASSERT_EQ(Screen->Cursor(), crDefault);
    EndBusyCursor();  // unmatched: the counter stays at 0
    EXPECT_EQ(Screen->Cursor(), crDefault);
    BeginBusyCursor();
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    BeginBusyCursor();
    EndBusyCursor();
    EXPECT_EQ(Screen->Cursor(), crHourGlass) << "the outer bracket is still open";
    EndBusyCursor();
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EndBusyCursor();
    BeginBusyCursor();
    EndBusyCursor();
    EXPECT_EQ(Screen->Cursor(), crDefault) << "one end closes one begin after an unmatched end";
}

TEST(FuncsSystemTest, OpenWebPageOpensThroughTheShell) {
    // The script has to exist before the call, as it records what goes to the shell from now on.
    TShellScript shell;
    OpenWebPage(L"https://example.com/help");
    ASSERT_EQ(shell.Calls().size(), 1u);
    EXPECT_EQ(shell.Calls()[0].Verb, L"open");
    EXPECT_EQ(shell.Calls()[0].File, L"https://example.com/help");
    EXPECT_EQ(shell.Calls()[0].Parameters, L"");
    EXPECT_EQ(shell.Calls()[0].Show, SW_SHOWNORMAL);
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST(FuncsSystemTest, WindowsMixerStartsTheMixerOfTheSystemsVersion) {
    struct Case {
        int major, minor;
        const wchar_t* program;
    };
    const std::wstring system = SystemFolder() + L"\\";
    // 5.1 and 6.0 lie on the two sides of the change from one program to the other. 10.0 shows
    // that the rule is 6 or later and not exactly 6.
    for (const Case& c : {Case{5, 1, L"sndvol32.exe /r"}, Case{6, 0, L"control.exe mmsys.cpl,,1"},
                          Case{10, 0, L"control.exe mmsys.cpl,,1"}}) {
        SCOPED_TRACE(c.major);
        TSystemFactsScope facts;
        // The version must be set before RunWindowsMixer, which chooses its program by it.
        facts.SetWindowsVersion(c.major, c.minor);
        EXPECT_EQ(IsVistaOrLater(), c.major >= 6);
        TShellScript shell;
        RunWindowsMixer();
        ASSERT_EQ(shell.Calls().size(), 1u);
        EXPECT_TRUE(shell.Calls()[0].Program);
        // The recorded file is the whole command line with its arguments, and the program is given
        // by its full path in the system folder.
        EXPECT_EQ(shell.Calls()[0].File, system + c.program);
        EXPECT_EQ(shell.Calls()[0].Show, SW_SHOWNORMAL);
        EXPECT_EQ(Screen->Cursor(), crDefault);
    }
}

TEST(FuncsSystemTest, AWindowsMixerThatCannotStartSaysWhyNamingIt) {
    struct Case {
        int major;
        const wchar_t* program;  // the file that is missing here
        const wchar_t* commandLine;
    };
    const std::wstring system = SystemFolder() + L"\\";
    // For version 6 the file looked for is mmsys.cpl, although the program started is control.exe.
    // The panel file is an argument there, and without it there is no mixer to show.
    for (const Case& c : {Case{6, L"mmsys.cpl", L"control.exe mmsys.cpl,,1"}, Case{5, L"sndvol32.exe", L"sndvol32.exe /r"}}) {
        SCOPED_TRACE(c.major);
        // A skip leaves the whole test, not just this case, so the second case runs only where the
        // first one's file is missing.
        if (FileExists(system + c.program)) GTEST_SKIP() << "this system has the mixer";
        TSystemFactsScope facts;
        facts.SetWindowsVersion(c.major, 0);
        // Only the dialogs are scripted here. The start itself is not, so the error comes from the
        // file that is really missing.
        TDialogScript script;
        RunWindowsMixer();
        ASSERT_EQ(script.MessageBoxes().size(), 1u);
        // The reason is taken from the system's own error text, so the comparison holds in any
        // display language. The message names the full command line, not only the missing file.
        EXPECT_EQ(script.MessageBoxes()[0].Text, L"The Windows Mixer could not be started (" + system + c.commandLine +
                                                     L"): " + SysErrorMessage(ERROR_FILE_NOT_FOUND) + L".");
        EXPECT_EQ(script.MessageBoxes()[0].Caption, Application->Title());
        EXPECT_EQ(script.MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
        EXPECT_EQ(Screen->Cursor(), crDefault) << "no busy cursor under the message";
    }
}

TEST(FuncsSystemTest, SystemFactsScopesNestAndTheRealValuesComeBack) {
    // Read before any scope exists, as the value to compare with at the end.
    const TWindowsVersion real = WindowsVersion();
    EXPECT_GE(real.Major, 6);  // Wine imitates version 6 or later
    {
        TSystemFactsScope outer;
        outer.SetWindowsVersion(5, 1);
        {
            TSystemFactsScope inner;  // sets nothing: the outer scope answers
            EXPECT_EQ(WindowsVersion().Major, 5);
            // From here the inner scope answers, and its value hides the outer 5.1 until the block
            // ends.
            inner.SetWindowsVersion(6, 1);
            EXPECT_EQ(WindowsVersion().Minor, 1);
            EXPECT_EQ(WindowsVersion().Major, 6);
        }
        EXPECT_EQ(WindowsVersion().Major, 5);
    }
    EXPECT_EQ(WindowsVersion().Major, real.Major);
    EXPECT_EQ(WindowsVersion().Minor, real.Minor);
}

TEST(FuncsSystemTest, BrowseForFolderTakesTheAnswerOrKeepsTheFolder) {
    TDialogScript script;
    // Answers are used up in the order they are queued: the first dialog is accepted with a new
    // folder, the second is cancelled.
    script.AnswerFolder(true, L"D:\\Export");
    script.AnswerFolder(false);
    std::wstring folder = L"C:\\Music";
    EXPECT_TRUE(BrowseForFolder(nullptr, folder, L"Please select a folder", 65));
    EXPECT_EQ(folder, L"D:\\Export");
    EXPECT_FALSE(BrowseForFolder(nullptr, folder, L"Please select a folder", 65));
    EXPECT_EQ(folder, L"D:\\Export");
    ASSERT_EQ(script.FolderDialogs().size(), 2u);
    EXPECT_EQ(script.FolderDialogs()[0].Title, L"Please select a folder");
    // The record holds the folder the dialog was opened with, so it still shows C:\Music after the
    // variable has changed.
    EXPECT_EQ(script.FolderDialogs()[0].Folder, L"C:\\Music");
    EXPECT_EQ(script.FolderDialogs()[0].Flags, 65u);
}

TEST(FuncsSystemTest, ReplaceFontNameChangesTheDesignedFontBelowTheRoot) {
    Application->Initialize();
    TForm* form = TCustomForm::Make<TForm>(nullptr);
    form->Font()->SetName(L"Tahoma");
    // The tree is a panel and a label directly on the form, and a second label inside the panel.
    // The inner label shows whether the replacement goes deeper than one level.
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    // With the parent's font switched off the control has a font of its own, so a changed name can
    // only come from ReplaceFontName.
    panel->SetParentFont(false);
    panel->Font()->SetName(L"Tahoma");
    auto* inner = new TLabel(form);
    inner->SetParent(panel);
    inner->SetParentFont(false);
    inner->Font()->SetName(L"Tahoma");
    auto* other = new TLabel(form);
    other->SetParent(form);
    other->SetParentFont(false);
    // A font other than the searched one must be left alone, even on a direct child of the root.
    other->Font()->SetName(L"Courier New");

    ReplaceFontName(form, L"Tahoma", L"No Such Font Anywhere");
    EXPECT_EQ(panel->Font()->Name(), L"Tahoma") << "a font that is not installed is not taken";

    // Some installed font other than the designed one.
    TStrings* fonts = Screen->Fonts();
    ASSERT_GT(fonts->Count(), 0);
    // Replacing Tahoma by itself would prove nothing, so the second installed font is taken if the
    // first is Tahoma.
    std::wstring value = fonts->Strings(0);
    if (value == L"Tahoma") value = fonts->Strings(1);
    ReplaceFontName(form, L"Tahoma", value);
    EXPECT_EQ(panel->Font()->Name(), value);
    EXPECT_EQ(inner->Font()->Name(), value) << "children of windowed children too";
    EXPECT_EQ(other->Font()->Name(), L"Courier New");
    EXPECT_EQ(form->Font()->Name(), L"Tahoma") << "the root keeps its own font";
    form->Free();
}

TEST(FuncsSystemTest, HelpViewerBindsAndTopicsLieBesideTheProgram) {
    // Closing all help windows shows nothing, but binds the viewer.
    EXPECT_NO_THROW(ShowHtmlHelp(nullptr, L"", 0x0012 /* close all */, 0));
    const std::wstring target = HelpTopicTarget(L"WAVSettings");
    // The help file has the program's path and name with the extension .chm, and the topic is put
    // in lower case: WAVSettings becomes wavsettings.htm.
    EXPECT_EQ(target, ChangeFileExt(Application->ExeName(), L".chm") + L"::/wavsettings.htm");
}

// A system without the viewer, or with a viewer that lacks the entry point,
// gets the viewer's own complaints; the viewer works again afterwards.
TEST(FuncsSystemTest, AMissingHelpViewerOrEntryRaisesItsMessage) {
    struct Case {
        bool wholeLibrary;
        const wchar_t* message;
    };
    // The messages are compared in full, including the carriage return in the first, so the
    // wording here has to follow the helper's exactly.
    for (const Case& c : {Case{true, L"HHCtrl.OCX not installed!\r HTMLHELP cannot displayed!"},
                          Case{false, L"Function HTMLHELP cannot loaded!"}}) {
        SCOPED_TRACE(c.wholeLibrary);
        // The script lives for one case only. When it ends the library can be found again, which
        // the call after the loop depends on.
        TBinderScript seam;
        if (c.wholeLibrary)
            seam.MakeLibraryMissing(L"hhctrl.ocx");
        else
            seam.MakeMissing(L"hhctrl.ocx", "HtmlHelpW");
        try {
            ShowHtmlHelp(nullptr, L"", 0x0012 /* close all */, 0);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    // A failed attempt must not be remembered: the next call has to bind the viewer anew.
    EXPECT_NO_THROW(ShowHtmlHelp(nullptr, L"", 0x0012, 0));
}

}  // namespace
