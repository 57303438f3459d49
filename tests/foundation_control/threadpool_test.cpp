// The thread-pool unit's start on machines of other sizes (the processor
// count set through the system-facts seam, QueueUserWorkItem made missing
// through the binder's seam) and on this one, and its end.
#include "ui/foundation/core/dxThreadPool.h"

#include "platform/graphics/systemfacts.h"
#include "platform/rtl/binder.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace threadpooltest {

// Restarts the unit with the real facts when the test ends, as the other
// tests of the program found it.
class ThreadPoolUnitTest : public ::testing::Test {
protected:
    void SetUp() override { FinishThreadPoolUnit(); }
    void TearDown() override {
        FinishThreadPoolUnit();
        StartThreadPoolUnit();
    }
};

TEST_F(ThreadPoolUnitTest, StartMakesTheSharedOperationsOnlyOnMachinesThatCanUseThem) {
    struct Row {
        int Processors;
        bool QueueMissing;
        bool Usable;
        int SortWorkers, IteratorWorkers;
    };
    const Row rows[] = {
        {1, false, false, 0, 0},
        {2, false, true, 32, 32},
        {4, false, true, 32, 32},
        // 16 processors: the sort is made for 64 workers, the iterator for 16.
        {16, false, true, 64, 32},
        {4, true, false, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.Processors << " processors" << (row.QueueMissing ? ", no queue" : ""));
        TSystemFactsScope facts;
        facts.SetProcessorCount(row.Processors);
        TBinderScript binder;
        if (row.QueueMissing) binder.MakeMissing(L"kernel32.dll", "QueueUserWorkItem");
        StartThreadPoolUnit();

        EXPECT_EQ(MultithreadingUsable(), row.Usable);
        EXPECT_EQ(QueueUserWorkItemProc() == nullptr, row.QueueMissing);
        EXPECT_EQ(ProcessorCount(), row.Usable ? row.Processors : 0);
        ASSERT_EQ(SharedSort() != nullptr, row.Usable);
        ASSERT_EQ(SharedListIterator() != nullptr, row.Usable);
        if (row.Usable) {
            EXPECT_EQ(SharedSort()->WorkerCount(), row.SortWorkers);
            EXPECT_EQ(SharedListIterator()->WorkerCount(), row.IteratorWorkers);
            // The sort has its event to wait on; the iterator makes none.
            EXPECT_NE(SharedSort()->PoolHelper()->WaitEvent(), nullptr);
            EXPECT_EQ(SharedListIterator()->PoolHelper()->WaitEvent(), nullptr);
        }

        FinishThreadPoolUnit();
        EXPECT_EQ(SharedSort(), nullptr);
        EXPECT_EQ(SharedListIterator(), nullptr);
        EXPECT_FALSE(MultithreadingUsable());
    }
}

TEST_F(ThreadPoolUnitTest, RealStartFollowsThisMachinesProcessors) {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    StartThreadPoolUnit();
    ASSERT_NE(QueueUserWorkItemProc(), nullptr);
    const bool several = info.dwNumberOfProcessors > 1;
    EXPECT_EQ(MultithreadingUsable(), several);
    EXPECT_EQ(SharedSort() != nullptr, several);
    EXPECT_EQ(SharedListIterator() != nullptr, several);
}

TEST(ThreadPoolOperations, WorkerCountIsTheLargerOfTheRequestAndThirtyTwo) {
    const struct {
        int Requested, Workers;
    } rows[] = {{0, 32}, {1, 32}, {32, 32}, {33, 33}, {100, 100}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Requested);
        TdxMultithreadedListIterator iterator(row.Requested);
        EXPECT_EQ(iterator.WorkerCount(), row.Workers);
        EXPECT_EQ(iterator.GetPartCount(1000, 7), 7);
    }
    TdxThreadPoolHelper helper;
    helper.EnsureEvent();
    TSimpleEvent* event = helper.WaitEvent();
    ASSERT_NE(event, nullptr);
    helper.EnsureEvent();
    EXPECT_EQ(helper.WaitEvent(), event);
}

}  // namespace threadpooltest
