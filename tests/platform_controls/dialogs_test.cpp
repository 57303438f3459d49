// Message boxes and common dialogs through the test seams, files dropped
// from the shell, shell calls, and captures of shown windows.
#include "tests/platform_controls/controls_test_util.h"

#include "platform/controls/comctrls.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/extctrls.h"
#include "platform/rtl/fileutils.h"
#include "platform/controls/shell.h"
#include "platform/controls/stdctrls.h"

#include <algorithm>

namespace {

// Drives message boxes, common dialogs, shell calls and window captures from the calling side.
// While a TDialogScript or TShellScript object is in scope, calls are answered or recorded by it
// instead of reaching the system, so the usual order is to create the script, queue answers, make
// the calls and then read the records. The tests without a script run the real system: a timer
// cancels the real file dialogs from inside their own loop, and cmd.exe writes files whose
// appearance proves that it ran. The capture test shows a form and counts coloured pixels in the
// bitmaps.
class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override { Application->Initialize(); }
};

// ---------------------------------------------------------------------------
// Message boxes
// ---------------------------------------------------------------------------

TEST_F(DialogsTest, MessageBoxesTakeTheScriptedAnswerAndRecordWhatTheyShow) {
    // The script answers from here to the end of the test. Queued answers are used up in the order
    // they were added, one for each box.
    TDialogScript script;
    // The answers are returned as queued, even where the box has no such button: the second box is
    // MB_YESNO and still gives IDCANCEL.
    script.AnswerMessageBox(IDNO);
    script.AnswerMessageBox(IDCANCEL);
    // The first box below passes an empty caption, and this title is what its record shows in
    // place of it.
    Application->SetTitle(L"Editor");
    int first = Application->MessageBox(L"Do you want to save the changes you made to \"a.wav\"?", L"",
                                        MB_YESNOCANCEL | MB_ICONQUESTION);
    int second = Application->MessageBox(L"Overwrite?", L"Overwrite Shortcut key", MB_YESNO | MB_ICONQUESTION);
    // Unscripted: the default button answers.
    int third = Application->MessageBox(L"Are you sure?", L"", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    // The free function goes through the same script as Application->MessageBox, so this box lands
    // in the same list as the other three.
    int fourth = ShowMessageBox(nullptr, L"Done", L"Info", MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(first, IDNO);
    EXPECT_EQ(second, IDCANCEL);
    // The queue was empty by the third box. MB_DEFBUTTON2 makes the second button of Yes/No the
    // default, so the result is IDNO.
    EXPECT_EQ(third, IDNO);
    EXPECT_EQ(fourth, IDOK);
    const auto& boxes = script.MessageBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].Caption, L"Editor");
    EXPECT_EQ(boxes[0].Text, L"Do you want to save the changes you made to \"a.wav\"?");
    // The style is recorded whole and read back in parts: Buttons() leaves out the icon bits and
    // Icon() leaves out the button bits. The casts only match the unsigned type, as the MB_
    // constants are signed.
    EXPECT_EQ(boxes[0].Buttons(), static_cast<UINT>(MB_YESNOCANCEL));
    EXPECT_EQ(boxes[0].Icon(), static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_TRUE(boxes[0].Scripted);
    EXPECT_EQ(boxes[1].Caption, L"Overwrite Shortcut key");
    EXPECT_FALSE(boxes[2].Scripted);
    EXPECT_EQ(boxes[2].Icon(), static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(boxes[3].Icon(), static_cast<UINT>(MB_ICONINFORMATION));
}

// Current() follows the scopes: null, outer, inner, outer again, null. A script left behind would
// change the tests that need the real system dialogs.
TEST_F(DialogsTest, ScriptsNestAndEndWithTheirScope) {
    EXPECT_EQ(TDialogScript::Current(), nullptr);
    {
        TDialogScript outer;
        {
            TDialogScript inner;
            inner.AnswerMessageBox(IDYES);
            // The innermost script both answers and records the box. The outer one is not told,
            // which is why its list is still empty afterwards.
            EXPECT_EQ(ShowMessageBox(nullptr, L"inner", L"", MB_YESNO), IDYES);
            EXPECT_EQ(inner.MessageBoxes().size(), 1u);
        }
        EXPECT_EQ(TDialogScript::Current(), &outer);
        EXPECT_TRUE(outer.MessageBoxes().empty());
    }
    EXPECT_EQ(TDialogScript::Current(), nullptr);
}

TEST_F(DialogsTest, AMessageBoxFromAModalFormsButtonIsAnsweredInsideTheLoop) {
    TDialogScript script;
    script.AnswerMessageBox(IDYES);
    FormHolder<> dialog;
    auto* button = new TButton(dialog.form);
    button->SetParent(dialog.form);
    // Runs inside ShowModal. The scripted IDYES sets the modal result, which is what ends the
    // loop; with another answer the form would stay open and the test would hang.
    button->OnClick = [&](TObject*) {
        if (Application->MessageBox(L"Close now?", L"", MB_YESNO | MB_ICONQUESTION) == IDYES)
            dialog->SetModalResult(mrYes);
    };
    // The click has to be queued before ShowModal, because that call does not return until the
    // form closes. The modal loop then picks the click up.
    PostCall([&] { ClickControl(button); });
    EXPECT_EQ(dialog->ShowModal(), mrYes);
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    // The handler named no owner window, yet the box belongs to the modal form.
    EXPECT_EQ(script.MessageBoxes()[0].Owner, dialog->Handle());
}

// ---------------------------------------------------------------------------
// Common dialogs
// ---------------------------------------------------------------------------

TEST_F(DialogsTest, OpenAndSaveDialogsAreScripted) {
    TDialogScript script;
    FormHolder<> f;
    auto* open = new TOpenDialog(f.form);
    open->SetFilter(L"Audio files|*.wav;*.mp3|All files|*.*");
    open->SetFilterIndex(2);
    open->SetInitialDir(L"C:\\music");
    open->SetTitle(L"Open");
    open->SetOptions(ofFileMustExist | ofAllowMultiSelect | ofHideReadOnly);
    // The answer holds the accepted flag, the chosen files and the filter index the user ended on.
    // That index is 1 while the dialog was opened with 2, so the two values can be told apart
    // below.
    script.AnswerFileDialog({true, {L"C:\\music\\a.wav", L"C:\\music\\b.mp3"}, 1});
    EXPECT_TRUE(open->Execute());
    // With several files chosen, FileName is the first of them and Files holds the whole list.
    EXPECT_EQ(open->FileName(), L"C:\\music\\a.wav");
    ASSERT_EQ(open->Files()->Count(), 2);
    EXPECT_EQ(open->Files()->Strings(1), L"C:\\music\\b.mp3");
    EXPECT_EQ(open->FilterIndex(), 1);

    auto* save = new TSaveDialog(f.form);
    save->SetDefaultExt(L"wav");
    save->SetFileName(L"Untitled");
    save->SetOptions(ofOverwritePrompt);
    EXPECT_FALSE(save->Execute());  // not scripted: cancelled
    // A cancelled dialog leaves its name alone, and the default extension is not added to it
    // either.
    EXPECT_EQ(save->FileName(), L"Untitled");

    ASSERT_EQ(script.FileDialogs().size(), 2u);
    const TFileDialogRecord& first = script.FileDialogs()[0];
    EXPECT_FALSE(first.Save);
    EXPECT_EQ(first.Filter, L"Audio files|*.wav;*.mp3|All files|*.*");
    // Records keep what the dialog was opened with, not what came out: 2 here, although
    // FilterIndex() is already 1 after the answer.
    EXPECT_EQ(first.FilterIndex, 2);
    EXPECT_EQ(first.InitialDir, L"C:\\music");
    EXPECT_EQ(first.Title, L"Open");
    EXPECT_TRUE(first.Options & ofAllowMultiSelect);
    EXPECT_TRUE(first.Options & ofFileMustExist);
    const TFileDialogRecord& second = script.FileDialogs()[1];
    EXPECT_TRUE(second.Save);
    EXPECT_EQ(second.DefaultExt, L"wav");
    EXPECT_EQ(second.FileName, L"Untitled");
    EXPECT_TRUE(second.Options & ofOverwritePrompt);
}

TEST_F(DialogsTest, FolderPickerIsScripted) {
    TDialogScript script;
    // Used in both directions: it names the folder to start from and receives the chosen one.
    // After a cancel it must still hold the start folder.
    std::wstring folder = L"C:\\start";
    script.AnswerFolder(false);
    EXPECT_FALSE(SelectFolder(nullptr, folder, L"Please select a folder", 65));
    EXPECT_EQ(folder, L"C:\\start");
    script.AnswerFolder(true, L"C:\\chosen");
    EXPECT_TRUE(SelectFolder(nullptr, folder, L"Please select a folder", 65));
    EXPECT_EQ(folder, L"C:\\chosen");
    ASSERT_EQ(script.FolderDialogs().size(), 2u);
    EXPECT_EQ(script.FolderDialogs()[0].Title, L"Please select a folder");
    // The record keeps the start folder, so it does not change when the second call writes its
    // choice into the variable.
    EXPECT_EQ(script.FolderDialogs()[0].Folder, L"C:\\start");
    EXPECT_EQ(script.FolderDialogs()[1].Flags, 65u);
}

TEST_F(DialogsTest, ColorDialogTakesTheScriptedColourAndAnUnscriptedOneCancels) {
    TDialogScript script;
    // Built on the stack without an owner, so the end of the scope destroys it and no other
    // component may free it.
    TColorDialog dialog(nullptr);
    dialog.SetColor(clRed);
    script.AnswerColorDialog(true, 0x123456);
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Color(), 0x123456u);
    script.AnswerColorDialog(false);
    EXPECT_FALSE(dialog.Execute());
    // The two refusals come by different ways, first a queued false and then an empty queue. Both
    // leave the colour from the first call in place.
    EXPECT_FALSE(dialog.Execute());  // nothing scripted: Cancel
    EXPECT_EQ(dialog.Color(), 0x123456u);
    ASSERT_EQ(script.ColorDialogs().size(), 3u);
    // The colour on opening is recorded before the answer is applied: clRed for the first call,
    // and for the third the 0x123456 that the first one set.
    EXPECT_EQ(script.ColorDialogs()[0].Color, clRed);
    EXPECT_EQ(script.ColorDialogs()[2].Color, 0x123456u);
}

TEST_F(DialogsTest, FontDialogTakesTheScriptedFaceAndAnUnscriptedOneCancels) {
    TDialogScript script;
    TFontDialog dialog(nullptr);
    dialog.Font()->SetName(L"Arial");
    dialog.Font()->SetSize(12);
    // The answer carries only a face name, so the size of 12 set above has to survive the accepted
    // dialog.
    script.AnswerFontDialog(true, L"Courier New");
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Font()->Name(), L"Courier New");
    EXPECT_EQ(dialog.Font()->Size(), 12);
    EXPECT_FALSE(dialog.Execute());  // nothing scripted: Cancel
    EXPECT_EQ(dialog.Font()->Name(), L"Courier New");
    ASSERT_EQ(script.FontDialogs().size(), 2u);
    EXPECT_EQ(script.FontDialogs()[0].FontName, L"Arial");
    EXPECT_EQ(script.FontDialogs()[1].FontName, L"Courier New");
}

// The system's open dialog, shown for real and closed by a key from inside
// its loop: the dialog code works beneath the seam.
// EnumThreadWindows callback: stores the first visible dialog window in the
// HWND that found points to.
BOOL CALLBACK FindVisibleDialog(HWND window, LPARAM found) {
    // Longer class names are cut to fit the buffer. The name looked for has six characters, so a
    // cut name of fifteen can't be mistaken for it.
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    // #32770 is the window class of the system's dialogs. Returning TRUE goes on to the next
    // window, so hidden dialogs and other windows are passed over.
    if (!IsWindowVisible(window) || std::wstring(name) != L"#32770") return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    // FALSE stops the enumeration, which keeps the first match from being overwritten by a later
    // one.
    return FALSE;
}

// The system's open and save dialogs open centred on the window that asked,
// inside the work area when that window stands near its edge.
TEST_F(DialogsTest, TheSystemsFileDialogsOpenCentredOnTheirOwner) {
    RECT work{};
    // The work area leaves out the taskbar and need not start at 0,0, so the owner places in the
    // table are offsets from its corner.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const struct {
        const char* name;
        bool save;
        int left, top;  // the owner's place, from the work area's top-left
        int width, height;
    } cases[] = {
        {"open, owner in the middle", false, 200, 150, 700, 500},
        {"save, owner in the middle", true, 260, 120, 700, 500},
        // Centred on this owner, the dialog would stand off the work area.
        {"open, small owner at the top-left corner", false, 0, 0, 240, 160},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormHolder<> f;
        f->SetBounds(work.left + c.left, work.top + c.top, c.width, c.height);
        f->Show();
        // The owner must be shown and active before the dialog is opened on it.
        PumpUntil([&] { return f->Active(); });
        // One object serves both kinds, as the save dialog derives from the open dialog. The call
        // below selects which Execute runs.
        TSaveDialog dialog(f.form);
        dialog.SetFilter(L"All files|*.*");
        // Filled by the timer while the dialog is up, since its window is gone once Execute
        // returns. It stays all zero if no dialog was ever found.
        RECT shown{};
        // Execute blocks in the dialog's own message loop, but timer messages are still delivered
        // there, so this handler can run while the dialog is open.
        TTimer closer(nullptr);
        closer.SetInterval(200);
        closer.OnTimer = [&](TObject*) {
            HWND window = nullptr;
            EnumThreadWindows(GetCurrentThreadId(), FindVisibleDialog, reinterpret_cast<LPARAM>(&window));
            // The dialog may not be visible yet. The timer stays enabled and looks again at the
            // next tick.
            if (!window) return;
            // Stopped first, so that a later tick does not measure or cancel the dialog a second
            // time while it closes.
            closer.SetEnabled(false);
            GetWindowRect(window, &shown);
            // The command a Cancel button would send. It is posted, so the dialog handles it in
            // its own loop after this handler has returned.
            PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
        };
        // The qualified name calls the base class version directly, so the same object shows an
        // open dialog. Both return false because the timer cancels them.
        EXPECT_FALSE(c.save ? dialog.Execute(f->Handle()) : dialog.TOpenDialog::Execute(f->Handle()));
        ASSERT_GT(shown.right - shown.left, 0) << "no dialog was seen";
        RECT owner{};
        GetWindowRect(f->Handle(), &owner);
        const int width = shown.right - shown.left, height = shown.bottom - shown.top;
        // Centres first, then holds the result inside the work area. With the work area at 0, an
        // owner from 0 to 240 and a dialog 800 wide, the centre gives (0 + 240 - 800) / 2 = -280,
        // which is raised to 0. The left and top limits are applied last, so they win if the
        // dialog is larger than the work area.
        const int expectedLeft = std::max<int>(work.left, std::min<int>((owner.left + owner.right - width) / 2, work.right - width));
        const int expectedTop = std::max<int>(work.top, std::min<int>((owner.top + owner.bottom - height) / 2, work.bottom - height));
        // One pixel of play covers the rounding when the halved sum is odd.
        EXPECT_NEAR(shown.left, expectedLeft, 1);
        EXPECT_NEAR(shown.top, expectedTop, 1);
    }
}

TEST_F(DialogsTest, TheSystemsOpenDialogRunsWhenNotScripted) {
    FormHolder<> f;
    f->Show();
    PumpUntil([&] { return f->Active(); });
    auto* open = new TOpenDialog(f.form);
    open->SetFilter(L"All files|*.*");
    bool shown = false;
    // Shows that the component raises its event for the real dialog too, not only that Execute
    // came back.
    open->OnShow = [&](TObject*) { shown = true; };
    TTimer closer(nullptr);
    closer.SetInterval(300);
    closer.OnTimer = [&](TObject*) {
        // The dialog runs on this thread: look for it among this thread's
        // windows (the foreground window may belong to another test program).
        HWND dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindVisibleDialog, reinterpret_cast<LPARAM>(&dialog));
        if (dialog) {
            closer.SetEnabled(false);
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    };
    // There is no script in scope here, so this opens the system's dialog and blocks until the
    // timer cancels it.
    EXPECT_FALSE(open->Execute(f->Handle()));
    EXPECT_TRUE(shown);
}

// ---------------------------------------------------------------------------
// Shell
// ---------------------------------------------------------------------------

// A form that takes files dropped from the shell.
struct TDropForm : public TForm {
    explicit TDropForm(TComponent* owner) : TForm(owner) {}
    // One entry for each WM_DROPFILES message, holding the names of that drop in their order.
    std::vector<std::vector<std::wstring>> drops;
    void Dispatch(TMessage& message) override {
        if (message.Msg == WM_DROPFILES) {
            drops.push_back(TakeDroppedFiles(reinterpret_cast<HDROP>(message.WParam)));
            // The message ends here and the base class does not see it. All other messages go on
            // to TForm.
            return;
        }
        TForm::Dispatch(message);
    }
};

TEST_F(DialogsTest, AFileDroppedFromTheShellReachesTheForm) {
    FormHolder<TDropForm> f;
    f->Show();
    AcceptDroppedFiles(f->Handle());
    EXPECT_TRUE(GetWindowLongPtrW(f->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    // 3 + 300 + 1 + 200 + 4 = 508 characters, well over MAX_PATH (260), so a fixed buffer of that
    // size would cut it.
    std::wstring longName = L"C:\\" + std::wstring(300, L'x') + L"\\" + std::wstring(200, L'y') + L".wav";
    std::wstring plain = L"C:\\music\\tone \u00e9t\u00e9.wav";
    // Posted like a real drop, so the names are read later from the message loop. Each message
    // gets a drop handle of its own.
    PostMessageW(f->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDropHandle({plain})), 0);
    PostMessageW(f->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDropHandle({longName, plain})), 0);
    PumpUntil([&] { return f->drops.size() == 2; });
    ASSERT_EQ(f->drops.size(), 2u);
    EXPECT_EQ(f->drops[0], (std::vector<std::wstring>{plain}));
    ASSERT_EQ(f->drops[1].size(), 2u);
    // Names of any length come whole.
    EXPECT_EQ(f->drops[1][0], longName);
    AcceptDroppedFiles(f->Handle(), false);
    // Turning acceptance off has to clear the same extended style bit that was checked above.
    EXPECT_FALSE(GetWindowLongPtrW(f->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
}

TEST_F(DialogsTest, ShellCallsAreRecordedWhileScripted) {
    // While this object lives, the calls below are only noted and report success. No browser or
    // program is started.
    TShellScript script;
    EXPECT_TRUE(ShellOpen(L"https://www.example.com/support/"));
    EXPECT_TRUE(ShellOpen(L"C:\\tools\\burn.exe", L"", L"C:\\tools", nullptr, SW_SHOWNORMAL));
    EXPECT_TRUE(StartProgram(L"C:\\windows\\system32\\control.exe mmsys.cpl,,1", SW_SHOWNORMAL));
    ASSERT_EQ(script.Calls().size(), 3u);
    EXPECT_EQ(script.Calls()[0].Verb, L"open");
    EXPECT_EQ(script.Calls()[0].File, L"https://www.example.com/support/");
    EXPECT_EQ(script.Calls()[1].Directory, L"C:\\tools");
    // Program marks a StartProgram call, whose whole command line is kept in File without being
    // split into program and arguments.
    EXPECT_TRUE(script.Calls()[2].Program);
    EXPECT_EQ(script.Calls()[2].File, L"C:\\windows\\system32\\control.exe mmsys.cpl,,1");
}

TEST_F(DialogsTest, StartProgramAndShellOpenRunProgramsForReal) {
    // The process id keeps test programs that run side by side out of each other's folder.
    std::wstring folder = TempPath() + L"ae_controls_shell_" +
                          IntToStr(GetCurrentProcessId());
    ForceDirectories(folder);
    std::wstring first = folder + L"\\first.txt", second = folder + L"\\second.txt";
    // Files left by an earlier run with the same id would satisfy the waits below before any
    // program had run.
    DeleteFileW(first.c_str());
    DeleteFileW(second.c_str());
    EXPECT_TRUE(StartProgram(L"cmd.exe /c echo one> \"" + first + L"\"", SW_HIDE));
    EXPECT_TRUE(ShellOpen(L"cmd.exe", L"/c echo two> \"" + second + L"\"", folder, nullptr, SW_HIDE));
    // Both calls return once the program is started, not when it is done, so the files are waited
    // for.
    EXPECT_TRUE(PumpUntil([&] { return FileExists(first) && FileExists(second); }, 20000));
    // Cleared first, so that a nonzero code afterwards can only come from the failed start.
    SetLastError(0);
    EXPECT_FALSE(StartProgram(L"C:\\no\\such\\program.exe"));
    EXPECT_NE(GetLastError(), 0u) << "the system's reason";
    // A program whose needed file is missing is not started.
    const std::wstring third = folder + L"\\third.txt";
    SetLastError(0);
    // The last argument lists files that must exist before the program is started. One is missing,
    // so the call fails with ERROR_FILE_NOT_FOUND.
    EXPECT_FALSE(StartProgram(L"cmd.exe /c echo three> \"" + third + L"\"", SW_HIDE, {folder + L"\\no such.cpl"}));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(StartProgram(L"cmd.exe /c echo three> \"" + third + L"\"", SW_HIDE, {first}));
    EXPECT_TRUE(PumpUntil([&] { return FileExists(third); }, 20000)) << "a need that is there starts it";
    EXPECT_FALSE(ShellOpen(L"C:\\no\\such\\document.none"));
    // The programs that wrote the files may still hold them open for a while.
    EXPECT_TRUE(PumpUntil(
        [&] {
            bool gone = true;
            // The delete stands to the left of && gone, so every file is tried in each round even
            // after one has failed. A file that no longer exists counts as gone, which lets later
            // rounds succeed.
            for (const std::wstring& file : {first, second, third})
                gone = (DeleteFileW(file.c_str()) || !FileExists(file)) && gone;
            return gone;
        },
        20000));
    // Removes only an empty directory, so it has to come after the files are gone.
    RemoveDirectoryW(folder.c_str());
}

// ---------------------------------------------------------------------------
// Captures
// ---------------------------------------------------------------------------

TEST_F(DialogsTest, CapturesTakeSystemControlsFromTheScreenAndOwnPaintingByPrint) {
    FormHolder<> f;
    f->SetBounds(80, 80, 420, 300);
    f->SetColor(clWhite);
    auto* edit = new TEdit(f.form);
    edit->SetParent(f.form);
    edit->SetBounds(10, 10, 150, 24);
    edit->Font()->SetColor(clRed);
    edit->SetText(L"WWWWWWWW");
    auto* button = new TButton(f.form);
    button->SetParent(f.form);
    button->SetBounds(10, 50, 120, 30);
    button->SetCaption(L"MMMMMM");
    auto* view = new TListView(f.form);
    view->SetParent(f.form);
    view->SetBounds(10, 100, 300, 150);
    view->SetViewStyle(vsReport);
    view->Columns()->Add()->SetWidth(200);
    for (int i = 0; i < 3; ++i) view->Items()->Add()->SetCaption(L"Row " + IntToStr(i));
    view->SetSelected(view->Items()->Item(1));
    // The list view has the focus: its selection shows in the highlight
    // colour, and the edit's text is not selected.
    f->SetActiveControl(view);
    f->Show();
    PumpUntil([&] { return f->Active(); });
    // Lets paint messages that are still queued run, as screen captures can only take what is
    // already drawn.
    PumpMessages();

    // Counts the pixels that pass the given test. The checks use counts with a margin, because
    // smoothed text has few pixels of the exact colour.
    auto countNear = [](const TWindowCapture& c, auto&& test) {
        int n = 0;
        for (int y = 0; y < c.Bitmap->Height(); ++y)
            for (int x = 0; x < c.Bitmap->Width(); ++x) n += test(c.Pixel(x, y)) ? 1 : 0;
        return n;
    };
    auto reddish = [](TColor c) { return GetRValue(c) > 180 && GetGValue(c) < 90 && GetBValue(c) < 90; };
    auto dark = [](TColor c) { return GetRValue(c) < 90 && GetGValue(c) < 90 && GetBValue(c) < 90; };
    // clHighlight names a system colour and is not an RGB value, so it must be resolved before it
    // can be compared with pixels.
    TColor highlight = ColorToRGB(clHighlight);

    TWindowCapture editShot = CaptureControl(edit);
    EXPECT_EQ(editShot.Method, TCaptureMethod::Screen);
    EXPECT_EQ(editShot.Bitmap->Width(), 150);
    EXPECT_EQ(editShot.Bitmap->PixelFormat(), pf32bit);
    EXPECT_GT(countNear(editShot, reddish), 20);  // the red text

    TWindowCapture buttonShot = CaptureControl(button);
    EXPECT_EQ(buttonShot.Method, TCaptureMethod::Screen);
    EXPECT_GT(countNear(buttonShot, dark), 20);  // the caption
    // The edit with the red text is just above the button. Red here would mean that the wrong area
    // was captured.
    EXPECT_EQ(countNear(buttonShot, reddish), 0);

    TWindowCapture viewShot = CaptureControl(view);
    EXPECT_EQ(viewShot.Method, TCaptureMethod::Screen);
    EXPECT_GT(countNear(viewShot, [&](TColor c) { return c == highlight; }), 100);  // the selected row
    EXPECT_GT(countNear(viewShot, dark), 20);

    // The form paints itself: printed, with its children in place.
    TWindowCapture formShot = CaptureWindow(f->Handle());
    EXPECT_EQ(formShot.Method, TCaptureMethod::Print);
    EXPECT_EQ(formShot.Bitmap->Width(), 420);
    POINT client{0, 0};
    ClientToScreen(f->Handle(), &client);
    // The bitmap covers the whole window with its frame and title bar, while the controls are
    // placed in client coordinates. This is the distance between the two origins.
    int dx = client.x - f->Left(), dy = client.y - f->Top();
    // Client point 300,60 lies right of the edit and the button and above the list view, which
    // starts at 100, so nothing covers the background there.
    EXPECT_EQ(formShot.Pixel(dx + 300, dy + 60), clWhite);  // the form's own background
    int redInForm = 0;
    // Scans just the edit's rectangle, client 10 to 160 by 10 to 34, moved by the frame offset.
    for (int y = dy + 10; y < dy + 34; ++y)
        for (int x = dx + 10; x < dx + 160; ++x) redInForm += reddish(formShot.Pixel(x, y)) ? 1 : 0;
    EXPECT_GT(redInForm, 20);  // the edit's text, printed at its place
}

}  // namespace
