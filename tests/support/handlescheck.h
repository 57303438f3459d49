// A check after every test of a program that no handle of the kinds given is
// left open: each test's objects are gone by then, and their holders must have
// ended every handle they held.
#pragma once

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics/gdiholders.h"
#include "platform/graphics/graphics.h"

namespace testsupport {

// The handles of every kind the class library's holders keep right now. The
// system's own count of a process's GDI objects is no help under Wine, which
// answers 0 for it. The pens, brushes and fonts no object uses any more are
// let go first: that cache keeps the last few for reuse, so what it holds
// depends on what ran before, not on a leak.
inline int LiveHandles() {
    FreeIdleGraphicsObjects();
    int total = 0;
    for (int kind = 0; kind < static_cast<int>(THandleKind::Count); ++kind)
        total += LiveHandleCount(static_cast<THandleKind>(kind));
    return total;
}

// How many more handles are live after `times` runs of `draw` than after its
// first run, which may make the objects shared between draws (cached images,
// patterns, the theme's handles).
inline int HandlesLeftBy(const std::function<void()>& draw, int times = 100) {
    draw();
    const int before = LiveHandles();
    for (int i = 0; i < times; ++i) draw();
    return LiveHandles() - before;
}

// The same for a list of operations, each run in turn.
inline int HandlesLeftBy(const std::vector<std::function<void()>>& operations, int times = 100) {
    return HandlesLeftBy([&] {
        for (const auto& operation : operations) operation();
    }, times);
}

// The windows of the calling thread, top-level and child, right now.
inline int CountThreadWindows() {
    int count = 0;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            ++*reinterpret_cast<int*>(data);
            EnumChildWindows(
                window,
                [](HWND, LPARAM inner) -> BOOL {
                    ++*reinterpret_cast<int*>(inner);
                    return TRUE;
                },
                data);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

// Runs round once (it may make what later rounds share), then times more:
// success when every round answered true and the thread's windows and the
// live handles are as many as after the first round.
inline ::testing::AssertionResult RoundsLeaveNoWindowOrHandle(const std::function<bool()>& round, int times = 50) {
    if (!round()) return ::testing::AssertionFailure() << "the first round failed";
    const int windows = CountThreadWindows();
    const int handles = LiveHandles();
    for (int i = 0; i < times; ++i)
        if (!round()) return ::testing::AssertionFailure() << "round " << i << " failed";
    const int windowsLeft = CountThreadWindows() - windows;
    const int handlesLeft = LiveHandles() - handles;
    if (windowsLeft == 0 && handlesLeft == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << windowsLeft << " windows and " << handlesLeft << " handles left";
}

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
