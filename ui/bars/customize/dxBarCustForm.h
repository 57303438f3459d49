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
};
