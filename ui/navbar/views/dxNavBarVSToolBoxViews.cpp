/*
 * Supplies the tool-box look of the navigation bar and registers it as view 5. The painter class
 * names the view info, link view info, controller and element painters that belong together. Hints
 * over links pass through several of them: the controller picks the text, sizes a rectangle from
 * the link's selection rectangle and sets the hint's position, and the painter's DrawLinkHint then
 * repaints the link inside the hint. Both sides start from GetSelectionRect, so they have to
 * change together.
 */
#include "ui/navbar/views/dxNavBarVSToolBoxViews.h"

#include "ui/navbar/core/dxNavBarViewsFactory.h"
#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/views/dxNavBarGraphics.h"

#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/cxGraphics.h"

#include "platform/controls/hintwindow.h"
#include "platform/rtl/scopeguard.h"

// ---------------------------------------------------------------------------
// Element painters
// ---------------------------------------------------------------------------

const TdxNavBarCustomButtonPainter* TdxNavBarVSToolBoxButtonPainter::Instance() {
    // Built on the first call and shared from then on; callers get a pointer they must not delete.
    static const TdxNavBarVSToolBoxButtonPainter painter;
    return &painter;
}

void TdxNavBarVSToolBoxButtonPainter::DrawButton(TCanvas* canvas, const TRect& r, TPicture* picture, TColor color1,
                                                 TColor color2, std::uint8_t alpha1, std::uint8_t alpha2,
                                                 TdxBarStyleGradientMode mode, TColor borderColor,
                                                 TdxNavBarObjectStates state) const {
    // The inherited drawing comes first, since the rings have to lie on top of it. Of the colours,
    // only color1 shapes the rings; color2 and borderColor go no further than this call.
    TdxNavBarCustomButtonPainter::DrawButton(canvas, r, picture, color1, color2, alpha1, alpha2, mode, borderColor,
                                             state);
    const TColor c = color1;
    if (HasObjectState(state, sPressed))
        DrawDoubleFrame(canvas, r, ScaleColor20(c), FadeColor20(c), ScaleColor70(c), clNone);
    else
        DrawDoubleFrame(canvas, r, FadeColor20(c), ScaleColor20(c), FadeColor70(c), clNone);
}

const TdxNavBarCustomSelectionPainter* TdxNavBarVSToolBoxSelectionPainter::Instance() {
    static const TdxNavBarVSToolBoxSelectionPainter painter;
    return &painter;
}

void TdxNavBarVSToolBoxSelectionPainter::GetColors(TdxNavBarObjectStates state, TColor backColor, TColor& fillColor,
                                                   TColor& outerLTColor, TColor& outerRBColor, TColor& innerLTColor,
                                                   TColor& innerRBColor) const {
    // Runs before the changes below so that they stand. Pressed, the inner ring keeps its
    // inherited colours; otherwise the outer ring and the inner right and bottom colour keep
    // theirs.
    TdxNavBarBaseSelectionPainter::GetColors(state, backColor, fillColor, outerLTColor, outerRBColor, innerLTColor,
                                             innerRBColor);
    if (IsPressed(state)) {
        outerLTColor = ScaleColor70(backColor);
        outerRBColor = FadeColor70(backColor);
    } else {
        innerLTColor = FadeColor70(backColor);
    }
}

// ---------------------------------------------------------------------------
// View infos
// ---------------------------------------------------------------------------

int TdxNavBarVSToolBoxViewInfo::GetGroupCaptionHeightAddon() { return 4; }
int TdxNavBarVSToolBoxViewInfo::GetDefaultSpaceBetweenGroups() { return 1; }
int TdxNavBarVSToolBoxViewInfo::GetGroupItemsVertIndent() { return 2; }
bool TdxNavBarVSToolBoxViewInfo::CanHasScrollButtonsInGroupCaption() { return true; }
bool TdxNavBarVSToolBoxViewInfo::CanHasLargeLinkImages() { return false; }
bool TdxNavBarVSToolBoxViewInfo::IsLinkWholeRectActive() { return true; }

// The caption's height serves as the width too. A caption with right 100, top 20 and bottom 40
// gives a button from 102 to 122 across and 20 to 40 down.
TRect TdxNavBarVSToolBoxViewInfo::ButtonBesideCaption(TdxNavBarGroupViewInfo* groupViewInfo) {
    const TRect& c = groupViewInfo->CaptionRect;
    const int h = RectHeight(c);
    return TRect{c.right + 2, c.top, c.right + 2 + h, c.bottom};
}

TRect TdxNavBarVSToolBoxViewInfo::GetTopScrollButtonRect() {
    TdxNavBarGroupViewInfo* active = GetActiveGroupViewInfo();
    // Without an open group there is no strip to place the buttons in.
    if (GroupCount() == 0 || !active) return TRect{};
    return ButtonBesideCaption(active);
}

TRect TdxNavBarVSToolBoxViewInfo::GetBottomScrollButtonRect() {
    TdxNavBarGroupViewInfo* active = GetActiveGroupViewInfo();
    if (GroupCount() == 0 || !active) return TRect{};
    // The caption after the open group's marks the lower end of the open items, so the button goes
    // beside it.
    const int next = IndexOfGroupViewInfo(active) + 1;
    if (next < GroupCount()) return ButtonBesideCaption(Groups(next));
    // No caption follows the last group, so the items' height stands in for it: a top button at 20
    // to 40 with items 200 high gives 220 to 240.
    return RectOffset(ButtonBesideCaption(active), 0, RectHeight(active->ItemsRect));
}

void TdxNavBarVSToolBoxViewInfo::AssignDefaultBackgroundStyle() {
    ResetWithBackColors(DefaultStyles()->Background(), clBtnFace);
}

void TdxNavBarVSToolBoxViewInfo::AssignDefaultGroupBackgroundStyle() {
    ResetWithBackColors(DefaultStyles()->GroupBackground(), clBtnFace);
}

void TdxNavBarVSToolBoxViewInfo::AssignDefaultGroupHeaderStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->GroupHeader();
    // The reset has to come before the text colour, or it could undo it.
    ResetWithBackColors(style, clBtnFace);
    style->Font()->SetColor(clBtnText);
}

void TdxNavBarVSToolBoxViewInfo::AssignDefaultItemStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->Item();
    style->ResetValues();
    style->Font()->SetColor(clBtnText);
    style->SetHAlignment(TdxBarStyleHAlignment::haCenter);
}

void TdxNavBarVSToolBoxViewInfo::AssignDefaultItemDisabledStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->ItemDisabled();
    // Copies the item style as it is at this moment, so the centring carries over only if
    // AssignDefaultItemStyle has already run.
    style->Assign(DefaultStyles()->Item());
    style->Font()->SetColor(clBtnShadow);
}

// CalcLinkHintRect grows the hint from this rectangle and DrawLinkHint uses its corner as origin,
// so a change here moves the hint as well as the selection frame.
TRect TdxNavBarVSToolBoxLinkViewInfo::GetSelectionRect() { return RectInflate(Rect, -1, -1); }

// ---------------------------------------------------------------------------
// Controller
// ---------------------------------------------------------------------------

void TdxNavBarVSToolBoxController::DoShowLinkHint(THintInfo& hintInfo, TdxNavBarLinkViewInfo* linkViewInfo) {
    // The position is set after the inherited call so that this call cannot replace it.
    TdxNavBarNavigationBarController::DoShowLinkHint(hintInfo, linkViewInfo);
    hintInfo.HintPos = NavBar()->ClientToScreen(TPoint{0, 0});
}

TRect TdxNavBarVSToolBoxController::CalcLinkHintRect(TdxNavBarItemLink* link) {
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    TdxNavBarLinkViewInfo* linkViewInfo = viewInfo->GetLinkViewInfoByLink(link);
    if (!linkViewInfo) return TdxNavBarNavigationBarController::CalcLinkHintRect(link);
    TRect r = linkViewInfo->GetSelectionRect();
    TRect text{};
    {
        TcxScreenCanvas* canvas = cxScreenCanvas();
        // Frees the screen canvas's handle when the block ends, also when measuring throws.
        const TScopeGuard release([canvas] { canvas->FreeHandle(); });
        canvas->SetFont(viewInfo->HintFont());
        // Measures the view info's HintText, not a text fetched for link, so it must already hold
        // this link's hint. The copy keeps the drawing call from changing the original.
        std::wstring hint = viewInfo->HintText;
        // DT_CALCRECT makes the call size the rectangle without drawing. The other flags are those
        // DrawLinkHint draws the caption with.
        canvas->NativeCanvas()->TextRect(text, hint, linkViewInfo->GetDrawEdgeFlag() | DT_CALCRECT);
    }
    const int width = RectWidth(text);
    // Only the right edge moves, counted from where the caption starts: caption left 30 and text
    // width 90 give 124. A text that fits leaves the hint as large as the selection.
    if (width > RectWidth(linkViewInfo->CaptionRect)) r.right = linkViewInfo->CaptionRect.left + width + 4;
    return r;
}

std::wstring TdxNavBarVSToolBoxController::GetLinkHintText(TdxNavBarItemLink* link) {
    std::wstring text = TdxNavBarNavigationBarController::GetLinkHintText(link);
    // With this, a link whose item has only a caption still gets a hint text.
    if (text.empty()) text = link->Item()->Caption();
    return text;
}

// ---------------------------------------------------------------------------
// Painter
// ---------------------------------------------------------------------------

TClass TdxNavBarVSToolBoxPainter::GetViewInfoClass() { return TdxNavBarVSToolBoxViewInfo::StaticClass(); }

TClass TdxNavBarVSToolBoxPainter::GetLinkViewInfoClass() { return TdxNavBarVSToolBoxLinkViewInfo::StaticClass(); }

TClass TdxNavBarVSToolBoxPainter::GetControllerClass() { return TdxNavBarVSToolBoxController::StaticClass(); }

const TdxNavBarCustomButtonPainter* TdxNavBarVSToolBoxPainter::ButtonPainterClass() {
    return TdxNavBarVSToolBoxButtonPainter::Instance();
}

const TdxNavBarCustomSelectionPainter* TdxNavBarVSToolBoxPainter::SelectionPainterClass() {
    return TdxNavBarVSToolBoxSelectionPainter::Instance();
}

void TdxNavBarVSToolBoxPainter::DrawLinkHint(TCanvas* canvas, const TRect& r) {
    TdxNavBarItemLink* link = NavBar()->HotTrackedLink();
    TdxNavBarLinkViewInfo* l = link ? ViewInfo()->GetLinkViewInfoByLink(link) : nullptr;
    // A hot link that has no view info also ends here, since its rectangles and images come from
    // there.
    if (!l) return;
    const TRect s = l->GetSelectionRect();
    // Moves the selection rectangle to 0, 0: one from 10 to 90 becomes 0 to 80. If r is 124 wide,
    // the next line adds the missing 44; a narrower r does not shrink it.
    TRect b = RectOffset(s, -s.left, -s.top);
    if (RectWidth(r) > RectWidth(s)) b.right += RectWidth(r) - RectWidth(s);
    TdxNavBarGroupViewInfo* g = l->GroupViewInfo();
    BackgroundPainterClass()->DrawBackground(canvas, b, g->BgImage(), false, clBtnFace, g->BgBackColor(),
                                             g->BgBackColor2(), g->BgAlphaBlend(), g->BgAlphaBlend2(),
                                             g->BgGradientMode());
    // The hot state is passed as a constant, so the hint looks hot even while the link is pressed
    // or selected.
    SelectionPainterClass()->DrawSelection(canvas, b, StateBit(sHotTracked), g->BgBackColor());
    // The same shift as for the frame keeps the image at its distance from the link's corner.
    ImagePainterClass()->DrawImage(canvas, l->GetImageList(), l->GetImageIndex(),
                                   RectOffset(l->ImageRect, -s.left, -s.top), true);
    TRect t = RectOffset(l->CaptionRect, -s.left, -s.top);
    // The full hint width is counted from the caption's own left edge, so the text rectangle can
    // reach past the hint on the right instead of cutting a long caption short.
    t.right = t.left + RectWidth(r);
    canvas->SetFont(l->Font());
    cxDrawCanvasText(canvas, l->Item()->Caption(), t, clDefault, l->GetDrawEdgeFlag());
}

// ---------------------------------------------------------------------------
// The unit
// ---------------------------------------------------------------------------

void StartNavBarVSToolBoxViewsUnit() {
    RegisterView(5, L"VSToolBoxView", TdxNavBarVSToolBoxPainter::StaticClass());
}

// The number must match the one given to RegisterView above.
void FinishNavBarVSToolBoxViewsUnit() { UnregisterView(5); }
