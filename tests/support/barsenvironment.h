// The control library's units and then the bar manager's around a test
// program's tests, as the program runs them around its own life:
// StartFoundation and StartBars before the first test, FinishBars and
// FinishFoundation after the last. A test program of the bars adds it with
//   static const bool barsStarted = testsupport::AddBarsEnvironment();
#pragma once

#include <gtest/gtest.h>

#include "startupchecks.h"

#include "ui/bars/bars_units.h"
#include "ui/foundation/foundation_units.h"

namespace testsupport {

class BarsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        CheckStartResources();
        if (::testing::Test::HasFatalFailure()) return;
        started_ = true;
        StartFoundation();
        StartBars();
    }
    void TearDown() override {
        if (!started_) return;
        FinishBars();
        FinishFoundation();
    }

private:
    bool started_ = false;
};

inline bool AddBarsEnvironment() {
    ::testing::AddGlobalTestEnvironment(new BarsEnvironment);
    return true;
}

}  // namespace testsupport
