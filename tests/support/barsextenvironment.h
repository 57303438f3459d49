// The extended bar items' units around a test program's tests, as the
// program runs them: the control library's foundation first
// (StartFoundation), then the bar manager's (StartBars), then StartBarsExt;
// after the last test FinishBarsExt, FinishBars, then FinishFoundation. A
// test program of the library adds it with
//   static const bool barsExtStarted = testsupport::AddBarsExtEnvironment();
#pragma once

#include <gtest/gtest.h>

#include "startupchecks.h"

#include "ui/bars/bars_units.h"
#include "ui/barsext/barsext_units.h"
#include "ui/foundation/foundation_units.h"

namespace testsupport {

class BarsExtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        CheckStartResources();
        if (::testing::Test::HasFatalFailure()) return;
        started_ = true;
        StartFoundation();
        StartBars();
        StartBarsExt();
    }
    void TearDown() override {
        if (!started_) return;
        FinishBarsExt();
        FinishBars();
        FinishFoundation();
    }

private:
    bool started_ = false;
};

inline bool AddBarsExtEnvironment() {
    ::testing::AddGlobalTestEnvironment(new BarsExtEnvironment);
    return true;
}

}  // namespace testsupport
