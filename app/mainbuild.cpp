#include "app/mainform.h"

#include <shellapi.h>

#include <ctime>

#include "app/editions.h"
#include "app/maincommands.h"
#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "appmodel/htmlhelp_decl.h"
#include "appmodel/outputformats.h"
#include "appmodel/shortcutsfile.h"
#include "audioops/effectdialogtable.h"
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
    OnShow = [this](TObject*) {
        // The commands take their state before the window is first painted:
        // no idle pass comes before the after-show timer (showing and
        // painting the window keep the queue busy for longer), and a window
        // first painted as built, every command enabled and every Quick Edit
        // group shown, keeps that picture after the timer's Welcome dialog
        // opens until the dialog has been drawn and the window repainted.
        UpdateActions();
        timerAfterShow_->SetEnabled(true);
    };
    OnCloseQuery = [this](TObject*, bool& canClose) { canClose = FormCloseQuery(); };
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
}

TMainForm::~TMainForm() {
    if (hooksInstalled_) {
        Application->OnMessage = previousMessageHook_;
        Application->OnHint = nullptr;
    }
}

void TMainForm::BuildActions() {
    // Made before the list, so that it is freed after it.
    auto* commandState = new TBasicAction(this);
    commandState->OnUpdate = [this](TObject*) { ActionListUpdate(); };
    actionList_ = new TActionList(this);
    actionList_->SetName(L"ActionList");
    // The actions in the order of their Stored numbers, which the shortcut
    // file is keyed on.
    for (const TMainCommand* row : StoredActions()) {
        const TMainCommand& c = *row;
        auto* a = new TAction(this);
        a->SetName(c.Name);
        a->SetCaption(c.Caption);
        a->SetCategory(c.Category);
        a->SetShortCut(TextToShortCut(c.Key));
        a->SetGroupIndex(c.Check.Group);
        a->SetActionList(actionList_);
        actions_[c.Name] = a;
    }
    // The list asks its handler once for each of its hundred-odd actions,
    // and one run sets them all. So the run stands as an action of its own,
    // outside the list: an update pass updates an action once, whoever asks,
    // so a pass takes the command state once, at its first ask; asked
    // outside a pass (an action updated alone), it is taken every time.
    actionList_->OnUpdate = [commandState](TBasicAction*, bool&) { TActionUpdatePass::Update(commandState); };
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
    scrollBarStart_->OnChange = [this](TObject*) { ScrollBarsToSelection(); };
    scrollBarEnd_->OnChange = [this](TObject*) { ScrollBarsToSelection(); };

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
    RegisterEffectDialogs();
    BindCommands();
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

TAction* TMainForm::Act(TCommandId id) const { return Act(CommandName(id)); }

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

void TMainForm::RunCommand(TCommandId id) {
    if (TAction* a = FindAction(CommandName(id)); a && a->OnExecute) a->OnExecute(a);
}

void TMainForm::SetCommandChecked(TCommandId id, bool checked) {
    const TMainCommand& row = MainCommand(id);
    Act(id)->SetChecked(checked);
    chrome_->SetButtonDown(BarItemName(row), checked);
}

bool TMainForm::HasHandler(const std::wstring& name) const { return handlers_.count(name) != 0; }

void TMainForm::BindCommands() {
    for (const TMainCommand& c : MainCommands()) {
        if (!c.Run) continue;
        if (c.Kind == TCommandKind::Action)
            Act(c.Name)->OnExecute = [this, &c](TObject*) { c.Run(*this, c); };
        else
            handlers_[c.Name] = [this, &c] { c.Run(*this, c); };
    }
}
