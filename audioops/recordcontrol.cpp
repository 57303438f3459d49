/*
 * Records sound into one file: a window drives a recorder and a file writer that it only holds by
 * reference, and two small dialogs edit its silence and timer settings. Blocks reach the writer
 * through a callback from the recorder, while a separate capture component feeds only the level
 * meters. Recording, Paused and fileOpen_ carry the state between the actions, the timers and that
 * callback. A start opens the file before the recorder runs, and a stop halts the recorder before
 * the file closes.
 */
#include "audioops/recordcontrol.h"

#include <cmath>
#include <memory>

#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "audioops/deaudiocontrols.h"
#include "audioops/deaudioio.h"
#include "audioops/dialogutils.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/fileutils.h"
#include "imaging/sppngimage_graphic.h"
#include "imaging/sppngimagelist.h"
#include "skin/skinctrls.h"
#include "skin/skindata.h"

namespace {

// Holds the replacement clock. The static is made on the first call, so a setter that runs early
// in program start still finds it. An empty function means the system time.
std::function<TDateTime()>& RecordingClock() {
    static std::function<TDateTime()> clock;
    return clock;
}

// Same scheme for the skin bytes: while the function is empty, RecordingSkinBlock falls back to
// the program's own resource.
std::function<std::string()>& RecordingSkinSource() {
    static std::function<std::string()> source;
    return source;
}

// The bytes of an RCDATA resource of the program; empty when it has none.
std::string ProgramResource(const wchar_t* name) {
    // A null name means the module of the running executable, so a resource that sits in a DLL is
    // not found here.
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC info = FindResourceW(module, name, MAKEINTRESOURCEW(10));
    if (!info) return {};
    HGLOBAL data = LoadResource(module, info);
    const void* bytes = data ? LockResource(data) : nullptr;
    if (!bytes) return {};
    // The resource memory belongs to the module and is not freed. The string takes a copy with an
    // explicit size, so zero bytes inside the data survive.
    return std::string(static_cast<const char*>(bytes), SizeofResource(module, info));
}

const wchar_t* const kNoLineIn = L"No Line In detected. Please check the audio device.";
const wchar_t* const kStartError = L"Error when start recording.";
const wchar_t* const kContinueError = L"Error when continue recording.";
const wchar_t* const kTimedDone =
    L"The timed recording is completed.\n\rClick on the Keep button to open the recording in the sound editor.";
const wchar_t* const kStartPassed = L"The entered starting date and time has already passed.";
const wchar_t* const kAttackLevel = L"Attack Level must be less than 0 and more than -90. Please try again.";
const wchar_t* const kReleaseLevel = L"Release Level must be less than 0 and more than -90. Please try again.";

constexpr TColor kPanelColour = 10972724;
constexpr TColor kOrange = 4227327;
// Full scale of both gauges, and also the peak above which TimerDeLevelTimer shows the volume
// warning.
constexpr int kGaugeMax = 32512;
// One second as a date-time difference.
constexpr double kOneSecond = 1.0 / 86400.0;

// The 16-bit Boolean and count results of the recorder, as the window reads
// them.
int Short(int value) { return static_cast<std::int16_t>(value); }

// Modal: it returns once the user has answered, and timers can tick meanwhile, so the state has to
// be settled before the call.
void ShowInformation(const std::wstring& text) {
    Application->MessageBox(text, Application->Title(), MB_OK | MB_ICONINFORMATION);
}

TLabel* WhiteLabel(TComponent* owner, TWinControl* parent, const std::wstring& caption, int left, int top) {
    TLabel* label = PlaceLabel(owner, parent, caption, left, top);
    label->Font()->SetColor(clWhite);
    return label;
}

// "HH:MM:SS" of a span, hours modulo one day (a label's decode).
std::wstring ClockText(TDateTime span) {
    // Wraps at a day: a span of 1.25 days decodes to 30 hours and shows as 06:00:00. The decode
    // drops the sign, so a negative span reads like a positive one.
    const TRecordingSpan s = DecodeRecordingSpan(span);
    return Format(L"%.2d:%.2d:%.2d", {static_cast<int>(s.Hours % 24), s.Minutes, s.Seconds});
}

}  // namespace

// The window takes its moments from here, so a replaced clock moves the time display, the timed
// start and the timed stop together.
TDateTime RecordingNow() {
    if (RecordingClock()) return RecordingClock()();
    return Now();
}

// Passing an empty function brings the system clock back.
void SetRecordingClock(std::function<TDateTime()> clock) { RecordingClock() = std::move(clock); }

// The result may be empty, when the source returns nothing or the resource is absent; the window
// then writes nothing into its stored skin.
std::string RecordingSkinBlock() {
    if (RecordingSkinSource()) return RecordingSkinSource()();
    return ProgramResource(L"RECORDSKIN");
}

void SetRecordingSkinSource(std::function<std::string()> source) { RecordingSkinSource() = std::move(source); }

// A date-time counts days, so the span times 86400000 gives milliseconds. They are rounded once,
// before the split, so that the fields agree with each other. 3723004 ms gives 3723004 / 3600000 =
// 1 hour, 62 % 60 = 2 minutes, 3723 % 60 = 3 seconds and 4 milliseconds. Hours is not wrapped at
// 24, and the sign is dropped.
TRecordingSpan DecodeRecordingSpan(TDateTime span) {
    const std::int64_t ms = std::llround(std::fabs(static_cast<double>(span)) * 86400000.0);
    TRecordingSpan s;
    s.Hours = ms / 3600000;
    s.Minutes = static_cast<int>(ms / 60000 % 60);
    s.Seconds = static_cast<int>(ms / 1000 % 60);
    s.Milliseconds = static_cast<int>(ms % 1000);
    return s;
}

// ---------------------------------------------------------------------------
// The silence dialog
// ---------------------------------------------------------------------------

TRecordingWithoutSilenceForm::TRecordingWithoutSilenceForm(TComponent* owner) : TForm(owner) {
    // The controls are built by hand inside the loading bracket; Finish closes it as the last
    // step, when the controls and their handlers are in place.
    TLoadingBracket loading(this);
    SetName(L"RecordingWithoutSilenceForm");
    MakeFixedDialog(this, L"Recording without silence", 330, 150);
    // Builds one box with its two edits and hands them back through references to the form's own
    // fields. The fields are filled by the two calls below, so nothing may use them earlier.
    auto group = [this](const wchar_t* caption, int left, TEdit*& time, TEdit*& level) {
        auto* box = Place<TGroupBox>(this, this, left, 8, 152, 96);
        box->SetCaption(caption);
        PlaceLabel(this, box, L"Time:", 12, 28);
        time = Place<TEdit>(this, box, 56, 24, 48, 21);
        PlaceLabel(this, box, L"ms", 112, 28);
        PlaceLabel(this, box, L"Level:", 12, 60);
        level = Place<TEdit>(this, box, 56, 56, 48, 21);
        PlaceLabel(this, box, L"db", 112, 60);
        for (TEdit* edit : {time, level}) {
            // Three characters hold a level such as -90 and limit a typed time to 999 ms.
            edit->SetMaxLength(3);
            edit->SetText(L"0");
        }
    };
    group(L"Attack", 8, EditAttackTime, EditAttackLevel);
    group(L"Release", 170, EditReleaseTime, EditReleaseLevel);
    EditAttackTime->SetName(L"EditAttackTime");
    EditAttackLevel->SetName(L"EditAttackLevel");
    EditReleaseTime->SetName(L"EditReleaseTime");
    EditReleaseLevel->SetName(L"EditReleaseLevel");
    // mrNone leaves the closing to ButtonOKClick, which sets a result only after its checks.
    // Cancel carries its own result and needs no handler.
    ButtonOK = PlaceButton(this, this, L"&OK", 86, 116, mrNone);
    ButtonOK->SetDefault(true);
    ButtonOK->OnClick = [this](TObject*) { ButtonOKClick(); };
    ButtonCancel = PlaceButton(this, this, L"&Cancel", 166, 116, mrCancel);
    ButtonCancel->SetCancel(true);
    ButtonHelp = PlaceButton(this, this, L"&Help", 246, 116, mrNone);
    ButtonHelp->OnClick = [this](TObject*) { ShowHelpTopic(this, L"AdvancedRecordingOptions"); };
    // The level edits need a key filter of their own because they take a minus sign; the time
    // edits are limited to digits when the dialog shows.
    EditAttackLevel->OnKeyPress = [this](TObject*, wchar_t& key) { LevelKeyPress(EditAttackLevel, key); };
    EditReleaseLevel->OnKeyPress = [this](TObject*, wchar_t& key) { LevelKeyPress(EditReleaseLevel, key); };
    OnShow = [this](TObject*) {
        FixDialogFont(this);
        EditAttackTime->SetNumbersOnly(true);
        EditReleaseTime->SetNumbersOnly(true);
    };
    loading.Finish();
}

// Has to run before the dialog is shown: the constructor leaves the four edits at 0, and OK would
// store those zeros.
void TRecordingWithoutSilenceForm::LoadSilenceSettings() {
    EditAttackLevel->SetText(IntToStr(TGlobalVars::AccuAttackLevel));
    EditAttackTime->SetText(IntToStr(TGlobalVars::AccuAttackTime));
    EditReleaseLevel->SetText(IntToStr(TGlobalVars::AccuReleaseLevel));
    EditReleaseTime->SetText(IntToStr(TGlobalVars::AccuReleaseTime));
}

// Meant for after mrOk. The values wait in the global settings until the next StartRecording hands
// them to the recorder, so a recording that is running or paused keeps the ones it started with.
void TRecordingWithoutSilenceForm::StoreSilenceSettings() {
    TGlobalVars::AccuAttackLevel = StrToInt(EditAttackLevel->Text());
    TGlobalVars::AccuAttackTime = StrToInt(EditAttackTime->Text());
    TGlobalVars::AccuReleaseLevel = StrToInt(EditReleaseLevel->Text());
    TGlobalVars::AccuReleaseTime = StrToInt(EditReleaseTime->Text());
}

// Backspace and Enter pass beside the digits and the point. A minus is taken where it can only
// become the first character: with the whole text selected, which it replaces, or at the very
// start of a text without one. With 40 in the edit, a minus before the 4 gives -40, while one
// typed after the 4 is refused.
void TRecordingWithoutSilenceForm::LevelKeyPress(TEdit* edit, wchar_t& key) {
    if ((key >= L'0' && key <= L'9') || key == L'\b' || key == L'\r' || key == L'.') return;
    if (key == L'-') {
        const std::wstring text = edit->Text();
        const bool allSelected = !text.empty() && edit->SelLength() == static_cast<int>(text.size());
        const bool atStart = text.find(L'-') == std::wstring::npos && edit->SelStart() == 0;
        if (allSelected || atStart) return;
    }
    // A key set to zero is swallowed, so the edit does not see it.
    key = 0;
    MessageBeep(0);
}

void TRecordingWithoutSilenceForm::ButtonOKClick() {
    struct Check {
        TEdit* edit;
        const wchar_t* message;
    };
    // Attack is checked first, and the first level out of range ends the loop: its edit gets the
    // focus, the message follows, and as no modal result is set the dialog stays open for a
    // correction.
    for (const Check& check : {Check{EditAttackLevel, kAttackLevel}, Check{EditReleaseLevel, kReleaseLevel}}) {
        const int level = StrToInt(check.edit->Text());
        if (level < -90 || level > 0) {
            if (check.edit->CanFocus()) check.edit->SetFocus();
            ShowErrorMessage(check.message);
            return;
        }
    }
    SetModalResult(mrOk);
}

// ---------------------------------------------------------------------------
// The timer dialog
// ---------------------------------------------------------------------------

TRecordingTimerForm::TRecordingTimerForm(TComponent* owner) : TForm(owner) {
    // Starts with Manually chosen; the caller replaces the choices and times before showing the
    // dialog, and OnShow then brings the enabling in line with them.
    TLoadingBracket loading(this);
    SetName(L"RecordingTimerForm");
    MakeFixedDialog(this, L"Recording Timer ", 330, 206);
    PlaceLabel(this, this, L"Start Recording:", 12, 10);
    RadioButtonManually = Place<TRadioButton>(this, this, 24, 30, 200, 17);
    RadioButtonManually->SetCaption(L"&Manually");
    RadioButtonManually->SetChecked(true);
    RadioButtonAutomatically = Place<TRadioButton>(this, this, 24, 54, 130, 17);
    RadioButtonAutomatically->SetCaption(L"&Automatically On:");
    DateTimePickerAutomaticallyData = Place<TDateTimePicker>(this, this, 156, 52, 90, 21);
    DateTimePickerAutomaticallyData->SetKind(dtkDate);
    DateTimePickerAutomaticallyTime = Place<TDateTimePicker>(this, this, 250, 52, 72, 21);
    DateTimePickerAutomaticallyTime->SetKind(dtkTime);
    PlaceLabel(this, this, L"When Recording:", 12, 90);
    CheckBoxStopAfter = Place<TCheckBox>(this, this, 24, 112, 90, 17);
    CheckBoxStopAfter->SetCaption(L"&Stop After");
    DateTimePickerWhenRecordingTime = Place<TDateTimePicker>(this, this, 120, 110, 80, 21);
    DateTimePickerWhenRecordingTime->SetKind(dtkTime);
    DateTimePickerWhenRecordingTime->SetFormat(L"HH:mm:ss");
    // Ten seconds stand here only until ActionTimerRecordExecute puts in the stored duration.
    DateTimePickerWhenRecordingTime->SetDateTime(EncodeTime(0, 0, 10, 0));
    LabelHours = PlaceLabel(this, this, L"hours : minutes : seconds", 120, 136);
    ButtonOK = PlaceButton(this, this, L"&Start Timer Record", 100, 170, mrNone, 130);
    ButtonOK->SetDefault(true);
    ButtonOK->OnClick = [this](TObject*) { ButtonOKClick(); };
    ButtonCancel = PlaceButton(this, this, L"&Cancel", 240, 170, mrCancel);
    ButtonCancel->SetCancel(true);
    RadioButtonManually->OnClick = [this](TObject*) { UpdateControls(); };
    RadioButtonAutomatically->OnClick = [this](TObject*) { UpdateControls(); };
    CheckBoxStopAfter->OnClick = [this](TObject*) { UpdateControls(); };
    OnShow = [this](TObject*) {
        FixDialogFont(this);
        UpdateControls();
    };
    loading.Finish();
}

// Date and time can be edited only with Automatically chosen, the duration only with Stop After
// checked. The pickers keep their values while disabled, so switching a choice off and on loses
// nothing.
void TRecordingTimerForm::UpdateControls() {
    const bool automatic = RadioButtonAutomatically->Checked();
    DateTimePickerAutomaticallyData->SetEnabled(automatic);
    DateTimePickerAutomaticallyTime->SetEnabled(automatic);
    const bool stop = CheckBoxStopAfter->Checked();
    DateTimePickerWhenRecordingTime->SetEnabled(stop);
    LabelHours->SetEnabled(stop);
}

// Joins the date of one picker with the time of the other by way of their texts, so the unused
// half of each picker plays no part and whatever the texts leave out, such as milliseconds, is
// dropped.
TDateTime TRecordingTimerForm::StartDateTime() {
    return StrToDateTime(DateToStr(DateTimePickerAutomaticallyData->Date()) + L" " +
                         TimeToStr(DateTimePickerAutomaticallyTime->Time()));
}

void TRecordingTimerForm::ButtonOKClick() {
    // A start equal to the present moment still passes; only an earlier one is refused, and the
    // dialog then stays open with the focus on the time. With Manually chosen the pickers are not
    // looked at.
    if (RadioButtonAutomatically->Checked() && RecordingNow() > StartDateTime()) {
        ShowErrorMessage(kStartPassed);
        if (DateTimePickerAutomaticallyTime->CanFocus()) DateTimePickerAutomaticallyTime->SetFocus();
        return;
    }
    // A duration of zero becomes ten seconds, because TimerAutoStopTimer would otherwise end the
    // recording on its first tick. The comparison goes through the text, so a rest that the text
    // does not show counts as zero too. This happens even without Stop After, as the caller stores
    // the duration either way.
    if (StrToTime(TimeToStr(DateTimePickerWhenRecordingTime->Time())) == 0)
        DateTimePickerWhenRecordingTime->SetTime(StrToTime(L"00:00:10"));
    SetModalResult(mrOk);
}

// ---------------------------------------------------------------------------
// The recording window
// ---------------------------------------------------------------------------

TRecordControlForm::TRecordControlForm(TComponent* owner, IAudioRecord2& record, IAudioFile2& file,
                                       TComponent* captureSubject)
    : TForm(owner), record_(record), file_(file) {
    // The order matters here: skin, images and actions come before the controls that refer to
    // them, the handlers before Finish, since finishing opens the capture and the meters can
    // report from then on.
    TLoadingBracket loading(this);
    SetName(L"RecordControlForm");
    MakeFixedDialog(this, L"Recording", 502, 382);

    // The skin goes in first, so that each skinned control finds it filled.
    // A skin that cannot be loaded must not keep the window (and recording)
    // from opening: the controls then keep their default look and the error
    // is reported once the window is shown.
    spCompressedStoredSkin = new TspCompressedStoredSkin(this);
    spCompressedStoredSkin->SetName(L"spCompressedStoredSkin");
    {
        const std::string block = RecordingSkinBlock();
        if (!block.empty()) spCompressedStoredSkin->CompressedData()->WriteBuffer(block.data(), static_cast<int>(block.size()));
        // The write has moved the position to the end of the data; the skin has to be read from
        // its first byte.
        spCompressedStoredSkin->CompressedData()->SetPosition(0);
    }
    spSkinData = new TspSkinData(this);
    spSkinData->SetName(L"spSkinData");
    spSkinData->SetSkinnableForm(false);
    spSkinData->EnableSkinEffects = true;
    spSkinData->SetSkinIndex(0);
    try {
        spSkinData->SetCompressedStoredSkin(spCompressedStoredSkin);
    } catch (...) {
        // Kept as an exception pointer, because the error is reported much later, in OnShow, long
        // after this catch block has ended.
        skinError_ = std::current_exception();
    }

    // The buttons' glyphs: 24 x 24 pictures with alpha.
    spPngImageList = new TspPngImageList(this);
    spPngImageList->SetName(L"spPngImageList");
    spPngImageList->SetSize(24, 24);
    for (int i = 0; i < 6; ++i) {
        const std::string png = ProgramResource((L"RECGLYPH" + std::to_wstring(i)).c_str());
        TspPngImage glyph;
        if (!png.empty()) {
            TMemoryStream stream;
            stream.WriteBuffer(png.data(), static_cast<int>(png.size()));
            stream.SetPosition(0);
            glyph.LoadFromStream(&stream);
        }
        // A picture is added even when its resource is absent, so that the indexes 0 to 5 handed
        // to the buttons below keep matching the resource numbers.
        spPngImageList->PngImages()->Add()->SetPngImage(&glyph);
    }

    ActionList = new TActionList(this);
    ActionList->SetName(L"ActionList");
    ActionList->SetImages(spPngImageList);
    // Makes one action owned by the window. The function is captured by value, as the handler
    // outlives this call.
    auto action = [this](const wchar_t* name, const wchar_t* caption, std::function<void()> run) {
        auto* a = new TAction(this);
        a->SetName(name);
        a->SetCaption(caption);
        a->SetActionList(ActionList);
        a->OnExecute = [run](TObject*) { run(); };
        return a;
    };
    ActionRecord = action(L"ActionRecord", L"Record", [this] { ActionRecordExecute(); });
    ActionPause = action(L"ActionPause", L"Pause", [this] { ActionPauseExecute(); });
    ActionDelete = action(L"ActionDelete", L"Delete", [this] { ActionDeleteExecute(); });
    ActionTimerRecord = action(L"ActionTimerRecord", L"Timer Record", [this] { ActionTimerRecordExecute(); });
    ActionMixer = action(L"ActionMixer", L"Windows Mixer", [] { RunWindowsMixer(); });
    ActionRWSSettings = action(L"ActionRWSSettings", L"Settings", [this] { ActionRWSSettingsExecute(); });
    ActionKeep = action(L"ActionKeep", L"&Keep", [this] { ActionKeepExecute(); });
    ActionDiscard = action(L"ActionDiscard", L"&Discard", [this] { ActionDiscardExecute(); });
    ActionHelp = action(L"ActionHelp", L"&Help", [this] { ActionHelpExecute(); });
    // Besides the direct calls after a change of state, the action list's own update keeps buttons
    // and labels in step with the fields.
    ActionList->OnUpdate = [this](TBasicAction*, bool&) { ActionListUpdate(); };

    PanelMain = new TPanel(this);
    PanelMain->SetName(L"PanelMain");
    PanelMain->SetParent(this);
    PanelMain->SetBounds(0, 0, 502, 340);
    PanelMain->SetBevelOuter(bvNone);
    PanelMain->SetCaption(L"");
    // A panel that takes over its parent's background would not show its own colour.
    PanelMain->SetParentBackground(false);
    PanelMain->SetColor(kPanelColour);
    PanelMain->Font()->SetColor(clWhite);

    PanelTime = Place<TPanel>(this, PanelMain, 8, 8, 300, 64);
    PanelTime->SetName(L"PanelTime");
    PanelTime->SetBevelOuter(bvLowered);
    PanelTime->SetCaption(L"");
    PanelTime->SetParentBackground(false);
    PanelTime->SetColor(kPanelColour);
    LabelTime = WhiteLabel(this, PanelTime, L"00:00:00:000", 8, 8);
    LabelTime->SetName(L"LabelTime");
    LabelTime->Font()->SetHeight(-37);
    LabelStatusCaptain = WhiteLabel(this, PanelMain, L"Status:", 320, 12);
    LabelLabelStatus = WhiteLabel(this, PanelMain, L"[ ]", 364, 12);
    LabelLabelStatus->SetName(L"LabelLabelStatus");

    // The buttons keep their own size (30 high, as wide as their caption
    // needs beside the glyph) and stretch the skin's button image around its
    // client rectangle.
    auto skinButton = [this](TAction* a, int glyph, int left, int top, int width, int margin, int spacing) {
        a->SetImageIndex(glyph);
        auto* b = new TspSkinButton(this);
        b->SetParent(PanelMain);
        b->UseSkinSize = false;
        b->SetBounds(left, top, width, 30);
        b->SetMargin(margin);
        b->SetSpacing(spacing);
        b->SetSkinDataName(L"button");
        b->SetSkinData(spSkinData);
        b->SetAction(a);
        return b;
    };
    ButtonRecord = skinButton(ActionRecord, 0, 8, 80, 82, 4, 4);
    ButtonPause = skinButton(ActionPause, 1, 92, 80, 76, 4, 4);
    ButtonDelete = skinButton(ActionDelete, 2, 170, 80, 78, 4, 4);
    ButtonTimerRecord = skinButton(ActionTimerRecord, 3, 250, 80, 119, 4, 4);
    LabelRecordingTimer = PlaceLabel(this, PanelMain, L"Recording Timer...", 8, 116);
    LabelRecordingTimer->Font()->SetColor(clLime);
    LabelRecordingTimer->SetVisible(false);
    // This label and the one above share the place below the buttons and stay hidden until
    // ActionListUpdate finds a timed stop or a timed start set.
    LabelRecordingStops = PlaceLabel(this, PanelMain, L"Recording stops after: 00:00:00", 8, 134);
    LabelRecordingStops->Font()->SetColor(clLime);
    LabelRecordingStops->SetVisible(false);

    WhiteLabel(this, PanelMain, L"Device:", 8, 160);
    ComboBoxDevice = PlaceList(this, PanelMain, {}, 70, 156, 256);
    ComboBoxDevice->SetName(L"ComboBoxDevice");
    WhiteLabel(this, PanelMain, L"Line In:", 8, 188);
    ComboBoxMixer = PlaceList(this, PanelMain, {}, 70, 184, 256);
    ComboBoxMixer->SetName(L"ComboBoxMixer");
    // The lists write in the window's text colour on their own white, not in
    // the panel's white.
    for (TComboBox* list : {ComboBoxDevice, ComboBoxMixer}) list->Font()->SetColor(clWindowText);
    ButtonMixer = skinButton(ActionMixer, 4, 70, 212, 128, 4, 4);
    LabelAdjustInVista = WhiteLabel(this, PanelMain, L"Adjust audio source in Vista/7", 206, 220);
    LabelAdjustInVista->Font()->SetStyle(fsUnderline);
    LabelAdjustInVista->SetCursor(crHandPoint);
    LabelAdjustInVista->OnClick = [this](TObject*) { LabelAdjustInVistaClick(); };
    CheckRecordingWithoutSilence = new TspSkinCheckRadioBox(this);
    CheckRecordingWithoutSilence->SetParent(PanelMain);
    CheckRecordingWithoutSilence->SetName(L"CheckRecordingWithoutSilence");
    CheckRecordingWithoutSilence->SetFlat(true);
    CheckRecordingWithoutSilence->SetCanFocused(false);
    CheckRecordingWithoutSilence->SetBounds(8, 256, 180, 25);
    CheckRecordingWithoutSilence->SetSkinDataName(L"checkradio");
    CheckRecordingWithoutSilence->SetSkinData(spSkinData);
    CheckRecordingWithoutSilence->SetCaption(L"Recording without silence");
    CheckRecordingWithoutSilence->OnClick = [this](TObject*) { CheckRecordingWithoutSilenceClick(); };
    ButtonRWSSettings = skinButton(ActionRWSSettings, 5, 196, 253, 90, 4, 4);

    // Both gauges differ only in name, skin area and position. Their range has to stay 0 to
    // kGaugeMax, since the peaks are put in unscaled.
    auto gauge = [this](const wchar_t* name, const wchar_t* area, int left) {
        auto* g = new TspSkinGauge(this);
        g->SetParent(PanelMain);
        g->SetName(name);
        g->AreaName = area;
        g->UseSkinSize = true;
        g->SetVertical(true);
        g->SetBounds(left, 60, 19, 193);
        g->SetMinValue(0);
        g->SetMaxValue(kGaugeMax);
        g->SetValue(0);
        g->SetSkinDataName(L"gauge");
        g->SetSkinData(spSkinData);
        return g;
    };
    spSkinGaugeLeft = gauge(L"spSkinGaugeLeft", L"LeftGauge", 376);
    spSkinGaugeRight = gauge(L"spSkinGaugeRight", L"RightGauge", 398);
    LabelHigh = PlaceLabel(this, PanelMain, L"Volume is too high!", 318, 290);
    LabelHigh->Font()->SetColor(clLime);
    LabelHigh->SetVisible(false);
    WhiteLabel(this, PanelMain, L"100 %", 338, 60);
    WhiteLabel(this, PanelMain, L"0 %", 350, 240);
    ImageSliderVolume = new TspSkinTrackBar(this);
    ImageSliderVolume->SetParent(PanelMain);
    ImageSliderVolume->SetName(L"ImageSliderVolume");
    ImageSliderVolume->SetVertical(true);
    ImageSliderVolume->SetCanFocused(false);
    ImageSliderVolume->JumpWhenClick = true;
    ImageSliderVolume->SetBounds(440, 60, 18, 193);
    ImageSliderVolume->SetMinValue(0);
    ImageSliderVolume->SetMaxValue(65535);
    // Set before OnChange is connected, so this first value does not reach the recorder;
    // UpdateLineVolume replaces it with the line's own volume on show.
    ImageSliderVolume->SetValue(50);
    ImageSliderVolume->SetSkinDataName(L"trackbar");
    ImageSliderVolume->SetSkinData(spSkinData);
    ImageSliderVolume->OnChange = [this](TObject*) { ImageSliderVolumeChange(); };
    LabelCurrent = WhiteLabel(this, PanelMain, L".. %", 436, 290);

    ButtonKeep = PlaceButton(this, this, L"&Keep", 254, 350, mrNone);
    ButtonKeep->SetAction(ActionKeep);
    ButtonDiscard = PlaceButton(this, this, L"&Discard", 334, 350, mrCancel);
    ButtonDiscard->SetAction(ActionDiscard);
    ButtonDiscard->SetCancel(true);
    ButtonHelp = PlaceButton(this, this, L"&Help", 414, 350, mrNone);
    ButtonHelp->SetAction(ActionHelp);

    ComboBoxDevice->OnChange = [this](TObject*) { ComboBoxDeviceChange(); };
    ComboBoxMixer->OnChange = [this](TObject*) { ComboBoxMixerChange(); };

    // Makes a timer owned by the window. The first three start disabled and are armed by the
    // recording and timer actions; the level timer runs from the beginning, because the meters are
    // live without a recording.
    auto timer = [this](const wchar_t* name, unsigned interval, bool enabled, std::function<void()> tick) {
        auto* t = new TTimer(this);
        t->SetName(name);
        t->SetInterval(interval);
        t->SetEnabled(enabled);
        t->OnTimer = [tick](TObject*) { tick(); };
        return t;
    };
    TimerTimeDisplay = timer(L"TimerTimeDisplay", 40, false, [this] { TimerTimeDisplayTimer(); });
    TimerAutoStop = timer(L"TimerAutoStop", 50, false, [this] { TimerAutoStopTimer(); });
    TimerAutoStart = timer(L"TimerAutoStart", 50, false, [this] { TimerAutoStartTimer(); });
    TimerDeLevel = timer(L"TimerDeLevel", 5, true, [this] { TimerDeLevelTimer(); });

    deAudioIn = new TdeAudioIn(this);
    deAudioIn->SetName(L"deAudioIn");
    deAudioIn->SetBufferSize(22050);
    {
        // The derived fields have to agree with each other: two channels of 16 bits make 4 bytes a
        // frame, and 44100 frames of 4 bytes make 176400 bytes a second.
        TdeWaveFormat format;
        format.SetFormatTag(WAVE_FORMAT_PCM);
        format.SetChannels(2);
        format.SetSamplesPerSec(44100);
        format.SetAvgBytesPerSec(176400);
        format.SetBlockAlign(4);
        format.SetBitsPerSample(16);
        deAudioIn->SetFormat(&format);
    }
    deAudioControlSource = new TdeAudioControlSource(this);
    deAudioControlSource->SetName(L"deAudioControlSource");
    if (captureSubject) {
        // A test's audio subject feeds the meters; the capture stays closed.
        deAudioIn->SetAutoOpen(false);
        deAudioControlSource->SetAudioSource(captureSubject);
    } else {
        deAudioControlSource->SetAudioSource(deAudioIn);
    }
    deAudioControlSource->OnDataChanged = [this](TObject*) { deAudioControlSourceDataChanged(); };

    // The recorder is held by reference and can outlive the window, while the callback captures
    // this; StopMeters takes it back.
    record_.OnEndArrayRecord = [this] { AudioRecordEndArrayRecord(); };
    // FormShow comes before the skin report, so the window is already set up when the error box
    // appears, and the flag keeps a second show from repeating it.
    OnShow = [this](TObject*) {
        FixDialogFont(this);
        FormShow();
        if (skinError_ && !skinErrorReported_) {
            skinErrorReported_ = true;
            try {
                // HandleException gets no exception passed to it, so the stored one is thrown
                // again to be the one in flight during the call.
                std::rethrow_exception(skinError_);
            } catch (...) {
                Application->HandleException(this);
            }
        }
    };
    OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
    try {
        // The capture opens here, at the end of the loading bracket.
        loading.Finish();
    } catch (...) {
        // When a constructor throws, the class's destructor does not run, so the callback to this
        // half-made window has to be removed here.
        record_.OnEndArrayRecord = nullptr;
        throw;
    }
}

// Callbacks go first, so that closing the capture can no longer call into the window. The pointer
// checks and the plain assignments make a second call harmless, which the two destruction paths
// rely on.
void TRecordControlForm::StopMeters() {
    record_.OnEndArrayRecord = nullptr;
    if (deAudioControlSource) deAudioControlSource->OnDataChanged = nullptr;
    if (TimerDeLevel) TimerDeLevel->SetEnabled(false);
    if (deAudioIn) deAudioIn->SetActive(false);
}

void TRecordControlForm::BeforeDestruction() {
    // Done before the base class starts its part, while the timers and audio components still
    // exist.
    StopMeters();
    TForm::BeforeDestruction();
}

// A form deleted without Free skips BeforeDestruction: the meters stop here
// then (stopping twice is harmless).
TRecordControlForm::~TRecordControlForm() { StopMeters(); }

// Fills the lists and resets the whole recording state. This happens on show rather than in the
// constructor, so a window shown again starts afresh.
void TRecordControlForm::FormShow() {
    LabelAdjustInVista->SetVisible(IsVistaOrLater());
    record_.SetFormat(44100, 2);
    file_.SetWavFormat(44100, 2, 16);

    ComboBoxDevice->Items()->Clear();
    int current = Short(record_.GetCurrentDevice());
    const int count = Short(record_.GetDeviceCount());
    // Devices are numbered from 1, and asking about one means selecting it, so the loop changes
    // the recorder's selection; SelectDevice further down puts it right. The number is stored with
    // the entry because skipped devices make list indexes and device numbers differ. With devices
    // 1 and 2 unusable and 1 the default, current moves to 2 and then to 3.
    for (int i = 1; i <= count; ++i) {
        record_.SelectDevice(i);
        if (record_.GetDeviceUsable())
            ComboBoxDevice->Items()->AddObject(record_.GetDeviceName(),
                                               reinterpret_cast<TObject*>(static_cast<std::intptr_t>(i)));
        else if (i == current)
            ++current;  // the default moves on past a device that cannot record
    }
    // The default has moved past the last device, as when device 3 of 3 is unusable: current
    // became 4 and now names none, so the first listed entry is taken below.
    if (count < current) current = 0;
    // The entry of the (adjusted) current device; when that one is not
    // listed, the first entry, so that the box always names the device the
    // recorder records from.
    int index = -1;
    for (int i = 0; i < ComboBoxDevice->Items()->Count(); ++i)
        if (reinterpret_cast<std::intptr_t>(ComboBoxDevice->Items()->Objects(i)) == current) index = i;
    if (index < 0 && ComboBoxDevice->Items()->Count() > 0) {
        index = 0;
        current = static_cast<int>(reinterpret_cast<std::intptr_t>(ComboBoxDevice->Items()->Objects(0)));
    }
    // Selected even when the list is empty, where current may be 0. The input lines are read only
    // after this, as they belong to the selected device.
    record_.SelectDevice(current);
    ComboBoxDevice->SetItemIndex(index);

    FillInputLines();
    UpdateLineVolume();

    Recording = false;
    Paused = false;
    StartTime = PauseTime = ResumeTime = PausedTotal = 0;
    // A timed start or stop set in an earlier showing must not carry over, so both flags and both
    // timers are cleared together.
    TimedStart = false;
    StopAfterEnabled = false;
    TimerAutoStart->SetEnabled(false);
    TimerAutoStop->SetEnabled(false);
    NothingToKeep = true;
    PanelTime->SetDoubleBuffered(true);
    CheckRecordingWithoutSilence->SetChecked(TGlobalVars::AccuEnabled);
    ActionListUpdate();
}

// Lists the lines in recorder order, which is why entry index plus one is the line number
// elsewhere. The line marked as source is chosen, the last one if several are marked and the first
// if none is.
void TRecordControlForm::FillInputLines() {
    ComboBoxMixer->Items()->Clear();
    // The count is read as 16 bits, so 65535 becomes -1 and is treated as no lines. The box is
    // then left empty with nothing chosen.
    const int count = Short(record_.GetLineCount());
    if (count <= 0) {
        ShowErrorMessage(kNoLineIn);
        return;
    }
    int source = 0;
    for (int line = 1; line <= count; ++line) {
        record_.SelectLine(line);
        ComboBoxMixer->Items()->Add(record_.GetLineName());
        if (record_.GetLineIsSource()) source = line - 1;
    }
    ComboBoxMixer->SetItemIndex(source);
}

void TRecordControlForm::UpdateLineVolume() {
    // Without a line there is nothing to select.
    if (ComboBoxMixer->ItemIndex() < 0) return;
    // FillInputLines leaves the last line selected, so the chosen one has to be selected again
    // before its volume is read. Showing a line also makes it the recording source.
    record_.SelectLine(ComboBoxMixer->ItemIndex() + 1);
    record_.SetLineIsSource(true);
    ImageSliderVolume->SetEnabled(record_.GetLineHasVolume());
    ImageSliderVolume->SetValue(record_.GetLineVolume());
}

// The stored number, not the list index, names the device. Its lines are listed anew before the
// volume is read, since the old entries belong to the previous device.
void TRecordControlForm::ComboBoxDeviceChange() {
    const int index = ComboBoxDevice->ItemIndex();
    if (index < 0) return;
    record_.SelectDevice(static_cast<int>(reinterpret_cast<std::intptr_t>(ComboBoxDevice->Items()->Objects(index))));
    FillInputLines();
    UpdateLineVolume();
}

void TRecordControlForm::ComboBoxMixerChange() { UpdateLineVolume(); }

void TRecordControlForm::ImageSliderVolumeChange() {
    if (ComboBoxMixer->ItemIndex() >= 0) {
        record_.SelectLine(ComboBoxMixer->ItemIndex() + 1);
        record_.SetLineVolume(ImageSliderVolume->Value());
    }
    // Integer division rounds down: 65535 gives 100, while 32767 * 100 / 65535 gives 49. The label
    // follows the slider even when there is no line to set.
    LabelCurrent->SetCaption(IntToStr(ImageSliderVolume->Value() * 100 / 65535) + L" %");
}

// Recorder and writer get the same rate and channel count, as blocks pass from one to the other
// without conversion.
void TRecordControlForm::ApplyRecordFormat() {
    record_.SetFormat(SampleRate, Channels);
    file_.SetWavFormat(SampleRate, Channels, 16);
}

// Called from StartRecording alone, so changing the check box or the settings during a recording
// or a pause takes effect with the next new file.
void TRecordControlForm::ApplySilenceSkipping() {
    record_.SetSkipSilence(TGlobalVars::AccuEnabled);
    record_.SetSilenceAttackLevel(TGlobalVars::AccuAttackLevel);
    record_.SetSilenceAttackTime(TGlobalVars::AccuAttackTime);
    record_.SetSilenceReleaseLevel(TGlobalVars::AccuReleaseLevel);
    record_.SetSilenceReleaseTime(TGlobalVars::AccuReleaseTime);
}

// Opens the file, sets up the recorder and starts it; the caller sets Recording from the result.
// The times begin at zero pause, since StopRecording and FormShow have cleared PausedTotal.
bool TRecordControlForm::StartRecording(const std::wstring& fileName) {
    ApplyRecordFormat();
    file_.CreateOutputFile(fileName, 1);
    // Has to be set before the recorder starts, because AudioRecordEndArrayRecord drops blocks
    // while it is false. Clearing writeFailed_ lets a new file take blocks after an earlier
    // failure.
    fileOpen_ = true;
    writeFailed_ = false;
    const int channels = file_.GetPcmChannels();
    // The recorder takes the format the writer reports once the file exists, and the 200 ms buffer
    // is computed after that because its size depends on the format.
    record_.SetFormat(file_.GetPcmSampleRate(), channels);
    ApplySilenceSkipping();
    BlockSize = record_.GetBufferSizeForMs(200);
    record_.SetBufferSize(BlockSize);
    record_.StartRecording();
    if (record_.GetLastError() != 0) {
        ShowErrorMessage(kStartError);
        // Closes the file just made and clears the timed stop; returning false leaves the window
        // in the ready state.
        StopRecording();
        return false;
    }
    NothingToKeep = false;
    StartTime = RecordingNow();
    TimerTimeDisplay->SetEnabled(true);
    LabelTime->Font()->SetColor(kOrange);
    if (StopAfterEnabled) {
        // The countdown begins with the recording itself, not when the timer dialog was confirmed,
        // so a timed start does not use up its duration while waiting.
        StopCountFrom = RecordingNow();
        TimerAutoStop->SetEnabled(true);
    }
    return true;
}

// The recorder stops but the file stays open, so ContinueRecording appends to it. The timed stop
// is cleared too: after a pause it counts again only if the timer dialog sets it anew.
void TRecordControlForm::PauseRecording() {
    record_.StopRecording();
    PauseTime = RecordingNow();
    TimerTimeDisplay->SetEnabled(false);
    LabelTime->Font()->SetColor(kOrange);
    StopAfterEnabled = false;
    TimerAutoStop->SetEnabled(false);
}

// Restarts the recorder on the file that is still open. If that fails, StopRecording closes the
// file, and the next Record begins a new one instead of continuing.
bool TRecordControlForm::ContinueRecording() {
    record_.StartRecording();
    if (record_.GetLastError() != 0) {
        ShowErrorMessage(kContinueError);
        StopRecording();
        return false;
    }
    ResumeTime = RecordingNow();
    // Sums up the pauses so the display can leave them out. Started at 10:00, paused at 10:01 and
    // resumed at 10:03, PausedTotal is two minutes, and at 10:04 the display shows 4 - 2 = 2
    // minutes.
    PausedTotal = PausedTotal + (ResumeTime - PauseTime);
    TimerTimeDisplay->SetEnabled(true);
    LabelTime->Font()->SetColor(clWhite);
    if (StopAfterEnabled) {
        StopCountFrom = RecordingNow();
        TimerAutoStop->SetEnabled(true);
    }
    return true;
}

// Ends the file for good and resets times and labels. Recording and Paused are left to the
// callers, each of which sets them afterwards. Delete can bring it here with nothing recorded.
void TRecordControlForm::StopRecording() {
    // The recorder has to stop first: its last partial block comes through the callback during the
    // stop and needs the file still open.
    record_.StopRecording();
    file_.CloseFile();
    fileOpen_ = false;
    StartTime = PauseTime = ResumeTime = PausedTotal = 0;
    TimerTimeDisplay->SetEnabled(false);
    LabelTime->SetCaption(L"00:00:00:000");
    LabelTime->Font()->SetColor(clWhite);
    StopAfterEnabled = false;
    TimerAutoStop->SetEnabled(false);
}

void TRecordControlForm::AudioRecordEndArrayRecord() {
    SampleArray block = record_.GetRecordedBlock();
    // Blocks after a failed write (the last partial block of the stop among
    // them) go nowhere: the file is closed.
    if (writeFailed_ || !fileOpen_) return;
    // A block of one value (upper bound 0) is not written.
    if (block.size() < 2) return;
    try {
        file_.WriteSamples(block);
    } catch (Exception&) {
        // The writer refuses every later block too: the recording ends here
        // with what was written, once, and then the error is reported once.
        writeFailed_ = true;
        StopRecording();
        Recording = false;
        Paused = false;
        // The buttons are brought up to date before the error is shown, so they do not offer Pause
        // for a recording that has ended.
        ActionListUpdate();
        Application->HandleException(this);
    }
}

// Serves the button and the timed start. Paused decides between appending to the open file and
// making a new one, and it is cleared even on failure, because the file is closed then.
void TRecordControlForm::ActionRecordExecute() {
    if (Recording) return;
    const bool ok = Paused ? ContinueRecording() : StartRecording(TGlobalVars::RecordingFile);
    Recording = ok;
    Paused = false;
}

// Keeps Paused apart from a plain stop, which is how Record knows that an open file waits to be
// continued.
void TRecordControlForm::ActionPauseExecute() {
    if (!Recording) return;
    PauseRecording();
    Recording = false;
    Paused = true;
}

void TRecordControlForm::ActionDeleteExecute() {
    // The file has to be closed before it can be removed.
    StopRecording();
    Recording = false;
    Paused = false;
    RemoveFile(TGlobalVars::RecordingFile);
    NothingToKeep = true;
}

// Closes the file before the window reports mrOk, so whoever showed the window finds it complete.
// FormClose then sees no open file and does not stop a second time.
void TRecordControlForm::ActionKeepExecute() {
    StopRecording();
    Recording = false;
    Paused = false;
    NothingToKeep = true;
    SetModalResult(mrOk);
}

void TRecordControlForm::ActionDiscardExecute() {
    // The window closes with Cancel (its button's modal result); FormClose
    // stops the recording.
    SetModalResult(mrCancel);
}

void TRecordControlForm::FormClose(TCloseAction&) {
    // Tests the open file rather than Recording, since a paused recording holds the file open as
    // well.
    if (fileOpen_) {
        StopRecording();
        Recording = false;
        Paused = false;
    }
    // An armed start must not begin a recording behind a closed window.
    TimerAutoStart->SetEnabled(false);
}

// Prepares the timer dialog from the present state, takes over its answers on OK and then arms the
// matching timers. Start and stop are independent: either can be set alone.
void TRecordControlForm::ActionTimerRecordExecute() {
    std::unique_ptr<TRecordingTimerForm, TObjectFree> dialog(TCustomForm::Make<TRecordingTimerForm>(this));
    CenterOnOwner(dialog.get(), this);
    const TDateTime now = RecordingNow();
    // A running recording has no start left to choose, so Manually is set and the four start
    // controls are locked. UpdateControls, run on show, leaves the radio buttons alone and keeps
    // the pickers disabled, as Automatically is not checked.
    if (Recording) {
        dialog->RadioButtonManually->SetChecked(true);
        dialog->DateTimePickerAutomaticallyData->SetDateTime(now);
        dialog->DateTimePickerAutomaticallyTime->SetDateTime(now);
        for (TControl* c : std::initializer_list<TControl*>{
                 dialog->RadioButtonManually, dialog->RadioButtonAutomatically,
                 dialog->DateTimePickerAutomaticallyData, dialog->DateTimePickerAutomaticallyTime})
            c->SetEnabled(false);
    } else if (TimedStart) {
        dialog->RadioButtonAutomatically->SetChecked(true);
        dialog->DateTimePickerAutomaticallyData->SetDateTime(StartAt);
        dialog->DateTimePickerAutomaticallyTime->SetDateTime(StartAt);
    } else {
        dialog->RadioButtonManually->SetChecked(true);
        dialog->DateTimePickerAutomaticallyData->SetDateTime(now);
        dialog->DateTimePickerAutomaticallyTime->SetDateTime(now);
    }
    dialog->CheckBoxStopAfter->SetChecked(StopAfterEnabled);
    dialog->DateTimePickerWhenRecordingTime->SetTime(TGlobalVars::RecordingDuration);
    if (dialog->ShowModal() == mrOk) {
        TimedStart = dialog->RadioButtonAutomatically->Checked();
        StartAt = dialog->StartDateTime();
        StopAfterEnabled = dialog->CheckBoxStopAfter->Checked();
        StopAfter = dialog->DateTimePickerWhenRecordingTime->Time();
        // Remembered even without Stop After, so the next dialog proposes the same duration.
        TGlobalVars::RecordingDuration = StopAfter;
        // Confirmed with Manually or without Stop After, an armed timer is
        // disarmed.
        if (!TimedStart) TimerAutoStart->SetEnabled(false);
        if (!StopAfterEnabled) TimerAutoStop->SetEnabled(false);
    }
    if (StopAfterEnabled) {
        // During a recording the stop is armed at once and counts from now, not from the start of
        // the file. Otherwise only the label is set, and StartRecording or ContinueRecording arms
        // the timer.
        if (Recording) {
            StopCountFrom = RecordingNow();
            TimerAutoStop->SetEnabled(true);
        } else {
            const TRecordingSpan s = DecodeRecordingSpan(StopAfter);
            LabelRecordingStops->SetCaption(Format(L"Recording stops after: %.2d:%.2d:%.2d",
                                                   {static_cast<int>(s.Hours % 24), s.Minutes, s.Seconds}));
        }
    }
    if (TimedStart && !Recording) {
        LabelRecordingTimer->SetCaption(
            Format(L"Recording Timer...  [ %s %s ]", {DateToStr(StartAt), TimeToStr(StartAt)}));
        TimerAutoStart->SetEnabled(true);
    }
    // Shows or hides the timer labels and the recording buttons at once instead of waiting for the
    // next update.
    ActionListUpdate();
}

void TRecordControlForm::ActionRWSSettingsExecute() {
    std::unique_ptr<TRecordingWithoutSilenceForm, TObjectFree> dialog(
        TCustomForm::Make<TRecordingWithoutSilenceForm>(this));
    CenterOnOwner(dialog.get(), this);
    dialog->LoadSilenceSettings();
    // Cancel drops the edits with the dialog, as nothing is written to the settings before this
    // call.
    if (dialog->ShowModal() == mrOk) dialog->StoreSilenceSettings();
}

void TRecordControlForm::ActionHelpExecute() { ShowHelpTopic(this, L"RecordControl"); }

void TRecordControlForm::CheckRecordingWithoutSilenceClick() {
    TGlobalVars::AccuEnabled = CheckRecordingWithoutSilence->Checked();
}

void TRecordControlForm::LabelAdjustInVistaClick() { OpenWebPage(TGlobalVars::HomePageUrl + L"vistaproblem/"); }

// Derives what the user sees from the state fields and changes none of them, so it can run at any
// time. While a timed start is armed, Record, Pause and Delete are hidden; Recording goes before
// Paused in the status text.
void TRecordControlForm::ActionListUpdate() {
    ActionRecord->SetEnabled(!Recording);
    ActionPause->SetEnabled(Recording);
    LabelLabelStatus->SetCaption(Recording ? L"[ Recording ]" : Paused ? L"[ Paused ]" : L"[ Ready ]");
    LabelRecordingStops->SetVisible(StopAfterEnabled);
    LabelRecordingTimer->SetVisible(TimedStart);
    ActionRecord->SetVisible(!TimedStart);
    ActionPause->SetVisible(!TimedStart);
    ActionDelete->SetVisible(!TimedStart);
    ActionKeep->SetEnabled(!NothingToKeep);
}

void TRecordControlForm::TimerTimeDisplayTimer() {
    // Time since the start without the finished pauses. The timer is off during a pause, so the
    // label stands still. Hours are not wrapped here, and a recording of 100 hours shows three
    // digits.
    const TRecordingSpan s = DecodeRecordingSpan(RecordingNow() - StartTime - PausedTotal);
    LabelTime->SetCaption(Format(L"%.2d:%.2d:%.2d:%.3d",
                                 {static_cast<int>(s.Hours), s.Minutes, s.Seconds, s.Milliseconds}));
}

void TRecordControlForm::TimerAutoStopTimer() {
    if (!StopAfterEnabled) return;
    // What is left of the duration: with ten seconds set and 9.2 gone, 0.8 remain, which is under
    // a second and ends the recording.
    const TDateTime remaining = StopAfter - (RecordingNow() - StopCountFrom);
    LabelRecordingStops->SetCaption(L"Recording stops after: " + ClockText(remaining));
    // Less than a second left, or the moment passed (the computer slept).
    if (static_cast<double>(remaining) >= kOneSecond) return;
    // Ends in the paused state, not a stop: the file stays open, so the user can keep it or go on
    // recording.
    PauseRecording();
    Recording = false;
    Paused = true;
    TimerAutoStop->SetEnabled(false);
    StopAfterEnabled = false;
    LabelRecordingStops->SetCaption(L"Recording stops after: 00:00:00");
    ActionListUpdate();
    // Comes last, because the box waits for the user and by then the timer is off and the labels
    // are right.
    ShowInformation(kTimedDone);
}

// Starts the recording at the set moment. With StartAt at 12:00:00, a tick at 11:59:59.02 finds
// 0.98 seconds left and fires.
void TRecordControlForm::TimerAutoStartTimer() {
    if (!TimedStart) return;
    // Fires once its moment is less than a second away or already passed.
    if (static_cast<double>(StartAt - RecordingNow()) >= kOneSecond) return;
    // Disarmed before the start, since a failed start shows a message box and another tick during
    // it would try again. Clearing TimedStart also brings the hidden buttons back.
    TimerAutoStart->SetEnabled(false);
    TimedStart = false;
    ActionRecordExecute();
    ActionListUpdate();
}

// Lets the gauges sink between reports, 500 a tick, so full scale takes 66 ticks to fall. The
// warning goes by the stored peaks instead, as the gauges end at kGaugeMax and sink on their own;
// it stays until a report with lower peaks.
void TRecordControlForm::TimerDeLevelTimer() {
    LabelHigh->SetVisible(peakLeft_ > kGaugeMax || peakRight_ > kGaugeMax);
    spSkinGaugeLeft->SetValue(spSkinGaugeLeft->Value() - 500);
    spSkinGaugeRight->SetValue(spSkinGaugeRight->Value() - 500);
}

// Each report lifts or lowers the gauges to the new peaks at once, and TimerDeLevelTimer lets them
// sink from there. The peaks are stored as well, because the gauge range cannot show one above its
// maximum.
void TRecordControlForm::deAudioControlSourceDataChanged() {
    peakLeft_ = deAudioControlSource->PeakLeft();
    peakRight_ = deAudioControlSource->PeakRight();
    spSkinGaugeLeft->SetValue(deAudioControlSource->PeakLeft());
    spSkinGaugeRight->SetValue(deAudioControlSource->PeakRight());
}
