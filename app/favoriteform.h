// "Favorites": the editor of the saved effect presets. It works on copies of
// the favorites file and of the shortcut file's keys: the user makes a new
// favorite or edits the one shown (name, key, effect, its parameter text
// and whether its dialog shows), deletes and reorders them. A key another
// favorite or a command of the main window already has is taken from it
// only when the user agrees. The two files are written once, when the
// window closes through "Close" (or the close question's Yes or No); the
// window then ends with OK so that the main window loads them again.
#pragma once

#include "appmodel/globals.h"
#include "audioops/nopreviewhost.h"
#include "imaging/RzEdit.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"

#include <functional>
#include <string>
#include <vector>

class TEffectForm;
class TMainForm;

// One command's key in the editor's copy of the shortcut file.
struct TShortCut_ {
    std::wstring ShortCut;
};

class TFavoriteForm : public TForm {
    AE_CLASS(TFavoriteForm, TForm)
public:
    // main: the window whose commands' keys are checked (their captions
    // name them in the questions).
    TFavoriteForm(TComponent* owner, TMainForm* main);

    TListBox* ListBoxFavorite;
    TButton* NewButton;
    TButton* EditButton;
    TButton* DeleteButton;
    TButton* UpButton;
    TButton* DownButton;
    TGroupBox* GroupBoxProperties;
    TLabel* LabelName;
    TEdit* NameEdit;
    TGroupBox* GroupBoxShortCut;
    TRzHotKeyEdit* HotKey;
    TButton* ButtonClear;
    TPageControl* PageControl;
    TTabSheet* TabSheetFunction;
    TLabel* LabelFunction;
    TComboBox* FunctionComboBox;
    TMemo* ParamerMemo;
    TButton* EditFunctionButton;
    TCheckBox* ShowDialogCheckBox;
    TButton* SaveButton;
    TButton* CancelButton;
    TButton* CloseButton;
    TButton* HelpButton;

    TActionList* ActionList;
    TAction* NewAction;
    TAction* EditAction;
    TAction* DeleteAction;
    TAction* UpAction;
    TAction* DownAction;
    TAction* SaveAction;
    TAction* CancelAction;
    TAction* EditFunctionAction;

    // Working copies from show to close.
    std::vector<TFavorite> FFavorites;
    // One entry per command of the main window's action list.
    std::vector<TShortCut_> FShortCuts;
    int FSelected = -1;
    // "New", "Edit" or empty (browsing).
    std::wstring FMode;

    // Shows an effect dialog made, centred and filled by Edit Settings;
    // true for OK. Unset: the dialog's own ShowModal.
    std::function<bool(TEffectForm& dialog)> ShowEffectDialog;

    void FormShow(TObject* sender);
    void ListBoxFavoriteClick(TObject* sender);
    void ShowFavorite(int index);
    void NewActionExecute(TObject* sender);
    void EditActionExecute(TObject* sender);
    void SaveActionExecute(TObject* sender);
    void CancelActionExecute(TObject* sender);
    void DeleteActionExecute(TObject* sender);
    void UpActionExecute(TObject* sender);
    void DownActionExecute(TObject* sender);
    void FunctionComboBoxChange(TObject* sender);
    void EditFunctionActionExecute(TObject* sender);
    void HotKeyChange(TObject* sender);
    void ButtonClearClick(TObject* sender);
    void CloseButtonClick(TObject* sender);
    void HelpButtonClick(TObject* sender);
    void FormCloseQuery(TObject* sender, bool& canClose);
    void FormClose(TObject* sender, TCloseAction& action);
    // Esc that no control takes closes the window as its close box does
    // (nothing written while browsing, the question while editing).
    void Dispatch(TMessage& message) override;
    // The enabling rules, run on idle.
    void ActionListUpdate();

    // The panel into the list (append, or replace at the name's entry);
    // false when nothing was saved.
    bool SaveProperties();
    // The index of the favorite named name (letter case ignored), other
    // than skip, when the user agrees to overwrite it; the favorite count
    // when there is none; -1 when the user declines.
    int FindFavoriteName(const std::wstring& name, int skip = -1);
    void CheckFavoriteShortCut(const std::wstring& key);
    void CheckCommandShortCut(const std::wstring& key);
    // The parameter text of the effect's settings fields.
    static std::wstring DefaultParams(const std::wstring& effect);

private:
    TFavorite PanelFavorite() const;
    void FillList();
    void SelectAndShow(int index);
    void ResetPanel();
    // The question asked while a favorite is being entered: true when the
    // window may close (Yes saved it, No drops it).
    bool LeaveEditing();
    // Erases and writes the favorites file in list order and the shortcut
    // file with one section per command; the result is then OK.
    void WriteFiles();

    TMainForm* main_;
    TNoPreviewHost noPreviewHost_;
    bool filesWritten_ = false;
};

// The launcher's dialog: centred on owner, modal, freed; true when it
// closed with OK (the files were written).
bool RunFavoritesDialog(TCustomForm* owner);
