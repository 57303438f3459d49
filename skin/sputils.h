// The skin engine's shared utilities: the image behind a control, glyph and
// caption layout, small drawing routines, the skin description value codecs,
// rectangle helpers, the layered-window test, TFBitmap (a 24-bit picture
// with row pointers for scanning masks), nine-part images and window regions
// from masks (sputils_compose.cpp), and layered glow windows with the
// optional window-system functions bound at the unit's start
// (sputils_layer.cpp).
//
// Window thread only.
#pragma once

#include "platform/controls/controls.h"
#include "platform/controls/extctrls.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/graphics.h"
#include "skin/speffbmp.h"
#include "skin/spmaskregion.h"
#include "skin/sputils_values.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class TCustomIniFile;
class TCustomImageList;
class TStrings;

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

// Where the glyph stands relative to the caption.
enum TspButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// Paints into canvas, at control's own coordinates, what control's parent
// shows under it: the parent's background and painting, then the visible
// windowless siblings before control in child order that overlap it. The
// parent (and each sibling while it paints) carries csPaintCopy, cleared
// again also when an exception passes. Nothing without control or parent.
void PaintParentImage(TControl* control, TCanvas* canvas);

// Positions of a glyph and a caption in rect (margin -1 centres both
// together; a glyph width of 0 drops the spacing).
void CalcGlyphTextLayout(TspButtonLayout layout, const TRect& rect, int glyphWidth, int glyphHeight, int textWidth,
                         int textHeight, int margin, int spacing, TPoint& glyphPos, TPoint& textPos);

// A caption and image index of images (none when images is null or the
// index is out of range) laid out in rect; down moves both by (1, 1).
void DrawImageAndText(TCanvas* canvas, const TRect& rect, int margin, int spacing, TspButtonLayout layout,
                      const std::wstring& caption, int imageIndex, TCustomImageList* images, bool down,
                      bool enabled, bool drawMarker, TColor markerColor);
// The same with glyph glyphNumber (1-based) of a strip of glyphCount glyphs.
void DrawGlyphAndText(TCanvas* canvas, const TRect& rect, int margin, int spacing, TspButtonLayout layout,
                      const std::wstring& caption, TBitmap* glyph, int glyphCount, int glyphNumber, bool down,
                      bool drawMarker, TColor markerColor);
// Glyph glyphNumber (1-based) of a strip of glyphCount glyphs at (x, y),
// transparently; nothing for an empty strip or a count below 1.
void DrawGlyph(TCanvas* canvas, int x, int y, int glyphNumber, int glyphCount, TBitmap* strip);
// One line, left-aligned and vertically centred; one pixel higher when the
// canvas font's height is odd. Nothing for an empty text.
void DrawSingleLineText(TCanvas* canvas, const std::wstring& text, const TRect& rect);
// The dotted focus frame on (Left, Top, Right - 1, Bottom - 1), every other
// pixel in the canvas font's colour; the top-left one is set unless both
// sides are even.
void DrawDottedFrame(TCanvas* canvas, const TRect& rect);
void DrawCheckMark(TCanvas* canvas, int x, int y, TColor color);
void DrawRadioDot(TCanvas* canvas, int x, int y, TColor color);

// Whether the system offers layered windows: Windows 5.0, 5.1, 5.2 and
// every version from 6 on (asked through WindowsVersion()).
bool CanUseLayeredWindows();

// ---------------------------------------------------------------------------
// Rectangles
// ---------------------------------------------------------------------------

inline TRect EmptyRect() { return TRect{0, 0, 0, 0}; }
inline bool IsNullRect(const TRect& r) { return r.right - r.left < 1 || r.bottom - r.top < 1; }
inline bool IsNullPoint(const TPoint& p) { return p.x == 0 || p.y == 0; }
inline int RectWidth(const TRect& r) { return r.right - r.left; }
inline int RectHeight(const TRect& r) { return r.bottom - r.top; }

// ---------------------------------------------------------------------------
// Skin description values
// ---------------------------------------------------------------------------

// "Left,Top,Right,Bottom" and "X,Y"; see ParseSkinIntFields (digits only, an
// empty field raises EConvertError, further fields are ignored).
TRect StrToRectValue(const std::wstring& text);
TPoint StrToPointValue(const std::wstring& text);

TRect ReadIniRect(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident);
TPoint ReadIniPoint(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident);
// True only for the integer 1.
bool ReadIniBoolean(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident);
TFontStyles ReadIniFontStyles(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident);
// 0 left, 1 right, 2 centre; a missing key reads centre.
int ReadIniAlignment(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident);
// Adds name+"line"+i for i below name+"linecount" to lines (not cleared).
void ReadIniLines(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident, TStrings* lines);
// Adds keys "0" .. name+"count" - 1 to list (not cleared).
void ReadIniCountedList(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident,
                        TStrings* list);

void WriteIniRect(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident, const TRect& value);
void WriteIniPoint(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident, const TPoint& value);
void WriteIniBoolean(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident, bool value);
void WriteIniFontStyles(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident,
                        TFontStyles value);
void WriteIniAlignment(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident, int value);
void WriteIniLines(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident, TStrings* lines);

// ---------------------------------------------------------------------------
// TFBitmap
// ---------------------------------------------------------------------------

// A 24-bit top-down DIB section copied from a bitmap, with a row pointer
// table (Pixels) and a memory DC holding the section. Rows are RowInc =
// 3 x Width + Gap bytes, Gap = Width mod 4. A handle that is no bitmap, or
// a copy that cannot be made, gives a 0 x 0 picture without rows.
class TFBitmap {
public:
    explicit TFBitmap(HBITMAP bitmap);
    ~TFBitmap();
    TFBitmap(const TFBitmap&) = delete;
    TFBitmap& operator=(const TFBitmap&) = delete;

    int Width = 0;
    int Height = 0;
    int Size = 0;
    std::uint8_t* Bits = nullptr;
    BITMAPINFOHEADER BmpHeader{};
    BITMAPINFO BmpInfo{};
    TBitmapHandle Handle;
    int RowInc = 0;
    int Gap = 0;
    std::vector<std::uint8_t*> Pixels;
    TMemoryDC hDC;
};

// ---------------------------------------------------------------------------
// Nine-part images and window regions (sputils_compose.cpp)
// ---------------------------------------------------------------------------

// How a resizable element is cut (all relative to the source rectangle).
struct TspNinePart {
    TPoint LT, RT, LB, RB;
    TRect CR;
    // The same in the target's coordinates.
    TPoint NLT, NRT, NLB, NRB;
    TRect NCR;
    bool LeftStretch = false, TopStretch = false, RightStretch = false, BottomStretch = false;
    bool StretchEffect = false;
    int StretchType = 0;
    bool DrawClient = true;
};

// The placements of the tiling rule over a run of length `run` with tiles
// of `tile`: offsets 0, t, 2t, ... (run div tile + 1 of them) and the length
// of each (the last shortened to the run's end; placements of no length
// left out). None when tile or run is not positive.
struct TspTilePlacement {
    int Offset, Length;
};
std::vector<TspTilePlacement> TilePlacements(int tile, int run);

// Sizes target to width x height and fills it from sr of source. The target
// stays blank when RB.X = LT.X or RB.Y = LT.Y or source is empty; a tiled
// part whose tile or destination is not positive is left out.
void ComposeNinePart(const TspNinePart& part, int width, int height, const TRect& sr, TBitmap* source,
                     TBitmap* target);
// Left a and right b columns fixed, the middle stretched or tiled; target =
// width x sr's height.
void ComposeThreePartH(int leftWidth, int rightWidth, bool stretchMiddle, int width, const TRect& sr,
                       TBitmap* source, TBitmap* target);
// The same with rows; target = sr's width x height.
void ComposeThreePartV(int topHeight, int bottomHeight, bool stretchMiddle, int height, const TRect& sr,
                       TBitmap* source, TBitmap* target);
// A nine-part composition at target's size with every part stretched and
// the cut given by the inner rectangle.
void ComposeStretched(TBitmap* target, TBitmap* source, const TRect& sr, bool drawClient, const TRect& inner);

// The region data of mask (see MaskRegionBlocks); none for an empty mask.
std::vector<TspRegionBlock> RegionDataFromMask(TBitmap* mask, int xOffset, int yOffset);
// The region of mask's black pixels; none for an empty mask.
TRegionHandle RegionFromMask(TBitmap* mask);
// The region of a resized element from its mask: NCR joined with the four
// border strips rebuilt from the mask. None when the target is too small
// for the corners or NCR is empty.
TRegionHandle RegionFromMaskStrips(const TspNinePart& part, int width, int height, TBitmap* mask);

// ---------------------------------------------------------------------------
// Layered glow windows (sputils_layer.cpp)
// ---------------------------------------------------------------------------

// A top-level popup that never takes the activation or the mouse.
class TspLayerWindow : public TCustomControl {
    AE_CLASS(TspLayerWindow, TCustomControl)
public:
    explicit TspLayerWindow(TComponent* owner);
    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
};

// One glow window at a time, faded in every 25 ms.
class TspLayerManager : public TComponent {
    AE_CLASS(TspLayerManager, TComponent)
public:
    explicit TspLayerManager(TComponent* owner);
    ~TspLayerManager() override;

    // picture at screen (x, y), its per-pixel opacity from mask, faded in
    // from 0 to alpha. Nothing when layered windows cannot be used.
    void Show(int x, int y, int alpha, TBitmap* mask, TBitmap* picture);
    // Stops the fade and ends the window. Nothing when layered windows
    // cannot be used.
    void Hide();

    bool Shown() const { return shown_; }
    bool TopMost() const { return topMost_; }
    void SetTopMost(bool value) { topMost_ = value; }
    TspLayerWindow* LayerWindow() const { return layerWindow_.get(); }
    TspBitmap* LayerBitmap() const { return layerBitmap_.get(); }
    TTimer* FadeTimer() const { return fadeTimer_.get(); }
    int TargetAlpha() const { return targetAlpha_; }
    int CurrentAlpha() const { return currentAlpha_; }
    int AlphaStep() const { return alphaStep_; }

private:
    void FadeTick();
    void Push(int opacity);

    std::unique_ptr<TspLayerWindow> layerWindow_;
    std::unique_ptr<TspBitmap> layerBitmap_;
    std::unique_ptr<TTimer> fadeTimer_;
    int targetAlpha_ = 0;
    int currentAlpha_ = 0;
    int alphaStep_ = 0;
    bool shown_ = false;
    bool topMost_ = true;
};

// The optional window-system entries bound at the unit's start (empty when
// missing or before the start).
using TMonitorFromWindowProc = HMONITOR(WINAPI*)(HWND, DWORD);
using TGetMonitorInfoProc = BOOL(WINAPI*)(HMONITOR, LPMONITORINFO);
using TGetScrollBarInfoProc = BOOL(WINAPI*)(HWND, LONG, PSCROLLBARINFO);
using TSetLayeredWindowAttributesProc = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
using TUpdateLayeredWindowProc = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*,
                                               DWORD);
using TDwmIsCompositionEnabledProc = HRESULT(WINAPI*)(BOOL*);
using TDwmSetWindowAttributeProc = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
using TDwmEnableBlurBehindWindowProc = HRESULT(WINAPI*)(HWND, const void*);

struct TspSystemEntries {
    TMonitorFromWindowProc MonitorFromWindow = nullptr;
    TGetMonitorInfoProc GetMonitorInfoA = nullptr;
    TGetScrollBarInfoProc GetScrollBarInfo = nullptr;
    TSetLayeredWindowAttributesProc SetLayeredWindowAttributes = nullptr;
    TUpdateLayeredWindowProc UpdateLayeredWindow = nullptr;
    bool IsWinNT = false;
    TDwmIsCompositionEnabledProc DwmIsCompositionEnabled = nullptr;
    TDwmSetWindowAttributeProc DwmSetWindowAttribute = nullptr;
    TDwmEnableBlurBehindWindowProc DwmEnableBlurBehindWindow = nullptr;
};
const TspSystemEntries& SpSystemEntries();

// Binds the entries (user32 by its loaded module, dwmapi loaded for this);
// the end frees dwmapi and clears the entries. A second call of either
// without the other between them does nothing.
void StartSpUtilsUnit();
void FinishSpUtilsUnit();
