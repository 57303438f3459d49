// The document cycle against the recording fake: new, open, save in each
// format, the save prompt's answers, the mended save cases, close, recent
// files, dropped files, tags and sample-rate conversion.
#include "tests/appshell/appshell_test_util.h"

#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"

namespace {

// Fixture that runs the main window's document commands and checks three things after them: the
// recorded editor calls, the form's own state (name, tag, caption, panels) and the recent list.
// Answers for dialogs are put in place before a command runs, because the command asks while it is
// running. The log keeps growing through a test, so a count covers what came since the last Clear.
// An editor tag of 10 goes with a modified document and 11 with an unmodified one.
class DocumentTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Make();
    }
    // The save dialog answers with path.
    static TFileDialogAnswer Chosen(const std::wstring& path) { return TFileDialogAnswer{true, {path}, 0}; }
    // Counts the writes since the last Clear. TheSavePromptsThreeAnswers leans on this running
    // total: it stays at 1 from the one accepted save onwards.
    int Saves() const { return log.Count(L"IAudioEditor2.SaveFile"); }
};

// The dialog answers with list positions, not values: rate index 0 becomes 96000 and 11 becomes
// 6000, while channel index 0 means two channels and 1 means one.
TEST_F(DocumentTest, NewFileUsesTheDialogsChoiceAndRemembersIt) {
    struct Case {
        int index, channels;
        std::wstring call;
        int storedIndex, storedChannels;
    } cases[] = {
        {0, 0, L"IAudioEditor2.NewFile(96000, 2)", 0, 0},
        {11, 1, L"IAudioEditor2.NewFile(6000, 1)", 11, 1},
        {5, 0, L"IAudioEditor2.NewFile(24000, 2)", 5, 0},
        {-1, 1, L"IAudioEditor2.NewFile(44100, 1)", 5, 1},  // no rate chosen: OP_DefSample, index kept
    };
    // The rows must run in this order, since the stored choice carries over. The last row answers
    // -1, which leaves the index 5 stored by the row before it, while its channel choice is stored
    // as usual.
    for (const Case& c : cases) {
        dialogs.newFileRateIndex = c.index;
        dialogs.newFileChannels = c.channels;
        log.Clear();
        Run(L"ActionNewFile");
        ASSERT_EQ(log.Count(L"IAudioEditor2.NewFile"), 1);
        EXPECT_EQ(LastCall(L"IAudioEditor2.NewFile"), c.call);
        EXPECT_EQ(TGlobalVars::DefNewFileSampleRate, c.storedIndex);
        EXPECT_EQ(TGlobalVars::DefNewFileChannels, c.storedChannels);
        // The default rate is a separate setting: a choice made in the dialog must not overwrite
        // it.
        EXPECT_EQ(TGlobalVars::OP_DefSample, 44100);
    }
    // Cancel makes nothing; the dialog started from the stored choice.
    dialogs.newFileOk = false;
    log.Clear();
    Run(L"ActionNewFile");
    EXPECT_EQ(log.Count(L"IAudioEditor2.NewFile"), 0);
    // The pair is what the cancelled dialog was opened with: index 5 from the third row and
    // channel choice 1 from the fourth.
    EXPECT_EQ(dialogs.newFileShownWith.back(), (std::pair<int, int>{5, 1}));
    // Without the prompt: the defaults.
    TGlobalVars::OP_PromptNewFile = false;
    Run(L"ActionNewFile");
    // The log still runs from before the cancelled dialog, which recorded no NewFile, so this one
    // call makes the count 1. It asks for 44100 and 2 although the stored choice stands for 24000
    // and 1, so the remembered choice plays no part without the prompt.
    EXPECT_EQ(log.Count(L"IAudioEditor2.NewFile"), 1);
    EXPECT_EQ(LastCall(L"IAudioEditor2.NewFile"), L"IAudioEditor2.NewFile(44100, 2)");
}

// Calls NewAudioFile directly, so no dialog takes part and the name, rate and channel count are
// the ones given here.
TEST_F(DocumentTest, ANewDocumentGetsDefaultTagsAndIsNotARecentFile) {
    ScriptDocument(0);
    log.Clear();
    ASSERT_TRUE(form->NewAudioFile(L"Untitled", 44100, 2));
    std::vector<std::wstring> tags = log.TextsOf(L"FileInfo");
    // At least six, because further FileInfo calls may follow the tags; the assertion also guards
    // the indexing up to tags[5].
    ASSERT_GE(tags.size(), 6u);
    EXPECT_EQ(tags[0], L"IAudioEditor2FileInfo.SetTitle(\"Untitled\")");
    EXPECT_EQ(tags[1], L"IAudioEditor2FileInfo.SetArtist(\"Unknown Artist\")");
    EXPECT_EQ(tags[2], L"IAudioEditor2FileInfo.SetAlbum(\"Unknown Album\")");
    EXPECT_EQ(tags[3], L"IAudioEditor2FileInfo.SetGenre(0)");
    // The year comes from the clock, so just the start of the call is compared. rfind with
    // position 0 matches at the beginning of the text alone, which holds for years 2000 to 2099.
    EXPECT_EQ(tags[4].rfind(L"IAudioEditor2FileInfo.SetYear(20", 0), 0u);
    EXPECT_EQ(tags[5], L"IAudioEditor2FileInfo.SetComment(\"Created by " + title + L" (" + TGlobalVars::HomePageUrl +
                           L")\")");
    EXPECT_TRUE(form->FFileOpened);
    EXPECT_EQ(form->FFileName, L"Untitled");
    EXPECT_EQ(form->EditorTag(), 11);
    EXPECT_EQ(form->Caption(), L"Untitled - [ PCM 16 bit, 44100 Hz, Stereo ] - " + title);
    EXPECT_EQ(chrome().PanelText(2, 0), L"Original");
    EXPECT_EQ(chrome().PanelText(1, 0), L"Stereo");
    EXPECT_EQ(chrome().PanelText(2, 3), L"Original: PCM 16 bit, 44100 Hz, Stereo Current: Stereo,44,100 Hz");
    // Untitled names no file on disk, so there is nothing that could be opened again from the
    // list.
    EXPECT_TRUE(RecentItems().empty());
}

// Follows one open from the dialog to the recent list: the path chosen there becomes the
// document's name, its folder the next starting folder, and the caption puts the format between
// path and title.
TEST_F(DocumentTest, OpenSetsNameFolderCaptionAndRecentFiles) {
    TDialogScript script;
    std::wstring path = Touch(L"song.wav");
    script.AnswerFileDialog(Chosen(path));
    ScriptDocument(1000);
    Run(L"ActionOpenFile");
    ASSERT_EQ(script.FileDialogs().size(), 1u);
    EXPECT_EQ(script.FileDialogs()[0].InitialDir, ShellFolderPath(L"My Music"));
    // Pins the first filter entry and its first two patterns; the rest of the filter may change
    // without breaking this test.
    EXPECT_TRUE(script.FileDialogs()[0].Filter.rfind(L"All Supported Formats|*.wav;*.mp3;", 0) == 0);
    EXPECT_EQ(log.Count(L"IAudioEditor2.OpenFile"), 1);
    EXPECT_EQ(form->FFileName, path);
    EXPECT_EQ(TGlobalVars::LastOpenDir, Scratch());
    EXPECT_EQ(form->Caption(), path + L" - [ PCM 16 bit, 44100 Hz, Stereo ] - " + title);
    EXPECT_EQ(RecentItems(), std::vector<std::wstring>{path});
}

TEST_F(DocumentTest, ARefusedFileLeavesNameFolderAndRecentFilesAlone) {
    OpenDocument(Touch(L"good.wav"));
    std::wstring before = TGlobalVars::LastOpenDir;
    log.Fail(L"IAudioEditor2.OpenFile", L"cannot open \"bad.wav\": broken");
    // The refused file is named in another folder than the good one. With both in the same folder,
    // the LastOpenDir check below would pass even if the failed open had stored its folder. Name,
    // folder and list may therefore be updated no earlier than the engine's successful open.
    EXPECT_THROW(form->OpenAudioFile(Scratch() + L"sub\\bad.wav"), EAudioError);
    EXPECT_EQ(form->FFileName, Scratch() + L"good.wav");
    EXPECT_EQ(TGlobalVars::LastOpenDir, before);
    EXPECT_EQ(RecentItems().size(), 1u);
}

TEST_F(DocumentTest, SaveWritesEachFormatWithItsCodeAfterItsDialog) {
    struct Case {
        std::wstring name, ext;
        int code;
        std::wstring applier;
    } cases[] = {{L"a.wav", L".wav", 1, L"IAudioEditor2FileFormat.SetWavFormat"},
                 {L"b.MP3", L".mp3", 2, L"IAudioEditor2FileFormat.SetMp3EncoderFormat"},
                 {L"c.ogg", L".ogg", 6, L"IAudioEditor2FileFormat.SetOggFormat"},
                 {L"d.Wma", L".wma", 11, L"IAudioEditor2FileFormat.SetWmaProfile"}};
    OpenDocument(Touch(L"start.wav"));
    for (const Case& c : cases) {
        // A fresh script for each row, so that exactly one file dialog is expected in it.
        TDialogScript script;
        std::wstring target = Scratch() + c.name;
        script.AnswerFileDialog(Chosen(target));
        dialogs.formatAnswers = {true};
        // Starting from a modified document makes the tag check below meaningful: 11 can then come
        // only from the save.
        form->SetModified(true);
        log.Clear();
        Run(L"ActionSaveAs");
        ASSERT_EQ(script.FileDialogs().size(), 1u);
        EXPECT_TRUE(script.FileDialogs()[0].Save);
        EXPECT_EQ(script.FileDialogs()[0].DefaultExt, L".wav");
        EXPECT_EQ(dialogs.formatAsked.back(), c.ext);
        // The stored settings of the format reach the editor before the save.
        std::vector<std::wstring> calls = log.Texts();
        auto save = std::find_if(calls.begin(), calls.end(),
                                 [](const std::wstring& t) { return t.rfind(L"IAudioEditor2.SaveFile", 0) == 0; });
        auto applied = std::find_if(calls.begin(), calls.end(),
                                    [&](const std::wstring& t) { return t.rfind(c.applier, 0) == 0; });
        // If the applier was not called, its iterator is the end of the list and cannot lie before
        // the save, so the comparison fails. A missing save would slip through here but is caught
        // by the next check, which wants the full text of the call.
        EXPECT_TRUE(applied < save) << UTF8Encode(c.applier);
        EXPECT_EQ(LastCall(L"IAudioEditor2.SaveFile"),
                  L"IAudioEditor2.SaveFile(\"" + target + L"\", false, " + std::to_wstring(c.code) + L")");
        EXPECT_EQ(form->FFileName, target);
        EXPECT_EQ(form->EditorTag(), 11);
        // After a save the caption holds path and title without the format text that stands there
        // after an open.
        EXPECT_EQ(form->Caption(), target + L" - " + title);
        EXPECT_EQ(RecentItems().front(), target);
    }
    // Save on a ".wav" document writes without asking for a name.
    TDialogScript script;
    dialogs.formatAnswers = {true};
    form->SetModified(true);
    // The loop left d.Wma as the document's name, which is why this save carries code 11. The
    // format dialog still has to be accepted; it is the name dialog that is skipped.
    std::wstring name = form->FFileName;
    Run(L"ActionSaveFile");
    EXPECT_TRUE(script.FileDialogs().empty());
    EXPECT_EQ(LastCall(L"IAudioEditor2.SaveFile"), L"IAudioEditor2.SaveFile(\"" + name + L"\", false, 11)");
}

// SaveAudioFile has two ways to fail: it returns false when a dialog is cancelled or the extension
// is not one it can write, and it lets the engine's exception through when the write itself fails.
// Neither may touch the name or the modified state.
TEST_F(DocumentTest, AFailedSaveKeepsNameAndModifiedState) {
    std::wstring original = Touch(L"orig.wav");
    OpenDocument(original);
    form->SetModified(true);
    struct Case {
        const char* what;
        bool dialogOk;
        std::wstring chosen;
        bool formatOk;
    } cases[] = {
        {"save dialog cancelled", false, L"", true},
        {"format dialog cancelled", true, L"x.mp3", false},
        {"none of the four extensions", true, L"x.aiff", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDialogScript script;
        if (c.dialogOk) script.AnswerFileDialog(Chosen(Scratch() + c.chosen));
        dialogs.formatAnswers = {c.formatOk};
        EXPECT_FALSE(form->SaveAudioFile(true, false));
        // No row gets as far as the engine, so the total stays at zero through the whole loop.
        EXPECT_EQ(Saves(), 0);
        EXPECT_EQ(form->FFileName, original);
        EXPECT_EQ(form->EditorTag(), 10);
        EXPECT_EQ(chrome().PanelText(2, 0), L"Modified");
    }
    // A failing write keeps the modified state too.
    TDialogScript script;
    dialogs.formatAnswers = {true};
    log.Fail(L"IAudioEditor2.SaveFile", L"disk full");
    // With false as the first argument the save goes ahead under the present name, so no file
    // dialog is scripted. The modified mark may be cleared only after SaveFile has returned;
    // clearing it earlier would lose the user's warning on a full disk.
    EXPECT_THROW(form->SaveAudioFile(false, false), EAudioError);
    EXPECT_EQ(form->EditorTag(), 10);
}

// Mr. Blue stands for a name with a dot but no real extension: what follows the dot is none of the
// four that can be written, so it must take the same path as track.mp2.
TEST_F(DocumentTest, SaveOnANameOfAnotherExtensionAsksForANameLikeSaveAs) {
    for (const wchar_t* name : {L"track.mp2", L"take.aiff", L"voice.vox", L"Track01.cda", L"Mr. Blue"}) {
        SCOPED_TRACE(UTF8Encode(name));
        OpenDocument(Touch(name));
        form->SetModified(true);
        TDialogScript script;
        script.AnswerFileDialog(Chosen(Scratch() + L"saved.wav"));
        dialogs.formatAnswers = {true};
        Run(L"ActionSaveFile");
        ASSERT_EQ(script.FileDialogs().size(), 1u);
        // The suggested name is the full path without its extension, so the old extension does not
        // end up in the new name.
        EXPECT_EQ(script.FileDialogs()[0].FileName, FileNameWithoutExt(Scratch() + name));
        EXPECT_EQ(form->FFileName, Scratch() + L"saved.wav");
        // The round ends saved, so the next file is opened from an unmodified document.
        EXPECT_EQ(form->EditorTag(), 11);
    }
}

// The true in the recorded call marks a save of the selection. Just part of the audio was written,
// so the document must stay modified under its own name, yet the part is a real file and goes to
// the top of the recent list.
TEST_F(DocumentTest, SavingTheSelectionKeepsTheDocumentsNameAndState) {
    std::wstring original = Touch(L"long.wav");
    OpenDocument(original);
    ScriptDocument(1000, 100, 300);
    form->SetModified(true);
    for (const wchar_t* action : {L"ActionSaveSelect", L"ActionCopyToNew"}) {
        TDialogScript script;
        std::wstring part = Scratch() + L"part.ogg";
        script.AnswerFileDialog(Chosen(part));
        dialogs.formatAnswers = {true};
        log.Clear();
        Run(action);
        EXPECT_EQ(LastCall(L"IAudioEditor2.SaveFile"), L"IAudioEditor2.SaveFile(\"" + part + L"\", true, 6)");
        EXPECT_EQ(form->FFileName, original);
        EXPECT_EQ(form->EditorTag(), 10);
        EXPECT_EQ(RecentItems().front(), part);
    }
}

// The blocks build on each other: they share one form and one log, so the document left by one
// block is where the next begins.
TEST_F(DocumentTest, TheSavePromptsThreeAnswers) {
    std::wstring first = Touch(L"first.wav");
    std::wstring second = Touch(L"second.wav");
    OpenDocument(first);
    form->SetModified(true);
    {
        // Cancel: the open stops.
        TDialogScript script;
        script.AnswerMessageBox(IDCANCEL);
        EXPECT_FALSE(form->OpenAudioFile(second));
        ASSERT_EQ(script.MessageBoxes().size(), 1u);
        EXPECT_EQ(script.MessageBoxes()[0].Text, L"Do you want to save the changes you made to \"" + first + L"\"?");
        EXPECT_EQ(script.MessageBoxes()[0].Buttons(), static_cast<UINT>(MB_YESNOCANCEL));
        EXPECT_EQ(script.MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONQUESTION));
        EXPECT_EQ(form->FFileName, first);
    }
    {
        // Yes, and the format dialog is cancelled: nothing was saved, so the
        // open stops and the changes stay.
        TDialogScript script;
        script.AnswerMessageBox(IDYES);
        // first.wav already has an extension that can be saved, so Yes leads straight to the
        // format dialog and no name is asked for.
        dialogs.formatAnswers = {false};
        EXPECT_FALSE(form->OpenAudioFile(second));
        EXPECT_EQ(form->FFileName, first);
        EXPECT_EQ(form->EditorTag(), 10);
    }
    {
        // Yes and saved: the open goes on.
        TDialogScript script;
        script.AnswerMessageBox(IDYES);
        dialogs.formatAnswers = {true};
        EXPECT_TRUE(form->OpenAudioFile(second));
        // One in total: the cancelled prompt and the cancelled format dialog before this block
        // wrote nothing.
        EXPECT_EQ(Saves(), 1);
        EXPECT_EQ(form->FFileName, second);
    }
    {
        // No: discarded.
        form->SetModified(true);
        TDialogScript script;
        script.AnswerMessageBox(IDNO);
        // A new document goes through the same prompt as an open; No lets it proceed without a
        // write, so the count below does not move.
        EXPECT_TRUE(form->NewAudioFile(L"Untitled", 8000, 1));
        EXPECT_EQ(Saves(), 1);
    }
    {
        // Exit with changes: Cancel refuses, Yes with a refused save refuses.
        form->SetModified(true);
        TDialogScript script;
        script.AnswerMessageBox(IDCANCEL);
        EXPECT_FALSE(form->FormCloseQuery());
        script.AnswerMessageBox(IDYES);
        // The document is now Untitled, which has no extension to save by, so Yes brings up the
        // name dialog. Cancelling that counts as a refused save, and the changes remain for the
        // third prompt.
        script.AnswerFileDialog(TFileDialogAnswer{false, {}, 0});
        EXPECT_FALSE(form->FormCloseQuery());
        script.AnswerMessageBox(IDNO);
        EXPECT_TRUE(form->FormCloseQuery());
    }
}

TEST_F(DocumentTest, CloseFileEndsTheDocument) {
    OpenDocument(Touch(L"x.wav"));
    log.Clear();
    Run(L"ActionCloseFile");
    EXPECT_EQ(log.Count(L"IAudioEditor2.CloseFile"), 1);
    EXPECT_FALSE(form->FFileOpened);
    EXPECT_TRUE(form->FFileName.empty());
    // With no document, the caption falls back to the bare program title.
    EXPECT_EQ(form->Caption(), title);
    EXPECT_EQ(chrome().PanelText(2, 0), L"Modified");  // the placeholder texts are back
    EXPECT_EQ(chrome().PanelText(1, 1), L"Length");
}

// The list is newest first. Opening f1 to f5 gives f5, f4, f3, f2, f1; the upper-case f2 moves to
// the top instead of being added; f6 then pushes out f1 and leaves f6, f2, f5, f4, f3.
TEST_F(DocumentTest, RecentFilesMoveToTopIgnoreCaseAndTrimToFive) {
    std::vector<std::wstring> files;
    for (int i = 1; i <= 6; ++i) files.push_back(Touch(L"f" + std::to_wstring(i) + L".wav"));
    for (int i = 0; i < 5; ++i) OpenDocument(files[static_cast<std::size_t>(i)]);
    EXPECT_EQ(RecentItems().front(), files[4]);
    OpenDocument(UpperCase(files[1]));
    EXPECT_EQ(RecentItems().size(), 5u);
    // Compared without case, because the entry may carry either spelling of the path.
    EXPECT_TRUE(AnsiSameText(RecentItems().front(), files[1]));
    OpenDocument(files[5]);
    ASSERT_EQ(RecentItems().size(), 5u);
    EXPECT_EQ(RecentItems().front(), files[5]);
    std::vector<std::wstring> recent = RecentItems();
    EXPECT_TRUE(std::find(recent.begin(), recent.end(), files[0]) == recent.end());

    // A recent file that has gone: a message and the entry goes.
    TDialogScript script;
    // This is f3, still the last entry of the list at this point, so its removal takes the size
    // from five to four.
    std::wstring gone = files[2];
    DeleteFileW(gone.c_str());
    chrome().OnRecentFileClick(gone);
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, gone + L" was not found.");
    EXPECT_EQ(script.MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(RecentItems().size(), 4u);

    // The menu shows the entries under the File menu.
    form->ClearRecentFiles();
    EXPECT_TRUE(RecentItems().empty());
    // Clearing empties the list, yet its file in the user's folder is still there.
    EXPECT_TRUE(FileExists(UserFolder() + L"MRUList201202.dat"));
}

TEST_F(DocumentTest, ADroppedFileOpensOnlyWhenItIsOneSupportedFile) {
    std::wstring wav = Touch(L"drop.wav");
    std::wstring txt = Touch(L"notes.txt");
    ScriptDocument(10);
    form->DropFiles({Scratch()});
    form->DropFiles({txt});
    // The same supported file twice, so it is the number of files that refuses this drop and not
    // their type. The other three drops are a folder, a text file and a path that does not exist.
    form->DropFiles({wav, wav});
    form->DropFiles({Scratch() + L"gone.wav"});
    EXPECT_EQ(log.Count(L"IAudioEditor2.OpenFile"), 0);
    // Through the shell's message, as a drop arrives.
    SendMessageW(form->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDropHandle({wav})), 0);
    // SendMessage returns after the window has handled the message, so the open can be checked at
    // once. The count of 1 also covers the four refused drops.
    EXPECT_EQ(log.Count(L"IAudioEditor2.OpenFile"), 1);
    EXPECT_EQ(form->FFileName, wav);
}

// Two commands in one test: the tag editor, which must check the year before it writes a single
// tag, and the conversion dialog, whose lists are set from the document.
TEST_F(DocumentTest, TagsAndSampleRateConversion) {
    OpenDocument(Touch(L"tags.mp3"));
    log.AnswerAlways(L"IAudioEditor2FileInfo.GetYear", std::int64_t{1999});
    dialogs.tagsYear = L"20x4";
    TDialogScript script;
    log.Clear();
    Run(L"ActionEditID3");
    // A year that is no number is refused before anything is written.
    EXPECT_EQ(log.Count(L"IAudioEditor2FileInfo.SetTitle"), 0);
    EXPECT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(form->EditorTag(), 11);
    dialogs.tagsYear = L"2001";
    Run(L"ActionEditID3");
    // The dialog's genre list is filled from the engine with 148 names per run. The log was not
    // cleared in between, so the refused run counts as well.
    EXPECT_EQ(log.Count(L"IAudioEditor2FileInfo.GetGenreName"), 2 * 148);
    EXPECT_EQ(LastCall(L"IAudioEditor2FileInfo.SetComment"), L"IAudioEditor2FileInfo.SetComment(\"\")");
    EXPECT_EQ(LastCall(L"IAudioEditor2FileInfo.SetYear"), L"IAudioEditor2FileInfo.SetYear(2001)");
    EXPECT_EQ(log.Count(L"IAudioEditor2FileInfo.SetYear"), 1);
    EXPECT_EQ(form->EditorTag(), 10);

    // Conversion: the lists preset from the document, the choice applied.
    struct Case {
        // Channel positions here are the reverse of the New File dialog: 0 is mono and 1 is
        // stereo, and a six-channel document is also shown at 1. The rate list differs too: 6000
        // is at 9 here and at 11 there. Rates 24000 and 12000 both open the list at index 3.
        int rate, channels, shownRate, shownChannels, chosenRate, chosenChannels;
        std::wstring call;
    } cases[] = {{24000, 2, 3, 1, 0, 0, L"IAudioEditor2.ConvertFormat(96000, 1)"},
                 {22050, 1, 5, 0, 9, 1, L"IAudioEditor2.ConvertFormat(6000, 2)"},
                 {12000, 6, 3, 1, 12, 1, L"IAudioEditor2.ConvertFormat(44100, 2)"}};
    for (const Case& c : cases) {
        log.AnswerAlways(L"IAudioEditor2FileInfo.GetSampleRate", std::int64_t{c.rate});
        log.AnswerAlways(L"IAudioEditor2FileInfo.GetChannels", std::int64_t{c.channels});
        dialogs.convertRateIndex = c.chosenRate;
        dialogs.convertChannelIndex = c.chosenChannels;
        // Cleared in each round, so that the tag of 10 below must come from this conversion.
        form->SetModified(false);
        Run(L"ActionConvertSampleRate");
        EXPECT_EQ(dialogs.convertShownWith.back(), (std::pair<int, int>{c.shownRate, c.shownChannels}));
        EXPECT_EQ(LastCall(L"IAudioEditor2.ConvertFormat"), c.call);
        EXPECT_EQ(form->EditorTag(), 10);
    }
}

TEST_F(DocumentTest, TheWelcomeDialogsChoiceRunsItsCommand) {
    dialogs.welcomeOk = true;
    dialogs.welcomeChoice = 1;  // New File
    // Choice 1 takes the same path as the New File command. Choice 6, used further down, opens the
    // file named in welcomeFile.
    Run(L"ActionWelcomeWindow");
    EXPECT_EQ(log.Count(L"IAudioEditor2.NewFile"), 1);
    // A recent file that has gone: the message, and it leaves the list.
    TDialogScript script;
    chrome().AddRecentFile(Scratch() + L"gone.wav");
    dialogs.welcomeChoice = 6;
    dialogs.welcomeFile = Scratch() + L"gone.wav";
    Run(L"ActionWelcomeWindow");
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, Scratch() + L"gone.wav was not found.");
    EXPECT_TRUE(RecentItems().empty());
    // An existing one opens; Cancel does nothing.
    dialogs.welcomeFile = Touch(L"here.wav");
    ScriptDocument(10);
    Run(L"ActionWelcomeWindow");
    EXPECT_EQ(form->FFileName, dialogs.welcomeFile);
    // Cancel is paired with choice 1, which would raise the NewFile count to 2 if the dialog's
    // result were ignored.
    dialogs.welcomeOk = false;
    dialogs.welcomeChoice = 1;
    Run(L"ActionWelcomeWindow");
    EXPECT_EQ(log.Count(L"IAudioEditor2.NewFile"), 1);
    // Four runs of the command: New File, the missing file, the existing file and Cancel.
    EXPECT_EQ(dialogs.welcomeShown, 4);
}

// The exception must leave the command and end in a message box without stopping the program. The
// handler adds the full stop, so a message ending in no audio is shown as no audio.
TEST_F(DocumentTest, AnEngineFailureInAMenuCommandReachesTheDefaultHandler) {
    TDialogScript script;
    std::wstring path = Touch(L"bad.wav");
    script.AnswerFileDialog(Chosen(path));
    log.Fail(L"IAudioEditor2.OpenFile", L"cannot open \"bad.wav\": no audio");
    TdxBarItemLink* open = LinkOf(MenuLinks(L"&File"), L"&Open");
    ASSERT_NE(open, nullptr);
    // The menu's command, as the menu's click runs it.
    open->Item()->ClickIfAllowed();
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"cannot open \"bad.wav\": no audio.");
    EXPECT_EQ(script.MessageBoxes()[0].Caption, title);
    EXPECT_EQ(script.MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
    // The failed open happened with no earlier document, so the form must remain without one: no
    // open flag, no name, no recent entry.
    EXPECT_FALSE(form->FFileOpened);
    EXPECT_TRUE(form->FFileName.empty());
    EXPECT_TRUE(RecentItems().empty());
}

TEST_F(DocumentTest, LoadAudioCDWithoutADriveSaysSo) {
    // The message depends on the hardware, so the test is skipped where a drive would lead the
    // command elsewhere.
    if (CdDriveCount() != 0) GTEST_SKIP() << "this machine has a CD drive";
    TDialogScript script;
    Run(L"ActionLoadCD");
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text.rfind(L"No CD-ROM drivres have been detected.", 0), 0u);
    EXPECT_EQ(script.MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
}

}  // namespace
