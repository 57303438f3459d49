// The skin engine's off-screen pictures.
//
// TspBitmap: a 32-bit picture with an alpha channel (bytes blue, green, red,
// alpha; rows top-down and contiguous, width x 4 bytes each) held in a DIB
// section selected into a memory device context of its own. Skin images are
// copied into such bitmaps, take their alpha from a mask picture, and are
// drawn into device contexts or into other skin bitmaps in one of three
// modes: plain copy, alpha blend, or key colour (0x7F007F) left out.
//
// TspEffectBmp: a 24-bit copy of a bitmap on which the skinned controls
// compute their transitions (cross-fades, gradients, slides, lightening).
//
// Per-pixel work runs through two tables filled by StartSpEffBmpUnit: the
// pixel routines (chosen for the processor) and the drawing routines (one
// per drawing mode). Before the unit starts the tables hold the plain
// routines and the key colour is drawn without TransparentBlt.
//
// Window thread only; the tables and the bitmap registry are global and
// unlocked.
#pragma once

#include "platform/graphics/gdiholders.h"
#include "platform/graphics/graphics.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Pixel routines
// ---------------------------------------------------------------------------

// The key colour of key-colour drawing: red 127, green 0, blue 127.
inline constexpr std::uint32_t spKeyColor = 0x7F007F;

// A run of count (at least 1) source pixels onto as many destination pixels.
using TspLineProc = void (*)(const std::uint32_t* source, std::uint32_t* dest, int count);
// One source pixel over one destination pixel; returns the result.
using TspBlendPixelProc = std::uint32_t (*)(std::uint32_t source, std::uint32_t dest);
// Every alpha byte of a run := alpha.
using TspSetAlphaBytesProc = void (*)(std::uint32_t* dest, int count, std::uint8_t alpha);
// A run := value.
using TspFillLongsProc = void (*)(std::uint32_t* dest, int count, std::uint32_t value);
// The pixels of rect in a buffer of rows `pitch` pixels long := value. The
// rectangle must lie inside the buffer (not checked, for speed).
using TspFillRectLongsProc = void (*)(std::uint32_t* bits, int pitch, const TRect& rect, std::uint32_t value);
// The alpha bytes of rect in a buffer of rows `pitch` pixels long := alpha
// (rectangle not checked, as above).
using TspSetRectAlphaBytesProc = void (*)(std::uint32_t* bits, int pitch, const TRect& rect, std::uint8_t alpha);
// Alpha := 0 for every pixel of the run whose colour (low 24 bits) is key's.
using TspClearKeyAlphaProc = void (*)(std::uint32_t* dest, int count, std::uint32_t key);

struct TspPixelRoutines {
    TspBlendPixelProc BlendPixel;
    // Source-over: alpha 0 leaves the destination, 255 writes the source,
    // anything between mixes by the variant's formula (see below).
    TspLineProc BlendLine;
    // Copies every source pixel whose colour is not spKeyColor, with alpha
    // 255; key-colour pixels leave the destination as it is.
    TspLineProc TransparentLine;
    // Copies the run (nothing when source and destination are one address;
    // the runs may overlap).
    TspLineProc MoveLongs;
    TspSetAlphaBytesProc SetAlphaBytes;
    TspFillLongsProc FillLongs;
    TspFillRectLongsProc FillRectLongs;
    TspSetRectAlphaBytesProc SetRectAlphaBytes;
    TspClearKeyAlphaProc ClearKeyAlpha;
};

// The table in use. Holds the plain routines until InitPixelRoutines runs.
extern TspPixelRoutines spPixelRoutines;

// Whether the processor reports MMX (CPUID function 1, family 5 or later,
// EDX bit 23); asked through the compiler's CPUID support.
bool CpuHasMMX();
// Fills spPixelRoutines: the MMX-formula blends when CpuHasMMX, else the
// plain ones. No routine uses MMX registers (the lanes are SSE2 or plain
// code), so no MMX state is ever left for floating-point code to clear.
void InitPixelRoutines();

// The two blend formulas, for a source pixel S with alpha a over D:
// plain: blue, green and red := (S x a + D x (255 - a)) shr 8, alpha := 255;
// MMX:   each of the four bytes := (S x a + D x (256 - a)) shr 8.
// Both leave D for a = 0 and give S for a = 255.
std::uint32_t BlendPixelPlain(std::uint32_t source, std::uint32_t dest);
std::uint32_t BlendPixelMMX(std::uint32_t source, std::uint32_t dest);
void BlendLinePlain(const std::uint32_t* source, std::uint32_t* dest, int count);
void BlendLineMMX(const std::uint32_t* source, std::uint32_t* dest, int count);

// ---------------------------------------------------------------------------
// TspBitmap
// ---------------------------------------------------------------------------

class TspBitmap;

// How a bitmap draws: by alpha blending when its alpha-blend flag is set,
// else without its key-colour pixels when its key-colour flag is set, else
// as a plain copy.
enum TspDrawMode { spdmPlain, spdmBlend, spdmKey };

// The drawing routines, one per mode (indexed by TspDrawMode).
struct TspDrawRoutines {
    // Into a device context that is not a registered bitmap's.
    void (*ToDC[3])(TspBitmap* bitmap, HDC dc, const TRect& dstRect, const TRect& srcRect);
    // Stretch into another TspBitmap (called on the destination).
    void (TspBitmap::*Stretch[3])(const TRect& dstRect, const TRect& clipRect, const TRect& srcRect,
                                  TspBitmap* source);
    // Same-size copy into another TspBitmap (called on the destination).
    void (TspBitmap::*CopyRect[3])(const TRect& rect, int sourceX, int sourceY, TspBitmap* source);
};

// The table in use; the key-colour entry into a device context goes through
// TransparentBlt only after InitDrawRoutines found it and a true-colour
// screen.
extern TspDrawRoutines spDrawRoutines;

// Whether the screen has 24 bits per pixel or more.
bool IsTrueColorScreen();
// Fills spDrawRoutines.
void InitDrawRoutines();

// The routines of the device-context entries. The blended and keyed ones
// read the DC's pixels under dstRect into a temporary bitmap, draw onto it
// pixel to pixel and copy the result back; the TransparentBlt one falls back
// to DrawKeyedToDC when msimg32 or its TransparentBlt is missing.
void DrawPlainToDC(TspBitmap* bitmap, HDC dc, const TRect& dstRect, const TRect& srcRect);
void DrawBlendedToDC(TspBitmap* bitmap, HDC dc, const TRect& dstRect, const TRect& srcRect);
void DrawKeyedToDC(TspBitmap* bitmap, HDC dc, const TRect& dstRect, const TRect& srcRect);
void DrawTransparentBltToDC(TspBitmap* bitmap, HDC dc, const TRect& dstRect, const TRect& srcRect);

// A 32-bit picture with alpha in a DIB section with its own memory DC.
//
// Sizes: SetSize takes the absolute values of its sides; a zero side or the
// current size changes nothing. A bitmap whose SetSize failed has no pixels
// and reports 0 x 0. Every bitmap that owns a memory DC is listed in the
// registry (SkinBitmapRegistry), by which StretchDraw recognises another
// skin bitmap's DC and draws into it pixel to pixel instead of through GDI.
class TspBitmap : public TPersistent {
    AE_CLASS(TspBitmap, TPersistent)
public:
    // Construction
    // No pixels and no device context yet.
    TspBitmap();
    ~TspBitmap() override;

    // Queries
    int Width() const { return width_; }
    int Height() const { return height_; }
    // True while there is no DIB section.
    bool Empty() const { return !section_; }
    // The memory device context holding the pixels (nullptr while Empty).
    HDC DC() const { return dc_.Get(); }
    // The canvas over DC(), made on the first call and owned by the bitmap;
    // it follows the DC when SetSize makes a new one.
    TCanvas* Canvas();
    // The first pixel of row (0 = top) and the pixel (x, y). Not checked,
    // for speed: the caller keeps inside the bitmap.
    std::uint32_t* ScanLine(int row) { return bits_ + static_cast<std::size_t>(row) * width_; }
    std::uint32_t* PixelAddress(int x, int y) { return ScanLine(y) + x; }
    const std::wstring& Name() const { return name_; }
    void SetName(const std::wstring& value) { name_ = value; }
    // Draw by alpha blending (see TspDrawMode).
    bool AlphaBlend() const { return alphaBlend_; }
    void SetAlphaBlend(bool value) { alphaBlend_ = value; }
    // Draw with the key colour left out.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value) { transparent_ = value; }
    TspDrawMode DrawMode() const { return alphaBlend_ ? spdmBlend : transparent_ ? spdmKey : spdmPlain; }

    // Changes
    // A new DIB section of |width| x |height| (its initial contents), in a
    // new memory DC. Raises Exception "Can't allocate the DIB handle" (no
    // memory for the pixels, or more than 2 GB of them), "Can't create
    // compatible DC" or "Can't bslect an object into DC"; the bitmap is then
    // Empty and 0 x 0.
    void SetSize(int width, int height);
    // One pixel; nothing outside the bitmap or while it has no pixels.
    void SetPixel(int x, int y, std::uint32_t value);
    // Every alpha byte := alpha; nothing while Empty.
    void SetAlpha(std::uint8_t alpha);
    // The alpha-blend flag := some pixel has an alpha between 1 and 254.
    void UpdateAlphaFlag();
    // Blue, green and red := at most the pixel's alpha.
    void ClampColorsToAlpha();

    // From a TspBitmap (pixels, name and flags), a 32-bit DIB TBitmap (pixels
    // with their alpha; the flag from the alphas), any other TBitmap or
    // TGraphic (drawn; alpha 255), or a TPicture's graphic (as a bitmap of
    // another format: alpha 255). Other sources raise the class library's
    // assignment error.
    void Assign(TPersistent* source) override;

    // Drawing
    // The whole bitmap at (x, y).
    void Draw(HDC dc, int x, int y);
    void Draw(TCanvas* canvas, int x, int y) { Draw(canvas->Handle(), x, y); }
    // srcRect of the bitmap at (x, y), at its size.
    void DrawRect(HDC dc, int x, int y, const TRect& srcRect);
    // srcRect stretched into dstRect of dc, in this bitmap's mode. A dc of a
    // registered skin bitmap is drawn into pixel to pixel, dstRect moved by
    // minus that DC's window origin.
    void StretchDraw(HDC dc, const TRect& dstRect, const TRect& srcRect);
    // srcRect stretched into dstRect of dc in mode through a bitmap of
    // dstRect's size that holds the DC's pixels there; that bitmap is kept
    // (and its two handles) until a draw of another size or this bitmap's end.
    void DrawReadBack(HDC dc, const TRect& dstRect, const TRect& srcRect, TspDrawMode mode);
    // srcRect stretched into dstRect of target, in this bitmap's mode.
    void DrawToBitmap(TspBitmap* target, const TRect& dstRect, const TRect& srcRect);
    // The graphic stretched into rect on a magenta background; every pixel
    // that is not exactly magenta is written into this bitmap, the others
    // leave it unchanged.
    void DrawGraphic(TGraphic* graphic, const TRect& rect);

    // Copies from another bitmap into this one (the destination). The
    // stretches draw srcRect of source into dstRect, limited to clipRect and
    // to this bitmap; they do nothing for an empty srcRect or clip, or a
    // srcRect that is not inside source. Same-size rectangles go to the
    // copies below, others are scaled nearest-neighbour.
    void StretchFrom(const TRect& dstRect, const TRect& clipRect, const TRect& srcRect, TspBitmap* source);
    void StretchBlendFrom(const TRect& dstRect, const TRect& clipRect, const TRect& srcRect, TspBitmap* source);
    void StretchTransparentFrom(const TRect& dstRect, const TRect& clipRect, const TRect& srcRect,
                                TspBitmap* source);
    // rect of this bitmap := source's pixels from (sourceX, sourceY) on (by
    // MoveLongs, BlendLine or TransparentLine). Both bitmaps must have pixels
    // (EAssertionFailed naming spEffBmp otherwise); the copy is limited to
    // the pixels both bitmaps have.
    void CopyRectFrom(const TRect& rect, int sourceX, int sourceY, TspBitmap* source);
    void BlendRectFrom(const TRect& rect, int sourceX, int sourceY, TspBitmap* source);
    void CopyRectTransparentFrom(const TRect& rect, int sourceX, int sourceY, TspBitmap* source);

protected:
    // A TBitmap or a TPicture's bitmap becomes a 32-bit bitmap of this size
    // with this bitmap drawn on it at (0, 0); other destinations raise the
    // assignment error.
    void AssignTo(TPersistent* dest) override;

private:
    void StretchWith(const TRect& dstRect, const TRect& clipRect, const TRect& srcRect, TspBitmap* source,
                     TspDrawMode mode);
    void CopyRectWith(const TRect& rect, int sourceX, int sourceY, TspBitmap* source, TspLineProc line);
    void FreeImage();

    std::uint32_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::wstring name_;
    BITMAPINFOHEADER header_{};
    TBitmapHandle section_;
    TMemoryDC dc_;
    std::unique_ptr<TCanvas> canvas_;
    // DrawReadBack's bitmap of the last destination size, made by its first draw.
    std::unique_ptr<TspBitmap> readBack_;
    bool alphaBlend_ = false;
    bool transparent_ = false;
};

// The bitmaps that own a memory DC, in the order they got it (empty before
// the first and after the unit finishes).
const std::vector<TspBitmap*>& SkinBitmapRegistry();

// Blue, green and red := Round(channel x alpha / 255) (half to even).
void PremultiplyAlpha(TspBitmap* bitmap);
// Alpha := Trunc((red + green + blue) / 3) of mask's pixel at the same
// place; pixels beyond the mask's width or height get alpha 0.
void SetAlphaFromMask(TspBitmap* bitmap, TspBitmap* mask);
// SetAlphaFromMask, then PremultiplyAlpha.
void SetAlphaFromMaskPremultiplied(TspBitmap* bitmap, TspBitmap* mask);

// ---------------------------------------------------------------------------
// TspEffectBmp
// ---------------------------------------------------------------------------

// A 24-bit top-down copy (bytes blue, green, red; rows padded to 4 bytes) of
// a bitmap, changed in place by the transitions. The two-image transitions
// take Other of the same size (others change nothing) and a progress K:
// each blended channel is computed in extended precision, rounded half to
// even and limited to 0..255.
class TspEffectBmp : public TObject {
    AE_CLASS(TspEffectBmp, TObject)
public:
    // Construction
    // A copy of bitmap's pixels (the bitmap is neither changed nor kept). A
    // handle that is no bitmap, or one whose copy cannot be made, gives a
    // 0 x 0 picture.
    explicit TspEffectBmp(HBITMAP bitmap);
    ~TspEffectBmp() override;

    // Queries
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The row's first byte (0 = top); not checked.
    std::uint8_t* ScanLine(int row) { return bits_ + static_cast<std::size_t>(row) * RowSize(); }
    // Bytes per row: width x 3, padded to 4 bytes.
    int RowSize() const { return width_ * 3 + width_ % 4; }
    // Width x 3 bytes of row into buffer, and back.
    void GetLine(int row, std::uint8_t* buffer);
    void SetLine(int row, const std::uint8_t* buffer);

    // Drawing
    // The whole picture at (x, y) of dc.
    void Draw(HDC dc, int x, int y);

    // Transitions
    // Channel := (1 - K) x S + K x O, with K taken into 0..1 (NaN as 0).
    void BlendWith(TspEffectBmp* other, double k);
    // The vertical gradient when narrower than high, else the horizontal.
    void CentreGradient(TspEffectBmp* other, double k);
    // A band of Other's columns Round(W x K) wide in the middle, fading back
    // to this picture's own columns towards both sides.
    void HorizontalCentreGradient(TspEffectBmp* other, double k);
    // The same by rows.
    void VerticalCentreGradient(TspEffectBmp* other, double k);
    // Other at the left edge fading into this picture by column Round(W x K).
    void GradientFromLeft(TspEffectBmp* other, double k);
    // Other at the right edge fading into this picture by column W - Round(W x K).
    void GradientFromRight(TspEffectBmp* other, double k);
    // Other's rightmost a + 1 columns pushing this picture right by a + 1.
    void PushFromLeft(TspEffectBmp* other, double k);
    // Other's rightmost a columns over this picture's leftmost.
    void SlideFromLeft(TspEffectBmp* other, double k);
    // Other's leftmost a columns over this picture's rightmost.
    void SlideFromRight(TspEffectBmp* other, double k);
    // Channel := (1 - K) x S + 255 x K, with K taken into 0..1 (NaN as 0).
    void FadeToWhite(double k);

private:
    bool SameSize(const TspEffectBmp* other) const;

    TBitmapHandle section_;
    int width_ = 0;
    int height_ = 0;
    std::uint8_t* bits_ = nullptr;
    BITMAPINFO info_{};
};

// A channel value computed in extended precision, rounded half to even and
// limited to 0..255.
std::uint8_t ClampRGB(long double value);

// ---------------------------------------------------------------------------
// Unit start and end
// ---------------------------------------------------------------------------

// Probes the processor, binds msimg32 and fills both routine tables; the
// end frees msimg32 and the registry. A second call of either without the
// other between them does nothing.
void StartSpEffBmpUnit();
void FinishSpEffBmpUnit();
