// The pool of large buffers: a kept buffer is handed out again only after it
// was given back, the pool stays within its bounds, and Trim empties it.
#include "platform/rtl/bufferpool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using bufferpool::Acquire;
using bufferpool::GetCounts;
using bufferpool::Release;

// A second of stereo at 44.1 kHz in floats.
constexpr std::size_t kBlock = 352800;

class BufferPool : public ::testing::Test {
protected:
    void SetUp() override {
        bufferpool::Trim();
        liveBefore_ = GetCounts().live;
    }
    void TearDown() override {
        bufferpool::Trim();
        // Every buffer a test took was given back, and nothing stays kept.
        EXPECT_EQ(GetCounts().live, liveBefore_);
        EXPECT_EQ(GetCounts().kept, 0u);
        EXPECT_EQ(GetCounts().keptBytes, 0u);
    }
    std::size_t liveBefore_ = 0;
};

TEST_F(BufferPool, GivesAFreedBufferOfTheSameSizeAgainButNeverOneInUse) {
    void* a = Acquire(kBlock);
    void* b = Acquire(kBlock);
    EXPECT_NE(a, b);
    EXPECT_EQ(GetCounts().live, liveBefore_ + 2);
    Release(a, kBlock);
    EXPECT_EQ(GetCounts().kept, 1u);
    // A request of another size class does not take it.
    void* other = Acquire(4 * kBlock);
    EXPECT_NE(other, a);
    EXPECT_EQ(GetCounts().kept, 1u);
    // One of the same class (rounded to the same pages) does.
    void* c = Acquire(kBlock - 100);
    EXPECT_EQ(c, a);
    EXPECT_EQ(GetCounts().kept, 0u);
    // With nothing kept, the next comes fresh: neither b nor c, both in use.
    void* d = Acquire(kBlock);
    EXPECT_NE(d, b);
    EXPECT_NE(d, c);
    for (auto [p, n] : {std::pair{b, kBlock}, std::pair{c, kBlock - 100}, std::pair{d, kBlock},
                        std::pair{other, 4 * kBlock}})
        Release(p, n);
}

TEST_F(BufferPool, SmallBuffersAreNotKept) {
    void* p = Acquire(bufferpool::kPooledBytes - 1);
    Release(p, bufferpool::kPooledBytes - 1);
    EXPECT_EQ(GetCounts().kept, 0u);
    EXPECT_EQ(GetCounts().live, liveBefore_);
}

TEST_F(BufferPool, KeepsNoMoreThanItsBoundsAndTrimEmptiesIt) {
    struct Case {
        std::size_t bytes, count, kept;
    };
    // Many buffers of a second's block meet the count bound, a few of 6 MiB
    // the byte bound (two fit in 16 MiB), and one beyond the byte bound is
    // never kept.
    const Case cases[] = {
        {kBlock, bufferpool::kKeptBuffers + 5, bufferpool::kKeptBuffers},
        {6 * 1024 * 1024, 4, 2},
        {bufferpool::kKeptBytes + 4096, 1, 0},
    };
    for (const Case& c : cases) {
        std::vector<void*> taken;
        for (std::size_t i = 0; i < c.count; ++i) taken.push_back(Acquire(c.bytes));
        for (void* p : taken) Release(p, c.bytes);
        const bufferpool::Counts counts = GetCounts();
        EXPECT_EQ(counts.kept, c.kept) << c.bytes;
        EXPECT_LE(counts.keptBytes, bufferpool::kKeptBytes) << c.bytes;
        // The last given back are the ones kept: the next request reuses
        // the one freed last.
        if (counts.kept > 0) {
            void* again = Acquire(c.bytes);
            EXPECT_EQ(again, taken.back()) << c.bytes;
            Release(again, c.bytes);
        }
        bufferpool::Trim();
        EXPECT_EQ(GetCounts().kept, 0u);
        EXPECT_EQ(GetCounts().keptBytes, 0u);
        EXPECT_EQ(GetCounts().live, liveBefore_);
    }
}

TEST_F(BufferPool, AnArrayReturnedByValueInALoopReusesOneBuffer) {
    const auto block = [](float value) { return FloatArray(kBlock / sizeof(float), value); };
    const float* first = nullptr;
    for (int i = 0; i < 10; ++i) {
        const FloatArray b = block(float(i));
        ASSERT_EQ(b.size(), kBlock / sizeof(float));
        EXPECT_EQ(b.front(), float(i));
        EXPECT_EQ(b.back(), float(i));
        if (i == 0) first = b.data();
        else EXPECT_EQ(b.data(), first) << i;
    }
    EXPECT_EQ(GetCounts().kept, 1u);
}

TEST_F(BufferPool, ThreadsNeverShareABuffer) {
    // Each thread fills every buffer it takes with its own mark and checks
    // the mark is still whole before giving the buffer back: a buffer handed
    // to two holders at once would show another thread's mark.
    constexpr int kThreads = 4, kRounds = 300;
    std::atomic<int> spoiled{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &spoiled] {
            const std::size_t values = kBlock / sizeof(std::uint32_t);
            for (int r = 0; r < kRounds; ++r) {
                // Two sizes, so that buffers also move between size classes.
                const std::size_t bytes = (r % 2 ? kBlock : 2 * kBlock);
                auto* p = static_cast<std::uint32_t*>(Acquire(bytes));
                const std::uint32_t mark = std::uint32_t(t * 100000 + r);
                std::fill(p, p + values, mark);
                std::this_thread::yield();
                if (std::count(p, p + values, mark) != std::ptrdiff_t(values)) ++spoiled;
                Release(p, bytes);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(spoiled.load(), 0);
    EXPECT_EQ(GetCounts().live, liveBefore_);
    EXPECT_LE(GetCounts().kept, bufferpool::kKeptBuffers);
}

}  // namespace
