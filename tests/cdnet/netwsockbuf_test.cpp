// The send queue: writes spanning blocks, removals that empty a block or
// reach beyond it, zero-byte writes and removals, recycled blocks, its two
// errors, and a long random run against a plain byte queue.
#include "cdnet/netwsockbufhandler.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

using testsupport::MessageOf;

namespace {

// The unread bytes of each block of a list, head first.
std::vector<int> DataCounts(const TNetBufferLinkedList& list) {
    std::vector<int> counts;
    // The walk follows Next only, so a wrong Prev goes unnoticed here; ExpectLinked covers that
    // side.
    for (const TNetBuffer* block = list.Head(); block; block = block->Next) counts.push_back(block->DataCount());
    return counts;
}

// Checks the links of a list both ways.
void ExpectLinked(const TNetBufferLinkedList& list) {
    // prev trails the walk by one block: the head must have a null Prev, and the last block
    // reached must be Tail. For an empty list the loop does not run, and Tail must then be null.
    const TNetBuffer* prev = nullptr;
    for (const TNetBuffer* block = list.Head(); block; block = block->Next) {
        EXPECT_EQ(block->Prev, prev);
        prev = block;
    }
    EXPECT_EQ(list.Tail(), prev);
}

// Byte i is i * 7 + seed, cut to 8 bits: Pattern(3, 1) gives 1, 8, 15. Because 7 is odd, the bytes
// repeat only after 256, and another seed below 256 changes every position.
std::vector<std::uint8_t> Pattern(int size, int seed) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 + seed);
    return bytes;
}

enum OpKind { kWrite, kRemove, kDeleteAll };
struct Op {
    OpKind kind;
    // Byte count for kWrite and kRemove; kDeleteAll ignores it.
    int n;
};
// One row: the operations run in order on a fresh queue, and the other fields describe its state
// after the last one. Nothing is checked between operations.
struct QueueCase {
    const char* name;
    std::vector<Op> ops;
    std::vector<int> inUse;  // unread bytes of each block in use
    int freeBlocks;
    // What Peek returns, which is the head block's unread bytes and not the total: 3000 queued
    // bytes still give 1460.
    int peek;
    // Kept apart from inUse because a queue can hold a block and still count as empty: the 0-byte
    // write expects {0} and true.
    bool empty;
};

// The counts follow from blocks of 1460 bytes. In the reuse row, removing 1460 leaves 1460 and 80
// with one block free; writing 2000 first adds 1380 to the block holding 80, and the remaining 620
// go into the recycled block, so none stays free.
const QueueCase kQueueCases[] = {
    {"3000 bytes fill 1460, 1460 and 80", {{kWrite, 3000}}, {1460, 1460, 80}, 0, 1460, false},
    {"100 more go into the third block", {{kWrite, 3000}, {kWrite, 100}}, {1460, 1460, 180}, 0, 1460, false},
    {"removing 1000 leaves 460 to peek", {{kWrite, 3000}, {kRemove, 1000}}, {460, 1460, 80}, 0, 460, false},
    {"the emptied block moves to FreeList",
     {{kWrite, 3000}, {kRemove, 1000}, {kRemove, 460}},
     {1460, 80},
     1,
     1460,
     false},
    {"the emptied block is used again before a new one is made",
     {{kWrite, 3000}, {kRemove, 1460}, {kWrite, 2000}},
     {1460, 1460, 620},
     0,
     1460,
     false},
    {"removing beyond a block takes only its bytes", {{kWrite, 3000}, {kRemove, 2000}}, {1460, 80}, 1, 1460, false},
    {"DeleteAll leaves every block in FreeList", {{kWrite, 3000}, {kDeleteAll, 0}}, {}, 3, 0, true},
    {"a 0-byte write into an empty queue leaves one empty block", {{kWrite, 0}}, {0}, 0, 0, true},
    {"removing 0 of an empty block frees it", {{kWrite, 0}, {kRemove, 0}}, {}, 1, 0, true},
};

TEST(NetBufferHandler, EdgeCases) {
    for (const QueueCase& c : kQueueCases) {
        SCOPED_TRACE(c.name);
        TObjectPtr<TNetBufferHandler> queue(new TNetBufferHandler(nullptr));
        // Every number in the table assumes this size, so another default must stop the test here
        // instead of failing row after row.
        ASSERT_EQ(queue->BufSize(), 1460);
        std::deque<std::uint8_t> model;
        int seed = 0;
        for (const Op& op : c.ops) {
            switch (op.kind) {
            case kWrite: {
                // A new seed for each write keeps the bytes of two writes apart, so data taken
                // from the wrong write shows in the comparison below.
                const auto bytes = Pattern(op.n, ++seed);
                queue->Write(bytes.data(), op.n);
                model.insert(model.end(), bytes.begin(), bytes.end());
                break;
            }
            case kRemove: {
                // Read before Remove, which may move this block to FreeList. Head is used
                // unchecked, so a row must have a block in use when it reaches kRemove.
                const int first = queue->InUseList().Head()->DataCount();
                queue->Remove(op.n);
                // Remove stops at the end of the head block, and the model does the same: asked
                // for 2000 with 1460 in the first block, it drops 1460 and keeps 1540, which is
                // 1460 and 80.
                model.erase(model.begin(), model.begin() + std::min(op.n, first));
                break;
            }
            case kDeleteAll:
                queue->DeleteAll();
                model.clear();
                break;
            }
        }
        EXPECT_EQ(DataCounts(queue->InUseList()), c.inUse);
        EXPECT_EQ(queue->FreeList().Count(), c.freeBlocks);
        // A recycled block must start over with both counters at 0, or the next write would begin
        // in the middle of it.
        for (const TNetBuffer* block = queue->FreeList().Head(); block; block = block->Next) {
            EXPECT_EQ(block->WrCount(), 0);
            EXPECT_EQ(block->RdCount(), 0);
        }
        ExpectLinked(queue->InUseList());
        ExpectLinked(queue->FreeList());
        const std::uint8_t* data = nullptr;
        EXPECT_EQ(queue->Peek(data), c.peek);
        EXPECT_EQ(queue->IsEmpty(), c.empty);
        // With nothing to peek, data is not looked at, since Peek need not have set it.
        if (c.peek > 0) {
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(std::vector<std::uint8_t>(data, data + c.peek),
                      std::vector<std::uint8_t>(model.begin(), model.begin() + c.peek));
        }
    }
}

TEST(NetBufferHandler, ErrorsChangeNothing) {
    struct Case {
        const char* name;
        int written;
        int len;
        const wchar_t* error;
    };
    const Case cases[] = {
        {"negative length", 100, -1, L"TNetBufferHandler.Remove: Invalid Len -1"},
        {"negative length on an empty queue", 0, -5, L"TNetBufferHandler.Remove: Invalid Len -5"},
        {"empty queue", 0, 10, L"TNetBufferHandler.Remove: nothing to remove"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TObjectPtr<TNetBufferHandler> queue(new TNetBufferHandler(nullptr));
        const auto bytes = Pattern(c.written, 3);
        // A 0-byte write would leave an empty block in use, and the "empty queue" rows need a
        // queue with no block at all.
        if (c.written) queue->Write(bytes.data(), c.written);
        const auto before = DataCounts(queue->InUseList());
        EXPECT_EQ(MessageOf<Exception>([&] { queue->Remove(c.len); }), c.error);
        // The exception must come before any change: same blocks, same unread counts, and nothing
        // moved to FreeList.
        EXPECT_EQ(DataCounts(queue->InUseList()), before);
        EXPECT_EQ(queue->FreeList().Count(), 0);
    }
}

TEST(NetBufferHandler, BlockSizeChangesOnlyNewBlocks) {
    TObjectPtr<TNetBufferHandler> queue(new TNetBufferHandler(nullptr));
    // 2920 is exactly two blocks of 1460, so no room is left when the size changes and all 250
    // later bytes need new blocks: 100, 100 and 50.
    const auto bytes = Pattern(2920, 1);
    queue->Write(bytes.data(), 2920);
    queue->SetBufSize(100);
    queue->Write(bytes.data(), 250);
    std::vector<int> sizes;
    for (const TNetBuffer* block = queue->InUseList().Head(); block; block = block->Next)
        sizes.push_back(block->BufSize());
    EXPECT_EQ(sizes, (std::vector<int>{1460, 1460, 100, 100, 100}));
    EXPECT_EQ(DataCounts(queue->InUseList()), (std::vector<int>{1460, 1460, 100, 100, 50}));
}

// Writes and sends of random sizes (fixed seed) against a plain byte queue:
// every byte leaves in the order it came, none is lost or doubled.
TEST(NetBufferHandler, RandomRunMatchesAByteQueue) {
    std::mt19937 random(20260);
    TObjectPtr<TNetBufferHandler> queue(new TNetBufferHandler(nullptr));
    std::deque<std::uint8_t> model;
    // Runs on across writes and wraps after 255, so a lost or doubled byte shifts all that follow
    // it.
    std::uint8_t next = 0;
    for (int step = 0; step < 4000; ++step) {
        SCOPED_TRACE(step);
        // 0 to 4 write, 5 to 8 peek and remove, and 9 clears the queue one time in eight, so data
        // can pile up between clears.
        const unsigned action = random() % 10;
        if (action < 5) {
            // 0 to 3999 bytes. Size 0 is wanted too: it sends Write a length of 0, possibly with a
            // null pointer.
            std::vector<std::uint8_t> bytes(random() % 4000);
            for (auto& b : bytes) b = next++;
            queue->Write(bytes.data(), static_cast<int>(bytes.size()));
            model.insert(model.end(), bytes.begin(), bytes.end());
        } else if (action < 9) {
            const std::uint8_t* data = nullptr;
            const int offered = queue->Peek(data);
            // These are ASSERTs because the loop below indexes the model up to offered.
            ASSERT_LE(static_cast<std::size_t>(offered), model.size());
            ASSERT_LE(offered, 1460);
            for (int i = 0; i < offered; ++i) ASSERT_EQ(data[i], model[static_cast<std::size_t>(i)]);
            // Remove throws when no block is in use. A block without unread bytes still passes, so
            // removals from an empty block are covered as well.
            if (queue->InUseList().Head() == nullptr) continue;
            // A send takes some or all of what was offered, or asks for more.
            const int len = static_cast<int>(random() % 1700);
            // len runs from 0 to 1699, so some removals ask for more than a full block holds; the
            // model drops no more than Peek offered.
            queue->Remove(len);
            model.erase(model.begin(), model.begin() + std::min(len, offered));
        } else if (random() % 8 == 0) {
            queue->DeleteAll();
            model.clear();
        }
        ASSERT_EQ(queue->IsEmpty(), model.empty());
    }
    // Drain what is left.
    std::vector<std::uint8_t> rest;
    const std::uint8_t* data = nullptr;
    while (!queue->IsEmpty()) {
        const int n = queue->Peek(data);
        rest.insert(rest.end(), data, data + n);
        // Takes exactly what Peek offered, so each round finishes the head block and the next Peek
        // starts at the following one.
        queue->Remove(n);
    }
    EXPECT_EQ(rest, std::vector<std::uint8_t>(model.begin(), model.end()));
}

}  // namespace
