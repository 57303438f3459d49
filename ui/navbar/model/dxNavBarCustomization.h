// The end-user customization of a navigation bar: while Visible, a tool
// window in which the user edits the bar's groups, links and items. The
// window's class is not fixed: the customize-form manager keeps the
// registered form classes and the last one registered is used. The bar
// refreshes the window when its groups or items change and hands it the end
// of each of its own drags. Window thread only.
#pragma once

#include "ui/navbar/model/dxNavBarBase.h"

#include "platform/controls/forms.h"
#include "platform/rtl/classes.h"

#include <vector>

class TdxCustomNavBar;
class TdxNavBarGroup;
class TdxNavBarItem;
class TdxNavBarItemLink;

// The customization window's base: the bar it edits, an update lock that
// holds its refreshes back while it changes the bar itself, its placing
// and look, and the link operations its drops run. The six virtual
// operations do nothing here (CanProcessDropEnd answers False); the
// concrete window fills its trees through them. Made without an owner;
// closing it frees it, and its destructor stores its size and position in
// the dialog-metrics store, from which the next window of its class is
// placed.
class TdxNavBarCustomCustomizationForm : public TForm {
    AE_CLASS(TdxNavBarCustomCustomizationForm, TForm)
public:
    explicit TdxNavBarCustomCustomizationForm(TComponent* owner);
    void BeforeDestruction() override;

    TdxCustomNavBar* NavBar() const { return navBar_; }
    int LockCount() const { return lockCount_; }
    void BeginUpdate() { ++lockCount_; }
    // Ends an update without refreshing.
    void CancelUpdate() { --lockCount_; }
    void EndUpdate();
    // RefreshInfo unless an update is running.
    void Refresh();
    // PrepareControls, then LoadStrings.
    void Initialize();
    // Nothing for the bar held; otherwise, for a bar, the window is given
    // its look and placed (InitFormAppearance, PlaceForm); its window is then
    // made again so that the bar's window becomes its parent.
    void SetNavBar(TdxCustomNavBar* navBar);

    // A new link of item in group, moved to index.
    void InsertItemLink(TdxNavBarItem* item, TdxNavBarGroup* group, int index);
    // The link removed from its group.
    void DeleteItemLink(TdxNavBarItemLink* link);
    // Within its group the link takes index; into another group a new link
    // of its item is made there at index and the link removed.
    void MoveItemLink(TdxNavBarItemLink* link, TdxNavBarGroup* group, int index);
    // The end of a drag onto target at (x, y): ProcessDropEnd when
    // CanProcessDropEnd agrees.
    void DoEndDrag(TObject* target, int x, int y);

protected:
    virtual void PrepareControls() {}
    // A tool window (no border inside a Parent) with only the system menu's
    // icon, the bar's font and clBtnFace; the system menu loses its sizing
    // entries (maximize, minimize, restore) and the separator above Close.
    virtual void InitFormAppearance();
    virtual void LoadStrings() {}
    virtual void RefreshInfo() {}
    virtual bool CanProcessDropEnd(TObject* /*target*/, int /*x*/, int /*y*/) { return false; }
    virtual void ProcessDropEnd(TObject* /*target*/, int /*x*/, int /*y*/) {}

    // A child window inside a Parent, else a popup owned by the bar's
    // window (none without a bar or while the bar is being destroyed).
    void CreateParams(TCreateParams& params) override;
    // Each window made gets the trimmed system menu.
    void CreateWnd() override;
    // Closing frees the window.
    void DoClose(TCloseAction& action) override;

private:
    // Bottom-right at the bar's client bottom-right corner, unless the
    // metrics store knows where this class of window was last left.
    void PlaceForm();
    void TrimSystemMenu();

    TdxCustomNavBar* navBar_ = nullptr;
    int lockCount_ = 0;
    bool appearanceSet_ = false;
};

class TdxNavBarCustomization : public TdxNavBarPersistent {
    AE_CLASS(TdxNavBarCustomization, TdxNavBarPersistent)
    AE_CONSTRUCTORS(TdxNavBarCustomization, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarPersistent::TdxNavBarPersistent;
    ~TdxNavBarCustomization() override;

    // The shown window, or nullptr while hidden.
    TdxNavBarCustomCustomizationForm* Form() const { return form_; }
    bool Visible() const { return form_ != nullptr; }
    // True shows the window of the registered class (nothing when no class
    // is registered); False frees it.
    void SetVisible(bool value);
    // A rectangle of the window's size (100 x 150 without a window) whose
    // bottom-right corner is the bar's client bottom-right corner, on the
    // screen.
    virtual void GetDefaultFormBounds(TRect& r);
    virtual void ShowForm();
    // The end of one of the bar's drags, handed to the window so that a
    // link dragged out of the bar can land in it.
    virtual void ProcessEndDrag(TObject* target, int x, int y);
    // The manager's last registered class (nullptr when none is).
    virtual TClass GetFormClass();
    // The window refreshed, when shown.
    void RefreshForm();
    // The window is going: forgotten (the bar's free notification).
    void FormRemoved(TComponent* form);

private:
    TdxNavBarCustomCustomizationForm* form_ = nullptr;
};

// The registered customization-form classes, in order of registration.
class TdxNavBarCustomizeFormManager : public TObject {
    AE_CLASS(TdxNavBarCustomizeFormManager, TObject)
public:
    void Register(TClass formClass) { classes_.push_back(formClass); }
    void Unregister(TClass formClass);
    // The last class registered, or nullptr.
    TClass Current() const { return classes_.empty() ? nullptr : classes_.back(); }

private:
    std::vector<TClass> classes_;
};

// The program's manager, made on first request; nullptr once the program
// is shutting down.
TdxNavBarCustomizeFormManager* CustomizeFormManager();
void RegisterCustomizationFormClass(TClass formClass);
void UnregisterCustomizationFormClass(TClass formClass);
// Start-up clears the shutting-down flag; shutdown frees the manager and
// sets it.
void StartNavBarCustomizeFormManager();
void FinishNavBarCustomizeFormManager();
