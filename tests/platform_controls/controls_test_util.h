// Shared helpers of the window-class tests.
#pragma once

#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "platform/controls/testseams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A form freed at the end of the test.
template <class T = TForm>
struct FormHolder {
    T* form;
    FormHolder() : form(TCustomForm::Make<T>(nullptr)) {}
    ~FormHolder() { form->Free(); }
    T* operator->() const { return form; }
};

// Every message that passed a control's WindowProc, for tests that check
// which component messages a change sends.
class MessageLog {
public:
    explicit MessageLog(TControl* control) : control_(control), previous_(control->WindowProc()) {
        control->SetWindowProc([this](TMessage& message) {
            messages_.push_back(message);
            previous_(message);
        });
    }
    ~MessageLog() { control_->SetWindowProc(previous_); }
    int Count(UINT msg) const {
        int n = 0;
        for (const TMessage& m : messages_)
            if (m.Msg == msg) ++n;
        return n;
    }
    const std::vector<TMessage>& Messages() const { return messages_; }
    void Clear() { messages_.clear(); }

private:
    TControl* control_;
    TWndMethod previous_;
    std::vector<TMessage> messages_;
};
