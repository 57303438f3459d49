// The add-item dialog: a new item of a chosen registered kind, with its
// name, category and caption, for a form being designed. Window thread only.
#pragma once

#include "platform/controls/forms.h"

#include <vector>

class TButton;
class TComboBox;
class TEdit;
class TLabel;
class TdxBarItem;
class TdxBarManager;

class TdxBarItemAddEditor : public TForm {
    AE_CLASS(TdxBarItemAddEditor, TForm)
public:
    explicit TdxBarItemAddEditor(TdxBarManager* barManager);

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;
    // The item kinds (class names) and the manager's categories.
    TComboBox* ComboBox1 = nullptr;
    TComboBox* ComboBox2 = nullptr;
    // The name and the caption of the new item.
    TEdit* Edit1 = nullptr;
    TEdit* Edit2 = nullptr;
    TButton* BOk = nullptr;
    TButton* BCancel = nullptr;

    TdxBarManager* BarManager() const { return barManager_; }
    // The item OK made; nil before.
    TdxBarItem* CreatedItem() const { return createdItem_; }
    // The kind of entry index of ComboBox1; nil outside the list.
    TClass ItemClass(int index) const;

    // Proposes the manager's next free name for the selected kind.
    void ComboBox1Change();
    // Makes the item; a name, category or caption it refuses frees it again
    // and proposes a fresh name, the dialog staying open.
    void BOkClick();

protected:
    void DoShow() override;

private:
    TdxBarManager* barManager_;
    std::vector<TClass> itemClasses_;
    TdxBarItem* createdItem_ = nullptr;
};

// Shows the add-item dialog modally with categoryIndex selected (the first
// category when it is out of range); the new item, or nil when cancelled.
TdxBarItem* dxBarAddItem(TdxBarManager* barManager, int categoryIndex);
