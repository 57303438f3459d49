/*
 * Supplies the drawing helpers, colour conversions and shared resources that the navigation bar
 * views draw with. Three sets of resources (the navigation pane's bitmaps, the Adv colours and
 * signs, the task pane colours and signs) live in file-level variables, each governed by one
 * user-counted group. The first Acquire of a set loads it, the last Release frees its bitmaps, and
 * Refresh loads it anew after a change of system colours or scheme. The accessors only hand out
 * what is loaded at that moment, so a view has to acquire a set before it reads it and release it
 * once when done.
 */
#include "ui/navbar/views/dxNavBarGraphics.h"

#include "ui/foundation/core/dxCore_os.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/dxGDIPlusAPI.h"
#include "ui/foundation/graphics/dxGDIPlusClasses.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/graphics/dxThemeManager.h"
#include "ui/foundation/messages/cxMessageWindows.h"

#include "platform/graphics/resources.h"

#include <array>
#include <memory>

TColor FadeColor20(TColor color) { return FadeColorToWhite(color, 20); }
TColor FadeColor40(TColor color) { return FadeColorToWhite(color, 40); }
TColor FadeColor70(TColor color) { return FadeColorToWhite(color, 70); }
TColor FadeColor80(TColor color) { return FadeColorToWhite(color, 80); }
TColor ScaleColor20(TColor color) { return ScaleColorChannels(color, 20); }
TColor ScaleColor60(TColor color) { return ScaleColorChannels(color, 60); }
TColor ScaleColor70(TColor color) { return ScaleColorChannels(color, 70); }

namespace {

// Draws one ring, 1 pixel wide. A pair of sides whose colour is clNone is left out, and with both
// clNone nothing is drawn.
void DrawRing(TcxCanvas& canvas, const TRect& r, TColor leftTop, TColor rightBottom) {
    TcxBorders borders = 0;
    if (leftTop != clNone) borders |= bLeft | bTop;
    if (rightBottom != clNone) borders |= bRight | bBottom;
    if (borders) canvas.DrawTwoColorFrame(r, leftTop, rightBottom, borders, 1);
}

}  // namespace

void DrawDoubleFrame(TCanvas* canvas, const TRect& r, TColor outerLeftTop, TColor outerRightBottom,
                     TColor innerLeftTop, TColor innerRightBottom) {
    TcxCanvas cxCanvas(canvas);
    DrawRing(cxCanvas, r, outerLeftTop, outerRightBottom);
    // The inner ring sits one pixel inside the outer one: for r = (0, 0, 10, 10) it runs round (1,
    // 1, 9, 9).
    DrawRing(cxCanvas, RectInflate(r, -1, -1), innerLeftTop, innerRightBottom);
}

// A DIB pixel holds blue in its low byte, a TColor holds red there, so the two swap places and
// alpha is dropped: 0xFF112233 becomes 0x332211.
TColor DIBPixelToColor(std::uint32_t pixel) {
    return static_cast<TColor>((pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF));
}

// The reverse of DIBPixelToColor, except that the pixel keeps its own alpha: colour 0x332211
// written over 0x80000000 gives 0x80112233. The colour's bytes are taken as they are, so a system
// colour has to be resolved with ColorToRGB first.
void ColorToDIBPixel(TColor color, std::uint32_t& pixel) {
    const COLORREF rgb = static_cast<COLORREF>(color);
    pixel = (pixel & 0xFF000000u) | static_cast<std::uint32_t>(GetBValue(rgb)) |
            static_cast<std::uint32_t>(GetGValue(rgb)) << 8 | static_cast<std::uint32_t>(GetRValue(rgb)) << 16;
}

std::uint32_t ColorToARGB(TColor color) {
    // Unlike ColorToDIBPixel this resolves system colours itself, and the result is fully opaque.
    const COLORREF rgb = ColorToRGB(color);
    return MakeARGB(255, GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

void RecolorSign(TBitmap* sign,
                 const std::function<void(std::vector<std::uint32_t>& pixels, TColor transparent)>& recolor) {
    sign->SetPixelFormat(pf32bit);
    TdxPixels pixels;
    // When the pixels can't be read the sign stays as it was apart from its 32-bit format: recolor
    // isn't called and no transparency is set.
    if (!ReadBitmapPixels(sign, pixels, true)) return;
    // Taken before recolor runs, so the transparent colour is the first pixel's original one.
    // Pixels that should stay transparent must keep exactly this colour in the callback, which
    // receives it for that comparison.
    const TColor transparent = DIBPixelToColor(pixels.front());
    recolor(pixels, transparent);
    WriteBitmapPixels(sign, pixels, true);
    sign->SetTransparentColor(transparent);
    sign->SetTransparent(true);
}

bool IsGdiPlusAvailable() { return GdiPlusAvailable(false); }

void GradientFillRect(HDC dc, const TRect& r, TColor color1, TColor color2, std::uint8_t alpha1, std::uint8_t alpha2,
                      TdxBarStyleGradientMode mode) {
    // The modes are in GDI+'s order.
    FillAlphaGradientRect(dc, r, color1, color2, static_cast<Gdiplus::LinearGradientMode>(mode), alpha1, alpha2);
}

void SetSystemMessageFont(TFont* font) {
    TdxNonClientMetrics metrics{};
    TdxSystemInfo* info = dxSystemInfo();
    LOGFONTW logFont{};
    // Without the system information object, or when the query fails, the stock GUI font's
    // description is used instead, so a font is created on either path.
    if (info && info->GetParameter(SPI_GETNONCLIENTMETRICS, &metrics, sizeof(metrics)))
        logFont = metrics.lfMessageFont;
    else
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont), &logFont);
    font->SetHandle(CreateFontIndirectW(&logFont));
}

void TdxNavBarResourceGroup::Acquire() {
    // Only the step from 0 to 1 loads. With two users the count goes 1, 2 on Acquire and 1, 0 on
    // Release, and the resources are freed at the second Release.
    if (count_++ == 0 && load_) load_();
}

void TdxNavBarResourceGroup::Refresh() {
    // Runs even without users, because colour values can be read at any time. The free and load
    // below are only for resources in use, and the user count isn't touched.
    if (refreshValues_) refreshValues_();
    if (count_ == 0) return;
    // Freeing comes before loading, so bitmap pointers obtained before a Refresh are dead after it
    // and must be fetched again.
    if (free_) free_();
    if (load_) load_();
}

void TdxNavBarResourceGroup::Release() {
    // A Release without a matching Acquire is ignored, which keeps the count from falling below
    // zero.
    if (count_ == 0) return;
    if (--count_ == 0 && free_) free_();
}

// ---------------------------------------------------------------------------
// The navigation pane's bitmaps
// ---------------------------------------------------------------------------

namespace {

// The values index both NavPaneBitmapNames and navPaneBitmaps, so a new bitmap needs its name at
// the same position. npbCount stays last, as it gives the size of both arrays.
enum TNavPaneBitmap { npbOverflow, npbSplitter, npbArrowUp, npbArrowDown, npbDefaultLarge, npbDefaultSmall, npbCount };

constexpr std::array<const wchar_t*, npbCount> NavPaneBitmapNames{
    L"DXNAVBAROFFICE11NAVPANEOVERFLOW",   L"DXNAVBAROFFICE11NAVPANESPLITTER",
    L"DXNAVBAROFFICE11NAVPANEARROWUP",    L"DXNAVBAROFFICE11NAVPANEARROWDOWN",
    L"DXNAVBAROFFICE11NAVPANEDEFAULTLARGE", L"DXNAVBAROFFICE11NAVPANEDEFAULTSMALL"};

// Owns the bitmaps. An entry is null before the first Acquire, after the last Release and when its
// resource isn't in the program.
std::array<std::unique_ptr<TBitmap>, npbCount> navPaneBitmaps;

// nullptr when the program lacks the resource.
std::unique_ptr<TBitmap> LoadResourceBitmap(const wchar_t* name, bool transparent) {
    if (!FindResourceW(MainInstance(), name, RT_BITMAP)) return nullptr;
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromResourceName(MainInstance(), name);
    // The navigation pane's bitmaps ask for transparency here; the explorer signs pass false and
    // come out as loaded.
    if (transparent) bitmap->SetTransparent(true);
    return bitmap;
}

TdxNavBarResourceGroup& NavPaneBitmaps() {
    // Created on the first call, so it is ready for whichever caller comes first. It has no
    // function for refreshing values, so Refresh without users does nothing here.
    static TdxNavBarResourceGroup group(
        [] {
            for (int i = 0; i < npbCount; ++i)
                navPaneBitmaps[static_cast<std::size_t>(i)] = LoadResourceBitmap(NavPaneBitmapNames[static_cast<std::size_t>(i)], true);
        },
        [] {
            for (auto& bitmap : navPaneBitmaps) bitmap.reset();
        });
    return group;
}

}  // namespace

// This and the five accessors below lend the pointer without giving up ownership. It may be null,
// and it lasts only until the next Refresh or the last Release.
TBitmap* NavPaneOverflowBitmap() { return navPaneBitmaps[npbOverflow].get(); }
TBitmap* NavPaneSplitterBitmap() { return navPaneBitmaps[npbSplitter].get(); }
TBitmap* NavPaneArrowUpBitmap() { return navPaneBitmaps[npbArrowUp].get(); }
TBitmap* NavPaneArrowDownBitmap() { return navPaneBitmaps[npbArrowDown].get(); }
TBitmap* NavPaneDefaultLargeBitmap() { return navPaneBitmaps[npbDefaultLarge].get(); }
TBitmap* NavPaneDefaultSmallBitmap() { return navPaneBitmaps[npbDefaultSmall].get(); }
void AcquireNavPaneBitmaps() { NavPaneBitmaps().Acquire(); }
void RefreshNavPaneBitmaps() { NavPaneBitmaps().Refresh(); }
void ReleaseNavPaneBitmaps() { NavPaneBitmaps().Release(); }
int NavPaneBitmapsUserCount() { return NavPaneBitmaps().Count(); }

// ---------------------------------------------------------------------------
// The Adv explorer bar's and the Office11 task pane's colours and signs
// ---------------------------------------------------------------------------

namespace {

// A colour written #RRGGBB.
constexpr TColor Rgb(std::uint32_t rrggbb) {
    // Swaps red and blue to get a TColor: 0x7BA2E7 becomes 0xE7A27B.
    return static_cast<TColor>((rrggbb >> 16 & 0xFF) | (rrggbb & 0xFF00) | (rrggbb & 0xFF) << 16);
}

// Stores the colour as it is now; a later change of the system colours reaches the stored value
// only through a refresh.
TColor SystemRgb(TColor color) { return ColorToRGB(color); }

// One row per scheme: blue, olive, silver.
struct TAdvSchemeRow {
    // The values are written #RRGGBB and have to pass through Rgb before use as a TColor.
    std::uint32_t background1, background2, text, hotText, groupClient, caption1, caption2, specialCaption1,
        specialCaption2, sign, specialText, specialHotText;
};
constexpr std::array<TAdvSchemeRow, 3> AdvSchemeRows{{
    {0x7BA2E7, 0x6375D6, 0x215DC6, 0x428EFF, 0xD6DFF7, 0xFFFFFF, 0xC6D3F7, 0x0049B5, 0x295DCE, 0x003CA5, 0xFFFFFF,
     0x428EFF},
    {0xCCD9AD, 0xA5BD84, 0x56662D, 0x72921D, 0xF6F6EC, 0xFFFCEC, 0xE0E7B8, 0x778C40, 0x96A867, 0x4B671C, 0xFFFFFF,
     0xE0E7B8},
    {0xC4C8D4, 0xB1B3C8, 0x3F3D3D, 0x7E7C7C, 0xF0F1F5, 0xFFFFFF, 0xD6D7E0, 0x777792, 0xB4B6C7, 0x314473, 0xFFFFFF,
     0xE6E6E6},
}};

// Release doesn't clear these values: they stay as last loaded, while the two sign bitmaps below
// exist only as long as the set has users.
TdxNavBarAdvColors advColors;
std::unique_ptr<TBitmap> advCollapseSign, advExpandSign;

// Both paths, scheme row and system colours, assign the same fields, so nothing of an earlier
// scheme is left after a change. A new field must be set on both, or it would keep its old value
// on one.
void LoadAdvColors() {
    TdxNavBarAdvColors& c = advColors;
    const int scheme = DetectOffice11Scheme();
    if (scheme >= 1 && scheme <= 3) {
        // Schemes count from 1 and rows from 0, so scheme 2 reads the olive row, AdvSchemeRows[1].
        // Any number outside 1 to 3 takes the system colours below.
        const TAdvSchemeRow& row = AdvSchemeRows[static_cast<std::size_t>(scheme - 1)];
        c.BackgroundColor1 = Rgb(row.background1);
        c.BackgroundColor2 = Rgb(row.background2);
        c.LinkTextColor = c.GroupCaptionTextColor = Rgb(row.text);
        c.LinkHotTextColor = c.GroupCaptionHotTextColor = c.GroupSignHotColor = c.SpecialGroupSignHotColor =
            Rgb(row.hotText);
        c.GroupClientColor = Rgb(row.groupClient);
        c.GroupCaptionColor1 = Rgb(row.caption1);
        c.GroupCaptionColor2 = Rgb(row.caption2);
        c.SpecialGroupCaptionColor1 = Rgb(row.specialCaption1);
        c.SpecialGroupCaptionColor2 = Rgb(row.specialCaption2);
        c.GroupSignColor = c.SpecialGroupSignColor = Rgb(row.sign);
        c.SpecialGroupCaptionTextColor = Rgb(row.specialText);
        c.SpecialGroupCaptionHotTextColor = Rgb(row.specialHotText);
        return;
    }
    // The order matters from here on: the link text colour feeds its hot colour and the caption
    // text, those feed the sign colours, and the special caption colour feeds the special signs.
    // An assignment moved above its source would pick up the previous load's value.
    c.BackgroundColor1 = c.BackgroundColor2 = SystemRgb(clInactiveCaption);
    c.LinkTextColor = AdvDefaultLinkTextColor();
    c.LinkHotTextColor = FadeColor80(c.LinkTextColor);
    c.GroupClientColor = FadeColor40(clInactiveCaption);
    c.GroupCaptionColor1 = SystemRgb(clWindow);
    c.GroupCaptionColor2 = FadeColor40(clHighlight);
    c.GroupCaptionTextColor = c.LinkTextColor;
    c.GroupCaptionHotTextColor = c.LinkHotTextColor;
    c.SpecialGroupCaptionColor1 = c.SpecialGroupCaptionColor2 = SystemRgb(clHighlight);
    c.GroupSignColor = c.GroupCaptionTextColor;
    c.GroupSignHotColor = c.GroupCaptionHotTextColor;
    c.SpecialGroupSignColor = c.SpecialGroupSignHotColor = c.SpecialGroupCaptionColor2;
    c.SpecialGroupCaptionTextColor = c.SpecialGroupCaptionHotTextColor = SystemRgb(clCaptionText);
}

TdxNavBarResourceGroup& AdvResources() {
    static TdxNavBarResourceGroup group(
        [] {
            // Reloading also brings back the signs as stored in the resources, so any recolouring
            // done on the old bitmaps is lost with them.
            LoadAdvColors();
            advCollapseSign = LoadResourceBitmap(L"DXNAVBARADVEXPLORERBARGROUPCAPTIONCOLLAPSESIGN", false);
            advExpandSign = LoadResourceBitmap(L"DXNAVBARADVEXPLORERBARGROUPCAPTIONEXPANDSIGN", false);
        },
        [] {
            advCollapseSign.reset();
            advExpandSign.reset();
        },
        [] { LoadAdvColors(); });
    return group;
}

// One column per scheme (blue, olive, silver) and a last one of the mixes
// MixColors(clBtnFace, clWindow, percent) without a scheme or styles.
struct TTaskPaneRow {
    std::array<std::uint32_t, 3> scheme;
    int mixPercent;
};
// LoadTaskPaneColors assigns the rows by position, mixed[0] to mixed[6], so moving a row would
// give its colour to another element without any error.
constexpr std::array<TTaskPaneRow, 7> TaskPaneMixedRows{{
    {{0xC4DAFA, 0xF3F2E7, 0xEEEEF4}, 50},   // background 1
    {{0x4A7AC9, 0xBEC698, 0xB1B0C3}, 100},  // background 2
    {{0xDDECFE, 0xFFFFFF, 0xFBFBFC}, 15},   // group client 1
    {{0xBAD0F1, 0xF3F2E7, 0xF0F0F5}, 20},   // group client 2
    {{0xC4DBF9, 0xD2DFAE, 0xD0D0DF}, 45},   // group caption 1
    {{0x658FE0, 0xA1B080, 0xA9A8BF}, 70},   // group caption 2
    {{0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, 5},    // group border
}};
constexpr std::array<std::uint32_t, 3> TaskPaneCaptionText{0x002D86, 0x5A6B46, 0x5C5B79};
constexpr std::array<std::uint32_t, 3> TaskPaneLinkText{0x003DB2, 0x74865E, 0x7A7999};

TdxNavBarOffice11TaskPaneColors taskPaneColors;
std::unique_ptr<TBitmap> office11ExpandSign, office11CollapseSign;

void LoadTaskPaneColors() {
    // Without usable themes the scheme isn't even asked for, and the mixes apply. LoadAdvColors,
    // by contrast, asks for the scheme directly.
    const int scheme = AreThemesUsable() ? DetectOffice11Scheme() : 0;
    const bool useScheme = scheme >= 1 && scheme <= 3;
    // Without a scheme the column is 0 merely to be a valid index; the values then come from the
    // mixes and the fixed colours. With scheme 2 it is 1, so the first background colour is
    // 0xF3F2E7.
    const auto column = static_cast<std::size_t>(useScheme ? scheme - 1 : 0);
    std::array<TColor, TaskPaneMixedRows.size()> mixed{};
    for (std::size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = useScheme ? Rgb(TaskPaneMixedRows[i].scheme[column])
                             : MixColors(clBtnFace, clWindow, TaskPaneMixedRows[i].mixPercent);
    TdxNavBarOffice11TaskPaneColors& c = taskPaneColors;
    c.BackgroundColor1 = mixed[0];
    c.BackgroundColor2 = mixed[1];
    c.GroupClientColor1 = mixed[2];
    c.GroupClientColor2 = mixed[3];
    c.GroupCaptionColor1 = mixed[4];
    c.GroupCaptionColor2 = mixed[5];
    c.GroupBorderColor = mixed[6];
    c.GroupCaptionTextColor = useScheme ? Rgb(TaskPaneCaptionText[column]) : clBlack;
    // Without a scheme links are pure blue, written #0000FF here and turned into the TColor
    // 0xFF0000 by Rgb.
    c.LinkTextColor = useScheme ? Rgb(TaskPaneLinkText[column]) : Rgb(0x0000FF);
}

// Works as AdvResources does: the colours follow every Refresh, the signs are reloaded only while
// there are users.
TdxNavBarResourceGroup& TaskPaneResources() {
    static TdxNavBarResourceGroup group(
        [] {
            LoadTaskPaneColors();
            office11ExpandSign = LoadResourceBitmap(L"DXNAVBAROFFICE11EXPANDSIGN", false);
            office11CollapseSign = LoadResourceBitmap(L"DXNAVBAROFFICE11COLLAPSESIGN", false);
        },
        [] {
            office11ExpandSign.reset();
            office11CollapseSign.reset();
        },
        [] { LoadTaskPaneColors(); });
    return group;
}

}  // namespace

// Computed from the current highlight colour on each call and not stored, so it needs no Acquire.
TColor AdvDefaultLinkTextColor() { return ScaleColor70(ColorToRGB(clHighlight)); }

TColor GetAdvStateColor(TColor color, TdxNavBarObjectStates state) {
    // Comes before the state tests, so the default colour is faded by state just like a given one.
    if (color == clNone) color = AdvDefaultLinkTextColor();
    // Disabled is tested first and wins: a link both disabled and hot gets FadeColor40, not
    // FadeColor80.
    if (HasObjectState(state, sDisabled)) return FadeColor40(color);
    if (HasObjectState(state, sSelected) || HasObjectState(state, sHotTracked) || HasObjectState(state, sPressed))
        return FadeColor80(color);
    return color;
}

// The reference stays valid across a Refresh, which changes the values in place; the sign pointers
// below do not. Before the first Acquire or Refresh the colours aren't loaded yet.
const TdxNavBarAdvColors& AdvExplorerBarColors() { return advColors; }
TBitmap* AdvCollapseSignBitmap() { return advCollapseSign.get(); }
TBitmap* AdvExpandSignBitmap() { return advExpandSign.get(); }
void AcquireAdvExplorerBarColors() { AdvResources().Acquire(); }
void RefreshAdvExplorerBarColors() { AdvResources().Refresh(); }
void ReleaseAdvExplorerBarColors() { AdvResources().Release(); }
int AdvExplorerBarColorsUserCount() { return AdvResources().Count(); }

// The same rules hold as for the Adv set: a lasting reference to the colours, but sign pointers
// that may be null and end with a Refresh or the last Release.
const TdxNavBarOffice11TaskPaneColors& Office11TaskPaneColors() { return taskPaneColors; }
TBitmap* Office11ExpandSignBitmap() { return office11ExpandSign.get(); }
TBitmap* Office11CollapseSignBitmap() { return office11CollapseSign.get(); }
void AcquireOffice11TaskPaneColors() { TaskPaneResources().Acquire(); }
void RefreshOffice11TaskPaneColors() { TaskPaneResources().Refresh(); }
void ReleaseOffice11TaskPaneColors() { TaskPaneResources().Release(); }
int Office11TaskPaneColorsUserCount() { return TaskPaneResources().Count(); }
