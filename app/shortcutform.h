// "Keyboard Shortcuts": every command of the main window's action list with
// its key from the shortcut file, a hot-key field that gives the selected
// command a new key (a key a favorite uses is taken from the favorite only
// when the user agrees), Clear, and the list of keys two commands share. OK
// refuses while such conflicts remain; otherwise it writes the shortcut file
// (one section per command), writes the favorites back and has the main
// window load both files again. Cancel writes nothing.
#pragma once

#include "appmodel/globals.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"

#include <string>
#include <vector>

class TMainForm;

class TFormShortCut : public TForm {
    AE_CLASS(TFormShortCut, TForm)
public:
    // main: the window whose commands are listed and which reloads the
    // files after OK.
    TFormShortCut(TComponent* owner, TMainForm* main);

    TListView* ShortCutListView;
    TGroupBox* GroupBoxShortcut;
    TLabel* LabelPress;
    THotKey* HotKey;
    TButton* ClearButton;
    TLabel* LabelConflicts;
    TMemo* ConflictMemo;
    TButton* ButtonOK;
    TButton* ButtonCancel;

    // Working copies from show to close.
    std::vector<TFavorite> FFavorites;
    std::wstring FOldShortCut;

    void FormShow(TObject* sender);
    void ShortCutListViewSelectItem(TObject* sender, TListItem* item, bool selected);
    void HotKeyChange(TObject* sender);
    void ClearButtonClick(TObject* sender);
    void ButtonOKClick(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);

    // The rows: the commands' captions without "&", and the file's key of
    // the section at the same position (empty past a short file's end).
    void FillCommandList();
    // The first favorite on key: asks whether to take the key from it
    // (Yes empties the favorite's shortcut; No puts the row's key back and
    // empties the hot-key field).
    void CheckFavoriteShortCut(const std::wstring& key);
    // "[key]caption" for each command sharing its key with another, each
    // line once.
    void UpdateConflicts();
    void WriteFavorites();

private:
    // The selected row's key column.
    void SetRowShortCut(const std::wstring& text);

    TMainForm* main_;
};

// The launcher: the dialog centred on the main window, shown modally and
// freed; its OK reloads the window itself.
void RunKeyboardShortcutsDialog(TCustomForm* owner);
