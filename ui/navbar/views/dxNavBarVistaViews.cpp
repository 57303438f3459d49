/*
 * Builds one navigation bar look on top of the skin-based explorer bar: the painter names the view
 * info, helper and element painter classes, the view infos answer sizes, fonts and colours, and
 * the helper hands out skin elements. Whether visual styles are on is asked anew at each use and
 * not kept here, so a switch takes effect at the next call. A null element from the helper sends
 * link selection and caption text colour down the inherited path. The number given at the unit's
 * start has to be the one given up at its end.
 */
#include "ui/navbar/views/dxNavBarVistaViews.h"

#include "ui/navbar/core/dxNavBarViewsFactory.h"
#include "ui/navbar/model/dxNavBar.h"

#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/graphics/dxUxTheme.h"

namespace {

const wchar_t* const VistaFontName = L"Segoe UI";

// Shared by the text colour and the caption background, so both switch to their highlighted
// colours for the same states. If the two tests drifted apart, clHighlightText could land on a
// clWindow caption.
bool HotPressedOrSelected(TdxNavBarObjectStates state) {
    return HasObjectState(state, sHotTracked) || HasObjectState(state, sPressed) || HasObjectState(state, sSelected);
}

// The text colour of a caption or link without visual styles.
TColor PlainTextColor(TdxNavBarObjectStates state) {
    return HotPressedOrSelected(state) ? clHighlightText : clWindowText;
}

}  // namespace

// --- Painter helper ----------------------------------------------------------------

TdxSkinElement* TdxNavBarVistaPainterHelper::NavBarBackground() {
    // A null answer stands for "no element" and sends the callers to their plain drawing, so the
    // skin is not even asked for while visual styles are off.
    return dxUxTheme::IsThemeActive() ? TdxNavBarSkinBasedPainterHelper::NavBarBackground() : nullptr;
}

TdxSkinElement* TdxNavBarVistaPainterHelper::NavBarDragDropItemTarget() { return nullptr; }

TdxSkinElement* TdxNavBarVistaPainterHelper::NavBarGroupHeader() {
    return dxUxTheme::IsThemeActive() ? TdxNavBarSkinBasedPainterHelper::NavBarGroupHeader() : nullptr;
}

TdxSkinElement* TdxNavBarVistaPainterHelper::NavBarItem() {
    return dxUxTheme::IsThemeActive() ? TdxNavBarSkinBasedPainterHelper::NavBarItem() : nullptr;
}

TdxSkinElement* TdxNavBarVistaPainterHelper::NavBarSeparator() { return nullptr; }

// --- Element painters ------------------------------------------------------------------

const TdxNavBarCustomButtonPainter* TdxNavBarVistaExplorerBarButtonPainter::Instance() {
    // Built at the first call and shared by all later callers, who must not delete it. The object
    // is const, so everything a drawing needs comes in as arguments.
    static const TdxNavBarVistaExplorerBarButtonPainter painter;
    return &painter;
}

void TdxNavBarVistaExplorerBarButtonPainter::DrawButton(TCanvas* canvas, const TRect& r, TPicture*, TColor color1,
                                                        TColor, std::uint8_t, std::uint8_t, TdxBarStyleGradientMode,
                                                        TColor, TdxNavBarObjectStates) const {
    FillRectSolid(canvas->Handle(), r, color1);
}

const TdxNavBarCustomSelectionPainter* TdxNavBarVistaExplorerBarSelectionPainter::Instance() {
    static const TdxNavBarVistaExplorerBarSelectionPainter painter;
    return &painter;
}

void TdxNavBarVistaExplorerBarSelectionPainter::GetColors(TdxNavBarObjectStates state, TColor backColor,
                                                          TColor& fillColor, TColor& outerLTColor,
                                                          TColor& outerRBColor, TColor& innerLTColor,
                                                          TColor& innerRBColor) const {
    // The inherited call supplies the four frame colours and has to come first: whatever it leaves
    // in fillColor is replaced below, for every state and backColor.
    TdxNavBarCustomSelectionPainter::GetColors(state, backColor, fillColor, outerLTColor, outerRBColor, innerLTColor,
                                               innerRBColor);
    fillColor = clActiveCaption;
}

// --- View infos ------------------------------------------------------------------------

void TdxNavBarVistaExplorerBarViewInfo::GetGroupBorderOffsets(TRect& r) { r = TRect{0, 0, 0, 0}; }

int TdxNavBarVistaExplorerBarViewInfo::GetGroupCaptionHeightAddon() { return 9; }

int TdxNavBarVistaExplorerBarViewInfo::GetGroupCaptionImageIndent() { return 2; }

int TdxNavBarVistaExplorerBarViewInfo::GetDefaultSpaceBetweenGroups() { return 0; }

void TdxNavBarVistaExplorerBarViewInfo::GetGroupEdges(TPoint& p) {
    p = dxUxTheme::IsThemeActive() ? TPoint{1, 1} : TPoint{0, 0};
}

bool TdxNavBarVistaExplorerBarViewInfo::IsLinkWholeRectActive() { return true; }

void TdxNavBarVistaExplorerBarViewInfo::AssignDefaultItemHotTrackedStyle() {
    TdxNavBarExplorerBarViewInfo::AssignDefaultItemHotTrackedStyle();
    TFont* font = DefaultStyles()->ItemHotTracked()->Font();
    // Clears only the underline bit, so other style flags survive. The inherited assignment must
    // run before this, since it sets up the style being corrected.
    font->SetStyle(font->Style() & ~fsUnderline);
}

void TdxNavBarVistaExplorerBarViewInfo::AssignDefaultItemPressedStyle() {
    TdxNavBarExplorerBarViewInfo::AssignDefaultItemPressedStyle();
    TFont* font = DefaultStyles()->ItemPressed()->Font();
    font->SetStyle(font->Style() & ~fsUnderline);
}

// In the order left, top, right, bottom: 7 + 9 = 16 across and 4 + 4 = 8 down.
void TdxNavBarVistaExplorerBarViewInfo::GetLinkMarginsUnscaled(TRect& r) { r = TRect{7, 4, 9, 4}; }

TColor TdxNavBarVistaExplorerBarGroupViewInfo::CaptionBackColor() {
    const TdxNavBarObjectStates state = GetState();
    // Pressed outranks the other two states: a caption both hot and pressed gives clHotLight, one
    // that is only hot or only selected gives clActiveCaption.
    if (!HotPressedOrSelected(state)) return clWindow;
    return HasObjectState(state, sPressed) ? clHotLight : clActiveCaption;
}

// Equal ends make any gradient between the two caption colours a flat fill.
TColor TdxNavBarVistaExplorerBarGroupViewInfo::CaptionBackColor2() { return CaptionBackColor(); }

TFont* TdxNavBarVistaExplorerBarGroupViewInfo::CaptionFont() {
    TFont* font = TdxNavBarExplorerBarGroupViewInfo::CaptionFont();
    // The changes go into the font object the inherited method returns, so they have to follow
    // that call, and are made again each time the font is asked for.
    font->SetStyle(font->Style() & ~fsBold);
    font->SetName(VistaFontName);
    return font;
}

TColor TdxNavBarVistaExplorerBarGroupViewInfo::CaptionFontColor() {
    if (!dxUxTheme::IsThemeActive()) return PlainTextColor(GetState());
    TdxNavBarSkinBasedPainterHelper* helper = ExplorerBarPainterHelper(ViewInfo()->Painter());
    // Either a missing helper or a missing header element ends in the inherited colour below. The
    // helper checks the visual styles once more itself.
    if (TdxSkinElement* header = helper ? helper->NavBarGroupHeader() : nullptr) return header->TextColor();
    return TdxNavBarExplorerBarGroupViewInfo::CaptionFontColor();
}

// Has to equal the number of rows DrawGroupControlSplitter paints, one pixel each.
int TdxNavBarVistaExplorerBarGroupViewInfo::GetSplitterHeight() { return 4; }

TFont* TdxNavBarVistaExplorerBarLinkViewInfo::Font() {
    TFont* font = TdxNavBarSkinBasedExplorerBarLinkViewInfo::Font();
    font->SetName(VistaFontName);
    return font;
}

TColor TdxNavBarVistaExplorerBarLinkViewInfo::FontColor() {
    if (!dxUxTheme::IsThemeActive()) return PlainTextColor(GetState());
    return TdxNavBarSkinBasedExplorerBarLinkViewInfo::FontColor();
}

// --- Painter -------------------------------------------------------------------------------

TClass TdxNavBarVistaExplorerBarPainter::GetViewInfoClass() { return TdxNavBarVistaExplorerBarViewInfo::StaticClass(); }

TClass TdxNavBarVistaExplorerBarPainter::GetGroupViewInfoClass() {
    return TdxNavBarVistaExplorerBarGroupViewInfo::StaticClass();
}

TClass TdxNavBarVistaExplorerBarPainter::GetLinkViewInfoClass() {
    return TdxNavBarVistaExplorerBarLinkViewInfo::StaticClass();
}

TClass TdxNavBarVistaExplorerBarPainter::GetPainterHelperClass() { return TdxNavBarVistaPainterHelper::StaticClass(); }

void TdxNavBarVistaExplorerBarPainter::GetDefaultSkinName(std::wstring& name) { name = L"Vista"; }

const TdxNavBarCustomButtonPainter* TdxNavBarVistaExplorerBarPainter::ButtonPainterClass() {
    return TdxNavBarVistaExplorerBarButtonPainter::Instance();
}

const TdxNavBarCustomSelectionPainter* TdxNavBarVistaExplorerBarPainter::SelectionPainterClass() {
    return TdxNavBarVistaExplorerBarSelectionPainter::Instance();
}

void TdxNavBarVistaExplorerBarPainter::DrawBackground() {
    TdxNavBarSkinBasedExplorerBarPainter::DrawBackground();
    // Drawn after the inherited background so that the skin's element lies on top of it.
    DrawSkinElement(PainterHelper()->NavBarBackground(), Canvas(), NavBar()->ClientRect());
}

void TdxNavBarVistaExplorerBarPainter::DrawLinkSelection(TdxNavBarLinkViewInfo* l) {
    // A false result means nothing was drawn from the skin, as when the helper answers null
    // without visual styles; only then does the inherited selection run, so the two are not
    // painted over each other.
    if (!DrawSkinElement(PainterHelper()->NavBarItem(), Canvas(), l->GetSelectionRect(), 0,
                         GetSkinElementState(l->GetState())))
        TdxNavBarSkinBasedExplorerBarPainter::DrawLinkSelection(l);
}

void TdxNavBarVistaExplorerBarPainter::DrawGroupControlSplitter(TdxNavBarGroupViewInfo* g) {
    // The cast is unchecked and relies on the group view info class this painter names, which
    // derives from the explorer bar's.
    const TRect r = static_cast<TdxNavBarExplorerBarGroupViewInfo*>(g)->SplitterRect;
    const TColor rows[] = {clBtnHighlight, clBtnFace, clBtnFace, clBtnHighlight};
    const HDC dc = Canvas()->Handle();
    // Each row is one pixel high: with r.top = 100 the rows cover 100 to 101, 101 to 102, 102 to
    // 103 and 103 to 104. The loop count, the array and GetSplitterHeight must change together.
    for (int i = 0; i < 4; ++i) FillRectSolid(dc, TRect{r.left, r.top + i, r.right, r.top + i + 1}, rows[i]);
}

// --- The unit ----------------------------------------------------------------------------------

void StartNavBarVistaViewsUnit() {
    RegisterView(19, L"VistaExplorerBarView", TdxNavBarVistaExplorerBarPainter::StaticClass());
}

// Must name the same number as RegisterView above, or the painter class stays registered after the
// unit has ended.
void FinishNavBarVistaViewsUnit() { UnregisterView(19); }
