/*
 * Shows a tree of nodes as the drop-down of a bar combo, and the same tree class again in a modal
 * dialog that edits the same value. A choice runs from the tree's mouse and key handlers through
 * ChooseNode: the drop-down tree hands the combo the node itself, the dialog's tree only its text.
 * The combo holds a text and a node pointer side by side; SetText looks the node up by text,
 * SelectedNodeChanged goes the other way, and a flag keeps the two from circling. With a window,
 * the drop-down tree reports renamed and deleted nodes to the combo by way of its messages. It
 * also lays out and hit-tests its own frame, with a sizing grip and a close button, so its state
 * must follow the order of the mouse and capture messages.
 */
#include "ui/barsext/items/dxBarTreeViewCombo.h"

#include "platform/controls/forms.h"
#include "platform/controls/messages.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/imglist.h"
#include "platform/graphics/resources.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "ui/barsext/items/dxBarExtCombos.h"
#include "ui/bars/core/dxBarDropDownGeometry.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/graphics/cxCanvas.h"

#include <commctrl.h>

#include <algorithm>

namespace {

// The stored names of the sort types, in the order of their values.
const wchar_t* const SortTypeNames[] = {L"stNone", L"stData", L"stText", L"stBoth"};

// Toolbars, the quick-customizing popups and menus.
constexpr int AllBarKinds = 7;

TdxBarItemControl* ActiveControl(TdxBarItem* item) {
    TdxBarItemLink* link = item->GetActiveLink();
    return dxBarLinkControl(link);
}

TRect Offset(const TRect& r, int dx, int dy) { return TRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// If GetWindowRect fails the rectangle stays zeroed and the origin is (0, 0).
TPoint WindowOrigin(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return TPoint{r.left, r.top};
}

// Covers a null list and the index -1 for "no image", so callers need no checks of their own; a
// list of 4 images accepts 0 to 3.
bool InRange(int index, TCustomImageList* list) { return list && index >= 0 && index < list->Count(); }

}  // namespace

// Adds the missing client size to the outer size, round by round, since a new outer size can
// change the frame itself. Example: client 180, wanted 200, outer 184 becomes 204; if a scroll bar
// 17 wide then appears, the client is 183 and the next round adds 17. The rounds are limited
// because a control may refuse a size; the result tells whether the wanted size was reached.
bool dxBarFitClientSize(TWinControl* control, int width, int height) {
    for (int round = 0; round < dxBarTreeViewComboSizeRounds; ++round) {
        const int dw = width - control->ClientWidth();
        const int dh = height - control->ClientHeight();
        if (dw == 0 && dh == 0) return true;
        control->SetBounds(control->Left(), control->Top(), control->Width() + dw, control->Height() + dh);
    }
    return control->ClientWidth() == width && control->ClientHeight() == height;
}

// ---------------------------------------------------------------------------
// TdxBarTreeView
// ---------------------------------------------------------------------------

TdxBarTreeView::TdxBarTreeView(TComponent* owner, TdxBarTreeViewCombo* combo, bool isDropDown)
    : TCustomTreeView(owner), combo_(combo), isDropDown_(isDropDown) {
    // Hidden until its user is ready: ShowSelectDialog shows its own tree only after filling it.
    SetVisible(false);
    SetReadOnly(true);
    SetBounds(0, 0, dxBarTreeViewComboDefaultDropDownWidth, dxBarTreeViewComboDefaultDropDownHeight);
}

// Walks the nodes in tree order, children included, and ignores case. With duplicate texts the
// first node wins, so a text alone cannot tell two equal nodes apart.
TTreeNode* TdxBarTreeView::FindNode(const std::wstring& text) const {
    for (TTreeNode* node = Items()->GetFirstNode(); node; node = node->GetNext())
        if (AnsiCompareText(node->Text(), text) == 0) return node;
    return nullptr;
}

void TdxBarTreeView::ChooseNode() {
    TTreeNode* node = Selected();
    // A node refused by the combo leaves the drop-down or the dialog open, with nothing stored.
    if (!node || !combo_ || !combo_->CanSelectNode(node)) return;
    if (isDropDown_) {
        // Hiding the bars can run code that destroys the combo, so the node is handed over only if
        // the combo outlived HideAll. The drop-down closes first, and the change is announced
        // after that.
        const TcxObjectLife alive(combo_);
        if (TdxBarItemLink* link = combo_->GetActiveLink()) link->GetOriginalItemLink()->BringToTopInRecentList(true);
        if (TdxBarManager* manager = combo_->BarManager()) manager->HideAll();
        if (alive.Alive()) combo_->SelectNode(node);
    } else {
        // The node belongs to the dialog's copy of the items and means nothing to the combo's own
        // tree, so only the text is passed; SetText then finds the matching node there.
        combo_->SetText(node->Text());
        if (TForm* form = combo_->DialogForm()) form->SetModalResult(mrOk);
    }
}

// The drop-down takes the painter of the control it was opened from, so that its frame matches
// that bar; without one, and in the dialog, the manager's default serves. The result is null
// without a combo or a manager, and callers test for it.
TdxBarPainter* TdxBarTreeView::GetPainter() {
    if (!combo_) return nullptr;
    if (isDropDown_)
        if (TdxBarItemControl* control = ActiveControl(combo_)) return control->GetPainter();
    return combo_->BarManager() ? combo_->BarManager()->DefaultPainter() : nullptr;
}

// Works out which corner carries the grip from where the drop-down lies relative to the item. With
// no active control the former corner stays.
void TdxBarTreeView::CalcCorner(const TPoint& point) {
    if (!isDropDown_ || !combo_) return;
    TdxBarItemControl* control = ActiveControl(combo_);
    TCustomdxBarControl* bar = control ? control->BarWindow() : nullptr;
    if (!bar) return;
    const TRect item = control->GetItemRect();
    const TPoint itemOrigin = bar->ClientToScreen(TPoint{item.left, item.top});
    // Moves the whole rectangle by the distance its top left corner travelled. Example: an item at
    // (10, 4) that maps to (110, 204) on the screen is shifted by (100, 200) and keeps its size.
    const TRect itemOnScreen = Offset(item, itemOrigin.x - item.left, itemOrigin.y - item.top);
    const TRect dropDown{point.x, point.y, point.x + Width(), point.y + Height()};
    corner_ = DropDownGripCorner(itemOnScreen, dropDown);
}

// The drop-down refuses the focus, which stays with the editor; in the dialog the tree is an
// ordinary focusable control.
void TdxBarTreeView::SetFocus() {
    if (!isDropDown_) TCustomTreeView::SetFocus();
}

void TdxBarTreeView::CreateParams(TCreateParams& params) {
    TCustomTreeView::CreateParams(params);
    // AttachTreeView gives the tree no parent while designing, and Windows creates no WS_CHILD
    // window without one; as a popup it needs none.
    if (combo_ && combo_->IsDesigning()) params.Style = (params.Style & ~static_cast<DWORD>(WS_CHILD)) | WS_POPUP;
    if (!isDropDown_) return;
    // The painter draws the frame, so the system's sunken edge goes; the tool window style keeps
    // the drop-down off the taskbar.
    params.ExStyle = (params.ExStyle & ~static_cast<DWORD>(WS_EX_CLIENTEDGE)) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    params.WindowClass.style |= CS_SAVEBITS;
}

void TdxBarTreeView::CreateWnd() {
    TCustomTreeView::CreateWnd();
    // These steps belong to the window, not to the object: RecreateWnd makes a new window, and
    // they must run for it again.
    if (!isDropDown_) return;
    ::SetParent(Handle(), nullptr);
    // Made as a child, the window takes its place above the others only
    // now that it stands alone.
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The system tree draws its selection as focused from now on, while
    // the focus stays with the editor.
    CallWindowProcW(DefWndProc(), Handle(), WM_SETFOCUS, 0, 0);
}

// Moving through the open drop-down shows each node's text in the combo through SetCurrentText;
// SelectNode waits until ChooseNode. Without an active link there is nothing to show it in, and
// the call is skipped.
void TdxBarTreeView::Change(TTreeNode* node) {
    TCustomTreeView::Change(node);
    if (isDropDown_ && combo_ && node && combo_->GetActiveLink()) combo_->SetCurrentText(node->Text());
}

// The hit test gives a set of flags. Icon, label and state icon count as the item; the expand
// button, the indent and the empty space beside the text do not.
bool TdxBarTreeView::HitsItem(const TPoint& clientPoint) const {
    return (GetHitTestInfoAt(clientPoint.x, clientPoint.y) & (htOnItem | htOnIcon | htOnLabel | htOnStateIcon)) != 0;
}

void TdxBarTreeView::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // The base call runs event handlers, which may free the tree; no member may be touched after
    // it until Alive has been asked.
    const TcxObjectLife alive(this);
    TCustomTreeView::MouseUp(button, shift, x, y);
    if (!alive.Alive() || button != mbLeft || !combo_ || combo_->ChooseByDblClick()) return;
    // Where the button went down counts too: a press on an expand button can move the nodes, so
    // that the release lands on an item the user never aimed at.
    if (!(mouseDownHitTest_ & htOnButton) && HitsItem(TPoint{x, y})) ChooseNode();
}

void TdxBarTreeView::DblClick() {
    const TcxObjectLife alive(this);
    TCustomTreeView::DblClick();
    if (!alive.Alive() || !combo_ || !combo_->ChooseByDblClick() || !HandleAllocated()) return;
    // DblClick brings no coordinates, so the cursor is asked; a double click beside the items
    // chooses nothing.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    if (HitsItem(ScreenToClient(TPoint{cursor.x, cursor.y}))) ChooseNode();
}

void TdxBarTreeView::KeyDown(WORD& key, TShiftState shift) {
    const TcxObjectLife alive(this);
    TCustomTreeView::KeyDown(key, shift);
    // The key is passed by reference and read after the base call, so a handler that sets it to 0
    // keeps Return from choosing the node.
    if (alive.Alive() && key == VK_RETURN) ChooseNode();
}

void TdxBarTreeView::RepaintNonClient() {
    // The region value 1 asks for the whole frame. The message is sent, not posted, so the frame
    // is redrawn before this returns.
    if (HandleAllocated()) SendMessageW(Handle(), WM_NCPAINT, 1, 0);
}

// True only if this window is the topmost one at the point, the mouse is not captured elsewhere
// and the point lies in the button. That way a window covering the button, or a drag going on in
// another window, does not light it up.
bool TdxBarTreeView::IsCloseButtonAt(const TPoint& screenPoint) {
    if (!HandleAllocated()) return false;
    const HWND window = Handle();
    // Rectangles only: asking the windows (WindowFromPoint) would send this
    // hit test again.
    const HWND top = ChildWindowFromPointEx(GetDesktopWindow(), POINT{screenPoint.x, screenPoint.y},
                                            CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    const HWND capture = GetCapture();
    // While the button is held down this window has the capture itself, and that must not count as
    // a foreign one.
    const bool mouseFree = !capture || (closeButtonIsTracking_ && capture == window);
    const TPoint origin = WindowOrigin(window);
    const TRect button = Offset(closeButtonRect_, origin.x, origin.y);
    const POINT p{screenPoint.x, screenPoint.y};
    return top == window && mouseFree && PtInRect(&button, p);
}

void TdxBarTreeView::SetMouseAboveCloseButton(bool value) {
    // Hit tests arrive with each mouse move; only a real change goes on to repaint the frame.
    if (mouseAboveCloseButton_ == value) return;
    mouseAboveCloseButton_ = value;
    if (value && HandleAllocated()) {
        // The leaving of the non-client area ends the hovering.
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE | TME_NONCLIENT, Handle(), 0};
        TrackMouseEvent(&track);
    }
    RepaintNonClient();
}

void TdxBarTreeView::EndCloseButtonTracking() {
    // Reached from several messages, often with nothing to end; leaving early spares the frame a
    // repaint.
    if (!closeButtonIsTracking_ && !mouseAboveCloseButton_) return;
    closeButtonIsTracking_ = false;
    mouseAboveCloseButton_ = false;
    RepaintNonClient();
}

// The system sizes only windows with a sizing frame; the drop-down has its
// grip instead, so a drag on the grip sizes it here: the grip's corner
// follows the mouse, the opposite corner stays, and neither side goes below
// the minimum.
void TdxBarTreeView::BeginGripSizing(const TPoint& screenPoint) {
    if (!HandleAllocated()) return;
    RECT bounds{};
    ::GetWindowRect(Handle(), &bounds);
    // The start point and the starting bounds stay fixed for the whole drag. SizeByGrip works out
    // each size from them and not from the last one, so a stop at the minimum leaves no offset
    // between grip and mouse when the mouse comes back.
    gripSizingStart_ = screenPoint;
    gripSizingBounds_ = bounds;
    gripSizing_ = true;
    SetCapture(Handle());
}

void TdxBarTreeView::SizeByGrip(const TPoint& screenPoint) {
    const int dx = screenPoint.x - gripSizingStart_.x;
    const int dy = screenPoint.y - gripSizingStart_.y;
    TRect r = gripSizingBounds_;
    // Corners 0 and 2 lie on the left, 0 and 1 at the top, which leaves 3 for the bottom right.
    // Example: with corner 0, sides at 100 and 300 and the mouse 20 to the left, the left side
    // goes to 80 and the width to 220 while the right side stays.
    const bool leftCorner = corner_ == 0 || corner_ == 2;
    const bool topCorner = corner_ == 0 || corner_ == 1;
    if (leftCorner)
        r.left = std::min(r.left + dx, r.right - dxBarTreeViewComboMinDropDownSize);
    else
        r.right = std::max(r.right + dx, r.left + dxBarTreeViewComboMinDropDownSize);
    if (topCorner)
        r.top = std::min(r.top + dy, r.bottom - dxBarTreeViewComboMinDropDownSize);
    else
        r.bottom = std::max(r.bottom + dy, r.top + dxBarTreeViewComboMinDropDownSize);
    SetWindowPos(Handle(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Lets the painter take the frame off the proposed window rectangle and keeps the places of the
// grip and the close button for painting and hit testing. Without a painter the rectangle is left
// as the system proposed it.
void TdxBarTreeView::CalcNonClient(TMessage& message) {
    TdxBarPainter* painter = GetPainter();
    if (!painter || !combo_) return;
    // With a nonzero WParam the message carries an NCCALCSIZE_PARAMS, otherwise a bare RECT.
    // Either way the rectangle is the window on entry and the client area on return.
    RECT* window = message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(message.LParam)->rgrc[0]
                                  : reinterpret_cast<RECT*>(message.LParam);
    // The window is top-level: its rectangle is in screen coordinates. The
    // grip and the button are kept relative to the window's corner, so that
    // they move with it.
    const TPoint origin{window->left, window->top};
    // The painter works on the long form, so the one rectangle is copied into a local structure,
    // which serves both forms of the message.
    NCCALCSIZE_PARAMS params{};
    params.rgrc[0] = *window;
    TRect grip{};
    TRect closeButton{};
    painter->CalcPopupClientRect(params, grip, closeButton, corner_, ActiveControl(combo_), combo_->AllowResizing());
    *window = params.rgrc[0];
    // Example: with the window at (500, 300) a grip whose left is 690 is kept as 190; painting and
    // hit testing add the current origin again.
    gripRect_ = Offset(grip, -origin.x, -origin.y);
    closeButtonRect_ = Offset(closeButton, -origin.x, -origin.y);
}

void TdxBarTreeView::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_LBUTTONDOWN:
            // Taken before the tree handles the press, since the press itself may expand a node
            // and shift the others; MouseUp reads it later.
            mouseDownHitTest_ = GetHitTestInfoAt(MousePos(message.LParam).x, MousePos(message.LParam).y);
            break;
        case WM_GETMINMAXINFO:
            // The tree fills in the structure first, otherwise it could overwrite the minimum set
            // below.
            TCustomTreeView::WndProc(message);
            reinterpret_cast<MINMAXINFO*>(message.LParam)->ptMinTrackSize =
                POINT{dxBarTreeViewComboMinDropDownSize, dxBarTreeViewComboMinDropDownSize};
            return;
        default: break;
    }
    if (!isDropDown_ || !DropDownWndProc(message)) TCustomTreeView::WndProc(message);
}

// Returns true when the message is finished with, the tree's own handling included where it is
// wanted; false makes WndProc pass it on to the tree. A case that has called the tree itself must
// therefore return true, or the tree would get the message twice.
bool TdxBarTreeView::DropDownWndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_NCCALCSIZE:
            CalcNonClient(message);
            // The tree still gets the message, now with the painter's frame taken off, so that its
            // scroll bars come out of what remains.
            return false;
        case WM_NCPAINT: {
            // The tree paints its part of the frame first, and the painter then draws over it.
            TCustomTreeView::WndProc(message);
            TdxBarPainter* painter = GetPainter();
            if (!painter || !combo_ || !HandleAllocated()) return true;
            // The kept rectangles are relative to the window and go to the painter in screen
            // coordinates.
            const TPoint origin = WindowOrigin(Handle());
            const TWindowDC dc(Handle(), TWindowDCArea::Whole);
            painter->DrawPopupNonClientArea(dc.Get(), combo_->AllowResizing(), mouseAboveCloseButton_ ? 1 : 0,
                                            closeButtonIsTracking_, Offset(closeButtonRect_, origin.x, origin.y),
                                            Offset(gripRect_, origin.x, origin.y), corner_);
            return true;
        }
        case WM_NCHITTEST: {
            // The tree's answer stands unless the point turns out to be on the grip or the close
            // button.
            TCustomTreeView::WndProc(message);
            const TPoint p = MousePos(message.LParam);
            const TPoint origin = WindowOrigin(Handle());
            const TRect grip = Offset(gripRect_, origin.x, origin.y);
            if (PtInRect(&grip, POINT{p.x, p.y})) {
                // Reporting the corner's code gives the sizing cursor and brings the press back as
                // WM_NCLBUTTONDOWN with this code in WParam.
                message.Result = CornerHitTestCode(corner_);
                return true;
            }
            SetMouseAboveCloseButton(IsCloseButtonAt(p));
            // A border code makes a press on the button arrive as a non-client one, where the
            // tracking starts, and Windows attaches no action of its own to it.
            if (mouseAboveCloseButton_) message.Result = HTBORDER;
            return true;
        }
        case WM_NCLBUTTONDOWN:
            if (combo_ && combo_->AllowResizing() && static_cast<int>(message.WParam) == CornerHitTestCode(corner_)) {
                BeginGripSizing(MousePos(message.LParam));
                return true;
            }
            TCustomTreeView::WndProc(message);
            if (mouseAboveCloseButton_ && HandleAllocated()) {
                closeButtonIsTracking_ = true;
                // With the capture the release reaches this window even if the mouse has left it
                // by then.
                SetCapture(Handle());
                RepaintNonClient();
            }
            return true;
        case WM_MOUSEMOVE:
            if (gripSizing_) {
                // The drag began with a non-client message, whose point is in screen coordinates.
                // Client coordinates would also shift under the mouse as the left or top side
                // moves.
                SizeByGrip(ClientToScreen(MousePos(message.LParam)));
                return true;
            }
            // While the button is tracked the mouse is captured and no hit
            // test runs: the hovering follows the mouse here.
            if (!closeButtonIsTracking_) return false;
            SetMouseAboveCloseButton(IsCloseButtonAt(ClientToScreen(MousePos(message.LParam))));
            return true;
        case WM_LBUTTONUP: {
            if (gripSizing_) {
                gripSizing_ = false;
                ReleaseCapture();
                return true;
            }
            if (!closeButtonIsTracking_) return false;
            // Asked before the tracking flag and the capture are given up: IsCloseButtonAt relies
            // on both, and ReleaseCapture sends WM_CAPTURECHANGED, which clears the hovering. A
            // release away from the button cancels the press.
            const bool above = IsCloseButtonAt(ClientToScreen(MousePos(message.LParam)));
            closeButtonIsTracking_ = false;
            ReleaseCapture();
            if (above && combo_ && combo_->BarManager())
                combo_->BarManager()->HideAll();
            else
                RepaintNonClient();
            return true;
        }
        case WM_CAPTURECHANGED:
            // Losing the capture for whatever reason ends a grip drag, and the size reached so far
            // stays.
            gripSizing_ = false;
            TCustomTreeView::WndProc(message);
            EndCloseButtonTracking();
            return true;
        case WM_NCMOUSELEAVE:
        case CM_MOUSELEAVE:
            TCustomTreeView::WndProc(message);
            EndCloseButtonTracking();
            return true;
        default: return false;
    }
}

void TdxBarTreeView::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case WM_SYSCOLORCHANGE:
            TCustomTreeView::Dispatch(message);
            // A new window is made so that the tree takes up the changed system colours.
            RecreateWnd();
            return;
        case TVM_SETIMAGELIST:
            TCustomTreeView::Dispatch(message);
            // The height of the combo's controls can depend on the image size, so the bars are
            // laid out again once the tree has the new list.
            if (isDropDown_ && combo_) combo_->RebuildParentBars(AllBarKinds);
            return;
        case TVM_SETITEMW:
            // The tree stores the change first, so NodeChanged reads the node's new text.
            TCustomTreeView::Dispatch(message);
            if (isDropDown_ && combo_ && !(ComponentState() & csDestroying) && message.LParam)
                combo_->NodeChanged(NodeFromItem(reinterpret_cast<TVITEMW*>(message.LParam)->hItem));
            return;
        case CN_NOTIFY:
            // Told before the tree handles the deletion, while the item handle still leads to its
            // node.
            if (reinterpret_cast<NMHDR*>(message.LParam)->code == TVN_DELETEITEMW && isDropDown_ && combo_)
                combo_->NodeDeleted(NodeFromItem(reinterpret_cast<NMTREEVIEWW*>(message.LParam)->itemOld.hItem));
            break;
        default: break;
    }
    TCustomTreeView::Dispatch(message);
}

// ---------------------------------------------------------------------------
// TdxBarTreeViewCombo
// ---------------------------------------------------------------------------

TdxBarTreeViewCombo::TdxBarTreeViewCombo(TComponent* owner) : TCustomdxBarCombo(owner) {
    Glyph()->LoadFromResourceName(MainInstance(), L"DXBARTREEVIEWCOMBO");
    SetShowEditor(false);
    // Owned by the combo and made as its drop-down. The manager may not be known yet;
    // BarManagerChanged tries the attaching again.
    treeView_ = new TdxBarTreeView(this, this, true);
    AttachTreeView();
}

TdxBarTreeViewCombo::~TdxBarTreeViewCombo() {
    if (TdxBarTreeView* tree = treeView_) {
        // Both pointers are cleared before the tree is freed: whatever calls back meanwhile finds
        // no tree and no selected node.
        treeView_ = nullptr;
        selectedNode_ = nullptr;
        tree->Free();
    }
}

// Can be called at any time and does its work once: a tree that has a parent is left alone. The
// parent is needed before the tree's window can be created, and GetDropDownWindow makes a last
// attempt.
void TdxBarTreeViewCombo::AttachTreeView() {
    if (!treeView_ || IsDesigning() || treeView_->Parent() || !BarManager()) return;
    if (TWinControl* owner = BarManager()->GetOwnerControl()) treeView_->SetParent(owner);
}

void TdxBarTreeViewCombo::BarManagerChanged() {
    TCustomdxBarCombo::BarManagerChanged();
    AttachTreeView();
}

int TdxBarTreeViewCombo::DropDownWidth() const {
    // The size is kept nowhere but in the tree, so a drop-down resized by its grip changes this
    // property as well.
    return treeView_ ? treeView_->Width() : dxBarTreeViewComboDefaultDropDownWidth;
}

void TdxBarTreeViewCombo::SetDropDownWidth(int value) {
    if (treeView_) treeView_->SetWidth(std::max(value, dxBarTreeViewComboMinDropDownSize));
}

int TdxBarTreeViewCombo::DropDownHeight() const {
    return treeView_ ? treeView_->Height() : dxBarTreeViewComboDefaultDropDownHeight;
}

void TdxBarTreeViewCombo::SetDropDownHeight(int value) {
    if (treeView_) treeView_->SetHeight(std::max(value, dxBarTreeViewComboMinDropDownSize));
}

TCustomImageList* TdxBarTreeViewCombo::Images() const { return treeView_ ? treeView_->Images() : nullptr; }

void TdxBarTreeViewCombo::SetImages(TCustomImageList* value) {
    if (!treeView_ || treeView_->Images() == value) return;
    treeView_->SetImages(value);
    // A tree with a window tells of the new list itself.
    if (!treeView_->HandleAllocated()) RebuildParentBars(AllBarKinds);
}

TCustomImageList* TdxBarTreeViewCombo::StateImages() const { return treeView_ ? treeView_->StateImages() : nullptr; }

void TdxBarTreeViewCombo::SetStateImages(TCustomImageList* value) {
    if (!treeView_ || treeView_->StateImages() == value) return;
    treeView_->SetStateImages(value);
    // With a window, TVM_SETIMAGELIST has already come through the tree's Dispatch and rebuilt the
    // bars; a second rebuild here would be wasted.
    if (!treeView_->HandleAllocated()) RebuildParentBars(AllBarKinds);
}

// The combo keeps no copy of these settings. Once the tree is gone the getters give 0, false, null
// or stNone, and the setters do nothing.
int TdxBarTreeViewCombo::Indent() const { return treeView_ ? treeView_->Indent() : 0; }
void TdxBarTreeViewCombo::SetIndent(int value) {
    if (treeView_) treeView_->SetIndent(value);
}
TTreeNodes* TdxBarTreeViewCombo::Items() const { return treeView_ ? treeView_->Items() : nullptr; }
void TdxBarTreeViewCombo::SetItems(TTreeNodes* value) {
    if (treeView_) treeView_->SetItems(value);
}
bool TdxBarTreeViewCombo::ShowButtons() const { return treeView_ && treeView_->ShowButtons(); }
void TdxBarTreeViewCombo::SetShowButtons(bool value) {
    if (treeView_) treeView_->SetShowButtons(value);
}
bool TdxBarTreeViewCombo::ShowLines() const { return treeView_ && treeView_->ShowLines(); }
void TdxBarTreeViewCombo::SetShowLines(bool value) {
    if (treeView_) treeView_->SetShowLines(value);
}
bool TdxBarTreeViewCombo::ShowRoot() const { return treeView_ && treeView_->ShowRoot(); }
void TdxBarTreeViewCombo::SetShowRoot(bool value) {
    if (treeView_) treeView_->SetShowRoot(value);
}
TSortType TdxBarTreeViewCombo::SortType() const { return treeView_ ? treeView_->SortType() : stNone; }
void TdxBarTreeViewCombo::SetSortType(TSortType value) {
    if (treeView_) treeView_->SetSortType(value);
}

// The tree's events are the drop-down tree's.
#define AE_FORWARD_TREE_EVENT(Name, Type)                        \
    void TdxBarTreeViewCombo::Set##Name(const Type& value) {     \
        if (treeView_) treeView_->Name = value;                  \
    }
// Only the drop-down tree gets these handlers; ShowSelectDialog copies the items and the settings
// to its own tree, but no events.
AE_FORWARD_TREE_EVENT(OnExpanded, TTVExpandedEvent)
AE_FORWARD_TREE_EVENT(OnExpanding, TTVExpandingEvent)
AE_FORWARD_TREE_EVENT(OnChanging, TTVChangingEvent)
AE_FORWARD_TREE_EVENT(OnCollapsed, TTVExpandedEvent)
AE_FORWARD_TREE_EVENT(OnCollapsing, TTVCollapsingEvent)
AE_FORWARD_TREE_EVENT(OnCompare, TTVCompareEvent)
AE_FORWARD_TREE_EVENT(OnGetImageIndex, TTVExpandedEvent)
AE_FORWARD_TREE_EVENT(OnGetSelectedIndex, TTVExpandedEvent)
#undef AE_FORWARD_TREE_EVENT

void TdxBarTreeViewCombo::SetOnTreeViewChange(const TTVChangedEvent& value) {
    if (treeView_) treeView_->OnChange = value;
}

void TdxBarTreeViewCombo::SetShowImageInEdit(bool value) {
    if (showImageInEdit_ == value) return;
    showImageInEdit_ = value;
    // The image makes room for itself in the height and the text's indent, so the bars are laid
    // out again; without any list nothing would look different.
    if (Images() || StateImages()) RebuildParentBars(AllBarKinds);
}

bool TdxBarTreeViewCombo::UsesImageInEdit() { return showImageInEdit_ && (Images() || StateImages()); }

TTreeNode* TdxBarTreeViewCombo::SelectedNode() {
    // A tree without a window deletes its nodes without a word: the node
    // counts only while the tree still holds it.
    if (!selectedNode_) return nullptr;
    // The stored pointer is only compared, never followed, until the walk has met it in the tree.
    // If it is not found it is forgotten, and the text stays as it is.
    for (TTreeNode* node = treeView_ ? treeView_->Items()->GetFirstNode() : nullptr; node; node = node->GetNext())
        if (node == selectedNode_) return node;
    selectedNode_ = nullptr;
    return nullptr;
}

void TdxBarTreeViewCombo::SelectNode(TTreeNode* node) {
    // Choosing the current node again announces no change. Passing null drops the node and empties
    // the text.
    if (node == selectedNode_) return;
    selectedNode_ = node;
    SelectedNodeChanged();
}

void TdxBarTreeViewCombo::SelectedNodeChanged() {
    // Tells SetText to leave selectedNode_ alone. Looking the node up by text would go wrong with
    // duplicates: when the second of two nodes named "Other" is chosen, FindNode would return the
    // first.
    inSelectedNodeChanged_ = true;
    const TScopeGuard done([this] { inSelectedNodeChanged_ = false; });
    const TcxObjectLife alive(this);
    const std::wstring text = selectedNode_ ? selectedNode_->Text() : std::wstring();
    // Moving between two nodes of the same text leaves the text unchanged, and SetText would
    // return at once; Change is then called directly so that the new node is still announced.
    if (text != GetText())
        SetText(text);
    else
        Change();
    if (alive.Alive()) RepaintControls();
}

bool TdxBarTreeViewCombo::CanSelectNode(TTreeNode* node) {
    // Without a handler every node can be selected.
    bool canSelect = true;
    if (OnCanSelectNode) OnCanSelectNode(this, node, canSelect);
    return canSelect;
}

void TdxBarTreeViewCombo::NodeDeleted(TTreeNode* node) {
    // Only the pointer is dropped; the combo goes on showing the deleted node's text.
    if (node && node == selectedNode_) selectedNode_ = nullptr;
}

void TdxBarTreeViewCombo::NodeChanged(TTreeNode* node) {
    // Renaming the selected node carries its new text over into the combo.
    if (node && node == selectedNode_) SelectedNodeChanged();
}

void TdxBarTreeViewCombo::SetText(const std::wstring& value) {
    if (value == GetText()) return;
    // While loading, the tree's items may not have been read yet and a lookup could miss; the text
    // waits until Loaded sets it.
    if (IsLoading()) {
        loadedText_ = value;
        return;
    }
    // A text that matches no node is stored all the same, with no node selected.
    if (!inSelectedNodeChanged_) selectedNode_ = treeView_ ? treeView_->FindNode(value) : nullptr;
    TCustomdxBarCombo::SetText(value);
}

void TdxBarTreeViewCombo::Loaded() {
    TCustomdxBarCombo::Loaded();
    SetText(loadedText_);
}

void TdxBarTreeViewCombo::CorrectDropDownPosition(int& x, int& y) {
    // The base may move the drop-down, so the corner is worked out from the corrected position.
    TCustomdxBarCombo::CorrectDropDownPosition(x, y);
    if (!treeView_) return;
    treeView_->CalcCorner(TPoint{x, y});
    // The frame is laid out again around the grip's new corner.
    if (treeView_->HandleAllocated())
        SetWindowPos(treeView_->Handle(), nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool TdxBarTreeViewCombo::IsDropDownKey(WORD key, TShiftState shift) {
    return key == VK_RETURN || TCustomdxBarCombo::IsDropDownKey(key, shift);
}

HWND TdxBarTreeViewCombo::GetDropDownWindow() {
    // A window supplied by the base comes first; the tree is the fallback.
    if (const HWND window = TCustomdxBarCombo::GetDropDownWindow()) return window;
    if (!treeView_) return nullptr;
    AttachTreeView();
    // Asking for Handle creates the window, and a child window needs a parent. With neither a
    // parent nor a window there is nothing to drop down.
    return treeView_->Parent() || treeView_->HandleAllocated() ? treeView_->Handle() : nullptr;
}

void TdxBarTreeViewCombo::DropDown(int x, int y) {
    // The tree is prepared only if it is the window about to be shown.
    if (treeView_ && GetDropDownWindow() == treeView_->Handle()) {
        AssignEditAppearance(treeView_);
        if (fullExpand_) treeView_->FullExpand();
        const std::wstring current = GetCurrentText();
        // An edited text that differs from the stored one moves the selection to its node, or
        // clears it if none matches. Where both are equal the selection set on focusing stays,
        // which keeps the right one among nodes of equal text.
        if (current != GetText()) treeView_->SetSelected(treeView_->FindNode(current));
        if (!treeView_->Selected()) {
            if (TTreeNode* first = treeView_->Items()->GetFirstNode()) {
                // Focused and not selected: selecting would run Change and put the first node's
                // text into the editor.
                first->SetFocused(true);
                first->MakeVisible();
            }
        }
        if (TTreeNode* selected = treeView_->Selected()) selected->MakeVisible();
    }
    TCustomdxBarCombo::DropDown(x, y);
}

void TdxBarTreeViewCombo::DrawValue(TdxBarItemControl* control, TcxCanvas* canvas, TdxBarItemLink* link,
                                    const TRect& r) {
    if (UsesImageInEdit())
        DrawValueWithImages(canvas, link, r);
    else
        TCustomdxBarCombo::DrawValue(control, canvas, link, r);
}

void TdxBarTreeViewCombo::DrawValueWithImages(TcxCanvas* canvas, TdxBarItemLink* link, const TRect& r) {
    const bool editing = link && link == GetFocusedItemLink();
    // While this link is edited the picture follows the node selected in the tree; other links
    // show the stored node.
    TTreeNode* node = editing && treeView_ ? treeView_->Selected() : SelectedNode();
    TRect rect = r;
    canvas->FillRect(rect);
    ++rect.left;
    TCanvas* native = canvas->NativeCanvas();
    const int height = rect.bottom - rect.top;
    if (TCustomImageList* states = StateImages(); node && InRange(node->StateIndex(), states)) {
        // Centred in the height: a 16 pixel image in a rectangle of 22 starts 3 pixels down. A
        // node without a state image takes no room for one.
        states->Draw(native, rect.left, rect.top + (height - states->Height()) / 2, node->StateIndex());
        rect.left += states->Width();
    }
    if (TCustomImageList* images = Images()) {
        int index = -1;
        // The selected image is preferred, then the ordinary one, and -1 draws nothing.
        if (node) index = InRange(node->SelectedIndex(), images) ? node->SelectedIndex()
                          : InRange(node->ImageIndex(), images) ? node->ImageIndex()
                                                                : -1;
        if (index >= 0) images->Draw(native, rect.left, rect.top + (height - images->Height()) / 2, index);
        // The width is taken up even when no image was drawn, so the text does not jump sideways
        // between nodes with and without one.
        rect.left += images->Width() + 3;
    }
    std::wstring text = editing ? GetCurrentText() : GetText();
    RECT textR{rect.left + 2, rect.top, rect.right - 2, rect.bottom};
    // DrawTextW goes past the canvas, so the canvas has to put its font and colours into the
    // device context first.
    native->SelectObjects();
    const HDC dc = canvas->GetHandle();
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textR, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetBkMode(dc, oldMode);
}

void TdxBarTreeViewCombo::Notification(TComponent* component, TOperation operation) {
    TCustomdxBarCombo::Notification(component, operation);
    if (operation != opRemove) return;
    // The tree can be freed from elsewhere; from then on the combo works without it, and its
    // methods test for null.
    if (component == treeView_) {
        treeView_ = nullptr;
        selectedNode_ = nullptr;
    }
}

void TdxBarTreeViewCombo::Click() {
    // The base click is handed to the helper to run, and its answer decides whether the dialog
    // opens.
    if (dxBarExtComboClickMayChoose(this, [this] { TCustomdxBarCombo::Click(); })) ShowSelectDialog();
}

void TdxBarTreeViewCombo::ShowSelectDialog() {
    if (!treeView_) return;
    TdxBarSelectDialogMetrics metrics;
    TObjectPtr<TForm> form{dxBarMakeSelectDialogForm(BarManager(), allowResizing_ ? bsSizeable : bsDialog, metrics)};
    if (allowResizing_) form->SetBorderIcons(0);
    form->SetCaption(GetResString(dxSBAR_TREEVIEWDIALOGCAPTION));
    const int gap = metrics.Gap;
    const int buttonWidth = metrics.ButtonWidth;

    // Made with isDropDown false, this tree keeps its system frame and can take the focus, and
    // ChooseNode closes the dialog instead of hiding bars.
    auto* tree = new TdxBarTreeView(form.get(), this, false);
    tree->SetParent(form.get());
    tree->SetImages(treeView_->Images());
    tree->SetIndent(treeView_->Indent());
    // A full copy of the nodes: opening or closing branches in the dialog leaves the drop-down
    // tree as it was, and the result has to travel back as text.
    tree->Items()->Assign(treeView_->Items());
    tree->SetShowButtons(treeView_->ShowButtons());
    tree->SetShowLines(treeView_->ShowLines());
    tree->SetShowRoot(treeView_->ShowRoot());
    tree->SetSortType(treeView_->SortType());
    tree->SetStateImages(treeView_->StateImages());
    tree->SetVisible(true);

    form_ = form.get();
    formTreeView_ = tree;
    const TScopeGuard forget([this] {
        form_ = nullptr;
        formTreeView_ = nullptr;
        buttonOk_ = nullptr;
        buttonCancel_ = nullptr;
    });

    // Client sizes are measured next, and those depend on real windows with their frames and
    // scroll bars.
    form->HandleNeeded();
    tree->SetBounds(gap, gap, tree->Width(), tree->Height());
    dxBarFitClientSize(tree, treeView_->ClientWidth(), treeView_->ClientHeight());
    dxBarAddSelectDialogButtons(form.get(), tree->Left() + tree->Width() + gap, metrics, buttonOk_, buttonCancel_);
    TForm* dialog = form.get();
    form->OnResize = [this, dialog, tree, gap, buttonWidth](TObject*) {
        // Three gaps: left of the tree, between tree and buttons, and right of the buttons.
        // Example: client width 400, gap 8, button 75: the tree is 301 wide and ends at 309, the
        // buttons start at 317 and end at 392. Negative sizes in a very small dialog become 0.
        tree->SetBounds(gap, gap, std::max(dialog->ClientWidth() - buttonWidth - 3 * gap, 0),
                        std::max(dialog->ClientHeight() - 2 * gap, 0));
        const int left = dialog->ClientWidth() - gap - buttonWidth;
        for (TButton* button : {buttonOk_, buttonCancel_})
            if (button) button->SetBounds(left, button->Top(), button->Width(), button->Height());
    };
    // The inverse of the sum in OnResize, so the handler, run by this sizing, leaves the tree at
    // the size just fitted.
    dxBarFitClientSize(form.get(), tree->Width() + buttonWidth + 3 * gap, tree->Height() + 2 * gap);

    if (fullExpand_) tree->FullExpand();
    if (TTreeNode* node = tree->FindNode(GetText())) {
        tree->SetSelected(node);
    } else if (TTreeNode* first = tree->Items()->GetFirstNode()) {
        first->SetFocused(true);
        first->MakeVisible();
    }

    // The modal loop handles other messages too, and one of them may destroy the combo.
    const TcxObjectLife alive(this);
    const TModalResult result = form->ShowModal();
    if (!alive.Alive()) return;
    // After ChooseNode the text is already set and SetText returns at once; the OK button stores
    // the selection here.
    if (result == mrOk && tree->Selected()) SetText(tree->Selected()->Text());
    if (!treeView_) return;
    if (treeView_->Parent()) treeView_->HandleNeeded();
    // The drop-down takes over the size of the dialog's tree, after a cancel as well. Its window
    // is created first where possible, since client sizes are compared.
    dxBarFitClientSize(treeView_, tree->ClientWidth(), tree->ClientHeight());
}

void TdxBarTreeViewCombo::DefinePublishedProperties(TFiler& filer) {
    TCustomdxBarCombo::DefinePublishedProperties(filer);
    // Each property is written only when it differs from its default, and read back through its
    // setter, so limits such as the minimum drop-down size apply to stored values too.
    const auto boolean = [&filer](const wchar_t* name, bool value, bool defaultValue,
                                  const std::function<void(bool)>& set) {
        filer.DefineProperty(
            name, [set](TReader& r) { set(r.ReadBoolean()); }, [value](TWriter& w) { w.WriteBoolean(value); },
            value != defaultValue);
    };
    const auto integer = [&filer](const wchar_t* name, int value, int defaultValue,
                                  const std::function<void(int)>& set) {
        filer.DefineProperty(
            name, [set](TReader& r) { set(static_cast<int>(r.ReadInteger())); },
            [value](TWriter& w) { w.WriteInteger(value); }, value != defaultValue);
    };
    boolean(L"AllowResizing", allowResizing_, true, [this](bool v) { SetAllowResizing(v); });
    boolean(L"ChooseByDblClick", chooseByDblClick_, true, [this](bool v) { SetChooseByDblClick(v); });
    integer(L"DropDownHeight", DropDownHeight(), dxBarTreeViewComboDefaultDropDownHeight,
            [this](int v) { SetDropDownHeight(v); });
    integer(L"DropDownWidth", DropDownWidth(), dxBarTreeViewComboDefaultDropDownWidth,
            [this](int v) { SetDropDownWidth(v); });
    boolean(L"FullExpand", fullExpand_, false, [this](bool v) { SetFullExpand(v); });
    // The tree's image lists by name, set once the whole stored form is read.
    const auto images = [&filer](const wchar_t* name, TCustomImageList* value,
                                 const std::function<void(TCustomImageList*)>& set) {
        filer.DefineProperty(
            name,
            [set](TReader& r) {
                // The reference may be resolved later than it is read, so the setter is copied
                // into the callback; a component of another class is ignored.
                r.ReadComponentReference([set](TComponent* found) {
                    if (auto* list = dynamic_cast<TCustomImageList*>(found)) set(list);
                });
            },
            [value](TWriter& w) { w.WriteComponentReference(value); }, value && !value->Name().empty());
    };
    images(L"Images", Images(), [this](TCustomImageList* v) { SetImages(v); });
    integer(L"Indent", Indent(), 19, [this](int v) { SetIndent(v); });
    // The nodes are stored by their own collection as a nested object; without a tree there is
    // none to store.
    if (Items()) filer.DefineObjectProperty(L"Items", Items());
    boolean(L"ShowButtons", ShowButtons(), true, [this](bool v) { SetShowButtons(v); });
    boolean(L"ShowImageInEdit", showImageInEdit_, true, [this](bool v) { SetShowImageInEdit(v); });
    boolean(L"ShowLines", ShowLines(), true, [this](bool v) { SetShowLines(v); });
    boolean(L"ShowRoot", ShowRoot(), true, [this](bool v) { SetShowRoot(v); });
    // Stored by name, with SortTypeNames indexed by the enum's value, so the array and the enum
    // must keep the same order.
    filer.DefineProperty(
        L"SortType", [this](TReader& r) { SetSortType(static_cast<TSortType>(r.ReadEnum(SortTypeNames))); },
        [this](TWriter& w) { w.WriteEnum(SortType(), SortTypeNames); }, SortType() != stNone);
    images(L"StateImages", StateImages(), [this](TCustomImageList* v) { SetStateImages(v); });
}

// ---------------------------------------------------------------------------
// TdxBarTreeViewComboControl
// ---------------------------------------------------------------------------

TdxBarTreeViewCombo* TdxBarTreeViewComboControl::TreeViewCombo() const {
    // Null when there is no item or it is of another class; the callers here test for it.
    return dynamic_cast<TdxBarTreeViewCombo*>(GetItem());
}

int TdxBarTreeViewComboControl::GetHeight() {
    int height = TCustomdxBarComboControl::GetHeight();
    TdxBarTreeViewCombo* combo = TreeViewCombo();
    if (IsRotated() || !combo || !combo->UsesImageInEdit()) return height;
    int images = 0;
    if (TCustomImageList* list = combo->Images()) images = list->Height();
    if (TCustomImageList* list = combo->StateImages()) images = std::max(images, list->Height());
    // The images get 6 pixels of room beyond the taller list: 16 pixel images ask for 22, which
    // wins over a base height of 21 but not over one of 24. The base height alone holds when the
    // control is rotated or shows no images.
    return std::max(height, images + 6);
}

void TdxBarTreeViewComboControl::SetFocused(bool value) {
    const TcxObjectLife alive(this);
    TCustomdxBarComboControl::SetFocused(value);
    // The base call may destroy the control, so the combo is fetched only if the control is still
    // there.
    TdxBarTreeViewCombo* combo = alive.Alive() ? TreeViewCombo() : nullptr;
    if (!value || !combo || !combo->TreeView()) return;
    // On gaining the focus the drop-down tree is brought to the stored value, since
    // DrawValueWithImages shows the tree's selection while editing. The node itself comes first,
    // as it is exact among equal texts; the text is the fallback, and with no match the selection
    // is cleared.
    TTreeNode* node = combo->SelectedNode();
    if (!node) node = combo->TreeView()->FindNode(combo->Text());
    combo->TreeView()->SetSelected(node);
}
