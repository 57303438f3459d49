/*
 * Gives the bars a clock in performance-counter ticks, falling back to milliseconds, and converts
 * durations to the same unit so that they can be added to its readings.
 */
#include "ui/bars/core/dxBarTiming.h"

#include <windows.h>

TObject* dxBarTimingObject = nullptr;

namespace {

int g_timingStartCount = 0;

}  // namespace

std::int64_t MulDivInt64(std::int64_t value, std::int64_t multiplier, std::int64_t divisor) {
    const std::int64_t low = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return static_cast<std::int64_t>(static_cast<double>(low * multiplier) / static_cast<double>(divisor));
}

std::int64_t GetPreciseTickCount() {
    LARGE_INTEGER counter;
    if (QueryPerformanceCounter(&counter)) return counter.QuadPart;
    return static_cast<std::int64_t>(GetTickCount());
}

std::int64_t MillisecondsToTicks(std::int64_t time) {
    LARGE_INTEGER frequency;
    // With a frequency of 10,000,000, 200 ms become 200 x 10,000,000 / 1000 = 2,000,000 ticks.
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart != 0)
        return MulDivInt64(time, frequency.QuadPart, 1000);
    // Unscaled milliseconds match the GetTickCount fallback.
    return time;
}

void StartBarTimingUnit() { ++g_timingStartCount; }

void FinishBarTimingUnit() {
    // A finish without a start returns before the decrement, so the count never goes below zero.
    if (g_timingStartCount == 0 || --g_timingStartCount > 0) return;
    FreeAndNil(dxBarTimingObject);
}
