// The window with its own capture on the null sink's monitor (the default
// input scripts/session sets): it opens at the end of the window's loading
// and its meters move with a tone played into the sink before any
// recording starts; without a capture device the window is not made.
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "audioops/deaudiocontrols.h"
#include "audioops/deaudioio.h"
#include "skin/skinctrls.h"
#include "appmodel/globals.h"
#include "engine/document/audiofile.h"
#include "engine/playback/audiorecord.h"
#include "engine/playback/wavestream.h"
#include "tests/support/testaudio.h"
#include "tests/recording/recording_test_util.h"
#include "tests/support/testsupport.h"

namespace {

using CaptureWindowTest = RecordWindowTest;

TEST_F(CaptureWindowTest, TheCaptureOpensWithTheWindowAndTheMetersFollowAToneBeforeRecording) {
    ASSERT_TRUE(testsupport::RunOnMachine("pactl set-sink-volume @DEFAULT_SINK@ 100% && "
                                          "pactl set-source-volume @DEFAULT_SOURCE@ 100%"));
    form.reset(TCustomForm::Make<TRecordControlForm>(nullptr, record, file));
    ASSERT_TRUE(form->deAudioIn->Active()) << "opened when the window was made";
    form->FormShow();
    std::vector<int> gauges;
    auto meters = form->deAudioControlSource->OnDataChanged;
    form->deAudioControlSource->OnDataChanged = [&, meters](TObject* sender) {
        meters(sender);
        gauges.push_back(std::max(form->spSkinGaugeLeft->Value(), form->spSkinGaugeRight->Value()));
    };
    ASSERT_TRUE(testsupport::PumpEachUntil([&] { return gauges.size() >= 3; }, 15000));
    const std::size_t silent = gauges.size();

    // 1 s of a 1 kHz tone at half of full scale.
    std::vector<std::int16_t> tone(2 * 44100);
    for (std::size_t i = 0; i < tone.size() / 2; ++i)
        tone[2 * i] = tone[2 * i + 1] =
            static_cast<std::int16_t>(std::lround(0.5 * 32767 * std::sin(2 * std::numbers::pi * 1000 * i / 44100.0)));
    WAVEFORMATEX format = Pcm16Format(44100, 2);
    HWAVEOUT out = nullptr;
    ASSERT_EQ(waveOutOpen(&out, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    WAVEHDR header{};
    header.lpData = reinterpret_cast<LPSTR>(tone.data());
    header.dwBufferLength = static_cast<DWORD>(tone.size() * 2);
    ASSERT_EQ(waveOutPrepareHeader(out, &header, sizeof header), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(out, &header, sizeof header), MMSYSERR_NOERROR);
    EXPECT_TRUE(testsupport::PumpEachUntil([&] { return (header.dwFlags & WHDR_DONE) != 0; }, 15000));
    const std::size_t played = gauges.size();
    testsupport::PumpEachUntil([&] { return gauges.size() >= played + 4; }, 15000);
    waveOutUnprepareHeader(out, &header, sizeof header);
    waveOutClose(out);

    for (std::size_t i = 0; i < silent; ++i) EXPECT_LT(gauges[i], 500) << "buffer " << i;
    const int loudest = *std::max_element(gauges.begin() + static_cast<std::ptrdiff_t>(silent), gauges.end());
    EXPECT_GT(loudest, 13000) << "half of full scale is about 16383";
    EXPECT_LT(loudest, 20000);
    // Each buffer sets the meters to its peak: the silence after the tone
    // brings both back near 0.
    EXPECT_TRUE(testsupport::PumpEachUntil(
        [&] { return form->spSkinGaugeLeft->Value() < 500 && form->spSkinGaugeRight->Value() < 500; }, 15000))
        << form->spSkinGaugeLeft->Value() << " " << form->spSkinGaugeRight->Value();
    EXPECT_FALSE(form->Recording);
    EXPECT_EQ(Count(L"IAudioRecord2.StartRecording"), 0);
    form.reset();
}

// The program's own recorder on the session's devices: the window opens
// with the recorder's current device and its recording line chosen.
TEST_F(CaptureWindowTest, TheSystemsCurrentDeviceAndItsLineAreChosen) {
    TAudioRecord2 recorder;
    TAudioFile2 writer;
    ASSERT_GE(recorder.GetDeviceCount(), 1);
    const int current = recorder.GetCurrentDevice();
    form.reset(TCustomForm::Make<TRecordControlForm>(nullptr, recorder, writer));
    form->Show();
    ASSERT_TRUE(testsupport::PumpEachUntil([&] { return form->Showing(); }, 10000));
    ASSERT_GE(form->ComboBoxDevice->ItemIndex(), 0);
    const int index = form->ComboBoxDevice->ItemIndex();
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(form->ComboBoxDevice->Items()->Objects(index)), current);
    EXPECT_FALSE(form->ComboBoxDevice->Text().empty());
    ASSERT_GE(form->ComboBoxMixer->ItemIndex(), 0);
    EXPECT_FALSE(form->ComboBoxMixer->Text().empty());
    recorder.SelectLine(form->ComboBoxMixer->ItemIndex() + 1);
    EXPECT_TRUE(recorder.GetLineIsSource());
    EXPECT_TRUE(Boxes().empty());
    form.reset();
}

// Runs only in the child that the next test starts, whose environment
// points at a sound server that does not exist.
TEST(NoCaptureDevice, DISABLED_ChildMakingTheWindowRaisesTheOpenError) {
    Application->Initialize();
    ASSERT_EQ(waveInGetNumDevs(), 0u) << "the child has a wave-in device after all";
    const std::wstring recording = testaudio::ScratchFile(L"untouched.wav");
    testaudio::WriteBytes(recording, {1, 2, 3});
    TGlobalVars::RecordingFile = recording;
    FakeAudioLog log;
    FakeAudioRecord2 record{log};
    FakeAudioFile2 file{log};
    EXPECT_THROW(TCustomForm::Make<TRecordControlForm>(nullptr, record, file), EACMAudioInError);
    EXPECT_TRUE(log.calls().empty()) << "nothing asked of the recorder or the writer";
    EXPECT_FALSE(record.OnEndArrayRecord);
    EXPECT_EQ(FindWindowW(nullptr, L"Recording"), nullptr);
    EXPECT_EQ(testaudio::ReadBytes(recording), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(NoCaptureDevice, MakingTheWindowWithoutACaptureDeviceFails) {
    if (!testsupport::UnderWine()) GTEST_SKIP() << "runs only under Wine";
    EXPECT_TRUE(testsupport::RunWithoutSoundServer("NoCaptureDevice.DISABLED_ChildMakingTheWindowRaisesTheOpenError"))
        << "the child failed, or hung and was stopped";
}

}  // namespace
