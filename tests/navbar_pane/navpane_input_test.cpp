// The navigation pane's own parts under the mouse and the keyboard: the
// splitter dragged to show more or fewer buttons, the overflow icons
// clicked, the customize menu filled, drawn and chosen from, the parts'
// hints and cursors.
#include "tests/support/panetest.h"

#include "ui/navbar/core/dxNavBarConsts.h"
#include "ui/navbar/model/dxNavBarController.h"

#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/graphics/dxOffice11.h"

#include "platform/controls/extctrls.h"
#include "platform/controls/hintwindow.h"
#include "platform/controls/menus.h"
#include "platform/controls/messages.h"
#include "tests/support/handlescheck.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using inputtest::Text;
using panetest::Rgb;
using testsupport::Is;
using testsupport::Near;
using testsupport::PumpUntil;
using testsupport::RgbOf;

// The index is -1 because the pane has a single customize button. The tests compare it with the
// controller's dropped-down part and use it to look up the button's accessibility helper.
constexpr TdxNavBarHitPart CustomizeButton{nppCustomizeButton, -1};

// The helpers are static and take the bar, and they read positions from the view info at each
// call. A point taken after an Update therefore follows the new layout, while a point stored
// before it would be stale.
class NavPaneInputTest : public panetest::NavPaneTest {
protected:
    // The cast is unchecked, so bar must use the navigation pane's painter, as the bars from
    // MakePane do here.
    static TdxNavBarNavigationPanePainter* Painter(TdxNavBar* bar) {
        return static_cast<TdxNavBarNavigationPanePainter*>(bar->Painter());
    }
    static TdxNavBarOverflowPanelViewInfo* Panel(TdxNavBar* bar) { return Pane(bar)->OverflowPanelViewInfo(); }
    // The index counts the overflow items, not the bar's groups. With three buttons shown, icon 0
    // belongs to groups[3] and icon 1 to groups[4].
    static TPoint IconPoint(TdxNavBar* bar, int index) { return RectCenter(Panel(bar)->Items(index).ItemRect); }
    static TPoint SignPoint(TdxNavBar* bar) { return RectCenter(Panel(bar)->SignRect); }
    static int PartState(TdxNavBar* bar, int kind, int index) { return Painter(bar)->GetPartState(kind, index); }
    // A mouse move with the left button reported as held. It belongs between Down and Up, where
    // the controller has a pressed part to drag or track.
    static void MoveWithButton(TdxNavBar* bar, const TPoint& p) { Send(bar, WM_MOUSEMOVE, MK_LBUTTON, p); }

    // "#32768" is the system's window class for popup menus. A window that is found but not
    // visible does not count as a shown menu.
    static bool MenuShown() {
        const HWND menu = FindWindowW(L"#32768", nullptr);
        return menu && IsWindowVisible(menu);
    }
    // Runs open, which drops a menu down and returns once it has closed;
    // while the menu shows, inspect runs and then the keys are typed into
    // it (without keys it is closed). False when no menu showed or the keys
    // left it open (it is closed then, within generous bounds, so that the
    // program cannot hang).
    static bool WithMenu(const std::function<void()>& open, const std::function<void()>& inspect,
                         const std::vector<WORD>& keys = {}) {
        // Three flags tell the outcomes apart: seen once a menu showed, typed once the keys went
        // in, and forced when the keys did not close the menu in time. They are declared before
        // the timer whose handler refers to them, so they outlive it.
        bool seen = false;
        bool typed = false;
        bool forced = false;
        int ticks = 0;
        // While a menu is open, open() does not return. The menu's own message loop still
        // dispatches timer messages, so this handler is where the test acts on the open menu.
        TTimer timer(nullptr);
        timer.SetInterval(30);
        timer.OnTimer = [&](TObject*) {
            ++ticks;
            if (typed) {
                // After typing, the menu gets 200 ticks of 30 ms, about six seconds, to close by
                // itself. Until then the handler does nothing, so slow handling of the keys is not
                // taken for a failure.
                if (ticks < 200 || !MenuShown()) return;
                forced = true;
                // The timer stops before EndMenu, so no later tick acts on a menu that is already
                // closing.
                timer.SetEnabled(false);
                EndMenu();
                return;
            }
            // Before a menu has shown, the handler waits up to 300 ticks, about nine seconds.
            // After that the timer stops and seen stays false, which makes the result false.
            if (!MenuShown() && ticks < 300) return;
            if (!MenuShown()) {
                timer.SetEnabled(false);
                return;
            }
            seen = true;
            // inspect runs inside the menu's message loop, with the menu still open, so it can
            // check states that are gone once open() returns.
            if (inspect) inspect();
            if (keys.empty()) {
                // Closing the menu here is the expected end when no keys were given, so it does
                // not set forced.
                timer.SetEnabled(false);
                EndMenu();
                return;
            }
            // Set before the keys go in, so that later ticks wait for the menu to close and do not
            // type the keys again.
            typed = true;
            // The count starts anew, so the limit for closing runs from the typing and not from
            // the start of the timer.
            ticks = 0;
            // Each key is pressed and released in turn. The input is queued, and the menu's loop
            // picks it up once this handler has returned. Letter keys have their uppercase
            // character as key code, so callers can pass 'M'.
            for (WORD key : keys) {
                keybd_event(static_cast<BYTE>(key), 0, 0, 0);
                keybd_event(static_cast<BYTE>(key), 0, KEYEVENTF_KEYUP, 0);
            }
        };
        open();
        return seen && !forced;
    }
    // The customize menu dropped down by a click on the customize button.
    static bool ClickCustomize(TdxNavBar* bar, const std::function<void()>& inspect, const std::vector<WORD>& keys = {}) {
        // The click returns only after the menu has closed, so whatever must be seen while it is
        // open belongs in inspect.
        return WithMenu([bar] { Click(bar, SignPoint(bar)); }, inspect, keys);
    }
};

// ---------------------------------------------------------------------------
// The splitter
// ---------------------------------------------------------------------------

TEST_F(NavPaneInputTest, TheSplitterSizesVerticallyAndTheOtherPartsShowTheGroupCursor) {
    TdxNavBar* bar = MakePane();
    // Three of the six groups become buttons and three go to the overflow panel, so the splitter,
    // the icons and the customize button can all be tried in one layout.
    Options(bar)->SetMaxVisibleGroups(3);
    bar->Update();
    TdxNavBarNavigationPaneViewInfo* pane = Pane(bar);
    ASSERT_TRUE(PointerAt(bar, RectCenter(pane->SplitterRect)));
    // GetCursor takes no point, so the pointer has to be placed over the part first.
    EXPECT_EQ(Controller(bar)->GetCursor(), Screen->Cursors(crSizeNS));
    ASSERT_TRUE(PointerAt(bar, SignPoint(bar)));
    EXPECT_EQ(Controller(bar)->GetCursor(), Screen->Cursors(bar->HotTrackedGroupCursor()));
    ASSERT_TRUE(PointerAt(bar, IconPoint(bar, 0)));
    EXPECT_EQ(Controller(bar)->GetCursor(), Screen->Cursors(bar->HotTrackedGroupCursor()));
    ASSERT_TRUE(PointerAt(bar, RectCenter(pane->HeaderRect)));
    EXPECT_EQ(Controller(bar)->GetCursor(), nullptr) << "no part: the bar's own cursors";
    // Without group captions there are no buttons to size.
    bar->OptionsView()->Common()->SetShowGroupCaptions(false);
    bar->Update();
    // The splitter's rectangle is read again after the update, because hiding the captions may
    // have moved it.
    ASSERT_TRUE(PointerAt(bar, RectCenter(pane->SplitterRect)));
    EXPECT_EQ(Controller(bar)->GetCursor(), nullptr);
    // A click on the splitter does not take the focus.
    EXPECT_FALSE(Controller(bar)->CanFocusOnClick(RectCenter(pane->SplitterRect)));
    // CanFocusOnClick takes the point itself, so the pointer need not be there.
    EXPECT_TRUE(Controller(bar)->CanFocusOnClick(SignPoint(bar)));
}

TEST_F(NavPaneInputTest, DraggingTheSplitterShowsOrHidesOneButtonPerStep) {
    TdxNavBar* bar = MakePane();
    Options(bar)->SetMaxVisibleGroups(2);
    bar->Update();
    TdxNavBarNavigationPaneViewInfo* pane = Pane(bar);
    const int x = 20;
    // The dragged splitter moves with the layout, so both lambdas read the current rectangles at
    // each call. A fixed y would measure the next step from the wrong place.
    auto middle = [&] { return pane->SplitterRect.top + 3; };
    // A step is the height of the first button shown, so there must be at least one button when
    // this is called.
    auto step = [&] { return RectHeight(pane->Groups(pane->FirstButtonIndex())->Rect); };
    Down(bar, TPoint{x, middle()});
    ASSERT_EQ(Controller(bar)->PressedPart().Kind, nppSplitter);
    // Not yet far enough.
    MoveWithButton(bar, TPoint{x, middle() - step()});
    EXPECT_EQ(Buttons(bar).size(), 2u);
    // Each move goes one pixel beyond a button's height above the splitter's present place, since
    // exactly one height was not enough above. Four moves take the count from 2 to 6.
    for (int shown = 3; shown <= 6; ++shown) {
        MoveWithButton(bar, TPoint{x, middle() - step() - 1});
        EXPECT_EQ(static_cast<int>(Buttons(bar).size()), shown);
    }
    EXPECT_EQ(Options(bar)->MaxVisibleGroups(), -1) << "every group shows";
    // A further move upwards has no group left to show and changes nothing.
    MoveWithButton(bar, TPoint{x, middle() - step() - 1});
    EXPECT_EQ(Buttons(bar).size(), 6u);
    // The way back down: six moves, each a button's height plus one pixel below the splitter, take
    // the count from 6 to 0 while the button stays pressed.
    for (int shown = 5; shown >= 0; --shown) {
        const int down = Buttons(bar).empty() ? 20 : step();
        MoveWithButton(bar, TPoint{x, middle() + down + 1});
        EXPECT_EQ(static_cast<int>(Buttons(bar).size()), shown);
    }
    EXPECT_EQ(Options(bar)->MaxVisibleGroups(), 0);
    // With no button left there is no height to measure, so a fixed distance is used. Dragging
    // further down must leave the count at 0.
    MoveWithButton(bar, TPoint{x, middle() + 21});
    EXPECT_TRUE(Buttons(bar).empty());
    Up(bar, TPoint{x, middle() + 21});
    EXPECT_EQ(Controller(bar)->PressedPart(), TdxNavBarHitPart{});
    // With no buttons, the overflow panel holds all the groups, in the bar's order.
    EXPECT_EQ(Overflow(bar), groups);
}

// ---------------------------------------------------------------------------
// The overflow icons
// ---------------------------------------------------------------------------

TEST_F(NavPaneInputTest, AClickOnAnIconActivatesItsGroupAndAPressMovedOffClicksNothing) {
    TdxNavBar* bar = MakePane();
    Options(bar)->SetMaxVisibleGroups(3);
    bar->Update();
    // Fixes the mapping that the rest of the test relies on: icon i stands for groups[3 + i].
    ASSERT_EQ(Overflow(bar), (std::vector<TdxNavBarGroup*>{groups[3], groups[4], groups[5]}));
    // Counting the events, besides checking the active group, shows that a click raises the change
    // once and that the abandoned press raises none.
    int changes = 0;
    bar->OnActiveGroupChanged = [&](TObject*) { ++changes; };
    Click(bar, IconPoint(bar, 1));
    EXPECT_EQ(bar->ActiveGroup(), groups[4]);
    EXPECT_EQ(changes, 1);

    // Pressed, moved off, back on and off again, released off.
    const TPoint off = RectCenter(Pane(bar)->HeaderRect);
    MoveTo(bar, IconPoint(bar, 0));
    Down(bar, IconPoint(bar, 0));
    EXPECT_EQ(PartState(bar, nppOverflowIcon, 0), nppsPressed);
    // The icon draws pressed only while the mouse is over it, but the controller remembers the
    // press. Moving back without a new button press is therefore enough to show it pressed again.
    MoveWithButton(bar, off);
    EXPECT_EQ(PartState(bar, nppOverflowIcon, 0), nppsNormal) << "the mouse left the pressed icon";
    MoveWithButton(bar, IconPoint(bar, 0));
    EXPECT_EQ(PartState(bar, nppOverflowIcon, 0), nppsPressed) << "back on it";
    MoveWithButton(bar, off);
    // The release ends the press away from the icon, so groups[3] must not become active.
    Up(bar, off);
    EXPECT_EQ(bar->ActiveGroup(), groups[4]);
    EXPECT_EQ(changes, 1);
}

TEST_F(NavPaneInputTest, TheActiveGroupsIconDrawsSelectedHotUnderTheMouseAndOtherIconsHot) {
    TdxNavBar* bar = MakePane();
    Options(bar)->SetMaxVisibleGroups(3);
    // With three buttons groups[4] is icon 1, so State1 in the table is about the active group's
    // icon and State0 about an ordinary one.
    bar->SetActiveGroup(groups[4]);
    bar->Update();
    struct TCase {
        int Hovered;  // -1: the header
        int State0;
        int State1;
    };
    const TCase cases[] = {
        {-1, nppsNormal, nppsSelected},
        {1, nppsNormal, nppsSelectedHot},
        {0, nppsHot, nppsSelected},
    };
    // Each case is checked twice: the state the painter reports, and the pixels of the rendered
    // bar, so that a right state with wrong colours also fails.
    for (const TCase& c : cases) {
        MoveTo(bar, c.Hovered < 0 ? RectCenter(Pane(bar)->HeaderRect) : IconPoint(bar, c.Hovered));
        EXPECT_EQ(PartState(bar, nppOverflowIcon, 0), c.State0) << "hovered " << c.Hovered;
        EXPECT_EQ(PartState(bar, nppOverflowIcon, 1), c.State1) << "hovered " << c.Hovered;
        const auto dib = Render(bar);
        for (int i = 0; i < 2; ++i) {
            const TRect cell = Panel(bar)->Items(i).ItemRect;
            const int state = i == 0 ? c.State0 : c.State1;
            // The normal pair is the default; the branches below replace it for the other states.
            // The gradient runs from color1 at the cell's top to color2 at its bottom.
            TColor color1 = Office11NavPaneButtonColor1(), color2 = Office11NavPaneButtonColor2();
            if (state == nppsHot) {
                color1 = Office11NavPaneButtonHotColor1();
                color2 = Office11NavPaneButtonHotColor2();
            } else if (state == nppsSelected) {
                color1 = Office11NavPaneButtonActiveColor1();
                color2 = Office11NavPaneButtonActiveColor2();
            } else if (state == nppsSelectedHot) {
                color1 = Office11NavPaneButtonActiveHotColor1();
                color2 = Office11NavPaneButtonActiveHotColor2();
            }
            ExpectGradient(*dib, cell.left + 1, cell.top, cell.bottom, color1, color2, "icon");
        }
    }
    // Pressing another part takes the selected icon's hot look away.
    Down(bar, IconPoint(bar, 0));
    // Icon 0 holds the press while the mouse is over icon 1. The selected icon then draws plainly
    // selected, not selected and hot.
    MoveWithButton(bar, IconPoint(bar, 1));
    EXPECT_EQ(PartState(bar, nppOverflowIcon, 1), nppsSelected);
    Up(bar, IconPoint(bar, 1));
}

// ---------------------------------------------------------------------------
// The customize menu
// ---------------------------------------------------------------------------

struct TEntry {
    std::wstring Caption;
    bool Enabled;
    bool Checked;
    int ImageIndex;
};

// Copies the direct children of parent only. Entries of a submenu need a call of their own, as for
// root->Items(2) below.
std::vector<TEntry> Entries(TMenuItem* parent) {
    std::vector<TEntry> result;
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        result.push_back(TEntry{item->Caption(), item->Enabled(), item->Checked(), item->ImageIndex()});
    }
    return result;
}

// An ASSERT here ends this function but not the calling test, which goes on with its next
// statement.
void ExpectEntries(TMenuItem* parent, const std::vector<TEntry>& expected, const char* what) {
    const std::vector<TEntry> entries = Entries(parent);
    // The sizes must match before the loop, which indexes both lists with the same i.
    ASSERT_EQ(entries.size(), expected.size()) << what;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].Caption, expected[i].Caption) << what << " " << i;
        // For a separator only the caption counts, so the other three values in its expected row
        // are not compared.
        if (expected[i].Caption == L"-") continue;
        EXPECT_EQ(entries[i].Enabled, expected[i].Enabled) << what << " " << i;
        EXPECT_EQ(entries[i].Checked, expected[i].Checked) << what << " " << i;
        EXPECT_EQ(entries[i].ImageIndex, expected[i].ImageIndex) << what << " " << i;
    }
}

// Two icons fit in 80 pixels: with two buttons, groups 2 and 3 show as
// icons and groups 4 and 5 only in the menu.
TEST_F(NavPaneInputTest, TheMenuListsTheButtonsCommandsTheGroupsAndTheHiddenOverflowGroups) {
    TdxNavBar* bar = MakePane(400, 80);
    Options(bar)->SetMaxVisibleGroups(2);
    bar->Update();
    // Six groups less two buttons leave four overflow items, of which two fit as icons. The other
    // two are the ones the menu must list.
    ASSERT_EQ(Panel(bar)->ItemCount(), 4);
    ASSERT_EQ(Panel(bar)->VisibleItemCount, 2);
    TdxNavBarNavigationPaneViewInfo* pane = Pane(bar);
    // The dropped-down state exists only while the menu is open, so it is recorded inside the
    // callback and checked afterwards.
    bool droppedDown = false;
    ASSERT_TRUE(ClickCustomize(bar, [&] {
        droppedDown = Controller(bar)->DroppedDownPart() == CustomizeButton &&
                      PartState(bar, nppCustomizeButton, -1) == nppsDroppedDown;
        const auto dib = Render(bar);
        const TRect sign = Panel(bar)->SignRect;
        ExpectGradient(*dib, sign.left + 1, sign.top, sign.bottom, Office11NavPaneButtonActiveHotColor1(),
                       Office11NavPaneButtonActiveHotColor2(), "the dropped-down customize button");
    }));
    EXPECT_TRUE(droppedDown);
    EXPECT_EQ(Controller(bar)->DroppedDownPart(), TdxNavBarHitPart{}) << "closed";
    // The drop point: the button's right edge and vertical centre.
    const TRect sign = Panel(bar)->SignRect;
    // PopupPoint is in screen coordinates, so the expected point is converted from the bar's own.
    const TPoint drop = bar->ClientToScreen(TPoint{sign.right, RectCenter(sign).y});
    EXPECT_EQ(pane->PopupMenu()->PopupPoint().x, drop.x);
    EXPECT_EQ(pane->PopupMenu()->PopupPoint().y, drop.y);

    // One small image: the menu's own follow at 1.
    EXPECT_EQ(pane->MenuImageBase(), 1);
    EXPECT_EQ(pane->PopupMenu()->Images(), pane->ImageList());
    // One image of the bar at 0 and the menu's own two at 1 and 2, the indexes expected for Show
    // More and Show Fewer. Folders is expected to carry 3, which is past the end of the list, so
    // no image belongs to it.
    EXPECT_EQ(pane->ImageList()->Count(), 3);
    EXPECT_EQ(pane->ImageList()->Width(), 16);
    TMenuItem* root = pane->PopupMenu()->Items();
    ExpectEntries(root,
                  {{L"Show &More Buttons", true, false, 1},
                   {L"Show &Fewer Buttons", true, false, 2},
                   {L"&Add or Remove Buttons", true, false, -1},
                   {L"-", true, false, -1},
                   {L"&Notes", true, false, 0},
                   {L"&Folders", true, false, 3}},
                  "two hidden overflow groups");
    // Unlike the root menu, this submenu lists buttons, icons and hidden overflow groups alike.
    // All are checked because all six groups are visible.
    ExpectEntries(root->Items(2),
                  {{L"&Mail", true, true, 0},
                   {L"&Calendar", true, true, 0},
                   {L"C&ontacts", true, true, 0},
                   {L"&Tasks", true, true, 0},
                   {L"&Notes", true, true, 0},
                   {L"&Folders", true, true, 3}},
                  "every group");
    // The tag is the group's position, which ties an entry to its group whatever the caption says.
    for (int i = 0; i < root->Items(2)->Count(); ++i) {
        EXPECT_TRUE(root->Items(2)->Items(i)->AutoCheck());
        EXPECT_EQ(root->Items(2)->Items(i)->Tag(), i);
    }

    // Every button shown, every icon visible; a group hidden from
    // customization; no customizing.
    Options(bar)->SetMaxVisibleGroups(-1);
    bar->SetWidth(200);
    groups[1]->SetVisibleForCustomization(false);
    bar->Update();
    ASSERT_EQ(Buttons(bar).size(), 6u);
    // Each opening fills the menu anew, while the menu and its root item stay the same objects.
    // That is why root can be read again after this call.
    ASSERT_TRUE(ClickCustomize(bar, nullptr));
    // More Buttons is disabled with all six shown. No group is hidden in the overflow, so nothing
    // follows the separator.
    ExpectEntries(root,
                  {{L"Show &More Buttons", false, false, 1},
                   {L"Show &Fewer Buttons", true, false, 2},
                   {L"&Add or Remove Buttons", true, false, -1},
                   {L"-", true, false, -1}},
                  "ends with the separator");
    // Six groups less the one hidden from customization.
    EXPECT_EQ(root->Items(2)->Count(), 5);
    bar->OptionsBehavior()->NavigationPane()->SetAllowCustomizing(false);
    ASSERT_TRUE(ClickCustomize(bar, nullptr));
    // Without the Add or Remove entry the separator moves up to index 2, so root->Items(2) is no
    // longer the submenu here.
    ExpectEntries(root, {{L"Show &More Buttons", false, false, 1}, {L"Show &Fewer Buttons", true, false, 2}, {L"-", true, false, -1}},
                  "without customizing");
}

TEST_F(NavPaneInputTest, ChosenEntriesShowMoreButtonsHideAGroupAndActivateAnOverflowGroup) {
    TdxNavBar* bar = MakePane(400, 80);
    Options(bar)->SetMaxVisibleGroups(2);
    bar->Update();
    // 'M' is the accelerator of Show More Buttons, which raises the limit from 2 to 3.
    ASSERT_TRUE(ClickCustomize(bar, nullptr, {'M'}));
    EXPECT_EQ(Options(bar)->MaxVisibleGroups(), 3);
    EXPECT_EQ(Buttons(bar).size(), 3u);

    // 'A' opens the Add or Remove submenu. The 'M' after it is looked up there and means Mail, not
    // More. Mail was checked, so choosing it unchecks it and hides groups[0].
    ASSERT_TRUE(ClickCustomize(bar, nullptr, {'A', 'M'}));
    EXPECT_FALSE(groups[0]->Visible()) << "unchecked under Add or Remove Buttons";
    EXPECT_EQ(Buttons(bar).front(), groups[1]);

    // With one button, groups 4 and 5 have no icon: Notes is in the menu.
    Options(bar)->SetMaxVisibleGroups(1);
    bar->Update();
    ASSERT_EQ(Panel(bar)->VisibleItemCount, 2);
    // With groups[0] hidden, groups[1] is the one button and the overflow starts at groups[2], so
    // item 2 is groups[4], the first without an icon.
    ASSERT_EQ(Panel(bar)->Items(2).Group, groups[4]);
    ASSERT_TRUE(ClickCustomize(bar, nullptr, {'N'}));
    EXPECT_EQ(bar->ActiveGroup(), groups[4]);
}

TEST_F(NavPaneInputTest, MenuEntriesAreMeasuredToTheImageWithItsMarginsAndDrawnInThePanesColours) {
    TdxNavBar* bar = MakePane();
    TdxNavBarNavigationPaneViewInfo* pane = Pane(bar);
    // Fills the menu without opening it, so its entries can be measured without a message loop.
    pane->PopulateCustomizeMenu();
    TMenuItem* first = pane->PopupMenu()->Items()->Items(0);
    TDesktopCanvas measureCanvas;
    int width = 0, height = 0;
    first->MeasureItem(&measureCanvas, width, height);
    // The 16 pixel image with 3 pixels above and below gives 22, the height used for the bitmaps
    // below.
    EXPECT_EQ(height, 2 * 3 + 16);
    EXPECT_GT(width, measureCanvas.TextWidth(L"Show More Buttons")) << "the menu's own width stays";

    // One entry drawn into a 200 x 22 bitmap per case.
    const TRect r{0, 0, 200, 22};
    TCustomImageList* images = bar->SmallImages();
    const TColor border = Office11NavPaneBorderColor();
    // Draws directly with the painter, using a state made of cmis flags. The canvas borrows the
    // bitmap's device context and gives it up before returning, since the bitmap outlives the
    // canvas.
    auto draw = [&](const std::wstring& caption, unsigned state) {
        auto dib = std::make_unique<testsupport::TDib>(200, 22);
        TCanvas canvas;
        canvas.SetHandle(dib->DC());
        canvas.SetFont(Screen->MenuFont());
        Painter(bar)->DrawCustomizeMenuItem(&canvas, r, images, 0, caption, state);
        canvas.SetHandle(nullptr);
        return dib;
    };
    // Pixels of the caption's area in colour.
    auto textPixels = [](const testsupport::TDib& dib, TColor color) {
        // Counting starts at x = 26, right of the 22 pixel image column, so the column's gradient
        // and the image cannot be mistaken for text. Only pixels of exactly the given colour
        // count, not blended edges.
        int count = 0;
        for (int y = 0; y < 22; ++y)
            for (int x = 26; x < 200; ++x) count += Is(dib.At(x, y), Rgb(color)) ? 1 : 0;
        return count;
    };
    {
        // The column's gradient runs from left to right, color1 at x = 0 and color2 at x = 21.
        // With margins of 3 the image covers 3 to 18 in both directions, so (10, 10) lies inside
        // it.
        const auto dib = draw(L"&Mail", 0);
        EXPECT_TRUE(Near(dib->At(0, 11), RgbOf(Rgb(Office11NavPaneButtonColor1())))) << "the image column";
        EXPECT_TRUE(Near(dib->At(21, 11), RgbOf(Rgb(Office11NavPaneButtonColor2()))));
        EXPECT_TRUE(Is(dib->At(190, 2), Rgb(clMenu)));
        EXPECT_TRUE(Is(dib->At(10, 10), RGB(255, 0, 0))) << "the image at the column's top-left with the margin";
        EXPECT_GT(textPixels(*dib, clMenuText), 0);
        EXPECT_EQ(textPixels(*dib, clGrayText), 0);
    }
    {
        // The border takes row 0, and the hot gradient runs downwards inside it, from row 1 to row
        // 20.
        const auto dib = draw(L"&Mail", cmisSelected);
        EXPECT_TRUE(Is(dib->At(190, 0), Rgb(border)));
        EXPECT_TRUE(Near(dib->At(190, 1), RgbOf(Rgb(Office11NavPaneButtonHotColor1())))) << "the hot pair";
        EXPECT_TRUE(Near(dib->At(190, 20), RgbOf(Rgb(Office11NavPaneButtonHotColor2()))));
    }
    {
        // Both looks apply at once: the image's frame is filled with the active pair, while the
        // rest of the entry keeps the hot pair.
        const auto dib = draw(L"&Mail", cmisSelected | cmisChecked);
        EXPECT_TRUE(Is(dib->At(1, 5), Rgb(border))) << "the checked image's frame";
        EXPECT_TRUE(Near(dib->At(2, 2), RgbOf(Rgb(Office11NavPaneButtonActiveColor1())))) << "the active pair";
        EXPECT_TRUE(Near(dib->At(190, 1), RgbOf(Rgb(Office11NavPaneButtonHotColor1()))));
    }
    {
        // Without the selection the checked image's fill is the first hot colour, and the rest of
        // the entry keeps the menu's background.
        const auto dib = draw(L"&Mail", cmisChecked);
        EXPECT_TRUE(Is(dib->At(2, 10), Rgb(Office11NavPaneButtonHotColor1()))) << "checked, not selected";
        EXPECT_TRUE(Is(dib->At(190, 2), Rgb(clMenu)));
    }
    {
        const auto dib = draw(L"&Mail", cmisDisabled);
        EXPECT_GT(textPixels(*dib, clGrayText), 0);
        EXPECT_EQ(textPixels(*dib, clMenuText), 0);
        EXPECT_FALSE(Is(dib->At(10, 10), RGB(255, 0, 0))) << "the image drawn disabled";
    }
    {
        // The caption "-" alone makes it a separator. Its line lies in row 11, the middle of 22,
        // and starts at 22 + 11 = 33, so x = 30 still shows the background.
        const auto dib = draw(L"-", cmisSelected);
        const COLORREF line = Rgb(ScaleColorChannels(Office11NavPaneButtonColor2(), 80));
        EXPECT_TRUE(Is(dib->At(100, 11), line)) << "the separator's line";
        EXPECT_TRUE(Is(dib->At(33, 11), line)) << "from half a column right of the column";
        EXPECT_TRUE(Is(dib->At(30, 11), Rgb(clMenu)));
        EXPECT_TRUE(Is(dib->At(100, 10), Rgb(clMenu))) << "a separator is never drawn selected";
    }
}

// ---------------------------------------------------------------------------
// Hints
// ---------------------------------------------------------------------------

class NavPaneHintTest : public NavPaneInputTest {
protected:
    // The request the class library makes with the mouse moved to p.
    static int RequestHint(TdxNavBar* bar, const TPoint& p, THintInfo& info) {
        // The mouse moves first so that the part under p is the hot one when the hint is asked
        // for. This function hides the base's of the same name, and the qualified call below keeps
        // it from calling itself.
        MoveTo(bar, p);
        return NavPaneInputTest::RequestHint(bar, p, info);
    }

    // As a member it is constructed before the test body runs and destroyed with the fixture, so
    // it covers the whole test.
    const inputtest::TShortHintPauses hintPauses;
};

TEST_F(NavPaneHintTest, TheCustomizeButtonAndTheIconsHintAndTheOptionSilencesOnlyThem) {
    TdxNavBar* bar = MakePane();
    Options(bar)->SetMaxVisibleGroups(2);
    bar->SetShowLinksHint(true);
    bar->Items()->Items(0)->SetHint(L"Read the mail");
    bar->Update();
    std::vector<TdxNavBarCustomItem*> elements;
    // Records the element of each call and widens the rectangle by 40, a change that can be
    // measured further down.
    bar->OnCalcNavigationPaneOverflowPanelHintRect = [&](TObject*, TdxNavBarCustomItem* element, TdxNavBarViewInfo*,
                                                         TRect& r) {
        elements.push_back(element);
        r.right += 40;
    };
    struct TCase {
        TPoint At;
        std::wstring Text;
        TRect CursorRect;
    };
    const TCase cases[] = {
        {SignPoint(bar), GetResString(sdxNavigationPaneOverflowPanelCustomizeHint), Panel(bar)->SignRect},
        {IconPoint(bar, 0), L"Contacts", Panel(bar)->Items(0).ItemRect},
        {IconPoint(bar, 3), L"Folders", Panel(bar)->Items(3).ItemRect},
    };
    for (const TCase& c : cases) {
        THintInfo info;
        // A result of 0 means the hint may show. A result of 1, as expected further down, refuses
        // it.
        ASSERT_EQ(RequestHint(bar, c.At, info), 0);
        EXPECT_EQ(info.HintStr, c.Text);
        EXPECT_EQ(Text(info.CursorRect), Text(c.CursorRect));
    }
    EXPECT_EQ(GetResString(sdxNavigationPaneOverflowPanelCustomizeHint), L"Configure buttons");
    // One call per request, with null for the customize button because it has no group. This is
    // checked before the requests below, which would add groups[2] again.
    EXPECT_EQ(elements, (std::vector<TdxNavBarCustomItem*>{nullptr, groups[2], groups[5]}));
    // The handler's 40 pixels and the 20 to the right.
    THintInfo measured;
    RequestHint(bar, IconPoint(bar, 0), measured);
    const TRect withHandler = bar->ViewInfo()->HintRect;
    bar->OnCalcNavigationPaneOverflowPanelHintRect = nullptr;
    RequestHint(bar, IconPoint(bar, 0), measured);
    // The same icon is asked for twice, so the text's width cancels out and only the handler's 40
    // pixels remain as the difference.
    EXPECT_EQ(RectWidth(withHandler), RectWidth(bar->ViewInfo()->HintRect) + 40);
    EXPECT_EQ(bar->ViewInfo()->HintRect.left, dxNavBarHintOffsetX);

    // The option takes effect at the next request, with no Update in between.
    bar->SetShowNavigationPaneOverflowPanelHints(false);
    for (const TPoint& p : {SignPoint(bar), IconPoint(bar, 0)}) {
        THintInfo info;
        EXPECT_EQ(RequestHint(bar, p, info), 1) << "no hint over the pane's parts";
    }
    THintInfo link;
    EXPECT_EQ(RequestHint(bar, LinkPoint(bar, groups[0]->Link(0)), link), 0);
    EXPECT_EQ(link.HintStr, L"Read the mail") << "link hints still show";
}

TEST_F(NavPaneHintTest, AnIconsHintShowsUnderThePointerAndIsDrawnByThePanesEvent) {
    TdxNavBar* bar = MakePane();
    Options(bar)->SetMaxVisibleGroups(2);
    bar->Update();
    TdxNavBarGroup* drawnGroup = nullptr;
    std::wstring drawnText;
    bar->OnCustomDrawNavigationPaneOverflowPanelHint() = [&](TObject*, TCanvas*, TdxNavBarGroup* group,
                                                             const std::wstring& hint, const TRect&, bool&) {
        drawnGroup = group;
        drawnText = hint;
    };
    ASSERT_TRUE(PointerAt(bar, IconPoint(bar, 1)));
    // The hint comes only after a pause, through the message loop, so the test pumps messages
    // until the handler has stored a text.
    ASSERT_TRUE(PumpUntil([&] { return !drawnText.empty(); }));
    // With two buttons, icon 1 belongs to groups[3], Tasks.
    EXPECT_EQ(drawnGroup, groups[3]);
    EXPECT_EQ(drawnText, L"Tasks");
    THintWindow* window = Application->HintWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShowing());
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

TEST_F(NavPaneInputTest, EnterOnAnIconActivatesItsGroupAndOnTheCustomizeButtonOpensTheMenuAtItsCentre) {
    TdxNavBar* bar = MakePane();
    Options(bar)->SetMaxVisibleGroups(2);
    bar->SetTabStop(true);
    bar->Update();
    bar->SetFocus();
    // The keys below go to the focused bar, so the test waits until the focus has really arrived.
    ASSERT_TRUE(PumpUntil([&] { return bar->Focused(); }));
    TdxNavBarNavigationPaneViewInfo* pane = Pane(bar);
    // The focused object is set directly through the part's accessibility helper, so no Tab
    // presses are needed to reach the icon.
    bar->SetFocusedObject(pane->GetPartAccessibilityHelper(TdxNavBarHitPart{nppOverflowIcon, 1}));
    EXPECT_EQ(PartState(bar, nppOverflowIcon, 1), nppsHot) << "a focused icon draws hot";
    Press(VK_RETURN);
    EXPECT_EQ(bar->ActiveGroup(), groups[3]);
    // Space activates an icon as Enter does. Activating a group does not rearrange the overflow,
    // so icon 2 is still groups[4].
    bar->SetFocusedObject(pane->GetPartAccessibilityHelper(TdxNavBarHitPart{nppOverflowIcon, 2}));
    Press(VK_SPACE);
    EXPECT_EQ(bar->ActiveGroup(), groups[4]);

    bar->SetFocusedObject(pane->GetPartAccessibilityHelper(CustomizeButton));
    // The key press does not return while the menu is open, so it has to run under WithMenu, which
    // closes the menu.
    ASSERT_TRUE(WithMenu([&] { Press(VK_RETURN); }, nullptr));
    // From the keyboard the menu drops at the button's centre, whereas a mouse click drops it at
    // the right edge.
    const TPoint centre = bar->ClientToScreen(RectCenter(Panel(bar)->SignRect));
    EXPECT_EQ(pane->PopupMenu()->PopupPoint().x, centre.x);
    EXPECT_EQ(pane->PopupMenu()->PopupPoint().y, centre.y);

    // An overflow group's accelerator.
    Key(WM_CHAR, L'f');
    // Folders has no button here, only an overflow item, and its accelerator must still activate
    // it.
    EXPECT_EQ(bar->ActiveGroup(), groups[5]);
}

// ---------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------

TEST_F(NavPaneInputTest, OpeningTheMenuFiftyTimesLeavesNoWindowHandleMenuOrImageList) {
    TdxNavBar* bar = MakePane(400, 80);
    Options(bar)->SetMaxVisibleGroups(2);
    bar->Update();
    TdxNavBarNavigationPaneController* controller = Controller(bar);
    auto open = [&] {
        const TPoint p = bar->ClientToScreen(SignPoint(bar));
        // The menu is opened through the controller with a screen point, so no click is involved
        // and the counts concern the menu alone.
        return WithMenu([&] { controller->DropDownCustomizeMenu(p); }, nullptr);
    };
    // The first opening may create things that are kept for later ones. The counts are taken after
    // it, so that these do not look like leaks.
    ASSERT_TRUE(open());
    const int windows = testsupport::CountThreadWindows();
    const int handles = testsupport::LiveHandles();
    const int menus = LiveMenuCount();
    const int imageLists = LiveHandleCount(THandleKind::ImageList);
    // Even one object left behind per opening would raise a count by 50, so the counts must match
    // exactly afterwards.
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(open()) << i;
    EXPECT_EQ(testsupport::CountThreadWindows(), windows);
    EXPECT_EQ(testsupport::LiveHandles(), handles);
    EXPECT_EQ(LiveMenuCount(), menus);
    EXPECT_EQ(LiveHandleCount(THandleKind::ImageList), imageLists);
}

}  // namespace
