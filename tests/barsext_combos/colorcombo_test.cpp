// The colour combo: its entries, Color, ItemIndex, Text and change events
// (the automatic entry, colours of no entry, the drop-down count and the
// stored texts), the texts taken again from the resource strings, its
// entries drawn into a 32-bit DIB, the colour dialog opened by a click on
// the item and by the custom-colour button on a toolbar (scripted), and the
// button's part and face.
#include "../support/combofixture.h"

#include "../support/barsextenvironment.h"
#include "../support/menudriver.h"
#include "../support/storedform.h"

#include "platform/controls/dialogs.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/painter/dxBarPainter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Runs while the program's statics are initialised, before any test starts; the bool is there only
// to give the call a place to run. The tests in fontimagecombo_test.cpp rely on this one
// registration too.
static const bool barsExtStarted = testsupport::AddBarsExtEnvironment();

namespace colorcombo_test {

using combotest::TDibCanvas;
using combotest::TProbe;
using testsupport::Is;

// The form comes first because the manager and the combo take form.get() in their own
// initialisers. Neither is deleted here: they go with the form, as the listener test shows by its
// count dropping when a Counted ends.
struct Counted {
    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    TdxBarManager* manager = new TdxBarManager(form.get());
    TProbe<TdxBarColorCombo>* combo = new TProbe<TdxBarColorCombo>(form.get());
    int changes = 0;
    Counted() {
        combo->SetCategory(0);
        // The handler holds this, so a Counted must stay where it was built; a copy's combo would
        // still count into the first object.
        combo->OnChange = [this](TObject*) { ++changes; };
    }
};

TEST(ColorCombo, StartsWithTheSixteenColoursAndBlackChosen) {
    Counted f;
    // These positions are the base for the indexes in the other tests: Black 0, Red 9 and White 15
    // without the automatic entry, each one higher when that entry stands at 0.
    ASSERT_EQ(f.combo->Items()->Count(), 16);
    EXPECT_EQ(f.combo->Items()->Strings(0), L"Black");
    EXPECT_EQ(f.combo->Items()->Strings(9), L"Red");
    EXPECT_EQ(f.combo->Items()->Strings(15), L"White");
    EXPECT_EQ(f.combo->ItemIndex(), 0);
    EXPECT_EQ(f.combo->Color(), clBlack);
    EXPECT_EQ(f.combo->Text(), L"Black");
    EXPECT_EQ(f.combo->DropDownCount(), 16);
    EXPECT_FALSE(f.combo->ShowEditor());
    EXPECT_EQ(f.combo->AutoColor(), clWindowText);
    EXPECT_EQ(f.combo->AutoColorText(), L"(automatic)");
    EXPECT_EQ(f.combo->CustomColorText(), L"(custom)");
    EXPECT_EQ(f.combo->Glyph()->Width(), 16);
}

// Each row sets up the automatic entry, runs one action and compares index, colour, text and
// number of change events. With the entry shown, Red moves from 9 to 10; if Red is itself the
// automatic colour, the automatic entry at 0 wins over the table entry at 10.
TEST(ColorCombo, ColourValuesSelectTheirEntriesAndFireTheChangeEvent) {
    const struct {
        const char* name;
        bool showAutoColor;
        TColor autoColor;
        std::function<void(TdxBarColorCombo*)> action;
        // -1 stands for a colour that no entry has; the text is then empty while Color still holds
        // the value.
        int itemIndex;
        TColor color;
        std::wstring text;
        int changes;
    } cases[] = {
        {"red", false, clWindowText, [](TdxBarColorCombo* c) { c->SetColor(clRed); }, 9, clRed, L"Red", 1},
        {"red after the automatic entry", true, clWindowText, [](TdxBarColorCombo* c) { c->SetColor(clRed); }, 10,
         clRed, L"Red", 1},
        {"the automatic colour", true, clRed, [](TdxBarColorCombo* c) { c->SetColor(clRed); }, 0, clRed,
         L"(automatic)", 1},
        {"the automatic colour as a system colour", true, clBtnFace,
         [](TdxBarColorCombo* c) { c->SetColor(clBtnFace); }, 0, clBtnFace, L"(automatic)", 1},
        {"a colour of no entry", false, clWindowText, [](TdxBarColorCombo* c) { c->SetColor(0x123456); }, -1,
         0x123456, L"", 1},
        {"two colours of no entry", false, clWindowText,
         [](TdxBarColorCombo* c) {
             // Both colours leave the index at -1, yet two events are expected: the event follows
             // the colour, not the index. An event tied to the index alone would fire once here,
             // on the step from 0 to -1.
             c->SetColor(0x123456);
             c->SetColor(0x654321);
         },
         -1, 0x654321, L"", 2},
        {"the same colour again", false, clWindowText, [](TdxBarColorCombo* c) { c->SetColor(clBlack); }, 0,
         clBlack, L"Black", 0},
        {"an entry chosen", true, clWindowText, [](TdxBarColorCombo* c) { c->SetItemIndex(13); }, 13, clBlue, L"Blue",
         1},
        {"the automatic entry chosen", true, clTeal, [](TdxBarColorCombo* c) { c->SetItemIndex(0); }, 0, clTeal,
         L"(automatic)", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Counted f;
        f.combo->SetShowAutoColor(c.showAutoColor);
        f.combo->SetAutoColor(c.autoColor);
        // Showing the entry and setting its colour may fire the event themselves, so the count is
        // cleared after the setup and covers the action alone. For "the same colour again" the
        // combo still has its initial black and the count must stay 0.
        f.changes = 0;
        c.action(f.combo);
        EXPECT_EQ(f.combo->ItemIndex(), c.itemIndex);
        EXPECT_EQ(f.combo->Color(), c.color);
        EXPECT_EQ(f.combo->Text(), c.text);
        EXPECT_EQ(f.changes, c.changes);
    }
}

// Showing or hiding the automatic entry chooses the entry of the colour
// again as a choice of its own: the colour becomes the entry's (a system
// colour of an entry's value turns into the entry's plain colour).
TEST(ColorCombo, TogglingTheAutomaticEntryTakesTheColourOfTheEntryChosen) {
    // Teal is entry 6 of the table. While it is also the automatic colour and that entry is shown,
    // entry 0 is chosen; hiding the entry must land on 6. The button-text rows need a system whose
    // button text is black, as they expect the Black entry: 1 with the automatic entry, 0 without.
    const struct {
        const char* name;
        bool showAutoColor;  // before the toggle
        TColor color;
        TColor colorAfter;
        int itemIndexAfter;
    } cases[] = {
        {"the automatic colour", true, clTeal, clTeal, 6},
        {"a system colour of an entry, shown", false, clBtnText, clBlack, 1},
        {"a system colour of an entry, hidden", true, clBtnText, clBlack, 0},
        {"a colour of no entry", false, 0x654321, 0x654321, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Counted f;
        f.combo->SetShowAutoColor(c.showAutoColor);
        f.combo->SetAutoColor(clTeal);
        f.combo->SetColor(c.color);
        // Shows that the system colour is still held as it was given just before the toggle, so a
        // change to plain black found afterwards comes from the toggle and not from SetColor.
        ASSERT_EQ(f.combo->Color(), c.color);
        f.combo->SetShowAutoColor(!c.showAutoColor);
        EXPECT_EQ(f.combo->ItemIndex(), c.itemIndexAfter);
        EXPECT_EQ(f.combo->Color(), c.colorAfter);
    }
}

TEST(ColorCombo, TheAutomaticEntryMovesTheDefaultDropDownCountOnly) {
    // The count follows the entry only while it equals the current default, 16 or 17. So 16 goes
    // to 17 and back, and 10 stays 10. A count of 17 set beforehand stays 17 on showing, but is
    // then the same as the default and drops to 16 on hiding.
    const struct {
        int dropDownCount;
        int withAutoColor;
        int withoutAgain;
    } cases[] = {{16, 17, 16}, {10, 10, 10}, {17, 17, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dropDownCount);
        Counted f;
        // Set before the entry is shown, so that the value is first measured against the default
        // of 16.
        f.combo->SetDropDownCount(c.dropDownCount);
        f.combo->SetShowAutoColor(true);
        EXPECT_EQ(f.combo->DropDownCount(), c.withAutoColor);
        EXPECT_EQ(f.combo->Items()->Count(), 17);
        EXPECT_EQ(f.combo->Items()->Strings(0), L"(automatic)");
        f.combo->SetShowAutoColor(false);
        EXPECT_EQ(f.combo->DropDownCount(), c.withoutAgain);
        EXPECT_EQ(f.combo->Items()->Strings(0), L"Black");
    }
}

TEST(ColorCombo, TextsAreStoredOnlyWhenAssignedAndTheDropDownCountOnlyWhenNotItsDefault) {
    Counted f;
    f.combo->SetName(L"ColorCombo1");
    f.combo->SetShowAutoColor(true);
    // The combo is written anew at each call, so every search below sees the state of that moment
    // and not an earlier copy.
    const auto stored = [&] { return testsupport::WriteStored(f.combo); };
    EXPECT_EQ(stored().find("AutoColorText"), std::string::npos);
    // The automatic entry is shown, so the count is 17 here. It must still be left out, which
    // shows that the default it is compared with moves along with the entry.
    EXPECT_EQ(stored().find("DropDownCount"), std::string::npos);
    EXPECT_EQ(stored().find("ShowEditor"), std::string::npos);

    f.combo->SetAutoColorText(L"Auto");
    EXPECT_EQ(f.combo->Items()->Strings(0), L"Auto");
    EXPECT_TRUE(f.combo->IsAutoColorTextAssigned());
    EXPECT_NE(stored().find("AutoColorText"), std::string::npos);

    // Assigning the very text of the resource string counts as not assigned: the text leaves the
    // stored form again and can follow the resource string later.
    f.combo->SetAutoColorText(L"(automatic)");
    EXPECT_FALSE(f.combo->IsAutoColorTextAssigned());
    EXPECT_EQ(stored().find("AutoColorText"), std::string::npos);

    f.combo->SetCustomColorText(L"other");
    EXPECT_NE(stored().find("CustomColorText"), std::string::npos);
    // 9 is neither 16 nor 17, so it differs from the default whether the automatic entry is shown
    // or not.
    f.combo->SetDropDownCount(9);
    EXPECT_NE(stored().find("DropDownCount"), std::string::npos);
}

TEST(ColorCombo, TheStoredFormBringsBackTheColourAndItsEntry) {
    const struct {
        const char* name;
        bool showAutoColor;
        TColor autoColor;
        TColor color;
        // The index expected after reading. In the second row red is also the automatic colour, so
        // 0 is right and 10 would mean that the colour was matched against the table alone.
        int itemIndex;
    } cases[] = {
        {"a table colour after the automatic entry", true, clWindowText, clRed, 10},
        {"the automatic colour", true, clRed, clRed, 0},
        {"a colour of no entry", false, clWindowText, 0x123456, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Counted source;
        source.combo->SetName(L"ColorCombo1");
        source.combo->SetShowAutoColor(c.showAutoColor);
        source.combo->SetAutoColor(c.autoColor);
        source.combo->SetColor(c.color);
        TMemoryStream stream;
        stream.WriteComponent(source.combo);
        Counted target;
        // Writing left the position at the end of the stream; without going back to the start
        // there would be nothing to read.
        stream.SetPosition(0);
        stream.ReadComponent(target.combo);
        EXPECT_EQ(target.combo->Color(), c.color);
        EXPECT_EQ(target.combo->ItemIndex(), c.itemIndex);
        EXPECT_EQ(target.combo->ShowAutoColor(), c.showAutoColor);
        // The source was given no count of its own, so the target has to arrive at the default
        // that belongs to the automatic entry it read.
        EXPECT_EQ(target.combo->DropDownCount(), c.showAutoColor ? 17 : 16);
    }
}

// The repository's texts changed under the combo (as a translation would):
// RefreshTexts is the listener's call, made directly since nothing in the
// program tells the listeners.
TEST(ColorCombo, RefreshedTextsReplaceTheUnassignedOnesAndKeepTheEntryWithoutAChange) {
    Counted f;
    EXPECT_GE(ResourceStringsRepositoryInstance()->ListenerCount(), 1);
    f.combo->SetShowAutoColor(true);
    f.combo->SetCustomColorText(L"mine");
    f.combo->SetColor(clRed);
    // SetColor(clRed) has fired the event already; from here on the count belongs to the refresh,
    // which must add nothing.
    f.changes = 0;
    // The two resource strings are shared by the whole program, so their pointers are kept and put
    // back right after the refresh, before any check. Later tests would otherwise find "Rot" in
    // place of "Red". It also proves that the combo has taken the new texts over, since the checks
    // run with the old ones in place again.
    const wchar_t* const red = dxSBAR_COLOR_STR_9.Text;
    const wchar_t* const automatic = dxSBAR_COLORAUTOTEXT.Text;
    dxSBAR_COLOR_STR_9.Text = L"Rot";
    dxSBAR_COLORAUTOTEXT.Text = L"(auto)";
    f.combo->RefreshTexts();
    dxSBAR_COLOR_STR_9.Text = red;
    dxSBAR_COLORAUTOTEXT.Text = automatic;
    EXPECT_EQ(f.combo->Items()->Strings(10), L"Rot");
    EXPECT_EQ(f.combo->Items()->Strings(0), L"(auto)");
    EXPECT_EQ(f.combo->AutoColorText(), L"(auto)");
    // A text that was assigned is not replaced by the refresh, unlike the automatic text, which
    // was left to the resource string.
    EXPECT_EQ(f.combo->CustomColorText(), L"mine");
    EXPECT_EQ(f.combo->ItemIndex(), 10);
    EXPECT_EQ(f.combo->Color(), clRed);
    EXPECT_EQ(f.changes, 0);
}

TEST(ColorCombo, ListensToTheResourceStringsWhileItLives) {
    TdxResourceStringsRepository* strings = ResourceStringsRepositoryInstance();
    // Other listeners may exist already, so the test compares with the count found here and not
    // with zero.
    const int before = strings->ListenerCount();
    {
        // The inner block ends the fixture, and its form and combo with it, before the last check.
        // A combo that stayed registered would leave the repository with a pointer to a freed
        // object.
        Counted f;
        EXPECT_EQ(strings->ListenerCount(), before + 1);
    }
    EXPECT_EQ(strings->ListenerCount(), before);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

TEST(ColorComboDrawing, AnEntryShowsAFramedSampleAndItsNameBesideIt) {
    Counted f;
    TDibCanvas out(160, 20);
    // The first argument of DrawItem is null in these tests; the picture lands on the canvas that
    // the probe was given as its target, so the target must be set before any drawing or
    // measuring.
    f.combo->target = out.Canvas();
    // The list and shadow colours may be system colours, while the pixels of the DIB are plain RGB
    // values; both are resolved once for the comparisons.
    const COLORREF list = ColorToRGB(out.ListColor());
    const COLORREF shadow = ColorToRGB(clBtnShadow);
    // One combo and one canvas serve all rows, so what a setup changes stays in force for the rows
    // after it. Each custom-state row therefore sets a colour of its own.
    const struct {
        const char* name;
        std::function<void()> setup;
        int index;
        // A TColor has blue in its high byte and red in its low one, so 0x123456 is expected on
        // the canvas as RGB(0x56, 0x34, 0x12).
        COLORREF sample;
        std::wstring text;
    } cases[] = {
        {"an entry", [] {}, 9, RGB(255, 0, 0), L"Red"},
        {"the custom state", [&] { f.combo->SetColor(0x123456); }, -1, RGB(0x56, 0x34, 0x12), L"(custom)"},
        {"a system colour in the custom state", [&] { f.combo->SetColor(clInfoBk); }, -1, ColorToRGB(clInfoBk),
         L"(custom)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.setup();
        out.Canvas()->SetBrushColor(out.ListColor());
        f.combo->DrawItem(nullptr, c.index, 0, out.Rect());
        // The layout checked in an entry 20 rows high: column 0 and row 0 keep the list colour,
        // the frame runs through column 1, row 1 and column 28, the sample fills 2 to 27 across
        // and 2 to 17 down, and column 29 is list colour again.
        EXPECT_TRUE(Is(out.Dib().At(0, 10), list));
        EXPECT_TRUE(Is(out.Dib().At(5, 0), list));
        EXPECT_TRUE(Is(out.Dib().At(1, 10), shadow));
        EXPECT_TRUE(Is(out.Dib().At(5, 1), shadow));
        EXPECT_TRUE(Is(out.Dib().At(28, 10), shadow));
        EXPECT_TRUE(Is(out.Dib().At(29, 10), list));
        EXPECT_TRUE(Is(out.Dib().At(2, 2), c.sample));
        EXPECT_TRUE(Is(out.Dib().At(27, 17), c.sample));
        // The name, one pixel into the text area right of the sample.
        EXPECT_FALSE(out.ColumnDiffers(30, list));
        // The text starts at column 31; two more columns are allowed because a glyph may leave
        // some space before its first ink.
        const int textLeft = out.FirstColumnDiffering(30, list);
        EXPECT_GE(textLeft, 31);
        EXPECT_LE(textLeft, 33);
        const int textWidth = out.Canvas()->GetTextWidth(c.text);
        // The text is not read but measured: nothing may be drawn beyond the width of the expected
        // name. "(custom)" drawn in place of "Red" would reach further right and fail here.
        EXPECT_EQ(out.FirstColumnDiffering(31 + textWidth + 1, list), -1);
    }
}

TEST(ColorComboDrawing, AColourOutsideTheSystemRangeDrawsNoSampleAndTheTextAtTheLeft) {
    Counted f;
    TDibCanvas out(160, 20);
    f.combo->target = out.Canvas();
    // Such a value is no system colour: as an RGB value it is black, so it
    // selects "Black"; the custom state draws it all the same.
    f.combo->SetColor(0xFF000020);
    f.combo->DrawItem(nullptr, -1, 0, out.Rect());
    const COLORREF list = ColorToRGB(out.ListColor());
    // With a sample, column 1 would hold its frame and the text would start at 31 or later. Here
    // the text itself has to start within columns 1 to 3, the same one-pixel inset counted from
    // the left edge.
    EXPECT_FALSE(out.ColumnDiffers(0, list));
    const int textLeft = out.FirstColumnDiffering(0, list);
    EXPECT_GE(textLeft, 1);
    EXPECT_LE(textLeft, 3);
}

TEST(ColorComboDrawing, TheFocusedEntryHasAFocusRectangleOverTheWholeEntry) {
    Counted f;
    // The same entry is drawn twice, on canvases of the same size, with only the focus state
    // changed, so a differing pixel can come from nothing else. The tolerance of 0 below lets no
    // difference pass unseen.
    TDibCanvas plain(160, 20);
    TDibCanvas focused(160, 20);
    f.combo->target = plain.Canvas();
    f.combo->DrawItem(nullptr, 3, 0, plain.Rect());
    f.combo->target = focused.Canvas();
    f.combo->DrawItem(nullptr, 3, odFocused, focused.Rect());
    // The dotted frame changes pixels along all four edges.
    const auto differs = [&](int x, int y) { return !testsupport::Near(focused.Dib().At(x, y), plain.Dib().At(x, y), 0); };
    // The frame is dotted, so no particular pixel of an edge can be relied on; one differing pixel
    // on each edge is enough.
    bool top = false, bottom = false, left = false, right = false;
    for (int x = 0; x < 160; ++x) {
        top = top || differs(x, 0);
        bottom = bottom || differs(x, 19);
    }
    for (int y = 0; y < 20; ++y) {
        left = left || differs(0, y);
        right = right || differs(159, y);
    }
    EXPECT_TRUE(top && bottom && left && right);
    // A pixel in the middle must be the same in both pictures, which tells a frame from a filled
    // or recoloured entry.
    EXPECT_FALSE(differs(80, 10));
}

TEST(ColorComboDrawing, EntriesAreTheTextHeightPlusFourHighAndThirtyWider) {
    Counted f;
    TDibCanvas out(160, 20);
    f.combo->target = out.Canvas();
    int height = 0;
    f.combo->MeasureItemHeight(0, height);
    EXPECT_EQ(height, out.Canvas()->GetTextHeight(L"0") + 4);
    int width = 0;
    f.combo->MeasureItemWidth(9, width);
    // The 30 on top of the text width and its 2 pixels is the room for the sample, the columns 0
    // to 29 seen in the drawing test.
    EXPECT_EQ(width, out.Canvas()->GetTextWidth(L"Red") + 2 + 30);
}

// ---------------------------------------------------------------------------
// The colour dialog
// ---------------------------------------------------------------------------

TEST(ColorComboDialog, AClickOpensTheDialogWithTheColourUnlessHandledOrReadOnly) {
    // The rows that expect no dialog are still given the answer "accepted, lime". If a dialog did
    // open, the colour would turn from red to lime and the colour check would fail as well as the
    // count.
    const struct {
        const char* name;
        bool onClick;
        bool readOnly;
        bool answered;
        std::size_t dialogs;
        TColor color;
    } cases[] = {
        {"accepted", false, false, true, 1, clLime},
        {"cancelled", false, false, false, 1, clRed},
        {"an OnClick handler", true, false, true, 0, clRed},
        {"read-only", false, true, true, 0, clRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Counted f;
        f.combo->SetColor(clRed);
        int handled = 0;
        if (c.onClick) f.combo->SetOnClick([&](TObject*) { ++handled; });
        f.combo->SetReadOnly(c.readOnly);
        // The script has to exist before the click: it answers the dialog in place of a user and
        // records what the dialog was opened with.
        TDialogScript script;
        script.AnswerColorDialog(c.answered, clLime);
        f.combo->DirectClick();
        // An ASSERT, because the lines below index the recorded dialogs.
        ASSERT_EQ(script.ColorDialogs().size(), c.dialogs);
        if (c.dialogs) {
            EXPECT_EQ(script.ColorDialogs()[0].Color, clRed);
        }
        EXPECT_EQ(f.combo->Color(), c.color);
        EXPECT_EQ(handled, c.onClick ? 1 : 0);
        // The dialog object is shared and outlives the combo that made it, so a row without a
        // dialog cannot expect null here: an earlier row may have created it.
        if (c.dialogs) {
            EXPECT_NE(dxBarSharedColorDialog(), nullptr);
        }
    }
}

struct ToolbarColorCombo : combotest::TToolbarForm {
    ToolbarColorCombo() {
        combo = New<TdxBarColorCombo>();
        combo->SetWidth(150);
        combo->SetColor(clRed);
        link = Add(combo);
    }
    // The control is asked from the link at each call instead of being kept, since the link can be
    // given another one. The result is null when the link has no control or one of another class,
    // so tests check it before use.
    TdxBarColorComboControl* Control() const { return dynamic_cast<TdxBarColorComboControl*>(link->Control()); }
    // A press on the custom-colour button, as the editor hears it.
    void PressButton() {
        TdxBarColorComboControl* control = Control();
        const TRect button = control->PartRects()[TdxBarColorComboControl::ColorButtonPart];
        // The part's rectangle is in the coordinates of the bar window, while the message goes to
        // the editor and needs the editor's own. The button must be shown and calculated first, or
        // its rectangle is empty and the press misses it.
        const TPoint p = control->ParentPointToEdit(TPoint{(button.left + button.right) / 2,
                                                           (button.top + button.bottom) / 2});
        SendMessageW(control->GetWindowHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    }

    TdxBarColorCombo* combo = nullptr;
    TdxBarItemLink* link = nullptr;
};

TEST(ColorComboButton, WithoutTheButtonItsPartIsEmptyAndTheDropDownButtonEndsTheControl) {
    ToolbarColorCombo f;
    TdxBarColorComboControl* control = f.Control();
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(control->PartRects().size(), 5u);
    // A copy, because part 3, the drop-down button, is calculated again below and compared with
    // its place before the custom-colour button appeared.
    const TRect dropDownAlone = control->PartRects()[3];
    EXPECT_TRUE(IsRectEmpty(&control->PartRects()[4]));

    f.combo->SetShowCustomColorButton(true);
    control = f.Control();
    control->UpdateCalculations();
    const TRect button = control->PartRects()[4];
    const TRect dropDown = control->PartRects()[3];
    EXPECT_FALSE(IsRectEmpty(&button));
    // The custom-colour button takes the right end of the control: the drop-down button moves left
    // to make room, and the new button begins no further right than the place where the drop-down
    // button used to end.
    EXPECT_LE(dropDown.right, button.left);
    EXPECT_GT(button.right, dropDown.right);
    EXPECT_LT(dropDown.right, dropDownAlone.right);
    EXPECT_GE(dropDownAlone.right, button.left);
    EXPECT_EQ(control->GetItemRect().right - button.right >= 0, true);
}

// Showing the button reaches a shown control at once: the item tells its
// controls to update their state, so the button has its part without any
// other recalculation; hiding it empties the part again.
TEST(ColorComboButton, ShowingOrHidingTheButtonUpdatesTheShownControlAtOnce) {
    ToolbarColorCombo f;
    TdxBarColorComboControl* control = f.Control();
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(IsRectEmpty(&control->PartRects()[4]));
    f.combo->SetShowCustomColorButton(true);
    // Comparing the pointers shows that the control was updated and not replaced; it is also what
    // makes the further use of control valid.
    ASSERT_EQ(f.Control(), control) << "the same control";
    EXPECT_FALSE(IsRectEmpty(&control->PartRects()[4]));
    f.combo->SetShowCustomColorButton(false);
    EXPECT_TRUE(IsRectEmpty(&control->PartRects()[4]));
}

// The button face with its three dots inside the margin frame, drawn with
// the control into a DIB: the dots are the button-text colour on the face;
// without the button the same place shows no row of them.
TEST(ColorComboButton, TheButtonShowsItsDotsWhereTheControlWithoutItShowsNone) {
    ToolbarColorCombo f;
    f.combo->SetShowCustomColorButton(true);
    TdxBarColorComboControl* control = f.Control();
    control->UpdateCalculations();
    const TRect item = control->GetItemRect();
    const TRect button = control->PartRects()[4];
    // Paints the control and returns the largest number of separate runs of text colour found in
    // one row of the button's area. A row with three dots gives 3 whatever their width, because a
    // run is counted at its first pixel only.
    const auto dotsIn = [&](TdxBarColorComboControl* c) {
        // The canvas reaches from the origin to the item's far corner, so the item and button
        // rectangles can be used on it without shifting them.
        TDibCanvas out(item.right, item.bottom);
        c->Paint(out.Canvas(), item, c->DrawParams()->LayoutKind);
        const COLORREF text = GetSysColor(COLOR_BTNTEXT);
        int runs = 0;
        for (int y = button.top; y < button.bottom; ++y) {
            int rowRuns = 0;
            bool inRun = false;
            for (int x = button.left; x < button.right; ++x) {
                const bool dot = Is(out.Dib().At(x, y), text);
                if (dot && !inRun) ++rowRuns;
                inRun = dot;
            }
            runs = std::max(runs, rowRuns);
        }
        return runs;
    };
    EXPECT_EQ(dotsIn(control), 3);
    // The button rectangle taken earlier stays in use, so the second picture is searched at the
    // place where the button was.
    f.combo->SetShowCustomColorButton(false);
    control = f.Control();
    control->UpdateCalculations();
    // The drop-down button's arrow may reach there, but no row of dots.
    EXPECT_LT(dotsIn(control), 3);
}

// Enter pressed in the editor while the keyboard state holds Ctrl down.
void CtrlEnter(TdxBarColorComboControl* control) {
    // SetKeyboardState changes the key table of the calling thread, where a handler finds Ctrl
    // through GetKeyState. The high bit, 0x80, means down. Only the Ctrl entry is altered, and it
    // is put back after SendMessage returns, when Enter has been dealt with; a Ctrl left down
    // would disturb the tests that follow.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    const BYTE ctrl = keys[VK_CONTROL];
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(control->GetWindowHandle(), WM_KEYDOWN, VK_RETURN, 0);
    keys[VK_CONTROL] = ctrl;
    SetKeyboardState(keys);
}

TEST(ColorComboButton, OnAToolbarTheButtonOpensTheDialogWithTheShownColourPressedUntilItCloses) {
    const struct {
        const char* name;
        std::function<void(ToolbarColorCombo&)> trigger;
    } cases[] = {
        {"a press on the button", [](ToolbarColorCombo& f) { f.PressButton(); }},
        {"Ctrl+Enter in the editor", [](ToolbarColorCombo& f) { CtrlEnter(f.Control()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolbarColorCombo f;
        f.combo->SetShowCustomColorButton(true);
        TdxBarColorComboControl* control = f.Control();
        // The control must be in its editing state: only then does it have an editor to take the
        // messages and a shown entry that may differ from the item's.
        ASSERT_TRUE(f.Focus(control));
        control->UpdateCalculations();
        // The entry being shown while editing is Blue; the item's colour is
        // Red.
        control->SetLocalItemIndex(12);
        bool pressedDuringClick = false;
        // The pressed state lasts only while the click is being handled, so it is sampled from
        // inside the event; after the trigger returns it must be off again.
        f.manager->OnClickItem = [&](TdxBarManager*, TComponent*) { pressedDuringClick = control->PressedState(); };
        TDialogScript script;
        script.AnswerColorDialog(true, clYellow);
        const int uses = f.link->UseCount();
        c.trigger(f);
        EXPECT_EQ(f.link->UseCount(), uses + 1) << "the link comes to the top of its recent list, counted once";
        ASSERT_EQ(script.ColorDialogs().size(), 1u);
        // The dialog opens with Blue, entry 12 without the automatic entry, and not with the
        // item's Red: the button works from what the user sees in the editor.
        EXPECT_EQ(script.ColorDialogs()[0].Color, clBlue);
        EXPECT_TRUE(pressedDuringClick);
        ASSERT_EQ(f.Control(), control);
        EXPECT_FALSE(control->PressedState());
        EXPECT_EQ(f.combo->Color(), clYellow);

        // The next click of the item itself opens with Color again.
        f.combo->DirectClick();
        ASSERT_EQ(script.ColorDialogs().size(), 2u);
        EXPECT_EQ(script.ColorDialogs()[1].Color, clYellow);
    }
}

TEST(ColorComboButton, EnterWithoutCtrlOpensNoDialog) {
    ToolbarColorCombo f;
    f.combo->SetShowCustomColorButton(true);
    ASSERT_TRUE(f.Focus(f.Control()));
    TDialogScript script;
    // The keyboard state is not touched here, so Ctrl is up, and the same message that opens the
    // dialog in CtrlEnter must leave it closed.
    SendMessageW(f.Control()->GetWindowHandle(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(script.ColorDialogs().empty());
}

// In a popup menu the button closes the menu before the dialog opens, and
// the control is not left pressed.
TEST(ColorComboButton, InAMenuTheButtonClosesTheMenuBeforeTheDialogOpens) {
    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    form->SetBounds(500, 400, 200, 100);
    form->Show();
    auto* manager = new TdxBarManager(form.get());
    manager->SetStyle(bmsOffice11);
    manager->SetMenuAnimations(maNone);
    auto* popup = new TdxBarPopupMenu(form.get());
    auto* combo = new TdxBarColorCombo(form.get());
    combo->SetCategory(0);
    combo->SetShowCustomColorButton(true);
    combo->SetColor(clNavy);
    TdxBarItemLink* link = popup->ItemLinks()->AddItem(combo);
    // Both flags start as true although false is expected, so the test also fails if OnClickItem
    // is never called.
    bool menuShownDuringClick = true;
    bool pressedDuringClick = true;
    manager->OnClickItem = [&](TdxBarManager*, TComponent*) {
        menuShownDuringClick = popup->PopupMenuVisible();
        // The menu should be closed by now, so the link may have no control left; a missing
        // control counts as not pressed.
        auto* control = dynamic_cast<TdxBarColorComboControl*>(link->Control());
        pressedDuringClick = control && control->PressedState();
    };
    TDialogScript script;
    script.AnswerColorDialog(true, clOlive);
    bool pressed = false;
    const bool timedOut = testsupport::DriveShownMenu(popup, 200, 150, [&] {
        auto* control = dynamic_cast<TdxBarColorComboControl*>(link->Control());
        // The step can run more than once. It waits until the menu has made the control and placed
        // it in a bar window, and does nothing once the press was sent. The flag is set before the
        // messages go out, because they close the menu and run the dialog before they return.
        if (pressed || !control || !control->BarWindow()) return;
        pressed = true;
        // Selecting and clicking the control brings up its editor; the press needs the editor's
        // window handle.
        control->BarWindow()->SelectItemControl(control);
        control->Click(false, 0);
        control->UpdateCalculations();
        const TRect button = control->PartRects()[TdxBarColorComboControl::ColorButtonPart];
        const TPoint p = control->ParentPointToEdit(
            TPoint{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
        SendMessageW(control->GetWindowHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    });
    EXPECT_FALSE(timedOut);
    ASSERT_TRUE(pressed);
    ASSERT_EQ(script.ColorDialogs().size(), 1u);
    EXPECT_EQ(script.ColorDialogs()[0].Color, clNavy);
    EXPECT_FALSE(menuShownDuringClick);
    EXPECT_FALSE(pressedDuringClick);
    EXPECT_EQ(combo->Color(), clOlive);
    EXPECT_FALSE(popup->PopupMenuVisible());
}

}  // namespace colorcombo_test
