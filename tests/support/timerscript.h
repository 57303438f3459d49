// A script of steps run one per timer tick in whatever loop pumps messages:
// a drag's own modal loop, a modal dialog's, or the test's. Timer messages
// come only once the queue is empty, so each step sees the previous step's
// messages handled.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace toolbar_fixture {

// Steps run one per timer tick in whatever loop pumps messages (the drag's
// own loop included). A step answers false to be run again at the next
// tick; a step still not done after its ticks is given up and noted.
class TScript {
public:
    using Step = std::function<bool()>;
    explicit TScript(std::vector<Step> steps, int ticksPerStep = 100) : steps_(std::move(steps)), limit_(ticksPerStep) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 15, &TScript::Tick);
    }
    ~TScript() {
        Stop();
        if (current_ == this) current_ = nullptr;
    }
    bool Done() const { return next_ >= steps_.size(); }
    // The steps given up, by number.
    std::vector<size_t> gaveUp;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (TScript* script = current_) script->Run();
    }
    void Run() {
        if (running_ || Done()) return;
        running_ = true;
        if (steps_[next_]()) {
            ++next_;
            ticks_ = 0;
        } else if (++ticks_ >= limit_) {
            gaveUp.push_back(next_++);
            ticks_ = 0;
        }
        running_ = false;
        if (Done()) Stop();
    }
    void Stop() {
        if (timer_) KillTimer(nullptr, timer_);
        timer_ = 0;
    }
    static inline TScript* current_ = nullptr;
    std::vector<Step> steps_;
    size_t next_ = 0;
    int ticks_ = 0;
    int limit_;
    bool running_ = false;
    UINT_PTR timer_ = 0;
};

}  // namespace toolbar_fixture
