// Bitmaps (formats, scan lines, BMP files, the stored form, transparency,
// masks, palettes, dormant handles), pictures and their registry, icons,
// metafiles and resources.
#include "graphics_test_util.h"

#include "platform/rtl/filer.h"
#include "platform/rtl/fileutils.h"
#include "platform/graphics/resources.h"
#include "platform/graphics/screeninfodc.h"

#include <windows.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

using namespace gt;

namespace {

// The stream's whole content, wherever its position stands, so a test may call this before or
// after reading from the stream.
std::string Bytes(TMemoryStream& s) {
    return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

// Low byte first, as BMP files store numbers; bits above the sixteenth are dropped.
void Put16(std::string& out, unsigned v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}
// The low half goes first, so 0x12345678 is written as 78 56 34 12.
void Put32(std::string& out, unsigned v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A BMP file made by hand: 40-byte header, colour table, pixel bytes.
std::string MakeBmp(int width, int height, int bits, unsigned compression, const std::vector<unsigned>& colors,
                    const std::string& pixels) {
    // The info header and colour table are built before the file header, which needs their length.
    // Rows are not padded here: the caller's pixel bytes must already fill each row to a multiple
    // of four.
    std::string info;
    Put32(info, 40);
    Put32(info, static_cast<unsigned>(width));
    // A negative height keeps its two's complement bits: -2 is written as 0xFFFFFFFE, which a
    // reader takes back as a signed number meaning top-down rows.
    Put32(info, static_cast<unsigned>(height));
    Put16(info, 1);
    Put16(info, static_cast<unsigned>(bits));
    Put32(info, compression);
    Put32(info, static_cast<unsigned>(pixels.size()));
    Put32(info, 0);
    Put32(info, 0);
    Put32(info, static_cast<unsigned>(colors.size()));
    Put32(info, 0);
    for (unsigned c : colors) Put32(info, c);
    std::string file = "BM";
    // File length, then a reserved zero, then the offset of the pixels. A 2 x 2 picture of 24 bits
    // with 16 pixel bytes and no colours gives length 70 and offset 54; two colours would move the
    // offset to 62.
    Put32(file, static_cast<unsigned>(14 + info.size() + pixels.size()));
    Put32(file, 0);
    Put32(file, static_cast<unsigned>(14 + info.size()));
    return file + info + pixels;
}

void LoadBytes(TGraphic& g, const std::string& bytes) {
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    // Writing leaves the position at the end, and loading starts from the current position, so
    // without this step the graphic would see no data.
    s.SetPosition(0);
    g.LoadFromStream(&s);
}

// ---------------------------------------------------------------------------
// Formats and scan lines
// ---------------------------------------------------------------------------

class PixelFormats : public ::testing::TestWithParam<TPixelFormat> {};

// The same bytes go through both saved forms and must come back exactly. Width 13 makes most
// formats need row padding: at 1 bit a row has 2 bytes of pixels and 4 in memory, at 24 bits 39
// and 40.
TEST_P(PixelFormats, ScanLinesSurviveFileAndStoredFormRoundTrips) {
    TPixelFormat format = GetParam();
    TBitmap b;
    b.SetPixelFormat(format);
    b.SetSize(13, 7);
    EXPECT_EQ(b.PixelFormat(), format);
    EXPECT_EQ(b.HandleType(), bmDIB);
    int rowBytes = (13 * PixelFormatBits(format) + 7) / 8;
    EXPECT_EQ(b.ScanLineSize(), (rowBytes + 3) / 4 * 4);
    for (int y = 0; y < 7; ++y) {
        auto* row = static_cast<std::uint8_t*>(b.ScanLine(y));
        // The values differ from row to row as well as along a row (the first bytes of rows 0 and
        // 1 are 1 and 32), so swapped or shifted rows show up in the comparison.
        for (int i = 0; i < rowBytes; ++i) row[i] = static_cast<std::uint8_t>(y * 31 + i * 7 + 1);
    }
    // BMP file.
    TMemoryStream file;
    b.SaveToStream(&file);
    EXPECT_EQ(Bytes(file).substr(0, 2), "BM");
    file.SetPosition(0);
    TBitmap loaded;
    loaded.LoadFromStream(&file);
    // Stored form: a 32-bit count, then the same BMP file.
    TMemoryStream stored;
    b.WriteData(&stored);
    std::string s = Bytes(stored);
    std::uint32_t count;
    // Copied out with memcpy because the string's data has no promised alignment for a 32-bit
    // read.
    std::memcpy(&count, s.data(), 4);
    EXPECT_EQ(count, file.Size());
    EXPECT_EQ(s.substr(4), Bytes(file));
    stored.SetPosition(0);
    TBitmap restored;
    restored.ReadData(&stored);

    // Format and size are asserted before the rows are compared, since a smaller bitmap would make
    // the scan lines and the byte count below invalid. The comparison stops at rowBytes and so
    // ignores padding bytes, but it does cover spare bits in a row's last byte, such as the last
    // three at 1 bit per pixel.
    for (TBitmap* r : {&loaded, &restored}) {
        ASSERT_EQ(r->PixelFormat(), format);
        ASSERT_EQ(r->Width(), 13);
        ASSERT_EQ(r->Height(), 7);
        for (int y = 0; y < 7; ++y)
            EXPECT_EQ(std::memcmp(r->ScanLine(y), b.ScanLine(y), static_cast<size_t>(rowBytes)), 0)
                << "format " << format << " row " << y;
    }
}

// pfDevice stays out because it gives a device bitmap, not the bmDIB the test expects, and
// pfCustom because SetPixelFormat refuses it.
INSTANTIATE_TEST_SUITE_P(Bitmap, PixelFormats,
                         ::testing::Values(pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit));

TEST(Bitmap, ConversionsKeepTheColours) {
    auto b = Surface(8, 8);
    b->Canvas()->SetPixels(1, 1, clRed);
    b->Canvas()->SetPixels(2, 2, MakeColor(10, 200, 30));
    // The order leads from a section to a device bitmap and back to a section. Exact colours after
    // the pfDevice step need a screen of at least 24 bits; a 16-bit one would round 10, 200, 30.
    for (TPixelFormat f : {pf24bit, pfDevice, pf32bit}) {
        b->SetPixelFormat(f);
        EXPECT_EQ(b->PixelFormat(), f);
        EXPECT_EQ(Hex(b->Canvas()->Pixels(1, 1)), Hex(clRed)) << f;
        EXPECT_EQ(Hex(b->Canvas()->Pixels(2, 2)), Hex(MakeColor(10, 200, 30))) << f;
    }
    EXPECT_EQ(b->HandleType(), bmDIB);
    b->SetPixelFormat(pf1bit);
    EXPECT_TRUE(b->Monochrome());
    // This pixel was never drawn on, so it is plain white and has an exact match among two
    // colours; what red or green turns into is left open.
    EXPECT_EQ(Hex(b->Canvas()->Pixels(5, 5)), Hex(clWhite));
    EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { b->SetPixelFormat(pfCustom); }), L"Invalid pixel format");
}

TEST(Bitmap, DeviceBitmapsBecomeSectionsForScanLines) {
    TBitmap b(6, 4);
    EXPECT_EQ(b.HandleType(), bmDDB);
    EXPECT_EQ(b.PixelFormat(), pfDevice);
    b.Canvas()->SetPixels(0, 0, clBlue);
    // Called for its side effect: a device bitmap has no bits that a pointer could reach, so
    // asking for a row turns the image into a section. The pixel drawn before must survive that.
    b.ScanLine(0);
    EXPECT_EQ(b.HandleType(), bmDIB);
    EXPECT_EQ(Hex(b.Canvas()->Pixels(0, 0)), Hex(clBlue));
    // Going monochrome turns the section back into a device bitmap.
    b.SetMonochrome(true);
    EXPECT_TRUE(b.Monochrome());
    EXPECT_EQ(b.HandleType(), bmDDB);
    // With a height of 4 the rows run from 0 to 3, so 4 is the first index refused.
    EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { b.ScanLine(4); }), L"Scan line index out of range");
}

// The screen's information DC answers for the screen as the desktop's DC
// does, without taking a window DC, one per thread; device bitmaps made with
// it on a thread that has ended since keep the screen's depth and their
// pixels.
TEST(Bitmap, ScreenInfoDCStandsForTheScreenWithoutAWindowDC) {
    // The desktop's DC serves to learn the screen's depth and is released before the window DCs
    // are counted, so that it is not part of the baseline.
    HDC desktop = GetDC(nullptr);
    const int screenBits = GetDeviceCaps(desktop, BITSPIXEL);
    ReleaseDC(nullptr, desktop);
    const int windowDCs = LiveHandleCount(THandleKind::WindowDC);
    HDC here = nullptr;
    {
        TScreenInfoDC info;
        here = info.Get();
        ASSERT_NE(here, nullptr);
        EXPECT_EQ(LiveHandleCount(THandleKind::WindowDC), windowDCs);
        // A display DC, not a memory DC. The difference matters for bitmaps made to match it: a
        // new memory DC holds a monochrome bitmap and would pass on that depth.
        EXPECT_EQ(GetObjectType(here), static_cast<DWORD>(OBJ_DC));
        EXPECT_EQ(GetDeviceCaps(here, BITSPIXEL), screenBits);
        EXPECT_EQ(ScreenColorDepth(), screenBits);
    }
    // A new object on the same thread gives the handle seen before, although the first object is
    // gone by now.
    EXPECT_EQ(TScreenInfoDC().Get(), here);

    HDC there = nullptr;
    std::unique_ptr<TBitmap> made;
    // The worker writes the locals by reference and checks nothing itself; the assertions wait
    // until it has been joined.
    std::thread worker([&] {
        there = TScreenInfoDC().Get();
        made = std::make_unique<TBitmap>(5, 3);
        made->Canvas()->SetPixels(4, 2, MakeColor(10, 200, 30));
    });
    // Joining makes the worker's results visible here and also ends the thread, which is the
    // condition under which the bitmap has to go on working.
    worker.join();
    // The main thread's handle is still in use while the worker gets its own, so the two values
    // cannot coincide by reuse.
    EXPECT_NE(there, here);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->HandleType(), bmDDB);
    BITMAP shape{};
    ASSERT_EQ(GetObjectW(made->Handle(), sizeof shape, &shape), static_cast<int>(sizeof shape));
    // Colour depth is bits per pixel times planes, so the product is what compares with the
    // screen's BITSPIXEL.
    EXPECT_EQ(shape.bmBitsPixel * shape.bmPlanes, screenBits);
    EXPECT_EQ(Hex(made->Canvas()->Pixels(4, 2)), Hex(MakeColor(10, 200, 30)));
    EXPECT_EQ(LiveHandleCount(THandleKind::WindowDC), windowDCs);
}

// ScanLineStep leads from each row's ScanLine to the next one's, whichever
// way the rows lie in memory.
TEST(Bitmap, ScanLineStepLeadsFromRowToRow) {
    auto topDownSection = [](int w, int h) {
        BITMAPINFO bi{};
        // The minus sign on the height asks for top-down rows, with row 0 at the lowest address.
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        return CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    };
    struct Case {
        const char* name;
        // Brings an empty bitmap to 5 x 4 in the way under test.
        std::function<void(TBitmap&)> make;
        bool topDown;
    } cases[] = {
        {"32-bit section", [](TBitmap& b) { b.SetPixelFormat(pf32bit); b.SetSize(5, 4); }, false},
        {"24-bit section", [](TBitmap& b) { b.SetPixelFormat(pf24bit); b.SetSize(5, 4); }, false},
        {"device bitmap", [](TBitmap& b) { b.SetSize(5, 4); }, false},
        {"top-down section", [&](TBitmap& b) { b.SetHandle(topDownSection(5, 4)); }, true},
    };
    for (const Case& c : cases) {
        TBitmap b;
        c.make(b);
        // The row is asked for before the step because this call turns the device bitmap into a
        // section; the other cases are sections already.
        auto* first = static_cast<std::uint8_t*>(b.ScanLine(0));
        const std::ptrdiff_t step = b.ScanLineStep();
        // In a bottom-up section row 0 has the highest address, so the step down the picture is
        // negative: -20 for five pixels of 32 bits, -16 for five of 24 bits (15 bytes padded to
        // 16).
        EXPECT_EQ(step < 0, !c.topDown) << c.name;
        EXPECT_EQ(std::abs(step), b.ScanLineSize()) << c.name;
        for (int y = 1; y < 4; ++y) EXPECT_EQ(first + y * step, b.ScanLine(y)) << c.name << " row " << y;
    }
}

// Pixel (3, 3) is the last one of the old 4 x 4 area and (5, 4) the far corner of the new 6 x 5
// one. A negative width then counts as 0 and leaves the bitmap empty.
TEST(Bitmap, ResizingKeepsTheTopLeftAndWhitensTheRest) {
    auto b = Surface(4, 4, clRed);
    b->SetSize(6, 5);
    EXPECT_EQ(Hex(PixelAt(*b, 3, 3)), Hex(clRed));
    EXPECT_EQ(Hex(PixelAt(*b, 5, 4)), Hex(clWhite));
    b->SetSize(-3, 2);
    EXPECT_TRUE(b->Empty());
    EXPECT_EQ(b->Width(), 0);
}

TEST(Bitmap, PalettesGreyAndLogical) {
    TBitmap b;
    b.SetPixelFormat(pf8bit);
    b.SetSize(4, 1);
    // Entry i of this palette is the grey i, i, i, so the index bytes written below can be read
    // back as colours of the same value.
    b.SetPalette(CreateGrayscalePalette(256));
    auto* row = static_cast<std::uint8_t*>(b.ScanLine(0));
    row[0] = 0;
    row[1] = 128;
    row[2] = 255;
    EXPECT_EQ(Hex(b.Canvas()->Pixels(0, 0)), Hex(clBlack));
    EXPECT_EQ(Hex(b.Canvas()->Pixels(1, 0)), Hex(MakeColor(128, 128, 128)));
    EXPECT_EQ(Hex(b.Canvas()->Pixels(2, 0)), Hex(clWhite));
    EXPECT_TRUE(b.PaletteModified());
    PALETTEENTRY e{};
    ASSERT_TRUE(b.GetPalette());
    // Reads entry 200 from the logical palette itself, where the pixel checks above go through the
    // bitmap's canvas.
    GetPaletteEntries(b.GetPalette(), 200, 1, &e);
    EXPECT_EQ(e.peRed, 200);
    // The palette survives the BMP file.
    TMemoryStream s;
    b.SaveToStream(&s);
    s.SetPosition(0);
    TBitmap c;
    c.LoadFromStream(&s);
    // The file's pixel holds just the index 128; it comes out grey because the palette was saved
    // as the colour table.
    EXPECT_EQ(Hex(c.Canvas()->Pixels(1, 0)), Hex(MakeColor(128, 128, 128)));
}

TEST(Bitmap, DormantLetsTheHandlesGoAndKeepsThePixels) {
    auto b = Surface(10, 10, clLime);
    b->Canvas()->SetPixels(3, 3, clRed);
    // Makes the mask before the handles are counted. With the canvas already used for drawing,
    // there are then two bitmaps and a memory DC for Dormant to let go.
    b->MaskHandle();
    Counts before;
    b->Dormant();
    EXPECT_TRUE(b->IsDormant());
    Counts after;
    EXPECT_EQ(after.n[int(THandleKind::Bitmap)], before.n[int(THandleKind::Bitmap)] - 2);  // image and mask
    EXPECT_EQ(after.n[int(THandleKind::MemoryDC)], before.n[int(THandleKind::MemoryDC)] - 1);
    EXPECT_EQ(b->Width(), 10);
    EXPECT_EQ(b->PixelFormat(), pf32bit);
    // Reading a pixel needs the image again, so the bitmap wakes by itself; that is why IsDormant
    // is false afterwards without an explicit call.
    EXPECT_EQ(Hex(PixelAt(*b, 3, 3)), Hex(clRed));
    EXPECT_FALSE(b->IsDormant());
}

TEST(Bitmap, ReleasedHandlesBelongToTheCaller) {
    auto b = Surface(5, 5);
    // From here on h owns the GDI bitmap and b is empty. GetObjectW still succeeds on the handle,
    // which shows that b did not delete it.
    TBitmapHandle h(b->ReleaseHandle());
    EXPECT_TRUE(b->Empty());
    EXPECT_FALSE(b->HandleAllocated());
    BITMAP bm{};
    EXPECT_TRUE(GetObjectW(h.Get(), sizeof(bm), &bm));
    EXPECT_EQ(bm.bmWidth, 5);
    TBitmap adopted;
    // Release, not Get: h must give the handle up, or its destructor would delete the bitmap that
    // adopted is using.
    adopted.SetHandle(h.Release());
    EXPECT_EQ(adopted.Width(), 5);
    EXPECT_EQ(adopted.PixelFormat(), pf32bit);
}

TEST(Bitmap, AssignCopiesPixelsFormatAndTransparency) {
    auto a = Surface(7, 3, clNavy);
    // Setting a colour also switches the mode to tmFixed; the copy has to carry that mode along
    // with the transparent flag.
    a->SetTransparentColor(clRed);
    a->SetTransparent(true);
    TBitmap b;
    b.Assign(a.get());
    EXPECT_EQ(b.PixelFormat(), pf32bit);
    EXPECT_EQ(b.Width(), 7);
    EXPECT_EQ(Hex(PixelAt(b, 6, 2)), Hex(clNavy));
    EXPECT_TRUE(b.Transparent());
    EXPECT_EQ(b.TransparentMode(), tmFixed);
    a->Canvas()->SetPixels(0, 0, clRed);  // the copy is independent
    EXPECT_EQ(Hex(PixelAt(b, 0, 0)), Hex(clNavy));
    b.Assign(nullptr);
    EXPECT_TRUE(b.Empty());
}

// ---------------------------------------------------------------------------
// Transparency and masks
// ---------------------------------------------------------------------------

TEST(Bitmap, TransparentDrawingLeavesTheTransparentColourOut) {
    auto g = Surface(10, 10, clFuchsia);
    g->Canvas()->Brush()->SetColor(clRed);
    // FillRect leaves out the right and bottom edges, so red covers 3 to 6 both ways and the
    // corners stay fuchsia.
    g->Canvas()->FillRect(Rect(3, 3, 7, 7));
    EXPECT_EQ(g->TransparentMode(), tmAuto);
    EXPECT_EQ(Hex(g->TransparentColor()), Hex(clFuchsia));  // the bottom-left pixel
    g->SetTransparent(true);
    auto dst = Surface(40, 40, clLime);
    dst->Canvas()->Draw(0, 0, g.get());
    EXPECT_EQ(Hex(PixelAt(*dst, 1, 1)), Hex(clLime));
    EXPECT_EQ(Hex(PixelAt(*dst, 5, 5)), Hex(clRed));
    // The 10 x 10 picture is doubled in size: (21, 21) comes from its pixel (0, 0), fuchsia and
    // left out, and (30, 30) from its pixel (5, 5), red.
    dst->Canvas()->StretchDraw(Rect(20, 20, 40, 40), g.get());
    EXPECT_EQ(Hex(PixelAt(*dst, 21, 21)), Hex(clLime));
    EXPECT_EQ(Hex(PixelAt(*dst, 30, 30)), Hex(clRed));
    // A fixed colour: now red is left out and magenta drawn.
    g->SetTransparentColor(clRed);
    EXPECT_EQ(g->TransparentMode(), tmFixed);
    dst->Canvas()->Draw(0, 0, g.get());
    // This pixel shows the change, from lime to fuchsia. The one at (5, 5) still holds the red of
    // the first Draw, which leaving red out does not disturb.
    EXPECT_EQ(Hex(PixelAt(*dst, 1, 1)), Hex(clFuchsia));
    EXPECT_EQ(Hex(PixelAt(*dst, 5, 5)), Hex(clRed));
    // Going back to tmAuto drops the fixed red, and the bottom-left pixel decides again.
    g->SetTransparentMode(tmAuto);
    EXPECT_EQ(Hex(g->TransparentColor()), Hex(clFuchsia));
}

TEST(Bitmap, MaskIsWhiteWhereTheColourWas) {
    auto g = Surface(8, 8, clBlue);
    g->Canvas()->SetPixels(2, 2, clYellow);
    // Mask replaces the picture itself by its monochrome mask: white where yellow was, black
    // elsewhere.
    g->Mask(clYellow);
    EXPECT_TRUE(g->Monochrome());
    EXPECT_EQ(Hex(g->Canvas()->Pixels(2, 2)), Hex(clWhite));
    EXPECT_EQ(Hex(g->Canvas()->Pixels(5, 5)), Hex(clBlack));
    auto h = Surface(8, 8, clBlue);
    // The whole surface has the transparent colour, so the released mask is white throughout. The
    // mask follows the colour even though SetTransparent was not called.
    h->SetTransparentColor(clBlue);
    TBitmap mask;
    mask.SetHandle(h->ReleaseMaskHandle());
    EXPECT_TRUE(mask.Monochrome());
    EXPECT_EQ(Hex(mask.Canvas()->Pixels(4, 4)), Hex(clWhite));
}

// ---------------------------------------------------------------------------
// BMP files from elsewhere
// ---------------------------------------------------------------------------

TEST(BmpFiles, TopDownRowsAndRunLengthsAreRead) {
    // 2 x 2, 24 bits, top-down: top row red, blue; bottom row lime, white.
    std::string pixels = std::string("\x00\x00\xFF\xFF\x00\x00\x00\x00", 8) +
                         std::string("\x00\xFF\x00\xFF\xFF\xFF\x00\x00", 8);
    // Pixels are stored blue, green, red, so 00 00 FF is red. Two pixels take 6 bytes and two zero
    // bytes fill the row to 8.
    TBitmap b;
    LoadBytes(b, MakeBmp(2, -2, 24, BI_RGB, {}, pixels));
    // With the height of -2 the first stored row is the top one; read bottom-up, this pixel would
    // be lime.
    EXPECT_EQ(Hex(b.Canvas()->Pixels(0, 0)), Hex(clRed));
    EXPECT_EQ(Hex(b.Canvas()->Pixels(1, 0)), Hex(clBlue));
    EXPECT_EQ(Hex(b.Canvas()->Pixels(0, 1)), Hex(clLime));
    // RLE8, 4 x 2: bottom row 4 x colour 1, top row absolute 0 1 0 1.
    std::string rle = std::string("\x04\x01\x00\x00\x00\x04\x00\x01\x00\x01\x00\x01", 12);
    // 04 01 is a run of four pixels, 00 00 ends the line, and 00 04 announces four literal
    // indexes, an even number that needs no filler byte. The data stops there without an
    // end-of-bitmap code and is still accepted.
    TBitmap r;
    // Colour table entries are 0x00RRGGBB, so 0x0000FF is blue here, while in a TColor the low
    // byte is red.
    LoadBytes(r, MakeBmp(4, 2, 8, BI_RLE8, {0x000000, 0x0000FF}, rle));
    EXPECT_EQ(r.PixelFormat(), pf8bit);
    EXPECT_EQ(Hex(r.Canvas()->Pixels(0, 1)), Hex(clBlue));
    EXPECT_EQ(Hex(r.Canvas()->Pixels(3, 1)), Hex(clBlue));
    EXPECT_EQ(Hex(r.Canvas()->Pixels(0, 0)), Hex(clBlack));
    EXPECT_EQ(Hex(r.Canvas()->Pixels(1, 0)), Hex(clBlue));
}

// The file length is the four bytes after "BM". They are replaced one for one, so the rest of the
// file keeps its offsets; bmp is taken by value and the caller's string stays as it was.
std::string WithFileLength(std::string bmp, unsigned length) {
    std::string field;
    Put32(field, length);
    return bmp.replace(2, 4, field);
}

TEST(BmpFiles, StreamReadsOneFileOfItsHeaderLength) {
    // Two files back to back: each read ends at the next one's first byte.
    std::string first = MakeBmp(2, 2, 24, BI_RGB, {}, std::string(16, '\x10'));
    std::string second = MakeBmp(3, 1, 24, BI_RGB, {}, std::string(12, '\x20'));
    TMemoryStream s;
    s.WriteBuffer(first.data(), static_cast<int>(first.size()));
    s.WriteBuffer(second.data(), static_cast<int>(second.size()));
    s.WriteBuffer("tail", 4);
    s.SetPosition(0);
    TBitmap a, b;
    a.LoadFromStream(&s);
    // The first file has 54 + 16 = 70 bytes and the second 54 + 12 = 66, so the positions are 70
    // and then 136, with the four bytes of "tail" left unread.
    EXPECT_EQ(s.Position(), static_cast<std::int64_t>(first.size()));
    b.LoadFromStream(&s);
    EXPECT_EQ(s.Position(), static_cast<std::int64_t>(first.size() + second.size()));
    EXPECT_EQ(a.Width(), 2);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Height(), 1);

    // A length of 0 reads to the end of the stream.
    std::string zero = WithFileLength(first, 0);
    TMemoryStream z;
    z.WriteBuffer(zero.data(), static_cast<int>(zero.size()));
    z.SetPosition(0);
    TBitmap c;
    c.LoadFromStream(&z);
    EXPECT_EQ(c.Width(), 2);
    EXPECT_EQ(z.Position(), z.Size());

    // Lengths past the end (a huge one is refused before it is allocated)
    // or shorter than the headers.
    struct Case {
        const char* what;
        // Written over the true length of 70. 14 + 39 is one byte short of both headers together,
        // and all bits set would be -1 in a signed int.
        unsigned length;
    } cases[] = {
        {"one byte past the end", static_cast<unsigned>(first.size() + 1)},
        {"near 2 GiB", 0x7FFFFFF0u},
        {"all bits set", 0xFFFFFFFFu},
        {"shorter than the headers", 14 + 39},
        {"file header only", 14},
    };
    for (auto& c : cases) {
        TBitmap bad;
        EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { LoadBytes(bad, WithFileLength(first, c.length)); }),
                  L"Bitmap image is not valid")
            << c.what;
    }
}

TEST(BmpFiles, BrokenFilesRaiseAndLeaveNothingHalfDone) {
    // A valid file of 70 bytes that the cut and altered cases start from. Its length field stays
    // at 70 when bytes are cut off.
    std::string good = MakeBmp(2, 2, 24, BI_RGB, {}, std::string(16, '\x7F'));
    struct Case {
        const char* what;
        // The size cases break different sums. Width 0x10307F08 at 24 bits needs 814,841,112 bytes
        // a row, which fits an int, but 6,518,728,896 bits, which do not; width 0x7FFFFFFF at 32
        // bits is too wide even in bytes. 300 colours are more than the 256 that 8 bits can index.
        std::string bytes;
    } cases[] = {
        {"no signature", "XX" + good.substr(2)},
        {"cut in the header", good.substr(0, 30)},
        {"cut in the pixels", good.substr(0, good.size() - 3)},
        {"zero width", MakeBmp(0, 2, 24, BI_RGB, {}, std::string(16, 0))},
        {"odd bit count", MakeBmp(2, 2, 7, BI_RGB, {}, std::string(16, 0))},
        {"huge size", MakeBmp(0x7FFF, 0x7FFF, 32, BI_RGB, {}, std::string(16, 0))},
        // Rows of more bytes than an int counts.
        {"widest rows", MakeBmp(0x7FFFFFFF, 1, 32, BI_RGB, {}, std::string(16, 0))},
        {"rows beyond an int of bits", MakeBmp(0x10307F08, 1, 24, BI_RGB, {}, std::string(16, 0))},
        {"RLE with 24 bits", MakeBmp(2, 2, 24, BI_RLE8, {}, std::string(16, 0))},
        {"too many colours", MakeBmp(2, 2, 8, BI_RGB, std::vector<unsigned>(300, 0), std::string(16, 0))},
    };
    for (auto& c : cases) {
        TBitmap b;
        EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { LoadBytes(b, c.bytes); }), L"Bitmap image is not valid") << c.what;
    }
    // A stored form whose count overstates the data.
    TMemoryStream s;
    // Claims 1000 bytes where the 70 of a valid file follow, so the count alone is what makes the
    // data bad.
    std::uint32_t count = 1000;
    s.WriteBuffer(&count, 4);
    s.WriteBuffer(good.data(), static_cast<int>(good.size()));
    s.SetPosition(0);
    TBitmap b;
    EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { b.ReadData(&s); }), L"Bitmap image is not valid");
}

// Run-length codes for count rows of width pixels of colour 1: runs of up
// to 255 pixels, each row ended by an end-of-line code.
std::string RunLengthRows(int width, int count) {
    // A row of 8192 pixels takes 32 runs of 255 and one of 32, 66 bytes, and the end-of-line code
    // makes it 68.
    std::string row;
    for (int left = width; left > 0; left -= 255) row += {static_cast<char>(std::min(left, 255)), '\x01'};
    // Built by count because a literal "\0\0" would be taken as an empty string.
    row += std::string(2, '\0');
    std::string rows;
    for (int i = 0; i < count; ++i) rows += row;
    return rows;
}

// An RLE picture says its size without the bytes to back it. A claim beyond
// the pixels its codes can set (255 for each two bytes) and the 4096 x 4096
// pixels the reader lets a picture leave out is refused as an invalid
// bitmap, before the picture is made; within them the picture is made, the
// pixels its codes leave out in colour 0.
TEST(BmpFiles, RunLengthPicturesClaimNoMorePixelsThanTheirCodesCanSet) {
    // The end-of-bitmap code. The explicit length is needed because the first byte is zero.
    const std::string end("\x00\x01", 2);
    const std::vector<unsigned> colors = {0x000000, 0x0000FF};
    struct Case {
        const char* what;
        std::string bytes;
        // Worked out for 8192 x 4096 = 33,554,432 pixels: ten coded rows and the end code are 682
        // bytes, good for 341 x 255 = 86,955 pixels, and with the allowance of 16,777,216 still
        // too few. 2100 rows are 142,802 bytes, good for 18,207,255 pixels, and with the allowance
        // enough. 4096 x 4097 exceeds the allowance by 4096, more than the 255 of its single code.
        bool taken;
        int width, height;
        TColor bottomLeft, topRight;  // of a picture taken
    } cases[] = {
        {"16000 x 16000, RLE8, one end code", MakeBmp(16000, 16000, 8, BI_RLE8, colors, end), false, 0, 0,
         clBlack, clBlack},
        {"46000 x 46000, RLE8, one end code", MakeBmp(46000, 46000, 8, BI_RLE8, colors, end), false, 0, 0,
         clBlack, clBlack},
        {"4096 x 4097, RLE4, one end code", MakeBmp(4096, 4097, 4, BI_RLE4, colors, end), false, 0, 0, clBlack,
         clBlack},
        {"8192 x 4096, RLE8, codes for ten rows",
         MakeBmp(8192, 4096, 8, BI_RLE8, colors, RunLengthRows(8192, 10) + end), false, 0, 0, clBlack, clBlack},
        {"4096 x 4096, RLE4, one end code", MakeBmp(4096, 4096, 4, BI_RLE4, colors, end), true, 4096, 4096,
         clBlack, clBlack},
        {"8192 x 4096, RLE8, codes for every row",
         MakeBmp(8192, 4096, 8, BI_RLE8, colors, RunLengthRows(8192, 4096) + end), true, 8192, 4096, clBlue,
         clBlue},
        {"8192 x 4096, RLE8, codes for the bottom 2100 rows",
         MakeBmp(8192, 4096, 8, BI_RLE8, colors, RunLengthRows(8192, 2100) + end), true, 8192, 4096, clBlue,
         clBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBitmap b;
        if (!c.taken) {
            EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { LoadBytes(b, c.bytes); }), L"Bitmap image is not valid");
            // A refused picture leaves the target bitmap empty, not sized and half filled.
            EXPECT_TRUE(b.Empty());
            continue;
        }
        LoadBytes(b, c.bytes);
        EXPECT_EQ(b.Width(), c.width);
        EXPECT_EQ(b.Height(), c.height);
        // Rows are coded from the bottom up, so the bottom-left pixel is the first one set and the
        // top-right one lies in the last row. With 2100 of 4096 rows coded, the first is blue and
        // the second keeps colour 0.
        EXPECT_EQ(Hex(b.Canvas()->Pixels(0, c.height - 1)), Hex(c.bottomLeft));
        EXPECT_EQ(Hex(b.Canvas()->Pixels(c.width - 1, 0)), Hex(c.topRight));
    }
}

// ---------------------------------------------------------------------------
// Pictures and the registry
// ---------------------------------------------------------------------------

class TGraphicA : public TBitmap {
    // Adds a class identity of its own and nothing else, so the pictures still load as BMP data
    // and ClassName tells which registration was used.
    AE_CLASS(TGraphicA, TBitmap)
};
class TGraphicB : public TBitmap {
    AE_CLASS(TGraphicB, TBitmap)
};

// Makes a name, not a file. GetTempPathW ends its path with a backslash, so none is added, and the
// process id keeps test runs at the same time apart.
std::wstring TempFile(const std::wstring& name) {
    wchar_t path[MAX_PATH];
    GetTempPathW(MAX_PATH, path);
    return std::wstring(path) + L"ae_graphics_" + IntToStr(GetCurrentProcessId()) + L"_" + name;
}

TEST(Picture, TheNewestRegistrationOfAnExtensionWins) {
    // The mixed case is deliberate: the extension has to match registrations written as "xyz" and
    // ".XYZ".
    std::wstring file = TempFile(L"pic.XyZ");
    auto src = Surface(3, 2, clRed);
    // Writes BMP data whatever the extension says, which is what both registered classes can read.
    src->SaveToFile(file);

    TPicture::RegisterFileFormat(L"xyz", L"A pictures", TGraphicA::StaticClass());
    TPicture::RegisterFileFormat(L".XYZ", L"B pictures", TGraphicB::StaticClass());
    EXPECT_EQ(TPicture::FileFormatClass(L".xyz"), TGraphicB::StaticClass());
    EXPECT_EQ(TPicture::FileFormatDescription(L"XYZ"), L"B pictures");
    TPicture p;
    int changes = 0;
    p.OnChange = [&](TObject*) { ++changes; };
    p.LoadFromFile(file);
    ASSERT_TRUE(p.Graphic());
    EXPECT_EQ(p.Graphic()->ClassName(), L"TGraphicB");
    EXPECT_EQ(p.Width(), 3);
    EXPECT_GT(changes, 0);

    // Removing the newer class brings the older registration back, so the newer one had hidden it
    // and not overwritten it.
    TPicture::UnregisterGraphicClass(TGraphicB::StaticClass());
    EXPECT_EQ(TPicture::FileFormatClass(L"xyz"), TGraphicA::StaticClass());
    p.LoadFromFile(file);
    EXPECT_EQ(p.Graphic()->ClassName(), L"TGraphicA");
    // Also puts the registry, which is shared by the whole process, back as it was for the tests
    // that follow.
    TPicture::UnregisterGraphicClass(TGraphicA::StaticClass());
    EXPECT_EQ(TPicture::FileFormatClass(L"xyz"), nullptr);
    EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { p.LoadFromFile(file); }), L"Unknown picture file extension (.xyz)");
    EXPECT_EQ(p.Graphic()->ClassName(), L"TGraphicA");  // the old picture stays
    DeleteFileW(file.c_str());
    // The built-in formats.
    EXPECT_EQ(TPicture::FileFormatClass(L"bmp"), TBitmap::StaticClass());
    EXPECT_EQ(TPicture::FileFormatClass(L"ico"), TIcon::StaticClass());
    EXPECT_EQ(TPicture::FileFormatClass(L"emf"), TMetafile::StaticClass());
}

TEST(Picture, StoredDataIsTheClassNameAndTheGraphicsData) {
    TPicture p;
    auto src = Surface(2, 2, clRed);
    p.SetGraphic(src.get());
    ASSERT_NE(p.Graphic(), src.get());  // a copy
    TMemoryStream s;
    {
        // The inner block ends the writer before the stream is looked at, so the bytes checked do
        // not depend on whether it buffers.
        TWriter w(&s);
        w.WriteProperties(&p);
    }
    std::string bytes = Bytes(s);
    // The literal is split because "D" and "a" are hex digits and would otherwise be read as part
    // of the \x04 escape.
    std::string head = std::string("\x04" "Data", 5) + char(vaBinary);
    // Asserted because the fixed offsets below rest on it: 5 bytes of name and 1 of type, the
    // 32-bit length at 6, the class name with its length byte at 10, the graphic's data at 18.
    ASSERT_EQ(bytes.substr(0, 6), head);
    std::uint32_t length;
    std::memcpy(&length, bytes.data() + 6, 4);
    EXPECT_EQ(bytes.substr(10, 8), std::string("\x07TBitmap", 8));
    TMemoryStream bitmapData;
    src->WriteData(&bitmapData);
    // The length covers the 8 bytes of class name too, so they are taken off. What remains is the
    // same stored form that WriteData gives for the bitmap alone.
    EXPECT_EQ(bytes.substr(18, length - 8), Bytes(bitmapData));

    s.SetPosition(0);
    TPicture q;
    TReader r(&s);
    // The reader gets an empty picture, so the kind of graphic it makes comes from the stored
    // class name.
    r.ReadProperty(&q);
    ASSERT_TRUE(dynamic_cast<TBitmap*>(q.Graphic()));
    EXPECT_EQ(Hex(q.Bitmap()->Canvas()->Pixels(1, 1)), Hex(clRed));
}

TEST(Picture, KindAccessorsReplaceOtherKinds) {
    TPicture p;
    // Asking an empty picture for a bitmap makes an empty one and keeps it, so the second call
    // returns the same object.
    TBitmap* b = p.Bitmap();
    EXPECT_TRUE(b->Empty());
    EXPECT_EQ(p.Bitmap(), b);
    // The icon takes the bitmap's place as the picture's graphic; b must not be used after this.
    TIcon* i = p.Icon();
    EXPECT_EQ(p.Graphic(), i);
    p.Assign(nullptr);
    EXPECT_EQ(p.Graphic(), nullptr);
}

// ---------------------------------------------------------------------------
// Icons, metafiles, resources
// ---------------------------------------------------------------------------

TEST(Icon, ResourceIconsDrawAndSaveAsIconFiles) {
    TIcon icon;
    // The size is set before loading to choose the image wanted. Once an icon is loaded its size
    // is fixed, as the SetWidth check further down shows.
    icon.SetSize(16, 16);
    icon.LoadFromResourceName(GetModuleHandleW(nullptr), L"AE_TEST_ICON");
    EXPECT_EQ(icon.Width(), 16);
    EXPECT_EQ(icon.Height(), 16);
    auto dst = Surface(20, 20, clWhite);
    dst->Canvas()->Draw(2, 2, &icon);
    // The generated icon: red with a transparent border of one pixel.
    EXPECT_EQ(Hex(PixelAt(*dst, 2, 2)), Hex(clWhite));
    // The icon was drawn at (2, 2), so this is its pixel (8, 8), well inside the border.
    EXPECT_EQ(Hex(PixelAt(*dst, 10, 10)), Hex(clRed));
    TMemoryStream s;
    icon.SaveToStream(&s);
    s.SetPosition(0);
    TIcon copy;
    copy.SetSize(16, 16);
    copy.LoadFromStream(&s);
    EXPECT_EQ(copy.Width(), 16);
    auto dst2 = Surface(20, 20, clWhite);
    dst2->Canvas()->Draw(2, 2, &copy);
    EXPECT_EQ(Hex(PixelAt(*dst2, 10, 10)), Hex(clRed));
    EXPECT_EQ(Hex(PixelAt(*dst2, 2, 2)), Hex(clWhite));
    EXPECT_EQ(MessageOf<EInvalidGraphicOperation>([&] { copy.SetWidth(32); }), L"Cannot change the size of an icon");
    EXPECT_EQ(MessageOf<EResNotFound>([&] { icon.LoadFromResourceName(GetModuleHandleW(nullptr), L"NO_SUCH"); }),
              L"Resource NO_SUCH not found");
    TIcon broken;
    // Just the icon file's header, announcing one image with no directory entry behind it. The
    // length is given because the bytes contain zeros.
    EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { LoadBytes(broken, std::string("\0\0\1\0\1\0", 6)); }),
              L"Icon image is not valid");
}

TEST(Resources, BitmapsCursorsAndDataByNameAndNumber) {
    HINSTANCE inst = GetModuleHandleW(nullptr);
    TBitmap b;
    b.LoadFromResourceName(inst, L"AE_TEST_BITMAP");
    EXPECT_EQ(b.Width(), 4);
    EXPECT_EQ(b.Height(), 3);
    EXPECT_EQ(Hex(b.Canvas()->Pixels(0, 0)), Hex(clRed));
    EXPECT_EQ(Hex(b.Canvas()->Pixels(3, 2)), Hex(clBlue));
    TBitmap byId;
    byId.LoadFromResourceID(inst, 101);
    EXPECT_EQ(Hex(byId.Canvas()->Pixels(3, 2)), Hex(clBlue));
    // Baseline for the cursor handles: two more while the block runs, and no difference of any
    // kind once the two owners have gone out of scope.
    Counts before;
    {
        TCursorHandle cursor = LoadCursorResource(inst, L"AE_TEST_CURSOR");
        EXPECT_TRUE(cursor);
        TCursorHandle byNumber = LoadCursorResource(inst, 102);
        EXPECT_TRUE(byNumber);
        EXPECT_EQ(LiveHandleCount(THandleKind::Cursor), before.n[int(THandleKind::Cursor)] + 2);
    }
    EXPECT_EQ(before.Diff(Counts()), L"");
    EXPECT_EQ(MessageOf<EResNotFound>([&] { LoadCursorResource(inst, L"NO_CURSOR"); }), L"Resource NO_CURSOR not found");
    std::string data = ResourceBytes(inst, L"AE_TEST_DATA", L"PNGDATA");
    EXPECT_EQ(data, "custom bytes");
    EXPECT_EQ(ResourceBytes(inst, 103, L"PNGDATA"), "custom bytes");
    EXPECT_EQ(MessageOf<EResNotFound>([&] { ResourceBytes(inst, L"NONE", L"PNGDATA"); }), L"Resource NONE not found");
    // Holds because the code under test is linked into the test program, so its module is the
    // program itself.
    EXPECT_EQ(MainInstance(), inst);
}

TEST(Metafile, RecordedPicturesPlayBackAndSurviveBothFileForms) {
    TMetafile m;
    {
        // Recording lasts as long as the canvas does. The inner block destroys it, and the
        // metafile has its picture after that.
        TMetafileCanvas c(&m, nullptr);
        c.Brush()->SetColor(clRed);
        // Without an outline the rectangle is plain red. GDI also draws it a pixel smaller with
        // such a pen, one reason why the width is compared with a tolerance of 2.
        c.Pen()->SetStyle(psClear);
        c.Rectangle(0, 0, 50, 50);
    }
    ASSERT_FALSE(m.Empty());
    EXPECT_GT(m.MMWidth(), 0);
    EXPECT_NEAR(m.Width(), 50, 2);
    auto dst = Surface(60, 60);
    dst->Canvas()->StretchDraw(Rect(0, 0, 40, 40), &m);
    EXPECT_EQ(Hex(PixelAt(*dst, 20, 20)), Hex(clRed));
    EXPECT_EQ(Hex(PixelAt(*dst, 50, 50)), Hex(clWhite));
    for (bool enhanced : {true, false}) {
        // Chooses the form SaveToStream writes. Loading is not told which one it gets, so Enhanced
        // on the new object has to come from the data.
        m.SetEnhanced(enhanced);
        TMemoryStream s;
        m.SaveToStream(&s);
        s.SetPosition(0);
        TMetafile back;
        back.LoadFromStream(&s);
        EXPECT_EQ(back.Enhanced(), enhanced);
        auto d = Surface(60, 60);
        d->Canvas()->StretchDraw(Rect(0, 0, 40, 40), &back);
        EXPECT_EQ(Hex(PixelAt(*d, 20, 20)), Hex(clRed)) << enhanced;
    }
    TMetafile bad;
    EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { LoadBytes(bad, std::string(100, 'x')); }), L"Metafile is not valid");
}

}  // namespace
