/*
 * Window-side controls that turn a button, static item or separator into shown parts, sizes and
 * draw parameters, and leave the painting itself to the painter. CalcDrawParams fills a parameter
 * record that the Draw methods pass on and that the size and part methods read, so the record has
 * to be current before any of them runs. Many answers depend on whether the bar window is a menu:
 * menus mostly take the inherited or window-supplied measure, toolbars the painter's. A split
 * button has part 0 for the button and part 1 for its drop-down, and its drop-down kind decides
 * both how it looks and whether a click executes it.
 */
#include "ui/bars/windows/dxBarButtonControls.h"

#include "ui/bars/model/dxBarButtons.h"
#include "ui/bars/model/dxBarItem.h"
#include "ui/bars/model/dxBarItemLinks.h"
#include "ui/bars/model/dxBarManager.h"
#include "ui/bars/painters/dxBarPainter.h"
#include "ui/bars/windows/dxBarControl.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"

#include <algorithm>

namespace {

// The caption is shown beside the glyph (glLeft, glRight), not above or
// below it.
bool IsBesideLayout(TdxBarGlyphLayout layout) { return layout == glLeft || layout == glRight; }

}  // namespace

// ---------------------------------------------------------------------------
// TdxBarButtonLikeControl
// ---------------------------------------------------------------------------

int TdxBarButtonLikeControl::GetArrowWidth() {
    if (BarWindow()->GetBarKind() == dxBarKindMenu) return BarWindow()->ArrowWidth();
    return GetPainter()->GetDropDownArrowWidth(GetBarManager());
}

// A disabled button can still be activated while the manager is designing. Without a manager only
// the enabled state counts.
bool TdxBarButtonLikeControl::CanActivate() {
    TdxBarManager* manager = GetBarManager();
    return IsEnabled() || (manager && manager->IsDesigning());
}

// The base call comes first and the arrow sizes are then set on partial passes too, unlike the
// button's own fields, which wait for a full pass.
void TdxBarButtonLikeControl::CalcDrawParams(bool full) {
    TdxBarItemControl::CalcDrawParams(full);
    TdxBarButtonLikeControlDrawParams* params = ButtonDrawParams();
    params->ArrowWidth = GetArrowWidth();
    params->ArrowHeight = BarWindow()->ArrowHeight();
}

void TdxBarButtonLikeControl::Draw(const TRect& r, int /*paintType*/) { GetPainter()->DrawButtonControl(DrawParams(), r); }

// Starts from the glyph's width, and a shown caption needs its text width plus 6. With a glyph 32
// wide and text of 50, a caption under the glyph gives max(32, 56) = 56 and one beside it gives 32
// + 56 = 88, before the painter's padding.
int TdxBarButtonLikeControl::GetDefaultLargeWidth() {
    TSize glyph{};
    GetGlyphSize(2, glyph);
    int width = GetOrientedWidth(glyph);
    if (DrawParams()->ShownParts & dxBarShownCaption) {
        const int caption = GetTextWidth(GetCaption()) + 6;
        width = CaptionUnderGlyph() ? std::max(width, caption) : width + caption;
    }
    return width + GetPainter()->GetLargeButtonPaddingX();
}

// The counterpart of the width rule: a caption under the glyph stacks with one pixel between, one
// beside it only has to fit. Glyph 32 and text 13 give 46 when stacked and 32 side by side, before
// padding.
int TdxBarButtonLikeControl::GetLargeHeight() {
    TSize glyph{};
    GetGlyphSize(2, glyph);
    int height = GetOrientedHeight(glyph);
    if (DrawParams()->ShownParts & dxBarShownCaption) {
        const int text = GetTextHeight();
        height = CaptionUnderGlyph() ? height + text + 1 : std::max(height, text);
    }
    return height + GetPainter()->GetLargeButtonPaddingY();
}

// ---------------------------------------------------------------------------
// TdxBarButtonControl
// ---------------------------------------------------------------------------

TdxBarButton* TdxBarButtonControl::Button() const { return dynamic_cast<TdxBarButton*>(GetItem()); }

// An item that is not a large button counts as having its caption underneath; only a large button
// with a left or right glyph layout answers false.
bool TdxBarButtonControl::CaptionUnderGlyph() {
    auto* large = dynamic_cast<TdxBarLargeButton*>(GetItem());
    return !large || !IsBesideLayout(large->GlyphLayout());
}

// Returns 0 for no split drop-down, 1 when the whole button only opens its popup, and 2 when the
// arrow is a part of its own. Kind 1 needs touch mode, a window that is not a menu and a paint
// style other than 2. ExecuteAction, IsPressedLook and CalcDrawParams all rely on these values.
int TdxBarButtonControl::GetDropDownKind() {
    TdxBarButton* button = Button();
    if (!button || !HasSplitDropDown()) return 0;
    if (LookAndFeelTouchMode && GetPaintStyle() != 2 && BarWindow()->GetBarKind() != dxBarKindMenu) return 1;
    return 2;
}

// GetKeyState is negative while the left button is held, so the first test means held down over
// part 0 of a selected control. PressedState is ignored for checked styles, whose state reaches
// the painter separately as DownLook. A kind 1 button also looks pressed while its popup is open,
// having no arrow part to show it.
bool TdxBarButtonControl::IsPressedLook() {
    TdxBarButton* button = Button();
    const bool checked = button && dxBarIsCheckedStyle(button->ButtonStyle());
    if (IsDrawnSelected() && GetKeyState(VK_LBUTTON) < 0 && HotPart() == 0) return true;
    if (PressedState() && !checked) return true;
    return GetDropDownKind() == 1 && IsDroppedDownPart();
}

// A partial pass stops after the inherited work and leaves the fields below as the last full pass
// set them. DropDownPartShown is false for kind 1 although the button still has a split style.
void TdxBarButtonControl::CalcDrawParams(bool full) {
    TdxBarButtonLikeControl::CalcDrawParams(full);
    if (!full) return;
    TdxBarButtonLikeControlDrawParams* params = ButtonDrawParams();
    TdxBarButton* button = Button();
    const TShortCut shortCut = GetShortCut();
    params->ShortCutText = shortCut ? ShortCutToText(shortCut) : std::wstring{};
    params->PressedLook = IsPressedLook();
    params->DownLook = button && button->Down();
    params->DropDownOpen = MenuOpen;
    params->DropDownPartShown = HasSplitDropDown() && GetDropDownKind() != 1;
    params->LoweredFrame = button && button->Lowered();
}

// Both rectangles start as the whole item, so a part the painter does not change covers all of it.
// Controls with a single part keep the inherited result.
void TdxBarButtonControl::CalcParts() {
    TdxBarButtonLikeControl::CalcParts();
    if (GetPartCount() < 2) return;
    TRect parts[2]{GetItemRect(), GetItemRect()};
    GetPainter()->CalcSplitButtonParts(DrawParams(), parts, GetItemRect());
    SetPartRect(0, parts[0]);
    SetPartRect(1, parts[1]);
}

int TdxBarButtonControl::GetPartCount() { return HasSplitDropDown() ? 2 : 1; }

// A kind 1 button never executes, by mouse or otherwise. For kind 2 only a mouse click outside
// part 0 is turned away, so a keyboard call runs the button wherever the pointer is.
void TdxBarButtonControl::ExecuteAction(bool byMouse) {
    const int kind = GetDropDownKind();
    if (kind == 1 || (byMouse && kind == 2 && HotPart() != 0)) return;
    // A mouse click toggles a checked button here and then runs the click
    // through DirectClick; a shortcut toggles in the item's ClickIfAllowed.
    // Either way the button toggles once.
    TdxBarButton* button = Button();
    if (button && dxBarIsCheckedStyle(button->ButtonStyle()) && button->GetEnabled()) button->SetDown(!button->Down());
    ControlInactivate(true);
    TdxBarButtonLikeControl::ExecuteAction(byMouse);
}

// Customizing suppresses the inherited selection, but a pressed button is drawn selected even
// then.
bool TdxBarButtonControl::CalcDrawSelected() {
    return (TdxBarButtonLikeControl::CalcDrawSelected() && !BarWindow()->IsCustomizing()) || PressedState();
}

TdxBarItemPaintStyle TdxBarButtonControl::RefinePaintStyle(TdxBarItemPaintStyle style) { return HasImage(GetPaintStyle()) ? style : psCaption; }

// Only psStandard outside a menu is refined: here it becomes psCaption when there is no image, and
// large buttons override the refinement. Other styles pass through unchanged.
TdxBarItemPaintStyle TdxBarButtonControl::GetEffectivePaintStyle() {
    const TdxBarItemPaintStyle style = ItemLink()->PaintStyle();
    if (style == psStandard && BarWindow()->GetBarKind() != dxBarKindMenu) return RefinePaintStyle(style);
    return style;
}

// psStandard shows glyph and caption in a menu but only the glyph on a toolbar. psCaptionInMenu
// drops the glyph in menus and the caption elsewhere, and a style not listed shows both.
TdxBarShownParts TdxBarButtonControl::GetCaptionStructure() {
    const bool menu = BarWindow()->GetBarKind() == dxBarKindMenu;
    switch (GetEffectivePaintStyle()) {
    case psStandard:
        if (menu) return dxBarShownGlyph | dxBarShownCaption;
        return HasImage(GetPaintStyle()) ? dxBarShownGlyph : dxBarShownCaption;
    case psCaption:
        return dxBarShownCaption;
    case psCaptionInMenu:
        return menu ? dxBarShownCaption : dxBarShownGlyph;
    case psCaptionGlyph:
    default:
        return dxBarShownGlyph | dxBarShownCaption;
    }
}

// At the small icon level the caption is dropped whatever the paint style says; without view info
// the inherited answer holds.
TdxBarShownParts TdxBarButtonControl::GetViewLevelStructure() {
    if (ViewInfo() && ViewInfo()->CurrentLevel() == ivlSmallIcon) return dxBarShownGlyph;
    return TdxBarButtonLikeControl::GetViewLevelStructure();
}

// The button's own setting matters only inside a menu; elsewhere, or when the item is not a
// button, the answer is true.
bool TdxBarButtonControl::ClosesSubMenuOnClick() {
    if (BarWindow()->GetBarKind() != dxBarKindMenu) return true;
    TdxBarButton* button = Button();
    return !button || button->CloseSubMenuOnClick();
}

bool TdxBarButtonControl::HasSplitDropDown() {
    TdxBarButton* button = Button();
    return button && (button->ButtonStyle() == bsDropDown || button->ButtonStyle() == bsCheckedDropDown);
}

bool TdxBarButtonControl::IsDroppedDownPart() { return MenuOpen && HasDropDownPart(); }

// A lowered button needs room for its frame on both sides, hence the doubling. The flat painter
// answers 1, matching the one pixel per side its DrawSunkenEdge takes, so 20 becomes 22 before the
// content margins are added.
int TdxBarButtonControl::GetHeight() {
    int height = TdxBarButtonLikeControl::GetHeight();
    TdxBarButton* button = Button();
    if (button && button->Lowered()) height += 2 * GetPainter()->GetDropDownExtraSize(this);
    const TdxBarButtonLikeControlDrawParams* params = ButtonDrawParams();
    return height + params->ContentMargins.top + params->ContentMargins.bottom;
}

// The painter adjusts the width in place before the frame and margins are added, so its adjustment
// sees neither of them.
int TdxBarButtonControl::GetWidth() {
    int width = TdxBarButtonLikeControl::GetWidth();
    GetPainter()->AdjustCaptionWidth(DrawParams(), width);
    TdxBarButton* button = Button();
    if (button && button->Lowered()) width += 2 * GetPainter()->GetDropDownExtraSize(this);
    const TdxBarButtonLikeControlDrawParams* params = ButtonDrawParams();
    return width + params->ContentMargins.left + params->ContentMargins.right;
}

// With a caption shown, the glyph area sets a minimum: text 13 high beside an area of 16 gives 16,
// even if no glyph is drawn.
int TdxBarButtonControl::GetDefaultHeight() {
    int height = TdxBarButtonLikeControl::GetDefaultHeight();
    if (DrawParams()->ShownParts & dxBarShownCaption)
        height = std::max(height, GetOrientedHeight(DrawParams()->GlyphAreaSize));
    return height;
}

// ---------------------------------------------------------------------------
// TdxBarLargeButtonControl
// ---------------------------------------------------------------------------

int TdxBarLargeButtonControl::GetArrowWidth() {
    if (BarWindow()->GetBarKind() != dxBarKindMenu) return GetPainter()->GetLargeButtonArrowHeight(GetBarManager());
    return TdxBarButtonControl::GetArrowWidth();
}

// Outside a menu the link's paint style plays no part: the glyph is always included and the item's
// ShowCaption decides the rest.
TdxBarShownParts TdxBarLargeButtonControl::GetCaptionStructure() {
    if (BarWindow()->GetBarKind() == dxBarKindMenu) return TdxBarButtonControl::GetCaptionStructure();
    TdxBarItem* item = GetItem();
    return item && item->ShowCaption() ? dxBarShownGlyph | dxBarShownCaption : dxBarShownGlyph;
}

// Outside menus this is the same 2 that the large width and height calculations pass to
// GetGlyphSize.
int TdxBarLargeButtonControl::GetActualPaintStyle() {
    if (BarWindow()->GetBarKind() == dxBarKindMenu) return TdxBarButtonControl::GetActualPaintStyle();
    return 2;
}

TdxBarItemViewLevels TdxBarLargeButtonControl::GetPossibleViewLevels() {
    return static_cast<TdxBarItemViewLevels>(TdxBarButtonControl::GetPossibleViewLevels() |
                                             ViewLevelBit(ivlLargeIconWithText));
}

bool TdxBarLargeButtonControl::UsesHotImage() {
    auto* large = dynamic_cast<TdxBarLargeButton*>(GetItem());
    return !IsDrawnSelected() && IsEnabled() && large && large->AutoGrayScale();
}

// A height set on the item wins over the calculated one; 0 means calculate. The width below
// follows the same rule.
int TdxBarLargeButtonControl::GetHorizontalHeight() {
    auto* large = dynamic_cast<TdxBarLargeButton*>(GetItem());
    return large && large->Height() != 0 ? large->Height() : TdxBarButtonControl::GetHorizontalHeight();
}

int TdxBarLargeButtonControl::GetHorizontalWidth() {
    TdxBarItem* item = GetItem();
    return item && item->Width() != 0 ? item->Width() : TdxBarButtonControl::GetHorizontalWidth();
}

// Without a caption the button is not rotated, even where the inherited rule would turn it.
bool TdxBarLargeButtonControl::IsRotated() {
    TdxBarItem* item = GetItem();
    return TdxBarButtonControl::IsRotated() && item && item->ShowCaption();
}

TdxBarItemPaintStyle TdxBarLargeButtonControl::RefinePaintStyle(TdxBarItemPaintStyle /*style*/) { return psCaption; }

// ---------------------------------------------------------------------------
// TdxBarCustomStaticControl, TdxBarSeparatorControl
// ---------------------------------------------------------------------------

bool TdxBarCustomStaticControl::CanSelect() {
    // Static items can be selected only while the bar is being customized.
    return BarWindow()->IsCustomizing() && TdxBarItemControl::CanSelect();
}

void TdxBarCustomStaticControl::Draw(const TRect& r, int /*paintType*/) { GetPainter()->DrawStaticContent(DrawParams(), r); }

// The image does not depend on ShowCaption, so the result may be either part, both or 0.
TdxBarShownParts TdxBarCustomStaticControl::GetCaptionStructure() {
    TdxBarItem* item = GetItem();
    TdxBarShownParts parts = item && item->ShowCaption() ? dxBarShownCaption : 0;
    if (HasImage(GetPaintStyle())) parts |= dxBarShownGlyph;
    return parts;
}

// Only visible links count, so a separator preceded by hidden items alone is still first. An empty
// list gives false.
bool TdxBarSeparatorControl::FirstInBar() {
    TdxBarItemLinks* links = ItemLink()->GetItemLinks();
    return links && links->GetVisibleItemCount() > 0 && links->GetVisibleItem(0) == ItemLink();
}

void TdxBarSeparatorControl::Draw(const TRect& r, int /*paintType*/) { GetPainter()->DrawSeparator(DrawParams(), r); }

void TdxBarSeparatorControl::CalcTextColors(bool enabled, bool selected, bool flat, TColor& textColor, TColor& secondColor) {
    GetPainter()->GetSeparatorTextColors(this, enabled, selected, flat, textColor, secondColor);
}

void TdxBarSeparatorControl::GetCaptionIndent(int part, TRect& r) {
    GetPainter()->GetSeparatorCaptionIndent(DrawParams(), part, r);
}

// A captioned separator has a line on each side of its text, but only one when it comes first.
// With a line height of 2 and text height of 20 that is 22 for the first and 24 for later ones.
int TdxBarSeparatorControl::GetMenuItemHeight() {
    if (!(DrawParams()->ShownParts & dxBarShownCaption)) return BarWindow()->GetSeparatorSize();
    const int lines = FirstInBar() ? 1 : 2;
    return GetPainter()->GetSeparatorLineHeight() * lines + TdxBarCustomStaticControl::GetMenuItemHeight();
}

int TdxBarSeparatorControl::GetMinWidth() {
    return GetPainter()->GetSeparatorSize(DrawParams()) + BarWindow()->IconColumnWidth();
}

// No caption is measured here because GetCaptionStructure shows one only in menus.
int TdxBarSeparatorControl::GetHorizontalWidth() { return BarWindow()->GetSeparatorSize(); }

// Unlike the static control it derives from, a separator never shows an image.
TdxBarShownParts TdxBarSeparatorControl::GetCaptionStructure() {
    TdxBarItem* item = GetItem();
    return BarWindow()->GetBarKind() == dxBarKindMenu && item && item->ShowCaption() ? dxBarShownCaption : 0;
}
