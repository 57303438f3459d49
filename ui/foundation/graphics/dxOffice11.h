// The "Office11" look's colours, brushes and small bitmaps, shared by every
// painter that draws in that look, with the colour arithmetic, gradient
// fills and tiny glyphs those painters use.
//
// The colours come from a table of 49 colours per scheme when visual styles
// are usable and the current theme is one of the three schemes (blue,
// olive, silver); otherwise they are mixed from the system colours. They are
// computed by the first Office11AddRef and again by Office11RefreshColors,
// never before; the brushes and bitmaps exist while the user count is above
// 0. The colours are numbered 1 to 79 and the brushes 1 to 16, as the
// painters refer to them; the descriptive names below stand for numbers.
//
// The unit's start binds msimg32's GradientFill (a missing one switches to
// the stepped software fill); its end frees the library. Colours are
// TColor values (system colours allowed wherever a colour is taken; they
// are resolved first). Window thread only.
#pragma once

#include "platform/graphics/graphics.h"

#include <windows.h>

#include <array>
#include <cstdint>

// ---------------------------------------------------------------------------
// Scheme and colours
// ---------------------------------------------------------------------------

constexpr int Office11ColorCount = 79;
constexpr int Office11BrushCount = 16;
constexpr int Office11SchemeEntryCount = 49;

// 0 none (system colours), 1 blue, 2 olive, 3 silver; as last computed.
std::uint8_t Office11Scheme();
// Visual styles usable and a scheme other than 0; as last computed.
bool Office11UsesSchemeColors();
// The scheme's entry (0 .. 48) of scheme 1 .. 3, as a colour.
TColor Office11SchemeColor(int scheme, int entry);
// The scheme of the current visual style (0 when styles are not usable or
// the theme's names cannot be read).
std::uint8_t DetectOffice11Scheme();

// Colour number (1 .. 79); 0 before the first computation.
TColor Office11Color(int number);
// The middle-colour percentage of FillSplitGradientRect: 41, 125, 40 for
// the schemes, 75 with system colours.
int Office11SplitPercent();
// Detects the scheme and fills the 79 colours and the split percentage.
void ComputeOffice11Colors();

// Brush number (1 .. 16); nullptr while nobody uses the look. Brushes 12,
// 14 and 15 are the handles of 5, 7 and 11.
HBRUSH Office11Brush(int number);
// The three bitmaps; nullptr while nobody uses the look, empty when the
// resource is missing. The submenu-expand bitmap is recoloured with
// colours 3 and 4 when loaded.
TBitmap* Office11SubmenuExpandBitmap();
TBitmap* Office11ExpandButtonMinusBitmap();
TBitmap* Office11ExpandButtonPlusBitmap();
// The look-and-feel painter's two expand-button colours, set with the
// brushes: RGB(158, 174, 191) and RGB(46, 70, 95).
const std::array<TColor, 2>& Office11ExpandBoxCornerColors();

// The descriptive names of the numbered colours and brushes.
inline TColor Office11BackgroundLight() { return Office11Color(3); }
inline TColor Office11BackgroundDark() { return Office11Color(4); }
inline TColor Office11DockColor1() { return Office11Color(1); }
inline TColor Office11DockColor2() { return Office11Color(2); }
inline TColor Office11MarkNormalColor1() { return Office11Color(5); }
inline TColor Office11MarkNormalColor2() { return Office11Color(8); }
inline TColor Office11MarkHotColor1() { return Office11Color(6); }
inline TColor Office11MarkHotColor2() { return Office11Color(9); }
inline TColor Office11MarkPressedColor1() { return Office11Color(7); }
inline TColor Office11MarkPressedColor2() { return Office11Color(10); }
inline TColor Office11ToolbarShadowColor() { return Office11Color(11); }
inline TColor Office11ToolbarCornerColor() { return Office11Color(12); }
// By state: 0 normal, 1 hot, 2 pressed.
inline TColor Office11MarkCornerColor(int state) { return Office11Color(13 + state); }
inline TColor Office11MarkEdgeColor(int state) { return Office11Color(16 + state); }
inline TColor Office11GripColorDark() { return Office11Color(19); }
inline TColor Office11GripColorLight() { return Office11Color(20); }
inline TColor Office11SeparatorColorDark() { return Office11Color(21); }
inline TColor Office11SeparatorColorLight() { return Office11Color(22); }
inline TColor Office11MarkFigureColor() { return Office11Color(23); }
inline TColor Office11MarkFigureShadowColor() { return Office11Color(24); }
inline TColor Office11FloatingBorderColor() { return Office11Color(25); }
inline TColor Office11FloatingBorderInnerColor() { return Office11Color(26); }
inline TColor Office11CaptionTextColor() { return Office11Color(29); }
inline TColor Office11CaptionButtonHotColor() { return Office11Color(30); }
inline TColor Office11CaptionButtonPressedColor() { return Office11Color(31); }
inline TColor Office11MenuColor() { return Office11Color(32); }
inline TColor Office11IconColumnNonRecentLight() { return Office11Color(37); }
inline TColor Office11IconColumnNonRecentDark() { return Office11Color(38); }
inline TColor Office11MenuBorderColor() { return Office11Color(39); }
inline TColor Office11SelectedColor() { return Office11Color(41); }
inline TColor Office11CheckedFrameColor() { return Office11Color(42); }
inline TColor Office11HotColor1() { return Office11Color(43); }
inline TColor Office11HotColor2() { return Office11Color(44); }
inline TColor Office11PressedColor1() { return Office11Color(45); }
inline TColor Office11PressedColor2() { return Office11Color(46); }
inline TColor Office11DownColor() { return Office11Color(47); }
inline TColor Office11CheckedColor() { return Office11Color(48); }
inline TColor Office11CheckedHotColor() { return Office11Color(49); }
inline TColor Office11DetachCaptionColor() { return Office11Color(50); }
inline TColor Office11TextColor() { return Office11Color(52); }
inline TColor Office11DisabledTextColor() { return Office11Color(53); }
inline TColor Office11NavPaneBorderColor() { return Office11Color(66); }
inline TColor Office11NavPaneButtonColor1() { return Office11Color(67); }
inline TColor Office11NavPaneButtonColor2() { return Office11Color(68); }
inline TColor Office11NavPaneButtonHotColor1() { return Office11Color(69); }
inline TColor Office11NavPaneButtonHotColor2() { return Office11Color(70); }
inline TColor Office11NavPaneButtonActiveColor1() { return Office11Color(71); }
inline TColor Office11NavPaneButtonActiveColor2() { return Office11Color(72); }
inline TColor Office11NavPaneButtonActiveHotColor1() { return Office11Color(73); }
inline TColor Office11NavPaneButtonActiveHotColor2() { return Office11Color(74); }
inline TColor Office11NavPaneHeaderColor1() { return Office11Color(75); }
inline TColor Office11NavPaneHeaderColor2() { return Office11Color(76); }
inline TColor Office11NavPaneHeaderTextColor() { return Office11Color(77); }
inline TColor Office11NavPaneSplitterColor1() { return Office11Color(78); }
inline TColor Office11NavPaneSplitterColor2() { return Office11Color(79); }
inline TColor Office11LightFaceColor() { return Office11Color(2); }
inline TColor Office11GradientLightColor() { return Office11Color(35); }
inline TColor Office11GradientDarkColor() { return Office11Color(36); }
inline TColor Office11LineDarkColor() { return Office11Color(21); }
inline TColor Office11LineLightColor() { return Office11Color(22); }
inline TColor Office11HighlightColor() { return Office11Color(29); }
inline TColor Office11WindowColor() { return Office11Color(32); }
inline TColor Office11HotFrameColor() { return Office11Color(42); }
inline TColor Office11HotColor() { return Office11Color(43); }
inline TColor Office11PressedColor() { return Office11Color(45); }
inline TColor Office11MidShadowColor() { return Office11Color(56); }
inline TColor Office11FaceColor() { return Office11Color(1); }
inline TColor Office11ShadowColor() { return Office11Color(25); }
inline TColor Office11BorderColor() { return Office11Color(39); }
inline TColor Office11PanelColor() { return Office11Color(59); }
inline TColor Office11SelectionColor() { return Office11Color(60); }
inline TColor Office11ControlBorderColor() { return Office11Color(61); }
inline TColor Office11ContentFaceColor() { return Office11Color(62); }
inline TColor Office11SelectedItemColor() { return Office11Color(41); }
inline TColor Office11ListBackgroundColor() { return Office11Color(47); }
inline HBRUSH Office11ListBackgroundBrush() { return Office11Brush(8); }
inline HBRUSH Office11FrameBrush() { return Office11Brush(3); }

// ---------------------------------------------------------------------------
// Resource lifetime
// ---------------------------------------------------------------------------

// The first user computes the colours and makes the brushes and bitmaps.
void Office11AddRef();
// The last user's release frees the brushes and bitmaps.
void Office11Release();
// Recomputes the colours; while the look is in use, the brushes and bitmaps
// are made again. For users told of a theme or system-colour change.
void Office11RefreshColors();
int Office11UserCount();

// The 13 distinct brushes, the bitmaps (the submenu bitmap recoloured) and
// the two expand-button colours; and their release.
void MakeOffice11Brushes();
void FreeOffice11Brushes();
// Recolours the pixels of bitmap that are neither its background (the
// pixel at (0, 0)) nor black between colours 4 (the smallest red value)
// and 3 (the largest); the bitmap becomes 32 bits per pixel.
void RecolorSubmenuExpandBitmap(TBitmap* bitmap);

// ---------------------------------------------------------------------------
// Colour arithmetic
// ---------------------------------------------------------------------------

// Per channel MulDiv(c2, 100 - percent, 100) + MulDiv(c1, percent, 100),
// at most 255, through NearestScreenColor.
TColor MixColors(TColor color1, TColor color2, int percent);
// Every channel times percent / 100, rounded (half to even), kept in 0..255.
TColor ScaleColorChannels(TColor color, int percent);
// Every channel moved to white by (100 - percent) %: 100 keeps the colour,
// 0 gives white.
TColor FadeColorToWhite(TColor color, int percent);
// The navigation pane's caption colour from the button face: lighter
// ((v * 127) / 255 + 128) or darker (v + 4 - (v * 4) / 255); through
// NearestScreenColor.
TColor NavPaneCaptionColor(bool light);
// The button face is black; white; black with a button text that is not white.
bool IsBlackButtonFace();
bool IsWhiteButtonFace();
bool IsBlackFaceNotWhiteText();

// ---------------------------------------------------------------------------
// Fills
// ---------------------------------------------------------------------------

// FillRect / FrameRect with a temporary brush of color; clNone draws nothing.
void FillRectSolid(HDC dc, const TRect& rect, TColor color);
void FrameRectSolid(HDC dc, const TRect& rect, TColor color);
// The colour of the stepped gradient from color1 to color2 over rect at
// pixel pos (an x when horizontal, else a y); color1 for a one-pixel or
// empty extent.
TColor GradientColorAt(const TRect& rect, int pos, TColor color1, TColor color2, bool horizontal);
// A linear gradient from color1 (left or top) to color2: solid when they
// resolve to one colour, else msimg32's GradientFill when bound, else the
// stepped software fill (at most 256 strips).
void FillLinearGradient(HDC dc, const TRect& rect, TColor color1, TColor color2, bool horizontal);
// A two-part gradient in one-pixel strips through a middle colour that lies
// Office11SplitPercent / 2 % of the way from color1 to color2; solid when
// the colours are equal.
void FillSplitGradientRect(HDC dc, const TRect& rect, TColor color1, TColor color2, bool horizontal);

// ---------------------------------------------------------------------------
// Glyphs
// ---------------------------------------------------------------------------

// A filled triangle centred in rect pointing down or right, size pixels
// deep: colour 53 when disabled, white when selected on a white face, else
// colour 52.
void Office11DrawArrowSized(HDC dc, const TRect& rect, bool down, int size, bool selected, bool enabled);
// The same with the size taken from the rect (at least 3); unused is not read.
void Office11DrawArrow(HDC dc, const TRect& rect, bool down, bool enabled, bool selected, bool unused = false);
// A one-pixel frame with brush 6 (clHighlightText in high-contrast black).
void Office11DrawSelectionFrame(HDC dc, const TRect& rect);
// Grip dots in 4 x 4 cells: a column stepping down when horizontal, else a
// row stepping right. nullptr brushes take brushes 1 (dark) and 2 (light).
void Office11DrawGripDots(HDC dc, const TRect& rect, bool horizontal, HBRUSH darkBrush = nullptr,
                          HBRUSH lightBrush = nullptr);
// Three rows of 3, 2 and 1 grip dots in rect's bottom-right corner, dark in
// color1 and light in color2 (clDefault: the default grip brushes).
void Office11PaintSizeGrip(HDC dc, const TRect& rect, TColor color1 = clDefault, TColor color2 = clDefault);

// ---------------------------------------------------------------------------
// Unit start and end
// ---------------------------------------------------------------------------

void StartOffice11Unit();
void FinishOffice11Unit();
