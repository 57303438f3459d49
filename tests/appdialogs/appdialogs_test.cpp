// The application dialogs: new file, options (bound settings, the at-once
// changes of its buttons), the progress window, the welcome dialog (recent
// files, choices, tutorials) and the about box.
#include "app/appdialogs.h"
#include "audioops/editdialogs.h"
#include "dialogs_test_util.h"
#include "imaging/imaging_units.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"
#include "ui/foundation/graphics/dxGDIPlusClasses.h"

#include <filesystem>

namespace {

// A folder of its own for each test, removed afterwards; it is the user
// data folder while the test runs.
class AppDialogTest : public DialogTest {
protected:
    // The base class has to run first: it starts the units and sets its own fixed user data
    // folder, which this method then replaces. In the other order the base would overwrite the
    // test's folder and the recent-files tests would look in the wrong place.
    void SetUp() override {
        DialogTest::SetUp();
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id keeps test programs running side by side apart, and the counter keeps the
        // tests of one run apart. It is raised before use, so the first test of process 1234 gets
        // "appdialogs-1234-1\". The closing backslash matters, because file names are appended to
        // the folder without a separator.
        folder = std::wstring(temp) + L"appdialogs-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(++counter) + L"\\";
        std::filesystem::create_directories(folder);
        TGlobalVars::UserDataFolder = folder;
        // The base class already loaded the defaults, but while its own fixed folder was set. This
        // second call runs with the test's folder in place.
        SetDefaultSettings();
        // The application object outlives the test and several tests change its title, so the old
        // one is kept here and put back in TearDown.
        savedTitle = Application->Title();
    }
    void TearDown() override {
        Application->SetTitle(savedTitle);
        // The overload with an error code reports a failed removal through its argument instead of
        // throwing. A file still held open therefore leaves a folder behind but does not fail the
        // test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Writes the list one path to a line, with song1 first, straight to the file the dialogs read.
    // A count of 0 still creates the file, which is a different case from having no file.
    void WriteRecentFiles(int count) {
        TStringList list;
        for (int i = 1; i <= count; ++i) list.Add(L"C:\\music\\song" + std::to_wstring(i) + L".wav");
        list.SaveToFile(folder + RecentFilesFileTitle);
    }

    std::wstring folder;
    std::wstring savedTitle;
    // Static because googletest builds a new fixture object for each test. An ordinary member
    // would start again at 0 and give every test in the process the same folder name.
    static inline int counter = 0;
};

// ---------------------------------------------------------------------------
// New file
// ---------------------------------------------------------------------------

TEST_F(AppDialogTest, NewFileGivesTheChosenRateAndChannels) {
    // Must exist before the Help button is clicked, since it diverts help requests from the viewer
    // into its own list until the scope ends.
    HelpLog help;
    Dialog<TNewFileForm> dialog;
    EXPECT_EQ(dialog->Caption(), L"New Sample");
    EXPECT_EQ(dialog->ClientWidth(), 256);
    EXPECT_EQ(dialog->ClientHeight(), 126);
    EXPECT_EQ(dialog->cbSampleRate->Items()->Count(), 12);
    EXPECT_EQ(dialog->cbSampleRate->Items()->Strings(dialog->cbSampleRate->ItemIndex()), L"44,100");
    EXPECT_EQ(dialog->SampleRate(), 44100);
    EXPECT_EQ(dialog->Channels(), 2);
    struct Case { int index; int rate; };
    // Positions in the rate list and the rate each must give. Index 5 yields 24000, for example,
    // while -1, with nothing selected, falls back to 44100 instead of reading outside the list.
    for (Case c : {Case{0, 96000}, Case{5, 24000}, Case{8, 12000}, Case{11, 6000}, Case{-1, 44100}}) {
        dialog->cbSampleRate->SetItemIndex(c.index);
        EXPECT_EQ(dialog->SampleRate(), c.rate) << c.index;
    }
    dialog->rbMono->SetChecked(true);
    EXPECT_EQ(dialog->Channels(), 1);
    // ShowModal does not return until the dialog ends, so the clicks are queued beforehand and run
    // inside its message loop. Help comes first: it must leave the dialog open for the OK click
    // that gives mrOk.
    PostCall([&] {
        ClickControl(dialog->ButtonHelp);
        ClickControl(dialog->ButtonOK);
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_EQ(help.LastTopic(), L"createopenandsaveaudiofiles.htm");
}

// ---------------------------------------------------------------------------
// Options
// ---------------------------------------------------------------------------

TEST_F(AppDialogTest, OptionsLoadAndStoreTheBoundSettings) {
    // Both values are tried so that each control is seen checked and unchecked. A control that
    // ignored its setting could pass one round by chance, but not both.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        TGlobalVars::OP_PromptNewFile = on;
        TGlobalVars::OP_UseDefFolder = on;
        TGlobalVars::OP_WorkingFolder = on ? L"C:\\work\\" : L"D:\\audio\\";
        TGlobalVars::OP_PlayAfterOpened = on;
        // Neighbouring play settings get opposite values. If the dialog mixed up the boxes for
        // opening and editing, a check below would fail, whereas equal values would hide the
        // mistake.
        TGlobalVars::OP_PlayAfterEdit = !on;
        TGlobalVars::OP_PlayAfterBookmark = on;
        TGlobalVars::OP_PlayAfterRegion = !on;
        Dialog<TOptionsForm> dialog;
        dialog->LoadOptions();
        EXPECT_EQ(dialog->RadioButtonPrompt->Checked(), on);
        EXPECT_EQ(dialog->RadioButtonUseDefault->Checked(), !on);
        EXPECT_EQ(dialog->RadioButtonUseDefaultFolder->Checked(), on);
        EXPECT_EQ(dialog->RadioButtonUseSpecifiedFolder->Checked(), !on);
        EXPECT_EQ(dialog->EditFolder->Text(), TGlobalVars::OP_WorkingFolder);
        EXPECT_EQ(dialog->CheckBoxPlayAfterOpen->Checked(), on);
        EXPECT_EQ(dialog->CheckBoxPlayAfterEdit->Checked(), !on);
        EXPECT_EQ(dialog->CheckBoxPlayAfterBookbark->Checked(), on);
        EXPECT_EQ(dialog->CheckBoxPlayAfterRegion->Checked(), !on);
        // Every control turned round, then stored.
        dialog->RadioButtonUseDefault->SetChecked(on);
        dialog->RadioButtonPrompt->SetChecked(!on);
        dialog->RadioButtonUseSpecifiedFolder->SetChecked(on);
        dialog->RadioButtonUseDefaultFolder->SetChecked(!on);
        // A third path, different from both starting folders, shows that the stored value really
        // comes from the edit box and is not just the old setting left alone.
        dialog->EditFolder->SetText(L"E:\\other\\");
        dialog->CheckBoxPlayAfterOpen->SetChecked(!on);
        dialog->CheckBoxPlayAfterEdit->SetChecked(on);
        dialog->CheckBoxPlayAfterBookbark->SetChecked(!on);
        dialog->CheckBoxPlayAfterRegion->SetChecked(on);
        // Copies the controls back into the settings, so each on/off setting must now be the
        // reverse of its start. With on true, OP_PromptNewFile goes from true to false and
        // OP_PlayAfterEdit from false to true.
        dialog->StoreOptions();
        EXPECT_EQ(TGlobalVars::OP_PromptNewFile, !on);
        EXPECT_EQ(TGlobalVars::OP_UseDefFolder, !on);
        EXPECT_EQ(TGlobalVars::OP_WorkingFolder, L"E:\\other\\");
        EXPECT_EQ(TGlobalVars::OP_PlayAfterOpened, !on);
        EXPECT_EQ(TGlobalVars::OP_PlayAfterEdit, on);
        EXPECT_EQ(TGlobalVars::OP_PlayAfterBookmark, !on);
        EXPECT_EQ(TGlobalVars::OP_PlayAfterRegion, on);
    }
}

TEST_F(AppDialogTest, OptionsEnableTheButtonsOfTheCheckedChoices) {
    HelpLog help;
    TGlobalVars::OP_PromptNewFile = true;
    TGlobalVars::OP_UseDefFolder = true;
    Dialog<TOptionsForm> dialog;
    dialog->LoadOptions();
    // Shown without a modal loop, so the call returns at once and the checks can follow in plain
    // order. It is hidden again before the form is freed.
    dialog->Show();
    EXPECT_FALSE(dialog->ButtonSetDefault->Enabled());
    EXPECT_FALSE(dialog->EditFolder->Enabled());
    EXPECT_FALSE(dialog->ButtonFolder->Enabled());
    dialog->RadioButtonUseDefault->SetChecked(true);
    EXPECT_TRUE(dialog->ButtonSetDefault->Enabled());
    dialog->RadioButtonUseSpecifiedFolder->SetChecked(true);
    EXPECT_TRUE(dialog->EditFolder->Enabled());
    EXPECT_TRUE(dialog->ButtonFolder->Enabled());
    // Choosing a specified folder enables the box but keeps it read-only: the path can be seen and
    // not typed. It is changed through the folder button, which the next check but one of these
    // tests exercises.
    EXPECT_TRUE(dialog->EditFolder->ReadOnly());
    // Switching back must disable the button again, which shows that the state follows the choice
    // in both directions and is not merely turned on once.
    dialog->RadioButtonPrompt->SetChecked(true);
    EXPECT_FALSE(dialog->ButtonSetDefault->Enabled());
    ClickControl(dialog->ButtonHelp);
    EXPECT_EQ(help.LastTopic(), L"appoptions.htm");
    dialog->Hide();
}

TEST_F(AppDialogTest, DefaultRateAndChannelsChangeAtOnceEvenWhenOptionsIsCancelled) {
    // The first pair is what the settings hold, the second what the rate dialog must show on
    // opening, the third what the test selects there, and the last what the settings must hold
    // afterwards. Channel positions are one below the channel count, so stereo is 1 and mono is 0.
    struct Case { int storedRate, storedChannels; int presetIndex, presetChannels; int pick, pickChannels; int rate, channels; };
    const Case cases[] = {
        {44100, 2, 3, 1, 7, 0, 11025, 1},  // 11025 Hz mono
        {24000, 1, 3, 0, 0, 1, 96000, 2},  // a rate outside the list preselects 44100
        {8000, 2, 8, 1, -1, 1, 44100, 2},  // no entry chosen: 44100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedRate);
        TGlobalVars::OP_DefSample = c.storedRate;
        TGlobalVars::OP_DefChannel = c.storedChannels;
        Dialog<TOptionsForm> dialog;
        dialog->LoadOptions();
        // Neither a list position nor the -1 of an empty selection, so the checks below fail if
        // the posted call did not reach the rate dialog.
        int presetIndex = -2, presetChannels = -2;
        // Two modal dialogs are nested here. The outer call runs once the options dialog is up; it
        // queues the inner call before clicking, because the click does not return until the rate
        // dialog has been answered.
        PostCall([&] {
            PostCall([&] {
                // The rate dialog is created by the button's handler, so the test has no pointer
                // to it and looks it up among the components the options form owns.
                auto* rates = OwnedForm<TConvertSampleRateForm>(dialog.form);
                ASSERT_NE(rates, nullptr);
                presetIndex = rates->ComboBoxRate->ItemIndex();
                presetChannels = rates->GroupBoxSChannels->ItemIndex();
                rates->ComboBoxRate->SetItemIndex(c.pick);
                rates->GroupBoxSChannels->SetItemIndex(c.pickChannels);
                rates->SetModalResult(mrOk);
                // Queued only after the rate dialog has its mrOk, so that the options dialog is
                // cancelled after its nested dialog has been answered.
                PostCall([&] { dialog->SetModalResult(mrCancel); });
            });
            // Whether the button is enabled depends on the checked choice. Enabling it by hand
            // keeps this test independent of the defaults for new files.
            dialog->ButtonSetDefault->SetEnabled(true);
            dialog->ButtonSetDefault->Click();
        });
        EXPECT_EQ(dialog->ShowModal(), mrCancel);
        EXPECT_EQ(presetIndex, c.presetIndex);
        EXPECT_EQ(presetChannels, c.presetChannels);
        // The options dialog ended with mrCancel and StoreOptions was not called by the test, yet
        // the picked values must already be in the settings. In the first case 44100 Hz stereo has
        // become 11025 Hz mono.
        EXPECT_EQ(TGlobalVars::OP_DefSample, c.rate);
        EXPECT_EQ(TGlobalVars::OP_DefChannel, c.channels);
    }
}

TEST_F(AppDialogTest, TheFolderButtonSetsTheWorkingFolderAtOnce) {
    TGlobalVars::OP_WorkingFolder = L"C:\\before\\";
    Dialog<TOptionsForm> dialog;
    dialog->LoadOptions();
    dialog->Show();
    TDialogScript script;
    // Answers are used in the order they are queued: the first folder dialog is cancelled and the
    // second returns a folder.
    script.AnswerFolder(false);
    script.AnswerFolder(true, L"D:\\chosen");
    // The handler is called directly, so the result does not depend on whether the current choice
    // has the button enabled.
    dialog->ButtonFolderClick(dialog->ButtonFolder);
    EXPECT_EQ(TGlobalVars::OP_WorkingFolder, L"C:\\before\\");
    dialog->ButtonFolderClick(dialog->ButtonFolder);
    // The setting changes without StoreOptions. The chosen path is kept exactly as returned, with
    // no backslash added.
    EXPECT_EQ(TGlobalVars::OP_WorkingFolder, L"D:\\chosen");
    EXPECT_EQ(dialog->EditFolder->Text(), L"D:\\chosen");
    // Stops the test here if a dialog is missing, since the lines below index into the records.
    ASSERT_EQ(script.FolderDialogs().size(), 2u);
    EXPECT_EQ(script.FolderDialogs()[0].Title, L"Please select a folder");
    EXPECT_EQ(script.FolderDialogs()[0].Folder, L"C:\\before\\");
    EXPECT_EQ(script.FolderDialogs()[0].Flags, 65u);
    EXPECT_EQ(script.FolderDialogs()[0].Root, L"");
    dialog->Hide();
}

TEST_F(AppDialogTest, DeletingTheRecentFilesAsksFirst) {
    Dialog<TOptionsForm> dialog;
    int cleared = 0;
    dialog->ClearRecentFiles = [&] { ++cleared; };
    // A new script for each answer starts with no recorded boxes, so exactly one is expected every
    // time round. No and Cancel must both leave the list alone.
    for (int answer : {IDNO, IDCANCEL, IDYES}) {
        TDialogScript script;
        script.AnswerMessageBox(answer);
        dialog->ButtonDeleteRecentClick(dialog->ButtonDeleteRecent);
        ASSERT_EQ(script.MessageBoxes().size(), 1u);
        const TMessageBoxRecord& box = script.MessageBoxes()[0];
        EXPECT_EQ(box.Text, L"Are you sure you want to delete your recent files list?");
        EXPECT_EQ(box.Caption, Application->Title());
        EXPECT_EQ(box.Buttons(), static_cast<UINT>(MB_YESNOCANCEL));
        EXPECT_EQ(box.Icon(), static_cast<UINT>(MB_ICONQUESTION));
    }
    // Three questions but a single call: only the Yes answer reaches the callback.
    EXPECT_EQ(cleared, 1);
}

// ---------------------------------------------------------------------------
// Progress
// ---------------------------------------------------------------------------

TEST_F(AppDialogTest, TheProgressWindowShowsItsPictureAndBar) {
    Dialog<TFormProgress> progress;
    EXPECT_EQ(progress->Caption(), L"Processing...");
    EXPECT_EQ(progress->ClientWidth(), 292);
    EXPECT_EQ(progress->ClientHeight(), 101);
    EXPECT_EQ(progress->FormStyle(), fsStayOnTop);
    // An empty set of border icons, so the title bar offers the user no button to close the window
    // while work is going on.
    EXPECT_EQ(progress->BorderIcons(), 0u);
    EXPECT_EQ(progress->ProgressBar->Width(), 265);
    EXPECT_EQ(progress->ProgressBar->Height(), 19);
    TGraphic* picture = progress->Image->Picture()->Graphic();
    ASSERT_NE(picture, nullptr);
    // Compares the exact class and not just a base class, so the picture must have been loaded as
    // a PNG. That relies on the picture formats the fixture registers in SetUp.
    EXPECT_EQ(picture->ClassType(), TdxPNGImage::StaticClass());
    EXPECT_EQ(picture->GetWidth(), 48);
    EXPECT_EQ(picture->GetHeight(), 48);
    EXPECT_TRUE(picture->GetTransparent());
    EXPECT_EQ(progress->LabelProcess->Caption(), L"Process audio data");
    EXPECT_EQ(progress->LabelWait->Caption(), L"Please wait...");
    // Shown, moved and hidden again as often as its users like.
    for (int position : {10, 90}) {
        progress->Show();
        progress->ProgressBar->SetPosition(position);
        EXPECT_EQ(progress->ProgressBar->Position(), position);
        progress->Hide();
    }
}

// ---------------------------------------------------------------------------
// Welcome
// ---------------------------------------------------------------------------

TEST_F(AppDialogTest, WelcomeShowsUpToThreeRecentFiles) {
    struct Case { int files; bool l1, l2, l3, clear; };
    // A count of -1 stands for no list file and 0 for a file without entries; both must hide the
    // labels and the clear link. Five entries still fill just three labels.
    for (Case c : {Case{-1, false, false, false, false}, Case{0, false, false, false, false},
                   Case{2, true, true, false, true}, Case{5, true, true, true, true}}) {
        SCOPED_TRACE(c.files);
        // Removes what the previous round wrote, so that each round sees only its own list.
        // Removing a file that does not exist is not an error for this call.
        std::filesystem::remove(folder + RecentFilesFileTitle);
        if (c.files >= 0) WriteRecentFiles(c.files);
        // The labels are checked straight after construction, so the list file has to be written
        // before this line.
        Dialog<TWelcomeStartForm> dialog;
        EXPECT_EQ(dialog->lab1->Visible(), c.l1);
        EXPECT_EQ(dialog->lab2->Visible(), c.l2);
        EXPECT_EQ(dialog->lab3->Visible(), c.l3);
        EXPECT_EQ(dialog->labClear->Visible(), c.clear);
        if (c.files >= 2) {
            // The caption is the bare file name, while the hint keeps the full path.
            EXPECT_EQ(dialog->lab1->Caption(), L"song1.wav");
            EXPECT_EQ(dialog->lab1->Hint(), L"C:\\music\\song1.wav");
            EXPECT_EQ(dialog->lab2->Caption(), L"song2.wav");
        }
        if (c.files == 5) {
            EXPECT_EQ(dialog->lab3->Hint(), L"C:\\music\\song3.wav");
        }
    }
}

TEST_F(AppDialogTest, ClearingTheRecentFilesHidesTheirLabelsAtOnce) {
    WriteRecentFiles(3);
    Dialog<TWelcomeStartForm> dialog;
    int cleared = 0;
    // The main window's ClearRecentFiles empties the list file.
    dialog->ClearRecentFiles = [&] {
        ++cleared;
        TStringList().SaveToFile(folder + RecentFilesFileTitle);
    };
    // The labels must be visible beforehand, otherwise finding them hidden after the click would
    // prove nothing.
    ASSERT_TRUE(dialog->lab3->Visible());
    dialog->labClear->Click();
    EXPECT_EQ(cleared, 1);
    for (TLabel* label : {dialog->lab1, dialog->lab2, dialog->lab3, dialog->labClear}) EXPECT_FALSE(label->Visible());
    // Without the main window the dialog empties the file itself.
    WriteRecentFiles(2);
    // No callback is set on this second dialog, so the click has to take the dialog's own way of
    // clearing the list.
    Dialog<TWelcomeStartForm> alone;
    ASSERT_TRUE(alone->lab2->Visible());
    alone->labClear->Click();
    EXPECT_FALSE(alone->lab1->Visible());
    TStringList after;
    // Read back from disk, because hidden labels alone would not show that the file was emptied.
    after.LoadFromFile(folder + RecentFilesFileTitle);
    EXPECT_EQ(after.Count(), 0);
}

TEST_F(AppDialogTest, WelcomeChoicesCloseWithOk) {
    WriteRecentFiles(2);
    struct Case { int choice; std::wstring file; };
    const Case cases[] = {{1, L""}, {2, L""}, {3, L""}, {4, L""}, {5, L""}, {6, L"C:\\music\\song2.wav"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        Dialog<TWelcomeStartForm> dialog;
        // The choice number is used directly as the index. Choices start at 1, so the null entry
        // only fills position 0, the value FChoice has when the dialog is closed without choosing.
        TLabel* labels[] = {nullptr,          dialog->labNewFile,    dialog->labNewRecording, dialog->labMore,
                            dialog->labLoadFromCD, dialog->labTextToSpeech, dialog->lab2};
        PostCall([&] { labels[c.choice]->Click(); });
        EXPECT_EQ(dialog->ShowModal(), mrOk);
        // The results are read after ShowModal has returned. That works because the wrapper frees
        // the form at the end of the scope and not when the dialog closes.
        EXPECT_EQ(dialog->FChoice, c.choice);
        EXPECT_EQ(dialog->FFileName, c.file);
    }
    Dialog<TWelcomeStartForm> dialog;
    PostCall([&] { ClickControl(dialog->ButtonClose); });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_EQ(dialog->FChoice, 0);
}

TEST_F(AppDialogTest, WelcomeCaptionPictureAndStartOption) {
    // Set before the dialog is built, since the caption is made from the application title.
    Application->SetTitle(L"Quindle");
    TGlobalVars::ShowStartDialog = true;
    {
        Dialog<TWelcomeStartForm> dialog;
        EXPECT_EQ(dialog->Caption(), L"Welcome to Quindle!");
        EXPECT_TRUE(dialog->CheckBoxShowAtStart->Checked());
        // The program's welcome.png sizes the dialog.
        ASSERT_NE(dialog->ImageMain->Picture()->Graphic(), nullptr);
        EXPECT_EQ(dialog->ClientWidth(), 590);
        EXPECT_EQ(dialog->ClientHeight(), 284);
        // The box and its label change the setting at once.
        dialog->CheckBoxShowAtStart->SetChecked(false);
        EXPECT_FALSE(TGlobalVars::ShowStartDialog);
        // Clicking the label toggles the box: it was just switched off, so this click turns it on
        // and the next one off again, with the setting following each time.
        dialog->labShowAtStart->Click();
        EXPECT_TRUE(dialog->CheckBoxShowAtStart->Checked());
        EXPECT_TRUE(TGlobalVars::ShowStartDialog);
        dialog->labShowAtStart->Click();
        EXPECT_FALSE(TGlobalVars::ShowStartDialog);
    }
    Application->SetTitle(L"");
    Dialog<TWelcomeStartForm> untitled;
    EXPECT_EQ(untitled->Caption(), L"Welcome");
}

TEST_F(AppDialogTest, TutorialsOpenWebPagesForVelmoraAndHelpTopicsOtherwise) {
    TGlobalVars::HomePageUrl = L"https://velmora.example.com/";
    struct Case { const wchar_t* title; bool web; };
    // A title with a word added still counts for the web pages, but the same name in lower case
    // does not, so the comparison is case-sensitive.
    for (Case c : {Case{L"Velmora", true}, Case{L"Velmora Pro", true}, Case{L"Quindle", false}, Case{L"velmora", false}}) {
        SCOPED_TRACE(testing::Message() << std::string(c.title, c.title + wcslen(c.title)));
        Application->SetTitle(c.title);
        HelpLog help;
        // Both recorders are in place in each round. This lets the test show that the chosen route
        // was used four times and that the other was not used at all.
        TShellScript shell;
        Dialog<TWelcomeStartForm> dialog;
        dialog->Show();
        for (TLabel* label : {dialog->labTutorial1, dialog->labTutorial2, dialog->labTutorial3, dialog->labTutorial4})
            label->Click();
        if (c.web) {
            ASSERT_EQ(shell.Calls().size(), 4u);
            EXPECT_TRUE(help.requests.empty());
            // The page address is the home page setting with the page name appended directly, so
            // the setting has to end in a slash.
            EXPECT_EQ(shell.Calls()[0].File, L"https://velmora.example.com/Tutorials_Recording.html");
            EXPECT_EQ(shell.Calls()[1].File, L"https://velmora.example.com/Tutorials_vosslane.html");
            EXPECT_EQ(shell.Calls()[2].File, L"https://velmora.example.com/Tutorials_Editing.html");
            EXPECT_EQ(shell.Calls()[3].File,
                      L"https://velmora.example.com/Tutorials_Recording_How_To_Connect.html");
        } else {
            EXPECT_TRUE(shell.Calls().empty());
            ASSERT_EQ(help.requests.size(), 4u);
            // Only the topic part is searched for, because the help file's name in front of "::/"
            // is not what this test is about.
            EXPECT_NE(help.requests[0].Target.find(L"::/recordquicktour.htm"), std::wstring::npos);
            EXPECT_NE(help.requests[1].Target.find(L"::/importingaudiotracksfromcd.htm"), std::wstring::npos);
            EXPECT_NE(help.requests[2].Target.find(L"::/basicaudioediting.htm"), std::wstring::npos);
            EXPECT_NE(help.requests[3].Target.find(L"::/connectingyourstereoequipment.htm"), std::wstring::npos);
        }
        dialog->Hide();
    }
}

TEST_F(AppDialogTest, WelcomeLabelsLightUpUnderTheMouse) {
    Dialog<TWelcomeStartForm> dialog;
    TLabel* label = dialog->labNewFile;
    EXPECT_EQ(label->Cursor(), crHandPoint);
    // The handlers are called with the label as sender, so no real mouse movement is needed and
    // the pointer's position on the desktop cannot affect the result.
    dialog->LabelMouseEnter(label);
    // Style is a set of bits. Testing the underline bit alone leaves the label free to carry other
    // styles.
    EXPECT_TRUE(label->Font()->Style() & fsUnderline);
    EXPECT_EQ(label->Font()->Color(), static_cast<TColor>(RGB(154, 215, 243)));
    dialog->LabelMouseLeave(label);
    EXPECT_FALSE(label->Font()->Style() & fsUnderline);
    EXPECT_EQ(label->Font()->Color(), clWhite);
}

// ---------------------------------------------------------------------------
// About
// ---------------------------------------------------------------------------

TEST_F(AppDialogTest, AboutShowsTitleAndTheEditionsVersion) {
    Application->SetTitle(L"Quindle");
    // An ordinary text file in INI form despite its extension; the test writes it into its own
    // folder so that no installed file is touched.
    std::wstring edition = folder + L"lame.dll";
    {
        TStringList text;
        text.Add(L"[SYSTEM]");
        text.Add(L"Title=Quindle");
        text.Add(L"Version=3.1.4");
        text.SaveToFile(edition);
    }
    Dialog<TFormAbout> about;
    // Assigned before Show, because the labels are filled when the window is shown and not when it
    // is created.
    about->EditionFile = edition;
    about->Show();
    EXPECT_EQ(about->labAppName->Caption(), L"Quindle");
    EXPECT_EQ(about->labAppVersion->Caption(), L"(version: 3.1.4)");
    // The version follows the name at a gap of 10 pixels, so its position depends on the width of
    // the name as displayed.
    EXPECT_EQ(about->labAppVersion->Left(), about->labAppName->Left() + about->labAppName->Width() + 10);
    // The licence the program is given under, and no claim of all rights
    // on any label.
    EXPECT_NE(about->labLicence->Caption().find(L"GNU General Public License, version 3 or (at your option) any later "
                                                 L"version (GPL-3.0-or-later)"),
              std::wstring::npos);
    // Goes through everything the form owns instead of a fixed set of labels, so a label added
    // later is checked too. The cast skips other kinds of components.
    for (int i = 0; i < about->ComponentCount(); ++i) {
        if (auto* label = dynamic_cast<TLabel*>(about->Components(i))) {
            EXPECT_EQ(label->Caption().find(L"rights reserved"), std::wstring::npos) << UTF8Encode(label->Caption());
        }
    }
    about->Hide();
    // Without the edition file the version is empty.
    about->EditionFile = folder + L"missing.dll";
    // Showing the same form a second time must read the edition file afresh; the version from the
    // first showing may not remain.
    about->Show();
    EXPECT_EQ(about->labAppVersion->Caption(), L"(version: )");
    about->Hide();
}

}  // namespace
