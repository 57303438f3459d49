// Chains of window-procedure hooks: code that must see the messages of a
// window it does not own adds a hook to the window's chain instead of
// replacing its procedure. Each hooked target (a control, through its
// WindowProc, or a bare window handle, through GWLP_WNDPROC) has one chain,
// and its procedure is replaced once, by the chain's entry, which calls the
// newest hook; each hook passes a message on with CallPrevWindowProc (not
// calling it swallows the message), and the oldest element holds the
// target's initial procedure. Hooks come and go in any order; the initial
// procedure is back when the last one goes. Nothing watches the target's
// end: owners remove their hooks before the control or window goes, or, for
// a control, at the latest from its free notification (the control's own
// procedure has ended with its control part then and is not put back).
// Window thread only.
#pragma once

#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/core/dxCoreClasses.h"

#include "platform/controls/controls.h"

#include <windows.h>

// One element of a chain: a hook, or for the oldest element the initial
// procedure.
class TcxWindowProcLinkedObject : public TcxDoublyLinkedObject {
    AE_CLASS(TcxWindowProcLinkedObject, TcxDoublyLinkedObject)
public:
    TcxWindowProcLinkedObject() = default;

    // Passes message to the element before this one.
    void CallPrevWindowProc(TMessage& message);

    TControl* Control = nullptr;  // the target of a control chain
    HWND Handle = nullptr;        // the target of a handle chain
    TWndMethod WindowProc;
};

// Puts a chain's entry in place of its target's procedure and back.
class TcxSubclassingHelper : public TObject {
    AE_CLASS(TcxSubclassingHelper, TObject)
public:
    TcxSubclassingHelper() = default;

    virtual TcxWindowProcLinkedObject* CreateLinkedObject() = 0;
    virtual void Unsubclass() = 0;
    // Installs method on the target and keeps the procedure it replaces,
    // reached through DefaultWindowProc.
    virtual void Subclass(TWndMethod method) = 0;

    const TWndMethod& DefaultWindowProc() const { return defaultWindowProc_; }

protected:
    TWndMethod defaultWindowProc_;
};

// Through the control's WindowProc.
class TcxVCLSubclassingHelper : public TcxSubclassingHelper {
    AE_CLASS(TcxVCLSubclassingHelper, TcxSubclassingHelper)
public:
    explicit TcxVCLSubclassingHelper(TControl* control) : control_(control), component_(control) {}

    TcxWindowProcLinkedObject* CreateLinkedObject() override;
    // Nothing once the control part has ended (from the control's free
    // notification, which its component part sends as it ends).
    void Unsubclass() override;
    void Subclass(TWndMethod method) override;

    TControl* Control() const { return control_; }

private:
    TControl* control_;
    // The same object as a component: still itself while its component
    // part ends, when it no longer is a control.
    TComponent* component_;
};

// Through the window's GWLP_WNDPROC: a window procedure made from the
// method (MakeObjectInstance) takes the window's place and passes messages
// to the previous procedure with CallWindowProcW.
class TcxWin32SubclassingHelper : public TcxSubclassingHelper {
    AE_CLASS(TcxWin32SubclassingHelper, TcxSubclassingHelper)
public:
    explicit TcxWin32SubclassingHelper(HWND handle) : handle_(handle) {}
    // Unsubclass, when Subclass was not undone.
    ~TcxWin32SubclassingHelper() override;

    TcxWindowProcLinkedObject* CreateLinkedObject() override;
    // Puts the previous procedure back, then releases the made procedure.
    void Unsubclass() override;
    void Subclass(TWndMethod method) override;

    HWND Handle() const { return handle_; }

private:
    HWND handle_;
    WNDPROC objectInstance_ = nullptr;
    WNDPROC prevWindowProc_ = nullptr;
};

// The chain of one target; it owns its helper.
class TcxWindowProcLinkedObjectList : public TcxDoublyLinkedObjectList {
    AE_CLASS(TcxWindowProcLinkedObjectList, TcxDoublyLinkedObjectList)
public:
    explicit TcxWindowProcLinkedObjectList(TControl* control);
    explicit TcxWindowProcLinkedObjectList(HWND handle);
    // Unsubclasses, frees the helper, then the elements.
    ~TcxWindowProcLinkedObjectList() override;

    TcxDoublyLinkedObject* CreateLinkedObject() override;
    // Installs the chain's entry on the target and adds the oldest element,
    // holding the target's initial procedure.
    virtual void Initialize();

    TControl* Control() const { return control_; }
    HWND Handle() const { return handle_; }
    TcxSubclassingHelper* Helper() const { return helper_; }

private:
    // What the target calls: the newest element.
    void WindowProc(TMessage& message);

    TControl* control_ = nullptr;
    HWND handle_ = nullptr;
    TcxSubclassingHelper* helper_;
};

// The registry of chains.
class TcxWindowProcController : public TObject {
    AE_CLASS(TcxWindowProcController, TObject)
public:
    TcxWindowProcController() = default;
    ~TcxWindowProcController() override;

    // Adds windowProc as the newest hook of control's chain (made on the
    // first hook); the element that stands for the hook, or nullptr for a
    // nullptr control.
    TcxWindowProcLinkedObject* AddControlWindowProc(TControl* control, TWndMethod windowProc);
    // The same for a window handle (nullptr for handle 0).
    TcxWindowProcLinkedObject* AddHandleWindowProc(HWND handle, TWndMethod windowProc);
    // Takes the hook out of its chain, frees it and sets the variable to
    // nullptr; a chain left with its initial procedure alone is undone and
    // freed. A nullptr variable, or a hook of no registered chain: nothing.
    void RemoveWindowProc(TcxWindowProcLinkedObject*& linkedObject);

    // The chains, in the order made.
    int ChainCount() const { return chains_.Count(); }
    TcxWindowProcLinkedObjectList* Chains(int index) const {
        return static_cast<TcxWindowProcLinkedObjectList*>(chains_.GetItem(index));
    }

private:
    TcxWindowProcLinkedObjectList* FindChain(TControl* control, HWND handle) const;
    TcxWindowProcLinkedObject* AddToChain(TcxWindowProcLinkedObjectList* chain, TWndMethod windowProc);

    TcxObjectList chains_{true};
};

// The registry, made on the first call; nullptr once the control unit's end
// has begun (cxControlsUnit.h).
TcxWindowProcController* cxWindowProcController();
// For the control unit's end only.
void FreeWindowProcControllerInstance();
