// What the navigation bar's objects share: the kinds of layout refresh, the
// persistent base of the objects a navigation bar owns (its options,
// schemes, cursors and painter), the persistent base with a free notificator
// of the objects that refer to components they do not own (image lists,
// style items), and the bases of the bar's component collections (groups,
// items) and their items. Window thread only.
#pragma once

#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/core/dxCoreClasses.h"

#include "platform/rtl/classes.h"

#include <string>

class TdxCustomNavBar;

// What a change asks of the navigation bar's layout (TdxCustomNavBar::
// RequestLayout): the view info made anew, laid out again, or only a
// repaint.
enum TdxNavBarLayoutChange : unsigned char { lcRebuild = 0, lcRecalculate = 1, lcRepaint = 2 };

// An object of a navigation bar; the bar is its owner for naming and
// storing (GetOwner).
class TdxNavBarPersistent : public TPersistent {
    AE_CLASS(TdxNavBarPersistent, TPersistent)
    AE_CONSTRUCTORS(TdxNavBarPersistent, TConstructorArgs<TdxCustomNavBar*>)
public:
    explicit TdxNavBarPersistent(TdxCustomNavBar* navBar) : navBar_(navBar) {}

    TdxCustomNavBar* NavBar() const { return navBar_; }
    // The bar; its body lies in dxNavBar.cpp, where the bar is complete.
    TPersistent* GetOwner() override;

private:
    TdxCustomNavBar* navBar_;
};

// A persistent with an owner that watches components it refers to through
// its own free notificator (a component without owner): each watched
// component that is being freed reaches FreeNotification. Descendants watch
// a component with FreeNotificator()->AddSender (or the foundation's
// SetImageListRef).
class TdxNavBarNexusPersistent : public TcxOwnedPersistent {
    AE_CLASS(TdxNavBarNexusPersistent, TcxOwnedPersistent)
public:
    explicit TdxNavBarNexusPersistent(TPersistent* owner);
    ~TdxNavBarNexusPersistent() override;

    TcxFreeNotificator* FreeNotificator() const { return freeNotificator_; }

protected:
    // A watched component is being freed. Nothing here.
    virtual void FreeNotification(TComponent* component);

private:
    TcxFreeNotificator* freeNotificator_;
};

// A component that is an item of one of a navigation bar's component
// collections (a group, an item).
class TdxNavBarComponentCollectionItem : public TcxComponentCollectionItem {
    AE_CLASS(TdxNavBarComponentCollectionItem, TcxComponentCollectionItem)
public:
    using TcxComponentCollectionItem::TcxComponentCollectionItem;

    // Has the actions this item shows update themselves. Nothing here.
    virtual void UpdateActions();
    // Nothing outside a collection; index is clamped to the collection's
    // positions, then the item moves there (a change of all items).
    void SetIndex(int index) override;
};

// A component collection of a navigation bar. Its items are named after
// the bar and their class without "TdxNavBar" ("dxNavBar1Group1").
class TdxNavBarComponentCollection : public TcxComponentCollection {
    AE_CLASS(TdxNavBarComponentCollection, TcxComponentCollection)
public:
    using TcxComponentCollection::TcxComponentCollection;

    TdxNavBarComponentCollectionItem* Add() { return static_cast<TdxNavBarComponentCollectionItem*>(TcxComponentCollection::Add()); }
    TdxNavBarComponentCollectionItem* Items(int index) const {
        return static_cast<TdxNavBarComponentCollectionItem*>(GetItem(index));
    }
    // The first item whose component name equals name (case-sensitive), or
    // nullptr.
    TdxNavBarComponentCollectionItem* FindByName(const std::wstring& name) const;
    // UpdateActions of every item, in order.
    void UpdateActions();

protected:
    std::wstring GetItemClassPrefix() override { return L"TdxNavBar"; }
};

// Design-time renaming of what is named after another component: when
// component's name begins with oldPrefix (not empty), that beginning is
// replaced by newPrefix. A name the class library refuses (EComponentError:
// taken, or not an identifier) leaves the component as it was.
void RenamePrefixed(TComponent* component, const std::wstring& oldPrefix, const std::wstring& newPrefix);
