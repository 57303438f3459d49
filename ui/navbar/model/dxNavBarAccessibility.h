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
class TdxNavBarGroup;
class TdxNavBarGroupViewInfo;
class TdxNavBarItemLink;
class TdxNavBarCustomAccessibilityHelper;

// The bar's interface to its accessible objects. Objects handed out
// (FindNeighbour) carry no added reference: their owners hold them.
struct IdxNavBarAccessibilityHelper : public IcxAccessibilityHelper {
    // Adds child to the attached children, which hold a reference each.
    virtual void STDMETHODCALLTYPE AttachChild(IdxNavBarAccessibilityHelper* child) = 0;
    virtual bool STDMETHODCALLTYPE CanTakeFocus(bool initial) = 0;
    virtual void STDMETHODCALLTYPE DetachChild(IdxNavBarAccessibilityHelper* child) = 0;
    virtual void STDMETHODCALLTYPE FocusStateChanged(bool makeVisible) = 0;
    // The object itself (no reference added).
    virtual TdxNavBarCustomAccessibilityHelper* STDMETHODCALLTYPE GetNavBarHelper() = 0;
    virtual void STDMETHODCALLTYPE FindNeighbour(BYTE direction, IdxNavBarAccessibilityHelper*& object) = 0;
    virtual bool STDMETHODCALLTYPE IsFocused() = 0;
    virtual bool STDMETHODCALLTYPE IsPressed() = 0;
    virtual void STDMETHODCALLTYPE HandleKeyDown(WORD& key, TShiftState shift) = 0;
    virtual void STDMETHODCALLTYPE HandleKeyPress(wchar_t& key) = 0;
    virtual void STDMETHODCALLTYPE HandleKeyUp(WORD& key, TShiftState shift) = 0;
    virtual void STDMETHODCALLTYPE GiveUpFocus() = 0;

protected:
    ~IdxNavBarAccessibilityHelper() = default;
};

// {C8DF0BFA-B9C6-4BB8-B377-8E3FAE529855}
inline constexpr IID IID_IdxNavBarAccessibilityHelper = {
    0xC8DF0BFA, 0xB9C6, 0x4BB8, {0xB3, 0x77, 0x8E, 0x3F, 0xAE, 0x52, 0x98, 0x55}};

// Directions of FindNeighbour: the first object (the bar takes the focus),
// left, right, up, down.
enum TdxNavBarFocusDirection : BYTE { fdFirst = 0, fdLeft = 1, fdRight = 2, fdUp = 3, fdDown = 4 };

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
    // ChildHelper and ParentHelper as objects of the bar (nullptr at the
    // root).
    TdxNavBarCustomAccessibilityHelper* GetNavBarChild(int index);
    TdxNavBarCustomAccessibilityHelper* GetNavBarParent();
    // The vertical shift of the object in the unrolled arrangement the
    // directional search sees; valid during one search only.
    int SearchOffset = 0;

    // The base, then the bar forgets this object as its FocusedObject.
    void DetachFromOwner() override;
    // The attached children, each with a helper of its own; descendants
    // append their own children after them.
    bool IsSimpleChildElement(int) override { return false; }
    TcxAccessibilityHelper* ChildHelper(int index) override;
    int ChildHelperCount() override;
    int IndexOfChildHelper(TcxAccessibilityHelper* child) override;
    // Previous and next by index; the arrows as the directional search
    // (FindNeighbour from that child) goes, to the child the object found
    // is or lies in (childIndex itself when the search leaves this object
    // or finds nothing).
    int GetNextChildIndex(int childIndex, TcxAccessibilityNavigationDirection direction) override;
    // The bar's window, once made.
    HWND OwnerWindow() override;
    // STATE_SYSTEM_INVISIBLE unless the bar's window is made and visible;
    // STATE_SYSTEM_UNAVAILABLE while the bar is disabled.
    int ElementState(int childID) override;
    // GetBounds on the screen while the object is visible, else empty.
    TRect ElementScreenRect(int childID) override;
    // The location, so that clients read ElementScreenRect.
    TcxAccessibleObjectProperties GetSupportedProperties(int childID) override;

    // Virtual operations, in order ---------------------------------------------
    // False while the bar is being destroyed and while the object is
    // invisible or unavailable; a leaf can take the focus (on entering the
    // bar only as an initial focus target), a container when one of its
    // children can.
    bool STDMETHODCALLTYPE CanTakeFocus(bool initial) override;
    // The bar lays itself out again; an object that is not focused is no
    // longer pressed; a focused one, with makeVisible, scrolls itself into
    // view when it lies outside its parent's part of the window (the root,
    // without a parent, does nothing more).
    void STDMETHODCALLTYPE FocusStateChanged(bool makeVisible) override;
    // Pressed while an activation key is down.
    void STDMETHODCALLTYPE HandleKeyDown(WORD& key, TShiftState shift) override;
    void STDMETHODCALLTYPE HandleKeyPress(wchar_t& key) override;
    // No longer pressed; an activation key activates the object.
    void STDMETHODCALLTYPE HandleKeyUp(WORD& key, TShiftState shift) override;
    // The bar is left without a focused object.
    void STDMETHODCALLTYPE GiveUpFocus() override;
    // Whether the object may take the focus when the bar receives it.
    virtual bool IsInitialFocusTarget();
    // The object's action for key (nothing here).
    virtual void Activate(WORD key);
    // Another object that counts as focused while this one is: none here.
    virtual TdxNavBarCustomAccessibilityHelper* GetFocusProxy();
    // The object's rectangle in the bar's client coordinates (empty here).
    virtual TRect GetBounds();
    // The object the directional search reaches from this one (nullptr
    // when there is none); fdFirst: the first object from the top.
    void STDMETHODCALLTYPE FindNeighbour(BYTE direction, IdxNavBarAccessibilityHelper*& object) override;
    virtual bool IsActivationKey(WORD key);
    // Whether keyboard navigation descends into the children (no here).
    virtual bool HasNavigableChildren();
    // A scrolling container: true with the extent of its children that
    // does not fit and the screen top of its first child.
    virtual bool GetChildScroll(int& scrollRange, int& scrollOrigin);
    virtual void ScrollIntoView();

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

protected:
    // Whether the owner and the bar may be reached.
    bool IsLive() const { return IsOwnerObjectLive() && navBar_ != nullptr; }
    // ElementState of the parent object (0 without one).
    int ParentState();

private:
    TdxCustomNavBar* navBar_;
    std::vector<IdxNavBarAccessibilityHelper*> attachedChildren_;
    bool isPressed_ = false;
};

// The bar itself, the root: its attached children, then every group's
// object in the groups' order, hidden groups too. Its bounds are the whole
// window's.
class TdxNavBarAccessibilityHelper : public TdxNavBarCustomAccessibilityHelper {
    AE_CLASS(TdxNavBarAccessibilityHelper, TdxNavBarCustomAccessibilityHelper)
    AE_CONSTRUCTORS(TdxNavBarAccessibilityHelper, TConstructorArgs<TObject*, TdxCustomNavBar*>)
public:
    using TdxNavBarCustomAccessibilityHelper::TdxNavBarCustomAccessibilityHelper;
    TcxAccessibilityHelper* ChildHelper(int index) override;
    int ChildHelperCount() override;
    TRect GetBounds() override;
    bool HasNavigableChildren() override { return true; }
};

// A group: its attached children, its caption panel and its link container.
// Invisible unless the group is visible and laid out.
class TdxNavBarGroupAccessibilityHelper : public TdxNavBarCustomAccessibilityHelper {
    AE_CLASS(TdxNavBarGroupAccessibilityHelper, TdxNavBarCustomAccessibilityHelper)
    AE_CONSTRUCTORS(TdxNavBarGroupAccessibilityHelper, TConstructorArgs<TObject*, TdxCustomNavBar*>)
public:
    using TdxNavBarCustomAccessibilityHelper::TdxNavBarCustomAccessibilityHelper;
    TcxAccessibilityHelper* ChildHelper(int index) override;
    int ChildHelperCount() override;
    TcxAccessibilityHelper* ParentHelper() override;
    int ElementState(int childID) override;
    // The group's caption without its accelerator mark.
    std::wstring GetName(int childID) override;
    TRect GetBounds() override;
    bool HasNavigableChildren() override { return true; }
};

// A group's caption: an initial focus target. Its keys: Enter and Space
// where the view has an active group (a group click), else Space and the
// numeric plus and minus on an expandable group (toggle, expand, collapse).
class TdxNavBarGroupCaptionPanelAccessibilityHelper : public TdxNavBarCustomAccessibilityHelper {
    AE_CLASS(TdxNavBarGroupCaptionPanelAccessibilityHelper, TdxNavBarCustomAccessibilityHelper)
    AE_CONSTRUCTORS(TdxNavBarGroupCaptionPanelAccessibilityHelper, TConstructorArgs<TObject*, TdxCustomNavBar*>)
public:
    using TdxNavBarCustomAccessibilityHelper::TdxNavBarCustomAccessibilityHelper;
    TcxAccessibilityHelper* ParentHelper() override;
    // Invisible too when the group is but its caption is not shown.
    int ElementState(int childID) override;
    // The group's caption without its accelerator mark.
    std::wstring GetName(int childID) override;
    bool IsInitialFocusTarget() override { return true; }
    bool IsActivationKey(WORD key) override;
    void Activate(WORD key) override;
    TRect GetBounds() override;
    bool HasNavigableChildren() override { return false; }
    void ScrollIntoView() override;
};

// The links of a group: its attached children, then one object per link.
// Invisible too when the group is but shows no links or its group control.
class TdxNavBarItemLinkContainerAccessibilityHelper : public TdxNavBarCustomAccessibilityHelper {
    AE_CLASS(TdxNavBarItemLinkContainerAccessibilityHelper, TdxNavBarCustomAccessibilityHelper)
    AE_CONSTRUCTORS(TdxNavBarItemLinkContainerAccessibilityHelper, TConstructorArgs<TObject*, TdxCustomNavBar*>)
public:
    using TdxNavBarCustomAccessibilityHelper::TdxNavBarCustomAccessibilityHelper;
    TcxAccessibilityHelper* ChildHelper(int index) override;
    int ChildHelperCount() override;
    TcxAccessibilityHelper* ParentHelper() override;
    int ElementState(int childID) override;
    TRect GetBounds() override;
    bool HasNavigableChildren() override { return true; }
    // While the view shows a link scroll button.
    bool GetChildScroll(int& scrollRange, int& scrollOrigin) override;
};

// A link (its owner object): unavailable without an enabled item, invisible
// with a hidden item; Enter and Space click it. Giving up the focus passes
// it to its group's caption when that can take it.
class TdxNavBarItemLinkAccessibilityHelper : public TdxNavBarCustomAccessibilityHelper {
    AE_CLASS(TdxNavBarItemLinkAccessibilityHelper, TdxNavBarCustomAccessibilityHelper)
    AE_CONSTRUCTORS(TdxNavBarItemLinkAccessibilityHelper, TConstructorArgs<TObject*, TdxCustomNavBar*>)
public:
    using TdxNavBarCustomAccessibilityHelper::TdxNavBarCustomAccessibilityHelper;
    TcxAccessibilityHelper* ParentHelper() override;
    int ElementState(int childID) override;
    // The item's caption without its accelerator mark (empty without an
    // item).
    std::wstring GetName(int childID) override;
    void STDMETHODCALLTYPE GiveUpFocus() override;
    bool IsInitialFocusTarget() override { return true; }
    void Activate(WORD key) override;
    // The selection rectangle when it holds the image and the caption, else
    // their union; empty while the link is not laid out.
    TRect GetBounds() override;
    bool IsActivationKey(WORD key) override;
    bool HasNavigableChildren() override { return false; }
    void ScrollIntoView() override;

private:
    TdxNavBarItemLink* Link() const;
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
// The object under screen point p, descending from root through the
// visible children that hold it; nullptr outside root, on an object that
// cannot take the focus, and where no child holds the point (a container
// is never the answer).
TdxNavBarCustomAccessibilityHelper* ObjectAtPoint(TdxNavBarCustomAccessibilityHelper* root, const TPoint& p);

// The directional search behind the arrow keys, on the tree under root. It
// sees scrolled containers unrolled: their hidden children lie in sequence
// and what follows a container lies below them. Exposed for tests.
namespace navbar_search {
using TCandidates = std::vector<TdxNavBarCustomAccessibilityHelper*>;
// How far candidate c lies beyond r in direction: the gap on that axis
// only; MaxInt when c is not wholly on that side.
int DirectionalDistance(const TRect& r, const TRect& c, BYTE direction);
// From current (nullptr: the first object, searched downwards) and its
// screen rectangle r; nullptr when nothing qualifies.
TdxNavBarCustomAccessibilityHelper* DirectionalSearch(TdxNavBarCustomAccessibilityHelper* root,
                                                      TdxNavBarCustomAccessibilityHelper* current, const TRect& r,
                                                      BYTE direction);
// The candidate nearest to r (containers replaced by their children until
// a leaf wins); nullptr when none lies in direction.
TdxNavBarCustomAccessibilityHelper* SelectCandidate(TCandidates& list, TdxNavBarCustomAccessibilityHelper* current,
                                                    TRect& r, BYTE direction);
// Of candidates at distance best, the one aligned with r (best 0), else
// the one whose near edge is nearest r's; the earlier on equal values.
void BreakTie(TCandidates& list, const TRect& r, BYTE direction, int best);
// The container at index replaced by its children that qualify.
void ExpandCandidate(TCandidates& list, int index, TdxNavBarCustomAccessibilityHelper* current, TRect& r);
}  // namespace navbar_search
