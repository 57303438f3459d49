// The bar manager's hints: the one hint window of the process, its show and
// hide timers and the 400 ms quick-show period, and the manager's requests
// (declared in ui/bars/manager/model/dxBarManager.h).
//
// One request is current for the whole process: the last manager that asked
// owns the timers. The timers are the library's timers, which tick through
// its shared timer window; an exception raised in a tick (a hint handler of
// an action) reaches the application's exception handler there. Each tick
// first checks that its manager is still listed and not being destroyed.
#include "ui/bars/manager/model/dxBarManager.h"

#include "platform/controls/forms.h"
#include "platform/controls/hintwindow.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarHintWindow.h"
#include "ui/foundation/hints/cxHints.h"
#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/messages/cxTimers.h"

namespace {

// Within this many ms of a hint hidden by moving on, the next shows at once.
constexpr std::uint32_t kQuickShowPeriodMs = 400;
// The pauses with a custom hint window.
constexpr int kCustomShowPauseMs = 1000;
constexpr int kCustomHidePauseMs = 10000;

enum class TTimerStep { Show, Hide };

struct THintState {
    THintWindow* window = nullptr;
    bool requested = false;  // the last request asked to show
    std::wstring text;       // its explicit text
    TdxBarManager* timerManager = nullptr;
    TObjectPtr<TcxTimer> showHideTimer;
    TObjectPtr<TcxTimer> quickShowTimer;
    bool quickShow = false;
    TPoint shownAt{-1, -1};  // the cursor when the window last showed a hint
};

THintState& Hints() {
    static THintState state;
    return state;
}

bool IsManagerAlive(TdxBarManager* manager) {
    TdxBarManagerList* list = dxBarManagerList();
    return manager && list && list->IndexOf(manager) >= 0 && !manager->IsDestroying();
}

bool IsHintWindowVisible() {
    THintWindow* window = Hints().window;
    return window && window->HandleAllocated() && IsWindowVisible(window->Handle());
}

TdxBarHintWindow* BarHintWindow() { return dynamic_cast<TdxBarHintWindow*>(Hints().window); }

void KillShowHideTimer() {
    if (TcxTimer* timer = Hints().showHideTimer.get()) timer->SetEnabled(false);
}

void OnShowHideTimer(TTimerStep step) {
    KillShowHideTimer();
    TdxBarManager* manager = Hints().timerManager;
    if (!IsManagerAlive(manager)) return;
    if (step == TTimerStep::Show)
        manager->DoShowHint();
    else
        manager->HideHint();
}

// (Re)starts the one show-or-hide timer for manager.
void StartShowHideTimer(TdxBarManager* manager, int intervalMs, TTimerStep step) {
    THintState& state = Hints();
    state.timerManager = manager;
    if (!state.showHideTimer) state.showHideTimer.reset(new TcxTimer(nullptr));
    TcxTimer* timer = state.showHideTimer.get();
    timer->SetEnabled(false);
    timer->SetInterval(static_cast<std::uint32_t>(intervalMs));
    timer->SetOnTimer([step](TObject*) { OnShowHideTimer(step); });
    timer->SetEnabled(true);
}

void StartQuickShowPeriod() {
    THintState& state = Hints();
    state.quickShow = true;
    if (!state.quickShowTimer) {
        state.quickShowTimer.reset(new TcxTimer(nullptr));
        state.quickShowTimer->SetInterval(kQuickShowPeriodMs);
        state.quickShowTimer->SetOnTimer([](TObject*) {
            Hints().quickShowTimer->SetEnabled(false);
            Hints().quickShow = false;
        });
    }
    state.quickShowTimer->SetEnabled(false);
    state.quickShowTimer->SetEnabled(true);
}

}  // namespace

// ---------------------------------------------------------------------------
// The shared window
// ---------------------------------------------------------------------------

THintWindow* dxBarHintWindow() { return Hints().window; }

bool TdxBarManager::IsHintWindowVisible() { return ::IsHintWindowVisible(); }

TPoint TdxBarManager::HintShownAtCursor() { return Hints().shownAt; }

void dxBarFreeHintWindow() {
    THintState& state = Hints();
    state.showHideTimer.reset();
    state.quickShowTimer.reset();
    state.quickShow = false;
    state.requested = false;
    state.text.clear();
    state.timerManager = nullptr;
    state.shownAt = TPoint{-1, -1};
    THintWindow* window = state.window;
    state.window = nullptr;
    TObject::Free(window);
}

TClass TdxBarManager::GetHintWindowClass() const {
    return UseCustomHintWindow() ? ::GetHintWindowClass() : TdxBarHintWindow::StaticClass();
}

void TdxBarManager::EnsureHintWindow() {
    if (dxBarFinalizing) return;
    THintState& state = Hints();
    const TClass windowClass = GetHintWindowClass();
    if (state.window && state.window->ClassType() == windowClass) return;
    THintWindow* old = state.window;
    state.window = nullptr;
    TObject::Free(old);
    if (windowClass) state.window = static_cast<THintWindow*>(windowClass->CreateComponent(nullptr));
}

int TdxBarManager::GetShowHintPause() {
    TdxBarHintWindow* window = UseCustomHintWindow() ? nullptr : BarHintWindow();
    return window ? window->GetShowDelay() : kCustomShowPauseMs;
}

int TdxBarManager::GetHideHintPause() {
    TdxBarHintWindow* window = UseCustomHintWindow() ? nullptr : BarHintWindow();
    return window ? window->GetHideDelay() : kCustomHidePauseMs;
}

// ---------------------------------------------------------------------------
// Requests
// ---------------------------------------------------------------------------

void TdxBarManager::ShowHintFor(bool show, const std::wstring& text, TObject* hintObject) {
    // A hint that is up when customizing starts (or hints are switched off)
    // must still go, so only requests to show are refused then.
    if (show && (IsCustomizing() || !showHint_)) return;
    IdxBarCustomHintSupport* support = Supports<IdxBarCustomHintSupport>(hintObject);
    hintSupportsCustom_ = support && support->SupportsCustomHint();
    if (show) EnsureHintWindow();
    // A screen tip goes away fully before the next hint is asked for.
    if (show && !UseCustomHintWindow())
        if (TdxBarHintWindow* window = BarHintWindow(); window && window->ShowsScreenTip())
            RequestHint(false, std::wstring(), nullptr);
    RequestHint(show, text, hintObject);
}

void TdxBarManager::RequestHint(bool show, const std::wstring& text, TObject* hintObject) {
    THintState& state = Hints();
    if (!show && !state.requested) return;
    state.requested = show;
    state.text = text;
    // A control selected by the keyboard (its window is active) shows no
    // hint of its own accord.
    const TCustomdxBarControl* selectedBar = selectedItemControl_ ? selectedItemControl_->BarWindow() : nullptr;
    const bool somethingToShow =
        show && ((selectedBar && !selectedBar->IsActivated()) || !text.empty() || hintObject != nullptr);
    KillShowHideTimer();
    hintObject_ = hintObject;
    if (somethingToShow) {
        if (IsHintWindowVisible() || state.quickShow)
            DoShowHint();
        else
            StartShowHideTimer(this, GetShowHintPause(), TTimerStep::Show);
    } else if (IsHintWindowVisible()) {
        ShowWindow(state.window->Handle(), SW_HIDE);
        // The mouse moved on to something without a hint: a hint asked for
        // soon after comes without the pause.
        if (show) StartQuickShowPeriod();
    }
}

void TdxBarManager::DoShowHint() {
    THintState& state = Hints();
    bool displayed = false;
    if (!state.text.empty()) {
        DisplayHint(state.text, std::wstring());
        displayed = true;
    } else if (IdxBarHintClient* client = Supports<IdxBarHintClient>(hintObject_)) {
        bool refused = false;
        std::wstring text, shortCut;
        if (client->GetHintText(refused, text, shortCut) && (client->IsHintEnabled() || showHintForDisabledItems_)) {
            if (!showShortCutInHint_ && !Application->HintShortCuts()) shortCut.clear();
            DisplayHint(text, shortCut);
            displayed = true;
        }
    }
    if (!displayed) HideHint();
}

void TdxBarManager::DisplayHint(const std::wstring& text, const std::wstring& shortCut) {
    THintState& state = Hints();
    hintShortCut_ = shortCut;
    const bool custom = UseCustomHintWindow();
    // The bar hint window asks the manager for the shortcut itself.
    std::wstring shownText = custom ? (text.empty() ? std::wstring() : text + shortCut) : text;
    bool success = false;
    if (state.window) {
        TRect rect = state.window->CalcHintRect(Screen->Width(), shownText, this);
        if (!IsRectEmpty(&rect)) {
            const TPoint cursor = GetCursorPosOrInvalid();
            TPoint position = cursor;
            IcxHintAreaBounds* area = custom ? Supports<IcxHintAreaBounds>(state.window) : nullptr;
            if (area) {
                const int below = CursorHeightBelowHotSpot();
                area->SetHintAreaBounds(TRect{cursor.x, cursor.y, cursor.x + 1, cursor.y + below}, false);
                position.y += below;
            } else if (IdxBarHintClient* client = Supports<IdxBarHintClient>(hintObject_)) {
                position = client->GetHintPosition(cursor, rect.bottom - rect.top);
            }
            OffsetRect(&rect, position.x - rect.left, position.y - rect.top);
            FitRectToMonitorWorkArea(rect, cursor);
            success = true;
            if (custom) {
                IdxBarCustomHintSupport* support = Supports<IdxBarCustomHintSupport>(hintObject_);
                THintInfo hintInfo;
                success = BuildHintInfo(hintInfo, state.window, support ? support->GetHintControl() : nullptr,
                                        GetHideHintPause(), this, rect, shownText) &&
                          !hintInfo.HintStr.empty();
                if (success) {
                    state.window->SetColor(hintInfo.HintColor);
                    shownText = hintInfo.HintStr;
                }
            }
            if (success) {
                state.shownAt = cursor;
                ActivateHintWindow(state.window, rect, shownText);
            }
        }
    }
    // Shown or not, the request ends after the hide pause.
    StartShowHideTimer(this, GetHideHintPause(), TTimerStep::Hide);
}
