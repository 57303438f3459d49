/*
 * Implements the groups, items and links of a navigation bar, together with a group's options and
 * its embedded panel. A link places an item in a group, so one item can appear through several
 * links. The plain setters compare, store and then call Changed, with false for a change of this
 * object alone and true for one that concerns all. On removal, an item takes its links with it, a
 * link leaves its group's selection and tells the groups collection, and a group frees its panel.
 * While a form loads, several setters only store their value, and Loaded applies it afterwards.
 */
#include "ui/navbar/model/dxNavBarCollns.h"

#include "ui/navbar/core/dxNavBarConsts.h"
#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarAccessibility.h"
#include "ui/navbar/model/dxNavBarPainter.h"
#include "ui/navbar/model/dxNavBarViewInfo.h"

#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/messages/cxControls.h"

#include "platform/rtl/scopeguard.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TdxNavBarCustomItem
// ---------------------------------------------------------------------------

void TdxNavBarCustomItem::Assign(TPersistent* source) {
    // The caption is not copied here; TdxNavBarItem::Assign copies it for items.
    auto* other = dynamic_cast<TdxNavBarCustomItem*>(source);
    if (!other) return TdxNavBarComponentCollectionItem::Assign(source);
    SetLargeImageIndex(other->LargeImageIndex());
    SetSmallImageIndex(other->SmallImageIndex());
    SetVisible(other->Visible());
}

void TdxNavBarCustomItem::SetName(const std::wstring& newName) {
    // Must be read before the base stores the new name. A caption equal to the old name counts as
    // not chosen by hand and follows: Item1 captioned "Item1" and renamed to Save is captioned
    // "Save", while one captioned "Open" keeps that. A new object, whose name and caption are both
    // empty, gets its first name as caption. During loading nothing follows, so the stored caption
    // stands.
    const bool captionFollows = !IsLoading() && Name() == caption_;
    TdxNavBarComponentCollectionItem::SetName(newName);
    if (captionFollows) SetCaption(newName);
}

void TdxNavBarGroup::SetName(const std::wstring& newName) {
    // Taken as a copy, because the rename below replaces the string. CreateControl names the panel
    // after the group, so renaming Group1 to Tasks in the designer turns Group1Control into
    // TasksControl.
    const std::wstring oldName = Name();
    TdxNavBarCustomItem::SetName(newName);
    if (HasState(csDesigning) && control_ && oldName != newName) RenamePrefixed(control_, oldName, newName);
}

TdxCustomNavBar* TdxNavBarCustomItem::NavBar() const {
    // Gives nullptr outside a collection and for a collection whose parent is not a bar; callers
    // have to allow for both.
    return Collection() ? dynamic_cast<TdxCustomNavBar*>(Collection()->ParentComponent()) : nullptr;
}

void TdxNavBarCustomItem::SetCaption(const std::wstring& value) {
    if (caption_ == value) return;
    caption_ = value;
    Changed(false);
}

void TdxNavBarCustomItem::SetLargeImageIndex(int value) {
    if (largeImageIndex_ == value) return;
    largeImageIndex_ = value;
    Changed(false);
}

void TdxNavBarCustomItem::SetSmallImageIndex(int value) {
    if (smallImageIndex_ == value) return;
    smallImageIndex_ = value;
    Changed(false);
}

void TdxNavBarCustomItem::SetVisible(bool value) {
    // Equal values stop here, so an override of SetVisibleCore, such as the group's with its
    // change of active group, runs for a real change only.
    if (visible_ != value) SetVisibleCore(value);
}

void TdxNavBarCustomItem::SetVisibleCore(bool value) {
    visible_ = value;
    Changed(true);
}

TdxNavBarCustomItem* TdxNavBarCustomItems::FindByCaption(const std::wstring& caption) const {
    // Captions need not be unique: the first match in collection order wins, and the comparison is
    // case-sensitive.
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Caption() == caption) return Items(i);
    return nullptr;
}

// ---------------------------------------------------------------------------
// TdxNavBarItemActionLink
// ---------------------------------------------------------------------------

TdxNavBarItemActionLink::TdxNavBarItemActionLink(TdxNavBarItem* client) : TActionLink(client), client_(client) {}

// A property follows the action only while the item still holds the action's value. If the action
// says "Open" and the item was set to "Open file", the link for the caption is broken and later
// captions of the action are ignored. The comparison uses the action's current value, so the
// action has to call the setters below before it stores a new one. The other properties work
// alike.
bool TdxNavBarItemActionLink::IsCaptionLinked() {
    return TActionLink::IsCaptionLinked() && client_->Caption() == CustomAction()->Caption();
}

bool TdxNavBarItemActionLink::IsEnabledLinked() {
    return TActionLink::IsEnabledLinked() && client_->Enabled() == CustomAction()->Enabled();
}

bool TdxNavBarItemActionLink::IsHintLinked() {
    return TActionLink::IsHintLinked() && client_->Hint() == CustomAction()->Hint();
}

bool TdxNavBarItemActionLink::IsImageIndexLinked() {
    // The action has one image index and the item two, so both must match. With the action at 3,
    // an item at 3 and 3 is linked, while one at 4 and 3 follows for neither image.
    return TActionLink::IsImageIndexLinked() && client_->LargeImageIndex() == CustomAction()->ImageIndex() &&
           client_->SmallImageIndex() == CustomAction()->ImageIndex();
}

bool TdxNavBarItemActionLink::IsVisibleLinked() {
    return TActionLink::IsVisibleLinked() && client_->Visible() == CustomAction()->Visible();
}

void TdxNavBarItemActionLink::SetCaption(const std::wstring& value) {
    if (IsCaptionLinked()) client_->SetCaption(value);
}

void TdxNavBarItemActionLink::SetEnabled(bool value) {
    if (IsEnabledLinked()) client_->SetEnabled(value);
}

void TdxNavBarItemActionLink::SetHint(const std::wstring& value) {
    if (IsHintLinked()) client_->SetHint(value);
}

void TdxNavBarItemActionLink::SetImageIndex(int value) {
    // Tested once for both images: after the first setter the large index already differs from the
    // action's, and a second test would leave the small image behind.
    if (!IsImageIndexLinked()) return;
    client_->SetLargeImageIndex(value);
    client_->SetSmallImageIndex(value);
}

void TdxNavBarItemActionLink::SetVisible(bool value) {
    if (IsVisibleLinked()) client_->SetVisible(value);
}

// ---------------------------------------------------------------------------
// TdxNavBarItem
// ---------------------------------------------------------------------------

TdxNavBarItem::TdxNavBarItem(TComponent* owner)
    : TdxNavBarCustomItem(owner), customStyles_(new TdxNavBarItemCustomStyles(this)) {
    // A style change is reported as a change of this item alone. The handler holds this, so the
    // destructor clears it before the styles go.
    customStyles_->OnChange = [this](TObject*, TdxNavBarStyleChangeKind) { Changed(false); };
}

TdxNavBarItem::~TdxNavBarItem() {
    // The action link goes first, so that the action no longer reaches an item that is being taken
    // apart.
    actionLink_.reset();
    customStyles_->OnChange = nullptr;
    customStyles_.reset();
}

void TdxNavBarItem::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxNavBarItem*>(source);
    if (!other) return TdxNavBarCustomItem::Assign(source);
    // The action comes first because binding it runs ActionChange, which can overwrite caption,
    // hint, images and the two switches. The assignments that follow then put the source's own
    // values back, including those that differ from its action.
    SetAction(other->Action());
    TdxNavBarCustomItem::Assign(source);
    SetCaption(other->Caption());
    SetEnabled(other->Enabled());
    SetHint(other->Hint());
    customStyles_->Assign(other->CustomStyles());
    OnClick = other->OnClick;
}

TcxComponentCollection* TdxNavBarItem::GetCollectionFromParent(TComponent* parent) {
    auto* navBar = dynamic_cast<TdxCustomNavBar*>(parent);
    return navBar ? navBar->Items() : nullptr;
}

void TdxNavBarItem::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    Changed(false);
}

void TdxNavBarItem::SetAction(TBasicAction* value) {
    // Unbinding leaves the values taken from the action in the item. The notification is withdrawn
    // while the link still names the action, since Action() is read through it.
    if (!value) {
        if (TBasicAction* action = Action()) action->RemoveFreeNotification(this);
        actionLink_.reset();
        return;
    }
    // An action bound in a designer would lose its flag that disables it
    // without a handler; this library's actions have no such flag (none
    // disables itself for lacking OnExecute) and no designer binds them, so
    // there is nothing to clear.
    if (!actionLink_) {
        actionLink_ = std::make_unique<TdxNavBarItemActionLink>(this);
        actionLink_->OnChange = [this](TObject* sender) { ActionLinkChanged(sender); };
    }
    // Done before the link moves on, after which Action() would name the new action. Assigning the
    // same action again keeps its notification and only reapplies its values.
    if (TBasicAction* previous = Action(); previous && previous != value) previous->RemoveFreeNotification(this);
    actionLink_->SetAction(value);
    // An action that is itself still loading only fills the properties the item has at their
    // defaults; a loaded one overwrites them all.
    ActionChange(value, value->HasState(csLoading));
    // Lets Notification unbind the action when it is freed, so that the link never names a dead
    // one.
    value->FreeNotification(this);
}

void TdxNavBarItem::RemoveAllLinks() {
    TdxCustomNavBar* navBar = NavBar();
    if (!navBar) return;
    // The bracket holds the bar's updates until the links of all groups are gone; the guard closes
    // it on an exception too.
    navBar->BeginUpdate();
    const TScopeGuard endUpdate([navBar] { navBar->EndUpdate(); });
    TdxNavBarGroups* groups = navBar->Groups();
    for (int i = 0; i < groups->Count(); ++i) groups->Items(i)->RemoveLinks(this);
}

bool TdxNavBarItem::IsEnabled() { return enabled_; }

const TdxNavBarCustomGroupItemCalculator& TdxNavBarItem::Calculator() { return TdxNavBarItemCalculator::Instance(); }

void TdxNavBarItem::PaintLink(TdxNavBarPainter* painter, TdxNavBarLinkViewInfo* linkViewInfo) {
    painter->DrawLink(linkViewInfo);
}

void TdxNavBarItem::Loaded() {
    TdxNavBarCustomItem::Loaded();
    // The item's stored values win over the action's here: with checkDefaults set, a caption that
    // came with the form stays, and an empty one is filled from the action.
    if (TBasicAction* action = Action()) ActionChange(action, true);
}

void TdxNavBarItem::Notification(TComponent* component, TOperation operation) {
    TdxNavBarCustomItem::Notification(component, operation);
    if (operation == opRemove && component && component == Action()) SetAction(nullptr);
}

void TdxNavBarItem::ActionChange(TObject* sender, bool checkDefaults) {
    // Only a TCustomAction has a caption, a hint and the rest to copy; a plain TBasicAction leaves
    // the item as it is.
    auto* action = dynamic_cast<TCustomAction*>(sender);
    if (!action) return;
    // With checkDefaults, a value is taken only where the item holds its default: empty text,
    // image -1, enabled, visible. So a disabled item stays disabled under an enabled action,
    // whereas an enabled item under a disabled action becomes disabled.
    if (!checkDefaults || Caption().empty()) SetCaption(action->Caption());
    if (!checkDefaults || Enabled()) SetEnabled(action->Enabled());
    if (!checkDefaults || Hint().empty()) SetHint(action->Hint());
    if (!checkDefaults || LargeImageIndex() == -1) SetLargeImageIndex(action->ImageIndex());
    if (!checkDefaults || SmallImageIndex() == -1) SetSmallImageIndex(action->ImageIndex());
    if (!checkDefaults || Visible()) SetVisible(action->Visible());
}

void TdxNavBarItem::ActionLinkChanged(TObject* sender) {
    // A call from anything but the action bound now is ignored.
    if (sender && sender == Action()) ActionChange(sender, false);
}

// ---------------------------------------------------------------------------
// Links
// ---------------------------------------------------------------------------

TdxNavBarItemLinks::TdxNavBarItemLinks(TdxNavBarGroup* group)
    : TCollection(TdxNavBarItemLink::StaticClass()), group_(group) {}

// The constructor names TdxNavBarItemLink as the class of the collection's items, which is what
// the static casts here and in Items rely on.
TdxNavBarItemLink* TdxNavBarItemLinks::Add() { return static_cast<TdxNavBarItemLink*>(TCollection::Add()); }

TdxNavBarItemLink* TdxNavBarItemLinks::Items(int index) const {
    return static_cast<TdxNavBarItemLink*>(TCollection::Items(index));
}

TPersistent* TdxNavBarItemLinks::GetOwner() { return group_; }

// TCollection passes nullptr when the change is not confined to one link, as after an insertion, a
// removal or the end of an update bracket; the group is then told that all links changed.
void TdxNavBarItemLinks::Update(TCollectionItem* item) { group_->LinksChanged(item == nullptr); }

namespace {
// Tells the groups collection of link's group that link was made or goes.
void NotifyGroups(TdxNavBarGroup* group, TdxNavBarItemLink* link) {
    // A group outside a groups collection has nobody to tell.
    if (auto* groups = dynamic_cast<TdxNavBarGroups*>(group->Collection())) groups->LinkNotify(link);
}
}  // namespace

TdxNavBarItemLink::TdxNavBarItemLink(TCollection* collection) : TCollectionItem(collection) {
    // Sent before CreateLink gives the link its item, so a listener must not count on one.
    if (TdxNavBarGroup* group = Group()) NotifyGroups(group, this);
}

TdxNavBarItemLink::~TdxNavBarItemLink() {
    // The accessible object is let go while the link is still whole and can be reached.
    ReleaseAccessibilityHelper(accessibilityHelper_);
    // Runs while the link is still in its collection and the group can be found, so the selection
    // is cleared through the normal path, with its report and event.
    SetSelected(false);
    TdxNavBarGroup* group = Group();
    // Covers the cases in which SetSelected does nothing, such as a group being destroyed:
    // selectedLink_ must not keep the address of a link that is gone.
    if (group) group->LinkRemoved(this);
    item_ = nullptr;
    // By now the link has neither item nor selection, and listeners should use it as an address to
    // forget. A group being destroyed sends nothing.
    if (group && !group->HasState(csDestroying)) NotifyGroups(group, this);
}

void TdxNavBarItemLink::DropAccessibleObject() { ReleaseAccessibilityHelper(accessibilityHelper_); }

IdxNavBarAccessibilityHelper* TdxNavBarItemLink::IAccessibilityHelper() {
    // Made on the first request and kept until DropAccessibleObject or the destructor. A link
    // without a group gets an object without a bar, for which IsLive is false.
    if (!accessibilityHelper_) {
        TdxNavBarGroup* group = Group();
        accessibilityHelper_ = CreateNavBarAccessibilityHelper(TdxNavBarItemLinkAccessibilityHelper::StaticClass(),
                                                               this, group ? group->NavBar() : nullptr);
    }
    return accessibilityHelper_;
}

void TdxNavBarItemLink::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxNavBarItemLink*>(source);
    if (!other) return TCollectionItem::Assign(source);
    // Set first because it reports nothing by itself; the change that SetItem reports then finds
    // it in place. The selection is not copied, as it belongs to the group.
    Data = other->Data;
    SetItem(other->Item());
}

TdxNavBarGroup* TdxNavBarItemLink::Group() const {
    auto* links = dynamic_cast<TdxNavBarItemLinks*>(Collection());
    return links ? links->Group() : nullptr;
}

void TdxNavBarItemLink::SetItem(TdxNavBarItem* value) {
    if (item_ == value) return;
    item_ = value;
    Changed(false);
}

bool TdxNavBarItemLink::IsSelected() const {
    TdxNavBarGroup* group = Group();
    // The group keeps the selection as a single pointer, so at most one of its links answers true.
    return group && group->SelectedLink() == this;
}

void TdxNavBarItemLink::SetSelected(bool value) {
    TdxNavBarGroup* group = Group();
    // The comparison also protects the other links: without it, SetSelected(false) on an
    // unselected link would pass -1 to the group and clear the selection of another.
    if (!group || group->HasState(csDestroying) || IsSelected() == value) return;
    group->SetSelectedLinkIndex(value ? Index() : -1);
}

bool TdxNavBarItemLink::IsItemEnabled() const { return item_ && item_->IsEnabled(); }

void TdxNavBarItemLink::UpdateAction() {
    if (item_ && item_->ActionLink()) item_->ActionLink()->Update();
}

// ---------------------------------------------------------------------------
// TdxNavBarGroup
// ---------------------------------------------------------------------------

TdxNavBarGroup::TdxNavBarGroup(TComponent* owner)
    : TdxNavBarCustomItem(owner),
      links_(std::make_unique<TdxNavBarItemLinks>(this)),
      optionsGroupControl_(new TdxNavBarGroupControlOptions(this)),
      optionsExpansion_(new TdxNavBarGroupExpansionOptions(this)) {
    customStyles_.reset(new TdxNavBarGroupCustomStyles(this));
    customStyles_->OnChange = [this](TObject*, TdxNavBarStyleChangeKind) { Changed(false); };
}

TdxNavBarGroup::~TdxNavBarGroup() {
    // The three objects are released before anything else is torn down, while the group they
    // describe is still complete.
    ReleaseAccessibilityHelper(accessibilityHelper_);
    ReleaseAccessibilityHelper(captionPanelAccessibilityHelper_);
    ReleaseAccessibilityHelper(linkContainerAccessibilityHelper_);
    // The links and the control see their group going and tell nobody.
    Destroying();
    // Comes after Destroying, so that Notification returns at once when the panel's end reaches it
    // and leaves the options alone.
    DestroyControl();
    customStyles_->OnChange = nullptr;
    customStyles_.reset();
    optionsExpansion_.reset();
    optionsGroupControl_.reset();
    // Freed here and not by the member's own destruction, because each link's destructor still
    // calls into this group for its state, its collection and LinkRemoved.
    links_.reset();
}

void TdxNavBarGroup::DropAccessibleObjects() {
    // Each object keeps the bar it was made for. Once dropped, the next request makes a new one
    // with the bar the group has then; the links' objects go for the same reason.
    ReleaseAccessibilityHelper(accessibilityHelper_);
    ReleaseAccessibilityHelper(captionPanelAccessibilityHelper_);
    ReleaseAccessibilityHelper(linkContainerAccessibilityHelper_);
    for (int i = 0; i < LinkCount(); ++i) Link(i)->DropAccessibleObject();
}

IdxNavBarAccessibilityHelper* TdxNavBarGroup::IAccessibilityHelper() {
    if (!accessibilityHelper_)
        accessibilityHelper_ = CreateNavBarAccessibilityHelper(GroupAccessibilityHelperClass(), this, NavBar());
    return accessibilityHelper_;
}

IdxNavBarAccessibilityHelper* TdxNavBarGroup::CaptionPanelIAccessibilityHelper() {
    if (!captionPanelAccessibilityHelper_)
        captionPanelAccessibilityHelper_ =
            CreateNavBarAccessibilityHelper(CaptionPanelAccessibilityHelperClass(), this, NavBar());
    return captionPanelAccessibilityHelper_;
}

IdxNavBarAccessibilityHelper* TdxNavBarGroup::LinkContainerIAccessibilityHelper() {
    if (!linkContainerAccessibilityHelper_)
        linkContainerAccessibilityHelper_ =
            CreateNavBarAccessibilityHelper(LinkContainerAccessibilityHelperClass(), this, NavBar());
    return linkContainerAccessibilityHelper_;
}

TClass TdxNavBarGroup::GroupAccessibilityHelperClass() { return TdxNavBarGroupAccessibilityHelper::StaticClass(); }

TClass TdxNavBarGroup::CaptionPanelAccessibilityHelperClass() {
    return TdxNavBarGroupCaptionPanelAccessibilityHelper::StaticClass();
}

TClass TdxNavBarGroup::LinkContainerAccessibilityHelperClass() {
    return TdxNavBarItemLinkContainerAccessibilityHelper::StaticClass();
}

TcxComponentCollection* TdxNavBarGroup::GetCollectionFromParent(TComponent* parent) {
    auto* navBar = dynamic_cast<TdxCustomNavBar*>(parent);
    return navBar ? navBar->Groups() : nullptr;
}

TdxNavBarItemLink* TdxNavBarGroup::CreateLink(TdxNavBarItem* item) {
    TdxCustomNavBar* navBar = NavBar();
    // Refuses a missing item, a group without a bar and an item of another bar. The check precedes
    // Add, so a refusal leaves no empty link behind; the message names the item, if there is one,
    // and the group.
    if (!item || !navBar || item->NavBar() != navBar)
        throw EdxException(GetResString(sdxInvalidLink), {item ? item->Name() : std::wstring(), Name()});
    // Adding the link and setting its item reach the group as one change, and the guard ends the
    // bracket even if one of them throws.
    links_->BeginUpdate();
    const TScopeGuard endUpdate([this] { links_->EndUpdate(); });
    TdxNavBarItemLink* link = links_->Add();
    link->SetItem(item);
    return link;
}

void TdxNavBarGroup::ClearLinks() { links_->Clear(); }

void TdxNavBarGroup::RemoveLink(int index) { links_->Delete(index); }

void TdxNavBarGroup::RemoveLinks(TdxNavBarItem* item) {
    // A null item is stopped here, since RemoveLinksOf would match it with the links that have no
    // item.
    if (item) RemoveLinksOf(item);
}

// Takes a plain TComponent because Notification passes whatever is being freed: the address is
// only compared and the object is never used as an item.
void TdxNavBarGroup::RemoveLinksOf(const TComponent* item) {
    // The index advances only past a link that stays, since a removal moves the next one into its
    // place. Removing B from A, B, B, C deletes twice at index 1 and then steps over C.
    int i = 0;
    while (i < LinkCount())
        if (Link(i)->Item() == item)
            RemoveLink(i);
        else
            ++i;
}

void TdxNavBarGroup::LinkRemoved(TdxNavBarItemLink* link) {
    // Clears the pointer without a report or an event.
    if (selectedLink_ == link) selectedLink_ = nullptr;
}

int TdxNavBarGroup::SelectedLinkIndex() const {
    // While loading, the stored number is handed back as it came, because the links it counts may
    // not all be there yet.
    if (IsLoading()) return loadedSelectedLinkIndex_;
    return selectedLink_ ? selectedLink_->Index() : -1;
}

void TdxNavBarGroup::SetSelectedLinkIndex(int value) {
    if (IsLoading()) {
        loadedSelectedLinkIndex_ = value;
        return;
    }
    TdxCustomNavBar* navBar = NavBar();
    // -1 means no selection. With four links, 9 becomes 3 and -5 becomes -1; in an empty group 0
    // becomes -1 too, as LinkCount() - 1 is -1. Where the bar does not allow selecting links,
    // every request turns into a clearing.
    if (value < -1 || !navBar || !navBar->AllowSelectLinks())
        value = -1;
    else if (value > LinkCount() - 1)
        value = LinkCount() - 1;
    // Compared after clamping, so asking for 9 again while link 3 of four is selected raises no
    // event.
    if (value == SelectedLinkIndex()) return;
    // A group taken out of its bar (no bar) only ever clears its selection.
    if (navBar && !navBar->EachGroupHasSelectedLink() && SelectedLinkIndex() == -1 && value != -1)
        navBar->ClearLinkSelection();
    // The link is held by address and its index is worked out on request: when link 1 is deleted
    // while link 3 is selected, SelectedLinkIndex gives 2 without any correction here.
    selectedLink_ = value == -1 ? nullptr : Link(value);
    Changed(false);
    CallNotifyEvent(this, OnSelectedLinkChanged);
}

void TdxNavBarGroup::SetTopVisibleLinkIndex(int value) {
    // The lower bound is applied last, so an empty group ends at 0: min(5, -1) is -1 and max(-1,
    // 0) is 0. While loading, the number is kept unclamped, since the links may still be to come.
    if (!IsLoading()) value = std::max(std::min(value, LinkCount() - 1), 0);
    if (topVisibleLinkIndex_ == value) return;
    topVisibleLinkIndex_ = value;
    // A value read from the form is neither reported nor announced through the event.
    if (IsLoading()) return;
    Changed(false);
    CallNotifyEvent(this, OnTopVisibleLinkChanged);
}

namespace {
// A group's plain switch: a change is stored and reported for this group
// (all: for all groups).
template <class T, class Report>
void SetGroupValue(T& field, T value, Report report) {
    // The value is stored before report runs, so whatever the report sets off already reads the
    // new one.
    if (field == value) return;
    field = value;
    report();
}
}  // namespace

void TdxNavBarGroup::SetAlign(TcxTopBottom value) {
    SetGroupValue(align_, value, [this] { Changed(true); });
}

void TdxNavBarGroup::SetLinksUseSmallImages(bool value) {
    SetGroupValue(linksUseSmallImages_, value, [this] { Changed(false); });
}

void TdxNavBarGroup::SetUseSmallImages(bool value) {
    SetGroupValue(useSmallImages_, value, [this] { Changed(false); });
}

void TdxNavBarGroup::SetShowAsIconView(bool value) {
    SetGroupValue(showAsIconView_, value, [this] { Changed(false); });
}

void TdxNavBarGroup::SetShowCaption(bool value) {
    SetGroupValue(showCaption_, value, [this] { Changed(false); });
}

void TdxNavBarGroup::SetUseRestSpace(bool value) {
    SetGroupValue(useRestSpace_, value, [this] {
        // Only an expanded group has the change reported at once; for a collapsed one the value is
        // just stored.
        if (Expanded()) Changed(true);
    });
}

void TdxNavBarGroup::SetOptionsExpansion(TdxNavBarGroupExpansionOptions* value) {
    // The values are copied into the group's own options object; the one passed in stays with the
    // caller. Assigning the object to itself does nothing.
    if (value != optionsExpansion_.get()) optionsExpansion_->Assign(value);
}

void TdxNavBarGroup::SetOptionsGroupControl(TdxNavBarGroupControlOptions* value) {
    if (value != optionsGroupControl_.get()) optionsGroupControl_->Assign(value);
}

void TdxNavBarGroup::UpdateActions() {
    for (int i = 0; i < LinkCount(); ++i) Link(i)->UpdateAction();
}

void TdxNavBarGroup::Loaded() {
    TdxNavBarCustomItem::Loaded();
    // A stored link whose item did not come with the form links nothing.
    for (int i = LinkCount() - 1; i >= 0; --i)
        if (!Link(i)->Item()) RemoveLink(i);
    // No panel came with the form, so the stored switches cannot hold. The fields are written
    // directly because the setters would report each change.
    if (!control_) {
        optionsGroupControl_->useControl_ = false;
        optionsGroupControl_->showControl_ = false;
    }
    // Applied last, when the links without an item are gone and the group is no longer loading:
    // the stored index is now clamped to the links that remain, and the selection event can fire.
    SetSelectedLinkIndex(loadedSelectedLinkIndex_);
}

void TdxNavBarGroup::Notification(TComponent* component, TOperation operation) {
    TdxNavBarCustomItem::Notification(component, operation);
    // A group being destroyed takes its links and its panel down itself and must not react to
    // their end here.
    if (operation != opRemove || !component || HasState(csDestroying)) return;
    // An item that is freed takes its links in this group with it; for any other component no link
    // matches.
    if (links_) RemoveLinksOf(component);
    if (component == control_) {
        // Freed by someone else: the group stops using a control, and does
        // not keep one that was only attached.
        SetUseControl(false);
        // SetUseControl returns at once if the option was already off, and then DestroyControl has
        // not cleared the pointer.
        control_ = nullptr;
    }
}

void TdxNavBarGroup::CreateControl() {
    // Does nothing while loading, when the panel comes from the form, nor when there is a panel
    // already or the group stands outside a collection.
    if (IsLoading() || control_ || !Collection()) return;
    auto* control = new TdxNavBarGroupControl(Owner());
    // If naming or parenting throws, the panel is detached before it is freed; otherwise its end
    // would reach Notification as that of the group's own panel and switch the options off.
    TScopeGuard undo([this, control] {
        DetachControl();
        control->Free();
    });
    // Has to come before SetParent: outside loading, the panel refuses every parent except the bar
    // of the group it belongs to.
    AttachTo(control);
    // SetName of the group relies on this beginning to rename the panel along with it. A group
    // without a name leaves its panel unnamed.
    if (!Name().empty()) control->SetName(Name() + L"Control");
    control->SetParent(NavBar());
    undo.Dismiss();
}

void TdxNavBarGroup::DestroyControl() {
    if (!control_) return;
    // The control's end reaches Notification while control_ still names it.
    if (!control_->HasState(csDestroying)) control_->Free();
    // Needed where the panel is already on its way out and is not freed here, and where
    // Notification returned early because the group is being destroyed.
    control_ = nullptr;
}

void TdxNavBarGroup::AttachControl(TdxNavBarGroupControl* control) {
    // Only a panel that already lies in this group's bar is taken; any other request is ignored
    // without an error.
    if (!control || control == control_ || !Collection() || control->Parent() != NavBar()) return;
    // A panel shows one group, a group one panel: the links they had go.
    if (control->group_) control->group_->DetachControl();
    // The group's previous panel is let go but not freed, and it keeps its parent.
    DetachControl();
    AttachTo(control);
}

void TdxNavBarGroup::DetachControl() {
    if (!control_) return;
    // Undoes all that AttachTo set up: the panel's pointer to the group, the notification and the
    // group's pointer to the panel. Leaving one of them would let either side reach the other
    // after its end.
    control_->group_ = nullptr;
    control_->RemoveFreeNotification(this);
    control_ = nullptr;
}

void TdxNavBarGroup::AttachTo(TdxNavBarGroupControl* control) {
    control_ = control;
    control->group_ = this;
    control->FreeNotification(this);
}

void TdxNavBarGroup::SetVisibleCore(bool value) {
    // While loading, the bar is left out altogether: the flag and the panel's visibility change,
    // but no active group is chosen and no layout requested.
    TdxCustomNavBar* navBar = IsLoading() ? nullptr : NavBar();
    // Read before the change, as the decision below depends on which group was active until now.
    TdxNavBarGroup* active = navBar ? navBar->ActiveGroup() : nullptr;
    {
        // The layout waits until the active group is settled: it reads the
        // active group, and that read would store this group as active
        // without the change's events.
        if (navBar) navBar->BeginUpdate();
        // Closes the bracket without a layout; the one held back is requested at the end.
        const TScopeGuard unlock([navBar] {
            if (navBar) navBar->EndUpdateNoLayout();
        });
        TdxNavBarCustomItem::SetVisibleCore(value);
        if (control_) control_->SetVisible(value);
    }
    if (!navBar) return;
    // The first group shown in a bar without an active group becomes the active one. Hiding the
    // active group clears it, while hiding another leaves it as it is.
    if (value && !active)
        navBar->SetActiveGroup(this);
    else if (!value && active == this)
        navBar->SetActiveGroup(nullptr);
    // The active group is settled by now, so the rebuild works from the final state.
    navBar->RequestLayout(lcRebuild);
}

// ---------------------------------------------------------------------------
// TdxNavBarGroups, TdxNavBarItems
// ---------------------------------------------------------------------------

void TdxNavBarGroups::LinkNotify(TdxNavBarItemLink* link) {
    // Also inside an update bracket: the bar holds the hot-tracked and the
    // pressed link by address, and a link that went meanwhile must not stay
    // there.
    if (LinkNotification) LinkNotification(link);
}

void TdxNavBarGroups::Notify(TcxComponentCollectionItem* item, TcxCollectionAction action) {
    TdxNavBarCustomItems::Notify(item, action);
    // The collection remembers this group by address only, so a group that leaves must be
    // forgotten.
    if (action == caItemRemoved && item == lastExpandedGroup_) lastExpandedGroup_ = nullptr;
    // A group that left alive (detached or moved to another bar) lets go of
    // the objects that describe it for this bar; a destroyed one already has.
    if (action == caItemRemoved && !item->HasState(csDestroying))
        static_cast<TdxNavBarGroup*>(item)->DropAccessibleObjects();
}

// Clears while Notify still leads to this class's override. In the base destructor it no longer
// would, and RemoveAllLinks would not run for the items.
TdxNavBarItems::~TdxNavBarItems() { Clear(); }

void TdxNavBarItems::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxNavBarItems*>(source);
    if (!other) return TdxNavBarCustomItems::Assign(source);
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(true); });
    // Going through Notify, this also removes the links that groups of this bar had to the old
    // items.
    Clear();
    TComponent* parent = ParentComponent();
    for (int i = 0; i < other->Count(); ++i) {
        TdxNavBarItem* from = other->Items(i);
        // Made from the source item's own class, so descendants of TdxNavBarItem stay what they
        // are. The owner is that of the bar, or none without a bar.
        auto* item = static_cast<TdxNavBarItem*>(from->ClassType()->CreateComponent(parent ? parent->Owner() : nullptr));
        item->SetParentComponent(parent);
        // The name is given before Assign: naming a new item also sets its empty caption, and
        // Assign then replaces that with the source's caption.
        SetItemName(item);
        item->Assign(from);
    }
}

void TdxNavBarItems::Notify(TcxComponentCollectionItem* item, TcxCollectionAction action) {
    TdxNavBarCustomItems::Notify(item, action);
    // Done on caItemRemoving, while the item still belongs to the collection: RemoveAllLinks finds
    // the groups through the item's bar and does nothing without one.
    if (action == caItemRemoving) static_cast<TdxNavBarItem*>(item)->RemoveAllLinks();
}

// ---------------------------------------------------------------------------
// A group's options
// ---------------------------------------------------------------------------

TdxNavBarGroupControlOptions::TdxNavBarGroupControlOptions(TdxNavBarGroup* group) : TcxOwnedPersistent(group) {}

// The constructor accepts only a group as owner, so the cast holds.
TdxNavBarGroup* TdxNavBarGroupControlOptions::Group() const { return static_cast<TdxNavBarGroup*>(Owner()); }

void TdxNavBarGroupControlOptions::DoAssign(TPersistent* source) {
    auto* other = static_cast<TdxNavBarGroupControlOptions*>(source);
    SetAllowControlResizing(other->AllowControlResizing());
    // Use goes before show because SetUseControl sets the show switch to its own value. For a
    // source with use on and show off, the panel is first switched on and the next line then hides
    // it; in the other order the hiding would be lost.
    SetUseControl(other->UseControl());
    SetShowControl(other->ShowControl());
}

void TdxNavBarGroupControlOptions::SetAllowControlResizing(bool value) {
    if (allowControlResizing_ == value) return;
    allowControlResizing_ = value;
    Group()->Changed(true);
}

void TdxNavBarGroupControlOptions::SetUseControl(bool value) {
    if (useControl_ == value) return;
    useControl_ = value;
    TdxNavBarGroup* group = Group();
    // During loading only the flag is stored. The panel arrives with the form, and the group's
    // Loaded takes the flags back if none came.
    if (!group->HasState(csLoading)) {
        // useControl_ is already set, so SetShowControl does not create the panel itself; that is
        // left to the lines below.
        SetShowControl(value);
        if (value)
            group->CreateControl();
        else
            group->DestroyControl();
    }
    group->Changed(true);
}

void TdxNavBarGroupControlOptions::SetShowControl(bool value) {
    if (showControl_ == value) return;
    showControl_ = value;
    TdxNavBarGroup* group = Group();
    // Showing a panel implies using one, so the use switch is turned on and the panel made. The
    // reverse does not hold: hiding keeps the switch and the panel.
    if (value && !useControl_ && !group->HasState(csLoading)) {
        useControl_ = true;
        group->CreateControl();
    }
    group->Changed(true);
}

TdxNavBarGroupExpansionOptions::TdxNavBarGroupExpansionOptions(TdxNavBarGroup* group) : TcxOwnedPersistent(group) {}

TdxNavBarGroup* TdxNavBarGroupExpansionOptions::Group() const { return static_cast<TdxNavBarGroup*>(Owner()); }

void TdxNavBarGroupExpansionOptions::DoAssign(TPersistent* source) {
    auto* other = static_cast<TdxNavBarGroupExpansionOptions*>(source);
    // Stored ahead of SetExpanded, so that its report and events find the group with both values.
    expandable_ = other->Expandable();
    SetExpanded(other->Expanded());
    SetShowExpandButton(other->ShowExpandButton());
}

void TdxNavBarGroupExpansionOptions::SetExpanded(bool value) {
    if (expanded_ == value) return;
    expanded_ = value;
    TdxNavBarGroup* group = Group();
    // Only expanding makes the group the last expanded one, and it is recorded before the report
    // so that a layout can already rely on it.
    if (value)
        if (auto* groups = dynamic_cast<TdxNavBarGroups*>(group->Collection())) groups->SetLastExpandedGroup(group);
    group->Changed(true);
    // The event comes last, when the state is stored and reported; a handler may therefore read or
    // change the group again.
    CallNotifyEvent(group, value ? group->OnExpanded : group->OnCollapsed);
}

void TdxNavBarGroupExpansionOptions::SetShowExpandButton(bool value) {
    if (showExpandButton_ == value) return;
    showExpandButton_ = value;
    Group()->Changed(false);
}

// ---------------------------------------------------------------------------
// TdxNavBarGroupControl
// ---------------------------------------------------------------------------

TdxNavBarGroupControl::TdxNavBarGroupControl(TComponent* owner) : TCustomPanel(owner) {
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetColor(clBtnFace);
    // With csNoDesignVisible a hidden panel stays hidden in the designer as well.
    SetControlStyle(ControlStyle() | csNoDesignVisible);
    SetDoubleBuffered(true);
    SetParentBackground(false);
    savedCursor_ = Cursor();
    // The panel's constructor gave it its first size before this class
    // watched its bounds.
    originalHeight_ = Height();
}

TdxNavBarGroupControl::~TdxNavBarGroupControl() { group_ = nullptr; }

void TdxNavBarGroupControl::SetOriginalHeight(int value) {
    // Heights of zero or less are ignored, so the wanted height stays as it was.
    if (value == originalHeight_ || value <= 0) return;
    originalHeight_ = value;
    // Outside loading, this goes through SetBounds, which tells the group when the height really
    // changes.
    if (!HasState(csLoading)) SetHeight(value);
}

void TdxNavBarGroupControl::SetUseStyle(bool value) {
    if (useStyle_ == value) return;
    useStyle_ = value;
    Invalidate();
}

void TdxNavBarGroupControl::PlaceInGroup(const TRect& r, bool visible) {
    // The layout may give the panel another height than the user wanted, and SetBounds records
    // every height it gets. With a wanted height of 100 and a place 60 high, originalHeight_ is 60
    // for a moment and the guard restores 100, on an exception too.
    const int originalHeight = originalHeight_;
    // While the lock is held, changes of bounds and visibility are not reported to the group;
    // otherwise each placement would ask for another layout.
    ++placementLock_;
    const TScopeGuard unlock([this, originalHeight] {
        --placementLock_;
        originalHeight_ = originalHeight;
    });
    // Visibility goes first, because SetBounds does not move a hidden panel that has no window
    // yet.
    SetVisible(visible);
    SetBoundsRect(r);
}

void TdxNavBarGroupControl::SetBounds(int left, int top, int width, int height) {
    // The bar aligning its children (by Align or by Anchors) neither moves
    // the panel nor gives it the height of the bar.
    if (placementLock_ == 0 && Parent() && (Parent()->ControlState() & csAligning)) return;
    // Recorded even when the bounds are not applied below, so a height set on a hidden panel is
    // not lost.
    originalHeight_ = height;
    // A hidden panel is moved only by the layout, and only once it has a window.
    if (!Visible() && !(placementLock_ > 0 && HandleAllocated())) return;
    if (left == Left() && top == Top() && width == Width() && height == Height()) return;
    TCustomPanel::SetBounds(left, top, width, height);
    // A move from outside can change the room the group needs; one made by PlaceInGroup is the
    // result of the layout and is not reported.
    if (placementLock_ == 0 && group_) group_->Changed(true);
}

void TdxNavBarGroupControl::ChangeScale(int m, int d) {
    // While loading, the height is scaled only if the flags name it, and a zero divisor leaves it
    // alone.
    const bool scalesHeight = d != 0 && (!HasState(csLoading) || (ScalingFlags() & sfHeight));
    // Worked out before the base scales the panel, since that can pass through SetBounds and
    // overwrite the field, and stored afterwards. For 144 over 96, a wanted height of 100 becomes
    // 150.
    const int originalHeight = scalesHeight ? MulDiv(originalHeight_, m, d) : originalHeight_;
    TCustomPanel::ChangeScale(m, d);
    originalHeight_ = originalHeight;
}

void TdxNavBarGroupControl::SetParent(TWinControl* value) {
    // Leaving a parent is allowed at any time. While loading, any bar will do, as the group may
    // not be attached yet; otherwise only the bar of the panel's own group is accepted.
    if (value && (!HasState(csLoading) || !dynamic_cast<TdxCustomNavBar*>(value)) &&
        (!group_ || value != group_->NavBar()))
        throw EdxException(GetResString(sdxInvalideGroupControl));
    TCustomPanel::SetParent(value);
}

void TdxNavBarGroupControl::ConstrainedResize(int& minWidth, int& minHeight, int& maxWidth, int& maxHeight) {
    TCustomPanel::ConstrainedResize(minWidth, minHeight, maxWidth, maxHeight);
    minHeight_ = minHeight;
}

// Deliberately empty: a change of the panel does not make its parent realign the children, because
// the panel's place comes from PlaceInGroup.
void TdxNavBarGroupControl::RequestAlign() {}

void TdxNavBarGroupControl::Dispatch(TMessage& message) {
    // The base handles the message first, so the group's report finds the new visibility.
    TCustomPanel::Dispatch(message);
    if (message.Msg == CM_VISIBLECHANGED && placementLock_ == 0 && group_) group_->Changed(true);
    // The grip lies on the panel's edge: the mouse can leave both at once.
    if (message.Msg == CM_MOUSELEAVE) ShowSizingCursor(false);
}

void TdxNavBarGroupControl::Paint() {
    // The grip is drawn last, so that it lies on top of the background, whichever way that was
    // painted.
    if (!PaintByView()) TCustomPanel::Paint();
    if (IsInPopup()) DrawSizeGrip(Canvas(), SizeGripRect(this));
}

bool TdxNavBarGroupControl::PaintByView() {
    // Without the style option, a group or a bar, the panel paints itself in the ordinary way.
    TdxCustomNavBar* navBar = useStyle_ && group_ ? group_->NavBar() : nullptr;
    if (!navBar) return false;
    TdxNavBarPainter* painter = navBar->Painter();
    TdxNavBarGroupViewInfo* groupViewInfo = navBar->ViewInfo()->GetGroupViewInfoByGroup(group_);
    // The group may have no view info yet. The view is then rebuilt and asked once more; if there
    // is still none, the caller falls back to the panel's own painting.
    if (!groupViewInfo) {
        painter->RequestChange(lcRebuild);
        painter->CheckViewInfo();
        groupViewInfo = navBar->ViewInfo()->GetGroupViewInfoByGroup(group_);
    }
    if (!groupViewInfo) return false;
    painter->DrawGroupControl(Canvas(), ClientRect(), groupViewInfo);
    return true;
}

TdxCustomNavBar* TdxNavBarGroupControl::PopupNavBar() const {
    // Starts at the bar the panel lies in and climbs through the parents until a popup's inner bar
    // is found. Without one the result is nullptr, which makes the grip rectangle empty and the
    // calls for drawing and resizing do nothing.
    if (!dynamic_cast<TdxCustomNavBar*>(Parent())) return nullptr;
    for (TWinControl* control = Parent(); control; control = control->Parent()) {
        // Only a popup's inner bar serves another bar.
        auto* navBar = dynamic_cast<TdxCustomNavBar*>(control);
        if (navBar && navBar->IsPopupInstance()) return navBar;
    }
    return nullptr;
}

TRect TdxNavBarGroupControl::SizeGripRect(TControl* target) const {
    TdxCustomNavBar* navBar = PopupNavBar();
    if (!navBar) return TRect{};
    // The bar gives the grip in its own coordinates and target needs it in its own: with the
    // grip's left edge at 180 and target's origin at 30 in the bar, the result starts at 150.
    const TPoint origin = ControlClientToParent(target, TPoint{0, 0}, navBar);
    return RectOffset(navBar->PopupSizeGripRect(), -origin.x, -origin.y);
}

void TdxNavBarGroupControl::DrawSizeGrip(TCanvas* canvas, const TRect& r) const {
    if (TdxCustomNavBar* navBar = PopupNavBar()) navBar->DrawPopupSizeGrip(canvas, r);
}

void TdxNavBarGroupControl::StartPopupResize(TControl* sender, TMouseButton button, const TPoint& p,
                                             TShiftState shift) const {
    if (TdxCustomNavBar* navBar = PopupNavBar()) navBar->StartPopupResize(sender, button, p, shift);
}

void TdxNavBarGroupControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomPanel::MouseDown(button, shift, x, y);
    const TPoint p{x, y};
    // Outside a popup the rectangle is empty and holds no point, so a press there remains an
    // ordinary press.
    if (RectContainsPoint(SizeGripRect(this), p)) StartPopupResize(this, button, p, shift);
}

void TdxNavBarGroupControl::MouseMove(TShiftState shift, int x, int y) {
    TCustomPanel::MouseMove(shift, x, y);
    // Asked on every move; ShowSizingCursor acts only when the mouse enters or leaves the grip.
    ShowSizingCursor(RectContainsPoint(SizeGripRect(this), TPoint{x, y}));
}

void TdxNavBarGroupControl::ShowSizingCursor(bool value) {
    // Repeated calls must stop here: a second call with true would save the sizing cursor as the
    // one to restore.
    if (value == sizingCursorShown_) return;
    sizingCursorShown_ = value;
    if (value) {
        // Saved on entering, so that a cursor assigned since the panel was made comes back too.
        savedCursor_ = Cursor();
        SetCursor(crSizeWE);
    } else {
        SetCursor(savedCursor_);
    }
}

// ---------------------------------------------------------------------------
// The unit
// ---------------------------------------------------------------------------

void StartNavBarCollnsUnit() {
    // Registration lets the streaming system find these classes by name, so it has to precede the
    // loading of a form that contains them.
    RegisterClasses({TdxNavBarItemLink::StaticClass(), TdxNavBarItemLinks::StaticClass(),
                     TdxNavBarGroupControl::StaticClass(), TdxNavBarGroup::StaticClass(),
                     TdxNavBarItem::StaticClass()});
}

void FinishNavBarCollnsUnit() {
    // Takes back exactly the classes registered above, in reverse order.
    UnRegisterClasses({TdxNavBarItem::StaticClass(), TdxNavBarGroup::StaticClass(),
                       TdxNavBarGroupControl::StaticClass(), TdxNavBarItemLinks::StaticClass(),
                       TdxNavBarItemLink::StaticClass()});
}
