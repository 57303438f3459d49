/*
 * Supplies the colours, metrics and painter parts of three Office side-bar views and registers
 * them. The painters form a chain in which each one overrides just what differs: the second swaps
 * the selection painter, the third swaps the view info and link view info classes. Colours are
 * written into the default styles by the AssignDefault methods, while button frames are worked out
 * from a base colour and the button's state.
 */
#include "ui/navbar/views/dxNavBarOfficeViews.h"

#include "ui/navbar/core/dxNavBarViewsFactory.h"
#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/views/dxNavBarGraphics.h"

#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/graphics/dxOffice11.h"

const TdxNavBarCustomButtonPainter* TdxNavBarOfficeButtonPainter::Instance() {
    // One constant instance serves all callers, who must not free it.
    static const TdxNavBarOfficeButtonPainter painter;
    return &painter;
}

TdxNavBarButtonFrame TdxNavBarOfficeButtonPainter::GetFrame(TColor c, TdxNavBarObjectStates state) const {
    // Pressed is tested before hot, so a button in both states looks pressed. The first two
    // colours swap places against the raised cases, which turns the bevel inwards; clNone leaves
    // that inner pair undrawn.
    if (HasObjectState(state, sPressed)) return {ScaleColor20(c), FadeColor20(c), ScaleColor70(c), clNone};
    if (HasObjectState(state, sHotTracked)) return {FadeColor20(c), ScaleColor20(c), FadeColor70(c), ScaleColor70(c)};
    return {FadeColor20(c), ScaleColor20(c), clNone, clNone};
}

// ---------------------------------------------------------------------------
// View infos
// ---------------------------------------------------------------------------

int TdxNavBarOffice1ViewInfo::GetGroupCaptionHeightAddon() { return 8; }

int TdxNavBarOffice1ViewInfo::GetDefaultSpaceBetweenGroups() { return 1; }

void TdxNavBarOffice1ViewInfo::AssignDefaultBackgroundStyle() {
    // This back colour and those of the group background and header are the same system colour,
    // which makes the bar look flat.
    ResetWithBackColors(DefaultStyles()->Background(), clBtnFace);
}

void TdxNavBarOffice1ViewInfo::AssignDefaultGroupBackgroundStyle() {
    ResetWithBackColors(DefaultStyles()->GroupBackground(), clBtnFace);
}

void TdxNavBarOffice1ViewInfo::AssignDefaultGroupHeaderStyle() {
    AssignCentredHeaderStyle(clBtnFace, clBtnText);
}

void TdxNavBarOffice1ViewInfo::AssignDefaultItemStyle() { AssignButtonTextItemStyle(); }

void TdxNavBarOffice1ViewInfo::AssignDefaultItemDisabledStyle() { AssignButtonShadowItemDisabledStyle(); }

int TdxNavBarOffice3ViewInfo::GetLargeLinkVertSpacing() { return 16; }

bool TdxNavBarOffice3ViewInfo::IsLinkWholeRectActive() { return true; }

void TdxNavBarOffice3ViewInfo::AssignDefaultItemHotTrackedStyle() {
    TdxNavBarOffice1ViewInfo::AssignDefaultItemHotTrackedStyle();
    // The inherited call comes first because it fills in the style; a font colour set before it
    // would be overwritten. The change keeps the text readable where the button face is white.
    if (IsWhiteButtonFace()) DefaultStyles()->ItemHotTracked()->Font()->SetColor(clHighlightText);
}

void TdxNavBarOffice3ViewInfo::AssignDefaultItemPressedStyle() {
    TdxNavBarOffice1ViewInfo::AssignDefaultItemPressedStyle();
    if (IsWhiteButtonFace()) DefaultStyles()->ItemPressed()->Font()->SetColor(clHighlightText);
}

// A link at (0, 0, 100, 20) gets the selection (1, 1, 99, 19), so the selections of adjoining
// links do not touch.
TRect TdxNavBarOffice3LinkViewInfo::GetSelectionRect() { return RectInflate(Rect, -1, -1); }

// ---------------------------------------------------------------------------
// Painters
// ---------------------------------------------------------------------------

TClass TdxNavBarOffice1Painter::GetViewInfoClass() { return TdxNavBarOffice1ViewInfo::StaticClass(); }

const TdxNavBarCustomButtonPainter* TdxNavBarOffice1Painter::ButtonPainterClass() {
    return TdxNavBarOfficeButtonPainter::Instance();
}

// The third painter derives from this one and keeps this selection, along with the first painter's
// button frames.
const TdxNavBarCustomSelectionPainter* TdxNavBarOffice2Painter::SelectionPainterClass() {
    return TdxNavBarUltraFlatSelectionPainter::Instance();
}

TClass TdxNavBarOffice3Painter::GetViewInfoClass() { return TdxNavBarOffice3ViewInfo::StaticClass(); }

// Goes with the view info above: that one makes the whole link rectangle active, this one makes
// the selection fill it.
TClass TdxNavBarOffice3Painter::GetLinkViewInfoClass() { return TdxNavBarOffice3LinkViewInfo::StaticClass(); }

// ---------------------------------------------------------------------------
// The unit
// ---------------------------------------------------------------------------

void StartNavBarOfficeViewsUnit() {
    // The numbers must be the ones the unit's end passes to UnregisterView.
    RegisterView(2, L"Office1View", TdxNavBarOffice1Painter::StaticClass());
    RegisterView(3, L"Office2View", TdxNavBarOffice2Painter::StaticClass());
    RegisterView(4, L"Office3View", TdxNavBarOffice3Painter::StaticClass());
}

void FinishNavBarOfficeViewsUnit() {
    UnregisterView(2);
    UnregisterView(3);
    UnregisterView(4);
}
