// The batch converter's gathering: its creation with the audio components,
// the wizard's steps, the file list of step 1 (files, folders, the open and
// folder dialogs, dropped items, removal, the keys) and the output choices
// of step 3 with the settings they keep. Every test works in a folder of its
// own; message boxes and the file and folder dialogs are answered through
// TDialogScript.
#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "audioops/batchconverter.h"
#include "audioops/dialogutils.h"
#include "audioops/formatdialogs.h"
#include "audioops/imageslider.h"
#include "batchdialogfixture.h"
#include "batchfakes.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using G = TGlobalVars;
// A listed file: caption and first sub-item.
using ListedFile = std::pair<std::wstring, std::wstring>;

// Alternating display names and pattern lists, separated by bars as Windows file dialogs expect.
// The open dialog test compares the whole text, so a new extension, a renamed entry or a changed
// order in the dialog's filter has to be repeated here.
const wchar_t* const kSpecOpenFilter =
    L"All Supported Formats|*.wav;*.mp3;*.mp2;*.mpga;*.wma;*.ogg;*.cda;*.vox;*.raw;*.g721;*.g723;*.g726;*.aif;*.aiff;"
    L"*.aifc;*.mpc|Wave Files (*.wav)|*.wav|MPEG Layer 3 Files (*.mp3;*.mp2;*.mpga)|*.mp3;*.mp2;*.mpga|Windows Media "
    L"Audio Files (*.wma)|*.wma|OGG Vorbis Audio Files (*.ogg)|*.ogg|CD Audio Tracks (*.cda)|*.cda|Dialogic VOX Files "
    L"(*.vox)|*.vox|RAW Audio Files (*.raw)|*.raw|G.72x Audio Files (*.g721;*.g723;*.g726)|*.g721;*.g723;*.g726|AIFF "
    L"Apple Audio Files (*.aif;*.aiff;*.aifc)|*.aif;*.aiff;*.aifc|MPC Audio Files (*.mpc)|*.mpc";

// Makes a file of a few bytes (and its folders).
void MakeFileAt(const std::wstring& path) {
    // CreateFileW does not create missing folders, so the path's folders have to exist before the
    // file is opened for writing.
    ForceDirectories(ExtractFilePath(path));
    // CREATE_ALWAYS empties a file that is already there, so a test may make the same path twice,
    // as the steps test does with one.wav.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A fatal assertion leaves only this function. The caller runs on with a failed test, and Make
    // still hands back the path.
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << testsupport::Narrow(path);
    DWORD written = 0;
    // Files of every extension get the same four bytes, so the listing checks rest on names and
    // folders, not on audio content.
    WriteFile(h, "RIFF", 4, &written, nullptr);
    CloseHandle(h);
}

// The helpers read the lists through the dialog itself, so MakeBatch has to run before any of
// them; until then batch is null.
class BatchDialogTest : public BatchDialogFixture {
protected:
    // Fetched anew on each call and not kept, because MakeBatch frees the previous dialog together
    // with its list.
    TListItems* Files() const { return batch->ListViewFiles->Items(); }
    // Returns the rows from top to bottom, so comparing the result with a vector checks the order
    // of the files as well as their names and folders.
    std::vector<ListedFile> Listed() const {
        std::vector<ListedFile> listed;
        for (int i = 0; i < Files()->Count(); ++i) {
            TListItem* item = Files()->Item(i);
            // A row without sub-items yields an empty folder instead of an index past the end, and
            // then fails the comparison with the expected folder.
            listed.emplace_back(item->Caption(), item->SubItems()->Count() ? item->SubItems()->Strings(0) : L"");
        }
        return listed;
    }
    // For folder scans, where the order of the files is not part of the expectation. A set also
    // swallows duplicates, so the tests that use it check Count() as well.
    std::set<ListedFile> ListedSet() const {
        const auto listed = Listed();
        return {listed.begin(), listed.end()};
    }
    // The indexes come out in ascending order, whatever order the rows were selected in, so they
    // compare directly with a written list.
    std::vector<int> SelectedFiles() const {
        std::vector<int> selected;
        for (int i = 0; i < Files()->Count(); ++i)
            if (Files()->Item(i)->Selected()) selected.push_back(i);
        return selected;
    }
    // Takes a path relative to the test's own folder and returns the full one, ready to be passed
    // to AddFile or to a scripted dialog answer.
    std::wstring Make(const std::wstring& relative) {
        MakeFileAt(folder + relative);
        return folder + relative;
    }
    // Called after the list, the selection or the step has changed and before Enabled() or a
    // caption is read: the actions are refreshed explicitly, then the messages still waiting are
    // handled.
    void Update() {
        batch->UpdateActions();
        PumpMessages();
    }
    // Runs action inside the modal loop of the form of class T that owner
    // holds, after checking that it is modal and centred on centre.
    template <class T>
    void WhenShown(TComponent* owner, TControl* centre, std::function<void(T*)> action) {
        // The call has to be queued before the click that opens the dialog, since that click does
        // not return until the dialog closes. The captures are copies because WhenShown has
        // already returned when the call runs.
        PostCall([owner, centre, action] {
            T* form = nullptr;
            // The owner also holds its buttons, lists and other components; the cast passes over
            // them and the search ends at the first form of class T.
            for (int i = 0; i < owner->ComponentCount() && !form; ++i) form = dynamic_cast<T*>(owner->Components(i));
            ASSERT_NE(form, nullptr) << "no dialog of the expected class";
            EXPECT_TRUE(form->Modal());
            // Centred by whole pixels: with the centre's top at 220, its height 400 and the form's
            // height 300, the expected top is 220 + 100 / 2 = 270.
            EXPECT_EQ(form->Top(), centre->Top() + (centre->Height() - form->Height()) / 2);
            EXPECT_EQ(form->Left(), centre->Left() + (centre->Width() - form->Width()) / 2);
            // The action has to close the form, by OK or Cancel for instance, because the click
            // that opened it waits for the modal loop to end.
            action(form);
        });
    }

};

// ---------------------------------------------------------------------------
// Creation and the steps
// ---------------------------------------------------------------------------

TEST_F(BatchDialogTest, CreationSilencesTheComponentsShowsStepOneAndAcceptsDrops) {
    MakeBatch();
    // The comparison covers the whole log, so it also shows that creation makes no further
    // recorded call on the components.
    EXPECT_EQ(log.Texts(), (std::vector<std::wstring>{L"IAudioFile2.SetOptionFlag(true)",
                                                      L"IAudioFile2.SetOptionFlag(true)",
                                                      L"IAudioInformation2.SetOptionFlag(true)"}));
    // Fatal, because the lines below index the three entries.
    ASSERT_EQ(log.calls().size(), 3u);
    // The first two logged texts are identical, so the object names are what tells the order: the
    // writer is silenced before the reader.
    EXPECT_EQ(log.calls()[0].object, L"AudioFileW");
    EXPECT_EQ(log.calls()[1].object, L"AudioFileR");
    EXPECT_EQ(log.calls()[2].object, L"AudioInformation");
    EXPECT_EQ(batch->Step(), 1);
    EXPECT_EQ(batch->PageControl->ActivePage(), batch->TabSheetStep1);
    // Stopped already holds before a first run, so it means that no run is going on and not that
    // one was interrupted.
    EXPECT_TRUE(batch->Stopped);
    // Windows sends WM_DROPFILES to windows that carry this extended style, which makes the style
    // bit a check of drop support without a real drag.
    EXPECT_TRUE(GetWindowLongPtrW(batch->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_EQ(batch->Caption(), L"Batch Converter");
    EXPECT_TRUE(batch->ButtonNext->Default());

    TListView* list = batch->ListViewFiles;
    EXPECT_EQ(list->ViewStyle(), vsReport);
    EXPECT_TRUE(list->MultiSelect());
    EXPECT_TRUE(list->ReadOnly());
    EXPECT_TRUE(list->RowSelect());
    ASSERT_EQ(list->Columns()->Count(), 2);
    EXPECT_EQ(list->Columns()->Items(0)->Caption(), L"File");
    EXPECT_EQ(list->Columns()->Items(0)->Width(), 150);
    EXPECT_EQ(list->Columns()->Items(1)->Caption(), L"Path");
    EXPECT_EQ(list->Columns()->Items(1)->Width(), 240);
    EXPECT_EQ(list->PopupMenu(), batch->PopupMenuFiles);
    // One icon for the items, in the list view's window.
    const auto images =
        reinterpret_cast<HIMAGELIST>(SendMessageW(list->Handle(), LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    // The handle was asked of the list view window, not of the control object, so this shows that
    // the image list has really reached the window.
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images, batch->ImageListFiles->Handle());
    EXPECT_EQ(ImageList_GetImageCount(images), 1);
    int iconWidth = 0, iconHeight = 0;
    ImageList_GetIconSize(images, &iconWidth, &iconHeight);
    EXPECT_EQ(iconWidth, 16);
    EXPECT_EQ(iconHeight, 16);
    std::vector<std::wstring> entries;
    for (int i = 0; i < batch->PopupMenuFiles->Items()->Count(); ++i)
        entries.push_back(batch->PopupMenuFiles->Items()->Items(i)->Caption());
    // The order counts: later tests reach Remove as entry 1 of this menu.
    EXPECT_EQ(entries, (std::vector<std::wstring>{L"Add File...", L"Remove"}));
    EXPECT_EQ(batch->ButtonAddFile->Caption(), L"Add File...");
    EXPECT_EQ(batch->ButtonAddFolder->Caption(), L"Add Folder...");
    EXPECT_EQ(batch->ButtonRemoveFiles->Caption(), L"Remove");
    EXPECT_EQ(batch->ActionSelectAllFiles->Caption(), L"Select All");
    EXPECT_EQ(batch->ButtonCancel->Caption(), L"&Cancel");
    EXPECT_EQ(batch->ButtonHelp->Caption(), L"&Help");

    // A window made again still takes drops.
    batch->RecreateWnd();
    PumpMessages();
    // The style belongs to the window and not to the form object, so a new window has to be given
    // it again. Handle() is read afresh because the earlier handle went with the old window.
    EXPECT_TRUE(GetWindowLongPtrW(batch->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
}

TEST_F(BatchDialogTest, AMissingComponentIsRefused) {
    TBatchComponents components = FakeBatchComponents(log);
    // One null component out of five is enough for the constructor to throw. Make then returns no
    // form, batch stays null, and TearDown has no dialog to free.
    components.LameEnc.reset();
    EXPECT_THROW(TCustomForm::Make<TBatchConverterForm>(nullptr, std::move(components)), Exception);
}

// The texts, Next's caption and enabling and Back's enabling on each step,
// and where Next and Back move the focus.
TEST_F(BatchDialogTest, TheStepsTextsButtonsAndFocus) {
    MakeBatch();
    // What one step shows, apart from whether Next is enabled: that depends on the file list too
    // and is therefore passed to check on its own.
    struct StepCase {
        const wchar_t* Title;
        const wchar_t* Detail;
        const wchar_t* Next;
        bool Back;
    };
    const StepCase steps[] = {
        {L"Step 1:", L"Click on the Add File or Add Folder button to select the files or folder you want to process.",
         L"&Next >", false},
        {L"Step 2:", L"Click Add to select the commands you want to apply to files.", L"&Next >", true},
        {L"Step 3:", L"Select the output format and folder then click Finish.", L"&Finish", true},
    };
    // Steps count from 1 and the table from 0, hence step - 1 below. The trace adds the step
    // number to a failure, since all calls share the same expectations.
    auto check = [&](int step, bool nextEnabled) {
        SCOPED_TRACE(step);
        Update();
        const StepCase& c = steps[step - 1];
        EXPECT_EQ(batch->Step(), step);
        EXPECT_EQ(batch->LabelStep->Caption(), c.Title);
        EXPECT_EQ(batch->LabelStepDetail->Caption(), c.Detail);
        EXPECT_EQ(batch->ButtonNext->Caption(), c.Next);
        EXPECT_EQ(batch->ButtonNext->Enabled(), nextEnabled);
        EXPECT_EQ(batch->ButtonBack->Enabled(), c.Back);
        EXPECT_EQ(batch->ButtonBack->Caption(), L"< &Back");
    };
    check(1, false);
    // Runs the action directly although Next is disabled, so the step has to hold even when the
    // request does not come through the button.
    batch->ActionNext->Execute();
    check(1, false);  // an empty list goes nowhere

    batch->AddFile(Make(L"one.wav"));
    check(1, true);
    batch->ActionNext->Execute();
    // Next is enabled here although no command has been added: a run without commands is allowed
    // and simply converts.
    check(2, true);
    EXPECT_EQ(batch->ActiveControl(), batch->ListViewCommand);
    batch->ActionNext->Execute();
    check(3, true);
    EXPECT_EQ(batch->ActiveControl(), batch->RadioButtonutputFormatUseTheSame);
    // Finish converts the listed file (the fakes' reader gives no audio)
    // and the step stays; listed again, the file is there for the rest.
    log.AnswerAlways(L"IAudioFile2.GetPcmChannels", std::int64_t{2});
    log.AnswerAlways(L"IAudioFile2.GetPcmSampleRate", std::int64_t{44100});
    // On the last step the same action starts the conversion. It returns when the run is over,
    // which is why the list and the summary box can be checked straight away.
    batch->ActionNext->Execute();
    EXPECT_EQ(batch->ListViewFiles->Items()->Count(), 0);
    // Counts the summary box as expected, raising expectedBoxes from 0 to 1. Without this,
    // TearDown would report the box as a failure.
    ExpectAllConverted(1);
    // The result is set, but the dialog is shown non-modally here, so no modal loop ends and the
    // test can go on with the same form.
    EXPECT_EQ(batch->ModalResult(), mrOk);
    // The list is empty now and Next still counts as enabled: the empty list holds Next back on
    // step 1, not on step 3.
    check(3, true);
    batch->AddFile(Make(L"one.wav"));
    batch->ActionBack->Execute();
    check(2, true);
    EXPECT_EQ(batch->ActiveControl(), batch->ListViewCommand);
    batch->ActionBack->Execute();
    check(1, true);
    EXPECT_EQ(batch->ActiveControl(), batch->ListViewFiles);

    // Emptied, step 1 holds Next back again.
    batch->ListViewFiles->SelectAll();
    batch->ActionRemoveFiles->Execute();
    check(1, false);
}

TEST_F(BatchDialogTest, CancelClosesHelpOpensItsTopic) {
    MakeBatch();
    std::vector<std::wstring> topics;
    // The hook receives the help request in place of a help window. It captures topics by
    // reference, so it must be gone before this test returns.
    SetHelpHook([&](HWND owner, const std::wstring& target, int command) {
        EXPECT_EQ(owner, batch->Handle());
        EXPECT_EQ(command, 0);
        topics.push_back(target);
    });
    batch->ButtonHelp->Click();
    // Removed right after the click, so that no later help request can reach the local vector
    // through the hook.
    SetHelpHook(nullptr);
    ASSERT_EQ(topics.size(), 1u);
    // Only the topic part is looked for, because the text before it depends on where the help file
    // lies.
    EXPECT_NE(topics[0].find(L"::/batchconverter.htm"), std::wstring::npos) << testsupport::Narrow(topics[0]);

    // The fixture has shown the dialog non-modally; it is hidden first so that ShowModal can show
    // it again as a modal one.
    batch->Hide();
    // Queued beforehand, because ShowModal does not return until something closes the dialog. The
    // click then runs inside its loop.
    PostCall([this] { batch->ButtonCancel->Click(); });
    EXPECT_EQ(batch->ShowModal(), mrCancel);
}

// ---------------------------------------------------------------------------
// Step 1: files
// ---------------------------------------------------------------------------

// Which files a sequence of AddFile calls lists.
TEST_F(BatchDialogTest, AddFileListsEachFileOnceByNameWithoutCaseAndByExactFolder) {
    Make(L"a\\song.wav");
    Make(L"b\\song.wav");
    Make(L"a\\Tone.MP3");
    Make(L"a\\LOUD.WAV");
    Make(L"a\\notes.txt");
    Make(L"a\\song.wav.bak");
    Make(L"a\\noextension");
    const std::wstring a = folder + L"a\\", b = folder + L"b\\";
    // The paths are added in the order given, and Listed holds the rows expected afterwards in the
    // same order.
    struct Case {
        const char* What;
        std::vector<std::wstring> Added;
        std::vector<ListedFile> Listed;
    };
    // Names are compared without case and folders with it. So SONG.Wav in the same folder adds
    // nothing and the row keeps its first spelling, while the folder written as A instead of a
    // gives a second row, although Windows normally finds the same file under both paths.
    const Case cases[] = {
        {"the same file twice", {a + L"song.wav", a + L"song.wav"}, {{L"song.wav", a}}},
        {"the same name in another folder", {a + L"song.wav", b + L"song.wav"}, {{L"song.wav", a}, {L"song.wav", b}}},
        {"the name in another case", {a + L"song.wav", a + L"SONG.Wav"}, {{L"song.wav", a}}},
        {"the folder in another case", {a + L"song.wav", folder + L"A\\song.wav"},
         {{L"song.wav", a}, {L"song.wav", folder + L"A\\"}}},
        {"upper-case extensions", {a + L"LOUD.WAV", a + L"Tone.MP3"}, {{L"LOUD.WAV", a}, {L"Tone.MP3", a}}},
        {"unsupported, missing and folders skipped",
         {a + L"notes.txt", a + L"song.wav.bak", a + L"noextension", a + L"gone.wav", a, b.substr(0, b.size() - 1)},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Frees the dialog of the previous case, so each case starts with an empty list.
        MakeBatch();
        for (const std::wstring& path : c.Added) batch->AddFile(path);
        EXPECT_EQ(Listed(), c.Listed);
        for (int i = 0; i < Files()->Count(); ++i) {
            TListItem* item = Files()->Item(i);
            EXPECT_EQ(item->ImageIndex(), 0);
            LVITEMW shown{};
            shown.mask = LVIF_IMAGE;
            shown.iItem = i;
            // Starts at -1 so that a message that fills in nothing is not mistaken for the
            // expected icon 0.
            shown.iImage = -1;
            SendMessageW(batch->ListViewFiles->Handle(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&shown));
            EXPECT_EQ(shown.iImage, 0);
            // Data() is an untyped pointer, so the item is first taken as a TObject and its class
            // name checked; only then do the lines below cast it to TBatchFileItem.
            auto* file = static_cast<TObject*>(item->Data());
            ASSERT_NE(file, nullptr);
            ASSERT_EQ(file->ClassName(), L"TBatchFileItem");
            EXPECT_EQ(static_cast<TBatchFileItem*>(file)->FileName, item->Caption());
            EXPECT_EQ(static_cast<TBatchFileItem*>(file)->Folder, item->SubItems()->Strings(0));
        }
    }
    // The script has recorded since the test began, so this covers every case above, including the
    // one with unsupported and missing files.
    EXPECT_TRUE(script.MessageBoxes().empty()) << "skipped silently";
}

TEST_F(BatchDialogTest, AddFolderListsItsFilesWithoutEnteringSubfolders) {
    Make(L"music\\one.wav");
    Make(L"music\\two.ogg");
    Make(L"music\\three.txt");
    Make(L"music\\sub.wav\\four.wav");  // a folder with an audio extension
    Make(L"music\\deeper\\five.mp3");
    const std::wstring music = folder + L"music\\";
    // A hidden file is listed like the others, so the folder scan must not leave such files out.
    SetFileAttributesW((music + L"two.ogg").c_str(), FILE_ATTRIBUTE_HIDDEN);
    MakeBatch();
    const std::set<ListedFile> expected = {{L"one.wav", music}, {L"two.ogg", music}};
    batch->AddFolder(folder + L"music");  // without its trailing backslash
    EXPECT_EQ(ListedSet(), expected);
    // The set comparison above would not notice a file listed twice; the count does.
    EXPECT_EQ(Files()->Count(), 2);
    batch->AddFolder(music);
    EXPECT_EQ(Files()->Count(), 2) << "a second time adds nothing";
    // A folder that does not exist leaves the list alone and brings up no message box, which
    // TearDown would report.
    batch->AddFolder(folder + L"missing");
    EXPECT_EQ(Files()->Count(), 2);
}

TEST_F(BatchDialogTest, AFolderOfFiveThousandFilesIsListedOnceEach) {
    const std::wstring big = folder + L"big\\";
    ForceDirectories(big);
    std::set<ListedFile> expected;
    for (int i = 0; i < 5000; ++i) {
        // Odd numbers become mp3 and even ones wav, padded to four digits: 0 gives "take 0000.wav"
        // and 7 gives "take 0007.mp3".
        const std::wstring name = Format(L"take %.4d.%s", {i, i % 2 ? L"mp3" : L"wav"});
        MakeFileAt(big + name);
        expected.insert({name, big});
    }
    MakeBatch();
    batch->AddFolder(big);
    // The second pass meets 5000 names that are all listed already, so the duplicate check runs
    // over the full list for each of them.
    batch->AddFolder(big);
    EXPECT_EQ(Files()->Count(), 5000);
    EXPECT_EQ(ListedSet(), expected);
}

TEST_F(BatchDialogTest, AddFileTakesTheChosenFilesAndMovesLastOpenDir) {
    const std::wstring first = Make(L"picked\\b.wav");
    const std::wstring second = Make(L"picked\\a.mp3");
    const std::wstring third = Make(L"elsewhere\\c.ogg");
    // This folder is never created. The test needs only its text, to see it handed to the dialog
    // and later replaced.
    const std::wstring startDir = folder + L"start\\";
    G::LastOpenDir = startDir;
    MakeBatch();

    // The answers are set before the action runs, because the dialog takes its answer from the
    // script instead of waiting for a user.
    script.AnswerFileDialog({false, {}, 0});
    batch->ActionAddFile->Execute();
    EXPECT_EQ(Files()->Count(), 0);
    EXPECT_EQ(G::LastOpenDir, startDir) << "Cancel moves nothing";

    // The files are given out of alphabetical order and from two folders, so the checks below can
    // tell whether the order of choice is kept and which file decides the next start folder.
    script.AnswerFileDialog({true, {first, second, third}, 0});
    batch->ActionAddFile->Execute();
    ASSERT_EQ(script.FileDialogs().size(), 2u);
    const TFileDialogRecord& shown = script.FileDialogs()[1];
    EXPECT_FALSE(shown.Save);
    EXPECT_EQ(shown.InitialDir, startDir);
    EXPECT_EQ(shown.Filter, kSpecOpenFilter);
    EXPECT_TRUE(shown.Options & ofAllowMultiSelect);
    EXPECT_TRUE(shown.Options & ofFileMustExist);
    EXPECT_TRUE(shown.Options & ofPathMustExist);
    EXPECT_EQ(Listed(), (std::vector<ListedFile>{{L"b.wav", folder + L"picked\\"},
                                                 {L"a.mp3", folder + L"picked\\"},
                                                 {L"c.ogg", folder + L"elsewhere\\"}}));
    // The first chosen file decides: b.wav lies in picked, while the last one, c.ogg, lies in
    // elsewhere.
    EXPECT_EQ(G::LastOpenDir, folder + L"picked\\");

    // The next dialog starts there.
    script.AnswerFileDialog({false, {}, 0});
    batch->ActionAddFile->Execute();
    EXPECT_EQ(script.FileDialogs()[2].InitialDir, folder + L"picked\\");
}

TEST_F(BatchDialogTest, AddFolderAsksForAFolderPresetToLastOpenDir) {
    Make(L"lib\\x.wav");
    Make(L"lib\\sub\\y.wav");
    const std::wstring lib = folder + L"lib\\";
    struct Case {
        const char* What;
        std::wstring LastOpenDir;
        std::wstring Preset;
    };
    // An existing folder is preset exactly as stored, with or without its backslash. Anything else
    // is cut back to its path part, so both lib\x.wav and lib\gone lead to lib\.
    const Case cases[] = {
        {"a folder with its backslash", lib, lib},
        {"a folder without it", folder + L"lib", folder + L"lib"},
        {"a file's path", lib + L"x.wav", lib},
        {"a folder that is gone", lib + L"gone", lib},
    };
    MakeBatch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        G::LastOpenDir = c.LastOpenDir;
        script.AnswerFolder(false);
        batch->ActionAddFolder->Execute();
        const TFolderDialogRecord& shown = script.FolderDialogs().back();
        EXPECT_EQ(shown.Folder, c.Preset);
        EXPECT_EQ(shown.Title, L"Please select a folder");
        EXPECT_EQ(shown.Flags, 65u);
        EXPECT_EQ(shown.Root, L"");
        EXPECT_EQ(Files()->Count(), 0);
        // Cancel keeps the stored text as it was, even where the preset was a corrected form of
        // it.
        EXPECT_EQ(G::LastOpenDir, c.LastOpenDir);
    }
    script.AnswerFolder(true, folder + L"lib");
    batch->ActionAddFolder->Execute();
    // The folder was picked without a trailing backslash and is listed with one. The file y.wav in
    // the subfolder stays out, as with AddFolder called directly.
    EXPECT_EQ(Listed(), (std::vector<ListedFile>{{L"x.wav", lib}}));
}

// Dropped items: files, folders, a path longer than 256 characters, and
// items that are neither.
TEST_F(BatchDialogTest, DroppedFilesAndFoldersAreAdded) {
    const std::wstring file = Make(L"drop\\single.mp3");
    Make(L"dropped folder\\in.wav");
    Make(L"dropped folder\\sub\\not.wav");
    // A folder name that makes the file's path 258 characters long.
    const std::wstring stem = folder + L"long";
    // Windows limits a new folder's path to fewer than 248 characters unless long paths are in
    // use, so 240 leaves room while still allowing a file path beyond 256.
    const std::size_t folderLength = 240;
    // Guards the unsigned subtraction below, which would wrap to a huge length if the scratch
    // folder's own path were too long.
    ASSERT_LT(stem.size(), folderLength - 10);
    const std::wstring longFolder = stem + std::wstring(folderLength - stem.size(), L'x') + L"\\";
    // With its backslash the folder has 241 characters, so the name gets 258 - 241 - 4 = 13
    // letters and the extension: 241 + 17 = 258. That is past 256 but, with the closing null,
    // still within the usual limit of 260.
    const std::wstring longName = std::wstring(258 - longFolder.size() - 4, L'n') + L".wav";
    const std::wstring longPath = longFolder + longName;
    ASSERT_EQ(longPath.size(), 258u);
    MakeFileAt(longPath);
    // Makes sure that the long file is really there. Otherwise its absence from the list could be
    // blamed on the drop handling.
    ASSERT_TRUE(FileExists(longPath));
    MakeBatch();

    // The last two paths were never created, so they are neither files nor folders and have to be
    // passed over silently.
    HDROP drop = MakeDropHandle({file, folder + L"dropped folder", longPath, folder + L"nothing here",
                                 folder + L"drop\\notes.txt"});
    // SendMessageW returns after the handler has finished, so the list can be read at once. The
    // rows follow the order of the dropped items, with a folder's files in the folder's place.
    SendMessageW(batch->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    EXPECT_EQ(Listed(), (std::vector<ListedFile>{{L"single.mp3", folder + L"drop\\"},
                                                 {L"in.wav", folder + L"dropped folder\\"},
                                                 {longName, longFolder}}));
    EXPECT_TRUE(script.MessageBoxes().empty());

    // The same items again add nothing.
    drop = MakeDropHandle({file, folder + L"dropped folder", longPath});
    SendMessageW(batch->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    EXPECT_EQ(Files()->Count(), 3);
}

// Removal from five files: the item at the lowest removed index is selected
// afterwards, or the last item when that index is past the end.
TEST_F(BatchDialogTest, RemoveSelectsTheFileThatTookTheLowestRemovedPlace) {
    std::vector<std::wstring> paths;
    for (const wchar_t* name : {L"f0.wav", L"f1.wav", L"f2.wav", L"f3.wav", L"f4.wav"})
        paths.push_back(Make(std::wstring(L"five\\") + name));
    // Remove holds indexes into the five files, Left the names that remain and Selected the
    // indexes selected afterwards.
    struct Case {
        const char* What;
        std::vector<int> Remove;
        std::vector<std::wstring> Left;
        std::vector<int> Selected;
    };
    // Removing 4 leaves indexes 0 to 3, so the selection falls back to 3. Removing 0 and 3 selects
    // index 0, which is now f1.wav. With every file gone there is nothing to select.
    const Case cases[] = {
        {"a middle file", {2}, {L"f0.wav", L"f1.wav", L"f3.wav", L"f4.wav"}, {2}},
        {"the last file", {4}, {L"f0.wav", L"f1.wav", L"f2.wav", L"f3.wav"}, {3}},
        {"two apart", {0, 3}, {L"f1.wav", L"f2.wav", L"f4.wav"}, {0}},
        {"every file", {0, 1, 2, 3, 4}, {}, {}},
    };
    MakeBatch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The dialog is kept across the cases, so the rows left by the previous one are removed
        // first. In the first round the list is empty and this has to do nothing.
        batch->ListViewFiles->SelectAll();
        batch->ActionRemoveFilesExecute(batch);
        for (const std::wstring& p : paths) batch->AddFile(p);
        // Starts from no selection, so that exactly the rows of this case are removed.
        batch->ListViewFiles->ClearSelection();
        for (int i : c.Remove) Files()->Item(i)->SetSelected(true);
        Update();
        EXPECT_TRUE(batch->ButtonRemoveFiles->Enabled());
        batch->ButtonRemoveFiles->Click();
        std::vector<std::wstring> left;
        for (const ListedFile& f : Listed()) left.push_back(f.first);
        EXPECT_EQ(left, c.Left);
        EXPECT_EQ(SelectedFiles(), c.Selected);
    }
}

TEST_F(BatchDialogTest, RemoveAndSelectAllAreEnabledByTheList) {
    MakeBatch();
    Update();
    EXPECT_FALSE(batch->ActionSelectAllFiles->Enabled());
    EXPECT_FALSE(batch->ButtonRemoveFiles->Enabled());
    EXPECT_TRUE(batch->ButtonAddFile->Enabled());
    EXPECT_TRUE(batch->ButtonAddFolder->Enabled());
    batch->AddFile(Make(L"e\\one.wav"));
    batch->AddFile(Make(L"e\\two.wav"));
    // Rules out a selection left by adding, so that Remove is disabled for want of a selected file
    // and not of files.
    batch->ListViewFiles->ClearSelection();
    Update();
    EXPECT_TRUE(batch->ActionSelectAllFiles->Enabled());
    EXPECT_FALSE(batch->ButtonRemoveFiles->Enabled());
    // The menu entry and the button have to agree, as both stand for the same removal.
    EXPECT_FALSE(batch->PopupMenuFiles->Items()->Items(1)->Enabled());
    Files()->Item(1)->SetSelected(true);
    Update();
    EXPECT_TRUE(batch->ButtonRemoveFiles->Enabled());
    EXPECT_TRUE(batch->PopupMenuFiles->Items()->Items(1)->Enabled());
    // Clicking the entry removes the selected row 1, two.wav, so the menu is checked to act and
    // not just to be enabled.
    batch->PopupMenuFiles->Items()->Items(1)->Click();
    EXPECT_EQ(Listed(), (std::vector<ListedFile>{{L"one.wav", folder + L"e\\"}}));
}

// Ctrl+A and Delete as typed: on step 1 they select and remove files, on
// step 2 Delete removes commands and leaves the files, on step 3 neither
// touches a list.
TEST_F(BatchDialogTest, CtrlAAndDeleteActOnTheListOfTheStep) {
    MakeBatch();
    for (const wchar_t* name : {L"k1.wav", L"k2.wav", L"k3.wav"}) batch->AddFile(Make(std::wstring(L"keys\\") + name));
    // Two different commands, so that the caption left after Delete tells which one went: the
    // remaining one, added as 3, is shown as Normalize.
    batch->AddCommand(2);
    batch->AddCommand(3);

    // Step 2: Ctrl+A selects no file, Delete removes the selected command.
    batch->PageControl->SetActivePage(batch->TabSheetStep2);
    // Typed keys go to the focused control, so each part of this test first activates the page and
    // then focuses something on it.
    batch->ListViewCommand->SetFocus();
    batch->ListViewFiles->ClearSelection();
    batch->ListViewCommand->ClearSelection();
    batch->ListViewCommand->Items()->Item(0)->SetSelected(true);
    // A file is selected on purpose while step 2 is showing: if Delete acted on the hidden file
    // list, this file would disappear.
    Files()->Item(0)->SetSelected(true);
    PumpMessages();
    PressKey('A', ssCtrl);
    // Had Ctrl+A reached the file list, the selection would be 0, 1 and 2.
    EXPECT_EQ(SelectedFiles(), (std::vector<int>{0}));
    PressKey(VK_DELETE);
    EXPECT_EQ(Files()->Count(), 3);
    ASSERT_EQ(batch->ListViewCommand->Items()->Count(), 1);
    EXPECT_EQ(batch->ListViewCommand->Items()->Item(0)->Caption(), L"Normalize");

    // Step 3: neither list changes.
    batch->PageControl->SetActivePage(batch->TabSheetStep3);
    batch->RadioButtonutputFormatUseTheSame->SetFocus();
    // Both lists hold a selected row now, so a Delete that reached either of them would show in
    // the counts below.
    batch->ListViewCommand->Items()->Item(0)->SetSelected(true);
    PumpMessages();
    PressKey('A', ssCtrl);
    PressKey(VK_DELETE);
    EXPECT_EQ(Files()->Count(), 3);
    EXPECT_EQ(SelectedFiles(), (std::vector<int>{0}));
    EXPECT_EQ(batch->ListViewCommand->Items()->Count(), 1);

    // Step 1: Ctrl+A selects every file, Delete removes them; the commands
    // stay.
    batch->PageControl->SetActivePage(batch->TabSheetStep1);
    batch->ListViewFiles->SetFocus();
    PumpMessages();
    PressKey('A', ssCtrl);
    EXPECT_EQ(SelectedFiles(), (std::vector<int>{0, 1, 2}));
    PressKey(VK_DELETE);
    EXPECT_EQ(Files()->Count(), 0);
    EXPECT_EQ(batch->ListViewCommand->Items()->Count(), 1);
}

// ---------------------------------------------------------------------------
// Step 3: the output choices
// ---------------------------------------------------------------------------

TEST_F(BatchDialogTest, TheChoicesAreLoadedWithTheirEnabling) {
    struct Case {
        const char* What;
        bool SameFormat;
        std::int32_t Index;
        bool SameFolder;
        int ShownIndex;
    };
    // The list has indexes 0 to 3. Stored values outside it, such as 7 and -4, are shown as 1,
    // which is .mp3, while 0 is valid and has to stay 0.
    const Case cases[] = {
        {"both the same", true, 2, true, 2},
        {"convert and save to", false, 3, false, 3},
        {"a hand-edited index above the list", false, 7, true, 1},
        {"a negative index", true, -4, false, 1},
        {"index 0", false, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        G::BatchFileFormatUseTheSame = c.SameFormat;
        G::BatchFileFormatIndex = c.Index;
        G::BatchFileSaveFolderUseTheSame = c.SameFolder;
        // The index is part of the folder name, so the text differs from case to case and cannot
        // be left over from the dialog before.
        G::BatchFileSaveFolderpath = folder + L"saved " + std::to_wstring(c.Index);
        // The settings have to be in place before this call, since the new dialog takes its
        // choices from them.
        MakeBatch();
        EXPECT_EQ(batch->RadioButtonutputFormatUseTheSame->Checked(), c.SameFormat);
        EXPECT_EQ(batch->RadioButtonutputFormatConvertTo->Checked(), !c.SameFormat);
        // The format is shown even when the list is disabled, so switching to conversion later
        // starts from the stored choice.
        EXPECT_EQ(batch->ComboBoxFormat->ItemIndex(), c.ShownIndex);
        EXPECT_EQ(batch->ComboBoxFormat->Enabled(), !c.SameFormat);
        EXPECT_EQ(batch->ButtonFormatSettings->Enabled(), !c.SameFormat);
        EXPECT_EQ(batch->RadioButtonOutputFolderUseTheSame->Checked(), c.SameFolder);
        EXPECT_EQ(batch->RadioButtonOutputFolderSaveTo->Checked(), !c.SameFolder);
        EXPECT_EQ(batch->EditFolder->Enabled(), !c.SameFolder);
        EXPECT_EQ(batch->ButtonFolder->Enabled(), !c.SameFolder);
        // Likewise the folder's text is loaded although the box may be disabled.
        EXPECT_EQ(batch->EditFolder->Text(), folder + L"saved " + std::to_wstring(c.Index));
        EXPECT_TRUE(batch->EditFolder->ReadOnly());
    }
    std::vector<std::wstring> formats;
    for (int i = 0; i < batch->ComboBoxFormat->Items()->Count(); ++i)
        formats.push_back(batch->ComboBoxFormat->Items()->Strings(i));
    // The position in this list is the number kept in BatchFileFormatIndex, so reordering the
    // formats would change the meaning of stored settings.
    EXPECT_EQ(formats, (std::vector<std::wstring>{L".wav", L".mp3", L".ogg", L".wma"}));
    EXPECT_EQ(batch->RadioButtonutputFormatUseTheSame->Caption(),
              L"Use the &same file format that was used to load the files (use .mp3 for default)");
    EXPECT_EQ(batch->RadioButtonutputFormatConvertTo->Caption(), L"&Convert to file format");
    EXPECT_EQ(batch->RadioButtonOutputFolderUseTheSame->Caption(),
              L"Use the sa&me folder that the files were loaded from (rename files if format is the same)");
    EXPECT_EQ(batch->RadioButtonOutputFolderSaveTo->Caption(), L"S&ave to this folder");
    EXPECT_EQ(batch->ButtonFormatSettings->Caption(), L"Format Settings");
    EXPECT_EQ(batch->ButtonFolder->Caption(), L"...");
}

// Clicks and a chosen format are written to the settings block at once,
// and the enabling follows the clicks.
TEST_F(BatchDialogTest, ClicksAreWrittenAtOnceAndSwitchTheEnabling) {
    G::BatchFileFormatUseTheSame = true;
    G::BatchFileFormatIndex = 1;
    G::BatchFileSaveFolderUseTheSame = true;
    MakeBatch();
    batch->PageControl->SetActivePage(batch->TabSheetStep3);
    PumpMessages();

    // A click on the control itself, so the write to the settings is seen to come from the user's
    // action; the dialog stays open throughout.
    ClickControl(batch->RadioButtonutputFormatConvertTo);
    EXPECT_FALSE(G::BatchFileFormatUseTheSame);
    EXPECT_TRUE(batch->ComboBoxFormat->Enabled());
    EXPECT_TRUE(batch->ButtonFormatSettings->Enabled());

    batch->ComboBoxFormat->SetFocus();
    PumpMessages();
    // One step down from the loaded index 1, from .mp3 to .ogg. The key works because the click
    // above has enabled the list.
    PressKey(VK_DOWN);
    EXPECT_EQ(batch->ComboBoxFormat->ItemIndex(), 2);
    EXPECT_EQ(G::BatchFileFormatIndex, 2);

    ClickControl(batch->RadioButtonOutputFolderSaveTo);
    EXPECT_FALSE(G::BatchFileSaveFolderUseTheSame);
    EXPECT_TRUE(batch->EditFolder->Enabled());
    EXPECT_TRUE(batch->ButtonFolder->Enabled());
    EXPECT_TRUE(G::BatchFileFormatUseTheSame == false) << "the other pair is a group of its own";

    ClickControl(batch->RadioButtonutputFormatUseTheSame);
    EXPECT_TRUE(G::BatchFileFormatUseTheSame);
    EXPECT_FALSE(batch->ComboBoxFormat->Enabled());
    EXPECT_FALSE(batch->ButtonFormatSettings->Enabled());
    // Switching the format pair back must not disturb the folder pair either.
    EXPECT_TRUE(batch->RadioButtonOutputFolderSaveTo->Checked());

    ClickControl(batch->RadioButtonOutputFolderUseTheSame);
    EXPECT_TRUE(G::BatchFileSaveFolderUseTheSame);
    EXPECT_FALSE(batch->EditFolder->Enabled());
    EXPECT_FALSE(batch->ButtonFolder->Enabled());
}

// Closing writes all four settings from the controls, whatever the block
// holds meanwhile.
TEST_F(BatchDialogTest, ClosingWritesTheFourSettingsFromTheControls) {
    G::BatchFileFormatUseTheSame = true;
    G::BatchFileFormatIndex = 9;
    G::BatchFileSaveFolderUseTheSame = true;
    MakeBatch();
    // From here the controls hold one set of values, and the block is then given different ones,
    // so what it holds after closing shows which side was written last.
    batch->RadioButtonutputFormatConvertTo->SetChecked(true);
    batch->ComboBoxFormat->SetItemIndex(3);
    batch->RadioButtonOutputFolderSaveTo->SetChecked(true);
    // The box is read-only for typing, but its text can still be set from code.
    batch->EditFolder->SetText(folder + L"chosen");
    G::BatchFileFormatUseTheSame = true;
    G::BatchFileFormatIndex = 0;
    G::BatchFileSaveFolderUseTheSame = true;
    G::BatchFileSaveFolderpath = L"elsewhere";
    batch->Hide();
    PostCall([this] { batch->ButtonCancel->Click(); });
    batch->ShowModal();
    // All four values now match the controls and none of those put into the block meanwhile.
    EXPECT_FALSE(G::BatchFileFormatUseTheSame);
    EXPECT_EQ(G::BatchFileFormatIndex, 3);
    EXPECT_FALSE(G::BatchFileSaveFolderUseTheSame);
    EXPECT_EQ(G::BatchFileSaveFolderpath, folder + L"chosen");

    // A hand-edited index that the dialog showed as .mp3 is written as 1.
    G::BatchFileFormatIndex = 12;
    MakeBatch();
    batch->Hide();
    PostCall([this] { batch->ButtonCancel->Click(); });
    batch->ShowModal();
    // The index 12 was replaced by 1 on loading, and closing stores what the control shows, so the
    // out-of-range number does not survive.
    EXPECT_EQ(G::BatchFileFormatIndex, 1);
}

// "Format Settings" opens the setup dialog of the chosen format centred on
// the batch dialog, loaded from the settings block; OK stores it, Cancel
// does not.
TEST_F(BatchDialogTest, FormatSettingsOpensTheChosenFormatsDialog) {
    // Preset points at the settings byte of the format, so one loop can set and read four
    // different globals.
    struct Case {
        int Index;
        const wchar_t* Class;
        std::uint8_t* Preset;
    };
    const Case cases[] = {
        {0, L"TWaveFormatForm", &G::OutputWAVPersets},
        {1, L"TMp3FormatForm", &G::OutputMP3Presets},
        {2, L"TOGGFormatForm", &G::OutputOGGPresets},
        {3, L"TWMAFormatForm", &G::OutputWMAPresets},
    };
    // Conversion has to be on, because with the same format chosen the settings button is
    // disabled.
    G::BatchFileFormatUseTheSame = false;
    MakeBatch();
    for (const Case& c : cases) {
        SCOPED_TRACE(testsupport::Narrow(c.Class));
        batch->ComboBoxFormat->SetItemIndex(c.Index);
        *c.Preset = 1;
        // Looks for the common base class, as the four dialogs derive from it; the class name then
        // tells which one opened. Capturing by reference works because this test is still inside
        // the click below when the action runs.
        WhenShown<TFormatSetupForm>(batch, batch, [&](TFormatSetupForm* dialog) {
            EXPECT_EQ(dialog->ClassName(), c.Class);
            EXPECT_EQ(dialog->ImageSliderPreset->Value(), 1) << "loaded";
            // Moves the slider away from the loaded 1, so that Cancel has a change to discard.
            dialog->ImageSliderPreset->SetValue(0);
            dialog->ButtonCancel->Click();
        });
        // Returns once the dialog has closed, so the setting can be read on the next line.
        batch->ButtonFormatSettings->Click();
        EXPECT_EQ(*c.Preset, 1);
        WhenShown<TFormatSetupForm>(batch, batch, [&](TFormatSetupForm* dialog) {
            EXPECT_EQ(dialog->ClassName(), c.Class);
            // Differs from both the stored 1 and the discarded 0, so the value found afterwards
            // can only come from this OK.
            dialog->ImageSliderPreset->SetValue(2);
            dialog->ButtonOK->Click();
        });
        batch->ButtonFormatSettings->Click();
        EXPECT_EQ(*c.Preset, 2);
        // The batch dialog owns the setup dialogs, so one that was closed but not freed would
        // still be among its components.
        for (int i = 0; i < batch->ComponentCount(); ++i)
            EXPECT_EQ(dynamic_cast<TFormatSetupForm*>(batch->Components(i)), nullptr) << "freed";
    }
}

TEST_F(BatchDialogTest, TheFolderButtonStoresThePickedFolder) {
    // The folder button is enabled only while saving to a chosen folder, so this is set before the
    // dialog is made.
    G::BatchFileSaveFolderUseTheSame = false;
    G::BatchFileSaveFolderpath = folder + L"before";
    MakeBatch();
    script.AnswerFolder(false);
    batch->ButtonFolder->Click();
    EXPECT_EQ(G::BatchFileSaveFolderpath, folder + L"before");
    EXPECT_EQ(batch->EditFolder->Text(), folder + L"before");

    script.AnswerFolder(true, folder + L"picked");
    batch->ButtonFolder->Click();
    ASSERT_EQ(script.FolderDialogs().size(), 2u);
    // Both dialogs start from the folder stored before: the first was cancelled, and the second
    // opened before its own answer was stored.
    for (const TFolderDialogRecord& shown : script.FolderDialogs()) {
        EXPECT_EQ(shown.Folder, folder + L"before");
        EXPECT_EQ(shown.Title, L"Please select a folder");
        EXPECT_EQ(shown.Flags, 65u);
    }
    // The picked folder reaches the settings while the batch dialog is still open, without waiting
    // for it to close.
    EXPECT_EQ(G::BatchFileSaveFolderpath, folder + L"picked");
    EXPECT_EQ(batch->EditFolder->Text(), folder + L"picked");
}

}  // namespace
