// The Customize dialog users see: the bottom strip with Close and the help
// button, and the pages: Toolbars (the toolbar list and its commands),
// Commands and Options at run time; All commands, Groups and Key Tips exist
// and stay hidden at run time. Window thread only.
#pragma once

#include "ui/bars/customize/dxBarCustomCustomizationForm.h"

#include <memory>
#include <vector>

class TAction;
class TActionList;
class TBevel;
class TBitBtn;
class TButton;
class TCheckBox;
class TCheckableButton;
class TdxBarComponent;
class TdxBarComponentList;
class TdxBarGroup;
class TLabel;
class TPageControl;
class TPanel;
class TSpeedButton;
class TTabSheet;
class TTreeView;

class TdxBarCustomizationForm : public TdxBarCustomCustomizationForm {
    AE_CLASS(TdxBarCustomizationForm, TdxBarCustomCustomizationForm)
public:
    explicit TdxBarCustomizationForm(TdxBarManager* barManager);
    // The design pages' list helpers go before the lists they hook.
    void BeforeDestruction() override;

    TListBox* GetBarsListBox() override { return lbBarsList; }
    TListBox* GetCategoriesListBox() override { return lbCategories; }
    TListBox* GetItemsListBox() override { return lbItems; }
    void SetDescription(const std::wstring& text) override;
    void InitControls() override;
    void SetActivePageIndex(int index) override;
    void ShowCommandsPage() override;
    void UpdateHelpButton() override;
    void ItemsChanged(TObject* sender, TComponent* component, TcxCollectionAction action) override;
    void RefreshLists() override;
    void RefreshList(TListBox* list) override;
    void RestoreEvents() override;
    void SelectionChanged(TObject* sender, TComponent* component) override;

    TPanel* Panel1 = nullptr;
    TButton* BClose = nullptr;
    TBitBtn* BHelp = nullptr;
    TPageControl* PageControl = nullptr;
    TTabSheet* tsToolbars = nullptr;
    TTabSheet* tsItems = nullptr;
    TTabSheet* tsOptions = nullptr;
    TTabSheet* tsCommands = nullptr;
    TTabSheet* tsGroups = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TLabel* LabelToobars = nullptr;
    TListBox* lbBarsList = nullptr;
    TButton* BBarNew = nullptr;
    TButton* BBarRename = nullptr;
    TButton* BBarDelete = nullptr;
    TButton* BBarReset = nullptr;
    TLabel* LabelCategories = nullptr;
    TLabel* LabelCommands = nullptr;
    TListBox* lbCategories = nullptr;
    TListBox* lbItems = nullptr;
    TLabel* LabelDescription = nullptr;
    TBevel* Bevel1 = nullptr;
    TLabel* DescriptionLabel = nullptr;

    // --- The Options page (dxBarCustFormOptions.cpp): the standard panel for
    // the standard style, the enhanced panel otherwise; every control shows
    // the manager's option and writes it straight back. ---
    void UpdateOptions() override;
    void CBMenusShowRecentItemsFirstClick(TObject* sender);
    void CBShowFullMenusAfterDelayClick(TObject* sender);
    void BResetUsageDataClick(TObject* sender);
    void CBLargeIconsClick(TObject* sender);
    void CBHint1Click(TObject* sender);
    void CBHint1ExClick(TObject* sender);
    void CBHint2Click(TObject* sender);
    void ComboBoxMenuAnimationsClick(TObject* sender);
    TPanel* StandardOptionsPanel = nullptr;
    TCheckBox* CBLargeIcons = nullptr;
    TCheckBox* CBHint1 = nullptr;
    TCheckBox* CBHint2 = nullptr;
    TLabel* LabelMenuAnimations = nullptr;
    TComboBox* ComboBoxMenuAnimations = nullptr;
    TPanel* EnhancedOptionsPanel = nullptr;
    TLabel* LabelPersonalized = nullptr;
    TBevel* BevelPersonalized = nullptr;
    TCheckBox* CBMenusShowRecentItemsFirst = nullptr;
    TCheckBox* CBShowFullMenusAfterDelay = nullptr;
    TButton* BResetUsageData = nullptr;
    TLabel* LabelOther = nullptr;
    TBevel* BevelOther = nullptr;
    TCheckBox* CBLargeIconsEx = nullptr;
    TCheckBox* CBHint1Ex = nullptr;
    TCheckBox* CBHint2Ex = nullptr;
    TLabel* Label1 = nullptr;
    TComboBox* ComboBoxMenuAnimationsEx = nullptr;


    // --- Design time (dxBarCustFormDesignPages.cpp): the All commands and
    // Groups pages, the key-tips tree and the Commands page's menu buttons.
    // Made by the constructor, set up by InitControls; the other overrides
    // call in here. ---
    void CreateDesignPages();
    void InitDesignPages();
    void RefreshDesignLists();
    void RefreshDesignList(TListBox* list);
    // The manager's items changed: the all-commands and group-items lists.
    void DesignItemsChanged();
    void DesignSelectionChanged();
    void RestoreDesignEvents();
    // Design time: place gives way to a checkable button opening menu (with
    // place's bounds and the caption "... modify"); run time: place goes.
    TCheckableButton* ReplacePopupButton(TSpeedButton*& place, TdxBarPopupMenu* menu);
    // Four columns (name, caption, links, shortcut), separators between.
    void LAllCommandsDrawItem(int index, TRect rect, TOwnerDrawState state);
    // The widest text of each column, and the list's horizontal extent
    // (their sum and 40).
    void MeasureAllCommands();
    void FillKeyTips();
    TdxBarGroup* SelectedGroup();
    void UpdateGroupActions();
    void aAddGroupExecute();
    void aDeleteGroupExecute();
    void aMoveGroupExecute(int direction);
    void aAddGroupItemExecute();
    void aDeleteGroupItemExecute();
    void aMoveGroupItemExecute(int direction);
    TdxBarComponentList* GroupItemSelection() const { return groupItemSelection_.get(); }
    // The measured widths of the all-commands columns (text only).
    const int* AllCommandsColumns() const { return allCommandsColumns_; }

    TSpeedButton* CategoriesPopupButtonPlace = nullptr;
    TSpeedButton* CommandsPopupButtonPlace = nullptr;
    TCheckableButton* CategoriesPopupButton = nullptr;
    TCheckableButton* CommandsPopupButton = nullptr;
    TListBox* LAllCommands = nullptr;
    TCheckBox* CBShowCommandsWithShortCut = nullptr;
    TListBox* lbGroups = nullptr;
    TListBox* lbGroupItems = nullptr;
    TButton* BAddGroup = nullptr;
    TButton* BDeleteGroup = nullptr;
    TButton* BMoveUpGroup = nullptr;
    TButton* BMoveDownGroup = nullptr;
    TButton* BAddGroupItem = nullptr;
    TButton* BDeleteGroupItem = nullptr;
    TButton* BMoveUpGroupItem = nullptr;
    TButton* BMoveDownGroupItem = nullptr;
    TTreeView* tvKeyTips = nullptr;
    TActionList* alGroupCustomize = nullptr;
    TAction* aAddGroup = nullptr;
    TAction* aDeleteGroup = nullptr;
    TAction* aMoveUpGroup = nullptr;
    TAction* aMoveDownGroup = nullptr;
    TAction* aAddGroupItem = nullptr;
    TAction* aDeleteGroupItem = nullptr;
    TAction* aMoveUpGroupItem = nullptr;
    TAction* aMoveDownGroupItem = nullptr;

private:
    // Makes the page's controls (from the constructor) and gives them their
    // texts, sizes and places (from InitControls).
    void BuildOptionsPage();
    void InitOptionsPage();
    // Set while UpdateOptions loads the controls: their change handlers
    // then write nothing back.
    bool loadingOptions_ = false;

    std::unique_ptr<TdxBarCustomizationFormListBoxHelper> allCommandsList_;
    std::unique_ptr<TdxBarCustomizationFormListBoxHelper> groupsList_;
    std::unique_ptr<TdxBarCustomizationFormListBoxHelper> groupItemsList_;
    std::shared_ptr<TdxBarComponentList> groupItemSelection_;
    int allCommandsColumns_[4] = {};
    bool designHooked_ = false;
    TcxComponentListChangeEvent savedGroupsChanged_;
    TdxBarItemLinkEvent savedItemLinkAdd_, savedItemLinkChange_, savedItemLinkDelete_;
};
