/*
 * Serves IAccessible and IOleWindow calls from assistive tools by turning them into calls on a
 * helper's overridable operations. A typical call checks its out pointer, empties it, enters the
 * exception guard, checks that the owner is live, turns the child id into an index, tests the
 * needed property bit and only then asks the virtual operation. Results travel back as BSTRs,
 * VT_I4 numbers or interface pointers that the caller must free or release. The binding to
 * oleacc.dll is shared by all helpers: it has to be started before parent lookup through windows
 * or WM_GETOBJECT answers can work, and both fall back quietly when it is absent.
 */
#include "ui/foundation/controls/cxAccessibility.h"

#include "platform/controls/menus.h"
#include "platform/rtl/binder.h"
#include "ui/foundation/core/dxCore.h"

#include <memory>

namespace cxacc {

// Null before StartAccessibilityUnit and after FinishAccessibilityUnit, so each use tests the
// pointer before binding through it.
std::unique_ptr<TRuntimeLibrary> oleAcc;

using TAccessibleObjectFromWindowProc = HRESULT(WINAPI*)(HWND, DWORD, REFIID, void**);
using TLresultFromObjectProc = LRESULT(WINAPI*)(REFIID, WPARAM, IUnknown*);

// Runs body; an exception it raises ends the call with E_FAIL after clear
// has emptied the out values. Neither may be reached by an exception from
// outside: this is the boundary to COM callers.
template <class Body, class Clear>
HRESULT Guarded(Body&& body, Clear&& clear) noexcept {
    try {
        return body();
    } catch (...) {
        // The function is noexcept, so an exception escaping from clear would terminate the
        // process; clear may only do work that cannot raise.
        clear();
        return E_FAIL;
    }
}

// The number of a child variant: VT_EMPTY reads as CHILDID_SELF; other
// types than the integer ones are refused.
bool ChildNumber(const VARIANT& value, long& number) {
    // On a refusal number keeps its old value, so callers must test the result first. By-reference
    // variants such as VT_BYREF | VT_I4 match no case and are refused as well.
    switch (value.vt) {
    case VT_EMPTY: number = CHILDID_SELF; return true;
    case VT_I4: number = value.lVal; return true;
    case VT_INT: number = value.intVal; return true;
    // The 16-bit value is widened with its sign, so -1 stays -1 and is caught by the callers'
    // range checks.
    case VT_I2: number = value.iVal; return true;
    default: return false;
    }
}

// The text as a BSTR for the caller to free; nullptr (the empty BSTR) for an
// empty text.
BSTR ToBstr(const std::wstring& text) {
    if (text.empty()) return nullptr;
    BSTR result = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    // nullptr already means an empty text here, so a failed allocation has to be reported
    // separately or the caller would take it for an element without text.
    if (!result) OutOfMemoryError();
    return result;
}

void ClearBstr(BSTR* text) {
    if (!text) return;
    SysFreeString(*text);
    *text = nullptr;
}

// Releases whatever the variant holds, for instance a child interface stored by SetChildVariant.
// The variant must have been initialised before, which is why the methods call VariantInit on
// their out value ahead of the guarded body.
void ClearVariant(VARIANT* value) {
    if (!value) return;
    VariantClear(value);
    VariantInit(value);
}

void ClearDispatch(IDispatch** object) {
    if (!object) return;
    // The pointer may carry a reference already added for the caller. When the call fails the
    // caller gets nothing to release, so that reference is given back here.
    if (*object) (*object)->Release();
    *object = nullptr;
}

void SetI4(VARIANT& value, long number) {
    // VariantInit overwrites without releasing, which allows an uninitialised variant such as the
    // local one in NavigateFromSelf. A variant that already owns a string or interface would leak
    // it.
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = number;
}

// The direction GetNextChildIndex is asked for; false for a NAVDIR_ value
// without one.
bool DirectionOf(long navDir, TcxAccessibilityNavigationDirection& direction) {
    // NAVDIR_FIRSTCHILD and NAVDIR_LASTCHILD have no direction and end in the default case;
    // accNavigate deals with them before it calls this.
    switch (navDir) {
    case NAVDIR_LEFT: direction = andLeft; return true;
    case NAVDIR_UP: direction = andUp; return true;
    case NAVDIR_RIGHT: direction = andRight; return true;
    case NAVDIR_DOWN: direction = andDown; return true;
    case NAVDIR_PREVIOUS: direction = andPrev; return true;
    case NAVDIR_NEXT: direction = andNext; return true;
    default: return false;
    }
}

// The reference added by AccessibleOf passes on with the pointer, so whoever receives the result
// has to release it.
IDispatch* DispatchOf(TcxAccessibilityHelper* helper) {
    IAccessible* accessible = AccessibleOf(helper);
    return accessible ? static_cast<IDispatch*>(accessible) : nullptr;
}

}  // namespace cxacc

IAccessible* AccessibleOf(TcxAccessibilityHelper* helper) {
    if (!helper) return nullptr;
    // A new helper has a count of 0, so the reference is added before the pointer leaves;
    // otherwise the first AddRef and Release pair elsewhere would free the helper while the
    // pointer is still in use.
    helper->AddRef();
    return static_cast<IAccessible*>(helper);
}

LRESULT AccessibleObjectResult(TcxAccessibilityHelper* helper, WPARAM wParam) {
    if (!helper || !cxacc::oleAcc) return 0;
    auto fromObject = cxacc::oleAcc->Bind<cxacc::TLresultFromObjectProc>("LresultFromObject");
    if (!fromObject) return 0;
    // Keeps the helper alive while LresultFromObject works with it. The matching Release below
    // ends only this hold, and it frees the helper if nothing else took a reference in the
    // meantime.
    IAccessible* accessible = AccessibleOf(helper);
    const LRESULT result = fromObject(IID_IAccessible, wParam, accessible);
    accessible->Release();
    // A negative result is a failure code, not an answer for the window message, so it becomes 0
    // like the other cases without an object.
    return result < 0 ? 0 : result;
}

// The holder can exist although the library did not load, so both conditions are tested.
bool OleAccLoaded() { return cxacc::oleAcc && cxacc::oleAcc->Loaded(); }

void StartAccessibilityUnit() { cxacc::oleAcc = std::make_unique<TRuntimeLibrary>(L"oleacc.dll"); }

// After this AccessibleObjectResult answers 0, and get_accParent finds a parent only through
// ParentHelper.
void FinishAccessibilityUnit() { cxacc::oleAcc.reset(); }

// ---------------------------------------------------------------------------
// Construction and queries
// ---------------------------------------------------------------------------

TcxAccessibilityHelper::TcxAccessibilityHelper(TObject* ownerObject) : ownerObject_(ownerObject) {}

TcxAccessibilityHelper::~TcxAccessibilityHelper() = default;

// Climbs until a helper reports no parent. The chain of ParentHelper answers must not form a
// circle, or the loop never ends.
TcxAccessibilityHelper* TcxAccessibilityHelper::GetRootHelper() {
    TcxAccessibilityHelper* root = this;
    while (TcxAccessibilityHelper* parent = root->ParentHelper()) root = parent;
    return root;
}

// Only the invisible bit counts: the base state of 0 therefore reads as visible, and other state
// bits do not change the answer.
bool TcxAccessibilityHelper::IsVisible() { return (ElementState(0) & STATE_SYSTEM_INVISIBLE) == 0; }

// ---------------------------------------------------------------------------
// The virtual operations' base behaviour
// ---------------------------------------------------------------------------

void TcxAccessibilityHelper::DetachFromOwner() { isOwnerObjectLive_ = false; }

// With the base child count of 0 no child id passes the range checks, so this is not reached
// through them. A descendant that overrides ChildHelperCount alone gets here, and the COM call
// then ends with E_FAIL.
bool TcxAccessibilityHelper::IsSimpleChildElement(int) {
    throw EdxException(L"IsSimpleChildElement is not answered by " + ClassName());
}

void TcxAccessibilityHelper::DoDefaultAction(int) {}

// The out values are set even though the answer is false, so a caller never reads an undefined
// index. get_accFocus turns the false into S_FALSE.
bool TcxAccessibilityHelper::GetFocusedChild(bool& isChildFocused, int& childIndex) {
    isChildFocused = false;
    childIndex = -1;
    return false;
}

TcxAccessibilityHelper* TcxAccessibilityHelper::ChildHelper(int) { return nullptr; }

int TcxAccessibilityHelper::ChildHelperCount() { return 0; }

// Asked of the parent by NavigateFromSelf. A parent that supports aopLocation without overriding
// this makes sideways navigation from its child fail with E_FAIL.
int TcxAccessibilityHelper::IndexOfChildHelper(TcxAccessibilityHelper*) {
    throw EdxException(L"IndexOfChildHelper is not answered by " + ClassName());
}

std::wstring TcxAccessibilityHelper::GetDefaultActionDescription(int) { return {}; }

std::wstring TcxAccessibilityHelper::GetDescription(int) { return {}; }

int TcxAccessibilityHelper::GetHitTest(int, int, int& childIndex) {
    childIndex = -1;
    return aohtNone;
}

void TcxAccessibilityHelper::GetKeyboardAccessParameters(int, TShortCut& shortCut, std::wstring& caption) {
    shortCut = 0;
    caption.clear();
}

std::wstring TcxAccessibilityHelper::GetName(int) { return {}; }

HWND TcxAccessibilityHelper::OwnerWindow() { return nullptr; }

TcxAccessibilityHelper* TcxAccessibilityHelper::ParentHelper() { return nullptr; }

int TcxAccessibilityHelper::GetRole(int) { return 0; }

bool TcxAccessibilityHelper::IsSelectable() { return false; }

int TcxAccessibilityHelper::ElementState(int) { return 0; }

// No bits means that the calls tied to a property answer DISP_E_MEMBERNOTFOUND. Name, role and
// state need no bit and are still answered.
TcxAccessibleObjectProperties TcxAccessibilityHelper::GetSupportedProperties(int) { return 0; }

std::wstring TcxAccessibilityHelper::GetValue(int) {
    throw EdxException(L"GetValue is not answered by " + ClassName());
}

int TcxAccessibilityHelper::GetNextChildIndex(int, TcxAccessibilityNavigationDirection) {
    throw EdxException(L"GetNextChildIndex is not answered by " + ClassName());
}

void TcxAccessibilityHelper::SetValue(int, const std::wstring&) {}

// An empty rectangle contains no point, so accHitTest on such an element answers S_FALSE without
// asking GetHitTest.
TRect TcxAccessibilityHelper::ElementScreenRect(int) { return TRect{0, 0, 0, 0}; }

// ---------------------------------------------------------------------------
// Child identifiers
// ---------------------------------------------------------------------------

HRESULT TcxAccessibilityHelper::ResolveChildID(const VARIANT& childId, int& childID) {
    long number = 0;
    // An empty variant passes as CHILDID_SELF, so a client that leaves the id out is asking about
    // the object itself.
    if (!cxacc::ChildNumber(childId, number)) return E_INVALIDARG;
    if (number == CHILDID_SELF) {
        childID = 0;
        return S_OK;
    }
    // Negative ids name nothing here (the system's own negative ids are
    // object ids, not children).
    if (number < 0 || number > ChildHelperCount()) return E_INVALIDARG;
    // Ids count from 1 and indexes from 0: with 5 children, id 3 gives index 2 and id 6 was
    // refused above. The range check comes first so that IsSimpleChildElement is only asked about
    // an index within the reported count.
    int index = static_cast<int>(number) - 1;
    if (!IsSimpleChildElement(index)) return E_INVALIDARG;
    childID = index;
    return S_OK;
}

void TcxAccessibilityHelper::SetChildVariant(int n, VARIANT& result) {
    // n = 0 is the object itself and skips the lookup, which would otherwise ask about index -1.
    if (n >= 1 && !IsSimpleChildElement(n - 1)) {
        // A child that is not simple but has no helper to offer falls through and is reported by
        // its number instead.
        if (IDispatch* child = cxacc::DispatchOf(ChildHelper(n - 1))) {
            VariantInit(&result);
            result.vt = VT_DISPATCH;
            // DispatchOf has already added the reference that the variant now owns; VariantClear
            // on it gives that reference back.
            result.pdispVal = child;
            return;
        }
    }
    cxacc::SetI4(result, n);
}

// ---------------------------------------------------------------------------
// IUnknown
// ---------------------------------------------------------------------------

HRESULT TcxAccessibilityHelper::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    // The three interfaces share the IAccessible pointer. The class inherits IUnknown along
    // several paths, so a fixed one must be chosen: COM clients compare IUnknown pointers to tell
    // whether two interfaces belong to the same object.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IAccessible)) {
        *object = static_cast<IAccessible*>(this);
    } else if (IsEqualIID(iid, IID_IOleWindow)) {
        *object = static_cast<IOleWindow*>(this);
    } else if (IsEqualIID(iid, IID_IcxAccessibilityHelper)) {
        *object = static_cast<IcxAccessibilityHelper*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The reference belongs to the caller. For a helper just made it raises the count from 0 to 1
    // and so begins its held life.
    AddRef();
    return S_OK;
}

ULONG TcxAccessibilityHelper::AddRef() { return ++refCount_; }

ULONG TcxAccessibilityHelper::Release() {
    // The new count is kept in a local because Free destroys the object, after which refCount_ can
    // no longer be read.
    ULONG count = --refCount_;
    if (count == 0) Free();
    return count;
}

// ---------------------------------------------------------------------------
// IDispatch
// ---------------------------------------------------------------------------

HRESULT TcxAccessibilityHelper::GetTypeInfoCount(UINT* count) {
    // The count is set to 0 even though the call fails, so a client that ignores the result sees
    // no type information to ask for.
    if (count) *count = 0;
    return E_NOTIMPL;
}

HRESULT TcxAccessibilityHelper::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT TcxAccessibilityHelper::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

// Calls by name or dispatch id are not served; clients have to use the IAccessible methods
// directly.
HRESULT TcxAccessibilityHelper::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return E_NOTIMPL;
}

// ---------------------------------------------------------------------------
// IAccessible
// ---------------------------------------------------------------------------

HRESULT TcxAccessibilityHelper::get_accParent(IDispatch** parent) {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    return cxacc::Guarded(
        [&]() -> HRESULT {
            // The out pointer was emptied above, so a helper whose owner is gone answers S_OK with
            // no parent and does not reach the virtual operations.
            if (!isOwnerObjectLive_) return S_OK;
            // A parent helper takes precedence over the window. Only a topmost helper looks to the
            // system for the object of the surrounding window.
            if (TcxAccessibilityHelper* parentHelper = ParentHelper()) {
                *parent = cxacc::DispatchOf(parentHelper);
            } else if (HWND window = OwnerWindow()) {
                auto fromWindow = cxacc::oleAcc ? cxacc::oleAcc->Bind<cxacc::TAccessibleObjectFromWindowProc>(
                                                      "AccessibleObjectFromWindow")
                                                : nullptr;
                if (fromWindow) {
                    // GetParent answers a popup's owner: only a child
                    // window's parent is its container.
                    HWND container = (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) ? GetParent(window)
                                                                                        : GetDesktopWindow();
                    void* object = nullptr;
                    // AccessibleObjectFromWindow hands over an interface with its reference
                    // already added. That reference goes straight to the caller, so no AddRef
                    // follows here.
                    if (SUCCEEDED(fromWindow(container, OBJID_WINDOW, IID_IAccessible, &object)) && object)
                        *parent = static_cast<IDispatch*>(static_cast<IAccessible*>(object));
                }
            }
            // Reached with nullptr when there is neither a parent helper nor a window, or when the
            // oleacc.dll function is missing or fails.
            return *parent ? S_OK : S_FALSE;
        },
        [&] { cxacc::ClearDispatch(parent); });
}

HRESULT TcxAccessibilityHelper::get_accChildCount(long* count) {
    if (!count) return E_POINTER;
    return cxacc::Guarded(
        [&]() -> HRESULT {
            if (isOwnerObjectLive_) *count = ChildHelperCount();
            return S_OK;
        },
        [&] { *count = 0; });
}

HRESULT TcxAccessibilityHelper::get_accChild(VARIANT childId, IDispatch** child) {
    if (!child) return E_POINTER;
    *child = nullptr;
    return cxacc::Guarded(
        [&]() -> HRESULT {
            if (!isOwnerObjectLive_) return S_OK;
            long number = 0;
            if (childId.vt == VT_EMPTY || !cxacc::ChildNumber(childId, number)) return E_INVALIDARG;
            // The object itself is no child of its own.
            if (number < 1 || number > ChildHelperCount()) return E_INVALIDARG;
            int index = static_cast<int>(number) - 1;
            // A simple child has no object of its own. S_FALSE with a null pointer tells the
            // client to keep asking this helper, passing the child's id.
            if (IsSimpleChildElement(index)) return S_FALSE;
            *child = cxacc::DispatchOf(ChildHelper(index));
            return *child ? S_OK : S_FALSE;
        },
        [&] { cxacc::ClearDispatch(child); });
}

// The properties of one element: the owner checked, the child resolved and
// the property required (none when 0) before body answers for that child;
// clear empties the out values when anything on the way raises.
template <class Body, class Clear>
HRESULT TcxAccessibilityHelper::ChildProperty(const VARIANT& childId, TcxAccessibleObjectProperties required,
                                              Body&& body, Clear&& clear) {
    return cxacc::Guarded(
        [&]() -> HRESULT {
            // Callers empty their out values before coming here, so leaving early still hands back
            // defined, empty results.
            if (!isOwnerObjectLive_) return S_OK;
            int childID = 0;
            HRESULT resolved = ResolveChildID(childId, childID);
            if (resolved != S_OK) return resolved;
            // Tests the bit of the element asked for, not of the whole object. With required
            // aopValue (0x20), supported bits 0x28 pass, while 0x08 alone is refused.
            if (required && (GetSupportedProperties(childID) & required) == 0) return DISP_E_MEMBERNOTFOUND;
            return body(childID);
        },
        clear);
}

// The text properties: the text asked for, S_FALSE for an empty one unless
// an empty text is a valid answer.
template <class Get>
HRESULT TcxAccessibilityHelper::TextProperty(const VARIANT& childId, BSTR* text,
                                             TcxAccessibleObjectProperties required, bool emptyIsOk, Get&& get) {
    if (!text) return E_POINTER;
    *text = nullptr;
    return ChildProperty(
        childId, required,
        [&](int childID) -> HRESULT {
            *text = cxacc::ToBstr(get(childID));
            // An empty text gives nullptr in both cases and only the code differs: value and
            // default action answer S_OK, while name, description and shortcut answer S_FALSE.
            return *text || emptyIsOk ? S_OK : S_FALSE;
        },
        [&] { cxacc::ClearBstr(text); });
}

HRESULT TcxAccessibilityHelper::get_accName(VARIANT childId, BSTR* name) {
    // Passes 0 as the required property, so a name can be asked of an element that supports none.
    return TextProperty(childId, name, 0, false, [&](int id) { return GetName(id); });
}

HRESULT TcxAccessibilityHelper::get_accValue(VARIANT childId, BSTR* value) {
    return TextProperty(childId, value, aopValue, true, [&](int id) { return GetValue(id); });
}

HRESULT TcxAccessibilityHelper::get_accDescription(VARIANT childId, BSTR* description) {
    return TextProperty(childId, description, aopDescription, false, [&](int id) { return GetDescription(id); });
}

HRESULT TcxAccessibilityHelper::get_accDefaultAction(VARIANT childId, BSTR* action) {
    return TextProperty(childId, action, aopDefaultAction, true,
                        [&](int id) { return GetDefaultActionDescription(id); });
}

HRESULT TcxAccessibilityHelper::get_accKeyboardShortcut(VARIANT childId, BSTR* shortcut) {
    return TextProperty(
        childId, shortcut, aopShortcut, false,
        [&](int id) {
            TShortCut shortCut = 0;
            std::wstring caption;
            GetKeyboardAccessParameters(id, shortCut, caption);
            // A hotkey found in the caption decides the answer and the shortcut is ignored: hotkey
            // 's' gives the text "S". Without one, the text comes from the shortcut value.
            if (wchar_t hotkey = GetHotkey(caption)) {
                wchar_t upper[1] = {hotkey};
                CharUpperBuffW(upper, 1);
                return std::wstring(1, upper[0]);
            }
            return ShortCutToText(shortCut);
        });
}

HRESULT TcxAccessibilityHelper::get_accRole(VARIANT childId, VARIANT* role) {
    if (!role) return E_POINTER;
    // Makes the variant VT_EMPTY first, because the caller's memory may be uninitialised and
    // ClearVariant would otherwise try to release garbage when the call fails.
    VariantInit(role);
    return ChildProperty(
        childId, 0,
        [&](int childID) -> HRESULT {
            cxacc::SetI4(*role, GetRole(childID));
            return S_OK;
        },
        [&] { cxacc::ClearVariant(role); });
}

HRESULT TcxAccessibilityHelper::get_accState(VARIANT childId, VARIANT* state) {
    if (!state) return E_POINTER;
    VariantInit(state);
    return ChildProperty(
        childId, 0,
        [&](int childID) -> HRESULT {
            cxacc::SetI4(*state, ElementState(childID));
            return S_OK;
        },
        [&] { cxacc::ClearVariant(state); });
}

HRESULT TcxAccessibilityHelper::get_accHelp(VARIANT, BSTR* help) {
    // Unsupported properties still empty their out values, so a client cannot mistake leftover
    // memory for a string to free.
    if (help) *help = nullptr;
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT TcxAccessibilityHelper::get_accHelpTopic(BSTR* helpFile, VARIANT, long* topic) {
    if (helpFile) *helpFile = nullptr;
    if (topic) *topic = 0;
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT TcxAccessibilityHelper::get_accSelection(VARIANT* selected) {
    if (selected) VariantInit(selected);
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT TcxAccessibilityHelper::accSelect(long, VARIANT) { return DISP_E_MEMBERNOTFOUND; }

HRESULT TcxAccessibilityHelper::put_accName(VARIANT, BSTR) { return DISP_E_MEMBERNOTFOUND; }

HRESULT TcxAccessibilityHelper::get_accFocus(VARIANT* focused) {
    if (!focused) return E_POINTER;
    VariantInit(focused);
    return cxacc::Guarded(
        [&]() -> HRESULT {
            if (!isOwnerObjectLive_) return S_OK;
            // Focus is a matter of the whole object, so the bit is asked of ChildID 0 and not of a
            // particular child.
            if ((GetSupportedProperties(0) & aopFocus) == 0) return DISP_E_MEMBERNOTFOUND;
            bool isChildFocused = false;
            int childIndex = 0;
            if (!GetFocusedChild(isChildFocused, childIndex)) return S_FALSE;
            // Turns the index back into an id: focused child index 2 becomes id 3, or that child's
            // own interface if it has a helper. Focus on the object itself becomes id 0.
            SetChildVariant(isChildFocused ? childIndex + 1 : CHILDID_SELF, *focused);
            return S_OK;
        },
        [&] { cxacc::ClearVariant(focused); });
}

HRESULT TcxAccessibilityHelper::accLocation(long* left, long* top, long* width, long* height, VARIANT childId) {
    if (!left || !top || !width || !height) return E_POINTER;
    // Used twice: at once, so that each early exit leaves zeros, and again by the guard if the
    // body raises.
    auto clear = [&] { *left = *top = *width = *height = 0; };
    clear();
    return ChildProperty(
        childId, aopLocation,
        [&](int childID) -> HRESULT {
            // The rectangle holds edges while the client expects a size: left 10, top 20, right
            // 110, bottom 50 is answered as 10, 20, 100, 30.
            TRect bounds = ElementScreenRect(childID);
            *left = bounds.left;
            *top = bounds.top;
            *width = bounds.right - bounds.left;
            *height = bounds.bottom - bounds.top;
            return S_OK;
        },
        clear);
}

// An object does not know its siblings, so the question goes to the parent with this helper's own
// id as the starting point. A missing parent, a parent whose owner is gone or one without
// aopLocation means there is nowhere to go.
HRESULT TcxAccessibilityHelper::NavigateFromSelf(long navDir, VARIANT* end) {
    TcxAccessibilityHelper* parent = ParentHelper();
    if (!parent || !parent->IsOwnerObjectLive() || (parent->GetSupportedProperties(0) & aopLocation) == 0)
        return S_FALSE;
    VARIANT start;
    // If this helper is at index 2, the start is id 3; the parent's accNavigate turns that back
    // into index 2 and looks for its neighbour.
    cxacc::SetI4(start, parent->IndexOfChildHelper(this) + 1);
    // The parent's call has its own guard, so an exception there arrives as E_FAIL. Each answer
    // other than S_OK is reduced to S_FALSE, with end emptied.
    if (static_cast<IAccessible*>(parent)->accNavigate(navDir, start, end) == S_OK) return S_OK;
    cxacc::ClearVariant(end);
    return S_FALSE;
}

HRESULT TcxAccessibilityHelper::accNavigate(long navDir, VARIANT start, VARIANT* end) {
    if (!end) return E_POINTER;
    VariantInit(end);
    return cxacc::Guarded(
        [&]() -> HRESULT {
            if (!isOwnerObjectLive_) return S_OK;
            long from = 0;
            if (!cxacc::ChildNumber(start, from)) return E_INVALIDARG;
            if (navDir == NAVDIR_FIRSTCHILD || navDir == NAVDIR_LASTCHILD) {
                // First and last child are only defined for the object itself; a simple child has
                // no children to step into.
                if (from != CHILDID_SELF) return E_INVALIDARG;
                if ((GetSupportedProperties(0) & aopLocation) == 0) return DISP_E_MEMBERNOTFOUND;
                int count = ChildHelperCount();
                if (count <= 0) return S_FALSE;
                // With 4 children the ids asked for are 1 and 4. SetChildVariant decides whether
                // the client gets that number or the child's own interface.
                SetChildVariant(navDir == NAVDIR_FIRSTCHILD ? 1 : count, *end);
                return S_OK;
            }
            TcxAccessibilityNavigationDirection direction;
            if (!cxacc::DirectionOf(navDir, direction)) return E_INVALIDARG;
            // Comes before this object's own aopLocation test, because moving from the object
            // itself depends on the parent's support and not on this helper's.
            if (from == CHILDID_SELF) return NavigateFromSelf(navDir, end);
            if (from < 0 || from > ChildHelperCount()) return E_INVALIDARG;
            if ((GetSupportedProperties(0) & aopLocation) == 0) return DISP_E_MEMBERNOTFOUND;
            int current = static_cast<int>(from) - 1;
            int next = GetNextChildIndex(current, direction);
            // GetNextChildIndex signals the edge by returning the index it was given. Without this
            // test the client would be sent to the same child again and could loop.
            if (next == current) return S_FALSE;
            SetChildVariant(next + 1, *end);
            return S_OK;
        },
        [&] { cxacc::ClearVariant(end); });
}

HRESULT TcxAccessibilityHelper::accHitTest(long left, long top, VARIANT* child) {
    if (!child) return E_POINTER;
    VariantInit(child);
    return cxacc::Guarded(
        [&]() -> HRESULT {
            if (!isOwnerObjectLive_) return S_OK;
            if ((GetSupportedProperties(0) & aopLocation) == 0) return DISP_E_MEMBERNOTFOUND;
            TRect bounds = ElementScreenRect(0);
            // Points outside the object skip GetHitTest altogether. PtInRect leaves out the right
            // and bottom edges, so a rectangle from 0 to 100 contains 99 but not 100.
            if (PtInRect(&bounds, POINT{left, top})) {
                int childIndex = 0;
                switch (GetHitTest(left, top, childIndex)) {
                case aohtSelf: cxacc::SetI4(*child, CHILDID_SELF); break;
                case aohtChild: SetChildVariant(childIndex + 1, *child); break;
                default: break;
                }
            }
            // The variant stays VT_EMPTY when nothing was hit, and its type is what tells that
            // apart from a hit on the object itself, which is VT_I4 with 0.
            return child->vt != VT_EMPTY ? S_OK : S_FALSE;
        },
        [&] { cxacc::ClearVariant(child); });
}

HRESULT TcxAccessibilityHelper::accDoDefaultAction(VARIANT childId) {
    return ChildProperty(
        childId, aopDefaultAction,
        [&](int childID) -> HRESULT {
            // The action may do anything, including ending the owner, so nothing after it touches
            // the owner or the virtual operations.
            DoDefaultAction(childID);
            return S_OK;
        },
        [] {});
}

HRESULT TcxAccessibilityHelper::put_accValue(VARIANT childId, BSTR value) {
    return ChildProperty(
        childId, aopValue,
        [&](int childID) -> HRESULT {
            // The length comes from the BSTR itself, so characters after an embedded null are
            // kept. A null BSTR is the usual form of an empty string and sets an empty text.
            SetValue(childID, value ? std::wstring(value, SysStringLen(value)) : std::wstring());
            return S_OK;
        },
        [] {});
}

// ---------------------------------------------------------------------------
// IOleWindow and IcxAccessibilityHelper
// ---------------------------------------------------------------------------

HRESULT TcxAccessibilityHelper::GetWindow(HWND* window) {
    if (!window) return E_POINTER;
    *window = nullptr;
    return cxacc::Guarded(
        [&]() -> HRESULT {
            // Once the owner is gone the window stays null and the call still succeeds, so clients
            // have to check the handle and not just the result.
            if (isOwnerObjectLive_) *window = OwnerWindow();
            return S_OK;
        },
        [&] { *window = nullptr; });
}

// Accepts the request and ignores it; no help mode is kept.
HRESULT TcxAccessibilityHelper::ContextSensitiveHelp(BOOL) { return S_OK; }

void TcxAccessibilityHelper::OwnerDestroyed() {
    try {
        // Virtual, so a descendant's override runs here. If it raises before reaching the base
        // version, the flag is still unset, which is why it is cleared once more after the
        // handler.
        DetachFromOwner();
    } catch (...) {
    }
    // The owner is gone whatever a descendant's detach did.
    isOwnerObjectLive_ = false;
}
