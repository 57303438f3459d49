// The plain hint view info: its bounds from the text measured in the
// system's status-bar font (set through the system facts), the 8-point
// fallback when that font cannot be read, and its raised edge.
#include "tests/foundation_hints/hintstest.h"

#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/hints/cxHints.h"

#include "tests/support/canvasfixture.h"

#include <cstring>
#include <vector>

namespace hints_viewinfo_test {

using hintstest::WithFacts;
using testsupport::TCanvasOnDib;

// The non-client metrics record with lfStatusFont as given, the rest as
// the system has it.
std::vector<unsigned char> MetricsWithStatusFont(const LOGFONTW& font) {
    // The system's own record is read first and only lfStatusFont is replaced, so the other fields
    // keep real values. cbSize has to be set before the call, as the system checks it. The result
    // is raw bytes because that is the form in which the system facts take a parameter.
    TdxNonClientMetrics metrics{};
    metrics.cbSize = NonClientMetricsSize;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, NonClientMetricsSize, &metrics, 0);
    metrics.lfStatusFont = font;
    std::vector<unsigned char> bytes(sizeof(metrics));
    std::memcpy(bytes.data(), &metrics, sizeof(metrics));
    return bytes;
}

LOGFONTW TallFont() {
    LOGFONTW font{};
    // A negative height asks for a character height of 27 pixels rather than a cell height. Large
    // and bold, it gives bounds unlike those of a usual status-bar font.
    font.lfHeight = -27;
    font.lfWeight = FW_BOLD;
    wcscpy(font.lfFaceName, L"Tahoma");
    return font;
}

// The size DrawText gives text in font, wrapped within a wide rectangle.
SIZE TextSizeIn(const LOGFONTW& font, const std::wstring& text) {
    // Eight by eight pixels are enough, since DT_CALCRECT measures without drawing; only the
    // device context is needed.
    testsupport::TDib dib(8, 8);
    HFONT handle = CreateFontIndirectW(&font);
    HGDIOBJ old = SelectObject(dib.DC(), handle);
    // DrawText shrinks the right side to the widest line and extends the bottom from 0. At 2000
    // pixels wide, the short test texts stay on one line.
    RECT r{0, 0, 2000, 0};
    DrawTextW(dib.DC(), text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    // The font must be out of the device context before it is deleted.
    SelectObject(dib.DC(), old);
    DeleteObject(handle);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

TEST(HintViewInfo, EmptyTextGivesEmptyBoundsWhateverTheSuffix) {
    TdxHintViewInfoHelper helper(L"", L" (Ctrl+S)", TPoint{4, 5});
    EXPECT_EQ(helper.HintText(), L"");
    TCanvasOnDib c(20, 20);
    // Bounds start out non-empty, so the empty rectangle must come from Calculate and not from the
    // initial state.
    helper.Bounds = TRect{1, 1, 9, 9};
    helper.Calculate(&c.canvas);
    EXPECT_TRUE(testsupport::SameRect(helper.Bounds, TRect{}));
    // With a text present the same suffix is appended, which shows that the empty text was what
    // dropped it above.
    TdxHintViewInfoHelper withText(L"Save", L" (Ctrl+S)", TPoint{4, 5});
    EXPECT_EQ(withText.HintText(), L"Save (Ctrl+S)");
    EXPECT_EQ(withText.Position().x, 4);
}

TEST(HintViewInfo, BoundsAreTheTextInTheStatusBarFontPlusSix) {
    const LOGFONTW font = TallFont();
    WithFacts([&](TSystemFactsScope& facts) { facts.SetSystemParameter(SPI_GETNONCLIENTMETRICS, MetricsWithStatusFont(font)); },
              [&] {
                  TdxHintViewInfoHelper helper(L"Hint text", L"", TPoint{});
                  TCanvasOnDib c(20, 20);
                  helper.Calculate(&c.canvas);
                  const SIZE expected = TextSizeIn(font, L"Hint text");
                  // The 6 pixels are a frame of 3 on each side: a text measured as 60 by 33 gives
                  // bounds of 66 by 39, starting at 0, 0.
                  EXPECT_TRUE(testsupport::SameRect(helper.Bounds, TRect{0, 0, expected.cx + 6, expected.cy + 6}));
                  EXPECT_EQ(c.canvas.GetFont()->Name(), L"Tahoma");
                  // Only the face comes from the status-bar font; the colour is that of the
                  // screen's hint font.
                  EXPECT_EQ(c.canvas.GetFont()->Color(), Screen->HintFont()->Color());
              });
}

TEST(HintViewInfo, TheFontIsEightPointsWhenTheStatusBarFontCannotBeRead) {
    WithFacts([](TSystemFactsScope& facts) { facts.SetSystemParameterFails(SPI_GETNONCLIENTMETRICS); },
              [] {
                  TdxHintViewInfoHelper helper(L"Hint text", L"", TPoint{});
                  TCanvasOnDib c(20, 20);
                  // A size other than 8 is set first, so the 8 found afterwards is Calculate's
                  // doing and not a default.
                  c.canvas.GetFont()->SetSize(20);
                  helper.Calculate(&c.canvas);
                  EXPECT_EQ(c.canvas.GetFont()->Size(), 8);
                  EXPECT_FALSE(RectIsEmpty(helper.Bounds));
              });
}

TEST(HintViewInfo, PaintDrawsARaisedOuterEdgeAndTheText) {
    TdxHintViewInfoHelper helper(L"Hint text", L"", TPoint{});
    TCanvasOnDib c(200, 60);
    helper.Calculate(&c.canvas);
    const TRect bounds = helper.Bounds;
    // More than 6 means the text itself has width, as the frame alone accounts for 6. The two
    // upper limits keep the far corner, read below, within the 200 by 60 bitmap.
    ASSERT_GT(bounds.right, 6);
    ASSERT_LE(bounds.right, 200);
    ASSERT_LE(bounds.bottom, 60);
    // Set after Calculate, which gives the font the hint colour; black makes the text certain to
    // differ from white.
    c.canvas.GetFont()->SetColor(clBlack);
    helper.Paint(&c.canvas);
    EXPECT_TRUE(testsupport::Is(c.dib.At(0, 0), SystemColor(COLOR_3DLIGHT)));
    EXPECT_TRUE(testsupport::Is(c.dib.At(bounds.right - 1, bounds.bottom - 1), SystemColor(COLOR_3DDKSHADOW)));
    // Some text inside the 3-pixel frame, nothing outside the bounds.
    bool inked = false;
    // The loops leave out 3 pixels on each side, so the edge's own pixels cannot count as text.
    for (int y = 3; y < bounds.bottom - 3; ++y)
        for (int x = 3; x < bounds.right - 3; ++x) inked |= !testsupport::IsWhite(c.dib.At(x, y));
    EXPECT_TRUE(inked);
    EXPECT_TRUE(testsupport::IsWhite(c.dib.At(bounds.right + 1, bounds.bottom / 2)));
}

}  // namespace hints_viewinfo_test
