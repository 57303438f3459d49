// Transport, zoom, the scroll bars as selection handles and the editor's
// position, meter and drag events, against the recording fake.
#include "tests/appshell/appshell_test_util.h"

#include <cmath>
#include <set>

#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "imaging/RzPrgres.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/testseams.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/realinput.h"

namespace {

// Each test starts with an open document of 100000 samples and an empty call log. It then scripts
// what the editor answers, triggers an action, a scroll bar or an editor event, and checks the
// recorded calls or the resulting window state.
class TransportTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Make();
        OpenDocument(Touch(L"a.wav"), 100000);
        // Opening the document makes editor calls of its own. They are dropped here so that a test
        // sees only what it triggered itself.
        log.Clear();
    }
    // The calls of these names, in order, as text.
    std::vector<std::wstring> Calls(std::set<std::wstring> names) const {
        // The result keeps the order of the log, not that of the set, so comparing it with a list
        // checks sequence, arguments and count at once. Calls whose name is not in the set are
        // left out without notice, so a test must name every call it wants to rule out.
        std::vector<std::wstring> out;
        for (const FakeCall& c : log.calls())
            if (names.count(c.call)) out.push_back(c.Text());
        return out;
    }
    // Scripts the position getters with standing answers: a recorded SetCursorPosition does not
    // alter what GetCursorPosition returns. A test of a command that moves the cursor first
    // therefore scripts the place where the cursor will be. Leaving out ss and se scripts a
    // selection of 0 to 0.
    void Script(std::int64_t cursor, std::int64_t vs, std::int64_t ve, std::int64_t ss = 0, std::int64_t se = 0) {
        log.AnswerAlways(L"IAudioEditor2Position.GetCursorPosition", cursor);
        log.AnswerAlways(L"IAudioEditor2Position.GetViewStart", vs);
        log.AnswerAlways(L"IAudioEditor2Position.GetViewEnd", ve);
        log.AnswerAlways(L"IAudioEditor2Position.GetSelectionStart", ss);
        log.AnswerAlways(L"IAudioEditor2Position.GetSelectionEnd", se);
    }
    // Only the calls that change playback. Reads such as PlayState stay out of the comparison, so
    // a handler may ask for the state as often as it likes.
    const std::set<std::wstring> player{L"IAudioEditor2.Play", L"IAudioEditor2.Stop", L"IAudioEditor2.Pause",
                                        L"IAudioEditor2.Resume"};
};

using V = std::vector<std::wstring>;

// Runs each action against a scripted play state: 0 stopped, 1 playing, 2 starting, 5 paused. The
// argument of Play tells the commands apart: 1 for Play, Pause and PlayAndPause, 2 for PlayToEnd,
// 3 for LoopPlay.
TEST_F(TransportTest, PlayerCommandsFollowThePlayState) {
    struct Case {
        const wchar_t* action;
        int state;
        V calls;
    };
    // An empty list means that the action must not touch the player, as for Play while it is still
    // starting and Stop when it is already stopped. Pause on a stopped player starts it, and the
    // play commands listed with state 5 resume instead of starting over.
    const Case cases[] = {
        {L"ActionPlay", 0, {L"IAudioEditor2.Play(1)"}},
        {L"ActionPlay", 1, {L"IAudioEditor2.Stop()"}},
        {L"ActionPlay", 5, {L"IAudioEditor2.Resume()"}},
        {L"ActionPlay", 2, {}},
        {L"ActionPlayToEnd", 0, {L"IAudioEditor2.Play(2)"}},
        {L"ActionPlayToEnd", 1, {L"IAudioEditor2.Stop()"}},
        {L"ActionLoopPlay", 0, {L"IAudioEditor2.Play(3)"}},
        {L"ActionLoopPlay", 5, {L"IAudioEditor2.Resume()"}},
        {L"ActionPause", 0, {L"IAudioEditor2.Play(1)"}},
        {L"ActionPause", 1, {L"IAudioEditor2.Pause()"}},
        {L"ActionPause", 5, {L"IAudioEditor2.Resume()"}},
        {L"ActionPlayAndPause", 0, {L"IAudioEditor2.Play(1)"}},
        {L"ActionPlayAndPause", 1, {L"IAudioEditor2.Stop()"}},
        {L"ActionStop", 1, {L"IAudioEditor2.Stop()"}},
        {L"ActionStop", 5, {L"IAudioEditor2.Stop()"}},
        {L"ActionStop", 0, {}},
    };
    // Loop Play needs a selection to be enabled.
    ScriptDocument(100000, 10, 20);
    // Recomputes which actions are enabled from the selection 10 to 20 scripted just above. It has
    // to come before the first Run.
    form->ActionListUpdate();
    for (const Case& c : cases) {
        SCOPED_TRACE(UTF8Encode(c.action) + " in state " + std::to_string(c.state));
        log.Clear();
        log.AnswerAlways(L"IAudioEditor2.PlayState", std::int64_t{c.state});
        Run(c.action);
        EXPECT_EQ(Calls(player), c.calls);
    }
}

// The step is clamped at both ends of the 100000 samples. From 2001 a rewind still moves the full
// 2000 and lands on 1, from 1500 it stops at 0. Forward from 97999 gives 99999, from 98001 it
// stops at 100000 instead of 100001.
TEST_F(TransportTest, RewindAndForwardStepTwoThousandSamplesWithinTheDocument) {
    struct Case {
        const wchar_t* action;
        std::int64_t cursor;
        std::int64_t expected;
    };
    const Case cases[] = {
        {L"ActionRewind", 1500, 0},     {L"ActionRewind", 2000, 0},      {L"ActionRewind", 2001, 1},
        {L"ActionRewind", 50000, 48000}, {L"ActionForword", 50000, 52000}, {L"ActionForword", 98000, 100000},
        {L"ActionForword", 98001, 100000}, {L"ActionForword", 97999, 99999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(UTF8Encode(c.action) + " from " + std::to_string(c.cursor));
        log.Clear();
        Script(c.cursor, 0, 10000);
        Run(c.action);
        // The view setters are in the filter though none is expected: these steps do not scroll,
        // even where the target, such as 48000, lies outside the view of 0 to 10000.
        EXPECT_EQ(Calls({L"IAudioEditor2Position.SetSelectionActive", L"IAudioEditor2Position.SetCursorPosition",
                         L"IAudioEditor2Position.SetViewStart", L"IAudioEditor2Position.SetViewEnd"}),
                  (V{L"IAudioEditor2Position.SetSelectionActive(false)",
                     L"IAudioEditor2Position.SetCursorPosition(" + std::to_wstring(c.expected) + L")"}));
    }
    // A playing editor is stopped first.
    log.Clear();
    log.AnswerAlways(L"IAudioEditor2.PlayState", std::int64_t{1});
    Run(L"ActionRewind");
    ASSERT_FALSE(log.calls().empty());
    // With both names in the filter, the first entry tells which came first: Stop has to precede
    // the cursor move.
    EXPECT_EQ(Calls({L"IAudioEditor2.Stop", L"IAudioEditor2Position.SetCursorPosition"}).front(),
              L"IAudioEditor2.Stop()");
}

// Scrolling keeps the width of the view, here 10000. A move to the right writes the end first and
// a move to the left writes the start first, so the start stays below the end between the two
// calls. From 20000..30000 to 90000..100000, writing the start first would leave 90000..30000 for
// a moment.
TEST_F(TransportTest, GoToStartAndEndScrollTheCursorIntoView) {
    const std::set<std::wstring> view{L"IAudioEditor2Position.SetCursorPosition", L"IAudioEditor2Position.SetViewStart",
                                      L"IAudioEditor2Position.SetViewEnd", L"IAudioEditor2.UpdateView"};
    // Go To End, the cursor (now at the end) right of the view: the view
    // ends at the document's end.
    Script(100000, 20000, 30000);
    // A view starting at the cursor would run from 100000 to 110000, past the document. It is held
    // at the end instead: 100000 - 10000 = 90000.
    Run(L"ActionEnd");
    EXPECT_EQ(Calls(view), (V{L"IAudioEditor2Position.SetCursorPosition(100000)",
                              L"IAudioEditor2Position.SetViewEnd(100000)", L"IAudioEditor2Position.SetViewStart(90000)",
                              L"IAudioEditor2.UpdateView()"}));
    // Right of the view but not near the end: the cursor ends at the left edge.
    log.Clear();
    // Here 50000 + 10000 = 60000 still fits in the document, so no clamping takes place.
    Script(50000, 20000, 30000);
    form->ScrollToCursor();
    EXPECT_EQ(Calls(view), (V{L"IAudioEditor2Position.SetViewEnd(60000)", L"IAudioEditor2Position.SetViewStart(50000)",
                              L"IAudioEditor2.UpdateView()"}));
    // Go to Start, the view far right: it starts at 0.
    log.Clear();
    // A view ending at the cursor would start at -10000, so it is held at 0 and ends at 10000.
    Script(0, 50000, 60000);
    Run(L"ActionStart");
    EXPECT_EQ(Calls(view), (V{L"IAudioEditor2Position.SetCursorPosition(0)", L"IAudioEditor2Position.SetViewStart(0)",
                              L"IAudioEditor2Position.SetViewEnd(10000)", L"IAudioEditor2.UpdateView()"}));
    // Left of the view, far enough from 0: the cursor ends at the right edge.
    log.Clear();
    // The start is 30000 - 10000 = 20000, which is not below 0 and is used as it is.
    Script(30000, 50000, 60000);
    form->ScrollToCursor();
    EXPECT_EQ(Calls(view), (V{L"IAudioEditor2Position.SetViewStart(20000)", L"IAudioEditor2Position.SetViewEnd(30000)",
                              L"IAudioEditor2.UpdateView()"}));
    // In view: nothing moves.
    log.Clear();
    Script(55000, 50000, 60000);
    form->ScrollToCursor();
    // The filter also holds UpdateView, so a needless repaint would fail here too.
    EXPECT_TRUE(Calls(view).empty());
}

// Every row scripts cursor, view start, view end, selection start and selection end, in that
// order, and lists the one zoom call expected, or none.
TEST_F(TransportTest, ZoomCommandsComputeTheirRanges) {
    struct Case {
        const wchar_t* action;
        std::int64_t c, vs, ve, ss, se;
        V calls;
    };
    const std::set<std::wstring> zoom{L"IAudioEditor2.ZoomToRange", L"IAudioEditor2.ZoomOut", L"IAudioEditor2.ZoomFull",
                                      L"IAudioEditor2.ZoomToSelection"};
    // Zoom In moves each edge half way to the cursor, with integer division: 1000 + (4001 - 1000)
    // div 2 = 2500 and 9001 - (9001 - 4001) div 2 = 6501. The right and left variants share one of
    // these edges. The other lies between cursor and selection: 5501 is half way from 4001 to
    // 7001, and 3001 half way from 2001 to 4001. Zoom To Selection makes no call when the
    // selection equals the view, while one shared edge is not enough to skip it.
    const Case cases[] = {
        {L"ActionZoomIn", 4001, 1000, 9001, 0, 0, {L"IAudioEditor2.ZoomToRange(2500, 6501)"}},
        // (0 - 1001) div 2 truncates toward zero: -500, not -501.
        {L"ActionZoomIn", 0, 1001, 9001, 0, 0, {L"IAudioEditor2.ZoomToRange(501, 4501)"}},
        {L"ActionZoomToRight", 4001, 1000, 9001, 2001, 7001, {L"IAudioEditor2.ZoomToRange(2500, 5501)"}},
        {L"ActionZoomToLeft", 4001, 1000, 9001, 2001, 7001, {L"IAudioEditor2.ZoomToRange(3001, 6501)"}},
        {L"ActionZoomOut", 0, 0, 0, 0, 0, {L"IAudioEditor2.ZoomOut()"}},
        {L"ActionZoomFull", 0, 0, 0, 0, 0, {L"IAudioEditor2.ZoomFull()"}},
        {L"ActionZoomToSelection", 0, 1000, 9000, 2000, 3000, {L"IAudioEditor2.ZoomToSelection()"}},
        {L"ActionZoomToSelection", 0, 1000, 9000, 1000, 3000, {L"IAudioEditor2.ZoomToSelection()"}},
        {L"ActionZoomToSelection", 0, 1000, 9000, 1000, 9000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(UTF8Encode(c.action));
        log.Clear();
        Script(c.c, c.vs, c.ve, c.ss, c.se);
        Run(c.action);
        EXPECT_EQ(Calls(zoom), c.calls);
    }
}

TEST_F(TransportTest, VerticalZoomStepsByTwentyUnclamped) {
    // The zoom begins at 100, so six steps of 20 pass through 0 and reach -20. The step out then
    // returns to 0, which shows that no bound was applied on the way.
    for (int i = 0; i < 6; ++i) Run(L"ActionVerticalZoomIn");
    Run(L"ActionVerticalZoomOut");
    EXPECT_EQ(Calls({L"IAudioEditor2.SetVerticalZoom"}),
              (V{L"IAudioEditor2.SetVerticalZoom(80)", L"IAudioEditor2.SetVerticalZoom(60)",
                 L"IAudioEditor2.SetVerticalZoom(40)", L"IAudioEditor2.SetVerticalZoom(20)",
                 L"IAudioEditor2.SetVerticalZoom(0)", L"IAudioEditor2.SetVerticalZoom(-20)",
                 L"IAudioEditor2.SetVerticalZoom(0)"}));
    EXPECT_EQ(form->FVerticalZoom, 0);
}

TEST_F(TransportTest, PositionEventWritesTheStatusPanelsAndMovesTheScrollBars) {
    // SamplesToMs answers in the order the handler converts: length, view
    // start, view end, selection start, selection end.
    for (std::int64_t ms : {600000, 1000, 2000, 3000, 4500})
        log.Answer(L"IAudioEditor2Position.SamplesToMs", ms);
    // 131070 is twice 65535, the top of the scroll bar range, so a bar's position is half the
    // sample number: 1 gives 0.5 and 3 gives 1.5.
    ScriptDocument(131070, 1, 3);
    Script(0, 0, 1000, 1, 3);
    editor->OnChangePosition();
    EXPECT_EQ(chrome().PanelText(1, 1), FormatMs(600000));
    EXPECT_EQ(chrome().PanelText(1, 2), L"View Start: " + FormatMs(1000));
    EXPECT_EQ(chrome().PanelText(1, 3), L"View End: " + FormatMs(2000));
    EXPECT_EQ(chrome().PanelText(2, 1), L"Select Start: " + FormatMs(3000));
    EXPECT_EQ(chrome().PanelText(2, 2), L"Select End: " + FormatMs(4500));
    // 0.5 and 1.5 round to the even neighbour.
    EXPECT_EQ(form->ScrollBarStart()->Position(), 0);
    EXPECT_EQ(form->ScrollBarEnd()->Position(), 2);
    // Moving the bars there fed nothing back into the selection.
    EXPECT_EQ(log.Count(L"IAudioEditor2Position.SetSelectionStart"), 0);

    struct Case {
        std::int64_t length, ss, se;
        int start, end;
    };
    // A position is the sample number times 65535 divided by the length. For length 3 it comes out
    // whole: 65535 / 3 = 21845. The last row checks that a full selection spans the whole range of
    // the bars.
    const Case cases[] = {
        {2, 1, 2, 32768, 65535},          // 32767.5 to even
        {131070, 5, 7, 2, 4},             // 2.5 and 3.5 to even
        {3, 1, 2, 21845, 43690},
        {100000, 0, 100000, 0, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        ScriptDocument(c.length, c.ss, c.se);
        Script(0, 0, 0, c.ss, c.se);
        editor->OnChangePosition();
        EXPECT_EQ(form->ScrollBarStart()->Position(), c.start);
        EXPECT_EQ(form->ScrollBarEnd()->Position(), c.end);
    }
    // An empty document leaves them where they are.
    ScriptDocument(0, 0, 0);
    Script(0, 0, 0, 0, 0);
    editor->OnChangePosition();
    // 0 and 65535 are what the last row of the table left behind. With a length of 0 there is no
    // ratio to compute, so the handler must not write to the bars.
    EXPECT_EQ(form->ScrollBarStart()->Position(), 0);
    EXPECT_EQ(form->ScrollBarEnd()->Position(), 65535);
    // The log is not cleared within this test, so this covers all the position events above.
    EXPECT_EQ(log.Count(L"IAudioEditor2Position.SetSelectionStart"), 0);
}

// The reverse of the position event: moving either bar sets the whole selection from both bars,
// each end being length times position divided by 65535, rounded. The selection is made active
// before its ends are written.
TEST_F(TransportTest, ScrollBarsSetTheSelectionSwappingCrossedEnds) {
    ScriptDocument(3);
    const std::set<std::wstring> sel{L"IAudioEditor2Position.SetSelectionActive",
                                     L"IAudioEditor2Position.SetSelectionStart",
                                     L"IAudioEditor2Position.SetSelectionEnd"};
    form->ScrollBarEnd()->SetPosition(10923);  // 3 * 10923 / 65535 = 0.50002: 1
    EXPECT_EQ(Calls(sel), (V{L"IAudioEditor2Position.SetSelectionActive(true)",
                             L"IAudioEditor2Position.SetSelectionStart(0)", L"IAudioEditor2Position.SetSelectionEnd(1)"}));
    log.Clear();
    form->ScrollBarEnd()->SetPosition(10922);  // 0.49998: 0
    EXPECT_EQ(LastCall(L"IAudioEditor2Position.SetSelectionEnd"), L"IAudioEditor2Position.SetSelectionEnd(0)");

    // The end dragged left of the start: the ends swap.
    ScriptDocument(131070);
    // At this length a position counts double: the start bar at 40000 stands for sample 80000, the
    // end bar at 10000 for sample 20000.
    form->ScrollBarStart()->SetPosition(40000);
    log.Clear();
    form->ScrollBarEnd()->SetPosition(10000);
    EXPECT_EQ(Calls(sel), (V{L"IAudioEditor2Position.SetSelectionActive(true)",
                             L"IAudioEditor2Position.SetSelectionStart(20000)",
                             L"IAudioEditor2Position.SetSelectionEnd(80000)"}));

    // The position event the selection raises does not move the bars back.
    log.OnCall(L"IAudioEditor2Position.SetSelectionEnd", [this] { editor->OnChangePosition(); });
    // These answers would send the bars to 0 and 65535 if the nested position event were let
    // through, so a missing guard shows at once.
    log.AnswerAlways(L"IAudioEditor2Position.GetSelectionStart", std::int64_t{0});
    log.AnswerAlways(L"IAudioEditor2Position.GetSelectionEnd", std::int64_t{131070});
    form->ScrollBarEnd()->SetPosition(20000);
    // The bars stay crossed. Only the values passed to the selection are swapped, not the
    // positions of the bars.
    EXPECT_EQ(form->ScrollBarStart()->Position(), 40000);
    EXPECT_EQ(form->ScrollBarEnd()->Position(), 20000);
    // The guard must be released afterwards, or later position events would no longer move the
    // bars.
    EXPECT_FALSE(form->FInScrollBarChange);

    // An empty document: both ends at 0.
    ScriptDocument(0);
    log.Clear();
    form->ScrollBarStart()->SetPosition(65535);
    EXPECT_EQ(Calls(sel), (V{L"IAudioEditor2Position.SetSelectionActive(true)",
                             L"IAudioEditor2Position.SetSelectionStart(0)", L"IAudioEditor2Position.SetSelectionEnd(0)"}));
}

// The percentage is (level - 67) * 4 with a floor of 0: 68 gives 4, 80 gives 52, 92 gives 100.
// There is no upper limit at this point, so 100 gives 132. The other channel is held at a known
// level each time, to show that the two do not mix.
TEST_F(TransportTest, MeterLevelsMapToPercents) {
    const int levels[][2] = {{60, 0}, {67, 0}, {68, 4}, {80, 52}, {92, 100}, {100, 132}, {0, 0}};
    for (const auto& l : levels) {
        editor->OnMeter(l[0], 80);
        EXPECT_EQ(chrome().MeterPercent(0), l[1]) << l[0];
        EXPECT_EQ(chrome().MeterPercent(1), 52);
        editor->OnMeter(67, l[0]);
        EXPECT_EQ(chrome().MeterPercent(1), l[1]) << l[0];
        EXPECT_EQ(chrome().MeterPercent(0), 0);
    }
}

// The meters are gradient bars, 7 wide side by side in a strip 14 wide
// right of the waveform: at 52 % each is red at the top of its filled part,
// green at its bottom, black above.
TEST_F(TransportTest, MetersAreGradientBarsInTheirStrip) {
    // The controls are looked up by component name. A missing name or a control of another type
    // gives a null pointer, and the assertions below end the test before it is used.
    auto* strip = dynamic_cast<TPanel*>(form->FindComponent(L"pnlMeter"));
    auto* left = dynamic_cast<TRzProgressBar*>(form->FindComponent(L"LeftBar"));
    auto* right = dynamic_cast<TRzProgressBar*>(form->FindComponent(L"RightBar"));
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(strip->Width(), 14);
    for (TRzProgressBar* bar : {left, right}) {
        EXPECT_EQ(bar->Parent(), strip);
        EXPECT_EQ(bar->Width(), 7);
        EXPECT_EQ(bar->Height(), strip->ClientHeight());
        EXPECT_EQ(bar->Orientation(), orVertical);
        EXPECT_EQ(bar->BarStyle(), bsGradient);
        EXPECT_FALSE(bar->ThemeAware());
    }
    EXPECT_EQ(left->Left(), 0);
    EXPECT_EQ(right->Left(), 7);

    // Level 80 is (80 - 67) * 4 = 52 percent.
    editor->OnMeter(80, 80);
    ASSERT_EQ(left->Percent(), 52);
    TWindowCapture cap = CaptureControl(strip);
    const int h = strip->ClientHeight();
    // The first filled row, counted from the top. With a height of 200, for example, 104 rows are
    // filled and top is 96.
    const int top = h - static_cast<int>(std::lround(52.0 * h / 100));  // no halves at these heights
    // Leaves at least two empty rows above the fill, so the checks of row top - 1 and row 0 look
    // at different pixels.
    ASSERT_GT(top, 1);
    // 14 columns take in both bars, so a gap or an overlap between them would show as a wrong
    // colour.
    for (int x = 0; x < 14; ++x) {
        EXPECT_EQ(cap.Pixel(x, h - 1), MakeColor(0, 120, 20)) << x;
        EXPECT_EQ(cap.Pixel(x, top - 1), clBlack) << x;
        EXPECT_EQ(cap.Pixel(x, 0), clBlack) << x;
        const TColor first = cap.Pixel(x, top);
        // The top row is only required to be close to full red, while the bottom row must match
        // its colour exactly. Blue is 20 at both ends of the gradient.
        EXPECT_GE(ColorRed(first), 250) << x;
        EXPECT_EQ(ColorBlue(first), 20) << x;
    }
}

TEST_F(TransportTest, PlayPositionEventShowsTheRunningTimeThenTheSelectionEndAgain) {
    log.AnswerAlways(L"IAudioEditor2Position.GetCursorPosition", std::int64_t{44100});
    log.AnswerAlways(L"IAudioEditor2Position.GetSelectionEnd", std::int64_t{88200});
    // Every conversion returns the same time, so the panel text alone cannot tell which position
    // was converted. The argument in the log does: 44100 is the cursor answer, 88200 the selection
    // end.
    log.AnswerAlways(L"IAudioEditor2Position.SamplesToMs", std::int64_t{61234});
    // Playing (1), starting (2), paused (5): the play position, bare. The
    // event at the stop (0): the text of the position handler.
    struct Case {
        int state;
        const wchar_t* converted;
        std::wstring text;
    };
    for (const Case& c : {Case{1, L"44100", FormatMs(61234)}, Case{2, L"44100", FormatMs(61234)},
                          Case{5, L"44100", FormatMs(61234)}, Case{0, L"88200", L"Select End: " + FormatMs(61234)}}) {
        SCOPED_TRACE(c.state);
        log.AnswerAlways(L"IAudioEditor2.PlayState", std::int64_t{c.state});
        editor->OnChangePlayPosition();
        EXPECT_EQ(LastCall(L"IAudioEditor2Position.SamplesToMs"),
                  std::wstring(L"IAudioEditor2Position.SamplesToMs(") + c.converted + L")");
        EXPECT_EQ(chrome().PanelText(2, 2), c.text);
    }
}

TEST_F(TransportTest, StatusPanelsShowTheirLongestTextsWhole) {
    // One millisecond less than 100 hours, the last time whose hours fit in two digits.
    const std::wstring time = FormatMs(359999999);  // 99:59:59.999
    struct Case {
        int bar, panel;
        std::wstring text;
    };
    const std::vector<Case> cases = {
        {1, 0, L"No Channels Info"},
        {1, 1, time},
        {1, 2, L"View Start: " + time},
        {1, 3, L"View End: " + time},
        {2, 0, L"Original"},
        {2, 1, L"Select Start: " + time},
        {2, 2, L"Select End: " + time},
        // The last panel takes the rest of the window at its first size.
        {2, 3, L"Original: Windows Media Audio 2, 192 kbps, 44100 Hz, Stereo Current: Stereo,44,100 Hz"},
        {2, 3, L"Original: MPEG 2.5 Layer 3, 160 kbps, 12000 Hz, Stereo Current: Stereo,12,000 Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(UTF8Encode(c.text));
        chrome().SetPanelText(c.bar, c.panel, c.text);
        // Reading the text back would not reveal that it is cut off when painted, so its measured
        // width is compared with the room inside the panel.
        const TRect room = PanelTextRoom(c.bar, c.panel);
        EXPECT_LE(PanelTextWidth(c.bar, c.panel, c.text), room.right - room.left)
            << "panel " << c.bar << "." << c.panel;
    }
}

TEST_F(TransportTest, DragOverAcceptsOnlyTheEditorItself) {
    bool accept = false;
    editor->OnDragOver(static_cast<TObject*>(form->EditorControl()), 1, 1, 2, accept);
    EXPECT_TRUE(accept);
    accept = false;
    editor->OnDragOver(static_cast<TObject*>(form), 1, 1, 2, accept);
    EXPECT_FALSE(accept);
    // With a foreign source the flag is left as it came in: the handler sets it to true for the
    // editor but does not write false.
    accept = true;
    editor->OnDragOver(static_cast<TObject*>(form), 1, 1, 2, accept);
    EXPECT_TRUE(accept);
}

// 100000 is the length of the document opened in SetUp.
TEST_F(TransportTest, DoubleClickSelectsAll) {
    editor->OnDblClick();
    EXPECT_EQ(Calls({L"IAudioEditor2Position.SetSelectionActive", L"IAudioEditor2Position.SetSelectionStart",
                     L"IAudioEditor2Position.SetSelectionEnd"}),
              (V{L"IAudioEditor2Position.SetSelectionActive(true)", L"IAudioEditor2Position.SetSelectionStart(0)",
                 L"IAudioEditor2Position.SetSelectionEnd(100000)"}));
}

// The real engine through the session's null sink.
class RealTransportTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Has to be set before Make, which creates the window together with its editor.
        realEditor = true;
        Make();
        // Two seconds of a half-scale tone at 8000 Hz, mono.
        ASSERT_TRUE(form->NewAudioFile(L"Untitled", 8000, 1));
        SampleArray tone;
        // A step of 0.3 radians per sample is a tone of about 382 Hz at this rate.
        for (int i = 0; i < 16000; ++i) tone.push_back(0.5f * static_cast<float>(std::sin(i * 0.3)));
        ed().InsertSamples(tone);
        // Whatever selection and cursor the insertion leaves, each test begins without an active
        // selection at sample 0, with the actions refreshed for the filled document.
        ed().GetPosition().SetSelectionActive(false);
        ed().GetPosition().SetCursorPosition(0);
        form->ActionListUpdate();
    }
    void TearDown() override {
        // A failed assertion can end a test in the middle of playback, so the player is stopped
        // before the base class takes the window down. The form is null if SetUp failed before
        // creating it.
        if (form) ed().Stop();
        MainWindowTest::TearDown();
    }
    IAudioEditor2& ed() const { return form->AudioEditor(); }
    // Waits (generously) until the player settles in state.
    bool WaitState(int state) {
        // Messages are pumped during the wait, so the window's handlers keep running. After 10
        // seconds it gives up and returns false.
        return PumpUntil([&] { return ed().PlayState() == state; }, 10000);
    }
};

TEST_F(RealTransportTest, PlayPauseResumeStopFollowTheStateTable) {
    // Ten seconds, so that a slow machine does not reach the end while
    // the test waits between two commands.
    ed().GetPosition().SetCursorPosition(16000);
    ed().InsertSamples(SampleArray(64000, 0.5f));
    ed().GetPosition().SetSelectionActive(false);
    ed().GetPosition().SetCursorPosition(0);
    Run(L"ActionPlay");
    ASSERT_TRUE(WaitState(1));
    Run(L"ActionPause");
    EXPECT_TRUE(WaitState(5));
    Run(L"ActionPlay");  // paused: resumes
    EXPECT_TRUE(WaitState(1));
    // The meters rise while a half-scale tone plays, the running time shows.
    EXPECT_TRUE(PumpUntil([&] { return chrome().MeterPercent(0) > 50; }, 10000));
    // The running time has no caption, so a text without "Select" identifies it. The check for an
    // empty text keeps a blank panel from passing.
    EXPECT_TRUE(PumpUntil([&] { return !chrome().PanelText(2, 2).empty() &&
                                       chrome().PanelText(2, 2).find(L"Select") == std::wstring::npos; },
                          10000));
    Run(L"ActionPlay");  // playing: stops
    EXPECT_TRUE(WaitState(0));
    // Playback does not move the cursor; the meters fall back, the Select
    // End panel shows its caption again.
    EXPECT_EQ(ed().GetPosition().GetCursorPosition(), 0);
    // The meters may reach 0 later than the player reaches state 0, hence another wait.
    EXPECT_TRUE(PumpUntil([&] { return chrome().MeterPercent(0) == 0; }, 10000));
    IAudioEditor2Position& pos = ed().GetPosition();
    // The expected time is built with the engine's own conversion, so it holds for whatever
    // selection end the engine reports.
    const std::wstring selectEnd =
        L"Select End: " + FormatMs(static_cast<std::int32_t>(pos.SamplesToMs(pos.GetSelectionEnd())));
    EXPECT_EQ(chrome().PanelText(2, 2), selectEnd);

    Run(L"ActionPause");  // stopped: plays
    EXPECT_TRUE(WaitState(1));
    Run(L"ActionStop");
    EXPECT_TRUE(WaitState(0));
    Run(L"ActionPlayToEnd");
    EXPECT_TRUE(WaitState(1));
    Run(L"ActionStop");
    EXPECT_TRUE(WaitState(0));
    EXPECT_EQ(chrome().PanelText(2, 2), selectEnd);
}

TEST_F(RealTransportTest, LoopPlayRunsPastTheSelectionsLength) {
    IAudioEditor2Position& pos = ed().GetPosition();
    pos.SetSelectionActive(true);
    pos.SetSelectionStart(0);
    pos.SetSelectionEnd(800);  // 0.1 s
    // Loop Play is enabled only with a selection, so the actions are refreshed after setting one.
    form->ActionListUpdate();
    Run(L"ActionLoopPlay");
    ASSERT_TRUE(WaitState(1));
    // Real time: well past 0.1 s the loop still plays.
    PumpUntil([] { return false; }, 600);
    EXPECT_EQ(ed().PlayState(), 1);
    Run(L"ActionLoopPlay");
    EXPECT_TRUE(WaitState(0));
    // Played once to its end, the selection's end shows with its caption
    // again.
    Run(L"ActionPlay");
    ASSERT_TRUE(PumpUntil([&] { return ed().PlayState() == 0 && chrome().MeterPercent(0) == 0; }, 10000));
    // 800 samples at 8000 Hz are 100 ms.
    EXPECT_EQ(chrome().PanelText(2, 2), L"Select End: " + FormatMs(100));
}

// The real document has 16000 samples, so forward from 15000 stops at 16000 rather than 17000, and
// rewind from 1500 stops at 0.
TEST_F(RealTransportTest, StepsAndEndsMoveTheCursorWithinTheDocument) {
    IAudioEditor2Position& pos = ed().GetPosition();
    pos.SetCursorPosition(5000);
    Run(L"ActionRewind");
    EXPECT_EQ(pos.GetCursorPosition(), 3000);
    Run(L"ActionForword");
    EXPECT_EQ(pos.GetCursorPosition(), 5000);
    pos.SetCursorPosition(15000);
    Run(L"ActionForword");
    EXPECT_EQ(pos.GetCursorPosition(), 16000);
    pos.SetCursorPosition(1500);
    Run(L"ActionRewind");
    EXPECT_EQ(pos.GetCursorPosition(), 0);
    // Go To End with the view at the start: the view ends at the document's end.
    ed().ZoomToRange(0, 2000);
    // The width is read back from the engine instead of being taken as 2000. What counts is that
    // Go To End leaves it unchanged.
    const std::int64_t width = pos.GetViewEnd() - pos.GetViewStart();
    Run(L"ActionEnd");
    EXPECT_EQ(pos.GetCursorPosition(), 16000);
    EXPECT_EQ(pos.GetViewEnd(), 16000);
    EXPECT_EQ(pos.GetViewEnd() - pos.GetViewStart(), width);
    Run(L"ActionStart");
    EXPECT_EQ(pos.GetCursorPosition(), 0);
    EXPECT_EQ(pos.GetViewStart(), 0);
    // The status panels and scroll bars follow a selection.
    pos.SetSelectionActive(true);
    pos.SetSelectionStart(4000);
    pos.SetSelectionEnd(8000);
    // At 8000 Hz, 4000 samples are 500 ms, 8000 are 1000 ms and the whole document is 2000 ms.
    EXPECT_EQ(chrome().PanelText(2, 1), L"Select Start: " + FormatMs(500));
    EXPECT_EQ(chrome().PanelText(2, 2), L"Select End: " + FormatMs(1000));
    EXPECT_EQ(chrome().PanelText(1, 1), FormatMs(2000));
    EXPECT_EQ(form->ScrollBarStart()->Position(), 16384);  // 16383.75
    EXPECT_EQ(form->ScrollBarEnd()->Position(), 32768);    // 32767.5, to even
    // And the bars set it back, without moving themselves.
    form->ScrollBarEnd()->SetPosition(65535);
    // The start is computed again from its bar, and rounding brings back the old value: 16000 *
    // 16384 / 65535 = 4000.06.
    EXPECT_EQ(pos.GetSelectionStart(), 4000);
    EXPECT_EQ(pos.GetSelectionEnd(), 16000);
    EXPECT_EQ(form->ScrollBarStart()->Position(), 16384);
}

// The visible top-level windows of this thread.
std::set<HWND> VisibleThreadWindows() {
    std::set<HWND> windows;
    // The callback is a plain function pointer and cannot capture, so the set travels through the
    // LPARAM. Returning TRUE keeps the enumeration going.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) {
            if (IsWindowVisible(window)) reinterpret_cast<std::set<HWND>*>(found)->insert(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

using NoDocumentTest = MainWindowTest;

// With no document, the keys that move a scroll bar (the focus rests on the
// start bar after start-up) move only the bar: typed for real after the
// Welcome dialog was closed, they raise nothing and open no window.
TEST_F(NoDocumentTest, NavigationKeysOnAScrollBarRaiseNothingAndOpenNoWindow) {
    realEditor = true;
    Make();
    TShellScript shell;
    TDialogScript script;
    form->Show();
    // Must be set before the timer handler runs, because that handler shows the Welcome dialog. It
    // is called directly here instead of waiting for the timer.
    dialogs.welcomeOk = false;
    form->TimerAfterShowTimer();
    PumpMessages();
    ASSERT_EQ(dialogs.welcomeShown, 1);
    ASSERT_FALSE(form->FFileOpened);
    TScrollBar* bar = form->ScrollBarStart();
    ASSERT_EQ(GetFocus(), bar->Handle()) << "the keys below would not reach the scroll bar";
    // Taken after the Welcome dialog has closed and before the first key, so any additional window
    // is one that a key opened.
    const std::set<HWND> windowsBefore = VisibleThreadWindows();

    const int small = bar->SmallChange(), large = bar->LargeChange();
    // Each position builds on the one before, so the order of the rows matters. Home brings the
    // bar to 0, Down and Page Down add up to small + large, Up takes small off again, and Page Up
    // finally returns from large to 0.
    const struct {
        const char* name;
        WORD key;
        int position;  // the bar's position after it
    } keys[] = {
        {"End", VK_END, 65535},          {"Home", VK_HOME, 0},
        {"Down", VK_DOWN, small},        {"Page Down", VK_NEXT, small + large},
        {"Up", VK_UP, large},            {"Right", VK_RIGHT, large + small},
        {"Left", VK_LEFT, large},        {"Page Up", VK_PRIOR, 0},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        testsupport::PressKeys({k.key});
        EXPECT_TRUE(PumpUntil([&] { return bar->Position() == k.position; })) << "the key did not reach the bar";
        // Handles whatever the move itself has queued, so that a late message box or window is
        // there to be seen by the checks below.
        PumpMessages();
        // The streamed text is evaluated only when the expectation fails, so element 0 exists
        // whenever it is read.
        EXPECT_TRUE(script.MessageBoxes().empty()) << UTF8Encode(script.MessageBoxes()[0].Text);
        EXPECT_EQ(VisibleThreadWindows(), windowsBefore);
    }
    EXPECT_FALSE(form->FFileOpened);
}

}  // namespace
