/*
 * Turns decoded pixels into forms GDI can take and draws a bitmap with one colour left out. The
 * description built from size, bit count and colour table feeds the DIB section, whose memory then
 * receives the pixels in one copy. The keyed drawing stands apart: it takes a ready description
 * and composes the result off screen through a mask, touching the target DC only with the finished
 * picture.
 */
#include "imaging/dibsection.h"

#include "platform/graphics/gdiholders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

TDibInfo DibInfoFor(std::uint32_t width, std::uint32_t height, int bitCount, const RgbQuad* table,
                    std::uint32_t colourCount) {
    TDibInfo info;
    info.Header.biSize = sizeof(BITMAPINFOHEADER);
    info.Header.biWidth = static_cast<LONG>(width);
    info.Header.biHeight = static_cast<LONG>(height);
    info.Header.biPlanes = 1;
    info.Header.biBitCount = static_cast<WORD>(bitCount);
    info.Header.biCompression = BI_RGB;
    // Above 8 bits per pixel the table is never read, so it may be null.
    if (bitCount <= 8) {
        std::size_t entries = std::min<std::size_t>(colourCount, std::size_t(1) << bitCount);
        // A 4-bit image with 10 colours gives 10 here; with all 16 it gives 0, which GDI reads as
        // a full table.
        info.Header.biClrUsed = static_cast<DWORD>(entries == (std::size_t(1) << bitCount) ? 0 : entries);
        for (std::size_t i = 0; i < entries; ++i) {
            const RgbQuad& c = table[i];
            info.Colors[i] = RGBQUAD{c.Blue, c.Green, c.Red, 0};
        }
    }
    return info;
}

TDibInfo DibInfoOf(const DibImage& image) {
    // Entries past the image's table are black: the full table is given.
    TDibInfo info = DibInfoFor(image.Width(), image.Height(), image.BitCount(), image.ColourTable.data(),
                               static_cast<std::uint32_t>(image.ColourTable.size()));
    // With 0, GDI reads all 2^bits entries; those not copied are still zero from the struct's
    // initialiser, hence black.
    info.Header.biClrUsed = 0;
    return info;
}

TBitmapHandle CreateDibSectionOf(const DibImage& image) {
    if (image.Empty()) return TBitmapHandle();
    TDibInfo info = DibInfoOf(image);
    void* bits = nullptr;
    TBitmapHandle section(CreateDIBSection(nullptr, info.Get(), DIB_RGB_COLORS, &bits, nullptr, 0));
    // bits points to the section's memory only when the call succeeded, so this test must precede
    // the copy.
    if (!section) return section;
    // Both are bottom-up with rows padded to 4 bytes: one block copy.
    std::memcpy(bits, image.Bits(), image.ByteCount());
    return section;
}

bool DrawDibColourKeyed(HDC dc, const RECT& rect, TDibInfo& info, const void* bits, COLORREF key) {
    // A negative biHeight marks a top-down bitmap; the blits below need the plain row count.
    const int sourceWidth = info.Header.biWidth, sourceHeight = std::abs(info.Header.biHeight);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return true;

    TBitmapHandle image;
    {
        TWindowDC screen(nullptr);
        image.Reset(CreateDIBitmap(screen.Get(), &info.Header, CBM_INIT, bits, info.Get(), DIB_RGB_COLORS));
    }
    TBitmapHandle mask(CreateBitmap(width, height, 1, 1, nullptr));
    TBitmapHandle inverse(CreateBitmap(width, height, 1, 1, nullptr));
    TBitmapHandle work(CreateCompatibleBitmap(dc, width, height));
    TMemoryDC imageDC(CreateCompatibleDC(dc)), maskDC(CreateCompatibleDC(dc)), inverseDC(CreateCompatibleDC(dc)),
        workDC(CreateCompatibleDC(dc));
    // Checked before anything is drawn, so a false result leaves dc untouched.
    if (!image || !mask || !inverse || !work || !imageDC || !maskDC || !inverseDC || !workDC) return false;
    // Declared after the bitmaps and DCs, the selections are destroyed before them.
    TSelectObject selectImage(imageDC.Get(), image.Get());
    TSelectObject selectMask(maskDC.Get(), mask.Get());
    TSelectObject selectInverse(inverseDC.Get(), inverse.Get());
    TSelectObject selectWork(workDC.Get(), work.Get());

    // mask: 1 where the image has the key colour.
    COLORREF oldBackground = SetBkColor(imageDC.Get(), key);
    // A blit from colour to monochrome sets 1 where the source pixel equals the source DC's
    // background colour, and 0 elsewhere.
    StretchBlt(maskDC.Get(), 0, 0, width, height, imageDC.Get(), 0, 0, sourceWidth, sourceHeight, SRCCOPY);
    // The masking of the image below expands 1 bits to this DC's background colour; with the key
    // still set, the kept pixels would be ANDed with the key instead of white.
    SetBkColor(imageDC.Get(), oldBackground);
    // work: the destination where the mask is set, black elsewhere.
    BitBlt(inverseDC.Get(), 0, 0, width, height, maskDC.Get(), 0, 0, NOTSRCCOPY);
    BitBlt(workDC.Get(), 0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);
    // Mask bits expand to white for 1 and black for 0, the new DC's default colours: AND with
    // white keeps a pixel, with black clears it.
    BitBlt(workDC.Get(), 0, 0, width, height, maskDC.Get(), 0, 0, SRCAND);
    // The image with its key pixels black, painted over the work.
    StretchBlt(imageDC.Get(), 0, 0, sourceWidth, sourceHeight, inverseDC.Get(), 0, 0, width, height, SRCAND);
    // OR with black leaves the other operand unchanged, so the blackened key pixels let the saved
    // destination through.
    StretchBlt(workDC.Get(), 0, 0, width, height, imageDC.Get(), 0, 0, sourceWidth, sourceHeight, SRCPAINT);
    BitBlt(dc, rect.left, rect.top, width, height, workDC.Get(), 0, 0, SRCCOPY);
    return true;
}
