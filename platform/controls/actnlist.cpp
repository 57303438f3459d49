/*
 * Carries user commands as action objects whose captions, states and handlers are shared by the
 * controls linked to them. A click enters through the link, passes to the action, and is then
 * offered to the owning list's handler, to the application hook and last to the action's own
 * handler. Property changes travel the other way: a setter pushes the new value to the links,
 * stores it and then raises the change event. Links and actions hold raw pointers to one another,
 * as do actions and lists, so the destructors must unhook both sides. Updates can be grouped in a
 * pass that keeps an action shared by several controls from running its handler repeatedly.
 */
#include "platform/controls/actnlist.h"

#include "platform/graphics/imglist.h"
#include "platform/rtl/scopeguard.h"

#include <algorithm>

// Both hooks may be left empty and are then skipped. Returning true means the action was dealt
// with, so its own handler does not run.
std::function<bool(TBasicAction* action)> ApplicationExecuteAction;
std::function<bool(TBasicAction* action)> ApplicationUpdateAction;

// ---------------------------------------------------------------------------
// TBasicActionLink, TActionLink
// ---------------------------------------------------------------------------

TBasicActionLink::TBasicActionLink(TObject* client) : client_(client) {}

// The action keeps a raw pointer to this link, which must leave its client list before the link
// dies.
TBasicActionLink::~TBasicActionLink() {
    if (action_) action_->UnRegisterChanges(this);
}

// Passing nullptr detaches the link. ~TBasicAction relies on this: unregistering shrinks clients_,
// which is what ends its loop.
void TBasicActionLink::SetAction(TBasicAction* value) {
    if (action_ == value) return;
    if (action_) action_->UnRegisterChanges(this);
    action_ = value;
    if (action_) action_->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* component) {
    if (!action_) return false;
    // The component is recorded just for this call, so a handler can find out which control
    // started the command.
    action_->SetActionComponent(component);
    // The action may have been freed by its own command.
    const TScopeGuard release([this] {
        // A destroyed action has already set action_ to nullptr through SetAction, so the pointer
        // must be tested again here.
        if (action_) action_->SetActionComponent(nullptr);
    });
    return action_->Execute();
}

// Goes through the update pass, so when three controls share one action, the handler runs for the
// first and the other two calls return true at once.
bool TBasicActionLink::Update() { return action_ && TActionUpdatePass::Update(action_); }

// The client hears which action changed: a client that acts only on a
// change of its own action compares the sender with it.
void TBasicActionLink::Change() {
    if (OnChange) OnChange(action_);
}

// Gives nullptr both when no action is set and when the action is not a TCustomAction, so callers
// need one test for both cases.
TCustomAction* TActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(Action()); }

// At this level a property counts as linked as soon as the action has such a property; the
// client's current value is not compared with it.
bool TActionLink::IsCaptionLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsCheckedLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsEnabledLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsGroupIndexLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsHelpContextLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsHintLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsImageIndexLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsShortCutLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsVisibleLinked() { return CustomAction() != nullptr; }
// OnExecute already exists in TBasicAction, so here an action of another kind than TCustomAction
// is enough.
bool TActionLink::IsOnExecuteLinked() { return Action() != nullptr; }

// ---------------------------------------------------------------------------
// TBasicAction
// ---------------------------------------------------------------------------

TBasicAction::TBasicAction(TComponent* owner) : TComponent(owner) {}

TBasicAction::~TBasicAction() {
    // A running pass may still list this address. Left there, a new action allocated at the same
    // place would be taken for already updated.
    TActionUpdatePass::Forget(this);
    while (!clients_.empty()) clients_.back()->SetAction(nullptr);
}

// The result tells whether a handler was assigned, not whether the command succeeded.
bool TBasicAction::Execute() {
    if (!OnExecute) return false;
    OnExecute(this);
    return true;
}

bool TBasicAction::Update() {
    if (!OnUpdate) return false;
    OnUpdate(this);
    return true;
}

void TBasicAction::Change() {
    ForEachClient([](TBasicActionLink* link) { link->Change(); });
}

void TBasicAction::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // The component can be freed while its command runs; clearing the pointer keeps later code
    // from reaching it.
    if (operation == opRemove && component == actionComponent_) actionComponent_ = nullptr;
}

void TBasicAction::ForEachClient(const std::function<void(TBasicActionLink*)>& fn) {
    // A callback may attach or detach links, which would upset a walk over clients_ itself. The
    // copy is walked instead, and each link is looked up again before the call, so one that has
    // gone is skipped and one added meanwhile is not called.
    std::vector<TBasicActionLink*> links = clients_;
    for (TBasicActionLink* link : links)
        if (std::find(clients_.begin(), clients_.end(), link) != clients_.end()) fn(link);
}

void TBasicAction::RegisterChanges(TBasicActionLink* link) { clients_.push_back(link); }

void TBasicAction::UnRegisterChanges(TBasicActionLink* link) { std::erase(clients_, link); }

// ---------------------------------------------------------------------------
// TContainedAction
// ---------------------------------------------------------------------------

TContainedAction::TContainedAction(TComponent* owner) : TBasicAction(owner) {}

TContainedAction::~TContainedAction() {
    // Must happen while actionList_ is still valid. The list drops its pointer and reports the
    // change; the base destructor detaches the links afterwards.
    if (actionList_) actionList_->RemoveAction(this);
}

void TContainedAction::SetActionList(TCustomActionList* value) {
    if (actionList_ == value) return;
    // RemoveAction also clears actionList_, so a null value needs no further step.
    if (actionList_) actionList_->RemoveAction(this);
    if (value) value->AddAction(this);
}

void TContainedAction::SetCategory(const std::wstring& value) {
    if (category_ == value) return;
    category_ = value;
    // The category concerns the list alone; the links are not told.
    if (actionList_) actionList_->Change();
}

int TContainedAction::Index() const { return actionList_ ? actionList_->IndexOfAction(this) : -1; }

void TContainedAction::SetIndex(int value) {
    if (!actionList_) return;
    auto& list = actionList_->actions_;
    int current = Index();
    // Out-of-range positions move to the nearest end: with four actions, 9 becomes 3 and -2
    // becomes 0.
    value = std::clamp(value, 0, static_cast<int>(list.size()) - 1);
    if (current == value) return;
    // The target counts positions after the removal. Moving A to 2 in A B C D first leaves B C D,
    // then gives B C A D. The clamp keeps the insertion point valid, at most the end of the
    // shortened list.
    list.erase(list.begin() + current);
    list.insert(list.begin() + value, this);
    actionList_->Change();
}

bool TContainedAction::Execute() {
    // In any state but asNormal nothing is dispatched, not even to the application hook.
    if (actionList_ && actionList_->State() != asNormal) return false;
    if (actionList_ && actionList_->ExecuteAction(this)) return true;
    if (ApplicationExecuteAction && ApplicationExecuteAction(this)) return true;
    return TBasicAction::Execute();
}

bool TContainedAction::Update() {
    // Same order as Execute. While the list is suspended no update handler runs, so the actions
    // keep their present state.
    if (actionList_ && actionList_->State() != asNormal) return false;
    if (actionList_ && actionList_->UpdateAction(this)) return true;
    if (ApplicationUpdateAction && ApplicationUpdateAction(this)) return true;
    return TBasicAction::Update();
}

TComponent* TContainedAction::GetParentComponent() { return actionList_; }

void TContainedAction::SetParentComponent(TComponent* value) {
    // A parent that is not an action list casts to nullptr, which takes the action out of its
    // current list.
    SetActionList(dynamic_cast<TCustomActionList*>(value));
}

// ---------------------------------------------------------------------------
// TCustomAction
// ---------------------------------------------------------------------------

TCustomAction::TCustomAction(TComponent* owner) : TContainedAction(owner) {}

// Each setter tells the clients before it stores the value, so that a
// link can still compare its client with the action's old value to see
// whether the client follows the action.
namespace {
// Calls fn with every client link of action that is a TActionLink.
void ForEachActionLink(TBasicAction* action, int count, const std::function<void(TActionLink*)>& fn) {
    // The links are gathered before the first call, because a client reacting to the new value may
    // relink itself and shift the indices.
    std::vector<TActionLink*> links;
    for (int i = 0; i < count; ++i)
        if (auto* link = dynamic_cast<TActionLink*>(action->Clients(i))) links.push_back(link);
    for (TActionLink* link : links) fn(link);
}
}  // namespace

// The pattern for the setters below: an equal value stops early, which also ends any echo from a
// client; Change comes last so that listeners read the new value.
void TCustomAction::SetCaption(const std::wstring& value) {
    if (caption_ == value) return;
    ForEachActionLink(this, ClientCount(), [&](TActionLink* l) { l->SetCaption(value); });
    caption_ = value;
    Change();
}

void TCustomAction::SetChecked(bool value) {
    if (checked_ == value) return;
    ForEachActionLink(this, ClientCount(), [&](TActionLink* l) { l->SetChecked(value); });
    checked_ = value;
    // One checked action per group of the list.
    if (value && groupIndex_ > 0 && ActionList()) {
        // The nested calls pass false and so never enter this block, which keeps the recursion one
        // level deep. Checking one action in group 2 clears the others in group 2; group 0 means
        // no exclusion.
        for (int i = 0; i < ActionList()->ActionCount(); ++i) {
            auto* other = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
            if (other && other != this && other->groupIndex_ == groupIndex_) other->SetChecked(false);
        }
    }
    Change();
}

void TCustomAction::SetEnabled(bool value) {
    // In this state a request to disable is turned into enable, so an action cannot be switched
    // off until the state changes.
    if (ActionList() && ActionList()->State() == asSuspendedEnabled) value = true;
    if (enabled_ == value) return;
    ForEachActionLink(this, ClientCount(), [&](TActionLink* l) { l->SetEnabled(value); });
    enabled_ = value;
    Change();
}

void TCustomAction::SetVisible(bool value) {
    if (visible_ == value) return;
    ForEachActionLink(this, ClientCount(), [&](TActionLink* l) { l->SetVisible(value); });
    visible_ = value;
    Change();
}

void TCustomAction::SetHint(const std::wstring& value) {
    if (hint_ == value) return;
    ForEachActionLink(this, ClientCount(), [&](TActionLink* l) { l->SetHint(value); });
    hint_ = value;
    Change();
}

void TCustomAction::SetImageIndex(int value) {
    if (imageIndex_ == value) return;
    ForEachActionLink(this, ClientCount(), [&](TActionLink* l) { l->SetImageIndex(value); });
    imageIndex_ = value;
    Change();
}

void TCustomAction::SetShortCut(TShortCut value) {
    if (shortCut_ == value) return;
    ForEachActionLink(this, ClientCount(), [&](TActionLink* l) { l->SetShortCut(value); });
    shortCut_ = value;
    Change();
}

void TCustomAction::SetGroupIndex(int value) {
    if (groupIndex_ == value) return;
    ForEachActionLink(this, ClientCount(), [&](TActionLink* l) { l->SetGroupIndex(value); });
    groupIndex_ = value;
    Change();
}

void TCustomAction::SetAutoCheck(bool value) {
    if (autoCheck_ == value) return;
    ForEachActionLink(this, ClientCount(), [&](TActionLink* l) { l->SetAutoCheck(value); });
    autoCheck_ = value;
    Change();
}

void TCustomAction::SetHelpContext(int value) {
    if (helpContext_ == value) return;
    ForEachActionLink(this, ClientCount(), [&](TActionLink* l) { l->SetHelpContext(value); });
    helpContext_ = value;
    Change();
}

bool TCustomAction::Execute() {
    if (ActionList() && ActionList()->State() == asSuspended) return false;
    // Refreshes the action first, since the enabled and checked values tested below may be stale.
    // The direct call bypasses the update pass, so the handler runs even if the pass has already
    // seen this action.
    Update();
    if (!enabled_) return false;
    // With group 0 the check toggles on every run. In a nonzero group a checked action stays
    // checked, as a radio button does, and is cleared by another member being checked.
    if (autoCheck_ && (!checked_ || groupIndex_ == 0)) SetChecked(!checked_);
    return TContainedAction::Execute();
}

bool TCustomAction::DoHint(std::wstring& hintStr) {
    bool canShow = true;
    // The handler may rewrite the text in place or veto the hint; without one the hint is shown
    // unchanged.
    if (OnHint) OnHint(hintStr, canShow);
    return canShow;
}

void TCustomAction::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TCustomAction*>(source);
    if (!other) {
        TContainedAction::Assign(source);
        return;
    }
    // Going through the setters informs this action's own clients of each value that differs.
    SetCaption(other->caption_);
    SetChecked(other->checked_);
    SetEnabled(other->enabled_);
    SetVisible(other->visible_);
    SetHint(other->hint_);
    SetImageIndex(other->imageIndex_);
    SetShortCut(other->shortCut_);
    SetGroupIndex(other->groupIndex_);
    SetAutoCheck(other->autoCheck_);
    SetHelpContext(other->helpContext_);
    OnExecute = other->OnExecute;
    OnUpdate = other->OnUpdate;
}

// ---------------------------------------------------------------------------
// TCustomActionList
// ---------------------------------------------------------------------------

TCustomActionList::TCustomActionList(TComponent* owner) : TComponent(owner) {}

TCustomActionList::~TCustomActionList() {
    // Each Free below must end in RemoveAction, called by the action's destructor; that shortens
    // actions_ and lets the loop finish.
    if (images_) images_->RemoveFreeNotification(this);
    while (!actions_.empty()) actions_.back()->Free();
}

TContainedAction* TCustomActionList::Actions(int index) const {
    if (index < 0 || index >= ActionCount()) throw EListError(SListIndexError, {index});
    return actions_[static_cast<std::size_t>(index)];
}

void TCustomActionList::AddAction(TContainedAction* action) {
    if (!action || action->actionList_ == this) return;
    // An action belongs to one list at a time: actionList_ and membership in actions_ change
    // together.
    if (action->actionList_) action->actionList_->RemoveAction(action);
    actions_.push_back(action);
    action->actionList_ = this;
    action->FreeNotification(this);
    Change();
}

void TCustomActionList::RemoveAction(TContainedAction* action) {
    // Makes a repeated removal harmless, for instance when a free notification arrives after the
    // action has already left.
    if (!action || action->actionList_ != this) return;
    std::erase(actions_, action);
    action->actionList_ = nullptr;
    action->RemoveFreeNotification(this);
    Change();
}

int TCustomActionList::IndexOfAction(const TContainedAction* action) const {
    auto it = std::find(actions_.begin(), actions_.end(), action);
    return it == actions_.end() ? -1 : static_cast<int>(it - actions_.begin());
}

void TCustomActionList::SetImages(TCustomImageList* value) {
    if (images_ == value) return;
    // The notification follows the pointer: it is withdrawn from the old image list and requested
    // from the new one, so Notification can clear images_ when that is freed.
    if (images_) images_->RemoveFreeNotification(this);
    images_ = value;
    if (images_) images_->FreeNotification(this);
    Change();
}

void TCustomActionList::SetState(TActionListState value) {
    if (state_ == value) return;
    // Stored before the walk, because SetEnabled consults the state. Leaving asSuspendedEnabled
    // later does not bring back the earlier enabled values.
    state_ = value;
    if (state_ == asSuspendedEnabled)
        for (TContainedAction* action : actions_)
            if (auto* custom = dynamic_cast<TCustomAction*>(action)) custom->SetEnabled(true);
    if (OnStateChange) OnStateChange(this);
}

bool TCustomActionList::ExecuteAction(TBasicAction* action) {
    // Stays false without a handler, which lets the action go on to the application hook.
    bool handled = false;
    if (OnExecute) OnExecute(action, handled);
    return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* action) {
    bool handled = false;
    if (OnUpdate) OnUpdate(action, handled);
    return handled;
}

void TCustomActionList::UpdateActions() {
    if (state_ != asNormal) return;
    // An update handler may add or free actions; the copy keeps the walk
    // safe and an action freed meanwhile is skipped.
    std::vector<TContainedAction*> actions = actions_;
    for (TContainedAction* action : actions)
        if (std::find(actions_.begin(), actions_.end(), action) != actions_.end()) TActionUpdatePass::Update(action);
}

bool TCustomActionList::IsShortCut(TShortCut shortCut) {
    // Zero stands for no shortcut and would otherwise match actions that have none.
    if (shortCut == 0 || state_ == asSuspended) return false;
    for (TContainedAction* action : actions_) {
        auto* custom = dynamic_cast<TCustomAction*>(action);
        // The first match decides: its result is returned even when false, and later actions with
        // the same shortcut are not tried.
        if (custom && custom->ShortCut() == shortCut) return custom->HandleShortCut();
    }
    return false;
}

void TCustomActionList::GetChildren(const TGetChildProc& proc, TComponent* root) {
    // Reports just the actions owned by root; those placed in the list by another owner are passed
    // over.
    for (TContainedAction* action : actions_)
        if (action->Owner() == root) proc(action);
}

void TCustomActionList::SetChildOrder(TComponent* child, int order) {
    if (auto* action = dynamic_cast<TContainedAction*>(child); action && action->actionList_ == this)
        action->SetIndex(order);
}

void TCustomActionList::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    if (images_ && component == images_) images_ = nullptr;
    if (auto* action = dynamic_cast<TContainedAction*>(component)) RemoveAction(action);
}

void TCustomActionList::Change() {
    if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// TActionUpdatePass
// ---------------------------------------------------------------------------

TActionUpdatePass* TActionUpdatePass::open_ = nullptr;

TActionUpdatePass::TActionUpdatePass() {
    // Passes may nest. The outermost one stays open and collects the updates; an inner one changes
    // nothing here or in its destructor.
    if (!open_) open_ = this;
}

TActionUpdatePass::~TActionUpdatePass() {
    if (open_ == this) open_ = nullptr;
}

bool TActionUpdatePass::Update(TBasicAction* action) {
    // Outside a pass there is no record, so each call runs the handler.
    if (!open_) return action->Update();
    std::vector<TBasicAction*>& updated = open_->updated_;
    // A repeat reports true even if the first update returned false.
    if (std::find(updated.begin(), updated.end(), action) != updated.end()) return true;
    // Marked first: an update handler that asks for its own action again
    // does not run twice.
    updated.push_back(action);
    return action->Update();
}

void TActionUpdatePass::Forget(TBasicAction* action) {
    if (open_) std::erase(open_->updated_, action);
}
