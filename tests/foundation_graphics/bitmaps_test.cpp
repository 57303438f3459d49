// The bitmap classes and the compressed stored form of bitmap data: the
// block-run codec over bytes, the stored form of whole bitmaps, the
// per-pixel operations on one-pixel bitmaps, hatching, rotation, change
// batching and the 32-bit format's check.
#include "platform/graphics/graphics.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"
#include "ui/foundation/graphics/cxBitmapData.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/graphics/cxImageList.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/core/dxCore_os.h"
#include "tests/support/handlescheck.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace bitmaps_test {

using Bytes = std::vector<std::uint8_t>;

// The view over a string literal ends at the first zero byte, so bytes of value 0 come in through
// brace lists joined with Cat, never through B.
Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// Builds the ten bytes in front of a compressed payload: the payload's byte count, the signature
// and the version, low byte first. The count is taken as given and not checked against what
// follows, which lets the tests below pass a count that is wrong on purpose. memcpy writes it in
// the machine's order, which is little-endian on Windows.
Bytes Header(std::uint32_t n, std::uint16_t version) {
    Bytes h(10);
    std::memcpy(h.data(), &n, 4);
    std::memcpy(h.data() + 4, "XDBM", 4);
    h[8] = static_cast<std::uint8_t>(version), h[9] = static_cast<std::uint8_t>(version >> 8);
    return h;
}
// Copies the whole stream from its start, whatever its current position, and leaves that position
// alone.
Bytes StreamBytes(TMemoryStream& s) {
    const auto* p = static_cast<const std::uint8_t*>(s.Memory());
    return Bytes(p, p + s.Size());
}

// ---------------------------------------------------------------------------
// The block-run codec
// ---------------------------------------------------------------------------

struct TCodecCase {
    const char* name;
    Bytes data;
    int blockSize;
    // The payload opens with the block size and the length of the remainder, then the remainder
    // bytes, then runs. A run byte below 0x80 repeats the one block after it that many times; with
    // 0x80 set, its low seven bits tell how many different blocks follow. So "AABC" in blocks of 1
    // becomes 1, 0, 2, "A", 0x82, "BC".
    Bytes payload;
};

// 130 different bytes: a literal run of 125 and one of 5.
Bytes Counting() {
    Bytes data;
    for (int i = 0; i < 130; ++i) data.push_back(static_cast<std::uint8_t>(i));
    return data;
}
Bytes CountingPayload() {
    const Bytes data = Counting();
    // 0x80 | 125 is 0xFD, the longest literal run here; the 5 bytes left of the 130 start a new
    // run with 0x85. The two leading bytes are block size 1 and an empty remainder.
    return Cat({{1, 0, 0x80 | 125}, Bytes(data.begin(), data.begin() + 125), {0x85},
                Bytes(data.begin() + 125, data.end())});
}

TEST(BitmapDataCodec, CompressesIntoRunsAndExpandsBack) {
    // The limit of 125 holds for repeats too: 800 zero bytes are 200 blocks of 4, written as 125 +
    // 75. Ten bytes in blocks of 4 leave 10 % 4 = 2 over, and these go in front, so "xy" is stored
    // before the two "ABCD" blocks. Empty data still gets its two leading bytes. A literal run
    // ends as soon as two equal blocks follow, as in "ABCC".
    const TCodecCase cases[] = {
        {"repeat then literal", B("AABC"), 1, Cat({{1, 0, 2}, B("A"), {0x82}, B("BC")})},
        {"literal stops before a pair", B("ABCC"), 1, Cat({{1, 0, 0x82}, B("AB"), {2}, B("C")})},
        {"one block alone", B("A"), 1, Cat({{1, 0, 0x81}, B("A")})},
        {"200 equal blocks", Bytes(800, 0), 4, {4, 0, 125, 0, 0, 0, 0, 75, 0, 0, 0, 0}},
        {"remainder after the prefix", B("xyABCDABCD"), 4, Cat({{4, 2}, B("xy"), {2}, B("ABCD")})},
        {"remainder only", B("xyz"), 4, Cat({{4, 3}, B("xyz")})},
        {"nothing", {}, 3, {3, 0}},
        {"literal runs of at most 125", Counting(), 1, CountingPayload()},
    };
    for (const TCodecCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes payload = CompressBitmapData(c.data.data(), c.data.size(), c.blockSize);
        EXPECT_EQ(payload, c.payload);
        // The payload goes through both directions, so a codec that changed its format on both
        // sides alike would still fail on the fixed bytes above.
        EXPECT_EQ(ExpandBitmapData(payload.data(), payload.size(), 2), c.data);
    }
}

TEST(BitmapDataCodec, ReadsVersionOnePayloads) {
    // A version 1 payload has no block size and no remainder in front: it starts straight with a
    // run, over single bytes. A run byte of 0 ends the data, so the "D" after it is not read and
    // the result is "AB" followed by three "C".
    const Bytes payload = Cat({{0x82}, B("AB"), {3}, B("C"), {0}, B("D")});
    EXPECT_EQ(ExpandBitmapData(payload.data(), payload.size(), 1), B("ABCCC"));
}

TEST(BitmapDataCodec, ExpansionPastTheLimitRaises) {
    // 4 + 3 * 2 = 10 bytes: exactly at a limit of 10, one byte over 9.
    const Bytes payload = Cat({{2, 0, 0x82}, B("ABCD"), {3}, B("EF")});
    EXPECT_EQ(ExpandBitmapData(payload.data(), payload.size(), 2, 10), B("ABCDEFEFEF"));
    EXPECT_THROW(ExpandBitmapData(payload.data(), payload.size(), 2, 9), EReadError);
    // The remainder counts against the limit as well: three bytes are over a limit of 2 before a
    // single run has been read.
    const Bytes prefix = Cat({{4, 3}, B("xyz")});
    EXPECT_THROW(ExpandBitmapData(prefix.data(), prefix.size(), 2, 2), EReadError);
}

TEST(BitmapDataCodec, BrokenValuesRaiseAndLeaveStreamAndDataAlone) {
    struct TBad {
        const char* name;
        Bytes value;
    };
    // Apart from the first case, each header gives the true length of its payload, so the error
    // has to come from the content. In "literal past the end", for example, the five bytes are all
    // there, but 0x83 asks for three blocks and only "AB" follows. The first case announces 50
    // bytes where four follow.
    const TBad cases[] = {
        {"count past the end", Cat({Header(50, 2), {1, 0, 2}, B("A")})},
        {"literal past the end", Cat({Header(5, 2), {1, 0, 0x83}, B("AB")})},
        {"repeat block past the end", Cat({Header(4, 2), {4, 0, 9}, B("A")})},
        {"prefix past the end", Cat({Header(3, 2), {4, 3}, B("x")})},
        {"no prefix", Cat({Header(1, 2), {1}})},
        {"block size 0", Cat({Header(3, 2), {0, 0, 0x81}})},
        {"unknown version", Cat({Header(3, 3), {1, 0, 0x81}})},
    };
    for (const TBad& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream stream;
        stream.WriteBuffer(c.value.data(), static_cast<int>(c.value.size()));
        stream.SetPosition(0);
        // A marker value: if the reader cleared or partly filled the output before it raised, the
        // comparison with 9 below would fail.
        Bytes data{9};
        EXPECT_THROW(ReadCompressedBitmapData(stream, data), EReadError);
        // The position goes back to where the value began, so a caller that catches the error
        // finds the stream as it was before the call.
        EXPECT_EQ(stream.Position(), 0);
        EXPECT_EQ(data, Bytes{9});
    }
}

TEST(BitmapDataCodec, ValueWithoutSignatureIsLeftForThePlainReader) {
    // The first value is long enough for a header, but its bytes 4 to 7 are "BMxx". The second is
    // the signature alone: four bytes, too short for a header and not at offset 4. Neither is an
    // error. The function returns false and rewinds, so that another reader can take the same
    // bytes.
    for (const Bytes& value : {Cat({{4, 0, 0, 0}, B("BMxxyyzz")}), B("XDBM")}) {
        TMemoryStream stream;
        stream.WriteBuffer(value.data(), static_cast<int>(value.size()));
        stream.SetPosition(0);
        Bytes data;
        EXPECT_FALSE(ReadCompressedBitmapData(stream, data));
        EXPECT_EQ(stream.Position(), 0);
    }
}

// ---------------------------------------------------------------------------
// Stored form of whole bitmaps
// ---------------------------------------------------------------------------

// A 16 x 16 32-bit bitmap: transparent with an opaque red square.
std::unique_ptr<TcxBitmap32> SquareBitmap() {
    // The square covers rows and columns 6 to 9 of 16, so it lies the same from the top as from
    // the bottom, and the order of rows in the pixel array makes no difference to it.
    auto bitmap = std::make_unique<TcxBitmap32>(16, 16, true);
    TdxPixels pixels(256, 0);
    for (int y = 6; y < 10; ++y)
        for (int x = 6; x < 10; ++x) pixels[static_cast<std::size_t>(y * 16 + x)] = 0xFFFF0000u;
    bitmap->SetPixels(pixels);
    return bitmap;
}

TEST(TcxBitmapStoredForm, CompressedAndPlainFormsReadBackToTheSamePixels) {
    auto source = SquareBitmap();
    TdxPixels expected;
    ASSERT_TRUE(source->GetPixels(expected));
    TMemoryStream plain;
    source->WriteData(&plain);
    // 4 bytes of count, 14 + 40 bytes of BMP headers and 16 * 16 * 4 = 1024 bytes of pixels make
    // 1082.
    EXPECT_EQ(plain.Size(), 1082);  // the count and a 32-bit 16 x 16 BMP file

    source->CompressData = true;
    TMemoryStream packed;
    source->WriteData(&packed);
    const Bytes bytes = StreamBytes(packed);
    // A guard for the fixed offsets read below; an ASSERT, because going on with a shorter value
    // would index past the end of the vector.
    ASSERT_GT(bytes.size(), 12u);
    std::uint32_t n = 0;
    std::memcpy(&n, bytes.data(), 4);
    // The stored count covers the payload only, without the ten bytes of the header.
    EXPECT_EQ(n, bytes.size() - 10);
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 8), "XDBM");
    EXPECT_EQ(bytes[8] | bytes[9] << 8, 2);
    EXPECT_EQ(bytes[10], 4);  // blocks of one 32-bit pixel
    // The plain form has 1082 bytes. Nearly all of its pixels are equal neighbours, so the runs
    // take up little room, and the bound fails if blocks stop lining up with pixels. They do line
    // up because 1082 % 4 = 2 bytes go in front: the pixels start at offset 58, and 58 - 2 is a
    // multiple of 4.
    EXPECT_LT(bytes.size(), 300u);
    const Bytes expanded = ExpandBitmapData(bytes.data() + 10, bytes.size() - 10, 2);
    // What is compressed is the complete plain form, its own leading count included, and not just
    // the BMP file or the pixels. Expanding the payload therefore gives byte for byte what the
    // uncompressed WriteData wrote.
    EXPECT_EQ(expanded, StreamBytes(plain));

    // ReadData gets no hint about the form; the same call must take both. The position check shows
    // that each value is consumed exactly, which matters when other data follows it in the stream.
    for (TMemoryStream* stream : {&packed, &plain}) {
        stream->SetPosition(0);
        TcxBitmap32 read;
        read.ReadData(stream);
        EXPECT_EQ(stream->Position(), stream->Size());
        TdxPixels pixels;
        ASSERT_TRUE(read.GetPixels(pixels));
        EXPECT_EQ(pixels, expected);
    }
}

TEST(TcxBitmapStoredForm, BrokenValuesRaiseTheirErrorsAndChangeNothing) {
    auto source = SquareBitmap();
    source->CompressData = true;
    TMemoryStream packed;
    source->WriteData(&packed);
    Bytes cut = StreamBytes(packed);
    // After the square come 6 pixels of its last row and 6 full rows, 102 transparent pixels in
    // one run: a run byte and a four-byte block. Without the last three bytes, only one byte of
    // that block is left.
    cut.resize(cut.size() - 3);
    // The count is corrected to the shortened payload. Otherwise the value would already fail
    // because its count reaches past the end, and the broken run would never be looked at.
    const std::uint32_t n = static_cast<std::uint32_t>(cut.size() - 10);
    std::memcpy(cut.data(), &n, 4);  // the last run now reaches past the end

    TcxBitmap32 target(2, 2, true);
    TMemoryStream broken;
    broken.WriteBuffer(cut.data(), static_cast<int>(cut.size()));
    broken.SetPosition(0);
    EXPECT_THROW(target.ReadData(&broken), EReadError);
    // The target is still 2 x 2, so the data is expanded and checked before anything of the old
    // picture is given up.
    EXPECT_EQ(target.GetWidth(), 2);

    // A plain value whose count of 20 matches its text. It has no signature, so it is treated as a
    // stored bitmap file and fails there, with the graphic error instead of the stream error.
    const Bytes notBmp = Cat({{20, 0, 0, 0}, B("this is not a bitmap")});
    TMemoryStream plain;
    plain.WriteBuffer(notBmp.data(), static_cast<int>(notBmp.size()));
    plain.SetPosition(0);
    EXPECT_THROW(target.ReadData(&plain), EInvalidGraphic);
    EXPECT_EQ(target.GetWidth(), 2);
}

// ---------------------------------------------------------------------------
// Pixel operations
// ---------------------------------------------------------------------------

struct TPixelCase {
    const char* name;
    TcxAlphaOperation operation;
    // Pixels are written 0xAARRGGBB, unlike a TColor, which has red in its low byte. clBlue is
    // therefore matched by a pixel ending in 0000FF.
    std::uint32_t pixel;
    std::uint32_t expected;
    // Passed to the constructor as the bitmap's transparent value. A pixel equal to it is skipped
    // by the lighten and grey operations, and apClear fills with it.
    std::uint32_t transparent = 0;
    // One more colour to leave alone, given without alpha; clNone means that none is added.
    TColor extra = clNone;
};

TEST(TcxAlphaBitmapOperations, OnePixelCases) {
    // Some results by hand: the average of 0x0A, 0x14 and 0x1F is 61 / 3 = 20 = 0x14; red alone
    // gives a luminance of 76 = 0x4C, about 0.299 of 255, and blue 29 = 0x1D, about 0.114. Only a
    // pixel that is zero in full counts as transparent for apMask and apCorrectAlpha: 0x00123456
    // has no alpha but does have colour, so it is masked as solid and gets its alpha raised to
    // 0xFF. An extra colour matches whatever the alpha, as the 0x40 case shows.
    const TPixelCase cases[] = {
        {"lighten opaque", apLighten, 0xFF646464, 0xFF939393},
        {"lighten half alpha", apLighten, 0x80646464, 0x644E4E4E},
        {"luminance of red", apGrayLuminance, 0xFFFF0000, 0xFF4C4C4C},
        {"weighted of green", apGrayWeighted, 0xFF00FF00, 0xFFB6B6B6},
        {"average", apGrayAverage, 0xFF0A141F, 0xFF141414},
        {"mask of transparent", apMask, 0x00000000, 0xFFFFFFFF},
        {"mask of transparent black", apMask, 0x00123456, 0x00000000},
        {"mask of opaque", apMask, 0xFF123456, 0x00000000},
        {"correct alpha", apCorrectAlpha, 0x00123456, 0xFF123456},
        {"correct alpha keeps transparent", apCorrectAlpha, 0x00000000, 0x00000000},
        {"correct alpha keeps alpha", apCorrectAlpha, 0x80123456, 0x80123456},
        {"opaque", apOpaque, 0x10203040, 0xFF203040},
        {"clear", apClear, 0xFF203040, 0x11223344, 0x11223344},
        {"transparent", apTransparent, 0xFF203040, 0x00203040},
        {"lighten skips the transparent colour", apLighten, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00},
        {"luminance skips an extra colour", apGrayLuminance, 0xFF0000FF, 0xFF0000FF, 0, clBlue},
        {"luminance of blue otherwise", apGrayLuminance, 0xFF0000FF, 0xFF1D1D1D},
        {"average skips an extra colour", apGrayAverage, 0x400000FF, 0x400000FF, 0, clBlue},
        {"weighted skips the transparent colour", apGrayWeighted, 0x80FF0000, 0x80FF0000, 0x80FF0000},
    };
    for (const TPixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        TcxAlphaBitmap bitmap(1, 1, c.transparent);
        if (c.extra != clNone) bitmap.AddTransparentColor(c.extra);
        bitmap.SetPixels({c.pixel});
        bitmap.ApplyOperation(c.operation);
        TdxPixels out;
        ASSERT_TRUE(bitmap.GetPixels(out));
        // The value is printed in hex on failure, to be compared with the table directly.
        EXPECT_EQ(out[0], c.expected) << std::hex << out[0];
    }
}

TEST(TcxAlphaBitmapOperations, OperationsVisitPixelsWithRowsFromTheBottom) {
    TcxAlphaBitmap bitmap(3, 2);
    bitmap.SetPixels(TdxPixels(6, 0xFF000000));
    bitmap.ApplyOperation(apOpaque);
    // The current position stays on the last pixel visited when the operation ends. For 3 x 2 that
    // is x 2, y 1, the end of the second row.
    EXPECT_EQ(bitmap.CurrentPixel().x, 2);
    EXPECT_EQ(bitmap.CurrentPixel().y, 1);
}

TEST(TcxAlphaBitmapOperations, HatchAlternatesCellsFromTheBottomLeft) {
    TcxAlphaBitmap bitmap(4, 4);
    bitmap.SetPixels(TdxPixels(16, 0xFFFFFFFF));
    bitmap.DrawHatch(clRed, clBlue, 255, 255, 2);
    TdxPixels out;  // bottom row first
    ASSERT_TRUE(bitmap.GetPixels(out));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // The parity of the cell's column plus its row picks the colour. With a step of 2,
            // pixel (2, 0) is in cell (1, 0) and blue, while (2, 2) is in cell (1, 1), where the
            // sum is 2, and red again.
            const bool second = (x / 2 + y / 2) % 2 == 1;
            // clRed and clBlue hold red in the low byte and the pixels hold it in the third, hence
            // 0xFF0000 for red. The mask drops the alpha, which is not part of this check.
            EXPECT_EQ(out[static_cast<std::size_t>(y * 4 + x)] & 0xFFFFFF, second ? 0x0000FFu : 0xFF0000u)
                << "x " << x << " y " << y;
        }
    bitmap.DrawHatch(clRed, clBlue, 255, 255, 0);  // a step of 0 counts as 1
    ASSERT_TRUE(bitmap.GetPixels(out));
    EXPECT_EQ(out[0] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(out[1] & 0xFFFFFF, 0x0000FFu);
}

TEST(TcxAlphaBitmapOperations, ClearAndReset) {
    TcxAlphaBitmap white(2, 1, 0xFFFFFFFF);
    // Clearing fills with the transparent value the bitmap was made with, here opaque white, and
    // not with zero.
    white.Clear();
    TdxPixels out;
    ASSERT_TRUE(white.GetPixels(out));
    EXPECT_EQ(out, (TdxPixels{0xFFFFFFFF, 0xFFFFFFFF}));

    TcxAlphaBitmap black(2, 1);
    black.SetPixels({0xFF123456, 0x80808080});
    black.AddTransparentColor(clRed);
    // One call resizes, forgets the extra transparent colours and clears the pixels, so a reused
    // bitmap carries nothing over. The six zero pixels of the 3 x 2 result show that the old
    // contents are not kept in a corner.
    ResetAlphaBitmap(&black, 3, 2);
    EXPECT_EQ(black.GetWidth(), 3);
    EXPECT_EQ(black.ExtraTransparentColors().Count(), 0);
    ASSERT_TRUE(black.GetPixels(out));
    EXPECT_EQ(out, TdxPixels(6, 0));

    // Cleared in place, the bitmap still tells of the change.
    TcxBitmap32 bitmap(3, 2);
    bitmap.SetPixels(TdxPixels(6, 0xFF123456));
    int changes = 0;
    // Attached only after SetPixels, so the one change counted comes from Clear.
    bitmap.OnChange = [&](TObject*) { ++changes; };
    bitmap.Clear();
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(bitmap.GetPixels(out));
    EXPECT_EQ(out, TdxPixels(6, 0));
}

// ---------------------------------------------------------------------------
// Bitmaps
// ---------------------------------------------------------------------------

TEST(TcxBitmapRotate, AnglesWithAndWithoutMirror) {
    struct TCase {
        TcxRotationAngle angle;
        bool mirror;
        int width, height;
        TdxPixels topDown;
    };
    // The source reads 1 2 3 over 4 5 6. raPlus90 turns it counter-clockwise: the right column 3 6
    // becomes the top row. raMinus90 turns it clockwise, with 4 1 on top. Mirroring comes after
    // the turn and swaps the rows top to bottom: 3 6, 2 5, 1 4 becomes 1 4, 2 5, 3 6. That is why
    // ra0 with mirror gives 4 5 6 over 1 2 3.
    const TCase cases[] = {
        {raPlus90, false, 2, 3, {3, 6, 2, 5, 1, 4}},  {raPlus90, true, 2, 3, {1, 4, 2, 5, 3, 6}},
        {raMinus90, false, 2, 3, {4, 1, 5, 2, 6, 3}}, {raMinus90, true, 2, 3, {6, 3, 5, 2, 4, 1}},
        {ra180, false, 3, 2, {6, 5, 4, 3, 2, 1}},     {ra180, true, 3, 2, {3, 2, 1, 6, 5, 4}},
        {ra0, true, 3, 2, {4, 5, 6, 1, 2, 3}},        {ra0, false, 3, 2, {1, 2, 3, 4, 5, 6}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " mirror " << c.mirror);
        TcxBitmap32 bitmap(3, 2);
        // Six small different numbers stand for the pixels, so each one can be followed to its new
        // place. Their alpha is zero, so the turn must copy raw values without blending.
        ASSERT_TRUE(WriteBitmapPixels(&bitmap, {1, 2, 3, 4, 5, 6}, true));
        int changes = 0;
        bitmap.OnChange = [&](TObject*) { ++changes; };
        bitmap.Rotate(c.angle, c.mirror);
        EXPECT_EQ(bitmap.GetWidth(), c.width);
        EXPECT_EQ(bitmap.GetHeight(), c.height);
        TdxPixels out;
        ASSERT_TRUE(ReadBitmapPixels(&bitmap, out, true));
        EXPECT_EQ(out, c.topDown);
        // Only ra0 without mirror leaves the picture as it is and must stay silent. For the others
        // the test asks for at least one report, not for an exact number.
        EXPECT_EQ(changes > 0, c.angle != ra0 || c.mirror);
    }
}

TEST(TcxBitmapChanges, SetSizeReportsOnlyRealChanges) {
    TcxBitmap bitmap(4, 4);
    int changes = 0;
    bitmap.OnChange = [&](TObject*) { ++changes; };
    // Negative sizes count as 0. The bitmap goes from 4 x 4 to empty, one change; the next call
    // also comes to 0 x 0, so it is no change and reports nothing.
    bitmap.SetSize(-3, -1);
    EXPECT_TRUE(bitmap.GetEmpty());
    EXPECT_EQ(bitmap.GetWidth(), 0);
    EXPECT_EQ(changes, 1);
    bitmap.SetSize(-5, 0);
    EXPECT_EQ(changes, 1);
    bitmap.SetSize(5, 6);
    EXPECT_EQ(changes, 2);

    // Between BeginUpdate and EndUpdate the two setters only note that something changed. The
    // closing call then makes a single report for both.
    bitmap.BeginUpdate();
    bitmap.SetWidth(7);
    bitmap.SetHeight(8);
    EXPECT_EQ(changes, 2);
    bitmap.EndUpdate(false);
    EXPECT_EQ(changes, 3);
    // The size is already 7 x 8, so unlike SetSize this call reports even when it is given the
    // size the bitmap has.
    bitmap.SetSizeAndFormat(7, 8, pf24bit);  // always reported
    EXPECT_EQ(changes, 4);
}

TEST(TcxBitmapChanges, Bitmap32RefusesOtherFormats) {
    TcxBitmap32 bitmap(2, 2);
    // Caught by hand instead of with EXPECT_THROW, because the message is checked as well. FAIL
    // ends the test if the setter returns normally.
    try {
        bitmap.SetPixelFormat(pf24bit);
        FAIL() << "no exception";
    } catch (const EdxException& e) {
        EXPECT_EQ(e.Message(), L"Wrong PixelFormat");
    }
    bitmap.SetPixelFormat(pf32bit);
    EXPECT_NO_THROW(bitmap.SetSize(3, 3));
}

TEST(TcxBitmapChanges, Bitmap32LoadsA24BitFileAs32Bits) {
    TcxBitmap source(3, 2, pf24bit);
    source.Canvas()->Brush()->SetColor(clRed);
    const TRect all = source.GetBoundsRect();
    source.Canvas()->FillRect(all);
    TMemoryStream file;
    source.SaveToStream(&file);
    file.SetPosition(0);

    // Made without a size or a picture; everything it has after loading comes from the file,
    // except the format, which must stay 32-bit although the file has 24 bits per pixel.
    TcxBitmap32 bitmap;
    bitmap.LoadFromStream(&file);
    EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
    EXPECT_EQ(bitmap.GetWidth(), 3);
    TdxPixels out;
    ASSERT_TRUE(bitmap.GetPixels(out));
    EXPECT_EQ(out[0] & 0xFFFFFF, 0xFF0000u);
}

TEST(TcxBitmapClasses, AreRegisteredAndMadeThroughTheVirtualConstructor) {
    EXPECT_EQ(GetClass(L"TcxBitmap"), TcxBitmap::StaticClass());
    EXPECT_EQ(GetClass(L"TcxBitmap32"), TcxBitmap32::StaticClass());
    TcxBitmap from(TRect{0, 0, 5, 3});
    EXPECT_EQ(from.GetWidth(), 5);
    EXPECT_EQ(from.PixelFormat(), pf24bit);
    for (TClass cls : {TcxBitmap32::StaticClass(), TcxAlphaBitmap::StaticClass()}) {
        // The class is known only at run time, and its virtual constructor gives back a base
        // pointer. The checks then show that the object has the derived class and that the derived
        // constructor ran, since a plain TcxBitmap made from a rectangle above is 24-bit.
        std::unique_ptr<TcxBitmap> made(cls->New<TcxBitmap, int, int>(4, 2));
        EXPECT_EQ(made->ClassType(), cls);
        EXPECT_EQ(made->GetWidth(), 4);
        EXPECT_EQ(made->PixelFormat(), pf32bit);
    }
}

}  // namespace

namespace bitmaps_test {

// Top-down RGB values of a 32-bit bitmap.
TdxPixels Rgb(TBitmap* bitmap) {
    // Alpha is cut off because GDI text and fills do not keep that byte meaningful in a 32-bit
    // bitmap. The reading is checked with EXPECT, since ASSERT can't be used in a function that
    // returns a value.
    TdxPixels pixels;
    EXPECT_TRUE(ReadBitmapPixels(bitmap, pixels, true));
    for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

TEST(RotatedText, TurnedTextIsTheUprightDrawingTurned) {
    const UINT format = DT_SINGLELINE | DT_LEFT | DT_TOP | DT_NOPREFIX;
    for (TcxRotationAngle angle : {raPlus90, raMinus90, ra180}) {
        SCOPED_TRACE(testing::Message() << "angle " << angle);
        TcxBitmap32 upright(40, 20);
        upright.Canvas()->Brush()->SetColor(clWhite);
        upright.Canvas()->FillRect(upright.GetBoundsRect());
        cxDrawCanvasText(upright.Canvas(), L"AB", upright.GetBoundsRect(), clBlack, format);
        upright.Rotate(angle);

        // Made after the turn, so it takes the turned size: 20 x 40 for the two quarter turns and
        // 40 x 20 for ra180.
        TcxBitmap32 turned(upright.GetWidth(), upright.GetHeight());
        turned.Canvas()->Brush()->SetColor(clWhite);
        turned.Canvas()->FillRect(turned.GetBoundsRect());
        cxDrawRotatedText(turned.Canvas(), L"AB", turned.GetBoundsRect(), angle, clBlack, format);

        const TdxPixels expected = Rgb(&upright);
        // At least one pixel must differ from white. Without this, two blank bitmaps would compare
        // equal and the test would pass with no text drawn at all.
        EXPECT_NE(std::count(expected.begin(), expected.end(), 0xFFFFFFu), static_cast<long>(expected.size()));
        EXPECT_EQ(Rgb(&turned), expected);
    }
}

TEST(RotatedText, CanvasDrawsTurnedText) {
    TcxBitmap32 bitmap(20, 40);
    bitmap.Canvas()->Brush()->SetColor(clWhite);
    bitmap.Canvas()->FillRect(bitmap.GetBoundsRect());
    bitmap.Canvas()->Font()->SetColor(clBlack);
    // Twice as high as wide, the bitmap has room for text running along its long side. Only the
    // presence of pure black pixels is checked here; their places are covered by the comparison in
    // the previous test.
    bitmap.GetcxCanvas()->DrawText(L"AB", bitmap.GetBoundsRect(), tfLeft | tfTop | tfSingleLine, true, raPlus90);
    const TdxPixels pixels = Rgb(&bitmap);
    EXPECT_GT(std::count(pixels.begin(), pixels.end(), 0u), 0);
}

}  // namespace

namespace bitmaps_test {

TEST(ImageRect, FitModesOnAWideRectangle) {
    struct TCase {
        TcxImageFitMode mode;
        bool center;
        TRect expected;
    };
    const TRect rect{10, 10, 50, 30};  // 40 x 20
    // The image is 10 x 10. Centred, fmNormal starts at 10 + (40 - 10) / 2 = 25 and 10 + (20 - 10)
    // / 2 = 15. fmProportionalStretch takes the smaller of the factors 4 and 2, giving 20 x 20;
    // fmFill takes the larger, giving 40 x 40, which sticks out above and below: 10 + (20 - 40) /
    // 2 = 0. Shrinking never enlarges, so it matches fmNormal here. Without centring, each result
    // starts at the rectangle's top left.
    const TCase cases[] = {
        {fmNormal, true, {25, 15, 35, 25}},
        {fmStretch, true, {10, 10, 50, 30}},
        {fmProportionalStretch, true, {20, 10, 40, 30}},
        {fmProportionalShrink, true, {25, 15, 35, 25}},
        {fmFill, true, {10, 0, 50, 40}},
        {fmNormal, false, {10, 10, 20, 20}},
        {fmProportionalStretch, false, {10, 10, 30, 30}},
        {fmFill, false, {10, 10, 50, 50}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " center " << c.center);
        const TRect r = CalculateImageRect(rect, TSize{10, 10}, c.mode, c.center);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
    // The last argument is a scale in percent: 50 makes the 10 pixels 5.
    const TRect half = CalculateImageRect(rect, TSize{10, 10}, fmNormal, false, 50);
    EXPECT_EQ(half.right - half.left, 5);
    // 80 x 10 has to fit into 40 x 20, so the width decides: the factor is 40 / 80, and the height
    // goes from 10 to 5.
    const TRect shrunk = CalculateImageRectDefault(rect, TSize{80, 10}, fmProportionalShrink);
    EXPECT_EQ(shrunk.right - shrunk.left, 40);
    EXPECT_EQ(shrunk.bottom - shrunk.top, 5);
    // An image without width gives no ratio to work with; the rectangle itself comes back.
    const TRect none = CalculateImageRectDefault(rect, TSize{0, 10}, fmStretch);
    EXPECT_EQ(none.left, rect.left);
    EXPECT_EQ(none.bottom, rect.bottom);
}

TEST(ImageRect, HatchOnDCOnlyTouchesTheRectangle) {
    TcxBitmap32 target(6, 4);
    ASSERT_TRUE(WriteBitmapPixels(&target, TdxPixels(24, 0xFFFFFFFF), true));
    // The step comes before the two 255s here, while the bitmap's own DrawHatch takes it last. The
    // rectangle starts at x 2, and its cells are counted from its own corner, not from the corner
    // of the target.
    DrawHatchOnDC(target.Canvas()->Handle(), TRect{2, 0, 6, 4}, clBlack, clRed, 2, 255, 255);
    TdxPixels out;
    ASSERT_TRUE(ReadBitmapPixels(&target, out, false));  // bottom row first
    EXPECT_EQ(out[0] & 0xFFFFFF, 0xFFFFFFu);               // left of the rectangle
    EXPECT_EQ(out[2] & 0xFFFFFF, 0x000000u);               // its bottom-left cell
    EXPECT_EQ(out[4] & 0xFFFFFF, 0xFF0000u);               // the cell beside it
    EXPECT_EQ(out[2 * 6 + 2] & 0xFFFFFF, 0xFF0000u);       // the cell above it
    EXPECT_TRUE(HasGlyph(&target));
    // A bitmap object without a size counts as no glyph, the same as a null pointer.
    TcxBitmap empty;
    EXPECT_FALSE(HasGlyph(&empty));
    EXPECT_FALSE(HasGlyph(nullptr));
}

}  // namespace

namespace bitmaps_test {

// ---------------------------------------------------------------------------
// Glyph drawing over white
// ---------------------------------------------------------------------------

struct TRgbPixel {
    int r, g, b;
};
// Takes y from the top, because the pixels are read top-down. The whole bitmap is read for each
// probe, and x and y must lie inside it, as there is no range check.
TRgbPixel RgbAt(TBitmap* bitmap, int x, int y) {
    TdxPixels pixels;
    EXPECT_TRUE(ReadBitmapPixels(bitmap, pixels, true));
    const std::uint32_t p = pixels[static_cast<std::size_t>(y * bitmap->GetWidth() + x)];
    return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
}
// ColorToRGB first turns a system colour such as clBtnShadow into real values. The result has red
// in the low byte, so the shifts run the other way round from those in RgbAt.
TRgbPixel RgbOf(TColor color) {
    const std::uint32_t c = static_cast<std::uint32_t>(ColorToRGB(color));
    return {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)};
}
::testing::AssertionResult Near(TRgbPixel a, TRgbPixel e, int tolerance = 2) {
    // Each channel is compared by itself. A tolerance of 0 asks for the exact colour; the default
    // of 2 leaves room for rounding in blends.
    if (std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance && std::abs(a.b - e.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ") is not near (" << e.r
                                         << ", " << e.g << ", " << e.b << ")";
}

// A 16 x 16 target of one opaque colour (white unless told).
std::unique_ptr<TcxBitmap32> WhiteTarget(std::uint32_t pixel = 0xFFFFFFFF) {
    auto target = std::make_unique<TcxBitmap32>(16, 16);
    EXPECT_TRUE(WriteBitmapPixels(target.get(), TdxPixels(256, pixel), true));
    return target;
}

void DrawGlyph(TcxBitmap32* target, TBitmap* glyph, TcxImageDrawMode mode, const TRect& at,
               TCustomImageList* list = nullptr, int index = -1) {
    // Either the glyph or the list with an index is given; the list tests pass a null glyph. The
    // same rectangle goes in twice, so in these tests nothing is cut off by a smaller clip.
    DrawGlyphOrImage(target->Canvas()->Handle(), at, at, true, clNone, nullptr, false, mode, index, list, glyph);
}

TEST(GlyphDrawing, AlphaPictureOverWhite) {
    TcxBitmap32 glyph(3, 1);
    // Colour values are already multiplied by the alpha: half-transparent red is 0x80800000, not
    // 0x80FF0000. Over white its green comes to about 255 - 128 = 127, and the test only asks that
    // it lies strictly between 0 and 255.
    glyph.SetPixels({0x00000000, 0xFFFF0000, 0x80800000});  // premultiplied
    auto target = WhiteTarget();
    DrawGlyph(target.get(), &glyph, dmNormal, Bounds(4, 4, 3, 1));
    EXPECT_TRUE(Near(RgbAt(target.get(), 4, 4), {255, 255, 255}, 0));
    EXPECT_TRUE(Near(RgbAt(target.get(), 5, 4), {255, 0, 0}, 0));
    const TRgbPixel half = RgbAt(target.get(), 6, 4);
    EXPECT_GT(half.g, 0);
    EXPECT_LT(half.g, 255);
    EXPECT_TRUE(Near(RgbAt(target.get(), 3, 4), {255, 255, 255}, 0));
}

TEST(GlyphDrawing, DisabledAndFadedAlphaPictures) {
    struct TCase {
        TcxImageDrawMode mode;
        int expected;
    };
    // Opaque red comes out as a grey in both modes: all three channels have the same value, about
    // 115 when disabled and 210 when faded.
    for (const TCase& c : {TCase{dmDisabled, 115}, TCase{dmFaded, 210}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        TcxBitmap32 glyph(4, 4);
        glyph.SetPixels(TdxPixels(16, 0xFFFF0000));
        auto target = WhiteTarget();
        DrawGlyph(target.get(), &glyph, c.mode, Bounds(2, 2, 4, 4));
        EXPECT_TRUE(Near(RgbAt(target.get(), 3, 3), {c.expected, c.expected, c.expected}));
        EXPECT_TRUE(Near(RgbAt(target.get(), 8, 8), {255, 255, 255}, 0));
    }
}

// A 16 x 16 24-bit glyph: fuchsia (its transparent colour) around a blue
// 4 x 4 square at (6, 6).
std::unique_ptr<TcxBitmap> SquareGlyph() {
    auto glyph = std::make_unique<TcxBitmap>(16, 16, pf24bit);
    TCanvas* c = glyph->Canvas();
    c->Brush()->SetColor(clFuchsia);
    c->FillRect(glyph->GetBoundsRect());
    c->Brush()->SetColor(clBlue);
    // The right and bottom edges are not included, so the blue pixels are 6 to 9 in both
    // directions and (10, 10) is already background. The probes below rely on this.
    c->FillRect(Rect(6, 6, 10, 10));
    glyph->SetTransparentColor(clFuchsia);
    return glyph;
}

TEST(GlyphDrawing, GlyphWithTransparentColourInEachMode) {
    auto glyph = SquareGlyph();
    const TRect all = Rect(0, 0, 16, 16);
    {
        auto target = WhiteTarget();
        DrawGlyph(target.get(), glyph.get(), dmNormal, all);
        EXPECT_TRUE(Near(RgbAt(target.get(), 2, 2), {255, 255, 255}, 0));
        EXPECT_TRUE(Near(RgbAt(target.get(), 10, 10), {255, 255, 255}, 0));
        EXPECT_TRUE(Near(RgbAt(target.get(), 7, 7), {0, 0, 255}, 0));
    }
    {
        // Over grey, so that the highlight (white in most schemes) shows.
        auto target = WhiteTarget(0xFF404040);
        DrawGlyph(target.get(), glyph.get(), dmDisabled, all);
        EXPECT_TRUE(Near(RgbAt(target.get(), 2, 2), {0x40, 0x40, 0x40}, 0));
        // (10, 10) is the square's last pixel (9, 9) moved down-right by one, where the highlight
        // shows from under the grey square. One further, at (11, 11), the target is untouched.
        EXPECT_TRUE(Near(RgbAt(target.get(), 10, 10), RgbOf(clBtnHighlight)));
        EXPECT_TRUE(Near(RgbAt(target.get(), 11, 11), {0x40, 0x40, 0x40}, 0));
        const TRgbPixel square = RgbAt(target.get(), 6, 6);
        EXPECT_TRUE(square.r == square.g && square.g != 255) << square.r << " " << square.g << " " << square.b;
    }
    {
        auto target = WhiteTarget();
        DrawGlyph(target.get(), glyph.get(), dmShadowed, all);
        EXPECT_TRUE(Near(RgbAt(target.get(), 2, 2), {255, 255, 255}, 0));
        EXPECT_TRUE(Near(RgbAt(target.get(), 5, 5), {0, 0, 255}, 0));  // the square moved up-left by one
        // The shadow lies one pixel down-right of where the square stood, so it covers 7 to 10 and
        // is seen at (10, 10), past the blue part that ends at 8.
        EXPECT_TRUE(Near(RgbAt(target.get(), 10, 10), RgbOf(clBtnShadow)));
        EXPECT_TRUE(Near(RgbAt(target.get(), 11, 11), {255, 255, 255}, 0));
    }
}

TEST(GlyphDrawing, ImageListImagesAndEmptyImages) {
    TCustomImageList list(nullptr, 16, 16);
    // Set before the first image is added, so the second image can be stored with its alpha.
    list.SetColorDepth(cd32Bit);
    auto glyph = SquareGlyph();
    EXPECT_EQ(list.AddMasked(glyph.get(), clFuchsia), 0);
    TcxBitmap32 alpha(16, 16, true);
    TdxPixels pixels(256, 0);
    // SetPixels counts rows from the bottom and RgbAt from the top, so index 0 is probed at (0,
    // 15) further down.
    pixels[0] = 0xFF00FF00;  // one opaque green pixel at the bottom-left
    alpha.SetPixels(pixels);
    EXPECT_EQ(list.Add(&alpha, nullptr), 1);
    EXPECT_TRUE(HasImageAt(&list, 1));
    EXPECT_FALSE(HasImageAt(&list, 2));
    EXPECT_EQ(GetGlyphOrImageSize(nullptr, &list, 1).cx, 16);

    auto target = WhiteTarget();
    DrawGlyph(target.get(), nullptr, dmNormal, Rect(0, 0, 16, 16), &list, 0);
    EXPECT_TRUE(Near(RgbAt(target.get(), 2, 2), {255, 255, 255}, 0));
    EXPECT_TRUE(Near(RgbAt(target.get(), 7, 7), {0, 0, 255}, 0));

    target = WhiteTarget();
    DrawGlyph(target.get(), nullptr, dmNormal, Rect(0, 0, 16, 16), &list, 1);
    EXPECT_TRUE(Near(RgbAt(target.get(), 0, 15), {0, 255, 0}, 0));
    EXPECT_TRUE(Near(RgbAt(target.get(), 5, 5), {255, 255, 255}, 0));

    // An image of size (0, 0) draws nothing.
    target = WhiteTarget();
    TcxBitmap empty;
    DrawImageInRect(target->Canvas(), Rect(0, 0, 16, 16), &empty, &list, 5, fmStretch, dmNormal);
    TdxPixels after;
    ASSERT_TRUE(ReadBitmapPixels(target.get(), after, true));
    EXPECT_EQ(after, TdxPixels(256, 0xFFFFFFFF));
    // The 16 pixels go into 8, so the square from 6 to 10 lands on 3 to 5 and (4, 4) is inside it.
    DrawImageInRect(target->Canvas(), Rect(0, 0, 8, 8), glyph.get(), nullptr, -1, fmStretch, dmNormal);
    EXPECT_TRUE(Near(RgbAt(target.get(), 4, 4), {0, 0, 255}, 0));  // the square stretched to half size
}

// A stored picture is written over the whole scratch bitmap the glyph is
// composed in, which is not cleared first: what an earlier image (of
// another list, size or kind) left there never shows in the next one.
TEST(GlyphDrawing, EarlierImagesLeaveNoTraceInTheNext) {
    TcxImageList list(nullptr, 16, 16), large(nullptr, 24, 24);
    TcxBitmap32 sparse(16, 16, true), red(16, 16), bigRed(24, 24);
    TdxPixels pixels(256, 0);
    // 17 is 16 + 1: the second pixel of the second row from the bottom.
    pixels[17] = 0xFF00FF00;  // one opaque green pixel
    sparse.SetPixels(pixels);
    red.SetPixels(TdxPixels(256, 0xFFFF0000));
    bigRed.SetPixels(TdxPixels(576, 0xFFFF0000));
    ASSERT_EQ(list.Add(&sparse, nullptr), 0);
    ASSERT_EQ(list.Add(&red, nullptr), 1);
    ASSERT_EQ(large.Add(&bigRed, nullptr), 0);
    // Asserted, because the rest only tests what it is meant to if image 0 is drawn from its
    // stored picture.
    ASSERT_TRUE(list.HasStoredImage(0));
    EXPECT_FALSE(list.HasStoredImage(2));
    auto glyph = SquareGlyph();

    // The three kinds of leftovers: a full image of the same size, one larger than the scratch
    // area needed next, and a drawing that comes from a bitmap instead of a list. The target made
    // inside each call lives until the end of that statement, so its pointer holds for the whole
    // draw.
    const std::function<void()> litter[] = {
        [&] { DrawGlyph(WhiteTarget().get(), nullptr, dmNormal, Rect(0, 0, 16, 16), &list, 1); },
        [&] { DrawGlyph(WhiteTarget().get(), nullptr, dmNormal, Rect(0, 0, 16, 16), &large, 0); },
        [&] { DrawGlyph(WhiteTarget().get(), glyph.get(), dmShadowed, Rect(0, 0, 16, 16)); },
    };
    for (const TcxImageDrawMode mode : {dmNormal, dmDisabled, dmFaded}) {
        auto draw = [&] {
            auto target = WhiteTarget();
            DrawGlyph(target.get(), nullptr, mode, Rect(0, 0, 16, 16), &list, 0);
            TdxPixels out;
            EXPECT_TRUE(ReadBitmapPixels(target.get(), out, true));
            return out;
        };
        // This first result is thrown away. The reference is then taken directly after the same
        // image in the same mode, and not after whatever the previous mode's round left.
        draw();
        const TdxPixels clean = draw();
        // 255 of the 256 pixels stay white, so the reference itself shows exactly one drawn pixel
        // and no leftovers.
        EXPECT_EQ(std::count(clean.begin(), clean.end(), 0xFFFFFFFFu), 255) << "mode " << mode;
        for (std::size_t i = 0; i < std::size(litter); ++i) {
            litter[i]();
            EXPECT_EQ(draw(), clean) << "mode " << mode << " after litter " << i;
        }
    }
}

TEST(GlyphDrawing, HandlesAreTheSameAfterManyDraws) {
    auto glyph = SquareGlyph();
    TcxBitmap32 alpha(16, 16);
    alpha.SetPixels(TdxPixels(256, 0x80800000));
    auto target = WhiteTarget();
    auto draws = [&](int count) {
        for (int i = 0; i < count; ++i)
            DrawGlyph(target.get(), i % 2 ? static_cast<TBitmap*>(glyph.get()) : &alpha,
                      static_cast<TcxImageDrawMode>(i % 6), Rect(0, 0, 16, 16));
    };
    draws(12);  // every mode of both kinds once: what is made once (scratch bitmaps, their DCs) is made
    // Counted only after the first draws, so objects that are made once and kept are in the number
    // already; a single handle lost in the 1000 draws that follow makes the numbers differ.
    const int before = testsupport::LiveHandles();
    draws(1000);
    EXPECT_EQ(testsupport::LiveHandles(), before);
}

}  // namespace bitmaps_test
