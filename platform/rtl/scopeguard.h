// Clean-up bound to a scope: TScopeGuard runs its function when the scope
// ends, however it ends (also when an exception leaves it), unless Dismiss
// was called. For clean-up that has no holder of its own; a handle or an
// object is better held by its holder (platform/gdiholders.h, TObjectPtr,
// std::unique_ptr).
//
//     strings->BeginUpdate();
//     const TScopeGuard endUpdate([&] { strings->EndUpdate(); });
//
// A guard dismissed on the successful path runs only on failure:
//
//     TScopeGuard undo([&] { list.pop_back(); });
//     ...work that may raise...
//     undo.Dismiss();
//
// An error the clean-up raises on the normal path goes to the caller, as if
// the clean-up had been written out at the end of the scope. While an
// exception already leaves the scope, an error of the clean-up is dropped
// and the first exception goes on.
#pragma once

#include <exception>
#include <utility>

template <class F>
class [[nodiscard]] TScopeGuard {
public:
    explicit TScopeGuard(F cleanUp) : cleanUp_(std::move(cleanUp)) {}
    ~TScopeGuard() noexcept(false) {
        if (!active_) return;
        if (std::uncaught_exceptions() == exceptions_) {
            cleanUp_();
            return;
        }
        try {
            cleanUp_();
        } catch (...) {
            // The exception that is unwinding the scope is the one to report.
        }
    }
    TScopeGuard(const TScopeGuard&) = delete;
    TScopeGuard& operator=(const TScopeGuard&) = delete;

    // The clean-up will not run.
    void Dismiss() { active_ = false; }

private:
    F cleanUp_;
    int exceptions_ = std::uncaught_exceptions();
    bool active_ = true;
};
