// The small modal dialogs of the edit commands: Paste Mix, Repeat Loop,
// Insert Silence, Convert Sample Rate and Edit Audio Tags. The command that
// opens one creates it owned by its window, centres it (CenterOnOwner),
// fills its controls, shows it modally, reads the controls back when it
// closed with OK, and frees it. Numeric boxes take digits only.
#pragma once

#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"

#include <string>
#include <vector>

// "Paste Mix" (Mix File and Paste Mix): the two volumes in percent and what
// happens when the mixed audio is longer than the selection. OK refuses a
// volume above 100 and keeps the dialog open.
class TPasteMixForm : public TForm {
    AE_CLASS(TPasteMixForm, TForm)
public:
    explicit TPasteMixForm(TComponent* owner);

    TEdit* EditSelectPart;
    TEdit* EditAudioInBuffer;
    TRadioButton* RadioButtonIncreaseSelection;
    TRadioButton* RadioButtonInsertSilence;
    TButton* btnOK;
    TButton* btnCancel;
    TButton* btnHelp;

    // OK: "Mix Volume must be less than 100%. Please try again." for a box
    // above 100 (the select-part box first), which then takes the focus;
    // otherwise the dialog closes with OK. An empty box raises the integer
    // conversion's error (the default handler shows it) and the dialog
    // stays open.
    void btnOKClick(TObject* sender);
    // The help topic "Editing".
    void btnHelpClick(TObject* sender);
};

// "Repeat Loop": the number of repetitions, one digit.
class TRepeatLoopForm : public TForm {
    AE_CLASS(TRepeatLoopForm, TForm)
public:
    explicit TRepeatLoopForm(TComponent* owner);
    TEdit* EditRepeatTimes;
    TButton* btnOK;
    TButton* btnCancel;
};

// "Insert Silence": the length of the silence in milliseconds, at most six
// digits.
class TInsertSilenceForm : public TForm {
    AE_CLASS(TInsertSilenceForm, TForm)
public:
    explicit TInsertSilenceForm(TComponent* owner);
    TEdit* EditSilenceTime;
    TButton* btnOK;
    TButton* btnCancel;
};

// "Convert Sample Rate": a rate from the list and the channels (index 0
// mono, 1 stereo). Also the default-format dialog of the options.
class TConvertSampleRateForm : public TForm {
    AE_CLASS(TConvertSampleRateForm, TForm)
public:
    explicit TConvertSampleRateForm(TComponent* owner);
    TComboBox* ComboBoxRate;
    TRadioGroup* GroupBoxSChannels;
    TButton* btnOK;
    TButton* btnCancel;

    // The list index of rate (a rate not in the list: 3, "44100 Hz"), and
    // the rate of index (an index not in the list: 44100).
    static int RateToIndex(int rate);
    static int IndexToRate(int index);
};

// "Edit Audio Tags": title, artist, album, genre (the caller fills the
// list), year and comment. OK refuses a year that is not a whole number
// before anything is written; an empty year is none.
class TEditID3Form : public TForm {
    AE_CLASS(TEditID3Form, TForm)
public:
    explicit TEditID3Form(TComponent* owner);
    TEdit* EditTitle;
    TEdit* EditArtist;
    TEdit* EditAlbum;
    TComboBox* ComboBoxGenre;
    TEdit* EditYear;
    TMemo* MemoComment;
    TButton* btnOK;
    TButton* btnCancel;

    // The year typed (0 for none); valid once the dialog closed with OK.
    int Year();
    void btnOKClick(TObject* sender);
};

// The dialogs as their commands use them: made owned by owner, centred on
// it, filled, shown modally, read back on OK and freed; true on OK.

// Convert Sample Rate: in and out the rate list index (an index outside the
// list keeps the designed 44100 Hz) and the channel index (0 mono, 1 stereo).
bool RunConvertSampleRateDialog(TCustomForm* owner, int& rateIndex, int& channelIndex);

// Edit Audio Tags: genres fill the genre list (genre is its index, -1 none);
// the texts are shown and, on OK, read back (year as typed, empty for none).
bool RunEditTagsDialog(TCustomForm* owner, const std::vector<std::wstring>& genres, std::wstring& title,
                       std::wstring& artist, std::wstring& album, std::wstring& year, std::wstring& comment,
                       int& genre);
