// The control library's drawing surface and region: TcxCanvas wraps a class
// library TCanvas (which it does not own) and forwards lines, shapes, copies
// and pictures to it; it adds colour-aware fills and frames, the library's
// text flags, and three stacks (clip regions, saved DC states, saved font,
// brush and pen). TcxRegion owns one region handle.
//
// Descendants: TcxControlCanvas (a control's canvas whose logical origin may
// be shifted while it paints), TcxScreenCanvas (the desktop DC, shared as
// cxScreenCanvas; every user calls FreeHandle after use) and TcxPaintCanvas
// (drawing into DCs and canvases that the system or another control hands
// over, re-entrant by levels, shared as cxPaintCanvas).
//
// Window thread only; nothing here is locked.
#pragma once

#include "platform/controls/controls.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/graphics.h"
#include "ui/foundation/graphics/cxGraphics.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// TcxRegion
// ---------------------------------------------------------------------------

// The region operations, in CombineRgn's terms: rcmSet RGN_COPY, rcmAdd
// RGN_OR, rcmSubtract RGN_DIFF, rcmIntersect RGN_AND.
enum TcxRegionCombineMode { rcmSet, rcmAdd, rcmSubtract, rcmIntersect };

class TcxRegion {
public:
    // The empty rectangle (0, 0, 0, 0).
    TcxRegion();
    // Takes ownership of handle.
    explicit TcxRegion(HRGN handle);
    explicit TcxRegion(const TRect& rect);
    TcxRegion(int left, int top, int right, int bottom);
    TcxRegion(const TcxRegion&) = delete;
    TcxRegion& operator=(const TcxRegion&) = delete;

    static std::unique_ptr<TcxRegion> CreateFromHandle(HRGN handle) { return std::make_unique<TcxRegion>(handle); }
    static std::unique_ptr<TcxRegion> CreateRect(const TRect& rect) { return std::make_unique<TcxRegion>(rect); }
    static std::unique_ptr<TcxRegion> CreateEmpty() { return std::make_unique<TcxRegion>(); }
    static std::unique_ptr<TcxRegion> CreateFromCoords(int left, int top, int right, int bottom) {
        return std::make_unique<TcxRegion>(left, top, right, bottom);
    }
    // A copy of the window's region, or (0, 0, width, height) of the window
    // when it has none.
    static std::unique_ptr<TcxRegion> CreateFromWindow(HWND wnd);

    HRGN Handle() const { return handle_.Get(); }
    // This region combined with region by mode (rcmSet: a copy of region).
    void CombineWith(const TcxRegion& region, TcxRegionCombineMode mode);
    // The same, region freed afterwards.
    void CombineWith(std::unique_ptr<TcxRegion> region, TcxRegionCombineMode mode);
    void CombineRect(const TRect& rect, TcxRegionCombineMode mode);
    bool IsEmpty() const;
    // False for nullptr; true when both are empty or EqualRgn says equal.
    bool EqualTo(const TcxRegion* region) const;
    bool EqualToHandle(HRGN handle) const;
    void OffsetBy(int dx, int dy);
    void OffsetByPoint(const TPoint& point) { OffsetBy(point.x, point.y); }
    // Deletes the handle; the region holds none afterwards.
    void DiscardHandle() { handle_.Reset(); }

private:
    TRegionHandle handle_;
};

// ---------------------------------------------------------------------------
// ViewParams
// ---------------------------------------------------------------------------

// What a painter draws an area with: a background bitmap (tiled; nullptr
// for none) or colour, and the font and text colour.
struct ViewParams {
    TBitmap* Bitmap = nullptr;
    TColor Color = clDefault;
    TFont* Font = nullptr;
    TColor TextColor = clDefault;
};

// ---------------------------------------------------------------------------
// TcxCanvas
// ---------------------------------------------------------------------------

class TcxCanvas {
public:
    explicit TcxCanvas(TCanvas* canvas);
    virtual ~TcxCanvas();
    TcxCanvas(const TcxCanvas&) = delete;
    TcxCanvas& operator=(const TcxCanvas&) = delete;

    // Accessors ---------------------------------------------------------
    TCanvas* NativeCanvas() const { return nativeCanvas_; }
    // The wrapped canvas's DC (made by it on demand).
    HDC GetHandle() const { return nativeCanvas_->Handle(); }
    TBrush* GetBrush() const { return nativeCanvas_->Brush(); }
    TFont* GetFont() const { return nativeCanvas_->Font(); }
    TPen* GetPen() const { return nativeCanvas_->Pen(); }
    TCopyMode GetCopyMode() const { return nativeCanvas_->CopyMode(); }
    void SetBrush(TBrush* brush) { nativeCanvas_->SetBrush(brush); }
    void SetCopyMode(TCopyMode mode) { nativeCanvas_->SetCopyMode(mode); }
    void SetFont(TFont* font) { nativeCanvas_->SetFont(font); }
    void SetPixel(int x, int y, TColor color) { nativeCanvas_->SetPixels(x, y, color); }
    TPoint GetViewportOrigin() const;
    void SetViewportOrigin(const TPoint& origin);

    // Origins: the device origin is the viewport origin less the window
    // origin.
    virtual TPoint GetDeviceOrigin();
    virtual TPoint GetWindowOrigin();
    virtual void SetWindowOrigin(const TPoint& origin);

    // Fills and frames ----------------------------------------------------
    // Sets the brush colour (making the brush solid) unless it already is.
    void SetBrushColor(TColor color);
    // clNone draws nothing; clDefault fills with the current brush.
    void FillRect(const TRect& rect, TColor color = clDefault);
    // bitmap tiled on a grid anchored at logical (0, 0) (without a bitmap
    // the current brush); excludeRect then takes rect out of the clip region.
    void FillRectTiled(const TRect& rect, TBitmap* bitmap, bool excludeRect = false);
    // The background's bitmap tiled, or its colour.
    void FillRectBackground(const TRect& rect, const ViewParams& background, bool excludeRect = false);
    // A frame on the borders given, then the background inside it.
    void FillRectFramed(const TRect& rect, const ViewParams& background, TcxBorders borders, TColor frameColor,
                        int frameWidth = 1, bool excludeRect = false);
    // Strips lineWidth wide along the borders, clamped to rect; excludeFrame
    // takes each strip out of the clip region.
    void DrawFrame(const TRect& rect, TColor color, int lineWidth = 1, TcxBorders borders = cxBordersAll,
                   bool excludeFrame = false);
    // The left and top strips in leftTopColor, the right and bottom ones in
    // rightBottomColor (in the order left, top, right, bottom).
    void DrawTwoColorFrame(const TRect& rect, TColor leftTopColor, TColor rightBottomColor,
                           TcxBorders borders = cxBordersAll, int lineWidth = 1);
    // A one-pixel 3D edge in the system's 3D colours.
    void DrawEdge(const TRect& rect, bool sunken, bool outer, TcxBorders borders = cxBordersAll);
    void InvertRect(const TRect& rect);

    // Lines, shapes, copies and pictures (the wrapped canvas's) -----------
    void MoveTo(int x, int y) { nativeCanvas_->MoveTo(x, y); }
    void LineTo(int x, int y) { nativeCanvas_->LineTo(x, y); }
    void Polygon(const std::vector<TPoint>& points) { nativeCanvas_->Polygon(points); }
    void Polyline(const std::vector<TPoint>& points) { nativeCanvas_->Polyline(points); }
    void Rectangle(const TRect& rect) { nativeCanvas_->Rectangle(rect); }
    void CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source) {
        nativeCanvas_->CopyRect(dest, canvas, source);
    }
    void DrawGraphic(int x, int y, TGraphic* graphic) { nativeCanvas_->Draw(x, y, graphic); }

    // Text ----------------------------------------------------------------
    // The text in rect with the library's text flags; disabled text is
    // etched (highlight one pixel down-right, shadow in place). A single
    // line without prefix or ellipsis goes through ExtTextOutW, the rest
    // through DrawTextW; a turned text (angle other than ra0) always goes
    // through DrawTextW (cxDrawRotatedText).
    void DrawText(const std::wstring& text, const TRect& rect, TcxTextFlags flags, bool enabled = true,
                  TcxRotationAngle angle = ra0);
    // The rectangle the text takes when drawn with flags in rect, placed in
    // rect by the horizontal and vertical alignment. A rect without width
    // measures with a width of one pixel; a failed measurement leaves an
    // empty rectangle at rect's top-left.
    void CalculateTextRect(const std::wstring& text, TRect& rect, TcxTextFlags flags);
    // Moves rect's top so that the wrapped text sits at the bottom
    // (vertAlignment 1) or in the middle (2); 0 leaves rect alone.
    void AlignTextRectVertically(TRect& rect, const std::wstring& text, bool endEllipsis, bool noEditControl,
                                 bool enabled, bool showPrefix, bool wordBreak, int vertAlignment);
    TSize TextSize(const std::wstring& text);
    int GetTextWidth(const std::wstring& text) { return TextSize(text).cx; }
    int GetTextHeight(const std::wstring& text) { return TextSize(text).cy; }
    // tmHeight of font, which becomes the canvas's font.
    int GetFontHeight(TFont* font);
    // The font made again turned by angle degrees.
    void SetFontAngle(int angle);

    // Clipping --------------------------------------------------------------
    void ExcludeClipRect(const TRect& rect);
    void IntersectClipRect(const TRect& rect);
    bool RectVisible(const TRect& rect);
    // The DC's clip region (or (0, 0, 30000, 30000) when it has none); with
    // considerOrigin in logical coordinates (moved by minus the device
    // origin).
    std::unique_ptr<TcxRegion> CreateClipRegion(bool considerOrigin = true);
    // Makes the clip region region (rcmSet) or the current clip combined
    // with it; with considerOrigin region is in logical coordinates. The
    // first form leaves region as it was, the second frees it.
    void SetClipRegion(TcxRegion& region, TcxRegionCombineMode mode, bool considerOrigin = true);
    void SetClipRegion(std::unique_ptr<TcxRegion> region, TcxRegionCombineMode mode, bool considerOrigin = true);

    // Stacks (pushes and pops pair up; a pop of an empty stack does nothing)
    void PushClipRegion();
    void PopClipRegion();
    // Locks the canvas and saves the DC's state.
    void PushDC();
    void PopDC();
    // PushDC, and copies of the font, brush and pen.
    void PushState();
    void PopState();

    // Gives canvas the font, brush and pen selected in dc (new handles made
    // from their LOGFONTW, LOGBRUSH and LOGPEN; the DC's own objects stay
    // the DC owner's), the text colour, and the pen mode of the DC's raster
    // operation.
    static void AdoptDCObjects(TCanvas* canvas, HDC dc);

protected:
    void SetNativeCanvas(TCanvas* canvas) { nativeCanvas_ = canvas; }

private:
    struct TcxDCState {
        HDC DC;
        int SavedDC;
    };
    struct TcxCanvasState {
        std::unique_ptr<TFont> Font;
        std::unique_ptr<TBrush> Brush;
        std::unique_ptr<TPen> Pen;
    };

    TCanvas* nativeCanvas_;
    std::vector<std::unique_ptr<TcxRegion>> savedRegions_;
    std::vector<TcxDCState> dcStack_;
    std::vector<TcxCanvasState> stateStack_;
};

// ---------------------------------------------------------------------------
// TcxControlCanvas
// ---------------------------------------------------------------------------

// A control's canvas. Between BeginPaint and EndPaint the logical origin of
// the control's client area is the DC's window origin at BeginPaint
// (ClientOrigin), and the brush origin follows it.
class TcxControlCanvas : public TcxCanvas {
public:
    explicit TcxControlCanvas(TControlCanvas* canvas) : TcxCanvas(canvas) {}

    void BeginPaint();
    void EndPaint();
    TPoint ClientOrigin() const { return clientOrigin_; }

    TPoint GetDeviceOrigin() override;
    TPoint GetWindowOrigin() override;
    void SetWindowOrigin(const TPoint& origin) override;

private:
    TPoint clientOrigin_{};
    TPoint savedBrushOrigin_{};
};

// ---------------------------------------------------------------------------
// The screen canvases
// ---------------------------------------------------------------------------

// The desktop canvas taking its DC with GetDCEx(desktop, 0, DCX_CACHE |
// DCX_LOCKWINDOWUPDATE); FreeHandle (and destruction) gives it back.
class TScreenCanvas : public TDesktopCanvas {
    AE_CLASS(TScreenCanvas, TDesktopCanvas)
public:
    TScreenCanvas() : TDesktopCanvas(DCX_CACHE | DCX_LOCKWINDOWUPDATE) {}
};

// A TcxCanvas on its own TScreenCanvas.
class TcxScreenCanvas : public TcxCanvas {
public:
    TcxScreenCanvas();
    ~TcxScreenCanvas() override;
    // Gives the desktop DC back; the next drawing call takes it again.
    void FreeHandle();

private:
    std::unique_ptr<TScreenCanvas> screen_;
};

// ---------------------------------------------------------------------------
// TcxPaintCanvas
// ---------------------------------------------------------------------------

// Draws into a DC or canvas handed over for a while: each BeginPaintDC or
// BeginPaintCanvas opens a level (whose state is pushed) and EndPaint closes
// the last one, putting back the canvas of the level before. Without an
// open level there is no native canvas.
class TcxPaintCanvas : public TcxCanvas {
public:
    TcxPaintCanvas() : TcxCanvas(nullptr) {}
    ~TcxPaintCanvas() override;

    // A level on dc: the DC's state is saved and a canvas made on it with the
    // DC's current font, brush and pen (restored when the level ends).
    void BeginPaintDC(HDC dc);
    // A level on canvas.
    void BeginPaintCanvas(TCanvas* canvas);
    // Ends the last level; nothing when none is open.
    void EndPaint();
    int Level() const { return level_; }

private:
    struct TcxPaintCanvasState {
        TCanvas* PreviousCanvas;
        int SavedDC;                       // 0 for a canvas level
        std::unique_ptr<TCanvas> DCCanvas;  // the canvas made for a DC level
    };
    int level_ = 0;
    std::vector<TcxPaintCanvasState> levelStack_;
};

// The shared screen and paint canvases, made on first request and freed at
// the graphics unit's end; nullptr once that end has begun.
TcxScreenCanvas* cxScreenCanvas();
TcxPaintCanvas* cxPaintCanvas();
// BITSPIXEL of the screen, read through the shared screen canvas (or the
// value a test set through the system-facts seam); 0 after the shared
// canvases have been freed.
int ScreenBitsPerPixel();

// For the graphics unit's start and end: allows the shared canvases, or
// frees them and refuses new ones.
void StartSharedCanvases();
void FinishSharedCanvases();
// Empties the lists of PaintControlTo and DrawParentBackground.
void FinishPaintLists();
