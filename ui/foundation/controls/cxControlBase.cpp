/*
 * Supplies the shared base behaviour of a windowed control: painting, scroll bars, mouse capture,
 * the control's own drag operation, focus, gestures and keyboard routing. Messages enter WndProc,
 * which offers them to the gesture helper and the scroll bar manager before Dispatch or the class
 * library sees them. A press may put a drag into the pending state, a move past the threshold
 * starts it, and release or cancel ends it through FinishDragAndDrop, which frees the drag object.
 * Scroll bar layout runs in a loop with BoundsChanged, because a bar that appears shrinks the
 * client area. Handlers that call out to other code hold a TcxObjectLife and test it before
 * touching members again.
 */
#include "ui/foundation/controls/cxControlBase.h"

#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"
#include "ui/foundation/graphics/dxDwmApi.h"

#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/filer.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/shortcuts.h"

#include <algorithm>

namespace {

inline constexpr UINT WM_TABLET_QUERYSYSTEMGESTURESTATUS_ = 0x2CC;
// These two numbers are the Windows gesture identifiers for panning and for press-and-tap;
// IsDefaultGesture accepts just this pair.
inline constexpr DWORD GestureIdPan = 4;
inline constexpr DWORD GestureIdPressAndTap = 7;
// Has the value of SB_THUMBTRACK, so a pan reaches Scroll in the same form as a dragged scroll bar
// thumb.
inline constexpr int ScrollCodeThumbTrack = 5;

// Edges that meet or cross count as empty: {0, 0, 0, 10} has no width and gives true. GetBounds
// relies on this to tell an unset custom rectangle from a real one.
bool IsEmptyRect(const TRect& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

// ---------------------------------------------------------------------------
// TcxDragAndDropObject
// ---------------------------------------------------------------------------

TcxDragAndDropObject::TcxDragAndDropObject(TcxControl* control)
    : control_(control), canvas_(control ? control->ControlCanvas() : nullptr) {}

// DirtyChanged runs after the flag has its new value, and is skipped when the value stays the
// same.
void TcxDragAndDropObject::SetDirty(bool value) {
    if (dirty_ == value) return;
    dirty_ = value;
    DirtyChanged();
}

// Both positions start at the same point, so the first Move reports the starting point as the
// previous one. The control calls this before it takes the capture and enters ddsDragging.
void TcxDragAndDropObject::Init() {
    TPoint p;
    GetClientCursorPos(p);
    curMousePos_ = p;
    prevMousePos_ = p;
    BeginDragAndDrop();
}

// The positions shift before DragAndDrop runs, so an override can compare them. After Init at (10,
// 10), Move to (14, 12) leaves the previous position at (10, 10) and the current one at (14, 12).
void TcxDragAndDropObject::Move(const TPoint& p, bool& accepted) {
    prevMousePos_ = curMousePos_;
    curMousePos_ = p;
    DragAndDrop(p, accepted);
}

// EndDragAndDrop comes first and AfterDragAndDrop second, both with the same verdict, so the
// second can count on the first having run.
void TcxDragAndDropObject::Finish(bool accepted) {
    EndDragAndDrop(accepted);
    AfterDragAndDrop(accepted);
}

void TcxDragAndDropObject::GetClientCursorPos(TPoint& p) {
    p = GetCursorPosOrInvalid();
    // The point (-1, -1) marks a cursor position that could not be read. It is passed on unmapped,
    // since mapping it to client coordinates would make it look like an ordinary point.
    if (control_ && !(p.x == -1 && p.y == -1)) p = control_->ScreenToClient(p);
}

TCursor TcxDragAndDropObject::GetDragAndDropCursor(bool accepted) { return accepted ? crDrag : crNoDrop; }

// Calls DirtyChanged directly and not through SetDirty, so the hook runs at the start of a drag
// even when the flag does not change.
void TcxDragAndDropObject::BeginDragAndDrop() { DirtyChanged(); }

// The cursor follows the value of accepted on entry. TcxControl::MouseMove passes false in, so an
// override that accepts the point has to set the flag before calling this to get the drag cursor.
void TcxDragAndDropObject::DragAndDrop(const TPoint&, bool& accepted) {
    SetDirty(false);
    Screen->SetCursor(GetDragAndDropCursor(accepted));
}

void TcxDragAndDropObject::EndDragAndDrop(bool) { SetDirty(true); }

// ---------------------------------------------------------------------------
// TcxControl: life
// ---------------------------------------------------------------------------

TcxControl::TcxControl(TComponent* owner) : TCustomControl(owner) {
    UpdateDragImageStyle();
    controlCanvas_ = std::make_unique<TcxControlCanvas>(static_cast<TControlCanvas*>(Canvas()));
    focusOnClick_ = true;
    lookAndFeel_ = new TcxLookAndFeel(this);
    // A shared look and feel can change while the control or the application is being torn down.
    // The test keeps LookAndFeelChanged from running on a control that is going away.
    lookAndFeel_->OnChanged = [this](TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues) {
        if (IsDestroying() || (Application && Application->HasState(csDestroying))) return;
        LookAndFeelChanged(sender, changedValues);
    };
    scrollBars_ = ssBoth;
    scrollBarsManager_ = new TcxControlScrollBarsManager(this);
    // Inside a constructor a virtual call reaches this class's own version, so descendants'
    // overrides are not consulted yet. CreateWnd calls RecreateScrollBars again, and a descendant
    // whose HasScrollBars returns false loses the bars there.
    RecreateScrollBars();
    SetTabStop(MayFocus());
    gestureHelper_ = new TdxGestureHelper(static_cast<IdxGestureOwner*>(this));
    // Has to be matched by RemoveListener in the destructor, because the repository would
    // otherwise keep a pointer to a dead control.
    if (TdxResourceStringsRepository* strings = ResourceStringsRepositoryInstance())
        strings->AddListener(static_cast<IdxResourceStringsListener*>(this));
}

// Sources of callbacks go first: the resource listener and the gesture helper, then any drag, then
// the bars. DestroyScrollBars may already have run in BeforeDestruction, and the second call
// returns at once because the pointer is null.
TcxControl::~TcxControl() {
    if (TdxResourceStringsRepository* strings = ResourceStringsRepositoryInstance())
        strings->RemoveListener(static_cast<IdxResourceStringsListener*>(this));
    FreeAndNil(gestureHelper_);
    EndDrag(false);
    FreeDragAndDropObject();
    DestroyScrollBars();
    FreeAndNil(scrollBarsManager_);
    fontListeners_.clear();
    screenCanvas_.reset();
    controlCanvas_.reset();
    // The handler captures this control, so it is taken off before the look and feel is freed and
    // cannot be called from that object's own teardown.
    lookAndFeel_->OnChanged = nullptr;
    FreeAndNil(lookAndFeel_);
    ClearObjectLinks(this);
}

// Destroying comes first so that IsDestroying already holds during the steps below. The look and
// feel handler, HandleInvalidate and the closing step of WndProc test it and do nothing from then
// on.
void TcxControl::BeforeDestruction() {
    Destroying();
    // A class-library drag of the control ends here, while the control is
    // whole: the class library's own step would abandon it without telling
    // the drag object, which frees itself only when told the drag ended.
    EndDrag(false);
    DestroyScrollBars();
    TCustomControl::BeforeDestruction();
}

bool TcxControl::QueryInterface(const TGUID& iid, void*& obj) { return GetInterface(iid, obj); }

// A cast to an interface base may move the pointer, and a void* loses the type needed to do that
// later. The pointer is therefore adjusted here, and the caller must read obj back as exactly the
// interface it asked for. An identifier not listed here goes to the class library.
bool TcxControl::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IcxScrollBarOwner::IID) {
        obj = static_cast<IcxScrollBarOwner*>(this);
        return true;
    }
    if (iid == IdxGestureOwner::IID) {
        obj = static_cast<IdxGestureOwner*>(this);
        return true;
    }
    if (iid == IdxGestureClient::IID) {
        obj = static_cast<IdxGestureClient*>(this);
        return true;
    }
    if (iid == IdxSystemInfoListener::IID) {
        obj = static_cast<IdxSystemInfoListener*>(this);
        return true;
    }
    if (iid == IdxResourceStringsListener::IID) {
        obj = static_cast<IdxResourceStringsListener*>(this);
        return true;
    }
    if (iid == IcxLookAndFeelContainer::IID) {
        obj = static_cast<IcxLookAndFeelContainer*>(this);
        return true;
    }
    return TCustomControl::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// TcxControl: properties and services
// ---------------------------------------------------------------------------

void TcxControl::SetBorderStyle(TcxControlBorderStyle value) {
    // The border width is part of GetClientBounds, so a new style means the scroll bars are laid
    // out again before the repaint is requested.
    if (borderStyle_ == value) return;
    borderStyle_ = value;
    BoundsChanged();
    Invalidate();
}

void TcxControl::SetLookAndFeel(TcxLookAndFeel* value) { lookAndFeel_->Assign(value); }

// A component that is not a supported menu is treated as null, so passing one clears the current
// menu. The control does not own the menu; it registers for free notification, and Notification
// drops the pointer when the menu is freed.
void TcxControl::SetPopupMenu(TComponent* value) {
    if (value && !IsPopupMenuComponent(value)) value = nullptr;
    if (popupMenuComponent_ == value) return;
    if (popupMenuComponent_) popupMenuComponent_->RemoveFreeNotification(this);
    popupMenuComponent_ = value;
    if (value) value->FreeNotification(this);
}

// Loading goes through SetPopupMenu, so a reference read from a stream gets the same type check
// and free notification as one set in code. The property is written just when a menu is set.
void TcxControl::DefinePopupMenu(TFiler& filer) {
    filer.DefineProperty(
        L"PopupMenu", [this](TReader& r) { r.ReadComponentReference([this](TComponent* found) { SetPopupMenu(found); }); },
        [this](TWriter& w) { w.WriteComponentReference(popupMenuComponent_); }, popupMenuComponent_ != nullptr);
}

// Gives null when the menu component is of another supported kind. IsShortCut and DoContextPopup
// therefore work with the component itself to cover those menus.
TPopupMenu* TcxControl::GetPopupMenu() { return dynamic_cast<TPopupMenu*>(popupMenuComponent_); }

void TcxControl::SetScrollBars(TScrollStyle value) {
    if (scrollBars_ == value) return;
    scrollBars_ = value;
    CheckUpdateScrollBars();
}

// Returning to ddsNone also releases the pressed state and the capture. While FinishDragAndDrop is
// running this is left out, because EndDragAndDrop releases the capture itself in its own order.
void TcxControl::SetDragAndDropState(TcxDragAndDropState value) {
    if (dragAndDropState_ == value) return;
    dragAndDropState_ = value;
    if (value == ddsNone && !finishingDragAndDrop_) CancelMouseOperation();
}

// Until the window exists, a screen canvas stands in so that callers have something to measure
// with. It is dropped on the first call after the handle appears, so a returned pointer must not
// be kept across window creation.
TcxCanvas* TcxControl::ActiveCanvas() {
    if (HandleAllocated()) {
        screenCanvas_.reset();
        return controlCanvas_.get();
    }
    if (!screenCanvas_) screenCanvas_ = std::make_unique<TcxScreenCanvas>();
    return screenCanvas_.get();
}

// Created on first use and owned by the control. FinishDragAndDrop frees it, so the next drag gets
// a new object with fresh state.
TcxDragAndDropObject* TcxControl::DragAndDropObject() {
    if (!dragAndDropObject_) dragAndDropObject_ = CreateDragAndDropObject();
    return dragAndDropObject_;
}

void TcxControl::FreeDragAndDropObject() { FreeAndNil(dragAndDropObject_); }

// Null while the control has no bars object, so callers test the result or check visibility first.
IcxControlScrollBar* TcxControl::HScrollBar() {
    return windowedScrollBars_ ? windowedScrollBars_->GetBar(sbHorizontal) : nullptr;
}

IcxControlScrollBar* TcxControl::VScrollBar() {
    return windowedScrollBars_ ? windowedScrollBars_->GetBar(sbVertical) : nullptr;
}

bool TcxControl::IsHScrollBarVisible() {
    return windowedScrollBars_ && windowedScrollBars_->IsScrollBarVisible(sbHorizontal);
}

bool TcxControl::IsVScrollBarVisible() {
    return windowedScrollBars_ && windowedScrollBars_->IsScrollBarVisible(sbVertical);
}

// Fills the bar's data record; the bar itself follows later, when UpdateScrollBars calls
// ApplyBarData. Without a bar the request is dropped.
void TcxControl::SetScrollBarInfo(TScrollBarKind kind, int min, int max, int step, int page, int position,
                                  bool allowShow, bool allowHide) {
    IcxControlScrollBar* bar = kind == sbVertical ? VScrollBar() : HScrollBar();
    if (!bar) return;
    TcxScrollBarData& data = *bar->GetData();
    data.PageSize = page;
    data.LargeChange = static_cast<TScrollBarInc>(page);
    data.Min = min;
    data.Max = max;
    data.SmallChange = static_cast<TScrollBarInc>(step);
    data.Position = position;
    data.Validate();
    data.AllowHide = allowHide;
    // The scrollBars_ setting outranks the caller. With ssVertical, a horizontal request with
    // allowShow true still ends with AllowShow and Visible false, whatever the range is.
    const bool axisAllowed = kind == sbVertical ? (scrollBars_ == ssVertical || scrollBars_ == ssBoth)
                                                : (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth);
    data.AllowShow = allowShow && axisAllowed;
    // After the axis check, a valid range shows an enabled bar. An invalid one hides the bar if
    // allowHide permits it, and otherwise leaves it visible but disabled so that the layout does
    // not jump.
    if (!data.AllowShow) {
        data.Visible = false;
    } else if (data.IsValid) {
        data.Enabled = true;
        data.Visible = true;
    } else if (allowHide) {
        data.Visible = false;
    } else {
        data.Enabled = false;
        data.Visible = true;
    }
}

void TcxControl::SetMouseCaptureObject(TObject* value) {
    if (mouseCaptureObject_ == value) return;
    // The old object is told to cancel while it is still the registered one. The capture state is
    // read after that call, so the comparison below covers just the change made here.
    if (auto* old = Supports<IcxMouseCaptureObject>(mouseCaptureObject_)) old->DoCancelMode();
    const bool hadCapture = MouseCapture();
    mouseCaptureObject_ = value;
    SetMouseCapture(value != nullptr);
    // A pending drag needs the capture to see the moves that would start it. If the capture has
    // gone, WM_CANCELMODE is sent, and Dispatch answers it by ending the drag as not accepted.
    if (hadCapture && !MouseCapture() && dragAndDropState_ == ddsPending && CancelsDragOnCaptureLoss())
        Perform(WM_CANCELMODE);
}

// The flag stops a second entry: ending a drag changes the state and the capture, which can lead
// back here. The guard clears it even if a handler raises.
void TcxControl::FinishDragAndDrop(bool accepted) {
    if (finishingDragAndDrop_) return;
    finishingDragAndDrop_ = true;
    const TScopeGuard done([this] { finishingDragAndDrop_ = false; });
    // A drag that is just pending has never been started, so there is nothing for the drag object
    // to finish and the state is simply reset.
    if (dragAndDropState_ == ddsDragging)
        EndDragAndDrop(accepted);
    else
        SetDragAndDropState(ddsNone);
    FreeDragAndDropObject();
}

void TcxControl::InvalidateWithChildren() {
    if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_NOERASE);
}

// Expects a device context whose origin is the window's top left corner. The clip becomes the band
// between client area and margins: a client area of 196 by 78 at offset (2, 20) with margins 2,
// 20, 2, 2 leaves the rectangle (0, 0, 200, 100) minus (2, 20, 198, 98).
void TcxControl::PaintNonClientArea(HDC dc) {
    const int saved = SaveDC(dc);
    // The caller's clip region is narrowed below, so the saved state is put back on every way out.
    const TScopeGuard restore([&] { RestoreDC(dc, saved); });
    TRect client = GetClientRectOrEmpty(Handle());
    const TPoint offset = GetClientOffsetInWindow(Handle());
    OffsetRect(&client, offset.x, offset.y);
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    const TRect margins = GetNonClientMargins();
    IntersectClipRect(dc, client.left - margins.left, client.top - margins.top, client.right + margins.right,
                      client.bottom + margins.bottom);
    const TRect window = GetWindowSizeRect(Handle());
    // A bitmap needs a width and a height, so a window of no size is skipped.
    if (IsEmptyRect(window)) return;
    // The frame is drawn into a bitmap of the window's size and copied in one step, so partly
    // drawn stages do not appear on screen.
    TcxBitmap bitmap(window.right, window.bottom);
    DrawNonClientArea(bitmap.GetcxCanvas());
    BitBlt(dc, 0, 0, window.right, window.bottom, bitmap.Canvas()->Handle(), 0, 0, SRCCOPY);
}

// Brings the bars object in line with HasScrollBars. An existing object is kept, so a changed
// GetScrollBarsClass takes effect through RebuildScrollBars.
void TcxControl::RecreateScrollBars() {
    if (!HasScrollBars()) {
        DestroyScrollBars();
        return;
    }
    if (!windowedScrollBars_) {
        windowedScrollBars_ = GetScrollBarsClass()->New<TcxControlWindowedScrollBars, TcxControl*>(this);
        // Attached once per bars object and detached in DestroyScrollBars, so the two calls stay
        // paired.
        if (TdxSystemInfo* info = dxSystemInfo()) info->AttachListener(static_cast<IdxSystemInfoListener*>(this));
    }
    // Without a window just the object is made; CreateWnd comes back here once the handle exists.
    if (HandleAllocated()) windowedScrollBars_->InitBars();
}

void TcxControl::RebuildScrollBars() {
    DestroyScrollBars();
    RecreateScrollBars();
    if (windowedScrollBars_ && HandleAllocated()) CheckUpdateScrollBars();
}

// May be called repeatedly. The null test up front also keeps DetachListener from running without
// a matching attach.
void TcxControl::DestroyScrollBars() {
    if (!windowedScrollBars_) return;
    if (TdxSystemInfo* info = dxSystemInfo()) info->DetachListener(static_cast<IdxSystemInfoListener*>(this));
    FreeAndNil(windowedScrollBars_);
}

// Null and repeated listeners are ignored, so one listener is called once per font change and one
// RemoveFontListener is enough. The list does not own its entries.
void TcxControl::AddFontListener(IcxFontListener* listener) {
    if (listener && std::find(fontListeners_.begin(), fontListeners_.end(), listener) == fontListeners_.end())
        fontListeners_.push_back(listener);
}

void TcxControl::RemoveFontListener(IcxFontListener* listener) {
    fontListeners_.erase(std::remove(fontListeners_.begin(), fontListeners_.end(), listener), fontListeners_.end());
}

// ---------------------------------------------------------------------------
// TcxControl: virtual operations
// ---------------------------------------------------------------------------

void TcxControl::BeginGestureScroll(const TPoint&) {
    // Whatever part of a step the last pan left over is dropped, so it cannot nudge the start of
    // the next one.
    panRemainderX_ = 0;
    panRemainderY_ = 0;
}

bool TcxControl::HasHiddenScrollBars() { return false; }

void TcxControl::UpdateGestureOverpan(TScrollBarKind kind, int newPos, int minPos, int maxPos, int& overpanY,
                                      int& overpanX) {
    // This method takes the vertical overpan before the horizontal one, while the helper is given
    // X before Y. The arguments cross over here on purpose, and keeping the order would swap the
    // axes.
    gestureHelper_->CheckOverPan(kind, newPos, minPos, maxPos, overpanX, overpanY);
}

void TcxControl::GestureScrollTo(TScrollBarKind kind, int pos) { Scroll(kind, ScrollCodeThumbTrack, pos); }

void TcxControl::EndGestureScroll() {}

bool TcxControl::IsDefaultGesture(DWORD gestureID) {
    return gestureID == GestureIdPan || gestureID == GestureIdPressAndTap;
}

// The destructor frees the helper before the rest of the control, so messages arriving after that
// find a null pointer and go on to normal handling.
bool TcxControl::HandleGestureMessage(TMessage& message) {
    return gestureHelper_ && gestureHelper_->HandleMessage(message);
}

bool TcxControl::IsPanning() { return gestureHelper_ && gestureHelper_->IsPanning(); }

bool TcxControl::CanGestureScroll(TScrollBarKind) { return true; }

DWORD TcxControl::GetDefaultPanOptions() { return 31; }

void TcxControl::DoGesturePan(TScrollBarKind, int) {}

bool TcxControl::DoShowPopupMenu(TComponent* menu, int x, int y) { return ShowPopupMenu(this, menu, x, y); }

bool TcxControl::IsDoubleBuffered() {
    if (DoubleBuffered()) return true;
    const TWindowsVersion version = WindowsVersion();
    return version.Major > 6 || (version.Major == 6 && version.Minor >= 1);
}

// Asks the popup menus of this control and its parents, from the inside out, then the parent form,
// then the application window. The first taker wins. A control being designed skips the menus and
// the form and goes straight to the application.
bool TcxControl::IsShortCut(TMessage& message) {
    if (!IsDesigning()) {
        const TShortCut shortCut =
            ::ShortCut(static_cast<unsigned>(message.WParam), KeyDataToShiftState(message.LParam));
        for (TControl* control = this; control; control = control->Parent()) {
            TPopupMenu* menu = control->GetPopupMenu();
            if (menu && menu->Handle() && menu->IsShortCut(shortCut)) return true;
            // GetPopupMenu reports other kinds of menu component as null, so those are tested
            // here. Excluding TPopupMenu avoids asking the same menu twice.
            if (auto* cxControl = dynamic_cast<TcxControl*>(control);
                cxControl && !dynamic_cast<TPopupMenu*>(cxControl->PopupMenu()) &&
                IsPopupMenuShortCut(cxControl->PopupMenu(), message))
                return true;
        }
        if (TCustomForm* form = GetParentForm(this); form && form->IsShortCut(shortCut)) return true;
    }
    return SendMessageW(Application->Handle(), CM_APPKEYDOWN, message.WParam, message.LParam) != 0;
}

void TcxControl::NotifyDesignerModified() { ::NotifyDesignerModified(this); }

// The canvas borrows the caller's device context for the time of the call, and the guard hands it
// back even if drawing raises. During loading nothing is drawn, because the properties are still
// incomplete.
void TcxControl::EraseBackgroundOnDC(HDC dc) {
    if (IsLoading()) return;
    TcxPaintCanvas* canvas = cxPaintCanvas();
    if (!canvas) return;
    canvas->BeginPaintDC(dc);
    const TScopeGuard end([canvas] { canvas->EndPaint(); });
    EraseBackground(canvas, ClientRect());
}

void TcxControl::EraseBackground(TcxCanvas* canvas, const TRect& rect) {
    if (HasParentBackground())
        DrawParentBackground(this, canvas, rect, true);
    else
        canvas->FillRect(rect, Color());
}

void TcxControl::DrawNonClientArea(TcxCanvas*) {}

// Runs from WndProc after the button press has been handled. The capture test drops presses whose
// handlers gave the capture away, and AllowAutoDrag refuses while the control's own drag is
// pending or running, so the two kinds of drag do not compete.
void TcxControl::StartDragOrScrollByMouse(TMouseButton button, int x, int y) {
    if (button == mbLeft) {
        if (DragMode() == dmAutomatic && MouseCapture() && (!IsDesigning() || CanDrag(x, y)) && AllowAutoDrag(x, y))
            if (CaptureDragDetect(Handle(), ClientToScreen(TPoint{x, y})) == cxDragDragged) BeginDrag(true);
    }
    if (button == mbMiddle) MiddleButtonScrolling();
}

void TcxControl::BeforeMouseDown(TMouseButton, TShiftState, int, int) {}

void TcxControl::BringScrollBarsToFront() {
    if (windowedScrollBars_) windowedScrollBars_->BringToFront();
}

// The drag is finished before the capture is released. In the other order a pending drag would
// take the branch in SetMouseCaptureObject that sends WM_CANCELMODE.
void TcxControl::AfterMouseUp() {
    FinishDragAndDrop(true);
    SetMouseCaptureObject(nullptr);
}

// Bars and border are drawn before the clip is narrowed. A descendant that draws after calling
// this is then held inside the client bounds and cannot paint over them. With another border style
// no clip is set here.
void TcxControl::DoPaint() {
    TcxControlCanvas* canvas = controlCanvas_.get();
    DrawScrollBars(canvas);
    if (borderStyle_ == cxcbsDefault) {
        DrawBorder(canvas);
        TRect inner = GetBounds();
        const int border = GetBorderSize();
        InflateRect(&inner, -border, -border);
        canvas->IntersectClipRect(inner);
        canvas->IntersectClipRect(GetClientBounds());
    }
    RefreshScrollBarWindows();
}

void TcxControl::DrawBorder(TcxCanvas* canvas) {
    if (TcxCustomLookAndFeelPainter* painter = GetPainter()) painter->DrawControlFrame(canvas, GetBounds());
}

void TcxControl::DrawScrollBars(TcxCanvas* canvas) {
    scrollBarsManager_->Paint(canvas);
    if (windowedScrollBars_) windowedScrollBars_->DrawCorner(canvas);
}

int TcxControl::GetBorderSize() {
    if (borderStyle_ != cxcbsDefault) return 0;
    TcxCustomLookAndFeelPainter* painter = GetPainter();
    return painter ? painter->FrameWidth() : 0;
}

// A custom rectangle wins, then the window's client rectangle. Before the window exists, the
// stored width and height serve, so layout can be asked for early.
TRect TcxControl::GetBounds() {
    if (!IsEmptyRect(customBounds_)) return customBounds_;
    if (HandleAllocated()) return ClientRect();
    return TRect{0, 0, Width(), Height()};
}

// With bounds of 200 by 100, a border of 2 and both bars 17 thick, the inner rectangle (2, 2, 198,
// 98) loses 17 at the right and bottom and becomes (2, 2, 181, 81). The bar rectangles are derived
// from these edges.
TRect TcxControl::GetClientBounds() {
    TRect r = GetBounds();
    const int border = GetBorderSize();
    InflateRect(&r, -border, -border);
    if (IsHScrollBarVisible()) r.bottom -= HScrollBar()->GetHeight();
    if (IsVScrollBarVisible()) r.right -= VScrollBar()->GetWidth();
    return r;
}

TRect TcxControl::GetNonClientMargins() { return TRect{0, 0, 0, 0}; }

TCursor TcxControl::GetCursor(int x, int y) { return IsPointInScrollBarArea(TPoint{x, y}) ? crArrow : Cursor(); }

bool TcxControl::IsDesigning() { return HasState(csDesigning); }

bool TcxControl::HasFocus() { return Focused(); }

TClass TcxControl::GetScrollBarsClass() { return TcxControlWindowedScrollBars::StaticClass(); }

TcxMouseWheelScrollingKind TcxControl::GetMouseWheelScrollingKind() {
    return IsVScrollBarVisible() ? mwskVertical : mwskNone;
}

bool TcxControl::NeedsBlackOpaquePaint() { return false; }

TClass TcxControl::GetScrollBarClass() { return TcxControlScrollBar::StaticClass(); }

TClass TcxControl::GetSizeGripClass() { return TcxSizeGrip::StaticClass(); }

void TcxControl::InitScrollBars() {
    if (HasScrollBars() && windowedScrollBars_) windowedScrollBars_->InitBars();
}

void TcxControl::ClipToClientBounds() { controlCanvas_->IntersectClipRect(GetClientBounds()); }

bool TcxControl::AllowsCompositionPaint() { return true; }

// Never true at design time, where a click is meant to select the control and not to focus it.
bool TcxControl::MayFocusOnClick() { return !IsDesigning() && focusOnClick_ && MayFocus() && CanFocus(); }

bool TcxControl::CanFocusOnClickAt(int, int) { return MayFocusOnClick(); }

bool TcxControl::FocusOnScrollBarClick() { return MayFocusOnClick(); }

bool TcxControl::HandlesEraseBackground() { return HasParentBackground(); }

bool TcxControl::HasNonClientArea() { return false; }

// Needs visual styles, a parent and the csParentBackground style together. If one is missing,
// EraseBackground fills with the control's own colour.
bool TcxControl::HasParentBackground() {
    return AreVisualStylesEnabled() && Parent() && (ControlStyle() & csParentBackground);
}

bool TcxControl::IsScrollBarControl(TControl* control) {
    return windowedScrollBars_ && windowedScrollBars_->IsScrollBarControl(control);
}

bool TcxControl::InvalidatesChildren() { return false; }

bool TcxControl::CorrectsMousePosAfterFocus() { return true; }

void TcxControl::ParentBackgroundChanged() {}

bool TcxControl::AllowGesture(DWORD gestureID) { return IsDefaultGesture(gestureID); }

// With hidden bars exactly one axis can pan: vertical if the wheel scrolls vertically, horizontal
// otherwise. With real bars the axis must have a visible bar; if both show, the wheel's axis is
// chosen, and if one shows, that one pans whatever the wheel does.
bool TcxControl::CanPan(int kind) {
    const TcxMouseWheelScrollingKind wheel = GetMouseWheelScrollingKind();
    if (HasHiddenScrollBars()) return kind == sbHorizontal ? wheel != mwskVertical : wheel == mwskVertical;
    const bool horizontal = IsHScrollBarVisible();
    const bool vertical = IsVScrollBarVisible();
    if (kind == sbHorizontal) return horizontal && (wheel == mwskHorizontal || !vertical);
    return vertical && (wheel == mwskVertical || !horizontal);
}

DWORD TcxControl::GetPanOptions() { return GetDefaultPanOptions(); }

bool TcxControl::IsPanArea(const TPoint& point) {
    const TRect bounds = GetClientBounds();
    return PtInRect(&bounds, point) && !IsPointInScrollBarArea(point);
}

bool TcxControl::WantsPanFeedback(int) { return true; }

void TcxControl::GetGestureClient(const TPoint&, IdxGestureClient*& client) {
    client = static_cast<IdxGestureClient*>(this);
}

HWND TcxControl::GetWindowHandle() { return Handle(); }

// HandleAllocated is tested first, so the handle is not asked for while there is no window.
bool TcxControl::IsGestureTarget(HWND window) { return HandleAllocated() && window == Handle(); }

void TcxControl::MapScreenToClient(const TPoint& point, TPoint& result) { result = ScreenToClient(point); }

TcxLookAndFeel* TcxControl::GetLookAndFeel() { return lookAndFeel_; }

TcxLookAndFeel* TcxControl::GetScrollBarLookAndFeel() { return lookAndFeel_; }

TcxCustomLookAndFeelPainter* TcxControl::GetPainter() { return lookAndFeel_->Painter(); }

void TcxControl::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {}

bool TcxControl::CanScrollWithoutScrollBars(TcxDirection) { return false; }

bool TcxControl::CanUpdateScrollBars() { return HasScrollBars(); }

// Decides which bars show until the answer is stable, and lays them out.
// Showing or hiding a bar changes the client bounds, so the update is
// re-entered through BoundsChanged; a nested pass that comes back to what
// the outermost call started with shows the bars that changed disabled
// instead of letting them flicker.
void TcxControl::UpdateScrollBars() {
    if (!windowedScrollBars_) return;
    // The outermost pass records which bars were visible at the start. Nested passes, entered
    // through BoundsChanged, compare against that record to notice a cycle.
    const bool outer = !updatingScrollBars_;
    if (outer) {
        initialHScrollBarVisible_ = IsHScrollBarVisible();
        initialVScrollBarVisible_ = IsVScrollBarVisible();
    }
    const bool wasUpdating = updatingScrollBars_;
    updatingScrollBars_ = true;
    // InitScrollBarsParameters, the bars and BoundsChanged can run code that frees the control, so
    // the guards and the steps after them test this before using a member.
    const TcxObjectLife life(this);
    const TScopeGuard leave([&] {
        if (!life.Alive()) return;
        // Just the outermost pass clears the mark, so once a cycle is found the remaining nested
        // passes skip the calculation.
        if (outer) scrollBarsOscillating_ = false;
        updatingScrollBars_ = wasUpdating;
    });
    const bool hBefore = IsHScrollBarVisible();
    const bool vBefore = IsVScrollBarVisible();
    IcxControlScrollBar* hBar = HScrollBar();
    IcxControlScrollBar* vBar = VScrollBar();
    if (!hBar || !vBar) return;
    if (!scrollBarsOscillating_) {
        // A pass entered while the calculation below is running skips it and goes on with the data
        // as it stands; otherwise the loop would start again inside itself.
        if (!windowedScrollBars_->Calculating()) {
            TcxControlWindowedScrollBars* bars = windowedScrollBars_;
            bars->SetCalculating(true);
            const TScopeGuard done([&] {
                if (life.Alive()) bars->SetCalculating(false);
            });
            // Both bars start hidden, so a bar that was needed for the old size has to prove
            // itself again.
            hBar->GetData()->Visible = false;
            vBar->GetData()->Visible = false;
            bool h = false;
            bool v = false;
            // Repeats until a round leaves visibility unchanged. Take an area of 200 by 100, bars
            // 17 thick and content of 190 by 150, with an override that shows a bar when content
            // does not fit: round one shows the vertical bar, round two finds a width of 183 and
            // adds the horizontal one, and round three changes nothing.
            do {
                h = IsHScrollBarVisible();
                v = IsVScrollBarVisible();
                InitScrollBarsParameters();
            } while (h != IsHScrollBarVisible() || v != IsVScrollBarVisible());
        }
        TcxScrollBarData& hData = *hBar->GetData();
        TcxScrollBarData& vData = *vBar->GetData();
        // When both bars are visible, enabled and allowed to hide, each may be there just because
        // the other takes up room. This case is looked at separately, since the loop above cannot
        // leave it.
        if (hData.Visible && hData.Enabled && hData.AllowHide && vData.Visible && vData.Enabled && vData.AllowHide) {
            const int hThickness = hBar->GetHeight();
            const int vThickness = vBar->GetWidth();
            // Tells whether the range would fit if the other bar gave its space back. With Min 0,
            // Max 99, PageSize 83 and a thickness of 17, 17 + 83 reaches the 100 positions and the
            // answer is true. The sum is done in 64 bits so that extreme limits cannot overflow.
            const auto fits = [](const TcxScrollBarData& data, int otherThickness) {
                return static_cast<long long>(otherThickness) + data.PageSize >=
                       static_cast<long long>(data.Max) - data.Min + 1;
            };
            const bool vFits = HidesScrollBarWhenFits(sbVertical) && fits(vData, hThickness);
            const bool hFits = HidesScrollBarWhenFits(sbHorizontal) && fits(hData, vThickness);
            // Both must fit, because removing one bar alone would not free the room on the other
            // axis.
            if (vFits && hFits) {
                // Copies are taken first, because SetScrollBarInfo writes into the very records
                // that hData and vData refer to. In the example above the page is passed on as
                // 100, which covers the whole range.
                const TcxScrollBarData h = hData;
                const TcxScrollBarData v = vData;
                SetScrollBarInfo(sbHorizontal, h.Min, h.Max, h.SmallChange, h.PageSize + vThickness, h.Position,
                                 h.AllowShow, h.AllowHide);
                SetScrollBarInfo(sbVertical, v.Min, v.Max, v.SmallChange, v.PageSize + hThickness, v.Position,
                                 v.AllowShow, v.AllowHide);
            }
        }
        // A nested pass that arrives back at the starting visibility would repeat the same changes
        // without end, so the cycle is marked here.
        if (wasUpdating && hData.Visible == initialHScrollBarVisible_ && vData.Visible == initialVScrollBarVisible_)
            scrollBarsOscillating_ = true;
        if (scrollBarsOscillating_) {
            // Leaves a bar alone if it still matches the starting state. The others are set both
            // in the data and on the bar, because ApplyBarData is not called on this path.
            const auto showDisabled = [](IcxControlScrollBar* bar, bool initial) {
                if (bar->GetVisible() == initial) return;
                bar->GetData()->Enabled = false;
                bar->GetData()->Visible = true;
                bar->SetEnabled(false);
                bar->SetVisible(true);
            };
            showDisabled(hBar, initialHScrollBarVisible_);
            showDisabled(vBar, initialVScrollBarVisible_);
        } else {
            windowedScrollBars_->ApplyBarData();
        }
    }
    if (!life.Alive()) return;
    // A change in visibility alters the client bounds, so BoundsChanged starts another pass. The
    // size grip, bar positions and stacking are settled in the pass that finds nothing changed.
    if (IsHScrollBarVisible() != hBefore || IsVScrollBarVisible() != vBefore) {
        BoundsChanged();
    } else {
        windowedScrollBars_->SetSizeGripVisible(NeedsSizeGrip());
        UpdateScrollBarBounds();
        if (KeepsScrollBarsOnTop()) BringScrollBarsToFront();
    }
}

// Lies directly below the client bounds. In the example at GetClientBounds it runs from x 2 to 181
// and y 81 to 98; without a bar the height is zero.
TRect TcxControl::GetHScrollBarBounds() {
    TRect r = GetClientBounds();
    r.top = r.bottom;
    IcxControlScrollBar* bar = HScrollBar();
    r.bottom = r.top + (bar ? bar->GetHeight() : 0);
    return r;
}

// The corner where the bars would meet takes its horizontal edges from one bar and its vertical
// edges from the other. In the same example it is (181, 81, 198, 98).
TRect TcxControl::GetSizeGripBounds() {
    const TRect vertical = GetVScrollBarBounds();
    const TRect horizontal = GetHScrollBarBounds();
    return TRect{vertical.left, horizontal.top, vertical.right, horizontal.bottom};
}

// Tells HandleRecalcScrollBars which thicknesses to check. It is separate from the scrollBars_
// field, which SetScrollBarInfo uses to decide which bars may show.
TScrollStyle TcxControl::GetScrollBars() { return ssBoth; }

TRect TcxControl::GetVScrollBarBounds() {
    TRect r = GetClientBounds();
    r.left = r.right;
    IcxControlScrollBar* bar = VScrollBar();
    r.right = r.left + (bar ? bar->GetWidth() : 0);
    return r;
}

void TcxControl::InitScrollBarsParameters() {}

bool TcxControl::HidesScrollBarWhenFits(TScrollBarKind) { return false; }

// Covers both the bars that the manager draws inside the control and those that have windows of
// their own.
bool TcxControl::IsPointInScrollBarArea(const TPoint& p) {
    return scrollBarsManager_->IsPointInScrollBar(p) || IsPointInWindowedScrollBars(p);
}

bool TcxControl::IsPointInWindowedScrollBars(const TPoint& p) {
    return windowedScrollBars_ && windowedScrollBars_->IsPointInScrollBars(p);
}

bool TcxControl::NeedsSizeGrip() { return IsHScrollBarVisible() && IsVScrollBarVisible(); }

bool TcxControl::HasScrollBars() { return true; }

bool TcxControl::KeepsScrollBarsOnTop() { return true; }

void TcxControl::Scroll(TScrollBarKind, int, int&) {}

void TcxControl::UpdateScrollBarBounds() {
    if (windowedScrollBars_) windowedScrollBars_->UpdateBounds();
}

void TcxControl::RefreshScrollBarWindows() {
    if (HasScrollBars() && windowedScrollBars_) windowedScrollBars_->UpdateControlState();
}

// While the lock count is above zero the request is just noted, so several changes in a row do not
// lay out the bars each time.
void TcxControl::CheckUpdateScrollBars() {
    if (!CanUpdateScrollBars()) return;
    if (updateScrollBarsLockCount_ > 0)
        scrollBarsUpdatePending_ = true;
    else
        UpdateScrollBars();
}

bool TcxControl::CanDrag(int, int) { return true; }

bool TcxControl::CancelsDragOnCaptureLoss() { return true; }

TcxDragAndDropObject* TcxControl::CreateDragAndDropObject() {
    return GetDragAndDropObjectClass()->New<TcxDragAndDropObject, TcxControl*>(this);
}

// An assigned class takes precedence; without one the plain TcxDragAndDropObject is used.
TClass TcxControl::GetDragAndDropObjectClass() {
    return dragAndDropObjectClass_ ? dragAndDropObjectClass_ : TcxDragAndDropObject::StaticClass();
}

void TcxControl::DrawDragImage(TcxCanvas*, const TRect&) {}

TSize TcxControl::GetDragImagesSize() { return TSize{0, 0}; }

bool TcxControl::IsCopyDragDrop() { return IsCtrlPressed(); }

bool TcxControl::HasDragImages() { return false; }

// A control may be focusable by itself and still sit on a form that is hidden or disabled; this
// asks about both. Without a parent form the control's own answer counts.
bool TcxControl::CanFocusWithForm() {
    if (!CanFocus()) return false;
    TCustomForm* form = GetParentForm(this);
    return !form || (form->CanFocus() && form->Enabled() && form->Visible());
}

// In manual drag mode the answer is true wherever the pointer is; otherwise it depends on the
// distance from the last press.
bool TcxControl::IsDragDetectPending(int x, int y) {
    return DragMode() == dmManual || IsInsideDragThreshold(x, y);
}

bool TcxControl::IsInsideDragThreshold(int x, int y) { return PointInDragThreshold(mouseDownPos_, x, y); }

void TcxControl::ResourceStringsChanged() {}

// SendNotifyMessageW runs the handler at once when called on the window's own thread, and does not
// wait when called from another one. Callers on the same thread must therefore expect the layout
// to change during this call.
void TcxControl::PostCheckScrollBars() {
    if (HandleAllocated()) SendNotifyMessageW(Handle(), DXM_RECALCSCROLLBARS, 0, 0);
}

// ---------------------------------------------------------------------------
// TcxControl: the operations descendants override most
// ---------------------------------------------------------------------------

void TcxControl::AddChildComponent(TComponent* component) {
    if (auto* child = dynamic_cast<TcxControlChildComponent*>(component)) child->SetControl(this);
}

void TcxControl::RemoveChildComponent(TComponent* component) {
    if (auto* child = dynamic_cast<TcxControlChildComponent*>(component)) child->SetControl(nullptr);
}

// The pressed flag is cleared first, so code reached through the old capture object's cancel call
// already sees the press as over.
void TcxControl::CancelMouseOperation() {
    pressed_ = false;
    SetMouseCaptureObject(nullptr);
}

// True sends the mouse to the control and not to the form designer. A press or drag already under
// way keeps that answer until it ends, even when the pointer leaves the bar it started on.
bool TcxControl::GetDesignHitTest(int x, int y, TShiftState) {
    if (dragAndDropState_ != ddsNone || pressed_) return true;
    return IsPointInScrollBarArea(TPoint{x, y});
}

// The enter message also reports child controls; those are ignored, and null stands for this
// control. The counter stays at 0 or 1, so OnMouseEnter and OnMouseLeave alternate even if a
// message is repeated.
void TcxControl::MouseEnter(TControl* control) {
    if ((control && control != this) || mouseEnterCount_ != 0) return;
    mouseEnterCount_ = 1;
    if (OnMouseEnter) OnMouseEnter(this);
}

void TcxControl::MouseLeave(TControl* control) {
    if ((control && control != this) || mouseEnterCount_ != 1) return;
    mouseEnterCount_ = 0;
    if (OnMouseLeave) OnMouseLeave(this);
}

void TcxControl::FocusEnter() {}

void TcxControl::FocusLeave() {}

bool TcxControl::MayFocus() { return true; }

// The meeting point for whatever alters the client area: resizing, a new border style, a new bar
// thickness, and bars that appear or vanish. UpdateScrollBars calls it too, which is how its
// nested passes arise.
void TcxControl::BoundsChanged() {
    CheckUpdateScrollBars();
    if (InvalidatesChildren()) Invalidate();
}

void TcxControl::ColorChanged() {}

void TcxControl::CursorChanged() {}

void TcxControl::FocusChanged() {
    if (OnFocusChanged) OnFocusChanged(this);
}

void TcxControl::FontChanged() {
    if (auto* self = Supports<IcxFontListener>(static_cast<TObject*>(this))) self->Changed(this, Font());
    // The loop runs over a copy, because a listener may add or remove entries while it is being
    // called, and that would invalidate the iterators of the real list.
    const std::vector<IcxFontListener*> listeners = fontListeners_;
    for (IcxFontListener* listener : listeners) listener->Changed(this, Font());
    Invalidate();
}

void TcxControl::TextChanged() {}

void TcxControl::VisibleChanged() {}

bool TcxControl::MayProcessUnfocusedMouseDown() { return false; }

void TcxControl::DragAndDrop(const TPoint& p, bool& accepted) { DragAndDropObject()->Move(p, accepted); }

// The state and the cursor are reset and the capture released before the drag object's Finish
// runs, so its handlers find the control out of the drag already. FinishDragAndDrop calls this
// with its flag set, which keeps SetDragAndDropState from cancelling on its own.
void TcxControl::EndDragAndDrop(bool accepted) {
    SetDragAndDropState(ddsNone);
    Screen->SetCursor(savedScreenCursor_);
    SetMouseCapture(false);
    SetMouseCaptureObject(nullptr);
    DragAndDropObject()->Finish(accepted);
}

// The base refuses, so a press starts no drag of the control's own unless a descendant overrides
// this and returns true.
bool TcxControl::StartDragAndDrop(const TPoint&) { return false; }

bool TcxControl::AllowAutoDrag(int, int) { return dragAndDropState_ == ddsNone; }

bool TcxControl::CanStartDrag(TDragObject*) { return true; }

// The drag object takes the capture so that moves keep arriving outside the window. The screen
// cursor is saved before the first Move replaces it, and EndDragAndDrop puts it back.
void TcxControl::BeginDragAndDrop() {
    TcxDragAndDropObject* object = DragAndDropObject();
    object->Init();
    SetMouseCaptureObject(object);
    savedScreenCursor_ = Screen->Cursor();
    SetDragAndDropState(ddsDragging);
}

// ---------------------------------------------------------------------------
// TcxControl: class library operations
// ---------------------------------------------------------------------------

void TcxControl::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    // The menu is being freed, so the pointer is just forgotten; calling back into the menu to
    // unregister is neither needed nor wanted here.
    if (operation == opRemove && component == popupMenuComponent_) popupMenuComponent_ = nullptr;
}

void TcxControl::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    // Keeps the control's own painting out of the areas covered by child windows, which would
    // otherwise flicker or be overdrawn.
    params.Style |= WS_CLIPCHILDREN;
}

void TcxControl::CreateWnd() {
    creatingWindow_ = true;
    {
        // The flag covers just the class library's creation step, and is down again, even after a
        // failure, before the bars are set up.
        const TScopeGuard done([this] { creatingWindow_ = false; });
        TCustomControl::CreateWnd();
    }
    // Overrides are in force by now, unlike in the constructor, so this is where a descendant's
    // HasScrollBars decides whether the bars stay.
    RecreateScrollBars();
    InitScrollBars();
}

void TcxControl::DestroyWindowHandle() {
    TCustomControl::DestroyWindowHandle();
    // The button release for a press in the old window will not arrive, so the click state is
    // dropped and cannot carry over to a window created later.
    SetControlState(ControlState() & ~csClicked);
}

// If the canvas already holds a device context, its state is saved around the class library's
// painting, so an outer user of the canvas finds its clip and origin as before.
void TcxControl::PaintWindow(HDC dc) {
    if (IsLoading()) return;
    TCanvas* canvas = Canvas();
    const bool hadHandle = canvas->HandleAllocated();
    const HDC canvasDC = hadHandle ? canvas->Handle() : nullptr;
    const int saved = hadHandle ? SaveDC(canvasDC) : 0;
    const TScopeGuard restore([&] {
        if (hadHandle) RestoreDC(canvasDC, saved);
    });
    TCustomControl::PaintWindow(dc);
}

void TcxControl::Paint() {
    if (IsLoading()) return;
    controlCanvas_->BeginPaint();
    const TScopeGuard end([this] { controlCanvas_->EndPaint(); });
    DoPaint();
}

void TcxControl::Resize() {
    TCustomControl::Resize();
    BoundsChanged();
}

void TcxControl::SetParentBackground(bool value) {
    if (ParentBackground() == value) return;
    TCustomControl::SetParentBackground(value);
    ParentBackgroundChanged();
}

// The class library and its event go first and can claim the request. A position of (-1, -1) means
// the keyboard asked, and the menu then opens at the control's top left corner.
void TcxControl::DoContextPopup(TPoint mousePos, bool& handled) {
    TCustomControl::DoContextPopup(mousePos, handled);
    if (handled) return;
    const bool fromKeyboard = mousePos.x == -1 && mousePos.y == -1;
    const TPoint screen = ClientToScreen(fromKeyboard ? TPoint{0, 0} : mousePos);
    handled = DoShowPopupMenu(popupMenuComponent_, screen.x, screen.y);
}

// Mouse messages carry signed 16-bit coordinates, so in a very large control they wrap: x 40000
// arrives as -25536. Above 0x8000, which is 32768, in either direction, the real cursor position
// is used.
TPoint TcxControl::CorrectMousePos(int x, int y) {
    if (HandleAllocated() && (Width() > 0x8000 || Height() > 0x8000)) return ScreenToClient(GetCursorPosOrInvalid());
    return TPoint{x, y};
}

TPoint TcxControl::MouseMessagePos(const TMessage& message) {
    const TPoint p = MousePos(message.LParam);
    return CorrectMousePos(p.x, p.y);
}

// Works in a fixed order: focus, then the control's own drag, then BeforeMouseDown, then the class
// library's handlers. Each stage can free the control, which is why life is tested between them.
void TcxControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    const TPoint corrected = CorrectMousePos(x, y);
    x = corrected.x;
    y = corrected.y;
    mouseDownPos_ = corrected;
    const TcxObjectLife life(this);
    // Runs on the early returns too. The press counts just if the capture is still held at the
    // end, so a press refused for lack of focus does not leave pressed_ set.
    const TScopeGuard finally([&] {
        if (life.Alive() && MouseCapture()) pressed_ = true;
    });
    if (CanFocusOnClickAt(x, y) && !(shift & ssDouble)) {
        const TRect before = BoundsRect();
        SetFocus();
        if (!life.Alive()) return;
        TCustomForm* form = GetParentForm(this);
        // The form may already regard this control as active while Windows has the focus
        // elsewhere; the focus is then moved directly.
        if (form && form->ActiveControl() == this && !Focused()) ::SetFocus(Handle());
        // When focus was refused, for instance because another control kept it, the press is
        // dropped unless a descendant asks for it.
        if (!Focused() && !MayProcessUnfocusedMouseDown()) {
            SetMouseCapture(false);
            return;
        }
        // Taking focus can make a parent scroll and move this control. If Left goes from 10 to 4,
        // x grows by 6, so the point stays at the same place on the screen.
        if (CorrectsMousePosAfterFocus()) {
            x += before.left - Left();
            y += before.top - Top();
        }
    }
    if (!finishingDragAndDrop_) {
        // A double click never starts a drag. An accepted press starts at once if the drag object
        // wants that, or waits for MouseMove to leave the threshold. Another press cancels
        // whatever drag is still open.
        if (button == mbLeft && !(shift & ssDouble) && StartDragAndDrop(TPoint{x, y})) {
            if (DragAndDropObject()->GetImmediateStart())
                BeginDragAndDrop();
            else
                SetDragAndDropState(ddsPending);
        } else {
            FinishDragAndDrop(false);
        }
    }
    if (!life.Alive()) return;
    BeforeMouseDown(button, shift, x, y);
    if (!life.Alive()) return;
    TCustomControl::MouseDown(button, shift, x, y);
}

void TcxControl::MouseMove(TShiftState shift, int x, int y) {
    const TPoint corrected = CorrectMousePos(x, y);
    x = corrected.x;
    y = corrected.y;
    TCustomControl::MouseMove(shift, x, y);
    // The move that leaves the threshold both starts the drag and delivers its first position, as
    // the test below sees the new state.
    if (dragAndDropState_ == ddsPending && !IsInsideDragThreshold(x, y)) BeginDragAndDrop();
    if (dragAndDropState_ == ddsDragging) {
        bool accepted = false;
        DragAndDrop(TPoint{x, y}, accepted);
    }
}

void TcxControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    const TPoint corrected = CorrectMousePos(x, y);
    pressed_ = false;
    // The drag is settled before the class library's handlers run, so a mouse-up event finds no
    // drag pending.
    AfterMouseUp();
    TCustomControl::MouseUp(button, shift, corrected.x, corrected.y);
}

// ---------------------------------------------------------------------------
// TcxControl: messages
// ---------------------------------------------------------------------------

void TcxControl::WndProc(TMessage& message) {
    // A message taken by the gesture helper or the scroll bar manager ends here; neither the class
    // library nor the closing step below sees it.
    if (HandleGestureMessage(message)) return;
    if (scrollBarsManager_->HandleMessage(message)) return;
    const TcxObjectLife life(this);
    const UINT msg = message.Msg;
    // Runs after the message, also when handling raised, while the control
    // lives.
    const TScopeGuard after([&] {
        if (!life.Alive() || IsDestroying()) return;
        switch (msg) {
            case WM_SETFOCUS:
                FocusEnter();
                FocusChanged();
                break;
            case WM_KILLFOCUS:
                FocusLeave();
                FocusChanged();
                break;
            case WM_RBUTTONUP: rightButtonUpInProgress_ = false; break;
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN: {
                const TPoint p = MouseMessagePos(message);
                const TMouseButton button =
                    msg == WM_LBUTTONDOWN ? mbLeft : (msg == WM_RBUTTONDOWN ? mbRight : mbMiddle);
                StartDragOrScrollByMouse(button, p.x, p.y);
                break;
            }
            default: break;
        }
    });
    // Left presses can bypass the class library. At design time this happens where
    // GetDesignHitTest claims the point, and at run time when dragging is automatic.
    const bool leftPress = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK;
    bool direct = false;
    if (leftPress && !Dragging()) {
        const TPoint p = MouseMessagePos(message);
        direct = IsDesigning() ? GetDesignHitTest(p.x, p.y, ssLeft) : DragMode() == dmAutomatic;
    }
    if (direct) {
        // Straight to the handlers: the class library's automatic drag
        // start is left out, StartDragOrScrollByMouse decides later.
        if (!IsControlMouseMsg(message)) {
            // The direct path skips the code that would mark the button as down, so the state is
            // set here for the handlers and cleared afterwards.
            SetControlState(ControlState() | csLButtonDown);
            const TScopeGuard clear([&] {
                if (life.Alive()) SetControlState(ControlState() & ~csLButtonDown);
            });
            Dispatch(message);
        }
    } else {
        // Stays set for the whole handling of the release, including any context menu it opens,
        // and is cleared in the closing step above.
        if (msg == WM_RBUTTONUP) rightButtonUpInProgress_ = true;
        TCustomControl::WndProc(message);
    }
}

// Translates keys_ into the answer to WM_GETDLGCODE. HandleKeyDown sends that message to its own
// window to learn whether a navigation key belongs to the control or to the form.
LRESULT TcxControl::DialogCode() {
    LRESULT code = 0;
    if (keys_ & kAll) code |= DLGC_WANTALLKEYS;
    if (keys_ & kArrows) code |= DLGC_WANTARROWS;
    if (keys_ & kChars) code |= DLGC_WANTCHARS;
    // Ctrl+Tab stays the form's, to move between pages.
    if ((keys_ & kTab) && GetKeyState(VK_CONTROL) >= 0) code |= DLGC_WANTTAB;
    return code;
}

void TcxControl::Dispatch(TMessage& message) {
    switch (message.Msg) {
        // Ends a drag as not accepted before dropping the capture, so the drag object hears about
        // the end while the control still knows of it.
        case WM_CANCELMODE:
            TCustomControl::Dispatch(message);
            FinishDragAndDrop(false);
            CancelMouseOperation();
            return;
        case WM_CONTEXTMENU: HandleContextMenu(message); return;
        case WM_ERASEBKGND: HandleEraseBackground(message); return;
        case WM_GETDLGCODE: message.Result = DialogCode(); return;
        case WM_NCCALCSIZE:
            TCustomControl::Dispatch(message);
            // Posted and not handled on the spot, because the window's new size is not in force
            // until this message has been answered.
            if (HandleAllocated()) PostMessageW(Handle(), DXM_RECALCSCROLLBARS, 0, 0);
            return;
        case WM_NCPAINT: HandleNcPaint(message); return;
        case WM_PAINT: HandlePaintMessage(message); return;
        case WM_PRINT:
            TCustomControl::Dispatch(message);
            if ((message.LParam & PRF_NONCLIENT) && HasNonClientArea())
                PaintNonClientArea(reinterpret_cast<HDC>(message.WParam));
            return;
        case WM_SETCURSOR: HandleSetCursor(message); return;
        case WM_TABLET_QUERYSYSTEMGESTURESTATUS_: message.Result = cxTabletDisableFlicks; return;
        case CM_COLORCHANGED:
            ColorChanged();
            TCustomControl::Dispatch(message);
            return;
        case CM_CURSORCHANGED:
            CursorChanged();
            TCustomControl::Dispatch(message);
            return;
        case CM_DESIGNHITTEST:
            TCustomControl::Dispatch(message);
            // A claim by the class library stands; GetDesignHitTest is asked just when nothing
            // else wanted the point.
            if (message.Result == 0) {
                const TPoint p = MousePos(message.LParam);
                message.Result = GetDesignHitTest(p.x, p.y, MouseKeysToShiftState(message.WParam)) ? 1 : 0;
            }
            return;
        case CM_FONTCHANGED:
            TCustomControl::Dispatch(message);
            FontChanged();
            return;
        case CM_INVALIDATE: HandleInvalidate(message); return;
        case CM_MOUSEENTER:
        case CM_MOUSELEAVE: {
            TCustomControl::Dispatch(message);
            // The message names a child in LParam when the pointer entered or left that child;
            // null means this control itself.
            auto* control = message.LParam ? reinterpret_cast<TControl*>(message.LParam) : this;
            if (message.Msg == CM_MOUSEENTER)
                MouseEnter(control);
            else
                MouseLeave(control);
            return;
        }
        case DXM_RECALCSCROLLBARS: HandleRecalcScrollBars(); return;
        case CM_TEXTCHANGED:
            TCustomControl::Dispatch(message);
            TextChanged();
            return;
        case CM_VISIBLECHANGED:
            TCustomControl::Dispatch(message);
            VisibleChanged();
            return;
        case CN_KEYDOWN: HandleKeyDown(message, false); return;
        case CN_SYSKEYDOWN: HandleKeyDown(message, true); return;
        default: TCustomControl::Dispatch(message); return;
    }
}

void TcxControl::HandlePaintMessage(TMessage& message) {
    // A device context in WParam means that someone wants a copy drawn there, so the painting goes
    // straight into it without a buffer. The other two branches handle real window painting,
    // through desktop composition or a memory buffer.
    if (message.WParam || !IsDoubleBuffered())
        HandleControlPaint(message);
    else if (IsCompositionEnabled() && AllowsCompositionPaint())
        PaintWindowUpdateOnGlass(Handle(), NeedsBlackOpaquePaint());
    else
        PaintControlBuffered(this);
}

// The class library's paint handler, drawing the non-client area of a copy
// first and leaving the opaque graphic children out of PaintWindow.
void TcxControl::HandleControlPaint(TMessage& message) {
    HDC dc = reinterpret_cast<HDC>(message.WParam);
    PAINTSTRUCT ps{};
    const bool began = !dc;
    TcxRegion updateRegion;
    if (began) {
        // The update region is read before BeginPaint, which marks the window as valid and empties
        // it.
        const bool hasRegion = GetControlUpdateRegion(this, updateRegion.Handle());
        dc = BeginPaint(Handle(), &ps);
        if (hasRegion) SelectClipRgn(dc, updateRegion.Handle());
    }
    const TScopeGuard endPaint([&] {
        if (began) EndPaint(Handle(), &ps);
    });
    if ((ControlState() & csPaintCopy) && HasNonClientArea()) {
        const TPoint offset = GetClientOffsetInWindow(Handle());
        const TRect margins = GetNonClientMargins();
        if (TcxPaintCanvas* canvas = cxPaintCanvas()) {
            canvas->BeginPaintDC(dc);
            const TScopeGuard end([canvas] { canvas->EndPaint(); });
            // DrawNonClientArea uses window coordinates. With a client offset of (5, 23) and
            // margins of 2 and 20, the origin moves by (-3, -3), so the margins begin at the
            // copy's own corner.
            OffsetViewportOrgEx(dc, -(offset.x - margins.left), -(offset.y - margins.top), nullptr);
            DrawNonClientArea(canvas);
        }
        OffsetViewportOrgEx(dc, margins.left, margins.top, nullptr);
        const TRect client = ClientRect();
        IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    }
    // Opaque graphic children cover their area completely, so it is cut out of the control's own
    // painting to avoid drawing the same pixels twice.
    bool hasGraphicChildren = false;
    for (int i = 0; i < ControlCount(); ++i)
        if (!dynamic_cast<TWinControl*>(Controls(i))) hasGraphicChildren = true;
    if (hasGraphicChildren) {
        const int saved = SaveDC(dc);
        int clip = SIMPLEREGION;
        // Stops as soon as the clip is empty; PaintWindow is then skipped, since nothing of the
        // control itself would show.
        for (int i = 0; i < ControlCount() && clip != NULLREGION; ++i) {
            TControl* child = Controls(i);
            if (dynamic_cast<TWinControl*>(child)) continue;
            // At design time a hidden child is still displayed unless its style forbids it, so it
            // counts as covering its area.
            const bool shown =
                child->Visible() || (child->HasState(csDesigning) && !(child->ControlStyle() & csNoDesignVisible));
            if (!shown || !(child->ControlStyle() & csOpaque)) continue;
            const TRect r = child->BoundsRect();
            clip = ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
        }
        if (clip != NULLREGION) PaintWindow(dc);
        // Lifts the cut-outs again, because PaintControls draws precisely those children next.
        RestoreDC(dc, saved);
    } else {
        PaintWindow(dc);
    }
    PaintControls(dc, nullptr);
}

void TcxControl::HandleEraseBackground(TMessage& message) {
    const bool buffered = IsBufferedEraseMessage(message);
    if (!buffered && !HandlesEraseBackground()) {
        message.Result = 0;
        return;
    }
    // With double buffering an ordinary erase message is answered as done without drawing, as the
    // background is drawn into the buffer during painting. Drawing it here too would cause
    // flicker.
    if (buffered || !IsDoubleBuffered()) EraseBackgroundOnDC(reinterpret_cast<HDC>(message.WParam));
    message.Result = 1;
}

void TcxControl::HandleNcPaint(TMessage& message) {
    TCustomControl::Dispatch(message);
    if (!HasNonClientArea()) return;
    DWORD flags = DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS | DCX_VALIDATE;
    TRegionHandle region;
    // A WParam of 1 stands for the whole frame. Otherwise it is a region that belongs to the
    // message, so a copy is made and its ownership passes to the window device context.
    if (message.WParam != 1) {
        region.Reset(CreateRectRgn(0, 0, 0, 0));
        CombineRgn(region.Get(), reinterpret_cast<HRGN>(message.WParam), nullptr, RGN_COPY);
        flags |= DCX_INTERSECTRGN;
    }
    const TWindowDC dc(Handle(), std::move(region), flags);
    if (dc.Get()) PaintNonClientArea(dc.Get());
    message.Result = 0;
}

void TcxControl::HandleSetCursor(TMessage& message) {
    // Leaves the cursor to the class library when the pointer is over a child window, during a
    // drag, or while the application has set a screen-wide cursor.
    if (reinterpret_cast<HWND>(message.WParam) == Handle() && dragAndDropState_ == ddsNone &&
        Screen->Cursor() == crDefault) {
        const TPoint p = ScreenToClient(GetCursorPosOrInvalid());
        const TCursor cursor = GetCursor(p.x, p.y);
        if (cursor != crDefault) {
            ::SetCursor(Screen->Cursors(cursor));
            message.Result = 1;
            return;
        }
    }
    TCustomControl::Dispatch(message);
}

void TcxControl::HandleContextMenu(TMessage& message) {
    const TPoint screen = MousePos(message.LParam);
    const bool fromKeyboard = screen.x == -1 && screen.y == -1;
    // A right-click on a windowed bar reaches the control too (the bar
    // passes its WM_CONTEXTMENU on): no menu there either.
    const bool onBars = !fromKeyboard && (IsPointInScrollBarArea(ScreenToClient(screen)) ||
                                          (windowedScrollBars_ &&
                                           windowedScrollBars_->IsPointOnBarWindows(ScreenToClient(screen))));
    // A result of 1 marks the request as handled, so no menu opens while a bar holds the capture
    // or the pointer is on a bar.
    if (scrollBarsManager_->IsCapture() || onBars) {
        message.Result = 1;
        return;
    }
    TCustomControl::Dispatch(message);
}

void TcxControl::HandleInvalidate(TMessage& message) {
    if (!HandleAllocated() || IsDestroying()) return;
    // The parent is told with a WParam of 1, which it passes further up without repainting itself;
    // the next test is what stops it.
    if (Parent()) Parent()->Perform(CM_INVALIDATE, 1);
    if (message.WParam != 0) return;
    // The background is erased as well unless the control is opaque and covers its area anyway.
    InvalidateRect(Handle(), nullptr, !(ControlStyle() & csOpaque));
    if (!InvalidatesChildren()) return;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* child = Controls(i);
        auto* asked = Supports<IcxInvalidatableChild>(static_cast<TObject*>(child));
        auto* windowed = dynamic_cast<TWinControl*>(child);
        // Repaints children that ask for it, and windowed children that let the parent's surface
        // show through; an opaque child without parent background keeps its contents.
        if ((asked && asked->IsInvalidatedWithParent()) ||
            (windowed && (!(child->ControlStyle() & csOpaque) || windowed->ParentBackground())))
            child->Invalidate();
    }
}

// A result of 1 means the key has been used, and 0 lets it go on to the control as an ordinary
// key. Shortcuts come first, then an open drag, then the parents, then the form's dialog keys.
void TcxControl::HandleKeyDown(TMessage& message, bool system) {
    message.Result = 1;
    const auto key = static_cast<WORD>(message.WParam);
    if (!system) UpdateUIState(key);
    if (IsShortCut(message)) return;
    // During a drag any ordinary key cancels it and is swallowed, so Escape does not also close a
    // dialog.
    if (!system && dragAndDropState_ != ddsNone) {
        FinishDragAndDrop(false);
        return;
    }
    if (IsDesigning()) {
        message.Result = 0;
        return;
    }
    if (Perform(CM_CHILDKEY, key, reinterpret_cast<LPARAM>(this)) != 0) return;
    TCustomForm* form = GetParentForm(this);
    if (system) {
        if (form && form->Perform(CM_DIALOGKEY, key, message.LParam) != 0) return;
        message.Result = 0;
        return;
    }
    // Stays 0 for keys without a dialog meaning, which then reach the control without the form
    // being asked.
    LRESULT needed = 0;
    switch (key) {
        case VK_CANCEL:
        case VK_RETURN:
        case VK_ESCAPE:
        case VK_EXECUTE: needed = DLGC_WANTALLKEYS; break;
        case VK_TAB: needed = DLGC_WANTTAB; break;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: needed = DLGC_WANTARROWS; break;
        default: break;
    }
    // The form gets the key when the control claims it neither through CM_WANTSPECIALKEY nor in
    // its dialog code. With kTab missing from keys_, Tab goes to the form and can move the focus;
    // with kTab set and Ctrl up, the result is 0 and the control receives it.
    if (needed && Perform(CM_WANTSPECIALKEY, key, message.LParam) == 0 &&
        !(SendMessageW(Handle(), WM_GETDLGCODE, 0, 0) & needed))
        if (form && form->Perform(CM_DIALOGKEY, key, message.LParam) != 0) return;
    message.Result = 0;
}

void TcxControl::HandleRecalcScrollBars() {
    if (!HasScrollBars() || !windowedScrollBars_) return;
    const TScrollStyle kinds = GetScrollBars();
    bool changed = false;
    if (kinds == ssHorizontal || kinds == ssBoth) changed = windowedScrollBars_->CheckBarThickness(sbHorizontal);
    // The check stands to the left of the || so that it runs even when the horizontal bar has
    // already changed.
    if (kinds == ssVertical || kinds == ssBoth) changed = windowedScrollBars_->CheckBarThickness(sbVertical) || changed;
    if (changed) BoundsChanged();
}

// Which system setting changed does not matter here; the bar thickness is simply compared again.
void TcxControl::Changed(int) { PostCheckScrollBars(); }

void TcxControl::TranslationChanged() { ResourceStringsChanged(); }

namespace {

// A TcxControl answers through its own IsDesigning, which a descendant may define differently;
// other components are judged by their state flag.
bool IsComponentDesigning(TComponent* component) {
    auto* control = dynamic_cast<TcxControl*>(component);
    return control ? control->IsDesigning() : component->HasState(csDesigning);
}

}  // namespace

// Has to be paired with FinishControlBaseUnit, which takes the test function out again so that it
// is not called after shutdown.
void StartControlBaseUnit() {
    GroupDescendentsWith(TcxControlChildComponent::StaticClass(), TControl::StaticClass());
    SetDesigningTest(IsComponentDesigning);
}

void FinishControlBaseUnit() { SetDesigningTest(nullptr); }
