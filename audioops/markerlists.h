// Bookmarks and regions: the two long-lived list windows beside the editor
// (Bookmark List, Region List), their rows, the name dialog, the dialog that
// picks a second bookmark, and the region export with its dialog.
//
// The rows mirror the editor's markers: a row keeps the marker's number (the
// editor's 1-based numbering, which edits never change and deletions shift),
// and Select, Go To and the export read the marker's current position from
// the editor, not the row's stored one. The windows reach the main window
// only through IMarkerListHost.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audioeditor2.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"

// --- Rows ---------------------------------------------------------------------

// What both kinds of row share; each row of a list window owns one.
struct TMarkerRow {
    virtual ~TMarkerRow() = default;
    std::wstring Name;
    std::wstring TimeText;
    std::int32_t MarkerNumber = 0;
};

// A row of the Bookmark List: TimeText is the position as FormatMs text.
struct TBookmark : TMarkerRow {
    std::int32_t Position = 0;
};

// A row of the Region List: TimeText is "start-end" as FormatMs texts,
// FileName the file-name part of the document the region was added in.
struct TRegion : TMarkerRow {
    std::wstring FileName;
    std::int32_t StartPos = 0;
    std::int32_t EndPos = 0;
};

// --- What the list windows need of the main window -----------------------------

class IMarkerListHost {
public:
    virtual ~IMarkerListHost() = default;
    // The main window: the dialogs centre on it and it takes the focus before
    // a list acts on the editor.
    virtual TCustomForm* MainWindow() = 0;
    virtual IAudioEditor2& Editor() = 0;
    // Whether a long editor operation is pumping messages (the main window's
    // commands are refused then, and so are the lists').
    virtual bool EditorBusy() = 0;
    // The main window's Play, Save Select Region As and Copy To New.
    virtual void Play() = 0;
    virtual void SaveSelection() = 0;
    virtual void CopyToNew() = 0;
    // Hands the stored settings of export format 0 (WAV), 1 (MP3), 2 (OGG)
    // or 3 (WMA) to the editor with the main window's applier.
    virtual void ApplyOutputFormat(int format) = 0;
};

// --- Dialogs ---------------------------------------------------------------------

// "Enter Bookmark Name" / "Enter Region Name": the caller sets the caption,
// the label and the proposed name. OK closes only when the name, trimmed of
// blanks and control characters at both ends, is not empty; otherwise the
// edit is emptied and focused and "You must enter a name. Please try
// again." is shown. The name itself is kept as typed.
class TAddRegionOrBookmarkForm : public TForm {
    AE_CLASS(TAddRegionOrBookmarkForm, TForm)
public:
    explicit TAddRegionOrBookmarkForm(TComponent* owner);
    TLabel* LabelEnterName;
    TEdit* EditName;
    TButton* btnOK;
    TButton* btnCancel;
    void btnOKClick(TObject* sender);
};

// "Select to Boolmark": the other bookmarks in a drop-down list.
class TSelectToBookmarkForm : public TForm {
    AE_CLASS(TSelectToBookmarkForm, TForm)
public:
    explicit TSelectToBookmarkForm(TComponent* owner);
    TComboBox* ComboBoxBookmark;
    TButton* btnOK;
    TButton* btnCancel;
};

// "Export Region(s)": the export folder (picked with "..."), the format
// (".wav", ".mp3", ".ogg", ".wma") and its settings dialog.
class TExportRegionForm : public TForm {
    AE_CLASS(TExportRegionForm, TForm)
public:
    explicit TExportRegionForm(TComponent* owner);
    TEdit* EditFolder;
    TButton* ButtonFolder;
    TComboBox* ComboBoxFormat;
    TButton* ButtonFormatSettings;
    TButton* btnOK;
    TButton* btnCancel;
    // ExportFolder and ExportFormat (a stored format outside 0..3 reads as 0)
    // into the controls, and back.
    void LoadSettings();
    void StoreSettings();
    // The folder picker; a picked folder is stored at once (it stays even
    // when the dialog is then cancelled).
    void ButtonFolderClick(TObject* sender);
    // The chosen format's settings dialog, centred on this one.
    void ButtonFormatSettingsClick(TObject* sender);
};

// The dialogs the list windows open, as functions so that a test scripts
// their answers. Each answers whether the user confirmed.
struct TMarkerListDialogs {
    // The name dialog with caption (also its label); in, the proposed name;
    // out, the name typed.
    std::function<bool(TCustomForm* owner, const std::wstring& caption, std::wstring& name)> Name;
    // The second bookmark: names in list order; out, the index chosen (-1:
    // none).
    std::function<bool(TCustomForm* owner, const std::vector<std::wstring>& names, int& chosen)> SelectToBookmark;
    // The export dialog: loads the settings, shows, stores them on OK.
    std::function<bool(TCustomForm* owner)> Export;
};
// The real dialogs, each made owned by and centred on owner.
TMarkerListDialogs MarkerListDialogs();
bool RunMarkerNameDialog(TCustomForm* owner, const std::wstring& caption, std::wstring& name);

// The file name (without folder) a region named name exports to with
// extension ext: the characters file names cannot hold (the nine of
// ReplaceInvalidFileNameChars and those below 32) become "_", a name whose
// part before its first dot (trailing blanks ignored) is a device name (CON,
// PRN, AUX, NUL, COM1..COM9, LPT1..LPT9, any case) gets "_" in front, and
// the extension follows.
std::wstring RegionExportFileName(const std::wstring& name, const std::wstring& ext);
// The extension and the editor's save code of export format 0..3 (any other
// value is 0).
std::wstring ExportExtension(int format);
int ExportSaveCode(int format);

// --- The list windows ------------------------------------------------------------

class TBookmarkForm;
class TRegionForm;

// What both list windows share: a report list view (row select, multi-select,
// read-only captions) whose rows own their row objects, the actions with
// their enabling refreshed on idle, column-click sorting, rename (of the row
// and its marker, whose label the waveform draws), delete with the
// renumbering of both lists, select all, help and the bounds kept in
// the settings block. Every action is refused while an export runs or the
// editor is busy.
class TMarkerListForm : public TForm {
    AE_CLASS(TMarkerListForm, TForm)
public:
    // Frees the rows' objects before the list view goes.
    void BeforeDestruction() override;

    TListView* ListView;
    TActionList* ActionList;
    TAction* ActionRename;
    TAction* ActionDelete;
    TAction* ActionSelectAll;
    TAction* ActionHelp;
    // The column last sorted ascending, or -1 (0 when made).
    std::int32_t FSortColumn = 0;
    TMarkerListDialogs Dialogs;

    // Each window knows the other: a deletion renumbers both, and an export
    // of the Region List holds both.
    static void Link(TRegionForm* regions, TBookmarkForm* bookmarks);

    // Shows the window at its stored bounds.
    void ShowAtStoredBounds();
    // Removes every row and frees its object.
    void Clear();
    // The row object of list row index.
    TMarkerRow* Row(int index) const;
    int RowCount() const;
    // Every row whose marker number is above number takes one less.
    void Renumber(std::int32_t number);
    // Whether the actions are refused now (an export runs, the editor is
    // busy).
    bool Blocked() const;
    // The column click: sorts by column, descending when it is the sort
    // column (which becomes -1), else ascending (it becomes the column).
    void SortByColumn(int column);

protected:
    TMarkerListForm(TComponent* owner, IMarkerListHost& host, const std::wstring& caption, std::int32_t* left,
                    std::int32_t* top, std::int32_t* width, std::int32_t* height, const std::wstring& noun);
    void CreateParams(TCreateParams& params) override;
    // An action of the list: a refused call does nothing.
    TAction* MakeAction(const std::wstring& name, const std::wstring& caption, const std::wstring& shortCut,
                        std::function<void()> execute);
    // Appends a row with caption and sub-items, owning row.
    void AppendRow(std::unique_ptr<TMarkerRow> row, const std::vector<std::wstring>& subItems);
    // The Selected row's object (the first selected), or nullptr.
    TMarkerRow* SelectedRow();
    // Focuses the main window and makes the row's marker current.
    IAudioEditor2Markers& CurrentMarker(const TMarkerRow& row);
    virtual void UpdateActions();
    void ActionRenameExecute();
    void ActionDeleteExecute();
    void ActionSelectAllExecute();

    IMarkerListHost& host_;
    TRegionForm* regions_ = nullptr;
    TBookmarkForm* bookmarks_ = nullptr;

private:
    void DeleteRowAndMarker(TListItem* item);
    std::int32_t* left_;
    std::int32_t* top_;
    std::int32_t* width_;
    std::int32_t* height_;
    std::wstring noun_;  // "Bookmark" or "Region"
};

// "Bookmark List": Goto Bookmark, Select To Bookmark, Rename, Delete, Select
// All, Help.
class TBookmarkForm : public TMarkerListForm {
    AE_CLASS(TBookmarkForm, TMarkerListForm)
public:
    TBookmarkForm(TComponent* owner, IMarkerListHost& host);
    TAction* ActionGotoBookmark;
    TAction* ActionSelectToBookmark;
    // Appends the row of bookmark (columns Name and Time; the marker number
    // is a third text without a column).
    void AddRow(std::unique_ptr<TBookmark> bookmark);
    TBookmark* Bookmark(int index) const { return static_cast<TBookmark*>(Row(index)); }
    void ActionGotoBookmarkExecute();
    void ActionSelectToBookmarkExecute();

protected:
    void UpdateActions() override;
};

// "Region List": Select, Rename, Save, Copy To New, Delete, Select All,
// Export Region(s) to Folder, Help; the actions are also on its popup menu.
class TRegionForm : public TMarkerListForm {
    AE_CLASS(TRegionForm, TMarkerListForm)
public:
    TRegionForm(TComponent* owner, IMarkerListHost& host);
    TAction* ActionSelect;
    TAction* ActionSave;
    TAction* ActionCopyToNew;
    TAction* ActionExport;
    TPopupMenu* PopupMenu;
    // Appends the row of region (columns Name, Time and File; the marker
    // number is a fourth text without a column).
    void AddRow(std::unique_ptr<TRegion> region);
    TRegion* Region(int index) const { return static_cast<TRegion*>(Row(index)); }
    // Whether an export is running.
    bool Exporting() const { return exporting_; }
    void ActionSelectExecute();
    void ActionExportExecute();
    // Selects region's marker in the editor (cursor, then the range from the
    // marker's current position and length).
    void SelectRegion(const TRegion& region);
    // Exports one region: selects it, names the file in folder (made unique:
    // an existing file is never replaced), applies the format's settings and
    // saves the selection.
    void ExportRegionItem(const TRegion& region, int format, const std::wstring& folder);

protected:
    void UpdateActions() override;

private:
    bool exporting_ = false;
};
