// The flat and Office11 painters' rules for the window-like item controls:
// edits and their frames, combo buttons, spin buttons, the date
// navigator's buttons, the drop-down list's entries, progress bars in
// menus, the in-place sub-item and captioned separators. Both styles frame
// a selected control with their selection frame and fill the hot parts with
// the bar window's selected brushes; Office11 adds its edit colour for
// edits in menus and its gradients for selected combo buttons.
#include "ui/bars/painters/dxBarOffice11Painter.h"

#include "platform/graphics/colors.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/manager/painter/dxBarPainterSupport.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/graphics/dxThemeManager.h"
#include "ui/foundation/graphics/dxUxTheme.h"

#include <vssym32.h>

using dxbar_painting::BarOf;
using dxbar_painting::DrawDC;
using dxbar_painting::FillWith;
using dxbar_painting::FrameWith;
using dxbar_painting::InMenu;

namespace {

// The palette's brushes by their slots (dxOffice11.h).
constexpr int BrushDown = 8;

bool EditHookSet(TdxBarItemControlDrawParams* drawParams) {
    const auto* edit = dynamic_cast<TdxBarEditLikeControlDrawParams*>(drawParams);
    return edit && edit->ReservedHook;
}

bool IsSpinButtonPressed(TdxBarItemControlDrawParams* drawParams, int index) {
    const auto* spin = dynamic_cast<TdxBarSpinEditDrawParams*>(drawParams);
    return spin && spin->PressedButton == index;
}

// The one-pixel column left of r, in brush: it joins a combo button's frame
// to the edit's.
void FillColumnLeftOf(HDC dc, const TRect& r, HBRUSH brush) { FillWith(dc, TRect{r.left - 1, r.top, r.left, r.bottom}, brush); }

}  // namespace

// ---------------------------------------------------------------------------
// The flat painter
// ---------------------------------------------------------------------------

// One figure, no embossed copy: button shadow when disabled, the face
// colour over a selected white face, else button text.
void TdxBarFlatPainter::DrawSpinArrow(TdxBarItemControlDrawParams* drawParams, TPoint& pos, int index) {
    const auto* spin = dynamic_cast<TdxBarSpinEditDrawParams*>(drawParams);
    const int width = spin ? spin->ArrowWidth : 0;
    if (width <= 0) return;
    TColor color = clBtnText;
    if (!drawParams->EnabledLook)
        color = clBtnShadow;
    else if (drawParams->SelectedLook && IsWhiteButtonFace())
        color = clBtnFace;
    dxbar_painting::DrawSpinArrowFigure(DrawDC(drawParams), pos.x, pos.y, width, index == 3, color);
}

// The upper button reaches one pixel lower, over the lower one's top row.
void TdxBarFlatPainter::CalcSpinEditParts(TdxBarItemControlDrawParams* drawParams, TRect* parts,
                                          const TRect* areaParts) {
    TdxBarPainter::CalcSpinEditParts(drawParams, parts, areaParts);
    if (!IsRectEmpty(&parts[3])) ++parts[3].bottom;
}

// Selected: the selection frame over the selected (or, pressed, the
// pressed-selected) brush; otherwise the bar's background all over.
void TdxBarFlatPainter::DrawEditButtonFace(TdxBarItemControl* control, HDC dc, const TRect& r, bool /*enabled*/,
                                           bool selected, bool pressed) {
    TCustomdxBarControl* bar = control->BarWindow();
    HBRUSH brush = bar->GetBackgroundBrush();
    if (selected) {
        brush = pressed ? bar->GetDownedSelectedBrush() : bar->GetSelectedBrush();
        DrawSelectionFrame(dc, r);
    } else {
        FrameWith(dc, r, brush);
    }
    FillWith(dc, RectInflate(r, -1, -1), brush);
}

HBRUSH TdxBarFlatPainter::GetButtonBrush(TdxBarItemControlDrawParams* drawParams) {
    if (!drawParams->SelectedLook) return TdxBarPainter::GetButtonBrush(drawParams);
    TCustomdxBarControl* bar = BarOf(drawParams);
    return drawParams->DropDownOpen || IsWhiteButtonFace() ? bar->GetDownedSelectedBrush() : bar->GetSelectedBrush();
}

// The arrow part of a split button gets its own frame, except while its
// drop-down is open on a toolbar (the open frame joins the drop-down then).
void TdxBarFlatPainter::DrawButtonArrowFrame(TdxBarItemControlDrawParams* drawParams, const TRect& r, HBRUSH brush) {
    TdxBarPainter::DrawButtonArrowFrame(drawParams, r, brush);
    const bool menu = InMenu(drawParams);
    if (drawParams->DropDownOpen && !menu) return;
    const auto* button = dynamic_cast<TdxBarButtonLikeControlDrawParams*>(drawParams);
    TRect frame = r;
    if (!menu) --frame.left;  // the column the arrow part shares with the button
    FrameSplitArrow(drawParams->OwnerControl, DrawDC(drawParams), button && button->DownLook,
                    drawParams->SelectedLook, drawParams->LayoutKind, brush, frame);
}

TColor TdxBarFlatPainter::GetComboArrowColor(TdxBarItemControlDrawParams* drawParams) {
    if (drawParams->SelectedLook && (drawParams->DropDownOpen || IsWhiteButtonFace())) return clHighlightText;
    if (!drawParams->SelectedLook && !drawParams->EnabledLook) return clBtnShadow;
    return TdxBarPainter::GetComboArrowColor(drawParams);
}

HBRUSH TdxBarFlatPainter::GetComboButtonBrush(TdxBarItemControlDrawParams* drawParams) {
    if (InMenu(drawParams) && !drawParams->SelectedLook) return BarOf(drawParams)->GetBackgroundBrush();
    return TdxBarPainter::GetComboButtonBrush(drawParams);
}

// Selected: the selection frame one pixel outside the button; otherwise a
// frame in the edit's brush (the bar's when disabled) that also covers the
// column between the edit and the button. The inside in brush.
void TdxBarFlatPainter::FillComboButtonBackground(TdxBarItemControlDrawParams* drawParams, TRect& r,
                                                  HBRUSH brush) {
    HDC dc = DrawDC(drawParams);
    if (drawParams->SelectedLook) {
        DrawSelectionFrame(dc, RectInflate(r, 1, 1));
        FillWith(dc, r, brush);
        return;
    }
    HBRUSH frame = drawParams->EnabledLook ? GetEditCaptionBrush(drawParams->OwnerControl)
                                           : BarOf(drawParams)->GetBackgroundBrush();
    FrameWith(dc, r, frame);
    FillColumnLeftOf(dc, r, frame);
    FillWith(dc, RectInflate(r, -1, -1), brush);
}

// A customizing entry: the text of entry index (or of the list) drawn
// 2 * interior pixels lower.
void TdxBarFlatPainter::DrawDropDownListItem(TdxBarItem* item, TcxCanvas* canvas, int interior, int /*state*/,
                                             const TRect& r, int index) {
    canvas->FillRect(r);
    canvas->NativeCanvas()->TextOut(r.left + 2, r.top + 2 * interior, dxbar_painting::DropDownListItemText(item, index));
}

// Selected: the selection frame; in a menu a frame in the bar's background;
// on a toolbar the item frame in the bar's background (solid for a
// non-recent control under the hook flag); disabled: button shadow.
void TdxBarFlatPainter::DrawEditFrame(TdxBarItemControlDrawParams* drawParams, TRect& r) {
    TdxBarItemControl* control = drawParams->OwnerControl;
    HDC dc = DrawDC(drawParams);
    const bool hook = EditHookSet(drawParams);
    HBRUSH barBrush = BarOf(drawParams)->GetBackgroundBrush();
    if (drawParams->SelectedLook)
        DrawSelectionFrame(dc, r);
    else if (InMenu(drawParams) && !hook)
        FrameWith(dc, r, barBrush);
    else if (drawParams->EnabledLook || hook)
        FrameItemBackground(control, dc, r, barBrush, hook && control->ShownAsNonRecent());
    else
        FrameWith(dc, r, GetSysColorBrush(COLOR_BTNSHADOW));
    InflateRect(&r, -1, -1);
}

// The focus frame stays: its ring is taken out of the clip, so that the
// edit's frame and parts drawn later keep off it.
void TdxBarFlatPainter::DrawEditFocusFrame(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    TdxBarPainter::DrawEditFocusFrame(drawParams, r);
    dxBarClipOutFrame(drawParams->DrawCanvas, r, RectInflate(r, -1, -1));
}

bool TdxBarFlatPainter::EditCaptionDrawnSelected(TdxBarItemControlDrawParams* drawParams) {
    return InMenu(drawParams) && (drawParams->SelectedLook || drawParams->OwnerControl->PressedState());
}

bool TdxBarFlatPainter::EditHasHotFrame(TdxBarItemControlDrawParams* drawParams) {
    return drawParams->SelectedLook && InMenu(drawParams);
}

// In a menu the caption starts where the menu's row text does: the text
// indent beyond the icon column.
int TdxBarFlatPainter::GetEditCaptionSpacingInMenu(TdxBarItemControlDrawParams* drawParams) {
    return GetMenuItemTextOffset(drawParams) - BarOf(drawParams)->IconColumnWidth();
}

// Selected in a menu: the menu's selected brush; else the control's own.
HBRUSH TdxBarFlatPainter::GetEditCaptionBrush(TdxBarItemControl* control) {
    TCustomdxBarControl* bar = control->BarWindow();
    if (control->IsSelected() && bar->IsMenuWindow()) return bar->GetSelectedBrush();
    return control->GetBkBrush();
}

// A frame in button shadow with one in button face inside it, the caption
// opaque in the middle.
void TdxBarFlatPainter::DrawDateNavigatorButton(TdxBarItemControl* /*combo*/, HDC dc, const TRect& r,
                                                const std::wstring& text, bool pressed) {
    FrameWith(dc, r, GetSysColorBrush(COLOR_BTNSHADOW));
    FrameWith(dc, RectInflate(r, -1, -1), GetSysColorBrush(COLOR_BTNFACE));
    DrawCenteredButtonText(dc, RectInflate(r, -2, -2), pressed ? 1 : 0, text, true);
}

// The button face of the flat edit buttons; the arrow stays in place when
// pressed.
void TdxBarFlatPainter::DrawSpinButton(TdxBarItemControlDrawParams* drawParams, const TRect& buttonR, int index) {
    DrawEditButtonFace(drawParams->OwnerControl, DrawDC(drawParams), buttonR, drawParams->EnabledLook,
                       drawParams->SelectedLook, IsSpinButtonPressed(drawParams, index));
    TPoint pos{};
    CalcSpinArrowPos(drawParams, buttonR, index, pos);
    DrawSpinArrow(drawParams, pos, index);
}

bool TdxBarFlatPainter::IsInPlaceSubItemCaptionSelected(TdxBarItemControlDrawParams* drawParams) {
    return TdxBarPainter::IsInPlaceSubItemCaptionSelected(drawParams) && IsFlatTextLook();
}

bool TdxBarFlatPainter::InPlaceSubItemArrowPlain(TdxBarItemControlDrawParams* drawParams) {
    return !drawParams->SelectedLook || IsWhiteButtonFace();
}

// ---------------------------------------------------------------------------
// The Office11 painter
// ---------------------------------------------------------------------------

// Selected: the Office11 selection frame over the selected (pressed: the
// pressed-selected) brush; enabled: a frame in the bar's background over
// the edit colour; disabled: a frame in the disabled text colour over
// button face.
void TdxBarOffice11Painter::DrawEditButtonFace(TdxBarItemControl* control, HDC dc, const TRect& r, bool enabled,
                                               bool selected, bool pressed) {
    TCustomdxBarControl* bar = control->BarWindow();
    const TRect inside = RectInflate(r, -1, -1);
    if (selected) {
        Office11DrawSelectionFrame(dc, r);
        FillWith(dc, inside, pressed ? bar->GetDownedSelectedBrush() : bar->GetSelectedBrush());
    } else if (enabled) {
        FrameWith(dc, r, bar->GetBackgroundBrush());
        FillRectSolid(dc, inside, Office11DownColor());
    } else {
        FrameRectSolid(dc, r, Office11DisabledTextColor());
        FillWith(dc, inside, GetSysColorBrush(COLOR_BTNFACE));
    }
}

HBRUSH TdxBarOffice11Painter::GetButtonBrush(TdxBarItemControlDrawParams* drawParams) {
    TCustomdxBarControl* bar = BarOf(drawParams);
    if (!drawParams->EnabledLook) return GetSysColorBrush(COLOR_BTNFACE);
    if (!drawParams->SelectedLook) return bar->GetBackgroundBrush();
    return drawParams->DropDownOpen ? bar->GetDownedSelectedBrush() : bar->GetSelectedBrush();
}

TColor TdxBarOffice11Painter::GetComboArrowColor(TdxBarItemControlDrawParams* drawParams) {
    if (!drawParams->EnabledLook) return Office11DisabledTextColor();
    if (!drawParams->SelectedLook) return Office11TextColor();
    if (IsWhiteButtonFace()) return clWhite;
    return drawParams->DropDownOpen && !Office11UsesSchemeColors() ? clHighlightText : Office11TextColor();
}

HBRUSH TdxBarOffice11Painter::GetComboButtonBrush(TdxBarItemControlDrawParams* drawParams) {
    TCustomdxBarControl* bar = BarOf(drawParams);
    if (drawParams->SelectedLook) return bar->GetSelectedBrush();
    if (drawParams->DropDownOpen) return bar->GetDownedSelectedBrush();
    return GetButtonBrush(drawParams);
}

// Selected: the selection frame one pixel outside the button over the
// item gradient (an open drop-down counts as pressed); the arrow goes into
// the button inset by one. Otherwise the frame and the column towards the
// edit in the edit's brush (the given one when disabled), the inside in the
// edit colour in a menu, else in brush.
void TdxBarOffice11Painter::FillComboButtonBackground(TdxBarItemControlDrawParams* drawParams, TRect& r,
                                                      HBRUSH brush) {
    HDC dc = DrawDC(drawParams);
    if (drawParams->SelectedLook) {
        Office11DrawSelectionFrame(dc, RectInflate(r, 1, 1));
        TColor start = clNone, end = clNone;
        ItemColors(BarOf(drawParams)->IsPopupLevel(), drawParams->DropDownOpen, true, false, start, end);
        FillLinearGradient(dc, r, start, end, false);
        InflateRect(&r, -1, -1);
        return;
    }
    HBRUSH frame = drawParams->EnabledLook ? GetEditCaptionBrush(drawParams->OwnerControl) : brush;
    FrameWith(dc, r, frame);
    FillColumnLeftOf(dc, r, frame);
    const TRect inside = RectInflate(r, -1, -1);
    if (drawParams->EnabledLook && InMenu(drawParams))
        FillRectSolid(dc, inside, Office11DownColor());
    else
        FillItemBackground(drawParams->OwnerControl, dc, inside, brush, !drawParams->EnabledLook);
    // An open drop-down looks pushed: its arrow moves down and right.
    if (drawParams->DropDownOpen) OffsetRect(&r, 1, 1);
}

// In a menu the edit colour; elsewhere brush, solid for a non-recent
// control.
void TdxBarOffice11Painter::FillEditCaptionArea(TdxBarItemControlDrawParams* drawParams, HBRUSH brush,
                                                const TRect& r) {
    HDC dc = DrawDC(drawParams);
    if (InMenu(drawParams))
        FillWith(dc, r, Office11Brush(BrushDown));
    else
        FillItemBackground(drawParams->OwnerControl, dc, r, brush, drawParams->OwnerControl->ShownAsNonRecent());
}

// Selected: the selection frame; disabled: the disabled text colour; on a
// toolbar (or under the hook flag) the item frame in the bar's background;
// enabled in a menu: the edit colour.
void TdxBarOffice11Painter::DrawEditFrame(TdxBarItemControlDrawParams* drawParams, TRect& r) {
    TdxBarItemControl* control = drawParams->OwnerControl;
    HDC dc = DrawDC(drawParams);
    const bool hook = EditHookSet(drawParams);
    if (drawParams->SelectedLook)
        Office11DrawSelectionFrame(dc, r);
    else if (!drawParams->EnabledLook && !hook)
        FrameRectSolid(dc, r, Office11DisabledTextColor());
    else if (!InMenu(drawParams) || hook)
        FrameItemBackground(control, dc, r, BarOf(drawParams)->GetBackgroundBrush(), false);
    else
        FrameWith(dc, r, Office11Brush(BrushDown));
    InflateRect(&r, -1, -1);
}

bool TdxBarOffice11Painter::EditCaptionFilled(TdxBarItemControlDrawParams* drawParams) {
    return InMenu(drawParams) && drawParams->SelectedLook;
}

bool TdxBarOffice11Painter::EditCaptionDrawnSelected(TdxBarItemControlDrawParams* drawParams) {
    return InMenu(drawParams) && drawParams->SelectedLook;
}

// Without a glyph the caption starts at the menu's text indent in a menu,
// else at the control's caption offset in menus.
int TdxBarOffice11Painter::GetEditCaptionSpacingInToolbar(TdxBarItemControlDrawParams* drawParams) {
    if (InMenu(drawParams)) return GetMenuItemTextOffset(drawParams);
    return drawParams->OwnerControl->GetCaptionOffsetInMenu();
}

// In a menu the caption keeps clear of the icon column: its width less the
// control's glyph.
void TdxBarOffice11Painter::GetEditCaptionMenuMargins(int /*paintType*/, TRect& r,
                                                      TdxBarItemControlDrawParams* drawParams) {
    TSize glyph{};
    drawParams->OwnerControl->GetGlyphSize(drawParams->GlyphScale(), glyph);
    r = TRect{BarOf(drawParams)->IconColumnWidth() - glyph.cx, 0, 0, 0};
}

// With visual styles: a hot (pressed: pressed) themed toolbar button over
// the window colour; else the flat button.
void TdxBarOffice11Painter::DrawDateNavigatorButton(TdxBarItemControl* combo, HDC dc, const TRect& r,
                                                    const std::wstring& text, bool pressed) {
    HTHEME theme = AreThemesUsable() ? OpenCachedTheme(totToolBar) : nullptr;
    if (!theme) {
        TdxBarFlatPainter::DrawDateNavigatorButton(combo, dc, r, text, pressed);
        return;
    }
    FillWith(dc, r, GetSysColorBrush(COLOR_WINDOW));
    const RECT rect = r;
    dxUxTheme::DrawThemeBackground(theme, dc, TP_BUTTON, pressed ? TS_PRESSED : TS_HOT, &rect, nullptr);
    DrawCenteredButtonText(dc, r, pressed ? 1 : 0, text, false);
}

// A progress bar in a menu without a glyph keeps clear of the icon column.
int TdxBarOffice11Painter::GetProgressBarBorder(TdxBarItemControlDrawParams* drawParams) {
    if (InMenu(drawParams) && !(drawParams->ShownParts & dxBarShownGlyph)) return BarOf(drawParams)->IconColumnWidth();
    return 0;
}

// The captioned separator as the base draws it, on the dark background
// colour in place of the control's own brush.
void TdxBarOffice11Painter::DrawSeparatorBackground(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    TdxBarItemControl* control = drawParams->OwnerControl;
    TBrushHandle saved = control->ExchangeStyleBrush(TBrushHandle(CreateSolidBrush(ColorToRGB(Office11BackgroundDark()))));
    const TScopeGuard restore([control, &saved] { control->ExchangeStyleBrush(std::move(saved)); });
    TdxBarFlatPainter::DrawSeparatorBackground(drawParams, r);
}
