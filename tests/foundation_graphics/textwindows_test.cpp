// The graphics unit's text routines (flags, measuring, wrapping, shortening)
// and its window routines (printing windows and controls into a DIB, the
// parent's background, the common-controls version). Windows are made but
// never shown: they are printed.
#include "platform/controls/controls.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/stringlist.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "tests/support/canvasfixture.h"
#include "tests/support/dibprobe.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

using testsupport::IsWhite;
using testsupport::Near;
using testsupport::TCanvasOnDib;
using testsupport::TDib;
using testsupport::TRgb;

// A form freed at the end of the test; its window is made, never shown.
struct TFormHolder {
    // The form is made without an owner, so the destructor's Free is what releases it. The tests
    // pass this form as the owner of their controls and never delete those controls themselves.
    TForm* form = TCustomForm::Make<TForm>(nullptr);
    TFormHolder() {
        form->SetBounds(0, 0, 200, 150);
        form->HandleNeeded();
    }
    ~TFormHolder() { form->Free(); }
};

// Copying the strings into a vector lets one EXPECT_EQ compare count, order and text together, and
// print both lists when they differ.
std::vector<std::wstring> LinesOf(TStrings& strings) {
    std::vector<std::wstring> lines;
    for (int i = 0; i < strings.Count(); ++i) lines.push_back(strings.Strings(i));
    return lines;
}

// ---------------------------------------------------------------------------
// Text flags and measuring
// ---------------------------------------------------------------------------

TEST(TextFlags, EachFlagBecomesItsDrawTextFlag) {
    struct TCase {
        TcxTextFlags flags;
        UINT expected;
    };
    // DT_NOPREFIX is the inverse of tfShowPrefix: it is present in every row that lacks that flag.
    // DT_LEFT and DT_TOP are zero, so tfLeft and tfTop add nothing. Word breaking brings
    // DT_EDITCONTROL along unless tfNoEditControl is set, and tfNoFullWidthCharBreak takes effect
    // just when tfWordBreak and tfNoEditControl are both there; alone, or with tfWordBreak only,
    // it is dropped.
    const TCase cases[] = {
        {0, DT_NOPREFIX},
        {tfLeft, DT_NOPREFIX},
        {tfTop, DT_NOPREFIX},
        {tfRight, DT_NOPREFIX | DT_RIGHT},
        {tfHCenter, DT_NOPREFIX | DT_CENTER},
        {tfBottom, DT_NOPREFIX | DT_BOTTOM},
        {tfVCenter, DT_NOPREFIX | DT_VCENTER},
        {tfSingleLine, DT_NOPREFIX | DT_SINGLELINE},
        {tfNoClip, DT_NOPREFIX | DT_NOCLIP},
        {tfExpandTabs, DT_NOPREFIX | DT_EXPANDTABS},
        {tfShowPrefix, 0},
        {tfEndEllipsis, DT_NOPREFIX | DT_END_ELLIPSIS},
        {tfCalcRect, DT_NOPREFIX | DT_CALCRECT},
        {tfPathEllipsis, DT_NOPREFIX | DT_PATH_ELLIPSIS},
        {tfNoEditControl, DT_NOPREFIX},
        {tfNoFullWidthCharBreak, DT_NOPREFIX},
        {tfWordBreak, DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL},
        {tfWordBreak | tfNoEditControl, DT_NOPREFIX | DT_WORDBREAK},
        {tfWordBreak | tfNoEditControl | tfNoFullWidthCharBreak, DT_NOPREFIX | DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK},
        {tfWordBreak | tfNoFullWidthCharBreak, DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL},
        {tfShowPrefix | tfRight | tfSingleLine, DT_RIGHT | DT_SINGLELINE},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TextFlagsToDrawTextFlags(c.flags), c.expected) << "flags 0x" << std::hex << c.flags;
}

TEST(TextMeasuring, ABlockWithoutARowLimitIsAsWideAsItsWidestWord) {
    TCanvasOnDib c(10, 10);
    // The measurements below go through the bare DC, so the canvas objects are selected into it
    // before the handle is used.
    c.native.SelectObjects();
    const HDC dc = c.dib.DC();
    const std::wstring text = L"a bbbbbbbb cc dd";
    TRect block{};
    // A row limit of 0 means no limit. The block shrinks to the eight b's, the widest word, so "a"
    // cannot share a row with them and at least two rows result. How the short words after them
    // fall depends on the font, hence the lower bound on the height.
    MeasureTextBlock(dc, text, 0, block);
    EXPECT_EQ(block.right, MeasureTextSize(dc, L"bbbbbbbb").cx);
    EXPECT_GE(block.bottom, 2 * GetDCFontHeight(dc));
    // One row is the single line; two rows are narrower but never higher.
    TRect oneRow{}, twoRows{};
    MeasureTextBlock(dc, text, 1, oneRow);
    MeasureTextBlock(dc, text, 2, twoRows, true);
    EXPECT_EQ(oneRow.right, MeasureTextSize(dc, text).cx);
    EXPECT_LT(twoRows.right, oneRow.right);
    EXPECT_EQ(twoRows.bottom, 2 * GetDCFontHeight(dc));
    TSize extent{};
    // The last argument limits the measurement to the first character, so the extent equals that
    // of "a" although the whole text is passed.
    EXPECT_TRUE(GetDCTextExtent(dc, text, extent, 1));
    EXPECT_EQ(extent.cx, MeasureTextSize(dc, L"a").cx);
}

TEST(TextMeasuring, FontsAreMeasuredOnTheScreenCanvasWhichIsGivenBack) {
    TFont font;
    font.SetName(L"Tahoma");
    font.SetHeight(-20);
    // The count of live window DCs is taken before measuring and compared afterwards. The calls in
    // between get a font but no DC, so one they obtained and kept would show up as a higher count.
    const int dcs = LiveHandleCount(THandleKind::WindowDC);
    EXPECT_GE(MeasureFontLineHeight(&font), 20);
    EXPECT_GT(MeasureTextWidth(&font, L"wide text"), MeasureTextWidth(&font, L"w"));
    EXPECT_GT(MeasureTextWidth(&font, L"w", 40), MeasureTextWidth(&font, L"w"));
    EXPECT_EQ(LiveHandleCount(THandleKind::WindowDC), dcs);
}

TEST(TextWrapping, LinesBreakAtTheWidthAtLineBreaksAndAroundLongWords) {
    TCanvasOnDib c(10, 10);
    // The width is measured instead of written as a number, so the cases hold for whatever font
    // the canvas has. It is exactly the width of "aa bb", which makes the second case a test that
    // a line filling the width completely is not broken.
    const int narrow = c.canvas.GetTextWidth(L"aa bb");
    struct TCase {
        const wchar_t* text;
        int width;
        std::vector<std::wstring> lines;
    };
    // With the narrow width, "aa bb" just fits and "cc" moves to the next line. A word wider than
    // the limit is kept whole on a line of its own, with no empty line before it. Both \r\n and \n
    // end a line, the blank line between two breaks is dropped, and empty text gives no lines at
    // all.
    const TCase cases[] = {
        {L"aa bb cc", narrow, {L"aa bb", L"cc"}},
        {L"aa bb", narrow, {L"aa bb"}},
        {L"aa bbbbbbbbbbbbbbbbbbbb", narrow, {L"aa", L"bbbbbbbbbbbbbbbbbbbb"}},
        {L"bbbbbbbbbbbbbbbbbbbb", narrow, {L"bbbbbbbbbbbbbbbbbbbb"}},
        {L"aa\r\n\r\nbb cc", 1000, {L"aa", L"bb cc"}},
        {L"aa bb\ncc", 1000, {L"aa bb", L"cc"}},
        {L"", narrow, {}},
    };
    for (const TCase& t : cases) {
        TStringList lines;
        WrapTextToLines(t.text, &c.native, TRect{0, 0, t.width, 100}, &lines);
        EXPECT_EQ(LinesOf(lines), t.lines) << testing::PrintToString(std::wstring(t.text));
    }
}

TEST(TextShortening, TextIsShortenedWithAnEllipsisWithinTheWidth) {
    TFont font;
    font.SetName(L"Tahoma");
    font.SetHeight(-13);
    TCanvasOnDib c(10, 10);
    // The canvas gets the same font as the shortening calls; otherwise its GetTextWidth would
    // check their results against a different measure.
    c.canvas.SetFont(&font);
    EXPECT_EQ(ShortenTextWithEllipsis(nullptr, &font, L"some text", 0), L"");
    EXPECT_EQ(ShortenTextWithEllipsis(nullptr, &font, L"", 100), L"");

    const std::wstring longText = L"C:\\Some folder\\another folder\\a rather long file name.wav";
    // The DC is optional: both a null handle and a real one must give a result within the width.
    for (HDC dc : {HDC(nullptr), c.dib.DC()}) {
        const std::wstring shortened = ShortenTextWithEllipsis(dc, &font, longText, 80);
        // This has to stop the test when it fails: size() is unsigned, so subtracting 3 from a
        // shorter length would wrap around and substr would throw.
        ASSERT_GE(shortened.size(), 3u);
        EXPECT_EQ(shortened.substr(shortened.size() - 3), L"...");
        EXPECT_LE(c.canvas.GetTextWidth(shortened), 80);
    }
    // A text that fits comes back as it was.
    EXPECT_EQ(ShortenTextWithEllipsis(nullptr, &font, L"short", 500), L"short");
    // Ampersands are measured and kept; a path loses folders in its middle.
    const std::wstring ampersands = L"C:\\Rock & Roll\\another folder\\yet another folder\\Salt & Pepper.wav";
    for (HDC dc : {HDC(nullptr), c.dib.DC()}) {
        // With 1 as the last argument the text is cut as a path: the start and the file name stay
        // and the dots stand between them. Position 0 from find means the result begins with that
        // text.
        const std::wstring path = ShortenTextWithEllipsis(dc, &font, ampersands, 250, 1);
        EXPECT_EQ(path.find(L"C:\\Rock & Roll"), 0u) << testing::PrintToString(path);
        EXPECT_NE(path.find(L"...\\Salt & Pepper.wav"), std::wstring::npos) << testing::PrintToString(path);
        EXPECT_LE(c.canvas.GetTextWidth(path), 250);
    }
    // The longest text, and one whose ellipsis is longer than the text.
    const std::wstring longest(5000, L'w');
    const std::wstring cut = ShortenTextWithEllipsis(nullptr, &font, longest, 200);
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), L"...");
    EXPECT_LT(cut.size(), 4095u);
    // A width of 1 has no room even for the dots, so these two calls check the length of the
    // result rather than its width. For "ww" three characters are allowed, since an ellipsis is
    // one longer than the text it replaces.
    const std::wstring tiny = ShortenTextWithEllipsis(nullptr, &font, std::wstring(4095, L'w'), 1);
    EXPECT_LE(tiny.size(), 4095u);
    EXPECT_LE(ShortenTextWithEllipsis(nullptr, &font, L"ww", 1).size(), 3u);
}

TEST(TextShortening, DayNamesOfChineseAndArabicCharsetsUseTheirLastCharacter) {
    struct TCase {
        int charset;
        const wchar_t* dayName;
        bool expected;
    };
    // Charset and text both decide. The same three characters give true under GB2312 and Big5 but
    // false under ANSI, while Latin text gives false even under GB2312 or Arabic.
    const TCase cases[] = {
        {GB2312_CHARSET, L"\x661F\x671F\x4E00", true},
        {CHINESEBIG5_CHARSET, L"\x661F\x671F\x4E00", true},
        {ARABIC_CHARSET, L"\x0627\x0644\x0627\x062B\x0646\x064A\x0646", true},
        {SHIFTJIS_CHARSET, L"\x6708\x66DC\x65E5", false},
        {ANSI_CHARSET, L"\x661F\x671F\x4E00", false},
        {GB2312_CHARSET, L"Monday", false},
        {ARABIC_CHARSET, L"1st", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(NeedsLastCharDayInitial(c.charset, c.dayName), c.expected) << c.charset;
}

TEST(Fonts, FontsAreMadeNonAntialiasedAndResetToTheDefault) {
    TFont font;
    font.SetName(L"Courier New");
    font.SetHeight(-30);
    font.SetStyle(fsBold);
    // The quality must change while the face name and height survive, so the font is read back
    // through its LOGFONT rather than through the TFont properties.
    SetFontNonAntialiased(&font);
    LOGFONTW lf{};
    ASSERT_TRUE(QueryLogFont(&font, lf));
    EXPECT_EQ(lf.lfQuality, NONANTIALIASED_QUALITY);
    EXPECT_STREQ(lf.lfFaceName, L"Courier New");
    EXPECT_EQ(lf.lfHeight, -30);

    ResetFontToDefault(&font);
    EXPECT_EQ(font.Name(), DefFontData().Name);
    EXPECT_EQ(font.Height(), DefFontData().Height);
    EXPECT_EQ(font.Style(), DefFontData().Style);

    TBrush brush;
    brush.SetColor(clRed);
    LOGBRUSH lb{};
    ASSERT_TRUE(GetLogBrush(&brush, lb));
    EXPECT_EQ(lb.lbColor, RGB(255, 0, 0));
    TPen pen;
    pen.SetWidth(4);
    LOGPEN lp{};
    ASSERT_TRUE(QueryLogPen(&pen, lp));
    // The pen width in a LOGPEN is a POINT of which GDI uses x alone.
    EXPECT_EQ(lp.lopnWidth.x, 4);
    TBitmap bitmap(7, 5, pf32bit);
    BITMAP bm{};
    ASSERT_TRUE(QueryBitmapInfo(&bitmap, bm));
    EXPECT_EQ(bm.bmWidth, 7);
}

// ---------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------

int NonWhitePixels(const TDib& dib, const TRect& area) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) n += !IsWhite(dib.At(x, y));
    return n;
}

TEST(WindowPrinting, AButtonPrintsItsFaceIntoTheDib) {
    TFormHolder f;
    auto* button = new TButton(f.form);
    button->SetParent(f.form);
    button->SetBounds(0, 0, 60, 24);
    button->SetCaption(L"OK");
    TDib dib(60, 24);
    const RECT all{0, 0, 60, 24};
    // The DIB is first filled with a colour the button does not use, so a pixel the printing
    // skipped can be told from one it painted white. The brush is passed to FillRect without being
    // selected into the DC, which is why it can be deleted right away.
    const HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dib.DC(), &all, magenta);
    DeleteObject(magenta);
    PrintWindowTo(button->Handle(), dib.DC(), false, false);
    // The face covers the whole button: nothing of the magenta is left, the
    // frame and the caption are drawn.
    int magentaLeft = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 60; ++x) magentaLeft += Near(dib.At(x, y), {255, 0, 255}, 0);
    EXPECT_EQ(magentaLeft, 0);
    // The three areas separate frame, caption and face. More than 50 of the 60 pixels in the top
    // row must be coloured by the frame. The strip left of the caption must be purely white, which
    // shows that the coloured pixels counted in the middle come from the text and not from the
    // face.
    EXPECT_GT(NonWhitePixels(dib, TRect{0, 0, 60, 1}), 50);
    EXPECT_GT(NonWhitePixels(dib, TRect{15, 4, 45, 20}), 10);
    EXPECT_EQ(NonWhitePixels(dib, TRect{3, 3, 12, 20}), 0);}

TEST(WindowPrinting, APanelPrintsItselfAndItsChild) {
    TFormHolder f;
    auto* panel = new TPanel(f.form);
    panel->SetParent(f.form);
    panel->SetBounds(10, 10, 60, 50);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(clRed);
    auto* child = new TPanel(f.form);
    child->SetParent(panel);
    child->SetBounds(20, 15, 20, 20);
    child->SetBevelOuter(bvNone);
    child->SetColor(clBlue);
    f.form->HandleNeeded();
    // A window is made on demand and nothing here is shown, so the child's window is asked for
    // explicitly before the panel is printed.
    child->HandleNeeded();

    TCanvasOnDib c(100, 80);
    // The panel's origin lands on the destination point (5, 5), whatever its position in the form.
    // It covers x 5 to 64 and y 5 to 54. The child at (20, 15) starts at (25, 20), so the pixel
    // (30, 25) is its (5, 5). The fifth argument decides whether children are printed.
    PaintControlTo(panel, &c.canvas, TPoint{5, 5}, TRect{0, 0, 60, 50}, true, false);
    EXPECT_TRUE(Near(c.dib.At(7, 7), {255, 0, 0}, 0));      // the panel at (2, 2)
    EXPECT_TRUE(Near(c.dib.At(30, 25), {0, 0, 255}, 0));    // the child at (5, 5)
    EXPECT_TRUE(IsWhite(c.dib.At(2, 2)));                   // before the destination
    EXPECT_TRUE(IsWhite(c.dib.At(70, 60)));                 // past the panel
    // Printing must leave no trace: the canvas is unlocked as often as it was locked, and the
    // paint-copy state is off again on the panel.
    EXPECT_EQ(c.native.LockCount(), 0);
    EXPECT_EQ(panel->ControlState() & csPaintCopy, 0u);

    // Without its children, the panel shows where the child stands.
    TCanvasOnDib alone(100, 80);
    PaintControlTo(panel, &alone.canvas, TPoint{5, 5}, TRect{0, 0, 60, 50}, false, false);
    EXPECT_TRUE(Near(alone.dib.At(30, 25), {255, 0, 0}, 0));
}

// A parent that paints red and asks, from its paint, for its own background
// behind the child again.
class TRedParent : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int paints = 0;
    TWinControl* child = nullptr;
    TcxCanvas* nestedCanvas = nullptr;

protected:
    void Paint() override {
        // Counting comes before the nested request, so a second entry into Paint would be seen as
        // a count of 2.
        ++paints;
        Canvas()->Brush()->SetColor(clRed);
        Canvas()->FillRect(ClientRect());
        // Without a guard in DrawParentBackground this would call Paint again, and so on without
        // end. It runs just when both pointers are set, so the test can switch the nested request
        // off by clearing one.
        if (child && nestedCanvas) DrawParentBackground(child, nestedCanvas, TRect{0, 0, 10, 10});
    }
};

TEST(WindowPrinting, AControlsParentIsDrawnBehindItOnceEvenWhenItAsksAgain) {
    TFormHolder f;
    auto* parent = new TRedParent(f.form);
    parent->SetParent(f.form);
    parent->SetBounds(0, 0, 80, 60);
    auto* control = new TPanel(f.form);
    control->SetParent(parent);
    control->SetBounds(10, 20, 30, 20);
    // Blue differs from the parent's red, so a blue pixel would reveal that the control had been
    // painted along with its background.
    control->SetColor(clBlue);
    control->HandleNeeded();

    TCanvasOnDib c(30, 20);
    TCanvasOnDib nested(30, 20);
    parent->child = control;
    parent->nestedCanvas = &nested.canvas;
    DrawParentBackground(control, &c.canvas, TRect{0, 0, 30, 20});
    EXPECT_EQ(parent->paints, 1);
    EXPECT_TRUE(Near(c.dib.At(0, 0), {255, 0, 0}, 0));
    EXPECT_TRUE(Near(c.dib.At(15, 10), {255, 0, 0}, 0));  // the control itself is left out
    EXPECT_TRUE(Near(c.dib.At(29, 19), {255, 0, 0}, 0));
    // The nested canvas is still white because the inner request was refused while the outer one
    // was running.
    EXPECT_TRUE(IsWhite(nested.dib.At(5, 5)));
    // The exclusion list outlives the call, so it has to be empty again.
    EXPECT_TRUE(PaintExclusionList().empty());
    // Afterwards a new call paints again.
    parent->nestedCanvas = nullptr;
    DrawParentBackground(control, &c.canvas, TRect{0, 0, 30, 20});
    EXPECT_EQ(parent->paints, 2);
}

TEST(Windows, NonClientAreasAndChildWindows) {
    struct TCase {
        DWORD style, exStyle;
        bool nonClient;
    };
    const TCase cases[] = {
        {WS_POPUP, 0, false},
        {WS_POPUP | WS_BORDER, 0, true},
        {WS_OVERLAPPEDWINDOW, 0, true},
        {WS_POPUP, WS_EX_CLIENTEDGE, true},
    };
    for (const TCase& c : cases) {
        const HWND wnd = CreateWindowExW(c.exStyle, L"STATIC", L"", c.style, 0, 0, 50, 40, nullptr, nullptr, nullptr,
                                         nullptr);
        // A failed creation ends the test here, before the null handle reaches the calls below.
        ASSERT_NE(wnd, nullptr);
        EXPECT_EQ(HasNonClientArea(wnd), c.nonClient) << std::hex << c.style << " " << c.exStyle;
        DestroyWindow(wnd);
    }
    const HWND top = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 50, 40, nullptr, nullptr, nullptr, nullptr);
    const HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 20, 20, top, nullptr, nullptr, nullptr);
    // The grandchild is there to be left out. The Win32 function EnumChildWindows also visits the
    // children of children, whereas this routine must list direct children alone.
    const HWND grandchild = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, child, nullptr, nullptr, nullptr);
    std::vector<HWND> children;
    EnumChildWindowsOf(top, children);
    EXPECT_EQ(children, std::vector<HWND>{child});
    (void)grandchild;
    // Destroying the top window destroys its child and grandchild with it.
    DestroyWindow(top);
}

TEST(Windows, TheCommonControlsVersionComesFromTheSystemFacts) {
    {
        // The replaced version lasts as long as this scope object. The inner block ends its life,
        // so the last check of the test sees the real version again.
        TSystemFactsScope facts;
        facts.SetComCtlVersion(5, 81);
        EXPECT_FALSE(IsComCtl6());
        // The major version is in the high word and the minor in the low word: 5.81 gives 0x0005
        // and 81, which is 0x51.
        EXPECT_EQ(GetComCtlVersion(), 0x00050051u);
        facts.SetComCtlVersion(6, 0);
        EXPECT_TRUE(IsComCtl6());
        EXPECT_EQ(GetComCtlVersion(), 0x00060000u);
    }
    // The test program carries the program's manifest.
    EXPECT_TRUE(IsComCtl6());
}

TEST(Windows, TheArrowCursorReachesBelowItsHotSpot) {
    // The measuring routine takes no cursor argument, so the arrow is made the current cursor
    // first.
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    TSize size{};
    GetCursorSizeBelowHotSpot(size);
    EXPECT_EQ(size.cx, GetSystemMetrics(SM_CXCURSOR));
    EXPECT_GT(size.cy, 8);
    EXPECT_LE(size.cy, GetSystemMetrics(SM_CYCURSOR));
}

TEST(Windows, TheDesignSelectionIsHatchedFramedShadowedAndThenClippedOut) {
    TSystemFactsScope facts;
    // A colour unlike the others in the test makes the shadow recognisable and independent of the
    // user's colour scheme.
    facts.SetSystemColor(COLOR_BTNSHADOW, RGB(1, 2, 3));
    for (bool selected : {false, true}) {
        // Each pass needs a new canvas, because the drawing leaves the clip region reduced and the
        // pixels painted.
        TCanvasOnDib c(40, 40);
        c.canvas.GetPen()->SetColor(clBlack);
        cxDrawDesignSelection(&c.canvas, TRect{5, 5, 25, 25}, selected);
        const TRgb fill = selected ? TRgb{0xFF, 0x90, 0x90} : TRgb{0xA0, 0xFF, 0xA0};
        // The frame is the fill at half brightness. Halving 0xFF gives 127 after integer division,
        // so the frame pixels are compared with a tolerance of 1.
        const TRgb frame{fill.r / 2, fill.g / 2, fill.b / 2};
        EXPECT_TRUE(Near(c.dib.At(5, 5), frame, 1)) << selected;
        // The rectangle ends at 25 exclusively, so x = 24 is its last column and carries the
        // frame, while (25, 25) lies just outside it and belongs to the shadow.
        EXPECT_TRUE(Near(c.dib.At(24, 15), frame, 1)) << selected;
        EXPECT_TRUE(Near(c.dib.At(25, 25), {1, 2, 3}, 0)) << selected;  // the shadow
        EXPECT_TRUE(IsWhite(c.dib.At(30, 30))) << selected;
        // The caller's pen colour must survive the drawing.
        EXPECT_EQ(c.canvas.GetPen()->Color(), clBlack);
        // Both the marker and its shadow are out of the clip region now.
        c.canvas.FillRect(TRect{0, 0, 40, 40}, clBlack);
        EXPECT_TRUE(Near(c.dib.At(5, 5), frame, 1)) << selected;
        EXPECT_TRUE(Near(c.dib.At(25, 25), {1, 2, 3}, 0)) << selected;
        // This pixel was white before the fill. Its turning black proves that the fill did run, so
        // the unchanged pixels above were kept by the clip region.
        EXPECT_TRUE(Near(c.dib.At(30, 30), {0, 0, 0}, 0)) << selected;
    }
}

}  // namespace
