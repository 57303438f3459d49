// The rich-text helper: RTF read as RTF and anything else as it stands, the
// canvas's font taken, the formatting loop (one-inch measuring passes added
// up, one drawing pass, the rectangles in twips, the cache let go around
// it) against a scripted control, and the system control's drawing where
// it formats ranges.
#include "tests/foundation_hints/hintstest.h"

#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/hints/dxRichTextHelper.h"

#include "tests/support/canvasfixture.h"
#include "tests/foundation_hints/richtextscript.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace hints_richtext_test {

using testsupport::IsWhite;
using testsupport::TCanvasOnDib;

// Runs the helper on a small in-memory canvas and checks what it asks of its rich-edit window.
// Most tests put a scripted window procedure over that window, let the helper measure or draw, and
// then compare the recorded formatting calls with twip values worked out from the DC's resolution.
// The script has to be installed after the helper exists and removed before the helper goes, which
// the order of the local declarations ensures. The last test runs without a script and looks at
// the pixels, after a probe has shown that the system control measures at all.
void UseFont(TCanvasOnDib& c, int size = 10) {
    c.canvas.GetFont()->SetName(L"Tahoma");
    c.canvas.GetFont()->SetSize(size);
    c.canvas.GetFont()->SetColor(clBlack);
}

std::wstring RtfLines(int count) {
    std::wstring text = L"{\\rtf1 ";
    for (int i = 1; i <= count; ++i) text += L"line " + std::to_wstring(i) + (i < count ? L"\\par " : L"");
    return text + L"}";
}

int Measure(TdxRichTextHelper& helper, TCanvasOnDib& c, const std::wstring& text, int width = 300) {
    helper.SetText(&c.canvas, text);
    // The rectangle starts with no height, so the bottom that comes back is purely the measured
    // result. The origin is off zero so that a test can see it arrive in the converted rectangle.
    TRect rect{10, 7, 10 + width, 7};
    helper.CalculateHeight(&c.canvas, rect);
    EXPECT_EQ(rect.top, 7) << "the top stays";
    return rect.bottom - rect.top;
}

TEST(RichTextHelper, TakesRtfAsRtfAndOtherTextAsItStands) {
    TdxRichTextHelper helper;
    TCanvasOnDib c(50, 50);
    UseFont(c);
    struct Case {
        const char* name;
        std::wstring text, expected;
    } cases[] = {
        {"rtf", L"{\\rtf1 \\b bold\\b0 text}", L"boldtext"},
        {"braces that are no rtf", L"{\\b plain}", L"{\\b plain}"},
        {"characters outside the code page", L"Gr\u00FC\u00DFe \u2713 \u65E5\u672C", L"Gr\u00FC\u00DFe \u2713 \u65E5\u672C"},
    };
    // One helper serves the cases in turn, so each SetText must also replace the previous text. In
    // the first case the spaces after \b and \b0 end the control words, which is why "boldtext"
    // has no gap.
    for (const Case& c2 : cases) {
        helper.SetText(&c.canvas, c2.text);
        ASSERT_GE(helper.RichEdit()->Lines()->Count(), 1) << c2.name;
        EXPECT_EQ(helper.RichEdit()->Lines()->Strings(0), c2.expected) << c2.name;
    }
    EXPECT_EQ(helper.RichEdit()->DefAttributes()->Name(), L"Tahoma");
    EXPECT_EQ(helper.RichEdit()->DefAttributes()->Size(), 10);
    // The canvas font is read at SetText: the new colour reaches the edit's default attributes
    // with the next text.
    c.canvas.GetFont()->SetColor(clRed);
    helper.SetText(&c.canvas, L"red");
    EXPECT_EQ(helper.RichEdit()->DefAttributes()->Color(), clRed);
    EXPECT_EQ(GetParent(helper.RichEdit()->Handle()) != nullptr, true) << "the edit lives in the message window";
    EXPECT_FALSE(IsWindowVisible(helper.RichEdit()->Handle()));
}

using richtextscript::TScript;
using richtextscript::TScriptedEdit;

// The formatting calls (not the cache clearings) of a script.
std::vector<richtextscript::TFormatCall> Passes(const TScript& script) {
    std::vector<richtextscript::TFormatCall> passes;
    for (const auto& call : script.Calls)
        if (!call.Clear) passes.push_back(call);
    return passes;
}

// The cache is let go before the first pass and after the last.
void ExpectCacheClearedAround(const TScript& script) {
    // Three is the least possible: a clearing, one pass and a clearing. The assertion also keeps
    // front() and back() off an empty list, but it leaves this function only, not the calling
    // test.
    ASSERT_GE(script.Calls.size(), 3u);
    EXPECT_TRUE(script.Calls.front().Clear);
    EXPECT_TRUE(script.Calls.back().Clear);
}

TEST(RichTextHelper, MeasuringAddsUpOneInchPassesUntilNothingMoreIsFormatted) {
    TdxRichTextHelper helper;
    TCanvasOnDib c(50, 50);
    UseFont(c);
    const int dpi = GetDeviceCaps(c.dib.DC(), LOGPIXELSY);
    struct Case {
        const char* name;
        std::wstring text;
        int lines;
        bool cannotFormat;
        // A pass that advances does not end the loop; one that returns its own start does. One
        // line therefore takes two passes, from 0 to 10 and then 10 again, while an empty or
        // unformattable text stops at the first.
        int expectedPasses;  // formatting calls, the last one formatting nothing
    } cases[] = {
        {"empty", L"", 1, false, 1},
        {"one line", L"x", 1, false, 2},
        // 240 twips a line: six lines an inch, 100 lines in 17 passes.
        {"a hundred lines", RtfLines(100), 100, false, 18},
        {"a text the control cannot format", L"x", 3, true, 1},
    };
    for (const Case& k : cases) {
        // A new script for each case starts with no recorded calls. It is declared before the
        // object that installs it, so the window procedure is put back before the script dies.
        TScript script;
        script.Lines = k.lines;
        script.CannotFormat = k.cannotFormat;
        const TScriptedEdit scripted(helper.RichEdit()->Handle(), script);
        const int height = Measure(helper, c, k.text);
        // The script asks the real control for its text length, so the empty text yields no lines
        // although its case says 1. At 96 dpi the hundred lines are 24000 twips, or 1600 pixels.
        const int expectedTwips = k.text.empty() || k.cannotFormat ? 0 : k.lines * script.LineTwips;
        EXPECT_EQ(height, MulDiv(expectedTwips, dpi, 1440)) << k.name;
        ExpectCacheClearedAround(script);
        const auto passes = Passes(script);
        ASSERT_EQ(static_cast<int>(passes.size()), k.expectedPasses) << k.name;
        const LONG total = k.text.empty() ? 0 : k.lines * script.CharsPerLine;
        LONG from = 0;
        for (const auto& pass : passes) {
            EXPECT_EQ(pass.Render, 0u) << k.name;
            EXPECT_EQ(pass.DC, c.dib.DC()) << k.name;
            EXPECT_EQ(pass.Target, c.dib.DC()) << k.name;
            EXPECT_EQ(pass.To, -1) << k.name;
            EXPECT_EQ(pass.From, from) << k.name << ": each pass starts where the last ended";
            // The rectangle (10, 7) 300 wide in twips, one inch high.
            EXPECT_EQ(pass.Rect.left, MulDiv(10, 1440, dpi)) << k.name;
            EXPECT_EQ(pass.Rect.top, MulDiv(7, 1440, dpi)) << k.name;
            // The page is a size measured from 0, so its right is the width 300 and not the edge
            // 310. At 96 dpi that is 4500 twips, against 150 for the rectangle's left.
            EXPECT_EQ(pass.Page.right, MulDiv(300, 1440, dpi)) << k.name;
            EXPECT_EQ(pass.Page.bottom, 1440) << k.name;
            EXPECT_EQ(pass.Page.left, 0) << k.name;
            EXPECT_EQ(pass.Page.top, 0) << k.name;
            // Repeats the script's own step: 1440 / 240 = 6 lines, 60 characters a pass. For a
            // hundred lines the starts run 0, 60 and so on to 960, then are capped at 1000, where
            // the last pass finds nothing.
            from = std::min<LONG>(from + (pass.Page.bottom / script.LineTwips) * script.CharsPerLine, total);
        }
    }
    // The hundred lines measure a hundred times one line.
    TScript script;
    // The installed procedure keeps a pointer to the script, so changing Lines below takes effect
    // without installing it again.
    const TScriptedEdit scripted(helper.RichEdit()->Handle(), script);
    script.Lines = 1;
    const int line = Measure(helper, c, RtfLines(1));
    script.Lines = 100;
    EXPECT_NEAR(Measure(helper, c, RtfLines(100)), 100 * line, line);
}

TEST(RichTextHelper, DrawingRendersOnceIntoTheRectangleInTwips) {
    TdxRichTextHelper helper;
    TCanvasOnDib c(200, 100);
    UseFont(c);
    const int dpi = GetDeviceCaps(c.dib.DC(), LOGPIXELSY);
    TScript script;
    // Far more lines than fit: at 96 dpi the 40 pixels are 600 twips and hold two lines of 240.
    // Text is left over after the first pass, so a drawing that looped would show up as further
    // passes.
    script.Lines = 50;
    const TScriptedEdit scripted(helper.RichEdit()->Handle(), script);
    helper.SetText(&c.canvas, RtfLines(50));
    const TRect rect{20, 20, 120, 60};
    helper.Draw(&c.canvas, rect);
    ExpectCacheClearedAround(script);
    const auto passes = Passes(script);
    ASSERT_EQ(passes.size(), 1u) << "drawing runs once";
    EXPECT_EQ(passes[0].Render, 1u);
    EXPECT_EQ(passes[0].Rect.left, MulDiv(20, 1440, dpi));
    EXPECT_EQ(passes[0].Rect.right, MulDiv(120, 1440, dpi));
    EXPECT_EQ(passes[0].Page.right, MulDiv(100, 1440, dpi));
    EXPECT_EQ(passes[0].Page.bottom, MulDiv(40, 1440, dpi));
}

// The pixels that differ from white inside and outside rect.
struct TInk {
    int inside = 0, outside = 0;
};
TInk InkOf(const TCanvasOnDib& c, int width, int height, const TRect& rect) {
    TInk ink;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (IsWhite(c.dib.At(x, y))) continue;
            // Right and bottom are exclusive, as in GDI, so a pixel in column rect.right already
            // counts as outside.
            const bool in = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
            (in ? ink.inside : ink.outside) += 1;
        }
    return ink;
}

// Whether the system's rich edit formats ranges (Wine's only stubs it).
bool SystemFormatsRanges(TdxRichTextHelper& helper) {
    TCanvasOnDib c(50, 50);
    UseFont(c);
    helper.SetText(&c.canvas, L"x");
    // The height starts at 0, so a positive bottom can only come from measuring. This must run
    // without a script installed, or the script would answer in the system's place.
    TRect rect{0, 0, 100, 0};
    helper.CalculateHeight(&c.canvas, rect);
    return rect.bottom > 0;
}

TEST(RichTextHelper, TheSystemControlDrawsInsideTheRectangleOnly) {
    TdxRichTextHelper helper;
    if (!SystemFormatsRanges(helper)) GTEST_SKIP() << "the system's rich edit does not format ranges";
    // The first text is meant to be too wide for the rectangle and the last, with twenty lines,
    // too tall for its 40 pixels, so both directions are tried for ink running out.
    for (const std::wstring& text : {std::wstring(L"plain text that goes on and on past the right edge"),
                                    std::wstring(L"{\\rtf1 \\b bold\\b0 text}"), RtfLines(20)}) {
        TCanvasOnDib c(200, 100);
        UseFont(c);
        const TRect rect{20, 20, 120, 60};
        helper.SetText(&c.canvas, text);
        helper.Draw(&c.canvas, rect);
        const TInk ink = InkOf(c, 200, 100, rect);
        // Without this check a control that drew nothing would pass the one below.
        EXPECT_GT(ink.inside, 0);
        EXPECT_EQ(ink.outside, 0);
    }
}

}  // namespace hints_richtext_test
