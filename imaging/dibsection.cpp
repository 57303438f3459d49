#include "imaging/dibsection.h"

#include <algorithm>
#include <cstring>

TDibInfo DibInfoOf(const DibImage& image) {
    TDibInfo info;
    info.Header.biSize = sizeof(BITMAPINFOHEADER);
    info.Header.biWidth = static_cast<LONG>(image.Width());
    info.Header.biHeight = static_cast<LONG>(image.Height());
    info.Header.biPlanes = 1;
    info.Header.biBitCount = static_cast<WORD>(image.BitCount());
    info.Header.biCompression = BI_RGB;
    if (image.BitCount() <= 8) {
        std::size_t entries = std::min<std::size_t>(image.ColourTable.size(), std::size_t(1) << image.BitCount());
        for (std::size_t i = 0; i < entries; ++i) {
            const RgbQuad& c = image.ColourTable[i];
            info.Colors[i] = RGBQUAD{c.Blue, c.Green, c.Red, 0};
        }
    }
    return info;
}

HBITMAP CreateDibSectionOf(const DibImage& image) {
    if (image.Empty()) return nullptr;
    TDibInfo info = DibInfoOf(image);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, info.Get(), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!section) return nullptr;
    // Both are bottom-up with rows padded to 4 bytes: one block copy.
    std::memcpy(bits, image.Bits(), image.ByteCount());
    return section;
}
