/*
 * Builds the speech dialog and takes it through one synthesis. FormCreate connects the speech
 * object's two callbacks and fills the voice list; the Synthesize button then hands over format,
 * text and file name. Progress comes back through TextToAudioConvertBlock, and
 * TextToAudioEndConvert closes the dialog with OK unless it was cancelled. FOutputFile,
 * FSampleRate and FChannels are read only at the button press, so the caller has to set them
 * before that.
 */
#include "audioops/texttospeech.h"

#include <utility>

#include "appmodel/funcs.h"
#include "audioops/dialogutils.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/scopeguard.h"

namespace {
const wchar_t* const NoSpeechEngineMessage = L"No Speech Engine detected.";
const wchar_t* const NoSpeechTextMessage = L"No Text of Speech to Synthesize.";
}  // namespace

TTextToSpeechForm::TTextToSpeechForm(TComponent* owner, std::unique_ptr<ITextToAudio2> textToAudio)
    : TForm(owner), FTextToAudio(std::move(textToAudio)) {
    TLoadingBracket loading(this);
    MakeFixedDialog(this, L"Synthesize Speech", 460, 300);
    GroupBoxText = Place<TGroupBox>(this, this, 8, 8, 444, 190);
    GroupBoxText->SetCaption(L"&Text of Speech to Synthesize");
    MemoInputString = Place<TMemo>(this, GroupBoxText, 10, 20, 424, 160);
    MemoInputString->SetScrollBars(ssVertical);
    LabelVoice = PlaceLabel(this, this, L"&Voice or Speech Engine:", 8, 212);
    ComboBoxVoice = PlaceList(this, this, {}, 160, 208, 292);
    LabelVoice->SetFocusControl(ComboBoxVoice);
    ComboBoxVoice->OnChange = [this](TObject* sender) { ComboBoxVoiceChange(sender); };
    ProgressBar = Place<TProgressBar>(this, this, 8, 240, 444, 16);
    // mrNone keeps the click from closing the dialog, which has to stay open until
    // TextToAudioEndConvert sets the result.
    ButtonSynthesize = PlaceButton(this, this, L"Synthesize Speech", 236, 266, mrNone, 130);
    ButtonSynthesize->SetDefault(true);
    ButtonSynthesize->OnClick = [this](TObject* sender) { ButtonSynthesizeClick(sender); };
    ButtonCancel = PlaceButton(this, this, L"Cancel", 376, 266, mrNone);
    ButtonCancel->SetCancel(true);
    ButtonCancel->OnClick = [this](TObject* sender) { ButtonCancelClick(sender); };
    OnShow = [this](TObject* sender) { FormShow(sender); };
    OnCreate = [this](TObject*) { FormCreate(); };
    loading.Finish();
}

TTextToSpeechForm::~TTextToSpeechForm() {
    // The speech object goes first: no event of it may reach the controls
    // while they are being freed.
    if (FTextToAudio) {
        FTextToAudio->OnConvertBlock = nullptr;
        FTextToAudio->OnEndConvert = nullptr;
    }
    FTextToAudio.reset();
}

void TTextToSpeechForm::FormCreate() {
    FTextToAudio->OnConvertBlock = [this](int percent) { TextToAudioConvertBlock(percent); };
    FTextToAudio->OnEndConvert = [this] { TextToAudioEndConvert(); };
    const int count = FTextToAudio->GetVoiceCount();
    if (count <= 0) {
        ShowErrorMessage(NoSpeechEngineMessage);
        SetModalResult(mrCancel);
        return;
    }
    // The name is read from the currently selected voice, so listing the names means selecting
    // each voice in turn.
    for (int i = 0; i < count; ++i) {
        FTextToAudio->SetVoiceIndex(i);
        ComboBoxVoice->Items()->Add(FTextToAudio->GetVoiceName());
    }
    // The loop leaves the last voice selected; going back to 0 makes the speech object agree with
    // the item shown in the list.
    FTextToAudio->SetVoiceIndex(0);
    ComboBoxVoice->SetItemIndex(0);
}

void TTextToSpeechForm::FormShow(TObject*) { FixDialogFont(this); }

void TTextToSpeechForm::ComboBoxVoiceChange(TObject*) { FTextToAudio->SetVoiceName(ComboBoxVoice->Text()); }

// The Cancel button is left out on purpose: it has to stay usable while a synthesis runs.
void TTextToSpeechForm::EnableInput(bool enabled) {
    MemoInputString->SetEnabled(enabled);
    LabelVoice->SetEnabled(enabled);
    ComboBoxVoice->SetEnabled(enabled);
    ButtonSynthesize->SetEnabled(enabled);
}

void TTextToSpeechForm::ButtonSynthesizeClick(TObject*) {
    // Checked before any setting is passed on or any control disabled, so returning here leaves
    // nothing to undo.
    if (MemoInputString->Lines()->Count() == 0) {
        ShowErrorMessage(NoSpeechTextMessage);
        return;
    }
    FTextToAudio->SetFormat(FSampleRate, FChannels);
    FTextToAudio->SetRate(0);
    FTextToAudio->SetVolume(100);
    FTextToAudio->SetOptionFlag(true);
    BeginBusyCursor();
    // The guard restores the cursor on every way out, also when SynthesizeToFile raises.
    const TScopeGuard endBusy([] { EndBusyCursor(); });
    // TextToAudioEndConvert enables the controls again.
    EnableInput(false);
    std::wstring text = MemoInputString->Text();
    // Drops each '<' but keeps '>': "a <b> c" is passed on as "a b> c".
    std::erase(text, L'<');
    // A failure raises with the controls left disabled: only Cancel or
    // the close box end the dialog then.
    FTextToAudio->SynthesizeToFile(text, FOutputFile, 16);
}

void TTextToSpeechForm::ButtonCancelClick(TObject*) {
    FTextToAudio->Cancel();
    // Set after Cancel, so that mrCancel wins either way: an end event raised during the Cancel
    // call may set mrOk, which is overwritten here, and a later one finds mrCancel and leaves it.
    SetModalResult(mrCancel);
}

void TTextToSpeechForm::TextToAudioConvertBlock(int percent) { ProgressBar->SetPosition(percent); }

void TTextToSpeechForm::TextToAudioEndConvert() {
    EnableInput(true);
    // A synthesis the user already cancelled is not taken.
    if (ModalResult() == mrCancel) return;
    SetModalResult(mrOk);
}

void TTextToSpeechForm::Dispatch(TMessage& message) {
    if (message.Msg == WM_CLOSE) {
        // The message is not passed on to TForm; the modal result set by the handler ends the
        // dialog.
        ButtonCancelClick(this);
        return;
    }
    TForm::Dispatch(message);
}
