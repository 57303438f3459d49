/*
 * Computes what a bar painter draws for buttons, large buttons, labels and separators, and decides
 * when a button's drop-down menu opens and closes. Activation opens the menu at once or, inside a
 * menu window, after a delay; inactivation closes it the same two ways. Two process-wide slots
 * hold the delayed steps, so at most one control waits in each, and a control must leave both
 * before it is destroyed. CalcDrawParams fills the parameters that Draw hands to the painter,
 * while the size methods measure from the same parameters. Opening or hiding a menu can destroy
 * the control, so those paths check that it still lives before touching it again.
 */
#include "ui/bars/manager/windows/dxBarButtonControls.h"

#include "ui/bars/manager/model/dxBarPopupMenu.h"

#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"

#include "platform/rtl/scopeguard.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/graphics/cxCanvas.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// The caption is shown beside the glyph (glLeft, glRight), not above or
// below it.
bool IsBesideLayout(TdxBarGlyphLayout layout) { return layout == glLeft || layout == glRight; }

// One delayed step: the control waiting for it and the thread timer that
// runs it.
struct TPendingSlot {
    TdxBarButtonLikeControl* Control = nullptr;
    UINT_PTR Timer = 0;

    // Forgets the control and kills the timer; the control it held.
    TdxBarButtonLikeControl* Take() {
        // A SetTimer timer repeats until it is killed, so it is stopped here before the control's
        // step runs; each step then runs once.
        dxBarKillTimer(nullptr, Timer);
        Timer = 0;
        return std::exchange(Control, nullptr);
    }
};

// Shared by all controls of the process and not locked, so both slots may be used only on the
// window thread.
TPendingSlot g_activation;
TPendingSlot g_deactivation;

// Take empties the slot before the control is called, so ControlActivate finds nothing pending and
// may schedule again. The first argument, immediately, is true: with false a control in a menu
// would only start another wait.
void CALLBACK ActivationTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    if (TdxBarButtonLikeControl* control = g_activation.Take()) control->ControlActivate(true, true);
}

void CALLBACK DeactivationTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    if (TdxBarButtonLikeControl* control = g_deactivation.Take()) control->ControlInactivate(true);
}

// Whatever waited in the slot is dropped without its step being run, and the full interval starts
// anew, even when the same control is scheduled twice.
void Start(TPendingSlot& slot, TdxBarButtonLikeControl* control, TIMERPROC proc) {
    slot.Take();
    slot.Control = control;
    slot.Timer = SetTimer(nullptr, 0, TdxBarButtonLikeControl::DelayedActivationInterval, proc);
}

}  // namespace

// ---------------------------------------------------------------------------
// TdxBarButtonLikeControl
// ---------------------------------------------------------------------------

int TdxBarButtonLikeControl::GetArrowWidth() {
    if (BarWindow()->GetBarKind() == dxBarKindMenu) return BarWindow()->ArrowWidth();
    return GetPainter()->GetDropDownArrowWidth(GetBarManager());
}

// While designing, a disabled control can still be activated, so its drop-down stays reachable for
// editing.
bool TdxBarButtonLikeControl::CanActivate() {
    TdxBarManager* manager = GetBarManager();
    return IsEnabled() || (manager && manager->IsDesigning());
}

void TdxBarButtonLikeControl::DoPress(bool /*byMouse*/) { BarWindow()->SetPressedByMouse(true); }

bool TdxBarButtonLikeControl::UsesFlatCaption() { return GetPainter()->UsesFlatCaptionColors(DrawParams()); }
bool TdxBarButtonLikeControl::UsesSelectedCaption() { return GetPainter()->SelectedCaptionMode(this) != 0; }

void TdxBarButtonLikeControl::CloseDropDown(bool closeMenu) {
    // A step left waiting could reopen the menu, or close it a second time, after this call.
    StopPending();
    if (TCustomdxBarControl* menu = closeMenu ? GetSubMenuControl() : nullptr) {
        // Only the menu goes, with the menus it opened: closing it up would
        // close the window holding this control too.
        TcxObjectLife self(this);
        menu->HideWindow();
        // Hiding the menu can destroy this control; the Repaint below would then run on a dead
        // object.
        if (!self.Alive()) return;
    }
    Repaint();
}

TdxBarButtonLikeControl* TdxBarButtonLikeControl::PendingActivation() { return g_activation.Control; }
TdxBarButtonLikeControl* TdxBarButtonLikeControl::PendingDeactivation() { return g_deactivation.Control; }

// Each slot is tested for this control first, since it may hold another control whose step must
// still run.
void TdxBarButtonLikeControl::StopPending() {
    if (g_activation.Control == this) g_activation.Take();
    if (g_deactivation.Control == this) g_deactivation.Take();
}

// Cancels the control's own pending inactivation, so a menu about to close stays open when the
// mouse returns in time.
void TdxBarButtonLikeControl::ScheduleActivation() {
    if (g_deactivation.Control == this) g_deactivation.Take();
    Start(g_activation, this, ActivationTimerProc);
}

// A control left before its 400 ms are over never opens its menu: left after 150 ms, it is taken
// out of the activation slot here. A wait for closing starts only when there is an open drop-down
// to close.
void TdxBarButtonLikeControl::ScheduleDeactivation() {
    if (g_activation.Control == this) g_activation.Take();
    if (IsDroppedDownPart()) Start(g_deactivation, this, DeactivationTimerProc);
}

void TdxBarButtonLikeControl::DropDownNow(bool byMouse) {
    // Another control's menu may still be open, waiting out its delay. It is closed now, so that
    // two sibling menus don't stand open together.
    if (g_deactivation.Control && g_deactivation.Control != this) g_deactivation.Take()->ControlInactivate(true);
    DoDropDown(byMouse);
}

void TdxBarButtonLikeControl::BeforeDestruction() {
    // Must come before the control goes away: the slots hold plain pointers, and a timer firing
    // later would call into freed memory.
    StopPending();
    if (TCustomdxBarControl* menu = GetSubMenuControl()) menu->CloseUp(dxBarCloseUpWithoutChoice);
    TdxBarItemControl::BeforeDestruction();
}

bool TdxBarButtonLikeControl::CanFade() {
    return IsFadingAllowed() && !IsDroppedDownPart() && BarWindow()->CanFade();
}

// Draws the control twice, without and with the hot look, for a fade between the two. Both results
// stay null in a menu or when the painter doesn't support fading; otherwise the caller owns the
// two bitmaps.
void TdxBarButtonLikeControl::GetFadingImages(TBitmap*& normal, TBitmap*& hot) {
    normal = nullptr;
    hot = nullptr;
    if (BarWindow()->GetBarKind() == dxBarKindMenu || !GetPainter()->SupportsFading()) return;
    const TRect itemR = GetItemRect();
    const int width = itemR.right - itemR.left;
    const int height = itemR.bottom - itemR.top;
    TdxBarItemControlDrawParams* params = DrawParams();
    const bool selected = params->SelectedLook;
    const int hotPart = params->HotPart;
    drawingFadingImages_ = true;
    // The looks are drawn by changing the control's live draw parameters, so they must be put back
    // however the method ends, an exception included.
    const TScopeGuard restore([this, params, selected, hotPart] {
        params->SelectedLook = selected;
        params->HotPart = hotPart;
        drawingFadingImages_ = false;
    });
    // Each look drawn as the control stands in its window, moved to the
    // bitmap's origin.
    auto draw = [&](bool hotLook) {
        auto image = std::make_unique<TcxBitmap32>(width, height, true);
        TcxCanvas* canvas = image->GetcxCanvas();
        params->SelectedLook = hotLook;
        // With -1 no part is hot in the normal image; the hot image keeps the part that was hot on
        // entry.
        params->HotPart = hotLook ? hotPart : -1;
        TcxCanvas* saved = params->DrawCanvas;
        params->DrawCanvas = canvas;
        const TScopeGuard back([params, saved] { params->DrawCanvas = saved; });
        canvas->GetFont()->Assign(BarWindow()->GetCanvas()->GetFont());
        POINT origin{};
        // Draw works in window coordinates. With the item at left 40, top 2, the origin becomes
        // (40, 2), so that point lands on pixel (0, 0) of the bitmap.
        SetWindowOrgEx(canvas->GetHandle(), itemR.left, itemR.top, &origin);
        const TScopeGuard org([canvas, origin] { SetWindowOrgEx(canvas->GetHandle(), origin.x, origin.y, nullptr); });
        Draw(itemR, params->LayoutKind);
        return image.release();
    };
    // The images stay in owning pointers until both are finished, so a failure while drawing the
    // second frees the first.
    std::unique_ptr<TcxBitmap32> normalImage(draw(false));
    std::unique_ptr<TcxBitmap32> hotImage(draw(true));
    if (auto* fading = Supports<IdxBarFadingPainter>(static_cast<TObject*>(GetPainter())); fading && fading->UsesOpaqueFadeImages()) {
        normalImage->MakeOpaque();
        hotImage->MakeOpaque();
    }
    normal = normalImage.release();
    hot = hotImage.release();
}

// A painter that reports button states decides by its own state, where 2, 3 and 7 count as
// selected; with other painters the base's answer stands.
bool TdxBarButtonLikeControl::IsDrawnSelected() {
    void* states = nullptr;
    if (GetPainter()->GetInterface(IdxBarButtonStatePainter::IID, states)) {
        const int state = static_cast<IdxBarButtonStatePainter*>(states)->GetButtonState(this);
        return state == 2 || state == 3 || state == 7;
    }
    return TdxBarItemControl::IsDrawnSelected();
}

// Opens the drop-down as part of activation. On a bar that isn't a menu it opens only while the
// bar is customizing or in its pressed mode, and without delay. In a menu it opens at once when
// asked to or when customizing, else after the wait, whose timer comes back here with immediately
// set.
void TdxBarButtonLikeControl::ControlActivate(bool immediately, bool byMouse) {
    if (IsDroppedDownPart()) {
        // The menu is already open; cancelling a pending inactivation is what keeps it open.
        StopPending();
        return;
    }
    TdxBarItemControl::ControlActivate(immediately, byMouse);
    if (!HasSplitDropDown() || !CanActivate()) return;
    TCustomdxBarControl* bar = BarWindow();
    TdxBarManager* manager = GetBarManager();
    const bool customizing = manager && manager->IsCustomizing();
    if (bar->GetBarKind() != dxBarKindMenu) {
        if (bar->IsCustomizing() || bar->PressedByMouse()) DropDownNow(byMouse);
    } else if (immediately || customizing) {
        DropDownNow(byMouse);
    } else {
        ScheduleActivation();
    }
}

// Closing is delayed only off toolbars, in a live window that isn't customizing, and when the
// caller doesn't ask for it at once. The delayed step returns here with immediately set and takes
// the first branch.
void TdxBarButtonLikeControl::ControlInactivate(bool immediately) {
    TCustomdxBarControl* bar = BarWindow();
    TdxBarManager* manager = GetBarManager();
    // The design controller has no active state of its own to test here:
    // customizing mode stands for it.
    if (!bar || bar->GetBarKind() == dxBarKindToolbar || immediately || bar->IsDestroying() ||
        (manager && manager->IsCustomizing())) {
        StopPending();
        TdxBarItemControl::ControlInactivate(immediately);
        if (IsDroppedDownPart()) CloseDropDown(true);
        return;
    }
    ScheduleDeactivation();
}

// A mouse release while the drop-down is open ends the bar's focused mode; a release by keyboard
// is left to the base.
void TdxBarButtonLikeControl::ControlUnclick(bool byMouse, bool& handled) {
    handled = false;
    if (!byMouse) {
        TdxBarItemControl::ControlUnclick(byMouse, handled);
        return;
    }
    TCustomdxBarControl* bar = BarWindow();
    if (bar->PressedByMouse() && IsDroppedDownPart()) bar->LeaveFocusedMode();
}

// The extra keys open the drop-down towards where it appears: right from a menu item, up or down
// on other bars.
bool TdxBarButtonLikeControl::WantsKey(WORD key) {
    if (TdxBarItemControl::WantsKey(key)) return true;
    if (!HasSplitDropDown()) return false;
    if (BarWindow()->GetBarKind() == dxBarKindMenu) return key == VK_RIGHT;
    return key == VK_UP || key == VK_DOWN;
}

void TdxBarButtonLikeControl::KeyDown(WORD& key, TShiftState shift) {
    TdxBarItemControl::KeyDown(key, shift);
    // The key is passed by reference, so this tests what the base left in it: a key the base has
    // cleared no longer presses the control.
    if (WantsKey(key)) DoPress(false);
}

// The arrow size is refreshed on every call; the group position and caption flags only on a full
// one. A control without a link counts as ungrouped.
void TdxBarButtonLikeControl::CalcDrawParams(bool full) {
    TdxBarItemControl::CalcDrawParams(full);
    TdxBarButtonLikeControlDrawParams* params = ButtonDrawParams();
    if (full) {
        params->GroupPosition = ItemLink() ? ItemLink()->ButtonGroup() : bgpNone;
        params->SelectedCaption = UsesSelectedCaption();
        params->FlatCaption = UsesFlatCaption();
    }
    params->ArrowWidth = GetArrowWidth();
    params->ArrowHeight = BarWindow()->ArrowHeight();
}

void TdxBarButtonLikeControl::Draw(const TRect& r, int /*paintType*/) { GetPainter()->DrawButtonControl(DrawParams(), r); }

// A glyph 32 wide and a caption 50 wide give 50 + 6 = 56 with the caption under the glyph, and 32
// + 56 = 88 beside it, before the painter's padding.
int TdxBarButtonLikeControl::GetDefaultLargeWidth() {
    TSize glyph{};
    GetGlyphSize(2, glyph);
    int width = GetOrientedWidth(glyph);
    if (DrawParams()->ShownParts & dxBarShownCaption) {
        const int caption = GetTextWidth(GetCaption()) + 6;
        width = CaptionUnderGlyph() ? std::max(width, caption) : width + caption;
    }
    return width + GetPainter()->GetLargeButtonPaddingX();
}

// The mirror of the width: a glyph 32 high and text 13 high give 32 + 13 + 1 = 46 when stacked,
// but only 32 side by side, before padding.
int TdxBarButtonLikeControl::GetLargeHeight() {
    TSize glyph{};
    GetGlyphSize(2, glyph);
    int height = GetOrientedHeight(glyph);
    if (DrawParams()->ShownParts & dxBarShownCaption) {
        const int text = GetTextHeight();
        height = CaptionUnderGlyph() ? height + text + 1 : std::max(height, text);
    }
    return height + GetPainter()->GetLargeButtonPaddingY();
}

// ---------------------------------------------------------------------------
// TdxBarButtonControl
// ---------------------------------------------------------------------------

TdxBarButton* TdxBarButtonControl::Button() const { return dynamic_cast<TdxBarButton*>(GetItem()); }

// An item that isn't a large button counts as having its caption under the glyph.
bool TdxBarButtonControl::CaptionUnderGlyph() {
    auto* large = dynamic_cast<TdxBarLargeButton*>(GetItem());
    return !large || !IsBesideLayout(large->GlyphLayout());
}

int TdxBarButtonControl::GetDropDownKind() {
    TdxBarButton* button = Button();
    if (!button || !HasSplitDropDown()) return 0;
    // Only the small view size (0) opens the menu from the whole button.
    if (LookAndFeelTouchMode && GetPaintStyle() == 0 && BarWindow()->GetBarKind() != dxBarKindMenu) return 1;
    return 2;
}

bool TdxBarButtonControl::IsPressedLook() {
    TdxBarButton* button = Button();
    const bool checked = button && dxBarIsCheckedStyle(button->ButtonStyle());
    if (IsDrawnSelected() && BarWindow()->IsActivated() && IsMouseButtonDownInside() && HotPart() == 0) return true;
    // A checked button is left out here, since its lasting state is shown through Down instead.
    if (PressedState() && !checked) return true;
    return GetDropDownKind() == 1 && IsDroppedDownPart();
}

void TdxBarButtonControl::DoPress(bool byMouse) {
    TdxBarButtonLikeControl::DoPress(byMouse);
    // The base call has to come first: it puts the bar into pressed mode, and on a toolbar
    // ControlActivate opens the drop-down only in that mode.
    ControlActivate(true, true);
}

bool TdxBarButtonControl::UsesFlatCaption() {
    return !UsesSelectedCaption() || TdxBarButtonLikeControl::UsesFlatCaption();
}

// Applies to painters with the flat button look only. A button that is neither pressed, down nor
// selected gets false. For one that is merely selected, a white button face gives true while its
// menu is closed; once the menu is open, the painter's caption mode decides.
bool TdxBarButtonControl::UsesSelectedCaption() {
    TdxBarPainter* painter = GetPainter();
    if (!painter->IsFlatButtonLook()) return false;
    TdxBarButton* button = Button();
    const bool down = button && button->Down();
    const bool pressed = IsPressedLook();
    const bool selected = IsDrawnSelected();
    if ((pressed || (down && selected)) && painter->DropDownButtonStaysDown()) return true;
    if (!(pressed || down || selected)) return false;
    const bool whiteFace = ColorToRGB(clBtnFace) == RGB(255, 255, 255);
    return (whiteFace && !MenuOpen) || painter->SelectedCaptionMode(this) != 0;
}

TCustomdxBarControl* TdxBarButtonControl::GetSubMenuControl() {
    TdxBarButton* button = Button();
    TdxBarCustomPopupMenu* menu = button ? button->DropDownMenu() : nullptr;
    return menu ? menu->ItemLinks()->BarControl() : nullptr;
}

// The menu's corner is found in client coordinates, then turned into screen ones. For a control at
// left 10, top 2, right 60, bottom 24, it is (10, 24) on a horizontal bar, (60, 2) on a vertical
// one and (60, -1) in a menu window whose submenu offset is 3.
void TdxBarButtonControl::DoDropDown(bool byMouse) {
    TdxBarButton* button = Button();
    if (MenuOpen || !IsEnabled() || !button || !button->DropDownEnabled() || !button->DropDownMenu()) return;
    // Set before the repaint, so the button is drawn open, and before DropDown, so a nested call
    // returns at the first test. CloseDropDown clears it.
    MenuOpen = true;
    TCustomdxBarControl* bar = BarWindow();
    Repaint();
    TRect r{};
    bar->GetControlRect(this, r);
    TPoint point{r.left, r.bottom};
    if (bar->IsMenuWindow())
        point = TPoint{r.right, r.top - bar->GetSubMenuOffset()};
    else if (bar->IsVertical())
        point = TPoint{r.right, r.top};
    POINT p{point.x, point.y};
    ClientToScreen(bar->Handle(), &p);
    TcxObjectLife self(this);
    button->DropDown(this, p.x, p.y, byMouse);
    // DropDown can end with this control destroyed, so nothing of it may be read before the Alive
    // test.
    if (self.Alive() && GetPainter()->RepaintsOnMouseLeave()) Repaint();
}

void TdxBarButtonControl::CloseDropDown(bool closeMenu) {
    // Cleared before the base call, because its repaint must show the button closed and the
    // control may not outlive the hiding of the menu.
    MenuOpen = false;
    TdxBarButtonLikeControl::CloseDropDown(closeMenu);
}

// A toolbar not in pressed mode ignores the click. Otherwise the press opens the menu from
// anywhere on a kind 1 button, but only from part 1, the arrow, on a kind 2 button; other clicks
// just redraw.
void TdxBarButtonControl::ControlClick(bool /*byMouse*/, int /*part*/) {
    TCustomdxBarControl* bar = BarWindow();
    const bool toolbar = bar->GetBarKind() != dxBarKindMenu;
    if (toolbar && !bar->PressedByMouse()) return;
    const int kind = GetDropDownKind();
    if (IsMouseButtonDownInside() && (kind == 1 || (kind == 2 && HotPart() == 1)))
        DoPress(true);
    else if (toolbar || HasSplitDropDown())
        Repaint();
}

void TdxBarButtonControl::ControlUnclick(bool byMouse, bool& handled) {
    handled = false;
    TCustomdxBarControl* bar = BarWindow();
    // Releasing the mouse on the main part of a split button while its menu is open selects the
    // control again. The base would leave focused mode unconditionally; here that depends on the
    // bar's behavior options.
    if (byMouse && bar->PressedByMouse() && IsDroppedDownPart() && HotPart() == 0 && GetDropDownKind() != 1) {
        if (bar->GetBehaviorOptions() & 0x200) bar->LeaveFocusedMode();
        bar->SelectItemControl(this);
        return;
    }
    TdxBarButtonLikeControl::ControlUnclick(byMouse, handled);
}

void TdxBarButtonControl::CalcDrawParams(bool full) {
    TdxBarButtonLikeControl::CalcDrawParams(full);
    if (!full) return;
    TdxBarButtonLikeControlDrawParams* params = ButtonDrawParams();
    TdxBarButton* button = Button();
    const TShortCut shortCut = GetShortCut();
    params->ShortCutText = shortCut ? ShortCutToText(shortCut) : std::wstring{};
    params->PressedLook = IsPressedLook();
    params->DownLook = button && button->Down();
    params->OpenLook = params->PressedLook;
    // This follows the flag alone, while FlatOpenLook below also needs the menu's window to exist.
    params->DropDownOpen = MenuOpen;
    params->FlatOpenLook = GetPainter()->IsFlatButtonLook() && IsDroppedDownPart();
    params->DropDownUsable = button && button->DropDownEnabled();
    // A kind 1 button still has a split style, but it is drawn without a separate arrow part
    // because the whole of it opens the menu.
    params->DropDownPartShown = HasSplitDropDown() && GetDropDownKind() != 1;
    params->GrayGlyph = UsesHotImage();
    params->LoweredFrame = button && button->Lowered();
}

// Both parts start as the whole item, so one the painter leaves untouched covers all of it. Part 0
// is the main part, part 1 the arrow.
void TdxBarButtonControl::CalcParts() {
    TdxBarButtonLikeControl::CalcParts();
    if (GetPartCount() < 2) return;
    TRect parts[2]{GetItemRect(), GetItemRect()};
    GetPainter()->CalcSplitButtonParts(DrawParams(), parts, GetItemRect());
    SetPartRect(0, parts[0]);
    SetPartRect(1, parts[1]);
}

int TdxBarButtonControl::GetPartCount() { return HasSplitDropDown() ? 2 : 1; }

void TdxBarButtonControl::ExecuteAction(bool byMouse) {
    const int kind = GetDropDownKind();
    // A whole-button drop-down has no click action. On a split button a mouse click counts only on
    // the main part, while a click not made by mouse runs whichever part is hot.
    if (kind == 1 || (byMouse && kind == 2 && HotPart() != 0)) return;
    // A mouse click toggles a checked button here and then runs the click
    // through DirectClick; a shortcut toggles in the item's ClickIfAllowed.
    // Either way the button toggles once.
    TdxBarButton* button = Button();
    if (button && dxBarIsCheckedStyle(button->ButtonStyle()) && button->GetEnabled()) button->SetDown(!button->Down());
    // Closes an open drop-down at once, before the base runs the action. The button has been
    // toggled by then, so the action sees the new Down state.
    ControlInactivate(true);
    TdxBarButtonLikeControl::ExecuteAction(byMouse);
}

// Selection isn't shown while the bar is customizing, but a button held pressed is still drawn
// selected.
bool TdxBarButtonControl::CalcDrawSelected() {
    return (TdxBarButtonLikeControl::CalcDrawSelected() && !BarWindow()->IsCustomizing()) || PressedState();
}

TdxBarItemPaintStyle TdxBarButtonControl::RefinePaintStyle(TdxBarItemPaintStyle style) { return HasImage(GetPaintStyle()) ? style : psCaption; }

// Needs a link. Only the standard style outside menus is refined: without an image it becomes
// psCaption, so the button isn't left empty.
TdxBarItemPaintStyle TdxBarButtonControl::GetEffectivePaintStyle() {
    const TdxBarItemPaintStyle style = ItemLink()->PaintStyle();
    if (style == psStandard && BarWindow()->GetBarKind() != dxBarKindMenu) return RefinePaintStyle(style);
    return style;
}

// Standard style shows both parts in a menu, but elsewhere the glyph alone, or the caption when
// there is no image. psCaptionInMenu gives the caption in a menu and the glyph elsewhere.
TdxBarShownParts TdxBarButtonControl::GetCaptionStructure() {
    const bool menu = BarWindow()->GetBarKind() == dxBarKindMenu;
    switch (GetEffectivePaintStyle()) {
    case psStandard:
        if (menu) return dxBarShownGlyph | dxBarShownCaption;
        return HasImage(GetPaintStyle()) ? dxBarShownGlyph : dxBarShownCaption;
    case psCaption:
        return dxBarShownCaption;
    case psCaptionInMenu:
        return menu ? dxBarShownCaption : dxBarShownGlyph;
    case psCaptionGlyph:
    default:
        return dxBarShownGlyph | dxBarShownCaption;
    }
}

TdxBarShownParts TdxBarButtonControl::GetViewLevelStructure() {
    if (ViewInfo() && ViewInfo()->CurrentLevel() == ivlSmallIcon) return dxBarShownGlyph;
    return TdxBarButtonLikeControl::GetViewLevelStructure();
}

bool TdxBarButtonControl::ClosesSubMenuOnClick() {
    if (BarWindow()->GetBarKind() != dxBarKindMenu) return true;
    TdxBarButton* button = Button();
    return !button || button->CloseSubMenuOnClick();
}

bool TdxBarButtonControl::HasSplitDropDown() {
    TdxBarButton* button = Button();
    return button && (button->ButtonStyle() == bsDropDown || button->ButtonStyle() == bsCheckedDropDown);
}

bool TdxBarButtonControl::CaptureMouseOnPress() {
    return !IsDroppedDownPart() && BarWindow() && BarWindow()->GetBarKind() == dxBarKindQuickPopup;
}

// The flag alone isn't enough: it is set before the menu's window exists, and there is nothing to
// close until then.
bool TdxBarButtonControl::IsDroppedDownPart() { return MenuOpen && HasDropDownPart(); }

// The lowered frame counts on both sides. A base height of 22, an extra size of 1 and margins of 2
// and 3 give 22 + 2 + 5 = 29.
int TdxBarButtonControl::GetHeight() {
    int height = TdxBarButtonLikeControl::GetHeight();
    TdxBarButton* button = Button();
    if (button && button->Lowered()) height += 2 * GetPainter()->GetDropDownExtraSize(this);
    const TdxBarButtonLikeControlDrawParams* params = ButtonDrawParams();
    return height + params->ContentMargins.top + params->ContentMargins.bottom;
}

void TdxBarButtonControl::PaintStyleChanged() { RebuildBar(); }

int TdxBarButtonControl::GetWidth() {
    int width = TdxBarButtonLikeControl::GetWidth();
    // The painter adjusts the bare width, before the frame and margins are added.
    GetPainter()->AdjustCaptionWidth(DrawParams(), width);
    TdxBarButton* button = Button();
    if (button && button->Lowered()) width += 2 * GetPainter()->GetDropDownExtraSize(this);
    const TdxBarButtonLikeControlDrawParams* params = ButtonDrawParams();
    return width + params->ContentMargins.left + params->ContentMargins.right;
}

int TdxBarButtonControl::GetDefaultHeight() {
    int height = TdxBarButtonLikeControl::GetDefaultHeight();
    // A shown caption must not make the button lower than the glyph area beside it.
    if (DrawParams()->ShownParts & dxBarShownCaption)
        height = std::max(height, GetOrientedHeight(DrawParams()->GlyphAreaSize));
    return height;
}

// ---------------------------------------------------------------------------
// TdxBarLargeButtonControl
// ---------------------------------------------------------------------------

void TdxBarLargeButtonControl::LargeGlyphChanged() {
    if (!DrawParams() || DrawParams()->GlyphScale() != 2) return;
    auto* large = dynamic_cast<TdxBarLargeButton*>(GetItem());
    // With both sizes fixed, or in a menu, a repaint is enough. A width of 60 with a height of 0
    // still rebuilds the bar, as the height may follow the new glyph.
    if ((large && large->Width() != 0 && large->Height() != 0) || BarWindow()->GetBarKind() == dxBarKindMenu)
        Repaint();
    else
        RebuildBar();
}

bool TdxBarLargeButtonControl::GetGlyphInfo(int viewSize, int& imageIndex, TCustomImageList*& images,
                                            TBitmap*& glyph, bool hot) {
    auto* large = dynamic_cast<TdxBarLargeButton*>(GetItem());
    if (viewSize != 2 || !large) return TdxBarButtonControl::GetGlyphInfo(viewSize, imageIndex, images, glyph, hot);
    TCustomImageList* largeList = LargeImageList();
    TCustomImageList* hotList = GetHotImages();
    // A source: its glyph, else its image list's image at the index.
    auto take = [&](TBitmap* sourceGlyph, TCustomImageList* list, int index) {
        // A bitmap of its own wins over the image list. When neither exists the outputs stay
        // untouched, so the next source can be tried.
        const bool hasGlyph = HasGlyph(sourceGlyph);
        if (!hasGlyph && !HasImageAt(list, index)) return false;
        glyph = hasGlyph ? sourceGlyph : nullptr;
        images = list;
        imageIndex = index;
        return true;
    };
    auto hotSource = [&] { return take(large->HotGlyph(), hotList, large->HotImageIndex()); };
    auto largeSource = [&] { return take(large->LargeGlyph(), largeList, large->LargeImageIndex()); };
    // With hot asked for, no hot image and a large image at index 4, hotSource fails and
    // largeSource returns the large list with index 4.
    if (hot ? hotSource() || largeSource() : largeSource() || hotSource()) return true;
    // Nothing to draw: the index is -1, but a list is still handed back, the large one first, if
    // either exists.
    glyph = nullptr;
    images = largeList ? largeList : hotList;
    imageIndex = -1;
    return false;
}

int TdxBarLargeButtonControl::GetArrowWidth() {
    if (BarWindow()->GetBarKind() != dxBarKindMenu) return GetPainter()->GetLargeButtonArrowHeight(GetBarManager());
    return TdxBarButtonControl::GetArrowWidth();
}

TdxBarShownParts TdxBarLargeButtonControl::GetCaptionStructure() {
    if (BarWindow()->GetBarKind() == dxBarKindMenu) return TdxBarButtonControl::GetCaptionStructure();
    TdxBarItem* item = GetItem();
    return item && item->ShowCaption() ? dxBarShownGlyph | dxBarShownCaption : dxBarShownGlyph;
}

int TdxBarLargeButtonControl::GetActualPaintStyle() {
    if (BarWindow()->GetBarKind() == dxBarKindMenu) return TdxBarButtonControl::GetActualPaintStyle();
    // The view size for which GetGlyphInfo looks up the large and hot glyphs.
    return 2;
}

TdxBarItemViewLevels TdxBarLargeButtonControl::GetPossibleViewLevels() {
    return static_cast<TdxBarItemViewLevels>(TdxBarButtonControl::GetPossibleViewLevels() |
                                             ViewLevelBit(ivlLargeIconWithText));
}

// CalcDrawParams stores the result as GrayGlyph: true means the glyph is drawn grey. That holds
// for an enabled button with AutoGrayScale until it is drawn selected.
bool TdxBarLargeButtonControl::UsesHotImage() {
    auto* large = dynamic_cast<TdxBarLargeButton*>(GetItem());
    return !IsDrawnSelected() && IsEnabled() && large && large->AutoGrayScale();
}

int TdxBarLargeButtonControl::GetHorizontalHeight() {
    auto* large = dynamic_cast<TdxBarLargeButton*>(GetItem());
    // Zero means no fixed height, and the measured one is used; the width works the same way,
    // independently of the height.
    return large && large->Height() != 0 ? large->Height() : TdxBarButtonControl::GetHorizontalHeight();
}

int TdxBarLargeButtonControl::GetHorizontalWidth() {
    TdxBarItem* item = GetItem();
    return item && item->Width() != 0 ? item->Width() : TdxBarButtonControl::GetHorizontalWidth();
}

// Only a button with a caption turns on a vertical bar; a glyph alone stays upright.
bool TdxBarLargeButtonControl::IsRotated() {
    TdxBarItem* item = GetItem();
    return TdxBarButtonControl::IsRotated() && item && item->ShowCaption();
}

TdxBarItemPaintStyle TdxBarLargeButtonControl::RefinePaintStyle(TdxBarItemPaintStyle /*style*/) { return psCaption; }

// ---------------------------------------------------------------------------
// TdxBarCustomStaticControl, TdxBarSeparatorControl
// ---------------------------------------------------------------------------

bool TdxBarCustomStaticControl::CanSelect() {
    return BarWindow()->IsCustomizing() && TdxBarItemControl::CanSelect();
}

void TdxBarCustomStaticControl::Draw(const TRect& r, int /*paintType*/) { DrawContent(r); }

void TdxBarCustomStaticControl::DrawContent(const TRect& r) { GetPainter()->DrawStaticContent(DrawParams(), r); }

TdxBarShownParts TdxBarCustomStaticControl::GetCaptionStructure() {
    TdxBarItem* item = GetItem();
    TdxBarShownParts parts = item && item->ShowCaption() ? dxBarShownCaption : 0;
    if (HasImage(GetPaintStyle())) parts |= dxBarShownGlyph;
    return parts;
}

// Needs a link. The count is tested before the first visible link is fetched, so an empty bar
// gives false.
bool TdxBarSeparatorControl::FirstInBar() {
    TdxBarItemLinks* links = ItemLink()->GetItemLinks();
    return links && links->GetVisibleItemCount() > 0 && links->GetVisibleItem(0) == ItemLink();
}

void TdxBarSeparatorControl::CalcDrawParams(bool full) {
    TdxBarCustomStaticControl::CalcDrawParams(full);
    // The cast holds because GetDrawParamsClass names the separator's own parameter class; a
    // subclass that changes it must keep to a descendant.
    static_cast<TdxBarSeparatorControlDrawParams*>(GetDrawParams())->FirstInBar = FirstInBar();
}

void TdxBarSeparatorControl::Draw(const TRect& r, int /*paintType*/) { GetPainter()->DrawSeparator(DrawParams(), r); }

void TdxBarSeparatorControl::CreateStyleFont(TFont* font, int style, LOGFONTW& saved, bool& savedSet) {
    if (font || HasStyleFont()) {
        TdxBarCustomStaticControl::CreateStyleFont(font, style, saved, savedSet);
        return;
    }
    TFont* canvasFont = GetCanvas()->GetFont();
    // The font has to be saved before bold is added below, and savedSet tells the caller there is
    // something to restore. Bold joins the styles already set rather than replacing them.
    GetObjectW(canvasFont->Handle(), sizeof(saved), &saved);
    savedSet = true;
    canvasFont->SetStyle(canvasFont->Style() | TFontStyles(fsBold));
}

void TdxBarSeparatorControl::CalcTextColors(bool enabled, bool selected, bool flat, TColor& textColor, TColor& secondColor) {
    GetPainter()->GetSeparatorTextColors(this, enabled, selected, flat, textColor, secondColor);
}

void TdxBarSeparatorControl::GetCaptionIndent(int part, TRect& r) {
    GetPainter()->GetSeparatorCaptionIndent(DrawParams(), part, r);
}

// Without a caption only the plain separator size counts. With one, a line height of 3 and an item
// height of 17 give 3 + 17 = 20 for the first separator and 6 + 17 = 23 for later ones.
int TdxBarSeparatorControl::GetMenuItemHeight() {
    if (!(DrawParams()->ShownParts & dxBarShownCaption)) return BarWindow()->GetSeparatorSize();
    const int lines = FirstInBar() ? 1 : 2;
    return GetPainter()->GetSeparatorLineHeight() * lines + TdxBarCustomStaticControl::GetMenuItemHeight();
}

int TdxBarSeparatorControl::GetMinWidth() {
    return GetPainter()->GetSeparatorSize(DrawParams()) + BarWindow()->IconColumnWidth();
}

int TdxBarSeparatorControl::GetHorizontalWidth() { return BarWindow()->GetSeparatorSize(); }

// The caption shows only in menus; on other bars the separator has no parts, and its horizontal
// width is just the separator size.
TdxBarShownParts TdxBarSeparatorControl::GetCaptionStructure() {
    TdxBarItem* item = GetItem();
    return BarWindow()->GetBarKind() == dxBarKindMenu && item && item->ShowCaption() ? dxBarShownCaption : 0;
}
