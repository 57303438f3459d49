// The control library's graphics unit: colours and their mixing, alpha
// blending with a software fallback, bitmap and device-context routines, a
// Lanczos-3 resampler, the screen DPI and the shared brushes. These are
// routines over the class library's graphics (TBitmap, TCanvas handles,
// ColorToRGB), not graphics classes of their own.
//
// Colours are TColor ($00BBGGRR, system colours $FF0000nn). Alpha colours
// and 32-bit pixels are 0xAARRGGBB (bytes B, G, R, A in memory).
//
// Window thread only: the unit's state (the AlphaBlend binding, the brushes)
// is not locked.
#pragma once

#include "platform/graphics/colors.h"
#include "platform/graphics/graphics.h"
#include "ui/foundation/graphics/cxWebColors.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TChangeLink;
class TComponent;
class TCustomImageList;
class TStrings;
class TWinControl;
class TcxCanvas;

// ---------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------

// False for clNone and clDefault, true for every other colour.
bool IsConcreteColor(TColor color);
bool SameColor(TColor a, TColor b);
void SwapColors(TColor& a, TColor& b);
// The value without its alpha byte.
std::uint32_t StripAlpha(std::uint32_t value);

// The colour the screen shows for color (GetNearestColor on the desktop DC);
// system colours are resolved first. NearestScreenColor is the same routine.
TColor GetNearestScreenColor(TColor color);
inline TColor NearestScreenColor(TColor color) { return GetNearestScreenColor(color); }

// The button face, highlight and window colours mixed by signed percentages:
// each channel is the sum of MulDiv(channel, percent, 100) of the three,
// clamped to 0..255. When the button face is pure black or pure white the
// mix would be meaningless, and the highlight colour is answered instead.
TColor MixSystemColors(std::int8_t btnFacePercent, std::int8_t highlightPercent, std::int8_t windowPercent);
// The nearest screen colours of the mixes for pressed (14, 44, 40) and hot
// (-2, 30, 72) buttons.
TColor GetPressedTrackColor();
TColor GetHotTrackColor();

// The colour lighter (percent > 0) or darker (percent < 0) in HSV: lighter
// moves the value towards 1 and the saturation towards 0, darker the value
// towards 0 and the saturation towards 1; a grey stays grey.
TColor ChangeColorLightness(TColor color, int percent);

// Hue (0 to below 360 degrees), saturation and value (0 to 1) of a colour.
class TdxColorSpaceConverter {
public:
    static void ColorToHSV(TColor color, double& hue, double& saturation, double& value);
    static TColor HSVToColor(double hue, double saturation, double value);
};


std::uint8_t ClampByte(int value);

// Draws the alpha colour over one 32-bit pixel with a constant alpha, in
// single precision, rounding ties to even (as the system's blend does).
void BlendPixel(std::uint32_t color, std::uint32_t& pixel, std::uint8_t alpha);

// ---------------------------------------------------------------------------
// Alpha blending
// ---------------------------------------------------------------------------

// The system's AlphaBlend (source over, per-pixel source alpha with the
// constant alpha); false when the entry is missing or the call fails.
bool SystemAlphaBlend(HDC destDC, HDC srcDC, const TRect& destRect, const TRect& srcRect, std::uint8_t alpha);

// Blends srcRect of the source (a 32-bit picture with premultiplied alpha)
// into destRect. Nothing when either rectangle is empty. The system call is
// used unless this is the 32-bit program on 64-bit Windows, Windows 9x, the
// entry is missing, or smooth is asked for between different sizes; then the
// source is scaled (Lanczos when smooth) and blended in software.
void cxAlphaBlend(HDC destDC, HDC srcDC, const TRect& destRect, const TRect& srcRect, std::uint8_t alpha = 255,
                  bool smooth = false);
void cxAlphaBlend(TBitmap* dest, TBitmap* src, const TRect& destRect, const TRect& srcRect, std::uint8_t alpha = 255,
                  bool smooth = false);
// The whole 32-bit source blended into destRect.
void cxBlendBitmap(TBitmap* dest, TBitmap* src32, const TRect& destRect, std::uint8_t alpha, bool smooth);

// ---------------------------------------------------------------------------
// Bitmaps and device contexts
// ---------------------------------------------------------------------------

// BitBlt of destRect's size from srcTopLeft; false when it failed.
bool cxCopyDCRect(HDC destDC, HDC srcDC, const TRect& destRect, DWORD rop, const TPoint& srcTopLeft);
// A new bitmap of that pixel format and size (the caller owns it).
std::unique_ptr<TBitmap> CreateSizedBitmap(int width, int height, TPixelFormat format);
std::unique_ptr<TBitmap> CreateBitmapForRect(const TRect& rect, TPixelFormat format);
std::unique_ptr<TBitmap> CreateBitmapForSize(const TSize& size, TPixelFormat format);
// A new 32-bit bitmap of srcRect's size, black, with that area of srcDC.
std::unique_ptr<TBitmap> CopyDCToBitmap(HDC srcDC, const TRect& srcRect);
// The whole source stretched onto the whole destination (SRCCOPY).
void StretchBitmap(TBitmap* dest, TBitmap* source);
// The whole source scaled onto the whole destination: the system's halftone
// stretch on NT, else (or with forceLanczos) a Lanczos-3 resampler whose
// edge pixels repeat mirrored. Nothing when either has a zero side.
void ResampleBitmap(TBitmap* source, TBitmap* dest, bool forceLanczos);
// The most threads the Lanczos resampler splits a large picture's rows over
// (0, the default: one per core). The result does not depend on it.
void SetResampleThreadLimit(int limit);
bool RectsSameSize(const TRect& a, const TRect& b);
// Copies the bitmap from srcPoint into destRect with rop, realizing the
// bitmap's palette on a palette device.
void DrawBitmapToDC(HDC destDC, TBitmap* bitmap, const TRect& destRect, const TPoint& srcPoint, DWORD rop);
// The region of the pixels whose colour (alpha dropped) differs from
// transparentColor; the caller owns it. 0 when every pixel is transparent.
HRGN CreateRegionFromBitmap(TBitmap* bitmap32, TColor transparentColor);
bool PointInRegion(HRGN region, const TPoint& point);

// ---------------------------------------------------------------------------
// DPI and brushes
// ---------------------------------------------------------------------------

// The screen's pixels per inch, as the class library gives them
// (ScreenPixelsPerInch), for both directions.
void GetScreenPixelsPerInch(TSize& size);
int GetScreenDPI();
int ScaleToScreenDPI(int value);
TRect ScaleRectToScreenDPI(const TRect& rect);

inline constexpr int SystemBrushCount = 31;
// The brush of system colour index (0 to 30); its handle is the system's
// own (GetSysColorBrush) and is never deleted. nullptr before the unit
// starts or after it ends.
TBrush* SystemBrushes(int index);
// A brush of alternating pixels (an 8 x 8 pattern of $AA and $55 rows).
TBrush* HalftonePatternBrush();

// Points field at value: the old list loses owner's free notification and
// the change link, the new one gets both; the link fires (also for nullptr).
// Nothing when value is already the field's list. Safe from owner's free
// notification of the old list (clearing the field while the list is freed).
void SetImageListRef(TCustomImageList* value, TCustomImageList*& field, TChangeLink* changeLink, TComponent* owner);

// ---------------------------------------------------------------------------
// Sides of a rectangle
// ---------------------------------------------------------------------------

enum TcxBorder : unsigned { bLeft = 1, bTop = 2, bRight = 4, bBottom = 8 };
using TcxBorders = unsigned;
inline constexpr TcxBorders cxBordersAll = bLeft | bTop | bRight | bBottom;

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------

// The library's text flags (a 16-bit set), converted to DT_ flags by
// TextFlagsToDrawTextFlags. tfLeft and tfTop are the defaults and add nothing.
using TcxTextFlags = std::uint16_t;
inline constexpr TcxTextFlags tfLeft = 0x0001;
inline constexpr TcxTextFlags tfRight = 0x0002;
inline constexpr TcxTextFlags tfHCenter = 0x0004;
inline constexpr TcxTextFlags tfTop = 0x0008;
inline constexpr TcxTextFlags tfBottom = 0x0010;
inline constexpr TcxTextFlags tfVCenter = 0x0020;
inline constexpr TcxTextFlags tfSingleLine = 0x0040;
inline constexpr TcxTextFlags tfNoClip = 0x0080;
inline constexpr TcxTextFlags tfExpandTabs = 0x0100;
inline constexpr TcxTextFlags tfShowPrefix = 0x0200;
inline constexpr TcxTextFlags tfWordBreak = 0x0400;
inline constexpr TcxTextFlags tfEndEllipsis = 0x0800;
inline constexpr TcxTextFlags tfCalcRect = 0x1000;
inline constexpr TcxTextFlags tfPathEllipsis = 0x2000;
inline constexpr TcxTextFlags tfNoEditControl = 0x4000;
inline constexpr TcxTextFlags tfNoFullWidthCharBreak = 0x8000;

// The turns of rotated text.
enum TcxRotationAngle { ra0, raPlus90, raMinus90, ra180 };

// DT_NOPREFIX plus the DT_ flag of each text flag; tfShowPrefix takes
// DT_NOPREFIX away; tfWordBreak adds DT_EDITCONTROL unless tfNoEditControl is
// set, or DT_NOFULLWIDTHCHARBREAK when tfNoFullWidthCharBreak is set with it.
UINT TextFlagsToDrawTextFlags(TcxTextFlags flags);

// DrawTextW of length characters of text (-1: all) in color (clDefault: the
// DC's text colour) with the background mode bkMode; the DC's text colour and
// mode are put back. Returns DrawTextW's answer (the text's height).
int cxDrawText(HDC dc, const std::wstring& text, TRect& rect, UINT format, int length = -1,
               TColor color = clDefault, int bkMode = TRANSPARENT);
// Transparent cxDrawText on the canvas, into a copy of rect.
int cxDrawCanvasText(TCanvas* canvas, const std::wstring& text, const TRect& rect, TColor color, UINT format);
// The text turned by angle (raPlus90 counter-clockwise) into destRect: the
// area is turned upright into a 32-bit bitmap, the text drawn there with
// cxDrawCanvasText in the canvas's font, and the bitmap turned back and
// copied to the canvas. Answers the drawing's result.
int cxDrawRotatedText(TCanvas* canvas, const std::wstring& text, const TRect& destRect, TcxRotationAngle angle,
                      TColor color, UINT format);
// ExtTextOutW of charCount characters (-1: all) at point, clipped to clipRect
// with ETO_CLIPPED in options; false when the call fails.
bool TextOutClipped(HDC dc, const std::wstring& text, const TPoint& point, int charCount, UINT options,
                    const TRect& clipRect);
void cxInvalidate(HWND wnd, const TRect& rect, bool erase = true);
void cxInvalidateAll(HWND wnd, bool erase = true);

// tmHeight of the font (measured on the shared screen canvas).
int MeasureFontLineHeight(TFont* font);
// tmHeight of the font selected in dc.
int GetDCFontHeight(HDC dc);
// The size of text in font (at fontSize points when that is not 0), measured
// on the shared screen canvas.
void MeasureTextExtent(TFont* font, const std::wstring& text, int fontSize, TSize& size);
int MeasureTextWidth(TFont* font, const std::wstring& text, int fontSize = 0);
// GetTextExtentPoint32W of length characters (-1: all); size is zeroed first.
bool GetDCTextExtent(HDC dc, const std::wstring& text, TSize& size, int length = -1);
// The smallest rectangle (at (0, 0)) that holds text wrapped into rowCount
// rows of the DC's font: a binary search for the narrowest width whose
// wrapped height fits. rowCount 1 measures one line; rowCount 0 or less sets
// no height limit, so the width is that of the widest word. With
// returnMaxHeight the bottom is the rows' height.
void MeasureTextBlock(HDC dc, const std::wstring& text, int rowCount, TRect& rect, bool returnMaxHeight = false);
// The size of text on one line.
TSize MeasureTextSize(HDC dc, const std::wstring& text);
// Splits text at spaces, tabs and line breaks into lines no wider than
// rect (in canvas's font) and appends them to lines; a word wider than rect
// stands on a line of its own. Line breaks in the text always end a line
// (runs of them make no empty lines).
void WrapTextToLines(const std::wstring& text, TCanvas* canvas, const TRect& rect, TStrings* lines);
// text shortened with an ellipsis at the end (ellipsisKind 0) or in the path
// (1) to fit maxWidth, drawn in font (when given) on dc (the shared screen
// canvas when dc is null). Empty for an empty text or maxWidth <= 0. At most
// the first 4095 characters are considered. An "&" is a character like any
// other (no accelerator mark): it is measured and kept.
std::wstring ShortenTextWithEllipsis(HDC dc, TFont* font, const std::wstring& text, int maxWidth,
                                     int ellipsisKind = 0);
// Whether a day name in charset (DEFAULT_CHARSET: the system's) is shown by
// its last character: the Chinese and Arabic charsets, unless the name starts
// with a character below 128.
bool NeedsLastCharDayInitial(int charset, const std::wstring& dayName);
// The class library's default font: charset, name, height, pitch and style.
void ResetFontToDefault(TFont* font);
// The font made again with NONANTIALIASED_QUALITY.
void SetFontNonAntialiased(TFont* font);
// GetObject of the object's handle; false when it fails.
bool QueryLogFont(TFont* font, LOGFONTW& logFont);
bool QueryLogBrush(TBrush* brush, LOGBRUSH& logBrush);
bool QueryLogPen(TPen* pen, LOGPEN& logPen);
bool QueryBitmapInfo(TBitmap* bitmap, BITMAP& bitmapInfo);
inline bool GetLogFont(TFont* font, LOGFONTW& logFont) { return QueryLogFont(font, logFont); }
inline bool GetLogBrush(TBrush* brush, LOGBRUSH& logBrush) { return QueryLogBrush(brush, logBrush); }

// ---------------------------------------------------------------------------
// Windows and painting
// ---------------------------------------------------------------------------

// The loaded common-controls library's version, major in the high 16 bits
// (the system-facts seam's ComCtlVersion), and whether it is 6.0 or later.
DWORD GetComCtlVersion();
bool IsComCtl6();
// Appends every window whose parent is wnd (not deeper descendants).
void EnumChildWindowsOf(HWND wnd, std::vector<HWND>& list);
// Whether the window's client size differs from its window size.
bool HasNonClientArea(HWND wnd);
// Prints the window into dc with WM_PRINT: the client area (and the
// background); withNonClient adds the frame. When the DC's window origin is
// moved, the window is printed into a bitmap that is copied to (0, 0).
void PrintWindowTo(HWND wnd, HDC dc, bool withNonClient, bool eraseBackground);
// Paints the control's sourceRect (window coordinates with asWindow, client
// coordinates without) at destPoint of the canvas; with paintChildren its
// child windows too, except those in PaintExclusionList.
void PaintControlTo(TWinControl* control, TcxCanvas* canvas, const TPoint& destPoint, const TRect& sourceRect,
                    bool paintChildren, bool asWindow);
// Paints what the control's parent shows behind rect (in the control's
// window coordinates) at rect. Nothing while that parent is already being
// painted so (a call from the parent's own painting).
void DrawParentBackground(TWinControl* control, TcxCanvas* canvas, const TRect& rect, bool paintChildren = false);
// The windows that PaintControlTo leaves out (the control whose parent's
// background is being drawn).
std::vector<HWND>& PaintExclusionList();
// The cursor's width and the height of its visible part below its hot spot
// (the shown cursor, else the arrow).
void GetCursorSizeBelowHotSpot(TSize& size);

// The design-time marker of a component: rect hatched in light green (light
// red when selected) with a darker frame and a one-pixel shadow; rect and its
// shadow are then excluded from the canvas's clip region.
void cxDrawDesignSelection(TcxCanvas* canvas, const TRect& rect, bool selected);

// ---------------------------------------------------------------------------
// The unit's start and end (foundation_units.h)
// ---------------------------------------------------------------------------

// Binds msimg32's AlphaBlend and makes the brushes; the end frees them and
// the shared screen and paint canvases (cxCanvas.h), which are not made
// again until the unit starts again.
void StartGraphicsUnit();
void FinishGraphicsUnit();
