/*
 * Lays out and paints the side-bar views, in which one group is open at a time. The view info
 * stretches or shrinks the open group's items area so that the captions below it sit at the
 * control's bottom, and it scrolls a wanted link into that area. The painter classes tie a view
 * together by naming its view info, its controller and the shared element painters for buttons,
 * scroll buttons and selection. Those element painters derive their frame colours from a base
 * colour and the object's state. The unit's start and finish enter the two painter classes in the
 * views factory and take them out again, so the factory has to be running for both.
 */
#include "ui/navbar/views/dxNavBarBaseViews.h"

#include "ui/navbar/core/dxNavBarViewsFactory.h"
#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/views/dxNavBarGraphics.h"

#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/graphics/dxOffice11.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// Caption buttons
// ---------------------------------------------------------------------------

void TdxNavBarFramedButtonPainter::DrawButton(TCanvas* canvas, const TRect& r, TPicture* picture, TColor color1,
                                              TColor color2, std::uint8_t alpha1, std::uint8_t alpha2,
                                              TdxBarStyleGradientMode mode, TColor borderColor,
                                              TdxNavBarObjectStates state) const {
    // The background is painted first and the frame over it; the other way round the fill would
    // cover the rings.
    TdxNavBarCustomButtonPainter::DrawButton(canvas, r, picture, color1, color2, alpha1, alpha2, mode, borderColor,
                                             state);
    // The frame is derived from color1 alone, so on a gradient button color2 affects the
    // background but not the rings.
    const TdxNavBarButtonFrame frame = GetFrame(color1, state);
    DrawDoubleFrame(canvas, r, frame.OuterLeftTop, frame.OuterRightBottom, frame.InnerLeftTop,
                    frame.InnerRightBottom);
    // Drawn last so that the frame does not cover it. The rectangle's bottom is exclusive: with
    // r.bottom at 20 the line fills row 19.
    if (HasObjectState(state, sActive)) FillRectSolid(canvas->Handle(), TRect{r.left, r.bottom - 1, r.right, r.bottom},
                                                      clBlack);
}

const TdxNavBarCustomButtonPainter* TdxNavBarBaseButtonPainter::Instance() {
    // The painter holds no per-button data, so one const object serves all callers. It is owned
    // here and must not be deleted by them.
    static const TdxNavBarBaseButtonPainter painter;
    return &painter;
}

TdxNavBarButtonFrame TdxNavBarBaseButtonPainter::GetFrame(TColor c, TdxNavBarObjectStates state) const {
    // The values fill outer left/top, outer right/bottom, inner left/top, inner right/bottom.
    // Giving both sides of a ring the same colour removes the raised look while pressed.
    if (HasObjectState(state, sPressed))
        return {ScaleColor20(c), ScaleColor20(c), ScaleColor70(c), ScaleColor70(c)};
    return {FadeColor20(c), ScaleColor20(c), FadeColor70(c), ScaleColor70(c)};
}

const TdxNavBarCustomButtonPainter* TdxNavBarFlatButtonPainter::Instance() {
    static const TdxNavBarFlatButtonPainter painter;
    return &painter;
}

TdxNavBarButtonFrame TdxNavBarFlatButtonPainter::GetFrame(TColor c, TdxNavBarObjectStates state) const {
    // Pressed is tested before hot, so a button that is both under the mouse and held down gets
    // the sunken frame.
    if (HasObjectState(state, sPressed)) return {ScaleColor20(c), FadeColor20(c), ScaleColor70(c), clNone};
    if (HasObjectState(state, sHotTracked)) return {FadeColor20(c), ScaleColor20(c), clNone, ScaleColor70(c)};
    return {FadeColor20(c), ScaleColor70(c), clNone, clNone};
}

// ---------------------------------------------------------------------------
// Scroll buttons
// ---------------------------------------------------------------------------

const TdxNavBarCustomScrollButtonsPainter* TdxNavBarBaseScrollButtonsPainter::Instance() {
    static const TdxNavBarBaseScrollButtonsPainter painter;
    return &painter;
}

void TdxNavBarBaseScrollButtonsPainter::GetArrowPoints(const TRect& r, bool down, TPoint (&points)[3]) {
    // Worked through for a 16 by 16 button at 0,0: a is 4 rows, d is 7 columns and x is 7.
    // Pointing down, the apex is (7, 9) and the base runs from (4, 6) to (10, 6); pointing up, the
    // apex is at row 5 and the base at row 8. d is odd by construction, which puts the apex
    // exactly over the middle of the base. With a height of 4 to 7, a and d are both 1 and the
    // three points fall together.
    const int w = RectWidth(r);
    const int h = RectHeight(r);
    const int a = h / 4;
    const int d = 2 * a - 1;
    const int x = r.left + w / 2 - 1;
    const int apexY = down ? r.top + h / 2 + a / 2 - 1 : r.top + h / 2 - a / 2 - 1;
    const int baseY = down ? apexY - a + 1 : apexY + a - 1;
    points[0] = TPoint{x, apexY};
    points[1] = TPoint{x - d / 2, baseY};
    points[2] = TPoint{x - d / 2 + d - 1, baseY};
}

namespace {

void DrawScrollButton(TCanvas* canvas, const TRect& r, bool down, const TdxNavBarCustomButtonPainter* buttonPainter,
                      TColor color1, TColor color2, std::uint8_t alpha1, std::uint8_t alpha2,
                      TdxBarStyleGradientMode mode, TColor borderColor, TdxNavBarObjectStates state) {
    buttonPainter->DrawButton(canvas, r, nullptr, color1, color2, alpha1, alpha2, mode, borderColor, state);
    TPoint points[3];
    TdxNavBarBaseScrollButtonsPainter::GetArrowPoints(r, down, points);
    const TColor color = HasObjectState(state, sDisabled) ? clGrayText : clBlack;
    // Polygon fills with the brush and outlines with the pen, so both take the same colour to give
    // a solid arrow. They stay set on the canvas after the call.
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetColor(color);
    canvas->Polygon({points[0], points[1], points[2]});
}

}  // namespace

void TdxNavBarBaseScrollButtonsPainter::DrawBottomButton(TCanvas* canvas, const TRect& r,
                                                         const TdxNavBarCustomButtonPainter* buttonPainter,
                                                         TColor color1, TColor color2, std::uint8_t alpha1,
                                                         std::uint8_t alpha2, TdxBarStyleGradientMode mode,
                                                         TColor borderColor, TdxNavBarObjectStates state) const {
    DrawScrollButton(canvas, r, true, buttonPainter, color1, color2, alpha1, alpha2, mode, borderColor, state);
}

void TdxNavBarBaseScrollButtonsPainter::DrawTopButton(TCanvas* canvas, const TRect& r,
                                                      const TdxNavBarCustomButtonPainter* buttonPainter,
                                                      TColor color1, TColor color2, std::uint8_t alpha1,
                                                      std::uint8_t alpha2, TdxBarStyleGradientMode mode,
                                                      TColor borderColor, TdxNavBarObjectStates state) const {
    DrawScrollButton(canvas, r, false, buttonPainter, color1, color2, alpha1, alpha2, mode, borderColor, state);
}

// ---------------------------------------------------------------------------
// Selection
// ---------------------------------------------------------------------------

const TdxNavBarCustomSelectionPainter* TdxNavBarBaseSelectionPainter::Instance() {
    static const TdxNavBarBaseSelectionPainter painter;
    return &painter;
}

void TdxNavBarBaseSelectionPainter::GetColors(TdxNavBarObjectStates state, TColor backColor, TColor& fillColor,
                                              TColor& outerLTColor, TColor& outerRBColor, TColor& innerLTColor,
                                              TColor& innerRBColor) const {
    // The inherited call fills all five colours; the lines below replace the outer pair, so the
    // fill and the inner ring stay as the base class chose them.
    TdxNavBarCustomSelectionPainter::GetColors(state, backColor, fillColor, outerLTColor, outerRBColor, innerLTColor,
                                               innerRBColor);
    const bool sunken = IsPressed(state);
    outerLTColor = sunken ? ScaleColor20(backColor) : FadeColor20(backColor);
    outerRBColor = sunken ? FadeColor20(backColor) : ScaleColor20(backColor);
}

// ---------------------------------------------------------------------------
// TdxNavBarBaseViewInfo
// ---------------------------------------------------------------------------

void TdxNavBarBaseViewInfo::AdjustGroupsLayout() {
    // Guards the lookup of the last group below, which would otherwise ask for index -1.
    if (GroupCount() == 0) return;
    TdxNavBarGroupViewInfo* active = GetActiveGroupViewInfo();
    if (!active) return;
    const int index = IndexOfGroupViewInfo(active);
    // d is the free space under the last group, negative when the groups overflow. With a client
    // height of 400 and the last group ending at 300, d is 100: the open group gains 100 and the
    // groups after it move down by 100.
    int d = GetClientHeight() - Groups(GroupCount() - 1)->Rect.bottom;
    const int minHeight = GetActiveGroupMinClientHeight();
    // Limits how far the open group may shrink. With items from 50 to 150, a minimum of 60 and d
    // at -100, the area would end at 50, above the required 110, so d becomes 50 + 60 - 150 = -40.
    if (active->ItemsRect.bottom + d < active->ItemsRect.top + minHeight)
        d = active->ItemsRect.top + minHeight - active->ItemsRect.bottom;
    active->CorrectBounds(0, d);
    for (int i = index + 1; i < GroupCount(); ++i) Groups(i)->DoOffset(0, d);
    // Must come last, since the buttons lie inside the open group, whose bounds have just changed.
    CalculateScrollButtonsBounds();
}

bool TdxNavBarBaseViewInfo::IsGroupExpanded(TdxNavBarGroup* group) { return group == NavBar()->ActiveGroup(); }

// The designer hears of a change only: OnActiveGroupChanging may refuse
// the group, and then nothing changed.
void TdxNavBarBaseViewInfo::ExpandGroup(TdxNavBarGroup* group) {
    if (NavBar()->GetActiveGroupIndex() == group->GetIndex()) return;
    NavBar()->SetActiveGroup(group);
    if (NavBar()->GetActiveGroupIndex() == group->GetIndex()) NavBar()->NotifyDesignerModified();
}

void TdxNavBarBaseViewInfo::CollapseGroup(TdxNavBarGroup*) {}

void TdxNavBarBaseViewInfo::MakeLinkVisible(TdxNavBarItemLink* link, bool top) {
    TdxCustomNavBar* navBar = NavBar();
    TdxNavBarGroup* group = link->Group();
    if (!group) return;
    // The steps below read link rectangles, which have to come from a layout with this group open.
    // The infos are therefore recreated and calculated at once rather than left to a later layout
    // request.
    if (group != navBar->ActiveGroup()) {
        navBar->SetActiveGroup(group);
        CreateInfo();
        Calculate();
    }
    // Every step may lay the bar out again: the view infos are looked up
    // afresh after each.
    auto find = [&](TdxNavBarGroupViewInfo*& g, TdxNavBarLinkViewInfo*& l) {
        g = GetGroupViewInfoByGroup(group);
        l = g ? g->GetLinkViewInfoByLink(link) : nullptr;
        return g && l;
    };
    TdxNavBarGroupViewInfo* g = nullptr;
    TdxNavBarLinkViewInfo* l = nullptr;
    if (!find(g, l)) return;
    // A link taller than the area goes to the top directly, because its bottom could not fit while
    // its top is showing and the loop below would scroll past it.
    if (top || l->Rect.top <= g->ItemsRect.top || RectHeight(l->Rect) > RectHeight(g->ItemsRect)) {
        group->SetTopVisibleLinkIndex(g->IndexOfLinkViewInfo(l));
    } else {
        // With 20-pixel links, an area ending at 200 and the link's bottom at 250, three steps
        // bring the bottom to 230, 210 and then 190, where the loop stops.
        while (l->Rect.bottom > g->ItemsRect.bottom) {
            const int previous = group->TopVisibleLinkIndex();
            group->SetTopVisibleLinkIndex(previous + 1);
            // The last link reached: nothing further to scroll.
            if (group->TopVisibleLinkIndex() == previous) break;
            // Refreshes the rectangles after the scroll; without it the loop would keep testing
            // the old bottom and run on to the last link.
            Calculate();
            if (!find(g, l)) return;
        }
    }
    // Reached from both branches. The one that sets the top link directly does no Calculate of its
    // own and leaves the new positions to this request.
    navBar->RequestLayout(lcRebuild);
}

void TdxNavBarBaseViewInfo::MakeGroupVisible(TdxNavBarGroup* group, bool, bool) { NavBar()->SetActiveGroup(group); }

int TdxNavBarBaseViewInfo::GetActiveGroupMinClientHeight() {
    TdxNavBarGroupViewInfo* active = GetActiveGroupViewInfo();
    if (!active) return 0;
    // A group control whose MinHeight is 0 counts as stating no minimum, and the rule for links
    // below applies to it.
    if (TdxNavBarGroupControl* control = active->GetGroupControl(); control && control->MinHeight() != 0)
        return control->MinHeight();
    // Two buttons and three gaps: a button height of 15 and an indent of 5 give 45. A top link 60
    // high with an items indent of 8 then raises the result to 68.
    const int buttons = 2 * GetScrollButtonHeight() + 3 * GetScrollButtonVertIndent();
    const int top = active->Group()->TopVisibleLinkIndex();
    // Keeps Links(top) in range; an empty group falls back to the room for the buttons.
    if (active->LinkCount() > top)
        return std::max(buttons, RectHeight(active->Links(top)->Rect) + GetGroupItemsVertIndent());
    return buttons;
}

void TdxNavBarBaseViewInfo::AssignCentredHeaderStyle(TColor backColor, TColor textColor) {
    TdxNavBarDefaultStyle* style = DefaultStyles()->GroupHeader();
    // The reset comes first so that the text colour and centring are applied on top of it.
    ResetWithBackColors(style, backColor);
    style->Font()->SetColor(textColor);
    style->SetHAlignment(TdxBarStyleHAlignment::haCenter);
}

void TdxNavBarBaseViewInfo::AssignButtonTextItemStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->Item();
    style->ResetValues();
    style->Font()->SetColor(clBtnText);
    style->SetHAlignment(TdxBarStyleHAlignment::haCenter);
}

void TdxNavBarBaseViewInfo::AssignButtonShadowItemDisabledStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->ItemDisabled();
    // Copies the item style as it stands now, so a view that uses both helpers must call
    // AssignButtonTextItemStyle first for disabled items to be centred too.
    style->Assign(DefaultStyles()->Item());
    style->Font()->SetColor(clBtnShadow);
}

// ---------------------------------------------------------------------------
// Painters
// ---------------------------------------------------------------------------

TClass TdxNavBarBasePainter::GetViewInfoClass() { return TdxNavBarBaseViewInfo::StaticClass(); }

TClass TdxNavBarBasePainter::GetControllerClass() { return TdxNavBarNavigationBarController::StaticClass(); }

int TdxNavBarBasePainter::GetViewFamily() { return 2; }

const TdxNavBarCustomButtonPainter* TdxNavBarBasePainter::ButtonPainterClass() {
    return TdxNavBarBaseButtonPainter::Instance();
}

const TdxNavBarCustomScrollButtonsPainter* TdxNavBarBasePainter::ScrollButtonsPainterClass() {
    return TdxNavBarBaseScrollButtonsPainter::Instance();
}

const TdxNavBarCustomSelectionPainter* TdxNavBarBasePainter::SelectionPainterClass() {
    return TdxNavBarBaseSelectionPainter::Instance();
}

// The single override of the flat view. Scroll buttons are drawn through the view's button painter
// as well, so they take on the flat frame along with the captions.
const TdxNavBarCustomButtonPainter* TdxNavBarFlatPainter::ButtonPainterClass() {
    return TdxNavBarFlatButtonPainter::Instance();
}

// ---------------------------------------------------------------------------
// The unit
// ---------------------------------------------------------------------------

void StartNavBarBaseViewsUnit() {
    // The numbers are the keys by which FinishNavBarBaseViewsUnit removes the views, so a view
    // added here needs its number added there.
    RegisterView(0, L"BaseView", TdxNavBarBasePainter::StaticClass());
    RegisterView(1, L"FlatView", TdxNavBarFlatPainter::StaticClass());
}

void FinishNavBarBaseViewsUnit() {
    UnregisterView(0);
    UnregisterView(1);
}
