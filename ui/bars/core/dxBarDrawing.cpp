/*
 * Paints the parts that the bars share directly on a device context (frames, backgrounds, glyphs,
 * arrows, the size grip) and fades windows in. The arrow functions all end in dxBarDrawArrow,
 * which fills a triangle through dxBarFillPolygon, and dxBarDrawGlyph picks a draw mode before
 * handing over to DrawGlyphOrImage. The clip-region functions and the parent-background functions
 * work in pairs: what the first call stores, the caller must keep and pass to the second, on the
 * same DC.
 */
#include "ui/bars/core/dxBarDrawing.h"

#include "platform/controls/controls.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/core/dxBarTiming.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/messages/cxControls.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// GDI helpers
// ---------------------------------------------------------------------------

void dxBarFreeGDIObject(HGDIOBJ& handle) {
    // The caller's handle is cleared after the delete, so a second call with the same variable
    // does nothing.
    if (!handle) return;
    DeleteObject(handle);
    handle = nullptr;
}

// SelectObject returns the object it replaces, and that one is deleted. Putting prevObject back
// first matters, as a pen or brush must not be deleted while a DC still has it selected.
void dxBarSelectBackGDIObject(HDC dc, HGDIOBJ prevObject) { DeleteObject(SelectObject(dc, prevObject)); }

void dxBarFillPolygon(HDC dc, const POINT* points, int lastIndex, TColor penColor, TColor brushColor) {
    // The handles are declared before the selections, so at the end the selections go first and
    // neither object is deleted while selected.
    const TPenHandle pen(CreatePen(PS_SOLID, 1, ColorToRGB(penColor)));
    const TBrushHandle brush(CreateSolidBrush(ColorToRGB(brushColor)));
    const TSelectObject selectPen(dc, pen.Get());
    const TSelectObject selectBrush(dc, brush.Get());
    // lastIndex is the index of the last point, not a count: 2 means a triangle of three points.
    Polygon(dc, points, lastIndex + 1);
}

void dxBarClipOutFrame(TcxCanvas* canvas, const TRect& outerRect, const TRect& innerRect) {
    // The region is the outer rectangle without the inner one. Subtracting it from the clipping
    // protects the border band from later drawing, while the inside can still be painted.
    auto frame = TcxRegion::CreateRect(outerRect);
    frame->CombineRect(innerRect, rcmSubtract);
    canvas->SetClipRegion(std::move(frame), rcmSubtract);
}

// ---------------------------------------------------------------------------
// Frames and fills
// ---------------------------------------------------------------------------

void dxBarFrameHighlight(HDC dc, const TRect& rect) { FrameRect(dc, &rect, GetSysColorBrush(COLOR_HIGHLIGHT)); }

// Two one-pixel frames, one inside the other: for 0,0,10,10 the second is 1,1,9,9.
void dxBarDoubleFrame(HDC dc, const TRect& rect, int sysColorIndex) {
    const HBRUSH brush = GetSysColorBrush(sysColorIndex);
    TRect r = rect;
    FrameRect(dc, &r, brush);
    InflateRect(&r, -1, -1);
    FrameRect(dc, &r, brush);
}

void dxBarDottedFrame(HDC dc, const TRect& rect) {
    const COLORREF color = GetSysColor(COLOR_BTNTEXT);
    TRect r = rect;
    // Two rings at most; a rectangle that shrinks to nothing after the first gets no second.
    for (int ring = 0; ring < 2 && r.left < r.right && r.top < r.bottom; ++ring) {
        // Each pixel of the ring once: the top and bottom rows whole, the
        // side columns between them.
        auto dot = [&](int x, int y) {
            // Only pixels with an even coordinate sum are set, so the dots of both rings fall on
            // one checkerboard, and frames that touch continue the same pattern.
            if ((x + y) % 2 == 0) SetPixel(dc, x, y, color);
        };
        for (int x = r.left; x < r.right; ++x) {
            dot(x, r.top);
            if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
        }
        for (int y = r.top + 1; y < r.bottom - 1; ++y) {
            dot(r.left, y);
            if (r.right - 1 > r.left) dot(r.right - 1, y);
        }
        InflateRect(&r, -1, -1);
    }
}

void dxBarDrawHatch(HDC dc, const TRect& rect) { DrawHatchOnDC(dc, rect, clBlack, clBtnFace, 2, 20, 170); }

void dxBarPaintBackground(HDC dc, const TRect& rect, const TRect& originRect, HBRUSH brush, TColor color,
                          TBitmap* bitmap) {
    // A bitmap that is not empty goes before the brush, and the colour is used only when there is
    // neither.
    if (bitmap && !bitmap->GetEmpty()) {
        dxBarTileBitmap(dc, rect, originRect, bitmap);
    } else if (brush) {
        FillRect(dc, &rect, brush);
    } else {
        const TBrushHandle solid(CreateSolidBrush(ColorToRGB(color)));
        FillRect(dc, &rect, solid.Get());
    }
}

void dxBarTileBitmap(HDC dc, const TRect& rect, const TRect& originRect, TBitmap* bitmap) {
    const int w = bitmap ? bitmap->GetWidth() : 0;
    const int h = bitmap ? bitmap->GetHeight() : 0;
    // A missing or empty bitmap ends here, which also keeps the divisions below from a zero size.
    if (w <= 0 || h <= 0 || IsRectEmpty(&originRect)) return;
    TRegionHandle saved;
    bool savedExists = false;
    dxBarPushClipRegion(dc, saved, savedExists);
    const TScopeGuard restore([&] { dxBarPopClipRegion(dc, saved, savedExists); });
    // Whole tiles are drawn below and overlap the edges, so they are cut to rect; the guard brings
    // the earlier clipping back.
    IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    const HDC source = bitmap->Canvas()->Handle();
    // Floor division, so that an origin left of or above 0 still aligns.
    auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    // originRect gives the place of rect within the tiled surface. With tiles 8 wide and
    // originRect.left 10, the first column is 1 and is drawn at rect.left - 2, so rect begins with
    // the tile's third pixel column. For an origin of -5 the floor gives column -1, where plain
    // division would give 0 and leave a gap.
    for (int row = floorDiv(originRect.top, h); row <= floorDiv(originRect.bottom - 1, h); ++row)
        for (int column = floorDiv(originRect.left, w); column <= floorDiv(originRect.right - 1, w); ++column)
            BitBlt(dc, w * column + rect.left - originRect.left, h * row + rect.top - originRect.top, w, h, source,
                   0, 0, SRCCOPY);
}

void dxBarBeginDrawParentBackground(TWinControl* parentForm, TWinControl* barControl, HDC dc, TPoint& offset,
                                    TPoint& prevOrg, TRect& rect) {
    // Without both windows the offset stays zero, and the DC and rect are left where they were.
    offset = TPoint{0, 0};
    if (parentForm && barControl && parentForm->HandleAllocated() && barControl->HandleAllocated())
        offset = MapWindowPoint(barControl->Handle(), parentForm->Handle(), TPoint{0, 0});
    // Moves the DC's origin so that drawing in the form's coordinates lands on the bar. For a bar
    // at 30,10 in the form, a rect of 0,0,100,20 becomes 30,10,130,30 and still covers the same
    // pixels. prevOrg is what dxBarEndDrawParentBackground needs to undo this.
    OffsetWindowOrgEx(dc, offset.x, offset.y, &prevOrg);
    rect = RectOffsetByPoint(rect, offset);
}

void dxBarEndDrawParentBackground(HDC dc, const TPoint& prevOrg) { SetWindowOrgEx(dc, prevOrg.x, prevOrg.y, nullptr); }

// ---------------------------------------------------------------------------
// Glyphs
// ---------------------------------------------------------------------------

TcxImageDrawMode dxBarGlyphDrawMode(const TdxBarGlyphState& state, int screenBitsPerPixel) {
    // The order of the tests is the precedence: disabled goes before grayed, and both before the
    // flat effects, so a disabled glyph is never lightened or shadowed.
    if (!state.Enabled) return state.FadeDisabled ? dmFaded : dmDisabled;
    if (state.Grayed) return dmGrayed;
    if (!state.FlatEffects) return dmNormal;
    // Lightening is for glyphs that are not selected, and only on screens with more than 8 bits
    // per pixel.
    if (!state.Selected && !state.NoDarken && dxBarDarkGlyphsEnabled && screenBitsPerPixel > 8) return dmLightened;
    if (state.Selected && state.ShadowSelected && !state.NoShadow) return dmShadowed;
    return dmNormal;
}

void dxBarDrawImageOnly(HDC dc, const TRect& rect, TBitmap* bitmap, bool enabled) {
    DrawGlyphOrImage(dc, rect, rect, true, clNone, nullptr, false, enabled ? dmNormal : dmDisabled, -1, nullptr,
                     bitmap);
}

void dxBarDrawGlyph(HDC dc, HBRUSH brush, const TRect& itemRect, const TRect& glyphRect, TBitmap* glyph,
                    TCustomImageList* imageList, int imageIndex, TColor backgroundColor,
                    const TdxBarGlyphState& state, bool smooth, bool useGlyphTransparency) {
    if (HasGlyph(glyph)) backgroundColor = clNone;
    const TcxImageDrawMode mode = dxBarGlyphDrawMode(state, dxBarScreenBitsPerPixel);
    // The brush is laid into the DC first, which the glyph drawing then
    // takes as its background: a pattern brush keeps the DC's alignment.
    if (brush) FillRect(dc, &itemRect, brush);
    DrawGlyphOrImage(dc, glyphRect, itemRect, useGlyphTransparency, backgroundColor, nullptr, smooth, mode,
                     imageIndex, imageList, glyph);
}

// ---------------------------------------------------------------------------
// Arrows and the size grip
// ---------------------------------------------------------------------------

void dxBarDrawArrow(HDC dc, const TRect& rect, bool vertical, int size, bool selected, bool enabled, bool flat,
                    TColor color) {
    // clDefault asks for the colour that fits the state; an explicit colour is used as given, also
    // for a disabled arrow.
    if (color == clDefault) {
        if (!enabled)
            color = clBtnShadow;
        else if (selected)
            color = IsWhiteButtonFace() ? clBtnFace : clHighlightText;
        else
            color = clBtnText;
    }
    POINT p[3];
    int x, y;
    if (vertical) {
        // The base is 2 * size - 1 pixels and the height is size, which gives a symmetrical tip
        // one pixel wide. Size 4 in a rectangle of 0,0,20,20 gives x = 6 and y = 8, hence the
        // points 6,8 and 12,8 and the tip at 9,11.
        x = (rect.left + rect.right - (2 * size - 1)) / 2;
        y = (rect.top + rect.bottom - size) / 2;
        p[0] = {x, y};
        p[1] = {x + 2 * size - 2, y};
        p[2] = {x + size - 1, y + size - 1};
    } else {
        x = (rect.left + rect.right - size) / 2;
        y = (rect.top + rect.bottom - (2 * size - 1)) / 2;
        p[0] = {x, y};
        p[1] = {x, y + 2 * size - 2};
        p[2] = {x + size - 1, y + size - 1};
    }
    dxBarFillPolygon(dc, p, 2, color, color);
    // Only a disabled arrow that is not flat gets the highlight edge.
    if (enabled || flat) return;
    const TPenHandle pen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)));
    const TSelectObject selectPen(dc, pen.Get());
    if (vertical) {
        // Two slanting lines just outside the right edge give the engraved look. LineTo leaves out
        // its end point, so for the arrow above the first line sets 10,11 and 11,10 and 12,9.
        MoveToEx(dc, x + size, y + size - 1, nullptr);
        LineTo(dc, x + 2 * size - 1, y);
        MoveToEx(dc, x + size, y + size, nullptr);
        LineTo(dc, x + 2 * size, y);
    } else {
        MoveToEx(dc, x + size - 1, y + size, nullptr);
        LineTo(dc, x, y + 2 * size - 1);
        MoveToEx(dc, x + size, y + size, nullptr);
        LineTo(dc, x, y + 2 * size);
    }
}

void dxBarDrawArrowEx(HDC dc, const TRect& rect, BYTE direction, int size, bool selected, bool enabled, bool flat,
                      TColor color) {
    // Direction 1 is the arrow pointing down; every other value gives the one pointing right.
    dxBarDrawArrow(dc, rect, direction == 1, size, selected, enabled, flat, color);
}

int dxBarArrowSizeFor(const TRect& rect, bool vertical) {
    // The margins are 8 pixels across for a vertical arrow and 6 for a horizontal one. A width of
    // 21 leaves d = 13 and size 7, whose base of 13 fills it exactly; a width of 20 leaves 12 and
    // size 5. Small or negative room ends at the minimum of 3.
    const int d = vertical ? (rect.right - rect.left) - 8 : (rect.bottom - rect.top) - 6;
    return std::max((d - 1) / 2 + (d % 2 != 0 ? 1 : 0), 3);
}

void dxBarDrawArrowSized(HDC dc, const TRect& rect, bool vertical, bool selected, bool enabled, bool flat,
                         TColor color) {
    dxBarDrawArrow(dc, rect, vertical, dxBarArrowSizeFor(rect, vertical), selected, enabled, flat, color);
}

void dxBarDrawDropDownArrow(HDC dc, const TRect& rect, BYTE direction, bool selected, bool enabled, bool flat,
                            TColor color) {
    dxBarDrawArrowSized(dc, rect, direction == 1, selected, enabled, flat, color);
}

void dxBarDrawSizeGrip(HDC dc, const TRect& rect) {
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0) return;
    const TRect local{0, 0, w, h};
    // The background under the grip.
    const TMemoryDC copyDC(CreateCompatibleDC(dc));
    // Made to match dc and not copyDC: a new memory DC holds a one-bit bitmap, and a bitmap made
    // to match it would be monochrome.
    const TBitmapHandle copy(CreateCompatibleBitmap(dc, w, h));
    const TSelectObject selectCopy(copyDC.Get(), copy.Get());
    BitBlt(copyDC.Get(), 0, 0, w, h, dc, rect.left, rect.top, SRCCOPY);
    // The system's grip on the button face.
    const TMemoryDC gripDC(CreateCompatibleDC(dc));
    const TBitmapHandle grip(CreateCompatibleBitmap(dc, w, h));
    const TSelectObject selectGrip(gripDC.Get(), grip.Get());
    TRect gripRect = local;
    DrawFrameControl(gripDC.Get(), &gripRect, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    // White where the grip shows the button face, black on its lines.
    const TMemoryDC maskDC(CreateCompatibleDC(dc));
    const TBitmapHandle mask(CreateBitmap(w, h, 1, 1, nullptr));
    const TSelectObject selectMask(maskDC.Get(), mask.Get());
    // In a copy from colour to monochrome, pixels equal to the source DC's background colour
    // become white and all others black, so this colour decides what counts as grip line.
    SetBkColor(gripDC.Get(), GetSysColor(COLOR_BTNFACE));
    BitBlt(maskDC.Get(), 0, 0, w, h, gripDC.Get(), 0, 0, SRCCOPY);
    // The copy goes white on the lines, the grip white off them; AND-ed
    // together, the lines come over the background.
    SetBkColor(copyDC.Get(), RGB(255, 255, 255));
    SetTextColor(copyDC.Get(), RGB(0, 0, 0));
    // MERGEPAINT ORs in the inverted mask: black line pixels turn the copy white, and white ones
    // leave the background as it was.
    BitBlt(copyDC.Get(), 0, 0, w, h, maskDC.Get(), 0, 0, MERGEPAINT);
    SetBkColor(gripDC.Get(), RGB(255, 255, 255));
    SetTextColor(gripDC.Get(), RGB(0, 0, 0));
    BitBlt(gripDC.Get(), 0, 0, w, h, maskDC.Get(), 0, 0, SRCPAINT);
    BitBlt(copyDC.Get(), 0, 0, w, h, gripDC.Get(), 0, 0, SRCAND);
    BitBlt(dc, rect.left, rect.top, w, h, copyDC.Get(), 0, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------
// Clip regions
// ---------------------------------------------------------------------------

int dxBarPushClipRegion(HDC dc, TRegionHandle& rgn, bool& rgnExists) {
    // GetClipRgn fills an existing region and creates none, so an empty one is made for it first.
    rgn.Reset(CreateRectRgn(0, 0, 0, 0));
    const int result = GetClipRgn(dc, rgn.Get());
    rgnExists = result == 1;
    // Gives 0 when a clip region was saved, -1 when the DC had none and -2 on an error; rgnExists
    // is true only in the first case.
    return result - 1;
}

void dxBarPopClipRegion(HDC dc, TRegionHandle& rgn, bool rgnExists) {
    // Selecting a null region removes the clipping, which is the earlier state of a DC that had no
    // clip region.
    SelectClipRgn(dc, rgnExists ? rgn.Get() : nullptr);
    rgn.Reset();
}

void dxBarUniteClipRect(HDC dc, const TRect& rect) {
    const TRegionHandle region(CreateRectRgnIndirect(&rect));
    // The DC takes a copy of the region, so the local one can be freed on return.
    ExtSelectClipRgn(dc, region.Get(), RGN_OR);
}

// ---------------------------------------------------------------------------
// Fade-in
// ---------------------------------------------------------------------------

void dxBarFadeInWindow(HWND wnd, int time) {
    constexpr UINT showFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW;
    const TdxBarSetLayeredWindowAttributes setAttributes = dxBarSetLayeredWindowAttributes();
    // Without layered windows, or with no time to fade, the window is shown at once, without being
    // activated.
    if (!setAttributes || time <= 0) {
        SetWindowPos(wnd, nullptr, 0, 0, 0, 0, showFlags);
        return;
    }
    const LONG prevExStyle = GetWindowLongW(wnd, GWL_EXSTYLE);
    // Restores the style on every way out, so the window is layered only during the fade.
    const TScopeGuard restore([&] { SetWindowLongW(wnd, GWL_EXSTYLE, prevExStyle); });
    SetWindowLongW(wnd, GWL_EXSTYLE, prevExStyle | WS_EX_LAYERED);
    // Made fully transparent before it is shown, so it does not flash up opaque first.
    setAttributes(wnd, 0, 0, LWA_ALPHA);
    SetWindowPos(wnd, nullptr, 0, 0, 0, 0, showFlags);
    const std::int64_t start = GetPreciseTickCount();
    const std::int64_t end = start + MillisecondsToTicks(time);
    std::int64_t now;
    do {
        // Held at end, so the last round always sets alpha to 255 and the loop stops there,
        // however late it comes.
        now = std::min(end, GetPreciseTickCount());
        // Halfway through the time this gives 127. The test on end avoids a division by zero when
        // the time comes to no ticks.
        const auto alpha = static_cast<BYTE>(end > start ? 255 * (now - start) / (end - start) : 255);
        setAttributes(wnd, 0, alpha, LWA_ALPHA);
        // The loop does not return until the fade is over, so waiting paint messages are handled
        // here to keep windows drawn meanwhile.
        dxBarProcessPaintMessages();
    } while (now != end);
}
