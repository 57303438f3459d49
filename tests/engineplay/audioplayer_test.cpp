#include "engine/playback/audioplayer.h"

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Interleaved frames of a sine tone at half scale.
SampleArray Tone(int rate, int channels, int ms) {
    const int frames = rate * ms / 1000;
    SampleArray samples(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>(f * channels + c)] =
                static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979 * 440.0 * f / rate));
    return samples;
}

using testsupport::PumpFor;
using testsupport::PumpUntil;
using testsupport::PumpUntilIdle;

// Real time for a block just given to PlayArray to be under way on the
// device: the player reports no progress that a test could wait for.
void LetTheBlockPlay() { PumpFor(150); }

// A player whose end events are counted, with the thread each came on.
struct PlayerFixture : ::testing::Test {
    TAudioPlayer2 player;
    int ends = 0;
    std::vector<DWORD> endThreads;

    PlayerFixture() {
        player.OnEndPlay = [this] {
            ++ends;
            endThreads.push_back(GetCurrentThreadId());
        };
    }

    void Open(int rate = 44100, int channels = 2) {
        player.SetFormat(rate, channels);
        player.OpenDevice();
        ASSERT_EQ(player.GetLastError(), 0) << "the null sink's device did not open";
        ASSERT_TRUE(player.DeviceOpen());
    }
};

TEST_F(PlayerFixture, PlaysItsOwnCopyAndRaisesOnEndPlayOnTheWindowThread) {
    Open(22050, 1);
    SampleArray tone = Tone(22050, 1, 300);
    const ULONGLONG start = GetTickCount64();
    player.PlayArray(tone);
    EXPECT_EQ(player.GetLastError(), 0);
    // The caller's array may go at once: the player keeps its own copy.
    tone.assign(tone.size(), 99.0f);
    tone.clear();
    tone.shrink_to_fit();
    EXPECT_TRUE(player.Playing());
    EXPECT_EQ(ends, 0) << "PlayArray returned before the block was played";

    ASSERT_TRUE(PumpUntil([&] { return ends > 0; }));
    // Played in real time, not dropped: the end cannot come before the block
    // has gone through the device (a lower bound only, with slack).
    EXPECT_GE(GetTickCount64() - start, 200u);
    EXPECT_EQ(endThreads, std::vector<DWORD>{GetCurrentThreadId()});
    EXPECT_FALSE(player.Playing());
    EXPECT_TRUE(player.DeviceOpen()) << "the device stays open after a block ends";
    // The end is the worker's last post: once the queue is quiet, nothing
    // more can come.
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(ends, 1);

    // The open device plays the next block too.
    player.PlayArray(Tone(22050, 1, 50));
    ASSERT_TRUE(PumpUntil([&] { return ends == 2; }));
}

TEST_F(PlayerFixture, StopDuringPlayEndsAtOnceAndClosesTheDevice) {
    Open();
    player.PlayArray(Tone(44100, 2, 5000));
    LetTheBlockPlay();
    ASSERT_TRUE(player.Playing());
    EXPECT_EQ(ends, 0);

    player.Stop();
    EXPECT_FALSE(player.Playing());
    EXPECT_FALSE(player.DeviceOpen());
    ASSERT_TRUE(PumpUntil([&] { return ends > 0; }, 2000)) << "a stopped block raises OnEndPlay";
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(ends, 1);

    // Closed: nothing plays until it is opened again.
    player.PlayArray(Tone(44100, 2, 50));
    EXPECT_EQ(player.GetLastError(), TAudioPlayer2::kNotOpen);
    EXPECT_FALSE(player.Playing());
    // A second Stop with nothing playing is harmless and raises nothing.
    player.Stop();
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(ends, 1);
}

TEST_F(PlayerFixture, SecondOpenIsHarmless) {
    Open();
    player.PlayArray(Tone(44100, 2, 3000));
    LetTheBlockPlay();
    player.OpenDevice();  // the same format: the playing block goes on
    EXPECT_EQ(player.GetLastError(), 0);
    EXPECT_TRUE(player.Playing());
    // Real time: the block must be seen to go on playing, with no end.
    PumpFor(100);
    EXPECT_EQ(ends, 0);

    // Another format opens the device anew, ending the block that played.
    player.SetFormat(48000, 1);
    player.OpenDevice();
    EXPECT_EQ(player.GetLastError(), 0);
    EXPECT_TRUE(player.DeviceOpen());
    EXPECT_FALSE(player.Playing());
    ASSERT_TRUE(PumpUntil([&] { return ends == 1; }, 2000));
    player.PlayArray(Tone(48000, 1, 50));
    ASSERT_TRUE(PumpUntil([&] { return ends == 2; }));
}

TEST_F(PlayerFixture, ANewBlockReplacesThePlayingOneAndOnlyItsEndIsRaised) {
    Open();
    player.PlayArray(Tone(44100, 2, 5000));
    LetTheBlockPlay();
    player.PlayArray(Tone(44100, 2, 100));
    ASSERT_TRUE(PumpUntil([&] { return ends > 0; }));
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player.Playing());
}

TEST_F(PlayerFixture, EmptyAndPartialFrameBlocksEnd) {
    Open();
    player.PlayArray({});
    EXPECT_EQ(player.GetLastError(), 0);
    ASSERT_TRUE(PumpUntil([&] { return ends == 1; }, 2000));
    // A trailing half frame is dropped, not sent to the device.
    player.PlayArray(SampleArray{0.1f, 0.1f, 0.2f});
    ASSERT_TRUE(PumpUntil([&] { return ends == 2; }, 2000));
}

// No sound server cannot be arranged from inside a test; a format the
// device must refuse takes the same path: OpenDevice leaves a code, raises
// nothing, and the player stays usable.
TEST_F(PlayerFixture, RefusedFormatsLeaveAnErrorAndNoDevice) {
    const struct {
        int rate, channels;
    } cases[] = {{0, 2}, {44100, 0}, {44100, 9}, {500, 1}, {-44100, 2}, {1000000, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rate << " Hz, " << c.channels << " channels");
        TAudioPlayer2 fresh;
        fresh.SetFormat(c.rate, c.channels);
        fresh.OpenDevice();
        EXPECT_EQ(fresh.GetLastError(), TAudioPlayer2::kFormatRefused);
        EXPECT_FALSE(fresh.DeviceOpen());
        fresh.PlayArray(Tone(44100, 2, 50));
        EXPECT_EQ(fresh.GetLastError(), TAudioPlayer2::kNotOpen);
        EXPECT_FALSE(fresh.Playing());
    }
    // After a refusal a good format opens.
    player.SetFormat(0, 2);
    player.OpenDevice();
    EXPECT_EQ(player.GetLastError(), TAudioPlayer2::kFormatRefused);
    Open();
}

TEST_F(PlayerFixture, PlayWithoutOpenIsAnErrorAndRaisesNothing) {
    player.PlayArray(Tone(44100, 2, 50));
    EXPECT_EQ(player.GetLastError(), TAudioPlayer2::kNotOpen);
    player.Stop();
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(ends, 0);
}

TEST(AudioPlayer, DestroyedWhilePlayingRaisesNothingLater) {
    int ends = 0;
    {
        TAudioPlayer2 player;
        player.OnEndPlay = [&] { ++ends; };
        player.SetFormat(44100, 2);
        player.OpenDevice();
        ASSERT_EQ(player.GetLastError(), 0);
        player.PlayArray(Tone(44100, 2, 5000));
        LetTheBlockPlay();
    }
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(ends, 0);
}

}  // namespace
