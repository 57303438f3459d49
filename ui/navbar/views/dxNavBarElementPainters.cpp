/*
 * Draws a navigation bar part by part, turning view info values into calls on small stateless
 * painter objects. TdxNavBarElementPainter reads rectangles, colours, images and states, picks an
 * element painter through a virtual class function and passes everything on as arguments. The
 * group background, button, hint and GDI+ drop-target painters all end in
 * TdxNavBarCustomBackgroundPainter, which tiles a picture or erases, then lays colours on top. The
 * border, sign and scroll-button painters draw nothing here and exist to be overridden. Drawing a
 * scroll button also removes its rectangle from the clip region, so the order of the draw steps
 * matters.
 */
#include "ui/navbar/views/dxNavBarElementPainters.h"

#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/views/dxNavBarGraphics.h"

#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/graphics/dxOffice11.h"

#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"

#include <algorithm>
#include <memory>

// Read on every DrawImage call, so a change shows at the next paint and needs no other notice.
bool ForceEnabledImages = false;

// ---------------------------------------------------------------------------
// Images
// ---------------------------------------------------------------------------

const TdxNavBarCustomImagePainter* TdxNavBarCustomImagePainter::Instance() {
    // Built on the first call and shared from then on; callers get a const pointer that they must
    // not delete. The other Instance functions work the same way.
    static const TdxNavBarCustomImagePainter painter;
    return &painter;
}

void TdxNavBarCustomImagePainter::DrawImage(TCanvas* canvas, TCustomImageList* imageList, int imageIndex,
                                            const TRect& r, bool enabled) const {
    if (!HasImageAt(imageList, imageIndex)) return;
    const HDC dc = canvas->Handle();
    const int saved = SaveDC(dc);
    // Restores the DC on every way out, also when Draw throws. Passing the saved level rather than
    // -1 returns to exactly this state even if the drawing left further saved levels behind.
    const TScopeGuard restore([dc, saved] { RestoreDC(dc, saved); });
    imageList->Draw(canvas, r.left, r.top, imageIndex, enabled || ForceEnabledImages);
}

// ---------------------------------------------------------------------------
// Backgrounds
// ---------------------------------------------------------------------------

namespace {

// Copies of graphic from r's top-left, clipped to r.
void TilePicture(TCanvas* canvas, const TRect& r, TGraphic* graphic) {
    // Declared outside the if because tile points into it: the bitmap must live until the last
    // copy has been drawn.
    std::unique_ptr<TBitmap> converted;
    TGraphic* tile = graphic;
    // A graphic that is already a bitmap is tiled directly. Any other kind is rendered once into a
    // bitmap, so that the loop below repeats a plain bitmap copy instead of rendering the graphic
    // for each tile.
    if (!dynamic_cast<TBitmap*>(graphic)) {
        converted = std::make_unique<TBitmap>(graphic->Width(), graphic->Height(), pf24bit);
        // The graphic is only read: its change notice stays quiet meanwhile.
        TNotifyEvent onChange = std::move(graphic->OnChange);
        graphic->OnChange = nullptr;
        // The handler comes back at the end of this if block, before the tiling starts, and also
        // when Draw throws. Without the guard a failed draw would leave the graphic without its
        // change handler.
        const TScopeGuard restore([&] { graphic->OnChange = std::move(onChange); });
        converted->Canvas()->Draw(0, 0, graphic);
        tile = converted.get();
    }
    const int width = tile->Width();
    const int height = tile->Height();
    // A zero width or height would keep the loops below from ever advancing.
    if (width <= 0 || height <= 0) return;
    const HDC dc = canvas->Handle();
    const int saved = SaveDC(dc);
    const TScopeGuard restore([dc, saved] { RestoreDC(dc, saved); });
    // The clip is intersected with the one already set, so tiles stay inside both r and whatever
    // area the caller had limited drawing to.
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    // Whole tiles are drawn and the clip cuts the last ones. With r 100 wide and a tile 40 wide,
    // copies start at 0, 40 and 80, and the third is cut at 100.
    for (int y = r.top; y < r.bottom; y += height)
        for (int x = r.left; x < r.right; x += width) canvas->Draw(x, y, tile);
}

// One channel's step i of n + 1 from a towards a + delta; a lone step (n
// 0) stays at a, where MulDiv would answer -1 for the zero divisor.
int GradientStep(int i, int delta, int n) { return n == 0 ? 0 : MulDiv(i, delta, n); }

}  // namespace

const TdxNavBarCustomBackgroundPainter* TdxNavBarCustomBackgroundPainter::Instance() {
    static const TdxNavBarCustomBackgroundPainter painter;
    return &painter;
}

// Paints two layers, of which the second lies over the first: picture or erase colour below,
// color1 and color2 above. A usable picture replaces the erase, so backgroundColor does not show
// behind it even when eraseBackground is true.
void TdxNavBarCustomBackgroundPainter::DrawBackground(TCanvas* canvas, const TRect& r, TPicture* picture,
                                                      bool eraseBackground, TColor backgroundColor, TColor color1,
                                                      TColor color2, std::uint8_t alpha1, std::uint8_t alpha2,
                                                      TdxBarStyleGradientMode mode) const {
    if (RectIsEmpty(r)) return;
    const HDC dc = canvas->Handle();
    TGraphic* graphic = picture ? picture->Graphic() : nullptr;
    if (graphic && !graphic->Empty())
        TilePicture(canvas, r, graphic);
    else if (eraseBackground)
        FillRectSolid(dc, r, backgroundColor);
    // One clNone is enough to drop the whole colour layer; the picture or erase colour drawn above
    // then stays as it is.
    if (color1 == clNone || color2 == clNone) return;
    // Compares the TColor values as given, so a system colour and its equal RGB value count as
    // different here. FillSoftwareGradient compares again after conversion.
    if (color1 == color2 && alpha1 == 255 && alpha2 == 255)
        FillRectSolid(dc, r, color1);
    else if (IsGdiPlusAvailable())
        GradientFillRect(dc, r, color1, color2, alpha1, alpha2, mode);
    else if (alpha1 != 0 || alpha2 != 0)
        FillSoftwareGradient(dc, r, color1, color2, mode);
}

void TdxNavBarCustomBackgroundPainter::FillSoftwareGradient(HDC dc, const TRect& r, TColor color1, TColor color2,
                                                            TdxBarStyleGradientMode mode) {
    const COLORREF a = ColorToRGB(color1);
    const COLORREF b = ColorToRGB(color2);
    // Two different TColor values can resolve to one RGB value, and one solid fill then replaces
    // the whole grid of cells.
    if (a == b) return FillRectSolid(dc, r, static_cast<TColor>(a));
    const int width = RectWidth(r);
    const int height = RectHeight(r);
    if (width <= 0 || height <= 0) return;
    // A channel has 256 possible values, so more steps along one direction could show no further
    // shades. The two limits also cap the work at 65,536 fills, however large r is.
    const int columns = std::min(width, 256);
    const int rows = std::min(height, 256);
    const int ca[3] = {GetRValue(a), GetGValue(a), GetBValue(a)};
    const int cb[3] = {GetRValue(b), GetGValue(b), GetBValue(b)};
    for (int i = 0; i < columns; ++i) {
        // Both edges come from the same formula, so the right edge of column i is the left edge of
        // column i + 1 and rounding leaves no gap or overlap. For width 1000 and 256 columns the
        // edges run 0, 4, 8, 12, 16, 20, 23, and the last one is exactly 1000.
        const int left = r.left + MulDiv(i, width, columns);
        const int right = r.left + MulDiv(i + 1, width, columns);
        if (right <= left) continue;
        for (int j = 0; j < rows; ++j) {
            const int top = r.top + MulDiv(j, height, rows);
            const int bottom = r.top + MulDiv(j + 1, height, rows);
            if (bottom <= top) continue;
            int channel[3];
            for (int k = 0; k < 3; ++k) {
                const int delta = cb[k] - ca[k];
                switch (mode) {
                case TdxBarStyleGradientMode::gmHorizontal:
                    // The divisor is columns - 1 so that the last column lands exactly on color2.
                    // With 5 columns and a channel going from 0 to 200, column 2 gets MulDiv(2,
                    // 200, 4) = 100 and column 4 gets 200.
                    channel[k] = ca[k] + GradientStep(i, delta, columns - 1);
                    break;
                case TdxBarStyleGradientMode::gmVertical:
                    channel[k] = ca[k] + GradientStep(j, delta, rows - 1);
                    break;
                case TdxBarStyleGradientMode::gmForwardDiagonal:
                    // The mean of the horizontal and vertical steps: color1 at the top left,
                    // color2 at the bottom right. With a delta of 200 the top right cell gets (200
                    // + 0) / 2 = 100, halfway between them.
                    channel[k] = ca[k] + (GradientStep(i, delta, columns - 1) + GradientStep(j, delta, rows - 1)) / 2;
                    break;
                case TdxBarStyleGradientMode::gmBackwardDiagonal:
                    // The same mean with columns counted from the right, which puts color1 at the
                    // top right and color2 at the bottom left.
                    channel[k] = ca[k] + (GradientStep(columns - 1 - i, delta, columns - 1) +
                                          GradientStep(j, delta, rows - 1)) / 2;
                    break;
                }
            }
            FillRectSolid(dc, TRect{left, top, right, bottom},
                          static_cast<TColor>(RGB(channel[0], channel[1], channel[2])));
        }
    }
}

const TdxNavBarCustomGroupBackgroundPainter* TdxNavBarCustomGroupBackgroundPainter::Instance() {
    static const TdxNavBarCustomGroupBackgroundPainter painter;
    return &painter;
}

void TdxNavBarCustomGroupBackgroundPainter::DrawBackground(TCanvas* canvas, const TRect& r, TPicture* picture,
                                                           TColor color1, TColor color2, std::uint8_t alpha1,
                                                           std::uint8_t alpha2, TdxBarStyleGradientMode mode) const {
    // Erasing is off, so without a picture or colours the area keeps what was painted before. The
    // call goes to the shared background painter directly; a view that answers another
    // BackgroundPainterClass does not change group backgrounds by it.
    TdxNavBarCustomBackgroundPainter::Instance()->DrawBackground(canvas, r, picture, false, clNone, color1, color2,
                                                                 alpha1, alpha2, mode);
}

// ---------------------------------------------------------------------------
// The drop-target painters
// ---------------------------------------------------------------------------

const TdxNavBarCustomDropTargetGroupPainter* TdxNavBarCustomDropTargetGroupPainter::Instance() {
    static const TdxNavBarCustomDropTargetGroupPainter painter;
    return &painter;
}

void TdxNavBarCustomDropTargetGroupPainter::DrawTargetSelection(TCanvas* canvas, const TRect& r, TColor color1,
                                                                TColor color2, std::uint8_t alpha1,
                                                                std::uint8_t alpha2,
                                                                TdxBarStyleGradientMode mode) const {
    // GDI+ can blend the fill so that the caption stays readable under it. The software gradient
    // ignores the alphas and would hide the caption, hence the frame in its place.
    if (IsGdiPlusAvailable()) {
        TdxNavBarCustomBackgroundPainter::Instance()->DrawBackground(canvas, r, nullptr, false, clNone, color1, color2,
                                                                     alpha1, alpha2, mode);
        return;
    }
    TcxCanvas frame(canvas);
    frame.DrawTwoColorFrame(r, color1, color1, cxBordersAll, 2);
}

const TdxNavBarCustomDropTargetLinkPainter* TdxNavBarCustomDropTargetLinkPainter::Instance() {
    static const TdxNavBarCustomDropTargetLinkPainter painter;
    return &painter;
}

void TdxNavBarCustomDropTargetLinkPainter::DrawTargetMark(TCanvas* canvas, const TPoint& p0, const TPoint& p1,
                                                          const TPoint& p2, const TPoint& p3, const TPoint& p4,
                                                          const TPoint& p5, TColor color) const {
    if (color == clNone) return;
    // Pen and brush both take the colour, and both are needed. When the points collapse to a line
    // the polygon has no area for the brush to fill, and it is the pen's outline that shows. The
    // canvas keeps these settings afterwards.
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetColor(color);
    const TPoint points[] = {p0, p1, p2, p0, p3, p4, p5};
    canvas->Polygon(points, 7);
}

const TdxNavBarCustomHintPainter* TdxNavBarCustomHintPainter::Instance() {
    static const TdxNavBarCustomHintPainter painter;
    return &painter;
}

void TdxNavBarCustomHintPainter::DrawHint(TCanvas* canvas, const TRect& r, const std::wstring& text, TPicture* picture,
                                          TColor color1, TColor color2, std::uint8_t alpha1, std::uint8_t alpha2,
                                          TdxBarStyleGradientMode mode, TFont* font) const {
    if (text.empty()) return;
    TdxNavBarCustomBackgroundPainter::Instance()->DrawBackground(canvas, r, picture, true, clInfoBk, color1, color2,
                                                                 alpha1, alpha2, mode);
    // DrawEdge wants a writable RECT, so it gets a copy. BF_ADJUST is not passed, so the text
    // rectangle is worked out separately below.
    RECT edge = r;
    DrawEdge(canvas->Handle(), &edge, BDR_RAISEDOUTER, BF_RECT);
    // One pixel on each side makes room for the edge, then two more are taken at the left and top.
    // For r (0, 0, 100, 40) the text rectangle is (3, 3, 99, 39).
    TRect textRect = RectInflate(r, -1, -1);
    textRect.left += 2;
    textRect.top += 2;
    canvas->SetFont(font);
    cxDrawCanvasText(canvas, text, textRect, clDefault, DT_WORDBREAK | DT_NOPREFIX);
}

const TdxNavBarCustomGroupBorderPainter* TdxNavBarCustomGroupBorderPainter::Instance() {
    static const TdxNavBarCustomGroupBorderPainter painter;
    return &painter;
}

// DrawGroupBorder calls this for expanded groups; a view gets a border by answering another
// painter from GroupBorderPainterClass.
void TdxNavBarCustomGroupBorderPainter::DrawBorder(TCanvas*, const TRect&, TColor, bool) const {}

const TdxNavBarCustomSignPainter* TdxNavBarCustomSignPainter::Instance() {
    static const TdxNavBarCustomSignPainter painter;
    return &painter;
}

void TdxNavBarCustomSignPainter::DrawSign(TCanvas*, const TRect&, TColor, TColor, TColor,
                                          TdxNavBarObjectStates) const {}

// ---------------------------------------------------------------------------
// Buttons
// ---------------------------------------------------------------------------

const TdxNavBarCustomButtonPainter* TdxNavBarCustomButtonPainter::Instance() {
    static const TdxNavBarCustomButtonPainter painter;
    return &painter;
}

void TdxNavBarCustomButtonPainter::DrawButton(TCanvas* canvas, const TRect& r, TPicture* picture, TColor color1,
                                              TColor color2, std::uint8_t alpha1, std::uint8_t alpha2,
                                              TdxBarStyleGradientMode mode, TColor, TdxNavBarObjectStates) const {
    // With erasing off clBtnFace is not painted, so a caption with neither picture nor colours
    // shows the background behind it.
    TdxNavBarCustomBackgroundPainter::Instance()->DrawBackground(canvas, r, picture, false, clBtnFace, color1, color2,
                                                                 alpha1, alpha2, mode);
}

const TdxNavBarCustomScrollButtonsPainter* TdxNavBarCustomScrollButtonsPainter::Instance() {
    static const TdxNavBarCustomScrollButtonsPainter painter;
    return &painter;
}

void TdxNavBarCustomScrollButtonsPainter::DrawBottomButton(TCanvas*, const TRect&, const TdxNavBarCustomButtonPainter*,
                                                           TColor, TColor, std::uint8_t, std::uint8_t,
                                                           TdxBarStyleGradientMode, TColor,
                                                           TdxNavBarObjectStates) const {}

void TdxNavBarCustomScrollButtonsPainter::DrawTopButton(TCanvas*, const TRect&, const TdxNavBarCustomButtonPainter*,
                                                        TColor, TColor, std::uint8_t, std::uint8_t,
                                                        TdxBarStyleGradientMode, TColor,
                                                        TdxNavBarObjectStates) const {}

// ---------------------------------------------------------------------------
// Selections
// ---------------------------------------------------------------------------

const TdxNavBarCustomSelectionPainter* TdxNavBarCustomSelectionPainter::Instance() {
    static const TdxNavBarCustomSelectionPainter painter;
    return &painter;
}

void TdxNavBarCustomSelectionPainter::GetColors(TdxNavBarObjectStates, TColor, TColor& fillColor,
                                                TColor& outerLTColor, TColor& outerRBColor, TColor& innerLTColor,
                                                TColor& innerRBColor) const {
    fillColor = outerLTColor = outerRBColor = innerLTColor = innerRBColor = clNone;
}

// Fixed sequence for derived painters: check the state, ask GetColors for five colours, then draw.
// A derived class normally needs to override only GetColors, and a link in none of the three
// states never reaches it.
void TdxNavBarCustomSelectionPainter::DrawSelection(TCanvas* canvas, const TRect& r, TdxNavBarObjectStates state,
                                                    TColor backColor) const {
    if (!HasObjectState(state, sHotTracked) && !HasObjectState(state, sPressed) && !HasObjectState(state, sSelected))
        return;
    TColor fill = clNone, outerLT = clNone, outerRB = clNone, innerLT = clNone, innerRB = clNone;
    GetColors(state, backColor, fill, outerLT, outerRB, innerLT, innerRB);
    DrawDoubleFrame(canvas, r, outerLT, outerRB, innerLT, innerRB);
    // The fill starts one pixel inside r and comes after the frame, so the outermost ring stays
    // visible.
    if (fill != clNone) FillRectSolid(canvas->Handle(), RectInflate(r, -1, -1), fill);
}

bool TdxNavBarCustomSelectionPainter::IsPressed(TdxNavBarObjectStates state) const {
    return HasObjectState(state, sPressed) || HasObjectState(state, sSelected);
}

// Hides the base class's Instance and answers the base type, so a view can return it from
// SelectionPainterClass as it stands.
const TdxNavBarCustomSelectionPainter* TdxNavBarUltraFlatSelectionPainter::Instance() {
    static const TdxNavBarUltraFlatSelectionPainter painter;
    return &painter;
}

void TdxNavBarUltraFlatSelectionPainter::GetColors(TdxNavBarObjectStates state, TColor, TColor& fillColor,
                                                   TColor& outerLTColor, TColor& outerRBColor, TColor& innerLTColor,
                                                   TColor& innerRBColor) const {
    // System colours are resolved at each call, so a change of the system's colour scheme takes
    // effect at the next paint.
    outerLTColor = outerRBColor = static_cast<TColor>(ColorToRGB(clHighlight));
    // IsPressed is virtual and picks the mix. A link that is only hot or only selected gets the
    // second one.
    fillColor = IsPressed(state) ? NearestScreenColor(MixSystemColors(14, 44, 40))
                                 : NearestScreenColor(MixSystemColors(-2, 30, 72));
    innerLTColor = innerRBColor = clNone;
}

bool TdxNavBarUltraFlatSelectionPainter::IsPressed(TdxNavBarObjectStates state) const {
    // Narrower than the base rule: a selected link keeps the unpressed mix even while it is held
    // down.
    return HasObjectState(state, sPressed) && !HasObjectState(state, sSelected);
}

// ---------------------------------------------------------------------------
// TdxNavBarElementPainter
// ---------------------------------------------------------------------------

void TdxNavBarElementPainter::DrawBackground() {
    TdxNavBarViewInfo* viewInfo = ViewInfo();
    // Erasing is on here, unlike for groups and captions: the bar's own colour lies under
    // everything, and gradients with partial alphas blend over it.
    BackgroundPainterClass()->DrawBackground(Canvas(), NavBar()->ClientRect(), viewInfo->BgImage(), true,
                                             NavBar()->Color(), viewInfo->BgBackColor(), viewInfo->BgBackColor2(),
                                             viewInfo->BgAlphaBlend(), viewInfo->BgAlphaBlend2(),
                                             viewInfo->BgGradientMode());
}

void TdxNavBarElementPainter::DrawGroupBackground(TdxNavBarGroupViewInfo* g) {
    GroupBackgroundPainterClass()->DrawBackground(Canvas(), g->ItemsRect, g->BgImage(), g->BgBackColor(),
                                                  g->BgBackColor2(), g->BgAlphaBlend(), g->BgAlphaBlend2(),
                                                  g->BgGradientMode());
}

void TdxNavBarElementPainter::DrawGroupBorder(TdxNavBarGroupViewInfo* g) {
    if (!ViewInfo()->IsGroupExpanded(g->Group())) return;
    GroupBorderPainterClass()->DrawBorder(Canvas(), g->ItemsRect, g->BorderColor(), g->IsCaptionVisible());
}

void TdxNavBarElementPainter::DrawGroupCaptionButton(TdxNavBarGroupViewInfo* g) {
    ButtonPainterClass()->DrawButton(Canvas(), g->CaptionRect, g->CaptionImage(), g->CaptionBackColor(),
                                     g->CaptionBackColor2(), g->CaptionAlphaBlend(), g->CaptionAlphaBlend2(),
                                     g->CaptionGradientMode(), g->CaptionBorderColor(), g->GetState());
}

void TdxNavBarElementPainter::DrawGroupCaptionImage(TdxNavBarGroupViewInfo* g) {
    // Passes true for enabled, so a caption image is never greyed, whatever the group's state.
    ImagePainterClass()->DrawImage(Canvas(), g->GetImageList(), g->GetImageIndex(), g->ImageRect, true);
}

void TdxNavBarElementPainter::DrawGroupCaptionSign(TdxNavBarGroupViewInfo* g) {
    if (!g->Group()->ShowExpandButton()) return;
    SignPainterClass()->DrawSign(Canvas(), g->SignRect, g->CaptionSignColor(), g->CaptionBackColor(),
                                 g->CaptionBackColor2(), g->GetState());
}

void TdxNavBarElementPainter::DrawGroupControl(TCanvas* canvas, const TRect& r, TdxNavBarGroupViewInfo* g) {
    // Draws on the canvas passed in, not on Canvas(), so r must be in that canvas's coordinates.
    // The painter is the one used for the items area, given the group's control values instead.
    GroupBackgroundPainterClass()->DrawBackground(canvas, r, g->ControlImage(), g->ControlBackColor(),
                                                  g->ControlBackColor2(), g->ControlAlphaBlend(),
                                                  g->ControlAlphaBlend2(), g->ControlGradientMode());
}

void TdxNavBarElementPainter::DrawLinkImage(TdxNavBarLinkViewInfo* l) {
    // When disabled images are in use they are drawn as enabled, since greying them as well would
    // apply the disabled look twice.
    ImagePainterClass()->DrawImage(Canvas(), l->GetImageList(), l->GetImageIndex(), l->ImageRect,
                                   l->IsEnabled() || l->UseDisabledImages());
    // An empty caption rectangle means there is no text to carry the focus, so the frame goes
    // round the image. With a caption present this step draws no frame.
    if (RectIsEmpty(l->CaptionRect) && l->IsFocused()) DrawFocusRect(RectInflate(l->ImageRect, 1, 1), l->FontColor());
}

void TdxNavBarElementPainter::DrawLinkSelection(TdxNavBarLinkViewInfo* l) {
    if (!l->Item()->Enabled()) return;
    // The group's background colour is handed on for painters that derive their colours from it;
    // both selection painters here ignore it.
    SelectionPainterClass()->DrawSelection(Canvas(), l->GetSelectionRect(), l->GetState(),
                                           l->GroupViewInfo()->BgBackColor());
}

void TdxNavBarElementPainter::DrawDropTargetGroupSelection() {
    TdxCustomNavBar* navBar = NavBar();
    if (!navBar->IsDragging() || !navBar->DraggedGroup() || !navBar->AllowDropGroup()) return;
    TdxNavBarViewInfo* v = ViewInfo();
    const TPoint p = navBar->LastMousePoint();
    // The caption is tried before the items area, but the highlight goes on the caption in both
    // cases, so pointing at a group's links lights up its caption.
    TdxNavBarGroupViewInfo* target = v->GetGroupViewInfoAtCaptionPos(p);
    if (!target) target = v->GetGroupViewInfoAtItemsPos(p);
    if (!target || target->Group() == navBar->DraggedGroup()) return;
    DropTargetGroupPainterClass()->DrawTargetSelection(
        Canvas(), target->CaptionRect, v->DragDropGroupTargetBackColor(), v->DragDropGroupTargetBackColor2(),
        v->DragDropGroupTargetAlphaBlend(), v->DragDropGroupTargetAlphaBlend2(), v->DragDropGroupTargetGradient());
}

void TdxNavBarElementPainter::DrawDropTargetLinkSelection() {
    TdxCustomNavBar* navBar = NavBar();
    if (!navBar->IsDragging() || !navBar->AllowDropLink()) return;
    // A dragged item takes precedence and leaves movedLink null. The neighbour check below then
    // does not apply, and the mark can appear in any gap.
    TdxNavBarItemLink* movedLink = navBar->DraggedItem() ? nullptr : navBar->DraggedLink();
    if (!movedLink && !navBar->DraggedItem()) return;
    TdxNavBarGroupViewInfo* group = nullptr;
    TdxNavBarLinkViewInfo* next = nullptr;
    TdxNavBarLinkViewInfo* prev = nullptr;
    // Fills group, next and prev by reference. Mind the order: next comes before prev here, but
    // after it in DrawDropTargetLinkMark.
    ViewInfo()->GetViewInfoAtDragPosition(navBar->LastMousePoint(), group, next, prev);
    // A group without a link on either side of the position gets no mark. DrawDropTargetLinkMark
    // relies on this, because it reads next whenever prev is null.
    if (!group || (!prev && !next)) return;
    // In both gaps beside a moved link a drop would change nothing. With links A, B, C and B being
    // dragged, the gap after A has B as next and the gap before C has B as prev; neither gets a
    // mark.
    if (movedLink && ((prev && prev->Link() == movedLink) || (next && next->Link() == movedLink))) return;
    DrawDropTargetLinkMark(group, prev, next);
}

// At least one of prev and next must be set. With both, prev decides where the line lies, while
// next still affects the shape of the arrow heads.
void TdxNavBarElementPainter::DrawDropTargetLinkMark(TdxNavBarGroupViewInfo* g, TdxNavBarLinkViewInfo* prev,
                                                     TdxNavBarLinkViewInfo* next) {
    const bool iconView = g->IsIconView();
    TPoint s;
    TPoint e;
    if (prev) {
        const TRect& r = prev->Rect;
        s = iconView ? TPoint{r.right, r.top} : TPoint{r.left, r.bottom};
        e = TPoint{r.right, r.bottom};
    } else {
        const TRect& r = next->Rect;
        s = TPoint{r.left, r.top};
        e = iconView ? TPoint{r.left, r.bottom} : TPoint{r.right, r.top};
    }
    TRect area = g->ItemsRect;
    // The extra pixel admits an end that lies exactly on the border of the items area, such as the
    // bottom edge of a last link that fills it. Both ends must be inside, so a link scrolled
    // partly out of the area may get no mark.
    InflateRect(&area, 1, 1);
    if (!RectContainsPoint(area, s) || !RectContainsPoint(area, e)) return;
    TdxNavBarViewInfo* v = ViewInfo();
    TPoint p[6];
    if (iconView) {
        // Three points at each end collapse the polygon into a plain vertical line between the two
        // icons.
        p[0] = p[1] = p[2] = s;
        p[3] = p[4] = p[5] = e;
    } else {
        const int indent = v->GetDropTargetLinkMarkIndent();
        // Integer division: a mark height of 7 gives 3 pixels above and 3 below the line.
        const int half = v->GetDropTargetLinkMarkHeight() / 2;
        // The width is the group's, not the link's, while the left end comes from the link's
        // rectangle.
        const int width = g->Rect.right - g->Rect.left;
        p[0] = TPoint{s.x + indent, s.y};
        // A head reaches only towards a link that exists. Without prev its upper half collapses to
        // s, without next its lower half does. With s (10, 50), indent 4, half 3, width 100 and
        // both links present, the left head is (14, 50), (10, 47), (10, 53) and the right one
        // (105, 50), (109, 47), (109, 53).
        p[1] = prev ? TPoint{s.x, s.y - half} : s;
        p[2] = next ? TPoint{s.x, s.y + half} : s;
        p[3] = TPoint{s.x + width - indent - 1, e.y};
        p[4] = TPoint{s.x + width - 1, p[1].y};
        p[5] = TPoint{s.x + width - 1, p[2].y};
    }
    DropTargetLinkPainterClass()->DrawTargetMark(Canvas(), p[0], p[1], p[2], p[3], p[4], p[5],
                                                 v->DragDropItemTargetBackColor());
}

void TdxNavBarElementPainter::DrawBottomScrollButton() {
    TdxNavBarViewInfo* v = ViewInfo();
    const TRect r = v->BottomScrollButtonRect;
    // ButtonPainterClass goes along as an argument so that a scroll painter can draw its face in
    // the view's own button style.
    ScrollButtonsPainterClass()->DrawBottomButton(
        Canvas(), r, ButtonPainterClass(), v->BottomScrollButtonBackColor(), v->BottomScrollButtonBackColor2(),
        v->BottomScrollButtonAlphaBlend(), v->BottomScrollButtonAlphaBlend2(), v->BottomScrollButtonGradientMode(),
        v->BorderColor(), v->GetBottomScrollButtonState());
    // Happens even if the painter drew nothing, as the one here does. Content that the button
    // overlaps must be drawn after this step, or it would already lie under the button.
    cxCanvas()->ExcludeClipRect(r);
}

void TdxNavBarElementPainter::DrawTopScrollButton() {
    TdxNavBarViewInfo* v = ViewInfo();
    const TRect r = v->TopScrollButtonRect;
    ScrollButtonsPainterClass()->DrawTopButton(
        Canvas(), r, ButtonPainterClass(), v->TopScrollButtonBackColor(), v->TopScrollButtonBackColor2(),
        v->TopScrollButtonAlphaBlend(), v->TopScrollButtonAlphaBlend2(), v->TopScrollButtonGradientMode(),
        v->BorderColor(), v->GetTopScrollButtonState());
    // As for the bottom button, later drawing on this canvas leaves the rectangle alone.
    cxCanvas()->ExcludeClipRect(r);
}

// These class functions are asked again at every draw step and their answers are not stored, so an
// override may choose a different painter from one call to the next. They must not answer null,
// since the callers use the result unchecked.
const TdxNavBarCustomBackgroundPainter* TdxNavBarElementPainter::BackgroundPainterClass() {
    return TdxNavBarCustomBackgroundPainter::Instance();
}
const TdxNavBarCustomButtonPainter* TdxNavBarElementPainter::ButtonPainterClass() {
    return TdxNavBarCustomButtonPainter::Instance();
}
const TdxNavBarCustomDropTargetGroupPainter* TdxNavBarElementPainter::DropTargetGroupPainterClass() {
    return TdxNavBarCustomDropTargetGroupPainter::Instance();
}
const TdxNavBarCustomDropTargetLinkPainter* TdxNavBarElementPainter::DropTargetLinkPainterClass() {
    return TdxNavBarCustomDropTargetLinkPainter::Instance();
}
const TdxNavBarCustomGroupBackgroundPainter* TdxNavBarElementPainter::GroupBackgroundPainterClass() {
    return TdxNavBarCustomGroupBackgroundPainter::Instance();
}
const TdxNavBarCustomGroupBorderPainter* TdxNavBarElementPainter::GroupBorderPainterClass() {
    return TdxNavBarCustomGroupBorderPainter::Instance();
}
const TdxNavBarCustomImagePainter* TdxNavBarElementPainter::ImagePainterClass() {
    return TdxNavBarCustomImagePainter::Instance();
}
const TdxNavBarCustomScrollButtonsPainter* TdxNavBarElementPainter::ScrollButtonsPainterClass() {
    return TdxNavBarCustomScrollButtonsPainter::Instance();
}
const TdxNavBarCustomSelectionPainter* TdxNavBarElementPainter::SelectionPainterClass() {
    return TdxNavBarCustomSelectionPainter::Instance();
}
const TdxNavBarCustomSignPainter* TdxNavBarElementPainter::SignPainterClass() {
    return TdxNavBarCustomSignPainter::Instance();
}

void TdxNavBarElementPainter::DoDrawHint(TCanvas* canvas, const TRect& r) {
    TdxNavBarViewInfo* viewInfo = ViewInfo();
    // Uses the shared hint painter directly, with no class function in between, so a view with a
    // different hint has to override DoDrawHint. The drawing goes to the canvas passed in, not to
    // Canvas().
    TdxNavBarCustomHintPainter::Instance()->DrawHint(canvas, r, viewInfo->HintText, viewInfo->HintImage(),
                                                     viewInfo->HintBackColor(), viewInfo->HintBackColor2(),
                                                     viewInfo->HintAlphaBlend(), viewInfo->HintAlphaBlend2(),
                                                     viewInfo->HintGradientMode(), viewInfo->HintFont());
}
