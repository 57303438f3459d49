// The accessibility helpers of the bar objects: the base every helper stands
// on (selection, navigation by arrows and Tab, key tips) and the helpers of
// dock sites, bar windows (toolbars and menus), the toolbar's mark, the
// caption buttons of a bar, item links and item controls.
//
// Keyboard navigation and screen readers see the bars as one tree of these
// objects. Each helper answers the tree (parent, children, child index), the
// screen (window, bounds, state: STATE_SYSTEM_INVISIBLE while hidden, and
// then empty bounds), navigation (selectable or not, what lies next to it in
// each direction and in Tab order, which keys it handles) and key tips
// (text, place, what typing it does). Names, roles and the rest stay the
// foundation helper's defaults.
//
// The selection is kept by the navigation controller
// (IdxBarNavigationController of manager/model/dxBarAccessibilityIntf.h); while none
// is installed, selecting
// changes nothing and the helpers answer as if nothing were selected.
// Window thread only.
#pragma once

#include "ui/bars/manager/model/dxBarAccessibilityIntf.h"
#include "ui/bars/core/dxBarKeyTips.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"

#include <string>
#include <vector>

class TCustomdxBarControl;
class TdxBarCaptionButton;
class TdxBarCaptionButtons;
class TdxBarControl;
class TdxBarItem;
class TdxBarItemLink;
class TdxBarSubMenuControl;
class TdxDockControl;

// ---------------------------------------------------------------------------
// Key tips
// ---------------------------------------------------------------------------

// One object's key tip as its helper describes it; all zero or empty until
// filled.
struct TdxBarKeyTipInfo {
    std::wstring KeyTip;
    int BasePointX = 0;
    int BasePointY = 0;
    std::uint8_t HorzAlign = 0;
    std::uint8_t VertAlign = 0;
    bool Visible = false;
    bool Enabled = false;
    TNotifyEvent OnExecute;
};

// Makes every key tip of list unique and never the beginning of another:
// passes over the list until one changes nothing; at each index the entries
// with the same text (case-sensitive) get the numbers 1..n appended, padded
// with zeros to the width of n, and a lone text that begins another entry's
// gets "1" (an empty text begins none).
void dxBarMakeKeyTipsDistinct(std::vector<TdxBarKeyTipData*>& list);

// ---------------------------------------------------------------------------
// TdxBarAccessibilityHelper
// ---------------------------------------------------------------------------

// Navigation directions of NavigateFrom and GetDefaultSelectableObject are
// the foundation's: andLeft, andUp, andRight, andDown (andPrev and andNext
// find nothing).
class TdxBarAccessibilityHelper : public TcxAccessibilityHelper,
                                  public IdxBarAccessibilityHelper,
                                  public IdxBarKeyTipTarget {
    AE_CLASS(TdxBarAccessibilityHelper, TcxAccessibilityHelper)
    AE_CONSTRUCTORS(TdxBarAccessibilityHelper, TConstructorArgs<TObject*>)
public:
    using TcxAccessibilityHelper::TcxAccessibilityHelper;

    // The helper behind an interface (nil for nil).
    static TdxBarAccessibilityHelper* BarHelperOf(IdxBarAccessibilityHelper* object) {
        return object ? static_cast<TdxBarAccessibilityHelper*>(object->GetBarAccessibilityObject()) : nullptr;
    }
    // This helper as the bar interface.
    IdxBarAccessibilityHelper* AsBarHelper() { return this; }
    TdxBarAccessibilityHelper* ParentBarHelper() { return dynamic_cast<TdxBarAccessibilityHelper*>(ParentHelper()); }
    TdxBarAccessibilityHelper* ChildBarHelper(int index) {
        return dynamic_cast<TdxBarAccessibilityHelper*>(ChildHelper(index));
    }

    // The base, then the navigation controller forgets this object.
    void DetachFromOwner() override;
    // Every child has a helper of its own.
    bool IsSimpleChildElement(int) override { return false; }

    // --- Virtual operations, in order ------------------------------------
    // manager is cleared; the key-tip parent's answer, False without one.
    virtual bool DoSupportsKeyTips(IdxBarKeyTipWindowsManager*& manager);
    virtual bool DoAllowsChildNavigation(WORD key);
    // Raise EdxException with an empty message in the base.
    virtual TdxBarManager* DoGetBarManager();
    virtual TdxBarAccessibilityHelper* DoGetSelectionRoot();
    // The nearest selectable object of the tree in direction from this
    // one's bounds (nil when none).
    virtual TdxBarAccessibilityHelper* DoNavigateFrom(TcxAccessibilityNavigationDirection direction);
    virtual bool DoProcessNavigationKey(WORD& key, TShiftState shift);
    virtual bool DoIsNavigationKeyFor(WORD key);
    // The next object in Tab order through the parent (backwards with
    // Shift); nil without a parent or when nothing is selectable.
    virtual TdxBarAccessibilityHelper* DoGetNextSelectableObject(TShiftState shift);
    virtual void DoSelect(bool setFocus);
    virtual void DoUnselect(TdxBarAccessibilityHelper* nextSelected);
    virtual std::wstring GetAssignedKeyTip() { return {}; }
    virtual std::wstring GetDefaultKeyTip() { return {}; }
    // The assigned key tip, else the default one, cut to 3 characters.
    virtual std::wstring GetKeyTip();
    // A new key-tip record of this object (the caller owns it).
    virtual TdxBarKeyTipData* CreateKeyTipData();
    // Text, visibility and the execute handler; no place, not enabled.
    virtual void GetKeyTipInfo(TdxBarKeyTipInfo& info);
    virtual void AddKeyTip(std::vector<TdxBarKeyTipData*>& list);
    // Selectable children add their key tips, the others their children's;
    // nothing while invisible.
    virtual void AddChildrenKeyTips(std::vector<TdxBarKeyTipData*>& list);
    virtual TdxBarAccessibilityHelper* GetKeyTipParent() { return ParentBarHelper(); }
    virtual bool IsKeyTipsContainer() { return IsSelectable(); }
    virtual void ExecuteKeyTip(TObject* /*sender*/) {}
    // Escape while this container's key tips show: the container above
    // shows its key tips and this object is selected; without one,
    // keyboard mode ends.
    virtual void KeyTipsEscape();
    virtual TdxBarAccessibilityHelper* GetNavigationChild(int index) { return ChildBarHelper(index); }
    virtual int GetNavigationChildCount() { return ChildHelperCount(); }
    virtual int GetNavigationChildIndex(TdxBarAccessibilityHelper* child) { return IndexOfChildHelper(child); }
    // The next selectable object in Tab order after the child at index
    // (before it with Shift), climbing to the parent off either end and
    // wrapping round at the root; nil after a whole round without one.
    virtual TdxBarAccessibilityHelper* GetNextNavigationChild(int index, TShiftState shift);
    // The first selectable object of this subtree; nil while invisible.
    virtual TdxBarAccessibilityHelper* GetDefaultSelectableObject(TcxAccessibilityNavigationDirection direction);

    // --- Not virtual --------------------------------------------------------
    // Whether the navigated object is this helper.
    bool DoIsCurrentSelection();
    // The root of the tree.
    TdxBarAccessibilityHelper* DoGetRootNavigationObject();
    // The key tips below this object, made distinct (list owns them).
    void CollectKeyTips(std::vector<TdxBarKeyTipData*>& list);
    // The key-tip container above this object: climbing the key-tip parents
    // to a key-tip container or the top; nil without a key-tip parent.
    TdxBarAccessibilityHelper* FindKeyTipContainer();

    // --- IdxBarAccessibilityHelper --------------------------------------------
    bool STDMETHODCALLTYPE SupportsKeyTips(IdxBarKeyTipWindowsManager*& manager) override {
        return DoSupportsKeyTips(manager);
    }
    bool STDMETHODCALLTYPE AllowsChildNavigation(WORD key) override { return DoAllowsChildNavigation(key); }
    TdxBarAccessibilityHelper* STDMETHODCALLTYPE GetBarAccessibilityObject() override { return this; }
    TdxBarManager* STDMETHODCALLTYPE GetBarManager() override { return DoGetBarManager(); }
    IdxBarAccessibilityHelper* STDMETHODCALLTYPE GetSelectionRoot() override;
    void STDMETHODCALLTYPE NavigateFrom(TcxAccessibilityNavigationDirection direction,
                                        IdxBarAccessibilityHelper*& object) override;
    IdxBarAccessibilityHelper* STDMETHODCALLTYPE GetRootNavigationObject() override;
    bool STDMETHODCALLTYPE ProcessNavigationKey(WORD& key, TShiftState shift) override {
        return DoProcessNavigationKey(key, shift);
    }
    bool STDMETHODCALLTYPE IsNavigationKeyFor(WORD key) override { return DoIsNavigationKeyFor(key); }
    bool STDMETHODCALLTYPE IsCurrentSelection() override { return DoIsCurrentSelection(); }
    void STDMETHODCALLTYPE GetNextSelectableObject(TShiftState shift, IdxBarAccessibilityHelper*& object) override;
    void STDMETHODCALLTYPE Select(bool setFocus) override { DoSelect(setFocus); }
    void STDMETHODCALLTYPE Unselect(IdxBarAccessibilityHelper* nextSelected) override {
        DoUnselect(BarHelperOf(nextSelected));
    }

    // --- IdxBarKeyTipTarget: ElementScreenRect of the object itself ------------
    TRect GetScreenBounds() override { return ElementScreenRect(0); }

    // --- COM identity: the foundation helper's, also answering the bar interface
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return TcxAccessibilityHelper::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return TcxAccessibilityHelper::Release(); }
    TcxAccessibilityHelper* STDMETHODCALLTYPE GetHelper() override { return this; }
    void STDMETHODCALLTYPE OwnerDestroyed() override { TcxAccessibilityHelper::OwnerDestroyed(); }

protected:
    // The first selectable object inside helper (itself excluded), from the
    // first child forwards or the last backwards; nil when none.
    TdxBarAccessibilityHelper* SearchInside(TdxBarAccessibilityHelper* helper, bool forward);
    // STATE_SYSTEM_INVISIBLE when the owner is gone or wnd is not a visible
    // window, else 0.
    static int WindowState(HWND wnd);
    // The window rectangle of wnd on the screen while state is visible,
    // else empty.
    static TRect VisibleWindowRect(int state, HWND wnd);
    // The position of child among ChildHelper's answers, -1 when absent.
    int FindChildIndex(TcxAccessibilityHelper* child);
};

// ---------------------------------------------------------------------------
// Dock sites and bar windows
// ---------------------------------------------------------------------------

// A dock site: its bars row by row.
class TdxDockControlAccessibilityHelper : public TdxBarAccessibilityHelper {
    AE_CLASS(TdxDockControlAccessibilityHelper, TdxBarAccessibilityHelper)
    AE_CONSTRUCTORS(TdxDockControlAccessibilityHelper, TConstructorArgs<TObject*>)
public:
    using TdxBarAccessibilityHelper::TdxBarAccessibilityHelper;
    TdxDockControl* DockControl() const;

    TcxAccessibilityHelper* ChildHelper(int index) override;
    int ChildHelperCount() override;
    int IndexOfChildHelper(TcxAccessibilityHelper* child) override;
    HWND OwnerWindow() override;
    int ElementState(int childID) override;
    TRect ElementScreenRect(int childID) override;
    TdxBarManager* DoGetBarManager() override;
};

// A bar window: its item controls in the order of its layout.
class TCustomdxBarControlAccessibilityHelper : public TdxBarAccessibilityHelper {
    AE_CLASS(TCustomdxBarControlAccessibilityHelper, TdxBarAccessibilityHelper)
    AE_CONSTRUCTORS(TCustomdxBarControlAccessibilityHelper, TConstructorArgs<TObject*>)
public:
    using TdxBarAccessibilityHelper::TdxBarAccessibilityHelper;
    TCustomdxBarControl* BarControl() const;

    TcxAccessibilityHelper* ChildHelper(int index) override;
    int ChildHelperCount() override;
    int IndexOfChildHelper(TcxAccessibilityHelper* child) override;
    HWND OwnerWindow() override;
    int ElementState(int childID) override;
    TRect ElementScreenRect(int childID) override;
    TdxBarManager* DoGetBarManager() override;
    bool DoAllowsChildNavigation(WORD key) override;
    // The next child in the direction Tab (Shift+Tab) moves in a bar of this
    // orientation, by geometry; with Ctrl the helper of the next (previous)
    // toolbar in Ctrl+Tab order, nil when there is none.
    TdxBarAccessibilityHelper* GetNextNavigationChild(int index, TShiftState shift) override;

    virtual void ChildSelected(TdxBarAccessibilityHelper* /*child*/) {}
    virtual void ChildUnselected(TdxBarAccessibilityHelper* /*child*/) {}
    // Raises EdxException with an empty message: no bar window of the
    // program opens a drop-down bar of its own.
    virtual TdxBarAccessibilityHelper* GetDropDownBarHelper();
    // The centre of the child's bounds, alignment 2 and 2.
    virtual void GetChildKeyTipPosition(TdxBarAccessibilityHelper* child, TdxBarKeyTipInfo& info);
    // The selectable child nearest to child in direction (nil when none).
    virtual TdxBarAccessibilityHelper* NavigateFromChild(TdxBarAccessibilityHelper* child,
                                                         TcxAccessibilityNavigationDirection direction);
    virtual bool ChildrenHidden() { return false; }
    virtual int GetSelectedIndex();

protected:
    // The nearest of the selectable children other than child, by geometry.
    TdxBarAccessibilityHelper* NearestChild(TdxBarAccessibilityHelper* child,
                                            TcxAccessibilityNavigationDirection direction);
};

// A toolbar window: its item controls, then its caption buttons when it
// shows them.
class TdxBarControlAccessibilityHelper : public TCustomdxBarControlAccessibilityHelper {
    AE_CLASS(TdxBarControlAccessibilityHelper, TCustomdxBarControlAccessibilityHelper)
    AE_CONSTRUCTORS(TdxBarControlAccessibilityHelper, TConstructorArgs<TObject*>)
public:
    using TCustomdxBarControlAccessibilityHelper::TCustomdxBarControlAccessibilityHelper;
    TdxBarControl* Toolbar() const;

    TcxAccessibilityHelper* ChildHelper(int index) override;
    int ChildHelperCount() override;
    int IndexOfChildHelper(TcxAccessibilityHelper* child) override;
    // The dock site's helper while docked.
    TcxAccessibilityHelper* ParentHelper() override;
    TdxBarAccessibilityHelper* DoGetSelectionRoot() override { return this; }
    // Arrows turned in a vertical toolbar, then the window's own handling.
    bool DoProcessNavigationKey(WORD& key, TShiftState shift) override;
    void DoSelect(bool setFocus) override;
    void DoUnselect(TdxBarAccessibilityHelper* nextSelected) override;
    // Left and right step through the visible links; up and down by
    // geometry; turned in a vertical toolbar.
    TdxBarAccessibilityHelper* NavigateFromChild(TdxBarAccessibilityHelper* child,
                                                 TcxAccessibilityNavigationDirection direction) override;
    // Raises EdxException with an empty message.
    virtual void RaiseUnsupported();
};

// A menu window.
class TdxBarSubMenuControlAccessibilityHelper : public TCustomdxBarControlAccessibilityHelper {
    AE_CLASS(TdxBarSubMenuControlAccessibilityHelper, TCustomdxBarControlAccessibilityHelper)
    AE_CONSTRUCTORS(TdxBarSubMenuControlAccessibilityHelper, TConstructorArgs<TObject*>)
public:
    using TCustomdxBarControlAccessibilityHelper::TCustomdxBarControlAccessibilityHelper;
    TdxBarSubMenuControl* SubMenu() const;

    TdxBarManager* DoGetBarManager() override;
    // The menu stops following the mouse (keeping its selection); then
    // Ctrl+Down, and Down or Tab on the last visible link, expand a menu
    // with hidden links; then the window's own handling, then up and down
    // through the links and left and right out of the menu.
    bool DoProcessNavigationKey(WORD& key, TShiftState shift) override;
    // The helper of the item control that opened the menu.
    TdxBarAccessibilityHelper* GetKeyTipParent() override;
    bool IsKeyTipsContainer() override { return true; }
    // Esc in the menu's key tips closes the menu and shows the key tips of
    // the container its opener belongs to (or the opener's own).
    void KeyTipsEscape() override;
    int GetSelectedIndex() override;
    // The next (forward) or previous link after link, wrapping round, among
    // the links shown whole whose controls can be selected; the first such
    // link without link; nil after a whole round.
    virtual TdxBarItemLink* GetNeighbourLink(TdxBarItemLink* link, bool forward);
    virtual void NavigateHorizontally(bool left);
    virtual void NavigateVertically(bool up, bool byTab);
};

// The mark of a toolbar window (owner: the toolbar window).
class TdxBarControlMarkAccessibilityHelper : public TdxBarAccessibilityHelper {
    AE_CLASS(TdxBarControlMarkAccessibilityHelper, TdxBarAccessibilityHelper)
    AE_CONSTRUCTORS(TdxBarControlMarkAccessibilityHelper, TConstructorArgs<TObject*>)
public:
    using TdxBarAccessibilityHelper::TdxBarAccessibilityHelper;
    TdxBarControl* Toolbar() const;

    TcxAccessibilityHelper* ParentHelper() override;
    HWND OwnerWindow() override;
    int ElementState(int childID) override;
    TRect ElementScreenRect(int childID) override;
    bool IsSelectable() override { return IsVisible(); }
    TdxBarManager* DoGetBarManager() override;
    bool DoProcessNavigationKey(WORD& key, TShiftState shift) override;
    bool DoIsNavigationKeyFor(WORD key) override;
    void DoSelect(bool setFocus) override;
    void DoUnselect(TdxBarAccessibilityHelper* nextSelected) override;
};

// ---------------------------------------------------------------------------
// Caption buttons
// ---------------------------------------------------------------------------

// The caption buttons of a bar, right to left.
class TdxBarCaptionButtonsAccessibilityHelper : public TdxBarAccessibilityHelper {
    AE_CLASS(TdxBarCaptionButtonsAccessibilityHelper, TdxBarAccessibilityHelper)
    AE_CONSTRUCTORS(TdxBarCaptionButtonsAccessibilityHelper, TConstructorArgs<TObject*>)
public:
    using TdxBarAccessibilityHelper::TdxBarAccessibilityHelper;
    TdxBarCaptionButtons* Buttons() const;
    // The toolbar window of the buttons' bar (nil when it has none).
    TdxBarControl* Toolbar() const;

    TcxAccessibilityHelper* ChildHelper(int index) override;
    int ChildHelperCount() override;
    int IndexOfChildHelper(TcxAccessibilityHelper* child) override;
    TcxAccessibilityHelper* ParentHelper() override;
    HWND OwnerWindow() override;
    int ElementState(int childID) override;
    TRect ElementScreenRect(int childID) override;
    TdxBarManager* DoGetBarManager() override;
    void DoUnselect(TdxBarAccessibilityHelper* nextSelected) override;
    // The buttons' hot state for the pointer's place.
    void RefreshHotState();
};

class TdxBarCaptionButtonAccessibilityHelper : public TdxBarAccessibilityHelper {
    AE_CLASS(TdxBarCaptionButtonAccessibilityHelper, TdxBarAccessibilityHelper)
    AE_CONSTRUCTORS(TdxBarCaptionButtonAccessibilityHelper, TConstructorArgs<TObject*>)
public:
    using TdxBarAccessibilityHelper::TdxBarAccessibilityHelper;
    TdxBarCaptionButton* Button() const;

    TcxAccessibilityHelper* ParentHelper() override;
    HWND OwnerWindow() override;
    int ElementState(int childID) override;
    TRect ElementScreenRect(int childID) override;
    bool IsSelectable() override { return IsVisible(); }
    TdxBarManager* DoGetBarManager() override;
    bool DoProcessNavigationKey(WORD& key, TShiftState shift) override;
    bool DoIsNavigationKeyFor(WORD key) override;
    void DoSelect(bool setFocus) override;
    void DoUnselect(TdxBarAccessibilityHelper* nextSelected) override;
    std::wstring GetAssignedKeyTip() override;
    std::wstring GetDefaultKeyTip() override { return L"Y"; }
    void GetKeyTipInfo(TdxBarKeyTipInfo& info) override;
    void ExecuteKeyTip(TObject* sender) override;

private:
    TdxBarCaptionButtonsAccessibilityHelper* Collection();
    // The button's index in its collection.
    int ButtonIndex() const;
};

// ---------------------------------------------------------------------------
// Items, links and item controls
// ---------------------------------------------------------------------------

// What items, links and controls share: key tips from the item.
class TdxBarItemAccessibilityHelper : public TdxBarAccessibilityHelper {
    AE_CLASS(TdxBarItemAccessibilityHelper, TdxBarAccessibilityHelper)
    AE_CONSTRUCTORS(TdxBarItemAccessibilityHelper, TConstructorArgs<TObject*>)
public:
    using TdxBarAccessibilityHelper::TdxBarAccessibilityHelper;

    std::wstring GetAssignedKeyTip() override;
    // The letter of a Ctrl+letter shortcut, else the caption's accelerator
    // upper-cased, else "Y".
    std::wstring GetDefaultKeyTip() override;
    void ExecuteKeyTip(TObject* sender) override;
    virtual TdxBarItem* GetItem() { return nullptr; }
    virtual TShortCut GetShortCut();
    virtual void NotifySelected() {}
    virtual void NotifyUnselected() {}
    // No item of the program takes the scrolling-control query, so an item
    // as such is on no scrolling bar; the button-like controls answer for
    // themselves.
    virtual bool IsOnScrollingBar();
};

// An item link (owner: the link).
class TdxBarItemLinkAccessibilityHelper : public TdxBarItemAccessibilityHelper {
    AE_CLASS(TdxBarItemLinkAccessibilityHelper, TdxBarItemAccessibilityHelper)
    AE_CONSTRUCTORS(TdxBarItemLinkAccessibilityHelper, TConstructorArgs<TObject*>)
public:
    using TdxBarItemAccessibilityHelper::TdxBarItemAccessibilityHelper;

    TdxBarItem* GetItem() override;
    TcxAccessibilityHelper* ParentHelper() override;
    bool IsSelectable() override { return IsVisible(); }
    TdxBarManager* DoGetBarManager() override;
    TdxBarAccessibilityHelper* DoNavigateFrom(TcxAccessibilityNavigationDirection direction) override;
    void GetKeyTipInfo(TdxBarKeyTipInfo& info) override;
    void NotifySelected() override;
    void NotifyUnselected() override;
    virtual TdxBarItemLink* GetItemLink();
    virtual TdxBarItemControl* GetItemControl();

protected:
    TCustomdxBarControlAccessibilityHelper* ParentBar() {
        return dynamic_cast<TCustomdxBarControlAccessibilityHelper*>(ParentHelper());
    }
};

// An item control (owner: the control).
class TdxBarItemControlAccessibilityHelper : public TdxBarItemLinkAccessibilityHelper {
    AE_CLASS(TdxBarItemControlAccessibilityHelper, TdxBarItemLinkAccessibilityHelper)
    AE_CONSTRUCTORS(TdxBarItemControlAccessibilityHelper, TConstructorArgs<TObject*>)
public:
    using TdxBarItemLinkAccessibilityHelper::TdxBarItemLinkAccessibilityHelper;
    TdxBarItemControl* Control() const;

    TdxBarItem* GetItem() override;
    TShortCut GetShortCut() override;
    TdxBarItemLink* GetItemLink() override;
    TdxBarItemControl* GetItemControl() override { return Control(); }
    HWND OwnerWindow() override;
    TcxAccessibilityHelper* ParentHelper() override;
    int ElementState(int childID) override;
    TRect ElementScreenRect(int childID) override;
    bool IsSelectable() override;
    bool DoProcessNavigationKey(WORD& key, TShiftState shift) override;
    void DoSelect(bool setFocus) override;
    void DoUnselect(TdxBarAccessibilityHelper* nextSelected) override;
    void GetKeyTipInfo(TdxBarKeyTipInfo& info) override;
    virtual bool IsDroppedDownControl() { return false; }

private:
    // A hidden control's key tip: through the drop-down bar when the
    // control drops down, else its own.
    void ExecuteHiddenKeyTip(TObject* sender);
};

class TdxBarButtonLikeControlAccessibilityHelper : public TdxBarItemControlAccessibilityHelper {
    AE_CLASS(TdxBarButtonLikeControlAccessibilityHelper, TdxBarItemControlAccessibilityHelper)
    AE_CONSTRUCTORS(TdxBarButtonLikeControlAccessibilityHelper, TConstructorArgs<TObject*>)
public:
    using TdxBarItemControlAccessibilityHelper::TdxBarItemControlAccessibilityHelper;
    bool IsDroppedDownControl() override { return IsOnScrollingBar(); }
    bool IsOnScrollingBar() override { return false; }
    // The click by key tip: the control's action with the item's
    // UnclickAfterDoing cleared meanwhile.
    void NotifySelected() override;
    // The drop-down by key tip: selected, then the opened menu's key tips.
    void NotifyUnselected() override;
    // Opens the control's drop-down; whether it is dropped down now.
    virtual bool DropDownByKeyboard() { return false; }
};

class TdxBarButtonControlAccessibilityHelper : public TdxBarButtonLikeControlAccessibilityHelper {
    AE_CLASS(TdxBarButtonControlAccessibilityHelper, TdxBarButtonLikeControlAccessibilityHelper)
    AE_CONSTRUCTORS(TdxBarButtonControlAccessibilityHelper, TConstructorArgs<TObject*>)
public:
    using TdxBarButtonLikeControlAccessibilityHelper::TdxBarButtonLikeControlAccessibilityHelper;
    // True for a drop-down button style.
    bool IsOnScrollingBar() override;
    bool DropDownByKeyboard() override;
};

class TdxBarSubItemControlAccessibilityHelper : public TdxBarButtonLikeControlAccessibilityHelper {
    AE_CLASS(TdxBarSubItemControlAccessibilityHelper, TdxBarButtonLikeControlAccessibilityHelper)
    AE_CONSTRUCTORS(TdxBarSubItemControlAccessibilityHelper, TConstructorArgs<TObject*>)
public:
    using TdxBarButtonLikeControlAccessibilityHelper::TdxBarButtonLikeControlAccessibilityHelper;
    bool IsOnScrollingBar() override { return true; }
    bool DropDownByKeyboard() override;
};

// An edit or combo control.
class TdxBarWinControlAccessibilityHelper : public TdxBarItemControlAccessibilityHelper {
    AE_CLASS(TdxBarWinControlAccessibilityHelper, TdxBarItemControlAccessibilityHelper)
    AE_CONSTRUCTORS(TdxBarWinControlAccessibilityHelper, TConstructorArgs<TObject*>)
public:
    using TdxBarItemControlAccessibilityHelper::TdxBarItemControlAccessibilityHelper;
    bool IsDroppedDownControl() override { return true; }
    // Keyboard mode ends, then the control is selected (its editor takes
    // the focus).
    void ExecuteKeyTip(TObject* sender) override;
};

// The access unit's start and end: the helper classes that the owners below
// name in their helper-class queries are registered
// (dxBarRegisterAccessibilityHelperClass) and withdrawn.
void RegisterBarAccessibilityHelpers();
void UnregisterBarAccessibilityHelpers();
