// Dragging commands in customizing mode: the drag's loop, its target and
// feedback, the drop, the bar windows' answers for it (where a drop would
// go, whether they take drops) and the press that starts it.
#include "ui/bars/manager/windows/dxBarDragAndDrop.h"

#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/windows/dxBarQuickCustomization.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarSubItemControl.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/bars/manager/windows/dxBarViewInfo.h"
#include "ui/foundation/core/cxClasses.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A move of more pixels than this along the layout changes a link's group
// start.
constexpr int RegroupDistance = 3;
// The insertion mark's width.
constexpr int MarkSize = 6;

TPoint CursorPoint() {
    POINT p{};
    GetCursorPos(&p);
    return TPoint{p.x, p.y};
}

// GetAsyncKeyState sets the top bit while the key is held, which makes the SHORT negative. It
// reads the key as it is now, not as of the message being handled.
bool IsCtrlDown() { return GetAsyncKeyState(VK_CONTROL) < 0; }

// dkNone falls to the default and gives back the cursor index saved when the drag began, so ending
// a drag restores that cursor through the same path that sets the others.
int CursorIndexFor(TdxBarDropKind kind, int saved) {
    switch (kind) {
        case dkRemove:
        case dkRefused: return crdxBarDragNoDrop;
        case dkCopy: return crdxBarDragCopy;
        case dkRegroup:
        case dkCategory:
        case dkMove: return crdxBarDrag;
        default: return saved;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The manager's drag
// ---------------------------------------------------------------------------

TdxBarDragInfo* TdxBarManager::DragInfo() {
    // Created on first use and kept between drags; EndDrag resets its state. FreeDragInfo clears
    // the pointer, so a later call here makes a new one.
    if (!dragInfo_) dragInfo_ = new TdxBarDragInfo(this);
    return dragInfo_;
}

void TdxBarManager::FreeDragInfo() {
    delete dragInfo_;
    dragInfo_ = nullptr;
}

// A drag is running exactly while the info holds an item: BeginDrag sets it and EndDrag clears it.
// The info object existing is not enough.
bool TdxBarManager::IsDragging() const { return dragInfo_ && dragInfo_->Item(); }

// Returns only when the drag is over, since Track runs its own loop. A null item, or a call made
// while a drag is running, is ignored.
void TdxBarManager::DragItem(TdxBarItem* item, TdxBarItemLink* link) {
    if (!item || IsDragging()) return;
    TdxBarDragInfo* drag = DragInfo();
    // Set up before BeginDrag, so EndDrag runs on every way out: a drop, Esc, a lost capture or an
    // exception.
    const TScopeGuard end([drag] { drag->EndDrag(); });
    drag->BeginDrag(item, link);
    drag->Track();
}

// ---------------------------------------------------------------------------
// TdxBarDragInfo
// ---------------------------------------------------------------------------

TdxBarDragInfo::TdxBarDragInfo(TdxBarManager* manager) : manager_(manager) {}

TdxBarDragInfo::~TdxBarDragInfo() {
    RemoveObjectLink(markBarControl_);
    RemoveObjectLink(targetBarControl_);
}

// Null when there is no target, and also when the link object remains but its Target is null.
// Callers ask again after anything that may close windows instead of holding the pointer.
TCustomdxBarControl* TdxBarDragInfo::TargetBarControl() const {
    return targetBarControl_ ? static_cast<TCustomdxBarControl*>(targetBarControl_->Target) : nullptr;
}

TCustomdxBarControl* TdxBarDragInfo::MarkBarControl() const {
    return markBarControl_ ? static_cast<TCustomdxBarControl*>(markBarControl_->Target) : nullptr;
}

void TdxBarDragInfo::BeginDrag(TdxBarItem* item, TdxBarItemLink* link) {
    // From here on IsDragging() is true, so a nested DragItem is turned away, including one from
    // the mouse messages handled further down.
    item_ = item;
    link_ = link;
    grabOffset_ = link ? CursorInLink(link) : TPoint{};
    savedCursor_ = Screen ? Screen->Cursor() : crDefault;
    captureWindow_ = manager_->GetCaptureWindow();
    if (captureWindow_) SetCapture(captureWindow_);
    // A move or the release already waiting belongs to the drag: a quick
    // gesture would otherwise end (the release going to the capture window)
    // or drop where the pointer was before the moves. They stay for the
    // loop; the mouse messages before them go to their windows.
    dxBarProcessMouseMessagesBeforeMove();
    // A quick-customization popup left open goes once it is clear that the
    // drag is not one of its own links.
    if (TdxBarDesignController* controller = dxBarExistingDesignController())
        if (controller->QuickPopup) controller->QuickPopup->StartHidingTimer();
}

// The pointer's position relative to the link's top left corner. With the link's left edge at 100
// and the pointer at client x 112, x is 12. BeginDrag stores the result as the grab point and
// ChangeBeginGroup compares a later one with it. Without a bar window it gives 0,0.
TPoint TdxBarDragInfo::CursorInLink(TdxBarItemLink* link) {
    TCustomdxBarControl* bar = link->GetBarControl();
    if (!bar || !bar->HandleAllocated()) return TPoint{};
    const TPoint p = bar->ScreenToClient(CursorPoint());
    const TRect& r = link->ItemRect();
    return TPoint{p.x - r.left, p.y - r.top};
}

void TdxBarDragInfo::EndDrag() {
    // Released only if the capture is still the drag's own; another window may have taken it, and
    // that is one of the ways the loop ends.
    if (captureWindow_ && GetCapture() == captureWindow_) ReleaseCapture();
    SetDropKind(dkNone);
    // SetDropKind does nothing if the kind is dkNone already, so the mark is taken down
    // explicitly. This must come before markBarControl_ is dropped below, as erasing draws on that
    // window.
    ShowInsertMark(false);
    if (detachedMenuWindow_) {
        DestroyWindow(detachedMenuWindow_);
        detachedMenuWindow_ = nullptr;
    }
    // link_ is null here if the drop deleted the link, because DeleteDraggedLink clears it before
    // freeing. Otherwise the source control is painted again without its drag state.
    if (TdxBarItemControl* control = dxBarLinkControl(link_))
        if (TCustomdxBarControl* bar = control->BarWindow()) bar->RepaintItemControl(control);
    item_ = nullptr;
    link_ = nullptr;
    targetLink_ = nullptr;
    targetRefusesItem_ = false;
    RemoveObjectLink(targetBarControl_);
    targetBarControl_ = nullptr;
    RemoveObjectLink(markBarControl_);
    markBarControl_ = nullptr;
    captureWindow_ = nullptr;
    updateLockCount_ = 0;
    updatePending_ = false;
}

void TdxBarDragInfo::Track() {
    TdxBarDesignController* controller = dxBarDesignController();
    // The flag stays set for the whole loop. The guard looks the controller up again on the way
    // out instead of using this pointer, and does nothing if there is none by then.
    if (controller) controller->States |= TdxBarDesignController::Dragging;
    const TScopeGuard done([] {
        if (TdxBarDesignController* d = dxBarExistingDesignController())
            d->States &= static_cast<std::uint8_t>(~TdxBarDesignController::Dragging);
    });
    // The moves that started the drag went to whoever detected it: the
    // target is first found where the pointer already is, so that a release
    // with no move after them still drops there.
    if (captureWindow_ && GetCapture() == captureWindow_) MouseMoved();
    MSG msg;
    // The capture is tested before each message, so the loop ends without a drop as soon as
    // another window takes the capture or it is released. With no capture window the loop never
    // starts.
    while (captureWindow_ && GetCapture() == captureWindow_) {
        if (!dxBarGetLoopMessage(msg)) break;
        switch (msg.message) {
            case WM_KEYDOWN:
                // Ctrl changes the kind without a mouse move, so it is set here directly. Key
                // repeats cost nothing, since SetDropKind returns when the value is the same.
                // Without a target the kind stays as it was.
                if (msg.wParam == VK_CONTROL && HasDropTarget()) SetDropKind(dkCopy);
                // Leaves without calling Drop, so no link changes; the guard in DragItem cleans
                // up.
                if (msg.wParam == VK_ESCAPE) return;
                continue;
            case WM_KEYUP:
                if (msg.wParam == VK_CONTROL && HasDropTarget()) SetDropKind(dkMove);
                continue;
            // The system keys go no further either: Alt released would
            // start the window's menu mode, which takes the capture.
            case WM_SYSKEYDOWN:
            case WM_SYSKEYUP:
            case WM_CHAR:
            case WM_SYSCHAR: continue;
            case WM_MOUSEMOVE: MouseMoved(); continue;
            // Acts on the kind set by the last move or Ctrl key; the target is not looked up again
            // at the release.
            case WM_LBUTTONUP: Drop(); return;
            default:
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
        }
    }
}

TCustomListBox* TdxBarDragInfo::CategoryListBox() {
    TdxBarCustomizingService* service = dxBarCustomizingService();
    // A dragged link never changes a category, only an item dragged without one does, and only at
    // design time with a customizing service present.
    if (!item_ || link_ || !manager_->IsDesigning() || !service) return nullptr;
    return service->CustomizingFormCategoryList();
}

bool TdxBarDragInfo::MovedOverCategoryList(const TPoint& cursor) {
    TCustomListBox* list = CategoryListBox();
    if (!list || !list->HandleAllocated()) return false;
    // Over the list an entry shows the category a release would move the
    // item to; anywhere else the list shows the item's own.
    if (WindowFromPoint(POINT{cursor.x, cursor.y}) == list->Handle()) {
        // A negative index means the pointer is over the list but on no entry.
        const int index = list->ItemAtPos(list->ScreenToClient(cursor), true);
        if (index >= 0) {
            if (list->ItemIndex() != index) list->SetItemIndex(index);
            SetDropKind(dkCategory);
            return true;
        }
        if (list->ItemIndex() != item_->Category()) list->SetItemIndex(item_->Category());
        // Below the last entry a release does nothing: DeleteDraggedLink returns at once, as an
        // item from the command list has no link. The kind also clears the target link.
        SetDropKind(dkRemove);
        return true;
    }
    if (list->ItemIndex() != item_->Category()) list->SetItemIndex(item_->Category());
    return false;
}

// One pass for a pointer position: category list first, then target window and link, then the kind
// of drop. The lock count gathers the feedback calls made on the way into one.
void TdxBarDragInfo::MouseMoved() {
    const TPoint cursor = CursorPoint();
    if (MovedOverCategoryList(cursor)) return;
    ++updateLockCount_;
    {
        // The setters below each ask for feedback, and halfway through the target and the kind do
        // not match yet. UpdateFeedback only notes the request while the count is above zero, and
        // it runs once here, after SetDropKind, with the final values.
        const TScopeGuard unlock([this] {
            if (--updateLockCount_ == 0 && updatePending_) UpdateFeedback();
        });
        // Over the submenu editor its menu opens, to take the drop.
        TdxBarCustomizingService* service = dxBarCustomizingService();
        if (HWND editor = service ? service->SubMenuEditorWindow() : nullptr)
            if (WindowFromPoint(POINT{cursor.x, cursor.y}) == editor) SendMessageW(editor, CM_ACTIVATE, 0, 0);
        UpdateTarget(cursor);
        bool mayDrop = true;
        // The target window is asked for again, because UpdateTarget may have opened or closed
        // menus. DragOver can withdraw the permission, as a scrolling menu does.
        if (TCustomdxBarControl* bar = TargetBarControl()) bar->DragOver(bar->ScreenToClient(cursor), mayDrop);
        // The order of the tests matters. A refusing window comes first, so it shows the no-drop
        // cursor and a release leaves the link alone instead of deleting it. Copying comes before
        // regrouping, so Ctrl over the dragged link itself still inserts a copy.
        TdxBarDropKind kind = dkMove;
        if (targetRefusesItem_)
            kind = dkRefused;
        else if (!mayDrop || !HasDropTarget())
            kind = dkRemove;
        else if (IsCopying())
            kind = dkCopy;
        else if (targetLink_ && targetLink_->Control() && link_ && (targetLink_ == link_ || IsNoMove()))
            kind = dkRegroup;
        SetDropKind(kind);
    }
}

// Finds the bar window, then the link in it, and stores both. The window must be stored before the
// link, because SetTargetLink acts on TargetBarControl().
void TdxBarDragInfo::UpdateTarget(const TPoint& screenPoint) {
    TCustomdxBarControl* found = nullptr;
    const POINT p{screenPoint.x, screenPoint.y};
    // Bars of another manager are not accepted; a link can only be dropped within its own manager.
    if (HWND wnd = WindowFromPoint(p))
        if (auto* bar = dynamic_cast<TCustomdxBarControl*>(FindControl(wnd));
            bar && bar->GetBarManager() == manager_)
            found = bar;
    if (!found) {
        // A toolbar under the point that the system does not report as the
        // window there (a child window of a control, or the toolbar of a
        // form disabled by the Customize dialog, whose children the system
        // passes over). The point must be on the toolbar's own top-level
        // window: a toolbar covered there by another window (the dialog)
        // is no target.
        const HWND under = WindowFromPoint(p);
        const HWND top = under ? GetAncestor(under, GA_ROOT) : nullptr;
        for (int i = 0; i < manager_->Bars()->Count() && !found && top; ++i) {
            TCustomdxBarControl* bar = manager_->Bars()->Items(i)->Control();
            if (!bar || !bar->HandleAllocated() || !IsWindowVisible(bar->Handle())) continue;
            const TRect r = bar->GetWindowRect();
            if (PtInRect(&r, p) && GetAncestor(bar->Handle(), GA_ROOT) == top) found = bar;
        }
    }
    // A bar that may not be customized counts as no bar at all. The kind then becomes dkRemove, so
    // releasing a dragged link there deletes it.
    if (found && !found->CanCustomizeHere()) found = nullptr;
    SetTargetBarControl(found);
    // A sub-item may not go into its own menu or a menu below it; its links
    // are still hit-tested, so that their submenus open as the pointer
    // passes, but nothing may be dropped there.
    TdxBarItemLinks* links = found ? found->ItemLinks() : nullptr;
    targetRefusesItem_ = links && item_ && !links->CanAddItem(item_);
    TdxBarItemLink* link = nullptr;
    bool inGroupGap = false, atStart = false, vertical = false;
    // Without a window the link stays null and the flags false, and the setters below then clear
    // the old target.
    if (found) found->HitTestForDrop(found->ScreenToClient(screenPoint), link, inGroupGap, atStart, vertical);
    SetTargetLink(link);
    SetTargetFlags(atStart, inGroupGap, vertical);
}

void TdxBarDragInfo::SetTargetBarControl(TCustomdxBarControl* bar) {
    // A null bar also equals TargetBarControl() when the recorded window has gone while its link
    // object is still held. The second test lets that case through, so the link object is
    // released.
    if (bar == TargetBarControl() && (bar || !targetBarControl_)) return;
    RemoveObjectLink(targetBarControl_);
    targetBarControl_ = bar ? AddObjectLink(bar) : nullptr;
}

void TdxBarDragInfo::SetTargetFlags(bool atStart, bool inGroupGap, bool vertical) {
    if (atStart == targetAtStart_ && inGroupGap == targetInGroupGap_ && vertical == targetVertical_) return;
    targetAtStart_ = atStart;
    targetInGroupGap_ = inGroupGap;
    targetVertical_ = vertical;
    UpdateFeedback();
}

void TdxBarDragInfo::SetTargetLink(TdxBarItemLink* value) {
    if (value == targetLink_) return;
    targetLink_ = value;
    TCustomdxBarControl* bar = TargetBarControl();
    if (value && bar) {
        // The mark goes before a menu opens or a selection moves, since both may repaint the
        // window. The mark is drawn by inverting pixels, so erasing it over repainted ones would
        // leave a trace.
        ShowInsertMark(false);
        // Opening or closing menus can destroy the bar, so it is checked before it is used again.
        TcxObjectLife life(bar);
        // A control with a split drop-down (a sub-item, a button with a
        // drop-down menu) opens its menu, so that the link can go into it.
        TdxBarItemControl* control = value->Control() ? value->Control() : bar->GetSelectedControl();
        if (control && control->HasSplitDropDown()) {
            bar->SelectAndDropDown(control);
        } else if (value->Control()) {
            bar->SelectItemControl(value->Control());
        }
        // Pending painting is done now; otherwise it would come after the mark is drawn and wipe
        // out part of it.
        if (life.Alive() && bar->HandleAllocated()) UpdateWindow(bar->Handle());
    }
    UpdateFeedback();
}

void TdxBarDragInfo::SetDropKind(TdxBarDropKind value) {
    if (value == dropKind_) return;
    dropKind_ = value;
    UpdateFeedback();
}

// A target link counts only while it has a control. Without a target link the window counts only
// if it shows no links, which lets an empty toolbar or menu take its first one.
bool TdxBarDragInfo::HasDropTarget() {
    if (targetRefusesItem_) return false;
    if (targetLink_) return targetLink_->Control() != nullptr;
    TCustomdxBarControl* bar = TargetBarControl();
    return bar && bar->ItemLinks() && bar->ItemLinks()->GetVisibleItemCount() == 0;
}

bool TdxBarDragInfo::IsCopying() { return IsCtrlDown() || !link_; }

TdxBarItemLink* TdxBarDragInfo::NeighbourLink(TdxBarItemLink* link, int step) {
    TdxBarItemLinks* links = link ? link->GetItemLinks() : nullptr;
    const int count = links ? links->GetVisibleItemCount() : 0;
    const int index = links ? links->IndexOfVisibleItem(link) : -1;
    if (index < 0 || count == 0) return nullptr;
    // Adding count keeps the sum from going negative: with 5 links, index 0 and step -1 give (0 -
    // 1 + 5) % 5 = 4, the last link. Step must not be below -count; the callers pass 1 or -1.
    return links->GetVisibleItem((index + step + count) % count);
}

bool TdxBarDragInfo::IsNoMove() {
    if (!HasDropTarget()) return true;
    // An item from the command list has no place yet, so a drop always adds something.
    if (!link_) return false;
    // Over the link itself nothing would move, except in the near half of the gap before it: that
    // place belongs to the end of the previous group.
    if (targetLink_ == link_) return !(targetInGroupGap_ && targetAtStart_);
    TdxBarItemLinks* links = link_->GetItemLinks();
    const int index = links ? links->IndexOfVisibleItem(link_) : -1;
    const int count = links ? links->GetVisibleItemCount() : 0;
    // With links A, B, C and B dragged: the far half of A is where B already stands, provided B
    // does not start a group. If it does, dropping there would take it into A's group, which is a
    // change.
    if (index > 0 && links->GetVisibleItem(index - 1) == targetLink_ && !link_->BeginGroup() &&
        !targetInGroupGap_ && !targetAtStart_)
        return true;
    // A link that is not shown, or the last one, has no next link to compare with.
    if (index < 0 || index == count - 1) return false;
    TdxBarItemLink* next = links->GetVisibleItem(index + 1);
    // With B dragged and C next, the near half of C is B's own place unless C starts a group, as B
    // would then join that group. The near half of the gap before C is still B's place.
    return next == targetLink_ && targetAtStart_ && (targetInGroupGap_ || !next->BeginGroup());
}

void TdxBarDragInfo::UpdateFeedback() {
    // MouseMoved holds the lock and calls this again when it lets go.
    if (updateLockCount_ > 0) {
        updatePending_ = true;
        return;
    }
    switch (dropKind_) {
        case dkRemove:
            ShowInsertMark(false);
            // Forgotten so that the next move over the same link counts as a new target:
            // SetTargetLink then selects it or opens its menu again.
            targetLink_ = nullptr;
            break;
        case dkRegroup: ShowInsertMark(false); break;
        case dkCategory: break;
        case dkCopy:
            // ShowInsertMark(true) does nothing while a mark is visible, so the old mark is erased
            // first to let the new one appear at the current target.
            ShowInsertMark(false);
            ShowInsertMark(true);
            break;
        case dkMove:
            ShowInsertMark(false);
            if (!IsNoMove()) ShowInsertMark(true);
            break;
        default: ShowInsertMark(false); break;
    }
    // The loop takes the mouse moves itself and does not dispatch them, so the cursor is set here.
    if (Screen) ::SetCursor(Screen->Cursors(CursorIndexFor(dropKind_, savedCursor_)));
    updatePending_ = false;
}

// ---------------------------------------------------------------------------
// The insertion mark
// ---------------------------------------------------------------------------

void TdxBarDragInfo::ShowInsertMark(bool visible) {
    if (visible == markVisible_) return;
    if (!visible) {
        // Drawing the same inverted lines again restores the pixels. It must happen while
        // markVisible_ is still true, as DrawInsertMark does nothing otherwise.
        DrawInsertMark();
        markVisible_ = false;
        RemoveObjectLink(markBarControl_);
        markBarControl_ = nullptr;
        return;
    }
    TCustomdxBarControl* bar = TargetBarControl();
    if (!bar) return;
    // The mark keeps its own window, rectangle and orientation. The target may already have
    // changed when the mark is erased, and erasing has to repeat exactly what was drawn.
    markBarControl_ = AddObjectLink(bar);
    markAcrossBar_ = targetVertical_;
    if (TdxBarItemLink* link = targetLink_) {
        markAtStart_ = targetAtStart_;
        // In the gap before link B that follows A, the near half puts the mark at the end of A and
        // the far half at the start of B, showing which group the new link would join.
        if (targetInGroupGap_) {
            if (markAtStart_) link = NeighbourLink(link, -1);
            markAtStart_ = !markAtStart_;
        } else if (!markAtStart_) {
            // The far half of one link and the near half of the next are the same place, so both
            // show the mark at the start of the next. It stays at the end of this link when a
            // group or another row follows.
            TdxBarItemLink* next = NeighbourLink(link, 1);
            const bool lastInRow = link->Control() && link->Control()->LastInRow;
            if (!lastInRow && next && !next->BeginGroup()) {
                link = next;
                markAtStart_ = true;
            }
        }
        markRect_ = link ? link->ItemRect() : TRect{};
    } else {
        markAtStart_ = true;
        // Only a window that shows no links is a drop target without a link, so the mark stands at
        // the start of its client area.
        markRect_ = bar->ClientRect();
    }
    markVisible_ = true;
    DrawInsertMark();
}

void TdxBarDragInfo::DrawInsertMark() {
    TCustomdxBarControl* bar = MarkBarControl();
    if (!markVisible_ || !bar || !bar->HandleAllocated()) return;
    const TWindowDC barDC(bar->Handle());
    const HDC dc = barDC.Get();
    if (!dc) return;
    // R2_NOT inverts the pixels under the line and ignores the pen's colour, so a second pass
    // undoes the first.
    const int oldRop = SetROP2(dc, R2_NOT);
    const auto line = [dc](int x1, int y1, int x2, int y2) {
        const POINT points[2] = {{x1, y1}, {x2, y2}};
        Polyline(dc, points, 2);
    };
    const TRect& r = markRect_;
    if (markAcrossBar_) {
        const int t = markAtStart_ ? r.top : r.bottom - MarkSize;
        line(r.left, t, r.left, t + MarkSize);
        line(r.left + 1, t + 1, r.left + 1, t + 5);
        line(r.left + 2, t + 2, r.right - 2, t + 2);
        line(r.left + 2, t + 3, r.right - 2, t + 3);
        line(r.right - 2, t + 1, r.right - 2, t + 5);
        line(r.right - 1, t, r.right - 1, t + MarkSize);
    } else {
        // For a link from x 10 to 50 the mark covers x 10 to 15 at the start and 44 to 49 at the
        // end. The two-pixel stem is at 12 and 13, or at 46 and 47. Polyline leaves out the last
        // point of each line.
        const int l = markAtStart_ ? r.left : r.right - MarkSize;
        line(l, r.top, l + MarkSize, r.top);
        line(l + 1, r.top + 1, l + 5, r.top + 1);
        line(l + 2, r.top + 2, l + 2, r.bottom - 2);
        line(l + 3, r.top + 2, l + 3, r.bottom - 2);
        line(l + 1, r.bottom - 2, l + 5, r.bottom - 2);
        line(l, r.bottom - 1, l + MarkSize, r.bottom - 1);
    }
    // SetROP2 returns 0 on failure; the usual copy mode is then set instead.
    SetROP2(dc, oldRop ? oldRop : R2_COPYPEN);
}

// ---------------------------------------------------------------------------
// The drop
// ---------------------------------------------------------------------------

void TdxBarDragInfo::Drop() {
    switch (dropKind_) {
        case dkRemove: DeleteDraggedLink(); break;
        case dkRegroup: ChangeBeginGroup(); break;
        case dkCategory: ChangeCategory(); break;
        case dkCopy:
        case dkMove:
            // Takes the mark down before the layout changes under it. Going to dkNone and not
            // dkRemove keeps targetLink_, which InsertLink still needs.
            SetDropKind(dkNone);
            InsertLink();
            break;
        default: break;
    }
}

void TdxBarDragInfo::DeleteDraggedLink() {
    TdxBarItemLink* link = link_;
    if (!link) return;
    // Cleared before the link is freed, so that EndDrag does not look at a freed link.
    link_ = nullptr;
    // Has to run while the link is still in its collection and has a next one.
    link->PassBeginGroupToNext();
    link->Free();
    manager_->DesignerModified();
}

void TdxBarDragInfo::ChangeCategory() {
    TCustomListBox* list = CategoryListBox();
    // The list's selection is the answer: MovedOverCategoryList set it to the entry under the
    // pointer on the last move.
    const int category = list ? list->ItemIndex() : -1;
    if (category >= 0 && category != item_->Category()) item_->SetCategory(category);
}

// Moving a link forward along its layout makes it start a group, moving it back ends that. Grabbed
// at x 12 and released at 17, the distance is 5, above the limit of 3, so the group start is set;
// at 15 nothing changes.
void TdxBarDragInfo::ChangeBeginGroup() {
    TdxBarItemLink* link = link_;
    TCustomdxBarControl* bar = link ? link->GetBarControl() : nullptr;
    if (!bar) return;
    const TPoint now = CursorInLink(link);
    const bool vertical = bar->IsVertical() || bar->IsMenuWindow();
    const int distance = vertical ? now.y - grabOffset_.y : now.x - grabOffset_.x;
    if (std::abs(distance) <= RegroupDistance) return;
    TdxBarItemControl* control = link->Control();
    // The link already is what the movement asks for, so it is only selected and the manager is
    // not told of a change.
    if ((distance > 0) == link->BeginGroup()) {
        if (control) bar->SelectItemControl(control);
        return;
    }
    if (control) bar->SelectItemControl(control);
    link->SetBeginGroup(distance > 0);
    manager_->DesignerModified();
}

void TdxBarDragInfo::InsertLink() {
    TCustomdxBarControl* bar = TargetBarControl();
    TdxBarItemLinks* links = bar ? bar->ItemLinks() : nullptr;
    if (!links) return;
    // Decided once, before anything changes: IsCopying reads both the key and link_, and
    // DeleteDraggedLink clears link_.
    const bool moving = link_ && !IsCopying();
    TdxBarItemLink* newLink = nullptr;
    TdxBarComponentList* items = manager_->ItemList();
    manager_->LockDesignerModified(true);
    manager_->BeginUpdate();
    items->BeginUpdate();
    links->BeginUpdate();
    {
        // The item list only lends its lock: a drop changes no item, so it
        // reports nothing when the lock goes.
        const TScopeGuard unwind([&] {
            // The locks are let go in the reverse order of taking them, also if an insertion step
            // throws.
            links->EndUpdate();
            items->CancelUpdate();
            manager_->EndUpdate();
            manager_->LockDesignerModified(false, true);
        });
        newLink = links->Add();
        newLink->BringToTopInRecentList(true);
        if (link_) {
            // A moved link is copied as it stands: no registration of the
            // original that its copy must not inherit is defined (Assign
            // takes the link's values and its item), so the original is not
            // marked as going around the copy.
            newLink->Assign(link_);
            // The copy would otherwise bring along the original's group start; whether it starts a
            // group is decided by the target below.
            newLink->SetBeginGroup(false);
        } else {
            newLink->SetItem(item_);
        }
        if (TdxBarItemLink* target = targetLink_) {
            // For a target at index 2, the far half of the link gives 3. The near half and both
            // halves of the gap give 2, which puts the new link in front of the target.
            newLink->SetIndex(target->Index() + (!targetInGroupGap_ && !targetAtStart_ ? 1 : 0));
            // The new link takes over the group start from the target in the far half of the gap,
            // or in the near half of a link that starts a group. In the near half of the gap the
            // target keeps it, so the new link ends the previous group.
            if ((targetInGroupGap_ && !targetAtStart_) ||
                (targetAtStart_ && !targetInGroupGap_ && target->BeginGroup())) {
                newLink->SetBeginGroup(true);
                target->SetBeginGroup(false);
            }
        }
        // Only after the values were copied and the place was worked out, both of which may need
        // the original: it can even be the target itself.
        if (moving) DeleteDraggedLink();
        manager_->DesignerModified();
    }
    // The new link's control exists once the window has been laid out again.
    TcxObjectLife life(bar);
    if (!newLink->Control() && life.Alive()) bar->RebuildBar(true);
    if (!life.Alive()) return;
    if (TCustomdxBarControl* active = dxBarActiveControl;
        active && active != bar && bar->GetBarKind() == dxBarKindToolbar) {
        active->CloseUp(dxBarCloseUpWithoutChoice);
        if (!life.Alive()) return;
    }
    if (TdxBarItemControl* control = newLink->Control()) bar->SelectItemControl(control);
    if (TdxBarDesignController* controller = dxBarDesignController()) controller->Select(newLink, 0);
}

// ---------------------------------------------------------------------------
// The bar windows' part
// ---------------------------------------------------------------------------

void TCustomdxBarControl::HitTestForDrop(const TPoint& point, TdxBarItemLink*& link, bool& inGroupGap,
                                         bool& atStart, bool& vertical) {
    // The results are reset first; a null link means that the point is on no link with a control
    // and on no gap.
    link = nullptr;
    inGroupGap = false;
    atStart = false;
    vertical = IsVertical() || IsMenuWindow();
    TdxBarItemLinks* links = ItemLinks();
    if (!links) return;
    const POINT p{point.x, point.y};
    for (int i = 0; i < links->GetVisibleItemCount(); ++i) {
        TdxBarItemLink* candidate = links->GetVisibleItem(i);
        if (!candidate->Control()) continue;
        TRect r = candidate->ItemRect();
        // The separator drawn in front of the link: beside it, or, for a
        // link that starts a row of a toolbar, a line across the bar above
        // that row.
        TRect gap{};
        if (TCustomdxBarControlViewInfo* viewInfo = BarViewInfo()) {
            int index = -1;
            TdxBarSeparatorKind kind{};
            if (viewInfo->FindSeparatorOf(candidate->Control(), index)) viewInfo->GetSeparator(index, gap, kind);
        } else if (const int separator = GetSeparatorSizeBefore(candidate); separator > 0) {
            gap = vertical ? TRect{r.left, r.top - separator, r.right, r.top}
                           : TRect{r.left - separator, r.top, r.left, r.bottom};
        }
        bool alongY = vertical;
        if (!IsRectEmpty(&gap) && PtInRect(&gap, p)) {
            // The gap is tested before the link itself, and the halves are then measured within
            // the gap, not the link.
            inGroupGap = true;
            // Above the item the gap is crossed from top to bottom.
            alongY = vertical || point.y < r.top;
            r = gap;
        } else if (!PtInRect(&r, p)) {
            continue;
        }
        link = candidate;
        // The middle counts as the far half. For a link from x 100 to 140, x 119 gives 19 < 21,
        // the start; x 120 gives 20 < 20, which is false.
        atStart = alongY ? point.y - r.top < r.bottom - point.y : point.x - r.left < r.right - point.x;
        return;
    }
}

// Only notes the press; the drag begins in IsDragStarted once the pointer has moved far enough.
// The capture brings those moves here even when the pointer leaves the window.
void TCustomdxBarControl::StartDragDetect(const TPoint& point, bool /*wasDesignSelected*/) {
    TdxBarItemControl* control = GetDesignSelectedControl();
    if (!control || !control->IsOwnManagerControl() || !control->ItemLink()) return;
    dragStartPoint_ = point;
    dragControl_ = control;
    manager_->SetDraggingItem(control->ItemLink()->Item());
    manager_->SetDraggingLink(control->ItemLink());
    dragPending_ = true;
    if (HandleAllocated()) SetCapture(Handle());
}

bool TCustomdxBarControl::IsDragStarted(const TPoint& point) {
    if (!dragPending_) return false;
    const int width = GetSystemMetrics(SM_CXDRAG);
    const int height = GetSystemMetrics(SM_CYDRAG);
    // With a drag width of 4 and a press at x 100, the area runs from 98 to 101, as PtInRect
    // leaves out the right edge. At 97 or 102 the drag starts.
    const RECT area{dragStartPoint_.x - width / 2, dragStartPoint_.y - height / 2,
                    dragStartPoint_.x - width / 2 + width, dragStartPoint_.y - height / 2 + height};
    if (PtInRect(&area, POINT{point.x, point.y})) return false;
    // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED at
    // once and its handling should find no press waiting.
    dragPending_ = false;
    ReleaseCapture();
    TdxBarItemLink* link = manager_->DraggingLink();
    TdxBarItem* item = manager_->DraggingItem();
    manager_->SetDraggingItem(nullptr);
    manager_->SetDraggingLink(nullptr);
    // The control may have gone with a rebuild while the press waited.
    if (!HasItemControl(dragControl_) || dragControl_->ItemLink() != link) return true;
    TcxObjectLife self(this);
    dragControl_->ControlInactivate(true);
    // Runs the whole drag and returns when it is over. Inactivating the control may have destroyed
    // this window, so that is checked first.
    if (self.Alive()) manager_->DragItem(item, link);
    return true;
}

TdxBarItemControl* TCustomdxBarControl::GetDesignSelectedControl() {
    TdxBarItemControl* control = GetSelectedControl();
    // The control must be selected both in this window and as the manager's selection, and the bar
    // must be in customizing mode.
    return IsCustomizing() && control && control == manager_->SelectedItemControl() ? control : nullptr;
}

bool TdxBarControl::CanCustomizeHere() { return Bar() && Bar()->AllowCustomizing(); }

void TdxBarControl::HitTestForDrop(const TPoint& point, TdxBarItemLink*& link, bool& inGroupGap, bool& atStart,
                                   bool& vertical) {
    TdxBarDockedControl::HitTestForDrop(point, link, inGroupGap, atStart, vertical);
    const TRect client = ClientRect();
    const POINT p{point.x, point.y};
    if (link || !PtInRect(&client, p) || !ItemLinks()) return;
    // Off every link: the nearest control's link.
    long best = -1;
    for (int i = 0; i < ItemLinks()->GetVisibleItemCount(); ++i) {
        TdxBarItemLink* candidate = ItemLinks()->GetVisibleItem(i);
        if (!candidate->Control()) continue;
        const TRect& r = candidate->ItemRect();
        // The distance is 0 inside the link's span. For a link from x 10 to 30, x 5 gives 5 and x
        // 35 gives 6; the 1 is added because the right edge lies outside the link.
        const long dx = point.x < r.left ? r.left - point.x : point.x >= r.right ? point.x - r.right + 1 : 0;
        const long dy = point.y < r.top ? r.top - point.y : point.y >= r.bottom ? point.y - r.bottom + 1 : 0;
        const long distance = dx * dx + dy * dy;
        // Squared distances are enough for comparing. On a tie the earlier link stays.
        if (best >= 0 && distance >= best) continue;
        best = distance;
        link = candidate;
        // Only a point before the link's leading edge drops in front of it; beside it across the
        // layout, or after it, drops behind.
        atStart = vertical ? point.y < r.top : point.x < r.left;
    }
}

bool TdxBarSubMenuControl::CanCustomizeHere() {
    auto* owner = dynamic_cast<TdxBarSubItem*>(GetSubMenuOwner());
    // A menu without an owner may be customized. With an owner, that must be a sub-item that
    // allows it; an owner of another type refuses.
    return !GetSubMenuOwner() || (owner && owner->AllowCustomizing());
}

void TdxBarSubMenuControl::DragOver(const TPoint& point, bool& mayDrop) {
    // The drag's loop keeps the mouse moves to itself, so the menu is sent one here to follow the
    // pointer. Scrolling it notices is then a reason to refuse the drop, as the links are moving.
    if (HandleAllocated()) SendMessageW(Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
    if (IsScrolling()) mayDrop = false;
}

// ---------------------------------------------------------------------------
// The quick-customization popup while dragging
// ---------------------------------------------------------------------------

bool TdxBarPopupControl::HidesForDrag() {
    TdxBarManager* manager = GetBarManager();
    if (!manager || !manager->IsCustomizing()) return false;
    TdxBarDragInfo* drag = manager->IsDragging() ? manager->DragInfo() : nullptr;
    if (!drag) return false;
    TdxBarItemLink* link = drag->Link();
    // True for an item from the command list and for a link of another window; a drag of one of
    // the popup's own links leaves it open.
    return !link || link->GetBarControl() != this;
}
