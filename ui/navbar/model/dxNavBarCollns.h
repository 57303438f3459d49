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
// pressed); a link that goes is deselected first.
//
// A group owns two option objects: whether it opens and closes
// (OptionsExpansion) and whether it shows, instead of its links, a group
// control (OptionsGroupControl), a panel for controls of the application's
// own that the group makes, frees, shows and hides with itself. Window
// thread only.
#pragma once

#include "ui/navbar/model/dxNavBarBase.h"
#include "ui/navbar/model/dxNavBarStyles.h"

#include "platform/controls/actnlist.h"
#include "platform/controls/extctrls.h"
#include "platform/rtl/classes.h"

#include <functional>
#include <memory>
#include <string>

class TdxCustomNavBar;
class TdxNavBarCustomGroupItemCalculator;
class TdxNavBarLinkViewInfo;
class TdxNavBarPainter;
struct IdxNavBarAccessibilityHelper;
class TdxNavBarGroup;
class TdxNavBarGroupControl;
class TdxNavBarItem;
class TdxNavBarItemLink;

// ---------------------------------------------------------------------------
// Groups and items
// ---------------------------------------------------------------------------

// What groups and items share.
class TdxNavBarCustomItem : public TdxNavBarComponentCollectionItem {
    AE_CLASS(TdxNavBarCustomItem, TdxNavBarComponentCollectionItem)
public:
    // Its stored properties (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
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
    // Its stored properties (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
    explicit TdxNavBarItem(TComponent* owner);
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

    // The item's custom styles (owned; a change of them is Changed (this
    // item)); the setter copies value in. The entries under flat names.
    TdxNavBarItemCustomStyles* CustomStyles() const { return customStyles_.get(); }
    void SetCustomStyles(TdxNavBarItemCustomStyles* value) { customStyles_->Assign(value); }
    TdxNavBarStyleItem* Style() const { return customStyles_->Item(); }
    void SetStyle(TdxNavBarStyleItem* value) { customStyles_->SetItem(value); }
    TdxNavBarStyleItem* StyleDisabled() const { return customStyles_->ItemDisabled(); }
    void SetStyleDisabled(TdxNavBarStyleItem* value) { customStyles_->SetItemDisabled(value); }
    TdxNavBarStyleItem* StyleHotTracked() const { return customStyles_->ItemHotTracked(); }
    void SetStyleHotTracked(TdxNavBarStyleItem* value) { customStyles_->SetItemHotTracked(value); }
    TdxNavBarStyleItem* StylePressed() const { return customStyles_->ItemPressed(); }
    void SetStylePressed(TdxNavBarStyleItem* value) { customStyles_->SetItemPressed(value); }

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
    // The layout of the item's links: TdxNavBarItemCalculator.
    virtual const TdxNavBarCustomGroupItemCalculator& Calculator();
    // Draws one of the item's links: the painter's DrawLink.
    virtual void PaintLink(TdxNavBarPainter* painter, TdxNavBarLinkViewInfo* linkViewInfo);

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
    // Reading a layout applies the item's action again.
    friend class TdxCustomNavBar;

    // The action changed (sender: the action): all its values.
    void ActionLinkChanged(TObject* sender);

    std::unique_ptr<TdxNavBarItemActionLink> actionLink_;
    bool enabled_ = true;
    TObjectPtr<TdxNavBarItemCustomStyles> customStyles_;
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
    // Its stored properties (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
    // Joins collection; its group hears of it (TdxNavBarGroups::LinkNotify).
    explicit TdxNavBarItemLink(TCollection* collection);
    // Its accessible object released, deselected, then its item dropped
    // and, unless its group is being destroyed, the group's collection told.
    ~TdxNavBarItemLink() override;

    // Its accessible object, made on the first request (for the bar of its
    // group) and released with the link.
    IdxNavBarAccessibilityHelper* IAccessibilityHelper();
    // The same without making one (nullptr until requested).
    IdxNavBarAccessibilityHelper* MadeAccessibilityHelper() const { return accessibilityHelper_; }
    // Its accessible object released (made anew on the next request).
    void DropAccessibleObject();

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
    IdxNavBarAccessibilityHelper* accessibilityHelper_ = nullptr;
};

// ---------------------------------------------------------------------------
// A group's options
// ---------------------------------------------------------------------------

// Whether a group shows, instead of its links, its group control (a panel
// for controls of the application's own, TdxNavBarGroupControl below). Each
// setter acts only on a change and then reports Changed (all) of the group.
class TdxNavBarGroupControlOptions : public TcxOwnedPersistent {
    AE_CLASS(TdxNavBarGroupControlOptions, TcxOwnedPersistent)
public:
    // Its stored properties (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
    explicit TdxNavBarGroupControlOptions(TdxNavBarGroup* group);

    TdxNavBarGroup* Group() const;

    // False: whether the views let the user resize the panel.
    bool AllowControlResizing() const { return allowControlResizing_; }
    void SetAllowControlResizing(bool value);
    // False. True (outside loading) also shows the control and makes one
    // when the group has none; False also hides it and frees the control,
    // with every control placed on it.
    bool UseControl() const { return useControl_; }
    void SetUseControl(bool value);
    // False. True while UseControl is False (outside loading) also uses the
    // control and makes one; False only hides the control's area (the
    // control and UseControl stay).
    bool ShowControl() const { return showControl_; }
    void SetShowControl(bool value);

protected:
    // AllowControlResizing, UseControl, ShowControl, through the setters in
    // this order.
    void DoAssign(TPersistent* source) override;

private:
    friend class TdxNavBarGroup;
    friend class TdxNavBarGroupControl;  // a control read for a group sets UseControl
    bool allowControlResizing_ = false;
    bool useControl_ = false;
    bool showControl_ = false;
};

// Whether a group can open and close, and whether it is open.
class TdxNavBarGroupExpansionOptions : public TcxOwnedPersistent {
    AE_CLASS(TdxNavBarGroupExpansionOptions, TcxOwnedPersistent)
public:
    // Its stored properties (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
    explicit TdxNavBarGroupExpansionOptions(TdxNavBarGroup* group);

    TdxNavBarGroup* Group() const;

    // True: a plain value the views read (no change notice).
    bool Expandable() const { return expandable_; }
    void SetExpandable(bool value) { expandable_ = value; }
    // True. A change to True makes the group the groups' LastExpandedGroup;
    // every change reports Changed (all), then the group's OnExpanded or
    // OnCollapsed.
    bool Expanded() const { return expanded_; }
    void SetExpanded(bool value);
    // True: a change is Changed (this group).
    bool ShowExpandButton() const { return showExpandButton_; }
    void SetShowExpandButton(bool value);

protected:
    // Expandable directly, Expanded and ShowExpandButton through their
    // setters.
    void DoAssign(TPersistent* source) override;

private:
    bool expandable_ = true;
    bool expanded_ = true;
    bool showExpandButton_ = true;
};

// A group of links.
class TdxNavBarGroup : public TdxNavBarCustomItem {
    AE_CLASS(TdxNavBarGroup, TdxNavBarCustomItem)
public:
    // Its stored properties, and its links as the extra property "Links",
    // always written: a collection whose entries name their items
    // (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
    void DefineProperties(TFiler& filer) override;
    explicit TdxNavBarGroup(TComponent* owner);
    // Its accessible objects released first; its links go (without telling
    // the bar one by one).
    ~TdxNavBarGroup() override;

    // The groups of the bar parent (a navigation bar), or nullptr.
    TcxComponentCollection* GetCollectionFromParent(TComponent* parent) override;
    // The base's renaming; in design mode the group's control follows when
    // its name begins with the group's old name (that beginning replaced; a
    // name the class library refuses leaves the control as it was).
    void SetName(const std::wstring& newName) override;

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
    // False: a change is Changed (all) while the group is expanded.
    bool UseRestSpace() const { return useRestSpace_; }
    void SetUseRestSpace(bool value);
    // True: plain (read by the navigation pane's menu of the groups shown).
    bool VisibleForCustomization() const { return visibleForCustomization_; }
    void SetVisibleForCustomization(bool value) { visibleForCustomization_ = value; }

    // Custom styles -------------------------------------------------------------
    // Owned (a change of them is Changed (this item)); the setter copies
    // value in. The entries under flat names.
    TdxNavBarGroupCustomStyles* CustomStyles() const { return customStyles_.get(); }
    void SetCustomStyles(TdxNavBarGroupCustomStyles* value) { customStyles_->Assign(value); }
    TdxNavBarStyleItem* StyleBackground() const { return customStyles_->Background(); }
    void SetStyleBackground(TdxNavBarStyleItem* value) { customStyles_->SetBackground(value); }
    TdxNavBarStyleItem* StyleControl() const { return customStyles_->Control(); }
    void SetStyleControl(TdxNavBarStyleItem* value) { customStyles_->SetControl(value); }
    TdxNavBarStyleItem* StyleHeader() const { return customStyles_->Header(); }
    void SetStyleHeader(TdxNavBarStyleItem* value) { customStyles_->SetHeader(value); }
    TdxNavBarStyleItem* StyleHeaderActive() const { return customStyles_->HeaderActive(); }
    void SetStyleHeaderActive(TdxNavBarStyleItem* value) { customStyles_->SetHeaderActive(value); }
    TdxNavBarStyleItem* StyleHeaderActiveHotTracked() const { return customStyles_->HeaderActiveHotTracked(); }
    void SetStyleHeaderActiveHotTracked(TdxNavBarStyleItem* value) { customStyles_->SetHeaderActiveHotTracked(value); }
    TdxNavBarStyleItem* StyleHeaderActivePressed() const { return customStyles_->HeaderActivePressed(); }
    void SetStyleHeaderActivePressed(TdxNavBarStyleItem* value) { customStyles_->SetHeaderActivePressed(value); }
    TdxNavBarStyleItem* StyleHeaderHotTracked() const { return customStyles_->HeaderHotTracked(); }
    void SetStyleHeaderHotTracked(TdxNavBarStyleItem* value) { customStyles_->SetHeaderHotTracked(value); }
    TdxNavBarStyleItem* StyleHeaderPressed() const { return customStyles_->HeaderPressed(); }
    void SetStyleHeaderPressed(TdxNavBarStyleItem* value) { customStyles_->SetHeaderPressed(value); }

    // Options ---------------------------------------------------------------------
    // Owned; the setters copy value in unless it is the object owned.
    TdxNavBarGroupExpansionOptions* OptionsExpansion() const { return optionsExpansion_.get(); }
    void SetOptionsExpansion(TdxNavBarGroupExpansionOptions* value);
    TdxNavBarGroupControlOptions* OptionsGroupControl() const { return optionsGroupControl_.get(); }
    void SetOptionsGroupControl(TdxNavBarGroupControlOptions* value);
    // The options under flat names of the group's own (not stored).
    bool Expandable() const { return optionsExpansion_->Expandable(); }
    void SetExpandable(bool value) { optionsExpansion_->SetExpandable(value); }
    bool Expanded() const { return optionsExpansion_->Expanded(); }
    void SetExpanded(bool value) { optionsExpansion_->SetExpanded(value); }
    bool ShowExpandButton() const { return optionsExpansion_->ShowExpandButton(); }
    void SetShowExpandButton(bool value) { optionsExpansion_->SetShowExpandButton(value); }
    bool ShowControl() const { return optionsGroupControl_->ShowControl(); }
    void SetShowControl(bool value) { optionsGroupControl_->SetShowControl(value); }
    bool UseControl() const { return optionsGroupControl_->UseControl(); }
    void SetUseControl(bool value) { optionsGroupControl_->SetUseControl(value); }

    // The group control -------------------------------------------------------------
    // The panel shown instead of the links (nullptr: none). It is a
    // component of the group's owner and a child window of the bar; a
    // control freed by anyone else sets UseControl False.
    TdxNavBarGroupControl* Control() const { return control_; }

    // Accessible objects -----------------------------------------------------------
    // The group's, its caption's and its link container's, each made on the
    // first request and released with the group (first of all).
    IdxNavBarAccessibilityHelper* IAccessibilityHelper();
    IdxNavBarAccessibilityHelper* CaptionPanelIAccessibilityHelper();
    IdxNavBarAccessibilityHelper* LinkContainerIAccessibilityHelper();
    // The group's three objects and its links' released, as when the group
    // leaves its bar: they describe it for that bar. Made anew on the next
    // request.
    void DropAccessibleObjects();
    // The caption's without making one (nullptr until requested).
    IdxNavBarAccessibilityHelper* MadeCaptionPanelAccessibilityHelper() const {
        return captionPanelAccessibilityHelper_;
    }

    TNotifyEvent OnCollapsed;
    TNotifyEvent OnExpanded;
    TNotifyEvent OnSelectedLinkChanged;
    TNotifyEvent OnTopVisibleLinkChanged;

    // Each link's item updates its action.
    void UpdateActions() override;
    // A removed item: its links go; the removed Control: UseControl False
    // (nothing while the group is being destroyed).
    void Notification(TComponent* component, TOperation operation) override;

    // Virtual operations, in order ---------------------------------------------
    // The classes of the three accessible objects, with (TObject*,
    // TdxCustomNavBar*) virtual constructors.
    virtual TClass GroupAccessibilityHelperClass();
    virtual TClass CaptionPanelAccessibilityHelperClass();
    virtual TClass LinkContainerAccessibilityHelperClass();
    // Outside loading, for a group in a collection without a control: a new
    // group control owned by the group's owner, linked both ways, named
    // after the group + "Control" (when the group has a name) and placed on
    // the bar.
    virtual void CreateControl();
    // The control freed (unless it is being destroyed already) and let go.
    virtual void DestroyControl();
    // For a group in a collection and a control placed on its bar: the
    // group and control linked both ways.
    virtual void AttachControl(TdxNavBarGroupControl* control);
    // The group and its control unlinked; the control stays.
    virtual void DetachControl();

protected:
    // The base; without a control, UseControl and ShowControl cleared (no
    // side effects); then the selection held while loading is applied.
    void Loaded() override;
    // Stores the value, shows or hides the control to match, Changed (all);
    // outside loading a group that appears while the bar has no active group
    // becomes active, and the active group that hides makes the bar's active
    // group nil (the next read gives the first visible group), both through
    // the bar's ActiveGroup setter.
    void SetVisibleCore(bool value) override;

private:
    friend class TdxNavBarItemLinks;
    friend class TdxNavBarItemLink;
    friend class TdxNavBarGroupControlOptions;
    friend class TdxNavBarGroupExpansionOptions;
    friend class TdxNavBarGroupControl;
    // The links changed: Changed (all) or (this item).
    void LinksChanged(bool all) { Changed(all); }
    // The link is going: it is no longer the selection, also while loading.
    void LinkRemoved(TdxNavBarItemLink* link);
    // Deletes every link whose item is item.
    void RemoveLinksOf(const TComponent* item);
    // The group and control linked both ways; the group hears of the
    // control's end.
    void AttachTo(TdxNavBarGroupControl* control);

    TcxTopBottom align_ = vaTop;
    IdxNavBarAccessibilityHelper* accessibilityHelper_ = nullptr;
    IdxNavBarAccessibilityHelper* captionPanelAccessibilityHelper_ = nullptr;
    IdxNavBarAccessibilityHelper* linkContainerAccessibilityHelper_ = nullptr;
    TdxNavBarGroupControl* control_ = nullptr;
    TObjectPtr<TdxNavBarGroupCustomStyles> customStyles_;
    std::unique_ptr<TdxNavBarItemLinks> links_;
    bool linksUseSmallImages_ = true;
    int loadedSelectedLinkIndex_ = -1;
    TObjectPtr<TdxNavBarGroupControlOptions> optionsGroupControl_;
    TObjectPtr<TdxNavBarGroupExpansionOptions> optionsExpansion_;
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

// ---------------------------------------------------------------------------
// The group control
// ---------------------------------------------------------------------------

// The panel a group shows instead of its links, holding controls of the
// application's own. It is a component of the group's owner (the form) and
// a child window of the group's bar, which places it in the group's area
// (PlaceInGroup) and hides it while that area is not shown.
//
// OriginalHeight is the height the group's area gives the panel: any height
// given to the panel outside PlaceInGroup becomes it, also while the bar
// keeps the panel at another height, and a hidden panel keeps its bounds.
// Alignment never moves the panel. Window thread only.
class TdxNavBarGroupControl : public TCustomPanel {
    AE_CLASS(TdxNavBarGroupControl, TCustomPanel)
public:
    // UseStyle, the panel's Alignment, the class library's control
    // properties it publishes (BiDiMode, Caption, Color, Font, PopupMenu,
    // ShowHint, TabOrder, TabStop and the Parent flags of colour, font,
    // reading order and hints), and the extra integers "GroupIndex" (with
    // a group) and "OriginalHeight" (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
    void DefineProperties(TFiler& filer) override;
    // The base; then the group its stored index names becomes its group.
    // Raises EdxException "Invalid the TdxNavBarGroupControl parent or
    // group." when it is read into anything but a navigation bar, the
    // index names no group, or that group has another control.
    void ReadState(TReader& reader) override;
    // The panel without bevels, clBtnFace, not shown in a form designer,
    // double buffered, without the parent's background; its cursor saved.
    explicit TdxNavBarGroupControl(TComponent* owner);
    // Lets the group go first (the group hears of the end through its
    // component notification and stops using a control).
    ~TdxNavBarGroupControl() override;

    // The group showing the panel, or nullptr.
    TdxNavBarGroup* Group() const { return group_; }
    // Names the group alone (neither group hears of it): the first step of
    // moving the panel to a group of another bar, before SetParent.
    void SetGroup(TdxNavBarGroup* value) { group_ = value; }

    // The height the group's area gives the panel. A value other than the
    // one held and above 0 is stored and, outside loading, given to the
    // panel as its Height.
    int OriginalHeight() const { return originalHeight_; }
    void SetOriginalHeight(int value);
    // The panel's least height once its size constraints were applied (0:
    // none), taken at each size change; the views keep the panel's area at
    // least this high.
    int MinHeight() const { return minHeight_; }
    // False: the panel is drawn by the bar's view (the painter's
    // DrawGroupControl) rather than by itself. A change repaints.
    bool UseStyle() const { return useStyle_; }
    void SetUseStyle(bool value);

    // Inside a collapsed pane's popup ---------------------------------------
    // Walking up from the panel, the bar that sits directly on the popup
    // (its inner bar); nullptr when the panel's parent is no bar or the
    // panel is in no popup.
    TdxCustomNavBar* PopupNavBar() const;
    // Whether the panel shows inside a popup.
    bool IsInPopup() const { return PopupNavBar() != nullptr; }
    // The popup's size grip in target's client coordinates (target: this
    // panel or a control inside the popup's bar); empty outside a popup.
    TRect SizeGripRect(TControl* target) const;
    // The popup bar's painter draws the grip at r on canvas; nothing
    // outside a popup.
    void DrawSizeGrip(TCanvas* canvas, const TRect& r) const;
    // The popup's resize, started by a press at sender's client point p;
    // nothing outside a popup.
    void StartPopupResize(TControl* sender, TMouseButton button, const TPoint& p, TShiftState shift) const;

    // Virtual operations, in order ---------------------------------------------
    // The view puts the panel at r and shows it (visible) or hides it;
    // OriginalHeight stays as it was, and the group hears of neither.
    virtual void PlaceInGroup(const TRect& r, bool visible);

    // OriginalHeight := height first. The bounds apply only while the panel
    // is visible, or inside PlaceInGroup once it has a window; a change
    // outside PlaceInGroup then reports Changed (all) of the group. The
    // bar's alignment of its children (Align, Anchors) is ignored.
    void SetBounds(int left, int top, int width, int height) override;
    // OriginalHeight scales by m / d as well, unless the panel is loading
    // and the stored form set no height.
    void ChangeScale(int m, int d) override;
    // A parent other than nullptr must be the bar of the panel's group
    // (while loading: any navigation bar); else EdxException "Invalid the
    // TdxNavBarGroupControl parent or group." and the parent stays.
    void SetParent(TWinControl* value) override;
    // MinHeight from the least height the constraints leave.
    void ConstrainedResize(int& minWidth, int& minHeight, int& maxWidth, int& maxHeight) override;
    // Nothing: alignment never moves the panel.
    void RequestAlign() override;

    // CM_VISIBLECHANGED: then Changed (all) of the group outside
    // PlaceInGroup.
    void Dispatch(TMessage& message) override;

protected:
    // With UseStyle: the bar's painter draws the panel with the group's
    // view info (the bar's view info is made anew first when it holds none
    // for the group); without UseStyle, or while the view has no view info
    // for the group, the panel's own painting. Inside a popup the popup's
    // size grip is drawn over it.
    void Paint() override;
    // Inside a popup a press on the size grip starts the popup's resize.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    // Inside a popup the cursor is crSizeWE over the size grip; the cursor
    // the panel had comes back once the mouse leaves the grip.
    void MouseMove(TShiftState shift, int x, int y) override;

private:
    friend class TdxNavBarGroup;

    // The bar's painter drew the panel (UseStyle and a view info for the
    // group).
    bool PaintByView();
    // crSizeWE over a popup's grip, else the cursor the panel had.
    void ShowSizingCursor(bool value);

    TdxNavBarGroup* group_ = nullptr;
    // The group index a stored form names, until the panel is read.
    int loadedGroupIndex_ = -1;
    // The cursor to restore after the size grip of a popup changed it.
    TCursor savedCursor_ = crDefault;
    bool sizingCursorShown_ = false;
    int originalHeight_ = 0;
    int minHeight_ = 0;
    int placementLock_ = 0;
    bool useStyle_ = false;
};

// The unit's start registers the link, link collection, group control,
// group and item classes with the class library's class registry, so that
// stored forms holding them can be read; its end takes them out again.
void StartNavBarCollnsUnit();
void FinishNavBarCollnsUnit();
