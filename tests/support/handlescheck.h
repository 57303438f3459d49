// A check after every test of a program that no handle of the kinds given is
// left open: each test's objects are gone by then, and their holders must have
// ended every handle they held.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics/gdiholders.h"

namespace testsupport {

class HandlesLeftCheck : public ::testing::EmptyTestEventListener {
public:
    explicit HandlesLeftCheck(std::initializer_list<std::pair<THandleKind, const char*>> kinds) : kinds_(kinds) {}

private:
    // Runs while the finished test is still the current one, so a failure
    // here is that test's.
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (const auto& [kind, name] : kinds_)
            EXPECT_EQ(LiveHandleCount(kind), 0) << name << " still open after the test";
    }

    std::vector<std::pair<THandleKind, const char*>> kinds_;
};

// Adds the check to the program's listeners; for a namespace-scope initialiser.
inline bool CheckNoHandlesLeft(std::initializer_list<std::pair<THandleKind, const char*>> kinds) {
    ::testing::UnitTest::GetInstance()->listeners().Append(new HandlesLeftCheck(kinds));
    return true;
}

}  // namespace testsupport
