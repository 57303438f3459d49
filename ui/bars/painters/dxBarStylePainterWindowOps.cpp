// The flat and Office11 painters' operations that read a bar window, a menu
// window or an item control's window: declared with the painters in
// ui/bars/painters/, defined here beside the window classes they ask.
#include "ui/bars/painters/dxBarOffice11Painter.h"

#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarDrawing.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/windows/dxBarButtonControls.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/painter/dxBarGlyphStates.h"
#include "ui/bars/manager/painter/dxBarPainterSupport.h"
#include "ui/bars/manager/windows/dxBarSubItemControl.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/dxOffice11.h"

#include <algorithm>

using dxbar_painting::FillWith;
using dxbar_painting::FrameWith;

namespace {

// The open drop-down window of a button-like control; nil when none.
TCustomdxBarControl* OpenPopupOf(TdxBarItemControl* control) {
    auto* button = dynamic_cast<TdxBarButtonLikeControl*>(control);
    return button ? button->GetSubMenuControl() : nullptr;
}

// A sub-item control, or a button control with a drop-down menu, on a bar
// that is not a quick-customization popup: its open popup continues it.
bool IsSplitLike(TdxBarItemControl* control) {
    if (!control || (control->BarWindow() && control->BarWindow()->GetBarKind() == dxBarKindQuickPopup)) return false;
    if (dynamic_cast<TdxBarSubItemControl*>(control)) return true;
    auto* button = dynamic_cast<TdxBarButtonControl*>(control);
    return button && button->GetSubMenuControl() != nullptr;
}

bool IsMenuWindow(TCustomdxBarControl* bar) { return dynamic_cast<TdxBarSubMenuControl*>(bar) != nullptr; }

// The menu shows a background picture of its manager.
bool HasPicture(TdxBarSubMenuControl* subMenu) {
    TBitmap* picture = subMenu ? subMenu->GetBackgroundBitmap() : nullptr;
    return picture && !picture->Empty();
}

// Inside the ring of a menu row r: the two-pixel strip right of the icon
// rectangle and the icon column's gaps above and below it in gapBrush, the
// text area in the selected brush or the control's own.
void FillMenuRowInside(TdxBarPainter* painter, TdxBarItemControl* control, HDC dc, const TRect& r,
                       const TRect& icon, HBRUSH gapBrush, bool selected, bool solid) {
    const TRect row = RectInflate(r, -1, -1);
    TCustomdxBarControl* bar = control->BarWindow();
    dxbar_painting::FillMenuRowAroundIcon(painter, control, dc, row, icon, row.left, 2, gapBrush,
                                          selected ? bar->GetSelectedBrush() : control->GetBkBrush(), solid);
}

// The icon column beside the rows beyond the recent ones, in the darker
// non-recent gradient.
void FillNonRecentIconColumn(TdxBarSubMenuControl* subMenu, HDC dc, int column) {
    TdxBarItemLinks* links = subMenu->ItemLinks();
    if (!links) return;
    for (int i = 0; i < links->GetVisibleItemCount(); ++i) {
        TdxBarItemControl* control = links->GetVisibleItem(i)->Control();
        if (!control || !control->ShownAsNonRecent()) continue;
        TRect row{};
        subMenu->GetItemRect(control, row);
        if (IsRectEmpty(&row)) continue;
        FillSplitGradientRect(dc, TRect{0, row.top, column, row.bottom}, Office11IconColumnNonRecentLight(),
                              Office11IconColumnNonRecentDark(), true);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The flat painter
// ---------------------------------------------------------------------------

void TdxBarFlatPainter::DrawButtonGlyphFrame(TdxBarItemControl* control, HDC dc, const TRect& r1, const TRect& r2,
                                             const TRect& r, TdxBarItemControlDrawParams* drawParams) {
    const TdxBarGlyphStates s = dxBarGlyphStatesOf(control, drawParams);
    if (s.popupOpen) {
        DrawDroppedDownFrame(control->BarWindow(), dc, OpenPopupOf(control), control, r);
    } else if (s.down || (s.selected && !s.menu)) {
        DrawSelectionFrame(dc, r);
    } else if (r1.right - r1.left >= r2.right - r2.left + 2 && r1.bottom - r1.top >= r2.bottom - r2.top + 2) {
        const bool solid = s.selected || s.down || s.pressed || control->ShownAsNonRecent() || control->StyleBrush();
        FrameItemBackground(control, dc, r, GetGlyphBrush(control, drawParams), solid);
    }
}

// The selected more-button of a menu: the selection frame, the inside in
// the menu's selected brush.
void TdxBarFlatPainter::SubMenuDrawMoreButtonFace(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r) {
    DrawSelectionFrame(dc, r);
    FillWith(dc, RectInflate(r, -1, -1), subMenu->GetSelectedBrush());
}

// The menu row: the ring around it, the strip right of the icon column and
// the column's gaps above and below the icon, then the text area; a
// selected or non-recent row in plain brush fills.
void TdxBarFlatPainter::BeforeDrawMenuItem(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    TdxBarItemControl* control = drawParams->OwnerControl;
    TCustomdxBarControl* bar = control->BarWindow();
    HDC dc = drawParams->DrawCanvas->GetHandle();
    const int w = bar->IconColumnWidth();
    TRect icon{};
    GetMenuItemGlyphRect(r, w, icon);
    const bool selected = drawParams->SelectedLook;
    const bool solid = selected || control->ShownAsNonRecent();
    TRect row = r;
    if (selected) {
        DrawSelectionFrame(dc, row);
    } else {
        const int split = std::min(row.left + w + 1, row.right);
        HBRUSH columnBrush = FlatBackgroundBrush();
        HBRUSH restBrush = bar->GetBackgroundBrush();
        FillItemBackground(control, dc, TRect{row.left, row.top, split, row.top + 1}, columnBrush, solid);
        FillItemBackground(control, dc, TRect{row.left, row.bottom - 1, split, row.bottom}, columnBrush, solid);
        FillItemBackground(control, dc, TRect{row.left, row.top, row.left + 1, row.bottom}, columnBrush, solid);
        FillItemBackground(control, dc, TRect{split, row.top, row.right, row.top + 1}, restBrush, solid);
        FillItemBackground(control, dc, TRect{split, row.bottom - 1, row.right, row.bottom}, restBrush, solid);
        FillItemBackground(control, dc, TRect{row.right - 1, row.top, row.right, row.bottom}, restBrush, solid);
    }
    FillMenuRowInside(this, control, dc, r, icon, selected ? bar->GetSelectedBrush() : FlatBackgroundBrush(),
                      selected, solid);
}

HBRUSH TdxBarFlatPainter::GetGlyphBrush(TdxBarItemControl* control, TdxBarItemControlDrawParams* drawParams) {
    const TdxBarGlyphStates s = dxBarGlyphStatesOf(control, drawParams);
    TCustomdxBarControl* bar = control->BarWindow();
    if (s.popupOpen) return s.down ? bar->GetDownedSelectedBrush() : GetManagerBarBrush(bar->GetBarManager());
    if (s.selected) return s.down || s.pressed ? bar->GetDownedSelectedBrush() : bar->GetSelectedBrush();
    if (s.down) return bar->GetDownedBrush();
    if (s.menu && !s.staticGlyph) return GetMenuIconColumnBrush(control);
    return control->GetBkBrush();
}

// Outside menus the glyph is drawn selected while down, selected or pressed.
bool TdxBarFlatPainter::IsGlyphDrawnSelected(TdxBarItemControl* control, bool down, bool selected, bool pressed,
                                             bool menu) {
    const bool inherited = TdxBarPainter::IsGlyphDrawnSelected(control, down, selected, pressed, menu);
    if (menu) return inherited;
    return down || selected || pressed || inherited;
}

// A frame in the flat border brush and the gap against the opener; a
// detachable menu's caption band is framed in the window colour.
void TdxBarFlatPainter::SubMenuDrawNonClientArea(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r) {
    FrameWith(dc, r, FlatBorderBrush());
    DrawOwnerJoinEdge(subMenu, dc);
    if (!subMenu || !subMenu->IsDetachable()) return;
    const TRect inner = RectInflate(r, -1, -1);
    const int captionHeight = subMenu->GetDetachCaptionHeight();
    HBRUSH window = GetSysColorBrush(COLOR_WINDOW);
    FillWith(dc, TRect{inner.left, inner.top, inner.right, inner.top + 1}, window);
    FillWith(dc, TRect{inner.left, inner.top + 1, inner.left + 1, inner.top + 1 + captionHeight}, window);
    FillWith(dc, TRect{inner.right - 1, inner.top + 1, inner.right, inner.top + 1 + captionHeight}, window);
    SubMenuDrawDetachCaption(subMenu, dc, subMenu->GetDetachCaptionRect());
}

// A frame in the menu brush; the left column without its corners in the
// given brush.
void TdxBarFlatPainter::SubMenuDrawBorder(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r, HBRUSH brush) {
    FrameWith(dc, r, SubMenuGetItemBrush(subMenu));
    if (brush) FillWith(dc, TRect{r.left, r.top + 1, r.left + 1, r.bottom - 1}, brush);
}

// Hot: the selection frame and the selected brush; normal: the flat
// background. Then the 33-pixel grip of lines on every second row.
void TdxBarFlatPainter::SubMenuDrawDetachCaption(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r) {
    const bool hot = subMenu && subMenu->DetachCaptionSelected();
    TRect fill = r;
    HBRUSH brush = FlatBackgroundBrush();
    if (hot) {
        DrawSelectionFrame(dc, r);
        fill = RectInflate(r, -1, -1);
        brush = subMenu->GetSelectedBrush();
    }
    FillWith(dc, fill, brush);
    constexpr int gripWidth = 33;
    const int left = r.left + (r.right - r.left - gripWidth) / 2;
    HBRUSH lines = GetSysColorBrush(hot ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
    for (int y = r.top + 1; y < r.bottom - 1; y += 2) FillWith(dc, TRect{left, y, left + gripWidth, y + 1}, lines);
}

// The detach caption's text height and one pixel.
int TdxBarFlatPainter::SubMenuGetDetachCaptionHeight(TdxBarSubMenuControl* subMenu) {
    return subMenu ? subMenu->GetDetachCaptionTextHeight() + 1 : TdxBarPainter::SubMenuGetDetachCaptionHeight(subMenu);
}

// The flat sizes; the expand button of a collapsed menu (its mark) holds the
// expand bitmap with a pixel above and below.
void TdxBarOffice11Painter::SubMenuCalcArrowSizes(TcxCanvas* canvas, int textSize, int& width, int& height) {
    TdxBarFlatPainter::SubMenuCalcArrowSizes(canvas, textSize, width, height);
    if (TBitmap* expand = Office11SubmenuExpandBitmap(); expand && !expand->Empty()) width = expand->Height() + 2;
}

// The detach caption's height and five pixels.
int TdxBarOffice11Painter::SubMenuGetDetachCaptionHeight(TdxBarSubMenuControl* subMenu) {
    return subMenu->GetDetachCaptionTextHeight() + 5;
}

// A selected edit in a menu shows its glyph one pixel further in.
int TdxBarFlatPainter::GetEditGlyphOffset(TdxBarItemControl* control) {
    return control && control->IsSelected() && IsMenuWindow(control->BarWindow()) ? 1 : 0;
}

void TdxBarFlatPainter::FrameSplitArrow(TdxBarItemControl* control, HDC dc, bool down, bool selected,
                                        int paintType, HBRUSH /*brush*/, const TRect& r) {
    const bool menu = paintType == dxBarPaintTypeMenu;
    if (!selected && !menu && !down)
        FrameWith(dc, r, control->BarWindow()->GetBackgroundBrush());
    else if (selected || !menu)
        DrawSelectionFrame(dc, r);
    else
        FrameWith(dc, r, GetSysColorBrush(COLOR_BTNSHADOW));
}

HBRUSH TdxBarFlatPainter::GetMenuIconColumnBrush(TdxBarItemControl* /*control*/) { return FlatBackgroundBrush(); }

void TdxBarFlatPainter::DrawDroppedDownButton(TCustomdxBarControl* bar, HDC dc, TCustomdxBarControl* popup,
                                              const TRect& r) {
    DrawDroppedDownFrame(bar, dc, popup, nullptr, r);
    FillWith(dc, RectInflate(r, -1, -1), GetManagerBarBrush(bar ? bar->GetBarManager() : nullptr));
}

// The frame stays open where the popup touches the control: the joint (the
// popup's opener rectangle) is filled in the popup's colour and kept out of
// the frame. The joint is taken into the coordinates the opener is drawn
// in: its window's client area when it lies there, else the whole window
// (a mark in a floating caption); without an opener window, the DC's.
void TdxBarFlatPainter::DrawDroppedDownFrame(TCustomdxBarControl* bar, HDC dc, TCustomdxBarControl* popup,
                                             TdxBarItemControl* control, const TRect& r) {
    if (!popup || !popup->HandleAllocated()) {
        FrameDroppedDownRect(bar, dc, r);
        return;
    }
    TRect joint = popup->OpenerRect();
    POINT origin{0, 0};
    TWinControl* opener = popup->GetOpenerControl();
    if (opener && opener->HandleAllocated()) {
        RECT client{};
        GetClientRect(opener->Handle(), &client);
        MapWindowPoints(opener->Handle(), nullptr, reinterpret_cast<POINT*>(&client), 2);
        RECT window{};
        GetWindowRect(opener->Handle(), &window);
        RECT overlap{};
        const RECT& base = IntersectRect(&overlap, &client, &joint) ? client : window;
        origin = POINT{base.left, base.top};
    } else {
        GetDCOrgEx(dc, &origin);
    }
    OffsetRect(&joint, -origin.x, -origin.y);
    FillDropDownJoint(bar, dc, control, joint, r);
    TRegionHandle saved;
    bool savedExists = false;
    dxBarPushClipRegion(dc, saved, savedExists);
    const TScopeGuard restore([&] { dxBarPopClipRegion(dc, saved, savedExists); });
    ExcludeClipRect(dc, joint.left, joint.top, joint.right, joint.bottom);
    FrameDroppedDownRect(bar, dc, r);
}

void TdxBarFlatPainter::FillDropDownJoint(TCustomdxBarControl* bar, HDC dc, TdxBarItemControl* /*control*/,
                                          const TRect& joint, const TRect& /*owner*/) {
    FillWith(dc, joint, GetManagerBarBrush(bar ? bar->GetBarManager() : nullptr));
}

// The check mark: a polyline drawn 2 * scale times, one row lower each
// time; black, white on a white face (or a black face with coloured text),
// button shadow and one row lower for a disabled control.
void TdxBarFlatPainter::PaintCheckMark(TdxBarItemControl* control, HDC dc, int x, int y, int scale) {
    const bool enabled = !control || control->IsEnabled();
    TColor color = clBlack;
    if (!enabled)
        color = clBtnShadow;
    else if (IsWhiteButtonFace() || IsBlackFaceNotWhiteText())
        color = clWhite;
    const TPenHandle pen(CreatePen(PS_SOLID, 1, ColorToRGB(color)));
    const TSelectObject select(dc, pen.Get());
    const int s = scale;
    const int first = enabled ? 0 : 1;
    for (int i = first; i < first + 2 * s; ++i) {
        const POINT points[3] = {{x + s, y + 2 * s + i}, {x + 3 * s, y + 4 * s + i}, {x + 8 * s, y - s + i}};
        Polyline(dc, points, 3);
    }
}

// A sub-item on the main menu bar keeps its caption 8 pixels in.
int TdxBarFlatPainter::GetSubItemCaptionOffset(TdxBarItemControl* control) {
    return control->IsInMainMenuBar() ? 8 : TdxBarPainter::GetSubItemCaptionOffset(control);
}

// A control showing a drop-down starts its text 3 pixels past the icon
// column; others at 0.
int TdxBarFlatPainter::GetTextAreaOffset(TdxBarItemControl* control) {
    TdxBarItemControlDrawParams* params = control->DrawParams();
    return params && params->HasDropDownStyle ? control->BarWindow()->IconColumnWidth() + 3 : 0;
}

HBRUSH TdxBarFlatPainter::GetQuickControlBrush(TCustomdxBarControl* /*quickControl*/) {
    return GetSysColorBrush(COLOR_WINDOW);
}

// The check box of a quick-customization row: square at the left; an
// unchecked box gets a ring in the bar's background. The box is inset by
// one, inside the ring (or the frame of a checked box).
void TdxBarFlatPainter::CalcQuickCustCheckRect(TdxBarItemControl* control, HDC dc, TRect& checkR, TRect& contentR,
                                               bool selected) {
    TdxBarPainter::CalcQuickCustCheckRect(control, dc, checkR, contentR, selected);
    if (!selected) FrameItemBackground(control, dc, checkR, control->BarWindow()->GetBackgroundBrush(), false);
    InflateRect(&checkR, -1, -1);
}

// A checked box: the selection frame round it and a two-pixel strip right
// of the frame in the bar's selected brush.
void TdxBarFlatPainter::DrawQuickCustCheck(TdxBarItemControl* control, HDC dc, const TRect& /*r*/,
                                           const TRect& checkR, bool selected) {
    if (!selected) return;
    const TRect frame = RectInflate(checkR, 1, 1);
    DrawSelectionFrame(dc, frame);
    FillWith(dc, TRect{frame.right, frame.top, frame.right + 2, frame.bottom}, control->BarWindow()->GetSelectedBrush());
}

// The arrow figure follows the row less its frame; an odd figure makes the
// row 2 * size + 4 high.
void TdxBarFlatPainter::SubMenuCalcArrowSizes(TcxCanvas* canvas, int textSize, int& width, int& height) {
    TdxBarPainter::SubMenuCalcArrowSizes(canvas, textSize, width, height);
    const int size = CalcMenuArrowSize(height - 2);
    if (size % 2 != 0) height = 2 * size + 4;
}

// The text inside the row's one-pixel ring.
void TdxBarFlatPainter::CalcMenuItemCaptionRect(TdxBarItemControlDrawParams* drawParams, const TRect& r,
                                                TRect& textR) {
    TdxBarPainter::CalcMenuItemCaptionRect(drawParams, TRect{r.left, r.top + 1, r.right - 1, r.bottom - 1}, textR);
}

int TdxBarFlatPainter::GetMenuItemTextOffset(TdxBarItemControlDrawParams* drawParams) {
    return TdxBarPainter::GetMenuItemTextOffset(drawParams) + 6;
}

// The separator band ends at the row's top, the menu's separator size high.
void TdxBarFlatPainter::SubMenuCalcSeparatorRect(TdxBarSubMenuControl* subMenu, TdxBarItemControl* /*control*/,
                                                 const TRect& r0, TRect& r) {
    r = r0;
    r.bottom = r0.top;
    r.top = r.bottom - (subMenu ? subMenu->GetSeparatorSize() : SubMenuGetSeparatorHeight());
}

// The separator band of a row that starts a group: the icon column in the
// flat background, the rest in the menu's background (the menu brush over
// the first non-recent row, unless the painter draws such rows itself),
// then a line across its middle from past the icon column.
void TdxBarFlatPainter::SubMenuPaintSeparator(TdxBarSubMenuControl* subMenu, TdxBarItemControl* control,
                                              TcxCanvas* canvas, const TRect& r) {
    if (!control) return;
    TCustomdxBarControl* bar = control->BarWindow();
    const bool ownRows = SubMenuDrawsNonRecentPlain();
    const bool firstNonRecent = control->ShownAsNonRecent() && control->StartsRecentGroup;
    HBRUSH textBrush = firstNonRecent && !ownRows ? SubMenuGetItemBrush(subMenu) : bar->GetBackgroundBrush();
    const bool solid = !ownRows && control->ShownAsNonRecent() && !control->StartsRecentGroup;
    HDC dc = canvas->GetHandle();
    const int column = std::min(r.left + bar->IconColumnWidth(), r.right);
    FillItemBackground(control, dc, TRect{r.left, r.top, column, r.bottom}, FlatBackgroundBrush(), solid);
    FillItemBackground(control, dc, TRect{column, r.top, r.right, r.bottom}, textBrush, solid);
    const int middle = (r.top + r.bottom) / 2;
    DrawMenuSeparatorLine(canvas, TRect{column + SubMenuGetSeparatorIndent(), middle, r.right + 1, middle + 1});
}

// ---------------------------------------------------------------------------
// The Office11 painter
// ---------------------------------------------------------------------------

void TdxBarOffice11Painter::DrawButtonGlyphFrame(TdxBarItemControl* control, HDC dc, const TRect& r1,
                                                 const TRect& r2, const TRect& r,
                                                 TdxBarItemControlDrawParams* drawParams) {
    const TdxBarGlyphStates s = dxBarGlyphStatesOf(control, drawParams);
    TCustomdxBarControl* bar = control->BarWindow();
    HBRUSH brush = GetGlyphBrush(control, drawParams);
    if ((s.menu && s.selected && s.noImage && !s.down) || control->StyleBrush()) {
        FillWith(dc, r, brush);
        return;
    }
    const bool solid = s.selected || s.down || s.pressed;
    const bool splitOpen = s.popupOpen && IsSplitLike(control) && !s.down;
    if (splitOpen) {
        FillLinearGradient(dc, r, Office11BackgroundLight(), Office11BackgroundDark(), bar->IsVertical());
    } else if (!s.menu && solid) {
        TColor start = clNone, end = clNone;
        ItemColors(bar->IsPopupLevel(), s.pressed || s.down, s.selected, s.down, start, end);
        FillLinearGradient(dc, r, start, end, bar->IsVertical());
    } else {
        FillItemBackground(control, dc, r, brush, solid);
    }
    if (s.popupOpen) {
        DrawDroppedDownFrame(bar, dc, OpenPopupOf(control), control, r);
    } else if (s.down || (s.selected && !s.menu)) {
        const auto* button = dynamic_cast<TdxBarButton*>(control->GetItem());
        if (s.selected || (button && button->Down()))
            Office11DrawSelectionFrame(dc, r);
        else
            FrameRectSolid(dc, r, Office11CheckedFrameColor());
    } else if (r1.right - r1.left >= r2.right - r2.left + 2 && r1.bottom - r1.top >= r2.bottom - r2.top + 2) {
        FrameItemBackground(control, dc, r, brush, false);
    }
}

// The expand bitmap, drawn transparently, centred in a square of the row
// height less two.
void TdxBarOffice11Painter::SubMenuDrawMoreButtonArrows(TdxBarSubMenuControl* /*subMenu*/, HDC dc, const TRect& r,
                                                        bool /*selected*/) {
    TBitmap* bitmap = Office11SubmenuExpandBitmap();
    if (!bitmap || bitmap->Empty()) return;
    const int side = r.bottom - r.top - 2;
    const int left = r.left + (r.right - r.left - side) / 2;
    const int top = r.top + 1;
    const TRect square{left, top, left + side, top + side};
    const int x = square.left + (side - bitmap->Width()) / 2;
    const int y = square.top + (side - bitmap->Height()) / 2;
    const bool wasTransparent = bitmap->Transparent();
    bitmap->SetTransparent(true);
    const TScopeGuard restore([bitmap, wasTransparent] { bitmap->SetTransparent(wasTransparent); });
    TCanvas canvas;
    canvas.SetHandle(dc);
    const TScopeGuard release([&canvas] { canvas.SetHandle(nullptr); });
    canvas.Draw(x, y, bitmap);
}

// As the flat row, with the ring in the bar window's background brush along
// its whole length and the gaps in its selected or background brush.
void TdxBarOffice11Painter::BeforeDrawMenuItem(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    TdxBarItemControl* control = drawParams->OwnerControl;
    TCustomdxBarControl* bar = control->BarWindow();
    HDC dc = drawParams->DrawCanvas->GetHandle();
    TRect icon{};
    GetMenuItemGlyphRect(r, bar->IconColumnWidth(), icon);
    const bool selected = drawParams->SelectedLook;
    // A non-recent row stays on the menu's background, whose icon column
    // this painter draws darker beside such rows (it draws them itself).
    const bool solid = selected || (control->ShownAsNonRecent() && !SubMenuDrawsNonRecentPlain());
    TRect row = r;
    if (selected)
        Office11DrawSelectionFrame(dc, row);
    else
        FrameItemBackground(control, dc, row, bar->GetBackgroundBrush(), solid);
    FillMenuRowInside(this, control, dc, r, icon,
                      selected ? bar->GetSelectedBrush() : bar->GetBackgroundBrush(), selected, solid);
}

// Menus cast a shadow; toolbars, docked or floating, do not.
bool TdxBarOffice11Painter::BarHasShadow(TCustomdxBarControl* barControl) {
    return barControl && barControl->HasWindowRegion();
}

// The icon column in the background gradient, the rest in the menu brush;
// a background picture as the base painter draws it.
void TdxBarOffice11Painter::SubMenuFillBackground(TdxBarSubMenuControl* subMenu, TcxCanvas* canvas, const TRect& r,
                                                  HBRUSH brush, TColor color) {
    if (!subMenu || HasPicture(subMenu)) {
        TdxBarPainter::SubMenuFillBackground(subMenu, canvas, r, brush, color);
        return;
    }
    HDC dc = canvas->GetHandle();
    const int saved = SaveDC(dc);
    const TScopeGuard restore([dc, saved] { RestoreDC(dc, saved); });
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    const TRect client = subMenu->ClientRect();
    const int column = SubMenuGetIconColumnWidth(subMenu);
    FillSplitGradientRect(dc, TRect{0, client.top, column, client.bottom}, Office11BackgroundLight(),
                          Office11BackgroundDark(), true);
    FillNonRecentIconColumn(subMenu, dc, column);
    int rest = column;
    if (subMenu->IsQuickPopup()) {
        // The quick-customization popup's check column continues the icon
        // column in its end colour.
        int width = subMenu->TextHeight();
        AdjustMenuItemHeight(width);
        FillRectSolid(dc, TRect{column, client.top, column + width, client.bottom}, Office11BackgroundDark());
        rest += width;
    }
    FillWith(dc, TRect{rest, client.top, std::max(client.right, r.right), client.bottom}, Office11Brush(5));
}

// A frame in the menu border colour, open (in the menu colour) towards the
// button that opened the menu; a detachable menu's caption band.
void TdxBarOffice11Painter::SubMenuDrawNonClientArea(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r) {
    FrameRectSolid(dc, r, Office11MenuBorderColor());
    DrawOwnerJoinEdge(subMenu, dc);
    if (!subMenu || !subMenu->IsDetachable()) return;
    TRect band = RectInflate(r, -1, -1);
    band.bottom = band.top + subMenu->GetDetachCaptionHeight() + 5;
    FrameRectSolid(dc, band, Office11MenuColor());
    FillRectSolid(dc, TRect{band.left, band.top, band.right, band.top + 2}, Office11MenuColor());
    FillRectSolid(dc, TRect{band.left, band.bottom - 1, band.right, band.bottom}, Office11MenuColor());
    SubMenuDrawDetachCaption(subMenu, dc, subMenu->GetDetachCaptionRect());
}

// The top row, right column and bottom row in the menu colour; the left
// column in the light background colour that joins the icon column.
void TdxBarOffice11Painter::SubMenuDrawBorder(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r,
                                              HBRUSH /*brush*/) {
    if (!subMenu || HasPicture(subMenu) || subMenu->GetSideBarWidth() > 0) {
        FrameRectSolid(dc, r, Office11MenuColor());
        return;
    }
    FillRectSolid(dc, TRect{r.left, r.top, r.right, r.top + 1}, Office11MenuColor());
    FillRectSolid(dc, TRect{r.right - 1, r.top, r.right, r.bottom}, Office11MenuColor());
    FillRectSolid(dc, TRect{r.left, r.bottom - 1, r.right, r.bottom}, Office11MenuColor());
    FillRectSolid(dc, TRect{r.left, r.top + 1, r.left + 1, r.bottom - 1}, Office11BackgroundLight());
}

void TdxBarOffice11Painter::SubMenuDrawDetachCaption(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r) {
    const bool hot = subMenu && subMenu->DetachCaptionSelected();
    TRect dots = r;
    if (hot) {
        Office11DrawSelectionFrame(dc, r);
        FillRectSolid(dc, RectInflate(r, -1, -1), Office11SelectedColor());
        dots = RectInflate(r, -((r.right - r.left) / 4), -1);
    } else {
        FillRectSolid(dc, r, Office11DetachCaptionColor());
        dots = RectInflate(r, -((r.right - r.left + 2) / 4), -2);
    }
    DrawGripDots(subMenu, dc, false, dots);
}

void TdxBarOffice11Painter::FrameSplitArrow(TdxBarItemControl* control, HDC dc, bool down, bool selected,
                                            int paintType, HBRUSH brush, const TRect& r) {
    const bool menu = paintType == dxBarPaintTypeMenu;
    if (!selected && !menu && !down)
        FrameItemBackground(control, dc, r, brush, false);
    else if (selected || !menu)
        Office11DrawSelectionFrame(dc, r);
    else
        FrameRectSolid(dc, r, Office11SeparatorColorDark());
}

HBRUSH TdxBarOffice11Painter::GetMenuIconColumnBrush(TdxBarItemControl* control) {
    return control->BarWindow()->GetBackgroundBrush();
}

// The joint of a split-like control takes the toolbar gradient's colour at
// its side of the owner: the dark end below (or right of) the middle.
void TdxBarOffice11Painter::FillDropDownJoint(TCustomdxBarControl* bar, HDC dc, TdxBarItemControl* control,
                                              const TRect& joint, const TRect& owner) {
    if (!IsSplitLike(control)) {
        TdxBarFlatPainter::FillDropDownJoint(bar, dc, control, joint, owner);
        return;
    }
    const bool across = joint.bottom - joint.top > joint.right - joint.left;
    const bool farSide = across ? joint.left >= (owner.left + owner.right) / 2 : joint.top >= (owner.top + owner.bottom) / 2;
    FillRectSolid(dc, joint, farSide ? Office11BackgroundDark() : Office11BackgroundLight());
}

void TdxBarOffice11Painter::DrawGripDots(TCustomdxBarControl* /*bar*/, HDC dc, bool horizontal, const TRect& r) {
    Office11DrawGripDots(dc, r, horizontal);
}

