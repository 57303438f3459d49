// The speech dialog against the recording fake of the speech object (the
// voice list, Synthesize's calls, the progress, the end event, Cancel and
// the close box while a synthesis runs and processes messages), and the
// Text To Speech command with the dialog scripted (format rules, the
// speech file's folder and when it is deleted, the welcome dialog's
// choice 5).
#include <windows.h>

#include <memory>

#include "app/mainrecord.h"
#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "appshell_test_util.h"
#include "audioops/texttospeech.h"
#include "engine/fake/fakeaudio.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/fileutils.h"

namespace {

// ---------------------------------------------------------------------------
// The dialog
// ---------------------------------------------------------------------------

class SpeechDialogTest : public ::testing::Test {
protected:
    // Frees the dialog, and with it the fake it owns, while `log` still exists; the fake was made
    // with a reference to that log.
    void TearDown() override { dialog.reset(); }
    // Makes the dialog with a fake of voices voice names.
    void MakeDialog(std::vector<std::wstring> voices = {L"English (en-gb)", L"German (de)", L"Greek (el)"}) {
        // The count is a standing answer, while the names are queued one per `GetVoiceName` call
        // in list order. Both must be scripted before the dialog is made, because its constructor
        // reads the voice list.
        log.AnswerAlways(L"ITextToAudio2.GetVoiceCount", static_cast<std::int64_t>(voices.size()));
        for (const std::wstring& v : voices) log.Answer(L"ITextToAudio2.GetVoiceName", v);
        auto fake = std::make_unique<FakeTextToAudio2>(log);
        // The raw pointer is taken before the move, since `fake` is empty afterwards. Tests use it
        // to raise events on the speech object that the dialog then owns.
        speech = fake.get();
        dialog.reset(TCustomForm::Make<TTextToSpeechForm>(nullptr, std::move(fake)));
        dialog->FSampleRate = 22050;
        dialog->FChannels = 1;
        dialog->FOutputFile = L"C:\\out\\speech.wav";
        // Drops the calls made by the constructor, so a test's expected call list starts with what
        // the test itself causes.
        log.Clear();
    }
    // Not the opposite of `InputDisabled`: if some controls are enabled and others are not, both
    // answer false, so a half-switched dialog fails either check. `ButtonCancel` is in neither, as
    // it has to work during a synthesis.
    bool InputEnabled() const {
        return dialog->MemoInputString->Enabled() && dialog->LabelVoice->Enabled() &&
               dialog->ComboBoxVoice->Enabled() && dialog->ButtonSynthesize->Enabled();
    }
    bool InputDisabled() const {
        return !dialog->MemoInputString->Enabled() && !dialog->LabelVoice->Enabled() &&
               !dialog->ComboBoxVoice->Enabled() && !dialog->ButtonSynthesize->Enabled();
    }
    // The fake's synthesis: handles messages until Cancel reaches the fake.
    void SynthesisRunsUntilCancel() {
        // The flag is set in this hook and read by the loop in the next one. Both run on the same
        // thread: `Cancel` is reached from inside `ProcessMessages`, or from the progress event
        // before the loop begins.
        log.OnCall(L"ITextToAudio2.Cancel", [this] { cancelled = true; });
        log.OnCall(L"ITextToAudio2.SynthesizeToFile", [this] {
            speech->OnConvertBlock(10);
            // The limit of 20 seconds turns a Cancel that never arrives into a failed check
            // instead of a test that hangs.
            const ULONGLONG end = GetTickCount64() + 20000;
            while (!cancelled && GetTickCount64() < end) {
                Application->ProcessMessages();
                Sleep(5);
            }
        });
    }

    FakeAudioLog log;
    // Not owned. It dangles once `dialog` is reset and is valid again after the next `MakeDialog`.
    FakeTextToAudio2* speech = nullptr;
    std::unique_ptr<TTextToSpeechForm, TObjectFree> dialog;
    // `MakeDialog` does not reset this, so a test running several syntheses has to do it itself.
    bool cancelled = false;
};

TEST_F(SpeechDialogTest, TheVoicesAreListedAndTheFirstChosen) {
    log.AnswerAlways(L"ITextToAudio2.GetVoiceCount", std::int64_t{2});
    log.Answer(L"ITextToAudio2.GetVoiceName", std::wstring(L"English (en-gb)"));
    log.Answer(L"ITextToAudio2.GetVoiceName", std::wstring(L"German (de)"));
    // Made by hand because `MakeDialog` clears the log, and the constructor's calls are what is
    // checked here. Reading a name needs its voice selected first, so the loop ends on voice 1 and
    // a last `SetVoiceIndex(0)` brings the first voice back.
    dialog.reset(TCustomForm::Make<TTextToSpeechForm>(nullptr, std::make_unique<FakeTextToAudio2>(log)));
    EXPECT_EQ(log.Texts(), (std::vector<std::wstring>{
                               L"ITextToAudio2.GetVoiceCount()", L"ITextToAudio2.SetVoiceIndex(0)",
                               L"ITextToAudio2.GetVoiceName()", L"ITextToAudio2.SetVoiceIndex(1)",
                               L"ITextToAudio2.GetVoiceName()", L"ITextToAudio2.SetVoiceIndex(0)"}));
    ASSERT_EQ(dialog->ComboBoxVoice->Items()->Count(), 2);
    EXPECT_EQ(dialog->ComboBoxVoice->Items()->Strings(1), L"German (de)");
    EXPECT_EQ(dialog->ComboBoxVoice->ItemIndex(), 0);
    EXPECT_EQ(dialog->Caption(), L"Synthesize Speech");
}

TEST_F(SpeechDialogTest, WithoutAVoiceTheDialogTellsSoAndEndsAsCancelled) {
    // Must exist before `MakeDialog`: the message comes while the dialog is being made, not when
    // it is shown.
    TDialogScript script;
    MakeDialog({});
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"No Speech Engine detected.");
    EXPECT_TRUE(script.MessageBoxes()[0].Flags & MB_ICONERROR);
    EXPECT_EQ(dialog->ComboBoxVoice->Items()->Count(), 0);
    // Nothing is posted to close the dialog, so this call would block if the missing voice did not
    // end it by itself.
    EXPECT_EQ(dialog->ShowModal(), mrCancel) << "ends without waiting for the user";
}

TEST_F(SpeechDialogTest, SynthesizeSetsTheFormatAndSpeaksTheTextWithoutLessThanSigns) {
    struct Case {
        const char* name;
        std::wstring text;    // the memo's
        std::wstring spoken;  // "-": no synthesis, the message instead
    };
    // Just the `<` characters go; `>` and line breaks stay. `a<b>c` is spoken as `ab>c`, and
    // `<<x<` followed by a second line `y` gives `x`, the line break and `y`.
    const Case cases[] = {
        {"no lines", L"", L"-"},
        {"markup", L"a<b>c", L"ab>c"},
        {"several <", L"<<x<\r\ny", L"x\r\ny"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog and a cleared log for each case, so the five calls counted below belong to
        // this case alone.
        MakeDialog();
        TDialogScript script;
        dialog->MemoInputString->SetText(c.text);
        // The handler is called directly, without `ShowModal`. The fake has no hook for
        // `SynthesizeToFile` here, so it returns at once and no end event follows.
        dialog->ButtonSynthesizeClick(nullptr);
        if (c.spoken == L"-") {
            ASSERT_EQ(script.MessageBoxes().size(), 1u);
            EXPECT_EQ(script.MessageBoxes()[0].Text, L"No Text of Speech to Synthesize.");
            EXPECT_TRUE(log.Texts().empty());
            EXPECT_TRUE(InputEnabled());
            continue;
        }
        EXPECT_TRUE(script.MessageBoxes().empty());
        const std::vector<std::wstring> texts = log.Texts();
        // The exact count comes first: it guards the indexing below and also catches any
        // additional call. The format, rate, volume and option must all be set before the
        // synthesis starts.
        ASSERT_EQ(texts.size(), 5u);
        EXPECT_EQ(texts[0], L"ITextToAudio2.SetFormat(22050, 1)");
        EXPECT_EQ(texts[1], L"ITextToAudio2.SetRate(0)");
        EXPECT_EQ(texts[2], L"ITextToAudio2.SetVolume(100)");
        EXPECT_EQ(texts[3], L"ITextToAudio2.SetOptionFlag(true)");
        const std::wstring spoken = dialog->MemoInputString->Text();
        EXPECT_EQ(texts[4], L"ITextToAudio2.SynthesizeToFile(\"" + c.spoken + L"\", \"C:\\out\\speech.wav\", 16)")
            << "memo text: " << testing::PrintToString(spoken);
    }
}

TEST_F(SpeechDialogTest, AMemoOfOneEmptyLineIsSynthesized) {
    MakeDialog();
    TDialogScript script;
    // Counterpart of the "no lines" case above: an empty memo is refused with a message, but one
    // to which a blank line was added goes to the speech object without any message.
    dialog->MemoInputString->Lines()->Add(L"");
    dialog->ButtonSynthesizeClick(nullptr);
    EXPECT_TRUE(script.MessageBoxes().empty());
    EXPECT_EQ(log.Count(L"ITextToAudio2.SynthesizeToFile"), 1);
}

TEST_F(SpeechDialogTest, AVoiceChangeSelectsTheVoiceByName) {
    MakeDialog();
    // As the user picks it in the shown dialog, then closes it.
    PostCall([&] {
        dialog->ComboBoxVoice->SetItemIndex(2);
        // Setting `ItemIndex` from code does not raise the change event, so the handler is called
        // explicitly, as the control would do after a user's choice.
        dialog->ComboBoxVoiceChange(dialog->ComboBoxVoice);
        dialog->ButtonCancel->Click();
    });
    dialog->ShowModal();
    // The choice is passed on by name, not by index. Cancel reaches the speech object even though
    // no synthesis was started.
    EXPECT_EQ(log.Texts(), (std::vector<std::wstring>{L"ITextToAudio2.SetVoiceName(\"Greek (el)\")",
                                                      L"ITextToAudio2.Cancel()"}));
}

TEST_F(SpeechDialogTest, TheBarFollowsThePercentAndTheEndEventClosesWithOk) {
    MakeDialog();
    dialog->MemoInputString->Lines()->Add(L"Hello");
    std::vector<int> positions;
    bool disabledDuring = false;
    // The whole synthesis is played inside this one call, so the controls are looked at while the
    // dialog is still waiting in its Synthesize handler.
    log.OnCall(L"ITextToAudio2.SynthesizeToFile", [&] {
        disabledDuring = InputDisabled();
        for (int p : {0, 35, 70, 100}) {
            speech->OnConvertBlock(p);
            positions.push_back(dialog->ProgressBar->Position());
        }
        // The end event arrives before `SynthesizeToFile` has returned. The dialog has to note the
        // result here and still come back through its own handler before it closes.
        speech->OnEndConvert();
    });
    PostCall([&] { dialog->ButtonSynthesize->Click(); });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_TRUE(disabledDuring);
    EXPECT_EQ(positions, (std::vector<int>{0, 35, 70, 100}));
    // A finished synthesis gives the controls back and closes with OK without calling Cancel on
    // the speech object, in contrast to the failing one in the next test.
    EXPECT_TRUE(InputEnabled());
    EXPECT_EQ(log.Count(L"ITextToAudio2.Cancel"), 0);
}

TEST_F(SpeechDialogTest, AFailingSynthesisLeavesTheControlsDisabledUntilCancel) {
    MakeDialog();
    dialog->MemoInputString->Lines()->Add(L"Hello");
    log.Fail(L"ITextToAudio2.SynthesizeToFile", L"cannot save C:\\out\\speech.wav");
    EXPECT_THROW(dialog->ButtonSynthesizeClick(nullptr), EAudioError);
    // The exception leaves the handler with no end event, so the controls stay disabled and the
    // modal result stays `mrNone`. The dialog is still open at this point, and Cancel is the way
    // out.
    EXPECT_TRUE(InputDisabled());
    EXPECT_EQ(dialog->ModalResult(), mrNone);
    dialog->ButtonCancelClick(nullptr);
    EXPECT_EQ(log.Count(L"ITextToAudio2.Cancel"), 1);
    EXPECT_EQ(dialog->ModalResult(), mrCancel);
}

TEST_F(SpeechDialogTest, CancelAndTheCloseBoxStopARunningSynthesis) {
    struct Case {
        const char* name;
        // How the user stops it, once the synthesis runs.
        std::function<void(TTextToSpeechForm&)> stop;
    };
    // The first case cancels synchronously, nested inside the progress event. The other two post a
    // message, which is handled later by the `ProcessMessages` loop of the faked synthesis.
    const Case cases[] = {
        {"Cancel clicked from a progress event", [](TTextToSpeechForm& d) { d.ButtonCancel->Click(); }},
        {"Cancel clicked by a message", [](TTextToSpeechForm& d) {
             PostMessageW(d.ButtonCancel->Handle(), BM_CLICK, 0, 0);
         }},
        {"the close box", [](TTextToSpeechForm& d) { PostMessageW(d.Handle(), WM_CLOSE, 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeDialog();
        // Left true from the case before, it would end the faked synthesis before its message loop
        // ran even once, and the posted stops would not be handled there.
        cancelled = false;
        dialog->MemoInputString->Lines()->Add(L"A long text");
        bool stopAsked = false;
        // Takes the place of the dialog's own handler and forwards to it, so the bar still moves.
        // `stopAsked` makes sure the stop is requested once even if progress is reported again.
        speech->OnConvertBlock = [&, this](int percent) {
            dialog->TextToAudioConvertBlock(percent);
            if (!stopAsked) {
                stopAsked = true;
                c.stop(*dialog);
            }
        };
        SynthesisRunsUntilCancel();
        PostCall([&] { dialog->ButtonSynthesize->Click(); });
        EXPECT_EQ(dialog->ShowModal(), mrCancel);
        EXPECT_TRUE(cancelled);
        // Exactly one: closing after the synthesis has unwound must not cancel a second time. The
        // count starts at zero in each case because `MakeDialog` clears the log.
        EXPECT_EQ(log.Count(L"ITextToAudio2.Cancel"), 1);
        // The progress handler holds references to `stopAsked` and `c`, which end with this pass
        // of the loop, so the fake that stores it is freed first.
        dialog.reset();
    }
}

TEST_F(SpeechDialogTest, AnEndEventAfterTheUserCancelledIsNotTaken) {
    MakeDialog();
    dialog->MemoInputString->Lines()->Add(L"Hello");
    log.OnCall(L"ITextToAudio2.SynthesizeToFile", [&] {
        PostMessageW(dialog->Handle(), WM_CLOSE, 0, 0);
        // Delivers the close message while the synthesis is still running, so the user's cancel is
        // recorded before the end event below. That late event must not turn `mrCancel` into
        // `mrOk`.
        Application->ProcessMessages();
        speech->OnEndConvert();
    });
    PostCall([&] { dialog->ButtonSynthesize->Click(); });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
}

TEST_F(SpeechDialogTest, TheCloseBoxWithNoSynthesisClosesWithCancel) {
    MakeDialog();
    PostCall([&] { PostMessageW(dialog->Handle(), WM_CLOSE, 0, 0); });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    // The close box takes the same path as the Cancel button: the speech object is told to cancel
    // even when it is idle.
    EXPECT_EQ(log.Count(L"ITextToAudio2.Cancel"), 1);
    EXPECT_EQ(log.Count(L"ITextToAudio2.SynthesizeToFile"), 0);
}

// ---------------------------------------------------------------------------
// The command
// ---------------------------------------------------------------------------

class SpeechCommandTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Make();
        // Ends in a backslash because file names are appended to it directly.
        programFolder = Scratch() + L"program\\";
        ForceDirectories(programFolder);
        SetSpeechProgramFolder(programFolder);
        file = programFolder + L"SynthesizeSpeech.wav";
    }
    void TearDown() override {
        // The folder is set outside the fixture's own members, so it is put back here and does not
        // carry over into later tests.
        SetSpeechProgramFolder(L"");
        MainWindowTest::TearDown();
    }
    void WriteSpeech(const std::wstring& path) {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        // A failed `ASSERT` in a helper returns from the helper alone; the calling test goes on
        // and fails at its own checks.
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        // Four bytes are not a playable file, but the editor is a fake in these tests and what
        // matters is whether the file exists.
        WriteFile(h, "RIFF", 4, &written, nullptr);
        CloseHandle(h);
    }
    // Scripts the format that the open document reports; the command reads it when it runs and
    // derives the dialog's format from it.
    void OpenWith(int rate, int channels) {
        OpenDocument(Touch(L"doc.wav"));
        log.AnswerAlways(L"IAudioEditor2FileInfo.GetSampleRate", std::int64_t{rate});
        log.AnswerAlways(L"IAudioEditor2FileInfo.GetChannels", std::int64_t{channels});
    }
    std::wstring programFolder, file;
};

TEST_F(SpeechCommandTest, TheDialogGetsTheDocumentsFormatWithinTheRulesAndNoRateLimit) {
    struct Case {
        const char* name;
        int rate, channels, wantRate, wantChannels;
    };
    // A rate that is not accepted becomes 44100, as 44056 does, while 96000 passes unchanged. More
    // than two channels are cut to two, so 22050 Hz with six channels is shown as 22050 and 2.
    const Case cases[] = {
        {"96000 Hz keeps 96000", 96000, 2, 96000, 2},
        {"44056 Hz is not accepted", 44056, 1, 44100, 1},
        {"six channels give two", 22050, 6, 22050, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenWith(c.rate, c.channels);
        // Zero matches no expected value, so a dialog that is never shown fails the checks too.
        int shownRate = 0, shownChannels = 0;
        std::wstring shownFile;
        dialogs.textToSpeech = [&](int rate, int channels, const std::wstring& output) {
            shownRate = rate;
            shownChannels = channels;
            shownFile = output;
            return false;
        };
        Run(L"ActionTextToSpeech");
        EXPECT_EQ(shownRate, c.wantRate);
        EXPECT_EQ(shownChannels, c.wantChannels);
        EXPECT_EQ(shownFile, file);
    }
}

TEST_F(SpeechCommandTest, WithoutADocumentTheDefaultsOrTheNewSampleChoiceAreUsed) {
    TGlobalVars::OP_DefSample = 32000;
    TGlobalVars::OP_DefChannel = 1;
    std::vector<std::pair<int, int>> shown;
    dialogs.textToSpeech = [&](int rate, int channels, const std::wstring&) {
        shown.emplace_back(rate, channels);
        return false;
    };
    TGlobalVars::OP_PromptNewFile = false;
    Run(L"ActionTextToSpeech");
    EXPECT_TRUE(dialogs.newFileShownWith.empty());
    TGlobalVars::OP_PromptNewFile = true;
    dialogs.newFileRateIndex = 0;  // 96000
    dialogs.newFileChannels = 0;   // stereo
    Run(L"ActionTextToSpeech");
    EXPECT_EQ(dialogs.newFileShownWith.size(), 1u);
    // The third run ends at the new sample dialog: cancelling it means the speech dialog is not
    // shown, which is why `shown` holds two entries after three runs.
    dialogs.newFileOk = false;
    Run(L"ActionTextToSpeech");
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{32000, 1}, {96000, 2}}));
}

TEST_F(SpeechCommandTest, WithADocumentTheFileIsDeletedBeforeAndAfterTheDialogWhateverTheResult) {
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        OpenWith(44100, 2);
        log.Clear();
        // Stands for a file left behind by an earlier run. It must be gone when the dialog opens,
        // or a cancelled dialog could leave old speech to be taken for new.
        WriteSpeech(file);
        bool existedAtShow = true;
        dialogs.textToSpeech = [&](int, int, const std::wstring& output) {
            existedAtShow = FileExists(output);
            // Written on both passes, so the check after the command proves a deletion even when
            // the dialog answers Cancel.
            WriteSpeech(output);
            return ok;
        };
        Run(L"ActionTextToSpeech");
        EXPECT_FALSE(existedAtShow);
        EXPECT_FALSE(FileExists(file));
        if (ok) {
            EXPECT_EQ(LastCall(L"IAudioEditor2.InsertFile"), L"IAudioEditor2.InsertFile(\"" + file + L"\")");
            // The tag tells the outcomes apart: 10 after an insert, 11 when nothing was inserted,
            // be it through Cancel or a failed insert.
            EXPECT_EQ(form->EditorTag(), 10);
        } else {
            EXPECT_EQ(log.Count(L"IAudioEditor2.InsertFile"), 0);
            EXPECT_EQ(form->EditorTag(), 11);
        }
    }
}

TEST_F(SpeechCommandTest, AFailedInsertStillDeletesTheFile) {
    OpenWith(44100, 2);
    dialogs.textToSpeech = [&](int, int, const std::wstring& output) {
        WriteSpeech(output);
        return true;
    };
    log.Fail(L"IAudioEditor2.InsertFile", L"cannot read");
    TDialogScript script;  // the default handler's report, where it reports
    // The test accepts both ways the failure can surface, as an exception out of `Run` or as a
    // message box taken by the script. The checks below must hold either way.
    try {
        Run(L"ActionTextToSpeech");
    } catch (const EAudioError&) {
    }
    EXPECT_EQ(log.Count(L"IAudioEditor2.InsertFile"), 1);
    EXPECT_FALSE(FileExists(file));
    EXPECT_EQ(form->EditorTag(), 11);
}

TEST_F(SpeechCommandTest, WithoutADocumentTheFileIsDeletedOnCancelAndAfterTheInsertIntoUntitled) {
    TGlobalVars::OP_PromptNewFile = false;
    TGlobalVars::OP_DefSample = 96000;
    TGlobalVars::OP_DefChannel = 2;
    dialogs.textToSpeech = [&](int, int, const std::wstring& output) {
        WriteSpeech(output);
        return false;
    };
    Run(L"ActionTextToSpeech");
    EXPECT_FALSE(FileExists(file));
    // The new document is made after the speech dialog has ended with OK, so cancelling leaves the
    // window without a document.
    EXPECT_FALSE(form->FFileOpened);

    dialogs.textToSpeech = [&](int, int, const std::wstring& output) {
        WriteSpeech(output);
        return true;
    };
    Run(L"ActionTextToSpeech");
    // The untitled document gets the format that the speech was made in, here the defaults 96000
    // and 2, before the file is inserted into it.
    EXPECT_EQ(LastCall(L"IAudioEditor2.NewFile"), L"IAudioEditor2.NewFile(96000, 2)");
    EXPECT_EQ(form->FFileName, L"Untitled");
    EXPECT_EQ(LastCall(L"IAudioEditor2.InsertFile"), L"IAudioEditor2.InsertFile(\"" + file + L"\")");
    EXPECT_EQ(form->EditorTag(), 10);
    EXPECT_FALSE(FileExists(file));
}

TEST_F(SpeechCommandTest, TheFileStaysWhenNoNewDocumentCanBeMade) {
    TGlobalVars::OP_PromptNewFile = false;
    // No document, but changes the user does not want to lose or save: the
    // save prompt is cancelled, so NewAudioFile answers false.
    form->SetModified(true);
    TDialogScript script;
    script.AnswerMessageBox(IDCANCEL);
    dialogs.textToSpeech = [&](int, int, const std::wstring& output) {
        WriteSpeech(output);
        return true;
    };
    Run(L"ActionTextToSpeech");
    EXPECT_EQ(log.Count(L"IAudioEditor2.NewFile"), 0);
    EXPECT_EQ(log.Count(L"IAudioEditor2.InsertFile"), 0);
    // The dialog ended with OK, so finished speech exists but has no document to go into. Here the
    // file is kept, unlike after Cancel or after an insert.
    EXPECT_TRUE(FileExists(file));
}

TEST_F(SpeechCommandTest, AMissingSpeechFileIsReportedAsSuch) {
    OpenWith(44100, 2);
    TDialogScript script;
    // Answers OK without writing anything, so the command finds no file and must report that
    // itself before the editor is asked to insert it.
    dialogs.textToSpeech = [&](int, int, const std::wstring&) { return true; };
    Run(L"ActionTextToSpeech");
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"The speech file was not found.");
    EXPECT_EQ(log.Count(L"IAudioEditor2.InsertFile"), 0);
}

TEST_F(SpeechCommandTest, AProgramFolderWithoutWriteAccessGivesTheSystemsTemporaryFolder) {
    OpenWith(44100, 2);
    // A regular file where the program folder would be: nothing can be made in it.
    SetSpeechProgramFolder(Touch(L"blocker") + L"\\");
    std::wstring shownFile;
    dialogs.textToSpeech = [&](int, int, const std::wstring& output) {
        shownFile = output;
        return false;
    };
    Run(L"ActionTextToSpeech");
    EXPECT_EQ(shownFile, AddTrailingBackslash(TempPath()) + L"SynthesizeSpeech.wav");
}

TEST_F(SpeechCommandTest, TheWelcomeDialogsFifthChoiceRunsTextToSpeech) {
    int shown = 0;
    // Keeps the new sample prompt from coming between the welcome choice and the speech dialog.
    TGlobalVars::OP_PromptNewFile = false;
    dialogs.textToSpeech = [&](int, int, const std::wstring&) {
        ++shown;
        return false;
    };
    dialogs.welcomeOk = true;
    dialogs.welcomeChoice = 5;
    form->ShowWelcome();
    EXPECT_EQ(shown, 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// End to end: the real editor, speech object and dialog with the program's
// own voices
// ---------------------------------------------------------------------------

#include "tests/support/testaudio.h"

namespace {

class SpeechEndToEndTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Set before `Make`, which builds the window with the editor chosen here.
        realEditor = true;
        Make();
        programFolder = Scratch() + L"program\\";
        ForceDirectories(programFolder);
        SetSpeechProgramFolder(programFolder);
        const std::wstring silence = Scratch() + L"silence.wav";
        // One second of stereo silence: 44100 frames of two samples each. Any sound found later
        // must come from the inserted speech.
        testaudio::WriteWav(silence, testaudio::WavEncoding::S16, 44100, 2, SampleArray(2 * 44100, 0.0f));
        ASSERT_TRUE(form->OpenAudioFile(silence));
        // Runs the real dialog where the other fixtures use a scripted answer. It is given `form`,
        // and `Dialog` finds it among that form's components while it is open.
        dialogs.textToSpeech = [this](int rate, int channels, const std::wstring& output) {
            return RunTextToSpeechDialog(form, rate, channels, output);
        };
    }
    void TearDown() override {
        SetSpeechProgramFolder(L"");
        MainWindowTest::TearDown();
    }
    TTextToSpeechForm* Dialog() const {
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (auto* d = dynamic_cast<TTextToSpeechForm*>(form->Components(i))) return d;
        return nullptr;
    }
    std::wstring programFolder;
};

TEST_F(SpeechEndToEndTest, SpeechIsInsertedAtTheCursorAndTheDocumentMarkedModified) {
    IAudioEditor2& editor = form->AudioEditor();
    const std::int64_t before = editor.GetPosition().GetLength();
    bool drove = false;
    // Posted before `Run`, because `Run` does not return until the modal dialog has closed; the
    // call is handled by the dialog's message loop.
    PostCall([&] {
        TTextToSpeechForm* dialog = Dialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_GT(dialog->ComboBoxVoice->Items()->Count(), 0);
        dialog->MemoInputString->SetText(L"Hello, this is a test of the speech dialog.");
        drove = true;
        dialog->ButtonSynthesize->Click();
    });
    Run(L"ActionTextToSpeech");
    // An `ASSERT` that fails inside the posted lambda leaves just the lambda. This flag shows that
    // it got as far as starting the synthesis.
    ASSERT_TRUE(drove);
    EXPECT_EQ(form->EditorTag(), 10);
    // The growth in length is the length of the speech, as the insert replaces nothing.
    const std::int64_t spoken = editor.GetPosition().GetLength() - before;
    ASSERT_GT(spoken, 44100) << "more than a second of speech";
    // Measures the first `spoken` frames. The document held silence, so loudness here shows that
    // the speech went in at the cursor, at the start, and was not appended.
    EXPECT_GT(testaudio::Rms(editor.GetSamplesFrom(0, spoken), 2), 0.01) << "speech, not silence";
    EXPECT_FALSE(FileExists(programFolder + L"SynthesizeSpeech.wav"));
}

TEST_F(SpeechEndToEndTest, CancelDuringALongTextInsertsNothingAndLeavesNoFile) {
    IAudioEditor2& editor = form->AudioEditor();
    const std::int64_t before = editor.GetPosition().GetLength();
    std::wstring text;
    // Two hundred sentences keep the synthesis busy long enough for the posted Cancel to be
    // handled before it ends.
    for (int i = 0; i < 200; ++i) text += L"This sentence is spoken again and again to make a long text. ";
    bool drove = false;
    PostCall([&] {
        TTextToSpeechForm* dialog = Dialog();
        ASSERT_NE(dialog, nullptr);
        dialog->MemoInputString->SetText(text);
        drove = true;
        // Handled while the synthesis runs and processes messages.
        PostCall([dialog] { dialog->ButtonCancel->Click(); });
        dialog->ButtonSynthesize->Click();
    });
    Run(L"ActionTextToSpeech");
    ASSERT_TRUE(drove);
    EXPECT_EQ(editor.GetPosition().GetLength(), before);
    EXPECT_EQ(form->EditorTag(), 11);
    EXPECT_FALSE(FileExists(programFolder + L"SynthesizeSpeech.wav"));
}

}  // namespace
