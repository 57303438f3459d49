#include "engine/playback/wavestream.h"

#include "engine/playback/audioplayer.h"
#include "engine/playback/playbackengine.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

namespace {

using testsupport::PumpUntil;
using testsupport::PumpUntilIdle;

// Each player holds its device and the device's event while it lives, and
// gives both back when it goes.
TEST(WaveStream, PlayersHoldTheirDeviceAndEventInCountedHolders) {
    ASSERT_EQ(LiveHandleCount(THandleKind::WaveOut), 0);
    ASSERT_EQ(LiveHandleCount(THandleKind::Event), 0);
    {
        TAudioPlayer2 player;
        TPlaybackEngine engine;
        EXPECT_EQ(LiveHandleCount(THandleKind::Event), 2);
        EXPECT_EQ(LiveHandleCount(THandleKind::WaveOut), 0) << "no device before it is opened";

        player.SetFormat(22050, 1);
        player.OpenDevice();
        ASSERT_EQ(player.GetLastError(), 0);
        EXPECT_EQ(LiveHandleCount(THandleKind::WaveOut), 1);
        // Opening in another format replaces the device, never adds one.
        player.SetFormat(44100, 2);
        player.OpenDevice();
        ASSERT_EQ(player.GetLastError(), 0);
        EXPECT_EQ(LiveHandleCount(THandleKind::WaveOut), 1);

        SampleArray silence(44100, 0.0f);
        engine.Start([&](std::int64_t position, std::int64_t frames, float* out) {
            std::copy_n(silence.begin() + position, frames, out);
        }, 44100, 1, {0, 44100, false});
        player.PlayArray(silence);
        EXPECT_EQ(LiveHandleCount(THandleKind::WaveOut), 2);
        ASSERT_TRUE(PumpUntil([&] { return engine.State() == kPlayPlaying; })) << "the engine's device plays";
        engine.Stop();
        EXPECT_EQ(LiveHandleCount(THandleKind::WaveOut), 1) << "Stop closes the engine's device";
    }  // the player goes while it plays
    EXPECT_EQ(LiveHandleCount(THandleKind::WaveOut), 0);
    EXPECT_EQ(LiveHandleCount(THandleKind::Event), 0);
}

// What a worker posts reaches the window thread in order, and nothing posted
// for a generation since dropped arrives.
TEST(WaveStream, PosterDeliversOnlyTheCurrentGeneration) {
    std::vector<std::pair<unsigned, LPARAM>> received;
    std::vector<DWORD> threads;
    TWindowPoster poster([&](unsigned code, LPARAM value) {
        received.emplace_back(code, value);
        threads.push_back(GetCurrentThreadId());
    });
    const unsigned old = poster.Generation();
    std::thread([&] {
        poster.Post(old, 1, 10);
        poster.Post(old, 2, 20);
    }).join();
    const unsigned current = poster.NewGeneration();
    std::thread([&] {
        poster.Post(old, 3, 30);  // late, from a run that has been dropped
        poster.Post(current, 4, 40);
        poster.Post(current, TWindowPoster::kCodes - 1, -1);
    }).join();
    // Both threads have ended, so all they posted is queued: let it all arrive.
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(received, (std::vector<std::pair<unsigned, LPARAM>>{{4, 40}, {TWindowPoster::kCodes - 1, -1}}));
    EXPECT_EQ(threads, std::vector<DWORD>(received.size(), GetCurrentThreadId()));
}

}  // namespace
