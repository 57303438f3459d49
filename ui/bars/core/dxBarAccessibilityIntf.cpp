/*
 * Holds the installed navigation controller, without owning it, and manages the life of an owner's
 * accessibility helper from its creation on demand to its release.
 */
#include "ui/bars/core/dxBarAccessibilityIntf.h"

#include "ui/foundation/core/dxCore.h"

namespace {

IdxBarNavigationController* navigationController = nullptr;

}  // namespace

IdxBarNavigationController* dxBarNavigationController() { return navigationController; }
void dxBarSetNavigationController(IdxBarNavigationController* controller) { navigationController = controller; }

void dxBarReleaseAccessibilityHelper(IdxBarAccessibilityHelper*& helper) {
    if (!helper) return;
    // The caller's pointer is cleared first, so code reached from OwnerDestroyed no longer finds
    // the helper through it.
    IdxBarAccessibilityHelper* released = helper;
    helper = nullptr;
    released->OwnerDestroyed();
    released->Release();
}

IdxBarAccessibilityHelper* TdxBarAccessibilityHelperHolder::Get(TClass helperClass, TObject* owner) {
    if (helper_) return helper_;
    TcxAccessibilityHelper* made = helperClass->New<TcxAccessibilityHelper, TObject*>(owner);
    void* result = nullptr;
    // The helper is made once and kept; one lacking the bar interface is freed again before the
    // exception, leaving helper_ null.
    if (FAILED(made->QueryInterface(IID_IdxBarAccessibilityHelper, &result))) {
        made->Free();
        throw EdxException(L"");
    }
    helper_ = static_cast<IdxBarAccessibilityHelper*>(result);
    return helper_;
}
