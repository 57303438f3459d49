// The container view info: its frame painted plain (border through the
// look-and-feel painter, shadow, missing edges) and themed, drawn into a
// DIB section and probed; moving its rectangles; the painter it takes from
// a style.
#include "ui/foundation/painters/cxContainer.h"
#include "ui/foundation/painters/cxLookAndFeels.h"
#include "ui/foundation/graphics/dxDwmApi.h"
#include "ui/foundation/graphics/dxThemeManager.h"
#include "ui/foundation/graphics/dxUxTheme.h"

#include "platform/graphics/colors.h"
#include "tests/support/canvasfixture.h"
#include "tests/support/dibprobe.h"
#include "tests/support/runlook.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace containerviewinfotest {

using testsupport::Is;
using testsupport::IsWhite;
using testsupport::TCanvasOnDib;

// A view info with the painter of a fresh style and a red single border.
struct TFrame {
    TcxContainerStyle style{nullptr, false, nullptr, csNormal};
    TcxContainerViewInfo viewInfo;
    TFrame() {
        viewInfo.UpdateStyle(&style);
        viewInfo.BorderStyle = cbsSingle;
        viewInfo.BorderWidth = 1;
        viewInfo.BorderColor = clRed;
        viewInfo.Edges = cxBordersAll;
        viewInfo.BackgroundColor = clLime;
        viewInfo.InnerRect = TRect{1, 1, 39, 19};
    }
};

TEST(ContainerViewInfo, TheRunHasTheLookItWasStartedIn) { testsupport::ExpectTheLookThisRunWasStartedIn(); }

TEST(ContainerViewInfo, TakesThePainterOfTheStylesLookAndFeel) {
    TFrame f;
    EXPECT_NE(f.viewInfo.StylePainter, nullptr);
    EXPECT_EQ(f.viewInfo.StylePainter, f.style.LookAndFeel()->Painter());
    EXPECT_FALSE(f.viewInfo.SkinPainted);
    EXPECT_EQ(f.viewInfo.StateSet, 1);
}

TEST(ContainerViewInfo, PaintsThePlainFrame) {
    TFrame f;
    TCanvasOnDib c(50, 30);
    f.viewInfo.PaintFrame(&c.canvas);
    EXPECT_TRUE(Is(c.dib.At(0, 0), RGB(255, 0, 0)));
    EXPECT_TRUE(Is(c.dib.At(39, 19), RGB(255, 0, 0)));
    EXPECT_TRUE(Is(c.dib.At(5, 5), RGB(0, 255, 0)));
    EXPECT_TRUE(Is(c.dib.At(38, 18), RGB(0, 255, 0)));
    EXPECT_TRUE(IsWhite(c.dib.At(40, 10)));
    EXPECT_TRUE(IsWhite(c.dib.At(10, 20)));
}

TEST(ContainerViewInfo, PaintsTheShadowBesideTheBorder) {
    TFrame f;
    f.viewInfo.Shadow = true;
    TCanvasOnDib c(50, 30);
    f.viewInfo.PaintFrame(&c.canvas);
    const COLORREF shadow = ColorToRGB(clBtnShadow);
    // The border stays where it was, the shadow lies three pixels beyond it.
    EXPECT_TRUE(Is(c.dib.At(39, 19), RGB(255, 0, 0)));
    for (int x : {40, 42}) EXPECT_TRUE(Is(c.dib.At(x, 10), shadow)) << x;
    for (int y : {20, 22}) EXPECT_TRUE(Is(c.dib.At(10, y), shadow)) << y;
    EXPECT_TRUE(Is(c.dib.At(42, 22), shadow));
    EXPECT_TRUE(IsWhite(c.dib.At(43, 10)));
    EXPECT_TRUE(IsWhite(c.dib.At(10, 23)));
    // The strips start three pixels in from the corner.
    EXPECT_TRUE(IsWhite(c.dib.At(41, 1)));
    EXPECT_TRUE(IsWhite(c.dib.At(1, 21)));
    EXPECT_TRUE(Is(c.dib.At(41, 3), shadow));
    EXPECT_TRUE(Is(c.dib.At(3, 21), shadow));
}

TEST(ContainerViewInfo, AnAbsentEdgeIsPushedOutOfTheFrame) {
    // Without bRight the inside reaches the frame's right side and the right
    // border line lies one width beyond it (outside the 40-pixel frame).
    TFrame f;
    f.viewInfo.Edges = bLeft | bTop | bBottom;
    f.viewInfo.InnerRect = TRect{1, 1, 40, 19};
    TCanvasOnDib c(40, 30);
    f.viewInfo.PaintFrame(&c.canvas);
    for (int y : {2, 10, 17}) EXPECT_TRUE(Is(c.dib.At(39, y), RGB(0, 255, 0))) << y;
    EXPECT_TRUE(Is(c.dib.At(0, 10), RGB(255, 0, 0)));
    EXPECT_TRUE(Is(c.dib.At(20, 19), RGB(255, 0, 0)));
    EXPECT_TRUE(Is(c.dib.At(20, 0), RGB(255, 0, 0)));
}

TEST(ContainerViewInfo, PaintsTheThemedFrameInTheThemesBorderColour) {
    AE_NEEDS_VISUAL_STYLES();
    ASSERT_FALSE(IsCompositionEnabled());
    TFrame f;
    f.viewInfo.Themed = true;
    f.viewInfo.ThemeStateId = 1;
    f.viewInfo.OuterRect = TRect{0, 0, 40, 20};
    TCanvasOnDib c(50, 30);

    // The ring's colour is the combo box's border colour whatever the
    // frame's own theme; the frame's theme gives the content rectangle, so
    // take one whose content lies inside its bounds.
    COLORREF border = 0;
    ASSERT_EQ(dxUxTheme::GetThemeColor(OpenCachedTheme(totComboBox), 1, 1, 3801 /* TMT_BORDERCOLOR */, &border), S_OK);
    TRect content{};
    bool found = false;
    for (TdxThemedObjectType kind : {totComboBox, totEdit, totListBox, totButton}) {
        HTHEME theme = OpenCachedTheme(kind);
        if (theme && dxUxTheme::GetThemeBackgroundContentRect(theme, c.dib.DC(), 1, 1, &f.viewInfo.OuterRect,
                                                              &content) == S_OK &&
            !EqualRect(&content, &f.viewInfo.OuterRect) && content.left > 0 && content.top > 0) {
            f.viewInfo.ThemeObjectKind = static_cast<std::uint8_t>(kind);
            found = true;
            break;
        }
    }
    ASSERT_TRUE(found) << "no theme part with a content margin";

    f.viewInfo.PaintFrame(&c.canvas);
    EXPECT_TRUE(Is(c.dib.At(0, 0), border));
    EXPECT_TRUE(Is(c.dib.At(39, 19), border));
    EXPECT_TRUE(Is(c.dib.At((content.left + content.right) / 2, (content.top + content.bottom) / 2), RGB(0, 255, 0)));
    EXPECT_TRUE(IsWhite(c.dib.At(40, 10)));

    // Without a border the whole outer rectangle is the background.
    f.viewInfo.BorderStyle = cbsNone;
    TCanvasOnDib plain(50, 30);
    f.viewInfo.PaintFrame(&plain.canvas);
    EXPECT_TRUE(Is(plain.dib.At(0, 0), RGB(0, 255, 0)));
    EXPECT_TRUE(Is(plain.dib.At(39, 19), RGB(0, 255, 0)));
}

TEST(ContainerViewInfo, FillRectExceptFillsOnlyTheRing) {
    struct TCase {
        const char* name;
        TRect outer, inner;
        TPoint filled, untouched;
    } cases[] = {
        {"ring", {0, 0, 20, 20}, {5, 5, 15, 15}, {2, 10}, {10, 10}},
        {"empty inner", {0, 0, 20, 20}, {0, 0, 0, 0}, {10, 10}, {25, 25}},
        {"equal", {0, 0, 20, 20}, {0, 0, 20, 20}, {-1, -1}, {10, 10}},
        {"empty outer", {0, 0, 0, 20}, {5, 5, 15, 15}, {-1, -1}, {10, 10}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TCanvasOnDib d(30, 30);
        FillRectExcept(&d.canvas, c.outer, c.inner, clRed);
        if (c.filled.x >= 0) {
            EXPECT_TRUE(Is(d.dib.At(c.filled.x, c.filled.y), RGB(255, 0, 0)));
        }
        EXPECT_TRUE(IsWhite(d.dib.At(c.untouched.x, c.untouched.y)));
    }
}

TEST(ContainerViewInfo, MovesItsRectanglesAndCopiesTheContent) {
    TcxContainerViewInfo v;
    v.InnerRect = TRect{1, 2, 3, 4};
    v.OuterRect = TRect{0, 0, 10, 10};
    v.ContentRect = TRect{2, 2, 8, 8};
    v.MoveBy(5, -1);
    EXPECT_TRUE(testsupport::SameRect(v.InnerRect, TRect{6, 1, 8, 3}));
    EXPECT_TRUE(testsupport::SameRect(v.OuterRect, TRect{5, -1, 15, 9}));
    EXPECT_TRUE(testsupport::SameRect(v.ContentRect, TRect{7, 1, 13, 7}));

    TcxContainerViewInfo copy;
    copy.Assign(&v);
    EXPECT_TRUE(testsupport::SameRect(copy.ContentRect, v.ContentRect));
    EXPECT_TRUE(testsupport::SameRect(copy.OuterRect, TRect{0, 0, 0, 0}));

    auto region = v.CreateUpdateRegion(&copy);
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(region->IsEmpty());
}

}  // namespace containerviewinfotest
