// Waiting for playback's events: they are posted to this thread's windows,
// so the waits pump its messages.
#pragma once

#include <windows.h>

#include <functional>

namespace enginetest {

// Pumps the window thread's messages until done() holds or timeoutMs passed;
// whether done() held.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() > end) return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
    return true;
}

inline void PumpFor(DWORD ms) {
    PumpUntil([] { return false; }, ms);
}

}  // namespace enginetest
