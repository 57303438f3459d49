#include "engine/playback/playbackengine.h"

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using Range = TPlaybackEngine::Range;

using testsupport::PumpFor;
using testsupport::PumpUntil;
using testsupport::PumpUntilIdle;

TEST(PlaybackRange, ModesClampedToTheDocument) {
    const struct {
        int mode;
        std::int64_t cursor, selStart, selEnd, length;
        Range expected;
    } cases[] = {
        {1, 10, 100, 200, 1000, {100, 200, false}},  // the selection
        {1, 300, 0, 0, 1000, {300, 1000, false}},    // nothing selected: cursor to end
        {1, 10, 200, 100, 1000, {100, 200, false}},  // a reversed selection
        {2, 10, 100, 200, 1000, {100, 1000, false}},
        {2, 300, 50, 50, 1000, {300, 1000, false}},
        {3, 10, 100, 200, 1000, {100, 200, true}},
        {3, 300, 0, 0, 1000, {0, 1000, true}},       // the whole document in a loop
        {1, 5000, 0, 0, 1000, {1000, 1000, false}},  // cursor beyond the end
        {1, -5, -20, 5000, 1000, {0, 1000, false}},  // selection beyond both ends
        {3, 0, 0, 0, 0, {0, 0, true}},               // an empty document
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " cursor " << c.cursor << " selection "
                                          << c.selStart << ".." << c.selEnd);
        EXPECT_EQ(TPlaybackEngine::RangeForMode(c.mode, c.cursor, c.selStart, c.selEnd, c.length), c.expected);
    }
    EXPECT_THROW(TPlaybackEngine::RangeForMode(0, 0, 0, 0, 100), EAudioError);
    EXPECT_THROW(TPlaybackEngine::RangeForMode(4, 0, 0, 0, 100), EAudioError);
}

TEST(PlaybackRange, MeterLevels) {
    const struct {
        float peak;
        int level;
    } cases[] = {{1.0f, 100}, {2.0f, 106}, {0.5f, 94}, {0.0316228f, 70}, {0.0f, 0}, {1e-6f, 0}, {-1.0f, 0}};
    for (const auto& c : cases) EXPECT_EQ(TPlaybackEngine::MeterLevel(c.peak), c.level) << c.peak;
}

// A document the engine reads from, with everything the engine raised.
struct PlaybackFixture : ::testing::Test {
    static constexpr int kRate = 22050;
    SampleArray samples;  // stereo
    TPlaybackEngine engine;
    std::vector<std::int64_t> positions;
    std::vector<int> meterLeft, meterRight;
    std::vector<int> statesSeen;
    int ends = 0;

    PlaybackFixture() {
        engine.OnChangePlayPosition = [this] {
            positions.push_back(engine.Position());
            statesSeen.push_back(engine.State());
        };
        engine.OnMeter = [this](int left, int right) {
            meterLeft.push_back(left);
            meterRight.push_back(right);
        };
        engine.OnEnd = [this] { ++ends; };
    }

    // ms of a full-scale tone on the left and silence on the right.
    void MakeDocument(int ms) {
        const int frames = kRate * ms / 1000;
        samples.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
        for (int f = 0; f < frames; ++f)
            samples[static_cast<std::size_t>(f) * 2] = static_cast<float>(std::sin(2.0 * 3.14159265358979 * 441.0 * f / kRate));
    }
    std::int64_t Frames() const { return static_cast<std::int64_t>(samples.size() / 2); }

    void Start(Range range, int rate = kRate) {
        engine.Start(
            [this](std::int64_t position, std::int64_t frames, float* out) {
                std::copy_n(samples.begin() + position * 2, frames * 2, out);
            },
            rate, 2, range);
    }
};

TEST_F(PlaybackFixture, PlaysARangeReportingPositionAndMeterThenEnds) {
    MakeDocument(300);
    Start({0, Frames(), false});
    EXPECT_NE(engine.State(), kPlayStopped);
    ASSERT_TRUE(PumpUntil([&] { return ends > 0; }));

    EXPECT_EQ(engine.State(), kPlayStopped);
    EXPECT_EQ(engine.Position(), Frames()) << "played to the end, it stands at the end";
    EXPECT_TRUE(engine.LastError().empty());
    EXPECT_NE(std::find(statesSeen.begin(), statesSeen.end(), kPlayPlaying), statesSeen.end());
    // The position advanced through the document in order.
    ASSERT_GE(positions.size(), 3u);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_GT(std::count_if(positions.begin(), positions.end(), [&](auto p) { return p > 0 && p < Frames(); }), 0);
    // Full-scale tone on the left, silence on the right, for the meter.
    ASSERT_FALSE(meterLeft.empty());
    EXPECT_GE(*std::min_element(meterLeft.begin(), meterLeft.end()), 89);
    EXPECT_LE(*std::max_element(meterRight.begin(), meterRight.end()), 67);
    // The end is the worker's last post: once the queue is quiet, nothing
    // more can come.
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(ends, 1);
}

TEST_F(PlaybackFixture, PauseHoldsThePositionAndResumeGoesOn) {
    MakeDocument(4000);
    Start({0, Frames(), false});
    ASSERT_TRUE(PumpUntil([&] { return engine.Position() > kRate / 10; }));
    engine.Pause();
    EXPECT_EQ(engine.State(), kPlayPaused);
    // Real time: the worker's turn under way at the pause may still store the
    // position it read before the hold, and nothing marks that turn's end.
    PumpFor(150);
    const std::int64_t held = engine.Position();
    // Real time: a paused device must be seen not to move.
    PumpFor(400);
    EXPECT_EQ(engine.Position(), held);
    EXPECT_EQ(engine.State(), kPlayPaused);

    engine.Resume();
    EXPECT_EQ(engine.State(), kPlayPlaying);
    ASSERT_TRUE(PumpUntil([&] { return engine.Position() > held; }));
    EXPECT_LT(engine.Position(), held + kRate) << "resumed from where it paused";

    engine.Stop();
    EXPECT_EQ(engine.State(), kPlayStopped);
    const std::int64_t stoppedAt = engine.Position();
    EXPECT_GT(stoppedAt, held);
    // Stop joined the worker, so all it posted is queued: let it all arrive.
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(ends, 0) << "Stop raises no end";
    EXPECT_EQ(engine.Position(), stoppedAt);
}

TEST_F(PlaybackFixture, LoopPlaysOnInsideTheRange) {
    MakeDocument(1000);
    const Range range{kRate / 10, kRate / 5, true};  // 100 ms looped
    Start(range);
    ASSERT_TRUE(PumpUntil([&] { return !std::is_sorted(positions.begin(), positions.end()); }))
        << "the position wrapped round";
    EXPECT_EQ(engine.State(), kPlayPlaying);
    EXPECT_EQ(ends, 0);
    for (auto p : positions) {
        EXPECT_GE(p, range.from);
        EXPECT_LT(p, range.to);
    }
    engine.Stop();
    EXPECT_EQ(engine.State(), kPlayStopped);
}

TEST_F(PlaybackFixture, RestartReplacesThePlaybackAndEmptyRangesPlayNothing) {
    MakeDocument(2000);
    Start({0, Frames(), false});
    ASSERT_TRUE(PumpUntil([&] { return engine.Position() > 0; })) << "the first playback is heard";
    Start({Frames() - kRate / 10, Frames(), false});
    ASSERT_TRUE(PumpUntil([&] { return ends > 0; }));
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(ends, 1);

    Start({500, 500, false});
    EXPECT_EQ(engine.State(), kPlayStopped);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(ends, 1);
}

// No sound server cannot be arranged from inside a test; a format the device
// must refuse takes the same path, and the engine stays usable after it.
TEST_F(PlaybackFixture, ADeviceThatWillNotOpenIsAClearError) {
    MakeDocument(200);
    for (int rate : {0, 100, 10000000}) {
        try {
            Start({0, Frames(), false}, rate);
            ADD_FAILURE() << "no error at " << rate << " Hz";
        } catch (const EAudioError& error) {
            EXPECT_EQ(error.Message(), L"Starting audio device error.");
        }
        EXPECT_EQ(engine.State(), kPlayStopped);
    }
    Start({0, Frames(), false});
    ASSERT_TRUE(PumpUntil([&] { return ends == 1; }));
}

}  // namespace
