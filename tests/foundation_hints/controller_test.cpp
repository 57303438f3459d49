// The hint-style controllers and the global hint controller: registration
// and what it takes over from the application, the controller that serves a
// hinted control, the way a hint goes through the controller and the
// previous handler, the pauses, Assign, listeners, the painter, and
// BuildHintInfo.
#include "tests/foundation_hints/hintstest.h"

#include "ui/foundation/controls/cxControlBase.h"
#include "ui/foundation/hints/cxHints.h"
#include "ui/foundation/painters/cxLookAndFeels.h"
#include "ui/foundation/core/dxCoreClasses.h"

#include "platform/controls/extctrls.h"
#include "tests/support/dibprobe.h"

#include <string>
#include <vector>

namespace hints_controller_test {

using hintstest::FormFixture;

// Drives hint-style controllers and the global hint controller through the application's own hint
// handler, and checks the order of the calls and the state left behind. Test styles, events and
// the previous handler report to Log, which appends to the running fixture's list through this
// pointer, so a test compares one sequence of strings. HintWindowClass, OnShowHint and the pauses
// are shared by the whole process, so the fixture saves them before a test and puts them back
// after it. Each test must free its controllers itself, because TearDown expects none to be
// registered. The last tests call BuildHintInfo directly, with and without a handler.
std::vector<std::string>* g_log = nullptr;
// Entries that arrive while no fixture is running are dropped, since the pointer is null then.
void Log(const std::string& entry) {
    if (g_log) g_log->push_back(entry);
}

// Adds nothing to its base. Its class identity is the point: a test sees which style supplied the
// window by comparing the class with TWindowB.
class TWindowA : public TcxCustomHintWindow {
    AE_CLASS(TWindowA, TcxCustomHintWindow)
public:
    explicit TWindowA(TComponent* owner) : TcxCustomHintWindow(owner) {}
};

class TWindowB : public TcxCustomHintWindow {
    AE_CLASS(TWindowB, TcxCustomHintWindow)
public:
    explicit TWindowB(TComponent* owner) : TcxCustomHintWindow(owner) {}
};

// Draws with TWindowA and logs what it is told.
class TStyleA : public TcxCustomHintStyle {
    AE_CLASS(TStyleA, TcxCustomHintStyle)
    AE_CONSTRUCTORS(TStyleA, TConstructorArgs<TPersistent*>)
public:
    explicit TStyleA(TPersistent* owner) : TcxCustomHintStyle(owner) {}
    TClass GetHintWindowClass() override { return TWindowA::StaticClass(); }
    // Leaves the hint, the permission and the info untouched, so any change a test sees comes from
    // the events or the controller. Letter is virtual, so TStyleB logs its own letter through this
    // same method.
    void ShowHint(std::wstring&, bool&, THintInfo&) override { Log(std::string("style ") + Letter()); }
    // Called on a style that was added as a listener, when the controller it listens to changes.
    void StyleControllerChanged(TcxCustomHintStyleController*) override { Log("changed"); }
    void StyleControllerFreed(TcxCustomHintStyleController*) override { Log("freed"); }
    virtual char Letter() { return 'A'; }
};

// Inherits the logging and differs in window class and letter, which is enough to tell two
// controllers apart in the log and in HintWindowClass.
class TStyleB : public TStyleA {
    AE_CLASS(TStyleB, TStyleA)
    AE_CONSTRUCTORS(TStyleB, TConstructorArgs<TPersistent*>)
public:
    explicit TStyleB(TPersistent* owner) : TStyleA(owner) {}
    TClass GetHintWindowClass() override { return TWindowB::StaticClass(); }
    char Letter() override { return 'B'; }
};

// The hint container a control hands out: a component to search.
class THintContainer : public TcxIUnknownObject, public IcxHintContainer {
public:
    TComponent* Component = nullptr;
    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    // Returns -1 and counts nothing: the object is a member of its control and lives as long as
    // that control, so a release must not destroy it.
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override {
        // The cast selects the interface's own base subobject. Storing plain this in the void
        // pointer could hand out the address of a different base.
        if (iid == IcxHintContainer::IID) {
            obj = static_cast<IcxHintContainer*>(this);
            return true;
        }
        return TcxIUnknownObject::GetInterface(iid, obj);
    }
    TComponent* GetContainer() override { return Component; }
};

// A control whose hints belong to the container's component while it has
// one.
class TSourceControl : public TCustomControl, public IcxHintContainerSource {
    AE_CLASS(TSourceControl, TCustomControl)
public:
    explicit TSourceControl(TComponent* owner) : TCustomControl(owner) {}
    // Held by value, so the pointer that GetHintContainer returns is valid as long as the control
    // is.
    THintContainer Container;
    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override {
        // The controller finds the container by asking the control for this interface; other
        // identifiers go on to the base class.
        if (iid == IcxHintContainerSource::IID) {
            obj = static_cast<IcxHintContainerSource*>(this);
            return true;
        }
        return TCustomControl::GetInterface(iid, obj);
    }
    // Null while no component is set, so a test can switch the container step of the search off
    // and on by assigning Component.
    IcxHintContainer* GetHintContainer() override { return Container.Component ? &Container : nullptr; }
};

// The caller frees the result unless it passes an owner, which then frees it. Setting the style
// class also creates the current style.
TcxCustomHintStyleController* MakeController(TComponent* owner, TClass style) {
    auto* controller = new TcxCustomHintStyleController(owner);
    controller->SetStyleClass(style);
    return controller;
}

// A form on top, the application's hint settings kept and put back, the
// log in place and the pointer away from the form.
class ControllerFixture : public FormFixture {
protected:
    // The base runs first because it initialises the application and makes the form. The settings
    // are read before a test can create a controller, so what is saved is the state from before
    // the test.
    void SetUp() override {
        FormFixture::SetUp();
        savedClass = HintWindowClass;
        savedHandler = Application->OnShowHint;
        savedPauses[0] = Application->HintShortPause();
        savedPauses[1] = Application->HintPause();
        savedPauses[2] = Application->HintHidePause();
        g_log = &log;
        // The form starts at (200, 200), so (5, 5) lies outside it and the pointer does not rest
        // on a test control.
        SetCursorPos(5, 5);
        ResetHintControl();
    }
    void TearDown() override {
        // Cleared first, so that whatever is logged during the rest of the teardown cannot reach
        // the list, which ends with the fixture.
        g_log = nullptr;
        ResetHintControl();
        // Checked before the settings are put back: a controller still registered would keep its
        // hold on the class and the handler in later tests.
        EXPECT_EQ(cxHintController()->ControllerCount(), 0) << "a test left a controller registered";
        HintWindowClass = savedClass;
        Application->OnShowHint = savedHandler;
        Application->SetHintShortPause(savedPauses[0]);
        Application->SetHintPause(savedPauses[1]);
        Application->SetHintHidePause(savedPauses[2]);
        // Comes last because it frees the form together with the controls it owns, after the
        // hinted control has been reset.
        FormFixture::TearDown();
    }
    // Application->OnShowHint for a hint of control, as the application
    // would call it.
    void ShowHint(TControl* control, std::wstring text = L"Hint", bool canShow = true) {
        // The text is passed as info.HintStr itself, so a handler's edit of the hint shows up in
        // the info too. The handler is called without a check, so one must be assigned.
        THintInfo info;
        info.HintControl = control;
        info.HintStr = text;
        Application->OnShowHint(info.HintStr, canShow, info);
        // Copied after the call, so a test sees what the handlers wrote, such as the window class.
        lastInfo = info;
    }
    // Has to be called before the first controller is made, because the handler in place at that
    // moment is the one the hint controller calls on to.
    void PreviousHandlerLogs() {
        Application->OnShowHint = [](std::wstring&, bool&, THintInfo&) { Log("previous"); };
    }

    // g_log points here between SetUp and TearDown; a test may clear it to compare a later part by
    // itself.
    std::vector<std::string> log;
    THintInfo lastInfo;
    TClass savedClass = nullptr;
    TShowHintEvent savedHandler;
    int savedPauses[3] = {};
};

using Strings = std::vector<std::string>;

TEST_F(ControllerFixture, RegistrationTakesOverTheWindowClassAndTheHandlerUntilTheLastLeaves) {
    const TClass original = HintWindowClass;
    PreviousHandlerLogs();
    // The first registration replaces the window class and chains the handler. The second replaces
    // the class again, while the chain still holds "previous" once.
    auto* a = MakeController(nullptr, TStyleA::StaticClass());
    EXPECT_EQ(HintWindowClass, TWindowA::StaticClass());
    auto* b = MakeController(nullptr, TStyleB::StaticClass());
    EXPECT_EQ(HintWindowClass, TWindowB::StaticClass());
    EXPECT_EQ(cxHintController()->ControllerCount(), 2);
    // With no control there is no ancestor or container to search, so the newest controller that
    // serves all controls answers, here b.
    ShowHint(nullptr);
    EXPECT_EQ(log, (Strings{"style B", "previous"}));

    // Freeing the newest hands the window class back to the controller before it, not to the
    // original.
    TObject::Free(b);
    EXPECT_EQ(HintWindowClass, TWindowA::StaticClass());
    log.clear();
    ShowHint(nullptr);
    EXPECT_EQ(log, (Strings{"style A", "previous"}));

    // The last one to leave restores both the class and the handler, so the next hint logs
    // "previous" without a style entry.
    TObject::Free(a);
    EXPECT_EQ(HintWindowClass, original);
    EXPECT_EQ(cxHintController()->ControllerCount(), 0);
    log.clear();
    ShowHint(nullptr);
    EXPECT_EQ(log, (Strings{"previous"})) << "the previous handler is the application's again";
}

TEST_F(ControllerFixture, AWindowClassSetMeanwhileStaysWhenAControllerLeaves) {
    auto* a = MakeController(nullptr, TStyleA::StaticClass());
    // Stands for other code setting the class while the controller is registered. The controller
    // gives back the original just when the class is still its own, so TWindowB survives.
    HintWindowClass = TWindowB::StaticClass();
    TObject::Free(a);
    EXPECT_EQ(HintWindowClass, TWindowB::StaticClass());
}

TEST_F(ControllerFixture, ADesignTimeControllerIsNotRegistered) {
    const TClass original = HintWindowClass;
    Application->SetHintShortPause(123);
    auto* controller = new TcxCustomHintStyleController(nullptr);
    // Set before the style class, so the controller is already in design mode when its style
    // arrives. It still gets a style, but the application's settings stay as they were.
    controller->SetComponentState(csDesigning);
    controller->SetStyleClass(TStyleA::StaticClass());
    EXPECT_NE(controller->CurrentStyle(), nullptr);
    EXPECT_EQ(HintWindowClass, original);
    EXPECT_EQ(cxHintController()->ControllerCount(), 0);
    // At run time this would reach the application at once; here 7 stays in the controller and the
    // application keeps 123.
    controller->SetShortPause(7);
    EXPECT_EQ(Application->HintShortPause(), 123) << "design-time pauses stay the controller's";
    TObject::Free(controller);
    EXPECT_EQ(HintWindowClass, original);
}

// Frees or switches off one candidate at a time, so each check shows the next step of the search.
// The hinted control stays the same, which shows that the answer is worked out anew and not kept
// from the first call.
TEST_F(ControllerFixture, TheActiveControllerIsTheNearestThenTheContainersThenTheNewestServingAll) {
    auto* panel = new TPanel(form);
    // Puts the form two levels above the control, so the search has to go past the panel to find
    // the controller the form owns.
    panel->SetParent(form);
    auto* control = new TSourceControl(form);
    control->SetParent(panel);
    auto* serving = MakeController(nullptr, TStyleA::StaticClass());
    auto* newest = MakeController(nullptr, TStyleB::StaticClass());
    // Keeps the newest out of the last step, so the older one that serves all controls is found
    // although a newer one is registered.
    newest->SetServesAllControls(false);
    auto* container = new TComponent(nullptr);
    auto* ofContainer = MakeController(container, TStyleA::StaticClass());
    // Neither this controller nor the nearest serves all controls, so each can be found just
    // through its owner.
    ofContainer->SetServesAllControls(false);
    auto* nearest = MakeController(form, TStyleA::StaticClass());
    nearest->SetServesAllControls(false);
    control->Container.Component = container;
    cxHintController()->SetHintControl(control);

    EXPECT_EQ(GetActiveHintStyleController(), nearest) << "owned by an ancestor";
    TObject::Free(nearest);
    EXPECT_EQ(GetActiveHintStyleController(), ofContainer) << "owned by the hint container's component";
    // Without a component the control hands out no container, and the search falls through to the
    // controllers that serve all controls.
    control->Container.Component = nullptr;
    EXPECT_EQ(GetActiveHintStyleController(), serving) << "the newest that serves all controls";
    newest->SetServesAllControls(true);
    EXPECT_EQ(GetActiveHintStyleController(), newest);
    EXPECT_EQ(GetActiveHintStyle(), newest->CurrentStyle());
    EXPECT_EQ(GetHintWindowClass(), TWindowB::StaticClass());

    // Also frees the controller that the container owns, which is why that one is not freed by
    // name.
    TObject::Free(container);
    TObject::Free(newest);
    TObject::Free(serving);
    EXPECT_EQ(GetActiveHintStyleController(), nullptr);
    // With no controller active, the lookup falls back to the global window class.
    EXPECT_EQ(GetHintWindowClass(), HintWindowClass);
}

TEST_F(ControllerFixture, AHintGoesThroughTheControllerItsEventsAndThePreviousHandler) {
    PreviousHandlerLogs();
    auto* controller = MakeController(nullptr, TStyleA::StaticClass());
    // The hint arrives by reference, so emptying it here is what the controller sees afterwards.
    // The text "clear" is the test's own signal for that.
    controller->OnHintShowing = [](TObject* sender, std::wstring& hint, bool&, THintInfo&) {
        Log(sender ? "showing" : "showing without sender");
        if (hint == L"clear") hint.clear();
    };
    // Runs after OnHintShowing and also receives a caption, which ends up on the controller's own
    // hint window.
    controller->OnHintShowingEx = [](TObject*, std::wstring& caption, std::wstring&, bool&, THintInfo&) {
        Log("showing ex");
        caption = L"Caption";
    };
    auto* control = new TSourceControl(form);
    control->SetParent(form);

    // The order is the style, then the two events, then the previous handler, so the last one sees
    // the hint as the others left it.
    ShowHint(control);
    EXPECT_EQ(log, (Strings{"style A", "showing", "showing ex", "previous"}));
    EXPECT_EQ(lastInfo.HintWindowClass, TWindowA::StaticClass());
    ASSERT_NE(controller->OwnHintWindow(), nullptr);
    EXPECT_EQ(controller->OwnHintWindow()->ClassType(), TWindowA::StaticClass());
    EXPECT_EQ(controller->OwnHintWindow()->HintCaption(), L"Caption");
    EXPECT_EQ(GetHintControl(), control);

    ShowHint(control, L"clear");
    EXPECT_NE(GetHintControl(), control) << "a cleared hint resets the hinted control";
    // Makes the control the hinted one again; otherwise the next check would pass on the reset
    // left from the cleared hint.
    ShowHint(control);
    ASSERT_EQ(GetHintControl(), control);
    ShowHint(control, L"Hint", false);
    EXPECT_NE(GetHintControl(), control) << "a hint that may not show resets the hinted control";

    ShowHint(control);
    ASSERT_EQ(GetHintControl(), control);
    // The hint controller has to drop its pointer when the control dies, or a later lookup would
    // use a freed object.
    TObject::Free(control);
    EXPECT_EQ(GetHintControl(), nullptr) << "a freed control is let go";
    TObject::Free(controller);
}

TEST_F(ControllerFixture, PausesReachTheApplicationWhenUpdatesEnd) {
    // Values unlike those set below, so an early write to the application would show.
    Application->SetHintShortPause(1);
    Application->SetHintPause(2);
    Application->SetHintHidePause(3);
    auto* controller = new TcxCustomHintStyleController(nullptr);
    // Updates nest: two begins need two ends. The first EndUpdate leaves 1, 2 and 3 in the
    // application, and the second passes on 11, 22 and 33.
    controller->BeginUpdate();
    controller->BeginUpdate();
    controller->SetShortPause(11);
    controller->SetShowPause(22);
    controller->SetHidePause(33);
    controller->EndUpdate();
    EXPECT_EQ(Application->HintShortPause(), 1);
    EXPECT_EQ(Application->HintPause(), 2);
    EXPECT_EQ(Application->HintHidePause(), 3);
    controller->EndUpdate();
    EXPECT_EQ(Application->HintShortPause(), 11);
    EXPECT_EQ(Application->HintPause(), 22);
    EXPECT_EQ(Application->HintHidePause(), 33);
    // Outside an update a pause is passed on immediately.
    controller->SetShowPause(44);
    EXPECT_EQ(Application->HintPause(), 44);
    TObject::Free(controller);
}

TEST_F(ControllerFixture, AssignCopiesPausesAndStyleClassButNotServesAllControls) {
    // Assign looks the style class up by name among the registered styles, so the class must be
    // registered for the copy to work.
    GetRegisteredHintStyles()->Register(TStyleB::StaticClass(), L"Test style B");
    auto* source = MakeController(nullptr, TStyleB::StaticClass());
    source->SetShortPause(5);
    source->SetShowPause(6);
    source->SetHidePause(7);
    // This and the next setting differ from a new controller's defaults, so a copy by mistake
    // would show in the target.
    source->SetServesAllControls(false);
    source->SetFollowControlLookAndFeel(true);
    // The source has already passed its 6 to the application. Overwriting it with 1 makes the 6
    // checked below the work of Assign.
    Application->SetHintPause(1);
    auto* target = new TcxCustomHintStyleController(nullptr);
    target->Assign(source);
    EXPECT_EQ(target->ShortPause(), 5);
    EXPECT_EQ(target->ShowPause(), 6);
    EXPECT_EQ(target->HidePause(), 7);
    EXPECT_EQ(Application->HintPause(), 6) << "the pauses reach the application once the update ends";
    EXPECT_EQ(target->StyleClass(), TStyleB::StaticClass());
    ASSERT_NE(target->CurrentStyle(), nullptr);
    EXPECT_EQ(target->CurrentStyle()->ClassType(), TStyleB::StaticClass());
    ASSERT_NE(target->OwnHintWindow(), nullptr);
    EXPECT_EQ(target->OwnHintWindow()->ClassType(), TWindowB::StaticClass());
    EXPECT_TRUE(target->ServesAllControls());
    EXPECT_FALSE(target->FollowControlLookAndFeel());
    // Assign works inside an update, and the lock must be back at zero or later changes would be
    // held back.
    EXPECT_EQ(target->LockCount(), 0);

    // A style class that is not registered is not found by its name.
    auto* unregistered = MakeController(nullptr, TStyleA::StaticClass());
    // The failed lookup clears the target's style class and frees it of a current style; it does
    // not keep the TStyleB it had.
    target->Assign(unregistered);
    EXPECT_EQ(target->StyleClass(), nullptr);
    EXPECT_EQ(target->CurrentStyle(), nullptr);

    TObject::Free(unregistered);
    TObject::Free(target);
    TObject::Free(source);
    // The list of registered styles outlives the test, so the entry is taken out again.
    GetRegisteredHintStyles()->Unregister(TStyleB::StaticClass());
}

TEST_F(ControllerFixture, ListenersHearChangesOnceEachAndTheControllersEnd) {
    auto* controller = MakeController(nullptr, TStyleA::StaticClass());
    auto* listener = new TStyleB(nullptr);
    // Adding the same listener twice and then null leaves a count of one, so one change gives one
    // "changed" entry.
    controller->AddListener(listener);
    controller->AddListener(listener);
    controller->AddListener(nullptr);
    EXPECT_EQ(controller->ListenerCount(), 1);
    // Tells the two calls apart by the style passed in: first the controller's current style, then
    // the listener.
    controller->OnStyleUpdate = [controller, listener](TObject*, TcxCustomHintStyle* style) {
        Log(style == controller->CurrentStyle() ? "update current" : style == listener ? "update listener" : "?");
    };
    controller->CurrentStyle()->ChangeNotify(controller->CurrentStyle());
    EXPECT_EQ(log, (Strings{"update current", "changed", "update listener"}));

    controller->RemoveListener(listener);
    EXPECT_EQ(controller->ListenerCount(), 0);
    // Added again so that the controller has somebody to tell when it is freed; the log is cleared
    // to show just that.
    controller->AddListener(listener);
    log.clear();
    TObject::Free(controller);
    EXPECT_EQ(log, (Strings{"freed"})) << "told of the end, and no change while ending";
    // The controller does not own its listeners, so the test frees this one, after it was told
    // "freed".
    TObject::Free(listener);
}

TEST_F(ControllerFixture, ThePainterFollowsTheHintedControlWhenAsked) {
    auto* controller = MakeController(nullptr, TStyleA::StaticClass());
    controller->LookAndFeel()->SetNativeStyle(false);
    controller->LookAndFeel()->SetKind(lfUltraFlat);
    auto* control = new TcxControl(form);
    control->SetParent(form);
    control->LookAndFeel()->SetNativeStyle(false);
    control->LookAndFeel()->SetKind(lfFlat);
    // If both painters were the same object, the checks that follow could not tell which look was
    // used.
    ASSERT_NE(controller->GetPainter(), control->LookAndFeel()->Painter());
    EXPECT_EQ(controller->GetPainter(), controller->LookAndFeel()->Painter());
    cxHintController()->SetHintControl(control);
    // The window is not tied to the controller by the test; it reaches the painter through the
    // active controller.
    auto* window = new TcxBaseHintWindow(nullptr);
    EXPECT_EQ(window->GetPainter(), controller->GetPainter());
    // Switched while the window exists, so the window has to ask for the painter again instead of
    // keeping the first one.
    controller->SetFollowControlLookAndFeel(true);
    EXPECT_EQ(window->GetPainter(), control->LookAndFeel()->Painter());
    TObject::Free(window);
    TObject::Free(controller);
}

// ---------------------------------------------------------------------------
// BuildHintInfo
// ---------------------------------------------------------------------------

TEST_F(ControllerFixture, BuildHintInfoWithoutAHandlerTouchesNeitherWindowNorRect) {
    // Without a handler nobody names a window class, so the call still succeeds and fills the info
    // but makes no window and leaves the rect as it was.
    Application->OnShowHint = nullptr;
    auto* control = new TSourceControl(form);
    control->SetParent(form);
    control->SetBounds(10, 20, 50, 30);
    THintInfo info;
    THintWindow* window = nullptr;
    TRect rect{100, 110, 120, 130};
    EXPECT_TRUE(BuildHintInfo(info, window, control, 0, nullptr, rect, L"Hint"));
    EXPECT_EQ(window, nullptr);
    EXPECT_TRUE(testsupport::SameRect(rect, TRect{100, 110, 120, 130}));
    EXPECT_EQ(info.HintControl, control);
    EXPECT_EQ(info.HintStr, L"Hint");
    // The hint position starts as the top left corner of the rect passed in.
    EXPECT_EQ(info.HintPos.x, 100);
    EXPECT_EQ(info.HintPos.y, 110);
    // A hide time of 0 means the application's pause; the next test passes 700 and gets 700.
    EXPECT_EQ(info.HideTimeout, Application->HintHidePause());
    EXPECT_TRUE(testsupport::SameRect(info.CursorRect, TRect{0, 0, 50, 30})) << "the control's client area";
}

TEST_F(ControllerFixture, BuildHintInfoMakesTheHandlersWindowAndMovesRightToLeftHintsLeft) {
    Application->OnShowHint = [](std::wstring& hint, bool& canShow, THintInfo& info) {
        info.HintWindowClass = TWindowA::StaticClass();
        // Refuses by the permission flag and leaves the text alone, so the refusal at the end of
        // the test comes from the flag.
        if (hint == L"no") canShow = false;
    };
    auto* control = new TSourceControl(form);
    control->SetParent(form);
    // Uses all three line breaks, CR LF, LF and CR, with the widest line in the middle, so
    // measuring the text as one line or missing a break gives another width.
    const std::wstring text = L"ab\r\nthe longest line\nx\rmid";
    THintWindow* window = nullptr;
    THintInfo info;
    TRect rect{100, 110, 100, 110};
    EXPECT_TRUE(BuildHintInfo(info, window, control, 700, nullptr, rect, text));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->ClassType(), TWindowA::StaticClass());
    EXPECT_EQ(info.HideTimeout, 700);
    // CalcHintRect gives the size, and the rect's old top left corner, (100, 110), gives the
    // place.
    TRect expected = window->CalcHintRect(info.HintMaxWidth, text, nullptr);
    OffsetRect(&expected, 100, 110);
    EXPECT_TRUE(testsupport::SameRect(rect, expected));

    // A window of another class is replaced; a right-to-left one moves left.
    THintWindow* other = new TWindowB(nullptr);
    // Set on the control; the new window takes its right-to-left alignment from it.
    control->SetBiDiMode(bdRightToLeft);
    TRect rtl{100, 110, 100, 110};
    EXPECT_TRUE(BuildHintInfo(info, other, control, 0, nullptr, rtl, text));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->ClassType(), TWindowA::StaticClass());
    EXPECT_TRUE(other->UseRightToLeftAlignment());
    // The canvas has to carry the window's font, or the width measured here would belong to
    // another font than the hint's.
    other->Canvas()->SetFont(other->Font());
    const int widest = other->Canvas()->TextWidth(L"the longest line");
    // Lets go of the device context that measuring the text made the canvas take.
    static_cast<TControlCanvas*>(other->Canvas())->FreeHandle();
    TRect moved = other->CalcHintRect(info.HintMaxWidth, text, nullptr);
    OffsetRect(&moved, 100 - (widest + 5), 110);
    EXPECT_TRUE(testsupport::SameRect(rtl, moved));

    // A hint the handler refuses makes no window.
    THintWindow* none = nullptr;
    TRect untouched{1, 2, 3, 4};
    // The info is used again from the earlier calls, so the refusal has to come from this call's
    // own answer.
    EXPECT_FALSE(BuildHintInfo(info, none, control, 0, nullptr, untouched, L"no"));
    EXPECT_EQ(none, nullptr);
    EXPECT_TRUE(testsupport::SameRect(untouched, TRect{1, 2, 3, 4}));
    TObject::Free(window);
    TObject::Free(other);
}

}  // namespace hints_controller_test
