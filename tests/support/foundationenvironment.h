// The control library's units around a test program's tests, as the program
// runs them around its own life: StartFoundation before the first test,
// FinishFoundation after the last. A test program of the library adds it with
//   static const bool foundationStarted = testsupport::AddFoundationEnvironment();
#pragma once

#include <gtest/gtest.h>

#include "startupchecks.h"

#include "ui/foundation/foundation_units.h"

namespace testsupport {

class FoundationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        CheckStartResources();
        if (::testing::Test::HasFatalFailure()) return;
        started_ = true;
        StartFoundation();
    }
    void TearDown() override {
        if (!started_) return;
        FinishFoundation();
    }

private:
    bool started_ = false;
};

inline bool AddFoundationEnvironment() {
    ::testing::AddGlobalTestEnvironment(new FoundationEnvironment);
    return true;
}

}  // namespace testsupport
