/*
 * Runs the dialog that picks one track of an audio CD and hands its path and title to the main
 * window. Choosing a drive selects it in the CDDB client and lists the disc's .cda files; the rows
 * point at data that trackData_ owns. A lookup runs through the client's events: a match is
 * chosen, the entry is read, and the titles replace the captions. Steps that follow an event are
 * posted as window messages to be handled later in Dispatch. The animation timer doubles as the
 * flag for a running lookup, so the ways out of a lookup must stop it.
 */
#include "app/loadcd.h"

#include "app/chrome.h"
#include "app/multifoundcddb.h"
#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "audioops/dialogutils.h"
#include "cdnet/cddb.h"
#include "cdnet/spticd.h"
#include "imaging/PngSpeedButton.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cwchar>

namespace {

const wchar_t* const TunefoldCaption = L"Tunefold";
const wchar_t* const NoAudioDiscMessage =
    L"No Audio Disc have been detected. If you do have an Audio-CD inserted but see this message please read the "
    L"Help topic relating to Loading CD Tracks.";
const wchar_t* const ReadFailedMessage = L"Reading CDDB information failed.";
const wchar_t* const ServerFailedMessage =
    L"The operation failed when trying to access the Tunefold Internet server. Please try again later.";

// The lookup animation: each caption and the one that follows it.
const std::array<std::pair<const wchar_t*, const wchar_t*>, 5> AnimationSteps = {{
    {L"Tunefold", L"- Tunefold -"},
    {L"- Tunefold -", L"\\ Tunefold \\"},
    {L"\\ Tunefold \\", L"| Tunefold |"},
    {L"| Tunefold |", L"/ Tunefold /"},
    {L"/ Tunefold /", L"- Tunefold -"},
}};

// The row holds a bare pointer; trackData_ owns the object. The result is null for a row that
// SetTrackData has not yet served, so callers that may meet such a row check it.
TCDItem* ItemOf(TListItem* item) { return static_cast<TCDItem*>(item->Data()); }

}  // namespace

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

TLoadCDForm::TLoadCDForm(TComponent* owner) : TForm(owner) {
    TLoadingBracket loading(this);
    MakeFixedDialog(this, L"Load Audio CD Track(s)", 370, 344);

    ActionList = new TActionList(this);
    ActionList->OnUpdate = [this](TBasicAction* action, bool& handled) { ActionListUpdate(action, handled); };
    ActionRefresh = PlaceAction(this, ActionList, L"ActionRefresh", L"&Refresh",
                                [this](TObject* sender) { ActionRefreshExecute(sender); });
    ActionTunefold = PlaceAction(this, ActionList, L"ActionTunefold", TunefoldCaption,
                                 [this](TObject* sender) { ActionTunefoldExecute(sender); });
    ActionLoad = PlaceAction(this, ActionList, L"ActionLoad", L"&Load",
                             [this](TObject* sender) { ActionLoadExecute(sender); });
    ActionCancel = PlaceAction(this, ActionList, L"ActionCancel", L"&Cancel",
                               [this](TObject* sender) { ActionCancelExecute(sender); });

    GroupBoxDrive = Place<TGroupBox>(this, this, 8, 8, 354, 52);
    GroupBoxDrive->SetCaption(L"CD-ROM &Drive");
    ComboBoxCDROM = PlaceList(this, GroupBoxDrive, {}, 10, 20, 250);
    ComboBoxCDROM->OnChange = [this](TObject* sender) { ComboBoxCDROMChange(sender); };
    ButtonRefresh = PlaceButton(this, GroupBoxDrive, L"&Refresh", 268, 18, mrNone);
    ButtonRefresh->SetAction(ActionRefresh);

    GroupBoxTracks = Place<TGroupBox>(this, this, 8, 66, 354, 236);
    GroupBoxTracks->SetCaption(L"Select &Track(s)");
    ListViewTracks = Place<TListView>(this, GroupBoxTracks, 10, 20, 334, 150);
    ListViewTracks->SetViewStyle(vsReport);
    ListViewTracks->SetReadOnly(true);
    ListViewTracks->SetRowSelect(true);
    ListViewTracks->SetHideSelection(false);
    TListColumn* column = ListViewTracks->Columns()->Add();
    column->SetCaption(L"Track");
    column->SetWidth(280);
    ListViewTracks->OnDblClick = [this](TObject* sender) { ListViewTracksDblClick(sender); };
    ButtonTunefold = Place<TPngSpeedButton>(this, GroupBoxTracks, 10, 178, 120, 26);
    ButtonTunefold->SetFlat(true);
    LoadPngResource(ButtonTunefold->PngImage(), L"CDLOOKUP");
    ButtonTunefold->SetAction(ActionTunefold);
    LabelConnect = Place<TLabel>(this, GroupBoxTracks, 138, 176, 206, 56);
    LabelConnect->SetAutoSize(false);
    LabelConnect->SetWordWrap(true);
    LabelConnect->SetCaption(L"Connected to Tunefold server...");

    ButtonLoad = PlaceButton(this, this, L"&Load", 206, 312, mrOk);
    ButtonLoad->SetAction(ActionLoad);
    ButtonLoad->SetDefault(true);
    ButtonCancel = PlaceButton(this, this, L"&Cancel", 287, 312, mrCancel);
    ButtonCancel->SetAction(ActionCancel);
    ButtonCancel->SetCancel(true);

    Timer = new TTimer(this);
    // Off until a lookup starts, because LookupRunning reads this very flag. At 300 ms a step, the
    // four turning captions repeat every 1.2 seconds.
    Timer->SetEnabled(false);
    Timer->SetInterval(300);
    Timer->OnTimer = [this](TObject* sender) { TimerTimer(sender); };

    // The client with the values of the dialog's design.
    Cddb = new TCddb(this);
    Cddb->InternalTOCRetrieve = true;
    Cddb->LocalCDDBPath = L".\\";
    Cddb->LocalCDDBDLLPath = L".\\";
    Cddb->SetLocalCDDBType(lctWIN);
    Cddb->SetNoteToUser("vosslane");
    Cddb->EmailUser = Latin1Bytes(TGlobalVars::CddbEmail);
    Cddb->EmailSubmit = CddbEmailSubmit;
    Cddb->EmailTestSubmit = CddbEmailTestSubmit;
    // This path, the server type and the user's address are set again by UseCddbSettings before a
    // query, which also supplies the server and its port. A change made only here does not reach a
    // lookup.
    Cddb->ServerAdditionalAddr = "/~cddb/cddb.cgi";
    Cddb->ServerType = HTTP;
    Cddb->SetProxyPort("80");
    Cddb->SubmissionType = TEST;
    Cddb->MailServerPort = "smtp";
    Cddb->ClientName = "vosslane";
    Cddb->ClientVersion = "2.0";
    Cddb->ClientComments = "vosslane";
    Cddb->OnStatusMessage = [this](TObject* sender, const std::wstring& status) { CddbStatusMessage(sender, status); };
    Cddb->OnDataExchange = [this](TObject* sender, const std::wstring& text) { CddbDataExchange(sender, text); };
    Cddb->OnMatch = [this](TObject* sender, const TMatchArray& matches, std::int32_t& rightOne) {
        CddbMatch(sender, matches, rightOne);
    };

    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    OnShow = [this](TObject* sender) { FormShow(sender); };
    loading.Finish();
}

TLoadCDForm::~TLoadCDForm() {
    // The client's events must not reach the controls while they are freed.
    Cddb->OnStatusMessage = nullptr;
    Cddb->OnDataExchange = nullptr;
    Cddb->OnMatch = nullptr;
}

void TLoadCDForm::FormCreate(TObject*) {
    // The names go in by drive index, so a row of the combo box and an entry of DriveList share
    // their number. SelectAndList and NameDrives rely on that; sorting or filtering the box would
    // select the wrong drive.
    for (int i = 0; i < Cddb->DriveList.DriveCount; ++i) ComboBoxCDROM->Items()->Add(DriveName(i));
    if (ComboBoxCDROM->Items()->Count() > 0) {
        ComboBoxCDROM->SetItemIndex(0);
        // Posted, so that the first listing, which may show a message, waits until the creation
        // handler has returned. With no drive in the box there is nothing to select and the list
        // stays empty.
        PostMessageW(Handle(), WM_FIRSTSELECT, 0, 0);
    }
    // Brings the caption, the label and the timer to their idle state; the label was given its
    // text in the constructor and would otherwise show before any lookup.
    StopLookupAnimation();
}

void TLoadCDForm::FormShow(TObject*) { FixDialogFont(this); }

// ---------------------------------------------------------------------------
// Drives and tracks
// ---------------------------------------------------------------------------

bool TLoadCDForm::IsAudioCD(char letter) {
    // The letter goes through unsigned char so that a value above 127 is not sign-extended into a
    // different wide character. For D the root is "D:\".
    const wchar_t root[] = {static_cast<wchar_t>(static_cast<unsigned char>(letter)), L':', L'\\', 0};
    if (GetDriveTypeW(root) != DRIVE_CDROM) return false;
    wchar_t label[64] = {};
    // This fails when the drive has no readable disc, which counts as no audio CD. After it the
    // volume label must equal "Audio CD" exactly, letter case included.
    if (!GetVolumeInformationW(root, label, 64, nullptr, nullptr, nullptr, nullptr, 0)) return false;
    return std::wcscmp(label, L"Audio CD") == 0;
}

void TLoadCDForm::SelectAndList() {
    // The drive is selected first because ListTracks asks the client for the current letter, not
    // the combo box. The names are renewed in between, as a drive's fault may have come or gone
    // since the last time.
    Cddb->SelectDrive(ComboBoxCDROM->ItemIndex());
    NameDrives();
    ListTracks();
}

// A usable drive at index 0 is "CD-ROM 1". With a fault on drive D it becomes "CD-ROM 1 (D:) - "
// followed by the system's text for the error, so the user sees the reason before choosing it.
std::wstring TLoadCDForm::DriveName(int index) {
    const std::wstring number = L"CD-ROM " + std::to_wstring(index + 1);
    const char letter = Cddb->DriveList.Drives[index].DriveLetter;
    const DWORD fault = CdDriveFault(letter);
    if (fault == 0) return number;
    return Format(L"%s (%s:) - %s", {number, std::wstring(1, static_cast<wchar_t>(static_cast<unsigned char>(letter))),
                                     SysErrorMessage(fault)});
}

void TLoadCDForm::NameDrives() {
    TStrings* items = ComboBoxCDROM->Items();
    const int selected = ComboBoxCDROM->ItemIndex();
    bool renamed = false;
    for (int i = 0; i < items->Count() && i < Cddb->DriveList.DriveCount; ++i) {
        const std::wstring name = DriveName(i);
        // Unchanged names are left alone, so a refresh that finds nothing new does not touch the
        // box. The selection is saved before the loop and put back after a rename, since replacing
        // an item's text can lose it.
        if (items->Strings(i) == name) continue;
        items->SetStrings(i, name);
        renamed = true;
    }
    if (renamed) ComboBoxCDROM->SetItemIndex(selected);
}

// Reports the reason itself when it returns false, so callers just keep the dialog open. It tests
// the client's current drive, the one whose tracks are listed.
bool TLoadCDForm::CurrentDriveCanLoad() {
    const char letter = Cddb->CurrentDriveLetter();
    const DWORD fault = CdDriveFault(letter);
    if (fault == 0) return true;
    const std::wstring drive(1, static_cast<wchar_t>(static_cast<unsigned char>(letter)));
    // Two kinds of fault are told apart: a system that does not know the CD control codes, and a
    // device that cannot be opened. The system's own error text follows in brackets either way.
    const wchar_t* why = IsUnknownControlError(fault) ? L"the system has no CD control codes for it"
                                                      : L"its device cannot be opened";
    ShowErrorMessage(Format(L"The tracks of drive %s: cannot be loaded: %s (%s).", {drive, why, SysErrorMessage(fault)}));
    return false;
}

void TLoadCDForm::ListTracks() {
    // Cleared before the disc is checked, so that the tracks of the previous disc do not stay
    // selectable when the new one is rejected.
    ClearTracks();
    const char letter = Cddb->CurrentDriveLetter();
    if (!IsAudioCD(letter)) {
        ShowErrorMessage(NoAudioDiscMessage);
        return;
    }
    const std::wstring pattern = std::wstring(1, static_cast<wchar_t>(static_cast<unsigned char>(letter))) + L":\\*.cda";
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    // An audio disc without a matching file leaves the list empty, without a message. Returning
    // here also keeps the invalid handle away from FindClose.
    if (search == INVALID_HANDLE_VALUE) return;
    // The rows go in with the list's redraw off: it sets its scroll bars
    // and paints once, after the last.
    TListItems* items = ListViewTracks->Items();
    items->BeginUpdate();
    const TScopeGuard endUpdate([items] { items->EndUpdate(); });
    do {
        AddTrackItem(letter, found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

void TLoadCDForm::AddTrackItem(char letter, const std::wstring& fileName) {
    auto data = std::make_unique<TCDItem>();
    // For drive D and a file Track01.cda the path is "D:\Track01.cda". WMFillCDDB later takes the
    // file name back out of it to find the track's number.
    data->Path = std::wstring(1, static_cast<wchar_t>(static_cast<unsigned char>(letter))) + L":\\" + fileName;
    data->Title = L"Track - " + CdTrackSuffix(fileName);
    TListItem* item = ListViewTracks->Items()->Add();
    item->SetCaption(data->Title);
    SetTrackData(item, std::move(data));
}

void TLoadCDForm::SetTrackData(TListItem* item, std::unique_ptr<TCDItem> data) {
    // The bare pointer is taken before the move empties data; it is what the row gets at the end.
    TCDItem* value = data.get();
    // Looks for the object the row points at now. A row that has one gets it replaced in place,
    // which frees the old object, so pointers to it must not be used after this call; a new row
    // matches nothing and its data is appended.
    auto owned = std::find_if(trackData_.begin(), trackData_.end(),
                              [item](const std::unique_ptr<TCDItem>& d) { return d.get() == item->Data(); });
    if (owned != trackData_.end())
        *owned = std::move(data);
    else
        trackData_.push_back(std::move(data));
    item->SetData(value);
}

void TLoadCDForm::ClearTracks() {
    // Rows go before their data, so that no row is left pointing at a freed object.
    ListViewTracks->Items()->Clear();
    trackData_.clear();
}

const TCDItem* TLoadCDForm::SelectedItem() {
    TListItem* item = ListViewTracks->Selected();
    return item ? ItemOf(item) : nullptr;
}

void TLoadCDForm::ComboBoxCDROMChange(TObject*) { SelectAndList(); }

void TLoadCDForm::ActionRefreshExecute(TObject*) { SelectAndList(); }

void TLoadCDForm::ListViewTracksDblClick(TObject*) {
    // The selection is tested first, so a double click on empty space does nothing and cannot
    // raise the drive's error message.
    if (ListViewTracks->Selected() && CurrentDriveCanLoad()) SetModalResult(mrOk);
}

void TLoadCDForm::ActionLoadExecute(TObject*) {
    // The Load button has set its modal result already.
    SetModalResult(ListViewTracks->Selected() && CurrentDriveCanLoad() ? mrOk : mrNone);
}

// Nothing to do here: the button carries mrCancel, and that result ends the dialog.
void TLoadCDForm::ActionCancelExecute(TObject*) {}

// Load follows the selection, so it is disabled again after a refresh has emptied the list.
void TLoadCDForm::ActionListUpdate(TBasicAction*, bool&) { ActionLoad->SetEnabled(ListViewTracks->Selected() != nullptr); }

// ---------------------------------------------------------------------------
// The lookup
// ---------------------------------------------------------------------------

void TLoadCDForm::ActionTunefoldExecute(TObject*) {
    // A second press while a lookup runs would abort it, and the aborted
    // request's late end would then be taken for the new one's.
    if (LookupRunning()) return;
    // The disc is tested afresh, as it may have been taken out since the list was filled. Without
    // an audio CD the press is ignored silently.
    if (!IsAudioCD(Cddb->CurrentDriveLetter())) return;
    StartCDDBLookup();
    StartLookupAnimation();
}

bool TLoadCDForm::LookupRunning() const { return Timer->Enabled(); }

void TLoadCDForm::StartLookupAnimation() {
    ActionTunefold->SetCaption(TunefoldCaption);
    Timer->SetEnabled(true);
    LabelConnect->SetVisible(true);
}

void TLoadCDForm::StopLookupAnimation() {
    Timer->SetEnabled(false);
    ActionTunefold->SetCaption(TunefoldCaption);
    LabelConnect->SetVisible(false);
}

void TLoadCDForm::TimerTimer(TObject*) {
    // The step is found from the caption shown, with no counter kept. The plain caption comes
    // first and once: from "/ Tunefold /" the cycle goes back to "- Tunefold -".
    // StartLookupAnimation sets the plain one because an unlisted caption would never move.
    const std::wstring& caption = ActionTunefold->Caption();
    for (const auto& [from, to] : AnimationSteps) {
        if (caption == from) {
            ActionTunefold->SetCaption(to);
            // Leaving at once matters: caption is a reference, and if it follows the new text, the
            // loop would match the next entry too and run through the whole cycle in one tick.
            return;
        }
    }
}

void UseCddbSettings(TCddb& cddb) {
    // The setting holds server and port in one text, which is split into the client's two fields.
    // Since this runs at the start of a lookup, changed settings count without reopening the
    // dialog.
    SplitCddbServer(Latin1Bytes(TGlobalVars::CddbServer), cddb.ServerAddr, cddb.ServerPort);
    cddb.ServerAdditionalAddr = "/~cddb/cddb.cgi";
    cddb.ServerType = HTTP;
    cddb.EmailUser = Latin1Bytes(Trim(TGlobalVars::CddbEmail));
}

void TLoadCDForm::StartCDDBLookup() {
    // Any earlier request is ended before the settings change. The disc's id is noted before the
    // query goes out, so that WMFillCDDB can tell whether the answer still belongs to the disc in
    // the drive.
    Cddb->AbortRequest();
    lookupDiscId_ = ComputeDiscId(Cddb->CDInfo.TOC);
    UseCddbSettings(*Cddb);
    Cddb->QueryCD();
}

void TLoadCDForm::CddbMatch(TObject* sender, const TMatchArray& matches, std::int32_t& rightOne) {
    // Stands for "no match chosen" and remains when the dialog is cancelled. OK with no row
    // selected ends the same way, as the list's index is then -1.
    rightOne = -1;
    std::unique_ptr<TMatchForm, TObjectFree> form(TCustomForm::Make<TMatchForm>(this));
    CenterOnOwner(form.get(), this);
    for (const std::wstring& line : matches)
        if (!line.empty()) form->LstMatches->Items()->Add(MatchLineText(line));
    if (form->ShowModal() == mrOk) rightOne = form->LstMatches->ItemIndex();
    form.reset();
    // Without a chosen match the lookup ends here: nothing further would
    // stop the animation.
    if (rightOne == -1) {
        StopLookupAnimation();
        return;
    }
    // Posted because the client gets rightOne only when this handler returns; reading the entry
    // from in here would start before the choice is known.
    PostMessageW(Handle(), WM_READ, reinterpret_cast<WPARAM>(sender), 0);
}

void TLoadCDForm::CddbStatusMessage(TObject*, const std::wstring& status) {
    // States 5, 13 and 16 end the animation, and the last two also show an error. Other states
    // leave it running, as more messages are to come.
    switch (Cddb->State) {
    case 5: StopLookupAnimation(); break;
    case 13:
        StopLookupAnimation();
        ShowErrorMessage(ReadFailedMessage);
        break;
    case 16:
        ShowErrorMessage(ServerFailedMessage);
        StopLookupAnimation();
        break;
    default: break;
    }
    if (status == TCustomCddb::EntryReadText) {
        StopLookupAnimation();
        // The titles are filled in from the message queue, after the client has returned from this
        // event.
        PostMessageW(Handle(), WM_FILLCDDB, reinterpret_cast<WPARAM>(Cddb), 0);
    }
    LabelConnect->SetCaption(L"Connected to Tunefold server, please wait ... \n\rStatus: " + LowerCase(status) + L" ...");
}

void TLoadCDForm::CddbDataExchange(TObject*, const std::wstring&) {}

void TLoadCDForm::WMRead(TMessage&) {
    // The state is tested again because the client may have moved on between the posting and the
    // handling of the message, for example through an abort.
    if (Cddb->State == 3 || Cddb->State == 4) Cddb->ReadCDInfo();
}

void TLoadCDForm::WMFillCDDB(TMessage&) {
    // The entry is of the disc that was looked up; the drive (or the disc in
    // it) may have changed since, and the titles are not the new disc's.
    if (ComputeDiscId(Cddb->CDInfo.TOC) != lookupDiscId_) return;
    const TStringArray& titles = Cddb->GetCDInfo()->TrackTitles;
    TListItems* items = ListViewTracks->Items();
    for (int i = 0; i < items->Count(); ++i) {
        TListItem* item = items->Item(i);
        const TCDItem* old = ItemOf(item);
        // The track number of the file name picks the title, so that a list
        // not in track order, or not starting at track 1, gets each its own.
        const std::wstring path = old ? old->Path : std::wstring();
        const std::size_t slash = path.rfind(L'\\');
        // A file name with number 3 gives slot 2, as the titles count from 0. A path without a
        // backslash is taken as the file name itself.
        int slot = CdTrackNumber(slash == std::wstring::npos ? path : path.substr(slash + 1)) - 1;
        // A name without a usable track number falls back to the row's position.
        if (slot < 0) slot = i;
        // Beyond the client's title table there is nothing to read; such a row keeps its caption
        // and data.
        if (slot >= MaxCddbTracks) continue;
        auto data = std::make_unique<TCDItem>();
        // path is a copy, made before SetTrackData frees the object that old points to.
        data->Path = path;
        data->Title = titles[static_cast<std::size_t>(slot)];
        item->SetCaption(data->Title);
        SetTrackData(item, std::move(data));
    }
}

void TLoadCDForm::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_FIRSTSELECT:
        // The window is shown before the listing, so that a message about a missing disc appears
        // over a visible dialog.
        Show();
        SelectAndList();
        return;
    case WM_READ: WMRead(message); return;
    case WM_FILLCDDB: WMFillCDDB(message); return;
    case WM_DEVICECHANGE:
        TForm::Dispatch(message);
        // Two of the device events list the tracks again for the drive chosen in the box; the
        // others go no further than the base class, which has already had the message.
        if (message.WParam == 0x8000 || message.WParam == 0x8004) ComboBoxCDROMChange(this);
        return;
    default: break;
    }
    TForm::Dispatch(message);
}

// ---------------------------------------------------------------------------
// The main window's use
// ---------------------------------------------------------------------------

bool RunLoadCDDialog(TCustomForm* owner, std::wstring& path, std::wstring& title) {
    std::unique_ptr<TLoadCDForm, TObjectFree> form(TCustomForm::Make<TLoadCDForm>(owner));
    CenterOnOwner(form.get(), owner);
    if (form->ShowModal() != mrOk) return false;
    const TCDItem* item = form->SelectedItem();
    // On a false return path and title keep the caller's values.
    if (!item) return false;
    // Both texts are copied out while the form is alive; the item belongs to it and is freed with
    // it on return.
    path = item->Path;
    title = item->Title;
    return true;
}
