// Shared pieces of the drawing benchmarks: the short texts they draw and the
// best of five timed runs of a piece of GDI work.
#pragma once

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace drawbench {

// 64 short time texts ("0:03.103").
inline std::vector<std::wstring> Texts() {
    std::vector<std::wstring> texts;
    for (int i = 0; i < 64; ++i) texts.push_back(L"0:0" + std::to_wstring(i % 10) + L"." + std::to_wstring(100 + i));
    return texts;
}

// The shortest of five runs of work, in milliseconds, GDI's batch flushed.
inline double BestOf5(const std::function<void()>& work) {
    double best = 1e30;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        GdiFlush();
        best = std::min(best,
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

}  // namespace drawbench
