/*
 * Turns the bytes of a raw table of contents into a TRawToc, reading through a bounds-checked
 * accessor so that short or null input yields zeros.
 */
#include "platform/rtl/cdtoc.h"

namespace CdToc {

TRawToc DecodeRawToc(const std::uint8_t* raw, std::size_t size) {
    if (raw == nullptr || size > RawTocSize) size = raw == nullptr ? 0 : RawTocSize;
    auto at = [&](std::size_t i) -> std::uint8_t { return i < size ? raw[i] : 0; };
    TRawToc toc;
    toc.DataLength = static_cast<std::uint16_t>(at(0) << 8 | at(1));
    toc.FirstTrack = at(2);
    toc.LastTrack = at(3);
    for (int i = 0; i < DescriptorCount; ++i) {
        // Descriptor 2 starts at 4 + 2 * 8 = 20, so its track number is byte 22 and its minute
        // byte 25.
        const std::size_t base = HeaderSize + static_cast<std::size_t>(i) * DescriptorSize;
        TRawTocDescriptor& d = toc.Descriptors[i];
        d.Control = at(base + 1) & 0x0F;
        d.Adr = at(base + 1) >> 4;
        d.TrackNumber = at(base + 2);
        d.Minute = at(base + 5);
        d.Second = at(base + 6);
        d.Frame = at(base + 7);
    }
    return toc;
}

}  // namespace CdToc
