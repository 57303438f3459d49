/*
 * Gives the explorer bar's painters, view infos, controller and sign painters their Office11
 * colours, metrics and mouse handling, and registers the painters by view number. A painter names
 * the classes to create; the view infos then answer the inherited drawing with layout numbers,
 * default styles and colours. The default styles mostly leave colours at clNone, and the fills and
 * font colours turn that into a colour of a shared set. CreateColors, RefreshColors and
 * ReleaseColors of a view info must stay on the same set, and drawing relies on the set being
 * held. In a popup, MouseMove decides whether the size grip is hot, and GetCursor and MouseDown
 * act on that answer.
 */
#include "ui/navbar/views/dxNavBarOffice11Views.h"

#include "ui/navbar/core/dxNavBarViewsFactory.h"
#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/views/dxNavBarGraphics.h"
#include "ui/navbar/views/dxNavBarNavigationPane.h"

#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/core/dxCore_os.h"
#include "ui/foundation/graphics/dxOffice11.h"

#include <algorithm>

const TdxNavBarCustomSignPainter* TdxNavBarOffice11ExplorerBarSignPainter::Instance() {
    // One painter without state of its own serves every caller. It is built on the first call and
    // lives until the program ends, so callers must not delete it.
    static const TdxNavBarOffice11ExplorerBarSignPainter painter;
    return &painter;
}

void TdxNavBarOffice11ExplorerBarSignPainter::DrawSignBackground(TCanvas*, const TRect&, TColor, TColor, TColor,
                                                                 TdxNavBarObjectStates) const {}

const TdxNavBarCustomSignPainter* TdxNavBarOffice11SignPainter::Instance() {
    static const TdxNavBarOffice11SignPainter painter;
    return &painter;
}

// Works in two passes over the pixels: the first finds the range of red values in the body, the
// second spreads that range over the two colours.
void RecolorOffice11Sign(TBitmap* sign, TColor backColor1, TColor backColor2) {
    RecolorSign(sign, [backColor1, backColor2](TdxPixels& pixels, TColor transparent) {
        // Black is 0 here, so black pixels keep their colour along with the transparent ones. Both
        // passes must use this same test: a pixel left out of the first but recoloured in the
        // second could give a percentage outside 0 to 100.
        const auto isBody = [transparent](TColor c) { return c != transparent && c != 0; };
        int largest = 1, smallest = 255;
        // Red alone stands for brightness, so two pixels that differ only in green or blue get the
        // same mix. Without a body pixel the limits stay at 1 and 255, and the second pass then
        // uses neither.
        for (std::uint32_t pixel : pixels) {
            const TColor c = DIBPixelToColor(pixel);
            if (!isBody(c)) continue;
            largest = std::max(largest, static_cast<int>(GetRValue(c)));
            smallest = std::min(smallest, static_cast<int>(GetRValue(c)));
        }
        // The percentage is the share of backColor1. With reds from 55 to 255, a pixel of 155
        // gives 100 * 100 / 200 = 50, an even mix; 255 gives 100 and 55 gives 0.
        for (std::uint32_t& pixel : pixels) {
            const TColor c = DIBPixelToColor(pixel);
            if (!isBody(c)) continue;
            // A body of one red value has no range to spread over (the
            // platform's MulDiv would answer -1 for the division by 0): it
            // takes the first colour, as the brightest pixels do.
            const int percent =
                largest > smallest ? MulDiv(GetRValue(c) - smallest, 100, largest - smallest) : 100;
            ColorToDIBPixel(MixColors(backColor1, backColor2, percent), pixel);
        }
    });
}

void TdxNavBarOffice11SignPainter::DrawSign(TCanvas* canvas, const TRect& r, TColor, TColor backColor1,
                                            TColor backColor2, TdxNavBarObjectStates state) const {
    TBitmap* source = HasObjectState(state, sExpanded) ? Office11CollapseSignBitmap() : Office11ExpandSignBitmap();
    if (!source) return;
    TBitmap sign;
    // Recolouring writes into the bitmap itself, so it works on a local copy. The source has to
    // keep its own shades, because each draw measures their range again and may come with other
    // colours.
    sign.Assign(source);
    RecolorOffice11Sign(&sign, backColor1, backColor2);
    canvas->Draw(r.left, r.top, &sign);
}

// ---------------------------------------------------------------------------
// View infos
// ---------------------------------------------------------------------------

void TdxNavBarOffice11ExplorerBarViewInfo::GetGroupBorderOffsets(TRect& r) { r = TRect{}; }
int TdxNavBarOffice11ExplorerBarViewInfo::GetGroupCaptionHeightAddon() { return 6; }
int TdxNavBarOffice11ExplorerBarViewInfo::GetGroupCaptionImageIndent() { return 2; }
int TdxNavBarOffice11ExplorerBarViewInfo::GetDefaultSpaceBetweenGroups() { return 0; }
void TdxNavBarOffice11ExplorerBarViewInfo::GetGroupEdges(TPoint& p) { p = TPoint{0, 0}; }
bool TdxNavBarOffice11ExplorerBarViewInfo::IsLinkWholeRectActive() { return true; }

// The splitter bitmap that DrawGroupControlSplitter draws belongs to this set. Each acquire needs
// its release, so change these three methods together.
void TdxNavBarOffice11ExplorerBarViewInfo::CreateColors() { AcquireNavPaneBitmaps(); }
void TdxNavBarOffice11ExplorerBarViewInfo::RefreshColors() { RefreshNavPaneBitmaps(); }
void TdxNavBarOffice11ExplorerBarViewInfo::ReleaseColors() { ReleaseNavPaneBitmaps(); }

void TdxNavBarOffice11ExplorerBarViewInfo::AssignDefaultButtonStyle() {
    ResetWithBackColors(DefaultStyles()->Button(), clNone);
}

void TdxNavBarOffice11ExplorerBarViewInfo::AssignDefaultGroupHeaderStyle() {
    AssignNavPaneGroupHeaderStyle(DefaultStyles()->GroupHeader());
}

void TdxNavBarOffice11ExplorerBarViewInfo::AssignDefaultNavigationPaneHeaderStyle() {
    AssignNavPaneHeaderStyle(DefaultStyles()->NavigationPaneHeader());
}

TColor TdxNavBarOffice11ExplorerBarGroupViewInfo::PaneColor(bool second) {
    TColor color1 = clNone;
    TColor color2 = clNone;
    // The active group and the hot state are read on each call and nothing is kept, so a change of
    // either shows at the next paint. Both colours are fetched each time, and the caller's flag
    // picks one.
    GetNavPaneButtonColors(NavBar()->ActiveGroup() == Group(), HasObjectState(GetState(), sHotTracked), color1,
                           color2);
    return second ? color2 : color1;
}

// These caption values also colour the group-control splitter, which reads them from the same
// group view info.
AE_NAVBAR_VIEW_FILL(TdxNavBarOffice11ExplorerBarGroupViewInfo, TdxNavBarExplorerBarGroupViewInfo, Caption,
                    PaneColor(false), PaneColor(true), TdxBarStyleGradientMode::gmVertical)

TColor TdxNavBarOffice11ExplorerBarGroupViewInfo::CaptionBorderColor() { return Office11NavPaneBorderColor(); }

// ---------------------------------------------------------------------------
// The task pane's view infos
// ---------------------------------------------------------------------------

void TdxNavBarOffice11ViewInfo::GetGroupEdges(TPoint& p) { p = TPoint{10, 4}; }
int TdxNavBarOffice11ViewInfo::GetDefaultSpaceBetweenGroups() { return 4; }
void TdxNavBarOffice11ViewInfo::GetLinkMarginsUnscaled(TRect& r) { r = TRect{4, 4, 4, 4}; }

// The colours come from the set and not from the styles, which hold only clNone by default.
// RefreshColors can therefore change the look without the default styles being assigned again.
AE_NAVBAR_VIEW_FILL(TdxNavBarOffice11ViewInfo, TdxNavBarExplorerBarViewInfo, Bg,
                    Office11TaskPaneColors().BackgroundColor1, Office11TaskPaneColors().BackgroundColor2,
                    TdxBarStyleGradientMode::gmVertical)

void TdxNavBarOffice11ViewInfo::AssignDefaultBackgroundStyle() {
    ResetWithBackColors(DefaultStyles()->Background(), clNone);
}

void TdxNavBarOffice11ViewInfo::AssignDefaultGroupBackgroundStyle() {
    ResetWithBackColors(DefaultStyles()->GroupBackground(), clNone);
}

void TdxNavBarOffice11ViewInfo::AssignDefaultGroupHeaderStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->GroupHeader();
    // The reset comes first, since the font settings below are changes on top of the reset style.
    ResetWithBackColors(style, clNone);
    // With clNone here, CaptionFontColor falls back to the set's caption text colour. A real
    // colour would win over the set.
    style->Font()->SetColor(clNone);
    style->Font()->SetSize(10);
    style->Font()->SetStyle(fsBold);
}

void TdxNavBarOffice11ViewInfo::AssignDefaultGroupHeaderActiveStyle() {
    // Copies the header style as it is at this moment, so AssignDefaultGroupHeaderStyle must have
    // run before; later changes to the header style do not follow.
    DefaultStyles()->GroupHeaderActive()->Assign(DefaultStyles()->GroupHeader());
}

void TdxNavBarOffice11ViewInfo::AssignDefaultItemStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->Item();
    style->ResetValues();
    // Leaves the choice to the link view info's FontColor, which then takes the set's link text
    // colour.
    style->Font()->SetColor(clNone);
    style->SetHAlignment(TdxBarStyleHAlignment::haCenter);
}

void TdxNavBarOffice11ViewInfo::CreateColors() { AcquireOffice11TaskPaneColors(); }
void TdxNavBarOffice11ViewInfo::RefreshColors() { RefreshOffice11TaskPaneColors(); }
void TdxNavBarOffice11ViewInfo::ReleaseColors() { ReleaseOffice11TaskPaneColors(); }

AE_NAVBAR_VIEW_FILL(TdxNavBarOffice11GroupViewInfo, TdxNavBarExplorerBarGroupViewInfo, Bg,
                    Office11TaskPaneColors().GroupClientColor1, Office11TaskPaneColors().GroupClientColor2,
                    TdxBarStyleGradientMode::gmVertical)

AE_NAVBAR_VIEW_FILL(TdxNavBarOffice11GroupViewInfo, TdxNavBarExplorerBarGroupViewInfo, Caption,
                    Office11TaskPaneColors().GroupCaptionColor1, Office11TaskPaneColors().GroupCaptionColor2,
                    TdxBarStyleGradientMode::gmHorizontal)

TColor TdxNavBarOffice11GroupViewInfo::BorderColor() {
    // A caption that is not left to the view keeps the inherited border colour, so the set's
    // border appears only together with the set's caption.
    return CaptionLeftToView() ? Office11TaskPaneColors().GroupBorderColor
                               : TdxNavBarExplorerBarGroupViewInfo::BorderColor();
}

TColor TdxNavBarOffice11GroupViewInfo::CaptionFontColor() {
    const TColor own = TdxNavBarExplorerBarGroupViewInfo::CaptionFontColor();
    return own != clNone ? own : Office11TaskPaneColors().GroupCaptionTextColor;
}

TColor TdxNavBarOffice11LinkViewInfo::FontColor() {
    const TColor own = TdxNavBarExplorerBarLinkViewInfo::FontColor();
    return own != clNone ? own : Office11TaskPaneColors().LinkTextColor;
}

// ---------------------------------------------------------------------------
// Inside a collapsed pane's popup
// ---------------------------------------------------------------------------

namespace {

// The group control inside a popup that hosts navBar, or nullptr.
TdxNavBarGroupControl* PopupGroupControlOf(TdxCustomNavBar* navBar) {
    // The cast gives nullptr for a bar with no parent or with a parent of another class. A group
    // control outside a popup is turned down on the next line, so callers need a single null test.
    auto* control = dynamic_cast<TdxNavBarGroupControl*>(navBar->Parent());
    return control && control->IsInPopup() ? control : nullptr;
}

}  // namespace

void TdxNavBarOffice11ExplorerBarController::MouseMove(TShiftState shift) {
    TdxCustomNavBar* navBar = NavBar();
    TdxNavBarGroupControl* control = PopupGroupControlOf(navBar);
    // Worked out anew on every move, and false outside a popup. The position comes from the bar's
    // last mouse point, as this method receives only the shift state, so the bar must have stored
    // the point before calling.
    sizeGripHot_ =
        control && IsPtInPopupSizeGrip(GetViewInfo(), control->SizeGripRect(navBar), navBar->LastMousePoint());
    if (!sizeGripHot_) TdxNavBarExplorerBarController::MouseMove(shift);
}

HCURSOR TdxNavBarOffice11ExplorerBarController::GetCursor() {
    // Relies on the flag from the latest MouseMove and does no hit test of its own.
    if (sizeGripHot_) return Screen->Cursors(crSizeWE);
    return TdxNavBarExplorerBarController::GetCursor();
}

void TdxNavBarOffice11ExplorerBarController::MouseDown(TMouseButton button, TShiftState shift, const TPoint& p) {
    // The flag dates from the last move, so the group control is looked up again instead of being
    // remembered. If the bar is no longer in a popup, the press takes the inherited path.
    TdxNavBarGroupControl* control = sizeGripHot_ ? PopupGroupControlOf(NavBar()) : nullptr;
    if (control)
        control->StartPopupResize(NavBar(), button, p, shift);
    else
        TdxNavBarExplorerBarController::MouseDown(button, shift, p);
}

// ---------------------------------------------------------------------------
// Painters
// ---------------------------------------------------------------------------

TClass TdxNavBarOffice11Painter::GetViewInfoClass() { return TdxNavBarOffice11ViewInfo::StaticClass(); }

TClass TdxNavBarOffice11Painter::GetGroupViewInfoClass() { return TdxNavBarOffice11GroupViewInfo::StaticClass(); }

TClass TdxNavBarOffice11Painter::GetLinkViewInfoClass() { return TdxNavBarOffice11LinkViewInfo::StaticClass(); }

const TdxNavBarCustomButtonPainter* TdxNavBarOffice11Painter::ButtonPainterClass() {
    return TdxNavBarAdvExplorerButtonPainter::Instance();
}

const TdxNavBarCustomSignPainter* TdxNavBarOffice11Painter::SignPainterClass() {
    return TdxNavBarOffice11SignPainter::Instance();
}

TClass TdxNavBarOffice11ExplorerBarPainter::GetViewInfoClass() {
    return TdxNavBarOffice11ExplorerBarViewInfo::StaticClass();
}

TClass TdxNavBarOffice11ExplorerBarPainter::GetGroupViewInfoClass() {
    return TdxNavBarOffice11ExplorerBarGroupViewInfo::StaticClass();
}

// Only this painter installs the controller with the size grip; the task pane's painter keeps the
// inherited one.
TClass TdxNavBarOffice11ExplorerBarPainter::GetControllerClass() {
    return TdxNavBarOffice11ExplorerBarController::StaticClass();
}

const TdxNavBarCustomSignPainter* TdxNavBarOffice11ExplorerBarPainter::SignPainterClass() {
    return TdxNavBarOffice11ExplorerBarSignPainter::Instance();
}

void TdxNavBarOffice11ExplorerBarPainter::DrawGroupControlSplitter(TdxNavBarGroupViewInfo* g) {
    // The cast holds because GetGroupViewInfoClass names a class derived from
    // TdxNavBarExplorerBarGroupViewInfo. An override that returns a class outside that branch
    // would break it.
    const TRect r = static_cast<TdxNavBarExplorerBarGroupViewInfo*>(g)->SplitterRect;
    // The button goes first, as it fills the whole splitter and would cover the bitmap.
    ButtonPainterClass()->DrawButton(Canvas(), r, g->CaptionImage(), g->CaptionBackColor(), g->CaptionBackColor2(),
                                     g->CaptionAlphaBlend(), g->CaptionAlphaBlend2(), g->CaptionGradientMode(),
                                     g->CaptionBorderColor(), g->GetState());
    TBitmap* bitmap = NavPaneSplitterBitmap();
    if (!bitmap) return;
    const TRect box = RectCenterBox(r, bitmap->Width(), bitmap->Height());
    // Only the width is tested. In a splitter 100 wide starting at 0, a bitmap 40 wide starts at
    // 30 and is drawn; one 100 wide starts at 0 and is left out.
    if (box.left > r.left) Canvas()->Draw(box.left, box.top, bitmap);
}

void TdxNavBarOffice11ExplorerBarPainter::DrawNavBarControl() {
    // The bar is painted first so that the grip lies on top of it. The grip's rectangle comes from
    // the same SizeGripRect call that MouseMove tests, which keeps the drawn and the sensitive
    // area together.
    TdxNavBarExplorerBarPainter::DrawNavBarControl();
    if (TdxNavBarGroupControl* control = PopupGroupControlOf(NavBar()))
        control->DrawSizeGrip(Canvas(), control->SizeGripRect(NavBar()));
}

// ---------------------------------------------------------------------------
// The unit
// ---------------------------------------------------------------------------

void StartNavBarOffice11ViewsUnit() {
    // The numbers are the only link to FinishNavBarOffice11ViewsUnit, which unregisters by number
    // alone, so a view added or renumbered here needs the same change there.
    RegisterView(12, L"Office11TaskPaneView", TdxNavBarOffice11Painter::StaticClass());
    RegisterView(16, L"Office11ExplorerBarView", TdxNavBarOffice11ExplorerBarPainter::StaticClass());
    RegisterView(13, L"Office11NavigationPaneView", TdxNavBarOffice11NavPanePainter::StaticClass());
}

void FinishNavBarOffice11ViewsUnit() {
    UnregisterView(12);
    UnregisterView(16);
    UnregisterView(13);
}
