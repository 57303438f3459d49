// The drawing resources the navigation bar's views share: the shading
// functions and the two-ring frame of every button and selection painter,
// the pixel and ARGB conversions, the GDI+ gradient, the system message font,
// and the counting rule of the resource groups (colour sets and bitmaps that
// view infos acquire while they live).
//
// Window thread only.
#pragma once

#include "ui/navbar/model/dxNavBarStyles.h"
#include "ui/navbar/model/dxNavBarViewInfo.h"

#include "platform/graphics/graphics.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

// The shading functions: FadeColorToWhite and ScaleColorChannels with fixed
// percentages. FadeColorP keeps p % of the colour's distance from white;
// ScaleColorP multiplies every channel by p / 100.
TColor FadeColor20(TColor color);
TColor FadeColor40(TColor color);
TColor FadeColor70(TColor color);
TColor FadeColor80(TColor color);
TColor ScaleColor20(TColor color);
TColor ScaleColor60(TColor color);
TColor ScaleColor70(TColor color);

// Two rings: the outer on r, the inner on r deflated by 1. Each ring has
// its left and top sides in one colour and its right and bottom sides in
// the other; a pair in clNone is not drawn.
void DrawDoubleFrame(TCanvas* canvas, const TRect& r, TColor outerLeftTop, TColor outerRightBottom,
                     TColor innerLeftTop, TColor innerRightBottom);

// A 32-bit device-independent pixel (blue in the lowest byte) as a colour,
// and a colour's blue, green and red written into a pixel's bytes 0 to 2
// (byte 3 is kept).
TColor DIBPixelToColor(std::uint32_t pixel);
void ColorToDIBPixel(TColor color, std::uint32_t& pixel);

// ARGB values for GDI+: alpha in bits 24 to 31, then red, green and blue.
constexpr std::uint32_t MakeARGB(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<std::uint32_t>(b) | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(r) << 16 |
           static_cast<std::uint32_t>(a) << 24;
}
constexpr std::uint8_t ARGBRed(std::uint32_t argb) { return static_cast<std::uint8_t>(argb >> 16); }
constexpr std::uint8_t ARGBGreen(std::uint32_t argb) { return static_cast<std::uint8_t>(argb >> 8); }
constexpr std::uint8_t ARGBBlue(std::uint32_t argb) { return static_cast<std::uint8_t>(argb); }
// Opaque; system colours resolved first.
std::uint32_t ColorToARGB(TColor color);

// Recolours a stored sign in place: the sign is made 32-bit (the stored signs
// have a palette), recolor changes its pixels (top-down, blue in the lowest
// byte) knowing the transparent colour (the top-left pixel's), and the
// pixels are written back with the sign made transparent in that colour.
// Nothing happens to an empty sign.
void RecolorSign(TBitmap* sign, const std::function<void(std::vector<std::uint32_t>& pixels, TColor transparent)>& recolor);

// Whether GDI+ can draw (the foundation's binding; nothing is shown when it
// cannot).
bool IsGdiPlusAvailable();
// A GDI+ gradient over r from color1 with alpha1 to color2 with alpha2, in
// the direction of mode.
void GradientFillRect(HDC dc, const TRect& r, TColor color1, TColor color2, std::uint8_t alpha1, std::uint8_t alpha2,
                      TdxBarStyleGradientMode mode);

// Gives font a new handle made from the system's message font, or from the
// stock DEFAULT_GUI_FONT when the system does not tell it.
void SetSystemMessageFont(TFont* font);

// The counting rule of a resource group. The count starts at 0; the first
// Acquire loads the group and the last Release frees it; Refresh always
// refreshes what the group holds as plain values (refreshValues), and frees
// and loads its objects again only while the count is above 0. A Release at
// 0 does nothing.
class TdxNavBarResourceGroup {
public:
    TdxNavBarResourceGroup(std::function<void()> load, std::function<void()> free,
                           std::function<void()> refreshValues = {})
        : load_(std::move(load)), free_(std::move(free)), refreshValues_(std::move(refreshValues)) {}
    TdxNavBarResourceGroup(const TdxNavBarResourceGroup&) = delete;
    TdxNavBarResourceGroup& operator=(const TdxNavBarResourceGroup&) = delete;

    int Count() const { return count_; }
    void Acquire();
    void Refresh();
    void Release();

private:
    std::function<void()> load_;
    std::function<void()> free_;
    std::function<void()> refreshValues_;
    int count_ = 0;
};

// The navigation pane's bitmaps, one resource group: 8-bit BITMAP resources
// of the program, loaded by name and made transparent (the bottom-left
// pixel's colour). Each is nullptr while the group is not acquired, or when
// the program lacks the resource. The Office11 explorer bar and the
// navigation pane acquire the group while their view infos live.
TBitmap* NavPaneOverflowBitmap();       // 13 x 17, the customize button
TBitmap* NavPaneSplitterBitmap();       // 37 x 5, the splitter's grip
TBitmap* NavPaneArrowUpBitmap();        // 16 x 16
TBitmap* NavPaneArrowDownBitmap();      // 16 x 16
TBitmap* NavPaneDefaultLargeBitmap();   // 32 x 32, a group without an image
TBitmap* NavPaneDefaultSmallBitmap();   // 16 x 16
void AcquireNavPaneBitmaps();
// Loaded again while acquired.
void RefreshNavPaneBitmaps();
void ReleaseNavPaneBitmaps();
// How many users hold the group.
int NavPaneBitmapsUserCount();

// The colours of the Adv explorer bar (view 10). With an Office11 colour
// scheme they are the scheme's; without one they follow the system colours.
struct TdxNavBarAdvColors {
    TColor BackgroundColor1 = clNone;
    TColor BackgroundColor2 = clNone;
    TColor LinkTextColor = clNone;
    TColor LinkHotTextColor = clNone;
    TColor GroupClientColor = clNone;
    TColor GroupCaptionColor1 = clNone;
    TColor GroupCaptionColor2 = clNone;
    TColor GroupCaptionTextColor = clNone;
    TColor GroupCaptionHotTextColor = clNone;
    TColor GroupSignColor = clNone;
    TColor GroupSignHotColor = clNone;
    TColor SpecialGroupCaptionColor1 = clNone;
    TColor SpecialGroupCaptionColor2 = clNone;
    TColor SpecialGroupCaptionTextColor = clNone;
    TColor SpecialGroupCaptionHotTextColor = clNone;
    TColor SpecialGroupSignColor = clNone;
    TColor SpecialGroupSignHotColor = clNone;
};
// As last loaded (an acquire or a refresh).
const TdxNavBarAdvColors& AdvExplorerBarColors();
// The link text colour without a colour scheme: the system highlight colour
// darkened to 70 %, which reads on the window colour and on the faded
// highlight alike.
TColor AdvDefaultLinkTextColor();
// color (clNone: the default link text colour) faded for a state: to 40 %
// when disabled, else to 80 % when selected, hot or pressed.
TColor GetAdvStateColor(TColor color, TdxNavBarObjectStates state);
// The group-caption signs, 22 x 22 (nullptr while the group is not acquired,
// or when the program lacks the resource).
TBitmap* AdvCollapseSignBitmap();
TBitmap* AdvExpandSignBitmap();
void AcquireAdvExplorerBarColors();
// The colours always; the bitmaps loaded again only while acquired.
void RefreshAdvExplorerBarColors();
void ReleaseAdvExplorerBarColors();
int AdvExplorerBarColorsUserCount();

// The colours of the Office11 task pane (view 12): the scheme's while a
// scheme and visual styles are in use, else mixes of the button face and the
// window colour.
struct TdxNavBarOffice11TaskPaneColors {
    TColor BackgroundColor1 = clNone;
    TColor BackgroundColor2 = clNone;
    TColor GroupClientColor1 = clNone;
    TColor GroupClientColor2 = clNone;
    TColor GroupCaptionColor1 = clNone;
    TColor GroupCaptionColor2 = clNone;
    TColor GroupBorderColor = clNone;
    TColor GroupCaptionTextColor = clNone;
    TColor LinkTextColor = clNone;
};
const TdxNavBarOffice11TaskPaneColors& Office11TaskPaneColors();
// The group-caption signs, 16 x 16; their pixel at (0, 0) is the
// transparent colour.
TBitmap* Office11ExpandSignBitmap();
TBitmap* Office11CollapseSignBitmap();
void AcquireOffice11TaskPaneColors();
void RefreshOffice11TaskPaneColors();
void ReleaseOffice11TaskPaneColors();
int Office11TaskPaneColorsUserCount();
