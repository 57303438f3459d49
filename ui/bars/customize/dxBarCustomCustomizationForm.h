// The Customize dialog's base: opening and closing it with the manager
// being customized (the forms of every manager disabled meanwhile), the
// run-time selection controller that stands as the manager's designer while
// it is open, the list helpers that keep its lists in step with the manager
// through private messages, and the toolbar commands.
//
// One dialog exists at a time in the process. Window thread only.
#pragma once

#include "platform/controls/forms.h"
#include "platform/graphics/imglist.h"
#include "platform/controls/stdctrls.h"
#include "ui/bars/manager/painter/dxBarCustomizationFormPainters.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/foundation/core/cxClasses.h"

#include <functional>
#include <memory>
#include <vector>

class TAction;
class TActionList;
class TdxBar;
class TdxBarButton;
class TdxBarItem;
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
// time: a selected toolbar is replaced only by another toolbar, a selected
// item only by other items, so the toolbar chosen on one page and the
// command chosen on another stay selected together.
class TdxBarRunTimeSelectionController : public IdxBarDesigner {
public:
    TdxBarRunTimeSelectionController();
    ~TdxBarRunTimeSelectionController();

    TcxComponentList* Components() const { return components_.get(); }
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
    // Selects the components of list in turn (nil entries and
    // non-components skipped), each replacing the selected ones of its
    // kind, within one update of the selection.
    void ReplaceSelection(const std::vector<TObject*>& list) override;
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
    // Takes the entry of object out of the list (none: nothing).
    void RemoveEntry(TObject* object);
    // The objects of the selected entries, in list order.
    std::vector<TObject*> SelectedObjects();
    // Hands the list's selection to the designer (nothing selected: the
    // manager itself).
    void SelectionToDesigner();
    // Frees the selected objects (last first), or hands each to remove,
    // and selects the next unselected entry, within an update of the list;
    // the designer follows the selection when toDesigner.
    void DeleteSelected(const std::function<void(TObject*)>& remove = nullptr, bool toDesigner = true);
    // Frees the objects of every entry, the designer following.
    void DeleteAll();
    // Scrolls the list so that its first selected entry shows.
    void ScrollSelectionIntoView();

protected:
    virtual void WndProc(TMessage& message);
    // Fills the list from the manager.
    virtual void Fill() = 0;
    // Entry index shows object anew: its text (EntryText), its selection
    // kept.
    virtual void UpdateEntry(TObject* object, int index);
    virtual std::wstring EntryText(TObject* /*object*/) { return std::wstring(); }
    virtual void UpdateActions() = 0;
    void SyncSelection();
    void CallOldProc(TMessage& message) { oldProc_(message); }

private:
    std::vector<TObject*> AllObjects();
    void DeleteEntries(bool all, const std::function<void(TObject*)>& remove, bool toDesigner);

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
    std::wstring EntryText(TObject* object) override;
    void UpdateActions() override;

private:
    void DrawItem(int index, TRect rect, TOwnerDrawState state);
};

// The category list: the manager's categories (at run time the visible
// ones only), one selected. At design time it has a popup menu, Ins and
// Del, and its entries are reordered by dragging.
class TdxBarCustomizationFormCategoryListHelper : public TdxBarCustomizationFormListBoxHelper {
public:
    TdxBarCustomizationFormCategoryListHelper(TdxBarCustomCustomizationForm* owner, TListBox* list);
    // The manager's index of the selected category; -1 when none.
    int SelectedCategory();
    // The manager's index of the category of entry index; -1 when none.
    int CategoryOf(int index) const;
    // Selects the entry of the manager's category (none when not listed).
    void SelectCategory(int category);
    // The entry being dragged to a new place (design time); -1 when none.
    int DragCategoryIndex = -1;

protected:
    void WndProc(TMessage& message) override;
    void Fill() override;
    void UpdateActions() override {}

private:
    void Clicked();
    void DragOver(int x, int y, bool& accept);
    // Entry i shows the manager's category categories_[i].
    std::vector<int> categories_;
};

// The command list: the items of the selected category, each drawing its
// own entry through the dialog's painter; a drag of an entry takes the
// command to the bars.
class TdxBarCustomizationFormItemsListHelper : public TdxBarCustomizationFormListBoxHelper {
public:
    TdxBarCustomizationFormItemsListHelper(TdxBarCustomCustomizationForm* owner, TListBox* list);
    TdxBarItem* Item(int index);
    // Whether object is an entry now but should not be, or the reverse
    // (its category or availability changed).
    bool ListingChanged(TObject* object);

protected:
    void WndProc(TMessage& message) override;
    void Fill() override;
    std::wstring EntryText(TObject* object) override;
    void UpdateActions() override;

private:
    void DrawItem(int index, TRect rect, TOwnerDrawState state);
    // Fills the part of the list below the last entry.
    void FillBelowEntries(HDC dc);
    bool ShouldList(TdxBarItem* item);
    void SelectEntryAt(const TPoint& point);
    // The category whose commands are listed (the category list may show
    // another one while a command is dragged over it).
    int shownCategory_ = -1;
};

// The factory of the dialog class to open; nil opens none.
using TdxBarCustomizingFormClass = TdxBarCustomCustomizationForm* (*)(TdxBarManager* manager);

class TdxBarCustomCustomizationForm : public TForm {
    AE_CLASS(TdxBarCustomCustomizationForm, TForm)
public:
    explicit TdxBarCustomCustomizationForm(TdxBarManager* barManager);
    ~TdxBarCustomCustomizationForm() override;
    // The list helpers give the lists their window procedures back before
    // the form frees its child controls.
    void BeforeDestruction() override;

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
    // Brings the page of the categories and their commands to the front.
    virtual void ShowCommandsPage() {}
    virtual void UpdateHelpButton() = 0;
    virtual void UpdateOptions() {}

    // The small images of the command buttons, the images of the actions:
    // the categories, the commands, Move Up, Move Down, Add Item, Delete
    // Item (the pictures of the program's resources; the list stays empty
    // in a program without them).
    TImageList* imgGroups = nullptr;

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

    // --- Categories and commands ---
    virtual TListBox* GetCategoriesListBox() = 0;
    virtual TListBox* GetItemsListBox() = 0;
    // The manager's item list changed (component nil: anything).
    virtual void ItemsChanged(TObject* sender, TComponent* component, TcxCollectionAction action);
    virtual void SetDescription(const std::wstring& /*text*/) {}
    TdxBarCustomizationFormCategoryListHelper* CategoryListHelper() const { return categoryList_.get(); }
    TdxBarCustomizationFormItemsListHelper* ItemsListHelper() const { return itemsList_.get(); }
    // The manager's index of the selected category; -1 when none.
    int SelectedCategory();
    // The one selected command; nil for none or several.
    TdxBarItem* GetItem();
    // The command of entry index of the command list; nil when none.
    TdxBarItem* GetItem(int index);
    // Whether the selected category may be deleted: more than one exists and
    // every listed command may be deleted.
    bool CanDeleteCategory();
    void CategoriesAddClick();
    void CategoriesInsertClick();
    void CategoriesRenameClick();
    void CategoriesDeleteClick();
    void CategoriesVisibleClick();
    void CategoriesItemsVisibleChange();
    void CategoriesPopupMenuPopup();
    void CommandsPopupMenuPopup();
    void aAddItemExecute();
    void aSubMenuEditorExecute();
    void aDeleteItemExecute();
    void aClearItemListExecute();
    // Moves the selected commands one place (direction -1 up, 1 down)
    // among the listed ones, the block kept together.
    void MoveSelected(int direction);
    void UpdateItemActions();
    // The commands; aAddItem and aSubMenuEditor run the design-time dialogs.
    TAction* aAddItem = nullptr;
    TAction* aDeleteItem = nullptr;
    TAction* aMoveUpItem = nullptr;
    TAction* aMoveDownItem = nullptr;
    TAction* aSubMenuEditor = nullptr;
    TAction* aClearItemList = nullptr;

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
    // imgGroups with the pictures of the program's resources, in order; it
    // stops at the first picture missing.
    void MakeImages();
    void MakeOwnManager();
    void BarsChanged(TObject* sender, TcxComponentCollectionItem* item, TcxCollectionAction action);
    void EnableListedForms();
    void MakeItemCommands();
    void HookItemCommands();
    // Runs one of the category name dialog's modes (0 add, 1 insert, 2
    // rename) on the selected category.
    void EditCategory(int mode);

    TdxBarManager* barManager_;
    std::unique_ptr<TdxBarRunTimeSelectionController> controller_;
    // The designer the manager had when the dialog opened (nil in the
    // program), given back as the dialog goes.
    IdxBarDesigner* previousDesigner_ = nullptr;
    std::unique_ptr<TdxBarCustomizationFormBarListHelper> barList_;
    std::unique_ptr<TcxComponentList> savedSelection_;
    TcxComponentCollectionChangeEvent savedBarsChanged_;
    std::unique_ptr<TdxBarCustomizationFormCategoryListHelper> categoryList_;
    std::unique_ptr<TdxBarCustomizationFormItemsListHelper> itemsList_;
    TcxComponentListChangeEvent savedItemsChanged_;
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

// The unit's start (the dialog class, and the customizing service: the
// lower wings' one way to the dialog, the name dialog and the submenu
// editor, registered with dxBarRegisterCustomizingService) and end.
void StartBarCustomizingFormUnit();
void FinishBarCustomizingFormUnit();
