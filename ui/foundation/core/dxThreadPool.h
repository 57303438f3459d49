// The control library's frame for splitting sorts and list walks over the
// system's thread pool. In this program it goes no further than its start:
// the unit probes the machine, and on a machine with more than one
// processor (and a system that has QueueUserWorkItem) makes a shared sort
// and a shared list iterator. No work is ever queued, so no thread of the
// library runs; nothing here touches the window thread's synchronisation.
//
// Start and end on the window thread only.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/threads.h"

#include <windows.h>

#include <memory>

using TdxQueueUserWorkItemProc = BOOL(WINAPI*)(LPTHREAD_START_ROUTINE function, PVOID context, ULONG flags);

// More than one processor and kernel32's QueueUserWorkItem there; false
// outside the unit's life.
bool MultithreadingUsable();
// The processor count (the system-facts seam's), stored only when
// multithreading is usable; 0 otherwise.
int ProcessorCount();
// kernel32's QueueUserWorkItem bound at the unit's start, or nullptr.
TdxQueueUserWorkItemProc QueueUserWorkItemProc();

// What a multithreaded operation needs from the pool: an event to wait on,
// made on request.
class TdxThreadPoolHelper : public TObject {
    AE_CLASS(TdxThreadPoolHelper, TObject)
public:
    // Would make the run-time lock its allocator; C++'s allocator always
    // locks, so nothing is done.
    TdxThreadPoolHelper() = default;
    ~TdxThreadPoolHelper() override;

    // Makes WaitEvent when there is none.
    void EnsureEvent();
    TSimpleEvent* WaitEvent() const { return waitEvent_; }

private:
    TSimpleEvent* waitEvent_ = nullptr;
};

// An operation split over up to WorkerCount workers.
class TdxMultithreadOperation : public TObject {
    AE_CLASS(TdxMultithreadOperation, TObject)
public:
    // WorkerCount: the larger of count and 32.
    explicit TdxMultithreadOperation(int count);
    // For ProcessorCount workers.
    TdxMultithreadOperation() : TdxMultithreadOperation(ProcessorCount()) {}
    ~TdxMultithreadOperation() override;

    int WorkerCount() const { return workerCount_; }
    TdxThreadPoolHelper* PoolHelper() const { return poolHelper_; }

private:
    int workerCount_;
    TdxThreadPoolHelper* poolHelper_;
};

// A sort: its helper's event is made with it.
class TdxMultithreadedSort : public TdxMultithreadOperation {
    AE_CLASS(TdxMultithreadedSort, TdxMultithreadOperation)
public:
    explicit TdxMultithreadedSort(int count);
    TdxMultithreadedSort() : TdxMultithreadedSort(ProcessorCount()) {}
};

// A walk over parts of a whole.
class TdxCustomMultithreadedIterator : public TdxMultithreadOperation {
    AE_CLASS(TdxCustomMultithreadedIterator, TdxMultithreadOperation)
public:
    using TdxMultithreadOperation::TdxMultithreadOperation;

    // How many parts itemCount items are split into: partCount.
    virtual int GetPartCount(int itemCount, int partCount);
    // Works on one part: nothing here.
    virtual void ProcessPart();
};

class TdxMultithreadedClassMethodIterator : public TdxCustomMultithreadedIterator {
    AE_CLASS(TdxMultithreadedClassMethodIterator, TdxCustomMultithreadedIterator)
public:
    using TdxCustomMultithreadedIterator::TdxCustomMultithreadedIterator;
};

class TdxMultithreadedListIterator : public TdxCustomMultithreadedIterator {
    AE_CLASS(TdxMultithreadedListIterator, TdxCustomMultithreadedIterator)
public:
    using TdxCustomMultithreadedIterator::TdxCustomMultithreadedIterator;
};

// The shared objects: a sort for ProcessorCount x 4 workers and a list
// iterator for ProcessorCount; nullptr unless multithreading is usable.
TdxMultithreadedSort* SharedSort();
TdxMultithreadedListIterator* SharedListIterator();

// Probes the machine and makes the shared objects when usable; the end
// frees them and forgets the probe.
void StartThreadPoolUnit();
void FinishThreadPoolUnit();
