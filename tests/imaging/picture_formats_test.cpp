// The start-up registrations (the PNG object, the JPEG error handlers, the
// image-format library's extensions) and their order, the format list's
// rules, a stored PNG object, TPNGGraphic as a bitmap, and the JPEG error
// handlers.
#include "imaging/GraphicLib_picture.h"
#include "imaging/JPG.h"
#include "imaging/imaging_units.h"
#include "imaging/pngimage_graphic.h"
#include "platform/graphics/jpeg.h"
#include "platform/rtl/filer.h"
#include "tests/imaging/imaging_test_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// A file of this test program in the temporary folder, deleted at the end.
class TempFile {
public:
    // The process id keeps test programs running side by side apart. Within one process, the same
    // name means the same file, and fmCreate replaces its contents.
    TempFile(const std::wstring& name, std::string_view bytes) {
        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        // GetTempPathW returns the folder with its closing backslash, so the name can follow
        // directly.
        path_ = std::wstring(folder) + L"ae_imaging_" + std::to_wstring(GetCurrentProcessId()) + L"_" + name;
        // The stream is closed when the constructor ends, which lets the tests open the file by
        // its path.
        TFileStream file(path_, fmCreate);
        file.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    }
    // Windows does not delete a file that is still held open without delete sharing, so a test has
    // to declare its TempFile before any stream on it; the stream is then destroyed first.
    ~TempFile() { DeleteFileW(path_.c_str()); }
    const std::wstring& Path() const { return path_; }

private:
    std::wstring path_;
};

// Finishes and starts the units again, so that a test that changed the
// registrations leaves them as the program has them.
void Restart() {
    FinishImaging();
    StartImaging();
}

class PictureFormats : public testing::Test {
protected:
    // Runs once before the first test of the suite; after that, each TearDown provides the started
    // units for the next test.
    static void SetUpTestSuite() { StartImaging(); }
    // Also runs after a failed ASSERT, so a test that stopped halfway does not hand its changed
    // registrations to the next one.
    void TearDown() override { Restart(); }
};

// Two pixels in one row: 10 20 30 with alpha FF and 40 50 60 with alpha 80, in hexadecimal. Tests
// below rely on the width of 2 and on the alpha channel.
std::string RgbaPng() { return MakePng(2, 1, 8, 6, {std::string("\x10\x20\x30\xFF\x40\x50\x60\x80", 8)}); }

TEST_F(PictureFormats, StartUpRegistersElevenExtensionsAfterThePngObject) {
    // Descriptions are compared letter by letter, spelling included, so a registered text and its
    // line here have to change together. Several extensions share a class: four belong to
    // TJPEGImage, three to TBitmap and two to TMetafile.
    struct Case {
        const wchar_t* extension;
        TGraphicClass graphicClass;
        const wchar_t* description;
    } cases[] = {
        {L"bmp", TBitmap::StaticClass(), L"Windows bitmaps"},
        {L"ico", TIcon::StaticClass(), L"Windows icons"},
        {L"wmf", TMetafile::StaticClass(), L"Windows metafiles"},
        {L"emf", TMetafile::StaticClass(), L"Windows enhanced meta files"},
        {L"jfif", TJPEGImage::StaticClass(), L"JFIF images"},
        {L"jpg", TJPEGImage::StaticClass(), L"JPG images"},
        {L"jpe", TJPEGImage::StaticClass(), L"JPE images"},
        {L"jpeg", TJPEGImage::StaticClass(), L"JPEG images"},
        {L"rle", TBitmap::StaticClass(), L"Run length encoded Windows bitmaps"},
        {L"dib", TBitmap::StaticClass(), L"Device independant Windows bitmaps"},
        {L"png", TPNGGraphic::StaticClass(), L"Portable network graphic images"},
    };
    TFileFormatList* list = FileFormatList();
    ASSERT_NE(list, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.extension, c.extension + std::wcslen(c.extension)));
        // The first two checks ask TPicture, the third the library's own list; a registration has
        // to show up in both.
        EXPECT_EQ(TPicture::FileFormatClass(c.extension), c.graphicClass);
        EXPECT_EQ(TPicture::FileFormatDescription(c.extension), c.description);
        EXPECT_GE(list->IndexOfExtension(c.extension), 0);
    }
    // The PNG object's registration is there too, older than the library's.
    int object = -1, graphic = -1, index = 0;
    // "png" is registered twice, once for each class, so both entries are looked up by class and
    // their positions compared.
    for (const TPicture::TFileFormat& f : TPicture::FileFormats()) {
        if (f.Extension == L"png" && f.GraphicClass == TPNGObject::StaticClass()) object = index;
        if (f.Extension == L"png" && f.GraphicClass == TPNGGraphic::StaticClass()) graphic = index;
        ++index;
    }
    EXPECT_GE(object, 0);
    // The higher position is the later registration, and it is the one that answered for "png" in
    // the loop above.
    EXPECT_GT(graphic, object);
    EXPECT_EQ(JPEGErrorHandlers().error_exit, &JpegErrorExit);
    EXPECT_EQ(JPEGErrorHandlers().reset_error_mgr, &JpegResetErrorMgr);
}

TEST_F(PictureFormats, PngFilesReachTheNewestRegistration) {
    TempFile file(L"picture.png", RgbaPng());
    TPicture picture;
    picture.LoadFromFile(file.Path());
    // Gives null when another class read the file, so the cast itself tells which registration was
    // chosen.
    auto* png = dynamic_cast<TPNGGraphic*>(picture.Graphic());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->PixelFormat(), pf32bit);

    // Without the library's "png", the PNG object reads them.
    FileFormatList()->RemoveFormat(L"", TPNGGraphic::StaticClass());
    // Both lookups ask the library's list alone. It no longer knows "png", although TPicture still
    // has the PNG object's entry, which the next load uses.
    EXPECT_EQ(FileFormatList()->IndexOfClass(TPNGGraphic::StaticClass()), -1);
    EXPECT_EQ(FileFormatList()->IndexOfExtension(L"png"), -1);
    picture.LoadFromFile(file.Path());
    // The same TPicture is used again, so its graphic has to be replaced by one of another class.
    ASSERT_NE(dynamic_cast<TPNGObject*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 2);

    // After the end of the units nothing reads them, and the class library's
    // JPEG handlers are back.
    FinishImaging();
    // The list goes away with the units, so a pointer to it must not be kept across FinishImaging;
    // after StartImaging it has to be fetched again.
    EXPECT_EQ(FileFormatList(), nullptr);
    EXPECT_EQ(TPicture::FileFormatClass(L"png"), nullptr);
    Outcome outcome = Capture([&] { picture.LoadFromFile(file.Path()); });
    EXPECT_EQ(outcome.error, "EInvalidGraphic");
    EXPECT_EQ(outcome.message, L"Unknown picture file extension (.png)");
    EXPECT_EQ(JPEGErrorHandlers().error_exit, DefaultJPEGErrorHandlers().error_exit);

    // Starting after a finish has to bring back the full set, which Restart also depends on.
    StartImaging();
    picture.LoadFromFile(file.Path());
    EXPECT_NE(dynamic_cast<TPNGGraphic*>(picture.Graphic()), nullptr);
}

TEST_F(PictureFormats, AStoredPngObjectReadsBackWhileAnotherClassOwnsTheExtension) {
    TPicture stored;
    {
        TPNGObject png;
        LoadReader1(png, RgbaPng());
        // png is destroyed at the end of this block while stored is used until the end of the
        // test, so the picture has to hold a copy of its own.
        stored.SetGraphic(&png);
    }
    TMemoryStream stream;
    {
        // The writer is destroyed before the stream is rewound, so nothing it may still hold back
        // is missing when the reader starts.
        TWriter writer(&stream);
        writer.WriteProperties(&stored);
    }
    // The test means something only while "png" belongs to the other class: the stored object then
    // has to be found by its class name, not by the extension.
    ASSERT_EQ(TPicture::FileFormatClass(L"png"), TPNGGraphic::StaticClass());
    EXPECT_EQ(GetClass(L"TPNGObject"), TPNGObject::StaticClass());
    stream.SetPosition(0);
    TPicture read;
    TReader reader(&stream);
    reader.ReadProperty(&read);
    auto* png = dynamic_cast<TPNGObject*>(read.Graphic());
    ASSERT_NE(png, nullptr);
    // Both objects go through the same encoder, so equal files show that the picture survived the
    // round trip.
    EXPECT_EQ(SaveReader1(*png), SaveReader1(*static_cast<TPNGObject*>(stored.Graphic())));
}

TEST_F(PictureFormats, FormatListRules) {
    // This reference ends with the list, which TearDown discards, so it must not outlive the test.
    TFileFormatList& list = *FileFormatList();
    EXPECT_EQ(list.IndexOfExtension(L"PNG"), list.IndexOfExtension(L"png"));
    EXPECT_EQ(list.IndexOfExtension(L""), -1);
    // Taken before the call so that a registration added by it would show in the count.
    std::size_t registrations = TPicture::FileFormats().size();
    list.AddFormat(L"", L"Nothing", L"", ftRaster, false, TBitmap::StaticClass());
    EXPECT_EQ(TPicture::FileFormats().size(), registrations);

    // The fifth argument decides about an extension already taken: false raises, even for the
    // class that owns it, while true in the call further down moves it to the new class.
    Outcome twice = Capture([&] { list.AddFormat(L"png", L"", L"", ftRaster, false, TPNGGraphic::StaticClass()); });
    EXPECT_EQ(twice.error, "EInvalidGraphic");
    EXPECT_EQ(twice.message, L"Attempt to register png twice.");

    // Replacing moves the extension; a class left without one leaves the list.
    list.AddFormat(L"png", L"Images of the PNG object", L"", ftRaster, true, TPNGObject::StaticClass());
    EXPECT_EQ(TPicture::FileFormatClass(L"png"), TPNGObject::StaticClass());
    EXPECT_EQ(TPicture::FileFormatDescription(L"png"), L"Images of the PNG object");
    // "png" was the only extension of TPNGGraphic, so moving it leaves the class with none.
    EXPECT_EQ(list.IndexOfClass(TPNGGraphic::StaticClass()), -1);
    EXPECT_GE(list.IndexOfClass(TPNGObject::StaticClass()), 0);

    // Removing extensions one by one: the class goes with its last one, and
    // is then unregistered from TPicture.
    list.RemoveFormat(L"rle", TBitmap::StaticClass());
    // Removing an extension that is already gone must neither raise nor touch the class, which
    // still has "bmp" and "dib".
    list.RemoveFormat(L"rle", TBitmap::StaticClass());
    EXPECT_EQ(list.IndexOfExtension(L"rle"), -1);
    EXPECT_GE(list.IndexOfClass(TBitmap::StaticClass()), 0);
    EXPECT_EQ(TPicture::FileFormatClass(L"bmp"), TBitmap::StaticClass());
    list.RemoveFormat(L"bmp", TBitmap::StaticClass());
    list.RemoveFormat(L"dib", TBitmap::StaticClass());
    EXPECT_EQ(list.IndexOfClass(TBitmap::StaticClass()), -1);
    // With its last extension gone, the class is no longer found through TPicture either; the JPEG
    // check below shows that other classes are left alone.
    EXPECT_EQ(TPicture::FileFormatClass(L"bmp"), nullptr);
    EXPECT_EQ(TPicture::FileFormatClass(L"jpg"), TJPEGImage::StaticClass());
}

// --- TPNGGraphic ----------------------------------------------------------------------

// The bitmap's rows are the rows the reader decodes, in the pixel format of
// their bit count.
TEST(PngGraphicPicture, LoadsThePixelsOfTheReaderIntoTheBitmap) {
    // The cases cover each pixel format the reader can give here, with interlaced and 16-bit
    // sources among them.
    struct Case {
        const char* fixture;
        TPixelFormat format;
    } cases[] = {
        {"ct6_d8_seq", pf32bit}, {"ct6_d16_adam7", pf32bit}, {"ct2_d8_seq", pf24bit}, {"ct0_d8_seq", pf8bit},
        {"ct4_d16_seq", pf8bit}, {"ct3_d4_seq", pf4bit}, {"ct0_d1_seq", pf1bit},  {"gamma_100000_indexed8", pf8bit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        std::string_view bytes = FixtureBytes(c.fixture);
        DibImage expected;
        // The reader used directly gives the expected rows, so this test checks the transfer into
        // the bitmap and not the decoding itself.
        LoadReader2(expected, bytes);
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
        // Writing leaves the position at the end; without the rewind the graphic would find no
        // data.
        stream.SetPosition(0);
        TPNGGraphic graphic;
        graphic.LoadFromStream(&stream);
        // Format and size are asserted, not just expected, because the row comparison below would
        // read outside a smaller bitmap.
        ASSERT_EQ(graphic.PixelFormat(), c.format);
        ASSERT_EQ(std::uint32_t(graphic.Width()), expected.Width());
        ASSERT_EQ(std::uint32_t(graphic.Height()), expected.Height());
        EXPECT_FALSE(graphic.Transparent());
        // Rows are fetched one at a time, so the two pictures may be laid out in different
        // directions in memory. The whole stride is compared, which means the padding behind the
        // pixels has to agree too.
        for (int y = 0; y < graphic.Height(); ++y)
            ASSERT_EQ(std::memcmp(graphic.ScanLine(y), expected.Row(std::uint32_t(y)), expected.Stride()), 0) << y;
        // Relies on the indexed formats coming first in TPixelFormat; only they have a palette to
        // compare.
        if (c.format <= pf8bit) {
            PALETTEENTRY entries[256];
            UINT count = GetPaletteEntries(graphic.GetPalette(), 0, 256, entries);
            ASSERT_GE(count, 1u << expected.BitCount());
            // At 4 bits this covers 16 colours, or fewer when the colour table is shorter, so the
            // loop stays inside both tables.
            for (UINT i = 0; i < (1u << expected.BitCount()) && i < expected.ColourTable.size(); ++i)
                EXPECT_EQ(entries[i].peGreen, expected.ColourTable[i].Green) << i;
        }
        EXPECT_EQ(graphic.Properties().Width, expected.Width());
    }
}

TEST(PngGraphicPicture, TransparencyAndErrorsOfAReusedPicture) {
    TPNGGraphic graphic;
    TMemoryStream keyed;
    std::string_view bytes = FixtureBytes("trns_rgb8");
    keyed.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    keyed.SetPosition(0);
    graphic.LoadFromStream(&keyed);
    EXPECT_TRUE(graphic.Transparent());
    DibImage image;
    TColorManager manager;
    TImageProperties properties;
    // Kept outside LoadReader2 so that its transparency colour can still be asked for after the
    // load.
    PngGraphicReader reader(manager, properties);
    LoadReader2(image, bytes, &reader);
    EXPECT_EQ(graphic.TransparentColor(), reader.TransparencyColour());

    TMemoryStream plain;
    bytes = FixtureBytes("ct2_d8_seq");
    plain.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    plain.SetPosition(0);
    // Loads into the graphic that was transparent a moment ago, so the flag of the old picture has
    // to be cleared.
    graphic.LoadFromStream(&plain);
    EXPECT_FALSE(graphic.Transparent());

    // Data that is no PNG: the old picture is gone.
    TMemoryStream bad;
    bytes = FixtureBytes("bad_signature");
    bad.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    bad.SetPosition(0);
    Outcome outcome = Capture([&] { graphic.LoadFromStream(&bad); });
    EXPECT_EQ(outcome.error, "EInvalidGraphic");
    EXPECT_EQ(outcome.message, L"Cannot load image. Invalid or unexpected PNG image format.");
    EXPECT_TRUE(graphic.Empty());

    // A CRC error in the image data: the picture's size stays, zero where
    // no row was decoded.
    TMemoryStream broken;
    bytes = FixtureBytes("bad_crc_idat");
    broken.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    broken.SetPosition(0);
    outcome = Capture([&] { graphic.LoadFromStream(&broken); });
    EXPECT_EQ(outcome.message, L"Cannot load image. CRC error found in PNG file.");
    EXPECT_GT(graphic.Width(), 0);
}

TEST(PngGraphicPicture, ProgressPropertiesAndAcceptance) {
    TempFile file(L"accept.png", RgbaPng());
    TempFile other(L"accept.bmp", "BM not a png at all");
    TPNGGraphic graphic;
    std::vector<TProgressStage> stages;
    std::vector<std::wstring> messages;
    // The handler holds references to the two vectors and to graphic, so it must not be called
    // after this test has ended.
    graphic.OnProgress = [&](TObject* sender, TProgressStage stage, std::uint8_t, bool, const TRect&,
                             const std::wstring& message) {
        EXPECT_EQ(sender, &graphic);
        stages.push_back(stage);
        messages.push_back(message);
    };
    graphic.LoadFromFile(file.Path());
    // Stops here when no progress was reported, since front and back need at least one element.
    ASSERT_FALSE(stages.empty());
    EXPECT_EQ(stages.front(), psStarting);
    EXPECT_EQ(messages.front(), L"Preparing...");
    EXPECT_EQ(stages.back(), psEnding);

    EXPECT_TRUE(graphic.AcceptsFile(file.Path()));
    EXPECT_FALSE(graphic.AcceptsFile(other.Path()));
    TGraphicLibGraphic base;
    // The base class knows no format, so it refuses even the file that the PNG class accepts.
    EXPECT_FALSE(base.AcceptsFile(file.Path()));

    TFileStream stream(file.Path(), fmOpenRead | fmShareDenyWrite);
    EXPECT_TRUE(graphic.AcceptsStream(&stream));
    // The check has to put the position back, because the same stream is read again right after
    // it.
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_TRUE(graphic.ReadProperties(&stream, 0));
    EXPECT_EQ(graphic.Properties().Width, 2u);
    EXPECT_TRUE(graphic.Properties().HasAlpha);
    // A refusal leaves the properties at zero, so a caller can tell by the result and by the
    // width.
    EXPECT_FALSE(base.ReadProperties(&stream, 0));
    EXPECT_EQ(base.Properties().Width, 0u);

    // Assign copies the properties with the bitmap.
    TPNGGraphic copy;
    copy.Assign(&graphic);
    EXPECT_EQ(copy.Properties().Width, 2u);
    EXPECT_EQ(copy.PixelFormat(), pf32bit);
    // One row of 2 pixels at 32 bits is 8 bytes.
    EXPECT_EQ(std::memcmp(copy.ScanLine(0), graphic.ScanLine(0), 8), 0);
}

// --- JPEG error handlers ------------------------------------------------------------

TEST(JpegErrorHandlers, EachHandlerDirectly) {
    // Zeroed structures stand in for a real decoder. The handlers called here reach their data
    // through err, so it has to be set before the first call.
    jpeg_error_mgr manager{};
    jpeg_common_struct common{};
    common.err = &manager;
    manager.msg_code = 42;
    manager.num_warnings = 3;

    const TJPEGErrorHandlers& h = JpgErrorHandlers();
    // libjpeg does not expect error_exit to return; this handler leaves by an exception that
    // carries the message code.
    Outcome outcome = Capture([&] { h.error_exit(&common); });
    EXPECT_EQ(outcome.error, "EInvalidGraphic");
    EXPECT_EQ(outcome.message, L"JPEG error #42");

    // Level -1 is libjpeg's mark for a warning, which its own handler would count; here the count
    // has to stay at 3.
    h.emit_message(&common, -1);
    h.output_message(&common);
    // The buffer has the size libjpeg promises to format_message, and its old text shows that the
    // handler really empties it.
    char text[JMSG_LENGTH_MAX] = "left over";
    h.format_message(&common, text);
    EXPECT_STREQ(text, "");
    // Checked before the reset, which would hide any change made by the calls above.
    EXPECT_EQ(manager.num_warnings, 3);
    EXPECT_EQ(manager.msg_code, 42);

    h.reset_error_mgr(&common);
    EXPECT_EQ(manager.num_warnings, 0);
    EXPECT_EQ(manager.msg_code, 0);
}

// Uses the fixture because the handlers are installed by StartImaging; the test above calls them
// without a decoder.
TEST_F(PictureFormats, InstalledJpegHandlersReportDecoderErrors) {
    TMemoryStream stream;
    // 20 is the length of the text without its closing zero.
    stream.WriteBuffer("this is no JPEG file", 20);
    stream.SetPosition(0);
    TJPEGImage jpeg;
    Outcome outcome = Capture([&] { jpeg.LoadFromStream(&stream); });
    EXPECT_EQ(outcome.error, "EInvalidGraphic");
    // The data lacks the marker that opens a JPEG file. The number comes from libjpeg's own
    // header, since the codes are enum positions and can differ between builds of the library.
    EXPECT_EQ(outcome.message, L"JPEG error #" + std::to_wstring(JERR_NO_SOI));
}

}  // namespace
