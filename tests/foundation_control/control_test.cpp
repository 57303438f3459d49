// The base windowed control on a form on top: its paint paths by Windows
// version and composition, the erase answer, the opaque graphic children
// that spare PaintWindow, the border and bounds, the dialog codes and key
// routing, focus on click, mouse enter and leave, mouse positions of very
// wide controls, the after-steps of its window procedure, its own drag and
// drop, and the handles it leaves (none).
#include "tests/foundation_control/controltest.h"

#include "ui/foundation/controls/cxControlBase.h"
#include "ui/foundation/painters/cxLookAndFeels.h"

#include "platform/controls/menus.h"
#include "platform/graphics/systemfacts.h"
#include "tests/support/dibprobe.h"
#include "tests/support/handlescheck.h"

#include <string>
#include <vector>

namespace {

using testsupport::Is;
using testsupport::SameRect;
using testsupport::TDib;

// What the drag-and-drop objects of a test did, in order.
struct TDragLog {
    // Names of the begin, end and after calls, so a test can compare the whole course of a drag at
    // once.
    std::vector<std::string> Steps;
    std::vector<std::pair<TPoint, TPoint>> Moves;  // (previous, current)
    // The one field the tests set and the drag object reads; the others are filled by the drag
    // object.
    bool ImmediateStart = false;
    // Drag objects now in existence: the constructor adds one and the destructor takes one off, so
    // 0 after a drag shows that its object was freed.
    int Live = 0;
};
// Global because the control makes its drag object from a class reference and passes nothing but
// itself. It has to be set before any drag object is made and stay set until the last one is
// destroyed, since both constructor and destructor write to it.
TDragLog* g_dragLog = nullptr;

class TTestDragObject : public TcxDragAndDropObject {
    AE_CLASS(TTestDragObject, TcxDragAndDropObject)
    AE_CONSTRUCTORS(TTestDragObject, TConstructorArgs<TcxControl*>)
public:
    explicit TTestDragObject(TcxControl* control) : TcxDragAndDropObject(control) { ++g_dragLog->Live; }
    ~TTestDragObject() override { --g_dragLog->Live; }

    bool GetImmediateStart() override { return g_dragLog->ImmediateStart; }
    void BeginDragAndDrop() override {
        g_dragLog->Steps.push_back("begin");
        TcxDragAndDropObject::BeginDragAndDrop();
    }
    // Notes the previous and current positions as they stand on entry, before the base runs, and
    // accepts every point, so a drag that ends by release is reported as accepted.
    void DragAndDrop(const TPoint& p, bool& accepted) override {
        g_dragLog->Moves.emplace_back(PrevMousePos(), CurMousePos());
        accepted = true;
        TcxDragAndDropObject::DragAndDrop(p, accepted);
    }
    void EndDragAndDrop(bool accepted) override {
        g_dragLog->Steps.push_back(accepted ? "end accepted" : "end refused");
        TcxDragAndDropObject::EndDragAndDrop(accepted);
    }
    void AfterDragAndDrop(bool accepted) override {
        g_dragLog->Steps.push_back(accepted ? "after accepted" : "after refused");
    }
};

// A control that counts and records what the tests look for.
class TTestControl : public TcxControl {
public:
    explicit TTestControl(TComponent* owner) : TcxControl(owner) {
        // Makes the control create the logging drag object for its own drag and drop.
        SetDragAndDropObjectClass(TTestDragObject::StaticClass());
        // Records the position the control reports, which need not be the one in the message: a
        // very wide control takes it from the cursor.
        OnMouseMove = [this](TObject*, TShiftState, int x, int y) { Moves.push_back(TPoint{x, y}); };
    }

    // The fields named for an answer, and this one, are returned by the overrides below, so a test
    // changes the control's behaviour by setting a field.
    bool Designing = false;
    bool AnswersStartDragAndDrop = false;
    bool AnswersHandlesErase = false;
    // The object type of the DC painted on last: OBJ_MEMDC for a buffered paint, OBJ_DC for one
    // straight to the window.
    DWORD PaintDCKind = 0;
    int DoPaints = 0;
    int PaintWindows = 0;
    int DragStarts = 0;
    int CancelModes = 0;
    std::vector<UINT> Seen;  // WM_PRINTCLIENT
    std::vector<TPoint> Moves;

    void DoPaint() override {
        ++DoPaints;
        // Has to be read during the paint, while the canvas holds the DC of this paint.
        PaintDCKind = GetObjectType(ControlCanvas()->GetHandle());
        TcxControl::DoPaint();
    }
    bool IsDesigning() override { return Designing; }
    // crDefault stands for no answer of the test's own and leaves the choice to the base.
    TCursor CursorAnswer = crDefault;
    TCursor GetCursor(int x, int y) override {
        return CursorAnswer != crDefault ? CursorAnswer : TcxControl::GetCursor(x, y);
    }
    bool WantsBars = true;
    bool HasScrollBars() override { return WantsBars; }
    // Null leaves the base's class of bars in place. A new class takes effect when the bars are
    // made again.
    TClass BarsClass = nullptr;
    TClass GetScrollBarsClass() override { return BarsClass ? BarsClass : TcxControl::GetScrollBarsClass(); }
    int BoundsChanges = 0;
    void BoundsChanged() override {
        ++BoundsChanges;
        TcxControl::BoundsChanged();
    }
    bool StartDragAndDrop(const TPoint&) override { return AnswersStartDragAndDrop; }
    bool HandlesEraseBackground() override { return AnswersHandlesErase; }
    void StartDragOrScrollByMouse(TMouseButton button, int x, int y) override {
        ++DragStarts;
        TcxControl::StartDragOrScrollByMouse(button, x, y);
    }
    void WndProc(TMessage& message) override {
        // Both messages are noted before the base handles them, so they count even when a handler
        // raises.
        if (message.Msg == WM_PRINTCLIENT) Seen.push_back(message.Msg);
        if (message.Msg == WM_CANCELMODE) ++CancelModes;
        TcxControl::WndProc(message);
    }

protected:
    void PaintWindow(HDC dc) override {
        // Counted apart from DoPaint, because an opaque child can spare this step while the
        // control is still asked to paint.
        ++PaintWindows;
        TcxControl::PaintWindow(dc);
    }
};

class TOpaqueChild : public TGraphicControl {
public:
    // csOpaque promises that the control covers its whole rectangle, and Paint keeps the promise
    // by filling it.
    explicit TOpaqueChild(TComponent* owner) : TGraphicControl(owner) { SetControlStyle(ControlStyle() | csOpaque); }

protected:
    void Paint() override { Canvas()->FillRect(ClientRect()); }
};

// Ctrl held in the thread's key state while it lives.
class TCtrlDown {
public:
    TCtrlDown() {
        // Kept whole, so the destructor can put back every key and not just Ctrl.
        GetKeyboardState(saved_);
        BYTE state[256];
        GetKeyboardState(state);
        // The high bit, 0x80, marks a key as held. The general and the left Ctrl are both set, as
        // they would be for a real press of the left key.
        state[VK_CONTROL] = 0x80;
        state[VK_LCONTROL] = 0x80;
        SetKeyboardState(state);
    }
    ~TCtrlDown() { SetKeyboardState(saved_); }

private:
    BYTE saved_[256];
};

// Packs a client point the way mouse messages carry it in lParam.
LPARAM At(int x, int y) { return PointToLParam(TPoint{x, y}); }

class CxControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the control is made, so the log is there for any drag object it may create.
        g_dragLog = &dragLog;
        SetCursorPos(0, 0);  // away from the form
        form = controltest::MakeOnTopForm(400, 300);
        // The size of 200 by 100 is what the bounds, border and painting tests below count on.
        control = controltest::PlaceOn<TTestControl>(form, 20, 20, 200, 100);
        controltest::ShowActive(form);
    }
    void TearDown() override {
        // Freed before the log pointer is cleared: the controls go with the form, and a drag
        // object still alive would write to the log from its destructor.
        form->Free();
        // The screen's cursor is shared by the tests, and some of them change it.
        Screen->SetCursor(crDefault);
        g_dragLog = nullptr;
    }
    // Paints the whole control once. UpdateWindow sends the paint message straight to the window
    // instead of waiting for the queue, so the counters can be read as soon as this returns.
    void Repaint() {
        control->DoPaints = 0;
        control->PaintWindows = 0;
        InvalidateRect(control->Handle(), nullptr, TRUE);
        UpdateWindow(control->Handle());
    }

    TDragLog dragLog;
    TCustomForm* form = nullptr;
    TTestControl* control = nullptr;
};

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

TEST_F(CxControlTest, PaintPathFollowsVersionCompositionAndDoubleBuffered) {
    // A dcKind of 0 means the type of DC is not compared. glass says whether the paint has to come
    // through WM_PRINTCLIENT.
    struct Case {
        int major, minor;
        bool composition, doubleBuffered;
        DWORD dcKind;
        bool glass;
    };
    // Without composition, 6.1 paints through a memory DC even when double buffering is off, while
    // 6.0 does so only when it is on. With composition the glass path is taken.
    const Case cases[] = {
        {6, 1, false, false, OBJ_MEMDC, false},  // the test prefix's own facts
        {6, 0, false, false, OBJ_DC, false},
        {6, 0, false, true, OBJ_MEMDC, false},
        {6, 1, true, false, 0, true},
    };
    for (const Case& c : cases) {
        // Made anew on each pass, so the version and composition set for one case end with it.
        TSystemFactsScope facts;
        facts.SetWindowsVersion(c.major, c.minor);
        facts.SetCompositionEnabled(c.composition);
        control->SetDoubleBuffered(c.doubleBuffered);
        control->Seen.clear();
        Repaint();
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor) + (c.composition ? " glass" : ""));
        EXPECT_EQ(control->DoPaints, 1);
        if (c.dcKind) {
            EXPECT_EQ(control->PaintDCKind, c.dcKind);
        }
        // Only the composed path sends WM_PRINTCLIENT, so having seen it or not tells that path
        // from the other two.
        EXPECT_EQ(!control->Seen.empty(), c.glass);
    }
}

TEST_F(CxControlTest, EraseIsAnsweredOnlyWhenBufferedOrHandled) {
    // As large as the control, so a fill of the client area reaches the pixel tested at its
    // centre.
    TDib dib(200, 100);
    const auto dc = reinterpret_cast<WPARAM>(dib.DC());
    control->SetColor(clRed);
    struct Case {
        bool handles;
        LPARAM lParam;
        LRESULT result;
    };
    // An answer of 0 says the background was not erased and 1 that it was. A control that handles
    // the erase itself answers 1. The last row repeats the DC in lParam, which marks the message
    // as sent by the buffered paint, and that alone changes the answer from 0 to 1.
    const Case cases[] = {
        {false, 0, 0},
        {true, 0, 1},
        {false, static_cast<LPARAM>(dc), 1},  // the buffered paint's own erase
    };
    for (const Case& c : cases) {
        control->AnswersHandlesErase = c.handles;
        EXPECT_EQ(control->Perform(WM_ERASEBKGND, dc, c.lParam), c.result) << c.handles << " " << c.lParam;
    }
    // Only the buffered erase filled the area with the control's colour.
    EXPECT_TRUE(Is(dib.At(100, 50), RGB(255, 0, 0)));
}

TEST_F(CxControlTest, OpaqueGraphicChildCoveringTheUpdateSparesPaintWindow) {
    // Owned by the form but placed in the control: the parent decides where it is painted.
    auto* child = new TOpaqueChild(form);
    child->SetParent(control);
    struct Case {
        TRect bounds;
        int paintWindows;
    };
    // The first rectangle covers all 200 by 100 pixels, so PaintWindow is not called. The second
    // leaves the right half uncovered, so the control has to paint behind it.
    const Case cases[] = {{{0, 0, 200, 100}, 0}, {{0, 0, 100, 100}, 1}};
    for (const Case& c : cases) {
        child->SetBoundsRect(c.bounds);
        Repaint();
        EXPECT_EQ(control->PaintWindows, c.paintWindows) << c.bounds.right;
    }
    // Covers everything again but no longer claims to be opaque, so covering alone does not spare
    // the paint.
    child->SetControlStyle(child->ControlStyle() & ~csOpaque);
    child->SetBoundsRect(TRect{0, 0, 200, 100});
    Repaint();
    EXPECT_EQ(control->PaintWindows, 1);
}

// ---------------------------------------------------------------------------
// Border and bounds
// ---------------------------------------------------------------------------

TEST_F(CxControlTest, SingleBorderIsDrawnByThePainterAndNarrowsTheClientBounds) {
    // Native style is turned off and a fixed look chosen, so the border comes from a known painter
    // and not from the system's theme.
    control->LookAndFeel()->SetNativeStyle(false);
    control->LookAndFeel()->SetKind(lfUltraFlat);
    const TRect bounds{0, 0, 200, 100};
    EXPECT_TRUE(SameRect(control->GetBounds(), bounds));
    EXPECT_TRUE(SameRect(control->GetClientBounds(), bounds));

    control->SetBorderStyle(cxcbsDefault);
    EXPECT_EQ(control->GetBorderSize(), 1);
    // One pixel goes from each side, while GetBorderSize gives the width of a single side.
    EXPECT_TRUE(SameRect(control->GetClientBounds(), TRect{1, 1, 199, 99}));
    TDib dib(200, 100);
    // Prints into a bitmap, so windows lying over the form cannot disturb the pixels. The frame
    // and the client area are both asked for, because the border may belong to either.
    SendMessageW(control->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()),
                 PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND);
    // clBtnShadow is an index into the system colours and has to be turned into RGB before it can
    // be compared with a pixel.
    const COLORREF shadow = ColorToRGB(clBtnShadow);
    EXPECT_TRUE(Is(dib.At(0, 0), shadow));
    // The last pixel inside the control, since the right and bottom edges of 200 and 100 are
    // exclusive.
    EXPECT_TRUE(Is(dib.At(199, 99), shadow));
    EXPECT_FALSE(Is(dib.At(100, 50), shadow));
}

TEST_F(CxControlTest, CustomBoundsWinWhileNotEmpty) {
    control->SetCustomBounds(TRect{5, 6, 50, 40});
    EXPECT_TRUE(SameRect(control->GetBounds(), TRect{5, 6, 50, 40}));
    // An empty rectangle switches the custom bounds off, and the bounds follow the window again.
    control->SetCustomBounds(TRect{});
    EXPECT_TRUE(SameRect(control->GetBounds(), TRect{0, 0, 200, 100}));
    // Without a window: the size.
    auto* loose = new TTestControl(form);
    // No parent is set, so there is no window to ask and the bounds must come from the size given
    // here.
    loose->SetBounds(0, 0, 30, 20);
    EXPECT_FALSE(loose->HandleAllocated());
    EXPECT_TRUE(SameRect(loose->GetBounds(), TRect{0, 0, 30, 20}));
}

// ---------------------------------------------------------------------------
// Keys and focus
// ---------------------------------------------------------------------------

TEST_F(CxControlTest, DialogCodeFollowsKeysAndLeavesTabToCtrl) {
    // The answer joins one bit for each kind of key: arrows 1, tab 2, all keys 4 and characters
    // 0x80, together 0x87. While Ctrl is held the tab bit is left out, which gives 0x85, so
    // Ctrl+Tab stays with the dialog. The arrows bit does not depend on Ctrl.
    struct Case {
        TcxKeys keys;
        bool ctrl;
        LRESULT code;
    };
    const Case cases[] = {
        {kAll | kArrows | kChars | kTab, false, 0x87},
        {kAll | kArrows | kChars | kTab, true, 0x85},
        {kTab, false, DLGC_WANTTAB},
        {kArrows, true, DLGC_WANTARROWS},
        {0, false, 0},
    };
    for (const Case& c : cases) {
        control->SetKeys(c.keys);
        // Held by pointer so that Ctrl is pressed only for the cases that ask for it, and released
        // at the end of the pass, before the next case.
        std::unique_ptr<TCtrlDown> ctrl;
        if (c.ctrl) ctrl = std::make_unique<TCtrlDown>();
        EXPECT_EQ(SendMessageW(control->Handle(), WM_GETDLGCODE, 0, 0), c.code) << c.keys << " ctrl " << c.ctrl;
    }
}

TEST_F(CxControlTest, PopupMenuShortcutIsConsumedAndRunsItsItem) {
    auto* menu = new TPopupMenu(form);
    auto* item = new TMenuItem(menu);
    item->SetShortCut(ShortCut(VK_F7, 0));
    int clicks = 0;
    item->OnClick = [&](TObject*) { ++clicks; };
    menu->Items()->Add(item);
    control->SetPopupMenu(menu);
    EXPECT_EQ(control->PopupMenu(), menu);

    // CN_KEYDOWN is the key message as the framework offers it to the control before normal
    // handling. An answer of 1 means the key is used up, so F7 goes no further, while F8 matches
    // no item and yields 0.
    EXPECT_EQ(control->Perform(CN_KEYDOWN, VK_F7, 0), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(control->Perform(CN_KEYDOWN, VK_F8, 0), 0);
    EXPECT_EQ(clicks, 1);

    // The control holds the menu by reference only and must drop it when the menu ends, or
    // PopupMenu would return a dead pointer.
    menu->Free();
    EXPECT_EQ(control->PopupMenu(), nullptr);
    // The setter takes any component, but one that is not a menu does not become the popup menu.
    auto* notAMenu = new TComponent(form);
    control->SetPopupMenu(notAMenu);
    EXPECT_EQ(control->PopupMenu(), nullptr);
}

TEST_F(CxControlTest, DialogKeysGoToTheFormUnlessTheControlWantsThem) {
    std::vector<WPARAM> dialogKeys;
    TWndMethod previous = form->WindowProc();
    // Notes the dialog keys and then passes every message on to the previous procedure, so the
    // form keeps working.
    form->SetWindowProc([&](TMessage& m) {
        if (m.Msg == CM_DIALOGKEY) dialogKeys.push_back(m.WParam);
        previous(m);
    });
    struct Case {
        TcxKeys keys;
        WORD key;
        bool toForm;
    };
    // Esc is kept by a control that wants all keys, but wanting arrows is not enough. An arrow key
    // is kept by kArrows. 'A' is no dialog key and does not reach the form, even from a control
    // that wants nothing.
    const Case cases[] = {
        {0, VK_ESCAPE, true},   {kAll, VK_ESCAPE, false}, {kArrows, VK_ESCAPE, true},
        {kArrows, VK_LEFT, false}, {0, VK_LEFT, true},     {0, 'A', false},
    };
    for (const Case& c : cases) {
        control->SetKeys(c.keys);
        dialogKeys.clear();
        control->Perform(CN_KEYDOWN, c.key, 0);
        EXPECT_EQ(!dialogKeys.empty(), c.toForm) << c.keys << " key " << c.key;
    }
    // Put back before the test ends, because the lambda refers to local variables and the form
    // lives on until TearDown.
    form->SetWindowProc(previous);
}

TEST_F(CxControlTest, ClickFocusesByFocusOnClickButNotOnADoubleClickAlone) {
    struct Case {
        UINT msg;
        bool focusOnClick;
        bool focused;
    };
    const Case cases[] = {
        {WM_LBUTTONDOWN, true, true},
        {WM_LBUTTONDOWN, false, false},
        {WM_LBUTTONDBLCLK, true, false},
    };
    // Takes the focus at the start of each pass, so a focused control afterwards owes it to the
    // click.
    auto* other = new TTestControl(form);
    other->SetParent(form);
    other->SetBounds(250, 20, 50, 50);
    for (const Case& c : cases) {
        other->SetFocus();
        ASSERT_TRUE(other->Focused());
        control->SetFocusOnClick(c.focusOnClick);
        SendMessageW(control->Handle(), c.msg, MK_LBUTTON, At(10, 10));
        // Ends the press, so that neither capture nor button state is carried into the next case.
        SendMessageW(control->Handle(), WM_LBUTTONUP, 0, At(10, 10));
        EXPECT_EQ(control->Focused(), c.focused) << c.msg << " " << c.focusOnClick;
    }
}

TEST_F(CxControlTest, ControlFreedByItsOnEnterEndsThePressSilently) {
    auto* other = new TTestControl(form);
    other->SetParent(form);
    other->SetBounds(250, 20, 50, 50);
    other->SetFocus();
    bool pressed = false;
    control->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { pressed = true; };
    // The link's target becomes null when the control is destroyed, which lets the test see its
    // end without touching the dead pointer.
    TcxObjectLink* link = AddObjectLink(control);
    // A copy for the handler: the fixture's own pointer is cleared before the message is sent, so
    // that nothing later uses the freed control.
    TTestControl* victim = control;
    control->OnEnter = [victim](TObject*) { victim->Free(); };
    const HWND window = control->Handle();
    control = nullptr;
    // The press moves the focus, the focus runs OnEnter, and OnEnter frees the control while its
    // window procedure is still running. What remains of the press must then be skipped, so
    // OnMouseDown is not called.
    EXPECT_NO_THROW(SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10)));
    EXPECT_EQ(link->Target, nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(pressed);
    // The link outlives the control it watched, so it is removed here.
    RemoveObjectLink(link);
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

TEST_F(CxControlTest, MouseEnterCountsOnceAndOnlyForItself) {
    // The control remembers whether the mouse is inside, so repeated enters or leaves fire the
    // event once, and a leave makes the next enter count again.
    int enters = 0, leaves = 0;
    control->OnMouseEnter = [&](TObject* sender) {
        EXPECT_EQ(sender, control);
        ++enters;
    };
    control->OnMouseLeave = [&](TObject*) { ++leaves; };
    // Whatever the real pointer did before is left behind.
    control->Perform(CM_MOUSELEAVE, 0, 0);
    enters = leaves = 0;
    // The sender is the form, not the control, so this enter belongs to somebody else and is
    // ignored.
    control->MouseEnter(form);
    EXPECT_EQ(enters, 0);
    control->Perform(CM_MOUSEENTER, 0, 0);
    control->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_EQ(enters, 1);
    control->MouseLeave(form);
    EXPECT_EQ(leaves, 0);
    control->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(control));
    control->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(leaves, 1);
    control->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_EQ(enters, 2);
}

TEST_F(CxControlTest, VeryWideControlReadsTheMouseFromTheCursor) {
    // An ordinary control reads the message.
    SendMessageW(control->Handle(), WM_MOUSEMOVE, 0, At(3, 4));
    ASSERT_FALSE(control->Moves.empty());
    EXPECT_EQ(control->Moves.back().x, 3);
    EXPECT_EQ(control->Moves.back().y, 4);

    auto* wide = new TTestControl(form);
    wide->SetParent(form);
    // 0x9000 is 36864 pixels, more than the 32767 that a signed 16-bit message coordinate can
    // express, so positions near the right edge could not be read from the message.
    wide->SetBounds(0, 150, 0x9000, 40);
    // Some systems (Wine) keep every window within 32767 pixels, and the
    // control takes its window's size: no position it gets needs more than
    // the message's 16 bits then.
    if (wide->Width() <= 0x8000) GTEST_SKIP() << "the system made the window " << wide->Width() << " pixels wide";
    // A point other than the (3, 4) in the message sent below, so the recorded position shows
    // which of the two sources was used.
    const TPoint cursor = wide->ClientToScreen(TPoint{30, 20});
    SetCursorPos(cursor.x, cursor.y);
    SendMessageW(wide->Handle(), WM_MOUSEMOVE, 0, At(3, 4));
    ASSERT_FALSE(wide->Moves.empty());
    // Worked out from where the cursor is now, so the check does not rely on the pointer having
    // landed exactly on the point asked for.
    const TPoint expected = wide->ScreenToClient(GetCursorPosOrInvalid());
    EXPECT_EQ(wide->Moves.back().x, expected.x);
    EXPECT_EQ(wide->Moves.back().y, expected.y);
}

TEST_F(CxControlTest, AfterStepsRunWhenAMouseDownHandlerRaises) {
    // The exception has to reach the caller, but the step that follows a press in the window
    // procedure still has to run, which the count of 1 shows.
    control->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { throw Exception(L"press failed"); };
    EXPECT_THROW(control->Perform(WM_RBUTTONDOWN, MK_RBUTTON, At(10, 10)), Exception);
    EXPECT_EQ(control->DragStarts, 1);
    control->OnMouseDown = nullptr;
    // An ordinary press without an exception runs the same step once more, which makes 2.
    control->Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
    control->Perform(WM_LBUTTONUP, 0, At(10, 10));
    EXPECT_EQ(control->DragStarts, 2);
}

// ---------------------------------------------------------------------------
// The library's drag and drop
// ---------------------------------------------------------------------------

class CxControlDragTest : public CxControlTest {
protected:
    // Puts the real pointer on the point the message names, so code that reads the cursor and code
    // that reads the message agree on where the drag starts.
    void Press() {
        const TPoint p = control->ClientToScreen(TPoint{10, 10});
        SetCursorPos(p.x, p.y);
        control->Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
    }
    // Sends only the message, with the left button shown as held; the real pointer stays where
    // Press left it.
    void Move(int x, int y) { control->Perform(WM_MOUSEMOVE, MK_LBUTTON, At(x, y)); }
};

TEST_F(CxControlDragTest, PressMoveAndReleaseRunTheWholeDrag) {
    control->AnswersStartDragAndDrop = true;
    // Any cursor other than the default will do: it shows that the drag puts back the cursor it
    // found instead of resetting it.
    Screen->SetCursor(crHandPoint);
    Press();
    EXPECT_EQ(control->DragAndDropState(), ddsPending);
    // The drag object is made at the press, before it is known whether a drag will follow.
    EXPECT_EQ(dragLog.Live, 1);
    Move(11, 11);  // inside the threshold
    EXPECT_EQ(control->DragAndDropState(), ddsPending);
    // 20 pixels from the press, beyond the threshold, so the pending drag begins, and this same
    // move is also its first step.
    Move(30, 10);
    EXPECT_EQ(control->DragAndDropState(), ddsDragging);
    EXPECT_EQ(GetCapture(), control->Handle());
    EXPECT_EQ(control->MouseCaptureObject(), control->DragAndDropObject());
    EXPECT_EQ(Screen->Cursor(), crDrag);
    Move(40, 12);
    // The small move while pending is not logged. The first logged step runs from the press at x =
    // 10 to 30, the second from 30 to 40.
    ASSERT_EQ(dragLog.Moves.size(), 2u);
    EXPECT_EQ(dragLog.Moves[0].first.x, 10);  // where the drag began
    EXPECT_EQ(dragLog.Moves[0].second.x, 30);
    EXPECT_EQ(dragLog.Moves[1].first.x, 30);
    EXPECT_EQ(dragLog.Moves[1].second.x, 40);
    EXPECT_EQ(dragLog.Moves[1].second.y, 12);

    // The release ends the drag as accepted. The end comes before the after step, and by the time
    // this returns the object is freed, the capture given up and the cursor restored.
    control->Perform(WM_LBUTTONUP, 0, At(40, 12));
    EXPECT_EQ(dragLog.Steps, (std::vector<std::string>{"begin", "end accepted", "after accepted"}));
    EXPECT_EQ(control->DragAndDropState(), ddsNone);
    EXPECT_EQ(dragLog.Live, 0);
    EXPECT_FALSE(control->HasDragAndDropObject());
    EXPECT_NE(GetCapture(), control->Handle());
    EXPECT_EQ(Screen->Cursor(), crHandPoint);
}

TEST_F(CxControlDragTest, CancelModeAndKeysEndItRefused) {
    control->AnswersStartDragAndDrop = true;
    // An ordinary letter is enough to cancel, not just Esc.
    const std::vector<std::pair<UINT, WPARAM>> enders = {{WM_CANCELMODE, 0}, {CN_KEYDOWN, 'A'}};
    for (const auto& [msg, wParam] : enders) {
        dragLog.Steps.clear();
        Press();
        Move(30, 10);
        ASSERT_EQ(control->DragAndDropState(), ddsDragging);
        control->Perform(msg, wParam, 0);
        EXPECT_EQ(dragLog.Steps, (std::vector<std::string>{"begin", "end refused", "after refused"})) << msg;
        EXPECT_EQ(control->DragAndDropState(), ddsNone);
        EXPECT_EQ(dragLog.Live, 0);
        EXPECT_NE(GetCapture(), control->Handle());
        // Lets go of the button, so that the next pass starts without a press left over.
        control->Perform(WM_LBUTTONUP, 0, At(30, 10));
    }
}

TEST_F(CxControlDragTest, ImmediateStartDragsOnThePress) {
    control->AnswersStartDragAndDrop = true;
    // Set before the press, because that is when the drag object is made and asked.
    dragLog.ImmediateStart = true;
    Press();
    EXPECT_EQ(control->DragAndDropState(), ddsDragging);
    EXPECT_EQ(dragLog.Steps, (std::vector<std::string>{"begin"}));
    // Released where it was pressed: the drag needs no move to begin or to end.
    control->Perform(WM_LBUTTONUP, 0, At(10, 10));
    EXPECT_EQ(control->DragAndDropState(), ddsNone);
}

TEST_F(CxControlDragTest, NoDragWithoutStartDragAndDrop) {
    Press();
    // 50 pixels each way, far past the threshold, so it is the refusal by StartDragAndDrop that
    // prevents a drag. No drag object is made either.
    Move(60, 60);
    EXPECT_EQ(control->DragAndDropState(), ddsNone);
    EXPECT_EQ(dragLog.Live, 0);
    control->Perform(WM_LBUTTONUP, 0, At(60, 60));
}

TEST_F(CxControlDragTest, LosingTheCaptureWhilePendingCancels) {
    control->AnswersStartDragAndDrop = true;
    Press();
    ASSERT_EQ(control->DragAndDropState(), ddsPending);
    ASSERT_TRUE(control->MouseCapture());
    // A second holder of the capture, put in the drag object's place so that the capture can then
    // be taken away altogether.
    TObject holder;
    control->SetMouseCaptureObject(&holder);
    // Cleared after the change of holder, so only the loss that follows is counted.
    control->CancelModes = 0;
    // Giving up the capture sends the control WM_CANCELMODE, which ends the pending drag and frees
    // its object.
    control->SetMouseCaptureObject(nullptr);
    EXPECT_EQ(control->CancelModes, 1);
    EXPECT_EQ(control->DragAndDropState(), ddsNone);
    EXPECT_EQ(dragLog.Live, 0);
}

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

// A windowed bar set that records its thickness checks and reports a
// change.
std::vector<TScrollBarKind> g_barChecks;
class TCheckingBars : public TcxControlWindowedScrollBars {
    AE_CLASS(TCheckingBars, TcxControlWindowedScrollBars)
    AE_CONSTRUCTORS(TCheckingBars, TConstructorArgs<TcxControl*>)
public:
    explicit TCheckingBars(TcxControl* owner) : TcxControlWindowedScrollBars(owner) {}
    // True reports a changed thickness, which makes the control work out its bounds again; the
    // test counts that through BoundsChanged.
    bool CheckBarThickness(TScrollBarKind kind) override {
        g_barChecks.push_back(kind);
        return true;
    }
};

TEST_F(CxControlTest, BarsAreRecheckedAfterAFrameChangeAndASystemChange) {
    // The bars of the control's class: made again once the control had none.
    control->WantsBars = false;
    // Asks HasScrollBars and the class again. With no bars wanted, the old set is dropped and
    // nothing is made.
    control->RecreateScrollBars();
    EXPECT_EQ(control->WindowedScrollBars(), nullptr);
    control->WantsBars = true;
    control->BarsClass = TCheckingBars::StaticClass();
    control->RecreateScrollBars();
    ASSERT_NE(dynamic_cast<TCheckingBars*>(control->WindowedScrollBars()), nullptr);
    ASSERT_NE(control->HScrollBar(), nullptr);
    EXPECT_EQ(control->HScrollBar()->GetControl()->Parent(), control);
    EXPECT_FALSE(control->IsVScrollBarVisible());

    // Cleared after the bars were made, since making them may already have checked or changed
    // something.
    g_barChecks.clear();
    control->BoundsChanges = 0;
    // Neither moves nor resizes the window, so the frame change alone has to lead to the check.
    SetWindowPos(control->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(g_barChecks.empty());  // posted, not sent
    PumpMessages();
    ASSERT_GE(g_barChecks.size(), 2u);
    // Both axes of GetScrollBars (both).
    EXPECT_EQ(g_barChecks[0], sbHorizontal);
    EXPECT_EQ(g_barChecks[1], sbVertical);
    EXPECT_GE(control->BoundsChanges, 1);

    g_barChecks.clear();
    dxSystemInfo()->BroadcastChange(SPI_SETNONCLIENTMETRICS);
    // Exactly one check for each axis, and without pumping messages, so the broadcast reaches the
    // bars directly and not through the queue.
    EXPECT_EQ(g_barChecks.size(), 2u);
    // Without bars the control no longer listens.
    control->WantsBars = false;
    control->RecreateScrollBars();
    g_barChecks.clear();
    dxSystemInfo()->BroadcastChange(SPI_SETNONCLIENTMETRICS);
    // Pumped as well, so a check that was merely posted would also be noticed.
    PumpMessages();
    EXPECT_TRUE(g_barChecks.empty());
}

TEST_F(CxControlTest, CursorComesFromGetCursorForItsOwnWindow) {
    // Built as Windows sends it: the low word says the pointer is over the client area, the high
    // word names the mouse message behind it, and wParam carries the window.
    const LPARAM hit = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
    const auto window = reinterpret_cast<WPARAM>(control->Handle());
    control->CursorAnswer = crHandPoint;
    // An answer of 1 says the cursor has been set, which stops further processing of the message.
    EXPECT_EQ(SendMessageW(control->Handle(), WM_SETCURSOR, window, hit), 1);
    EXPECT_EQ(::GetCursor(), Screen->Cursors(crHandPoint));
    control->CursorAnswer = crSizeAll;
    // A screen cursor other than crDefault covers the whole application, so GetCursor's answer is
    // not used. TearDown resets it.
    Screen->SetCursor(crHourGlass);  // the screen's cursor wins
    SendMessageW(control->Handle(), WM_SETCURSOR, window, hit);
    EXPECT_NE(::GetCursor(), Screen->Cursors(crSizeAll));
}

TEST_F(CxControlTest, AnswersTabletFlicksFontListenersAndFocusChanges) {
    EXPECT_EQ(control->Perform(0x2CC, 0, 0), 0x10000);

    class TListener : public TcxIUnknownObject, public IcxFontListener {
    public:
        std::vector<int> Sizes;
        bool QueryInterface(const TGUID& iid, void*& obj) override { return TcxIUnknownObject::QueryInterface(iid, obj); }
        // Not reference counted, since the listener is a local variable.
        int _AddRef() override { return -1; }
        int _Release() override { return -1; }
        void Changed(TObject*, TFont* font) override { Sizes.push_back(font->Size()); }
    } listener;
    control->AddFontListener(&listener);
    // Adding the same listener again has no effect: the size change below is heard once, and a
    // single removal is enough to silence it.
    control->AddFontListener(&listener);
    control->Font()->SetSize(17);
    EXPECT_EQ(listener.Sizes, std::vector<int>{17});
    control->RemoveFontListener(&listener);
    control->Font()->SetSize(9);
    EXPECT_EQ(listener.Sizes.size(), 1u);

    auto* other = new TTestControl(form);
    other->SetParent(form);
    other->SetBounds(250, 20, 50, 50);
    // Puts the focus elsewhere before counting, so the two changes are the control gaining the
    // focus and losing it again.
    other->SetFocus();
    int changes = 0;
    control->OnFocusChanged = [&](TObject* sender) {
        EXPECT_EQ(sender, control);
        ++changes;
    };
    control->SetFocus();
    other->SetFocus();
    EXPECT_EQ(changes, 2);
}

// ---------------------------------------------------------------------------
// Designer and handles
// ---------------------------------------------------------------------------

TEST_F(CxControlTest, DesignerHearsOfAControlThatSaysItIsDesigned) {
    controltest::TestDesigner designer;
    SetRootDesigner(form, &designer);
    // The control does not say it is designed, so the designer hears nothing, although the form
    // has one.
    control->NotifyDesignerModified();
    EXPECT_EQ(designer.Modifications, 0);
    control->Designing = true;
    control->NotifyDesignerModified();
    // The free function asks the same question of the control, so together with the member call it
    // makes 2.
    NotifyDesignerModified(control);
    EXPECT_EQ(designer.Modifications, 2);
    // The designer is a local variable and the form outlives it, so the link has to be cut here.
    SetRootDesigner(form, nullptr);
}

TEST_F(CxControlTest, HundredControlsLeaveNoHandleBehind) {
    // Gives each control a window, a border and a real paint, so the handles needed for drawing
    // are created too and not only the window.
    auto cycle = [&] {
        auto* c = new TTestControl(form);
        c->SetParent(form);
        c->SetBounds(10, 150, 120, 40);
        c->SetBorderStyle(cxcbsDefault);
        InvalidateRect(c->Handle(), nullptr, TRUE);
        UpdateWindow(c->Handle());
        c->Free();
    };
    // One round before counting, so whatever is created once and kept for later use is already
    // part of the baseline.
    cycle();
    const int handles = testsupport::LiveHandles();
    const int windows = ThreadWindowCount();
    for (int i = 0; i < 100; ++i) cycle();
    // Equality over 100 rounds: a single handle left by each control would show up as 100.
    EXPECT_EQ(testsupport::LiveHandles(), handles);
    EXPECT_EQ(ThreadWindowCount(), windows);
}

}  // namespace
