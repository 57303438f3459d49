/*
 * Fills in the slot component and the counts that the window tests share. The component takes
 * message numbers from its window handler and gives them back through it. It logs a dispatched
 * message before choosing between the test's hook and the base class, and PumpThroughMarker waits
 * on that log.
 */
#include "tests/cdnet/plumbing_test_util.h"

#include "tests/support/testsupport.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <process.h>

namespace plumbing {

void TSlotComponent::AllocateMessageSlots() {
    TNetWndControl::AllocateMessageSlots();
    // Starts at 1 because the base call covers the first slot: three slots give two entries here.
    for (int i = 1; i < slots_; ++i) own_.push_back(WndHandler()->AllocateMessage(this));
}

void TSlotComponent::ReleaseMessageSlots() {
    for (UINT& msg : own_)
        if (WndHandler()) WndHandler()->ReleaseMessage(msg);
    own_.clear();
    TNetWndControl::ReleaseMessageSlots();
}

void TSlotComponent::HandleMessage(TMessage& msg) {
    received.push_back(msg.Msg);
    // A number given back reads 0, so message 0 must not match such an entry.
    if (msg.Msg != 0 && std::find(own_.begin(), own_.end(), msg.Msg) != own_.end()) {
        if (OnOwnMessage) OnOwnMessage(msg);
        return;
    }
    TNetWndControl::HandleMessage(msg);
}

namespace {

BOOL CALLBACK CountHiddenWindow(HWND window, LPARAM param) {
    char name[64] = {};
    if (GetClassNameA(window, name, sizeof name) && std::strcmp(name, NetWndControlWindowClass) == 0)
        ++*reinterpret_cast<int*>(param);
    return TRUE;
}

}  // namespace

int HiddenWindowCount(DWORD threadId) {
    int count = 0;
    EnumThreadWindows(threadId, CountHiddenWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

bool HiddenClassRegistered() {
    WNDCLASSA wndClass;
    return GetClassInfoA(GetModuleHandleA(nullptr), NetWndControlWindowClass, &wndClass) != 0;
}

bool PumpThroughMarker(TSlotComponent& marker) {
    const UINT msg = marker.Own().at(0);
    // Counted before posting, so an earlier arrival of the same number does not end the wait.
    const std::size_t before = std::count(marker.received.begin(), marker.received.end(), msg);
    PostMessageA(marker.GetHandle(), msg, 0, 0);
    return testsupport::PumpUntil(
        [&] { return static_cast<std::size_t>(std::count(marker.received.begin(), marker.received.end(), msg)) > before; });
}


}  // namespace plumbing
