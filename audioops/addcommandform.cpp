/*
 * Builds the modal picker in its constructor and reports the choice through the modal result. The
 * list is filled from BatchCommands() in table order, so the selected row number is also the
 * command's index in that table. The buttons work through actions, whose handlers set the modal
 * result or show help, and the action list's update keeps "Add" in step with the selection.
 */
#include "audioops/addcommandform.h"

#include "audioops/batchcommands.h"
#include "audioops/dialogutils.h"
#include "platform/rtl/shortcuts.h"

TAddCommandForm::TAddCommandForm(TComponent* owner) : TForm(owner) {
    TLoadingBracket loading(this);
    MakeFixedDialog(this, L"Add Command", 330, 292);
    OnShow = [this](TObject*) { FixDialogFont(this); };

    ActionList = new TActionList(this);
    ActionList->SetName(L"ActionList");
    ActionAdd = PlaceAction(this, ActionList, L"ActionAdd", L"Add", [this](TObject* s) { ActionAddExecute(s); });
    ActionCancel =
        PlaceAction(this, ActionList, L"ActionCancel", L"Cancel", [this](TObject* s) { ActionCancelExecute(s); });
    ActionHelp = PlaceAction(this, ActionList, L"ActionHelp", L"Help", [this](TObject* s) { ActionHelpExecute(s); });
    ActionHelp->SetShortCut(ShortCut(VK_F1, 0));
    ActionList->OnUpdate = [this](TBasicAction*, bool&) { ActionListUpdate(); };

    LabelSelect = PlaceLabel(this, this, L"Select command(s) to add to the Command list.", 8, 8);
    LabelSelect->SetName(L"LabelSelect");
    LabelSelect->SetCaption(L"Select command(s) to add to the Command list.");
    ListBoxCommand = Place<TListBox>(this, this, 8, 28, 314, 218);
    ListBoxCommand->SetName(L"ListBoxCommand");
    // The row index is later used as an index into BatchCommands(), so sorting this list or
    // leaving out a row would add the wrong command.
    for (const TBatchCommandDef& def : BatchCommands()) ListBoxCommand->Items()->Add(std::wstring(L"  ") + def.Name);
    ListBoxCommand->OnDblClick = [this](TObject* sender) { ListBoxCommandDblClick(sender); };

    auto button = [this](const wchar_t* name, TAction* action, int left) {
        // mrNone keeps the button itself from closing the form; the handler of its action does
        // that.
        TButton* b = PlaceButton(this, this, action->Caption(), left, 258, mrNone);
        b->SetName(name);
        b->SetAction(action);
        return b;
    };
    ButtonAdd = button(L"ButtonAdd", ActionAdd, 87);
    ButtonAdd->SetDefault(true);
    ButtonCancel = button(L"ButtonCancel", ActionCancel, 167);
    ButtonCancel->SetCancel(true);
    ButtonHelp = button(L"ButtonHelp", ActionHelp, 247);
    loading.Finish();
}

void TAddCommandForm::ActionListUpdate() { ActionAdd->SetEnabled(ListBoxCommand->ItemIndex() >= 0); }

void TAddCommandForm::ListBoxCommandDblClick(TObject* sender) {
    // Tests the selection itself, since it calls the handler directly and so bypasses the action's
    // enabled state.
    if (ListBoxCommand->ItemIndex() >= 0) ActionAddExecute(sender);
}

void TAddCommandForm::ActionAddExecute(TObject*) { SetModalResult(mrOk); }

void TAddCommandForm::ActionCancelExecute(TObject*) { SetModalResult(mrCancel); }

void TAddCommandForm::ActionHelpExecute(TObject*) { ShowHelpTopic(this, L"Effects"); }
