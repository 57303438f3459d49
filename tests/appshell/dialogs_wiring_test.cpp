// The main window with its real dialogs: each command opens its dialog owned
// by and centred on the window, fills it from the document or the settings,
// and acts on what the dialog returns. The dialogs are answered from inside
// their modal loops by posted calls; the engine is the recording fake, and
// the real one for the end-to-end save through the format dialogs.
#include "tests/support/testaudio.h"
#include "tests/appshell/appshell_test_util.h"

#include <cmath>
#include <cstdint>
#include <fstream>

#include "app/appdialogs.h"
#include "appmodel/globals.h"
#include "audioops/batchconverter.h"
#include "audioops/editdialogs.h"
#include "audioops/formatdialogs.h"
#include "engine/document/audiofile.h"
#include "engine/document/audioinformation.h"
#include "engine/effects/audiotransform.h"
#include "imaging/imaging_units.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"

namespace {

// The form of class T that owner owns, or nullptr.
template <class T>
T* OwnedForm(TComponent* owner) {
    // The cast also matches classes derived from T, so asking for TFormatSetupForm finds whichever
    // format dialog is open. The first match in component order wins.
    for (int i = 0; i < owner->ComponentCount(); ++i)
        if (auto* found = dynamic_cast<T*>(owner->Components(i))) return found;
    return nullptr;
}

// Runs act on the dialog of class T owned by owner once its modal loop runs;
// while the dialog is not yet shown modal, the posted call posts itself
// again, for 20 s at the most. act must close the dialog, which returns from
// its modal loop.
template <class T>
void WhenShown(TComponent* owner, std::function<void(T*)> act, ULONGLONG until = GetTickCount64() + 20000) {
    // Everything is captured by value, since the posted call runs after this function has
    // returned.
    PostCall([owner, act, until] {
        T* dialog = OwnedForm<T>(owner);
        // A dialog that exists but has not entered its modal loop does not count yet: a result set
        // too early could be lost when the loop starts.
        if (dialog && dialog->Modal() && dialog->Visible()) {
            act(dialog);
        } else if (GetTickCount64() < until) {
            // The short sleep keeps the reposting from spinning at full speed. The same until is
            // handed on, so the retries share one deadline and do not each get 20 s. Past it
            // nothing is posted any more, and a dialog that appears later gets no answer from
            // here.
            Sleep(2);
            WhenShown<T>(owner, act, until);
        }
    });
}

// A test first calls Answer, which only posts, and then runs the command, whose modal loop carries
// out the posted call. The other order would block in the modal loop with nobody to close the
// dialog.
class DialogsWiringTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The welcome dialog loads its PNG picture, as in the program.
        StartImaging();
        // Set before Make, so that the window is already built with its real dialogs.
        realDialogs = true;
        Make();
    }

    // Answers the next dialog of class T: checks it is centred on the main
    // window, lets fill set its controls, closes it with result. Counts the
    // dialogs answered in shown.
    template <class T>
    void Answer(std::function<void(T*)> fill, TModalResult result) {
        // fill is copied into the posted call, but what a test's lambda captures by reference must
        // live until the command returns. The tests keep to this by running the command in the
        // same scope as those variables.
        WhenShown<T>(form, [this, fill, result](T* dialog) {
            shown++;
            // Centring uses integer division: a 200 px high dialog on a 500 px high window at top
            // 100 belongs at 100 + 300 / 2 = 250.
            EXPECT_EQ(dialog->Top(), form->Top() + (form->Height() - dialog->Height()) / 2);
            EXPECT_EQ(dialog->Left(), form->Left() + (form->Width() - dialog->Width()) / 2);
            if (fill) fill(dialog);
            // mrNone: what fill did ends the dialog itself.
            if (result != mrNone) dialog->SetModalResult(result);
        });
    }

    // The dialogs of class T still owned by the window (each is freed after use).
    template <class T>
    bool StillOwned() const {
        // Looks for T or a class derived from it, so asking for TFormatSetupForm covers all four
        // format dialogs at once.
        return OwnedForm<T>(form) != nullptr;
    }

    // Adds up over all the answers in a test, so a second dialog is expected to bring it to 2
    // unless the test sets it back.
    int shown = 0;
};

// --- The save path ------------------------------------------------------------

struct FormatCase {
    // One row of the save test: the extension typed as the target, the format code expected as the
    // last argument of SaveFile, and the global setting that holds the dialog's preset.
    const wchar_t* ext;
    int code;
    std::uint8_t* preset;
    // Makes the dialog check its class and move its preset.
    std::function<TFormatSetupForm*(TCustomForm*)> cast;
};

// Gives a check that yields nullptr when the dialog is not an F, so that cases for different
// classes fit in one table.
template <class F>
std::function<TFormatSetupForm*(TCustomForm*)> Is() {
    return [](TCustomForm* f) -> TFormatSetupForm* { return dynamic_cast<F*>(f); };
}

// For each extension the stored preset 2 must appear on the slider, the slider is moved to 1, and
// OK must store 1. Seeing both numbers proves that the setting is loaded as well as saved.
TEST_F(DialogsWiringTest, SaveShowsTheFormatDialogOfTheExtensionAndStoresItsChoiceOnOk) {
    const FormatCase cases[] = {
        {L".wav", 1, &TGlobalVars::OutputWAVPersets, Is<TWaveFormatForm>()},
        {L".mp3", 2, &TGlobalVars::OutputMP3Presets, Is<TMp3FormatForm>()},
        {L".ogg", 6, &TGlobalVars::OutputOGGPresets, Is<TOGGFormatForm>()},
        {L".wma", 11, &TGlobalVars::OutputWMAPresets, Is<TWMAFormatForm>()},
    };
    // Opened once for all four cases, so each later save starts from the file the previous case
    // saved.
    OpenDocument(Touch(L"start.wav"));
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(UTF8Encode(c.ext));
        const std::wstring target = Scratch() + L"saved" + c.ext;
        *c.preset = 2;
        // Marked modified again for each case. Without this, the tag 11 checked below could be
        // left over from the previous save.
        form->SetModified(true);
        TDialogScript script;
        script.AnswerFileDialog(TFileDialogAnswer{true, {target}, 0});
        // A value the slider is not expected to give, so a dialog that was never filled in shows
        // up as a failure.
        int loaded = -1;
        bool rightClass = false;
        // Reset because Answer adds to it and each case expects exactly one dialog.
        shown = 0;
        // Waits for the base class on purpose: if the wrong format dialog opens it is still
        // answered and closed, and rightClass reports the mistake. Waiting for the exact class
        // would leave the wrong one open.
        Answer<TFormatSetupForm>(
            [&](TFormatSetupForm* dialog) {
                rightClass = c.cast(dialog) != nullptr;
                loaded = dialog->ImageSliderPreset->Value();
                dialog->RadioButtonPresetQuality->SetChecked(true);
                dialog->ImageSliderPreset->SetValue(1);
            },
            mrOk);
        // Runs the whole path before it returns: the script answers the file dialog with target,
        // then the posted call answers the format dialog in its modal loop.
        ASSERT_TRUE(form->SaveAudioFile(true, false));
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(rightClass);
        EXPECT_EQ(loaded, 2);
        EXPECT_EQ(*c.preset, 1);
        // The fake logs a call as text, with strings in quotes, so the .mp3 case must end in
        // "saved.mp3\", false, 2)".
        EXPECT_EQ(LastCall(L"IAudioEditor2.SaveFile"),
                  L"IAudioEditor2.SaveFile(\"" + target + L"\", false, " + std::to_wstring(c.code) + L")");
        EXPECT_EQ(form->FFileName, target);
        // The tag is 11 for an unmodified document and 10 for a modified one, so this checks that
        // the save cleared the modified state.
        EXPECT_EQ(form->EditorTag(), 11);
        EXPECT_FALSE(StillOwned<TFormatSetupForm>());
    }
}

TEST_F(DialogsWiringTest, CancelInTheFormatDialogWritesNothingAndKeepsTheDocumentModified) {
    const std::wstring original = Touch(L"start.wav");
    OpenDocument(original);
    form->SetModified(true);
    TGlobalVars::OutputMP3Presets = 4;
    TDialogScript script;
    script.AnswerFileDialog(TFileDialogAnswer{true, {Scratch() + L"other.mp3"}, 0});
    // Moves the slider to 9 before cancelling, so that the stored 4 checked below proves the
    // change was dropped and not merely that nothing was touched.
    Answer<TMp3FormatForm>([](TMp3FormatForm* dialog) { dialog->ImageSliderPreset->SetValue(9); }, mrCancel);
    EXPECT_FALSE(form->SaveAudioFile(true, false));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(TGlobalVars::OutputMP3Presets, 4);
    EXPECT_EQ(log.Count(L"IAudioEditor2.SaveFile"), 0);
    EXPECT_EQ(form->FFileName, original);
    EXPECT_EQ(form->EditorTag(), 10);
    EXPECT_FALSE(StillOwned<TMp3FormatForm>());
}

// --- New File, Options, Welcome ------------------------------------------------

TEST_F(DialogsWiringTest, NewFileWithThePromptShowsNewSampleAndItsChoiceReachesTheEngine) {
    // With the prompt on, the command goes through the dialog; the welcome test turns it off to
    // reach the engine directly.
    TGlobalVars::OP_PromptNewFile = true;
    TGlobalVars::DefNewFileSampleRate = 2;  // "48,000"
    TGlobalVars::DefNewFileChannels = 0;    // stereo
    int presetIndex = -1;
    bool presetStereo = false;
    Answer<TNewFileForm>(
        [&](TNewFileForm* dialog) {
            presetIndex = dialog->cbSampleRate->ItemIndex();
            presetStereo = dialog->rbStereo->Checked();
            dialog->cbSampleRate->SetItemIndex(9);  // "11,025"
            dialog->rbMono->SetChecked(true);
        },
        mrOk);
    Run(L"ActionNewFile");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(presetIndex, 2);
    EXPECT_TRUE(presetStereo);
    // Index 9 of the list stands for 11,025 and mono for one channel, so the engine gets the rate
    // and the channel count, not the indexes.
    EXPECT_EQ(LastCall(L"IAudioEditor2.NewFile"), L"IAudioEditor2.NewFile(11025, 1)");
    EXPECT_EQ(TGlobalVars::DefNewFileSampleRate, 9);
    // The setting stores the choice, 0 for stereo and 1 for mono, and is not a channel count,
    // although for mono the two are the same number.
    EXPECT_EQ(TGlobalVars::DefNewFileChannels, 1);

    // A stored index outside the list (a hand-edited settings file) leaves
    // the designed "44,100"; Cancel makes no document.
    TGlobalVars::DefNewFileSampleRate = 20;
    Answer<TNewFileForm>([&](TNewFileForm* dialog) { presetIndex = dialog->cbSampleRate->ItemIndex(); }, mrCancel);
    Run(L"ActionNewFile");
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(presetIndex, 3);
    // Still the one call from the OK round above: the log was not cleared in between.
    EXPECT_EQ(log.Count(L"IAudioEditor2.NewFile"), 1);
    EXPECT_FALSE(StillOwned<TNewFileForm>());
}

// Both rounds start from the same settings and make the same edits, so the result code alone
// decides what is stored.
TEST_F(DialogsWiringTest, OptionsLoadsAndStoresItsSettingsOnlyOnOk) {
    for (TModalResult result : {mrCancel, mrOk}) {
        SCOPED_TRACE(result == mrOk ? "OK" : "Cancel");
        TGlobalVars::OP_PromptNewFile = true;
        TGlobalVars::OP_PlayAfterOpened = false;
        bool loadedPrompt = false;
        Answer<TOptionsForm>(
            [&](TOptionsForm* dialog) {
                // Read before the other radio button is checked, since that changes which one of
                // the group is on.
                loadedPrompt = dialog->RadioButtonPrompt->Checked();
                dialog->RadioButtonUseDefault->SetChecked(true);
                dialog->CheckBoxPlayAfterOpen->SetChecked(true);
            },
            result);
        Run(L"ActionOptions");
        EXPECT_TRUE(loadedPrompt);
        // The edit turns the prompt off, so it must be false after OK and still true after Cancel.
        // The play setting goes the opposite way, from false to true.
        EXPECT_EQ(TGlobalVars::OP_PromptNewFile, result != mrOk);
        EXPECT_EQ(TGlobalVars::OP_PlayAfterOpened, result == mrOk);
    }
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(StillOwned<TOptionsForm>());
}

// Both dialogs are closed with Cancel after the clearing, which shows that it takes effect at once
// and does not wait for OK.
TEST_F(DialogsWiringTest, ClearingTheRecentFilesInOptionsOrWelcomeClearsTheWindowsList) {
    for (int dialogKind : {0, 1}) {
        SCOPED_TRACE(dialogKind == 0 ? "Options" : "Welcome");
        OpenDocument(Touch(L"one.wav"));
        OpenDocument(Touch(L"two.wav"));
        ASSERT_EQ(RecentItems().size(), 2u);
        TDialogScript script;
        if (dialogKind == 0) {
            // Options asks before it clears and needs this answer. Welcome clears without asking,
            // so its branch scripts none and the message box count below is 0.
            script.AnswerMessageBox(IDYES);
            Answer<TOptionsForm>([](TOptionsForm* dialog) { dialog->ButtonDeleteRecent->Click(); }, mrCancel);
            Run(L"ActionOptions");
        } else {
            Answer<TWelcomeStartForm>([](TWelcomeStartForm* dialog) { dialog->labClear->Click(); }, mrCancel);
            form->ShowWelcome();
        }
        EXPECT_TRUE(RecentItems().empty());
        EXPECT_EQ(shown, dialogKind + 1);
        EXPECT_EQ(script.MessageBoxes().size(), dialogKind == 0 ? 1u : 0u);
        TStringList file;
        // Reads the list back from disk, so a list emptied only in the menu, which would return at
        // the next start, fails here.
        file.LoadFromFile(UserFolder() + RecentFilesFileTitle);
        EXPECT_EQ(file.Count(), 0);
    }
}

// Each case names the logged call its choice should lead to and the full text expected of it, so
// both the command and its arguments are checked.
TEST_F(DialogsWiringTest, AWelcomeChoiceRunsItsCommand) {
    const std::wstring recent = Touch(L"recent.wav");
    ScriptDocument(44100);
    struct Case {
        const char* name;
        std::function<void(TWelcomeStartForm*)> choose;
        const wchar_t* call;
        std::wstring text;
    };
    const Case cases[] = {
        {"New File", [](TWelcomeStartForm* d) { d->labNewFile->Click(); }, L"IAudioEditor2.NewFile",
         L"IAudioEditor2.NewFile(44100, 2)"},
        {"recent file", [&](TWelcomeStartForm* d) { d->Choose(6, recent); }, L"IAudioEditor2.OpenFile",
         L"IAudioEditor2.OpenFile(\"" + recent + L"\", 0)"},
    };
    // The prompt is off so that New File uses the defaults set here, 44100 and 2. Otherwise it
    // would open a second dialog that has no answer posted.
    TGlobalVars::OP_PromptNewFile = false;
    TGlobalVars::OP_DefSample = 44100;
    TGlobalVars::OP_DefChannel = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDialogScript script;
        Answer<TWelcomeStartForm>(c.choose, mrNone);  // the choice itself closes the dialog
        // The chosen command has run by the time this returns, which is why the log can be read on
        // the next line.
        form->ShowWelcome();
        EXPECT_EQ(LastCall(c.call), c.text);
        // No box is expected, and one that did appear is reported with its text, which tells more
        // than a wrong count.
        for (auto& m : script.MessageBoxes()) ADD_FAILURE() << UTF8Encode(m.Text);
    }
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(StillOwned<TWelcomeStartForm>());
}

TEST_F(DialogsWiringTest, AboutIsShownCentredAndFreed) {
    std::wstring name;
    // Takes a copy of the caption while the dialog is open, as the dialog is freed before the
    // command returns.
    Answer<TFormAbout>([&](TFormAbout* dialog) { name = dialog->labAppName->Caption(); }, mrOk);
    Run(L"ActionAbout");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(name, title);
    EXPECT_FALSE(StillOwned<TFormAbout>());
}

// Batch Converter stops playback, then shows the batch dialog with the
// engine's components centred on the window and frees it.
TEST_F(DialogsWiringTest, BatchConverterStopsPlaybackAndShowsTheDialogCentredWithTheEnginesComponents) {
    OpenDocument(Touch(L"playing.wav"));
    log.AnswerAlways(L"IAudioEditor2.PlayState", std::int64_t{1});  // playing
    // Drops the calls made while opening the document, so that the Stop counted in the dialog
    // comes from the command.
    log.Clear();
    int stopsBeforeShown = -1;
    Answer<TBatchConverterForm>(
        [&](TBatchConverterForm* dialog) {
            // Counted from inside the open dialog. Read after the command, the count could not
            // tell a stop before the dialog from one after it.
            stopsBeforeShown = log.Count(L"IAudioEditor2.Stop");
            // The casts name the engine's own classes, so a fake in any of these places fails.
            // Reader and writer must also be two separate objects.
            EXPECT_NE(dynamic_cast<TAudioFile2*>(dialog->AudioFileR.get()), nullptr);
            EXPECT_NE(dynamic_cast<TAudioFile2*>(dialog->AudioFileW.get()), nullptr);
            EXPECT_NE(dialog->AudioFileR.get(), dialog->AudioFileW.get());
            EXPECT_NE(dynamic_cast<TAudioTransform2*>(dialog->AudioTransform.get()), nullptr);
            EXPECT_NE(dynamic_cast<TAudioFile2LameEnc*>(dialog->LameEnc.get()), nullptr);
            EXPECT_NE(dynamic_cast<TAudioInformation2*>(dialog->AudioInformation.get()), nullptr);
            EXPECT_EQ(dialog->Step(), 1);
            // Closes the dialog by its own button, hence mrNone below: Answer must not set a
            // second result.
            dialog->ButtonCancel->Click();
        },
        mrNone);
    Run(L"ActionBatch");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(stopsBeforeShown, 1);
    EXPECT_FALSE(StillOwned<TBatchConverterForm>());

    // Stopped, nothing is stopped again.
    log.AnswerAlways(L"IAudioEditor2.PlayState", std::int64_t{0});
    // Forgets the Stop of the first round, which would otherwise be counted in the check for 0.
    log.Clear();
    Answer<TBatchConverterForm>(nullptr, mrCancel);
    Run(L"ActionBatch");
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(log.Count(L"IAudioEditor2.Stop"), 0);
    EXPECT_FALSE(StillOwned<TBatchConverterForm>());
}

// --- Convert Sample Rate and Edit Audio Tags --------------------------------------

TEST_F(DialogsWiringTest, ConvertSampleRateShowsTheDocumentsFormatAndReachesTheEngine) {
    // The dialog's lists work by index: 3 is 44100 and 7 is 11025 for the rate, 0 is mono and 1 is
    // stereo for the channels. Choosing 7 and 0 must therefore reach the engine as
    // ConvertFormat(11025, 1).
    OpenDocument(Touch(L"start.wav"));
    int presetRate = -1, presetChannels = -1;
    Answer<TConvertSampleRateForm>(
        [&](TConvertSampleRateForm* dialog) {
            presetRate = dialog->ComboBoxRate->ItemIndex();
            presetChannels = dialog->GroupBoxSChannels->ItemIndex();
            dialog->ComboBoxRate->SetItemIndex(7);  // "11025 Hz"
            dialog->GroupBoxSChannels->SetItemIndex(0);  // mono
        },
        mrOk);
    Run(L"ActionConvertSampleRate");
    EXPECT_EQ(presetRate, 3);      // 44100
    EXPECT_EQ(presetChannels, 1);  // stereo
    EXPECT_EQ(LastCall(L"IAudioEditor2.ConvertFormat"), L"IAudioEditor2.ConvertFormat(11025, 1)");
    EXPECT_EQ(form->EditorTag(), 10);

    // Clears the modified state the conversion left, so that tag 11 after Cancel shows that
    // cancelling did not mark the document.
    form->SetModified(false);
    Answer<TConvertSampleRateForm>(nullptr, mrCancel);
    Run(L"ActionConvertSampleRate");
    EXPECT_EQ(log.Count(L"IAudioEditor2.ConvertFormat"), 1);
    EXPECT_EQ(form->EditorTag(), 11);
    EXPECT_EQ(shown, 2);
}

TEST_F(DialogsWiringTest, EditAudioTagsShowsTheTagsAndWritesTheEditedOnes) {
    OpenDocument(Touch(L"start.wav"));
    // These are standing answers, so the second round again sees the old tags even though the
    // first has written new ones.
    log.AnswerAlways(L"IAudioEditor2FileInfo.GetTitle", std::wstring(L"Old Title"));
    log.AnswerAlways(L"IAudioEditor2FileInfo.GetYear", std::int64_t{1987});
    log.AnswerAlways(L"IAudioEditor2FileInfo.GetGenre", std::int64_t{2});
    struct Case {
        const wchar_t* year;
        const wchar_t* written;
    };
    // A filled year is written as its number, an empty box as 0, which stands for no year.
    for (const Case c : {Case{L"1999", L"IAudioEditor2FileInfo.SetYear(1999)"},
                         Case{L"", L"IAudioEditor2FileInfo.SetYear(0)"}}) {
        SCOPED_TRACE(UTF8Encode(c.year));
        std::wstring shownTitle, shownYear;
        int genres = 0, shownGenre = -1;
        Answer<TEditID3Form>(
            [&](TEditID3Form* dialog) {
                shownTitle = dialog->EditTitle->Text();
                shownYear = dialog->EditYear->Text();
                genres = dialog->ComboBoxGenre->Items()->Count();
                shownGenre = dialog->ComboBoxGenre->ItemIndex();
                dialog->EditTitle->SetText(L"New Title");
                dialog->EditYear->SetText(c.year);
                dialog->ComboBoxGenre->SetItemIndex(17);
            },
            mrOk);
        Run(L"ActionEditID3");
        EXPECT_EQ(shownTitle, L"Old Title");
        EXPECT_EQ(shownYear, L"1987");
        // The list has 148 entries, indexes 0 to 147, and the index serves as the genre number
        // both ways: 2 from the file selects item 2, and item 17 is written as SetGenre(17).
        EXPECT_EQ(genres, 148);
        EXPECT_EQ(shownGenre, 2);
        EXPECT_EQ(LastCall(L"IAudioEditor2FileInfo.SetTitle"), L"IAudioEditor2FileInfo.SetTitle(\"New Title\")");
        EXPECT_EQ(LastCall(L"IAudioEditor2FileInfo.SetGenre"), L"IAudioEditor2FileInfo.SetGenre(17)");
        EXPECT_EQ(LastCall(L"IAudioEditor2FileInfo.SetYear"), c.written);
    }

    // Cancel writes nothing.
    const int titles = log.Count(L"IAudioEditor2FileInfo.SetTitle");
    // The OK rounds above may have left the document modified, so it is reset for the tag check
    // after Cancel.
    form->SetModified(false);
    Answer<TEditID3Form>([](TEditID3Form* dialog) { dialog->EditTitle->SetText(L"Dropped"); }, mrCancel);
    Run(L"ActionEditID3");
    EXPECT_EQ(log.Count(L"IAudioEditor2FileInfo.SetTitle"), titles);
    EXPECT_EQ(form->EditorTag(), 11);
    EXPECT_FALSE(StillOwned<TEditID3Form>());
}

// --- The progress window ----------------------------------------------------------

TEST(MainProgressWindowTest, ShowsCentredAt300x128AndCollapsesToNothing) {
    // This test does not use the main window fixture, so it has to initialise the application
    // itself.
    Application->Initialize();
    // Made without an owner, so nothing else frees it and the test does so at the end.
    TForm* over = TCustomForm::Make<TForm>(nullptr);
    over->SetBounds(100, 80, 800, 500);
    std::unique_ptr<IProgressWindow> progress = MakeMainProgressWindow();
    TFormProgress* window = nullptr;
    // The interface gives no access to the form behind it, so the form is looked up among those
    // the screen lists.
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* f = dynamic_cast<TFormProgress*>(Screen->Forms(i))) window = f;
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(progress->Showing());

    progress->ShowCentered(over);
    EXPECT_TRUE(progress->Showing());
    EXPECT_EQ(window->Width(), 300);
    EXPECT_EQ(window->Height(), 128);
    // With the numbers filled in, left is 100 + 250 = 350 and top is 80 + 186 = 266.
    EXPECT_EQ(window->Left(), 100 + (800 - 300) / 2);
    EXPECT_EQ(window->Top(), 80 + (500 - 128) / 2);
    progress->SetPosition(42);
    EXPECT_EQ(progress->Position(), 42);
    EXPECT_EQ(window->ProgressBar->Position(), 42);

    progress->HideCollapsed();
    EXPECT_FALSE(progress->Showing());
    RECT r{};
    // Asks the system for the window's real size, since collapsing means more than hiding: the
    // window itself must shrink to 0 by 0.
    GetWindowRect(window->Handle(), &r);
    EXPECT_EQ(r.right - r.left, 0);
    EXPECT_EQ(r.bottom - r.top, 0);

    // Shown again for the next operation at its full size.
    progress->ShowCentered(over);
    EXPECT_EQ(window->Width(), 300);
    EXPECT_EQ(window->Height(), 128);
    progress->HideCollapsed();
    // The progress window goes before the form it was centred on, and the messages still queued
    // are handled last.
    progress.reset();
    over->Free();
    PumpMessages();
}

// --- End to end through the format and tag dialogs ---------------------------------

class DialogsEndToEndTest : public DialogsWiringTest {
protected:
    // Calls the base set-up directly and not that of DialogsWiringTest, which would run Make
    // before realEditor is set and so build the window with the fake engine.
    void SetUp() override {
        MainWindowTest::SetUp();
        StartImaging();
        realEditor = true;
        realDialogs = true;
        Make();
    }
};

// The tags are entered once, on the opened WAV, and must then reach both saved files, although the
// second is saved after the first has become the current document.
TEST_F(DialogsEndToEndTest, AWavSavedAsMp3AndOggWithTagsThroughTheDialogsReopens) {
    const std::wstring wav = Scratch() + L"tone.wav";
    testaudio::WriteToneFile(wav, 2);
    ASSERT_TRUE(form->OpenAudioFile(wav));
    IAudioEditor2& editor = form->AudioEditor();

    Answer<TEditID3Form>(
        [](TEditID3Form* dialog) {
            dialog->EditTitle->SetText(L"Tone");
            dialog->EditArtist->SetText(L"Generator");
            dialog->EditYear->SetText(L"2021");
        },
        mrOk);
    Run(L"ActionEditID3");
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(form->EditorTag(), 10);

    struct Save {
        const wchar_t* name;
        std::function<void(TFormatSetupForm*)> choose;
    };
    const Save saves[] = {
        {L"tone.mp3", [](TFormatSetupForm* d) { ASSERT_NE(dynamic_cast<TMp3FormatForm*>(d), nullptr); }},
        {L"tone.ogg", [](TFormatSetupForm* d) { ASSERT_NE(dynamic_cast<TOGGFormatForm*>(d), nullptr); }},
    };
    for (const Save& s : saves) {
        SCOPED_TRACE(UTF8Encode(s.name));
        const std::wstring target = Scratch() + s.name;
        TDialogScript script;
        script.AnswerFileDialog(TFileDialogAnswer{true, {target}, 0});
        Answer<TFormatSetupForm>(
            [&](TFormatSetupForm* dialog) {
                // A failed ASSERT in choose leaves only that lambda, so the dialog is still filled
                // and closed and the save does not hang.
                s.choose(dialog);
                dialog->RadioButtonPresetQuality->SetChecked(true);
                dialog->ImageSliderPreset->SetValue(3);
            },
            mrOk);
        form->SetModified(true);
        ASSERT_TRUE(form->SaveAudioFile(true, false));
        EXPECT_TRUE(FileExists(target));
        EXPECT_EQ(form->EditorTag(), 11);
    }
    // One tag dialog and two format dialogs.
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(TGlobalVars::OutputMP3Presets, 3);
    EXPECT_EQ(TGlobalVars::OutputOGGPresets, 3);
    for (const Save& s : saves) {
        SCOPED_TRACE(UTF8Encode(s.name));
        ASSERT_TRUE(form->OpenAudioFile(Scratch() + s.name));
        // Two seconds, at whatever rate the chosen preset wrote.
        const double seconds = static_cast<double>(editor.GetPosition().GetLength()) /
                               editor.GetFileInfo().GetSampleRate();
        // Length in samples over samples per second: 88200 / 44100 would give 2.0. The margin of
        // 0.1 s leaves room for the padding that lossy encoders add.
        EXPECT_NEAR(seconds, 2.0, 0.1);
        EXPECT_EQ(editor.GetFileInfo().GetTitle(), L"Tone");
        EXPECT_EQ(editor.GetFileInfo().GetArtist(), L"Generator");
        EXPECT_EQ(editor.GetFileInfo().GetYear(), 2021);
    }
}

// A file without tags has no year: Edit Audio Tags shows an empty Year
// box, and the box left empty is saved as no year, so that the saved file
// shows an empty box again.
TEST_F(DialogsEndToEndTest, AFileWithoutAYearShowsAnEmptyYearAndKeepsItEmptyWhenSaved) {
    const std::wstring wav = Scratch() + L"plain.wav";
    testaudio::WriteToneFile(wav, 1);
    const std::wstring mp3 = Scratch() + L"plain.mp3";
    ASSERT_TRUE(form->OpenAudioFile(wav));
    ASSERT_EQ(form->AudioEditor().GetFileInfo().GetYear(), 0);
    std::vector<std::wstring> shownYears;
    // Opens the tag dialog, notes the year it shows, sets a title and presses OK. The year box is
    // left alone, so what is stored for it comes from what the dialog showed.
    const auto editTags = [&](const wchar_t* title) {
        Answer<TEditID3Form>(
            [&, title](TEditID3Form* dialog) {
                shownYears.push_back(dialog->EditYear->Text());
                dialog->EditTitle->SetText(title);
            },
            mrOk);
        Run(L"ActionEditID3");
    };
    editTags(L"Plain");
    EXPECT_EQ(form->AudioEditor().GetFileInfo().GetYear(), 0);
    {
        TDialogScript script;
        script.AnswerFileDialog(TFileDialogAnswer{true, {mp3}, 0});
        // Without a fill the format dialog is confirmed as it opens, since the preset does not
        // matter here.
        Answer<TFormatSetupForm>(nullptr, mrOk);
        ASSERT_TRUE(form->SaveAudioFile(true, false));
    }
    // Opening the saved file replaces the document, so the title and year below come from the MP3
    // and not from what was typed.
    ASSERT_TRUE(form->OpenAudioFile(mp3));
    EXPECT_EQ(form->AudioEditor().GetFileInfo().GetTitle(), L"Plain");
    EXPECT_EQ(form->AudioEditor().GetFileInfo().GetYear(), 0);
    editTags(L"Plain again");
    // One entry for each editTags call: the first from the WAV, the second from the reopened MP3.
    // Comparing the whole list also checks that the dialog was shown twice.
    EXPECT_EQ(shownYears, (std::vector<std::wstring>{L"", L""}));
}

}  // namespace
