// Touch gestures of a TcxControl on a form on top: the configuration a
// gesture notification sets (observed through recording pass-throughs that
// call the system's entries), the handling of gesture records the test
// builds (no touch input exists here), the over-pan feedback, the pan step
// of the scroll bars, which axes pan, and pixel-scrolled content.
#include "tests/foundation_control/controltest.h"

#include "ui/foundation/controls/cxControlBase.h"
#include "ui/foundation/controls/cxControlGestures.h"
#include "ui/foundation/controls/cxControlScrollBars.h"
#include "ui/foundation/controls/dxGestureHelper.h"
#include "ui/foundation/graphics/dxUxTheme.h"

#include "platform/graphics/systemfacts.h"
#include "platform/rtl/binder.h"

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace gesturestest {

// ---------------------------------------------------------------------------
// Recording pass-throughs around the bound gesture entries
// ---------------------------------------------------------------------------

struct TGestureEntryCalls {
    // One inner vector for each call, copied from the caller's array, so a test can read the
    // configuration after that array is gone.
    std::vector<std::vector<GESTURECONFIG>> Configs;
    std::vector<BOOL> ConfigAnswers;
    // The cbSize the caller had filled in, noted before the system's entry could touch the record.
    std::vector<UINT> InfoSizes;
    std::vector<BOOL> InfoAnswers;
    int Closes = 0;
};

// Global because the bound entries are plain functions with no context argument. The recorders
// append here and TRecordedGestureEntries empties it.
TGestureEntryCalls g_calls;
// Each recorder forwards through one of these pointers, whose addresses TRecordedGestureEntries
// hands to Wrap. They must be filled before a recorder runs, since none of the recorders checks
// for null.
FARPROC g_realSetGestureConfig = nullptr;
FARPROC g_realGetGestureInfo = nullptr;
FARPROC g_realCloseGestureInfoHandle = nullptr;

// Copies the whole array before forwarding, so what is recorded is what the caller passed. The
// answer goes into ConfigAnswers at the same index as the array in Configs, which lets a test
// compare the control's answer with the system's.
BOOL WINAPI RecordSetGestureConfig(HWND window, DWORD reserved, UINT count, PGESTURECONFIG configs, UINT size) {
    g_calls.Configs.emplace_back(configs, configs + count);
    const BOOL answer = reinterpret_cast<decltype(&::SetGestureConfig)>(reinterpret_cast<void*>(
        g_realSetGestureConfig))(window, reserved, count, configs, size);
    g_calls.ConfigAnswers.push_back(answer);
    return answer;
}

BOOL WINAPI RecordGetGestureInfo(HGESTUREINFO gesture, PGESTUREINFO info) {
    g_calls.InfoSizes.push_back(info->cbSize);
    const BOOL answer =
        reinterpret_cast<decltype(&::GetGestureInfo)>(reinterpret_cast<void*>(g_realGetGestureInfo))(gesture, info);
    g_calls.InfoAnswers.push_back(answer);
    return answer;
}

// Only counted, since the tests need to know that a handle is closed exactly once. The real entry
// still gets the handle and its answer is returned unchanged.
BOOL WINAPI RecordCloseGestureInfoHandle(HGESTUREINFO gesture) {
    ++g_calls.Closes;
    return reinterpret_cast<decltype(&::CloseGestureInfoHandle)>(reinterpret_cast<void*>(
        g_realCloseGestureInfoHandle))(gesture);
}

// While it exists the three entries are bound as the recorders.
class TRecordedGestureEntries {
public:
    // Emptying the record first makes every scope count from zero. A test that creates one of
    // these inside a loop can therefore expect exactly one configuration on each pass.
    TRecordedGestureEntries() {
        g_calls = TGestureEntryCalls{};
        script_.Wrap(L"user32.dll", "SetGestureConfig",
                     reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&RecordSetGestureConfig)),
                     &g_realSetGestureConfig);
        script_.Wrap(L"user32.dll", "GetGestureInfo",
                     reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&RecordGetGestureInfo)), &g_realGetGestureInfo);
        script_.Wrap(L"user32.dll", "CloseGestureInfoHandle",
                     reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&RecordCloseGestureInfoHandle)),
                     &g_realCloseGestureInfoHandle);
    }

private:
    TBinderScript script_;
};

// ---------------------------------------------------------------------------
// A control that records what the gestures do to it
// ---------------------------------------------------------------------------

// A point as a comparable pair.
std::pair<LONG, LONG> XY(const TPoint& p) { return {p.x, p.y}; }

// One entry of the log. A and B hold what the call was given: a point for begin, the two deltas
// for scroll, the axis and a value for scrollto and pan, and A alone the change of distance for
// zoom. Angle is used by rotate only.
struct TEvent {
    std::string What;  // begin, scroll, end, scrollto, pan, zoom, rotate
    int A = 0, B = 0;
    double Angle = 0;
};

// The state of one scroll bar as a test wants it. The last reachable position is Max - Page + 1,
// so the defaults run from 0 to 90 and not to 99. Shows starts as false, so a default bar is a
// hidden one.
struct TBar {
    int Min = 0, Max = 99, Page = 10, Pos = 0;
    bool Shows = false;
};

// The overrides either answer from the public fields, which a test sets before it acts, or append
// to Events. The order of Events is the order of the calls, so a test can check the sequence as
// well as the values.
class TGestureControl : public TcxControl, public IdxZoomClient, public IdxRotateClient {
public:
    explicit TGestureControl(TComponent* owner) : TcxControl(owner) {}

    TBar H, V;
    std::vector<TEvent> Events;
    // Whether GestureScroll runs the base after recording.
    bool ScrollsByBase = false;
    bool HiddenBars = false;
    // The answer of CanGestureScroll for both axes. When false, the base hands the delta to
    // DoGesturePan and no position is computed.
    bool GestureScrolls = true;
    int WheelKind = mwskVertical;
    // -1: the base's AllowPan; else bit 0 horizontal, bit 1 vertical.
    int PanKinds = -1;
    bool AllGestures = false;
    // Whether GetInterface offers the zoom and rotate clients. While it is false the class still
    // implements both, but a query for them falls through to the base.
    bool TakesZoomAndRotate = false;
    // The axes that answer true to WantsPanFeedback, 0 for horizontal and 1 for vertical.
    std::set<int> FeedbackKinds{0, 1};
    // The last gesture message's answer and Result.
    bool LastAnswer = false;
    LRESULT LastResult = 0;
    int GestureMessages = 0;

    // Applies H and V to the real bars and lets pending messages run before the caller looks at
    // them. Changing the fields alone does not change the bars.
    void ShowBars() {
        UpdateScrollBars();
        PumpMessages();
    }

    void InitScrollBarsParameters() override {
        SetScrollBarInfo(sbHorizontal, H.Min, H.Max, 1, H.Page, H.Pos, H.Shows, true);
        SetScrollBarInfo(sbVertical, V.Min, V.Max, 1, V.Page, V.Pos, V.Shows, true);
    }
    bool HasHiddenScrollBars() override { return HiddenBars; }
    TcxMouseWheelScrollingKind GetMouseWheelScrollingKind() override {
        return static_cast<TcxMouseWheelScrollingKind>(WheelKind);
    }
    // The shift binds tighter than the mask, so this picks the bit of the axis. With PanKinds 2,
    // kind 0 gives 2 & 1 = 0 and kind 1 gives 1 & 1 = 1, which is vertical panning only.
    bool CanPan(int kind) override { return PanKinds < 0 ? TcxControl::CanPan(kind) : (PanKinds >> kind & 1) != 0; }
    bool AllowGesture(DWORD id) override { return AllGestures || TcxControl::AllowGesture(id); }
    bool WantsPanFeedback(int kind) override { return FeedbackKinds.count(kind) != 0; }
    bool CanGestureScroll(TScrollBarKind) override { return GestureScrolls; }

    // The base always runs here, unlike in GestureScroll, because it is what clears the pan
    // remainders.
    void BeginGestureScroll(const TPoint& point) override {
        Events.push_back({"begin", point.x, point.y});
        TcxControl::BeginGestureScroll(point);
    }
    // Recorded before the base runs, so a scroll entry stands ahead of the scrollto or pan entries
    // it causes.
    void GestureScroll(int deltaX, int deltaY) override {
        Events.push_back({"scroll", deltaX, deltaY});
        if (ScrollsByBase) TcxControl::GestureScroll(deltaX, deltaY);
    }
    void EndGestureScroll() override { Events.push_back({"end"}); }
    void GestureScrollTo(TScrollBarKind kind, int pos) override {
        Events.push_back({"scrollto", kind, pos});
        // The bar follows, as a control that scrolls would make it.
        TBar& bar = kind == sbHorizontal ? H : V;
        // Without this the next pan would start from the old position. In the row with deltas 20
        // and -40 the first moves 50 to 49, and the second must count from 49 to reach 51.
        bar.Pos = pos;
        UpdateScrollBars();
    }
    void DoGesturePan(TScrollBarKind kind, int delta) override { Events.push_back({"pan", kind, delta}); }
    void Zoom(int delta, bool& handled) override {
        Events.push_back({"zoom", delta});
        // Setting handled is what makes the helper report the record as handled instead of passing
        // it to the default procedure.
        handled = true;
    }
    void Rotate(double angle, bool& handled) override {
        Events.push_back({"rotate", 0, 0, angle});
        handled = true;
    }

    // Each pointer is cast to its interface before it goes into the void pointer. The interfaces
    // are separate base subobjects, so storing plain this would give the caller an address with
    // the wrong virtual table.
    bool GetInterface(const TGUID& iid, void*& obj) override {
        if (TakesZoomAndRotate && iid == IdxZoomClient::IID) {
            obj = static_cast<IdxZoomClient*>(this);
            return true;
        }
        if (TakesZoomAndRotate && iid == IdxRotateClient::IID) {
            obj = static_cast<IdxRotateClient*>(this);
            return true;
        }
        return TcxControl::GetInterface(iid, obj);
    }
    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    // No reference is counted, so releasing an interface pointer never destroys the control.
    // Pointers obtained from GetInterface are valid only as long as the control itself.
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }

    // The base runs first so that the answer and the Result noted are the final ones. Only these
    // three messages are noted; other messages that come through here leave the last answer in
    // place for the test to read.
    bool HandleGestureMessage(TMessage& message) override {
        const bool answer = TcxControl::HandleGestureMessage(message);
        if (message.Msg == WM_GESTURE || message.Msg == WM_GESTURENOTIFY || message.Msg == WM_DESTROY) {
            ++GestureMessages;
            LastAnswer = answer;
            LastResult = message.Result;
        }
        return answer;
    }

    // The names of the events in order, for comparing a whole sequence in one assertion.
    std::vector<std::string> Kinds() const {
        std::vector<std::string> kinds;
        for (const TEvent& e : Events) kinds.push_back(e.What);
        return kinds;
    }
};

// Each test gets a fresh form with a 200 by 200 control on it. The usual course is Notify, which
// makes the control the candidate client, and then Process with records built by Record. Without
// the notification the helper has no client to give a gesture to.
class GesturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = controltest::MakeOnTopForm(400, 300);
        control = controltest::PlaceOn<TGestureControl>(form, 20, 20, 200, 200);
        controltest::ShowActive(form);
    }
    void TearDown() override { form->Free(); }

    TPoint ScreenOf(int x, int y) { return control->ClientToScreen(TPoint{x, y}); }

    // Sends the notification that precedes a touch gesture at the client
    // point, aimed at target (the control's window by default).
    LRESULT Notify(int x, int y, HWND target = nullptr) {
        // Gesture structures carry screen coordinates, while the tests think in client
        // coordinates, so the point is converted here and the expected values stay independent of
        // where the form stands.
        const TPoint screen = ScreenOf(x, y);
        GESTURENOTIFYSTRUCT notify{};
        notify.cbSize = sizeof(notify);
        notify.hwndTarget = target ? target : control->Handle();
        notify.ptsLocation = POINTS{static_cast<SHORT>(screen.x), static_cast<SHORT>(screen.y)};
        // Sent and not posted, so the control has finished handling it when this returns and
        // LastAnswer and LastResult can be read at once.
        return SendMessageW(control->Handle(), WM_GESTURENOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
    }

    // A gesture record at the client point, aimed at the control.
    GESTUREINFO Record(DWORD id, DWORD flags, int x, int y, ULONGLONG arguments = 0) {
        const TPoint screen = ScreenOf(x, y);
        GESTUREINFO info{};
        info.cbSize = sizeof(info);
        info.dwFlags = flags;
        info.dwID = id;
        info.hwndTarget = control->Handle();
        info.ptsLocation = POINTS{static_cast<SHORT>(screen.x), static_cast<SHORT>(screen.y)};
        // The meaning depends on the gesture: the distance between the fingers for a zoom, the
        // encoded angle for a rotation.
        info.ullArguments = arguments;
        return info;
    }

    // Runs the record through the control's helper; whether it was handled,
    // and the message's Result in result.
    bool Process(const GESTUREINFO& info, LRESULT* result = nullptr) {
        // The Result starts at 0x77 so that a test can tell whether anything set it. The LPARAM is
        // a made-up handle, which is harmless to the helper's reading because the record is passed
        // in directly and GetGestureInfo is not needed.
        TMessage message{WM_GESTURE, 0, 0x5A5A, 0x77};
        const bool handled = control->GestureHelper()->ProcessGesture(info, message);
        if (result) *result = message.Result;
        return handled;
    }

    TCustomForm* form = nullptr;
    TGestureControl* control = nullptr;
};

// ---------------------------------------------------------------------------
// Configuration
// ---------------------------------------------------------------------------

TEST_F(GesturesTest, NotificationConfiguresTheFiveGesturesFromTheClient) {
    struct Row {
        const char* Name;
        TPoint Point;
        int PanKinds;
        bool AllGestures;
        DWORD PanWant, PanBlock, ZoomWant, ZoomBlock;
    };
    // The pan flags are 1 for panning, 2 for one finger vertically, 4 for one finger horizontally,
    // 8 for the gutter and 0x10 for inertia. All of them give 0x1F. Without the horizontal flag
    // 0x1B is left and 4 is blocked; outside the pan area both one-finger flags move to the block
    // side, leaving 0x19 and 6.
    const Row rows[] = {
        {"both axes, every gesture", {100, 100}, 3, true, 0x1F, 0, 1, 0},
        {"only vertical panning", {100, 100}, 2, true, 0x1B, 4, 1, 0},
        {"outside the pan area", {-5, 100}, 3, true, 0x19, 6, 1, 0},
        {"client refusing zoom", {100, 100}, 3, false, 0x1F, 0, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        control->PanKinds = row.PanKinds;
        control->AllGestures = row.AllGestures;
        // Created anew for each row, so index 0 below is always this row's configuration.
        TRecordedGestureEntries entries;
        Notify(row.Point.x, row.Point.y);

        EXPECT_EQ(XY(TouchStartPoint()), XY(ScreenOf(row.Point.x, row.Point.y)));
        ASSERT_EQ(g_calls.Configs.size(), 1u);
        const std::vector<GESTURECONFIG>& configs = g_calls.Configs[0];
        ASSERT_EQ(configs.size(), 5u);
        // The order matters: the checks below address the configurations by index, with 0 for pan,
        // 1 for zoom, 3 for the two-finger tap and 4 for press and tap.
        const DWORD ids[] = {GID_PAN, GID_ZOOM, GID_ROTATE, GID_TWOFINGERTAP, GID_PRESSANDTAP};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(configs[i].dwID, ids[i]);
        EXPECT_EQ(configs[0].dwWant, row.PanWant);
        EXPECT_EQ(configs[0].dwBlock, row.PanBlock);
        EXPECT_EQ(configs[1].dwWant, row.ZoomWant);
        EXPECT_EQ(configs[1].dwBlock, row.ZoomBlock);
        // Press and tap is among the base's gestures, two-finger tap is not.
        EXPECT_EQ(configs[4].dwWant, 1u);
        EXPECT_EQ(configs[3].dwWant, row.AllGestures ? 1u : 0u);
        EXPECT_EQ(configs[3].dwBlock, row.AllGestures ? 0u : 1u);
        // The Result is 1 whatever the system's entry answered; only the returned answer follows
        // the system.
        EXPECT_EQ(control->LastResult, 1);
        // The answer is the system's (FALSE under Wine, whose entry is a stub).
        EXPECT_EQ(control->LastAnswer, g_calls.ConfigAnswers[0] != FALSE);
        EXPECT_EQ(control->GestureHelper()->CandidateClient(), static_cast<IdxGestureClient*>(control));
    }
}

// PanKinds stays at -1, so the base decides. Only the vertical bar shows, which takes the
// horizontal one-finger flag out: 0x1F - 4 = 0x1B.
TEST_F(GesturesTest, BasePanConfigurationFollowsTheVisibleBars) {
    control->V.Shows = true;
    control->ShowBars();
    ASSERT_TRUE(control->IsVScrollBarVisible());
    ASSERT_FALSE(control->IsHScrollBarVisible());
    TRecordedGestureEntries entries;
    Notify(50, 50);
    ASSERT_EQ(g_calls.Configs.size(), 1u);
    EXPECT_EQ(g_calls.Configs[0][0].dwWant, 0x1Bu);
    // The vertical bar's own area is no pan area.
    const TRect bar = control->GetVScrollBarBounds();
    // Two pixels inside the bar the vertical flag goes too, 0x1B - 2 = 0x19. The recorder is still
    // the same one, so this call is at index 1.
    Notify(bar.left + 2, 50);
    ASSERT_EQ(g_calls.Configs.size(), 2u);
    EXPECT_EQ(g_calls.Configs[1][0].dwWant, 0x19u);
}

TEST_F(GesturesTest, TouchStartIsTrackedExactlyWhileTheTouchUnitRuns) {
    Notify(10, 10);
    const TPoint first = TouchStartPoint();
    EXPECT_EQ(XY(first), XY(ScreenOf(10, 10)));
    // From here a notification leaves the stored start point alone, so the next check still sees
    // the first point although the second was at 30, 40.
    FinishTouchUnit();
    Notify(30, 40);
    EXPECT_EQ(XY(TouchStartPoint()), XY(first));
    // Tracking resumes with the next notification. The unit's state is global, so this also leaves
    // it running for the tests that follow.
    StartTouchUnit();
    Notify(30, 40);
    EXPECT_EQ(XY(TouchStartPoint()), XY(ScreenOf(30, 40)));
}

TEST_F(GesturesTest, NotificationForAnotherWindowConfiguresNothing) {
    TRecordedGestureEntries entries;
    // Preset to the opposite of what is expected, so that the false below can only come from the
    // message sent here.
    control->LastAnswer = true;
    control->GestureMessages = 0;
    Notify(100, 100, form->Handle());
    EXPECT_EQ(control->GestureMessages, 1);
    EXPECT_FALSE(control->LastAnswer);
    EXPECT_TRUE(g_calls.Configs.empty());
}

// ---------------------------------------------------------------------------
// Gesture messages and records
// ---------------------------------------------------------------------------

TEST_F(GesturesTest, UnreadableGestureIsClosedOnceAndNotPassedOn) {
    // Sent before the recorders are bound, so that the control is the candidate client while the
    // record of calls stays empty.
    Notify(100, 100);
    TRecordedGestureEntries entries;
    // The LPARAM is no handle the system gave out, so GetGestureInfo must fail. The helper then
    // has to close the handle itself and answer true: passing the message on would let a second
    // receiver close it again.
    TMessage message{WM_GESTURE, GID_PAN, 0x1234, 0x77};
    EXPECT_TRUE(control->GestureHelper()->HandleMessage(message));
    ASSERT_EQ(g_calls.InfoAnswers.size(), 1u);
    ASSERT_FALSE(g_calls.InfoAnswers[0]) << "the system read a record the test never made";
    // The size of GESTUREINFO in the two builds. The window handle grows from 4 to 8 bytes and
    // alignment padding adds the rest, 48 against 56.
    EXPECT_EQ(g_calls.InfoSizes[0], sizeof(void*) == 8 ? 56u : 48u);
    EXPECT_EQ(g_calls.Closes, 1);
    EXPECT_TRUE(control->Events.empty());
    // Neither a handler nor DefWindowProc set the Result.
    EXPECT_EQ(message.Result, 0x77);

    // The same through the window's message.
    SendMessageW(control->Handle(), WM_GESTURE, GID_PAN, 0x1234);
    EXPECT_EQ(g_calls.Closes, 2);
    EXPECT_TRUE(control->LastAnswer);
}

TEST_F(GesturesTest, PanRecordsDriveTheClientWithDeltasFromTheLastPoint) {
    // Fixes the scaling off, so the deltas below are plain pixel differences whatever the system's
    // own DPI state is.
    const TdxGesturePointScalingScope noScaling(false, 96);
    Notify(50, 50);
    struct Step {
        DWORD Flags;
        int X, Y;
    };
    // The gesture runs through begin, move, inertia and end. The end record also moves by 5
    // pixels, so it must produce a scroll before the end.
    const Step steps[] = {{GF_BEGIN, 50, 50}, {0, 60, 45}, {GF_INERTIA, 80, 30}, {GF_END, 85, 30}};
    for (const Step& step : steps) {
        LRESULT result = 0;
        EXPECT_TRUE(Process(Record(GID_PAN, step.Flags, step.X, step.Y), &result));
        EXPECT_EQ(result, 1);
        EXPECT_EQ(control->GestureHelper()->IsPanning(), step.Flags != GF_END);
        EXPECT_EQ(control->GestureHelper()->InertiaPhase(), step.Flags == GF_INERTIA);
    }
    ASSERT_EQ(control->Kinds(), (std::vector<std::string>{"begin", "scroll", "scroll", "scroll", "end"}));
    EXPECT_EQ(control->Events[0].A, 50);
    EXPECT_EQ(control->Events[0].B, 50);
    // Each delta is taken from the previous record and not from the start: 60 - 50 and 45 - 50,
    // then 80 - 60 and 30 - 45, then 85 - 80 and 30 - 30.
    const int deltas[][2] = {{10, -5}, {20, -15}, {5, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(control->Events[1 + i].A, deltas[i][0]);
        EXPECT_EQ(control->Events[1 + i].B, deltas[i][1]);
    }
    EXPECT_EQ(control->GestureHelper()->ActiveClient(), nullptr);
    EXPECT_FALSE(control->GestureHelper()->IsPanning());
}

TEST_F(GesturesTest, UnscaledSystemsPointsAreScaledByTheScreenOverTheAppliedDPI) {
    TSystemFactsScope facts;
    facts.SetScreenDPI(96);
    // Points are multiplied by the screen DPI over the applied DPI, here 96 / 144. The client
    // point 150, 60 becomes 100, 40.
    const TdxGesturePointScalingScope scaling(true, 144);
    Notify(10, 10);
    EXPECT_TRUE(Process(Record(GID_PAN, GF_BEGIN, 150, 60)));
    ASSERT_EQ(control->Kinds(), std::vector<std::string>{"begin"});
    EXPECT_EQ(control->Events[0].A, 100);
    EXPECT_EQ(control->Events[0].B, 40);
    EXPECT_EQ(XY(control->GestureHelper()->LastPanPoint()), XY(TPoint{100, 40}));
}

TEST_F(GesturesTest, ZoomReportsTheChangeOfDistance) {
    control->TakesZoomAndRotate = true;
    Notify(100, 100);
    // The first record only sets the distance to compare with, so it reports 0. Then 130 - 100 =
    // 30 and 125 - 130 = -5; the end record reports its change too before the active client is
    // dropped.
    EXPECT_TRUE(Process(Record(GID_ZOOM, GF_BEGIN, 100, 100, 100)));
    EXPECT_EQ(control->GestureHelper()->ActiveClient(), static_cast<IdxGestureClient*>(control));
    EXPECT_TRUE(Process(Record(GID_ZOOM, 0, 100, 100, 130)));
    EXPECT_TRUE(Process(Record(GID_ZOOM, GF_END, 100, 100, 125)));
    ASSERT_EQ(control->Kinds(), (std::vector<std::string>{"zoom", "zoom", "zoom"}));
    EXPECT_EQ(control->Events[0].A, 0);
    EXPECT_EQ(control->Events[1].A, 30);
    EXPECT_EQ(control->Events[2].A, -5);
    EXPECT_EQ(control->GestureHelper()->ActiveClient(), nullptr);
}

TEST_F(GesturesTest, RotateArgumentsBecomeRadians) {
    control->TakesZoomAndRotate = true;
    const double twoPi = 2 * 3.14159265358979;
    // The argument maps 0 to 65535 onto -2 pi to 2 pi, as argument / 65535 * 4 pi - 2 pi. The
    // middle value 32768 gives about 0.0001, which the tolerance of 0.001 accepts as 0. The last
    // row has bits above the low 16, and these must be ignored.
    const struct {
        ULONGLONG Argument;
        double Angle;
    } rows[] = {{0, -twoPi}, {32768, 0}, {65535, twoPi}, {0xABCD0000ull | 65535, twoPi}};
    // One notification serves all the rows: the candidate client stays set after a gesture ends,
    // while each record is a whole gesture with both begin and end.
    Notify(100, 100);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Argument);
        control->Events.clear();
        EXPECT_TRUE(Process(Record(GID_ROTATE, GF_BEGIN | GF_END, 100, 100, row.Argument)));
        ASSERT_EQ(control->Kinds(), std::vector<std::string>{"rotate"});
        EXPECT_NEAR(control->Events[0].Angle, row.Angle, 0.001);
    }
}

TEST_F(GesturesTest, UnhandledGesturesGoToTheDefaultProcedure) {
    Notify(100, 100);
    // A two-finger tap is configured but has no handler; a zoom without a
    // zoom client is not handled either.
    for (DWORD id : {DWORD{GID_TWOFINGERTAP}, DWORD{GID_ZOOM}}) {
        SCOPED_TRACE(id);
        LRESULT result = 0x77;
        EXPECT_FALSE(Process(Record(id, GF_BEGIN | GF_END, 100, 100), &result));
        // The expected value comes from the same call the helper should make, with the WPARAM and
        // LPARAM that Process put into its message. The two places must keep the same numbers.
        EXPECT_EQ(result, DefWindowProcW(control->Handle(), WM_GESTURE, 0, 0x5A5A));
        EXPECT_NE(result, 0x77);
    }
    // A record aimed at another window is not the control's.
    EXPECT_FALSE(Process([&] {
        GESTUREINFO info = Record(GID_PAN, GF_BEGIN, 100, 100);
        info.hwndTarget = form->Handle();
        return info;
    }()));
    EXPECT_TRUE(control->Events.empty());
}

TEST_F(GesturesTest, AGestureWithoutACandidateClientIsNotHandled) {
    // A second helper on the same owner. It has seen no notification, so it has no candidate
    // client even though the control's own helper might.
    TdxGestureHelper helper(static_cast<IdxGestureOwner*>(control));
    TMessage message{WM_GESTURE, 0, 0, 0x77};
    EXPECT_FALSE(helper.ProcessGesture(Record(GID_PAN, GF_BEGIN, 100, 100), message));
    EXPECT_FALSE(helper.IsPanning());
    EXPECT_TRUE(control->Events.empty());
}

TEST_F(GesturesTest, DestroyingTheWindowEndsARunningPan) {
    Notify(100, 100);
    ASSERT_TRUE(Process(Record(GID_PAN, GF_BEGIN, 100, 100)));
    ASSERT_TRUE(control->GestureHelper()->IsPanning());
    // Recreating destroys the window, and WM_DESTROY is what makes the helper end the pan.
    // HandleNeeded then makes sure a window exists again for the rest of the test.
    control->RecreateWnd();
    control->HandleNeeded();
    EXPECT_EQ(control->Kinds(), (std::vector<std::string>{"begin", "end"}));
    EXPECT_FALSE(control->GestureHelper()->IsPanning());
    EXPECT_EQ(control->GestureHelper()->ActiveClient(), nullptr);
    // The helper let WM_DESTROY through.
    EXPECT_FALSE(control->LastAnswer);
}

// ---------------------------------------------------------------------------
// Over-pan
// ---------------------------------------------------------------------------

TEST_F(GesturesTest, PanningPastTheLimitMovesTheWindowAndComingBackUndoesItFirst) {
    const TdxGesturePointScalingScope noScaling(false, 96);
    control->ScrollsByBase = true;
    control->FeedbackKinds = {1};
    // The bar starts at 90, its last position: 99 - 10 + 1. Any pan upwards from here goes past
    // the limit at once.
    control->V = TBar{0, 99, 10, 90, true};
    control->ShowBars();
    ASSERT_EQ(control->VScrollBar()->GetPosition(), 90);
    Notify(100, 100);
    TdxGestureHelper* helper = control->GestureHelper();
    ASSERT_TRUE(Process(Record(GID_PAN, GF_BEGIN, 100, 100)));

    // 40 pixels up at the bottom: two positions beyond the last one.
    ASSERT_TRUE(Process(Record(GID_PAN, 0, 100, 60)));
    EXPECT_EQ(XY(helper->OverPanOffset()), XY(TPoint{0, -40}));
    // 15 back: all of it undoes the window's move, the content stays.
    ASSERT_TRUE(Process(Record(GID_PAN, 0, 100, 75)));
    EXPECT_EQ(XY(helper->OverPanOffset()), XY(TPoint{0, -25}));
    // 35 back: 25 undo the rest, 10 reach the content.
    ASSERT_TRUE(Process(Record(GID_PAN, 0, 100, 110)));
    EXPECT_EQ(XY(helper->OverPanOffset()), XY(TPoint{0, 0}));
    std::vector<std::pair<int, int>> scrolls;
    for (const TEvent& e : control->Events)
        if (e.What == "scroll") scrolls.emplace_back(e.A, e.B);
    // The deltas that reach GestureScroll after the undoing: all of -40, nothing of the 15, and 35
    // - 25 = 10.
    EXPECT_EQ(scrolls, (std::vector<std::pair<int, int>>{{0, -40}, {0, 0}, {0, 10}}));
    // The 10 pixels are less than the 20 that make one position (200 pixels over a page of 10), so
    // the bar stays at its end.
    EXPECT_EQ(control->V.Pos, 90);

    // CheckOverPan is called directly while the pan is still running; the window must be back at
    // offset 0 first, or the offsets below would add to an old one.
    int deltaX = 0, deltaY = -5;
    // Strictly inside the limits: true, and the window stays.
    EXPECT_TRUE(helper->CheckOverPan(1, 50, 0, 90, deltaX, deltaY));
    // An axis without feedback: false.
    EXPECT_FALSE(helper->CheckOverPan(0, 500, 0, 90, deltaX, deltaY));
    EXPECT_EQ(XY(helper->OverPanOffset()), XY(TPoint{0, 0}));
    // At a limit: the delta moves the window, the answer is the feedback's.
    const bool answer = helper->CheckOverPan(1, 90, 0, 90, deltaX, deltaY);
    EXPECT_EQ(XY(helper->OverPanOffset()), XY(TPoint{0, -5}));
    // What the system answers is not fixed by the test. It is asked again with the same offset,
    // and the helper must have returned the same.
    EXPECT_EQ(answer, dxUxTheme::UpdatePanningFeedback(control->Handle(), 0, -5, false));
    // The end of the pan puts the window back.
    ASSERT_TRUE(Process(Record(GID_PAN, GF_END, 100, 110)));
    EXPECT_EQ(XY(helper->OverPanOffset()), XY(TPoint{0, 0}));
}

// ---------------------------------------------------------------------------
// The pan step
// ---------------------------------------------------------------------------

TEST_F(GesturesTest, PanStepTurnsPixelsIntoPositions) {
    struct Row {
        const char* Name;
        TScrollBarKind Kind;
        TBar Bar;
        bool HiddenBars, GestureScrolls;
        // One GestureScroll call for each entry, in this order, within a single gesture.
        std::vector<int> Deltas;
        // Every position passed to GestureScrollTo, in order; empty when the axis must not scroll.
        std::vector<int> ScrolledTo;
        // The pixels left over after the last delta, too few for another position, with the sign
        // of the pan.
        int Remainder;
    };
    // A positive delta lowers the position. Three pans of 7 make 21, which is one position of 20
    // and a remainder of 1, so 50 goes to 49. For -45 two positions are added, giving 52, and -5
    // remains. In the last row -5010 is 250 positions and -10 left; 10 + 250 is cut to the last
    // position, 109 - 10 + 1 = 100.
    const Row rows[] = {
        {"no page: 30 pixels a position", sbVertical, {0, 99, 0, 50, true}, false, true, {29, 1}, {49}, 0},
        {"client 200 over page 10: 20 pixels", sbVertical, {0, 99, 10, 50, true}, false, true, {20, -40}, {49, 51}, 0},
        {"three pans of 7", sbVertical, {0, 99, 10, 50, true}, false, true, {7, 7, 7}, {49}, 1},
        {"horizontal, against the finger", sbHorizontal, {0, 99, 10, 50, true}, false, true, {-45}, {52}, -5},
        {"clamped at the first position", sbVertical, {0, 99, 10, 2, true}, false, true, {100}, {0}, 0},
        {"hidden bar does not pan", sbVertical, {0, 99, 10, 50, false}, false, true, {100}, {}, 0},
        {"hidden bars pan from their data", sbVertical, {0, 99, 10, 50, false}, true, true, {40}, {48}, 0},
        {"page beyond the client: a pixel a position", sbVertical, {0, 999, 300, 50, true}, false, true, {5}, {45}, 0},
        {"range from 10 reaches its last position", sbVertical, {10, 109, 10, 10, true}, false, true, {-5010}, {100}, -10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        control->ScrollsByBase = true;
        control->HiddenBars = row.HiddenBars;
        control->GestureScrolls = row.GestureScrolls;
        // Both bars are reset before one is set, since the control is shared by all the rows and
        // the other axis must not keep its bar from an earlier one.
        control->H = TBar{};
        control->V = TBar{};
        (row.Kind == sbHorizontal ? control->H : control->V) = row.Bar;
        control->ShowBars();
        // Clears the remainders the previous row left. The events are emptied only afterwards, so
        // that this begin is not among them.
        control->BeginGestureScroll(TPoint{});
        control->Events.clear();
        for (int delta : row.Deltas)
            control->GestureScroll(row.Kind == sbHorizontal ? delta : 0, row.Kind == sbVertical ? delta : 0);
        std::vector<int> scrolledTo;
        for (const TEvent& e : control->Events)
            if (e.What == "scrollto") {
                EXPECT_EQ(e.A, row.Kind);
                scrolledTo.push_back(e.B);
            }
        EXPECT_EQ(scrolledTo, row.ScrolledTo);
        EXPECT_EQ(row.Kind == sbHorizontal ? control->PanRemainderX() : control->PanRemainderY(), row.Remainder);
    }
}

TEST_F(GesturesTest, AxesThatCannotGestureScrollGetTheDeltaAsAPan) {
    control->ScrollsByBase = true;
    // Neither axis may gesture-scroll now. The 45 pixels, which would otherwise be two positions
    // and 5 left over, arrive whole as a pan with no remainder. The horizontal axis gets its 3 as
    // well, although its bar is hidden.
    control->GestureScrolls = false;
    control->V = TBar{0, 99, 10, 50, true};
    control->ShowBars();
    control->GestureScroll(3, 45);
    std::vector<std::pair<int, int>> pans;
    for (const TEvent& e : control->Events) {
        EXPECT_NE(e.What, "scrollto");
        if (e.What == "pan") pans.emplace_back(e.A, e.B);
    }
    EXPECT_EQ(pans, (std::vector<std::pair<int, int>>{{sbHorizontal, 3}, {sbVertical, 45}}));
    EXPECT_EQ(control->PanRemainderY(), 0);
}

TEST_F(GesturesTest, BeginningAGestureScrollForgetsTheRemainders) {
    control->ScrollsByBase = true;
    control->H = TBar{0, 99, 10, 50, true};
    control->V = TBar{0, 99, 10, 50, true};
    control->ShowBars();
    // Both deltas are smaller than the step for one position, so they move nothing and are kept
    // whole as remainders.
    control->GestureScroll(7, -9);
    ASSERT_EQ(control->PanRemainderX(), 7);
    ASSERT_EQ(control->PanRemainderY(), -9);
    control->BeginGestureScroll(TPoint{});
    EXPECT_EQ(control->PanRemainderX(), 0);
    EXPECT_EQ(control->PanRemainderY(), 0);
}

TEST_F(GesturesTest, AllowPanFollowsTheBarsAndTheWheelAxis) {
    struct Row {
        bool ShowsH, ShowsV;
        int Wheel;
        bool Hidden;
        bool Horizontal, Vertical;
    };
    // With one bar visible its axis pans whatever the wheel does. With both visible the wheel's
    // axis decides, and with no wheel axis neither pans unless the control has hidden bars, when
    // the horizontal one does. With no bar visible only a control with hidden bars pans, along the
    // wheel's axis.
    const Row rows[] = {
        {true, true, mwskVertical, false, false, true},    {true, true, mwskHorizontal, false, true, false},
        {true, false, mwskVertical, false, true, false},   {false, true, mwskNone, false, false, true},
        {false, false, mwskVertical, false, false, false}, {false, false, mwskVertical, true, false, true},
        {false, false, mwskHorizontal, true, true, false}, {true, true, mwskNone, true, true, false},
        {true, true, mwskNone, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.ShowsH << row.ShowsV << " wheel " << row.Wheel << " hidden "
                                        << row.Hidden);
        control->H.Shows = row.ShowsH;
        control->V.Shows = row.ShowsV;
        control->WheelKind = row.Wheel;
        control->HiddenBars = row.Hidden;
        control->ShowBars();
        // Checked first, because the expected answers mean nothing if the bars did not take the
        // row's state.
        ASSERT_EQ(control->IsHScrollBarVisible(), row.ShowsH);
        ASSERT_EQ(control->IsVScrollBarVisible(), row.ShowsV);
        EXPECT_EQ(control->CanPan(sbHorizontal), row.Horizontal);
        EXPECT_EQ(control->CanPan(sbVertical), row.Vertical);
    }
}

// ---------------------------------------------------------------------------
// Pixel-scrolled content
// ---------------------------------------------------------------------------

// Content of 1000 x 500 pixels in client bounds of 200 x 100.
class TPixelControl : public TcxControl, public IdxPixelScrollable {
public:
    explicit TPixelControl(TComponent* owner) : TcxControl(owner) {}

    int Left = 0, Top = 0;
    bool ShowsH = true, ShowsV = true;
    // Counted so that a test can show that a move to the present position causes no repaint and no
    // update of the bars.
    int Invalidations = 0, BarUpdates = 0;

    TcxControl* GetInstance() override { return this; }
    TSize GetContentSize() override { return TSize{1000, 500}; }
    int GetLeftPos() override { return Left; }
    void SetLeftPos(int value) override { Left = value; }
    int GetTopPos() override { return Top; }
    void SetTopPos(int value) override { Top = value; }

    // Fixed, whatever size the control is placed with, so the limits are known: 1000 - 200 = 800
    // for Left and 500 - 100 = 400 for Top.
    TRect GetClientBounds() override { return TRect{0, 0, 200, 100}; }
    void InitScrollBarsParameters() override {
        // The range and page agree with the content limits: 999 - 200 + 1 = 800 here, and 499 -
        // 100 + 1 = 400 for the vertical bar.
        SetScrollBarInfo(sbHorizontal, 0, 999, 1, 200, Left, ShowsH, true);
        SetScrollBarInfo(sbVertical, 0, 499, 1, 100, Top, ShowsV, true);
    }
    void CheckUpdateScrollBars() override {
        ++BarUpdates;
        TcxControl::CheckUpdateScrollBars();
    }
    void Invalidate() override {
        ++Invalidations;
        TcxControl::Invalidate();
    }
    bool GetInterface(const TGUID& iid, void*& obj) override {
        // Offering this interface is what makes the base's GestureScroll treat the content as
        // pixels instead of turning the delta into bar positions.
        if (iid == IdxPixelScrollable::IID) {
            obj = static_cast<IdxPixelScrollable*>(this);
            return true;
        }
        return TcxControl::GetInterface(iid, obj);
    }
    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
};

TEST_F(GesturesTest, ScrollHelperPansPixelContentWithinItsLimits) {
    auto* pixels = controltest::PlaceOn<TPixelControl>(form, 230, 20, 160, 160);
    pixels->UpdateScrollBars();
    PumpMessages();
    ASSERT_TRUE(pixels->IsHScrollBarVisible());
    ASSERT_TRUE(pixels->IsVScrollBarVisible());
    IdxPixelScrollable* content = pixels;

    // The control's own gesture scroll hands the content to the helper.
    pixels->GestureScroll(-50, 0);
    EXPECT_EQ(pixels->Left, 50);
    EXPECT_EQ(pixels->Top, 0);
    EXPECT_GE(pixels->Invalidations, 1);
    EXPECT_EQ(pixels->PanRemainderX(), 0);

    // Each axis is limited on its own: 50 + 5000 is cut to 800, while 0 + 20 stays 20.
    TdxScrollHelper::PanBy(content, -5000, -20);
    EXPECT_EQ(pixels->Left, 800);
    EXPECT_EQ(pixels->Top, 20);
    TdxScrollHelper::PanBy(content, 0, 5000);
    EXPECT_EQ(pixels->Top, 0);

    // Moving to where the content is does nothing at all.
    pixels->Invalidations = 0;
    pixels->BarUpdates = 0;
    TdxScrollHelper::MoveTo(content, 800, 0);
    EXPECT_EQ(pixels->Invalidations, 0);
    EXPECT_EQ(pixels->BarUpdates, 0);
    // MoveTo takes positions and not deltas. Both are outside the range, so they are cut to 0 and
    // 400.
    TdxScrollHelper::MoveTo(content, -30, 9999);
    EXPECT_EQ(pixels->Left, 0);
    EXPECT_EQ(pixels->Top, 400);
    EXPECT_GE(pixels->BarUpdates, 1);

    // An axis whose bar is hidden does not move.
    pixels->ShowsH = false;
    pixels->UpdateScrollBars();
    PumpMessages();
    ASSERT_FALSE(pixels->IsHScrollBarVisible());
    // Left would become 50 if the hidden bar did not stop it, while Top still moves, 400 - 30 =
    // 370.
    TdxScrollHelper::PanBy(content, -50, 30);
    EXPECT_EQ(pixels->Left, 0);
    EXPECT_EQ(pixels->Top, 370);
}

}  // namespace gesturestest
