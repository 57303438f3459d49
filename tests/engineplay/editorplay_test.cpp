// Playback through the editor control on the sound server's null sink: the
// play state, the play position as the cursor, the meter, pause and resume,
// calls that stop playback first, and a device that is missing or lost.
#include "engine/editor/audioeditor.h"

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/forms.h"

namespace {

constexpr int kRate = 22050;

using testsupport::OwnSoundServer;
using testsupport::PumpFor;
using testsupport::PumpUntil;
using testsupport::PumpUntilIdle;
using testsupport::RunOnMachine;

// The editor on a shown form, with everything its playback raised.
struct EditorPlayback : ::testing::Test {
    struct PlayEvent {
        std::int64_t cursor;
        int state;
        bool repaintPending;  // the control had been invalidated when the event came
    };

    TForm* form = nullptr;
    TAudioEditor2* control = nullptr;
    IAudioEditor2* editor = nullptr;
    std::vector<PlayEvent> plays;
    std::vector<std::pair<int, int>> meters;
    std::vector<std::wstring> errors;  // reported to the application's handler

    void SetUp() override {
        Application->Initialize();
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(0, 0, 500, 300);
        control = new TAudioEditor2(form);
        control->SetParent(form);
        control->SetBounds(0, 0, 400, 200);
        form->Show();
        editor = control;
        editor->OnChangePlayPosition = [this] {
            const HWND window = control->Handle();
            plays.push_back({editor->GetPosition().GetCursorPosition(), editor->PlayState(),
                             GetUpdateRect(window, nullptr, FALSE) != FALSE});
            ValidateRect(window, nullptr);
        };
        editor->OnMeter = [this](int left, int right) { meters.emplace_back(left, right); };
        Application->OnException = [this](TObject*, Exception& error) { errors.push_back(error.Message()); };
        ASSERT_TRUE(PumpUntilIdle()) << "the form shows and paints";
        ValidateRect(control->Handle(), nullptr);
    }

    void TearDown() override {
        Application->OnException = nullptr;
        form->Free();
    }

    // ms of stereo audio: a full-scale tone on the left, silence on the
    // right; the cursor at 0, nothing selected.
    void MakeDocument(int ms) {
        const int frames = kRate * ms / 1000;
        SampleArray samples(static_cast<std::size_t>(frames) * 2, 0.0f);
        for (int f = 0; f < frames; ++f)
            samples[static_cast<std::size_t>(f) * 2] =
                static_cast<float>(std::sin(2.0 * 3.14159265358979 * 441.0 * f / kRate));
        editor->NewFile(kRate, 2);
        editor->InsertSamples(samples);
        editor->GetPosition().SetCursorPosition(0);
        plays.clear();
        meters.clear();
    }

    void Select(std::int64_t from, std::int64_t to) {
        IAudioEditor2Position& position = editor->GetPosition();
        position.SetSelectionActive(true);
        position.SetSelectionStart(from);
        position.SetSelectionEnd(to);
    }

    std::int64_t Cursor() { return editor->GetPosition().GetCursorPosition(); }
    bool Stopped() { return editor->PlayState() == kPlayStopped; }
    bool Playing() { return editor->PlayState() == kPlayPlaying; }
};

TEST_F(EditorPlayback, PlaysADocumentToItsEndReportingPositionAndMeter) {
    MakeDocument(300);
    const std::int64_t length = editor->GetPosition().GetLength();
    editor->Play(1);
    EXPECT_FALSE(Stopped());
    ASSERT_TRUE(PumpUntil([&] { return Stopped(); }));
    // The playback's worker has ended: everything it posted is queued.
    ASSERT_TRUE(PumpUntilIdle());

    ASSERT_GE(plays.size(), 3u);
    // While it played, the cursor was the play position, moving forward.
    std::vector<std::int64_t> running;
    for (std::size_t i = 0; i + 1 < plays.size(); ++i) {
        EXPECT_NE(plays[i].state, kPlayStopped);
        running.push_back(plays[i].cursor);
    }
    EXPECT_TRUE(std::is_sorted(running.begin(), running.end()));
    EXPECT_GT(std::count_if(running.begin(), running.end(), [&](auto p) { return p > 0 && p < length; }), 0);
    EXPECT_TRUE(std::any_of(plays.begin(), plays.end(), [](const PlayEvent& e) { return e.state == kPlayPlaying; }));
    // The last event is the stop: the cursor is back where it stood.
    EXPECT_EQ(plays.back().state, kPlayStopped);
    EXPECT_EQ(plays.back().cursor, 0);
    EXPECT_EQ(Cursor(), 0);
    // The control was invalidated for every change of the play position.
    for (const PlayEvent& e : plays) EXPECT_TRUE(e.repaintPending) << "at " << e.cursor;

    // A full-scale tone on the left, silence on the right; at the stop the
    // meters fall to 0.
    ASSERT_GE(meters.size(), 2u);
    EXPECT_EQ(meters.back(), std::make_pair(0, 0));
    for (std::size_t i = 0; i + 1 < meters.size(); ++i) {
        EXPECT_GE(meters[i].first, 89);
        EXPECT_LE(meters[i].second, 67);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(EditorPlayback, SelectionLoopsUntilStoppedAndKeepsTheSelection) {
    MakeDocument(1000);
    const std::int64_t from = kRate / 10, to = kRate / 5;  // 100 ms
    Select(from, to);
    editor->Play(3);
    const auto wrapped = [&] {
        return std::is_sorted_until(plays.begin(), plays.end(), [](const PlayEvent& a, const PlayEvent& b) {
                   return a.cursor < b.cursor;
               }) != plays.end();
    };
    ASSERT_TRUE(PumpUntil(wrapped)) << "the position wrapped round";
    EXPECT_TRUE(Playing());
    for (const PlayEvent& e : plays) {
        EXPECT_GE(e.cursor, from);
        EXPECT_LT(e.cursor, to);
    }

    editor->Stop();
    EXPECT_TRUE(Stopped());
    EXPECT_EQ(plays.back().state, kPlayStopped);
    EXPECT_EQ(plays.back().cursor, from);
    EXPECT_EQ(meters.back(), std::make_pair(0, 0));
    const std::size_t events = plays.size();
    // Stop joined the worker, so all it posted is queued: let it all arrive.
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(plays.size(), events) << "nothing is raised after the stop";
    EXPECT_EQ(editor->GetPosition().GetSelectionStart(), from);
    EXPECT_EQ(editor->GetPosition().GetSelectionEnd(), to);

    // Mode 1 plays the selection once; mode 2 from it to the end.
    plays.clear();
    editor->Play(1);
    ASSERT_TRUE(PumpUntil([&] { return Stopped(); }));
    for (const PlayEvent& e : plays) {
        EXPECT_GE(e.cursor, from);
        EXPECT_LE(e.cursor, to);
    }
    plays.clear();
    editor->Play(2);
    ASSERT_TRUE(PumpUntil([&] { return Stopped(); }));
    EXPECT_TRUE(std::any_of(plays.begin(), plays.end(), [&](const PlayEvent& e) { return e.cursor > to; }));
    EXPECT_EQ(Cursor(), from);
}

TEST_F(EditorPlayback, PauseHoldsThePlayPositionAndResumeGoesOn) {
    MakeDocument(4000);
    editor->Play(1);
    ASSERT_TRUE(PumpUntil([&] { return Cursor() > kRate / 10; }));
    editor->Pause();
    EXPECT_EQ(editor->PlayState(), kPlayPaused);
    // Real time: the worker's turn under way at the pause may still store the
    // position it read before the hold, and nothing marks that turn's end.
    PumpFor(150);
    const std::int64_t held = Cursor();
    EXPECT_GT(held, 0);
    // Real time: a paused device must be seen not to move.
    PumpFor(400);
    EXPECT_EQ(Cursor(), held);
    EXPECT_EQ(editor->PlayState(), kPlayPaused);

    editor->Resume();
    EXPECT_EQ(editor->PlayState(), kPlayPlaying);
    ASSERT_TRUE(PumpUntil([&] { return Cursor() > held; }));
    EXPECT_LT(Cursor(), held + kRate) << "resumed from where it paused";

    // Stop while paused stops too.
    editor->Pause();
    editor->Stop();
    EXPECT_TRUE(Stopped());
    EXPECT_EQ(Cursor(), 0);
    EXPECT_EQ(plays.back().state, kPlayStopped);
}

// Calls that change the document stop playback before the document changes
// (its first event already sees the editor stopped); the others let it play.
TEST_F(EditorPlayback, CallsThatChangeTheDocumentStopPlaybackFirst) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring saved = std::wstring(folder) + L"editorplay_" + std::to_wstring(GetCurrentProcessId()) + L".wav";
    const struct {
        const char* name;
        std::function<void(IAudioEditor2&)> call;
        bool stops;
    } cases[] = {
        {"DeleteSelection", [](IAudioEditor2& e) { e.DeleteSelection(); }, true},
        {"InsertSamples", [](IAudioEditor2& e) { e.InsertSamples(SampleArray(200, 0.1f)); }, true},
        {"Undo", [](IAudioEditor2& e) { e.Undo(); }, true},
        {"Amplify", [](IAudioEditor2& e) { e.GetTransform().ApplyAmplify(50.0f); }, true},
        {"ConvertFormat", [](IAudioEditor2& e) { e.ConvertFormat(11025, 1); }, true},
        {"NewFile", [](IAudioEditor2& e) { e.NewFile(kRate, 2); }, true},
        {"CloseFile", [](IAudioEditor2& e) { e.CloseFile(); }, true},
        {"SaveFile", [&](IAudioEditor2& e) { e.SaveFile(saved, false, kFormatWav); }, false},
        {"Copy", [](IAudioEditor2& e) { e.Copy(); }, false},
        {"SetCursorPosition", [](IAudioEditor2& e) { e.GetPosition().SetCursorPosition(100); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeDocument(2000);
        Select(kRate / 2, kRate);
        editor->Play(3);
        ASSERT_TRUE(PumpUntil([&] { return Playing(); }));
        int stateAtFirstChange = -1;
        auto seen = [&] {
            if (stateAtFirstChange < 0) stateAtFirstChange = editor->PlayState();
        };
        editor->OnChangePosition = seen;
        editor->OnBlockOperation = [&](int) { seen(); };
        const std::size_t events = plays.size();
        c.call(*editor);
        editor->OnChangePosition = nullptr;
        editor->OnBlockOperation = nullptr;
        if (c.stops) {
            EXPECT_TRUE(Stopped());
            EXPECT_EQ(stateAtFirstChange, kPlayStopped);
            ASSERT_GT(plays.size(), events) << "the stop was reported";
            EXPECT_EQ(plays.back().state, kPlayStopped);
        } else {
            EXPECT_TRUE(Playing());
            editor->Stop();
        }
    }
    DeleteFileW(saved.c_str());
    EXPECT_TRUE(errors.empty());
}

TEST_F(EditorPlayback, NothingToPlayAndUnknownModes) {
    // No document: nothing plays, nothing is raised.
    editor->Play(1);
    EXPECT_TRUE(Stopped());
    editor->Pause();
    editor->Resume();
    editor->Stop();
    EXPECT_TRUE(Stopped());

    MakeDocument(200);
    for (int mode : {0, 4, -1}) {
        EXPECT_THROW(editor->Play(mode), EAudioError) << mode;
        EXPECT_TRUE(Stopped());
    }
    // The cursor at the end with nothing selected: modes 1 and 2 play nothing.
    editor->GetPosition().SetCursorPosition(editor->GetPosition().GetLength() + 1000);
    for (int mode : {1, 2}) {
        editor->Play(mode);
        EXPECT_TRUE(Stopped()) << mode;
    }
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_TRUE(plays.empty());
    // A range outside the document is clamped to it.
    Select(-500, editor->GetPosition().GetLength() * 4);
    editor->Play(1);
    ASSERT_TRUE(PumpUntil([&] { return Stopped(); }));
    for (const PlayEvent& e : plays) {
        EXPECT_GE(e.cursor, 0);
        EXPECT_LE(e.cursor, editor->GetPosition().GetLength());
    }
    EXPECT_TRUE(errors.empty());
}

// Runs only in the child that NoSoundServerIsAClearError starts, whose
// environment points at a sound server that does not exist.
TEST_F(EditorPlayback, DISABLED_ChildWithoutSoundServer) {
    MakeDocument(200);
    try {
        editor->Play(1);
        FAIL() << "Play raised nothing without a sound server";
    } catch (const EAudioError& error) {
        EXPECT_EQ(error.Message(), L"Starting audio device error.");
    }
    EXPECT_TRUE(Stopped());
    // The editor goes on working.
    editor->GetPosition().SetCursorPosition(100);
    EXPECT_EQ(Cursor(), 100);
    editor->DeleteSelection();
    EXPECT_EQ(editor->GetPosition().GetLength(), kRate / 5);
}

// A second Wine process of this test program, started from the machine's
// shell with a sound server that does not exist (and Wine's other sound
// drivers off, so that no sound card of the machine stands in for it): Wine
// lists no wave-out device there. The time limit turns a hang into a failure.
TEST_F(EditorPlayback, NoSoundServerIsAClearError) {
    if (!testsupport::UnderWine()) GTEST_SKIP() << "runs only under Wine";
    EXPECT_TRUE(testsupport::RunWithoutSoundServer("EditorPlayback.DISABLED_ChildWithoutSoundServer"))
        << "the child failed, or hung and was stopped";
}

// Removes the null sink while the editor plays, then puts it back. Only on
// the private server that the test session starts.
TEST_F(EditorPlayback, ADeviceLostWhilePlayingStopsWithAnError) {
    if (!OwnSoundServer()) GTEST_SKIP() << "needs the private sound server of scripts/session";
    if (!RunOnMachine("pactl info >/dev/null")) GTEST_SKIP() << "pactl cannot be run from here";

    MakeDocument(2000);
    editor->Play(3);
    ASSERT_TRUE(PumpUntil([&] { return Playing(); }));
    const bool removed = RunOnMachine("pactl unload-module module-null-sink");
    if (removed) {
        EXPECT_TRUE(PumpUntil([&] { return Stopped(); }, 20000));
        // The failure reaches the application's handler from the same queue.
        EXPECT_TRUE(PumpUntilIdle());
    }
    const bool restored = RunOnMachine(
        "pactl load-module module-null-sink sink_name=ae_null sink_properties=device.description=ae_null "
        ">/dev/null && pactl set-default-sink ae_null && pactl set-default-source ae_null.monitor");
    ASSERT_TRUE(removed);
    ASSERT_TRUE(restored) << "the null sink could not be put back";

    EXPECT_TRUE(Stopped());
    ASSERT_EQ(errors.size(), 1u) << "the failure reached the application's handler once";
    EXPECT_EQ(errors[0], L"The audio device stopped responding.");
    ASSERT_FALSE(plays.empty());
    EXPECT_EQ(plays.back().state, kPlayStopped);
    EXPECT_EQ(Cursor(), 0);
    // With the sink back, playback works again.
    editor->Stop();
    editor->Play(1);
    ASSERT_TRUE(PumpUntil([&] { return Playing(); }));
    editor->Stop();
}

}  // namespace
