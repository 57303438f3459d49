#include "ui/navbar/views/dxNavBarOffice11Views.h"

#include "ui/navbar/core/dxNavBarViewsFactory.h"
#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/views/dxNavBarGraphics.h"
#include "ui/navbar/views/dxNavBarNavigationPane.h"

#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/core/dxCore_os.h"
#include "ui/foundation/graphics/dxOffice11.h"

#include <algorithm>

const TdxNavBarCustomSignPainter* TdxNavBarOffice11ExplorerBarSignPainter::Instance() {
    static const TdxNavBarOffice11ExplorerBarSignPainter painter;
    return &painter;
}

void TdxNavBarOffice11ExplorerBarSignPainter::DrawSignBackground(TCanvas*, const TRect&, TColor, TColor, TColor,
                                                                 TdxNavBarObjectStates) const {}

const TdxNavBarCustomSignPainter* TdxNavBarOffice11SignPainter::Instance() {
    static const TdxNavBarOffice11SignPainter painter;
    return &painter;
}

void RecolorOffice11Sign(TBitmap* sign, TColor backColor1, TColor backColor2) {
    RecolorSign(sign, [backColor1, backColor2](TdxPixels& pixels, TColor transparent) {
        const auto isBody = [transparent](TColor c) { return c != transparent && c != 0; };
        int largest = 1, smallest = 255;
        for (std::uint32_t pixel : pixels) {
            const TColor c = DIBPixelToColor(pixel);
            if (!isBody(c)) continue;
            largest = std::max(largest, static_cast<int>(GetRValue(c)));
            smallest = std::min(smallest, static_cast<int>(GetRValue(c)));
        }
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

bool TdxNavBarOffice11ExplorerBarGroupViewInfo::UsesPaneColors() {
    return TdxNavBarExplorerBarGroupViewInfo::CaptionBackColor() == clNone ||
           TdxNavBarExplorerBarGroupViewInfo::CaptionBackColor2() == clNone;
}

TColor TdxNavBarOffice11ExplorerBarGroupViewInfo::PaneColor(bool second) {
    TColor color1 = clNone;
    TColor color2 = clNone;
    GetNavPaneButtonColors(NavBar()->ActiveGroup() == Group(), HasObjectState(GetState(), sHotTracked), color1,
                           color2);
    return second ? color2 : color1;
}

TColor TdxNavBarOffice11ExplorerBarGroupViewInfo::CaptionBackColor() {
    return UsesPaneColors() ? PaneColor(false) : TdxNavBarExplorerBarGroupViewInfo::CaptionBackColor();
}

TColor TdxNavBarOffice11ExplorerBarGroupViewInfo::CaptionBackColor2() {
    return UsesPaneColors() ? PaneColor(true) : TdxNavBarExplorerBarGroupViewInfo::CaptionBackColor2();
}

std::uint8_t TdxNavBarOffice11ExplorerBarGroupViewInfo::CaptionAlphaBlend() {
    return UsesPaneColors() ? 255 : TdxNavBarExplorerBarGroupViewInfo::CaptionAlphaBlend();
}

std::uint8_t TdxNavBarOffice11ExplorerBarGroupViewInfo::CaptionAlphaBlend2() {
    return UsesPaneColors() ? 255 : TdxNavBarExplorerBarGroupViewInfo::CaptionAlphaBlend2();
}

TdxBarStyleGradientMode TdxNavBarOffice11ExplorerBarGroupViewInfo::CaptionGradientMode() {
    return UsesPaneColors() ? TdxBarStyleGradientMode::gmVertical
                            : TdxNavBarExplorerBarGroupViewInfo::CaptionGradientMode();
}

TColor TdxNavBarOffice11ExplorerBarGroupViewInfo::CaptionBorderColor() { return Office11NavPaneBorderColor(); }

// ---------------------------------------------------------------------------
// Painter
// ---------------------------------------------------------------------------

TClass TdxNavBarOffice11ExplorerBarPainter::GetViewInfoClass() {
    return TdxNavBarOffice11ExplorerBarViewInfo::StaticClass();
}

TClass TdxNavBarOffice11ExplorerBarPainter::GetGroupViewInfoClass() {
    return TdxNavBarOffice11ExplorerBarGroupViewInfo::StaticClass();
}

TClass TdxNavBarOffice11ExplorerBarPainter::GetControllerClass() {
    return TdxNavBarOffice11ExplorerBarController::StaticClass();
}

const TdxNavBarCustomSignPainter* TdxNavBarOffice11ExplorerBarPainter::SignPainterClass() {
    return TdxNavBarOffice11ExplorerBarSignPainter::Instance();
}

void TdxNavBarOffice11ExplorerBarPainter::DrawGroupControlSplitter(TdxNavBarGroupViewInfo* g) {
    const TRect r = static_cast<TdxNavBarExplorerBarGroupViewInfo*>(g)->SplitterRect;
    ButtonPainterClass()->DrawButton(Canvas(), r, g->CaptionImage(), g->CaptionBackColor(), g->CaptionBackColor2(),
                                     g->CaptionAlphaBlend(), g->CaptionAlphaBlend2(), g->CaptionGradientMode(),
                                     g->CaptionBorderColor(), g->GetState());
    TBitmap* bitmap = NavPaneSplitterBitmap();
    if (!bitmap) return;
    const TRect box = RectCenterBox(r, bitmap->Width(), bitmap->Height());
    if (box.left > r.left) Canvas()->Draw(box.left, box.top, bitmap);
}

// ---------------------------------------------------------------------------
// The unit
// ---------------------------------------------------------------------------

void StartNavBarOffice11ViewsUnit() {
    RegisterView(16, L"Office11ExplorerBarView", TdxNavBarOffice11ExplorerBarPainter::StaticClass());
    RegisterView(13, L"Office11NavigationPaneView", TdxNavBarOffice11NavPanePainter::StaticClass());
}

void FinishNavBarOffice11ViewsUnit() {
    UnregisterView(16);
    UnregisterView(13);
}
