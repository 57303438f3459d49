// The panels' rules: defaults of a panel made in code, the width rules,
// AutoHint's one panel per bar, style classes by name, what reaches the bar
// as an update, and copying a panel.
#include "tests/barsext_statusbar/statusbartest.h"

#include <functional>
#include <string>

namespace {

using namespace sbtest;

// A bar that counts the updates its panels and settings send it.
class TCountingBar : public TdxStatusBar {
public:
    explicit TCountingBar(TComponent* owner) : TdxStatusBar(owner) {}
    // Counts calls since a test last set it to 0. Making the bar and its panels may call
    // UpdatePanels too, so a test sets it to 0 right before the change it measures.
    int Updates = 0;
    void UpdatePanels() override {
        // The call is counted first and then passed on, so the bar still does its own work and its
        // bounds and rendering stay as those of a plain TdxStatusBar.
        ++Updates;
        TdxStatusBar::UpdatePanels();
    }
};

// Gives each test its own form and a counting bar with the four panels of LowerPanels. The bar
// uses the standard painter, whose shadow edge and 1-pixel inset the pixel checks below rely on.
class StatusBarPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = MakeForm();
        bar = MakeBar<TCountingBar>(form, LowerPanels, stpsStandard);
    }
    // Only the form is freed here; the bar was made on it and gets no Free of its own.
    void TearDown() override { form->Free(); }

    TdxStatusBarPanel* Panel(int index) { return bar->Panels()->GetItem(index); }
    // The result is null both for a panel without style and for one with a style of another class,
    // so tests that are not sure of the style assert on it before use.
    TdxStatusBarTextPanelStyle* TextStyle(int index) {
        return dynamic_cast<TdxStatusBarTextPanelStyle*>(Panel(index)->PanelStyle());
    }

    TGripForm* form = nullptr;
    TCountingBar* bar = nullptr;
};

TEST_F(StatusBarPanelsTest, PanelMadeInCode) {
    TdxStatusBarPanel* panel = bar->CreatePanel();
    ASSERT_NE(TextStyle(panel->Index()), nullptr);
    EXPECT_EQ(panel->PanelStyleClassName(), L"TdxStatusBarTextPanelStyle");
    EXPECT_EQ(panel->PanelStyle()->Alignment(), taLeftJustify);
    EXPECT_TRUE(panel->PanelStyle()->ParentFont());
    EXPECT_EQ(panel->PanelStyle()->Font()->Name(), bar->Font()->Name());
    EXPECT_EQ(panel->PanelStyle()->Font()->Height(), bar->Font()->Height());
    EXPECT_EQ(panel->Width(), 50);
    EXPECT_EQ(panel->MinWidth(), 20);
    EXPECT_TRUE(panel->Fixed());
    EXPECT_TRUE(panel->Visible());
    EXPECT_EQ(panel->Bevel(), dxpbLowered);

    // The bar's font reaches the styles that follow it, and only those.
    TdxStatusBarPanelStyle* own = Panel(0)->PanelStyle();
    // Changing the style's own font is what ends ParentFont. This has to come before the bar's
    // font changes: the bar's -13 then reaches the new panel, while this style keeps -15.
    own->Font()->SetHeight(-15);
    EXPECT_FALSE(own->ParentFont());
    bar->Font()->SetHeight(-13);
    EXPECT_EQ(panel->PanelStyle()->Font()->Height(), -13);
    EXPECT_TRUE(panel->PanelStyle()->ParentFont());
    EXPECT_EQ(own->Font()->Height(), -15);
}

TEST_F(StatusBarPanelsTest, WidthRules) {
    struct Case {
        const char* name;
        std::function<void(TdxStatusBarPanel*)> change;
        int width, minWidth;
    };
    // Each change starts from a new panel's Width 50 and MinWidth 20. In the second case
    // SetMinWidth(30) leaves the width at 50, and SetWidth(10) then ends at 30, not 10.
    const Case cases[] = {
        {"negative MinWidth stores 0", [](TdxStatusBarPanel* p) { p->SetMinWidth(-5); }, 50, 0},
        {"Width below MinWidth is raised",
         [](TdxStatusBarPanel* p) {
             p->SetMinWidth(30);
             p->SetWidth(10);
         },
         30, 30},
        {"MinWidth above Width raises Width", [](TdxStatusBarPanel* p) { p->SetMinWidth(80); }, 80, 80},
        {"Width above MinWidth stays", [](TdxStatusBarPanel* p) { p->SetWidth(70); }, 70, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TdxStatusBarPanel* panel = bar->CreatePanel();
        panel->SetIndex(0);  // not the last panel, which gets room for the grip
        c.change(panel);
        EXPECT_EQ(panel->Width(), c.width);
        EXPECT_EQ(panel->MinWidth(), c.minWidth);
        // The lowered bevel of a new panel adds 2 pixels to the laid-out width, so a Width of 50
        // takes up 52. Width itself does not include them.
        EXPECT_EQ(panel->GetAdjustedWidth(), c.width + 2);
        // Removing the panel gives the next case the same bar to start from.
        panel->Free();
    }
}

TEST_F(StatusBarPanelsTest, OnlyOneTextPanelShowsHints) {
    // Panel 1 is switched on first so that there is a holder to displace: setting panel 3 must
    // clear it without any call on panel 1.
    TextStyle(1)->SetAutoHint(true);
    TextStyle(3)->SetAutoHint(true);
    EXPECT_FALSE(TextStyle(1)->AutoHint());
    EXPECT_TRUE(TextStyle(3)->AutoHint());
    // Switching off the current holder does not give the hint back to panel 1; the bar is left
    // with no panel showing hints.
    TextStyle(3)->SetAutoHint(false);
    for (int i = 0; i < bar->Panels()->Count(); ++i) EXPECT_FALSE(TextStyle(i)->AutoHint()) << i;
}

// A name that is not registered leaves the panel without style: laid out
// 50 wide (no bevel is added) and drawn with its bevel and the bar's colour
// only, without its text.
TEST_F(StatusBarPanelsTest, UnregisteredStyleNameLeavesThePanelWithoutStyle) {
    TdxStatusBarPanel* panel = bar->CreatePanel();
    // As the first panel it is found at bounds index 0 and gets no room for the grip, which would
    // spoil the exact width of 50.
    panel->SetIndex(0);
    panel->SetText(L"HHHHHHHH");
    panel->SetPanelStyleClassName(L"TdxStatusBarNoSuchPanelStyle");
    EXPECT_EQ(panel->PanelStyle(), nullptr);
    EXPECT_EQ(panel->PanelStyleClass(), nullptr);
    EXPECT_EQ(panel->PanelStyleClassName(), L"");
    const auto dib = Render(bar);
    const TRect r = PanelBounds(bar, 0);
    EXPECT_EQ(r.right - r.left, 50);
    EXPECT_TRUE(Is(dib->At(r.left, 10), clBtnShadow));
    EXPECT_TRUE(TextInkColumns(*dib, Deflated(r, 1, 1)).empty());
    EXPECT_TRUE(Is(dib->At((r.left + r.right) / 2, 10), clBtnFace));

    // The text belongs to the panel and not to its style, so it outlives the time without one and
    // is drawn again. The width goes from 50 to 52 as the bevel counts once more.
    panel->SetPanelStyleClassName(L"TdxStatusBarTextPanelStyle");
    ASSERT_NE(TextStyle(0), nullptr);
    EXPECT_EQ(PanelBounds(bar, 0).right - PanelBounds(bar, 0).left, 52);
    EXPECT_FALSE(TextInkColumns(*Render(bar), Deflated(PanelBounds(bar, 0), 1, 1)).empty());
}

// Style classes a bar turns down: one that refuses, one that inherits the
// refusal, and one below it that accepts again.
class TRefusedPanelStyle : public TdxStatusBarTextPanelStyle {
    AE_CLASS(TRefusedPanelStyle, TdxStatusBarTextPanelStyle)
    AE_CONSTRUCTORS(TRefusedPanelStyle, TConstructorArgs<TdxStatusBarPanel*>)
public:
    explicit TRefusedPanelStyle(TdxStatusBarPanel* owner) : TdxStatusBarTextPanelStyle(owner) {}
};
// No refusal is set for this class itself; the test expects it to take the one set for its parent.
class TRefusedChildPanelStyle : public TRefusedPanelStyle {
    AE_CLASS(TRefusedChildPanelStyle, TRefusedPanelStyle)
    AE_CONSTRUCTORS(TRefusedChildPanelStyle, TConstructorArgs<TdxStatusBarPanel*>)
public:
    explicit TRefusedChildPanelStyle(TdxStatusBarPanel* owner) : TRefusedPanelStyle(owner) {}
};
class TAcceptedAgainPanelStyle : public TRefusedChildPanelStyle {
    AE_CLASS(TAcceptedAgainPanelStyle, TRefusedChildPanelStyle)
    AE_CONSTRUCTORS(TAcceptedAgainPanelStyle, TConstructorArgs<TdxStatusBarPanel*>)
public:
    explicit TAcceptedAgainPanelStyle(TdxStatusBarPanel* owner) : TRefusedChildPanelStyle(owner) {}
};

// A refused style class leaves the panel with the style it has; the
// library's own styles and no style at all are accepted.
TEST_F(StatusBarPanelsTest, RefusedStyleClassLeavesThePanelsStyle) {
    // The setting is made per class through a static call, not on a bar. The nearest one up the
    // ancestry decides: TAcceptedAgainPanelStyle has its own false, which outweighs the true set
    // two levels above it.
    TdxStatusBarPanelStyle::SetRefused(TRefusedPanelStyle::StaticClass(), true);
    TdxStatusBarPanelStyle::SetRefused(TAcceptedAgainPanelStyle::StaticClass(), false);
    const struct {
        TClass styleClass;
        bool accepted;
    } cases[] = {
        {TRefusedPanelStyle::StaticClass(), false},
        {TRefusedChildPanelStyle::StaticClass(), false},
        {TAcceptedAgainPanelStyle::StaticClass(), true},
        {TdxStatusBarTextPanelStyle::StaticClass(), true},
        {TdxStatusBarPanelStyle::StaticClass(), true},
        {nullptr, true},
    };
    for (const auto& c : cases) {
        // The null entry stands for no style and has no class to ask for a name.
        const std::wstring name = c.styleClass ? c.styleClass->ClassName() : L"(none)";
        EXPECT_EQ(bar->CanAcceptPanelStyle(c.styleClass), c.accepted) << name;
        // The panels pile up over the cases, so the new one is looked up by its own index. It must
        // start with the text style, which the refused cases expect to find unchanged.
        TdxStatusBarPanel* panel = bar->Panels()->Add();
        ASSERT_NE(TextStyle(panel->Index()), nullptr);
        TdxStatusBarPanelStyle* before = panel->PanelStyle();
        panel->SetPanelStyleClass(c.styleClass);
        if (c.accepted) {
            EXPECT_EQ(panel->PanelStyleClass(), c.styleClass) << name;
            EXPECT_EQ(panel->PanelStyle() ? panel->PanelStyle()->ClassType() : nullptr, c.styleClass) << name;
        } else {
            // Comparing pointers shows that the very same style object stays, not a new one of the
            // same class.
            EXPECT_EQ(panel->PanelStyle(), before) << name;
            EXPECT_EQ(panel->PanelStyleClass(), TdxStatusBarTextPanelStyle::StaticClass()) << name;
        }
    }
}

// The registry holds the text style under its description from the unit's
// start on.
TEST(StatusBarPanelStylesTest, TextStyleIsRegistered) {
    TcxRegisteredClasses* styles = RegisteredStatusBarPanelStyles();
    EXPECT_EQ(styles->FindByClassName(L"TdxStatusBarTextPanelStyle"), TdxStatusBarTextPanelStyle::StaticClass());
    const int index = styles->IndexOf(TdxStatusBarTextPanelStyle::StaticClass());
    ASSERT_GE(index, 0);
    EXPECT_EQ(styles->DescriptionAt(index), L"Text Panel");
    // The lookup by class name is case-sensitive.
    EXPECT_EQ(styles->FindByClassName(L"tdxstatusbartextpanelstyle"), nullptr);
}

// What reaches the bar: every real change once, a repeated value nothing.
TEST_F(StatusBarPanelsTest, UpdatesReachTheBarOncePerChange) {
    struct Case {
        const char* name;
        std::function<void()> change;
        int updates;
    };
    // The cases share one bar and run in order: "the same visibility" needs panel 1 still visible,
    // so it stands before "hidden". The bevel and colour changes after that show that a hidden
    // panel still reports its changes. The simple panel's text does not go through UpdatePanels at
    // all.
    const Case cases[] = {
        {"new text", [&] { Panel(1)->SetText(L"00:00:01.000"); }, 1},
        {"the same text", [&] { Panel(1)->SetText(Panel(1)->Text()); }, 0},
        {"the same visibility", [&] { Panel(1)->SetVisible(true); }, 0},
        {"hidden", [&] { Panel(1)->SetVisible(false); }, 1},
        {"new bevel", [&] { Panel(1)->SetBevel(dxpbRaised); }, 1},
        {"style colour", [&] { Panel(1)->PanelStyle()->SetColor(clYellow); }, 1},
        {"the same BorderWidth", [&] { bar->SetBorderWidth(0); }, 0},
        {"simple panel text", [&] { bar->SimplePanelStyle()->SetText(L"Ready"); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->Updates = 0;
        c.change();
        EXPECT_EQ(bar->Updates, c.updates);
    }
}

TEST_F(StatusBarPanelsTest, AssignCopiesAPanel) {
    TdxStatusBarPanel* source = Panel(1);
    // Bevel and Fixed are set away from a new panel's defaults (lowered, true), so a copy that
    // skipped them would fail the checks.
    source->SetBevel(dxpbRaised);
    source->SetFixed(false);
    TextStyle(1)->SetEllipsisType(dxetSmartPath);
    TextStyle(1)->SetColor(clYellow);
    int clicks = 0;
    source->OnClick = [&](TObject*) { ++clicks; };

    TdxStatusBarPanel* copy = bar->CreatePanel();
    // Set to 0 after CreatePanel, so that only what Assign sends is counted.
    bar->Updates = 0;
    copy->Assign(source);
    EXPECT_EQ(bar->Updates, 1) << "one update for the whole copy";
    EXPECT_EQ(copy->Text(), L"Select Start");
    EXPECT_EQ(copy->Width(), 140);
    EXPECT_EQ(copy->MinWidth(), 140);
    EXPECT_EQ(copy->Bevel(), dxpbRaised);
    EXPECT_FALSE(copy->Fixed());
    auto* style = dynamic_cast<TdxStatusBarTextPanelStyle*>(copy->PanelStyle());
    ASSERT_NE(style, nullptr);
    // The copy has a style object of its own with the same settings; the two panels do not share
    // one.
    EXPECT_NE(static_cast<TdxStatusBarPanelStyle*>(style), source->PanelStyle());
    EXPECT_EQ(style->Alignment(), taCenter);
    EXPECT_EQ(style->EllipsisType(), dxetSmartPath);
    EXPECT_EQ(style->Color(), clYellow);
    // The handler is copied as well: a click on the copy runs the lambda that was set on the
    // source.
    copy->Click();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
