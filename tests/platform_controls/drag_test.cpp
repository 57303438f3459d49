// Drag and drop between controls: automatic and manual starts, the drag
// events in their order, accepting and refusing targets, drag cursors,
// cancelling, and drag objects of the program's own.
#include "tests/platform_controls/controls_test_util.h"

#include "platform/controls/dragdrop.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"

namespace {

// Runs whole drags between two panels on a shown form, moving the real pointer and posting the
// mouse messages a user would cause. Press or BeginDrag starts a drag, MoveTo carries it over a
// control, and Release or Esc ends it; handlers on the panels note what they are told. MoveTo and
// Release post to whichever window holds the mouse capture, so they act on a drag only after it
// has started. Each helper pumps the messages before it returns, so results can be checked right
// after it.
class DragTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(100, 100, 400, 250);
        source = new TPanel(form);
        source->SetName(L"Source");
        source->SetParent(form);
        source->SetBounds(10, 10, 100, 100);
        target = new TPanel(form);
        target->SetName(L"Target");
        target->SetParent(form);
        // Leaves a gap beside the source, so the pointer can also be put on the bare form, outside
        // both panels.
        target->SetBounds(200, 10, 150, 150);
        // The drags follow the real pointer: above the windows of test
        // programs running beside this one, the window under it is ours.
        form->SetFormStyle(fsStayOnTop);
        form->Show();
        PumpUntil([&] { return form->Active(); });
    }
    void TearDown() override {
        // A test may stop halfway through a drag. It is ended while the form and its panels still
        // exist.
        CancelDrag();
        form->Free();
    }

    // The mouse at a client point of control (the real pointer, and the
    // move the drag's capture window hears).
    void MoveTo(TControl* control, int x, int y) {
        TPoint p = control->ClientToScreen(TPoint{x, y});
        SetCursorPos(p.x, p.y);
        // The message carries no position of its own, the pointer set above has it. Without a
        // capture nothing is posted and only the pointer moves.
        if (HWND capture = GetCapture()) PostMessageW(capture, WM_MOUSEMOVE, MK_LBUTTON, 0);
        PumpMessages();
    }
    void Press(TControl* control, int x, int y) {
        TPoint p = control->ClientToScreen(TPoint{x, y});
        SetCursorPos(p.x, p.y);
        // The control must have a window of its own, because the press is posted to its handle.
        // The cast does not check this.
        auto* windowed = static_cast<TWinControl*>(control);
        PostMessageW(windowed->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PumpMessages();
    }
    void Release() {
        // With no drag running there is no capture, and the call only pumps messages.
        if (HWND capture = GetCapture()) PostMessageW(capture, WM_LBUTTONUP, 0, 0);
        PumpMessages();
    }

    TForm* form = nullptr;
    TPanel* source = nullptr;
    TPanel* target = nullptr;
};

TEST_F(DragTest, AutomaticDragFromPressToDrop) {
    source->SetDragMode(dmAutomatic);
    std::vector<std::wstring> events;
    auto stateName = [](TDragState s) { return s == dsDragEnter ? L"enter" : s == dsDragLeave ? L"leave" : L"move"; };
    source->OnStartDrag = [&](TObject*, TDragObject*& object) {
        events.push_back(L"start");
        // The object is empty when the handler is called. Left that way, the targets see the
        // source control itself as the origin of the drag.
        EXPECT_EQ(object, nullptr);
    };
    target->OnDragOver = [&](TObject*, TObject* from, int, int, TDragState state, bool& accept) {
        events.push_back(std::wstring(L"over ") + stateName(state));
        accept = from == source;
    };
    // Client coordinates inside the panel can't be negative, so -1 shows that no drop arrived.
    TPoint dropped{-1, -1};
    TObject* droppedSource = nullptr;
    target->OnDragDrop = [&](TObject*, TObject* from, int x, int y) {
        events.push_back(L"drop");
        droppedSource = from;
        dropped = TPoint{x, y};
    };
    TObject* endTarget = nullptr;
    TPoint ended{-1, -1};
    source->OnEndDrag = [&](TObject*, TObject* to, int x, int y) {
        events.push_back(L"end");
        endTarget = to;
        ended = TPoint{x, y};
    };
    Press(source, 50, 50);
    EXPECT_TRUE(source->Dragging());
    ASSERT_NE(CurrentDragObject(), nullptr);
    MoveTo(target, 20, 30);
    // An accepting target shows the source's drag cursor, which is crDrag when none was set.
    EXPECT_EQ(GetCursor(), Screen->Cursors(crDrag));
    MoveTo(target, 25, 35);
    Release();
    EXPECT_FALSE(source->Dragging());
    EXPECT_EQ(CurrentDragObject(), nullptr);
    EXPECT_EQ(droppedSource, source);
    // The drop is given in the target's client coordinates and at the last position, 25,35, not at
    // the point where the target was entered.
    EXPECT_EQ(dropped.x, 25);
    EXPECT_EQ(dropped.y, 35);
    EXPECT_EQ(endTarget, target);
    EXPECT_EQ(ended.x, 25);
    // The number of move events can vary, as the system may add mouse messages of its own. Only
    // the two ends of the list are checked exactly: start and enter first, drop and end last.
    ASSERT_GE(events.size(), 5u);
    EXPECT_EQ(events.front(), L"start");
    EXPECT_EQ(events[1], L"over enter");
    EXPECT_EQ(events.back(), L"end");
    EXPECT_EQ(events[events.size() - 2], L"drop");
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DragTest, ARefusingTargetGetsNoDropAndShowsTheNoDropCursor) {
    source->SetDragMode(dmAutomatic);
    source->SetDragCursor(crHandPoint);
    // Shared with the handler by reference, so the test can change the target's answer in the
    // middle of the drag.
    bool accept = false;
    std::vector<TDragState> states;
    target->OnDragOver = [&](TObject*, TObject*, int, int, TDragState state, bool& a) {
        states.push_back(state);
        a = accept;
    };
    int drops = 0, cancels = 0;
    target->OnDragDrop = [&](TObject*, TObject*, int, int) { ++drops; };
    // Starts as a non-null value, so the null found at the end must have been written by the
    // handler.
    TObject* endTarget = source;
    source->OnEndDrag = [&](TObject*, TObject* to, int, int) {
        ++cancels;
        endTarget = to;
    };
    Press(source, 10, 10);
    MoveTo(target, 10, 10);
    EXPECT_EQ(GetCursor(), Screen->Cursors(crNoDrop));
    accept = true;
    MoveTo(target, 12, 12);
    EXPECT_EQ(GetCursor(), Screen->Cursors(crHandPoint));  // the source's DragCursor
    accept = false;
    MoveTo(target, 14, 14);
    // Leaving the target tells it so.
    MoveTo(form, 150, 200);
    EXPECT_EQ(states.back(), dsDragLeave);
    MoveTo(target, 20, 20);
    Release();
    EXPECT_EQ(drops, 0);
    // Counts the calls of OnEndDrag, which comes once even when nothing was dropped. The null
    // target is what tells the two outcomes apart.
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(endTarget, nullptr);
}

TEST_F(DragTest, AnOverHandlerThatLeavesAcceptAloneAccepts) {
    // As the editor's drag-over handler does for other sources.
    source->SetDragMode(dmAutomatic);
    // The flag is already true when the handler is called, so a target that wants to refuse has to
    // set it to false.
    target->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool&) {};
    int drops = 0;
    target->OnDragDrop = [&](TObject*, TObject*, int, int) { ++drops; };
    Press(source, 10, 10);
    MoveTo(target, 10, 10);
    Release();
    EXPECT_EQ(drops, 1);
    // Without OnDragOver a control accepts nothing.
    auto* plain = new TPanel(form);
    plain->SetParent(form);
    plain->SetBounds(10, 150, 80, 60);
    // Has a drop handler but no over handler. The count stays at 1, so the drop handler alone does
    // not make it a target.
    plain->OnDragDrop = [&](TObject*, TObject*, int, int) { ++drops; };
    Press(source, 10, 10);
    MoveTo(plain, 10, 10);
    Release();
    EXPECT_EQ(drops, 1);
}

TEST_F(DragTest, ManualDragStartsAfterTheThresholdAndEscCancels) {
    int overs = 0;
    target->OnDragOver = [&](TObject*, TObject*, int, int, TDragState, bool& accept) {
        ++overs;
        accept = true;
    };
    bool canceled = false;
    TObject* endTarget = source;
    source->OnEndDrag = [&](TObject*, TObject* to, int, int) { endTarget = to; };
    struct TWatchedPanel : public TPanel {
        using TPanel::TPanel;
        bool* canceled = nullptr;
        // Writes through the pointer, which must therefore be set before a drag on this panel can
        // be cancelled.
        void DragCanceled() override { *canceled = true; }
    };
    auto* watched = new TWatchedPanel(form);
    watched->canceled = &canceled;
    watched->SetParent(form);
    watched->SetBounds(10, 120, 60, 60);
    watched->OnEndDrag = source->OnEndDrag;
    MoveTo(watched, 5, 5);
    // false asks for a drag that waits until the pointer has moved 10 pixels. Dragging() is true
    // at once, but targets hear nothing before that.
    watched->BeginDrag(false, 10);
    EXPECT_TRUE(watched->Dragging());
    // Within the threshold nothing is dragged over yet.
    MoveTo(watched, 9, 9);
    EXPECT_EQ(overs, 0);
    MoveTo(target, 30, 30);
    EXPECT_GT(overs, 0);
    // Esc ends it without a drop.
    PressKey(VK_ESCAPE, 0, form->Handle());
    EXPECT_FALSE(watched->Dragging());
    EXPECT_TRUE(canceled);
    EXPECT_EQ(endTarget, nullptr);
    // Releasing before the threshold was reached drops nothing either.
    int drops = 0;
    target->OnDragDrop = [&](TObject*, TObject*, int, int) { ++drops; };
    MoveTo(target, 5, 5);
    target->OnStartDrag = nullptr;
    // The pointer moves only 5 pixels each way below, so the threshold of 1000 is not reached and
    // the release ends the drag without a drop.
    source->BeginDrag(false, 1000);
    MoveTo(target, 10, 10);
    Release();
    EXPECT_EQ(drops, 0);
    EXPECT_FALSE(source->Dragging());
}

// A drag object of the program's own: it is the source the targets see, it
// hears the end, and it is not freed by the library.
class TTrackDrag : public TDragObject {
public:
    bool finished = false;
    bool accepted = false;
    TObject* finishedOn = nullptr;
    // Gives cursors that differ from the panel's default, so the test can tell that the drag
    // object was asked.
    TCursor GetDragCursor(bool accept, int, int) override { return accept ? crHandPoint : crNo; }
    void Finished(TObject* on, int, int, bool accept) override {
        finished = true;
        accepted = accept;
        finishedOn = on;
    }
};

TEST_F(DragTest, ADragObjectOfTheProgramsOwn) {
    // Lives on the stack, so it must outlast the drag and must not be freed by it.
    TTrackDrag track;
    source->OnStartDrag = [&](TObject*, TDragObject*& object) { object = &track; };
    TObject* seen = nullptr;
    target->OnDragOver = [&](TObject*, TObject* from, int, int, TDragState, bool& accept) {
        seen = from;
        accept = true;
    };
    MoveTo(source, 5, 5);
    // true starts the drag at once, without a threshold and without a mouse press.
    source->BeginDrag(true);
    MoveTo(target, 40, 40);
    // The targets get the drag object as the origin instead of the source panel. A handler that
    // casts this argument to a control has to allow for that.
    EXPECT_EQ(seen, &track);
    EXPECT_EQ(GetCursor(), Screen->Cursors(crHandPoint));
    EXPECT_EQ(track.DragTarget(), target);
    Release();
    EXPECT_TRUE(track.finished);
    EXPECT_TRUE(track.accepted);
    EXPECT_EQ(track.finishedOn, target);
    // OnStartDrag may call the drag off.
    source->OnStartDrag = [](TObject*, TDragObject*&) { CancelDrag(); };
    source->BeginDrag(true);
    EXPECT_FALSE(source->Dragging());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DragTest, FreeingTheTargetOrTheSourceDuringADragIsSafe) {
    source->SetDragMode(dmAutomatic);
    target->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& accept) { accept = true; };
    // The target frees itself inside its own drop handler, before the source is told of the end.
    target->OnDragDrop = [&](TObject* sender, TObject*, int, int) { static_cast<TPanel*>(sender)->Free(); };
    TObject* endTarget = source;
    source->OnEndDrag = [&](TObject*, TObject* to, int, int) { endTarget = to; };
    Press(source, 10, 10);
    MoveTo(target, 10, 10);
    Release();
    EXPECT_EQ(endTarget, nullptr);  // the target is gone by the end
    // The panel no longer exists, so the fixture's pointer is cleared. The second drag below uses
    // only the source.
    target = nullptr;
    // The source freed while it is dragged ends the drag.
    Press(source, 10, 10);
    EXPECT_TRUE(source->Dragging());
    // Freed while it holds the drag. This has to clear the current drag object and release the
    // capture, with no mouse message to help.
    source->Free();
    source = nullptr;
    EXPECT_EQ(CurrentDragObject(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
