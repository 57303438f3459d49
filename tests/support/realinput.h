// Real input for tests that need it to pass through the system's input
// queue (hooks, captures, the key state): the pointer and the left and right
// buttons through SendInput, each waiting until the system reports the new
// state, and keys.
#pragma once

#include "tests/support/testsupport.h"
#include "tests/support/ticker.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <functional>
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

// A gesture of the pointer and the left button sent from a thread of its
// own, for code under test that keeps this (the window) thread in loops of
// its own: the system's drag detection, which runs no timers, and a drag's
// loop. Each step goes only once this thread has taken the one before, so a
// loaded machine cannot hand two steps over merged or let one loop eat a
// step meant for the next: a mouse hook of this thread sees each press it
// takes, a message hook each move once it has removed it from its queue
// (see MovesHook), and a thread timer tells when a loop that runs timers
// has taken over. The steps are the script's, run on the other thread; Run
// pumps here until they are done and the button is up with no capture
// left, and lets go of the button if they were not. onTick runs on this
// thread every 10 ms while the gesture lasts (the one ticker).
class TGestureFromThread {
public:
    static constexpr DWORD BoundMs = 10000;

    explicit TGestureFromThread(std::function<void()> onTick = nullptr)
        : pressesHook_(SetWindowsHookExW(WH_MOUSE, PressesHook, nullptr, GetCurrentThreadId())),
          movesHook_(SetWindowsHookExW(WH_GETMESSAGE, MovesHook, nullptr, GetCurrentThreadId())),
          ticker_([this, onTick = std::move(onTick)] {
              capture_ = GetCapture();
              ++ticks_;
              if (onTick) onTick();
          }) {
        Current() = this;
    }
    ~TGestureFromThread() {
        Current() = nullptr;
        if (movesHook_) UnhookWindowsHookEx(movesHook_);
        if (pressesHook_) UnhookWindowsHookEx(pressesHook_);
    }
    TGestureFromThread(const TGestureFromThread&) = delete;
    TGestureFromThread& operator=(const TGestureFromThread&) = delete;

    // On this thread: the script run on a thread of its own; whether it
    // said every step was taken and the gesture ended within the bound.
    bool Run(const std::function<bool(TGestureFromThread&)>& script, unsigned boundMs = 30000) {
        if (!pressesHook_ || !movesHook_) return false;
        std::atomic<bool> finished{false};
        bool taken = false;
        std::thread steps([&] {
            taken = script(*this);
            if (!released_) Release();
            finished = true;
        });
        const bool done =
            PumpUntil([&] { return finished && GetAsyncKeyState(VK_LBUTTON) >= 0 && !GetCapture(); }, boundMs);
        steps.join();
        if (!done) {
            INPUT up = LeftButtonInput(false);
            SendInput(1, &up, sizeof(up));
            PumpUntil([] { return GetAsyncKeyState(VK_LBUTTON) >= 0; }, 3000);
            PumpUntilIdle();
        }
        return done && taken;
    }

    // The steps, on the script's thread. The button pressed; whether the
    // window thread took the press.
    bool Press() {
        const int before = presses_;
        INPUT down = LeftButtonInput(true);
        SendInput(1, &down, sizeof(down));
        return Step("the press", WaitFor([&] { return presses_ > before; }));
    }
    // The pointer to p; whether the window thread took a move there.
    // The system folds a move into the one before it while that one is
    // still queued, even when the window thread has it in hand: moves the
    // system queues by itself (the display's report of where the pointer
    // went, once the window under it has changed) can swallow a step that
    // way. A move to where the pointer already is queues nothing, so each
    // new try goes to the other of p and the point beside it, which still
    // counts as p.
    bool MoveTo(POINT p) {
        const auto atP = [p](long long packed) {
            const POINT q = Unpack(packed);
            return std::abs(q.x - p.x) <= 1 && std::abs(q.y - p.y) <= 1;
        };
        POINT target = p;
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < BoundMs) {
            INPUT input = PointerMoveInput(target);
            SendInput(1, &input, sizeof(input));
            if (WaitFor([&] { return atP(lastMove_); }, 1000)) return true;
            target.x = target.x == p.x ? p.x + 1 : p.x;
        }
        return Step("a move", false);
    }
    // Whether a loop that runs timers has taken over from the one that
    // took the last step (with `capture` holding the capture, if given):
    // a drag's loop, once the drag detection that runs none has ended.
    bool LoopRuns(HWND capture = nullptr) {
        const int after = ticks_;
        return Step("the drag's loop", WaitFor([&] { return ticks_ > after && (!capture || capture_ == capture); }));
    }
    void Release() {
        INPUT up = LeftButtonInput(false);
        SendInput(1, &up, sizeof(up));
        released_ = true;
    }
    // The first step that was not taken, with what the window thread had
    // taken and its timer saw when the step was given up (before the
    // button was let go); empty when every step was.
    std::string NotTaken() const {
        if (!notTaken_) return {};
        const POINT move = Unpack(missedAt_.lastMove);
        char text[240];
        std::snprintf(text, sizeof(text),
                      "%s was not taken (%d presses, %d ticks, last move taken at %ld,%ld, pointer at %ld,%ld, "
                      "capture %p)",
                      notTaken_.load(), missedAt_.presses, missedAt_.ticks, move.x, move.y, missedAt_.pointer.x,
                      missedAt_.pointer.y, static_cast<void*>(missedAt_.capture));
        return text;
    }
    // Whether `done` holds within the bound, polled on the script's thread.
    static bool WaitFor(const std::function<bool()>& done, DWORD boundMs = BoundMs) {
        const DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start >= boundMs) return false;
            Sleep(5);
        }
        return true;
    }

private:
    bool Step(const char* name, bool taken) {
        if (taken || notTaken_) return taken;
        missedAt_.presses = presses_;
        missedAt_.ticks = ticks_;
        missedAt_.lastMove = lastMove_;
        missedAt_.capture = capture_;
        GetCursorPos(&missedAt_.pointer);
        notTaken_ = name;
        return taken;
    }
    static TGestureFromThread*& Current() {
        static TGestureFromThread* current = nullptr;
        return current;
    }
    static long long Pack(POINT p) {
        return static_cast<long long>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) |
                                      static_cast<std::uint32_t>(p.y));
    }
    static POINT Unpack(long long packed) {
        const auto bits = static_cast<std::uint64_t>(packed);
        return POINT{static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32)),
                     static_cast<std::int32_t>(static_cast<std::uint32_t>(bits))};
    }
    // Counts the presses this thread takes from its queue (HC_ACTION): a
    // press it only peeks at is not taken yet. A press is never folded into
    // another message, and the bars' own hooks or the activation may take
    // one that no loop ever gets back, so it counts here, before those.
    static LRESULT CALLBACK PressesHook(int code, WPARAM message, LPARAM data) {
        TGestureFromThread* self = Current();
        if (self && code == HC_ACTION) {
            switch (message) {
                case WM_LBUTTONDOWN:
                case WM_LBUTTONDBLCLK:
                case WM_NCLBUTTONDOWN:
                case WM_NCLBUTTONDBLCLK: ++self->presses_; break;
                default: break;
            }
        }
        return CallNextHookEx(nullptr, code, message, data);
    }
    // Records the moves this thread has removed from its queue, in any
    // loop: the system calls this hook once the message is out of the
    // queue. A mouse hook runs before that, while a move queued meanwhile
    // is still folded into the one being taken and discarded with it.
    static LRESULT CALLBACK MovesHook(int code, WPARAM removal, LPARAM data) {
        TGestureFromThread* self = Current();
        if (self && code == HC_ACTION && (removal & PM_REMOVE)) {
            const auto* message = reinterpret_cast<const MSG*>(data);
            if (message->message == WM_MOUSEMOVE || message->message == WM_NCMOUSEMOVE)
                self->lastMove_ = Pack(message->pt);
        }
        return CallNextHookEx(nullptr, code, removal, data);
    }

    HHOOK pressesHook_;
    HHOOK movesHook_;
    std::atomic<int> presses_{0};
    std::atomic<long long> lastMove_{Pack(POINT{-100000, -100000})};
    std::atomic<int> ticks_{0};
    std::atomic<HWND> capture_{nullptr};
    std::atomic<bool> released_{false};
    std::atomic<const char*> notTaken_{nullptr};
    // What the window thread had taken when the first step was given up.
    struct {
        int presses = 0;
        int ticks = 0;
        long long lastMove = 0;
        HWND capture = nullptr;
        POINT pointer{};
    } missedAt_;
    TTicker ticker_;
};

// As DragWithRealInput, but the input after the press comes from a thread
// of its own: for a press whose handler waits in a loop that runs no
// timers (DragDetect) before a drag's own loop starts. The pointer goes
// half way, then on to `to` only once the drag's loop runs (with
// loopCapture, the window that holds the capture while it runs), and the
// button is released once that loop has taken the pointer at `to`.
inline bool DragWithRealInputFromThread(POINT from, POINT to, HWND loopCapture = nullptr) {
    if (!MovePointerTo(from)) return false;
    TGestureFromThread gesture;
    const bool done = gesture.Run([&](TGestureFromThread& g) {
        return g.Press() && g.MoveTo(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2}) && g.LoopRuns(loopCapture) &&
               g.MoveTo(to);
    });
    if (!done) std::fprintf(stderr, "a drag from a thread: %s\n", gesture.NotTaken().c_str());
    return done;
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
