// The interface through which the keyboard navigation of the bars and the
// owners of bar objects reach the objects' accessibility helpers (the
// helpers themselves live in ui/bars/access), and the holder each owner keeps
// its helper in.
//
// A helper is a COM object of the foundation's accessibility helper with its
// own reference count. Its owner (a dock site, a bar window, the toolbar's
// mark, caption buttons, an item link or an item control) makes it on the
// first request through its helper-class query and holds it with one
// reference; when the owner goes, the helper is told so (OwnerDestroyed) and
// the owner's reference is given back (dxBarReleaseAccessibilityHelper), so a
// helper that a screen reader still holds outlives its owner without
// reaching it. Helpers handed out by the operations below carry no added
// reference: their owners hold them. Window thread only.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/shortcuts.h"
#include "ui/foundation/controls/cxAccessibility.h"

#include <string>

class TCustomdxBarControl;
class TdxBarManager;

// What a key-tip container would hand out to batch the changes of its
// key-tip windows. No bar object of the program supplies one.
class IdxBarKeyTipWindowsManager : public IUnknown {
public:
    virtual void STDMETHODCALLTYPE BeginUpdate() = 0;
    virtual void STDMETHODCALLTYPE EndUpdate() = 0;
    // A window showing text (upper case) at basePoint, placed by the
    // alignment values; nil when none could be made.
    virtual HWND STDMETHODCALLTYPE CreateKeyTipWindow(const wchar_t* text, TPoint basePoint, BYTE horzAlign,
                                                      BYTE vertAlign, BYTE flags) = 0;
    virtual void STDMETHODCALLTYPE DestroyKeyTipWindow(HWND wnd) = 0;

protected:
    ~IdxBarKeyTipWindowsManager() = default;
};

// The bar side of an accessibility helper; each method forwards to the
// helper's operation of the same name (ui/bars/access/dxBarAccessibility.h).
class IdxBarAccessibilityHelper : public IcxAccessibilityHelper {
public:
    virtual bool STDMETHODCALLTYPE SupportsKeyTips(IdxBarKeyTipWindowsManager*& manager) = 0;
    virtual bool STDMETHODCALLTYPE AllowsChildNavigation(WORD key) = 0;
    // The helper object itself (a TdxBarAccessibilityHelper of the access
    // wing, which answers with that type).
    virtual TcxAccessibilityHelper* STDMETHODCALLTYPE GetBarAccessibilityObject() = 0;
    virtual TdxBarManager* STDMETHODCALLTYPE GetBarManager() = 0;
    virtual IdxBarAccessibilityHelper* STDMETHODCALLTYPE GetSelectionRoot() = 0;
    virtual void STDMETHODCALLTYPE NavigateFrom(TcxAccessibilityNavigationDirection direction,
                                                IdxBarAccessibilityHelper*& object) = 0;
    virtual IdxBarAccessibilityHelper* STDMETHODCALLTYPE GetRootNavigationObject() = 0;
    virtual bool STDMETHODCALLTYPE ProcessNavigationKey(WORD& key, TShiftState shift) = 0;
    virtual bool STDMETHODCALLTYPE IsNavigationKeyFor(WORD key) = 0;
    virtual bool STDMETHODCALLTYPE IsCurrentSelection() = 0;
    virtual void STDMETHODCALLTYPE GetNextSelectableObject(TShiftState shift, IdxBarAccessibilityHelper*& object) = 0;
    virtual void STDMETHODCALLTYPE Select(bool setFocus) = 0;
    virtual void STDMETHODCALLTYPE Unselect(IdxBarAccessibilityHelper* nextSelected) = 0;

protected:
    ~IdxBarAccessibilityHelper() = default;
};

// {5AE17753-A04D-4496-B5A3-08B2CEDE40F7}
inline constexpr IID IID_IdxBarAccessibilityHelper = {
    0x5AE17753, 0xA04D, 0x4496, {0xB5, 0xA3, 0x08, 0xB2, 0xCE, 0xDE, 0x40, 0xF7}};

// Tells helper that its owner is gone (OwnerDestroyed through
// IcxAccessibilityHelper), then gives back the owner's reference; helper is
// nil afterwards. Nothing happens for nil.
void dxBarReleaseAccessibilityHelper(IdxBarAccessibilityHelper*& helper);

// The helper an owner keeps: made on the first Get from the owner's
// helper-class query, released with the holder (or by Release).
class TdxBarAccessibilityHelperHolder {
public:
    TdxBarAccessibilityHelperHolder() = default;
    ~TdxBarAccessibilityHelperHolder() { Release(); }
    TdxBarAccessibilityHelperHolder(const TdxBarAccessibilityHelperHolder&) = delete;
    TdxBarAccessibilityHelperHolder& operator=(const TdxBarAccessibilityHelperHolder&) = delete;

    // The helper, made first (an instance of helperClass, a descendant of
    // the bar helper, describing owner) when there is none yet.
    IdxBarAccessibilityHelper* Get(TClass helperClass, TObject* owner);
    // The helper when one was made, else nil.
    IdxBarAccessibilityHelper* Made() const { return helper_; }
    void Release() { dxBarReleaseAccessibilityHelper(helper_); }

private:
    IdxBarAccessibilityHelper* helper_ = nullptr;
};

// Supplies the key-tip container of a window before the managers are asked;
// nothing in the program sets it.
using TdxBarGetKeyTipContainerHook = void (*)(HWND wnd, IdxBarAccessibilityHelper*& helper);
extern TdxBarGetKeyTipContainerHook dxBarGetKeyTipContainerHook;

// The helper classes by name. The owners' helper-class queries live with the
// owners, below the helpers' wing (ui/bars/access), so each names the class
// it makes; the access unit registers its helper classes as the bars start
// and withdraws them as they end. nil for a name not registered.
void dxBarRegisterAccessibilityHelperClass(TClass helperClass);
void dxBarUnregisterAccessibilityHelperClass(TClass helperClass);
TClass dxBarAccessibilityHelperClass(const std::wstring& className);

// ---------------------------------------------------------------------------
// The navigation controller as the helpers and the bar windows reach it
// ---------------------------------------------------------------------------

// The operations of the keyboard navigation controller
// (access/dxBarNavigationController.h) that the helpers and the bar
// windows call. Objects are passed without added references.
class IdxBarNavigationController {
public:
    // The object keyboard navigation works from: the selected item control
    // of the bar window navigated in when it has one, else the selected
    // object; nil when there is none.
    virtual IdxBarAccessibilityHelper* GetSelectedObject() = 0;
    // The selected object and its parent (both nil: nothing is selected).
    virtual void SetSelection(IdxBarAccessibilityHelper* object, IdxBarAccessibilityHelper* parent) = 0;
    // object is going: it is no longer selected, nor is the selected object
    // when object was its parent, and key tips shown for it close.
    virtual void ForgetObject(IdxBarAccessibilityHelper* object) = 0;
    // oldObject unselected in favour of newObject, then newObject selected
    // (byTab passed on as its Select's focus flag).
    virtual void ChangeSelection(bool byTab, IdxBarAccessibilityHelper* newObject,
                                 IdxBarAccessibilityHelper* oldObject) = 0;
    // One key-down of the current mode; parent and selected default to the
    // current selection parent and selected object when nil.
    virtual void HandleKey(WORD key, TShiftState shift, IdxBarAccessibilityHelper* parent = nullptr,
                           IdxBarAccessibilityHelper* selected = nullptr) = 0;
    // Shows the key tips of container, with typed as the text typed so far.
    virtual void ShowKeyTips(IdxBarAccessibilityHelper* container, const std::wstring& typed) = 0;
    virtual void EndKeyboardMode() = 0;
    // Key tips wait to be shown, or are shown.
    virtual bool IsKeyTipsPending() const = 0;
    virtual bool KeyTipsShown() const = 0;
    // Navigation mode is on and bar is the bar window it works in.
    virtual bool IsNavigatingBarWindow(TCustomdxBarControl* bar) = 0;
    // Navigation mode ends (the bar windows closed their chain).
    virtual void LeaveNavigationMode() = 0;
    // The key-tip waiting stops without showing them.
    virtual void StopKeyTipsWaiting(bool show) = 0;

protected:
    ~IdxBarNavigationController() = default;
};

// The installed controller (nil when none is).
IdxBarNavigationController* dxBarNavigationController();
void dxBarSetNavigationController(IdxBarNavigationController* controller);
