// The dialogs the main window's commands open, and its progress window: each
// dialog is made owned by the main window, centred on it, filled from the
// command's values, shown modally, read back on OK and freed.
#include "app/mainform.h"

#include "app/appdialogs.h"
#include "app/favoriteform.h"
#include "app/loadcd.h"
#include "app/mainrecord.h"
#include "app/selectiontimes.h"
#include "app/shortcutform.h"
#include "audioops/batchconverter.h"
#include "audioops/dialogutils.h"
#include "audioops/editdialogs.h"
#include "audioops/formatdialogs.h"
#include "audioops/markerlists.h"
#include "engine/document/audiofile.h"
#include "engine/document/audioinformation.h"
#include "engine/effects/audiotransform.h"

namespace {

// The main window's ClearRecentFiles for a dialog owned by owner; none (the
// dialog then empties the file itself) when the owner is another window.
std::function<void()> ClearRecentFilesOf(TCustomForm* owner) {
    auto* main = dynamic_cast<TMainForm*>(owner);
    if (!main) return nullptr;
    return [main] { main->ClearRecentFiles(); };
}

bool EditTagsDialog(TCustomForm* owner, TTagValues& tags) {
    // The year 0 is none: its box shows empty.
    if (tags.Year == L"0") tags.Year.clear();
    if (!RunEditTagsDialog(owner, tags.Genres, tags.Title, tags.Artist, tags.Album, tags.Year, tags.Comment,
                           tags.Genre))
        return false;
    // An empty year is none; the dialog let only whole numbers through.
    if (tags.Year.empty()) tags.Year = L"0";
    return true;
}

// The progress window over TFormProgress, made once for the whole run.
class TMainProgressWindow : public IProgressWindow {
public:
    TMainProgressWindow() : form_(TCustomForm::Make<TFormProgress>(nullptr)) {
        // Placed by ShowCentered over the window it reports for, not by the
        // form's own centring on whichever window is the main one.
        form_->SetPosition(poDesigned);
    }
    bool Showing() const override { return form_->Visible(); }
    void ShowCentered(TCustomForm* over) override {
        form_->SetBorderStyle(bsSingle);
        form_->SetHeight(128);
        form_->SetWidth(300);
        CenterOnOwner(form_.get(), over);
        form_->Show();
    }
    void SetPosition(int percent) override { form_->ProgressBar->SetPosition(percent); }
    int Position() const override { return form_->ProgressBar->Position(); }
    void HideCollapsed() override {
        // The border goes first: a window that still has its caption keeps
        // the system's smallest size instead of 0 x 0.
        form_->Hide();
        form_->SetBorderStyle(bsNone);
        form_->SetHeight(0);
        form_->SetWidth(0);
    }

private:
    TObjectPtr<TFormProgress> form_;
};

}  // namespace

TMainDialogs MainDialogs() {
    TMainDialogs dialogs;
    dialogs.NewFile = RunNewFileDialog;
    dialogs.OutputFormat = RunOutputFormatDialog;
    dialogs.Options = [](TCustomForm* owner) { return RunOptionsDialog(owner, ClearRecentFilesOf(owner)); };
    dialogs.Welcome = [](TCustomForm* owner, int& choice, std::wstring& file) {
        return RunWelcomeDialog(owner, choice, file, ClearRecentFilesOf(owner));
    };
    dialogs.About = RunAboutDialog;
    dialogs.ConvertSampleRate = RunConvertSampleRateDialog;
    dialogs.EditTags = EditTagsDialog;
    dialogs.MarkerName = RunMarkerNameDialog;
    dialogs.Record = RunRecordControlDialog;
    dialogs.TextToSpeech = RunTextToSpeechDialog;
    dialogs.LoadCD = RunLoadCDDialog;
    dialogs.BatchConverter = [](TCustomForm* owner) {
        TBatchComponents components;
        components.AudioFileR = std::make_unique<TAudioFile2>();
        components.AudioFileW = std::make_unique<TAudioFile2>();
        components.AudioTransform = std::make_unique<TAudioTransform2>();
        components.LameEnc = std::make_unique<TAudioFile2LameEnc>();
        components.AudioInformation = std::make_unique<TAudioInformation2>();
        RunBatchConverterDialog(owner, std::move(components));
    };
    // The edit commands' dialogs: made with the main window as owner,
    // centred on it, shown modally and freed whatever the result.
    dialogs.PasteMix = [](TCustomForm* owner, std::wstring& selectPart, std::wstring& audioInBuffer,
                          bool& increase, bool increaseEnabled) {
        std::unique_ptr<TPasteMixForm, TObjectFree> d(TCustomForm::Make<TPasteMixForm>(owner));
        CenterOnOwner(d.get(), owner);
        if (!increaseEnabled) d->RadioButtonIncreaseSelection->SetEnabled(false);
        d->EditSelectPart->SetText(selectPart);
        d->EditAudioInBuffer->SetText(audioInBuffer);
        d->RadioButtonIncreaseSelection->SetChecked(increase);
        d->RadioButtonInsertSilence->SetChecked(!increase);
        if (d->ShowModal() != mrOk) return false;
        selectPart = d->EditSelectPart->Text();
        audioInBuffer = d->EditAudioInBuffer->Text();
        increase = d->RadioButtonIncreaseSelection->Checked();
        return true;
    };
    dialogs.RepeatLoop = [](TCustomForm* owner, std::wstring& times) {
        std::unique_ptr<TRepeatLoopForm, TObjectFree> d(TCustomForm::Make<TRepeatLoopForm>(owner));
        CenterOnOwner(d.get(), owner);
        if (d->ShowModal() != mrOk) return false;
        times = d->EditRepeatTimes->Text();
        return true;
    };
    dialogs.InsertSilence = [](TCustomForm* owner, std::wstring& ms) {
        std::unique_ptr<TInsertSilenceForm, TObjectFree> d(TCustomForm::Make<TInsertSilenceForm>(owner));
        CenterOnOwner(d.get(), owner);
        d->EditSilenceTime->SetText(ms);
        if (d->ShowModal() != mrOk) return false;
        ms = d->EditSilenceTime->Text();
        return true;
    };
    dialogs.SelectSpecifiedTime = [](TCustomForm* owner, std::int32_t& startMs, std::int32_t& endMs,
                                     std::int32_t lengthMs) {
        std::int32_t chosenStart = startMs, chosenEnd = endMs;
        std::unique_ptr<TSelectSpecifiedTimeForm, TObjectFree> d(
            TCustomForm::Make<TSelectSpecifiedTimeForm>(owner, chosenStart, chosenEnd));
        CenterOnOwner(d.get(), owner);
        d->FSelStartMs = startMs;
        d->FSelEndMs = endMs;
        d->FLengthMs = lengthMs;
        if (d->ShowModal() != mrOk) return false;
        startMs = chosenStart;
        endMs = chosenEnd;
        return true;
    };
    // An effect dialog, made, centred and loaded by its command.
    dialogs.Effect = [](TForm& dialog) { return dialog.ShowModal() == mrOk; };
    // The keyboard shortcut editor: centred, modal, freed; its OK reloads
    // the main window's keys and favorites itself.
    dialogs.KeyboardShortcuts = RunKeyboardShortcutsDialog;
    dialogs.EditFavorites = RunFavoritesDialog;
    return dialogs;
}

std::unique_ptr<IProgressWindow> MakeMainProgressWindow() { return std::make_unique<TMainProgressWindow>(); }
