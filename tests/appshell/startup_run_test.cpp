// Start-up, continued: the after-show step, the exit sequence, the message
// filter, the progress handlers, the help addresses, the splash and the
// shortcut and favorites files of a first and second run.
#include "tests/appshell/appshell_test_util.h"

#include <algorithm>

#include "app/editions.h"
#include "appmodel/favoritesfile.h"
#include "appmodel/shortcutsfile.h"
#include "appmodel/globals.h"
#include "app/program.h"
#include "app/splashform.h"
#include "imaging/PngImageList.h"
#include "imaging/PngSpeedButton.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/testseams.h"
#include "platform/graphics/resources.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/ticker.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

namespace {

using StartupTest = MainWindowTest;

TEST_F(StartupTest, AfterShowOpensTheCommandLineFileOrShowsTheWelcomeThenStartsTheCompanion) {
    TDialogScript script;
    {
        TShellScript shell;
        dialogs.welcomeOk = false;
        Make();
        form->TimerAfterShowTimer();
        EXPECT_EQ(dialogs.welcomeShown, 1);  // ShowStartDialog is on by default
        ASSERT_EQ(shell.Calls().size(), 1u);
        EXPECT_EQ(ExtractFileName(shell.Calls()[0].File), L"audiocompanion.exe");
        EXPECT_FALSE(form->TimerAfterShow()->Enabled());
        Free();
    }
    struct Case {
        std::wstring file;
        bool opens;
    } cases[] = {{L"missing.wav", false}, {L"notes.txt", false}, {L"song.wav", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(UTF8Encode(c.file));
        TShellScript shell;
        std::wstring path = Scratch() + c.file;
        if (c.file != L"missing.wav") Touch(c.file);
        ScriptDocument(1000);
        dialogs.welcomeShown = 0;
        log.Clear();
        Make(L"", {path});
        form->TimerAfterShowTimer();
        EXPECT_EQ(log.Count(L"IAudioEditor2.OpenFile"), c.opens ? 1 : 0);
        EXPECT_EQ(dialogs.welcomeShown, 0);
        EXPECT_EQ(shell.Calls().size(), c.opens ? 1u : 0u);
        Free();
    }
    // A file the editor refuses: no companion program either.
    TShellScript shell;
    std::wstring path = Touch(L"broken.wav");
    log.Fail(L"IAudioEditor2.OpenFile", L"cannot open");
    Make(L"", {path});
    EXPECT_THROW(form->TimerAfterShowTimer(), EAudioError);
    EXPECT_TRUE(shell.Calls().empty());
}

TEST_F(StartupTest, ExitAsksToConfirmAndWritesStateEvenWhenAStepFails) {
    TDialogScript script;
    Make();
    script.AnswerMessageBox(IDNO);
    EXPECT_FALSE(form->FormCloseQuery());
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"Are you sure you want to exit " + title + L"?");
    EXPECT_EQ(script.MessageBoxes()[0].Buttons(), static_cast<UINT>(MB_YESNO));
    script.AnswerMessageBox(IDYES);
    EXPECT_TRUE(form->FormCloseQuery());

    // The recent-files file cannot be written (a folder stands in its
    // place): the other steps still run and the failure is reported once.
    chrome().AddRecentFile(L"C:\\a.wav");
    ForceDirectories(UserFolder() + L"MRUList201202.dat");
    chrome().SetActiveGroupIndex(0);
    form->SetBounds(11, 12, 800, 420);
    form->FormClose();
    TMemIniFile ini(SettingsFile());
    EXPECT_EQ(ini.ReadInteger(L"FormPos", L"x", -1), 11);
    EXPECT_EQ(ini.ReadInteger(L"SYSTEM", L"BarQuickShowIndex", -1), 0);
    ASSERT_EQ(script.MessageBoxes().size(), 3u);
    EXPECT_EQ(script.MessageBoxes()[2].Icon(), static_cast<UINT>(MB_ICONERROR));
}

// The visible message boxes of this thread.
std::vector<HWND> VisibleMessageBoxes() {
    std::vector<HWND> boxes;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) {
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (IsWindowVisible(window) && std::wstring(name) == L"#32770")
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

// A program that closes this one without force asks each of its windows
// to close, and the bar windows pass the request on to the main window: the
// requests that arrive while the exit question is up open no second one.
// The question is the system's own here (the dialog script answers at
// once, so no question would stay up); it is answered No with its button.
TEST_F(StartupTest, CloseRequestsWhileTheExitQuestionIsUpOpenNoSecondQuestion) {
    Make();
    form->Show();
    PumpMessages();
    TdxBarControl* toolbar = dxBarToolbarWindow(bars().Bar(L"File"));
    ASSERT_NE(toolbar, nullptr);
    for (HWND window : {form->Handle(), toolbar->Handle(), form->Handle()})
        PostMessageW(window, WM_CLOSE, 0, 0);
    std::size_t mostBoxes = 0;
    std::wstring asked;
    bool seen = false;
    {
        // Timer messages come once the posted requests are all handled.
        testsupport::TTicker ticker([&] {
            const std::vector<HWND> boxes = VisibleMessageBoxes();
            if (boxes.empty()) return;
            seen = true;
            mostBoxes = std::max(mostBoxes, boxes.size());
            wchar_t text[256] = {};
            GetDlgItemTextW(boxes.front(), 0xFFFF, text, 256);
            asked = text;
            for (HWND box : boxes) PostMessageW(box, WM_COMMAND, IDNO, 0);
        });
        EXPECT_TRUE(PumpUntil([&] { return seen && VisibleMessageBoxes().empty(); }, 10000));
    }
    PumpMessages();
    EXPECT_EQ(mostBoxes, 1u);
    EXPECT_EQ(asked, L"Are you sure you want to exit " + title + L"?");
    EXPECT_TRUE(IsWindowVisible(form->Handle())) << "No keeps the program";
    // The question is asked again for the next request.
    TDialogScript script;
    script.AnswerMessageBox(IDNO);
    SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(script.MessageBoxes().size(), 1u);
}

// The same while a modified document is saved from the save prompt: the
// requests that come while the editor's progress handles messages ask
// nothing; the one close goes on.
TEST_F(StartupTest, CloseRequestsWhileTheSavePromptSavesAskNothing) {
    Make();
    OpenDocument(Touch(L"song.wav"), 44100);
    form->SetModified(true);
    TDialogScript script;
    script.AnswerMessageBox(IDYES);
    dialogs.formatAnswers = {true};
    log.OnCall(L"IAudioEditor2.SaveFile", [this] {
        PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
        PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
        form->AudioEditorBlockOperation(50);  // handles the waiting messages
        form->AudioEditorEndOperation();
    });
    EXPECT_TRUE(form->FormCloseQuery());
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"Do you want to save the changes you made to \"" + Scratch() +
                                                 L"song.wav\"?");
    EXPECT_EQ(log.Count(L"IAudioEditor2.SaveFile"), 1);
}

TEST_F(StartupTest, TheRecentFilesFileIsReadAtStartAndWrittenAtExit) {
    ForceDirectories(UserFolder());
    TStringList lines;
    for (int i = 1; i <= 7; ++i) lines.Add(L"C:\\music\\track" + std::to_wstring(i) + L".wav");
    lines.SaveToFile(UserFolder() + L"MRUList201202.dat");
    Make();
    // The first five are kept, as an addition leaves the list.
    EXPECT_EQ(RecentItems(), (std::vector<std::wstring>{L"C:\\music\\track1.wav", L"C:\\music\\track2.wav",
                                                         L"C:\\music\\track3.wav", L"C:\\music\\track4.wav",
                                                         L"C:\\music\\track5.wav"}));
    chrome().AddRecentFile(L"C:\\music\\new.wav");
    EXPECT_EQ(RecentItems().size(), 5u);
    form->FormClose();
    TStringList back;
    back.LoadFromFile(UserFolder() + L"MRUList201202.dat");
    ASSERT_EQ(back.Count(), 5);
    EXPECT_EQ(back[0], L"C:\\music\\new.wav");
    EXPECT_EQ(back[1], L"C:\\music\\track1.wav");
}

TEST_F(StartupTest, TheMessageFilterPopsTheContextMenuAndLetsTheDoubleClickPass) {
    Make();
    HWND editorWindow = form->EditorControl()->Handle();
    MSG down{editorWindow, WM_RBUTTONDOWN, 0, 0, 0, {}};
    MSG up{editorWindow, WM_RBUTTONUP, 0, 0, 0, {}};
    MSG dbl{editorWindow, WM_LBUTTONDBLCLK, 0, 0, 0, {}};
    MSG other{form->Handle(), WM_RBUTTONUP, 0, 0, 0, {}};
    EXPECT_TRUE(form->ApplicationMessageFilter(down));
    EXPECT_TRUE(chrome().LastPopup().empty());
    EXPECT_TRUE(form->ApplicationMessageFilter(up));
    EXPECT_EQ(chrome().LastPopup(), L"PopupMenu");
    EXPECT_FALSE(form->ApplicationMessageFilter(dbl));
    EXPECT_FALSE(form->ApplicationMessageFilter(other));
    // The editor's double click selects all.
    OpenDocument(Touch(L"a.wav"), 500);
    log.Clear();
    editor->OnDblClick();
    EXPECT_EQ(log.TextsOf(L"Position"),
              (std::vector<std::wstring>{L"IAudioEditor2Position.SetSelectionActive(true)",
                                         L"IAudioEditor2Position.SetSelectionStart(0)",
                                         L"IAudioEditor2Position.GetLength()",
                                         L"IAudioEditor2Position.SetSelectionEnd(500)"}));
}

TEST_F(StartupTest, LongOperationsDisableTheWindowAndShowTheProgress) {
    Make();
    form->AudioEditorBlockOperation(0);
    EXPECT_FALSE(form->Enabled());
    EXPECT_TRUE(progress->showing);
    form->AudioEditorBlockOperation(40);
    form->AudioEditorBlockOperation(100);
    EXPECT_EQ(progress->shows, 1);
    EXPECT_EQ(progress->positions, (std::vector<int>{0, 40, 100}));
    form->AudioEditorEndOperation();
    EXPECT_TRUE(form->Enabled());
    EXPECT_FALSE(progress->showing);
    EXPECT_EQ(progress->hides, 1);
    form->AudioEditorEndOperation();
    EXPECT_EQ(progress->hides, 1);
    // The editor's own events reach the handlers.
    editor->OnBlockOperation(5);
    EXPECT_FALSE(form->Enabled());
    editor->OnEndOperation();
    EXPECT_TRUE(form->Enabled());
}

TEST_F(StartupTest, HelpAndWebCommandsOpenTheEditionsAddresses) {
    for (const wchar_t* t : {L"Velmora Pro", L"Oskeld"}) {
        TShellScript shell;
        Make(t);
        const std::wstring home = TGlobalVars::HomePageUrl;
        Run(L"ActionProductPage");
        Run(L"ActionTechnicalSupport");
        Run(L"ActionCompanyHomepage");
        form->RunHandler(L"dxBarButtonFAQ1Click");
        form->RunHandler(L"dxBarButtonFAQ4Click");
        ASSERT_GE(shell.Calls().size(), 4u);
        EXPECT_EQ(shell.Calls()[0].File, home);
        EXPECT_EQ(shell.Calls()[1].File, TGlobalVars::SupportUrl);
        EXPECT_EQ(shell.Calls()[2].File, home);
        if (std::wstring(t) == L"Velmora Pro") {
            EXPECT_EQ(shell.Calls()[3].File, home + L"Tutorials_Recording_How_To_Change_The_Audio_Source_in_Vista.html");
            ASSERT_EQ(shell.Calls().size(), 5u);
            EXPECT_EQ(shell.Calls()[4].File, home + L"Tutorials_Editing.html");
        } else {
            EXPECT_EQ(shell.Calls()[3].File, home + L"vistaproblem/");
            EXPECT_EQ(shell.Calls().size(), 4u);  // entry 4 opens a help topic
        }
        Free();
    }
}

TEST_F(StartupTest, TheSplashFadesIn85StepsAndPremultipliesItsPixels) {
    std::vector<int> steps = TFormSplash::FadeSteps();
    ASSERT_EQ(steps.size(), 85u);
    EXPECT_EQ(std::vector<int>(steps.begin(), steps.begin() + 6), (std::vector<int>{8, 16, 24, 32, 39, 46}));
    EXPECT_EQ(std::vector<int>(steps.end() - 3, steps.end()), (std::vector<int>{253, 254, 255}));
    std::uint8_t px[] = {200, 100, 255, 128, 10, 20, 30, 0, 1, 2, 3, 255};
    PremultiplyAlpha(px, 3);
    EXPECT_EQ(std::vector<int>(px, px + 12), (std::vector<int>{100, 50, 128, 128, 0, 0, 0, 0, 1, 2, 3, 255}));
}

TEST_F(StartupTest, AMissingOrUnreadableSplashPictureShowsNoSplash) {
    std::wstring bad = Touch(L"splash.png");
    for (const std::wstring& file : {Scratch() + L"none.png", bad}) {
        auto* splash = TCustomForm::Make<TFormSplash>(nullptr);
        EXPECT_FALSE(splash->FadeIn(file));
        EXPECT_FALSE(splash->Visible());
        EXPECT_FALSE(splash->TimerSplash()->Enabled());
        splash->Free();
    }
}

TEST_F(StartupTest, TheShippedSplashFadesInAndItsTimerClosesIt) {
    std::wstring file = IncludeTrailingBackslash(ExtractFilePath(Application->ExeName())) + L"splash.png";
    if (!FileExists(file)) GTEST_SKIP() << "splash.png is not beside the test program";
    auto* splash = TCustomForm::Make<TFormSplash>(nullptr);
    ASSERT_TRUE(splash->FadeIn(file));
    EXPECT_TRUE(splash->Visible());
    EXPECT_TRUE(splash->TimerSplash()->Enabled());
    EXPECT_EQ(splash->ClientWidth(), 480);
    HWND handle = splash->Handle();
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(handle); }, 5000));
}

}  // namespace

namespace {

TEST_F(StartupTest, FirstRunWritesTheShortcutAndFavoritesFilesAndASecondRunAppliesThem) {
    Make();
    ASSERT_TRUE(FileExists(ShortcutsFileName()));
    ASSERT_TRUE(FileExists(FavoritesFileName()));
    // One shortcut section per command, in the action list's order.
    TMemIniFile shortcuts(ShortcutsFileName());
    TStringList sections;
    shortcuts.ReadSections(&sections);
    ASSERT_EQ(sections.Count(), form->ActionList()->ActionCount());
    EXPECT_EQ(shortcuts.ReadString(L"Action1", L"Shortcut", L"?"), L"Ctrl+Z");
    EXPECT_EQ(form->ActionList()->Actions(0)->Name(), L"ActionUndo");
    // The favorites show as the Favorites group's links, in file order.
    std::vector<TFavorite> favorites = ReadFavorites();
    ASSERT_FALSE(favorites.empty());
    ASSERT_EQ(chrome().FavoriteLinks().size(), favorites.size());
    EXPECT_EQ(chrome().FavoriteLinks()[0].Caption, FavoriteLinkOf(favorites[0]).Caption);
    Free();

    // A changed shortcut file takes effect at the next start.
    TMemIniFile edit(ShortcutsFileName());
    edit.WriteString(L"Action1", L"Shortcut", L"Ctrl+U");
    edit.UpdateFile();
    Make();
    EXPECT_EQ(ShortCutToText(form->FindAction(L"ActionUndo")->ShortCut()), L"Ctrl+U");
}

}  // namespace

namespace {

// The windows of this thread titled "Processing...".
BOOL CALLBACK CollectProgressWindow(HWND w, LPARAM out) {
    wchar_t text[64]{};
    GetWindowTextW(w, text, 64);
    if (std::wstring(text) == L"Processing...") reinterpret_cast<std::vector<HWND>*>(out)->push_back(w);
    return TRUE;
}

std::vector<HWND> ProgressWindows() {
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), CollectProgressWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

TEST_F(StartupTest, TheProgramsProgressWindowShowsCentredAndCollapsesWhenHidden) {
    Make();
    form->SetBounds(100, 80, 900, 500);
    std::unique_ptr<IProgressWindow> window = TMainFormParts::Program().MakeProgressWindow();
    EXPECT_FALSE(window->Showing());
    window->ShowCentered(form);
    EXPECT_TRUE(window->Showing());
    window->SetPosition(42);
    EXPECT_EQ(window->Position(), 42);
    std::vector<HWND> shown = ProgressWindows();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(IsWindowVisible(shown[0]));
    RECT r{};
    GetWindowRect(shown[0], &r);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 128);
    EXPECT_EQ(r.left, 100 + (900 - 300) / 2);
    EXPECT_EQ(r.top, 80 + (500 - 128) / 2);
    window->HideCollapsed();
    EXPECT_FALSE(window->Showing());
    // Collapsed to 0 x 0 without a border (the border change may give the
    // window a new handle).
    std::vector<HWND> hidden = ProgressWindows();
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_FALSE(IsWindowVisible(hidden[0]));
    GetWindowRect(hidden[0], &r);
    EXPECT_EQ(r.right - r.left, 0);
    EXPECT_EQ(r.bottom - r.top, 0);
    EXPECT_EQ(GetWindowLongW(hidden[0], GWL_STYLE) & WS_BORDER, 0);
}

}  // namespace
