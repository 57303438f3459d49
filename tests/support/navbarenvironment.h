// The control library's and the navigation bar's units around a test
// program's tests, as the program runs them around its own life:
// StartFoundation and StartNavBar before the first test, FinishNavBar and
// FinishFoundation after the last. A navigation-bar test program adds it
// with
//   static const bool navBarStarted = testsupport::AddNavBarEnvironment();
// An environment the program adds after it (its views, say) sets up after
// the units have started and tears down before they end.
#pragma once

#include <gtest/gtest.h>

#include "ui/foundation/foundation_units.h"
#include "ui/navbar/navbar_units.h"

namespace testsupport {

class NavBarEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        StartFoundation();
        StartNavBar();
    }
    void TearDown() override {
        FinishNavBar();
        FinishFoundation();
    }
};

inline bool AddNavBarEnvironment() {
    ::testing::AddGlobalTestEnvironment(new NavBarEnvironment);
    return true;
}

}  // namespace testsupport
