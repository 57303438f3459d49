/*
 * Builds two modal dialogs in code. The equalizer keeps its state in twelve vertical sliders:
 * stored settings and presets both enter through SetValues, and the base class's StoreParams gets
 * them back through Values, with slider i standing for parameter i of the effect-table row in both
 * directions. The envelope dialog has no such row; its curve display holds the result until the
 * caller reads it. That display is built with a starting frequency axis, so SetRangeFromSelection
 * has to run before the dialog is shown, and FormShow then finishes the look.
 */
#include "audioops/equalizerdialogs.h"

#include "appmodel/globals.h"
#include "audioops/dialogutils.h"
#include "engine/audioeditor2.h"
#include "platform/graphics/colors.h"

#include <string>

namespace {

const wchar_t* const BandLabels[TEqualizerForm::BandCount] = {L"31", L"62", L"125", L"252", L"500", L"1k",
                                                               L"2k", L"4k",  L"6k",  L"9k",  L"12k", L"16k"};

// Places the label so that it ends at x = right. The caption is set again after the name, so it is
// the final text whatever naming does to it, and only then is the width read: a label 28 pixels
// wide with right = 40 gets its left edge at 12.
TLabel* ScaleLabel(TComponent* owner, TWinControl* parent, const wchar_t* name, const wchar_t* caption, int right,
                   int top) {
    TLabel* label = PlaceLabel(owner, parent, caption, 0, top);
    label->SetName(name);
    label->SetCaption(caption);
    label->SetAlignment(taRightJustify);
    label->SetLeft(right - label->Width());
    return label;
}

// Red goes into the lowest byte and blue into the third, so Rgb(255, 255, 0) gives 255 + 65280 =
// 65535, yellow. Each part must lie in 0 to 255, since a larger one would spill into the next
// colour.
TColor Rgb(int r, int g, int b) { return static_cast<TColor>(r | (g << 8) | (b << 16)); }
}  // namespace

// ---------------------------------------------------------------------------
// Equalizer
// ---------------------------------------------------------------------------

TEqualizerForm::TEqualizerForm(TComponent* owner, IEffectPreviewHost* host)
    : TEffectForm(owner, host, L"Equalizer", 362, 307, EffectRow(L"ActionEqualizer")) {
    TLoadingBracket loading(this);
    // OK gets mrOk with no click handler, because there is no edit field here whose text must
    // reach a slider before the dialog closes.
    MakeButtons(273, 8, 120, 200, 280, 273, mrOk);
    // This relies on the row having a preview kind; without one the base class makes no Preview
    // button and the pointer stays null.
    ButtonPreview->SetTop(274);
    GroupBoxEqualizer = Place<TGroupBox>(this, this, 8, 8, 345, 193);
    GroupBoxEqualizer->SetName(L"GroupBoxEqualizer");
    GroupBoxEqualizer->SetCaption(L"Equalizer");
    for (int i = 0; i < BandCount; ++i) {
        TImageSlider* band = new TImageSlider(this);
        band->SetName(L"Band" + std::to_wstring(i + 1));
        band->SetParent(GroupBoxEqualizer);
        band->SetOrientation(soVertical);
        // Bands start 24 pixels apart but are 25 wide, so neighbours share one column. The twelfth
        // starts at 44 + 24 * 11 = 308 and ends at 333, inside the 345 pixel group. The frequency
        // labels below use the same formula and must move with it.
        band->SetBounds(44 + 24 * i, 24, 25, 145);
        band->SetIncrement(1);
        band->SetOptions(soSmooth);
        // The row must list its parameters in band order and have at least BandCount of them, as
        // at() throws when one is missing.
        const TEffectParamRow& param = Row().Params.at(static_cast<std::size_t>(i));
        band->SetMinMax(param.Min, param.Max);
        band->SetValue(0);
        Band[i] = band;
    }
    Label18dB = ScaleLabel(this, GroupBoxEqualizer, L"Label18dB", L"18 dB", 40, 28);
    Label18dB2 = ScaleLabel(this, GroupBoxEqualizer, L"Label18dB2", L"-18 dB", 40, 154);
    Label10dB = ScaleLabel(this, GroupBoxEqualizer, L"Label10dB", L"0 dB", 40, 92);
    Label18dB->OnDblClick = [this](TObject* sender) { Label18dBDblClick(sender); };
    Label18dB2->OnDblClick = [this](TObject* sender) { Label18dB2DblClick(sender); };
    Label10dB->OnDblClick = [this](TObject* sender) { Label10dBDblClick(sender); };
    for (int i = 0; i < BandCount; ++i) {
        LabelBand[i] = PlaceLabel(this, GroupBoxEqualizer, BandLabels[i], 44 + 24 * i, 172);
        LabelBand[i]->SetName(L"LabelBand" + std::to_wstring(i + 1));
        LabelBand[i]->SetCaption(BandLabels[i]);
    }
    // The group's labels in 7 pt Tahoma.
    for (TLabel* label : {Label18dB, Label18dB2, Label10dB}) {
        label->Font()->SetName(L"Tahoma");
        label->Font()->SetHeight(-9);
    }
    for (TLabel* label : LabelBand) {
        label->Font()->SetName(L"Tahoma");
        label->Font()->SetHeight(-9);
    }
    GroupBoxSelectPresets = Place<TGroupBox>(this, this, 8, 208, 345, 57);
    GroupBoxSelectPresets->SetName(L"GroupBoxSelectPresets");
    GroupBoxSelectPresets->SetCaption(L"&Select Presets");
    MakePresets(GroupBoxSelectPresets, 12, 26, 72, 22, 260);
    loading.Finish();
}

void TEqualizerForm::LoadParams() {
    SetValues(Row().Stored());
}

TEffectValues TEqualizerForm::Values() {
    TEffectValues values;
    for (TImageSlider* band : Band) values.push_back(band->Value());
    return values;
}

// The scale labels are switched together with the sliders because double-clicking them changes
// every band.
void TEqualizerForm::EnableValueControls(bool enabled) {
    Label18dB->SetEnabled(enabled);
    Label10dB->SetEnabled(enabled);
    Label18dB2->SetEnabled(enabled);
    for (TLabel* label : LabelBand) label->SetEnabled(enabled);
    for (TImageSlider* band : Band) band->SetEnabled(enabled);
}

// A list shorter than twelve sets just the first bands and leaves the others as they are; surplus
// entries are ignored.
void TEqualizerForm::SetValues(const TEffectValues& values) {
    for (std::size_t i = 0; i < Band.size() && i < values.size(); ++i) Band[i]->SetValue(values[i]);
}

void TEqualizerForm::SetAllBands(int value) {
    for (TImageSlider* band : Band) band->SetValue(value);
}

// Label10dB carries the caption "0 dB", so its level is 0. The two handlers below pass tenths of a
// decibel: 180 is 18 dB.
void TEqualizerForm::Label10dBDblClick(TObject*) { SetAllBands(0); }
void TEqualizerForm::Label18dBDblClick(TObject*) { SetAllBands(180); }
void TEqualizerForm::Label18dB2DblClick(TObject*) { SetAllBands(-180); }

// ---------------------------------------------------------------------------
// Envelope
// ---------------------------------------------------------------------------

TEnvelopeForm::TEnvelopeForm(TComponent* owner, IEffectPreviewHost* host) : TForm(owner), host_(host) {
    TLoadingBracket loading(this);
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetCaption(L"Envelope");
    SetDesignFont(this);
    SetClientWidth(555);
    SetClientHeight(252);
    TD = new TAudioTransformDisplay2(this);
    TD->SetName(L"TD");
    TD->SetParent(this);
    TD->SetBounds(8, 0, 545, 200);
    TD->SetBorderColor(clBlack);
    TD->SetBackColor(clBlack);
    TD->SetGridColor(Rgb(112, 112, 112));
    TD->SetScaleColor(clBtnFace);
    TD->SetTextColor(clBtnText);
    TD->SetColor(static_cast<std::uint32_t>(Rgb(64, 255, 64)));
    TD->SetGridVisible(true);
    TD->SetScaleXVisible(true);
    TD->SetScaleYVisible(true);
    TD->SetBorderStyle(0);
    TD->SetLineArraySize(1024);
    TD->SetPointColor(Rgb(255, 255, 0));
    TD->SetSplineType(1);
    TD->SetScaleXMin(0);
    // SetRangeFromSelection compares the selection's start with this maximum on its first call, so
    // the value decides which end moves first.
    TD->SetScaleXMax(22050);
    TD->SetScaleYMin(-20);
    TD->SetScaleYMax(20);
    TD->SetLogScale(false);
    TD->SetScaleXCaption(L"Hz");
    TD->SetScaleYCaption(L"dB");
    TD->SetSplineSteepnes(32);
    ButtonOK = PlaceButton(this, this, L"&OK", 310, 218, mrOk);
    ButtonOK->SetName(L"ButtonOK");
    ButtonOK->SetCaption(L"&OK");
    ButtonOK->SetDefault(true);
    ButtonCancel = PlaceButton(this, this, L"&Cancel", 392, 218, mrCancel);
    ButtonCancel->SetName(L"ButtonCancel");
    ButtonCancel->SetCaption(L"&Cancel");
    ButtonCancel->SetCancel(true);
    ButtonHelp = PlaceButton(this, this, L"&Help", 472, 217, mrNone);
    ButtonHelp->SetName(L"ButtonHelp");
    ButtonHelp->SetCaption(L"&Help");
    ButtonHelp->OnClick = [this](TObject* sender) { ButtonHelpClick(sender); };
    ButtonSetFlat = PlaceButton(this, this, L"Set &Flat", 8, 218, mrNone);
    ButtonSetFlat->SetName(L"ButtonSetFlat");
    ButtonSetFlat->SetCaption(L"Set &Flat");
    ButtonSetFlat->SetVisible(false);
    Bevel = Place<TBevel>(this, this, 8, 208, 537, 9);
    Bevel->SetName(L"Bevel");
    Bevel->SetShape(bsTopLine);
    OnShow = [this](TObject* sender) { FormShow(sender); };
    loading.Finish();
}

void TEnvelopeForm::SetRangeFromSelection() {
    IAudioEditor2Position& position = host_->AudioEditor().GetPosition();
    const float start = static_cast<float>(position.GetSelectionStart());
    const float end = static_cast<float>(position.GetSelectionEnd());
    // Whichever end moves first keeps the minimum at or below the maximum.
    if (start > TD->ScaleXMax()) {
        // With the range still 0 to 22050 and a selection of 30000 to 40000, setting the minimum
        // first would put 30000 above 22050; raising the maximum to 40000 first avoids that.
        TD->SetScaleXMax(end);
        TD->SetScaleXMin(start);
    } else {
        // A start of 1000 fits below the old maximum of 22050, and an end of 5000 then lowers the
        // maximum without passing the new minimum. Both branches assume that the selection does
        // not end before it starts.
        TD->SetScaleXMin(start);
        TD->SetScaleXMax(end);
    }
}

void TEnvelopeForm::FormShow(TObject*) {
    FixDialogFont(this);
    // The bounds are repeated after the font fix-up, so the display has this size whatever that
    // step did to the layout.
    TD->SetBounds(8, 0, 545, 200);
    TD->Font()->SetName(L"Tahoma");
    TD->Font()->SetSize(7);
    TD->Font()->SetColor(Rgb(168, 220, 248));
    TD->SetGridVisible(true);
    TD->SetScaleXCaption(L"smpl");
    TD->SetLineArraySize(100000);
}

void TEnvelopeForm::ButtonHelpClick(TObject*) { ShowHelpTopic(this, L"Effects"); }
