/*
 * Hands out float buffers and takes them back for reuse through one pool for the process. Take
 * tries the kept list for the exact size, then fresh memory, and after a failure empties the list
 * and tries once more. Destroying or overwriting a buffer ends in Release, which keeps the memory
 * or frees it. The list and the counters change only under the pool's lock, and evicted buffers
 * move to a local list that is freed after the lock is dropped.
 */
#include "engine/document/samplememory.h"

#include <algorithm>
#include <list>
#include <mutex>
#include <new>
#include <utility>

// Builds buffers from memory the pool owns.
struct SampleBufferMaker {
    static SampleBuffer Make(float* data, std::size_t capacity) { return SampleBuffer(data, capacity); }
};

namespace {

constexpr std::align_val_t kAlignment{64};

struct Pool {
    std::mutex lock;
    // Kept buffers, the longest kept first.
    std::list<std::pair<std::size_t, float*>> kept;
    std::size_t keptBytes = 0;
    std::size_t liveBytes = 0;
    std::size_t peakBytes = 0;
    std::uint64_t reused = 0;
    std::uint64_t fresh = 0;
    std::uint64_t faulted = 0;
    std::size_t limit = 0;

    // Called with the lock held; the peak only ever rises.
    void Live(std::size_t bytes) {
        liveBytes += bytes;
        peakBytes = std::max(peakBytes, liveBytes);
    }
};

Pool& ThePool() {
    // Never destroyed: blocks held by static objects are freed after it
    // would have been.
    static Pool* pool = new Pool;
    return *pool;
}

std::size_t BytesOf(std::size_t values) { return values * sizeof(float); }

bool Pooled(std::size_t values) { return BytesOf(values) >= samplememory::kPooledBytes; }

void FreeMemory(float* data) noexcept { ::operator delete(data, kAlignment); }

// Fresh memory from the system, or nullptr; counted as live (and in
// `made`) when given.
float* Allocate(Pool& pool, std::size_t values, std::uint64_t& made) {
    const std::size_t bytes = BytesOf(values);
    {
        const std::lock_guard<std::mutex> guard(pool.lock);
        if (pool.limit != 0 && pool.liveBytes + bytes > pool.limit) return nullptr;
        // Counted before the allocation, so that two threads cannot both pass the limit with the
        // same room; a failure takes it back below.
        pool.Live(bytes);
        ++made;
    }
    auto* data = static_cast<float*>(::operator new(bytes, kAlignment, std::nothrow));
    if (!data) {
        const std::lock_guard<std::mutex> guard(pool.lock);
        pool.liveBytes -= bytes;
        --made;
    }
    return data;
}

}  // namespace

SampleBuffer& SampleBuffer::operator=(SampleBuffer&& other) noexcept {
    // Without the self check, Release would give away the very buffer being assigned.
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void SampleBuffer::Release() noexcept {
    if (!data_) return;
    float* const data = std::exchange(data_, nullptr);
    const std::size_t values = std::exchange(capacity_, 0);
    Pool& pool = ThePool();
    const std::size_t bytes = BytesOf(values);
    std::list<std::pair<std::size_t, float*>> freed;
    {
        const std::lock_guard<std::mutex> guard(pool.lock);
        pool.liveBytes -= bytes;
        // With 100 MB live and a peak of 300 MB, freeing 20 MB leaves 80 MB live, and the bound is
        // min(300, kMaxKeptBytes, max(80, 32)) = 80 MB.
        const std::size_t bound = std::min({pool.peakBytes, samplememory::kMaxKeptBytes,
                                            std::max(pool.liveBytes, samplememory::kKeptAtRestBytes)});
        // A buffer within the bound survives the loop below, which ends at the latest when it is
        // the only one left, so front() never meets an empty list.
        if (Pooled(values) && bytes <= bound) {
            try {
                pool.kept.emplace_back(values, data);
                pool.keptBytes += bytes;
            } catch (const std::bad_alloc&) {
                FreeMemory(data);  // no room in the list: not kept
            }
            // The longest kept go back until the rest fits.
            while (pool.keptBytes > bound) {
                pool.keptBytes -= BytesOf(pool.kept.front().first);
                // Splicing moves the node without allocating, so it cannot throw in this noexcept
                // method.
                freed.splice(freed.end(), pool.kept, pool.kept.begin());
            }
        } else {
            FreeMemory(data);
        }
    }
    for (const auto& [n, p] : freed) FreeMemory(p);
}

namespace samplememory {

SampleBuffer TakeKept(std::size_t values) {
    if (!Pooled(values)) return {};
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> guard(pool.lock);
    // The most recently kept first: its pages are the likeliest in cache.
    for (auto it = pool.kept.end(); it != pool.kept.begin();) {
        --it;
        // The capacity is what Release later counts by, so only an exact match may be handed out.
        if (it->first != values) continue;
        float* data = it->second;
        pool.kept.erase(it);
        pool.keptBytes -= BytesOf(values);
        pool.Live(BytesOf(values));
        ++pool.reused;
        return SampleBufferMaker::Make(data, values);
    }
    return {};
}

SampleBuffer Take(std::size_t values) {
    if (SampleBuffer kept = TakeKept(values)) return kept;
    Pool& pool = ThePool();
    float* data = Allocate(pool, values, pool.fresh);
    if (!data) {
        // Kept bytes are not in liveBytes, so this helps when the system has run out but makes no
        // room under the limit.
        Trim();
        data = Allocate(pool, values, pool.fresh);
    }
    if (!data) throw std::bad_alloc();
    return SampleBufferMaker::Make(data, values);
}

SampleBuffer TakeFaulted(std::size_t values) noexcept {
    Pool& pool = ThePool();
    float* data = Allocate(pool, values, pool.faulted);
    if (!data) return {};
    // One write a page, which is what faults it in.
    constexpr std::size_t kPageValues = 4096 / sizeof(float);
    // For 3000 values the writes fall at 0, 1024 and 2048.
    for (std::size_t at = 0; at < values; at += kPageValues) data[at] = 0.0f;
    return SampleBufferMaker::Make(data, values);
}

void Trim() noexcept {
    Pool& pool = ThePool();
    std::list<std::pair<std::size_t, float*>> freed;
    {
        const std::lock_guard<std::mutex> guard(pool.lock);
        freed.swap(pool.kept);
        pool.keptBytes = 0;
    }
    for (const auto& [n, p] : freed) FreeMemory(p);
}

Counts GetCounts() {
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> guard(pool.lock);
    // The order must follow the fields of Counts.
    return {pool.liveBytes, pool.peakBytes, pool.keptBytes, pool.kept.size(), pool.reused, pool.fresh, pool.faulted};
}

void SetLimitForTests(std::size_t bytes) {
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> guard(pool.lock);
    pool.limit = bytes;
}

}  // namespace samplememory
