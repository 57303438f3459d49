/*
 * Implements the windowed and the painted scroll bars of a control, and the base of components
 * kept inside one. Values pass through TcxScrollBarData: they are filled in first and reach the
 * bar with ApplyBarData, so a bar can lag behind its data until that call. Windowed bars handle
 * their own messages and report scrolling through ScrollBarScroll to the owner's Scroll. Painted
 * bars have no window; their manager hit-tests the owner's mouse messages, keeps one hot bar and
 * drives it through press, drag and release. Windowed bars and the grip prefer the parent's
 * background picture to their own drawing.
 */
#include "ui/foundation/controls/cxControlScrollBars.h"

#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/controls/cxControlBase.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"

#include "platform/controls/forms.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/graphics.h"

namespace cxcontrolscrollbars {

// The windowed bars, the grip and the helpers go to the top of their
// siblings whatever the caller asked: they must stay above the control's
// other children.
void PutWindowOnTop(TWinControl* control) {
    // Without a handle there is no window to raise, and asking for Handle() would create one. The
    // zeros are ignored because of the no-move and no-size flags.
    if (control->HandleAllocated())
        SetWindowPos(control->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_DEFERERASE);
}

TShiftState MessageShift(const TMessage& message) { return MouseKeysToShiftState(message.WParam); }

}  // namespace cxcontrolscrollbars

using namespace cxcontrolscrollbars;

// ---------------------------------------------------------------------------
// Bar data and the background provider
// ---------------------------------------------------------------------------

void TcxScrollBarData::Validate() {
    // Position is held only against Min here; one past the last page still counts as valid, and
    // GesturePanStep does its own clamping at that end.
    IsValid = cxScrollBarMath::ScrollParamsValid(Min, Max, PageSize) && Position >= Min;
}

TBitmap* BackgroundProviderBitmap(TControl* provider) {
    auto* asked = Supports<IcxControlBackgroundProvider>(static_cast<TObject*>(provider));
    return asked ? asked->GetBackgroundBitmap() : nullptr;
}

bool DrawFromBackgroundProvider(TControl* control, TcxCanvas* canvas, const TRect& destination) {
    TWinControl* parent = control->Parent();
    auto* provider = Supports<IcxControlBackgroundProvider>(static_cast<TObject*>(parent));
    TBitmap* bitmap = provider ? provider->GetBackgroundBitmap() : nullptr;
    if (!bitmap) return false;
    // The control's place in its parent is the right source while the picture covers the parent
    // itself. When it covers an ancestor, the control's origin is mapped there: at (180, 0) in a
    // parent whose client starts at (20, 30) of the ancestor, the source is (200, 30).
    TPoint source{control->Left(), control->Top()};
    TControl* covered = provider->GetBackgroundControl();
    if (covered && covered != parent) {
        auto* ancestor = dynamic_cast<TWinControl*>(covered);
        if (ancestor) source = control->ClientToParent(TPoint{0, 0}, ancestor);
    }
    BitBlt(canvas->GetHandle(), destination.left, destination.top, RectWidth(destination), RectHeight(destination),
           bitmap->Canvas()->Handle(), source.x, source.y, SRCCOPY);
    return true;
}

// ---------------------------------------------------------------------------
// TcxControlScrollBar
// ---------------------------------------------------------------------------

TcxControlScrollBar::TcxControlScrollBar(TComponent* owner) : TcxScrollBar(owner) {
    SetColor(clBtnFace);
    SetControlStyle((ControlStyle() & ~csFramed) | csNoDesignVisible);
    SetTabStop(false);
    // Starts hidden, which agrees with the default Visible of the data made next; ApplyBarData
    // shows the bar later.
    TcxScrollBar::SetVisible(false);
    data_ = std::make_unique<TcxScrollBarData>();
    SetParentShowHint(false);
    // With a hint setting of its own the bar is asked for the hint itself, and Dispatch answers
    // CM_HINTSHOW with 1 so that none appears.
    SetShowHint(true);
}

TcxControlScrollBar::~TcxControlScrollBar() = default;

// Interface pointers do not keep the bar alive: _AddRef and _Release count nothing, so its life is
// decided by whoever frees it.
bool TcxControlScrollBar::QueryInterface(const TGUID& iid, void*& obj) { return GetInterface(iid, obj); }

bool TcxControlScrollBar::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IcxControlScrollBar::IID) {
        obj = static_cast<IcxControlScrollBar*>(this);
        return true;
    }
    return TcxScrollBar::GetInterface(iid, obj);
}

void TcxControlScrollBar::ApplyBarData() {
    // The range is passed on only for a visible bar with valid data; otherwise the bar keeps its
    // previous range while the data already hold the new one. The range goes before the
    // visibility, so a bar that appears does so with its new numbers.
    if (data_->Visible && data_->IsValid) {
        TcxScrollBar::SetScrollParams(data_->Min, data_->Max, data_->Position, data_->PageSize, true);
        TcxScrollBar::SetSmallChange(data_->SmallChange);
        TcxScrollBar::SetLargeChange(data_->LargeChange);
    }
    TcxScrollBar::SetEnabled(data_->Enabled);
    if (Visible() != data_->Visible) TcxScrollBar::SetVisible(data_->Visible);
}

void TcxControlScrollBar::WndProc(TMessage& message) {
    if (message.Msg == WM_LBUTTONDOWN) {
        // Moving the focus runs handlers that may free this bar. The link's Target turns null in
        // that case, and it has to be read before the link is removed. After a false result no
        // member may be touched, so the press is dropped instead of going on to the base.
        TcxObjectLink* link = AddObjectLink(this);
        FocusParent();
        const bool alive = link->Target != nullptr;
        RemoveObjectLink(link);
        if (!alive) return;
    }
    TcxScrollBar::WndProc(message);
}

void TcxControlScrollBar::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case CM_DESIGNHITTEST:
        // A result of 1 lets the bar take the mouse at design time for the first message, and
        // cancels the hint for the second.
        case CM_HINTSHOW: message.Result = 1; return;
        default: TcxScrollBar::Dispatch(message); return;
    }
}

void TcxControlScrollBar::FocusParent() {
    TWinControl* parent = Parent();
    if (!parent) return;
    // A TcxControl decides through FocusOnScrollBarClick alone; when it declines, the CanFocus
    // branch is not tried for it.
    if (auto* control = dynamic_cast<TcxControl*>(parent)) {
        if (control->FocusOnScrollBarClick()) control->SetFocus();
    } else if (parent->CanFocus()) {
        parent->SetFocus();
    }
}

void TcxControlScrollBar::DrawScrollBar(TcxCanvas* canvas) {
    if (!DrawFromBackgroundProvider(this, canvas, ClientRect())) TcxScrollBar::DrawScrollBar(canvas);
}

void TcxControlScrollBar::SetZOrder(bool) { PutWindowOnTop(this); }

// ---------------------------------------------------------------------------
// TcxControlScrollBarHelper
// ---------------------------------------------------------------------------

TcxControlScrollBarHelper::TcxControlScrollBarHelper(IcxScrollBarOwner* owner)
    : TcxScrollBarHelper(owner), data_(std::make_unique<TcxScrollBarData>()) {}

TcxControlScrollBarHelper::~TcxControlScrollBarHelper() = default;

bool TcxControlScrollBarHelper::QueryInterface(const TGUID& iid, void*& obj) { return GetInterface(iid, obj); }

bool TcxControlScrollBarHelper::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IcxControlScrollBar::IID) {
        obj = static_cast<IcxControlScrollBar*>(this);
        return true;
    }
    return TcxScrollBarHelper::GetInterface(iid, obj);
}

void TcxControlScrollBarHelper::Repaint() {
    TWinControl* control = OwnerControl();
    if (!control || !control->HandleAllocated()) return;
    // With a background picture nothing is painted directly, as drawing the bar here would cover
    // the picture.
    if (BackgroundProviderBitmap(control)) return;
    if (IsNonClient()) {
        TcxScrollBarHelper::Repaint();
        return;
    }
    const TWindowDC dc(control->Handle());
    if (!dc.Get()) return;
    PaintToDC(dc.Get());
}

void TcxControlScrollBarHelper::ApplyBarData() {
    if (data_->Visible && data_->IsValid) {
        // Visible() is still the old state here and serves as the redraw flag: a helper not shown
        // yet takes its range without drawing, and SetVisible below then brings it up.
        TcxScrollBarHelper::SetScrollParams(data_->Min, data_->Max, data_->Position, data_->PageSize, Visible());
        TcxScrollBarHelper::SetSmallChange(data_->SmallChange);
        TcxScrollBarHelper::SetLargeChange(data_->LargeChange);
    }
    SetEnabled(data_->Enabled);
    SetVisible(data_->Visible);
}

// The other position and size setters end here, so the parts are laid out again whichever edge was
// changed.
void TcxControlScrollBarHelper::SetBoundsRect(const TRect& value) {
    TcxScrollBarHelper::SetBoundsRect(value);
    Calculate();
}

void TcxControlScrollBarHelper::SetKind(TScrollBarKind value) {
    if (value == Kind()) return;
    TcxScrollBarHelper::SetKind(value);
    Calculate();
}

void TcxControlScrollBarHelper::SetHeight(int value) {
    TRect r = BoundsRect();
    r.bottom = r.top + value;
    SetBoundsRect(r);
}

void TcxControlScrollBarHelper::SetLeft(int value) {
    TRect r = BoundsRect();
    // The right edge moves by the same distance, which keeps the width: 10 to 27 with a new left
    // of 50 becomes 50 to 67. It must come first because it needs the old left.
    r.right += value - r.left;
    r.left = value;
    SetBoundsRect(r);
}

void TcxControlScrollBarHelper::SetTop(int value) {
    TRect r = BoundsRect();
    // As in SetLeft, the bottom is shifted while the old top is still there, so the height stays.
    r.bottom += value - r.top;
    r.top = value;
    SetBoundsRect(r);
}

void TcxControlScrollBarHelper::SetWidth(int value) {
    TRect r = BoundsRect();
    r.right = r.left + value;
    SetBoundsRect(r);
}

// ---------------------------------------------------------------------------
// TcxSizeGrip
// ---------------------------------------------------------------------------

TcxSizeGrip::TcxSizeGrip(TComponent* owner) : TCustomControl(owner) {
    SetColor(clBtnFace);
    SetControlStyle(ControlStyle() | csNoDesignVisible);
    lookAndFeel_ = std::make_unique<TcxLookAndFeel>(this);
    lookAndFeel_->OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues) { Invalidate(); };
}

// The handler captures this, so it is taken off before the look-and-feel goes; a late change
// notice would otherwise call Invalidate on a grip being destroyed.
TcxSizeGrip::~TcxSizeGrip() {
    lookAndFeel_->OnChanged = nullptr;
    lookAndFeel_.reset();
}

void TcxSizeGrip::Dispatch(TMessage& message) {
    // Paint covers the whole client rectangle, so erasing first would only flicker.
    if (message.Msg == WM_ERASEBKGND) {
        message.Result = 1;
        return;
    }
    TCustomControl::Dispatch(message);
}

void TcxSizeGrip::Paint() {
    TcxCanvas canvas(Canvas());
    if (!DrawFromBackgroundProvider(this, &canvas, ClientRect())) DrawBackground(&canvas);
}

void TcxSizeGrip::SetZOrder(bool) { PutWindowOnTop(this); }

void TcxSizeGrip::DrawBackground(TcxCanvas* canvas) {
    TcxCustomLookAndFeelPainter* painter = lookAndFeel_->Painter();
    canvas->FillRect(ClientRect(), painter ? painter->DefaultSizeGripAreaColor() : clBtnFace);
}

// ---------------------------------------------------------------------------
// TcxControlScrollBarsManager
// ---------------------------------------------------------------------------

TcxControlScrollBarsManager::TcxControlScrollBarsManager(TcxControl* owner) : owner_(owner) {}

TcxControlScrollBarsManager::~TcxControlScrollBarsManager() {
    // The tracking was started with this object as its caller and must not call back once it is
    // gone.
    StopMouseTracking(static_cast<IcxMouseTrackingCaller*>(this));
}

bool TcxControlScrollBarsManager::QueryInterface(const TGUID& iid, void*& obj) { return GetInterface(iid, obj); }

bool TcxControlScrollBarsManager::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IcxMouseTrackingCaller::IID) {
        obj = static_cast<IcxMouseTrackingCaller*>(this);
        return true;
    }
    if (iid == IcxMouseTrackingCaller2::IID) {
        obj = static_cast<IcxMouseTrackingCaller2*>(this);
        return true;
    }
    return TcxIUnknownObject::GetInterface(iid, obj);
}

// The list and the hot bar are plain pointers, so a bar has to be unregistered before it is freed.
// The order of registration counts: where bars overlap, MouseMove picks the last one.
void TcxControlScrollBarsManager::RegisterScrollBar(TcxControlScrollBarHelper* scrollBar) {
    scrollBars_.Add(scrollBar);
}

void TcxControlScrollBarsManager::UnregisterScrollBar(TcxControlScrollBarHelper* scrollBar) {
    // The hot pointer is cleared directly and not through SetHotScrollBar, so the departing bar
    // gets no MouseLeave call.
    if (hotScrollBar_ == scrollBar) {
        hotScrollBar_ = nullptr;
        StopMouseTracking(static_cast<IcxMouseTrackingCaller*>(this));
    }
    scrollBars_.Remove(scrollBar);
}

// Keeps hover state and mouse tracking in step: the old bar is left and its tracking stopped
// before the new one is entered and tracked by its own bounds. Null just leaves the old bar.
void TcxControlScrollBarsManager::SetHotScrollBar(TcxControlScrollBarHelper* value) {
    if (hotScrollBar_ == value) return;
    if (hotScrollBar_) {
        hotScrollBar_->MouseLeave(nullptr);
        StopMouseTracking(static_cast<IcxMouseTrackingCaller*>(this));
    }
    hotScrollBar_ = value;
    if (hotScrollBar_) {
        hotScrollBar_->MouseEnter(nullptr);
        BeginMouseTracking(owner_, hotScrollBar_->BoundsRect(), static_cast<IcxMouseTrackingCaller*>(this));
    }
}

bool TcxControlScrollBarsManager::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (owner_->IsPointInWindowedScrollBars(TPoint{x, y})) return true;
    // The press does no hit test of its own but relies on the hot bar found by the last MouseMove.
    // Another button, or a hot bar disabled since, does nothing yet still returns true, so the
    // control does not take the press as one on its content.
    if (!hotScrollBar_ || button != mbLeft || !hotScrollBar_->Enabled()) return hotScrollBar_ != nullptr;
    hotScrollBar_->MouseDown(button, shift, x, y);
    // From here the bar owns the drag: MouseMove stops looking for another hot bar and PtInCaller
    // answers true until the capture ends.
    isCapture_ = true;
    SetCapture(owner_->Handle());
    if (owner_->CanFocusOnClickAt(x, y)) owner_->SetFocus();
    return true;
}

bool TcxControlScrollBarsManager::MouseMove(TShiftState shift, int x, int y) {
    const TPoint p{x, y};
    // The owner holds the capture but not for a bar, so it is in a drag of its own; those moves
    // are left to it and no bar lights up.
    if (!isCapture_ && owner_->HandleAllocated() && GetCapture() == owner_->Handle()) return false;
    // During a bar's drag the hot bar stays fixed, so the thumb keeps following the mouse outside
    // the bar's bounds.
    if (!isCapture_) {
        TcxControlScrollBarHelper* found = nullptr;
        for (int i = 0; i < scrollBars_.Count(); ++i) {
            TcxControlScrollBarHelper* bar = ScrollBars(i);
            if (bar->Visible() && bar->Enabled() && RectContainsXY(bar->BoundsRect(), x, y)) found = bar;
        }
        SetHotScrollBar(found);
    }
    if (hotScrollBar_) {
        hotScrollBar_->MouseMove(shift, x, y);
        return true;
    }
    return owner_->IsPointInWindowedScrollBars(p);
}

bool TcxControlScrollBarsManager::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (!isCapture_) return false;
    // The bar finishes its press before the capture is released, because ReleaseCapture sends
    // WM_CAPTURECHANGED at once and HandleMessage answers that with CancelMode. Any button's
    // release ends the drag.
    if (hotScrollBar_) hotScrollBar_->MouseUp(button, shift, x, y);
    isCapture_ = false;
    ReleaseCapture();
    return true;
}

bool TcxControlScrollBarsManager::HandleMessage(TMessage& message) {
    const UINT msg = message.Msg;
    // Middle is the default; the left and right messages replace it below.
    TMouseButton button = mbMiddle;
    switch (msg) {
        case WM_MOUSEMOVE: {
            const TPoint p = owner_->MouseMessagePos(message);
            const bool handled = MouseMove(MessageShift(message), p.x, p.y);
            // A move over a bar is no move over the control's content, so a pending or shown hint
            // is cancelled.
            if (handled && Application) Application->CancelHint();
            return handled;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK: {
            if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) button = mbLeft;
            if (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONDBLCLK) button = mbRight;
            const TPoint p = owner_->MouseMessagePos(message);
            return MouseDown(button, MessageShift(message), p.x, p.y);
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: {
            if (msg == WM_LBUTTONUP) button = mbLeft;
            if (msg == WM_RBUTTONUP) button = mbRight;
            const TPoint p = owner_->MouseMessagePos(message);
            return MouseUp(button, MessageShift(message), p.x, p.y);
        }
        // Comes after an own release as well as when another window takes the capture. The drag
        // state is dropped in both cases, and false lets the owner see the message too.
        case WM_CAPTURECHANGED:
            isCapture_ = false;
            if (hotScrollBar_) hotScrollBar_->CancelMode();
            return false;
        default: return false;
    }
}

bool TcxControlScrollBarsManager::IsPointInScrollBar(const TPoint& p) {
    for (int i = 0; i < scrollBars_.Count(); ++i) {
        TcxControlScrollBarHelper* bar = ScrollBars(i);
        // Disabled bars count here, unlike in MouseMove, since they still cover the content.
        if (bar->Visible() && RectContainsXY(bar->BoundsRect(), p.x, p.y)) return true;
    }
    return false;
}

void TcxControlScrollBarsManager::Paint(TcxCanvas* canvas) {
    for (int i = 0; i < scrollBars_.Count(); ++i) {
        TcxControlScrollBarHelper* bar = ScrollBars(i);
        if (!bar->Visible() || !canvas->RectVisible(bar->BoundsRect())) continue;
        bar->Paint(canvas);
        // Taking the bar out of the clip keeps what is drawn on this canvas afterwards from
        // covering it, so the bars have to be painted before the content around them.
        canvas->ExcludeClipRect(bar->BoundsRect());
    }
}

void TcxControlScrollBarsManager::MouseLeave() { SetHotScrollBar(nullptr); }

bool TcxControlScrollBarsManager::PtInCaller(TPoint p) {
    // During a drag each point counts as inside, so the tracking does not report a leave that
    // would clear the hot bar.
    return isCapture_ || (hotScrollBar_ && RectContainsXY(hotScrollBar_->BoundsRect(), p.x, p.y));
}

// ---------------------------------------------------------------------------
// TcxControlCustomScrollBars
// ---------------------------------------------------------------------------

TcxControlCustomScrollBars::TcxControlCustomScrollBars(TcxControl* owner) : owner_(owner) {}

TcxControlCustomScrollBars::~TcxControlCustomScrollBars() = default;

// CreateBars calls virtual makers that are pure in this class, so it has to wait until the
// constructors of the descendants are done.
void TcxControlCustomScrollBars::AfterConstruction() {
    TcxIUnknownObject::AfterConstruction();
    CreateBars();
}

void TcxControlCustomScrollBars::BeforeDestruction() {
    // Runs before any destructor, while an overriding DestroyBars can still be reached.
    DestroyBars();
    TcxIUnknownObject::BeforeDestruction();
}

void TcxControlCustomScrollBars::ApplyBarData() {
    if (IcxControlScrollBar* bar = GetBar(sbHorizontal)) bar->ApplyBarData();
    if (IcxControlScrollBar* bar = GetBar(sbVertical)) bar->ApplyBarData();
}

// The empty operations of this class suit a set with no windows to raise, place or repaint;
// descendants override those they need. CheckBarThickness answers false, meaning nothing changed.
void TcxControlCustomScrollBars::BringToFront() {}

bool TcxControlCustomScrollBars::CheckBarThickness(TScrollBarKind) { return false; }

void TcxControlCustomScrollBars::CreateBars() {
    hScrollBar_ = CreateScrollBar(sbHorizontal);
    vScrollBar_ = CreateScrollBar(sbVertical);
    sizeGrip_ = CreateSizeGrip();
}

void TcxControlCustomScrollBars::DestroyBars() {
    // Freed in the reverse order of making, each field being nulled as its object goes.
    FreeAndNil(sizeGrip_);
    FreeAndNil(vScrollBar_);
    FreeAndNil(hScrollBar_);
}

void TcxControlCustomScrollBars::ScrollBarScroll(TObject* sender, TScrollCode scrollCode, int& scrollPos) {
    auto* bar = Supports<IcxControlScrollBar>(sender);
    if (!bar) return;
    // The position goes on by reference, so the owner's Scroll can change what the bar ends up
    // with. A sender that is no control scroll bar is ignored above.
    owner_->Scroll(bar->GetKind(), scrollCode, scrollPos);
}

IcxControlScrollBar* TcxControlCustomScrollBars::GetBar(TScrollBarKind kind) {
    return Supports<IcxControlScrollBar>(kind == sbVertical ? vScrollBar_ : hScrollBar_);
}

void TcxControlCustomScrollBars::InitBars() {}

bool TcxControlCustomScrollBars::IsScrollBarControl(TControl*) { return false; }

bool TcxControlCustomScrollBars::IsScrollBarVisible(TScrollBarKind kind) {
    IcxControlScrollBar* bar = GetBar(kind);
    if (!bar) return false;
    // While the update is still deciding, its choice exists only in the data, as ApplyBarData has
    // not yet handed it to the bar.
    return calculating_ ? bar->GetData()->Visible : bar->GetVisible();
}

bool TcxControlCustomScrollBars::IsPointInScrollBars(const TPoint&) { return false; }

void TcxControlCustomScrollBars::UpdateBounds() {}

void TcxControlCustomScrollBars::UpdateControlState() {}

void TcxControlCustomScrollBars::InvalidateScrollBars() {}

void TcxControlCustomScrollBars::DrawCorner(TcxCanvas*) {}

// ---------------------------------------------------------------------------
// TcxControlWindowedScrollBars
// ---------------------------------------------------------------------------

TcxControlWindowedScrollBars::TcxControlWindowedScrollBars(TcxControl* owner) : TcxControlCustomScrollBars(owner) {}

template <class F>
void TcxControlWindowedScrollBars::ForEachVisible(F f) {
    // The cast gives null for a bar or grip that does not exist, so those are skipped. Visibility
    // is taken from the control and not from the data.
    for (TObject* object : {hScrollBar_, vScrollBar_, sizeGrip_})
        if (auto* control = dynamic_cast<TWinControl*>(object); control && control->Visible()) f(control);
}

void TcxControlWindowedScrollBars::BringToFront() {
    ForEachVisible([](TWinControl* control) { control->BringToFront(); });
}

// Returns true only after a real change. With a system width of 17 a bar of 17 gives false; after
// the setting goes to 20 the bar is widened and the result is true.
bool TcxControlWindowedScrollBars::CheckBarThickness(TScrollBarKind kind) {
    if (kind == sbVertical) {
        TcxControlScrollBar* bar = VBar();
        const int width = GetSystemMetrics(SM_CXVSCROLL);
        if (!bar || bar->Width() == width) return false;
        bar->TcxScrollBar::SetWidth(width);
        return true;
    }
    TcxControlScrollBar* bar = HBar();
    const int height = GetSystemMetrics(SM_CYHSCROLL);
    if (!bar || bar->Height() == height) return false;
    bar->TcxScrollBar::SetHeight(height);
    return true;
}

void TcxControlWindowedScrollBars::SetSizeGripVisible(bool value) {
    if (TcxSizeGrip* grip = Grip()) grip->SetVisible(value);
}

TObject* TcxControlWindowedScrollBars::CreateScrollBar(TScrollBarKind kind) {
    TClass barClass = Owner()->GetScrollBarClass();
    if (!barClass) barClass = TcxControlScrollBar::StaticClass();
    // Made without a component owner, so freeing it falls to DestroyBars or, once parented, to the
    // owner control's own destruction.
    TComponent* made = barClass->CreateComponent(nullptr);
    auto* bar = dynamic_cast<TcxControlScrollBar*>(made);
    // The owner may name any component class; an object of the wrong kind is freed before the
    // throw, as nothing else refers to it.
    if (!bar) {
        made->Free();
        throw EInvalidOperation(L"%s is no control scroll bar", {barClass->ClassName()});
    }
    bar->TcxScrollBar::SetKind(kind);
    bar->OnScroll = [this](TObject* sender, TScrollCode code, int& position) { ScrollBarScroll(sender, code, position); };
    bar->LookAndFeel()->SetMaster(Owner()->LookAndFeel());
    bar->SetControlStyle(bar->ControlStyle() | csReplicatable);
    return bar;
}

TObject* TcxControlWindowedScrollBars::CreateSizeGrip() {
    TClass gripClass = Owner()->GetSizeGripClass();
    if (!gripClass) gripClass = TcxSizeGrip::StaticClass();
    TComponent* made = gripClass->CreateComponent(nullptr);
    auto* grip = dynamic_cast<TcxSizeGrip*>(made);
    if (!grip) {
        made->Free();
        throw EInvalidOperation(L"%s is no size grip", {gripClass->ClassName()});
    }
    grip->LookAndFeel()->SetMaster(Owner()->LookAndFeel());
    grip->SetControlStyle(grip->ControlStyle() | csReplicatable);
    return grip;
}

void TcxControlWindowedScrollBars::DestroyBars() {
    // While the owner goes, it frees its child windows itself.
    TcxSizeGrip* grip = Grip();
    // The grip's parent stands for all three, since InitBars parents them together. Only the
    // pointers are dropped then, because freeing the objects here too would destroy them twice.
    // Without a parent yet, the base frees them.
    if (Owner()->IsDestroying() && grip && grip->Parent() == Owner()) {
        hScrollBar_ = nullptr;
        vScrollBar_ = nullptr;
        sizeGrip_ = nullptr;
        return;
    }
    TcxControlCustomScrollBars::DestroyBars();
}

void TcxControlWindowedScrollBars::InitBars() {
    for (TObject* object : {hScrollBar_, vScrollBar_, sizeGrip_}) {
        auto* control = dynamic_cast<TWinControl*>(object);
        if (!control) continue;
        control->SetParent(Owner());
        // The window is created at once, hidden bars included; this needs the parent set above.
        control->HandleNeeded();
    }
}

bool TcxControlWindowedScrollBars::IsScrollBarControl(TControl* control) {
    return control && (control == hScrollBar_ || control == vScrollBar_ || control == sizeGrip_);
}

// Hidden bars keep their old bounds, so this has to run again after one becomes visible.
void TcxControlWindowedScrollBars::UpdateBounds() {
    if (TcxControlScrollBar* bar = HBar(); bar && bar->Visible())
        bar->TcxScrollBar::SetBoundsRect(Owner()->GetHScrollBarBounds());
    if (TcxControlScrollBar* bar = VBar(); bar && bar->Visible())
        bar->TcxScrollBar::SetBoundsRect(Owner()->GetVScrollBarBounds());
    if (TcxSizeGrip* grip = Grip(); grip && grip->Visible()) grip->SetBoundsRect(Owner()->GetSizeGripBounds());
}

// A visible bar whose window is not shown yet (made while its parent was
// hidden) is shown now.
void TcxControlWindowedScrollBars::UpdateControlState() {
    ForEachVisible([](TWinControl* control) {
        if (!control->HandleAllocated()) return;
        HWND wnd = control->Handle();
        // The style bit is tested because IsWindowVisible would also be false when only a parent
        // is hidden. Showing does not activate, so the focus stays where it is.
        if (!(GetWindowLongW(wnd, GWL_STYLE) & WS_VISIBLE)) ShowWindow(wnd, SW_SHOWNOACTIVATE);
    });
}

bool TcxControlWindowedScrollBars::IsPointOnBarWindows(const TPoint& p) {
    bool found = false;
    ForEachVisible([&](TWinControl* control) {
        // The bounds are relative to the parent, which is the owner, so they compare directly with
        // its client point.
        if (RectContainsXY(control->BoundsRect(), p.x, p.y)) found = true;
    });
    return found;
}

void TcxControlWindowedScrollBars::InvalidateScrollBars() {
    ForEachVisible([](TWinControl* control) { control->Invalidate(); });
}

// ---------------------------------------------------------------------------
// TcxControlChildComponent
// ---------------------------------------------------------------------------

TcxControlChildComponent::TcxControlChildComponent(TComponent* owner) : TcxComponent(owner) {}

TcxControlChildComponent::~TcxControlChildComponent() {
    // Tells the control to forget this component, which would otherwise leave it with a dangling
    // pointer.
    if (control_) control_->RemoveChildComponent(this);
}

void TcxControlChildComponent::AfterConstruction() {
    TcxComponent::AfterConstruction();
    Initialize();
}

TcxControlChildComponent* TcxControlChildComponent::CreateForControl(TClass componentClass, TcxControl* control,
                                                                     bool assignOwner) {
    if (!componentClass) componentClass = StaticClass();
    // The owner is the control's owner, not the control; without a control there is none, even
    // with assignOwner.
    TComponent* made = componentClass->CreateComponent(assignOwner && control ? control->Owner() : nullptr);
    auto* component = dynamic_cast<TcxControlChildComponent*>(made);
    if (!component) {
        made->Free();
        throw EInvalidOperation(L"%s is no child component of a control", {componentClass->ClassName()});
    }
    // Set only after the component is made, so an Initialize override that runs during the making
    // cannot count on Control().
    component->SetControl(control);
    return component;
}

TComponent* TcxControlChildComponent::GetParentComponent() { return control_; }

bool TcxControlChildComponent::HasParent() { return control_ != nullptr; }

void TcxControlChildComponent::SetParentComponent(TComponent* value) {
    TcxComponent::SetParentComponent(value);
    // Joining the control's children is left to AddChildComponent; a parent of another class gets
    // just the base's handling.
    if (auto* control = dynamic_cast<TcxControl*>(value)) control->AddChildComponent(this);
}

bool TcxControlChildComponent::IsDestroying() { return HasState(csDestroying); }

void TcxControlChildComponent::Initialize() {}

// Stores the pointer only; it neither adds the component to the control's children nor removes it
// from a previous control.
void TcxControlChildComponent::SetControl(TcxControl* value) { control_ = value; }
