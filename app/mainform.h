// The main window (unit Main): the editor control with its commands, the
// document cycle (new, open, save, close and the save prompt), the recent
// files, the command state, the view commands, the help commands, the
// editor's progress handlers and the window's life cycle from creation to
// the state written at exit.
//
// What the window is made of is handed in (TMainFormParts): the editor (the
// real TAudioEditor2, or a recording fake with a plain control in its
// place), its MP3 settings object, the chrome (menus, bars, status bars;
// the bar chrome TBarChrome by default), the progress window, and the dialogs the
// commands open. The dialogs are functions so that a test scripts their
// answers and the dialogs' own windows are wired in one place.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/chrome.h"
#include "audioops/effecthost.h"
#include "engine/audioeditor2.h"
#include "engine/audioplayer2.h"
#include "engine/audiotransform2.h"
#include "engine/audioinformation2.h"
#include "platform/controls/forms.h"

class TAction;
class IMarkerListHost;
enum class TCommandId : std::uint8_t;
class TBookmarkForm;
class TRegionForm;
struct TEffectRow;
struct TMainCommand;
struct TFavorite;
class TFreAnalysisForm;
class TActionList;
class TOpenDialog;
class TPanel;
class TSaveDialog;
class TScrollBar;
class TTimer;

// The progress window's service to the main window's progress handlers:
// shown at 300 x 128 with a single border, centred on the main window, on
// the first report; hidden and collapsed to 0 x 0 with no border at the end.
class IProgressWindow {
public:
    virtual ~IProgressWindow() = default;
    virtual bool Showing() const = 0;
    virtual void ShowCentered(TCustomForm* over) = 0;
    virtual void SetPosition(int percent) = 0;
    virtual int Position() const = 0;
    virtual void HideCollapsed() = 0;
};

// Values the tag dialog shows and returns.
struct TTagValues {
    std::vector<std::wstring> Genres;  // the genre list, 0..147
    std::wstring Title, Artist, Album, Year, Comment;
    int Genre = -1;
};

// The dialogs the main window's commands open. Each returns whether the
// user confirmed; an unset one answers as Cancel.
struct TCaptureCommand;

// The New File dialog's rates, by its list index.
inline constexpr int kNewFileRates[] = {96000, 88200, 48000, 44100, 32000, 24000,
                                        22050, 16000, 12000, 11025, 8000,  6000};

struct TMainDialogs {
    // New File: in, the stored list index and channel choice; out, the
    // user's. Channels: 0 stereo, 1 mono.
    std::function<bool(TCustomForm* owner, int& rateIndex, int& channels)> NewFile;
    // The output-format dialog of extension ".wav", ".mp3", ".ogg" or
    // ".wma": loads the stored settings, shows, stores them on OK.
    std::function<bool(TCustomForm* owner, const std::wstring& ext)> OutputFormat;
    std::function<bool(TCustomForm* owner)> Options;
    // Welcome: out, the choice 1..6 and the recent file of choice 6.
    std::function<bool(TCustomForm* owner, int& choice, std::wstring& file)> Welcome;
    std::function<void(TCustomForm* owner)> About;
    // Convert Sample Rate: in and out the rate list index and channel index.
    std::function<bool(TCustomForm* owner, int& rateIndex, int& channelIndex)> ConvertSampleRate;
    std::function<bool(TCustomForm* owner, TTagValues& tags)> EditTags;
    std::function<void(TCustomForm* owner)> KeyboardShortcuts;
    // The favorites editor: true when it closed with OK (it wrote the
    // favorites and shortcut files).
    std::function<bool(TCustomForm* owner)> EditFavorites;
    // An effect dialog, made, centred on the main window and loaded: shows
    // it modally and answers whether it closed with OK.
    std::function<bool(TForm& dialog)> Effect;
    // Edit commands. Paste Mix (also for Mix File): in, the stored values
    // and whether the increase choice can be taken; out, the boxes' texts
    // and the choice.
    std::function<bool(TCustomForm* owner, std::wstring& selectPart, std::wstring& audioInBuffer,
                        bool& increaseSelection, bool increaseEnabled)>
        PasteMix;
    std::function<bool(TCustomForm* owner, std::wstring& repeatTimes)> RepeatLoop;
    std::function<bool(TCustomForm* owner, std::wstring& silenceMs)> InsertSilence;
    // Set Selection: in, the selection and the document's length; out, the
    // chosen start and end (milliseconds).
    std::function<bool(TCustomForm* owner, std::int32_t& startMs, std::int32_t& endMs, std::int32_t lengthMs)>
        SelectSpecifiedTime;
    // The file information reader Mix File measures the other file with.
    std::function<IAudioInformation2*()> MakeAudioInfo;
    // The name of a new bookmark or region: caption (also the label) "Enter
    // Bookmark Name" or "Enter Region Name"; in, the proposed name; out, the
    // name typed (kept as typed).
    std::function<bool(TCustomForm* owner, const std::wstring& caption, std::wstring& name)> MarkerName;
    // The recording window (RunRecordControlDialog, app/mainrecord.h): in,
    // the rate and channels to record at; out, the window's own when it
    // closed. Answers whether the recording is to be kept.
    std::function<bool(TCustomForm* owner, int& sampleRate, int& channels)> Record;
    // The speech dialog (RunTextToSpeechDialog, app/mainrecord.h): writes
    // speech at the rate and channels into outputFile; answers whether it
    // closed with OK.
    std::function<bool(TCustomForm* owner, int sampleRate, int channels, const std::wstring& outputFile)>
        TextToSpeech;
    // The batch converter (RunBatchConverterDialog, audioops/batchconverter.h,
    // with the engine's components): made, centred on owner, shown modally
    // and freed.
    std::function<void(TCustomForm* owner)> BatchConverter;
    // The Load Audio CD dialog (RunLoadCDDialog, app/loadcd.h): out, the
    // chosen track's path and title; true when a track was taken.
    std::function<bool(TCustomForm* owner, std::wstring& path, std::wstring& title)> LoadCD;
};

// What a main window is built from.
struct TMainFormParts {
    // Makes the editor owned by owner; sets control to the control that
    // takes the editor's place on the form.
    std::function<IAudioEditor2*(TComponent* owner, TWinControl*& control)> MakeEditor;
    std::function<IAudioEditor2LameEnc*()> MakeLameEnc;
    std::function<std::unique_ptr<IMainChrome>(TChromeHost host)> MakeChrome;
    std::function<std::unique_ptr<IProgressWindow>()> MakeProgressWindow;
    // Makes the frequency analysis window, owned by owner (the main
    // window), hidden; made once, after the progress window.
    std::function<TFreAnalysisForm*(TComponent* owner)> MakeFreAnalysisForm;
    TMainDialogs Dialogs;
    // The effect preview's buffer effects and array player.
    std::function<std::unique_ptr<IAudioTransform2>()> MakeAudioTransform;
    std::function<std::unique_ptr<IAudioPlayer2>()> MakeAudioPlayer;
    // The command line's parameters (without the program).
    std::vector<std::wstring> Parameters;
    // The Bookmark List and Region List windows, owned by owner (the main
    // window), hidden; made once, in this order, after the other windows.
    // Unset: the window has no such list.
    std::function<TBookmarkForm*(TComponent* owner, IMarkerListHost& host)> MakeBookmarkForm;
    std::function<TRegionForm*(TComponent* owner, IMarkerListHost& host)> MakeRegionForm;

    // The program's parts: the real editor, the bar chrome, the progress
    // window and the dialogs.
    static TMainFormParts Program();
};

class TMainForm : public TForm, public IEffectPreviewHost {
    AE_CLASS(TMainForm, TForm)
    // The command table binds the window's routines (app/maincommands.h).
    friend const std::vector<TMainCommand>& MainCommands();

public:
    TMainForm(TComponent* owner, TMainFormParts parts);
    ~TMainForm() override;

    // --- State ----------------------------------------------------------
    bool FFileOpened = false;
    std::wstring FFileName;
    bool FClipboardFilled = false;
    std::int32_t FClipboardLength = 0;
    std::int32_t FVerticalZoom = 100;
    bool FPreviewing = false;
    bool FTransformBusy = false;

    IAudioEditor2& AudioEditor() const { return *editor_; }
    TWinControl* EditorControl() const { return editorControl_; }
    IAudioEditor2LameEnc& LameEnc() const { return *lameEnc_; }
    IMainChrome& Chrome() const { return *chrome_; }
    IProgressWindow& ProgressWindow() const { return *progress_; }
    // The frequency analysis window (nullptr when the parts make none).
    TFreAnalysisForm* FreAnalysisForm() const { return freAnalysis_; }
    TActionList* ActionList() const { return actionList_; }
    // The action of that name ("ActionNewFile"), or nullptr.
    TAction* FindAction(const std::wstring& name) const;
    // The action of that name, which the wiring expects to exist; raises
    // Exception naming it when there is none.
    TAction* Act(const std::wstring& name) const;
    // The command's action (the command is an action of the table).
    TAction* Act(TCommandId id) const;
    // Runs a bar button's click handler by name; false when there is none.
    bool RunHandler(const std::wstring& name);
    // Whether a bar button's click handler of that name is bound.
    bool HasHandler(const std::wstring& name) const;
    TTimer* TimerAfterShow() const { return timerAfterShow_; }
    // The modified state: the editor's Tag (10 modified, 11 original, 0
    // before the first document).
    int EditorTag() const { return editorTag_; }

    // --- Document routines -------------------------------------------------
    // Whether the editor plays or pauses (play state 1, 2 or 5): what
    // StopPlayback ends.
    bool IsPlaying() const;
    void StopPlayback();
    void SetModified(bool modified);
    void UpdateFileStatus();
    void EnsureSelection();
    bool OpenAudioFile(const std::wstring& path);
    bool NewAudioFile(const std::wstring& name, int sampleRate, int channels);
    void SetDefaultTags();
    bool SaveAudioFile(bool saveAs, bool selectionOnly);
    void ClearRecentFiles();
    void ShowWelcome();
    // The dropped-files message's handling, for a drop of these files.
    void DropFiles(const std::vector<std::wstring>& files);

    // --- Window events ------------------------------------------------------
    void FormCreate();
    void SetupEditorDisplay();
    void ApplyCommandPanelFont(const std::wstring& fontName);
    void ResetStatusPanels();
    // Sizes the status panels to the longest texts the window writes.
    void FitStatusPanels();
    void TimerAfterShowTimer();
    // The exit question (or the save prompt); false, without asking, while
    // an earlier close request is still being answered.
    bool FormCloseQuery();
    void FormClose();
    // The session is ending (WM_ENDSESSION): the process is stopped soon
    // after the message returns, before the window would be destroyed, so
    // the window's close handling runs now and the bars keep their layout
    // now; then the program ends as after File > Exit. Once.
    void EndSession();
    // The application's message hook: true when the message was handled.
    bool ApplicationMessageFilter(MSG& msg);
    void ShowApplicationHint();

    // --- Command state -------------------------------------------------------
    // The idle update: each command's enable rule of the command table, then
    // the Quick Edit groups and items.
    void ActionListUpdate();

    // --- Editor events ------------------------------------------------------
    void AudioEditorBlockOperation(int percent);
    void AudioEditorEndOperation();

    // --- Transport, zoom, editor events and edit commands ------------------
    // (app/maintransport.cpp, app/mainedit.cpp)
    std::int32_t FSelectStartMs = 0;
    std::int32_t FSelectEndMs = 0;
    bool FInPositionUpdate = false;
    bool FInScrollBarChange = false;
    TScrollBar* ScrollBarStart() const { return scrollBarStart_; }
    TScrollBar* ScrollBarEnd() const { return scrollBarEnd_; }
    void ActionPlayExecute();
    void ActionPauseExecute();
    void ScrollToCursor();
    void RewindStep();
    void ForwardStep();
    // A position of the document as the status panels show it: in the time
    // axis's format, a sample number under "Sample", else h:mm:ss.mmm.
    std::wstring PositionText(std::int64_t samples) const;
    bool TimeFormatIsSamples() const;
    void AudioEditorChangePosition();
    void AudioEditorChangePlayPosition();
    void AudioEditorMeter(int levelLeft, int levelRight);
    void AudioEditorDragOver(void* source, bool& accept);
    void ScrollBarsToSelection();
    // Hands the frequency analysis window what is at the position: nothing
    // while it is hidden; with no document an empty block (an empty
    // picture); else the document's rate and channels, then WindowArraySize
    // * 2 frames from the play position while playing or paused, from the
    // selection start otherwise.
    void FeedFrequencyAnalysis();
    void SelectToStart();
    void SelectToEnd();
    // Runs Play when play-after-edit is set (the end of most edit commands).
    void PlayAfterEdit();

    void Dispatch(TMessage& message) override;

    // --- Favorites (mainfavorites.cpp) ----------------------------------------
    // Gives the commands of the action list the shortcut file's keys.
    void LoadShortcuts();
    // Rebuilds the favorites' links in the command panel and their commands
    // from the favorites file: ActionListFavorite is freed with its commands
    // and made again after the action list, so that a key both use runs the
    // window's command.
    void LoadFavorites();
    // The favorite commands (one per favorite, in file order, carrying its
    // shortcut); nullptr before the first LoadFavorites.
    TActionList* ActionListFavorite() const { return actionListFavorite_; }
    // A favorite command's handler: runs the first favorite of the file
    // whose shortcut text is the command's.
    void FavoriteActionExecute(TObject* sender);
    // The command panel's link click: runs the favorite at the link's
    // position in the file; a position the file has no section for (it
    // changed behind the window's back) is ignored.
    void dxNavBarFLinkClick(int position);
    // Runs a favorite on the open document: the two refusals (no document,
    // an empty one), then the effect its Flag names (nothing for a name no
    // effect has).
    void ApplyFavorite(const TFavorite& favorite);
    // The panel's "Edit Favorites..." item: the favorites editor; on OK the
    // shortcuts, then the favorites are loaded again.
    void dxNavBarFItemEditFavClick();

private:
    void BuildForm();
    // The action list and the handlers, from the command table.
    void BuildActions();
    void BindCommands();
    // The save prompt: true when the operation may go on.
    bool SavePrompt();
    void CaptionOpen();
    void CaptionPlain();
    void ApplyEdition();
    // Runs the command's action, as its menu entry does.
    void RunCommand(TCommandId id);
    // The one place a check command's state is written: its action's
    // Checked and its bar button's Down, which the bars keep in step only
    // while the two agree.
    void SetCommandChecked(TCommandId id, bool checked);

    // Commands (bound by the command table).
    void ActionNewFileExecute();
    void ActionOpenFileExecute();
    void ActionLoadCDExecute();
    // Save File, Save File As, Save Select Region As and Copy To New.
    void SaveExecute(bool saveAs, bool selectionOnly);
    void ActionCloseFileExecute();
    // The routines that can be cancelled or refused return whether they
    // changed the document (the command table's Edit steps follow only then).
    bool ActionConvertSampleRateExecute();
    bool ActionEditID3Execute();
    void RecentFileClick(const std::wstring& file);
    // The view commands, each told its action: the display (waveform or
    // spectral), an axis' format (time axis: 1 samples, 2 decimal;
    // amplitude axis: 1 samples, 2 normalized, 3 decibels) and an axis'
    // visibility.
    void ChooseViewMode(TCommandId action, bool spectral);
    void ChooseAxisFormat(TCommandId action, bool horizontal, int format);
    void ToggleAxis(TCommandId action, bool horizontal);
    void ActionOptionsExecute();
    void ActionShowCommandBarExecute();
    void ActionBarOntheLeftExecute();
    void ActionBarOntheRightExecute();
    void ActionSelectAllExecute();
    void ActionHelpExecute();
    void ActionAboutExecute();
    void HelpTopic(const std::wstring& topic);
    void TutorialClick(int entry);
    void dxBarButtonKeyboardClick();
    // Starts the program of the program folder with "/start".
    void CompanionToolExecute(const std::wstring& program);
    void ActionFrequencyAnalysisExecute();
    // Batch Converter: playback stopped, then the dialog of Dialogs.
    void ActionBatchExecute();
    // The favorites and shortcut files (their model lives beside the
    // settings block): the designed shortcuts written when the file is
    // missing, then LoadShortcuts and LoadFavorites.
    void WriteDefaultFavoritesFile();
    void LoadShortcutsAndFavorites();
    // Transport, zoom, editor events and edit commands (app/maintransport.cpp,
    // app/mainedit.cpp).
    void BindEditorEvents();
    void EditPlayPosition(int position);
    void ActionStartExecute();
    void ActionEndExecute();
    void ActionRewindExecute();
    void ActionForwordExecute();
    void ActionZoomInExecute();
    void ActionZoomOutExecute();
    void ActionZoomToSelectionExecute();
    void ActionZoomFullExecute();
    void ActionZoomToRightExecute();
    void ActionZoomToLeftExecute();
    void ActionVerticalZoomInExecute();
    void ActionVerticalZoomOutExecute();
    void ActionUndoExecute();
    void ActionRedoExecute();
    void ActionCutExecute();
    void ActionCopyExecute();
    void ActionPasteExecute();
    void ActionDeleteExecute();
    void ActionSelectToStartExecute();
    void ActionSelectToEndExecute();
    void ActionTrimStartExecute();
    void ActionTrimEndExecute();
    void ActionSilenceSelectExecute();
    bool MixInto(bool fromFile);
    bool InsertSilenceAt(int position);
    bool InsertFileAt(int position);
    void ChannelButton(bool left, bool right);
    bool ActionRepeatLoopExecute();
    bool ActionTrimExecute();
    void ActionSelectSpecifiedTimeExecute();
    // Record, and the steps it shares with Text To Speech (app/mainrecord.cpp).
    void ActionRecordExecute();
    void ActionTextToSpeechExecute();
    void RunCaptureCommand(const TCaptureCommand& command);

    TMainFormParts parts_;
    IAudioEditor2* editor_ = nullptr;
    TWinControl* editorControl_ = nullptr;
    std::unique_ptr<IAudioEditor2LameEnc> lameEnc_;
    std::unique_ptr<IMainChrome> chrome_;
    std::unique_ptr<IProgressWindow> progress_;
    TFreAnalysisForm* freAnalysis_ = nullptr;
    TActionList* actionList_ = nullptr;
    TActionList* actionListFavorite_ = nullptr;
    std::map<std::wstring, TAction*> actions_;
    std::map<std::wstring, std::function<void()>> handlers_;
    TOpenDialog* openDialog_ = nullptr;
    TSaveDialog* saveDialog_ = nullptr;
    TTimer* timerAfterShow_ = nullptr;
    TTimer* timerRewind_ = nullptr;
    TTimer* timerForword_ = nullptr;
    TPanel* panelMain_ = nullptr;
    TPanel* panelBottom_ = nullptr;
    TPanel* panelRight_ = nullptr;
    TPanel* pnlMeter_ = nullptr;
    TScrollBar* scrollBarStart_ = nullptr;
    TScrollBar* scrollBarEnd_ = nullptr;
    int editorTag_ = 0;
    TMessageEvent previousMessageHook_;
    bool hooksInstalled_ = false;
    bool sessionEnded_ = false;
    bool closeQueryOpen_ = false;

    // --- Effect commands (maineffects.cpp) and the effect preview (mainpreview.cpp) ---
public:
    // Samples the running preview took from the selection.
    std::int32_t FPreviewLength = 0;
    // IEffectPreviewHost (AudioEditor() is the one above).
    void StartPreview() override;
    void StopPreview() override;
    bool Previewing() const override { return FPreviewing; }
    void SetPreviewing(bool value) override { FPreviewing = value; }
    bool TransformBusy() const override { return FTransformBusy; }
    // One preview pass: the selection through the effect, onto the player.
    // False when nothing was played.
    bool PlayPreviewBlock();
    // Applies the effect whose preview kind PreviewOperationTypes names to
    // data (none: data as it is); false (and data
    // empty) after the failure message when the effect gave no array.
    bool PreviewTransform(SampleArray& data);
    void AudioTransformTransformBlock(int percent);
    void AudioTransformEndTransform();
    void AudioPlayerEndPlay();

private:
    // A command of the effect table: Stop, selection, the row's dialog (when
    // there is one) and on OK the row's editor operation with the stored
    // values, Modified and the optional Play. With a favorite: its parameter
    // text (read after Stop and the selection, raising for a text that is
    // not a list of integers or holds too few values), then the dialog
    // filled with those values when the favorite shows it, else the values
    // applied as they are.
    void RunEffect(const TEffectRow& row, const TFavorite* favorite = nullptr);
    void ApplyToSelection(const std::function<void(IAudioEditor2Transform&)>& apply);
    void ActionEnvelopeExecute();
    void ActionFadeOutAndTrimExecute();
    void EnsurePreviewParts();
    std::unique_ptr<IAudioTransform2> audioTransform_;
    std::unique_ptr<IAudioPlayer2> audioPlayer_;

public:
    // --- Bookmarks and regions (app/mainmarkers.cpp) -------------------------
    TBookmarkForm* BookmarkForm() const { return bookmarkForm_; }
    TRegionForm* RegionForm() const { return regionForm_; }
    // The rows of the current marker (the one just added) in the lists.
    void AddBookmarkRow(IAudioEditor2Markers& markers);
    void AddRegionRow(IAudioEditor2Markers& markers);
    // Empties both lists (another document, or none).
    void ClearMarkerLists();

private:
    void BuildMarkerLists();
    void AddMarkerAtSelection(bool region);
    void ActionOpenBookmarkListExecute();
    void ActionOpenRegionListExecute();
    TBookmarkForm* bookmarkForm_ = nullptr;
    TRegionForm* regionForm_ = nullptr;
    std::unique_ptr<IMarkerListHost> markerHost_;
};

// --- The application's dialogs and progress window (maindialogs.cpp) ---------
// The real dialogs of the main window's commands, each centred on the window
// that opens it.
TMainDialogs MainDialogs();
// The progress window over the "Processing..." form, made once for the run.
std::unique_ptr<IProgressWindow> MakeMainProgressWindow();
