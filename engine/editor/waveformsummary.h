// The waveform summary: the minimum and maximum of every channel per group of
// frames, at three resolutions, kept with each sample block
// (SampleBlock::Summary). A view reads any range of a document at any zoom
// through SummaryReader, which takes whole groups from the coarsest
// resolution that fits and reads single frames only at the ragged ends, so
// the work per pixel column is bounded whatever the column spans: an hour
// drawn whole costs about what a minute does.
//
// Edits never change a block, so summaries never go stale: an edit's new
// blocks get theirs on first use, every other block keeps its own.
//
// No <windows.h>.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/document/sampleblocks.h"

struct BlockSummary {
    static constexpr int kLevels = 3;
    // Frames per group at each level; each level's groups are whole groups
    // of the level below (block offsets, so a group never crosses a block).
    static constexpr std::array<std::int64_t, kLevels> kGroupFrames = {128, 4096, 131072};

    // levels[k][(g * channels + c) * 2] is the minimum of channel c over
    // group g of level k, the next value its maximum. The last group of a
    // block may be shorter than kGroupFrames[k].
    std::array<std::vector<float>, kLevels> levels;
};

// The summary of a block, computed from its samples.
BlockSummary BuildBlockSummary(const SampleBlock& block);

// Makes the summaries of every block of a rope that has none yet, on worker
// threads (a file's blocks while it opens).
void BuildSummaries(const SampleRope& rope);

// Minimum and maximum over ranges of frames of one rope, for drawing.
class SummaryReader {
public:
    // Reads within frames [from, to) of rope (clamped to its length).
    SummaryReader(const SampleRope& rope, int channels, std::int64_t from, std::int64_t to);

    int channels() const { return channels_; }
    // The minimum and maximum of each channel over frames [a, b) (within the
    // reader's range; a < b). Calls with growing a are the fastest.
    //
    // With slack > 0 the range may take in up to slack frames of the
    // document on either side where that lets it use a whole group instead
    // of single frames (a pixel column of a zoomed-out view then reads no
    // samples at all). It never takes in frames a span of the rope leaves
    // out, so audio that an edit removed never shows.
    void Range(std::int64_t a, std::int64_t b, float* mins, float* maxs, std::int64_t slack = 0);
    // The values of every channel at one frame.
    void Frame(std::int64_t at, float* values);
    // Frames and summary entries read so far (what a benchmark compares).
    std::int64_t work() const { return work_; }

private:
    struct Piece {
        std::int64_t start;  // rope position of the span's first frame
        SampleSpan span;
    };
    // Index of the piece holding frame at (moves from the last one found).
    std::size_t Find(std::int64_t at);
    // Frames [lo, hi) of a block, allowed to widen within [allowLo,
    // allowHi) (block positions).
    void BlockRange(const SampleBlock& block, std::int64_t lo, std::int64_t hi, std::int64_t allowLo,
                    std::int64_t allowHi, float* mins, float* maxs);

    std::vector<Piece> pieces_;
    std::size_t current_ = 0;
    int channels_;
    std::int64_t work_ = 0;
};
