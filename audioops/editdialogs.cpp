/*
 * Builds the small modal dialogs of the edit commands and runs two of them from start to end. Each
 * constructor sets the frame first and then places its controls between a TLoadingBracket and its
 * Finish() call. An OK button either closes the dialog through its own modal result, or carries
 * mrNone and a click handler that checks the text and sets the result itself. The Run functions
 * copy the caller's values into the controls, show the dialog and write back through the
 * references only after mrOk, so a cancel leaves the caller's variables untouched.
 */
#include "audioops/editdialogs.h"

#include "audioops/dialogutils.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <memory>

namespace {
const wchar_t* const MixVolumeMessage = L"Mix Volume must be less than 100%. Please try again.";
const wchar_t* const YearMessage = L"The year must be a whole number. Please try again.";

// In the same order as the items of ComboBoxRate: a position here is the item index there, so a
// rate added or moved in one must be changed in the other. Index 3, 44100, is the preselected item
// and the fallback of both conversions.
const int SampleRates[] = {96000, 88200, 48000, 44100, 32000, 22050, 16000, 11025, 8000, 6000};

// The fixed-size dialog frame with the font fix-up when shown.
void MakeDialog(TForm* form, const std::wstring& caption, int clientWidth, int clientHeight) {
    MakeFixedDialog(form, caption, clientWidth, clientHeight);
    // The handler is stored in the form it captures, so the raw pointer does not outlive the form.
    // A dialog that assigns OnShow again replaces this handler and must then do the font fix-up
    // itself.
    form->OnShow = [form](TObject*) { FixDialogFont(form); };
}

// maxLength also bounds the number that can be typed: 3 lets through up to 999, which is why Paste
// Mix compares with 100 itself, while 1 keeps Repeat Loop within 0 to 9.
TEdit* NumberEdit(TForm* form, TWinControl* parent, int left, int top, int width, int maxLength,
                  const wchar_t* text) {
    auto* edit = Place<TEdit>(form, parent, left, top, width, 21);
    edit->SetNumbersOnly(true);
    edit->SetMaxLength(maxLength);
    edit->SetText(text);
    return edit;
}

// OK (default) and Cancel at the bottom right.
void OkCancel(TForm* form, TButton*& ok, TButton*& cancel, int top, int right, TModalResult okResult = mrOk) {
    // The pair is placed from its right edge: with right at 242, OK starts at 82 and Cancel at
    // 162. A caller that passes mrNone must attach a click handler that sets the modal result, or
    // OK will not close the dialog.
    ok = PlaceButton(form, form, L"&OK", right - 160, top, okResult);
    ok->SetDefault(true);
    cancel = PlaceButton(form, form, L"&Cancel", right - 80, top, mrCancel);
    cancel->SetCancel(true);
}
}  // namespace

// ---------------------------------------------------------------------------
// Paste Mix
// ---------------------------------------------------------------------------

TPasteMixForm::TPasteMixForm(TComponent* owner) : TForm(owner) {
    TLoadingBracket loading(this);
    MakeDialog(this, L"Paste Mix", 330, 218);
    auto* volume = Place<TGroupBox>(this, this, 8, 8, 314, 80);
    volume->SetCaption(L"&Mix Volume");
    auto* selectLabel = PlaceLabel(this, volume, L"&Select Part (%):", 12, 24);
    EditSelectPart = NumberEdit(this, volume, 200, 20, 100, 3, L"100");
    selectLabel->SetFocusControl(EditSelectPart);
    auto* bufferLabel = PlaceLabel(this, volume, L"&Audio in the Buffer (%):", 12, 52);
    EditAudioInBuffer = NumberEdit(this, volume, 200, 48, 100, 3, L"100");
    bufferLabel->SetFocusControl(EditAudioInBuffer);
    auto* longer = Place<TGroupBox>(this, this, 8, 96, 314, 76);
    longer->SetCaption(L"If mi&x audio is longer that selection:");
    RadioButtonIncreaseSelection = Place<TRadioButton>(this, longer, 12, 22, 290, 17);
    RadioButtonIncreaseSelection->SetCaption(L"Increase se&lection");
    // One of the two is checked from the start, so the caller finds a choice even if the user
    // touches neither.
    RadioButtonIncreaseSelection->SetChecked(true);
    RadioButtonInsertSilence = Place<TRadioButton>(this, longer, 12, 46, 290, 17);
    RadioButtonInsertSilence->SetCaption(L"&Insert silence");
    // mrNone keeps the click from closing the dialog by itself; btnOKClick sets mrOk once both
    // volumes pass.
    btnOK = PlaceButton(this, this, L"&OK", 87, 182, mrNone);
    btnOK->SetDefault(true);
    btnOK->OnClick = [this](TObject* sender) { btnOKClick(sender); };
    btnCancel = PlaceButton(this, this, L"&Cancel", 167, 182, mrCancel);
    btnCancel->SetCancel(true);
    btnHelp = PlaceButton(this, this, L"&Help", 247, 182, mrNone);
    btnHelp->OnClick = [this](TObject* sender) { btnHelpClick(sender); };
    loading.Finish();
}

// Stops at the first box that is refused: with 150 and 200 typed, only the first is reported, and
// the second comes up at the next OK. Exactly 100 passes, 101 does not.
void TPasteMixForm::btnOKClick(TObject*) {
    if (StrToInt(EditSelectPart->Text()) > 100) {
        ShowErrorMessage(MixVolumeMessage);
        EditSelectPart->SetFocus();
        return;
    }
    if (StrToInt(EditAudioInBuffer->Text()) > 100) {
        ShowErrorMessage(MixVolumeMessage);
        EditAudioInBuffer->SetFocus();
        return;
    }
    SetModalResult(mrOk);
}

void TPasteMixForm::btnHelpClick(TObject*) { ShowHelpTopic(this, L"Editing"); }

// ---------------------------------------------------------------------------
// Repeat Loop, Insert Silence
// ---------------------------------------------------------------------------

TRepeatLoopForm::TRepeatLoopForm(TComponent* owner) : TForm(owner) {
    TLoadingBracket loading(this);
    MakeDialog(this, L"Repeat Loop", 250, 84);
    auto* label = PlaceLabel(this, this, L"&Repeat number of times:", 12, 16);
    EditRepeatTimes = NumberEdit(this, this, 170, 12, 68, 1, L"1");
    label->SetFocusControl(EditRepeatTimes);
    // No click handler is attached: OK closes the dialog with the default mrOk, and the text is
    // left for the caller to convert.
    OkCancel(this, btnOK, btnCancel, 48, 242);
    loading.Finish();
}

TInsertSilenceForm::TInsertSilenceForm(TComponent* owner) : TForm(owner) {
    TLoadingBracket loading(this);
    MakeDialog(this, L"Insert Silence", 250, 84);
    auto* label = PlaceLabel(this, this, L"Silence &Time (ms):", 12, 16);
    // Six characters allow at most 999999 ms, a little under 17 minutes.
    EditSilenceTime = NumberEdit(this, this, 150, 12, 88, 6, L"0");
    label->SetFocusControl(EditSilenceTime);
    OkCancel(this, btnOK, btnCancel, 48, 242);
    loading.Finish();
}

// ---------------------------------------------------------------------------
// Convert Sample Rate
// ---------------------------------------------------------------------------

TConvertSampleRateForm::TConvertSampleRateForm(TComponent* owner) : TForm(owner) {
    TLoadingBracket loading(this);
    MakeDialog(this, L"Convert Sample Rate", 290, 178);
    auto* rateGroup = Place<TGroupBox>(this, this, 8, 8, 274, 58);
    rateGroup->SetCaption(L"Sample Rate:");
    PlaceLabel(this, rateGroup, L"New Sample Rate:", 12, 26);
    ComboBoxRate = PlaceList(this, rateGroup,
                             {L"96000 Hz", L"88200 Hz", L"48000 Hz", L"44100 Hz", L"32000 Hz", L"22050 Hz",
                              L"16000 Hz", L"11025 Hz", L"8000 Hz", L"6000 Hz"},
                             130, 22, 132);
    ComboBoxRate->SetItemIndex(3);
    GroupBoxSChannels = Place<TRadioGroup>(this, this, 8, 72, 274, 64);
    GroupBoxSChannels->SetCaption(L"Channels");
    GroupBoxSChannels->Items()->Add(L"Mono");
    GroupBoxSChannels->Items()->Add(L"Stereo");
    GroupBoxSChannels->SetItemIndex(1);
    OkCancel(this, btnOK, btnCancel, 144, 282);
    loading.Finish();
}

// The distance of the found element from the start of the array is the index: 48000 gives 2, 8000
// gives 8, and 12345, which is not in the table, gives 3.
int TConvertSampleRateForm::RateToIndex(int rate) {
    const int* end = std::end(SampleRates);
    const int* found = std::find(std::begin(SampleRates), end, rate);
    return found == end ? 3 : static_cast<int>(found - std::begin(SampleRates));
}

// The lower bound catches -1, which a list without a selection reports, and the upper bound
// catches 10 and above, so the array is read only within its ten elements.
int TConvertSampleRateForm::IndexToRate(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(SampleRates))) return 44100;
    return SampleRates[index];
}

// ---------------------------------------------------------------------------
// Edit Audio Tags
// ---------------------------------------------------------------------------

TEditID3Form::TEditID3Form(TComponent* owner) : TForm(owner) {
    TLoadingBracket loading(this);
    MakeDialog(this, L"Edit Audio Tags", 360, 292);
    // Makes one row of label and text box. The label sits 4 pixels lower than the box to line up
    // with the text in it, and passes its focus to the box.
    auto edit = [this](const wchar_t* caption, int top) {
        auto* label = PlaceLabel(this, this, caption, 12, top + 4);
        auto* box = Place<TEdit>(this, this, 80, top, 268, 21);
        label->SetFocusControl(box);
        return box;
    };
    EditTitle = edit(L"Title:", 12);
    EditArtist = edit(L"Artist:", 40);
    EditAlbum = edit(L"Album:", 68);
    PlaceLabel(this, this, L"Genre:", 12, 100);
    // Stays empty here. RunEditTagsDialog fills it from the caller's genres in their order, which
    // makes the item index an index into that vector.
    ComboBoxGenre = PlaceList(this, this, {}, 80, 96, 160);
    PlaceLabel(this, this, L"Year:", 12, 128);
    EditYear = NumberEdit(this, this, 80, 124, 80, 6, L"");
    PlaceLabel(this, this, L"Comment:", 12, 156);
    MemoComment = Place<TMemo>(this, this, 80, 152, 268, 96);
    // mrNone, because btnOKClick decides whether the dialog may close.
    OkCancel(this, btnOK, btnCancel, 258, 348, mrNone);
    btnOK->OnClick = [this](TObject* sender) { btnOKClick(sender); };
    loading.Finish();
}

// Converts without throwing: empty text and text that is no integer both give 0, so a typed 0
// cannot be told from no year.
int TEditID3Form::Year() {
    int year = 0;
    std::wstring text = EditYear->Text();
    if (!text.empty() && TryStrToInt(text, year)) return year;
    return 0;
}

void TEditID3Form::btnOKClick(TObject*) {
    // The box takes digits only from the keyboard, but pasted text and
    // settings of the caller reach it unchecked: refuse anything that is not
    // a plain run of digits, so no tag is written with a broken year.
    std::wstring text = EditYear->Text();
    // all_of is true for an empty range, so an empty year is accepted. "1999" passes, while "-5"
    // and "19 99" are refused.
    bool whole = std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    if (!whole) {
        ShowErrorMessage(YearMessage);
        EditYear->SetFocus();
        return;
    }
    SetModalResult(mrOk);
}

// ---------------------------------------------------------------------------
// Running them
// ---------------------------------------------------------------------------

bool RunConvertSampleRateDialog(TCustomForm* owner, int& rateIndex, int& channelIndex) {
    // The TObjectFree deleter frees the dialog on every way out: after OK, after a cancel, and
    // when an exception passes through.
    std::unique_ptr<TConvertSampleRateForm, TObjectFree> dialog(TCustomForm::Make<TConvertSampleRateForm>(owner));
    CenterOnOwner(dialog.get(), owner);
    if (rateIndex >= 0 && rateIndex < dialog->ComboBoxRate->Items()->Count()) dialog->ComboBoxRate->SetItemIndex(rateIndex);
    // Any channel index other than 0 is shown as stereo, so a 2 passed in comes back as 1 if the
    // user just presses OK.
    dialog->GroupBoxSChannels->SetItemIndex(channelIndex == 0 ? 0 : 1);
    if (dialog->ShowModal() != mrOk) return false;
    rateIndex = dialog->ComboBoxRate->ItemIndex();
    channelIndex = dialog->GroupBoxSChannels->ItemIndex();
    return true;
}

bool RunEditTagsDialog(TCustomForm* owner, const std::vector<std::wstring>& genres, std::wstring& title,
                       std::wstring& artist, std::wstring& album, std::wstring& year, std::wstring& comment,
                       int& genre) {
    std::unique_ptr<TEditID3Form, TObjectFree> dialog(TCustomForm::Make<TEditID3Form>(owner));
    CenterOnOwner(dialog.get(), owner);
    for (const std::wstring& name : genres) dialog->ComboBoxGenre->Items()->Add(name);
    // Comes after the list is filled, since an index can only select an item that exists. With
    // five genres, 4 selects the last one and 5 turns into -1, no selection.
    dialog->ComboBoxGenre->SetItemIndex(genre >= 0 && genre < static_cast<int>(genres.size()) ? genre : -1);
    dialog->EditTitle->SetText(title);
    dialog->EditArtist->SetText(artist);
    dialog->EditAlbum->SetText(album);
    dialog->EditYear->SetText(year);
    dialog->MemoComment->SetText(comment);
    if (dialog->ShowModal() != mrOk) return false;
    title = dialog->EditTitle->Text();
    artist = dialog->EditArtist->Text();
    album = dialog->EditAlbum->Text();
    year = dialog->EditYear->Text();
    comment = dialog->MemoComment->Text();
    // Is -1 when no genre is selected, the same value that stands for none on the way in.
    genre = dialog->ComboBoxGenre->ItemIndex();
    return true;
}
