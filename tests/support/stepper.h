// Steps carried out inside a modal loop (a popup's): each is posted to a
// message-only window and runs once its condition holds.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <utility>

namespace panetest {

// Steps run by whatever message loop is running: each step waits (posted
// again) until its condition holds, then runs. The loop of an open popup
// thereby carries out the test's actions while the popup is open.
class TStepper {
public:
    TStepper() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &TStepper::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"NavPanePopupTestStepper";
        RegisterClassW(&wc);
        window_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~TStepper() { DestroyWindow(window_); }

    // Runs action once ready() holds (give up after many tries: the step
    // then runs anyway, so that a test that fails still ends its loop).
    void Add(std::function<bool()> ready, std::function<void()> action) {
        steps_.push_back({std::move(ready), std::move(action), 0});
        PostMessageW(window_, WM_APP, 0, 0);
    }
    bool Done() const { return steps_.empty(); }

private:
    struct TStep {
        std::function<bool()> Ready;
        std::function<void()> Action;
        int Tries;
    };
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg != WM_APP) return DefWindowProcW(wnd, msg, wParam, lParam);
        auto* self = reinterpret_cast<TStepper*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
        if (!self || self->steps_.empty()) return 0;
        TStep& step = self->steps_.front();
        if (!step.Ready() && ++step.Tries < 100000) {
            PostMessageW(wnd, WM_APP, 0, 0);
            return 0;
        }
        const std::function<void()> action = std::move(step.Action);
        self->steps_.pop_front();
        action();
        if (!self->steps_.empty()) PostMessageW(wnd, WM_APP, 0, 0);
        return 0;
    }
    HWND window_ = nullptr;
    std::deque<TStep> steps_;
};

}  // namespace panetest
