// "Batch Converter": the wizard that runs a chain of processing commands
// over many files. Its three steps are the pages of PageControl, whose tabs
// are hidden. Step 2 builds the command list: ListViewCommand holds one item
// per command (caption the command's name, first sub-item its settings
// text, data the command object of batchcommands.h, which the item owns),
// in the order the chain applies them.
#pragma once

#include "audioops/batchcommands.h"
#include "audioops/nopreviewhost.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"

#include <vector>

class TBatchConverterForm : public TForm {
    AE_CLASS(TBatchConverterForm, TForm)
public:
    explicit TBatchConverterForm(TComponent* owner);
    // Frees the command objects with their items.
    void BeforeDestruction() override;

    TPageControl* PageControl;
    TTabSheet* TabSheetStep1;
    TTabSheet* TabSheetStep2;
    TTabSheet* TabSheetStep3;

    // Step 2.
    TListView* ListViewCommand;  // columns "Command" (150) and "Settings" (350)
    TButton* ButtonAddCommand;
    TButton* ButtonRemoveCommand;
    TButton* ButtonCommandSettings;
    TPopupMenu* PopupMenuCommand;  // Add, Remove, Settings
    TActionList* ActionList;
    TAction* ActionAddCommand;       // "Add"
    TAction* ActionRemoveCommand;    // "Remove", while commands are selected
    TAction* ActionCommandSettings;  // "Settings", while commands are selected

    // One command of the list as the chain reads it.
    struct TChainCommand {
        const TBatchCommandDef* Def;
        const TObject* Command;
    };
    // The commands in list order (an item whose caption names no command is
    // left out).
    std::vector<TChainCommand> CommandChain() const;

    // The picker, centred on the main window; on OK one command of the
    // chosen row with its defaults is appended (AddCommand).
    void ActionAddCommandExecute(TObject* sender);
    // Removes the selected commands (RemoveSelectedItems).
    void ActionRemoveCommandExecute(TObject* sender);
    // With at least one command selected, edits the focused one in the
    // dialog its caption names: owned by and centred on this dialog, filled
    // from the command (never from the settings block, which it does not
    // write either), its Preview hidden, shown modally. OK puts a new
    // command made from the dialog in the item's data and rebuilds the
    // settings text; Cancel changes nothing.
    void ActionCommandSettingsExecute(TObject* sender);
    void ActionListUpdate();
    // The form previews keys: Delete removes the selected commands on step
    // 2.
    void FormKeyDown(TObject* sender, WORD& key, TShiftState shift);
    void ListViewCommandDblClick(TObject* sender);

    // Appends the command of picker row (0..16) with its defaults.
    void AddCommand(int row);
    // From the last item to the first, deletes every selected item of list
    // with the object in its data, then SelectItemAfterRemoval with the
    // lowest index deleted. Nothing when none is selected.
    static void RemoveSelectedItems(TListView* list);
    // Selects (and focuses) the item at index, or the last item when index
    // is past the end, and scrolls it into view; nothing in an empty list.
    static void SelectItemAfterRemoval(TListView* list, int index);

private:
    // The values in the command's dialog; false on Cancel.
    bool EditValues(const TBatchCommandDef& def, TEffectValues& values);

    TNoPreviewHost noPreview_;
};
