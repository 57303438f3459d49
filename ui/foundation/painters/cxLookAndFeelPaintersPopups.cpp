// The base painter's filter button and glyph, popup borders, hints and
// screen tips, list popups, scroll-bar parts, size grips and the frame of
// resizable popup windows.
#include "ui/foundation/painters/cxLookAndFeelPainters.h"

#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/core/cxGeometry.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace painter_popups {

// The funnel outline, relative to its 6 x 6 box.
constexpr TPoint FilterGlyphOutline[13] = {{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 3}, {3, 3}, {3, 5},
                                           {2, 5}, {2, 3}, {1, 3}, {1, 2}, {0, 2}, {0, 0}};

constexpr TColor FilterActiveColor = static_cast<TColor>(0xFF2600);
constexpr TColor FilterInactiveColor = static_cast<TColor>(0x909090);
constexpr TColor FilterHotColor = static_cast<TColor>(0x303030);

// LayoutPopupPanel uses this to choose the grip's side, and the close button goes to the opposite
// one.
bool IsRightCorner(TcxCorner corner) { return corner == coTopRight || corner == coBottomRight; }
// Decides whether the panel sits below the client area or above it. LayoutPopupPanel,
// DrawPopupPanel's caller and the grip placement have to agree on this, or the panel would be
// painted where no room was left for it.
bool IsBottomCorner(TcxCorner corner) { return corner == coBottomLeft || corner == coBottomRight; }

// Turns a bitmap drawn for the bottom-right corner toward corner; each turn
// is its own inverse, so the same call turns it back.
void TurnToCorner(TcxBitmap& bitmap, TcxCorner corner) {
    // Top left is half a turn away from bottom right. The other two corners need a mirror image:
    // the flip alone exchanges top and bottom, and the flip with a half turn exchanges left and
    // right. No quarter turn is used, so width and height stay as they were and the bitmap still
    // fits its target rectangle.
    switch (corner) {
        case coTopLeft: bitmap.Rotate(ra180); break;
        case coTopRight: bitmap.Rotate(ra0, true); break;
        case coBottomLeft: bitmap.Rotate(ra180, true); break;
        case coBottomRight: break;
    }
}

}  // namespace painter_popups

// Filter controls -----------------------------------------------------------

TColor TcxCustomLookAndFeelPainter::FilterGlyphColor(TcxButtonState state, bool active) {
    // The active flag counts only in the default, normal and pressed states. A hot button has one
    // colour whether or not a filter is active, and the remaining states fall to the inactive
    // colour even when active is true.
    switch (state) {
        case cxbsDefault:
        case cxbsNormal:
        case cxbsPressed: return active ? painter_popups::FilterActiveColor : painter_popups::FilterInactiveColor;
        case cxbsHot: return painter_popups::FilterHotColor;
        default: return painter_popups::FilterInactiveColor;
    }
}

// Shifts the fixed outline to a 6 x 6 box centred in rect; with the box at 7, 7 the point {5, 2}
// lands on 12, 9. The last outline point repeats the first, which closes the line. A polyline uses
// just the pen, so the inside of the funnel keeps the background. The pen keeps the glyph's colour
// afterwards.
void TcxCustomLookAndFeelPainter::DrawFilterGlyph(TcxCanvas* canvas, const TRect& rect, TcxButtonState state,
                                                  bool active) {
    const TRect box = RectCenterBox(rect, 6, 6);
    std::vector<TPoint> points;
    points.reserve(13);
    for (const TPoint& p : painter_popups::FilterGlyphOutline) points.push_back(TPoint{box.left + p.x, box.top + p.y});
    canvas->GetPen()->SetColor(FilterGlyphColor(state, active));
    canvas->Polyline(points);
}

void TcxCustomLookAndFeelPainter::DrawFilterButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state,
                                                   bool active) {
    // With a clear brush Rectangle draws its outline alone and leaves the button's background
    // visible. The brush is set to solid at the end whatever its style was before the call.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->GetPen()->SetColor(FilterGlyphColor(state, active));
    canvas->Rectangle(rect);
    DrawFilterGlyph(canvas, rect, state, active);
    canvas->GetBrush()->SetStyle(bsSolid);
}

// Popups, hints and screen tips ---------------------------------------------

void TcxCustomLookAndFeelPainter::DrawPopupBorder(TcxCanvas* canvas, TRect& rect, bool active, int style) {
    // Style 1 draws one ring, style 3 two and style 2 four; other values draw none. Each ring
    // after the first is preceded by a one-pixel shrink of the caller's rectangle.
    if (style == 1) canvas->DrawFrame(rect, clBtnText);
    if (style == 2 || style == 3) {
        canvas->DrawTwoColorFrame(rect, cl3DLight, cl3DDkShadow);
        rect = RectInflate(rect, -1, -1);
        canvas->DrawTwoColorFrame(rect, clBtnHighlight, clBtnShadow);
    }
    // Style 2 continues inward from the two rings drawn above, so this block has to run after
    // them. The active flag affects these two inner rings only.
    if (style == 2) {
        rect = RectInflate(rect, -1, -1);
        canvas->DrawFrame(rect, active ? clInactiveBorder : clBtnFace);
        rect = RectInflate(rect, -1, -1);
        if (active)
            canvas->DrawFrame(rect, clBtnFace);
        else
            canvas->DrawTwoColorFrame(rect, clBtnShadow, clBtnHighlight);
    }
    // Steps past the last ring, so the caller gets back the area inside the border. A rectangle 0,
    // 0, 100, 50 becomes 4, 4, 96, 46 for style 2 and 2, 2, 98, 48 for style 3. Styles that draw
    // nothing also lose one pixel on each side.
    rect = RectInflate(rect, -1, -1);
}

void TcxCustomLookAndFeelPainter::DrawScreenTipWindow(TcxCanvas* canvas, const TRect& rect) {
    // The fill comes first and stops one pixel short of the edge, where the outline goes. The
    // outline is then drawn with a clear brush, since a solid one would paint over the fill.
    // Pixels cut off by the rounded corners are not painted here.
    FillHintBackground(canvas, RectInflate(rect, -1, -1), clDefault);
    canvas->GetPen()->SetColor(clWindowFrame);
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->NativeCanvas()->RoundRect(rect.left, rect.top, rect.right, rect.bottom, 2, 2);
    canvas->GetBrush()->SetStyle(bsSolid);
}

// Draws a dark row with a white row beneath it at the top of rect. The bottom of rect is not
// consulted, so the caller has to provide at least two rows.
void TcxCustomLookAndFeelPainter::DrawScreenTipSeparator(TcxCanvas* canvas, const TRect& rect) {
    canvas->FillRect(TRect{rect.left, rect.top, rect.right, rect.top + 1}, clWindowFrame);
    canvas->FillRect(TRect{rect.left, rect.top + 1, rect.right, rect.top + 2}, static_cast<TColor>(0xFFFFFF));
}

// List popups ---------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawListPopupBorder(TcxCanvas* canvas, const TRect& rect, bool raised) {
    // Works on a copy because each of the two rings moves the rectangle in by one pixel. The fill
    // then covers what is left: the whole of rect when not raised, otherwise rect less two pixels
    // on each side.
    TRect r = rect;
    if (raised) {
        canvas->DrawTwoColorFrame(r, cl3DLight, cl3DDkShadow);
        r = RectInflate(r, -1, -1);
        canvas->DrawTwoColorFrame(r, clBtnHighlight, clBtnShadow);
        r = RectInflate(r, -1, -1);
    }
    canvas->FillRect(r, clMenu);
}

void TcxCustomLookAndFeelPainter::DrawListPopupSelection(TcxCanvas* canvas, const TRect& rect, const TRect&) {
    canvas->FillRect(rect, clMenuHighlight);
}

void TcxCustomLookAndFeelPainter::DrawListPopupSeparator(TcxCanvas* canvas, const TRect& rect, const TRect&) {
    // Centres the two-row line vertically. For a rectangle from 10 to 20 this gives (10 + 20 - 2)
    // / 2 = 14, so rows 14 and 15 are drawn with four rows free above and four below.
    const int top = (rect.top + rect.bottom - 2) / 2;
    canvas->FillRect(TRect{rect.left, top, rect.right, top + 1}, clBtnShadow);
    canvas->FillRect(TRect{rect.left, top + 1, rect.right, top + 2}, clBtnHighlight);
}

// Scroll bars and size grips ------------------------------------------------

TcxArrowDirection TcxCustomLookAndFeelPainter::ArrowDirectionOfPart(bool horizontal, TcxScrollBarPart part) {
    // Parts other than sbpLineUp all yield the right or down arrow, so the answer is meaningful
    // only for the two line parts.
    if (horizontal) return part == sbpLineUp ? adLeft : adRight;
    return part == sbpLineUp ? adUp : adDown;
}

void TcxCustomLookAndFeelPainter::DrawScrollBarBackground(TcxCanvas* canvas, const TRect& rect, bool horizontal) {
    // The background has no part of its own and is drawn as the page-up area in its normal state,
    // so a painter that overrides PaintScrollBarPart styles it as well.
    PaintScrollBarPart(canvas, horizontal, rect, sbpPageUp, cxbsNormal);
}

void TcxCustomLookAndFeelPainter::DrawScrollBarArrow(TcxCanvas* canvas, const TRect& rect,
                                                     TcxArrowDirection direction, TcxButtonState state) {
    // Reverses ArrowDirectionOfPart: adLeft becomes horizontal with sbpLineUp, which that method
    // maps back to adLeft. The two have to change together.
    const bool horizontal = direction == adLeft || direction == adRight;
    const TcxScrollBarPart part = direction == adDown || direction == adRight ? sbpLineDown : sbpLineUp;
    PaintScrollBarPart(canvas, horizontal, rect, part, state);
}

void TcxCustomLookAndFeelPainter::GripSize(TSize& size) {
    // The width of a vertical scroll bar by the height of a horizontal one, which is the corner
    // box where the two meet.
    size = TSize{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
}

void TcxCustomLookAndFeelPainter::DrawSizeGrip(TcxCanvas* canvas, const TRect& rect) {
    // DrawFrameControl takes a pointer to a writable RECT, hence the copy. The system draws this
    // grip for the bottom-right corner, which is the orientation TurnToCorner starts from.
    RECT r = rect;
    DrawFrameControl(canvas->GetHandle(), &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

void TcxCustomLookAndFeelPainter::DrawSizeGripAtCorner(TcxCanvas* canvas, const TRect& rect, TcxCorner corner,
                                                       TColor backColor) {
    DrawMirroredToCorner(
        canvas, rect, backColor, [this](TcxCanvas* target, const TRect& area) { DrawSizeGrip(target, area); },
        corner);
}

void TcxCustomLookAndFeelPainter::SizeGripAreaSize(int, TSize& size) { GripSize(size); }

// Lets drawProc draw as if for the bottom-right corner, in coordinates that start at 0, 0, and
// places the result turned toward corner. The work is done on a bitmap because the turns act on
// finished pixels. An empty rect returns before a bitmap is made.
void DrawMirroredToCorner(TcxCanvas* canvas, const TRect& rect, TColor backColor, const TcxDrawProc& drawProc,
                          TcxCorner corner) {
    if (RectIsEmpty(rect)) return;
    const int width = RectWidth(rect), height = RectHeight(rect);
    const TRect whole{0, 0, width, height};
    TcxBitmap bitmap(width, height);
    // Gives drawProc the caller's brush, since the bitmap's canvas would otherwise start with its
    // own.
    bitmap.Canvas()->SetBrush(canvas->GetBrush());
    // clNone asks for the pixels already on the target as the background, so they must be painted
    // before this call.
    if (backColor == clNone)
        BitBlt(bitmap.Canvas()->Handle(), 0, 0, width, height, canvas->GetHandle(), rect.left, rect.top, SRCCOPY);
    else
        bitmap.GetcxCanvas()->FillRect(whole, backColor);
    // The background is turned before drawing and turned again after it, so it ends the way it
    // began. The drawing goes through the second turn alone and ends facing corner. Without the
    // first turn a copied background would come out mirrored.
    painter_popups::TurnToCorner(bitmap, corner);
    if (drawProc) drawProc(bitmap.GetcxCanvas(), whole);
    painter_popups::TurnToCorner(bitmap, corner);
    BitBlt(canvas->GetHandle(), rect.left, rect.top, width, height, bitmap.Canvas()->Handle(), 0, 0, SRCCOPY);
}

// Resizable popups ----------------------------------------------------------

void TcxCustomLookAndFeelPainter::LayoutPopupPanel(TRect& clientRect, TRect& panelRect, TRect& gripRect,
                                                   TRect& closeButtonRect, TcxCorner corner, const TRect& borders,
                                                   const TRect& panelBorders, int panelHeight, bool showCloseButton,
                                                   bool showGrip) {
    TSize grip{}, closeButton{};
    GripSize(grip);
    SmallCloseButtonSize(closeButton);
    // Zero asks for an automatic height, the largest of three minimums. With a scroll bar height
    // of 17, a grip height of 17 and a close button height of 10 these are 20, 21 and 16, so the
    // panel is 21 high. The 4 added to the grip leaves room for its two-pixel inset.
    if (panelHeight == 0)
        panelHeight = std::max({GetSystemMetrics(SM_CYHSCROLL) + 3, static_cast<int>(grip.cy) + 4, static_cast<int>(closeButton.cy) + 6});

    // clientRect enters as the area to divide and leaves as the part that remains for the content.
    // With 1, 1, 199, 299 after the borders, a bottom corner and a panel height of 21, the panel
    // takes rows 278 to 299 and the client area ends at 278.
    clientRect = RectDeflateByMargins(clientRect, borders);
    panelRect = clientRect;
    if (painter_popups::IsBottomCorner(corner)) {
        panelRect.top = panelRect.bottom - panelHeight;
        clientRect.bottom = panelRect.top;
    } else {
        panelRect.bottom = panelRect.top + panelHeight;
        clientRect.top = panelRect.bottom;
    }

    if (!showGrip) {
        gripRect = NullRect;
    } else {
        // Starts from the whole panel and cuts it down to the grip's size, two pixels in from the
        // panel's edges at the chosen corner.
        gripRect = panelRect;
        if (painter_popups::IsRightCorner(corner)) {
            gripRect.right -= 2;
            gripRect.left = gripRect.right - grip.cx;
        } else {
            gripRect.left += 2;
            gripRect.right = gripRect.left + grip.cx;
        }
        if (painter_popups::IsBottomCorner(corner)) {
            gripRect.bottom -= 2;
            gripRect.top = gripRect.bottom - grip.cy;
        } else {
            gripRect.top += 2;
            gripRect.bottom = gripRect.top + grip.cy;
        }
    }

    if (!showCloseButton) {
        closeButtonRect = NullRect;
    } else {
        // The close button sits at the end of the panel away from the grip's corner. It is centred
        // in a square whose side is the panel's inner height, so its margins follow the panel
        // height.
        const TRect inner = RectDeflateByMargins(panelRect, panelBorders);
        const int side = RectHeight(inner);
        const TRect square = painter_popups::IsRightCorner(corner) ? TRect{inner.left, inner.top, inner.left + side, inner.bottom}
                                                   : TRect{inner.right - side, inner.top, inner.right, inner.bottom};
        closeButtonRect = RectCenterBoxBySize(square, closeButton);
    }
}

void TcxCustomLookAndFeelPainter::DrawPopupPanel(TcxCanvas* canvas, const TRect& panel, const TRect& panelBorders,
                                                 TColor frameColor, TcxButtonState buttonState, TcxCorner corner,
                                                 const TRect& closeButtonRect, const TRect& gripRect, bool showClose,
                                                 bool showGrip) {
    // An empty panel (a client area reaching the window's edge) has nothing
    // to fill; its inner rectangle may be turned inside out.
    const bool hasPanel = !RectIsEmpty(panel);
    const TRect inner = RectDeflateByMargins(panel, panelBorders);
    if (hasPanel) {
        // Excluding the inner rectangle leaves only the strips given by panelBorders to receive
        // the frame colour. The saved region has to come back before the next steps, because the
        // inner area is filled later.
        canvas->PushClipRegion();
        canvas->ExcludeClipRect(inner);
        canvas->FillRect(panel, frameColor);
        canvas->PopClipRegion();
    }

    // The grip is put together on a bitmap and copied in one step. The window content is painted
    // into the bitmap first because clNone makes DrawSizeGripAtCorner keep those pixels as the
    // background.
    if (showGrip && !RectIsEmpty(gripRect)) {
        TcxBitmap grip(RectWidth(gripRect), RectHeight(gripRect));
        const TRect whole{0, 0, RectWidth(gripRect), RectHeight(gripRect)};
        FillWindowContent(grip.GetcxCanvas(), whole);
        DrawSizeGripAtCorner(grip.GetcxCanvas(), whole, corner, clNone);
        BitBlt(canvas->GetHandle(), gripRect.left, gripRect.top, whole.right, whole.bottom, grip.Canvas()->Handle(), 0,
               0, SRCCOPY);
        // Keeps the later content fill from covering the finished grip. The exclusions for the
        // grip, close button and panel are not undone here, so they still apply to what the caller
        // draws next on this canvas.
        canvas->ExcludeClipRect(gripRect);
    }
    if (showClose && !RectIsEmpty(closeButtonRect)) {
        FillWindowContent(canvas, closeButtonRect);
        DrawSmallCloseButton(canvas, closeButtonRect, buttonState);
        canvas->ExcludeClipRect(closeButtonRect);
    }
    // The fill has to come last: the grip and close button are already cut out of the clip region,
    // so it paints just the space around them.
    if (hasPanel) {
        if (!RectIsEmpty(inner)) FillWindowContent(canvas, inner);
        canvas->ExcludeClipRect(panel);
    }
}

void TcxCustomLookAndFeelPainter::DrawPopupWindowFrame(HWND window, bool hotFlag, bool downFlag, TcxCorner corner,
                                                       const TRect& closeButtonRect, const TRect& gripRect,
                                                       TColor frameColor) {
    TcxPaintCanvas* canvas = cxPaintCanvas();
    if (canvas == nullptr) return;
    // Declared before the scope guard on purpose: locals are destroyed in reverse order, so
    // painting ends while the window DC is still held.
    const TWindowDC dc(window, TWindowDCArea::Whole);
    if (dc.Get() == nullptr) return;
    canvas->BeginPaintDC(dc.Get());
    // The level is closed and the DC given back also when drawing fails.
    const TScopeGuard endPaint([canvas] { canvas->EndPaint(); });
    RECT windowRect{};
    GetWindowRect(window, &windowRect);
    const TPoint origin{windowRect.left, windowRect.top};
    const TRect windowBounds = RectMoveToOrigin(windowRect);
    RECT client{};
    GetClientRect(window, &client);
    // Converts the client area's two corners to screen coordinates. Subtracting the window's
    // origin then puts it in the same system as the whole-window DC, whose 0, 0 is the window's
    // corner.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const TRect clientBounds = RectOffsetByPoint(client, origin, false);
    // The gap at the left is taken as the border width on all four sides. For a window of 200 x
    // 300 whose client area is 1, 1, 199, 279 it is 1, and with a bottom corner the panel becomes
    // 1, 279, 199, 299.
    const int borderWidth = clientBounds.left;

    TRect panel = RectInflate(windowBounds, -borderWidth, -borderWidth);
    if (painter_popups::IsBottomCorner(corner))
        panel.top = clientBounds.bottom;
    else
        panel.bottom = clientBounds.top;

    if (borderWidth > 0) canvas->DrawFrame(windowBounds, frameColor, borderWidth);

    TcxButtonState state = cxbsNormal;
    // Both flags together mean pressed, and exactly one of them means hot, so a button held down
    // without the hot flag still shows as hot.
    if (hotFlag && downFlag)
        state = cxbsPressed;
    else if (hotFlag != downFlag)
        state = cxbsHot;
    // The one-pixel line goes on the side of the panel that faces the client area.
    const TRect panelBorders = painter_popups::IsBottomCorner(corner) ? TRect{0, 1, 0, 0} : TRect{0, 0, 0, 1};
    // The button and grip rectangles are expected in screen coordinates, since the window's origin
    // is taken off them here. Both show flags are true, so a part is hidden by passing an empty
    // rectangle such as the NullRect from LayoutPopupPanel; the shift leaves it empty.
    DrawPopupPanel(canvas, panel, panelBorders, frameColor, state, corner,
                   RectOffsetByPoint(closeButtonRect, origin, false), RectOffsetByPoint(gripRect, origin, false),
                   true, true);
}
