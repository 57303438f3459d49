// Pictures and a canvas over GDI+ (dxGDIPlusAPI.h):
// - TdxGPImage, a graphic of the class library over a GDI+ image, decoded
//   lazily from an encoded file or from 32-bit premultiplied pixels;
//   TdxSmartImage stores itself in forms as its encoded file, TdxPNGImage
//   always as PNG. Both are picture formats of TPicture while GDI+ is there.
// - TdxGPCanvas and the paint canvases, which draw images with alpha,
//   stretch and tile them and fill rectangles on any device context, through
//   an off-screen 32-bit buffer where GDI+ cannot draw on the device itself.
// The class library's TCanvas stays the GDI canvas; these are beside it.
// Every GDI+ failure raises EdxGdipException. Window thread only.
#pragma once

#include "platform/graphics/graphics.h"
#include "platform/rtl/streamadapter.h"
#include "ui/foundation/core/dxCore_os.h"
#include "ui/foundation/graphics/dxGDIPlusAPI.h"
#include "ui/foundation/graphics/dxGDIPlusStreams.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The image formats a GDI+ image comes in.
enum class TdxImageFormat { Unknown, Bmp, Jpeg, Png, Tiff, Gif };

// A memory stream whose memory comes from GdipAlloc (while GDI+ is loaded),
// so that GDI+ may go on referring to it.
class TdxGPMemoryStream : public TMemoryStream {
    AE_CLASS(TdxGPMemoryStream, TMemoryStream)
public:
    TdxGPMemoryStream() = default;
    ~TdxGPMemoryStream() override;

protected:
    void SetCapacity(std::int64_t value) override;

private:
    bool byGdiPlus_ = false;  // where the current block came from
};

// The class library's IStream adapter, with a Stat that GDI+ can call with
// no destination and that never lets an error out.
class TdxGPStreamAdapter : public TStreamAdapter {
    AE_CLASS(TdxGPStreamAdapter, TStreamAdapter)
public:
    using TStreamAdapter::TStreamAdapter;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
};

// A new TdxGPMemoryStream with a copy of the whole stream, at position 0
// (nullptr for nullptr); the source's position is kept.
TdxGPMemoryStream* CopyToGpMemoryStream(TStream* stream);

// The undecoded content of an image: premultiplied pixels (shared between
// copies), or an encoded file, and a size to rescale to when decoded.
class TdxGPImageData : public TObject {
    AE_CLASS(TdxGPImageData, TObject)
public:
    std::shared_ptr<TdxPixels> Pixels;
    int PixelsWidth = 0;
    int PixelsHeight = 0;
    TSize PendingSize{0, 0};
    std::unique_ptr<TdxGPMemoryStream> Encoded;

    bool Empty() const { return !Encoded && !Pixels; }
    void Clear();
    // Shares the pixels and copies the encoded stream (the source's
    // position kept).
    void Assign(TdxGPImageData& source);
};

// A picture over a GDI+ image. Three states: empty; undecoded content
// (encoded stream or pixels, no handle); decoded (a handle). The first size,
// drawing or saving request decodes; loading, TakePixels and MakeEmpty go
// back to undecoded or empty; saving leaves it undecoded again.
class TdxGPImage : public TGraphic {
    AE_CLASS(TdxGPImage, TGraphic)
public:
    TdxGPImage();
    // All pixels hold value (0xAARRGGBB, premultiplied).
    TdxGPImage(const TSize& size, std::uint32_t value);
    explicit TdxGPImage(TBitmap* bitmap);
    explicit TdxGPImage(HBITMAP bitmap);
    // Takes the pixels (top row first); without alpha every pixel is opaque.
    TdxGPImage(int width, int height, TdxPixels bits, bool hasAlpha);
    explicit TdxGPImage(TStream* stream);
    ~TdxGPImage() override;

    // TGraphic
    int GetWidth() override { return ImageSize().cx; }
    int GetHeight() override { return ImageSize().cy; }
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    bool GetEmpty() override;
    bool GetTransparent() override { return HasAlphaPixels(); }
    void Draw(TCanvas* canvas, const TRect& rect) override;
    void LoadFromStream(TStream* stream) override;
    void SaveToStream(TStream* stream) override;
    void LoadFromClipboardFormat(std::uint16_t format, HANDLE data, HPALETTE palette) override;
    void SaveToClipboardFormat(std::uint16_t& format, HANDLE& data, HPALETTE& palette) override;
    void Assign(TPersistent* source) override;

    // Content
    virtual void CopyFromGpImage(TdxGPImage* source);
    virtual void CopyFromGraphic(TGraphic* graphic);
    // There is a handle, or nothing to decode.
    virtual bool NeedsNoDecode();
    // A new image of this class with the same content (the caller frees it).
    virtual TdxGPImage* Duplicate();
    // Makes the image a silhouette: each pixel's colour channels become
    // color scaled by its alpha. Nothing for clNone, clDefault or empty.
    virtual void Tint(TColor color);
    // Whether both images have the same size and the same pixels.
    virtual bool SamePixels(TdxGPImage* other);
    virtual void MakeEmpty();
    // A new 32-bit bitmap of the image (the caller frees it).
    virtual TBitmap* ToBitmap();
    // Scales the decoded image to that size, or remembers the size for the
    // decoding.
    virtual void Rescale(int width, int height);
    void RescaleToSize(const TSize& size) { Rescale(size.cx, size.cy); }
    virtual void TakeBitmap(TBitmap* bitmap);

    void TakePixels(int width, int height, TdxPixels bits, bool hasAlpha);
    void TakePixelsAndNotify(int width, int height, TdxPixels bits, bool hasAlpha);
    void ImportBitmap(TBitmap* bitmap);
    void ImportStream(TStream* stream);
    void ImportResource(HINSTANCE instance, const std::wstring& name, const wchar_t* type);

    // The GDI+ image, decoded when needed (nullptr for an empty image).
    Gdiplus::GpImage* ObtainGpImage();
    // Takes image (owned) in place of the current one.
    void ReplaceGpImage(Gdiplus::GpImage* image);
    void ReleaseGpImage();
    // Whether the image is decoded (has its handle) now.
    bool Decoded() const { return gpImage_ != nullptr; }
    const TdxGPImageData& Content() const { return *content_; }

    TSize ImageSize();
    TRect ImageRect();
    bool HasAlphaPixels();
    // The pixels (premultiplied, top row first).
    void ReadPixels(TdxPixels& colors);
    TdxImageFormat CurrentFormat();

    // Writes the image encoded in format and leaves it undecoded, holding
    // an encoding in its own format. Raises EdxException "dxGetImageEncoder
    // fails" for a format without an encoder.
    void EncodeToStream(TStream* stream, TdxImageFormat format);

    void PaintStretched(HDC dc, const TRect& rect, std::uint8_t alpha);
    void PaintPart(HDC dc, const TRect& destRect, std::uint8_t alpha, const TRect& sourceRect);

protected:
    void AssignTo(TPersistent* dest) override;
    void Changed(TObject* sender) override;
    void Changed() { Changed(this); }
    void Decode();
    void ReadFormat();

private:
    Gdiplus::GpImage* gpImage_ = nullptr;
    std::unique_ptr<TdxGPImageData> content_;
    TdxImageFormat format_ = TdxImageFormat::Unknown;
    bool alphaFlag_ = false;
    bool alphaFlagKnown_ = false;
};

// An image that stores itself in forms as its encoded file.
class TdxSmartImage : public TdxGPImage {
    AE_CLASS(TdxSmartImage, TdxGPImage)
public:
    using TdxGPImage::TdxGPImage;
    void ReadData(TStream* stream) override { LoadFromStream(stream); }
    void WriteData(TStream* stream) override { SaveToStream(stream); }
};

// An image that always saves (and stores itself) as PNG.
class TdxPNGImage : public TdxSmartImage {
    AE_CLASS(TdxPNGImage, TdxSmartImage)
public:
    using TdxSmartImage::TdxSmartImage;
    void SaveToStream(TStream* stream) override { EncodeToStream(stream, TdxImageFormat::Png); }
};

// Image attributes that scale the alpha of what is drawn.
class TdxGPAlphaBlendAttributes : public TdxGpBase {
    AE_CLASS(TdxGPAlphaBlendAttributes, TdxGpBase)
public:
    TdxGPAlphaBlendAttributes();
    ~TdxGPAlphaBlendAttributes() override;
    Gdiplus::GpImageAttributes* Attributes() const { return attributes_; }
    std::uint8_t CurrentAlpha() const { return currentAlpha_; }
    void SetAlpha(std::uint8_t alpha);

private:
    Gdiplus::GpImageAttributes* attributes_ = nullptr;
    Gdiplus::ColorMatrix matrix_{};
    std::uint8_t currentAlpha_ = 255;
};

// The shared attributes, made on first request, set to alpha.
TdxGPAlphaBlendAttributes* GpAlphaAttributes(std::uint8_t alpha);

// A GDI+ graphics object to draw on.
class TdxGPCanvas : public TdxGpBase {
    AE_CLASS(TdxGPCanvas, TdxGpBase)
public:
    explicit TdxGPCanvas(Gdiplus::GpGraphics* graphics = nullptr) : graphics_(graphics) {}
    ~TdxGPCanvas() override;
    Gdiplus::GpGraphics* Graphics() const { return graphics_; }
    void AttachToDC(HDC dc);
    void ReleaseGraphics();
    void SetInterpolation(Gdiplus::InterpolationMode mode);
    void PaintImage(TdxGPImage* image, const TRect& rect, std::uint8_t alpha);
    void PaintPart(TdxGPImage* image, const TRect& destRect, std::uint8_t alpha, const TRect& sourceRect);
    // Nothing for an empty bitmap.
    void PaintBitmap(TBitmap* bitmap, const TRect& rect, std::uint8_t alpha);

protected:
    Gdiplus::GpGraphics* graphics_ = nullptr;
};

class TdxGPGraphics : public TdxGPCanvas {
    AE_CLASS(TdxGPGraphics, TdxGPCanvas)
public:
    using TdxGPCanvas::TdxGPCanvas;
};

// A canvas opened on a DC (or on a given graphics object) for one paint and
// closed again; a DC GDI+ cannot draw on well is drawn on through a 32-bit
// buffer that is copied back when the paint finishes.
class TdxGPCustomPaintCanvas : public TdxGPCanvas {
    AE_CLASS(TdxGPCustomPaintCanvas, TdxGPCanvas)
public:
    TdxGPCustomPaintCanvas() = default;
    ~TdxGPCustomPaintCanvas() override;
    void StartPaint(HDC dc, const TRect& rect);
    // Draws on graphics (not owned) until FinishPaint.
    void StartPaintOnGraphics(Gdiplus::GpGraphics* graphics);
    void FinishPaint();

    HDC TargetDC() const { return targetDC_; }
    const TRect& TargetRect() const { return targetRect_; }
    TBitmap* BufferBitmap() const { return bufferBitmap_; }

protected:
    virtual void PushState() {}
    virtual void PopState() {}

    HDC targetDC_ = nullptr;
    TRect targetRect_{};
    TBitmap* bufferBitmap_ = nullptr;  // owned while painting
};

// The paint canvas whose paints nest: each StartPaint keeps the outer
// paint's state and FinishPaint brings it back.
class TdxGPPaintCanvas : public TdxGPCustomPaintCanvas {
    AE_CLASS(TdxGPPaintCanvas, TdxGPCustomPaintCanvas)
public:
    TdxGPPaintCanvas() = default;
    int StateCount() const { return stateCount_; }

protected:
    void PushState() override;
    void PopState() override;

private:
    struct TState {
        Gdiplus::GpGraphics* Graphics;
        TBitmap* BufferBitmap;
        TRect TargetRect;
        HDC TargetDC;
    };
    std::vector<TState> stateStack_;
    int stateCount_ = 0;
};

// The shared paint canvas, made on first use and freed when the unit ends.
TdxGPPaintCanvas* SharedPaintCanvas();

// A canvas of its own for one paint; GpEndPaint finishes and frees it.
TdxGPCustomPaintCanvas* GpBeginPaint(HDC dc, const TRect& rect);
TdxGPCustomPaintCanvas* GpBeginPaintOnGraphics(Gdiplus::GpGraphics* graphics);
void GpEndPaint(TdxGPCustomPaintCanvas*& canvas);

// Whether GDI+ should draw on dc through a 32-bit buffer: 16 or fewer bits
// per pixel, a raster printer, a palette, or (before Vista) a layered
// window.
bool GpNeedsBuffer(HDC dc);

// Drawing helpers on a graphics object.
bool GpRectVisible(Gdiplus::GpGraphics* graphics, const TRect& rect);
// Draws sourceRect of image into destRect with alpha. When stretching, a
// source side above 1 pixel loses its last pixel, and the stretch is drawn
// from a copy of the source area whose edges repeat, so that the edge is not
// blended with what lies outside the source (nor with transparency).
void GpDrawImage(Gdiplus::GpGraphics* graphics, const TRect& destRect, const TRect& sourceRect,
                 std::uint8_t alpha, Gdiplus::GpImage* image);
// Fills destRect with copies of sourceRect of image, from the top left.
void GpTileImage(Gdiplus::GpGraphics* graphics, const TRect& destRect, const TRect& sourceRect,
                 std::uint8_t alpha, Gdiplus::GpImage* image);
void GpFillRect(HDC dc, const TRect& rect, TColor color, std::uint8_t alpha);
void GpFillRectOnGraphics(Gdiplus::GpGraphics* graphics, const TRect& rect, std::uint32_t argb);
void GpFillGradientOnGraphics(Gdiplus::GpGraphics* graphics, const TRect& rect, std::uint32_t argb1,
                              std::uint32_t argb2, Gdiplus::LinearGradientMode mode);
void FillAlphaGradientRect(HDC dc, const TRect& rect, TColor color1, TColor color2,
                           Gdiplus::LinearGradientMode mode, std::uint8_t alpha1, std::uint8_t alpha2);

// The unit's start (encoder look-up and registration of the picture
// classes, when GDI+ is there) and end.
void StartGDIPlusClassesUnit();
void FinishGDIPlusClassesUnit();
