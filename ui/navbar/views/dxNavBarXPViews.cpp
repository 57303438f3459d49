/*
 * Draws three navigation bar views with Windows visual styles, each falling back to inherited
 * drawing when no theme can be opened. The painters of the views hand out shared, stateless
 * element painters, which try a theme part or a shell-style bitmap first and pass the same
 * arguments on to their base class otherwise. The view infos choose colours, fonts and sizes in
 * the same way, so a view stays usable with themes off. The explorer bar view also depends on
 * shell-style resources, which its view info acquires, refreshes and releases and which the
 * painters and fonts read through free functions.
 */
#include "ui/navbar/views/dxNavBarXPViews.h"

#include "ui/navbar/core/dxNavBarViewsFactory.h"
#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/views/dxNavBarGraphics.h"
#include "ui/navbar/views/dxNavBarShellStyle.h"

#include "ui/foundation/graphics/dxUxTheme.h"

#include <cstring>

namespace {

// Windows visual-styles parts, states and properties.
constexpr int TABP_BODY = 10;
// The part numbers below have meaning only together with the theme class they are used with:
// BP_PUSHBUTTON, TP_BUTTON, SBP_ARROWBTN and EBP_HEADERBACKGROUND are all 1 but belong to the
// button, toolbar, scroll bar and explorer bar classes.
constexpr int BP_PUSHBUTTON = 1;
constexpr int TP_BUTTON = 1;
constexpr int SBP_ARROWBTN = 1;
constexpr int EBP_HEADERBACKGROUND = 1;
constexpr int EBP_NORMALGROUPBACKGROUND = 5;
constexpr int EBP_NORMALGROUPHEAD = 8;
constexpr int EBP_SPECIALGROUPHEAD = 12;
// Property numbers, unlike parts, mean the same in all theme classes. A theme need not define each
// of them for a part, which is why the colour lookups below have a second choice and a fallback.
constexpr int TMT_BORDERCOLOR = 3801;
constexpr int TMT_FILLCOLOR = 3802;
constexpr int TMT_GRADIENTCOLOR1 = 3810;
constexpr int TMT_GRADIENTCOLOR2 = 3811;

// Red and blue are both 255, so the value reads the same in RGB and in BGR byte order.
constexpr TColor clMagenta = 0xFF00FF;

// The common switch for sizes, alphas, gradient modes and fonts of the explorer bar view. It tells
// only that the theme opens, not that a given colour is defined in it.
bool ExplorerBarThemeOpen() { return OpenCachedTheme(totExplorerBar) != nullptr; }

// A shell-style bitmap drawn as the caption and background are: 32 bits per
// pixel, magenta transparent, stretched over r.
void StretchShellStyleBitmap(TCanvas* canvas, const TRect& r, TBitmap* bitmap) {
    // These settings change the bitmap passed in, not a copy, and remain on it after the drawing.
    // They must be made before StretchDraw, which relies on them to leave the magenta pixels out.
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetTransparentColor(clMagenta);
    bitmap->SetTransparent(true);
    canvas->StretchDraw(r, bitmap);
}

// The themed scroll button, then its rectangle out of the clip region.
bool DrawThemedScrollButton(TCanvas* canvas, const TRect& r, int state) {
    if (!TdxNavBarXPPainter::DrawThemePart(canvas, r, totScrollBar, SBP_ARROWBTN, state)) return false;
    // Keeps later painting on the same device context from covering the button. The exclusion
    // lasts until the caller's clip region is restored, and is not made when the theme is missing,
    // so the fallback can still draw here.
    ExcludeClipRect(canvas->Handle(), r.left, r.top, r.right, r.bottom);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Themed drawing
// ---------------------------------------------------------------------------

bool TdxNavBarXPPainter::DrawThemePart(TCanvas* canvas, const TRect& r, TdxThemedObjectType type, int part,
                                       int state) {
    // The handle comes from a cache shared by type, so it is not closed here.
    HTHEME theme = OpenCachedTheme(type);
    if (!theme) return false;
    // DrawThemeBackground wants a pointer to a RECT, hence the local copy. The null clip rectangle
    // leaves clipping to the device context.
    const RECT rect = r;
    dxUxTheme::DrawThemeBackground(theme, canvas->Handle(), part, state, &rect, nullptr);
    // True tells the caller that a theme was open and that its own fallback has to be skipped.
    return true;
}

bool TdxNavBarXPPainter::GetThemeColor(TdxThemedObjectType type, int part, int state, int property, TColor& color) {
    HTHEME theme = OpenCachedTheme(type);
    if (!theme) return false;
    COLORREF value = 0;
    // On failure color keeps the value the caller gave it. Callers can therefore chain two lookups
    // with || into the same variable, and must use it only after a true result.
    if (dxUxTheme::GetThemeColor(theme, part, state, property, &value) != S_OK) return false;
    color = static_cast<TColor>(value);
    return true;
}

// ---------------------------------------------------------------------------
// Element painters
// ---------------------------------------------------------------------------

const TdxNavBarCustomBackgroundPainter* TdxNavBarXPBackgroundPainter::Instance() {
    // Created at the first call and never handed over: callers share this one const object and
    // must not delete it. The other Instance methods here work alike.
    static const TdxNavBarXPBackgroundPainter painter;
    return &painter;
}

void TdxNavBarXPBackgroundPainter::DrawBackground(TCanvas* canvas, const TRect& r, TPicture* picture,
                                                  bool eraseBackground, TColor backgroundColor, TColor color1,
                                                  TColor color2, std::uint8_t alpha1, std::uint8_t alpha2,
                                                  TdxBarStyleGradientMode mode) const {
    // The theme's tab body replaces picture, colours and gradient altogether; these arguments
    // count only in the fallback.
    if (TdxNavBarXPPainter::DrawThemePart(canvas, r, totTab, TABP_BODY, 0)) return;
    TdxNavBarCustomBackgroundPainter::DrawBackground(canvas, r, picture, eraseBackground, backgroundColor, color1,
                                                     color2, alpha1, alpha2, mode);
}

const TdxNavBarCustomGroupBackgroundPainter* TdxNavBarXPGroupBackgroundPainter::Instance() {
    static const TdxNavBarXPGroupBackgroundPainter painter;
    return &painter;
}

void TdxNavBarXPGroupBackgroundPainter::DrawBackground(TCanvas* canvas, const TRect& r, TPicture* picture,
                                                       TColor color1, TColor color2, std::uint8_t alpha1,
                                                       std::uint8_t alpha2, TdxBarStyleGradientMode mode) const {
    // Reuses the bar's background painter so groups and bar share one look. The extra arguments,
    // no erasing and clNone, matter only when that painter falls back to its inherited drawing.
    TdxNavBarXPBackgroundPainter::Instance()->DrawBackground(canvas, r, picture, false, clNone, color1, color2,
                                                             alpha1, alpha2, mode);
}

const TdxNavBarCustomButtonPainter* TdxNavBarXPButtonPainter::Instance() {
    static const TdxNavBarXPButtonPainter painter;
    return &painter;
}

void TdxNavBarXPButtonPainter::DrawButton(TCanvas* canvas, const TRect& r, TPicture* picture, TColor color1,
                                          TColor color2, std::uint8_t alpha1, std::uint8_t alpha2,
                                          TdxBarStyleGradientMode mode, TColor borderColor,
                                          TdxNavBarObjectStates state) const {
    // The first match wins: pressed (3), then hot (2), then active (5), else normal (1). A button
    // both hot and active is thus drawn hot, and one both hot and pressed is drawn pressed. State
    // 5 is the push button's default look.
    const int themeState = HasObjectState(state, sPressed)      ? 3
                           : HasObjectState(state, sHotTracked) ? 2
                           : HasObjectState(state, sActive)     ? 5
                                                                : 1;
    if (TdxNavBarXPPainter::DrawThemePart(canvas, r, totButton, BP_PUSHBUTTON, themeState)) return;
    TdxNavBarOfficeButtonPainter::DrawButton(canvas, r, picture, color1, color2, alpha1, alpha2, mode, borderColor,
                                             state);
}

const TdxNavBarCustomSelectionPainter* TdxNavBarXPSelectionPainter::Instance() {
    static const TdxNavBarXPSelectionPainter painter;
    return &painter;
}

void TdxNavBarXPSelectionPainter::DrawSelection(TCanvas* canvas, const TRect& r, TdxNavBarObjectStates state,
                                                TColor backColor) const {
    // A selected link shares the pressed look and keeps it under the mouse, since hot is tested
    // only afterwards: selected and hot gives 3, hot alone gives 2.
    const int themeState = HasObjectState(state, sPressed) || HasObjectState(state, sSelected) ? 3
                           : HasObjectState(state, sHotTracked)                                 ? 2
                                                                                                : 1;
    if (TdxNavBarXPPainter::DrawThemePart(canvas, r, totToolBar, TP_BUTTON, themeState)) return;
    TdxNavBarBaseSelectionPainter::DrawSelection(canvas, r, state, backColor);
}

const TdxNavBarCustomScrollButtonsPainter* TdxNavBarXPScrollButtonsPainter::Instance() {
    static const TdxNavBarXPScrollButtonsPainter painter;
    return &painter;
}

void TdxNavBarXPScrollButtonsPainter::DrawBottomButton(TCanvas* canvas, const TRect& r,
                                                       const TdxNavBarCustomButtonPainter* buttonPainter,
                                                       TColor color1, TColor color2, std::uint8_t alpha1,
                                                       std::uint8_t alpha2, TdxBarStyleGradientMode mode,
                                                       TColor borderColor, TdxNavBarObjectStates state) const {
    // The scroll bar's arrow part numbers its states in groups of four for each direction, up
    // first. The down arrow's normal, hot and pressed states are therefore those of the top button
    // plus 4: 5, 6 and 7 against 1, 2 and 3.
    const int themeState = HasObjectState(state, sPressed) ? 7 : HasObjectState(state, sHotTracked) ? 6 : 5;
    if (DrawThemedScrollButton(canvas, r, themeState)) return;
    TdxNavBarBaseScrollButtonsPainter::DrawBottomButton(canvas, r, buttonPainter, color1, color2, alpha1, alpha2,
                                                        mode, borderColor, state);
}

void TdxNavBarXPScrollButtonsPainter::DrawTopButton(TCanvas* canvas, const TRect& r,
                                                    const TdxNavBarCustomButtonPainter* buttonPainter, TColor color1,
                                                    TColor color2, std::uint8_t alpha1, std::uint8_t alpha2,
                                                    TdxBarStyleGradientMode mode, TColor borderColor,
                                                    TdxNavBarObjectStates state) const {
    // The up arrow's states, tested in the same order as for the bottom button, so a pressed
    // button stays pressed while the mouse is over it.
    const int themeState = HasObjectState(state, sPressed) ? 3 : HasObjectState(state, sHotTracked) ? 2 : 1;
    if (DrawThemedScrollButton(canvas, r, themeState)) return;
    TdxNavBarBaseScrollButtonsPainter::DrawTopButton(canvas, r, buttonPainter, color1, color2, alpha1, alpha2, mode,
                                                     borderColor, state);
}

const TdxNavBarCustomButtonPainter* TdxNavBarXPExplorerBarButtonPainter::Instance() {
    static const TdxNavBarXPExplorerBarButtonPainter painter;
    return &painter;
}

TBitmap* TdxNavBarXPExplorerBarButtonPainter::GetCaptionBitmap(TdxNavBarObjectStates state) {
    // A special group prefers its own bitmap but settles for the ordinary one when the style has
    // none. The result is null when neither exists, so callers have to test it.
    if (HasObjectState(state, sSpecial))
        if (TBitmap* special = ShellStyleBitmap(ssbSpecialCaption)) return special;
    return ShellStyleBitmap(ssbCaption);
}

void TdxNavBarXPExplorerBarButtonPainter::DrawButton(TCanvas* canvas, const TRect& r, TPicture* picture,
                                                     TColor color1, TColor color2, std::uint8_t alpha1,
                                                     std::uint8_t alpha2, TdxBarStyleGradientMode mode,
                                                     TColor borderColor, TdxNavBarObjectStates state) const {
    TBitmap* bitmap = GetCaptionBitmap(state);
    // Both the theme and the bitmap are needed. With either one missing, the inherited button is
    // drawn from the colours passed in, which keeps the caption visible.
    if (ExplorerBarThemeOpen() && bitmap) {
        StretchShellStyleBitmap(canvas, r, bitmap);
        return;
    }
    TdxNavBarCustomButtonPainter::DrawButton(canvas, r, picture, color1, color2, alpha1, alpha2, mode, borderColor,
                                             state);
}

// Sets up a memory device context with a 32-bit bitmap whose pixels can be reached directly. Any
// step may fail and end the constructor early; Bits is assigned only once the bitmap exists, so
// CreateDIB tests it to tell whether the surface can be used.
TdxNavBarXPWorkSurface::TdxNavBarXPWorkSurface(int width, int height) {
    {
        // The screen's device context serves only as the pattern for the memory one, and the inner
        // block gives it back at once.
        TWindowDC screen(nullptr);
        DC.Reset(CreateCompatibleDC(screen.Get()));
    }
    if (!DC) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A positive height puts the last row first in memory. The blending loop may ignore this
    // because both of its surfaces have the same layout, so equal offsets mean the same pixel.
    info.bmiHeader.biHeight = height;  // bottom-up
    info.bmiHeader.biPlanes = 1;
    // With 32 bits per pixel a row needs no padding, so the pixels can be walked as one run of
    // width * height values.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    Bitmap.Reset(CreateDIBSection(DC.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!Bitmap) return;
    Bits = static_cast<std::uint32_t*>(bits);
    // Remembered so the destructor can put it back: a bitmap must not be deleted while it is still
    // selected into a device context.
    OldBitmap = SelectObject(DC.Get(), Bitmap.Get());
}

TdxNavBarXPWorkSurface::~TdxNavBarXPWorkSurface() {
    // Lets batched GDI calls on the bitmap finish before it is taken out. The body runs before the
    // members are destroyed, so the selection is undone while both handles still exist.
    GdiFlush();
    if (OldBitmap) SelectObject(DC.Get(), OldBitmap);
}

const TdxNavBarCustomSignPainter* TdxNavBarXPExplorerBarSignPainter::Instance() {
    static const TdxNavBarXPExplorerBarSignPainter painter;
    return &painter;
}

// Picks one of eight signs from three states: expanded, hot and special. An expanded, hot, special
// group asks for ssbSpecialExpandedSignHot first and, if that is missing, takes
// ssbExpandedSignHot, so the fallback keeps direction and hot state. The result may still be null.
TBitmap* TdxNavBarXPExplorerBarSignPainter::GetSignBitmap(TdxNavBarObjectStates state) {
    const bool expanded = HasObjectState(state, sExpanded);
    const bool hot = HasObjectState(state, sHotTracked);
    const TdxShellStyleBitmap normal = expanded ? (hot ? ssbExpandedSignHot : ssbExpandedSign)
                                                : (hot ? ssbCollapsedSignHot : ssbCollapsedSign);
    if (HasObjectState(state, sSpecial)) {
        const TdxShellStyleBitmap special = expanded ? (hot ? ssbSpecialExpandedSignHot : ssbSpecialExpandedSign)
                                                     : (hot ? ssbSpecialCollapsedSignHot : ssbSpecialCollapsedSign);
        if (TBitmap* bitmap = ShellStyleBitmap(special)) return bitmap;
    }
    return ShellStyleBitmap(normal);
}

void TdxNavBarXPExplorerBarSignPainter::DrawSign(TCanvas* canvas, const TRect& r, TColor foreColor,
                                                 TColor backColor1, TColor backColor2,
                                                 TdxNavBarObjectStates state) const {
    TBitmap* sign = GetSignBitmap(state);
    // Without a theme or a sign bitmap the inherited sign is drawn from the given colours, which
    // are not used on the other paths.
    if (!ExplorerBarThemeOpen() || !sign) {
        TdxNavBarExplorerBarSignPainter::DrawSign(canvas, r, foreColor, backColor1, backColor2, state);
        return;
    }
    // The caption bitmap decides how the sign is put on. With one, the sign is blended over it at
    // its own size from the top left corner of r, whose width and height are then not used;
    // without one it is stretched over r with magenta left out.
    if (TdxNavBarXPExplorerBarButtonPainter::GetCaptionBitmap(state))
        AlphaBlendBitmap(r.left, r.top, sign, canvas->Handle());
    else
        StretchShellStyleBitmap(canvas, r, sign);
}

// Mind the order: height comes first here, while the surface's constructor takes the width first.
// A surface that could not be fully set up is dropped and null returned, so a non-null result
// always has Bits.
std::unique_ptr<TdxNavBarXPWorkSurface> TdxNavBarXPExplorerBarSignPainter::CreateDIB(int height, int width) {
    auto surface = std::make_unique<TdxNavBarXPWorkSurface>(width, height);
    if (!surface->Bits) return nullptr;
    return surface;
}

// Takes the holder by reference, so the caller's pointer is null afterwards and its own end has
// nothing left to free.
void TdxNavBarXPExplorerBarSignPainter::FreeDIB(std::unique_ptr<TdxNavBarXPWorkSurface>& surface) { surface.reset(); }

// Blends the bitmap over what dc already shows at x, y, by the alpha in each source pixel. The
// sign and the present background are copied into two surfaces of equal size, mixed there, and the
// result is copied back. If a surface cannot be made, dc is left as it was.
void TdxNavBarXPExplorerBarSignPainter::AlphaBlendBitmap(int x, int y, TBitmap* bitmap, HDC dc) {
    const int w = bitmap->GetWidth();
    const int h = bitmap->GetHeight();
    // An empty bitmap leaves nothing to blend, and the product below would make no sense with a
    // negative side.
    if (w <= 0 || h <= 0) return;
    // Both surfaces go on every path, their holders' ends free them.
    std::unique_ptr<TdxNavBarXPWorkSurface> source = CreateDIB(h, w);
    if (!source) return;
    std::unique_ptr<TdxNavBarXPWorkSurface> destination = CreateDIB(h, w);
    if (!destination) return;
    BitBlt(source->DC.Get(), 0, 0, w, h, bitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
    // The background has to be fetched before blending, so whatever belongs under the sign must
    // already be drawn on dc.
    BitBlt(destination->DC.Get(), 0, 0, w, h, dc, x, y, SRCCOPY);
    // GDI may hold the two copies back in a batch. Without the flush the loop could read pixels
    // that have not arrived yet.
    GdiFlush();
    // Each side is widened before multiplying, so the product is not formed in int.
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    auto* s = reinterpret_cast<std::uint8_t*>(source->Bits);
    auto* d = reinterpret_cast<std::uint8_t*>(destination->Bits);
    // Both pointers move 4 bytes per pixel: three colour bytes and then the alpha at index 3.
    for (std::size_t i = 0; i < count; ++i, s += 4, d += 4) {
        const std::uint16_t a = s[3];
        // Shifting by 8 divides by 256 instead of 255, and the added 1 makes up for most of that.
        // With a = 128, s = 200 and d = 100 the sum is 25600 + 12700 = 38300, which gives 149 + 1
        // = 150. The sum is at most 255 * 255 = 65025, so it fits 16 bits, and the largest result
        // is 254 + 1 = 255, which fits the byte. Source colours must not be multiplied by alpha
        // beforehand, since that happens here.
        for (int c = 0; c < 3; ++c)
            d[c] = static_cast<std::uint8_t>(
                static_cast<std::uint16_t>(static_cast<std::uint16_t>(a * s[c] + (255 - a) * d[c]) >> 8) + 1);
        d[3] = static_cast<std::uint8_t>(a);
    }
    // Copies the whole rectangle back as it is: transparent places already hold the background, so
    // no further mask is needed.
    BitBlt(dc, x, y, w, h, destination->DC.Get(), 0, 0, SRCCOPY);
    FreeDIB(destination);
    FreeDIB(source);
}

const TdxNavBarCustomBackgroundPainter* TdxNavBarXPExplorerBarBackgroundPainter::Instance() {
    static const TdxNavBarXPExplorerBarBackgroundPainter painter;
    return &painter;
}

void TdxNavBarXPExplorerBarBackgroundPainter::DrawBackground(TCanvas* canvas, const TRect& r, TPicture* picture,
                                                             bool eraseBackground, TColor backgroundColor,
                                                             TColor color1, TColor color2, std::uint8_t alpha1,
                                                             std::uint8_t alpha2, TdxBarStyleGradientMode mode) const {
    TBitmap* bitmap = ShellStyleBitmap(ssbBackground);
    // Same rule as for the caption: the bitmap is used only while the theme opens, otherwise the
    // picture and colours passed in are drawn.
    if (ExplorerBarThemeOpen() && bitmap) {
        StretchShellStyleBitmap(canvas, r, bitmap);
        return;
    }
    TdxNavBarCustomBackgroundPainter::DrawBackground(canvas, r, picture, eraseBackground, backgroundColor, color1,
                                                     color2, alpha1, alpha2, mode);
}

// ---------------------------------------------------------------------------
// XP1View
// ---------------------------------------------------------------------------

void TdxNavBarXP1ViewInfo::AssignDefaultBackgroundStyle() {
    ResetWithBackColors(DefaultStyles()->Background(), clAppWorkSpace);
}

void TdxNavBarXP1ViewInfo::AssignDefaultGroupBackgroundStyle() {
    // clNone marks the background as not chosen by the user; it is the value IsDefaultBackground
    // looks for before putting in the caption colours.
    ResetWithBackColors(DefaultStyles()->GroupBackground(), clNone);
}

void TdxNavBarXP1ViewInfo::AssignDefaultGroupHeaderStyle() {
    // The clNone back colour has the same role for the header, where IsDefaultCaption tests for
    // it.
    AssignCentredHeaderStyle(clNone, clCaptionText);
}

void TdxNavBarXP1ViewInfo::AssignDefaultItemStyle() { AssignButtonTextItemStyle(); }

void TdxNavBarXP1ViewInfo::AssignDefaultItemDisabledStyle() { AssignButtonShadowItemDisabledStyle(); }

// Calls the base class by name on purpose: this class's own BgBackColor asks IsDefaultBackground,
// so an unqualified call would recurse without end. One clNone is enough, so a group with only its
// first colour set still gets both built-in colours, opaque alpha and a horizontal gradient.
bool TdxNavBarXP1GroupViewInfo::IsDefaultBackground() {
    return TdxNavBarExplorerBarGroupViewInfo::BgBackColor() == clNone ||
           TdxNavBarExplorerBarGroupViewInfo::BgBackColor2() == clNone;
}

// The caption's counterpart, qualified for the same reason. Colours, alphas and gradient mode all
// ask it, so they change over together and never mix built-in and styled values.
bool TdxNavBarXP1GroupViewInfo::IsDefaultCaption() {
    return TdxNavBarExplorerBarGroupViewInfo::CaptionBackColor() == clNone ||
           TdxNavBarExplorerBarGroupViewInfo::CaptionBackColor2() == clNone;
}

TColor TdxNavBarXP1GroupViewInfo::BgBackColor() {
    // The lighter start of a gradient that ends in the full clInactiveCaption at the second
    // colour.
    return IsDefaultBackground() ? FadeColor40(clInactiveCaption) : TdxNavBarExplorerBarGroupViewInfo::BgBackColor();
}

TColor TdxNavBarXP1GroupViewInfo::BgBackColor2() {
    return IsDefaultBackground() ? clInactiveCaption : TdxNavBarExplorerBarGroupViewInfo::BgBackColor2();
}

std::uint8_t TdxNavBarXP1GroupViewInfo::BgAlphaBlend() {
    // Fully opaque with the built-in colours, since the style's alpha belongs to the colours being
    // replaced.
    return IsDefaultBackground() ? 255 : TdxNavBarExplorerBarGroupViewInfo::BgAlphaBlend();
}

std::uint8_t TdxNavBarXP1GroupViewInfo::BgAlphaBlend2() {
    return IsDefaultBackground() ? 255 : TdxNavBarExplorerBarGroupViewInfo::BgAlphaBlend2();
}

TdxBarStyleGradientMode TdxNavBarXP1GroupViewInfo::BgGradientMode() {
    return IsDefaultBackground() ? TdxBarStyleGradientMode::gmHorizontal
                                 : TdxNavBarExplorerBarGroupViewInfo::BgGradientMode();
}

TColor TdxNavBarXP1GroupViewInfo::CaptionBackColor() {
    return IsDefaultCaption() ? clActiveCaption : TdxNavBarExplorerBarGroupViewInfo::CaptionBackColor();
}

TColor TdxNavBarXP1GroupViewInfo::CaptionBackColor2() {
    if (!IsDefaultCaption()) return TdxNavBarExplorerBarGroupViewInfo::CaptionBackColor2();
    // Under the mouse both caption colours are clActiveCaption, so the gradient goes flat;
    // otherwise it runs to the colour ScaleColor60 returns. The group is compared with the bar's
    // hot group rather than through the state set.
    return ViewInfo()->NavBar()->HotTrackedGroup() == Group() ? clActiveCaption : ScaleColor60(clActiveCaption);
}

std::uint8_t TdxNavBarXP1GroupViewInfo::CaptionAlphaBlend() {
    return IsDefaultCaption() ? 255 : TdxNavBarExplorerBarGroupViewInfo::CaptionAlphaBlend();
}

std::uint8_t TdxNavBarXP1GroupViewInfo::CaptionAlphaBlend2() {
    return IsDefaultCaption() ? 255 : TdxNavBarExplorerBarGroupViewInfo::CaptionAlphaBlend2();
}

TdxBarStyleGradientMode TdxNavBarXP1GroupViewInfo::CaptionGradientMode() {
    return IsDefaultCaption() ? TdxBarStyleGradientMode::gmHorizontal
                              : TdxNavBarExplorerBarGroupViewInfo::CaptionGradientMode();
}

TClass TdxNavBarXP1Painter::GetViewInfoClass() { return TdxNavBarXP1ViewInfo::StaticClass(); }

TClass TdxNavBarXP1Painter::GetGroupViewInfoClass() { return TdxNavBarXP1GroupViewInfo::StaticClass(); }

const TdxNavBarCustomScrollButtonsPainter* TdxNavBarXP1Painter::ScrollButtonsPainterClass() {
    return TdxNavBarXPScrollButtonsPainter::Instance();
}

const TdxNavBarCustomSelectionPainter* TdxNavBarXP1Painter::SelectionPainterClass() {
    return TdxNavBarXPSelectionPainter::Instance();
}

// Derives both ends of the gradient from the first caption colour alone. That colour comes through
// the group view info, so the replacement for clNone has already been made there.
void TdxNavBarXP1Painter::DrawGroupCaptionButton(TdxNavBarGroupViewInfo* g) {
    const TColor c = g->CaptionBackColor();
    // The start is FadeColor40(c) in either case. The end is c itself for an ordinary group and
    // FadeColor80(c) for the hot one, so only the far end shows the mouse.
    const TColor end = NavBar()->HotTrackedGroup() == g->Group() ? FadeColor80(c) : c;
    ButtonPainterClass()->DrawButton(Canvas(), g->CaptionRect, g->CaptionImage(), FadeColor40(c), end,
                                     g->CaptionAlphaBlend(), g->CaptionAlphaBlend2(), g->CaptionGradientMode(),
                                     g->CaptionBorderColor(), g->GetState());
}

// ---------------------------------------------------------------------------
// XP2View
// ---------------------------------------------------------------------------

const TdxNavBarCustomBackgroundPainter* TdxNavBarXP2Painter::BackgroundPainterClass() {
    // The five overrides of this painter swap element painters only; sizes, fonts and colours stay
    // with the inherited view infos, and the colours show only where a theme part cannot be drawn.
    return TdxNavBarXPBackgroundPainter::Instance();
}

const TdxNavBarCustomButtonPainter* TdxNavBarXP2Painter::ButtonPainterClass() {
    return TdxNavBarXPButtonPainter::Instance();
}

const TdxNavBarCustomGroupBackgroundPainter* TdxNavBarXP2Painter::GroupBackgroundPainterClass() {
    return TdxNavBarXPGroupBackgroundPainter::Instance();
}

const TdxNavBarCustomScrollButtonsPainter* TdxNavBarXP2Painter::ScrollButtonsPainterClass() {
    return TdxNavBarXPScrollButtonsPainter::Instance();
}

const TdxNavBarCustomSelectionPainter* TdxNavBarXP2Painter::SelectionPainterClass() {
    return TdxNavBarXPSelectionPainter::Instance();
}

// ---------------------------------------------------------------------------
// XPExplorerBarView
// ---------------------------------------------------------------------------

void TdxNavBarXPExplorerBarViewInfo::CreateColors() { AcquireShellStyle(); }
// Works on the same shell style that CreateColors acquires and ReleaseColors gives back. Bitmaps,
// caption fonts and link fonts are read from it without a reference to this view info, so they
// depend on this order of calls.
void TdxNavBarXPExplorerBarViewInfo::RefreshColors() { RefreshShellStyle(); }
void TdxNavBarXPExplorerBarViewInfo::ReleaseColors() { ReleaseShellStyle(); }

int TdxNavBarXPExplorerBarViewInfo::GetGroupCaptionHeightAddon() {
    // The taller caption goes with the themed sign, which is 22 high instead of 18. Both methods
    // ask the same switch, so layout and drawing change over together.
    return ExplorerBarThemeOpen() ? 12 : TdxNavBarExplorerBarViewInfo::GetGroupCaptionHeightAddon();
}

void TdxNavBarXPExplorerBarViewInfo::GetGroupCaptionSignSize(TSize& size) {
    if (ExplorerBarThemeOpen())
        size = TSize{22, 22};
    else
        size = TSize{18, 18};
}

TColor TdxNavBarXPExplorerBarViewInfo::BgBackColor() {
    TColor color = clNone;
    // The theme's first gradient colour is read from the header background part and used for the
    // whole bar. An open theme that lacks the property still leads to the inherited colour.
    if (TdxNavBarXPPainter::GetThemeColor(totExplorerBar, EBP_HEADERBACKGROUND, -1, TMT_GRADIENTCOLOR1, color))
        return color;
    return TdxNavBarExplorerBarViewInfo::BgBackColor();
}

TColor TdxNavBarXPExplorerBarViewInfo::BgBackColor2() {
    TColor color = clNone;
    if (TdxNavBarXPPainter::GetThemeColor(totExplorerBar, EBP_HEADERBACKGROUND, -1, TMT_GRADIENTCOLOR2, color))
        return color;
    return TdxNavBarExplorerBarViewInfo::BgBackColor2();
}

std::uint8_t TdxNavBarXPExplorerBarViewInfo::BgAlphaBlend() {
    // Follows the open theme alone, not the colour lookup, so an inherited colour used under an
    // open theme is drawn opaque as well.
    return ExplorerBarThemeOpen() ? 255 : TdxNavBarExplorerBarViewInfo::BgAlphaBlend();
}

std::uint8_t TdxNavBarXPExplorerBarViewInfo::BgAlphaBlend2() {
    return ExplorerBarThemeOpen() ? 255 : TdxNavBarExplorerBarViewInfo::BgAlphaBlend2();
}

TdxBarStyleGradientMode TdxNavBarXPExplorerBarViewInfo::BgGradientMode() {
    return ExplorerBarThemeOpen() ? TdxBarStyleGradientMode::gmVertical
                                  : TdxNavBarExplorerBarViewInfo::BgGradientMode();
}

TColor TdxNavBarXPExplorerBarGroupViewInfo::BorderColor() {
    // Three sources in falling order: the shell style's border colour unless it is clNone, then
    // the theme's, then the inherited one.
    if (ShellStyleGroupBorderColor() != clNone) return ShellStyleGroupBorderColor();
    TColor color = clNone;
    if (TdxNavBarXPPainter::GetThemeColor(totExplorerBar, EBP_NORMALGROUPBACKGROUND, 0, TMT_BORDERCOLOR, color))
        return color;
    return TdxNavBarExplorerBarGroupViewInfo::BorderColor();
}

TColor TdxNavBarXPExplorerBarGroupViewInfo::BgBackColor() {
    TColor color = clNone;
    // A fill colour wins over a gradient. BgBackColor2 asks for the same fill colour first, so a
    // theme that defines it gives two equal ends and a flat background; the gradient colours are
    // read only without it.
    if (TdxNavBarXPPainter::GetThemeColor(totExplorerBar, EBP_NORMALGROUPBACKGROUND, 0, TMT_FILLCOLOR, color) ||
        TdxNavBarXPPainter::GetThemeColor(totExplorerBar, EBP_NORMALGROUPBACKGROUND, 0, TMT_GRADIENTCOLOR1, color))
        return color;
    return TdxNavBarExplorerBarGroupViewInfo::BgBackColor();
}

TColor TdxNavBarXPExplorerBarGroupViewInfo::BgBackColor2() {
    TColor color = clNone;
    if (TdxNavBarXPPainter::GetThemeColor(totExplorerBar, EBP_NORMALGROUPBACKGROUND, 0, TMT_FILLCOLOR, color) ||
        TdxNavBarXPPainter::GetThemeColor(totExplorerBar, EBP_NORMALGROUPBACKGROUND, 0, TMT_GRADIENTCOLOR2, color))
        return color;
    return TdxNavBarExplorerBarGroupViewInfo::BgBackColor2();
}

std::uint8_t TdxNavBarXPExplorerBarGroupViewInfo::BgAlphaBlend() {
    return ExplorerBarThemeOpen() ? 255 : TdxNavBarExplorerBarGroupViewInfo::BgAlphaBlend();
}

std::uint8_t TdxNavBarXPExplorerBarGroupViewInfo::BgAlphaBlend2() {
    return ExplorerBarThemeOpen() ? 255 : TdxNavBarExplorerBarGroupViewInfo::BgAlphaBlend2();
}

TdxBarStyleGradientMode TdxNavBarXPExplorerBarGroupViewInfo::BgGradientMode() {
    return ExplorerBarThemeOpen() ? TdxBarStyleGradientMode::gmHorizontal
                                  : TdxNavBarExplorerBarGroupViewInfo::BgGradientMode();
}

// Looks up a caption colour for both back colours, which differ only in the gradient property
// passed as secondChoice. A plain fill colour is preferred and then makes both ends equal. On
// false, color is unchanged and the caller takes the inherited one.
bool TdxNavBarXPExplorerBarGroupViewInfo::CaptionThemeColor(int secondChoice, TColor& color) {
    // Special groups have a head part of their own, so the state must be read at each call.
    const int part = HasObjectState(GetState(), sSpecial) ? EBP_SPECIALGROUPHEAD : EBP_NORMALGROUPHEAD;
    return TdxNavBarXPPainter::GetThemeColor(totExplorerBar, part, 0, TMT_FILLCOLOR, color) ||
           TdxNavBarXPPainter::GetThemeColor(totExplorerBar, part, 0, secondChoice, color);
}

TColor TdxNavBarXPExplorerBarGroupViewInfo::CaptionBackColor() {
    TColor color = clNone;
    return CaptionThemeColor(TMT_GRADIENTCOLOR1, color) ? color : TdxNavBarExplorerBarGroupViewInfo::CaptionBackColor();
}

TColor TdxNavBarXPExplorerBarGroupViewInfo::CaptionBackColor2() {
    TColor color = clNone;
    return CaptionThemeColor(TMT_GRADIENTCOLOR2, color) ? color
                                                        : TdxNavBarExplorerBarGroupViewInfo::CaptionBackColor2();
}

std::uint8_t TdxNavBarXPExplorerBarGroupViewInfo::CaptionAlphaBlend() {
    return ExplorerBarThemeOpen() ? 255 : TdxNavBarExplorerBarGroupViewInfo::CaptionAlphaBlend();
}

std::uint8_t TdxNavBarXPExplorerBarGroupViewInfo::CaptionAlphaBlend2() {
    return ExplorerBarThemeOpen() ? 255 : TdxNavBarExplorerBarGroupViewInfo::CaptionAlphaBlend2();
}

TdxBarStyleGradientMode TdxNavBarXPExplorerBarGroupViewInfo::CaptionGradientMode() {
    return ExplorerBarThemeOpen() ? TdxBarStyleGradientMode::gmHorizontal
                                  : TdxNavBarExplorerBarGroupViewInfo::CaptionGradientMode();
}

TFont* TdxNavBarXPExplorerBarGroupViewInfo::CaptionFont() {
    TFont* font = TdxNavBarExplorerBarGroupViewInfo::CaptionFont();
    // The style's fonts are used only while the theme opens and the shell style is there.
    // Otherwise the inherited font goes back unchanged.
    if (!ExplorerBarThemeOpen() || !ShellStyleAvailable()) return font;
    TFont* styleFont = HasObjectState(GetState(), sHotTracked) ? ShellStyleGroupCaptionHotFont()
                                                               : ShellStyleGroupCaptionFont();
    if (!styleFont) return font;
    // Assign takes over the style font's attributes, its underline included, so the underline can
    // be cleared only afterwards. The style's own font object is left untouched.
    font->Assign(styleFont);
    font->SetStyle(font->Style() & ~fsUnderline);
    return font;
}

TColor TdxNavBarXPExplorerBarGroupViewInfo::CaptionFontColor() {
    if (!ExplorerBarThemeOpen() || !ShellStyleAvailable())
        return TdxNavBarExplorerBarGroupViewInfo::CaptionFontColor();
    // White for a special group whatever the font says. Otherwise the colour comes through
    // CaptionFont, which has already chosen between the hot and the normal font, or kept the
    // inherited one if the style has none.
    return HasObjectState(GetState(), sSpecial) ? clWhite : CaptionFont()->Color();
}

TFont* TdxNavBarXPExplorerBarLinkViewInfo::Font() {
    TFont* font = TdxNavBarExplorerBarLinkViewInfo::Font();
    if (!ExplorerBarThemeOpen() || !ShellStyleAvailable()) return font;
    const TdxNavBarObjectStates state = GetState();
    TFont* styleFont = HasObjectState(state, sHotTracked) ? ShellStyleLinkHotFont() : ShellStyleLinkFont();
    if (!styleFont) return font;
    font->Assign(styleFont);
    // A disabled link loses the underline, while an enabled one keeps whatever the style font
    // carries. As with the caption, this has to follow Assign.
    if (HasObjectState(state, sDisabled)) font->SetStyle(font->Style() & ~fsUnderline);
    return font;
}

TColor TdxNavBarXPExplorerBarLinkViewInfo::FontColor() {
    if (!ExplorerBarThemeOpen() || !ShellStyleAvailable()) return TdxNavBarExplorerBarLinkViewInfo::FontColor();
    // Going through Font gives the hot or normal colour without testing the state again here. A
    // disabled link then gets that colour faded by FadeColor80 instead of a separate one.
    const TColor color = Font()->Color();
    return HasObjectState(GetState(), sDisabled) ? FadeColor80(color) : color;
}

TClass TdxNavBarXPExplorerBarPainter::GetViewInfoClass() { return TdxNavBarXPExplorerBarViewInfo::StaticClass(); }

TClass TdxNavBarXPExplorerBarPainter::GetGroupViewInfoClass() {
    return TdxNavBarXPExplorerBarGroupViewInfo::StaticClass();
}

TClass TdxNavBarXPExplorerBarPainter::GetLinkViewInfoClass() {
    return TdxNavBarXPExplorerBarLinkViewInfo::StaticClass();
}

const TdxNavBarCustomBackgroundPainter* TdxNavBarXPExplorerBarPainter::BackgroundPainterClass() {
    // This painter, the button painter and the sign painter all draw from the same shell style, so
    // they belong together: the sign painter chooses its way of drawing by whether the button
    // painter has a caption bitmap.
    return TdxNavBarXPExplorerBarBackgroundPainter::Instance();
}

const TdxNavBarCustomButtonPainter* TdxNavBarXPExplorerBarPainter::ButtonPainterClass() {
    return TdxNavBarXPExplorerBarButtonPainter::Instance();
}

const TdxNavBarCustomSignPainter* TdxNavBarXPExplorerBarPainter::SignPainterClass() {
    return TdxNavBarXPExplorerBarSignPainter::Instance();
}

// ---------------------------------------------------------------------------
// The unit
// ---------------------------------------------------------------------------

void StartNavBarXPViewsUnit() {
    // Each number identifies its view in the factory and must return unchanged in the finish
    // function below.
    RegisterView(6, L"XP1View", TdxNavBarXP1Painter::StaticClass());
    RegisterView(7, L"XP2View", TdxNavBarXP2Painter::StaticClass());
    RegisterView(11, L"XPExplorerBarView", TdxNavBarXPExplorerBarPainter::StaticClass());
}

void FinishNavBarXPViewsUnit() {
    // Takes out exactly the three numbers registered at the start; a view added there needs its
    // line here too.
    UnregisterView(6);
    UnregisterView(7);
    UnregisterView(11);
}
