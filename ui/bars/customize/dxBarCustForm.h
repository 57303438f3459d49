// The Customize dialog users see: the bottom strip with Close and the help
// button, and the pages: Toolbars (the toolbar list and its commands),
// Commands and Options at run time; All commands, Groups and Key Tips exist
// and stay hidden at run time. Window thread only.
#pragma once

#include "ui/bars/customize/dxBarCustomCustomizationForm.h"

class TBevel;
class TBitBtn;
class TButton;
class TLabel;
class TPageControl;
class TPanel;
class TTabSheet;

class TdxBarCustomizationForm : public TdxBarCustomCustomizationForm {
    AE_CLASS(TdxBarCustomizationForm, TdxBarCustomCustomizationForm)
public:
    explicit TdxBarCustomizationForm(TdxBarManager* barManager);

    TListBox* GetBarsListBox() override { return lbBarsList; }
    TListBox* GetCategoriesListBox() override { return lbCategories; }
    TListBox* GetItemsListBox() override { return lbItems; }
    void SetDescription(const std::wstring& text) override;
    void InitControls() override;
    void SetActivePageIndex(int index) override;
    void ShowCommandsPage() override;
    void UpdateHelpButton() override;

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

private:
    // Makes the page's controls (from the constructor) and gives them their
    // texts, sizes and places (from InitControls).
    void BuildOptionsPage();
    void InitOptionsPage();
    // Set while UpdateOptions loads the controls: their change handlers
    // then write nothing back.
    bool loadingOptions_ = false;
};
