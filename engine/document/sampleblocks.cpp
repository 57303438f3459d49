#include "engine/document/sampleblocks.h"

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
    thread_local std::uint64_t state = 0x9E3779B97F4A7C15ull;
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>(z ^ (z >> 31));
}

SampleRope MakeNode(const SampleSpan& span, SampleRope left, SampleRope right,
                    std::uint32_t priority) {
    auto node = std::make_shared<RopeNode>();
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
    if (!rope) return {nullptr, nullptr};
    if (pos <= 0) return {nullptr, rope};
    if (pos >= rope->total) return {rope, nullptr};
    const std::int64_t leftLength = RopeLength(rope->left);
    const std::int64_t spanEnd = leftLength + rope->span.frames;
    if (pos <= leftLength) {
        auto [a, b] = Split(rope->left, pos);
        return {a, MakeNode(rope->span, b, rope->right, rope->priority)};
    }
    if (pos >= spanEnd) {
        auto [a, b] = Split(rope->right, pos - spanEnd);
        return {MakeNode(rope->span, rope->left, a, rope->priority), b};
    }
    const std::int64_t cut = pos - leftLength;
    SampleSpan head = rope->span, tail = rope->span;
    head.frames = cut;
    tail.offset += cut;
    tail.frames -= cut;
    return {RopeConcat(rope->left, RopeFromSpan(head)),
            RopeConcat(RopeFromSpan(tail), rope->right)};
}

void Visit(const RopeNode* node, std::int64_t from, std::int64_t to,
           const std::function<bool(const SampleSpan&)>& visit, bool& go) {
    // Walks the part of the subtree that overlaps [from, to), in order;
    // positions are relative to the subtree.
    while (node && go) {
        const std::int64_t leftLength = RopeLength(node->left);
        if (from < leftLength) Visit(node->left.get(), from, std::min(to, leftLength), visit, go);
        if (!go) return;
        const std::int64_t spanEnd = leftLength + node->span.frames;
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

SampleBlock::SampleBlock(int Channels, std::vector<float> Values, bool Silent)
    : channels_(Channels),
      frames_(static_cast<std::int64_t>(Values.size()) / Channels),
      silent_(Silent),
      values_(std::move(Values)) {}

std::shared_ptr<const SampleBlock> SampleBlock::Silence(int Channels) {
    static std::mutex lock;
    static std::array<BlockRef, 9> blocks;
    std::lock_guard<std::mutex> guard(lock);
    BlockRef& block = blocks.at(static_cast<std::size_t>(Channels));
    if (!block) {
        block = std::make_shared<const SampleBlock>(
            Channels, std::vector<float>(static_cast<std::size_t>(kBlockFrames * Channels), 0.0f),
            true);
    }
    return block;
}

SampleRope RopeConcat(const SampleRope& a, const SampleRope& b) {
    if (!a) return b;
    if (!b) return a;
    if (a->priority > b->priority)
        return MakeNode(a->span, a->left, RopeConcat(a->right, b), a->priority);
    return MakeNode(b->span, RopeConcat(a, b->left), b->right, b->priority);
}

SampleRope RopeSlice(const SampleRope& rope, std::int64_t from, std::int64_t to) {
    from = std::clamp<std::int64_t>(from, 0, RopeLength(rope));
    to = std::clamp<std::int64_t>(to, from, RopeLength(rope));
    if (from == to) return nullptr;
    auto tail = Split(rope, from).second;
    return Split(tail, to - from).first;
}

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
    RopeVisit(rope, position_, count, [&](const SampleSpan& span) {
        spans_.push_back(span);
        return true;
    });
}

std::int64_t RopeReader::Read(float* out, std::int64_t count) {
    std::int64_t done = 0;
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
        if (inSpan_ == span.frames) {
            ++next_;
            inSpan_ = 0;
        }
    }
    position_ += done;
    return done;
}

// Each worker fills its own small ring of buffers and the builder takes from
// the rings in turn. Only atomics are shared: a mutex and condition variable
// per buffer cost more in thread switches (under Wine, in server calls) than
// the page faults they would hide.
struct BlockPrefetcher::State {
    static constexpr std::size_t kMaxRing = 8;
    struct Worker {
        std::array<std::vector<float>, kMaxRing> ring;
        std::atomic<std::size_t> head{0};  // next to take (the builder's)
        std::atomic<std::size_t> tail{0};  // next to fill (the worker's)
        std::thread thread;
    };

    std::size_t values = 0;
    std::size_t ringSize = kMaxRing;  // buffers each worker keeps ready
    std::atomic<bool> stop{false};
    std::atomic<int> running{0};
    std::vector<std::unique_ptr<Worker>> workers;
    std::size_t next = 0;

    void Work(Worker& w) {
        while (!stop.load(std::memory_order_relaxed)) {
            const std::size_t tail = w.tail.load(std::memory_order_relaxed);
            if (tail - w.head.load(std::memory_order_acquire) == ringSize) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            std::vector<float>& slot = w.ring[tail % ringSize];
            try {
                slot.assign(values, 0.0f);  // touches every page
                slot.clear();
            } catch (...) {
                break;  // out of memory: the builder allocates (and reports) itself
            }
            w.tail.store(tail + 1, std::memory_order_release);
        }
        running.fetch_sub(1, std::memory_order_release);
    }
};

BlockPrefetcher::BlockPrefetcher(std::size_t valuesPerBlock, std::size_t aheadBytes)
    : state_(std::make_unique<State>()) {
    state_->values = valuesPerBlock;
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min(4u, cores - 1);
    const std::size_t blocks = aheadBytes / (valuesPerBlock * sizeof(float) * threads);
    state_->ringSize = std::clamp<std::size_t>(blocks, 1, State::kMaxRing);
    for (std::size_t i = 0; i < threads; ++i) {
        auto worker = std::make_unique<State::Worker>();
        state_->running.fetch_add(1);
        try {
            worker->thread = std::thread([s = state_.get(), w = worker.get()] { s->Work(*w); });
        } catch (...) {
            state_->running.fetch_sub(1);
            break;  // fewer (or no) workers: Take falls back to nothing
        }
        state_->workers.push_back(std::move(worker));
    }
}

BlockPrefetcher::~BlockPrefetcher() {
    state_->stop.store(true);
    for (auto& w : state_->workers) w->thread.join();
}

std::vector<float> BlockPrefetcher::Take() {
    State& s = *state_;
    for (;;) {
        for (std::size_t k = 0; k < s.workers.size(); ++k) {
            State::Worker& w = *s.workers[(s.next + k) % s.workers.size()];
            const std::size_t head = w.head.load(std::memory_order_relaxed);
            if (w.tail.load(std::memory_order_acquire) == head) continue;
            std::vector<float> buffer = std::move(w.ring[head % s.ringSize]);
            w.head.store(head + 1, std::memory_order_release);
            s.next = (s.next + k + 1) % s.workers.size();
            return buffer;
        }
        if (s.running.load(std::memory_order_acquire) == 0) return {};
        std::this_thread::yield();
    }
}

std::int64_t BlockFramesFor(std::int64_t expectedFrames) {
    std::int64_t frames = kBlockFrames;
    while (frames < kMaxBlockFrames && expectedFrames / frames > 128) frames *= 2;
    return frames;
}

RopeBuilder::RopeBuilder(int channels, std::int64_t expectedFrames)
    : channels_(channels), blockFrames_(BlockFramesFor(expectedFrames)) {
    // Worth its threads only for documents of more than a few megabytes.
    if (expectedFrames * channels * static_cast<std::int64_t>(sizeof(float)) > (8 << 20))
        prefetcher_ = std::make_unique<BlockPrefetcher>(static_cast<std::size_t>(blockFrames_ * channels), 96 << 20);
}

RopeBuilder::~RopeBuilder() = default;

void RopeBuilder::Append(const float* values, std::int64_t count) {
    const std::size_t full = static_cast<std::size_t>(blockFrames_ * channels_);
    std::size_t remaining = static_cast<std::size_t>(count * channels_);
    while (remaining > 0) {
        if (pending_.capacity() < full && prefetcher_) pending_ = prefetcher_->Take();
        if (pending_.capacity() < full) pending_.reserve(full);
        const std::size_t n = std::min(remaining, full - pending_.size());
        pending_.insert(pending_.end(), values, values + n);
        values += n;
        remaining -= n;
        if (pending_.size() == full) FlushPending();
    }
}

void RopeBuilder::AppendSilence(std::int64_t count) {
    if (count <= 0) return;
    FlushPending();
    const BlockRef silence = SampleBlock::Silence(channels_);
    while (count > 0) {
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
    if (pending_.empty()) return;
    std::vector<float> values;
    if (pending_.size() == static_cast<std::size_t>(blockFrames_ * channels_))
        values.swap(pending_);
    else
        values.assign(pending_.begin(), pending_.end());  // exact size for a short block
    pending_.clear();
    auto block = std::make_shared<const SampleBlock>(channels_, std::move(values));
    rope_ = RopeConcat(rope_, RopeFromSpan({block, 0, block->frames()}));
}

SampleRope RopeBuilder::Finish() {
    FlushPending();
    pending_ = std::vector<float>();
    prefetcher_.reset();
    return std::exchange(rope_, nullptr);
}
