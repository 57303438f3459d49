#include "audioops/freanalysis.h"

#include "appmodel/globals.h"
#include "audioops/dialogutils.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/sysutils.h"

TFreAnalysisForm::TFreAnalysisForm(TComponent* owner, const TMakeVisualization& makeVisualization) : TForm(owner) {
    TLoadingBracket loading(this);
    SetName(L"FreAnalysisForm");
    SetCaption(L"Frequency Analysis");
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu);
    SetFormStyle(fsStayOnTop);
    SetDesignFont(this);
    SetBounds(0, 0, 550, 300);

    PanelTop = new TPanel(this);
    PanelTop->SetName(L"PanelTop");
    PanelTop->SetAlign(alTop);
    PanelTop->SetHeight(30);
    PanelTop->SetBevelOuter(bvNone);
    PanelTop->SetCaption(L"");
    PanelTop->SetParent(this);
    PlaceLabel(this, PanelTop, L"FFT Size:", 8, 8);
    ComboBoxFFTSize = PlaceList(this, PanelTop, {L"256", L"1024", L"4096"}, 60, 4, 64);
    ComboBoxFFTSize->SetName(L"ComboBoxFFTSize");
    ComboBoxFFTSize->SetItemIndex(1);
    PlaceLabel(this, PanelTop, L"View:", 136, 8);
    ComboBoxViewType =
        PlaceList(this, PanelTop, {L"Analog", L"Linear", L"Normal", L"Fire", L"Glass", L"Kryptonite"}, 170, 4, 96);
    ComboBoxViewType->SetName(L"ComboBoxViewType");
    ComboBoxViewType->SetItemIndex(0);
    LabelFreq = PlaceLabel(this, PanelTop, L"0 Hz", 290, 8);
    LabelFreq->SetName(L"LabelFreq");
    LabelValue = PlaceLabel(this, PanelTop, L"0 dB", 390, 8);
    LabelValue->SetName(L"LabelValue");

    visualization_ = makeVisualization(this, visualizationControl_);
    visualizationControl_->SetName(L"AudioVisualization");
    visualizationControl_->SetAlign(alClient);
    visualizationControl_->SetParent(this);

    ComboBoxFFTSize->OnClick = [this](TObject*) { ComboBoxFFTSizeClick(); };
    ComboBoxViewType->OnClick = [this](TObject*) { ComboBoxViewTypeClick(); };
    visualization_->OnMouseMove = [this](int x, int y, int xValue, int yValue) {
        AudioVisualizationMouseMove(x, y, xValue, yValue);
    };
    OnCreate = [this](TObject*) { FormCreate(); };
    OnShow = [this](TObject*) { FormShow(); };
    OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
    loading.Finish();
}

void TFreAnalysisForm::FormCreate() {
    AudioFont font;
    font.Name = L"Tahoma";
    font.Size = 7;
    visualization_->SetFont(font);
}

void TFreAnalysisForm::ApplyViewSettings() {
    if (ComboBoxViewType->ItemIndex() >= 0) visualization_->SetVisType(ComboBoxViewType->ItemIndex());
    visualization_->SetWindowFFTType(0);
    // The chosen item's text: the combo's own text reads "" until its
    // window exists.
    if (const int size = ComboBoxFFTSize->ItemIndex(); size >= 0)
        visualization_->SetWindowArraySize(StrToInt(ComboBoxFFTSize->Items()->Strings(size)));
    if (Feed) Feed();
}

void TFreAnalysisForm::FormShow() {
    FixDialogFont(this);
    ApplyViewSettings();
}

void TFreAnalysisForm::ComboBoxFFTSizeClick() { ApplyViewSettings(); }

void TFreAnalysisForm::ComboBoxViewTypeClick() { ApplyViewSettings(); }

void TFreAnalysisForm::AudioVisualizationMouseMove(int, int, int XValue, int YValue) {
    LabelValue->SetCaption(Format(L"%d dB", {YValue}));
    LabelFreq->SetCaption(Format(visualization_->VisType() != 0 ? L"%d hz" : L"%d smpl", {XValue}));
}

void TFreAnalysisForm::FormClose(TCloseAction&) {
    LabelFreq->SetCaption(Format(L"%d hz", {0}));
    LabelValue->SetCaption(L"0 dB");
    TGlobalVars::FreAnalysisFormLeft = Left();
    TGlobalVars::FreAnalysisFormTop = Top();
    TGlobalVars::FreAnalysisFormWidth = Width();
    TGlobalVars::FreAnalysisFormHeight = Height();
}
