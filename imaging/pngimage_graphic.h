// TPNGObject: the PNG image object as a picture of the class library. It is
// PngImageCore (the chunk model, its load and save, the decoded pixels) and
// a TGraphic: a TPicture can hold it, a form can store it (its "Data" is the
// PNG file's bytes), and any canvas can draw it.
//
// Drawing follows the image's transparency kind: opaque images are
// stretched into the rectangle; colour-keyed images are stretched with the
// key colour's pixels left out; images with alpha are blended over what the
// canvas holds, at their own size at the rectangle's top-left corner
// (out = (a x s + (255 - a) x d + 255) shr 8 per channel).
//
// Window thread only.
#pragma once

#include "imaging/pngimage.h"
#include "platform/graphics/graphics.h"

// The extension and description of the picture-format registration.
inline constexpr const wchar_t* SPngExtension = L"PNG";
inline constexpr const wchar_t* SPngDescription = L"Portable Network Graphics";

class TPNGObject : public TGraphic, public PngImageCore {
    AE_CLASS(TPNGObject, TGraphic)
public:
    // Empty (no chunks).
    TPNGObject();
    ~TPNGObject() override;

    // --- Size and state ------------------------------------------------------------
    // The header's width / height; 0 without a header.
    int GetWidth() override { return static_cast<int>(PngImageCore::GetWidth()); }
    int GetHeight() override { return static_cast<int>(PngImageCore::GetHeight()); }
    // Always raise EPngError: the image has no resizing (assign it from a
    // bitmap instead).
    void SetWidth(int value) override { PngImageCore::SetWidth(static_cast<std::uint32_t>(value)); }
    void SetHeight(int value) override { PngImageCore::SetHeight(static_cast<std::uint32_t>(value)); }
    // No chunks.
    bool GetEmpty() override { return PngImageCore::GetEmpty(); }
    // Whether TransparencyKind is not tkOpaque; false for an empty image.
    bool GetTransparent() override;
    // For grey and indexed images: a logical palette of the 256 colour-table
    // entries, made on first request and owned by the image (remade after
    // the pixels or the palette change); nullptr for the other colour types
    // and for an empty image.
    HPALETTE GetPalette() override;
    // For grey and indexed images: copies the palette's entries (up to 256)
    // into the colour table. The palette stays the caller's.
    void SetPalette(HPALETTE value) override;

    // --- Drawing -----------------------------------------------------------------------
    // Nothing without a header. Opaque images: stretched into rect.
    // Colour-keyed: stretched into rect without the key colour's pixels.
    // Alpha: blended at the image's own size at rect's top-left corner;
    // EPNGOutMemory when the system cannot supply the blending buffer,
    // EPngError "There is no such palette entry." for an indexed pixel
    // outside the palette. Drawing never changes the image.
    void Draw(TCanvas* canvas, const TRect& rect) override;

    // --- Streams and the clipboard ----------------------------------------------------
    // A PNG file at the stream's position (see PngImageCore).
    void LoadFromStream(TStream* stream) override;
    void SaveToStream(TStream* stream) override;
    using PngImageCore::LoadFromStream;
    using PngImageCore::SaveToStream;
    // The clipboard's bitmap, converted as AssignFromBitmapHandle does (not
    // transparent).
    void LoadFromClipboardFormat(std::uint16_t format, HANDLE data, HPALETTE palette) override;
    // The image drawn on a bitmap of its size, put on the clipboard as that
    // bitmap.
    void SaveToClipboardFormat(std::uint16_t& format, HANDLE& data, HPALETTE& palette) override;

    // --- Conversions ------------------------------------------------------------------
    // From a TPNGObject: a copy of its settings and chunks. From a TBitmap:
    // AssignFromBitmapHandle with the bitmap's transparency (an empty bitmap
    // empties the image). Anything else: the conversion error.
    void Assign(TPersistent* source) override;
    // Replaces the image by the pixels of a bitmap: palette bitmaps (below 16
    // bits per pixel) become indexed images of their bit depth with their
    // colours, the others 8-bit RGB images (alpha is not carried). With
    // transparent, a tRNS chunk makes colour the key. EInvalidGraphic when
    // handle is no bitmap. Interlacing is left as it was.
    void AssignFromBitmapHandle(HBITMAP handle, bool transparent, TColor colour);

    // --- Pixels -----------------------------------------------------------------------
    // The colour of pixel (x, y) as the image draws it; 0 (black) outside
    // the image. EPNGHeaderNotPresent without a header.
    virtual TColor ReadPixel(int x, int y);
    // Stores colour at (x, y): RGB images take it as it is, grey-with-alpha
    // images its red component, grey and indexed images the nearest entry of
    // their colour table. Ignored outside the image. EPNGHeaderNotPresent
    // without a header.
    virtual void WritePixel(int x, int y, TColor colour);
    // The stored field of pixel (x, y) of an indexed image: its palette
    // index. 0 outside the image and for the other colour types.
    // EPNGHeaderNotPresent without a header.
    std::uint32_t PaletteIndexAt(int x, int y);

protected:
    // Into a TPNGObject: a copy. Into a TBitmap (when the image has a
    // header): a DIB section of the decoded pixels (1, 4, 8 or 24 bits per
    // pixel with the image's colour table); a colour-keyed image makes the
    // bitmap transparent with its key colour. Alpha is not carried.
    // Anything else: the conversion error.
    void AssignTo(TPersistent* dest) override;
    // The pixels were rebuilt: the logical palette goes.
    void PixelsRebuilt() override { paletteHandle_.Reset(); }

private:
    void DrawOpaque(HDC dc, const TRect& rect);
    void DrawColourKeyed(HDC dc, const TRect& rect);
    void DrawAlphaBlended(HDC dc, const TRect& rect);
    // Sets the header from a bitmap's size and depth and fetches its pixels
    // (and colours) into the image.
    void FillHeaderFromBitmap(TChunkIHDR& header, HBITMAP handle, const BITMAP& description);

    TPaletteHandle paletteHandle_;
};

// The unit's start: registers TPNGObject with TPicture for "PNG" files (the
// chunk class registry is ready from its first use). The end unregisters it.
void StartPngImageUnit();
void FinishPngImageUnit();
