// "Add Command": the batch converter's picker of one processing command.
// The list shows the command names (batchcommands.h) in their order, each
// after two blanks; the caller reads ListBoxCommand's index after OK.
#pragma once

#include "platform/controls/actnlist.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"

class TAddCommandForm : public TForm {
    AE_CLASS(TAddCommandForm, TForm)
public:
    explicit TAddCommandForm(TComponent* owner);

    TLabel* LabelSelect;
    TListBox* ListBoxCommand;
    TActionList* ActionList;
    TAction* ActionAdd;     // "Add", the default button
    TAction* ActionCancel;  // "Cancel"
    TAction* ActionHelp;    // "Help", F1
    TButton* ButtonAdd;
    TButton* ButtonCancel;
    TButton* ButtonHelp;

    // "Add" is enabled only while a row is selected.
    void ActionListUpdate();
    // A double click adds the row (when one is selected).
    void ListBoxCommandDblClick(TObject* sender);
    // Close with OK, with Cancel.
    void ActionAddExecute(TObject* sender);
    void ActionCancelExecute(TObject* sender);
    // The help topic "Effects".
    void ActionHelpExecute(TObject* sender);
};
