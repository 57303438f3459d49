/*
 * Joins the bar objects to the accessibility wing above them without depending on it: helper
 * classes are registered here and found again by name, and the navigation controller is installed
 * as a plain pointer that is not owned. An owner looks up its class, its holder makes one helper
 * on first use, and the release cuts the helper off from the owner.
 */
#include "ui/bars/manager/model/dxBarAccessibilityIntf.h"

#include "ui/foundation/core/dxCore.h"

#include <algorithm>
#include <vector>

TdxBarGetKeyTipContainerHook dxBarGetKeyTipContainerHook = nullptr;

namespace {

IdxBarNavigationController* navigationController = nullptr;

// A local static, so the list exists on the first call even during the start of other units.
std::vector<TClass>& HelperClasses() {
    static std::vector<TClass> classes;
    return classes;
}

}  // namespace

void dxBarRegisterAccessibilityHelperClass(TClass helperClass) {
    std::vector<TClass>& classes = HelperClasses();
    if (std::find(classes.begin(), classes.end(), helperClass) == classes.end()) classes.push_back(helperClass);
}

void dxBarUnregisterAccessibilityHelperClass(TClass helperClass) {
    std::vector<TClass>& classes = HelperClasses();
    classes.erase(std::remove(classes.begin(), classes.end(), helperClass), classes.end());
}

TClass dxBarAccessibilityHelperClass(const std::wstring& className) {
    for (TClass helperClass : HelperClasses())
        if (helperClass->ClassName() == className) return helperClass;
    return nullptr;
}

IdxBarNavigationController* dxBarNavigationController() { return navigationController; }
void dxBarSetNavigationController(IdxBarNavigationController* controller) { navigationController = controller; }

void dxBarReleaseAccessibilityHelper(IdxBarAccessibilityHelper*& helper) {
    if (!helper) return;
    IdxBarAccessibilityHelper* released = helper;
    // The owner's pointer is cleared before the calls, so code they re-enter finds no helper.
    helper = nullptr;
    released->OwnerDestroyed();
    released->Release();
}

IdxBarAccessibilityHelper* TdxBarAccessibilityHelperHolder::Get(TClass helperClass, TObject* owner) {
    if (helper_) return helper_;
    TcxAccessibilityHelper* made = helperClass->New<TcxAccessibilityHelper, TObject*>(owner);
    void* result = nullptr;
    // A successful query adds the reference the holder keeps. On failure there is none to give
    // back, so the object is freed directly and helper_ stays nil.
    if (FAILED(made->QueryInterface(IID_IdxBarAccessibilityHelper, &result))) {
        made->Free();
        throw EdxException(L"");
    }
    helper_ = static_cast<IdxBarAccessibilityHelper*>(result);
    return helper_;
}
