// The speech dialog (unit TextToSpeech, caption "Synthesize Speech"): the
// user types a text, picks a voice and presses Synthesize Speech; the
// speech object writes the text as a WAV file to FOutputFile in the format
// FSampleRate / FChannels, and the dialog closes with OK once the file is
// complete. Cancel and the close box stop a running synthesis and close
// with Cancel, so that nothing is inserted after the user gave up.
#pragma once

#include <memory>
#include <string>

#include "engine/texttoaudio2.h"
#include "platform/controls/forms.h"

class TButton;
class TComboBox;
class TGroupBox;
class TLabel;
class TMemo;
class TProgressBar;

class TTextToSpeechForm : public TForm {
    AE_CLASS(TTextToSpeechForm, TForm)
public:
    // textToAudio: the speech object, owned by the dialog until it is freed.
    // With no voice the dialog tells so and its modal result is already
    // Cancel, so that ShowModal ends at once.
    TTextToSpeechForm(TComponent* owner, std::unique_ptr<ITextToAudio2> textToAudio);
    ~TTextToSpeechForm() override;

    int FSampleRate = 44100;
    int FChannels = 2;
    std::wstring FOutputFile;

    TGroupBox* GroupBoxText;
    TMemo* MemoInputString;
    TLabel* LabelVoice;
    TComboBox* ComboBoxVoice;
    TProgressBar* ProgressBar;
    TButton* ButtonSynthesize;
    TButton* ButtonCancel;

    void FormShow(TObject* sender);
    void ComboBoxVoiceChange(TObject* sender);
    void ButtonSynthesizeClick(TObject* sender);
    void ButtonCancelClick(TObject* sender);
    void TextToAudioConvertBlock(int percent);
    void TextToAudioEndConvert();

    ITextToAudio2& TextToAudio() { return *FTextToAudio; }

    // The close box acts as the Cancel button.
    void Dispatch(TMessage& message) override;

private:
    void FormCreate();
    void EnableInput(bool enabled);

    std::unique_ptr<ITextToAudio2> FTextToAudio;
};
