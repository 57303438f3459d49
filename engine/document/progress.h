// Progress of a long operation as whole percents: every percent from 0 up to
// the work done is reported once and in order, so no report is ever more
// than 1% of the work after the previous one, and 100 comes only with
// Done(). Reports go to a component's progress event.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>

class ProgressReporter {
public:
    explicit ProgressReporter(const std::function<void(int)>& event) : event_(event) {}

    // The share of the whole work done, 0..1 (values out of order are
    // ignored; at most 99% until Done).
    void Report(double share) {
        const int percent = std::clamp(static_cast<int>(std::floor(share * 100.0)), 0, 99);
        EmitUpTo(percent);
    }
    void Done() { EmitUpTo(100); }

    // A reporter for one stage of the work, covering [from, to) of the whole.
    std::function<void(double)> Stage(double from, double to) {
        return [this, from, to](double share) { Report(from + std::clamp(share, 0.0, 1.0) * (to - from)); };
    }

private:
    void EmitUpTo(int percent) {
        while (last_ < percent) {
            ++last_;
            if (event_) event_(last_);
        }
    }

    const std::function<void(int)> event_;  // a copy: a handler may reassign the event
    int last_ = -1;
};
