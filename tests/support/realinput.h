// Real input for tests that need it to pass through the system's input
// queue (hooks, captures, the key state): the pointer and the left and right
// buttons through SendInput, each waiting until the system reports the new
// state, and keys.
#pragma once

#include "tests/support/testsupport.h"

#include <windows.h>

#include <cstdlib>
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

}  // namespace testsupport
