/*
 * Builds a three-step wizard and keeps its work in two list views, files on step 1 and commands on
 * step 2, with the output choices on step 3. A list item's data pointer owns a heap object, a file
 * item or a command, so items are removed through helpers that free both. Back and Next switch the
 * page, Step() derives the step from the page shown, and ActionListUpdate brings texts and enabled
 * states in line with it. Output choices go to TGlobalVars as they change and again on closing.
 */
#include "audioops/batchconverter.h"

#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "audioops/addcommandform.h"
#include "audioops/dialogutils.h"
#include "audioops/editdialogs.h"
#include "audioops/effectdialogtable.h"
#include "audioops/effectform.h"
#include "audioops/formatdialogs.h"
#include "platform/controls/shell.h"
#include "platform/graphics/resources.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"

#include <windows.h>

#include <memory>

namespace {

TTabSheet* StepSheet(TForm* form, TPageControl* pages, const wchar_t* name) {
    auto* sheet = new TTabSheet(form);
    sheet->SetName(name);
    sheet->SetCaption(L"");
    sheet->SetPageControl(pages);
    // Without visible tabs the user can change the page just through Back and Next, which keeps
    // the check for an empty file list in force.
    sheet->SetTabVisible(false);
    return sheet;
}

// The object a list item holds: a file item or a command.
TObject* ItemObject(const TListItem* item) { return static_cast<TObject*>(item->Data()); }

// Frees the item's object, then the item.
void DeleteItemWithObject(TListView* list, int index) {
    // The object is fetched first, because the item that points to it is gone after the delete.
    // Clearing the data beforehand means that code run by the deletion finds no pointer to an
    // object about to be freed.
    TListItem* item = list->Items()->Item(index);
    TObject* object = ItemObject(item);
    item->SetData(nullptr);
    list->Items()->Delete(index);
    TObject::Free(object);
}

// Frees the objects in the data of every item of list.
void FreeItemObjects(TListView* list) {
    TListItems* items = list->Items();
    for (int i = 0; i < items->Count(); ++i) {
        TObject* object = ItemObject(items->Item(i));
        // The items stay in the list, so their pointers are cleared before the objects go; a later
        // look at the data finds null and not a freed object.
        items->Item(i)->SetData(nullptr);
        TObject::Free(object);
    }
}

const wchar_t* const kFolderTitle = L"Please select a folder";
const int kFolderFlags = 65;  // file-system folders only, new dialog style
// The output formats of ComboBoxFormat, by index.
const wchar_t* const kOutputFormats[] = {L".wav", L".mp3", L".ogg", L".wma"};

// A file name upper-cased character by character, as Windows compares file
// names without regard to case (beyond a..z too).
std::wstring FoldFileName(const std::wstring& name) {
    std::wstring folded = name;
    // CharUpperBuffW changes the buffer in place and keeps its length, so the copy can be folded
    // directly. An empty name has nothing to fold and skips the call.
    if (!folded.empty()) CharUpperBuffW(folded.data(), static_cast<DWORD>(folded.size()));
    return folded;
}

// The key of a listed file: its folded name and its folder text as it is.
std::wstring ListedFileKey(const std::wstring& name, const std::wstring& folder) {
    // Windows allows no "|" in a file name, so name and folder cannot run into each other.
    // "Song.wav" in "C:\Music\" gives "SONG.WAV|C:\Music\".
    return FoldFileName(name) + L'|' + folder;
}

// What the top panel and Next show on each step: the step's title, its
// instruction and Next's caption.
struct TStepText {
    const wchar_t* Title;
    const wchar_t* Detail;
    const wchar_t* Next;
};
// Indexed by Step() - 1, so the rows have to stay in step order and there must be one for each
// number Step() can return.
const TStepText kStepTexts[] = {
    {L"Step 1:", L"Click on the Add File or Add Folder button to select the files or folder you want to process.",
     L"&Next >"},
    {L"Step 2:", L"Click Add to select the commands you want to apply to files.", L"&Next >"},
    {L"Step 3:", L"Select the output format and folder then click Finish.", L"&Finish"},
};

// A radio button at (left, top) on parent.
TRadioButton* PlaceRadio(TComponent* owner, TWinControl* parent, const wchar_t* name, const wchar_t* caption,
                         int left, int top, int width) {
    auto* radio = Place<TRadioButton>(owner, parent, left, top, width, 17);
    radio->SetName(name);
    radio->SetCaption(caption);
    return radio;
}

// A panel without bevel or caption that groups controls.
TPanel* PlaceGroupPanel(TComponent* owner, TWinControl* parent, const wchar_t* name, int left, int top, int width,
                        int height) {
    // The panel is there for grouping: radio buttons exclude each other within one parent, so two
    // pairs on one parent would act as a single group of four.
    auto* panel = Place<TPanel>(owner, parent, left, top, width, height);
    panel->SetName(name);
    panel->SetBevelOuter(bvNone);
    panel->SetShowCaption(false);
    panel->SetCaption(L"");
    return panel;
}

}  // namespace

TBatchConverterForm::TBatchConverterForm(TComponent* owner, TBatchComponents components)
    : TForm(owner),
      AudioFileR(std::move(components.AudioFileR)),
      AudioFileW(std::move(components.AudioFileW)),
      AudioTransform(std::move(components.AudioTransform)),
      LameEnc(std::move(components.LameEnc)),
      AudioInformation(std::move(components.AudioInformation)) {
    // Tests the members, since the parameter has been moved from by now. The check comes before
    // any control is built, so a form without its components never gets as far as a window.
    if (!AudioFileR || !AudioFileW || !AudioTransform || !LameEnc || !AudioInformation)
        throw Exception(L"The batch converter needs all five audio components.");
    RegisterEffectDialogs();
    TLoadingBracket loading(this);
    MakeFixedDialog(this, L"Batch Converter", 560, 400);
    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    OnShow = [this](TObject*) { FixDialogFont(this); };
    OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
    // Lets the form see keys before the focused control does; FormKeyDown depends on it for Ctrl+A
    // and Delete while a list has the focus.
    SetKeyPreview(true);
    OnKeyDown = [this](TObject* sender, WORD& key, TShiftState shift) { FormKeyDown(sender, key, shift); };

    ActionList = new TActionList(this);
    ActionList->SetName(L"ActionList");
    // Binds a member function to a named action. The handler pointer is captured by value because
    // the stored function outlives this call.
    auto action = [this](const wchar_t* name, const wchar_t* caption, void (TBatchConverterForm::*handler)(TObject*)) {
        return PlaceAction(this, ActionList, name, caption, [this, handler](TObject* s) { (this->*handler)(s); });
    };
    ActionAddFile = action(L"ActionAddFile", L"Add File...", &TBatchConverterForm::ActionAddFileExecute);
    ActionAddFolder = action(L"ActionAddFolder", L"Add Folder...", &TBatchConverterForm::ActionAddFolderExecute);
    ActionRemoveFiles = action(L"ActionRemoveFiles", L"Remove", &TBatchConverterForm::ActionRemoveFilesExecute);
    ActionSelectAllFiles =
        action(L"ActionSelectAllFiles", L"Select All", &TBatchConverterForm::ActionSelectAllFilesExecute);
    ActionAddCommand = action(L"ActionAddCommand", L"Add", &TBatchConverterForm::ActionAddCommandExecute);
    ActionRemoveCommand = action(L"ActionRemoveCommand", L"Remove", &TBatchConverterForm::ActionRemoveCommandExecute);
    ActionCommandSettings =
        action(L"ActionCommandSettings", L"Settings", &TBatchConverterForm::ActionCommandSettingsExecute);
    ActionFormatSettings =
        action(L"ActionFormatSettings", L"Format Settings", &TBatchConverterForm::ActionFormatSettingsExecute);
    ActionSaveToFolderSelection = action(L"ActionSaveToFolderSelection", L"...",
                                         &TBatchConverterForm::ActionSaveToFolderSelectionExecute);
    ActionBack = action(L"ActionBack", L"< &Back", &TBatchConverterForm::ActionBackExecute);
    ActionNext = action(L"ActionNext", L"&Next >", &TBatchConverterForm::ActionNextExecute);
    // ActionListUpdate reads both list views and the page control, which are created further down
    // in this constructor.
    ActionList->OnUpdate = [this](TBasicAction*, bool&) { ActionListUpdate(); };

    // The white panel naming the step.
    PanelTop = Place<TPanel>(this, this, 0, 0, 560, 56);
    PanelTop->SetName(L"PanelTop");
    PanelTop->SetBevelOuter(bvNone);
    PanelTop->SetShowCaption(false);
    PanelTop->SetCaption(L"");
    PanelTop->SetColor(clWhite);
    LabelStep = PlaceLabel(this, PanelTop, kStepTexts[0].Title, 16, 10);
    LabelStep->SetName(L"LabelStep");
    LabelStep->SetCaption(kStepTexts[0].Title);
    LabelStep->Font()->SetStyle(fsBold);
    LabelStepDetail = PlaceLabel(this, PanelTop, kStepTexts[0].Detail, 32, 30);
    LabelStepDetail->SetName(L"LabelStepDetail");
    LabelStepDetail->SetCaption(kStepTexts[0].Detail);

    PageControl = Place<TPageControl>(this, this, 0, 58, 560, 292);
    PageControl->SetName(L"PageControl");
    TabSheetStep1 = StepSheet(this, PageControl, L"TabSheetStep1");
    TabSheetStep2 = StepSheet(this, PageControl, L"TabSheetStep2");
    TabSheetStep3 = StepSheet(this, PageControl, L"TabSheetStep3");

    // Both lists share this setup. The first column shows an item's caption and the second its
    // first subitem, which is why the code below reads the folder or the settings text from
    // SubItems() at 0.
    auto listView = [this](TTabSheet* sheet, const wchar_t* name,
                           std::initializer_list<std::pair<const wchar_t*, int>> columns) {
        auto* list = Place<TListView>(this, sheet, 8, 8, 440, 268);
        list->SetName(name);
        list->SetViewStyle(vsReport);
        list->SetMultiSelect(true);
        list->SetReadOnly(true);
        list->SetRowSelect(true);
        // Keeps the selection visible while a button has the focus, so the user still sees what
        // "Remove" or "Settings" will act on.
        list->SetHideSelection(false);
        for (const auto& [caption, width] : columns) {
            TListColumn* column = list->Columns()->Add();
            column->SetCaption(caption);
            column->SetWidth(width);
        }
        return list;
    };
    auto button = [this](TTabSheet* sheet, const wchar_t* name, TAction* action, int top) {
        // The action has to exist already, since its caption is read here. After SetAction the
        // button follows the action's caption and enabled state, so the code elsewhere changes
        // just the action.
        TButton* b = PlaceButton(this, sheet, action->Caption(), 458, top, mrNone, 86);
        b->SetName(name);
        b->SetAction(action);
        return b;
    };
    auto popup = [this](const wchar_t* name, std::initializer_list<TAction*> actions) {
        auto* menu = new TPopupMenu(this);
        menu->SetName(name);
        // Menu entries share the actions of the buttons, so both are enabled and disabled
        // together.
        for (TAction* action : actions) {
            auto* entry = new TMenuItem(this);
            entry->SetAction(action);
            menu->Items()->Add(entry);
        }
        return menu;
    };

    // Step 1: the files.
    ListViewFiles = listView(TabSheetStep1, L"ListViewFiles", {{L"File", 150}, {L"Path", 240}});
    ImageListFiles = new TImageList(this, 16, 16);
    ImageListFiles->SetName(L"ImageListFiles");
    ImageListFiles->SetColorDepth(cd32Bit);
    {
        // The icon lives for this block alone: the image list keeps its own copy of the picture.
        // Its size is set before loading to match the list's 16 by 16 images.
        TIcon icon;
        icon.SetWidth(16);
        icon.SetHeight(16);
        icon.LoadFromResourceName(MainInstance(), L"AUDIOFILE");
        ImageListFiles->AddIcon(&icon);
    }
    ListViewFiles->SetSmallImages(ImageListFiles);
    ButtonAddFile = button(TabSheetStep1, L"ButtonAddFile", ActionAddFile, 8);
    ButtonAddFolder = button(TabSheetStep1, L"ButtonAddFolder", ActionAddFolder, 40);
    ButtonRemoveFiles = button(TabSheetStep1, L"ButtonRemoveFiles", ActionRemoveFiles, 72);
    PopupMenuFiles = popup(L"PopupMenuFiles", {ActionAddFile, ActionRemoveFiles});
    ListViewFiles->SetPopupMenu(PopupMenuFiles);
    OpenDialog = new TOpenDialog(this);
    OpenDialog->SetName(L"OpenDialog");
    OpenDialog->SetFilter(AudioOpenFilter());
    // Several files may be picked at once; ActionAddFileExecute therefore works through the
    // dialog's Files and not a single name.
    OpenDialog->SetOptions(ofHideReadOnly | ofAllowMultiSelect | ofPathMustExist | ofFileMustExist | ofEnableSizing);

    // Step 2: the commands.
    ListViewCommand = listView(TabSheetStep2, L"ListViewCommand", {{L"Command", 150}, {L"Settings", 350}});
    ListViewCommand->OnDblClick = [this](TObject* sender) { ListViewCommandDblClick(sender); };
    ButtonAddCommand = button(TabSheetStep2, L"ButtonAddCommand", ActionAddCommand, 8);
    ButtonRemoveCommand = button(TabSheetStep2, L"ButtonRemoveCommand", ActionRemoveCommand, 40);
    ButtonCommandSettings = button(TabSheetStep2, L"ButtonCommandSettings", ActionCommandSettings, 72);
    PopupMenuCommand = popup(L"PopupMenuCommand", {ActionAddCommand, ActionRemoveCommand, ActionCommandSettings});
    ListViewCommand->SetPopupMenu(PopupMenuCommand);

    // Step 3: the output format and folder, each pair of choices on a panel
    // of its own so that the two pairs are separate radio groups.
    PanelFormat = PlaceGroupPanel(this, TabSheetStep3, L"PanelFormat", 8, 4, 536, 64);
    RadioButtonutputFormatUseTheSame =
        PlaceRadio(this, PanelFormat, L"RadioButtonutputFormatUseTheSame",
                   L"Use the &same file format that was used to load the files (use .mp3 for default)", 8, 8, 520);
    RadioButtonutputFormatConvertTo =
        PlaceRadio(this, PanelFormat, L"RadioButtonutputFormatConvertTo", L"&Convert to file format", 8, 36, 140);
    // The entries have to stand in the order of kOutputFormats, since the index chosen here picks
    // from that array. The bounds 0 to 3 in the methods below also follow from these four entries.
    ComboBoxFormat = PlaceList(this, PanelFormat, {L".wav", L".mp3", L".ogg", L".wma"}, 156, 34, 90);
    ComboBoxFormat->SetName(L"ComboBoxFormat");
    ComboBoxFormat->SetItemIndex(1);
    ButtonFormatSettings = PlaceButton(this, PanelFormat, ActionFormatSettings->Caption(), 256, 32, mrNone, 100);
    ButtonFormatSettings->SetName(L"ButtonFormatSettings");
    ButtonFormatSettings->SetAction(ActionFormatSettings);
    // The handlers are attached after the controls of this panel exist, because a click reads both
    // the radio buttons and the format list.
    RadioButtonutputFormatUseTheSame->OnClick = [this](TObject* s) { RadioButtonOutputFormatClick(s); };
    RadioButtonutputFormatConvertTo->OnClick = [this](TObject* s) { RadioButtonOutputFormatClick(s); };
    ComboBoxFormat->OnChange = [this](TObject* s) { ComboBoxFormatChange(s); };

    PanelFolder = PlaceGroupPanel(this, TabSheetStep3, L"PanelFolder", 8, 70, 536, 90);
    RadioButtonOutputFolderUseTheSame = PlaceRadio(
        this, PanelFolder, L"RadioButtonOutputFolderUseTheSame",
        L"Use the sa&me folder that the files were loaded from (rename files if format is the same)", 8, 8, 520);
    RadioButtonOutputFolderSaveTo =
        PlaceRadio(this, PanelFolder, L"RadioButtonOutputFolderSaveTo", L"S&ave to this folder", 8, 36, 140);
    EditFolder = Place<TEdit>(this, PanelFolder, 24, 60, 440, 21);
    EditFolder->SetName(L"EditFolder");
    EditFolder->SetText(L"");
    // The folder is changed through the browse button alone, so the text is one the folder dialog
    // returned or the one loaded from the settings.
    EditFolder->SetReadOnly(true);
    ButtonFolder = PlaceButton(this, PanelFolder, ActionSaveToFolderSelection->Caption(), 472, 58, mrNone, 28);
    ButtonFolder->SetName(L"ButtonFolder");
    ButtonFolder->SetAction(ActionSaveToFolderSelection);
    RadioButtonOutputFolderUseTheSame->OnClick = [this](TObject* s) { RadioButtonOutputFolderClick(s); };
    RadioButtonOutputFolderSaveTo->OnClick = [this](TObject* s) { RadioButtonOutputFolderClick(s); };

    // The run's progress, below the output choices while a run goes on.
    GroupBoxProcessing = Place<TGroupBox>(this, TabSheetStep3, 8, 164, 536, 116);
    GroupBoxProcessing->SetName(L"GroupBoxProcessing");
    GroupBoxProcessing->SetCaption(L"&Processing Files");
    GroupBoxProcessing->SetVisible(false);
    LabelProcessFileName = PlaceLabel(this, GroupBoxProcessing, L"...", 12, 20);
    LabelProcessFileName->SetName(L"LabelProcessFileName");
    LabelProcessFileName->SetCaption(L"...");
    // A long path stays inside the group.
    LabelProcessFileName->SetAutoSize(false);
    LabelProcessFileName->SetBounds(12, 20, 512, 15);
    ProgressBar = Place<TProgressBar>(this, GroupBoxProcessing, 12, 40, 420, 16);
    ProgressBar->SetName(L"ProgressBar");
    LabelLabelStatus = PlaceLabel(this, GroupBoxProcessing, L"Status = 0%", 440, 41);
    LabelLabelStatus->SetName(L"LabelLabelStatus");
    LabelLabelStatus->SetCaption(L"Status = 0%");
    ProgressBarBatch = Place<TProgressBar>(this, GroupBoxProcessing, 12, 62, 420, 16);
    ProgressBarBatch->SetName(L"ProgressBarBatch");
    LabelBatch = PlaceLabel(this, GroupBoxProcessing, L"Batch = 0%", 440, 63);
    LabelBatch->SetName(L"LabelBatch");
    LabelBatch->SetCaption(L"Batch = 0%");
    // This button stops a run and stays inside the progress group; it is separate from the
    // wizard's own Cancel button, which closes the form.
    ButtonCancelConverting = PlaceButton(this, GroupBoxProcessing, L"&Cancel", 448, 84, mrNone);
    ButtonCancelConverting->SetName(L"ButtonCancelConverting");
    ButtonCancelConverting->SetCaption(L"&Cancel");
    ButtonCancelConverting->OnClick = [this](TObject* sender) { ButtonCancelConvertingClick(sender); };

    // The wizard's buttons.
    ButtonBack = PlaceButton(this, this, ActionBack->Caption(), 236, 364, mrNone);
    ButtonBack->SetName(L"ButtonBack");
    ButtonBack->SetAction(ActionBack);
    // The caption follows ActionNext, so the same button reads "&Next >" on steps 1 and 2 and
    // "&Finish" on step 3.
    ButtonNext = PlaceButton(this, this, ActionNext->Caption(), 311, 364, mrNone);
    ButtonNext->SetName(L"ButtonNext");
    ButtonNext->SetAction(ActionNext);
    ButtonNext->SetDefault(true);
    // mrCancel ends the modal form without a handler of its own. FormClose still stores the output
    // choices, so cancelling does not undo them.
    ButtonCancel = PlaceButton(this, this, L"&Cancel", 398, 364, mrCancel);
    ButtonCancel->SetName(L"ButtonCancel");
    ButtonCancel->SetCaption(L"&Cancel");
    ButtonCancel->SetCancel(true);
    ButtonHelp = PlaceButton(this, this, L"&Help", 477, 364, mrNone);
    ButtonHelp->SetName(L"ButtonHelp");
    ButtonHelp->SetCaption(L"&Help");
    ButtonHelp->OnClick = [this](TObject*) { ShowHelpTopic(this, L"BatchConverter"); };

    PageControl->SetActivePage(TabSheetStep1);
    loading.Finish();
}

void TBatchConverterForm::FormCreate(TObject*) {
    AudioFileW->SetOptionFlag(true);
    AudioFileR->SetOptionFlag(true);
    AudioInformation->SetOptionFlag(true);

    PageControl->SetActivePage(TabSheetStep1);
    // True means that no run is going on. ActionListUpdate enables Back and Next just while this
    // holds.
    Stopped = true;

    // The radio buttons' clicks write what they are loaded with back: the
    // same values.
    const bool sameFormat = TGlobalVars::BatchFileFormatUseTheSame;
    RadioButtonutputFormatUseTheSame->SetChecked(sameFormat);
    RadioButtonutputFormatConvertTo->SetChecked(!sameFormat);
    const std::int32_t index = TGlobalVars::BatchFileFormatIndex;
    // An index outside the four formats falls back to 1, ".mp3": a stored 7 or -1 selects that
    // entry.
    ComboBoxFormat->SetItemIndex(index >= 0 && index <= 3 ? index : 1);
    const bool sameFolder = TGlobalVars::BatchFileSaveFolderUseTheSame;
    RadioButtonOutputFolderUseTheSame->SetChecked(sameFolder);
    RadioButtonOutputFolderSaveTo->SetChecked(!sameFolder);
    EditFolder->SetText(TGlobalVars::BatchFileSaveFolderpath);
    // Called directly so that the enabled states fit the loaded choices even where setting a radio
    // button caused no click.
    ApplyFormatEnabling();
    ApplyFolderEnabling();

    // Set before the handle is asked for, so that a window created from now on is registered by
    // CreateWnd as well.
    acceptsDrops_ = true;
    AcceptDroppedFiles(Handle());
}

void TBatchConverterForm::CreateWnd() {
    TForm::CreateWnd();
    // Accepting drops belongs to the window and not to the form object, so a window that is
    // created anew has to be registered again or dropped files would be refused.
    if (acceptsDrops_) AcceptDroppedFiles(Handle());
}

// Runs however the form is closed, with Cancel as well. It leaves the close action as it was
// passed in.
void TBatchConverterForm::FormClose(TObject*, TCloseAction&) { StoreStepThreeSettings(); }

void TBatchConverterForm::StoreStepThreeSettings() {
    TGlobalVars::BatchFileFormatUseTheSame = RadioButtonutputFormatUseTheSame->Checked();
    const int index = ComboBoxFormat->ItemIndex();
    // With nothing selected the index is -1, and 1 (".mp3") is stored, the same fallback that
    // FormCreate uses. The stored index therefore stays within 0 to 3.
    TGlobalVars::BatchFileFormatIndex = index >= 0 && index <= 3 ? index : 1;
    TGlobalVars::BatchFileSaveFolderUseTheSame = RadioButtonOutputFolderUseTheSame->Checked();
    TGlobalVars::BatchFileSaveFolderpath = EditFolder->Text();
}

// ---------------------------------------------------------------------------
// Steps
// ---------------------------------------------------------------------------

int TBatchConverterForm::Step() const {
    // The page shown is the sole record of the step; no separate counter has to be kept in line. A
    // page that is neither the second nor the third counts as step 1.
    TTabSheet* page = PageControl->ActivePage();
    if (page == TabSheetStep2) return 2;
    if (page == TabSheetStep3) return 3;
    return 1;
}

void TBatchConverterForm::FocusIfPossible(TWinControl* control) {
    // Setting the focus on a form that is not visible or on a control that cannot take it raises
    // an error in this kind of control library, so the call is skipped then.
    if (Visible() && control->CanFocus()) control->SetFocus();
}

void TBatchConverterForm::ActionBackExecute(TObject*) {
    // The page is switched before the focus moves, because a control on a hidden page cannot take
    // the focus. On step 1 there is nothing to go back to.
    switch (Step()) {
        case 3:
            PageControl->SetActivePage(TabSheetStep2);
            FocusIfPossible(ListViewCommand);
            break;
        case 2:
            PageControl->SetActivePage(TabSheetStep1);
            FocusIfPossible(ListViewFiles);
            break;
        default: break;
    }
}

void TBatchConverterForm::ActionNextExecute(TObject*) {
    switch (Step()) {
        case 1:
            // Repeats the condition that disables Next on step 1, so the method holds to it also
            // when called directly and not through the action.
            if (ListViewFiles->Items()->Count() == 0) return;
            PageControl->SetActivePage(TabSheetStep2);
            FocusIfPossible(ListViewCommand);
            break;
        case 2:
            PageControl->SetActivePage(TabSheetStep3);
            FocusIfPossible(RadioButtonutputFormatUseTheSame);
            break;
        // Step 3 has no following page: there the button reads "Finish" and starts the run.
        default: RunBatch(); break;
    }
}

void TBatchConverterForm::ActionListUpdate() {
    // This runs again and again while the program is idle, so it should stay cheap and must not
    // have effects beyond texts and enabled states.
    const int step = Step();
    const bool hasFiles = ListViewFiles->Items()->Count() > 0;
    ActionRemoveFiles->SetEnabled(ListViewFiles->SelCount() > 0);
    ActionSelectAllFiles->SetEnabled(hasFiles);
    const bool commandSelected = ListViewCommand->SelCount() > 0;
    ActionRemoveCommand->SetEnabled(commandSelected);
    ActionCommandSettings->SetEnabled(commandSelected);

    // Step() returns 1 to 3, which gives rows 0 to 2 of the table.
    const TStepText& text = kStepTexts[step - 1];
    // Captions are set just when they differ, which spares the labels and the button a repaint on
    // each update.
    if (LabelStep->Caption() != text.Title) LabelStep->SetCaption(text.Title);
    if (LabelStepDetail->Caption() != text.Detail) LabelStepDetail->SetCaption(text.Detail);
    if (ActionNext->Caption() != text.Next) ActionNext->SetCaption(text.Next);
    // A run keeps the wizard's buttons disabled.
    ActionNext->SetEnabled(Stopped && (step != 1 || hasFiles));
    // On step 1 Back stays disabled even without a run, since no page comes before it.
    ActionBack->SetEnabled(Stopped && step > 1);
}

void TBatchConverterForm::FormKeyDown(TObject*, WORD& key, TShiftState shift) {
    const int step = Step();
    // A letter's key code is its capital, with or without Shift. Alt is ruled out because AltGr
    // arrives as Ctrl+Alt on many keyboard layouts.
    if (key == 'A' && (shift & ssCtrl) && !(shift & (ssAlt | ssShift)) && step == 1) {
        ActionSelectAllFiles->Execute();
        // A key set to zero counts as handled, so the focused control does not act on it a second
        // time.
        key = 0;
    } else if (key == VK_DELETE && !(shift & (ssCtrl | ssAlt | ssShift)) && step == 1) {
        ActionRemoveFiles->Execute();
        key = 0;
    } else if (key == VK_DELETE && !(shift & (ssCtrl | ssAlt | ssShift)) && step == 2) {
        // Delete means a different list on each step; on step 3 the key is passed on untouched.
        ActionRemoveCommand->Execute();
        key = 0;
    }
}

void TBatchConverterForm::Dispatch(TMessage& message) {
    if (message.Msg == WM_DROPFILES) {
        // The message's WParam carries the drop handle. The return below keeps the base class from
        // handling the same message, and its handle, again.
        DropFiles(TakeDroppedFiles(reinterpret_cast<HDROP>(message.WParam)));
        message.Result = 0;
        return;
    }
    TForm::Dispatch(message);
}

// ---------------------------------------------------------------------------
// Step 1: the files
// ---------------------------------------------------------------------------

TBatchConverterForm::TFileKeys TBatchConverterForm::ListedFileKeys() const {
    TFileKeys keys;
    TListItems* items = ListViewFiles->Items();
    // Room for the present items is reserved in advance, so filling the set does not have to grow
    // it step by step.
    keys.reserve(static_cast<std::size_t>(items->Count()));
    for (int i = 0; i < items->Count(); ++i) {
        TListItem* item = items->Item(i);
        // Builds the key from the same two texts that AddFileTo put into the item, so listed and
        // new files compare alike. An item without a folder text counts as having an empty one.
        keys.insert(ListedFileKey(item->Caption(),
                                  item->SubItems()->Count() > 0 ? item->SubItems()->Strings(0) : std::wstring()));
    }
    return keys;
}

void TBatchConverterForm::AddFile(const std::wstring& path) {
    // The keys are taken from the list for each operation, so files removed in the meantime can be
    // added again.
    TFileKeys keys = ListedFileKeys();
    AddFileTo(path, keys);
}

// Adds one file unless it is missing, unsupported or already listed. The caller passes one key set
// through a whole batch of calls, so the list is not scanned anew for each file.
void TBatchConverterForm::AddFileTo(const std::wstring& path, TFileKeys& keys) {
    TListItems* items = ListViewFiles->Items();
    // Stays null until the item is in the list; the error path uses it to tell whether there is an
    // item to take back.
    TListItem* item = nullptr;
    try {
        // A path that names no file is passed over without a message or a count, which is also how
        // folders drop out. An unsupported type is counted in SkippedFiles.
        if (!FileExists(path)) return;
        if (!IsSupportedAudioExt(ExtractFileExt(path))) {
            ++SkippedFiles;
            return;
        }
        const std::wstring name = ExtractFileName(path);
        const std::wstring folder = AddTrailingBackslash(ExtractFilePath(path));
        std::wstring key = ListedFileKey(name, folder);
        if (keys.count(key)) return;
        // Until the release below, this pointer frees the object if a step in between throws.
        std::unique_ptr<TBatchFileItem, TObjectFree> file(new TBatchFileItem);
        file->FileName = name;
        file->Folder = folder;
        item = items->Add();
        item->SetCaption(name);
        item->SetImageIndex(0);
        item->SubItems()->Add(folder);
        // From here on the item owns the object, and DeleteItemWithObject frees both if the insert
        // below fails.
        item->SetData(file.release());
        // Entered last, so a file whose item could not be completed leaves no key behind and can
        // be tried again.
        keys.insert(std::move(key));
    } catch (const std::exception&) {
        // A half-made item leaves the list with its object.
        if (item) DeleteItemWithObject(ListViewFiles, item->Index());
        // The error ends here and does not reach the caller, so the remaining files of a batch are
        // still added.
        ShowErrorMessage(Format(
            L"An error occurred while adding file:\r\n\r\nThe file \"%s\" is damaged or the format is not supported.",
            {path}));
    }
}

void TBatchConverterForm::AddFolder(const std::wstring& folder) {
    TFileKeys keys = ListedFileKeys();
    AddFolderTo(folder, keys);
}

void TBatchConverterForm::AddFolderTo(const std::wstring& folder, TFileKeys& keys) {
    TBusyCursor busy;
    const std::wstring path = AddTrailingBackslash(folder);
    TListItems* items = ListViewFiles->Items();
    // Holds back repainting while many items are added. The guard ends the update also when an
    // exception leaves the method; without it the list would stay frozen.
    items->BeginUpdate();
    const TScopeGuard endUpdate([items] { items->EndUpdate(); });
    // Subfolders are no files: AddFileTo skips them.
    for (const TSearchRec& entry : FindFiles(path + L"*.*", faAnyFile)) AddFileTo(path + entry.Name, keys);
}

void TBatchConverterForm::DropFiles(const std::vector<std::wstring>& paths) {
    TBusyCursor busy;
    // One key set serves the whole drop: "C:\Music" dropped together with "C:\Music\a.wav" lists
    // that file once.
    TFileKeys keys = ListedFileKeys();
    TListItems* items = ListViewFiles->Items();
    items->BeginUpdate();
    const TScopeGuard endUpdate([items] { items->EndUpdate(); });
    for (const std::wstring& path : paths) {
        // A folder contributes the files directly inside it. Its own BeginUpdate nests inside the
        // one above, so the list is redrawn after the last path.
        if (DirectoryExists(path))
            AddFolderTo(path, keys);
        else
            AddFileTo(path, keys);
    }
}

void TBatchConverterForm::ActionAddFileExecute(TObject*) {
    OpenDialog->SetInitialDir(TGlobalVars::LastOpenDir);
    if (!OpenDialog->Execute(Handle())) return;
    TStrings* files = OpenDialog->Files();
    {
        TBusyCursor busy;
        // Taken after the dialog has closed, so it reflects the list as it is when the files are
        // added.
        TFileKeys keys = ListedFileKeys();
        TListItems* items = ListViewFiles->Items();
        items->BeginUpdate();
        const TScopeGuard endUpdate([items] { items->EndUpdate(); });
        for (int i = 0; i < files->Count(); ++i) AddFileTo(files->Strings(i), keys);
    }
    // The first file's folder is remembered even if that file was skipped. It ends in a backslash:
    // "C:\Music\a.wav" gives "C:\Music\".
    if (files->Count() > 0) TGlobalVars::LastOpenDir = ExtractFilePath(files->Strings(0));
}

void TBatchConverterForm::ActionAddFolderExecute(TObject*) {
    // LastOpenDir names a folder (with or without its trailing backslash),
    // or a file whose folder is meant.
    const std::wstring& last = TGlobalVars::LastOpenDir;
    // A copy, so that browsing does not change the stored setting. If the setting reads
    // "C:\Music\a.wav", the dialog starts at "C:\Music\".
    std::wstring folder = DirectoryExists(last) ? last : ExtractFilePath(last);
    if (!BrowseForFolder(Handle(), folder, kFolderTitle, kFolderFlags)) return;
    AddFolder(folder);
}

void TBatchConverterForm::ActionRemoveFilesExecute(TObject*) { RemoveSelectedItems(ListViewFiles); }

void TBatchConverterForm::ActionSelectAllFilesExecute(TObject*) { ListViewFiles->SelectAll(); }

// ---------------------------------------------------------------------------
// Step 3: the output
// ---------------------------------------------------------------------------

void TBatchConverterForm::ApplyFormatEnabling() {
    // The action is disabled and not the button, since a button tied to an action takes its
    // enabled state from there.
    const bool convert = RadioButtonutputFormatConvertTo->Checked();
    ComboBoxFormat->SetEnabled(convert);
    ActionFormatSettings->SetEnabled(convert);
}

void TBatchConverterForm::ApplyFolderEnabling() {
    // Both ways to a target folder, the text and the browse action, depend on the "save to" choice
    // alone.
    const bool saveTo = RadioButtonOutputFolderSaveTo->Checked();
    EditFolder->SetEnabled(saveTo);
    ActionSaveToFolderSelection->SetEnabled(saveTo);
}

void TBatchConverterForm::RadioButtonOutputFormatClick(TObject*) {
    // Serves both buttons of the pair. They exclude each other, so the state of one is enough to
    // tell the choice.
    ApplyFormatEnabling();
    TGlobalVars::BatchFileFormatUseTheSame = RadioButtonutputFormatUseTheSame->Checked();
}

void TBatchConverterForm::RadioButtonOutputFolderClick(TObject*) {
    ApplyFolderEnabling();
    TGlobalVars::BatchFileSaveFolderUseTheSame = RadioButtonOutputFolderUseTheSame->Checked();
}

void TBatchConverterForm::ComboBoxFormatChange(TObject*) {
    const int index = ComboBoxFormat->ItemIndex();
    // With nothing selected the index is -1, and the setting keeps its last valid value.
    if (index >= 0 && index <= 3) TGlobalVars::BatchFileFormatIndex = index;
}

void TBatchConverterForm::ActionFormatSettingsExecute(TObject*) {
    const int index = ComboBoxFormat->ItemIndex();
    // Guards the array access below: just 0 to 3 are entries of kOutputFormats. Index 2, for
    // example, opens the settings for ".ogg".
    if (index < 0 || index > 3) return;
    RunOutputFormatDialog(this, kOutputFormats[index]);
}

void TBatchConverterForm::ActionSaveToFolderSelectionExecute(TObject*) {
    // Works on a copy, so a cancelled dialog leaves both the setting and the edit field as they
    // were.
    std::wstring folder = TGlobalVars::BatchFileSaveFolderpath;
    if (!BrowseForFolder(Handle(), folder, kFolderTitle, kFolderFlags)) return;
    TGlobalVars::BatchFileSaveFolderpath = folder;
    EditFolder->SetText(folder);
}

void TBatchConverterForm::BeforeDestruction() {
    // The list views go with the form's controls in the base class's
    // BeforeDestruction: the objects of their items go first.
    FreeItemObjects(ListViewFiles);
    FreeItemObjects(ListViewCommand);
    TForm::BeforeDestruction();
}

std::vector<TBatchConverterForm::TChainCommand> TBatchConverterForm::CommandChain() const {
    std::vector<TChainCommand> chain;
    TListItems* items = ListViewCommand->Items();
    for (int i = 0; i < items->Count(); ++i) {
        TListItem* item = items->Item(i);
        // The caption is the link from an item to its table row, so it has to stay exactly the
        // command's name. An item with an unknown name or no object is left out. The entries point
        // to objects the list still owns, so the chain is valid only as long as those items are
        // not removed or edited.
        if (const TBatchCommandDef* def = FindBatchCommand(item->Caption()))
            if (item->Data()) chain.push_back({def, ItemObject(item)});
    }
    return chain;
}

void TBatchConverterForm::ActionAddCommandExecute(TObject*) {
    std::unique_ptr<TAddCommandForm, TObjectFree> picker(TCustomForm::Make<TAddCommandForm>(this));
    TCustomForm* mainForm = Application->MainForm();
    // Centred on the main window if there is one, otherwise on this form.
    CenterOnOwner(picker.get(), mainForm ? static_cast<TControl*>(mainForm) : this);
    if (picker->ShowModal() != mrOk) return;
    // The index is read while the picker still exists; it is freed when this method ends.
    AddCommand(picker->ListBoxCommand->ItemIndex());
}

void TBatchConverterForm::AddCommand(int row) {
    const std::vector<TBatchCommandDef>& commands = BatchCommands();
    // Turns away -1, the index of an empty selection, as well as rows past the end of the table.
    if (row < 0 || row >= static_cast<int>(commands.size())) return;
    const TBatchCommandDef& def = commands[static_cast<std::size_t>(row)];
    // Values, text and object are all made before the list is touched, so a failure in one of them
    // adds no item.
    const TEffectValues values = def.Defaults();
    const std::wstring text = def.Text(values);
    std::unique_ptr<TObject, TObjectFree> command(def.Make(values));
    TListItem* item = ListViewCommand->Items()->Add();
    item->SetCaption(def.Name);
    item->SubItems()->Add(text);
    // Ownership passes to the item as the last step; until then the smart pointer frees the
    // command if something throws.
    item->SetData(command.release());
}

void TBatchConverterForm::ActionRemoveCommandExecute(TObject*) { RemoveSelectedItems(ListViewCommand); }

void TBatchConverterForm::RemoveSelectedItems(TListView* list) {
    TListItems* items = list->Items();
    items->BeginUpdate();
    const TScopeGuard endUpdate([items] { items->EndUpdate(); });
    int lowest = -1;
    // Goes from the end to the start, because deleting an item moves the later ones up by one.
    // With items 1 and 3 selected, 3 goes first, then 1, and lowest ends as 1.
    for (int i = list->Items()->Count() - 1; i >= 0; --i) {
        if (!list->Items()->Item(i)->Selected()) continue;
        DeleteItemWithObject(list, i);
        lowest = i;
    }
    // lowest is still -1 when nothing was selected, and then the selection is left alone.
    if (lowest >= 0) SelectItemAfterRemoval(list, lowest);
}

void TBatchConverterForm::SelectItemAfterRemoval(TListView* list, int index) {
    const int count = list->Items()->Count();
    if (count == 0) return;
    // The item that moved up into the gap is selected, so Delete can be pressed repeatedly. If the
    // end of the list was removed, the new last item is taken: index 4 with 3 items left gives
    // item 2.
    TListItem* item = list->Items()->Item(index < count ? index : count - 1);
    item->SetSelected(true);
    item->SetFocused(true);
    item->MakeVisible();
}

void TBatchConverterForm::ActionCommandSettingsExecute(TObject*) {
    if (ListViewCommand->SelCount() == 0) return;
    // With several commands selected, the one with the focus is edited; without a focused item the
    // list's Selected() is used.
    TListItem* item = ListViewCommand->ItemFocused();
    if (!item) item = ListViewCommand->Selected();
    const TBatchCommandDef* def = item ? FindBatchCommand(item->Caption()) : nullptr;
    if (!def || !item->Data()) return;
    TEffectValues values = def->Values(*ItemObject(item));
    // The dialog works on a copy of the values, so cancelling leaves the command object untouched.
    if (!EditValues(*def, values)) return;
    const std::wstring text = def->Text(values);
    // The object is replaced as a whole and not changed in place. Text and new object are made
    // first, so the old command survives if either step throws.
    TObject* command = def->Make(values);
    TObject* old = ItemObject(item);
    // The item gets the new object before the old one is freed, so it never points to a freed
    // command.
    item->SetData(command);
    TObject::Free(old);
    if (item->SubItems()->Count() == 0)
        item->SubItems()->Add(text);
    else
        item->SubItems()->SetStrings(0, text);
}

bool TBatchConverterForm::EditValues(const TBatchCommandDef& def, TEffectValues& values) {
    // The first two kinds return from within the switch; an effect leaves it and goes on below. A
    // cancelled dialog returns false with values unchanged.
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
            // Mode 0 (stereo) becomes group index 1 and mode 1 (mono) becomes 0; the line after
            // the dialog turns this around again.
            int channelIndex = values.at(1) == 0 ? 1 : 0;
            if (!RunConvertSampleRateDialog(this, rateIndex, channelIndex)) return false;
            values = {rateIndex, channelIndex == 1 ? 0 : 1};
            return true;
        }
        case TBatchDialog::Effect: break;
    }
    const TEffectRow& row = EffectRow(def.Effect);
    // A null entry means that the effect's row has no dialog to create. The message names the
    // command, since the call below would go through that null pointer.
    if (!row.Dialog) throw Exception(std::wstring(L"No dialog for the command ") + def.Name + L".");
    std::unique_ptr<TEffectForm, TObjectFree> dialog(row.Dialog(this, &noPreview_));
    CenterOnOwner(dialog.get(), this);
    // The command's own values replace whatever the dialog was created with, so editing starts
    // from this list item.
    dialog->SetValues(values);
    // Not every effect dialog has a preview button, hence the test. It is hidden because the batch
    // converter hands the dialog noPreview_ and offers no preview here.
    if (dialog->ButtonPreview) dialog->ButtonPreview->SetVisible(false);
    if (dialog->ShowModal() != mrOk) return false;
    values = dialog->Values();
    return true;
}

// A double click with no command selected does nothing, as the settings handler checks the
// selection first.
void TBatchConverterForm::ListViewCommandDblClick(TObject* sender) { ActionCommandSettingsExecute(sender); }

// ---------------------------------------------------------------------------
// The dialog as a command shows it
// ---------------------------------------------------------------------------

void RunBatchConverterDialog(TCustomForm* owner, TBatchComponents components) {
    // The components are moved into the form, so the caller's set is used up by this call. The
    // pointer frees the form when the function ends, whichever way the dialog was closed, and
    // BeforeDestruction then frees the list objects.
    std::unique_ptr<TBatchConverterForm, TObjectFree> dialog(
        TCustomForm::Make<TBatchConverterForm>(owner, std::move(components)));
    CenterOnOwner(dialog.get(), owner);
    dialog->ShowModal();
}
