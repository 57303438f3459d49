// The bar's layout: the main window's two bars panel by panel, stretching,
// hidden and missing panels, the simple panel, the automatic height under
// each painter, and where the size grip shows and answers the hit test.
#include "tests/barsext_statusbar/statusbartest.h"

#include "ui/foundation/graphics/cxGraphics.h"

#include "tests/support/barsextenvironment.h"

#include <algorithm>
#include <functional>

namespace {

using namespace sbtest;

// The constant exists so that the call can stand at namespace scope: it runs during static
// initialisation, before any test body.
const bool barsExtStarted = testsupport::AddBarsExtEnvironment();

// One panel's horizontal extent in the bar's client coordinates, the right end exclusive. The gap
// between two spans is the separator: 207 to 209 is two pixels.
struct TSpan {
    int Left, Right;
};

// Takes spans for the visible panels only, in order: with the second panel hidden, entry 1
// describes the third. A wrong count ends this helper but not the calling test, whose later lines,
// such as freeing the bar, still run.
void ExpectPanels(TdxCustomStatusBar* bar, const std::vector<TSpan>& spans) {
    ASSERT_EQ(bar->ViewInfo()->PanelViewInfoCount(), static_cast<int>(spans.size()));
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const TRect& r = PanelBounds(bar, static_cast<int>(i));
        EXPECT_EQ(r.left, spans[i].Left) << "panel " << i << " " << Describe(r);
        EXPECT_EQ(r.right, spans[i].Right) << "panel " << i << " " << Describe(r);
        // The row is the bar's 22 pixels less one at the top and one at the bottom, so this helper
        // suits only bars of that height and border.
        EXPECT_EQ(r.top, 1) << "panel " << i;
        EXPECT_EQ(r.bottom, 21) << "panel " << i;
    }
}

class StatusBarLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { form = MakeForm(); }
    // Runs after a failed ASSERT as well, so a test may stop early without leaving its form
    // behind.
    void TearDown() override { form->Free(); }
    TGripForm* form = nullptr;
};

TEST_F(StatusBarLayoutTest, MainWindowBarsLayOutAsDesigned) {
    const TMainWindowBars bars = MakeMainWindowBars(form);
    EXPECT_EQ(bars.Lower->Top(), form->ClientHeight() - 22);
    EXPECT_EQ(bars.Upper->Top(), form->ClientHeight() - 44);
    EXPECT_EQ(bars.Lower->Width(), 600);

    // The last panel takes the rest of the row: 601 - 497 = 104, more than the 68 it asks for. The
    // right end is 601 in a bar 600 wide, so its last pixel column is the bar's edge.
    ExpectPanels(bars.Lower, {{1, 207}, {209, 351}, {353, 495}, {497, 601}});
    EXPECT_TRUE(testsupport::SameRect(bars.Lower->ViewInfo()->SizeGripRect(), TRect{583, 2, 599, 20}));
    ExpectPanels(bars.Upper, {{1, 103}, {105, 207}, {209, 351}, {353, 495}, {497, 601}});
    EXPECT_TRUE(IsRectEmpty(&bars.Upper->ViewInfo()->SizeGripRect()));

    const int textHeight = MeasureFontLineHeight(bars.Lower->Font());
    // The row's content is at least 16 high, plus 2 for the bevels: a line height of 13 gives 18,
    // one of 20 gives 22.
    for (TdxStatusBar* bar : {bars.Upper, bars.Lower})
        EXPECT_EQ(bar->ViewInfo()->GetPanelsHeight(), std::max(16, textHeight) + 2);
}

// The lower bar's panels after a change.
TEST_F(StatusBarLayoutTest, StretchingHiddenAndMissingPanels) {
    struct Case {
        const char* name;
        std::function<void(TdxStatusBar*)> change;
        std::vector<TSpan> panels;
    };
    // Room gained or lost moves to one panel. Not fixed, the second grows from 142 to 178 by the
    // 36 the last gives up (104 - 68). Hiding the second hands its 142 and one separator to the
    // last: 104 + 142 + 2 = 248.
    const Case cases[] = {
        // The second panel shares the room left; the last keeps 50 + 2 for
        // its bevel + 16 for the grip.
        {"second not fixed",
         [](TdxStatusBar* bar) { bar->Panels()->GetItem(1)->SetFixed(false); },
         {{1, 207}, {209, 387}, {389, 531}, {533, 601}}},
        {"second hidden",
         [](TdxStatusBar* bar) { bar->Panels()->GetItem(1)->SetVisible(false); },
         {{1, 207}, {209, 351}, {353, 601}}},
        {"last hidden: the one before takes the room",
         [](TdxStatusBar* bar) { bar->Panels()->GetItem(3)->SetVisible(false); },
         {{1, 207}, {209, 351}, {353, 601}}},
        {"none visible",
         [](TdxStatusBar* bar) {
             for (int i = 0; i < bar->Panels()->Count(); ++i) bar->Panels()->GetItem(i)->SetVisible(false);
         },
         {}},
    };
    // The changes are not undone, so each case starts from a new bar.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TdxStatusBar* bar = MakeBar(form, LowerPanels);
        c.change(bar);
        ExpectPanels(bar, c.panels);
        // Hiding panels, even all of them, does not bring up the simple panel; only its Active
        // property does.
        EXPECT_EQ(bar->ViewInfo()->SimplePanelViewInfo(), nullptr);
        bar->Free();
    }
}

TEST_F(StatusBarLayoutTest, SimplePanelReplacesTheRow) {
    TdxStatusBar* bar = MakeBar(form, LowerPanels);
    bar->SimplePanelStyle()->SetActive(true);
    EXPECT_EQ(bar->ViewInfo()->PanelViewInfoCount(), 0);
    ASSERT_NE(bar->ViewInfo()->SimplePanelViewInfo(), nullptr);
    EXPECT_TRUE(testsupport::SameRect(bar->ViewInfo()->SimplePanelViewInfo()->Bounds(), TRect{1, 1, 601, 21}));
    // The point lies within the first panel's usual span, 1 to 207, yet no panel of the collection
    // is found while the simple one covers the row.
    EXPECT_EQ(bar->GetPanelAt(100, 10), nullptr);

    bar->SimplePanelStyle()->SetActive(false);
    EXPECT_EQ(bar->ViewInfo()->SimplePanelViewInfo(), nullptr);
    EXPECT_EQ(bar->ViewInfo()->PanelViewInfoCount(), 4);
}

// With AutoSize the height follows the panels (T: the font's line height);
// the width never changes. A bar showing the simple panel or no panel at
// all keeps the height of the one lowered panel it draws then.
TEST_F(StatusBarLayoutTest, AutomaticHeightFollowsThePainter) {
    struct Case {
        TdxStatusBarPaintStyle style;
        const char* name;
        int borders;  // the bar's border widths, top and bottom
        int bevels;   // a lowered panel's border widths, top and bottom
    };
    // Height is borders + T + bevels once T exceeds 16. For a T of 25, Office11 and flat both give
    // 29 and standard gives 31.
    const Case cases[] = {
        {stpsOffice11, "Office11", 1 + 1, 1 + 1},
        {stpsFlat, "flat", 2 + 0, 1 + 1},
        {stpsStandard, "standard", 2 + 0, 2 + 2},
    };
    const std::function<void(TdxStatusBar*)> states[] = {
        [](TdxStatusBar*) {},
        [](TdxStatusBar* bar) { bar->SimplePanelStyle()->SetActive(true); },
        [](TdxStatusBar* bar) {
            for (int i = 0; i < bar->Panels()->Count(); ++i) bar->Panels()->GetItem(i)->SetVisible(false);
        },
    };
    // Matched to the states by index; a further state needs its name here and a higher bound in
    // the loop below.
    const char* stateNames[] = {"panels", "simple panel", "no visible panel"};
    for (const Case& c : cases)
        for (int s = 0; s < 3; ++s) {
            SCOPED_TRACE(std::string(c.name) + ", " + stateNames[s]);
            TdxStatusBar* bar = MakeBar(form, LowerPanels, c.style);
            // A negative height asks for the character height without internal leading, so the
            // line is taller than 16 and the text, not the minimum, decides the result.
            bar->Font()->SetHeight(-20);
            states[s](bar);
            const int width = bar->Width();
            // Switched on last, so this one assignment has to produce the height for the font and
            // state already set.
            bar->SetAutoSize(true);
            const int textHeight = MeasureFontLineHeight(bar->Font());
            EXPECT_GT(textHeight, 16);
            EXPECT_EQ(bar->Height(), c.borders + std::max(16, textHeight) + c.bevels);
            EXPECT_EQ(bar->Width(), width);
            bar->Free();
        }
}

TEST_F(StatusBarLayoutTest, NegativeBorderWidthStoresZero) {
    TdxStatusBar* bar = MakeBar(form, {}, stpsStandard);
    bar->SetBorderWidth(-1);
    EXPECT_EQ(bar->BorderWidth(), 0);
    bar->SetBorderWidth(3);
    EXPECT_EQ(bar->BorderWidth(), 3);
    // The border width insets all four sides, and the standard painter adds its 2 pixel top
    // border: 3 + 2 = 5 at the top, 3 elsewhere.
    EXPECT_TRUE(testsupport::SameRect(bar->GetPanelsBounds(), TRect{3, 5, bar->Width() - 3, bar->Height() - 3}));
}

// ---------------------------------------------------------------------------
// The size grip
// ---------------------------------------------------------------------------

LRESULT HitTest(TdxCustomStatusBar* bar, int x, int y) {
    // WM_NCHITTEST carries screen coordinates, so the client point is converted first.
    const TPoint screen = bar->ClientToScreen(TPoint{x, y});
    return bar->Perform(WM_NCHITTEST, 0, PointToLParam(screen));
}

// Without a grip there is no grip rectangle, the last panel gets no room
// for one and the hit test is the ordinary one.
TEST(StatusBarGripTest, ShowsOnlyAtTheCornerOfASizeableForm) {
    struct Case {
        const char* name;
        TFormBorderStyle border;
        bool maximize;
        bool sizeGrip;
        bool upperBar;
        bool grip;
    };
    const Case cases[] = {
        {"sizeable form", bsSizeable, false, true, false, true},
        {"sizeable tool window", bsSizeToolWin, false, true, false, true},
        {"maximized form", bsSizeable, true, true, false, false},
        {"dialog border", bsDialog, false, true, false, false},
        {"SizeGrip off", bsSizeable, false, false, false, false},
        {"bar above the corner", bsSizeable, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The border style is chosen when the form is made, hence a form per case instead of the
        // fixture's.
        TGripForm* form = MakeForm(600, 200, c.border);
        const TMainWindowBars bars = MakeMainWindowBars(form);
        TdxStatusBar* bar = c.upperBar ? bars.Upper : bars.Lower;
        bar->SetSizeGrip(c.sizeGrip);
        if (c.maximize) {
            form->SetWindowState(wsMaximized);
            // Waits until the window itself reports being maximized, then drains the queue, so
            // that the checks read the bar after the resize.
            testsupport::PumpUntil([&] { return IsZoomed(form->Handle()) != FALSE; });
            PumpMessages();
        }
        EXPECT_EQ(bar->IsSizeGripVisible(), c.grip);
        EXPECT_EQ(IsRectEmpty(&bar->ViewInfo()->SizeGripRect()) == FALSE, c.grip);
        TdxStatusBarPanel* last = bar->Panels()->GetItem(bar->Panels()->Count() - 1);
        // This is the width the panel asks for, not the one it is drawn with: 68 with a grip, 52
        // without, even where the panel is stretched further.
        EXPECT_EQ(last->GetAdjustedWidth(), 50 + 2 + (c.grip ? 16 : 0));
        EXPECT_EQ(HitTest(bar, bar->Width() - 2, bar->Height() - 2), c.grip ? HTBOTTOMRIGHT : HTCLIENT);
        form->Free();
    }
}

// The sizing border covers (582, 4, 600, 22) of the 600 x 22 bar.
TEST(StatusBarGripTest, HitTestAnswersTheSizingBorderInsideTheGripArea) {
    TGripForm* form = MakeForm();
    const TMainWindowBars bars = MakeMainWindowBars(form);
    struct Case {
        int x, y;
        LRESULT code;
    };
    // Left and top edges count as inside, right and bottom do not: 582 and 4 hit, 581 and 3 miss,
    // and (599, 21) is the last pixel in. The point (584, 2) is within the drawn grip rectangle
    // (583, 2, 599, 20) but above the sizing area, so it answers as client.
    const Case cases[] = {
        {582, 4, HTBOTTOMRIGHT}, {599, 21, HTBOTTOMRIGHT}, {590, 12, HTBOTTOMRIGHT}, {582, 21, HTBOTTOMRIGHT},
        {581, 21, HTCLIENT},     {599, 3, HTCLIENT},       {300, 12, HTCLIENT},     {584, 2, HTCLIENT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTest(bars.Lower, c.x, c.y), c.code) << "at (" << c.x << ", " << c.y << ")";
    form->Free();
}

}  // namespace
