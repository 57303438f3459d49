// The Customize dialog's base: opening and closing it with the manager
// being customized (the forms of every manager disabled meanwhile), the
// run-time selection controller that stands as the manager's designer while
// it is open, the list helpers that keep its lists in step with the manager
// through private messages, and the toolbar commands.
//
// One dialog exists at a time in the process. Window thread only.
#pragma once

#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "ui/bars/model/dxBarCustomizationFormPainters.h"
#include "ui/bars/model/dxBarManager.h"
#include "ui/foundation/core/cxClasses.h"

#include <functional>
#include <memory>
#include <vector>

class TAction;
class TActionList;
class TdxBar;
class TdxBarButton;
class TdxBarCombo;
class TdxBarCustomCustomizationForm;
class TdxBarPopupMenu;

// The lists' private messages.
// wParam the object (0: rebuild the whole list), lParam its index.
inline constexpr UINT DXM_REFILLLIST = 0x80C9;
// Select in the list what the manager's designer has selected.
inline constexpr UINT DXM_SYNCSELECTION = 0x80CA;
// Recompute the enabled state of the commands that depend on the list.
inline constexpr UINT DXM_UPDATEACTIONS = 0x80CB;
// Posted to the dialog, wParam the list box: refresh that list once.
inline constexpr UINT DXM_REFRESHLIST = 0x80CC;

// The selection of the manager's designer while the dialog is open at run
// time: at most one toolbar, or items (a toolbar and items never together).
class TdxBarRunTimeSelectionController : public IdxBarDesigner {
public:
    TdxBarRunTimeSelectionController();
    ~TdxBarRunTimeSelectionController();

    TcxComponentList* Components() const { return components_.get(); }
    // Replaces the selection by the components of list (nil entries and
    // non-components skipped), one change report at the end.
    void SetSelection(const std::vector<TObject*>& list);
    // After every change: the component that came or went.
    std::function<void(TObject* sender, TComponent* component)> OnSelectionUpdate;

    // IInterface: the dialog owns the controller, nothing counts it.
    bool QueryInterface(const TGUID& iid, void*& obj) override;
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    // IdxBarDesigner
    bool MayDeleteComponent(TComponent*) override { return true; }
    void FillSelection(TdxObjectList* list) override;
    int SelectionStateOf(TObject* object) override;
    // Operations 0 and 2 select the object; 1 changes nothing.
    void ChangeSelection(TObject* object, int mode) override;
    // Replacements come as lists (SetSelection); a mode alone changes nothing.
    void ReplaceSelection(int) override {}
    void OpenEventHandler(TComponent*) override {}
    void MakeUniqueName(const std::wstring&, std::wstring& name) override { name.clear(); }

    bool HoldsComponent(TComponent* component) const;

private:
    void Select(TComponent* component);
    void ItemNotify(TComponent* component);

    std::unique_ptr<TcxComponentList> components_;
};

// A list box of the dialog driven by a helper that takes over its window
// procedure (the old one handles the rest).
class TdxBarCustomizationFormListBoxHelper {
public:
    TdxBarCustomizationFormListBoxHelper(TdxBarCustomCustomizationForm* owner, TListBox* list);
    virtual ~TdxBarCustomizationFormListBoxHelper();
    TdxBarCustomizationFormListBoxHelper(const TdxBarCustomizationFormListBoxHelper&) = delete;
    TdxBarCustomizationFormListBoxHelper& operator=(const TdxBarCustomizationFormListBoxHelper&) = delete;

    TdxBarCustomCustomizationForm* Owner() const { return owner_; }
    TListBox* ListControl() const { return list_; }
    TdxBarManager* Manager() const;
    TdxBarCustomizationFormPainterClass GetPainterClass() const;

    // Refreshes the list for a change of object (action 1 with an object:
    // that entry only; anything else: the whole list, selection re-read).
    void Refresh(TObject* object = nullptr, int action = 0);
    // The objects of the selected entries, in list order.
    std::vector<TObject*> SelectedObjects();
    // Hands the list's selection to the designer (nothing selected: the
    // manager itself).
    void SelectionToDesigner();
    // Frees the selected objects (last first), or hands each to remove,
    // and selects the next unselected entry, within an update of the list;
    // the designer follows the selection when toDesigner.
    void DeleteSelected(const std::function<void(TObject*)>& remove = nullptr, bool toDesigner = true);

protected:
    virtual void WndProc(TMessage& message);
    // Fills the list from the manager.
    virtual void Fill() = 0;
    // Entry index shows object anew.
    virtual void UpdateEntry(TObject* object, int index);
    virtual void UpdateActions() = 0;
    void SyncSelection();
    void CallOldProc(TMessage& message) { oldProc_(message); }

private:
    TdxBarCustomCustomizationForm* owner_;
    TListBox* list_;
    TWndMethod oldProc_;
};

// The toolbar list: owner-drawn check boxes that show and hide toolbars.
class TdxBarCustomizationFormBarListHelper : public TdxBarCustomizationFormListBoxHelper {
public:
    TdxBarCustomizationFormBarListHelper(TdxBarCustomCustomizationForm* owner, TListBox* list);
    // Shows or hides the toolbar of entry index; beeps for one that may
    // not be closed.
    void ToggleBarVisible(int index);
    TdxBar* Bar(int index);

protected:
    void WndProc(TMessage& message) override;
    void Fill() override;
    void UpdateEntry(TObject* object, int index) override;
    void UpdateActions() override;

private:
    void DrawItem(int index, TRect rect, TOwnerDrawState state);
};

// The factory of the dialog class to open; nil opens none.
using TdxBarCustomizingFormClass = TdxBarCustomCustomizationForm* (*)(TdxBarManager* manager);

class TdxBarCustomCustomizationForm : public TForm {
    AE_CLASS(TdxBarCustomCustomizationForm, TForm)
public:
    explicit TdxBarCustomCustomizationForm(TdxBarManager* barManager);
    ~TdxBarCustomCustomizationForm() override;

    // The steps after the descendant has built its controls: helpers,
    // font, saved selection, minimum height, texts, the manager's hooks,
    // InitControls and UpdateLook. The factory calls it once.
    void Setup();

    TdxBarManager* BarManager() const { return barManager_; }
    TdxBarRunTimeSelectionController* SelectionController() const { return controller_.get(); }
    TdxBarCustomizationFormBarListHelper* BarListHelper() const { return barList_.get(); }
    // The height of the design, below which the dialog does not shrink.
    int DesignHeight() const { return designHeight_; }

    // --- Introduced virtual operations ---
    virtual void DoHelp();
    virtual TColor GetCommandListColor();
    // The selected toolbar (the one selected entry of a multi-select list).
    virtual TdxBar* GetBar();
    virtual TListBox* GetBarsListBox() = 0;
    virtual TdxBarCustomizationFormPainterClass GetPainterClass();
    virtual void RefreshLists();
    virtual void InitControls() {}
    virtual void RestoreEvents();
    virtual void UpdateLook();
    virtual void SelectionChanged(TObject* sender, TComponent* component);
    virtual void SetActivePageIndex(int index) = 0;
    virtual void UpdateHelpButton() = 0;
    virtual void UpdateOptions() {}

    // The toolbar commands and their enabled states.
    void aNewToolBarExecute();
    void aRenameToolBarExecute();
    void aDeleteToolBarExecute();
    void aResetToolBarExecute();
    void UpdateToolbarActions();
    TAction* aNewToolBar = nullptr;
    TAction* aRenameToolBar = nullptr;
    TAction* aDeleteToolBar = nullptr;
    TAction* aResetToolBar = nullptr;

    // The dialog's own manager with the category and command items and
    // their popup menus.
    TdxBarManager* BarManager1 = nullptr;
    TdxBarButton* CategoriesAdd = nullptr;
    TdxBarButton* CategoriesInsert = nullptr;
    TdxBarButton* CategoriesRename = nullptr;
    TdxBarButton* CategoriesVisible = nullptr;
    TdxBarCombo* CategoriesItemsVisible = nullptr;
    TdxBarButton* CategoriesDelete = nullptr;
    TdxBarButton* CommandsAdd = nullptr;
    TdxBarButton* CommandsDelete = nullptr;
    TdxBarButton* CommandsClear = nullptr;
    TdxBarButton* CommandsMoveUp = nullptr;
    TdxBarButton* CommandsMoveDown = nullptr;
    TdxBarButton* CommandsSubMenuEditor = nullptr;
    TdxBarPopupMenu* CategoriesPopupMenu = nullptr;
    TdxBarPopupMenu* CommandsPopupMenu = nullptr;

    // Posts a refresh of list to the dialog.
    void PostRefresh(TListBox* list);
    // The posted refresh of list.
    virtual void RefreshList(TListBox* list);
    // The list whose own click is being handed to the designer.
    TListBox* SynchronizingList() const { return synchronizingList_; }
    void SetSynchronizingList(TListBox* list) { synchronizingList_ = list; }

    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void DoShow() override;
    void DoHide() override;
    void DoDestroy() override;

    TActionList* alCustomize = nullptr;

private:
    void MakeOwnManager();
    void BarsChanged(TObject* sender, TcxComponentCollectionItem* item, TcxCollectionAction action);
    void EnableListedForms();

    TdxBarManager* barManager_;
    std::unique_ptr<TdxBarRunTimeSelectionController> controller_;
    // The designer the manager had when the dialog opened (nil in the
    // program), given back as the dialog goes.
    IdxBarDesigner* previousDesigner_ = nullptr;
    std::unique_ptr<TdxBarCustomizationFormBarListHelper> barList_;
    std::unique_ptr<TcxComponentList> savedSelection_;
    TcxComponentCollectionChangeEvent savedBarsChanged_;
    std::unique_ptr<TList> disabledWindows_;
    TListBox* synchronizingList_ = nullptr;
    int designHeight_ = 0;
    bool hooked_ = false;
};

// --- Unit state and routines ---
// The open dialog, or nil.
TdxBarCustomCustomizationForm* dxBarCustomizingForm();
bool dxBarCustomizingFormExists();
// The dialog class to open (TdxBarCustomizationForm from the unit's start).
TdxBarCustomizingFormClass dxBarCustomizingFormClass();
void dxBarSetCustomizingFormClass(TdxBarCustomizingFormClass value);
// Opens the dialog for manager (nothing when one is open) or closes it.
void dxBarShowCustomizingForm(TdxBarManager* manager, bool show);
// The form's font takes the name and charset of the manager's font.
void dxBarAssignManagerFont(TCustomForm* form, TdxBarManager* manager);
void dxBarUpdateCustomizingFormLook();
void dxBarUpdateCustomizingFormHelpButton();
void dxBarUpdateCustomizingFormOptions();

// The unit's start (the dialog class and the manager's ways to the dialog
// and the name dialog) and end.
void StartBarCustomizingFormUnit();
void FinishBarCustomizingFormUnit();
