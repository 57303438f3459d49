// The Set Selection dialog: the time texts it reads, the rules that keep
// start <= end <= document length as boxes are left, and what it hands back
// on OK and on Cancel.
#include "app/selectiontimes.h"

#include "platform/controls/testseams.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t MaxMs = std::numeric_limits<std::int32_t>::max();

using testsupport::Narrow;

// ---------------------------------------------------------------------------
// The parser
// ---------------------------------------------------------------------------

TEST(ParseTimeText, TheSixFormsAndTheirValues) {
    struct Case { const wchar_t* text; std::int32_t ms; };
    const Case cases[] = {
        {L"1:02:03.004", 3723004},  // h:m:s.ms
        {L"2:03.5", 123005},        // m:s.ms; the milliseconds are a count, not a fraction
        {L"3.25", 3025},            // s.ms
        {L"1.500", 1500},
        {L"42", 42000},             // s
        {L"90", 90000},
        {L"2:3", 123000},           // m:s
        {L"0:75", 75000},           // seconds past 59
        {L"1:0:0", 3600000},        // h:m:s
        {L"0:90:00", 5400000},      // minutes past 59
        {L"0001:02:03.004", 3723004},
        // Empty pieces are 0.
        {L":", 0},
        {L".", 0},
        {L"1:", 60000},
        {L"::", 0},
        {L"::.", 0},
        {L":5.", 5000},
        {L".7", 7},
        // The last millisecond that fits in 32 bits, reached in each form.
        {L"596:31:23.647", MaxMs},
        {L"35791:23.647", MaxMs},
        {L"2147483.647", MaxMs},
        {L"0.2147483647", MaxMs},
        {L"0:0:0.2147483647", MaxMs},
        {L"2147483", 2147483000},
        {L"00000000000000000000000042", 42000},  // leading zeros are no overflow
    };
    for (const Case& c : cases)
        EXPECT_EQ(TSelectSpecifiedTimeForm::ParseTimeText(c.text), c.ms) << Narrow(c.text);
}

TEST(ParseTimeText, InvalidTextsGiveMinusOne) {
    const wchar_t* const cases[] = {
        L"",
        L"1.2.3",        // two points
        L"1:2:3:4",      // three colons
        L"1:2:3:4.5",
        L"a1",
        L"-5",
        L"+5",
        L"1e3",
        L"1,5",
        L"1:2.3:4",      // the point before the last colon
        L"1.2:3",
        L".:",
        L"1 ",           // blanks anywhere
        L" 1",
        L"1: 2",
        L"\xFF11",       // a full-width digit is no digit
        L"\x0661",       // nor an Arabic-Indic one
        // Beyond 2^31 - 1 milliseconds (about 596 hours 31 minutes).
        L"596:31:23.648",
        L"597:00:00",
        L"2147484",
        L"35792:00",
        L"0.2147483648",
        // Pieces too large for 32 bits, which would wrap or count as 0 if
        // read naively.
        L"4294967296",
        L"99999999999999999999",
        L"0:0:0.4294967296",
        L"4294967296:0:0",
        L"1:4294967297",
    };
    for (const wchar_t* text : cases)
        EXPECT_EQ(TSelectSpecifiedTimeForm::ParseTimeText(text), -1) << "'" << Narrow(text) << "'";
}

// ---------------------------------------------------------------------------
// The dialog
// ---------------------------------------------------------------------------

// The texts of the start, end and length boxes.
struct Boxes {
    std::wstring start, end, length;
    bool operator==(const Boxes& o) const { return start == o.start && end == o.end && length == o.length; }
};
std::ostream& operator<<(std::ostream& out, const Boxes& b) {
    return out << Narrow(b.start) << " / " << Narrow(b.end) << " / " << Narrow(b.length);
}

// A dialog over a document of 10 seconds with 2..5 s selected, and the
// caller's two fields it writes (they start at a value it never gives).
class SelectTimeDialog : public ::testing::Test {
protected:
    static constexpr std::int32_t Untouched = -12345;

    void TearDown() override {
        if (form) form->Free();
    }

    TSelectSpecifiedTimeForm* Make(std::int32_t selStart = 2000, std::int32_t selEnd = 5000,
                                   std::int32_t length = 10000) {
        form = TCustomForm::Make<TSelectSpecifiedTimeForm>(nullptr, startMs, endMs);
        form->FSelStartMs = selStart;
        form->FSelEndMs = selEnd;
        form->FLengthMs = length;
        return form;
    }

    // The dialog shown modelessly with the focus in it.
    TSelectSpecifiedTimeForm* Shown(std::int32_t selStart = 2000, std::int32_t selEnd = 5000,
                                    std::int32_t length = 10000) {
        Make(selStart, selEnd, length);
        form->Show();
        PumpMessages();
        return form;
    }

    // Enters box, replaces its text by typing, and leaves it for the OK
    // button (without pressing it).
    void TypeInto(TEdit* box, const std::wstring& text) {
        box->SetFocus();
        ASSERT_TRUE(box->Focused());
        box->SelectAll();
        // Keys go to the box itself, not to whatever has the focus when
        // they are posted.
        PressKey(VK_DELETE, 0, box->Handle());
        TypeText(text, box->Handle());
        ASSERT_EQ(box->Text(), text);
        form->ButtonOK->SetFocus();
    }

    Boxes Texts() const { return {form->EditStart->Text(), form->EditEnd->Text(), form->EditLength->Text()}; }

    TSelectSpecifiedTimeForm* form = nullptr;
    std::int32_t startMs = Untouched;
    std::int32_t endMs = Untouched;
};

TEST_F(SelectTimeDialog, Design) {
    Make();
    EXPECT_EQ(form->Caption(), L"Set Selection");
    EXPECT_EQ(form->ClientWidth(), 270);
    EXPECT_EQ(form->ClientHeight(), 134);
    EXPECT_EQ(form->BorderStyle(), bsDialog);
    EXPECT_TRUE(form->ButtonOK->Default());
    EXPECT_EQ(form->ButtonOK->ModalResult(), mrOk);
    EXPECT_EQ(form->ButtonCancel->ModalResult(), mrCancel);
    // Tab order: start, end, length, then the buttons.
    std::vector<TWinControl*> order;
    form->GetTabOrderList(order);
    ASSERT_GE(order.size(), 5u);
    EXPECT_EQ(order[0], form->EditStart);
    EXPECT_EQ(order[1], form->EditEnd);
    EXPECT_EQ(order[2], form->EditLength);
    EXPECT_EQ(order[3], form->ButtonOK);
}

TEST_F(SelectTimeDialog, ShowingFillsTheBoxesAndTheCallersFields) {
    Shown(61001, 3723004, 4000000);
    EXPECT_EQ(Texts(), (Boxes{L"0:01:01.001", L"1:02:03.004", L"1:01:02.003"}));
    EXPECT_EQ(form->FStartMs, 61001);
    EXPECT_EQ(form->FEndMs, 3723004);
    EXPECT_EQ(startMs, 61001);
    EXPECT_EQ(endMs, 3723004);
    // The first box has the focus and remembers its text.
    EXPECT_TRUE(form->EditStart->Focused());
    EXPECT_EQ(form->FStartText, L"0:01:01.001");
}

// Each row: a box of a dialog over 0..10 s with 2..5 s selected, the text
// typed into it, and the start, end and boxes once it is left.
TEST_F(SelectTimeDialog, LeavingABoxAppliesItsRule) {
    enum Box { Start, End, Length };
    struct Case { Box box; const wchar_t* typed; std::int32_t start, end; Boxes texts; };
    const Case cases[] = {
        // Start
        {Start, L"3", 3000, 5000, {L"0:00:03.000", L"0:00:05.000", L"0:00:02.000"}},
        {Start, L"0", 0, 5000, {L"0:00:00.000", L"0:00:05.000", L"0:00:05.000"}},
        {Start, L"5", 5000, 5000, {L"0:00:05.000", L"0:00:05.000", L"0:00:00.000"}},
        {Start, L"7.25", 7025, 7025, {L"0:00:07.025", L"0:00:07.025", L"0:00:00.000"}},   // drags the end
        {Start, L"0:12", 10000, 10000, {L"0:00:10.000", L"0:00:10.000", L"0:00:00.000"}}, // past the document
        {Start, L"596:31:23.647", 10000, 10000, {L"0:00:10.000", L"0:00:10.000", L"0:00:00.000"}},
        {Start, L"2.2.2", 2000, 5000, {L"0:00:02.000", L"0:00:05.000", L"0:00:03.000"}},  // invalid: restored
        {Start, L"597:00:00", 2000, 5000, {L"0:00:02.000", L"0:00:05.000", L"0:00:03.000"}},
        {Start, L"4294967299", 2000, 5000, {L"0:00:02.000", L"0:00:05.000", L"0:00:03.000"}},
        // End
        {End, L"8", 2000, 8000, {L"0:00:02.000", L"0:00:08.000", L"0:00:06.000"}},
        {End, L"10.", 2000, 10000, {L"0:00:02.000", L"0:00:10.000", L"0:00:08.000"}},
        {End, L"10.1", 2000, 10000, {L"0:00:02.000", L"0:00:10.000", L"0:00:08.000"}},    // past the document
        {End, L"2", 2000, 2000, {L"0:00:02.000", L"0:00:02.000", L"0:00:00.000"}},        // at the start
        {End, L"1", 2000, 2000, {L"0:00:02.000", L"0:00:02.000", L"0:00:00.000"}},        // before it
        {End, L"-1", 2000, 5000, {L"0:00:02.000", L"0:00:05.000", L"0:00:03.000"}},
        {End, L"1:2.3:4", 2000, 5000, {L"0:00:02.000", L"0:00:05.000", L"0:00:03.000"}},
        // Length
        {Length, L"1.5", 2000, 3005, {L"0:00:02.000", L"0:00:03.005", L"0:00:01.005"}},
        {Length, L"8", 2000, 10000, {L"0:00:02.000", L"0:00:10.000", L"0:00:08.000"}},
        {Length, L"9", 2000, 10000, {L"0:00:02.000", L"0:00:10.000", L"0:00:08.000"}},   // cut at the end
        {Length, L"0", 2000, 2000, {L"0:00:02.000", L"0:00:02.000", L"0:00:00.000"}},
        {Length, L"596:31:23.647", 2000, 10000, {L"0:00:02.000", L"0:00:10.000", L"0:00:08.000"}},
        {Length, L"x", 2000, 5000, {L"0:00:02.000", L"0:00:05.000", L"0:00:03.000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "box " << c.box << " typed " << Narrow(c.typed));
        Shown();
        TEdit* box = c.box == Start ? form->EditStart : c.box == End ? form->EditEnd : form->EditLength;
        TypeInto(box, c.typed);
        EXPECT_EQ(form->FStartMs, c.start);
        EXPECT_EQ(form->FEndMs, c.end);
        EXPECT_EQ(Texts(), c.texts);
        // Nothing reaches the caller before OK.
        EXPECT_EQ(startMs, 2000);
        EXPECT_EQ(endMs, 5000);
        form->Free();
        form = nullptr;
    }
}

// With a document as long as 32 bits of milliseconds allow, start + length
// passes that range: the end is still clamped to the document, not wrapped.
TEST_F(SelectTimeDialog, ALengthPastTheLongestDocumentIsClampedNotWrapped) {
    Shown(2000, 5000, MaxMs);
    TypeInto(form->EditLength, L"596:31:23.647");
    EXPECT_EQ(form->FStartMs, 2000);
    EXPECT_EQ(form->FEndMs, MaxMs);
    EXPECT_EQ(Texts(), (Boxes{L"0:00:02.000", L"596:31:23.647", L"596:31:21.647"}));
}

// An invalid text brings back what the box held when it was entered, which
// an earlier rule may have changed.
TEST_F(SelectTimeDialog, InvalidTextRestoresTheTextOfEntering) {
    Shown();
    TypeInto(form->EditStart, L"6");  // drags the end to 6 s
    TypeInto(form->EditEnd, L"six");
    EXPECT_EQ(Texts(), (Boxes{L"0:00:06.000", L"0:00:06.000", L"0:00:00.000"}));
    TypeInto(form->EditEnd, L"9.5");
    TypeInto(form->EditLength, L"");
    EXPECT_EQ(Texts(), (Boxes{L"0:00:06.000", L"0:00:09.005", L"0:00:03.005"}));
    TypeInto(form->EditStart, L"1 2");
    EXPECT_EQ(Texts(), (Boxes{L"0:00:06.000", L"0:00:09.005", L"0:00:03.005"}));
    EXPECT_EQ(form->FStartMs, 6000);
    EXPECT_EQ(form->FEndMs, 9005);
}

// How the modal dialog is closed, and what the caller's fields then hold.
TEST_F(SelectTimeDialog, OkHandsBackTheValuesCancelDoesNot) {
    enum Close { ClickOk, EnterKey, ClickCancel, EscapeKey };
    struct Case { Close close; TModalResult result; std::int32_t start, end; };
    const Case cases[] = {
        {ClickOk, mrOk, 3000, 4000},
        // Enter presses OK while the length box still has the focus: its
        // rule runs first, and OK returns its result.
        {EnterKey, mrOk, 3000, 4000},
        {ClickCancel, mrCancel, 2000, 5000},
        {EscapeKey, mrCancel, 2000, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "close " << c.close);
        startMs = endMs = Untouched;
        Make();
        PostCall([&] {
            TypeInto(form->EditStart, L"3");
            form->EditLength->SetFocus();
            form->EditLength->SelectAll();
            TypeText(L"1");
            switch (c.close) {
                case ClickOk: ClickControl(form->ButtonOK); break;
                case EnterKey: PressKey(VK_RETURN); break;
                case ClickCancel: ClickControl(form->ButtonCancel); break;
                case EscapeKey: PressKey(VK_ESCAPE); break;
            }
            if (form->ModalResult() == mrNone) form->SetModalResult(mrAbort);
        });
        EXPECT_EQ(form->ShowModal(), c.result);
        // Cancel leaves the selection of the opening in the fields.
        EXPECT_EQ(startMs, c.start);
        EXPECT_EQ(endMs, c.end);
        form->Free();
        form = nullptr;
    }
}

}  // namespace
