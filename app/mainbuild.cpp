#include "app/mainform.h"

#include <shellapi.h>

#include <ctime>

#include "app/editions.h"
#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "appmodel/htmlhelp_decl.h"
#include "appmodel/outputformats.h"
#include "appmodel/shortcutsfile.h"
#include "audioops/freanalysis.h"
#include "audioops/markerlists.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/extctrls.h"
#include "platform/rtl/fileutils.h"
#include "platform/controls/shell.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/sysutils.h"

// The building of the main window: its actions, handlers, chrome, dialogs
// and timers (the rest of TMainForm is in mainform.cpp and main*.cpp).
namespace {

const wchar_t kSaveFilter[] =
    L"Wave (*.wav)|*.wav|MPEG Layer-3  (*.mp3)|*.mp3|OGG Vorbis (*.ogg)|*.ogg|Windows Media Audio (*.wma)|*.wma";

}  // namespace

// ---------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------

TMainForm::TMainForm(TComponent* owner, TMainFormParts parts) : TForm(owner), parts_(std::move(parts)) {
    {
        TLoadingBracket loading(this);
        SetName(L"MainForm");
        SetBounds(0, 0, 956, 450);
        Font()->SetName(L"Tahoma");
        Font()->SetSize(8);
        BuildActions();
        BuildForm();
        loading.Finish();
    }
    OnCreate = [this](TObject*) { FormCreate(); };
    OnShow = [this](TObject*) { timerAfterShow_->SetEnabled(true); };
    OnCloseQuery = [this](TObject*, bool& canClose) { canClose = FormCloseQuery(); };
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
    OnDestroy = [this](TObject*) {
        if (chrome_) chrome_->SaveBarLayout();
    };
}

TMainForm::~TMainForm() {
    if (hooksInstalled_) {
        Application->OnMessage = previousMessageHook_;
        Application->OnHint = nullptr;
    }
}

void TMainForm::BuildActions() {
    actionList_ = new TActionList(this);
    actionList_->SetName(L"ActionList");
    // The actions in the order the shortcut file is keyed on.
    std::map<std::wstring, const TActionDef*> defs;
    for (const TActionDef& def : MainActionDefs()) defs[def.Name] = &def;
    for (const TMainAction& entry : MainActions()) {
        auto* a = new TAction(this);
        a->SetName(entry.Name);
        if (auto it = defs.find(entry.Name); it != defs.end()) {
            a->SetCaption(it->second->Caption);
            a->SetCategory(it->second->Category);
        }
        a->SetShortCut(TextToShortCut(entry.DesignedShortCut));
        a->SetActionList(actionList_);
        actions_[entry.Name] = a;
    }
    // The check groups of the view commands and the command panel's side.
    for (const wchar_t* n : {L"ActionWaveformMode", L"ActionSpectralMode"}) Act(n)->SetGroupIndex(1);
    for (const wchar_t* n : {L"ActionHorizontalFormatDecimcal", L"ActionHorizontalFormatSample"})
        Act(n)->SetGroupIndex(2);
    for (const wchar_t* n :
         {L"ActionVerticalFormatSample", L"ActionVerticalFormatNormalized", L"ActionVerticalFormatDecibel"})
        Act(n)->SetGroupIndex(3);
    for (const wchar_t* n : {L"ActionBarOntheLeft", L"ActionBarOntheRight"}) Act(n)->SetGroupIndex(4);
    actionList_->OnUpdate = [this](TBasicAction*, bool&) { ActionListUpdate(); };
}

void TMainForm::BuildForm() {
    // The editor, and what stands around it.
    panelMain_ = new TPanel(this);
    panelMain_->SetName(L"PanelMain");
    panelMain_->SetAlign(alClient);
    panelMain_->SetBevelOuter(bvNone);
    panelMain_->SetColor(clWhite);
    panelMain_->SetCaption(L"");
    panelMain_->SetParent(this);

    panelBottom_ = new TPanel(this);
    panelBottom_->SetName(L"PanelBottom");
    panelBottom_->SetHeight(28);
    panelBottom_->SetAlign(alBottom);
    panelBottom_->SetBevelOuter(bvNone);
    panelBottom_->SetCaption(L"");
    panelBottom_->SetParent(panelMain_);

    panelRight_ = new TPanel(this);
    panelRight_->SetName(L"PanelRight");
    panelRight_->SetWidth(105);
    panelRight_->SetAlign(alRight);
    panelRight_->SetBevelOuter(bvNone);
    panelRight_->SetCaption(L"");
    panelRight_->SetParent(panelBottom_);

    auto* panelLeft = new TPanel(this);
    panelLeft->SetName(L"PanelLeft");
    panelLeft->SetAlign(alClient);
    panelLeft->SetBevelOuter(bvNone);
    panelLeft->SetCaption(L"");
    panelLeft->SetParent(panelBottom_);
    scrollBarStart_ = new TScrollBar(this);
    scrollBarStart_->SetName(L"ScrollBarStart");
    scrollBarStart_->SetHeight(14);
    scrollBarStart_->SetAlign(alTop);
    scrollBarStart_->SetParams(0, 0, 65535);
    scrollBarStart_->SetParent(panelLeft);
    scrollBarEnd_ = new TScrollBar(this);
    scrollBarEnd_->SetName(L"ScrollBarEnd");
    scrollBarEnd_->SetHeight(14);
    scrollBarEnd_->SetAlign(alBottom);
    scrollBarEnd_->SetParams(0, 0, 65535);
    scrollBarEnd_->SetParent(panelLeft);

    pnlMeter_ = new TPanel(this);
    pnlMeter_->SetName(L"pnlMeter");
    pnlMeter_->SetWidth(14);
    pnlMeter_->SetAlign(alRight);
    pnlMeter_->SetBevelOuter(bvNone);
    pnlMeter_->SetColor(clBlack);
    pnlMeter_->SetCaption(L"");
    pnlMeter_->SetParent(panelMain_);

    editor_ = parts_.MakeEditor(this, editorControl_);
    editorControl_->SetName(L"AudioEditor");
    editorControl_->SetAlign(alClient);
    editorControl_->SetParent(panelMain_);
    lameEnc_.reset(parts_.MakeLameEnc());

    TChromeHost host;
    host.Form = this;
    host.ZoomButtonParent = panelRight_;
    host.MeterParent = pnlMeter_;
    host.FindAction = [this](const std::wstring& name) -> TBasicAction* { return FindAction(name); };
    host.FindHandler = [this](const std::wstring& name) -> std::function<void()> {
        if (handlers_.find(name) == handlers_.end()) return nullptr;
        return [this, name] { RunHandler(name); };
    };
    // The handlers must exist before the chrome binds its entries to them.
    BindHandlers();
    chrome_ = parts_.MakeChrome(host);
    progress_ = parts_.MakeProgressWindow();
    if (parts_.MakeFreAnalysisForm) {
        freAnalysis_ = parts_.MakeFreAnalysisForm(this);
        freAnalysis_->Feed = [this] { FeedFrequencyAnalysis(); };
    }

    openDialog_ = new TOpenDialog(this);
    openDialog_->SetName(L"OpenDialog");
    openDialog_->SetFilter(AudioOpenFilter());
    openDialog_->SetOptions(openDialog_->Options() | ofPathMustExist | ofFileMustExist);
    saveDialog_ = new TSaveDialog(this);
    saveDialog_->SetName(L"SaveDialog");
    saveDialog_->SetDefaultExt(L".wav");
    saveDialog_->SetFilter(kSaveFilter);
    saveDialog_->SetOptions(saveDialog_->Options() | ofOverwritePrompt | ofPathMustExist);

    BuildMarkerLists();

    timerAfterShow_ = new TTimer(this);
    timerAfterShow_->SetName(L"TimerAfterShow");
    timerAfterShow_->SetEnabled(false);
    timerAfterShow_->SetInterval(200);
    timerAfterShow_->OnTimer = [this](TObject*) { TimerAfterShowTimer(); };
    timerRewind_ = new TTimer(this);
    timerRewind_->SetName(L"TimerRewind");
    timerRewind_->SetEnabled(false);
    timerRewind_->SetInterval(10);
    timerForword_ = new TTimer(this);
    timerForword_->SetName(L"TimerForword");
    timerForword_->SetEnabled(false);
    timerForword_->SetInterval(10);
}

TAction* TMainForm::Act(const std::wstring& name) const {
    // A misspelt name in the wiring is a programming error: say which.
    if (TAction* a = FindAction(name)) return a;
    throw Exception(L"The main window has no action \"" + name + L"\".");
}

TAction* TMainForm::FindAction(const std::wstring& name) const {
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

bool TMainForm::RunHandler(const std::wstring& name) {
    auto it = handlers_.find(name);
    if (it == handlers_.end() || !it->second) return false;
    it->second();
    return true;
}

void TMainForm::RunCommand(const std::wstring& action) {
    if (TAction* a = FindAction(action); a && a->OnExecute) a->OnExecute(a);
}

void TMainForm::BindHandlers() {
    if (!handlers_.empty()) return;
    auto on = [this](const wchar_t* name, std::function<void()> fn) {
        Act(name)->OnExecute = [fn](TObject*) { fn(); };
    };
    // Document cycle.
    on(L"ActionNewFile", [this] { ActionNewFileExecute(); });
    on(L"ActionOpenFile", [this] { ActionOpenFileExecute(); });
    on(L"ActionLoadCD", [this] { ActionLoadCDExecute(); });
    on(L"ActionSaveFile", [this] {
        StopPlayback();
        SaveAudioFile(false, false);
    });
    on(L"ActionSaveAs", [this] {
        StopPlayback();
        SaveAudioFile(true, false);
    });
    on(L"ActionSaveSelect", [this] {
        StopPlayback();
        SaveAudioFile(true, true);
    });
    on(L"ActionCopyToNew", [this] {
        StopPlayback();
        SaveAudioFile(true, true);
    });
    on(L"ActionCloseFile", [this] { ActionCloseFileExecute(); });
    on(L"ActionConvertSampleRate", [this] { ActionConvertSampleRateExecute(); });
    on(L"ActionEditID3", [this] { ActionEditID3Execute(); });
    on(L"ActionExit", [this] { Close(); });
    on(L"ActionOptions", [this] { ActionOptionsExecute(); });
    // The editing commands the document cycle and the double click need.
    on(L"ActionUndo", [this] {
        StopPlayback();
        editor_->Undo();
    });
    on(L"ActionRedo", [this] {
        StopPlayback();
        editor_->Redo();
    });
    on(L"ActionCopy", [this] {
        StopPlayback();
        FClipboardFilled = true;
        FClipboardLength = static_cast<std::int32_t>(editor_->GetPosition().GetSelectionEnd() -
                                                     editor_->GetPosition().GetSelectionStart());
        editor_->Copy();
    });
    on(L"ActionCut", [this] {
        StopPlayback();
        FClipboardFilled = true;
        FClipboardLength = static_cast<std::int32_t>(editor_->GetPosition().GetSelectionEnd() -
                                                     editor_->GetPosition().GetSelectionStart());
        editor_->Cut();
        SetModified(true);
        PlayAfterEdit();
    });
    on(L"ActionPaste", [this] {
        StopPlayback();
        editor_->Paste();
        SetModified(true);
        PlayAfterEdit();
    });
    on(L"ActionDelete", [this] {
        StopPlayback();
        editor_->DeleteSelection();
        SetModified(true);
        PlayAfterEdit();
    });
    on(L"ActionSelectAll", [this] { ActionSelectAllExecute(); });
    // View commands.
    for (const wchar_t* n :
         {L"ActionWaveformMode", L"ActionSpectralMode", L"ActionHorizontalFormatDecimcal",
          L"ActionHorizontalFormatSample", L"ActionHorizontalFormatVisible", L"ActionVerticalFormatSample",
          L"ActionVerticalFormatNormalized", L"ActionVerticalFormatDecibel", L"ActionVerticalFormatVisiable"}) {
        std::wstring name = n;
        on(n, [this, name] { ViewCommand(name); });
    }
    on(L"ActionShowCommandBar", [this] { ActionShowCommandBarExecute(); });
    on(L"ActionBarOntheLeft", [this] { ActionBarOntheLeftExecute(); });
    on(L"ActionBarOntheRight", [this] { ActionBarOntheRightExecute(); });
    // Help and web.
    on(L"ActionHelp", [this] { HelpTopic(L"WelcometoAPP"); });
    on(L"ActionProductPage", [] { OpenWebPage(TGlobalVars::HomePageUrl); });
    on(L"ActionTechnicalSupport", [] { OpenWebPage(TGlobalVars::SupportUrl); });
    on(L"ActionCompanyHomepage", [] { OpenWebPage(TGlobalVars::CompanyHomeUrl); });
    on(L"ActionAbout", [this] {
        if (parts_.Dialogs.About) parts_.Dialogs.About(this);
    });
    on(L"ActionWelcomeWindow", [this] { ShowWelcome(); });
    on(L"ActionFrequencyAnalysis", [this] { ActionFrequencyAnalysisExecute(); });
    on(L"ActionWindowsMixer", [] { RunWindowsMixer(); });
    on(L"ActionRecord", [this] { ActionRecordExecute(); });
    on(L"ActionTextToSpeech", [this] { ActionTextToSpeechExecute(); });
    on(L"ActionBatch", [this] { ActionBatchExecute(); });
    for (int i = 0; i < 5; ++i)
        on(CompanionTools()[static_cast<std::size_t>(i)].Action.c_str(), [this, i] { CompanionToolExecute(i); });

    // Bar buttons with handlers of their own.
    for (int i = 1; i <= 6; ++i)
        handlers_[L"dxBarButtonFAQ" + std::to_wstring(i) + L"Click"] = [this, i] { TutorialClick(i); };
    handlers_[L"dxBarButtonKeyboardClick"] = [this] {
        if (parts_.Dialogs.KeyboardShortcuts) parts_.Dialogs.KeyboardShortcuts(this);
    };
    handlers_[L"dxNavBarFItemEditFavClick"] = [this] { dxNavBarFItemEditFavClick(); };
    handlers_[L"dxBarButtonQuickBarClick"] = [this] { RunCommand(L"ActionShowCommandBar"); };
    handlers_[L"dxBarButtonHorizontalScaleClick"] = [this] { RunCommand(L"ActionHorizontalFormatVisible"); };
    handlers_[L"dxBarButtonVerticalScaleClick"] = [this] { RunCommand(L"ActionVerticalFormatVisiable"); };
    // Handlers of later commands exist (empty) so that their entries show.
    for (const wchar_t* n :
         {L"dxBarButtonVibratoClick", L"dxBarButtonNotchFilterClick", L"dxBarButtonBandPassClick",
          L"dxBarButtonLowPassClick", L"dxBarButtonLowShelfClick", L"dxBarButtonHighShelfClick",
          L"dxBarButtonPeakEQClick", L"dxBarButtonInvertClick", L"dxBarButtonCassetteNoiseReductionClick",
          L"dxBarButtonVoiceBreathNoiseReductionClick", L"dxBarButtonLeftChannelClick",
          L"dxBarButtonRightChannelClick", L"dxBarButtonBothChannelsClick", L"dxBarButtonEffectClick"})
        handlers_[n] = [] {};
    BindEffectHandlers();
    BindTransportHandlers();
    BindEditHandlers();
    BindMarkerHandlers();
}
