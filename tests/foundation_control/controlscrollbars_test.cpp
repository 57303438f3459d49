// The scroll bars of the base windowed control on a form on top: the bar
// data and their visibility rules, the fit check and the oscillation rule
// of the update, the size grip and the layout, the thickness re-check, the
// windowed bars' clicks, the painted bars under the mouse (capture held,
// pointer moved off the bar), the grip's colour, the child components and
// the handles left behind (none).
#include "tests/foundation_control/controltest.h"

#include "ui/foundation/controls/cxControlBase.h"
#include "ui/foundation/controls/cxControlScrollBars.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersManager.h"
#include "ui/foundation/painters/cxLookAndFeels.h"

#include "platform/controls/menus.h"
#include "tests/support/dibprobe.h"
#include "tests/support/handlescheck.h"

#include <functional>
#include <string>
#include <vector>

namespace controlscrollbarstest {

using testsupport::Is;
using testsupport::SameRect;
using testsupport::TDib;

// The defaults describe a bar that shows enabled: positions 0 to 99 with a page of 10. Rows are
// also written as brace lists, so the order of the fields is part of the tests: {0, 99, 1, 10, 5,
// true, true} reads as Min, Max, Step, Page, Position, AllowShow, AllowHide.
struct TBarRow {
    int Min = 0;
    int Max = 99;
    int Step = 1;
    int Page = 10;
    int Position = 0;
    bool AllowShow = true;
    bool AllowHide = true;
};

// One recorded scroll. Pos is a copy of the position at the time of the call, so later moves do
// not change it.
struct TScrollCall {
    TScrollBarKind Kind;
    int Code;
    int Pos;
};

// A control whose bars come from two table rows (or from OnInit).
class TBarsControl : public TcxControl {
public:
    // Counts the presses that get through to the control itself. A press taken by a painted bar
    // must leave the count alone, which is how those tests tell the two apart.
    explicit TBarsControl(TComponent* owner) : TcxControl(owner) {
        OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { ++MouseDowns; };
    }

    TBarRow H;
    TBarRow V;
    // When set, it takes the place of both rows: H and V are then not read at all.
    std::function<void(TBarsControl*)> OnInit;
    bool HidesWhenFits = false;
    bool FocusOnBarClick = true;
    bool RaiseInInit = false;
    int Inits = 0;
    int BoundsChanges = 0;
    int MouseDowns = 0;
    std::vector<TScrollCall> Scrolls;
    std::vector<TComponent*> Removed;

    // The count goes up before the throw, so a failing call is counted as well. The rows are read
    // only here, which is why a test that changes H or V has to run an update before it looks at
    // the bars.
    void InitScrollBarsParameters() override {
        ++Inits;
        if (RaiseInInit) throw Exception(L"no parameters");
        if (OnInit) {
            OnInit(this);
            return;
        }
        SetScrollBarInfo(sbHorizontal, H.Min, H.Max, H.Step, H.Page, H.Position, H.AllowShow, H.AllowHide);
        SetScrollBarInfo(sbVertical, V.Min, V.Max, V.Step, V.Page, V.Position, V.AllowShow, V.AllowHide);
    }
    // The axis is ignored: both bars get the same answer.
    bool HidesScrollBarWhenFits(TScrollBarKind) override { return HidesWhenFits; }
    bool FocusOnScrollBarClick() override { return FocusOnBarClick; }
    // Counts relayouts and still passes the call on, so the base class does its own work.
    void BoundsChanged() override {
        ++BoundsChanges;
        TcxControl::BoundsChanged();
    }
    // Only records the call; pos is a reference but is left as it came in.
    void Scroll(TScrollBarKind kind, int code, int& pos) override { Scrolls.push_back({kind, code, pos}); }
    // The pointer is noted before the base class handles the removal. Tests look at it after the
    // component has been freed, so it may be compared as an address but not followed.
    void RemoveChildComponent(TComponent* component) override {
        Removed.push_back(component);
        TcxControl::RemoveChildComponent(component);
    }
};

// Gives null for a bar that is not a windowed one. The callers use the result without a check, so
// it is meant for controls that have windowed bars.
TcxControlScrollBar* Windowed(IcxControlScrollBar* bar) { return dynamic_cast<TcxControlScrollBar*>(bar); }

class ControlScrollBarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Moves the real pointer to the screen's corner, so that a test does not start with it
        // wherever the previous one left it.
        SetCursorPos(0, 0);
        form = controltest::MakeOnTopForm(420, 320);
        // The size 200 by 150 is repeated as plain numbers in the layout tests; changing it here
        // means changing their rectangles too.
        control = controltest::PlaceOn<TBarsControl>(form, 20, 20, 200, 150);
        controltest::ShowActive(form);
    }
    // Freeing the form is the whole cleanup: the tests create their further controls with the form
    // as owner and mostly leave them to it.
    void TearDown() override { form->Free(); }

    TcxControlScrollBar* HBar() { return Windowed(control->HScrollBar()); }
    TcxControlScrollBar* VBar() { return Windowed(control->VScrollBar()); }
    TcxSizeGrip* Grip() { return control->WindowedScrollBars()->Grip(); }
    // Messages posted during the update are handled before the test goes on, so the checks see the
    // settled state.
    void Update() {
        control->UpdateScrollBars();
        PumpMessages();
    }

    TCustomForm* form = nullptr;
    TBarsControl* control = nullptr;
};

// ---------------------------------------------------------------------------
// Data and visibility
// ---------------------------------------------------------------------------

TEST_F(ControlScrollBarsTest, DataDecideVisibilityAndEnabledState) {
    struct Case {
        const char* name;
        TScrollStyle setting;
        TBarRow v;
        // What is expected of the vertical bar. The enabled state is compared only when the bar is
        // visible.
        bool visible, enabled;
    };
    // The range 0 to 99 holds 99 - 0 + 1 = 100 positions, so a page of 100 leaves nothing to
    // scroll while a page of 10 does. In the fourth row the position 5 lies below the Min of 10.
    const Case cases[] = {
        {"a valid range shows an enabled bar", ssBoth, {0, 99, 1, 10, 5, true, true}, true, true},
        {"a page of the whole range hides it with AllowHide", ssBoth, {0, 99, 1, 100, 0, true, true}, false, false},
        {"without AllowHide it shows disabled", ssBoth, {0, 99, 1, 100, 0, true, false}, true, false},
        {"a position below Min is invalid too", ssBoth, {10, 99, 1, 10, 5, true, false}, true, false},
        {"AllowShow false hides a valid bar", ssBoth, {0, 99, 1, 10, 0, false, true}, false, false},
        {"the setting 1 leaves out the vertical axis", ssHorizontal, {0, 99, 1, 10, 0, true, false}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        control->SetScrollBars(c.setting);
        // The horizontal row is set to the same valid data each round, so a change in that bar
        // could only come from the vertical row or the setting.
        control->H = TBarRow{0, 99, 1, 10, 0, true, true};
        control->V = c.v;
        Update();
        // The same answer is asked at three levels: the control, the bar object and the real
        // window. They could drift apart if the bar's state changed without its window following.
        EXPECT_EQ(control->IsVScrollBarVisible(), c.visible);
        EXPECT_EQ(VBar()->Visible(), c.visible);
        EXPECT_EQ(IsWindowVisible(VBar()->Handle()) != FALSE, c.visible);
        if (c.visible) { EXPECT_EQ(VBar()->Enabled(), c.enabled); }
        // The horizontal bar is untouched by the vertical row.
        EXPECT_TRUE(control->IsHScrollBarVisible());
        // The range is compared only for a visible, enabled bar. The row has no field for the
        // large change; the bar is expected to use the page for it.
        if (c.visible && c.enabled) {
            EXPECT_EQ(VBar()->Max(), c.v.Max);
            EXPECT_EQ(VBar()->PageSize(), c.v.Page);
            EXPECT_EQ(VBar()->Position(), c.v.Position);
            EXPECT_EQ(VBar()->LargeChange(), c.v.Page);
        }
    }
}

TEST_F(ControlScrollBarsTest, BarsThatFitWithoutEachOtherBothHide) {
    // Each page falls short of its range by less than the other bar's
    // thickness: once the other bar is gone the content fits.
    const int vThickness = VBar()->Width();
    const int hThickness = HBar()->Height();
    // A thickness of zero would make the shortfalls zero too. The pages would then cover their
    // ranges and the bars would hide through AllowHide alone, without the fit check having a part
    // in it.
    ASSERT_GT(vThickness, 4);
    struct Case {
        const char* name;
        bool hidesWhenFits;
        // How far each page falls short of its whole range. The horizontal value is measured
        // against the vertical bar's width and the vertical one against the horizontal bar's
        // height, since that is the room each axis gains when the other bar goes.
        int hShortfall, vShortfall;
        bool hVisible, vVisible;
    };
    // With bars 17 thick the horizontal page is 300 - 17 = 283, and 283 + 17 = 300 fits once the
    // vertical bar is gone. In the last row the vertical page is 200 - 18 = 182, and 182 + 17 =
    // 199 is still one short. The vertical bar therefore stays, and with it the need for the
    // horizontal one.
    const Case cases[] = {
        {"both fit", true, vThickness, hThickness, false, false},
        {"the control keeps its bars", false, vThickness, hThickness, true, true},
        {"only one axis fits", true, vThickness, hThickness + 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        control->HidesWhenFits = c.hidesWhenFits;
        control->H = TBarRow{0, 299, 1, 300 - c.hShortfall, 0, true, true};
        control->V = TBarRow{0, 199, 1, 200 - c.vShortfall, 0, true, true};
        Update();
        EXPECT_EQ(control->IsHScrollBarVisible(), c.hVisible);
        EXPECT_EQ(control->IsVScrollBarVisible(), c.vVisible);
    }
}

TEST_F(ControlScrollBarsTest, BarsNeededOnlyWithoutEachOtherEndVisibleAndDisabled) {
    // The horizontal bar is needed exactly while the vertical one is not
    // shown, and the reverse: every layout asks for the other one.
    control->OnInit = [](TBarsControl* c) {
        // Both states are read before either bar's data are set, so the second row does not depend
        // on what setting the first one did.
        const bool vShown = c->VScrollBar()->GetVisible();
        const bool hShown = c->HScrollBar()->GetVisible();
        // A page of 100 covers 0 to 99 and asks for the bar to hide; a page of 10 asks for it to
        // show. With both bars hidden both rows want a bar, and with both shown neither does, so
        // switching the two together would flip for ever.
        c->SetScrollBarInfo(sbHorizontal, 0, 99, 1, vShown ? 100 : 10, 0, true, true);
        c->SetScrollBarInfo(sbVertical, 0, 99, 1, hShown ? 100 : 10, 0, true, true);
    };
    // Updates made while the form was set up have been counted already; only those from here on
    // matter.
    control->Inits = 0;
    Update();
    // A loose ceiling, not an exact count: it shows that the update stops asking, and leaves the
    // number of rounds open.
    EXPECT_LT(control->Inits, 20);
    EXPECT_TRUE(HBar()->Visible());
    EXPECT_TRUE(VBar()->Visible());
    // Visible but disabled agrees with the data: while both bars are shown, both rows have a page
    // that covers the whole range.
    EXPECT_FALSE(HBar()->Enabled());
    EXPECT_FALSE(VBar()->Enabled());
    EXPECT_FALSE(control->UpdatingScrollBars());
    // The record of the oscillation ends with the outermost call: the next
    // update decides afresh (and comes to the same end).
    Update();
    EXPECT_TRUE(HBar()->Visible());
    EXPECT_TRUE(VBar()->Visible());
}

TEST_F(ControlScrollBarsTest, AFailingInitLeavesNoUpdateMarkBehind) {
    control->RaiseInInit = true;
    // An exception from the parameters must reach the caller, and both marks have to be down again
    // afterwards although the update did not run to its end.
    EXPECT_THROW(control->UpdateScrollBars(), Exception);
    EXPECT_FALSE(control->UpdatingScrollBars());
    EXPECT_FALSE(control->WindowedScrollBars()->Calculating());
    control->RaiseInInit = false;
    // A default row is valid, so a visible bar here shows that updates work again after the
    // failure, beyond the marks reading false.
    control->V = TBarRow{};
    Update();
    EXPECT_TRUE(control->IsVScrollBarVisible());
}

// ---------------------------------------------------------------------------
// Layout, grip and thickness
// ---------------------------------------------------------------------------

TEST_F(ControlScrollBarsTest, GripShowsExactlyWithBothBarsAtTheirCrossing) {
    struct Case {
        bool h, v;
    };
    for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(std::to_string(c.h) + std::to_string(c.v));
        // A page of 10 needs the bar; a page of 100 covers the range, and AllowHide then lets the
        // bar go.
        control->H = TBarRow{0, 99, 1, c.h ? 10 : 100, 0, true, true};
        control->V = TBarRow{0, 99, 1, c.v ? 10 : 100, 0, true, true};
        Update();
        // These stop the test at once, because the rectangles below are worked out from which bars
        // are visible.
        ASSERT_EQ(control->IsHScrollBarVisible(), c.h);
        ASSERT_EQ(control->IsVScrollBarVisible(), c.v);
        EXPECT_EQ(Grip()->Visible(), c.h && c.v);
        // A hidden bar takes no room, so counting it as 0 lets one formula serve all four cases.
        // With both bars 17 thick the client area is 183 by 133 and the grip fills the rest, from
        // (183, 133) to (200, 150).
        const int vw = c.v ? VBar()->Width() : 0;
        const int hh = c.h ? HBar()->Height() : 0;
        EXPECT_TRUE(SameRect(control->GetClientBounds(), TRect{0, 0, 200 - vw, 150 - hh}));
        if (c.h) { EXPECT_TRUE(SameRect(HBar()->BoundsRect(), TRect{0, 150 - hh, 200 - vw, 150})); }
        if (c.v) { EXPECT_TRUE(SameRect(VBar()->BoundsRect(), TRect{200 - vw, 0, 200, 150 - hh})); }
        if (c.h && c.v) { EXPECT_TRUE(SameRect(Grip()->BoundsRect(), TRect{200 - vw, 150 - hh, 200, 150})); }
    }
}

TEST_F(ControlScrollBarsTest, ClientBoundsLoseTheBorderAndEachVisibleBar) {
    // The border's width depends on the look, so the look is fixed before the default border is
    // chosen. The check for a size of 1 guards the numbers below.
    control->LookAndFeel()->SetNativeStyle(false);
    control->LookAndFeel()->SetKind(lfUltraFlat);
    control->SetBorderStyle(cxcbsDefault);
    ASSERT_EQ(control->GetBorderSize(), 1);
    Update();
    const int vw = VBar()->Width();
    const int hh = HBar()->Height();
    // One pixel goes on each side before the bars are taken off: the right edge is 200 - 1 - vw.
    // The bars lie inside the border, so the vertical one ends at 199 and not at 200.
    EXPECT_TRUE(SameRect(control->GetClientBounds(), TRect{1, 1, 199 - vw, 149 - hh}));
    EXPECT_TRUE(SameRect(VBar()->BoundsRect(), TRect{199 - vw, 1, 199, 149 - hh}));
    EXPECT_TRUE(SameRect(HBar()->BoundsRect(), TRect{1, 149 - hh, 199 - vw, 149}));
}

TEST_F(ControlScrollBarsTest, ANarrowBarIsWidenedByTheRecheckAndTheControlRelayouts) {
    Update();
    ASSERT_TRUE(control->IsVScrollBarVisible());
    // Too narrow on purpose. The counter is reset only afterwards, so a relayout caused by this
    // call itself is not taken for one caused by the re-check.
    VBar()->SetWidth(5);
    control->BoundsChanges = 0;
    // Posted rather than sent, so the re-check runs when the queue is pumped and the checks have
    // to come after that.
    PostMessageW(control->Handle(), DXM_RECALCSCROLLBARS, 0, 0);
    PumpMessages();
    EXPECT_EQ(VBar()->Width(), GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_GE(control->BoundsChanges, 1);
    // The width alone could be right with the bar in its old place. Its left edge shows that it
    // was also moved back against the right side of the control.
    EXPECT_EQ(VBar()->Left(), 200 - GetSystemMetrics(SM_CXVSCROLL));
    // Nothing to change: no relayout.
    control->BoundsChanges = 0;
    PostMessageW(control->Handle(), DXM_RECALCSCROLLBARS, 0, 0);
    PumpMessages();
    EXPECT_EQ(control->BoundsChanges, 0);
}

// ---------------------------------------------------------------------------
// The windowed bars under the mouse
// ---------------------------------------------------------------------------

TEST_F(ControlScrollBarsTest, APressOnAWindowedBarFocusesTheControlWhenItSaysSo) {
    // A second control to hold the focus. It starts at x = 250, clear of the first one, which ends
    // at 220.
    auto* other = new TBarsControl(form);
    other->SetParent(form);
    other->SetBounds(250, 20, 60, 60);
    Update();
    for (bool focus : {false, true}) {
        SCOPED_TRACE(focus);
        // Each round starts with the focus elsewhere; without this, focus left from an earlier
        // round could pass for the effect of the press.
        other->SetFocus();
        ASSERT_TRUE(other->Focused());
        control->FocusOnBarClick = focus;
        control->Scrolls.clear();
        // A press on the lower arrow button scrolls a line down.
        const LPARAM arrow = MAKELPARAM(VBar()->Width() / 2, VBar()->Height() - 3);
        // Both messages are sent, so they are done when the calls return and no pumping is needed.
        // The release ends the press before the next round begins.
        SendMessageW(VBar()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, arrow);
        SendMessageW(VBar()->Handle(), WM_LBUTTONUP, 0, arrow);
        EXPECT_EQ(control->Focused(), focus);
        ASSERT_FALSE(control->Scrolls.empty());
        // Only the first recorded call is checked; calls that may follow it, such as one for the
        // end of the scroll, are left open.
        EXPECT_EQ(control->Scrolls.front().Kind, sbVertical);
        EXPECT_EQ(control->Scrolls.front().Code, scLineDown);
    }
}

TEST_F(ControlScrollBarsTest, NoContextMenuOverAWindowedBar) {
    auto* menu = new TPopupMenu(form);
    control->SetPopupMenu(menu);
    bool popped = false;
    // A menu that did open would run its own message loop and hold the test up. Ending it here
    // turns that into a plain failed check.
    menu->OnPopup = [&](TObject*) {
        popped = true;
        EndMenu();
    };
    Update();
    // WM_CONTEXTMENU carries screen coordinates, so the point inside the bar is converted first.
    const TPoint onBar = VBar()->ClientToScreen(TPoint{2, 20});
    // The message goes to the control but names the bar's window as the place of the click. The
    // result 1 says it was dealt with, and the flag checked next says that no menu came of it.
    EXPECT_EQ(SendMessageW(control->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(VBar()->Handle()),
                           MAKELPARAM(onBar.x, onBar.y)),
              1);
    EXPECT_FALSE(popped);
}

TEST_F(ControlScrollBarsTest, WindowedBarsAreNoTabStopsShowNoHintAndStayOnTop) {
    Update();
    TcxControlScrollBar* bar = VBar();
    EXPECT_FALSE(bar->TabStop());
    EXPECT_FALSE(bar->ControlStyle() & csFramed);
    EXPECT_TRUE(bar->ControlStyle() & csNoDesignVisible);
    EXPECT_TRUE(bar->ControlStyle() & csReplicatable);
    // The bar takes its look from the control's, so a change there carries over to the bar.
    EXPECT_EQ(bar->LookAndFeel()->MasterLookAndFeel(), control->LookAndFeel());
    // A result other than 0 tells the hint code not to show the hint.
    EXPECT_EQ(bar->Perform(CM_HINTSHOW, 0, 0), 1);
    // A result of 1 passes the mouse to the bar at design time instead of letting the designer
    // take it as a selection.
    EXPECT_EQ(bar->Perform(CM_DESIGNHITTEST, 0, 0), 1);
    EXPECT_TRUE(control->IsScrollBarControl(bar));
    EXPECT_TRUE(control->IsScrollBarControl(Grip()));
    EXPECT_FALSE(control->IsScrollBarControl(control));

    // A child made later covers the corner; sending the bar back still
    // puts it on top, and so does the update.
    auto* child = new TBarsControl(form);
    child->SetParent(control);
    // Covers the whole control, so the bars and the grip all lie beneath it while it is on top.
    child->SetBounds(0, 0, 200, 150);
    PumpMessages();
    child->BringToFront();
    // GW_CHILD gives the topmost child window. The child has to be on top first, or the next check
    // would pass without the bar having moved.
    ASSERT_EQ(GetWindow(control->Handle(), GW_CHILD), child->Handle());
    bar->SendToBack();
    EXPECT_EQ(GetWindow(control->Handle(), GW_CHILD), bar->Handle());
    child->BringToFront();
    ASSERT_EQ(GetWindow(control->Handle(), GW_CHILD), child->Handle());
    Update();
    const HWND first = GetWindow(control->Handle(), GW_CHILD);
    // Any of the three may end up first; their order among themselves is not fixed here.
    EXPECT_TRUE(first == bar->Handle() || first == HBar()->Handle() || first == Grip()->Handle());
    EXPECT_NE(first, child->Handle());
}

// A control that hands its children a blue picture as their background.
class TProviderControl : public TBarsControl, public IcxControlBackgroundProvider {
public:
    // The picture is larger than the 150 by 120 the test gives the control, so the bars and the
    // grip lie within its area.
    explicit TProviderControl(TComponent* owner) : TBarsControl(owner), picture(200, 150) {
        picture.Canvas()->Brush()->SetColor(clBlue);
        picture.Canvas()->FillRect(TRect{0, 0, 200, 150});
    }
    // Goes through GetInterface, so both ways of asking give the same answer and both follow
    // Provides.
    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    // The fixed -1 means that references are not counted: the owner decides how long the control
    // lives, and releasing an interface does not free it.
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override {
        if (iid == IcxControlBackgroundProvider::IID && Provides) {
            // The cast matters because the result travels as an untyped pointer. With two base
            // classes the provider part may have another address than the object itself, and the
            // caller will use the pointer as that interface.
            obj = static_cast<IcxControlBackgroundProvider*>(this);
            return true;
        }
        // With Provides off, the question goes to the base class as if this class had added
        // nothing.
        return TBarsControl::GetInterface(iid, obj);
    }
    TBitmap* GetBackgroundBitmap() override { return &picture; }
    TControl* GetBackgroundControl() override { return this; }

    bool Provides = true;
    TBitmap picture;
};

TEST_F(ControlScrollBarsTest, BarsAndGripShowTheProvidersPicture) {
    auto* provider = new TProviderControl(form);
    provider->SetParent(form);
    provider->SetBounds(230, 20, 150, 120);
    provider->UpdateScrollBars();
    PumpMessages();
    // Prints the window into a bitmap of its own size and reads the middle pixel. Provides is set
    // just before the print, so each call shows the background for that setting, whatever covers
    // the form on the screen.
    auto centre = [](TWinControl* w, bool provides, TProviderControl* p) {
        p->Provides = provides;
        TDib dib(w->Width(), w->Height());
        SendMessageW(w->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT);
        return dib.At(w->Width() / 2, w->Height() / 2);
    };
    auto* bar = Windowed(provider->VScrollBar());
    TcxSizeGrip* grip = provider->WindowedScrollBars()->Grip();
    ASSERT_TRUE(bar->Visible());
    ASSERT_TRUE(grip->Visible());
    // At position 0 with a page of 10 in 100 the thumb sits near the top, so the middle of the bar
    // is track, where the background shows.
    EXPECT_TRUE(Is(centre(bar, true, provider), RGB(0, 0, 255)));
    EXPECT_TRUE(Is(centre(grip, true, provider), RGB(0, 0, 255)));
    // Without the picture the track's colour is the painter's affair, so the bar is only required
    // not to be blue. The grip has one known colour and is compared with it.
    EXPECT_FALSE(Is(centre(bar, false, provider), RGB(0, 0, 255)));
    EXPECT_TRUE(Is(centre(grip, false, provider), ColorToRGB(clBtnFace)));
}

// ---------------------------------------------------------------------------
// Painted bars
// ---------------------------------------------------------------------------

// A control without windowed bars that registers one painted vertical bar
// along its right edge and fills the rest of its client with Fill.
class TPaintedBarControl : public TBarsControl {
public:
    explicit TPaintedBarControl(TComponent* owner) : TBarsControl(owner) {
        bar = new TcxControlScrollBarHelper(static_cast<IcxScrollBarOwner*>(this));
        bar->SetKind(sbVertical);
        bar->SetScrollParams(0, 100, 0, 10, false);
        // The painted bar reports into the same list as the Scroll override, so tests read both
        // kinds of bar alike.
        bar->OnScroll = [this](TObject*, TScrollCode code, int& pos) {
            Scrolls.push_back({sbVertical, static_cast<int>(code), pos});
        };
        ScrollBarsManager()->RegisterScrollBar(bar);
        // While the base constructors run, a virtual call does not reach the override of
        // HasScrollBars below. The bars are therefore made anew here, where the answer is false.
        RecreateScrollBars();
    }
    ~TPaintedBarControl() override {
        // The bar leaves the manager before it is freed, so the manager is not left with a pointer
        // to a dead bar. Both must happen here, while the base part of the control still exists.
        ScrollBarsManager()->UnregisterScrollBar(bar);
        bar->Free();
    }
    bool HasScrollBars() override { return false; }
    void DoPaint() override {
        TcxControl::DoPaint();
        // Fills the whole client area, the bar's strip included, after the base class has painted.
        // The bar stays visible only if its strip has been cut out of the canvas by then.
        ControlCanvas()->FillRect(ClientRect(), Fill);
    }
    void Resize() override {
        TBarsControl::Resize();
        // Keeps the bar 17 wide along the right edge at full height. At the test's size of 120 by
        // 200 that is x from 103 to 119, the strip the painting test samples.
        if (bar) bar->SetBoundsRect(TRect{Width() - 17, 0, Width(), Height()});
    }

    TcxControlScrollBarHelper* bar = nullptr;
    TColor Fill = clLime;
};

class PaintedBarTest : public ControlScrollBarsTest {
protected:
    void SetUp() override {
        // The base fixture comes first, since it makes the form the painted control is placed on.
        ControlScrollBarsTest::SetUp();
        painted = new TPaintedBarControl(form);
        painted->SetParent(form);
        painted->SetBounds(240, 20, 120, 200);
        PumpMessages();
    }
    LPARAM At(int x, int y) { return MAKELPARAM(x, y); }
    // The middle of the thumb.
    TPoint Thumb() {
        // Read afresh from the bar's layout on each call. A point kept from an earlier call stays
        // where the thumb was, even when the thumb has moved on.
        const TRect r = painted->bar->ViewInfo()->PartBounds(sbpThumbnail);
        return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // A painted bar has no window, so its mouse messages go to the control, in the control's
    // client coordinates. The keys value says which buttons are held during the message.
    LRESULT Send(UINT msg, WPARAM keys, TPoint p) { return SendMessageW(painted->Handle(), msg, keys, At(p.x, p.y)); }

    TPaintedBarControl* painted = nullptr;
};

TEST_F(PaintedBarTest, ALeftPressTracksTheThumbOffTheBarUntilTheRelease) {
    TcxControlScrollBarsManager* manager = painted->ScrollBarsManager();
    const TPoint thumb = Thumb();
    // The pointer moves onto the bar before the press, as a real mouse would, and makes it the hot
    // bar.
    Send(WM_MOUSEMOVE, 0, thumb);
    EXPECT_EQ(manager->HotScrollBar(), painted->bar);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, thumb);
    // The capture is checked twice: the manager's own record and the window that really holds the
    // mouse.
    EXPECT_TRUE(manager->IsCapture());
    EXPECT_EQ(GetCapture(), painted->Handle());
    // The bar takes the press, so the control's own handler stays silent, yet the control still
    // gets the focus.
    EXPECT_EQ(painted->MouseDowns, 0);
    EXPECT_TRUE(painted->Focused());

    // Down and to the left, off the bar: the thumb follows.
    const TPoint off{thumb.x - 40, thumb.y + 60};
    // The thumb's middle is at x = (103 + 120) / 2 = 111, so 40 to the left is 71, well outside
    // the strip that starts at 103.
    EXPECT_FALSE(manager->IsPointInScrollBar(off));
    Send(WM_MOUSEMOVE, MK_LBUTTON, off);
    EXPECT_GT(painted->bar->Position(), 0);
    // During the drag even a point off the bar counts as the caller's, and the bar stays hot.
    // After the release the same point no longer does.
    EXPECT_TRUE(manager->PtInCaller(off));
    EXPECT_EQ(manager->HotScrollBar(), painted->bar);
    ASSERT_FALSE(painted->Scrolls.empty());

    Send(WM_LBUTTONUP, 0, off);
    EXPECT_FALSE(manager->IsCapture());
    EXPECT_NE(GetCapture(), painted->Handle());
    EXPECT_FALSE(manager->PtInCaller(off));
    // The thumb has moved away from this point, but the point still lies on the bar, which is
    // enough.
    EXPECT_TRUE(manager->PtInCaller(thumb));
    // The drag ended with the position reported.
    EXPECT_EQ(painted->Scrolls.back().Code, scEndScroll);
}

TEST_F(PaintedBarTest, OtherButtonsAndDisabledBarsAreSwallowed) {
    struct Case {
        const char* name;
        UINT msg;
        bool disable;
    };
    const Case cases[] = {
        {"right press", WM_RBUTTONDOWN, false},
        {"middle press", WM_MBUTTONDOWN, false},
        {"left press on a disabled bar", WM_LBUTTONDOWN, true},
    };
    TcxControlScrollBarsManager* manager = painted->ScrollBarsManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the last row's kind of change, so each round begins with an enabled bar whose
        // thumb can be found and made hot.
        painted->bar->SetEnabled(true);
        const TPoint thumb = Thumb();
        Send(WM_MOUSEMOVE, 0, thumb);
        ASSERT_EQ(manager->HotScrollBar(), painted->bar);
        // Disabled only after it has become hot, so the press meets a bar that the manager already
        // holds as the hot one.
        if (c.disable) painted->bar->SetEnabled(false);
        const int position = painted->bar->Position();
        painted->MouseDowns = 0;
        Send(c.msg, 0, thumb);
        // Swallowed means both: the control does not hear of the press, and the bar neither takes
        // the capture nor moves.
        EXPECT_EQ(painted->MouseDowns, 0);
        EXPECT_FALSE(manager->IsCapture());
        EXPECT_NE(GetCapture(), painted->Handle());
        EXPECT_EQ(painted->bar->Position(), position);
    }
    // Away from the bar the control gets its press.
    painted->bar->SetEnabled(true);
    // The move clears the hot bar first, so the press that follows belongs to the control.
    Send(WM_MOUSEMOVE, 0, TPoint{10, 10});
    EXPECT_EQ(manager->HotScrollBar(), nullptr);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, TPoint{10, 10});
    Send(WM_LBUTTONUP, 0, TPoint{10, 10});
    // The counter was last reset in the loop's final round and stayed at 0 there, so the single
    // press makes it 1.
    EXPECT_EQ(painted->MouseDowns, 1);
}

TEST_F(PaintedBarTest, TheManagerPaintsTheBarAndCutsItOutOfTheContent) {
    TDib dib(120, 200);
    SendMessageW(painted->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT);
    const COLORREF lime = ColorToRGB(clLime);
    EXPECT_TRUE(Is(dib.At(20, 100), lime));
    int limeInBar = 0;
    // Samples 40 rows by 9 columns, 360 points across the strip from 103 to 119. One lime point
    // would mean that the content was painted over the bar.
    for (int y = 0; y < 200; y += 5)
        for (int x = 103; x < 120; x += 2)
            if (Is(dib.At(x, y), lime)) ++limeInBar;
    EXPECT_EQ(limeInBar, 0);
    // Hidden, the bar leaves its place to the content.
    painted->bar->SetVisible(false);
    // Wiped between the prints, so lime found afterwards must come from the second one.
    dib.Clear();
    SendMessageW(painted->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT);
    EXPECT_TRUE(Is(dib.At(110, 100), lime));
}

TEST_F(PaintedBarTest, DataAndEdgesReachThePaintedBar) {
    // The test works through the interface the windowed bars share, so it covers what a control
    // does without knowing the kind of bar.
    IcxControlScrollBar* bar = painted->bar;
    struct Case {
        const char* name;
        TcxScrollBarData data;
        bool visible, enabled;
        int max;
    };
    TcxScrollBarData valid;
    valid.Max = 50;
    valid.PageSize = 5;
    valid.Position = 7;
    valid.SmallChange = 2;
    valid.LargeChange = 5;
    valid.Enabled = true;
    valid.Visible = true;
    // The page of 80 is larger than the range up to 70, so nothing is left to scroll.
    TcxScrollBarData disabled = valid;
    disabled.Max = 70;
    disabled.PageSize = 80;
    disabled.Enabled = false;
    TcxScrollBarData hidden = valid;
    hidden.Max = 90;
    hidden.Visible = false;
    // The maxima 50, 70 and 90 all differ, so a range taken over by mistake would show. The order
    // counts: the first row sets the 50 that the other two must keep.
    const Case cases[] = {
        {"valid data set the range", valid, true, true, 50},
        {"invalid data keep the range", disabled, true, false, 50},
        {"hidden data keep it too", hidden, false, true, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *bar->GetData() = c.data;
        // The data are written in place, validated and only then applied; changing the data alone
        // is not relied on to reach the bar.
        bar->GetData()->Validate();
        bar->ApplyBarData();
        EXPECT_EQ(bar->GetVisible(), c.visible);
        EXPECT_EQ(bar->GetEnabled(), c.enabled);
        EXPECT_EQ(bar->GetMax(), c.max);
        EXPECT_EQ(bar->GetPosition(), 7);
        EXPECT_EQ(bar->GetSmallChange(), 2);
    }
    // One edge or extent at a time; the parts follow the bounds.
    bar->SetBoundsRect(TRect{10, 20, 27, 120});
    bar->SetLeft(30);
    bar->SetTop(5);
    bar->SetHeight(150);
    bar->SetWidth(16);
    EXPECT_TRUE(SameRect(bar->GetBoundsRect(), TRect{30, 5, 46, 155}));
    // The lower button ends where the bar ends, so the parts were laid out again after the last
    // change.
    EXPECT_EQ(painted->bar->ViewInfo()->PartBounds(sbpLineDown).bottom, 155);
    EXPECT_EQ(bar->GetControl(), painted);
}

TEST_F(PaintedBarTest, UnregisteringTheHotBarClearsIt) {
    TcxControlScrollBarsManager* manager = painted->ScrollBarsManager();
    Send(WM_MOUSEMOVE, 0, Thumb());
    ASSERT_EQ(manager->HotScrollBar(), painted->bar);
    // The tracker's leave clears it too.
    manager->MouseLeave();
    EXPECT_EQ(manager->HotScrollBar(), nullptr);
    // The leave has cleared the hot bar, so it is made hot again; otherwise unregistering would
    // have nothing to clear.
    Send(WM_MOUSEMOVE, 0, Thumb());
    ASSERT_EQ(manager->HotScrollBar(), painted->bar);
    manager->UnregisterScrollBar(painted->bar);
    EXPECT_EQ(manager->HotScrollBar(), nullptr);
    EXPECT_EQ(manager->ScrollBarCount(), 0);
    // Unregistering does not free the bar, so its thumb can still be asked for, but the manager no
    // longer finds anything at that point.
    EXPECT_FALSE(manager->IsPointInScrollBar(Thumb()));
    // Put back because the control's destructor unregisters the bar itself.
    manager->RegisterScrollBar(painted->bar);
}

// ---------------------------------------------------------------------------
// The grip's colour
// ---------------------------------------------------------------------------

class TRedGripPainter : public TcxCustomLookAndFeelPainter {
public:
    std::wstring StyleName() override { return L"RedGrip"; }
    int StyleId() override { return lfsSkin; }
    TColor DefaultSizeGripAreaColor() override { return clRed; }
};

TEST_F(ControlScrollBarsTest, GripIsFilledWithThePaintersGripColour) {
    Update();
    ASSERT_TRUE(Grip()->Visible());
    // Prints the grip anew on each call, so the same lambda shows the colour before and after a
    // change of skin.
    auto gripColour = [&] {
        TDib dib(Grip()->Width(), Grip()->Height());
        SendMessageW(Grip()->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT);
        return dib.At(Grip()->Width() / 2, Grip()->Height() / 2);
    };
    // The colour without the test painter, so that the red below can only come from naming it.
    EXPECT_TRUE(Is(gripColour(), ColorToRGB(clBtnFace)));
    // The test painter joins the registry beside the built-in ones (the
    // bars cannot be drawn without a painter, so the registry is not
    // swapped); only a look-and-feel that names it uses it.
    if (!cxLookAndFeelPaintersManager()->PainterByName(L"RedGrip"))
        cxLookAndFeelPaintersManager()->Register(new TRedGripPainter);
    control->LookAndFeel()->SetSkinName(L"RedGrip");
    EXPECT_TRUE(Is(gripColour(), RGB(255, 0, 0)));
    control->LookAndFeel()->SetSkinName(L"");
    EXPECT_TRUE(Is(gripColour(), ColorToRGB(clBtnFace)));
}

// ---------------------------------------------------------------------------
// Child components
// ---------------------------------------------------------------------------

class TTestChild : public TcxControlChildComponent {
    AE_CLASS(TTestChild, TcxControlChildComponent)
public:
    explicit TTestChild(TComponent* owner) : TcxControlChildComponent(owner) {}
    int Initializes = 0;
    // Counts the calls, to show that creating a child for a control initialises it exactly once.
    void Initialize() override { ++Initializes; }
};

TEST_F(ControlScrollBarsTest, ChildComponentsJoinAndLeaveTheirControl) {
    for (bool assignOwner : {false, true}) {
        SCOPED_TRACE(assignOwner);
        TcxControlChildComponent* child =
            TcxControlChildComponent::CreateForControl(TTestChild::StaticClass(), control, assignOwner);
        ASSERT_NE(dynamic_cast<TTestChild*>(child), nullptr);
        EXPECT_EQ(static_cast<TTestChild*>(child)->Initializes, 1);
        // With assignOwner the child belongs to the form, the control's owner, and not to the
        // control. Without it nobody owns the child, and the test has to free it.
        EXPECT_EQ(child->Owner(), assignOwner ? static_cast<TComponent*>(form) : nullptr);
        EXPECT_EQ(child->Control(), control);
        EXPECT_EQ(child->GetParentComponent(), control);
        EXPECT_TRUE(child->HasParent());
        // Emptied first, so the single entry found afterwards comes from the Free: a dying child
        // takes itself off its control.
        control->Removed.clear();
        child->Free();
        ASSERT_EQ(control->Removed.size(), 1u);
        EXPECT_EQ(control->Removed.front(), child);
    }

    // A parent set the streaming way makes the control take it.
    auto* loose = TTestChild::StaticClass()->CreateComponent(nullptr);
    auto* child = static_cast<TTestChild*>(loose);
    EXPECT_FALSE(child->HasParent());
    child->SetParentComponent(control);
    EXPECT_EQ(child->Control(), control);
    // Removing the child by hand also clears its link to the control. That is why freeing it later
    // must not report a second removal.
    control->RemoveChildComponent(child);
    EXPECT_EQ(child->Control(), nullptr);
    control->Removed.clear();
    child->Free();
    EXPECT_TRUE(control->Removed.empty());

    // The designer finds the class among the controls' classes.
    RegisterClass(TTestChild::StaticClass());
    EXPECT_EQ(ClassGroupOf(TTestChild::StaticClass()), TControl::StaticClass());
    // The registration is shared by the whole process, so it is taken back for the tests that
    // follow.
    UnRegisterClass(TTestChild::StaticClass());
}

// ---------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------

TEST_F(ControlScrollBarsTest, HundredControlsWithBothBarsLeaveNoHandleBehind) {
    auto cycle = [&] {
        auto* c = new TBarsControl(form);
        c->SetParent(form);
        c->SetBounds(10, 180, 150, 80);
        c->UpdateScrollBars();
        IcxControlScrollBar* v = c->VScrollBar();
        // Reports the failure and carries on, so the control is still freed below and the counts
        // stay meaningful.
        if (!v || !v->GetVisible() || !c->IsHScrollBarVisible()) ADD_FAILURE() << "both bars expected";
        // Forces the control and its bars to paint at once. Drawing objects are often made only at
        // the first paint, so a cycle without one could miss a leak there.
        InvalidateRect(c->Handle(), nullptr, TRUE);
        RedrawWindow(c->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        if (v) SendMessageW(Windowed(v)->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 70));
        if (v) SendMessageW(Windowed(v)->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 70));
        c->Free();
    };
    // One cycle runs before the counting, so whatever is made once and then kept is already part
    // of the starting numbers.
    cycle();
    const int handles = testsupport::LiveHandles();
    const int windows = ThreadWindowCount();
    for (int i = 0; i < 100; ++i) cycle();
    // The counts must match exactly: a single handle lost per cycle would show up as 100 here.
    EXPECT_EQ(testsupport::LiveHandles(), handles);
    EXPECT_EQ(ThreadWindowCount(), windows);
}

}  // namespace controlscrollbarstest
