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
//
// "&Finish" runs the conversion (RunBatch): every listed file is read in
// one-second blocks, run through the command chain (commandchain.h) and
// written under a free name in the chosen format, and its tags are copied.
// A converted file leaves the list; a file that fails is reported, moved to
// the end of the list and not tried again in the same run. An error while
// the blocks are read, processed or written ends the whole run (the reader
// and the writer closed, no half-written file left) and goes on to the
// application's handler.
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

    // True while no conversion runs; false during a run until the user
    // confirms stopping it.
    bool Stopped = true;

    // The run: the file being converted, the output made for it, and the
    // counters.
    std::wstring CurrentSource;
    std::wstring CurrentOutput;
    std::int32_t TotalFiles = 0;
    std::int32_t DoneFiles = 0;
    std::int32_t FailedFiles = 0;
    // Existing files offered by Add File, Add Folder or a drop and not
    // listed because their type is not supported; the next run that goes
    // through all its files names them in its summary and starts again.
    std::int32_t SkippedFiles = 0;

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

    // "&Processing Files", shown while a run goes on.
    TGroupBox* GroupBoxProcessing;
    TLabel* LabelProcessFileName;  // "..." or the file being worked on
    TProgressBar* ProgressBar;     // the current file
    TLabel* LabelLabelStatus;      // "Status = %d%"
    TProgressBar* ProgressBarBatch;  // the whole run
    TLabel* LabelBatch;              // "Batch = %d%"
    TButton* ButtonCancelConverting;  // "&Cancel", the default button then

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
    // extension (others are skipped silently and counted), and only when no listed item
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

    // --- The run ------------------------------------------------------------

    // Converts the listed files in list order. Settings and wizard buttons
    // are disabled meanwhile and the Processing Files group shows the
    // progress; the run ends when the list is empty, when the first file
    // that failed comes round again, or when the user stopped it. Without
    // failures the dialog then closes with OK; with failures it says how
    // many and shows step 1 with the files that failed. An error while a
    // file's blocks are read, processed or written is raised after the
    // reader and the writer were closed (the half-written file removed);
    // the dialog is idle again either way.
    void RunBatch();
    // Converts one file into output folder (with a trailing "\"); true on
    // success. A missing source, one the reader refuses, and an output file
    // that cannot be made are reported here and give false; so does a stop.
    bool ConvertFile(const std::wstring& source, const std::wstring& outputFolder);
    // Where the files of folder are written: the chosen save folder when
    // "save to" is chosen and it names an existing folder, else folder.
    std::wstring OutputFolderFor(const std::wstring& folder) const;
    // Removes the listed file of that name and folder (and its item).
    void RemoveConvertedFile(const std::wstring& name, const std::wstring& folder);
    // Moves the listed file of that name and folder to the end of the list.
    void MoveFileToEnd(const std::wstring& name, const std::wstring& folder);
    // false: the step-3 choices and the wizard's buttons disabled and the
    // Processing Files group shown; true: the choices' enabling rules again
    // and the group hidden.
    void EnableSettings(bool enable);
    // Asks whether to stop; Yes sets Stopped.
    void ButtonCancelConvertingClick(TObject* sender);

    // The convert-to formats on the writer (AudioFileW, with LameEnc for
    // MP3), from the format dialogs' settings.
    void ApplyWavOutputFormat();
    void ApplyMp3OutputFormat();
    void ApplyOggOutputFormat();
    void ApplyWmaOutputFormat();

    // The output format last set on the writer, as far as a "Convert Sample
    // Rate And Channel" command can change it.
    struct TOutputFormatSet {
        enum TKind { None, Wav, Mp3Cbr, Mp3Encoder, Ogg, Wma };
        TKind Kind = None;
        int SampleRate = 0, Channels = 0, BitsPerSample = 16;
        int KBitRate = 0, MinKBitRate = 0, MaxKBitRate = 0, Quality = -1;
    };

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

    // The run's parts (batchrun.cpp).
    // Sets the output format of source on the writer; its extension.
    std::wstring ChooseOutputFormat(const std::wstring& source);
    // A Convert command's rate and channels over the format just chosen,
    // where that format can hold them.
    void ApplyConvertedFormat(int sampleRate, int channels);
    // The current file's bar and "Status" label at percent, and the
    // "Working on file" label.
    void ShowFileProgress(int percent, const std::wstring& source);
    // The bar, the file label and the status label back to their rest.
    void ResetFileProgress();
    // The bar empty and both labels blank: no file is being worked on.
    void ClearFileProgress();
    TOutputFormatSet outputFormat_;
    bool outputCreated_ = false;

    // The values in the command's dialog; false on Cancel.
    bool EditValues(const TBatchCommandDef& def, TEffectValues& values);

    TNoPreviewHost noPreview_;
};

// The dialog with components, centred on owner, shown modally and freed.
void RunBatchConverterDialog(TCustomForm* owner, TBatchComponents components);
