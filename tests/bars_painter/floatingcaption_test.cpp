// The caption of a floating toolbar as the base and the classic painters
// draw it for a real floating toolbar window: the row under the caption,
// the opaque or transparent caption text and where it starts and ends
// (after the caption's drop-down button, before the close button), the
// drop-down button itself, and the caption button faces by state. Each
// drawing goes into a DIB of the window's size on a paper colour nothing
// draws; expected colours come from GetSysColor and the painters at run
// time.
#include "../support/itemfixture.h"
#include "../support/toolbarfixture.h"

#include "../support/barsenvironment.h"
#include "../support/dibprobe.h"

#include "platform/graphics/systemfacts.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/painters/dxBarFlatPainter.h"
#include "ui/bars/painters/dxBarOffice11Painter.h"
#include "ui/bars/painters/dxBarStandardPainter.h"
#include "ui/bars/painters/dxBarXPPainter.h"
#include "ui/bars/manager/windows/dxBarQuickCustomization.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

#include <gtest/gtest.h>

#include <string>

static const bool captionBarsStarted = testsupport::AddBarsEnvironment();

namespace floatingcaption_test {

namespace {

using itemcontrol_test::Fixture;
using testsupport::Is;
using testsupport::TDib;

const COLORREF paper = RGB(255, 0, 255);
const COLORREF green = RGB(0, 160, 0);

// A painter that fills the caption itself, so the text goes on transparent.
class TFilledCaptionPainter : public TdxBarPainter {
    AE_CLASS(TFilledCaptionPainter, TdxBarPainter)
public:
    TFilledCaptionPainter() = default;
    bool BarFillsFloatingCaption() override { return true; }
};

COLORREF BrushColor(HBRUSH brush) {
    LOGBRUSH info{};
    GetObjectW(brush, sizeof(info), &info);
    return info.lbColor;
}

// A floating toolbar of one button with the caption "Tools", drawn by the
// standard (or the given style's) painter; its mark and close button as the test asks.
struct CaptionFixture : Fixture {
    CaptionFixture(bool mark, bool closeable, TdxBarManagerStyle style = bmsStandard,
                   TdxBarDockingStyle docking = dsNone) {
        form->SetBounds(0, 0, 400, 300);
        form->HandleNeeded();
        manager->SetMenuAnimations(maNone);
        manager->SetStyle(style);
        TdxBar* bar = manager->Bars()->AddBar();
        bar->ItemLinks()->AddItem(NewItem<TdxBarButton>(L"Open"));
        bar->SetCaption(L"Tools");
        bar->SetShowMark(mark);
        bar->SetAllowQuickCustomizing(mark);
        bar->SetAllowClose(closeable);
        bar->SetDockingStyle(docking);
        bar->SetFloatLeft(300);
        bar->SetFloatTop(200);
        bar->SetFloatClientWidth(160);
        bar->SetVisible(true);
        window = dxBarToolbarWindow(bar);
    }
    // The caption rectangle in window coordinates, as the window passes it.
    TRect Caption(TdxBarPainter& painter) const {
        TRect caption{};
        painter.GetFloatingCaptionRect(window, window->GetWindowRectAtOrigin(), caption);
        return caption;
    }
    COLORREF CaptionColor(TdxBarPainter& painter) const {
        return ColorToRGB(painter.GetFloatingCaptionColor(window, manager->IsMainFormActive()));
    }
    TdxBarControl* window = nullptr;
};

// A DIB of the window's size on paper.
struct Paper : TDib {
    explicit Paper(TdxBarControl* window) : TDib(window->Width(), window->Height()) {
        const TBrushHandle brush(CreateSolidBrush(paper));
        const RECT all{0, 0, Width(), Height()};
        FillRect(DC(), &all, brush.Get());
    }
    int Count(const TRect& r, COLORREF color) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += Is(At(x, y), color) ? 1 : 0;
        return n;
    }
};

}  // namespace

// The base caption: the row below in the given brush, the text two pixels
// in, opaque in the caption colour, up to the close button when there is
// one (whose face the base leaves to the descendants) or to the caption's
// end.
TEST(FloatingCaption, TheBaseCaptionFillsTheRowBelowAndDrawsOpaqueTextUpToTheCloseButton) {
    for (const bool closeable : {true, false}) {
        SCOPED_TRACE(closeable ? "with a close button" : "without a close button");
        CaptionFixture f(false, closeable);
        ASSERT_NE(f.window, nullptr);
        ASSERT_FALSE(f.window->IsDocked());
        ASSERT_EQ(f.window->HasCloseButton(), closeable);
        ASSERT_FALSE(f.window->HasCaptionMark());
        TdxBarPainter painter;
        const TRect caption = f.Caption(painter);
        const COLORREF back = f.CaptionColor(painter);
        const COLORREF text = GetSysColor(COLOR_CAPTIONTEXT);
        ASSERT_NE(back, text) << "the caption text must show on the caption colour here";
        ASSERT_GT(caption.right - caption.left, 40);
        Paper dib(f.window);
        const TBrushHandle brush(CreateSolidBrush(green));
        painter.BarDrawFloatingCaption(f.window, dib.DC(), caption, caption, brush.Get());

        const int mid = (caption.top + caption.bottom) / 2;
        EXPECT_TRUE(Is(dib.At(caption.left + 3, caption.bottom), green)) << "the row below the caption";
        EXPECT_TRUE(Is(dib.At(caption.right - 1, caption.bottom), green)) << "the row below the caption";
        EXPECT_TRUE(Is(dib.At(caption.left + 3, caption.bottom + 1), paper)) << "only one row below";
        EXPECT_TRUE(Is(dib.At(caption.left + 1, mid), paper)) << "the text starts two pixels in";
        EXPECT_TRUE(Is(dib.At(caption.left + 2, caption.top), back)) << "opaque text";
        const int side = painter.GetSmallCaptionHeight();
        const TRect textArea{caption.left + 2, caption.top, caption.right - side, caption.bottom};
        EXPECT_GT(dib.Count(textArea, text), 5) << "the caption's letters";
        TRect close{};
        f.window->GetCloseButtonRectInWindow(close);
        if (closeable) {
            EXPECT_TRUE(Is(dib.At(caption.right - side - 1, caption.top), back)) << "the text area ends at the button";
            EXPECT_TRUE(Is(dib.At(caption.right - side, caption.top), paper)) << "the button is not text area";
            EXPECT_TRUE(Is(dib.At((close.left + close.right) / 2, (close.top + close.bottom) / 2), paper))
                << "the base draws no caption button";
        } else {
            EXPECT_TRUE(IsRectEmpty(&close));
            EXPECT_TRUE(Is(dib.At(caption.right - 1, caption.top), back)) << "the text area runs to the end";
        }
    }
}

// A painter that fills the caption itself: the caption in the brush, the
// letters transparent over it, no caption colour anywhere.
TEST(FloatingCaption, APainterThatFillsTheCaptionGetsTransparentText) {
    CaptionFixture f(false, false);
    ASSERT_NE(f.window, nullptr);
    TFilledCaptionPainter painter;
    const TRect caption = f.Caption(painter);
    Paper dib(f.window);
    const TBrushHandle brush(CreateSolidBrush(green));
    painter.BarDrawFloatingCaption(f.window, dib.DC(), caption, caption, brush.Get());
    EXPECT_TRUE(Is(dib.At(caption.left, caption.top), green));
    EXPECT_TRUE(Is(dib.At(caption.right - 1, caption.bottom - 1), green));
    EXPECT_EQ(dib.Count(caption, f.CaptionColor(painter)), 0) << "no opaque text background";
    EXPECT_GT(dib.Count(caption, GetSysColor(COLOR_CAPTIONTEXT)), 5) << "the caption's letters";
    EXPECT_EQ(dib.Count(caption, paper), 0);
}

// The enhanced painter's caption (the standard one's, with the mark shown):
// its drop-down button at the start of the
// caption with the caption glyph in it, the text three pixels after it, and
// the system close button framed in the caption colour at the end.
TEST(FloatingCaption, TheEnhancedCaptionStartsItsTextAfterTheDropDownAndDrawsTheCloseButton) {
    CaptionFixture f(true, true, bmsEnhanced);
    ASSERT_NE(f.window, nullptr);
    TdxBarPainter* painter = f.window->GetPainter();
    ASSERT_EQ(painter->ClassType(), TdxBarEnhancedPainter::StaticClass());
    ASSERT_TRUE(f.window->HasCaptionMark());
    const TRect caption = f.Caption(*painter);
    const TRect mark = f.window->GetMarkRectInWindow();
    EXPECT_EQ(mark.left, caption.left) << "the drop-down starts the caption";
    EXPECT_EQ(mark.top, caption.top);
    EXPECT_EQ(mark.right - mark.left, 13);

    int x = caption.left + 2;
    TRect r = caption;
    painter->AdjustCaptionTextStart(f.window, x, r);
    EXPECT_EQ(x, mark.right + 3);
    EXPECT_TRUE(testsupport::SameRect(r, caption)) << "the base keeps the rectangle";

    const COLORREF back = f.CaptionColor(*painter);
    Paper dib(f.window);
    const TBrushHandle brush(CreateSolidBrush(green));
    painter->BarDrawFloatingCaption(f.window, dib.DC(), caption, caption, brush.Get());
    EXPECT_TRUE(Is(dib.At(mark.right + 2, caption.top), paper)) << "nothing between the drop-down and the text";
    EXPECT_TRUE(Is(dib.At(mark.right + 3, caption.top), back)) << "the text area starts here";
    EXPECT_GT(dib.Count(mark, ColorToRGB(painter->GetCaptionGlyphColor(f.window, 0))), 3) << "the drop-down glyph";
    TRect close{};
    f.window->GetCloseButtonRectInWindow(close);
    ASSERT_FALSE(IsRectEmpty(&close));
    EXPECT_TRUE(Is(dib.At(close.left, close.top), back)) << "the close button's frame";
    EXPECT_FALSE(Is(dib.At((close.left + close.right) / 2, (close.top + close.bottom) / 2), paper))
        << "the system close button";

    // The mark's rectangle is in client coordinates (as the hit test reads
    // it): the caption lies above the client area.
    TRect clientMark{};
    f.window->GetMarkRect(clientMark);
    EXPECT_LT(clientMark.bottom, 0);
}

// The flat, Office11 and XP captions start their text two pixels further in
// and end it where the mark begins. The caption rectangle is in window
// coordinates and the mark's own rectangle in client coordinates, so the
// text ends at the mark's left edge in the window, not short of it by the
// client area's offset; the flat and Office11 captions, opaque, show their
// caption colour right up to the mark. The XP style needs visual styles
// (without them it is the enhanced painter): its row sets them on.
TEST(FloatingCaption, TheFlatLikeCaptionsEndTheirTextAtTheMarkInWindowCoordinates) {
    for (const TdxBarManagerStyle style : {bmsFlat, bmsOffice11, bmsXP}) {
        SCOPED_TRACE(style);
        TSystemFactsScope facts;
        if (style == bmsXP) facts.SetThemesEnabled(true);
        CaptionFixture f(true, true, style);
        ASSERT_NE(f.window, nullptr);
        TdxBarPainter* painter = f.window->GetPainter();
        ASSERT_EQ(painter->ClassType(), style == bmsXP     ? TdxBarXPPainter::StaticClass()
                                        : style == bmsFlat ? TdxBarFlatPainter::StaticClass()
                                                           : TdxBarOffice11Painter::StaticClass());
        ASSERT_TRUE(f.window->HasCaptionMark());
        ASSERT_GT(f.window->GetClientOffsetInWindow().x, 0) << "the client area must be offset here";
        const TRect caption = f.Caption(*painter);
        const TRect mark = f.window->GetMarkRectInWindow();
        ASSERT_GT(mark.left, caption.left + 10);
        ASSERT_LE(mark.right, caption.right);

        int x = caption.left + 2;
        TRect r = caption;
        painter->AdjustCaptionTextStart(f.window, x, r);
        EXPECT_EQ(x, caption.left + 4);
        EXPECT_EQ(r.right, mark.left);
        EXPECT_EQ(r.left, caption.left);
        EXPECT_EQ(r.top, caption.top);
        EXPECT_EQ(r.bottom, caption.bottom);

        if (painter->BarFillsFloatingCaption()) continue;  // transparent text on the painter's own fill
        Paper dib(f.window);
        const TBrushHandle brush(CreateSolidBrush(green));
        painter->BarDrawFloatingCaption(f.window, dib.DC(), caption, caption, brush.Get());
        const COLORREF back = f.CaptionColor(*painter);
        EXPECT_TRUE(Is(dib.At(mark.left - 1, caption.top), back)) << "the text area reaches the mark";
        EXPECT_TRUE(Is(dib.At(caption.left + 4, caption.top), back)) << "and starts four pixels in";
    }
}

// The base face of a caption button: the caption colour when normal; when
// hot or pressed the window's selected or pressed-selected brush inside a
// frame the base leaves alone.
TEST(FloatingCaption, TheBaseCaptionButtonFaceFollowsTheState) {
    CaptionFixture f(false, true);
    ASSERT_NE(f.window, nullptr);
    TdxBarPainter painter;
    const COLORREF hot = BrushColor(f.window->GetSelectedBrush());
    const COLORREF pressed = BrushColor(f.window->GetDownedSelectedBrush());
    ASSERT_NE(hot, pressed) << "the hot and pressed faces must differ here";
    const struct {
        int state;
        COLORREF edge, inside;
    } cases[] = {
        {0, f.CaptionColor(painter), f.CaptionColor(painter)},
        {1, paper, hot},
        {2, paper, pressed},
    };
    const TRect r{2, 3, 18, 17};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        Paper dib(f.window);
        painter.DrawCaptionButtonFace(f.window, dib.DC(), r, c.state);
        EXPECT_TRUE(Is(dib.At(r.left, r.top), c.edge));
        EXPECT_TRUE(Is(dib.At(r.right - 1, r.bottom - 1), c.edge));
        EXPECT_TRUE(Is(dib.At(r.left + 1, r.top + 1), c.inside));
        EXPECT_TRUE(Is(dib.At(r.right - 2, r.bottom - 2), c.inside));
        EXPECT_TRUE(Is(dib.At(r.right, r.bottom), paper)) << "nothing outside";
    }
}

// The mark of a floating caption whose popup is open stays open towards the
// popup: the mark is filled with the popup's colour (the painter's bar
// brush, which the popup is filled with) and no frame line parts the two,
// in the flat and Office11 styles.
TEST(FloatingCaption, AnOpenMarkIsJoinedToItsPopupWithoutALine) {
    for (const TdxBarManagerStyle style : {bmsFlat, bmsOffice11}) {
        SCOPED_TRACE(style);
        CaptionFixture f(true, true, style);
        ASSERT_NE(f.window, nullptr);
        auto* painter = dynamic_cast<TdxBarFlatPainter*>(f.window->GetPainter());
        ASSERT_NE(painter, nullptr);
        const COLORREF joint = BrushColor(painter->GetManagerBarBrush(f.manager));
        // The frame of a dropped-down button, drawn alone: its line must not
        // be the joint's colour, or a line left there would not show.
        Paper frame(f.window);
        painter->FrameDroppedDownRect(f.window, frame.DC(), TRect{0, 0, 10, 10});
        ASSERT_FALSE(Is(frame.At(0, 5), joint)) << "the frame would not show";
        f.window->SetMarkState(2);
        ASSERT_TRUE(toolbar_fixture::PumpApplicationUntil([&] {
            return f.window->QuickPopup() && IsWindowVisible(f.window->QuickPopup()->Handle());
        })) << "the mark's popup did not open";
        const TRect mark = f.window->GetMarkRectInWindow();
        Paper dib(f.window);
        painter->BarDrawCaptionDropDown(f.window, dib.DC(), mark);
        for (const POINT p : {POINT{mark.left + 1, mark.bottom - 1}, POINT{mark.left, mark.top + 1},
                              POINT{mark.right - 1, mark.bottom - 1}}) {
            EXPECT_TRUE(Is(dib.At(p.x, p.y), joint)) << "at (" << p.x << ", " << p.y << ")";
        }
        f.window->SetMarkState(0);
    }
}

// The flat mark of a docked toolbar whose popup is open is joined to the
// popup as the caption's mark is: the mark lies in the popup's colour, with
// no line of the frame between the two.
TEST(DockedMark, AnOpenFlatMarkIsJoinedToItsPopupWithoutALine) {
    CaptionFixture f(true, true, bmsFlat, dsTop);
    ASSERT_NE(f.window, nullptr);
    ASSERT_TRUE(f.window->IsDocked());
    f.window->SetMarkState(2);
    ASSERT_TRUE(toolbar_fixture::PumpApplicationUntil([&] {
        return f.window->QuickPopup() && IsWindowVisible(f.window->QuickPopup()->Handle());
    })) << "the mark's popup did not open";
    TRect mark{};
    f.window->GetMarkRect(mark);
    ASSERT_FALSE(IsRectEmpty(&mark));
    Paper dib(f.window);
    TdxBarPainter* painter = f.window->GetPainter();
    painter->DrawMarkBackground(f.window, dib.DC(), mark, 2, f.window->GetBackgroundBrush());
    const COLORREF joint = BrushColor(painter->GetManagerBarBrush(f.manager));
    ASSERT_NE(joint, BrushColor(TdxBarFlatPainter::FlatBorderBrush())) << "the frame would not show";
    for (const POINT p : {POINT{mark.left + 1, mark.bottom - 1}, POINT{mark.left, mark.top + 1},
                          POINT{mark.right - 1, mark.bottom - 1}, POINT{(mark.left + mark.right) / 2, mark.bottom - 1}}) {
        EXPECT_TRUE(Is(dib.At(p.x, p.y), joint)) << "at (" << p.x << ", " << p.y << ")";
    }
    f.window->SetMarkState(0);
}

}  // namespace floatingcaption_test
