// The small controls' common drawing helpers: colour arithmetic in a
// hue-saturation-lightness space scaled to 240, border strokes in the frame
// styles (from system colours, or shaded from a face colour), the layered
// border of the progress bar, the non-client frame of the edit controls, the
// table of standard button captions with its glyph slots, and the unit's
// start-up.
//
// Colours may be system colours: every routine resolves them to RGB before
// it computes with them. A line colour of clNone draws nothing.
//
// Window thread only.
#pragma once

#include "platform/graphics/graphics.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

// ---------------------------------------------------------------------------
// Frame styles and sides
// ---------------------------------------------------------------------------

enum TFrameStyleEx {
    fsNone, fsFlat, fsGroove, fsBump, fsLowered, fsButtonDown, fsRaised, fsButtonUp, fsStatus, fsPopup,
    fsFlatBold, fsFlatRounded
};
// The styles fsNone .. fsFlatBold; the routines that take a TFrameStyle
// draw nothing for fsFlatRounded.
using TFrameStyle = TFrameStyleEx;

enum TSide : unsigned { sdLeft = 1, sdTop = 2, sdRight = 4, sdBottom = 8 };
using TSides = unsigned;
inline constexpr TSides sdAllSides = sdLeft | sdTop | sdRight | sdBottom;

enum TFramingPreference { fpCustomFraming, fpXPThemes };

// The upper-left and lower-right system colours of a frame style (fsNone ..
// fsFlatBold); clNone for the two button styles, which draw double bevels.
TColor FrameStyleULColor(TFrameStyle style);
TColor FrameStyleLRColor(TFrameStyle style);

// ---------------------------------------------------------------------------
// Colour arithmetic
// ---------------------------------------------------------------------------

// H, S and L of color on a scale of 240 (each rounded half to even).
void RgbToHsl240(TColor color, std::uint8_t& h, std::uint8_t& s, std::uint8_t& l);
// The plain colour of H, S, L. H is taken as H / 239 of the hue circle;
// channels past 0 .. 1 are limited to it (a lightness above 240 is white).
TColor Hsl240ToRgb(std::uint8_t h, std::uint8_t s, std::uint8_t l);
// color with its lightness lowered by amount (down to 0).
TColor ShadeColor(TColor color, int amount);
// color with its lightness raised by amount (up to 255, which is white).
TColor TintColor(TColor color, int amount);
// Negative: ShadeColor by -adjustment; positive: TintColor; 0: color as it
// is. Only the low byte of the amount counts (256 shades by 0).
TColor ShiftColorLightness(TColor color, int adjustment);

// ---------------------------------------------------------------------------
// Border strokes
// ---------------------------------------------------------------------------
// Each draws with the canvas pen (1 wide) inside bounds and returns the
// rectangle inside what it drew. Left and top sides are drawn in the
// upper-left colour from (Left, Top) to Bottom and Right; right and bottom
// sides in the lower-right colour at Right - 1 and Bottom - 1 (over the
// corner pixels they share); line ends are not drawn.

// The chosen sides in one pixel; a clNone colour skips its two sides, but
// the result still shrinks by 1 on every chosen side.
TRect StrokeSides(TCanvas* canvas, TRect bounds, TColor ulColor, TColor lrColor, TSides sides);
// width nested StrokeSides (pen width set to 1 first).
TRect StrokeBevel(TCanvas* canvas, TRect bounds, TColor ulColor, TColor lrColor, int width, TSides sides);
// Two nested one-pixel bevels in the 3-D colours, raised or lowered.
TRect StrokeDouble3D(TCanvas* canvas, TRect bounds, bool lowered, TSides sides);
// Two nested one-pixel bevels in the push-button colours, up or down.
TRect StrokeDoubleButton(TCanvas* canvas, TRect bounds, bool down, TSides sides);
// A frame style in the system colours.
TRect StrokeStyledSides(TCanvas* canvas, TRect bounds, TFrameStyle style, TSides sides);
// A frame style in shades of faceColor.
TRect StrokeShadedSides(TCanvas* canvas, TRect bounds, TColor faceColor, TFrameStyle style, TSides sides);
// A push button's double bevel in shades of faceColor.
TRect StrokeShadedButtonSides(TCanvas* canvas, TRect bounds, TColor faceColor, bool down, TSides sides);
// A one-pixel line in color with its corners cut: lines stop 2 pixels short
// of a drawn neighbour side and a pixel sits diagonally in each corner
// between two drawn sides. Shrinks by 2 on each drawn side.
TRect StrokeRoundedFlatSides(TCanvas* canvas, TRect bounds, TColor color, TSides sides);

// The progress bar's border: the outer style, a solid band bandWidth wide
// in bandColor, then the inner style. The flat styles draw flatColor
// shifted by flatAdjustment (ShiftColorLightness); fsStatus and fsPopup are
// bevels bevelWidth wide in highlight and shadow; the rounded style paints
// its cut corners in parentColor (outside) and bandColor or controlColor
// (inside). An inner fsFlat frames all four sides whatever sides says.
TRect StrokeBorderLayers(TCanvas* canvas, TRect bounds, TFrameStyleEx outerStyle, TFrameStyleEx innerStyle,
                         int bandWidth, TSides sides, int bevelWidth, TColor bandColor, TColor highlightColor,
                         TColor shadowColor, TColor flatColor, int flatAdjustment, TColor controlColor,
                         TColor parentColor);

// An edit control's non-client frame on (0, 0, width, height): the
// two-pixel border repainted in controlColor, then the frame style (fsFlat
// and fsFlatBold in frameColor; the others in system colours on a
// clWindow control, else shaded from controlColor).
void StrokeControlFrame(TCanvas* canvas, int width, int height, TFrameStyle style, TColor controlColor,
                        TColor frameColor, TSides sides);

// Asks window to redraw its frame (and rect of it; nullptr: all) when the
// window is at least partly visible; nothing otherwise.
void InvalidateNonClientFrame(HWND window, const TRect* rect);

// ---------------------------------------------------------------------------
// Display facts and button captions
// ---------------------------------------------------------------------------

// Whether the screen shows colours without a palette limit.
bool HasFullColorDisplay();
// The colour scheme number of a scheme name: 1 "HOMESTEAD", 2 "METALLIC"
// (any case), 0 for every other name.
int XPColorSchemeOfName(const std::wstring& name);
// The colour scheme of the current user's visual style, read from the
// registry ("ThemeManager" "ColorName" under the Windows version key).
int ReadXPColorScheme();

// What the unit's start-up recorded (false and 0 before it).
bool FullColorDisplay();
int XPColorScheme();

// The captions of the button kinds custom, OK, Cancel, Help, Yes, No,
// Close, Abort, Retry, Ignore, All (index 0 .. 10; "" outside), loaded at
// start-up from the standard captions, and one glyph slot per kind (empty;
// a glyph put there is freed at the unit's end).
inline constexpr int ButtonKindCount = 11;
const std::wstring& ButtonCaption(int kind);
std::unique_ptr<TBitmap>& ButtonGlyph(int kind);

// The unit's start and end (called from StartImaging and FinishImaging).
void StartRzCommonUnit();
void FinishRzCommonUnit();
