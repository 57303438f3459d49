/*
 * Fades and greys PNG pictures, draws them with those effects, builds PNG pictures from bitmaps,
 * icons and image-list entries, and stores the effect options by name. The fading is one template
 * that reaches both picture classes through small overloads, while the greying edits palette
 * entries or RGB rows directly. The conversions read masks, key colours and icon alpha as 32-bit
 * values with the top row first, hand the colours over as a bitmap handle, and only then write
 * alpha into a newly added plane. Both effects change their picture in place, so drawing applies
 * them to a copy.
 */
#include "imaging/PngFunctions.h"

#include "imaging/PngImageList.h"
#include "platform/graphics/systemfacts.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <vector>

namespace {

// The alpha of pixel (x, y) of either picture class: from the alpha plane,
// or an indexed pixel's entry alpha; false for pictures without either.
template <class Trns, class Png>
bool AlphaOfPixel(Png* png, std::uint8_t colourType, int bitCount, int x, int y, std::uint8_t& alpha) {
    // Colour types 4 (grey) and 6 (RGB) keep alpha in a plane of one byte per pixel, so x indexes
    // the row directly.
    if (colourType == 4 || colourType == 6) {
        const std::uint8_t* row = png->AlphaRowAddress(static_cast<std::uint32_t>(y));
        if (!row) return false;
        alpha = row[x];
        return true;
    }
    // The chunk is used without a test, so this relies on tkAlpha being reported only when a tRNS
    // chunk exists.
    if (colourType == 3 && png->TransparencyKind() == tkAlpha) {
        const auto* trns = png->ChunkList.template FindChunk<Trns>();
        const std::uint8_t* row = png->RowAddress(static_cast<std::uint32_t>(y));
        // The pixel's field is its palette index, so pixels that share a palette entry share its
        // alpha.
        alpha = trns->AlphaValues[PngPixelField(row, static_cast<std::uint32_t>(x), bitCount) & 0xFF];
        return true;
    }
    // alpha is left untouched here; the caller has to choose its own value, as FadeIntoRgba does
    // with amount.
    return false;
}

// round(numerator / denominator) with halves to even; both non-negative.
std::uint32_t RoundHalfEven(std::uint32_t numerator, std::uint32_t denominator) {
    // Comparing twice the remainder with the denominator avoids fractions. 384/256 is 1.5:
    // quotient 1 is odd, so it becomes 2. 640/256 is 2.5: quotient 2 is even and stays 2.
    std::uint32_t quotient = numerator / denominator;
    std::uint32_t twice = 2 * (numerator % denominator);
    if (twice > denominator || (twice == denominator && (quotient & 1))) ++quotient;
    return quotient;
}

// round(value / 256 x (amount + 1)).
std::uint8_t ScaleByAmount(std::uint8_t value, std::uint8_t amount) {
    // Amount 255 multiplies by 256/256 and changes nothing. Amount 127 turns 255 into 127.5, which
    // rounds to 128. Amount 0 does not clear everything: 255/256 still rounds to 1.
    return static_cast<std::uint8_t>(RoundHalfEven(std::uint32_t(value) * (amount + 1u), 256));
}

// The weights add up to 100, so white stays 255 and the result fits a byte. Pure red gives
// 7650/100 = 76.5, which rounds to the even 76.
std::uint8_t GreyOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<std::uint8_t>(RoundHalfEven(30u * red + 59u * green + 11u * blue, 100));
}

// The two weights, 255 - amount and amount + 1, add up to 256. With component 200, grey 100 and
// amount 127 the parts are 100 and 50, giving 150. With amount 255 the kept part is 0 and only
// grey remains.
std::uint8_t TowardGrey(std::uint8_t component, std::uint8_t grey, std::uint8_t amount) {
    std::uint32_t kept = RoundHalfEven(std::uint32_t(component) * (255u - amount), 256);
    return static_cast<std::uint8_t>((kept + ScaleByAmount(grey, amount)) & 0xFF);
}

// What the fading needs of either PNG picture class.
std::uint8_t ColourTypeOf(TPNGObject* png) { return png->HeaderChunk().ColorType; }
std::uint8_t ColourTypeOf(TspPngImage* png) { return png->HeaderChunk()->ColorType; }
bool HasPixels(TPNGObject* png) { return png->HasHeaderChunk(); }
// This class hands out its header as a pointer, so it is tested before the bitmap question and
// before the other overloads dereference it.
bool HasPixels(TspPngImage* png) { return png->HeaderChunk() && png->HeaderChunk()->HasBitmap(); }
bool PixelAlpha(TPNGObject* png, int x, int y, std::uint8_t& alpha) { return PngPixelAlpha(png, x, y, alpha); }
// The same lookup as PngPixelAlpha with this class's own tRNS chunk type. The header is
// dereferenced unchecked, so HasPixels must have been true.
bool PixelAlpha(TspPngImage* png, int x, int y, std::uint8_t& alpha) {
    const TspPngLayerIHDR& header = *png->HeaderChunk();
    return AlphaOfPixel<TspPngLayertRNS>(png, header.ColorType, header.BitCount, x, y, alpha);
}
// After an RGB picture got its alpha plane the key lives there: the tRNS
// chunk goes where the class can delete chunks.
void DropKey(TPNGObject* png) {
    if (const auto* trns = png->ChunkList.FindChunk<TChunktRNS>()) png->DeleteChunk(trns);
}
void DropKey(TspPngImage*) {}

// Grey and indexed pictures: rebuilt as RGB with alpha (see FadePngImage).
template <class Png>
void FadeIntoRgba(Png* png, std::uint8_t amount, bool keyed, TColor key) {
    const int width = png->Width(), height = png->Height();
    // A 24-bit bitmap makes the new picture RGB, the form that can take an alpha plane. What the
    // bitmap contains does not matter, since the loop writes every pixel.
    TBitmap blank(width, height, pf24bit);
    Png faded;
    faded.Assign(&blank);
    faded.AddAlphaPlane();
    for (int y = 0; y < height; ++y) {
        std::uint8_t* alpha = faded.AlphaRowAddress(static_cast<std::uint32_t>(y));
        for (int x = 0; x < width; ++x) {
            TColor colour = png->ReadPixel(x, y);
            faded.WritePixel(x, y, colour);
            std::uint8_t own = 0;
            // The key test comes first, so key pixels end fully transparent whatever amount is.
            // With amount 127, an entry alpha of 128 becomes 64, while a pixel without alpha of
            // its own takes 127 itself.
            if (keyed && colour == key)
                alpha[x] = 0;
            else if (PixelAlpha(png, x, y, own))
                alpha[x] = ScaleByAmount(own, amount);
            else
                alpha[x] = amount;
        }
    }
    // The original is replaced only now, because the loop reads its colours and alpha up to the
    // last pixel.
    png->Assign(&faded);
}

// Brings each colour type to a form with an alpha plane and scales that plane. Grey and indexed
// pictures leave through FadeIntoRgba, which does its own scaling; the others share the loop at
// the end.
template <class Png>
void FadePicture(Png* png, std::uint8_t amount) {
    if (!png || !HasPixels(png)) return;
    // The key has to be noted before the switch: adding the plane and dropping the tRNS chunk
    // change the transparency that these calls report.
    const bool keyed = png->TransparencyKind() == tkColourKey;
    const TColor key = png->KeyColour();
    switch (ColourTypeOf(png)) {
        case 0:
        case 3:
            FadeIntoRgba(png, amount, keyed, key);
            return;
        case 2:
            // The new plane starts opaque, so the shared loop turns its 255 into the faded value,
            // 128 for amount 127. Colour types 4 and 6 already have a plane and go straight to
            // that loop.
            png->AddAlphaPlane();
            DropKey(png);
            break;
        case 4:
        case 6:
            break;
        default:
            return;
    }
    const int width = png->Width(), height = png->Height();
    for (int y = 0; y < height; ++y) {
        std::uint8_t* alpha = png->AlphaRowAddress(static_cast<std::uint32_t>(y));
        if (!alpha) return;
        for (int x = 0; x < width; ++x)
            alpha[x] = keyed && png->ReadPixel(x, y) == key ? 0 : ScaleByAmount(alpha[x], amount);
    }
}

// The alpha bytes of an icon's 32-bit colour image, rows from the top, in
// place of alpha's when any of them is not 0.
void ReadIconAlpha(HBITMAP colour, int width, int height, std::vector<std::uint8_t>& alpha) {
    // alpha must already hold width x height values, since it is overwritten by index and not
    // resized. If the pixels cannot be read it keeps what the mask gave.
    std::vector<std::uint32_t> pixels = BitmapPixels(colour, width, height);
    if (pixels.empty()) return;
    // A 32-bit image may carry no alpha at all, with 0 in every top byte. Taking those bytes over
    // would make the whole icon invisible, so one non-zero byte is required first.
    bool any = std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p >> 24) != 0; });
    if (!any) return;
    for (std::size_t i = 0; i < pixels.size(); ++i) alpha[i] = static_cast<std::uint8_t>(pixels[i] >> 24);
}

// A new picture of bitmap's pixels as 8-bit RGB (not transparent, whatever
// the bitmap's own transparency), with an alpha plane from alphaOf(x, y).
template <class AlphaOf>
std::unique_ptr<TPNGObject> PngWithAlpha(TBitmap* image, AlphaOf alphaOf) {
    // A missing or empty image gives an empty picture, not nullptr, so callers can use the result
    // without a test.
    auto png = std::make_unique<TPNGObject>();
    if (!image || image->Empty()) return png;
    TBitmap converted;
    TBitmap* source = image;
    // Other formats are converted in a copy, which leaves the caller's bitmap in its own format.
    if (image->PixelFormat() != pf24bit && image->PixelFormat() != pf32bit) {
        converted.Assign(image);
        converted.SetPixelFormat(pf24bit);
        source = &converted;
    }
    // GDI allows a bitmap in only one device context at a time, so the canvas has to let go of it
    // before the handle is passed on.
    source->FreeContext();
    png->AssignFromBitmapHandle(source->Handle(), false, 0);
    png->AddAlphaPlane();
    for (int y = 0; y < png->Height(); ++y) {
        std::uint8_t* alpha = png->AlphaRowAddress(static_cast<std::uint32_t>(y));
        for (int x = 0; x < png->Width(); ++x) alpha[x] = alphaOf(x, y);
    }
    return png;
}

// Takes a BitmapPixels value apart: 0x00112233 has red 0x11, green 0x22 and blue 0x33. The top
// byte is dropped, so it cannot disturb a comparison with a key colour.
TColor ColourOfPixel(std::uint32_t pixel) {
    return MakeColor(static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                     static_cast<std::uint8_t>(pixel));
}

}  // namespace

std::vector<std::uint32_t> BitmapPixels(HBITMAP bitmap, int width, int height) {
    std::vector<std::uint32_t> pixels;
    if (!bitmap || width <= 0 || height <= 0) return pixels;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Rows of 32-bit pixels need no padding, so pixel (x, y) is at y * width + x, the formula that
    // the callers use.
    pixels.resize(std::size_t(width) * height);
    TWindowDC screen(nullptr);
    // GetDIBits returns the number of rows it copied. A partial read is discarded, so callers get
    // either the whole image or an empty vector.
    if (GetDIBits(screen.Get(), bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) != height)
        pixels.clear();
    return pixels;
}

// The header is taken without a check, so callers must first make sure the picture has one, as the
// fading and both icon makers do.
bool PngPixelAlpha(TPNGObject* png, int x, int y, std::uint8_t& alpha) {
    const TChunkIHDR& header = png->HeaderChunk();
    return AlphaOfPixel<TChunktRNS>(png, header.ColorType, header.Pixels.BitCount(), x, y, alpha);
}

// --- Effects ------------------------------------------------------------------------

void FadePngImage(TPNGObject* png, std::uint8_t amount) { FadePicture(png, amount); }

void FadePngImage(TspPngImage* png, std::uint8_t amount) { FadePicture(png, amount); }

void GrayPngImage(TPNGObject* png, std::uint8_t amount) {
    if (!png || !png->HasHeaderChunk()) return;
    TChunkIHDR& header = png->HeaderChunk();
    // The grey is worked out before any component changes; otherwise green and blue would move
    // toward a grey made from an already altered red.
    auto change = [amount](std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) {
        std::uint8_t grey = GreyOf(red, green, blue);
        red = TowardGrey(red, grey, amount);
        green = TowardGrey(green, grey, amount);
        blue = TowardGrey(blue, grey, amount);
    };
    switch (header.ColorType) {
        case 3: {
            HPALETTE palette = png->GetPalette();
            if (!palette) return;
            PALETTEENTRY entries[256];
            UINT count = GetPaletteEntries(palette, 0, 256, entries);
            for (UINT i = 0; i < count; ++i) change(entries[i].peRed, entries[i].peGreen, entries[i].peBlue);
            // LOGPALETTE already includes one entry, so the buffer has room for more than the 256
            // entries that can be read above.
            std::vector<std::uint8_t> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * 256);
            auto* logical = reinterpret_cast<LOGPALETTE*>(buffer.data());
            logical->palVersion = 0x300;
            logical->palNumEntries = static_cast<WORD>(count);
            std::copy(entries, entries + count, logical->palPalEntry);
            TPaletteHandle changed(CreatePalette(logical));
            png->SetPalette(changed.Get());
            return;
        }
        case 2:
        case 6: {
            // The loop below steps three bytes per pixel, so RGB data of any other depth is left
            // unchanged.
            if (header.Pixels.BitCount() != 24) return;
            for (std::uint32_t y = 0; y < header.Height; ++y) {
                std::uint8_t* p = png->RowAddress(y);
                // The bytes lie in the order blue, green, red, hence p[2] is passed as red.
                for (std::uint32_t x = 0; x < header.Width; ++x, p += 3) change(p[2], p[1], p[0]);
            }
            return;
        }
        default:
            return;
    }
}

void DrawPngWithOptions(TPNGObject* png, TCanvas* canvas, const TRect& rect, TPngOptions options) {
    if (!png) return;
    if (options == 0) {
        png->Draw(canvas, rect);
        return;
    }
    TPNGObject copy;
    copy.Assign(png);
    // Fading comes first and turns an indexed or grey picture into RGB with alpha, so the greying
    // that follows works on rows, not on a palette. An opaque RGB picture ends at alpha 128.
    if (options & pngBlendOnDisabled) FadePngImage(&copy, 127);
    if (options & pngGrayscaleOnDisabled) GrayPngImage(&copy, 255);
    copy.Draw(canvas, rect);
}

// --- Conversions ----------------------------------------------------------------------

bool IsWindowsXPOrLater() {
    TWindowsVersion v = WindowsVersion();
    // Version 5.0 fails, 5.1 passes, and 6.0 passes through the major number alone.
    return v.PlatformId == VER_PLATFORM_WIN32_NT && (v.Major > 5 || (v.Major == 5 && v.Minor >= 1));
}

std::unique_ptr<TPNGObject> PngFromGraphic(TGraphic* graphic) {
    auto png = std::make_unique<TPNGObject>();
    if (!graphic) return png;
    // A PNG source is copied whole, so its transparency stays in the form it had and no new plane
    // is made.
    if (auto* other = dynamic_cast<TPNGObject*>(graphic)) {
        png->Assign(other);
        return png;
    }
    const int width = graphic->Width(), height = graphic->Height();
    if (width <= 0 || height <= 0) return png;
    // Every pixel starts opaque and the branches below only clear or replace values. The flag
    // records whether a plane is needed at all; without it the result stays plain RGB.
    std::vector<std::uint8_t> alpha(std::size_t(width) * height, 255);
    bool transparent = false;
    TBitmap target(width, height, pf24bit);
    target.Canvas()->Brush()->SetColor(clBlack);
    target.Canvas()->FillRect(Rect(0, 0, width, height));

    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) {
        if (bitmap->Transparent()) {
            // GetDIBits cannot read a bitmap that is still selected into a device context, so the
            // canvas releases it first.
            bitmap->FreeContext();
            std::vector<std::uint32_t> pixels = BitmapPixels(bitmap->Handle(), width, height);
            if (!pixels.empty()) {
                // The rows run from the top, so the bottom-left pixel is the first of the last
                // row: index 8 in a picture 4 wide and 3 high. A fixed key is resolved with
                // ColorToRGB because it may be a system colour.
                TColor key = bitmap->TransparentMode() == tmFixed
                                 ? ColorToRGB(bitmap->TransparentColor())
                                 : ColourOfPixel(pixels[std::size_t(height - 1) * width]);
                for (int y = 0; y < height; ++y) {
                    auto* row = static_cast<std::uint8_t*>(target.ScanLine(y));
                    for (int x = 0; x < width; ++x) {
                        std::uint32_t p = pixels[std::size_t(y) * width + x];
                        // Key pixels lose their alpha but keep their colour, which is copied below
                        // like any other.
                        if (ColourOfPixel(p) == key) {
                            alpha[std::size_t(y) * width + x] = 0;
                            transparent = true;
                        }
                        row[3 * x] = static_cast<std::uint8_t>(p);
                        row[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
                        row[3 * x + 2] = static_cast<std::uint8_t>(p >> 16);
                    }
                }
            }
        } else {
            target.Canvas()->Draw(0, 0, bitmap);
        }
    } else if (auto* icon = dynamic_cast<TIcon*>(graphic)) {
        ICONINFO info{};
        if (icon->Handle() && GetIconInfo(icon->Handle(), &info)) {
            // GetIconInfo creates both bitmaps for the caller, so the holders take them at once
            // and delete them on leaving the block.
            TBitmapHandle colour(info.hbmColor), mask(info.hbmMask);
            if (colour) {
                // The inner block ends the selection of the colour image, which must be out of the
                // device context before ReadIconAlpha reads it.
                TMemoryDC source(CreateCompatibleDC(nullptr));
                TSelectObject selected(source.Get(), colour.Get());
                BitBlt(target.Canvas()->Handle(), 0, 0, width, height, source.Get(), 0, 0, SRCCOPY);
            }
            std::vector<std::uint32_t> shape = BitmapPixels(mask.Get(), width, height);
            // A white mask pixel lets the screen show through, so it becomes alpha 0.
            for (std::size_t i = 0; i < shape.size(); ++i)
                if (shape[i] & 0xFFFFFF) {
                    alpha[i] = 0;
                    transparent = true;
                }
            BITMAP description{};
            if (colour && GetObjectW(colour.Get(), sizeof(description), &description) &&
                description.bmBitsPixel == 32 && IsWindowsXPOrLater()) {
                // The plane is added even if no mask pixel was white. ReadIconAlpha then replaces
                // the mask's result only if the image really carries alpha.
                transparent = true;
                ReadIconAlpha(colour.Get(), width, height, alpha);
            }
        }
    }

    target.FreeContext();
    png->AssignFromBitmapHandle(target.Handle(), false, 0);
    if (transparent) {
        png->AddAlphaPlane();
        for (int y = 0; y < height; ++y)
            std::copy_n(alpha.begin() + std::size_t(y) * width, width, png->AlphaRowAddress(static_cast<std::uint32_t>(y)));
    }
    return png;
}

std::unique_ptr<TPNGObject> PngFromBitmapAndMask(TBitmap* image, TBitmap* mask, bool inverted) {
    // Stays empty without a mask or when the mask cannot be read; the lambda then reports every
    // pixel as opaque.
    std::vector<std::uint32_t> shape;
    int maskWidth = 0, maskHeight = 0;
    if (mask && !mask->Empty()) {
        maskWidth = mask->Width();
        maskHeight = mask->Height();
        mask->FreeContext();
        shape = BitmapPixels(mask->Handle(), maskWidth, maskHeight);
    }
    return PngWithAlpha(image, [&](int x, int y) -> std::uint8_t {
        if (shape.empty() || x >= maskWidth || y >= maskHeight) return 255;
        // The red component is the low byte of the mask's colour.
        auto low = static_cast<std::uint8_t>(shape[std::size_t(y) * maskWidth + x] >> 16);
        // A mask value of 200 gives alpha 200, or 55 when inverted.
        return inverted ? static_cast<std::uint8_t>(255 - low) : low;
    });
}

std::unique_ptr<TPNGObject> PngFromBitmapKeyColour(TBitmap* image, TColor keyColour) {
    std::vector<std::uint32_t> pixels;
    int width = 0;
    if (image && !image->Empty()) {
        width = image->Width();
        image->FreeContext();
        pixels = BitmapPixels(image->Handle(), width, image->Height());
    }
    return PngWithAlpha(image, [&](int x, int y) -> std::uint8_t {
        // No bounds test is needed as with a mask, because the pixels come from the same image the
        // picture is made of. If they could not be read, everything is opaque.
        if (pixels.empty()) return 255;
        return ColourOfPixel(pixels[std::size_t(y) * width + x]) == keyColour ? 0 : 255;
    });
}

void PngFromImageListEntry(TPNGObject* png, TCustomImageList* imageList, int index) {
    if (!png || !imageList) return;
    // A PNG list never falls through to the icon path, even when the entry is missing; png then
    // keeps its content.
    if (auto* pngList = dynamic_cast<TPngImageList*>(imageList)) {
        if (TPngImageCollectionItem* item = pngList->PngImages()->GetItem(index))
            if (item->PngImage()) png->Assign(item->PngImage());
        return;
    }
    if (!imageList->HandleAllocated() || index < 0 || index >= imageList->Count()) return;
    TIconHandle icon(ImageList_GetIcon(imageList->Handle(), index, ILD_NORMAL));
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon.Get(), &info)) return;
    // Held before the colour image is tested, so that the mask is released on the early return
    // too.
    TBitmapHandle mask(info.hbmMask);
    if (!info.hbmColor) return;
    TBitmap colour;
    colour.SetHandle(info.hbmColor);
    // Reducing to 24 bits drops any alpha bytes of the icon, which leaves the mask alone to decide
    // the transparency.
    colour.SetPixelFormat(pf24bit);
    const int width = colour.Width(), height = colour.Height();
    std::vector<std::uint32_t> shape = BitmapPixels(mask.Get(), width, height);
    colour.FreeContext();
    png->AssignFromBitmapHandle(colour.Handle(), false, 0);
    png->AddAlphaPlane();
    for (int y = 0; y < height; ++y) {
        std::uint8_t* alpha = png->AlphaRowAddress(static_cast<std::uint32_t>(y));
        for (int x = 0; x < width; ++x)
            alpha[x] = shape.empty() || (shape[std::size_t(y) * width + x] & 0xFFFFFF) == 0 ? 255 : 0;
    }
}

// --- Stored form ------------------------------------------------------------------------

namespace {

struct PngOptionName {
    TPngOption option;
    const wchar_t* name;
};
// These names are the stored form itself. Renaming one makes ReadPngOptions raise an error on data
// that was written with the old name.
constexpr PngOptionName kPngOptionNames[] = {
    {pngBlendOnDisabled, L"pngBlendOnDisabled"},
    {pngGrayscaleOnDisabled, L"pngGrayscaleOnDisabled"},
};

}  // namespace

void WritePngOptions(TWriter& writer, TPngOptions options) {
    writer.WriteValue(vaSet);
    for (const PngOptionName& o : kPngOptionNames)
        if (options & o.option) writer.WriteStr(o.name);
    writer.WriteStr(L"");
}

TPngOptions ReadPngOptions(TReader& reader) {
    reader.CheckValue(vaSet);
    TPngOptions options = 0;
    // Names may come in any order and may repeat, since each only sets its bit. Reading stops at
    // the first empty name.
    for (std::wstring name = reader.ReadStr(); !name.empty(); name = reader.ReadStr()) {
        bool known = false;
        for (const PngOptionName& o : kPngOptionNames)
            if (SameText(name, o.name)) {
                options |= o.option;
                known = true;
            }
        if (!known) throw EReadError(L"Invalid property value");
    }
    return options;
}

