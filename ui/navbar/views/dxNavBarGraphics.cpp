#include "ui/navbar/views/dxNavBarGraphics.h"

#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/dxGDIPlusAPI.h"
#include "ui/foundation/graphics/dxGDIPlusClasses.h"
#include "ui/foundation/graphics/dxOffice11.h"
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
    DrawRing(cxCanvas, RectInflate(r, -1, -1), innerLeftTop, innerRightBottom);
}

TColor DIBPixelToColor(std::uint32_t pixel) {
    return static_cast<TColor>((pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF));
}

void ColorToDIBPixel(TColor color, std::uint32_t& pixel) {
    const COLORREF rgb = static_cast<COLORREF>(color);
    pixel = (pixel & 0xFF000000u) | static_cast<std::uint32_t>(GetBValue(rgb)) |
            static_cast<std::uint32_t>(GetGValue(rgb)) << 8 | static_cast<std::uint32_t>(GetRValue(rgb)) << 16;
}

std::uint32_t ColorToARGB(TColor color) {
    const COLORREF rgb = ColorToRGB(color);
    return MakeARGB(255, GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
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
    if (info && info->GetParameter(SPI_GETNONCLIENTMETRICS, &metrics, sizeof(metrics)))
        logFont = metrics.lfMessageFont;
    else
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont), &logFont);
    font->SetHandle(CreateFontIndirectW(&logFont));
}

void TdxNavBarResourceGroup::Acquire() {
    if (count_++ == 0 && load_) load_();
}

void TdxNavBarResourceGroup::Refresh() {
    if (refreshValues_) refreshValues_();
    if (count_ == 0) return;
    if (free_) free_();
    if (load_) load_();
}

void TdxNavBarResourceGroup::Release() {
    if (count_ == 0) return;
    if (--count_ == 0 && free_) free_();
}

// ---------------------------------------------------------------------------
// The navigation pane's bitmaps
// ---------------------------------------------------------------------------

namespace {

enum TNavPaneBitmap { npbOverflow, npbSplitter, npbArrowUp, npbArrowDown, npbDefaultLarge, npbDefaultSmall, npbCount };

constexpr std::array<const wchar_t*, npbCount> NavPaneBitmapNames{
    L"DXNAVBAROFFICE11NAVPANEOVERFLOW",   L"DXNAVBAROFFICE11NAVPANESPLITTER",
    L"DXNAVBAROFFICE11NAVPANEARROWUP",    L"DXNAVBAROFFICE11NAVPANEARROWDOWN",
    L"DXNAVBAROFFICE11NAVPANEDEFAULTLARGE", L"DXNAVBAROFFICE11NAVPANEDEFAULTSMALL"};

std::array<std::unique_ptr<TBitmap>, npbCount> navPaneBitmaps;

std::unique_ptr<TBitmap> LoadTransparentBitmap(const wchar_t* name) {
    if (!FindResourceW(MainInstance(), name, RT_BITMAP)) return nullptr;
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromResourceName(MainInstance(), name);
    bitmap->SetTransparent(true);
    return bitmap;
}

TdxNavBarResourceGroup& NavPaneBitmaps() {
    static TdxNavBarResourceGroup group(
        [] {
            for (int i = 0; i < npbCount; ++i)
                navPaneBitmaps[static_cast<std::size_t>(i)] = LoadTransparentBitmap(NavPaneBitmapNames[static_cast<std::size_t>(i)]);
        },
        [] {
            for (auto& bitmap : navPaneBitmaps) bitmap.reset();
        });
    return group;
}

}  // namespace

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
