// What the message tests share: a recorder of the exceptions that reach the
// application's handler, and a message window that records the messages of
// the test range.
#pragma once

#include "ui/foundation/messages/cxMessageWindows.h"

#include "platform/controls/forms.h"

#include <string>
#include <vector>

namespace messagestest {

// The messages a test sends and posts.
inline constexpr UINT TestMessage1 = WM_APP + 0x301;
inline constexpr UINT TestMessage2 = WM_APP + 0x302;
inline constexpr UINT TestMessage3 = WM_APP + 0x303;

// While it exists, the application's exception handler records the sender
// and message of each exception it gets.
class ExceptionRecorder {
public:
    ExceptionRecorder() : saved_(Application->OnException) {
        Application->OnException = [this](TObject* sender, Exception& error) {
            senders.push_back(sender);
            messages.push_back(error.Message());
        };
    }
    ~ExceptionRecorder() { Application->OnException = saved_; }

    std::vector<TObject*> senders;
    std::vector<std::wstring> messages;

private:
    TExceptionEvent saved_;
};

// Records the test messages it gets (answering 42), raises on TestMessage3,
// and leaves every other message to the base.
class RecordingWindow : public TcxMessageWindow {
public:
    std::vector<UINT> received;

protected:
    void WndProc(TMessage& message) override {
        if (message.Msg < TestMessage1 || message.Msg > TestMessage3) {
            TcxMessageWindow::WndProc(message);
            return;
        }
        received.push_back(message.Msg);
        if (message.Msg == TestMessage3) throw Exception(L"window failed");
        message.Result = 42;
    }
};

}  // namespace messagestest
