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

#include "startupchecks.h"

#include "platform/rtl/binder.h"
#include "ui/foundation/foundation_units.h"
#include "ui/navbar/navbar_units.h"

#include <functional>

namespace testsupport {

class NavBarEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        CheckStartResources();
        if (::testing::Test::HasFatalFailure()) return;
        started_ = true;
        StartFoundation();
        StartNavBar();
    }
    void TearDown() override {
        if (!started_) return;
        FinishNavBar();
        FinishFoundation();
    }

private:
    bool started_ = false;
};

inline bool AddNavBarEnvironment() {
    ::testing::AddGlobalTestEnvironment(new NavBarEnvironment);
    return true;
}

// Runs body with the units started again without GDI+: they end so that
// GDI+ is let go, start with gdiplus.dll missing, and after body end and
// start again as before. Whatever body made must be gone when it returns.
inline void WithoutGdiPlus(const std::function<void()>& body) {
    FinishNavBar();
    FinishFoundation();
    {
        TBinderScript script;
        script.MakeLibraryMissing(L"gdiplus.dll");
        StartFoundation();
        StartNavBar();
        body();
        FinishNavBar();
        FinishFoundation();
    }
    StartFoundation();
    StartNavBar();
}

}  // namespace testsupport
