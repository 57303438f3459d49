// The recording window (unit RecordControl) and its two dialogs: the timer
// dialog (unit RecordingTimer) and the silence-settings dialog (unit
// RecordingWithoutSilence).
//
// The window records from a sound-card input line into TGlobalVars::
// RecordingFile through the recorder and the file writer its caller hands
// it, and shows the levels of the default input, which its own capture
// (TdeAudioIn) reads all the time the window exists. Modal result OK means
// "keep": the file then holds the recording and is closed; any other result
// leaves a closed file that the caller deletes.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "engine/audiofile2.h"
#include "engine/audiorecord2.h"
#include "platform/controls/forms.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"

class TAction;
class TActionList;
class TButton;
class TCheckBox;
class TComboBox;
class TDateTimePicker;
class TEdit;
class TLabel;
class TPanel;
class TRadioButton;
class TTimer;
class TdeAudioControlSource;
class TdeAudioIn;
class TspCompressedStoredSkin;
class TspPngImageList;
class TspSkinButton;
class TspSkinCheckRadioBox;
class TspSkinData;
class TspSkinGauge;
class TspSkinTrackBar;

// The clock the recording window and its timer dialog read: the system's
// Now unless a test sets one (an empty function gives the system's back).
TDateTime RecordingNow();
void SetRecordingClock(std::function<TDateTime()> clock);

// The bytes of the recording window's stored skin (a zlib block): the
// program's RECORDSKIN resource unless a test sets a source of its own (an
// empty function gives the resource back).
std::string RecordingSkinBlock();
void SetRecordingSkinSource(std::function<std::string()> source);

// A span of time as the window shows it: its length in whole milliseconds
// (rounded, without its sign), split. Hours are not taken modulo one day.
struct TRecordingSpan {
    std::int64_t Hours = 0;
    int Minutes = 0, Seconds = 0, Milliseconds = 0;
};
TRecordingSpan DecodeRecordingSpan(TDateTime span);

// ---------------------------------------------------------------------------
// The silence dialog
// ---------------------------------------------------------------------------

class TRecordingWithoutSilenceForm : public TForm {
    AE_CLASS(TRecordingWithoutSilenceForm, TForm)
public:
    explicit TRecordingWithoutSilenceForm(TComponent* owner);

    TEdit* EditAttackTime;
    TEdit* EditAttackLevel;
    TEdit* EditReleaseTime;
    TEdit* EditReleaseLevel;
    TButton* ButtonOK;
    TButton* ButtonCancel;
    TButton* ButtonHelp;

    // The four Accu settings into the edits, and back. Storing raises the
    // conversion error at the first edit that holds no integer; the
    // settings stored before it stay stored.
    void LoadSilenceSettings();
    void StoreSilenceSettings();

    // The level edits' key filter: digits, backspace, carriage return and
    // "." pass; "-" passes when the whole text is selected or when the text
    // holds no "-" and the caret stands at its start; any other key is
    // dropped (key set to 0) with the default beep.
    void LevelKeyPress(TEdit* edit, wchar_t& key);
    // Both levels within -90..0, else the message and the focus on the
    // first bad one; closes with OK.
    void ButtonOKClick();
};

// ---------------------------------------------------------------------------
// The timer dialog
// ---------------------------------------------------------------------------

class TRecordingTimerForm : public TForm {
    AE_CLASS(TRecordingTimerForm, TForm)
public:
    explicit TRecordingTimerForm(TComponent* owner);

    TRadioButton* RadioButtonManually;
    TRadioButton* RadioButtonAutomatically;
    TDateTimePicker* DateTimePickerAutomaticallyData;
    TDateTimePicker* DateTimePickerAutomaticallyTime;
    TCheckBox* CheckBoxStopAfter;
    TDateTimePicker* DateTimePickerWhenRecordingTime;
    TLabel* LabelHours;
    TButton* ButtonOK;
    TButton* ButtonCancel;

    // The start pickers' date and time, read back through their texts.
    TDateTime StartDateTime();
    // The enabled states that follow the radio buttons and the check box.
    void UpdateControls();
    // Refuses a past start with Automatically checked; a zero duration
    // becomes 00:00:10; closes with OK.
    void ButtonOKClick();
};

// ---------------------------------------------------------------------------
// The recording window
// ---------------------------------------------------------------------------

class TRecordControlForm : public TForm {
    AE_CLASS(TRecordControlForm, TForm)
public:
    // record and file stay the caller's and must outlive the window. The
    // window's capture opens at the end of construction (its failure
    // raises the input library's open error out of the constructor); with
    // captureSubject, the level meters observe that audio subject instead
    // and the capture is never opened.
    TRecordControlForm(TComponent* owner, IAudioRecord2& record, IAudioFile2& file,
                       TComponent* captureSubject = nullptr);
    ~TRecordControlForm() override;
    // Stops the meters and the capture while the child controls they set
    // still exist (the form frees its children before its destructor runs).
    void BeforeDestruction() override;

    // --- Controls --------------------------------------------------------
    // The skin of the window's controls (the form itself is not skinned)
    // and the glyphs of its buttons.
    TspSkinData* spSkinData;
    TspCompressedStoredSkin* spCompressedStoredSkin;
    TspPngImageList* spPngImageList;
    TPanel* PanelMain;
    TPanel* PanelTime;
    TLabel* LabelTime;
    TLabel* LabelStatusCaptain;
    TLabel* LabelLabelStatus;
    TspSkinButton* ButtonRecord;
    TspSkinButton* ButtonPause;
    TspSkinButton* ButtonDelete;
    TspSkinButton* ButtonTimerRecord;
    TLabel* LabelRecordingTimer;
    TLabel* LabelRecordingStops;
    TComboBox* ComboBoxDevice;
    TComboBox* ComboBoxMixer;
    TspSkinButton* ButtonMixer;
    TLabel* LabelAdjustInVista;
    TspSkinCheckRadioBox* CheckRecordingWithoutSilence;
    TspSkinButton* ButtonRWSSettings;
    TspSkinGauge* spSkinGaugeLeft;
    TspSkinGauge* spSkinGaugeRight;
    TLabel* LabelHigh;
    TspSkinTrackBar* ImageSliderVolume;
    TLabel* LabelCurrent;
    TButton* ButtonKeep;
    TButton* ButtonDiscard;
    TButton* ButtonHelp;

    TActionList* ActionList;
    TAction* ActionRecord;
    TAction* ActionPause;
    TAction* ActionDelete;
    TAction* ActionTimerRecord;
    TAction* ActionMixer;
    TAction* ActionRWSSettings;
    TAction* ActionKeep;
    TAction* ActionDiscard;
    TAction* ActionHelp;

    TTimer* TimerTimeDisplay;
    TTimer* TimerAutoStop;
    TTimer* TimerAutoStart;
    TTimer* TimerDeLevel;
    TdeAudioIn* deAudioIn;
    TdeAudioControlSource* deAudioControlSource;

    // --- Fields ----------------------------------------------------------
    bool NothingToKeep = true;
    bool Recording = false;
    bool Paused = false;
    std::int32_t BlockSize = 0;
    // Full date and time of the start, so that a recording past midnight
    // shows its real length.
    TDateTime StartTime = 0, PauseTime = 0, ResumeTime = 0, PausedTotal = 0;
    bool TimedStart = false;
    TDateTime StartAt = 0;
    bool StopAfterEnabled = false;
    TDateTime StopCountFrom = 0, StopAfter = 0;
    std::int32_t SampleRate = 44100;
    std::int32_t Channels = 2;

    // --- Handlers --------------------------------------------------------
    void FormShow();
    void FillInputLines();
    void UpdateLineVolume();
    void ComboBoxDeviceChange();
    void ComboBoxMixerChange();
    void ImageSliderVolumeChange();
    void ApplyRecordFormat();
    void ApplySilenceSkipping();
    // Answers whether the recording started.
    bool StartRecording(const std::wstring& fileName);
    void PauseRecording();
    bool ContinueRecording();
    void StopRecording();
    void AudioRecordEndArrayRecord();
    void ActionRecordExecute();
    void ActionPauseExecute();
    void ActionDeleteExecute();
    void ActionKeepExecute();
    void ActionDiscardExecute();
    void ActionTimerRecordExecute();
    void ActionRWSSettingsExecute();
    void ActionHelpExecute();
    void CheckRecordingWithoutSilenceClick();
    void LabelAdjustInVistaClick();
    void ActionListUpdate();
    void TimerTimeDisplayTimer();
    void TimerAutoStopTimer();
    void TimerAutoStartTimer();
    void TimerDeLevelTimer();
    void deAudioControlSourceDataChanged();
    // The close box and Discard: a running recording is stopped and the
    // file closed before the window goes.
    void FormClose(TCloseAction& action);

private:
    void StopMeters();

    IAudioRecord2& record_;
    IAudioFile2& file_;
    // The file is closed after a failed write: the blocks that still
    // arrive are dropped.
    bool writeFailed_ = false;
    // Between StartRecording's CreateOutputFile and StopRecording's
    // CloseFile.
    bool fileOpen_ = false;
    // The peaks of the last captured buffer.
    int peakLeft_ = 0, peakRight_ = 0;
    // The error of a skin that could not be loaded, reported once the
    // window is shown.
    std::exception_ptr skinError_;
    bool skinErrorReported_ = false;
};
