// The navigation bar's styles: the values and flags of a style, the 20
// default styles that the view fills, how a change of one refreshes the
// others, and when the bar gives them the view's values again (construction,
// a change of view, the end of loading) and when it keeps what the program
// set (the main window's font name).
#include "tests/support/navbartest.h"

#include "ui/navbar/model/dxNavBarStyles.h"

#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/graphics/dxThemeManager.h"

#include "tests/support/testsupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using navbartest::g_layout;
using navbartest::NavBarTest;
using navbartest::TColouredPainter;
using navbartest::TCountingPainter;
using navbartest::TViewSwap;

// The name of the library's default font.
std::wstring DefaultFontName() {
    // The name is asked of ResetFontToDefault at each call instead of being written out here, so
    // the tests compare with whatever default the library gives on the machine that runs them.
    TFont font;
    ResetFontToDefault(&font);
    return font.Name();
}

// ---------------------------------------------------------------------------
// A style's values and flags
// ---------------------------------------------------------------------------

TEST(NavBarStyle, ASetterAddsItsFlagAndSendsOneNoticeOnlyForANewValue) {
    // SetHeld writes the value a fresh style already holds and SetNew writes a different one, so
    // the pair shows that a setter compares before it acts. For AlphaBlending the held value is
    // 255 and the new one 60.
    struct TCase {
        const char* Name;
        std::function<void(TdxNavBarBaseStyle*)> SetHeld, SetNew;
        TdxBarStyleAssignedValue Flag;
    };
    using G = TdxBarStyleGradientMode;
    using H = TdxBarStyleHAlignment;
    using V = TdxBarStyleVAlignment;
    // Zero and clNone count as values like the others: AlphaBlending2 set to 0 and BackColor2 set
    // to clNone must raise their flags too. If a default of the style changes, the SetHeld entry
    // of its row has to change with it.
    const std::vector<TCase> cases{
        {"AlphaBlending", [](auto* s) { s->SetAlphaBlending(255); }, [](auto* s) { s->SetAlphaBlending(60); },
         savAlphaBlending},
        {"AlphaBlending2", [](auto* s) { s->SetAlphaBlending2(255); }, [](auto* s) { s->SetAlphaBlending2(0); },
         savAlphaBlending2},
        {"BackColor", [](auto* s) { s->SetBackColor(clWhite); }, [](auto* s) { s->SetBackColor(clRed); },
         savBackColor},
        {"BackColor2", [](auto* s) { s->SetBackColor2(clWhite); }, [](auto* s) { s->SetBackColor2(clNone); },
         savBackColor2},
        {"GradientMode", [](auto* s) { s->SetGradientMode(G::gmHorizontal); },
         [](auto* s) { s->SetGradientMode(G::gmBackwardDiagonal); }, savGradientMode},
        {"HAlignment", [](auto* s) { s->SetHAlignment(H::haLeft); },
         [](auto* s) { s->SetHAlignment(H::haRight); }, savHAlignment},
        {"VAlignment", [](auto* s) { s->SetVAlignment(V::vaCenter); },
         [](auto* s) { s->SetVAlignment(V::vaTop); }, savVAlignment},
    };
    for (const TCase& c : cases) {
        // A new style for each case starts without flags, so the comparison with a single bit
        // below also proves that a setter raises no flag but its own.
        TdxNavBarBaseStyle style(nullptr);
        std::vector<TdxNavBarStyleChangeKind> notices;
        style.OnChange = [&](TObject* sender, TdxNavBarStyleChangeKind kind) {
            EXPECT_EQ(sender, &style);
            notices.push_back(kind);
        };
        c.SetHeld(&style);
        EXPECT_EQ(style.AssignedValues(), 0) << c.Name << ": the value held";
        EXPECT_TRUE(notices.empty()) << c.Name << ": the value held";

        c.SetNew(&style);
        EXPECT_EQ(style.AssignedValues(), AssignedValueBit(c.Flag)) << c.Name;
        EXPECT_EQ(notices, std::vector<TdxNavBarStyleChangeKind>{sckValue}) << c.Name;
        // The value now equals the one held, so the second call must stay silent and the count
        // remains 1.
        c.SetNew(&style);
        EXPECT_EQ(notices.size(), 1u) << c.Name << ": the new value again";
    }
}

// The font and the picture are changed through their own setters, not through one of the style,
// and the change reaches the style from them. It is reported as sckWhole, where the plain values
// of the test above send sckValue.
TEST(NavBarStyle, TheFontAndThePictureMarkThemselvesOnEveryChange) {
    TdxNavBarBaseStyle style(nullptr);
    // These are the values that the SetHeld entries of the table above rely on.
    EXPECT_EQ(style.AlphaBlending(), 255);
    EXPECT_EQ(style.BackColor(), clWhite);
    EXPECT_EQ(style.GradientMode(), TdxBarStyleGradientMode::gmHorizontal);
    EXPECT_EQ(style.HAlignment(), TdxBarStyleHAlignment::haLeft);
    EXPECT_EQ(style.VAlignment(), TdxBarStyleVAlignment::vaCenter);
    int notices = 0;
    style.OnChange = [&](TObject*, TdxNavBarStyleChangeKind kind) {
        EXPECT_EQ(kind, sckWhole);
        ++notices;
    };

    style.Font()->SetName(L"Courier New");
    EXPECT_EQ(style.AssignedValues(), AssignedValueBit(savFont));
    EXPECT_EQ(notices, 1);
    // The bitmap gets a size of 2 by 2 first, so that the style receives a picture that is not
    // empty.
    TBitmap bitmap;
    bitmap.SetSize(2, 2);
    style.Image()->SetBitmap(&bitmap);
    // Flags add up: the picture's bit joins the font's bit and does not replace it.
    EXPECT_EQ(style.AssignedValues(), AssignedValueBit(savFont) | AssignedValueBit(savImage));
    EXPECT_EQ(notices, 2);

    // SetAssignedValues compares the whole set of flags with the one held. Clearing the font's and
    // the picture's bits together then sends one notice, from 2 to 3, and not one for each bit.
    style.SetAssignedValues(style.AssignedValues());
    EXPECT_EQ(notices, 2) << "the same flags send nothing";
    style.SetAssignedValues(0);
    EXPECT_EQ(notices, 3);
}

TEST(NavBarStyle, ACopyEndsWithTheSourcesFlagsAndAResetWithNone) {
    TdxNavBarBaseStyle source(nullptr);
    source.SetBackColor(clRed);
    source.SetAlphaBlending2(10);
    source.SetVAlignment(TdxBarStyleVAlignment::vaBottom);
    source.Font()->SetColor(clNavy);

    TdxNavBarBaseStyle copy(nullptr);
    // The source leaves HAlignment alone, so this value shows that Assign replaces and does not
    // merge: afterwards the copy is back at haLeft and the flag is gone.
    copy.SetHAlignment(TdxBarStyleHAlignment::haRight);
    int notices = 0;
    copy.OnChange = [&](TObject*, TdxNavBarStyleChangeKind) { ++notices; };
    copy.Assign(&source);
    EXPECT_EQ(copy.BackColor(), clRed);
    EXPECT_EQ(copy.AlphaBlending2(), 10);
    EXPECT_EQ(copy.VAlignment(), TdxBarStyleVAlignment::vaBottom);
    EXPECT_EQ(copy.HAlignment(), TdxBarStyleHAlignment::haLeft);
    EXPECT_EQ(copy.Font()->Color(), clNavy);
    // A font or picture that changes marks itself, as the test above shows, so copying them could
    // leave savFont or savImage behind. The sets are equal only if the source's flags have the
    // last word.
    EXPECT_EQ(copy.AssignedValues(), source.AssignedValues()) << "not the copy's own, nor the font's and picture's";
    // Just a lower bound: the number of notices that one copy sends is not part of the rule.
    EXPECT_GE(notices, 1);

    // The reset gives back the values and also clears the flags. Resetting the font is itself a
    // change that would raise savFont, so the flags have to end at 0 after the font and the
    // picture are done.
    copy.ResetValues();
    EXPECT_EQ(copy.BackColor(), clWhite);
    EXPECT_EQ(copy.AlphaBlending2(), 255);
    EXPECT_EQ(copy.VAlignment(), TdxBarStyleVAlignment::vaCenter);
    EXPECT_EQ(copy.Font()->Color(), clWindowText);
    EXPECT_EQ(copy.Font()->Name(), DefaultFontName());
    EXPECT_EQ(copy.Image()->Graphic(), nullptr);
    EXPECT_EQ(copy.AssignedValues(), 0);

    TdxNavBarDefaultStyles styles(nullptr);
    // A whole set of default styles is no source for a single style, and Assign says so with an
    // exception instead of leaving the copy silently unchanged.
    EXPECT_THROW(copy.Assign(&styles), EConvertError);
}

// ---------------------------------------------------------------------------
// The default styles of a bar
// ---------------------------------------------------------------------------

TEST_F(NavBarTest, ConstructionGivesThePainterAndTheViewsValuesInEveryDefaultStyle) {
    // The painter class has to be in place under view 0 before the bar is made, because the
    // constructor already makes the painter that g_layout counts.
    TViewSwap swap(0, TCountingPainter::StaticClass());
    TdxNavBar* navBar = MakeNavBar(false);
    EXPECT_EQ(g_layout.Painters, 1) << "the constructor made the painter";

    // Alpha stands for both AlphaBlending and AlphaBlending2. Back and Back2 differ in one row
    // alone, DropTargetLink, which runs from clBlack to clWhite.
    struct TExpected {
        const char* Name;
        TColor Back, Back2, FontColor;
        TdxBarStyleHAlignment Align;
        int Alpha;
    };
    using H = TdxBarStyleHAlignment;
    // The rows follow the index order of the set, so row 1 is Button, row 17 DropTargetGroup and
    // row 19 NavigationPaneHeader. A style added to the set needs its row at the same position. A
    // row too few still compiles and leaves the last entry zeroed, with a null Name, while a row
    // too many does not compile.
    const TExpected expected[TdxNavBarDefaultStyles::StyleCount]{
        {"Background", clAppWorkSpace, clAppWorkSpace, clWindowText, H::haLeft, 255},
        {"Button", clBtnFace, clBtnFace, clWindowText, H::haLeft, 255},
        {"ButtonPressed", clBtnFace, clBtnFace, clWindowText, H::haLeft, 255},
        {"ButtonHotTracked", clBtnFace, clBtnFace, clWindowText, H::haLeft, 255},
        {"GroupBackground", clAppWorkSpace, clAppWorkSpace, clWindowText, H::haLeft, 255},
        {"GroupControl", clNone, clNone, clWindowText, H::haLeft, 255},
        {"GroupHeader", clBtnFace, clBtnFace, clBtnText, H::haCenter, 255},
        {"GroupHeaderActive", clBtnFace, clBtnFace, clBtnText, H::haCenter, 255},
        {"GroupHeaderActiveHotTracked", clBtnFace, clBtnFace, clBtnText, H::haCenter, 255},
        {"GroupHeaderActivePressed", clBtnFace, clBtnFace, clBtnText, H::haCenter, 255},
        {"GroupHeaderHotTracked", clBtnFace, clBtnFace, clBtnText, H::haCenter, 255},
        {"GroupHeaderPressed", clBtnFace, clBtnFace, clBtnText, H::haCenter, 255},
        {"Hint", clInfoBk, clInfoBk, clInfoText, H::haCenter, 255},
        {"Item", clWhite, clWhite, clBtnHighlight, H::haCenter, 255},
        {"ItemDisabled", clWhite, clWhite, clBtnText, H::haCenter, 255},
        {"ItemHotTracked", clWhite, clWhite, clBtnHighlight, H::haCenter, 255},
        {"ItemPressed", clWhite, clWhite, clBtnHighlight, H::haCenter, 255},
        {"DropTargetGroup", clHighlight, clHighlight, clWindowText, H::haLeft, 60},
        {"DropTargetLink", clBlack, clWhite, clWindowText, H::haLeft, 255},
        {"NavigationPaneHeader", clWhite, clWhite, clWindowText, H::haLeft, 255},
    };
    TdxNavBarDefaultStyles* styles = navBar->GetDefaultStyles();
    // This has to stop the test on a mismatch, since the loop below uses the set's count to index
    // the table.
    ASSERT_EQ(styles->Count(), TdxNavBarDefaultStyles::StyleCount);
    EXPECT_EQ(styles, navBar->OptionsStyle()->DefaultStyles());
    const std::wstring fontName = DefaultFontName();
    for (int i = 0; i < styles->Count(); ++i) {
        const TExpected& e = expected[i];
        TdxNavBarDefaultStyle* style = styles->GetDefaultStyle(i);
        // The view's values do not count as assigned ones: a style filled by the view stays pure
        // default, has no flags and is not stored with the form.
        EXPECT_TRUE(style->DefaultValues()) << e.Name;
        EXPECT_EQ(style->AssignedValues(), 0) << e.Name;
        EXPECT_FALSE(styles->IsDefaultStyleStored(i)) << e.Name;
        EXPECT_EQ(style->BackColor(), e.Back) << e.Name;
        EXPECT_EQ(style->BackColor2(), e.Back2) << e.Name;
        EXPECT_EQ(style->Font()->Color(), e.FontColor) << e.Name;
        EXPECT_EQ(style->Font()->Name(), fontName) << e.Name;
        EXPECT_EQ(style->HAlignment(), e.Align) << e.Name;
        EXPECT_EQ(style->VAlignment(), TdxBarStyleVAlignment::vaCenter) << e.Name;
        EXPECT_EQ(style->AlphaBlending(), e.Alpha) << e.Name;
        EXPECT_EQ(style->AlphaBlending2(), e.Alpha) << e.Name;
        EXPECT_EQ(style->GradientMode(), TdxBarStyleGradientMode::gmHorizontal) << e.Name;
        EXPECT_EQ(style->Image()->Graphic(), nullptr) << e.Name;
    }
    // The named accessors and the indexes must agree, because other code here picks a style by
    // number, as the font name test does with 17.
    EXPECT_EQ(styles->DropTargetGroup(), styles->GetDefaultStyle(17));
    EXPECT_EQ(styles->NavigationPaneHeader(), styles->GetDefaultStyle(19));
    // The valid indexes are 0 to 19, and the first one past them raises instead of giving null.
    EXPECT_THROW(styles->GetDefaultStyle(20), EListError);
}

TEST_F(NavBarTest, ARunTimeViewChangeResetsEveryDefaultStyle) {
    TViewSwap swap(3, TColouredPainter::StaticClass());
    TdxNavBar* navBar = MakeNavBar();
    TdxNavBarDefaultStyles* styles = navBar->GetDefaultStyles();
    // Hint gets a value of its own so that the view change has something to discard. A reset of
    // the pure-default styles alone would leave it clRed.
    styles->Hint()->SetBackColor(clRed);
    ASSERT_FALSE(styles->Hint()->DefaultValues());

    navBar->SetView(3);
    EXPECT_EQ(styles->Background()->BackColor(), clTeal);
    // ButtonPressed takes its colours from Button, so Button, at index 1, has to be filled with
    // the new view's clMaroon before ButtonPressed, at index 2, copies it.
    EXPECT_EQ(styles->ButtonPressed()->BackColor(), clMaroon) << "a copy of the new Button";
    EXPECT_EQ(styles->Hint()->BackColor(), clInfoBk) << "the value set is discarded";
    EXPECT_TRUE(styles->Hint()->DefaultValues());
    EXPECT_EQ(styles->Hint()->AssignedValues(), 0);
}

TEST_F(NavBarTest, WhileLoadingOnlyThePainterChangesAndLoadedResetsThePureDefaultStyles) {
    TViewSwap swap(3, TColouredPainter::StaticClass());
    TdxNavBar* navBar = MakeNavBar();
    TdxNavBarDefaultStyles* styles = navBar->GetDefaultStyles();
    styles->Hint()->SetBackColor(clRed);
    {
        // Inside this bracket the bar counts as loading. SetView then exchanges the painter at
        // once but leaves the styles as they are until the loading ends.
        TLoadingBracket loading(navBar);
        navBar->SetView(3);
        EXPECT_EQ(navBar->Painter()->ClassType(), TColouredPainter::StaticClass());
        EXPECT_EQ(styles->Background()->BackColor(), clAppWorkSpace) << "nothing reset while loading";
        // Finish ends the loading while the object is still in scope, and this is the moment when
        // the pure-default styles take the values of the view set above.
        loading.Finish();
    }
    EXPECT_EQ(styles->Background()->BackColor(), clTeal);
    EXPECT_EQ(styles->ButtonHotTracked()->BackColor(), clMaroon);
    // This is the difference from a view change at run time, where the same Hint would go back to
    // clInfoBk. Values read from a stored form thus survive the view that is read with them.
    EXPECT_EQ(styles->Hint()->BackColor(), clRed) << "a style with a value of its own keeps it";
    EXPECT_FALSE(styles->Hint()->DefaultValues());
}

TEST_F(NavBarTest, AChangeOfOneDefaultStyleRefreshesThePureDefaultOnesAndSendsOneNotice) {
    TdxNavBar* navBar = MakeNavBar();
    TdxNavBarDefaultStyles* styles = navBar->GetDefaultStyles();
    int notices = 0;
    // The bar's own handler is kept and called from the counting one, so the bar still reacts to
    // changes as it does outside the test.
    const TNotifyEvent rebuild = navBar->OptionsStyle()->OnChange;
    navBar->OptionsStyle()->OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, navBar->OptionsStyle());
        ++notices;
        rebuild(sender);
    };

    // One setter call changes three styles: Button gets the value, and ButtonPressed and
    // ButtonHotTracked copy it from there. The two copies must not add notices of their own, so
    // the count is 1 and not 3.
    styles->Button()->SetBackColor(clRed);
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(styles->Button()->DefaultValues());
    EXPECT_EQ(styles->Button()->AssignedValues(), AssignedValueBit(savBackColor));
    EXPECT_EQ(styles->Button()->BackColor(), clRed) << "the changed style keeps its value";
    EXPECT_EQ(styles->ButtonPressed()->BackColor(), clRed) << "the pure-default copies took it again";
    EXPECT_EQ(styles->ButtonHotTracked()->BackColor(), clRed);
    EXPECT_TRUE(styles->ButtonPressed()->DefaultValues());
    EXPECT_EQ(styles->ButtonPressed()->AssignedValues(), 0);
    // Index 1 is Button. Its own back colour makes it worth storing, while a pure-default style is
    // left out.
    EXPECT_TRUE(styles->IsDefaultStyleStored(1));

    styles->Button()->SetBackColor(clRed);
    EXPECT_EQ(notices, 1) << "the value held sends nothing";

    // Inside the set's update bracket nothing follows a change.
    styles->BeginUpdate();
    // From here Button holds clLime while its copies stay at clRed. The end of the bracket does
    // not catch up, so code that changes styles inside one and wants the others to follow has to
    // ask for the refresh itself, as with ResetDefaults(true).
    styles->Button()->SetBackColor(clLime);
    EXPECT_EQ(styles->ButtonPressed()->BackColor(), clRed);
    styles->EndUpdate();
    EXPECT_EQ(notices, 1) << "nor does the bracket's end";
    EXPECT_EQ(styles->ButtonPressed()->BackColor(), clRed);

    // A copy of a style without flags makes the style pure default, and it
    // takes the view's values at once.
    TdxNavBarBaseStyle plain(nullptr);
    // The plain style has no flags and a white back colour, but white is not what Button ends
    // with. The copy takes Button's flag away, Button counts as pure default again, and the
    // refresh fills it with the view's clBtnFace, which its copies then take from it.
    plain.ResetValues();
    styles->Button()->Assign(&plain);
    EXPECT_TRUE(styles->Button()->DefaultValues());
    EXPECT_EQ(styles->Button()->AssignedValues(), 0);
    EXPECT_EQ(styles->Button()->BackColor(), clBtnFace);
    EXPECT_EQ(styles->ButtonPressed()->BackColor(), clBtnFace);
}

TEST_F(NavBarTest, AssigningDefaultStylesAndStyleOptionsCopiesEveryStyleAndTheHandler) {
    TdxNavBar* source = MakeNavBar(false);
    TdxNavBar* target = MakeNavBar(false);
    source->GetDefaultStyles()->Hint()->SetBackColor(clRed);
    // Hint carries a plain value and Item a change made through its font, so both ways of
    // assigning a value are covered by the copy.
    source->GetDefaultStyles()->Item()->Font()->SetName(L"Courier New");
    int sourceNotices = 0;
    // The handler is set after the source's styles were changed, so the counter sees only what
    // happens from here on.
    source->OptionsStyle()->OnChange = [&](TObject*) { ++sourceNotices; };

    target->SetDefaultStyles(source->GetDefaultStyles());
    EXPECT_EQ(target->GetDefaultStyles()->Hint()->BackColor(), clRed);
    EXPECT_EQ(target->GetDefaultStyles()->Item()->Font()->Name(), L"Courier New");
    EXPECT_FALSE(target->GetDefaultStyles()->Hint()->DefaultValues());

    // The options hand over their OnChange as well as the styles, which replaces the handler the
    // target had. The copying itself adds nothing to the source's counter: it is the target's
    // change to clLime that takes it from 0 to 1.
    target->OptionsStyle()->Assign(source->OptionsStyle());
    target->GetDefaultStyles()->Hint()->SetBackColor(clLime);
    EXPECT_EQ(sourceNotices, 1) << "the target took over the source's handler";
    EXPECT_THROW(target->OptionsStyle()->Assign(target->GetDefaultStyles()), EConvertError);
}

// The main window sets the font name of the Quick Edit bar's default
// styles, all but DropTargetGroup.
TEST_F(NavBarTest, AFontNameSetByTheProgramSurvivesRefreshesButNotAViewChange) {
    // Without a receiver window the theme message below would reach nobody, and the check after it
    // would prove nothing.
    ASSERT_NE(ThemeChangedReceiverWindow(), nullptr);
    TdxNavBar* navBar = MakeNavBar();
    TdxNavBarDefaultStyles* styles = navBar->GetDefaultStyles();
    const std::wstring name = L"Courier New";
    // If the default font were Courier New too, a name that was kept could not be told from one
    // that was reset.
    ASSERT_NE(DefaultFontName(), name);
    // Each SetName raises savFont, so the style is no longer pure default and later refreshes pass
    // it by. Index 17 is left out as the one that must show the default name throughout.
    for (int i = 0; i < styles->Count(); ++i)
        if (i != 17) styles->GetDefaultStyle(i)->Font()->SetName(name);

    const auto expectNames = [&](const char* when) {
        for (int i = 0; i < styles->Count(); ++i)
            EXPECT_EQ(styles->GetDefaultStyle(i)->Font()->Name(), i == 17 ? DefaultFontName() : name)
                << "style " << i << " " << when;
    };
    expectNames("once set");
    // The argument true limits the reset to pure-default styles; with false all of them are reset,
    // whatever they hold.
    styles->ResetDefaults(true);
    expectNames("after a refresh of the pure-default styles");
    // SendMessageW returns only when the window has handled the message, so the names can be
    // checked right after it.
    SendMessageW(ThemeChangedReceiverWindow(), WM_THEMECHANGED, 0, 0);
    expectNames("after a theme change");

    // A view change at run time discards the names too, so a program that changes the view has to
    // set its font names again afterwards.
    navBar->SetView(5);
    for (int i = 0; i < styles->Count(); ++i)
        EXPECT_EQ(styles->GetDefaultStyle(i)->Font()->Name(), DefaultFontName()) << "style " << i;
}

TEST_F(NavBarTest, AProviderThatRaisesLeavesTheSetOutOfItsBracket) {
    TdxNavBar* navBar = MakeNavBar(false);
    TdxNavBarDefaultStyles* styles = navBar->GetDefaultStyles();
    styles->Hint()->SetBackColor(clRed);
    // The styles are reset in index order, so Hint, at 12, is done before the provider of Item, at
    // 13, raises.
    styles->Item()->DefaultValuesProvider = [] { throw EdxException(L"no view"); };
    // False is needed here: Hint has a value of its own, and a reset of the pure-default styles
    // alone would skip it.
    EXPECT_THROW(styles->ResetDefaults(false), EdxException);
    // The exception has to close the update bracket on its way out. With a count left at 1, later
    // changes of a style would refresh nothing and send no notice.
    EXPECT_EQ(styles->UpdateCount(), 0);
    EXPECT_EQ(styles->Hint()->BackColor(), clInfoBk) << "the styles before it were reset";
}

}  // namespace

// ---------------------------------------------------------------------------
// Custom styles
// ---------------------------------------------------------------------------

namespace {

// The kinds a custom-style set sent while the listener lives (the set
// outlives it: the bar goes with the test's form).
struct TSetNotices {
    // The kinds are kept as int so that the tests can write the expected lists as plain numbers,
    // one entry for each notice in the order of arrival.
    std::vector<int> Kinds;
    std::vector<TdxNavBarBaseCustomStyles*> Sets;
    // Listening replaces the handler the set had and does not call it. The new handler holds the
    // address of this object, which must therefore not be copied or moved while it listens.
    void Listen(TdxNavBarBaseCustomStyles* set) {
        Sets.push_back(set);
        set->OnChange = [this](TObject*, TdxNavBarStyleChangeKind kind) { Kinds.push_back(kind); };
    }
    // Taking the handlers off here keeps a set from writing into Kinds after it is gone, for
    // instance while the bar is being freed. The sets themselves must still be alive at this
    // point.
    ~TSetNotices() {
        for (TdxNavBarBaseCustomStyles* set : Sets) set->OnChange = nullptr;
    }
};

}  // namespace

TEST_F(NavBarTest, SetStyleMovesTheChangeHandlerAndTheSameItemSendsNothing) {
    TdxNavBar* navBar = MakeNavBar(false);
    TdxNavBarStyleRepository* repository = navBar->OptionsStyle()->CustomStyleRepository();
    TdxNavBarStyleItem* first = repository->Add();
    TdxNavBarStyleItem* second = repository->Add();
    TdxNavBarCustomStyles* set = navBar->CustomStyles();
    TSetNotices notices;
    notices.Listen(set);

    // Linking an item registers the set as a listener of that item, which ChangeHandlerCount
    // shows, and reports the change of the set once.
    navBar->SetStyleHint(first);
    EXPECT_EQ(notices.Kinds, std::vector<int>{0});
    EXPECT_EQ(first->ChangeHandlerCount(), 1);
    navBar->SetStyleHint(first);
    EXPECT_EQ(notices.Kinds.size(), 1u) << "the item held already";

    // The notice travels from the style to its item and on to the set that uses the item, so the
    // list grows to two entries.
    first->Style()->SetBackColor(clRed);
    EXPECT_EQ(notices.Kinds, (std::vector<int>{0, 0})) << "a linked style's change";

    // The set has to leave the first item as it joins the second. Were the old registration to
    // stay, changes of an unused style would still be reported.
    navBar->SetStyleHint(second);
    EXPECT_EQ(first->ChangeHandlerCount(), 0);
    EXPECT_EQ(second->ChangeHandlerCount(), 1);
    notices.Kinds.clear();
    // The first style holds clRed, so clLime is a real change. Setting clRed again would stay
    // silent whoever listened.
    first->Style()->SetBackColor(clLime);
    EXPECT_TRUE(notices.Kinds.empty()) << "the old item is no longer heard";
    second->Style()->SetBackColor(clLime);
    EXPECT_EQ(notices.Kinds, std::vector<int>{0});
}

TEST_F(NavBarTest, AFreedStyleItemLeavesEverySetThatUsedIt) {
    TdxNavBar* navBar = MakeNavBar(false);
    TdxNavBarGroup* group = navBar->Groups()->Add();
    TdxNavBarItem* item = navBar->Items()->Add();
    TdxNavBarStyleItem* style = navBar->OptionsStyle()->CustomStyleRepository()->Add();
    // The same item is used by a group, by the bar and by an item, so three separate sets have to
    // let go of it.
    group->SetStyleHeader(style);
    navBar->SetStyleBackground(style);
    item->SetStylePressed(style);
    // The listeners join after the links are made, so the notices of linking are not among those
    // counted below.
    TSetNotices barNotices, groupNotices;
    barNotices.Listen(navBar->CustomStyles());
    groupNotices.Listen(group->CustomStyles());

    // Freeing the item empties each entry that points to it and takes it out of the repository.
    // The local pointer is dead from here on and is not used again.
    style->Free();
    EXPECT_EQ(group->StyleHeader(), nullptr);
    EXPECT_EQ(navBar->StyleBackground(), nullptr);
    EXPECT_EQ(item->StylePressed(), nullptr);
    // The bar's set and the group's set each hear of the loss exactly once.
    EXPECT_EQ(barNotices.Kinds, std::vector<int>{0});
    EXPECT_EQ(groupNotices.Kinds, std::vector<int>{0});
    EXPECT_EQ(navBar->OptionsStyle()->CustomStyleRepository()->Count(), 0);
}

TEST_F(NavBarTest, StyleItemsCopyTheirStyleAndFindTheRepositoryOfTheirBar) {
    TdxNavBar* navBar = MakeNavBar(false);
    TdxNavBarStyleRepository* repository = navBar->OptionsStyle()->CustomStyleRepository();
    TdxNavBarStyleItem* source = repository->Add();
    source->Style()->SetBackColor(clNavy);
    TdxNavBarStyleItem* target = repository->Add();
    target->Assign(source);
    EXPECT_EQ(target->Style()->BackColor(), clNavy);
    // The flags come over with the value, and copying the font and the picture adds none of
    // theirs.
    EXPECT_EQ(target->Style()->AssignedValues(), AssignedValueBit(savBackColor));
    EXPECT_EQ(target->GetCollectionFromParent(navBar), repository);
    // The parent has to be a navigation bar, and the test's form is not one, so the cast raises
    // instead of giving null.
    EXPECT_THROW(target->GetCollectionFromParent(form), EInvalidCast);
    EXPECT_THROW(target->Assign(navBar->GetDefaultStyles()), EConvertError);
    // Stored forms can name the class.
    EXPECT_EQ(GetClass(L"TdxNavBarStyleItem"), TdxNavBarStyleItem::StaticClass());

    // A repository change reaches the options' OnChange.
    int notices = 0;
    // The handler is set after the earlier calls of Add, so the counter starts with the one below.
    navBar->OptionsStyle()->OnChange = [&](TObject*) { ++notices; };
    repository->Add();
    EXPECT_GE(notices, 1);
}

TEST_F(NavBarTest, AssigningStyleOptionsCopiesTheCustomStylesEntries) {
    TdxNavBar* source = MakeNavBar(false);
    TdxNavBar* target = MakeNavBar(false);
    TdxNavBarStyleItem* style = source->OptionsStyle()->CustomStyleRepository()->Add();
    source->SetStyleButton(style);
    // The entries are copied as pointers: both bars now share one item, which still belongs to the
    // source's repository.
    target->CustomStyles()->Assign(source->CustomStyles());
    EXPECT_EQ(target->StyleButton(), style);
    // An entry that is empty in the source is empty in the target too.
    EXPECT_EQ(target->StyleHint(), nullptr);
    // The item leaves the target too when it goes.
    style->Free();
    // The copy must also register the target with the item. Otherwise this entry would still point
    // to the freed item.
    EXPECT_EQ(target->StyleButton(), nullptr);
}
