// After every test of this program no wave-in or wave-out device may be left
// open: the inputs' holders must have ended every device they opened.
#include "engine/playback/wavestream.h"

#include <gtest/gtest.h>

namespace {

class SoundHandlesCheck : public ::testing::EmptyTestEventListener {
    // Runs while the finished test is still the current one, so a failure
    // here is that test's.
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (auto [kind, name] : {std::pair{THandleKind::WaveIn, "wave-in devices"},
                                  std::pair{THandleKind::WaveOut, "wave-out devices"}})
            EXPECT_EQ(LiveHandleCount(kind), 0) << name << " still open after the test";
    }
};

[[maybe_unused]] const bool soundHandlesCheckRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SoundHandlesCheck);
    return true;
}();

}  // namespace
