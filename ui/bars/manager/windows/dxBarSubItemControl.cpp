/*
 * Opens, places and closes the menu window of a sub-item on behalf of the control that shows it.
 * The window belongs to the item's links and is looked up through them on every use, so it is null
 * until CreateSubMenu has run; the control counts as open only while it is active and the menu's
 * SubItem names it. Activation goes to the button-like base, and DoDropDown runs the item's
 * handlers before DropDown ties the menu to the control, positions it and shows it. Those handlers
 * can free the control, so the steps after them check that it is still alive.
 */
#include "ui/bars/manager/windows/dxBarSubItemControl.h"

#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/messages/cxControls.h"

TCustomdxBarSubItem* TdxBarSubItemControl::SubItem() const { return dynamic_cast<TCustomdxBarSubItem*>(GetItem()); }

void TdxBarSubItemControl::BeforeDestruction() {
    // Closing the menu while the control goes must not act on the control.
    SetActiveState(false);
    TdxBarButtonLikeControl::BeforeDestruction();
}

TCustomdxBarControl* TdxBarSubItemControl::GetSubMenuControl() {
    TCustomdxBarSubItem* item = SubItem();
    return item && item->ItemLinks() ? item->ItemLinks()->BarControl() : nullptr;
}

// The menu belongs to the item, so two controls of one item find the same window; the SubItem test
// lets only the one that opened it count as dropped down.
bool TdxBarSubItemControl::IsDroppedDownPart() {
    auto* menu = dynamic_cast<TdxBarSubMenuControl*>(GetSubMenuControl());
    return menu && ActiveState() && menu->SubItem == this;
}

bool TdxBarSubItemControl::HasDropDownPart() { return GetSubMenuControl() != nullptr; }

bool TdxBarSubItemControl::IsInMainMenuBar() { return BarWindow() && BarWindow()->IsMainMenu(); }

bool TdxBarSubItemControl::UsesFlatCaption() {
    if (!GetPainter()->IsFlatButtonLook()) return false;
    return !IsWhiteButtonFace() || TdxBarButtonLikeControl::UsesFlatCaption();
}

bool TdxBarSubItemControl::UsesSelectedCaption() {
    if (!CalcDrawSelected()) return false;
    TdxBarPainter* painter = GetPainter();
    if (painter->IsFlatButtonLook() && IsWhiteButtonFace()) return !IsDroppedDownPart();
    return painter->DrawsOpenSubItemHot(this) || TdxBarButtonLikeControl::UsesSelectedCaption();
}

int TdxBarSubItemControl::GetCaptionWidth() {
    int width = TdxBarButtonLikeControl::GetCaptionWidth();
    GetPainter()->AdjustCaptionWidth(DrawParams(), width);
    return width;
}

int TdxBarSubItemControl::GetCaptionOffsetInMenu() { return GetPainter()->GetSubItemCaptionOffset(this); }

TdxBarShownParts TdxBarSubItemControl::GetCaptionStructure() {
    TdxBarItem* item = GetItem();
    TdxBarShownParts parts = 0;
    // Without an item the caption shows only in a menu; with neither caption nor image the glyph
    // part is still set, so the result is never empty.
    if ((item && item->ShowCaption()) || BarWindow()->GetBarKind() == dxBarKindMenu) parts |= dxBarShownCaption;
    if (HasImage(GetPaintStyle()) || !(parts & dxBarShownCaption)) parts |= dxBarShownGlyph;
    return parts;
}

bool TdxBarSubItemControl::HandlesDblClick() {
    TdxBarManager* manager = GetBarManager();
    return TdxBarButtonLikeControl::HandlesDblClick() && !(manager && manager->IsDesigning());
}

bool TdxBarSubItemControl::CanActivate() {
    if (!TdxBarButtonLikeControl::CanActivate()) return false;
    TCustomdxBarSubItem* item = SubItem();
    // A disabled control can still be activated unless its item is design-locked; without an item
    // there is nothing to lock it.
    return IsEnabled() || !item || !item->DesignLocked();
}

void TdxBarSubItemControl::CalcDrawParams(bool full) {
    TdxBarButtonLikeControl::CalcDrawParams(full);
    TdxBarButtonLikeControlDrawParams* params = ButtonDrawParams();
    const bool open = IsDroppedDownPart();
    // A partial calculation keeps the earlier pressed look; the open look below is refreshed on
    // both.
    if (full) params->PressedLook = open && HotPart() != -1 && (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    params->OpenLook = open;
    params->DropDownOpen = open;
    // A menu bar's entries show their caption alone: the arrow belongs to
    // sub-items on toolbars and in menus.
    params->NoArrow = IsInMainMenuBar();
}

void TdxBarSubItemControl::ControlActivate(bool immediately, bool byMouse) {
    if (OpensSubMenu())
        TdxBarButtonLikeControl::ControlActivate(immediately, byMouse);
    else
        TdxBarItemControl::ControlActivate(immediately, byMouse);
}

void TdxBarSubItemControl::ControlInactivate(bool immediately) {
    if (!OpensSubMenu()) {
        TdxBarItemControl::ControlInactivate(immediately);
        return;
    }
    // The open state follows the active state, which the inactivation
    // clears before it would look for the open menu.
    const bool wasOpen = IsDroppedDownPart();
    TcxObjectLife self(this);
    TdxBarButtonLikeControl::ControlInactivate(immediately);
    // The menu is closed only if it was open, the base call did clear the active state and the
    // window still exists, since the base may have closed it already.
    if (self.Alive() && wasOpen && !ActiveState() && GetSubMenuControl()) CloseDropDown(true);
}

void TdxBarSubItemControl::ControlClick(bool byMouse, int /*part*/) {
    if (IsDroppedDownPart()) {
        TdxBarManager* manager = GetBarManager();
        if (BarWindow()->IsCustomizing() || (manager && manager->GetEffectiveStyle() == bmsStandard))
            ControlInactivate(true);
        return;
    }
    TcxObjectLife self(this);
    ControlActivate(true, byMouse);
    if (!self.Alive() || byMouse) return;
    TCustomdxBarControl* menu = GetSubMenuControl();
    if (!menu || !menu->HandleAllocated() || !IsWindowVisible(menu->Handle())) return;
    if (TdxBarItemLink* first = menu->ItemLinks()->FirstSelectableLink())
        if (first->Control()) menu->SelectItemControl(first->Control());
}

void TdxBarSubItemControl::DoPress(bool byMouse) {
    BarWindow()->SetPressedByMouse(true);
    Click(byMouse, 0);
}

void TdxBarSubItemControl::DoDropDown(bool byMouse) {
    TcxObjectLife self(this);
    if (TCustomdxBarSubItem* item = SubItem()) {
        // DoPopup runs first, so that a handler can still change the entries before the menu
        // shows; it may also free the item or this control, and then nothing opens.
        TcxObjectLife itemLife(item);
        item->DoPopup();
        if (!self.Alive() || !itemLife.Alive()) return;
        item->DirectClick();
        if (!self.Alive()) return;
    }
    DropDown(byMouse);
}

void TdxBarSubItemControl::CreateSubMenu() {
    TCustomdxBarSubItem* item = SubItem();
    if (item && item->ItemLinks() && !item->ItemLinks()->BarControl()) item->ItemLinks()->CreateBarControl();
}

void TdxBarSubItemControl::DropDown(bool /*byMouse*/) {
    CreateSubMenu();
    auto* menu = dynamic_cast<TdxBarSubMenuControl*>(GetSubMenuControl());
    if (!menu) return;
    menu->SubItem = this;
    TCustomdxBarControl* bar = BarWindow();
    TRect screenR{};
    bar->GetItemScreenRect(this, screenR);
    menu->SetOpener(bar, screenR);
    TPoint point{};
    int horizontal = 0;
    int vertical = 0;
    CalcSubMenuPosition(point, horizontal, vertical);
    // dxBarPlaceSubMenu uses these extents to jump over the opener when it flips the menu.
    menu->OwnerWidth = horizontal;
    menu->OwnerHeight = vertical;
    menu->SetBounds(point.x, point.y, menu->Width(), menu->Height());
    bar->SetChildBar(menu);
    menu->UpdateDoubleBuffered();
    if (!bar->IsMenuWindow()) Repaint();
    menu->ShowAnimation = AnimateNextDropDown;
    // The flag serves one opening: it is handed to the menu and cleared, so the next one opens
    // without animation unless it is set again.
    AnimateNextDropDown = false;
    TcxObjectLife self(this);
    menu->ShowWindowNoActivate();
    if (self.Alive() && GetPainter()->RepaintsOnMouseLeave()) Repaint();
}

void TdxBarSubItemControl::CalcSubMenuPosition(TPoint& point, int& horizontalExtent, int& verticalExtent) {
    TCustomdxBarControl* bar = BarWindow();
    TRect r{};
    bar->GetControlRect(this, r);
    horizontalExtent = 0;
    verticalExtent = 0;
    if (bar->IsMenuWindow()) {
        // A row at 0..200 across and 40..60 down, with a border offset of 3, gives the point (200,
        // 37) and a horizontal extent of 200; the same entry on a horizontal toolbar gives (0, 60)
        // and a vertical extent of 20.
        point = TPoint{r.right, r.top - bar->GetSubMenuOffset()};
        horizontalExtent = r.right - r.left;
    } else if (bar->IsVertical()) {
        point = TPoint{r.right, r.top};
        horizontalExtent = r.right - r.left;
    } else {
        point = TPoint{r.left, r.bottom};
        verticalExtent = r.bottom - r.top;
    }
    POINT p{point.x, point.y};
    ClientToScreen(bar->Handle(), &p);
    point = TPoint{p.x, p.y};
}

void TdxBarSubItemControl::CloseDropDown(bool closeMenu) {
    // Noted before the base call, which may take the menu away; the item's close-up runs after the
    // base is through, and only when there was a menu to close.
    const bool closing = closeMenu && GetSubMenuControl();
    TcxObjectLife self(this);
    TdxBarButtonLikeControl::CloseDropDown(closeMenu);
    if (!self.Alive() || !closing) return;
    if (TCustomdxBarSubItem* item = SubItem()) item->DoCloseUp();
}

bool TdxBarSubItemControl::WantsKey(WORD key) {
    return TdxBarButtonLikeControl::WantsKey(key) || key == VK_RETURN;
}

TdxBarItemViewLevels TdxBarSubItemControl::GetPossibleViewLevels() {
    return static_cast<TdxBarItemViewLevels>(TdxBarButtonLikeControl::GetPossibleViewLevels() |
                                             ViewLevelBit(ivlLargeIconWithText));
}
