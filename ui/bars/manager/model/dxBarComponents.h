// The small classes around the bar manager: the base of its bar items, item
// groups and popup-menu components (TdxBarComponent) with change listeners
// and the selection protocol of customizing mode, the list that holds such
// components and hears of their changes (TdxBarComponentList), the base of
// the manager's option objects (TdxBarPersistent), the background bitmaps
// of bars and sub-menus (TdxBarBackgrounds) and the listener a bar tells of
// its visibility (IdxBarListener).
//
// Window thread only.
#pragma once

#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarSelection.h"
#include "ui/foundation/core/cxClasses.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TdxBar;
class TdxBarManager;

// Told that a bar component changed (Sender nil: the change concerns no
// particular component).
class IdxBarComponentListener : public IInterface {
public:
    static constexpr TGUID IID{"{37BD3A2B-B3A6-4E1B-8A3B-4A0E7C3F5D21}"};
    virtual void Changed(TObject* sender) = 0;

protected:
    ~IdxBarComponentListener() = default;
};

// Told that a bar (a TdxBar) was shown or hidden. A bar's manager is one of
// its listeners from the moment the bar joins it.
class IdxBarListener : public IInterface {
public:
    static constexpr TGUID IID{"{5E0C2B71-94A8-4D3F-B6E2-71C9A08D3F15}"};
    virtual void BarVisibleChanged(TdxBar* bar) = 0;

protected:
    ~IdxBarListener() = default;
};

// ---------------------------------------------------------------------------
// TdxBarComponent
// ---------------------------------------------------------------------------

// The base of bar items, item groups and popup-menu components: the
// manager it belongs to, its change listeners, Enabled (True) and Visible
// (ivAlways), and what customizing mode asks of a selectable object. The
// selection operations ask the manager's designer link, which answers
// nothing while no designer is attached.
class TdxBarComponent : public TcxCustomComponent, public IdxBarSelectableItem {
    AE_CLASS(TdxBarComponent, TcxCustomComponent)
public:
    explicit TdxBarComponent(TComponent* owner);
    ~TdxBarComponent() override;

    bool QueryInterface(const TGUID& iid, void*& obj) override;
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    TdxBarManager* BarManager() const { return barManager_; }
    bool Enabled() { return GetEnabled(); }
    TdxBarItemVisible Visible() { return GetVisible(); }

    // The listener list holds no reference; removing nil or an absent
    // listener does nothing.
    void AddChangeListener(IdxBarComponentListener* listener);
    void RemoveChangeListener(IdxBarComponentListener* listener);
    int ChangeListenerCount() const { return static_cast<int>(listeners_.size()); }
    bool HasChangeListener(IdxBarComponentListener* listener) const;

    // In slot order.
    // Unless the component is being destroyed, Changed on every listener
    // with the component (nil with clearSender).
    virtual void NotifyChangeListeners(bool clearSender = false);
    virtual bool GetEnabled() { return enabled_; }
    virtual TdxBarItemVisible GetVisible() { return visible_; }
    virtual void SetBarManager(TdxBarManager* value) { barManager_ = value; }
    virtual void SetEnabled(bool value) { enabled_ = value; }
    virtual void SetVisible(TdxBarItemVisible value) { visible_ = value; }

    // IdxBarSelectableItem, in its order
    bool CanDeleteSelection(bool destroying) override;
    void FreeSelected(IdxBarSelectableItem*& reference, bool destroying) override;
    void ExecuteSelectionAction(int /*action*/) override {}
    TdxBarManager* OwnerManager() override { return barManager_; }
    TPersistent* AsObject() override { return this; }
    void GetSelectionOwners(TdxObjectList* list) override;
    void NextSelectable(IdxBarSelectableItem*& item) override { item = nullptr; }
    TPersistent* SelectableOwner() override { return Owner(); }
    int SelectedState() override;
    TdxBarCustomizingActions AllowedActions() override { return 2; }
    void InvalidateSelection() override {}
    bool IsComplexSelection() override { return false; }
    bool IsSelected() override;
    void ApplySelection(int operation) override;
    bool EscapeSelection() override { return false; }
    void SelectionChanged() override {}
    // Not part of the interface: nothing here.
    virtual void SelectionHook() {}

private:
    TdxBarManager* barManager_ = nullptr;
    std::vector<IdxBarComponentListener*> listeners_;
    bool enabled_ = true;
    TdxBarItemVisible visible_ = ivAlways;
};

// ---------------------------------------------------------------------------
// TdxBarComponentList
// ---------------------------------------------------------------------------

// A component list (not owning) of bar components that listens to each one
// it holds: a member's change becomes the list's change notification
// (caItemChanged). The manager's item and group lists are of this class.
class TdxBarComponentList : public TcxComponentList, public IdxBarComponentListener {
    AE_CLASS(TdxBarComponentList, TcxComponentList)
public:
    TdxBarComponentList() = default;
    ~TdxBarComponentList() override;

    bool QueryInterface(const TGUID& iid, void*& obj) override;
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    TdxBarComponent* Components(int index) const { return static_cast<TdxBarComponent*>(Items(index)); }

    // IdxBarComponentListener
    void Changed(TObject* sender) override;

protected:
    TClass GetItemClass() override { return TdxBarComponent::StaticClass(); }
    void ItemNotify(TComponent* item, TListNotification action) override;
};

// ---------------------------------------------------------------------------
// TdxBarGroup
// ---------------------------------------------------------------------------

// Items and groups switched on and off together: setting the group's
// Enabled or Visible sets that of every member (a group inside passes it
// on). A group joins its manager's group list as its parent component.
//
// The stored form holds "Items", the names of the members; names are
// resolved among the components of the manager's owner (at Loaded while the
// form is read), and a name without a component is skipped.
class TdxBarGroup : public TdxBarComponent {
    AE_CLASS(TdxBarGroup, TdxBarComponent)
public:
    explicit TdxBarGroup(TComponent* owner);
    ~TdxBarGroup() override;

    int Count() const { return items_->Count(); }
    TdxBarComponent* Items(int index) const { return items_->Components(index); }
    // nil and present members are ignored. A group that is this group or
    // contains it at any depth raises EdxException "You cannot create
    // recursive groups", leaving the group unchanged.
    void Add(TdxBarComponent* component);
    int IndexOf(TdxBarComponent* component) const { return items_->IndexOf(component); }
    void Remove(TdxBarComponent* component) { items_->Remove(component); }
    // The member at curIndex moves to newIndex.
    void Move(int curIndex, int newIndex) { items_->Move(curIndex, newIndex); }
    // Whether component is a member here or in a member group, at any depth.
    bool Contains(TdxBarComponent* component) const;
    // The position in the manager's group list, and a move there.
    int GetIndex() const;
    void SetIndex(int value);

    void SetEnabled(bool value) override;
    void SetVisible(TdxBarItemVisible value) override;

    bool HasParent() override { return BarManager() != nullptr; }
    TComponent* GetParentComponent() override;
    void SetParentComponent(TComponent* value) override;
    void SetName(const std::wstring& newName) override;
    void DefineProperties(TFiler& filer) override;
    void DefinePublishedProperties(TFiler& filer) override;

protected:
    void Loaded() override;

private:
    // The member names: those waiting to be resolved while loading, else
    // the members'.
    std::vector<std::wstring> MemberNames() const;
    void ForEachMember(const std::function<void(TdxBarComponent*)>& change, bool besidesQuickPopup = false);
    void ResolveNames(const std::vector<std::wstring>& names);

    TObjectPtr<TdxBarComponentList> items_;
    std::vector<std::wstring> loadedNames_;
    bool namesPending_ = false;
};

// ---------------------------------------------------------------------------
// TdxBarPersistent
// ---------------------------------------------------------------------------

// An option object of a bar manager: the manager is its owner.
class TdxBarPersistent : public TPersistent {
    AE_CLASS(TdxBarPersistent, TPersistent)
public:
    explicit TdxBarPersistent(TdxBarManager* manager) : barManager_(manager) {}

    TdxBarManager* BarManager() const { return barManager_; }
    TPersistent* GetOwner() override;

private:
    TdxBarManager* barManager_;
};

// ---------------------------------------------------------------------------
// TdxBarBackgrounds
// ---------------------------------------------------------------------------

// The background bitmaps of bars and of sub-menus, both empty at first.
class TdxBarBackgrounds : public TdxBarPersistent {
    AE_CLASS(TdxBarBackgrounds, TdxBarPersistent)
public:
    explicit TdxBarBackgrounds(TdxBarManager* manager);
    ~TdxBarBackgrounds() override;

    TBitmap* Bar() const { return bar_.get(); }
    // Copies value; when the new or the previous bitmap is not empty the
    // manager's style change runs, so that every bar window repaints.
    void SetBar(TBitmap* value);
    TBitmap* SubMenu() const { return subMenu_.get(); }
    // Copies value (menus read it when they open).
    void SetSubMenu(TBitmap* value);

    void Assign(TPersistent* source) override;
    // "Bar" and "SubMenu", each stored when it holds a picture.
    void DefinePublishedProperties(TFiler& filer) override;

private:
    TObjectPtr<TBitmap> bar_;
    TObjectPtr<TBitmap> subMenu_;
};
