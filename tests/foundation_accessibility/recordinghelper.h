// A descendant of the accessibility helper whose operations record their
// arguments and answer what a test sets, and a small owning holder of COM
// interfaces. Tests reach a helper only through the interfaces it hands out.
#pragma once

#include <gtest/gtest.h>

#include "ui/foundation/controls/cxAccessibility.h"
#include "ui/foundation/core/dxCore.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace accessibility_test {

// Holds one reference to a COM interface and releases it when it goes.
template <class I>
class TComRef {
public:
    TComRef() = default;
    explicit TComRef(I* adopted) : ptr_(adopted) {}
    TComRef(TComRef&& other) noexcept : ptr_(other.ptr_) { other.ptr_ = nullptr; }
    TComRef& operator=(TComRef&& other) noexcept {
        if (this != &other) {
            Reset();
            ptr_ = other.ptr_;
            other.ptr_ = nullptr;
        }
        return *this;
    }
    ~TComRef() { Reset(); }

    I* Get() const { return ptr_; }
    I* operator->() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    // The address to receive a new reference (the old one is released).
    I** Put() {
        Reset();
        return &ptr_;
    }
    void Reset() {
        if (ptr_) ptr_->Release();
        ptr_ = nullptr;
    }

private:
    I* ptr_ = nullptr;
};

// The interface iid of object (an added reference, or empty).
template <class I>
TComRef<I> QueryOf(IUnknown* object, REFIID iid) {
    TComRef<I> result;
    if (object && FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(result.Put())))) result.Reset();
    return result;
}

// A child variant of child id n.
inline VARIANT ChildId(long n) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = n;
    return v;
}

// Takes a returned BSTR, frees it and answers its text ("<null>" for null).
inline std::wstring TakeText(BSTR text) {
    std::wstring result = text ? std::wstring(text, SysStringLen(text)) : L"<null>";
    SysFreeString(text);
    return result;
}

class TRecordingHelper : public TcxAccessibilityHelper {
public:
    explicit TRecordingHelper(TObject* owner = nullptr, bool* destroyed = nullptr)
        : TcxAccessibilityHelper(owner), destroyed_(destroyed) {}
    ~TRecordingHelper() override {
        if (destroyed_) *destroyed_ = true;
    }

    // What the operations answer.
    int childCount = 0;
    std::map<int, TcxAccessibilityHelper*> childHelpers;  // children with a helper of their own
    bool answersSimpleChild = true;      // false: the base's IsSimpleChildElement
    bool answersNextChild = true;        // false: the base's GetNextChildIndex
    bool answersIndexOfChild = true;     // false: the base's IndexOfChildHelper
    bool throwsEverywhere = false;       // every recording operation raises
    TcxAccessibleObjectProperties properties = 0;
    std::wstring name, value, description, defaultAction, caption;
    TShortCut shortCut = 0;
    bool hasFocusInfo = false, childFocused = false;
    int focusedIndex = 0;
    int hitTest = aohtNone, hitIndex = 0;
    int nextChildIndex = 0;
    int indexOfChild = 0;
    int role = 0, state = 0;
    TRect screenRect{0, 0, 0, 0};
    HWND ownerWindow = nullptr;
    TcxAccessibilityHelper* parent = nullptr;

    // Every operation asked, with its arguments, in call order.
    std::vector<std::wstring> calls;

    // The calls whose text starts with prefix.
    std::vector<std::wstring> CallsOf(const std::wstring& prefix) const {
        std::vector<std::wstring> result;
        for (const std::wstring& call : calls)
            if (call.compare(0, prefix.size(), prefix) == 0) result.push_back(call);
        return result;
    }

    void DetachFromOwner() override {
        Record(L"DetachFromOwner");
        TcxAccessibilityHelper::DetachFromOwner();
    }
    bool IsSimpleChildElement(int index) override {
        Record(L"IsSimpleChildElement(" + std::to_wstring(index) + L")");
        if (!answersSimpleChild) return TcxAccessibilityHelper::IsSimpleChildElement(index);
        return childHelpers.count(index) == 0;
    }
    void DoDefaultAction(int childID) override { Record(L"DoDefaultAction(" + std::to_wstring(childID) + L")"); }
    bool GetFocusedChild(bool& isChildFocused, int& childIndex) override {
        Record(L"GetFocusedChild");
        isChildFocused = childFocused;
        childIndex = focusedIndex;
        return hasFocusInfo;
    }
    TcxAccessibilityHelper* ChildHelper(int index) override {
        Record(L"ChildHelper(" + std::to_wstring(index) + L")");
        auto found = childHelpers.find(index);
        return found == childHelpers.end() ? nullptr : found->second;
    }
    int ChildHelperCount() override {
        Record(L"ChildHelperCount");
        return childCount;
    }
    int IndexOfChildHelper(TcxAccessibilityHelper* child) override {
        Record(L"IndexOfChildHelper");
        if (!answersIndexOfChild) return TcxAccessibilityHelper::IndexOfChildHelper(child);
        return indexOfChild;
    }
    std::wstring GetDefaultActionDescription(int childID) override {
        Record(L"GetDefaultActionDescription(" + std::to_wstring(childID) + L")");
        return defaultAction;
    }
    std::wstring GetDescription(int childID) override {
        Record(L"GetDescription(" + std::to_wstring(childID) + L")");
        return description;
    }
    int GetHitTest(int screenX, int screenY, int& childIndex) override {
        Record(L"GetHitTest(" + std::to_wstring(screenX) + L"," + std::to_wstring(screenY) + L")");
        childIndex = hitIndex;
        return hitTest;
    }
    void GetKeyboardAccessParameters(int childID, TShortCut& aShortCut, std::wstring& aCaption) override {
        Record(L"GetKeyboardAccessParameters(" + std::to_wstring(childID) + L")");
        aShortCut = shortCut;
        aCaption = caption;
    }
    std::wstring GetName(int childID) override {
        Record(L"GetName(" + std::to_wstring(childID) + L")");
        return name;
    }
    HWND OwnerWindow() override {
        Record(L"OwnerWindow");
        return ownerWindow;
    }
    TcxAccessibilityHelper* ParentHelper() override {
        Record(L"ParentHelper");
        return parent;
    }
    int GetRole(int childID) override {
        Record(L"GetRole(" + std::to_wstring(childID) + L")");
        return role;
    }
    int ElementState(int childID) override {
        Record(L"ElementState(" + std::to_wstring(childID) + L")");
        return state;
    }
    TcxAccessibleObjectProperties GetSupportedProperties(int childID) override {
        Record(L"GetSupportedProperties(" + std::to_wstring(childID) + L")");
        return properties;
    }
    std::wstring GetValue(int childID) override {
        Record(L"GetValue(" + std::to_wstring(childID) + L")");
        return value;
    }
    int GetNextChildIndex(int childIndex, TcxAccessibilityNavigationDirection direction) override {
        Record(L"GetNextChildIndex(" + std::to_wstring(childIndex) + L"," + std::to_wstring(int(direction)) + L")");
        if (!answersNextChild) return TcxAccessibilityHelper::GetNextChildIndex(childIndex, direction);
        return nextChildIndex;
    }
    void SetValue(int childID, const std::wstring& text) override {
        Record(L"SetValue(" + std::to_wstring(childID) + L"," + text + L")");
    }
    TRect ElementScreenRect(int childID) override {
        Record(L"ElementScreenRect(" + std::to_wstring(childID) + L")");
        return screenRect;
    }

private:
    void Record(std::wstring call) {
        calls.push_back(std::move(call));
        if (throwsEverywhere) throw EdxException(L"recorded operation fails");
    }

    bool* destroyed_;
};

// A helper made for a test and held through its IAccessible: the test sets
// its answers through Helper() and asks it through Accessible().
class THeldHelper {
public:
    explicit THeldHelper(TObject* owner = nullptr, bool* destroyed = nullptr)
        : helper_(new TRecordingHelper(owner, destroyed)),
          accessible_(QueryOf<IAccessible>(static_cast<IAccessible*>(helper_), IID_IAccessible)) {}

    TRecordingHelper& Helper() const { return *helper_; }
    IAccessible* Accessible() const { return accessible_.Get(); }
    IAccessible* operator->() const { return accessible_.Get(); }

private:
    TRecordingHelper* helper_;
    TComRef<IAccessible> accessible_;
};

}  // namespace accessibility_test
