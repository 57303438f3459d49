// The button controls: the registry gives button items their controls, the
// large button's measuring, the split drop-down button's parts, and a
// click's effect by item kind, part and handler (a checked button toggles
// once per click and once per shortcut).
#include "../support/fadingpainter.h"
#include "../support/itemfixture.h"
#include "../support/barsenvironment.h"
#include "../support/handlescheck.h"
#include "../support/testsupport.h"
#include "platform/controls/actnlist.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/shortcuts.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarButtonControls.h"
#include "ui/foundation/controls/dxFading.h"
#include "ui/foundation/graphics/dxGDIPlusAPI.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"
#include "platform/rtl/scopeguard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace itemcontrol_test;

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
    // The short caption is narrower than the 32-pixel glyph and the long one wider, so each side
    // of the std::max in the first width below is taken once.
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
            // Fetches the control through the link each time, creates it when the link has none,
            // and recalculates its draw parameters, so the sizes are read from fresh values. A
            // control pointer kept from before a setter call may be out of date.
            TdxBarItemLink* link = item->GetLinks(0);
            if (!link->Control()) link->CreateControl();
            link->Control()->CalcDrawParams(true);
            return link->Control();
        };
        control = current();
        ASSERT_EQ(control->GetPaintStyle(), 2);
        const int textWidth = control->GetTextWidth(caption);
        // The caption gets 6 pixels of padding, the wider of glyph and caption wins, and 10 are
        // added around: a caption 100 wide gives max(32, 106) + 10 = 116, one 8 wide gives max(32,
        // 14) + 10 = 42.
        EXPECT_EQ(control->GetWidth(), std::max(32, textWidth + 6) + 10) << "caption below the glyph";
        EXPECT_EQ(control->GetHeight(), 32 + control->GetTextHeight() + 1 + 6);

        item->SetGlyphLayout(glLeft);
        control = current();
        // Side by side the widths add up, so the 100-wide caption now gives 32 + 100 + 6 + 10 =
        // 148, while the height takes the taller of the two: with text 13 high, max(32, 13) + 6 =
        // 38.
        EXPECT_EQ(control->GetWidth(), 32 + textWidth + 6 + 10) << "caption beside the glyph";
        EXPECT_EQ(control->GetHeight(), std::max(32, control->GetTextHeight()) + 6);

        // A set width and height replace the measured ones altogether: both captions now give 80
        // by 60, with no padding added.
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
    bar->Layout();
    plainControl->UpdateCalculations();
    splitControl->UpdateCalculations();
    EXPECT_EQ(plainControl->GetPartCount(), 1);
    ASSERT_EQ(splitControl->GetPartCount(), 2);
    TRect expected[2]{};
    // The expected parts are asked of the painter directly, with the control's own draw parameters
    // and item rectangle, so both sides of the comparison start from the same input. That is why
    // Layout() and UpdateCalculations() have run before.
    splitControl->GetPainter()->CalcSplitButtonParts(splitControl->DrawParams(), expected, splitControl->GetItemRect());
    ASSERT_EQ(splitControl->PartRects().size(), 2u);
    EXPECT_TRUE(EqualRect(&splitControl->PartRects()[0], &expected[0]));
    EXPECT_TRUE(EqualRect(&splitControl->PartRects()[1], &expected[1]));
    EXPECT_FALSE(IsRectEmpty(&expected[1]));
    const auto* params = static_cast<TdxBarButtonLikeControlDrawParams*>(splitControl->DrawParams());
    EXPECT_TRUE(params->DropDownPartShown);
    EXPECT_EQ(params->ArrowWidth, 11) << "the manager's arrow width, odd already";
    EXPECT_EQ(expected[1].right - expected[1].left, params->ArrowWidth);
    // The parts must meet without gap or overlap: the arrow part takes the last 11 pixels and the
    // main part ends where it begins, which is why the control is 11 wider than the plain one with
    // the same caption.
    EXPECT_EQ(expected[0].right, expected[1].left);
    EXPECT_EQ(splitControl->GetWidth(), plainControl->GetWidth() + params->ArrowWidth) << "room for the arrow part";

    f.manager->SetButtonArrowWidth(7);
    f.manager->ImageOptions()->SetLargeIcons(true);
    // 7 doubled for the large icons is 14, and an even width goes up by one to 15; the 11 above
    // needed no change.
    EXPECT_EQ(splitControl->GetPainter()->GetDropDownArrowWidth(f.manager), 15) << "doubled, made odd";
}

// In touch mode a small drop-down button on a toolbar opens its menu from
// the whole button (kind 1); in every other case the arrow part opens it
// and the main part clicks (kind 2); a button without a menu has kind 0.
TEST(ButtonControls, TheDropDownKindFollowsTouchModeTheViewSizeAndTheWindow) {
    const bool touch = LookAndFeelTouchMode;
    // Touch mode is a global variable, so the guard puts the old value back even when an assert
    // ends the test early.
    const TScopeGuard restore([touch] { LookAndFeelTouchMode = touch; });
    const struct {
        const char* name;
        bool touchMode, menu, largeIcons, largeButton;
        TdxBarButtonStyle style;
        int viewSize, kind;
    } cases[] = {
        {"small on a toolbar", false, false, false, false, bsDropDown, 0, 2},
        {"touch: small on a toolbar", true, false, false, false, bsDropDown, 0, 1},
        {"touch: checked, small on a toolbar", true, false, false, false, bsCheckedDropDown, 0, 1},
        {"touch: large icons on a toolbar", true, false, true, false, bsDropDown, 1, 2},
        {"touch: a large button on a toolbar", true, false, false, true, bsDropDown, 2, 2},
        {"touch: in a menu", true, true, false, false, bsDropDown, 0, 2},
        {"touch: no drop-down style", true, false, false, false, bsDefault, 0, 0},
    };
    // Seen from the touch-mode row of a small button on a toolbar, with kind 1, the later rows
    // change one condition: large icons, a large button or a menu window gives kind 2, and
    // dropping the drop-down style gives 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.manager->ImageOptions()->SetLargeIcons(c.largeIcons);
        TObjectPtr<TTestBar> bar(f.NewBar(c.menu));
        TdxBarButton* button = c.largeButton ? f.NewItem<TdxBarLargeButton>(L"Paste") : f.NewItem<TdxBarButton>(L"Paste");
        button->SetButtonStyle(c.style);
        // The level the bar windows give a new control: the view size
        // follows the manager's and the control's kind.
        auto* control = dynamic_cast<TdxBarButtonControl*>(f.Show(bar.get(), button, ivlDefault));
        ASSERT_NE(control, nullptr);
        // Switched after the control exists, so the kind has to be worked out from the present
        // mode when asked, not from one remembered at creation.
        LookAndFeelTouchMode = c.touchMode;
        // The view size is one of the inputs of the drop-down kind, so it is confirmed first: 0
        // for a small button, 1 with large icons, 2 for a large button. With a wrong size the kind
        // below would prove nothing.
        ASSERT_EQ(control->GetPaintStyle(), c.viewSize);
        EXPECT_EQ(control->GetDropDownKind(), c.kind);
    }
}

TEST(ButtonControls, AClickRunsTheCommandByItemKindPartAndHandlerAndACheckedButtonTogglesOnce) {
    // hotPart is 0 for the main part and 1 for the arrow. calls counts handler runs, and downAfter
    // is the item's state at the end: two clicks on a checked button give two calls and leave it
    // up, one click leaves it down, and the arrow part gives neither a call nor a toggle.
    const struct {
        const char* name;
        TdxBarButtonStyle style;
        bool bindAction;
        bool enabled;
        int hotPart;
        int clicks;
        int calls;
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
            auto* action = new TAction(f.form.get());
            action->OnExecute = [&](TObject*) { ++calls; };
            item->SetAction(action);
            // The item is bound before the action is enabled or disabled, and the item itself is
            // set to the same state below, so the two agree when the click comes.
            action->SetEnabled(c.enabled);
        } else {
            item->SetOnClick([&](TObject*) { ++calls; });
        }
        item->SetEnabled(c.enabled);
        TdxBarItemControl* control = f.Show(bar.get(), item);
        bar->Layout();
        control->UpdateCalculations();
        for (int i = 0; i < c.clicks; ++i) {
            // The part is given both as the hot part and to Click(), as with a real pointer, where
            // the part under it is the part that is clicked.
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
    // IsShortCut() does more than compare: it runs the item, so each call counts as one press.
    // Were both the item and its control to toggle, Down() would be false again after the first
    // press.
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
        // State 0 is a plain checked button, 1 disabled, 2 pressed and 3 a checked split button
        // that is down, each next to a large button that shares the disabled and pressed states.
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
        controls.push_back(f.Show(bar.get(), f.NewItem<TdxBarLabel>(L"Name")));
        controls.push_back(f.Show(bar.get(), f.NewItem<TdxBarSeparator>(L"Group")));
        bar->Layout();
        for (TdxBarItemControl* control : controls) control->UpdateCalculations();
        // Counted once all the controls exist, so only windows left by the painting and clicking
        // show up as a difference.
        const int windows = ThreadWindowCount();
        testsupport::TDib dib(200, 80);
        const auto cycle = [&] {
            for (TdxBarItemControl* control : controls) {
                control->CalcDrawParams(true);
                PaintInto(control, dib, TRect{0, 0, 180, 60}, bar->GetItemsOrientation());
                // Clicking after the painting also turns the enabled checked buttons over, so
                // another run of the cycle paints them in the other look.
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
    // This button stands between the two captioned separators, so that the second one can't be
    // first in the window.
    f.Show(bar.get(), f.NewItem<TdxBarButton>(L"Open"));
    TdxBarItemControl* later = f.Show(bar.get(), f.NewItem<TdxBarSeparator>(L"Recent"), ivlDefault);
    bar->Layout();
    for (TdxBarItemControl* control : {first, later}) control->CalcDrawParams(true);
    ASSERT_TRUE(static_cast<TdxBarSeparatorControl*>(first)->FirstInBar());
    ASSERT_FALSE(static_cast<TdxBarSeparatorControl*>(later)->FirstInBar());
    const int line = first->GetPainter()->GetSeparatorLineHeight();
    // Both separators have the same caption, so the text height cancels out below and the
    // difference is the line alone. With a line height of 0 that check would hold for any two
    // equal separators, so a real height is demanded first.
    ASSERT_GT(line, 0);
    EXPECT_EQ(later->GetHeight() - first->GetHeight(), line);
}

// ---------------------------------------------------------------------------
// Drawing: the grey glyph of a large button until it is hot, the check mark
// of a down checked button
// ---------------------------------------------------------------------------

namespace {

// The colour at the middle of where the control drew its image.
testsupport::TRgb GlyphColour(TdxBarItemControl* control, const testsupport::TDib& dib) {
    // The pixel is read from the dib in the same coordinates as ImageBounds(), so the control must
    // have been painted into this dib at its item rectangle before. An image from 4 to 36 is read
    // at 20.
    const TRect image = control->ViewInfo()->ImageBounds();
    return dib.At((image.left + image.right) / 2, (image.top + image.bottom) / 2);
}

// A painter that draws every check mark as a black box and counts them.
class TCheckCountingPainter : public TdxBarPainter {
    AE_CLASS(TCheckCountingPainter, TdxBarPainter)
public:
    int marks = 0;
    // Draws 9 by 7 pixels times the scale, so 18 by 14 at scale 2. The black brush is a stock
    // object, which needs no DeleteObject. marks keeps growing over all paintings, so a case has
    // to start with a new painter.
    void PaintCheckMark(TdxBarItemControl* /*control*/, HDC dc, int x, int y, int scale) override {
        ++marks;
        const RECT box{x, y, x + 9 * scale, y + 7 * scale};
        FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
};

}  // namespace

// A glyph of one colour; its bottom-left pixel, the glyph's transparent
// colour, is white.
static std::unique_ptr<TBitmap> OpaqueSquare(int size, TColor colour) {
    auto bitmap = Square(size, colour);
    // Row size - 1 is the bottom one, so the pixel is (0, 31) for a size of 32. Left in the
    // glyph's colour, it would make that colour the transparent one and nothing of the square
    // would be drawn.
    bitmap->Canvas()->SetPixels(0, size - 1, clWhite);
    return bitmap;
}

TEST(ButtonControls, ALargeButtonWithAutoGrayScaleShowsItsGlyphGreyUntilHotAndThenItsHotGlyph) {
    const auto glyph = OpaqueSquare(32, clRed);
    const auto hotGlyph = OpaqueSquare(32, clBlue);
    const struct {
        bool autoGray;
        bool selected;
        const char* look;  // "grey", "red" or "blue"
    } cases[] = {
        {true, false, "grey"},
        {true, true, "blue"},
        {false, false, "red"},
        {false, true, "blue"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "auto grey " << c.autoGray << " selected " << c.selected);
        Fixture f;
        TObjectPtr<TTestBar> bar(f.NewBar(false));
        auto* item = f.NewItem<TdxBarLargeButton>(L"Save");
        item->SetLargeGlyph(glyph.get());
        item->SetHotGlyph(hotGlyph.get());
        item->SetAutoGrayScale(c.autoGray);
        f.Show(bar.get(), item, ivlDefault);
        bar->Layout();
        TdxBarItemControl* control = item->GetLinks(0)->Control();
        ASSERT_NE(control, nullptr);
        control->UpdateCalculations();
        // The selection comes before CalcDrawParams(), which records it in SelectedLook; the
        // painting then works from those recorded parameters.
        if (c.selected) bar->SelectItemControl(control);
        control->CalcDrawParams(true);
        EXPECT_EQ(control->DrawParams()->SelectedLook, c.selected);
        EXPECT_EQ(static_cast<TdxBarButtonLikeControlDrawParams*>(control->DrawParams())->GrayGlyph,
                  c.autoGray && !c.selected);
        testsupport::TDib dib(200, 120);
        PaintInto(control, dib, control->GetItemRect(), bar->GetItemsOrientation());
        const testsupport::TRgb p = GlyphColour(control, dib);
        SCOPED_TRACE(testing::Message() << "drawn " << int(p.r) << ", " << int(p.g) << ", " << int(p.b));
        const std::string look = c.look;
        if (look == "grey") {
            // Equal red, green and blue mean grey, but a grey window background would pass as
            // well; the limit of 200 below tells the darkened glyph from a light background.
            EXPECT_TRUE(p.r == p.g && p.g == p.b) << int(p.r) << ", " << int(p.g) << ", " << int(p.b);
            EXPECT_LT(p.r, 200) << "the red glyph in grey, not the background";
        } else if (look == "red") {
            EXPECT_TRUE(testsupport::Is(p, RGB(255, 0, 0)));
        } else {
            EXPECT_TRUE(testsupport::Is(p, RGB(0, 0, 255)));
        }
    }
}

TEST(ButtonControls, ADownCheckedButtonInAMenuIsDrawnWithItsCheckMark) {
    for (const bool down : {false, true}) {
        SCOPED_TRACE(down);
        Fixture f;
        TObjectPtr<TTestBar> bar(f.NewBar(true));
        // A new painter in each round counts from zero. It is declared after bar and so destroyed
        // first, which is why it is detached from the window at the end of the round.
        TObjectPtr<TCheckCountingPainter> painter(new TCheckCountingPainter());
        bar->SetOwnPainter(painter.get());
        auto* item = f.NewItem<TdxBarButton>(L"Bold");
        item->SetButtonStyle(bsChecked);
        item->SetDown(down);
        TdxBarItemControl* control = f.Show(bar.get(), item);
        bar->Layout();
        control->UpdateCalculations();
        EXPECT_EQ(static_cast<TdxBarButtonLikeControlDrawParams*>(control->DrawParams())->DownLook, down);
        testsupport::TDib dib(200, 40);
        PaintInto(control, dib, control->GetItemRect(), dxBarPaintTypeMenu);
        EXPECT_EQ(painter->marks, down ? 1 : 0);
        bar->SetOwnPainter(nullptr);
    }
}

// ---------------------------------------------------------------------------
// Activation: opening a drop-down at once or 400 ms later, closing it
// ---------------------------------------------------------------------------

namespace {

// A drop-down button whose drop-down is a flag: opening sets MenuOpen and
// counts, closing counts.
class TRecordingButtonControl : public TdxBarButtonControl {
    AE_CLASS(TRecordingButtonControl, TdxBarButtonControl)
    AE_CONSTRUCTORS(TRecordingButtonControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TRecordingButtonControl(TdxBarItemLink* link) : TdxBarButtonControl(link) {}
    int dropDowns = 0;
    int closes = 0;
    // Does nothing when already open, so dropDowns counts openings and not requests. MenuOpen
    // takes the place of a real menu window, and HasDropDownPart() answers from it.
    void DoDropDown(bool /*byMouse*/) override {
        if (MenuOpen) return;
        ++dropDowns;
        MenuOpen = true;
    }
    // Counts the request first and leaves the closing itself to the base class, so the tests still
    // go through the real closing code.
    void CloseDropDown(bool closeMenu) override {
        ++closes;
        TdxBarButtonControl::CloseDropDown(closeMenu);
    }
    bool HasDropDownPart() override { return MenuOpen; }
};

// A class of its own lets the fixture register the recording control for it without touching the
// control that TdxBarButton is registered with.
class TRecordingButton : public TdxBarButton {
    AE_CLASS(TRecordingButton, TdxBarButton)
public:
    explicit TRecordingButton(TComponent* owner) : TdxBarButton(owner) {}
};

struct ActivationFixture : Fixture {
    ActivationFixture() {
        dxBarRegisterItem(TRecordingButton::StaticClass(), TRecordingButtonControl::StaticClass(), false);
    }
    // The body of a derived destructor runs before the base fixture is destroyed; the windows,
    // declared after the fixture in each test, are gone by then.
    ~ActivationFixture() { dxBarUnregisterItem(TRecordingButton::StaticClass()); }

    // The static_cast holds because the constructor registered TRecordingButtonControl for this
    // item class. Layout() and UpdateCalculations() run before the control is handed back, so its
    // rectangles and parts can be read at once.
    TRecordingButtonControl* ShowDropDown(TTestBar* bar, const std::wstring& caption = L"Paste",
                                          TdxBarButtonStyle style = bsDropDown) {
        auto* item = NewItem<TRecordingButton>(caption);
        item->SetButtonStyle(style);
        auto* control = static_cast<TRecordingButtonControl*>(Show(bar, item));
        bar->Layout();
        control->UpdateCalculations();
        return control;
    }
};

}  // namespace

TEST(ButtonControls, ActivatingADropDownButtonOpensItAtOnceOrAfterTheDelayByWindowKindAndMode) {
    // On a toolbar the pressed mode alone decides: it opens without being asked to at once, and
    // without it even immediately = true opens nothing. In a menu immediately chooses between
    // opening now and waiting.
    const struct {
        const char* name;
        bool menu;
        bool pressedMode;
        bool immediately;
        bool openNow;
        bool pending;
    } cases[] = {
        {"menu, asked at once", true, false, true, true, false},
        {"menu, by the mouse passing", true, false, false, false, true},
        {"toolbar in pressed mode", false, true, false, true, false},
        {"toolbar not pressed", false, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ActivationFixture f;
        TObjectPtr<TTestBar> bar(f.NewBar(c.menu));
        TRecordingButtonControl* control = f.ShowDropDown(bar.get());
        bar->SetPressedByMouse(c.pressedMode);
        control->ControlActivate(c.immediately, true);
        // Being active and being open are separate: the control is active in every row, also where
        // nothing opens.
        EXPECT_TRUE(control->ActiveState());
        EXPECT_EQ(control->dropDowns, c.openNow ? 1 : 0);
        // PendingActivation() is static, one slot shared by all controls, so the comparison also
        // shows whose opening is waiting.
        EXPECT_EQ(TdxBarButtonLikeControl::PendingActivation() == control, c.pending);
        if (c.pending) {
            EXPECT_TRUE(testsupport::PumpUntil([&] { return control->dropDowns == 1; }, 5000));
            EXPECT_EQ(TdxBarButtonLikeControl::PendingActivation(), nullptr);
        }
        EXPECT_EQ(TdxBarButtonLikeControl::PendingActivation(), nullptr);
    }
}

TEST(ButtonControls, InAMenuAnOpenDropDownClosesAfterTheDelayAndOpeningAnotherClosesItFirst) {
    ActivationFixture f;
    TObjectPtr<TTestBar> bar(f.NewBar(true));
    TRecordingButtonControl* first = f.ShowDropDown(bar.get(), L"Paste");
    TRecordingButtonControl* second = f.ShowDropDown(bar.get(), L"Insert");
    first->ControlActivate(true, true);
    ASSERT_TRUE(first->IsDroppedDownPart());

    // Leaving it: it closes 400 ms later.
    first->ControlInactivate(false);
    // The false asked for closing after the delay and not at once; the control waits in the static
    // slot, and its drop-down stays open until the delay is over.
    EXPECT_EQ(TdxBarButtonLikeControl::PendingDeactivation(), first);
    EXPECT_TRUE(first->IsDroppedDownPart()) << "still open meanwhile";
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !first->IsDroppedDownPart(); }, 5000));
    EXPECT_EQ(TdxBarButtonLikeControl::PendingDeactivation(), nullptr);

    // Leaving it again, then opening the next at once: the first closes
    // before the second opens, and nothing stays pending.
    first->ControlActivate(true, true);
    first->ControlInactivate(false);
    ASSERT_EQ(TdxBarButtonLikeControl::PendingDeactivation(), first);
    // No messages are pumped between here and the checks, so the first drop-down has to close
    // inside this call and not through its delay.
    second->ControlActivate(true, true);
    EXPECT_FALSE(first->IsDroppedDownPart());
    EXPECT_TRUE(second->IsDroppedDownPart());
    EXPECT_EQ(TdxBarButtonLikeControl::PendingDeactivation(), nullptr);

    // A closed drop-down waits for nothing; a control that goes takes what
    // is pending for it along.
    second->ControlInactivate(true);
    first->ControlInactivate(false);
    EXPECT_EQ(TdxBarButtonLikeControl::PendingDeactivation(), nullptr);
    second->ControlActivate(false, true);
    ASSERT_EQ(TdxBarButtonLikeControl::PendingActivation(), second);
    // After this, second points to a freed control. If the slot still held it, the delayed opening
    // would be run on freed memory.
    second->ItemLink()->FreeControl();
    EXPECT_EQ(TdxBarButtonLikeControl::PendingActivation(), nullptr);
}

TEST(ButtonControls, TheDropDownKeysOpenADropDownButtonUpAndDownOnAToolbarRightInAMenu) {
    const struct {
        bool menu;
        bool dropDown;
        WORD key;
        bool wanted;
    } cases[] = {
        {false, true, VK_DOWN, true}, {false, true, VK_UP, true},    {false, true, VK_RIGHT, false},
        {true, true, VK_RIGHT, true}, {true, true, VK_DOWN, false},  {false, false, VK_DOWN, false},
        {true, false, VK_RIGHT, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "menu " << c.menu << " drop-down " << c.dropDown << " key " << c.key);
        ActivationFixture f;
        TObjectPtr<TTestBar> bar(f.NewBar(c.menu));
        TRecordingButtonControl* control =
            f.ShowDropDown(bar.get(), L"Paste", c.dropDown ? bsDropDown : bsDefault);
        // WantsKey() only answers while KeyDown() acts; both are checked against wanted, so the
        // two can't drift apart. A refused key must neither open anything nor switch the window
        // into its pressed mode.
        EXPECT_EQ(control->WantsKey(c.key), c.wanted);
        WORD key = c.key;
        control->KeyDown(key, 0);
        EXPECT_EQ(control->dropDowns, c.wanted ? 1 : 0);
        EXPECT_EQ(bar->PressedByMouse(), c.wanted) << "a key press puts the window into its pressed mode";
    }
}

// ---------------------------------------------------------------------------
// Fading
// ---------------------------------------------------------------------------

TEST(ButtonControls, EnteringAControlFadesItInAndLeavingItFadesItOutOnlyWithAPainterThatFades) {
    if (!GdiPlusAvailable()) GTEST_SKIP() << "GDI+ is not available";
    // The fader runs only with the menu animation on and more than 16 bits
    // per pixel; the test prefix has the animation off.
    TSystemFactsScope facts;
    // Both facts are overridden for the lifetime of the scope object, so the outcome doesn't hang
    // on the settings of the machine.
    facts.SetSystemParameter(SPI_GETMENUANIMATION, {1, 0, 0, 0});
    facts.SetScreenBitsPerPixel(32);
    for (const bool fadingPainter : {false, true}) {
        SCOPED_TRACE(fadingPainter);
        Fixture f;
        TObjectPtr<TTestBar> bar(f.NewBar(false));
        bar->Fades = true;
        TObjectPtr<TFadingPainter> painter(new TFadingPainter());
        if (fadingPainter) bar->SetOwnPainter(painter.get());
        TdxBarItemControl* control = f.Show(bar.get(), f.NewItem<TdxBarButton>(L"Open"));
        bar->Layout();
        control->UpdateCalculations();
        testsupport::TDib dib(200, 60);
        const TRect r = control->GetItemRect();
        // This first painting sets the look a later one is compared with; a fade starts only when
        // the look has changed since the last painting.
        PaintInto(control, dib, r, dxBarPaintTypeToolbar);
        EXPECT_EQ(dxFader()->FindElement(control), nullptr) << "nothing changed yet";

        bar->SelectItemControlByMouse(control);
        control->SetHotPartIndex(0);
        PaintInto(control, dib, r, dxBarPaintTypeToolbar);
        TdxFadingElement* in = dxFader()->FindElement(control);
        if (fadingPainter) {
            ASSERT_NE(in, nullptr);
            EXPECT_EQ(in->FrameCount(), TdxFadingOptions::DefaultFadeInFrameCount);
            EXPECT_EQ(painter->imagePairs, 1);
            // The images are the control's size and opaque.
            TBitmap* normal = nullptr;
            TBitmap* hot = nullptr;
            // Calling GetFadingImages() directly makes the painter draw and count another pair,
            // and hands over two new bitmaps that the caller must delete, hence the unique_ptrs.
            control->GetFadingImages(normal, hot);
            const std::unique_ptr<TBitmap> keepNormal(normal), keepHot(hot);
            ASSERT_TRUE(normal && hot);
            EXPECT_EQ(normal->Width(), r.right - r.left);
            EXPECT_EQ(hot->Height(), r.bottom - r.top);
            EXPECT_TRUE(IsOpaque32(normal));
            EXPECT_TRUE(IsOpaque32(hot));
            // Takes back the count of the extra pair requested by the check itself, so the fade
            // out below has to bring it to exactly 2.
            painter->imagePairs = 1;
        } else {
            EXPECT_EQ(in, nullptr);
        }

        bar->SelectItemControlByMouse(nullptr);
        control->SetHotPartIndex(-1);
        PaintInto(control, dib, r, dxBarPaintTypeToolbar);
        TdxFadingElement* out = dxFader()->FindElement(control);
        if (fadingPainter) {
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(out->FrameCount(), TdxFadingOptions::DefaultFadeOutFrameCount);
            EXPECT_EQ(painter->imagePairs, 2);
        } else {
            EXPECT_EQ(out, nullptr);
            EXPECT_EQ(painter->imagePairs, 0);
        }
        // Fades still running refer to the control, so they are dropped before the control, and
        // the painter that drew their images, go away at the end of the round.
        dxFader()->DropAll();
        bar->SetOwnPainter(nullptr);
    }
}

namespace {

// A fading painter that draws a button's glyph frame and its drop-down
// part in one colour per look: red normal, blue drawn selected. Themed or
// not, as asked.
class TLookColourPainter : public TFadingPainter {
    AE_CLASS(TLookColourPainter, TFadingPainter)
public:
    static constexpr COLORREF Normal = RGB(255, 0, 0);
    static constexpr COLORREF Hot = RGB(0, 0, 255);
    bool Themed = false;
    bool UsesThemedBackground() override { return Themed; }
    // Fills the whole of r in the colour of SelectedLook, so a single pixel shows which look was
    // drawn: pure blue when selected, pure red otherwise.
    void DrawButtonGlyphFrame(TdxBarItemControl* /*control*/, HDC dc, const TRect& /*r1*/, const TRect& /*r2*/,
                              const TRect& r, TdxBarItemControlDrawParams* drawParams) override {
        Fill(dc, r, drawParams->SelectedLook);
    }
    void DrawSplitArrowPart(TdxBarItemControlDrawParams* drawParams, const TRect& r) override {
        // The arrow part is the last ArrowWidth columns of r: with r.right at 60 and a width of 11
        // it covers x from 49 to 59.
        const int width = static_cast<TdxBarButtonLikeControlDrawParams*>(drawParams)->ArrowWidth;
        Fill(drawParams->DrawCanvas->GetHandle(), TRect{r.right - width, r.top, r.right, r.bottom},
             drawParams->SelectedLook);
    }

private:
    static void Fill(HDC dc, const TRect& r, bool hot) {
        HBRUSH brush = CreateSolidBrush(hot ? Hot : Normal);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
};

}  // namespace

// While a button fades, the painter draws the fade's frame where the fading
// look stands for the button's own: the drop-down part, and over a themed
// background the glyph frame; without a themed background the glyph frame
// is drawn in the button's present look.
TEST(ButtonControls, AFadingButtonShowsTheFadesFrameInItsDropDownPartAndOverAThemedBackgroundInItsGlyphArea) {
    if (!GdiPlusAvailable()) GTEST_SKIP() << "GDI+ is not available";
    TSystemFactsScope facts;
    facts.SetSystemParameter(SPI_GETMENUANIMATION, {1, 0, 0, 0});
    facts.SetScreenBitsPerPixel(32);
    for (const bool themed : {false, true}) {
        SCOPED_TRACE(themed ? "themed background" : "plain background");
        ActivationFixture f;
        TObjectPtr<TTestBar> bar(f.NewBar(false));
        bar->Fades = true;
        TObjectPtr<TLookColourPainter> painter(new TLookColourPainter());
        painter->Themed = themed;
        bar->SetOwnPainter(painter.get());
        TdxBarItemControl* control = f.ShowDropDown(bar.get(), L"");
        const TRect r = control->GetItemRect();
        const int arrowWidth = static_cast<TdxBarButtonLikeControlDrawParams*>(control->DrawParams())->ArrowWidth;
        testsupport::TDib dib(r.right + 10, r.bottom + 10);
        PaintInto(control, dib, r, dxBarPaintTypeToolbar);
        ASSERT_TRUE(testsupport::Is(dib.At(r.left + 1, r.top + 1), TLookColourPainter::Normal));
        ASSERT_EQ(dxFader()->FindElement(control), nullptr);

        // Hot now: the fade starts from the normal look, its first frame
        // being that look exactly.
        bar->SelectItemControlByMouse(control);
        control->SetHotPartIndex(0);
        PaintInto(control, dib, r, dxBarPaintTypeToolbar);
        ASSERT_NE(dxFader()->FindElement(control), nullptr);
        // Half the arrow width in from the right edge lies inside the arrow part: 11 / 2 is 5, so
        // the pixel is at r.right - 5, between r.right - 11 and the edge.
        EXPECT_TRUE(testsupport::Is(dib.At(r.right - arrowWidth / 2, r.top + 1), TLookColourPainter::Normal))
            << "the drop-down part shows the fade";
        // The button is hot already. Red here means the fade's first frame was drawn, blue that
        // the painter drew the present look itself, which happens when the background isn't
        // themed.
        EXPECT_TRUE(testsupport::Is(dib.At(r.left + 1, r.top + 1),
                                    themed ? TLookColourPainter::Normal : TLookColourPainter::Hot))
            << "the glyph area";
        // With the fade gone and the state unchanged, the same painting must give blue in both
        // places, which shows that the red above came from the fade.
        dxFader()->DropAll();
        PaintInto(control, dib, r, dxBarPaintTypeToolbar);
        EXPECT_TRUE(testsupport::Is(dib.At(r.right - arrowWidth / 2, r.top + 1), TLookColourPainter::Hot))
            << "without a fade, the part's own look";
        EXPECT_TRUE(testsupport::Is(dib.At(r.left + 1, r.top + 1), TLookColourPainter::Hot));
        bar->SetOwnPainter(nullptr);
    }
}

// ---------------------------------------------------------------------------
// Release, caption flags, button states, the separator's font
// ---------------------------------------------------------------------------

TEST(ButtonControls, AReleaseLeavesThePressedModeOrReselectsTheControlOrGivesUpTheKeyboardModeButNeverConsumesIt) {
    enum Selection { Other, This, None };
    const struct {
        const char* name;
        bool dropDown;
        bool open;
        int hotPart;
        bool byMouse;
        unsigned options;
        bool pressedModeAfter;
        bool activeAfter;
        Selection selected;
    } cases[] = {
        {"by the keyboard: the base", false, false, 0, false, 19, false, true, This},
        {"a plain button by the mouse", false, false, 0, true, 19, true, true, Other},
        {"an open split button, main part", true, true, 0, true, 19, true, true, This},
        {"an open split button, main part, option 0x200", true, true, 0, true, 19 | 0x200, true, false, This},
        {"an open split button, arrow part", true, true, 1, true, 19, true, false, None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ActivationFixture f;
        TObjectPtr<TTestBar> bar(f.NewBar(false));
        bar->Options = c.options;
        TRecordingButtonControl* control =
            f.ShowDropDown(bar.get(), L"Paste", c.dropDown ? bsDropDown : bsDefault);
        TRecordingButtonControl* other = f.ShowDropDown(bar.get(), L"Copy", bsDefault);
        // Another control is selected and active at the start, so the three outcomes can be told
        // apart: Other means the release left the selection alone, This that the released control
        // took it, None that it was cleared.
        bar->SelectAndActivateControl(other);
        bar->SetPressedByMouse(true);
        // Set directly instead of through DoDropDown(), so just the open state is there and no
        // activation comes with it.
        control->MenuOpen = c.open;
        control->SetHotPartIndex(c.hotPart);
        // Starts as true so that the check shows ControlUnclick() really writes false and doesn't
        // merely leave the variable alone.
        bool handled = true;
        control->ControlUnclick(c.byMouse, handled);
        EXPECT_FALSE(handled) << "the caller carries on";
        EXPECT_EQ(bar->PressedByMouse(), c.pressedModeAfter);
        // With option 0x200 the window is no longer active while the control is still selected, so
        // the two are checked separately; on the arrow part both go.
        EXPECT_EQ(bar->IsActivated(), c.activeAfter);
        TdxBarItemControl* expected = c.selected == This ? control : c.selected == Other ? other : nullptr;
        EXPECT_EQ(bar->GetSelectedControl(), expected);
        bar->ChangeActive(false);
    }
}

namespace {

// A flat painter that may draw selected captions and that may report
// button states of its own.
class TFlatPainter : public TdxBarPainter, public IdxBarButtonStatePainter {
    AE_CLASS(TFlatPainter, TdxBarPainter)
public:
    int captionMode = 0;
    int buttonState = -1;  // -1: reports no states
    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    // -1 is the customary answer of an object without reference counting: releasing the interface
    // never frees the painter, which belongs to its TObjectPtr.
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override {
        // Offers the interface only while a state is set, so one class serves as a painter with
        // states and as one without. The static_cast matters with two bases: it yields the address
        // of the interface part, which a plain this stored in a void pointer would not.
        if (iid == IdxBarButtonStatePainter::IID && buttonState >= 0) {
            obj = static_cast<IdxBarButtonStatePainter*>(this);
            return true;
        }
        return TdxBarPainter::GetInterface(iid, obj);
    }
    bool IsFlatButtonLook() override { return true; }
    int SelectedCaptionMode(TdxBarItemControl* /*control*/) override { return captionMode; }
    int GetButtonState(TdxBarItemControl* /*control*/) override { return buttonState; }
};

}  // namespace

TEST(ButtonControls, TheCaptionIsSelectedWhenDownAndSelectedOrByThePaintersModeAndFlatOtherwise) {
    // Read together the rows say: with a flat painter the caption is selected when the button is
    // selected and either down or in caption mode 1. With the base painter it isn't selected even
    // when both hold. FlatCaption is the opposite of SelectedCaption in every row.
    const struct {
        const char* name;
        bool flatPainter;
        int captionMode;
        bool down;
        bool selected;
        bool selectedCaption;
        bool flatCaption;
    } cases[] = {
        {"base painter, down and selected", false, 0, true, true, false, true},
        {"flat, down and selected", true, 0, true, true, true, false},
        {"flat, down only", true, 0, true, false, false, true},
        {"flat, selected only", true, 0, false, true, false, true},
        {"flat, selected only, caption mode 1", true, 1, false, true, true, false},
        {"flat, neither, caption mode 1", true, 1, false, false, false, true},
    };
    if (ColorToRGB(clBtnFace) == RGB(255, 255, 255)) GTEST_SKIP() << "a high-contrast scheme";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        TObjectPtr<TTestBar> bar(f.NewBar(false));
        TObjectPtr<TFlatPainter> painter(new TFlatPainter());
        painter->captionMode = c.captionMode;
        if (c.flatPainter) bar->SetOwnPainter(painter.get());
        auto* item = f.NewItem<TdxBarButton>(L"Bold");
        item->SetButtonStyle(bsChecked);
        item->SetDown(c.down);
        TdxBarItemControl* control = f.Show(bar.get(), item);
        if (c.selected) bar->SelectItemControl(control);
        control->CalcDrawParams(true);
        const auto* params = static_cast<TdxBarButtonLikeControlDrawParams*>(control->DrawParams());
        EXPECT_EQ(params->SelectedCaption, c.selectedCaption);
        EXPECT_EQ(params->FlatCaption, c.flatCaption);
        bar->SetOwnPainter(nullptr);
    }
}

TEST(ButtonControls, APainterWithButtonStatesDecidesWhetherAButtonIsDrawnSelected) {
    // With -1 the painter offers no states and the window's selection decides. Otherwise the
    // painter's state overrules it in both directions: 2, 3 and 7 draw an unselected button as
    // selected, 0 and 1 draw a selected one as not.
    const struct {
        int state;
        bool selectedInWindow;
        bool drawnSelected;
    } cases[] = {
        {-1, true, true}, {-1, false, false}, {2, false, true}, {3, false, true},
        {7, false, true}, {1, true, false},   {0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " selected " << c.selectedInWindow);
        Fixture f;
        TObjectPtr<TTestBar> bar(f.NewBar(false));
        TObjectPtr<TFlatPainter> painter(new TFlatPainter());
        // Set before the painter is attached, as GetInterface() reads it to decide whether to
        // offer the states at all.
        painter->buttonState = c.state;
        bar->SetOwnPainter(painter.get());
        TdxBarItemControl* control = f.Show(bar.get(), f.NewItem<TdxBarButton>(L"Bold"));
        if (c.selectedInWindow) bar->SelectItemControl(control);
        control->CalcDrawParams(true);
        EXPECT_EQ(control->IsDrawnSelected(), c.drawnSelected);
        bar->SetOwnPainter(nullptr);
    }
}

TEST(ButtonControls, ASeparatorCaptionIsMeasuredBoldUnlessItsStyleGivesAFont) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar(true));
    // The button has the same text and window as the separator, so the font is the one thing that
    // can make the widths differ.
    TdxBarItemControl* plain = f.Show(bar.get(), f.NewItem<TdxBarButton>(L"Recent files"));
    TdxBarItemControl* separator = f.Show(bar.get(), f.NewItem<TdxBarSeparator>(L"Recent files"), ivlDefault);
    const std::wstring text = L"Recent files";
    const int plainWidth = plain->GetTextWidth(text);
    EXPECT_GT(separator->GetTextWidth(text), plainWidth) << "bold";
    // Both controls measure for the same window, so a bold font left on its canvas by the
    // separator would widen this second measurement; the style bit is then checked on the canvas
    // itself.
    EXPECT_EQ(plain->GetTextWidth(text), plainWidth) << "the canvas font is back to plain afterwards";
    EXPECT_EQ(bar->GetCanvas()->GetFont()->Style() & fsBold, 0u);
}
