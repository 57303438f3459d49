// A navigation pane (view 13) at the options' defaults, as any pane but the
// main window's command panel shows it: the header, the item panel, the
// splitter, the group buttons and the overflow panel with its icons and its
// customize button, laid out on a shown form at 96 pixels per inch.
#include "tests/support/panetest.h"
#include "tests/support/screenpoints.h"

#include "ui/navbar/model/dxNavBarAccessibility.h"
#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/model/dxNavBarOptions.h"

#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/navbar/views/dxNavBarGraphics.h"

#include "platform/graphics/imglist.h"
#include "tests/support/screenpixels.h"

#include <string>
#include <vector>

namespace {

using inputtest::Text;
using panetest::NavPaneTest;

// The pane's parts stack from the header down to the overflow panel at the
// client's bottom; the overflow panel shows its icons right-aligned before
// the customize button, in the buttons' order.
void ExpectStacked(TdxNavBar* bar, const char* what) {
    TdxNavBarNavigationPaneViewInfo* pane = static_cast<TdxNavBarNavigationPaneViewInfo*>(bar->ViewInfo());
    TdxNavBarOverflowPanelViewInfo* panel = pane->OverflowPanelViewInfo();
    const int w = bar->ClientWidth();
    const int h = bar->ClientHeight();
    const int header = 8 + std::max(MeasureFontLineHeight(bar->ViewInfo()->HeaderFont()), 16);
    EXPECT_EQ(Text(pane->HeaderRect), Text(TRect{1, 0, w - 1, header})) << what;
    EXPECT_EQ(Text(pane->HeaderTextRect), Text(pane->HeaderRect)) << what;
    EXPECT_TRUE(RectIsEmpty(pane->HeaderSignRect)) << what << ": not collapsible";
    EXPECT_EQ(pane->ItemPanelViewInfo()->PanelRect.top, header) << what;
    EXPECT_EQ(pane->SplitterRect.top, pane->ItemPanelViewInfo()->PanelRect.bottom) << what;
    EXPECT_EQ(RectHeight(pane->SplitterRect), 7) << what;
    int y = pane->SplitterRect.bottom;
    for (int i = pane->FirstButtonIndex(); i < pane->GroupCount(); ++i) {
        EXPECT_EQ(pane->Groups(i)->Rect.top, y) << what << ": button " << i;
        y = pane->Groups(i)->Rect.bottom;
    }
    EXPECT_EQ(Text(panel->PanelRect), Text(TRect{1, y, w - 1, y + 24})) << what << ": 8 + the 16-pixel image";
    EXPECT_EQ(panel->PanelRect.bottom, h) << what;
    EXPECT_EQ(Text(panel->SignRect), Text(TRect{w - 1 - 18, y + 1, w - 1, y + 23})) << what;
    const int fit = std::min((w - 2 - 18) / 22, panel->ItemCount());
    EXPECT_EQ(panel->VisibleItemCount, fit) << what;
    for (int i = 0; i < panel->ItemCount(); ++i) {
        const TdxNavBarOverflowPanelViewInfoItem& item = panel->Items(i);
        if (i >= fit) {
            EXPECT_TRUE(RectIsEmpty(item.ItemRect)) << what << ": icon " << i << " has no cell";
            continue;
        }
        const int left = w - 1 - 18 - 22 * (fit - i);
        EXPECT_EQ(Text(item.ItemRect), Text(TRect{left, y + 1, left + 22, y + 23})) << what << ": cell " << i;
        EXPECT_EQ(Text(item.ImageRect), Text(TRect{left + 3, y + 4, left + 19, y + 20})) << what << ": image " << i;
    }
}

TEST_F(NavPaneTest, MaxVisibleGroupsAndTheHeightShareTheGroupsBetweenButtonsAndTheOverflowPanel) {
    struct TCase {
        int MaxVisibleGroups;
        int Height;
        int Width;
        int Buttons;  // -1: as many as fit above the item panel's minimum
        const char* What;
    };
    const TCase cases[] = {
        {-1, 400, 200, 6, "-1 shows every button that fits"},
        {0, 400, 200, 0, "0 puts every group into the overflow panel"},
        {3, 400, 200, 3, "3 buttons, three icons"},
        {9, 400, 200, 6, "above the group count moves none"},
        {-1, 160, 200, -1, "too short: buttons go bottom first"},
        {0, 400, 100, 0, "narrow: the icons that fit, the others only in the menu"},
    };
    for (const TCase& c : cases) {
        groups.clear();
        TdxNavBar* bar = MakePane(c.Height, c.Width);
        Options(bar)->SetMaxVisibleGroups(c.MaxVisibleGroups);
        bar->Update();
        TdxNavBarNavigationPaneViewInfo* pane = Pane(bar);
        const std::vector<TdxNavBarGroup*> buttons = Buttons(bar);
        const std::vector<TdxNavBarGroup*> overflow = Overflow(bar);
        if (c.Buttons >= 0) {
            EXPECT_EQ(static_cast<int>(buttons.size()), c.Buttons) << c.What;
        } else {
            EXPECT_GT(overflow.size(), 0u) << c.What;
            EXPECT_GT(buttons.size(), 0u) << c.What;
            // The item panel keeps its minimum, and one more button would
            // have taken from it.
            const int panelHeight = RectHeight(pane->ItemPanelViewInfo()->PanelRect);
            const int minHeight = pane->GetActiveGroupMinClientHeight();
            EXPECT_GE(panelHeight, minHeight) << c.What;
            EXPECT_LT(panelHeight, minHeight + ButtonHeight(pane->Groups(pane->FirstButtonIndex()))) << c.What;
        }
        // Buttons then icons: every group once, in the groups' order.
        std::vector<TdxNavBarGroup*> all = buttons;
        all.insert(all.end(), overflow.begin(), overflow.end());
        EXPECT_EQ(all, groups) << c.What;
        ExpectStacked(bar, c.What);
        bar->Free();
    }
}

TEST_F(NavPaneTest, WithoutGroupCaptionsEveryGroupIsAnIconAndTheSplitterStays) {
    TdxNavBar* bar = MakePane();
    bar->OptionsView()->Common()->SetShowGroupCaptions(false);
    bar->Update();
    EXPECT_TRUE(Buttons(bar).empty());
    EXPECT_EQ(Overflow(bar), groups);
    ExpectStacked(bar, "no captions");
}

TEST_F(NavPaneTest, WithoutTheOverflowPanelNeitherPanelNorSplitterTakesRoomAndButtonsRunBelow) {
    TdxNavBar* bar = MakePane(160);
    Options(bar)->SetShowOverflowPanel(false);
    Options(bar)->SetMaxVisibleGroups(2);
    bar->Update();
    TdxNavBarNavigationPaneViewInfo* pane = Pane(bar);
    EXPECT_EQ(Buttons(bar), groups) << "MaxVisibleGroups moves nothing";
    EXPECT_TRUE(Overflow(bar).empty());
    EXPECT_TRUE(RectIsEmpty(pane->SplitterRect));
    EXPECT_EQ(pane->OverflowPanelViewInfo()->GetHeight(), 0);
    EXPECT_GE(RectHeight(pane->ItemPanelViewInfo()->PanelRect), pane->GetActiveGroupMinClientHeight());
    EXPECT_GT(pane->Groups(pane->GroupCount() - 1)->Rect.bottom, bar->ClientHeight());
    EXPECT_EQ(pane->Groups(pane->FirstButtonIndex())->Rect.top, pane->ItemPanelViewInfo()->PanelRect.bottom);
}

TEST_F(NavPaneTest, HitTestsFindTheSplitterTheCustomizeButtonAndTheIcons) {
    TdxNavBar* bar = MakePane();
    Options(bar)->SetMaxVisibleGroups(4);
    bar->Update();
    TdxNavBarNavigationPaneViewInfo* pane = Pane(bar);
    TdxNavBarOverflowPanelViewInfo* panel = pane->OverflowPanelViewInfo();
    ASSERT_EQ(panel->VisibleItemCount, 2);
    EXPECT_TRUE(pane->IsPtSplitter(testsupport::Centre(pane->SplitterRect)));
    EXPECT_FALSE(pane->IsPtSplitter(TPoint{10, pane->SplitterRect.bottom}));
    EXPECT_TRUE(pane->IsPtOverflowPanelSign(testsupport::Centre(panel->SignRect)));
    EXPECT_EQ(pane->GetOverflowPanelItemIndexAtPos(testsupport::Centre(panel->Items(1).ItemRect)), 1);
    EXPECT_EQ(pane->GetOverflowPanelItemIndexAtPos(TPoint{3, panel->PanelRect.top + 5}), -1);
    // The splitter's drag steps: the first button's height from its middle.
    const int middle = pane->SplitterRect.top + 3;
    const int step = RectHeight(pane->Groups(pane->FirstButtonIndex())->Rect);
    EXPECT_FALSE(pane->IsPtSplitterDragUp(TPoint{10, middle - step}));
    EXPECT_TRUE(pane->IsPtSplitterDragUp(TPoint{10, middle - step - 1}));
    EXPECT_FALSE(pane->IsPtSplitterDragDown(TPoint{10, middle + step}));
    EXPECT_TRUE(pane->IsPtSplitterDragDown(TPoint{10, middle + step + 1}));
}

TEST_F(NavPaneTest, AnOverflowGroupsAcceleratorReachesIt) {
    TdxNavBar* bar = MakePane();
    Options(bar)->SetMaxVisibleGroups(2);
    bar->Update();
    TdxNavBarViewInfo* info = bar->ViewInfo();
    EXPECT_EQ(info->GetGroupWithAccel(L'c'), groups[1]) << "a button";
    EXPECT_EQ(info->GetGroupWithAccel(L'n'), groups[4]) << "an icon";
    EXPECT_EQ(info->GetGroupWithAccel(L'f'), groups[5]) << "an icon";
    Options(bar)->SetShowOverflowPanel(false);
    bar->Update();
    EXPECT_EQ(info->GetGroupWithAccel(L'n'), groups[4]) << "a button again";
}

}  // namespace

namespace {

using panetest::Rgb;
using testsupport::Is;
using testsupport::SameIn;

TEST_F(NavPaneTest, TheHeaderTakesTheHeaderColoursAndAHandlerThatHandlesItSuppressesExactlyIt) {
    TdxNavBar* bar = MakePane();
    TdxNavBarNavigationPaneViewInfo* pane = Pane(bar);
    const TRect header = pane->HeaderRect;
    const int x = bar->ClientWidth() - 4;
    {
        const auto dib = Render(bar);
        ExpectGradient(*dib, x, header.top + 1, header.bottom, Office11NavPaneHeaderColor1(),
                       Office11NavPaneHeaderColor2(), "header");
        EXPECT_TRUE(Is(dib->At(x, header.top), Rgb(Office11NavPaneBorderColor()))) << "the border above it";
    }
    EXPECT_EQ(pane->HeaderFontColor(), Office11NavPaneHeaderTextColor());
    int calls = 0;
    bar->OnCustomDrawNavigationPaneHeader() = [&](TObject*, TCanvas* canvas, TdxNavBarViewInfo*, bool& handled) {
        ++calls;
        canvas->Brush()->SetColor(clLime);
        canvas->FillRect(static_cast<TdxNavBarNavigationPaneViewInfo*>(bar->ViewInfo())->HeaderRect);
        handled = true;
    };
    const auto dib = Render(bar);
    EXPECT_GE(calls, 1);
    EXPECT_TRUE(Is(dib->At(x, header.top + 2), RGB(0, 255, 0))) << "the handler's drawing stays";
    const TdxNavBarOverflowPanelViewInfo* panel = pane->OverflowPanelViewInfo();
    EXPECT_TRUE(Is(dib->At(panel->PanelRect.left + 2, panel->PanelRect.bottom - 2),
                   Rgb(Office11NavPaneButtonColor2())))
        << "the overflow panel still draws";
    EXPECT_TRUE(Is(dib->At(x, pane->SplitterRect.top), RGB(255, 255, 255))) << "the splitter's white top row";
}

// The header's, the overflow panel's and the splitter's custom-draw events:
// a handler that handles its element draws it alone, the others draw as
// before. With ShowHeader off the header is neither drawn nor its handler
// asked.
TEST_F(NavPaneTest, EachPaneElementsHandlerDrawsItAloneAndAHiddenHeaderAsksNoHandler) {
    using TEvent = TdxNavBarCustomDrawEvent& (*)(TdxNavBar*);
    using TArea = TRect (*)(TdxNavBarNavigationPaneViewInfo*);
    const struct {
        const char* What;
        TEvent Event;
        TArea Area;
    } elements[] = {
        {"header", [](TdxNavBar* b) -> TdxNavBarCustomDrawEvent& { return b->OnCustomDrawNavigationPaneHeader(); },
         [](TdxNavBarNavigationPaneViewInfo* p) { return p->HeaderRect; }},
        {"overflow panel",
         [](TdxNavBar* b) -> TdxNavBarCustomDrawEvent& { return b->OnCustomDrawNavigationPaneOverflowPanel(); },
         [](TdxNavBarNavigationPaneViewInfo* p) { return p->OverflowPanelViewInfo()->PanelRect; }},
        {"splitter", [](TdxNavBar* b) -> TdxNavBarCustomDrawEvent& { return b->OnCustomDrawNavigationPaneSplitter(); },
         [](TdxNavBarNavigationPaneViewInfo* p) { return p->SplitterRect; }},
    };
    TdxNavBar* bar = MakePane();
    const auto plain = Render(bar);
    for (const auto& e : elements) {
        SCOPED_TRACE(e.What);
        const TRect area = e.Area(Pane(bar));
        ASSERT_FALSE(RectIsEmpty(area));
        int calls = 0;
        e.Event(bar) = [&](TObject*, TCanvas* canvas, TdxNavBarViewInfo*, bool& handled) {
            ++calls;
            canvas->Brush()->SetColor(clLime);
            canvas->FillRect(area);
            handled = true;
        };
        const auto dib = Render(bar);
        e.Event(bar) = nullptr;
        EXPECT_GE(calls, 1);
        // Inside the pane's border lines, which are not the element's.
        const TRect inner{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
        int lime = 0;
        for (int y = inner.top; y < inner.bottom; ++y)
            for (int x = inner.left; x < inner.right; ++x) lime += Is(dib->At(x, y), RGB(0, 255, 0)) ? 1 : 0;
        EXPECT_EQ(lime, RectWidth(inner) * RectHeight(inner)) << "only the handler's drawing";
        for (const auto& other : elements) {
            if (&other != &e) {
                EXPECT_TRUE(SameIn(*dib, *plain, other.Area(Pane(bar)))) << other.What << " drawn";
            }
        }
    }

    int calls = 0;
    bar->OnCustomDrawNavigationPaneHeader() = [&](TObject*, TCanvas*, TdxNavBarViewInfo*, bool&) { ++calls; };
    const TRect header = Pane(bar)->HeaderRect;
    Options(bar)->SetShowHeader(false);
    const auto hidden = Render(bar);
    EXPECT_EQ(calls, 0) << "no handler for a hidden header";
    EXPECT_TRUE(RectIsEmpty(Pane(bar)->HeaderRect));
    EXPECT_FALSE(SameIn(*hidden, *plain, header)) << "the groups take the header's place";
    Options(bar)->SetShowHeader(true);
    Render(bar);
    EXPECT_GE(calls, 1) << "shown again, the handler is asked";
}

// With ShowOverflowPanel off a painting of the pane asks neither the
// overflow panel's nor the splitter's handler (the header's is asked);
// shown again, both are.
TEST_F(NavPaneTest, AHiddenOverflowPanelAsksNeitherItsNorTheSplittersHandler) {
    TdxNavBar* bar = MakePane();
    int header = 0, panel = 0, splitter = 0;
    bar->OnCustomDrawNavigationPaneHeader() = [&](TObject*, TCanvas*, TdxNavBarViewInfo*, bool&) { ++header; };
    bar->OnCustomDrawNavigationPaneOverflowPanel() = [&](TObject*, TCanvas*, TdxNavBarViewInfo*, bool&) { ++panel; };
    bar->OnCustomDrawNavigationPaneSplitter() = [&](TObject*, TCanvas*, TdxNavBarViewInfo*, bool&) { ++splitter; };
    // A painting through the window's own paint message.
    const auto paint = [&] {
        header = panel = splitter = 0;
        bar->Invalidate();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return header > 0; }));
    };
    Options(bar)->SetShowOverflowPanel(false);
    ASSERT_NO_FATAL_FAILURE(paint());
    EXPECT_EQ(panel, 0);
    EXPECT_EQ(splitter, 0);
    Options(bar)->SetShowOverflowPanel(true);
    ASSERT_NO_FATAL_FAILURE(paint());
    EXPECT_GE(panel, 1);
    EXPECT_GE(splitter, 1);
}

// The overflow panel is drawn in the group header's default colours once
// both are set; with either left clNone it keeps the pane's button pair.
// Read from the screen once the pane has painted itself again.
TEST_F(NavPaneTest, TheOverflowPanelTakesTheGroupHeadersColoursOnlyWhenBothAreSet) {
    TdxNavBar* bar = MakePane();
    TdxNavBarDefaultStyle* header = bar->GetDefaultStyles()->GroupHeader();
    header->SetGradientMode(TdxBarStyleGradientMode::gmVertical);
    // The panel's paintings, counted by a handler that leaves the drawing
    // to the pane.
    int paintings = 0;
    bar->OnCustomDrawNavigationPaneOverflowPanel() = [&](TObject*, TCanvas*, TdxNavBarViewInfo*, bool&) {
        ++paintings;
    };
    // A gradient's end rows lie within a step or two of its colours: the
    // button pair's (close to each other) within 2, red to blue's within 40.
    struct TCase {
        const char* What;
        TColor Set1, Set2;
        TColor Color1, Color2;
        int Tolerance;
    };
    const TCase cases[] = {
        {"only the first", clRed, clNone, Office11NavPaneButtonColor1(), Office11NavPaneButtonColor2(), 2},
        {"only the second", clNone, clBlue, Office11NavPaneButtonColor1(), Office11NavPaneButtonColor2(), 2},
        {"both", clRed, clBlue, clRed, clBlue, 40},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        header->SetBackColor(c.Set1);
        header->SetBackColor2(c.Set2);
        paintings = 0;
        bar->Invalidate();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return paintings > 0; }));
        TdxNavBarOverflowPanelViewInfo* panel = Pane(bar)->OverflowPanelViewInfo();
        const TRect r = panel->PanelRect;
        ASSERT_FALSE(RectIsEmpty(r));
        ASSERT_EQ(r.bottom, bar->ClientHeight());
        EXPECT_EQ(Pane(bar)->OverflowPanelBackColor(), c.Color1);
        EXPECT_EQ(Pane(bar)->OverflowPanelBackColor2(), c.Color2);
        // A column of the panel left of its icons: its top row is the
        // border line, the gradient runs below it down to the pane's own
        // border row.
        const int x = panel->VisibleItemCount > 0 ? panel->Items(0).ItemRect.left - 2 : r.left + 2;
        ASSERT_GT(x, r.left);
        const auto screen = [&](int y) {
            const TPoint p = bar->ClientToScreen(TPoint{x, y});
            return testsupport::RgbOf(testsupport::ScreenPixels(RECT{p.x, p.y, p.x + 1, p.y + 1}).front());
        };
        const auto showsColour = [&](int y, TColor color) {
            return testsupport::Near(screen(y), testsupport::RgbOf(Rgb(color)), c.Tolerance);
        };
        EXPECT_TRUE(showsColour(r.top + 1, c.Color1)) << "first row";
        EXPECT_TRUE(showsColour(r.bottom - 2, c.Color2)) << "last row";
    }
}

TEST_F(NavPaneTest, TheActiveGroupsIconDrawsSelectedAndAGroupWithoutAnImageShowsTheDefaultBitmap) {
    TdxNavBar* bar = MakePane();
    Options(bar)->SetMaxVisibleGroups(0);
    bar->SetActiveGroupIndex(2);
    const auto dib = Render(bar);
    TdxNavBarOverflowPanelViewInfo* panel = Pane(bar)->OverflowPanelViewInfo();
    ASSERT_EQ(panel->VisibleItemCount, 6);
    for (int i = 0; i < 6; ++i) {
        const TRect cell = panel->Items(i).ItemRect;
        const TRect image = panel->Items(i).ImageRect;
        // A column of the cell left of the image.
        const bool active = i == 2;
        ExpectGradient(*dib, cell.left + 1, cell.top, cell.bottom,
                       active ? Office11NavPaneButtonActiveColor1() : Office11NavPaneButtonColor1(),
                       active ? Office11NavPaneButtonActiveColor2() : Office11NavPaneButtonColor2(),
                       active ? "the active icon" : "an icon");
        if (i < 5) {
            EXPECT_TRUE(Is(dib->At(image.left + 8, image.top + 8), RGB(255, 0, 0))) << "icon " << i;
        } else {
            TBitmap* fallback = NavPaneDefaultSmallBitmap();
            ASSERT_NE(fallback, nullptr);
            // Its opaque pixels (the bottom-left one's colour is transparent).
            HDC source = fallback->Canvas()->Handle();
            const COLORREF transparent = GetPixel(source, 0, fallback->Height() - 1);
            int compared = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const COLORREF expected = GetPixel(source, x, y);
                    if (expected == transparent) continue;
                    ++compared;
                    EXPECT_TRUE(Is(dib->At(image.left + x, image.top + y), expected)) << x << ", " << y;
                }
            EXPECT_GT(compared, 16);
        }
    }
}

TEST_F(NavPaneTest, TheHeaderShowsTheActiveGroupsCaptionWithoutItsAcceleratorMark) {
    TdxNavBar* bar = MakePane();
    TdxNavBarGroup* active = bar->ActiveGroup();
    ASSERT_NE(active, nullptr);
    // The header's pixels with the active group's caption set to caption.
    auto header = [&](const std::wstring& caption) {
        active->SetCaption(caption);
        const auto dib = Render(bar);
        const TRect r = Pane(bar)->HeaderRect;
        std::vector<COLORREF> pixels;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) pixels.push_back(RGB(dib->At(x, y).r, dib->At(x, y).g, dib->At(x, y).b));
        return pixels;
    };
    EXPECT_EQ(header(L"&Quick Edit"), header(L"Quick Edit"));
    EXPECT_EQ(header(L"Quick Edit&"), header(L"Quick Edit_")) << "a trailing mark shows as an underscore";
    EXPECT_NE(header(L"Quick Edit"), header(L"Quick Edi")) << "the text is drawn";
}

// ---------------------------------------------------------------------------
// The pane's accessible objects as the layout changes
// ---------------------------------------------------------------------------

bool Invisible(TcxAccessibilityHelper* helper) {
    return (static_cast<TdxNavBarCustomAccessibilityHelper*>(helper)->ElementState(0) & STATE_SYSTEM_INVISIBLE) != 0;
}

// A collection's children: its item objects, then its last child.
std::vector<TcxAccessibilityHelper*> Children(TdxNavBarCustomAccessibilityHelper* helper) {
    std::vector<TcxAccessibilityHelper*> children;
    const int count = helper->ChildHelperCount();
    for (int i = 0; i < count; ++i) children.push_back(helper->ChildHelper(i));
    return children;
}

// An overflow icon without a cell is invisible; the pane widened, the same
// object becomes visible with its cell. Hidden, the panel and all it still
// holds report invisible; the customize button stays the same object, last
// among the children.
TEST_F(NavPaneTest, OverflowObjectsFollowTheirCellsAndThePanelWithoutBeingMadeAnew) {
    TdxNavBar* bar = MakePane(400, 100);
    Options(bar)->SetMaxVisibleGroups(0);
    bar->Update();
    TdxNavBarOverflowPanelViewInfo* panel = Pane(bar)->OverflowPanelViewInfo();
    TdxNavBarCustomAccessibilityHelper* helper = panel->AccessibilityHelper()->GetNavBarHelper();
    ASSERT_EQ(panel->ItemCount(), 6);
    ASSERT_LT(panel->VisibleItemCount, 6) << "a narrow pane leaves icons without a cell";
    const std::vector<TcxAccessibilityHelper*> narrow = Children(helper);
    ASSERT_EQ(narrow.size(), 7u) << "six icons and the customize button";
    const auto invisibleIcons = [&](const std::vector<TcxAccessibilityHelper*>& children) {
        std::vector<int> invisible;
        for (int i = 0; i < 6; ++i)
            if (Invisible(children[i])) invisible.push_back(i);
        return invisible;
    };
    std::vector<int> expected;
    for (int i = panel->VisibleItemCount; i < 6; ++i) expected.push_back(i);
    EXPECT_EQ(invisibleIcons(narrow), expected) << "the icons without a cell";
    EXPECT_FALSE(Invisible(narrow[6])) << "the customize button";

    bar->SetWidth(300);
    bar->Update();
    ASSERT_EQ(panel, Pane(bar)->OverflowPanelViewInfo());
    ASSERT_EQ(panel->VisibleItemCount, 6);
    const std::vector<TcxAccessibilityHelper*> wide = Children(helper);
    EXPECT_EQ(wide, narrow) << "the same objects";
    EXPECT_EQ(invisibleIcons(wide), std::vector<int>{}) << "every icon has its cell now";

    Options(bar)->SetShowOverflowPanel(false);
    bar->Update();
    EXPECT_TRUE(Invisible(helper));
    const std::vector<TcxAccessibilityHelper*> hidden = Children(helper);
    ASSERT_FALSE(hidden.empty());
    EXPECT_EQ(hidden.back(), narrow.back());
    for (std::size_t i = 0; i < hidden.size(); ++i) EXPECT_TRUE(Invisible(hidden[i])) << "child " << i;
}

// The header sign's object is invisible and unavailable, so no key reaches
// it, unless the pane is collapsible.
TEST_F(NavPaneTest, TheHeaderSignsObjectIsInReachOnlyWhileThePaneIsCollapsible) {
    TdxNavBar* bar = MakePane();
    for (bool collapsible : {false, true, false}) {
        SCOPED_TRACE(collapsible);
        Behavior(bar)->SetCollapsible(collapsible);
        bar->Update();
        TdxNavBarCustomAccessibilityHelper* sign = Pane(bar)->HeaderSignAccessibilityHelper()->GetNavBarHelper();
        const int both = STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE;
        EXPECT_EQ(sign->ElementState(0) & both, collapsible ? 0 : both);
        EXPECT_EQ(sign->CanTakeFocus(false), collapsible);
    }
}

// Expanded, the item panel and all its children are invisible; collapsed
// again at another height, its item objects are as many as the items that
// fit.
TEST_F(NavPaneTest, TheItemPanelsObjectsHideWhenThePaneExpandsAndMatchItsItemsWhenItCollapses) {
    TdxNavBar* bar = MakePane(600, 200, 2);
    for (int i = 0; i < 12; ++i) AddLink(bar, groups[0], L"L" + std::to_wstring(i));
    bar->SetActiveGroup(groups[0]);
    Behavior(bar)->SetCollapsible(true);
    Behavior(bar)->SetCollapsed(true);
    bar->Update();
    TdxNavBarItemPanelViewInfo* panel = Pane(bar)->ItemPanelViewInfo();
    auto* helper =
        static_cast<TdxNavBarItemCollectionAccessibilityHelper*>(panel->AccessibilityHelper()->GetNavBarHelper());
    const int tall = panel->ItemCount();
    ASSERT_GT(tall, 0);
    EXPECT_FALSE(Invisible(helper));
    EXPECT_EQ(helper->ItemHelperCount(), tall);
    const std::vector<TcxAccessibilityHelper*> collapsed = Children(helper);
    ASSERT_EQ(collapsed.size(), static_cast<std::size_t>(tall + 1)) << "the items and the collapse bar";
    for (TcxAccessibilityHelper* child : collapsed) EXPECT_FALSE(Invisible(child));

    Behavior(bar)->SetCollapsed(false);
    bar->Update();
    EXPECT_TRUE(Invisible(helper));
    for (TcxAccessibilityHelper* child : Children(helper)) EXPECT_TRUE(Invisible(child));

    // Collapsed again with room for fewer items.
    bar->SetHeight(300);
    Behavior(bar)->SetCollapsed(true);
    bar->Update();
    panel = Pane(bar)->ItemPanelViewInfo();
    helper = static_cast<TdxNavBarItemCollectionAccessibilityHelper*>(panel->AccessibilityHelper()->GetNavBarHelper());
    ASSERT_LT(panel->ItemCount(), tall);
    EXPECT_EQ(helper->ItemHelperCount(), panel->ItemCount());
    EXPECT_EQ(helper->ChildHelperCount(), panel->ItemCount() + 1);
    EXPECT_FALSE(Invisible(helper));
}

}  // namespace
