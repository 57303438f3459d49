// Large buffers kept for reuse, and the allocator that takes them from there.
//
// A block of a few hundred kilobytes that is allocated, filled and freed over
// and over (a second of audio read from a file, an effect's output per block)
// costs far more than its filling where the heap maps every allocation of that
// size freshly from the system and unmaps it when freed, as it does under
// Wine: each page is then faulted in again on its first touch. The pool keeps
// a few recently freed large buffers and hands one out again for a request of
// the same size class, so a loop of such blocks reuses the same memory.
//
// Bounds: at most kKeptBuffers buffers and kKeptBytes bytes are kept; a
// buffer freed beyond that pushes out the longest kept ones. Trim frees every
// kept buffer (callers do it where a run of work ends, such as closing a
// file). Buffers below kPooledBytes go straight to the ordinary heap. The
// pool is safe to use from any thread.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace bufferpool {

// Requests of at least this many bytes are pooled.
constexpr std::size_t kPooledBytes = 64 * 1024;
// At most this many buffers and bytes are kept for reuse.
constexpr std::size_t kKeptBuffers = 8;
constexpr std::size_t kKeptBytes = 16 * 1024 * 1024;

// A buffer of at least Bytes bytes, aligned for any fundamental type; throws
// std::bad_alloc. Free it with Release and the same Bytes.
void* Acquire(std::size_t Bytes);
// Gives back a buffer of Acquire (nullptr is ignored).
void Release(void* Buffer, std::size_t Bytes) noexcept;
// Frees every kept buffer.
void Trim() noexcept;

struct Counts {
    std::size_t live = 0;       // pooled-size buffers handed out and not released
    std::size_t kept = 0;       // buffers kept for reuse
    std::size_t keptBytes = 0;  // their bytes
};
Counts GetCounts();

// A standard allocator over the pool.
template <typename T>
class Allocator {
public:
    using value_type = T;
    Allocator() noexcept = default;
    template <typename U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t N) {
        if (N > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(Acquire(N * sizeof(T)));
    }
    void deallocate(T* P, std::size_t N) noexcept { Release(P, N * sizeof(T)); }
    template <typename U>
    bool operator==(const Allocator<U>&) const noexcept { return true; }
};

}  // namespace bufferpool

// An array of floats whose large buffers come from the pool.
using FloatArray = std::vector<float, bufferpool::Allocator<float>>;
