/*
 * Finds the lowest and highest sample of each channel, per group of frames in a block and then
 * over any range of a rope. BuildBlockSummary scans the samples once for the finest level and
 * folds each coarser level from the one below. SampleBlock::Summary runs it on first demand and
 * keeps the result, and BuildSummaries makes that demand ahead of time on several threads. A
 * SummaryReader cuts its part of a rope into pieces and turns rope positions into block positions.
 * Reading changes its current_ and work_, so threads must not share a reader without a lock.
 */
#include "engine/editor/waveformsummary.h"

#include "engine/document/workercount.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>
#include <unordered_set>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

// Start value of a fold: minimums begin at kBig and maximums at -kBig, so ordinary samples replace
// both. A pair whose minimum is still above its maximum has seen no value, which Range tests for
// at its end.
constexpr float kBig = std::numeric_limits<float>::max();

// Minimum and maximum of each channel over count frames of interleaved
// values, written to out as (min, max) pairs per channel.
void ScanFrames(const float* values, std::int64_t count, int channels, float* out) {
    for (int c = 0; c < channels; ++c) {
        out[2 * c] = kBig;
        out[2 * c + 1] = -kBig;
    }
#if defined(__SSE__)
    // One, two or four channels fill a vector with whole frames: scan the
    // values four at a time and fold the lanes at the end.
    if (channels == 1 || channels == 2 || channels == 4) {
        // Counts values, not frames: 5 stereo frames are 10 values, of which the vector loop takes
        // 8 and the tail loop the last 2.
        const std::int64_t n = count * channels;
        std::int64_t i = 0;
        __m128 lo = _mm_set1_ps(kBig), hi = _mm_set1_ps(-kBig);
        for (; i + 4 <= n; i += 4) {
            const __m128 v = _mm_loadu_ps(values + i);
            lo = _mm_min_ps(lo, v);
            hi = _mm_max_ps(hi, v);
        }
        alignas(16) float l[4], h[4];
        _mm_store_ps(l, lo);
        _mm_store_ps(h, hi);
        for (int lane = 0; lane < 4; ++lane) {
            // Each vector starts on a frame boundary, so the lane gives the channel: with stereo,
            // lanes 0 and 2 are channel 0, lanes 1 and 3 channel 1. With three channels the lanes
            // would shift from vector to vector, so that count goes to the plain loop.
            const int c = lane % channels;
            out[2 * c] = std::min(out[2 * c], l[lane]);
            out[2 * c + 1] = std::max(out[2 * c + 1], h[lane]);
        }
        for (; i < n; ++i) {
            const int c = static_cast<int>(i % channels);
            out[2 * c] = std::min(out[2 * c], values[i]);
            out[2 * c + 1] = std::max(out[2 * c + 1], values[i]);
        }
        return;
    }
#endif
    for (std::int64_t f = 0; f < count; ++f) {
        const float* frame = values + f * channels;
        for (int c = 0; c < channels; ++c) {
            out[2 * c] = std::min(out[2 * c], frame[c]);
            out[2 * c + 1] = std::max(out[2 * c + 1], frame[c]);
        }
    }
}

}  // namespace

BlockSummary BuildBlockSummary(const SampleBlock& block) {
    BlockSummary summary;
    const int channels = block.channels();
    const std::int64_t frames = block.frames();
    const std::size_t pair = static_cast<std::size_t>(channels) * 2;
    // Level 0 from the samples.
    {
        const std::int64_t g = BlockSummary::kGroupFrames[0];
        // Rounds up so that a partial last group gets an entry: 300 frames give (300 + 127) / 128
        // = 3 groups, the third covering frames 256 to 299.
        const std::int64_t groups = (frames + g - 1) / g;
        std::vector<float>& level = summary.levels[0];
        level.resize(static_cast<std::size_t>(groups) * pair);
        for (std::int64_t i = 0; i < groups; ++i) {
            const std::int64_t first = i * g;
            ScanFrames(block.frame(first), std::min(g, frames - first), channels,
                       level.data() + static_cast<std::size_t>(i) * pair);
        }
    }
    // Every further level from the one below.
    for (int k = 1; k < BlockSummary::kLevels; ++k) {
        const std::int64_t ratio = BlockSummary::kGroupFrames[k] / BlockSummary::kGroupFrames[k - 1];
        const std::vector<float>& below = summary.levels[k - 1];
        // Turns the number of stored values back into groups; the division needs a block with at
        // least one channel.
        const std::int64_t belowGroups = static_cast<std::int64_t>(below.size() / pair);
        const std::int64_t groups = (belowGroups + ratio - 1) / ratio;
        std::vector<float>& level = summary.levels[k];
        level.assign(static_cast<std::size_t>(groups) * pair, 0.0f);
        for (std::int64_t i = 0; i < groups; ++i) {
            float* out = level.data() + static_cast<std::size_t>(i) * pair;
            for (int c = 0; c < channels; ++c) {
                out[2 * c] = kBig;
                out[2 * c + 1] = -kBig;
            }
            // The last group may have fewer than ratio groups below it: with 70 below and a ratio
            // of 32, the third folds only 64 to 69.
            const std::int64_t end = std::min(belowGroups, (i + 1) * ratio);
            for (std::int64_t j = i * ratio; j < end; ++j) {
                const float* in = below.data() + static_cast<std::size_t>(j) * pair;
                for (int c = 0; c < channels; ++c) {
                    out[2 * c] = std::min(out[2 * c], in[2 * c]);
                    out[2 * c + 1] = std::max(out[2 * c + 1], in[2 * c + 1]);
                }
            }
        }
    }
    return summary;
}

// Threads that ask at the same time wait in call_once for the one that builds. If the build
// throws, the flag stays unset and the next call tries again. The release store follows the
// assignment, so a thread that sees true through an acquire load also sees the finished summary.
const BlockSummary& SampleBlock::Summary() const {
    std::call_once(summaryOnce_, [this] {
        summary_ = std::make_shared<const BlockSummary>(BuildBlockSummary(*this));
        summaryReady_.store(true, std::memory_order_release);
    });
    return *summary_;
}

void BuildSummaries(const SampleRope& rope) {
    std::vector<const SampleBlock*> blocks;
    std::unordered_set<const SampleBlock*> seen;
    RopeVisit(rope, 0, RopeLength(rope), [&](const SampleSpan& span) {
        const SampleBlock* block = span.block.get();
        // A rope can hold one block in several spans, and seen keeps it from being listed twice.
        // Silent blocks are left out because Range answers for them without a summary.
        if (!block->silent() && !block->HasSummary() && seen.insert(block).second) blocks.push_back(block);
        return true;
    });
    if (blocks.empty()) return;
    // The calling thread and up to seven more, one per core the process may
    // use. Each thread takes the next block when it is done with one, so a
    // helper that gets little time on a busy machine holds up the end by one
    // block at most.
    const unsigned helpers = static_cast<unsigned>(HelperThreads(7));
    // Hands every index to exactly one thread; a thread that draws an index past the end stops.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < blocks.size(); i = next++) blocks[i]->Summary();
    };
    std::vector<std::thread> threads;
    // The calling thread works too, so one helper fewer than there are blocks is enough: 3 blocks
    // start at most 2, a single block none.
    for (unsigned i = 0; i < helpers && i + 1 < blocks.size(); ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer threads: the rest is done here
        }
    }
    work();
    // The helpers use blocks and next by reference, so they must end before these locals go.
    for (std::thread& t : threads) t.join();
}

// ---------------------------------------------------------------------------
// SummaryReader
// ---------------------------------------------------------------------------

SummaryReader::SummaryReader(const SampleRope& rope, int channels, std::int64_t from,
                             std::int64_t to)
    : channels_(channels) {
    // The order matters: to is clamped against the already clamped from, so the length passed on
    // is never negative. For a rope of 100 frames, 150 to 120 becomes 100 to 100.
    from = std::clamp<std::int64_t>(from, 0, RopeLength(rope));
    to = std::clamp<std::int64_t>(to, from, RopeLength(rope));
    std::int64_t position = from;
    RopeVisit(rope, from, to - from, [&](const SampleSpan& span) {
        pieces_.push_back({position, span});
        position += span.frames;
        return true;
    });
}

// Gives the nearest piece when the position lies before the first or after the last one, and 0
// when there are no pieces, so callers must check what they get. The walk relies on the pieces
// being sorted by start.
std::size_t SummaryReader::Find(std::int64_t at) {
    if (pieces_.empty()) return 0;
    if (current_ >= pieces_.size()) current_ = pieces_.size() - 1;
    while (current_ > 0 && pieces_[current_].start > at) --current_;
    while (current_ + 1 < pieces_.size() && pieces_[current_ + 1].start <= at) ++current_;
    return current_;
}

void SummaryReader::Range(std::int64_t a, std::int64_t b, float* mins, float* maxs, std::int64_t slack) {
    for (int c = 0; c < channels_; ++c) {
        mins[c] = kBig;
        maxs[c] = -kBig;
    }
    if (pieces_.empty() || b <= a) {
        std::fill(mins, mins + channels_, 0.0f);
        std::fill(maxs, maxs + channels_, 0.0f);
        return;
    }
    // A negative slack would narrow the allowed range instead of widening it.
    slack = std::max<std::int64_t>(0, slack);
    for (std::size_t i = Find(a); i < pieces_.size() && pieces_[i].start < b; ++i) {
        const Piece& piece = pieces_[i];
        const std::int64_t pieceEnd = piece.start + piece.span.frames;
        const std::int64_t lo = std::max(a, piece.start), hi = std::min(b, pieceEnd);
        // Happens when a lies past the last piece, since Find then still returns that piece.
        if (lo >= hi) continue;
        const SampleBlock& block = *piece.span.block;
        if (block.silent()) {
            for (int c = 0; c < channels_; ++c) {
                mins[c] = std::min(mins[c], 0.0f);
                maxs[c] = std::max(maxs[c], 0.0f);
            }
            ++work_;
            continue;
        }
        // Rope positions to block positions; the widening stays inside
        // the span.
        const std::int64_t offset = piece.span.offset - piece.start;
        // For a piece at rope position 1000 with span offset 200, offset is -800: lo 1100 becomes
        // block frame 300. A slack of 64 allows reading from 236, a slack of 500 only from 200,
        // where the span begins.
        BlockRange(block, lo + offset, hi + offset, std::max(lo - slack, piece.start) + offset,
                   std::min(hi + slack, pieceEnd) + offset, mins, maxs);
    }
    for (int c = 0; c < channels_; ++c)
        if (mins[c] > maxs[c]) mins[c] = maxs[c] = 0.0f;  // a range beyond the end
}

// Each pass folds in one group or a run of single frames and moves lo forward. For 100 to 5000
// without slack in a block of 10000 frames: 28 single frames up to 128, 31 groups up to 4096, 7
// more up to 4992, then 8 single frames. The block's channel count must equal channels_, which
// sets the spacing of the entries.
void SummaryReader::BlockRange(const SampleBlock& block, std::int64_t lo, std::int64_t hi,
                               std::int64_t allowLo, std::int64_t allowHi, float* mins, float* maxs) {
    const BlockSummary& summary = block.Summary();
    const std::int64_t frames = block.frames();
    const std::size_t pair = static_cast<std::size_t>(channels_) * 2;
    const std::int64_t g0 = BlockSummary::kGroupFrames[0];
    while (lo < hi) {
        // The coarsest group holding lo that lies inside the allowed range
        // (the block's last group ends at the block's end). Without slack
        // that is a whole group starting at lo inside [lo, hi).
        int level = -1;
        std::int64_t groupEnd = 0;
        for (int k = BlockSummary::kLevels - 1; k >= 0; --k) {
            const std::int64_t g = BlockSummary::kGroupFrames[static_cast<std::size_t>(k)];
            const std::int64_t first = lo / g * g, end = std::min(frames, first + g);
            if (first >= allowLo && end <= allowHi) {
                level = k;
                groupEnd = end;
                break;
            }
        }
        if (level < 0) {
            // Stops at the next boundary of the finest level, so the search for a group gets
            // another try from there: from 300 it reads up to 384 at most.
            const std::int64_t end = std::min(hi, (lo / g0 + 1) * g0);
            for (std::int64_t f = lo; f < end; ++f) {
                const float* v = block.frame(f);
                for (int c = 0; c < channels_; ++c) {
                    mins[c] = std::min(mins[c], v[c]);
                    maxs[c] = std::max(maxs[c], v[c]);
                }
            }
            work_ += end - lo;
            lo = end;
            continue;
        }
        const std::int64_t g = BlockSummary::kGroupFrames[static_cast<std::size_t>(level)];
        const float* entry =
            summary.levels[static_cast<std::size_t>(level)].data() + static_cast<std::size_t>(lo / g) * pair;
        for (int c = 0; c < channels_; ++c) {
            mins[c] = std::min(mins[c], entry[2 * c]);
            maxs[c] = std::max(maxs[c], entry[2 * c + 1]);
        }
        ++work_;
        // With slack this can lie past hi, which simply ends the loop.
        lo = groupEnd;
    }
}

void SummaryReader::Frame(std::int64_t at, float* values) {
    const std::size_t i = Find(at);
    // Tests for no pieces first, because the index from Find is then not valid. Positions outside
    // the reader's range read as zero.
    if (pieces_.empty() || at < pieces_[i].start || at >= pieces_[i].start + pieces_[i].span.frames) {
        std::fill(values, values + channels_, 0.0f);
        return;
    }
    const Piece& piece = pieces_[i];
    const float* v = piece.span.block->frame(piece.span.offset + (at - piece.start));
    std::copy(v, v + channels_, values);
}
