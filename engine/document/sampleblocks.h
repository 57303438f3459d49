// Sample storage of documents, undo history and clipboard.
//
// Audio lives in immutable blocks of a fixed size (interleaved floats of one
// channel count; see kBlockFrames). A SampleRope is an immutable, balanced
// sequence of spans, each a range of one block; ropes share their blocks and
// most of their tree nodes, so a document, every state of its undo history and
// the clipboard cost memory only for what differs between them. Splitting and
// joining ropes touches O(log n) nodes of n spans and never copies samples;
// with long audio in larger blocks, cutting, pasting and undoing cost the same
// on a minute and on an hour.
//
// A block's samples live in a buffer of the sample memory pool
// (engine/document/samplememory.h): a freed block's buffer carries the next
// block of its size, so edits and opens that follow one another write into
// memory already there instead of faulting in fresh pages.
//
// Nothing here includes <windows.h> or raises for bad input: callers check
// positions first (the functions assert nothing for speed, but clamp). Out of
// memory raises std::bad_alloc.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/document/samplememory.h"

// Frames per full block. Blocks made from shorter data hold only that data.
// Audio known to be long when it is made (a decoded file, a conversion) gets
// blocks of a larger fixed size, up to kMaxBlockFrames, so that even an hour
// stays within a few hundred blocks and an edit touches as few tree nodes in
// an hour as in a minute (BlockFramesFor).
constexpr std::int64_t kBlockFrames = 32768;
constexpr std::int64_t kMaxBlockFrames = 1 << 20;
// The block size for audio of about expectedFrames: kBlockFrames, or the
// power of two up to kMaxBlockFrames that keeps it within about 128 blocks.
std::int64_t BlockFramesFor(std::int64_t expectedFrames);

struct BlockSummary;  // engine/editor/waveformsummary.h

// One immutable block of interleaved samples.
class SampleBlock {
public:
    // Takes the buffer, whose first Frames x Channels values are the
    // samples (the capacity may be larger).
    SampleBlock(int Channels, SampleBuffer Values, std::int64_t Frames, bool Silent = false);

    int channels() const { return channels_; }
    std::int64_t frames() const { return frames_; }
    const float* frame(std::int64_t index) const { return values_.data() + index * channels_; }
    // True for the shared silent blocks: readers may skip work on them.
    bool silent() const { return silent_; }

    // A full block of silence for Channels, shared by every rope that needs
    // silence (inserting silence costs no sample memory).
    static std::shared_ptr<const SampleBlock> Silence(int Channels);

    // The block's minimum and maximum per group of frames, for drawing
    // (engine/editor/waveformsummary.h). Made on the first call (from any thread)
    // and kept with the block, so that it lives exactly as long as the
    // samples it describes and an edit makes summaries only for its new
    // blocks.
    const BlockSummary& Summary() const;
    bool HasSummary() const { return summaryReady_.load(std::memory_order_acquire); }

private:
    int channels_;
    std::int64_t frames_;
    bool silent_;
    SampleBuffer values_;
    mutable std::once_flag summaryOnce_;
    mutable std::shared_ptr<const BlockSummary> summary_;
    mutable std::atomic<bool> summaryReady_{false};
};

using BlockRef = std::shared_ptr<const SampleBlock>;

struct SampleSpan {
    BlockRef block;
    std::int64_t offset = 0;  // first frame within the block
    std::int64_t frames = 0;
};

struct RopeNode;
using SampleRope = std::shared_ptr<const RopeNode>;

struct RopeNode {
    SampleSpan span;
    SampleRope left, right;
    std::int64_t total;  // frames of the whole subtree
    std::uint32_t priority;
    std::int32_t spans;  // spans of the whole subtree
};

// --- Queries and rope algebra (an empty rope is nullptr) -------------------

inline std::int64_t RopeLength(const SampleRope& rope) { return rope ? rope->total : 0; }
inline int RopeSpanCount(const SampleRope& rope) { return rope ? rope->spans : 0; }
// The concatenation of two ropes.
SampleRope RopeConcat(const SampleRope& a, const SampleRope& b);
// Frames [from, to) of a rope (clamped to its length).
SampleRope RopeSlice(const SampleRope& rope, std::int64_t from, std::int64_t to);
// The rope with frames [from, to) replaced by another rope.
SampleRope RopeReplace(const SampleRope& rope, std::int64_t from, std::int64_t to,
                       const SampleRope& with);
// A rope of one span.
SampleRope RopeFromSpan(const SampleSpan& span);
// Frames of silence.
SampleRope RopeSilence(int Channels, std::int64_t frames);
// Calls visit(span) for the spans covering [from, from + count) in order, each
// trimmed to that range. Stops early when visit returns false.
void RopeVisit(const SampleRope& rope, std::int64_t from, std::int64_t count,
               const std::function<bool(const SampleSpan&)>& visit);
// Copies frames [from, from + count) into out (count x channels values; the
// range must lie inside the rope).
void RopeRead(const SampleRope& rope, int channels, std::int64_t from, std::int64_t count,
              float* out);

// Reads a rope front to back in runs, without searching the tree for every
// run.
class RopeReader {
public:
    // Reads frames [from, from + count) (count < 0: up to the end).
    RopeReader(const SampleRope& rope, int channels, std::int64_t from = 0,
               std::int64_t count = -1);
    // Copies up to count frames into out and returns how many it copied (0 at
    // the end).
    std::int64_t Read(float* out, std::int64_t count);
    // The next count frames where they lie, when they are all in one block
    // and not silence: read as by Read, without a copy (valid while the
    // reader lives). Otherwise nullptr, and nothing is read.
    const float* ReadInPlace(std::int64_t count);
    std::int64_t position() const { return position_; }

private:
    std::vector<SampleSpan> spans_;
    std::size_t next_ = 0;
    std::int64_t inSpan_ = 0;
    std::int64_t position_;
    int channels_;
};

// Faults in buffers of fresh memory for one builder's blocks on worker
// threads, ahead of need: the first write to a page of fresh memory costs a
// page fault (engine/document/samplememory.h), and for an hour of audio
// those faults take longer than decoding it; made on other cores they
// overlap with the decoding.
//
// The builder never waits for a worker: when no buffer is ready it takes
// memory itself, so workers that lag (a busy machine, cores shared with
// other programs) never make it slower than working alone. A worker that
// made no buffer while the builder had to make kStarvedMisses of its own
// gets no core to run on, and stops: its thread only took time from others.
class BlockPrefetcher {
public:
    static constexpr int kStarvedMisses = 4;

    // Makes at most `blocks` buffers of valuesPerBlock floats on `workers`
    // threads (fewer when threads cannot be had), each keeping up to
    // ringBlocks ready.
    BlockPrefetcher(std::size_t valuesPerBlock, std::size_t blocks, int workers, std::size_t ringBlocks);
    ~BlockPrefetcher();
    BlockPrefetcher(const BlockPrefetcher&) = delete;
    BlockPrefetcher& operator=(const BlockPrefetcher&) = delete;

    // Threads started, and those still making buffers.
    int workers() const;
    int working() const;
    // A ready buffer, or an empty one when none is ready (never waits; the
    // caller then makes that buffer itself, and it counts against `blocks`).
    SampleBuffer Take();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Builds a rope from frames appended in order, in full blocks.
class RopeBuilder {
public:
    // expectedFrames chooses the block size (BlockFramesFor). Each block's
    // buffer is a kept one of the sample memory pool; when there is none and
    // more than a few megabytes are still expected, a BlockPrefetcher
    // prepares fresh ones on HelperThreads (engine/document/workercount.h).
    explicit RopeBuilder(int channels, std::int64_t expectedFrames = 0);
    ~RopeBuilder();
    int channels() const { return channels_; }
    // Appends count frames of interleaved values.
    void Append(const float* values, std::int64_t count);
    // Appends frames of silence (shared silent blocks, no sample memory).
    void AppendSilence(std::int64_t count);
    // Appends a rope's spans unchanged (shared).
    void AppendRope(const SampleRope& rope);
    std::int64_t length() const { return RopeLength(rope_) + static_cast<std::int64_t>(pendingValues_) / channels_; }
    // The rope of everything appended; the builder is empty afterwards.
    SampleRope Finish();

private:
    // The buffer of the next block: kept, prepared ahead, or fresh.
    SampleBuffer NextBuffer();
    void FlushPending();

    int channels_;
    std::int64_t blockFrames_;
    std::int64_t expectedFrames_;
    SampleBuffer pending_;  // the block being filled
    std::size_t pendingValues_ = 0;
    SampleRope rope_;
    std::unique_ptr<BlockPrefetcher> prefetcher_;
    bool prefetchTried_ = false;
};
