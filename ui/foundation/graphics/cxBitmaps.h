// The control library's bitmap classes over the class library's TBitmap:
// TcxBitmap (change batching, a TcxCanvas over its canvas, rotation and the
// compressed stored form), TcxBitmap32 (always 32 bits per pixel) and
// TcxAlphaBitmap (transparent colours and per-pixel operations that the
// glyph drawing composes).
//
// Window thread only.
#pragma once

#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/core/dxCore_os.h"

#include <cstdint>
#include <memory>
#include <vector>

class TcxCanvas;

// The alpha colour ($AARRGGBB) of a colour (system colours resolved) with
// that alpha, and back.
std::uint32_t ColorToAlphaColor(TColor color, std::uint8_t alpha = 255);
TColor AlphaColorToColor(std::uint32_t alphaColor);

// A bitmap whose changes can be batched (BeginUpdate / EndUpdate): changes
// inside a batch are reported once at its end. Its stored form is the class
// library's, or compressed ("XDBM") when CompressData is set.
class TcxBitmap : public TBitmap {
    AE_CLASS(TcxBitmap, TBitmap)
    AE_CONSTRUCTORS(TcxBitmap, TConstructorArgs<int, int>)
public:
    // A 24-bit bitmap of that size.
    TcxBitmap();
    TcxBitmap(int width, int height);
    TcxBitmap(int width, int height, TPixelFormat format);
    explicit TcxBitmap(const TRect& rect);
    TcxBitmap(const TRect& rect, TPixelFormat format);
    ~TcxBitmap() override;

    bool CompressData = false;

    void BeginUpdate();
    // Reports a change at the outermost end when forceChanged is set or
    // something changed inside the batch.
    void EndUpdate(bool forceChanged = true);

    // Negative sizes count as 0; nothing when the size is the same.
    void SetSize(int width, int height) override;
    // The pixel format, then the size; always reports a change.
    virtual void SetSizeAndFormat(int width, int height, TPixelFormat format);
    // Checks the bitmap after every reported change (nothing here).
    virtual void Validate() {}

    // The whole bitmap (or destRect) from source's canvas at sourcePoint.
    void CopyBitmap(TBitmap* source, DWORD rop = SRCCOPY);
    void CopyBitmapRect(TBitmap* source, const TRect& destRect, const TPoint& sourcePoint, DWORD rop = SRCCOPY);
    // Turns the pixels (raPlus90 counter-clockwise); mirror flips the result
    // vertically. Nothing for ra0 without mirror.
    void Rotate(TcxRotationAngle angle, bool mirror = false);
    TcxCanvas* GetcxCanvas();
    TRect GetBoundsRect();

    void ReadData(TStream* stream) override;
    void WriteData(TStream* stream) override;

protected:
    void Changed(TObject* sender) override;

private:
    std::unique_ptr<TcxCanvas> wrapperCanvas_;
    int lockLevel_ = 0;
    bool changedWhileLocked_ = false;
};

// A TcxBitmap of 32 bits per pixel: any reported change that leaves another
// format raises EdxException "Wrong PixelFormat".
class TcxBitmap32 : public TcxBitmap {
    AE_CLASS(TcxBitmap32, TcxBitmap)
    AE_CONSTRUCTORS(TcxBitmap32, TConstructorArgs<int, int>)
public:
    TcxBitmap32();
    TcxBitmap32(int width, int height);
    TcxBitmap32(int width, int height, bool clear);
    TcxBitmap32(const TRect& rect, bool clear);

    // Every byte 0, alpha included.
    virtual void Clear();
    // The pixels, bottom row first.
    bool GetPixels(TdxPixels& colors);
    void SetPixels(const TdxPixels& colors);
    void SetAlpha(std::uint8_t value);
    void MakeOpaque() { SetAlpha(255); }
    bool HasAlphaValues();

    void Validate() override;
    // The bitmap read, then made 32 bits (also when the read fails).
    void LoadFromStream(TStream* stream) override;
};

// Colours (alpha dropped) that count as transparent.
class TcxColorList {
public:
    void Add(std::uint32_t color) { colors_.push_back(color & 0x00FFFFFF); }
    void Clear() { colors_.clear(); }
    int Count() const { return static_cast<int>(colors_.size()); }
    bool Contains(std::uint32_t color) const;

private:
    std::vector<std::uint32_t> colors_;
};

enum TcxAlphaOperation {
    apLighten,
    apDisable,
    apGrayAverage,
    apOpaque,
    apMask,
    apGrayLuminance,
    apGrayWeighted,
    apCorrectAlpha,
    apHatch,
    apClear,
    apTransparent
};

struct TcxHatchSettings {
    std::uint32_t Color1 = 0;
    std::uint8_t Alpha1 = 0;
    std::uint32_t Color2 = 0;
    std::uint8_t Alpha2 = 0;
    std::uint8_t Step = 1;
};

// A 32-bit bitmap with a transparent alpha colour (a pixel equal to it in
// all 32 bits is transparent), further transparent colours, and per-pixel
// operations.
class TcxAlphaBitmap : public TcxBitmap32 {
    AE_CLASS(TcxAlphaBitmap, TcxBitmap32)
    AE_CONSTRUCTORS(TcxAlphaBitmap, TConstructorArgs<int, int>)
public:
    TcxAlphaBitmap();
    TcxAlphaBitmap(int width, int height);
    TcxAlphaBitmap(int width, int height, std::uint32_t transparentColor);

    // The transparent alpha colour (the class library's TransparentColor
    // is the bitmap's own TColor and stays as it is).
    std::uint32_t TransparentAlphaColor() const { return transparentColor_; }
    void SetTransparentAlphaColor(std::uint32_t value) { transparentColor_ = value; }
    TcxColorList& ExtraTransparentColors() { return extraTransparentColors_; }
    // Column and row (from the bottom) of the pixel an operation works on.
    TPoint CurrentPixel() const { return currentPixel_; }

    // With a transparent colour of non-zero alpha every pixel becomes it;
    // else every byte 0.
    void Clear() override;
    bool IsTransparent(std::uint32_t pixel) const;
    void AddTransparentColor(TColor color);
    void ApplyOperation(TcxAlphaOperation operation);
    // Hatches in step x step cells from the bottom-left pixel: color1 at
    // alpha1 where (x div step + y div step) is even, color2 at alpha2 where
    // it is odd. A step below 1 counts as 1.
    void DrawHatch(TColor color1, TColor color2, std::uint8_t alpha1, std::uint8_t alpha2, std::uint8_t step);

private:
    void ApplyToPixel(TcxAlphaOperation operation, std::uint32_t& pixel);

    std::uint32_t transparentColor_ = 0;
    TcxColorList extraTransparentColors_;
    TPoint currentPixel_{0, 0};
    TcxHatchSettings hatch_;
};

// How an image fits a rectangle: fmNormal scales its size by a percentage,
// fmStretch fills the rectangle, fmProportionalStretch keeps the proportions
// inside it, fmProportionalShrink likewise but never enlarges, fmFill keeps
// the proportions and covers the rectangle.
enum TcxImageFitMode { fmNormal, fmStretch, fmProportionalStretch, fmProportionalShrink, fmFill };

// The rectangle an image of imageSize takes in rect, centred in it or at its
// top-left; rect itself when the image has a side of 0 or less.
TRect CalculateImageRect(const TRect& rect, const TSize& imageSize, TcxImageFitMode fitMode, bool center = true,
                         int percent = 100);
inline TRect CalculateImageRectDefault(const TRect& rect, const TSize& imageSize, TcxImageFitMode fitMode) {
    return CalculateImageRect(rect, imageSize, fitMode, true, 100);
}
// A glyph that is there and not empty.
bool HasGlyph(TBitmap* glyph);
// Hatches rect of the DC as TcxAlphaBitmap::DrawHatch does.
void DrawHatchOnDC(HDC dc, const TRect& rect, TColor color1, TColor color2, std::uint8_t step, std::uint8_t alpha1,
                   std::uint8_t alpha2);

// How a glyph is drawn: as it is, greyed for a disabled command, faded,
// grey, lightened, or with a shadow down-right.
enum TcxImageDrawMode { dmNormal, dmDisabled, dmFaded, dmGrayed, dmLightened, dmShadowed };

// A list that is there and holds image index.
bool HasImageAt(TCustomImageList* imageList, int index);
// The glyph's size, else the list's image size for a valid index, else 0 x 0.
TSize GetGlyphOrImageSize(TBitmap* glyph, TCustomImageList* imageList, int imageIndex);
// The image list's mask and image bitmaps of image index (the whole list
// bitmap for -1) copied into mask and image (either may be nullptr) as
// 32-bit bitmaps of that size; a list without a mask gives a black mask.
// Nothing when the list cannot tell its bitmaps.
void QueryImageBitmaps(HIMAGELIST handle, int index, TBitmap* mask, TBitmap* image);
// Bits per pixel of the list's image bitmap; 0 when the list cannot tell.
int QueryBitsPerPixel(HIMAGELIST handle);
// bitmap with a copy of source's opaque shape in shadowColor offset pixels
// down-right (grown by offset first when enlarge is set).
void DrawShadowedImage(TcxAlphaBitmap* bitmap, TBitmap* source, int offset, TColor shadowColor, bool enlarge);
// The glyph (or else image imageIndex of the list) composed into imageRect
// over the background of destRect (backgroundBrush, or the DC's pixels) in
// drawMode, through off-screen bitmaps; destRect is then copied to the DC.
// Pixels of transparentColor (and, with useGlyphTransparency, of the
// glyph's own transparent colour) are left out of images without alpha.
void DrawGlyphOrImage(HDC dc, const TRect& imageRect, const TRect& destRect, bool useGlyphTransparency,
                      TColor transparentColor, TBrush* backgroundBrush, bool smooth, TcxImageDrawMode drawMode,
                      int imageIndex, TCustomImageList* imageList, TBitmap* glyph);
// The glyph or image fitted into rect (centred) and drawn there.
void DrawImageInRect(TCanvas* canvas, const TRect& rect, TBitmap* glyph, TCustomImageList* imageList, int imageIndex,
                     TcxImageFitMode fitMode, TcxImageDrawMode drawMode);
// The glyph (or else image imageIndex of the list) at its own size centred
// in rect (DrawImageInRect with fmNormal); nothing for an empty glyph.
void DrawGlyphCentered(TCanvas* canvas, const TRect& rect, TBitmap* glyph, TcxImageDrawMode drawMode = dmNormal,
                       int imageIndex = -1, TCustomImageList* imageList = nullptr);
// Frees the scratch bitmaps of the glyph drawing and its cache of image-list
// pictures (graphics unit end).
void FreeGlyphBitmaps();

// Sizes the bitmap, forgets its extra transparent colours and clears it.
void ResetAlphaBitmap(TcxAlphaBitmap* bitmap, int width, int height);

// Registers TcxBitmap and TcxBitmap32 (with their ancestors) with the class
// registry, so that stored forms can name them (graphics unit start-up).
void RegisterBitmapClasses();
