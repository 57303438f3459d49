// The parts of the program's main window: the real editor and its MP3
// settings object, the interim chrome, the progress window and the dialogs
// the commands open.
#include "app/mainform.h"

#include "app/globals.h"
#include "app/selectspecifiedtime.h"
#include "audioops/dialogutils.h"
#include "audioops/editdialogs.h"
#include "engine/audioeditor.h"
#include "platform/comctrls.h"
#include "platform/stdctrls.h"

namespace {

// The progress window of today: "Processing...", on top, no close box, with
// its two labels and its bar.
class TInterimProgressForm : public TForm {
public:
    explicit TInterimProgressForm(TComponent* owner) : TForm(owner) {
        TLoadingBracket loading(this);
        SetCaption(L"Processing...");
        SetFormStyle(fsStayOnTop);
        SetBorderIcons(0);
        SetBorderStyle(bsSingle);
        SetClientSize(292, 101);
        auto* label1 = new TLabel(this);
        label1->SetCaption(L"Process audio data");
        label1->SetBounds(70, 16, 200, 16);
        label1->SetParent(this);
        auto* label2 = new TLabel(this);
        label2->SetCaption(L"Please wait...");
        label2->SetBounds(70, 36, 200, 16);
        label2->SetParent(this);
        bar_ = new TProgressBar(this);
        bar_->SetName(L"ProgressBar");
        bar_->SetBounds(14, 70, 265, 19);
        bar_->SetParent(this);
        loading.Finish();
    }
    TProgressBar* bar_;
};

class TProgressWindow : public IProgressWindow {
public:
    TProgressWindow() : form_(TCustomForm::Make<TInterimProgressForm>(nullptr)) {}
    ~TProgressWindow() override { form_->Free(); }
    bool Showing() const override { return form_->Visible(); }
    void ShowCentered(TCustomForm* over) override {
        form_->SetBorderStyle(bsSingle);
        form_->SetHeight(128);
        form_->SetWidth(300);
        form_->SetTop(over->Top() + (over->Height() - form_->Height()) / 2);
        form_->SetLeft(over->Left() + (over->Width() - form_->Width()) / 2);
        form_->Show();
    }
    void SetPosition(int percent) override { form_->bar_->SetPosition(percent); }
    int Position() const override { return form_->bar_->Position(); }
    void HideCollapsed() override {
        // The border goes first: a window with a caption keeps the system's
        // smallest size instead of 0 x 0.
        form_->Hide();
        form_->SetBorderStyle(bsNone);
        form_->SetHeight(0);
        form_->SetWidth(0);
    }

private:
    TInterimProgressForm* form_;
};

}  // namespace

TMainFormParts TMainFormParts::Program() {
    TMainFormParts parts;
    parts.MakeEditor = [](TComponent* owner, TWinControl*& control) -> IAudioEditor2* {
        auto* editor = new TAudioEditor2(owner);
        control = editor;
        return editor;
    };
    parts.MakeLameEnc = [] { return new TAudioEditor2LameEnc(); };
    parts.MakeChrome = [](TChromeHost host) -> std::unique_ptr<IMainChrome> {
        return std::make_unique<TInterimChrome>(std::move(host));
    };
    parts.MakeProgressWindow = [] { return std::make_unique<TProgressWindow>(); };
    // Until the output-format dialogs are here, a save writes with the
    // stored settings of its format as they stand.
    parts.Dialogs.OutputFormat = [](TCustomForm*, const std::wstring&) { return true; };
    // The edit commands' dialogs: made with the main window as owner,
    // centred on it, shown modally and freed whatever the result.
    parts.Dialogs.PasteMix = [](TCustomForm* owner, std::wstring& selectPart, std::wstring& audioInBuffer,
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
    parts.Dialogs.RepeatLoop = [](TCustomForm* owner, std::wstring& times) {
        std::unique_ptr<TRepeatLoopForm, TObjectFree> d(TCustomForm::Make<TRepeatLoopForm>(owner));
        CenterOnOwner(d.get(), owner);
        if (d->ShowModal() != mrOk) return false;
        times = d->EditRepeatTimes->Text();
        return true;
    };
    parts.Dialogs.InsertSilence = [](TCustomForm* owner, std::wstring& ms) {
        std::unique_ptr<TInsertSilenceForm, TObjectFree> d(TCustomForm::Make<TInsertSilenceForm>(owner));
        CenterOnOwner(d.get(), owner);
        d->EditSilenceTime->SetText(ms);
        if (d->ShowModal() != mrOk) return false;
        ms = d->EditSilenceTime->Text();
        return true;
    };
    parts.Dialogs.SelectSpecifiedTime = [](TCustomForm* owner, std::int32_t& startMs, std::int32_t& endMs,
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
    return parts;
}
