// The menu window's input: the keys that close it, return to its parent or
// move on along the toolbar at the root of its chain, or expand it; the
// mouse with right-button choices in context menus, the expand mark and the
// detach caption; scrolling a menu taller than its monitor on a timer; the
// expand mark that shows every row of a menu collapsed to its recent rows,
// by a click, a key or its timers; and tearing a menu off by its caption.
// Every call that may free the window (a click, a control's inactivation,
// an expansion) is followed by a check that the window is still alive.
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"

#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/model/dxBarAccessibilityIntf.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/windows/dxBarEditControls.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/graphics/cxCanvas.h"

#include <windowsx.h>

#include <algorithm>

namespace {

constexpr TPoint InvalidCursorPos{-1, -1};

bool SamePoint(const TPoint& a, const TPoint& b) { return a.x == b.x && a.y == b.y; }

// Whether link (perhaps freed) is still one of the links: the generated
// links of container items are made again with the window.
bool HasLink(TdxBarItemLinks* links, const TdxBarItemLink* link) {
    for (int i = 0; links && i < links->Count(); ++i)
        if (links->GetItem(i) == link) return true;
    return false;
}

TPoint CursorPos() {
    POINT p{};
    GetCursorPos(&p);
    return TPoint{p.x, p.y};
}

// How long the cursor rests on a selected expand mark before the menu
// expands: the manager's pause before a hint shows (a plain hint, no
// screen tip, waits 1000 ms in both of its hint windows).
constexpr int MenuExpandDelay = 1000;

// The margin around the detach caption that the cursor must leave before
// the menu becomes a floating toolbar.
constexpr int DetachMargin = 15;

}  // namespace

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------

bool TdxBarSubMenuControl::UsesRecentItems() {
    TdxBarManager* manager = GetBarManager();
    return manager->GetEffectiveStyle() != bmsStandard && manager->MenusShowRecentItemsFirst();
}

bool TdxBarSubMenuControl::IsContextMenu() {
    if (OwnerWidth == 0 && OwnerHeight == 0) return true;
    auto* parent = dynamic_cast<TdxBarSubMenuControl*>(ParentBarControl());
    return parent && parent->IsContextMenu();
}

int TdxBarSubMenuControl::GetScrollInterval() { return GetPainter()->SubMenuScrollButtonsFilled() ? 200 : 80; }

bool TdxBarSubMenuControl::IsMouseAway(bool checkUnmoved) {
    if (TCustomdxBarControl::IsMouseAway(checkUnmoved)) return true;
    // A menu that opened under the resting cursor leaves the row there
    // alone until the mouse moves.
    return checkUnmoved && SamePoint(LastCursorPos(), InvalidCursorPos) && SamePoint(CursorPos(), mousePosOnPopup_);
}

// ---------------------------------------------------------------------------
// Rows and scroll buttons
// ---------------------------------------------------------------------------

int TdxBarSubMenuControl::GetLaidOutCount() {
    TdxBarItemLinks* links = ItemLinks();
    if (!links) return 0;
    int count = 0;
    for (int i = std::max(topIndex_, 0); i < links->GetVisibleItemCount(); ++i, ++count)
        if (links->GetVisibleItem(i)->ItemRect().bottom == 0) break;
    return count;
}

int TdxBarSubMenuControl::GetFirstShownIndex() {
    const bool overRows = !GetPainter()->SubMenuScrollButtonsFilled();
    return topIndex_ + (overRows && IsScrolled() ? 1 : 0);
}

int TdxBarSubMenuControl::GetLastShownIndex() {
    const bool overRows = !GetPainter()->SubMenuScrollButtonsFilled();
    return topIndex_ + std::max(GetLaidOutCount(), 1) - 1 - (overRows && HasRowsBelow() ? 1 : 0);
}

bool TdxBarSubMenuControl::HasRowsBelow() {
    TdxBarItemLinks* links = ItemLinks();
    if (!links) return false;
    const int count = links->GetVisibleItemCount();
    const int top = std::max(topIndex_, 0);
    const int laidOut = GetLaidOutCount();
    if (laidOut < count - top) return true;
    if (laidOut == 0 || top >= count - 1) return false;
    return links->GetVisibleItem(top + laidOut - 1)->ItemRect().bottom > contentRect_.bottom;
}

bool TdxBarSubMenuControl::IsMouseOverScrollButton(bool bottom) {
    if (!HandleAllocated()) return false;
    TRect button{};
    GetPainter()->SubMenuGetScrollButtonRect(this, bottom, button);
    const TPoint p = ScreenToClient(CursorPos());
    const POINT point{p.x, p.y};
    return PtInRect(&button, point) != 0;
}

bool TdxBarSubMenuControl::GetDropPosition(const TPoint& point, TdxBarItemLink*& link, bool& before) {
    if (HandleAllocated()) {
        const POINT p{point.x, point.y};
        for (const bool bottom : {false, true}) {
            if (bottom ? !HasRowsBelow() : !IsScrolled()) continue;
            TRect button{};
            GetPainter()->SubMenuGetScrollButtonRect(this, bottom, button);
            if (PtInRect(&button, p)) return true;
        }
        if (IsMarkVisible()) {
            TRect mark{};
            GetMarkRect(mark);
            if (PtInRect(&mark, p)) return true;
        }
    }
    return TCustomdxBarControl::GetDropPosition(point, link, before);
}

void TdxBarSubMenuControl::CalcItemsRect() {
    TCustomdxBarControl::CalcItemsRect();
    contentRect_.bottom -= GetMarkSize();
}

bool TdxBarSubMenuControl::CanShowPartialItem(const TRect& r) {
    TRect button{};
    GetPainter()->SubMenuGetScrollButtonRect(this, true, button);
    return r.top < button.top;
}

void TdxBarSubMenuControl::AdjustVisibleItemsRectTop() {
    if (GetPainter()->SubMenuScrollButtonsFilled() && IsScrolled())
        visibleContentRect_.top += GetPainter()->SubMenuGetScrollButtonHeight(this);
}

void TdxBarSubMenuControl::AdjustVisibleItemsRectBottom() {
    if (GetPainter()->SubMenuScrollButtonsFilled() && HasRowsBelow())
        visibleContentRect_.bottom -= GetPainter()->SubMenuGetScrollButtonHeight(this);
}

void TdxBarSubMenuControl::DrawScrollButtonsAndMark(TcxCanvas* canvas) {
    canvas->PushClipRegion();
    const TScopeGuard restore([canvas] { canvas->PopClipRegion(); });
    TdxBarPainter* painter = GetPainter();
    // Each scroll button drawn is kept out of the clip, so that the strip
    // filled below the rows does not paint over it.
    for (const bool bottom : {false, true}) {
        if (bottom ? !HasRowsBelow() : !IsScrolled()) continue;
        painter->SubMenuDrawScrollButton(this, canvas, bottom);
        TRect button{};
        painter->SubMenuGetScrollButtonRect(this, bottom, button);
        canvas->ExcludeClipRect(button);
    }
    if (IsMarkVisible()) {
        TRect mark{};
        GetMarkRect(mark);
        painter->SubMenuDrawMoreButton(this, mark, GetMarkDrawState() != 0);
    }
    // Below the last shown row (with its separator) the items area is plain
    // menu background, whatever the window's background draws there.
    TdxBarItemLinks* links = ItemLinks();
    if (!links || GetLaidOutCount() == 0) return;
    const int last = std::min(GetLastShownIndex(), links->GetVisibleItemCount() - 1);
    if (last < 0) return;
    TdxBarItemControl* control = links->GetVisibleItem(last)->Control();
    if (!control) return;
    TRect row{};
    GetItemRegionRect(control, true, row);
    TRect strip = ContentRect();
    strip.top = std::max(strip.top, row.bottom);
    if (strip.top < strip.bottom) FillRect(canvas->GetHandle(), &strip, GetMenuBrush());
}

// ---------------------------------------------------------------------------
// Scrolling
// ---------------------------------------------------------------------------

void TdxBarSubMenuControl::ScrollBy(int step) {
    // Key tips placed on the rows would no longer stand at them.
    if (IdxBarNavigationController* navigation = dxBarNavigationController();
        navigation && (navigation->IsKeyTipsPending() || navigation->KeyTipsShown()))
        navigation->EndKeyboardMode();
    SetTopIndex(topIndex_ + step);
    if (HandleAllocated()) UpdateLayout();
}

void TdxBarSubMenuControl::KillScrollTimer() {
    if (HandleAllocated()) dxBarKillTimer(Handle(), scrollTimer_);
    scrollTimer_ = 0;
}

void TdxBarSubMenuControl::StopScrolling() {
    KillScrollTimer();
    SetLastCursorPos(InvalidCursorPos);
    if (!HandleAllocated()) return;
    // Hot tracking resumes where the cursor is. During a customization
    // drag the move goes to the drag's loop instead (through the manager's
    // owner control, whose messages it takes), so that the drop is judged
    // again now that the menu no longer scrolls.
    TdxBarManager* manager = GetBarManager();
    if (TWinControl* owner = manager && manager->IsDragging() ? manager->GetOwnerControl() : nullptr;
        owner && owner->HandleAllocated()) {
        const TPoint cursor = CursorPos();
        POINT p{cursor.x, cursor.y};
        ::ScreenToClient(owner->Handle(), &p);
        PostMessageW(owner->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
        return;
    }
    const TPoint p = ScreenToClient(CursorPos());
    SendMessageW(Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
}

void TdxBarSubMenuControl::MakeItemControlFullyVisible(TdxBarItemControl* control) {
    TdxBarItemLinks* links = ItemLinks();
    TdxBarItemLink* link = dxBarControlLink(control);
    if (!links || !link || !HandleAllocated()) return;
    const int index = links->IndexOfVisibleItem(link);
    if (index < 0) return;
    const int count = links->GetVisibleItemCount();
    UpdateLayout();
    const auto above = [&] {
        const TRect& r = link->ItemRect();
        return index < GetFirstShownIndex() || (!IsRectEmpty(&r) && r.top < visibleContentRect_.top);
    };
    const auto below = [&] {
        const TRect& r = link->ItemRect();
        return index > GetLastShownIndex() ||
               (!IsRectEmpty(&r) && r.bottom > visibleContentRect_.bottom && topIndex_ != count - 1);
    };
    if (IsScrolled() && above()) {
        while (topIndex_ > 0 && above()) ScrollBy(-1);
    } else if (HasRowsBelow()) {
        while (topIndex_ < count - 1 && below()) ScrollBy(1);
    }
    InvalidateRect(Handle(), &contentRect_, FALSE);
}

// ---------------------------------------------------------------------------
// The expand mark
// ---------------------------------------------------------------------------

bool TdxBarSubMenuControl::IsMarkVisible() {
    TdxBarItemLinks* links = ItemLinks();
    return links && UsesRecentItems() && links->GetVisibleItemCount() < links->GetFullItemCount();
}

void TdxBarSubMenuControl::GetMarkRect(TRect& r) {
    const int spacing = GetPainter()->SubMenuGetBorderWidth();
    r = ClientRect();
    r.left += spacing + GetSideBarWidth();
    r.right -= spacing;
    r.bottom -= spacing;
    r.top = r.bottom - GetMarkSize();
}

bool TdxBarSubMenuControl::IsCursorOverMark() {
    if (!HandleAllocated() || !IsMarkVisible()) return false;
    TRect mark{};
    GetMarkRect(mark);
    const TPoint p = ScreenToClient(CursorPos());
    const POINT point{p.x, p.y};
    return PtInRect(&mark, point) != 0;
}

void TdxBarSubMenuControl::SetMarkState(int state) {
    if (IsCustomizing() || !UsesRecentItems()) return;
    // An editor open in the menu keeps the mark from being selected.
    if (state == 1)
        if (auto* edit = dynamic_cast<TdxBarWinControl*>(GetSelectedControl()); edit && edit->Focused()) state = 0;
    if (state == markDrawState_) return;
    markDrawState_ = state;
    TcxObjectLife self(this);
    if (state == 2) {
        ExpandMenu();
        if (!self.Alive()) return;
    } else if (HandleAllocated()) {
        TRect mark{};
        GetMarkRect(mark);
        InvalidateRect(Handle(), &mark, FALSE);
    }
    // A menu that expands by itself shows no hint on its mark; otherwise
    // the selected mark shows "Expand (Ctrl-Down)".
    if (GetBarManager()->ShowFullMenusAfterDelay()) {
        KillExpandTimer();
        if (markDrawState_ == 1 && IsCursorOverMark()) StartExpandTimer(MenuExpandDelay, true);
    } else if (markDrawState_ == 1) {
        ShowMarkHint();
    } else {
        GetBarManager()->HideHint();
    }
}

std::wstring TdxBarSubMenuControl::GetBarHintText() {
    if (detachCaptionSelected_) return GetResString(dxSBAR_DRAGTOMAKEMENUFLOAT);
    if (GetMarkDrawState() == 1) return GetResString(dxSBAR_EXPAND);
    return TCustomdxBarControl::GetBarHintText();
}

bool TdxBarSubMenuControl::ExpandsAfterDelay() {
    return HandleAllocated() && IsActivated() && UsesRecentItems() && !dxBarMenusExpanded() &&
           GetBarManager()->ShowFullMenusAfterDelay();
}

void TdxBarSubMenuControl::StartExpandTimer(int elapse, bool expand) {
    KillExpandTimer();
    if (!HandleAllocated()) return;
    expandTimer_ = SetTimer(Handle(), expand ? ExpandTimerId : SelectMarkTimerId, static_cast<UINT>(elapse), nullptr);
}

void TdxBarSubMenuControl::KillExpandTimer() {
    if (HandleAllocated()) dxBarKillTimer(Handle(), expandTimer_);
    expandTimer_ = 0;
}

void TdxBarSubMenuControl::SetIsActive(bool value) {
    TcxObjectLife self(this);
    TCustomdxBarControl::SetIsActive(value);
    if (self.Alive() && ExpandsAfterDelay()) StartExpandTimer(ExpandInterval, true);
}

void TdxBarSubMenuControl::DoSelectItemControl(TdxBarItemControl* control) {
    TcxObjectLife self(this);
    TCustomdxBarControl::DoSelectItemControl(control);
    if (!self.Alive()) return;
    if (GetMarkDrawState() == 0) {
        KillExpandTimer();
        if (ExpandsAfterDelay()) StartExpandTimer(ExpandInterval, false);
    }
    if (control && !control->MouseSelected()) MakeItemControlFullyVisible(control);
}

void TdxBarSubMenuControl::ExpandMenu() {
    if (!IsMarkVisible()) return;
    dxBarSetMenusExpanded(true);
    ShowAnimation = true;
    // The selection stays on its link: the rows' controls are made again
    // with the window.
    TdxBarItemLink* selected = FocusedLink();
    {
        expandingMenu_ = true;
        const TScopeGuard reset([this] { expandingMenu_ = false; });
        DestroyHandle();
    }
    SetBounds(onShowLeft_, onShowTop_, Width(), Height());
    TcxObjectLife self(this);
    ShowWindowNoActivate();
    if (!self.Alive() || !selected || !HasLink(ItemLinks(), selected)) return;
    if (TdxBarItemControl* control = selected->Control()) SelectItemControl(control);
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

bool TdxBarSubMenuControl::HandleMenuKeyDown(TMessage& message) {
    // A key shows the whole menu at once.
    StopAnimation(true);
    const WORD key = static_cast<WORD>(message.WParam);
    if ((key != VK_DOWN && key != VK_TAB) || !IsMarkVisible()) return false;
    const TShiftState shift = KeyDataToShiftState(message.LParam);
    if (key == VK_DOWN && (shift & ssCtrl)) {
        SetMarkState(2);
        return true;
    }
    if (shift & (ssCtrl | ssShift | ssAlt)) return false;
    TdxBarItemLink* selected = FocusedLink();
    if (!selected || selected != ItemLinks()->LastSelectableLink()) return false;
    // The key moves on into the rows the expansion shows.
    TcxObjectLife self(this);
    ExpandMenu();
    if (self.Alive() && HandleAllocated()) SendMessageW(Handle(), WM_KEYDOWN, message.WParam, message.LParam);
    return true;
}

bool TdxBarSubMenuControl::ProcessKeyDown(WORD key, TShiftState shift) {
    TCustomdxBarControl* parent = ParentBarControl();
    TdxBarItemControl* opener = parent ? parent->GetSelectedControl() : nullptr;
    switch (key) {
    case VK_ESCAPE:
        if (!opener) {
            HideOnEscape();
            return true;
        }
        {
            closeUpReason_ = dxBarCloseUpEscape;
            TcxObjectLife parentLife(parent);
            opener->ControlInactivate(true);
            if (parentLife.Alive()) parent->SetPressedByMouse(false);
        }
        return true;
    case VK_LEFT:
        if (!opener) break;
        if (parent->IsMenuWindow()) {
            opener->ControlInactivate(true);
            return true;
        }
        if (TCustomdxBarControl* root = dxBarGetRootBarControl(this); root && root->IsVertical()) {
            SendMessageW(Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
            return true;
        } else if (root && root->HandleAllocated()) {
            SendMessageW(root->Handle(), WM_KEYDOWN, VK_LEFT, 0);
            return true;
        }
        return false;
    case VK_RIGHT:
        // Right never moves inside the menu; only the toolbar at the root of
        // the chain has a next entry for it.
        if (TCustomdxBarControl* root = dxBarGetRootBarControl(this);
            root && root != this && !root->IsMenuWindow() && root->HandleAllocated()) {
            SendMessageW(root->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
            return true;
        }
        return false;
    default:
        break;
    }
    return TCustomdxBarControl::ProcessKeyDown(key, shift);
}

void TdxBarSubMenuControl::AcceleratorSelect(TdxBarItemControl* control, bool ambiguous) {
    TdxBarItemLink* link = control->ItemLink();
    TdxBarItemLinks* links = ItemLinks();
    if (link && links && links->IndexOfVisibleItem(link) < 0 && GetBarManager()->GetEffectiveStyle() != bmsStandard &&
        (ambiguous || !control->ClosesSubMenuOnClick())) {
        TcxObjectLife self(this);
        ExpandMenu();
        if (!self.Alive()) return;
        // The expansion made the rows' controls again.
        if (!HasLink(ItemLinks(), link)) return;
        control = link->Control();
        if (!control) return;
    }
    TCustomdxBarControl::AcceleratorSelect(control, ambiguous);
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

void TdxBarSubMenuControl::DoMouseMove(TShiftState shift, const TPoint& point, TdxBarItemControl* control) {
    TcxObjectLife self(this);
    // A real move over the menu shows the whole menu at once; a cursor
    // that counts as away leaves the animation running.
    if (IsMouseAway(true)) {
        if (IsAnimating()) return;
    } else {
        StopAnimation(true);
        if (!self.Alive()) return;
    }
    TCustomdxBarControl* parent = ParentBarControl();
    if (parent && SubItem && SubItem->BarWindow() == parent && IsCursorOverWindow()) {
        // The entry that opened the menu stays selected in its window.
        parent->SelectItemControlByMouse(SubItem);
        if (!self.Alive()) return;
    }
    if (IsMarkVisible()) {
        TRect mark{};
        GetMarkRect(mark);
        const POINT p{point.x, point.y};
        SetMarkState(PtInRect(&mark, p) ? 1 : 0);
        if (!self.Alive()) return;
    }
    const bool overButton = (IsScrolled() && IsMouseOverScrollButton(false)) ||
                            (HasRowsBelow() && IsMouseOverScrollButton(true));
    if (overButton) {
        if (!IsScrolling() && !SamePoint(CursorPos(), LastCursorPos())) {
            SelectItemControl(nullptr);
            if (!self.Alive()) return;
            TdxBarManager* manager = GetBarManager();
            if (TdxBarItemControl* selected = manager->SelectedItemControl(); selected && selected->BarWindow() == this)
                manager->SetSelectedItemControl(nullptr);
            scrollTimer_ = SetTimer(Handle(), ScrollTimerId, static_cast<UINT>(GetScrollInterval()), nullptr);
        }
    } else {
        if (IsScrolling()) {
            KillScrollTimer();
            SetLastCursorPos(InvalidCursorPos);
            Invalidate();
        }
        TCustomdxBarControl::DoMouseMove(shift, point, control);
        if (!self.Alive()) return;
        // A hint shown while the cursor rested goes once it moves on; one
        // this move has just shown (at once, while a hint was up) stands
        // where the cursor is now, so it stays.
        if (TdxBarManager::IsHintWindowVisible() && !SamePoint(CursorPos(), TdxBarManager::HintShownAtCursor()))
            GetBarManager()->HideHint();
    }
    if (IsDetachable()) SetDetachCaptionSelected(IsMouseOverDetachCaption());
}

void TdxBarSubMenuControl::MouseLeave() {
    TcxObjectLife self(this);
    SetDetachCaptionSelected(false);
    if (HandleAllocated() && (IsScrolled() || HasRowsBelow())) Invalidate();
    TCustomdxBarControl::MouseLeave();
}

void TdxBarSubMenuControl::HandleLeftButtonDown(TMessage& message) {
    if (IsScrolling()) return;
    const bool skipped = SkipMouseClick;
    TcxObjectLife self(this);
    TCustomdxBarControl::WndProc(message);
    if (skipped || !self.Alive() || !HandleAllocated()) return;
    StopAnimation(true);
    if (!self.Alive()) return;
    if (IsDetachable() && IsMouseOverDetachCaption()) {
        DetachMenu();
        return;
    }
    if (!IsMarkVisible()) return;
    TRect mark{};
    GetMarkRect(mark);
    const POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    if (!PtInRect(&mark, p)) return;
    if (GetMarkDrawState() != 0) {
        // The release that follows belongs to the expanded menu.
        SkipMouseClick = true;
        SetMarkState(2);
    } else {
        SelectItemControl(nullptr);
        if (self.Alive()) SetMarkState(1);
    }
}

void TdxBarSubMenuControl::HandleTimer(UINT_PTR id) {
    if (id == ScrollTimerId) {
        if (IsScrolled() && IsMouseOverScrollButton(false))
            ScrollBy(-1);
        else if (HasRowsBelow() && IsMouseOverScrollButton(true))
            ScrollBy(1);
        else
            StopScrolling();
        return;
    }
    KillExpandTimer();
    if (id == ExpandTimerId)
        SetMarkState(2);
    else if (!ChildBarControl())
        SetMarkState(1);
}

bool TdxBarSubMenuControl::HandleInputMessage(TMessage& message) {
    switch (message.Msg) {
    case WM_GETDLGCODE:
        message.Result = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB;
        return true;
    case WM_KEYDOWN:
        return HandleMenuKeyDown(message);
    case WM_LBUTTONDOWN:
        HandleLeftButtonDown(message);
        return true;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
        TcxObjectLife self(this);
        TCustomdxBarControl::WndProc(message);
        // A context menu takes right-button choices as left-button ones.
        if (self.Alive() && HandleAllocated() && IsContextMenu())
            Perform(message.Msg == WM_RBUTTONDOWN ? WM_LBUTTONDOWN : WM_LBUTTONUP, message.WParam, message.LParam);
        return true;
    }
    case WM_NCHITTEST: {
        if (!IsDetachable()) return false;
        const TRect window = GetWindowRect();
        const POINT p{GET_X_LPARAM(message.LParam) - window.left, GET_Y_LPARAM(message.LParam) - window.top};
        const TRect caption = GetDetachCaptionRect();
        if (!PtInRect(&caption, p)) return false;
        message.Result = HTCLIENT;
        return true;
    }
    case WM_TIMER:
        if (message.WParam != ScrollTimerId && message.WParam != SelectMarkTimerId &&
            message.WParam != ExpandTimerId)
            return false;
        HandleTimer(message.WParam);
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Detaching
// ---------------------------------------------------------------------------

bool TdxBarSubMenuControl::IsMouseOverDetachCaption() {
    if (!HandleAllocated() || !IsDetachable()) return false;
    const TRect window = GetWindowRect();
    const TPoint cursor = CursorPos();
    const POINT p{cursor.x - window.left, cursor.y - window.top};
    const TRect caption = GetDetachCaptionRect();
    return PtInRect(&caption, p) != 0;
}

void TdxBarSubMenuControl::SetDetachCaptionSelected(bool value) {
    if (IsCustomizing() || GetCapture() || value == detachCaptionSelected_) return;
    detachCaptionSelected_ = value;
    if (HandleAllocated()) {
        const TWindowDC dc(Handle(), TWindowDCArea::Whole);
        GetPainter()->SubMenuDrawDetachCaption(this, dc.Get(), GetDetachCaptionRect());
    }
    SetCursor(value ? crSizeAll : crDefault);
    // The selected caption shows "Drag to make this menu float". Leaving it
    // for a selected mark (a single move can jump there) asks for the mark's
    // own hint, which the caption's stood in for; leaving it for no row
    // hides the hint.
    if (value)
        ShowMarkHint();
    else if (GetMarkDrawState() == 1 && !GetBarManager()->ShowFullMenusAfterDelay())
        ShowMarkHint();
    else if (!GetSelectedControl())
        GetBarManager()->HideHint();
}

bool TdxBarSubMenuControl::CanDetach() {
    if (!IsDetachable()) return false;
    auto* item = dynamic_cast<TCustomdxBarSubItem*>(SubItem->GetItem());
    TdxBar* bar = item ? item->DetachingBarObject() : nullptr;
    if (!bar) return false;
    TCustomdxBarControl* opener = SubItem->BarWindow();
    return !opener || opener->IsMenuWindow() || !bar->Control() || bar->Control() != opener;
}

void TdxBarSubMenuControl::DetachMenu() {
    auto* item = SubItem ? dynamic_cast<TCustomdxBarSubItem*>(SubItem->GetItem()) : nullptr;
    if (!item) return;
    TcxObjectLife self(this);
    item->DoDetaching();
    if (!self.Alive() || !CanDetach()) return;

    // The menu closes during the drag: from here on only the opener, its
    // window and the bar are used.
    TdxBar* bar = item->DetachingBarObject();
    TdxBarItemControl* opener = SubItem;
    TCustomdxBarControl* openerBar = opener->BarWindow();
    TdxBarManager* manager = GetBarManager();
    TdxBarPainter* painter = GetPainter();
    if (!openerBar || !openerBar->HandleAllocated()) return;
    const HWND captureWnd = openerBar->Handle();
    TRect zone = GetDetachCaptionRect();
    const TRect window = GetWindowRect();
    OffsetRect(&zone, window.left, window.top);
    InflateRect(&zone, DetachMargin, DetachMargin);

    TcxObjectLife openerBarLife(openerBar);
    TdxBarDesignController* design = dxBarDesignController();
    if (design) design->States |= TdxBarDesignController::Dragging;
    bool floating = false;
    bool accepted = false;
    const TScopeGuard finish([&] {
        if (GetCapture() == captureWnd) ReleaseCapture();
        if (floating) {
            if (accepted)
                manager->HideAll();
            else
                bar->SetVisible(false);
        }
        if (TdxBarDesignController* d = dxBarDesignController()) d->States &= static_cast<std::uint8_t>(~TdxBarDesignController::Dragging);
    });
    SetCapture(captureWnd);
    const auto reopen = [&] {
        if (openerBarLife.Alive() && openerBar->HasItemControl(opener)) opener->ControlActivate(true, false);
    };
    TPoint last = CursorPos();
    bool left = false;
    MSG msg;
    while (GetCapture() == captureWnd) {
        if (!dxBarGetLoopMessage(msg)) break;
        if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_SYSKEYDOWN ||
            msg.message == WM_SYSKEYUP) {
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
                if (floating) bar->SetVisible(false);
                floating = false;
                reopen();
                break;
            }
            continue;
        }
        if (msg.message == WM_LBUTTONUP) {
            accepted = true;
            break;
        }
        if (msg.message == WM_MOUSEMOVE) {
            const TPoint cursor = CursorPos();
            if (SamePoint(cursor, last)) continue;
            last = cursor;
            const POINT p{cursor.x, cursor.y};
            const bool inside = PtInRect(&zone, p) != 0;
            if (!left && !inside) {
                // Out of the caption's margin: the menu closes and the bar
                // floats under the cursor.
                left = true;
                if (openerBarLife.Alive() && openerBar->HasItemControl(opener)) opener->ControlInactivate(true);
                if (bar->DockingStyle() != dsNone) {
                    bar->SetVisible(false);
                    bar->SetDockingStyle(dsNone);
                }
                if (!bar->Visible()) {
                    bar->SetFloatLeft(cursor.x - 100);
                    bar->SetFloatTop(cursor.y - painter->GetFloatingCaptionHeight(nullptr) / 2);
                    bar->SetVisible(true);
                }
                floating = true;
            } else if (floating && inside) {
                bar->SetVisible(false);
                floating = false;
                reopen();
                break;
            } else if (floating) {
                if (TCustomdxBarControl* floatWindow = bar->Control(); floatWindow && floatWindow->HandleAllocated()) {
                    const int captionHeight = painter->GetFloatingCaptionHeight(nullptr);
                    SetWindowPos(floatWindow->Handle(), nullptr, cursor.x - floatWindow->Width() / 2,
                                 cursor.y - captionHeight / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                }
            }
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
