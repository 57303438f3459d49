#include "audioops/batchconverter.h"

#include "audioops/addcommandform.h"
#include "audioops/dialogutils.h"
#include "audioops/editdialogs.h"
#include "audioops/effectdialogtable.h"
#include "audioops/effectform.h"
#include "platform/rtl/sysutils.h"

#include <memory>

namespace {

TTabSheet* StepSheet(TForm* form, TPageControl* pages, const wchar_t* name) {
    auto* sheet = new TTabSheet(form);
    sheet->SetName(name);
    sheet->SetCaption(L"");
    sheet->SetPageControl(pages);
    sheet->SetTabVisible(false);
    return sheet;
}

TObject* CommandOf(const TListItem* item) { return static_cast<TObject*>(item->Data()); }

// Frees the item's command object, then the item.
void DeleteCommandItem(TListView* list, int index) {
    TListItem* item = list->Items()->Item(index);
    TObject* command = CommandOf(item);
    item->SetData(nullptr);
    list->Items()->Delete(index);
    TObject::Free(command);
}

}  // namespace

TBatchConverterForm::TBatchConverterForm(TComponent* owner) : TForm(owner) {
    RegisterEffectDialogs();
    TLoadingBracket loading(this);
    MakeFixedDialog(this, L"Batch Converter", 560, 340);
    OnShow = [this](TObject*) { FixDialogFont(this); };
    SetKeyPreview(true);
    OnKeyDown = [this](TObject* sender, WORD& key, TShiftState shift) { FormKeyDown(sender, key, shift); };

    ActionList = new TActionList(this);
    ActionList->SetName(L"ActionList");
    ActionAddCommand = PlaceAction(this, ActionList, L"ActionAddCommand", L"Add",
                                       [this](TObject* s) { ActionAddCommandExecute(s); });
    ActionRemoveCommand = PlaceAction(this, ActionList, L"ActionRemoveCommand", L"Remove",
                                          [this](TObject* s) { ActionRemoveCommandExecute(s); });
    ActionCommandSettings = PlaceAction(this, ActionList, L"ActionCommandSettings", L"Settings",
                                            [this](TObject* s) { ActionCommandSettingsExecute(s); });
    ActionList->OnUpdate = [this](TBasicAction*, bool&) { ActionListUpdate(); };

    PageControl = Place<TPageControl>(this, this, 0, 0, 560, 292);
    PageControl->SetName(L"PageControl");
    TabSheetStep1 = StepSheet(this, PageControl, L"TabSheetStep1");
    TabSheetStep2 = StepSheet(this, PageControl, L"TabSheetStep2");
    TabSheetStep3 = StepSheet(this, PageControl, L"TabSheetStep3");

    ListViewCommand = Place<TListView>(this, TabSheetStep2, 8, 8, 440, 268);
    ListViewCommand->SetName(L"ListViewCommand");
    ListViewCommand->SetViewStyle(vsReport);
    ListViewCommand->SetMultiSelect(true);
    ListViewCommand->SetReadOnly(true);
    ListViewCommand->SetRowSelect(true);
    ListViewCommand->SetHideSelection(false);
    TListColumn* column = ListViewCommand->Columns()->Add();
    column->SetCaption(L"Command");
    column->SetWidth(150);
    column = ListViewCommand->Columns()->Add();
    column->SetCaption(L"Settings");
    column->SetWidth(350);
    ListViewCommand->OnDblClick = [this](TObject* sender) { ListViewCommandDblClick(sender); };

    auto button = [this](const wchar_t* name, TAction* action, int top) {
        TButton* b = PlaceButton(this, TabSheetStep2, action->Caption(), 458, top, mrNone, 86);
        b->SetName(name);
        b->SetAction(action);
        return b;
    };
    ButtonAddCommand = button(L"ButtonAddCommand", ActionAddCommand, 8);
    ButtonRemoveCommand = button(L"ButtonRemoveCommand", ActionRemoveCommand, 40);
    ButtonCommandSettings = button(L"ButtonCommandSettings", ActionCommandSettings, 72);

    PopupMenuCommand = new TPopupMenu(this);
    PopupMenuCommand->SetName(L"PopupMenuCommand");
    for (TAction* action : {ActionAddCommand, ActionRemoveCommand, ActionCommandSettings}) {
        auto* entry = new TMenuItem(this);
        entry->SetAction(action);
        PopupMenuCommand->Items()->Add(entry);
    }
    ListViewCommand->SetPopupMenu(PopupMenuCommand);

    PageControl->SetActivePage(TabSheetStep1);
    loading.Finish();
}

#include <cstdio>
void TBatchConverterForm::BeforeDestruction() {
    // The list view goes with the form's controls in the base class's
    // BeforeDestruction: its command objects go first.
    TListItems* items = ListViewCommand->Items();
    for (int i = 0; i < items->Count(); ++i) {
        TObject* command = CommandOf(items->Item(i));
        items->Item(i)->SetData(nullptr);
        TObject::Free(command);
    }
    TForm::BeforeDestruction();
}

std::vector<TBatchConverterForm::TChainCommand> TBatchConverterForm::CommandChain() const {
    std::vector<TChainCommand> chain;
    TListItems* items = ListViewCommand->Items();
    for (int i = 0; i < items->Count(); ++i) {
        TListItem* item = items->Item(i);
        if (const TBatchCommandDef* def = FindBatchCommand(item->Caption()))
            if (item->Data()) chain.push_back({def, CommandOf(item)});
    }
    return chain;
}

void TBatchConverterForm::ActionListUpdate() {
    const bool selected = ListViewCommand->SelCount() > 0;
    ActionRemoveCommand->SetEnabled(selected);
    ActionCommandSettings->SetEnabled(selected);
}

void TBatchConverterForm::ActionAddCommandExecute(TObject*) {
    std::unique_ptr<TAddCommandForm, TObjectFree> picker(TCustomForm::Make<TAddCommandForm>(this));
    TCustomForm* mainForm = Application->MainForm();
    CenterOnOwner(picker.get(), mainForm ? static_cast<TControl*>(mainForm) : this);
    if (picker->ShowModal() != mrOk) return;
    AddCommand(picker->ListBoxCommand->ItemIndex());
}

void TBatchConverterForm::AddCommand(int row) {
    const std::vector<TBatchCommandDef>& commands = BatchCommands();
    if (row < 0 || row >= static_cast<int>(commands.size())) return;
    const TBatchCommandDef& def = commands[static_cast<std::size_t>(row)];
    const TEffectValues values = def.Defaults();
    const std::wstring text = def.Text(values);
    std::unique_ptr<TObject, TObjectFree> command(def.Make(values));
    TListItem* item = ListViewCommand->Items()->Add();
    item->SetCaption(def.Name);
    item->SubItems()->Add(text);
    item->SetData(command.release());
}

void TBatchConverterForm::ActionRemoveCommandExecute(TObject*) { RemoveSelectedItems(ListViewCommand); }

void TBatchConverterForm::RemoveSelectedItems(TListView* list) {
    int lowest = -1;
    for (int i = list->Items()->Count() - 1; i >= 0; --i) {
        if (!list->Items()->Item(i)->Selected()) continue;
        DeleteCommandItem(list, i);
        lowest = i;
    }
    if (lowest >= 0) SelectItemAfterRemoval(list, lowest);
}

void TBatchConverterForm::SelectItemAfterRemoval(TListView* list, int index) {
    const int count = list->Items()->Count();
    if (count == 0) return;
    TListItem* item = list->Items()->Item(index < count ? index : count - 1);
    item->SetSelected(true);
    item->SetFocused(true);
    item->MakeVisible();
}

void TBatchConverterForm::ActionCommandSettingsExecute(TObject*) {
    if (ListViewCommand->SelCount() == 0) return;
    TListItem* item = ListViewCommand->ItemFocused();
    if (!item) item = ListViewCommand->Selected();
    const TBatchCommandDef* def = item ? FindBatchCommand(item->Caption()) : nullptr;
    if (!def || !item->Data()) return;
    TEffectValues values = def->Values(*CommandOf(item));
    if (!EditValues(*def, values)) return;
    const std::wstring text = def->Text(values);
    TObject* command = def->Make(values);
    TObject* old = CommandOf(item);
    item->SetData(command);
    TObject::Free(old);
    if (item->SubItems()->Count() == 0)
        item->SubItems()->Add(text);
    else
        item->SubItems()->SetStrings(0, text);
}

bool TBatchConverterForm::EditValues(const TBatchCommandDef& def, TEffectValues& values) {
    switch (def.Dialog) {
        case TBatchDialog::InsertSilence: {
            std::unique_ptr<TInsertSilenceForm, TObjectFree> dialog(TCustomForm::Make<TInsertSilenceForm>(this));
            CenterOnOwner(dialog.get(), this);
            dialog->EditSilenceTime->SetText(IntToStr(values.at(0)));
            if (dialog->ShowModal() != mrOk) return false;
            values = {StrToInt(dialog->EditSilenceTime->Text())};
            return true;
        }
        case TBatchDialog::ConvertSampleRate: {
            // The dialog's channel group lists Mono (0) before Stereo (1);
            // the command's mode is 0 for stereo.
            int rateIndex = values.at(0);
            int channelIndex = values.at(1) == 0 ? 1 : 0;
            if (!RunConvertSampleRateDialog(this, rateIndex, channelIndex)) return false;
            values = {rateIndex, channelIndex == 1 ? 0 : 1};
            return true;
        }
        case TBatchDialog::Effect: break;
    }
    const TEffectRow& row = EffectRow(def.Effect);
    if (!row.Dialog) throw Exception(std::wstring(L"No dialog for the command ") + def.Name + L".");
    std::unique_ptr<TEffectForm, TObjectFree> dialog(row.Dialog(this, &noPreview_));
    CenterOnOwner(dialog.get(), this);
    dialog->SetValues(values);
    if (dialog->ButtonPreview) dialog->ButtonPreview->SetVisible(false);
    if (dialog->ShowModal() != mrOk) return false;
    values = dialog->Values();
    return true;
}

void TBatchConverterForm::FormKeyDown(TObject*, WORD& key, TShiftState) {
    if (key == VK_DELETE && PageControl->ActivePage() == TabSheetStep2) {
        ActionRemoveCommand->Execute();
        key = 0;
    }
}

void TBatchConverterForm::ListViewCommandDblClick(TObject* sender) { ActionCommandSettingsExecute(sender); }
