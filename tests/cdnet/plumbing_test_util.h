// What the plumbing tests share: a component whose number of message slots a
// test sets and which records what reaches it, counts of hidden windows, and
// a scratch folder.
#pragma once

#include "cdnet/netwndcontrol.h"
#include "tests/support/testsupport.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plumbing {

// A component needing `slots` message numbers: its release number and
// slots - 1 numbers of its own (Own()), taken in that order. Every message
// that reaches HandleMessage is recorded; OnOwnMessage runs for its own
// numbers.
class TSlotComponent : public TNetWndControl {
public:
    explicit TSlotComponent(int slots, TComponent* owner = nullptr) : TNetWndControl(owner), slots_(slots) {}
    ~TSlotComponent() override {
        if (destroyed) *destroyed = true;
    }

    int MessageSlotCount() override { return slots_; }
    void AllocateMessageSlots() override;
    void ReleaseMessageSlots() override;
    void HandleMessage(TMessage& msg) override;
    void AbortAfterException() override { ++aborts; }

    // The component's own numbers (0 for a number given back).
    std::vector<UINT>& Own() { return own_; }

    std::vector<UINT> received;
    std::function<void(TMessage& msg)> OnOwnMessage;
    bool* destroyed = nullptr;
    int aborts = 0;

private:
    int slots_;
    std::vector<UINT> own_;
};

using TSlotComponentPtr = std::unique_ptr<TSlotComponent, TObjectFree>;

// The hidden windows of the thread (class NetWndControlWindowClass).
int HiddenWindowCount(DWORD threadId = GetCurrentThreadId());
// Whether the hidden windows' class is registered for the program.
bool HiddenClassRegistered();
// Posts a marker to component's own first number and pumps until it has
// arrived, so every message posted to that window before it has been
// dispatched. False when it did not arrive within the bound.
bool PumpThroughMarker(TSlotComponent& marker);

// A file name in the test program's scratch folder (removed at its end).
using testsupport::ScratchFile;

}  // namespace plumbing
