// The spin edit on a real toolbar: its value rules as a table of value type,
// bounds, prefix and action against the text and value; the keys of its open
// editor (Up and Down step and stop there, the characters let through, a
// read-only item ignoring keys and wheel); the wheel; holding a button, with
// the timers driven by their messages: one step at the press, none at the
// delay timer, one per repeat, paused off the button, stopped by the release,
// a capture change or the editor losing the keyboard, and a handler that frees the link during the press;
// the stored numbers read back on another form, and stored infinities or NaN
// refused; on a vertical toolbar a button in the item's place.
#include "../support/itembars.h"

#include "platform/rtl/filer.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"
#include "ui/foundation/core/cxClasses.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

// The units are started around the whole program (staticitems_test.cpp).

namespace {

using barsext_test::ItemBars;

// The spin edit's toolbar control with its editor focused, as a press on
// the control focuses it.
TdxBarSpinEditControl* FocusSpin(ItemBars& f) {
    auto* control = f.OnToolbar<TdxBarSpinEditControl>(f.spin);
    if (!control) return nullptr;
    f.Toolbar()->SelectAndActivateControl(control);
    control->Click(false, 0);
    // The null test on GetFocus comes first because a control without an editor could have a null
    // handle, and null would then equal null and pass for focus. The wait pumps messages for up to
    // 3000 ms, so callers must expect a null result and assert on it.
    const bool focused =
        testsupport::PumpUntil([&] { return GetFocus() && GetFocus() == control->GetWindowHandle(); }, 3000);
    return focused ? control : nullptr;
}

// lParam of the centre of a part of the control, in its editor's coordinates.
LPARAM AtPart(TdxBarSpinEditControl* control, int part) {
    // Part 0 is the text area; the button parts have their own indexes. The rectangles are in the
    // parent's coordinates while mouse messages carry the editor's, so the centre has to be
    // converted before it is packed.
    const TRect& r = control->PartRects()[static_cast<std::size_t>(part)];
    const TPoint p = control->ParentPointToEdit(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    return MAKELPARAM(p.x, p.y);
}

// What the open editor shows, which can differ from the item's Text() until the editor stores it.
// The stepping tests below read this one.
std::wstring EditorText(TdxBarSpinEditControl* control) { return control->GetWindowText(); }

}  // namespace

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

TEST(SpinEdit, ValueRulesByTypeBoundsAndPrefix) {
    // One row of the table: act runs on a fresh item, then text and value are compared with the
    // item's. An act may hold expectations of its own for states that the two columns cannot show.
    struct Case {
        const char* name;
        std::function<void(TdxBarSpinEdit*)> act;
        const wchar_t* text;
        double value;
    };
    // Text and numbers take different routes into an integer item: the text "12.7" is no integer
    // and leaves the 0 in place, while the number 12.7 is accepted and cut to 12.
    const std::vector<Case> cases{
        {"integer ignores a float text", [](TdxBarSpinEdit* s) { s->SetText(L"12.7"); }, L"0", 0},
        {"integer value truncated", [](TdxBarSpinEdit* s) { s->SetValue(12.7); }, L"12", 12},
        {"negative truncated toward zero", [](TdxBarSpinEdit* s) { s->SetValue(-3.9); }, L"-3", -3},
        {"no bounds take any number", [](TdxBarSpinEdit* s) { s->SetValue(-1234567); }, L"-1234567", -1234567},
        {"a minimum above the maximum takes both",
         [](TdxBarSpinEdit* s) {
             // The maximum is still 0 here, so a minimum of 5 would cross it. The maximum is
             // raised to 5 as well, and the value, which was 0, follows into the range and becomes
             // 5.
             s->SetMinValue(5);
             EXPECT_EQ(5, s->MaxValue());
         },
         L"5", 5},
        {"letters ignored within bounds",
         [](TdxBarSpinEdit* s) {
             // This call briefly makes the range 10 to 10, since it pulls the maximum up from 0;
             // the next line widens it to 10 to 20. The refused text must then leave 15, not fall
             // back to the minimum.
             s->SetMinValue(10);
             s->SetMaxValue(20);
             s->SetValue(15);
             s->SetText(L"abc");
         },
         L"15", 15},
        {"a value above the maximum clamps",
         [](TdxBarSpinEdit* s) {
             // With the minimum left at 0 the range is 0 to 20, so 99 is a valid number that ends
             // at 20, unlike a text that is no number, which changes nothing.
             s->SetMaxValue(20);
             s->SetText(L"99");
         },
         L"20", 20},
        {"suffix",
         [](TdxBarSpinEdit* s) {
             // The place is left at its default, which puts the string after the number: "5"
             // becomes "5 %".
             s->SetPrefix(L" %");
             s->SetValue(5);
         },
         L"5 %", 5},
        {"prefix",
         [](TdxBarSpinEdit* s) {
             s->SetPrefix(L" %");
             s->SetValue(5);
             // The place changes after the value is set, so the existing text has to be rebuilt
             // from "5 %" to " %5" while the value stays 5.
             s->SetPrefixPlace(ppStart);
         },
         L" %5", 5},
        {"a text with its prefix converts",
         [](TdxBarSpinEdit* s) {
             s->SetPrefix(L"$");
             s->SetPrefixPlace(ppStart);
             s->SetText(L"$42");
         },
         L"$42", 42},
        {"float text", [](TdxBarSpinEdit* s) {
             // The type must change first: as an integer item it would ignore "2.5", as the first
             // row shows for "12.7".
             s->SetValueType(svtFloat);
             s->SetText(L"2.5");
         },
         L"2.5", 2.5},
        {"float to integer truncates value, increment and bounds",
         [](TdxBarSpinEdit* s) {
             // The item has to be a float while the fractions are set, or they would be cut at
             // once and the later type change would have nothing to convert. That change then
             // gives 2.5 to 2, 1.5 to 1, 9.7 to 9 and 3.9 to 3.
             s->SetValueType(svtFloat);
             s->SetIncrement(2.5);
             s->SetMinValue(1.5);
             s->SetMaxValue(9.7);
             s->SetValue(3.9);
             s->SetValueType(svtInteger);
             EXPECT_EQ(2, s->Increment());
             EXPECT_EQ(1, s->MinValue());
             EXPECT_EQ(9, s->MaxValue());
         },
         L"3", 3},
        {"an up step at the maximum keeps the text",
         [](TdxBarSpinEdit* s) {
             s->SetMaxValue(5);
             s->SetValue(5);
             int calls = 0;
             // The handler is called even though the value already stands at its maximum and the
             // step cannot change it.
             s->OnButtonClick = [&](TdxBarSpinEdit*, TdxBarSpinEditButton button) {
                 EXPECT_EQ(sbUp, button);
                 ++calls;
             };
             s->ButtonClick(sbUp);
             EXPECT_EQ(1, calls);
             // The handler refers to the local counter, which ends with this lambda while the item
             // lives on, so it is removed before returning.
             s->OnButtonClick = nullptr;
         },
         L"5", 5},
        {"a down step", [](TdxBarSpinEdit* s) { s->ButtonClick(sbDown); }, L"-1", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each row, so that bounds, prefix or type set by one row cannot reach the
        // next.
        ItemBars f;
        EXPECT_EQ(L"0", f.spin->Text());
        c.act(f.spin);
        EXPECT_EQ(c.text, f.spin->Text());
        EXPECT_EQ(c.value, f.spin->Value());
    }
}

// Zero and negative increments fall back to 1. For an integer item the fraction is cut as well, so
// 3.7 is stored as 3, and 0.5, which would be cut to 0, becomes 1. A float item keeps a small
// positive step such as 0.25.
TEST(SpinEdit, IncrementIsStoredAtLeastOneStepOfItsType) {
    const struct {
        TdxBarSpinEditValueType type;
        double set, stored;
    } cases[] = {
        {svtFloat, 0, 1}, {svtFloat, -2, 1}, {svtFloat, 0.25, 0.25}, {svtInteger, 0.5, 1}, {svtInteger, 3.7, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        ItemBars f;
        f.spin->SetValueType(c.type);
        f.spin->SetIncrement(c.set);
        EXPECT_EQ(c.stored, f.spin->Increment());
    }
}

// Stored numbers: each of the four is written when it differs from its
// default and reads back into an item on another form, whatever the type,
// bounds (negative ones too, which the reader sets one at a time) and prefix.
TEST(SpinEdit, TheNumbersSurviveAStoredRoundTripAndOnlyChangedOnesAreWritten) {
    struct Case {
        const char* name;
        std::function<void(TdxBarSpinEdit*)> set;
        bool increment, maxValue, minValue, value;  // which are stored
    };
    const std::vector<Case> cases{
        {"defaults", [](TdxBarSpinEdit*) {}, false, false, false, false},
        {"float steps, bounds and value",
         [](TdxBarSpinEdit* s) {
             // The type goes first so that the fractions below are kept. They are sums of powers
             // of two, so a double holds them exactly and the copy can be compared for equality.
             s->SetValueType(svtFloat);
             s->SetIncrement(0.25);
             s->SetMaxValue(7.75);
             s->SetMinValue(-2.5);
             s->SetValue(3.125);
         },
         true, true, true, true},
        {"integer bounds 10 to 20",
         [](TdxBarSpinEdit* s) {
             s->SetIncrement(3);
             s->SetMaxValue(20);
             s->SetMinValue(10);
             s->SetValue(15);
         },
         true, true, true, true},
        {"negative bounds",
         [](TdxBarSpinEdit* s) {
             // The increment stays at 1 in this row, so it is the one number expected to be
             // missing from the stream.
             s->SetMinValue(-20);
             s->SetMaxValue(-10);
             s->SetValue(-12);
         },
         false, true, true, true},
        {"a float value behind a prefix",
         [](TdxBarSpinEdit* s) {
             s->SetValueType(svtFloat);
             s->SetPrefix(L"x ");
             s->SetPrefixPlace(ppStart);
             // Both bounds are 0 here, which means no range at all, so a negative value stands
             // unclamped and neither bound is written.
             s->SetValue(-0.5);
         },
         false, false, false, true},
        {"only an upper bound, value at 0", [](TdxBarSpinEdit* s) { s->SetMaxValue(1e300); }, false, true, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream stream;
        ItemBars source;
        c.set(source.spin);
        stream.WriteComponent(source.spin);
        // The stream is binary and may contain zero bytes, so the string is built with an explicit
        // size instead of ending at the first zero.
        const std::string bytes(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
        // A property name is stored behind a byte with its length, and the searches include that
        // byte. Without it "Value" would also be found inside "MaxValue", "MinValue" and
        // "ValueType"; with the 5 in front, just the property of that exact name matches.
        EXPECT_EQ(c.increment, bytes.find("\x09Increment") != std::string::npos);
        EXPECT_EQ(c.maxValue, bytes.find("\x08MaxValue") != std::string::npos);
        EXPECT_EQ(c.minValue, bytes.find("\x08MinValue") != std::string::npos);
        EXPECT_EQ(c.value, bytes.find("\x05Value") != std::string::npos);

        ItemBars copy;
        // Writing left the position at the end of the stream, so it must go back to the start
        // before reading.
        stream.SetPosition(0);
        stream.ReadComponent(copy.spin);
        EXPECT_EQ(source.spin->ValueType(), copy.spin->ValueType());
        EXPECT_EQ(source.spin->Increment(), copy.spin->Increment());
        EXPECT_EQ(source.spin->MaxValue(), copy.spin->MaxValue());
        EXPECT_EQ(source.spin->MinValue(), copy.spin->MinValue());
        EXPECT_EQ(source.spin->Value(), copy.spin->Value());
        EXPECT_EQ(source.spin->Text(), copy.spin->Text());
    }
}

// A stored number the item cannot hold is refused as the reader refuses a
// value of the wrong type, and leaves the number as it was.
TEST(SpinEdit, AStoredInfinityOrNaNIsAnInvalidValue) {
    ItemBars f;
    // A maximum other than the default makes a refused write visible if it resets the number
    // instead of leaving it: 50 would turn into 0.
    f.spin->SetMaxValue(50);
    for (const wchar_t* name : {L"Increment", L"MaxValue", L"MinValue", L"Value"})
        for (double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()}) {
            SCOPED_TRACE(testing::Message() << name << " " << bad);
            EXPECT_EQ(L"Invalid property value", testsupport::MessageOf<EReadError>([&] {
                          SetPublishedValue(f.spin, name, [bad](TWriter& w) { w.WriteFloat(bad); });
                      }));
            // The four numbers are checked after each refusal, not just the one being set, because
            // the same item goes through all twelve combinations and a change to a neighbour would
            // otherwise go unnoticed.
            EXPECT_EQ(1, f.spin->Increment());
            EXPECT_EQ(50, f.spin->MaxValue());
            EXPECT_EQ(0, f.spin->MinValue());
            EXPECT_EQ(0, f.spin->Value());
        }
    EXPECT_TRUE(SetPublishedValue(f.spin, L"MaxValue", [](TWriter& w) { w.WriteInteger(30); }))
        << "an integer is a number too";
    EXPECT_EQ(30, f.spin->MaxValue());
}

// GetCurValue reads the open editor, not the stored value. "abc" therefore counts as the minimum
// 10, and a step up from there gives 11. The item's own text is "10" because setting the minimum
// had already lifted the value from 0.
TEST(SpinEdit, AnEditedTextThatIsNoNumberReadsAsTheMinimum) {
    ItemBars f;
    f.spin->SetMinValue(10);
    f.spin->SetMaxValue(20);
    TdxBarSpinEditControl* control = FocusSpin(f);
    ASSERT_NE(nullptr, control);
    control->SetWindowText(L"abc");
    EXPECT_EQ(10, f.spin->GetCurValue());
    f.spin->ButtonClick(sbUp);
    EXPECT_EQ(L"11", EditorText(control));
    // The item's own text changes only when the editor stores it.
    EXPECT_EQ(L"10", f.spin->Text());
}

// ---------------------------------------------------------------------------
// Keys and wheel
// ---------------------------------------------------------------------------

TEST(SpinEdit, UpAndDownStepTheOpenEditorAndGoNoFurtherUnlessReadOnly) {
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "editable");
        ItemBars f;
        TdxBarSpinEditControl* control = FocusSpin(f);
        ASSERT_NE(nullptr, control);
        // Read-only is switched on after the editor has the focus, so the open editor has to
        // honour it without being reopened.
        f.spin->SetReadOnly(readOnly);
        HWND editor = control->GetWindowHandle();
        // In the editable round the text goes 1, 2, then back to 1 with Down, and 2 again with the
        // last Up. That Up is not released yet, so its button still shows as active below.
        SendMessageW(editor, WM_KEYDOWN, VK_UP, 0);
        SendMessageW(editor, WM_KEYUP, VK_UP, 0);
        SendMessageW(editor, WM_KEYDOWN, VK_UP, 0);
        SendMessageW(editor, WM_KEYDOWN, VK_DOWN, 0);
        SendMessageW(editor, WM_KEYDOWN, VK_UP, 0);
        EXPECT_EQ(readOnly ? L"0" : L"2", EditorText(control));
        EXPECT_EQ(readOnly ? -1 : TdxBarSpinEditControl::UpButtonPart, control->ActiveButtonIndex());
        SendMessageW(editor, WM_KEYUP, VK_UP, 0);
        EXPECT_EQ(-1, control->ActiveButtonIndex());
        WORD key = VK_DOWN;
        // The key is passed by reference and set to 0 once the item has used it; a read-only item
        // leaves it untouched. This step also counts: it takes the editor from 2 to 1, which is
        // why two wheel notches up then give 3.
        f.spin->KeyDown(key, 0);
        EXPECT_EQ(readOnly ? VK_DOWN : 0, key);
        SendMessageW(editor, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
        SendMessageW(editor, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
        EXPECT_EQ(readOnly ? L"0" : L"3", EditorText(control));
        // The wheel distance travels as a signed value in the high word; the cast to WORD keeps
        // its bit pattern, so the receiver reads a negative distance again.
        SendMessageW(editor, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
        EXPECT_EQ(readOnly ? L"0" : L"2", EditorText(control));
    }
}

TEST(SpinEdit, OnlyEditingKeysDigitsAndTheSignsTheValueAllowsReachTheEditor) {
    // Taken from the current format settings, so the rows hold whatever decimal separator the
    // system uses.
    const wchar_t separator = FormatSettings.DecimalSeparator;
    // The minus sign depends on the minimum: refused at 0, let through at -5. The separator
    // depends on the type: let through for a float, refused for an integer.
    const struct {
        wchar_t key;
        TdxBarSpinEditValueType type;
        double minValue;
        bool passes;
    } cases[] = {
        {L'7', svtInteger, 0, true},   {L'\b', svtInteger, 0, true}, {3, svtInteger, 0, true},
        {22, svtInteger, 0, true},     {24, svtInteger, 0, true},    {L'a', svtFloat, 0, false},
        {L' ', svtInteger, 0, false},  {L'%', svtInteger, 0, false}, {L'-', svtInteger, 0, false},
        {L'-', svtInteger, -5, true},  {separator, svtFloat, 0, true}, {separator, svtInteger, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(c.key) << " type " << c.type << " min "
                                        << c.minValue);
        ItemBars f;
        f.spin->SetValueType(c.type);
        f.spin->SetMinValue(c.minValue);
        wchar_t key = c.key;
        // KeyPress clears the character it refuses, so 0 afterwards means the editor would not
        // receive it.
        f.spin->KeyPress(key);
        EXPECT_EQ(c.passes ? c.key : 0, key);
    }
    ItemBars f;
    TdxBarSpinEditControl* control = FocusSpin(f);
    ASSERT_NE(nullptr, control);
    // The same filter, this time reached through the editor's window messages instead of a direct
    // call.
    SendMessageW(control->GetWindowHandle(), WM_CHAR, L'x', 0);
    SendMessageW(control->GetWindowHandle(), WM_CHAR, L'-', 0);
    EXPECT_EQ(std::wstring::npos, EditorText(control).find_first_of(L"x-"));
}

// ---------------------------------------------------------------------------
// Holding a button
// ---------------------------------------------------------------------------

TEST(SpinEdit, HoldingAButtonStepsAtThePressThenPerRepeatPausesOffItAndStopsAtReleaseCaptureOrFocusChange) {
    enum Stop { ByRelease, ByCaptureChange, ByFocusToTheToolbar };
    for (Stop stop : {ByRelease, ByCaptureChange, ByFocusToTheToolbar}) {
        SCOPED_TRACE(stop == ByRelease ? "release" : stop == ByCaptureChange ? "capture change" : "focus to the toolbar");
        ItemBars f;
        TdxBarSpinEditControl* control = FocusSpin(f);
        ASSERT_NE(nullptr, control);
        HWND editor = control->GetWindowHandle();
        const LPARAM up = AtPart(control, TdxBarSpinEditControl::UpButtonPart);
        // The press does its first step at once, takes the mouse capture and starts the delay
        // timer, so the text is already "1" before any timer message.
        SendMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, up);
        EXPECT_EQ(L"1", EditorText(control));
        EXPECT_EQ(editor, GetCapture());
        EXPECT_EQ(TdxBarSpinEditControl::UpButtonPart, control->ActiveButtonIndex());
        EXPECT_EQ(TdxBarSpinEditControl::DelayTimer, control->TimerID());

        // Timer messages are sent by hand, so the test need not wait for real time. SendMessage
        // calls the window procedure directly on the same thread and does not dispatch queued
        // timer messages, which keeps the step counts exact.
        SendMessageW(editor, WM_TIMER, TdxBarSpinEditControl::DelayTimer, 0);
        EXPECT_EQ(L"1", EditorText(control));
        EXPECT_EQ(TdxBarSpinEditControl::RepeatTimer, control->TimerID());
        // KillTimer fails when the window has no timer with that number, which proves that the
        // delay timer was really ended and not just forgotten by the control.
        EXPECT_FALSE(KillTimer(editor, TdxBarSpinEditControl::DelayTimer));
        for (int i = 0; i < 3; ++i) SendMessageW(editor, WM_TIMER, TdxBarSpinEditControl::RepeatTimer, 0);
        EXPECT_EQ(L"4", EditorText(control));

        // Moving onto the text with the button held clears the active button, and a repeat message
        // arriving meanwhile must not step: the text stays "4".
        SendMessageW(editor, WM_MOUSEMOVE, MK_LBUTTON, AtPart(control, 0));
        EXPECT_EQ(-1, control->ActiveButtonIndex());
        SendMessageW(editor, WM_TIMER, TdxBarSpinEditControl::RepeatTimer, 0);
        EXPECT_EQ(L"4", EditorText(control));
        // The hold belongs to the button that was pressed, so passing over the other one does not
        // activate it. Returning to Up resumes the repetition without a new press, and the next
        // repeat gives "5".
        SendMessageW(editor, WM_MOUSEMOVE, MK_LBUTTON, AtPart(control, TdxBarSpinEditControl::DownButtonPart));
        EXPECT_EQ(-1, control->ActiveButtonIndex());
        SendMessageW(editor, WM_MOUSEMOVE, MK_LBUTTON, up);
        EXPECT_EQ(TdxBarSpinEditControl::UpButtonPart, control->ActiveButtonIndex());
        SendMessageW(editor, WM_TIMER, TdxBarSpinEditControl::RepeatTimer, 0);
        EXPECT_EQ(L"5", EditorText(control));

        if (stop == ByRelease) {
            SendMessageW(editor, WM_LBUTTONUP, 0, up);
        } else if (stop == ByCaptureChange) {
            // Windows tells the editor about the lost capture while this call runs, so the checks
            // below need no message pumping.
            ReleaseCapture();
        } else {
            // The toolbar's own window takes the keyboard: the control still
            // counts as focused and its toolbar stays active.
            ::SetFocus(f.Toolbar()->Handle());
            EXPECT_TRUE(control->Focused());
        }
        EXPECT_EQ(0u, control->TimerID());
        EXPECT_EQ(-1, control->ActiveButtonIndex());
        EXPECT_EQ(nullptr, GetCapture());
        EXPECT_FALSE(KillTimer(editor, TdxBarSpinEditControl::RepeatTimer));
        // Timer messages queued before the stop start nothing again.
        SendMessageW(editor, WM_TIMER, TdxBarSpinEditControl::DelayTimer, 0);
        SendMessageW(editor, WM_TIMER, TdxBarSpinEditControl::RepeatTimer, 0);
        EXPECT_EQ(0u, control->TimerID());
        EXPECT_FALSE(KillTimer(editor, TdxBarSpinEditControl::RepeatTimer));
        EXPECT_EQ(L"5", EditorText(control));
    }
}

TEST(SpinEdit, TheDownButtonStepsDownAndAPressOnTheTextStartsNothing) {
    ItemBars f;
    TdxBarSpinEditControl* control = FocusSpin(f);
    ASSERT_NE(nullptr, control);
    HWND editor = control->GetWindowHandle();
    // Part 0 is the text, where a press must not start a timer or a step. The release follows
    // before the next press so that the two do not overlap.
    SendMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, AtPart(control, 0));
    EXPECT_EQ(0u, control->TimerID());
    SendMessageW(editor, WM_LBUTTONUP, 0, AtPart(control, 0));
    EXPECT_EQ(L"0", EditorText(control));
    SendMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, AtPart(control, TdxBarSpinEditControl::DownButtonPart));
    // With both bounds at 0 there is no lower limit, so one step down from 0 reaches -1.
    EXPECT_EQ(L"-1", EditorText(control));
    EXPECT_EQ(TdxBarSpinEditControl::DelayTimer, control->TimerID());
    // Losing the focus stops the repetition.
    control->SetFocused(false);
    EXPECT_EQ(0u, control->TimerID());
    EXPECT_FALSE(KillTimer(editor, TdxBarSpinEditControl::DelayTimer));
}

TEST(SpinEdit, AHandlerThatFreesTheLinkDuringThePressLeavesNoTimerAndNoCapture) {
    ItemBars f;
    TdxBarSpinEditControl* control = FocusSpin(f);
    ASSERT_NE(nullptr, control);
    HWND editor = control->GetWindowHandle();
    // Created while the control still exists, since the press below destroys it. From then on ask
    // this object, and do not touch the control pointer.
    TcxObjectLife life(control);
    int calls = 0;
    f.spin->OnButtonClick = [&](TdxBarSpinEdit*, TdxBarSpinEditButton) {
        ++calls;
        // Freeing the link destroys the control and its editor window while the press is still
        // being handled, so the code that called this handler must notice that before it starts a
        // timer or keeps the capture.
        ItemBars::LinkOf(f.bar->ItemLinks(), f.spin)->Free();
    };
    SendMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, AtPart(control, TdxBarSpinEditControl::UpButtonPart));
    EXPECT_EQ(1, calls);
    EXPECT_FALSE(life.Alive());
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ(nullptr, GetCapture());
    // Gives any timer message left behind a chance to arrive; the handler count must still be 1
    // afterwards.
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(1, calls);
}

// ---------------------------------------------------------------------------
// On a toolbar docked at the left
// ---------------------------------------------------------------------------

// Where the toolbar turns its text the item has no editor: its link shows
// as a plain button of the item, and as the spin edit again once the
// toolbar lies across the form.
TEST(SpinEdit, OnAVerticalToolbarTheItemShowsAsAButtonAndOnTopAsItsEditAgain) {
    ItemBars f;
    f.spin->SetValue(7);
    // The control class registered for plain buttons is looked up instead of named, so the
    // comparison below follows whatever the registry holds.
    const TClass buttonControl = dxBarItemList()->FindControlClass(TdxBarButton::StaticClass());
    ASSERT_NE(nullptr, buttonControl);
    ASSERT_NE(nullptr, f.OnToolbar<TdxBarSpinEditControl>(f.spin));
    f.form->SetBounds(100, 40, 760, 700);
    // Top comes last so that the loop ends with the change back from button to edit.
    for (TdxBarDockingStyle dock : {dsLeft, dsRight, dsTop}) {
        SCOPED_TRACE(dock);
        f.bar->SetDockingStyle(dock);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        const bool vertical = dock != dsTop;
        ASSERT_EQ(vertical, f.Toolbar()->IsTextRotated());
        // Looked up again after each move, because the item may now be shown by a control of
        // another class and a pointer from the previous round could be stale.
        TdxBarItemControl* control = f.OnToolbar(f.spin);
        ASSERT_NE(nullptr, control);
        EXPECT_EQ(vertical, control->ClassType() == buttonControl);
        EXPECT_EQ(!vertical, dynamic_cast<TdxBarSpinEditControl*>(control) != nullptr);
    }
    EXPECT_EQ(L"7", f.spin->Text()) << "the value stays through the moves";
}
