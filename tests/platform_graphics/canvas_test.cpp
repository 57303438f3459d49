// Colours, fonts (with their stored form), pens, brushes and the canvas:
// every primitive drawn into a 32-bit DIB and probed; handle sharing,
// adoption and the live counts.
#include "graphics_test_util.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/filer.h"

#include <windows.h>

#include <thread>
#include <utility>
#include <vector>

using namespace gt;

namespace {

// ---------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------

TEST(Colors, SystemColorsResolveThroughTheSystemTable) {
    // The system colour constants carry the index of the system table in their low byte under a
    // high byte of 0xFF: clBtnFace is 0xFF00000F, and 0x0F is COLOR_BTNFACE.
    struct Case {
        TColor color;
        int index;
    } cases[] = {{clBtnFace, COLOR_BTNFACE},     {clHighlight, COLOR_HIGHLIGHT}, {clWindow, COLOR_WINDOW},
                 {clBtnShadow, COLOR_BTNSHADOW}, {cl3DDkShadow, COLOR_3DDKSHADOW}, {clMenuBar, COLOR_MENUBAR},
                 {clInfoBk, COLOR_INFOBK},       {clScrollBar, COLOR_SCROLLBAR}};
    for (auto& c : cases) {
        EXPECT_TRUE(IsSystemColor(c.color));
        // The expected value is asked from the running system, so the test holds under whatever
        // colours are set there.
        EXPECT_EQ(ColorToRGB(c.color), GetSysColor(c.index)) << "system colour " << c.index;
    }
}

TEST(Colors, PlainColorsAndMarkersStayAsTheyAre) {
    // clNone and clDefault also have bits above the 24 of a colour, yet not the 0xFF high byte, so
    // they must not be taken for table indexes. ColorToRGB hands them back as they are.
    for (TColor c : {clRed, clNavy, clWhite, clBlack, clNone, clDefault, TColor(0x123456)}) {
        EXPECT_FALSE(IsSystemColor(c));
        EXPECT_EQ(ColorToRGB(c), c);
    }
    EXPECT_EQ(clNone, 0x1FFFFFFFu);
    EXPECT_EQ(clDefault, 0x20000000u);
    EXPECT_EQ(clBtnFace, 0xFF00000Fu);
    // The constexpr makes the test fail to compile if MakeColor stops being usable at compile
    // time. Red goes into the low byte, as in a COLORREF: 0x12, 0x34, 0x56 give 0x563412.
    constexpr TColor c = MakeColor(0x12, 0x34, 0x56);
    EXPECT_EQ(c, 0x563412u);
    EXPECT_EQ(ColorRed(c), 0x12);
    EXPECT_EQ(ColorGreen(c), 0x34);
    EXPECT_EQ(ColorBlue(c), 0x56);
}

// ---------------------------------------------------------------------------
// Fonts, pens, brushes
// ---------------------------------------------------------------------------

TEST(Font, SizeAndHeightFollowThePixelsPerInch) {
    TFont f;
    f.SetPixelsPerInch(96);
    // A height is minus the points times the pixels per inch over 72: 9 * 96 / 72 = 12. The minus
    // sign asks GDI for the height of the characters without their internal leading.
    f.SetSize(9);
    EXPECT_EQ(f.Height(), -12);
    // The way back: 16 * 72 / 96 = 12 points.
    f.SetHeight(-16);
    EXPECT_EQ(f.Size(), 12);
    f.SetPixelsPerInch(120);
    // The size is set again after the resolution, so this shows the new factor in use: 12 * 120 /
    // 72 = 20.
    f.SetSize(12);
    EXPECT_EQ(f.Height(), -20);
}

TEST(Font, ChangesFireOnChangeAndEqualFontsShareOneHandle) {
    TFont a, b;
    int changes = 0;
    a.OnChange = [&](TObject*) { ++changes; };
    a.SetName(L"Arial");
    a.SetStyle(fsBold | fsItalic);
    a.SetColor(clRed);
    a.SetColor(clRed);  // no change
    // Three of the four calls change something. The handler must not run for a value that is
    // already set.
    EXPECT_EQ(changes, 3);
    b.SetName(L"Arial");
    b.SetStyle(fsBold | fsItalic);
    b.SetHeight(a.Height());
    // The colours differ here, since a was changed to red and b was not, and still the handle is
    // one. A font's colour is applied to the DC and is not part of the GDI font.
    EXPECT_EQ(a.Handle(), b.Handle());
    b.SetStyle(fsBold);
    EXPECT_NE(a.Handle(), b.Handle());
}

TEST(Font, AdoptedHandleIsReadBackAndOwned) {
    // The counts are taken before the inner block and compared after it, when both fonts are
    // destroyed. A handle never freed, or counted down twice, would show as a difference.
    Counts before;
    {
        // The three flags after the weight are italic, underline and strike-out. Underline is
        // FALSE, so the style read back below must lack fsUnderline.
        HFONT h = CreateFontW(-17, 0, 0, 0, FW_BOLD, TRUE, FALSE, TRUE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH, L"Courier New");
        TFont f;
        f.SetHandle(h);
        EXPECT_EQ(LiveHandleCount(THandleKind::Font), before.n[int(THandleKind::Font)] + 1);
        EXPECT_EQ(f.Handle(), h);
        EXPECT_EQ(f.Height(), -17);
        EXPECT_EQ(f.Style(), TFontStyles(fsBold | fsItalic | fsStrikeOut));
        EXPECT_EQ(f.Charset(), ANSI_CHARSET);
        EXPECT_EQ(f.Pitch(), fpFixed);
        EXPECT_EQ(f.Name(), L"Courier New");
        TFont copy;
        // The copy takes the same handle and not an equal new one. With two fonts on one handle it
        // must go only with the last of them, which the count after the block confirms.
        copy.Assign(&f);
        EXPECT_EQ(copy.Handle(), h);
    }
    EXPECT_EQ(before.Diff(Counts()), L"");
}

// A component with a caption and a font; without storeFont it stores its
// caption only, as components did while fonts had no stored form.
class TFontHolder : public TComponent {
    AE_CLASS(TFontHolder, TComponent)
public:
    explicit TFontHolder(TComponent* owner) : TComponent(owner) {}
    TFont font;
    std::wstring caption;
    bool storeFont = true;
    // One definition serves both directions: the first lambda runs when a form is read, the second
    // when it is written. The last argument leaves an empty caption out of the stored form.
    void DefinePublishedProperties(TFiler& f) override {
        TComponent::DefinePublishedProperties(f);
        f.DefineProperty(
            L"Caption", [this](TReader& r) { caption = r.ReadString(); },
            [this](TWriter& w) { w.WriteString(caption); }, !caption.empty());
        // With a pointer, the font's own properties are stored under the prefix "Font.", as in
        // "Font.Height". A null pointer leaves no trace of the font in the bytes.
        f.DefineObjectProperty(L"Font", storeFont ? &font : nullptr);
    }
};

std::string StoredForm(TComponent* component) {
    TMemoryStream s;
    s.WriteComponent(component);
    // The length is passed explicitly because the stored form is binary and may hold zero bytes. A
    // std::string lets the tests search it for property names.
    return std::string(static_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

void ReadStoredForm(const std::string& bytes, TComponent* into) {
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    // Writing leaves the position at the end of the stream, so without this step the read would
    // start past the data.
    s.SetPosition(0);
    s.ReadComponent(into);
}

// A stored holder whose only property is "Font.<name>" = value.
std::string FontPropertyForm(const std::wstring& name, int value) {
    TMemoryStream s;
    {
        // The writer lives in a block of its own so that it is finished before the stream's memory
        // is copied below.
        TWriter w(&s);
        // The order is that of a stored component: signature, class name, component name, then the
        // properties. The first list end closes the properties, the second the empty list of child
        // components.
        w.WriteSignature();
        w.WriteStr(L"TFontHolder");
        w.WriteStr(L"Holder");
        w.WritePropName(L"Font." + name);
        w.WriteInteger(value);
        w.WriteListEnd();
        w.WriteListEnd();
    }
    return std::string(static_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

TEST(Font, AComponentStoresItsFontAndReadsItBack) {
    // One plain and one system colour: the system colour must come back as its marker, not as the
    // RGB value it has on this machine.
    for (TColor colour : {clRed, clHighlight}) {
        SCOPED_TRACE(Hex(colour));
        TFontHolder stored(nullptr);
        stored.SetName(L"Holder");
        stored.font.SetName(L"Courier New");
        stored.font.SetHeight(-17);
        stored.font.SetStyle(fsBold | fsUnderline);
        stored.font.SetColor(colour);
        stored.font.SetCharset(EASTEUROPE_CHARSET);
        stored.font.SetPitch(fpFixed);
        const std::string bytes = StoredForm(&stored);
        EXPECT_NE(bytes.find("Font.Height"), std::string::npos);
        // Height and size describe the same thing, so only one is stored. The height is the exact
        // one: 17 pixels at 96 per inch would be 12.75 points, which a whole number of points
        // cannot bring back.
        EXPECT_EQ(bytes.find("Font.Size"), std::string::npos) << "the height says it";

        TFontHolder read(nullptr);
        ReadStoredForm(bytes, &read);
        EXPECT_EQ(read.font.Name(), L"Courier New");
        EXPECT_EQ(read.font.Height(), -17);
        EXPECT_EQ(read.font.Style(), TFontStyles(fsBold | fsUnderline));
        EXPECT_EQ(Hex(read.font.Color()), Hex(colour));
        EXPECT_EQ(read.font.Charset(), EASTEUROPE_CHARSET);
        EXPECT_EQ(read.font.Pitch(), fpFixed);
    }

    // A size is read as points at the font's pixels per inch.
    TFontHolder sized(nullptr);
    // Fixing the resolution keeps the result independent of the screen: 12 * 96 / 72 = 16.
    sized.font.SetPixelsPerInch(96);
    ReadStoredForm(FontPropertyForm(L"Size", 12), &sized);
    EXPECT_EQ(sized.font.Height(), -16);
    TFontHolder bad(nullptr);
    // A charset is a single byte. 300 must raise an error when read, not be cut down to 300 - 256
    // = 44.
    EXPECT_EQ(MessageOf<EReadError>([&] { ReadStoredForm(FontPropertyForm(L"Charset", 300), &bad); }),
              L"Invalid property value");
}

TEST(Font, AStoredFormWithoutTheFontStillReads) {
    TFontHolder old(nullptr);
    old.SetName(L"Holder");
    old.caption = L"Before fonts were stored";
    old.storeFont = false;
    const std::string bytes = StoredForm(&old);
    // An assertion that ends the test, because with font properties in the bytes the checks below
    // would show nothing about forms that lack them.
    ASSERT_EQ(bytes.find("Font."), std::string::npos);

    TFontHolder read(nullptr);
    // These values are set before reading and appear nowhere in the bytes. Finding them unchanged
    // afterwards shows that a missing font is left alone and not reset to defaults.
    read.font.SetName(L"Arial");
    read.font.SetHeight(-20);
    ReadStoredForm(bytes, &read);
    EXPECT_EQ(read.caption, L"Before fonts were stored");
    EXPECT_EQ(read.font.Name(), L"Arial");
    EXPECT_EQ(read.font.Height(), -20);
}

TEST(Pen, AdoptedHandlesAreReadBackAndStockPensStayTheSystems) {
    Counts before;
    {
        TPen p;
        // The pen takes over the handle, so the test keeps no copy and never deletes it itself.
        p.SetHandle(CreatePen(PS_DASH, 3, RGB(1, 2, 3)));
        EXPECT_EQ(p.Style(), psDash);
        EXPECT_EQ(p.Width(), 3);
        EXPECT_EQ(p.Color(), MakeColor(1, 2, 3));
        TPen stock;
        stock.SetHandle(static_cast<HPEN>(GetStockObject(BLACK_PEN)));
        // Two pens hold handles, but the count rises by one only: a stock object belongs to the
        // system and is neither counted nor freed.
        EXPECT_EQ(LiveHandleCount(THandleKind::Pen), before.n[int(THandleKind::Pen)] + 1);
    }
    EXPECT_EQ(before.Diff(Counts()), L"");
    LOGPEN lp{};
    // GetObjectW returns the number of bytes it filled in. The full size shows that the stock
    // handle still names a pen after its holder is gone.
    EXPECT_EQ(GetObjectW(GetStockObject(BLACK_PEN), sizeof(lp), &lp), int(sizeof(lp)));
}

// Pens and brushes of a system colour are shared by the colour's value: after
// a change of the system's colours a new one gets the new value, not the
// handle made for the old one.
TEST(PenAndBrush, SystemColorsFollowAChangeOfTheSystemsColors) {
    // The colour is read from the GDI object itself, because the pen's own Color property could
    // only repeat the marker clBtnShadow and not tell which value the handle was made with.
    auto penColor = [](TPen& p) {
        LOGPEN lp{};
        GetObjectW(p.Handle(), sizeof(lp), &lp);
        return lp.lopnColor;
    };
    auto brushColor = [](TBrush& b) {
        LOGBRUSH lb{};
        GetObjectW(b.Handle(), sizeof(lb), &lb);
        return lb.lbColor;
    };
    // These two stay alive through the block below, and so do their handles. If handles were
    // looked up by the marker instead of the resolved value, the new pen and brush would be given
    // these old ones.
    TPen firstPen;
    firstPen.SetColor(clBtnShadow);
    TBrush firstBrush;
    firstBrush.SetColor(clBtnShadow);
    EXPECT_EQ(penColor(firstPen), SystemColor(COLOR_BTNSHADOW));
    EXPECT_EQ(brushColor(firstBrush), SystemColor(COLOR_BTNSHADOW));
    {
        TSystemFactsScope facts;
        facts.SetSystemColor(COLOR_BTNSHADOW, RGB(12, 34, 56));
        // The pen is created after the colour has changed. The test says nothing about pens that
        // already hold a handle.
        TPen pen;
        pen.SetColor(clBtnShadow);
        TBrush brush;
        brush.SetColor(clBtnShadow);
        EXPECT_EQ(penColor(pen), RGB(12, 34, 56));
        EXPECT_EQ(brushColor(brush), RGB(12, 34, 56));
        // The same value given as a plain colour shares the handle.
        TPen plain;
        plain.SetColor(MakeColor(12, 34, 56));
        EXPECT_EQ(plain.Handle(), pen.Handle());
    }
}

TEST(Pen, ModesMapToTheirRasterOperations) {
    struct Case {
        TPenMode mode;
        int rop2;
    } cases[] = {{pmBlack, R2_BLACK}, {pmCopy, R2_COPYPEN}, {pmNot, R2_NOT},
                 {pmXor, R2_XORPEN},  {pmNotXor, R2_NOTXORPEN}, {pmMaskPenNot, R2_MASKPENNOT}};
    for (auto& c : cases) {
        // The table and the function must be inverses of each other, so each pair is checked in
        // both directions.
        EXPECT_EQ(PenModes[c.mode], c.rop2);
        EXPECT_EQ(PenModeOfRop2(c.rop2), c.mode);
    }
    // Raster operations run from 1 to 16. A value outside them, such as 0, falls back to pmCopy.
    EXPECT_EQ(PenModeOfRop2(0), pmCopy);
}

TEST(Brush, SystemColorBrushesAreLeftAlone) {
    // GetSysColorBrush returns a brush owned by the system, which a TBrush may hold but must not
    // delete.
    HBRUSH sys = GetSysColorBrush(COLOR_BTNFACE);
    Counts before;
    {
        TBrush b;
        b.SetHandle(sys);
        EXPECT_EQ(b.Color(), GetSysColor(COLOR_BTNFACE));
        EXPECT_EQ(b.Style(), bsSolid);
        EXPECT_EQ(b.Handle(), sys);
        b.SetColor(clRed);  // a new brush; the system's is let go, not deleted
        EXPECT_NE(b.Handle(), sys);
    }
    EXPECT_EQ(before.Diff(Counts()), L"");
    LOGBRUSH lb{};
    // Asked after the holder is gone, this shows that the system's brush still exists and still
    // has its colour.
    EXPECT_EQ(GetObjectW(sys, sizeof(lb), &lb), int(sizeof(lb)));
    EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_BTNFACE));
}

TEST(Brush, HatchAndClearStylesAreReadBack) {
    TBrush b;
    b.SetHandle(CreateHatchBrush(HS_DIAGCROSS, RGB(9, 8, 7)));
    EXPECT_EQ(b.Style(), bsDiagCross);
    EXPECT_EQ(b.Color(), MakeColor(9, 8, 7));
    // Setting another handle replaces the hatch brush the object owned. The stock null brush is
    // recognised and read back as the clear style.
    b.SetHandle(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(b.Style(), bsClear);
    b.SetColor(clBlue);  // a colour makes a clear brush solid
    EXPECT_EQ(b.Style(), bsSolid);
}

// ---------------------------------------------------------------------------
// Canvas primitives
// ---------------------------------------------------------------------------

class CanvasTest : public ::testing::Test {
protected:
    // Each test gets its own white surface of 100 x 80, so pens, brushes and pixels do not carry
    // over from one test to the next. The canvas belongs to the bitmap and is not deleted here.
    void SetUp() override {
        bmp = Surface(100, 80);
        c = bmp->Canvas();
    }
    TColor At(int x, int y) { return PixelAt(*bmp, x, y); }
    std::unique_ptr<TBitmap> bmp;
    TCanvas* c = nullptr;
};

TEST_F(CanvasTest, FillRectCoversItsRectangleWithoutRightAndBottomEdges) {
    c->Brush()->SetColor(clRed);
    // Right and bottom are exclusive: the fill covers x 10 to 29 and y 20 to 39, so the pixels at
    // x = 30 and y = 40 stay white.
    c->FillRect(Rect(10, 20, 30, 40));
    EXPECT_EQ(Hex(At(10, 20)), Hex(clRed));
    EXPECT_EQ(Hex(At(29, 39)), Hex(clRed));
    EXPECT_EQ(Hex(At(30, 39)), Hex(clWhite));
    EXPECT_EQ(Hex(At(29, 40)), Hex(clWhite));
    EXPECT_EQ(Hex(At(9, 20)), Hex(clWhite));
}

TEST_F(CanvasTest, FrameRectDrawsOnePixelInside) {
    c->Brush()->SetColor(clBlue);
    // The frame is drawn with the brush, not the pen. For the corners 10 and 20 its pixels lie at
    // 10 and 19.
    c->FrameRect(Rect(10, 10, 20, 20));
    EXPECT_EQ(Hex(At(10, 10)), Hex(clBlue));
    EXPECT_EQ(Hex(At(19, 19)), Hex(clBlue));
    EXPECT_EQ(Hex(At(15, 10)), Hex(clBlue));
    EXPECT_EQ(Hex(At(15, 15)), Hex(clWhite));
    EXPECT_EQ(Hex(At(20, 20)), Hex(clWhite));
}

TEST_F(CanvasTest, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    c->Pen()->SetColor(clRed);
    c->Brush()->SetColor(clLime);
    // The outline lies inside the half-open rectangle too: its last pixel is at 29, while 30 is
    // untouched.
    c->Rectangle(10, 10, 30, 30);
    EXPECT_EQ(Hex(At(10, 10)), Hex(clRed));
    EXPECT_EQ(Hex(At(29, 29)), Hex(clRed));
    EXPECT_EQ(Hex(At(20, 20)), Hex(clLime));
    EXPECT_EQ(Hex(At(30, 30)), Hex(clWhite));
    // A clear brush leaves the inside alone.
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(40, 10, 60, 30);
    EXPECT_EQ(Hex(At(50, 20)), Hex(clWhite));
    EXPECT_EQ(Hex(At(40, 20)), Hex(clRed));
}

TEST_F(CanvasTest, LineToDrawsUpToButNotIncludingItsEndPoint) {
    c->Pen()->SetColor(clBlack);
    c->MoveTo(10, 5);
    // The end point is left out, but the pen position still moves there. A following LineTo starts
    // at (50, 5) and draws the missing pixel, so joined lines never draw a joint twice.
    c->LineTo(50, 5);
    EXPECT_EQ(Hex(At(10, 5)), Hex(clBlack));
    EXPECT_EQ(Hex(At(49, 5)), Hex(clBlack));
    EXPECT_EQ(Hex(At(50, 5)), Hex(clWhite));
    EXPECT_EQ(c->PenPos().x, 50);
    // A polyline uses only the points it is given, not the pen position. Its last point stays
    // undrawn as well, hence the white pixel at (40, 40).
    c->Polyline({Point(5, 10), Point(5, 40), Point(40, 40)});
    EXPECT_EQ(Hex(At(5, 25)), Hex(clBlack));
    EXPECT_EQ(Hex(At(20, 40)), Hex(clBlack));
    EXPECT_EQ(Hex(At(40, 40)), Hex(clWhite));
}

TEST_F(CanvasTest, PenModeXorInvertsTwiceToNothing) {
    c->Pen()->SetColor(clWhite);
    c->Pen()->SetMode(pmXor);
    c->MoveTo(0, 50);
    // White XOR white gives black, and the second pass over the same pixels turns black XOR white
    // back into white. The line ends at 100, so it covers the full width, 0 to 99.
    c->LineTo(100, 50);
    EXPECT_EQ(Hex(At(30, 50)), Hex(clBlack));
    c->MoveTo(0, 50);
    c->LineTo(100, 50);
    EXPECT_EQ(Hex(At(30, 50)), Hex(clWhite));
}

TEST_F(CanvasTest, PolygonEllipseAndRoundRectFillTheirInsides) {
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetColor(clRed);
    // The slanted side is the line x + y = 50. (15, 15) with a sum of 30 is inside, (35, 35) with
    // 70 is outside.
    c->Polygon({Point(10, 10), Point(40, 10), Point(10, 40)});
    EXPECT_EQ(Hex(At(15, 15)), Hex(clRed));
    EXPECT_EQ(Hex(At(35, 35)), Hex(clWhite));
    c->Brush()->SetColor(clBlue);
    // The centre is (70, 30) and the radius 20. (51, 11) is 19 away in both directions, a distance
    // of about 27, so it is within the bounding box but outside the curve.
    c->Ellipse(50, 10, 90, 50);
    EXPECT_EQ(Hex(At(70, 30)), Hex(clBlue));
    EXPECT_EQ(Hex(At(51, 11)), Hex(clWhite));  // outside the curve near the corner
    c->Brush()->SetColor(clLime);
    // The last two arguments are the full width and height of the corner ellipse, so the corners
    // have a radius of 10 and cut off (11, 51).
    c->RoundRect(10, 50, 60, 78, 20, 20);
    EXPECT_EQ(Hex(At(35, 64)), Hex(clLime));
    EXPECT_EQ(Hex(At(11, 51)), Hex(clWhite));
    EXPECT_EQ(Hex(At(35, 50)), Hex(clBlack));
}

TEST_F(CanvasTest, FocusRectIsDrawnByXor) {
    c->DrawFocusRect(Rect(10, 10, 30, 30));
    int changed = 0;
    for (int x = 10; x < 30; ++x) changed += At(x, 10) != clWhite;
    // The focus rectangle is dotted, so only some of the 20 pixels of its top edge change. The
    // test asks for more than 5 and does not depend on the exact pattern.
    EXPECT_GT(changed, 5);
    // Drawing the same rectangle again removes it, so callers must erase with exactly the
    // coordinates they drew with.
    c->DrawFocusRect(Rect(10, 10, 30, 30));
    for (int x = 10; x < 30; ++x) EXPECT_EQ(Hex(At(x, 10)), Hex(clWhite)) << x;
}

TEST_F(CanvasTest, PixelsReadAndWrite) {
    c->SetPixels(3, 4, clFuchsia);
    EXPECT_EQ(Hex(At(3, 4)), Hex(clFuchsia));
    EXPECT_EQ(Hex(c->Pixels(3, 4)), Hex(clFuchsia));
    // A system colour is resolved before it reaches the surface, so what is read back is the RGB
    // value and not the marker.
    c->SetPixels(5, 4, clBtnFace);
    EXPECT_EQ(Hex(c->Pixels(5, 4)), Hex(ColorToRGB(clBtnFace)));
}

TEST_F(CanvasTest, TextExtentFollowsTheFontHeightAndTextIsDrawn) {
    c->Font()->SetHeight(-20);
    TSize big = c->TextExtent(L"Wave");
    c->Font()->SetHeight(-10);
    TSize small = c->TextExtent(L"Wave");
    TEXTMETRICW tm{};
    // The metrics come from the font selected in the DC, which has to be the one of height -10 set
    // last. That is why they are compared with small and not with big.
    GetTextMetricsW(c->Handle(), &tm);
    EXPECT_EQ(small.cy, tm.tmHeight);
    EXPECT_GE(small.cy, 10);
    EXPECT_GT(big.cy, small.cy + 5);
    EXPECT_GT(big.cx, small.cx);
    EXPECT_EQ(c->TextWidth(L""), 0);

    c->Font()->SetColor(clBlack);
    // A clear brush leaves the text's background untouched, so the pixels counted below can only
    // come from the letters.
    c->Brush()->SetStyle(bsClear);
    c->TextOut(5, 5, L"WWW");
    int dark = 0;
    for (int y = 5; y < 5 + small.cy; ++y)
        for (int x = 5; x < 5 + small.cx; ++x) dark += At(x, y) != clWhite;
    EXPECT_GT(dark, 10);
    // The probe is 20 pixels right of the measured width, which leaves room for letters that reach
    // a little past their extent.
    EXPECT_EQ(Hex(At(5 + small.cx + 20, 8)), Hex(clWhite));
}

TEST_F(CanvasTest, OpaqueTextFillsItsBackgroundWithTheBrushColor) {
    c->Brush()->SetColor(clYellow);
    c->Font()->SetColor(clBlack);
    c->TextOut(10, 10, L"i");
    // The corner of the text cell lies clear of the letter itself, so it shows the background
    // colour.
    EXPECT_EQ(Hex(At(10, 10)), Hex(clYellow));
}

TEST_F(CanvasTest, TextRectClipsToItsRectangle) {
    c->Brush()->SetColor(clAqua);
    c->Font()->SetHeight(-30);
    // The text starts at y = 5, above the rectangle, and is both taller and wider than it, so it
    // would run over on several sides if it were not clipped.
    c->TextRect(Rect(10, 10, 20, 30), 10, 5, L"WWWWWW");
    EXPECT_EQ(Hex(At(15, 10)).size(), 6u);
    EXPECT_EQ(Hex(At(25, 20)), Hex(clWhite));  // right of the rectangle
    EXPECT_EQ(Hex(At(15, 8)), Hex(clWhite));   // above it
    int inside = 0;
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 20; ++x) inside += At(x, y) != clWhite;
    // The rectangle is 10 x 20 = 200 pixels, and every one of them must have lost its white.
    EXPECT_EQ(inside, 200);  // filled with the brush or the text
}

TEST_F(CanvasTest, TextRectWithFormatFlags) {
    std::wstring text = L"one two three four five six";
    TRect r = Rect(0, 0, 60, 0);
    // DT_CALCRECT measures and draws nothing. It writes the needed size into the rectangle, and as
    // the top is 0, the bottom equals the returned height. More than one line's height proves that
    // the text was wrapped.
    int h = c->TextRect(r, text, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GT(h, c->TextHeight(L"X"));
    EXPECT_EQ(r.bottom, h);
    EXPECT_LE(r.right, 60);
    std::wstring longText = L"abcdefghijklmnopqrstuvwxyz";
    TRect one = Rect(0, 0, 50, 20);
    // DT_MODIFYSTRING writes the shortened text back into the caller's string, so longText has to
    // be a variable, and a caller who still needs the full text must keep a copy.
    c->TextRect(one, longText, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING | DT_CALCRECT);
    EXPECT_NE(longText.find(L"..."), std::wstring::npos);
}

TEST_F(CanvasTest, CopyRectHonoursTheCopyMode) {
    auto src = Surface(20, 20, clRed);
    c->CopyRect(Rect(0, 0, 20, 20), src->Canvas(), Rect(0, 0, 20, 20));
    EXPECT_EQ(Hex(At(10, 10)), Hex(clRed));
    c->SetCopyMode(cmNotSrcCopy);
    c->CopyRect(Rect(20, 0, 40, 20), src->Canvas(), Rect(0, 0, 20, 20));
    // The source is inverted before copying: red FF,00,00 becomes 00,FF,FF, which is aqua.
    EXPECT_EQ(Hex(At(30, 10)), Hex(clAqua));
    // The copy mode stays in force until it is set again, so it is put back before the stretched
    // copy.
    c->SetCopyMode(cmSrcCopy);
    // Stretched: 20 x 20 into 40 x 10.
    c->CopyRect(Rect(50, 50, 90, 60), src->Canvas(), Rect(0, 0, 20, 20));
    EXPECT_EQ(Hex(At(50, 50)), Hex(clRed));
    EXPECT_EQ(Hex(At(89, 59)), Hex(clRed));
    EXPECT_EQ(Hex(At(90, 59)), Hex(clWhite));
}

TEST_F(CanvasTest, DrawAndStretchDrawPlaceTheGraphicCorners) {
    auto g = Surface(10, 10, clBlue);
    g->Canvas()->SetPixels(0, 0, clRed);
    g->Canvas()->SetPixels(9, 9, clLime);
    c->Draw(5, 5, g.get());
    EXPECT_EQ(Hex(At(5, 5)), Hex(clRed));
    EXPECT_EQ(Hex(At(14, 14)), Hex(clLime));
    EXPECT_EQ(Hex(At(15, 15)), Hex(clWhite));
    // 10 pixels become 40, so each source pixel grows to a block of 4 x 4: the red corner covers
    // 20 to 23, the lime one 56 to 59.
    c->StretchDraw(Rect(20, 20, 60, 60), g.get());
    EXPECT_EQ(Hex(At(20, 20)), Hex(clRed));
    EXPECT_EQ(Hex(At(23, 23)), Hex(clRed));
    EXPECT_EQ(Hex(At(59, 59)), Hex(clLime));
    EXPECT_EQ(Hex(At(56, 56)), Hex(clLime));
    EXPECT_EQ(Hex(At(40, 40)), Hex(clBlue));
    EXPECT_EQ(Hex(At(60, 60)), Hex(clWhite));
    c->Draw(0, 0, nullptr);  // nothing to draw
}

TEST_F(CanvasTest, ClipRectIsTheSurfaceOrTheClipRegion) {
    TRect r = c->ClipRect();
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(r.bottom, 80);
    TRegionHandle rgn(CreateRectRgn(10, 10, 20, 20));
    // The region is selected directly on the DC, without the canvas being told, so ClipRect has to
    // ask the DC each time. SelectClipRgn works on a copy, and rgn still owns and frees its
    // region.
    SelectClipRgn(c->Handle(), rgn.Get());
    r = c->ClipRect();
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 20);
    c->Brush()->SetColor(clRed);
    c->FillRect(Rect(0, 0, 100, 80));
    EXPECT_EQ(Hex(At(5, 5)), Hex(clWhite));
    EXPECT_EQ(Hex(At(15, 15)), Hex(clRed));
    SelectClipRgn(c->Handle(), nullptr);
}

TEST_F(CanvasTest, ChangeEventsBracketEveryDrawingCall) {
    std::vector<std::wstring> log;
    c->OnChanging = [&](TObject*) { log.push_back(L"changing"); };
    c->OnChange = [&](TObject*) { log.push_back(L"change"); };
    int bitmapChanges = 0;
    // The bitmap must still hear of the drawing although the test has just put its own handlers
    // into the canvas's events. Its notification therefore cannot hang on the canvas's OnChange.
    bmp->OnChange = [&](TObject*) { ++bitmapChanges; };
    c->FillRect(Rect(0, 0, 1, 1));
    c->TextExtent(L"x");  // not a change
    EXPECT_EQ(log, (std::vector<std::wstring>{L"changing", L"change"}));
    EXPECT_EQ(bitmapChanges, 1);
}

TEST(Canvas, WithoutAHandleDrawingRaises) {
    TCanvas c;
    EXPECT_FALSE(c.HandleAllocated());
    // A canvas with nothing to draw on raises an error and does not silently drop the call.
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { c.FillRect(Rect(0, 0, 1, 1)); }), L"Canvas does not allow drawing");
}

TEST(Canvas, SettableHandleDrawsOnAForeignDC) {
    auto b = Surface(10, 10);
    TMemoryDC dc(CreateCompatibleDC(nullptr));
    // The bitmap gives up its handle here, and section becomes the owner that frees it.
    TBitmapHandle section(b->ReleaseHandle());
    HGDIOBJ old = SelectObject(dc.Get(), section.Get());
    {
        TCanvas c;
        c.SetHandle(dc.Get());
        c.Brush()->SetColor(clRed);
        c.FillRect(Rect(0, 0, 5, 5));
        EXPECT_EQ(Hex(c.Pixels(2, 2)), Hex(clRed));
        c.SetHandle(nullptr);
    }
    // The DC's own brush (and brush colour) is back after the canvas let it go.
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    // The DC brush colour is a setting of its own that selecting another brush does not restore,
    // so it is checked apart from the brush.
    EXPECT_EQ(Hex(GetDCBrushColor(dc.Get())), Hex(clWhite));
    // The old bitmap goes back first because GDI does not delete a bitmap that is selected in a
    // DC, and section is destroyed before dc, being declared after it.
    SelectObject(dc.Get(), old);
}

// GDI calls of one's own on Handle() write in the canvas's font and its
// colour, also after the font changed and on a DC the canvas is given.
TEST(Canvas, TheHandleHasTheCanvasFontSelected) {
    auto b = Surface(10, 10);
    TMemoryDC dc(CreateCompatibleDC(nullptr));
    TBitmapHandle section(b->ReleaseHandle());
    HGDIOBJ oldBitmap = SelectObject(dc.Get(), section.Get());
    const HGDIOBJ dcFont = GetCurrentObject(dc.Get(), OBJ_FONT);
    {
        TCanvas c;
        c.SetHandle(dc.Get());
        for (const int height : {-13, -27}) {
            SCOPED_TRACE(height);
            c.Font()->SetHeight(height);
            c.Font()->SetColor(clRed);
            // No drawing call comes before this one, so Handle() itself must have selected the
            // font by the time it returns, in the second pass also after the height has changed.
            const HDC handle = c.Handle();
            EXPECT_EQ(GetCurrentObject(handle, OBJ_FONT), c.Font()->Handle());
            TEXTMETRICW tm{};
            GetTextMetricsW(handle, &tm);
            // A negative height is the cell height less the internal leading, so -13 must measure
            // 13 and -27 must measure 27.
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -height);
            EXPECT_EQ(Hex(static_cast<TColor>(GetTextColor(handle))), Hex(clRed));
        }
        c.SetHandle(nullptr);
    }
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_FONT), dcFont) << "the DC's own font is back";
    SelectObject(dc.Get(), oldBitmap);
}

// FillRect and FrameRect follow every change of the brush: colours changing
// back and forth, a system colour, a hatch, a clear brush (nothing drawn),
// and a canvas moved to another DC, which starts from that DC's state.
TEST(Canvas, AreaCallsFollowEveryBrushChange) {
    auto a = Surface(40, 10);
    auto b = Surface(40, 10);
    TMemoryDC dcA(CreateCompatibleDC(nullptr)), dcB(CreateCompatibleDC(nullptr));
    TBitmapHandle sectionA(a->ReleaseHandle()), sectionB(b->ReleaseHandle());
    HGDIOBJ oldA = SelectObject(dcA.Get(), sectionA.Get());
    HGDIOBJ oldB = SelectObject(dcB.Get(), sectionB.Get());
    PatBlt(dcA.Get(), 0, 0, 40, 10, WHITENESS);
    PatBlt(dcB.Get(), 0, 0, 40, 10, WHITENESS);
    {
        TCanvas c;
        c.SetHandle(dcA.Get());
        struct Step {
            TColor color;
            TBrushStyle style;
            bool frame;
            TColor expected;
        };
        // The order matters. Red returns after blue to catch a brush remembered wrongly, and
        // yellow comes clear and then solid, so that in the last step only the style differs from
        // the one before.
        const Step steps[] = {{clRed, bsSolid, false, clRed},     {clBlue, bsSolid, true, clBlue},
                              {clRed, bsSolid, false, clRed},     {clBtnFace, bsSolid, false, ColorToRGB(clBtnFace)},
                              {clLime, bsCross, false, clLime},   {clYellow, bsClear, false, clWhite},
                              {clYellow, bsSolid, true, clYellow}};
        int x = 0;
        for (const Step& s : steps) {
            SCOPED_TRACE(x);
            c.Brush()->SetColor(s.color);
            // The style is set after the colour because setting a colour makes a clear brush
            // solid. In the other order the bsClear step would paint yellow.
            c.Brush()->SetStyle(s.style);
            const TRect r = Rect(x, 0, x + 5, 5);
            s.frame ? c.FrameRect(r) : c.FillRect(r);
            // The top-left pixel, except for the hatch (somewhere in it).
            bool found = false;
            // One counter walks the 5 x 5 cell, column i % 5 and row i / 5: i = 13 is column 3,
            // row 2. A hatch need not touch the corner, so for it any matching pixel will do.
            for (int i = 0; i < 25; ++i) found = found || c.Pixels(x + i % 5, i / 5) == s.expected;
            EXPECT_TRUE(s.style == bsCross ? found : c.Pixels(x, 0) == s.expected);
            if (s.style == bsClear) {
                for (int i = 0; i < 25; ++i) EXPECT_EQ(Hex(c.Pixels(x + i % 5, i / 5)), Hex(clWhite));
            }
            // Each step gets a cell of its own: seven steps of 5 pixels use 35 of the 40 columns.
            x += 5;
        }
        // Moved to another DC: the same colour is drawn there too.
        c.SetHandle(dcB.Get());
        c.FillRect(Rect(0, 0, 5, 5));
        EXPECT_EQ(Hex(c.Pixels(2, 2)), Hex(clYellow));
        c.SetHandle(nullptr);
    }
    // Both DCs get their first bitmaps back before the sections that were selected in them are
    // deleted.
    SelectObject(dcA.Get(), oldA);
    SelectObject(dcB.Get(), oldB);
}

TEST(Canvas, LocksNestAndCount) {
    TCanvas c;
    c.Lock();
    c.Lock();
    EXPECT_EQ(c.LockCount(), 2);
    bool other = true;
    // TryLock is called on another thread because the lock nests on its own thread, where it would
    // succeed. The join makes reading the result safe from a race, and other starts as true so
    // that false can only come from the call.
    std::thread t([&] { other = c.TryLock(); });
    t.join();
    EXPECT_FALSE(other);
    c.Unlock();
    c.Unlock();
    EXPECT_EQ(c.LockCount(), 0);
    std::thread t2([&] {
        other = c.TryLock();
        // The lock belongs to the thread that took it, so it must be released before that thread
        // ends.
        if (other) c.Unlock();
    });
    t2.join();
    EXPECT_TRUE(other);
}

TEST(Canvas, DesktopCanvasGivesItsDCBack) {
    Counts before;
    {
        TDesktopCanvas screen;
        EXPECT_GT(screen.ClipRect().right, 0);
        // The preceding ClipRect call needed the desktop's DC, so by now one is held and counted.
        EXPECT_EQ(LiveHandleCount(THandleKind::WindowDC), before.n[int(THandleKind::WindowDC)] + 1);
        // FreeHandle gives the DC back at once, while the canvas object is still alive.
        screen.FreeHandle();
        EXPECT_EQ(LiveHandleCount(THandleKind::WindowDC), before.n[int(THandleKind::WindowDC)]);
    }
    // This expects a machine whose screen has at least 24 bits per pixel.
    EXPECT_GE(ScreenColorDepth(), 24);
    EXPECT_GT(ScreenPixelsPerInch(), 0);
}

// A window at the screen's origin, where window, client and screen
// coordinates of a frameless window coincide (a framed one may be made wider
// than asked, to its smallest size).
struct TOriginWindow {
    // STATIC is a window class the system provides, so nothing has to be registered. If creation
    // fails, Handle is null, and the tests check that first.
    explicit TOriginWindow(DWORD style)
        : Handle(CreateWindowExW(0, L"STATIC", L"", style | WS_VISIBLE, 0, 0, 100, 80, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr)) {}
    ~TOriginWindow() {
        // A test may destroy the window itself and set Handle to null, in which case nothing is
        // left to do here.
        if (Handle) DestroyWindow(Handle);
    }
    HWND Handle;
};

TEST(WindowDC, TheWholeWindowsDCTakesInTheFrame) {
    const TOriginWindow window(WS_POPUP | WS_CAPTION | WS_THICKFRAME);
    ASSERT_TRUE(window.Handle);
    RECT bounds{}, client{};
    GetWindowRect(window.Handle, &bounds);
    GetClientRect(window.Handle, &client);
    // The counts are taken once the window exists, so that only the two DCs below can change them.
    Counts before;
    {
        const TWindowDC whole(window.Handle, TWindowDCArea::Whole);
        const TWindowDC inner(window.Handle, TWindowDCArea::Client);
        EXPECT_EQ(LiveHandleCount(THandleKind::WindowDC), before.n[int(THandleKind::WindowDC)] + 2);
        RECT wholeBox{}, innerBox{};
        GetClipBox(whole.Get(), &wholeBox);
        GetClipBox(inner.Get(), &innerBox);
        // Sizes are compared and not positions, because the two DCs count from different origins:
        // the window's corner and the client area's corner.
        EXPECT_EQ(wholeBox.right - wholeBox.left, bounds.right - bounds.left);
        EXPECT_EQ(wholeBox.bottom - wholeBox.top, bounds.bottom - bounds.top);
        EXPECT_EQ(innerBox.right - innerBox.left, client.right);
        EXPECT_EQ(innerBox.bottom - innerBox.top, client.bottom);
        // Without a real difference between the two areas, a mix-up of Whole and Client would pass
        // the checks above.
        EXPECT_LT(client.right, bounds.right - bounds.left);
        EXPECT_LT(client.bottom, bounds.bottom - bounds.top);
    }
    EXPECT_EQ(before.Diff(Counts()), L"");
}

TEST(WindowDC, AClipRegionGoesToTheSystemWithTheDCOrIsDeleted) {
    TOriginWindow window(WS_POPUP);
    ASSERT_TRUE(window.Handle);
    Counts before;
    {
        TRegionHandle clip(CreateRectRgn(5, 6, 25, 36));
        // The plain handle is kept because clip is empty once it has been moved into the DC's
        // constructor, and the region is examined after that.
        const HRGN region = clip.Get();
        EXPECT_EQ(LiveHandleCount(THandleKind::Region), before.n[int(THandleKind::Region)] + 1);
        const TWindowDC dc(window.Handle, std::move(clip), DCX_CACHE | DCX_INTERSECTRGN);
        ASSERT_TRUE(dc.Get());
        // The region must still exist: after a successful call the system owns it, and deleting it
        // from the holder would pull it from under the DC.
        EXPECT_EQ(GetObjectType(region), static_cast<DWORD>(OBJ_REGION));
        RECT box{};
        GetClipBox(dc.Get(), &box);
        EXPECT_EQ(box.left, 5);
        EXPECT_EQ(box.top, 6);
        EXPECT_EQ(box.right, 25);
        EXPECT_EQ(box.bottom, 36);
        // The system holds the region now; no holder counts it.
        EXPECT_EQ(LiveHandleCount(THandleKind::Region), before.n[int(THandleKind::Region)]);
        EXPECT_EQ(LiveHandleCount(THandleKind::WindowDC), before.n[int(THandleKind::WindowDC)] + 1);
    }
    EXPECT_EQ(before.Diff(Counts()), L"");
    // No DC from a window that is gone: the region is deleted with its holder.
    DestroyWindow(window.Handle);
    // Emptying Handle keeps the destructor of window from destroying the same window a second
    // time.
    const HWND gone = std::exchange(window.Handle, nullptr);
    const HRGN unused = CreateRectRgn(0, 0, 5, 5);
    {
        const TWindowDC none(gone, TRegionHandle(unused), DCX_CACHE | DCX_INTERSECTRGN);
        EXPECT_EQ(none.Get(), nullptr);
    }
    // A result of 0 means that the handle no longer names any GDI object. As no DC was given out,
    // the region stayed with its holder and was deleted there.
    EXPECT_EQ(GetObjectType(unused), 0u);
    EXPECT_EQ(before.Diff(Counts()), L"");
}

// A paint cycle canvas: the window paints in WM_PAINT and notes what the
// canvas saw.
TRect paintedClip{};
// The window procedure is a plain function called by the system and cannot capture a test's
// variables, so it leaves its results in these two globals. They start as zero, so a paint that
// never happened fails the checks.
RECT paintedRect{};
LRESULT CALLBACK PaintProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        // The canvas spans the whole paint cycle, and leaving this block ends it. Until the window
        // is validated, the system would keep asking for WM_PAINT.
        TPaintCycleCanvas canvas(w);
        canvas.Brush()->SetColor(clRed);
        canvas.FillRect(Rect(0, 0, 30, 30));
        paintedClip = canvas.ClipRect();
        paintedRect = canvas.PaintStruct().rcPaint;
        return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

TEST(Canvas, PaintCycleCanvasDrawsInWmPaint) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PaintProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"AeGraphicsPaintTest";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 60, 50, nullptr, nullptr,
                             wc.hInstance, nullptr);
    ASSERT_TRUE(w);
    Counts before;
    InvalidateRect(w, nullptr, FALSE);
    // UpdateWindow calls the window procedure directly and returns when it is done, so the globals
    // are filled in without a message loop.
    UpdateWindow(w);
    EXPECT_EQ(paintedClip.right, 60);
    EXPECT_EQ(paintedClip.bottom, 50);
    EXPECT_EQ(paintedRect.right, 60);
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));  // validated by EndPaint
    EXPECT_EQ(before.Diff(Counts()), L"");
    DestroyWindow(w);
    // A class can be unregistered only when no window of it is left, so this comes after
    // DestroyWindow.
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
}

// ---------------------------------------------------------------------------
// Live counts
// ---------------------------------------------------------------------------

TEST(LiveCounts, EqualBeforeAndAfterALoopOfCreateDrawFree) {
    Counts before;
    for (int i = 0; i < 50; ++i) {
        auto b = Surface(40, 30);
        TCanvas* c = b->Canvas();
        // The heights repeat every five rounds, -10 to -14, while pen and brush get a new colour
        // in each of the 50. The loop thus covers handles made again as well as handles made once.
        c->Font()->SetHeight(-10 - i % 5);
        c->Pen()->SetColor(MakeColor(static_cast<std::uint8_t>(i), 0, 0));
        c->Brush()->SetColor(MakeColor(0, static_cast<std::uint8_t>(i), 0));
        c->Rectangle(1, 1, 20, 20);
        c->TextOut(2, 2, L"x");
        b->SetTransparent(true);
        auto d = Surface(40, 30);
        d->Canvas()->Draw(0, 0, b.get());
        b->Dormant();
        // The bitmap must be drawable again after Dormant, and any handles made for that have to
        // be given back as well.
        b->Canvas()->FillRect(Rect(0, 0, 2, 2));
        TFont f;
        f.Assign(c->Font());
        // The result is not used; the call makes sure that the assigned font really holds a handle
        // when it is destroyed.
        f.Handle();
    }
    EXPECT_EQ(before.Diff(Counts()), L"");
}

TEST(LiveCounts, ALeakedHandleShowsUp) {
    Counts before;
    auto* leaked = new TBitmap(8, 8, pf24bit);
    // Asking for the handle makes sure that one exists before the second count is taken.
    leaked->Handle();
    Counts after;
    EXPECT_EQ(after.n[int(THandleKind::Bitmap)], before.n[int(THandleKind::Bitmap)] + 1);
    delete leaked;  // the test frees it after all, so the process stays clean
    EXPECT_EQ(before.Diff(Counts()), L"");
}

}  // namespace
