/*
 * Lets the user pick one of several matches in a small modal dialog. The constructor builds all
 * controls in code and connects their events; showing the form then adjusts the font and selects
 * the first line. The lines must therefore be in the list before the form is shown. A double click
 * or the OK button closes it with mrOk, the other button with mrCancel.
 */
#include "app/multifoundcddb.h"

#include "audioops/dialogutils.h"
#include "platform/controls/stdctrls.h"

TMatchForm::TMatchForm(TComponent* owner) : TForm(owner) {
    TLoadingBracket loading(this);
    MakeFixedDialog(this, L"Multiple matches found", 312, 226);
    LabelMatches = PlaceLabel(this, this, L"Multiple matches found:", 8, 8);
    // Automatic sizing is turned off first, so the label keeps the fixed bounds set next.
    LabelMatches->SetAutoSize(false);
    LabelMatches->SetBounds(8, 8, 296, 16);
    LstMatches = Place<TListBox>(this, this, 8, 26, 296, 160);
    LstMatches->SetStyle(lbOwnerDrawFixed);
    LstMatches->SetItemHeight(24);
    LstMatches->OnDblClick = [this](TObject* sender) { LstMatchesDblClick(sender); };
    LstMatches->OnDrawItem = [this](TWinControl*, int index, TRect rect, TOwnerDrawState) {
        LstMatchesDrawItem(index, rect);
    };
    ButtonOk = PlaceButton(this, this, L"&OK", 8, 194, mrOk);
    ButtonOk->SetDefault(true);
    ButtonNone = PlaceButton(this, this, L"&I don't like any of them", 144, 194, mrCancel, 160);
    ButtonNone->SetCancel(true);
    OnShow = [this](TObject* sender) { FormShow(sender); };
    loading.Finish();
}

void TMatchForm::FormShow(TObject*) {
    FixDialogFont(this);
    // An empty list is left without a selection.
    if (LstMatches->Items()->Count() > 0) LstMatches->SetItemIndex(0);
}

void TMatchForm::LstMatchesDblClick(TObject*) { SetModalResult(mrOk); }

// The canvas comes with the selection colours already set for a selected
// line (brush and font), the list's own otherwise.
void TMatchForm::LstMatchesDrawItem(int index, TRect rect) {
    TCanvas* canvas = LstMatches->Canvas();
    // The background is painted before the index check, so a draw request without a valid line
    // still clears its area.
    canvas->FillRect(rect);
    if (index < 0 || index >= LstMatches->Items()->Count()) return;
    const std::wstring text = LstMatches->Items()->Strings(index);
    // Centres the text vertically: in a 24-pixel line, text 14 high starts 5 below the top.
    const int top = rect.top + (rect.bottom - rect.top - canvas->TextHeight(text)) / 2;
    canvas->TextRect(rect, rect.left + 2, top, text);
}
