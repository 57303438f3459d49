// The control unit's small routines as tables, the control and component
// helpers, popup-menu dispatch, designer notification and the cursor table.
#include "tests/foundation_control/controltest.h"

#include "platform/controls/extctrls.h"
#include "ui/foundation/messages/cxMessageWindows.h"
#include "platform/controls/themes.h"
#include "platform/graphics/systemfacts.h"
#include "tests/support/foundationenvironment.h"

#include <set>

namespace {

// These tests compare small user-interface routines with expected values, most of them laid out as
// tables whose rows run through one loop. The plain routines are called directly. The window
// routines run on the real form and control of ControlFixture, and the menu and designer routines
// run against doubles that count or record what they are asked. Tests that hang a designer on a
// component take it off again before the designer goes out of scope. The initializer here
// registers the foundation environment as the program starts, ahead of the test bodies.
const bool foundationStarted = testsupport::AddFoundationEnvironment();

using controltest::ControlFixture;

// A doubled ampersand stands for one literal ampersand and a single one is dropped. A single one
// at the very end becomes an underscore when underscoreTrailing is set. So "a&&b&" gives "a&b_"
// with the flag and "a&b" without it, and a lone "&" gives "_". Empty text stays empty.
TEST(StripAccelChars, Table) {
    struct Case {
        const wchar_t* text;
        bool underscoreTrailing;
        const wchar_t* expected;
    } cases[] = {
        {L"a&&b&", true, L"a&b_"},  {L"a&&b&", false, L"a&b"}, {L"&File", true, L"File"},
        {L"Save &As", false, L"Save As"}, {L"&", true, L"_"},     {L"", true, L""},
    };
    for (const Case& c : cases) EXPECT_EQ(StripAccelChars(c.text, c.underscoreTrailing), c.expected) << c.text;
}

// Each shift or button bit maps to its own MK_ flag and the flags are combined with or. Alt and
// double-click have no MK_ counterpart and add nothing, so ssAlt with ssDouble gives 0 and the
// last row loses only its ssAlt.
TEST(ShiftStateToKeyFlags, Table) {
    struct Case {
        TShiftState shift;
        WORD flags;
    } cases[] = {
        {ssShift, MK_SHIFT},
        {ssCtrl, MK_CONTROL},
        {ssLeft, MK_LBUTTON},
        {ssRight, MK_RBUTTON},
        {ssMiddle, MK_MBUTTON},
        {ssAlt | ssDouble, 0},
        {ssShift | ssCtrl | ssAlt | ssLeft, MK_SHIFT | MK_CONTROL | MK_LBUTTON},
    };
    for (const Case& c : cases) EXPECT_EQ(ShiftStateToKeyFlags(c.shift), c.flags) << c.shift;
}

// The threshold is exclusive in each direction. With a threshold of 5 around (100, 100), the point
// (104, 96) is still inside, while 105 or 95 on one axis alone is already outside.
TEST(PointInDragThreshold, AtTheThresholdIsOutside) {
    // Read from Mouse, so the offsets below follow the setting in force. The first check needs it
    // to be at least 1.
    const int t = Mouse->DragThreshold();
    const TPoint o = Point(100, 100);
    EXPECT_TRUE(PointInDragThreshold(o, 100 + t - 1, 100 - t + 1));
    EXPECT_FALSE(PointInDragThreshold(o, 100 + t, 100));
    EXPECT_FALSE(PointInDragThreshold(o, 100 - t, 100));
    EXPECT_FALSE(PointInDragThreshold(o, 100, 100 + t));
}

TEST(KeyRoutines, CharactersAndControlChars) {
    // No modifier is down in the test session: the A key gives "a".
    EXPECT_EQ(VirtualKeyToChar('A'), L'a');
    // Shift alone produces no character, and the null character is the answer for that.
    EXPECT_EQ(VirtualKeyToChar(VK_SHIFT), L'\0');
    // The pair sits on the boundary: 0x1F is the last control character before the space, 0x20.
    EXPECT_FALSE(IsNonControlChar(L'\x1F'));
    EXPECT_TRUE(IsNonControlChar(L' '));
}

// The rectangle queries answer with an all-zero rectangle when the window or control does not
// exist, so callers need no error path but must expect an empty result.
TEST(WindowQueries, InvalidHandlesGiveEmptyAnswers) {
    // A made-up value that is meant to name no window. The cast goes through INT_PTR so that the
    // integer has the width of a pointer in 32-bit and 64-bit builds alike.
    const HWND invalid = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7FFF1234));
    const TRect empty{};
    const TRect client = GetClientRectOrEmpty(invalid);
    const TRect window = GetWindowRectOrEmpty(invalid);
    const TRect size = GetWindowSizeRect(invalid);
    EXPECT_TRUE(EqualRect(&client, &empty));
    EXPECT_TRUE(EqualRect(&window, &empty));
    EXPECT_TRUE(EqualRect(&size, &empty));
    const TRect none = GetControlWindowRect(nullptr);
    EXPECT_TRUE(EqualRect(&none, &empty));
    // A real position, not the invalid one, while the cursor can be read.
    const TPoint p = GetCursorPosOrInvalid();
    POINT real{};
    // Stops the test when the cursor can't be read, since real would then still hold its zeros.
    // The two reads agree only if the pointer rests between them.
    ASSERT_TRUE(GetCursorPos(&real));
    EXPECT_EQ(p.x, real.x);
    EXPECT_EQ(p.y, real.y);
    EXPECT_FALSE(IsSameOrChildWindow(nullptr, invalid));
    EXPECT_FALSE(IsAncestorWindow(nullptr, invalid));
}

// The rectangle is moved and never resized. The right and bottom edges pull it back first, then
// the left and top edges have the last word, so a rectangle larger than the area starts at the
// area's corner and sticks out on the far side. In the second row a 50 by 30 rectangle ends up at
// right - 50, bottom - 30.
TEST(FitRectToMonitorWorkArea, LeftAndTopEdgesWin) {
    // The rows are built from the live work area, so they hold for whatever screen size and
    // taskbar position the machine has.
    const TRect area = GetMonitorWorkArea(Point(0, 0));
    ASSERT_FALSE(IsRectEmpty(&area));
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    struct Case {
        const char* name;
        TRect r;
        TPoint topLeft;
    } cases[] = {
        {"larger than the area", Rect(area.left + 40, area.top + 30, area.left + 40 + w + 100, area.top + 30 + h + 50),
         Point(area.left, area.top)},
        {"over the right and bottom", Rect(area.right - 10, area.bottom - 10, area.right + 40, area.bottom + 20),
         Point(area.right - 50, area.bottom - 30)},
        {"over the left and top", Rect(area.left - 10, area.top - 20, area.left + 40, area.top + 10),
         Point(area.left, area.top)},
        {"inside", Rect(area.left + 5, area.top + 6, area.left + 25, area.top + 26), Point(area.left + 5, area.top + 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRect r = c.r;
        // The reference point lies just inside the same area, so the rectangle is fitted to the
        // monitor the rows were computed from.
        FitRectToMonitorWorkArea(r, Point(area.left + 1, area.top + 1));
        EXPECT_EQ(r.left, c.topLeft.x);
        EXPECT_EQ(r.top, c.topLeft.y);
        // The size is compared with the untouched row, because r itself was changed by the call.
        EXPECT_EQ(r.right - r.left, c.r.right - c.r.left);
        EXPECT_EQ(r.bottom - r.top, c.r.bottom - c.r.top);
    }
}

// Each slot must hold a live cursor that is neither the system arrow nor the cursor of another
// slot.
TEST(Cursors, TheLibrarySlotsHoldItsCursorsAndTheSystemHand) {
    std::set<HCURSOR> distinct;
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    for (int i = 0; i < crcxCursorCount; ++i) {
        const HCURSOR cursor = Screen->Cursors(crcxFirstCursor + i);
        EXPECT_NE(cursor, arrow) << i;
        ICONINFO info{};
        // GetIconInfo succeeds only for a valid handle, and fIcon is false for a cursor and true
        // for an icon.
        EXPECT_TRUE(GetIconInfo(cursor, &info)) << i;
        EXPECT_FALSE(info.fIcon) << i;
        // GetIconInfo creates new bitmaps that the caller has to delete. A monochrome cursor has
        // no colour bitmap, hence the separate null checks.
        if (info.hbmMask) DeleteObject(info.hbmMask);
        if (info.hbmColor) DeleteObject(info.hbmColor);
        distinct.insert(cursor);
    }
    // The set keeps equal handles once, so its size reaches the count only when no two slots share
    // a cursor.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(crcxCursorCount));
    // LoadCursorW returns the same shared handle for a system cursor each time, which makes
    // comparing handles valid.
    EXPECT_EQ(Screen->Cursors(crcxHandPoint), LoadCursorW(nullptr, IDC_HAND));
}

// Adds nothing to the fixture; it gives these tests their own suite name on top of the fixture's
// form and control.
class WindowRoutinesTest : public ControlFixture {};

// cxModifyOr adds the given bits, cxModifyRemove takes them away, and the other modes tried, 0 and
// 7, replace the whole value. The last argument picks the word to change: 1 the extended style, 0
// the style.
TEST_F(WindowRoutinesTest, ModifyWindowLongModes) {
    const HWND w = control->Handle();
    // The expected values derive from the style the window really has. The rows run one after
    // another on the same window, and the last one puts this value back.
    const LONG_PTR start = GetWindowLongPtrW(w, GWL_EXSTYLE);
    const LONG_PTR bit = WS_EX_TOOLWINDOW;
    struct Case {
        int mode;
        LONG_PTR value;
        LONG_PTR expected;
    } cases[] = {
        {cxModifyOr, bit, start | bit},
        {cxModifyRemove, bit, start & ~bit},
        {0, start | WS_EX_CONTROLPARENT, start | WS_EX_CONTROLPARENT},
        {7, start, start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const LONG_PTR before = GetWindowLongPtrW(w, GWL_EXSTYLE);
        // The return value is the style from before the change, as with SetWindowLongPtr.
        EXPECT_EQ(ModifyWindowLong(w, c.value, c.mode, 1), before);
        EXPECT_EQ(GetWindowLongPtrW(w, GWL_EXSTYLE), c.expected);
    }
    // Index 0: the style.
    ModifyWindowLong(w, WS_TABSTOP, cxModifyOr, 0);
    EXPECT_TRUE(HasWindowStyle(w, WS_TABSTOP | WS_CHILD));
    ModifyWindowLong(w, WS_TABSTOP, cxModifyRemove, 0);
    // WS_CHILD is still set here, so the false answer shows that HasWindowStyle wants all the
    // given bits and not just one of them.
    EXPECT_FALSE(HasWindowStyle(w, WS_TABSTOP | WS_CHILD));
}

// A window takes input only if its ancestors are enabled too, and this routine walks up the
// parents to find out.
TEST_F(WindowRoutinesTest, ChildOfDisabledParentIsNotReallyEnabled) {
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    auto* inner = new controltest::RecordingControl(form);
    inner->SetParent(panel);
    const HWND w = inner->Handle();
    EXPECT_TRUE(IsWindowReallyEnabled(w));
    EnableWindow(panel->Handle(), FALSE);
    // Disabling a parent does not touch the child's own style, so the system call still says
    // enabled; only the walk sees the difference.
    EXPECT_TRUE(IsWindowEnabled(w));
    EXPECT_FALSE(IsWindowReallyEnabled(w));
    // With the panel enabled again, the form alone accounts for the next false answer.
    EnableWindow(panel->Handle(), TRUE);
    // The walk ends at the form, the first window that is not child-style,
    // and counts it (a form disabled under a modal window).
    EnableWindow(form->Handle(), FALSE);
    EXPECT_FALSE(IsWindowReallyEnabled(w));
    EnableWindow(form->Handle(), TRUE);
    EXPECT_TRUE(IsWindowReallyEnabled(form->Handle()));
    EXPECT_TRUE(IsAncestorWindow(form->Handle(), w));
    EXPECT_TRUE(IsSameOrChildWindow(panel->Handle(), w));
    EXPECT_FALSE(IsAncestorWindow(w, panel->Handle()));
    EXPECT_EQ(FindControlOfWindow(w), inner);
    EXPECT_EQ(FindParentFormOfWindow(w), form);
}

// With the client flag the point moves between the two client areas. The control's client origin
// lies at (20, 20) in the form's, so (3, 4) becomes (23, 24). Without the flag the distance
// between the window corners is used.
TEST_F(WindowRoutinesTest, MapWindowPointWithAndWithoutClient) {
    const HWND from = control->Handle();
    const HWND to = form->Handle();
    const TPoint client = MapWindowPoint(from, to, Point(3, 4), true);
    EXPECT_EQ(client.x, 23);
    EXPECT_EQ(client.y, 24);
    // By the window rectangles: the form's frame and caption count.
    const TRect fr = GetWindowRectOrEmpty(from);
    const TRect tr = GetWindowRectOrEmpty(to);
    const TPoint window = MapWindowPoint(from, to, Point(3, 4), false);
    EXPECT_EQ(window.x, 3 + fr.left - tr.left);
    EXPECT_EQ(window.y, 4 + fr.top - tr.top);
    // The form's caption lies between its window corner and its client area, so the two modes must
    // differ vertically.
    EXPECT_NE(window.y, client.y);
    // Both corners shift by the same 20 pixels: left 3 gives 23 and bottom 24 gives 44.
    const TRect mapped = MapWindowRect(from, to, Rect(3, 4, 13, 24), true);
    EXPECT_EQ(mapped.left, 23);
    EXPECT_EQ(mapped.bottom, 44);
    // The distance from the window's corner to its client origin, checked here against the form's
    // own conversion to screen coordinates.
    const TPoint offset = GetClientOffsetInWindow(to);
    const TPoint origin = form->ClientToScreen(Point(0, 0));
    EXPECT_EQ(offset.y, origin.y - tr.top);
    // Takes a screen point, so the control has to be visible and uncovered at that spot.
    EXPECT_EQ(DeepestWindowFromPoint(control->ClientToScreen(Point(5, 5))), from);
}

// A handle can be made when the chain of parents ends at a real window or at a form. Having a
// parent is not enough: child has one, but that parent has no window to stand on, so the answer is
// false.
TEST_F(WindowRoutinesTest, CanAllocateControlHandle) {
    auto* parentless = new controltest::RecordingControl(nullptr);
    auto* hosted = new controltest::RecordingControl(nullptr);
    // Gives the control a bare window handle as its parent, without any parent control.
    hosted->SetParentWindow(form->Handle());
    auto* child = new controltest::RecordingControl(nullptr);
    auto* orphanParent = new controltest::RecordingControl(nullptr);
    child->SetParent(orphanParent);
    TForm* other = TCustomForm::Make<TForm>(nullptr);
    Application->Handle();
    EXPECT_FALSE(CanAllocateControlHandle(nullptr));
    EXPECT_FALSE(CanAllocateControlHandle(parentless));
    EXPECT_TRUE(CanAllocateControlHandle(hosted));
    EXPECT_FALSE(CanAllocateControlHandle(child));
    EXPECT_TRUE(CanAllocateControlHandle(other));
    EXPECT_TRUE(CanAllocateControlHandle(control));
    other->Free();
    // The child goes before its parent, so it is still attached to a live object when it is freed.
    child->Free();
    orphanParent->Free();
    hosted->Free();
    parentless->Free();
}

// The conversion adds up the positions on the way to the given parent: x is 1 + 5 + 30 = 36 and y
// is 2 + 6 + 40 = 48. With no parent given it stops at the direct parent, which yields (6, 8).
TEST_F(WindowRoutinesTest, ControlClientToParentAndItsErrors) {
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(30, 40, 200, 150);
    auto* inner = new controltest::RecordingControl(form);
    // The name appears in the error text checked below.
    inner->SetName(L"Inner");
    inner->SetParent(panel);
    inner->SetBounds(5, 6, 50, 50);
    const TPoint p = ControlClientToParent(inner, Point(1, 2), form);
    EXPECT_EQ(p.x, 36);
    EXPECT_EQ(p.y, 48);
    const TPoint q = ControlClientToParent(inner, Point(1, 2));
    EXPECT_EQ(q.x, 6);
    EXPECT_EQ(q.y, 8);
    auto* loose = new controltest::RecordingControl(nullptr);
    loose->SetName(L"Loose");
    EXPECT_EQ(testsupport::MessageOf<EInvalidOperation>([&] { ControlClientToParent(loose, Point(0, 0)); }),
              L"Control 'Loose' has no parent window");
    // A real form that is not on the parent chain of inner, so the walk runs out without meeting
    // it and raises.
    TForm* stranger = TCustomForm::Make<TForm>(nullptr);
    EXPECT_EQ(testsupport::MessageOf<EInvalidOperation>([&] { ControlClientToParent(inner, Point(0, 0), stranger); }),
              L"Parent given is not a parent of 'Inner'");
    stranger->Free();
    loose->Free();
}

// The message goes to the control itself and then to the parent between it and the form.
TEST_F(WindowRoutinesTest, PerformUpToFormStopsBeforeTheForm) {
    auto* panel = new controltest::RecordingControl(form);
    panel->SetParent(form);
    auto* inner = new controltest::RecordingControl(form);
    inner->SetParent(panel);
    PerformUpToForm(inner, WM_APP + 7);
    EXPECT_TRUE(inner->Got(WM_APP + 7));
    EXPECT_TRUE(panel->Got(WM_APP + 7));
    // The parameters left out of the call arrive as zero.
    EXPECT_EQ(panel->Find(WM_APP + 7)->WParam, 0u);
}

// The full name joins the names of the owners with dots, outermost first. The components made here
// are owned by root or middle, so the holder of root frees them; the form has no owner and is
// freed by hand.
TEST(Components, FullNameAndOwnedComponentAndMDIForms) {
    TObjectPtr<TComponent> rootHolder(new TComponent(nullptr));
    TComponent& root = *rootHolder;
    root.SetName(L"Root");
    auto* middle = new TComponent(&root);
    middle->SetName(L"Middle");
    auto* leaf = new TComponent(middle);
    leaf->SetName(L"Leaf");
    EXPECT_EQ(GetFullComponentName(leaf), L"Root.Middle.Leaf");
    // An unnamed owner ends the path: the answer is "Leaf" and not "Root.Leaf", even though the
    // root still has its name.
    middle->SetName(L"");
    EXPECT_EQ(GetFullComponentName(leaf), L"Leaf");

    auto* menu = new TPopupMenu(&root);
    auto* second = new TPopupMenu(&root);
    // With two menus of the class, the one added first is found.
    EXPECT_EQ(FindOwnedComponent(&root, TPopupMenu::StaticClass()), menu);
    EXPECT_NE(FindOwnedComponent(&root, TPopupMenu::StaticClass()), second);
    // The menus belong to root, and the search under middle does not climb to its owner.
    EXPECT_EQ(FindOwnedComponent(middle, TPopupMenu::StaticClass()), nullptr);

    TForm* child = TCustomForm::Make<TForm>(nullptr);
    EXPECT_FALSE(IsMDIChildForm(child));
    EXPECT_FALSE(IsMDIParentForm(child));
    EXPECT_FALSE(IsMDIChildForm(menu));
    child->Free();
}

// A popup menu of the bars' kind: records what it is asked.
class TestPopupMenu : public TComponent, public IcxPopupMenu {
public:
    TestPopupMenu() : TComponent(nullptr) {}
    int ShortCutQuestions = 0;
    bool ShortCutAnswer = true;
    std::vector<TPoint> Popups;

    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    // The constant means that no references are counted. Lifetime belongs to the TObjectPtr
    // holding the menu, so releasing an interface never frees it.
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override {
        if (iid == IcxPopupMenu::IID) {
            // The cast matters because the interface is a second base with its own address;
            // storing plain this in the untyped pointer would give the caller the wrong one.
            obj = static_cast<IcxPopupMenu*>(this);
            return true;
        }
        return TComponent::GetInterface(iid, obj);
    }
    bool IsShortCut(TMessage&) override {
        // Counted before answering, so a refusal counts as a question too.
        ++ShortCutQuestions;
        return ShortCutAnswer;
    }
    void Popup(int x, int y) override { Popups.push_back(Point(x, y)); }
};

// A class-library popup menu that records Popup instead of showing.
class RecordingPopupMenu : public TPopupMenu {
public:
    RecordingPopupMenu() : TPopupMenu(nullptr) {}
    int Shown = 0;
    // A real popup would keep the test waiting until somebody closed the menu.
    void Popup(int, int) override { ++Shown; }
};

// A component counts as a popup menu if it offers IcxPopupMenu or derives from the class library's
// menu. Anything else is refused: showing it and asking it for a shortcut both answer false.
TEST(PopupMenus, DispatchToTheMenuKinds) {
    TObjectPtr<TestPopupMenu> barsHolder(new TestPopupMenu);
    TObjectPtr<RecordingPopupMenu> classicHolder(new RecordingPopupMenu);
    TObjectPtr<TComponent> plainHolder(new TComponent(nullptr));
    TestPopupMenu& bars = *barsHolder;
    RecordingPopupMenu& classic = *classicHolder;
    TComponent& plain = *plainHolder;
    EXPECT_TRUE(IsPopupMenuComponent(&bars));
    EXPECT_TRUE(IsPopupMenuComponent(&classic));
    EXPECT_FALSE(IsPopupMenuComponent(&plain));

    // The bars' kind of menu is shown without a control, and the coordinates reach it unchanged.
    EXPECT_TRUE(ShowPopupMenu(nullptr, &bars, 12, 34));
    ASSERT_EQ(bars.Popups.size(), 1u);
    EXPECT_EQ(bars.Popups[0].x, 12);
    EXPECT_EQ(bars.Popups[0].y, 34);

    TMessage key{WM_KEYDOWN, 'K', 0, 0};
    EXPECT_TRUE(IsPopupMenuShortCut(&bars, key));
    bars.ShortCutAnswer = false;
    EXPECT_FALSE(IsPopupMenuShortCut(&bars, key));
    // Both calls reached the menu, so the routine passes on the menu's own answer.
    EXPECT_EQ(bars.ShortCutQuestions, 2);
    EXPECT_FALSE(IsPopupMenuShortCut(&plain, key));

    TObjectPtr<controltest::RecordingControl> control(new controltest::RecordingControl(nullptr));
    // With AutoPopup off the menu is not shown, and the false result tells the caller so.
    classic.SetAutoPopup(false);
    EXPECT_FALSE(ShowPopupMenu(control.get(), &classic, 1, 2));
    EXPECT_EQ(classic.Shown, 0);
    classic.SetAutoPopup(true);
    EXPECT_TRUE(ShowPopupMenu(control.get(), &classic, 1, 2));
    EXPECT_EQ(classic.Shown, 1);
    // The menu knows which control it was opened for.
    EXPECT_EQ(classic.PopupComponent(), control.get());
    EXPECT_FALSE(ShowPopupMenu(control.get(), &plain, 1, 2));
}

using controltest::TestDesigner;

// The component is given no designer of its own; the one on its root is found through the owner.
// The root hears of a change only if the component is being designed and is neither loading nor
// writing.
TEST(NotifyDesignerModified, ReachesTheRootsDesignerOnlyWhenDesignedAndNotLoading) {
    TObjectPtr<TComponent> rootHolder(new TComponent(nullptr));
    TComponent& root = *rootHolder;
    auto* owned = new TComponent(&root);
    TestDesigner designer;
    SetRootDesigner(&root, &designer);
    struct Case {
        const char* name;
        TComponentState state;
        int modifications;
    } cases[] = {
        {"not designed", 0, 0},
        {"designed", csDesigning, 1},
        {"designed, loading", csDesigning | csLoading, 0},
        {"designed, writing", csDesigning | csWriting, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row left, so each row starts from the same state.
        owned->ClearComponentState(csDesigning | csLoading | csWriting);
        owned->SetComponentState(c.state);
        designer.Modifications = 0;
        NotifyDesignerModified(owned);
        EXPECT_EQ(designer.Modifications, c.modifications);
    }
    EXPECT_EQ(FindRootDesigner(owned), &designer);
    // The designer is destroyed before the root, so the root must let go of it first.
    SetRootDesigner(&root, nullptr);
    EXPECT_EQ(FindRootDesigner(owned), nullptr);
    // Leaves csDesigning set, so the missing designer is the only reason for the silence.
    owned->ClearComponentState(csLoading | csWriting);
    NotifyDesignerModified(owned);
    EXPECT_EQ(designer.Modifications, 0);
}

// A designer that changes the designed object again while it hears of a
// change, through the design controller, or raises.
class ReenteringDesigner : public TestDesigner {
public:
    TcxDesignController* Controller = nullptr;
    TPersistent* Form = nullptr;
    bool Raise = false;
    // The count comes first, so a call that raises is counted as well. The call back into the
    // controller would recurse without end if the controller did not ignore changes while it is
    // telling the designer.
    void Modified() override {
        TestDesigner::Modified();
        Controller->DesignerModified(Form);
        if (Raise) throw Exception(L"designer failed");
    }
};

// Expected counts: 1 after the first change despite the nested one, still 1 under the lock, 2 when
// the designer raises and 3 for the change after that. The last step shows that the exception did
// not leave the controller marked as busy.
TEST(DesignController, TellsTheDesignerOnceAndNothingWhileLocked) {
    TObjectPtr<TComponent> root(new TComponent(nullptr));
    root->SetComponentState(csDesigning);
    TcxDesignController controller;
    ReenteringDesigner designer;
    designer.Controller = &controller;
    designer.Form = root.get();
    SetRootDesigner(root.get(), &designer);
    controller.DesignerModified(root.get());
    EXPECT_EQ(designer.Modifications, 1) << "the change made while it was told is not told again";
    controller.LockDesignerModified();
    controller.DesignerModified(root.get());
    EXPECT_EQ(designer.Modifications, 1);
    controller.UnlockDesignerModified();
    designer.Raise = true;
    EXPECT_THROW(controller.DesignerModified(root.get()), Exception);
    designer.Raise = false;
    controller.DesignerModified(root.get());
    EXPECT_EQ(designer.Modifications, 3) << "a designer that raised is told of the next change";
    SetRootDesigner(root.get(), nullptr);
}

// The control itself is not loading, so the second silence can only come from looking at its
// parents' state.
TEST_F(WindowRoutinesTest, DesignedControlIsNotReportedWhileAParentLoads) {
    TestDesigner designer;
    SetRootDesigner(form, &designer);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    auto* inner = new controltest::RecordingControl(form);
    inner->SetParent(panel);
    inner->SetComponentState(csDesigning);
    NotifyDesignerModified(inner);
    EXPECT_EQ(designer.Modifications, 1);
    panel->SetComponentState(csLoading);
    NotifyDesignerModified(inner);
    EXPECT_EQ(designer.Modifications, 1);
    panel->ClearComponentState(csLoading);
    // The designer is a local and dies before the fixture's form.
    SetRootDesigner(form, nullptr);
}

TEST(VisualStyles, FollowTheClassLibrarysThemeServices) {
    for (bool on : {false, true}) {
        // Made anew in each pass, so the changed fact is undone before the next one. The two
        // answers are compared with each other, not with the value set.
        TSystemFactsScope facts;
        facts.SetThemesEnabled(on);
        EXPECT_EQ(AreVisualStylesEnabled(), ThemeServices()->ThemesEnabled()) << on;
    }
}

}  // namespace
