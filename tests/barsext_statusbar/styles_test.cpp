// The state-indicator, keyboard-state and container panel styles: the
// registry's order, the lamps' room and pixels, the keys' looks as the
// keyboard has them and their polling, the container's place, children,
// background, visibility and lifetime, its naming while designed, and the
// ancestor check.
#include "tests/barsext_statusbar/statusbartest.h"

#include "ui/foundation/graphics/dxOffice11.h"

#include "platform/controls/extctrls.h"
#include "platform/rtl/scopeguard.h"

#include <array>

namespace {

using namespace sbtest;

// These strings are both what SetPanelStyleClassName takes and what the registry's classes return
// from ClassName.
const std::wstring IndicatorStyle = L"TdxStatusBarStateIndicatorPanelStyle";
const std::wstring KeyboardStyle = L"TdxStatusBarKeyboardStatePanelStyle";
const std::wstring ContainerStyle = L"TdxStatusBarContainerPanelStyle";
const std::wstring TextStyle = L"TdxStatusBarTextPanelStyle";

// A bar that counts the layouts and repaints its panels ask for.
class TStyledCountingBar : public TdxStatusBar {
public:
    explicit TStyledCountingBar(TComponent* owner) : TdxStatusBar(owner) {}
    int Updates = 0;
    // Counts first and then hands on to the real method, so the bar still lays itself out as usual
    // while a test compares counts.
    void UpdatePanels() override {
        ++Updates;
        TdxStatusBar::UpdatePanels();
    }
};

class StatusBarStylesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests change this thread's key table through SetKey, so it is saved before anything else
        // and put back in TearDown. Otherwise a Caps Lock set by one test would leak into the
        // next.
        GetKeyboardState(savedKeys_.data());
        form = MakeForm();
        bar = MakeBar<TStyledCountingBar>(form);
    }
    void TearDown() override {
        // The form owns the bar, so freeing the form frees the bar, its panels and its containers
        // as well. A test may also free the bar itself beforehand, since an owner forgets a
        // component that is freed.
        form->Free();
        SetKeyboardState(savedKeys_.data());
    }

    // A new panel of that style at the end.
    TdxStatusBarPanel* AddPanel(const std::wstring& styleClassName, TdxCustomStatusBar* on = nullptr) {
        // Without a bar in the second argument the panel goes on the fixture's own bar.
        TdxStatusBarPanel* panel = (on ? on : bar)->Panels()->Add();
        panel->SetPanelStyleClassName(styleClassName);
        // Lets messages already in the queue run, so that tests measure and render a settled bar.
        PumpMessages();
        return panel;
    }
    template <class S>
    static S* StyleOf(TdxStatusBarPanel* panel) {
        // Gives null when the panel has a style of another class or none at all, so tests can use
        // it as a check of the class too.
        return dynamic_cast<S*>(panel->PanelStyle());
    }
    // The key's state for this thread: its toggle and whether it is down.
    static void SetKey(int code, bool toggled, bool down = false) {
        std::array<BYTE, 256> keys{};
        GetKeyboardState(keys.data());
        // In the Windows key table the low bit is the toggle and the high bit means held down:
        // toggled and down gives 0x81, down alone 0x80. The table is read first so that the other
        // 255 keys keep their state.
        keys[code] = static_cast<BYTE>((toggled ? 0x01 : 0) | (down ? 0x80 : 0));
        SetKeyboardState(keys.data());
    }
    // The inside of the panel's Office11 frame.
    TRect Inside(int index) { return Deflated(PanelBounds(bar, index), 1, 1); }

    TGripForm* form = nullptr;
    TStyledCountingBar* bar = nullptr;

private:
    std::array<BYTE, 256> savedKeys_{};
};

// ---------------------------------------------------------------------------
// Registry
// ---------------------------------------------------------------------------

TEST(StatusBarRegistryTest, FourStylesInOrderAgainAfterARestart) {
    const std::vector<std::wstring> expected = {TextStyle, ContainerStyle, KeyboardStyle, IndicatorStyle};
    const std::vector<std::wstring> descriptions = {L"Text Panel", L"Container Panel", L"Keyboard State Panel",
                                                    L"State Indicator Panel"};
    // The second round looks at what FinishStatusBarUnit and StartStatusBarUnit rebuilt: a class
    // left over or registered twice would change the count or the order. Each round ends with a
    // start, so later tests find the styles registered.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TcxRegisteredClasses* registry = RegisteredStatusBarPanelStyles();
        ASSERT_EQ(registry->GetCount(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(registry->GetItem(i)->ClassName(), expected[i]);
            EXPECT_EQ(registry->DescriptionAt(i), descriptions[i]);
        }
        EXPECT_EQ(FindClass(L"TdxStatusBarContainerControl"), TdxStatusBarContainerControl::StaticClass());
        FinishStatusBarUnit();
        StartStatusBarUnit();
    }
}

TEST_F(StatusBarStylesTest, ClassNameGivesTheStyle) {
    TdxStatusBarPanel* panel = AddPanel(KeyboardStyle);
    EXPECT_NE(StyleOf<TdxStatusBarKeyboardStatePanelStyle>(panel), nullptr);
    EXPECT_EQ(panel->PanelStyleClassName(), KeyboardStyle);
}

// ---------------------------------------------------------------------------
// State indicators
// ---------------------------------------------------------------------------

TEST_F(StatusBarStylesTest, IndicatorPanelWithoutLampsKeepsItsWidth) {
    TdxStatusBarPanel* panel = AddPanel(IndicatorStyle);
    // A second panel follows so that the measured one is not the last, where the size grip takes
    // its room.
    AddPanel(TextStyle);
    // The first step changes nothing and checks the panel as made. The other two try to widen it
    // and to unfix it, and after each one it must still be 22 wide and fixed.
    for (auto change : std::vector<std::function<void()>>{[] {}, [&] { panel->SetWidth(300); },
                                                           [&] { panel->SetFixed(false); }}) {
        change();
        PumpMessages();
        EXPECT_EQ(panel->GetAdjustedWidth(), 22);
        EXPECT_EQ(PanelBounds(bar, 0).right - PanelBounds(bar, 0).left, 22);
        EXPECT_TRUE(panel->Fixed());
    }
}

TEST_F(StatusBarStylesTest, LampsTakeTheirRoomAndAreDrawnInPlace) {
    TdxStatusBarPanel* panel = AddPanel(IndicatorStyle);
    AddPanel(TextStyle);
    auto* style = StyleOf<TdxStatusBarStateIndicatorPanelStyle>(panel);
    style->Indicators()->Add();  // sitOff
    style->Indicators()->Add()->SetIndicatorType(sitRed);
    TdxStatusBarStateIndicatorItem* hidden = style->Indicators()->Add();
    hidden->SetIndicatorType(sitGreen);
    hidden->SetVisible(false);
    PumpMessages();
    // Spacing, two lamps with their spacing, the content margins (1 + 1),
    // and the panel's frame.
    EXPECT_EQ(panel->GetAdjustedWidth(), 4 + 2 * (17 + 4) + 2 + 2);
    const TRect r = Inside(0);
    const int centreY = (r.top + r.bottom) / 2 - 4 + 4;
    auto dib = Render(bar);
    // Column 8 is the middle of a 17-pixel lamp. The first lamp starts after the spacing at 4, the
    // second at 4 + 17 + 4 = 25.
    EXPECT_TRUE(testsupport::Is(dib->At(r.left + 4 + 8, centreY), RGB(128, 128, 128)));
    EXPECT_TRUE(testsupport::Is(dib->At(r.left + 25 + 8, centreY), RGB(255, 0, 0)));
    EXPECT_TRUE(InkColumns(*dib, PanelBounds(bar, 0), static_cast<TColor>(RGB(0, 192, 0))).empty())
        << "the hidden lamp is not drawn";
    // The rims' top rows: the lamps are vertically centred.
    EXPECT_TRUE(testsupport::Is(dib->At(r.left + 4 + 8, centreY - 4), RGB(64, 64, 64)));
    // The rims lie 4 rows above and 3 rows below centreY, which makes a lamp eight rows high, with
    // no single middle row.
    EXPECT_TRUE(testsupport::Is(dib->At(r.left + 4 + 8, centreY + 3), RGB(64, 64, 64)));

    // A new type loads its lamp and repaints.
    bar->Update();
    style->Indicators()->Items(0)->SetIndicatorType(sitBlue);
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(bar->Handle(), &update, FALSE));
    dib = Render(bar);
    EXPECT_TRUE(testsupport::Is(dib->At(r.left + 4 + 8, centreY), RGB(0, 0, 255)));

    // Assign copies the spacing and the lamps.
    style->SetSpacing(6);
    // The source now holds a blue, a red and a hidden lamp and a spacing of 6, so a copy with
    // default lamps or the default spacing of 4 would show.
    TdxStatusBarPanel* copy = AddPanel(IndicatorStyle);
    auto* copied = StyleOf<TdxStatusBarStateIndicatorPanelStyle>(copy);
    copied->Assign(style);
    EXPECT_EQ(copied->Spacing(), 6);
    ASSERT_EQ(copied->Indicators()->Count(), 3);
    EXPECT_EQ(copied->Indicators()->Items(0)->IndicatorType(), sitBlue);
    EXPECT_EQ(copied->Indicators()->Items(1)->IndicatorType(), sitRed);
    EXPECT_FALSE(copied->Indicators()->Items(2)->Visible());
}

// ---------------------------------------------------------------------------
// Keyboard state
// ---------------------------------------------------------------------------

class StatusBarKeyboardTest : public StatusBarStylesTest {
protected:
    void SetUp() override {
        StatusBarStylesTest::SetUp();
        // The keyboard panel must be the bar's first: Cells and the tests look up its bounds at
        // index 0. The text panel after it takes the last place.
        panel = AddPanel(KeyboardStyle);
        AddPanel(TextStyle);
        style = StyleOf<TdxStatusBarKeyboardStatePanelStyle>(panel);
        // Red for the active state sets it apart from the inactive clBtnShadow, so a search for
        // either colour tells which state a cell was drawn in.
        for (int i = 0; i < 4; ++i)
            style->Appearance(static_cast<TdxStatusBarKeyboardState>(i))->SetActiveFontColor(clRed);
        PumpMessages();
    }
    // The cells' rectangles as the style lays them out from R.Left.
    std::vector<TRect> Cells() {
        // The text has to be measured in the style's own font for the widths to match the painted
        // cells. The guard releases the shared canvas's handle on return.
        TcxScreenCanvas* canvas = cxScreenCanvas();
        const TScopeGuard freeHandle([canvas] { canvas->FreeHandle(); });
        canvas->SetFont(style->Font());
        // With FullRect one frame surrounds all the keys, so cells start inside it and carry no
        // margins. Without it they start at the panel's edge, and each adds one pixel a side for
        // its own frame.
        const TRect r = style->FullRect() ? Inside(0) : PanelBounds(bar, 0);
        const int margins = style->FullRect() ? 0 : 2;
        std::vector<TRect> cells;
        int x = r.left;
        for (int i = 0; i < 4; ++i) {
            // A key that is switched off takes neither a cell nor a gap, so indexes into the
            // result match the key numbers just while all four are shown.
            if (!(style->KeyboardStates() & KeyboardStateBit(static_cast<TdxStatusBarKeyboardState>(i)))) continue;
            const int width = margins + style->Appearance(static_cast<TdxStatusBarKeyboardState>(i))->GetCellTextWidth(canvas);
            cells.push_back(TRect{x, r.top, x + width, r.bottom});
            // Cells stand 2 pixels apart. Without FullRect, texts 30 and 25 wide starting at 0
            // give cells 0 to 32 and 34 to 61.
            x += width + 2;
        }
        return cells;
    }
    bool HasInk(const TDib& dib, const TRect& cell, TColor color) { return !InkColumns(dib, cell, color).empty(); }

    TdxStatusBarPanel* panel = nullptr;
    TdxStatusBarKeyboardStatePanelStyle* style = nullptr;
};

TEST_F(StatusBarKeyboardTest, KeysShowTheirToggles) {
    // The last case holds Caps Lock down while it is toggled on: the look and IsKeyActive must
    // follow the toggle bit and ignore the down bit.
    const struct Case {
        const char* name;
        bool insert;
        bool caps;
        bool capsDown;
    } cases[] = {
        {"both off", false, false, false},
        {"insert on", true, false, false},
        {"caps on", false, true, false},
        {"caps on and held down", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetKey(VK_INSERT, c.insert);
        SetKey(VK_CAPITAL, c.caps, c.capsDown);
        // No timer tick comes between setting the keys and this render, so the paint itself has to
        // pick up the current key states.
        const auto dib = Render(bar);
        const std::vector<TRect> cells = Cells();
        ASSERT_EQ(cells.size(), 4u);
        // The Insert cell is the fourth. It shows OVR in red when toggled and INS in clBtnShadow
        // when not, so exactly one of the two colours is expected in it.
        EXPECT_EQ(HasInk(*dib, cells[3], clRed), c.insert) << "OVR in the active colour";
        EXPECT_EQ(HasInk(*dib, cells[3], clBtnShadow), !c.insert) << "INS in the inactive colour";
        EXPECT_EQ(HasInk(*dib, cells[0], clRed), c.caps);
        EXPECT_EQ(style->IsKeyActive(style->CapsLockKeyAppearance()), c.caps);
    }
}

TEST_F(StatusBarKeyboardTest, TicksRepaintOnlyAfterAChange) {
    SetKey(VK_CAPITAL, false);
    // This first tick lets the notifier take in the current keys. Without it, the tick under test
    // could report a change left from before.
    style->Notifier()->TimerTick();
    bar->Update();
    const int updates = bar->Updates;
    TTimer* timer = style->Notifier()->Timer();
    EXPECT_EQ(timer->Interval(), 100u);
    // The handler is called directly, so the test need not wait 100 ms. No messages are pumped in
    // between, so the real timer cannot add a tick of its own.
    timer->OnTimer(timer);
    RECT update{};
    EXPECT_EQ(bar->Updates, updates);
    EXPECT_FALSE(GetUpdateRect(bar->Handle(), &update, FALSE));

    SetKey(VK_CAPITAL, true);
    timer->OnTimer(timer);
    EXPECT_EQ(bar->Updates, updates + 1);
    EXPECT_TRUE(GetUpdateRect(bar->Handle(), &update, FALSE));
    // The tick before has remembered the new state, so with Caps Lock still on this one finds no
    // difference and asks for no further layout.
    timer->OnTimer(timer);
    EXPECT_EQ(bar->Updates, updates + 1);
}

TEST_F(StatusBarKeyboardTest, CellsBordersAndWidths) {
    const TColor frame = MixColors(Office11BackgroundDark(), clBlack, 90);
    for (bool fullRect : {false, true}) {
        SCOPED_TRACE(fullRect);
        style->SetFullRect(fullRect);
        PumpMessages();
        const std::vector<TRect> cells = Cells();
        // From the first cell's left edge to the last one's right edge: the gaps between cells
        // count, but there is none after the last.
        const int cellsWidth = cells.back().right - cells.front().left;
        EXPECT_EQ(style->GetDefaultWidth(), cellsWidth);
        // FullRect adds 2 for the panel's frame, one pixel a side. Without it the frames are
        // already part of the cells' widths.
        EXPECT_EQ(panel->GetAdjustedWidth(), cellsWidth + (fullRect ? 2 : 0));
        const auto dib = Render(bar);
        const TRect p = PanelBounds(bar, 0);
        const int y = (p.top + p.bottom) / 2;
        // The panel's own frame with FullRect (its top row over the gap
        // between two cells); each cell's without.
        EXPECT_EQ(Is(dib->At(cells[0].right, p.top), frame), fullRect);
        EXPECT_EQ(Is(dib->At(cells[1].left, y), frame), !fullRect);
        // The last column that belongs to the cell is right - 1, where its own frame must stand
        // when FullRect is off.
        EXPECT_EQ(Is(dib->At(cells[0].right - 1, y), frame), !fullRect);
    }
    style->SetFullRect(false);
    // Taking out a middle key closes its place: the panel must shrink to the three cells that are
    // left, with two gaps instead of three.
    style->SetKeyboardStates(AllKeyboardStates & ~KeyboardStateBit(dxksNumLock));
    PumpMessages();
    EXPECT_EQ(Cells().size(), 3u);
    EXPECT_EQ(panel->GetAdjustedWidth(), Cells().back().right - Cells().front().left);
}

TEST_F(StatusBarKeyboardTest, DesignedBarShowsEveryKeyInactive) {
    SetKey(VK_CAPITAL, true);
    SetKey(VK_INSERT, true);
    // Both toggles are on, so outside design mode these cells would have red text. The designing
    // state alone must make them look inactive.
    bar->SetComponentState(csDesigning);
    const auto dib = Render(bar);
    const std::vector<TRect> cells = Cells();
    for (const TRect& cell : cells) EXPECT_FALSE(HasInk(*dib, cell, clRed)) << Describe(cell);
    EXPECT_TRUE(HasInk(*dib, cells[3], clBtnShadow));
    bar->ClearComponentState(csDesigning);
}

TEST_F(StatusBarKeyboardTest, FreeingTheStyleStopsItsTimer) {
    // Counts are compared with this one and not with fixed numbers, since timers outside this
    // panel may be alive as well.
    const int timers = LiveTimerCount();
    panel->SetPanelStyleClassName(TextStyle);
    EXPECT_EQ(LiveTimerCount(), timers - 1);
    panel->SetPanelStyleClassName(KeyboardStyle);
    EXPECT_EQ(LiveTimerCount(), timers);
    // The bar takes its panels and their styles with it, so the timer must go here too. TearDown
    // then frees a form that no longer has a bar.
    bar->Free();
    bar = nullptr;
    EXPECT_EQ(LiveTimerCount(), timers - 1);
}

// ---------------------------------------------------------------------------
// Container
// ---------------------------------------------------------------------------

TEST_F(StatusBarStylesTest, ContainerTakesThePanelsInside) {
    TdxStatusBarPanel* first = AddPanel(ContainerStyle);
    TdxStatusBarPanel* last = AddPanel(ContainerStyle);
    // The 16 pixels taken off below hold just while the bar shows its size grip, so the test stops
    // here if it does not.
    ASSERT_TRUE(bar->IsSizeGripVisible());
    for (TdxStatusBarPanel* panel : {first, last}) {
        TdxStatusBarContainerControl* container = StyleOf<TdxStatusBarContainerPanelStyle>(panel)->Container();
        ASSERT_NE(container, nullptr);
        // The form owns the container, while the bar is its parent and gives it its place. Freeing
        // the form therefore frees it even if no style refers to it any more.
        EXPECT_EQ(container->Owner(), form);
        EXPECT_EQ(container->Parent(), bar);
        EXPECT_EQ(container->Style(), panel->PanelStyle());
        EXPECT_TRUE(container->Visible());
        TRect expected = Inside(panel->Index());
        // The last panel's container stops short of the size grip. If the inside ends at 599, the
        // container's right edge is 583.
        if (panel == last) expected.right -= 16;
        EXPECT_EQ(Describe(container->BoundsRect()), Describe(expected));
    }
}

TEST_F(StatusBarStylesTest, ChildrenFillTheContainerWhileAligned) {
    TdxStatusBarPanel* panel = AddPanel(ContainerStyle);
    auto* style = StyleOf<TdxStatusBarContainerPanelStyle>(panel);
    TdxStatusBarContainerControl* container = style->Container();
    auto* child = new TPanel(form);
    // Set before the parent on purpose: on entering the container the child must lose alClient,
    // because the style sizes it, not the usual alignment.
    child->SetAlign(alClient);
    child->SetParent(container);
    EXPECT_EQ(child->Align(), alNone);
    EXPECT_EQ(Describe(child->BoundsRect()), Describe(TRect{0, 0, container->Width(), container->Height()}));
    form->SetClientWidth(form->ClientWidth() + 80);
    PumpMessages();
    EXPECT_EQ(child->Width(), container->Width());
    EXPECT_EQ(container->Width(), Inside(0).right - Inside(0).left - 16);

    style->SetAlignControl(false);
    // With alignment off the child keeps the bounds given here through a resize of the form: 3 +
    // 20 and 2 + 5 give the edges 23 and 7.
    child->SetBounds(3, 2, 20, 5);
    form->SetClientWidth(form->ClientWidth() - 40);
    PumpMessages();
    EXPECT_EQ(Describe(child->BoundsRect()), Describe(TRect{3, 2, 23, 7}));

    // Switched on again, the child fills the container at once, though the
    // container itself keeps its place.
    style->SetAlignControl(true);
    EXPECT_EQ(Describe(child->BoundsRect()), Describe(TRect{0, 0, container->Width(), container->Height()}));
}

TEST_F(StatusBarStylesTest, ContainerContinuesTheBarsBackground) {
    AddPanel(ContainerStyle);
    TdxStatusBarContainerControl* container =
        StyleOf<TdxStatusBarContainerPanelStyle>(bar->Panels()->GetItem(0))->Container();
    const auto barPixels = Render(bar);
    const auto containerPixels = Render(container);
    // Compares the two corners and a point in between at zero tolerance. The container's position
    // is added to reach the same spot on the bar, so a background started afresh at the
    // container's own corner would show wherever the bar's fill varies.
    for (const TPoint p : {TPoint{0, 0}, TPoint{5, container->Height() / 2}, TPoint{container->Width() - 1,
                                                                                     container->Height() - 1}})
        EXPECT_TRUE(testsupport::Near(containerPixels->At(p.x, p.y),
                                      barPixels->At(p.x + container->Left(), p.y + container->Top()), 0))
            << p.x << ", " << p.y;
}

TEST_F(StatusBarStylesTest, SimplePanelAndVisibilityHideTheContainer) {
    TdxStatusBarPanel* panel = AddPanel(ContainerStyle);
    TdxStatusBarContainerControl* container = StyleOf<TdxStatusBarContainerPanelStyle>(panel)->Container();
    bar->SimplePanelStyle()->SetActive(true);
    EXPECT_FALSE(container->Visible());
    bar->SimplePanelStyle()->SetActive(false);
    EXPECT_TRUE(container->Visible());
    panel->SetVisible(false);
    EXPECT_FALSE(container->Visible());
    // The simple panel going away must not bring back the container of a panel that is itself
    // hidden. The container shows just when its panel is visible and the simple panel is inactive.
    bar->SimplePanelStyle()->SetActive(true);
    bar->SimplePanelStyle()->SetActive(false);
    EXPECT_FALSE(container->Visible());
    panel->SetVisible(true);
    EXPECT_TRUE(container->Visible());
}

TEST_F(StatusBarStylesTest, FreeingTheContainerLeavesThePanelWithoutStyle) {
    TdxStatusBarPanel* panel = AddPanel(ContainerStyle);
    StyleOf<TdxStatusBarContainerPanelStyle>(panel)->Container()->Free();
    // The style goes with its container, so pointers to either are dead from here on and the panel
    // reports null. Layout and painting must cope with that: the panel's frame is still drawn at
    // its left edge.
    EXPECT_EQ(panel->PanelStyle(), nullptr);
    PumpMessages();
    const auto dib = Render(bar);
    const TRect r = PanelBounds(bar, 0);
    EXPECT_TRUE(Is(dib->At(r.left, (r.top + r.bottom) / 2), MixColors(Office11BackgroundDark(), clBlack, 90)));
}

TEST_F(StatusBarStylesTest, SecondContainerDetachesAndHidesTheFirst) {
    TdxStatusBarPanel* panel = AddPanel(ContainerStyle);
    auto* style = StyleOf<TdxStatusBarContainerPanelStyle>(panel);
    TdxStatusBarContainerControl* first = style->Container();
    first->SetName(L"FirstContainer");
    auto* child = new TPanel(form);
    child->SetParent(first);
    // Built by hand with the same owner and parent that a style gives the container it makes
    // itself.
    auto* second = new TdxStatusBarContainerControl(form);
    second->SetParent(bar);
    style->SetContainer(second);
    PumpMessages();
    EXPECT_EQ(style->Container(), second);
    EXPECT_EQ(second->Style(), style);
    EXPECT_TRUE(second->Visible());
    // The new container has to take over the old one's place: inside the frame and clear of the
    // grip.
    TRect expected = Inside(0);
    expected.right -= 16;
    EXPECT_EQ(Describe(second->BoundsRect()), Describe(expected));
    // The first stays its form's, hidden, with its child.
    EXPECT_EQ(form->FindComponent(L"FirstContainer"), first);
    EXPECT_EQ(first->Style(), nullptr);
    EXPECT_FALSE(first->Visible());
    EXPECT_EQ(child->Parent(), first);
}

TEST_F(StatusBarStylesTest, AssignFindsTheBarsOwnContainerOfThatName) {
    TdxStatusBarPanel* panel = AddPanel(ContainerStyle);
    // A container on the target's bar that belongs to no style yet. Assign has to pick it by name.
    auto* loose = new TdxStatusBarContainerControl(form);
    loose->SetName(L"SharedContainer");
    loose->SetParent(bar);

    TGripForm* other = MakeForm();
    const TScopeGuard freeOther([other] { other->Free(); });
    TdxStatusBar* otherBar = MakeBar(other);
    TdxStatusBarPanel* source = AddPanel(ContainerStyle, otherBar);
    auto* sourceStyle = StyleOf<TdxStatusBarContainerPanelStyle>(source);
    // The same name in other letter case, so the lookup has to ignore case. Both names can exist
    // because the containers belong to different forms.
    sourceStyle->Container()->SetName(L"SHAREDCONTAINER");
    sourceStyle->SetAlignControl(false);

    panel->PanelStyle()->Assign(sourceStyle);
    auto* style = StyleOf<TdxStatusBarContainerPanelStyle>(panel);
    // The copy must take the container on its own bar and never the source's, which sits on
    // another form and would be freed with it.
    EXPECT_EQ(style->Container(), loose);
    EXPECT_EQ(loose->Style(), style);
    EXPECT_FALSE(style->AlignControl());
}

// ---------------------------------------------------------------------------
// Design time and the ancestor check
// ---------------------------------------------------------------------------

TEST_F(StatusBarStylesTest, DesignedContainersAreNamedAfterTheBarAndHatched) {
    form->SetComponentState(csDesigning);
    bar->SetComponentState(csDesigning);
    // The bar needs its name before the panel is added, because the container's name is built from
    // it when the style creates the container.
    bar->SetName(L"dxStatusBar1");
    TdxStatusBarPanel* panel = AddPanel(ContainerStyle);
    TdxStatusBarContainerControl* container = StyleOf<TdxStatusBarContainerPanelStyle>(panel)->Container();
    EXPECT_EQ(container->Name(), L"dxStatusBar1Container" + std::to_wstring(panel->ID()));

    // The next panel's number is taken: the one after it.
    const int next = bar->Panels()->NextID();
    // The form owns this component as it does the containers, so its name counts as used when the
    // next one is chosen.
    auto* taken = new TComponent(form);
    taken->SetName(L"dxStatusBar1Container" + std::to_wstring(next));
    TdxStatusBarPanel* second = AddPanel(ContainerStyle);
    // The panel keeps its own number and just the container's name moves on. If next were 1, panel
    // 1 would hold dxStatusBar1Container2.
    ASSERT_EQ(second->ID(), next);
    EXPECT_EQ(StyleOf<TdxStatusBarContainerPanelStyle>(second)->Container()->Name(),
              L"dxStatusBar1Container" + std::to_wstring(next + 1));

    const auto dib = Render(container);
    EXPECT_FALSE(InkColumns(*dib, TRect{0, 0, container->Width(), container->Height()}, clBtnShadow).empty());
    // The state is taken off again so that TearDown frees an ordinary form and bar.
    for (TComponent* c : {static_cast<TComponent*>(form), static_cast<TComponent*>(bar)})
        c->ClearComponentState(csDesigning);
}

TEST_F(StatusBarStylesTest, AncestorsContainerCannotBeRestyledOrDeleted) {
    TdxStatusBarPanel* panel = AddPanel(ContainerStyle);
    TdxStatusBarPanelStyle* style = panel->PanelStyle();
    // Marks the container as inherited from an ancestor form. Both ways of losing it, a change of
    // style and deleting the panel, must then be refused.
    StyleOf<TdxStatusBarContainerPanelStyle>(panel)->Container()->SetComponentState(csAncestor);
    const std::wstring message = L"Selection contains a component introduced in an ancestor form which cannot be deleted";
    for (auto attempt : std::vector<std::function<void()>>{[&] { panel->SetPanelStyleClassName(TextStyle); },
                                                            [&] { bar->Panels()->Delete(panel->Index()); }}) {
        try {
            attempt();
            ADD_FAILURE() << "no error";
        } catch (const EdxException& e) {
            EXPECT_EQ(e.Message(), message);
        }
        // The refusal has to come before anything is touched. Comparing the style pointer also
        // catches a style that was freed and replaced by another of the same class.
        ASSERT_EQ(bar->Panels()->Count(), 1);
        EXPECT_EQ(bar->Panels()->GetItem(0), panel);
        EXPECT_EQ(panel->PanelStyle(), style);
    }
    // Clears the mark before TearDown frees the form together with the bar and this panel.
    StyleOf<TdxStatusBarContainerPanelStyle>(panel)->Container()->ClearComponentState(csAncestor);
}

}  // namespace
