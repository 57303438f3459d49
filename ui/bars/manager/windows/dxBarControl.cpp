/*
 * Implements the base of the bar windows: it creates controls for the item links, places and
 * paints them, and handles messages, shadows and hints. Controls are made with the window handle
 * and freed with it, while the links outlive them, so a rebuild remembers things by link. Windows
 * form a chain through their parent and child pointers, and dxBarActiveControl marks the end that
 * has the mouse; windows outside that chain ignore mouse messages. State flags keep creation,
 * destruction, rebuilding and painting from running into each other. Many calls can free the
 * window, so code that continues after them first asks a TcxObjectLife.
 */
#include "ui/bars/manager/windows/dxBarControl.h"

#include "platform/controls/forms.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarEditControls.h"
#include "ui/foundation/controls/dxFading.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/popups/dxShadowWindow.h"

#include <windowsx.h>

#include <algorithm>

// What CollapseContainerItems needs to undo one expansion: the container, its link, the position
// the link had, and the record of the links generated for it.
struct TCustomdxBarControl::TExpandedContainer {
    TCustomdxBarContainerItem* Item = nullptr;
    TdxBarItemLink* Link = nullptr;
    int Index = -1;
    TdxBarContainerLinkData Data;
};

// ---------------------------------------------------------------------------
// Creation and destruction
// ---------------------------------------------------------------------------

TCustomdxBarControl::TCustomdxBarControl(TComponent* owner)
    : TCustomControl(owner), manager_(dynamic_cast<TdxBarManager*>(owner)) {
    // The owner has to be a bar manager. Later code uses manager_ without a test, so construction
    // fails here rather than leave it null.
    if (!manager_) throw EInvalidCast(L"Invalid class typecast");
    dxBarAddBarControl(this);
    // Without this style the base class does not capture the mouse on a press by itself.
    SetControlStyle(ControlStyle() & ~csCaptureMouse);
    UpdateDoubleClicks();
    SetColor(clBtnFace);
    SetVisible(false);
    SetBounds(100, 100, 30, 50);
}

void TCustomdxBarControl::AfterConstruction() {
    TCustomControl::AfterConstruction();
    // Done after the constructors, when the object is complete, so GetViewInfoClass is asked of
    // the finished window and not of a half-built one.
    CreateSubObjects();
}

// Everything that asks the window's own operations runs here, while the
// whole window still exists; the destructor only lets the class library go.
void TCustomdxBarControl::BeforeDestruction() {
    TCustomControl::BeforeDestruction();
    // Set before anything is freed. The child tests in this method and the mouse and keyboard
    // steps in ReleaseWindowResources use it to recognise a window that is already going.
    SetStateFlag(sfDestructionBegun, true);
    // A child freed here runs this same method and clears childBar_ through its parent pointer.
    // The next test therefore matters only for a child whose own destruction had begun earlier.
    if (childBar_ && !childBar_->HasStateFlag(sfDestructionBegun)) TObject::Free(childBar_);
    // A child already going (it started this window's close) outlives it:
    // it must not call back into this window once it is freed.
    if (childBar_ && childBar_->parentBar_ == this) childBar_->parentBar_ = nullptr;
    childBar_ = nullptr;
    // The parent forgets this window; this window keeps its parent while it
    // goes, as its own teardown still asks it (the opener, the popup level).
    if (parentBar_ && parentBar_->childBar_ == this) parentBar_->childBar_ = nullptr;

    if (dxBarActiveControl == this) dxBarActiveControl = nullptr;
    manager_->EndMouseTracking(this);
    NotifyDestroying();
    // The manager must let go of a selected control of this window before DestroyControls frees
    // it, or it would keep a pointer to a freed control.
    if (TdxBarItemControl* selected = manager_->SelectedItemControl())
        if (selected->BarWindow() == this) {
            manager_->SetSelectedItemControl(nullptr);
            manager_->HideHint();
        }
    manager_->ForgetHintObject(this);
    DestroyControls();
    // The handle goes while the links and the shadow still exist, because ending the window runs
    // PrepareWindowEnd, which uses both. The links are told of the loss only afterwards.
    if (HandleAllocated()) DestroyHandle();
    if (links_) links_->BarControlDestroying(this);
    PrepareDestroy();
    // From here on dxBarIsBarControlAlive answers no for this window.
    dxBarRemoveBarControl(this);
    ClearObjectLinks(this);
    DestroySubObjects();
    SetStateFlag(sfDestroyed, true);
}

TCustomdxBarControl::~TCustomdxBarControl() {
    // A window deleted without Free still leaves the registry.
    dxBarRemoveBarControl(this);
}

void TCustomdxBarControl::CreateSubObjects() {
    controlCanvas_ = std::make_unique<TcxCanvas>(Canvas());
    barViewInfo_ = GetViewInfoClass()->New<TCustomdxBarControlViewInfo, TCustomdxBarControl*>(this);
    // A size of 0 by 0 means that nothing is cached, the same state InvalidateBackgroundCache
    // returns to.
    backgroundCache_ = new TcxBitmap(0, 0);
    shadowWindow_ = new TdxBarShadow(this);
}

void TCustomdxBarControl::DestroySubObjects() {
    // Each pointer is nulled as its object goes, since PrepareWindowEnd, InvalidateBackgroundCache
    // and the WM_WINDOWPOSCHANGED case test them for null.
    FreeAndNil(shadowWindow_);
    FreeAndNil(backgroundCache_);
    FreeAndNil(barViewInfo_);
    controlCanvas_.reset();
    screenCanvas_.reset();
}

void TCustomdxBarControl::CreateWindowHandle(const TCreateParams& params) {
    TCustomControl::CreateWindowHandle(params);
    // The item controls are made only once there is a window handle for them to work with.
    CreateControls();
    UpdateWindowEffects();
}

void TCustomdxBarControl::CreateWnd() {
    TCustomControl::CreateWnd();
    // The font is assigned first, because CalcDrawingConsts measures text with it.
    AssignFont();
    CalcDrawingConsts();
}

void TCustomdxBarControl::DestroyWindowHandle() {
    PrepareWindowEnd();
    TCustomControl::DestroyWindowHandle();
}

void TCustomdxBarControl::PrepareWindowEnd() {
    // The shadow windows are owned by this window: they go first.
    if (shadowWindow_) shadowWindow_->SetVisible(false);
    // The controls hear that their window is ending while they still exist; DestroyControls then
    // frees them.
    if (HandleAllocated()) ReleaseWindowResources();
    DestroyControls();
}

void TCustomdxBarControl::ReleaseWindowResources() {
    // A window that goes on without its handle no longer has the mouse; it
    // leaves the keyboard mode unless its handle is made again at once.
    if (!IsDestroying() && !HasStateFlag(sfDestructionBegun)) {
        // Leaving the mouse or the keyboard mode can run code that frees this window, so its life
        // is checked after each of the two before any member is read.
        TcxObjectLife self(this);
        DoMouseLeave();
        if (!self.Alive()) return;
        if (!KeepsModeWhileRemade()) {
            LeaveFocusedMode();
            if (!self.Alive()) return;
        }
    }
    if (!links_) return;
    for (int i = 0; i < links_->GetFullItemCount(); ++i)
        if (TdxBarItemControl* control = links_->GetFullItem(i)->Control()) control->BarWindowDestroying();
}

void TCustomdxBarControl::NotifyDestroying() {
    if (DestroyNotify) DestroyNotify(this);
}

bool TCustomdxBarControl::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdxBarHintClient::IID) {
        // Each interface is a separate base of this class, so the cast must come before the
        // pointer is stored as void. Storing the plain this pointer could hand out the wrong
        // address.
        obj = static_cast<IdxBarHintClient*>(this);
        return true;
    }
    if (iid == IdxBarCustomHintSupport::IID) {
        obj = static_cast<IdxBarCustomHintSupport*>(this);
        return true;
    }
    if (iid == IcxHintContainerSource::IID) {
        obj = static_cast<IcxHintContainerSource*>(this);
        return true;
    }
    return TCustomControl::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// Structure
// ---------------------------------------------------------------------------

// A window dropped from either end of a link forgets the other one as well,
// so that no window goes on naming one that may be freed without it.
void TCustomdxBarControl::SetChildBar(TCustomdxBarControl* bar) {
    if (childBar_ == bar) return;
    TCustomdxBarControl* old = childBar_;
    // The own field is set before the other window is called, and that ends the mutual calls. For
    // A.SetChildBar(B), A names B first; B.SetParentBar(A) then finds that A already names it and
    // does not call back.
    childBar_ = bar;
    if (old && old->parentBar_ == this) old->SetParentBar(nullptr);
    if (bar && bar->parentBar_ != this) bar->SetParentBar(this);
}

void TCustomdxBarControl::SetParentBar(TCustomdxBarControl* bar) {
    if (parentBar_ == bar) return;
    TCustomdxBarControl* old = parentBar_;
    // The same rule from the other end. Moving B from A to C makes A forget B, then C take B, and
    // C in turn drops the child it had before.
    parentBar_ = bar;
    if (old && old->childBar_ == this) old->SetChildBar(nullptr);
    if (bar && bar->childBar_ != this) bar->SetChildBar(this);
}

void TCustomdxBarControl::SetItemLinks(TdxBarItemLinks* links) { links_ = links; }

void TCustomdxBarControl::SetDockingStyle(TdxBarDockingStyle style) {
    if (dockingStyle_ == style) return;
    dockingStyle_ = style;
    // A changed style makes the cached background stale, and sends the font message although the
    // font itself has not changed. Setting the same style again does none of this.
    InvalidateBackgroundCache();
    Perform(CM_FONTCHANGED);
    UpdateWindowEffects();
}

TdxBarPainter* TCustomdxBarControl::GetPainter() {
    // A painter of the window's own wins, then the one found up the parent chain, then the
    // manager's default. A sub-menu thus looks like the bar that opened it.
    if (ownPainter_) return ownPainter_;
    if (parentBar_) return parentBar_->GetPainter();
    return manager_->DefaultPainter();
}

TCustomImageList* TCustomdxBarControl::GetImages() const {
    TCustomImageList* images = links_ ? links_->GetImages() : nullptr;
    // Without images of its own a window borrows those of the nearest parent that has some. The
    // result is null when no window up the chain has any.
    if (!images && parentBar_) images = parentBar_->GetImages();
    return images;
}

TFont* TCustomdxBarControl::GetEditFont() { return manager_->EditFont(); }
HFONT TCustomdxBarControl::GetEditFontHandle() { return GetEditFont()->Handle(); }
TdxFader* TCustomdxBarControl::GetFader() { return dxFader(); }
TCustomForm* TCustomdxBarControl::GetParentForm() { return dxBarFormOfComponent(manager_); }
// An empty opener rectangle means that the window has no opener, even if openerControl_ is still
// set.
TWinControl* TCustomdxBarControl::GetOpenerControl() { return IsRectEmpty(&openerRect_) ? nullptr : openerControl_; }
bool TCustomdxBarControl::IsFlatStyle() const { return manager_->Style() == bmsFlat; }
bool TCustomdxBarControl::UsesFlatBrushes() { return GetPainter()->BarUsesNativeColors(this); }
HBRUSH TCustomdxBarControl::GetToolbarFlatBrush() { return GetPainter()->GetManagerBarBrush(manager_); }
bool TCustomdxBarControl::IsCustomizing() { return manager_->IsCustomizing(); }
bool TCustomdxBarControl::AllowsCustomizing() { return manager_->IsDesigning(); }

unsigned TCustomdxBarControl::GetBehaviorOptions() { return parentBar_ ? parentBar_->GetBehaviorOptions() : 19; }

int TCustomdxBarControl::GetControlTextSize(TdxBarItemControl* control) {
    // Controls whose style assigns a font measure their own text height.
    return control && control->HasStyleFont() ? control->GetTextSize() : textHeight_;
}

int TCustomdxBarControl::GetSeparatorSizeBefore(TdxBarItemLink* link) {
    // The first visible link gets no separator even when it begins a group, as there is nothing
    // above it to part from. A link that is not visible has no index above 0 either.
    if (link->BeginGroup() && links_ && links_->IndexOfVisibleItem(link) > 0) return GetSeparatorSize();
    return 0;
}

// Either the manager's update lock or the window's own layout lock is enough; rebuilding and item
// painting both wait for the two to be lifted.
bool TCustomdxBarControl::IsLocked() { return manager_->IsUpdateLocked() || layoutLockCount_ > 0; }

// ---------------------------------------------------------------------------
// Canvas and font
// ---------------------------------------------------------------------------

TcxCanvas* TCustomdxBarControl::GetCanvas() {
    // Text can be measured before the window has a handle: a screen canvas serves until then and
    // is dropped on the first call after the handle exists. It is reset before UpdateCanvasFont
    // runs, because that method calls back here and must now get the control's canvas.
    if (HandleAllocated()) {
        if (screenCanvas_) {
            screenCanvas_.reset();
            UpdateCanvasFont();
        }
        return controlCanvas_.get();
    }
    if (!screenCanvas_) {
        screenCanvas_ = std::make_unique<TcxScreenCanvas>();
        UpdateCanvasFont();
    }
    return screenCanvas_.get();
}

void TCustomdxBarControl::UpdateCanvasFont() {
    // GetCanvas and this method call each other. Called with neither a handle nor a screen canvas,
    // GetCanvas below creates one and asks for its font again; the flag stops that second call,
    // and the first goes on to set the font.
    if (HasStateFlag(sfUpdatingFont)) return;
    SetStateFlag(sfUpdatingFont, true);
    const TScopeGuard clear([this] { SetStateFlag(sfUpdatingFont, false); });
    TFont* canvasFont = GetCanvas()->GetFont();
    if (IsTextRotated()) {
        LOGFONTW logFont{};
        GetObjectW(Font()->Handle(), sizeof(logFont), &logFont);
        // Windows counts these angles in tenths of a degree, counterclockwise, so -900 turns the
        // text 90 degrees clockwise. Only TrueType fonts are asked for, since bitmap fonts cannot
        // be turned.
        logFont.lfEscapement = -900;
        logFont.lfOrientation = -900;
        logFont.lfOutPrecision = OUT_TT_ONLY_PRECIS;
        canvasFont->SetHandle(CreateFontIndirectW(&logFont));
    } else {
        canvasFont->Assign(Font());
    }
}

// ---------------------------------------------------------------------------
// Drawing constants and layout
// ---------------------------------------------------------------------------

void TCustomdxBarControl::CalcDrawingConsts() {
    // The text height comes first, because the scale and the arrow are derived from it. With a
    // reference of 20, a text of 30 gives scale 1.5 and arrow 6; a text of 15 gives 0.75 and 3,
    // which are raised to the minimums 1.0 and 4.
    textHeight_ = CalcTextSize();
    textScale_ = std::max(static_cast<double>(textHeight_) / GetReferenceTextSize(), 1.0);
    arrowHeight_ = std::max(4, textHeight_ / 5);
    iconColumnWidth_ = CalcIconColumnWidth();
    // A single digit in the edit font stands for the size of edit text: its height leads to the
    // edit height, its width to the width of the combo arrow.
    TSize digit{};
    MeasureTextExtent(GetEditFont(), L"0", 0, digit);
    editHeight_ = GetPainter()->CalcEditTextHeight(this, digit.cy);
    comboArrowWidth_ = GetPainter()->CalcComboArrowWidth(this, digit.cx);
}

int TCustomdxBarControl::CalcTextSize() { return GetPainter()->GetMenuTextHeight(GetCanvas()); }
int TCustomdxBarControl::GetReferenceTextSize() { return GetPainter()->GetMenuMinItemHeight(); }
int TCustomdxBarControl::CalcIconColumnWidth() { return GetPainter()->GetSubMenuItemHeight(this); }
int TCustomdxBarControl::GetSubMenuOffset() { return GetPainter()->GetBarRowIndent(); }

void TCustomdxBarControl::UpdateLayout() { CalcItemsRect(); }

void TCustomdxBarControl::CalcItemsRect() {
    TRect margins{};
    GetItemsMargins(margins);
    // The margins are taken off on all four sides. A client area of 200 by 50 with margins of 3
    // leaves the content from (3, 3) to (197, 47).
    contentRect_ = ClientRect();
    contentRect_.left += margins.left;
    contentRect_.top += margins.top;
    contentRect_.right -= margins.right;
    contentRect_.bottom -= margins.bottom;
}

void TCustomdxBarControl::CalcControlsPositions(int kind, int firstIndex) {
    visibleContentRect_ = contentRect_;
    // The top is adjusted before the links are placed, as the rows start from it. The bottom is
    // adjusted after them, when their rectangles are known, and also when there are no links.
    AdjustVisibleItemsRectTop();
    if (links_) {
        links_->BeginCalcItemRects();
        const TScopeGuard endBatch([this] { links_->EndCalcItemRects(); });
        // The old rectangles must go first: the menu pass skips links before firstIndex and stops
        // at the first row that does not fit, so those links would otherwise keep places from the
        // last layout.
        links_->ClearItemRects();
        int top = visibleContentRect_.top;
        if (kind == dxBarPaintTypeMenu)
            CalcMenuControlsPositions(firstIndex, top);
        else if (kind == dxBarPaintTypeToolbar || kind == dxBarPaintTypeRotated)
            CalcToolbarControlsPositions();
    }
    AdjustVisibleItemsRectBottom();
}

void TCustomdxBarControl::CalcMenuControlsPositions(int firstIndex, int& top) {
    top = visibleContentRect_.top;
    const int count = links_->GetVisibleItemCount();
    for (int i = firstIndex; i < count; ++i) {
        TdxBarItemLink* link = links_->GetVisibleItem(i);
        TRect row = visibleContentRect_;
        row.top = top;
        TRect r{};
        CalcMenuItemRect(link, row, r);
        // The first row that passes the bottom ends the pass, and later links get no rectangle. In
        // an area from 0 to 100 with rows of 30, the fourth row would run from 90 to 120; it is
        // placed only if CanShowPartialItem accepts it, and top then moves to 100.
        if (r.bottom > visibleContentRect_.bottom) {
            if (CanShowPartialItem(r)) {
                top = visibleContentRect_.bottom;
                link->SetItemRect(r);
            }
            return;
        }
        top = r.bottom;
        link->SetItemRect(r);
    }
}

void TCustomdxBarControl::CalcMenuItemRect(TdxBarItemLink* link, const TRect& rowRect, TRect& r) {
    r = rowRect;
    TdxBarItemControl* control = link->Control();
    r.bottom = r.top + (control ? control->GetCalculatedHeight() : 0);
    // The whole row moves down by the separator, and the caller starts the next row at its bottom,
    // so the gap is counted once. With top 40, height 20 and a separator of 6 the row runs from 46
    // to 66. A link without a control has height 0.
    OffsetRect(&r, 0, GetSeparatorSizeBefore(link));
}

void TCustomdxBarControl::CalcViewInfo() {
    // Nothing is remembered for later: whoever lifts the layout lock has to ask for the
    // calculation again.
    if (layoutLockCount_ > 0) return;
    barViewInfo_->Recalc();
}

TdxBarItemControl* TCustomdxBarControl::ItemControlAtPoint(const TPoint& point) {
    // While the manager customizes but is not designing, this base window reports no control at
    // all, so a drop position cannot be found either.
    if (IsCustomizing() && !AllowsCustomizing()) return nullptr;
    for (int i = 0; i < barViewInfo_->ControlViewInfoCount(); ++i) {
        IdxBarItemControlViewInfo* viewInfo = barViewInfo_->ControlViewInfoAt(i);
        const TRect bounds = viewInfo->GetBounds();
        if (PtInRect(&bounds, point)) return viewInfo->GetControl();
    }
    return nullptr;
}

bool TCustomdxBarControl::GetDropPosition(const TPoint& point, TdxBarItemLink*& link, bool& before) {
    TdxBarItemControl* control = ItemControlAtPoint(point);
    if (!control || !control->ItemLink()) return false;
    const TRect r = control->GetItemRect();
    link = control->ItemLink();
    // Menus and vertical bars split an item by height, other bars by width. For a menu row from 40
    // to 60 the middle is 50: y = 49 drops before the item and y = 50 after it. When the method
    // returns false, link and before are left as they were.
    before = IsVertical() || IsMenuWindow() ? point.y < (r.top + r.bottom) / 2 : point.x < (r.left + r.right) / 2;
    return true;
}

TdxBarItemControl* TCustomdxBarControl::GetControlUnderCursor() {
    POINT cursor{};
    GetCursorPos(&cursor);
    return ItemControlAtPoint(ScreenToClient(TPoint{cursor.x, cursor.y}));
}

void TCustomdxBarControl::GetControlRect(TdxBarItemControl* control, TRect& r) {
    r = control ? control->GetItemRect() : TRect{};
}

void TCustomdxBarControl::GetItemScreenRect(TdxBarItemControl* control, TRect& r) {
    GetControlRect(control, r);
    // Item rectangles are in client coordinates, so moving them by the screen position of the
    // client origin gives screen coordinates.
    const TPoint origin = ClientToScreen(TPoint{0, 0});
    OffsetRect(&r, origin.x, origin.y);
}

TRegionHandle TCustomdxBarControl::CreateItemControlRegion(TdxBarItemControl* control) {
    TRect r{};
    GetItemRegionRect(control, true, r);
    return TRegionHandle(CreateRectRgnIndirect(&r));
}

TRect TCustomdxBarControl::GetWindowRect() {
    TRect r{};
    // Without a handle the rectangle stays empty, with all sides at 0.
    if (HandleAllocated()) ::GetWindowRect(Handle(), &r);
    return r;
}

TRect TCustomdxBarControl::GetWindowRectAtOrigin() {
    TRect r = GetWindowRect();
    OffsetRect(&r, -r.left, -r.top);
    return r;
}

TPoint TCustomdxBarControl::GetClientOffsetInWindow() {
    const TRect window = GetWindowRect();
    const TPoint client = ClientToScreen(TPoint{0, 0});
    // The distance from the outer corner to the client corner, in other words the frame's left and
    // top thickness. A window at (100, 100) whose client area starts at (103, 120) gives (3, 20).
    return TPoint{client.x - window.left, client.y - window.top};
}

TRect TCustomdxBarControl::GetClientRectInWindow() {
    TRect r = ClientRect();
    const TPoint offset = GetClientOffsetInWindow();
    OffsetRect(&r, offset.x, offset.y);
    return r;
}

bool TCustomdxBarControl::IsCursorOverWindow() {
    POINT cursor{};
    GetCursorPos(&cursor);
    // Compares with the topmost window at the cursor, so the answer is no when another window
    // covers this one or when the cursor is over a child window, such as an in-place editor.
    return HandleAllocated() && WindowFromPoint(cursor) == Handle();
}

// ---------------------------------------------------------------------------
// Rebuilding
// ---------------------------------------------------------------------------

template <class Op>
void TCustomdxBarControl::Guarded(TStateFlag flag, std::uint16_t blocking, Op op) {
    // A blocked operation is dropped, not postponed. The flag is cleared by a scope guard, so an
    // exception in op cannot leave the window blocked for good.
    if ((stateFlags_ & blocking) != 0) return;
    SetStateFlag(flag, true);
    const TScopeGuard clear([this, flag] { SetStateFlag(flag, false); });
    op();
}

void TCustomdxBarControl::CreateControls() {
    // Creating and destroying block themselves and each other, so neither can change the controls
    // while the other is walking through the links.
    Guarded(sfCreatingControls, sfCreatingControls | sfDestroyingControls, [this] { DoCreateControls(); });
}

void TCustomdxBarControl::DestroyControls() {
    Guarded(sfDestroyingControls, sfCreatingControls | sfDestroyingControls, [this] { DoDestroyControls(); });
}

void TCustomdxBarControl::DoCreateControls() {
    if (!links_) return;
    for (int i = 0; i < links_->GetFullItemCount(); ++i) links_->GetFullItem(i)->CreateControl();
}

void TCustomdxBarControl::DoDestroyControls() {
    if (!links_) return;
    // Goes through all links, not just the full items that DoCreateControls uses, so a link that
    // has since left that list still loses its control.
    for (int i = 0; i < links_->Count(); ++i) links_->GetItem(i)->FreeControl();
}

void TCustomdxBarControl::RecreateControls() {
    DestroyControls();
    CreateControls();
    RefreshMouseHover();
}

void TCustomdxBarControl::RefreshMouseHover() {
    if (!HandleAllocated() || !IsCursorOverWindow()) return;
    lastCursorPos_ = TPoint{-1, -1};
    POINT cursor{};
    GetCursorPos(&cursor);
    ::ScreenToClient(Handle(), &cursor);
    // After a rebuild the mouse may rest on a new control that has received no mouse message. The
    // move is posted rather than sent, so it is handled after the current work has finished.
    PostMessageW(Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(cursor.x, cursor.y));
}

void TCustomdxBarControl::RebuildBar(bool full) {
    // A window without a handle has no controls to rebuild; they are made when the handle is
    // created.
    if (IsDestroying() || !HandleAllocated() || IsLocked()) return;
    Guarded(sfRebuilding, sfCreatingControls | sfDestroyingControls | sfRebuilding, [this, full] {
        // While customizing, the control selected here goes with the
        // rebuild; its link's new control takes the selection back.
        TdxBarItemLink* selectedLink = nullptr;
        if (IsCustomizing()) {
            if (TdxBarItemControl* selected = manager_->SelectedItemControl();
                selected && selected->BarWindow() == this) {
                // The link is kept because the control itself is about to be freed. The manager's
                // selection is cleared before the rebuild for the same reason.
                selectedLink = selected->ItemLink();
                manager_->SetSelectedItemControl(nullptr);
            }
            focusedLink_ = nullptr;
        }
        TcxObjectLife self(this);
        DoRebuild(full);
        if (!self.Alive() || !selectedLink || !links_) return;
        // The rebuild may have removed the link, so its address is only compared with the links
        // still present, and it is used once found among them.
        for (int i = 0; i < links_->Count(); ++i)
            if (links_->GetItem(i) == selectedLink) {
                if (TdxBarItemControl* control = selectedLink->Control(); control && HasItemControl(control))
                    SelectItemControl(control);
                return;
            }
    });
}

void TCustomdxBarControl::DoRebuild(bool full) {
    // In this class only a full rebuild does anything.
    if (full) RecreateControls();
}

void TCustomdxBarControl::ExpandContainerItems() {
    if (!links_) return;
    // The count is read again on each round because the fill adds links. Generated entries come up
    // in the loop as well, so a container among them is expanded too.
    for (int i = 0; i < links_->GetFullItemCount(); ++i) {
        TdxBarItemLink* link = links_->GetFullItem(i);
        auto* item = dynamic_cast<TCustomdxBarContainerItem*>(link->Item());
        if (!item) continue;
        if (!expandedContainerLinks_) expandedContainerLinks_ = new std::vector<std::unique_ptr<TExpandedContainer>>;
        // The record lives on the heap, so the address of its Data, which goes to the container,
        // stays valid when the vector grows or the pointer is moved into it.
        auto record = std::make_unique<TExpandedContainer>();
        record->Item = item;
        record->Link = link;
        // Taken before the fill and with all earlier expansions in place; CollapseContainerItems
        // relies on both.
        record->Index = link->Index();
        record->Data.ItemLink = link;
        TdxBarContainerLinkData* data = &record->Data;
        expandedContainerLinks_->push_back(std::move(record));
        const bool inPlace = item->UsesSubMenu();
        if (inPlace) link->SaveRecentIndex();
        item->FillSubMenuLinks(links_, data, link->Index() + 1);
        if (inPlace) {
            link->MoveToRecentEnd();
            // An in-place container gives way to its entries. With the container at index 3 they
            // are inserted from 4 on and slide to 3 once it is taken out, so i steps back to look
            // at the same position again.
            link->MoveToLinks(nullptr);
            --i;
        }
    }
}

void TCustomdxBarControl::CollapseContainerItems() {
    if (!expandedContainerLinks_) return;
    // The list is deleted however the method ends, and the null pointer lets the next
    // ExpandContainerItems start a new one.
    const TScopeGuard freeList([this] {
        delete expandedContainerLinks_;
        expandedContainerLinks_ = nullptr;
    });
    for (const auto& record : *expandedContainerLinks_) record->Item->RequestClearItemList();
    // Undone from last to first, so each stored index fits again. In X, A, B the container A at 1
    // becomes a1, a2, a3, and B is then recorded at 4. B returns to 4 first; then the three
    // entries go and A returns to 1, which restores X, A, B.
    for (auto it = expandedContainerLinks_->rbegin(); it != expandedContainerLinks_->rend(); ++it) {
        TExpandedContainer& record = **it;
        record.Item->RemoveListedLinks(&record.Data);
        if (record.Item->UsesSubMenu()) {
            record.Link->MoveToLinks(links_);
            record.Link->SetIndex(record.Index);
            record.Link->RestoreRecentIndex();
        }
    }
}

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

void TCustomdxBarControl::PaintItemControls() {
    TcxCanvas* canvas = GetCanvas();
    for (int i = 0; i < barViewInfo_->ControlViewInfoCount(); ++i) {
        IdxBarItemControlViewInfo* viewInfo = barViewInfo_->ControlViewInfoAt(i);
        TdxBarItemControl* control = viewInfo->GetControl();
        if (CanPaintItemControl(control)) PaintItemControl(canvas, control);
        // Cut out of the clip region whether the control was painted or not, so that later drawing
        // on this canvas, including that of the next controls, does not cover its place.
        canvas->ExcludeClipRect(viewInfo->GetBounds());
    }
}

bool TCustomdxBarControl::CanPaintItemControl(TdxBarItemControl* control) {
    if (IsDestroying() || !control) return false;
    TdxBarItemLink* link = control->ItemLink();
    if (!link || !link->Control()) return false;
    if (link->Item() && link->Item()->IsDestroying()) return false;
    // The flag refuses a control while another is being painted, and a locked window may hold
    // controls that no longer match its layout.
    if (HasStateFlag(sfPaintingControl) || IsLocked()) return false;
    return barViewInfo_->ContainsControl(control);
}

void TCustomdxBarControl::PaintItemControl(TcxCanvas* canvas, TdxBarItemControl* control) {
    SetStateFlag(sfPaintingControl, true);
    const TScopeGuard clear([this] { SetStateFlag(sfPaintingControl, false); });
    // Set afresh for each control before it is drawn, as GetBackgroundBrush asks the current
    // painter.
    itemBackgroundBrush_ = GetBackgroundBrush();
    DrawItemControl(control, canvas, control->GetItemRect());
}

void TCustomdxBarControl::DrawItemControl(TdxBarItemControl* control, TcxCanvas* canvas, const TRect& r) {
    {
        // The clip region is restored before the design frame is drawn, so the frame is not cut to
        // the control's visible bounds. A control missing from the view info has index -1 and is
        // painted without that extra clip.
        canvas->PushClipRegion();
        const TScopeGuard restore([canvas] { canvas->PopClipRegion(); });
        const int index = barViewInfo_->IndexOfControl(control);
        if (index >= 0) canvas->IntersectClipRect(barViewInfo_->ControlViewInfoAt(index)->GetBounds());
        control->Paint(canvas, r, GetItemsOrientation());
    }
    DrawDesignSelection(canvas->GetHandle(), control, r);
}

void TCustomdxBarControl::DrawDesignSelection(HDC dc, TdxBarItemControl* control, const TRect& r) {
    TdxBarItemLink* link = control->ItemLink();
    if (!link || !link->IsSelected()) return;
    // The link the designer framed (at run time the one selected last) gets
    // the two-pixel window-text frame; the other selected links of its item
    // a dotted one.
    TdxBarDesignController* controller = dxBarDesignController();
    if (!controller || controller->NeedsSelectionFrame(link))
        dxBarDoubleFrame(dc, r, COLOR_WINDOWTEXT);
    else
        dxBarDottedFrame(dc, r);
}

void TCustomdxBarControl::DrawBackgroundInRegion(HDC dc, HRGN region, bool shiftByClientOffset, HBRUSH brush) {
    const int saved = SaveDC(dc);
    const TScopeGuard restore([dc, saved] { RestoreDC(dc, saved); });
    // The region is intersected with the clip already set, so drawing cannot spread beyond what
    // the caller allowed. RestoreDC then brings the caller's clip back.
    ExtSelectClipRgn(dc, region, RGN_AND);
    DrawBackground(dc, GetWindowRectAtOrigin(), shiftByClientOffset, clNone, brush);
}

void TCustomdxBarControl::InvalidateBackgroundCache() {
    if (backgroundCache_) backgroundCache_->SetSize(0, 0);
}

// While another manager customizes, this window is hatched over: drawn
// through a buffer, it does not flicker.
bool TCustomdxBarControl::NeedsDoubleBuffer() {
    return HasCustomBackground() || manager_->IsOtherManagerCustomizing() || GetPainter()->BarRequiresDoubleBuffering();
}

void TCustomdxBarControl::UpdateDoubleBuffered() { SetDoubleBuffered(NeedsDoubleBuffer()); }

void TCustomdxBarControl::UpdateDoubleClicks() {
    // In the standard style outside customizing the window takes no double clicks, so a quick
    // second press counts as an ordinary one.
    const bool doubleClicks = manager_->GetEffectiveStyle() != bmsStandard || manager_->IsCustomizing();
    SetControlStyle(doubleClicks ? ControlStyle() | csDoubleClicks : ControlStyle() & ~csDoubleClicks);
}

HBRUSH TCustomdxBarControl::GetBackgroundBrush() { return GetPainter()->GetToolbarBrush(); }
HBRUSH TCustomdxBarControl::GetDownedBrush() { return GetPainter()->GetMenuBrush(); }
HBRUSH TCustomdxBarControl::GetDownedSelectedBrush() { return GetPainter()->GetSelectedMenuBrush(); }
HBRUSH TCustomdxBarControl::GetSelectedBrush() { return GetPainter()->GetHighlightBrush(); }

HDC TCustomdxBarControl::BeginNCPaint(HRGN /*region*/) {
    // Each call adds a DC of its own, because one non-client painting can begin inside another.
    // The holder keeps the DC until EndNCPaint erases it, so the two calls must be paired.
    ncWindowDCs_.push_back(std::make_unique<TWindowDC>(Handle(), TWindowDCArea::Whole));
    return ncWindowDCs_.back()->Get();
}

void TCustomdxBarControl::EndNCPaint(HDC dc) {
    // The latest DC first: the one a painting inside another began.
    for (auto it = ncWindowDCs_.rbegin(); it != ncWindowDCs_.rend(); ++it)
        if ((*it)->Get() == dc) {
            // The base of a reverse iterator points one element past it, so it is advanced by one
            // first to erase the element just found.
            ncWindowDCs_.erase(std::next(it).base());
            return;
        }
}

void TCustomdxBarControl::RepaintWithFrame() {
    // The frame is painted at once by the sent message, while the client area waits for its next
    // WM_PAINT.
    if (HandleAllocated()) SendMessageW(Handle(), WM_NCPAINT, 0, 0);
    Invalidate();
}

void TCustomdxBarControl::ShowWindowNoActivate() {
    // Shows the window without taking activation from the user's form, and without touching the
    // control's Visible flag.
    ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    if (TdxBarItemControl* selected = GetSelectedControl()) selected->BarVisibilityChanged(true);
}

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

void TCustomdxBarControl::WndProc(TMessage& message) {
    // Mouse messages of a window outside the active chain go nowhere.
    if (((message.Msg >= WM_NCMOUSEMOVE && message.Msg <= WM_NCMBUTTONDBLCLK) ||
         (message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MOUSEWHEEL)) &&
        !IsInActiveBarChain())
        return;
    // A case that returns has dealt with the message, including any call of the inherited handler
    // it needs; one that breaks passes it to the inherited handler at the end.
    switch (message.Msg) {
    case WM_DXBAR_REBUILD:
        Rebuild();
        return;
    case WM_DXBAR_CLOSEUP:
        // The low byte of LParam carries the kind of close-up.
        CloseUp(static_cast<std::uint8_t>(message.LParam & 0xFF));
        return;
    case WM_SETCURSOR:
        // Over its client area the window shows its own cursor, whatever
        // the program's busy cursor or the cursor of the window it sits in.
        if (LOWORD(message.LParam) == HTCLIENT && reinterpret_cast<HWND>(message.WParam) == Handle() && Screen) {
            ::SetCursor(Screen->Cursors(Cursor()));
            message.Result = 1;
            return;
        }
        break;
    case WM_MOUSEACTIVATE:
        // A click never activates a bar window.
        TCustomControl::WndProc(message);
        // Set after the inherited handler, whose own answer would otherwise replace it.
        message.Result = MA_NOACTIVATE;
        return;
    case WM_CLOSE:
        // The bar window itself does not close: its manager's form (the
        // first form round the manager, of any kind) does.
        if (TCustomForm* form = dxBarFormOfManager(manager_, bfkAny))
            if (form->HandleAllocated()) SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
        return;
    case WM_KEYDOWN:
        HandleKeyDown(message);
        return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // The release of the menu key the hooks pass on belongs to the
        // bars: the default window procedure would take it for the end of
        // a lone Alt or F10 and put the form into its system menu (the key
        // pressed with Alt went to the bars, so it never saw it).
        if (message.WParam == VK_MENU || message.WParam == VK_F10) {
            message.Result = 0;
            return;
        }
        break;
    case WM_COMMAND:
        // The edit window of an in-place editor hears its own change
        // notification.
        TCustomControl::WndProc(message);
        if (message.Result == 0 && HIWORD(message.WParam) == EN_CHANGE && message.LParam)
            message.Result = SendMessageW(reinterpret_cast<HWND>(message.LParam), WM_COMMAND, message.WParam,
                                          message.LParam);
        return;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        if (EditColors(message)) return;
        break;
    case WM_MOUSEMOVE: {
        // The inherited handling runs event code that may free this window, so MouseMoved is
        // called only if it is still alive.
        TcxObjectLife self(this);
        TCustomControl::WndProc(message);
        if (self.Alive())
            MouseMoved(MouseKeysToShiftState(message.WParam), GET_X_LPARAM(message.LParam),
                       GET_Y_LPARAM(message.LParam));
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // While SkipMouseClick is set, presses are swallowed. The release is swallowed as well and
        // clears the flag, so the following click works again.
        if (SkipMouseClick) return;
        break;
    case WM_LBUTTONUP: {
        if (SkipMouseClick) {
            SkipMouseClick = false;
            return;
        }
        TcxObjectLife self(this);
        TCustomControl::WndProc(message);
        if (self.Alive()) LButtonUp(TPoint{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
        return;
    }
    case WM_CAPTURECHANGED:
        TCustomControl::WndProc(message);
        // A customizing press that lost the mouse before its drag began
        // drags nothing.
        if (dragPending_) {
            manager_->SetDraggingItem(nullptr);
            manager_->SetDraggingLink(nullptr);
            dragPending_ = false;
        }
        pressedControl_ = nullptr;
        return;
    case WM_NCACTIVATE:
        // A bar window always draws itself active, and keeps its owner
        // drawn active while it is.
        if (message.WParam && !IsCustomizing())
            if (HWND owner = GetParent(Handle())) SendMessageW(owner, WM_NCACTIVATE, 1, 0);
        message.WParam = 1;
        break;
    case WM_SETFOCUS:
        // Only an in-place editor of the window takes the focus.
        if (TdxBarItemControl* selected = GetSelectedControl(); selected && selected->IsWindowed()) break;
        PassFocus();
        return;
    case WM_KILLFOCUS: {
        TcxObjectLife self(this);
        TCustomControl::WndProc(message);
        // WParam names the window that gets the focus. It is zero when there is none to name, and
        // only then does the chain close without a choice.
        if (self.Alive() && message.WParam == 0) CloseUp(dxBarCloseUpWithoutChoice);
        return;
    }
    case WM_NCPAINT:
        // The inherited handler paints first and PaintNonClient draws over its result, on a DC
        // that is released even if the painting throws.
        if (PaintsNonClient()) {
            HDC dc = BeginNCPaint(reinterpret_cast<HRGN>(message.WParam));
            const TScopeGuard end([this, dc] { EndNCPaint(dc); });
            TCustomControl::WndProc(message);
            PaintNonClient(dc);
        } else {
            TCustomControl::WndProc(message);
        }
        return;
    case WM_PRINT:
        TCustomControl::WndProc(message);
        PaintNonClient(reinterpret_cast<HDC>(message.WParam));
        return;
    case WM_ERASEBKGND:
        // Reports the background as erased without drawing it, so it does not flash before the
        // window is painted.
        message.Result = 1;
        return;
    case WM_PAINT:
        if (IsDestroying()) {
            // Marks the window as painted; otherwise Windows would go on sending WM_PAINT to it.
            ValidateRect(Handle(), nullptr);
            return;
        }
        break;
    case WM_WINDOWPOSCHANGED:
        TCustomControl::WndProc(message);
        // Position messages can come before CreateSubObjects has run. The view info and the shadow
        // are made together there, so this test also covers the shadow, which WindowPosChanged
        // uses untested.
        if (barViewInfo_) WindowPosChanged(*reinterpret_cast<const WINDOWPOS*>(message.LParam));
        return;
    case WM_DESTROY:
        // The handle can be destroyed while the object lives on, for instance when it is made
        // again. The mark and the window resources then have to be released here.
        if (!IsDestroying()) {
            SetMarkState(0);
            ReleaseWindowResources();
        }
        break;
    default:
        break;
    }
    TCustomControl::WndProc(message);
}

TdxBarCustomEditControl* TCustomdxBarControl::FindEditControl(HWND wnd) {
    if (!links_ || !wnd) return nullptr;
    for (int i = 0; i < links_->Count(); ++i) {
        auto* control = dynamic_cast<TdxBarCustomEditControl*>(links_->GetItem(i)->Control());
        // A link's control may belong to another window showing the same links, so the bar window
        // is compared as well as the handle.
        if (control && control->BarWindow() == this && control->GetWindowHandle() == wnd) return control;
    }
    return nullptr;
}

bool TCustomdxBarControl::EditColors(TMessage& message) {
    HWND wnd = reinterpret_cast<HWND>(message.LParam);
    TdxBarCustomEditControl* control = FindEditControl(wnd);
    if (!control) return false;
    TColor textColor = clDefault;
    TColor backColor = clDefault;
    control->GetPainter()->GetEditColors(control, textColor, backColor);
    HDC dc = reinterpret_cast<HDC>(message.WParam);
    SetBkColor(dc, ColorToRGB(backColor));
    SetTextColor(dc, ColorToRGB(textColor));
    // For these messages the result is the brush for the edit's background, and the colours set on
    // the DC apply to its text.
    message.Result = reinterpret_cast<LRESULT>(control->GetEditBrush());
    // The pending flag keeps repeated colour requests from queueing more than one refresh until it
    // is cleared.
    if (RefreshesEditOnColor() && !control->BufferedPaintPending()) {
        control->SetBufferedPaintPending(true);
        PostMessageW(wnd, WM_DXBAR_EDITREFRESH, 0, 0);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Shadow and the opener edge
// ---------------------------------------------------------------------------

bool TCustomdxBarControl::HasShadow() {
    return TdxCustomShadowWindow::IsSystemDropShadowOn() && GetPainter()->BarHasShadow(this);
}

// The window's own visibility: floating toolbars are shown and hidden with
// ShowWindow, which leaves the control's Visible flag alone.
bool TCustomdxBarControl::IsShadowVisible() {
    return HasShadow() && HandleAllocated() && IsWindowVisible(Handle());
}

void TCustomdxBarControl::WindowPosChanged(const WINDOWPOS& windowPos) {
    // The bounds are renewed unless both flags say that nothing changed: a pure resize has
    // SWP_NOMOVE but not SWP_NOSIZE and passes. Visibility is checked each time, because showing
    // and hiding arrive through this message too.
    if ((windowPos.flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) UpdateShadowBounds();
    shadowWindow_->SetVisible(IsShadowVisible());
    InvalidateBackgroundCache();
}

bool TCustomdxBarControl::TouchesOwnerBounds() { return dxBarTouchesOwnerBounds(openerRect_, BoundsRect()); }

void TCustomdxBarControl::UpdateShadowBounds() {
    // The shadow is given the opener only when the windows touch and the painter wants one joint
    // shadow. An empty rectangle means no opener, which GetOwnerEdgeRect relies on.
    if (TouchesOwnerBounds() && GetPainter()->BarShadowJoinsOwner(this))
        shadowWindow_->SetBounds(openerRect_, BoundsRect());
    else
        shadowWindow_->SetBounds(TRect{}, BoundsRect());
}

void TCustomdxBarControl::GetOwnerEdgeRect(bool forParent, TRect& r) {
    const TRect window = BoundsRect();
    // The shadow knows which way the shared edge runs once it was given the
    // opener; a shadow that leaves no edge out was given none, and then the
    // geometry itself tells (the same rule the shadow applies).
    bool horizontal = shadowWindow_->IsEdgeHorizontal();
    // An opener that ends at y = 60 above a window starting at 60 shares a horizontal edge;
    // windows that meet side by side share a vertical one.
    if (IsRectEmpty(&shadowWindow_->OwnerBounds()))
        horizontal = openerRect_.bottom == window.top || openerRect_.top == window.bottom;
    r = dxBarOwnerEdgeRect(openerRect_, window, horizontal, forParent);
}

// ---------------------------------------------------------------------------
// Chain
// ---------------------------------------------------------------------------

TCustomdxBarControl* TCustomdxBarControl::GetChainParent(TCustomdxBarControl* bar) {
    TCustomdxBarControl* parent = bar->ParentBarControl();
    // The chain of a popup-level window ends below a parent that is not at that level. While such
    // a popup is active, the bar under it is outside the chain and WndProc drops its mouse
    // messages; under an ordinary sub-menu the bar stays inside.
    if (parent && bar->IsPopupLevel() && !parent->IsPopupLevel()) return nullptr;
    return parent;
}

bool TCustomdxBarControl::IsParentOf(TCustomdxBarControl* bar) {
    // The search starts at the parent, so a window is not its own parent, and null gives false.
    for (TCustomdxBarControl* p = bar ? bar->ParentBarControl() : nullptr; p; p = p->ParentBarControl())
        if (p == this) return true;
    return false;
}

bool TCustomdxBarControl::IsOwnWindow(HWND wnd) {
    if (!HandleAllocated() || !wnd) return false;
    if (wnd == Handle() || IsChild(Handle(), wnd)) return true;
    // Windows further down the chain count as own through this recursion, and the selected control
    // is asked last about windows that belong to it.
    if (childBar_ && childBar_->IsOwnWindow(wnd)) return true;
    TdxBarItemControl* selected = GetSelectedControl();
    return selected && selected->IsChildWindow(wnd);
}

bool TCustomdxBarControl::IsInActiveBarChain() {
    // With no active bar window no chain restricts the mouse, so each bar window may react.
    if (!dxBarActiveControl) return true;
    for (TCustomdxBarControl* bar = dxBarActiveControl; bar; bar = GetChainParent(bar))
        if (bar == this) return true;
    return false;
}

TCustomdxBarControl* dxBarGetRootBarControl(TCustomdxBarControl* bar) {
    // The climb stops at a window being destroyed, and at an internal window whose parent is not
    // internal: that window is the root of its own group.
    while (bar && !bar->IsDestroying() && bar->ParentBarControl() &&
           !(bar->IsInternal() && !bar->ParentBarControl()->IsInternal()))
        bar = bar->ParentBarControl();
    return bar;
}

TCustomdxBarControl* dxBarGetRootBar(TCustomdxBarControl* bar) {
    TCustomdxBarControl* root = dxBarGetRootBarControl(bar);
    // A root that is itself a menu, as with a menu opened without a bar, gives null.
    return root && !root->IsMenuWindow() ? root : nullptr;
}

TCustomdxBarControl* dxBarRootWindowOfControl(TdxBarItemControl* control) {
    return control ? dxBarGetRootBarControl(control->BarWindow()) : nullptr;
}

TCustomdxBarControl* dxBarRootToolbarOfControl(TdxBarItemControl* control) {
    return control ? dxBarGetRootBar(control->BarWindow()) : nullptr;
}

void dxBarRepaintItemControl(TdxBarItemControl* control) {
    if (control) control->Repaint();
}

// This and the next three let callers go from link to control to item without tests of their own,
// since null in gives null out.
TdxBarItemControl* dxBarLinkControl(TdxBarItemLink* link) { return link ? link->Control() : nullptr; }
TdxBarItemLink* dxBarControlLink(TdxBarItemControl* control) { return control ? control->ItemLink() : nullptr; }
TdxBarItem* dxBarControlItem(TdxBarItemControl* control) { return control ? control->GetItem() : nullptr; }
TdxBarItem* dxBarLinkItem(TdxBarItemLink* link) { return link ? link->Item() : nullptr; }

TdxBarManager* dxBarCurrentBarManager() {
    return dxBarActiveControl ? dxBarActiveControl->GetBarManager() : nullptr;
}

bool dxBarCurrentBarControlUsable() {
    return dxBarActiveControl && dxBarActiveControl->IsEnabledWindow();
}

// ---------------------------------------------------------------------------
// Hints
// ---------------------------------------------------------------------------

bool TCustomdxBarControl::GetHintTexts(std::wstring& hint, std::wstring& shortCut) {
    hint = GetBarHintText();
    shortCut.clear();
    // An empty text means no hint, and the caller learns it from the result.
    return !hint.empty();
}

bool TCustomdxBarControl::GetHintText(bool& flag, std::wstring& text, std::wstring& shortCut) {
    flag = false;
    return GetHintTexts(text, shortCut);
}

TPoint TCustomdxBarControl::GetHintPosition(const TPoint& cursorPos, int hintHeight) {
    TRect mark{};
    // The hint of the window itself is placed by its mark; items and caption buttons pass their
    // own rectangle to CalcHintPositionFor.
    GetMarkRect(mark);
    return CalcHintPositionFor(mark, cursorPos, hintHeight);
}

TdxBarCustomHintViewInfo* TCustomdxBarControl::CreateHintViewInfo(const std::wstring& hint,
                                                                  const std::wstring& shortCut) {
    // The window's own hint has no screen tip, hence the null.
    return CreateHintViewInfoFor(hint, nullptr, shortCut);
}

TdxBarCustomHintViewInfo* TCustomdxBarControl::CreateHintViewInfoFor(const std::wstring& hint,
                                                                     TdxScreenTip* screenTip,
                                                                     const std::wstring& shortCut) {
    return GetPainter()->CreateHintViewInfo(manager_, hint, screenTip, shortCut);
}

TPoint TCustomdxBarControl::CalcHintPositionFor(const TRect& itemRect, const TPoint& cursorPos, int hintHeight) {
    TPoint position{};
    GetPainter()->CalcHintPosition(this, itemRect, cursorPos, hintHeight, position);
    return position;
}

void TCustomdxBarControl::UpdateHint(bool show, const std::wstring& text, TObject* source) {
    // The manager keeps the one hint shown; source tells it whose hint to show or take away.
    manager_->ShowHintFor(show, text, source);
}

bool TCustomdxBarControl::SupportsCustomHint() { return GetPainter()->IsHintAllowed(); }

IcxHintContainer* TCustomdxBarControl::GetHintContainer() { return manager_; }

// The innermost open window of the active chain, or null when there is none. BeforeDestruction
// clears it when that window goes.
TCustomdxBarControl* dxBarActiveControl = nullptr;

namespace {

// The list of live bar windows; it does not own them. It is null before dxBarCreateControlList and
// after dxBarFreeControlList, and the functions below accept that.
std::unique_ptr<TList> g_barControlList;

}  // namespace

// ---------------------------------------------------------------------------
// Live bar windows
// ---------------------------------------------------------------------------

TList* dxBarControls() { return g_barControlList.get(); }

void dxBarCreateControlList() {
    // A second call keeps the existing list and the windows in it.
    if (!g_barControlList) g_barControlList = std::make_unique<TList>();
}

void dxBarFreeControlList() { g_barControlList.reset(); }

void dxBarAddBarControl(TCustomdxBarControl* barControl) {
    if (g_barControlList && barControl) g_barControlList->Add(barControl);
}

void dxBarRemoveBarControl(TCustomdxBarControl* barControl) {
    // Called from both BeforeDestruction and the destructor; the second call finds nothing and
    // changes nothing.
    if (g_barControlList && barControl) g_barControlList->Remove(barControl);
}

bool dxBarIsBarControlAlive(const TCustomdxBarControl* barControl) {
    // Only the address is looked up and the window itself is not touched, so a pointer to a window
    // already freed may be asked about. Without a list the answer is no.
    return barControl && g_barControlList && g_barControlList->IndexOf(const_cast<TCustomdxBarControl*>(barControl)) >= 0;
}

TCustomdxBarControl* dxBarCurrentBarControl() { return dxBarActiveControl; }
