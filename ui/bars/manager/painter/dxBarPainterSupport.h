// Small drawing steps that the bar painters' window-reading operations
// share (the base painter's and the style painters'): frames and fills with
// a brush, the draw parameters' DC, bar window and paint type, the spin
// arrow's figure, the text of a drop-down list's entry and the fill of a
// menu row around its icon. Internal to the painters' files in this folder.
#pragma once

#include "platform/graphics/graphics.h"
#include "platform/rtl/stringlist.h"
#include "ui/bars/core/dxBarDrawing.h"
#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/foundation/graphics/cxCanvas.h"

#include <windows.h>

#include <string>

namespace dxbar_painting {

inline void FrameWith(HDC dc, const TRect& r, HBRUSH brush) {
    const RECT rect = r;
    FrameRect(dc, &rect, brush);
}

inline void FillWith(HDC dc, const TRect& r, HBRUSH brush) {
    const RECT rect = r;
    FillRect(dc, &rect, brush);
}

// The floating caption's text of a painter with the mark at the caption's
// end: two pixels further in, and ending where the mark begins. The caption
// is measured in window coordinates, the mark in client coordinates, so the
// mark is taken in the window's.
inline void CaptionTextBeforeMark(TdxBarControl* barControl, int& x, TRect& r) {
    x += 2;
    const TRect mark = barControl->GetMarkRectInWindow();
    if (!IsRectEmpty(&mark)) r.right = mark.left;
}

inline HDC DrawDC(TdxBarItemControlDrawParams* drawParams) { return drawParams->DrawCanvas->GetHandle(); }

inline TCustomdxBarControl* BarOf(TdxBarItemControlDrawParams* drawParams) {
    return drawParams->OwnerControl->BarWindow();
}

inline bool InMenu(TdxBarItemControlDrawParams* drawParams) { return drawParams->LayoutKind == dxBarPaintTypeMenu; }

// The spin button's arrow: a filled triangle with its base from (x, y) to
// (x + width - 1, y) and its apex width / 2 above (up) or below it.
inline void DrawSpinArrowFigure(HDC dc, int x, int y, int width, bool up, TColor color) {
    const int tipY = up ? -(width / 2) : width / 2;
    const POINT points[3] = {{x, y}, {x + width - 1, y}, {x + width / 2, y + tipY}};
    dxBarFillPolygon(dc, points, 2, color, color);
}

// The text of a drop-down list's entry index of item (a list combo): the
// combo's own text for -1.
inline std::wstring DropDownListItemText(TdxBarItem* item, int index) {
    auto* combo = dynamic_cast<TdxBarCustomCombo*>(item);
    if (!combo) return {};
    if (index < 0) return combo->GetText();
    return index < combo->Items()->Count() ? combo->Items()->Strings(index) : std::wstring();
}

// A menu row around its icon: a strip `strip` pixels wide right of the icon
// and the icon column's gaps above and below the icon (from gapLeft) in
// gapBrush, then the rest of row right of the strip in textBrush.
inline void FillMenuRowAroundIcon(TdxBarPainter* painter, TdxBarItemControl* control, HDC dc, const TRect& row,
                                  const TRect& icon, int gapLeft, int strip, HBRUSH gapBrush, HBRUSH textBrush,
                                  bool solid) {
    const int stripRight = icon.right + strip;
    painter->FillItemBackground(control, dc, TRect{icon.right, icon.top, stripRight, icon.bottom}, gapBrush, solid);
    if (row.top < icon.top)
        painter->FillItemBackground(control, dc, TRect{gapLeft, row.top, stripRight, icon.top}, gapBrush, solid);
    if (row.bottom > icon.bottom)
        painter->FillItemBackground(control, dc, TRect{gapLeft, icon.bottom, stripRight, row.bottom}, gapBrush, solid);
    TRect text = row;
    text.left = stripRight;
    painter->FillItemBackground(control, dc, text, textBrush, solid);
}

}  // namespace dxbar_painting
