// A thread timer for tests that must act while a modal loop of the code
// under test runs (a popup menu's own message loop): it runs a step every
// 10 ms on the window thread while the object lives. One ticker at a time.
#pragma once

#include <windows.h>

#include <functional>

namespace testsupport {

class TTicker {
public:
    explicit TTicker(std::function<void()> step) {
        OnTick() = std::move(step);
        id_ = SetTimer(nullptr, 0, 10, Tick);
    }
    ~TTicker() {
        KillTimer(nullptr, id_);
        OnTick() = nullptr;
    }
    TTicker(const TTicker&) = delete;
    TTicker& operator=(const TTicker&) = delete;

private:
    static std::function<void()>& OnTick() {
        static std::function<void()> step;
        return step;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (OnTick()) OnTick()();
    }
    UINT_PTR id_ = 0;
};

}  // namespace testsupport
