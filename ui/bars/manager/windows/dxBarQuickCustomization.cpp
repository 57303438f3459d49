/*
 * Runs the popup that opens at a toolbar's mark, the add-or-remove menu inside it, and the popup
 * that lists a manager's toolbars. ShowQuickCustomization makes the mark's popup, Setup gives it a
 * hidden bar, the owner toolbar fills that bar with copies of the links it is not showing, and
 * AttachQuickPopup places and shows it. Controller and owner toolbar both point at the open popup,
 * so its end is reported to both, through DestroyNotify and QuickPopupGone. Closing often starts
 * inside a click that still uses the popup, so the window is hidden first and the object freed by
 * a posted message.
 */
#include "ui/bars/manager/windows/dxBarQuickCustomization.h"

#include "platform/controls/forms.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarInternalMenus.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/messages/cxTimers.h"

#include <algorithm>

namespace {

// Null when the sender is not a bar item; CustomizeEntryClick then falls back to PopupManager.
TdxBarManager* ManagerOf(TObject* sender) {
    auto* item = dynamic_cast<TdxBarItem*>(sender);
    return item ? item->BarManager() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// TdxBarPopupControl
// ---------------------------------------------------------------------------

TdxBarPopupControl::TdxBarPopupControl(TComponent* owner)
    : TdxBarControl(owner), popupItems_(std::make_unique<TComponentList>(true)) {}

TdxBarPopupControl::~TdxBarPopupControl() = default;

// The owner toolbar hears of the end first, so that its pointer is dropped before the popup is
// taken apart.
void TdxBarPopupControl::BeforeDestruction() {
    if (TdxBarControl* owner = GetOwnerToolbar()) owner->QuickPopupGone(this);
    TdxBarControl::BeforeDestruction();
    // The items go before the bar whose links show them.
    popupItems_.reset();
    // The field is cleared before the bar is freed, so code run by Free finds no bar here. A bar
    // already being destroyed is left to whoever is destroying it.
    TdxBar* bar = popupBar_;
    popupBar_ = nullptr;
    if (bar && !bar->HasState(csDestroying)) bar->Free();
}

// Null when the popup has no parent bar or the parent is not a toolbar, so callers test the
// result.
TdxBarControl* TdxBarPopupControl::GetOwnerToolbar() { return dynamic_cast<TdxBarControl*>(ParentBarControl()); }

// The popup's bar is the hidden bar made for it, whose links it shows: the
// popup answers that bar (GetBar), not OwnerBar, as a popup answering the
// owner toolbar would show the owner's links.
void TdxBarPopupControl::Setup(TdxBarControl* owner, TdxBar* bar) {
    ownerBar_ = bar;
    SetParentBar(owner);
    TdxBarDesignController* controller = dxBarDesignController();
    // Without a controller, or when the manager has no bars, popupBar_ stays null and the popup
    // keeps whatever bar it had. Otherwise this popup owns the hidden bar and frees it in
    // BeforeDestruction.
    if (controller) popupBar_ = controller->AddHiddenBar(GetBarManager());
    if (popupBar_) {
        popupBar_->SetUseOwnFont(false);
        popupBar_->ItemLinks()->SetBarControl(this);
        SetBar(popupBar_);
    }
    SetDockingStyle(dsNone);
    hideTimer_ = new TcxTimer(this);
    hideTimer_->SetEnabled(false);
    hideTimer_->SetInterval(200);
    // Fires once per start: the timer is switched off first, and HidePopup comes last because it
    // may free the popup whose members this function uses. When HidesForDrag is false the popup
    // stays until StartHidingTimer is called again.
    hideTimer_->SetOnTimer([this](TObject*) {
        hideTimer_->SetEnabled(false);
        if (HidesForDrag()) HidePopup();
    });
}

// The popup goes 200 ms later if HidesForDrag still holds at that moment. Before Setup has made
// the timer this does nothing.
void TdxBarPopupControl::StartHidingTimer() {
    if (hideTimer_) hideTimer_->SetEnabled(true);
}

// Resetting the owner's mark may itself free the popup, and the life guard then prevents a second
// Free. Callers must not touch the popup after this call.
void TdxBarPopupControl::HidePopup() {
    TcxObjectLife self(this);
    TdxBarControl* owner = GetOwnerToolbar();
    if (owner && owner->QuickPopup() == this) owner->SetMarkState(0);
    if (self.Alive()) Free();
}

void TdxBarPopupControl::GetOwnerScreenRect(TRect& r) {
    TdxBarControl* owner = GetOwnerToolbar();
    r = owner ? owner->GetWindowRect() : TRect{};
}

void TdxBarPopupControl::Popup(const TRect& ownerRect) { ShowPopup(ownerRect, 1); }

// The steps depend on each other: the position needs the size, and the fitting needs both. The
// direction is 0 to align the right edges of popup and owner rectangle, anything else to align the
// left ones.
void TdxBarPopupControl::ShowPopup(const TRect& ownerRect, int direction) {
    HandleNeeded();
    TSize size{};
    GetPopupSize(size);
    TPoint point{};
    GetPopupPosition(size, ownerRect, direction, point);
    // The monitor is chosen by the wanted corner of the popup, not by the owner rectangle.
    FitIntoMonitor(point, size, ownerRect, dxBarMonitorBoundsAt(point));
    SetOpener(GetOwnerToolbar(), ownerRect);
    BeginInternal();
    // SWP_NOACTIVATE here and SW_SHOWNA below leave the activation with the window that has it.
    SetWindowPos(Handle(), HWND_TOPMOST, point.x, point.y, size.cx, size.cy, SWP_NOACTIVATE);
    EndInternal();
    ShowWindow(Handle(), SW_SHOWNA);
    // Comes last, when the window has its final place and is visible.
    UpdateShadowBounds();
}

void TdxBarPopupControl::GetPopupSize(TSize& size) { GetDockedSize(dsNone, size); }

// For an owner rectangle from x 300 to 340 with bottom 50 and a popup 200 wide, direction 0 gives
// (140, 50) and direction 1 gives (300, 50).
void TdxBarPopupControl::GetPopupPosition(const TSize& size, const TRect& ownerRect, int direction, TPoint& point) {
    point = direction == 0 ? TPoint{ownerRect.right - size.cx, ownerRect.bottom} : TPoint{ownerRect.left, ownerRect.bottom};
}

// Sideways the popup is pushed back inside; downwards it flips above the owner rectangle. On a
// monitor of 1920 by 1080, x 1800 with width 200 becomes 1720; an owner rectangle from y 1000 to
// 1030 with height 100 would end at 1130, so y becomes 900. The right edge is tested after the
// left and wins when the popup is wider than the monitor.
void TdxBarPopupControl::FitIntoMonitor(TPoint& point, const TSize& size, const TRect& ownerRect,
                                        const TRect& monitor) {
    point.x = std::max<LONG>(point.x, monitor.left);
    if (point.x + size.cx > monitor.right) point.x = monitor.right - size.cx;
    if (point.y + size.cy > monitor.bottom) point.y = ownerRect.top - size.cy;
}

void TdxBarPopupControl::DoCloseUp(std::uint8_t reason) {
    TcxObjectLife self(this);
    TdxBarControl::DoCloseUp(reason);
    // The click that closed the chain still runs through the popup's links.
    if (self.Alive()) HideAfterMessage();
}

// Only a transient popup goes when it loses activity. The base call may end the popup, hence the
// guard before any member is read.
void TdxBarPopupControl::SetIsActive(bool value) {
    TcxObjectLife self(this);
    TdxBarControl::SetIsActive(value);
    if (!value && self.Alive() && !IsDestroying() && IsTransient()) HideAfterMessage();
}

// Hides the window at once but leaves the object alive until WM_DXBAR_HIDEPOPUP arrives, so that
// code further up the call stack can finish with it. DoCloseUp and SetIsActive may both get here
// for one closing; hidePosted_ keeps that to a single message.
void TdxBarPopupControl::HideAfterMessage() {
    if (hidePosted_) return;
    HideWindow();
    // The flag is set only when the post succeeded, so after a failure a later call can try again.
    if (HandleAllocated() && PostMessageW(Handle(), WM_DXBAR_HIDEPOPUP, 0, 0)) hidePosted_ = true;
}

void TdxBarPopupControl::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_NCHITTEST:
            // The base class runs first because the lines below correct the Result and hitTest_ it
            // leaves.
            TdxBarControl::WndProc(message);
            // The popup is neither moved nor sized by its frame, and a press
            // on its free area drags nothing.
            if (message.Result != HTCLIENT) message.Result = HTBORDER;
            if (hitTest_ == htDrag || hitTest_ >= 10) hitTest_ = htNone;
            return;
        case WM_DXBAR_HIDEPOPUP:
            // Cleared before HidePopup, after which the object may be gone.
            hidePosted_ = false;
            HidePopup();
            return;
        default: break;
    }
    TdxBarControl::WndProc(message);
}

// ---------------------------------------------------------------------------
// TdxBarQuickControl
// ---------------------------------------------------------------------------

void TdxBarQuickControl::Setup(TdxBarControl* owner, TdxBar* bar) {
    TdxBarPopupControl::Setup(owner, bar);
    // markBounds_ is kept in the owner's client coordinates; MarkScreenBounds converts it when
    // needed.
    if (owner) owner->GetMarkRect(markBounds_);
}

// Only the top left corner is converted and the size is added to it. A mark of (180, 0, 192, 24)
// in an owner whose client area starts at (500, 300) gives (680, 300, 692, 324). Without an owner
// window the stored bounds are returned unconverted.
TRect TdxBarQuickControl::MarkScreenBounds() {
    TdxBarControl* owner = GetOwnerToolbar();
    if (!owner || !owner->HandleAllocated()) return markBounds_;
    const TPoint topLeft = owner->ClientToScreen(TPoint{markBounds_.left, markBounds_.top});
    return TRect{topLeft.x, topLeft.y, topLeft.x + (markBounds_.right - markBounds_.left),
                 topLeft.y + (markBounds_.bottom - markBounds_.top)};
}

// The frame joins the mark: it is drawn again against the mark's new place,
// and the shadow goes with the window.
void TdxBarQuickControl::OwnerMoved() {
    TdxBarControl* owner = GetOwnerToolbar();
    if (!owner) return;
    TRect mark{};
    owner->GetMarkRect(mark);
    // An empty rectangle means there is no mark to join now, so the last known bounds stay in use.
    if (!IsRectEmpty(&mark)) markBounds_ = mark;
    SetOpener(owner, MarkScreenBounds());
    if (!HandleAllocated()) return;
    UpdateShadowBounds();
    // The frame lies outside the client area, which ordinary invalidation covers, so its painting
    // is asked for directly.
    SendMessageW(Handle(), WM_NCPAINT, 0, 0);
}

void TdxBarQuickControl::Popup(const TRect& ownerRect) {
    TdxBarControl* owner = GetOwnerToolbar();
    const bool docked = owner && owner->IsDocked();
    // Right edges are aligned for a docked toolbar or a painter without the flat check; only a
    // floating toolbar with the flat check aligns the left edges.
    ShowPopup(ownerRect, docked || !GetPainter()->QuickCustUsesFlatCheck() ? 0 : 1);
}

void TdxBarQuickControl::GetPopupSize(TSize& size) {
    // The links wrap within the widest entry.
    CalcBarSize(dsNone, GetMinWidth(dsNone), size);
    // The four fields are border widths, not a rectangle: a client size of 150 by 60 with borders
    // of 3 gives a window of 156 by 66.
    TRect borders{};
    GetPainter()->CalcBarNonClientSize(Bar(), DockingStyle(), false, borders);
    size.cx += borders.left + borders.right;
    size.cy += borders.top + borders.bottom;
}

// At a vertical toolbar the popup opens to the right of the mark with level tops, and direction
// plays no part.
void TdxBarQuickControl::GetPopupPosition(const TSize& size, const TRect& ownerRect, int direction, TPoint& point) {
    TdxBarControl* owner = GetOwnerToolbar();
    if (owner && owner->IsVertical())
        point = TPoint{ownerRect.right, ownerRect.top};
    else
        TdxBarPopupControl::GetPopupPosition(size, ownerRect, direction, point);
}

// For a vertical toolbar the axes change roles: the popup flips sideways and is pushed back
// vertically. A mark from x 1890 to 1916 and a popup 200 wide would reach 2116 on a monitor ending
// at 1920, so x becomes 1690.
void TdxBarQuickControl::FitIntoMonitor(TPoint& point, const TSize& size, const TRect& ownerRect,
                                        const TRect& monitor) {
    TdxBarControl* owner = GetOwnerToolbar();
    if (!owner || !owner->IsVertical()) {
        TdxBarPopupControl::FitIntoMonitor(point, size, ownerRect, monitor);
        return;
    }
    if (point.x + size.cx > monitor.right) point.x = ownerRect.left - size.cx;
    point.y = std::max<LONG>(point.y, monitor.top);
    if (point.y + size.cy > monitor.bottom) point.y = monitor.bottom - size.cy;
}

HBRUSH TdxBarQuickControl::GetBackgroundBrush() { return GetPainter()->GetQuickControlBrush(this); }

TCustomForm* TdxBarQuickControl::GetParentForm() {
    TdxBarControl* owner = GetOwnerToolbar();
    return owner ? owner->GetParentForm() : TdxBarPopupControl::GetParentForm();
}

void TdxBarQuickControl::PaintNonClient(HDC dc) {
    TdxBarPopupControl::PaintNonClient(dc);
    // Drawn after the base frame, since it goes over the part that meets the mark.
    GetPainter()->DrawOwnerJoinEdge(this, dc);
}

void TdxBarQuickControl::WndProc(TMessage& message) {
    if (message.Msg == WM_RBUTTONDOWN) {
        // No context menu here.
        message.Result = DefWindowProcW(Handle(), message.Msg, message.WParam, message.LParam);
        return;
    }
    TdxBarPopupControl::WndProc(message);
}

// ---------------------------------------------------------------------------
// The entries
// ---------------------------------------------------------------------------

TCustomdxBarControl* TdxBarQuickAccessItem::CreateSubMenuControl() {
    TdxBarManager* manager = BarManager();
    if (!manager) return nullptr;
    auto* menu = TCustomdxBarControl::Make<TdxBarQuickAccessSubControl>(manager);
    if (Toolbar && Toolbar->HandleAllocated()) menu->ParentWnd = Toolbar->Handle();
    menu->SetItemLinks(ItemLinks());
    return menu;
}

// FillMenu runs at each opening, so the entries reflect the toolbar's links as they are then.
void TdxBarQuickAccessItem::DoPopup() {
    TdxBarSubItem::DoPopup();
    if (FillMenu) FillMenu(ItemLinks());
}

void TdxBarQuickCustItem::Click() {
    // One item serves all the link entries of the menu, so only the clicked link tells which
    // toolbar link is meant. It is read before the base Click, whose handlers may destroy the
    // item.
    TdxBarItemLink* clicked = ClickItemLink();
    TcxObjectLife self(this);
    TdxBarButton::Click();
    if (!self.Alive() || !clicked) return;
    if (auto* link = dynamic_cast<TdxBarItemLink*>(clicked->Data())) link->SetVisible(!link->Visible());
}

// The row is drawn before the check area is computed: the Flat painter's
// CalcQuickCustCheckRect rings an unchecked box in the bar's background,
// which the row drawn afterwards would paint over.
void TdxCustomQuickCustItemControl::Draw(const TRect& r, int paintType) {
    TdxBarButtonControl::Draw(r, paintType);
    TdxBarItemControlDrawParams* params = DrawParams();
    if (!params || !params->DrawCanvas) return;
    HDC dc = params->DrawCanvas->GetHandle();
    const bool selected = IsSelected();
    TRect check = r;
    TRect content = r;
    GetPainter()->CalcQuickCustCheckRect(this, dc, check, content, selected);
    // The check area shows the row's glyph, in the checked look while the
    // row is checked; a row without a glyph shows the check mark then.
    auto* button = dynamic_cast<TdxBarButtonLikeControlDrawParams*>(params);
    if (button) {
        const bool checked = IsChecked();
        const bool down = button->DownLook;
        const bool hot = button->SelectedLook;
        // The two looks are changed for the glyph only and restored right after, so that later
        // users of these parameters see the row's real state.
        button->DownLook = checked;
        button->SelectedLook = selected;
        GetPainter()->DrawControlGlyph(params, dc, check, checked && !HasImage(params->GlyphScale()));
        button->DownLook = down;
        button->SelectedLook = hot;
    }
    GetPainter()->DrawQuickCustCheck(this, dc, r, check, selected);
}

// Adds room for the check area, reckoned as wide as the row is high: 100 wide and 22 high gives
// 122.
int TdxCustomQuickCustItemControl::GetWidth() { return TdxBarButtonControl::GetWidth() + GetHeight(); }

// The toolbar link this entry stands for, put into Data by PopulateCustomizeMenu. It is null when
// Data holds no link, and each getter below has its own fallback for that.
TdxBarItemLink* TdxBarQuickCustItemControl::DataLink() {
    return ItemLink() ? dynamic_cast<TdxBarItemLink*>(ItemLink()->Data()) : nullptr;
}

// The check follows the link's Visible property, not whether the toolbar has room to show it at
// the moment.
bool TdxBarQuickCustItemControl::IsChecked() {
    TdxBarItemLink* link = DataLink();
    return link && link->Visible();
}

std::wstring TdxBarQuickCustItemControl::GetCaption() {
    TdxBarItemLink* link = DataLink();
    return link ? link->Caption() : TdxCustomQuickCustItemControl::GetCaption();
}

TBitmap* TdxBarQuickCustItemControl::GetGlyph() {
    TdxBarItemLink* link = DataLink();
    return link ? link->Glyph() : nullptr;
}

// The index counts in the image list of the same item, so it must be used with the list from
// GetImages. Without a link or item it is -1, no image.
int TdxBarQuickCustItemControl::GetImageIndex() {
    TdxBarItemLink* link = DataLink();
    return link && link->Item() ? link->Item()->ImageIndex() : -1;
}

// The image list of the item the entry stands for, which may be another
// than this bar window's.
TCustomImageList* TdxBarQuickCustItemControl::GetImages(int viewSize) {
    TdxBarItemLink* link = DataLink();
    return link && link->Item() ? link->Item()->GetImages() : TdxCustomQuickCustItemControl::GetImages(viewSize);
}

TBitmap* TdxBarQuickCustItemControl::GetLargeGlyph() {
    TdxBarItemLink* link = DataLink();
    return link && link->Item() ? link->Item()->LargeGlyph() : nullptr;
}

int TdxBarQuickCustItemControl::GetLargeImageIndex() {
    TdxBarItemLink* link = DataLink();
    return link && link->Item() ? link->Item()->LargeImageIndex() : -1;
}

std::wstring TdxBarQuickCustItemControl::GetHint() {
    TdxBarItemLink* link = DataLink();
    return link && link->Item() ? link->Item()->Hint() : std::wstring();
}

TShortCut TdxBarQuickCustItemControl::GetShortCut() {
    TdxBarItemLink* link = DataLink();
    return link && link->Item() ? link->Item()->ShortCut() : 0;
}

void TdxBarQuickCustItemControl::ExecuteAction(bool byMouse) {
    TcxObjectLife self(this);
    TdxCustomQuickCustItemControl::ExecuteAction(byMouse);
    // The click has switched the link's visibility, which IsChecked reads, so the row must be
    // painted again if it survived.
    if (self.Alive()) Repaint();
}

// No painter reads a control's text-area offset (they measure with their
// own GetTextAreaOffset), so the command entry's caption starts where any
// entry's does.
int TdxBarQuickCustExtButtonControl::GetTextAreaOffset() {
    return TdxCustomQuickCustItemControl::GetTextAreaOffset() + GetHeight();
}

// ---------------------------------------------------------------------------
// TdxBarControl: the mark's popup and the toolbars menu
// ---------------------------------------------------------------------------

void TdxBarControl::QuickPopupGone(TdxBarPopupControl* popup) {
    // A popup that has already been replaced must not clear the pointer to its successor or reset
    // the mark.
    if (quickPopup_ != popup) return;
    quickPopup_ = nullptr;
    if (markDrawState_ == 2) {
        markDrawState_ = 0;
        InvalidateMark();
    }
}

void TdxBarControl::PopulateMarkPopup(TdxBarPopupControl* popup) {
    TdxBarItemLinks* links = ItemLinks();
    TdxBarItemLinks* target = popup->ItemLinks();
    if (!links || !target) return;
    for (int i = 0; i < links->GetFullItemCount(); ++i) {
        TdxBarItemLink* link = links->GetFullItem(i);
        // A link counts as shown only with a visible index, a control and a non-empty rectangle.
        // Failing any one of these puts a copy into the popup.
        const bool shown = link->GetVisibleIndex() != -1 && link->Control() && !IsRectEmpty(&link->ItemRect());
        if (shown) continue;
        TdxBarItemLink* copy = target->Add();
        copy->Assign(link);
        // Leads from the copy back to the toolbar's own link.
        copy->SetCopiedFrom(link);
    }
    if (AllowsQuickCustomizing()) AddCustomizeButton(popup);
}

void TdxBarControl::AddCustomizeButton(TdxBarPopupControl* popup) {
    TdxBarItemLink* link = popup->ItemLinks()->AddNewItem(TdxBarQuickAccessItem::StaticClass());
    auto* item = dynamic_cast<TdxBarQuickAccessItem*>(dxBarLinkItem(link));
    if (!item) return;
    // The item is filed in the popup's own list, which BeforeDestruction releases, not among the
    // controller's general internal items.
    if (TdxBarDesignController* controller = dxBarDesignController())
        controller->AddInternalItem(item, popup->PopupItems());
    item->SetCaption(GetResString(dxSBAR_ADDREMOVEBUTTONS));
    link->SetBeginGroup(true);
    item->Toolbar = this;
    item->FillMenu = [this](TdxBarItemLinks* menuLinks) {
        // The entries of the previous opening are freed first; otherwise a toolbar with 8 links
        // would list 16 on the second opening.
        if (TdxBarDesignController* controller = dxBarDesignController()) controller->FreeLinkItems(menuLinks);
        PopulateCustomizeMenu(menuLinks);
    };
}

void TdxBarControl::PopulateCustomizeMenu(TdxBarItemLinks* links) {
    TdxBarDesignController* controller = dxBarDesignController();
    TdxBarItemLinks* own = ItemLinks();
    TdxBarManager* manager = GetBarManager();
    TdxBar* bar = Bar();
    if (!controller || !own || !links) return;
    // A single item is shared by all the link entries; each entry's Data says which toolbar link
    // it switches.
    auto* entries = new TdxBarQuickCustItem(manager->Owner());
    controller->AddInternalItem(entries);
    for (int i = 0; i < own->GetAvailableItemCount(); ++i) {
        TdxBarItemLink* link = own->GetAvailableItem(i);
        // Links without a control are listed too; only a control that reports not being its own
        // manager's is left out.
        if (link->Control() && !link->Control()->IsOwnManagerControl()) continue;
        TdxBarItemLink* entry = links->AddItem(entries);
        entry->SetData(link);
    }
    // Must be set before AddCustomizeEntry, which takes its manager from here.
    controller->PopupManager = manager;
    bool reset = false;
    if (bar && manager->CanReset() && bar->CanReset()) {
        controller->AddPopupEntry(links, TdxBarQuickCustExtButton::StaticClass(), true, bar,
                                  [bar](TObject*) { bar->Reset(true); }, GetResString(dxSBAR_RESETTOOLBAR));
        reset = true;
    }
    // The customize entry starts a group only when no reset entry above it has already done so.
    controller->AddCustomizeEntry(links, TdxBarQuickCustExtButton::StaticClass(), !reset);
}

// Outside customizing mode the control plays no part: the popup lists the toolbars of the whole
// manager.
void TdxBarControl::ShowCustomizePopup(TdxBarItemControl* control) {
    if (IsCustomizing()) {
        TdxBarDockedControl::ShowCustomizePopup(control);
        return;
    }
    if (TdxBarDesignController* controller = dxBarDesignController())
        controller->ShowToolbarsPopup(GetBarManager(), GetPainter());
}

// ---------------------------------------------------------------------------
// TdxBarDesignController: the menus of quick customization
// ---------------------------------------------------------------------------

TdxBarItemLink* TdxBarDesignController::AddPopupEntry(TdxBarItemLinks* links, TClass itemClass, bool beginGroup,
                                                      TObject* bar, TNotifyEvent onClick,
                                                      const std::wstring& caption, TObject* data) {
    TdxBarItemLink* link = links->AddNewItemOfClass(itemClass, nullptr);
    TdxBarItem* item = dxBarLinkItem(link);
    // The link may come back without an item, so callers test the item before using it.
    if (!item) return link;
    AddInternalItem(item);
    item->SetCaption(caption);
    item->SetOnClick(onClick);
    // The number is made from a TObject pointer, so a reader must cast it back to TObject before
    // casting to the real class, as ToolbarEntryClick does. A null bar gives 0.
    item->SetTag(reinterpret_cast<std::intptr_t>(bar));
    link->SetData(data);
    link->SetBeginGroup(beginGroup);
    return link;
}

void TdxBarDesignController::BuildToolbarsPopup(TdxBarItemLinks* links) {
    // Done before the manager is tested, so without a manager the menu ends up empty rather than
    // stale.
    FreeLinkItems(links);
    TdxBarManager* manager = PopupManager;
    if (!manager) return;
    TdxBars* bars = manager->Bars();
    for (int i = 0; bars && i < bars->Count(); ++i) {
        TdxBar* bar = bars->Items(i);
        // A bar merged into another is not listed.
        if (!bar->CanClose() || bar->Hidden() || bar->MergedWith()) continue;
        TdxBarItemLink* link = AddPopupEntry(links, TdxBarButton::StaticClass(), false, bar,
                                             [this](TObject* sender) { ToolbarEntryClick(sender); }, bar->Caption());
        if (auto* button = dynamic_cast<TdxBarButton*>(dxBarLinkItem(link))) {
            button->SetButtonStyle(bsChecked);
            button->SetDown(bar->Visible());
        }
    }
    AddCustomizeEntry(links, TdxBarButton::StaticClass(), true);
}

// Adds nothing when the manager does not allow customizing, and a disabled entry while customizing
// is already under way.
void TdxBarDesignController::AddCustomizeEntry(TdxBarItemLinks* links, TClass itemClass, bool beginGroup) {
    TdxBarManager* manager = PopupManager;
    if (!manager || !manager->CanCustomize()) return;
    TdxBarItemLink* link = AddPopupEntry(links, itemClass, beginGroup, nullptr,
                                         [this](TObject* sender) { CustomizeEntryClick(sender); },
                                         GetResString(dxSBAR_CUSTOMIZE));
    if (link && link->Item()) link->Item()->SetEnabled(!manager->IsCustomizing());
}

// The manager of the clicked item comes first, since PopupManager may have been set for another
// popup meanwhile.
void TdxBarDesignController::CustomizeEntryClick(TObject* sender) {
    TdxBarManager* manager = ManagerOf(sender);
    if (!manager) manager = PopupManager;
    if (manager) manager->SetCustomizing(true);
}

void TdxBarDesignController::ToolbarEntryClick(TObject* sender) {
    auto* item = dynamic_cast<TdxBarItem*>(sender);
    auto* bar = item ? dynamic_cast<TdxBar*>(reinterpret_cast<TObject*>(item->Tag())) : nullptr;
    if (bar) bar->SetVisible(!bar->Visible());
}

void TdxBarDesignController::ShowToolbarsPopup(TdxBarManager* manager, TdxBarPainter* painter) {
    if (!manager) return;
    // Clears the items of earlier menus before new ones are made; done later, it would take this
    // popup's entries too.
    ClearInternalItems();
    PopupManager = manager;
    auto* popup = TCustomdxBarControl::Make<TdxBarToolbarsPopup>(manager);
    TcxObjectLife life(popup);
    popup->SetOwnPainter(painter);
    BuildToolbarsPopup(popup->ItemLinks());
    // The manager gets the finished list before it is shown. Afterwards both the popup's life and
    // its count are checked, and an empty popup is freed unseen.
    manager->DoShowToolbarsPopup(popup->ItemLinks());
    if (!life.Alive()) return;
    if (popup->ItemLinks()->Count() == 0) {
        popup->Free();
        return;
    }
    // The open menu chain is closed before this popup appears. That may take the popup with it,
    // hence the second life check.
    if (dxBarIsBarControlAlive(dxBarActiveControl)) dxBarActiveControl->CloseUp(dxBarCloseUpWithoutChoice);
    if (!life.Alive()) return;
    POINT cursor{};
    GetCursorPos(&cursor);
    popup->SetBounds(cursor.x, cursor.y, popup->Width(), popup->Height());
    popup->ShowAnimation = true;
    popup->ShowWindowNoActivate();
}

void TdxBarDesignController::ShowQuickCustomization(TCustomdxBarControl* toolbar, const TPoint& point) {
    auto* owner = dynamic_cast<TdxBarControl*>(toolbar);
    if (!owner || !owner->Bar()) return;
    // The entries made for an earlier popup's menu go now; they may still
    // have run a click while that popup closed.
    ClearInternalItems();
    // Ends the previous popup, which clears QuickPopup through QuickPopupDestroyed, before the
    // fields are set for the new one.
    if (QuickPopup) QuickPopup->HidePopup();
    PopupManager = owner->GetBarManager();
    TClass popupClass = owner->GetQuickControlClass();
    // This test is what makes the static_cast below valid: a missing or unrelated class is
    // replaced by the standard one.
    if (!popupClass || !popupClass->InheritsFrom(TdxBarQuickControl::StaticClass()))
        popupClass = TdxBarQuickControl::StaticClass();
    auto* popup = static_cast<TdxBarQuickControl*>(popupClass->CreateComponent(PopupManager));
    // Layout waits until all links are in. Setup must precede PopulateMarkPopup, as it supplies
    // the bar that receives the links, and the popup is shown only after EndUpdateLayout, when its
    // size can be measured.
    popup->BeginUpdateLayout();
    popup->Setup(owner, owner->Bar());
    owner->PopulateMarkPopup(popup);
    popup->EndUpdateLayout();
    AttachQuickPopup(popup, owner->GetPainter(), point);
    dxBarPlaySound(0);
}

void TdxBarDesignController::AttachQuickPopup(TdxBarPopupControl* popup, TdxBarPainter* painter,
                                              const TPoint& point) {
    QuickPopup = popup;
    // The handler already present is kept, and QuickPopupDestroyed calls it after its own work.
    QuickPopupPrevDestroy = popup->DestroyNotify;
    popup->DestroyNotify = [this](TObject* sender) { QuickPopupDestroyed(sender); };
    // Must come before Popup, which asks the painter for borders and alignment.
    popup->SetOwnPainter(painter);
    auto* quick = dynamic_cast<TdxBarQuickControl*>(popup);
    // A quick popup opens at the mark. Another popup gets an empty rectangle at the point: (400,
    // 300) gives (400, 300, 400, 300), so its default place is the point itself.
    popup->Popup(quick ? quick->MarkScreenBounds() : TRect{point.x, point.y, point.x, point.y});
}

void TdxBarDesignController::QuickPopupDestroyed(TObject* sender) {
    if (QuickPopup == sender) QuickPopup = nullptr;
    // Copied and cleared before the call, so that the handler finds the field free if it leads to
    // another popup.
    TNotifyEvent previous = QuickPopupPrevDestroy;
    QuickPopupPrevDestroy = nullptr;
    if (previous) previous(sender);
}

// Returns null without a manager or its bars. The caller takes over the bar and has to free it.
// Being hidden, it is left out of the list made by BuildToolbarsPopup.
TdxBar* TdxBarDesignController::AddHiddenBar(TdxBarManager* manager) {
    TdxBars* bars = manager ? manager->Bars() : nullptr;
    if (!bars) return nullptr;
    bars->BeginUpdate();
    // The update ends on return, after both flags are set on the new bar.
    const TScopeGuard endUpdate([bars] { bars->EndUpdate(); });
    TdxBar* bar = bars->AddBar();
    bar->SetAllowQuickCustomizing(false);
    bar->SetHidden(true);
    return bar;
}
