/*
 * Lets several hooks share one target's window procedure. The controller finds or makes the
 * target's chain; making it swaps the target's procedure for the chain's entry and stores the old
 * one in the oldest element. A message enters at the newest element and moves to older ones as
 * each hook calls CallPrevWindowProc. Removing the last hook deletes the chain, whose destructor
 * puts the old procedure back.
 */
#include "ui/foundation/messages/cxWindowProcs.h"

#include "ui/foundation/messages/cxControlsUnit.h"

#include <utility>

// Without an element before this one the message ends here and its Result stays as it is.
void TcxWindowProcLinkedObject::CallPrevWindowProc(TMessage& message) {
    auto* prev = static_cast<TcxWindowProcLinkedObject*>(PrevObject);
    if (prev && prev->WindowProc) prev->WindowProc(message);
}

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

TcxWindowProcLinkedObject* TcxVCLSubclassingHelper::CreateLinkedObject() {
    auto* obj = new TcxWindowProcLinkedObject;
    // The element carries its target, from which RemoveWindowProc later finds the chain.
    obj->Control = control_;
    return obj;
}

void TcxVCLSubclassingHelper::Subclass(TWndMethod method) {
    // Must be read before the replacement: read afterwards it would be the chain's own entry, and
    // the oldest element would call the chain again without end.
    defaultWindowProc_ = control_->WindowProc();
    control_->SetWindowProc(std::move(method));
}

void TcxVCLSubclassingHelper::Unsubclass() {
    // A control freed on its own tells its watchers from its component
    // destructor: the object is a mere component by then, and the procedure
    // ended with its control part.
    if (!dynamic_cast<TControl*>(component_)) return;
    control_->SetWindowProc(defaultWindowProc_);
}

TcxWin32SubclassingHelper::~TcxWin32SubclassingHelper() { Unsubclass(); }

TcxWindowProcLinkedObject* TcxWin32SubclassingHelper::CreateLinkedObject() {
    auto* obj = new TcxWindowProcLinkedObject;
    obj->Handle = handle_;
    return obj;
}

void TcxWin32SubclassingHelper::Subclass(TWndMethod method) {
    objectInstance_ = MakeObjectInstance(std::move(method));
    prevWindowProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(objectInstance_)));
    // Captures the helper, not the procedure, so the helper must live as long as the oldest
    // element can be called. CallWindowProcW is needed because the value SetWindowLongPtrW returns
    // may be a handle that only this function understands, not a callable address.
    defaultWindowProc_ = [this](TMessage& message) {
        message.Result = CallWindowProcW(prevWindowProc_, handle_, message.Msg, message.WParam, message.LParam);
    };
}

void TcxWin32SubclassingHelper::Unsubclass() {
    // Makes a second call harmless: the list's destructor calls this, and then the helper's own
    // destructor does.
    if (!objectInstance_) return;
    // The window must not call the made procedure once it is released.
    SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prevWindowProc_));
    FreeObjectInstance(objectInstance_);
    objectInstance_ = nullptr;
}

// ---------------------------------------------------------------------------
// TcxWindowProcLinkedObjectList
// ---------------------------------------------------------------------------

TcxWindowProcLinkedObjectList::TcxWindowProcLinkedObjectList(TControl* control)
    : control_(control), helper_(new TcxVCLSubclassingHelper(control)) {}

TcxWindowProcLinkedObjectList::TcxWindowProcLinkedObjectList(HWND handle)
    : handle_(handle), helper_(new TcxWin32SubclassingHelper(handle)) {}

TcxWindowProcLinkedObjectList::~TcxWindowProcLinkedObjectList() {
    // The target is released first, so no message can enter the chain while its helper and
    // elements go.
    helper_->Unsubclass();
    FreeAndNil(helper_);
    Clear();
}

TcxDoublyLinkedObject* TcxWindowProcLinkedObjectList::CreateLinkedObject() { return helper_->CreateLinkedObject(); }

void TcxWindowProcLinkedObjectList::Initialize() {
    // Comes before the oldest element is filled, because Subclass is what sets DefaultWindowProc.
    helper_->Subclass([this](TMessage& message) { WindowProc(message); });
    auto* initial = static_cast<TcxWindowProcLinkedObject*>(Add());
    initial->WindowProc = helper_->DefaultWindowProc();
}

void TcxWindowProcLinkedObjectList::WindowProc(TMessage& message) {
    // With hooks A and then B added, the chain is initial, A, B: a message goes to B, from there
    // to A and then to the initial procedure, as long as each passes it on.
    auto* last = static_cast<TcxWindowProcLinkedObject*>(LastObject());
    if (last && last->WindowProc) last->WindowProc(message);
}

// ---------------------------------------------------------------------------
// TcxWindowProcController
// ---------------------------------------------------------------------------

TcxWindowProcController::~TcxWindowProcController() { chains_.Clear(); }

TcxWindowProcLinkedObjectList* TcxWindowProcController::FindChain(TControl* control, HWND handle) const {
    for (int i = 0; i < chains_.Count(); ++i) {
        TcxWindowProcLinkedObjectList* chain = Chains(i);
        // With a control only the control counts. Without one, control chains are ruled out before
        // handles are compared, since their own handle is nullptr.
        if (control ? chain->Control() == control : !chain->Control() && chain->Handle() == handle) return chain;
    }
    return nullptr;
}

TcxWindowProcLinkedObject* TcxWindowProcController::AddToChain(TcxWindowProcLinkedObjectList* chain,
                                                               TWndMethod windowProc) {
    auto* obj = static_cast<TcxWindowProcLinkedObject*>(chain->Add());
    obj->WindowProc = std::move(windowProc);
    return obj;
}

TcxWindowProcLinkedObject* TcxWindowProcController::AddControlWindowProc(TControl* control, TWndMethod windowProc) {
    if (!control) return nullptr;
    TcxWindowProcLinkedObjectList* chain = FindChain(control, nullptr);
    if (!chain) {
        chain = new TcxWindowProcLinkedObjectList(control);
        chains_.Add(chain);
        chain->Initialize();
    }
    return AddToChain(chain, std::move(windowProc));
}

TcxWindowProcLinkedObject* TcxWindowProcController::AddHandleWindowProc(HWND handle, TWndMethod windowProc) {
    if (!handle) return nullptr;
    TcxWindowProcLinkedObjectList* chain = FindChain(nullptr, handle);
    if (!chain) {
        chain = new TcxWindowProcLinkedObjectList(handle);
        chains_.Add(chain);
        chain->Initialize();
    }
    return AddToChain(chain, std::move(windowProc));
}

void TcxWindowProcController::RemoveWindowProc(TcxWindowProcLinkedObject*& linkedObject) {
    if (!linkedObject) return;
    TcxWindowProcLinkedObjectList* chain = FindChain(linkedObject->Control, linkedObject->Handle);
    if (!chain) return;
    TcxDoublyLinkedObject* obj = linkedObject;
    chain->Remove(obj);
    linkedObject = nullptr;
    // The initial element is never handed out as a hook, so the chain still has a last element
    // here. From initial, A, B, removing B leaves A with an element before it and the chain stays;
    // removing A leaves the initial element with none, and the chain goes.
    if (!chain->LastObject()->PrevObject) chains_.RemoveAndFree(chain);
}

// ---------------------------------------------------------------------------
// Single instance
// ---------------------------------------------------------------------------

namespace {
TcxWindowProcController* g_windowProcController = nullptr;
}  // namespace

TcxWindowProcController* cxWindowProcController() {
    if (!g_windowProcController && !ControlsUnitFinalizing()) g_windowProcController = new TcxWindowProcController;
    return g_windowProcController;
}

void FreeWindowProcControllerInstance() { FreeAndNil(g_windowProcController); }
