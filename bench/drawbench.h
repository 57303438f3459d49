// Shared pieces of the drawing benchmarks: the short texts they draw and the
// best of several timed runs of a piece of GDI work, alone or paired with
// its reference.
#pragma once

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace drawbench {

// 64 short time texts ("0:03.103").
inline std::vector<std::wstring> Texts() {
    std::vector<std::wstring> texts;
    for (int i = 0; i < 64; ++i) texts.push_back(L"0:0" + std::to_wstring(i % 10) + L"." + std::to_wstring(100 + i));
    return texts;
}

// One run of work, in milliseconds, GDI's batch flushed.
inline double TimeOnce(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    GdiFlush();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The shortest of five runs of work, in milliseconds.
inline double BestOf5(const std::function<void()>& work) {
    double best = 1e30;
    for (int run = 0; run < 5; ++run) best = std::min(best, TimeOnce(work));
    return best;
}

// The shortest of rounds runs of each of two pieces of work, run in turn
// (a, b, a, b, ...), so that a change in the machine's load while they are
// timed reaches both alike; in milliseconds, GDI's batch flushed.
inline std::pair<double, double> BestOfPaired(const std::function<void()>& a, const std::function<void()>& b,
                                              int rounds = 9) {
    std::pair<double, double> best{1e30, 1e30};
    for (int round = 0; round < rounds; ++round) {
        best.first = std::min(best.first, TimeOnce(a));
        best.second = std::min(best.second, TimeOnce(b));
    }
    return best;
}

}  // namespace drawbench
