// The standard, enhanced and XP painters' operations that read a bar
// window, a menu window, a dock site or an item control's window: declared
// with the painters in ui/bars/painters/, defined here beside the window
// classes they ask.
#include "ui/bars/painters/dxBarStandardPainter.h"
#include "ui/bars/painters/dxBarFlatPainter.h"
#include "ui/bars/painters/dxBarXPPainter.h"

#include "platform/controls/forms.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarDrawing.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/windows/dxBarEditControls.h"
#include "ui/bars/manager/windows/dxBarViewInfo.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/bars/manager/painter/dxBarGlyphStates.h"
#include "ui/bars/manager/painter/dxBarPainterSupport.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/graphics/dxThemeManager.h"
#include "ui/foundation/graphics/dxUxTheme.h"

#include <vssym32.h>

#include <algorithm>
#include <initializer_list>

using dxbar_painting::DrawDC;
using dxbar_painting::FillWith;
using dxbar_painting::FrameWith;

namespace {

void ClassicEdge(HDC dc, const TRect& r, UINT edge, UINT flags = BF_RECT) {
    RECT rect = r;
    DrawEdge(dc, &rect, edge, flags);
}

void ClassicPixel(HDC dc, int x, int y, int sysColor) {
    FillWith(dc, TRect{x, y, x + 1, y + 1}, GetSysColorBrush(sysColor));
}

// A part of a visual-styles class; nothing without the class's theme.
void ClassicThemed(TdxThemedObjectType type, HDC dc, int part, int state, const TRect& r) {
    if (HTHEME theme = OpenCachedTheme(type)) dxUxTheme::DrawThemeBackground(theme, dc, part, state, &r, nullptr);
}

bool ClassicMainFormActive() {
    const TCustomForm* form = Application->MainForm();
    return form && form->Active();
}

// The glyph box holds the image with a pixel to spare on every side.
bool ClassicNeedsBorder(const TRect& glyphR, const TRect& imageR) {
    return glyphR.right - glyphR.left >= imageR.right - imageR.left + 2 &&
           glyphR.bottom - glyphR.top >= imageR.bottom - imageR.top + 2;
}

// A glyph frame in the glyph's states, with a border.
TdxBarXPPainter::TGlyphFrame ClassicFrameOf(const TdxBarGlyphStates& s, int paintType, HBRUSH brush) {
    TdxBarXPPainter::TGlyphFrame frame;
    frame.Split = s.split;
    frame.DroppedDown = s.popupOpen;
    frame.Pressed = s.pressed;
    frame.Down = s.down;
    frame.Selected = s.selected;
    frame.NoImage = s.noImage;
    frame.PaintType = paintType;
    frame.NeedsBorder = true;
    frame.Brush = brush;
    frame.Enabled = s.enabled;
    return frame;
}

// The menu row of a button-like control: the column right of the icon and
// the icon column's gaps above and below the icon in the icon brush, then
// the text part in the selected brush or the row brush. rowBrush nil: the
// control's own background brush.
void ClassicMenuRowFill(TdxBarPainter* painter, TdxBarItemControlDrawParams* drawParams, const TRect& r,
                         HBRUSH rowBrush) {
    TdxBarItemControl* control = drawParams->OwnerControl;
    TCustomdxBarControl* bar = control->BarWindow();
    HDC dc = DrawDC(drawParams);
    TRect icon{};
    painter->GetMenuItemGlyphRect(r, bar->IconColumnWidth(), icon);
    const TdxBarGlyphStates s = dxBarGlyphStatesOf(control, drawParams);
    const bool solid = s.selected || control->ShownAsNonRecent();
    if (!rowBrush) rowBrush = control->GetBkBrush();
    const bool shownGlyph = control->HasVisibleGlyph(drawParams->GlyphScale(), drawParams->ShownParts);
    const HBRUSH iconBrush = !shownGlyph && s.selected && !s.down ? bar->GetSelectedBrush() : rowBrush;
    dxbar_painting::FillMenuRowAroundIcon(painter, control, dc, r, icon, icon.left, 1, iconBrush,
                                          s.selected ? bar->GetSelectedBrush() : rowBrush, solid);
}

TdxBar* ClassicBarOf(TdxBarControl* barControl) { return barControl ? barControl->Bar() : nullptr; }
bool ClassicIsBorderless(TdxBarControl* barControl) {
    TdxBar* bar = ClassicBarOf(barControl);
    return bar && bar->BorderStyle() == bbsNone;
}

// The grip rectangle at the leading end of a docked bar's border r (already
// inset): offset from the leading edge, size long along the bar.
TRect ClassicGripRect(TdxBarControl* barControl, const TRect& r, int offset, int size) {
    if (barControl->IsVertical()) return TRect{r.left, r.top + offset, r.right, r.top + offset + size};
    return TRect{r.left + offset, r.top, r.left + offset + size, r.bottom};
}

}  // namespace

// ---------------------------------------------------------------------------
// The standard painter
// ---------------------------------------------------------------------------

// Sunken while down, pressed or opened whole; raised while only hot; else
// the glyph brush's frame where the box leaves room for one.
void TdxBarStandardPainter::DrawButtonGlyphFrame(TdxBarItemControl* control, HDC dc, const TRect& r1,
                                                 const TRect& r2, const TRect& r,
                                                 TdxBarItemControlDrawParams* drawParams) {
    const TdxBarGlyphStates s = dxBarGlyphStatesOf(control, drawParams);
    if (s.down || (s.selected && !(s.menu && s.noImage))) {
        const bool sunken = s.down || s.pressed || (s.popupOpen && !s.split);
        ClassicEdge(dc, r, sunken ? BDR_SUNKENOUTER : BDR_RAISEDINNER);
    } else if (ClassicNeedsBorder(r1, r2)) {
        const bool solid = s.down || s.selected || s.pressed || control->ShownAsNonRecent() || control->StyleBrush();
        FrameItemBackground(control, dc, r, GetGlyphBrush(control, drawParams), solid);
    }
}

HBRUSH TdxBarStandardPainter::GetGlyphBrush(TdxBarItemControl* control, TdxBarItemControlDrawParams* drawParams) {
    const TdxBarGlyphStates s = dxBarGlyphStatesOf(control, drawParams);
    TCustomdxBarControl* bar = control->BarWindow();
    if (s.down && s.enabled) return s.selected ? bar->GetDownedSelectedBrush() : bar->GetDownedBrush();
    if (s.selected && s.menu && s.noImage && !s.down) return bar->GetSelectedBrush();
    return control->GetBkBrush();
}

void TdxBarStandardPainter::BeforeDrawMenuItem(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    ClassicMenuRowFill(this, drawParams, r, nullptr);
}

// An embossed image: the shape in button highlight one pixel down and to
// the right, the shadow over it in place.
void TdxBarStandardPainter::FillDisabledArrowArea(TdxBarItemControl* control, HDC dc, const TRect& r) {
    FillWith(dc, RectOffset(r, 1, 1), GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    TdxBarPainter::FillDisabledArrowArea(control, dc, r);
}

void TdxBarStandardPainter::DrawEditButtonFace(TdxBarItemControl* control, HDC dc, const TRect& r, bool /*enabled*/,
                                               bool selected, bool pressed) {
    const HBRUSH background = control->BarWindow()->GetBackgroundBrush();
    if (selected)
        ClassicEdge(dc, r, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER);
    else
        FrameWith(dc, r, background);
    FillWith(dc, RectInflate(r, -1, -1), background);
}

void TdxBarStandardPainter::DrawButtonArrowFrame(TdxBarItemControlDrawParams* drawParams, const TRect& r,
                                                 HBRUSH brush) {
    TdxBarPainter::DrawButtonArrowFrame(drawParams, r, brush);
    HDC dc = DrawDC(drawParams);
    if (drawParams->SelectedLook)
        ClassicEdge(dc, r, drawParams->DropDownOpen ? BDR_SUNKENOUTER : BDR_RAISEDINNER);
    else if (drawParams->LayoutKind == dxBarPaintTypeMenu)
        ClassicEdge(dc, TRect{r.left - 1, r.top, r.left + 1, r.bottom}, EDGE_ETCHED, BF_LEFT | BF_RIGHT);
}

// The button of a combo: edged while hot, framed in the edit's colour (the
// bar's when disabled) otherwise, with the column left of it in the same
// brush as the frame. An open drop-down moves r by one pixel right and down,
// so that the arrow drawn in it looks pushed.
void TdxBarStandardPainter::FillComboButtonBackground(TdxBarItemControlDrawParams* drawParams, TRect& r,
                                                      HBRUSH brush) {
    HDC dc = DrawDC(drawParams);
    TCustomdxBarControl* bar = drawParams->OwnerControl->BarWindow();
    const TBrushHandle editBrush(CreateSolidBrush(ColorToRGB(GetEditBackgroundColor(drawParams))));
    HBRUSH frame = bar->GetBackgroundBrush();
    if (drawParams->SelectedLook && drawParams->EnabledLook) {
        ClassicEdge(dc, r, drawParams->DropDownOpen ? BDR_SUNKENOUTER : BDR_RAISEDINNER);
    } else {
        if (drawParams->EnabledLook) frame = editBrush.Get();
        FrameWith(dc, r, frame);
    }
    FillWith(dc, TRect{r.left - 1, r.top, r.left, r.bottom}, frame);
    FillWith(dc, RectInflate(r, -1, -1), brush);
    if (drawParams->DropDownOpen) OffsetRect(&r, 1, 1);
}

void TdxBarStandardPainter::DrawMarkBackground(TdxBarControl* barControl, HDC dc, const TRect& r, int /*state*/,
                                               HBRUSH brush) {
    barControl->DrawBackground(dc, r, true, clNone, brush);
}

// One embossed chevron of one-pixel lines at position a along the bar.
void TdxBarStandardPainter::DrawMarkChevrons(TdxBarControl* barControl, HDC dc, const TRect& /*r*/, int position) {
    const int a = position;
    const TPenHandle light(CreatePen(PS_SOLID, 1, ColorToRGB(clBtnHighlight)));
    const TPenHandle dark(CreatePen(PS_SOLID, 1, ColorToRGB(clBtnShadow)));
    auto lines = [dc](HPEN pen, std::initializer_list<POINT> points, bool polyline) {
        const TSelectObject select(dc, pen);
        const POINT* p = points.begin();
        if (polyline) {
            Polyline(dc, p, static_cast<int>(points.size()));
            return;
        }
        for (; p != points.end(); p += 2) {
            MoveToEx(dc, p[0].x, p[0].y, nullptr);
            LineTo(dc, p[1].x, p[1].y);
        }
    };
    if (barControl->IsDockedHorizontally()) {
        lines(light.Get(), {{a - 1, 1}, {a + 2, 4}, {a + 3, 4}, {a - 1, 8}}, false);
        lines(dark.Get(), {{a, 1}, {a + 2, 3}, {a + 2, 4}, {a - 1, 7}}, true);
        return;
    }
    const int w = barControl->ClientWidth();
    lines(dark.Get(), {{w - 8, a}, {w - 4, a + 4}, {w - 4, a + 1}, {w - 2, a - 1}}, false);
    lines(light.Get(), {{w - 7, a}, {w - 5, a + 2}, {w - 4, a + 2}, {w - 1, a - 1}}, true);
}

// A raised edge; inside it the two grip bars of a bar that can dock, each
// kept out of the later background fill.
void TdxBarStandardPainter::BarDrawDockedBorder(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH /*brush*/) {
    ClassicEdge(dc, r, BDR_RAISEDINNER);
    if (!barControl->CanDock()) return;
    const bool vertical = barControl->IsVertical();
    const int size = GetBarBorderSize();
    TRect grip = ClassicGripRect(barControl, RectInflate(r, -2, -2), GetBarBorderExtra(), size);
    for (int i = 0; i < 2; ++i) {
        ClassicEdge(dc, grip, BDR_RAISEDINNER);
        if (vertical)
            ClassicPixel(dc, grip.right - 1, grip.top, COLOR_BTNHIGHLIGHT);
        else
            ClassicPixel(dc, grip.left, grip.bottom - 1, COLOR_BTNHIGHLIGHT);
        FillWith(dc, RectInflate(grip, -1, -1), GetSysColorBrush(COLOR_BTNFACE));
        ExcludeClipRect(dc, grip.left, grip.top, grip.right, grip.bottom);
        grip = vertical ? RectOffset(grip, 0, size) : RectOffset(grip, size, 0);
    }
}

void TdxBarStandardPainter::BarFrameFloatingWindow(TdxBarControl* /*barControl*/, HDC dc, const TRect& r,
                                                   const TRect& /*clientR*/, HBRUSH /*brush*/) {
    ClassicEdge(dc, r, EDGE_RAISED);
    const HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    FrameWith(dc, RectInflate(r, -2, -2), face);
    FrameWith(dc, RectInflate(r, -3, -3), face);
}

// A frame in the floating caption's colour around the system's close
// button, pushed while the button is pressed (state 2).
void TdxBarStandardPainter::BarDrawCaptionButtons(TdxBarControl* barControl, HDC dc, const TRect& r) {
    const TColor caption = GetFloatingCaptionColor(barControl, ClassicMainFormActive());
    const TBrushHandle frame(CreateSolidBrush(ColorToRGB(caption)));
    FrameWith(dc, r, frame.Get());
    RECT button = RectInflate(r, -1, -1);
    DrawFrameControl(dc, &button, DFC_CAPTION,
                     DFCS_CAPTIONCLOSE | (barControl->CloseButtonState() == 2 ? DFCS_PUSHED : 0));
}

// The system's caption buttons; a flat close button (the manager's
// FlatCloseButton on a bar with an MDI area that shows no MDI child
// buttons) is drawn flat and clipped inside its own edge.
void TdxBarStandardPainter::DrawMenuBarWindowButton(TdxBarControl* barControl, int button, int state, HDC dc,
                                                    const TRect& r) {
    TdxBarManager* manager = barControl->GetBarManager();
    const bool flat = button == 2 && manager && manager->FlatCloseButton() && barControl->HasMDIButtonsArea() &&
                      !barControl->ShowsMDIButtons();
    static constexpr UINT kinds[3] = {DFCS_CAPTIONMIN, DFCS_CAPTIONRESTORE, DFCS_CAPTIONCLOSE};
    UINT kind = kinds[std::clamp(button, 0, 2)];
    if (state == 1) kind |= DFCS_INACTIVE;
    if (state == 4) kind |= DFCS_PUSHED;
    if (flat) kind |= DFCS_FLAT;
    RECT rect = r;
    if (!flat) {
        DrawFrameControl(dc, &rect, DFC_CAPTION, kind);
        return;
    }
    {
        TRegionHandle saved;
        bool savedExists = false;
        dxBarPushClipRegion(dc, saved, savedExists);
        const TScopeGuard restore([&] { dxBarPopClipRegion(dc, saved, savedExists); });
        const TRect inner = RectInflate(r, -1, -1);
        IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
        DrawFrameControl(dc, &rect, DFC_CAPTION, kind);
    }
    ClassicEdge(dc, r, state == 4 ? BDR_SUNKENOUTER : BDR_RAISEDINNER);
}

// A floating bar's mark is the start of its caption, 13 pixels wide (in
// client coordinates, as every mark rectangle).
void TdxBarStandardPainter::GetMarkRect(TdxBarControl* barControl, TRect& r) {
    if (barControl->IsDocked()) {
        TdxBarPainter::GetMarkRect(barControl, r);
        return;
    }
    barControl->GetCaptionRect(r);
    r.right = r.left + 13;
}

void TdxBarStandardPainter::SubMenuGetBorderRect(TdxBarSubMenuControl* subMenu, TRect& r) {
    TdxBarPainter::SubMenuGetBorderRect(subMenu, r);
    if (subMenu && subMenu->IsDetachable()) r.top = 0;
}

// Around the rows of a menu: a line where a run of recent or non-recent
// rows starts (light above a recent run, dark above a non-recent one), and
// a band of the menu's own background around each non-recent row, so that
// the non-recent rows stand in a sunken block.
void TdxBarStandardPainter::SubMenuDrawItemSelection(TdxBarSubMenuControl* subMenu, TdxBarItemControl* control,
                                                     HDC dc, const TRect& r, int index) {
    if (!subMenu || !control) return;
    const int s = subMenu->GetSideBarWidth() == 0 ? 1 : 0;
    const bool nonRecent = control->ShownAsNonRecent();
    if (control->StartsRecentGroup) {
        int top = r.top;
        int separator = -1;
        if (!nonRecent && subMenu->BarViewInfo() && subMenu->BarViewInfo()->FindSeparatorOf(control, separator)) {
            TRect separatorR{};
            TdxBarSeparatorKind kind{};
            subMenu->BarViewInfo()->GetSeparator(separator, separatorR, kind);
            top = separatorR.top;
        }
        FillWith(dc, TRect{r.left - s, top - 1, r.right + 1, top},
                 GetSysColorBrush(nonRecent ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
    }
    if (!nonRecent) return;
    const HBRUSH band = subMenu->GetMenuBrush();
    if (index == 0 && !subMenu->IsDetachable()) {
        FillWith(dc, TRect{r.left - s, r.top - 1, r.right + 2, r.top}, band);
        ClassicPixel(dc, r.right + 1, r.top - 2, COLOR_BTNHIGHLIGHT);
    }
    FillWith(dc, TRect{r.left - s, r.top, r.left, r.bottom}, band);
    FillWith(dc, TRect{r.right, r.top, r.right + 2, r.bottom}, band);
    TdxBarItemLinks* links = subMenu->ItemLinks();
    if (links && index + 1 == links->GetVisibleItemCount()) {
        const int height = subMenu->ClientHeight();
        FillWith(dc, TRect{r.left - s, r.bottom, r.right + 2, height}, band);
        if (s == 1) ClassicPixel(dc, r.left - 2, height - 1, COLOR_BTNHIGHLIGHT);
    }
}

// ---------------------------------------------------------------------------
// The enhanced painter
// ---------------------------------------------------------------------------

void TdxBarEnhancedPainter::DrawMarkChevrons(TdxBarControl* barControl, HDC dc, const TRect& r, int position) {
    TdxBarPainter::DrawMarkChevrons(barControl, dc, r, position);
}

// Raised while hot, sunken while its popup is open, else framed in the
// brush; the inside is the bar's background.
void TdxBarEnhancedPainter::DrawMarkBackground(TdxBarControl* barControl, HDC dc, const TRect& r, int state,
                                               HBRUSH brush) {
    if (state == 1)
        ClassicEdge(dc, r, BDR_RAISEDINNER);
    else if (state == 2)
        ClassicEdge(dc, r, BDR_SUNKENOUTER);
    else
        FrameWith(dc, r, brush);
    barControl->DrawBackground(dc, RectInflate(r, -1, -1), true, clNone, brush);
}

// A raised edge; inside it one grip bar, a pixel short across the bar at
// both ends, kept out of the later background fill.
void TdxBarEnhancedPainter::BarDrawDockedBorder(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH /*brush*/) {
    ClassicEdge(dc, r, BDR_RAISEDINNER);
    if (!barControl->CanDock()) return;
    TRect grip = ClassicGripRect(barControl, RectInflate(r, -2, -2), GetBarBorderExtra(), GetBarBorderSize());
    grip = barControl->IsVertical() ? RectInflate(grip, -1, 0) : RectInflate(grip, 0, -1);
    ClassicEdge(dc, grip, BDR_RAISEDINNER);
    FillWith(dc, RectInflate(grip, -1, -1), GetSysColorBrush(COLOR_BTNFACE));
    ExcludeClipRect(dc, grip.left, grip.top, grip.right, grip.bottom);
}

// ---------------------------------------------------------------------------
// The XP painter
// ---------------------------------------------------------------------------

void TdxBarXPPainter::DrawGlyphFrameIn(TdxBarItemControl* control, HDC dc, const TRect& r, const TGlyphFrame& frame) {
    const bool menu = frame.PaintType == dxBarPaintTypeMenu;
    if ((menu && (frame.Selected || control->ShownAsNonRecent()) && frame.NoImage && !frame.Down) ||
        control->StyleBrush()) {
        FillWith(dc, r, frame.Brush);
        return;
    }
    FillItemBackground(control, dc, r, frame.Brush, false);
    if (DrawsOpenSubItemHot(control) && !menu &&
        (frame.Pressed || frame.Selected || frame.Down || frame.DroppedDown)) {
        FillWith(dc, r, GetSysColorBrush(COLOR_HIGHLIGHT));
        return;
    }
    int state = 1;
    if (!frame.Enabled)
        state = 4;
    else if (frame.Pressed)
        state = 3;
    else if (frame.Down || (frame.DroppedDown && !frame.Split))
        state = 5;
    else if (frame.Selected)
        state = 2;
    ClassicThemed(totToolBar, dc, frame.Split ? TP_SPLITBUTTON : TP_BUTTON, state, r);
}

void TdxBarXPPainter::DrawButtonGlyphFrame(TdxBarItemControl* control, HDC dc, const TRect& r1, const TRect& r2,
                                           const TRect& r, TdxBarItemControlDrawParams* drawParams) {
    const TdxBarGlyphStates s = dxBarGlyphStatesOf(control, drawParams);
    TGlyphFrame frame = ClassicFrameOf(s, drawParams->LayoutKind, GetGlyphBrush(control, drawParams));
    frame.NeedsBorder = ClassicNeedsBorder(r1, r2);
    DrawGlyphFrameIn(control, dc, r, frame);
}

HBRUSH TdxBarXPPainter::GetGlyphBrush(TdxBarItemControl* control, TdxBarItemControlDrawParams* drawParams) {
    const TdxBarGlyphStates s = dxBarGlyphStatesOf(control, drawParams);
    if (s.selected && s.menu && s.noImage && !s.down) return control->BarWindow()->GetSelectedBrush();
    return control->GetBkBrush();
}

void TdxBarXPPainter::BeforeDrawMenuItem(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    ClassicMenuRowFill(this, drawParams, r, drawParams->OwnerControl->BarWindow()->GetBackgroundBrush());
}

// The mark as a toolbar button in the mark's state over the bar's
// background; a bar without border keeps two pixels free across it.
void TdxBarXPPainter::DrawMarkState(TdxBarControl* barControl, HDC dc, int state, const TRect& r) {
    barControl->DrawBackground(dc, r, true, clNone, barControl->GetBackgroundBrush());
    TRect button = r;
    if (ClassicIsBorderless(barControl))
        button = barControl->IsVertical() ? RectInflate(r, -2, 0) : RectInflate(r, 0, -2);
    ClassicThemed(totToolBar, dc, TP_BUTTON, state + 1, button);
}

void TdxBarXPPainter::DrawMarkBackground(TdxBarControl* barControl, HDC dc, const TRect& r, int state,
                                         HBRUSH /*brush*/) {
    DrawMarkState(barControl, dc, state, r);
}

// The button look alone, for the images a fade runs between: the glyph
// frame over the button part, then the drop-down part unless the control
// has none or draws none.
void TdxBarXPPainter::DrawButtonState(TdxBarItemControlDrawParams* drawParams) {
    TdxBarItemControl* control = drawParams->OwnerControl;
    const auto* button = dynamic_cast<TdxBarButtonLikeControlDrawParams*>(drawParams);
    const TdxBarGlyphStates s = dxBarGlyphStatesOf(control, drawParams);
    const TRect itemR = control->GetItemRect();
    TRect r = itemR;
    if (s.split) r.right -= button->ArrowWidth;
    TGlyphFrame frame = ClassicFrameOf(s, drawParams->LayoutKind, control->GetBkBrush());
    frame.NoImage = true;
    DrawGlyphFrameIn(control, DrawDC(drawParams), r, frame);
    if (!drawParams->HasDropDownStyle || (button && button->NoArrow)) return;
    if (s.split)
        DrawSplitArrowPart(drawParams, itemR);
    else
        DrawButtonDropDownArrow(drawParams, itemR);
}

// The caption text starts two pixels later and ends at the mark.
void TdxBarXPPainter::AdjustCaptionTextStart(TdxBarControl* barControl, int& x, TRect& r) {
    dxbar_painting::CaptionTextBeforeMark(barControl, x, r);
}

void TdxBarXPPainter::DrawEllipsisDot(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    if (!drawParams->EnabledLook) {
        TdxBarPainter::DrawEllipsisDot(drawParams, r);
        return;
    }
    FillWith(DrawDC(drawParams), r, GetSysColorBrush(COLOR_BTNTEXT));
}

// The rebar background of the site, kept in the site's cache with the
// edges of its rows: a light line on each row's leading side and a dark one
// on its trailing side, except where a row meets the site's own edge at the
// form's border, and none for a row led by a bar without border.
void TdxBarXPPainter::DockFillBackground(TdxDockControl* dockControl, HDC dc, const TRect& r, const TRect& originR,
                                         const TRect& themeR, HBRUSH brush, TColor color) {
    TBitmap* cache = dockControl ? dockControl->BackgroundCache() : nullptr;
    if (!cache) {
        TdxBarPainter::DockFillBackground(dockControl, dc, r, originR, themeR, brush, color);
        return;
    }
    if (cache->Empty()) {
        cache->SetSize(themeR.right - themeR.left, themeR.bottom - themeR.top);
        HDC cacheDC = cache->Canvas()->Handle();
        const TRect all{0, 0, cache->Width(), cache->Height()};
        FillWith(cacheDC, all, GetSysColorBrush(COLOR_BTNFACE));
        ClassicThemed(totRebar, cacheDC, 0, 1, all);
        const TdxBarDockingStyle style = dockControl->GetDockingStyle();
        const bool horizontal = dockControl->IsHorizontal();
        const int rows = dockControl->GetRowCount();
        for (int i = 0; i < rows; ++i) {
            TdxDockRow* row = dockControl->GetRow(i);
            TdxBar* leading = nullptr;
            for (int k = 0; k < row->GetColCount() && !leading; ++k) {
                TdxBarControl* barControl = row->GetCol(k)->BarControl;
                TdxBar* bar = barControl ? barControl->Bar() : nullptr;
                if (bar && bar->BorderStyle() != bbsNone) leading = bar;
            }
            if (!leading) continue;
            TRect rowR{};
            dockControl->GetRowRect(i, rowR);
            const bool first = i == 0;
            const bool last = i == rows - 1;
            if (!(first && (style == dsTop || style == dsLeft))) {
                const TRect light = horizontal ? TRect{rowR.left, rowR.top, rowR.right, rowR.top + 1}
                                               : TRect{rowR.left, rowR.top, rowR.left + 1, rowR.bottom};
                FillWith(cacheDC, light, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
            }
            if (!(last && (style == dsTop || style == dsBottom || style == dsRight))) {
                const TRect dark = horizontal ? TRect{rowR.left, rowR.bottom - 1, rowR.right, rowR.bottom}
                                              : TRect{rowR.right - 1, rowR.top, rowR.right, rowR.bottom};
                FillWith(cacheDC, dark, GetSysColorBrush(COLOR_BTNSHADOW));
            }
        }
    }
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, cache->Canvas()->Handle(), originR.left,
           originR.top, SRCCOPY);
}

HBRUSH TdxBarXPPainter::GetBarWindowBrush(TdxBarControl* barControl) {
    TdxBarManager* manager = barControl ? barControl->GetBarManager() : nullptr;
    if (manager && manager->ThemedToolbarBrush()) return manager->ThemedToolbarBrush();
    return GetToolbarBrush();
}

void TdxBarXPPainter::FillFloatingCaption(TdxBarControl* /*barControl*/, HDC dc, const TRect& r, HBRUSH /*brush*/) {
    FillWith(dc, r, GetSysColorBrush(ClassicMainFormActive() ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
}

void TdxBarXPPainter::BarDrawEtchedEdge(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH brush,
                                        bool /*horizontal*/) {
    barControl->DrawBackground(dc, r, true, clNone, brush);
    ClassicThemed(totToolBar, dc, barControl->IsVertical() ? TP_SEPARATORVERT : TP_SEPARATOR, 1, r);
}

// The themed small close button; the window's close-button states normal,
// hot and pressed (0, 1, 2) are the theme's states 1, 2 and 3.
void TdxBarXPPainter::BarDrawCaptionButtons(TdxBarControl* barControl, HDC dc, const TRect& r) {
    ClassicThemed(totWindow, dc, WP_SMALLCLOSEBUTTON, std::clamp(barControl->CloseButtonState(), 0, 2) + 1, r);
}

void TdxBarXPPainter::DrawThemedBarBackground(TCustomdxBarControl* control, HDC dc, const TRect& r) {
    TBitmap* cache = control->BackgroundCache();
    if (!cache) return;
    const TRect client = control->ClientRect();
    if (cache->Empty()) {
        cache->SetSize(client.right - client.left, client.bottom - client.top);
        ClassicThemed(totStatus, cache->Canvas()->Handle(), 0, 0, TRect{0, 0, cache->Width(), cache->Height()});
    }
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, cache->Canvas()->Handle(), r.left, r.top, SRCCOPY);
}

TSize TdxBarXPPainter::GetThemedSizeGripSize() { return Metrics().StatusGripperSize; }

void TdxBarXPPainter::DrawThemedSizeGrip(HDC dc, const TRect& r) { ClassicThemed(totStatus, dc, SP_GRIPPER, 0, r); }

void TdxBarXPPainter::BarFrameFloatingWindow(TdxBarControl* /*barControl*/, HDC dc, const TRect& r,
                                             const TRect& clientR, HBRUSH brush) {
    TdxBarFlatPainter::DrawFloatingFrame(dc, r, clientR, brush);
}

// No frame: the rebar gripper at the leading end of a bar that can dock.
void TdxBarXPPainter::BarDrawDockedBorder(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH /*brush*/) {
    if (!barControl->CanDock()) return;
    const TRect grip = ClassicGripRect(barControl, RectInflate(r, -2, -2), GetBarBorderExtra(), GetBarBorderSize());
    ClassicThemed(totRebar, dc, barControl->IsVertical() ? RP_GRIPPERVERT : RP_GRIPPER, 1, grip);
}

void TdxBarXPPainter::DrawMenuBarWindowButton(TdxBarControl* barControl, int button, int state, HDC dc,
                                              const TRect& r) {
    barControl->DrawBackground(dc, r, true, clNone, barControl->GetBackgroundBrush());
    static constexpr int parts[3] = {WP_MDIMINBUTTON, WP_MDIRESTOREBUTTON, WP_MDICLOSEBUTTON};
    int themeState = 1;
    if (state == 1) themeState = 4;
    if (state == 2) themeState = 2;
    if (state == 4) themeState = 3;
    ClassicThemed(totWindow, dc, parts[std::clamp(button, 0, 2)], themeState, r);
}

// On a toolbar the themed drop-down part shows its own arrow.
void TdxBarXPPainter::DrawButtonArrow(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    if (drawParams->LayoutKind == dxBarPaintTypeMenu) TdxBarPainter::DrawButtonArrow(drawParams, r);
}

void TdxBarXPPainter::DrawButtonArrowFrame(TdxBarItemControlDrawParams* drawParams, const TRect& r, HBRUSH brush) {
    TdxBarPainter::DrawButtonArrowFrame(drawParams, r, brush);
    const auto* button = dynamic_cast<TdxBarButtonLikeControlDrawParams*>(drawParams);
    const bool menu = drawParams->LayoutKind == dxBarPaintTypeMenu;
    int state = 1;
    if (!drawParams->EnabledLook || (button && !button->DropDownUsable))
        state = 4;
    else if (drawParams->DropDownOpen || (drawParams->PressedLook && !menu))
        state = 3;
    else if (button && button->DownLook && !menu)
        state = 5;
    else if (drawParams->SelectedLook)
        state = 2;
    ClassicThemed(totToolBar, DrawDC(drawParams), menu ? TP_BUTTON : TP_SPLITBUTTONDROPDOWN, state, r);
}

void TdxBarXPPainter::DrawComboDropDownButton(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    int state = 1;
    if (!drawParams->EnabledLook)
        state = 4;
    else if (drawParams->DropDownOpen)
        state = 3;
    else if (drawParams->SelectedLook)
        state = 2;
    HDC dc = DrawDC(drawParams);
    HTHEME theme = OpenCachedTheme(totComboBox);
    if (!theme) return;
    if (dxUxTheme::IsThemeBackgroundPartiallyTransparent(theme, CP_DROPDOWNBUTTON, state))
        FillRectSolid(dc, r, GetEditBackgroundColor(drawParams));
    dxUxTheme::DrawThemeBackground(theme, dc, CP_DROPDOWNBUTTON, state, &r, nullptr);
}

int TdxBarXPPainter::SubMenuGetDetachCaptionHeight(TdxBarSubMenuControl* subMenu) {
    return subMenu ? subMenu->GetDetachCaptionTextHeight() + 1 : TdxBarPainter::SubMenuGetDetachCaptionHeight(subMenu);
}

// The band above the row, as high as the menu's separators.
void TdxBarXPPainter::SubMenuCalcSeparatorRect(TdxBarSubMenuControl* subMenu, TdxBarItemControl* control,
                                               const TRect& r0, TRect& r) {
    if (!subMenu) {
        TdxBarPainter::SubMenuCalcSeparatorRect(subMenu, control, r0, r);
        return;
    }
    r = r0;
    r.bottom = r0.top;
    r.top = r0.top - subMenu->GetSeparatorSize();
}

// A frame in button shadow; a detachable menu's caption band framed in the
// menu's brush, with its caption.
void TdxBarXPPainter::SubMenuDrawNonClientArea(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r) {
    FrameWith(dc, r, GetSysColorBrush(COLOR_BTNSHADOW));
    if (!subMenu || !subMenu->IsDetachable()) return;
    const TRect inner = RectInflate(r, -1, -1);
    FrameWith(dc, TRect{inner.left, inner.top, inner.right, inner.top + subMenu->GetDetachCaptionHeight() + 1},
              subMenu->GetMenuBrush());
    SubMenuDrawDetachCaption(subMenu, dc, subMenu->GetDetachCaptionRect());
}

void TdxBarXPPainter::SubMenuDrawBorder(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r, HBRUSH /*brush*/) {
    FrameWith(dc, r, subMenu ? subMenu->GetMenuBrush() : SubMenuGetItemBrush(subMenu));
}

void TdxBarXPPainter::SubMenuPaintSeparator(TdxBarSubMenuControl* subMenu, TdxBarItemControl* control,
                                            TcxCanvas* canvas, const TRect& r) {
    const bool solid = control && control->ShownAsNonRecent() && !control->StartsRecentGroup;
    if (control) FillItemBackground(control, canvas->GetHandle(), r, subMenu->GetMenuBrush(), solid);
    DrawMenuSeparatorLine(canvas, r);
}

void TdxBarXPPainter::DrawMenuSeparatorLine(TcxCanvas* canvas, const TRect& r) {
    ClassicThemed(totToolBar, canvas->GetHandle(), TP_SEPARATORVERT, 1, r);
}

// The edit's themed frame around its text part; an enabled edit on a
// toolbar (or one whose hook flag is set) that is not selected stands on
// the plain background instead.
void TdxBarXPPainter::DrawEditFrame(TdxBarItemControlDrawParams* drawParams, TRect& r) {
    TdxBarItemControl* control = drawParams->OwnerControl;
    HDC dc = DrawDC(drawParams);
    const bool enabled = drawParams->EnabledLook;
    auto* winControl = dynamic_cast<TdxBarWinControl*>(control);
    const int state = winControl ? dxBarThemedEditState(winControl)
                                 : enabled ? dxBarThemedEditNormal : dxBarThemedEditDisabled;
    const TRect bounds = r;
    HTHEME theme = OpenCachedTheme(totEdit);
    if (theme) {
        RECT content = bounds;
        if (SUCCEEDED(dxUxTheme::GetThemeBackgroundContentRect(theme, dc, EP_EDITTEXT, state, &bounds, &content)))
            r = content;
    }
    const auto* edit = dynamic_cast<TdxBarEditLikeControlDrawParams*>(drawParams);
    const bool hook = edit && edit->ReservedHook;
    const bool menu = drawParams->LayoutKind == dxBarPaintTypeMenu;
    TRegionHandle saved;
    bool savedExists = false;
    dxBarPushClipRegion(dc, saved, savedExists);
    const TScopeGuard restore([&] { dxBarPopClipRegion(dc, saved, savedExists); });
    ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    if (enabled && (!menu || hook) && !drawParams->SelectedLook)
        FillItemBackground(control, dc, bounds, control->BarWindow()->GetBackgroundBrush(),
                           control->ShownAsNonRecent());
    else if (theme)
        dxUxTheme::DrawThemeBackground(theme, dc, EP_EDITTEXT, state, &bounds, nullptr);
}

bool TdxBarXPPainter::EditCaptionDrawnSelected(TdxBarItemControlDrawParams* drawParams) {
    return drawParams->LayoutKind == dxBarPaintTypeMenu &&
           (drawParams->SelectedLook || drawParams->OwnerControl->ShownAsNonRecent());
}

HBRUSH TdxBarXPPainter::GetEditCaptionBrush(TdxBarItemControl* control) {
    TCustomdxBarControl* bar = control->BarWindow();
    if (bar->IsVertical() && control->CalcDrawSelected()) return bar->GetSelectedBrush();
    return bar->GetBackgroundBrush();
}

// A toolbar button's frame without an image, then the dots.
void TdxBarXPPainter::DrawEllipsisButton(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    TdxBarGlyphStates s;
    s.pressed = drawParams->PressedLook;
    s.selected = drawParams->SelectedLook;
    s.enabled = drawParams->EnabledLook;
    TGlyphFrame frame =
        ClassicFrameOf(s, dxBarPaintTypeToolbar, drawParams->OwnerControl->BarWindow()->GetBackgroundBrush());
    frame.NoImage = true;
    DrawGlyphFrameIn(drawParams->OwnerControl, DrawDC(drawParams), r, frame);
    DrawEllipsisDots(drawParams, r);
}

void TdxBarXPPainter::EraseEllipsisButtonFrame(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    TdxBarItemControl* control = drawParams->OwnerControl;
    FrameItemBackground(control, DrawDC(drawParams), r, control->BarWindow()->GetBackgroundBrush(), false);
}

// Always hot, pressed while held.
void TdxBarXPPainter::DrawDateNavigatorButton(TdxBarItemControl* /*combo*/, HDC dc, const TRect& r,
                                              const std::wstring& text, bool pressed) {
    FillWith(dc, r, GetSysColorBrush(COLOR_WINDOW));
    ClassicThemed(totToolBar, dc, TP_BUTTON, pressed ? 3 : 2, r);
    DrawCenteredButtonText(dc, r, pressed ? 1 : 0, text, false);
}

void TdxBarXPPainter::DrawSpinButton(TdxBarItemControlDrawParams* drawParams, const TRect& buttonR, int index) {
    TdxBarItemControl* control = drawParams->OwnerControl;
    FillItemBackground(control, DrawDC(drawParams), buttonR, control->BarWindow()->GetBackgroundBrush(), false);
    const int state = std::max(1, SpinButtonStateFor(drawParams, index));
    ClassicThemed(totSpin, DrawDC(drawParams), index == 3 ? SPNP_UP : SPNP_DOWN, state, buttonR);
}

void TdxBarXPPainter::FillProgressBarBackground(TdxBarItemControlDrawParams* drawParams, TRect& r) {
    const int part = drawParams->LayoutKind == dxBarPaintTypeRotated ? PP_BARVERT : PP_BAR;
    HTHEME theme = OpenCachedTheme(totProgress);
    TdxBarItemControl* control = drawParams->OwnerControl;
    HDC dc = DrawDC(drawParams);
    if (!theme || dxUxTheme::IsThemeBackgroundPartiallyTransparent(theme, part, 0))
        FillItemBackground(control, dc, r, control->BarWindow()->GetBackgroundBrush(), false);
    if (!theme) return;
    const TRect bounds = r;
    dxUxTheme::DrawThemeBackground(theme, dc, part, 0, &bounds, nullptr);
    RECT content = bounds;
    if (SUCCEEDED(dxUxTheme::GetThemeBackgroundContentRect(theme, dc, part, 0, &bounds, &content))) r = content;
}

void TdxBarXPPainter::DrawProgressBarSegments(TdxBarItemControlDrawParams* drawParams, const TRect& r,
                                              HBRUSH /*brush*/) {
    const int part = drawParams->LayoutKind == dxBarPaintTypeRotated ? PP_CHUNKVERT : PP_CHUNK;
    ClassicThemed(totProgress, DrawDC(drawParams), part, 0, r);
}

