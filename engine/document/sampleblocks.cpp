/*
 * Edits, reads and builds sequences of audio frames kept as trees of spans over shared sample
 * blocks. Slicing and replacing come down to Split and RopeConcat, which make new nodes along the
 * paths they walk and share the rest, so a rope held elsewhere keeps its content. RopeBuilder
 * collects samples in a pending buffer, turns each full one into a block and joins it to the right
 * end of its rope; Finish flushes the remainder and hands the rope over. Its buffers come from the
 * pool or from BlockPrefetcher's threads. Reading goes through RopeVisit, which yields trimmed
 * spans in order.
 */
#include "engine/document/sampleblocks.h"

#include "engine/document/workercount.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// Priorities of the balanced tree (a treap): any well-mixed sequence will do.
std::uint32_t NextPriority() {
    // Kept per thread, so no lock is needed. Threads repeat the same sequence, which does no harm:
    // priorities shape the tree and never the order of its spans.
    thread_local std::uint64_t state = 0x9E3779B97F4A7C15ull;
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>(z ^ (z >> 31));
}

// Makes a node whose totals match its children. The caller passes the priority, which must be no
// lower than either child's, or the tree loses the heap order that keeps it balanced.
SampleRope MakeNode(const SampleSpan& span, SampleRope left, SampleRope right,
                    std::uint32_t priority) {
    auto node = std::make_shared<RopeNode>();
    // The lengths and span counts are read before the children are moved from; afterwards both
    // pointers would be null and count as 0.
    node->total = RopeLength(left) + span.frames + RopeLength(right);
    node->spans = RopeSpanCount(left) + 1 + RopeSpanCount(right);
    node->span = span;
    node->left = std::move(left);
    node->right = std::move(right);
    node->priority = priority;
    return node;
}

// Splits a rope at frame pos into [0, pos) and [pos, end); a span across pos
// is cut into two spans of the same block.
std::pair<SampleRope, SampleRope> Split(const SampleRope& rope, std::int64_t pos) {
    // These three cases return whole ropes, so a split at either end makes no node and never
    // leaves an empty span.
    if (!rope) return {nullptr, nullptr};
    if (pos <= 0) return {nullptr, rope};
    if (pos >= rope->total) return {rope, nullptr};
    const std::int64_t leftLength = RopeLength(rope->left);
    const std::int64_t spanEnd = leftLength + rope->span.frames;
    if (pos <= leftLength) {
        // Only the left subtree is cut. This node keeps its span, right side and priority and
        // takes the later part b as its new left child; b comes from below it, so the heap order
        // holds.
        auto [a, b] = Split(rope->left, pos);
        return {a, MakeNode(rope->span, b, rope->right, rope->priority)};
    }
    if (pos >= spanEnd) {
        // Positions in the right subtree count from its own first frame, hence the subtraction of
        // everything up to the end of this span.
        auto [a, b] = Split(rope->right, pos - spanEnd);
        return {MakeNode(rope->span, rope->left, a, rope->priority), b};
    }
    // The cut falls inside this span. With 50 frames on the left, a span of 100 and pos 80, cut is
    // 30: head keeps 30 frames, and tail starts 30 further into the block with 70.
    const std::int64_t cut = pos - leftLength;
    SampleSpan head = rope->span, tail = rope->span;
    head.frames = cut;
    tail.offset += cut;
    tail.frames -= cut;
    // The two halves get fresh priorities, which may be higher or lower than those around them, so
    // RopeConcat has to find their places; MakeNode alone could break the heap order.
    return {RopeConcat(rope->left, RopeFromSpan(head)),
            RopeConcat(RopeFromSpan(tail), rope->right)};
}

// Recurses to the left and loops to the right. The go flag is shared by all levels, so that one
// false from visit ends the whole walk.
void Visit(const RopeNode* node, std::int64_t from, std::int64_t to,
           const std::function<bool(const SampleSpan&)>& visit, bool& go) {
    // Walks the part of the subtree that overlaps [from, to), in order;
    // positions are relative to the subtree.
    while (node && go) {
        const std::int64_t leftLength = RopeLength(node->left);
        if (from < leftLength) Visit(node->left.get(), from, std::min(to, leftLength), visit, go);
        if (!go) return;
        const std::int64_t spanEnd = leftLength + node->span.frames;
        // With 100 frames on the left, a span of 50 and the range [120, 400), the left subtree is
        // skipped and the part starts 20 frames into the span with 30 frames; the right subtree
        // then continues with [0, 250).
        if (to > leftLength && from < spanEnd) {
            SampleSpan part = node->span;
            const std::int64_t a = std::max(from, leftLength), b = std::min(to, spanEnd);
            part.offset += a - leftLength;
            part.frames = b - a;
            if (part.frames > 0 && !visit(part)) {
                go = false;
                return;
            }
        }
        if (to <= spanEnd) return;
        from = std::max<std::int64_t>(0, from - spanEnd);
        to -= spanEnd;
        node = node->right.get();
    }
}

}  // namespace

SampleBlock::SampleBlock(int Channels, SampleBuffer Values, std::int64_t Frames, bool Silent)
    : channels_(Channels), frames_(Frames), silent_(Silent), values_(std::move(Values)) {}

std::shared_ptr<const SampleBlock> SampleBlock::Silence(int Channels) {
    static std::mutex lock;
    static std::array<BlockRef, 9> blocks;
    // Guards the creation of the shared blocks, as ropes may be built on several threads. The
    // static array holds each block until the program ends.
    std::lock_guard<std::mutex> guard(lock);
    // The channel count is the index, so counts up to 8 have a slot; at() throws std::out_of_range
    // beyond that.
    BlockRef& block = blocks.at(static_cast<std::size_t>(Channels));
    if (!block) {
        const std::size_t values = static_cast<std::size_t>(kBlockFrames * Channels);
        SampleBuffer zeros = samplememory::Take(values);
        std::fill(zeros.data(), zeros.data() + values, 0.0f);
        block = std::make_shared<const SampleBlock>(Channels, std::move(zeros), kBlockFrames, true);
    }
    return block;
}

SampleRope RopeConcat(const SampleRope& a, const SampleRope& b) {
    if (!a) return b;
    if (!b) return a;
    // The root with the higher priority stays on top, and the other rope is joined into its inner
    // edge: a's right side or b's left side. This keeps both the frame order and the heap order,
    // and only nodes along those two edges are made anew.
    if (a->priority > b->priority)
        return MakeNode(a->span, a->left, RopeConcat(a->right, b), a->priority);
    return MakeNode(b->span, RopeConcat(a, b->left), b->right, b->priority);
}

SampleRope RopeSlice(const SampleRope& rope, std::int64_t from, std::int64_t to) {
    from = std::clamp<std::int64_t>(from, 0, RopeLength(rope));
    // The lower bound is the clamped from, so a range that ends before it starts becomes empty
    // instead of negative.
    to = std::clamp<std::int64_t>(to, from, RopeLength(rope));
    if (from == to) return nullptr;
    auto tail = Split(rope, from).second;
    // The tail starts at from, so the end of the slice lies at to - from within it.
    return Split(tail, to - from).first;
}

// Covers every kind of edit: an empty with deletes the range, and from equal to to inserts without
// removing. To replace [100, 150), the rope is split at 100 and the rest at 50.
SampleRope RopeReplace(const SampleRope& rope, std::int64_t from, std::int64_t to,
                       const SampleRope& with) {
    from = std::clamp<std::int64_t>(from, 0, RopeLength(rope));
    to = std::clamp<std::int64_t>(to, from, RopeLength(rope));
    auto [head, rest] = Split(rope, from);
    auto tail = Split(rest, to - from).second;
    return RopeConcat(RopeConcat(head, with), tail);
}

SampleRope RopeFromSpan(const SampleSpan& span) {
    if (span.frames <= 0) return nullptr;
    return MakeNode(span, nullptr, nullptr, NextPriority());
}

// Goes through the builder, which cuts the length into spans of the shared silent block.
SampleRope RopeSilence(int Channels, std::int64_t frames) {
    RopeBuilder builder(Channels);
    builder.AppendSilence(frames);
    return builder.Finish();
}

void RopeVisit(const SampleRope& rope, std::int64_t from, std::int64_t count,
               const std::function<bool(const SampleSpan&)>& visit) {
    from = std::max<std::int64_t>(0, from);
    const std::int64_t to = std::min(RopeLength(rope), from + std::max<std::int64_t>(0, count));
    if (from >= to) return;
    bool go = true;
    Visit(rope.get(), from, to, visit, go);
}

void RopeRead(const SampleRope& rope, int channels, std::int64_t from, std::int64_t count,
              float* out) {
    // The spans arrive in order and without gaps, so moving out on by each span's values is enough
    // to place the next one. The channels given must be those of the blocks, as they set the size
    // of each copy.
    RopeVisit(rope, from, count, [&](const SampleSpan& span) {
        const std::size_t values = static_cast<std::size_t>(span.frames * channels);
        if (span.block->silent())
            std::fill(out, out + values, 0.0f);
        else
            std::memcpy(out, span.block->frame(span.offset), values * sizeof(float));
        out += values;
        return true;
    });
}

RopeReader::RopeReader(const SampleRope& rope, int channels, std::int64_t from,
                       std::int64_t count)
    : position_(std::max<std::int64_t>(0, from)), channels_(channels) {
    if (count < 0) count = RopeLength(rope) - position_;
    // The tree is walked once, here. The copied spans hold references to their blocks, so the
    // reader stays valid even when the rope is released.
    RopeVisit(rope, position_, count, [&](const SampleSpan& span) {
        spans_.push_back(span);
        return true;
    });
}

std::int64_t RopeReader::Read(float* out, std::int64_t count) {
    std::int64_t done = 0;
    // One call may cross several spans: with 10 frames left in the current one and count 25, it
    // copies 10, then 15 from the next if that is long enough. Running out of spans gives a short
    // count.
    while (done < count && next_ < spans_.size()) {
        const SampleSpan& span = spans_[next_];
        const std::int64_t n = std::min(count - done, span.frames - inSpan_);
        const std::size_t values = static_cast<std::size_t>(n * channels_);
        float* target = out + done * channels_;
        if (span.block->silent())
            std::fill(target, target + values, 0.0f);
        else
            std::memcpy(target, span.block->frame(span.offset + inSpan_), values * sizeof(float));
        done += n;
        inSpan_ += n;
        // A finished span is left at once, so inSpan_ stays below the length of the current span
        // and ReadInPlace sees the next span straight away.
        if (inSpan_ == span.frames) {
            ++next_;
            inSpan_ = 0;
        }
    }
    position_ += done;
    return done;
}

const float* RopeReader::ReadInPlace(std::int64_t count) {
    if (next_ >= spans_.size()) return nullptr;
    const SampleSpan& span = spans_[next_];
    // Nothing has moved when this returns nullptr, so the caller can use Read for the same frames;
    // that covers silence and runs that cross into the next span.
    if (span.block->silent() || count <= 0 || span.frames - inSpan_ < count) return nullptr;
    const float* values = span.block->frame(span.offset + inSpan_);
    inSpan_ += count;
    position_ += count;
    if (inSpan_ == span.frames) {
        ++next_;
        inSpan_ = 0;
    }
    return values;
}

// Each worker fills its own small ring of buffers and the builder takes from
// the rings in turn. Only atomics are shared: a mutex and condition variable
// per buffer cost more in thread switches (under Wine, in server calls) than
// the page faults they would hide.
struct BlockPrefetcher::State {
    static constexpr std::size_t kMaxRing = 8;
    struct Worker {
        // head and tail only grow, and a slot is the counter modulo ringSize. Slots from head up
        // to tail belong to the builder, the others to the worker.
        std::array<SampleBuffer, kMaxRing> ring;
        std::atomic<std::size_t> head{0};  // next to take (the builder's)
        std::atomic<std::size_t> tail{0};  // next to fill (the worker's)
        std::atomic<bool> stop{false};
        std::size_t madeAtMiss = 0;        // tail when the builder last missed (the builder's)
        int starvedMisses = 0;             // misses since it last made one (the builder's)
        std::thread thread;
    };

    std::size_t values = 0;
    std::size_t ringSize = kMaxRing;  // buffers each worker keeps ready
    // Signed, because workers and builder go on subtracting after it reaches zero.
    std::atomic<std::ptrdiff_t> quota{0};  // buffers still to make
    std::atomic<int> working{0};
    std::vector<std::unique_ptr<Worker>> workers;
    // The worker Take asks first; used by the builder's thread alone.
    std::size_t next = 0;

    void Work(Worker& w) {
        while (!w.stop.load(std::memory_order_relaxed)) {
            const std::size_t tail = w.tail.load(std::memory_order_relaxed);
            // The acquire pairs with the release in Take: a slot counts as free only once the
            // builder has moved its buffer out.
            if (tail - w.head.load(std::memory_order_acquire) == ringSize) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            // Claims one buffer before making it. fetch_sub returns the value before the
            // subtraction, so with 1 left and two workers, one sees 1 and goes on while the other
            // sees 0 and ends.
            if (quota.fetch_sub(1, std::memory_order_relaxed) <= 0) break;
            SampleBuffer buffer = samplememory::TakeFaulted(values);
            if (!buffer) break;  // out of memory: the builder allocates (and reports) itself
            w.ring[tail % ringSize] = std::move(buffer);
            // Publishes the slot: the release makes the buffer visible to the builder before the
            // new tail is.
            w.tail.store(tail + 1, std::memory_order_release);
        }
        working.fetch_sub(1, std::memory_order_release);
    }
};

BlockPrefetcher::BlockPrefetcher(std::size_t valuesPerBlock, std::size_t blocks, int workers,
                                 std::size_t ringBlocks)
    : state_(std::make_unique<State>()) {
    state_->values = valuesPerBlock;
    state_->ringSize = std::clamp<std::size_t>(ringBlocks, 1, State::kMaxRing);
    state_->quota.store(static_cast<std::ptrdiff_t>(blocks));
    for (int i = 0; i < workers; ++i) {
        auto worker = std::make_unique<State::Worker>();
        // Counted before the thread starts, since a worker with nothing to make may end, and
        // subtract itself, at once.
        state_->working.fetch_add(1);
        try {
            // The thread holds plain pointers to the state and its worker. Both live on the heap,
            // so growth of the workers vector does not move them, and the destructor joins before
            // they are freed.
            worker->thread = std::thread([s = state_.get(), w = worker.get()] { s->Work(*w); });
        } catch (...) {
            state_->working.fetch_sub(1);
            break;  // fewer (or no) workers: the builder makes the rest
        }
        state_->workers.push_back(std::move(worker));
    }
}

BlockPrefetcher::~BlockPrefetcher() {
    // All are told to stop before the first join, so they wind down together; one asleep on a full
    // ring notices after its sleep of about a millisecond.
    for (auto& w : state_->workers) w->stop.store(true);
    for (auto& w : state_->workers) w->thread.join();
}

int BlockPrefetcher::workers() const { return static_cast<int>(state_->workers.size()); }

int BlockPrefetcher::working() const { return state_->working.load(std::memory_order_acquire); }

SampleBuffer BlockPrefetcher::Take() {
    State& s = *state_;
    const std::size_t count = s.workers.size();
    for (std::size_t k = 0; k < count; ++k) {
        // Starts after the worker that gave last, so the rings drain evenly. With 3 workers and
        // next at 1, the order is 1, 2, 0.
        State::Worker& w = *s.workers[(s.next + k) % count];
        const std::size_t head = w.head.load(std::memory_order_relaxed);
        if (w.tail.load(std::memory_order_acquire) == head) continue;
        SampleBuffer buffer = std::move(w.ring[head % s.ringSize]);
        w.head.store(head + 1, std::memory_order_release);
        s.next = (s.next + k + 1) % count;
        return buffer;
    }
    // Nothing ready: the builder makes this one itself, so the workers make
    // one fewer (none is left over at the end). A worker that made nothing
    // over kStarvedMisses such misses gets no core, and stops.
    s.quota.fetch_sub(1, std::memory_order_relaxed);
    // Each ring was just found empty, so no worker is idle here for want of space. One whose tail
    // stood at 5 on a miss and still does on the next four is stopped at the fourth.
    for (auto& w : s.workers) {
        const std::size_t made = w->tail.load(std::memory_order_acquire);
        if (made != w->madeAtMiss) {
            w->madeAtMiss = made;
            w->starvedMisses = 0;
        } else if (++w->starvedMisses >= kStarvedMisses) {
            w->stop.store(true, std::memory_order_relaxed);
        }
    }
    return {};
}

std::int64_t BlockFramesFor(std::int64_t expectedFrames) {
    // An hour at 44100 Hz (158760000 frames) doubles up to the limit of 1048576 and gives about
    // 151 blocks; a minute (2646000 frames) makes 80 blocks and stays at 32768. Zero or less also
    // stays there.
    std::int64_t frames = kBlockFrames;
    while (frames < kMaxBlockFrames && expectedFrames / frames > 128) frames *= 2;
    return frames;
}

RopeBuilder::RopeBuilder(int channels, std::int64_t expectedFrames)
    : channels_(channels), blockFrames_(BlockFramesFor(expectedFrames)), expectedFrames_(expectedFrames) {}

RopeBuilder::~RopeBuilder() = default;

SampleBuffer RopeBuilder::NextBuffer() {
    const std::size_t full = static_cast<std::size_t>(blockFrames_ * channels_);
    // A kept buffer comes first because its pages are already in memory; threads are started only
    // once the pool has none of this size.
    if (SampleBuffer kept = samplememory::TakeKept(full)) return kept;
    if (!prefetchTried_) {
        // Worth its threads only for more than a few megabytes of blocks
        // still to come.
        prefetchTried_ = true;
        // Without an expected length this is zero or negative, so the size test below fails and no
        // threads start.
        const std::int64_t frames = expectedFrames_ - length();
        const std::int64_t blocks = frames / blockFrames_;
        // Faults scale with threads (under Wine in a virtual machine, seven
        // threads fault about three times as fast as one), so every core the
        // process may use besides this one helps.
        const int helpers = HelperThreads(7);
        if (helpers > 0 && frames * channels_ * static_cast<std::int64_t>(sizeof(float)) > (8 << 20)) {
            // Shares about 64 MB among the helpers. With 7 of them, stereo blocks of 32768 frames
            // (256 KB) give 36, which the prefetcher cuts to 8; blocks of 1048576 frames (8 MB)
            // give 1. A result of 0 is raised to 1 there.
            const std::size_t ring = (64u << 20) / (full * sizeof(float) * static_cast<std::size_t>(helpers));
            prefetcher_ = std::make_unique<BlockPrefetcher>(full, static_cast<std::size_t>(blocks), helpers, ring);
        }
    }
    if (prefetcher_)
        if (SampleBuffer ready = prefetcher_->Take()) return ready;
    return samplememory::Take(full);
}

void RopeBuilder::Append(const float* values, std::int64_t count) {
    const std::size_t full = static_cast<std::size_t>(blockFrames_ * channels_);
    std::size_t remaining = static_cast<std::size_t>(count * channels_);
    while (remaining > 0) {
        // Taken only when there is a value to store, so input that ends exactly on a block
        // boundary leaves no unused buffer behind.
        if (!pending_) pending_ = NextBuffer();
        const std::size_t n = std::min(remaining, full - pendingValues_);
        std::memcpy(pending_.data() + pendingValues_, values, n * sizeof(float));
        pendingValues_ += n;
        values += n;
        remaining -= n;
        // Flushing at once keeps pendingValues_ below a full block between calls, so the next copy
        // has room.
        if (pendingValues_ == full) FlushPending();
    }
}

void RopeBuilder::AppendSilence(std::int64_t count) {
    if (count <= 0) return;
    // Samples still pending come before the silence, so they must join the rope first, even as a
    // short block.
    FlushPending();
    const BlockRef silence = SampleBlock::Silence(channels_);
    while (count > 0) {
        // The limit is the length of the shared block, not this builder's blockFrames_: 100000
        // frames become three spans of 32768 and one of 1696.
        const std::int64_t n = std::min(count, kBlockFrames);
        rope_ = RopeConcat(rope_, RopeFromSpan({silence, 0, n}));
        count -= n;
    }
}

void RopeBuilder::AppendRope(const SampleRope& rope) {
    FlushPending();
    rope_ = RopeConcat(rope_, rope);
}

void RopeBuilder::FlushPending() {
    if (pendingValues_ == 0) return;
    SampleBuffer values = std::move(pending_);
    const std::size_t count = std::exchange(pendingValues_, 0);
    // A block less than half full gets a buffer of its own size, so that a
    // short edit does not hold a whole block's memory; the large buffer goes
    // back to the pool.
    if (count * 2 < values.capacity()) {
        SampleBuffer exact = samplememory::Take(count);
        std::memcpy(exact.data(), values.data(), count * sizeof(float));
        values = std::move(exact);
    }
    auto block = std::make_shared<const SampleBlock>(channels_, std::move(values),
                                                     static_cast<std::int64_t>(count) / channels_);
    // The new span always goes to the right end, so blocks keep the order in which they were
    // filled.
    rope_ = RopeConcat(rope_, RopeFromSpan({block, 0, block->frames()}));
}

SampleRope RopeBuilder::Finish() {
    FlushPending();
    // Stops and joins the helper threads and frees the buffers they still hold. prefetchTried_
    // stays set, so a builder used again after this starts no new ones.
    prefetcher_.reset();
    return std::exchange(rope_, nullptr);
}
