#include "ui/navbar/model/dxNavBarAccessibility.h"

#include "ui/navbar/model/dxNavBar.h"

#include <algorithm>

TdxNavBarCustomAccessibilityHelper::TdxNavBarCustomAccessibilityHelper(TObject* ownerObject, TdxCustomNavBar* navBar)
    : TcxAccessibilityHelper(ownerObject), navBar_(navBar) {}

TdxNavBarCustomAccessibilityHelper::~TdxNavBarCustomAccessibilityHelper() {
    std::vector<IdxNavBarAccessibilityHelper*> children;
    children.swap(attachedChildren_);
    for (IdxNavBarAccessibilityHelper* child : children) child->Release();
}

void TdxNavBarCustomAccessibilityHelper::SetPressed(bool value) {
    if (isPressed_ == value) return;
    isPressed_ = value;
    if (IsOwnerObjectLive() && navBar_) navBar_->Invalidate();
}

void TdxNavBarCustomAccessibilityHelper::DetachFromOwner() {
    const bool live = IsOwnerObjectLive();
    TcxAccessibilityHelper::DetachFromOwner();
    if (live && navBar_) navBar_->AccessibilityHelperReleased(this);
}

TcxAccessibilityHelper* TdxNavBarCustomAccessibilityHelper::ChildHelper(int index) {
    return AttachedChildren(index)->GetHelper();
}

int TdxNavBarCustomAccessibilityHelper::ChildHelperCount() { return AttachedChildCount(); }

void TdxNavBarCustomAccessibilityHelper::FocusStateChanged(bool) {
    if (!IsOwnerObjectLive() || !navBar_) return;
    navBar_->RequestLayout(lcRecalculate);
    if (!IsFocused()) SetPressed(false);
}

TdxNavBarCustomAccessibilityHelper* TdxNavBarCustomAccessibilityHelper::GetFocusProxy() { return nullptr; }

void TdxNavBarCustomAccessibilityHelper::AttachChild(IdxNavBarAccessibilityHelper* child) {
    if (!child) return;
    child->AddRef();
    attachedChildren_.push_back(child);
}

void TdxNavBarCustomAccessibilityHelper::DetachChild(IdxNavBarAccessibilityHelper* child) {
    const auto it = std::find(attachedChildren_.begin(), attachedChildren_.end(), child);
    if (it == attachedChildren_.end()) return;
    attachedChildren_.erase(it);
    child->Release();
}

bool TdxNavBarCustomAccessibilityHelper::IsFocused() {
    if (!IsOwnerObjectLive() || !navBar_ || !navBar_->Focused()) return false;
    IdxNavBarAccessibilityHelper* focused = navBar_->FocusedObject();
    if (!focused) return false;
    TdxNavBarCustomAccessibilityHelper* object = focused->GetNavBarHelper();
    return object == this || object->GetFocusProxy() == this;
}

HRESULT TdxNavBarCustomAccessibilityHelper::QueryInterface(REFIID iid, void** object) {
    if (object && IsEqualIID(iid, IID_IdxNavBarAccessibilityHelper)) {
        *object = static_cast<IdxNavBarAccessibilityHelper*>(this);
        AddRef();
        return S_OK;
    }
    return TcxAccessibilityHelper::QueryInterface(iid, object);
}

IdxNavBarAccessibilityHelper* CreateNavBarAccessibilityHelper(TClass helperClass, TObject* ownerObject,
                                                              TdxCustomNavBar* navBar) {
    auto* helper = helperClass->New<TdxNavBarCustomAccessibilityHelper, TObject*, TdxCustomNavBar*>(ownerObject, navBar);
    IdxNavBarAccessibilityHelper* result = helper;
    result->AddRef();
    return result;
}

void ReleaseAccessibilityHelper(IdxNavBarAccessibilityHelper*& helper) {
    if (!helper) return;
    IdxNavBarAccessibilityHelper* released = helper;
    helper = nullptr;
    released->OwnerDestroyed();
    released->Release();
}

IdxNavBarAccessibilityHelper* SupportsNavBarHelper(IUnknown* object) {
    void* result = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_IdxNavBarAccessibilityHelper, &result))) return nullptr;
    return static_cast<IdxNavBarAccessibilityHelper*>(result);
}

bool IsAncestorOf(TcxAccessibilityHelper* helper, TcxAccessibilityHelper* other) {
    if (!helper || !other) return false;
    for (TcxAccessibilityHelper* parent = other->ParentHelper(); parent; parent = parent->ParentHelper())
        if (parent == helper) return true;
    return false;
}
