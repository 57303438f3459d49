// The screen-tip window and its view infos: the layout of the bands (as a
// table), glyph sizes and places, the header taken from the hint, the
// window's measure with and without a screen-tip style, the plain hint in
// screen-tip dress, the painted frame, text and separator, the window
// region, showing at a point, hiding, and the handles left after a hundred
// tips.
#include "tests/foundation_hints/hintstest.h"

#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/hints/cxHints.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"
#include "ui/foundation/hints/dxRichTextHelper.h"
#include "ui/foundation/hints/dxScreenTip.h"
#include "ui/foundation/hints/dxScreenTipWindow.h"

#include "platform/controls/extctrls.h"
#include "platform/graphics/gdiholders.h"
#include "tests/support/canvasfixture.h"
#include "tests/foundation_hints/richtextscript.h"
#include "tests/support/handlescheck.h"

#include <algorithm>
#include <memory>
#include <string>

namespace hints_screentipwindow_test {

using hintstest::FormFixture;
using testsupport::IsWhite;
using testsupport::TCanvasOnDib;

// Returns a solid blue bitmap that the caller owns; the tests hold it in a unique_ptr. The size is
// set first, since the fill can only cover pixels that already exist.
TBitmap* MakeGlyph(int width, int height) {
    auto* glyph = new TBitmap();
    glyph->SetSize(width, height);
    glyph->Canvas()->Brush()->SetColor(clBlue);
    glyph->Canvas()->FillRect(TRect{0, 0, width, height});
    return glyph;
}

// The size DrawText gives text in font, within width.
TSize TextSizeIn(TFont* font, const std::wstring& text, UINT flags, int width = 0) {
    // The bitmap only supplies a device context: with DT_CALCRECT nothing is drawn, so 8 x 8 is
    // enough for text of whatever length.
    testsupport::TDib dib(8, 8);
    // The font's handle belongs to the TFont, so the previous object is selected back before the
    // device context goes.
    HGDIOBJ old = SelectObject(dib.DC(), font->Handle());
    // The width limits the text only when flags holds DT_WORDBREAK. Without it DrawText overwrites
    // the right edge with the width of the longest line, so the default of 0 does no harm.
    RECT r{0, 0, width, 0};
    // DT_NOPREFIX makes an ampersand count as an ordinary character instead of an underline mark.
    DrawTextW(dib.DC(), text.c_str(), static_cast<int>(text.size()), &r, flags | DT_CALCRECT | DT_NOPREFIX);
    SelectObject(dib.DC(), old);
    return TSize{r.right - r.left, r.bottom - r.top};
}

// A repository, a screen-tip style controller and two panels on the form;
// the mouse pointer off the form.
class WindowFixture : public FormFixture {
protected:
    // The hint handler and the hint window class are global to the program, so both are saved
    // before a test can create a controller, and TearDown puts them back for the next test.
    void SetUp() override {
        FormFixture::SetUp();
        savedHandler = Application->OnShowHint;
        savedClass = HintWindowClass;
        // The window tests ask for the work area of the monitor at this same point, so the pointer
        // and the tips share a monitor.
        SetCursorPos(5, 5);
        // The repository and the panels are created with the form as their owner, which is why
        // TearDown does not free them one by one.
        repository = new TdxScreenTipRepository(form);
        repository->SetName(L"Tips");
        // The standard footer belongs to the repository; a tip shows it only after
        // SetUseStandardFooter(true), as OpenTip does.
        repository->StandardFooter()->SetText(L"Press F1");
        for (TPanel*& panel : panels) {
            panel = new TPanel(form);
            panel->SetParent(form);
        }
        ResetHintControl();
    }
    // The hint control is reset first, while the panel it may name still exists. The window goes
    // before the controller whose style it measured with, and the form goes last. Tests that never
    // asked for a window or a controller pass null to Free here.
    void TearDown() override {
        ResetHintControl();
        TObject::Free(window);
        TObject::Free(controller);
        HintWindowClass = savedClass;
        Application->OnShowHint = savedHandler;
        FormFixture::TearDown();
    }
    // Gives the test a screen-tip style. Tests of the plain hint leave this call out, and Link may
    // be used only after it. The ASSERT returns from the function it stands in, so the function
    // has to be void.
    void PlaceController() {
        controller = new TcxCustomHintStyleController(form);
        // The class name has to be set before CurrentStyle is read, otherwise the cast below would
        // see whatever style the controller had before.
        controller->SetStyleClassName(L"TdxScreenTipStyle");
        style = dynamic_cast<TdxScreenTipStyle*>(controller->CurrentStyle());
        ASSERT_NE(style, nullptr);
    }
    // Builds the tip most tests share: a header and a description of its own and the repository's
    // footer, so three bands in all.
    TdxScreenTip* OpenTip() {
        TdxScreenTip* tip = repository->Items()->AddTip();
        tip->Header()->SetText(L"Open");
        tip->Description()->SetText(L"Opens a file");
        tip->SetUseStandardFooter(true);
        return tip;
    }
    // Ties a tip to a control through the style's link list. The window later finds the tip from
    // the current hint control, so a test also has to call SetHintControl.
    void Link(TControl* control, TdxScreenTip* tip) {
        TdxScreenTipLink* link = style->ScreenTipLinks()->Add();
        link->SetControl(control);
        link->SetScreenTip(tip);
    }
    // The root look and feel's painter, for view infos that are built directly, without a window
    // or a controller.
    TcxCustomLookAndFeelPainter* Painter() { return GetRootLookAndFeel()->Painter(); }
    // Creates the window at the first call and returns the same one afterwards, so tests of the
    // layout alone never make one. It has no owner, so TearDown frees it.
    TdxScreenTipWindow* Window() {
        if (!window) window = new TdxScreenTipWindow(nullptr);
        return window;
    }

    TdxScreenTipRepository* repository = nullptr;
    TcxCustomHintStyleController* controller = nullptr;
    // Taken from the controller and not freed here; null until PlaceController has run.
    TdxScreenTipStyle* style = nullptr;
    TdxScreenTipWindow* window = nullptr;
    TPanel* panels[2] = {};
    TShowHintEvent savedHandler;
    TClass savedClass = nullptr;
};

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

TEST_F(WindowFixture, ThreeBandsLaidOutFromTheTop) {
    TdxScreenTip* tip = OpenTip();
    // The two empty strings are the shortcut text and the hint, so the bands come from the tip
    // alone.
    TdxScreenTipViewInfo info(tip, L"", L"", Painter());
    TCanvasOnDib c(10, 10);
    // The bands are read only after Calculate, which needs the canvas for measuring; its 10 x 10
    // pixels do not limit the layout.
    info.Calculate(&c.canvas);
    TdxScreenTipViewInfoHelper* helper = info.Helper();
    ASSERT_EQ(helper->BandCount(), 3);
    const int separator = Painter()->ScreenTipSeparatorHeight();
    struct Case {
        TdxScreenTipBandType type;
        std::wstring text;
        UINT flags;
        // extra is the band's height beyond its text, half of it above the text. The footer's
        // share grows by the separator on both sides, so its text starts 6 + separator below the
        // band's top. textLeft is the inset at both sides.
        int extra, textLeft;
    } cases[] = {
        {stbHeader, L"Open", 0, 12, 6},
        {stbDescription, L"Opens a file", DT_WORDBREAK | DT_EDITCONTROL, 12, 14},
        {stbFooter, L"Press F1", 0, 12 + 2 * separator, 6},
    };
    // Carries the bottom of one band into the next round as the expected top, so a gap or an
    // overlap between bands fails.
    int top = 0;
    for (int i = 0; i < 3; ++i) {
        const Case& k = cases[i];
        TdxScreenTipBandViewInfo* band = helper->BandLayouts(i);
        ASSERT_EQ(band->Band()->BandType(), k.type);
        // The text is measured in the width the band leaves it: 210 - 2 * 14 = 182 pixels for the
        // description, which may wrap, and 210 - 2 * 6 = 198 for the other two.
        const TSize text = TextSizeIn(band->Band()->GetFont(), k.text, k.flags, 210 - 2 * k.textLeft);
        EXPECT_EQ(band->Bounds.top, top) << k.type;
        EXPECT_EQ(band->Bounds.bottom - band->Bounds.top, text.cy + k.extra) << k.type;
        EXPECT_EQ(band->Bounds.left, 0) << k.type;
        EXPECT_EQ(band->Bounds.right, 210) << k.type;
        EXPECT_EQ(band->TextBounds.left, k.textLeft) << k.type;
        EXPECT_EQ(band->TextBounds.right, 210 - k.textLeft) << k.type;
        EXPECT_EQ(band->TextBounds.top, top + (k.extra / 2)) << k.type;
        EXPECT_EQ(band->TextHeight(), text.cy) << k.type;
        top = band->Bounds.bottom;
    }
    // The third band is the repository's own footer object, not a copy held by the tip.
    EXPECT_EQ(helper->BandLayouts(2)->Band(), repository->StandardFooter());
    EXPECT_TRUE(testsupport::SameRect(info.GetBoundsRect(), TRect{0, 0, 210, top}));
}

// Each row puts one glyph into the header or the description of a new tip. With stbtaRight the
// glyph stands left of the text, with stbtaLeft at the right end.
TEST_F(WindowFixture, GlyphsAreSizedAndPlacedByTheirArea) {
    struct Case {
        const char* name;
        TdxScreenTipBandType type;
        int glyphWidth, glyphHeight;
        TdxScreenTipBandTextAlign align;
        bool fixed;
        // A glyph too large for its area is scaled in proportion: 120 x 60 in 94 pixels becomes 94
        // x 47. A smaller one keeps its size and is centred: (16 - 8) / 2 = 4 and (94 - 40) / 2 =
        // 27 pixels in. The text then starts after the whole area and a second margin, however
        // narrow the glyph is.
        int expectedWidth, expectedHeight, expectedLeft, textLeft;
    } cases[] = {
        // A 32 x 32 glyph in the fixed 16-pixel header area.
        {"header, scaled into 16", stbHeader, 32, 32, stbtaRight, true, 16, 16, 6, 6 + 16 + 6},
        {"header, small, centred in 16", stbHeader, 8, 8, stbtaRight, true, 8, 8, 6 + 4, 6 + 16 + 6},
        // The description's area is 108 - 14 = 94 wide.
        {"description, wider than 94", stbDescription, 120, 60, stbtaRight, true, 94, 47, 14, 14 + 94 + 14},
        {"description, narrower", stbDescription, 40, 30, stbtaRight, true, 40, 30, 14 + 27, 14 + 94 + 14},
        // The glyph at the right end, the text from the left.
        {"header, text left", stbHeader, 16, 16, stbtaLeft, true, 16, 16, 318 - 6 - 16, 6},
        {"header, own width", stbHeader, 40, 20, stbtaRight, false, 40, 20, 6, 6 + 40 + 6},
    };
    for (const Case& k : cases) {
        TdxScreenTip* tip = repository->Items()->AddTip();
        tip->Header()->SetText(L"Head");
        tip->Description()->SetText(L"Text");
        // Width 318 whichever band holds the glyph.
        tip->SetWidth(318);
        TdxScreenTipBand* band = k.type == stbHeader ? tip->Header() : tip->Description();
        // Declared before the view info, so the bitmap is still there for as long as the view info
        // exists.
        const std::unique_ptr<TBitmap> glyph(MakeGlyph(k.glyphWidth, k.glyphHeight));
        band->SetGlyph(glyph.get());
        band->SetTextAlign(k.align);
        band->SetGlyphFixedWidth(k.fixed);
        TdxScreenTipViewInfo info(tip, L"", L"", Painter());
        TCanvasOnDib c(10, 10);
        info.Calculate(&c.canvas);
        TdxScreenTipBandViewInfo* view = info.Helper()->FindBand(k.type);
        ASSERT_NE(view, nullptr) << k.name;
        const TRect& g = view->GlyphBounds;
        EXPECT_EQ(g.right - g.left, k.expectedWidth) << k.name;
        EXPECT_EQ(g.bottom - g.top, k.expectedHeight) << k.name;
        EXPECT_EQ(g.left, k.expectedLeft) << k.name;
        EXPECT_EQ(view->TextBounds.left, k.textLeft) << k.name;
        // The taller of glyph and text sets the height, with 6 pixels above and below: the 94 x 47
        // glyph gives 59 beside a single line of text.
        const int height = view->Bounds.bottom - view->Bounds.top;
        EXPECT_EQ(height, std::max(k.expectedHeight, view->TextHeight()) + 12) << k.name;
        // A header 28 pixels high with a 16-pixel glyph has it at (28 - 16) / 2 = 6. Beside a long
        // description the glyph would stay at 6 from the top, while a header's glyph moves down
        // with the middle.
        if (k.type == stbDescription)
            EXPECT_EQ(g.top, view->Bounds.top + 6) << k.name << ": the description's glyph is at the top";
        else
            EXPECT_EQ(g.top, view->Bounds.top + (height - k.expectedHeight) / 2) << k.name << ": centred";
        // With its own width in use the glyph no longer leaves the text a 6-pixel margin above and
        // below; the text rectangle takes the band's full height.
        if (!k.fixed) {
            EXPECT_EQ(view->TextBounds.top, view->Bounds.top) << k.name << ": a full-height band";
            EXPECT_EQ(view->TextBounds.bottom, view->Bounds.bottom) << k.name;
        }
    }
}

// The same tip is measured three times with different settings. Each change is followed by a new
// view info, so no result depends on an earlier calculation.
TEST_F(WindowFixture, TheHeaderIsShownForAKeptHintAndTakesTheShortcut) {
    TdxScreenTip* tip = repository->Items()->AddTip();
    // An empty header and no footer leave the description as the only candidate for a band, so a
    // header found later can only come from the hint.
    tip->Header()->SetText(L"");
    tip->Description()->SetText(L"Body");
    TCanvasOnDib c(10, 10);
    {
        TdxScreenTipViewInfo info(tip, L"", L"Hint text", Painter());
        info.Calculate(&c.canvas);
        EXPECT_EQ(info.Helper()->FindBand(stbHeader), nullptr) << "without UseHintAsHeader the hint is not kept";
        EXPECT_EQ(info.Helper()->BandCount(), 1);
    }
    // Now the hint fills the empty header; the height check shows that the band was measured with
    // that text as well.
    tip->SetUseHintAsHeader(true);
    {
        TdxScreenTipViewInfo info(tip, L"", L"Hint text", Painter());
        info.Calculate(&c.canvas);
        TdxScreenTipBandViewInfo* header = info.Helper()->FindBand(stbHeader);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->Text(), L"Hint text");
        EXPECT_GT(header->TextHeight(), 0);
    }
    tip->SetUseHintAsHeader(false);
    tip->Header()->SetText(L"Open");
    // The shortcut text is appended just as it is passed, so its leading space and brackets belong
    // to the argument.
    TdxScreenTipViewInfo info(tip, L" (Ctrl+O)", L"", Painter());
    info.Calculate(&c.canvas);
    ASSERT_NE(info.Helper()->FindBand(stbHeader), nullptr);
    EXPECT_EQ(info.Helper()->FindBand(stbHeader)->Text(), L"Open (Ctrl+O)");
}

// The header is measured on one line and not wrapped. When it needs more than the default width,
// the whole tip grows to the header's width plus 6 pixels at each side, and the description
// follows.
TEST_F(WindowFixture, ALongHeaderWidensTheTip) {
    TdxScreenTip* tip = repository->Items()->AddTip();
    const std::wstring header = L"A header far too long to fit into the two hundred and ten pixels of a tip";
    tip->Header()->SetText(header);
    tip->Description()->SetText(L"Body text that wraps within the width the header gives the tip");
    TdxScreenTipViewInfo info(tip, L"", L"", Painter());
    TCanvasOnDib c(10, 10);
    info.Calculate(&c.canvas);
    const int expected = TextSizeIn(tip->Header()->GetFont(), header, 0).cx + 12;
    // Keeps the test meaningful: with a font so narrow that the header fitted into 210 pixels,
    // nothing would be widened.
    ASSERT_GT(expected, 210);
    EXPECT_EQ(info.GetBoundsRect().right, expected);
    EXPECT_EQ(info.Helper()->FindBand(stbDescription)->Bounds.right, expected);
}

TEST_F(WindowFixture, RichTextBandsAreMeasuredAndDrawnByTheirTypesHelper) {
    TdxScreenTip* tip = repository->Items()->AddTip();
    tip->Header()->SetText(L"");
    const std::wstring rtf = L"{\\rtf1 first\\par second\\par third}";
    tip->Description()->SetText(rtf);
    // The same string would be shown with its control words if the band were still plain text.
    tip->Description()->SetPlainText(false);
    // The helper is shared by all bands of this type, so the one scripted here is the one the view
    // info will use.
    TdxRichTextHelper* helper = ScreenTipRichTextHelper(stbDescription);
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(ScreenTipRichTextHelper(stbDescription), helper) << "one helper per band type";
    EXPECT_NE(ScreenTipRichTextHelper(stbHeader), helper);
    // Declared before the scripted edit, so it outlives it; the calls recorded during the
    // measuring are read from it afterwards.
    richtextscript::TScript script;
    script.Lines = 3;
    // Has to be in place before Calculate, so that the three lines of the script, and not a real
    // layout of the text, decide the height.
    const richtextscript::TScriptedEdit scripted(helper->RichEdit()->Handle(), script);

    TdxScreenTipViewInfo info(tip, L"", L"", Painter());
    TCanvasOnDib c(300, 200);
    info.Calculate(&c.canvas);
    TdxScreenTipBandViewInfo* band = info.Helper()->FindBand(stbDescription);
    ASSERT_NE(band, nullptr);
    const int dpi = GetDeviceCaps(c.dib.DC(), LOGPIXELSY);
    // The script works in twips, 1440 to the inch: 720 twips would be 48 pixels at 96 dpi.
    EXPECT_EQ(band->TextHeight(), MulDiv(3 * script.LineTwips, dpi, 1440));
    EXPECT_EQ(band->Bounds.bottom - band->Bounds.top, band->TextHeight() + 12);
    EXPECT_EQ(helper->RichEdit()->Lines()->Strings(0), L"first") << "the band's text went to the helper";
    // Measured in the tip's width less the description's indents.
    bool measuredInWidth = false;
    // The last call that is not a clearing one decides, since each overwrites the flag. At 96 dpi
    // the 182 pixels left for the text are 2730 twips.
    for (const auto& call : script.Calls)
        if (!call.Clear) measuredInWidth = call.Page.right == MulDiv(210 - 28, 1440, dpi);
    EXPECT_TRUE(measuredInWidth);

    script.Calls.clear();
    info.Paint(&c.canvas);
    // Counts black pixels by row. The columns are those of the text, 14 to 195, and below takes
    // each row outside the text rectangle, those above it too.
    int inside = 0, below = 0;
    // Inside the window's frame.
    for (int y = 1; y < info.GetBoundsRect().bottom - 1; ++y)
        for (int x = 14; x < 196; ++x) {
            if (!testsupport::Near(c.dib.At(x, y), testsupport::TRgb{0, 0, 0}, 0)) continue;
            if (y >= band->TextBounds.top && y < band->TextBounds.bottom) ++inside; else ++below;
        }
    EXPECT_GT(inside, 0) << "drawn into the text rectangle";
    EXPECT_EQ(below, 0);
}

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

TEST_F(WindowFixture, WithoutAStyleItMeasuresAsTheClassLibrarysHintWindow) {
    // No controller is placed, so there is no screen-tip style, yet the window still reports that
    // it shows screen tips.
    TdxScreenTipWindow* w = Window();
    EXPECT_EQ(w->Color(), clInfoBk);
    EXPECT_EQ(w->AnimateKind(), cxhaNone);
    EXPECT_TRUE(w->Bordered());
    EXPECT_EQ(w->FrameInset(), 1);
    EXPECT_TRUE(w->ShowsScreenTip());
    // A real THintWindow gives the expected sizes, so the test holds no numbers that depend on the
    // system's hint font. It has no owner and is freed below.
    auto* plain = new THintWindow(nullptr);
    for (const std::wstring& hint : {std::wstring(L"Hint"), std::wstring(L"A longer hint that wraps somewhere")}) {
        const TRect expected = plain->CalcHintRect(120, hint, nullptr);
        EXPECT_TRUE(testsupport::SameRect(w->CalcHintRect(120, hint, nullptr), expected));
        EXPECT_TRUE(w->PlainHint());
        EXPECT_EQ(w->HintViewInfo(), nullptr);
    }
    TObject::Free(plain);
    // An empty hint measures as an empty rectangle at the origin, not as a frame without text.
    EXPECT_TRUE(testsupport::SameRect(w->CalcHintRect(120, L"", nullptr), TRect{}));
}

// Follows how CalcHintRect chooses what to show: a forced tip first, then the tip linked to the
// hint control, then the hint text in the painter's frame. The type of HintViewInfo tells which
// was chosen, so it is fetched again after each measure.
TEST_F(WindowFixture, WithAStyleALinkedControlGetsItsTipAndOthersTheFramedText) {
    PlaceController();
    TdxScreenTip* tip = OpenTip();
    Link(panels[0], tip);
    TdxScreenTipWindow* w = Window();

    // The control has to be set before the measure, because CalcHintRect gets only the text and no
    // control.
    cxHintController()->SetHintControl(panels[0]);
    const TRect tipRect = w->CalcHintRect(Screen->Width(), L"Open", nullptr);
    EXPECT_FALSE(w->PlainHint());
    auto* tipInfo = dynamic_cast<TdxScreenTipViewInfo*>(w->HintViewInfo());
    ASSERT_NE(tipInfo, nullptr);
    EXPECT_EQ(tipInfo->ScreenTip(), tip);
    // A second view info, calculated apart from the window, gives the size the window should have
    // returned.
    TdxScreenTipViewInfo expected(tip, L"", L"", Painter());
    TCanvasOnDib c(10, 10);
    expected.Calculate(&c.canvas);
    EXPECT_TRUE(testsupport::SameRect(tipRect, expected.GetBoundsRect()));

    // The second panel has no link, so its text is shown in screen-tip dress.
    cxHintController()->SetHintControl(panels[1]);
    const TRect textRect = w->CalcHintRect(Screen->Width(), L"Other", nullptr);
    auto* like = dynamic_cast<TdxScreenTipLikeHintViewInfo*>(w->HintViewInfo());
    ASSERT_NE(like, nullptr);
    EXPECT_EQ(like->HintText(), L"Other");
    TRect inner = textRect;
    // Negative values shrink the rectangle: the text lies 5 pixels in from the left and right and
    // 6 from the top and bottom.
    InflateRect(&inner, -5, -6);
    EXPECT_TRUE(testsupport::SameRect(like->Helper()->GetTextRect(), inner));
    // The text fits the text rectangle.
    TCanvasOnDib m(10, 10);
    // The helper's font has to be selected first, or TextSize would measure in the canvas's
    // default font.
    like->Helper()->SetHintFont(&m.canvas);
    const TSize text = m.canvas.TextSize(L"Other");
    EXPECT_GE(inner.right - inner.left, text.cx);
    EXPECT_GE(inner.bottom - inner.top, text.cy);

    // With ShowDescription off the linked tip is its header in that frame.
    repository->SetShowDescription(false);
    cxHintController()->SetHintControl(panels[0]);
    w->CalcHintRect(Screen->Width(), L"Hint", nullptr);
    like = dynamic_cast<TdxScreenTipLikeHintViewInfo*>(w->HintViewInfo());
    ASSERT_NE(like, nullptr);
    // The text is the tip's header and not the "Hint" that was passed in.
    EXPECT_EQ(like->HintText(), L"Open");

    // The forced tip wins over the control's.
    TdxScreenTip* forced = repository->Items()->AddTip();
    forced->Header()->SetText(L"Forced");
    // Descriptions are switched on again, otherwise the tip would once more be reduced to its
    // header in the framed text.
    repository->SetShowDescription(true);
    w->SetForcedScreenTip(forced);
    w->CalcHintRect(Screen->Width(), L"Hint", nullptr);
    tipInfo = dynamic_cast<TdxScreenTipViewInfo*>(w->HintViewInfo());
    ASSERT_NE(tipInfo, nullptr);
    EXPECT_EQ(tipInfo->ScreenTip(), forced);
    w->SetForcedScreenTip(nullptr);
}

// Compares the painted window with the painter's frame drawn alone on a second bitmap, then looks
// for the title colour and the separator inside it.
TEST_F(WindowFixture, ThePaintedWindowHasThePaintersFrameTheTitleColourAndTheSeparator) {
    PlaceController();
    TdxScreenTip* tip = OpenTip();
    Link(panels[0], tip);
    TdxScreenTipWindow* w = Window();
    cxHintController()->SetHintControl(panels[0]);
    const TRect work = GetMonitorWorkArea(TPoint{5, 5});
    // A width of 0 stands for the screen's width. Showing the window also leaves its HintViewInfo
    // filled, and the positions below are taken from that.
    w->ShowHintAt(work.left + 10, work.top + 10, L"", L"Open", 0);
    auto* info = dynamic_cast<TdxScreenTipViewInfo*>(w->HintViewInfo());
    ASSERT_NE(info, nullptr);
    const TRect bounds = info->GetBoundsRect();
    const int width = bounds.right, height = bounds.bottom;
    // The window is one pixel larger, the frame line its own border.
    EXPECT_EQ(w->Width(), width + 1);
    EXPECT_EQ(w->Height(), height + 1);
    // The frame line lies partly in the window's border, which the client area leaves out, so the
    // comparison runs over the client area only.
    RECT client{};
    GetClientRect(w->Handle(), &client);

    TCanvasOnDib painted(width, height);
    // Painting into a bitmap makes the result independent of whatever covers the window on the
    // screen.
    w->PaintTo(painted.dib.DC(), 0, 0);
    TCanvasOnDib frame(width, height);
    controller->GetPainter()->DrawScreenTipWindow(&frame.canvas, bounds);

    // The frame's pixels in the client area; the corner is outside the
    // round clip.
    int compared = 0;
    for (int x = 0; x < client.right; ++x)
        for (int y = 0; y < client.bottom; ++y) {
            // Skips the inside and keeps a rim two pixels wide: for a width of 210 the columns 0,
            // 1, 208 and 209. The text and the separator lie further in and are missing from the
            // reference frame.
            if ((x > 1 && y > 1 && x < width - 2 && y < height - 2) || (x == 0 && y == 0)) continue;
            ++compared;
            EXPECT_TRUE(testsupport::Near(painted.dib.At(x, y), frame.dib.At(x, y), 0)) << x << "," << y;
        }
    // Shows that the rim was really visited; a tiny client area would otherwise pass without a
    // comparison.
    ASSERT_GT(compared, width + height);

    // The header's text in the title colour (the default grey when the
    // painter has none).
    TColor title = controller->GetPainter()->ScreenTipTitleTextColor();
    // clDefault is no colour that can be looked for in pixels, so it is replaced before the
    // search.
    if (title == clDefault) title = ScreenTipDefaultFontColor;
    TdxScreenTipBandViewInfo* header = info->Helper()->FindBand(stbHeader);
    int titlePixels = 0;
    for (int y = header->TextBounds.top; y < header->TextBounds.bottom; ++y)
        for (int x = header->TextBounds.left; x < header->TextBounds.right; ++x)
            if (testsupport::Near(painted.dib.At(x, y), testsupport::RgbOf(ColorToRGB(title)), 2)) ++titlePixels;
    // One matching pixel is enough, since the smoothed edges of letters are mixed with the
    // background.
    EXPECT_GT(titlePixels, 0);

    // The separator: a clWindowFrame row over the footer, 5 pixels in from
    // each side.
    TdxScreenTipBandViewInfo* footer = info->Helper()->FindBand(stbFooter);
    // The separator is drawn in the topmost row of the footer band, inside its own bounds.
    const int row = footer->Bounds.top;
    const testsupport::TRgb frameColor = testsupport::RgbOf(ColorToRGB(clWindowFrame));
    for (int x = 5; x < width - 5; ++x) EXPECT_TRUE(testsupport::Near(painted.dib.At(x, row), frameColor, 0)) << x;
    // Columns 4 and width - 5 are the first ones beyond either end of the line; for a width of 210
    // it covers 5 to 204.
    for (int x : {2, 4, width - 5, width - 4})
        EXPECT_FALSE(testsupport::Near(painted.dib.At(x, row), frameColor, 0)) << x << ": outside the separator";
}

TEST_F(WindowFixture, TheRegionIsARoundRectangleMovedByTheFrameInset) {
    TdxScreenTipWindow* w = Window();
    w->SetBounds(100, 100, 80, 40);
    // A region is attached to a window handle, so the handle has to exist before the region can be
    // applied.
    w->HandleNeeded();
    w->ApplyWindowRegion();
    // GetWindowRgn copies into a region that already exists, hence the empty one. It returns ERROR
    // for a window without a region.
    const TRegionHandle actual(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(w->Handle(), actual.Get()), ERROR);
    // The points lie at the middle of the sides, away from the round corners. Column 0 and row 0
    // are cut off by the inset of 1, while the last column, 79, and the last row, 39, remain.
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {
        {0, 20, false}, {40, 0, false}, {1, 20, true}, {40, 1, true}, {79, 20, true}, {40, 39, true},
    };
    for (const Case& k : cases)
        EXPECT_EQ(PtInRegion(actual.Get(), k.x, k.y) != FALSE, k.inside) << k.x << "," << k.y;

    const TRect work = GetMonitorWorkArea(TPoint{5, 5});
    TRect rect{work.left + 100, work.top + 100, work.left + 200, work.top + 150};
    // The rectangle is changed in place: its left and top move out by the frame inset and its
    // right and bottom stay, so 100 x 50 becomes 101 x 51.
    w->FitToWorkArea(rect);
    EXPECT_TRUE(testsupport::SameRect(rect, TRect{work.left + 99, work.top + 99, work.left + 200, work.top + 150}));
}

TEST_F(WindowFixture, ShowHintAtWithoutAWidthUsesTheScreensAndHidingForgetsTheHint) {
    const std::wstring hint = L"A hint long enough to be wrapped in a narrow window but not on the screen";
    TdxScreenTipWindow* w = Window();
    const TRect work = GetMonitorWorkArea(TPoint{5, 5});
    // A width of 100 bounds the measured text, and the window may be one pixel larger.
    w->ShowHintAt(work.left + 10, work.top + 10, L"", hint, 100);
    EXPECT_LE(w->Width(), 101);
    const TRect wide = w->CalcHintRect(Screen->Width(), hint, nullptr);
    // The hint has to be wider than the narrow window, or the two widths could not be told apart.
    ASSERT_GT(wide.right - wide.left, 101);
    w->ShowHintAt(work.left + 10, work.top + 10, L"", hint, 0);
    EXPECT_TRUE(IsWindowVisible(w->Handle()));
    EXPECT_EQ(w->Width(), wide.right - wide.left) << "a plain hint, as measured for the screen's width";

    // The style comes after the window was created and already shown; the same window takes it up
    // at the next hint.
    PlaceController();
    Link(panels[0], OpenTip());
    cxHintController()->SetHintControl(panels[0]);
    w->ShowHintAt(work.left + 10, work.top + 10, L"", L"Open", 0);
    EXPECT_NE(w->HintViewInfo(), nullptr);
    EXPECT_TRUE(IsWindowVisible(w->Handle()));
    // Hidden through the system and not through a method of the window, so the cleaning up has to
    // follow from the window being hidden.
    ShowWindow(w->Handle(), SW_HIDE);
    EXPECT_EQ(w->HintViewInfo(), nullptr);
    EXPECT_NE(GetHintControl(), panels[0]) << "the hint control was reset";
}

// Uses a glyph, a rich-text header and a linked tip together, so that the handles of bitmaps, of
// the rich edit and of the painting are all counted.
TEST_F(WindowFixture, AHundredTipsLeaveNoHandles) {
    PlaceController();
    TdxScreenTip* tip = OpenTip();
    const std::unique_ptr<TBitmap> glyph(MakeGlyph(40, 30));
    tip->Description()->SetGlyph(glyph.get());
    tip->Header()->SetPlainText(false);
    tip->Header()->SetText(L"{\\rtf1 \\b Open\\b0  a file}");
    Link(panels[0], tip);
    TdxScreenTipWindow* w = Window();
    const TRect work = GetMonitorWorkArea(TPoint{5, 5});
    // Messages are pumped before hiding, so that each round really paints. The window itself
    // exists before the counting starts.
    EXPECT_EQ(testsupport::HandlesLeftBy([&] {
                  cxHintController()->SetHintControl(panels[0]);
                  w->ShowHintAt(work.left + 10, work.top + 10, L"", L"Open", 0);
                  PumpMessages();
                  ShowWindow(w->Handle(), SW_HIDE);
              }),
              0);
}

}  // namespace hints_screentipwindow_test
