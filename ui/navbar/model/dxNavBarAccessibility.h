// The accessible objects of a navigation bar: the bar itself (the root), each
// group, its caption and its link container, and each link. Each is a COM
// object of the library's accessibility helper (foundation's
// cxAccessibility.h) with its own reference count; its owner (the bar, the
// group or the link) makes it on the first request, holds it through
// IdxNavBarAccessibilityHelper with one reference, and on its own end
// releases it (ReleaseAccessibilityHelper): the object is told that the
// owner is gone and the owner's reference given back, so an object a
// screen reader still holds outlives its owner without reaching it.
//
// The objects carry the keyboard marks of the bar's elements: pressed (a
// key is down on it) and focused (it is the bar's FocusedObject while the
// bar has the focus); the group and link states read them. Window thread
// only.
#pragma once

#include "ui/foundation/controls/cxAccessibility.h"

#include "platform/rtl/classes.h"

#include <vector>

class TdxCustomNavBar;
class TdxNavBarCustomAccessibilityHelper;

// The bar's interface to its accessible objects.
struct IdxNavBarAccessibilityHelper : public IcxAccessibilityHelper {
    // Adds child to (removes it from) the attached children, which hold a
    // reference each.
    virtual void STDMETHODCALLTYPE AttachChild(IdxNavBarAccessibilityHelper* child) = 0;
    virtual void STDMETHODCALLTYPE DetachChild(IdxNavBarAccessibilityHelper* child) = 0;
    // The object itself (no reference added).
    virtual TdxNavBarCustomAccessibilityHelper* STDMETHODCALLTYPE GetNavBarHelper() = 0;
    virtual bool STDMETHODCALLTYPE IsFocused() = 0;
    virtual bool STDMETHODCALLTYPE IsPressed() = 0;

protected:
    ~IdxNavBarAccessibilityHelper() = default;
};

// {C8DF0BFA-B9C6-4BB8-B377-8E3FAE529855}
inline constexpr IID IID_IdxNavBarAccessibilityHelper = {
    0xC8DF0BFA, 0xB9C6, 0x4BB8, {0xB3, 0x77, 0x8E, 0x3F, 0xAE, 0x52, 0x98, 0x55}};

// The base of the bar's accessible objects.
class TdxNavBarCustomAccessibilityHelper : public TcxAccessibilityHelper, public IdxNavBarAccessibilityHelper {
    AE_CLASS(TdxNavBarCustomAccessibilityHelper, TcxAccessibilityHelper)
    AE_CONSTRUCTORS(TdxNavBarCustomAccessibilityHelper, TConstructorArgs<TObject*, TdxCustomNavBar*>)
public:
    // Describes ownerObject, an element of navBar.
    TdxNavBarCustomAccessibilityHelper(TObject* ownerObject, TdxCustomNavBar* navBar);
    // The attached children's references go.
    ~TdxNavBarCustomAccessibilityHelper() override;

    // The bar (not to be touched once the owner is gone).
    TdxCustomNavBar* OwnerObjectControl() const { return navBar_; }
    int AttachedChildCount() const { return static_cast<int>(attachedChildren_.size()); }
    IdxNavBarAccessibilityHelper* AttachedChildren(int index) const {
        return attachedChildren_.at(static_cast<std::size_t>(index));
    }
    // A change repaints the bar.
    void SetPressed(bool value);

    // The base, then the bar forgets this object as its FocusedObject.
    void DetachFromOwner() override;
    // The attached children, each with a helper of its own.
    bool IsSimpleChildElement(int) override { return false; }
    TcxAccessibilityHelper* ChildHelper(int index) override;
    int ChildHelperCount() override;

    // Virtual operations, in order ---------------------------------------------
    // The bar lays itself out again; an object that is not focused is no
    // longer pressed.
    virtual void FocusStateChanged(bool makeVisible);
    // Another object that counts as focused while this one is: none here.
    virtual TdxNavBarCustomAccessibilityHelper* GetFocusProxy();

    // IdxNavBarAccessibilityHelper -------------------------------------------------
    void STDMETHODCALLTYPE AttachChild(IdxNavBarAccessibilityHelper* child) override;
    void STDMETHODCALLTYPE DetachChild(IdxNavBarAccessibilityHelper* child) override;
    TdxNavBarCustomAccessibilityHelper* STDMETHODCALLTYPE GetNavBarHelper() override { return this; }
    // The bar has the window focus and its FocusedObject is this object, or
    // an object whose focus proxy this one is. False once the owner is gone.
    bool STDMETHODCALLTYPE IsFocused() override;
    bool STDMETHODCALLTYPE IsPressed() override { return isPressed_; }

    // The COM identity of the library's helper, which also answers
    // IdxNavBarAccessibilityHelper.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return TcxAccessibilityHelper::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return TcxAccessibilityHelper::Release(); }
    TcxAccessibilityHelper* STDMETHODCALLTYPE GetHelper() override { return this; }
    void STDMETHODCALLTYPE OwnerDestroyed() override { TcxAccessibilityHelper::OwnerDestroyed(); }

private:
    TdxCustomNavBar* navBar_;
    std::vector<IdxNavBarAccessibilityHelper*> attachedChildren_;
    bool isPressed_ = false;
};

// The five objects of the bar's elements; their tree, bounds, states and
// keys are their views' business.
class TdxNavBarAccessibilityHelper : public TdxNavBarCustomAccessibilityHelper {
    AE_CLASS(TdxNavBarAccessibilityHelper, TdxNavBarCustomAccessibilityHelper)
    AE_CONSTRUCTORS(TdxNavBarAccessibilityHelper, TConstructorArgs<TObject*, TdxCustomNavBar*>)
public:
    using TdxNavBarCustomAccessibilityHelper::TdxNavBarCustomAccessibilityHelper;
};

class TdxNavBarGroupAccessibilityHelper : public TdxNavBarCustomAccessibilityHelper {
    AE_CLASS(TdxNavBarGroupAccessibilityHelper, TdxNavBarCustomAccessibilityHelper)
    AE_CONSTRUCTORS(TdxNavBarGroupAccessibilityHelper, TConstructorArgs<TObject*, TdxCustomNavBar*>)
public:
    using TdxNavBarCustomAccessibilityHelper::TdxNavBarCustomAccessibilityHelper;
};

class TdxNavBarGroupCaptionPanelAccessibilityHelper : public TdxNavBarCustomAccessibilityHelper {
    AE_CLASS(TdxNavBarGroupCaptionPanelAccessibilityHelper, TdxNavBarCustomAccessibilityHelper)
    AE_CONSTRUCTORS(TdxNavBarGroupCaptionPanelAccessibilityHelper, TConstructorArgs<TObject*, TdxCustomNavBar*>)
public:
    using TdxNavBarCustomAccessibilityHelper::TdxNavBarCustomAccessibilityHelper;
};

class TdxNavBarItemLinkContainerAccessibilityHelper : public TdxNavBarCustomAccessibilityHelper {
    AE_CLASS(TdxNavBarItemLinkContainerAccessibilityHelper, TdxNavBarCustomAccessibilityHelper)
    AE_CONSTRUCTORS(TdxNavBarItemLinkContainerAccessibilityHelper, TConstructorArgs<TObject*, TdxCustomNavBar*>)
public:
    using TdxNavBarCustomAccessibilityHelper::TdxNavBarCustomAccessibilityHelper;
};

class TdxNavBarItemLinkAccessibilityHelper : public TdxNavBarCustomAccessibilityHelper {
    AE_CLASS(TdxNavBarItemLinkAccessibilityHelper, TdxNavBarCustomAccessibilityHelper)
    AE_CONSTRUCTORS(TdxNavBarItemLinkAccessibilityHelper, TConstructorArgs<TObject*, TdxCustomNavBar*>)
public:
    using TdxNavBarCustomAccessibilityHelper::TdxNavBarCustomAccessibilityHelper;
};

// A new object of helperClass (a TdxNavBarCustomAccessibilityHelper) for
// ownerObject of navBar, held with one reference.
IdxNavBarAccessibilityHelper* CreateNavBarAccessibilityHelper(TClass helperClass, TObject* ownerObject,
                                                              TdxCustomNavBar* navBar);
// Nothing for nullptr; otherwise the object is told its owner is gone and
// the owner's reference given back; helper := nullptr.
void ReleaseAccessibilityHelper(IdxNavBarAccessibilityHelper*& helper);
// object's IdxNavBarAccessibilityHelper (a reference added), or nullptr.
IdxNavBarAccessibilityHelper* SupportsNavBarHelper(IUnknown* object);
// Whether helper is other's parent, grandparent ... up to the root.
bool IsAncestorOf(TcxAccessibilityHelper* helper, TcxAccessibilityHelper* other);
