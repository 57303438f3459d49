// The GDI+ binding, the GDI+ pictures and the paint canvas. Pictures are made
// by the test's own PNG writer (and the class library's JPEG and BMP
// writers), drawn into DIB sections on white and probed.
//
// The program also runs with Wine's gdiplus.dll disabled (ctest's second
// entry sets AE_EXPECT_NO_GDIPLUS): then every test that needs GDI+ skips
// itself and WithoutGdiPlus checks that the library gets by.
#include "imaging/GraphicLib_picture.h"
#include "imaging/imaging_units.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/binder.h"
#include "platform/rtl/filer.h"
#include "ui/foundation/graphics/dxGDIPlusAPI.h"
#include "ui/foundation/graphics/dxGDIPlusClasses.h"
#include "ui/foundation/foundation_units.h"
#include "tests/support/dibprobe.h"
#include "tests/support/foundationenvironment.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using testsupport::MessageOf;

// Checks GDI+ pictures end to end: small image files are built in memory as byte strings, StreamOf
// wraps them in a stream, ImageOf loads them into a picture object, and the result is painted into
// a TDib whose pixels are then probed. Tests built on GdiPlusPictures skip in SetUp when the
// library is missing, while plain TEST cases decide for themselves. The tests share process-wide
// state: the paint canvas, the picture format registry, the encoder table and the live object
// counts. A test that changes the registry or ends the library's units has to put them back, and
// counts are compared with a baseline taken inside the test.
static const bool foundationStarted = testsupport::AddFoundationEnvironment();

namespace {

// The variable's presence alone counts, so setting it to 0 also selects the run without GDI+.
bool GdiPlusDisabledForThisRun() { return std::getenv("AE_EXPECT_NO_GDIPLUS") != nullptr; }

// This has to be a macro because GTEST_SKIP returns from the function it stands in; inside a
// helper function it would leave the helper and the test body would carry on. The do/while wrapper
// makes it one statement that takes a semicolon.
#define SKIP_WITHOUT_GDIPLUS()                                           \
    do {                                                                 \
        if (!GdiPlusAvailable()) GTEST_SKIP() << "GDI+ is not available"; \
    } while (false)

// ---------------------------------------------------------------------------
// Fixtures: a PNG writer (stored deflate blocks), JPEG and BMP files
// ---------------------------------------------------------------------------

std::uint32_t Crc32(const std::string& bytes) {
    // The register starts at all ones and is inverted at the end, as PNG's CRC-32 requires.
    std::uint32_t crc = 0xFFFFFFFFu;
    // Bytes are read as unsigned char so that values from 0x80 up are not sign-extended into the
    // upper 24 bits of the register.
    for (unsigned char byte : bytes) {
        crc ^= byte;
        // This is the bit-reversed form: the low bit leaves first, and when it was 1 the
        // polynomial is folded into the shifted value.
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

void PutBigEndian(std::string& out, std::uint32_t value) {
    // The shift binds tighter than the mask, so 0x01020304 is appended as 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
}

void PutChunk(std::string& png, const char* type, const std::string& data) {
    // The length counts the data alone, while the checksum below covers type and data but not the
    // length. A chunk without data therefore takes 12 bytes: 4 for the length, 4 for the type and
    // 4 for the checksum.
    PutBigEndian(png, static_cast<std::uint32_t>(data.size()));
    // Exactly four characters are read from type, so it must point to at least that many.
    const std::string body = std::string(type, 4) + data;
    png += body;
    PutBigEndian(png, Crc32(body));
}

// A PNG of width x height 8-bit RGBA pixels, given as straight 0xAARRGGBB,
// top row first.
std::string MakePng(int width, int height, const std::vector<std::uint32_t>& argb) {
    // Collects the uncompressed scanlines, each one filter byte followed by four bytes per pixel;
    // a 2 x 2 picture gives 2 * (1 + 8) = 18 bytes.
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';  // filter: none
        for (int x = 0; x < width; ++x) {
            // The index is not checked, so argb must hold at least width * height values.
            const std::uint32_t p = argb[static_cast<std::size_t>(y * width + x)];
            // PNG wants red, green, blue, alpha, so 0x8000FF00 becomes 00 FF 00 80.
            raw += static_cast<char>(p >> 16 & 0xFF);
            raw += static_cast<char>(p >> 8 & 0xFF);
            raw += static_cast<char>(p & 0xFF);
            raw += static_cast<char>(p >> 24);
        }
    }
    // The two zlib header bytes, read as one big-endian number, must be a multiple of 31: 0x7801
    // is 30721 = 31 * 991.
    std::string zlib = "\x78\x01";
    // A stored block has a 16-bit length, hence the steps of 65535; 70000 bytes make blocks of
    // 65535 and 4465. The test for at == 0 lets an empty input still produce the one final block
    // that deflate needs.
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n >= raw.size();
        // The first byte of a stored block carries the final-block flag in its lowest bit, and the
        // block type bits stay zero.
        zlib += static_cast<char>(last ? 1 : 0);
        zlib += static_cast<char>(n & 0xFF);
        zlib += static_cast<char>(n >> 8);
        // The length is followed by its one's complement, low byte first, which decoders compare
        // with it. For 18 bytes the four bytes are 12 00 ED FF.
        zlib += static_cast<char>(~n & 0xFF);
        zlib += static_cast<char>(~n >> 8 & 0xFF);
        zlib += raw.substr(at, n);
        if (last) break;
    }
    // Adler-32 runs over the uncompressed scanlines, not over the blocks in zlib. The first sum
    // starts at 1, and the second adds up the successive values of the first and goes into the
    // upper half of the result.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(zlib, b << 16 | a);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    // The explicit length 5 is needed because the literal holds zero bytes; without it the string
    // would end after the second byte.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, filter 0, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", "");
    return png;
}

// One colour everywhere.
std::string MakeFilledPng(int width, int height, std::uint32_t argb) {
    return MakePng(width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), argb));
}

// Opaque red, transparent, green at alpha 128, opaque blue.
std::string FourPixelPng() { return MakePng(2, 2, {0xFFFF0000u, 0x00000000u, 0x8000FF00u, 0xFF0000FFu}); }

std::string StreamBytes(TMemoryStream& stream) {
    // Takes the whole stream from its first byte, wherever its position stands after writing.
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// A JPEG file from GDI+'s own encoder.
std::string MakeJpeg() {
    // Red grows with x and green with y in steps of 16, over a constant blue of 0x80. The largest
    // value is 15 * 16 = 240, so no component spills into its neighbour when the parts are joined.
    TdxPixels pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels.push_back(0xFF000080u | static_cast<std::uint32_t>(x * 16) << 16 | static_cast<std::uint32_t>(y * 16) << 8);
    TdxGPImage image(16, 16, pixels, false);
    TMemoryStream stream;
    image.EncodeToStream(&stream, TdxImageFormat::Jpeg);
    return StreamBytes(stream);
}

std::string MakeBmp32(int width, int height) {
    TBitmap bitmap(width, height, pf32bit);
    TMemoryStream stream;
    bitmap.SaveToStream(&stream);
    return StreamBytes(stream);
}

std::unique_ptr<TMemoryStream> StreamOf(const std::string& bytes) {
    auto stream = std::make_unique<TMemoryStream>();
    if (!bytes.empty()) stream->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    // Writing leaves the position at the end, and a picture loads from the current position, so
    // without the rewind it would see an empty stream.
    stream->SetPosition(0);
    return stream;
}

template <class T = TdxPNGImage>
std::unique_ptr<T> ImageOf(const std::string& bytes) {
    auto image = std::make_unique<T>();
    // The temporary stream is destroyed at the end of this statement. A picture that puts off
    // decoding must therefore hold the bytes itself.
    image->LoadFromStream(StreamOf(bytes).get());
    return image;
}

using testsupport::Near;
using testsupport::TDib;
using testsupport::TRgb;

// An exact comparison, unlike Near, so a pixel that was touched even slightly fails.
bool IsWhite(TRgb c) { return c.r == 255 && c.g == 255 && c.b == 255; }

int LiveHandles() {
    // Adds up the counts of the handle kinds, with Count serving as the end marker of the
    // enumeration.
    int total = 0;
    for (int kind = 0; kind < static_cast<int>(THandleKind::Count); ++kind)
        total += LiveHandleCount(static_cast<THandleKind>(kind));
    return total;
}

// ---------------------------------------------------------------------------
// The binding
// ---------------------------------------------------------------------------

TEST(GdiPlusBinding, IsAvailableInTheTestPrefix) {
    // Looks at the environment variable rather than at GdiPlusAvailable, so that GDI+ missing from
    // an ordinary run fails here instead of turning into a row of skipped tests.
    if (GdiPlusDisabledForThisRun()) GTEST_SKIP() << "this run has GDI+ disabled";
    EXPECT_TRUE(GdiPlusAvailable(false));
    for (std::size_t i = 0; i < GdiPlusEntryCount; ++i) EXPECT_NE(GdiPlusEntry(i), nullptr) << GdiPlusEntryNames[i];
}

TEST(GdiPlusBinding, StatusCodesBecomeExceptions) {
    EXPECT_NO_THROW(GpCheckStatus(0));
    struct Case {
        int status;
        const wchar_t* message;
    };
    for (const Case& c : {Case{2, L"Invalid operation in GDI+ (Code: 2)"}, Case{18, L"Invalid operation in GDI+ (Code: 18)"}}) {
        try {
            GpCheckStatus(c.status);
            // Reached when nothing was thrown. An exception of another type is not caught below
            // and fails the test by itself.
            ADD_FAILURE() << "nothing raised for " << c.status;
        } catch (const EdxGdipException& e) {
            EXPECT_EQ(e.Message(), c.message);
            EXPECT_EQ(e.Status(), c.status);
        }
    }
}

TEST(GdiPlusBinding, ColoursBecomeArgb) {
    struct Case {
        TColor color;
        std::uint8_t alpha;
        std::uint32_t argb;
    };
    // A TColor keeps red in its low byte, so the order is reversed: RGB(1, 2, 3) is 0x030201 and
    // comes out as 0x010203. The last case shows that alpha 0 keeps the colour, while clNone gives
    // 0 even with alpha 255.
    for (const Case& c : {Case{clNone, 255, 0u}, Case{clRed, 128, 0x80FF0000u}, Case{clBlue, 255, 0xFF0000FFu},
                          Case{static_cast<TColor>(RGB(1, 2, 3)), 0, 0x00010203u}})
        EXPECT_EQ(GpColorToARGB(c.color, c.alpha), c.argb) << std::hex << c.color;
}

TEST(GdiPlusBinding, EachEncoderIsLookedUpOnce) {
    SKIP_WITHOUT_GDIPLUS();
    // The first call lets any outstanding look-ups happen before the count is taken; the two that
    // follow must not raise it.
    LookUpImageEncoders();
    const int before = ImageEncoderLookUpCount();
    LookUpImageEncoders();
    LookUpImageEncoders();
    EXPECT_EQ(ImageEncoderLookUpCount(), before) << "every encoder was found at the start";
    static const CLSID zero{};
    for (TdxEncoderKind kind : {TdxEncoderKind::Bmp, TdxEncoderKind::Png, TdxEncoderKind::Jpeg, TdxEncoderKind::Tiff,
                                TdxEncoderKind::Gif})
        EXPECT_NE(std::memcmp(&ImageEncoderClsid(kind), &zero, sizeof zero), 0) << static_cast<int>(kind);
    CLSID clsid{};
    // The result is a status in which 0 means found and 1 means that no encoder has the type.
    EXPECT_EQ(FindEncoderClsid(L"IMAGE/PNG", clsid), 0) << "MIME types match without regard to case";
    EXPECT_EQ(std::memcmp(&clsid, &ImageEncoderClsid(TdxEncoderKind::Png), sizeof clsid), 0);
    EXPECT_EQ(FindEncoderClsid(L"image/x-none", clsid), 1);
}

// Receives the address of the real GdipAlloc when the wrapped name is bound. The test below clears
// it before an attempt and takes a non-null value as proof that binding ran again.
FARPROC realAlloc = nullptr;
void* WINGDIPAPI PassAlloc(std::size_t size) {
    // FARPROC has no usable signature, so the pointer is turned back into the allocator's own type
    // and calling convention before the call.
    return reinterpret_cast<void*(WINGDIPAPI*)(std::size_t)>(reinterpret_cast<void*>(realAlloc))(size);
}

TEST(GdiPlusBinding, OneMissingNameMakesGdiPlusUnavailableAndIsTriedAgain) {
    SKIP_WITHOUT_GDIPLUS();
    // The library's units are ended, so that no GDI+ object is alive, and
    // started again afterwards.
    FinishFoundation();
    {
        // The script is in force until this inner block ends. The availability check after the
        // block relies on its being gone.
        TBinderScript script;
        script.MakeMissing(L"gdiplus.dll", "GdipCreateFromHDC");
        script.Wrap(L"gdiplus.dll", "GdipAlloc", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&PassAlloc)), &realAlloc);
        // Becomes the index of the missing name in the entry table. The search has no end check,
        // so the name must stay in GdiPlusEntryNames.
        std::size_t missing = 0;
        while (std::string(GdiPlusEntryNames[missing]) != "GdipCreateFromHDC") ++missing;
        // The second round shows that a failed binding is not remembered.
        for (int attempt = 0; attempt < 2; ++attempt) {
            realAlloc = nullptr;
            EXPECT_FALSE(GdiPlusAvailable(false));
            EXPECT_NE(realAlloc, nullptr) << "attempt " << attempt << " bound the library again";
            // Entries before the missing one are bound, while that one and those after it are
            // null, so the test also pins down that binding follows table order and stops at the
            // first gap.
            for (std::size_t i = 0; i < GdiPlusEntryCount; ++i)
                EXPECT_EQ(GdiPlusEntry(i) != nullptr, i < missing) << GdiPlusEntryNames[i];
        }
    }
    EXPECT_TRUE(GdiPlusAvailable(false)) << "the next call after the name came back";
    // Later tests need the units running again; the look-up below confirms that the PNG class was
    // registered once more.
    StartFoundation();
    EXPECT_EQ(TPicture::FileFormatClass(L"png"), TdxPNGImage::StaticClass());
}

TEST(GdiPlusBinding, WrapperObjectsTakeTheirMemoryFromGdiPlus) {
    SKIP_WITHOUT_GDIPLUS();
    const int before = TdxGpBase::LiveCount();
    {
        // The canvas is created with new rather than on the stack because the allocation itself is
        // what is tested.
        std::unique_ptr<TdxGPCanvas> canvas(new TdxGPCanvas());
        EXPECT_TRUE(canvas->AllocatedByGdiPlus());
        EXPECT_EQ(TdxGpBase::LiveCount(), before + 1);
    }
    EXPECT_EQ(TdxGpBase::LiveCount(), before);
}

TEST(WithoutGdiPlus, NothingIsRegisteredAndPicturesStayEmpty) {
    if (!GdiPlusDisabledForThisRun()) GTEST_SKIP() << "only in the run with GDI+ disabled";
    EXPECT_FALSE(GdiPlusAvailable(false));
    EXPECT_FALSE(GdiPlusAvailable(false)) << "asked again, still false, nothing shown";
    EXPECT_EQ(TPicture::FileFormatClass(L"png"), nullptr);
    EXPECT_EQ(GetClass(L"TdxPNGImage"), nullptr);
    EXPECT_EQ(GetClass(L"TdxSmartImage"), nullptr);
    // Loading must not raise without GDI+; the picture just reports no size.
    auto image = ImageOf(FourPixelPng());
    EXPECT_EQ(image->Width(), 0);
    EXPECT_TRUE(image->Empty());
    TDib dib(4, 4);
    // Painting such a picture must be a silent no-op, in contrast to attaching a canvas to a DC
    // below, which raises.
    image->PaintStretched(dib.DC(), Rect(0, 0, 4, 4), 255);
    EXPECT_TRUE(IsWhite(dib.At(0, 0)));
    std::unique_ptr<TdxGPCanvas> canvas(new TdxGPCanvas());
    EXPECT_FALSE(canvas->AllocatedByGdiPlus());
    EXPECT_EQ(MessageOf<EdxGdipException>([&] { canvas->AttachToDC(dib.DC()); }),
              L"Invalid operation in GDI+ (Code: 18)");
}

// ---------------------------------------------------------------------------
// Pixels drawn
// ---------------------------------------------------------------------------

class GdiPlusPictures : public ::testing::Test {
protected:
    // The macro returns from SetUp, and Google Test then does not run the test body, so tests of
    // this fixture need no check of their own.
    void SetUp() override { SKIP_WITHOUT_GDIPLUS(); }
};

TEST_F(GdiPlusPictures, FourPixelsDrawnOneToOneBlendOnWhite) {
    auto image = ImageOf(FourPixelPng());
    TDib dib(4, 4);
    image->PaintStretched(dib.DC(), Rect(0, 0, 2, 2), 255);
    EXPECT_TRUE(Near(dib.At(0, 0), {255, 0, 0}));
    EXPECT_TRUE(Near(dib.At(1, 0), {255, 255, 255}));
    // Alpha 128 lets 127 of the white through: red and blue become 127 and green 128 + 127 = 255.
    // The tolerance of 3 allows for rounding.
    EXPECT_TRUE(Near(dib.At(0, 1), {127, 255, 127}, 3)) << "half green over white";
    EXPECT_TRUE(Near(dib.At(1, 1), {0, 0, 255}));
    EXPECT_TRUE(IsWhite(dib.At(2, 2)));
    EXPECT_TRUE(image->Transparent());
}

TEST_F(GdiPlusPictures, DrawingKeepsToTheDCsClipping) {
    auto image = ImageOf(FourPixelPng());
    TDib dib(6, 6);
    // Leaves just pixel (0, 0) open. If the clipping were ignored, (1, 1) would turn blue, (0, 1)
    // pale green, (3, 3) red and (4, 4) blue.
    IntersectClipRect(dib.DC(), 0, 0, 1, 1);
    image->PaintStretched(dib.DC(), Rect(0, 0, 2, 2), 255);
    image->PaintStretched(dib.DC(), Rect(3, 3, 5, 5), 255);  // wholly clipped away
    SelectClipRgn(dib.DC(), nullptr);
    EXPECT_TRUE(Near(dib.At(0, 0), {255, 0, 0}));
    for (const TPoint p : {Point(1, 1), Point(0, 1), Point(3, 3), Point(4, 4)})
        EXPECT_TRUE(IsWhite(dib.At(p.x, p.y))) << p.x << ", " << p.y;
}

TEST_F(GdiPlusPictures, OnePixelStretchedFillsTheWholeRectangle) {
    auto image = ImageOf(MakeFilledPng(1, 1, 0xFF2040C0u));
    TDib dib(12, 12);
    image->PaintStretched(dib.DC(), Rect(1, 1, 11, 11), 255);
    int filled = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // The right and bottom edges are exclusive, so the inside runs from 1 to 10 both ways,
            // which is the 100 pixels expected below.
            const bool inside = x >= 1 && x < 11 && y >= 1 && y < 11;
            // Inner pixels are counted rather than checked singly: an edge that fades into the
            // background, as interpolation can produce, lowers the total.
            if (inside && Near(dib.At(x, y), {0x20, 0x40, 0xC0}, 1)) ++filled;
            if (!inside) {
                EXPECT_TRUE(IsWhite(dib.At(x, y))) << x << ", " << y;
            }
        }
    EXPECT_EQ(filled, 100);
}

TEST_F(GdiPlusPictures, AStretchLeavesTheSourcesLastColumnOut) {
    std::vector<std::uint32_t> pixels(16, 0xFF000000u);
    // Index y * 4 + 3 is the last pixel of a row, so a black picture gets a magenta right-hand
    // column.
    for (int y = 0; y < 4; ++y) pixels[static_cast<std::size_t>(y * 4 + 3)] = 0xFFFF00FFu;
    auto image = ImageOf(MakePng(4, 4, pixels));
    TDib dib(8, 8);
    image->PaintStretched(dib.DC(), Rect(0, 0, 8, 8), 255);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const TRgb c = dib.At(x, y);
            // Black, white and the greys between them have equal red and green, whereas magenta
            // has 255 and 0. A difference above 8 thus reveals even a faint trace of the last
            // column.
            EXPECT_LE(std::abs(c.r - c.g), 8) << "magenta at " << x << ", " << y;
        }
    // Drawn 1:1 the last column is there.
    TDib plain(4, 4);
    image->PaintStretched(plain.DC(), Rect(0, 0, 4, 4), 255);
    EXPECT_TRUE(Near(plain.At(3, 0), {255, 0, 255}));
}

TEST_F(GdiPlusPictures, TilesRepeatFromTheTopLeftAndStopAtTheEdges) {
    std::vector<std::uint32_t> pixels(100, 0xFF0000FFu);
    // One red pixel in the corner of a blue tile marks where each repetition starts: at x = 0, 10,
    // 20 and y = 0, 10.
    pixels[0] = 0xFFFF0000u;
    auto image = ImageOf(MakePng(10, 10, pixels));
    TDib dib(30, 15);
    // Nearly opaque and fully opaque tiling must both pass the same bounds, which are loose enough
    // for the little white that alpha 254 lets in.
    for (std::uint8_t alpha : {std::uint8_t(254), std::uint8_t(255)}) {
        SCOPED_TRACE(alpha);
        // Without clearing, the second round could pass on pixels left by the first.
        dib.Clear();
        TdxGPPaintCanvas* canvas = SharedPaintCanvas();
        // The canvas's graphics is used between StartPaint and FinishPaint, and the pixels are
        // probed after the paint has ended.
        canvas->StartPaint(dib.DC(), Rect(0, 0, 25, 12));
        GpTileImage(canvas->Graphics(), Rect(0, 0, 25, 12), Rect(0, 0, 10, 10), alpha, image->ObtainGpImage());
        canvas->FinishPaint();
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 30; ++x) {
                const TRgb c = dib.At(x, y);
                // The painted area is 25 x 12, so the third column of tiles is cut to 5 pixels and
                // the second row to 2.
                if (x > 24 || y > 11) {
                    EXPECT_TRUE(IsWhite(c)) << x << ", " << y;
                } else if (x % 10 == 0 && y % 10 == 0) {
                    EXPECT_TRUE(c.r > 200 && c.b < 60) << "marker at " << x << ", " << y;
                } else {
                    EXPECT_TRUE(c.b > 200 && c.r < 60) << "tile at " << x << ", " << y;
                }
            }
    }
}

TEST_F(GdiPlusPictures, FillsAndGradientsColourTheirRectangleOnly) {
    TDib dib(20, 10);
    GpFillRect(dib.DC(), Rect(2, 2, 8, 8), clRed, 255);
    EXPECT_TRUE(Near(dib.At(2, 2), {255, 0, 0}));
    EXPECT_TRUE(Near(dib.At(7, 7), {255, 0, 0}));
    // Position 8 is the exclusive right and bottom edge, so the last painted pixel is (7, 7).
    EXPECT_TRUE(IsWhite(dib.At(8, 8)));
    EXPECT_TRUE(IsWhite(dib.At(1, 1)));
    FillAlphaGradientRect(dib.DC(), Rect(10, 0, 20, 10), clBlack, clBlue, Gdiplus::LinearGradientModeHorizontal, 255, 255);
    const TRgb left = dib.At(10, 5), right = dib.At(19, 5);
    // Over ten columns blue rises by roughly 25 a step, so the end columns come close to 0 and 255
    // without having to reach them.
    EXPECT_LT(left.b, 40);
    EXPECT_GT(right.b, 200);
    EXPECT_LT(right.r, 40);
    // A rectangle of zero width must be accepted; the check is that no exception escapes.
    FillAlphaGradientRect(dib.DC(), Rect(0, 0, 0, 10), clRed, clRed, Gdiplus::LinearGradientModeVertical, 255, 255);
}

// ---------------------------------------------------------------------------
// Changes, copies and queries
// ---------------------------------------------------------------------------

TEST_F(GdiPlusPictures, TintMakesASilhouetteWithTheImagesAlpha) {
    auto first = ImageOf(FourPixelPng());
    auto second = ImageOf(FourPixelPng());
    EXPECT_TRUE(first->SamePixels(second.get()));
    TdxPixels pixels;
    first->ReadPixels(pixels);
    // The half-transparent green is stored as 255 * 128 / 255 = 128, hence 0x80008000.
    EXPECT_EQ(pixels, (TdxPixels{0xFFFF0000u, 0x00000000u, 0x80008000u, 0xFF0000FFu})) << "premultiplied";

    second->Tint(clRed);
    EXPECT_FALSE(first->SamePixels(second.get()));
    second->ReadPixels(pixels);
    // Alpha stays as it was and the colour is replaced: the half-transparent pixel becomes
    // 0x80800000 and opaque blue becomes opaque red, while the transparent pixel remains 0.
    EXPECT_EQ(pixels, (TdxPixels{0xFFFF0000u, 0x00000000u, 0x80800000u, 0xFFFF0000u}));

    // Both of these colours stand for no tint and must leave the pixels alone.
    for (TColor none : {clNone, clDefault}) {
        auto third = ImageOf(FourPixelPng());
        third->Tint(none);
        EXPECT_TRUE(third->SamePixels(first.get()));
    }
}

TEST_F(GdiPlusPictures, DuplicateKeepsTheClassAndThePixels) {
    for (TClass cls : {TdxPNGImage::StaticClass(), TdxSmartImage::StaticClass(), TdxGPImage::StaticClass()}) {
        // The object is created through its class reference, so the same steps run for each class;
        // TObjectPtr frees both the image and its copy.
        TObjectPtr<TdxGPImage> image(static_cast<TdxGPImage*>(cls->Create()));
        image->LoadFromStream(StreamOf(FourPixelPng()).get());
        TObjectPtr<TdxGPImage> copy(image->Duplicate());
        EXPECT_EQ(copy->ClassType(), cls);
        EXPECT_TRUE(copy->SamePixels(image.get()));
    }
}

TEST_F(GdiPlusPictures, RescaleWaitsForTheDecodeOrMakesABitmap) {
    auto pending = ImageOf(FourPixelPng());
    pending->Rescale(6, 4);
    // Checked before the other queries so that none of them can have caused a decode. The new size
    // is known although the file has not been decoded.
    EXPECT_FALSE(pending->Decoded());
    EXPECT_EQ(pending->Width(), 6);
    EXPECT_EQ(pending->Height(), 4);
    EXPECT_EQ(pending->CurrentFormat(), TdxImageFormat::Bmp);

    auto decoded = ImageOf(FourPixelPng());
    // Asking for the format before Rescale is what sets this image apart from the pending one, so
    // keep the order: here Rescale works on decoded content.
    EXPECT_EQ(decoded->CurrentFormat(), TdxImageFormat::Png);
    decoded->Rescale(4, 4);
    EXPECT_TRUE(decoded->Decoded());
    EXPECT_EQ(decoded->Width(), 4);
    EXPECT_EQ(decoded->CurrentFormat(), TdxImageFormat::Bmp);
    EXPECT_EQ(decoded->Content().Encoded, nullptr) << "the loaded file is let go";
}

TEST_F(GdiPlusPictures, AssignmentCopiesBetweenImagesAndBitmaps) {
    auto source = ImageOf(FourPixelPng());
    TdxSmartImage copy;
    copy.Assign(source.get());
    // Must come before SamePixels, which needs the pixels of both images.
    EXPECT_FALSE(copy.Decoded()) << "undecoded content is copied as it is";
    EXPECT_TRUE(copy.SamePixels(source.get()));

    TBitmap bitmap;
    bitmap.Assign(source.get());
    EXPECT_EQ(bitmap.Width(), 2);
    TdxGPImage fromBitmap;
    fromBitmap.Assign(&bitmap);
    // The way through TBitmap and back has to keep alpha too, since the source has a transparent
    // and a half-transparent pixel.
    EXPECT_TRUE(fromBitmap.SamePixels(source.get()));

    copy.Assign(nullptr);
    EXPECT_TRUE(copy.Empty());
}

TEST_F(GdiPlusPictures, A32BitBitmapDrawnByGdiIsOpaque) {
    TBitmap bitmap(3, 3, pf32bit);
    bitmap.Canvas()->Brush()->SetColor(clRed);
    bitmap.Canvas()->FillRect(Rect(0, 0, 3, 3));  // GDI leaves the alpha bytes zero
    // Taken literally, zero alpha would make the picture invisible and leave the DIB white. The
    // constructor has to treat this bitmap as opaque.
    TdxGPImage image(&bitmap);
    EXPECT_FALSE(image.Transparent());
    TDib dib(3, 3);
    image.PaintStretched(dib.DC(), Rect(0, 0, 3, 3), 255);
    EXPECT_TRUE(Near(dib.At(1, 1), {255, 0, 0}));
}

TEST_F(GdiPlusPictures, TheClipboardFormIsThePictureOnWhite) {
    auto image = ImageOf(FourPixelPng());
    // These three are filled in by SaveToClipboardFormat, and the assertions stop the test before
    // a wrong format or a null handle is used.
    std::uint16_t format = 0;
    HANDLE data = nullptr;
    HPALETTE palette = nullptr;
    image->SaveToClipboardFormat(format, data, palette);
    ASSERT_EQ(format, CF_BITMAP);
    ASSERT_NE(data, nullptr);
    TdxGPImage pasted;
    pasted.LoadFromClipboardFormat(format, data, palette);
    // The test owns the bitmap handle. It is deleted before pasted is drawn, so the probes below
    // also show that pasted does not depend on it.
    DeleteObject(data);
    EXPECT_EQ(pasted.Width(), 2);
    EXPECT_FALSE(pasted.Transparent());
    TDib dib(2, 2);
    pasted.PaintStretched(dib.DC(), Rect(0, 0, 2, 2), 255);
    EXPECT_TRUE(Near(dib.At(0, 0), {255, 0, 0}));
    // The transparent pixel has become real white, and the half green was blended before the copy,
    // which is why pasted is no longer transparent.
    EXPECT_TRUE(Near(dib.At(1, 0), {255, 255, 255}));
    EXPECT_TRUE(Near(dib.At(0, 1), {127, 255, 127}, 3));
}

// ---------------------------------------------------------------------------
// Saving and the stored form
// ---------------------------------------------------------------------------

TEST_F(GdiPlusPictures, SavingWritesTheImagesOwnFormatOrPng) {
    const std::string jpeg = MakeJpeg();
    // Checks the fixture itself, so that a failing encoder is not mistaken for a fault in saving.
    ASSERT_EQ(jpeg.substr(0, 3), "\xFF\xD8\xFF");
    struct Case {
        TClass cls;
        std::string signature;
    };
    // Both classes load the same JPEG: the smart image writes JPEG again, while the PNG class
    // converts to PNG.
    for (const Case& c : {Case{TdxSmartImage::StaticClass(), "\xFF\xD8\xFF"},
                          Case{TdxPNGImage::StaticClass(), "\x89PNG\r\n\x1a\n"}}) {
        TObjectPtr<TdxGPImage> image(static_cast<TdxGPImage*>(c.cls->Create()));
        image->LoadFromStream(StreamOf(jpeg).get());
        TMemoryStream saved;
        image->SaveToStream(&saved);
        EXPECT_EQ(StreamBytes(saved).substr(0, c.signature.size()), c.signature) << (c.cls == TdxPNGImage::StaticClass() ? "PNG image" : "smart image");
    }
}

TEST_F(GdiPlusPictures, AfterASaveTheImageIsUndecodedAndDrawsTheSame) {
    auto image = ImageOf(FourPixelPng());
    TDib before(2, 2), after(2, 2);
    image->PaintStretched(before.DC(), Rect(0, 0, 2, 2), 255);
    TMemoryStream saved;
    image->SaveToStream(&saved);
    // Has to be asked before the second paint, which needs the pixels again.
    EXPECT_FALSE(image->Decoded());
    image->PaintStretched(after.DC(), Rect(0, 0, 2, 2), 255);
    EXPECT_EQ(after.Bytes(), before.Bytes());
}

TEST_F(GdiPlusPictures, AFormatWithoutAnEncoderRaises) {
    auto image = ImageOf(FourPixelPng());
    TMemoryStream saved;
    EXPECT_EQ(MessageOf<EdxException>([&] { image->EncodeToStream(&saved, TdxImageFormat::Unknown); }),
              L"dxGetImageEncoder fails");
    // The error must come before the first byte is written, so the caller's stream stays
    // untouched.
    EXPECT_EQ(saved.Size(), 0);
    EXPECT_EQ(image->Width(), 2) << "the image stays usable";
}

TEST_F(GdiPlusPictures, TheStoredFormIsTheClassNameAndAPngFile) {
    TPicture picture;
    {
        // This object is gone before the picture is written, so the picture must hold its own copy
        // of the graphic.
        TdxPNGImage progress;
        progress.ImportResource(GetModuleHandleW(nullptr), L"PROGRESS_PICTURE", L"PNG");
        picture.SetGraphic(&progress);
    }
    TMemoryStream stored;
    {
        TWriter writer(&stored);
        writer.WriteProperties(&picture);
    }
    const std::string bytes = StreamBytes(stored);
    // "Data", binary value, 32-bit length, then the picture's stored bytes.
    ASSERT_EQ(bytes.substr(0, 6), std::string("\x04" "Data", 5) + char(vaBinary));
    EXPECT_EQ(bytes.substr(10, 12), "\x0bTdxPNGImage");
    EXPECT_EQ(bytes.substr(22, 8), "\x89PNG\r\n\x1a\n");

    stored.SetPosition(0);
    TPicture restored;
    TReader reader(&stored);
    reader.ReadProperty(&restored);
    auto* image = dynamic_cast<TdxPNGImage*>(restored.Graphic());
    ASSERT_NE(image, nullptr);
    // Asked before the size, because GetWidth triggers the decode.
    EXPECT_FALSE(image->Decoded());
    EXPECT_EQ(image->GetWidth(), 48) << "decoded by the first size request";
    EXPECT_EQ(image->GetHeight(), 48);
    EXPECT_TRUE(image->SamePixels(static_cast<TdxGPImage*>(picture.Graphic())));
}

TEST_F(GdiPlusPictures, TheCodecsPngRegistrationStaysTheNewest) {
    // Registers the codec classes after the library's own, so their entry for the same extension
    // takes over.
    StartImaging();
    EXPECT_EQ(TPicture::FileFormatClass(L"png"), TPNGGraphic::StaticClass());
    const auto formats = TPicture::FileFormats();
    int ours = -1, codecs = -1;
    // The loop keeps the last match of either kind, and a higher index means a later registration.
    for (int i = 0; i < static_cast<int>(formats.size()); ++i) {
        if (formats[static_cast<std::size_t>(i)].GraphicClass == TdxPNGImage::StaticClass()) ours = i;
        if (formats[static_cast<std::size_t>(i)].GraphicClass == TPNGGraphic::StaticClass() &&
            formats[static_cast<std::size_t>(i)].Extension == L"png")
            codecs = i;
    }
    EXPECT_GE(ours, 0);
    EXPECT_LT(ours, codecs);
    // The whole string, separators included, serves as one extension key.
    EXPECT_EQ(TPicture::FileFormatClass(L"TIF;*.GIF;*.BMP;*.JPG;*.JPEG"), TdxSmartImage::StaticClass());
    EXPECT_EQ(TPicture::FileFormatDescription(L"TIF;*.GIF;*.BMP;*.JPG;*.JPEG"), L"All graphics");
    EXPECT_EQ(GetClass(L"TdxSmartImage"), TdxSmartImage::StaticClass());
    // Takes the codec registrations back, which uncovers the library's PNG class again for the
    // tests that follow.
    FinishImaging();
    EXPECT_EQ(TPicture::FileFormatClass(L"png"), TdxPNGImage::StaticClass());
}

// ---------------------------------------------------------------------------
// The paint canvas
// ---------------------------------------------------------------------------

TEST_F(GdiPlusPictures, NestedPaintsRestoreTheOuterOne) {
    TDib outer(20, 20, 16), inner(20, 20);
    TdxGPPaintCanvas* canvas = SharedPaintCanvas();
    // The canvas is shared, so its state count is compared with the value found here rather than
    // with zero.
    const int depth = canvas->StateCount();
    canvas->StartPaint(outer.DC(), Rect(1, 2, 11, 12));
    Gdiplus::GpGraphics* outerGraphics = canvas->Graphics();
    TBitmap* outerBuffer = canvas->BufferBitmap();
    ASSERT_NE(outerBuffer, nullptr) << "a 16-bit DC is drawn through a buffer";
    // Starting a paint inside another one sets the outer DC, rectangle, buffer and graphics aside;
    // the matching FinishPaint must bring back the very same ones.
    canvas->StartPaint(inner.DC(), Rect(3, 3, 5, 5));
    EXPECT_EQ(canvas->TargetDC(), inner.DC());
    EXPECT_EQ(canvas->BufferBitmap(), nullptr);
    EXPECT_NE(canvas->Graphics(), outerGraphics);
    canvas->FinishPaint();
    EXPECT_EQ(canvas->TargetDC(), outer.DC());
    // EqualRect takes pointers, so the expected rectangle needs a named variable.
    const TRect outerRect = Rect(1, 2, 11, 12);
    EXPECT_TRUE(EqualRect(&canvas->TargetRect(), &outerRect));
    EXPECT_EQ(canvas->BufferBitmap(), outerBuffer);
    EXPECT_EQ(canvas->Graphics(), outerGraphics);
    canvas->FinishPaint();
    EXPECT_EQ(canvas->StateCount(), depth);
}

TEST_F(GdiPlusPictures, ShallowDCsAreDrawnThroughABuffer) {
    struct Case {
        int bitCount;
        bool buffered;
    };
    for (const Case& c : {Case{16, true}, Case{24, false}, Case{32, false}}) {
        TDib dib(4, 4, c.bitCount);
        EXPECT_EQ(GpNeedsBuffer(dib.DC()), c.buffered) << c.bitCount;
    }
}

TEST_F(GdiPlusPictures, ABufferedPaintEqualsAPaintCopiedDown) {
    auto image = ImageOf(FourPixelPng());
    TDib direct(16, 16, 16), wide(16, 16, 32), copied(16, 16, 16);
    image->PaintStretched(direct.DC(), Rect(3, 3, 13, 13), 200);
    image->PaintStretched(wide.DC(), Rect(3, 3, 13, 13), 200);
    // The reference is painted at 32 bits and then reduced by GDI. Byte equality means that the
    // buffered paint blends at full depth and is reduced the same way.
    BitBlt(copied.DC(), 0, 0, 16, 16, wide.DC(), 0, 0, SRCCOPY);
    EXPECT_EQ(direct.Bytes(), copied.Bytes());
    // Two untouched DIBs would also be equal, so the result is compared with a blank one.
    EXPECT_NE(direct.Bytes(), TDib(16, 16, 16).Bytes()) << "something was drawn";
}

// ---------------------------------------------------------------------------
// Mended faults and bad input
// ---------------------------------------------------------------------------

TEST_F(GdiPlusPictures, A32BitBitmapStreamHasItsSizeAtTheFirstRequest) {
    auto image = ImageOf<TdxSmartImage>(MakeBmp32(5, 3));
    EXPECT_EQ(image->GetWidth(), 5);
    EXPECT_EQ(image->GetHeight(), 3);
    EXPECT_TRUE(image->Decoded());
}

TEST(BitmapFileStream, AnswersFromTheNextBytesAndStaysWhereItWas) {
    struct Case {
        std::string bytes;
        int start;
        bool bitmap;
    };
    // "BM" and 12 zero bytes have the 14-byte length of a bitmap file header.
    const std::string header = "BM" + std::string(12, '\0');
    // Two bytes are enough for a yes, and they are taken from the current position: "xxBM" matches
    // from 2 but not from 3, where a lone M is left. The last case starts beyond the end and must
    // keep position 5.
    for (const Case& c : {Case{"B", 0, false}, Case{"", 0, false}, Case{"BM", 0, true}, Case{header + "rest", 0, true},
                          Case{"xxBM", 2, true}, Case{"xxBM", 3, false}, Case{"\x89PNG\r\n\x1a\n", 0, false},
                          Case{"BM", 5, false}}) {
        auto stream = StreamOf(c.bytes);
        stream->SetPosition(c.start);
        EXPECT_EQ(IsBitmapFileStream(*stream), c.bitmap) << c.bytes;
        EXPECT_EQ(stream->Position(), c.start) << c.bytes;
    }
}

TEST_F(GdiPlusPictures, BadStreamsRaiseAtTheFirstSizeRequestAndTheImageRecovers) {
    const std::string png = FourPixelPng();
    std::string corruptPng = png;
    // Byte 16 is the top byte of the width, after 8 signature, 4 length and 4 type bytes; the
    // width becomes 0x7F000002, or 2130706434.
    corruptPng[16] = '\x7F';  // a width of billions in the header (its check fails too)
    const std::string jpeg = MakeJpeg();
    std::string noise;
    // A fixed formula keeps the noise the same in each run. It starts with 0x29 0x72, so it is not
    // taken for a bitmap.
    for (int i = 0; i < 300; ++i) noise += static_cast<char>((i * 73 + 41) & 0xFF);
    enum Outcome { Empty, GdiPlusError, BitmapError };
    struct Case {
        const char* name;
        std::string bytes;
        Outcome outcome;
    };
    // The cut PNG keeps its 33 bytes of signature and header chunk and 7 bytes of the next chunk.
    // The cut BMP still begins with "BM", so it goes to the bitmap reader and fails with that
    // reader's exception instead of a GDI+ one.
    const Case cases[] = {
        {"empty", "", Empty},
        {"truncated PNG", png.substr(0, 40), GdiPlusError},
        {"corrupt PNG", corruptPng, GdiPlusError},
        {"truncated JPEG", jpeg.substr(0, 20), GdiPlusError},
        {"random bytes", noise, GdiPlusError},
        {"truncated BMP", MakeBmp32(4, 4).substr(0, 40), BitmapError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading stands outside the checks for exceptions: bad bytes must be accepted here and be
        // reported by the first size request.
        auto image = ImageOf<TdxSmartImage>(c.bytes);
        switch (c.outcome) {
            case Empty:
                EXPECT_EQ(image->GetWidth(), 0);
                EXPECT_EQ(image->GetHeight(), 0);
                EXPECT_TRUE(image->Empty());
                break;
            case GdiPlusError:
                EXPECT_THROW(image->GetWidth(), EdxGdipException);
                break;
            case BitmapError:
                EXPECT_THROW(image->GetWidth(), EInvalidGraphic);
                break;
        }
        // The same object is emptied and loaded again, so a failed decode must leave nothing
        // behind that blocks later use.
        image->MakeEmpty();
        EXPECT_EQ(image->GetWidth(), 0);
        image->LoadFromStream(StreamOf(png).get());
        EXPECT_EQ(image->GetWidth(), 2);
    }
    // A stream already at its end is an empty picture too.
    auto stream = StreamOf(png);
    stream->SetPosition(stream->Size());
    TdxPNGImage atEnd;
    atEnd.LoadFromStream(stream.get());
    EXPECT_TRUE(atEnd.Empty());
}

TEST_F(GdiPlusPictures, LoadDrawFreeCyclesLeaveNothingBehind) {
    const std::string png = FourPixelPng();
    TDib dib(8, 8);
    const auto cycle = [&] {
        auto image = ImageOf(png);
        image->PaintStretched(dib.DC(), Rect(0, 0, 8, 8), 128);
        // ToBitmap hands over a new bitmap, which TObjectPtr frees at the end of the cycle.
        TObjectPtr<TBitmap> bitmap(image->ToBitmap());
        TdxGPCustomPaintCanvas* canvas = GpBeginPaint(dib.DC(), Rect(0, 0, 8, 8));
        canvas->PaintBitmap(bitmap.get(), Rect(0, 0, 2, 2), 255);
        // GpEndPaint also sets the caller's pointer to null, as the next line checks.
        GpEndPaint(canvas);
        EXPECT_EQ(canvas, nullptr);
    };
    cycle();  // the shared canvas and attributes are made once
    // The baseline is taken after one full cycle. From here a single object lost per cycle would
    // put the count 100 too high.
    const int handles = LiveHandles(), objects = TdxGpBase::LiveCount();
    for (int i = 0; i < 100; ++i) cycle();
    EXPECT_EQ(LiveHandles(), handles);
    EXPECT_EQ(TdxGpBase::LiveCount(), objects);
}

}  // namespace
