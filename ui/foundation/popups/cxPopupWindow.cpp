/*
 * Opens a borderless window beside an anchor rectangle, sizes it around its children and hides it
 * again once it loses the activation. Popup drives the sequence: font, size, position, then Show;
 * each step is virtual and later steps read what earlier ones set, since the placement uses the
 * window's width and height. The anchor is a rectangle inside another control, which is watched
 * for its destruction. Window messages run the closing side and keep the caption of the previously
 * active window in step with the popup.
 */
#include "ui/foundation/popups/cxPopupWindow.h"

#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/core/dxCore.h"

#include "platform/controls/messages.h"

#include <algorithm>

TcxPopupWindow::TcxPopupWindow() : TForm(nullptr) {
    SetBorderStyle(bsNone);
    SetDefaultMonitor(dmDesktop);
    SetFormStyle(fsStayOnTop);
    cxCanvas_ = std::make_unique<TcxCanvas>(Canvas());
}

// Clears the anchor through the setter, so the anchor's control no longer holds a notification
// entry for a popup that is gone.
TcxPopupWindow::~TcxPopupWindow() { SetAnchorParent(nullptr); }

void TcxPopupWindow::SetAnchorParent(TControl* value) {
    if (anchorParent_ == value) return;
    // Followed for its freeing, so a freed anchor is never converted through.
    if (anchorParent_) anchorParent_->RemoveFreeNotification(this);
    anchorParent_ = value;
    if (anchorParent_) anchorParent_->FreeNotification(this);
}

// The pointer is cleared directly because the anchor is already being destroyed and needs no
// deregistration. From then on GetOwnerScreenBounds raises until a new anchor is set.
void TcxPopupWindow::Notification(TComponent* component, TOperation operation) {
    TForm::Notification(component, operation);
    if (operation == opRemove && component == anchorParent_) anchorParent_ = nullptr;
}

// ---------------------------------------------------------------------------
// Opening and closing
// ---------------------------------------------------------------------------

void TcxPopupWindow::Popup() {
    // The order matters: the font comes first, the size must be final before CalculatePosition
    // reads Width and Height, and showing last keeps the window from appearing at its old place.
    InitPopup();
    CalculateSize();
    TPoint p{};
    CalculatePosition(p);
    SetLeft(p.x);
    CalculatePosition(p);
    SetTop(p.y);
    Show();
}

void TcxPopupWindow::ClosePopup() { Hide(); }

// Runs at every opening, so a font changed on the anchor since the last time is picked up. Without
// an anchor the popup keeps its own font.
void TcxPopupWindow::InitPopup() {
    if (anchorParent_) Font()->Assign(anchorParent_->Font());
}

// ---------------------------------------------------------------------------
// Sizes
// ---------------------------------------------------------------------------

int TcxPopupWindow::GetFrameWidth() {
    switch (frameStyle_) {
        case 1:
        case 2: return 1;
        case 3: return 2;
        default: return 0;
    }
}

int TcxPopupWindow::GetBorderWidth(int /*side*/) { return GetFrameWidth() + borderPadding_; }

// Asks for the border side by side, so an override of GetBorderWidth may return different values
// for the four sides.
TRect TcxPopupWindow::GetClientBounds() {
    TRect r = ClientRect();
    r.left += GetBorderWidth(cxpbsLeft);
    r.top += GetBorderWidth(cxpbsTop);
    r.right -= GetBorderWidth(cxpbsRight);
    r.bottom -= GetBorderWidth(cxpbsBottom);
    return r;
}

void TcxPopupWindow::CalculateSize() {
    if (!autoSizeToChildren_) return;
    int maxRight = 0, maxBottom = 0;
    const int dx = GetBorderWidth(cxpbsLeft), dy = GetBorderWidth(cxpbsTop);
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* child = Controls(i);
        const TRect b = child->BoundsRect();
        // The extents are taken from the bounds before the move below, so the left and top borders
        // are added once, in the final sizes. With frame style 3 and padding 4 the border is 6: a
        // child at (0, 0, 100, 20) moves to (6, 6, 106, 26) and the window becomes 112 by 32.
        maxRight = std::max(maxRight, static_cast<int>(b.right));
        maxBottom = std::max(maxBottom, static_cast<int>(b.bottom));
        child->SetBounds(b.left + dx, b.top + dy, b.right - b.left, b.bottom - b.top);
    }
    // A popup without children keeps its present size.
    if (maxRight != 0 || ControlCount() > 0) SetWidth(dx + maxRight + GetBorderWidth(cxpbsRight));
    if (maxBottom != 0 || ControlCount() > 0) SetHeight(dy + maxBottom + GetBorderWidth(cxpbsBottom));
}

// ---------------------------------------------------------------------------
// Placement
// ---------------------------------------------------------------------------

TRect TcxPopupWindow::GetOwnerScreenBounds() {
    if (!anchorParent_) throw EdxException(L"The popup window has no anchor parent");
    const TPoint topLeft = anchorParent_->ClientToScreen(TPoint{anchorBounds_.left, anchorBounds_.top});
    const TPoint bottomRight = anchorParent_->ClientToScreen(TPoint{anchorBounds_.right, anchorBounds_.bottom});
    return TRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void TcxPopupWindow::CalculatePosition(TPoint& p) {
    // Local copies: a flip never changes the stored alignments.
    int horz = horzAlignment_, vert = vertAlignment_;
    const bool vertical = popupDirection_ == 1;
    const TRect a = GetOwnerScreenBounds();
    const int w = Width(), h = Height();

    // C++ division truncates towards zero, as the placement needs.
    if (horz == 1) p.x = (a.left + a.right - w) / 2;
    // An anchor from 100 to 120 and a height of 60 give (220 - 60) / 2 = 80, so the popup spans 80
    // to 140, centred on 110.
    if (vert == 1) p.y = (a.top + a.bottom - h) / 2;

    // Picks the monitor. For side alignments the lambdas replace it with the anchor's edge, so a
    // popup that reaches onto a neighbouring screen is still fitted to the anchor's monitor.
    TPoint reference{p.x, p.y};
    auto placeHorz = [&] {
        if (horz == 0) {
            p.x = vertical ? a.left : a.left - w;
            reference.x = a.left;
        } else if (horz == 2) {
            p.x = vertical ? a.right - w : a.right;
            reference.x = a.right;
        }
    };
    auto placeVert = [&] {
        if (vert == 0) {
            p.y = vertical ? a.top - h : a.top;
            reference.y = a.top;
        } else if (vert == 2) {
            p.y = vertical ? a.bottom : a.bottom - h;
            reference.y = a.bottom;
        }
    };
    placeHorz();
    placeVert();

    const TRect wa = GetMonitorWorkArea(reference);

    if (vertical) {
        const int below = wa.bottom - a.bottom, above = a.top - wa.top;
        // Flips only when the popup overflows and the other side has more room; a tie favours
        // below. With a work area of 0 to 1040, an anchor from 1000 to 1020 and a height of 200,
        // the popup would end at 1220; 20 below against 1000 above puts it at 800.
        if (vert == 2 && p.y + h > wa.bottom && below < above)
            vert = 0;
        else if (vert == 0 && p.y < wa.top && below >= above)
            vert = 2;
        placeVert();
    } else {
        const int right = wa.right - a.right, left = a.left - wa.left;
        if (horz == 2 && p.x + w > wa.right && right < left)
            horz = 0;
        else if (horz == 0 && p.x < wa.left && right >= left)
            horz = 2;
        placeHorz();
    }

    if (vertical || horz == 1) {
        // The right edge is corrected before the left, so a popup wider than the work area ends up
        // flush left with its start visible. The flipping axis is clamped only when centred,
        // because a push there would slide the popup over its anchor.
        if (p.x + w > wa.right) p.x = wa.right - w;
        if (p.x < wa.left) p.x = wa.left;
    }
    if (!vertical || vert == 1) {
        if (p.y + h > wa.bottom) p.y = wa.bottom - h;
        if (p.y < wa.top) p.y = wa.top;
    }
}

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

void TcxPopupWindow::Paint() {
    TForm::Paint();
    DrawFrame();
}

void TcxPopupWindow::DrawFrame() {
    const TRect r{0, 0, Width(), Height()};
    switch (frameStyle_) {
        case 1: cxCanvas_->DrawFrame(r, frameLineColor_); break;
        case 2: cxCanvas_->DrawEdge(r, false, false); break;
        case 3:
            cxCanvas_->DrawEdge(r, false, true);
            // One pixel further in, so the two edges fill the width of 2 that GetFrameWidth
            // reports for this style.
            cxCanvas_->DrawEdge(RectInflate(r, -1, -1), false, false);
            break;
        default: break;
    }
}

// ---------------------------------------------------------------------------
// Activation
// ---------------------------------------------------------------------------

void TcxPopupWindow::Deactivate() {
    TForm::Deactivate();
    ClosePopup();
}

void TcxPopupWindow::Dispatch(TMessage& message) {
    // The form handles the message first, so VisibleChanged and the caption changes below come
    // after its own processing.
    TForm::Dispatch(message);
    switch (message.Msg) {
        case WM_ACTIVATE:
            if (LOWORD(message.WParam) != WA_INACTIVE) {
                // Keeps the caption of the window that gave up the
                // activation looking active while the popup is open.
                previousActiveWindow_ = reinterpret_cast<HWND>(message.LParam);
                if (previousActiveWindow_) SendMessageW(previousActiveWindow_, WM_NCACTIVATE, 1, 0);
            }
            break;
        case WM_ACTIVATEAPP:
            if (message.WParam == 0) {
                // Takes back the active look given on WM_ACTIVATE, since the whole application is
                // now inactive.
                if (previousActiveWindow_) SendMessageW(previousActiveWindow_, WM_NCACTIVATE, 0, 0);
                ClosePopup();
            }
            break;
        case CM_VISIBLECHANGED: VisibleChanged(); break;
        default: break;
    }
}
