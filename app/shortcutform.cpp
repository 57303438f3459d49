/*
 * Lets the user give the main window's commands new keys. The list view is the working copy: row i
 * stands for action i and for entry i of the shortcut file, so the rows must keep their order and
 * number. Selecting a row loads its key into the hot-key field; a change there goes into the row,
 * then past the loaded favorites, then into the conflict list. OK tests the text of that list, so
 * a change to a row's key must be followed by UpdateConflicts. The files are written only when OK
 * passes that test.
 */
#include "app/shortcutform.h"

#include "app/mainform.h"
#include "appmodel/favoritesfile.h"
#include "appmodel/shortcutsfile.h"
#include "audioops/dialogutils.h"
#include "platform/controls/actnlist.h"
#include "platform/rtl/shortcuts.h"

#include <algorithm>

namespace {

// Removes every ampersand, not just the accelerator mark: "Save &As" becomes "Save As", and a
// doubled "&&" vanishes as a whole.
std::wstring WithoutAmpersands(std::wstring text) {
    text.erase(std::remove(text.begin(), text.end(), L'&'), text.end());
    return text;
}

// A row without a key column counts as a row without a key, so callers need no check of their own.
std::wstring RowShortCut(TListItem* row) { return row->SubItems()->Count() > 0 ? row->SubItems()->Strings(0) : L""; }

}  // namespace

TFormShortCut::TFormShortCut(TComponent* owner, TMainForm* main) : TForm(owner), main_(main) {
    TLoadingBracket loading(this);
    MakeFixedDialog(this, L"Keyboard Shortcuts", 646, 300);

    ShortCutListView = Place<TListView>(this, this, 8, 8, 404, 284);
    ShortCutListView->SetName(L"ShortCutListView");
    ShortCutListView->SetViewStyle(vsReport);
    ShortCutListView->SetRowSelect(true);
    ShortCutListView->SetReadOnly(true);
    // Header clicks stay off: the order of the rows is the order in which OK writes the keys.
    ShortCutListView->SetColumnClick(false);
    // Keeps the selected row visible while the focus is in the hot-key field, so the user sees
    // which command gets the key.
    ShortCutListView->SetHideSelection(false);
    TListColumn* name = ShortCutListView->Columns()->Add();
    name->SetCaption(L"Name");
    name->SetWidth(280);
    TListColumn* key = ShortCutListView->Columns()->Add();
    key->SetCaption(L"Shortcut");
    key->SetWidth(100);
    ShortCutListView->OnSelectItem = [this](TObject* sender, TListItem* item, bool selected) {
        ShortCutListViewSelectItem(sender, item, selected);
    };

    GroupBoxShortcut = Place<TGroupBox>(this, this, 420, 8, 218, 100);
    GroupBoxShortcut->SetName(L"GroupBoxShortcut");
    GroupBoxShortcut->SetCaption(L"Shortcut key");
    LabelPress = PlaceLabel(this, GroupBoxShortcut, L"Press new shortcut key:", 12, 20);
    HotKey = Place<THotKey>(this, GroupBoxShortcut, 12, 38, 194, 21);
    HotKey->SetName(L"HotKey");
    // Every combination the user types is the key, a plain one included.
    HotKey->SetInvalidKeys(0);
    HotKey->SetModifiers(0);
    HotKey->OnChange = [this](TObject* sender) { HotKeyChange(sender); };
    LabelPress->SetFocusControl(HotKey);
    ClearButton = PlaceButton(this, GroupBoxShortcut, L"Clear", 131, 66, mrNone);
    ClearButton->SetName(L"ClearButton");
    ClearButton->SetCaption(L"Clear");
    ClearButton->OnClick = [this](TObject* sender) { ClearButtonClick(sender); };

    LabelConflicts = PlaceLabel(this, this, L"Conflicting keys:", 420, 116);
    ConflictMemo = Place<TMemo>(this, this, 420, 132, 218, 126);
    ConflictMemo->SetName(L"ConflictMemo");
    ConflictMemo->SetReadOnly(true);
    ConflictMemo->SetScrollBars(ssVertical);
    ConflictMemo->Lines()->Clear();

    // No modal result here, as a click must not close the dialog by itself; ButtonOKClick sets
    // mrOk once the conflicts are gone.
    ButtonOK = PlaceButton(this, this, L"&OK", 482, 267, mrNone);
    ButtonOK->SetName(L"ButtonOK");
    ButtonOK->SetCaption(L"&OK");
    ButtonOK->SetDefault(true);
    ButtonOK->OnClick = [this](TObject* sender) { ButtonOKClick(sender); };
    ButtonCancel = PlaceButton(this, this, L"&Cancel", 563, 267, mrCancel);
    ButtonCancel->SetName(L"ButtonCancel");
    ButtonCancel->SetCaption(L"&Cancel");
    ButtonCancel->SetCancel(true);

    OnShow = [this](TObject* sender) { FormShow(sender); };
    OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
    loading.Finish();
}

void TFormShortCut::FormShow(TObject*) {
    FixDialogFont(this);
    FOldShortCut.clear();
    FillCommandList();
    if (ShortCutListView->Items()->Count() > 0) ShortCutListView->SetSelected(ShortCutListView->Items()->Item(0));
    FFavorites = ReadFavorites();
    // A hand-edited file may already give two commands one key.
    UpdateConflicts();
}

void TFormShortCut::FillCommandList() {
    TActionList* actions = main_->ActionList();
    const int count = actions->ActionCount();
    // A short file leaves the rest without a key; surplus sections are
    // ignored.
    const std::vector<std::wstring> keys = ReadShortcutTexts(count);
    TListItems* rows = ShortCutListView->Items();
    rows->BeginUpdate();
    rows->Clear();
    for (int i = 0; i < count; ++i) {
        TListItem* row = rows->Add();
        // An action of another class still gets a row, with an empty caption; skipping it would
        // shift the keys of all later commands.
        auto* action = dynamic_cast<TCustomAction*>(actions->Actions(i));
        row->SetCaption(WithoutAmpersands(action ? action->Caption() : L""));
        row->SubItems()->Add(keys[static_cast<std::size_t>(i)]);
    }
    rows->EndUpdate();
}

// The notice for the row losing the selection is ignored. FOldShortCut takes the key the row has
// at the moment it is selected, and later typing does not change it.
void TFormShortCut::ShortCutListViewSelectItem(TObject*, TListItem* item, bool selected) {
    if (!selected || !item) return;
    FOldShortCut = RowShortCut(item);
    HotKey->SetHotKey(TextToShortCut(FOldShortCut));
}

void TFormShortCut::SetRowShortCut(const std::wstring& text) {
    TListItem* row = ShortCutListView->Selected();
    if (!row) return;
    if (row->SubItems()->Count() == 0)
        row->SubItems()->Add(text);
    else
        row->SubItems()->SetStrings(0, text);
}

// The order matters: the row takes the key first, because a No in CheckFavoriteShortCut overwrites
// it with the old one, and the conflicts are computed last, from the key that finally stands.
void TFormShortCut::HotKeyChange(TObject*) {
    if (!ShortCutListView->Selected()) return;
    const std::wstring key = ShortCutToText(HotKey->HotKey());
    SetRowShortCut(key);
    CheckFavoriteShortCut(key);
    UpdateConflicts();
}

void TFormShortCut::CheckFavoriteShortCut(const std::wstring& key) {
    if (key.empty()) return;
    for (TFavorite& favorite : FFavorites) {
        if (favorite.ShortCut != key) continue;
        const std::wstring text = L"The specified shorcut Key is already used by the \"" + favorite.Name +
                                  L"\" favorite. Do you want to overwrite it";
        if (Application->MessageBox(text, L"Overwrite Shortcut key", MB_YESNO | MB_ICONQUESTION) == IDYES) {
            // Changes the working copy only; the favorite loses its key on disk when OK calls
            // WriteFavorites.
            favorite.ShortCut.clear();
        } else {
            // Goes back to the key from the time the row was selected. If it was Ctrl+A, then
            // Ctrl+B was typed and then a refused Ctrl+C, the row shows Ctrl+A again.
            SetRowShortCut(FOldShortCut);
            HotKey->SetHotKey(0);
        }
        return;  // only the first such favorite is asked about
    }
}

void TFormShortCut::ClearButtonClick(TObject*) {
    if (!ShortCutListView->Selected()) return;
    HotKey->SetHotKey(0);
    SetRowShortCut(L"");
    UpdateConflicts();
}

// Rebuilds the list from the rows by comparing each pair once; rows without a key never conflict.
void TFormShortCut::UpdateConflicts() {
    TStrings* lines = ConflictMemo->Lines();
    lines->BeginUpdate();
    lines->Clear();
    TListItems* rows = ShortCutListView->Items();
    const int count = rows->Count();
    std::vector<std::wstring> keys, captions;
    for (int i = 0; i < count; ++i) {
        keys.push_back(RowShortCut(rows->Item(i)));
        captions.push_back(rows->Item(i)->Caption());
    }
    // A key shared by three rows gives three pairs and so six lines, of which the lookup lets only
    // three through.
    auto add = [lines](const std::wstring& line) {
        if (lines->IndexOf(line) < 0) lines->Add(line);
    };
    for (int i = 0; i < count; ++i) {
        if (keys[static_cast<std::size_t>(i)].empty()) continue;
        for (int j = i + 1; j < count; ++j) {
            if (keys[static_cast<std::size_t>(j)] != keys[static_cast<std::size_t>(i)]) continue;
            add(L"[" + keys[static_cast<std::size_t>(i)] + L"]" + captions[static_cast<std::size_t>(i)]);
            add(L"[" + keys[static_cast<std::size_t>(j)] + L"]" + captions[static_cast<std::size_t>(j)]);
        }
    }
    lines->EndUpdate();
}

void TFormShortCut::WriteFavorites() {
    for (const TFavorite& favorite : FFavorites) WriteFavorite(favorite);
}

void TFormShortCut::ButtonOKClick(TObject*) {
    // An empty memo means no conflicts, since UpdateConflicts is what fills it.
    if (!ConflictMemo->Text().empty()) {
        Application->MessageBox(L"You must resolve any keyboard shortcut conflicts bofore continuing.",
                                Application->Title(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    std::vector<std::wstring> keys;
    TListItems* rows = ShortCutListView->Items();
    for (int i = 0; i < rows->Count(); ++i) keys.push_back(RowShortCut(rows->Item(i)));
    // Both files are written before the main window loads them again; the other way round it would
    // pick up the old keys.
    WriteShortcuts(keys);
    WriteFavorites();
    main_->LoadFavorites();
    main_->LoadShortcuts();
    SetModalResult(mrOk);
}

void TFormShortCut::FormClose(TObject*, TCloseAction&) { FFavorites.clear(); }

// Does nothing when owner is not the main window, because the dialog needs its action list.
void RunKeyboardShortcutsDialog(TCustomForm* owner) {
    auto* main = dynamic_cast<TMainForm*>(owner);
    if (!main) return;
    TObjectPtr<TFormShortCut> dialog(TCustomForm::Make<TFormShortCut>(owner, main));
    CenterOnOwner(dialog.get(), owner);
    dialog->ShowModal();
}
