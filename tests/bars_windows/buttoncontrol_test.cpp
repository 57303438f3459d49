// The button controls: the registry gives button items their controls, the
// large button's measuring, the split drop-down button's parts, and a
// click's effect by item kind, part and handler (a checked button toggles
// once per click and once per shortcut).
#include "itemfixture.h"
#include "../support/barsenvironment.h"
#include "../support/handlescheck.h"
#include "platform/controls/actnlist.h"
#include "platform/rtl/shortcuts.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/model/dxBarButtons.h"
#include "ui/bars/model/dxBarItemLinks.h"
#include "ui/bars/painters/dxBarPainter.h"
#include "ui/bars/windows/dxBarButtonControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace itemcontrol_test;

// Comparing ClassType() for equality demands the exact class, so a control of a base or derived
// class fails as well.
TEST(ButtonControls, EachButtonItemKindIsShownByItsOwnControl) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar(false));
    const struct {
        TdxBarItem* item;
        TClass control;
    } cases[] = {
        {f.NewItem<TdxBarButton>(L"Open"), TdxBarButtonControl::StaticClass()},
        {f.NewItem<TdxBarLargeButton>(L"Save"), TdxBarLargeButtonControl::StaticClass()},
        {f.NewItem<TdxBarLabel>(L"Name"), TdxBarCustomStaticControl::StaticClass()},
        {f.NewItem<TdxBarSeparator>(L"Group"), TdxBarSeparatorControl::StaticClass()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item->ClassName());
        TdxBarItemControl* control = f.Show(bar.get(), c.item);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->ClassType(), c.control);
    }
}

TEST(ButtonControls, ALargeButtonMeasuresItsFixedSizeElseGlyphAndCaptionWithThePaintersPadding) {
    const auto glyph = Square(32);
    // The short and the long caption are there to exercise both sides of the width's max(), where
    // either the glyph or the padded text decides.
    for (const std::wstring caption : {L"A", L"A much longer caption than the glyph"}) {
        SCOPED_TRACE(std::string(caption.begin(), caption.end()));
        Fixture f;
        TObjectPtr<TTestBar> bar(f.NewBar(false));
        auto* item = f.NewItem<TdxBarLargeButton>(caption);
        item->SetLargeGlyph(glyph.get());
        item->SetShowCaption(true);
        TdxBarItemControl* control = f.Show(bar.get(), item, ivlDefault);
        // A change of the item may rebuild the link's control.
        const auto current = [&] {
            // The link is asked for its control on every call, because a pointer taken before a
            // setter may no longer be valid. CalcDrawParams(true) then refreshes the measurements,
            // so the sizes read afterwards belong to the item's present settings.
            TdxBarItemLink* link = item->GetLinks(0);
            if (!link->Control()) link->CreateControl();
            link->Control()->CalcDrawParams(true);
            return link->Control();
        };
        control = current();
        ASSERT_EQ(control->GetPaintStyle(), 2);
        const int textWidth = control->GetTextWidth(caption);
        // The wider of glyph and padded caption counts, plus 10 for the whole button: a text width
        // of 20 gives max(32, 26) + 10 = 42, and one of 100 gives 116.
        EXPECT_EQ(control->GetWidth(), std::max(32, textWidth + 6) + 10) << "caption below the glyph";
        // Stacked parts add their heights: with a text height of 13 this is 32 + 13 + 1 + 6 = 52.
        EXPECT_EQ(control->GetHeight(), 32 + control->GetTextHeight() + 1 + 6);

        item->SetGlyphLayout(glLeft);
        control = current();
        // Side by side the widths add instead, so a text width of 20 gives 68, while the height
        // follows the taller part alone.
        EXPECT_EQ(control->GetWidth(), 32 + textWidth + 6 + 10) << "caption beside the glyph";
        EXPECT_EQ(control->GetHeight(), std::max(32, control->GetTextHeight()) + 6);

        // An explicit size replaces the measured one entirely. No padding is added to it, and the
        // long caption doesn't widen it.
        item->SetWidth(80);
        item->SetHeight(60);
        control = current();
        EXPECT_EQ(control->GetWidth(), 80);
        EXPECT_EQ(control->GetHeight(), 60);
    }
}

TEST(ButtonControls, ADropDownButtonHasTwoPartsTheSecondBeingItsOddWidthArrowPart) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar(false));
    auto* plain = f.NewItem<TdxBarButton>(L"Paste");
    auto* split = f.NewItem<TdxBarButton>(L"Paste");
    split->SetButtonStyle(bsDropDown);
    TdxBarItemControl* plainControl = f.Show(bar.get(), plain);
    TdxBarItemControl* splitControl = f.Show(bar.get(), split);
    // Layout and UpdateCalculations come first because the part rectangles, draw parameters and
    // widths read below are their results.
    bar->Layout();
    plainControl->UpdateCalculations();
    splitControl->UpdateCalculations();
    EXPECT_EQ(plainControl->GetPartCount(), 1);
    ASSERT_EQ(splitControl->GetPartCount(), 2);
    TRect expected[2]{};
    // The expectation comes from the painter itself, given the control's own parameters and
    // rectangle, so the comparison shows that the control keeps the painter's split. The later
    // checks on emptiness, arrow width and the shared edge test the split itself.
    splitControl->GetPainter()->CalcSplitButtonParts(splitControl->DrawParams(), expected, splitControl->GetItemRect());
    ASSERT_EQ(splitControl->PartRects().size(), 2u);
    EXPECT_TRUE(EqualRect(&splitControl->PartRects()[0], &expected[0]));
    EXPECT_TRUE(EqualRect(&splitControl->PartRects()[1], &expected[1]));
    EXPECT_FALSE(IsRectEmpty(&expected[1]));
    const auto* params = static_cast<TdxBarButtonLikeControlDrawParams*>(splitControl->DrawParams());
    EXPECT_TRUE(params->DropDownPartShown);
    EXPECT_EQ(params->ArrowWidth, 11) << "the manager's arrow width, odd already";
    EXPECT_EQ(expected[1].right - expected[1].left, params->ArrowWidth);
    // A rectangle's right edge is exclusive, so equal values mean the parts touch without a gap or
    // an overlap.
    EXPECT_EQ(expected[0].right, expected[1].left);
    // Both buttons have the same caption, which leaves the arrow part as the only difference in
    // width.
    EXPECT_EQ(splitControl->GetWidth(), plainControl->GetWidth() + params->ArrowWidth) << "room for the arrow part";

    f.manager->SetButtonArrowWidth(7);
    f.manager->ImageOptions()->SetLargeIcons(true);
    // Large icons double 7 to 14, and the odd rule raises that to 15. The 11 above was odd already
    // and stayed as it was.
    EXPECT_EQ(splitControl->GetPainter()->GetDropDownArrowWidth(f.manager), 15) << "doubled, made odd";
}

TEST(ButtonControls, AClickRunsTheCommandByItemKindPartAndHandlerAndACheckedButtonTogglesOnce) {
    const struct {
        const char* name;
        TdxBarButtonStyle style;
        bool bindAction;
        bool enabled;
        int hotPart;
        int clicks;
        int calls;
        // The expected state after all clicks of the case, starting from a button that is up. The
        // one-click case is what exposes a double toggle: after two clicks the button would be up
        // again either way.
        bool downAfter;
    } cases[] = {
        {"button bound to an action", bsDefault, true, true, 0, 1, 1, false},
        {"button with a handler", bsDefault, false, true, 0, 1, 1, false},
        {"checked button, one click", bsChecked, false, true, 0, 1, 1, true},
        {"checked button, two clicks", bsChecked, false, true, 0, 2, 2, false},
        {"split button, main part", bsDropDown, false, true, 0, 1, 1, false},
        {"split button, arrow part", bsDropDown, false, true, 1, 1, 0, false},
        {"checked split button, arrow part", bsCheckedDropDown, false, true, 1, 1, 0, false},
        {"disabled button", bsDefault, false, false, 0, 1, 0, false},
        {"disabled checked button", bsChecked, true, false, 0, 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        TObjectPtr<TTestBar> bar(f.NewBar(false));
        auto* item = f.NewItem<TdxBarButton>(L"Bold");
        item->SetButtonStyle(c.style);
        int calls = 0;
        if (c.bindAction) {
            // The form is the action's owner and frees it, so the test doesn't delete it.
            auto* action = new TAction(f.form.get());
            action->OnExecute = [&](TObject*) { ++calls; };
            item->SetAction(action);
            // The action and the item get the same enabled state, so a disabled case has no
            // enabled side that could still run the command.
            action->SetEnabled(c.enabled);
        } else {
            item->SetOnClick([&](TObject*) { ++calls; });
        }
        item->SetEnabled(c.enabled);
        TdxBarItemControl* control = f.Show(bar.get(), item);
        bar->Layout();
        control->UpdateCalculations();
        for (int i = 0; i < c.clicks; ++i) {
            // The hot part is set again before each click so that it agrees with the part index
            // passed to Click. Part 1 is the arrow, which neither calls the handler nor toggles
            // the button.
            control->SetHotPartIndex(c.hotPart);
            control->Click(true, c.hotPart);
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(item->Down(), c.downAfter);
    }
}

TEST(ButtonControls, ACheckedButtonTogglesOncePerShortcut) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar(false));
    auto* item = f.NewItem<TdxBarButton>(L"Bold");
    item->SetButtonStyle(bsChecked);
    item->SetShortCut(ShortCut('B', ssCtrl));
    int calls = 0;
    item->SetOnClick([&](TObject*) { ++calls; });
    f.Show(bar.get(), item);
    // IsShortCut does more than compare keys: on a match it runs the item's command. Each call
    // here therefore counts as one use of the shortcut, taking Down from false to true and back
    // while calls goes to 1 and then 2.
    ASSERT_TRUE(item->IsShortCut(ShortCut('B', ssCtrl)));
    EXPECT_TRUE(item->Down());
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(item->IsShortCut(ShortCut('B', ssCtrl)));
    EXPECT_FALSE(item->Down());
    EXPECT_EQ(calls, 2);
}

TEST(ButtonControls, PaintingAndClickingOneControlOfEachKindInEveryState100TimesLeavesNoHandle) {
    Fixture f;
    f.manager->ImageOptions()->SetImageList(TdxBarImageOptions::ilImages, NewImages(f.form.get(), 16, 1));
    const auto largeGlyph = Square(32);
    for (const bool menu : {false, true}) {
        SCOPED_TRACE(menu);
        TObjectPtr<TTestBar> bar(f.NewBar(menu));
        std::vector<TdxBarItemControl*> controls;
        // State 0 is the ordinary button, 1 is disabled, 2 is pressed and 3 is a checked split
        // button that starts down.
        for (int state = 0; state < 4; ++state) {
            auto* button = f.NewItem<TdxBarButton>(L"&Bold");
            button->SetImageIndex(0);
            button->SetShortCut(TextToShortCut(L"Ctrl+B"));
            button->SetButtonStyle(state == 3 ? bsCheckedDropDown : bsChecked);
            button->SetDown(state == 3);
            if (state == 1) button->SetEnabled(false);
            auto* large = f.NewItem<TdxBarLargeButton>(L"Save");
            large->SetLargeGlyph(largeGlyph.get());
            if (state == 1) large->SetEnabled(false);
            for (TdxBarItem* item : {static_cast<TdxBarItem*>(button), static_cast<TdxBarItem*>(large)}) {
                TdxBarItemControl* control = f.Show(bar.get(), item);
                // The pressed state draws a button selected.
                if (state == 2) control->SetPressed(true);
                controls.push_back(control);
            }
        }
        // The label and the separator are added once, outside the state loop, giving 4 * 2 + 2 =
        // 10 controls for each bar.
        controls.push_back(f.Show(bar.get(), f.NewItem<TdxBarLabel>(L"Name")));
        controls.push_back(f.Show(bar.get(), f.NewItem<TdxBarSeparator>(L"Group")));
        bar->Layout();
        for (TdxBarItemControl* control : controls) control->UpdateCalculations();
        // The baseline is taken after layout and the first calculations, so windows created by
        // that setup aren't mistaken for leftovers.
        const int windows = ThreadWindowCount();
        // The bitmap lives outside the cycle, so its own handles aren't part of what a cycle
        // leaves behind.
        testsupport::TDib dib(200, 80);
        // The same control pointers serve every run of the cycle, so nothing added here may cause
        // a control to be rebuilt. Clicking part 0 keeps to the main part of the split buttons,
        // and it toggles the enabled checked buttons, so repeated runs paint them both up and
        // down.
        const auto cycle = [&] {
            for (TdxBarItemControl* control : controls) {
                control->CalcDrawParams(true);
                PaintInto(control, dib, TRect{0, 0, 180, 60}, bar->GetItemsOrientation());
                control->Click(true, 0);
            }
        };
        EXPECT_EQ(testsupport::HandlesLeftBy(cycle), 0);
        EXPECT_EQ(ThreadWindowCount(), windows);
    }
}

TEST(ButtonControls, ACaptionedSeparatorFirstInAMenuIsOneLineLowerThanFurtherDown) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar(true));
    TdxBarItemControl* first = f.Show(bar.get(), f.NewItem<TdxBarSeparator>(L"Recent"), ivlDefault);
    // The button between the separators keeps the second one from being first in the bar. Both
    // separators carry the same caption, so their text adds equally to the two heights.
    f.Show(bar.get(), f.NewItem<TdxBarButton>(L"Open"));
    TdxBarItemControl* later = f.Show(bar.get(), f.NewItem<TdxBarSeparator>(L"Recent"), ivlDefault);
    bar->Layout();
    for (TdxBarItemControl* control : {first, later}) control->CalcDrawParams(true);
    ASSERT_TRUE(static_cast<TdxBarSeparatorControl*>(first)->FirstInBar());
    ASSERT_FALSE(static_cast<TdxBarSeparatorControl*>(later)->FirstInBar());
    const int line = first->GetPainter()->GetSeparatorLineHeight();
    // With a line height of zero, two equal heights would satisfy the last check and prove
    // nothing.
    ASSERT_GT(line, 0);
    EXPECT_EQ(later->GetHeight() - first->GetHeight(), line);
}
