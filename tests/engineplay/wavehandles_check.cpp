// After every test of this program, no wave-out device and no device event
// may be left open: each test's players and editors are gone by then, and
// their holders must have ended every handle they held.
#include "engine/playback/wavestream.h"

#include <gtest/gtest.h>

namespace {

class WaveHandlesCheck : public ::testing::EmptyTestEventListener {
    // Runs while the finished test is still the current one, so a failure
    // here is that test's.
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (auto [kind, name] : {std::pair{THandleKind::WaveOut, "wave-out devices"},
                                  std::pair{THandleKind::Event, "device events"}})
            EXPECT_EQ(LiveHandleCount(kind), 0) << name << " still open after the test";
    }
};

[[maybe_unused]] const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new WaveHandlesCheck);
    return true;
}();

}  // namespace
