#include "app/mainform.h"

#include <shellapi.h>

#include <algorithm>
#include <ctime>

#include "app/editions.h"
#include "app/maincommands.h"
#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "appmodel/htmlhelp_decl.h"
#include "appmodel/outputformats.h"
#include "appmodel/shortcutsfile.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/extctrls.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/scopeguard.h"
#include "platform/controls/shell.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/sysutils.h"

namespace {

// The companion program started after start-up (none ships; a missing one
// shows nothing).
constexpr const wchar_t* CompanionProgramName = L"audiocompanion.exe";

constexpr int kModified = 10;

// The smallest size of the window at its first start.
constexpr int kFirstRunWidth = 990;
constexpr int kFirstRunHeight = 450;
constexpr int kOriginal = 11;

const int kConvertRates[] = {96000, 88200, 48000, 44100, 32000, 22050, 16000, 11025, 8000, 6000};

// The save format code of an extension (lower case), 0 for none of the four.
int SaveCode(const std::wstring& ext) {
    if (ext == L".wav") return 1;
    if (ext == L".mp3") return 2;
    if (ext == L".ogg") return 6;
    if (ext == L".wma") return 11;
    return 0;
}

std::wstring RateText(int rate) {
    switch (rate) {
        case 6000: return L"6,000 Hz";
        case 8000: return L"8,000 Hz";
        case 11025: return L"11,025 Hz";
        case 12000: return L"12,000 Hz";
        case 16000: return L"16,000 Hz";
        case 22050: return L"22,050 Hz";
        case 24000: return L"24,000 Hz";
        case 32000: return L"32,000 Hz";
        case 44100: return L"44,100 Hz";
        case 48000: return L"48,000 Hz";
        case 88200: return L"88,200 Hz";
        case 96000: return L"96,000 Hz";
        default: return L"No Frequency Info";
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Creation, show and close
// ---------------------------------------------------------------------------

void TMainForm::ApplyEdition() {
    const TEdition* edition = FindEdition(Application->Title());
    if (!edition) return;
    for (const TMainCommand& c : MainCommands()) {
        if (!c.Program) continue;
        Act(c.Name)->SetVisible(edition->CompanionTools);
        chrome_->SetItemVisible(BarItemName(c), edition->CompanionTools);
    }
    TGlobalVars::HomePageUrl = edition->HomePageUrl;
    TGlobalVars::SupportUrl = edition->SupportUrl;
    TGlobalVars::CompanyHomeUrl = edition->CompanyHomeUrl;
}

void TMainForm::FormCreate() {
    SetCaption(Application->Title() + L" " + ReadEditionValue(L"Version"));
    ApplyEdition();
    FFileOpened = false;
    FClipboardFilled = false;
    FClipboardLength = 0;
    FFileName.clear();

    // The application's message and hint hooks.
    previousMessageHook_ = Application->OnMessage;
    Application->OnMessage = [this](MSG& msg, bool& handled) { handled = ApplicationMessageFilter(msg); };
    Application->OnHint = [this](TObject*) { ShowApplicationHint(); };
    hooksInstalled_ = true;
    AcceptDroppedFiles(Handle());

    // Folders and the settings block's defaults.
    TGlobalVars::UserDataFolder =
        AddTrailingBackslash(AddTrailingBackslash(ShellFolderPath(L"AppData")) + Application->Title());
    if (!DirectoryExists(TGlobalVars::UserDataFolder)) ForceDirectories(TGlobalVars::UserDataFolder);
    TGlobalVars::TempFolder = std::wstring(1, DriveWithMostFreeSpace()) + L":\\temp\\";
    TGlobalVars::LastOpenDir = ShellFolderPath(L"My Music");
    SetDefaultSettings();

    const bool settingsFound = LoadSettings();
    // The window's place is stored only when it closes, so a first run
    // that never closed (ended by a crash or killed) leaves settings
    // without one; the next start places the windows as a first run does.
    if (!settingsFound || !FormPositionStored(L"FormPos")) {
        // First run: the window opens centred on the work area, at least
        // 990 x 450 and otherwise 80 % of the work area in each direction
        // (never more than the work area), so that the toolbars and the
        // command panel's favorites show whole; the list windows at its
        // bottom-right corner. What the user makes of it is kept from then
        // on (LoadFormPosition below).
        const TRect work = Screen->WorkAreaRect();
        const int workWidth = work.right - work.left, workHeight = work.bottom - work.top;
        SetWidth(std::min(workWidth, std::max(kFirstRunWidth, workWidth * 4 / 5)));
        SetHeight(std::min(workHeight, std::max(kFirstRunHeight, workHeight * 4 / 5)));
        SetTop(work.top + (workHeight - Height()) / 2);
        SetLeft(work.left + (workWidth - Width()) / 2);
        TGlobalVars::RegionFormLeft = Left() + Width() - TGlobalVars::RegionFormWidth;
        TGlobalVars::RegionFormTop = Top() + Height() - TGlobalVars::RegionFormHeight;
        TGlobalVars::BookmarkFormLeft = Left() + Width() - TGlobalVars::BookmarkFormWidth;
        TGlobalVars::BookmarkFormTop = Top() + Height() - TGlobalVars::BookmarkFormHeight;
    }
    // The favorites a user may have edited in such a run are kept.
    if (!settingsFound) WriteDefaultFavoritesFile();
    const std::wstring mru = TGlobalVars::UserDataFolder + L"MRUList201202.dat";
    if (FileExists(mru)) {
        TStringList lines;
        lines.LoadFromFile(mru);
        // An empty line (the file may be edited by hand) names no file; as
        // an entry it would be chosen as "" and take the newest real entry
        // with it when removed. The list keeps the first lines up to its
        // capacity, as an addition leaves it ("-" counts as a line): every
        // line kept becomes an entry of the File menu, and a file of
        // thousands of lines would make the menu take seconds to open.
        const int capacity = chrome_->RecentFilesCapacity();
        std::vector<std::wstring> files;
        for (int i = 0; i < lines.Count() && (capacity <= 0 || static_cast<int>(files.size()) < capacity); ++i)
            if (!lines[i].empty()) files.push_back(lines[i]);
        chrome_->SetRecentFiles(files);
    }
    LoadShortcutsAndFavorites();
    timerRewind_->SetEnabled(false);
    timerForword_->SetEnabled(false);

    const std::wstring hintFont = Screen->HintFont()->Name();
    ReplaceFontName(this, L"Tahoma", hintFont);
    ApplyCommandPanelFont(hintFont);

    SetCommandChecked(TCommandId::ActionShowCommandBar, TGlobalVars::CommandBarVisible);
    SetCommandChecked(TGlobalVars::CommandBarLeft ? TCommandId::ActionBarOntheLeft : TCommandId::ActionBarOntheRight,
                      true);
    chrome_->SetCommandPanelVisible(TGlobalVars::CommandBarVisible);
    chrome_->SetCommandPanelLeft(TGlobalVars::CommandBarLeft);
    chrome_->SetActiveGroupIndex(TGlobalVars::BarQuickShowIndex);

    LoadFormPosition(L"FormPos", this);
    SetupEditorDisplay();
    FVerticalZoom = 100;
    // The level meters, right of the waveform: each aligned right and 7
    // wide, the right one placed after the left one (taller than wide, both
    // are vertical bars).
    auto* leftBar = dynamic_cast<TControl*>(FindComponent(L"LeftBar"));
    auto* rightBar = dynamic_cast<TControl*>(FindComponent(L"RightBar"));
    if (leftBar && rightBar) {
        const int editorRight = editorControl_->Left() + editorControl_->Width();
        leftBar->SetAlign(alRight);
        leftBar->SetLeft(editorRight);
        leftBar->SetWidth(7);
        rightBar->SetAlign(alRight);
        rightBar->SetLeft(editorRight + leftBar->Width());
        rightBar->SetWidth(7);
    }
    for (int i = 0; i < 4; ++i) chrome_->SetZoomButtonImage(i, i == 3 ? 7 : i);
    ResetStatusPanels();
    FitStatusPanels();
    chrome_->OnRecentFileClick = [this](const std::wstring& file) { RecentFileClick(file); };
    chrome_->OnFavoriteLinkClick = [this](int position) { dxNavBarFLinkClick(position); };
    // The four position panels: a click pops the selection menu up, a
    // double click selects by typed times when there is audio.
    auto positionPanel = [](int bar, int panel) {
        return (bar == 1 && (panel == 2 || panel == 3)) || (bar == 2 && (panel == 1 || panel == 2));
    };
    chrome_->OnPanelClick = [this, positionPanel](int bar, int panel) {
        if (positionPanel(bar, panel)) chrome_->PopupFromCursorPos(L"dxRibbonPopupMenuSelect");
    };
    chrome_->OnPanelDblClick = [this, positionPanel](int bar, int panel) {
        if (positionPanel(bar, panel) && editor_->GetPosition().GetLength() > 0)
            RunCommand(TCommandId::ActionSelectSpecifiedTime);
    };
    editor_->OnBlockOperation = [this](int percent) { AudioEditorBlockOperation(percent); };
    editor_->OnEndOperation = [this] { AudioEditorEndOperation(); };
    editor_->OnDblClick = [this] { RunCommand(TCommandId::ActionSelectAll); };
    BindEditorEvents();
}

void TMainForm::SetupEditorDisplay() {
    AudioFont font;
    font.Name = L"Tahoma";
    font.Size = 7;
    font.Color = 16309416;
    editor_->ScaleX().SetFont(font);
    editor_->ScaleY().SetFont(font);
    editor_->ScaleX().SetOptionValue(0);
    editor_->ScaleY().SetOptionValue(0);
    editor_->SetTypeBorder(kBorderFlat);
    IAudioEditor2Colors& c = editor_->Colors();
    c.SetColor9(6553600);
    c.SetColor14(6553600);
    c.SetColor13(16777215);
    c.SetColor11(0);
    c.SetColor2(13107200);
    c.SetColor5(13107200);
    c.SetColor4(0);
    c.SetColor3(0);
    c.SetColor8(0);
    c.SetColor10(0);
    c.SetColor7(255);
    c.SetColor12(0);
    c.SetColor6(16777215);
    c.SetColor1(0);
    c.SetColor15(5738203);
    c.SetColor16(5738203);
    c.SetColor17(5738203);
    chrome_->SetMeterPercent(0, 0);
    chrome_->SetMeterPercent(1, 0);

    // The view keys of the settings file.
    switch (ReadSettingInteger(L"Horizontal", L"Format", 2)) {
        case 1: RunCommand(TCommandId::ActionHorizontalFormatSample); break;
        case 2: RunCommand(TCommandId::ActionHorizontalFormatDecimcal); break;
        default: break;
    }
    bool visible = ReadSettingBool(L"Horizontal", L"Visible", true);
    SetCommandChecked(TCommandId::ActionHorizontalFormatVisible, visible);
    editor_->ScaleX().SetVisible(visible);
    switch (ReadSettingInteger(L"Vertical", L"Format", 3)) {
        case 1: RunCommand(TCommandId::ActionVerticalFormatSample); break;
        case 2: RunCommand(TCommandId::ActionVerticalFormatNormalized); break;
        case 3: RunCommand(TCommandId::ActionVerticalFormatDecibel); break;
        default: break;
    }
    visible = ReadSettingBool(L"Vertical", L"Visible", true);
    SetCommandChecked(TCommandId::ActionVerticalFormatVisiable, visible);
    editor_->ScaleY().SetVisible(visible);
    switch (ReadSettingInteger(L"WaveMode", L"Mode", 1)) {
        case 1: RunCommand(TCommandId::ActionWaveformMode); break;
        case 2: RunCommand(TCommandId::ActionSpectralMode); break;
        default: break;
    }
    if (ReadSettingBool(L"System", L"CommandBarOnTheLeft", true)) RunCommand(TCommandId::ActionBarOntheLeft);
    else RunCommand(TCommandId::ActionBarOntheRight);
    // The command and its button show the panel's state (they were set
    // before from the settings block's default).
    bool show = ReadSettingBool(L"System", L"ShowCommandBar", true);
    SetCommandChecked(TCommandId::ActionShowCommandBar, show);
    chrome_->SetCommandPanelVisible(show);
}

void TMainForm::ApplyCommandPanelFont(const std::wstring& fontName) { chrome_->SetCommandPanelFont(fontName); }

void TMainForm::ResetStatusPanels() {
    chrome_->SetPanelText(1, 0, L"Channel");
    chrome_->SetPanelText(1, 1, L"Length");
    chrome_->SetPanelText(1, 2, L"View Start");
    chrome_->SetPanelText(1, 3, L"View End");
    chrome_->SetPanelText(1, 4, L"");
    chrome_->SetPanelText(2, 0, L"Modified");
    chrome_->SetPanelText(2, 1, L"Select Start");
    chrome_->SetPanelText(2, 2, L"Select End");
    chrome_->SetPanelText(2, 3, L"Format Description");
}

// Each panel but the last is as wide as the longest text the window writes
// into it (times up to 99:59:59.999), so that none is cut and the last
// panels, which take the rest of their bars, keep the room for the hints
// and the format description.
void TMainForm::FitStatusPanels() {
    const std::wstring time = FormatMs(((99 * 60 + 59) * 60 + 59) * 1000 + 999);
    chrome_->FitPanel(1, 0, {L"Channel", L"Mono", L"Stereo", L"No Channels Info"});
    chrome_->FitPanel(1, 1, {L"Length", time});
    chrome_->FitPanel(1, 2, {L"View Start: " + time});
    chrome_->FitPanel(1, 3, {L"View End: " + time});
    chrome_->FitPanel(2, 0, {L"Modified", L"Original"});
    chrome_->FitPanel(2, 1, {L"Select Start: " + time});
    chrome_->FitPanel(2, 2, {L"Select End: " + time});
}

void TMainForm::TimerAfterShowTimer() {
    timerAfterShow_->SetEnabled(false);
    if (!parts_.Parameters.empty()) {
        const std::wstring& p = parts_.Parameters[0];
        if (!FileExists(p) || !IsSupportedAudioExt(ExtractFileExt(p)) || !OpenAudioFile(p)) return;
    }
    if (TGlobalVars::ShowStartDialog && parts_.Parameters.empty()) ShowWelcome();
    // The companion program of the program folder; whether it starts is not
    // examined.
    ShellOpen(IncludeTrailingBackslash(ExtractFilePath(Application->ExeName())) + CompanionProgramName, L"", L"",
              Handle(), SW_SHOWNORMAL);
}

bool TMainForm::ApplicationMessageFilter(MSG& msg) {
    if (!editorControl_->HandleAllocated() || msg.hwnd != editorControl_->Handle()) return false;
    switch (msg.message) {
        case WM_RBUTTONDOWN: return true;
        case WM_RBUTTONUP: {
            POINT p{};
            GetCursorPos(&p);
            chrome_->Popup(L"PopupMenu", p.x, p.y);
            return true;
        }
        // The left double-click passes, so that the editor's double-click
        // event selects all.
        default: return false;
    }
}

void TMainForm::ShowApplicationHint() { chrome_->SetPanelText(1, 4, Application->Hint()); }

bool TMainForm::FormCloseQuery() {
    // One close request at a time: the question's loop handles the requests
    // that arrive while it is up (a program closing every window of this
    // one, whose bar windows pass the request on to this form), and each
    // would open a question of its own.
    if (closeQueryOpen_) return false;
    closeQueryOpen_ = true;
    const TScopeGuard endQuery([this] { closeQueryOpen_ = false; });
    StopPlayback();
    if (editorTag_ == kModified) return SavePrompt();
    return Application->MessageBox(L"Are you sure you want to exit " + Application->Title() + L"?",
                                   Application->Title(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void TMainForm::FormClose() {
    // Every step runs, whatever failed before it; the failures are reported
    // once all steps have run.
    std::vector<std::wstring> failures;
    auto step = [&failures](const std::function<void()>& fn) {
        try {
            fn();
        } catch (const Exception& e) {
            failures.push_back(e.Message());
        } catch (const std::exception& e) {
            failures.push_back(UTF8Decode(e.what()));
        }
    };
    step([this] { SaveFormPosition(L"FormPos", this); });
    step([this] {
        TStringList lines;
        for (const std::wstring& f : chrome_->RecentFiles()) lines.Add(f);
        lines.SaveToFile(TGlobalVars::UserDataFolder + L"MRUList201202.dat");
    });
    step([this] { TGlobalVars::BarQuickShowIndex = chrome_->ActiveGroupIndex(); });
    step([] { SaveSettings(); });
    for (const std::wstring& message : failures) Application->ShowException(Exception(message));
}

void TMainForm::EndSession() {
    if (sessionEnded_) return;
    sessionEnded_ = true;
    TCloseAction action = caHide;
    DoClose(action);
    chrome_->StoreLayout();
    Application->Terminate();
}

void TMainForm::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case WM_DROPFILES: {
            TBusyCursor busy;
            DropFiles(TakeDroppedFiles(reinterpret_cast<HDROP>(message.WParam)));
            message.Result = 0;
            return;
        }
        // The session ends as the close box ends the program: the same
        // question first (a modified document may be saved, or the end
        // refused), then, once the session really ends, the close handling.
        case WM_QUERYENDSESSION: message.Result = CloseQuery() ? TRUE : FALSE; return;
        case WM_ENDSESSION:
            if (message.WParam) EndSession();
            message.Result = 0;
            return;
        default: break;
    }
    TForm::Dispatch(message);
}

void TMainForm::DropFiles(const std::vector<std::wstring>& files) {
    TBusyCursor busy;
    if (files.size() != 1) return;
    const std::wstring& f = files[0];
    if (DirectoryExists(f)) return;
    if (FileExists(f) && IsSupportedAudioExt(ExtractFileExt(f))) OpenAudioFile(f);
}

// ---------------------------------------------------------------------------
// Document cycle
// ---------------------------------------------------------------------------

bool TMainForm::IsPlaying() const {
    const int state = editor_->PlayState();
    return state == 1 || state == 2 || state == 5;
}

void TMainForm::StopPlayback() {
    if (IsPlaying()) editor_->Stop();
}

void TMainForm::SetModified(bool modified) {
    editorTag_ = modified ? kModified : kOriginal;
    editorControl_->SetTag(editorTag_);
    chrome_->SetPanelText(2, 0, modified ? L"Modified" : L"Original");
    UpdateFileStatus();
}

void TMainForm::UpdateFileStatus() {
    IAudioEditor2FileInfo& info = editor_->GetFileInfo();
    int channels = info.GetChannels();
    std::wstring channelText = channels == 1 ? L"Mono" : channels == 2 ? L"Stereo" : L"No Channels Info";
    chrome_->SetPanelText(1, 0, channelText);
    std::wstring rateText = RateText(info.GetSampleRate());
    chrome_->SetPanelText(2, 3, L"Original: " + info.GetFormatDescription() + L" " + L"Current: " + channelText +
                                    L"," + rateText);
}

void TMainForm::EnsureSelection() {
    IAudioEditor2Position& pos = editor_->GetPosition();
    if (pos.GetSelectionEnd() == pos.GetSelectionStart()) {
        pos.SetSelectionActive(true);
        pos.SetSelectionStart(0);
        pos.SetSelectionEnd(pos.GetLength());
    }
}

bool TMainForm::SavePrompt() {
    if (editorTag_ != kModified) return true;
    std::wstring text = L"Do you want to save the changes you made to \"" + FFileName + L"\"?";
    switch (Application->MessageBox(text, Application->Title(), MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES: return SaveAudioFile(false, false);
        case IDNO: return true;
        default: return false;
    }
}

void TMainForm::CaptionOpen() {
    if (FFileName.empty()) {
        SetCaption(Application->Title());
        return;
    }
    SetCaption(FFileName + L" - [ " + editor_->GetFileInfo().GetFormatDescription() + L" ] - " +
               Application->Title());
}

void TMainForm::CaptionPlain() {
    SetCaption(FFileName.empty() ? Application->Title() : FFileName + L" - " + Application->Title());
}

bool TMainForm::OpenAudioFile(const std::wstring& path) {
    if (!SavePrompt()) return false;
    // The name and the folder change only once the editor has the file: a
    // refused file leaves the previous document under its own name.
    editor_->OpenFile(path, 0);
    FFileName = path;
    FFileOpened = true;
    ClearMarkerLists();
    TGlobalVars::LastOpenDir = ExtractFilePath(path);
    CaptionOpen();
    SetModified(false);
    chrome_->RemoveRecentFile(path);
    chrome_->AddRecentFile(path);
    if (TGlobalVars::OP_PlayAfterOpened) RunCommand(TCommandId::ActionPlay);
    return true;
}

bool TMainForm::NewAudioFile(const std::wstring& name, int sampleRate, int channels) {
    if (!SavePrompt()) return false;
    editor_->NewFile(sampleRate, channels);
    FFileName = name;
    ClearMarkerLists();
    SetDefaultTags();
    FFileOpened = true;
    CaptionOpen();
    SetModified(false);
    return true;
}

void TMainForm::SetDefaultTags() {
    IAudioEditor2FileInfo& info = editor_->GetFileInfo();
    info.SetTitle(L"Untitled");
    info.SetArtist(L"Unknown Artist");
    info.SetAlbum(L"Unknown Album");
    info.SetGenre(0);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    info.SetYear(local.tm_year + 1900);
    info.SetComment(L"Created by " + Application->Title() + L" (" + TGlobalVars::HomePageUrl + L")");
}

bool TMainForm::SaveAudioFile(bool saveAs, bool selectionOnly) {
    // The name to write: asked for by Save As, and by Save when the
    // document's name has none of the four extensions (a new document, a CD
    // track, an opened ".mp2" or ".aiff" file).
    std::wstring target = FFileName;
    if (saveAs || SaveCode(LowerCase(ExtractFileExt(FFileName))) == 0) {
        saveDialog_->SetFileName(FileNameWithoutExt(FFileName));
        if (!saveDialog_->Execute(Handle())) return false;
        target = saveDialog_->FileName();
    }
    const std::wstring ext = LowerCase(ExtractFileExt(target));
    const int code = SaveCode(ext);
    // Nothing is written for a name of another extension or a cancelled
    // format dialog: the save failed, and the document keeps its name and
    // its modified state.
    if (code == 0) return false;
    if (!parts_.Dialogs.OutputFormat || !parts_.Dialogs.OutputFormat(this, ext)) return false;
    switch (code) {
        case 1: ApplyWavOutputFormat(*editor_); break;
        case 2: ApplyMp3OutputFormat(*editor_, *lameEnc_); break;
        case 6: ApplyOggOutputFormat(*editor_); break;
        default: ApplyWmaOutputFormat(*editor_); break;
    }
    editor_->SaveFile(target, selectionOnly, code);
    if (selectionOnly) {
        // Only the selection went into the file: the document keeps its name
        // and state; the written file joins the recent files.
        chrome_->RemoveRecentFile(target);
        chrome_->AddRecentFile(target);
        return true;
    }
    FFileName = target;
    SetModified(false);
    CaptionPlain();
    chrome_->RemoveRecentFile(FFileName);
    chrome_->AddRecentFile(FFileName);
    return true;
}

void TMainForm::ClearRecentFiles() {
    chrome_->SetRecentFiles({});
    TStringList lines;
    lines.SaveToFile(TGlobalVars::UserDataFolder + L"MRUList201202.dat");
}

void TMainForm::ShowWelcome() {
    int choice = 0;
    std::wstring file;
    if (!parts_.Dialogs.Welcome || !parts_.Dialogs.Welcome(this, choice, file)) return;
    switch (choice) {
        case 1: RunCommand(TCommandId::ActionNewFile); break;
        case 2: RunCommand(TCommandId::ActionRecord); break;
        case 3: RunCommand(TCommandId::ActionOpenFile); break;
        case 4: RunCommand(TCommandId::ActionLoadCD); break;
        case 5: RunCommand(TCommandId::ActionTextToSpeech); break;
        case 6: RecentFileClick(file); break;
        default: break;
    }
}

void TMainForm::RecentFileClick(const std::wstring& file) {
    if (FileExists(file)) {
        OpenAudioFile(file);
        return;
    }
    Application->MessageBox(file + L" was not found.", Application->Title(), MB_OK | MB_ICONERROR);
    // An empty path (the welcome dialog's label for an empty line of the
    // file) names no entry: removing "" would delete the newest entry.
    if (!file.empty()) chrome_->RemoveRecentFile(file);
}

void TMainForm::ActionNewFileExecute() {
    int rate = TGlobalVars::OP_DefSample;
    int channels = TGlobalVars::OP_DefChannel;
    if (TGlobalVars::OP_PromptNewFile) {
        int index = TGlobalVars::DefNewFileSampleRate <= 11 ? TGlobalVars::DefNewFileSampleRate : -1;
        int channelChoice = TGlobalVars::DefNewFileChannels;
        if (!parts_.Dialogs.NewFile || !parts_.Dialogs.NewFile(this, index, channelChoice)) return;
        if (index >= 0 && index <= 11) {
            rate = kNewFileRates[index];
            TGlobalVars::DefNewFileSampleRate = static_cast<std::uint8_t>(index);
        }
        if (channelChoice == 0) {
            channels = 2;
            TGlobalVars::DefNewFileChannels = 0;
        } else if (channelChoice == 1) {
            channels = 1;
            TGlobalVars::DefNewFileChannels = 1;
        }
    }
    NewAudioFile(L"Untitled", rate, channels);
}

void TMainForm::ActionOpenFileExecute() {
    openDialog_->SetFileName(L"");
    openDialog_->SetInitialDir(TGlobalVars::LastOpenDir);
    if (openDialog_->Execute(Handle())) OpenAudioFile(openDialog_->FileName());
}

void TMainForm::SaveExecute(bool saveAs, bool selectionOnly) {
    SaveAudioFile(saveAs, selectionOnly);
}

void TMainForm::ActionLoadCDExecute() {
    TBusyCursor busy;
    if (CdDriveCount() == 0) {
        Application->MessageBox(
            L"No CD-ROM drivres have been detected. If you do have a CD-ROM drive installed but see this message "
            L"please read the Help topic relating to Loading CD Tracks.",
            Application->Title(), MB_OK | MB_ICONERROR);
        return;
    }
    std::wstring path, title;
    if (!parts_.Dialogs.LoadCD || !parts_.Dialogs.LoadCD(this, path, title)) return;
    if (!FileExists(path) || !OpenAudioFile(path)) return;
    // The document is named after the track's title, not its file.
    FFileName = title;
    CaptionPlain();
}

void TMainForm::ActionCloseFileExecute() {
    if (!SavePrompt()) return;
    // The editor reports the emptied document as a position change from
    // inside CloseFile: its handlers (the analysis feed) must see no
    // document by then.
    FFileOpened = false;
    try {
        editor_->CloseFile();
    } catch (...) {
        FFileOpened = true;
        throw;
    }
    FFileName.clear();
    SetCaption(Application->Title());
    SetModified(false);
    ResetStatusPanels();
    ClearMarkerLists();
}

bool TMainForm::ActionConvertSampleRateExecute() {
    int rate = editor_->GetFileInfo().GetSampleRate();
    int rateIndex = 3;
    for (int i = 0; i < 10; ++i)
        if (kConvertRates[i] == rate) rateIndex = i;
    int channelIndex = editor_->GetFileInfo().GetChannels() == 1 ? 0 : 1;
    if (!parts_.Dialogs.ConvertSampleRate || !parts_.Dialogs.ConvertSampleRate(this, rateIndex, channelIndex))
        return false;
    int newRate = rateIndex >= 0 && rateIndex <= 9 ? kConvertRates[rateIndex] : 44100;
    editor_->ConvertFormat(newRate, channelIndex == 0 ? 1 : 2);
    return true;
}

bool TMainForm::ActionEditID3Execute() {
    IAudioEditor2FileInfo& info = editor_->GetFileInfo();
    TTagValues tags;
    for (int i = 0; i <= 147; ++i) tags.Genres.push_back(info.GetGenreName(i));
    tags.Title = info.GetTitle();
    tags.Artist = info.GetArtist();
    tags.Album = info.GetAlbum();
    tags.Genre = info.GetGenre();
    tags.Year = std::to_wstring(info.GetYear());
    tags.Comment = info.GetComment();
    if (!parts_.Dialogs.EditTags || !parts_.Dialogs.EditTags(this, tags)) return false;
    // A year that is not a whole number is refused before anything is
    // written.
    int year = 0;
    if (!TryStrToInt(tags.Year, year)) {
        Application->MessageBox(L"'" + tags.Year + L"' is not a valid integer value", Application->Title(),
                                MB_OK | MB_ICONERROR);
        return false;
    }
    info.SetTitle(tags.Title);
    info.SetArtist(tags.Artist);
    info.SetAlbum(tags.Album);
    info.SetGenre(tags.Genre);
    info.SetYear(year);
    info.SetComment(tags.Comment);
    return true;
}

void TMainForm::ActionSelectAllExecute() {
    IAudioEditor2Position& pos = editor_->GetPosition();
    pos.SetSelectionActive(true);
    pos.SetSelectionStart(0);
    pos.SetSelectionEnd(pos.GetLength());
}

// ---------------------------------------------------------------------------
// Command state
// ---------------------------------------------------------------------------

void TMainForm::ActionListUpdate() {
    const bool open = FFileOpened;
    const bool hasAudio = open && editor_->GetPosition().GetLength() > 0;
    const bool hasSelection =
        hasAudio && editor_->GetPosition().GetSelectionEnd() - editor_->GetPosition().GetSelectionStart() > 0;
    // The editor is asked only when a rule needs it.
    auto holds = [&](TEnableRule rule) {
        switch (rule) {
            case TEnableRule::NamedFile: return open && !ExtractFileExt(FFileName).empty();
            case TEnableRule::Open: return open;
            case TEnableRule::HasAudio: return hasAudio;
            case TEnableRule::HasSelection: return hasSelection;
            case TEnableRule::CanUndo: return open && editor_->CanUndo();
            case TEnableRule::CanRedo: return open && editor_->CanRedo();
            case TEnableRule::Clipboard: return open && FClipboardFilled;
            case TEnableRule::Playing: return hasAudio && IsPlaying();
            case TEnableRule::Keep: break;
        }
        return false;
    };
    for (const TMainCommand& c : MainCommands()) {
        if (c.Enable == TEnableRule::Keep) continue;
        const bool enabled = holds(c.Enable);
        // A button has no action: the window sets its item itself.
        if (c.Kind == TCommandKind::Action) Act(c.Name)->SetEnabled(enabled);
        else chrome_->SetItemEnabled(BarItemName(c), enabled);
    }

    // Quick Edit: a group shows while one of its items can be used; an item
    // shows while its command can (the companion-tool items by their own
    // enabled state, which follows their action here).
    for (TQuickGroup g : kQuickGroups) {
        bool any = false;
        for (const TMainCommand* c : QuickGroupItems(g)) any = any || Act(c->Name)->Enabled();
        chrome_->SetQuickGroupVisible(QuickGroupCaption(g), any);
    }
    for (TQuickGroup g : kQuickGroups)
        for (const TMainCommand* c : QuickGroupItems(g))
            chrome_->SetQuickItemVisible(c->Name, Act(c->Name)->Enabled());
}

// ---------------------------------------------------------------------------
// View, options and command-panel commands
// ---------------------------------------------------------------------------

void TMainForm::ChooseViewMode(TCommandId action, bool spectral) {
    TBusyCursor busy;
    SetCommandChecked(action, true);
    editor_->SetTypeView(spectral ? kViewSpectral : kViewWaveform);
    WriteSettingInteger(L"WaveMode", L"Mode", spectral ? 2 : 1);
}

void TMainForm::ChooseAxisFormat(TCommandId action, bool horizontal, int format) {
    TBusyCursor busy;
    SetCommandChecked(action, true);
    (horizontal ? editor_->ScaleX() : editor_->ScaleY()).SetFormat(format);
    WriteSettingInteger(horizontal ? L"Horizontal" : L"Vertical", L"Format", format);
    // The time panels speak the time axis's format.
    if (horizontal && FFileOpened) AudioEditorChangePosition();
}

void TMainForm::ToggleAxis(TCommandId action, bool horizontal) {
    TBusyCursor busy;
    const bool visible = !Act(action)->Checked();
    SetCommandChecked(action, visible);
    auto scale = [this, horizontal]() -> IAudioEditor2Scale& {
        return horizontal ? editor_->ScaleX() : editor_->ScaleY();
    };
    scale().SetVisible(visible);
    WriteSettingBool(horizontal ? L"Horizontal" : L"Vertical", L"Visible", scale().GetVisible());
}

void TMainForm::ActionOptionsExecute() {
    if (parts_.Dialogs.Options) parts_.Dialogs.Options(this);
}

void TMainForm::ActionShowCommandBarExecute() {
    TBusyCursor busy;
    const bool show = !Act(TCommandId::ActionShowCommandBar)->Checked();
    SetCommandChecked(TCommandId::ActionShowCommandBar, show);
    chrome_->SetCommandPanelVisible(show);
    WriteSettingBool(L"System", L"ShowCommandBar", chrome_->CommandPanelVisible());
}

void TMainForm::ActionBarOntheLeftExecute() {
    TBusyCursor busy;
    SetCommandChecked(TCommandId::ActionBarOntheLeft, true);
    chrome_->SetCommandPanelLeft(true);
    WriteSettingBool(L"System", L"CommandBarOnTheLeft", true);
}

void TMainForm::ActionBarOntheRightExecute() {
    TBusyCursor busy;
    SetCommandChecked(TCommandId::ActionBarOntheRight, true);
    chrome_->SetCommandPanelLeft(false);
    WriteSettingBool(L"System", L"CommandBarOnTheLeft", false);
}

// ---------------------------------------------------------------------------
// Help, web and tools
// ---------------------------------------------------------------------------

void TMainForm::HelpTopic(const std::wstring& topic) { ShowHtmlHelp(Handle(), HelpTopicTarget(topic), 0, 0); }

void TMainForm::ActionHelpExecute() { HelpTopic(L"WelcometoAPP"); }

void TMainForm::ActionAboutExecute() {
    if (parts_.Dialogs.About) parts_.Dialogs.About(this);
}

void TMainForm::dxBarButtonKeyboardClick() {
    if (parts_.Dialogs.KeyboardShortcuts) parts_.Dialogs.KeyboardShortcuts(this);
}

void TMainForm::TutorialClick(int entry) {
    static const wchar_t* pages[] = {L"Tutorials_Recording_How_To_Change_The_Audio_Source_in_Vista.html",
                                     L"Tutorials_Recording.html", L"Tutorials_vosslane.html",
                                     L"Tutorials_Editing.html", L"Tutorials_Recording_How_To_Connect.html",
                                     L"Tutorials_Editing_Bookmarks_and_Regions_Operation.html"};
    static const wchar_t* topics[] = {L"", L"RecordQuicktour", L"ImportingAudioTracksfromCD", L"BasicAudioEditing",
                                      L"ConnectingYourStereoEquipment", L"BookmarksandRegions"};
    const std::wstring& title = Application->Title();
    if (title == L"Velmora" || title == L"Velmora Pro") OpenWebPage(TGlobalVars::HomePageUrl + pages[entry - 1]);
    else if (entry == 1) OpenWebPage(TGlobalVars::HomePageUrl + L"vistaproblem/");
    else HelpTopic(topics[entry - 1]);
}

void TMainForm::ActionBatchExecute() {
    if (parts_.Dialogs.BatchConverter) parts_.Dialogs.BatchConverter(this);
}

void TMainForm::CompanionToolExecute(const std::wstring& program) {
    TBusyCursor busy;
    const std::wstring path = IncludeTrailingBackslash(ExtractFilePath(Application->ExeName())) + program;
    if (ShellOpen(path, L"/start", L"", Handle(), SW_SHOW)) return;
    // The companion programs do not come with this one: a command whose
    // program is missing says so instead of doing nothing.
    if (!FileExists(path))
        Application->MessageBox(L"The companion program \"" + program + L"\" is not installed.", Application->Title(),
                                MB_OK | MB_ICONERROR);
}

// ---------------------------------------------------------------------------
// Editor events
// ---------------------------------------------------------------------------

void TMainForm::AudioEditorBlockOperation(int percent) {
    SetEnabled(false);
    if (!progress_->Showing()) progress_->ShowCentered(this);
    progress_->SetPosition(percent);
    Application->ProcessMessages();
}

void TMainForm::AudioEditorEndOperation() {
    SetEnabled(true);
    if (progress_->Showing()) progress_->HideCollapsed();
}
