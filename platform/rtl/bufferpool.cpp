#include "platform/rtl/bufferpool.h"

#include <array>
#include <mutex>

namespace bufferpool {

namespace {

// Pooled requests are rounded up to whole pages: a kept buffer serves every
// request of its rounded size.
constexpr std::size_t kPage = 4096;
std::size_t SizeClass(std::size_t Bytes) { return (Bytes + kPage - 1) / kPage * kPage; }

struct Kept {
    void* buffer;
    std::size_t bytes;  // its size class
};

// The kept buffers, the longest kept first.
struct Pool {
    std::mutex lock;
    std::array<Kept, kKeptBuffers> kept{};
    std::size_t count = 0;
    std::size_t bytes = 0;
    std::size_t live = 0;

    // Takes out kept[I]; the lock is held.
    void* Take(std::size_t I) {
        void* buffer = kept[I].buffer;
        bytes -= kept[I].bytes;
        for (std::size_t j = I + 1; j < count; ++j) kept[j - 1] = kept[j];
        --count;
        return buffer;
    }
};

Pool& ThePool() {
    // Never destroyed: buffers may be freed by destructors of other static
    // objects after this one would be gone.
    static Pool* pool = new Pool;
    return *pool;
}

// Buffers taken out of the pool under its lock, freed when this goes out of
// scope: declared before the lock is taken, after the lock is let go.
struct Discarded {
    std::array<void*, kKeptBuffers + 1> buffers{};
    std::size_t count = 0;
    void Add(void* Buffer) { buffers[count++] = Buffer; }
    ~Discarded() {
        for (std::size_t i = 0; i < count; ++i) ::operator delete(buffers[i]);
    }
};

}  // namespace

void* Acquire(std::size_t Bytes) {
    if (Bytes < kPooledBytes) return ::operator new(Bytes);
    const std::size_t size = SizeClass(Bytes);
    Pool& pool = ThePool();
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        // The most recently kept buffer of the size first: its pages are
        // the likeliest still to be in the cache.
        for (std::size_t i = pool.count; i-- > 0;) {
            if (pool.kept[i].bytes == size) {
                ++pool.live;
                return pool.Take(i);
            }
        }
    }
    void* buffer = nullptr;
    try {
        buffer = ::operator new(size);
    } catch (const std::bad_alloc&) {
        // The kept buffers give way to a request the heap cannot meet.
        Trim();
        buffer = ::operator new(size);
    }
    std::lock_guard<std::mutex> hold(pool.lock);
    ++pool.live;
    return buffer;
}

void Release(void* Buffer, std::size_t Bytes) noexcept {
    if (!Buffer) return;
    if (Bytes < kPooledBytes) {
        ::operator delete(Buffer);
        return;
    }
    const std::size_t size = SizeClass(Bytes);
    Pool& pool = ThePool();
    Discarded discarded;
    std::lock_guard<std::mutex> hold(pool.lock);
    --pool.live;
    if (size > kKeptBytes) {
        discarded.Add(Buffer);
        return;
    }
    // The longest kept make room.
    while (pool.count == kKeptBuffers || pool.bytes + size > kKeptBytes) discarded.Add(pool.Take(0));
    pool.kept[pool.count++] = {Buffer, size};
    pool.bytes += size;
}

void Trim() noexcept {
    Pool& pool = ThePool();
    Discarded discarded;
    std::lock_guard<std::mutex> hold(pool.lock);
    while (pool.count > 0) discarded.Add(pool.Take(0));
}

Counts GetCounts() {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> hold(pool.lock);
    return {pool.live, pool.count, pool.bytes};
}

}  // namespace bufferpool
