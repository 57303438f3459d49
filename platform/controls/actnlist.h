// Actions: commands that controls, menu items and bar items share, with a
// caption, enabled, checked and visible state, hint, image and shortcut
// kept in one place; their links to those clients; and the action lists
// that hold them, update them on idle and find them by shortcut.
//
// Window thread only.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/shortcuts.h"

#include <functional>
#include <string>
#include <vector>

class TBasicAction;
class TContainedAction;
class TCustomImageList;
class TCustomAction;
class TCustomActionList;

// ---------------------------------------------------------------------------
// Links
// ---------------------------------------------------------------------------

// The tie between one client (a control, a menu item, a bar item) and its
// action. The action tells each of its links when it changed; the link
// tells its client.
class TBasicActionLink : public TObject {
    AE_CLASS(TBasicActionLink, TObject)
public:
    explicit TBasicActionLink(TObject* client);
    ~TBasicActionLink() override;

    TBasicAction* Action() const { return action_; }
    // Moves the link to another action (nullptr: to none).
    virtual void SetAction(TBasicAction* value);
    // Executes the action for component (its ActionComponent meanwhile);
    // true when the action ran.
    virtual bool Execute(TComponent* component = nullptr);
    // Has the action update itself (once per open TActionUpdatePass); true
    // when something handled it.
    virtual bool Update();

    // Told after every change of the action, with the action as the sender.
    TNotifyEvent OnChange;

protected:
    virtual void Change();
    TObject* client_;

private:
    friend class TBasicAction;
    TBasicAction* action_ = nullptr;
};

// The link of clients to a TCustomAction. Each property has a test whether
// the client still follows the action ("linked") and a setter that puts the
// action's new value into the client; the setters do nothing here and each
// kind of client overrides those it shows.
class TActionLink : public TBasicActionLink {
    AE_CLASS(TActionLink, TBasicActionLink)
public:
    using TBasicActionLink::TBasicActionLink;

    // Linked: the action is a TCustomAction (overrides add their own test).
    virtual bool IsCaptionLinked();
    virtual bool IsCheckedLinked();
    virtual bool IsEnabledLinked();
    virtual bool IsGroupIndexLinked();
    virtual bool IsHelpContextLinked();
    virtual bool IsHintLinked();
    virtual bool IsImageIndexLinked();
    virtual bool IsShortCutLinked();
    virtual bool IsVisibleLinked();
    virtual bool IsOnExecuteLinked();

    virtual void SetAutoCheck(bool) {}
    virtual void SetCaption(const std::wstring&) {}
    virtual void SetChecked(bool) {}
    virtual void SetEnabled(bool) {}
    virtual void SetGroupIndex(int) {}
    virtual void SetHelpContext(int) {}
    virtual void SetHint(const std::wstring&) {}
    virtual void SetImageIndex(int) {}
    virtual void SetShortCut(TShortCut) {}
    virtual void SetVisible(bool) {}
    virtual void SetOnExecute(const TNotifyEvent&) {}

protected:
    TCustomAction* CustomAction() const;
};

// ---------------------------------------------------------------------------
// Actions
// ---------------------------------------------------------------------------

// A command: OnExecute runs it, OnUpdate refreshes its state.
class TBasicAction : public TComponent {
    AE_CLASS(TBasicAction, TComponent)
public:
    explicit TBasicAction(TComponent* owner);
    // Detaches every client link (the clients keep running without it).
    ~TBasicAction() override;

    // Runs the command: OnExecute when assigned. True when something ran.
    virtual bool Execute();
    // Refreshes the state: OnUpdate when assigned. True when something
    // handled it.
    virtual bool Update();
    // The component that asked for the current execution (a button, a menu
    // item), or nullptr.
    TComponent* ActionComponent() const { return actionComponent_; }
    void SetActionComponent(TComponent* value) { actionComponent_ = value; }
    int ClientCount() const { return static_cast<int>(clients_.size()); }
    TBasicActionLink* Clients(int index) const { return clients_.at(static_cast<std::size_t>(index)); }

    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;

protected:
    // Tells every client link that the action changed.
    virtual void Change();
    void Notification(TComponent* component, TOperation operation) override;
    // Calls fn for each client link, safe against links leaving meanwhile.
    void ForEachClient(const std::function<void(TBasicActionLink*)>& fn);

private:
    friend class TBasicActionLink;
    void RegisterChanges(TBasicActionLink* link);
    void UnRegisterChanges(TBasicActionLink* link);
    std::vector<TBasicActionLink*> clients_;
    TComponent* actionComponent_ = nullptr;
};

// An action that may belong to an action list, which gets the first say in
// executing and updating it.
class TContainedAction : public TBasicAction {
    AE_CLASS(TContainedAction, TBasicAction)
public:
    explicit TContainedAction(TComponent* owner);
    ~TContainedAction() override;

    TCustomActionList* ActionList() const { return actionList_; }
    // Moves the action into list (nullptr: out of its list).
    void SetActionList(TCustomActionList* value);
    const std::wstring& Category() const { return category_; }
    void SetCategory(const std::wstring& value);
    // Position in the action list; -1 without one.
    int Index() const;
    void SetIndex(int value);

    // The list's OnExecute, then the application's say, then OnExecute.
    bool Execute() override;
    // The list's OnUpdate, then the application's say, then OnUpdate.
    bool Update() override;

    bool HasParent() override { return actionList_ != nullptr; }
    TComponent* GetParentComponent() override;
    void SetParentComponent(TComponent* value) override;

private:
    friend class TCustomActionList;
    TCustomActionList* actionList_ = nullptr;
    std::wstring category_;
};

// An action with the properties its clients show. A changed property goes
// to every client link whose client still follows it.
class TCustomAction : public TContainedAction {
    AE_CLASS(TCustomAction, TContainedAction)
public:
    explicit TCustomAction(TComponent* owner);

    const std::wstring& Caption() const { return caption_; }
    void SetCaption(const std::wstring& value);
    // Checking an action of a group (GroupIndex > 0) unchecks the other
    // actions of its list with that group index.
    bool Checked() const { return checked_; }
    void SetChecked(bool value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    const std::wstring& Hint() const { return hint_; }
    void SetHint(const std::wstring& value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut value);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int value);
    // Execute toggles Checked (in a group: only checks).
    bool AutoCheck() const { return autoCheck_; }
    void SetAutoCheck(bool value);
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int value);

    // Update first; nothing when the action is then disabled (false).
    bool Execute() override;
    // Execute for a pressed shortcut.
    virtual bool HandleShortCut() { return Execute(); }
    // Asked before a client shows the action's hint: OnHint may change the
    // text or refuse it (canShow false). True when the hint may be shown.
    virtual bool DoHint(std::wstring& hintStr);
    std::function<void(std::wstring& hintStr, bool& canShow)> OnHint;

    void Assign(TPersistent* source) override;

private:
    std::wstring caption_;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    std::wstring hint_;
    int imageIndex_ = -1;
    TShortCut shortCut_ = 0;
    int groupIndex_ = 0;
    bool autoCheck_ = false;
    int helpContext_ = 0;
};

// The action of the designs.
class TAction : public TCustomAction {
    AE_CLASS(TAction, TCustomAction)
public:
    explicit TAction(TComponent* owner) : TCustomAction(owner) {}
};

// The application's hint text, offered to its forms when it changes and the
// application has no OnHint (Hint carries the text): a control that shows
// hints takes it in its ExecuteAction.
class THintAction : public TCustomAction {
    AE_CLASS(THintAction, TCustomAction)
public:
    explicit THintAction(TComponent* owner) : TCustomAction(owner) {}
};

// ---------------------------------------------------------------------------
// Action lists
// ---------------------------------------------------------------------------

enum TActionListState { asNormal, asSuspended, asSuspendedEnabled };
using TActionEvent = std::function<void(TBasicAction* action, bool& handled)>;

// A list of actions. Its OnExecute and OnUpdate see every action of the
// list first (handled: the action's own handler is skipped). The list frees
// its actions when it is freed.
class TCustomActionList : public TComponent {
    AE_CLASS(TCustomActionList, TComponent)
public:
    explicit TCustomActionList(TComponent* owner);
    ~TCustomActionList() override;

    int ActionCount() const { return static_cast<int>(actions_.size()); }
    TContainedAction* Actions(int index) const;
    void AddAction(TContainedAction* action);
    void RemoveAction(TContainedAction* action);
    int IndexOfAction(const TContainedAction* action) const;

    // The image list of the actions' images (free-notified).
    TCustomImageList* Images() const { return images_; }
    void SetImages(TCustomImageList* value);
    // Suspended lists execute and update nothing (asSuspendedEnabled also
    // enables every action).
    TActionListState State() const { return state_; }
    void SetState(TActionListState value);

    // OnExecute / OnUpdate for action; true when handled.
    bool ExecuteAction(TBasicAction* action) override;
    virtual bool UpdateAction(TBasicAction* action);
    // Updates every action once (UpdateAction, then its own OnUpdate;
    // within an open TActionUpdatePass only those not yet updated in it):
    // what the application's idle pass does for each list.
    void UpdateActions();
    // Executes the first action whose shortcut is shortCut (after updating
    // it); true when there was one.
    virtual bool IsShortCut(TShortCut shortCut);

    TActionEvent OnExecute;
    TActionEvent OnUpdate;
    TNotifyEvent OnChange;
    TNotifyEvent OnStateChange;

    void GetChildren(const TGetChildProc& proc, TComponent* root) override;
    void SetChildOrder(TComponent* child, int order) override;

protected:
    void Notification(TComponent* component, TOperation operation) override;
    virtual void Change();

private:
    friend class TContainedAction;
    std::vector<TContainedAction*> actions_;
    TCustomImageList* images_ = nullptr;
    TActionListState state_ = asNormal;
};

class TActionList : public TCustomActionList {
    AE_CLASS(TActionList, TCustomActionList)
public:
    explicit TActionList(TComponent* owner) : TCustomActionList(owner) {}
};

// One pass of action updates (what a form's idle update opens): while a
// pass is open, each action is updated once, whichever asks first, its
// list or a client (a control, a menu item, a bar), so that one pass runs
// each OnUpdate once however many clients the action has. Passes opened
// inside an open pass join it. Without an open pass every request updates.
class TActionUpdatePass {
public:
    TActionUpdatePass();
    ~TActionUpdatePass();
    TActionUpdatePass(const TActionUpdatePass&) = delete;
    TActionUpdatePass& operator=(const TActionUpdatePass&) = delete;

    // Updates action unless the open pass has already done so; what its
    // Update answered (true for an action already updated in the pass).
    static bool Update(TBasicAction* action);

private:
    friend class TBasicAction;
    // The action is being freed: the open pass forgets it.
    static void Forget(TBasicAction* action);

    static TActionUpdatePass* open_;
    std::vector<TBasicAction*> updated_;
};

// The application's say in executing and updating actions, asked after the
// action's list and before the action's own handler (TApplication sets
// them); true when handled.
extern std::function<bool(TBasicAction* action)> ApplicationExecuteAction;
extern std::function<bool(TBasicAction* action)> ApplicationUpdateAction;
