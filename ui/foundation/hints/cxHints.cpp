/*
 * Decides which style and window class an application hint gets, and shows the hint windows. One
 * global TcxHintController hooks Application->OnShowHint while style controllers are registered;
 * for each hint it remembers the hinted control, picks a style controller for it and lets that one
 * fill in the hint info. A base hint window then fits itself to the work area, animates if
 * HintAnimationRule allows it, and shows without taking the focus. BuildHintInfo runs the same
 * handler for code that shows hints itself. StartHintsUnit has to run before style controllers are
 * created, since they register while being constructed.
 */
#include "ui/foundation/hints/cxHints.h"

#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/painters/cxLookAndFeels.h"
#include "ui/foundation/messages/cxMessageWindows.h"
#include "ui/foundation/core/dxCore.h"

#include <algorithm>

namespace hints_detail {

TcxHintController* g_hintController = nullptr;
TcxRegisteredClasses* g_hintStyles = nullptr;
bool g_hintsUnitFinished = false;

// A BOOL system parameter through the system information; false when it
// cannot be read.
bool SystemFlag(UINT action) {
    TdxSystemInfo* info = dxSystemInfo();
    BOOL value = FALSE;
    return info && info->GetParameter(action, &value, sizeof(value)) && value != FALSE;
}

// The hinted control's look-and-feel container, directly or through its
// hint container.
IcxLookAndFeelContainer* HintedLookAndFeelContainer(TControl* control) {
    if (!control) return nullptr;
    if (auto* container = Supports<IcxLookAndFeelContainer>(control)) return container;
    if (auto* source = Supports<IcxHintContainerSource>(control))
        if (IcxHintContainer* container = source->GetHintContainer())
            return Supports<IcxLookAndFeelContainer>(container);
    return nullptr;
}

TcxCustomHintStyleController* FindHintStyleController(TComponent* owner) {
    if (!owner) return nullptr;
    return static_cast<TcxCustomHintStyleController*>(
        FindOwnedComponent(owner, TcxCustomHintStyleController::StaticClass()));
}

// The widest of text's lines on canvas; lines end at CR, LF or CR LF.
int WidestLineWidth(TCanvas* canvas, const std::wstring& text) {
    // With "ab", CR, LF, "cde" the first pass measures positions 0 to 2, start becomes 4 because
    // CR LF is one break, and the second pass measures "cde" and stops. A text ending in a line
    // break measures one more, empty line, which does not widen the result.
    int widest = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) end = text.size();
        widest = std::max(widest, canvas->TextWidth(text.substr(start, end - start)));
        if (end >= text.size()) break;
        start = end + ((text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n') ? 2 : 1);
    }
    return widest;
}

}  // namespace hints_detail

// ---------------------------------------------------------------------------
// The animation rule
// ---------------------------------------------------------------------------

int EffectiveHintAnimateKind(int kind, bool tooltipAnimation, bool tooltipFade) {
    // The system's tooltip-animation setting overrides even an explicit kind. The fade setting
    // matters only for cxhaAutomatic, which becomes kind 7 with fading on and 2 with it off.
    if (kind == cxhaNone || !tooltipAnimation) return cxhaNone;
    if (kind == cxhaAutomatic) return tooltipFade ? 7 : 2;
    return kind;
}

// Works on the given facts alone, without asking the system, and returns a plan: whether to
// animate, with which flags, and what to do with the window region before and after. Hints that
// follow each other quickly appear without animation.
THintAnimation HintAnimationRule(const THintAnimationFacts& facts) {
    THintAnimation result;
    // Unsigned: a tick counter that wrapped since still gives the time passed.
    const DWORD passed = facts.Now - facts.LastShown;
    // With LastShown 0xFFFFFFF0 and Now 0x00000010 the difference is 0x20, 32 ms. Both limits are
    // strict: a pause of exactly HintAnimationPauseMs, or a text of exactly HintAnimationMaxLength
    // characters, does not animate.
    result.Animate = passed > HintAnimationPauseMs && facts.TextLength < HintAnimationMaxLength &&
                     facts.AnimateWindowBound;
    if (result.Animate) {
        const int kind = EffectiveHintAnimateKind(facts.AnimateKind, facts.TooltipAnimation, facts.TooltipFade);
        // This also guards the index below: a kind outside 0 to cxhaAutomatic - 1 switches the
        // animation off before HintAnimateFlags is read.
        result.Animate = kind >= 0 && kind < cxhaAutomatic;
        if (result.Animate) {
            result.Flags = HintAnimateFlags[kind] | AW_SLIDE;
            result.Before = facts.WinXPOrLater && facts.ShowsScreenTip ? THintRegionCall::Apply
                                                                        : THintRegionCall::Clear;
        }
    }
    // A screen tip's region is applied at most once per showing. With WinXPOrLater that is before
    // the animation, or here if there is none; otherwise it is cleared before the animation and
    // applied here after it. A window that is no screen tip ends without a region in every case.
    if (!facts.ShowsScreenTip)
        result.After = THintRegionCall::Clear;
    else if (result.Animate ? !facts.WinXPOrLater : facts.WinXPOrLater)
        result.After = THintRegionCall::Apply;
    return result;
}

// ---------------------------------------------------------------------------
// TcxBaseHintWindow
// ---------------------------------------------------------------------------

TcxBaseHintWindow::TcxBaseHintWindow(TComponent* owner)
    : THintWindow(owner), wrapperCanvas_(std::make_unique<TcxCanvas>(Canvas())) {}

TcxBaseHintWindow::~TcxBaseHintWindow() = default;

bool TcxBaseHintWindow::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IcxHintAreaBounds::IID) {
        obj = static_cast<IcxHintAreaBounds*>(this);
        return true;
    }
    if (iid == IInterface::IID) {
        obj = static_cast<IInterface*>(static_cast<IcxHintAreaBounds*>(this));
        return true;
    }
    return THintWindow::GetInterface(iid, obj);
}

void TcxBaseHintWindow::CreateParams(TCreateParams& params) {
    THintWindow::CreateParams(params);
    if (plainHint_) return;
    if (!bordered_) params.Style &= ~static_cast<DWORD>(WS_BORDER);
    params.ExStyle |= WS_EX_TOPMOST;
}

// Without a monitor for rect's corner nothing is shown. A plain hint is left wholly to THintWindow
// and takes no part in the animation, region and tick handling below.
void TcxBaseHintWindow::ActivateHint(const TRect& rect, const std::wstring& hint) {
    if (!HasMonitorAtPoint(TPoint{rect.left, rect.top})) return;
    if (plainHint_) {
        THintWindow::ActivateHint(rect, hint);
        return;
    }
    inActivation_ = true;
    // Runs on every exit from here on, also by exception. The tick is stamped only at the end, so
    // ShowAnimated still measures the pause since the previous activation.
    const TScopeGuard finish([this] {
        lastShownTick_ = GetTickCount();
        inActivation_ = false;
    });
    SetCaption(hint);
    TRect bounds = rect;
    FitToWorkArea(bounds);
    // The window's position comes back into Left, Top, Width and Height
    // through WM_WINDOWPOSCHANGED.
    SetWindowPos(Handle(), HWND_TOPMOST, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    // Has to precede ShowNoActivate, which reads the wasAnimated_ set here and makes the window
    // visible, after which there would be nothing left to animate in.
    ShowAnimated(hint);
    ShowNoActivate();
    hintArea_ = TRect{};
}

void TcxBaseHintWindow::SetBounds(int left, int top, int width, int height) {
    const TRect workArea = GetMonitorWorkArea(TPoint{left, top});
    // The left and top limits are applied last, so a window too big for the work area keeps its
    // top left corner visible. With a work area from 0 to 1920 and a width of 300, left 1800
    // becomes 1620; with a width of 2500 the inner step gives -580 and the outer one 0.
    left = std::max(std::min(left, static_cast<int>(workArea.right) - width), static_cast<int>(workArea.left));
    top = std::max(std::min(top, static_cast<int>(workArea.bottom) - height), static_cast<int>(workArea.top));
    THintWindow::SetBounds(left, top, width, height);
}

void TcxBaseHintWindow::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CM_TEXTCHANGED:
        // The text an activation sets needs no repaint of its own: the
        // activation shows and repaints the window.
        if (!inActivation_) THintWindow::Dispatch(message);
        return;
    case WM_ERASEBKGND:
        // Result 1 tells Windows that the background is done, which avoids the flicker of an erase
        // before the paint; the paint then has to cover the whole window.
        if (eraseBackground_ || plainHint_)
            THintWindow::Dispatch(message);
        else
            message.Result = 1;
        return;
    default: break;
    }
    THintWindow::Dispatch(message);
}

void TcxBaseHintWindow::FitToWorkArea(TRect& rect) { FitRectToMonitorWorkArea(rect, GetCursorPosOrInvalid()); }

void TcxBaseHintWindow::ClearWindowRegion() {
    if (!HandleAllocated()) return;
    const TRegionHandle region(CreateRectRgn(0, 0, 0, 0));
    // GetWindowRgn copies into an existing region and answers ERROR for a window that has none.
    // SetWindowRgn is then skipped, and with it the redraw it would force.
    if (GetWindowRgn(Handle(), region.Get()) != ERROR) SetWindowRgn(Handle(), nullptr, TRUE);
}

void TcxBaseHintWindow::SetHintAreaBounds(const TRect& bounds, bool useCursorPos) {
    hintArea_ = bounds;
    useCursorPos_ = useCursorPos;
}

void TcxBaseHintWindow::ShowNoActivate() {
    SetDoubleBuffered(ShowsScreenTip());
    ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    // After an animated screen tip the frame and content are redrawn before this call returns;
    // otherwise a later paint message is enough.
    if (ShowsScreenTip() && wasAnimated_)
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    else
        Invalidate();
}

bool TcxBaseHintWindow::TooltipAnimationOn() { return hints_detail::SystemFlag(SPI_GETTOOLTIPANIMATION); }

bool TcxBaseHintWindow::TooltipFadeOn() { return hints_detail::SystemFlag(SPI_GETTOOLTIPFADE); }

void TcxBaseHintWindow::ShowAnimated(const std::wstring& hint) {
    const TAnimateWindowProc animate = AnimateWindowEntry();
    THintAnimationFacts facts;
    facts.Now = GetTickCount();
    facts.LastShown = lastShownTick_;
    facts.TextLength = hint.size();
    facts.AnimateWindowBound = animate != nullptr;
    facts.AnimateKind = animateKind_;
    facts.WinXPOrLater = IsWinXPOrLater;
    facts.ShowsScreenTip = ShowsScreenTip();
    // The settings are read only when the rest allows an animation.
    const bool mayAnimate = facts.Now - facts.LastShown > HintAnimationPauseMs &&
                            facts.TextLength < HintAnimationMaxLength && facts.AnimateWindowBound;
    // Skipped reads leave both settings at their initial values, which does no harm because
    // HintAnimationRule refuses on the same conditions. mayAnimate must stay in step with the
    // rule: a looser rule would judge by settings nobody read.
    if (mayAnimate && animateKind_ != cxhaNone) {
        facts.TooltipAnimation = TooltipAnimationOn();
        facts.TooltipFade = facts.TooltipAnimation && TooltipFadeOn();
    }
    const THintAnimation plan = HintAnimationRule(facts);
    auto regionCall = [this](THintRegionCall call) {
        if (call == THintRegionCall::Apply) ApplyWindowRegion();
        if (call == THintRegionCall::Clear) ClearWindowRegion();
    };
    wasAnimated_ = plan.Animate;
    if (plan.Animate) {
        regionCall(plan.Before);
        animate(Handle(), static_cast<DWORD>(animateTime_), plan.Flags);
    }
    regionCall(plan.After);
}

// With FollowControlLookAndFeel the hinted control's look and feel comes first; a missing link on
// that way falls through to the controller's own painter. Without an active controller the result
// is nullptr, which callers must expect.
TcxCustomLookAndFeelPainter* TcxBaseHintWindow::GetPainter() {
    TcxCustomHintStyleController* controller = GetActiveHintStyleController();
    if (!controller) return nullptr;
    if (controller->FollowControlLookAndFeel())
        if (IcxLookAndFeelContainer* container = hints_detail::HintedLookAndFeelContainer(GetHintControl()))
            if (TcxLookAndFeel* lookAndFeel = container->GetLookAndFeel()) return lookAndFeel->Painter();
    return controller->GetPainter();
}

// ---------------------------------------------------------------------------
// TcxCustomHintWindow
// ---------------------------------------------------------------------------

void TcxCustomHintWindow::SetPlainHint(bool value) {
    if (plainHint_ == value) return;
    plainHint_ = value;
    // A plain activation bypasses ShowNoActivate, which otherwise sets the buffering, so a value
    // left by a screen tip is cleared here.
    if (value) SetDoubleBuffered(false);
}

void TcxCustomHintWindow::ShowHintAt(int /*x*/, int /*y*/, const std::wstring& /*caption*/,
                                     const std::wstring& /*hint*/, int /*maxWidth*/) {}

// ---------------------------------------------------------------------------
// TcxCustomHintStyle
// ---------------------------------------------------------------------------

void TcxCustomHintStyle::Assign(TPersistent* source) {
    if (dynamic_cast<TcxCustomHintStyle*>(source)) return;
    TcxInterfacedPersistent::Assign(source);
}

// ---------------------------------------------------------------------------
// TcxCustomHintStyleController
// ---------------------------------------------------------------------------

TcxCustomHintStyleController::TcxCustomHintStyleController(TComponent* owner)
    : TcxCustomComponent(owner), listenerList_(new TList), lookAndFeel_(new TcxLookAndFeel(this)) {
    CreateCurrentStyle();
}

TcxCustomHintStyleController::~TcxCustomHintStyleController() {
    // Set before the loop because RemoveListener leaves the list alone once Destroying() is true;
    // a listener that calls it from StyleControllerFreed would otherwise shift the items under the
    // loop and make it skip one.
    destroying_ = true;
    for (int i = 0; i < listenerList_->Count(); ++i)
        static_cast<TcxCustomHintStyle*>(listenerList_->Items(i))->StyleControllerFreed(this);
    DestroyCurrentStyle();
    FreeAndNil(lookAndFeel_);
    FreeAndNil(listenerList_);
}

void TcxCustomHintStyleController::BeforeDestruction() {
    destroying_ = true;
    TcxCustomComponent::BeforeDestruction();
}

// The order counts. GetHintWindowClass asks currentStyle_, so the style comes before the window,
// and AddController publishes that class in HintWindowClass, so registration comes last. Without a
// style class the controller gets no style, window or registration.
void TcxCustomHintStyleController::CreateCurrentStyle() {
    TClass styleClass = GetStyleClass();
    if (!styleClass) return;
    currentStyle_ = styleClass->New<TcxCustomHintStyle, TPersistent*>(this);
    currentStyle_->ChangeNotify = [this](TObject* sender) { StyleChangedHandler(sender); };
    if (TClass windowClass = GetHintWindowClass())
        ownHintWindow_ = static_cast<TcxCustomHintWindow*>(windowClass->CreateComponent(this));
    if (TcxHintController* controller = cxHintController()) controller->AddController(this);
}

void TcxCustomHintStyleController::DestroyCurrentStyle() {
    // Unregistering comes first: RemoveController compares the top controller's class with
    // HintWindowClass, and a controller whose style is already gone would answer nullptr and leave
    // its class behind in HintWindowClass.
    if (TcxHintController* controller = cxHintController()) controller->RemoveController(this);
    TcxCustomHintWindow* window = ownHintWindow_;
    // Each field is cleared before its object is freed, so that code run by the free cannot reach
    // a half-destroyed object through it.
    ownHintWindow_ = nullptr;
    TObject::Free(window);
    TcxCustomHintStyle* style = currentStyle_;
    currentStyle_ = nullptr;
    TObject::Free(style);
}

TClass TcxCustomHintStyleController::GetHintWindowClass() {
    return currentStyle_ ? currentStyle_->GetHintWindowClass() : nullptr;
}

void TcxCustomHintStyleController::EndUpdate() {
    // UpdateApplicationHintPauses refuses while lockCount_ is not 0, so changes under nested
    // updates reach the application once, at the outermost EndUpdate.
    if (--lockCount_ == 0) UpdateApplicationHintPauses();
}

void TcxCustomHintStyleController::NotifyListener(TcxCustomHintStyle* listener) {
    listener->StyleControllerChanged(this);
    if (OnStyleUpdate) OnStyleUpdate(this, listener);
}

void TcxCustomHintStyleController::AddListener(TcxCustomHintStyle* listener) {
    if (listener && listenerList_->IndexOf(listener) < 0) listenerList_->Add(listener);
}

void TcxCustomHintStyleController::RemoveListener(TcxCustomHintStyle* listener) {
    if (!Destroying()) listenerList_->Remove(listener);
}

// The style, OnHintShowing and OnHintShowingEx run in this order on the same text, canShow and
// hintInfo, so a later one can override an earlier one. caption starts empty for each hint, so
// without an OnHintShowingEx handler the window loses the caption of an earlier hint.
void TcxCustomHintStyleController::ShowHint(std::wstring& hintStr, bool& canShow, THintInfo& hintInfo) {
    hintInfo.HintWindowClass = GetHintWindowClass();
    if (currentStyle_) currentStyle_->ShowHint(hintStr, canShow, hintInfo);
    if (OnHintShowing) OnHintShowing(this, hintStr, canShow, hintInfo);
    std::wstring caption;
    if (OnHintShowingEx) OnHintShowingEx(this, caption, hintStr, canShow, hintInfo);
    if (ownHintWindow_) ownHintWindow_->SetHintCaption(caption);
}

void TcxCustomHintStyleController::Changed() {
    if (Destroying()) return;
    if (OnStyleUpdate && currentStyle_) OnStyleUpdate(this, currentStyle_);
    for (int i = 0; i < listenerList_->Count(); ++i)
        NotifyListener(static_cast<TcxCustomHintStyle*>(listenerList_->Items(i)));
}

void TcxCustomHintStyleController::UpdateApplicationHintPauses() {
    // The pauses belong to the one Application object, so with several controllers the last to
    // write sets them for the whole program. A controller in the designer does not write.
    if (HasState(csDesigning) || lockCount_ != 0) return;
    Application->SetHintShortPause(shortPause_);
    Application->SetHintPause(showPause_);
    Application->SetHintHidePause(hidePause_);
}

void TcxCustomHintStyleController::SetShortPause(int value) {
    if (shortPause_ == value) return;
    shortPause_ = value;
    UpdateApplicationHintPauses();
}

void TcxCustomHintStyleController::SetShowPause(int value) {
    if (showPause_ == value) return;
    showPause_ = value;
    UpdateApplicationHintPauses();
}

void TcxCustomHintStyleController::SetHidePause(int value) {
    if (hidePause_ == value) return;
    hidePause_ = value;
    UpdateApplicationHintPauses();
}

// The old style's settings go with it, and the new style starts fresh. Outside the designer the
// controller is also registered anew, which moves it to the end of the global list and makes its
// window class the current one.
void TcxCustomHintStyleController::SetStyleClass(TClass value) {
    if (styleClass_ == value) return;
    DestroyCurrentStyle();
    styleClass_ = value;
    CreateCurrentStyle();
}

std::wstring TcxCustomHintStyleController::GetStyleClassName() const {
    return styleClass_ ? styleClass_->ClassName() : std::wstring();
}

void TcxCustomHintStyleController::SetStyleClassName(const std::wstring& value) {
    TcxRegisteredClasses* styles = GetRegisteredHintStyles();
    SetStyleClass(styles ? styles->FindByClassName(value) : nullptr);
}

void TcxCustomHintStyleController::SetCurrentStyle(TcxCustomHintStyle* value) {
    // Copies the settings into the existing style; the caller keeps value, and nullptr is ignored.
    if (currentStyle_ && value) currentStyle_->Assign(value);
}

void TcxCustomHintStyleController::SetLookAndFeel(TcxLookAndFeel* value) { lookAndFeel_->Assign(value); }

TcxCustomLookAndFeelPainter* TcxCustomHintStyleController::GetPainter() { return lookAndFeel_->Painter(); }

void TcxCustomHintStyleController::Assign(TPersistent* source) {
    auto* from = dynamic_cast<TcxCustomHintStyleController*>(source);
    if (!from) {
        TcxCustomComponent::Assign(source);
        return;
    }
    BeginUpdate();
    // Under the lock the three pause setters only store their values; this EndUpdate writes them
    // to the application once, also when a step throws.
    const TScopeGuard unlock([this] { EndUpdate(); });
    OnHintShowing = from->OnHintShowing;
    OnHintShowingEx = from->OnHintShowingEx;
    OnStyleUpdate = from->OnStyleUpdate;
    SetShortPause(from->ShortPause());
    SetShowPause(from->ShowPause());
    SetHidePause(from->HidePause());
    // Has to precede SetCurrentStyle: a change of class creates a new style, and settings copied
    // earlier would be lost with the old one.
    SetStyleClassName(from->GetStyleClassName());
    SetCurrentStyle(from->CurrentStyle());
    SetLookAndFeel(from->LookAndFeel());
}

void TcxCustomHintStyleController::Notification(TComponent* component, TOperation operation) {
    TcxCustomComponent::Notification(component, operation);
    if (operation == opRemove && currentStyle_) currentStyle_->ComponentFreed(component);
}

void TcxCustomHintStyleController::Loaded() {
    TcxCustomComponent::Loaded();
    // A setter returns early for a value equal to the current one, so a controller left at its
    // initial pauses reaches the application here.
    UpdateApplicationHintPauses();
    Changed();
}

bool TcxCustomHintStyleController::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IcxLookAndFeelContainer::IID) {
        obj = static_cast<IcxLookAndFeelContainer*>(this);
        return true;
    }
    if (iid == IdxSkinSupport::IID) {
        obj = static_cast<IdxSkinSupport*>(this);
        return true;
    }
    return TcxCustomComponent::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// TcxHintController
// ---------------------------------------------------------------------------

TcxHintController::~TcxHintController() {
    // Controllers still registered when the global controller ends leave
    // the application's hints as they found them.
    if (!controllers_.empty()) {
        controllers_.clear();
        HintWindowClass = previousHintWindowClass_;
        Application->OnShowHint = previousOnShowHint_;
    }
    SetHintControl(nullptr);
}

void TcxHintController::AddController(TcxCustomHintStyleController* controller) {
    if (!controller || controller->HasState(csDesigning)) return;
    if (controllers_.empty()) {
        // Saved by the first controller only. A later one would save this unit's own handler, and
        // ApplicationShowHint would then call itself without end.
        previousOnShowHint_ = Application->OnShowHint;
        Application->OnShowHint = [](std::wstring& hintStr, bool& canShow, THintInfo& hintInfo) {
            // The global controller is looked up at each call instead of being captured, so a call
            // after its end does nothing.
            if (TcxHintController* global = cxHintController()) global->ApplicationShowHint(hintStr, canShow, hintInfo);
        };
        previousHintWindowClass_ = HintWindowClass;
    }
    HintWindowClass = controller->GetHintWindowClass();
    controllers_.push_back(controller);
}

void TcxHintController::RemoveController(TcxCustomHintStyleController* controller) {
    if (!controller || controller->HasState(csDesigning)) return;
    // Read before the erase, so that HintWindowClass is replaced only while it still holds the
    // list's class; a class the program set in between stays. With A and then B added, removing B
    // brings back A's class, and removing A then brings back the previous one.
    const TClass top = GetTopHintWindowClass();
    auto it = std::find(controllers_.begin(), controllers_.end(), controller);
    if (it == controllers_.end()) return;
    controllers_.erase(it);
    if (top == HintWindowClass) HintWindowClass = GetTopHintWindowClass();
    if (controllers_.empty()) {
        Application->OnShowHint = previousOnShowHint_;
        previousOnShowHint_ = nullptr;
    }
}

TClass TcxHintController::GetTopHintWindowClass() {
    return controllers_.empty() ? previousHintWindowClass_ : controllers_.back()->GetHintWindowClass();
}

// The free notification moves with the remembered control, so that Notification can clear the
// pointer when the control is destroyed before its hint is forgotten.
void TcxHintController::SetHintControl(TControl* control) {
    if (currentHintControl_ == control) return;
    if (currentHintControl_) currentHintControl_->RemoveFreeNotification(this);
    currentHintControl_ = control;
    if (control) control->FreeNotification(this);
}

TControl* TcxHintController::GetHintControl() {
    if (currentHintControl_) return currentHintControl_;
    if (HWND capture = GetCapture()) return FindControlOfWindow(capture);
    const TPoint cursor = GetCursorPosOrInvalid();
    return FindControlOfWindow(WindowFromPoint(POINT{cursor.x, cursor.y}));
}

// Searches from near to far: first the parents of the hinted control from the inside out, each for
// a style controller it owns, then the control's hint container, then the registered controllers
// that serve all controls, newest first. So a controller on an inner parent beats one on an outer
// parent.
TcxCustomHintStyleController* TcxHintController::GetActiveController() {
    if (TControl* control = GetHintControl()) {
        for (TWinControl* parent = control->Parent(); parent; parent = parent->Parent())
            if (auto* found = hints_detail::FindHintStyleController(parent)) return found;
        if (auto* source = Supports<IcxHintContainerSource>(control))
            if (IcxHintContainer* container = source->GetHintContainer())
                if (auto* found = hints_detail::FindHintStyleController(container->GetContainer())) return found;
    }
    for (auto it = controllers_.rbegin(); it != controllers_.rend(); ++it)
        if ((*it)->ServesAllControls()) return *it;
    return nullptr;
}

// The control is remembered first because GetActiveController starts from it. The handler
// installed before this unit's runs last and has the final say on text and canShow. If no hint is
// to appear, the control is forgotten and GetHintControl goes back to mouse capture and cursor.
void TcxHintController::ApplicationShowHint(std::wstring& hintStr, bool& canShow, THintInfo& hintInfo) {
    SetHintControl(hintInfo.HintControl);
    if (TcxCustomHintStyleController* controller = GetActiveController())
        controller->ShowHint(hintStr, canShow, hintInfo);
    if (previousOnShowHint_) previousOnShowHint_(hintStr, canShow, hintInfo);
    if (!canShow || hintStr.empty()) SetHintControl(nullptr);
}

void TcxHintController::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == currentHintControl_) currentHintControl_ = nullptr;
}

TcxHintController* cxHintController() { return hints_detail::g_hintController; }

// ---------------------------------------------------------------------------
// Unit routines
// ---------------------------------------------------------------------------

void ActivateHintWindow(THintWindow* window, const TRect& rect, const std::wstring& hint) {
    if (!window || !HasMonitorAtPoint(TPoint{rect.left, rect.top})) return;
    SetHintWindowParentToApplication(window);
    window->ActivateHint(rect, hint);
}

bool HasMonitorAtPoint(TPoint p) {
    // The nearest monitor counts, so a point outside every screen can still pass. The form tried
    // below needs an allocated handle, because asking for a missing one would create the window.
    if (Screen->MonitorFromPoint(p, mdNearest)) return true;
    TCustomForm* form = nullptr;
    if (TWinControl* control = FindVCLWindow(p))
        form = GetParentForm(control);
    else
        form = Application->MainForm();
    return form && form->HandleAllocated() && Screen->MonitorFromWindow(form->Handle(), mdNearest) != nullptr;
}

void SetHintWindowParentToApplication(TWinControl* window) {
    const HWND application = Application->Handle();
    if (window->ParentWindow() == application) return;
    if (window->HandleAllocated()) ShowWindow(window->Handle(), SW_HIDE);
    window->SetParentWindow(application);
}

// rect comes in as the hint's position and goes out as its screen rectangle; window may come out
// replaced, and the caller owns it. Without an OnShowHint handler, or with an empty text, both
// stay untouched although the result can be true, so callers have to check HintStr too.
bool BuildHintInfo(THintInfo& hintInfo, THintWindow*& window, TControl* control, int hideTimeout, void* hintData,
                   TRect& rect, const std::wstring& hintStr) {
    hintInfo = THintInfo{};
    bool canShow = true;
    hintInfo.HintControl = control;
    hintInfo.HintWindowClass = window ? window->ClassType() : nullptr;
    hintInfo.HintPos = TPoint{rect.left, rect.top};
    hintInfo.HintMaxWidth = Screen->Width();
    hintInfo.HintColor = Application->HintColor();
    hintInfo.ReshowTimeout = 0;
    hintInfo.HideTimeout = hideTimeout > 0 ? hideTimeout : Application->HintHidePause();
    hintInfo.HintStr = hintStr;
    hintInfo.HintData = hintData;
    if (control) {
        hintInfo.CursorPos = control->ScreenToClient(GetCursorPosOrInvalid());
        // The control's bounds on the screen, then in its client coordinates.
        TPoint origin{0, 0};
        if (TWinControl* parent = control->Parent())
            origin = parent->ClientOrigin();
        else if (auto* windowed = dynamic_cast<TWinControl*>(control); windowed && windowed->ParentWindow()) {
            POINT p{0, 0};
            ClientToScreen(windowed->ParentWindow(), &p);
            origin = TPoint{p.x, p.y};
        }
        const TPoint own = control->ClientOrigin();
        TRect bounds = control->BoundsRect();
        // BoundsRect is relative to the parent's client area; adding the parent's origin and
        // subtracting the control's own gives its client coordinates. Parent origin (100, 100),
        // own origin (110, 120) and bounds (10, 20) to (60, 40) give (0, 0) to (50, 20).
        OffsetRect(&bounds, origin.x - own.x, origin.y - own.y);
        hintInfo.CursorRect = bounds;
    }
    if (!Application->OnShowHint) return canShow;
    Application->OnShowHint(hintInfo.HintStr, canShow, hintInfo);
    if (!canShow || hintInfo.HintStr.empty()) return canShow;

    TClass windowClass = hintInfo.HintWindowClass ? hintInfo.HintWindowClass : HintWindowClass;
    if (!window || window->ClassType() != windowClass) {
        THintWindow* old = window;
        // Cleared before the free, so the caller's variable does not point to a freed window if
        // creating the new one throws. The new window has no owner component, so nothing else
        // frees it.
        window = nullptr;
        TObject::Free(old);
        window = static_cast<THintWindow*>(windowClass->CreateComponent(nullptr));
        window->SetColor(hintInfo.HintColor);
    }
    if (control) window->SetBiDiMode(control->BiDiMode());
    rect = window->CalcHintRect(hintInfo.HintMaxWidth, hintInfo.HintStr, hintInfo.HintData);
    OffsetRect(&rect, hintInfo.HintPos.x, hintInfo.HintPos.y);
    if (window->UseRightToLeftAlignment()) {
        auto* canvas = static_cast<TControlCanvas*>(window->Canvas());
        const TScopeGuard giveBack([canvas] { canvas->FreeHandle(); });
        canvas->SetFont(window->Font());
        // Moves the rectangle to the left of the hint position for right-to-left text: a widest
        // line of 80 pixels shifts it by 85. The font is set first because the measured width
        // depends on it.
        OffsetRect(&rect, -(hints_detail::WidestLineWidth(canvas, hintInfo.HintStr) + 5), 0);
    }
    return canShow;
}

TClass GetHintWindowClass() {
    if (TcxCustomHintStyleController* controller = GetActiveHintStyleController())
        return controller->GetHintWindowClass();
    return HintWindowClass;
}

TcxCustomHintStyleController* GetActiveHintStyleController() {
    return hints_detail::g_hintController ? hints_detail::g_hintController->GetActiveController() : nullptr;
}

TcxCustomHintStyle* GetActiveHintStyle() {
    TcxCustomHintStyleController* controller = GetActiveHintStyleController();
    return controller ? controller->CurrentStyle() : nullptr;
}

TControl* GetHintControl() { return hints_detail::g_hintController ? hints_detail::g_hintController->GetHintControl() : nullptr; }

void ResetHintControl() {
    if (hints_detail::g_hintController) hints_detail::g_hintController->SetHintControl(nullptr);
}

TcxRegisteredClasses* GetRegisteredHintStyles() {
    // Created on first use, but not again after FinishHintsUnit; callers then get nullptr.
    if (!hints_detail::g_hintStyles && !hints_detail::g_hintsUnitFinished) hints_detail::g_hintStyles = new TcxRegisteredClasses(false);
    return hints_detail::g_hintStyles;
}

// ---------------------------------------------------------------------------
// Hint view info
// ---------------------------------------------------------------------------

TdxCustomHintViewInfo::~TdxCustomHintViewInfo() { FreeHelper(); }

TdxCustomHintViewInfoHelper* TdxCustomHintViewInfo::ViewHelper() {
    // Created on first use and owned here. After FreeHelper the next call makes a new one, so the
    // pointer must not be kept across it.
    if (!viewHelper_) viewHelper_ = CreateHelper();
    return viewHelper_;
}

void TdxCustomHintViewInfo::FreeHelper() { FreeAndNil(viewHelper_); }

// An empty text stays empty: the suffix alone never makes a hint.
TdxHintViewInfoHelper::TdxHintViewInfoHelper(const std::wstring& text, const std::wstring& suffix, TPoint position)
    : hintText_(text.empty() ? std::wstring() : text + suffix), position_(position) {}

void TdxHintViewInfoHelper::Calculate(TcxCanvas* canvas) {
    SetHintFont(canvas);
    SetupFontColor(canvas);
    if (hintText_.empty()) {
        Bounds = TRect{};
        return;
    }
    const TRect workArea = GetMonitorWorkArea(GetCursorPosOrInvalid());
    TRect textRect{0, 0, workArea.right - workArea.left, 0};
    std::wstring text = hintText_;
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->NativeCanvas()->TextRect(textRect, text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    TSize size{textRect.right - textRect.left, textRect.bottom - textRect.top};
    InflateContentSize(size);
    Bounds = TRect{0, 0, size.cx, size.cy};
}

void TdxHintViewInfoHelper::Paint(TcxCanvas* canvas) {
    SetHintFont(canvas);
    TRect bounds = Bounds;
    ::DrawEdge(canvas->GetHandle(), &bounds, BDR_RAISEDOUTER, BF_RECT);
    DrawText(canvas);
}

// The 6 must stay twice the 3 that GetTextRect takes off each side. A text of 100 by 13 gives
// Bounds of 106 by 19 and a text rectangle from (3, 3) to (103, 16), again 100 by 13.
void TdxHintViewInfoHelper::InflateContentSize(TSize& size) {
    size.cx += 6;
    size.cy += 6;
}

TRect TdxHintViewInfoHelper::GetTextRect() {
    TRect rect = Bounds;
    InflateRect(&rect, -3, -3);
    return rect;
}

void TdxHintViewInfoHelper::DrawText(TcxCanvas* canvas) {
    TRect rect = GetTextRect();
    std::wstring text = hintText_;
    canvas->GetBrush()->SetStyle(bsClear);
    // The wrap and prefix flags are those Calculate measured with, so the lines break as measured;
    // DT_NOPREFIX shows an ampersand as it is.
    canvas->NativeCanvas()->TextRect(rect, text, DT_NOPREFIX | DT_NOCLIP | DT_WORDBREAK);
}

void TdxHintViewInfoHelper::SetHintFont(TcxCanvas* canvas) {
    TdxNonClientMetrics metrics{};
    TdxSystemInfo* info = dxSystemInfo();
    // If the system's status font cannot be read, only the size is set and the canvas font keeps
    // its face.
    if (info && info->GetParameter(SPI_GETNONCLIENTMETRICS, &metrics, sizeof(metrics)))
        canvas->GetFont()->SetHandle(CreateFontIndirectW(&metrics.lfStatusFont));
    else
        canvas->GetFont()->SetSize(8);
}

void TdxHintViewInfoHelper::SetupFontColor(TcxCanvas* canvas) {
    canvas->GetFont()->SetColor(Screen->HintFont()->Color());
}

// ---------------------------------------------------------------------------
// The unit's start and end
// ---------------------------------------------------------------------------

void StartHintsUnit() {
    hints_detail::g_hintsUnitFinished = false;
    if (!hints_detail::g_hintController) hints_detail::g_hintController = new TcxHintController(nullptr);
}

void FinishHintsUnit() {
    // Set before the objects go, so that code run by their destruction cannot create the registry
    // anew.
    hints_detail::g_hintsUnitFinished = true;
    // The destructor gives the application its former hint handler and window class back if
    // controllers are still registered. Style controllers that end later find no global controller
    // and skip unregistering.
    FreeAndNil(hints_detail::g_hintController);
    FreeAndNil(hints_detail::g_hintStyles);
}
