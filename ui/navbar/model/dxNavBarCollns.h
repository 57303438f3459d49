// Groups, items and links of a navigation bar.
//
// An item carries what a link shows and does: caption, hint, images,
// enabled state, a click handler and an action. A group shows links; a link
// is a reference to an item plus its place in one group, so one item can
// appear in several groups, or several times in one. Groups and items are
// components owned by the bar's owner (the form), held by the bar in its
// Groups and Items component collections; links are plain collection items
// of their group.
//
// Each change reports to the item's collection and so to the bar, which
// lays itself out again: "Changed (this item)" for one group or item,
// "Changed (all)" for all of them (TcxComponentCollectionItem::Changed).
//
// Cascades: an item that leaves Items takes its links out of every group; a
// group that leaves Groups is forgotten by the bar (active, hot-tracked,
// pressed); a link that goes is deselected first. Window thread only.
#pragma once

#include "ui/navbar/model/dxNavBarBase.h"

#include "platform/controls/actnlist.h"
#include "platform/rtl/classes.h"

#include <functional>
#include <memory>
#include <string>

class TdxCustomNavBar;
class TdxNavBarGroup;
class TdxNavBarItem;
class TdxNavBarItemLink;

// ---------------------------------------------------------------------------
// Groups and items
// ---------------------------------------------------------------------------

// What groups and items share.
class TdxNavBarCustomItem : public TdxNavBarComponentCollectionItem {
    AE_CLASS(TdxNavBarCustomItem, TdxNavBarComponentCollectionItem)
public:
    using TdxNavBarComponentCollectionItem::TdxNavBarComponentCollectionItem;

    // From a group or item: LargeImageIndex, SmallImageIndex and Visible
    // through their setters (not the caption or the hint). Anything else:
    // the assignment error.
    void Assign(TPersistent* source) override;
    // Outside loading, a caption equal to the old name follows the new name
    // (so a new group or item is captioned with its name).
    void SetName(const std::wstring& newName) override;

    // The bar whose collection holds this one (its parent component), or
    // nullptr outside a collection.
    TdxCustomNavBar* NavBar() const;

    // "": a change is Changed (this item).
    const std::wstring& Caption() const { return caption_; }
    void SetCaption(const std::wstring& value);
    // "": stored, nothing else (the bar reads it when it shows a hint).
    const std::wstring& Hint() const { return hint_; }
    void SetHint(const std::wstring& value) { hint_ = value; }
    // -1: a change is Changed (this item).
    int LargeImageIndex() const { return largeImageIndex_; }
    void SetLargeImageIndex(int value);
    int SmallImageIndex() const { return smallImageIndex_; }
    void SetSmallImageIndex(int value);
    // True: a change goes through SetVisibleCore.
    bool Visible() const { return visible_; }
    void SetVisible(bool value);

    TNotifyEvent OnClick;

protected:
    bool IsLoading() const { return HasState(csLoading); }
    // Stores the value; Changed (all). Overrides add what a group's
    // visibility means to the bar.
    virtual void SetVisibleCore(bool value);

private:
    std::wstring caption_;
    std::wstring hint_;
    int largeImageIndex_ = -1;
    int smallImageIndex_ = -1;
    bool visible_ = true;
};

// A bar's groups or items.
class TdxNavBarCustomItems : public TdxNavBarComponentCollection {
    AE_CLASS(TdxNavBarCustomItems, TdxNavBarComponentCollection)
public:
    using TdxNavBarComponentCollection::TdxNavBarComponentCollection;

    TdxNavBarCustomItem* Add() { return static_cast<TdxNavBarCustomItem*>(TdxNavBarComponentCollection::Add()); }
    TdxNavBarCustomItem* Items(int index) const {
        return static_cast<TdxNavBarCustomItem*>(TdxNavBarComponentCollection::Items(index));
    }
    // The first whose caption equals caption (case-sensitive), or nullptr.
    TdxNavBarCustomItem* FindByCaption(const std::wstring& caption) const;
};

// Binds an item to a TCustomAction: while a value of the item equals the
// action's (for the images: both indexes equal the action's ImageIndex),
// the action's changes of it go to the item.
class TdxNavBarItemActionLink : public TActionLink {
    AE_CLASS(TdxNavBarItemActionLink, TActionLink)
public:
    explicit TdxNavBarItemActionLink(TdxNavBarItem* client);

    TdxNavBarItem* Client() const { return client_; }

    bool IsCaptionLinked() override;
    bool IsEnabledLinked() override;
    bool IsHintLinked() override;
    bool IsImageIndexLinked() override;
    bool IsVisibleLinked() override;
    void SetCaption(const std::wstring& value) override;
    void SetEnabled(bool value) override;
    void SetHint(const std::wstring& value) override;
    // Both image indexes.
    void SetImageIndex(int value) override;
    void SetVisible(bool value) override;

private:
    TdxNavBarItem* client_;
};

class TdxNavBarItem : public TdxNavBarCustomItem {
    AE_CLASS(TdxNavBarItem, TdxNavBarCustomItem)
public:
    using TdxNavBarCustomItem::TdxNavBarCustomItem;
    // The action link goes (the action forgets the item).
    ~TdxNavBarItem() override;

    // From an item: Action, the custom item's values, Caption, Enabled, Hint
    // and OnClick. Anything else: the custom item's Assign.
    void Assign(TPersistent* source) override;
    // The items of the bar parent (a navigation bar), or nullptr.
    TcxComponentCollection* GetCollectionFromParent(TComponent* parent) override;

    // True: a change is Changed (this item).
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);

    // The action the item follows and its links execute. nullptr lets the
    // action go. Otherwise the item binds to value (a link made on first
    // use), takes its values (only where the item still has its default
    // while value is loading, all of them otherwise) and asks to hear of
    // its end, which lets it go.
    TBasicAction* Action() const { return actionLink_ ? actionLink_->Action() : nullptr; }
    void SetAction(TBasicAction* value);
    TdxNavBarItemActionLink* ActionLink() const { return actionLink_.get(); }
    // Every group of the bar takes out the links to this item, inside one
    // update bracket of the bar.
    void RemoveAllLinks();

    // A removed action is let go.
    void Notification(TComponent* component, TOperation operation) override;

    // Virtual operations, in order ---------------------------------------------
    // Enabled.
    virtual bool IsEnabled();

protected:
    // The base; then, with an action, its values where the item still has
    // its defaults.
    void Loaded() override;
    // Only a TCustomAction: with checkDefaults a value is taken only where
    // the item still has its default (caption and hint empty, enabled and
    // visible, each image index -1); without it every value: caption,
    // enabled, hint, both image indexes, visible.
    virtual void ActionChange(TObject* sender, bool checkDefaults);

private:
    // The action changed (sender: the action): all its values.
    void ActionLinkChanged(TObject* sender);

    std::unique_ptr<TdxNavBarItemActionLink> actionLink_;
    bool enabled_ = true;
};

// The links of one group.
class TdxNavBarItemLinks : public TCollection {
    AE_CLASS(TdxNavBarItemLinks, TCollection)
public:
    explicit TdxNavBarItemLinks(TdxNavBarGroup* group);

    TdxNavBarGroup* Group() const { return group_; }
    TdxNavBarItemLink* Add();
    TdxNavBarItemLink* Items(int index) const;
    TPersistent* GetOwner() override;

protected:
    // The group: Changed (all) for the whole collection, Changed (this
    // item) for one link.
    void Update(TCollectionItem* item) override;

private:
    TdxNavBarGroup* group_;
};

// A place of an item in a group.
class TdxNavBarItemLink : public TCollectionItem {
    AE_CLASS(TdxNavBarItemLink, TCollectionItem)
public:
    // Joins collection; its group hears of it (TdxNavBarGroups::LinkNotify).
    explicit TdxNavBarItemLink(TCollection* collection);
    // Deselected first, then its item dropped and, unless its group is
    // being destroyed, the group's collection told.
    ~TdxNavBarItemLink() override;

    // From a link: Data and Item. Anything else: the assignment error.
    void Assign(TPersistent* source) override;

    // The group of its collection, or nullptr.
    TdxNavBarGroup* Group() const;
    // The item shown (not owned). A change is Changed (this link).
    TdxNavBarItem* Item() const { return item_; }
    void SetItem(TdxNavBarItem* value);
    // A value of the application's own.
    void* Data = nullptr;

    // Whether it is its group's selected link. SetSelected sets the group's
    // SelectedLinkIndex to this link's index or -1; nothing when that is
    // so already, without a group, or while the group is being destroyed.
    bool IsSelected() const;
    void SetSelected(bool value);
    // The item is set and enabled (TdxNavBarItem::IsEnabled).
    bool IsItemEnabled() const;
    // The item's action (when it has one) updates itself.
    void UpdateAction();

private:
    TdxNavBarItem* item_ = nullptr;
};

// A group of links.
class TdxNavBarGroup : public TdxNavBarCustomItem {
    AE_CLASS(TdxNavBarGroup, TdxNavBarCustomItem)
public:
    explicit TdxNavBarGroup(TComponent* owner);
    // Its links go (without telling the bar one by one).
    ~TdxNavBarGroup() override;

    // The groups of the bar parent (a navigation bar), or nullptr.
    TcxComponentCollection* GetCollectionFromParent(TComponent* parent) override;

    // Links -----------------------------------------------------------------------
    TdxNavBarItemLinks* Links() const { return links_.get(); }
    int LinkCount() const { return links_->Count(); }
    TdxNavBarItemLink* Link(int index) const { return links_->Items(index); }
    // A new link to item at the end, made inside one update bracket of the
    // links. Raises EdxException "You cannot create a link to the '%s' item
    // within the '%s' group because they belong to different NavBar
    // controls" (the item's name, the group's) unless item and group belong
    // to the same bar.
    TdxNavBarItemLink* CreateLink(TdxNavBarItem* item);
    // Deletes every link (the items stay).
    void ClearLinks();
    // Deletes the link at index (the list's index error outside the links).
    void RemoveLink(int index);
    // Deletes every link to item.
    void RemoveLinks(TdxNavBarItem* item);

    // Selection -----------------------------------------------------------------
    // The selected link, or nullptr.
    TdxNavBarItemLink* SelectedLink() const { return selectedLink_; }
    // -1: none. While loading the value is held (and read back) until
    // Loaded. Otherwise a value below -1, or any value while the bar does
    // not AllowSelectLinks, is -1, one past the links the last link; a
    // value equal to the selection does nothing. When the bar does not give
    // EachGroupHasSelectedLink and this group selects its first link, every
    // group's selection is cleared first (each group that had one sends its
    // OnSelectedLinkChanged). Then the selection, Changed (this item) and
    // OnSelectedLinkChanged.
    int SelectedLinkIndex() const;
    void SetSelectedLinkIndex(int value);
    // 0: the first link shown. While loading the value is held as it is;
    // otherwise it is clamped to the links (0 without links), and a new value
    // is Changed (this item) and OnTopVisibleLinkChanged.
    int TopVisibleLinkIndex() const { return topVisibleLinkIndex_; }
    void SetTopVisibleLinkIndex(int value);

    // Plain properties --------------------------------------------------------------
    // vaTop: a change is Changed (all).
    TcxTopBottom Align() const { return align_; }
    void SetAlign(TcxTopBottom value);
    // True, True, False, True: a change is Changed (this item).
    bool LinksUseSmallImages() const { return linksUseSmallImages_; }
    void SetLinksUseSmallImages(bool value);
    bool UseSmallImages() const { return useSmallImages_; }
    void SetUseSmallImages(bool value);
    bool ShowAsIconView() const { return showAsIconView_; }
    void SetShowAsIconView(bool value);
    bool ShowCaption() const { return showCaption_; }
    void SetShowCaption(bool value);
    // False: a change is Changed (all).
    bool UseRestSpace() const { return useRestSpace_; }
    void SetUseRestSpace(bool value);
    // True: plain (read by the navigation pane's menu of the groups shown).
    bool VisibleForCustomization() const { return visibleForCustomization_; }
    void SetVisibleForCustomization(bool value) { visibleForCustomization_ = value; }

    TNotifyEvent OnSelectedLinkChanged;
    TNotifyEvent OnTopVisibleLinkChanged;

    // Each link's item updates its action.
    void UpdateActions() override;
    // A removed item: its links go.
    void Notification(TComponent* component, TOperation operation) override;

protected:
    // The base; then the selection held while loading is applied.
    void Loaded() override;
    // Stores the value, Changed (all); outside loading a group that appears
    // while the bar has no active group becomes active, and the active group
    // that hides makes the bar's active group nil (the next read gives the
    // first visible group), both through the bar's ActiveGroup setter.
    void SetVisibleCore(bool value) override;

private:
    friend class TdxNavBarItemLinks;
    friend class TdxNavBarItemLink;
    // The links changed: Changed (all) or (this item).
    void LinksChanged(bool all) { Changed(all); }
    // The link is going: it is no longer the selection, also while loading.
    void LinkRemoved(TdxNavBarItemLink* link);
    // Deletes every link whose item is item.
    void RemoveLinksOf(const TComponent* item);

    TcxTopBottom align_ = vaTop;
    std::unique_ptr<TdxNavBarItemLinks> links_;
    bool linksUseSmallImages_ = true;
    int loadedSelectedLinkIndex_ = -1;
    TdxNavBarItemLink* selectedLink_ = nullptr;
    bool showAsIconView_ = false;
    bool showCaption_ = true;
    int topVisibleLinkIndex_ = 0;
    bool useRestSpace_ = false;
    bool useSmallImages_ = true;
    bool visibleForCustomization_ = true;
};

// ---------------------------------------------------------------------------
// The bar's collections
// ---------------------------------------------------------------------------

using TdxNavBarLinkNotifyEvent = std::function<void(TdxNavBarItemLink* link)>;

// A bar's groups.
class TdxNavBarGroups : public TdxNavBarCustomItems {
    AE_CLASS(TdxNavBarGroups, TdxNavBarCustomItems)
public:
    using TdxNavBarCustomItems::TdxNavBarCustomItems;

    TdxNavBarGroup* Add() { return static_cast<TdxNavBarGroup*>(TdxNavBarCustomItems::Add()); }
    TdxNavBarGroup* Items(int index) const {
        return static_cast<TdxNavBarGroup*>(TdxNavBarCustomItems::Items(index));
    }

    // The group most recently expanded (nullptr: none, or it left).
    TdxNavBarGroup* LastExpandedGroup() const { return lastExpandedGroup_; }
    void SetLastExpandedGroup(TdxNavBarGroup* value) { lastExpandedGroup_ = value; }

    // A link of a group was made or is going: LinkNotification (also while
    // an update bracket is open).
    void LinkNotify(TdxNavBarItemLink* link);
    // Set by the bar.
    TdxNavBarLinkNotifyEvent LinkNotification;

protected:
    // A group that left is no longer LastExpandedGroup.
    void Notify(TcxComponentCollectionItem* item, TcxCollectionAction action) override;

private:
    TdxNavBarGroup* lastExpandedGroup_ = nullptr;
};

// A bar's items, each carrying what its links show and do.
class TdxNavBarItems : public TdxNavBarCustomItems {
    AE_CLASS(TdxNavBarItems, TdxNavBarCustomItems)
public:
    using TdxNavBarCustomItems::TdxNavBarCustomItems;
    // The items go here, while the collection still takes their links out.
    ~TdxNavBarItems() override;

    TdxNavBarItem* Add() { return static_cast<TdxNavBarItem*>(TdxNavBarCustomItems::Add()); }
    TdxNavBarItem* Items(int index) const {
        return static_cast<TdxNavBarItem*>(TdxNavBarCustomItems::Items(index));
    }

    // From another item collection, inside one update bracket (one report
    // at the end): the items go, and for each source item a new item of its
    // class (owned by the bar's owner, named by the collection) copies it.
    // Anything else: the component collection's Assign.
    void Assign(TPersistent* source) override;

protected:
    // An item about to leave takes its links out of every group.
    void Notify(TcxComponentCollectionItem* item, TcxCollectionAction action) override;
};
