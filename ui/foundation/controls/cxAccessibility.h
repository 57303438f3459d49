// The accessibility helper: one object of the library (a bar, an item link,
// a navigation-bar element) answered to screen readers and other assistive
// tools through the system's accessibility interface (IAccessible) and
// IOleWindow.
//
// TcxAccessibilityHelper is a real COM object over the platform's IUnknown,
// IDispatch, IAccessible and IOleWindow, with its own reference count: it is
// made with a count of 0 and freed by the last Release. The object it
// describes (its owner) holds it through an interface and, when the owner
// goes first, tells it so (IcxAccessibilityHelper::OwnerDestroyed, which
// calls DetachFromOwner); from then on every accessible call answers S_OK
// with an empty result and never reaches the owner.
//
// Every IAccessible call is translated into the virtual operations below,
// which descendants override; the base answers that there is nothing to
// report. No exception leaves a COM method: an exception raised by a
// virtual operation ends the call with E_FAIL and its out values cleared.
// Strings are handed out as BSTRs the caller frees, interfaces with a
// reference added.
//
// Child identifiers: a child id n >= 1 of a call names the child at index
// n - 1. A simple child (an element without a helper of its own) is answered
// by this helper with ChildID = n - 1; a child with its own helper must be
// asked itself (E_INVALIDARG here). Child id 0 (CHILDID_SELF) is the object
// itself, and is passed as ChildID 0 too: ChildID 0 stands for both the
// object and its first simple child, so descendants with simple children
// must be written so that this does not matter.
//
// The unit's start binds "oleacc.dll" through the class library's run-time
// binder; without it (or its "AccessibleObjectFromWindow") a helper without
// a parent helper has no parent. Window thread only.
#pragma once

#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/shortcuts.h"

#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <atomic>
#include <string>

class TcxAccessibilityHelper;

// What the owner of a helper uses to reach it and to tell it that the owner
// is gone. Answered by the helper's COM QueryInterface.
struct IcxAccessibilityHelper : public IUnknown {
    // The helper object itself (no reference added).
    virtual TcxAccessibilityHelper* STDMETHODCALLTYPE GetHelper() = 0;
    // Calls the helper's DetachFromOwner. Raises nothing.
    virtual void STDMETHODCALLTYPE OwnerDestroyed() = 0;

protected:
    ~IcxAccessibilityHelper() = default;
};

// {D4890860-09B2-4648-BD9E-DFFBD140E5F1}
inline constexpr IID IID_IcxAccessibilityHelper = {
    0xD4890860, 0x09B2, 0x4648, {0xBD, 0x9E, 0xDF, 0xFB, 0xD1, 0x40, 0xE5, 0xF1}};

// The properties an element supports (GetSupportedProperties); an
// IAccessible call that needs one the element lacks answers
// DISP_E_MEMBERNOTFOUND.
enum TcxAccessibleObjectProperty : unsigned {
    aopDefaultAction = 0x01,  // get_accDefaultAction, accDoDefaultAction
    aopDescription = 0x02,    // get_accDescription
    aopFocus = 0x04,          // get_accFocus
    aopLocation = 0x08,       // accLocation, accHitTest, accNavigate
    aopShortcut = 0x10,       // get_accKeyboardShortcut
    aopValue = 0x20,          // get_accValue, put_accValue
};
using TcxAccessibleObjectProperties = unsigned;

// The direction GetNextChildIndex is asked for, from the NAVDIR_ value of
// accNavigate.
enum TcxAccessibilityNavigationDirection {
    andLeft,   // NAVDIR_LEFT
    andUp,     // NAVDIR_UP
    andRight,  // NAVDIR_RIGHT
    andDown,   // NAVDIR_DOWN
    andPrev,   // NAVDIR_PREVIOUS
    andNext,   // NAVDIR_NEXT
};

// Answers of GetHitTest.
enum TcxAccessibleObjectHitTest { aohtNone, aohtSelf, aohtChild };

class TcxAccessibilityHelper : public TObject,
                               public IAccessible,
                               public IOleWindow,
                               public IcxAccessibilityHelper {
    AE_CLASS(TcxAccessibilityHelper, TObject)
    AE_CONSTRUCTORS(TcxAccessibilityHelper, TConstructorArgs<TObject*>)
public:
    // --- Construction -----------------------------------------------------
    // Describes ownerObject; the owner is live until DetachFromOwner. The
    // count starts at 0: the first QueryInterface (or AddRef) holds it.
    explicit TcxAccessibilityHelper(TObject* ownerObject);
    ~TcxAccessibilityHelper() override;

    // --- Queries ----------------------------------------------------------
    TObject* OwnerObject() const { return ownerObject_; }
    // False once DetachFromOwner has run: the owner must not be touched.
    bool IsOwnerObjectLive() const { return isOwnerObjectLive_; }
    // The topmost helper reached through ParentHelper (this one at the root).
    TcxAccessibilityHelper* GetRootHelper();
    // Whether ElementState (0) lacks STATE_SYSTEM_INVISIBLE.
    bool IsVisible();

    // --- The virtual operations, in slot order ----------------------------
    // ChildID is 0 for the object itself, otherwise the 0-based index of a
    // simple child; ChildIndex and Index are 0-based child positions.

    // Clears IsOwnerObjectLive.
    virtual void DetachFromOwner();
    // Whether the child at index is a simple element (answered by this
    // helper) rather than one with its own helper. The base raises
    // EdxException: a descendant that reports children answers it.
    virtual bool IsSimpleChildElement(int index);
    virtual void DoDefaultAction(int childID);
    // False when there is no focus information; true with isChildFocused
    // and childIndex telling which element has the focus.
    virtual bool GetFocusedChild(bool& isChildFocused, int& childIndex);
    // The helper of the child at index (nullptr in the base).
    virtual TcxAccessibilityHelper* ChildHelper(int index);
    virtual int ChildHelperCount();
    // The position of child among the children. The base raises
    // EdxException.
    virtual int IndexOfChildHelper(TcxAccessibilityHelper* child);
    virtual std::wstring GetDefaultActionDescription(int childID);
    virtual std::wstring GetDescription(int childID);
    // What is at the screen point: aohtNone, aohtSelf, or aohtChild with
    // childIndex set.
    virtual int GetHitTest(int screenX, int screenY, int& childIndex);
    // The element's shortcut and caption; the caption's accelerator wins.
    virtual void GetKeyboardAccessParameters(int childID, TShortCut& shortCut, std::wstring& caption);
    virtual std::wstring GetName(int childID);
    virtual HWND OwnerWindow();
    virtual TcxAccessibilityHelper* ParentHelper();
    // A ROLE_SYSTEM_ constant (0 in the base).
    virtual int GetRole(int childID);
    // Used by keyboard navigation of descendants; false in the base.
    virtual bool IsSelectable();
    // STATE_SYSTEM_ bits (0 in the base).
    virtual int ElementState(int childID);
    virtual TcxAccessibleObjectProperties GetSupportedProperties(int childID);
    // The base raises EdxException (only asked with aopValue supported).
    virtual std::wstring GetValue(int childID);
    // The index of the child next to childIndex in direction (childIndex
    // itself when there is none). The base raises EdxException (only asked
    // with aopLocation supported and children reported).
    virtual int GetNextChildIndex(int childIndex, TcxAccessibilityNavigationDirection direction);
    virtual void SetValue(int childID, const std::wstring& value);
    // The element's screen rectangle ((0, 0, 0, 0) in the base).
    virtual TRect ElementScreenRect(int childID);

    // --- IUnknown -----------------------------------------------------------
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // --- IDispatch: not implemented (E_NOTIMPL) ------------------------------
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argError) override;

    // --- IAccessible --------------------------------------------------------
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT childId, IDispatch** child) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT childId, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT childId, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT childId, BSTR* description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT childId, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT childId, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT childId, BSTR* help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* helpFile, VARIANT childId, long* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT childId, BSTR* shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focused) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selected) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT childId, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT childId) override;
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT childId) override;
    HRESULT STDMETHODCALLTYPE accNavigate(long navDir, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT childId) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT childId, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT childId, BSTR value) override;

    // --- IOleWindow ---------------------------------------------------------
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enterMode) override;

    // --- IcxAccessibilityHelper ---------------------------------------------
    TcxAccessibilityHelper* STDMETHODCALLTYPE GetHelper() override { return this; }
    void STDMETHODCALLTYPE OwnerDestroyed() override;

private:
    // The child id of a call turned into a ChildID: S_OK, or E_INVALIDARG.
    HRESULT ResolveChildID(const VARIANT& childId, int& childID);
    // Puts child id n into result: VT_I4 n, or VT_DISPATCH with the child's
    // own helper when n names a child that is not simple.
    void SetChildVariant(int n, VARIANT& result);
    HRESULT NavigateFromSelf(long navDir, VARIANT* end);
    template <class Body, class Clear>
    HRESULT ChildProperty(const VARIANT& childId, TcxAccessibleObjectProperties required, Body&& body,
                          Clear&& clear);
    template <class Get>
    HRESULT TextProperty(const VARIANT& childId, BSTR* text, TcxAccessibleObjectProperties required,
                         bool emptyIsOk, Get&& get);

    TObject* ownerObject_;
    bool isOwnerObjectLive_ = true;
    std::atomic<ULONG> refCount_{0};
};

// The IAccessible of helper with a reference added (nullptr for nullptr).
IAccessible* AccessibleOf(TcxAccessibilityHelper* helper);

// The answer to WM_GETOBJECT (with its wParam) that hands helper's
// IAccessible to the client (LresultFromObject); 0 without helper or
// without "oleacc.dll", so the window's default answer applies.
LRESULT AccessibleObjectResult(TcxAccessibilityHelper* helper, WPARAM wParam);

// Whether "oleacc.dll" was loaded at the unit's start (and is not made
// missing by the binder's seam).
bool OleAccLoaded();

// Loads "oleacc.dll" by name; the end frees it. Window thread only.
void StartAccessibilityUnit();
void FinishAccessibilityUnit();
