// The base painter's rules for the window-like item controls: edits,
// combos and their drop-down list, the colour combo's ellipsis button, spin
// edits, resizable drop-down popups and the date navigator's buttons,
// progress bars, static controls, the in-place sub-item, the control
// container, and the requests it hands to the look-and-feel painter. They
// read the item controls' bar windows, so they live beside them.
#include "ui/bars/manager/painter/dxBarPainter.h"

#include "platform/graphics/colors.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/stringlist.h"
#include "ui/bars/core/dxBarDrawing.h"
#include "ui/bars/core/dxBarDropDownGeometry.h"
#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/windows/dxBarButtonControls.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarEditControls.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/bars/manager/painter/dxBarPainterSupport.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"

#include <algorithm>

namespace {

// Moves each edge inward by its own amount: {0,0,100,20} by {2,3,4,5} becomes {2,3,96,15}. The
// fields of by are four separate widths, not a rectangle with a size. Nothing stops the result
// from turning inside out when the widths add up to more than r has.
void Deflate(TRect& r, const TRect& by) {
    r.left += by.left;
    r.top += by.top;
    r.right -= by.right;
    r.bottom -= by.bottom;
}

using dxbar_painting::BarOf;
using dxbar_painting::DrawDC;
using dxbar_painting::InMenu;

// The brush comes from the bar window and is used here without being deleted, unlike the brushes
// this painter creates itself and holds in a TBrushHandle.
HBRUSH BarBrush(TdxBarItemControlDrawParams* drawParams) { return BarOf(drawParams)->GetBackgroundBrush(); }

// The control's part, empty when it has fewer parts.
TRect PartOf(TdxBarItemControl* control, int index) {
    const std::vector<TRect>& parts = control->PartRects();
    // Layouts differ in how many parts they produce, so a missing one must read as empty and not
    // run past the vector. Asking for part 4 of a control with three parts gives the zero
    // rectangle, which ColorComboHasEllipsisPart takes as "no ellipsis". Just the upper bound is
    // tested, so index must be zero or more.
    return index < static_cast<int>(parts.size()) ? parts[static_cast<std::size_t>(index)] : TRect{};
}

// The item's edit style values (its StyleEdit slot for an edit item).
TdxBarItem::TStyleValues EditStyleValues(TdxBarItemControl* control) {
    TdxBarItem::TStyleValues values;
    TdxBarItem* item = control->GetItem();
    // An edit item is asked for its edit style; any other item gives its general style values.
    // With no item at all, the values stay as they were constructed.
    if (auto* edit = dynamic_cast<TdxCustomBarEdit*>(item))
        edit->GetEditStyleValues(values);
    else if (item)
        item->GetStyleValues(values);
    return values;
}

// Null when the draw params are of another kind, so callers test the result before they read
// ViewLayout or ReservedHook.
TdxBarEditLikeControlDrawParams* EditParams(TdxBarItemControlDrawParams* drawParams) {
    return dynamic_cast<TdxBarEditLikeControlDrawParams*>(drawParams);
}

// A button rectangle of buttonWidth (plus its margins) at the right of r,
// deflated by the margins; empty (at r's right edge) when it would take at
// least half of r.
TRect RightButtonRect(const TRect& r, int buttonWidth, const TRect& margins) {
    TRect button = r;
    // The margins are added to the width here and taken off again by Deflate, so the button ends
    // up exactly buttonWidth wide. With r 100 wide, buttonWidth 12 and side margins of 1, the
    // outer strip is 14 wide and the button 12.
    button.left = r.right - buttonWidth - margins.left - margins.right;
    // Compares twice the strip, margins included, with the whole width: a strip of 14 is refused
    // in an r of 28 and accepted in one of 29. The empty result keeps its left edge at r.right, so
    // callers can go on measuring from button.left without a special case.
    if (2 * RectWidth(button) >= RectWidth(r)) return TRect{r.right, r.top, r.right, r.bottom};
    Deflate(button, margins);
    return button;
}

}  // namespace

// ---------------------------------------------------------------------------
// Edit controls
// ---------------------------------------------------------------------------

void TdxBarPainter::CalcEditTextRect(TdxBarItemControl* /*control*/, TRect& r) {
    TRect padding{};
    GetEditTextPadding(padding);
    // The side paddings come from GetEditTextPadding, while the top and bottom it returned are
    // replaced by those of GetEditTextVertPadding. Changing the vertical values in the first call
    // therefore has no effect here.
    int top = 0;
    int bottom = 0;
    GetEditTextVertPadding(top, bottom);
    padding.top = top;
    padding.bottom = bottom;
    Deflate(r, padding);
}

// Part 0 is the edit area the control answers (a client-aligned edit keeps
// only its edit width of it) inside the edit frame; the glyph and caption
// parts stay as the control laid them out.
void TdxBarPainter::CalcEditParts(TdxBarItemControlDrawParams* drawParams, TRect* parts, const TRect* areaParts) {
    TRect borders{};
    GetEditBorderOffsets(drawParams->LayoutKind, borders);
    // The order matters: the control first narrows the raw area to its edit width, and the borders
    // come off that result. Deflating first would apply the frame to the wrong right edge of a
    // client-aligned edit. Both arrays need at least three entries, and DrawEditBackground later
    // adds the same borders back to find the frame.
    parts[0] = areaParts[0];
    if (auto* edit = dynamic_cast<TdxBarCustomEditControl*>(drawParams->OwnerControl)) edit->GetEditAreaRect(parts[0]);
    Deflate(parts[0], borders);
    parts[1] = areaParts[1];
    parts[2] = areaParts[2];
}

// Matches the two one-pixel rings by which DrawEditFrame shrinks its rectangle.
int TdxBarPainter::GetEditFrameWidth() { return 2; }
void TdxBarPainter::GetEditMargins(TRect& r) { r = TRect{}; }
TColor TdxBarPainter::GetEditTextColorFor(bool enabled) { return enabled ? clWindowText : clGrayText; }
TColor TdxBarPainter::GetEditDefaultColor() { return clDefault; }
TColor TdxBarPainter::GetEditButtonTextColor() { return clBtnText; }
TColor TdxBarPainter::GetEditWindowColor(TdxBarItemControl* /*control*/) { return clWindow; }

// Reads the colour back out of the bar's background brush, so a disabled edit takes the colour of
// the bar it lies on and not a fixed one.
TColor TdxBarPainter::GetEditDisabledColor(TdxBarItemControl* control) {
    LOGBRUSH brush{};
    // GetObjectW returns zero when it cannot describe the handle, a null brush for example; the
    // button face colour then stands in.
    if (!GetObjectW(control->BarWindow()->GetBackgroundBrush(), sizeof(brush), &brush)) return clBtnFace;
    return static_cast<TColor>(brush.lbColor);
}

// The disabled test comes first, so a style colour has no influence on a disabled edit. For an
// enabled one, clDefault in the style means "not set" and leads to the painter's window colour.
TColor TdxBarPainter::GetEditBackgroundColor(TdxBarItemControlDrawParams* drawParams) {
    TdxBarItemControl* control = drawParams->OwnerControl;
    if (!drawParams->EnabledLook) return GetEditDisabledColor(control);
    const TColor styleColor = EditStyleValues(control).Color;
    return styleColor != clDefault ? styleColor : GetEditWindowColor(control);
}

TColor TdxBarPainter::GetEditTextColor() { return clWindowText; }
TColor TdxBarPainter::GetEditGrayTextColor() { return clGrayText; }

// Follows the same order as GetEditBackgroundColor: disabled look, then the style's text colour,
// then the painter's default. Keep the two in step, or text and background could come from
// different states.
TColor TdxBarPainter::GetEditFontColor(TdxBarItemControl* editControl) {
    if (!editControl->DrawParams()->EnabledLook) return GetEditGrayTextColor();
    const TColor styleColor = EditStyleValues(editControl).TextColor;
    return styleColor != clDefault ? styleColor : GetEditTextColor();
}

void TdxBarPainter::GetEditColors(TdxBarItemControl* editControl, TColor& textColor, TColor& backColor) {
    textColor = GetEditFontColor(editControl);
    backColor = GetEditBackgroundColor(editControl->DrawParams());
}

bool TdxBarPainter::EditShowsFrameInMenu() { return true; }
bool TdxBarPainter::EditHasBorderInToolbar() { return false; }
bool TdxBarPainter::EditUsesThemedFrame() { return false; }
bool TdxBarPainter::EditShowsGlyph(TdxBarItemControlDrawParams* /*drawParams*/) { return false; }
int TdxBarPainter::EditButtonStyleFor(int /*kind*/) { return 0; }
bool TdxBarPainter::IsEditDrawnSelected(TdxBarItemControlDrawParams* drawParams) { return drawParams->SelectedLook; }

// DrawEditBackground hands this result to FillItemBackground for the frame around the edit.
// Outside a menu it is false even when the control is selected or pressed.
bool TdxBarPainter::EditCaptionFilled(TdxBarItemControlDrawParams* drawParams) {
    return InMenu(drawParams) && (drawParams->SelectedLook || drawParams->OwnerControl->PressedState());
}

// Narrower than EditCaptionFilled: a selected edit in a menu that is not pressed gives true there
// and false here.
bool TdxBarPainter::EditCaptionDrawnSelected(TdxBarItemControlDrawParams* drawParams) {
    return InMenu(drawParams) && drawParams->OwnerControl->PressedState();
}

// Works from back to front: background, focus frame, the control's own frame, glyph, caption, and
// last the control's inner parts. The background fills the caption and glyph areas, so moving it
// later would wipe out what had been drawn there.
void TdxBarPainter::DrawEditControl(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    DrawEditBackground(drawParams, r);
    // Needs both the selected look and the bit of value 2 in the bar's behaviour options; the
    // selected look alone draws no focus frame.
    if (drawParams->SelectedLook && (BarOf(drawParams)->GetBehaviorOptions() & 2) != 0)
        DrawEditFocusFrame(drawParams, r);
    void* found = nullptr;
    // The frame and the inner parts belong to the control and are reached through this interface.
    // A control that does not offer it still gets its background, glyph and caption.
    IdxBarEditControl* editControl = drawParams->OwnerControl->GetInterface(IdxBarEditControl::IID, found)
                                         ? static_cast<IdxBarEditControl*>(found)
                                         : nullptr;
    if (editControl) editControl->DrawEditFrame();
    if (drawParams->ShownParts & dxBarShownGlyph) DrawEditGlyph(drawParams);
    if (drawParams->ShownParts & dxBarShownCaption) DrawEditCaption(drawParams);
    if (editControl) editControl->DrawEditParts();
}

// The caption and glyph parts on the bar's background, then the frame
// around the edit part in the edit's colour.
void TdxBarPainter::DrawEditBackground(TdxBarItemControlDrawParams* drawParams, const TRect& /*r*/) {
    TdxBarItemControl* control = drawParams->OwnerControl;
    HDC dc = DrawDC(drawParams);
    const bool glyphShown = (drawParams->ShownParts & dxBarShownGlyph) != 0;
    const bool captionShown = (drawParams->ShownParts & dxBarShownCaption) != 0;
    // In a menu that shows the non-recent band, an edit without a glyph has its caption part
    // filled even when no caption is shown. Otherwise the area is filled just when there is a
    // caption to put on it.
    if (captionShown || (InMenu(drawParams) && SubMenuShowsNonRecentBand(drawParams) && !glyphShown))
        FillItemBackground(control, dc, PartOf(control, 2), BarBrush(drawParams), false);
    // In a menu the glyph part is left out of this fill.
    if (glyphShown && !InMenu(drawParams))
        FillItemBackground(control, dc, PartOf(control, 1), BarBrush(drawParams), false);

    const TRect editR = PartOf(control, 0);
    TRect frameR = editR;
    TRect borders{};
    GetEditBorderOffsets(drawParams->LayoutKind, borders);
    // Undoes the deflation of CalcEditParts, since part 0 is stored without its frame. Both places
    // must use the same offsets, or the ring filled below would leave a gap or reach into its
    // neighbours.
    frameR.left -= borders.left;
    frameR.top -= borders.top;
    frameR.right += borders.right;
    frameR.bottom += borders.bottom;
    TcxCanvas* canvas = drawParams->DrawCanvas;
    canvas->PushClipRegion();
    // The guard also pops the clip on the early return below, so the canvas goes back to the
    // caller with the clipping it came with.
    const TScopeGuard restore([canvas] { canvas->PopClipRegion(); });
    // Taking the edit area out of the clip means the fill below touches just the ring around it.
    // The edit's content is drawn in a separate step and would otherwise be painted over first.
    canvas->ExcludeClipRect(editR);
    // When nothing of the ring can be seen, the brush is not created at all.
    if (!canvas->RectVisible(frameR)) return;
    const TBrushHandle editBrush(CreateSolidBrush(ColorToRGB(GetEditBackgroundColor(drawParams))));
    FillItemBackground(control, dc, frameR, editBrush.Get(), EditCaptionFilled(drawParams));
}

// Draws two nested one-pixel rings and leaves r as the area inside them, two pixels smaller on
// each side. The caller goes on with that reduced rectangle.
void TdxBarPainter::DrawEditFrame(TdxBarItemControlDrawParams* drawParams, TRect& r) {
    TdxBarItemControl* control = drawParams->OwnerControl;
    HDC dc = DrawDC(drawParams);
    TdxBarEditLikeControlDrawParams* editParams = EditParams(drawParams);
    // When set, ReservedHook cancels the disabled treatment of the inner ring: the bar's brush is
    // used, and the last argument below depends on the non-recent state alone.
    const bool hook = editParams && editParams->ReservedHook;
    const bool selected = drawParams->SelectedLook;
    const bool enabled = drawParams->EnabledLook;
    const bool nonRecent = control->ShownAsNonRecent();
    // A selected edit gets a sunken edge as its outer ring. Any other edit has that ring painted
    // in the bar's background, so an earlier sunken edge disappears when the selection goes.
    if (selected)
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    else
        FrameItemBackground(control, dc, r, BarBrush(drawParams), nonRecent);
    InflateRect(&r, -1, -1);
    // An enabled edit has its inner ring in the bar's brush, a disabled one in the highlight
    // colour. GetSysColorBrush returns a brush owned by the system, which must not be deleted.
    const HBRUSH inner = enabled || hook ? BarBrush(drawParams) : GetSysColorBrush(COLOR_BTNHIGHLIGHT);
    // Without the hook the last argument is true for a selected, disabled or non-recent edit. A
    // plain enabled, unselected, recent edit passes false.
    FrameItemBackground(control, dc, r, inner, nonRecent || ((selected || !enabled) && !hook));
    InflateRect(&r, -1, -1);
}

void TdxBarPainter::DrawEditFocusFrame(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    DrawSelectionFrame(DrawDC(drawParams), r);
}

void TdxBarPainter::DrawEditCaption(TdxBarItemControlDrawParams* drawParams) {
    TdxBarItemControl* control = drawParams->OwnerControl;
    TRect r = PartOf(control, 2);
    TRect indents{};
    // The rectangle returned holds indents, not coordinates: left and right are distances to take
    // off the caption part.
    GetEditCaptionPartRect(drawParams, 1, indents);
    TdxBarEditLikeControlDrawParams* editParams = EditParams(drawParams);
    // One side is indented, not both: the left for view layout 1, the right for any other layout
    // and for draw params that are not edit-like.
    if (editParams && editParams->ViewLayout == 1)
        r.left += indents.left;
    else
        r.right -= indents.right;
    // The caption takes the selected text look just in a menu. In a toolbar a selected edit shows
    // itself through its frame, and the caption keeps its normal look.
    DrawText(control, DrawDC(drawParams), drawParams->CaptionText, r, 2, drawParams->EnabledLook,
             InMenu(drawParams) && drawParams->SelectedLook, false, false, IsFlatTextLook(), DT_SINGLELINE);
}

void TdxBarPainter::DrawEditGlyph(TdxBarItemControlDrawParams* drawParams) {
    TdxBarItemControl* control = drawParams->OwnerControl;
    TRect r = PartOf(control, 1);
    // The glyph is inset in a toolbar while the scale is below 2. In menus and at larger scales it
    // gets the whole glyph part.
    if (!InMenu(drawParams) && drawParams->GlyphScale() < 2) {
        TRect indents{};
        GetEditCaptionPartRect(drawParams, 0, indents);
        r.left += indents.left;
        r.right -= indents.right;
    }
    DrawControlGlyph(drawParams, DrawDC(drawParams), r, false, GetEditGlyphOffset(control));
}

// Fills r with indents to take off a part, not with a place on screen. Part 1 is the caption; any
// other value means the glyph, whose indents come from the menu margins or from centring.
void TdxBarPainter::GetEditCaptionPartRect(TdxBarItemControlDrawParams* drawParams, int part, TRect& r) {
    if (part == 1) {
        r = TRect{GetEditCaptionSpacing(drawParams, part), 0, GetEditCaptionRightIndent(), 0};
        return;
    }
    if (InMenu(drawParams)) {
        GetEditCaptionMenuMargins(drawParams->LayoutKind, r, drawParams);
        return;
    }
    // The indents that centre the glyph in the glyph width.
    TSize glyph{};
    drawParams->OwnerControl->GetGlyphSize(drawParams->GlyphScale(), glyph);
    // A glyph wider than its area would give negative indents and push the rectangle outward, so
    // the free space stops at zero.
    const int free = std::max(0, static_cast<int>(drawParams->GlyphAreaSize.cx - glyph.cx));
    // The odd pixel goes to the right: with 5 free, the left indent is 2 and the right 3. Together
    // they use up the free width exactly, which halving twice would not do.
    r = TRect{free / 2, 0, free - free / 2, 0};
}

// Without a glyph the toolbar spacing applies even in a menu. With a glyph the spacing is the
// menu's in a menu and zero in a toolbar.
int TdxBarPainter::GetEditCaptionSpacing(TdxBarItemControlDrawParams* drawParams, int /*part*/) {
    if (!(drawParams->ShownParts & dxBarShownGlyph)) return GetEditCaptionSpacingInToolbar(drawParams);
    return InMenu(drawParams) ? GetEditCaptionSpacingInMenu(drawParams) : 0;
}

int TdxBarPainter::GetEditCaptionSpacingInMenu(TdxBarItemControlDrawParams* /*drawParams*/) { return 2; }
int TdxBarPainter::GetEditCaptionSpacingInToolbar(TdxBarItemControlDrawParams* /*drawParams*/) { return 2; }
int TdxBarPainter::GetEditCaptionRightIndent() { return 4; }
void TdxBarPainter::GetEditCaptionMenuMargins(int /*paintType*/, TRect& r,
                                              TdxBarItemControlDrawParams* /*drawParams*/) { r = TRect{4, 0, 0, 0}; }
HBRUSH TdxBarPainter::GetEditCaptionBrush(TdxBarItemControl* control) {
    return control->BarWindow()->GetBackgroundBrush();
}
int TdxBarPainter::GetEditGlyphOffset(TdxBarItemControl* /*control*/) { return 0; }
void TdxBarPainter::FillEditCaptionArea(TdxBarItemControlDrawParams* /*drawParams*/, HBRUSH /*brush*/,
                                        const TRect& /*r*/) {}

void TdxBarPainter::DrawEditText(TdxBarItemControl* editControl, TcxCanvas* canvas, const TRect& r) {
    auto* edit = dynamic_cast<TdxBarEdit*>(editControl->GetItem());
    // Items that are not a TdxBarEdit return here before the canvas is changed in any way.
    if (!edit) return;
    TColor textColor = clDefault;
    TColor backColor = clDefault;
    GetEditColors(editControl, textColor, backColor);
    // Font and brush colours are set before DrawValue, which receives this same canvas. They stay
    // set afterwards, as the guard below restores the clip region and nothing else.
    canvas->GetFont()->SetColor(textColor);
    canvas->SetBrushColor(backColor);
    canvas->PushClipRegion();
    const TScopeGuard restore([canvas] { canvas->PopClipRegion(); });
    // The value may be longer than its field, so drawing is held inside r for the length of the
    // call.
    canvas->IntersectClipRect(r);
    edit->DrawValue(editControl, canvas, editControl->ItemLink(), r);
}

// Fills r with the brush the canvas already has, so the caller must have chosen the background
// colour beforehand, as DrawEditText does. Items that are not window items draw nothing, not even
// the fill.
void TdxBarPainter::DrawEditValue(TdxBarItemControl* control, TdxBarItem* windowItem, TcxCanvas* canvas,
                                  const TRect& r, TdxBarItemLink* link) {
    auto* item = dynamic_cast<TdxBarWindowItem*>(windowItem);
    if (!item) return;
    canvas->FillRect(r);
    TRect textR = r;
    CalcEditTextRect(control, textR);
    // The link that has the focus shows the text as it stands during editing; other links to the
    // same item show the item's stored text. One item can therefore show two different texts at
    // once.
    const std::wstring text = link && link == item->GetFocusedItemLink() ? item->GetCurrentText() : item->GetText();
    // DrawTextW goes straight to the DC, past the canvas, so the canvas's font has to be selected
    // into it first. Without this the text could appear in whatever font the DC held before.
    canvas->NativeCanvas()->SelectObjects();
    HDC dc = canvas->GetHandle();
    // Transparent mode keeps the background filled above; in opaque mode each character cell would
    // be painted in the DC's own background colour.
    SetBkMode(dc, TRANSPARENT);
    RECT rect = textR;
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_NOPREFIX);
    SetBkMode(dc, OPAQUE);
}

// SendMessage returns after the message has been handled, so a change handler finishes before the
// selection is made and cannot disturb it. The range 0 to -1 selects the whole text of the edit
// window.
void TdxBarPainter::SelectEditText(TdxBarItemControl* /*editControl*/, HWND editWnd, bool notify) {
    if (notify) SendMessageW(editWnd, WM_COMMAND, MAKEWPARAM(0, EN_CHANGE), reinterpret_cast<LPARAM>(editWnd));
    SendMessageW(editWnd, EM_SETSEL, 0, -1);
}

void TdxBarPainter::FillWindowItemBackground(TdxBarItemControl* control, TcxCanvas* canvas, const TRect& r,
                                             HBRUSH brush, TColor color) {
    control->BarWindow()->DrawBackground(canvas->GetHandle(), r, true, color, brush);
}

void TdxBarPainter::DrawEditSeparatorEdge(TdxBarControl* barControl, TcxCanvas* canvas, const TRect& r,
                                          HBRUSH brush, bool horizontal) {
    BarDrawEtchedEdge(barControl, canvas->GetHandle(), r, brush, horizontal);
}

void TdxBarPainter::EditHookUnused() {}
void TdxBarPainter::EditHookUnusedPaint() {}
void TdxBarPainter::EditHookUnusedCaption() {}
bool TdxBarPainter::EditHasHotFrame(TdxBarItemControlDrawParams* /*drawParams*/) { return false; }

// ---------------------------------------------------------------------------
// Combos and the drop-down list
// ---------------------------------------------------------------------------

namespace {

// Splits the drop-down button (the bar window's combo arrow width at the
// right of buttonArea) off part 0.
void SplitComboButton(TdxBarPainter* painter, TdxBarItemControlDrawParams* drawParams, TRect* parts,
                      const TRect& buttonArea) {
    TCustomdxBarControl* bar = BarOf(drawParams);
    parts[3] = buttonArea;
    // The button takes the right end of buttonArea at the bar's arrow width and keeps the area's
    // full height.
    parts[3].left = parts[3].right - bar->ComboArrowWidth();
    // Part 0 stops a small gap before the button: with the button's left edge at 89 and an indent
    // of 1, it ends at 88. The cast yields null for a bar window that is not a TdxBarControl, so
    // GetEditLeftIndent can be called with null.
    parts[0].right = parts[3].left - painter->GetEditLeftIndent(dynamic_cast<TdxBarControl*>(bar), 0);
}

}  // namespace

// Just the right edge of part 0 is changed, so CalcEditParts or the like must have filled it
// before. The button is measured from the raw area less the combo offsets, and the parts array
// needs room for index 3.
void TdxBarPainter::CalcComboParts(TdxBarItemControlDrawParams* drawParams, TRect* parts, const TRect* areaParts) {
    TRect offsets{};
    GetComboEditOffsets(drawParams->LayoutKind, offsets);
    TRect area = areaParts[0];
    Deflate(area, offsets);
    SplitComboButton(this, drawParams, parts, area);
}

void TdxBarPainter::GetComboEditOffsets(int paintType, TRect& r) { GetEditBorderOffsets(paintType, r); }
int TdxBarPainter::GetEditLeftIndent(TdxBarControl* /*barControl*/, int /*parts*/) { return 1; }

void TdxBarPainter::DrawComboDropDownButton(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    const HBRUSH brush = GetComboButtonBrush(drawParams);
    // The frame may move the arrow's rectangle (a pushed look).
    TRect arrow = r;
    FillComboButtonBackground(drawParams, arrow, brush);
    // A quarter of the button's width, raised to the next odd number so that the arrow has a
    // middle pixel for its tip. A width of 11 gives 2 and then 3; a width of 16 gives 4 and then
    // 5.
    int size = RectWidth(arrow) / 4;
    if (size % 2 == 0) ++size;
    DrawComboArrow(drawParams, arrow, size, GetComboArrowColor(drawParams));
}

HBRUSH TdxBarPainter::GetComboButtonBrush(TdxBarItemControlDrawParams* drawParams) { return GetButtonBrush(drawParams); }
TColor TdxBarPainter::GetComboArrowColor(TdxBarItemControlDrawParams* /*drawParams*/) { return clBtnText; }
void TdxBarPainter::FillComboButtonBackground(TdxBarItemControlDrawParams* /*drawParams*/, TRect& /*r*/,
                                              HBRUSH /*brush*/) {}

void TdxBarPainter::DrawComboArrow(TdxBarItemControlDrawParams* drawParams, const TRect& r, int size, TColor color) {
    // A disabled arrow in the non-flat look drops the caller's colour and passes clDefault on.
    if (!drawParams->EnabledLook && !IsFlatButtonLook()) color = clDefault;
    dxBarDrawArrowEx(DrawDC(drawParams), r, 1, size, false, drawParams->EnabledLook, IsFlatButtonLook(), color);
}

// Covers the two one-pixel rings drawn by DrawDropDownListBorder; the two must change together.
int TdxBarPainter::GetDropDownListBorderWidth() { return 2; }

// The outer ring is the system shadow colour and the inner one the given colour. When that is the
// list's own background, the inner ring reads as one pixel of padding.
void TdxBarPainter::DrawDropDownListBorder(HDC dc, TColor color, const TRect& r) {
    TRect frame = r;
    FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
    InflateRect(&frame, -1, -1);
    const TBrushHandle brush(CreateSolidBrush(ColorToRGB(color)));
    FrameRect(dc, &frame, brush.Get());
}

// Interior and state are ignored, so a highlighted row differs from the others just through the
// brush and font colours the caller has set on the canvas.
void TdxBarPainter::DrawDropDownListItem(TdxBarItem* item, TcxCanvas* canvas, int /*interior*/, int /*state*/,
                                         const TRect& r, int index) {
    canvas->FillRect(r);
    canvas->NativeCanvas()->TextOut(r.left + 2, r.top, dxbar_painting::DropDownListItemText(item, index));
}

// Cuts the button off the right end and gives the rest to part 0: an r from 0 to 200 gives a
// button from 170 to 200 and a content part from 0 to 170, with no gap between them.
void TdxBarPainter::CalcContainerParts(TdxBarItemControlDrawParams* /*drawParams*/, TRect* parts, const TRect& r) {
    parts[0] = r;
    parts[1] = r;
    parts[1].left = r.right - GetContainerButtonWidth();
    parts[0].right = parts[1].left;
}

int TdxBarPainter::GetContainerButtonWidth() { return 30; }
int TdxBarPainter::GetContainerExtraWidth() { return 0; }

// ---------------------------------------------------------------------------
// The colour combo's ellipsis button
// ---------------------------------------------------------------------------

void TdxBarPainter::CalcColorComboParts(TdxBarItemControlDrawParams* drawParams, TRect* parts,
                                        const TRect* areaParts) {
    // The ellipsis button is placed first because the arrow button and the edit part are both
    // measured leftwards from it.
    CalcEllipsisButtonRect(drawParams, areaParts[0], parts[4]);
    const bool hasEllipsis = !IsRectEmpty(&parts[4]);
    TRect margins{};
    GetEllipsisButtonMargins(drawParams->LayoutKind, margins);
    TRect offsets{};
    GetComboEditOffsets(drawParams->LayoutKind, offsets);
    TRect area = areaParts[0];
    Deflate(area, offsets);
    // Also right without an ellipsis button, since the empty rectangle then has its left edge at
    // the area's right edge. The offset taken off below gives the same right end as in an ordinary
    // combo.
    area.right = parts[4].left;
    if (hasEllipsis) area.right -= margins.left;
    // With the ellipsis at 86, its left margin 1 and an offset of 2, the combo ends at 83. When
    // the two adjoin, the offset is left out and it ends at 85.
    if (!(ColorComboAdjoinsEllipsis() && hasEllipsis)) area.right -= offsets.right;
    SplitComboButton(this, drawParams, parts, area);
}

bool TdxBarPainter::ColorComboAdjoinsEllipsis() { return false; }

// Reads the parts stored in the control, so the answer holds for the last layout and not for one
// still being worked out.
bool TdxBarPainter::ColorComboHasEllipsisPart(TdxBarItemControlDrawParams* drawParams) {
    const TRect part = PartOf(drawParams->OwnerControl, 4);
    return !IsRectEmpty(&part);
}

// Widens r over the ellipsis button when the two adjoin, up to the button's right edge plus its
// margin, which is the outer edge before RightButtonRect took the margins off. In other cases r is
// left alone.
void TdxBarPainter::AdjustColorComboEditRect(TdxBarItemControlDrawParams* drawParams, TRect& r) {
    if (!ColorComboAdjoinsEllipsis() || !ColorComboHasEllipsisPart(drawParams)) return;
    TRect margins{};
    GetEllipsisButtonMargins(drawParams->LayoutKind, margins);
    r.right = margins.right + PartOf(drawParams->OwnerControl, 4).right;
}

void TdxBarPainter::GetEllipsisButtonMargins(int /*paintType*/, TRect& r) { r = TRect{1, 2, 1, 2}; }

// A multiple of the dot pitch 7.
int TdxBarPainter::CalcEllipsisButtonWidth(int paintType, const TRect& r) {
    TRect margins{};
    GetEllipsisButtonMargins(paintType, margins);
    // The integer division rounds the usable height down to whole steps of 7. For a height of 22:
    // 18 / 7 * 7 is 14, less the side margins of 1 and 1, plus 4, makes 16. RightButtonRect adds
    // the margins back, so the button takes up 18 in all.
    return (RectHeight(r) - 4) / 7 * 7 - margins.left - margins.right + 4;
}

void TdxBarPainter::CalcEllipsisButtonRect(TdxBarItemControlDrawParams* drawParams, const TRect& r, TRect& buttonR) {
    auto* colorParams = dynamic_cast<TdxBarColorComboControlDrawParams*>(drawParams);
    // A colour combo can switch its button off, which gives the same empty rectangle at the right
    // edge as a button that does not fit. Draw params of another kind are treated as having the
    // button.
    if (colorParams && !colorParams->ShowsEllipsisButton) {
        buttonR = TRect{r.right, r.top, r.right, r.bottom};
        return;
    }
    TRect margins{};
    GetEllipsisButtonMargins(drawParams->LayoutKind, margins);
    buttonR = RightButtonRect(r, CalcEllipsisButtonWidth(drawParams->LayoutKind, r), margins);
}

void TdxBarPainter::DrawEllipsisButton(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    auto* colorParams = dynamic_cast<TdxBarColorComboControlDrawParams*>(drawParams);
    // In a colour combo the ellipsis has a pressed flag of its own, apart from the control's
    // pressed look. Other controls have no such flag and use the general look.
    const bool pressed = colorParams ? colorParams->ButtonPressed : drawParams->PressedLook;
    DrawEditButtonFace(drawParams->OwnerControl, DrawDC(drawParams), r, drawParams->EnabledLook,
                       drawParams->SelectedLook, pressed);
    DrawEllipsisDots(drawParams, r);
}

void TdxBarPainter::EraseEllipsisButtonFrame(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    TdxBarItemControl* control = drawParams->OwnerControl;
    FrameItemBackground(control, DrawDC(drawParams), r, BarBrush(drawParams), false);
    TRect inner = r;
    // Shrinks just the height, so the second frame covers the next row at the top and bottom but
    // the same columns at the sides.
    InflateRect(&inner, 0, -1);
    FrameItemBackground(control, DrawDC(drawParams), inner, BarBrush(drawParams), false);
}

// The distance from the bottom of the button to the bottom of the dots; here one dot height.
int TdxBarPainter::GetEllipsisLift(int size) { return size; }

void TdxBarPainter::DrawEllipsisDot(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    HDC dc = DrawDC(drawParams);
    if (!drawParams->EnabledLook) {
        FillDisabledArrowArea(drawParams->OwnerControl, dc, r);
        return;
    }
    const int colour = IsWhiteButtonFace() && drawParams->SelectedLook ? COLOR_BTNFACE : COLOR_BTNTEXT;
    FillRect(dc, &r, GetSysColorBrush(colour));
}

void TdxBarPainter::DrawEllipsisDots(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    // Three dots and two gaps of the same size make five units, centred in the button. A width of
    // 16 gives dots of 2 and a run of 10, which starts at 3: the dots lie at 3, 7 and 11, with 3
    // pixels left at the right. Below a width of 7 the size is zero and nothing is visible.
    const int size = RectWidth(r) / 7;
    TRect dot{r.left, r.bottom - size, r.left + size, r.bottom};
    OffsetRect(&dot, (RectWidth(r) - 5 * size) / 2, -GetEllipsisLift(size));
    auto* colorParams = dynamic_cast<TdxBarColorComboControlDrawParams*>(drawParams);
    // Moving the first dot is enough for the pressed look, as the loop places the other two by
    // stepping on from it.
    ShiftPressedRect(colorParams ? colorParams->ButtonPressed : drawParams->PressedLook, dot);
    for (int i = 0; i < 3; ++i) {
        DrawEllipsisDot(drawParams, dot);
        OffsetRect(&dot, 2 * size, 0);
    }
}

// Empty here, so DrawEllipsisButton and DrawSpinButton show just their dots or arrows on the
// background already there.
void TdxBarPainter::DrawEditButtonFace(TdxBarItemControl* /*control*/, HDC /*dc*/, const TRect& /*r*/,
                                       bool /*enabled*/, bool /*selected*/, bool /*pressed*/) {}

// ---------------------------------------------------------------------------
// Spin edits
// ---------------------------------------------------------------------------

void TdxBarPainter::CalcSpinEditParts(TdxBarItemControlDrawParams* drawParams, TRect* parts, const TRect* areaParts) {
    // Part 3 becomes the upper half of the button and part 4 the lower. They share their left
    // edge, so it does not matter which of them the edit part is measured from.
    CalcSpinButtonRect(drawParams, areaParts[0], 1, parts[3]);
    CalcSpinButtonRect(drawParams, areaParts[0], 2, parts[4]);
    TRect borders{};
    GetEditBorderOffsets(drawParams->LayoutKind, borders);
    TRect margins{};
    GetSpinButtonMargins(drawParams->LayoutKind, margins);
    // Leaves room for the button's left margin and the right border of the edit frame. The other
    // edges of part 0 must already be in place.
    parts[0].right = parts[3].left - borders.right - margins.left;
}

void TdxBarPainter::CalcSpinArrowSize(int height, int& width, int& arrowHeight) {
    // Half the height belongs to one button, and two pixels of it stay free. A height of 20 gives
    // an arrow 4 high and 7 wide, each row being two pixels wider than the one before. Heights
    // below 8 give a width below zero, which DrawSpinArrow takes as "draw nothing".
    const int a = (height / 2 - 2) / 2;
    arrowHeight = a;
    width = 2 * a - 1;
}

void TdxBarPainter::GetSpinButtonMargins(int /*paintType*/, TRect& r) { r = TRect{1, 0, 1, 0}; }

int TdxBarPainter::CalcSpinButtonWidth(int paintType, const TRect& r) {
    int arrowWidth = 0;
    int arrowHeight = 0;
    CalcSpinArrowSize(RectHeight(r), arrowWidth, arrowHeight);
    TRect margins{};
    GetSpinButtonMargins(paintType, margins);
    // For a height of 20 the arrow is 7 by 4, so the result is 7 + 2 * 6 - 2 = 17. The margins are
    // subtracted because RightButtonRect adds them back, for 19 pixels in all.
    return arrowWidth + 2 * (arrowHeight + 2) - margins.left - margins.right;
}

// Both buttons are cut from one rectangle, so their widths and side edges agree. Value 1 selects
// the upper half and any other value the lower.
void TdxBarPainter::CalcSpinButtonRect(TdxBarItemControlDrawParams* drawParams, const TRect& r, int which,
                                       TRect& buttonR) {
    TRect margins{};
    GetSpinButtonMargins(drawParams->LayoutKind, margins);
    buttonR = RightButtonRect(r, CalcSpinButtonWidth(drawParams->LayoutKind, r), margins);
    if (IsRectEmpty(&buttonR)) return;
    // The halves share this edge and leave no gap. At an odd height the lower one gets the extra
    // pixel: 0 to 21 splits into 0 to 10 and 10 to 21.
    const int middle = (buttonR.top + buttonR.bottom) / 2;
    if (which == 1)
        buttonR.bottom = middle;
    else
        buttonR.top = middle;
}

// Ends r at the outer edge of the buttons, left margin included. It reads part 3 from the control,
// so the parts must have been laid out by then.
void TdxBarPainter::AdjustSpinEditRect(TdxBarItemControlDrawParams* drawParams, TRect& r) {
    TRect margins{};
    GetSpinButtonMargins(drawParams->LayoutKind, margins);
    r.right = PartOf(drawParams->OwnerControl, 3).left - margins.left;
}

void TdxBarPainter::CalcSpinArrowPos(TdxBarItemControlDrawParams* drawParams, const TRect& buttonR, int index,
                                     TPoint& pos) {
    auto* spinParams = dynamic_cast<TdxBarSpinEditDrawParams*>(drawParams);
    const int arrowHeight = spinParams ? spinParams->ArrowHeight : 0;
    pos.x = buttonR.left + arrowHeight;
    pos.y = (buttonR.top + buttonR.bottom - arrowHeight) / 2;
    // Index 3 starts from the arrow's last row, and any other index from its first. In a button
    // from 0 to 10 with an arrow 4 high, that is row 6 for index 3 and row 3 otherwise.
    if (index == 3) pos.y += arrowHeight - 1;
}

// The order of the tests is the order of precedence: disabled beats pressed, and pressed beats
// hot. A button that is held down under the mouse therefore reports 3 and not 2.
int TdxBarPainter::SpinButtonStateFor(TdxBarItemControlDrawParams* drawParams, int index) {
    auto* spinParams = dynamic_cast<TdxBarSpinEditDrawParams*>(drawParams);
    if (!drawParams->EnabledLook) return 4;
    if (spinParams && spinParams->PressedButton == index) return 3;
    if (drawParams->HotPart == index) return 2;
    return 1;
}

void TdxBarPainter::DrawSpinButton(TdxBarItemControlDrawParams* drawParams, const TRect& buttonR, int index) {
    auto* spinParams = dynamic_cast<TdxBarSpinEditDrawParams*>(drawParams);
    const bool pressed = spinParams && spinParams->PressedButton == index;
    DrawEditButtonFace(drawParams->OwnerControl, DrawDC(drawParams), buttonR, drawParams->EnabledLook,
                       drawParams->SelectedLook, pressed);
    TPoint pos{};
    CalcSpinArrowPos(drawParams, buttonR, index, pos);
    // A pressed button moves its arrow one pixel right and down.
    if (pressed) {
        ++pos.x;
        ++pos.y;
    }
    DrawSpinArrow(drawParams, pos, index);
}

void TdxBarPainter::DrawSpinArrow(TdxBarItemControlDrawParams* drawParams, TPoint& pos, int index) {
    auto* spinParams = dynamic_cast<TdxBarSpinEditDrawParams*>(drawParams);
    const int w = spinParams ? spinParams->ArrowWidth : 0;
    // Draw params that are not a spin edit's give a width of zero, and very low buttons a negative
    // one; neither has an arrow to draw.
    if (w <= 0) return;
    HDC dc = DrawDC(drawParams);
    if (!drawParams->EnabledLook) {
        // The disabled look is an engraved figure: the highlight copy goes one pixel right and
        // down, then the shadow copy on top. In the other order the highlight would cover part of
        // the shadow.
        dxbar_painting::DrawSpinArrowFigure(dc, pos.x + 1, pos.y + 1, w, index == 3, clBtnHighlight);
        dxbar_painting::DrawSpinArrowFigure(dc, pos.x, pos.y, w, index == 3, clBtnShadow);
    } else {
        dxbar_painting::DrawSpinArrowFigure(dc, pos.x, pos.y, w, index == 3, clBtnText);
    }
}

void TdxBarPainter::DrawSpinButtonsBackground(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    FillItemBackground(drawParams->OwnerControl, DrawDC(drawParams), r, BarBrush(drawParams), false);
}

// ---------------------------------------------------------------------------
// Resizable drop-down popups and the date navigator
// ---------------------------------------------------------------------------

// The corner is where the grip sits (DropDownGripCorner): the grip band
// runs along that corner's edge.
void TdxBarPainter::CalcPopupClientRect(NCCALCSIZE_PARAMS& ncParams, TRect& gripRect, TRect& closeButtonRect,
                                        int& corner, TdxBarItemControl* /*combo*/, bool allowResizing) {
    // Without resizing the window keeps its client area, and the grip and close button rectangles
    // stay as the caller passed them.
    if (!allowResizing) return;
    // On entry rgrc[0] is the proposed window rectangle, and on return Windows takes it as the
    // client area. The layout works on a copy, which is written back at the end; panel is needed
    // for the call and then dropped.
    TRect client = ncParams.rgrc[0];
    TRect panel{};
    GetLookAndFeelPainter()->LayoutPopupPanel(client, panel, gripRect, closeButtonRect,
                                              static_cast<TcxCorner>(corner & 3), TRect{1, 1, 1, 1}, TRect{},
                                              GetPopupNonClientHeight(), true, true);
    ncParams.rgrc[0] = client;
}

// Its arguments have to match those of CalcPopupClientRect: the same corner and the rectangles
// worked out there, or the grip would be drawn away from where it was laid out. The mask keeps the
// low two bits of corner, so the cast sees 0 to 3.
void TdxBarPainter::DrawPopupNonClientArea(HDC dc, bool allowResizing, int closeButtonState, bool tracking,
                                           const TRect& closeButtonRect, const TRect& gripRect, int corner) {
    if (!allowResizing) return;
    // The frame is drawn through the window and not through this DC. A DC with no window behind
    // it, such as a memory DC, gives null and nothing is drawn.
    const HWND window = WindowFromDC(dc);
    if (!window) return;
    GetLookAndFeelPainter()->DrawPopupWindowFrame(window, closeButtonState != 0, tracking,
                                                  static_cast<TcxCorner>(corner & 3), closeButtonRect, gripRect,
                                                  GetDropDownGripColor(dc, false));
}

TColor TdxBarPainter::GetDropDownGripColor(HDC /*dc*/, bool /*flag*/) { return clWindowFrame; }
int TdxBarPainter::GetPopupNonClientHeight() { return DropDownSizeGripHeight(); }
bool TdxBarPainter::DateNavigatorHasFlatButtons() { return false; }

void TdxBarPainter::DrawDateNavigatorButton(TdxBarItemControl* /*combo*/, HDC dc, const TRect& r,
                                            const std::wstring& text, bool pressed) {
    if (pressed) {
        RECT button = r;
        DrawFrameControl(dc, &button, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
    } else {
        // Draws a connected line through the points in one colour. LineTo leaves out its last
        // pixel, so each run stops just short of its final point, and the four calls below rely on
        // that.
        auto line = [dc](TColor colour, std::initializer_list<POINT> points) {
            const TPenHandle pen(CreatePen(PS_SOLID, 1, ColorToRGB(colour)));
            // Declared after the pen, so it is destroyed first: the pen leaves the DC before it is
            // deleted.
            const TSelectObject select(dc, pen.Get());
            const POINT* p = points.begin();
            MoveToEx(dc, p->x, p->y, nullptr);
            for (++p; p != points.end(); ++p) LineTo(dc, p->x, p->y);
        };
        // For r from 0,0 to 20,10 this line covers the bottom row from 0 to 18 and the right
        // column from 9 up to 1. The next call takes the top row and the left column down to 8, so
        // the rings meet at the corners without overlapping.
        line(clBtnText, {{r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1}, {r.right - 1, r.top}});
        line(clBtnFace, {{r.right - 1, r.top}, {r.left, r.top}, {r.left, r.bottom - 1}});
        line(clBtnShadow, {{r.left + 1, r.bottom - 2}, {r.right - 2, r.bottom - 2}, {r.right - 2, r.top + 1}});
        line(clBtnHighlight, {{r.left + 1, r.bottom - 3}, {r.left + 1, r.top + 1}, {r.right - 2, r.top + 1}});
        // The shadow and highlight runs both end at this corner and leave it out, so it is set
        // separately.
        SetPixel(dc, r.right - 2, r.top + 1, ColorToRGB(clBtnFace));
    }
    TRect textR = r;
    // The border is two pixels wide. The text is drawn opaque and fills its whole rectangle, so
    // without this inset it would erase the border.
    InflateRect(&textR, -2, -2);
    DrawCenteredButtonText(dc, textR, pressed ? 1 : 0, text, true);
}

// Centres the text in r and moves it right and down by shift. In opaque mode the call also fills r
// with the button face colour. The background mode is put back afterwards, but the text and
// background colours stay changed in the DC.
void TdxBarPainter::DrawCenteredButtonText(HDC dc, const TRect& r, int shift, const std::wstring& text, bool opaque) {
    SetTextColor(dc, ColorToRGB(clBtnText));
    SetBkColor(dc, ColorToRGB(clBtnFace));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    // Text wider than r gives a start left of r, and the clip then cuts both ends alike.
    const int x = (r.left + r.right - extent.cx) / 2 + shift;
    const int y = (r.top + r.bottom - extent.cy) / 2 + shift;
    const int oldMode = SetBkMode(dc, opaque ? OPAQUE : TRANSPARENT);
    RECT clip = r;
    ExtTextOutW(dc, x, y, opaque ? ETO_OPAQUE | ETO_CLIPPED : ETO_CLIPPED, &clip, text.c_str(),
                static_cast<UINT>(text.size()), nullptr);
    SetBkMode(dc, oldMode);
}

TColor TdxBarPainter::GetDateNavigatorBackgroundColor() { return clBtnFace; }

// ---------------------------------------------------------------------------
// Progress bars
// ---------------------------------------------------------------------------

TColor TdxBarPainter::GetProgressBarColor() { return clHighlight; }
bool TdxBarPainter::ProgressDrawsThemed() { return false; }
int TdxBarPainter::GetProgressBarMinHeight(TdxBarItemControl* /*control*/) { return 12; }
int TdxBarPainter::GetProgressBarBorder(TdxBarItemControlDrawParams* /*drawParams*/) { return 0; }

// The filled part runs from the start edge in proportion to Position
// between Min and Max, kept inside r. With Max <= Min there is no range:
// only the background is drawn.
void TdxBarPainter::DrawProgressBar(TdxBarItemControlDrawParams* drawParams, const TRect& bounds, TColor color) {
    // A copy, because FillProgressBarBackground takes the rectangle by reference; the bar is
    // measured in whatever that call leaves.
    TRect r = bounds;
    FillProgressBarBackground(drawParams, r);
    auto* progress = dynamic_cast<TdxBarProgressControlDrawParams*>(drawParams);
    // Besides avoiding a division by zero, this guarantees Min < Max, which std::clamp needs for
    // its bounds.
    if (!progress || progress->Max <= progress->Min) return;
    // A position outside the range counts as its nearest end: 150 between 0 and 100 gives 100 done
    // of a range of 100, the full bar.
    const int done = std::clamp(progress->Position, progress->Min, progress->Max) - progress->Min;
    const int range = progress->Max - progress->Min;
    TRect part = r;
    // A rotated bar fills from the top down, any other from left to right. MulDiv keeps a 64-bit
    // product, so large ranges do not overflow, and it rounds to the nearest pixel: half of a
    // width of 101 becomes 51.
    if (drawParams->LayoutKind == dxBarPaintTypeRotated)
        part.bottom = part.top + MulDiv(RectHeight(r), done, range);
    else
        part.right = part.left + MulDiv(RectWidth(r), done, range);
    // At the minimum, or when the share rounds to nothing, just the background remains.
    if (IsRectEmpty(&part)) return;
    const TBrushHandle brush(CreateSolidBrush(ColorToRGB(color)));
    if (progress->Smooth)
        FillProgressBarRect(drawParams, part, brush.Get());
    else
        DrawProgressBarSegments(drawParams, part, brush.Get());
}

void TdxBarPainter::FillProgressBarBackground(TdxBarItemControlDrawParams* drawParams, TRect& r) {
    FillItemBackground(drawParams->OwnerControl, DrawDC(drawParams), r, BarBrush(drawParams), false);
}

// Segments two thirds of the bar's thickness long with 2-pixel gaps.
void TdxBarPainter::DrawProgressBarSegments(TdxBarItemControlDrawParams* drawParams, const TRect& r, HBRUSH brush) {
    const bool vertical = drawParams->LayoutKind == dxBarPaintTypeRotated;
    // The thickness is the side across the direction of growth. A bar 18 thick has segments of 12,
    // so a filled part 30 long shows 0 to 12, 14 to 26 and a cut-off last one from 28 to 30.
    const int length = MulDiv(vertical ? RectWidth(r) : RectHeight(r), 2, 3);
    const int last = vertical ? r.bottom : r.right;
    int start = vertical ? r.top : r.left;
    while (start < last) {
        const int end = std::min(start + length, last);
        const TRect segment = vertical ? TRect{r.left, start, r.right, end} : TRect{start, r.top, end, r.bottom};
        FillProgressSegment(drawParams, segment, brush);
        // The gap of 2 moves start on even if the segment length is zero, so the loop is sure to
        // end.
        start = std::min(end + 2, last);
    }
}

void TdxBarPainter::FillProgressBarRect(TdxBarItemControlDrawParams* drawParams, const TRect& r, HBRUSH brush) {
    FillRect(DrawDC(drawParams), &r, brush);
}

void TdxBarPainter::FillProgressSegment(TdxBarItemControlDrawParams* drawParams, const TRect& r, HBRUSH brush) {
    FillRect(DrawDC(drawParams), &r, brush);
}

// ---------------------------------------------------------------------------
// Static controls and separator captions
// ---------------------------------------------------------------------------

// The frame, the indents and whatever the content leaves free show the bar's
// background; the content is the static control's own (a progress control
// adds its bar), the painter's caption and glyph for any other control.
void TdxBarPainter::DrawStaticControl(TdxBarItemControlDrawParams* drawParams, const TRect& r, const TRect& indents) {
    auto* staticParams = dynamic_cast<TdxBarStaticLikeControlDrawParams*>(drawParams);
    TRect content = r;
    // Must give the same rectangle that DrawStaticBorder leaves below, since the background fills
    // what lies outside it and the content what lies inside. A difference would leave an unpainted
    // strip or draw one twice.
    if (staticParams) Deflate(content, staticParams->BorderWidths);
    content.left += indents.left;
    content.right -= indents.right;
    TcxCanvas* canvas = drawParams->DrawCanvas;
    {
        canvas->PushClipRegion();
        const TScopeGuard restore([canvas] { canvas->PopClipRegion(); });
        // The content area is kept out of this fill because the content paints its own background;
        // filling both could flicker.
        canvas->ExcludeClipRect(content);
        FillItemBackground(drawParams->OwnerControl, DrawDC(drawParams), r, BarBrush(drawParams), false);
    }
    TRect inner = r;
    // Draws the edge over the background just filled and shrinks inner to the area inside it.
    DrawStaticBorder(drawParams, inner);
    inner.left += indents.left;
    inner.right -= indents.right;
    if (auto* control = dynamic_cast<TdxBarCustomStaticControl*>(drawParams->OwnerControl))
        control->DrawContent(inner);
    else
        DrawStaticContent(drawParams, inner);
}

// On return r is the area inside the border. It stays unchanged for a control without a border and
// for draw params that are not a static control's.
void TdxBarPainter::DrawStaticBorder(TdxBarItemControlDrawParams* drawParams, TRect& r) {
    auto* staticParams = dynamic_cast<TdxBarStaticLikeControlDrawParams*>(drawParams);
    if (!staticParams) return;
    HDC dc = DrawDC(drawParams);
    switch (staticParams->BorderStyle) {
        case sbsNone:
            return;
        case sbsLowered:
            DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
            break;
        case sbsRaised:
            DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
            break;
        case sbsEtched:
            DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
            break;
        case sbsBump:
            DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
            // The bump consists of two one-pixel edges, the second drawn just inside the first. It
            // shrinks r by two pixels on its own and returns, so that the widths are not taken off
            // a second time after the switch.
            InflateRect(&r, -1, -1);
            DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
            InflateRect(&r, -1, -1);
            return;
    }
    Deflate(r, staticParams->BorderWidths);
}

// These widths have to agree with the edges of DrawStaticBorder: one pixel for lowered and raised,
// two for etched and bump.
void TdxBarPainter::GetStaticBorderWidths(TdxBarControl* /*barControl*/, int style, TRect& r) {
    const int width = style == sbsNone ? 0 : style == sbsLowered || style == sbsRaised ? 1 : 2;
    r = TRect{width, width, width, width};
}

void TdxBarPainter::DrawStaticBackground(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    TdxBarItemControl* control = drawParams->OwnerControl;
    FillItemBackground(control, DrawDC(drawParams), r, control->GetBkBrush(), IsStaticDrawnSelected(drawParams));
}

// A control with a style brush of its own counts as selected for the background fill, whatever its
// SelectedLook says.
bool TdxBarPainter::IsStaticDrawnSelected(TdxBarItemControlDrawParams* drawParams) {
    return drawParams->OwnerControl->StyleBrush() != nullptr;
}

void TdxBarPainter::DrawStaticContent(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    TdxBarItemControl* control = drawParams->OwnerControl;
    TCustomdxBarControl* bar = control->BarWindow();
    HDC dc = DrawDC(drawParams);
    DrawStaticBackground(drawParams, r);
    const bool vertical = drawParams->LayoutKind == dxBarPaintTypeRotated;
    const bool glyphShown = (drawParams->ShownParts & dxBarShownGlyph) != 0;
    if (glyphShown) {
        TRect glyphR = r;
        // A menu aligns glyphs in its shared icon column. Elsewhere the glyph takes its own area
        // at the start of r: the top when rotated, the left otherwise.
        if (InMenu(drawParams))
            GetMenuItemGlyphRect(r, bar->IconColumnWidth(), glyphR);
        else if (vertical)
            glyphR.bottom = glyphR.top + drawParams->GlyphAreaSize.cy;
        else
            glyphR.right = glyphR.left + drawParams->GlyphAreaSize.cx;
        DrawControlGlyph(drawParams, dc, glyphR, false);
    }
    if (!(drawParams->ShownParts & dxBarShownCaption)) return;
    auto* staticParams = dynamic_cast<TdxBarStaticLikeControlDrawParams*>(drawParams);
    const TAlignment alignment = staticParams ? staticParams->Alignment : taLeftJustify;
    TRect textR = r;
    // A reference into textR, so the offsets added below move the text rectangle's top when
    // rotated and its left edge otherwise.
    LONG& start = vertical ? textR.top : textR.left;
    if (glyphShown)
        start += InMenu(drawParams) ? GetMenuItemTextOffset(drawParams)
                                    : (vertical ? drawParams->GlyphAreaSize.cy : drawParams->GlyphAreaSize.cx) + 2;
    else if (alignment != taCenter)
        start += bar->TextHeight() / 4;
    if (alignment == taRightJustify) (vertical ? textR.bottom : textR.right) -= 2;
    // DrawText takes the alignment as 0 for left, 1 for centre and 2 for right.
    const int textAlignment = alignment == taCenter ? 1 : alignment == taRightJustify ? 2 : 0;
    DrawText(control, dc, drawParams->CaptionText, textR, textAlignment, drawParams->EnabledLook, false, vertical,
             false, IsFlatTextLook(), DT_SINGLELINE);
}

// ---------------------------------------------------------------------------
// The in-place sub-item
// ---------------------------------------------------------------------------

void TdxBarPainter::DrawInPlaceSubItem(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    DrawInPlaceSubItemBackground(drawParams, r);
    TRect textR = r;
    textR.left += GetInPlaceSubItemCaptionShift();
    // The caption is drawn with the enabled look even for a disabled item; what marks the disabled
    // state is the arrow, which is then left out.
    DrawText(drawParams->OwnerControl, DrawDC(drawParams), drawParams->CaptionText, textR, 0, true,
             IsInPlaceSubItemCaptionSelected(drawParams), false, false, IsFlatTextLook(), DT_SINGLELINE);
    auto* inPlaceParams = dynamic_cast<TdxBarInPlaceSubItemControlDrawParams*>(drawParams);
    // Draw params of the in-place kind carry their own expanded flag. For any other kind an open
    // drop-down counts as expanded.
    const bool expanded = inPlaceParams ? inPlaceParams->Expanded : drawParams->DropDownOpen;
    if (drawParams->EnabledLook) DrawInPlaceSubItemArrow(drawParams, expanded ? 1 : 0, r);
}

void TdxBarPainter::DrawInPlaceSubItemBackground(TdxBarItemControlDrawParams* drawParams, const TRect& r) {
    TdxBarItemControl* control = drawParams->OwnerControl;
    HDC dc = DrawDC(drawParams);
    TRect above = r;
    // The bottom row is kept out of this fill, since it forms the band below.
    above.bottom = r.bottom - 1;
    FillItemBackground(control, dc, above, BarBrush(drawParams), false);
    const TRect band{r.left, r.bottom - 1, r.right, r.bottom};
    const HBRUSH brush = drawParams->SelectedLook ? BarOf(drawParams)->GetSelectedBrush() : GetInPlaceSubItemArrowBrush();
    FillItemBackground(control, dc, band, brush, true);
    // Comes after both fills, because the frame runs around the whole of r and they would paint
    // over it.
    if (drawParams->SelectedLook) DrawSelectionFrame(dc, r);
}

// Direction 1 points down (expanded), any other value right.
void TdxBarPainter::DrawInPlaceSubItemArrow(TdxBarItemControlDrawParams* drawParams, int direction, const TRect& r) {
    TCustomdxBarControl* bar = BarOf(drawParams);
    TRect arrowR = r;
    // The arrow gets a column of the bar's arrow width at the right end. For the collapsed arrow
    // its left edge moves in further by the arrow's height, which narrows the column.
    arrowR.left = r.right - bar->ArrowWidth();
    if (direction != 1) arrowR.left += bar->ArrowHeight();
    DrawMenuArrow(DrawDC(drawParams), arrowR, direction, bar->ArrowHeight(), IsFlatButtonLook(),
                  drawParams->EnabledLook, InPlaceSubItemArrowPlain(drawParams), GetArrowColor(drawParams));
}

HBRUSH TdxBarPainter::GetInPlaceSubItemArrowBrush() { return GetSysColorBrush(COLOR_BTNSHADOW); }
int TdxBarPainter::GetInPlaceSubItemTextSize(TdxBarItemControlDrawParams* drawParams) {
    return BarOf(drawParams)->TextHeight();
}
int TdxBarPainter::GetInPlaceSubItemCaptionShift() { return 5; }
bool TdxBarPainter::IsInPlaceSubItemCaptionSelected(TdxBarItemControlDrawParams* drawParams) {
    return drawParams->SelectedLook;
}
bool TdxBarPainter::InPlaceSubItemArrowPlain(TdxBarItemControlDrawParams* /*drawParams*/) { return true; }

// ---------------------------------------------------------------------------
// Requests handed to the look-and-feel painter (no control of this library
// makes them), and the wide size grips
// ---------------------------------------------------------------------------

namespace {

void FillWithColour(HDC dc, const TRect& r, TColor colour) {
    // The brush lives until the function returns and is deleted after the fill.
    const TBrushHandle brush(CreateSolidBrush(ColorToRGB(colour)));
    FillRect(dc, &r, brush.Get());
}

// Runs draw on the shared paint canvas over dc.
template <class Draw>
void OnPaintCanvas(HDC dc, Draw draw) {
    TcxPaintCanvas* canvas = cxPaintCanvas();
    canvas->BeginPaintDC(dc);
    // BeginPaintDC and EndPaint must pair up because the canvas is shared. The guard ends the
    // painting even if draw throws, so the next user does not find it still tied to this DC.
    const TScopeGuard end([canvas] { canvas->EndPaint(); });
    draw(canvas);
}

}  // namespace

void TdxBarPainter::FillWithContentColor(HDC dc, const TRect& r) {
    FillWithColour(dc, r, GetLookAndFeelPainter()->ContentColor());
}
void TdxBarPainter::FillWithFaceColor(HDC dc, const TRect& r) {
    FillWithColour(dc, r, GetLookAndFeelPainter()->DefaultFaceColor());
}
void TdxBarPainter::FillWithShadowColor(HDC dc, const TRect& r) {
    FillWithColour(dc, r, GetLookAndFeelPainter()->DefaultShadowColor());
}
void TdxBarPainter::FillWithFaceColorAlt(HDC dc, const TRect& r) { FillWithFaceColor(dc, r); }

// No rectangle is passed, so the grip is drawn into the DC's clip box. The caller has to clip the
// DC to the grip's area first.
void TdxBarPainter::DrawLookAndFeelSizeGrip(HDC dc, int /*flag*/) {
    RECT clip{};
    GetClipBox(dc, &clip);
    OnPaintCanvas(dc, [&](TcxCanvas* canvas) { GetLookAndFeelPainter()->DrawSizeGrip(canvas, clip); });
}

void TdxBarPainter::DrawSizeGripRight(HDC dc, const TRect& r) {
    TRect grip{r.left, r.top + 3, r.right - 1, r.bottom - 2};
    // A square grip whose side is the height left after the insets. For r from 0,0 to 100,20 the
    // rows run from 3 to 18, which gives a side of 15 and columns 84 to 99.
    grip.left = grip.right - RectHeight(grip);
    dxBarDrawSizeGrip(dc, grip);
}

void TdxBarPainter::DrawSizeGripRightLow(HDC dc, const TRect& r) {
    // Starts two rows higher than DrawSizeGripRight and ends two pixels further left. The same r
    // gives rows 1 to 18, a side of 17 and columns 80 to 97.
    TRect grip{r.left, r.top + 1, r.right - 3, r.bottom - 2};
    grip.left = grip.right - RectHeight(grip);
    dxBarDrawSizeGrip(dc, grip);
}

void TdxBarPainter::DrawWideSizeGrip(HDC dc, const TRect& r) {
    // Multiplies before dividing to keep the proportion: a height of 10 gives 180 / 7 = 25, while
    // dividing first would give 20. The grip is then centred in r and can be wider than a narrow
    // r.
    const int width = RectHeight(r) * 18 / 7;
    TRect grip = r;
    grip.left = (r.left + r.right - width) / 2;
    grip.right = grip.left + width;
    dxBarDrawSizeGrip(dc, grip);
}

// Leaves the top row of r free. The width follows the height, so a 20-pixel band gives 19 * 18 / 7
// = 48 and not 51.
void TdxBarPainter::DrawWideSizeGripBelow(HDC dc, const TRect& r) {
    DrawWideSizeGrip(dc, TRect{r.left, r.top + 1, r.right, r.bottom});
}

void TdxBarPainter::DrawWideSizeGripAbove(HDC dc, const TRect& r) {
    DrawWideSizeGrip(dc, TRect{r.left, r.top, r.right, r.bottom - 1});
}

// The look-and-feel button face in r. The operation gets no text to draw
// on it (only the DC and the rectangle), so the face stays without one.
void TdxBarPainter::DrawLookAndFeelButtonText(HDC dc, const TRect& r) {
    OnPaintCanvas(dc, [&](TcxCanvas* canvas) {
        GetLookAndFeelPainter()->DrawButton(canvas, r, std::wstring(), cxbsNormal, false, clBtnFace, clDefault);
    });
}

void TdxBarPainter::DrawLookAndFeelArrowButton(HDC dc, const TRect& r, int kind) {
    // Kinds 3 and 7 point left, 4 and 6 right; any other value falls through to the down arrow.
    const TcxArrowDirection direction = kind == 3 || kind == 7 ? adLeft : kind == 4 || kind == 6 ? adRight : adDown;
    OnPaintCanvas(dc, [&](TcxCanvas* canvas) {
        GetLookAndFeelPainter()->DrawArrowButton(canvas, r, true, direction, cxbsNormal);
    });
}

void TdxBarPainter::DrawLookAndFeelScrollBackground(HDC dc, const TRect& r) {
    OnPaintCanvas(dc, [&](TcxCanvas* canvas) { GetLookAndFeelPainter()->DrawScrollBarBackground(canvas, r, true); });
}

// Part and state are cast without a check, so callers must pass values that exist in the two
// enumerations.
void TdxBarPainter::DrawLookAndFeelScrollPart(HDC dc, const TRect& r, int part, int state) {
    OnPaintCanvas(dc, [&](TcxCanvas* canvas) {
        GetLookAndFeelPainter()->PaintScrollBarPart(canvas, true, r, static_cast<TcxScrollBarPart>(part),
                                                    static_cast<TcxButtonState>(state));
    });
}

int TdxBarPainter::GetLookAndFeelOffset() { return 1; }
int TdxBarPainter::GetLookAndFeelBorderWidth() { return 1; }
void TdxBarPainter::GetLookAndFeelMargins(TRect& r) { r = TRect{}; }
TColor TdxBarPainter::GetLookAndFeelTextColor() { return GetLookAndFeelPainter()->DefaultButtonTextColor(); }

TColor TdxBarPainter::GetLookAndFeelColorFor(int kind, int state) {
    // Just kind 66 looks at state, where 2 selects the highlighted text colour. Any other kind
    // gives the face colour whatever the state.
    if (kind != 66) return GetLookAndFeelPainter()->DefaultFaceColor();
    return state == 2 ? clHighlightText : GetLookAndFeelPainter()->DefaultButtonTextColor();
}

void TdxBarPainter::GetLookAndFeelTextColors(TdxBarItemControl* control, bool enabled, bool selected, bool flat,
                                             TColor& color1, TColor& color2) {
    GetTextColors(control, enabled, selected, flat, color1, color2);
}

void TdxBarPainter::ClearLookAndFeelName(std::wstring& s) { s.clear(); }

// Measures the font on the screen DC, so it works before any window exists. The height used is
// tmHeight, ascent plus descent, without the external leading.
int TdxBarPainter::CalcButtonHeightForFont(int glyphSize, TFont* font) {
    const TWindowDC screen(nullptr);
    const HDC dc = screen.Get();
    // The font has to be selected for GetTextMetricsW to measure it. Declared after the DC, this
    // object goes first and puts the old font back before the DC is released.
    const TSelectObject select(dc, font->Handle());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    return CalcButtonHeightForGlyph(glyphSize, metrics.tmHeight);
}

// The screen-tip requests take the look-and-feel painter's screen-tip
// operations: its title and description colours, its window and its
// separator. That painter has no separator colour of its own (its separator
// draws its own colours), so the caller keeps its own.
TColor TdxBarPainter::GetScreenTipTitleColor() { return GetLookAndFeelPainter()->ScreenTipTitleTextColor(); }
TColor TdxBarPainter::GetScreenTipDescriptionColor() { return GetLookAndFeelPainter()->ScreenTipDescriptionTextColor(); }
TColor TdxBarPainter::GetScreenTipSeparatorColor() { return clDefault; }
// Returns nothing and paints the tip's window straight onto the canvas, so it has to run before
// the tip's text is drawn.
void TdxBarPainter::GetScreenTipBackground(TcxCanvas* canvas, const TRect& r) {
    GetLookAndFeelPainter()->DrawScreenTipWindow(canvas, r);
}
void TdxBarPainter::GetScreenTipBorder(TcxCanvas* canvas, const TRect& r, int /*state*/) {
    GetLookAndFeelPainter()->DrawScreenTipSeparator(canvas, r);
}
