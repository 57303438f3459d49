/*
 * Runs the editors inside toolbar and menu items: a control draws frame, caption and text itself
 * and shows a real edit window while it has the focus. SetFocused drives this: ParentChanged
 * places, fills and focuses the edit window, and HideEditor stores the text if asked and hides the
 * window again. WndProc is hooked into that window and offers keys to the control and its item
 * first; a key set to 0 goes no further. The combo layers add a drop-down with an open flag and,
 * for list combos, an entry index that stays with the editor until it is committed.
 */
#include "ui/bars/manager/windows/dxBarEditControls.h"

#include "platform/controls/messages.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/messages/cxWindowProcs.h"

#include <windowsx.h>

#include <algorithm>

namespace {

bool KeyIsDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }


}  // namespace

// ---------------------------------------------------------------------------
// TdxBarWinControl
// ---------------------------------------------------------------------------

TdxBarWinControl::~TdxBarWinControl() = default;

// The cast matters: the interface part of the object may lie at another address than the control
// itself, so obj must not be filled from a plain this.
bool TdxBarWinControl::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdxBarEditControl::IID) {
        obj = static_cast<IdxBarEditControl*>(this);
        return true;
    }
    return TdxBarItemControl::GetInterface(iid, obj);
}

TdxBarWindowItem* TdxBarWinControl::WindowItem() const { return dynamic_cast<TdxBarWindowItem*>(GetItem()); }

// Hooks an existing window and does so once; without a handle nothing happens. A derived class
// therefore makes its window first and calls this afterwards.
void TdxBarWinControl::CreateControlWindow() {
    if (HWND wnd = GetWindowHandle(); wnd && !windowProc_)
        windowProc_ = cxWindowProcController()->AddHandleWindowProc(wnd, [this](TMessage& m) { WndProc(m); });
}

// The focus is left while the hook is still in place, so that hiding the editor and giving the
// focus back run as usual. Clearing windowProc_ lets a later CreateControlWindow hook again. The
// handle itself is the derived class's to destroy.
void TdxBarWinControl::DestroyControlWindow(bool /*destroyHandle*/) {
    if (GetWindowHandle()) SetFocused(false);
    if (TcxWindowProcController* controller = cxWindowProcController()) controller->RemoveWindowProc(windowProc_);
    windowProc_ = nullptr;
}

// Passes a press on the caption or the frame on to the editor, so that a click beside the text
// still acts on it. The point is sent in the editor's own coordinates and may be negative: with
// the editor at x 60 in the bar, a press at x 20 arrives as -40. Clicks by keyboard and presses
// inside the editor are not forwarded.
void TdxBarWinControl::CheckMouseOver(bool byMouse) {
    HWND wnd = GetWindowHandle();
    if (!byMouse || !wnd || !BarWindow()) return;
    POINT screen;
    GetCursorPos(&screen);
    const TPoint p = BarWindow()->ScreenToClient(TPoint{screen.x, screen.y});
    const TRect item = GetItemRect();
    const TRect editor = GetEditorRect();
    if (!PtInRect(&item, p) || PtInRect(&editor, p)) return;
    const TPoint e = ParentPointToEdit(p);
    WPARAM keys = MK_LBUTTON;
    if (KeyIsDown(VK_SHIFT)) keys |= MK_SHIFT;
    if (KeyIsDown(VK_CONTROL)) keys |= MK_CONTROL;
    // This press is meant for the editor, although it lies outside it.
    forwardingPress_ = true;
    const TScopeGuard forwarded([this] { forwardingPress_ = false; });
    SendMessageW(wnd, WM_LBUTTONDOWN, keys, MAKELPARAM(e.x, e.y));
}

std::wstring TdxBarWinControl::GetWindowText() {
    HWND wnd = GetWindowHandle();
    if (!wnd) return {};
    wchar_t buffer[256];
    const int n = ::GetWindowTextW(wnd, buffer, 256);
    return std::wstring(buffer, static_cast<std::size_t>(std::max(n, 0)));
}

bool TdxBarWinControl::IsBarKey(WORD key, TShiftState /*shift*/) { return key == VK_F10 || key == VK_MENU; }
bool TdxBarWinControl::IsBarSysKey(WORD key, TShiftState /*shift*/) { return key == VK_MENU; }

void TdxBarWinControl::LoadText() {
    if (TdxBarWindowItem* item = WindowItem()) SetWindowText(item->GetText());
}

// A combo without an editor draws its text itself.
void TdxBarWinControl::SetWindowText(const std::wstring& text) {
    if (HWND wnd = GetWindowHandle()) ::SetWindowTextW(wnd, text.c_str());
    if (auto* combo = dynamic_cast<TCustomdxBarCombo*>(GetItem()); combo && !combo->ShowEditor()) Repaint();
}

void TdxBarWinControl::StoreText() {
    if (TdxBarWindowItem* item = WindowItem()) item->SetText(GetWindowText());
}

// A combo that shows no editor has no editor rectangle: a press anywhere on
// it is the control's.
TRect TdxBarWinControl::GetEditorRect() {
    if (!IsEnabled()) return TRect{};
    if (auto* combo = dynamic_cast<TCustomdxBarCombo*>(GetItem()); combo && !combo->ShowEditor()) return TRect{};
    return editorRect_;
}

// The rectangle is remembered even while the window is hidden. A visible window is moved only when
// its place differs, compared in its parent's coordinates, because DrawEditParts calls this on
// each paint of an enabled control and should not move or reformat a window that already fits.
void TdxBarWinControl::SetEditorRect(const TRect& r) {
    editorRect_ = r;
    HWND wnd = GetWindowHandle();
    if (!wnd || !IsWindowVisible(wnd)) return;
    RECT current;
    GetWindowRect(wnd, &current);
    MapWindowPoints(nullptr, GetParent(wnd), reinterpret_cast<POINT*>(&current), 2);
    if (EqualRect(&current, &r)) return;
    SetWindowPos(wnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOACTIVATE | SWP_NOZORDER);
    SetEditRect();
}

TPoint TdxBarWinControl::EditPointToParent(const TPoint& p) {
    POINT q{p.x, p.y};
    MapWindowPoints(GetWindowHandle(), BarWindow()->Handle(), &q, 1);
    return TPoint{q.x, q.y};
}

TPoint TdxBarWinControl::ParentPointToEdit(const TPoint& p) {
    POINT q{p.x, p.y};
    MapWindowPoints(BarWindow()->Handle(), GetWindowHandle(), &q, 1);
    return TPoint{q.x, q.y};
}

// The control remembers the window it took the focus from and gives the
// focus back to it. The manager keeps no lock on focus changes and no
// no-refocus state to ask here, and the bar window no record of the control
// being edited: the control's own Focused state is that record.
void TdxBarWinControl::SetFocused(bool value) {
    if (editorFocused_ == value) return;
    // The flag changes before anything else, so that a call coming back through focus messages
    // finds the new state and returns at once.
    editorFocused_ = value;
    if (value) {
        HWND focus = GetFocus();
        // The editor's own window is not remembered, or the focus would later be given back to a
        // hidden editor.
        if (focus != GetWindowHandle()) previousFocus_ = focus;
        if (!ActiveState()) SetActiveState(true);
        ParentChanged();
        return;
    }
    // A manager with AlwaysSaveText stores the text however the editor is left, except by a plain
    // Escape. With Ctrl or Alt held, Escape is a system shortcut and does not discard the text.
    const bool escape = KeyIsDown(VK_ESCAPE) && !KeyIsDown(VK_CONTROL) && !KeyIsDown(VK_MENU);
    TdxBarManager* manager = GetBarManager();
    // Hiding the editor moves the focus to the bar window: whether the
    // editor held it is asked first.
    HWND wnd = GetWindowHandle();
    HWND focus = GetFocus();
    const bool editorHadFocus = wnd && (focus == wnd || IsChild(wnd, focus));
    HideEditor(manager && manager->AlwaysSaveText() && !escape);
    if (editorHadFocus) RestoreFocus();
    previousFocus_ = nullptr;
}

void TdxBarWinControl::RestoreFocus() {
    TdxBarManager* manager = GetBarManager();
    // The remembered window is taken out of the field before the focus moves, since the move runs
    // other windows' handlers, which may come back here.
    HWND remembered = previousFocus_;
    previousFocus_ = nullptr;
    if (!manager || manager->IsDestroying()) return;
    if (remembered && IsWindow(remembered) && IsWindowVisible(remembered)) {
        // Focus going back into the open Customize dialog must not read as a
        // designer change: the design controller is locked meanwhile.
        TdxBarCustomizingService* service = dxBarCustomizingService();
        HWND dialog = service ? service->CustomizingFormWindow() : nullptr;
        TdxBarDesignController* controller =
            dialog && (remembered == dialog || IsChild(dialog, remembered)) ? dxBarDesignController() : nullptr;
        if (controller) controller->LockDesignerModified();
        const TScopeGuard unlock([controller] {
            if (controller) controller->UnlockDesignerModified();
        });
        ::SetFocus(remembered);
    } else if (TWinControl* owner = manager->GetOwnerControl(); owner && owner->HandleAllocated()) {
        // With the owner hidden, the window below it in the z-order takes the focus instead.
        HWND target = IsWindowVisible(owner->Handle()) ? owner->Handle() : GetWindow(owner->Handle(), GW_HWNDNEXT);
        if (target) ::SetFocus(target);
    }
}

bool TdxBarWinControl::CanClick() { return BarWindow() && BarWindow()->IsTextRotated(); }

namespace {

// Whether the form the manager belongs to is this thread's active window.
bool IsManagersFormActive(TdxBarManager* manager) {
    TWinControl* owner = manager ? manager->GetOwnerControl() : nullptr;
    TCustomForm* form = owner ? GetParentForm(owner) : nullptr;
    return form && form->HandleAllocated() && form->Handle() == GetActiveWindow();
}

}  // namespace

bool TdxBarWinControl::AllowsBarMessage(TdxBarManager* manager) {
    if (!TdxBarItemControl::AllowsBarMessage(manager)) return false;
    TdxBarManager* own = GetBarManager();
    if (manager == own) return true;
    // Another manager's messages pass only while its form, and not ours, is
    // the active one, and not while the editor is being focused.
    return !loadingText_ && IsManagersFormActive(manager) && !IsManagersFormActive(own);
}

bool TdxBarWinControl::CanSelect() {
    TdxBarItem* item = GetItem();
    return TdxBarItemControl::CanSelect() && (!item || item->CanSelect(ItemLink()));
}

void TdxBarWinControl::ControlInactivate(bool immediately) {
    TdxBarItemControl::ControlInactivate(immediately);
    SetFocused(false);
}

void TdxBarWinControl::ControlClick(bool byMouse, int /*part*/) {
    // The focus comes first: it shows and places the edit window, which CheckMouseOver then needs
    // as the target of the press.
    SetFocused(true);
    CheckMouseOver(byMouse);
}

void TdxBarWinControl::ControlUnclick(bool byMouse, bool& handled) {
    if (byMouse && editorFocused_) {
        // The control stays focused; a release away from the editor is the
        // editor's (a combo's button takes it there).
        handled = true;
        HWND wnd = GetWindowHandle();
        if (!wnd || !BarWindow() || !BarWindow()->HandleAllocated()) return;
        POINT screen;
        GetCursorPos(&screen);
        const TPoint p = BarWindow()->ScreenToClient(TPoint{screen.x, screen.y});
        const TRect editor = GetEditorRect();
        if (PtInRect(&editor, p)) return;
        const TPoint e = ParentPointToEdit(p);
        SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(e.x, e.y));
        return;
    }
    TdxBarItemControl::ControlUnclick(byMouse, handled);
}

void TdxBarWinControl::EnabledChanged() {
    SetFocused(false);
    TdxBarItemControl::EnabledChanged();
}

bool TdxBarWinControl::IsChildWindow(HWND wnd) {
    HWND editor = GetWindowHandle();
    return TdxBarItemControl::IsChildWindow(wnd) || (editor && (wnd == editor || IsChild(editor, wnd)));
}

// barKeyDepth_ tells a lone Alt from Alt used with another bar key. Alt down sets it to 1, and a
// further bar key raises it, so Alt+Down in a combo gives 2 and the release of Alt does not match
// the 1 that BarKeyUp asks for.
void TdxBarWinControl::BarKeyDown(WORD& key, TShiftState shift) {
    if (key == VK_MENU) {
        // A held Alt repeats without counting again.
        if (barKeyDepth_ == 0) barKeyDepth_ = 1;
        key = 0;
        return;
    }
    ++barKeyDepth_;
    if (key == VK_F10) {
        barKeyDepth_ = 0;
        if (BarWindow()) BarWindow()->CloseUp(dxBarCloseUpWithoutChoice);
        // Plain F10 keeps its key value and goes on to the edit window after the bar has closed;
        // with Shift it stops here.
        if ((shift & ssShift) != 0) key = 0;
    }
}

void TdxBarWinControl::BarKeyUp(WORD& key, TShiftState shift) {
    // Alt released with no other bar key since it went down (Alt+Down in a
    // combo does not start the menu mode).
    if (key == VK_MENU && barKeyDepth_ == 1 && !(shift & (ssShift | ssCtrl))) {
        barKeyDepth_ = 0;
        if (BarWindow()) BarWindow()->CloseUp(dxBarCloseUpWithoutChoice);
        // The keyboard hook saw this release while the editor still held
        // the keyboard: it starts the menu mode now.
        if (dxBarMenuKeyReleaseProc && dxBarMenuKeyReleaseProc()) key = 0;
    }
}

// Handles the keys that end editing and sets key to 0 for them, so that WndProc keeps them from
// the edit window. Tab and Enter store the text, Escape does not.
void TdxBarWinControl::ProcessEditKey(WORD& key, TShiftState shift) {
    TCustomdxBarControl* bar = BarWindow();
    HWND wnd = GetWindowHandle();
    const bool visible = wnd && IsWindowVisible(wnd);
    switch (key) {
    case VK_TAB:
        // Stored before the selection moves on, because losing the selection can hide the editor,
        // and that saves the text only under AlwaysSaveText.
        StoreText();
        if (visible && bar) {
            dxBarRemoveQueuedChar(wnd);
            // The bar window moves its selection on as for Tab and focuses
            // the next editor it reaches.
            WORD navigation = VK_TAB;
            bar->ProcessNavigationKey(navigation, shift & ssShift);
        }
        key = 0;
        break;
    case VK_RETURN: {
        ItemLink()->GetOriginalItemLink()->BringToTopInRecentList(true);
        StoreText();
        if (visible && bar) {
            // Dropping the selection can run code that destroys the bar window, so the bar is used
            // afterwards only if it is still there.
            TcxObjectLife barLife(bar);
            bar->SelectItemControl(nullptr);
            dxBarRemoveQueuedChar(wnd);
            if (barLife.Alive()) bar->CloseUp(dxBarCloseUpExecuted);
        }
        key = 0;
        break;
    }
    case VK_ESCAPE:
        if (bar) {
            TcxObjectLife barLife(bar);
            // Escape is still down while the selection is dropped, so SetFocused sees it and hides
            // the editor without storing the text.
            bar->SelectItemControl(nullptr);
            if (wnd) dxBarRemoveQueuedChar(wnd);
            if (barLife.Alive()) bar->AfterEditorClosed(this);
        }
        key = 0;
        break;
    default:
        break;
    }
}

// Bar keys are taken first and do not reach the item. Other keys go to the item, whose handler may
// change the key or set it to 0, and what is left goes to ProcessEditKey. If the handler destroyed
// the control or its window, key becomes 0 so that WndProc passes nothing on.
void TdxBarWinControl::KeyDown(WORD& key, TShiftState shift) {
    if (IsBarKey(key, shift)) {
        BarKeyDown(key, shift);
        return;
    }
    TcxObjectLife life(this);
    if (TdxBarWindowItem* item = WindowItem()) item->KeyDown(key, shift);
    if (!life.Alive() || !GetWindowHandle()) {
        key = 0;
        return;
    }
    ProcessEditKey(key, shift);
}

void TdxBarWinControl::KeyPress(wchar_t& key) {
    if (TdxBarWindowItem* item = WindowItem()) item->KeyPress(key);
}

void TdxBarWinControl::KeyUp(WORD& key, TShiftState shift) {
    if (IsBarSysKey(key, shift)) {
        BarKeyUp(key, shift);
        return;
    }
    // Another key released while Alt is down spoils the lone Alt. For Alt+F the count goes to 1 on
    // Alt, back to 0 when F is released, and the release of Alt then starts no menu mode.
    if ((shift & ssAlt) != 0) barKeyDepth_ = 0;
    if (TdxBarWindowItem* item = WindowItem()) item->KeyUp(key, shift);
}

// Sees the edit window's messages before the window does. Each case may clear passOn to keep the
// message from it. Handlers can destroy the control, so life is asked before members are used
// again, and windowProc_ is tested at the end because a handler may have removed the hook.
void TdxBarWinControl::WndProc(TMessage& message) {
    TcxObjectLife life(this);
    TdxBarWindowItem* item = WindowItem();
    bool passOn = true;
    switch (message.Msg) {
    case WM_SETFOCUS:
        if (item) item->DoEnter();
        break;
    case WM_KILLFOCUS: {
        HWND to = reinterpret_cast<HWND>(message.WParam);
        KillFocus(to);
        if (!life.Alive()) return;
        TCustomdxBarControl* bar = BarWindow();
        if (editorFocused_ && bar) {
            // The edit window gets the message now rather than at the end, because closing the bar
            // below can take the control and its hook away.
            windowProc_->CallPrevWindowProc(message);
            passOn = false;
            // The control still counts as focused while its editor lost the
            // keyboard: a menu closes its chain whatever window took it (the
            // menu window too), unless the control's open drop-down took it;
            // a toolbar only when the focus left the toolbar.
            const bool inBar = IsChildWindow(to);
            const bool toBar = bar->HandleAllocated() && to == bar->Handle();
            if (bar->GetBarKind() == dxBarKindMenu) {
                if (!(IsDroppedDown() && inBar && !toBar)) bar->CloseUp(dxBarCloseUpWithoutChoice);
            } else if (!inBar && !toBar) {
                dxBarRemoveQueuedChar(GetWindowHandle());
                bar->CloseUp(dxBarCloseUpWithoutChoice);
            }
        }
        if (life.Alive() && item) item->DoExit();
        break;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        WORD key = static_cast<WORD>(message.WParam);
        const TShiftState shift = KeyboardStateToShiftState();
        if (message.Msg == WM_KEYDOWN || message.Msg == WM_SYSKEYDOWN)
            KeyDown(key, shift);
        else
            KeyUp(key, shift);
        if (key == 0) passOn = false;
        break;
    }
    case WM_CHAR: {
        wchar_t ch = static_cast<wchar_t>(message.WParam);
        KeyPress(ch);
        // A handler may swallow the character by setting it to 0 or replace it; a replacement is
        // written back and is what the edit window receives.
        if (ch == 0) passOn = false;
        else message.WParam = ch;
        break;
    }
    case WM_COMMAND:
        // The edit window's own change notification, sent back to it by the
        // bar window; the text being loaded is no change of the user's.
        if (HIWORD(message.WParam) == EN_CHANGE && !loadingText_ && item) item->DoCurChange();
        break;
    case WM_DESTROY:
    case WM_DXBAR_EDITREFRESH:
        bufferedPaintPending_ = false;
        break;
    case WM_RBUTTONDOWN: {
        // The press is reported in the bar window's coordinates and then repeated to the bar,
        // which receives no mouse message for a point covered by the editor. The edit window still
        // gets its own message afterwards.
        const TPoint p = EditPointToParent(TPoint{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
        MouseDown(mbRight, KeyboardStateToShiftState(), p.x, p.y);
        if (life.Alive() && BarWindow() && BarWindow()->HandleAllocated())
            SendMessageW(BarWindow()->Handle(), WM_RBUTTONDOWN, message.WParam, MAKELPARAM(p.x, p.y));
        break;
    }
    default:
        if ((message.Msg >= WM_LBUTTONDOWN && message.Msg <= WM_MBUTTONDBLCLK) || message.Msg == WM_MOUSEWHEEL) {
            // A button message on the control but off the editor is kept from the edit window.
            // Exempt are a press forwarded by CheckMouseOver, marked by forwardingPress_, and the
            // time while the edit window holds the capture, as when text is selected by dragging
            // out of it.
            if (GetCapture() != GetWindowHandle() && !forwardingPress_) {
                const TPoint p = EditPointToParent(TPoint{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
                const TRect editor = GetEditorRect();
                const TRect control = GetItemRect();
                if (!PtInRect(&editor, p) && PtInRect(&control, p)) passOn = false;
            }
        }
        break;
    }
    if (passOn && life.Alive() && windowProc_) windowProc_->CallPrevWindowProc(message);
}

// ---------------------------------------------------------------------------
// TdxBarCustomEditControl
// ---------------------------------------------------------------------------

namespace {

TdxBarEditLikeControlDrawParams* EditParamsOf(TdxBarItemControl* control) {
    return dynamic_cast<TdxBarEditLikeControlDrawParams*>(control->DrawParams());
}

bool InMenu(TdxBarItemControl* control) { return control->DrawParams()->LayoutKind == dxBarPaintTypeMenu; }

}  // namespace

// Frames the whole item when ReservedHook is set outside a menu, and the edit area otherwise.
// AdjustEditRect then lets a combo move the right edge, and the painter shrinks inner to what lies
// within the frame.
void TdxBarCustomEditControl::DrawEditFrame() {
    TdxBarEditLikeControlDrawParams* params = EditParamsOf(this);
    TRect outer{};
    if (params && params->ReservedHook && !InMenu(this))
        outer = GetItemRect();
    else
        GetEditAreaRect(outer);
    AdjustEditRect(outer);
    TRect inner = outer;
    GetPainter()->DrawEditFrame(DrawParams(), inner);
    // Nothing else draws on the frame.
    TcxCanvas* canvas = DrawParams()->DrawCanvas;
    if (!canvas) return;
    HDC dc = canvas->GetHandle();
    const TRegionHandle outerRgn(CreateRectRgn(outer.left, outer.top, outer.right, outer.bottom));
    const TRegionHandle innerRgn(CreateRectRgn(inner.left, inner.top, inner.right, inner.bottom));
    // The difference is the ring between the two rectangles, and that ring leaves the clip while
    // the inside stays open for the text. With outer 0,0 to 100,20 and inner 2,2 to 98,18, a band
    // 2 pixels wide is closed to later drawing.
    CombineRgn(outerRgn.Get(), outerRgn.Get(), innerRgn.Get(), RGN_DIFF);
    ExtSelectClipRgn(dc, outerRgn.Get(), RGN_DIFF);
}

// Splits the item into the edit area (0), the glyph (1) and the caption (2). The rectangles start
// as the whole item, so an edge that is not set below stays at the item's edge. CalcParts hands
// them to the painter, and GetEditAreaRect and the combo's drop-down point read the first.
void TdxBarCustomEditControl::CalcAreaRects() {
    const TRect item = GetItemRect();
    for (TRect& r : areaRects_) r = item;
    if (IsRectEmpty(&item)) return;
    // Here the edit takes its width at the right, and glyph and caption share the space to its
    // left. The caption is wrapped in that space and put at the bottom: in an item 50 high, a text
    // 26 high starts at 50 - 26 - 1 = 23.
    if (GetPaintStyle() == 2) {
        areaRects_[0].left = item.right - GetEditWidth();
        areaRects_[1].right = areaRects_[0].left;
        areaRects_[2].right = areaRects_[0].left;
        TRect text{0, 0, areaRects_[2].right - areaRects_[2].left, 0};
        TcxCanvas* canvas = GetCanvas();
        const std::wstring caption = GetCaption();
        if (canvas) {
            RECT rc = text;
            ::DrawTextW(canvas->GetHandle(), caption.c_str(), static_cast<int>(caption.size()), &rc,
                        DT_CALCRECT | DT_WORDBREAK);
            areaRects_[2].top = areaRects_[2].bottom - (rc.bottom - rc.top) - 1;
        }
        return;
    }
    const int g = GetGlyphAreaWidth();
    const int c = GetCaptionWidth();
    int o = 0;
    if (TdxBarEditLikeControlDrawParams* params = EditParamsOf(this); params && params->ReservedHook && !InMenu(this)) {
        TRect offsets{};
        GetPainter()->GetEditBorderOffsets(DrawParams()->LayoutKind, offsets);
        o = offsets.left;
    }
    TdxBarEditLikeControlDrawParams* params = EditParamsOf(this);
    // In an item from 0 to 200 with no border offset, a glyph area of 20 and a caption of 50, this
    // order gives the glyph 0 to 20, the caption 20 to 70 and the edit 70 to 200. The other order
    // leaves the glyph in place, puts the edit at 20 to 150 and the caption at 150 to 200.
    if (!params || params->ViewLayout == ivlGlyphCaptionControl) {
        areaRects_[1].right = item.left + o + g;
        areaRects_[2].left = areaRects_[1].right;
        areaRects_[2].right = areaRects_[2].left + c;
        areaRects_[0].left += g + c;
    } else {
        areaRects_[1].right = item.left + g;
        areaRects_[2].left = item.right - c;
        areaRects_[0].left = areaRects_[1].right;
        areaRects_[0].right = areaRects_[2].left;
    }
}

void TdxBarCustomEditControl::GetEditAreaRect(TRect& r) {
    // Before the parts have been laid out there is no edit area, and callers get an empty
    // rectangle.
    if (GetPartCount() < 3) {
        r = TRect{};
        return;
    }
    r = areaRects_[0];
    // A client-aligned edit stretched by its row (not the bar's own rest
    // space) keeps its edit width at the right; the caption side takes the
    // rest.
    const TdxBarItem* item = GetItem();
    // The larger left edge wins, so the area can shrink but not grow. An area from 70 to 400 with
    // an edit width of 100 starts at 300; one from 70 to 130 keeps its start at 70.
    if (item && item->Align() == iaClient && BarWindow() && !BarWindow()->UsesRestSpace(this))
        r.left = std::max<LONG>(r.left, r.right - GetEditWidth());
}

bool TdxBarCustomEditControl::ShowsCaption() {
    if (BarWindow() && BarWindow()->GetBarKind() == dxBarKindMenu) return true;
    TdxBarItem* item = GetItem();
    return item && item->ShowCaption();
}

// The brush follows the background colour as it is now (a StyleEdit colour
// set or changed later, the control disabled): it is made again when the
// colour has changed since it was made.
HBRUSH TdxBarCustomEditControl::GetEditBrush() {
    const COLORREF color = ColorToRGB(GetPainter()->GetEditBackgroundColor(DrawParams()));
    if (!editBrush_ || color != editBrushColor_) {
        editBrush_.Reset(CreateSolidBrush(color));
        editBrushColor_ = color;
    }
    return editBrush_.Get();
}

void TdxBarCustomEditControl::Draw(const TRect& r, int /*paintType*/) { GetPainter()->DrawEditControl(DrawParams(), r); }

void TdxBarCustomEditControl::CalcDrawParams(bool full) {
    TdxBarWinControl::CalcDrawParams(full);
    TdxBarEditLikeControlDrawParams* params = EditParamsOf(this);
    if (!full || !params) return;
    params->EditorFocused = Focused();
    // A menu uses the glyph, caption, control order whatever the link asks for; other bars take
    // the link's layout. CalcAreaRects reads this value, so it must be set before the parts are
    // calculated.
    params->ViewLayout = BarWindow() && BarWindow()->GetBarKind() == dxBarKindMenu
                             ? static_cast<std::uint8_t>(ivlGlyphCaptionControl)
                             : static_cast<std::uint8_t>(ItemLink()->ViewLayout());
}

// The area rectangles come first because the painter derives the parts from them. It works on a
// copy, from which the first three parts are written back, so the base must already have made at
// least three.
void TdxBarCustomEditControl::CalcParts() {
    TdxBarWinControl::CalcParts();
    CalcAreaRects();
    std::vector<TRect> parts(PartRects());
    GetPainter()->CalcEditParts(DrawParams(), parts.data(), areaRects_);
    for (int i = 0; i < 3; ++i) SetPartRect(i, parts[static_cast<std::size_t>(i)]);
}

bool TdxBarCustomEditControl::CanHotTrack() {
    if (!TdxBarWinControl::CanHotTrack()) return false;
    TCustomdxBarControl* window = BarWindow();
    if (!window || window->GetBarKind() != dxBarKindToolbar || window->IsCustomizing()) return true;
    return HotPart() != 100;
}

bool TdxBarCustomEditControl::CalcDrawSelected() {
    return TdxBarWinControl::CalcDrawSelected() && BarWindow() && !BarWindow()->IsCustomizing() &&
           (BarWindow()->GetBehaviorOptions() & 2) != 0;
}

TdxBarShownParts TdxBarCustomEditControl::GetCaptionStructure() {
    TdxBarShownParts parts = ShowsCaption() ? dxBarShownCaption : 0;
    if (HasImage(GetPaintStyle()) && GetPainter()->EditShowsGlyph(DrawParams())) parts |= dxBarShownGlyph;
    return parts;
}

TClass TdxBarCustomEditControl::GetDrawParamsClass() { return TdxBarEditLikeControlDrawParams::StaticClass(); }

TdxBarItemViewLevels TdxBarCustomEditControl::GetPossibleViewLevels() {
    return static_cast<TdxBarItemViewLevels>(TdxBarWinControl::GetPossibleViewLevels() | ViewLevelBit(ivlControlOnly));
}

// An empty caption loses its right indent but keeps the left one. With a left indent of 3 and a
// right one of 5, a text 40 wide takes 48 and no text takes 3. The accelerator marks are removed
// before measuring.
int TdxBarCustomEditControl::GetCaptionWidth() {
    if (!(DrawParams()->ShownParts & dxBarShownCaption)) return 0;
    const int extent = GetTextWidth(dxBarRemoveAccelChars(GetCaption()));
    TRect right{};
    GetCaptionIndent(1, right);
    TRect left{};
    GetCaptionIndent(0, left);
    return extent + (extent != 0 ? right.right : 0) + left.left;
}

// A width set by the user on the link replaces the item's width, with 0 meaning not set, and
// neither goes below the minimum. With a minimum of 30 and an item width of 100, a user width of 0
// gives 100, and 20 gives 30.
int TdxBarCustomEditControl::GetEditWidth() {
    const int user = ItemLink()->UserWidth();
    TdxBarItem* item = GetItem();
    return std::max(GetMinEditWidth(), user != 0 ? user : (item ? item->Width() : 0));
}

int TdxBarCustomEditControl::GetGlyphAreaWidth() {
    if (!(DrawParams()->ShownParts & dxBarShownGlyph)) return 0;
    TSize glyph{};
    GetGlyphSize(GetPaintStyle(), glyph);
    TRect indents{};
    GetCaptionIndent(0, indents);
    return glyph.cx + indents.left + indents.right;
}

// Nil when the item is no such edit or its style names no font; callers then use the bar's edit
// font.
TFont* TdxBarCustomEditControl::StyleEditFont() {
    auto* edit = dynamic_cast<TdxCustomBarEdit*>(GetItem());
    if (!edit) return nullptr;
    TdxBarItem::TStyleValues values;
    edit->GetEditStyleValues(values);
    return values.Font;
}

HFONT TdxBarCustomEditControl::EditFontHandle() {
    TFont* font = StyleEditFont();
    return font ? font->Handle() : BarWindow()->GetEditFontHandle();
}

// The edit line's height follows the StyleEdit font when the style sets one.
int TdxBarCustomEditControl::GetHeight() {
    int height = BarWindow()->EditHeight();
    if (TFont* font = StyleEditFont()) {
        TSize digit{};
        MeasureTextExtent(font, L"0", 0, digit);
        height = GetPainter()->CalcEditTextHeight(BarWindow(), digit.cy);
    }
    if (DrawParams()->ShownParts & dxBarShownCaption) height = std::max(height, BarWindow()->GetControlTextSize(this));
    return height;
}

int TdxBarCustomEditControl::GetWidth() { return GetPaintStyle() == 2 ? GetDefaultLargeWidth() : GetDefaultWidth(); }

void TdxBarCustomEditControl::GetCaptionIndent(int part, TRect& r) {
    GetPainter()->GetEditCaptionPartRect(DrawParams(), part, r);
}

int TdxBarCustomEditControl::GetMinWidth() {
    // In this style glyph and caption share one column, so only the wider of them counts. A glyph
    // area of 32, a caption of 50 and a minimum edit of 40 need 90 here, but 122 side by side.
    if (GetPaintStyle() == 2) return std::max(GetGlyphAreaWidth(), GetCaptionWidth()) + GetMinEditWidth();
    return GetGlyphAreaWidth() + GetCaptionWidth() + GetMinEditWidth();
}

namespace {

// Pixels inside the left and the right edge of an item where a press starts resizing.
constexpr int ResizeZone = 7;
constexpr int SizingFrameWidth = 2;

}  // namespace

// For an item from x 100 to 200 the zones are 100 to 106 and 193 to 199; the right edge itself is
// outside.
bool TdxBarCustomEditControl::IsResizePoint(const TPoint& point) {
    const TRect r = GetItemRect();
    return PtInRect(&r, point) && (point.x >= r.right - ResizeZone || point.x < r.left + ResizeZone);
}

// In an item so narrow that the zones overlap, the right edge wins. The repaint is asked for
// before the frame is drawn, because the frame inverts the pixels under it and is removed by
// inverting them again.
void TdxBarCustomEditControl::BeginResize(const TPoint& point) {
    const TRect r = GetItemRect();
    sizingRightEdge_ = point.x >= r.right - ResizeZone;
    sizingWidth_ = r.right - r.left;
    if (BarWindow()) BarWindow()->RepaintItemControl(this);
    DrawSizingFrame();
}

// The opposite edge stays fixed. For an item from 100 to 200, dragging the right edge to 240 gives
// a width of 140, and dragging the left edge to 80 gives 120. The old frame must be removed while
// sizingWidth_ still holds its width, so the order of these steps matters.
void TdxBarCustomEditControl::ResizeTo(const TPoint& point) {
    const TRect r = GetItemRect();
    const int width = std::max<int>(sizingRightEdge_ ? point.x - r.left : r.right - point.x, GetMinWidth());
    if (width == sizingWidth_) return;
    DrawSizingFrame();
    sizingWidth_ = width;
    DrawSizingFrame();
}

// The frame is removed first. The dragged width is that of the whole item, so what lies before the
// edit area is taken off: with the edit area starting 60 pixels in, a width of 140 stores 80 on
// the link. A cancelled or unchanged resize just repaints the item.
void TdxBarCustomEditControl::EndResize(bool accept) {
    DrawSizingFrame();
    const TRect r = GetItemRect();
    TRect editArea{};
    GetEditAreaRect(editArea);
    const int editWidth = sizingWidth_ - (editArea.left - r.left);
    if (accept && editWidth != GetEditWidth())
        ItemLink()->SetUserWidth(editWidth);
    else if (BarWindow())
        BarWindow()->RepaintItemControl(this);
}

// Draws by inversion straight on the screen, so a second call with the same width and edge takes
// the frame away again. Calls must therefore come in pairs.
void TdxBarCustomEditControl::DrawSizingFrame() {
    if (!BarWindow() || !BarWindow()->HandleAllocated()) return;
    TRect r{};
    BarWindow()->GetItemScreenRect(this, r);
    if (sizingRightEdge_)
        r.right = r.left + sizingWidth_;
    else
        r.left = r.right - sizingWidth_;
    const TWindowDC screen(nullptr);
    const HDC dc = screen.Get();
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    PatBlt(dc, r.left, r.top, w, SizingFrameWidth, DSTINVERT);
    PatBlt(dc, r.left, r.bottom - SizingFrameWidth, w, SizingFrameWidth, DSTINVERT);
    // The sides start below the top strip and end above the bottom one; an overlap would invert
    // the corners twice and leave them unmarked.
    PatBlt(dc, r.left, r.top + SizingFrameWidth, SizingFrameWidth, h - 2 * SizingFrameWidth, DSTINVERT);
    PatBlt(dc, r.right - SizingFrameWidth, r.top + SizingFrameWidth, SizingFrameWidth, h - 2 * SizingFrameWidth,
           DSTINVERT);
}

void TdxBarCustomEditControl::ParentChanged() {
    TdxBarWinControl::ParentChanged();
    UpdateColors();
}

// ---------------------------------------------------------------------------
// TdxBarEditControl
// ---------------------------------------------------------------------------

// Every bar window of the library that makes controls shows them: none
// makes a control only to measure a toolbar, so the editor window is made
// whenever there is a bar window.
void TdxBarEditControl::AfterConstruction() {
    TdxBarCustomEditControl::AfterConstruction();
    if (BarWindow()) CreateControlWindow();
}

void TdxBarEditControl::BeforeDestruction() {
    DestroyControlWindow();
    TdxBarCustomEditControl::BeforeDestruction();
}

// The window starts without a size; ParentChanged gives it its place when the control gets the
// focus. A failed creation raises the system error. The text is loaded before the hook is added,
// so the item does not take it for a change by the user.
void TdxBarEditControl::CreateEditWindow() {
    if (editWnd_ || !BarWindow()) return;
    editWnd_.Reset(CreateWindowExW(0, L"EDIT", L"", GetEditStyle(), 100, 100, 0, 0, BarWindow()->Handle(), nullptr,
                                   GetModuleHandleW(nullptr), nullptr));
    if (!editWnd_) RaiseLastOSError();
    LoadText();
    UpdateMaxLength();
}

void TdxBarEditControl::DestroyEditWindow(bool destroyHandle) {
    if (!editWnd_) return;
    // A window the system is already destroying is only let go of; destroying it here would do so
    // a second time.
    if (destroyHandle)
        editWnd_.Reset();
    else
        static_cast<void>(editWnd_.Release());
}

bool TdxBarEditControl::IsEditHidden() { return !(Focused() && IsEnabled()); }

void TdxBarEditControl::CreateControlWindow() {
    // The window must exist before the base looks for a handle to hook.
    CreateEditWindow();
    TdxBarCustomEditControl::CreateControlWindow();
}

void TdxBarEditControl::DestroyControlWindow(bool destroyHandle) {
    // The hook goes first, so that the WM_DESTROY sent when the window is destroyed does not come
    // back into WndProc.
    TdxBarCustomEditControl::DestroyControlWindow(destroyHandle);
    DestroyEditWindow(destroyHandle);
}

void TdxBarEditControl::ControlClick(bool byMouse, int part) {
    TdxBarCustomEditControl::ControlClick(byMouse, part);
    // Reached by keyboard, the whole text is selected, ready to be typed over; a mouse click keeps
    // the caret where the mouse put it.
    if (Focused() && editWnd_ && !byMouse) SendMessageW(editWnd_.Get(), EM_SETSEL, 0, -1);
}

// A disabled edit has no editor over its edit part but shows its text there
// all the same, in the painter's disabled colours.
void TdxBarEditControl::DrawEditParts() {
    const TRect part = PartRects().empty() ? TRect{} : PartRects()[0];
    // Painting also keeps the edit window in place when the layout has moved its part. The text is
    // drawn below only when no editor covers it.
    if (IsEnabled()) SetEditorRect(part);
    TcxCanvas* canvas = DrawParams()->DrawCanvas;
    if (!IsEditHidden() || !canvas) return;
    // The text is drawn in the StyleEdit font as the editor shows it.
    TFont* styleFont = StyleEditFont();
    if (!styleFont) {
        GetPainter()->DrawEditText(this, canvas, part);
        return;
    }
    TFont saved;
    saved.Assign(canvas->GetFont());
    // The canvas is shared with other drawing, so its font is put back on leaving, even if the
    // painter throws.
    const TScopeGuard restore([canvas, &saved] { canvas->GetFont()->Assign(&saved); });
    canvas->GetFont()->Assign(styleFont);
    GetPainter()->DrawEditText(this, canvas, part);
}

void TdxBarEditControl::GetEditRect(TRect& r) {
    r = editWnd_ && IsWindowVisible(editWnd_.Get()) && !PartRects().empty() ? PartRects()[0] : TRect{};
}

// The edit window is hidden and not destroyed, so it keeps its text and serves again at the next
// focus. The repaint draws the text where the window stood.
void TdxBarEditControl::HideEditor(bool storeText) {
    if (storeText) StoreText();
    if (editWnd_.Get()) ShowWindow(editWnd_.Get(), SW_HIDE);
    if (BarWindow()) BarWindow()->RepaintItemControl(this);
}

void TdxBarEditControl::SetEditRect() {
    if (!editWnd_) return;
    const TRect editor = GetEditorRect();
    // The formatting rectangle is in the edit window's own coordinates, so the editor's rectangle
    // is moved to the origin: 60,2 to 160,20 becomes 0,0 to 100,18, which the painter then insets.
    TRect r{0, 0, editor.right - editor.left, editor.bottom - editor.top};
    GetPainter()->CalcEditTextRect(this, r);
    RECT rc = r;
    SendMessageW(editWnd_.Get(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&rc));
}

// A combo that shows no editor takes no typed text either: its hidden
// editor only holds the text while it has the focus.
void TdxBarEditControl::SetFocused(bool value) {
    if (value && editWnd_.Get()) {
        auto* edit = dynamic_cast<TdxBarEdit*>(GetItem());
        auto* combo = dynamic_cast<TCustomdxBarCombo*>(edit);
        const bool readOnly = (edit && edit->ReadOnly()) || (combo && !combo->ShowEditor());
        // Set before the base call, which shows the editor and gives it the keyboard, so that the
        // first key already meets the right mode.
        SendMessageW(editWnd_.Get(), EM_SETREADONLY, readOnly, 0);
    }
    TdxBarCustomEditControl::SetFocused(value);
    if (BarWindow()) BarWindow()->RepaintItemControl(this);
}

void TdxBarEditControl::SetWindowText(const std::wstring& text) {
    // Compared before the text is written, since afterwards the two would be equal; the painter
    // gets the answer together with the window.
    const bool changed = GetWindowText() != text;
    TdxBarCustomEditControl::SetWindowText(text);
    if (editWnd_.Get()) GetPainter()->SelectEditText(this, editWnd_.Get(), changed);
}

// Brings up the editor of a focused control; SetFocused calls it after setting the flag, and
// without the focus nothing more than the base work happens. Font and place are set before the
// text is loaded, and the keyboard focus moves last, when the window is visible and can take it.
void TdxBarEditControl::ParentChanged() {
    TdxBarCustomEditControl::ParentChanged();
    if (!editWnd_ || !Focused() || !BarWindow()) return;
    CalcDrawParams(true);
    SendMessageW(editWnd_.Get(), WM_SETFONT, reinterpret_cast<WPARAM>(EditFontHandle()), 0);
    const TRect part = PartRects().empty() ? TRect{} : PartRects()[0];
    SetWindowPos(editWnd_.Get(), HWND_TOP, part.left, part.top, part.right - part.left, part.bottom - part.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetEditorRect(part);
    // Needed although SetEditorRect can do the same: the window has just been put in place, so
    // SetEditorRect finds nothing to move and returns before setting the formatting rectangle.
    SetEditRect();
    // Stays set until the focus has moved, so that WndProc does not report the loaded text as the
    // user's change and AllowsBarMessage holds back other managers' messages meanwhile.
    loadingText_ = true;
    const TScopeGuard loaded([this] { loadingText_ = false; });
    LoadText();
    ::SetFocus(editWnd_.Get());
}

void TdxBarEditControl::UpdateMaxLength() {
    auto* edit = dynamic_cast<TdxBarEdit*>(GetItem());
    // A MaxLength of 0 stands for the edit control's own largest limit, not for an empty text.
    if (editWnd_ && edit) SendMessageW(editWnd_.Get(), EM_LIMITTEXT, static_cast<WPARAM>(edit->MaxLength()), 0);
}

// The edit window destroyed from outside (with its bar window): the focus
// is left, the window ends as usual, and the control lets go of it without
// destroying it again. The library's bar windows never draw on glass, so
// neither the glass paint nor the buffered-paint notification of a window
// on glass is handled here.
void TdxBarEditControl::WndProc(TMessage& message) {
    if (message.Msg != WM_DESTROY) {
        TdxBarCustomEditControl::WndProc(message);
        return;
    }
    SetFocused(false);
    TcxObjectLife life(this);
    TdxBarCustomEditControl::WndProc(message);
    // False, because the handle is already on its way out; the call unhooks the control and
    // releases the handle.
    if (life.Alive()) DestroyControlWindow(false);
}

// ---------------------------------------------------------------------------
// TCustomdxBarComboControl
// ---------------------------------------------------------------------------

namespace {

constexpr int ComboButtonPart = 3;

bool IsKeyMessage(UINT msg) {
    return msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP || msg == WM_CHAR;
}

}  // namespace

TCustomdxBarCombo* TCustomdxBarComboControl::Combo() const { return dynamic_cast<TCustomdxBarCombo*>(GetItem()); }

void TCustomdxBarComboControl::BeforeDestruction() {
    // The drop-down closes while the control, its item and its edit window can still be used.
    SetDroppedDown(false);
    TdxBarEditControl::BeforeDestruction();
}

void TCustomdxBarComboControl::GetDropDownPoint(TPoint& p) {
    const TRect r = GetItemRect();
    // Below the edit box on a horizontal toolbar; beside the control, at its
    // top, in a menu and on a vertical toolbar (whose text need not turn).
    if (DrawParams()->LayoutKind == dxBarPaintTypeToolbar && BarWindow() && !BarWindow()->IsVertical())
        p = TPoint{areaRects_[0].left, r.bottom};
    else
        p = TPoint{r.right, r.top};
    if (BarWindow()) p = BarWindow()->ClientToScreen(p);
}

void TCustomdxBarComboControl::SetDroppedDown(bool value) {
    TCustomdxBarCombo* combo = Combo();
    if (listOpen_ == value || !combo || combo->ReadOnly()) return;
    // Set before the drop-down opens or closes. A call coming back with the same value returns at
    // once, and IsChildWindow already counts the opening drop-down as the control's own when the
    // focus moves to it.
    listOpen_ = value;
    CalcDrawParams(true);
    if (BarWindow()) BarWindow()->RepaintItemControl(this);
    if (value) {
        TPoint p{};
        GetDropDownPoint(p);
        combo->DropDown(p.x, p.y);
    } else {
        combo->CloseUp();
    }
}

void TCustomdxBarComboControl::CalcDrawParams(bool full) {
    TdxBarEditControl::CalcDrawParams(full);
    DrawParams()->DropDownOpen = listOpen_;
}

// The painter lays the parts out again with room for the button. Only the edit part and the button
// are written back; glyph and caption stay as the base set them.
void TCustomdxBarComboControl::CalcParts() {
    TdxBarEditControl::CalcParts();
    std::vector<TRect> parts(PartRects());
    GetPainter()->CalcComboParts(DrawParams(), parts.data(), areaRects_);
    SetPartRect(0, parts[0]);
    SetPartRect(ComboButtonPart, parts[ComboButtonPart]);
}

bool TCustomdxBarComboControl::IsEditHidden() {
    TCustomdxBarCombo* combo = Combo();
    return !(IsEnabled() && Focused() && combo && combo->ShowEditor());
}

// The drop-down closes before the base leaves the focus, as it does when the enabled state
// changes.
void TCustomdxBarComboControl::ControlInactivate(bool immediately) {
    SetDroppedDown(false);
    TdxBarEditControl::ControlInactivate(immediately);
}

void TCustomdxBarComboControl::EnabledChanged() {
    SetDroppedDown(false);
    TdxBarEditControl::EnabledChanged();
}

// Moves the right edge to the end of the button, so that the frame drawn by DrawEditFrame encloses
// edit and button together.
void TCustomdxBarComboControl::AdjustEditRect(TRect& r) {
    TRect offsets{};
    GetPainter()->GetComboEditOffsets(DrawParams()->LayoutKind, offsets);
    r.right = PartRects()[ComboButtonPart].right + offsets.right;
}

void TCustomdxBarComboControl::DrawEditParts() {
    GetPainter()->DrawComboDropDownButton(DrawParams(), PartRects()[ComboButtonPart]);
    TdxBarEditControl::DrawEditParts();
}

// The open drop-down counts as part of the control. WM_KILLFOCUS relies on this: without it, the
// focus going to the list would close the bar under it.
bool TCustomdxBarComboControl::IsChildWindow(HWND wnd) {
    if (TdxBarEditControl::IsChildWindow(wnd)) return true;
    TCustomdxBarCombo* combo = Combo();
    HWND dropDown = listOpen_ && combo ? combo->GetDropDownWindow() : nullptr;
    return dropDown && (wnd == dropDown || IsChild(dropDown, wnd));
}

bool TCustomdxBarComboControl::IsListKey(WORD key, TShiftState shift) {
    return (key == VK_UP || key == VK_DOWN) && (shift & ssAlt) != 0;
}

bool TCustomdxBarComboControl::IsBarKey(WORD key, TShiftState shift) {
    return TdxBarEditControl::IsBarKey(key, shift) || IsListKey(key, shift);
}

bool TCustomdxBarComboControl::IsBarSysKey(WORD key, TShiftState shift) {
    return TdxBarEditControl::IsBarSysKey(key, shift) || IsListKey(key, shift);
}

void TCustomdxBarComboControl::BarKeyDown(WORD& key, TShiftState shift) {
    // The base counts the key before it is handled, which keeps the release of Alt after Alt+Down
    // from starting the menu mode.
    TdxBarEditControl::BarKeyDown(key, shift);
    if (!IsListKey(key, shift)) return;
    key = 0;
    SetDroppedDown(!listOpen_);
}

void TCustomdxBarComboControl::BarKeyUp(WORD& key, TShiftState shift) {
    if (IsListKey(key, shift)) {
        key = 0;
        return;
    }
    TdxBarEditControl::BarKeyUp(key, shift);
}

void TCustomdxBarComboControl::WndProc(TMessage& message) {
    TCustomdxBarCombo* combo = Combo();
    if (IsKeyMessage(message.Msg) && combo) {
        const WORD key = static_cast<WORD>(message.WParam);
        if (message.Msg == WM_KEYDOWN && key == VK_F4) {
            SetDroppedDown(!listOpen_);
            return;
        }
        // Keys the drop-down takes while it is open (the list's Up, Down,
        // Page Up and Page Down) are the drop-down window's.
        HWND dropDown = listOpen_ ? combo->GetDropDownWindow() : nullptr;
        // WM_CHAR carries a character and not a key code, and the two overlap: an exclamation mark
        // is 33, the same as VK_PRIOR, and would otherwise go to the list instead of the text.
        if (dropDown && message.Msg != WM_CHAR && combo->IsDropDownKey(key, KeyboardStateToShiftState())) {
            message.Result = SendMessageW(dropDown, message.Msg, message.WParam, message.LParam);
            return;
        }
    }
    TcxObjectLife life(this);
    TdxBarEditControl::WndProc(message);
    if (!life.Alive() || IsEditHidden() || !combo) return;
    const bool press = message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONDBLCLK;
    // Remembers whether the list was open when the button went down. On a closed list the press
    // opens it and the release does nothing; on an open list the press does nothing and the
    // release closes it. Without this record the release would close a list the same click had
    // opened.
    if (press) openAtPress_ = listOpen_;
    if (!press && message.Msg != WM_LBUTTONUP) return;
    const bool onButton = HotPart() == ComboButtonPart || (!combo->ShowEditor() && HotPart() == 0);
    if (onButton && ((!openAtPress_ && press) || (openAtPress_ && message.Msg == WM_LBUTTONUP)))
        SetDroppedDown(!listOpen_);
}

// ---------------------------------------------------------------------------
// TdxBarComboControl
// ---------------------------------------------------------------------------

TdxBarCustomCombo* TdxBarComboControl::ListCombo() const { return dynamic_cast<TdxBarCustomCombo*>(GetItem()); }

// Moves the editor to another entry and shows its text without changing the item; the item takes
// the entry on Enter or Tab, or when it is picked in the list with the mouse.
void TdxBarComboControl::SetLocalItemIndex(int index) {
    editEntryIndex_ = index;
    LoadText();
    TCustomdxBarCombo* combo = Combo();
    if (combo && !combo->ShowEditor() && BarWindow()) BarWindow()->RepaintItemControl(this);
}

void TdxBarComboControl::LoadText() {
    TdxBarCustomCombo* combo = ListCombo();
    if (!combo) return;
    // An index outside the entries, such as -1 for free text, falls back to the item's own text.
    if (editEntryIndex_ < 0 || editEntryIndex_ >= combo->Items()->Count())
        SetWindowText(combo->GetText());
    else
        SetWindowText(combo->Items()->Strings(editEntryIndex_));
}

void TdxBarComboControl::SetFocused(bool value) {
    if (value && !Focused()) {
        // Taking the item's entry is loading, not the user's change.
        loadingText_ = true;
        const TScopeGuard loaded([this] { loadingText_ = false; });
        // Taken before the base call, because that call leads through ParentChanged to LoadText,
        // which shows the entry this index names.
        if (TdxBarCustomCombo* combo = ListCombo()) editEntryIndex_ = combo->ItemIndex();
    }
    TCustomdxBarComboControl::SetFocused(value);
}

void TdxBarComboControl::StepEntry(int delta) {
    TdxBarCustomCombo* combo = ListCombo();
    if (!combo) return;
    // A step past either end is ignored and does not wrap. With five entries, 4 + 1 = 5 and 0 - 1
    // = -1 do nothing, while a step down from -1 goes to entry 0.
    const int next = editEntryIndex_ + delta;
    if (next < 0 || next >= combo->Items()->Count()) return;
    SetLocalItemIndex(next);
}

void TdxBarComboControl::WndProc(TMessage& message) {
    TdxBarCustomCombo* combo = ListCombo();
    // A read-only combo skips the stepping, the commit and the wheel, and is treated like a plain
    // combo.
    if (!combo || combo->ReadOnly()) {
        TCustomdxBarComboControl::WndProc(message);
        return;
    }
    const WORD key = static_cast<WORD>(message.WParam);
    switch (message.Msg) {
    case WM_KEYDOWN:
        // Plain arrows step through the entries while the list is closed, and the edit window does
        // not see them. With a modifier held or the list open they go to the base, which handles
        // Alt with an arrow and the keys of the list.
        if ((key == VK_UP || key == VK_DOWN) && !ListOpen() && KeyboardStateToShiftState() == 0) {
            StepEntry(key == VK_UP ? -1 : 1);
            return;
        }
        // Commits the entry only if the editor still shows exactly its text; text typed over it
        // goes the usual way through StoreText. After the commit the key goes on to the base,
        // which ends the editing, unless a handler has destroyed the control or hidden its editor.
        if ((key == VK_RETURN || key == VK_TAB) && editEntryIndex_ >= 0 &&
            editEntryIndex_ < combo->Items()->Count() && combo->Items()->Strings(editEntryIndex_) == GetWindowText()) {
            TcxObjectLife life(this);
            combo->SetItemIndex(editEntryIndex_);
            if (!life.Alive() || IsEditHidden()) return;
        }
        break;
    case WM_MOUSEWHEEL: {
        // A wheel turned towards the user gives a negative delta: -120 scrolls an open list one
        // line down, or moves a closed combo to the next entry. One message makes one step,
        // whatever the size of the delta.
        const short delta = static_cast<short>(HIWORD(message.WParam));
        if (ListOpen()) {
            if (HWND list = combo->GetDropDownWindow())
                SendMessageW(list, WM_VSCROLL, delta < 0 ? SB_LINEDOWN : SB_LINEUP, 0);
        } else {
            StepEntry(delta < 0 ? 1 : -1);
        }
        return;
    }
    default:
        break;
    }
    TCustomdxBarComboControl::WndProc(message);
}

int dxBarThemedEditState(TdxBarWinControl* control) {
    return control->IsEnabled() ? dxBarThemedEditNormal : dxBarThemedEditDisabled;
}
