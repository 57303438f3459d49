// The progress and end events of one call, as the tests check them.
#pragma once

#include <gtest/gtest.h>

#include <vector>

namespace fxtest {

// Progress percents in order, the end event as -1.
struct EventLog {
    std::vector<int> events;

    void Percent(int percent) { events.push_back(percent); }
    void End() { events.push_back(-1); }
    void Clear() { events.clear(); }

    int Ends() const {
        int n = 0;
        for (int e : events) n += e == -1;
        return n;
    }
    // Every percent from 0 to 100 once and in order, then one end event.
    ::testing::AssertionResult Complete() const {
        if (events.size() != 102) return ::testing::AssertionFailure() << events.size() << " events";
        for (int i = 0; i <= 100; ++i)
            if (events[static_cast<std::size_t>(i)] != i)
                return ::testing::AssertionFailure() << "event " << i << " is " << events[static_cast<std::size_t>(i)];
        if (events.back() != -1) return ::testing::AssertionFailure() << "no end event last";
        return ::testing::AssertionSuccess();
    }
    // A failed or refused call: percents from 0 in order that stop short of
    // 100, then exactly one end event.
    ::testing::AssertionResult Stopped() const {
        if (events.empty() || events.back() != -1 || Ends() != 1)
            return ::testing::AssertionFailure() << "not exactly one end event, last";
        for (std::size_t i = 0; i + 1 < events.size(); ++i)
            if (events[i] != static_cast<int>(i))
                return ::testing::AssertionFailure() << "percent " << events[i] << " at " << i;
        if (events.size() >= 102) return ::testing::AssertionFailure() << "reached 100";
        return ::testing::AssertionSuccess();
    }
};

}  // namespace fxtest
