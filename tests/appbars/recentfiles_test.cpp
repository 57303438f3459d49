// The File menu's recent-files item on the real main window: the entries
// it shows when the menu opens (numbered, between "Edit ID3 Tags" and
// "Close File"), what opening and saving generated WAV files do to it, a
// click on an entry under real input (an existing file opens, a missing one
// is reported and leaves), the list file read at start-up (hand-edited
// lines too) and written at exit, and both clears.
#include "tests/appbars/barsinfront.h"
#include "tests/support/testaudio.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/appdialogs.h"
#include "appmodel/globals.h"
#include "imaging/imaging_units.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/testseams.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/realinput.h"
#include "tests/support/ticker.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

namespace {

const wchar_t kListFile[] = L"MRUList201202.dat";

class RecentFilesTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        realEditor = true;
        DeleteTree(kFolder);
        ForceDirectories(kFolder);
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        DeleteTree(kFolder);
    }

    // The files listed live in a folder of a short name, so that the menu
    // shows their paths whole (a path wider than the entries' room is
    // shortened in its middle); each test program has a drive of its own.
    static constexpr const wchar_t* kFolder = L"C:\\recent\\";
    // A generated WAV of a short tone there; its path.
    static std::wstring Tone(const std::wstring& name) {
        return testaudio::WriteToneFile(kFolder + name, 0.2);
    }

    // The recent-files file as a user may have left it, before the window
    // is made.
    void WriteList(const std::vector<std::wstring>& lines) {
        ForceDirectories(UserFolder());
        TStringList list;
        for (const std::wstring& line : lines) list.Add(line);
        list.SaveToFile(UserFolder() + kListFile);
    }
    std::vector<std::wstring> ReadList() const {
        TStringList list;
        list.LoadFromFile(UserFolder() + kListFile);
        std::vector<std::wstring> lines;
        for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
        return lines;
    }

    // The window made, shown and in front, as a user has it; with the
    // program's own dialogs when real (the welcome dialog is then kept from
    // showing by itself after start-up).
    void MakeActive(bool real = false) {
        realDialogs = real;
        Make();
        if (real) TGlobalVars::ShowStartDialog = false;
        form->Show();
        const HWND wnd = form->Handle();
        SetForegroundWindow(wnd);
        ::SetFocus(form->EditorControl()->Handle());
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == wnd; }))
            << "the window did not come to the front";
    }

    // Runs the command; act gets its dialog of class T once that shows and
    // ends it.
    template <class T>
    void RunWithDialog(const std::wstring& action, std::function<void(T*)> act) {
        bool acted = false;
        testsupport::TTicker ticker([&] {
            for (int i = 0; !acted && i < form->ComponentCount(); ++i)
                if (auto* dialog = dynamic_cast<T*>(form->Components(i)); dialog && dialog->Visible()) {
                    acted = true;
                    act(dialog);
                }
        });
        Run(action);
        EXPECT_TRUE(acted) << "the dialog did not show";
    }

    // The File menu opened with Alt+F, once it is on the screen; nil when
    // none shows.
    TdxBarSubMenuControl* OpenFileMenu() {
        // A dialog shown before may have left another window in front.
        SetForegroundWindow(form->Handle());
        if (!PumpUntil([&] { return GetForegroundWindow() == form->Handle(); })) return nullptr;
        testsupport::PressKeys({VK_MENU, 'F'});
        TdxBarControl* bar = dxBarToolbarWindow(bars().Bar(L"MainMenu"));
        TdxBarSubMenuControl* menu = nullptr;
        const auto shown = [&] {
            menu = dynamic_cast<TdxBarSubMenuControl*>(bar->ChildBarControl());
            return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle());
        };
        return PumpUntil(shown) ? menu : nullptr;
    }
    void CloseMenu(TdxBarSubMenuControl* menu) {
        const HWND shown = menu->Handle();
        testsupport::PressKeys({VK_ESCAPE});
        testsupport::PressKeys({VK_ESCAPE});
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(shown) || !IsWindowVisible(shown); }));
    }

    // What the open menu shows from "Edit ID3 Tags" to "Close File": one
    // line per entry, "-" for a separator before it.
    static std::vector<std::wstring> RecentPart(TdxBarSubMenuControl* menu) {
        std::vector<std::wstring> lines;
        bool inPart = false;
        TdxBarItemLinks* links = menu->ItemLinks();
        for (int i = 0; i < links->GetVisibleItemCount(); ++i) {
            TdxBarItemLink* link = links->GetVisibleItem(i);
            inPart = inPart || link->Caption() == L"Edit ID3 Tags";
            if (!inPart) continue;
            if (link->BeginGroup()) lines.push_back(L"-");
            lines.push_back(link->Caption());
            if (link->Caption() == L"Close File") break;
        }
        return lines;
    }
    // The numbered entries the open menu shows, in order.
    static std::vector<TdxBarItemLink*> EntryLinks(TdxBarSubMenuControl* menu) {
        std::vector<TdxBarItemLink*> entries;
        TdxBarItemLinks* links = menu->ItemLinks();
        for (int i = 0; i < links->GetVisibleItemCount(); ++i) {
            TdxBarItemLink* link = links->GetVisibleItem(i);
            const std::wstring caption = link->Caption();
            if (caption.size() > 2 && caption[0] == L'&' && caption[2] == L' ') entries.push_back(link);
        }
        return entries;
    }
    // The File menu's entries of the recent files, as it shows them when it
    // opens.
    std::vector<std::wstring> MenuEntries() {
        std::vector<std::wstring> captions;
        TdxBarSubMenuControl* menu = OpenFileMenu();
        EXPECT_NE(menu, nullptr) << "Alt+F opened no menu";
        if (!menu) return captions;
        for (TdxBarItemLink* link : EntryLinks(menu)) captions.push_back(link->Caption());
        CloseMenu(menu);
        return captions;
    }
    // A real click in the middle of an entry of the open menu.
    static ::testing::AssertionResult ClickEntry(TdxBarSubMenuControl* menu, TdxBarItemLink* link) {
        return barsinfront::ClickAt(barsinfront::ScreenOf(menu, barsinfront::Centre(link->ItemRect())));
    }

    // The captions the menu gives paths, numbered from 1.
    static std::vector<std::wstring> Numbered(const std::vector<std::wstring>& paths) {
        std::vector<std::wstring> captions;
        for (std::size_t i = 0; i < paths.size(); ++i) captions.push_back(L"&" + std::to_wstring(i + 1) + L" " + paths[i]);
        return captions;
    }
};

// Three existing paths in the file at start-up: the open File menu shows
// them numbered, in the file's order, in a group of their own between "Edit
// ID3 Tags" and "Close File". The picture of the window with the menu open
// is kept for review, and every entry row shows drawn text.
TEST_F(RecentFilesTest, TheFileMenuShowsTheListedFilesNumberedInTheirOwnGroup) {
    const std::vector<std::wstring> paths = {Tone(L"one.wav"), Tone(L"two.wav"), Tone(L"three.wav")};
    WriteList(paths);
    MakeActive();
    TdxBarSubMenuControl* menu = OpenFileMenu();
    ASSERT_NE(menu, nullptr) << "Alt+F opened no menu";
    std::vector<std::wstring> expected = {L"Edit ID3 Tags", L"-"};
    for (const std::wstring& caption : Numbered(paths)) expected.push_back(caption);
    expected.insert(expected.end(), {L"-", L"Close File"});
    EXPECT_EQ(RecentPart(menu), expected);

    // The window and the menu over it, as a user sees them.
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    const TWindowCapture window = CaptureWindow(form->Handle());
    const TWindowCapture shown = CaptureWindow(menu->Handle());
    RECT formRect{}, menuRect{};
    GetWindowRect(form->Handle(), &formRect);
    GetWindowRect(menu->Handle(), &menuRect);
    TBitmap picture;
    picture.SetSize(std::max(formRect.right, menuRect.right) - formRect.left,
                    std::max(formRect.bottom, menuRect.bottom) - formRect.top);
    picture.Canvas()->Draw(0, 0, window.Bitmap.get());
    picture.Canvas()->Draw(menuRect.left - formRect.left, menuRect.top - formRect.top, shown.Bitmap.get());
    TPNGObject png;
    png.Assign(&picture);
    png.SaveToFile(ExtractFilePath(Application->ExeName()) + L"appbars_recentfiles_test-filemenu.png");

    // Text in each entry's row: pixels far from the colour at the row's
    // right end, which no text reaches.
    const std::vector<TdxBarItemLink*> entries = EntryLinks(menu);
    ASSERT_EQ(entries.size(), 3u);
    for (TdxBarItemLink* link : entries) {
        const TRect r = link->ItemRect();
        const TPoint origin = menu->ClientToScreen(TPoint{0, 0});
        const auto at = [&](int x, int y) {
            return shown.Pixel(origin.x - menuRect.left + x, origin.y - menuRect.top + y);
        };
        int inked = 0;
        for (int y = r.top + 2; y < r.bottom - 2; ++y) {
            const TColor background = at(r.right - 4, y);
            for (int x = r.left; x < r.right - 4; ++x) inked += ChannelDistance(at(x, y), background) > 200;
        }
        EXPECT_GT(inked, 40) << UTF8Encode(link->Caption()) << ": no text drawn";
    }
    CloseMenu(menu);
}

// Opening puts the path first, Save As puts the new name first, a listed
// path reopened in other letters moves without a second entry, and a sixth
// file drops the oldest; the menu shows the list as it stands.
TEST_F(RecentFilesTest, OpeningAndSavingPutThePathFirst) {
    std::vector<std::wstring> files;
    for (int i = 1; i <= 5; ++i) files.push_back(Tone(L"take" + std::to_wstring(i) + L".wav"));
    MakeActive();
    struct Step {
        const char* what;
        std::function<void()> run;
        std::vector<std::wstring> list;
    };
    const std::wstring saved = kFolder + std::wstring(L"saved.wav");
    const std::wstring upper = UpperCase(files[0]);
    const Step steps[] = {
        {"open", [&] { ASSERT_TRUE(form->OpenAudioFile(files[0])); }, {files[0]}},
        {"open another", [&] { ASSERT_TRUE(form->OpenAudioFile(files[1])); }, {files[1], files[0]}},
        {"save as",
         [&] {
             TDialogScript script;
             script.AnswerFileDialog(TFileDialogAnswer{true, {saved}, 0});
             dialogs.formatAnswers = {true};
             Run(L"ActionSaveAs");
             ASSERT_TRUE(FileExists(saved));
         },
         {saved, files[1], files[0]}},
        // The entry is removed and added again: it stands first as opened.
        {"reopen in capitals", [&] { ASSERT_TRUE(form->OpenAudioFile(UpperCase(files[0]))); }, {upper, saved, files[1]}},
        {"fill to five",
         [&] {
             ASSERT_TRUE(form->OpenAudioFile(files[2]));
             ASSERT_TRUE(form->OpenAudioFile(files[3]));
         },
         {files[3], files[2], upper, saved, files[1]}},
        {"a sixth", [&] { ASSERT_TRUE(form->OpenAudioFile(files[4])); }, {files[4], files[3], files[2], upper, saved}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        EXPECT_EQ(RecentItems(), step.list);
    }
    EXPECT_EQ(MenuEntries(), Numbered(steps[std::size(steps) - 1].list));
}

// A click on an entry under real input: an existing file opens; the entry
// of a file that has gone is reported with the application's title and the
// error icon, and leaves the list and the menu.
TEST_F(RecentFilesTest, ChoosingAnEntryOpensItsFileOrReportsItGone) {
    const std::vector<std::wstring> paths = {Tone(L"keep.wav"), Tone(L"gone.wav"), Tone(L"last.wav")};
    WriteList(paths);
    MakeActive();
    ASSERT_TRUE(DeleteFileW(paths[1].c_str()));
    TDialogScript script;

    TdxBarSubMenuControl* menu = OpenFileMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(EntryLinks(menu).size(), 3u);
    ASSERT_TRUE(ClickEntry(menu, EntryLinks(menu)[2]));
    EXPECT_TRUE(PumpUntil([&] { return form->FFileName == paths[2]; })) << "the chosen file did not open";
    EXPECT_TRUE(script.MessageBoxes().empty());
    EXPECT_EQ(RecentItems(), (std::vector<std::wstring>{paths[2], paths[0], paths[1]}));

    menu = OpenFileMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(EntryLinks(menu).size(), 3u);
    ASSERT_EQ(EntryLinks(menu)[2]->Caption(), L"&3 " + paths[1]);
    ASSERT_TRUE(ClickEntry(menu, EntryLinks(menu)[2]));
    ASSERT_TRUE(PumpUntil([&] { return !script.MessageBoxes().empty(); })) << "no message for the missing file";
    const TMessageBoxRecord& box = script.MessageBoxes()[0];
    EXPECT_EQ(box.Text, paths[1] + L" was not found.");
    EXPECT_EQ(box.Caption, title);
    EXPECT_EQ(box.Icon(), static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(form->FFileName, paths[2]);
    EXPECT_EQ(MenuEntries(), Numbered({paths[2], paths[0]}));
}

// A file longer than the list keeps (edited by hand, or left by another
// program): the list takes its first lines up to its capacity of five, as
// an addition leaves it ("-" counts as a line), and the menu shows those;
// the next open trims from there.
TEST_F(RecentFilesTest, AListFileLongerThanTheListKeepsItsFirstFiveLines) {
    std::vector<std::wstring> paths;
    for (int i = 1; i <= 5000; ++i) paths.push_back(kFolder + std::wstring(L"listed") + std::to_wstring(i) + L".wav");
    const auto first = [&](std::size_t count) {
        return std::vector<std::wstring>(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(count));
    };
    const struct {
        const char* what;
        std::vector<std::wstring> lines;
        std::vector<std::wstring> kept;
    } cases[] = {
        {"seven lines", first(7), first(5)},
        {"5000 lines", paths, first(5)},
        {"a separator among seven lines",
         {paths[0], L"-", paths[1], paths[2], paths[3], paths[4], paths[5]},
         {paths[0], L"-", paths[1], paths[2], paths[3]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteList(c.lines);
        MakeActive();
        EXPECT_EQ(RecentItems(), c.kept);
        std::vector<std::wstring> entries;
        for (const std::wstring& line : c.kept)
            if (line != L"-") entries.push_back(line);
        EXPECT_EQ(MenuEntries(), Numbered(entries));
        Free();
    }
    WriteList(first(7));
    MakeActive();
    const std::wstring opened = Tone(L"opened.wav");
    ASSERT_TRUE(form->OpenAudioFile(opened));
    EXPECT_EQ(MenuEntries(), Numbered({opened, paths[0], paths[1], paths[2], paths[3]}));
}

// An empty line of the file is no entry. The welcome dialog, which reads
// the file itself, offers a label for it; chosen, the path "" is reported
// missing and nothing leaves the list (removing "" used to take the newest
// entry with it). At exit the file holds the two paths.
TEST_F(RecentFilesTest, AnEmptyLineIsNoEntryAndChoosingItRemovesNothing) {
    const std::wstring first = Tone(L"first.wav"), third = Tone(L"third.wav");
    WriteList({first, L"", third});
    MakeActive(true);
    EXPECT_EQ(RecentItems(), (std::vector<std::wstring>{first, third}));
    EXPECT_EQ(MenuEntries(), Numbered({first, third}));

    // The welcome dialog's label for the empty line, chosen.
    StartImaging();
    TDialogScript script;
    RunWithDialog<TWelcomeStartForm>(L"ActionWelcomeWindow", [](TWelcomeStartForm* welcome) {
        EXPECT_TRUE(welcome->lab2->Visible());
        EXPECT_EQ(welcome->lab2->Hint(), L"");
        welcome->lab2->Click();
    });
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L" was not found.");
    EXPECT_EQ(script.MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(MenuEntries(), Numbered({first, third}));

    form->FormClose();
    EXPECT_EQ(ReadList(), (std::vector<std::wstring>{first, third}));
}

// Other hand-edited lines: "-" parts the entries as a separator, a line of
// blanks is a path that does not exist (chosen, it is reported and removed
// by its text, nothing else goes), and a path of thousands of characters
// is shown shortened while the list keeps it whole.
TEST_F(RecentFilesTest, HandEditedLinesShowAndGoWithoutHarmToTheOthers) {
    const std::wstring first = Tone(L"a.wav"), last = Tone(L"b.wav");
    const std::wstring blanks = L"   ";
    std::wstring longPath = L"C:\\";
    while (longPath.size() < 3000) longPath += L"a folder of many\\";
    longPath += L"deep.wav";
    WriteList({first, L"-", blanks, longPath, last});
    MakeActive();
    TdxBarSubMenuControl* menu = OpenFileMenu();
    ASSERT_NE(menu, nullptr);
    const std::vector<TdxBarItemLink*> entries = EntryLinks(menu);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0]->Caption(), L"&1 " + first);
    EXPECT_TRUE(entries[1]->BeginGroup()) << "\"-\" shows no separator";
    EXPECT_EQ(entries[1]->Caption(), L"&2 " + blanks);
    const std::wstring shortened = entries[2]->Caption();
    EXPECT_LT(shortened.size(), 200u);
    EXPECT_NE(shortened.find(L"..."), std::wstring::npos) << UTF8Encode(shortened);
    EXPECT_EQ(shortened.substr(0, 6), L"&3 C:\\");
    EXPECT_EQ(entries[3]->Caption(), L"&4 " + last);

    TDialogScript script;
    ASSERT_TRUE(ClickEntry(menu, entries[1]));
    ASSERT_TRUE(PumpUntil([&] { return !script.MessageBoxes().empty(); })) << "no message for the blank line";
    EXPECT_EQ(script.MessageBoxes()[0].Text, blanks + L" was not found.");
    EXPECT_EQ(RecentItems(), (std::vector<std::wstring>{first, L"-", longPath, last}));
}

// Exit writes the list newest first, each line ended by CR LF; the Options
// dialog's clear and the welcome dialog's clear each empty the menu and the
// file.
TEST_F(RecentFilesTest, ExitWritesNewestFirstAndBothClearsEmptyMenuAndFile) {
    const std::vector<std::wstring> paths = {Tone(L"x.wav"), Tone(L"y.wav"), Tone(L"z.wav")};
    MakeActive(true);
    for (const std::wstring& path : paths) ASSERT_TRUE(form->OpenAudioFile(path));
    form->FormClose();
    {
        std::ifstream in(std::filesystem::path(UserFolder() + kListFile), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        TStringList read;
        read.LoadFromFile(UserFolder() + kListFile);
        const std::wstring text = paths[2] + L"\r\n" + paths[1] + L"\r\n" + paths[0] + L"\r\n";
        EXPECT_EQ(read.Text(), text);
        // The line ends as stored: CR LF in the file's UTF-16, no bare LF.
        std::size_t crlf = 0, lf = 0;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            if (bytes[i] == '\n' && bytes[i + 1] == 0) {
                ++lf;
                crlf += i >= 2 && bytes[i - 2] == '\r' && bytes[i - 1] == 0;
            }
        EXPECT_EQ(lf, 3u);
        EXPECT_EQ(crlf, 3u);
    }

    struct Clear {
        const char* which;
        std::function<void()> run;
    };
    StartImaging();
    const Clear clears[] = {
        {"Options",
         [&] {
             TDialogScript script;
             script.AnswerMessageBox(IDYES);
             RunWithDialog<TOptionsForm>(L"ActionOptions", [](TOptionsForm* options) {
                 options->ButtonDeleteRecent->Click();
                 options->SetModalResult(mrCancel);
             });
             EXPECT_EQ(script.MessageBoxes().size(), 1u);
         }},
        {"Welcome",
         [&] {
             RunWithDialog<TWelcomeStartForm>(L"ActionWelcomeWindow", [](TWelcomeStartForm* welcome) {
                 welcome->labClear->Click();
                 welcome->SetModalResult(mrCancel);
             });
         }},
    };
    for (const Clear& clear : clears) {
        SCOPED_TRACE(clear.which);
        for (const std::wstring& path : paths) ASSERT_TRUE(form->OpenAudioFile(path));
        form->FormClose();
        ASSERT_EQ(ReadList().size(), 3u);
        clear.run();
        EXPECT_TRUE(RecentItems().empty());
        EXPECT_TRUE(MenuEntries().empty());
        EXPECT_TRUE(ReadList().empty());
    }
}

}  // namespace
