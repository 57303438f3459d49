// The bar painter's operations that read a bar window (its text size, its
// separator spacing, its orientation, its font): declared with the painter
// in ui/bars/manager/painter/dxBarPainter.h, defined here beside the window class
// they ask.
#include "ui/bars/manager/painter/dxBarPainter.h"

#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarHintWindow.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarDrawing.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"

#include <algorithm>

#include <cmath>
#include <cstdlib>

// ---------------------------------------------------------------------------
// Menu windows
// ---------------------------------------------------------------------------

// The icon area (glyph column) of a menu: 40 pixels at the window's text
// scale for large menu items, else the window's text size.
// The menu's glyph column: the icon area its drawing constants measured.
int TdxBarPainter::SubMenuGetSideStripWidth(TdxBarSubMenuControl* subMenu) {
    return subMenu ? subMenu->IconColumnWidth() : 0;
}

// A menu's background: its background picture tiled from the client origin
// (so that any part drawn alone lines up with the rest), else the brush or
// colour (no colour: the menu colour).
void TdxBarPainter::SubMenuFillBackground(TdxBarSubMenuControl* subMenu, TcxCanvas* canvas, const TRect& r,
                                          HBRUSH brush, TColor color) {
    dxBarPaintBackground(canvas->GetHandle(), r, subMenu ? subMenu->ClientRect() : r, brush,
                         color == clNone ? clMenu : color, subMenu ? subMenu->GetBackgroundBitmap() : nullptr);
}

// The detach caption band: the caption text height and its margins (only
// the margins without a menu window).
int TdxBarPainter::SubMenuGetDetachCaptionHeight(TdxBarSubMenuControl* subMenu) {
    return subMenu ? subMenu->GetDetachCaptionTextHeight() + 3 : 3;
}

// The menu window's border: its top row and left column in the button
// face, the bottom and right edges raised; a detachable menu's caption
// band below the top edge, framed, with the caption in it.
void TdxBarPainter::SubMenuDrawNonClientArea(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r) {
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    const RECT left{r.left, r.top, r.left + 1, r.bottom - 1};
    FillRect(dc, &left, face);
    const RECT top{r.left + 1, r.top, r.right - 1, r.top + 1};
    FillRect(dc, &top, face);
    RECT edge = r;
    DrawEdge(dc, &edge, BDR_RAISEDOUTER, BF_BOTTOM | BF_RIGHT);
    if (!subMenu || !subMenu->IsDetachable()) return;
    RECT band = r;
    InflateRect(&band, -1, -1);
    DrawEdge(dc, &band, BDR_RAISEDINNER, BF_TOP | BF_LEFT | BF_RIGHT);
    InflateRect(&band, -1, -1);
    band.bottom = band.top + subMenu->GetDetachCaptionHeight() - 1;
    FrameRect(dc, &band, face);
    SubMenuDrawDetachCaption(subMenu, dc, subMenu->GetDetachCaptionRect());
}

// The detach caption in the caption colours: active while the pointer is
// over it (the caption is selected), inactive otherwise.
void TdxBarPainter::SubMenuDrawDetachCaption(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r) {
    const bool hot = subMenu && subMenu->DetachCaptionSelected();
    FillRect(dc, &r, GetSysColorBrush(hot ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
}

// The frame between the border and the rows: a raised inner edge (joined
// to the caption band above on a detachable menu), and inside it a frame
// in the menu's brush.
void TdxBarPainter::SubMenuDrawBorder(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r, HBRUSH brush) {
    RECT frame = r;
    if (subMenu && subMenu->IsDetachable()) frame.top -= 2;
    DrawEdge(dc, &frame, BDR_RAISEDINNER, BF_RECT);
    InflateRect(&frame, -1, -1);
    if (brush) FrameRect(dc, &frame, brush);
}

// The glyph column's right edge: the side bar and the icon area.
int TdxBarPainter::SubMenuGetIconColumnWidth(TdxBarSubMenuControl* subMenu) {
    int width = (subMenu ? subMenu->GetSideBarWidth() : 0) + SubMenuGetSideStripWidth(subMenu);
    AdjustMenuItemHeight(width);
    return width;
}

namespace {

// The separator above a row whose control is selected and pressed (the
// group start of an open entry) joins the row's pressed look.
bool IsPressedGroupStart(TdxBarItemControl* control) {
    return control && control->IsSelected() && control->PressedState();
}

// The row a scroll button lies over: the row at the top index for the top
// button, the last laid-out row for the bottom one; nil when there is none.
TdxBarItemControl* RowAtScrollButton(TdxBarSubMenuControl* subMenu, bool bottom) {
    TdxBarItemLinks* links = subMenu->ItemLinks();
    const int top = std::max(subMenu->TopIndex(), 0);
    if (!links || top >= links->GetVisibleItemCount()) return nullptr;
    if (!bottom) return links->GetVisibleItem(top)->Control();
    TdxBarItemControl* last = nullptr;
    for (int i = top; i < links->GetVisibleItemCount(); ++i) {
        TdxBarItemLink* link = links->GetVisibleItem(i);
        if (link->ItemRect().bottom == 0) break;
        last = link->Control();
    }
    return last;
}

// The height of a normal row of the menu.
int NormalRowHeight(TdxBarPainter* painter, TdxBarSubMenuControl* subMenu) {
    int height = subMenu->TextHeight();
    painter->AdjustMenuItemHeight(height);
    return height;
}

}  // namespace

// The band of the menu's separator height ending at the row's top.
void TdxBarPainter::SubMenuCalcSeparatorRect(TdxBarSubMenuControl* subMenu, TdxBarItemControl* control,
                                             const TRect& r0, TRect& r) {
    r = r0;
    if (IsPressedGroupStart(control)) --r.top;
    r.bottom = r.top;
    r.top -= subMenu ? subMenu->GetSeparatorSize() : SubMenuGetSeparatorHeight();
}

// The band in the row's background (a pressed group start's in the
// selected brush), then the etched line in its middle.
void TdxBarPainter::SubMenuPaintSeparator(TdxBarSubMenuControl* subMenu, TdxBarItemControl* control,
                                          TcxCanvas* canvas, const TRect& r) {
    if (!control) return;
    TCustomdxBarControl* bar = control->BarWindow();
    HBRUSH brush = nullptr;
    int shift = 0;
    if (IsPressedGroupStart(control)) {
        brush = bar->GetSelectedBrush();
    } else {
        brush = bar->GetBackgroundBrush();
        if (control->IsSelected() && !(subMenu && subMenu->GetSideBarWidth() > 0)) shift = 1;
    }
    FillItemBackground(control, canvas->GetHandle(), TRect{r.left - shift, r.top, r.right + 2 * shift, r.bottom},
                       brush, false);
    TRect line = r;
    InflateRect(&line, -SubMenuGetSeparatorIndent(), -4);
    DrawMenuSeparatorLine(canvas, line);
}

void TdxBarPainter::SubMenuFillRestOfBackground(TdxBarSubMenuControl* subMenu, TcxCanvas* canvas, const TRect& r,
                                                const TRect& itemR) {
    canvas->ExcludeClipRect(itemR);
    SubMenuFillBackground(subMenu, canvas, r, subMenu ? subMenu->GetMenuBrush() : SubMenuGetItemBrush(subMenu),
                          clNone);
}

// A scroll button is as high as a normal row of the menu.
int TdxBarPainter::SubMenuGetScrollButtonHeight(TdxBarSubMenuControl* subMenu) {
    return NormalRowHeight(this, subMenu);
}

void TdxBarPainter::SubMenuGetScrollButtonRect(TdxBarSubMenuControl* subMenu, bool bottom, TRect& r) {
    r = subMenu->ContentRect();
    const int height = SubMenuGetScrollButtonHeight(subMenu);
    if (bottom)
        r.top = r.bottom - height;
    else
        r.bottom = r.top + height;
}

// The look-and-feel triangle for r, made symmetric on the pixel grid, filled
// through a clip of its own shape and then kept out of the canvas clip.
void TdxBarPainter::DrawScrollArrow(TdxBarSubMenuControl* subMenu, TcxCanvas* canvas, const TRect& r, TColor color,
                                    int direction) {
    int size = GetScrollArrowSize(NormalRowHeight(this, subMenu));
    if (size <= 0 || direction < adUp || direction > adRight) return;
    TcxArrowPoints points{};
    const auto arrowDirection = static_cast<TcxArrowDirection>(direction);
    GetLookAndFeelPainter()->ComputeArrowPoints(r, points, arrowDirection, false, size);
    if (arrowDirection == adDown) {
        ++points[1].y;
        if ((r.bottom - r.top + size) % 2 != 0)
            for (TPoint& point : points) --point.y;
    } else if (arrowDirection == adRight) {
        ++points[1].x;
        if ((r.right - r.left + size) % 2 != 0)
            for (TPoint& point : points) --point.x;
    }
    const POINT polygon[3] = {{points[0].x, points[0].y}, {points[1].x, points[1].y}, {points[2].x, points[2].y}};
    TcxRegion shape(CreatePolygonRgn(polygon, 3, WINDING));
    TRect bounds{points[0].x, points[0].y, points[0].x + 1, points[0].y + 1};
    for (const TPoint& point : points) {
        bounds.left = std::min(bounds.left, point.x);
        bounds.top = std::min(bounds.top, point.y);
        bounds.right = std::max(bounds.right, point.x + 1);
        bounds.bottom = std::max(bounds.bottom, point.y + 1);
    }
    canvas->PushClipRegion();
    {
        const TScopeGuard restore([canvas] { canvas->PopClipRegion(); });
        canvas->SetClipRegion(shape, rcmIntersect);
        FillArrowShape(canvas, bounds, color);
    }
    canvas->SetClipRegion(shape, rcmSubtract);
}

// The arrow first, kept out of the clip, then the button's background.
void TdxBarPainter::SubMenuDrawScrollButton(TdxBarSubMenuControl* subMenu, TcxCanvas* canvas, bool bottom) {
    TRect r{};
    SubMenuGetScrollButtonRect(subMenu, bottom, r);
    DrawScrollArrow(subMenu, canvas, r, clBtnText, bottom ? adDown : adUp);
    SubMenuDrawBeforeItems(subMenu, canvas, false);
    SubMenuDrawRecentBoundary(subMenu, canvas, bottom);
    if (!SubMenuScrollButtonsFilled()) {
        SubMenuFillScrollButtonByItem(subMenu, canvas, bottom);
        return;
    }
    if (TdxBarItemControl* first = RowAtScrollButton(subMenu, false))
        FillItemBackground(first, canvas->GetHandle(), r, SubMenuGetItemBrush(subMenu), false);
    else
        subMenu->DrawBackground(canvas->GetHandle(), r, false, clNone, SubMenuGetItemBrush(subMenu));
}

// A button drawn over a row fills that row.
void TdxBarPainter::SubMenuFillScrollButtonByItem(TdxBarSubMenuControl* subMenu, TcxCanvas* canvas, bool bottom) {
    TdxBarItemControl* control = RowAtScrollButton(subMenu, bottom);
    if (!control) return;
    TRect itemR{};
    subMenu->GetItemRect(control, itemR);
    FillItemBackground(control, canvas->GetHandle(), itemR, SubMenuGetItemBrush(subMenu), false);
}

// Where the row under the bottom button begins a run of recent or
// non-recent rows, a line one pixel wider than the row on each side at its
// top: light above a recent row, dark above a non-recent one.
void TdxBarPainter::SubMenuDrawRecentBoundary(TdxBarSubMenuControl* subMenu, TcxCanvas* canvas, bool bottom) {
    if (!bottom) return;
    TdxBarItemControl* control = RowAtScrollButton(subMenu, true);
    if (!control || !control->StartsRecentGroup) return;
    TRect itemR{};
    subMenu->GetItemRect(control, itemR);
    const TRect line{itemR.left - 1, itemR.top, itemR.right + 1, itemR.top + 1};
    FillRect(canvas->GetHandle(), &line,
             GetSysColorBrush(control->ShownAsNonRecent() ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
    canvas->ExcludeClipRect(line);
}

// Two stacked pairs of chevrons pointing down, centred in r.
void TdxBarPainter::SubMenuDrawMoreButtonArrows(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r,
                                               bool selected) {
    const int n = subMenu->GetScrollArrowSize();
    if (n <= 0) return;
    const TColor color = IsWhiteButtonFace() && IsFlatButtonLook() && selected ? clBtnFace : clBtnText;
    const TPenHandle pen(CreatePen(PS_SOLID, 1, ColorToRGB(color)));
    const TSelectObject selectPen(dc, pen.Get());
    const int sum = r.left + r.right - n - 1;
    const int x = sum >= 0 ? (sum + 1) / 2 : sum / 2;
    const int y = r.top + (NormalRowHeight(this, subMenu) - 2 * n) / 2;
    for (int i = 0; i < n; ++i) {
        const int yi = i < n / 2 ? y + i : y + i + n / 2;
        MoveToEx(dc, x, yi, nullptr);
        LineTo(dc, x + n / 2, yi + n / 2);
        LineTo(dc, x + n + 1, yi - 1);
    }
}

// Drawn off screen in the menu's coordinates and copied at once; r is then
// kept out of the menu canvas's clip.
void TdxBarPainter::SubMenuDrawMoreButton(TdxBarSubMenuControl* subMenu, const TRect& r, bool selected) {
    // Without a window the menu's canvas would be the screen's.
    if (IsRectEmpty(&r) || !subMenu->HandleAllocated()) return;
    TcxCanvas* canvas = subMenu->GetCanvas();
    HDC dc = canvas->GetHandle();
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    TMemoryDC memory(CreateCompatibleDC(dc));
    TBitmapHandle bitmap(CreateCompatibleBitmap(dc, width, height));
    {
        const TSelectObject select(memory.Get(), bitmap.Get());
        SetWindowOrgEx(memory.Get(), r.left, r.top, nullptr);
        subMenu->DrawBackground(memory.Get(), r, false, clNone, subMenu->GetMenuBrush());
        if (selected) SubMenuDrawMoreButtonFace(subMenu, memory.Get(), r);
        SubMenuDrawMoreButtonArrows(subMenu, memory.Get(), r, selected);
        BitBlt(dc, r.left, r.top, width, height, memory.Get(), r.left, r.top, SRCCOPY);
    }
    canvas->ExcludeClipRect(r);
}

// A raised frame on the light brush of non-recent rows.
void TdxBarPainter::SubMenuDrawMoreButtonFace(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r) {
    RECT edge = r;
    DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
    TRect inner = r;
    InflateRect(&inner, -1, -1);
    const HPALETTE previous = subMenu->SelectLightPalette(dc);
    const TScopeGuard restore([subMenu, dc, previous] { subMenu->RestorePalette(dc, previous); });
    FillRect(dc, &inner, subMenu->LightBrush());
}

// The line of the window's border that lies against the element it opened
// from, in the manager's toolbar face.
void TdxBarPainter::DrawOwnerJoinEdge(TCustomdxBarControl* barControl, HDC dc) {
    if (!barControl) return;
    TRect edge{};
    barControl->GetOwnerEdgeRect(false, edge);
    if (IsRectEmpty(&edge)) return;
    FillRect(dc, &edge, GetManagerBarBrush(barControl->GetBarManager()));
}

// A flat-looking painter gives every window that is not docked a shadow:
// menus and floating toolbars.
bool TdxBarPainter::BarHasShadow(TCustomdxBarControl* barControl) {
    return barControl && IsFlatButtonState() && barControl->DockingStyle() == dsNone;
}

// The shadow runs round the element the window opened from only when the
// window casts one and hangs off a docked toolbar or off no bar window at
// all; a menu opened from another menu or from a floating toolbar keeps a
// shadow of its own.
bool TdxBarPainter::BarShadowJoinsOwner(TCustomdxBarControl* barControl) {
    if (!barControl || !barControl->HasShadow()) return false;
    const TCustomdxBarControl* parent = barControl->ParentBarControl();
    return !parent || parent->DockingStyle() != dsNone;
}

int TdxBarPainter::GetSubMenuItemHeight(TCustomdxBarControl* barControl) {
    TdxBarItemLinks* links = barControl->ItemLinks();
    int size = links && links->GetMenuItemSize() == misLarge ? static_cast<int>(std::lround(barControl->TextScale() * 40))
                                                             : barControl->TextHeight();
    AdjustMenuItemHeight(size);
    return size;
}

// ---------------------------------------------------------------------------
// Items
// ---------------------------------------------------------------------------

int TdxBarPainter::GetSeparatorSize(TdxBarItemControlDrawParams* drawParams) {
    return drawParams->OwnerControl->BarWindow()->GetSeparatorSize();
}

int TdxBarPainter::GetTextAreaOffset(TdxBarItemControl* control) {
    TCustomdxBarControl* bar = control->BarWindow();
    return bar->GetItemsOrientation() == dxBarPaintTypeRotated ? bar->TextHeight() + 1 : 0;
}

int TdxBarPainter::GetSubItemCaptionOffset(TdxBarItemControl* control) {
    return std::abs(control->BarWindow()->Font()->Height()) / 2;
}

void TdxBarPainter::CalcCaptionRect(TdxBarItemControlDrawParams* drawParams, TRect& r, const TRect& imageR,
                                    int& alignment) {
    const bool rotated = drawParams->LayoutKind == dxBarPaintTypeRotated;
    if (drawParams->GlyphScale() == 2) {
        // The caption beside the glyph, on the side away from it.
        alignment = 1;
        switch (GetGlyphLayout(drawParams)) {
        case glRight:
            alignment = 2;
            (rotated ? r.bottom : r.right) = (rotated ? imageR.top : imageR.left) - 3;
            break;
        case glTop:
            if (rotated)
                r.right = imageR.left;
            else
                r.top = imageR.bottom;
            break;
        case glBottom:
            if (rotated)
                r.left = imageR.right;
            else
                r.bottom = imageR.top;
            break;
        default:
            alignment = 0;
            (rotated ? r.top : r.left) = (rotated ? imageR.bottom : imageR.right) + 3;
            break;
        }
        return;
    }
    alignment = 0;
    TdxBarItemControl* control = drawParams->OwnerControl;
    if (rotated)
        r.top += drawParams->ShownParts & dxBarShownGlyph ? drawParams->GlyphAreaSize.cy : control->GetCaptionOffsetInMenu();
    else
        r.left += drawParams->ShownParts & dxBarShownGlyph ? drawParams->GlyphAreaSize.cx : control->GetCaptionOffsetInMenu();
    if (DrawsOpenSubItemHot(control)) return;
    const auto* buttonParams = dynamic_cast<TdxBarButtonLikeControlDrawParams*>(drawParams);
    ShiftPressedContent(buttonParams && buttonParams->DownLook, drawParams->PressedLook, r);
}

// ---------------------------------------------------------------------------
// Item backgrounds
// ---------------------------------------------------------------------------

// Not solid: the bar window's own fill, so that its background picture
// shows through.
void TdxBarPainter::FillItemBackground(TdxBarItemControl* control, HDC dc, const TRect& r, HBRUSH brush, bool solid) {
    if (solid)
        FillRect(dc, &r, brush);
    else
        control->BarWindow()->DrawBackground(dc, r, true, clNone, brush);
}

void TdxBarPainter::FrameItemBackground(TdxBarItemControl* control, HDC dc, const TRect& r, HBRUSH brush,
                                        bool solid) {
    if (solid) {
        FrameRect(dc, &r, brush);
        return;
    }
    TRegionHandle saved;
    bool savedExists = false;
    dxBarPushClipRegion(dc, saved, savedExists);
    const TScopeGuard restore([&] { dxBarPopClipRegion(dc, saved, savedExists); });
    TRect inner = r;
    InflateRect(&inner, -1, -1);
    ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    FillItemBackground(control, dc, r, brush, false);
}

void TdxBarPainter::FillItemRectBackground(TdxBarItemControl* control, TcxCanvas* canvas, const TRect& r,
                                           HBRUSH brush) {
    control->BarWindow()->DrawBackground(canvas->GetHandle(), r, true, clNone, brush);
}

void TdxBarPainter::FillDisabledArrowArea(TdxBarItemControl* /*control*/, HDC dc, const TRect& r) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
}

// ---------------------------------------------------------------------------
// Item glyphs
// ---------------------------------------------------------------------------

void TdxBarPainter::DrawCheckMarkInGlyphArea(TdxBarItemControl* control, HDC dc, const TRect& r, int paintType,
                                             bool down) {
    if (!down || paintType != dxBarPaintTypeMenu) return;
    const int scale = control->BarWindow()->Font()->Size() < 16 ? 1 : 2;
    const int width = 9 * scale;
    const int height = 7 * scale;
    PaintCheckMark(control, dc, (r.left + r.right - width) / 2, (r.top + r.bottom - height) / 2, scale);
}

void TdxBarPainter::DrawGlyphArea(TdxBarItemControl* control, HDC dc, const TRect& glyphR, const TRect& /*drawR*/,
                                  TRect& imageR, TdxBarItemControlDrawParams* drawParams) {
    const int viewSize = drawParams->GlyphScale();
    const int paintType = drawParams->LayoutKind;
    TCustomdxBarControl* bar = control->BarWindow();
    TdxBarManager* manager = control->GetBarManager();
    TSize size{};
    control->GetGlyphSize(viewSize, size);
    int imageIndex = -1;
    TCustomImageList* images = nullptr;
    TBitmap* glyph = nullptr;
    // A large control drawn selected shows its hot glyph.
    const bool hot = viewSize == 2 && drawParams->SelectedLook;
    const bool hasGlyph = control->GetGlyphInfo(viewSize, imageIndex, images, glyph, hot);
    if (viewSize == 2 && paintType != dxBarPaintTypeMenu) {
        CalcGlyphRectForLayout(control, size, glyphR, GetGlyphLayout(drawParams), imageR);
    } else {
        TRect box = glyphR;
        if (paintType == dxBarPaintTypeToolbar) box.right = box.left + drawParams->GlyphAreaSize.cx;
        if (paintType == dxBarPaintTypeRotated) box.bottom = box.top + drawParams->GlyphAreaSize.cy;
        const int boxWidth = box.right - box.left;
        const int boxHeight = box.bottom - box.top;
        if (paintType == dxBarPaintTypeMenu) {
            if (manager && manager->ImageOptions()->StretchGlyphs()) {
                const TSize original = size;
                size.cx = static_cast<int>(std::lround(size.cx * bar->TextScale()));
                size.cy = static_cast<int>(std::lround(size.cy * bar->TextScale()));
                // An odd space left on both sides would put the image between pixels.
                if (size.cx > original.cx && size.cy > original.cy && (boxWidth - size.cx) % 2 != 0 &&
                    (boxHeight - size.cy) % 2 != 0) {
                    --size.cx;
                    --size.cy;
                }
            }
        } else if (manager && manager->ImageOptions()->LargeIcons() && AllowsLargeIcons()) {
            TdxBarImageOptions* options = manager->ImageOptions();
            if (options->LargeImages())
                size = TSize{options->LargeImages()->Width(), options->LargeImages()->Height()};
            else if (!(options->UseLargeImagesForLargeIcons() && HasGlyph(control->GetLargeGlyph()))) {
                size.cx *= 2;
                size.cy *= 2;
            }
        }
        imageR.left = box.left + (boxWidth - size.cx) / 2;
        imageR.top = box.top + (boxHeight - size.cy) / 2;
        imageR.right = imageR.left + size.cx;
        imageR.bottom = imageR.top + size.cy;
        const auto* buttonParams = dynamic_cast<TdxBarButtonLikeControlDrawParams*>(drawParams);
        const bool down = buttonParams && buttonParams->DownLook;
        if (down) OffsetRect(&imageR, GetDownGlyphShift(control), GetDownGlyphShift(control));
        // A pressed glyph moves once more, as its caption does; one that is
        // only hot stays where it is.
        const int pressedShift = drawParams->PressedLook ? GetHotGlyphShift(control, down) : 0;
        OffsetRect(&imageR, pressedShift, pressedShift);
    }
    control->ViewInfo()->SetImageBounds(imageR);
    if (!hasGlyph) {
        glyph = nullptr;
        images = nullptr;
        imageIndex = -1;
    }
    DrawGlyph(control, dc, glyphR, imageR, false, glyph, images, imageIndex, drawParams);
}

// checkBox: the glyph area shows the check mark of a down control.
void TdxBarPainter::DrawGlyph(TdxBarItemControl* control, HDC dc, const TRect& glyphR, const TRect& imageR,
                              bool checkBox, TBitmap* glyph, TCustomImageList* images, int imageIndex,
                              TdxBarItemControlDrawParams* drawParams) {
    TdxBarManager* manager = control->GetBarManager();
    const auto* buttonParams = dynamic_cast<TdxBarButtonLikeControlDrawParams*>(drawParams);
    const bool down = buttonParams && buttonParams->DownLook;
    const bool menu = drawParams->LayoutKind == dxBarPaintTypeMenu;
    TSize inner{imageR.right - imageR.left, imageR.bottom - imageR.top};
    if (checkBox) {
        const int side = manager ? manager->ImageOptions()->GlyphSize() : 16;
        inner = TSize{side, side};
    }
    const bool needBorder =
        glyphR.right - glyphR.left >= inner.cx + 2 && glyphR.bottom - glyphR.top >= inner.cy + 2;
    HBRUSH brush = GetGlyphBrush(control, drawParams);
    const bool themed = UsesThemedBackground();
    // A frame that fills the glyph area goes under the glyph, which then
    // lays no brush of its own over the frame's background. Over a themed
    // background a running fade's frame, clipped to the glyph area, stands
    // for it.
    const bool frameFirst = themed || (!checkBox && GlyphFrameFillsGlyphArea());
    if (frameFirst && !(themed && control->PaintFadingImage(dc, glyphR)))
        DrawButtonGlyphFrame(control, dc, glyphR, imageR, glyphR, drawParams);
    TRect area = glyphR;
    if (needBorder) InflateRect(&area, -1, -1);
    const bool shadow = DrawsGlyphShadow(control);
    if (!frameFirst && (checkBox || shadow))
        FillItemBackground(control, dc, area, brush,
                           IsGlyphDrawnSelected(control, down, drawParams->SelectedLook, drawParams->PressedLook, menu));
    if (checkBox) {
        // The frame goes under the check mark: a frame that fills its
        // rectangle (the Office11 checked box) would cover the mark.
        if (!frameFirst) DrawButtonGlyphFrame(control, dc, glyphR, imageR, glyphR, drawParams);
        DrawCheckMarkInGlyphArea(control, dc, area, drawParams->LayoutKind, down);
        return;
    }
    if (glyph || images) {
        TdxBarGlyphState state;
        state.Enabled = control->IsGlyphDrawnEnabled();
        state.Grayed = buttonParams && buttonParams->GrayGlyph;
        state.Selected = drawParams->SelectedLook;
        state.FadeDisabled = UsesFadedDisabledImages(control->BarWindow());
        state.NoDarken = !UsesHotGlyph();
        state.NoShadow = !DrawsGlyphBackground();
        const TdxBarImageOptions* options = manager ? manager->ImageOptions() : nullptr;
        dxBarDrawItemGlyph(control, dc, shadow || (frameFirst && !themed) ? nullptr : brush, area, imageR, glyph,
                           images, imageIndex,
                           options ? options->ImageListBkColor() : clNone, state,
                           options && options->SmoothGlyphs(), options && options->UseLeftBottomPixelAsTransparent());
    }
    if (!frameFirst) DrawButtonGlyphFrame(control, dc, glyphR, imageR, glyphR, drawParams);
}

void TdxBarPainter::DrawControlGlyph(TdxBarItemControlDrawParams* drawParams, HDC dc, const TRect& glyphR,
                                     bool asCheckBox, int offset) {
    TdxBarItemControl* control = drawParams->OwnerControl;
    if (asCheckBox) {
        DrawGlyph(control, dc, glyphR, glyphR, true, nullptr, nullptr, -1, drawParams);
        return;
    }
    TRect r = glyphR;
    OffsetRect(&r, offset, 0);
    TRect imageR{};
    DrawGlyphArea(control, dc, r, r, imageR, drawParams);
}

// ---------------------------------------------------------------------------
// Item captions
// ---------------------------------------------------------------------------

void TdxBarPainter::DrawItemCaption(TdxBarItemControlDrawParams* drawParams, const TRect& r, int alignment,
                                    int format) {
    bool selected = false;
    bool flat = false;
    GetCaptionLook(drawParams, selected, flat);
    DrawText(drawParams->OwnerControl, drawParams->DrawCanvas->GetHandle(), drawParams->CaptionText, r, alignment,
             drawParams->EnabledLook, selected, drawParams->LayoutKind == dxBarPaintTypeRotated, false, flat,
             static_cast<UINT>(format));
}

// A button-like control chose its caption's look when it filled its draw
// parameters; any other control's caption follows its selection and the
// painter's flat text.
void TdxBarPainter::GetCaptionLook(TdxBarItemControlDrawParams* drawParams, bool& selected, bool& flat) {
    if (const auto* buttonParams = dynamic_cast<TdxBarButtonLikeControlDrawParams*>(drawParams)) {
        selected = buttonParams->SelectedCaption;
        flat = buttonParams->FlatCaption;
        return;
    }
    selected = drawParams->SelectedLook;
    flat = IsFlatTextLook();
}

namespace {

// The text once, in colour, and its hand-drawn underline (a vertical line
// from (x, y1) to (x, y2); none when y1 == y2).
void DrawTextOnce(HDC dc, const std::wstring& text, RECT r, UINT format, TColor colour, int lineX, int lineY1,
                  int lineY2) {
    SetTextColor(dc, ColorToRGB(colour));
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
    if (lineY1 == lineY2) return;
    const TPenHandle pen(CreatePen(PS_SOLID, 1, ColorToRGB(colour)));
    const TSelectObject selectPen(dc, pen.Get());
    MoveToEx(dc, lineX, lineY1, nullptr);
    LineTo(dc, lineX, lineY2);
}

}  // namespace

void TdxBarPainter::DrawText(TdxBarItemControl* control, HDC dc, const std::wstring& text, const TRect& r,
                             int alignment, bool enabled, bool selected, bool vertical, bool clip, bool flat,
                             UINT format) {
    const int saved = SaveDC(dc);
    const TScopeGuard restore([dc, saved] { RestoreDC(dc, saved); });
    format |= DT_NOCLIP;
    TRegionHandle clipRegion;
    if (clip) {
        if (vertical) {
            clipRegion.Reset(CreateRectRgn(r.left, r.top, r.right, r.bottom));
            ExtSelectClipRgn(dc, clipRegion.Get(), RGN_AND);
        } else {
            format &= ~static_cast<UINT>(DT_NOCLIP);
        }
    }
    std::wstring shown = text;
    TRect textR = r;
    int lineX = 0;
    int lineY1 = 0;
    int lineY2 = 0;
    if (vertical) {
        // Text running down the bar is placed along it here; the system's
        // vertical centring (meant for a line across the rectangle) would
        // move it down once more.
        format &= ~static_cast<UINT>(DT_VCENTER);
        const int accel = dxBarFindAccelCharPos(shown, true);
        SIZE extent{};
        GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
        const int height = r.bottom - r.top;
        const int offset = alignment == 1 ? (height - extent.cx) / 2 : alignment == 2 ? height - extent.cx : 0;
        OffsetRect(&textR, (r.right - r.left + extent.cy) / 2, offset);
        if (accel > 0 && accel <= static_cast<int>(shown.size())) {
            format |= DT_NOPREFIX;
            TEXTMETRICW metrics{};
            GetTextMetricsW(dc, &metrics);
            SIZE before{};
            GetTextExtentPoint32W(dc, shown.c_str(), accel - 1, &before);
            SIZE character{};
            GetTextExtentPoint32W(dc, shown.c_str() + accel - 1, 1, &character);
            lineX = (r.left + r.right - extent.cy) / 2 + metrics.tmDescent - 2;
            lineY1 = textR.top + before.cx;
            lineY2 = lineY1 + character.cx;
        }
    } else {
        format |= static_cast<UINT>(alignment == 1 ? DT_CENTER : alignment == 2 ? DT_RIGHT : DT_LEFT) | DT_VCENTER;
    }
    TColor color1 = clDefault;
    TColor color2 = clDefault;
    control->CalcStyleTextColor(enabled, selected, flat, color1, color2);
    SetBkMode(dc, TRANSPARENT);
    if (color1 != color2) {
        TRect shifted = textR;
        OffsetRect(&shifted, 1, 1);
        DrawTextOnce(dc, shown, shifted, format, color1, lineX + 1, lineY1 + 1, lineY2 + 1);
    }
    DrawTextOnce(dc, shown, textR, format, color2, lineX, lineY1, lineY2);
}

// ---------------------------------------------------------------------------
// Buttons and arrows
// ---------------------------------------------------------------------------

void TdxBarPainter::DrawLargeButtonCaption(TdxBarItemControlDrawParams* drawParams, const TRect& r,
                                           const TRect& imageR) {
    if (!(drawParams->ShownParts & dxBarShownCaption)) return;
    TRect captionR = r;
    int alignment = 0;
    CalcCaptionRect(drawParams, captionR, imageR, alignment);
    DrawItemCaption(drawParams, captionR, alignment, DT_SINGLELINE | DT_NOCLIP | DT_VCENTER);
}

void TdxBarPainter::DrawButtonArrow(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    const bool menu = drawParams->LayoutKind == dxBarPaintTypeMenu;
    TRect arrowR = r;
    if (!IsFlatButtonState() && drawParams->DropDownOpen && (arrowR.right - arrowR.left > 9 || menu))
        OffsetRect(&arrowR, 1, 1);
    HDC dc = drawParams->DrawCanvas->GetHandle();
    const bool pressed = IsButtonArrowDrawnPressed(drawParams);
    if (menu) {
        const auto* buttonParams = dynamic_cast<TdxBarButtonLikeControlDrawParams*>(drawParams);
        const int size = buttonParams ? buttonParams->ArrowHeight : drawParams->OwnerControl->BarWindow()->ArrowHeight();
        DrawMenuArrow(dc, arrowR, 0, size, pressed, drawParams->EnabledLook, IsFlatButtonState(),
                      GetArrowColor(drawParams));
    } else {
        DrawDropDownArrow(dc, arrowR, 1, drawParams->EnabledLook, pressed, IsFlatButtonState(),
                          GetArrowColor(drawParams));
    }
}

void TdxBarPainter::DrawButtonArrowFrame(TdxBarItemControlDrawParams* drawParams, const TRect& r, HBRUSH brush) {
    const bool menu = drawParams->LayoutKind == dxBarPaintTypeMenu;
    TRect frameR = r;
    if (IsFlatButtonLook() && !menu) --frameR.left;
    if (IsFlatButtonLook() && drawParams->DropDownOpen && !menu) return;
    FillItemBackground(drawParams->OwnerControl, drawParams->DrawCanvas->GetHandle(), frameR, brush,
                       IsButtonDrawnPressed(drawParams));
}

void TdxBarPainter::DrawSplitArrowPart(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    const auto* buttonParams = dynamic_cast<TdxBarButtonLikeControlDrawParams*>(drawParams);
    TRect partR = r;
    partR.left = partR.right - (buttonParams ? buttonParams->ArrowWidth : 0);
    DrawButtonArrowFrame(drawParams, partR, GetButtonBrush(drawParams));
    DrawButtonArrow(drawParams, partR);
}

void TdxBarPainter::DrawButtonDropDownArrow(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    const bool menu = drawParams->LayoutKind == dxBarPaintTypeMenu;
    TCustomdxBarControl* bar = drawParams->OwnerControl->BarWindow();
    const auto* buttonParams = dynamic_cast<TdxBarButtonLikeControlDrawParams*>(drawParams);
    const int arrowHeight = buttonParams ? buttonParams->ArrowHeight : bar->ArrowHeight();
    TRect arrowR = r;
    if (!menu) ShiftPressedContent(false, drawParams->DropDownOpen, arrowR);
    const int textSize = bar->TextHeight();
    const int fontHeight = bar->Font()->Height();
    if (menu)
        arrowR.left = arrowR.right + arrowHeight - textSize;
    else if (drawParams->LayoutKind == dxBarPaintTypeToolbar)
        arrowR.left = arrowR.right + fontHeight / 2 - textSize / 2;
    else
        arrowR.top = arrowR.bottom + fontHeight / 2 - textSize / 2;
    const int size = menu ? arrowHeight : arrowHeight - 1;
    DrawMenuArrow(drawParams->DrawCanvas->GetHandle(), arrowR,
                  drawParams->LayoutKind == dxBarPaintTypeToolbar ? 1 : 0, size, drawParams->SelectedLook,
                  drawParams->EnabledLook, IsFlatButtonState(), GetArrowColor(drawParams));
}

// ---------------------------------------------------------------------------
// Menu items
// ---------------------------------------------------------------------------

// The base window's text indent is its icon column: the text starts after it.
int TdxBarPainter::GetMenuItemTextOffset(TdxBarItemControlDrawParams* drawParams) {
    return drawParams->OwnerControl->BarWindow()->IconColumnWidth() + 3;
}

void TdxBarPainter::CalcMenuItemCaptionRect(TdxBarItemControlDrawParams* drawParams, const TRect& r, TRect& textR) {
    textR = r;
    textR.left += GetMenuItemTextOffset(drawParams);
}

namespace {

// The least space between the end of a menu row's caption and the start of
// its shortcut: what the base painter's row leaves when it is exactly as
// wide as measured.
constexpr int MenuShortCutGap = 2;

// How far the shortcut text ends before the right end of the row's text
// rectangle.
int MenuShortCutRightIndent(TCustomdxBarControl* bar) { return bar->TextHeight() + 5; }

}  // namespace

int TdxBarPainter::CalcMenuTextColumnsWidth(TdxBarItemControlDrawParams* drawParams, int captionWidth,
                                            int shortCutWidth) {
    // The text rectangle of a wide enough row tells how much of the row
    // this painter keeps before and after it.
    const TRect probe{0, 0, 10000, 20};
    TRect textR{};
    CalcMenuItemCaptionRect(drawParams, probe, textR);
    return textR.left + captionWidth + MenuShortCutGap + shortCutWidth +
           MenuShortCutRightIndent(drawParams->OwnerControl->BarWindow()) + (probe.right - textR.right);
}

void TdxBarPainter::DrawMenuButtonRow(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    TdxBarItemControl* control = drawParams->OwnerControl;
    TCustomdxBarControl* bar = control->BarWindow();
    HDC dc = drawParams->DrawCanvas->GetHandle();
    BeforeDrawMenuItem(drawParams, r);
    TRect glyphR{};
    GetMenuItemGlyphRect(r, bar->IconColumnWidth(), glyphR);
    const auto* buttonParams = dynamic_cast<TdxBarButtonLikeControlDrawParams*>(drawParams);
    const bool down = buttonParams && buttonParams->DownLook;
    DrawControlGlyph(drawParams, dc, glyphR, down && !control->HasImage(drawParams->GlyphScale()));

    TRect textR{};
    CalcMenuItemCaptionRect(drawParams, r, textR);
    const int inflate = GetMultiLineTextInflate(drawParams, textR);
    InflateRect(&textR, 0, inflate);
    TdxBarItemLinks* links = control->ItemLink() ? control->ItemLink()->GetItemLinks() : nullptr;
    TFont* font = drawParams->DrawCanvas->GetFont();
    const TFontStyles savedStyle = font->Style();
    const TScopeGuard restoreStyle([font, savedStyle] { font->SetStyle(savedStyle); });
    TRect captionR = textR;
    if (links && links->GetShowDescriptions() && control->GetMenuItemSize() == misLarge &&
        !drawParams->DescriptionText.empty()) {
        // The description below the caption: two lines at most, word-wrapped.
        drawParams->DrawCanvas->NativeCanvas()->SelectObjects();
        const int lineHeight = std::abs(font->Height());
        TRect descriptionR = textR;
        descriptionR.top = (textR.top + textR.bottom) / 2;
        descriptionR.bottom = std::min<int>(descriptionR.bottom, descriptionR.top + 2 * lineHeight);
        DrawText(control, dc, drawParams->DescriptionText, descriptionR, 0, drawParams->EnabledLook,
                 drawParams->SelectedLook, false, true, IsFlatTextLook(),
                 DT_WORDBREAK | DT_END_ELLIPSIS | DT_EDITCONTROL | DT_NOPREFIX | DT_TOP);
        captionR.bottom = descriptionR.top;
        font->SetStyle(savedStyle | TFontStyles(fsBold));
    }
    DrawText(control, dc, drawParams->CaptionText, captionR, 0, drawParams->EnabledLook, drawParams->SelectedLook,
             false, false, IsFlatTextLook(), DT_SINGLELINE);
    if (links && links->GetShowShortCuts() && !drawParams->ShortCutText.empty()) {
        TRect shortCutR = textR;
        shortCutR.right -= MenuShortCutRightIndent(bar);
        DrawText(control, dc, drawParams->ShortCutText, shortCutR, 2, drawParams->EnabledLook,
                 drawParams->SelectedLook, false, false, IsFlatTextLook(), DT_SINGLELINE);
    }
    if (drawParams->HasDropDownStyle && !(buttonParams && buttonParams->NoArrow)) DrawButtonDropDownArrow(drawParams, r);
}

// A split button on a toolbar makes room for its arrow part; a button whose
// whole face opens its menu, for the arrow drawn beside its caption.
void TdxBarPainter::AdjustCaptionWidth(TdxBarItemControlDrawParams* drawParams, int& width) {
    if (!drawParams->HasDropDownStyle) return;
    auto* buttonParams = dynamic_cast<TdxBarButtonLikeControlDrawParams*>(drawParams);
    if (buttonParams && buttonParams->DropDownPartShown && drawParams->LayoutKind != dxBarPaintTypeMenu) {
        TRect margins{};
        GetCaptionMargins(margins);
        width += margins.right + buttonParams->ArrowWidth;
    } else if (!(buttonParams && buttonParams->NoArrow)) {
        width += drawParams->OwnerControl->BarWindow()->TextHeight() / 2;
    }
}

void TdxBarPainter::DrawButtonControl(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    auto* buttonParams = dynamic_cast<TdxBarButtonLikeControlDrawParams*>(drawParams);
    TRect itemR = r;
    HDC dc = drawParams->DrawCanvas->GetHandle();
    if (buttonParams && buttonParams->LoweredFrame) DrawSunkenEdge(dc, itemR);
    if (drawParams->LayoutKind == dxBarPaintTypeMenu) {
        DrawMenuButtonRow(drawParams, itemR);
        return;
    }
    // The button's own rectangle gets the bar's background first: the bar
    // window keeps its fill off its controls, and a button without a glyph
    // area would otherwise show whatever the window held there.
    FillItemBackground(drawParams->OwnerControl, dc, itemR, GetButtonBrush(drawParams), false);
    TRect contentR = itemR;
    if (buttonParams) {
        contentR.left += buttonParams->ContentMargins.left;
        contentR.top += buttonParams->ContentMargins.top;
        contentR.right -= buttonParams->ContentMargins.right;
        contentR.bottom -= buttonParams->ContentMargins.bottom;
        if (buttonParams->DropDownPartShown) contentR.right -= buttonParams->ArrowWidth;
    }
    const int viewSize = drawParams->GlyphScale();
    if (viewSize == 2) {
        InflateRect(&contentR, -1, -1);
        ShiftPressedContent(buttonParams && buttonParams->DownLook, drawParams->PressedLook, contentR);
    }
    // The glyph area is drawn also without a glyph: its frame is the
    // button's selected, hot, pressed or open look, which a caption-only
    // button (a menu bar's title) shows as well.
    TRect imageR{};
    DrawGlyphArea(drawParams->OwnerControl, dc, viewSize == 2 ? contentR : itemR, contentR, imageR, drawParams);
    if (drawParams->ShownParts & dxBarShownCaption) {
        TRect captionR = viewSize == 2 ? contentR : itemR;
        int alignment = 0;
        CalcCaptionRect(drawParams, captionR, imageR, alignment);
        DrawItemCaption(drawParams, captionR, alignment, DT_SINGLELINE);
    }
    if (!drawParams->HasDropDownStyle || (buttonParams && buttonParams->NoArrow)) return;
    if (buttonParams && buttonParams->DropDownPartShown) {
        // A running fade's frame stands for the drop-down part at the right.
        const TRect part{itemR.right - buttonParams->ArrowWidth, itemR.top, itemR.right, itemR.bottom};
        if (!drawParams->OwnerControl->PaintFadingImage(dc, part)) DrawSplitArrowPart(drawParams, itemR);
    } else {
        DrawButtonDropDownArrow(drawParams, itemR);
    }
}

// ---------------------------------------------------------------------------
// Separators
// ---------------------------------------------------------------------------

void TdxBarPainter::DrawSeparatorBackground(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    DrawStaticContent(drawParams, r);
}

// A captioned separator: its band, a line above unless it is the first link
// of its window, and a line below. Without a caption, the line of a menu
// or the etched edge of a toolbar (drawn by the menu and toolbar windows).
void TdxBarPainter::DrawSeparator(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    TdxBarItemControl* control = drawParams->OwnerControl;
    TCustomdxBarControl* bar = control->BarWindow();
    TcxCanvas* canvas = drawParams->DrawCanvas;
    if (drawParams->ShownParts & dxBarShownCaption) {
        DrawSeparatorBackground(drawParams, r);
        const int lineHeight = GetSeparatorLineHeight();
        const auto* separatorParams = dynamic_cast<TdxBarSeparatorControlDrawParams*>(drawParams);
        if (!(separatorParams && separatorParams->FirstInBar))
            DrawSeparatorLine(canvas, TRect{r.left, r.top, r.right, r.top + lineHeight});
        DrawSeparatorLine(canvas, TRect{r.left, r.bottom - lineHeight, r.right, r.bottom});
        return;
    }
    if (drawParams->LayoutKind == dxBarPaintTypeMenu)
        SubMenuPaintSeparator(nullptr, control, canvas, r);
    else
        // Across the bar: an upright line on a horizontal toolbar, a level
        // one on a vertical toolbar, whether or not its captions turn.
        BarDrawEtchedEdge(dynamic_cast<TdxBarControl*>(bar), canvas->GetHandle(), r, bar->GetBackgroundBrush(),
                          bar->IsVertical());
}

// ---------------------------------------------------------------------------
// Hints
// ---------------------------------------------------------------------------

// The window's step places the hint below the cursor (or above the window);
// it needs no more of the element than that.
void TdxBarPainter::CalcHintPosition(TCustomdxBarControl* barControl, const TRect& /*itemR*/, TPoint pos0,
                                     int hintHeight, TPoint& pos) {
    pos = pos0;
    barControl->AdjustHintPos(pos, hintHeight);
}

TdxBarCustomHintViewInfo* TdxBarPainter::CreateHintViewInfo(TdxBarManager* manager, const std::wstring& hint,
                                                           TdxScreenTip* screenTip, const std::wstring& shortCut) {
    if (screenTip) return new TdxBarScreenTipViewInfo(manager, screenTip, hint, shortCut);
    return new TdxBarHintViewInfo(manager, GetCursorPosOrInvalid(), shortCut, hint);
}

// ---------------------------------------------------------------------------
// Toolbar windows
// ---------------------------------------------------------------------------

namespace {

// The rule of a status-bar-like toolbar: no border, docked at the bottom,
// across the whole row.
bool IsStatusBarLike(TdxBar* bar) {
    return bar && bar->BorderStyle() == bbsNone && bar->DockingStyle() == dsBottom && bar->WholeRow();
}

// Fills r of dc with brush through the toolbar's own fill (its background
// picture, colour or dock background); plainly without a toolbar.
void FillThroughBar(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH brush, bool shiftByClientOffset) {
    if (barControl)
        barControl->DrawBackground(dc, r, shiftByClientOffset, clNone, brush);
    else if (brush)
        FillRect(dc, &r, brush);
}

}  // namespace

void TdxBarPainter::CalcBarNonClientSize(TdxBar* bar, TdxBarDockingStyle dockingStyle, bool withSizeGrip, TRect& r) {
    auto* window = bar ? dxBarToolbarWindow(bar) : nullptr;
    if (dockingStyle == dsNone) {
        r = TRect{GetFrameWidth(), GetFrameHeight(), GetFrameWidth(), GetFrameHeight()};
        if (!window || window->AllowsCloseButton()) {
            r.left += GetFloatingSideBorder();
            r.right += GetFloatingSideBorder();
            r.top += GetFloatingCaptionHeight(window) + GetFloatingTopBorder();
            r.bottom += GetFloatingBottomBorder();
        }
        return;
    }
    if (bar && bar->BorderStyle() != bbsNone) {
        GetDockedBorderRect(bar, dockingStyle, r);
        const int dragEdge = window && window->CanDock() ? GetDragEdgeSizeFor(window) : GetDragEdgeSizeDefault(window);
        if (dockingStyle == dsTop || dockingStyle == dsBottom)
            r.left += dragEdge;
        else
            r.top += dragEdge;
        return;
    }
    r = TRect{};
    if (IsStatusBarLike(bar)) {
        r.top += GetSizeGripIndent();
        TRect margins{};
        GetSizeGripMargins(margins);
        r.left += margins.left;
        r.top += margins.top;
        r.right += margins.right;
        r.bottom += margins.bottom;
    }
    if (withSizeGrip && bar) {
        TSize grip{};
        GetSizeGripSize(bar->BarManager(), grip);
        r.right += grip.cx;
    }
}

void TdxBarPainter::BarFillClientArea(TdxBarControl* barControl) {
    barControl->DrawBackground(barControl->GetCanvas()->GetHandle(), barControl->ClientRect(), true, clNone,
                               barControl->GetBackgroundBrush());
}

void TdxBarPainter::BarDrawBackground(TdxBarControl* barControl, HDC dc, const TRect& r, const TRect& originR,
                                      HBRUSH brush, TColor color) {
    TdxBar* bar = barControl->Bar();
    TdxBarManager* manager = barControl->GetBarManager();
    if (TBitmap* picture = barControl->GetBackgroundBitmap(); picture && !picture->Empty()) {
        dxBarPaintBackground(dc, r, originR, brush, color, picture);
        return;
    }
    if (IsStatusBarLike(bar) && barControl->HasSizeGrip() && manager->Backgrounds()->Bar()->Empty()) {
        const TRect whole{0, 0, barControl->Width(), barControl->Height()};
        BarFillThemedBackground(barControl, dc, r, originR, whole, brush, color);
        return;
    }
    if (bar && bar->Color() != clDefault) {
        dxBarPaintBackground(dc, r, originR, nullptr, bar->Color(), nullptr);
        return;
    }
    if (barControl->IsDocked())
        BarFillDockedBackground(barControl, dc, r, originR, brush, color);
    else
        BarFillFloatingBackground(barControl, dc, r, originR, brush, color);
}

// The site's background runs on under the toolbar: the origin rectangle
// (window coordinates) moved to where the window lies in the site.
void TdxBarPainter::BarFillDockedBackground(TdxBarControl* barControl, HDC dc, const TRect& r, const TRect& originR,
                                            HBRUSH brush, TColor color) {
    TdxDockControl* site = barControl->DockControl();
    if (!barControl->IsDocked() || !site) return;
    TRect siteRect = originR;
    OffsetRect(&siteRect, barControl->Left(), barControl->Top());
    site->FillBackground(dc, r, color, brush, siteRect);
}

void TdxBarPainter::BarFillFloatingBackground(TdxBarControl* barControl, HDC dc, const TRect& r, const TRect& originR,
                                              HBRUSH brush, TColor color) {
    TBitmap* picture = barControl->GetBarManager()->Backgrounds()->Bar();
    dxBarPaintBackground(dc, r, originR, brush, color, picture && !picture->Empty() ? picture : nullptr);
}

void TdxBarPainter::BarDrawEtchedEdge(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH brush,
                                      bool horizontal) {
    const int m = GetEtchedStripMargin();
    TRect line = r;
    if (horizontal) {
        FillThroughBar(barControl, dc, TRect{r.left, r.top, r.right, r.top + m}, brush, true);
        FillThroughBar(barControl, dc, TRect{r.left, r.bottom - m, r.right, r.bottom}, brush, true);
        InflateRect(&line, 0, -m);
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    } else {
        FillThroughBar(barControl, dc, TRect{r.left, r.top, r.left + m, r.bottom}, brush, true);
        FillThroughBar(barControl, dc, TRect{r.right - m, r.top, r.right, r.bottom}, brush, true);
        InflateRect(&line, -m, 0);
        DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
    }
}

void TdxBarPainter::GetMarkRect(TdxBarControl* barControl, TRect& r) {
    const int size = barControl->GetMarkSize();
    r = barControl->ClientRect();
    switch (barControl->DockingStyle()) {
    case dsLeft:
    case dsRight:
        r.top = r.bottom - size;
        break;
    case dsTop:
    case dsBottom:
        r.left = r.right - size;
        break;
    default: {
        TRect caption{};
        barControl->GetCaptionRect(caption);
        r = caption;
        r.left = r.right - (caption.bottom - caption.top);
        if (barControl->HasCloseButton()) {
            TRect close{};
            barControl->GetCloseButtonRect(close);
            OffsetRect(&r, -(close.right - close.left) - 1, 0);
        }
        r.left = std::max(r.left, caption.left);
        break;
    }
    }
}

void TdxBarPainter::BarInvalidateMarkOnChange(TdxBarControl* barControl, int /*part*/) {
    if (!barControl->HandleAllocated()) return;
    TRect r{};
    GetMarkRect(barControl, r);
    InvalidateRect(barControl->Handle(), &r, FALSE);
}

void TdxBarPainter::BarInvalidateMark(TdxBarControl* barControl) {
    if (!barControl->HandleAllocated()) return;
    if (barControl->IsDocked()) {
        TRect r{};
        GetMarkRect(barControl, r);
        InvalidateRect(barControl->Handle(), &r, FALSE);
    } else {
        SendMessageW(barControl->Handle(), WM_NCPAINT, 1, 0);
    }
}

void TdxBarPainter::BarDrawMark(TdxBarControl* barControl, TcxCanvas* canvas, const TRect& r, int state) {
    if (barControl->MarkFadingHelper()->PaintFadeFrame(canvas->GetHandle(), r)) return;
    // The base mark background draws nothing: the toolbar's own background
    // goes under the mark first, so that nothing of an earlier picture stays.
    const HBRUSH brush = barControl->GetBackgroundBrush();
    FillThroughBar(barControl, canvas->GetHandle(), r, brush, true);
    DrawMarkBackground(barControl, canvas->GetHandle(), r, state, brush);
    DrawMark(barControl, canvas->GetHandle(), r);
}

void TdxBarPainter::DrawMark(TdxBarControl* barControl, HDC dc, const TRect& r) {
    const bool horizontal = barControl->IsDockedHorizontally();
    TRect mark = r;
    if (horizontal) {
        mark.left += (r.right - r.left - 11) / 2;
        mark.right = mark.left + 11;
    } else {
        mark.top += (r.bottom - r.top - 11) / 2;
        mark.bottom = mark.top + 11;
    }
    if (BarShowsMarkArrow()) {
        const TColor color = static_cast<TColor>(GetSysColor(GetMarkArrowColorIndex(barControl)));
        POINT points[3];
        if (horizontal) {
            const int x = mark.left + 3;
            const int y = mark.bottom - 7 + MarkChevronShift(barControl, mark);
            points[0] = {x, y};
            points[1] = {x + 4, y};
            points[2] = {x + 2, y + 2};
        } else {
            const int x = mark.left + 5;
            const int y = mark.top + 3;
            points[0] = {x, y};
            points[1] = {x, y + 4};
            points[2] = {x + 2, y + 2};
        }
        dxBarFillPolygon(dc, points, 2, color, color);
    }
    if (barControl->Truncated) {
        DrawMarkChevrons(barControl, dc, mark, (horizontal ? mark.left : mark.top) + 2);
        DrawMarkChevrons(barControl, dc, mark, (horizontal ? mark.left : mark.top) + 6);
    }
}

void TdxBarPainter::DrawMarkChevrons(TdxBarControl* barControl, HDC dc, const TRect& r, int position) {
    const TPenHandle pen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT)));
    const HGDIOBJ old = SelectObject(dc, pen.Get());
    const TScopeGuard restore([dc, old] { SelectObject(dc, old); });
    const int x = position;
    for (int shift = 0; shift < 2; ++shift) {
        if (barControl->IsDockedHorizontally()) {
            const int y0 = 4 - MarkChevronShift(barControl, r) + r.top;
            const POINT line[3] = {{x + shift, y0}, {x + shift + 2, y0 + 2}, {x + shift - 1, y0 + 5}};
            Polyline(dc, line, 3);
        } else {
            const int w = barControl->ClientWidth();
            const POINT line[3] = {{w - 8, x + shift}, {w - 6, x + shift + 2}, {w - 3, x + shift - 1}};
            Polyline(dc, line, 3);
        }
    }
}

// The caption text begins three pixels after the caption's drop-down button.
void TdxBarPainter::AdjustCaptionTextStart(TdxBarControl* barControl, int& x, TRect& /*r*/) {
    x = barControl->GetMarkRectInWindow().right + 3;
}

// Normal: the caption colour; hot: the bar's selected brush, pressed: its
// pressed-selected brush, each inside the selection frame.
void TdxBarPainter::DrawCaptionButtonFace(TdxBarControl* barControl, HDC dc, const TRect& r, int state) {
    if (state == 0) {
        FillRectSolid(dc, r, barControl->GetCaptionColor());
        return;
    }
    DrawSelectionFrame(dc, r);
    const TRect inside = RectInflate(r, -1, -1);
    HBRUSH brush = state == 1 ? barControl->GetSelectedBrush() : barControl->GetDownedSelectedBrush();
    if (brush && !IsRectEmpty(&inside)) FillRect(dc, &inside, brush);
}

// The row under the caption in the window's brush; the close button; the
// caption text after the drop-down button when there is one, opaque in the
// caption colour unless the painter filled the caption itself; then the
// drop-down button. r2 is for the descendants.
void TdxBarPainter::BarDrawFloatingCaption(TdxBarControl* barControl, HDC dc, const TRect& captionR,
                                           const TRect& /*r2*/, HBRUSH brush) {
    if (brush) {
        const RECT below{captionR.left, captionR.bottom, captionR.right, captionR.bottom + 1};
        FillRect(dc, &below, brush);
    }
    const bool filled = BarFillsFloatingCaption();
    if (filled) FillFloatingCaption(barControl, dc, captionR, brush);
    TRect textR = captionR;
    if (barControl->HasCloseButton()) {
        textR.right -= GetSmallCaptionHeight();
        TRect buttons{};
        barControl->GetCloseButtonRectInWindow(buttons);
        BarDrawCaptionButtons(barControl, dc, buttons);
    }
    const bool dropDown = barControl->HasCaptionMark();
    int x = textR.left + 2;
    if (dropDown) AdjustCaptionTextStart(barControl, x, textR);
    textR.left = x;
    if (textR.right > textR.left) {
        TdxBarManager* manager = barControl->GetBarManager();
        const TColor back = barControl->GetCaptionColor();
        const std::wstring text = barControl->GetCaption();
        const TSelectObject font(dc, manager ? manager->CaptionFont() : nullptr);
        const int oldMode = SetBkMode(dc, filled ? TRANSPARENT : OPAQUE);
        const COLORREF oldText = SetTextColor(dc, ColorToRGB(barControl->GetCaptionTextColor()));
        const COLORREF oldBack = SetBkColor(dc, ColorToRGB(back));
        const TScopeGuard restore([dc, oldMode, oldText, oldBack] {
            SetBkMode(dc, oldMode);
            SetTextColor(dc, oldText);
            SetBkColor(dc, oldBack);
        });
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        const int y = textR.top + (RectHeight(textR) - metrics.tmHeight) / 2;
        const RECT clip = textR;
        ExtTextOutW(dc, x, y, filled ? ETO_CLIPPED : ETO_OPAQUE | ETO_CLIPPED, &clip, text.c_str(),
                    static_cast<UINT>(text.size()), nullptr);
    }
    if (dropDown) BarDrawCaptionDropDown(barControl, dc, barControl->GetMarkRectInWindow());
}

void TdxBarPainter::BarFillTopIndent(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH brush) {
    FillThroughBar(barControl, dc, TRect{r.left, r.top, r.right, r.top + GetSizeGripIndent()}, brush, false);
}

void TdxBarPainter::BarDrawSizeGrip(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH brush) {
    TRect margins{};
    GetSizeGripMargins(margins);
    TSize grip{};
    GetSizeGripSize(barControl->GetBarManager(), grip);
    TRect strip{r.left + margins.left, r.top + margins.top, r.right - margins.right, r.bottom - margins.bottom};
    strip.left = strip.right - grip.cx;
    FillThroughBar(barControl, dc, strip, brush, false);
    DrawSizeGripGlyph(barControl, dc, TRect{strip.left, strip.bottom - grip.cy, strip.right, strip.bottom}, brush);
}
