/*
 * Implements the item that stands behind the entries of bars and menus: one object holds the
 * caption, hint, glyphs, shortcut and action, while its links place it on bars and may each have a
 * control on screen. A typical setter drops equal values, stores the new one and, unless the item
 * is loading, calls a change method that walks the links' controls and then tells the change
 * listeners. An action link couples the item to an action: a property follows the action as long
 * as both values agree, and the same test decides whether the form stores it. Loading order
 * matters: the manager is set before the properties are read, and Loaded then takes from the
 * action what was left at its default. Links can vanish while controls rebuild, so the walks run
 * over a copy and check each link against the live list. The item frees its links before its own
 * destruction.
 */
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/painter/dxBarCustomizationFormPainters.h"

#include "platform/controls/forms.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/core/dxBarStoredValues.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/graphics/cxBitmaps.h"

#include <algorithm>

namespace {

// The stored names of the enumerations, in the order of their values.
const wchar_t* const ItemAlignNames[] = {L"iaLeft", L"iaCenter", L"iaRight", L"iaClient"};
const wchar_t* const MergeKindNames[] = {L"mkAdd", L"mkMergeByCaption", L"mkNone"};

// The manager a new item belongs to.
TdxBarManager* ManagerForOwner(TComponent* owner) {
    // The choices go from the closest to the loosest: the owner is itself a manager, then a
    // manager that has the same owner as the item, then the first manager in the list.
    if (auto* manager = dynamic_cast<TdxBarManager*>(owner)) return manager;
    TdxBarManagerList* list = dxBarManagerList();
    // Without a manager list the item starts with no manager, which is why later code tests
    // BarManager() before using it.
    if (!list) return nullptr;
    for (int i = 0; i < list->Count(); ++i)
        if (TdxBarManager* manager = list->GetManager(i); manager->Owner() == owner) return manager;
    // No manager shares the owner, so with managers A and B in the list the item joins A.
    return list->GetManager(0);
}

}  // namespace

// ---------------------------------------------------------------------------
// TdxBarItemActionLink
// ---------------------------------------------------------------------------

TdxBarItemActionLink::TdxBarItemActionLink(TObject* client)
    : TActionLink(client), client_item_(dynamic_cast<TdxBarItem*>(client)) {
    // Refusing any other client here lets the methods below use client_item_ without a null test.
    if (!client_item_) throw EInvalidCast(L"Invalid class typecast");
}

// Linked means that the item's value still equals the action's. Once an item is given the caption
// "Open" while its action says "Load", this turns false: SetCaption below then leaves the item
// alone, and IsCaptionStored has the form keep "Open". The other tests follow the same pattern.
bool TdxBarItemActionLink::IsCaptionLinked() {
    return TActionLink::IsCaptionLinked() && client_item_->Caption() == CustomAction()->Caption();
}

// Checked is the Down of a button; other items have no checked state.
bool TdxBarItemActionLink::IsCheckedLinked() {
    auto* button = dynamic_cast<TdxBarButton*>(client_item_);
    return button && TActionLink::IsCheckedLinked() && button->Down() == CustomAction()->Checked();
}

void TdxBarItemActionLink::SetChecked(bool value) {
    // The static_cast is valid because IsCheckedLinked returns true for a TdxBarButton only.
    if (IsCheckedLinked()) static_cast<TdxBarButton*>(client_item_)->SetDown(value);
}

bool TdxBarItemActionLink::IsEnabledLinked() {
    return TActionLink::IsEnabledLinked() && client_item_->GetEnabled() == CustomAction()->Enabled();
}

bool TdxBarItemActionLink::IsHelpContextLinked() {
    return TActionLink::IsHelpContextLinked() && client_item_->HelpContext() == CustomAction()->HelpContext();
}

bool TdxBarItemActionLink::IsHintLinked() {
    // A hint that merely repeats the caption counts as linked too. An item captioned "&Save..."
    // with the hint "Save" can therefore still take over a different hint from its action.
    return TActionLink::IsHintLinked() &&
           (client_item_->Hint() == CustomAction()->Hint() || client_item_->IsHintDefault(client_item_->Caption()));
}

bool TdxBarItemActionLink::IsImageIndexLinked() {
    return TActionLink::IsImageIndexLinked() && client_item_->GetActualImageIndex() == CustomAction()->ImageIndex();
}

bool TdxBarItemActionLink::IsShortCutLinked() {
    return TActionLink::IsShortCutLinked() && client_item_->ShortCut() == CustomAction()->ShortCut();
}

bool TdxBarItemActionLink::IsVisibleLinked() {
    // The action knows only shown or hidden, the item has more states. VisibleOf translates the
    // bool here and in SetVisible, so the test and the assignment agree.
    return TActionLink::IsVisibleLinked() &&
           client_item_->Visible() == client_item_->VisibleOf(CustomAction()->Visible());
}

// The item's OnClick is the action's handler when it was copied from the
// action, or when neither has one.
bool TdxBarItemActionLink::IsOnExecuteLinked() {
    if (!TActionLink::IsOnExecuteLinked()) return false;
    // Function objects cannot be compared for equality, so a flag remembers where the handler came
    // from.
    if (client_item_->onClick_) return client_item_->onClickFromAction_;
    return !Action()->OnExecute;
}

// The test compares with the action's present caption, so this has to be called before the action
// stores the new one. Called afterwards, the two would already differ and the item would no longer
// follow. The same holds for the setters below that test for equal values.
void TdxBarItemActionLink::SetCaption(const std::wstring& value) {
    if (IsCaptionLinked()) client_item_->SetCaption(value);
}

void TdxBarItemActionLink::SetEnabled(bool value) {
    if (IsEnabledLinked()) client_item_->SetEnabled(value);
}

void TdxBarItemActionLink::SetHelpContext(int value) {
    if (IsHelpContextLinked()) client_item_->helpContext_ = value;
}

void TdxBarItemActionLink::SetHint(const std::wstring& value) {
    if (IsHintLinked()) client_item_->SetHint(value);
}

void TdxBarItemActionLink::SetImageIndex(int value) {
    if (IsImageIndexLinked()) client_item_->SetActualImageIndex(value);
}

void TdxBarItemActionLink::SetShortCut(TShortCut value) {
    if (IsShortCutLinked()) client_item_->SetShortCut(value);
}

void TdxBarItemActionLink::SetVisible(bool value) {
    if (IsVisibleLinked()) client_item_->SetVisible(client_item_->VisibleOf(value));
}

void TdxBarItemActionLink::SetOnExecute(const TNotifyEvent& value) {
    if (!IsOnExecuteLinked()) return;
    client_item_->onClick_ = value;
    // Without the flag the next IsOnExecuteLinked would take the handler for the item's own and
    // stop following the action.
    client_item_->onClickFromAction_ = true;
}

// ---------------------------------------------------------------------------
// TdxBarItem: construction and destruction
// ---------------------------------------------------------------------------

TdxBarItem::TdxBarItem(TComponent* owner, int styleSlots) : TdxBarComponent(owner) {
    SetBarManager(ManagerForOwner(owner));
    stylesData_.reset(new TdxBarItemStylesData(this, styleSlots));
    // A font change counts as full and makes the links' controls again; other style changes only
    // refresh the existing ones.
    stylesData_->OnStylesChanged = [this](TdxBarItemStylesChange kind) { StyleChanged(kind == scFontChanged); };
    // The bitmaps report their own changes, so drawing into a glyph in place reaches the controls
    // just as assigning a new one does.
    glyph_.reset(dxBarCreateGlyphBitmap([this](TObject*) { GlyphChanged(); }));
    largeGlyph_.reset(dxBarCreateGlyphBitmap([this](TObject*) { LargeGlyphChanged(); }));
    // Last: the manager's list hears of the item once it is complete (an
    // item made with new gets no AfterConstruction).
    if (BarManager()) BarManager()->ItemList()->Add(this);
}

TdxBarItem::~TdxBarItem() {
    // The destroying state comes first: StyleChanged and Notification test it, so a call that
    // arrives while the members below are torn down does not touch links or set properties.
    Destroying();
    stylesData_.reset();
    actionLink_.reset();
    glyph_.reset();
    largeGlyph_.reset();
    ClearObjectLinks(this);
}

void TdxBarItem::BeforeDestruction() {
    TdxBarComponent::BeforeDestruction();
    // The handler runs while the links still exist, so it can still look at where the item was
    // shown.
    if (OnDestroy) OnDestroy(this);
    ClearLinks();
}

// The last link first; each leaves the list before it is freed. When a
// link stands on a toolbar window, the windows rebuild once, at the end of
// the manager's update bracket.
void TdxBarItem::ClearLinks() {
    TdxBarManager* manager = BarManager();
    bool bracket = false;
    // No bracket is opened when the manager is going away or already holds an update lock, since
    // the outer bracket then covers the rebuild.
    if (manager && !manager->IsDestroying() && !manager->IsUpdateLocked())
        for (TdxBarItemLink* link : links_)
            if (link->Control() && link->Control()->BarWindow() &&
                link->Control()->BarWindow()->GetBarKind() == dxBarKindToolbar) {
                bracket = true;
                break;
            }
    if (bracket) manager->BeginUpdate();
    // The guard closes the bracket even when freeing a link throws; otherwise the manager would
    // stay locked.
    const TScopeGuard endUpdate([manager, bracket] {
        if (bracket) manager->EndUpdate();
    });
    // The list is tested afresh in each round instead of being iterated, so the loop stays valid
    // if freeing one link takes others out of it.
    while (!links_.empty()) {
        TdxBarItemLink* link = links_.back();
        links_.pop_back();
        // The link is cut from the item on both sides before Free, so its destruction cannot reach
        // back into links_ through the item.
        link->item_ = nullptr;
        link->Free();
    }
}

// Calls tell for the control of each link that has one. skip is a mask of user-define bits: a link
// with one of these bits set has its own value for the property and is passed over; 0 passes over
// none.
void TdxBarItem::ForEachLinkControl(std::uint8_t skip, const std::function<void(TdxBarItemControl*)>& tell) {
    // A control may rebuild what holds the links: walk a copy.
    const std::vector<TdxBarItemLink*> links = links_;
    // A link from the copy is looked up in links_ before it is dereferenced. With links A, B and
    // C, if telling A frees B, the search misses B and the walk goes on with C.
    for (TdxBarItemLink* link : links)
        if (std::find(links_.begin(), links_.end(), link) != links_.end() && link->Control() &&
            !(link->UserDefine() & skip))
            tell(link->Control());
}

// An index out of range, negative ones included, gives null.
TdxBarItemLink* TdxBarItem::GetLinks(int index) const {
    return index >= 0 && index < GetLinkCount() ? links_[index] : nullptr;
}

TdxBarItemLink* TdxBarItem::GetActiveLink() const {
    for (TdxBarItemLink* link : links_)
        if (link->Control() && link->Control()->ActiveState()) return link;
    return nullptr;
}

// ---------------------------------------------------------------------------
// TdxBarItem: streaming
// ---------------------------------------------------------------------------

void TdxBarItem::ReadState(TReader& reader) {
    // A manager that is the reader's parent replaces the one the constructor picked. This happens
    // before the base class reads the properties, so the setters already see the right manager.
    if (auto* manager = dynamic_cast<TdxBarManager*>(reader.Parent())) {
        SetBarManager(manager);
        BarManagerChanged();
    }
    TdxBarComponent::ReadState(reader);
}

// An item with a negative category reports no parent even when it has a manager.
TComponent* TdxBarItem::GetParentComponent() { return category_ >= 0 ? BarManager() : nullptr; }

void TdxBarItem::SetParentComponent(TComponent* value) {
    // During loading the manager comes from ReadState, so the parent given here is ignored.
    if (IsLoading()) return;
    if (auto* manager = dynamic_cast<TdxBarManager*>(value)) {
        SetBarManager(manager);
        BarManagerChanged();
    }
}

void TdxBarItem::Loaded() {
    TdxBarComponent::Loaded();
    // Passing true fills only what is still at its default after reading, so values stored in the
    // form win over the action's. OnAfterLoad comes afterwards and sees the final values.
    if (TBasicAction* action = Action()) ApplyActionProperties(action, true);
    if (OnAfterLoad) OnAfterLoad(this);
}

void TdxBarItem::SetName(const std::wstring& newName) {
    TdxBarComponent::SetName(newName);
    // Clearing the name in the designer is not announced; other name changes are.
    if (!(IsDesigning() && newName.empty())) Changed();
}

// The published events (OnDestroy, OnGetScreenTip) are not declared: an
// event is a function object that code assigns, which a stored form has no
// name for, so no class of the library stores its events.
void TdxBarItem::DefinePublishedProperties(TFiler& filer) {
    TdxBarComponent::DefinePublishedProperties(filer);
    dxbarstored::DefineReference<TBasicAction>(filer, L"Action", Action(), [this](TBasicAction* v) { SetAction(v); });
    filer.DefineProperty(
        L"Align", [this](TReader& r) { SetAlign(static_cast<TdxBarItemAlign>(r.ReadEnum(ItemAlignNames))); },
        [this](TWriter& w) { w.WriteEnum(align_, ItemAlignNames); }, align_ != iaLeft);
    // The last argument decides whether the property is written. An item without an action writes
    // its caption even when empty; one with an action writes it only when it differs from the
    // action's.
    filer.DefineProperty(
        L"Caption", [this](TReader& r) { SetCaption(r.ReadString()); },
        [this](TWriter& w) { w.WriteString(caption_); }, IsCaptionStored());
    // Written unconditionally, so the form states the category whatever its value. On reading,
    // SetCategory takes the number without moving the item.
    filer.DefineProperty(
        L"Category", [this](TReader& r) { SetCategory(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(category_); }, true);
    filer.DefineProperty(
        L"Description", [this](TReader& r) { SetDescription(r.ReadString()); },
        [this](TWriter& w) { w.WriteString(description_); }, !description_.empty());
    // Both the value and the condition use the base class's state. The item's own GetEnabled
    // reports true while the user customizes, and a disabled item saved at that moment would lose
    // its state.
    filer.DefineProperty(
        L"Enabled", [this](TReader& r) { SetEnabled(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(TdxBarComponent::GetEnabled()); },
        !TdxBarComponent::GetEnabled() && IsEnabledStored());
    // Two conditions must hold: the value is not the default 0, and it is not simply the action's.
    filer.DefineProperty(
        L"HelpContext", [this](TReader& r) { SetHelpContext(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(helpContext_); }, helpContext_ != 0 && IsHelpContextStored());
    filer.DefineProperty(
        L"Hint", [this](TReader& r) { SetHint(r.ReadString()); }, [this](TWriter& w) { w.WriteString(hint_); },
        IsHintStored());
    filer.DefineProperty(
        L"KeyTip", [this](TReader& r) { SetKeyTip(r.ReadString()); },
        [this](TWriter& w) { w.WriteString(keyTip_); }, !keyTip_.empty());
    filer.DefineProperty(
        L"MergeKind", [this](TReader& r) { SetMergeKind(static_cast<TdxBarItemMergeKind>(r.ReadEnum(MergeKindNames))); },
        [this](TWriter& w) { w.WriteEnum(mergeKind_, MergeKindNames); }, mergeKind_ != mkAdd);
    filer.DefineProperty(
        L"MergeOrder", [this](TReader& r) { SetMergeOrder(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(mergeOrder_); }, mergeOrder_ != 0);
    dxbarstored::DefineReference<TcxStyle>(filer, L"Style", Style(), [this](TcxStyle* v) { SetStyle(v); });
    dxbarstored::DefineReference<TdxScreenTip>(filer, L"ScreenTip", screenTip_,
                                               [this](TdxScreenTip* v) { SetScreenTip(v); });
    filer.DefineProperty(
        L"Visible", [this](TReader& r) { SetVisible(static_cast<TdxBarItemVisible>(r.ReadEnum(dxBarItemVisibleNames))); },
        [this](TWriter& w) { w.WriteEnum(Visible(), dxBarItemVisibleNames); },
        Visible() != ivAlways && IsVisibleStored());
}

// ---------------------------------------------------------------------------
// TdxBarItem: stored rules
// ---------------------------------------------------------------------------

bool TdxBarItem::IsCaptionStored() { return !actionLink_ || !actionLink_->IsCaptionLinked(); }
// The rules in this group share one reasoning: without an action link the value is the item's own
// and is stored; with one it is stored only after it has come apart from the action's, because
// Loaded fetches an equal value from the action again.
bool TdxBarItem::IsHintStored() { return !actionLink_ || !actionLink_->IsHintLinked(); }
bool TdxBarItem::IsEnabledStored() { return !actionLink_ || !actionLink_->IsEnabledLinked(); }
bool TdxBarItem::IsHelpContextStored() { return !actionLink_ || !actionLink_->IsHelpContextLinked(); }
bool TdxBarItem::IsImageIndexStored() { return !actionLink_ || !actionLink_->IsImageIndexLinked(); }
bool TdxBarItem::IsShortCutStored() { return !actionLink_ || !actionLink_->IsShortCutLinked(); }
bool TdxBarItem::IsVisibleStored() { return !actionLink_ || !actionLink_->IsVisibleLinked(); }
bool TdxBarItem::IsOnClickStored() { return !actionLink_ || !actionLink_->IsOnExecuteLinked(); }

// ---------------------------------------------------------------------------
// TdxBarItem: the action
// ---------------------------------------------------------------------------

TBasicAction* TdxBarItem::Action() const { return actionLink_ ? actionLink_->Action() : nullptr; }

void TdxBarItem::SetAction(TBasicAction* value) {
    if (value == Action()) return;
    if (!value) {
        // Dropping the link leaves the copied properties on the item. A handler copied from the
        // action stays as well, and Click then calls it directly.
        actionLink_.reset();
        return;
    }
    TdxBarManager* manager = BarManager();
    const bool actionLoading = value->HasState(csLoading);
    // An action that is itself still loading gets its values copied under the manager's modified
    // lock. The guard releases the lock even if one of the setters throws.
    if (actionLoading && manager) manager->LockDesignerModified(true);
    const TScopeGuard unlock([&] {
        if (actionLoading && manager) manager->LockDesignerModified(false, true);
    });
    // The link is created once and reused when another action is set; GetActionLinkClass names the
    // class to create.
    if (!actionLink_)
        actionLink_.reset(GetActionLinkClass()->New<TdxBarItemActionLink, TObject*>(static_cast<TObject*>(this)));
    actionLink_->SetAction(value);
    actionLink_->OnChange = [this](TObject* sender) { ActionLinkChanged(sender); };
    // A loading action fills only properties at their default; a loaded one overwrites the item's
    // values.
    ApplyActionProperties(value, actionLoading);
    // Asks the action to report its destruction, upon which Notification drops the reference.
    value->FreeNotification(this);
}

void TdxBarItem::ActionLinkChanged(TObject* sender) {
    // A change reported by the linked action copies its properties without regard to defaults, so
    // it also replaces values the item had set for itself.
    if (sender && sender == Action()) ApplyActionProperties(Action(), false);
}

// With checkDefaults set, a property is taken from the action only if the item still has its
// default, such as an empty caption, shortcut 0, image index -1 or ivAlways. An item captioned
// "Open" with an empty hint keeps "Open" and receives the action's hint. Without checkDefaults the
// action's values are applied throughout.
void TdxBarItem::ApplyActionProperties(TBasicAction* sender, bool checkDefaults) {
    auto* action = dynamic_cast<TCustomAction*>(sender);
    // Plain basic actions have none of these properties, so nothing is copied from them.
    if (!action) return;
    if (!checkDefaults || caption_.empty()) {
        // Keeps SetCaption from deriving a hint from the caption. Otherwise the caption "&Save"
        // would set the hint "Save", the test for an empty hint further down would fail, and the
        // action's own hint would be lost.
        assigningDefaults_ = checkDefaults;
        const TScopeGuard assigned([this] { assigningDefaults_ = false; });
        SetCaption(action->Caption());
    }
    if (auto* button = dynamic_cast<TdxBarButton*>(this); button && (!checkDefaults || !button->Down()))
        button->SetDown(action->Checked());
    if (!checkDefaults || GetEnabled()) SetEnabled(action->Enabled());
    if (!checkDefaults || helpContext_ == 0) SetHelpContext(action->HelpContext());
    if (!checkDefaults || hint_.empty()) SetHint(action->Hint());
    if (!checkDefaults || GetActualImageIndex() == -1) SetActualImageIndex(action->ImageIndex());
    if (!checkDefaults || shortCut_ == 0) SetShortCut(action->ShortCut());
    if (!checkDefaults || Visible() == ivAlways) SetVisible(VisibleOf(action->Visible()));
    if (!checkDefaults || !onClick_) {
        // Handler and origin flag are set together, because Click and IsOnExecuteLinked read them
        // as a pair.
        onClick_ = action->OnExecute;
        onClickFromAction_ = true;
    }
}

void TdxBarItem::SetOnClick(const TNotifyEvent& value) {
    onClick_ = value;
    // A handler assigned through this setter counts as the item's own, even if it does the same as
    // the action's, so Click calls it in place of the action.
    onClickFromAction_ = false;
}

void TdxBarItem::UpdateActionLink() {
    if (actionLink_) actionLink_->Update();
}

void TdxBarItem::Notification(TComponent* component, TOperation operation) {
    TdxBarComponent::Notification(component, operation);
    // Only removals matter here, and an item being destroyed drops its references in its
    // destructor anyway.
    if (operation != opRemove || IsDestroying()) return;
    if (component && component == Action()) SetAction(nullptr);
    if (component && component == screenTip_) SetScreenTip(nullptr);
}

void TdxBarItem::AssignTo(TPersistent* dest) {
    auto* action = dynamic_cast<TCustomAction*>(dest);
    if (!action) {
        TdxBarComponent::AssignTo(dest);
        return;
    }
    action->SetCaption(caption_);
    action->SetEnabled(GetEnabled());
    action->SetHelpContext(helpContext_);
    action->SetHint(hint_);
    action->SetImageIndex(GetImageIndex());
    action->SetShortCut(shortCut_);
    // ivInCustomizing has no counterpart in the action's bool, so the action's visibility is left
    // as it is in that case.
    if (Visible() != ivInCustomizing) action->SetVisible(Visible() == ivAlways);
    action->OnExecute = onClick_;
}

void TdxBarItem::Assign(TPersistent* source) {
    auto* item = dynamic_cast<TdxBarItem*>(source);
    if (!item) {
        TdxBarComponent::Assign(source);
        return;
    }
    // The action goes first because SetAction copies the action's values into this item; the
    // setters after it then put the source's own values on top. In the reverse order the action
    // would overwrite them.
    SetAction(item->Action());
    SetAlign(item->align_);
    SetCaption(item->caption_);
    SetCategory(item->category_);
    SetDescription(item->description_);
    // Reads the source's base state, since its GetEnabled would report true while customizing.
    SetEnabled(item->TdxBarComponent::GetEnabled());
    SetHelpContext(item->helpContext_);
    SetHint(item->hint_);
    SetKeyTip(item->keyTip_);
    SetMergeKind(item->mergeKind_);
    SetMergeOrder(item->mergeOrder_);
    SetStyle(item->Style());
    SetScreenTip(item->screenTip_);
    SetVisible(item->Visible());
    data_ = item->data_;
    SetGlyph(item->glyph_.get());
    SetImageIndex(item->imageIndex_);
    SetLargeGlyph(item->largeGlyph_.get());
    SetLargeImageIndex(item->largeImageIndex_);
    SetShortCut(item->shortCut_);
    // Copied field by field, because SetOnClick would clear the flag and turn a handler taken from
    // the action into one of the item's own.
    onClick_ = item->onClick_;
    onClickFromAction_ = item->onClickFromAction_;
}

// ---------------------------------------------------------------------------
// TdxBarItem: clicks
// ---------------------------------------------------------------------------

void TdxBarItem::ClickIfAllowed() {
    if (CanClick()) DirectClick();
}

void TdxBarItem::DirectClick() {
    if (!GetEnabled()) return;
    try {
        // The manager hears of the click before the item's handler or action runs.
        if (BarManager()) BarManager()->DoClickItem(this);
        Click();
    } catch (...) {
        // An exception from a handler ends here in the application's handler, so the caller of a
        // click carries on normally.
        Application->HandleException(this);
    }
}

// An item with neither a handler of its own nor an action does nothing (a
// sub-item whose click only opens its menu).
void TdxBarItem::Click() {
    // A handler of the item's own runs instead of the action, not in addition to it. One copied
    // from the action is not called directly while the action is set: the link executes the
    // action, so the action's own processing takes place. In the designer the link is not
    // executed.
    if (onClick_ && !(Action() && onClickFromAction_)) {
        onClick_(this);
        return;
    }
    if (actionLink_ && !IsDesigning()) actionLink_->Execute(this);
}

bool TdxBarItem::IsShortCut(TShortCut shortCut) {
    // A disabled item also keeps the shortcut from the links it contains.
    if (!GetEnabled()) return false;
    // A shortcut of 0 means none and must not match a 0 passed in. The result true tells the
    // caller that the shortcut has been used up.
    if (CanClick() && shortCut_ != 0 && shortCut_ == shortCut) {
        ClickIfAllowed();
        return true;
    }
    // An item with links of its own, such as a submenu, passes the shortcut on to them, which
    // searches nested items as well.
    auto* own = dynamic_cast<TdxBarItemLinks*>(GetItemLinks());
    return own && own->IsShortCut(shortCut);
}

// ---------------------------------------------------------------------------
// TdxBarItem: properties
// ---------------------------------------------------------------------------

void TdxBarItem::Changed() {
    if (!IsLoading()) NotifyChangeListeners();
}

std::wstring TdxBarItem::PlainCaption(const std::wstring& caption) const {
    std::wstring text = caption;
    // Removes the first ampersand only, and below it the first run of three dots: "&Save as..."
    // becomes "Save as", and "R&&D" becomes "R&D".
    if (const auto amp = text.find(L'&'); amp != std::wstring::npos) text.erase(amp, 1);
    if (const auto dots = text.find(L"..."); dots != std::wstring::npos) text.erase(dots, 3);
    return text;
}

void TdxBarItem::GetPlainCaption(std::wstring& text) { text = PlainCaption(caption_); }

// Tells whether the hint is empty or its part before the bar character repeats the given caption.
// With the old caption "&Save...", the hints "Save" and "Save|Writes the file" are both default;
// "Store" is not.
bool TdxBarItem::IsHintDefault(const std::wstring& oldCaption) {
    if (hint_.empty()) return true;
    return hint_.substr(0, hint_.find(L'|')) == PlainCaption(oldCaption);
}

// A sub-item's hint never follows its caption: a menu title shows no
// tooltip of its own name.
void TdxBarItem::SetCaption(const std::wstring& value) {
    if (caption_ == value) return;
    // Decided before caption_ changes, since the hint has to be compared with the old caption.
    const bool hintFollows =
        !assigningDefaults_ && !dynamic_cast<TCustomdxBarSubItem*>(this) && IsHintDefault(caption_);
    caption_ = value;
    // While loading, neither the hint nor the controls follow, so the hint read from the form is
    // not disturbed.
    if (IsLoading()) return;
    if (hintFollows) {
        const std::wstring plain = PlainCaption(value);
        // Only the part before the bar is replaced. With the hint "Save|Writes the file" and the
        // new caption "&Store", the hint becomes "Store|Writes the file".
        const auto bar = hint_.find(L'|');
        SetHint(bar == std::wstring::npos ? plain : plain + L"|" + hint_.substr(bar + 1));
    }
    CaptionChanged();
}

void TdxBarItem::SetDescription(const std::wstring& value) {
    if (description_ == value) return;
    description_ = value;
    Changed();
}

void TdxBarItem::SetAlign(TdxBarItemAlign value) {
    if (align_ == value) return;
    align_ = value;
    if (!IsLoading()) RepaintParentBars(7);
}

void TdxBarItem::SetShowCaption(bool value) {
    if (showCaption_ == value) return;
    showCaption_ = value;
    if (!IsLoading()) RepaintParentBars(7);
}

void TdxBarItem::SetPaintStyle(TdxBarItemPaintStyle value) {
    if (paintStyle_ == value) return;
    paintStyle_ = value;
    if (!IsLoading()) PaintStyleChanged();
}

// Negative orders are raised to 0, so -5 is kept as 0.
void TdxBarItem::SetMergeOrder(int value) { mergeOrder_ = std::max(value, 0); }

void TdxBarItem::SetWidth(int value) {
    // A negative width is ignored and the old width stays, unlike a negative merge order, which is
    // clamped.
    if (value < 0 || width_ == value) return;
    width_ = value;
    if (!IsLoading()) WidthChanged();
}

void TdxBarItem::SetShortCut(TShortCut value) {
    if (shortCut_ == value) return;
    shortCut_ = value;
    if (!IsLoading()) ShortCutChanged();
}

void TdxBarItem::SetImageIndex(int value) {
    if (imageIndex_ == value) return;
    imageIndex_ = value;
    if (!IsLoading()) GlyphChanged();
}

void TdxBarItem::SetLargeImageIndex(int value) {
    if (largeImageIndex_ == value) return;
    largeImageIndex_ = value;
    if (!IsLoading()) LargeGlyphChanged();
}

void TdxBarItem::SetScreenTip(TdxScreenTip* value) {
    if (screenTip_ == value) return;
    // The notification request moves with the reference: the old tip no longer reports to this
    // item, and the new one does, so Notification can clear the pointer when the tip is freed.
    if (screenTip_) screenTip_->RemoveFreeNotification(this);
    screenTip_ = value;
    if (screenTip_) screenTip_->FreeNotification(this);
}

TdxScreenTip* TdxBarItem::GetActualScreenTip() {
    TdxScreenTip* tip = GetScreenTip();
    // The event is asked anew at each call and works on the local pointer; screenTip_ is not
    // changed here.
    if (OnGetScreenTip) OnGetScreenTip(this, tip);
    return tip;
}

void TdxBarItem::GetStyleValues(TStyleValues& values, int slot) const {
    // Resetting first means that what the style does not assign comes out as the default, not as
    // whatever the caller had in values before.
    values = TStyleValues();
    TcxStyle* style = GetStyle(slot);
    if (!style) return;
    const TcxStyleValues assigned = style->AssignedValues();
    if (assigned & svBitmap) values.Bitmap = style->Bitmap();
    if (assigned & svColor) values.Color = style->Color();
    if (assigned & svFont) values.Font = style->Font();
    if (assigned & svTextColor) values.TextColor = style->TextColor();
}

bool TdxBarItem::HasImageInList(TCustomImageList* imageList, int index) { return HasImageAt(imageList, index); }

TCustomImageList* TdxBarItem::GetImages() {
    return BarManager() ? BarManager()->ImageOptions()->Images() : nullptr;
}

void TdxBarItem::GetNewItemCaption(std::wstring& text) { text = GetResString(dxSBAR_NEWITEMCAPTION); }

bool TdxBarItem::CanBePlacedOn(int /*parentKind*/, std::wstring& errorText) {
    errorText.clear();
    return true;
}

TClass TdxBarItem::GetItemControlClass(bool /*rotated*/) {
    // The control class is looked up by the item's actual class, so a descendant gets the one
    // registered for it. Without an item list the result is null.
    TdxBarItemList* list = dxBarItemList();
    return list ? list->FindControlClass(ClassType()) : nullptr;
}

// ---------------------------------------------------------------------------
// TdxBarItem: change propagation
// ---------------------------------------------------------------------------
// Each change reaches the item controls of the item's links, except links
// whose own user value overrides it; then the change listeners.

void TdxBarItem::CaptionChanged() {
    // Links with a caption of their own are left out, as their text does not change. The listeners
    // are told in any case.
    ForEachLinkControl(dxBarUserDefineBit(udCaption), [](TdxBarItemControl* control) { control->CaptionChanged(); });
    Changed();
}

void TdxBarItem::EnabledChanged() {
    ForEachLinkControl(0, [](TdxBarItemControl* control) {
        // The cached image was drawn for the old state, so it is discarded before the control
        // reacts to the new one.
        control->InvalidateCachedImage(false);
        control->EnabledChanged();
    });
    Changed();
}

void TdxBarItem::GlyphChanged() {
    // Two separate passes: the cached images of the affected controls are dropped before any
    // control reacts. If one control's reaction repaints or rebuilds its neighbours, they do not
    // draw from an image of the old glyph.
    ForEachLinkControl(dxBarUserDefineBit(udGlyph), [](TdxBarItemControl* control) { control->InvalidateCachedImage(true); });
    ForEachLinkControl(dxBarUserDefineBit(udGlyph), [](TdxBarItemControl* control) { control->GlyphChanged(); });
    Changed();
}

void TdxBarItem::HotGlyphChanged() {
    ForEachLinkControl(0, [](TdxBarItemControl* control) {
        control->InvalidateCachedImage(false);
        control->HotGlyphChanged();
    });
}

void TdxBarItem::LargeGlyphChanged() {
    ForEachLinkControl(0, [](TdxBarItemControl* control) { control->InvalidateCachedImage(true); });
    ForEachLinkControl(0, [](TdxBarItemControl* control) { control->LargeGlyphChanged(); });
    Changed();
}

void TdxBarItem::WidthChanged() {
    ForEachLinkControl(dxBarUserDefineBit(udWidth), [](TdxBarItemControl* control) { control->WidthChanged(); });
}

void TdxBarItem::ShortCutChanged() {
    RepaintParentBars(4);
    Changed();
}

void TdxBarItem::UpdateControlsState() {
    ForEachLinkControl(0, [](TdxBarItemControl* control) { control->UpdateState(); });
}

// The selected control of the active bar window paints its own state.
void TdxBarItem::RepaintControls() {
    ForEachLinkControl(0, [](TdxBarItemControl* control) {
        if (!(control->IsSelected() && dxBarActiveControl && control->BarWindow() == dxBarActiveControl))
            control->Repaint();
    });
}

// Despite its name this rebuilds the bar windows; RepaintControls is the one that merely repaints.
void TdxBarItem::RepaintParentBars(int kinds) { RebuildParentBars(kinds); }

// Each bar window once: rebuilding one recreates the controls of its links
// only, so the others' windows are looked up again before each rebuild.
void TdxBarItem::RebuildParentBars(int kinds) {
    // Windows are kept as plain addresses, used for comparison and never dereferenced, because a
    // rebuild may do away with one. With two controls on window X and one on Y, the list holds X
    // and Y once each.
    std::vector<const void*> windows;
    ForEachLinkControl(0, [&](TdxBarItemControl* control) {
        const void* window = control->BarWindow();
        if (control->ParentBarRebuildable(kinds) && std::find(windows.begin(), windows.end(), window) == windows.end())
            windows.push_back(window);
    });
    for (const void* window : windows) {
        TdxBarItemControl* found = nullptr;
        ForEachLinkControl(0, [&](TdxBarItemControl* control) {
            if (!found && control->BarWindow() == window) found = control;
        });
        // Nothing is found when an earlier rebuild has removed the item's last control from this
        // window; the window is then skipped.
        if (found) found->RebuildParentBar();
    }
}

// A full change makes every link's control again and rebuilds the bars;
// otherwise each control takes the style's font, brush and text size again
// (DrawCaptionFontSetup) and the controls repaint. A link that goes while
// its neighbour's control is made again is skipped.
void TdxBarItem::StyleChanged(bool full) {
    // The style data reports here as well, so an item on its way out must not make controls again.
    if (IsDestroying()) return;
    const std::vector<TdxBarItemLink*> links = links_;
    for (TdxBarItemLink* link : links)
        if (std::find(links_.begin(), links_.end(), link) != links_.end() && link->Control()) {
            if (full)
                link->RecreateControl();
            else
                link->Control()->DrawCaptionFontSetup();
        }
    if (full)
        RepaintParentBars(7);
    else
        RepaintControls();
}

void TdxBarItem::DrawCustomizingImage(TCanvas* canvas, const TRect& rect, bool selected,
                                      const TdxBarCustomizationFormPainter* painter) {
    if (painter) painter->DrawButton(canvas, rect, selected, dxBarRemoveAccelChars(Caption()), this);
}

void TdxBarItem::DrawCustomizingBackground(TCanvas* canvas, const TRect& rect) {
    canvas->Brush()->SetColor(clWindow);
    canvas->FillRect(rect);
}

// ---------------------------------------------------------------------------
// TdxBarItem: enabled, visible, category
// ---------------------------------------------------------------------------

bool TdxBarItem::GetEnabled() {
    TdxBarManager* manager = BarManager();
    // While the user customizes at run time, an item in a category reports itself enabled whatever
    // its stored state. The stored state is untouched and shows again when customizing ends.
    if (category_ >= 0 && manager && manager->IsCustomizing() && !manager->IsDesigning()) return true;
    return TdxBarComponent::GetEnabled();
}

void TdxBarItem::SetEnabled(bool value) {
    // Compares with the base class's state, not with GetEnabled. A disabled item reports true
    // while customizing, so SetEnabled(true) would otherwise look like no change and be lost.
    if (TdxBarComponent::GetEnabled() == value) return;
    TdxBarComponent::SetEnabled(value);
    if (!IsLoading()) EnabledChanged();
}

void TdxBarItem::SetVisible(TdxBarItemVisible value) {
    if (Visible() == value) return;
    TdxBarComponent::SetVisible(value);
    // Called even while loading, unlike in the other setters; VisibleChanged decides itself
    // whether the moment is right.
    VisibleChanged();
}

void TdxBarItem::VisibleChanged() {
    TdxBarManager* manager = BarManager();
    if (IsDesigning() || IsDestroying()) return;
    // Changes during loading are held back until the manager is finishing its load, when the links
    // can react.
    if (IsLoading() && !(manager && manager->IsFinishingLoad())) return;
    {
        // One bracket covers all links. The block ends before the listeners are notified, so this
        // bracket is already closed when they run.
        if (manager) manager->BeginUpdate();
        const TScopeGuard endUpdate([manager] {
            if (manager) manager->EndUpdate();
        });
        const std::vector<TdxBarItemLink*> links = links_;
        for (TdxBarItemLink* link : links)
            if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->VisibleChanged();
    }
    NotifyChangeListeners();
}

bool TdxBarItem::IsAvailable() {
    TdxBarManager* manager = BarManager();
    const bool customizing = manager && manager->IsCustomizing();
    // An ivAlways item needs available content, except while customizing, when an empty one is
    // available too. An ivInCustomizing item is available only while customizing, and an item in
    // another state is not available at all.
    return (Visible() == ivAlways && (IsContentAvailable() || customizing)) ||
           (Visible() == ivInCustomizing && customizing);
}

bool TdxBarItem::IsInManagerList() const {
    return BarManager() && BarManager()->ItemList()->IndexOf(const_cast<TdxBarItem*>(this)) >= 0;
}

int TdxBarItem::GetIndexInManager() const {
    return BarManager() ? BarManager()->ItemList()->IndexOf(const_cast<TdxBarItem*>(this)) : -1;
}

void TdxBarItem::SetIndexInManager(int index) {
    const int current = GetIndexInManager();
    // An item outside the manager's list has index -1 and is not moved. An index of 0 or more also
    // proves that there is a manager.
    if (current >= 0 && current != index) BarManager()->ItemList()->Move(current, index);
}

void TdxBarItem::SetCategory(int value) {
    // While loading, the number is taken as it is, without testing it against the categories or
    // moving the item in the list.
    if (IsLoading()) {
        category_ = value;
        return;
    }
    TdxBarManager* manager = BarManager();
    // A category the manager does not have is ignored and the item keeps its old one, as does an
    // item outside the manager's list.
    if (!manager || !IsInManagerList() || !manager->Categories()->IsIndexValid(value)) return;
    // Finds the last other item of the target category, so that this item can be placed right
    // behind it. If the category is empty, last stays -1 and the item keeps its position.
    int last = -1;
    TdxBarComponentList* items = manager->ItemList();
    for (int i = 0; i < items->Count(); ++i)
        if (auto* item = static_cast<TdxBarItem*>(items->Components(i)); item != this && item->category_ == value)
            last = i;
    if (last >= 0) {
        const int current = GetIndexInManager();
        // Taking the item out shifts those behind it down by one. From index 5 with last at 2 it
        // goes to 3; from index 1 with last at 4, that item slides to 3 and this one lands at 4,
        // which is last itself.
        SetIndexInManager(current > last ? last + 1 : last);
    }
    category_ = value;
    NotifyChangeListeners(true);
}

// ---------------------------------------------------------------------------
// TdxBarItem: selection in customizing mode
// ---------------------------------------------------------------------------

bool TdxBarItem::CanDeleteSelection(bool destroying) {
    // An item with links can be deleted from the selection even where the base class would refuse,
    // because FreeSelected then removes just the links.
    return (GetLinkCount() > 0 && !destroying) || TdxBarComponent::CanDeleteSelection(destroying);
}

void TdxBarItem::FreeSelected(IdxBarSelectableItem*& reference, bool destroying) {
    // Deleting an item that is still shown somewhere takes it off its bars and keeps the item.
    // Only without links, or when destroying is asked for, does the base class handle the item
    // itself.
    if (destroying || GetLinkCount() == 0)
        TdxBarComponent::FreeSelected(reference, destroying);
    else
        ClearLinks();
}

// An item selected for its only link passes the action to that link, unless
// the link is the one being customized itself.
void TdxBarItem::ExecuteSelectionAction(int action) {
    // With no link there is nothing to act on, and with several it would be unclear which one is
    // meant.
    if (GetLinkCount() != 1) return;
    TdxBarItemLink* link = GetLinks(0);
    TdxBarDesignController* controller = dxBarExistingDesignController();
    if (controller && controller->CurrentSelection == static_cast<IdxBarSelectableItem*>(link)) return;
    link->ExecuteSelectionAction(action);
}

void TdxBarItem::GetSelectionOwners(TdxObjectList* list) {
    if (list && BarManager()) list->AddUnique(BarManager()->GetOwnerControl());
}

TdxBarItemLink* TdxBarItem::SelectionLink() {
    // The link selected in the design controller comes first, provided it shows this item; failing
    // that, the first link that has a control stands in for it.
    if (const TdxBarDesignController* controller = dxBarExistingDesignController())
        if (auto* link = dynamic_cast<TdxBarItemLink*>(dxBarSelectionInstance(controller->CurrentSelection));
            link && link->Item() == this)
            return link;
    for (int i = 0; i < GetLinkCount(); ++i)
        if (GetLinks(i)->Control()) return GetLinks(i);
    return nullptr;
}

// The next link after the selection link, round its collection, that
// shows another item.
void TdxBarItem::NextSelectable(IdxBarSelectableItem*& item) {
    item = nullptr;
    TdxBarItemLink* start = SelectionLink();
    TdxBarItemLinks* links = start ? start->GetItemLinks() : nullptr;
    if (!links) return;
    // The walk wraps round the end of the collection and stops on returning to start. If the other
    // links all show this same item, the result stays null.
    for (TdxBarItemLink* next = links->NextLink(start, true); next && next != start; next = links->NextLink(next, true))
        if (next->Item() != this) {
            item = next;
            return;
        }
}

TPersistent* TdxBarItem::SelectableOwner() {
    TdxBarItemLink* link = SelectionLink();
    return link ? link->SelectableOwner() : nullptr;
}

TdxBarCustomizingActions TdxBarItem::AllowedActions() {
    // In the designer an item link being customized (its menu is shown)
    // allows more.
    if (!IsDesigning()) return dxBarItemRunTimeActions;
    TdxBarDesignController* controller = dxBarExistingDesignController();
    return controller && controller->IsLinkPopupShown() ? dxBarItemDesignLinkActions
                                                        : TdxBarComponent::AllowedActions();
}

bool TdxBarItem::IsSelected() { return TdxBarComponent::IsSelected(); }

bool TdxBarItem::EscapeSelection() {
    TdxBarItemLink* link = SelectionLink();
    return link && link->EscapeSelection();
}

// The design controller lets go of the item once it is no longer selected.
void TdxBarItem::SelectionChanged() {
    if (TdxBarDesignController* controller = dxBarExistingDesignController();
        controller && controller->IsCurrentSelection(this) && !IsSelected())
        controller->RevalidateSelection();
    // Repainted on selecting as well as on deselecting, so the controls show the current state.
    RepaintControls();
}

void TdxBarItem::ShowDefaultEventHandler() {
    if (IsDesigning() && BarManager()) BarManager()->OpenEventHandler(this);
}

// ---------------------------------------------------------------------------
// TdxBarLabel and TdxBarSeparator
// ---------------------------------------------------------------------------

TdxBarLabel::TdxBarLabel(TComponent* owner) : TdxBarItem(owner) { SetShowCaption(true); }

bool TdxBarSeparator::CanBePlacedOn(int parentKind, std::wstring& errorText) {
    // Parent kind 1 is the only one that accepts a separator. For others errorText receives the
    // message that explains the refusal.
    if (parentKind == 1) {
        errorText.clear();
        return true;
    }
    errorText = GetResString(dxSBAR_CANTPLACESEPARATOR);
    return false;
}

void TdxBarSeparator::GetNewItemCaption(std::wstring& text) { text = GetResString(dxSBAR_NEWSEPARATORCAPTION); }

TdxBarCustomizingActions TdxBarSeparator::AllowedActions() {
    // Clears one action bit and keeps the rest, so the result still follows whichever set the
    // inherited method chose for run time or design time.
    return static_cast<TdxBarCustomizingActions>(TdxBarLabel::AllowedActions() & ~0x2000);
}

void TdxBarSeparator::DefinePublishedProperties(TFiler& filer) {
    TdxBarLabel::DefinePublishedProperties(filer);
    // TdxBarLabel's constructor turns ShowCaption on, so only false needs writing; a form that
    // lacks the property leaves it on.
    filer.DefineProperty(
        L"ShowCaption", [this](TReader& r) { SetShowCaption(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(ShowCaption()); }, !ShowCaption());
}
