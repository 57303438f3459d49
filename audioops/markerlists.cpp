/*
 * Shows an audio editor's bookmarks and regions in two list windows and runs the small dialogs
 * that name, select to and export them. Each list row owns a heap-allocated record through its
 * item's Data, and that record's MarkerNumber is the link to the marker in the editor. Actions
 * first make the row's marker current, then read, rename or delete it through the editor
 * interface. The two windows share one numbering, so Link must introduce them to each other before
 * a deletion in one can renumber both. While regions are exported, the actions of both linked
 * windows do nothing.
 */
#include "audioops/markerlists.h"

#include <algorithm>
#include <memory>

#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "audioops/dialogutils.h"
#include "audioops/formatdialogs.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/shortcuts.h"
#include "platform/rtl/sysutils.h"

namespace {

const wchar_t* const EnterNameMessage = L"You must enter a name. Please try again.";
const wchar_t* const MarkersHelpTopic = L"BookmarksandRegions";

// The fixed-size dialog frame with the font fix-up when shown.
void MakeMarkerDialog(TForm* form, const std::wstring& caption, int clientWidth, int clientHeight) {
    // The font is fixed each time the form is shown, not here, because the callers add their
    // controls only after this call.
    MakeFixedDialog(form, caption, clientWidth, clientHeight);
    form->OnShow = [form](TObject*) { FixDialogFont(form); };
}

// OK (default) and Cancel at the bottom right; OK closes with okResult.
void MarkerOkCancel(TForm* form, TButton*& ok, TButton*& cancel, int top, int right, TModalResult okResult) {
    // Both buttons are placed back from the right edge: with right at 318, OK starts at 158 and
    // Cancel at 238. Passing mrNone as okResult keeps OK from closing the form by itself, which
    // leaves that to a click handler.
    ok = PlaceButton(form, form, L"&OK", right - 160, top, okResult);
    ok->SetDefault(true);
    cancel = PlaceButton(form, form, L"&Cancel", right - 80, top, mrCancel);
    cancel->SetCancel(true);
}

// Row texts for sorting: case ignored for ASCII letters, an empty text after
// a non-empty one.
int CompareRowTexts(const std::wstring& a, const std::wstring& b) {
    // Exactly one text is empty here, and it counts as the greater one. Two empty texts fall
    // through and compare as equal.
    if (a.empty() != b.empty()) return a.empty() ? 1 : -1;
    return CompareText(a, b);
}

// Column 0 is the item's caption and column n is sub-item n - 1. A row with too few sub-items
// yields an empty text instead of an index error, which CompareRowTexts then places last in
// ascending order.
std::wstring ColumnText(TListItem* item, int column) {
    if (column == 0) return item->Caption();
    TStrings* sub = item->SubItems();
    return column - 1 < sub->Count() ? sub->Strings(column - 1) : std::wstring();
}

// Windows reserves these names in any letter case and also with an extension, so only the part
// before the first dot counts, without its trailing blanks. "con.txt" and "Com1 .x" match; "COM0"
// and "COM10" do not, since exactly one digit from 1 to 9 must follow.
bool IsDeviceName(const std::wstring& name) {
    std::wstring stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') stem.pop_back();
    // Upper case makes the comparisons below independent of how the user typed the name.
    const std::wstring upper = UpperCase(stem);
    if (upper == L"CON" || upper == L"PRN" || upper == L"AUX" || upper == L"NUL") return true;
    return upper.size() == 4 && (upper.compare(0, 3, L"COM") == 0 || upper.compare(0, 3, L"LPT") == 0) &&
           upper[3] >= L'1' && upper[3] <= L'9';
}

}  // namespace

// ---------------------------------------------------------------------------
// File names and formats of the export
// ---------------------------------------------------------------------------

std::wstring RegionExportFileName(const std::wstring& name, const std::wstring& ext) {
    // The name is user text and may hold characters that a file name cannot. The loop below then
    // replaces control characters, those with codes under 32, in the same way.
    std::wstring safe = ReplaceInvalidFileNameChars(name, L"_");
    for (wchar_t& c : safe)
        if (c < 32) c = L'_';
    // Tested after the replacements, on the text that will really be used. A region called "nul"
    // exported as .wav becomes "_nul.wav".
    if (IsDeviceName(safe)) safe.insert(0, L"_");
    return safe + ext;
}

// The format number is the item index of the export dialog's format list, so the cases must keep
// the order of that list: 0 .wav, 1 .mp3, 2 .ogg, 3 .wma. Any other number gives .wav.
std::wstring ExportExtension(int format) {
    switch (format) {
        case 1: return L".mp3";
        case 2: return L".ogg";
        case 3: return L".wma";
        default: return L".wav";
    }
}

// Translates the same format index into the code that the editor's SaveFile takes, so index 2
// becomes 6. It must be extended together with ExportExtension, or the file's extension and its
// saved format would differ; both fall back to the wave entry.
int ExportSaveCode(int format) {
    switch (format) {
        case 1: return 2;
        case 2: return 6;
        case 3: return 11;
        default: return 1;
    }
}

// ---------------------------------------------------------------------------
// Dialogs
// ---------------------------------------------------------------------------

TAddRegionOrBookmarkForm::TAddRegionOrBookmarkForm(TComponent* owner) : TForm(owner) {
    TLoadingBracket loading(this);
    MakeMarkerDialog(this, L"Enter Region Name", 330, 92);
    LabelEnterName = PlaceLabel(this, this, L"Enter Region Name", 12, 12);
    EditName = Place<TEdit>(this, this, 12, 30, 306, 21);
    LabelEnterName->SetFocusControl(EditName);
    // mrNone leaves the form open when OK is pressed, so that btnOKClick can refuse an empty name.
    MarkerOkCancel(this, btnOK, btnCancel, 60, 318, mrNone);
    btnOK->OnClick = [this](TObject* sender) { btnOKClick(sender); };
    SetActiveControl(EditName);
    loading.Finish();
}

// Closes the form only for a name with at least one visible character. Otherwise the field is
// emptied and focused, and with no modal result set the dialog stays open for another try.
void TAddRegionOrBookmarkForm::btnOKClick(TObject*) {
    // Trim drops blanks and control characters at both ends.
    if (Trim(EditName->Text()).empty()) {
        EditName->SetText(L"");
        EditName->SetFocus();
        ShowErrorMessage(EnterNameMessage);
        return;
    }
    SetModalResult(mrOk);
}

TSelectToBookmarkForm::TSelectToBookmarkForm(TComponent* owner) : TForm(owner) {
    TLoadingBracket loading(this);
    MakeMarkerDialog(this, L"Select to Boolmark", 330, 92);
    auto* label = PlaceLabel(this, this, L"Select to &bookmark:", 12, 12);
    // The list starts empty; the caller fills it with the names to choose from before showing the
    // form.
    ComboBoxBookmark = PlaceList(this, this, {}, 12, 30, 306);
    label->SetFocusControl(ComboBoxBookmark);
    MarkerOkCancel(this, btnOK, btnCancel, 60, 318, mrOk);
    loading.Finish();
}

TExportRegionForm::TExportRegionForm(TComponent* owner) : TForm(owner) {
    TLoadingBracket loading(this);
    MakeMarkerDialog(this, L"Export Region(s)", 380, 124);
    auto* folderLabel = PlaceLabel(this, this, L"Export &folder:", 12, 12);
    EditFolder = Place<TEdit>(this, this, 12, 30, 322, 21);
    // The folder can't be typed, only picked with the button beside it, so the field shows what
    // LoadSettings or ButtonFolderClick put there.
    EditFolder->SetReadOnly(true);
    folderLabel->SetFocusControl(EditFolder);
    ButtonFolder = PlaceButton(this, this, L"...", 340, 29, mrNone, 28, 23);
    ButtonFolder->OnClick = [this](TObject* sender) { ButtonFolderClick(sender); };
    auto* formatLabel = PlaceLabel(this, this, L"F&ormat:", 12, 62);
    // The order of these entries is the format number stored in the settings and used by
    // ExportExtension and ExportSaveCode.
    ComboBoxFormat = PlaceList(this, this, {L".wav", L".mp3", L".ogg", L".wma"}, 70, 58, 100);
    formatLabel->SetFocusControl(ComboBoxFormat);
    ButtonFormatSettings = PlaceButton(this, this, L"Format Settings", 180, 57, mrNone, 110, 25);
    ButtonFormatSettings->OnClick = [this](TObject* sender) { ButtonFormatSettingsClick(sender); };
    MarkerOkCancel(this, btnOK, btnCancel, 92, 368, mrOk);
    loading.Finish();
}

void TExportRegionForm::LoadSettings() {
    EditFolder->SetText(TGlobalVars::ExportFolder);
    const int format = TGlobalVars::ExportFormat;
    // A stored number outside 0 to 3 selects the first entry, so the list never starts without a
    // selection.
    ComboBoxFormat->SetItemIndex(format >= 0 && format <= 3 ? format : 0);
}

void TExportRegionForm::StoreSettings() {
    TGlobalVars::ExportFolder = EditFolder->Text();
    // ItemIndex is -1 when nothing is selected; that is stored as 0, the .wav entry.
    TGlobalVars::ExportFormat = std::max(0, ComboBoxFormat->ItemIndex());
}

// The picked folder goes into the global setting at once, so it is kept even if the export dialog
// is then cancelled. The format is stored only by StoreSettings, after OK.
void TExportRegionForm::ButtonFolderClick(TObject*) {
    std::wstring folder = TGlobalVars::ExportFolder;
    if (!BrowseForFolder(Handle(), folder, L"Please select a folder", 65)) return;
    TGlobalVars::ExportFolder = folder;
    EditFolder->SetText(folder);
}

void TExportRegionForm::ButtonFormatSettingsClick(TObject*) {
    const int index = ComboBoxFormat->ItemIndex();
    // Opens the settings for the format now shown in the list, which need not be the stored one
    // yet.
    RunOutputFormatDialog(this, ExportExtension(index >= 0 && index <= 3 ? index : 0));
}

// The caption serves as both window title and field label. The name goes in as the initial text
// and is overwritten only after OK, so a caller keeps its old value on Cancel. It comes back as
// typed, including blanks at either end.
bool RunMarkerNameDialog(TCustomForm* owner, const std::wstring& caption, std::wstring& name) {
    std::unique_ptr<TAddRegionOrBookmarkForm, TObjectFree> d(TCustomForm::Make<TAddRegionOrBookmarkForm>(owner));
    CenterOnOwner(d.get(), owner);
    d->SetCaption(caption);
    d->LabelEnterName->SetCaption(caption);
    d->EditName->SetText(name);
    if (d->ShowModal() != mrOk) return false;
    name = d->EditName->Text();
    return true;
}

// Bundles the dialogs as replaceable functions. The list windows call them only through their
// Dialogs member and test each for being empty first, so a caller can swap one for its own or
// leave it out.
TMarkerListDialogs MarkerListDialogs() {
    TMarkerListDialogs dialogs;
    dialogs.Name = RunMarkerNameDialog;
    dialogs.SelectToBookmark = [](TCustomForm* owner, const std::vector<std::wstring>& names, int& chosen) {
        std::unique_ptr<TSelectToBookmarkForm, TObjectFree> d(TCustomForm::Make<TSelectToBookmarkForm>(owner));
        CenterOnOwner(d.get(), owner);
        for (const std::wstring& n : names) d->ComboBoxBookmark->Items()->Add(n);
        if (!names.empty()) d->ComboBoxBookmark->SetItemIndex(0);
        if (d->ShowModal() != mrOk) return false;
        // This is an index into names, or -1 when the list was empty and nothing could be
        // selected. The caller must check the range.
        chosen = d->ComboBoxBookmark->ItemIndex();
        return true;
    };
    dialogs.Export = [](TCustomForm* owner) {
        std::unique_ptr<TExportRegionForm, TObjectFree> d(TCustomForm::Make<TExportRegionForm>(owner));
        CenterOnOwner(d.get(), owner);
        d->LoadSettings();
        if (d->ShowModal() != mrOk) return false;
        // ActionExportExecute reads the format and folder back from the globals, so they must be
        // stored before this returns true.
        d->StoreSettings();
        return true;
    };
    return dialogs;
}

// ---------------------------------------------------------------------------
// What both list windows share
// ---------------------------------------------------------------------------

TMarkerListForm::TMarkerListForm(TComponent* owner, IMarkerListHost& host, const std::wstring& caption,
                                 std::int32_t* left, std::int32_t* top, std::int32_t* width, std::int32_t* height,
                                 const std::wstring& noun)
    : TForm(owner), Dialogs(MarkerListDialogs()), host_(host), left_(left), top_(top), width_(width),
      height_(height), noun_(noun) {
    SetCaption(caption);
    SetBorderStyle(bsSizeToolWin);
    SetDesignFont(this);
    SetPosition(poDesigned);
    // The four pointers refer to the global settings of the particular window, which hold its
    // place between showings.
    SetBounds(*left_, *top_, *width_, *height_);
    ListView = new TListView(this);
    ListView->SetName(L"ListView");
    ListView->SetParent(this);
    ListView->SetAlign(alClient);
    ListView->SetViewStyle(vsReport);
    ListView->SetRowSelect(true);
    ListView->SetMultiSelect(true);
    // Names can't be edited inside the list; ActionRenameExecute does it, so that the marker and
    // the row change together.
    ListView->SetReadOnly(true);
    // Running an action moves the focus to the main window, and the selected rows have to stay
    // visible then.
    ListView->SetHideSelection(false);
    ListView->OnColumnClick = [this](TObject*, TListColumn* column) { SortByColumn(column->Index()); };
    ActionList = new TActionList(this);
    ActionList->SetName(L"ActionList");
    // UpdateActions is virtual, so each window's own actions are refreshed too. It uses
    // ActionRename, ActionDelete, ActionSelectAll and ActionHelp without a null test, so the
    // constructor of every derived window has to create those four.
    ActionList->OnUpdate = [this](TBasicAction*, bool& handled) {
        UpdateActions();
        handled = true;
    };
    OnClose = [this](TObject*, TCloseAction& action) {
        *left_ = Left();
        *top_ = Top();
        *width_ = Width();
        *height_ = Height();
        // Closing only hides the window; its rows stay and ShowAtStoredBounds brings it back at
        // the bounds saved above.
        action = caHide;
    };
}

void TMarkerListForm::BeforeDestruction() {
    // The list view goes with the form's controls in the base class's
    // BeforeDestruction: the rows' objects go first.
    Clear();
    TForm::BeforeDestruction();
}

// Gives each window both pointers, including the one to itself, as Blocked and DeleteRowAndMarker
// rely on them. Either argument may be nullptr, which also clears the other window's pointer to
// it.
void TMarkerListForm::Link(TRegionForm* regions, TBookmarkForm* bookmarks) {
    for (TMarkerListForm* f : {static_cast<TMarkerListForm*>(regions), static_cast<TMarkerListForm*>(bookmarks)}) {
        if (!f) continue;
        f->regions_ = regions;
        f->bookmarks_ = bookmarks;
    }
}

void TMarkerListForm::CreateParams(TCreateParams& params) {
    TForm::CreateParams(params);
    // Owned by the main window: always above it, minimised with it.
    if (TCustomForm* main = host_.MainWindow(); main && main != this) params.WndParent = main->Handle();
}

TAction* TMarkerListForm::MakeAction(const std::wstring& name, const std::wstring& caption,
                                     const std::wstring& shortCut, std::function<void()> execute) {
    auto* a = new TAction(this);
    a->SetName(name);
    a->SetCaption(caption);
    if (!shortCut.empty()) a->SetShortCut(TextToShortCut(shortCut));
    a->SetActionList(ActionList);
    // The test is repeated at execution because a shortcut or double-click can arrive before the
    // next update has disabled the action. Every action made here is covered, so none runs during
    // an export or while the editor is busy.
    a->OnExecute = [this, execute](TObject*) {
        if (Blocked()) return;
        execute();
    };
    return a;
}

void TMarkerListForm::ShowAtStoredBounds() {
    SetBounds(*left_, *top_, *width_, *height_);
    Show();
}

// Frees the row records, which the list items only point to, and then removes the items. Each
// pointer is nulled after its record is deleted, so no item refers to freed memory while the list
// is emptied.
void TMarkerListForm::Clear() {
    TListItems* items = ListView->Items();
    for (int i = items->Count() - 1; i >= 0; --i) {
        delete static_cast<TMarkerRow*>(items->Item(i)->Data());
        items->Item(i)->SetData(nullptr);
    }
    items->Clear();
}

TMarkerRow* TMarkerListForm::Row(int index) const {
    return static_cast<TMarkerRow*>(ListView->Items()->Item(index)->Data());
}

int TMarkerListForm::RowCount() const { return ListView->Items()->Count(); }

// Takes ownership of the row and hands it to the list item; Clear and DeleteRowAndMarker are where
// it is freed. The release comes last, so the row is still freed if adding a text raises.
void TMarkerListForm::AppendRow(std::unique_ptr<TMarkerRow> row, const std::vector<std::wstring>& subItems) {
    TListItem* item = ListView->Items()->Add();
    item->SetCaption(row->Name);
    for (const std::wstring& s : subItems) item->SubItems()->Add(s);
    // The marker number is always the last sub-item, after those of the visible columns, and has
    // no column of its own. Renumber finds it by that position.
    item->SubItems()->Add(IntToStr(row->MarkerNumber));
    item->SetData(row.release());
}

TMarkerRow* TMarkerListForm::SelectedRow() {
    TListItem* item = ListView->Selected();
    return item ? static_cast<TMarkerRow*>(item->Data()) : nullptr;
}

bool TMarkerListForm::Blocked() const { return (regions_ && regions_->Exporting()) || host_.EditorBusy(); }

// Makes the row's marker the editor's current one, which the position, length, rename and delete
// calls of the returned interface then act on. Only the row's MarkerNumber is used. Another
// SetCurrentMarker changes what the same reference refers to.
IAudioEditor2Markers& TMarkerListForm::CurrentMarker(const TMarkerRow& row) {
    TCustomForm* main = host_.MainWindow();
    // A hidden or disabled window can't take the focus, so the focus is moved only when both tests
    // pass.
    if (main && main->Showing() && main->Enabled()) main->SetFocus();
    IAudioEditor2Markers& markers = host_.Editor().GetMarkers();
    markers.SetCurrentMarker(row.MarkerNumber);
    return markers;
}

void TMarkerListForm::UpdateActions() {
    const bool blocked = Blocked();
    const bool selected = !blocked && ListView->SelCount() > 0;
    ActionRename->SetEnabled(selected);
    ActionDelete->SetEnabled(selected);
    ActionSelectAll->SetEnabled(!blocked && RowCount() > 0);
    ActionHelp->SetEnabled(!blocked);
}

// Closes the gap left by a deleted marker. After number 2 is deleted, rows 3 and 4 become 2 and 3
// while row 1 keeps its number. The visible order of the rows doesn't matter.
void TMarkerListForm::Renumber(std::int32_t number) {
    TListItems* items = ListView->Items();
    for (int i = 0; i < items->Count(); ++i) {
        TListItem* item = items->Item(i);
        auto* row = static_cast<TMarkerRow*>(item->Data());
        if (row->MarkerNumber <= number) continue;
        row->MarkerNumber--;
        TStrings* sub = item->SubItems();
        sub->SetStrings(sub->Count() - 1, IntToStr(row->MarkerNumber));
    }
}

void TMarkerListForm::SortByColumn(int column) {
    const bool descending = column == FSortColumn;
    // A second click on the same column sorts descending and resets the field to -1, so a third
    // click sorts ascending again. A click on another column starts ascending.
    FSortColumn = descending ? -1 : column;
    ListView->CustomSort([column, descending](TListItem* a, TListItem* b) {
        const int result = CompareRowTexts(ColumnText(a, column), ColumnText(b, column));
        // Negating the result reverses the empty texts as well, so they come first in a descending
        // sort.
        return descending ? -result : result;
    });
}

void TMarkerListForm::ActionRenameExecute() {
    TListItem* item = ListView->Selected();
    if (!item || !Dialogs.Name) return;
    auto* row = static_cast<TMarkerRow*>(item->Data());
    // The dialog edits a copy, so the row is unchanged if the user cancels or the marker can't be
    // renamed.
    std::wstring name = row->Name;
    if (!Dialogs.Name(this, L"Enter " + noun_ + L" Name", name)) return;
    // The dialog pumps messages: the row may have gone meanwhile.
    if (ListView->Items()->IndexOf(item) < 0) return;
    // The marker takes the name first, so that the waveform's label and the
    // row never disagree (a marker that has gone raises and keeps the row).
    CurrentMarker(*row).SetMarkerName(name);
    row->Name = name;
    item->SetCaption(name);
}

void TMarkerListForm::ActionDeleteExecute() {
    const std::wstring question = L"Delete the selected " + LowerCase(noun_) + L"(s)?";
    if (Application->MessageBox(question, Application->Title(), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES) return;
    TListItems* items = ListView->Items();
    // Going backwards, removing row i shifts only rows already visited. With rows 1 and 3
    // selected, 3 goes first and row 1 is still at its index.
    for (int i = items->Count() - 1; i >= 0; --i) {
        // A deletion renumbers rows, never removes another one.
        if (i < items->Count() && items->Item(i)->Selected()) DeleteRowAndMarker(items->Item(i));
    }
}

// Deletes the marker first, so that a failure in the editor leaves the row in place. The number is
// read from the row at this moment: if markers 2 and 5 are selected and 2 goes first, the other
// row already says 4 when its turn comes.
void TMarkerListForm::DeleteRowAndMarker(TListItem* item) {
    auto* row = static_cast<TMarkerRow*>(item->Data());
    // Kept in a local because the row is freed before the lists are renumbered.
    const std::int32_t number = row->MarkerNumber;
    CurrentMarker(*row).DeleteCurrentMarker();
    // The item lets go of the record before it is deleted, so nothing reached through the item can
    // see a pointer to a freed row.
    item->SetData(nullptr);
    item->Delete();
    delete row;
    // The editor numbered the later markers one lower: so do both lists.
    if (regions_) regions_->Renumber(number);
    if (bookmarks_) bookmarks_->Renumber(number);
}

void TMarkerListForm::ActionSelectAllExecute() {
    TListItems* items = ListView->Items();
    items->BeginUpdate();
    // Ends the update even if selecting a row raises; otherwise the list would stay frozen.
    const TScopeGuard endUpdate([items] { items->EndUpdate(); });
    for (int i = 0; i < items->Count(); ++i) items->Item(i)->SetSelected(true);
}

// ---------------------------------------------------------------------------
// Bookmark List
// ---------------------------------------------------------------------------

TBookmarkForm::TBookmarkForm(TComponent* owner, IMarkerListHost& host)
    : TMarkerListForm(owner, host, L"Bookmark List", &TGlobalVars::BookmarkFormLeft, &TGlobalVars::BookmarkFormTop,
                      &TGlobalVars::BookmarkFormWidth, &TGlobalVars::BookmarkFormHeight, L"Bookmark") {
    TLoadingBracket loading(this);
    SetName(L"BookmarkForm");
    for (const auto& [caption, width] : {std::pair<const wchar_t*, int>{L"Name", 250}, {L"Time", 150}}) {
        TListColumn* c = ListView->Columns()->Add();
        c->SetCaption(caption);
        c->SetWidth(width);
    }
    ActionGotoBookmark = MakeAction(L"ActionGotoBookmark", L"&Goto Bookmark", L"", [this] { ActionGotoBookmarkExecute(); });
    ActionSelectToBookmark = MakeAction(L"ActionSelectToBookmark", L"Select To Bookmark", L"",
                                        [this] { ActionSelectToBookmarkExecute(); });
    ActionRename = MakeAction(L"ActionRename", L"&Rename", L"F2", [this] { ActionRenameExecute(); });
    ActionDelete = MakeAction(L"ActionDelete", L"&Delete", L"Del", [this] { ActionDeleteExecute(); });
    ActionSelectAll = MakeAction(L"ActionSelectAll", L"Select All", L"", [this] { ActionSelectAllExecute(); });
    ActionHelp = MakeAction(L"ActionHelp", L"Help", L"F1", [this] { ShowHelpTopic(this, MarkersHelpTopic); });
    // Going through the action instead of calling the method keeps the Blocked test in force for
    // double-clicks.
    ListView->OnDblClick = [this](TObject*) { ActionGotoBookmark->Execute(); };
    loading.Finish();
}

void TBookmarkForm::AddRow(std::unique_ptr<TBookmark> bookmark) {
    // Copied first, since the bookmark is moved away in the call below and must not be read there.
    const std::wstring time = bookmark->TimeText;
    AppendRow(std::move(bookmark), {time});
}

void TBookmarkForm::UpdateActions() {
    TMarkerListForm::UpdateActions();
    const bool selected = !Blocked() && ListView->SelCount() > 0;
    ActionGotoBookmark->SetEnabled(selected);
    ActionSelectToBookmark->SetEnabled(selected);
}

void TBookmarkForm::ActionGotoBookmarkExecute() {
    TMarkerRow* row = SelectedRow();
    if (!row) return;
    // The marker stays current after this call, so GetMarkerPosition below returns the position of
    // this bookmark.
    IAudioEditor2Markers& markers = CurrentMarker(*row);
    IAudioEditor2Position& pos = host_.Editor().GetPosition();
    pos.SetSelectionActive(false);
    pos.SetCursorPosition(markers.GetMarkerPosition());
    if (TGlobalVars::OP_PlayAfterBookmark) host_.Play();
}

void TBookmarkForm::ActionSelectToBookmarkExecute() {
    TListItem* selected = ListView->Selected();
    if (!selected || !Dialogs.SelectToBookmark) return;
    // The other bookmarks in list order; the rows stay theirs.
    std::vector<std::wstring> names;
    // Runs parallel to names: the chosen index from the dialog picks the marker number at the same
    // place. The selected bookmark is in neither list.
    std::vector<std::int32_t> numbers;
    TListItems* items = ListView->Items();
    for (int i = 0; i < items->Count(); ++i) {
        if (items->Item(i) == selected) continue;
        names.push_back(Row(i)->Name);
        numbers.push_back(Row(i)->MarkerNumber);
    }
    // Read before the dialog opens, because the selected item may no longer exist when it returns.
    const std::int32_t from = static_cast<TMarkerRow*>(selected->Data())->MarkerNumber;
    int chosen = -1;
    if (!Dialogs.SelectToBookmark(host_.MainWindow(), names, chosen)) return;
    if (chosen < 0 || chosen >= static_cast<int>(numbers.size())) return;
    // A temporary row is enough here, as CurrentMarker needs only the number.
    TMarkerRow a;
    a.MarkerNumber = from;
    const std::int64_t posA = CurrentMarker(a).GetMarkerPosition();
    IAudioEditor2Markers& markers = host_.Editor().GetMarkers();
    markers.SetCurrentMarker(numbers[static_cast<std::size_t>(chosen)]);
    // The second marker has to be made current before its position is read; posA was already
    // fetched for the same reason.
    const std::int64_t posB = markers.GetMarkerPosition();
    IAudioEditor2Position& pos = host_.Editor().GetPosition();
    pos.SetSelectionActive(false);
    pos.SetCursorPosition(posA);
    pos.SetSelectionActive(true);
    // The chosen bookmark may lie before the selected one. With posA 5000 and posB 2000 the
    // selection runs from 2000 to 5000, while the cursor stays at 5000.
    pos.SetSelectionStart(std::min(posA, posB));
    pos.SetSelectionEnd(std::max(posA, posB));
}

// ---------------------------------------------------------------------------
// Region List
// ---------------------------------------------------------------------------

TRegionForm::TRegionForm(TComponent* owner, IMarkerListHost& host)
    : TMarkerListForm(owner, host, L"Region List", &TGlobalVars::RegionFormLeft, &TGlobalVars::RegionFormTop,
                      &TGlobalVars::RegionFormWidth, &TGlobalVars::RegionFormHeight, L"Region") {
    TLoadingBracket loading(this);
    SetName(L"RegionForm");
    for (const auto& [caption, width] :
         {std::pair<const wchar_t*, int>{L"Name", 200}, {L"Time", 170}, {L"File", 150}}) {
        TListColumn* c = ListView->Columns()->Add();
        c->SetCaption(caption);
        c->SetWidth(width);
    }
    ActionSelect = MakeAction(L"ActionSelect", L"Select", L"", [this] { ActionSelectExecute(); });
    ActionRename = MakeAction(L"ActionRename", L"&Rename", L"F2", [this] { ActionRenameExecute(); });
    ActionSave = MakeAction(L"ActionSave", L"&Save", L"", [this] {
        // SaveSelection takes no region, so the region is first made the editor's selection. Copy
        // To New below depends on the same order.
        ActionSelectExecute();
        host_.SaveSelection();
    });
    ActionCopyToNew = MakeAction(L"ActionCopyToNew", L"Copy To &New", L"", [this] {
        ActionSelectExecute();
        host_.CopyToNew();
    });
    ActionDelete = MakeAction(L"ActionDelete", L"Delete", L"Del", [this] { ActionDeleteExecute(); });
    ActionSelectAll = MakeAction(L"ActionSelectAll", L"Select All", L"Ctrl+A", [this] { ActionSelectAllExecute(); });
    ActionExport = MakeAction(L"ActionExport", L"&Export Region(s) to Folder...", L"", [this] { ActionExportExecute(); });
    ActionHelp = MakeAction(L"ActionHelp", L"Help", L"F1", [this] { ShowHelpTopic(this, MarkersHelpTopic); });
    PopupMenu = new TPopupMenu(this);
    PopupMenu->SetName(L"PopupMenu");
    for (TAction* a : {ActionSelect, ActionRename, ActionSave, ActionCopyToNew, ActionDelete, ActionSelectAll,
                       ActionExport, ActionHelp}) {
        auto* item = new TMenuItem(this);
        // The menu item takes its caption, shortcut and enabled state from the action, so
        // UpdateActions covers the menu too.
        item->SetAction(a);
        PopupMenu->Items()->Add(item);
    }
    ListView->SetPopupMenu(PopupMenu);
    ListView->OnDblClick = [this](TObject*) { ActionSelect->Execute(); };
    loading.Finish();
}

void TRegionForm::AddRow(std::unique_ptr<TRegion> region) {
    // Both texts are copied before the region is moved into AppendRow. Their order there must
    // match the Time and File columns.
    const std::wstring time = region->TimeText, file = region->FileName;
    AppendRow(std::move(region), {time, file});
}

void TRegionForm::UpdateActions() {
    TMarkerListForm::UpdateActions();
    const bool selected = !Blocked() && ListView->SelCount() > 0;
    for (TAction* a : {ActionSelect, ActionSave, ActionCopyToNew, ActionExport}) a->SetEnabled(selected);
}

// Turns the region's marker into the editor's selection, with the cursor at its start. Start 1000
// and length 500 give an end of 1500. It doesn't start playback, which is why the export calls it
// directly instead of ActionSelectExecute.
void TRegionForm::SelectRegion(const TRegion& region) {
    IAudioEditor2Markers& markers = CurrentMarker(region);
    IAudioEditor2Position& pos = host_.Editor().GetPosition();
    const std::int64_t start = markers.GetMarkerPosition();
    pos.SetSelectionActive(false);
    pos.SetCursorPosition(start);
    pos.SetSelectionActive(true);
    pos.SetSelectionStart(start);
    pos.SetSelectionEnd(start + markers.GetMarkerLength());
}

void TRegionForm::ActionSelectExecute() {
    auto* region = static_cast<TRegion*>(SelectedRow());
    if (!region) return;
    SelectRegion(*region);
    if (TGlobalVars::OP_PlayAfterRegion) host_.Play();
}

void TRegionForm::ActionExportExecute() {
    if (!Dialogs.Export || !Dialogs.Export(host_.MainWindow())) return;
    // The dialog has stored its choices in the globals. The format and folder are copied from
    // there once, so the whole export uses the same values.
    const int format = TGlobalVars::ExportFormat >= 0 && TGlobalVars::ExportFormat <= 3 ? TGlobalVars::ExportFormat : 0;
    const std::wstring folder = TGlobalVars::ExportFolder;
    // The regions to export, from the last selected row to the first, taken
    // before the first save pumps messages.
    std::vector<TRegion> regions;
    TListItems* items = ListView->Items();
    for (int i = items->Count() - 1; i >= 0; --i)
        if (items->Item(i)->Selected()) regions.push_back(*Region(i));
    // Blocked reads this flag through the linked region window, so from here on the actions of
    // both lists are refused. That keeps the marker numbers in the copied regions from going stale
    // through a deletion in either list.
    exporting_ = true;
    ListView->SetEnabled(false);
    // Runs also when a save raises, which ends the export early; without it both lists would stay
    // blocked.
    const TScopeGuard done([this] {
        exporting_ = false;
        ListView->SetEnabled(true);
    });
    for (const TRegion& r : regions) ExportRegionItem(r, format, folder);
}

void TRegionForm::ExportRegionItem(const TRegion& region, int format, const std::wstring& folder) {
    SelectRegion(region);
    // Never over an existing file: two regions of one name, or a repeated
    // export, give numbered names beside the earlier files.
    const std::wstring path = UniqueFileName(RegionExportFileName(region.Name, ExportExtension(format)), folder);
    host_.ApplyOutputFormat(format);
    // Extension, output settings and save code all come from the same format index: index 1 gives
    // ".mp3" and code 2.
    host_.Editor().SaveFile(path, true, ExportSaveCode(format));
}
