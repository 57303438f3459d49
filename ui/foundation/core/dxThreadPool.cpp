/*
 * Probes the machine at start and publishes the result through plain accessors.
 * StartThreadPoolUnit binds QueueUserWorkItem first, because the usability test needs it, and
 * creates the shared sort and list iterator only when that test passes. Each of the two owns a
 * pool helper, which in turn owns the event. FinishThreadPoolUnit returns the file's state to its
 * starting values.
 */
#include "ui/foundation/core/dxThreadPool.h"

#include "platform/graphics/systemfacts.h"
#include "platform/rtl/binder.h"

#include <algorithm>

namespace {

// The fewest workers an operation keeps.
constexpr int MinWorkerCount = 32;

std::unique_ptr<TRuntimeLibrary> threadPoolKernel32;
TdxQueueUserWorkItemProc queueUserWorkItem = nullptr;
bool multithreadingUsable = false;
int processorCount = 0;
TdxMultithreadedSort* sharedSort = nullptr;
TdxMultithreadedListIterator* sharedListIterator = nullptr;

}  // namespace

bool MultithreadingUsable() { return multithreadingUsable; }

int ProcessorCount() { return processorCount; }

TdxQueueUserWorkItemProc QueueUserWorkItemProc() { return queueUserWorkItem; }

TdxThreadPoolHelper::~TdxThreadPoolHelper() { FreeAndNil(waitEvent_); }

void TdxThreadPoolHelper::EnsureEvent() {
    if (!waitEvent_) waitEvent_ = new TSimpleEvent();
}

// The floor decides on small machines: with 4 processors the shared sort asks for 16 workers and
// gets 32, with 16 processors it asks for 64 and keeps 64.
TdxMultithreadOperation::TdxMultithreadOperation(int count)
    : workerCount_(std::max(count, MinWorkerCount)), poolHelper_(new TdxThreadPoolHelper()) {}

TdxMultithreadOperation::~TdxMultithreadOperation() { FreeAndNil(poolHelper_); }

TdxMultithreadedSort::TdxMultithreadedSort(int count) : TdxMultithreadOperation(count) { PoolHelper()->EnsureEvent(); }

int TdxCustomMultithreadedIterator::GetPartCount(int, int partCount) { return partCount; }

void TdxCustomMultithreadedIterator::ProcessPart() {}

TdxMultithreadedSort* SharedSort() { return sharedSort; }

TdxMultithreadedListIterator* SharedListIterator() { return sharedListIterator; }

void StartThreadPoolUnit() {
    const int processors = ProcessorCountFact();
    threadPoolKernel32 = std::make_unique<TRuntimeLibrary>(L"kernel32.dll");
    queueUserWorkItem = threadPoolKernel32->Bind<TdxQueueUserWorkItemProc>("QueueUserWorkItem");
    multithreadingUsable = processors > 1 && queueUserWorkItem != nullptr;
    // On a single processor the binding may be set, yet the count stays 0 and both shared objects
    // stay null.
    if (!multithreadingUsable) return;
    processorCount = processors;
    sharedSort = new TdxMultithreadedSort(processorCount * 4);
    sharedListIterator = new TdxMultithreadedListIterator(processorCount);
}

void FinishThreadPoolUnit() {
    FreeAndNil(sharedListIterator);
    FreeAndNil(sharedSort);
    multithreadingUsable = false;
    processorCount = 0;
    // Cleared before the library object it was bound through is released.
    queueUserWorkItem = nullptr;
    threadPoolKernel32.reset();
}
