// The graphics classes of the class library over GDI: fonts, pens and
// brushes, the canvas, and the pictures (TGraphic and its kinds: bitmaps,
// icons, metafiles) with the picture holder TPicture and its registry of
// file formats.
//
// Window thread only, unless a comment says otherwise; a canvas that another
// thread draws on is bracketed by Lock/Unlock. Every GDI handle made here is
// held by a holder of platform/graphics/gdiholders.h and counted.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/streams.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TCanvas;
class TGraphic;
class TBitmap;
class TIcon;
class TMetafile;

// ---------------------------------------------------------------------------
// Geometry: the system's own records
// ---------------------------------------------------------------------------

using TRect = RECT;
using TPoint = POINT;
using TSize = SIZE;

constexpr TRect Rect(int left, int top, int right, int bottom) { return TRect{left, top, right, bottom}; }
constexpr TRect Bounds(int left, int top, int width, int height) {
    return TRect{left, top, left + width, top + height};
}
constexpr TPoint Point(int x, int y) { return TPoint{x, y}; }

// Texts of the graphics classes' errors.
inline constexpr const wchar_t* SInvalidPixelFormat = L"Invalid pixel format";
inline constexpr const wchar_t* SInvalidBitmap = L"Bitmap image is not valid";
inline constexpr const wchar_t* SInvalidIcon = L"Icon image is not valid";
inline constexpr const wchar_t* SInvalidMetafile = L"Metafile is not valid";
inline constexpr const wchar_t* SUnknownExtension = L"Unknown picture file extension (.%s)";
inline constexpr const wchar_t* SNoCanvasHandle = L"Canvas does not allow drawing";
inline constexpr const wchar_t* SOutOfResources = L"Out of system resources";
inline constexpr const wchar_t* SUnknownClipboardFormat = L"Unsupported clipboard format";
inline constexpr const wchar_t* SChangeIconSize = L"Cannot change the size of an icon";

// GDI refused to make an object (too large, out of memory).
class EOutOfResources : public EOutOfMemory {
public:
    using EOutOfMemory::EOutOfMemory;
};

// ---------------------------------------------------------------------------
// Screen facts
// ---------------------------------------------------------------------------

// Bits per pixel of the screen (BITSPIXEL x PLANES of the screen DC).
int ScreenColorDepth();
// The screen's vertical pixels per inch (LOGPIXELSY): the system-facts
// seam's ScreenDPI (platform/graphics/systemfacts.h).
int ScreenPixelsPerInch();

// ---------------------------------------------------------------------------
// Fonts, pens and brushes
// ---------------------------------------------------------------------------

namespace ae_detail {
struct GdiResource;
}

// Base of fonts, pens and brushes: an object whose GDI handle is made on
// demand from its properties and shared with every other object of equal
// properties (one handle per distinct font, pen or brush). When the last
// user lets a handle go, it is kept a while (the 32 most recent), so that
// changing back and forth between a few colours makes no new handles;
// FreeIdleGraphicsObjects deletes those kept handles now.
// OnChange fires after every change of a property.
class TGraphicsObject : public TPersistent {
    AE_CLASS(TGraphicsObject, TPersistent)
public:
    ~TGraphicsObject() override;

    TNotifyEvent OnChange;
    // Whether a handle has been made (or adopted) for the current properties.
    bool HandleAllocated() const;

protected:
    TGraphicsObject() = default;
    // Fires OnChange.
    virtual void Changed();
    // Drops the resource of the old properties (after a change).
    void ReleaseResource();

    ae_detail::GdiResource* resource_ = nullptr;
    friend class TCanvas;
};

// Deletes the font, pen and brush handles that no object uses any more
// (thread-safe).
void FreeIdleGraphicsObjects();

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
// The stored names of the font styles (bit i: name i) and of the pitches.
inline constexpr const wchar_t* FontStyleNames[] = {L"fsBold", L"fsItalic", L"fsUnderline", L"fsStrikeOut"};
inline constexpr const wchar_t* FontPitchNames[] = {L"fpDefault", L"fpVariable", L"fpFixed"};
enum TFontQuality { fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType };
using TFontCharset = std::uint8_t;

// The properties a font is made from (Color is not part of the handle).
struct TFontData {
    int Height = 0;  // negative: character height in pixels; positive: cell height
    TFontPitch Pitch = fpDefault;
    TFontStyles Style = 0;
    TFontCharset Charset = DEFAULT_CHARSET;
    int Orientation = 0;  // tenths of a degree
    TFontQuality Quality = fqDefault;
    std::wstring Name;
    friend bool operator==(const TFontData&, const TFontData&) = default;
};

// The default font of new TFont objects: the system's message font (its
// name, height and charset), read once.
const TFontData& DefFontData();

// A logical font. Size is in points at PixelsPerInch (the screen's);
// Height in pixels (negative: character height). Handle is made on demand;
// SetHandle adopts a font made elsewhere (which the font then owns and
// deletes) and reads its properties back.
class TFont : public TGraphicsObject {
    AE_CLASS(TFont, TGraphicsObject)
public:
    TFont();
    ~TFont() override;

    const std::wstring& Name() const { return data_.Name; }
    void SetName(const std::wstring& value);
    int Size() const;
    void SetSize(int value);
    int Height() const { return data_.Height; }
    void SetHeight(int value);
    TFontStyles Style() const { return data_.Style; }
    void SetStyle(TFontStyles value);
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    TFontCharset Charset() const { return data_.Charset; }
    void SetCharset(TFontCharset value);
    TFontPitch Pitch() const { return data_.Pitch; }
    void SetPitch(TFontPitch value);
    int Orientation() const { return data_.Orientation; }
    void SetOrientation(int value);
    TFontQuality Quality() const { return data_.Quality; }
    void SetQuality(TFontQuality value);
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int value) { pixelsPerInch_ = value; }
    const TFontData& Data() const { return data_; }
    void SetData(const TFontData& value);

    // The font handle, made on first request; owned by the font.
    HFONT Handle();
    // Adopts handle (owned from now on; a stock font is left to the system)
    // and takes its properties from its LOGFONT.
    void SetHandle(HFONT handle);

    // From another TFont: every property; anything else: the base's rules.
    void Assign(TPersistent* source) override;
    // Charset, Color, Height, Name, Pitch (when not fpDefault), Size (read
    // only) and Style (when not empty), so that a component stores its font
    // as an object property ("Font.Height"). A charset outside 0..255 raises
    // EReadError.
    void DefinePublishedProperties(TFiler& filer) override;

private:
    TFontData data_;
    TColor color_ = clWindowText;
    int pixelsPerInch_;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// Pen modes and the raster operations (SetROP2 codes) they stand for, in
// the order of PenModes.
enum TPenMode {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
inline constexpr int PenModes[16] = {R2_BLACK,       R2_WHITE,       R2_NOP,        R2_NOT,
                                     R2_COPYPEN,     R2_NOTCOPYPEN,  R2_MERGEPENNOT, R2_MASKPENNOT,
                                     R2_MERGENOTPEN, R2_MASKNOTPEN,  R2_MERGEPEN,   R2_NOTMERGEPEN,
                                     R2_MASKPEN,     R2_NOTMASKPEN,  R2_XORPEN,     R2_NOTXORPEN};
// The pen mode whose raster operation is rop2; pmCopy when none is.
TPenMode PenModeOfRop2(int rop2);

struct TPenData {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
    friend bool operator==(const TPenData&, const TPenData&) = default;
};

// A logical pen. Mode is applied by the canvas (SetROP2) when the pen is
// selected; it is not part of the handle.
class TPen : public TGraphicsObject {
    AE_CLASS(TPen, TGraphicsObject)
public:
    TPen() = default;
    ~TPen() override;

    TColor Color() const { return data_.Color; }
    void SetColor(TColor value);
    int Width() const { return data_.Width; }
    void SetWidth(int value);
    TPenStyle Style() const { return data_.Style; }
    void SetStyle(TPenStyle value);
    TPenMode Mode() const { return mode_; }
    void SetMode(TPenMode value);

    HPEN Handle();
    // Adopts handle (owned unless it is a stock pen) and reads its LOGPEN.
    void SetHandle(HPEN handle);

    void Assign(TPersistent* source) override;

private:
    TPenData data_;
    TPenMode mode_ = pmCopy;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

struct TBrushData {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    HBITMAP Pattern = nullptr;  // the pattern bitmap's handle, when there is one
    friend bool operator==(const TBrushData&, const TBrushData&) = default;
};

// A logical brush: a solid colour, a hatch, nothing (bsClear), or a pattern
// bitmap (Bitmap, not owned: the caller keeps it alive while the brush uses
// it).
class TBrush : public TGraphicsObject {
    AE_CLASS(TBrush, TGraphicsObject)
public:
    TBrush() = default;
    ~TBrush() override;

    TColor Color() const { return data_.Color; }
    // Setting a colour makes a clear brush solid.
    void SetColor(TColor value);
    TBrushStyle Style() const { return data_.Style; }
    void SetStyle(TBrushStyle value);
    TBitmap* Bitmap() const { return bitmap_; }
    void SetBitmap(TBitmap* value);

    HBRUSH Handle();
    // Adopts handle and reads its LOGBRUSH. Stock brushes and the system
    // colour brushes (GetSysColorBrush) stay the system's; any other brush
    // is owned from now on.
    void SetHandle(HBRUSH handle);

    void Assign(TPersistent* source) override;

private:
    TBrushData data_;
    TBitmap* bitmap_ = nullptr;
};

// ---------------------------------------------------------------------------
// TCanvas
// ---------------------------------------------------------------------------

// Copy modes of CopyRect and Draw (BitBlt raster operations).
using TCopyMode = std::uint32_t;
inline constexpr TCopyMode cmBlackness = BLACKNESS;
inline constexpr TCopyMode cmDstInvert = DSTINVERT;
inline constexpr TCopyMode cmMergeCopy = MERGECOPY;
inline constexpr TCopyMode cmMergePaint = MERGEPAINT;
inline constexpr TCopyMode cmNotSrcCopy = NOTSRCCOPY;
inline constexpr TCopyMode cmNotSrcErase = NOTSRCERASE;
inline constexpr TCopyMode cmPatCopy = PATCOPY;
inline constexpr TCopyMode cmPatInvert = PATINVERT;
inline constexpr TCopyMode cmPatPaint = PATPAINT;
inline constexpr TCopyMode cmSrcAnd = SRCAND;
inline constexpr TCopyMode cmSrcCopy = SRCCOPY;
inline constexpr TCopyMode cmSrcErase = SRCERASE;
inline constexpr TCopyMode cmSrcInvert = SRCINVERT;
inline constexpr TCopyMode cmSrcPaint = SRCPAINT;
inline constexpr TCopyMode cmWhiteness = WHITENESS;

// A drawing surface over a device context. The font, pen and brush are the
// canvas's own objects; they are selected into the DC when a drawing call
// needs them (and again after they change). The handle comes from
// CreateHandle when first needed (nothing here: a plain canvas draws on the
// DC it is given with SetHandle); a canvas without a DC raises
// EInvalidOperation "Canvas does not allow drawing".
//
// Every drawing call runs Changing before and Changed after it (OnChanging
// and OnChange), so a bitmap knows its canvas changed its pixels.
class TCanvas : public TPersistent {
    AE_CLASS(TCanvas, TPersistent)
public:
    TCanvas();
    ~TCanvas() override;

    // Handle
    // The DC, made by CreateHandle when there is none.
    HDC Handle();
    // Uses handle from now on (nullptr: none); the objects of the old DC
    // are deselected first.
    void SetHandle(HDC handle);
    bool HandleAllocated() const { return handle_ != nullptr; }
    // Deselects the font, pen and brush; the next drawing call selects them
    // again.
    void Refresh();
    // Makes sure the DC exists and the font, pen and brush are selected into
    // it (with the font colour and the brush's background mode), for GDI
    // calls of one's own on Handle().
    void SelectObjects() { NeedAll(); }

    // Drawing objects (owned by the canvas; SetFont & co. assign)
    TFont* Font() const { return font_.get(); }
    void SetFont(TFont* value) { font_->Assign(value); }
    TPen* Pen() const { return pen_.get(); }
    void SetPen(TPen* value) { pen_->Assign(value); }
    TBrush* Brush() const { return brush_.get(); }
    void SetBrush(TBrush* value) { brush_->Assign(value); }
    TCopyMode CopyMode() const { return copyMode_; }
    void SetCopyMode(TCopyMode value) { copyMode_ = value; }
    // ETO_ options added to every TextOut and TextRect (ETO_OPAQUE,
    // ETO_CLIPPED, ETO_RTLREADING).
    int TextFlags() const { return textFlags_; }
    void SetTextFlags(int value) { textFlags_ = value; }

    // Lines and shapes (the pen draws outlines, the brush fills)
    TPoint PenPos();
    void SetPenPos(TPoint value) { MoveTo(value.x, value.y); }
    void MoveTo(int x, int y);
    // A line from the pen position to (x, y), which is not drawn.
    void LineTo(int x, int y);
    void Polyline(const TPoint* points, int count);
    void Polyline(const std::vector<TPoint>& points) { Polyline(points.data(), static_cast<int>(points.size())); }
    void Polygon(const TPoint* points, int count);
    void Polygon(const std::vector<TPoint>& points) { Polygon(points.data(), static_cast<int>(points.size())); }
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& rect) { Rectangle(rect.left, rect.top, rect.right, rect.bottom); }
    void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
    void Ellipse(int x1, int y1, int x2, int y2);
    void Ellipse(const TRect& rect) { Ellipse(rect.left, rect.top, rect.right, rect.bottom); }
    // Fills rect with the brush (right and bottom edges excluded).
    void FillRect(const TRect& rect);
    // A one-pixel frame inside rect in the brush.
    void FrameRect(const TRect& rect);
    // The dotted focus frame (drawn by XOR: a second call removes it).
    void DrawFocusRect(const TRect& rect);

    // Text, in the font; the background is filled in the brush colour
    // unless the brush is clear.
    // The text at (x, y); the pen position does not move.
    void TextOut(int x, int y, const std::wstring& text);
    // The text at (x, y), clipped to rect (and, with an opaque brush, rect
    // filled behind it).
    void TextRect(const TRect& rect, int x, int y, const std::wstring& text);
    // DrawText of text in rect with the system's DT_ flags; DT_CALCRECT
    // changes rect, DT_MODIFYSTRING text. Returns the text's height.
    int TextRect(TRect& rect, std::wstring& text, UINT format);
    TSize TextExtent(const std::wstring& text);
    int TextWidth(const std::wstring& text) { return TextExtent(text).cx; }
    int TextHeight(const std::wstring& text) { return TextExtent(text).cy; }

    // Pictures and copies
    // The graphic at its own size with its top-left at (x, y).
    void Draw(int x, int y, TGraphic* graphic);
    // The graphic stretched into rect.
    void StretchDraw(const TRect& rect, TGraphic* graphic);
    // Copies source's area into dest (stretched when the sizes differ)
    // with CopyMode.
    void CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source);
    // Drawing of one's own: draw gets the DC (made when needed) and may
    // change the pixels by any means, writing into a bitmap's memory
    // included; OnChanging and OnChange fire around it as around every
    // drawing call.
    void DrawWith(const std::function<void(HDC)>& draw);

    // Pixels (GetPixel / SetPixel; CLR_INVALID outside the clip area)
    TColor Pixels(int x, int y);
    void SetPixels(int x, int y, TColor color);
    // The clipping box in logical coordinates.
    TRect ClipRect();

    // Locking: a canvas that another thread draws on is locked around the
    // drawing. Locks nest; a locked bitmap canvas keeps its DC.
    void Lock();
    void Unlock();
    bool TryLock();
    int LockCount() const { return lockCount_; }

    // Events around drawing calls.
    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    // Makes the handle when it is needed. Nothing here.
    virtual void CreateHandle() {}
    virtual void Changing();
    virtual void Changed();
    // Makes sure the DC exists and the objects are selected.
    void NeedHandle();
    void NeedFont();
    void NeedPen();
    void NeedBrush();
    void NeedAll() {
        NeedHandle();
        NeedFont();
        NeedPen();
        NeedBrush();
    }
    // Puts the DC's original objects back and lets the selected ones go.
    void DeselectHandles();

private:
    // The brush FillRect and FrameRect paint with: a solid colour goes
    // through the DC's own brush colour (set only when it differs), so that
    // changing colours between calls makes and looks up no brush handles.
    // The DC gets its own brush colour back with its objects.
    HBRUSH AreaBrush();

    HDC handle_ = nullptr;
    std::unique_ptr<TFont> font_;
    std::unique_ptr<TPen> pen_;
    std::unique_ptr<TBrush> brush_;
    // What is selected into the DC now (a reference each, so that the
    // handles stay alive while selected), and what was there before.
    ae_detail::GdiResource* selectedFont_ = nullptr;
    ae_detail::GdiResource* selectedPen_ = nullptr;
    ae_detail::GdiResource* selectedBrush_ = nullptr;
    HGDIOBJ oldFont_ = nullptr;
    HGDIOBJ oldPen_ = nullptr;
    HGDIOBJ oldBrush_ = nullptr;
    TColor selectedFontColor_ = 0;
    COLORREF dcBrushColor_ = CLR_INVALID;  // the DC brush colour last set (CLR_INVALID: none)
    COLORREF oldDcBrushColor_ = 0;         // the DC's own, put back with the objects
    bool fontValid_ = false;
    bool penValid_ = false;
    bool brushValid_ = false;
    TCopyMode copyMode_ = cmSrcCopy;
    int textFlags_ = 0;
    std::recursive_mutex lock_;
    int lockCount_ = 0;
};

// The canvas of one paint cycle of a window: BeginPaint when made,
// EndPaint when freed.
class TPaintCycleCanvas : public TCanvas {
    AE_CLASS(TPaintCycleCanvas, TCanvas)
public:
    explicit TPaintCycleCanvas(HWND window);
    ~TPaintCycleCanvas() override;
    const PAINTSTRUCT& PaintStruct() const { return paint_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
};

// A canvas on the whole screen (the desktop window's DC, GetDC(0)). The DC
// is taken on first use and given back by FreeHandle or when the canvas is
// freed. With dcxFlags the DC is taken with GetDCEx(desktop, 0, dcxFlags).
class TDesktopCanvas : public TCanvas {
    AE_CLASS(TDesktopCanvas, TCanvas)
public:
    TDesktopCanvas() = default;
    explicit TDesktopCanvas(DWORD dcxFlags) : dcxFlags_(dcxFlags) {}
    ~TDesktopCanvas() override;
    void FreeHandle();

protected:
    void CreateHandle() override;

private:
    std::unique_ptr<TWindowDC> dc_;
    DWORD dcxFlags_ = 0;
};

// ---------------------------------------------------------------------------
// TGraphic
// ---------------------------------------------------------------------------

enum TProgressStage { psStarting, psRunning, psEnding };
using TProgressEvent = std::function<void(TObject* sender, TProgressStage stage, std::uint8_t percentDone,
                                          bool redrawNow, const TRect& rect, const std::wstring& message)>;

// A picture of any kind: something with a size that can draw itself on a
// canvas, load and save itself, and store itself as the binary property
// "Data" (ReadData/WriteData, the picture's own file bytes unless a kind
// says otherwise). Kinds are made by class reference (the virtual
// constructor of AE_CLASS) when TPicture loads a file or reads stored data.
class TGraphic : public TPersistent {
    AE_CLASS(TGraphic, TPersistent)
public:
    ~TGraphic() override;

    // Size and state
    virtual int GetWidth() = 0;
    virtual void SetWidth(int value) = 0;
    virtual int GetHeight() = 0;
    virtual void SetHeight(int value) = 0;
    int Width() { return GetWidth(); }
    int Height() { return GetHeight(); }
    // Both sides at once; the base sets the width, then the height.
    virtual void SetSize(int width, int height);
    virtual bool GetEmpty() = 0;
    bool Empty() { return GetEmpty(); }
    virtual bool GetTransparent() { return transparent_; }
    virtual void SetTransparent(bool value);
    bool Transparent() { return GetTransparent(); }
    // The picture's logical palette (nullptr when it has none), owned by the
    // picture. SetPalette adopts the given palette.
    virtual HPALETTE GetPalette() { return nullptr; }
    virtual void SetPalette(HPALETTE value);
    bool Modified() const { return modified_; }
    void SetModified(bool value);
    bool PaletteModified() const { return paletteModified_; }
    void SetPaletteModified(bool value) { paletteModified_ = value; }

    // Drawing: the picture stretched into rect on canvas.
    virtual void Draw(TCanvas* canvas, const TRect& rect) = 0;

    // Files and streams
    virtual void LoadFromStream(TStream* stream) = 0;
    virtual void SaveToStream(TStream* stream) = 0;
    virtual void LoadFromFile(const std::wstring& fileName);
    virtual void SaveToFile(const std::wstring& fileName);
    // The clipboard forms of the picture: format, data handle and palette.
    virtual void LoadFromClipboardFormat(std::uint16_t format, HANDLE data, HPALETTE palette) = 0;
    virtual void SaveToClipboardFormat(std::uint16_t& format, HANDLE& data, HPALETTE& palette) = 0;

    // Whether other holds the same picture (same class, same saved bytes).
    virtual bool Equals(TGraphic* other);

    // Stored form: "Data", written when the picture is not empty.
    void DefineProperties(TFiler& filer) override;
    // The stored bytes: the base reads and writes the picture's file form.
    virtual void ReadData(TStream* stream);
    virtual void WriteData(TStream* stream);

    // Events
    TNotifyEvent OnChange;
    TProgressEvent OnProgress;

protected:
    TGraphic() = default;
    // Into a TBitmap: the picture drawn on a white bitmap of its size (kinds
    // with a conversion of their own override this); anything else: the
    // conversion error.
    void AssignTo(TPersistent* dest) override;
    // Marks the picture modified and fires OnChange.
    virtual void Changed(TObject* sender);
    // Fires OnProgress.
    virtual void Progress(TObject* sender, TProgressStage stage, std::uint8_t percentDone, bool redrawNow,
                          const TRect& rect, const std::wstring& message);

private:
    bool transparent_ = false;
    bool modified_ = false;
    bool paletteModified_ = false;
};

using TGraphicClass = TClass;

// ---------------------------------------------------------------------------
// TPicture and the picture-format registry
// ---------------------------------------------------------------------------

// Holds one graphic of any kind (owned). Files load by their extension
// through the registry of file formats: each registration names an
// extension (without the dot, any case), a description and a graphic class;
// the newest registration of an extension wins, and its class joins the
// class registry. The stored "Data" property is the graphic's class name as
// a short string followed by the graphic's own stored bytes (nothing for an
// empty picture); reading makes the graphic of the registered class of that
// name (TBitmap, TIcon, TMetafile and TJPEGImage are registered from the
// start), and a name of no registered picture class leaves the picture
// empty.
class TPicture : public TPersistent {
    AE_CLASS(TPicture, TPersistent)
public:
    TPicture();
    ~TPicture() override;

    TGraphic* Graphic() const { return graphic_; }
    // Keeps a copy of value (a new graphic of its class, assigned from it);
    // nullptr empties the picture.
    void SetGraphic(TGraphic* value);
    // The graphic as a bitmap, icon or metafile: when it is of another kind
    // (or there is none), it is replaced by a new empty one of that kind.
    TBitmap* Bitmap();
    TIcon* Icon();
    TMetafile* Metafile();
    void SetBitmap(TBitmap* value);
    int Width() const;
    int Height() const;

    // Loads a file with the class registered for its extension; an unknown
    // extension raises EInvalidGraphic "Unknown picture file extension (.%s)".
    // The old graphic is kept when the load fails.
    void LoadFromFile(const std::wstring& fileName);
    void SaveToFile(const std::wstring& fileName);

    void Assign(TPersistent* source) override;
    void DefineProperties(TFiler& filer) override;

    TNotifyEvent OnChange;
    TProgressEvent OnProgress;

    // The registry (process-wide, window thread).
    static void RegisterFileFormat(const std::wstring& extension, const std::wstring& description,
                                   TGraphicClass graphicClass);
    // Removes every registration of graphicClass (and of classes derived
    // from it).
    static void UnregisterGraphicClass(TGraphicClass graphicClass);
    // The class registered last for extension (with or without its dot);
    // nullptr when there is none.
    static TGraphicClass FileFormatClass(const std::wstring& extension);
    // The description of that registration ("" when none).
    static std::wstring FileFormatDescription(const std::wstring& extension);
    // Every registration, the oldest first.
    struct TFileFormat {
        std::wstring Extension;
        std::wstring Description;
        TGraphicClass GraphicClass;
    };
    static std::vector<TFileFormat> FileFormats();

protected:
    virtual void Changed(TObject* sender);
    // Installs graphic (owned) in place of the current one.
    void SetOwnedGraphic(TGraphic* graphic);

private:
    template <class T>
    T* ForceGraphic();
    void ReadData(TStream& stream);
    void WriteData(TStream& stream);

    TGraphic* graphic_ = nullptr;
};

// ---------------------------------------------------------------------------
// TBitmap
// ---------------------------------------------------------------------------

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TBitmapHandleType { bmDIB, bmDDB };
enum TTransparentMode { tmAuto, tmFixed };

// The bits per pixel of a pixel format (0 for pfDevice and pfCustom).
int PixelFormatBits(TPixelFormat format);

// A palette of count shades of grey from black to white (count 2 to 256);
// the caller owns it (or hands it to a bitmap).
HPALETTE CreateGrayscalePalette(int count);

// A raster picture. Its pixels live in a device-independent section (bmDIB,
// with a pixel format of 1 to 32 bits per pixel) or in a device-dependent
// bitmap of the screen (bmDDB, pfDevice). The canvas draws on it; ScanLine
// gives direct access to the rows of a DIB (row 0 is the top row); Dormant
// lets the GDI handles go while the pixels stay in memory, and the next use
// makes them again.
//
// Transparency: a transparent bitmap draws without the pixels of its
// TransparentColor, which is the bottom-left pixel's colour (tmAuto) or a
// fixed colour (tmFixed). MaskHandle is the monochrome mask of that colour
// (white where transparent).
//
// Stored form ("Data"): a 32-bit little-endian byte count, then a complete
// BMP file.
class TBitmap : public TGraphic {
    AE_CLASS(TBitmap, TGraphic)
public:
    TBitmap();
    TBitmap(int width, int height, TPixelFormat format = pfDevice);
    ~TBitmap() override;

    // Size and format
    int GetWidth() override { return width_; }
    void SetWidth(int value) override;
    int GetHeight() override { return height_; }
    void SetHeight(int value) override;
    void SetSize(int width, int height) override;
    bool GetEmpty() override { return width_ == 0 || height_ == 0; }
    TPixelFormat PixelFormat() const { return pixelFormat_; }
    // Converts the pixels into format (pfCustom raises EInvalidGraphic
    // "Invalid pixel format"; pfDevice makes a DDB).
    void SetPixelFormat(TPixelFormat value);
    TBitmapHandleType HandleType() const { return handleType_; }
    void SetHandleType(TBitmapHandleType value);
    bool Monochrome();
    // True turns the bitmap into a monochrome DDB; false into a DDB of the
    // screen's depth.
    void SetMonochrome(bool value);

    // Handles (owned by the bitmap)
    HBITMAP Handle();
    // Adopts handle (a DIB section or a DDB), with its size and format.
    void SetHandle(HBITMAP value);
    bool HandleAllocated() const { return bool(handle_); }
    // Gives the bitmap's handle to the caller; the bitmap becomes empty.
    [[nodiscard]] HBITMAP ReleaseHandle();
    HPALETTE GetPalette() override;
    void SetPalette(HPALETTE value) override;
    [[nodiscard]] HPALETTE ReleasePalette();
    HBITMAP MaskHandle();
    void SetMaskHandle(HBITMAP value);
    [[nodiscard]] HBITMAP ReleaseMaskHandle();
    // Lets the canvas's memory DC go, so that the handle is selected in no
    // DC (for calls that select it themselves, like the image lists'); the
    // canvas makes its DC again when next used.
    void FreeContext();
    // Lets the GDI handles (and the canvas's DC) go, keeping the pixels in
    // memory; the next use of a handle, the canvas or ScanLine makes them
    // again.
    void Dormant();
    bool IsDormant() const { return !dormant_.empty(); }
    // Counts the times the bitmap went dormant: while IsDormant and the
    // count is unchanged, its pixels are the ones it had then.
    std::uint64_t DormantCount() const { return dormantCount_; }

    // Pixels
    TCanvas* Canvas();
    // The address of row (0 = top) of the pixels, as a DIB section holds
    // them (rows padded to 4 bytes). Makes a DDB a DIB first. Out-of-range
    // rows raise EInvalidGraphic.
    void* ScanLine(int row);
    // Bytes per row of ScanLine.
    int ScanLineSize() const;
    // Bytes from one row's ScanLine to the next one's (negative where the
    // bottom row comes first in memory), valid after a ScanLine: a loop
    // over the rows then asks for the first row only, as each ScanLine
    // waits for GDI's pending drawing, which costs more than a small
    // bitmap's rows.
    std::ptrdiff_t ScanLineStep() const { return topDown_ ? stride_ : -static_cast<std::ptrdiff_t>(stride_); }

    // Transparency
    TColor TransparentColor();
    void SetTransparentColor(TColor value);
    TTransparentMode TransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TTransparentMode value);
    // Makes this bitmap the monochrome mask of color (white where the
    // pixels were that colour, black elsewhere).
    void Mask(TColor transparentColor);

    // Drawing, streams, resources
    void Draw(TCanvas* canvas, const TRect& rect) override;
    // A BMP file (file header, info header of any version, colour table,
    // pixels, RLE included) of the length its file header gives, leaving the
    // stream at the byte after it; a length of 0 reads to the end. A length
    // shorter than the headers or past the end raises the invalid-bitmap
    // error before anything is allocated.
    void LoadFromStream(TStream* stream) override;
    void SaveToStream(TStream* stream) override;
    // A BITMAP resource of instance, by name or number.
    void LoadFromResourceName(HINSTANCE instance, const std::wstring& name);
    void LoadFromResourceID(HINSTANCE instance, int id);
    void LoadFromClipboardFormat(std::uint16_t format, HANDLE data, HPALETTE palette) override;
    void SaveToClipboardFormat(std::uint16_t& format, HANDLE& data, HPALETTE& palette) override;

    // From another bitmap: a copy of its pixels, format, palette and
    // transparency; nullptr empties; any other source converts itself
    // (its AssignTo), and a graphic without a conversion of its own is drawn
    // on a white bitmap of its size.
    void Assign(TPersistent* source) override;
    void ReadData(TStream* stream) override;
    void WriteData(TStream* stream) override;

protected:
    void Changed(TObject* sender) override;

private:
    friend class TGraphic;
    class TBitmapCanvas;
    struct TImageSpec;
    // The graphic drawn on a white bitmap of its size.
    void AssignGraphic(TGraphic* graphic);
    void HandleNeeded();
    // Replaces the image by a new one of spec; with keepPixels the old
    // pixels are copied into it (top-left), the rest is white.
    void NewImage(const TImageSpec& spec, bool keepPixels);
    TImageSpec CurrentSpec() const;
    // Fills spec's section fields for a standard pixel format.
    static void SetDIBFormat(TImageSpec& spec, TPixelFormat format);
    void MakeEmpty();
    void TakeHandle(HBITMAP handle);
    void ReadDIB(const std::uint8_t* data, std::size_t size, bool withFileHeader);
    std::vector<std::uint8_t> SaveDIB(bool withFileHeader);
    void Modify();

    int width_ = 0;
    int height_ = 0;
    TPixelFormat pixelFormat_ = pfDevice;
    TBitmapHandleType handleType_ = bmDDB;
    bool monochrome_ = false;
    TBitmapHandle handle_;
    void* bits_ = nullptr;   // the pixels of a DIB section
    int stride_ = 0;         // bytes per row of a DIB section
    bool topDown_ = false;   // a DIB section whose first row in memory is the top row
    int bitCount_ = 0;       // bits per pixel of a DIB section
    std::uint32_t masks_[3] = {};     // red, green, blue masks of a 16/32-bit section
    std::vector<RGBQUAD> colors_;     // the colour table of a 1-, 4- or 8-bit section
    TPaletteHandle palette_;
    TBitmapHandle mask_;
    TColor transparentColor_ = clDefault;
    TTransparentMode transparentMode_ = tmAuto;
    std::vector<std::uint8_t> dormant_;
    std::uint64_t dormantCount_ = 0;  // the pixels as a DIB while dormant
    std::unique_ptr<TBitmapCanvas> canvas_;
};

// An 8 x 8 bitmap (the size of a brush pattern) whose pixels alternate
// color1 and color2 like a checkerboard, color1 at the top-left corner: a
// 50 % hatch for a brush's Bitmap. One bitmap per pair of colours (system
// colours are resolved when it is made), made on first request and kept
// until the program ends; callers neither free nor change it.
TBitmap* AllocPatternBitmap(TColor color1, TColor color2);

// ---------------------------------------------------------------------------
// TIcon
// ---------------------------------------------------------------------------

// An icon: a handle (HICON), loaded from an icon file (the image that best
// fits the requested size, else the first), from a resource, or adopted.
// An icon loaded from a file saves those same bytes again.
class TIcon : public TGraphic {
    AE_CLASS(TIcon, TGraphic)
public:
    TIcon();
    ~TIcon() override;

    int GetWidth() override;
    int GetHeight() override;
    // The size to pick when loading (0: the system's icon size); raises
    // EInvalidGraphicOperation "Cannot change the size of an icon" when an
    // icon is already loaded.
    void SetWidth(int value) override;
    void SetHeight(int value) override;
    bool GetEmpty() override { return !handle_ && data_.empty(); }
    bool GetTransparent() override { return true; }

    HICON Handle();
    // Adopts value (owned from now on).
    void SetHandle(HICON value);
    [[nodiscard]] HICON ReleaseHandle();

    void Draw(TCanvas* canvas, const TRect& rect) override;
    void LoadFromStream(TStream* stream) override;
    void SaveToStream(TStream* stream) override;
    void LoadFromResourceName(HINSTANCE instance, const std::wstring& name);
    void LoadFromResourceID(HINSTANCE instance, int id);
    // Icons have no clipboard form: both raise EInvalidGraphic.
    void LoadFromClipboardFormat(std::uint16_t format, HANDLE data, HPALETTE palette) override;
    void SaveToClipboardFormat(std::uint16_t& format, HANDLE& data, HPALETTE& palette) override;
    void Assign(TPersistent* source) override;

private:
    void HandleNeeded();
    void LoadResource(HINSTANCE instance, const wchar_t* name);

    TIconHandle handle_;
    std::string data_;  // the icon file it came from, when it came from one
    int requestedWidth_ = 0;
    int requestedHeight_ = 0;
    int width_ = 0;
    int height_ = 0;
};

// ---------------------------------------------------------------------------
// TMetafile
// ---------------------------------------------------------------------------

// A vector picture: an enhanced metafile. Loads enhanced (.emf) and
// placeable Windows (.wmf) metafiles and saves either form (Enhanced).
// Width and Height are in screen pixels; MMWidth and MMHeight in 0.01 mm.
class TMetafile : public TGraphic {
    AE_CLASS(TMetafile, TGraphic)
public:
    TMetafile();
    ~TMetafile() override;

    int GetWidth() override;
    void SetWidth(int value) override;
    int GetHeight() override;
    void SetHeight(int value) override;
    bool GetEmpty() override { return !handle_; }
    int MMWidth();
    void SetMMWidth(int value);
    int MMHeight();
    void SetMMHeight(int value);
    // Units per inch of a placeable Windows metafile (0 for enhanced ones).
    int Inch() const { return inch_; }
    bool Enhanced() const { return enhanced_; }
    void SetEnhanced(bool value) { enhanced_ = value; }

    HENHMETAFILE Handle() const { return handle_.Get(); }
    // Adopts value (owned from now on).
    void SetHandle(HENHMETAFILE value);
    [[nodiscard]] HENHMETAFILE ReleaseHandle();

    void Draw(TCanvas* canvas, const TRect& rect) override;
    void LoadFromStream(TStream* stream) override;
    void SaveToStream(TStream* stream) override;
    void LoadFromClipboardFormat(std::uint16_t format, HANDLE data, HPALETTE palette) override;
    void SaveToClipboardFormat(std::uint16_t& format, HANDLE& data, HPALETTE& palette) override;
    void Assign(TPersistent* source) override;

private:
    void ReadSize();

    TEnhMetafileHandle handle_;
    int mmWidth_ = 0;   // 0.01 mm
    int mmHeight_ = 0;
    int inch_ = 0;
    bool enhanced_ = true;
};

// A canvas that records into a new enhanced metafile, which becomes the
// metafile's picture when the canvas is freed.
class TMetafileCanvas : public TCanvas {
    AE_CLASS(TMetafileCanvas, TCanvas)
public:
    // referenceDevice: the DC whose resolution the recording uses (nullptr:
    // the screen).
    TMetafileCanvas(TMetafile* metafile, HDC referenceDevice);
    ~TMetafileCanvas() override;

private:
    TMetafile* metafile_;
};
