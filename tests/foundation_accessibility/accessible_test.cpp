// The accessibility helper's IAccessible answers: child identifiers, the
// property checks, texts, focus, location and hit test, the COM boundary.
#include <gtest/gtest.h>

#include "tests/foundation_accessibility/recordinghelper.h"
#include "tests/support/foundationenvironment.h"

#include <functional>

namespace accessibility_test {

// Checks what the accessibility helper answers through IAccessible when its operations are
// replaced by recording ones. A test sets answer fields on the recording helper, makes a COM call
// through the held interface, then compares the HRESULT, the out value and the log of operations
// reached. The log grows for the life of a helper, so a test that makes several checks clears it
// or looks at the last entry. COM child id n stands for helper index n - 1, and id 0 for the
// object itself. The environment is requested during static initialisation, before any test body
// runs.
const bool foundationStarted = testsupport::AddFoundationEnvironment();

using Calls = std::vector<std::wstring>;

// A helper reporting three simple children (ids 1 to 3).
struct ThreeChildren : ::testing::Test {
    // Has to stay declared before helper, because members are initialised in declaration order and
    // the reference is taken from held.
    THeldHelper held;
    TRecordingHelper& helper = held.Helper();
    ThreeChildren() { helper.childCount = 3; }
};

// Follows ids to indexes: id 2 has to arrive at the helper as index 1. Name requests keep that
// index, while role and state requests for a simple child are expected to ask for element 0.
TEST_F(ThreeChildren, ASimpleChildIsAnsweredByTheHelperAtItsIndex) {
    TComRef<IDispatch> child;
    EXPECT_EQ(held->get_accChild(ChildId(2), child.Put()), S_FALSE);
    EXPECT_FALSE(child) << "a simple child has no object of its own";

    helper.name = L"second";
    BSTR name = nullptr;
    EXPECT_EQ(held->get_accName(ChildId(2), &name), S_OK);
    EXPECT_EQ(TakeText(name), L"second");
    EXPECT_EQ(helper.CallsOf(L"GetName"), Calls{L"GetName(1)"});

    // The log is emptied so that the later comparison sees just the two requests made with an
    // empty name. The name pointer was already freed by TakeText, so the null check also shows
    // that the call overwrote it.
    helper.name.clear();
    helper.calls.clear();
    EXPECT_EQ(held->get_accName(ChildId(3), &name), S_FALSE) << "an empty name";
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(held->get_accName(ChildId(CHILDID_SELF), &name), S_FALSE);
    // The parentheses keep the preprocessor from splitting the braced list at its comma into
    // separate macro arguments.
    EXPECT_EQ(helper.CallsOf(L"GetName"), (Calls{L"GetName(2)", L"GetName(0)"}));

    helper.role = ROLE_SYSTEM_MENUITEM;
    helper.state = STATE_SYSTEM_FOCUSED;
    VARIANT role, state;
    EXPECT_EQ(held->get_accRole(ChildId(1), &role), S_OK);
    EXPECT_EQ(role.vt, VT_I4);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_MENUITEM);
    EXPECT_EQ(held->get_accState(ChildId(1), &state), S_OK);
    EXPECT_EQ(state.vt, VT_I4);
    EXPECT_EQ(state.lVal, STATE_SYSTEM_FOCUSED);
    // Asked for child id 1, yet the expected argument is 0: role and state of a simple child come
    // from the object's own element, not from index 0 of the children by way of an id.
    EXPECT_EQ(helper.CallsOf(L"GetRole"), Calls{L"GetRole(0)"});
    EXPECT_EQ(helper.CallsOf(L"ElementState"), Calls{L"ElementState(0)"});

    VARIANT empty;
    VariantInit(&empty);
    EXPECT_EQ(held->get_accName(empty, &name), S_FALSE) << "VT_EMPTY stands for the object itself";
    // Looks at the last entry because the two earlier name requests are still in the log.
    EXPECT_EQ(helper.CallsOf(L"GetName").back(), L"GetName(0)");
}

TEST_F(ThreeChildren, ChildIdsNamingNoSimpleChildAreInvalid) {
    // With every property bit set, a refusal can come only from the child id and not from a
    // missing property.
    helper.properties = ~0u;
    VARIANT empty, text;
    VariantInit(&empty);
    VariantInit(&text);
    text.vt = VT_BSTR;
    // A null string leaves nothing to free, so the plain copy of this variant in the table needs
    // no clean-up.
    text.bstrVal = nullptr;
    // With three children the valid ids are 1 to 3, so 4 is the first one past the end (index 3).
    struct Case {
        const char* what;
        VARIANT child;
    } cases[] = {{"above the count", ChildId(4)}, {"negative", ChildId(-1)}, {"not a number", text}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        helper.calls.clear();
        BSTR name = nullptr;
        VARIANT role;
        long left, top, width, height;
        TComRef<IDispatch> child;
        EXPECT_EQ(held->get_accName(c.child, &name), E_INVALIDARG);
        EXPECT_EQ(held->get_accRole(c.child, &role), E_INVALIDARG);
        EXPECT_EQ(held->accLocation(&left, &top, &width, &height, c.child), E_INVALIDARG);
        EXPECT_EQ(held->accDoDefaultAction(c.child), E_INVALIDARG);
        EXPECT_EQ(held->get_accChild(c.child, child.Put()), E_INVALIDARG);
        // The id has to be rejected before any index derived from it reaches the helper, so none
        // of these operations may appear in the log.
        EXPECT_TRUE(helper.CallsOf(L"IsSimpleChildElement").empty());
        EXPECT_TRUE(helper.CallsOf(L"GetName").empty());
        EXPECT_TRUE(helper.CallsOf(L"DoDefaultAction").empty());
    }
    TComRef<IDispatch> child;
    // Asking for the object itself as a child is an error in both spellings, VT_EMPTY and
    // CHILDID_SELF, although get_accName accepts both.
    EXPECT_EQ(held->get_accChild(empty, child.Put()), E_INVALIDARG);
    EXPECT_EQ(held->get_accChild(ChildId(CHILDID_SELF), child.Put()), E_INVALIDARG);
}

TEST_F(ThreeChildren, AChildWithItsOwnHelperIsHandedOutAndMustBeAskedItself) {
    THeldHelper second;
    // The map stores a plain pointer and takes no reference, so second must stay alive for as long
    // as calls can reach index 1.
    helper.childHelpers[1] = &second.Helper();
    TComRef<IDispatch> child;
    ASSERT_EQ(held->get_accChild(ChildId(2), child.Put()), S_OK);
    auto childAccessible = QueryOf<IAccessible>(child.Get(), IID_IAccessible);
    EXPECT_EQ(childAccessible.Get(), second.Accessible()) << "the child helper's own IAccessible";

    helper.name = L"not asked";
    // The made-up non-null pointer is there to be overwritten: finding null afterwards proves that
    // the failing call cleared its out value. It must never be read or freed.
    BSTR name = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(held->get_accName(ChildId(2), &name), E_INVALIDARG);
    EXPECT_EQ(name, nullptr);
    EXPECT_TRUE(helper.CallsOf(L"GetName").empty());
    // Id 3 is index 2, which has no entry in childHelpers, so the parent still answers for it.
    EXPECT_EQ(held->get_accName(ChildId(3), &name), S_OK) << "the other children stay simple";
    EXPECT_EQ(TakeText(name), L"not asked");
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

// One IAccessible call made on child id 2 (ChildID 1) or, for the calls
// that take no child, on the object itself, and the operation it must reach.
struct PropertyCase {
    const char* call;
    TcxAccessibleObjectProperties property;
    int childID;  // the ChildID the property is asked for
    // Makes the call, frees whatever it returned and passes on the HRESULT, so that a case can be
    // run repeatedly without keeping results.
    std::function<HRESULT(IAccessible*)> ask;
    // The full recorded text including arguments. It serves as the search prefix and as the
    // expected entry, so a call that arrives with a wrong index or text does not match.
    std::wstring reached;
};

std::vector<PropertyCase> PropertyCases() {
    // Static, so the put_accValue lambda can use it without a capture and it is still valid when
    // the case runs after this function has returned.
    static BSTR newValue = SysAllocString(L"Gr\u00fc\u00dfe \u2603");
    return {
        {"get_accValue", aopValue, 1,
         [](IAccessible* a) {
             BSTR s = nullptr;
             HRESULT hr = a->get_accValue(ChildId(2), &s);
             SysFreeString(s);
             return hr;
         },
         L"GetValue(1)"},
        {"get_accDescription", aopDescription, 1,
         [](IAccessible* a) {
             BSTR s = nullptr;
             HRESULT hr = a->get_accDescription(ChildId(2), &s);
             SysFreeString(s);
             return hr;
         },
         L"GetDescription(1)"},
        {"get_accKeyboardShortcut", aopShortcut, 1,
         [](IAccessible* a) {
             BSTR s = nullptr;
             HRESULT hr = a->get_accKeyboardShortcut(ChildId(2), &s);
             SysFreeString(s);
             return hr;
         },
         L"GetKeyboardAccessParameters(1)"},
        {"get_accFocus", aopFocus, 0,
         [](IAccessible* a) {
             // Not initialised here, so the VariantClear below relies on the call setting the
             // variant even when it refuses the request.
             VARIANT v;
             HRESULT hr = a->get_accFocus(&v);
             VariantClear(&v);
             return hr;
         },
         L"GetFocusedChild"},
        {"get_accDefaultAction", aopDefaultAction, 1,
         [](IAccessible* a) {
             BSTR s = nullptr;
             HRESULT hr = a->get_accDefaultAction(ChildId(2), &s);
             SysFreeString(s);
             return hr;
         },
         L"GetDefaultActionDescription(1)"},
        {"accLocation", aopLocation, 1,
         [](IAccessible* a) {
             long l, t, w, h;
             return a->accLocation(&l, &t, &w, &h, ChildId(2));
         },
         L"ElementScreenRect(1)"},
        {"accHitTest", aopLocation, 0,
         [](IAccessible* a) {
             VARIANT v;
             // The point (15,25) lies inside the rectangle the test sets, 10 to 110 by 20 to 70.
             // Outside it GetHitTest would not be reached.
             HRESULT hr = a->accHitTest(15, 25, &v);
             VariantClear(&v);
             return hr;
         },
         L"GetHitTest(15,25)"},
        {"accDoDefaultAction", aopDefaultAction, 1, [](IAccessible* a) { return a->accDoDefaultAction(ChildId(2)); },
         L"DoDefaultAction(1)"},
        {"put_accValue", aopValue, 1, [](IAccessible* a) { return a->put_accValue(ChildId(2), newValue); },
         L"SetValue(1,Gr\u00fc\u00dfe \u2603)"},
    };
}

// Runs each case twice, first with all bits except the needed one and then with that bit alone.
// Together the runs show that the bit is both necessary and sufficient.
TEST_F(ThreeChildren, EachPropertyCallNeedsItsPropertyBitForTheResolvedChild) {
    helper.screenRect = TRect{10, 20, 110, 70};
    helper.hitTest = aohtSelf;
    for (const PropertyCase& c : PropertyCases()) {
        SCOPED_TRACE(c.call);
        // Focus and hit test take no child, so their properties are asked for element 0; the other
        // cases resolve id 2 to index 1 first.
        std::wstring asked = L"GetSupportedProperties(" + std::to_wstring(c.childID) + L")";

        helper.properties = ~0u & ~c.property;
        helper.calls.clear();
        EXPECT_EQ(c.ask(held.Accessible()), DISP_E_MEMBERNOTFOUND);
        EXPECT_EQ(helper.CallsOf(L"GetSupportedProperties"), Calls{asked});
        EXPECT_TRUE(helper.CallsOf(c.reached).empty()) << "reached without its property";

        helper.properties = c.property;
        helper.calls.clear();
        // Accepts S_FALSE as well as S_OK, since the fixture leaves the texts empty and has no
        // focus information, which some calls report as S_FALSE.
        EXPECT_TRUE(SUCCEEDED(c.ask(held.Accessible())));
        // Exactly one entry is expected, so asking for the properties twice or for another element
        // fails the test.
        EXPECT_EQ(helper.CallsOf(L"GetSupportedProperties"), Calls{asked});
        EXPECT_EQ(helper.CallsOf(c.reached), Calls{c.reached});
    }
}

TEST_F(ThreeChildren, TextsKeepTheirAnswerRulesAndComeBackWide) {
    helper.properties = ~0u;
    // Pairs each text field of the helper with the getter that reads it, so one loop can check all
    // four. The getter type needs STDMETHODCALLTYPE to match the calling convention of the COM
    // methods.
    struct Case {
        const char* call;
        std::wstring TRecordingHelper::*field;
        HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*);
        // An empty name or description gives S_FALSE, an empty value or default action S_OK. The
        // returned text is null in all four cases.
        HRESULT whenEmpty;
    } cases[] = {
        {"get_accName", &TRecordingHelper::name, &IAccessible::get_accName, S_FALSE},
        {"get_accValue", &TRecordingHelper::value, &IAccessible::get_accValue, S_OK},
        {"get_accDescription", &TRecordingHelper::description, &IAccessible::get_accDescription, S_FALSE},
        {"get_accDefaultAction", &TRecordingHelper::defaultAction, &IAccessible::get_accDefaultAction, S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        BSTR text = reinterpret_cast<BSTR>(1);
        helper.*c.field = L"";
        EXPECT_EQ((held.Accessible()->*c.get)(ChildId(1), &text), c.whenEmpty);
        EXPECT_EQ(text, nullptr);
        // Cyrillic letters and an arrow would be lost in a conversion through a Western narrow
        // code page, so getting them back intact shows the text stayed wide.
        helper.*c.field = L"\u041e\u0442\u043a\u0440\u044b\u0442\u044c \u2192";
        EXPECT_EQ((held.Accessible()->*c.get)(ChildId(1), &text), S_OK);
        EXPECT_EQ(TakeText(text), L"\u041e\u0442\u043a\u0440\u044b\u0442\u044c \u2192");
    }
}

TEST_F(ThreeChildren, CallsWithoutAMemberAnswerNotFoundWithClearedOutValues) {
    helper.properties = ~0u;
    // The out values start as something other than their cleared state, so each check below fails
    // if a call returns its error without writing them.
    BSTR help = reinterpret_cast<BSTR>(1), helpFile = reinterpret_cast<BSTR>(1);
    long topic = 77;
    VARIANT selection;
    selection.vt = VT_I4;
    selection.lVal = 5;
    EXPECT_EQ(held->get_accHelp(ChildId(1), &help), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(help, nullptr);
    EXPECT_EQ(held->get_accHelpTopic(&helpFile, ChildId(1), &topic), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(helpFile, nullptr);
    EXPECT_EQ(topic, 0);
    EXPECT_EQ(held->get_accSelection(&selection), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(selection.vt, VT_EMPTY);
    EXPECT_EQ(held->accSelect(SELFLAG_TAKEFOCUS, ChildId(1)), DISP_E_MEMBERNOTFOUND);
    BSTR newName = SysAllocString(L"renamed");
    EXPECT_EQ(held->put_accName(ChildId(1), newName), DISP_E_MEMBERNOTFOUND);
    SysFreeString(newName);

    UINT typeInfoCount = 9;
    ITypeInfo* typeInfo = reinterpret_cast<ITypeInfo*>(1);
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"accName")};
    DISPID id = 0;
    DISPPARAMS params{};
    EXPECT_EQ(held->GetTypeInfoCount(&typeInfoCount), E_NOTIMPL);
    EXPECT_EQ(typeInfoCount, 0u);
    EXPECT_EQ(held->GetTypeInfo(0, LOCALE_USER_DEFAULT, &typeInfo), E_NOTIMPL);
    EXPECT_EQ(typeInfo, nullptr);
    EXPECT_EQ(held->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), E_NOTIMPL);
    // DISPID_ACC_NAME names a property the helper can answer directly. The empty GetName log at
    // the end shows that Invoke does not forward to it.
    EXPECT_EQ(held->Invoke(DISPID_ACC_NAME, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &params, nullptr,
                           nullptr, nullptr),
              E_NOTIMPL);
    EXPECT_TRUE(helper.CallsOf(L"GetName").empty());
}

// An accelerator in the caption wins over the shortcut: "&file" with Ctrl+O still gives "F". A
// doubled ampersand is a literal character and no accelerator, so "Save && close" falls back to
// the shortcut's text. With neither, the answer is S_FALSE and a null string.
TEST(KeyboardShortcut, TheCaptionsAcceleratorUpperCasedElseTheShortcutsText) {
    const TShortCut ctrlO = ShortCut('O', ssCtrl);
    // The expected text comes from the same conversion function, so the test does not depend on
    // how the key names are spelled.
    const std::wstring ctrlOText = ShortCutToText(ctrlO);
    ASSERT_FALSE(ctrlOText.empty());
    struct Case {
        std::wstring caption;
        TShortCut shortCut;
        HRESULT hr;
        // "<null>" is what TakeText gives for a null BSTR, which keeps a null answer distinct from
        // an empty string.
        std::wstring text;
    } cases[] = {
        {L"&file", 0, S_OK, L"F"},
        {L"&file", ctrlO, S_OK, L"F"},
        {L"Op&en", 0, S_OK, L"E"},
        {L"\u00e4&\u00f6ffnen", 0, S_OK, L"\u00d6"},
        {L"Open", ctrlO, S_OK, ctrlOText},
        {L"Save && close", ctrlO, S_OK, ctrlOText},
        {L"", ctrlO, S_OK, ctrlOText},
        {L"Open", 0, S_FALSE, L"<null>"},
        {L"", 0, S_FALSE, L"<null>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "caption \"" << ::testing::PrintToString(c.caption) << "\" shortcut "
                                          << c.shortCut);
        // A new helper for each case, so no caption or shortcut carries over from the one before.
        THeldHelper held;
        held.Helper().properties = aopShortcut;
        held.Helper().caption = c.caption;
        held.Helper().shortCut = c.shortCut;
        BSTR text = nullptr;
        EXPECT_EQ(held->get_accKeyboardShortcut(ChildId(CHILDID_SELF), &text), c.hr);
        EXPECT_EQ(TakeText(text), c.text);
    }
}

// ---------------------------------------------------------------------------
// Focus, location and hit test
// ---------------------------------------------------------------------------

TEST_F(ThreeChildren, FocusIsTheObjectAChildIdOrTheChildsOwnObject) {
    helper.properties = aopFocus;
    VARIANT focused;
    focused.vt = VT_I4;
    EXPECT_EQ(held->get_accFocus(&focused), S_FALSE) << "no focus information";
    EXPECT_EQ(focused.vt, VT_EMPTY);

    helper.hasFocusInfo = true;
    // With childFocused false the focused index is not used, and the answer is the object itself
    // as CHILDID_SELF.
    helper.childFocused = false;
    ASSERT_EQ(held->get_accFocus(&focused), S_OK);
    EXPECT_EQ(focused.vt, VT_I4);
    EXPECT_EQ(focused.lVal, CHILDID_SELF);

    helper.childFocused = true;
    // Index 1 is reported as child id 2.
    helper.focusedIndex = 1;
    ASSERT_EQ(held->get_accFocus(&focused), S_OK);
    EXPECT_EQ(focused.vt, VT_I4);
    EXPECT_EQ(focused.lVal, 2);

    // Once index 1 has its own helper, the same focus is reported as an object in the variant
    // instead of a number.
    THeldHelper own;
    helper.childHelpers[1] = &own.Helper();
    ASSERT_EQ(held->get_accFocus(&focused), S_OK);
    ASSERT_EQ(focused.vt, VT_DISPATCH);
    EXPECT_EQ(QueryOf<IAccessible>(focused.pdispVal, IID_IAccessible).Get(), own.Accessible());
    // Releases the reference held by the variant; the one QueryOf added for the comparison has
    // already been released by its temporary.
    VariantClear(&focused);
}

TEST_F(ThreeChildren, LocationIsTheElementsScreenRectAsOriginAndSize) {
    helper.properties = aopLocation;
    // Width is 110 - (-30) = 140 and height is 70 - 20 = 50. The negative left edge shows that
    // screen coordinates are passed on with their sign.
    helper.screenRect = TRect{-30, 20, 110, 70};
    long left = 1, top = 1, width = 1, height = 1;
    ASSERT_EQ(held->accLocation(&left, &top, &width, &height, ChildId(CHILDID_SELF)), S_OK);
    EXPECT_EQ(left, -30);
    EXPECT_EQ(top, 20);
    EXPECT_EQ(width, 140);
    EXPECT_EQ(height, 50);
}

// The left and top edges belong to the object and the right and bottom ones do not: (10,20) and
// (109,69) are inside, while x = 110 or y = 70 is outside.
TEST_F(ThreeChildren, HitTestAsksOnlyInsideTheObjectAndAnswersWhatIsThere) {
    helper.properties = aopLocation;
    helper.screenRect = TRect{10, 20, 110, 70};
    struct Case {
        const char* what;
        long x, y;
        // What the helper would answer if asked. The outside cases set a real hit here, so asking
        // by mistake would change the result as well as the log.
        int hit, index;
        HRESULT hr;
        VARTYPE vt;
        long id;
        bool asked;
    } cases[] = {
        {"left of the object", 9, 30, aohtChild, 1, S_FALSE, VT_EMPTY, 0, false},
        {"on the right edge", 110, 30, aohtChild, 1, S_FALSE, VT_EMPTY, 0, false},
        {"below", 50, 70, aohtSelf, 0, S_FALSE, VT_EMPTY, 0, false},
        {"inside on nothing", 50, 30, aohtNone, 0, S_FALSE, VT_EMPTY, 0, true},
        {"inside on the object", 10, 20, aohtSelf, 0, S_OK, VT_I4, CHILDID_SELF, true},
        {"inside on child index 1", 109, 69, aohtChild, 1, S_OK, VT_I4, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        helper.hitTest = c.hit;
        helper.hitIndex = c.index;
        helper.calls.clear();
        VARIANT at;
        EXPECT_EQ(held->accHitTest(c.x, c.y, &at), c.hr);
        EXPECT_EQ(at.vt, c.vt);
        // lVal has a meaning only when the variant holds a number; the other cases expect
        // VT_EMPTY.
        if (c.vt == VT_I4) {
            EXPECT_EQ(at.lVal, c.id);
        }
        // The rectangle is fetched once for the object itself in every case, since the decision
        // whether to ask for a hit depends on it.
        EXPECT_EQ(helper.CallsOf(L"ElementScreenRect"), Calls{L"ElementScreenRect(0)"});
        EXPECT_EQ(helper.CallsOf(L"GetHitTest").size(), c.asked ? 1u : 0u);
    }
}

// ---------------------------------------------------------------------------
// The COM boundary
// ---------------------------------------------------------------------------

TEST_F(ThreeChildren, AnUnansweredBaseOperationEndsTheCallWithFail) {
    // Sends the question on to the base class's own IsSimpleChildElement. The failure there must
    // come back as E_FAIL with a null name and not leave the COM call.
    helper.answersSimpleChild = false;
    BSTR name = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(held->get_accName(ChildId(1), &name), E_FAIL);
    EXPECT_EQ(name, nullptr);

    helper.answersSimpleChild = true;
    helper.answersNextChild = false;
    helper.properties = aopLocation;
    VARIANT end;
    EXPECT_EQ(held->accNavigate(NAVDIR_NEXT, ChildId(1), &end), E_FAIL);
    EXPECT_EQ(end.vt, VT_EMPTY);

    helper.answersNextChild = true;
    // Index 2 is returned to the caller as child id 3.
    helper.nextChildIndex = 2;
    EXPECT_EQ(held->accNavigate(NAVDIR_NEXT, ChildId(1), &end), S_OK) << "the helper goes on working";
    EXPECT_EQ(end.vt, VT_I4);
    EXPECT_EQ(end.lVal, 3);
}

// Goes through the interface call by call and checks that an exception inside the helper turns
// into E_FAIL, with each out value reset from its preset non-empty state.
TEST_F(ThreeChildren, EveryCallReachingARaisingOperationFailsWithClearedOutValues) {
    helper.properties = ~0u;
    helper.screenRect = TRect{0, 0, 100, 100};
    // The recording operations log themselves and then raise before returning their field, so the
    // first one a call reaches ends it.
    helper.throwsEverywhere = true;
    BSTR text = reinterpret_cast<BSTR>(1);
    VARIANT v;
    long count = 5, left = 1, top = 1, width = 1, height = 1;
    TComRef<IDispatch> object;
    HWND window = reinterpret_cast<HWND>(1);
    BSTR newValue = SysAllocString(L"x");

    EXPECT_EQ(held->get_accChildCount(&count), E_FAIL);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(held->get_accParent(object.Put()), E_FAIL);
    EXPECT_FALSE(object);
    EXPECT_EQ(held->get_accChild(ChildId(1), object.Put()), E_FAIL);
    EXPECT_FALSE(object);
    // One loop can cover these getters because they share a signature, which gives the list a
    // single member pointer type.
    for (auto get : {&IAccessible::get_accName, &IAccessible::get_accValue, &IAccessible::get_accDescription,
                     &IAccessible::get_accDefaultAction, &IAccessible::get_accKeyboardShortcut}) {
        // Set again in each round, because the previous call left null and a getter that wrote
        // nothing would otherwise pass.
        text = reinterpret_cast<BSTR>(1);
        EXPECT_EQ((held.Accessible()->*get)(ChildId(1), &text), E_FAIL);
        EXPECT_EQ(text, nullptr);
    }
    for (auto get : {&IAccessible::get_accRole, &IAccessible::get_accState}) {
        v.vt = VT_I4;
        EXPECT_EQ((held.Accessible()->*get)(ChildId(1), &v), E_FAIL);
        EXPECT_EQ(v.vt, VT_EMPTY);
    }
    v.vt = VT_I4;
    EXPECT_EQ(held->get_accFocus(&v), E_FAIL);
    EXPECT_EQ(v.vt, VT_EMPTY);
    // Id 0 is the object itself, the starting point for moving to its first child.
    EXPECT_EQ(held->accNavigate(NAVDIR_FIRSTCHILD, ChildId(0), &v), E_FAIL);
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(held->accHitTest(5, 5, &v), E_FAIL);
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(held->accLocation(&left, &top, &width, &height, ChildId(1)), E_FAIL);
    // The combined bits are zero only if all four values are zero, and each of them started as 1.
    EXPECT_EQ(left | top | width | height, 0);
    EXPECT_EQ(held->accDoDefaultAction(ChildId(1)), E_FAIL);
    EXPECT_EQ(held->put_accValue(ChildId(1), newValue), E_FAIL);
    // GetWindow belongs to IOleWindow and not to IAccessible, so that interface has to be queried
    // from the same object first.
    auto window_ = QueryOf<IOleWindow>(held.Accessible(), IID_IOleWindow);
    ASSERT_TRUE(window_);
    EXPECT_EQ(window_->GetWindow(&window), E_FAIL);
    EXPECT_EQ(window, nullptr);
    SysFreeString(newValue);
}

}  // namespace accessibility_test
