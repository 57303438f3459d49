/*
 * Runs the modal dialog that adds a new item to a bar manager. dxBarAddItem builds the form, sets
 * its font, preselects a category and shows it. The constructor fills the type list from the item
 * registry and the category list from the manager, and choosing a type proposes a unique name. OK
 * creates the item, and the dialog closes with mrOk after that has succeeded, which is when
 * dxBarAddItem reads the result.
 */
#include "ui/bars/customize/dxBarItemAddEditor.h"

#include "platform/controls/stdctrls.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/customize/dxBarCustomCustomizationForm.h"
#include "ui/bars/manager/model/dxBarCategories.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/model/dxBarManager.h"

#include <memory>

namespace {

// top is the top of the row, shared with the field beside it. The 4 pixels centre a 13-high label
// on a 21-high field: for row 36 the label spans 40 to 53, the field 36 to 57.
TLabel* MakeLabel(TForm* form, const wchar_t* name, const wchar_t* caption, int top) {
    auto* label = new TLabel(form);
    label->SetName(name);
    label->SetParent(form);
    label->SetBounds(8, top + 4, 52, 13);
    label->SetCaption(caption);
    return label;
}

TComboBox* MakeCombo(TForm* form, const wchar_t* name, int top) {
    auto* combo = new TComboBox(form);
    combo->SetName(name);
    combo->SetParent(form);
    combo->SetBounds(64, top, 191, 21);
    combo->SetStyle(csDropDownList);
    return combo;
}

TEdit* MakeEdit(TForm* form, const wchar_t* name, int top) {
    auto* edit = new TEdit(form);
    edit->SetName(name);
    edit->SetParent(form);
    edit->SetBounds(64, top, 191, 21);
    return edit;
}

}  // namespace

TdxBarItemAddEditor::TdxBarItemAddEditor(TdxBarManager* barManager) : TForm(nullptr), barManager_(barManager) {
    TLoadingBracket loading(this);
    SetBorderStyle(bsDialog);
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    SetClientWidth(263);
    SetClientHeight(150);
    SetCaption(L"Add New Varnholt Item");
    Label1 = MakeLabel(this, L"Label1", L"Type:", 8);
    Label2 = MakeLabel(this, L"Label2", L"Category:", 36);
    Label3 = MakeLabel(this, L"Label3", L"Name:", 64);
    Label4 = MakeLabel(this, L"Label4", L"Caption:", 92);
    ComboBox1 = MakeCombo(this, L"ComboBox1", 8);
    ComboBox1->SetDropDownCount(100);
    ComboBox2 = MakeCombo(this, L"ComboBox2", 36);
    Edit1 = MakeEdit(this, L"Edit1", 64);
    Edit2 = MakeEdit(this, L"Edit2", 92);
    BOk = new TButton(this);
    BOk->SetName(L"BOk");
    BOk->SetParent(this);
    BOk->SetBounds(100, 120, 75, 23);
    BOk->SetDefault(true);
    BCancel = new TButton(this);
    BCancel->SetName(L"BCancel");
    BCancel->SetParent(this);
    BCancel->SetBounds(180, 120, 75, 23);
    BCancel->SetCancel(true);
    // Cancel closes the dialog by its modal result. BOk is given none, because BOkClick must be
    // able to keep the dialog open.
    BCancel->SetModalResult(mrCancel);
    loading.Finish();

    Edit2->SetText(GetResString(dxSBAR_NEWITEMCAPTION));
    BOk->SetCaption(GetResString(dxSBAR_OK));
    BCancel->SetCaption(GetResString(dxSBAR_CANCEL));
    ComboBox1->OnChange = [this](TObject*) { ComboBox1Change(); };
    BOk->OnClick = [this](TObject*) { BOkClick(); };

    if (TdxBarItemList* registry = dxBarItemList())
        for (int i = 0; i < registry->VisibleItemCount(); ++i) {
            // Both lists grow together, so entry i of the combo stands for itemClasses_[i].
            // Sorting or filtering one alone would create the wrong class.
            itemClasses_.push_back(registry->VisibleItemClasses(i));
            ComboBox1->Items()->Add(itemClasses_.back()->ClassName());
        }
    // Added in the manager's order, since BOkClick passes the combo's index straight to
    // SetCategory.
    if (barManager_)
        for (int i = 0; i < barManager_->Categories()->Count(); ++i)
            ComboBox2->Items()->Add(barManager_->Categories()->Strings(i));
    if (!itemClasses_.empty()) {
        ComboBox1->SetItemIndex(0);
        ComboBox1Change();
    }
}

// Yields nil for an index out of range, such as the -1 of a combo with no selection; the callers
// test for it.
TClass TdxBarItemAddEditor::ItemClass(int index) const {
    return index >= 0 && index < static_cast<int>(itemClasses_.size()) ? itemClasses_[index] : nullptr;
}

// Replaces whatever name has been typed.
void TdxBarItemAddEditor::ComboBox1Change() {
    if (TClass itemClass = ItemClass(ComboBox1->ItemIndex()); itemClass && barManager_)
        Edit1->SetText(barManager_->GetUniqueItemName(itemClass));
}

void TdxBarItemAddEditor::DoShow() {
    TForm::DoShow();
    SetActiveControl(Edit1);
}

void TdxBarItemAddEditor::BOkClick() {
    const TClass itemClass = ItemClass(ComboBox1->ItemIndex());
    if (!itemClass || !barManager_) return;
    TdxBarItem* item = nullptr;
    try {
        // The manager's owner owns the item, so it outlives the dialog.
        item = static_cast<TdxBarItem*>(itemClass->CreateComponent(barManager_->Owner()));
        item->SetName(Edit1->Text());
        item->SetCategory(ComboBox2->ItemIndex());
        item->SetCaption(Edit2->Text());
    } catch (const Exception&) {
        // The refusal is the answer: the dialog stays with a name that fits.
        if (item) item->Free();
        ComboBox1Change();
        if (Edit1->CanFocus()) Edit1->SetFocus();
        return;
    }
    createdItem_ = item;
    SetModalResult(mrOk);
}

TdxBarItem* dxBarAddItem(TdxBarManager* barManager, int categoryIndex) {
    if (!barManager) return nullptr;
    std::unique_ptr<TdxBarItemAddEditor> dialog(TCustomForm::Make<TdxBarItemAddEditor>(barManager));
    if (TdxBarCustomCustomizationForm* customizing = dxBarCustomizingForm())
        dialog->Font()->Assign(customizing->Font());
    else
        dxBarAssignManagerFont(dialog.get(), barManager);
    const int categories = dialog->ComboBox2->Items()->Count();
    // An index out of range falls back to the first category: with 3 categories, both -1 and 3
    // select 0.
    if (categories > 0) dialog->ComboBox2->SetItemIndex(categoryIndex >= 0 && categoryIndex < categories ? categoryIndex : 0);
    if (dialog->ShowModal() != mrOk) return nullptr;
    return dialog->CreatedItem();
}
