/*
 * Implements the popup window that shows a menu's rows: its placement on the monitor, its
 * measuring, painting, animation and closing. A show runs from ShowWindowNoActivate through the
 * creation of the window, where CreateWnd measures the rows, places the window beside its opener
 * and may start the animation thread. Painting lays the rows out again from topIndex_, the first
 * shown row, which the measuring, the separators and the recent-item flags share. Hiding destroys
 * the window and then frees the object, so a caller must not touch the menu after HideWindow
 * unless a TcxObjectLife says it still lives.
 */
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"

#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/core/dxBarDrawing.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarAnimationThread.h"
#include "ui/bars/manager/windows/dxBarDragAndDrop.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"

#include <algorithm>
#include <cstdlib>
#include <random>

// ---------------------------------------------------------------------------
// Placement
// ---------------------------------------------------------------------------

void dxBarPlaceSubMenu(const TRect& monitor, TdxBarSubMenuPlacement& p) {
    // The owner extents tell how the menu hangs: a width means beside a row, a height means below
    // or above an entry, and neither means a menu at a point. Width and height go in as wished and
    // may come out smaller; movedX and movedY report a flip to the other side, not a mere shift.
    const TRect& m = monitor;
    p.movedX = false;
    p.movedY = false;
    const int w = p.width;

    // Horizontal: flip to the other side of the anchor or of the opener row
    // where that gives more room; then keep the menu on the monitor.
    const int l = p.left;
    if (l + w > m.right) {
        if (p.ownerWidth > 0) {
            // On a monitor 0..1000 wide, a row at 700..900 with a menu 300 wide gives l = 900 and
            // an owner width of 200. There are 700 pixels on the left against 100 on the right, so
            // the menu goes to 900 - 200 - 300 = 400 and ends where the row begins.
            if (l - p.ownerWidth - m.left > m.right - l) {
                p.left = l - p.ownerWidth - w;
                p.movedX = true;
            }
        } else if (p.ownerHeight > 0 || l - w < m.left) {
            // A drop-down, or a menu at a point without room on its left, is only pushed back to
            // the monitor's right edge; this is no flip, so movedX stays false.
            p.left = m.right - w;
        } else {
            // A menu at a point turns over to end at that point: 300 wide at 900 it starts at 600.
            p.left = l - w;
            p.movedX = true;
        }
    }
    if (p.left < m.left) {
        if (p.ownerWidth == 0) {
            // Here p.left + w is the opener row's left edge, and adding the owner width gives its
            // right edge. A leftward menu at -100, 300 wide, beside a row at 200..400 on a monitor
            // 0..1000 wide has 600 pixels on the right against 200, so it moves to 400.
            p.left = m.left;
        } else if (!p.toRight && m.right - (p.left + w + p.ownerWidth) > p.left + w - m.left) {
            p.left = p.left + w + p.ownerWidth;
            p.movedX = true;
        }
    }
    // The left edge is checked last and so wins: a menu wider than the monitor starts at its left
    // edge, and only then may its width be cut to what fits.
    if (p.left + w > m.right) p.left = m.right - w;
    if (p.left < m.left) p.left = m.left;
    if (p.canClipWidth && p.left + p.width > m.right) p.width = m.right - p.left;

    // Vertical: a drop-down opens above its opener where there is more room
    // there, else it becomes shorter; a menu at a point or beside a row moves
    // up.
    const int t = p.top;
    if (t + p.height > m.bottom) {
        if (p.ownerHeight > 0) {
            // On a monitor 0..800 high, an entry at 700..720 with a menu 300 high has 700 pixels
            // above against 80 below, so the menu goes to 720 - 20 - 300 = 400. For an entry
            // ending at 300 the room below is larger, and a menu 600 high is cut to 500 instead.
            if (t - p.ownerHeight - m.top > m.bottom - t) {
                p.top = t - p.ownerHeight - p.height;
                p.movedY = true;
            } else {
                p.height = m.bottom - t;
            }
        } else if (p.ownerWidth > 0 || t - p.height < m.top) {
            // Beside a row the menu slides up until its bottom meets the monitor's: 300 high on a
            // monitor 800 high it starts at 500. It does not cover the opener, since it lies at
            // the row's side.
            p.top = m.bottom - p.height;
        } else {
            p.top = t - p.height;
            p.movedY = true;
        }
    }
    if (p.top < m.top) {
        if (p.downwards) {
            if (p.movedY && p.ownerHeight > 0) {
                // A drop-down flipped above its opener keeps its bottom edge there: 800 high above
                // an entry at 700 it starts at -100, so it loses 100 and spans 0..700. Moving it
                // down without shortening it would cover the opener.
                p.height -= m.top - p.top;
                p.top = m.top;
            } else {
                p.top = m.top;
                if (p.top + p.height > m.bottom) p.height = m.bottom - p.top;
            }
        } else if (p.ownerHeight > 0 && m.bottom - (p.top + p.height + p.ownerHeight) > p.top + p.height - m.top) {
            p.top = p.top + p.height + p.ownerHeight;
            if (p.top + p.height > m.bottom) p.height = m.bottom - p.top;
            p.movedY = true;
        } else if (p.ownerHeight > 0) {
            // An upward menu that stays above its opener keeps its bottom
            // there and becomes shorter: rows above the monitor could be
            // neither seen nor reached.
            p.height -= m.top - p.top;
            p.top = m.top;
        } else {
            p.top = m.top;
            if (p.top + p.height > m.bottom) p.height = m.bottom - p.top;
        }
    }
}

// Expects a number from 0 to 99: 0..32 unfolds, 33..65 slides and the rest fades. The number
// counts only for maRandom; every other setting comes back unchanged.
TdxBarMenuAnimations dxBarResolveMenuAnimation(TdxBarMenuAnimations animation, int random100) {
    if (animation != maRandom) return animation;
    if (random100 < 33) return maUnfold;
    if (random100 < 66) return maSlide;
    return maFade;
}

namespace {

// Replaces the built-in generator when set; null brings the built-in one back.
TdxBarMenuRandomSource menuRandomSource = nullptr;

int DrawMenuRandom() {
    if (menuRandomSource) return menuRandomSource();
    // Seeded once, at the first draw, and kept for later menus; the remainder brings the number
    // into the 0..99 that dxBarResolveMenuAnimation expects.
    static std::minstd_rand generator(GetTickCount());
    return static_cast<int>(generator() % 100);
}

}  // namespace

void dxBarSetMenuRandomSource(TdxBarMenuRandomSource source) { menuRandomSource = source; }

namespace {
// Shared by all menus: while it is set, UpdateRecentItemCount lifts the limit on recent rows, so
// menus that would hide rarely used entries show them too.
bool menusExpanded = false;
}  // namespace

bool dxBarMenusExpanded() { return menusExpanded; }
void dxBarSetMenusExpanded(bool value) { menusExpanded = value; }

// ---------------------------------------------------------------------------
// View info
// ---------------------------------------------------------------------------

void TdxBarSubMenuControlViewInfo::Recalc() {
    // The lists are emptied before the early return, so that a menu without items keeps no view
    // info of former rows.
    ResetLists();
    auto* menu = static_cast<TdxBarSubMenuControl*>(BarControl());
    TdxBarItemLinks* links = menu->ItemLinks();
    if (!links || links->GetFullItemCount() == 0) return;
    const TRect& visible = menu->VisibleContentRect();
    // Rows under scroll buttons drawn over the rows are not shown.
    const int last = std::min(menu->GetLastShownIndex(), links->GetVisibleItemCount() - 1);
    // The top index can still be -1 while the window is being made, hence the lower limit of 0.
    for (int i = std::max(menu->GetFirstShownIndex(), 0); i <= last; ++i) {
        TdxBarItemLink* link = links->GetVisibleItem(i);
        TdxBarItemControl* control = link->Control();
        // The first row without a control, or whose rectangle ends at 0, ends the list; the rows
        // after it get no view info and PaintItemControls marks them as not visible.
        if (!control || link->ItemRect().bottom == 0) break;
        TRect bounds = link->ItemRect();
        // The last row may reach below the content, so it is cut there; a row that lies wholly
        // below becomes empty and gets no separator.
        bounds.bottom = std::min(bounds.bottom, visible.bottom);
        control->ViewInfo()->SetBounds(bounds);
        AppendControlViewInfo(control->ViewInfo());
        if (!IsRectEmpty(&bounds) && menu->HasSeparatorBefore(link)) {
            // The band above the row, as wide as the row.
            TRect band{};
            menu->GetPainter()->SubMenuCalcSeparatorRect(menu, control, bounds, band);
            AppendSeparator(band, skHorizontal, control);
        }
    }
}

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

TdxBarSubMenuControl::TdxBarSubMenuControl(TComponent* owner) : TCustomdxBarControl(owner) {
    SetBounds(Left(), Top(), 0, Height());
}

TdxBarSubMenuControl::~TdxBarSubMenuControl() {
    TdxBarManager* manager = GetBarManager();
    // The manager may still hold this menu as the one to lay out after its update, and must not
    // keep a pointer to a freed window.
    if (manager && manager->ChangedSubMenu() == this) manager->SetChangedSubMenu(nullptr);
}

bool TdxBarSubMenuControl::IsLocked() {
    if (!TCustomdxBarControl::IsLocked()) return false;
    // The manager lays the outermost locked menu of a chain out again when
    // its update ends.
    TdxBarManager* manager = GetBarManager();
    TCustomdxBarControl* held = manager->ChangedSubMenu();
    // Asking has a side effect: a locked menu is noted with the manager. It replaces the one held
    // only when it is a parent of that one, so a deeper menu never pushes out its own parent.
    if (!held || IsParentOf(held)) manager->SetChangedSubMenu(this);
    return true;
}

HWND TdxBarSubMenuControl::OwnerHandle() {
    if (ParentWnd) return ParentWnd;
    // The owner control's window is used only if it exists already; it is not created for the
    // menu's sake.
    TWinControl* owner = GetBarManager()->GetOwnerControl();
    return owner && owner->HandleAllocated() ? owner->Handle() : nullptr;
}

void TdxBarSubMenuControl::PassFocus() {
    if (ParentWnd)
        ::SetFocus(ParentWnd);
    else
        TCustomdxBarControl::PassFocus();
}

bool TdxBarSubMenuControl::IsOwnerWindow(HWND wnd) {
    TWinControl* opener = GetOpenerControl();
    return wnd && opener && opener->HandleAllocated() && opener->Handle() == wnd;
}

void TdxBarSubMenuControl::CreateParams(TCreateParams& params) {
    TCustomdxBarControl::CreateParams(params);
    // The style is replaced and not added to, so nothing of the base window's style is left; the
    // extended style keeps the base's bits and gains the topmost one.
    params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    params.ExStyle |= WS_EX_TOPMOST;
    // CS_OWNDC gives the window one device context for its whole life, so a clip region or palette
    // left in it would stay: the drawing code below puts them back.
    params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC | CS_SAVEBITS;
    params.WndParent = OwnerHandle();
}

void TdxBarSubMenuControl::CreateWnd() {
    CreateLightBrush();
    // Before the controls are made, so that they are made for the rows the
    // menu shows.
    UpdateRecentItemCount();
    TCustomdxBarControl::CreateWnd();
    // The anchor is kept before SetPosition moves the window, because DoRebuild places the menu
    // again from this point and not from where it ended up.
    onShowLeft_ = Left();
    onShowTop_ = Top();
    SelectAndActivate(nullptr);
    // A menu that starts a new chain shows its recent entries again.
    UpdateRecentItemCount();
    // SetTopIndex returns early when the index does not change; -1 makes sure that 0 is taken as
    // new. It comes before the placement, since CalcSize measures from the top index on.
    topIndex_ = -1;
    SetTopIndex(0);
    bool movedX = false;
    bool movedY = false;
    // A size of zero asks SetPosition to measure the rows itself.
    SetPosition(TSize{0, 0}, movedX, movedY);
    if (ShowAnimation) StartAnimation(movedX, movedY);
    dxBarPlaySound(0);
}

void TdxBarSubMenuControl::StartAnimation(bool movedX, bool movedY) {
    const TRect client = ClientRect();
    TdxBarAnimationParams params =
        dxBarCalcAnimationParams(menuAnimations_, client.right - client.left, client.bottom - client.top);
    params.AnimationMenu = this;
    // The menu grows away from its opener: towards the side it opens to,
    // or the other way when the placement flipped it.
    params.LeftDirection = OpensToRight == movedX;
    params.TopDirection = OpensDownwards == movedY;
    params.RealLeft = Left();
    params.RealTop = Top();
    // What the window has beyond its client area, so that the thread can go from client sizes to
    // window sizes.
    params.BorderWidth = Width() - params.RealClientWidth;
    params.BorderHeight = Height() - params.RealClientHeight;
    auto* thread = new TdxBarAnimationThread(params);
    thread->AfterConstruction();
    // Stored before the thread runs: NeedsDoubleBuffer asks IsAnimating, and WndProc accepts the
    // closing message only from the thread named here.
    animationThread_ = thread;
    // The frames are drawn straight into the window.
    UpdateDoubleBuffered();
    thread->Resume();
}

void TdxBarSubMenuControl::StopAnimation(bool finish) {
    TdxBarAnimationThread* thread = animationThread_;
    if (!thread) return;
    // The member is cleared before the stop, so that calls made meanwhile see no animation and a
    // closing message still in the queue no longer matches in WndProc.
    animationThread_ = nullptr;
    TdxBarAnimationThread::Stop(thread, finish);
}

// A thread that has finished but is not yet released no longer counts, so painting can go on
// before the closing message arrives.
bool TdxBarSubMenuControl::IsAnimating() const { return animationThread_ && !animationThread_->Finished(); }

bool TdxBarSubMenuControl::IsShadowVisible() {
    // ShowAnimation is set before the window is made, so the shadow stays off from the very start
    // of an animated show, even before the thread exists.
    return !ShowAnimation && HandleAllocated() && IsWindowVisible(Handle()) && HasShadow();
}

bool TdxBarSubMenuControl::NeedsDoubleBuffer() { return !IsAnimating() && TCustomdxBarControl::NeedsDoubleBuffer(); }

void TdxBarSubMenuControl::DestroyWnd() {
    // Closing the child or changing the active state can lead back here; the flag makes such a
    // nested call do nothing.
    if (!HandleAllocated() || destroyingWnd_) return;
    destroyingWnd_ = true;
    const TScopeGuard reset([this] { destroyingWnd_ = false; });
    // The thread draws into this window and must be stopped before the handle goes.
    StopAnimation(false);
    TcxObjectLife self(this);
    // Menus opened from this one go first; their close-up may free this menu too, hence the check
    // that follows.
    if (TCustomdxBarControl* child = ChildBarControl()) child->HideWindow();
    if (!self.Alive()) return;
    KillScrollTimer();
    KillExpandTimer();
    // A menu made again to show all its rows stays active and open.
    if (!expandingMenu_) {
        ChangeActive(false);
        if (!self.Alive()) return;
    }
    TCustomdxBarControl::DestroyWnd();
    // The close-up is reported after the base has taken the window down, and not when the menu is
    // only being made again with all its rows.
    if (!expandingMenu_) NotifyCloseUp();
    if (self.Alive()) FreeLightBrush();
}

void TdxBarSubMenuControl::DestroyWindowHandle() {
    TdxBarManager* manager = GetBarManager();
    // While a link of this very menu is being dragged, the window is hidden instead of destroyed
    // and its handle passes to the drag info. A drag that already holds such a window, or one of a
    // link from elsewhere, leaves the normal destruction in place.
    TdxBarDragInfo* drag = HandleAllocated() && manager && manager->IsDragging() ? manager->DragInfo() : nullptr;
    TdxBarItemLinks* links = ItemLinks();
    if (!drag || drag->DetachedMenuWindow() || !drag->Link() || !links || links->IndexOfLink(drag->Link()) < 0) {
        TCustomdxBarControl::DestroyWindowHandle();
        return;
    }
    PrepareWindowEnd();
    ::ShowWindow(Handle(), SW_HIDE);
    // From here on the drag info holds the handle and this object has none.
    drag->SetDetachedMenuWindow(ReleaseWindowHandle());
}

void TdxBarSubMenuControl::NotifyCloseUp() {
    if (OnCloseUp) OnCloseUp(this, closeUpReason_);
}

void TdxBarSubMenuControl::UpdateRecentItemCount() {
    TdxBarItemLinks* links = ItemLinks();
    if (!links) return;
    TdxBarManager* manager = GetBarManager();
    const bool usesRecent = manager->GetEffectiveStyle() != bmsStandard && manager->MenusShowRecentItemsFirst();
    // A count of -1 means no limit; RefreshRecentFlags reads any negative count as the full number
    // of items. The standard style and managers without recent items always use it.
    links->SetRecentItemCount(!usesRecent || dxBarMenusExpanded() ? -1 : links->GetRecentItemCount());
}

void TdxBarSubMenuControl::RefreshRecentFlags() {
    TdxBarItemLinks* links = ItemLinks();
    if (!links) return;
    TdxBarManager* manager = GetBarManager();
    const bool expanded = dxBarMenusExpanded() && manager->GetEffectiveStyle() != bmsStandard &&
                          manager->MenusShowRecentItemsFirst();
    int recentCount = links->GetRecentItemCount();
    // Without a limit each position below the full count is recent, so no row is marked.
    if (recentCount < 0) recentCount = links->GetFullItemCount();
    // Above the first row stands the detach caption of a detachable menu,
    // which counts as recent; other menus have nothing above it.
    bool previous = !IsDetachable();
    const int top = std::max(topIndex_, 0);
    for (int i = top; i < links->GetVisibleItemCount(); ++i) {
        TdxBarItemLink* link = links->GetVisibleItem(i);
        TdxBarItemControl* control = link->Control();
        if (!control) continue;
        const bool nonRecent = expanded && link->GetRecentPosition() >= recentCount;
        control->SetShownAsNonRecent(nonRecent);
        // A boundary stands where recent and non-recent rows meet. With a count of 3 and rows at
        // recent positions 0, 5 and 1, the second row is non-recent and starts a group, and the
        // third, recent again, starts another. The first shown row starts one only if it is
        // non-recent below a detach caption.
        control->StartsRecentGroup = expanded && nonRecent != previous && (i > top || nonRecent);
        previous = nonRecent;
    }
}

void TdxBarSubMenuControl::CreateLightBrush() {
    // The button face made lighter by 20 in each channel and held at 255, so 192 becomes 212 and
    // 240 becomes 255 without overflowing into the next channel.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF light = RGB(std::min(GetRValue(face) + 20, 255), std::min(GetGValue(face) + 20, 255),
                               std::min(GetBValue(face) + 20, 255));
    TdxBarManager* manager = GetBarManager();
    const bool usesRecent = manager->GetEffectiveStyle() != bmsStandard && manager->MenusShowRecentItemsFirst();
    int bits = 0;
    {
        const TWindowDC screen(nullptr);
        bits = GetDeviceCaps(screen.Get(), BITSPIXEL) * GetDeviceCaps(screen.Get(), PLANES);
    }
    // With 256 colours or fewer the light shade may not exist on the screen, so it gets a palette
    // of one entry. The brush names entry 0 by index and shows the right colour only while that
    // palette is selected, which SelectLightPalette does.
    if (usesRecent && bits <= 8) {
        LOGPALETTE palette{};
        palette.palVersion = 0x300;
        palette.palNumEntries = 1;
        palette.palPalEntry[0] = PALETTEENTRY{GetRValue(light), GetGValue(light), GetBValue(light), 0};
        lightPalette_.Reset(CreatePalette(&palette));
        lightBrush_.Reset(CreateSolidBrush(PALETTEINDEX(0)));
    } else {
        lightBrush_.Reset(CreateSolidBrush(light));
    }
}

void TdxBarSubMenuControl::FreeLightBrush() {
    lightBrush_.Reset();
    lightPalette_.Reset();
}

HBRUSH TdxBarSubMenuControl::GetBackgroundBrush() {
    // rowBrush_ is set only while DrawItemControl paints a row, so background drawn from within a
    // row matches it; at other times the painter's brush is used.
    return rowBrush_ ? rowBrush_ : GetPainter()->SubMenuGetItemBrush(this);
}

HPALETTE TdxBarSubMenuControl::SelectLightPalette(HDC dc) {
    // Null means that nothing was selected, and RestorePalette then leaves the device context
    // alone.
    if (!lightPalette_) return nullptr;
    HPALETTE previous = SelectPalette(dc, lightPalette_.Get(), FALSE);
    RealizePalette(dc);
    return previous;
}

void TdxBarSubMenuControl::RestorePalette(HDC dc, HPALETTE previous) {
    if (previous) SelectPalette(dc, previous, FALSE);
}

void TdxBarSubMenuControl::DrawItemControl(TdxBarItemControl* control, TcxCanvas* canvas, const TRect& r) {
    if (IsRectEmpty(&r)) return;
    HDC dc = canvas->GetHandle();
    TdxBarPainter* painter = GetPainter();
    HPALETTE savedPalette = nullptr;
    // Runs on every way out, also when a painter raises; a row brush left set would colour the
    // background of whatever is painted next. The palette is captured by reference because it is
    // selected only further down.
    const TScopeGuard restore([this, dc, &savedPalette] {
        rowBrush_ = nullptr;
        RestorePalette(dc, savedPalette);
    });
    if (control->ShownAsNonRecent() && !painter->SubMenuDrawsNonRecentPlain() && lightBrush_) {
        savedPalette = SelectLightPalette(dc);
        rowBrush_ = lightBrush_.Get();
        // The row is filled here: painters that draw rows on the window's
        // background do not fill them.
        FillRect(dc, &r, rowBrush_);
    } else {
        // rowBrush_ is still null here, so this is the painter's brush, which the painter may then
        // change for the row.
        HBRUSH brush = GetBackgroundBrush();
        painter->SubMenuAdjustItemBrush(this, brush);
        rowBrush_ = brush;
    }
    // The separator band belongs to the row below it and is painted with that row, so repainting
    // one row renews its band as well.
    int separator = -1;
    if (BarViewInfo()->FindSeparatorOf(control, separator)) {
        TRect band{};
        TdxBarSeparatorKind kind{};
        BarViewInfo()->GetSeparator(separator, band, kind);
        painter->SubMenuPaintSeparator(this, control, canvas, band);
    }
    const int index = control->ItemLink() && ItemLinks() ? ItemLinks()->IndexOfVisibleItem(control->ItemLink()) : -1;
    // The selection is painted before the base draws the control, so that the row's content lies
    // on top of it.
    painter->SubMenuDrawItemSelection(this, control, dc, r, index);
    TCustomdxBarControl::DrawItemControl(control, canvas, r);
}

void TdxBarSubMenuControl::SetTopIndex(int index) {
    const int count = ItemLinks() ? ItemLinks()->GetVisibleItemCount() : 0;
    // Keeps the index within 0..count - 1; an empty menu gives 0, since the lower limit is applied
    // last.
    index = std::max(0, std::min(index, count - 1));
    if (index == topIndex_) return;
    topIndex_ = index;
    if (HandleAllocated()) Invalidate();
}

int TdxBarSubMenuControl::GetIconAreaWidth() { return GetPainter()->SubMenuGetSideStripWidth(this); }

int TdxBarSubMenuControl::GetScrollArrowSize() { return GetPainter()->CalcMenuArrowSize(menuArrowHeight_); }

HBRUSH TdxBarSubMenuControl::GetMenuBrush() { return GetPainter()->SubMenuGetItemBrush(this); }

int TdxBarSubMenuControl::GetSubMenuOffset() { return GetPainter()->SubMenuGetBorderExtra(); }

int TdxBarSubMenuControl::GetSeparatorSize() { return GetPainter()->SubMenuGetSeparatorHeight(); }

bool TdxBarSubMenuControl::HasSeparatorBefore(TdxBarItemLink* link) {
    if (!link->BeginGroup() || !ItemLinks()) return false;
    const int index = ItemLinks()->IndexOfVisibleItem(link);
    const int top = std::max(topIndex_, 0);
    // The first shown row has no separator, and in a scrolled menu the second shown row has none
    // either: with a top index of 3, rows 3 and 4 go without and row 5 can have one. CalcSize,
    // GetItemRegionRect and the view info all rely on this answer, so heights and bands agree.
    return index >= 0 && index != top && !(top > 0 && index == top + 1);
}

int TdxBarSubMenuControl::GetSeparatorSizeBefore(TdxBarItemLink* link) {
    TdxBarItemControl* control = link->Control();
    // Some painters keep one pixel for the line between recent and non-recent rows.
    // GetItemRegionRect must add the same pixel, or the measured height and the repainted region
    // drift apart.
    const int boundary = control && control->StartsRecentGroup && GetPainter()->SubMenuReservesRecentBoundary() ? 1 : 0;
    return boundary + (HasSeparatorBefore(link) ? GetSeparatorSize() : 0);
}

void TdxBarSubMenuControl::GetItemRegionRect(TdxBarItemControl* control, bool full, TRect& r) {
    TCustomdxBarControl::GetItemRegionRect(control, full, r);
    if (control->StartsRecentGroup && GetPainter()->SubMenuReservesRecentBoundary()) --r.top;
    if (full && control->ItemLink() && HasSeparatorBefore(control->ItemLink())) r.top -= GetSeparatorSize();
}

TdxBarCustomPopupMenu* TdxBarSubMenuControl::GetOwnerPopupMenu() {
    TdxBarItemLinks* links = ItemLinks();
    return links ? dynamic_cast<TdxBarCustomPopupMenu*>(links->GetOwnerObject()) : nullptr;
}

// A popup menu's own picture, else the manager's one for menus.
TBitmap* TdxBarSubMenuControl::GetBackgroundBitmap() {
    if (TdxBarCustomPopupMenu* popup = GetOwnerPopupMenu(); popup && !popup->BackgroundBitmap()->GetEmpty())
        return popup->BackgroundBitmap();
    return GetBarManager()->Backgrounds()->SubMenu();
}

bool TdxBarSubMenuControl::HasCustomBackground() {
    TBitmap* picture = GetBackgroundBitmap();
    return (picture && !picture->GetEmpty()) || GetPainter()->BarPaintsNonClientArea();
}

void TdxBarSubMenuControl::AssignFont() {
    // A sub-menu takes the font of the window it opened from, so a whole chain shows the font of
    // its first window; only a menu without a parent looks at its popup menu or the manager.
    if (TCustomdxBarControl* parent = ParentBarControl())
        SetFont(parent->Font());
    else if (TdxBarCustomPopupMenu* popup = GetOwnerPopupMenu(); popup && popup->UseOwnFont())
        SetFont(popup->Font());
    else
        SetFont(GetBarManager()->Font());
}

void TdxBarSubMenuControl::CalcDrawingConsts() {
    TCustomdxBarControl::CalcDrawingConsts();
    int markSize = 0;
    int arrowHeight = 0;
    TdxBarPainter* painter = GetPainter();
    painter->SubMenuCalcArrowSizes(GetCanvas(), TextHeight(), markSize, arrowHeight);
    // The width of the menu's arrows: the drop-down part of a split button
    // row has it, so that the arrow part can be clicked. It is the painter's
    // arrow width for the text, whatever height the painter gives the mark.
    arrowWidth_ = painter->CalcMenuArrowWidth(TextHeight());
    // Only the mark is enlarged for touch; the arrow height stays as the painter gave it.
    ApplyTouchMinSize(markSize);
    markExtent_ = markSize;
    menuArrowHeight_ = arrowHeight;
}

int TdxBarSubMenuControl::CalcTextSize() { return GetPainter()->SubMenuGetTextHeight(GetCanvas()); }

int TdxBarSubMenuControl::GetControlTextSize(TdxBarItemControl* control) {
    const int size = TCustomdxBarControl::GetControlTextSize(control);
    // Large rows are two text heights high, or two and a half when descriptions show: a text size
    // of 16 gives 32 or 40. A null control gets the plain size.
    if (!control || control->GetMenuItemSize() != misLarge) return size;
    TdxBarItemLinks* links = control->ItemLink() ? control->ItemLink()->GetItemLinks() : nullptr;
    if (links && links->GetShowDescriptions()) return static_cast<int>(Round(size * 2.5));
    return 2 * size;
}

TFont* TdxBarSubMenuControl::GetEditFont() {
    if (TCustomdxBarControl* parent = ParentBarControl()) return parent->GetEditFont();
    if (TdxBarCustomPopupMenu* popup = GetOwnerPopupMenu(); popup && popup->UseOwnFont()) return popup->EditFont();
    return TCustomdxBarControl::GetEditFont();
}

void TdxBarSubMenuControl::PaintItemControls() {
    TdxBarItemLinks* links = ItemLinks();
    TCustomdxBarControlViewInfo* viewInfo = BarViewInfo();
    // The view info decides which rows are visible: a control counts when it is listed there with
    // bounds that are not empty. The flags are set before the base paints, and LastInRow is
    // cleared on each row so that only the last visible one carries it.
    if (links && viewInfo) {
        const auto shown = [viewInfo](TdxBarItemControl* control) {
            for (int i = 0; i < viewInfo->ControlViewInfoCount(); ++i) {
                IdxBarItemControlViewInfo* info = viewInfo->ControlViewInfoAt(i);
                if (info->GetControl() != control) continue;
                const TRect bounds = info->GetBounds();
                return !IsRectEmpty(&bounds);
            }
            return false;
        };
        TdxBarItemControl* last = nullptr;
        for (int i = 0; i < links->GetVisibleItemCount(); ++i) {
            TdxBarItemControl* control = links->GetVisibleItem(i)->Control();
            if (!control) continue;
            const bool visible = shown(control);
            control->SetControlVisible(visible);
            control->LastInRow = false;
            if (visible) last = control;
        }
        if (last) last->LastInRow = true;
    }
    TCustomdxBarControl::PaintItemControls();
}

void TdxBarSubMenuControl::PrepareDestroy() {
    TCustomdxBarControl::PrepareDestroy();
    if (!IsCustomizing()) return;
    // While customizing, the focused link is forgotten and the selection falls back to the opener;
    // outside customizing the base's work is all there is.
    if (FocusedLink()) ForgetLink(FocusedLink());
    // The opener is taken only while its window still holds it.
    TdxBarItemControl* opener = SubItem;
    TCustomdxBarControl* parent = ParentBarControl();
    if (!opener || !parent || !parent->HasItemControl(opener) || opener->BeingDestroyed()) return;
    // A selection made meanwhile in another window stays.
    if (!GetBarManager()->SelectedItemControl()) GetBarManager()->SetSelectedItemControl(opener);
    opener->ControlInactivate(true);
    opener->Repaint();
}

bool TdxBarSubMenuControl::IsPopupLevel() {
    // The question climbs the chain to its first window; a menu without a parent answers no.
    TCustomdxBarControl* parent = ParentBarControl();
    return parent && parent->IsPopupLevel();
}

bool TdxBarSubMenuControl::IsCustomizing() { return !IsPopupLevel() && TCustomdxBarControl::IsCustomizing(); }
bool TdxBarSubMenuControl::AllowsCustomizing() {
    if (TCustomdxBarControl::AllowsCustomizing() || GetOwnerPopupMenu()) return true;
    auto* owner = dynamic_cast<TdxBarSubItem*>(GetSubMenuOwner());
    return owner && owner->AllowCustomizing();
}

TObject* TdxBarSubMenuControl::GetDesignObject() {
    // The parent's selected entry comes before the object that owns this menu's links.
    if (TCustomdxBarControl* parent = ParentBarControl())
        if (TdxBarItemControl* selected = parent->GetSelectedControl())
            if (selected->ItemLink()) return selected->ItemLink();
    return ItemLinks() ? ItemLinks()->GetOwnerObject() : nullptr;
}

void TdxBarSubMenuControl::GetItemsMargins(TRect& r) {
    GetPainter()->SubMenuGetBorderRect(this, r);
    // The side bar takes its width from the rows' left margin, after the painter has set the
    // margins; GetSideBarRect subtracts it again to find the bar.
    r.left += GetSideBarWidth();
}

TCustomdxBarSubItem* TdxBarSubMenuControl::GetSubMenuOwner() {
    TdxBarItemLinks* links = ItemLinks();
    return links ? dynamic_cast<TCustomdxBarSubItem*>(links->GetOwnerObject()) : nullptr;
}

int TdxBarSubMenuControl::GetSideBarWidth() {
    TCustomdxBarSubItem* owner = GetSubMenuOwner();
    return owner ? owner->BarSize() : 0;
}

TRect TdxBarSubMenuControl::GetSideBarRect() {
    TRect margins{};
    GetItemsMargins(margins);
    const TRect client = ClientRect();
    // With a painter margin of 6 and a side bar 24 wide the left margin is 30, so the bar lies at
    // 6..30, directly left of the rows.
    return TRect{margins.left - GetSideBarWidth(), margins.top, margins.left, client.bottom - margins.bottom};
}

void TdxBarSubMenuControl::GetBorderSizes(bool withCaption, TRect& r) {
    const int b = GetPainter()->SubMenuGetContentMargin();
    r = TRect{b, b, b, b};
    // The detach caption is part of the non-client area: WM_NCCALCSIZE and CalcSize ask with the
    // caption and must agree, while GetTrackingRect asks without it and so keeps the caption
    // inside the tracked area.
    if (withCaption && IsDetachable()) r.top += GetDetachCaptionHeight();
}

bool TdxBarSubMenuControl::IsDetachable() {
    // A menu without an opener control, such as a popup menu at a point, has no sub-item to detach
    // from.
    if (!(GetBehaviorOptions() & 1u) || !SubItem) return false;
    auto* item = dynamic_cast<TCustomdxBarSubItem*>(SubItem->GetItem());
    return item && item->Detachable();
}

int TdxBarSubMenuControl::GetDetachCaptionHeight() { return GetPainter()->SubMenuGetDetachCaptionHeight(this); }

int TdxBarSubMenuControl::GetDetachCaptionTextHeight() {
    const int h = std::abs(Font()->Height()) / 2;
    // Half the font height, made odd: a height of 11 gives 5, and 16 gives 8 and so 9. The font
    // height can be negative, hence the absolute value.
    return h % 2 == 0 ? h + 1 : h;
}

TRect TdxBarSubMenuControl::GetDetachCaptionRect() {
    TRect r = GetWindowRectAtOrigin();
    GetPainter()->SubMenuAdjustClientRect(this, r);
    r.bottom = r.top + GetDetachCaptionTextHeight();
    return r;
}

void TdxBarSubMenuControl::DrawBorder(HDC dc, const TRect& r) { GetPainter()->SubMenuDrawNonClientArea(this, dc, r); }

TRect TdxBarSubMenuControl::GetTrackingRect() {
    TRect r = TCustomdxBarControl::GetTrackingRect();
    TRect border{};
    GetBorderSizes(false, border);
    r.left += border.left;
    r.top += border.top;
    r.right -= border.right;
    r.bottom -= border.bottom;
    return r;
}

void TdxBarSubMenuControl::PaintNonClient(HDC dc) {
    if (!dc) return;
    DrawBorder(dc, GetWindowRectAtOrigin());
}

void TdxBarSubMenuControl::WndProc(TMessage& message) {
    if (message.Msg == WM_DXBAR_ANIMATIONDONE) {
        // The thread has drawn its last frame and given the menu its final
        // bounds; it is freed once it is through.
        if (animationThread_ && reinterpret_cast<LPARAM>(animationThread_) == message.LParam) {
            TdxBarAnimationThread* thread = animationThread_;
            animationThread_ = nullptr;
            TdxBarAnimationThread::Release(thread);
        }
        return;
    }
    if (HandleInputMessage(message)) return;
    if (message.Msg == CM_FONTCHANGED) {
        // The canvas measures in the new font, and the metrics follow it.
        UpdateCanvasFont();
        if (HandleAllocated()) CalcDrawingConsts();
        TCustomdxBarControl::WndProc(message);
        return;
    }
    // The client area is worked out here alone, without the base: the window has no system border,
    // and what is taken off the rectangle is what PaintNonClient draws on.
    if (message.Msg == WM_NCCALCSIZE) {
        // Both forms of the message carry the new window rectangle first.
        auto* r = reinterpret_cast<RECT*>(message.LParam);
        TRect border{};
        GetBorderSizes(true, border);
        r->left += border.left;
        r->top += border.top;
        r->right -= border.right;
        r->bottom -= border.bottom;
        message.Result = 0;
        return;
    }
    TCustomdxBarControl::WndProc(message);
}

unsigned TdxBarSubMenuControl::GetBehaviorOptions() {
    // Bits 6 and 9 are cleared and bits 1 and 4 set whatever the base says: a base value of 0x241
    // becomes 0x13.
    return (TCustomdxBarControl::GetBehaviorOptions() & ~((1u << 6) | (1u << 9))) | (1u << 1) | (1u << 4);
}

TSize TdxBarSubMenuControl::CalcSize() {
    // GetSeparatorSizeBefore reads the group flags, so they must be up to date before the rows are
    // added up.
    RefreshRecentFlags();
    TSize size{0, 0};
    if (TdxBarItemLinks* links = ItemLinks()) {
        for (int i = std::max(topIndex_, 0); i < links->GetVisibleItemCount(); ++i) {
            TdxBarItemLink* link = links->GetVisibleItem(i);
            TdxBarItemControl* control = link->Control();
            if (!control) continue;
            // The width is that of the widest row, the height the sum of the rows with their
            // separators; rows above the top index count for neither.
            size.cx = std::max<int>(size.cx, control->GetWidth());
            size.cy += GetSeparatorSizeBefore(link) + control->GetCalculatedHeight();
        }
    }
    // A scrolled menu whose scroll buttons lie on bands of their own keeps
    // the top button's band above its rows.
    if (topIndex_ > 0 && GetPainter()->SubMenuScrollButtonsFilled())
        size.cy += GetPainter()->SubMenuGetScrollButtonHeight(this);
    // A menu without rows still gets 100 pixels of width and one line of text in height, so that
    // there is something to see and to drop a command on.
    if (size.cx == 0) size.cx = 100;
    if (size.cy <= 2) size.cy += CalcTextSize();
    size.cy += GetMarkSize();
    TRect margins{};
    GetItemsMargins(margins);
    TRect border{};
    GetBorderSizes(true, border);
    // Up to here the size is that of the rows; margins and border turn it into the window's size.
    // MinWidth is applied after them and so limits the whole window.
    size.cx += margins.left + margins.right + border.left + border.right;
    size.cy += margins.top + margins.bottom + border.top + border.bottom;
    size.cx = std::max<int>(size.cx, MinWidth);
    return size;
}

void TdxBarSubMenuControl::SetPosition(TSize size, bool& movedX, bool& movedY) {
    movedX = false;
    movedY = false;
    // A parent window that lays its sub-menus out itself gives the bounds.
    if (TCustomdxBarControl* parent = ParentBarControl()) {
        TRect bounds{};
        if (parent->GetChildSubMenuBounds(this, bounds)) {
            SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
            return;
        }
    }
    int left = Left();
    if (size.cx == 0 && size.cy == 0) {
        size = CalcSize();
        // The alignment moves the anchor only when the size is measured here: at 500 and 200 wide,
        // a right-aligned menu starts at 300 and a centred one at 400. A size passed in comes with
        // a position that is already aligned.
        if (PopupAlignment == paRight)
            left -= size.cx;
        else if (PopupAlignment == paCenter)
            left -= size.cx / 2;
    }
    TdxBarSubMenuPlacement p;
    p.left = left;
    p.top = Top();
    p.width = size.cx;
    p.height = size.cy;
    p.ownerWidth = OwnerWidth;
    p.ownerHeight = OwnerHeight;
    p.toRight = OpensToRight;
    p.downwards = OpensDownwards;
    p.canClipWidth = CanClipWidth();
    dxBarPlaceSubMenu(dxBarMonitorBoundsAt(TPoint{p.left, p.top}), p);
    movedX = p.movedX;
    movedY = p.movedY;
    SetBounds(p.left, p.top, p.width, p.height);
    // Stops the recursion after one correction: the nested call below places the corrected size
    // and returns here.
    if (lockChangeSize_) return;
    TSize corrected{p.width, p.height};
    if (!GetCorrectedSize(corrected)) return;
    lockChangeSize_ = true;
    const TScopeGuard unlock([this] { lockChangeSize_ = false; });
    bool againX = false;
    bool againY = false;
    SetPosition(corrected, againX, againY);
    // The second pass starts from where the first put the window, so a flip in both brings the
    // menu back to its first side: two true values give false.
    movedX = movedX != againX;
    movedY = movedY != againY;
}

void TdxBarSubMenuControl::UpdateLayout() {
    TCustomdxBarControl::UpdateLayout();
    // The rows are placed before the view info is calculated, since that reads their rectangles.
    CalcControlsPositions(dxBarPaintTypeMenu, std::max(topIndex_, 0));
    CalcViewInfo();
}

// Rows added or removed while the menu shows (a command dropped into it
// while customizing) change its size at once: the window is measured for
// all its rows and placed from its anchor, as when it was shown, before
// the rebuild selects a control again (which would otherwise scroll the
// old window to show it). A scrolled menu keeps its first shown row.
void TdxBarSubMenuControl::DoRebuild(bool full) {
    TCustomdxBarControl::DoRebuild(full);
    if (!full || !HandleAllocated() || !IsWindowVisible(Handle()) || IsAnimating()) return;
    const int top = topIndex_;
    // CalcSize counts from the top index, so it is 0 during the measuring and put back on leaving.
    topIndex_ = 0;
    const TScopeGuard restoreTop([this, top] { topIndex_ = top; });
    // SetPosition works from the window's current position. Without the return to the anchor an
    // alignment would be applied twice: a right-aligned menu 200 wide with its anchor at 500
    // stands at 300 and would go to 100.
    SetBounds(onShowLeft_, onShowTop_, Width(), Height());
    bool movedX = false;
    bool movedY = false;
    SetPosition(TSize{0, 0}, movedX, movedY);
}

void TdxBarSubMenuControl::DoCreateControls() {
    // Containers are expanded before the controls are made, so that the items they stand for get
    // controls too, and DoDestroyControls collapses them only after the controls are gone.
    if (!IsCustomizing()) ExpandContainerItems();
    TCustomdxBarControl::DoCreateControls();
}

void TdxBarSubMenuControl::DoDestroyControls() {
    TCustomdxBarControl::DoDestroyControls();
    if (!IsCustomizing()) CollapseContainerItems();
}

void TdxBarSubMenuControl::ShowWindowNoActivate() {
    // The handler runs first, so that rows it adds or removes are already counted when the
    // animation is decided and the window is measured.
    if (OnPopup) OnPopup(this);
    TdxBarManager* manager = GetBarManager();
    // The whole chain follows the manager of its first window, so a sub-menu is animated like the
    // menu it hangs from.
    if (TCustomdxBarControl* root = dxBarGetRootBarControl(this)) manager = root->GetBarManager();
    menuAnimations_ = dxBarResolveMenuAnimation(manager->MenuAnimations(), DrawMenuRandom());
    // Unfold and slide run on the animation thread when the opener asked
    // for an animation and the menu has rows; never while customizing.
    ShowAnimation = ShowAnimation && menuAnimations_ != maNone && menuAnimations_ != maFade && ItemLinks() &&
                    ItemLinks()->GetFullItemCount() > 0 && !GetBarManager()->IsCustomizing();
    ShowWindowAnimated();
}

void TdxBarSubMenuControl::ShowWindowAnimated() {
    // Making the window runs CreateWnd, which measures, places and, if ShowAnimation is set,
    // starts the thread.
    HandleNeeded();
    // A window made before this show starts no thread.
    if (!animationThread_) ShowAnimation = false;
    POINT cursor{};
    GetCursorPos(&cursor);
    mousePosOnPopup_ = TPoint{cursor.x, cursor.y};
    // When the layered window call is not available, a fading menu goes on to the plain show
    // below.
    if (menuAnimations_ == maFade && dxBarSetLayeredWindowAttributes()) {
        dxBarProcessPaintMessages();
        dxBarFadeInWindow(Handle(), 150);
        return;
    }
    // The animation thread shows the window itself.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (animationThread_ ? 0 : SWP_SHOWWINDOW));
    dxBarProcessPaintMessages();
}

void TdxBarSubMenuControl::DoCloseUp(std::uint8_t reason) {
    if (ParentBarControl()) {
        // The chain closes through the parents; the window goes as well when
        // none of them took it down on the way.
        TcxObjectLife self(this);
        TCustomdxBarControl::DoCloseUp(reason);
        if (self.Alive()) HideWindow();
        return;
    }
    SetChildBar(nullptr);
    HideWindow();
    // The windows the menu covered repaint before anything that follows
    // the close-up (the chosen command) runs; the window object is gone.
    dxBarProcessPaintMessages();
}

void TdxBarSubMenuControl::HideWindow() {
    if (hiding_ || IsDestroying()) return;
    // Set before the window goes, because the close-up can lead back here; a second pass would
    // free the object twice. Paint tests the flag as well.
    hiding_ = true;
    // A close-up handler that raises must not leave the window object
    // behind: its links would go on naming it and never show a menu again.
    const TScopeGuard free([this] { Free(); });
    DestroyWnd();
}

void TdxBarSubMenuControl::RepaintItemControl(TdxBarItemControl* control) {
    if (!CanPaintItemControl(control)) return;
    if (!GetPainter()->DrawsOwnBackground()) {
        PaintItemControl(GetCanvas(), control);
        return;
    }
    // A painter that draws its own background gets the row and the band
    // above it drawn off screen on that background first, so the row never
    // shows a half-drawn state; an in-place editor's area is left to the
    // editor's window.
    TRect band{};
    GetItemRegionRect(control, true, band);
    const TRect client = ClientRect();
    // Cut to the client area: a row scrolled partly out is copied only as far as it shows, and one
    // wholly outside ends the method.
    IntersectRect(&band, &band, &client);
    if (IsRectEmpty(&band)) return;
    HDC dc = GetCanvas()->GetHandle();
    TMemoryDC memory(CreateCompatibleDC(dc));
    // Made from the window's context and not from the memory one, which starts with a monochrome
    // bitmap. It has the size of the client area, so the row is drawn at the same coordinates in
    // both.
    TBitmapHandle bitmap(CreateCompatibleBitmap(dc, client.right, client.bottom));
    {
        // The inner block takes the bitmap out of the memory context before the bitmap is deleted,
        // as GDI requires.
        const TSelectObject select(memory.Get(), bitmap.Get());
        DrawBackground(memory.Get(), band, false, clNone, GetBackgroundBrush());
        {
            TcxPaintCanvas canvas;
            canvas.BeginPaintDC(memory.Get());
            const TScopeGuard end([&canvas] { canvas.EndPaint(); });
            PaintItemControl(&canvas, control);
        }
        // The window keeps its own device context, so the area excluded for the editor would also
        // be missing from later painting if it were not restored.
        const int saved = SaveDC(dc);
        const TScopeGuard restore([dc, saved] { RestoreDC(dc, saved); });
        if (control->IsWindowed()) {
            TRect edit{};
            control->GetEditRect(edit);
            ExcludeClipRect(dc, edit.left, edit.top, edit.right, edit.bottom);
        }
        BitBlt(dc, band.left, band.top, band.right - band.left, band.bottom - band.top, memory.Get(), band.left,
               band.top, SRCCOPY);
    }
}

void TdxBarSubMenuControl::DrawBackground(HDC dc, const TRect& r, bool /*shiftByClientOffset*/, TColor color,
                                          HBRUSH brush) {
    TcxPaintCanvas canvas;
    canvas.BeginPaintDC(dc);
    const TScopeGuard end([&canvas] { canvas.EndPaint(); });
    // Painters may fill more than they are asked to; the clip keeps the fill inside the given
    // rectangle.
    canvas.IntersectClipRect(r);
    GetPainter()->SubMenuFillBackground(this, &canvas, r, brush, color);
}

void TdxBarSubMenuControl::Paint() {
    // The animation draws the window itself.
    if (hiding_ || IsAnimating()) return;
    // Laid out on every paint, so that a change of the top index, which only invalidates the
    // window, takes effect here.
    UpdateLayout();
    HDC dc = Canvas()->Handle();
    // Painted from back to front: background, frame, scroll buttons and mark, then the rows. A
    // menu without visible rows gets only the first two and its side bar.
    DrawBackground(dc, ClientRect(), false, clNone, GetBackgroundBrush());
    // The frame between the border and the rows.
    GetPainter()->SubMenuDrawBorder(this, dc, ClientRect(), GetBackgroundBrush());
    if (ItemLinks() && ItemLinks()->GetVisibleItemCount() > 0) {
        DrawScrollButtonsAndMark(GetCanvas());
        PaintItemControls();
    }
    // The side bar is the sub-item's to paint; in the designer it shows as
    // a gradient from black at the top to blue at the bottom.
    if (TCustomdxBarSubItem* owner = GetSubMenuOwner(); owner && GetSideBarWidth() > 0) {
        const int saved = SaveDC(dc);
        const TScopeGuard restore([dc, saved] { RestoreDC(dc, saved); });
        // The rows before may have left a clip region; without it the side bar is painted whole,
        // and the saved state brings the region back afterwards.
        SelectClipRgn(dc, nullptr);
        if (GetBarManager()->IsDesigning())
            FillLinearGradient(dc, GetSideBarRect(), clBlack, clBlue, false);
        else
            owner->DoPaintBar(Canvas(), GetSideBarRect());
    }
}
