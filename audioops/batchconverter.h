// "Batch Converter": the wizard that runs a chain of processing commands
// over many files. Its three steps are the pages of PageControl, whose tabs
// are hidden; "< &Back" and "&Next >" switch them, and the white panel on
// top names the step.
//
// Step 1 gathers the files: ListViewFiles holds one item per file (caption
// the file name, first sub-item its folder with a trailing "\", data the
// TBatchFileItem of batchcommands.h, which the item owns), each file once.
// Step 2 builds the command list: ListViewCommand holds one item per command
// (caption the command's name, first sub-item its settings text, data the
// command object, which the item owns), in the order the chain applies
// them. Step 3 chooses the output format and folder; the choices live in
// the settings block (TGlobalVars), written as they change and again from
// the controls when the dialog closes.
//
// The dialog owns the five audio components of the conversion, handed in
// by its maker (the engine's in the program, fakes in tests).
#pragma once

#include "audioops/batchcommands.h"
#include "audioops/nopreviewhost.h"
#include "engine/audiofile2.h"
#include "engine/audioinformation2.h"
#include "engine/audiotransform2.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/imglist.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

// The audio components of a conversion: the file reader and writer, the
// command chain's buffer effects, the writer's MP3 settings and the tag
// copier. Every one must be set.
struct TBatchComponents {
    std::unique_ptr<IAudioFile2> AudioFileR;
    std::unique_ptr<IAudioFile2> AudioFileW;
    std::unique_ptr<IAudioTransform2> AudioTransform;
    std::unique_ptr<IAudioFile2LameEnc> LameEnc;
    std::unique_ptr<IAudioInformation2> AudioInformation;
};

class TBatchConverterForm : public TForm {
    AE_CLASS(TBatchConverterForm, TForm)
public:
    // Raises Exception when one of the components is missing.
    TBatchConverterForm(TComponent* owner, TBatchComponents components);
    // Frees the file items and the command objects with their list items.
    void BeforeDestruction() override;

    // The audio components (owned).
    std::unique_ptr<IAudioFile2> AudioFileR;
    std::unique_ptr<IAudioFile2> AudioFileW;
    std::unique_ptr<IAudioTransform2> AudioTransform;
    std::unique_ptr<IAudioFile2LameEnc> LameEnc;
    std::unique_ptr<IAudioInformation2> AudioInformation;

    // True while no conversion runs.
    bool Stopped = true;

    // The top panel and the wizard's buttons.
    TPanel* PanelTop;
    TLabel* LabelStep;
    TLabel* LabelStepDetail;
    TButton* ButtonBack;
    TButton* ButtonNext;  // the default button
    TButton* ButtonCancel;
    TButton* ButtonHelp;
    TAction* ActionBack;  // "< &Back", on steps 2 and 3
    TAction* ActionNext;  // "&Next >", on step 3 "&Finish"

    TPageControl* PageControl;
    TTabSheet* TabSheetStep1;
    TTabSheet* TabSheetStep2;
    TTabSheet* TabSheetStep3;

    // Step 1.
    TListView* ListViewFiles;  // columns "File" (150) and "Path" (240)
    TImageList* ImageListFiles;  // the items' icon: image 0
    TButton* ButtonAddFile;
    TButton* ButtonAddFolder;
    TButton* ButtonRemoveFiles;
    TPopupMenu* PopupMenuFiles;  // Add File..., Remove
    TOpenDialog* OpenDialog;     // several existing files
    TAction* ActionAddFile;         // "Add File..."
    TAction* ActionAddFolder;       // "Add Folder..."
    TAction* ActionRemoveFiles;     // "Remove", while files are selected
    TAction* ActionSelectAllFiles;  // "Select All", while files are listed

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

    // Step 3.
    TPanel* PanelFormat;
    TRadioButton* RadioButtonutputFormatUseTheSame;
    TRadioButton* RadioButtonutputFormatConvertTo;
    TComboBox* ComboBoxFormat;  // ".wav", ".mp3", ".ogg", ".wma"
    TButton* ButtonFormatSettings;
    TPanel* PanelFolder;
    TRadioButton* RadioButtonOutputFolderUseTheSame;
    TRadioButton* RadioButtonOutputFolderSaveTo;
    TEdit* EditFolder;  // read-only
    TButton* ButtonFolder;
    TAction* ActionFormatSettings;         // "Format Settings"
    TAction* ActionSaveToFolderSelection;  // "..."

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
    // The form previews keys: Ctrl+A selects every file on step 1; Delete
    // removes the selected files on step 1 and the selected commands on
    // step 2.
    void FormKeyDown(TObject* sender, WORD& key, TShiftState shift);
    void ListViewCommandDblClick(TObject* sender);

    // Creation: the components set to silent work, step 1 shown, the step-3
    // choices loaded from the settings block (a format index outside 0..3
    // reads as 1) with both enabling rules, the window open to dropped
    // files.
    void FormCreate(TObject* sender);
    // Writes the four step-3 settings from the controls.
    void FormClose(TObject* sender, TCloseAction& action);

    // The current step, 1..3.
    int Step() const;
    void ActionBackExecute(TObject* sender);
    void ActionNextExecute(TObject* sender);

    // Step 1. Adds one file: only an existing file with a supported
    // extension (others are skipped silently), and only when no listed item
    // has the same name (without regard to case) with exactly the same
    // folder text. A failure is reported and the file is not listed.
    void AddFile(const std::wstring& path);
    // Every entry of folder through AddFile under the busy cursor;
    // subfolders are not entered.
    void AddFolder(const std::wstring& folder);
    // Dropped items under the busy cursor: folders through AddFolder, files
    // through AddFile; anything else is skipped.
    void DropFiles(const std::vector<std::wstring>& paths);
    void ActionAddFileExecute(TObject* sender);
    void ActionAddFolderExecute(TObject* sender);
    void ActionRemoveFilesExecute(TObject* sender);
    void ActionSelectAllFilesExecute(TObject* sender);

    // Step 3. The enabling rules (the format list and its settings button
    // with convert-to, the folder and its picker with save-to), each click
    // written to its setting at once.
    void RadioButtonOutputFormatClick(TObject* sender);
    void RadioButtonOutputFolderClick(TObject* sender);
    void ComboBoxFormatChange(TObject* sender);
    // The setup dialog of the chosen format, centred on this dialog.
    void ActionFormatSettingsExecute(TObject* sender);
    // The folder picker, preset to the stored save folder; the folder
    // chosen goes into the setting and EditFolder.
    void ActionSaveToFolderSelectionExecute(TObject* sender);

    void Dispatch(TMessage& message) override;

    // Appends the command of picker row (0..16) with its defaults.
    void AddCommand(int row);
    // From the last item to the first, deletes every selected item of list
    // with the object in its data, then SelectItemAfterRemoval with the
    // lowest index deleted. Nothing when none is selected.
    static void RemoveSelectedItems(TListView* list);
    // Selects (and focuses) the item at index, or the last item when index
    // is past the end, and scrolls it into view; nothing in an empty list.
    static void SelectItemAfterRemoval(TListView* list, int index);

protected:
    // A window made again stays open to dropped files.
    void CreateWnd() override;

private:
    void ApplyFormatEnabling();
    void ApplyFolderEnabling();
    void StoreStepThreeSettings();
    // Focuses control when it can take the focus.
    void FocusIfPossible(TWinControl* control);

    // The keys of the listed files (folded name and folder text), which
    // tell a file listed already.
    using TFileKeys = std::unordered_set<std::wstring>;
    TFileKeys ListedFileKeys() const;
    // AddFile and AddFolder against keys, which gain the files added.
    void AddFileTo(const std::wstring& path, TFileKeys& keys);
    void AddFolderTo(const std::wstring& folder, TFileKeys& keys);

    bool acceptsDrops_ = false;

    // The values in the command's dialog; false on Cancel.
    bool EditValues(const TBatchCommandDef& def, TEffectValues& values);

    TNoPreviewHost noPreview_;
};

// The dialog with components, centred on owner, shown modally and freed.
void RunBatchConverterDialog(TCustomForm* owner, TBatchComponents components);
