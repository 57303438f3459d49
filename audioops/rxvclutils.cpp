/*
 * Small GDI helpers: a hit test, a colour conversion and a stretched bitmap draw with one colour
 * left transparent. The draw turns its key colour into palette-relative form with the conversion,
 * derives a monochrome mask from it and merges picture and background off screen. The destination
 * canvas is then written in a single blit.
 */
#include "audioops/rxvclutils.h"

#include "platform/graphics/colors.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"

// Right and bottom edges count as inside, unlike the Windows PtInRect: with a rectangle 0, 0, 10,
// 10 the point (10, 10) is a hit.
bool PointInsideRect(const TPoint& point, const TRect& rect) {
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

// The high byte 2 makes a PALETTERGB value, which GDI matches to the nearest entry of the DC's
// logical palette.
COLORREF ToPaletteColor(TColor color) { return ColorToRGB(color) | 0x02000000; }

void DrawMaskedBitmap(TCanvas* dest, int x, int y, int w, int h, TBitmap* bitmap, int srcX, int srcY,
                      int srcW, int srcH, TColor transparent) {
    // Negative sizes, which StretchBlt would take as mirroring, draw nothing here.
    if (w <= 0 || h <= 0 || srcW <= 0 || srcH <= 0 || bitmap->GetEmpty()) return;
    TCanvas* source = bitmap->Canvas();
    // The bitmap stays as it is while it is drawn.
    TNotifyEvent onChange = std::move(bitmap->OnChange);
    bitmap->OnChange = nullptr;
    source->Lock();
    dest->Lock();
    const TScopeGuard restore([&] {
        dest->Unlock();
        source->Unlock();
        bitmap->OnChange = std::move(onChange);
    });
    {
        HDC destDC = dest->Handle();
        HDC srcDC = source->Handle();
        bool mono = bitmap->Monochrome();
        SetStretchBltMode(destDC, mono ? BLACKONWHITE : COLORONCOLOR);
        HPALETTE palette = bitmap->GetPalette();
        HPALETTE oldDestPalette = nullptr;
        if (palette) {
            oldDestPalette = SelectPalette(destDC, palette, TRUE);
            RealizePalette(destDC);
        }
        if (transparent == clNone) {
            StretchBlt(destDC, x, y, w, h, srcDC, srcX, srcY, srcW, srcH, static_cast<DWORD>(dest->CopyMode()));
        } else {
            // A monochrome bitmap ignores the colour passed in: its white is transparent.
            // clDefault takes the bottom left pixel.
            COLORREF key;
            if (mono)
                key = RGB(255, 255, 255);
            else if (transparent == clDefault)
                key = GetPixel(srcDC, 0, bitmap->GetHeight() - 1);
            else
                key = ToPaletteColor(transparent);
            // The mask: white where the source has the transparent colour.
            TMemoryDC maskDC(CreateCompatibleDC(destDC));
            TBitmapHandle maskBitmap(CreateBitmap(w, h, 1, 1, nullptr));
            TSelectObject selectMask(maskDC.Get(), maskBitmap.Get());
            COLORREF oldBk = SetBkColor(srcDC, key);
            SetStretchBltMode(maskDC.Get(), BLACKONWHITE);
            // Blitting colour to monochrome turns pixels equal to the source's background colour
            // white and all others black, hence the key set just before.
            StretchBlt(maskDC.Get(), 0, 0, w, h, srcDC, srcX, srcY, srcW, srcH, SRCCOPY);
            SetBkColor(srcDC, oldBk);
            // The work area: the destination kept where the mask is white...
            TMemoryDC workDC(CreateCompatibleDC(destDC));
            TBitmapHandle workBitmap(CreateCompatibleBitmap(destDC, w, h));
            TSelectObject selectWork(workDC.Get(), workBitmap.Get());
            if (palette) {
                SelectPalette(workDC.Get(), palette, TRUE);
                RealizePalette(workDC.Get());
            }
            // Going back to colour, mask white becomes the background colour and black the text
            // colour, so these two must be pure for the AND steps.
            SetBkColor(workDC.Get(), RGB(255, 255, 255));
            SetTextColor(workDC.Get(), RGB(0, 0, 0));
            BitBlt(workDC.Get(), 0, 0, w, h, destDC, x, y, SRCCOPY);
            BitBlt(workDC.Get(), 0, 0, w, h, maskDC.Get(), 0, 0, SRCAND);
            // ... and the source where it is black.
            TMemoryDC imageDC(CreateCompatibleDC(destDC));
            TBitmapHandle imageBitmap(CreateCompatibleBitmap(destDC, w, h));
            TSelectObject selectImage(imageDC.Get(), imageBitmap.Get());
            SetStretchBltMode(imageDC.Get(), mono ? BLACKONWHITE : COLORONCOLOR);
            StretchBlt(imageDC.Get(), 0, 0, w, h, srcDC, srcX, srcY, srcW, srcH, SRCCOPY);
            SetBkColor(imageDC.Get(), RGB(255, 255, 255));
            SetTextColor(imageDC.Get(), RGB(0, 0, 0));
            BitBlt(imageDC.Get(), 0, 0, w, h, maskDC.Get(), 0, 0, 0x00220326);  // image AND NOT mask
            // Under a white mask pixel the work area holds the destination and the image 0; under
            // a black one, 0 and the image. OR therefore picks exactly one of them.
            BitBlt(workDC.Get(), 0, 0, w, h, imageDC.Get(), 0, 0, SRCPAINT);
            BitBlt(destDC, x, y, w, h, workDC.Get(), 0, 0, SRCCOPY);
        }
        if (palette) SelectPalette(destDC, oldDestPalette, TRUE);
    }
}
