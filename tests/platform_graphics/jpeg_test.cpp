// TJPEGImage: pictures encoded by libjpeg in the test itself, damaged and
// truncated files, and a replaced table of error handlers; pictures of
// every kind of the library in a stored form.
#include "graphics_test_util.h"

#include "platform/graphics/jpeg.h"
#include "platform/rtl/scopeguard.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

using namespace gt;

namespace {

// A width x height JPEG of the pixel function's colours (grey: one channel).
template <class Pixel>
std::string EncodeJpeg(int width, int height, bool grey, Pixel pixel) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error manager is in place before jpeg_create_compress, which may already report errors
    // through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // With a null buffer and a size of 0, jpeg_mem_dest allocates the output with malloc and
    // enlarges it as needed.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = grey ? 1 : 3;
    c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so that is set first, and the quality
    // afterwards because the defaults would overwrite it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    // Holds one row, used again for each line: width bytes for grey, three times that for colour.
    std::vector<unsigned char> row(static_cast<size_t>(width) * c.input_components);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            TColor col = pixel(x, y);
            if (grey) {
                // A grey picture takes its level from the red channel alone, so the pixel function
                // should return equal channels.
                row[x] = ColorRed(col);
            } else {
                row[3 * x] = ColorRed(col);
                row[3 * x + 1] = ColorGreen(col);
                row[3 * x + 2] = ColorBlue(col);
            }
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    // The size is final only after jpeg_finish_compress, and the bytes are copied before the
    // buffer is freed.
    std::string data(reinterpret_cast<char*>(out), size);
    jpeg_destroy_compress(&c);
    // jpeg_destroy_compress leaves the output buffer alone; the caller has to free it.
    std::free(out);
    return data;
}

std::string RedBlue() {
    // The edge at x = 16 lies on a block boundary, also for the 16-pixel units of halved chroma,
    // so each block holds a single colour and stays close to it.
    return EncodeJpeg(32, 16, false, [](int x, int) { return x < 16 ? clRed : clBlue; });
}

// The picture cut short in the middle of its entropy-coded data.
std::string Truncated() {
    std::string data = RedBlue();
    // FF DA marks the start of the scan. Everything before it is kept, with half of what follows:
    // for a marker at 600 in 800 bytes the cut is at 700.
    size_t sos = data.find("\xFF\xDA");
    return data.substr(0, sos + (data.size() - sos) / 2);
}

void Load(TJPEGImage& j, const std::string& bytes) {
    // The stream ends with this call, so whatever the image decodes later has to come from data it
    // holds itself.
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    s.SetPosition(0);
    j.LoadFromStream(&s);
}

// JPEG loses detail, so colours are compared channel by channel within a tolerance, not for
// equality.
bool Near(TColor a, TColor b, int tolerance = 24) {
    return std::abs(ColorRed(a) - ColorRed(b)) <= tolerance && std::abs(ColorGreen(a) - ColorGreen(b)) <= tolerance &&
           std::abs(ColorBlue(a) - ColorBlue(b)) <= tolerance;
}

// Restores the default handlers at the end of a test that replaced them.
struct HandlerGuard {
    // The handlers are shared by the whole program. A destructor puts them back even when a test
    // returns early from a failed assertion.
    ~HandlerGuard() { SetJPEGErrorHandlers(DefaultJPEGErrorHandlers()); }
};

TEST(Jpeg, DecodesAPictureMadeByLibjpeg) {
    TJPEGImage j;
    Load(j, RedBlue());
    EXPECT_EQ(j.Width(), 32);
    EXPECT_EQ(j.Height(), 16);
    EXPECT_FALSE(j.Grayscale());
    auto dst = Surface(40, 20);
    // At (4, 2) the picture covers x from 4 to 35. Probe 8 is its column 4, red; probe 30 is
    // column 26, blue; probe 38 lies to the right of it and stays white.
    dst->Canvas()->Draw(4, 2, &j);
    EXPECT_TRUE(Near(PixelAt(*dst, 8, 8), clRed)) << Hex(PixelAt(*dst, 8, 8));
    EXPECT_TRUE(Near(PixelAt(*dst, 30, 8), clBlue)) << Hex(PixelAt(*dst, 30, 8));
    EXPECT_EQ(Hex(PixelAt(*dst, 38, 8)), Hex(clWhite));
    EXPECT_EQ(j.Bitmap()->PixelFormat(), pf24bit);
    // Saving gives back the file's own bytes; assigning to a bitmap decodes.
    TMemoryStream s;
    j.SaveToStream(&s);
    // Encoding the same pixels again gives the same length, so a fresh picture serves as the
    // measure.
    EXPECT_EQ(s.Size(), static_cast<std::int64_t>(RedBlue().size()));
    TBitmap b;
    b.Assign(&j);
    EXPECT_EQ(b.Width(), 32);
    EXPECT_TRUE(Near(b.Canvas()->Pixels(2, 2), clRed));
    EXPECT_EQ(MessageOf<EInvalidGraphicOperation>([&] { j.SetWidth(3); }), L"Cannot change the size of a JPEG image");
}

TEST(Jpeg, GreyPicturesDecodeToEightBitGrey) {
    TJPEGImage j;
    Load(j, EncodeJpeg(16, 16, true, [](int x, int) { return x < 8 ? MakeColor(40, 40, 40) : MakeColor(200, 200, 200); }));
    EXPECT_TRUE(j.Grayscale());
    EXPECT_EQ(j.Bitmap()->PixelFormat(), pf8bit);
    // The tolerance is tighter than for colour, as a grey picture goes through no colour
    // conversion and each 8-pixel half is one flat level.
    EXPECT_TRUE(Near(j.Bitmap()->Canvas()->Pixels(2, 2), MakeColor(40, 40, 40), 8));
    EXPECT_TRUE(Near(j.Bitmap()->Canvas()->Pixels(13, 2), MakeColor(200, 200, 200), 8));
}

TEST(Jpeg, DamagedPicturesRaiseTheJpegErrorWithItsCode) {
    std::string bad = RedBlue();
    // A JPEG starts with FF D8. Without the FF there is no start marker, and loading itself
    // raises.
    bad[0] = 'X';
    TJPEGImage j;
    EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { Load(j, bad); }), L"JPEG error #" + IntToStr(JERR_NO_SOI));
    EXPECT_TRUE(j.Empty());
    // A broken frame header (a component count of 0).
    std::string frame = RedBlue();
    size_t sof = frame.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // From the FF C0 marker the frame header holds marker (2 bytes), length (2), precision (1),
    // height (2) and width (2), so the component count is at offset 9.
    frame[sof + 9] = 0;
    std::wstring message = MessageOf<EInvalidGraphic>([&] {
        // Loading and decoding share the lambda, so the error may come from either of them.
        Load(j, frame);
        j.DIBNeeded();
    });
    // Only the 12 characters of the prefix are compared, which leaves the code number open.
    EXPECT_EQ(message.substr(0, 12), L"JPEG error #") << message;
    // A file cut short decodes as far as it goes.
    Load(j, Truncated());
    EXPECT_EQ(j.Bitmap()->Width(), 32);
}

// Not derived from any exception class of the library, so catching it shows that the handler's own
// exception comes through unchanged.
struct CustomJpegError {
    int code;
};
int warnings = 0;

TEST(Jpeg, ReplacedHandlersAreUsed) {
    HandlerGuard guard;
    TJPEGErrorHandlers h;
    // libjpeg does not expect error_exit to return, so the handler leaves by throwing, with the
    // message code inside.
    h.error_exit = [](jpeg_common_struct* cinfo) { throw CustomJpegError{cinfo->err->msg_code}; };
    h.emit_message = [](jpeg_common_struct*, int level) {
        // libjpeg passes -1 for a warning about damaged data and 0 or more for trace messages,
        // which are not counted.
        if (level < 0) ++warnings;
    };
    SetJPEGErrorHandlers(h);
    EXPECT_TRUE(JPEGErrorHandlers().output_message);  // unset slots take the defaults
    std::string bad = RedBlue();
    // This time the second byte of the start marker is broken, which gives the same error code.
    bad[1] = 0;
    TJPEGImage j;
    try {
        Load(j, bad);
        ADD_FAILURE() << "nothing raised";
    } catch (const CustomJpegError& e) {
        EXPECT_EQ(e.code, JERR_NO_SOI);
    }
    // Set to zero again so that only warnings from the truncated picture are counted.
    warnings = 0;
    Load(j, Truncated());
    // Decoding is asked for explicitly, since it is the decoder that runs into the missing data.
    j.DIBNeeded();
    EXPECT_GT(warnings, 0);  // premature end of file
}

TEST(Jpeg, AnExceptionFromAHandlerInsideLibjpegStopsTheDecoding) {
    HandlerGuard guard;
    TJPEGErrorHandlers h;
    h.emit_message = [](jpeg_common_struct* cinfo, int level) {
        // Turns a warning, which decoding would otherwise survive, into an exception thrown from
        // within libjpeg. The other slots stay unset.
        if (level < 0) throw EInvalidGraphic(L"warning " + IntToStr(cinfo->err->msg_code));
    };
    SetJPEGErrorHandlers(h);
    TJPEGImage j;
    // Loading is outside the check and must succeed; the exception is expected only once DIBNeeded
    // decodes.
    Load(j, Truncated());
    EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { j.DIBNeeded(); }), L"warning " + IntToStr(JWRN_JPEG_EOF));
    // The next picture decodes normally once the defaults are back.
    SetJPEGErrorHandlers(DefaultJPEGErrorHandlers());
    Load(j, RedBlue());
    EXPECT_EQ(j.Bitmap()->Height(), 16);
}

TEST(Jpeg, PicturesLoadJpegFilesByExtension) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    // The process id keeps test programs that run at the same time from using the same file.
    std::wstring file = std::wstring(dir) + L"ae_graphics_" + IntToStr(GetCurrentProcessId()) + L".jpg";
    std::string data = RedBlue();
    {
        // The inner scope closes the file before the picture opens it.
        TFileStream f(file, fmCreate);
        f.WriteBuffer(data.data(), static_cast<int>(data.size()));
    }
    TPicture p;
    p.LoadFromFile(file);
    EXPECT_TRUE(dynamic_cast<TJPEGImage*>(p.Graphic()));
    EXPECT_EQ(p.Width(), 32);
    DeleteFileW(file.c_str());
}

// ---------------------------------------------------------------------------
// Stored pictures
// ---------------------------------------------------------------------------

// A component that stores four pictures.
class TPictureHolder : public TComponent {
    AE_CLASS(TPictureHolder, TComponent)
public:
    explicit TPictureHolder(TComponent* owner) : TComponent(owner) {}
    static constexpr const wchar_t* Names[4] = {L"Bitmap", L"Icon", L"Metafile", L"Jpeg"};
    TPicture pictures[4];
    void DefinePublishedProperties(TFiler& f) override {
        TComponent::DefinePublishedProperties(f);
        // Each picture is stored under its own name, so Names and pictures must keep the same
        // order.
        for (int i = 0; i < 4; ++i) f.DefineObjectProperty(Names[i], &pictures[i]);
    }
};

// The colour of the picture drawn at its size on white, at (x, y).
TColor DrawnPixel(TGraphic* graphic, int x, int y) {
    // The white ground makes transparent parts of the picture come out as white.
    auto surface = Surface(graphic->Width(), graphic->Height());
    surface->Canvas()->Draw(0, 0, graphic);
    return PixelAt(*surface, x, y);
}

TEST(StoredPictures, EveryKindReadsBackByItsClassNameAlone) {
    // Each kind is known to the class registry from the start.
    EXPECT_EQ(GetClass(L"TBitmap"), TBitmap::StaticClass());
    EXPECT_EQ(GetClass(L"TIcon"), TIcon::StaticClass());
    EXPECT_EQ(GetClass(L"TMetafile"), TMetafile::StaticClass());
    EXPECT_EQ(GetClass(L"TJPEGImage"), TJPEGImage::StaticClass());

    TPictureHolder stored(nullptr);
    stored.SetName(L"Pictures");
    {
        // The sources end with this block, before anything is written, so the holder's pictures
        // must stand on their own by then.
        auto bitmap = Surface(5, 4, clBlue);
        stored.pictures[0].SetGraphic(bitmap.get());
        TIcon icon;
        icon.SetSize(16, 16);
        icon.LoadFromResourceName(GetModuleHandleW(nullptr), L"AE_TEST_ICON");
        stored.pictures[1].SetGraphic(&icon);
        TMetafile metafile;
        {
            TMetafileCanvas c(&metafile, nullptr);
            c.Brush()->SetColor(clRed);
            // No outline is drawn, so the brush alone colours the rectangle and the corner pixel
            // probed later is red.
            c.Pen()->SetStyle(psClear);
            c.Rectangle(0, 0, 30, 20);
        }
        stored.pictures[2].SetGraphic(&metafile);
        TJPEGImage jpeg;
        Load(jpeg, RedBlue());
        stored.pictures[3].SetGraphic(&jpeg);
    }
    TMemoryStream stream;
    stream.WriteComponent(&stored);

    // The file formats do not matter: with every format of the four kinds
    // removed (as an image library's end removes its own), they still read.
    for (TGraphicClass kind : {TBitmap::StaticClass(), TIcon::StaticClass(), TMetafile::StaticClass(),
                               TJPEGImage::StaticClass()})
        TPicture::UnregisterGraphicClass(kind);
    // The formats are shared by the whole program and other tests load files by extension, so the
    // guard registers them again even if an assertion below ends the test early.
    const TScopeGuard restoreFormats([] {
        TPicture::RegisterFileFormat(L"bmp", L"Bitmaps", TBitmap::StaticClass());
        TPicture::RegisterFileFormat(L"ico", L"Icons", TIcon::StaticClass());
        TPicture::RegisterFileFormat(L"emf", L"Enhanced Metafiles", TMetafile::StaticClass());
        TPicture::RegisterFileFormat(L"wmf", L"Metafiles", TMetafile::StaticClass());
        TPicture::RegisterFileFormat(L"jpg", L"JPEG Image File", TJPEGImage::StaticClass());
        TPicture::RegisterFileFormat(L"jpeg", L"JPEG Image File", TJPEGImage::StaticClass());
    });
    // Confirms that the formats are really gone; otherwise the reading below would prove nothing.
    ASSERT_EQ(TPicture::FileFormatClass(L"bmp"), nullptr);

    stream.SetPosition(0);
    TPictureHolder read(nullptr);
    stream.ReadComponent(&read);
    const TClass kinds[4] = {TBitmap::StaticClass(), TIcon::StaticClass(), TMetafile::StaticClass(),
                             TJPEGImage::StaticClass()};
    // Each picture must come back as its own class and with the size it had when stored.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(UTF8Encode(TPictureHolder::Names[i]));
        TGraphic* graphic = read.pictures[i].Graphic();
        ASSERT_NE(graphic, nullptr);
        EXPECT_EQ(graphic->ClassType(), kinds[i]);
        EXPECT_EQ(graphic->Width(), stored.pictures[i].Width());
        EXPECT_EQ(graphic->Height(), stored.pictures[i].Height());
    }
    EXPECT_EQ(read.pictures[0].Width(), 5);
    EXPECT_EQ(read.pictures[1].Width(), 16);
    // The drawn rectangle is 30 wide, but a metafile's size may differ slightly from what was
    // drawn, so 2 pixels either way are allowed.
    EXPECT_NEAR(read.pictures[2].Width(), 30, 2);
    EXPECT_EQ(read.pictures[3].Width(), 32);
    EXPECT_EQ(Hex(read.pictures[0].Bitmap()->Canvas()->Pixels(0, 0)), Hex(clBlue));
    // The icon has a transparent border of one pixel around red.
    EXPECT_EQ(Hex(DrawnPixel(read.pictures[1].Graphic(), 0, 0)), Hex(clWhite));
    EXPECT_EQ(Hex(DrawnPixel(read.pictures[1].Graphic(), 1, 1)), Hex(clRed));
    EXPECT_EQ(Hex(DrawnPixel(read.pictures[2].Graphic(), 0, 0)), Hex(clRed));
    // Only the JPEG is compared with a tolerance; the other three kinds must give the exact
    // colour.
    EXPECT_TRUE(Near(DrawnPixel(read.pictures[3].Graphic(), 0, 0), clRed));
}

}  // namespace
