// The accessibility helper's tree: navigation between children and
// siblings, the parent (a helper or the owner window's container), the
// owner going first, and the helper's lifetime.
#include <gtest/gtest.h>

#include "platform/rtl/binder.h"
#include "tests/foundation_accessibility/recordinghelper.h"

namespace accessibility_test {

using Calls = std::vector<std::wstring>;

// ---------------------------------------------------------------------------
// Navigation
// ---------------------------------------------------------------------------

struct Navigation : ::testing::Test {
    // Declared before the reference below, which binds to the helper inside it: members are
    // initialised in the order of their declaration.
    THeldHelper held;
    TRecordingHelper& helper = held.Helper();
    Navigation() {
        // Three children make 1 to 3 the valid child ids. The location property has to be set as
        // well, since without it navigation answers DISP_E_MEMBERNOTFOUND.
        helper.childCount = 3;
        helper.properties = aopLocation;
    }
};

TEST_F(Navigation, FirstAndLastChildStartFromTheObjectItself) {
    VARIANT end;
    // Ids 1 and 3 both exist here, so the refusal comes from the pairing of a child id with a
    // first or last child direction, not from the range check.
    EXPECT_EQ(held->accNavigate(NAVDIR_FIRSTCHILD, ChildId(1), &end), E_INVALIDARG);
    EXPECT_EQ(held->accNavigate(NAVDIR_LASTCHILD, ChildId(3), &end), E_INVALIDARG);

    ASSERT_EQ(held->accNavigate(NAVDIR_FIRSTCHILD, ChildId(CHILDID_SELF), &end), S_OK);
    EXPECT_EQ(end.vt, VT_I4);
    EXPECT_EQ(end.lVal, 1);
    ASSERT_EQ(held->accNavigate(NAVDIR_LASTCHILD, ChildId(CHILDID_SELF), &end), S_OK);
    EXPECT_EQ(end.vt, VT_I4);
    EXPECT_EQ(end.lVal, 3);

    THeldHelper last;
    // Helper slots are zero based and child ids one based, so slot 2 belongs to child id 3, the
    // last one.
    helper.childHelpers[2] = &last.Helper();
    ASSERT_EQ(held->accNavigate(NAVDIR_LASTCHILD, ChildId(CHILDID_SELF), &end), S_OK);
    ASSERT_EQ(end.vt, VT_DISPATCH) << "a child with its own helper is handed out as its object";
    EXPECT_EQ(QueryOf<IAccessible>(end.pdispVal, IID_IAccessible).Get(), last.Accessible());
    // A VT_DISPATCH answer carries a reference that the caller must release. Without this the next
    // call would overwrite it and `last` would stay referenced.
    VariantClear(&end);

    helper.childCount = 0;
    EXPECT_EQ(held->accNavigate(NAVDIR_FIRSTCHILD, ChildId(CHILDID_SELF), &end), S_FALSE);
    EXPECT_EQ(end.vt, VT_EMPTY);

    // The children are back before the properties go, so the refusals below can come only from the
    // missing location property and not from an empty list.
    helper.childCount = 3;
    helper.properties = 0;
    EXPECT_EQ(held->accNavigate(NAVDIR_FIRSTCHILD, ChildId(CHILDID_SELF), &end), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(held->accNavigate(NAVDIR_NEXT, ChildId(1), &end), DISP_E_MEMBERNOTFOUND);
    // The calls were not cleared in this test, so this also shows that the first and last child
    // are found without asking for a next index.
    EXPECT_TRUE(helper.CallsOf(L"GetNextChildIndex").empty());
}

TEST_F(Navigation, BetweenChildrenTheNextIndexDecidesWhetherItMoved) {
    VARIANT end;
    // Child id 2 is asked about as index 1. An answer equal to that start means no move; the
    // answer 2 further down is a move and comes back as child id 2 + 1 = 3.
    helper.nextChildIndex = 1;
    EXPECT_EQ(held->accNavigate(NAVDIR_NEXT, ChildId(2), &end), S_FALSE) << "no move";
    EXPECT_EQ(end.vt, VT_EMPTY);
    helper.nextChildIndex = 2;
    ASSERT_EQ(held->accNavigate(NAVDIR_NEXT, ChildId(2), &end), S_OK);
    EXPECT_EQ(end.vt, VT_I4);
    EXPECT_EQ(end.lVal, 3);
    EXPECT_EQ(helper.CallsOf(L"GetNextChildIndex"), (Calls{L"GetNextChildIndex(1,5)", L"GetNextChildIndex(1,5)"}));

    // With three children 4 is one past the end, and -2 is a negative id that is not CHILDID_SELF.
    EXPECT_EQ(held->accNavigate(NAVDIR_NEXT, ChildId(4), &end), E_INVALIDARG);
    EXPECT_EQ(held->accNavigate(NAVDIR_NEXT, ChildId(-2), &end), E_INVALIDARG);
    // The Windows directions run from 1 to 8, so 0 and 9 lie just outside them at either end.
    for (long unknown : {0L, 9L, -1L}) {
        EXPECT_EQ(held->accNavigate(unknown, ChildId(1), &end), E_INVALIDARG) << unknown;
        EXPECT_EQ(held->accNavigate(unknown, ChildId(CHILDID_SELF), &end), E_INVALIDARG) << unknown;
    }
    // Still the two calls from the valid steps above: bad ids and unknown directions are turned
    // away before the owner is asked.
    EXPECT_EQ(helper.CallsOf(L"GetNextChildIndex").size(), 2u);
}

// Windows numbers its directions in another order than the helper does: NAVDIR_LEFT is 3 but
// andLeft is 0, NAVDIR_DOWN is 2 but andDown is 3. Up and next happen to agree, so an unmapped
// value would go unnoticed if just those two were tried.
TEST_F(Navigation, EachDirectionReachesTheNextIndexAsItsOwnDirection) {
    const struct {
        long navDir;
        int direction;
    } cases[] = {{NAVDIR_LEFT, andLeft}, {NAVDIR_UP, andUp},         {NAVDIR_RIGHT, andRight},
                 {NAVDIR_DOWN, andDown}, {NAVDIR_PREVIOUS, andPrev}, {NAVDIR_NEXT, andNext}};
    // The recorded call holds the direction as a number, so the expected texts in this file, such
    // as "(1,5)", depend on these values.
    static_assert(andLeft == 0 && andUp == 1 && andRight == 2 && andDown == 3 && andPrev == 4 && andNext == 5);
    for (const auto& c : cases) {
        helper.calls.clear();
        VARIANT end;
        // Child id 3 starts at index 2, so the answer 0 counts as a move in each of the six
        // directions.
        helper.nextChildIndex = 0;
        EXPECT_EQ(held->accNavigate(c.navDir, ChildId(3), &end), S_OK);
        EXPECT_EQ(helper.CallsOf(L"GetNextChildIndex"),
                  Calls{L"GetNextChildIndex(2," + std::to_wstring(c.direction) + L")"})
            << "NAVDIR " << c.navDir;
    }
}

// A helper (the child) and its parent helper, both held.
struct SiblingNavigation : ::testing::Test {
    // The parent comes first so that it is destroyed last, after the child that points at it.
    THeldHelper parent, child;
    SiblingNavigation() {
        child.Helper().parent = &parent.Helper();
        parent.Helper().childCount = 4;
        parent.Helper().properties = aopLocation;
        // The parent places this child at index 1 and names index 2 as the next one, which makes a
        // step from child id 2 to child id 3.
        parent.Helper().indexOfChild = 1;
        parent.Helper().nextChildIndex = 2;
    }
};

// A step from CHILDID_SELF goes to a sibling, so the child asks its parent for its position and
// lets the parent navigate from there. The resulting id 3 therefore counts among the parent's
// children, not the child's own.
TEST_F(SiblingNavigation, FromTheObjectItselfTheParentNavigatesFromItsPosition) {
    VARIANT end;
    ASSERT_EQ(child->accNavigate(NAVDIR_DOWN, ChildId(CHILDID_SELF), &end), S_OK);
    EXPECT_EQ(end.vt, VT_I4);
    EXPECT_EQ(end.lVal, 3);
    // The position 1 is passed on as child id 2 and reaches the parent's owner as index 1 again;
    // the 3 is andDown.
    EXPECT_EQ(parent.Helper().CallsOf(L"GetNextChildIndex"), Calls{L"GetNextChildIndex(1,3)"})
        << "asked with start IndexOfChildHelper + 1";
    EXPECT_TRUE(child.Helper().CallsOf(L"GetNextChildIndex").empty());

    parent.Helper().nextChildIndex = 1;
    EXPECT_EQ(child->accNavigate(NAVDIR_DOWN, ChildId(CHILDID_SELF), &end), S_FALSE) << "the parent did not move";
    EXPECT_EQ(end.vt, VT_EMPTY);
}

// One obstacle is set up at a time and taken away before the next. The parent's lost owner and the
// missing parent come last, as no later line brings either back.
TEST_F(SiblingNavigation, WithoutALiveNavigableParentThereIsNoSibling) {
    VARIANT end;
    // Asked directly, a helper without the location property answers DISP_E_MEMBERNOTFOUND; seen
    // from the child this turns into a plain "no sibling".
    parent.Helper().properties = 0;
    EXPECT_EQ(child->accNavigate(NAVDIR_NEXT, ChildId(CHILDID_SELF), &end), S_FALSE);
    parent.Helper().properties = aopLocation;
    // The exception raised inside the parent must not cross the COM call, so it arrives as E_FAIL,
    // with the result still set to empty.
    parent.Helper().answersIndexOfChild = false;
    EXPECT_EQ(child->accNavigate(NAVDIR_NEXT, ChildId(CHILDID_SELF), &end), E_FAIL)
        << "the base IndexOfChildHelper raises";
    EXPECT_EQ(end.vt, VT_EMPTY);
    parent.Helper().answersIndexOfChild = true;
    // Marks the parent's owner as gone while the parent helper itself is still held, so the
    // child's pointer to it stays valid.
    QueryOf<IcxAccessibilityHelper>(parent.Accessible(), IID_IcxAccessibilityHelper)->OwnerDestroyed();
    EXPECT_EQ(child->accNavigate(NAVDIR_NEXT, ChildId(CHILDID_SELF), &end), S_FALSE);
    child.Helper().parent = nullptr;
    EXPECT_EQ(child->accNavigate(NAVDIR_NEXT, ChildId(CHILDID_SELF), &end), S_FALSE);
    EXPECT_EQ(end.vt, VT_EMPTY);
    EXPECT_TRUE(parent.Helper().CallsOf(L"GetNextChildIndex").empty());
}

// ---------------------------------------------------------------------------
// Parent and owner window
// ---------------------------------------------------------------------------

// A hidden top-level window with a child window; neither is shown.
struct OwnerWindows : ::testing::Test {
    // STATIC is a window class of the system, so the test needs no class registration of its own.
    HWND top = CreateWindowExW(0, L"STATIC", L"accessibility top", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    HWND child = CreateWindowExW(0, L"STATIC", L"accessibility child", WS_CHILD, 0, 0, 50, 20, top, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    // The handles are checked here and not in a constructor because an ASSERT returns from its
    // function, which a constructor does not allow. A failure here also keeps the test body from
    // running.
    void SetUp() override {
        ASSERT_NE(top, nullptr);
        ASSERT_NE(child, nullptr);
    }
    ~OwnerWindows() override {
        // Windows destroys child windows together with their parent, so `child` needs no call of
        // its own. The test for null covers a failed creation, after which this destructor still
        // runs.
        if (top) DestroyWindow(top);
    }
};

// The pass-through of AccessibleObjectFromWindow: records what it is asked.
struct FromWindowCall {
    HWND window;
    DWORD id;
    bool accessible;
};
// Global because the recorder is handed over as a bare function pointer and has no object to keep
// state in. Clear it before a case that counts calls.
std::vector<FromWindowCall> fromWindowCalls;
// Filled in by the seam's Wrap call with the real entry; the recorder calls through it, so the
// wrapping has to come first.
FARPROC realFromWindow = nullptr;
HRESULT WINAPI RecordFromWindow(HWND window, DWORD id, REFIID iid, void** object) {
    fromWindowCalls.push_back({window, id, IsEqualIID(iid, IID_IAccessible) != 0});
    return reinterpret_cast<HRESULT(WINAPI*)(HWND, DWORD, REFIID, void**)>(
        reinterpret_cast<void*>(realFromWindow))(window, id, iid, object);
}

TEST_F(OwnerWindows, AParentHelperIsTheParent) {
    THeldHelper parent, held;
    held.Helper().parent = &parent.Helper();
    held.Helper().ownerWindow = child;
    TComRef<IDispatch> answer;
    ASSERT_EQ(held->get_accParent(answer.Put()), S_OK);
    EXPECT_EQ(QueryOf<IAccessible>(answer.Get(), IID_IAccessible).Get(), parent.Accessible());
    // The owner window is set too, yet it is not even asked for: a parent helper takes precedence
    // over it.
    EXPECT_TRUE(held.Helper().CallsOf(L"OwnerWindow").empty());
}

TEST_F(OwnerWindows, WithoutAParentHelperTheOwnerWindowsContainerIsAskedForItsObject) {
    // Without the library get_accParent answers S_FALSE, so a missing oleacc.dll would otherwise
    // look like a fault in the lookup.
    ASSERT_TRUE(OleAccLoaded());
    const struct {
        const char* what;
        bool childStyle;
        HWND container;
    } cases[] = {{"a child window", true, top}, {"a top-level window", false, GetDesktopWindow()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew inside the loop, so that the wrapping ends with its case and the next one
        // starts from the real entry.
        TBinderScript seam;
        seam.Wrap(L"oleacc.dll", "AccessibleObjectFromWindow",
                  reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&RecordFromWindow)), &realFromWindow);
        fromWindowCalls.clear();
        THeldHelper held;
        held.Helper().ownerWindow = c.childStyle ? child : top;
        TComRef<IDispatch> answer;
        ASSERT_EQ(held->get_accParent(answer.Put()), S_OK);
        ASSERT_EQ(fromWindowCalls.size(), 1u);
        EXPECT_EQ(fromWindowCalls[0].window, c.container);
        // OBJID_WINDOW asks for the container window as a whole, not for its client area.
        EXPECT_EQ(fromWindowCalls[0].id, static_cast<DWORD>(OBJID_WINDOW));
        EXPECT_TRUE(fromWindowCalls[0].accessible);
        auto accessible = QueryOf<IAccessible>(answer.Get(), IID_IAccessible);
        ASSERT_TRUE(accessible) << "the system's object of the container";
        // A second check that does not rely on the recorder: the object handed back has to name
        // the same container window itself.
        auto oleWindow = QueryOf<IOleWindow>(answer.Get(), IID_IOleWindow);
        ASSERT_TRUE(oleWindow) << "the system's window object tells its window";
        HWND window = nullptr;
        EXPECT_EQ(oleWindow->GetWindow(&window), S_OK);
        EXPECT_EQ(window, c.container);
    }
}

TEST_F(OwnerWindows, WithoutOwnerWindowOrOleaccThereIsNoParent) {
    THeldHelper held;
    TComRef<IDispatch> answer;
    EXPECT_EQ(held->get_accParent(answer.Put()), S_FALSE) << "owner window 0";
    EXPECT_FALSE(answer);

    // From here on the helper has a usable owner window, so the S_FALSE answers in the two blocks
    // below are due to the binding alone.
    held.Helper().ownerWindow = child;
    {
        TBinderScript seam;
        seam.MakeLibraryMissing(L"oleacc.dll");
        EXPECT_EQ(held->get_accParent(answer.Put()), S_FALSE) << "without oleacc.dll";
        EXPECT_FALSE(answer);
    }
    {
        TBinderScript seam;
        seam.MakeMissing(L"oleacc.dll", "AccessibleObjectFromWindow");
        EXPECT_EQ(held->get_accParent(answer.Put()), S_FALSE) << "without its entry";
        EXPECT_FALSE(answer);
    }
    // A failed binding is not remembered: the same helper gets its parent as soon as the library
    // can be reached again.
    EXPECT_EQ(held->get_accParent(answer.Put()), S_OK) << "back when the seam goes";
}

TEST_F(OwnerWindows, TheUnitsEndFreesOleaccAndItsStartBindsItAgain) {
    THeldHelper held;
    held.Helper().ownerWindow = child;
    // This ends the unit for the whole process, not just for this helper. The start further down
    // must stay, or later tests that need oleacc.dll would fail.
    FinishAccessibilityUnit();
    EXPECT_FALSE(OleAccLoaded());
    TComRef<IDispatch> answer;
    EXPECT_EQ(held->get_accParent(answer.Put()), S_FALSE) << "answered as without an owner window";
    EXPECT_FALSE(answer);
    StartAccessibilityUnit();
    EXPECT_TRUE(OleAccLoaded());
    EXPECT_EQ(held->get_accParent(answer.Put()), S_OK);
    EXPECT_TRUE(answer);
}

TEST_F(OwnerWindows, TheOleWindowIsTheOwnerWindow) {
    THeldHelper held;
    held.Helper().ownerWindow = child;
    auto oleWindow = QueryOf<IOleWindow>(held.Accessible(), IID_IOleWindow);
    ASSERT_TRUE(oleWindow);
    HWND window = nullptr;
    EXPECT_EQ(oleWindow->GetWindow(&window), S_OK);
    // Here the owner window itself is reported, not its container as in get_accParent.
    EXPECT_EQ(window, child);
    EXPECT_EQ(oleWindow->ContextSensitiveHelp(TRUE), S_OK);
}

// ---------------------------------------------------------------------------
// The owner going first, and the helper's lifetime
// ---------------------------------------------------------------------------

TEST(OwnerGone, NoCallReachesTheOwnerAndEachAnswersOkAndEmpty) {
    THeldHelper parent, own, held;
    TRecordingHelper& helper = held.Helper();
    helper.childCount = 3;
    helper.childHelpers[1] = &own.Helper();
    // Every property bit is set and every source of an answer is filled, so the empty answers
    // below can come only from the missing owner.
    helper.properties = ~0u;
    helper.parent = &parent.Helper();
    helper.name = helper.value = helper.description = helper.defaultAction = helper.caption = L"&x";
    helper.hasFocusInfo = helper.childFocused = true;
    helper.screenRect = TRect{0, 0, 100, 100};
    helper.hitTest = aohtSelf;
    helper.ownerWindow = GetDesktopWindow();

    auto detach = QueryOf<IcxAccessibilityHelper>(held.Accessible(), IID_IcxAccessibilityHelper);
    ASSERT_TRUE(detach);
    EXPECT_EQ(detach->GetHelper(), &helper);
    detach->OwnerDestroyed();
    EXPECT_FALSE(helper.IsOwnerObjectLive());
    // Detaching is itself recorded as a call, so the list is emptied to make the final comparison
    // cover just what follows.
    helper.calls.clear();

    long count = 42;
    EXPECT_EQ(held->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 42) << "left as the caller initialised it";
    TComRef<IDispatch> object;
    EXPECT_EQ(held->get_accParent(object.Put()), S_OK);
    EXPECT_FALSE(object);
    EXPECT_EQ(held->get_accChild(ChildId(2), object.Put()), S_OK);
    EXPECT_FALSE(object);
    for (auto get : {&IAccessible::get_accName, &IAccessible::get_accValue, &IAccessible::get_accDescription,
                     &IAccessible::get_accDefaultAction, &IAccessible::get_accKeyboardShortcut}) {
        // The value 1 is no real string; it shows that the call writes null and does not merely
        // leave the variable alone.
        BSTR text = reinterpret_cast<BSTR>(1);
        EXPECT_EQ((held.Accessible()->*get)(ChildId(1), &text), S_OK);
        EXPECT_EQ(text, nullptr);
    }
    VARIANT v;
    for (auto get : {&IAccessible::get_accRole, &IAccessible::get_accState}) {
        v.vt = VT_I4;
        EXPECT_EQ((held.Accessible()->*get)(ChildId(1), &v), S_OK);
        EXPECT_EQ(v.vt, VT_EMPTY);
    }
    EXPECT_EQ(held->get_accFocus(&v), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
    for (long navDir : {NAVDIR_FIRSTCHILD, NAVDIR_NEXT}) {
        EXPECT_EQ(held->accNavigate(navDir, ChildId(CHILDID_SELF), &v), S_OK);
        EXPECT_EQ(v.vt, VT_EMPTY);
    }
    EXPECT_EQ(held->accNavigate(NAVDIR_NEXT, ChildId(1), &v), S_OK);
    EXPECT_EQ(held->accHitTest(5, 5, &v), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
    // Starting from 1, the four values joined by "or" give 0 only if each of them was overwritten
    // with 0.
    long left = 1, top = 1, width = 1, height = 1;
    EXPECT_EQ(held->accLocation(&left, &top, &width, &height, ChildId(1)), S_OK);
    EXPECT_EQ(left | top | width | height, 0);
    EXPECT_EQ(held->accDoDefaultAction(ChildId(1)), S_OK);
    BSTR newValue = SysAllocString(L"y");
    EXPECT_EQ(held->put_accValue(ChildId(1), newValue), S_OK);
    // The caller keeps ownership of a string passed in, so it is freed here and not by the helper.
    SysFreeString(newValue);
    HWND window = reinterpret_cast<HWND>(1);
    EXPECT_EQ(QueryOf<IOleWindow>(held.Accessible(), IID_IOleWindow)->GetWindow(&window), S_OK);
    EXPECT_EQ(window, nullptr);

    EXPECT_EQ(helper.calls, Calls{}) << "no operation of the owner was called";
}

// An owner that holds its helper and detaches it when it goes.
class TTestOwner : public TObject {
public:
    explicit TTestOwner(bool* helperDestroyed) {
        auto* helper = new TRecordingHelper(this, helperDestroyed);
        // QueryInterface takes the reference that the owner keeps until its destructor, so the new
        // helper is held from the start.
        helper->QueryInterface(IID_IcxAccessibilityHelper, reinterpret_cast<void**>(&helper_));
        helper->name = L"owned";
    }
    ~TTestOwner() override {
        // Detach before releasing: if the owner holds the last reference, Release destroys the
        // helper and a later call would reach a dead object.
        helper_->OwnerDestroyed();
        helper_->Release();
    }
    // Hands out the pointer without adding a reference, so it must not be used after the owner has
    // gone unless the caller holds a reference of its own.
    IcxAccessibilityHelper* Helper() const { return helper_; }

private:
    IcxAccessibilityHelper* helper_ = nullptr;
};

TEST(Lifetime, TheHelperGoesWithItsLastReference) {
    bool destroyed = false;
    auto* helper = new TRecordingHelper(nullptr, &destroyed);
    TComRef<IAccessible> accessible = QueryOf<IAccessible>(static_cast<IAccessible*>(helper), IID_IAccessible);
    TComRef<IOleWindow> oleWindow = QueryOf<IOleWindow>(accessible.Get(), IID_IOleWindow);
    TComRef<IUnknown> unknown = QueryOf<IUnknown>(oleWindow.Get(), IID_IUnknown);
    // COM identifies an object by its IUnknown pointer, so a query that started from IOleWindow
    // has to end at the same address as one from IAccessible.
    EXPECT_EQ(unknown.Get(), static_cast<IUnknown*>(accessible.Get())) << "one identity";
    auto dispatch = QueryOf<IDispatch>(unknown.Get(), IID_IDispatch);
    EXPECT_TRUE(dispatch);
    EXPECT_FALSE(QueryOf<IUnknown>(unknown.Get(), IID_IStream)) << "no other interface";
    // The references go one at a time to show that the interfaces share one count: the object ends
    // with the last of them, whichever interface that is.
    dispatch.Reset();
    accessible.Reset();
    unknown.Reset();
    EXPECT_FALSE(destroyed) << "still held through IOleWindow";
    oleWindow.Reset();
    EXPECT_TRUE(destroyed);
}

TEST(Lifetime, AnOwnerFreedFirstLeavesItsHelperSafeToAsk) {
    bool destroyed = false;
    auto* owner = new TTestOwner(&destroyed);
    // This second reference plays the assistive tool. It alone keeps the raw `helper` pointer
    // below valid once the owner has been freed.
    auto accessible = QueryOf<IAccessible>(owner->Helper(), IID_IAccessible);
    auto* helper = static_cast<TRecordingHelper*>(owner->Helper()->GetHelper());
    EXPECT_EQ(helper->OwnerObject(), owner);
    BSTR name = nullptr;
    EXPECT_EQ(accessible->get_accName(ChildId(CHILDID_SELF), &name), S_OK);
    EXPECT_EQ(TakeText(name), L"owned");

    TObject::Free(owner);
    EXPECT_FALSE(destroyed) << "an assistive tool still holds it";
    EXPECT_EQ(helper->CallsOf(L"DetachFromOwner"), Calls{L"DetachFromOwner"});
    helper->calls.clear();
    EXPECT_EQ(accessible->get_accName(ChildId(CHILDID_SELF), &name), S_OK);
    EXPECT_EQ(name, nullptr);
    long count = 7;
    EXPECT_EQ(accessible->get_accChildCount(&count), S_OK);
    EXPECT_EQ(helper->calls, Calls{});
    accessible.Reset();
    EXPECT_TRUE(destroyed);
}

TEST(Lifetime, TheVirtualConstructorMakesALiveHelperOfItsOwner) {
    TObject owner;
    TcxAccessibilityHelper* made =
        TcxAccessibilityHelper::StaticClass()->New<TcxAccessibilityHelper, TObject*>(&owner);
    TComRef<IAccessible> accessible = QueryOf<IAccessible>(static_cast<IAccessible*>(made), IID_IAccessible);
    EXPECT_EQ(made->OwnerObject(), &owner);
    EXPECT_TRUE(made->IsOwnerObjectLive());
    // Starts at -1 to show that a live helper writes its count, whereas one whose owner has gone
    // leaves the variable as it was.
    long count = -1;
    EXPECT_EQ(accessible->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 0) << "the base reports no children";
    VARIANT role;
    EXPECT_EQ(accessible->get_accRole(ChildId(CHILDID_SELF), &role), S_OK);
    EXPECT_EQ(role.lVal, 0);
    BSTR name = reinterpret_cast<BSTR>(1);
    // The name does not depend on the property set, so having none is S_FALSE, while the
    // unsupported value is refused as a missing member.
    EXPECT_EQ(accessible->get_accName(ChildId(CHILDID_SELF), &name), S_FALSE);
    EXPECT_EQ(accessible->get_accValue(ChildId(CHILDID_SELF), &name), DISP_E_MEMBERNOTFOUND)
        << "the base supports no property";
}

TEST(Tree, TheRootIsTheTopmostParentAndVisibilityTheObjectsState) {
    THeldHelper root, middle, leaf;
    middle.Helper().parent = &root.Helper();
    leaf.Helper().parent = &middle.Helper();
    // Two steps up, from leaf over middle to root; a helper without a parent is its own root.
    EXPECT_EQ(leaf.Helper().GetRootHelper(), &root.Helper());
    EXPECT_EQ(root.Helper().GetRootHelper(), &root.Helper());

    // Unavailable alone does not hide an object; the invisible bit decides. The state is read
    // afresh for each question, as the two recorded calls for CHILDID_SELF show.
    leaf.Helper().state = STATE_SYSTEM_UNAVAILABLE;
    EXPECT_TRUE(leaf.Helper().IsVisible());
    leaf.Helper().state = STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE;
    EXPECT_FALSE(leaf.Helper().IsVisible());
    EXPECT_EQ(leaf.Helper().CallsOf(L"ElementState"), (Calls{L"ElementState(0)", L"ElementState(0)"}));
}

}  // namespace accessibility_test
