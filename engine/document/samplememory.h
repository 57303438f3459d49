// The memory of the sample blocks (engine/document/sampleblocks.h): buffers
// of floats taken from one pool for the process and given back to it when
// their block is freed.
//
// Why a pool: the first write to each page of fresh memory costs the system
// a page fault, and rewriting a page costs only the write. On the machines
// this is built on, under Wine in a virtual machine, a fault costs 20 to 40
// microseconds a page: an hour of stereo floats (1.27 GB) takes 7 s to fault
// in on one thread, and 0.15 s to write again. So a block that is freed (an
// undo step dropped because a new edit came after an undo, a document
// closed, a clipboard replaced) keeps its buffer here, and the next block of
// the same size takes it: an effect applied again, or a file opened again,
// writes into memory that is already there.
//
// Bounds: the pool keeps at most as many bytes as are still in use
// (documents, their undo histories and the clipboard: an edit over what the
// history keeps alive is what may come next), or kKeptAtRestBytes when less
// is in use; never more than the most sample memory that was ever in use at
// once, and at most kMaxKeptBytes. A buffer freed beyond that goes back to
// the system, the longest-kept ones first. So while a document is open the
// edits and undo steps on it write into memory already there, and once it is
// closed the process gives its memory back, but for kKeptAtRestBytes. Buffers
// under kPooledBytes (the short last block of a small edit) come from the
// heap and go back to it at once.
//
// A buffer's contents are not initialised: a block writes every value it
// holds before it is shared. Fresh memory is never filled with zeros first.
//
// Every function is safe to call from any thread. No <windows.h>.
#pragma once

#include <cstddef>
#include <cstdint>

namespace samplememory {

constexpr std::size_t kPooledBytes = 64 * 1024;
constexpr std::size_t kKeptAtRestBytes = 32 << 20;
constexpr std::size_t kMaxKeptBytes = sizeof(void*) >= 8 ? std::size_t{4} << 30 : std::size_t{512} << 20;

}  // namespace samplememory

// One buffer of floats of the pool: move-only; freeing it gives it back.
class SampleBuffer {
public:
    SampleBuffer() = default;
    ~SampleBuffer() { Release(); }
    SampleBuffer(SampleBuffer&& other) noexcept : data_(other.data_), capacity_(other.capacity_) {
        other.data_ = nullptr;
        other.capacity_ = 0;
    }
    SampleBuffer& operator=(SampleBuffer&& other) noexcept;
    SampleBuffer(const SampleBuffer&) = delete;
    SampleBuffer& operator=(const SampleBuffer&) = delete;

    float* data() const { return data_; }
    // In floats.
    std::size_t capacity() const { return capacity_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    friend struct SampleBufferMaker;
    SampleBuffer(float* data, std::size_t capacity) : data_(data), capacity_(capacity) {}
    void Release() noexcept;

    float* data_ = nullptr;
    std::size_t capacity_ = 0;
};

namespace samplememory {

// A buffer of `values` floats: a kept one of exactly that size, or fresh
// memory. When the system has none, the kept buffers of other sizes go back
// to it and the allocation is tried once more; then std::bad_alloc.
SampleBuffer Take(std::size_t values);
// A kept buffer of exactly `values` floats, or an empty one (never fresh
// memory).
SampleBuffer TakeKept(std::size_t values);
// Fresh memory of `values` floats with one write to every page (a worker
// that prepares buffers ahead faults them in off the caller's thread), or an
// empty buffer when the system has none.
SampleBuffer TakeFaulted(std::size_t values) noexcept;
// Gives every kept buffer back to the system.
void Trim() noexcept;

struct Counts {
    std::size_t liveBytes = 0;  // in buffers handed out and not given back
    std::size_t peakBytes = 0;  // the most liveBytes so far
    std::size_t keptBytes = 0;  // kept for reuse
    std::size_t kept = 0;       // buffers kept
    std::uint64_t reused = 0;   // buffers handed out again from the kept ones
    std::uint64_t fresh = 0;    // buffers of fresh memory handed out by Take
    std::uint64_t faulted = 0;  // buffers of fresh memory faulted in by TakeFaulted
};
Counts GetCounts();

// Test seam: fresh memory that would take liveBytes beyond `bytes` fails as
// if the system had none (0, the default: no limit).
void SetLimitForTests(std::size_t bytes);

}  // namespace samplememory
