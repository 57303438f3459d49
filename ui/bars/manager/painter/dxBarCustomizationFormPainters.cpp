/*
 * Draws the entries of a customization list, namely buttons, sub-items and edits with their
 * captions, and also check boxes and focus marks, in five looks. The base painter fixes the order
 * of the steps: DrawButton splits the row, paints the background, then the glyph, text and arrow,
 * while DrawEdit paints the caption, frame, button and interior from left to right. The other
 * painters replace single steps or colours and often call the base step from their own. Painters
 * hold no drawing state; what passes between steps is the narrowing rectangle and the colours left
 * on the canvas, so the order of calls matters. dxBarCustomizationFormPainterFor picks the look
 * from the manager's painter class.
 */
#include "ui/bars/manager/painter/dxBarCustomizationFormPainters.h"

#include "platform/controls/themes.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarDrawing.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/foundation/graphics/dxOffice11.h"

namespace {

// Single line, vertically centred, no prefix processing, not clipped.
constexpr UINT CaptionFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP;

int Width(const TRect& r) { return r.right - r.left; }
int Height(const TRect& r) { return r.bottom - r.top; }

// Works on a copy, so the caller's rectangle stays as it was. A negative d shrinks: (0,0,200,22)
// with -2 gives (2,2,198,20).
TRect Inflated(TRect r, int d) {
    InflateRect(&r, d, d);
    return r;
}

// The brush keeps this colour afterwards. Some edit frames are drawn with the brush as they find
// it, so a new fill or frame between the steps of DrawEdit would change their colour.
void FrameWithColor(TCanvas* canvas, const TRect& r, TColor color) {
    canvas->Brush()->SetColor(color);
    canvas->FrameRect(r);
}

void FillWithColor(TCanvas* canvas, const TRect& r, TColor color) {
    canvas->Brush()->SetColor(color);
    canvas->FillRect(r);
}

void DrawEdgeAround(TCanvas* canvas, TRect r, UINT edge) { DrawEdge(canvas->Handle(), &r, edge, BF_RECT); }

// The text colour and the transparent background mode stay set on the DC. ColorToRGB is needed
// because system colours such as clBtnText are not RGB values that GDI accepts.
void DrawTextIn(TCanvas* canvas, TRect r, const std::wstring& text, TColor color) {
    SetTextColor(canvas->Handle(), ColorToRGB(color));
    SetBkMode(canvas->Handle(), TRANSPARENT);
    DrawTextW(canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &r, CaptionFormat);
}

// A nil item gives False, since dynamic_cast of nil is nil.
bool IsDropDownButton(TdxBarItem* item) {
    auto* button = dynamic_cast<TdxBarButton*>(item);
    return button && button->ButtonStyle() == bsDropDown;
}

// An empty bitmap does not count as a glyph, but an item with one can still have an image from its
// list.
bool HasGlyph(TdxBarItem* item) {
    return item && ((item->Glyph() && !item->Glyph()->Empty()) || item->HasImage());
}

// Nil for a nil item as well as for an item without a manager; callers must have a fallback for
// the manager's colours and image options.
TdxBarManager* ManagerOf(TdxBarItem* item) { return item ? item->BarManager() : nullptr; }

// The glyph of item centred in rect at the size of its bitmap (or of its
// image list), drawn over brush (nil: the canvas's pixels).
void DrawItemGlyph(TCanvas* canvas, const TRect& rect, bool selected, TdxBarItem* item, HBRUSH brush,
                   bool flatEffects) {
    if (!item) return;
    TBitmap* glyph = item->Glyph();
    TCustomImageList* images = item->GetImages();
    int width = 0, height = 0;
    // The item's own bitmap wins over the image list. With neither, the size stays 0 by 0.
    if (glyph && !glyph->Empty()) {
        width = glyph->Width();
        height = glyph->Height();
    } else if (images) {
        width = images->Width();
        height = images->Height();
    }
    // A 16 by 16 glyph in a 22 by 22 cell starts 3 pixels in from the left and top. A glyph larger
    // than the cell gets a negative offset and overhangs the cell on both sides.
    const int left = rect.left + (Width(rect) - width) / 2;
    const int top = rect.top + (Height(rect) - height) / 2;
    const TRect glyphRect(left, top, left + width, top + height);
    TdxBarGlyphState state;
    state.Selected = selected;
    state.FlatEffects = flatEffects;
    state.ShadowSelected = flatEffects;
    TdxBarManager* manager = ManagerOf(item);
    // An empty bitmap goes in as nil, in step with the size choice above, which passed over it
    // too. Without a manager there is no image background colour and no transparency taken from a
    // corner pixel.
    dxBarDrawGlyph(canvas->Handle(), brush, rect, glyphRect, glyph && !glyph->Empty() ? glyph : nullptr, images,
                   item->GetImageIndex(), manager ? manager->ImageOptions()->ImageListBkColor() : clNone, state,
                   manager && manager->ImageOptions()->UseLeftBottomPixelAsTransparent(), true);
}

// Draws nothing when themes are off or the theme class cannot be opened, so whatever the caller
// painted underneath stays visible.
void DrawThemePart(TCanvas* canvas, const wchar_t* classList, int part, int state, const TRect& rect) {
    TThemeServices* themes = ThemeServices();
    if (!themes || !themes->ThemesEnabled()) return;
    TThemeHandle theme = themes->OpenTheme(nullptr, classList);
    if (theme.Get()) themes->DrawElement(theme.Get(), canvas->Handle(), part, state, rect);
}

}  // namespace

// ---------------------------------------------------------------------------
// Base
// ---------------------------------------------------------------------------

TdxBarCustomizationFormPainterClass TdxBarCustomizationFormPainter::Class() {
    // One shared painter, made on the first call and living until the program ends. Callers get a
    // pointer they must not free, and the object is const because all callers share it.
    static const TdxBarCustomizationFormPainter painter;
    return &painter;
}

// Takes the caption cell off the left of rect. The cell starts as wide as the text in the canvas's
// font, DrawCaptionCell widens it by its padding, and rect.left then moves to the cell's end. With
// text 40 pixels wide at left 0, the base padding of 7 makes the edit start at 47.
void TdxBarCustomizationFormPainter::DrawEditCaption(TCanvas* canvas, TRect& rect, bool selected,
                                                     TdxBarItem* item) const {
    const std::wstring text = dxBarRemoveAccelChars(item ? item->Caption() : std::wstring());
    TRect cell = rect;
    cell.right = cell.left + canvas->TextWidth(text);
    DrawCaptionCell(canvas, cell, selected, item, text);
    rect.left = cell.right;
}

// Takes two pixels off each side of rect, one per ring, and the caller goes on with what is left.
// FrameRect uses the brush as it stands; within DrawEdit that is the colour the caption cell was
// just filled with.
void TdxBarCustomizationFormPainter::DrawEditFrame(TCanvas* canvas, TRect& rect, bool selected,
                                                   TdxBarItem* /*item*/) const {
    if (selected)
        DrawEdgeAround(canvas, rect, BDR_SUNKENOUTER);
    else
        canvas->FrameRect(rect);
    InflateRect(&rect, -1, -1);
    canvas->FrameRect(rect);
    InflateRect(&rect, -1, -1);
}

void TdxBarCustomizationFormPainter::DrawEditControl(TCanvas* canvas, TRect rect, bool hasButton, bool selected,
                                                     TdxBarItem* item) const {
    // The button takes the right end and rect is cut back to its left edge, so that the interior
    // painted afterwards does not cover it.
    if (hasButton) {
        TRect button = rect;
        button.left = rect.right - GetDropDownButtonWidth();
        DrawDropDownButton(canvas, item, selected, button);
        rect.right = button.left;
    }
    DrawEditInterior(canvas, rect, selected, item);
}

void TdxBarCustomizationFormPainter::DrawCaptionCell(TCanvas* canvas, TRect& rect, bool selected, TdxBarItem* item,
                                                     const std::wstring& text) const {
    // rect comes in as wide as the bare text. The 7 pixels become 2 before the text and 5 after
    // it, and since rect is a reference, DrawEditCaption sees the wider cell and starts the edit
    // there.
    rect.right += 7;
    FillWithColor(canvas, rect, GetItemColor(selected, item));
    TRect textRect = rect;
    textRect.left += 2;
    DrawTextIn(canvas, textRect, text, GetTextColor(selected));
}

void TdxBarCustomizationFormPainter::DrawEditInterior(TCanvas* canvas, const TRect& rect, bool /*selected*/,
                                                      TdxBarItem* item) const {
    // The unselected text colour is used even in a selected row, because the interior is not
    // filled with the highlight. It must be set before the item draws itself with this canvas.
    canvas->Font()->SetColor(GetTextColor(false));
    if (item)
        item->DrawCustomizingBackground(canvas, rect);
    else
        FillWithColor(canvas, rect, clWindow);
}

// Splits a row into a square glyph cell, the text and an arrow part. For (0,0,200,22) the glyph
// cell is 0 to 22 and the text begins at 27; a drop-down button's text ends at 187 and its arrow
// part is 187 to 200. For other items the arrow part is empty, but its right edge still matters:
// DrawButton places the arrow from it.
void TdxBarCustomizationFormPainter::CalcButtonRects(TdxBarItem* item, const TRect& r, TRect& arrowRect,
                                                     TRect& textRect, TRect& glyphRect) const {
    glyphRect = Rect(r.left, r.top, r.left + Height(r), r.bottom);
    textRect = Rect(glyphRect.right + 5, r.top, r.right, r.bottom);
    if (IsDropDownButton(item)) textRect.right -= 13;
    arrowRect = Rect(textRect.right, r.top, r.right, r.bottom);
}

void TdxBarCustomizationFormPainter::DrawSplitPart(TCanvas* canvas, TRect rect, bool selected,
                                                   TdxBarItem* item) const {
    if (selected) {
        DrawEdgeAround(canvas, rect, BDR_RAISEDINNER);
        InflateRect(&rect, -1, -1);
    } else {
        // The etched line is two pixels wide and begins one pixel left of the part, over the end
        // of the text cell. For a part from 187 to 200 the line takes 186 and 187, and the fill
        // below runs from 188 to 199.
        OffsetRect(&rect, -1, 0);
        DrawEdge(canvas->Handle(), &rect, EDGE_ETCHED, BF_LEFT);
        rect.left += 2;
    }
    FillWithColor(canvas, rect, GetItemColor(false, item));
}

// Paints from large to small: the row, the glyph cell over it, then the split part over the row's
// end. The glyph cell takes the selected colour only if the item has no glyph; otherwise it keeps
// the unselected colour, and DrawButtonGlyph marks the selection.
void TdxBarCustomizationFormPainter::DrawButtonBackground(TCanvas* canvas, TdxBarItem* item, bool selected,
                                                          const TRect& arrowRect, const TRect& glyphRect,
                                                          const TRect& r) const {
    FillWithColor(canvas, r, GetItemColor(selected, item));
    FillWithColor(canvas, glyphRect, GetGlyphAreaColor(selected && !HasGlyph(item), item));
    if (IsDropDownButton(item)) DrawSplitPart(canvas, arrowRect, selected, item);
}

void TdxBarCustomizationFormPainter::DrawButtonGlyph(TCanvas* canvas, TRect rect, bool selected,
                                                     TdxBarItem* item) const {
    if (selected) DrawEdgeAround(canvas, rect, BDR_RAISEDINNER);
    // The nil brush leaves the cell painted by DrawButtonBackground as the glyph's backdrop.
    DrawItemGlyph(canvas, rect, selected, item, nullptr, false);
}

// A triangle pointing right, 7 pixels high and 4 wide, with (x, y) as its top left corner. Its
// colour comes from the canvas's font, so the caller has to set that first, as DrawButton does.
void TdxBarCustomizationFormPainter::DrawSubItemArrow(TCanvas* canvas, int x, bool selected, int y) const {
    const TColor color = selected && IsWhiteButtonFace() ? clWhite : canvas->Font()->Color();
    canvas->Brush()->SetColor(color);
    canvas->Pen()->SetColor(color);
    const TPoint points[] = {{x, y}, {x, y + 6}, {x + 3, y + 3}};
    canvas->Polygon(points, 3);
}

void TdxBarCustomizationFormPainter::DrawButton(TCanvas* canvas, const TRect& rect, bool selected,
                                                const std::wstring& caption, TdxBarItem* item) const {
    TRect arrowRect, textRect, glyphRect;
    CalcButtonRects(item, rect, arrowRect, textRect, glyphRect);
    DrawButtonBackground(canvas, item, selected, arrowRect, glyphRect, rect);
    if (HasGlyph(item)) DrawButtonGlyph(canvas, glyphRect, selected, item);
    auto* container = dynamic_cast<TCustomdxBarContainerItem*>(item);
    // A container that uses a sub-menu shows its caption in brackets, as in "(Windows)", and as a
    // container gets no arrow. Other containers, plain sub-items and drop-down buttons get the
    // arrow and the bare caption.
    const bool opensAsSubMenu = container && container->UsesSubMenu();
    DrawTextIn(canvas, textRect, opensAsSubMenu ? L"(" + caption + L")" : caption, GetTextColor(selected));
    const bool subItem = dynamic_cast<TCustomdxBarSubItem*>(item) != nullptr;
    if (IsDropDownButton(item) || (subItem && !container) || (container && !opensAsSubMenu)) {
        canvas->Font()->SetColor(GetTextColor(selected));
        // The arrow starts 9 pixels before the row's right edge. The 7 is the triangle's height:
        // with an item height of 22 it begins (22 - 7) / 2 = 7 pixels below the top. The centring
        // uses GetItemHeight, not the height of rect.
        DrawSubItemArrow(canvas, arrowRect.right - 9, selected, rect.top + (GetItemHeight() - 7) / 2);
    }
}

void TdxBarCustomizationFormPainter::DrawBarCheckBox(TCanvas* canvas, const TRect& rect, bool enabled,
                                                     bool checked) const {
    // DrawFrameControl wants a writable rectangle, and the copy is one pixel smaller on each side
    // than the cell.
    TRect r = Inflated(rect, -1);
    UINT state = DFCS_BUTTONCHECK;
    if (checked) state |= DFCS_CHECKED;
    if (!enabled) state |= DFCS_INACTIVE;
    DrawFrameControl(canvas->Handle(), &r, DFC_BUTTON, state);
}

void TdxBarCustomizationFormPainter::DrawDropDownButton(TCanvas* canvas, TdxBarItem* item, bool selected,
                                                        TRect rect) const {
    // Gives up the first column. In an unselected button the vertical line at rect.left - 1 fills
    // it again, which makes the left border two pixels thick: for a button from 100 to 117 the
    // line is at 100 and the frame starts at 101.
    ++rect.left;
    if (selected) {
        DrawEdgeAround(canvas, rect, BDR_RAISEDINNER);
    } else {
        FrameWithColor(canvas, rect, clBtnHighlight);
        canvas->Pen()->SetColor(clBtnHighlight);
        canvas->MoveTo(rect.left - 1, rect.top);
        canvas->LineTo(rect.left - 1, rect.bottom);
    }
    InflateRect(&rect, -1, -1);
    FillWithColor(canvas, rect, GetItemColor(false, item));
    canvas->Pen()->SetColor(clBtnText);
    // The arrow's rectangle is widened by 2 pixels on each side beyond the filled inside, making
    // up in width for the border taken off above.
    dxBarDrawDropDownArrow(canvas->Handle(), Rect(rect.left - 2, rect.top, rect.right + 2, rect.bottom), 1, false,
                           true, false, clDefault);
}

void TdxBarCustomizationFormPainter::DrawEdit(TCanvas* canvas, const TRect& rect, bool hasButton, bool selected,
                                              TdxBarItem* item) const {
    // r shrinks from step to step: the caption moves its left edge, the frame insets it, and the
    // control gets the rest. A caption as wide as the row leaves nothing to frame, and a frame
    // that uses up the rest leaves nothing to fill; the two checks stop there.
    TRect r = rect;
    DrawEditCaption(canvas, r, selected, item);
    if (r.left >= r.right) return;
    DrawEditFrame(canvas, r, selected, item);
    if (r.left < r.right) DrawEditControl(canvas, r, hasButton, selected, item);
}

// The dotted rectangle is drawn with the DC's text and background colours, so both are set to the
// selected pair first. The item is not passed on to GetItemColor, so a painter that asks the
// item's manager for its colour takes its fallback here.
void TdxBarCustomizationFormPainter::DrawFocusedItem(TCanvas* canvas, const TRect& rect, TdxBarItem* /*item*/) const {
    SetTextColor(canvas->Handle(), ColorToRGB(GetTextColor(true)));
    SetBkColor(canvas->Handle(), ColorToRGB(GetItemColor(true, nullptr)));
    RECT r = rect;
    DrawFocusRect(canvas->Handle(), &r);
}

TColor TdxBarCustomizationFormPainter::GetItemColor(bool selected, TdxBarItem* /*item*/) const {
    return selected ? clHighlight : clBtnFace;
}

TColor TdxBarCustomizationFormPainter::GetTextColor(bool selected) const {
    return selected ? clHighlightText : clBtnText;
}

TColor TdxBarCustomizationFormPainter::GetBackgroundColor() const { return clBtnFace; }

TColor TdxBarCustomizationFormPainter::GetGlyphAreaColor(bool selected, TdxBarItem* item) const {
    return GetItemColor(selected, item);
}

// ---------------------------------------------------------------------------
// Standard
// ---------------------------------------------------------------------------

TdxBarCustomizationFormPainterClass TdxBarCustomizationFormStandardPainter::Class() {
    static const TdxBarCustomizationFormStandardPainter painter;
    return &painter;
}

void TdxBarCustomizationFormStandardPainter::DrawFocusedItem(TCanvas* canvas, const TRect& rect,
                                                             TdxBarItem* item) const {
    // Moves the focus rectangle two pixels inwards on each side.
    TdxBarCustomizationFormPainter::DrawFocusedItem(canvas, Inflated(rect, -2), item);
}

// ---------------------------------------------------------------------------
// Flat
// ---------------------------------------------------------------------------

TdxBarCustomizationFormPainterClass TdxBarCustomizationFormFlatPainter::Class() {
    static const TdxBarCustomizationFormFlatPainter painter;
    return &painter;
}

// The light highlight belongs to the manager. Without an item or manager, as when DrawFocusedItem
// asks, the selected colour is clHighlight.
TColor TdxBarCustomizationFormFlatPainter::GetItemColor(bool selected, TdxBarItem* item) const {
    if (!selected) return clWindow;
    TdxBarManager* manager = ManagerOf(item);
    return manager ? manager->GetLightHighlightColor() : clHighlight;
}

// Selected text stays clBtnText on the light highlight; with a white button face it becomes
// clBtnFace instead.
TColor TdxBarCustomizationFormFlatPainter::GetTextColor(bool selected) const {
    return selected && IsWhiteButtonFace() ? clBtnFace : clBtnText;
}

// Unselected, the glyph cell is clBtnFace against the clWindow row, which shows as a stripe down
// the left of the list.
TColor TdxBarCustomizationFormFlatPainter::GetGlyphAreaColor(bool selected, TdxBarItem* item) const {
    return selected ? GetItemColor(true, item) : clBtnFace;
}

void TdxBarCustomizationFormFlatPainter::DrawButton(TCanvas* canvas, const TRect& rect, bool selected,
                                                    const std::wstring& caption, TdxBarItem* item) const {
    TdxBarCustomizationFormPainter::DrawButton(canvas, rect, selected, caption, item);
    // Comes last, since the fills of the base DrawButton reach the row's edges and would cover the
    // frame.
    if (selected) dxBarFrameHighlight(canvas->Handle(), rect);
}

void TdxBarCustomizationFormFlatPainter::DrawSplitPart(TCanvas* canvas, TRect rect, bool selected,
                                                       TdxBarItem* item) const {
    // The fill covers the whole part, so the frame has to follow it. Unlike in the base painter,
    // the part takes the selected colour along with the row.
    FillWithColor(canvas, rect, GetItemColor(selected, item));
    FrameWithColor(canvas, rect, selected ? clHighlight : clBtnShadow);
}

void TdxBarCustomizationFormFlatPainter::DrawButtonGlyph(TCanvas* canvas, TRect rect, bool selected,
                                                         TdxBarItem* item) const {
    // The brush has the glyph cell's own colour. Its holder must live until DrawItemGlyph returns,
    // because only the bare handle is passed on.
    TBrushHandle brush(CreateSolidBrush(ColorToRGB(GetGlyphAreaColor(selected, item))));
    DrawItemGlyph(canvas, rect, selected, item, brush.Get(), true);
}

void TdxBarCustomizationFormFlatPainter::DrawDropDownButton(TCanvas* canvas, TdxBarItem* item, bool selected,
                                                            TRect rect) const {
    // Handed over before rect.left is moved: the base method moves it itself, and doing both would
    // shift the button by two columns.
    if (!selected) {
        TdxBarCustomizationFormPainter::DrawDropDownButton(canvas, item, false, rect);
        return;
    }
    ++rect.left;
    // Grown by one pixel, the frame covers the column given up above and lies over the edit frame
    // around the button. A button from 100 to 117 is framed from 100 to 118.
    TRect frame = Inflated(rect, 1);
    FrameWithColor(canvas, frame, clHighlight);
    TdxBarManager* manager = ManagerOf(item);
    FillWithColor(canvas, rect, manager ? manager->GetLightHighlightColor() : clHighlight);
    dxBarDrawDropDownArrow(canvas->Handle(), Rect(rect.left - 2, rect.top, rect.right + 2, rect.bottom), 1,
                           IsWhiteButtonFace(), true, true, clDefault);
}

void TdxBarCustomizationFormFlatPainter::DrawEditFrame(TCanvas* canvas, TRect& rect, bool selected,
                                                       TdxBarItem* /*item*/) const {
    FrameWithColor(canvas, rect, selected ? clHighlight : clBtnShadow);
    // One pixel for the single ring, where the base painter takes two, so the interior here is
    // larger.
    InflateRect(&rect, -1, -1);
}

void TdxBarCustomizationFormFlatPainter::DrawCaptionCell(TCanvas* canvas, TRect& rect, bool selected,
                                                         TdxBarItem* item, const std::wstring& text) const {
    // The padding is 5 pixels before the text and 6 after it.
    rect.right += 11;
    FillWithColor(canvas, rect, GetItemColor(selected, item));
    // The frame reaches one column past the cell. That column is where the edit frame begins,
    // because DrawEditCaption sets rect.left to the cell's right edge, so the two frames share one
    // line instead of standing side by side.
    if (selected) FrameWithColor(canvas, Rect(rect.left, rect.top, rect.right + 1, rect.bottom), clHighlight);
    TRect textRect = rect;
    textRect.left += 5;
    DrawTextIn(canvas, textRect, text, GetTextColor(selected));
}

// ---------------------------------------------------------------------------
// Office11
// ---------------------------------------------------------------------------

TdxBarCustomizationFormPainterClass TdxBarCustomizationFormOffice11Painter::Class() {
    static const TdxBarCustomizationFormOffice11Painter painter;
    return &painter;
}

TColor TdxBarCustomizationFormOffice11Painter::GetItemColor(bool selected, TdxBarItem* /*item*/) const {
    return selected ? Office11SelectedItemColor() : Office11WindowColor();
}

TColor TdxBarCustomizationFormOffice11Painter::GetTextColor(bool selected) const {
    return selected && IsWhiteButtonFace() ? clBtnFace : Office11TextColor();
}

TColor TdxBarCustomizationFormOffice11Painter::GetBackgroundColor() const { return Office11ListBackgroundColor(); }

void TdxBarCustomizationFormOffice11Painter::DrawButton(TCanvas* canvas, const TRect& rect, bool selected,
                                                        const std::wstring& caption, TdxBarItem* item) const {
    TdxBarCustomizationFormFlatPainter::DrawButton(canvas, rect, selected, caption, item);
    // Drawn over the highlight frame that the flat DrawButton has just put around the same
    // rectangle.
    if (selected) Office11DrawSelectionFrame(canvas->Handle(), rect);
}

void TdxBarCustomizationFormOffice11Painter::DrawSplitPart(TCanvas* canvas, TRect rect, bool selected,
                                                           TdxBarItem* item) const {
    if (selected)
        Office11DrawSelectionFrame(canvas->Handle(), rect);
    else
        FrameRect(canvas->Handle(), &rect, Office11FrameBrush());
    // The fill stays one pixel inside, so that the frame drawn before it is kept.
    FillWithColor(canvas, Inflated(rect, -1), GetItemColor(selected, item));
}

// As the base painter's: without the flat painter's brush and effects.
void TdxBarCustomizationFormOffice11Painter::DrawButtonGlyph(TCanvas* canvas, TRect rect, bool selected,
                                                             TdxBarItem* item) const {
    TdxBarCustomizationFormPainter::DrawButtonGlyph(canvas, rect, selected, item);
}

void TdxBarCustomizationFormOffice11Painter::DrawButtonBackground(TCanvas* canvas, TdxBarItem* item, bool selected,
                                                                  const TRect& arrowRect, const TRect& glyphRect,
                                                                  const TRect& r) const {
    FillWithColor(canvas, r, GetItemColor(selected, item));
    // The glyph cell gets its gradient only in an unselected row; a selected row keeps the plain
    // selection colour under the glyph.
    if (!selected)
        FillSplitGradientRect(canvas->Handle(), glyphRect, Office11GradientLightColor(), Office11GradientDarkColor(),
                              true);
    if (IsDropDownButton(item)) DrawSplitPart(canvas, arrowRect, selected, item);
}

void TdxBarCustomizationFormOffice11Painter::DrawDropDownButton(TCanvas* canvas, TdxBarItem* /*item*/, bool selected,
                                                                TRect rect) const {
    ++rect.left;
    if (selected) {
        // Grown by one pixel to take in the column given up above; in the unselected case the line
        // at rect.left - 1 does that.
        Office11DrawSelectionFrame(canvas->Handle(), Inflated(rect, 1));
    } else {
        FrameWithColor(canvas, rect, clWindow);
        canvas->Pen()->SetColor(clWindow);
        canvas->MoveTo(rect.left - 1, rect.top);
        canvas->LineTo(rect.left - 1, rect.bottom);
    }
    TRect inside = Inflated(rect, -1);
    FillWithColor(canvas, inside, selected ? Office11SelectedItemColor() : Office11ListBackgroundColor());
    // Shrinks only the arrow's space, after the fill. A button from 100 to 117 is filled from 102
    // to 116 in both states, but the selected arrow is given 101 to 117 and the unselected one 100
    // to 118.
    if (selected) InflateRect(&inside, -1, -1);
    dxBarDrawDropDownArrow(canvas->Handle(), Rect(inside.left - 2, inside.top, inside.right + 2, inside.bottom), 1,
                           selected && IsWhiteButtonFace(), true, false, clDefault);
}

void TdxBarCustomizationFormOffice11Painter::DrawEditFrame(TCanvas* canvas, TRect& rect, bool selected,
                                                           TdxBarItem* item) const {
    canvas->Brush()->SetColor(GetItemColor(false, item));
    if (selected)
        Office11DrawSelectionFrame(canvas->Handle(), rect);
    else
        FrameRect(canvas->Handle(), &rect, Office11ListBackgroundBrush());
    InflateRect(&rect, -1, -1);
}

void TdxBarCustomizationFormOffice11Painter::DrawCaptionCell(TCanvas* canvas, TRect& rect, bool selected,
                                                             TdxBarItem* item, const std::wstring& text) const {
    const int height = Height(rect);
    // The cell has room for a gradient square as wide as the row is high, like the glyph cell of a
    // button, and the text starts 5 pixels after it, just as in CalcButtonRects, so edit and
    // button captions line up. With height 22 and text 40 wide, the cell ends at 73 and the text
    // starts at 27.
    rect.right += height + 11;
    FillWithColor(canvas, rect, GetItemColor(selected, item));
    if (selected)
        Office11DrawSelectionFrame(canvas->Handle(), Rect(rect.left, rect.top, rect.right + 1, rect.bottom));
    else
        FillSplitGradientRect(canvas->Handle(), Rect(rect.left, rect.top, rect.left + height, rect.bottom),
                              Office11GradientLightColor(), Office11GradientDarkColor(), true);
    TRect textRect = rect;
    textRect.left += height + 5;
    DrawTextIn(canvas, textRect, text, GetTextColor(selected));
}

// ---------------------------------------------------------------------------
// XP
// ---------------------------------------------------------------------------

namespace {
// Parts are numbered separately within each theme class, which is why three different parts share
// the number 1. HotState goes with TOOLBAR here, NormalState with COMBOBOX and EDIT.
constexpr int ToolbarButtonPart = 1, HotState = 2, ComboDropDownPart = 1, EditTextPart = 1, NormalState = 1;
}  // namespace

TdxBarCustomizationFormPainterClass TdxBarCustomizationFormXPPainter::Class() {
    static const TdxBarCustomizationFormXPPainter painter;
    return &painter;
}

void TdxBarCustomizationFormXPPainter::DrawSplitPart(TCanvas* canvas, TRect rect, bool /*selected*/,
                                                     TdxBarItem* item) const {
    // The fill comes first so that the part still has a background when themes are off and the
    // call below draws nothing.
    FillWithColor(canvas, rect, GetItemColor(false, item));
    DrawThemePart(canvas, L"TOOLBAR", ToolbarButtonPart, HotState, rect);
}

void TdxBarCustomizationFormXPPainter::DrawButtonGlyph(TCanvas* canvas, TRect rect, bool selected,
                                                       TdxBarItem* item) const {
    // The hot toolbar look is kept for buttons. The base method then adds the raised edge and the
    // glyph on top, so the theme part has to come before it.
    if (selected && dynamic_cast<TdxBarButton*>(item))
        DrawThemePart(canvas, L"TOOLBAR", ToolbarButtonPart, HotState, rect);
    TdxBarCustomizationFormPainter::DrawButtonGlyph(canvas, rect, selected, item);
}

void TdxBarCustomizationFormXPPainter::DrawDropDownButton(TCanvas* canvas, TdxBarItem* /*item*/, bool /*selected*/,
                                                          TRect rect) const {
    // The theme part covers the whole rectangle, so no column is given up for a separating line,
    // and selection makes no difference.
    DrawThemePart(canvas, L"COMBOBOX", ComboDropDownPart, NormalState, rect);
}

void TdxBarCustomizationFormXPPainter::DrawFocusedItem(TCanvas* canvas, const TRect& rect, TdxBarItem* item) const {
    TRect r = rect;
    const bool isEdit = dynamic_cast<TdxBarWindowItem*>(item) != nullptr;
    // For a button or sub-item with a glyph the focus rectangle leaves out the glyph cell: in a
    // row 22 pixels high it starts 23 pixels in. Window items keep the full width, having a
    // caption cell there instead.
    if (item && !isEdit && HasGlyph(item)) r.left += Height(r) + 1;
    TdxBarCustomizationFormPainter::DrawFocusedItem(canvas, r, item);
}

void TdxBarCustomizationFormXPPainter::DrawEditFrame(TCanvas* canvas, TRect& rect, bool /*selected*/,
                                                     TdxBarItem* /*item*/) const {
    // Uses the brush as it stands, which within DrawEdit is the caption cell's colour.
    canvas->FrameRect(rect);
    InflateRect(&rect, -1, -1);
}

void TdxBarCustomizationFormXPPainter::DrawEditInterior(TCanvas* canvas, const TRect& rect, bool selected,
                                                        TdxBarItem* item) const {
    // The item paints one pixel inside rect; the ring left around it is for the theme's border.
    const TRect inner = Inflated(rect, -1);
    TdxBarCustomizationFormPainter::DrawEditInterior(canvas, inner, selected, item);
    const HDC dc = canvas->Handle();
    // GetClipRgn copies into an existing region, hence the empty one made here. It returns 1 when
    // the DC has a clip region; otherwise the guard passes nil, which removes clipping altogether.
    // The region must be declared before the guard: locals are destroyed in reverse order, so the
    // guard can still use it.
    const TRegionHandle saved(CreateRectRgn(0, 0, 0, 0));
    const bool hadClip = GetClipRgn(dc, saved.Get()) == 1;
    const TScopeGuard restore([&] { SelectClipRgn(dc, hadClip ? saved.Get() : nullptr); });
    // Keeps the theme's edit background off the interior just painted, so that only the one-pixel
    // ring is drawn. Without it the item's own drawing would be covered.
    ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    DrawThemePart(canvas, L"EDIT", EditTextPart, NormalState, rect);
}

// ---------------------------------------------------------------------------

TdxBarCustomizationFormPainterClass dxBarCustomizationFormPainterFor(TdxBarManager* manager) {
    // By the manager's painter class or the class it derives from; Office11
    // before flat, which it derives from.
    auto derivesFrom = [](TClass painter, const wchar_t* name) {
        // Starts with the class itself and climbs to the root, comparing exact names, so a class
        // derived from a known painter gets that painter's look. A nil class ends the loop at once
        // and gives False.
        for (TClass c = painter; c; c = c->ClassParent())
            if (c->ClassName() == name) return true;
        return false;
    };
    const TClass painter = manager ? manager->GetPainterClass() : nullptr;
    if (derivesFrom(painter, L"TdxBarOffice11Painter")) return TdxBarCustomizationFormOffice11Painter::Class();
    if (derivesFrom(painter, L"TdxBarFlatPainter")) return TdxBarCustomizationFormFlatPainter::Class();
    if (derivesFrom(painter, L"TdxBarXPPainter")) return TdxBarCustomizationFormXPPainter::Class();
    // Reached by painters with none of the three names among their ancestors, and also with no
    // manager, since painter is then nil and the tests above fail.
    return TdxBarCustomizationFormStandardPainter::Class();
}
