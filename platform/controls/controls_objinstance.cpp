// Window procedures made from methods, and whether the code runs in a
// library.
//
// The procedures are a fixed pool of compiled functions, SlotProc<0> to
// SlotProc<ObjectInstanceCapacity - 1>; each hands its messages to the
// method in its slot. Making an instance takes the free slot that was
// released longest ago and gives out that slot's function, so no code is
// written at run time and the 32-bit and 64-bit programs run the same path.
#include "platform/controls/controls.h"

#include "platform/controls/controls_detail.h"
#include "platform/graphics/graphics.h"

#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace {

struct TObjectInstancePool {
    std::mutex lock;
    // The method of each slot; nullptr while the slot is free. A call holds
    // its own reference, so a method released during its call ends it.
    std::array<std::shared_ptr<const TWndMethod>, ObjectInstanceCapacity> methods;
    std::array<bool, ObjectInstanceCapacity> used{};
    std::deque<int> freeSlots;  // the longest released first
    int usedCount = 0;

    TObjectInstancePool() {
        for (int i = 0; i < ObjectInstanceCapacity; ++i) freeSlots.push_back(i);
    }
};

// Never destroyed: a window may still call a slot while the program ends.
TObjectInstancePool& InstancePool() {
    static auto* pool = new TObjectInstancePool;
    return *pool;
}

LRESULT CallInstanceSlot(int slot, HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<const TWndMethod> method;
    {
        TObjectInstancePool& pool = InstancePool();
        std::lock_guard<std::mutex> guard(pool.lock);
        method = pool.methods[static_cast<std::size_t>(slot)];
    }
    // A released slot: the window was left subclassed; it gets the default.
    if (!method) return DefWindowProcW(window, msg, wParam, lParam);
    return ae_detail::CallWindowMethod(*method, msg, wParam, lParam);
}

template <int Slot>
LRESULT CALLBACK SlotProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    return CallInstanceSlot(Slot, window, msg, wParam, lParam);
}

template <std::size_t... Slots>
constexpr std::array<WNDPROC, sizeof...(Slots)> MakeSlotProcs(std::index_sequence<Slots...>) {
    return {&SlotProc<static_cast<int>(Slots)>...};
}

constexpr std::array<WNDPROC, ObjectInstanceCapacity> kSlotProcs =
    MakeSlotProcs(std::make_index_sequence<ObjectInstanceCapacity>{});

}  // namespace

WNDPROC MakeObjectInstance(TWndMethod method) {
    auto held = method ? std::make_shared<const TWndMethod>(std::move(method)) : nullptr;
    TObjectInstancePool& pool = InstancePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    if (pool.freeSlots.empty()) throw EOutOfResources(SOutOfResources);
    const int slot = pool.freeSlots.front();
    pool.freeSlots.pop_front();
    pool.methods[static_cast<std::size_t>(slot)] = std::move(held);
    pool.used[static_cast<std::size_t>(slot)] = true;
    ++pool.usedCount;
    return kSlotProcs[static_cast<std::size_t>(slot)];
}

void FreeObjectInstance(WNDPROC instance) {
    if (!instance) return;
    std::shared_ptr<const TWndMethod> released;  // let go outside the lock
    TObjectInstancePool& pool = InstancePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    for (std::size_t slot = 0; slot < kSlotProcs.size(); ++slot) {
        if (kSlotProcs[slot] != instance) continue;
        if (!pool.used[slot]) return;
        released = std::move(pool.methods[slot]);
        pool.used[slot] = false;
        --pool.usedCount;
        pool.freeSlots.push_back(static_cast<int>(slot));
        return;
    }
}

int ObjectInstanceCount() {
    TObjectInstancePool& pool = InstancePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    return pool.usedCount;
}

bool IsLibrary() {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(&IsLibrary)), &self);
    return self != nullptr && self != GetModuleHandleW(nullptr);
}
