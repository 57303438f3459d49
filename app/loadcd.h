// The Load Audio CD dialog (unit LoadCD, caption "Load Audio CD Track(s)"):
// lists the CD drives, lists the tracks of the audio CD in the chosen drive
// as the ".cda" files Windows shows for it, looks the disc up in the
// internet CD database through its TCddb component (then the tracks show
// their titles), and hands the chosen track back as a TCDItem.
//
// A lookup runs: lookup button -> query -> (match dialog) -> read ->
// "Entry read" -> titles. The button's caption turns while it runs, and
// pressing it again then does nothing. Titles go to the tracks by the
// track number in each file name, and only onto the disc that was looked
// up: a drive changed meanwhile keeps its list.
//
// The slow work (the first drive access, the read request, the filling of
// the titles) runs from messages the dialog posts to itself, never inside
// the event that asks for it.
#pragma once

#include "app/cdtracktexts.h"
#include "cdnet/cddbproto.h"
#include "platform/controls/forms.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TAction;
class TBasicAction;
class TActionList;
class TButton;
class TCddb;
class TComboBox;
class TGroupBox;
class TLabel;
class TListItem;
class TListView;
class TPngSpeedButton;
class TTimer;

// One track of the list: its path (drive letter + ":\" + file name) and
// title ("Track - 01", or the database's).
struct TCDItem {
    std::wstring Path;
    std::wstring Title;
};

// Points cddb at the CD-database server of the settings
// (TGlobalVars::CddbServer: "host" or "host:port", port 80 when it names
// none, the default server when blank) at the path "/~cddb/cddb.cgi" over
// HTTP, with the e-mail address of the settings (TGlobalVars::CddbEmail)
// for the requests' hello. Each lookup takes them anew.
void UseCddbSettings(TCddb& cddb);

class TLoadCDForm : public TForm {
    AE_CLASS(TLoadCDForm, TForm)
public:
    // The dialog's own messages.
    static constexpr UINT WM_FIRSTSELECT = 0xC00;  // select and list the first drive
    static constexpr UINT WM_READ = 0x800;          // WParam: the TCddb
    static constexpr UINT WM_FILLCDDB = 0x1000;     // WParam: the TCddb

    // Makes the controls and the CD-database component (which enumerates the
    // drives and reads the first drive's table of contents; its exceptions
    // pass through), fills the drive list and posts the first selection.
    explicit TLoadCDForm(TComponent* owner);
    ~TLoadCDForm() override;

    TGroupBox* GroupBoxDrive;
    TComboBox* ComboBoxCDROM;
    TButton* ButtonRefresh;
    TGroupBox* GroupBoxTracks;
    TListView* ListViewTracks;
    TPngSpeedButton* ButtonTunefold;
    TLabel* LabelConnect;
    TButton* ButtonLoad;
    TButton* ButtonCancel;
    TCddb* Cddb;
    TActionList* ActionList;
    TAction* ActionRefresh;
    TAction* ActionTunefold;
    TAction* ActionLoad;
    TAction* ActionCancel;
    TTimer* Timer;

    // The selected track's item (owned by its list item), or nullptr.
    const TCDItem* SelectedItem();

    // Whether letter's drive is a CD drive holding a disc labelled exactly
    // "Audio CD".
    static bool IsAudioCD(char letter);
    // Empties the list, then lists the ".cda" files of the current drive
    // ("Track - " + the last two characters of the name before its
    // extension); a drive without an audio CD says so in a message box.
    void ListTracks();
    // The drive box's name of drive index: "CD-ROM n"; a drive that cannot
    // be asked (CdDriveFault) adds its letter and the system's error text.
    std::wstring DriveName(int index);

    void StartLookupAnimation();
    void StopLookupAnimation();
    // Whether a lookup runs (the animation turns).
    bool LookupRunning() const;
    // Sends the query of the current disc to the CD-database host.
    void StartCDDBLookup();

    // Handlers ----------------------------------------------------------------

    void FormCreate(TObject* sender);
    void FormShow(TObject* sender);
    void ComboBoxCDROMChange(TObject* sender);
    void ActionRefreshExecute(TObject* sender);
    void ListViewTracksDblClick(TObject* sender);
    void ActionLoadExecute(TObject* sender);
    void ActionCancelExecute(TObject* sender);
    void ActionTunefoldExecute(TObject* sender);
    void ActionListUpdate(TBasicAction* action, bool& handled);
    void TimerTimer(TObject* sender);
    void CddbMatch(TObject* sender, const TMatchArray& matches, std::int32_t& rightOne);
    void CddbStatusMessage(TObject* sender, const std::wstring& status);
    void CddbDataExchange(TObject* sender, const std::wstring& text);
    void WMRead(TMessage& message);
    void WMFillCDDB(TMessage& message);

    void Dispatch(TMessage& message) override;

private:
    void SelectAndList();
    // Names every entry of the drive box as its drive stands now.
    void NameDrives();
    // True when the current drive can be asked; otherwise says why its
    // tracks cannot be loaded, and the dialog stays open.
    bool CurrentDriveCanLoad();
    void AddTrackItem(char letter, const std::wstring& fileName);
    // Gives item data as its item, freeing the one it had.
    void SetTrackData(TListItem* item, std::unique_ptr<TCDItem> data);
    void ClearTracks();

    // The items of the list's tracks (each list item points at its own).
    std::vector<std::unique_ptr<TCDItem>> trackData_;
    // The identifier of the disc the running lookup asked for.
    std::uint32_t lookupDiscId_ = 0;
};

// The Load Audio CD dialog owned by and centred on owner, shown modally and
// freed; true with the chosen track's path and title when it closed with
// Load and a track selected.
bool RunLoadCDDialog(TCustomForm* owner, std::wstring& path, std::wstring& title);
