// Real input for tests that need it to pass through the system's input
// queue (hooks, captures, the key state): the pointer and the left and right
// buttons through SendInput, each waiting until the system reports the new
// state, and keys.
#pragma once

#include "tests/support/testsupport.h"
#include "tests/support/ticker.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace testsupport {

// The input records of a pointer move to the screen point p and of the left
// button going down or up, for SendInput.
inline INPUT PointerMoveInput(POINT p) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(p.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(p.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return input;
}
inline INPUT LeftButtonInput(bool down) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    return input;
}

// The pointer to the screen point p; whether it got there and stayed.
// Motion the display reports late for an earlier move can still put the
// pointer back where it was after the system first reports p, so the
// pointer counts as moved once it is still at p a moment later; if it was
// put back, the move is sent again.
inline bool MovePointerTo(POINT p) {
    const auto atP = [&] {
        POINT now{};
        GetCursorPos(&now);
        return std::abs(now.x - p.x) <= 1 && std::abs(now.y - p.y) <= 1;
    };
    const DWORD start = GetTickCount();
    const DWORD timeoutMs = 3000;
    for (;;) {
        INPUT input = PointerMoveInput(p);
        SendInput(1, &input, sizeof(input));
        const DWORD spent = GetTickCount() - start;
        if (spent >= timeoutMs || !PumpUntil(atP, timeoutMs - spent)) return false;
        // A late report of an earlier move would come within this time.
        PumpFor(50);
        if (atP()) return true;
    }
}

// The left or the right button (VK_LBUTTON, VK_RBUTTON) down or up;
// whether the system's key state says so.
inline bool PressButton(int button, bool down) {
    INPUT input = LeftButtonInput(down);
    if (button == VK_RBUTTON) input.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
    SendInput(1, &input, sizeof(input));
    return PumpUntil([&] { return (GetAsyncKeyState(button) < 0) == down; }, 3000);
}
inline bool PressLeftButton(bool down) { return PressButton(VK_LBUTTON, down); }

// One key going down or up through the system's input queue.
inline void SendKey(WORD key, bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof(input));
}

// The keys pressed in order (the first ones held as modifiers, as in
// {VK_CONTROL, 'O'}), then released in reverse order.
inline void PressKeys(const std::vector<WORD>& keys) {
    for (WORD key : keys) SendKey(key, true);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) SendKey(*it, false);
}

// The left button pressed at `from` and the pointer taken to `to` and
// released there, all through the system's input queue. A press that
// starts a modal loop (a toolbar's drag) keeps this thread inside the loop
// until the release, so the moves and the release are sent from a thread
// timer while it runs; the pointer goes half way first, so the loop sees it
// leave before it lands. False when the steps did not all happen (the
// button is released in any case).
inline bool DragWithRealInput(POINT from, POINT to) {
    if (!MovePointerTo(from)) return false;
    int step = 0;
    int ticks = 0;
    const auto at = [](POINT p) {
        POINT now{};
        GetCursorPos(&now);
        return std::abs(now.x - p.x) <= 1 && std::abs(now.y - p.y) <= 1;
    };
    TTicker ticker([&] {
        ++ticks;
        const POINT half{(from.x + to.x) / 2, (from.y + to.y) / 2};
        const POINT target = step == 0 ? half : to;
        if (step < 2) {
            if (at(target)) {
                ++step;
            } else if (ticks % 10 == 1) {
                INPUT input = PointerMoveInput(target);
                SendInput(1, &input, sizeof(input));
            }
        } else if (step == 2) {
            INPUT input = LeftButtonInput(false);
            SendInput(1, &input, sizeof(input));
            ++step;
        }
    });
    INPUT down = LeftButtonInput(true);
    SendInput(1, &down, sizeof(down));
    const bool done = PumpUntil([&] { return step == 3 && GetAsyncKeyState(VK_LBUTTON) >= 0 && !GetCapture(); });
    if (!done) {
        INPUT up = LeftButtonInput(false);
        SendInput(1, &up, sizeof(up));
        PumpUntil([] { return GetAsyncKeyState(VK_LBUTTON) >= 0; }, 3000);
        PumpUntilIdle();
    }
    return done;
}

// As DragWithRealInput, but the input after the press comes from a thread
// of its own: for a press whose handler waits in a loop that runs no
// timers (DragDetect) before a drag's own loop starts. With loopCapture
// (the window that holds the capture while the drag's own loop runs), the
// pointer goes on from half way only once that loop has started: until
// then the moves can all be taken by the first loop (a loaded machine
// hands them over merged into one), and the drag's loop would see only the
// release and drop nothing.
inline bool DragWithRealInputFromThread(POINT from, POINT to, HWND loopCapture = nullptr) {
    if (!MovePointerTo(from)) return false;
    const DWORD uiThread = GetCurrentThreadId();
    std::atomic<bool> released{false};
    std::atomic<bool> loopStarted{loopCapture == nullptr};
    std::thread mover([&] {
        const auto moveTo = [](POINT p) {
            for (int i = 0; i < 150; ++i) {
                POINT now{};
                GetCursorPos(&now);
                if (std::abs(now.x - p.x) <= 1 && std::abs(now.y - p.y) <= 1) return;
                if (i % 10 == 0) {
                    INPUT input = PointerMoveInput(p);
                    SendInput(1, &input, sizeof(input));
                }
                Sleep(10);
            }
        };
        const auto captured = [&] {
            GUITHREADINFO info{};
            info.cbSize = sizeof(info);
            return GetGUIThreadInfo(uiThread, &info) && info.hwndCapture == loopCapture;
        };
        // The steps are paced so that the handler's loop reads the press,
        // each move and the release as a user's gesture, one by one.
        INPUT down = LeftButtonInput(true);
        SendInput(1, &down, sizeof(down));
        Sleep(100);
        moveTo(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
        if (loopCapture) {
            for (int i = 0; i < 1000 && !captured(); ++i) Sleep(10);
            loopStarted = captured();
        } else {
            Sleep(80);
        }
        moveTo(to);
        Sleep(120);
        INPUT up = LeftButtonInput(false);
        SendInput(1, &up, sizeof(up));
        released = true;
    });
    const bool done = PumpUntil([&] { return released && GetAsyncKeyState(VK_LBUTTON) >= 0 && !GetCapture(); }, 15000);
    mover.join();
    if (!done) {
        INPUT up = LeftButtonInput(false);
        SendInput(1, &up, sizeof(up));
        PumpUntil([] { return GetAsyncKeyState(VK_LBUTTON) >= 0; }, 3000);
        PumpUntilIdle();
    }
    return done && loopStarted;
}

// A double click of the left button at the screen point p: the pointer
// there, then two presses and releases in one batch, so that they come
// well within the double-click time. Whether the pointer got there and the
// button is up again with no capture left.
inline bool DoubleClickWithRealInput(POINT p) {
    if (!MovePointerTo(p)) return false;
    INPUT clicks[4] = {LeftButtonInput(true), LeftButtonInput(false), LeftButtonInput(true), LeftButtonInput(false)};
    SendInput(4, clicks, sizeof(INPUT));
    return PumpUntil([] { return GetAsyncKeyState(VK_LBUTTON) >= 0 && !GetCapture(); }, 3000);
}

// Whether the top-level window under the screen point p becomes `window`
// and stays so for a moment (the window order can follow the display a
// little late), within 3 s.
inline bool StaysOnTopAt(HWND window, POINT p) {
    const auto onTop = [&] { return GetAncestor(WindowFromPoint(p), GA_ROOT) == window; };
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 3000) {
        if (!PumpUntil(onTop, 3000 - (GetTickCount() - start))) return false;
        PumpFor(200);
        if (onTop()) return true;
    }
    return false;
}

}  // namespace testsupport
