// Shared fixture of the recording window tests: the recorder and writer
// fakes on one log, a test audio subject for the meters, the settings at
// their defaults with the files in a scratch folder, a clock the test moves,
// message boxes scripted and the help and shell requests recorded.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appmodel/funcs.h"
#include "audioops/deacm.h"
#include "audioops/deaudiocontrols.h"
#include "audioops/deaudioio.h"
#include "skin/skinctrls.h"
#include "audioops/recordcontrol.h"
#include "engine/fake/fakeaudio.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/testseams.h"

// Pushes 16-bit stereo buffers at 48000 Hz to its observers, as a wave
// input does.
class TTestCapture : public TComponent {
    AE_CLASS(TTestCapture, TComponent)
public:
    explicit TTestCapture(TComponent* owner);
    bool GetInterface(const TGUID& iid, void*& obj) override;
    // frames frames of the constant (left, right).
    void Push(std::int16_t left, std::int16_t right, int frames = 480);

    TdeWaveFormat format;
    TdeAudioSubject* subject;
};

template <class T>
using FormPtr = std::unique_ptr<T, TObjectFree>;

class RecordWindowTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Answers for the device and line calls of FormShow: default device 1
    // unusable, devices 2 and 3 usable; two lines, both the source (the last
    // wins); volume 32768 with a volume control.
    void ScriptDevices();
    // Makes the window (with the test capture) and runs its FormShow.
    void Make();
    // Makes the window that the test then shows modally.
    void MakeOnly();
    // The clock.
    void Advance(double seconds);
    // The calls logged since the last Clear, as text.
    std::vector<std::wstring> Calls() const { return log.Texts(); }
    int Count(const std::wstring& call) const { return log.Count(call); }
    // The texts of the message boxes shown, in order.
    std::vector<std::wstring> Boxes() const;
    // Runs a command of the window as its button would (through the action).
    void Run(TBasicAction* action);
    // The timer dialog, as the window opened it: answer runs inside its
    // modal loop and ends it.
    void WithTimerDialog(std::function<void(TRecordingTimerForm&)> answer);
    // Arms the timers through the dialog: start at startAt (Manually when
    // 0), stop after duration (not when 0).
    void ArmTimers(TDateTime startAt, TDateTime duration);
    // A block of the recorder as its event brings it.
    void DeliverBlock(const SampleArray& block);
    std::wstring StatusText() const;

    FakeAudioLog log;
    FakeAudioRecord2 record{log};
    FakeAudioFile2 file{log};
    TComponent root{nullptr};
    TTestCapture* capture = nullptr;
    TDialogScript script;
    TDateTime now = 0;
    FormPtr<TRecordControlForm> form;
    std::wstring scratch;
};


// A date and time.
TDateTime At(int year, int month, int day, int hour, int minute, int second);
