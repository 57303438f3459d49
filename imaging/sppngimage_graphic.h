// TspPngImage: the skin library's PNG image as a picture of the class
// library. It is SpPngImageCore (the layers, the silent load, save, the
// decoded pixels) and a TGraphic: any canvas can draw it, a form can store it
// (its "Data" is the PNG file's bytes). It is not registered with TPicture.
//
// Its header keeps the pixels in a DIB section selected into a memory
// device context of its own, with the header's logical palette (indexed and
// grey images) selected and realized there. DrawSurface is a canvas on that
// device context: what is painted on it changes the pixels that ReadPixel
// and Draw see.
//
// Drawing follows the transparency kind: opaque images are stretched into
// the rectangle, colour-keyed ones stretched without the key colour's
// pixels, images with alpha blended over what the canvas holds, scaled to
// the rectangle by nearest-pixel sampling. An image whose header holds no
// pixels draws nothing. Nothing here reports a failure, except
// PixelFormatForBitmap (Exception with an empty message for a format outside
// its table) and the clipboard operations, which this class does not have
// (EAbstractError).
//
// Window thread only.
#pragma once

#include "imaging/sppngimage.h"
#include "platform/graphics/graphics.h"

#include <memory>

class TspPngImage : public TGraphic, public SpPngImageCore {
    AE_CLASS(TspPngImage, TGraphic)
public:
    // Empty; DrawSurface is made with the image.
    TspPngImage();
    ~TspPngImage() override;

    // --- Size and state ------------------------------------------------------------
    int GetWidth() override { return static_cast<int>(SpPngImageCore::GetWidth()); }
    int GetHeight() override { return static_cast<int>(SpPngImageCore::GetHeight()); }
    // ChangeSize (value, height) and ChangeSize (width, value).
    void SetWidth(int value) override;
    void SetHeight(int value) override;
    bool GetEmpty() override { return SpPngImageCore::GetEmpty(); }
    // Whether TransparencyKind is not tkOpaque.
    bool GetTransparent() override { return TransparencyKind() != tkOpaque; }
    // The header's logical palette; nullptr without one.
    HPALETTE GetPalette() override;
    // ApplyPalette (value, true); the image owns value from now on.
    void SetPalette(HPALETTE value) override;
    // For an indexed header: with copyEntries, its colour table takes the
    // palette's entries (up to 256); palette is selected and realized in the
    // header's device context and replaces (deletes) the header's palette.
    // Otherwise palette is deleted.
    void ApplyPalette(HPALETTE palette, bool copyEntries);

    // The canvas on the header's device context (no handle without pixels).
    TCanvas* DrawSurface() const { return drawSurface_.get(); }
    // The header's device context; nullptr without pixels.
    HDC HeaderDC() const;

    // --- Drawing -----------------------------------------------------------------------
    // Nothing when the image has no layers or its header no pixels.
    void Draw(TCanvas* canvas, const TRect& rect) override;
    // The image's pixels blended over dc, scaled to rect (normalised) by
    // nearest-pixel sampling: destination row r and column c show source row
    // Trunc (r / sy), column Trunc (c / sx). Nothing for an empty rect or
    // when the buffer cannot be had.
    void DrawAlphaBlended(HDC dc, const TRect& rect);

    // --- Streams and the clipboard ----------------------------------------------------
    void LoadFromStream(TStream* stream) override;
    void SaveToStream(TStream* stream) override;
    using SpPngImageCore::LoadFromStream;
    using SpPngImageCore::SaveToStream;
    // Not available: EAbstractError.
    [[noreturn]] void LoadFromClipboardFormat(std::uint16_t format, HANDLE data, HPALETTE palette) override;
    [[noreturn]] void SaveToClipboardFormat(std::uint16_t& format, HANDLE& data, HPALETTE& palette) override;

    // --- Conversions ------------------------------------------------------------------
    // nullptr empties the image; a TspPngImage is copied; a TBitmap gives
    // its pixels (AssignFromBitmapHandle with its transparency); anything
    // else the conversion error.
    void Assign(TPersistent* source) override;
    // Replaces the image by the pixels of a bitmap: palette bitmaps become
    // indexed images with their colours, the others 8-bit RGB. With
    // transparent, colour is the key. Nothing for a handle that is no
    // bitmap.
    void AssignFromBitmapHandle(HBITMAP handle, bool transparent, TColor colour);
    // The pixel format a bitmap made of the image gets: tkAlpha pf24bit;
    // else by bit depth 1 pf1bit, 2 and 4 pf4bit, 8 and 16 pf24bit (colour
    // types 0 and 2) or pf8bit (3). Anything else raises Exception with an
    // empty message.
    TPixelFormat PixelFormatForBitmap();

    // --- Pixels -----------------------------------------------------------------------
    // 0 outside the image or without pixels.
    virtual TColor ReadPixel(int x, int y) { return SpPngImageCore::ReadPixel(x, y); }
    virtual void WritePixel(int x, int y, TColor colour) { SpPngImageCore::WritePixel(x, y, ColorToRGB(colour)); }

    void ClearChunkList() override;

protected:
    // Into a TspPngImage: a copy. Into a TBitmap (with a header): its pixel
    // format from PixelFormatForBitmap, the image's size, and the image drawn
    // over its content at (0, 0); a colour-keyed image makes it transparent
    // with the key colour. Anything else: the conversion error.
    void AssignTo(TPersistent* dest) override;

    std::unique_ptr<SpPngBitmap> MakeBitmap(TspPngLayerIHDR& header) override;
    void BitmapPrepared(TspPngLayerIHDR& header) override;
    void PaletteRead(const RgbQuad* entries, std::uint32_t count) override;
    void ColourTableChanged(TspPngLayerIHDR& header) override;
    void BitmapChanging(TspPngLayerIHDR& header) override;
    void BitmapChanged(TspPngLayerIHDR& header) override;

private:
    void DrawOpaque(HDC dc, const TRect& rect);
    void DrawColourKeyed(HDC dc, const TRect& rect);

    std::unique_ptr<TCanvas> drawSurface_;
};
