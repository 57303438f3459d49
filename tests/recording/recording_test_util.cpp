/*
 * Builds the recording window on fakes and drives it as a user and a sound device would. SetUp
 * prepares the settings, a clock that stands still until a test moves it, a stereo capture and the
 * fakes' answers, all before a window exists, because FormShow asks for them. Run, WithTimerDialog
 * and ArmTimers then work the window's commands, while DeliverBlock and Push bring it recorded
 * samples and meter data. Results are read from the shared call log, the scripted message boxes
 * and the window's controls.
 */
#include "tests/recording/recording_test_util.h"

#include <windows.h>

#include <vector>

#include "appmodel/globals.h"
#include "platform/controls/actnlist.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/fileutils.h"
#include "tests/support/testaudio.h"

TTestCapture::TTestCapture(TComponent* owner) : TComponent(owner) {
    format.SetFormatTag(WAVE_FORMAT_PCM);
    format.SetChannels(2);
    format.SetSamplesPerSec(48000);
    // 48000 frames a second of 4 bytes each, a frame being two channels of 2 bytes.
    format.SetAvgBytesPerSec(192000);
    format.SetBlockAlign(4);
    format.SetBitsPerSample(16);
    subject = new TdeAudioSubject(this, &format);
}

// Hands the subject's interface out as the component's own, so the window can take this component
// as its audio source.
bool TTestCapture::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdeAudioSubject::IID) return subject->GetInterface(iid, obj);
    return TComponent::GetInterface(iid, obj);
}

void TTestCapture::Push(std::int16_t left, std::int16_t right, int frames) {
    std::vector<std::int16_t> data;
    for (int i = 0; i < frames; ++i) {
        data.push_back(left);
        data.push_back(right);
    }
    // The size is in bytes: the default 480 frames make 960 samples, 1920 bytes or 10 ms. The
    // buffer dies on return, so observers must be done with it inside Notify.
    subject->Notify(subject, data.data(), static_cast<std::int32_t>(data.size() * 2));
}

TDateTime At(int year, int month, int day, int hour, int minute, int second) {
    return EncodeDateTime(year, month, day, hour, minute, second, 0);
}

void RecordWindowTest::SetUp() {
    SetDefaultSettings();
    scratch = AddTrailingBackslash(testaudio::ScratchFile(L"recording"));
    ForceDirectories(scratch);
    TGlobalVars::TempFolder = scratch;
    TGlobalVars::RecordingFile = scratch + L"Recording.wav";
    now = At(2026, 3, 1, 12, 0, 0);
    // The hook reads now at each call, so moving the clock also affects a window already made. It
    // holds this, which is why TearDown must remove it.
    SetRecordingClock([this] { return now; });
    capture = new TTestCapture(&root);
    ScriptDevices();
}

void RecordWindowTest::TearDown() {
    form.reset();
    SetRecordingClock(nullptr);
}

void RecordWindowTest::ScriptDevices() {
    log.AnswerAlways(L"IAudioRecord2.GetCurrentDevice", std::int64_t{1});
    log.AnswerAlways(L"IAudioRecord2.GetDeviceCount", std::int64_t{3});
    // These answers are used up in order, one per device. Two names suffice for three devices, as
    // the unusable first one is not asked for its name.
    for (bool usable : {false, true, true}) log.Answer(L"IAudioRecord2.GetDeviceUsable", usable);
    for (const wchar_t* name : {L"Card 2", L"Card 3"}) log.Answer(L"IAudioRecord2.GetDeviceName", std::wstring(name));
    log.AnswerAlways(L"IAudioRecord2.GetLineCount", std::int64_t{2});
    for (const wchar_t* name : {L"Microphone", L"Line In"}) log.Answer(L"IAudioRecord2.GetLineName", std::wstring(name));
    log.AnswerAlways(L"IAudioRecord2.GetLineIsSource", true);
    log.AnswerAlways(L"IAudioRecord2.GetLineHasVolume", true);
    log.AnswerAlways(L"IAudioRecord2.GetLineVolume", std::int64_t{32768});
    log.AnswerAlways(L"IAudioFile2.GetPcmChannels", std::int64_t{2});
    log.AnswerAlways(L"IAudioFile2.GetPcmSampleRate", std::int64_t{44100});
    log.AnswerAlways(L"IAudioRecord2.GetBufferSizeForMs", std::int64_t{17640});
}

void RecordWindowTest::MakeOnly() { form.reset(TCustomForm::Make<TRecordControlForm>(nullptr, record, file, capture)); }

void RecordWindowTest::Make() {
    MakeOnly();
    form->FormShow();
}

// A TDateTime counts in days, so seconds are divided by 86400.
void RecordWindowTest::Advance(double seconds) { now = now + seconds / 86400.0; }

std::vector<std::wstring> RecordWindowTest::Boxes() const {
    std::vector<std::wstring> texts;
    for (const TMessageBoxRecord& box : script.MessageBoxes()) texts.push_back(box.Text);
    return texts;
}

void RecordWindowTest::Run(TBasicAction* action) {
    action->Execute();
    form->ActionListUpdate();
}

void RecordWindowTest::WithTimerDialog(std::function<void(TRecordingTimerForm&)> answer) {
    bool ran = false;
    // Queued first, because Execute blocks in the dialog's modal loop. The references stay valid,
    // as Execute returns after the dialog has closed.
    PostCall([this, answer, &ran] {
        auto* dialog = dynamic_cast<TRecordingTimerForm*>(form->FindComponent(L"RecordingTimerForm"));
        ASSERT_NE(dialog, nullptr);
        ran = true;
        answer(*dialog);
        // An answer that merely looks at the dialog leaves it open; cancelling here lets Execute
        // return.
        if (dialog->ModalResult() == mrNone) dialog->SetModalResult(mrCancel);
    });
    form->ActionTimerRecord->Execute();
    EXPECT_TRUE(ran);
}

void RecordWindowTest::ArmTimers(TDateTime startAt, TDateTime duration) {
    WithTimerDialog([&](TRecordingTimerForm& d) {
        if (startAt != 0) {
            d.RadioButtonAutomatically->SetChecked(true);
            d.DateTimePickerAutomaticallyData->SetDateTime(startAt);
            d.DateTimePickerAutomaticallyTime->SetDateTime(startAt);
        } else {
            d.RadioButtonManually->SetChecked(true);
        }
        d.CheckBoxStopAfter->SetChecked(duration != 0);
        if (duration != 0) d.DateTimePickerWhenRecordingTime->SetTime(duration);
        d.ButtonOKClick();
    });
}

void RecordWindowTest::DeliverBlock(const SampleArray& block) {
    // The event carries no samples: its handler fetches the block from the recorder, so the answer
    // must be waiting.
    log.Answer(L"IAudioRecord2.GetRecordedBlock", block);
    record.OnEndArrayRecord();
}

std::wstring RecordWindowTest::StatusText() const { return form->LabelLabelStatus->Caption(); }
