// The sample storage: ropes of spans over shared immutable blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <bit>
#include <set>
#include <string>

#include <windows.h>

#include "engine/document/audiodocument.h"
#include "engine/document/sampleblocks.h"
#include "engine/document/samplememory.h"
#include "engine/document/workercount.h"
#include "platform/rtl/scopeguard.h"

namespace {

// Checks rope storage, its buffer pool and its worker threads against plain arrays. A test builds
// a rope from interleaved floats, runs the same edits on the rope and on an ordinary vector, then
// reads the rope back and compares the two exactly. Helpers cover the round trip and expose which
// blocks a rope refers to, so that sharing and buffer reuse can be tested as well as content. The
// pool's counters and the affinity mask belong to the whole process, so tests that use them
// compare with an earlier reading, trim the pool first or restore the mask at the end.
SampleRope RopeOf(const std::vector<float>& values, int channels) {
    RopeBuilder builder(channels);
    builder.Append(values.data(), static_cast<std::int64_t>(values.size()) / channels);
    return builder.Finish();
}

// RopeLength counts frames while the vector holds samples, hence the factor of channels. Pass the
// channel count the rope was built with, or the size and the interleaving come out wrong.
std::vector<float> ValuesOf(const SampleRope& rope, int channels) {
    std::vector<float> out(static_cast<std::size_t>(RopeLength(rope) * channels));
    RopeRead(rope, channels, 0, RopeLength(rope), out.data());
    return out;
}

// A block shared by several spans appears once, so the size of the set can be smaller than the
// span count. The pointers are bare and keep nothing alive: look into a block only while some rope
// still holds it.
std::set<const SampleBlock*> BlocksOf(const SampleRope& rope) {
    std::set<const SampleBlock*> blocks;
    RopeVisit(rope, 0, RopeLength(rope), [&](const SampleSpan& s) {
        // Returning true keeps the visit going, so that it reaches the last span.
        blocks.insert(s.block.get());
        return true;
    });
    return blocks;
}

// Counts nodes on the longest path down: 0 for no node, 1 for a leaf. It recurses once per level,
// so a badly unbalanced tree would also cost stack here.
int Depth(const RopeNode* node) {
    return node ? 1 + std::max(Depth(node->left.get()), Depth(node->right.get())) : 0;
}

}  // namespace

TEST(SampleRope, BuilderMakesFullBlocksAndAShortLastOne) {
    // With 32768 frames a block this is 65636 frames: two full blocks and a third of 100.
    const std::int64_t frames = kBlockFrames * 2 + 100;
    std::vector<float> values(static_cast<std::size_t>(frames * 2));
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i);
    const SampleRope rope = RopeOf(values, 2);
    EXPECT_EQ(RopeLength(rope), frames);
    EXPECT_EQ(RopeSpanCount(rope), 3);
    EXPECT_EQ(ValuesOf(rope, 2), values);
    std::vector<std::int64_t> sizes;
    for (const SampleBlock* b : BlocksOf(rope)) sizes.push_back(b->frames());
    // The set is ordered by address, which says nothing about the order in the rope, so the sizes
    // are sorted before they are compared.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::int64_t>{100, kBlockFrames, kBlockFrames}));
}

TEST(SampleRope, RandomReplacementsMatchAPlainArrayAndCopyNoSamples) {
    const int channels = 2;
    // The model goes through the same edits as the rope. Its values count up from 0 to 327679, all
    // exact in a float, so at the start no two samples are equal and a misplaced frame shows.
    std::vector<float> model(static_cast<std::size_t>(5 * kBlockFrames * channels));
    for (std::size_t i = 0; i < model.size(); ++i) model[i] = static_cast<float>(i);
    SampleRope rope = RopeOf(model, channels);
    const std::set<const SampleBlock*> original = BlocksOf(rope);
    std::uint32_t seed = 7;
    // A small generator with a fixed seed, so a failing step fails again on the next run. It
    // yields 0 to n - 1. The shift drops the lowest bits, which repeat after short periods in a
    // generator of this kind, and the max avoids a division by zero.
    auto next = [&](std::int64_t n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::int64_t>((seed >> 4) % static_cast<std::uint32_t>(std::max<std::int64_t>(1, n)));
    };
    for (int step = 0; step < 400; ++step) {
        const std::int64_t length = RopeLength(rope);
        // Both ends may equal the length, so empty ranges, appends at the end and removal of
        // everything can all come up. If the rope is empty, next(1) gives 0 and the edit does
        // nothing.
        const std::int64_t from = next(length + 1), to = from + next(length - from + 1);
        // The slice is at most three blocks long, which limits how far one step can grow the rope
        // and the model.
        const std::int64_t a = next(length + 1), b = a + next(std::min<std::int64_t>(length - a, 3 * kBlockFrames) + 1);
        // Replace [from, to) by a slice [a, b) of the rope itself.
        const SampleRope slice = RopeSlice(rope, a, b);
        rope = RopeReplace(rope, from, to, slice);
        // Copied out before the erase, because a and b refer to positions before the edit, just as
        // the rope's slice was taken before its replacement.
        std::vector<float> piece(model.begin() + a * channels, model.begin() + b * channels);
        model.erase(model.begin() + from * channels, model.begin() + to * channels);
        model.insert(model.begin() + from * channels, piece.begin(), piece.end());
        ASSERT_EQ(RopeLength(rope), static_cast<std::int64_t>(model.size()) / channels) << "step " << step;
        // A full comparison reads every sample, so it runs on one step in 40. The length is
        // checked each time.
        if (step % 40 == 0) {
            ASSERT_EQ(ValuesOf(rope, channels), model) << "step " << step;
        }
    }
    EXPECT_EQ(ValuesOf(rope, channels), model);
    // Edits may only point new spans at the blocks made at the start, so each block still in use
    // must be one of those.
    for (const SampleBlock* b : BlocksOf(rope)) EXPECT_TRUE(original.count(b)) << "edits made a new block";
    // The limit grows with the logarithm of the span count. For 1000 spans, log2(1001) is cut to
    // 9, so the depth must stay below 4 * 9 + 8 = 44, where a tree that had turned into a list
    // would be near 1000 deep.
    EXPECT_LT(Depth(rope.get()), 4 * static_cast<int>(std::log2(RopeSpanCount(rope) + 1)) + 8)
        << "the tree stays balanced";
}

TEST(SampleRope, ReaderDeliversAnyRangeInPieces) {
    std::vector<float> values(static_cast<std::size_t>(3 * kBlockFrames));
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i);
    const SampleRope rope = RopeOf(values, 1);
    // The range is 32788 frames and touches three blocks: the last 7 frames of the first, all
    // 32768 of the second and 13 of the third.
    const std::int64_t from = kBlockFrames - 7, count = kBlockFrames + 20;
    RopeReader reader(rope, 1, from, count);
    std::vector<float> got, piece(1000);
    while (std::int64_t n = reader.Read(piece.data(), 1000)) got.insert(got.end(), piece.begin(), piece.begin() + n);
    EXPECT_EQ(got, std::vector<float>(values.begin() + from, values.begin() + from + count));
    // The position is counted from the start of the rope, not from the start of the range.
    EXPECT_EQ(reader.position(), from + count);
}

TEST(SampleRope, ReadingInPlaceGivesTheSameFramesOrNothing) {
    // Two blocks, then silence: pieces inside a block come where they lie,
    // pieces across a block's end or in silence come as nothing (and the
    // copying read takes them), and either way the frames are the rope's.
    std::vector<float> values(static_cast<std::size_t>(2 * kBlockFrames * 2));
    // The added half keeps every sample of the two blocks from being zero, so none of them can
    // pass for silence.
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i) + 0.5f;
    const SampleRope rope = RopeConcat(RopeOf(values, 2), RopeSilence(2, 3000));
    // The 3000 silent frames of two channels are expected as 6000 zeros.
    values.resize(values.size() + 6000, 0.0f);
    RopeReader reader(rope, 2);
    std::vector<float> got, piece(2 * 20000);
    int inPlace = 0, copied = 0;
    for (;;) {
        const std::int64_t want = 20000;
        // A successful call moves the reader on by itself, so no Read follows it. A null must
        // leave the position where it was, or the copying read below would skip frames.
        if (const float* p = reader.ReadInPlace(want)) {
            got.insert(got.end(), p, p + want * 2);
            ++inPlace;
            continue;
        }
        const std::int64_t n = reader.Read(piece.data(), want);
        // At the end of the rope both ways give nothing, and only the 0 from Read tells that apart
        // from a piece that has to be copied.
        if (n == 0) break;
        got.insert(got.end(), piece.begin(), piece.begin() + n * 2);
        ++copied;
    }
    EXPECT_EQ(got, values);
    // 32768 frames a block: pieces at 0 and 40000 lie inside a block, those
    // at 20000 and 60000 cross a block's end or reach the silence.
    EXPECT_EQ(inPlace, 2);
    // The second copy is short: from 60000 only 8536 of the 68536 frames are left.
    EXPECT_EQ(copied, 2);
    EXPECT_EQ(reader.position(), RopeLength(rope));
}

TEST(SampleRope, SilenceCostsNoSampleMemory) {
    const SampleRope silence = RopeSilence(2, 10 * kBlockFrames + 3);
    EXPECT_EQ(RopeLength(silence), 10 * kBlockFrames + 3);
    const auto blocks = BlocksOf(silence);
    // An assertion that stops the test, since the next line dereferences the first element. One
    // block serves all the spans, however long the silence is.
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_TRUE((*blocks.begin())->silent());
    // Filled with ones, so that samples the read failed to write would be noticed. The 100 frames
    // lie on both sides of a multiple of the block length.
    std::vector<float> out(200, 1.0f);
    RopeRead(silence, 2, 5 * kBlockFrames - 50, 100, out.data());
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
}

TEST(SampleRope, PrefetchedBlocksHoldExactlyWhatWasAppended) {
    // Long enough for the builder to prepare its blocks on worker threads.
    const std::int64_t frames = 80 * kBlockFrames + 5;
    // The total length is given up front, which is what lets the builder prepare blocks ahead of
    // the appends.
    RopeBuilder builder(2, frames);
    std::vector<float> values(static_cast<std::size_t>(frames * 2));
    // The pattern repeats every 9973 samples, which does not divide the 65536 samples of a block.
    // Each block therefore starts at a different point of it, and two swapped blocks would not
    // compare equal.
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i % 9973) - 4000.0f;
    // Pieces of an odd size, so that block boundaries fall inside them.
    for (std::int64_t at = 0; at < frames; at += 1153)
        builder.Append(values.data() + at * 2, std::min<std::int64_t>(1153, frames - at));
    const SampleRope rope = builder.Finish();
    // 80 full blocks and one of 5 frames.
    EXPECT_EQ(RopeSpanCount(rope), 81);
    EXPECT_EQ(ValuesOf(rope, 2), values);
}

TEST(SampleRope, LongAudioGetsLargerBlocksSoThatAnHourStaysAFewHundredBlocks) {
    // Up to 128 blocks the size stays at its smallest, and one block more doubles it. A minute is
    // 2646000 frames, or 81 small blocks, so it stays small too. The last case shows that the size
    // stops at kMaxBlockFrames however long the audio is.
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, kBlockFrames},
        {128 * kBlockFrames, kBlockFrames},
        {129 * kBlockFrames, 2 * kBlockFrames},
        {60LL * 44100, kBlockFrames},            // a minute
        {60LL * 60 * 44100, kMaxBlockFrames},    // an hour: 152 blocks
        {1LL << 40, kMaxBlockFrames},
    };
    for (const auto& [frames, block] : cases) EXPECT_EQ(BlockFramesFor(frames), block) << frames;
    const std::int64_t hour = 60LL * 60 * 44100;
    // Divides rounding up, so that a partly filled last block counts as one.
    EXPECT_LE((hour + kMaxBlockFrames - 1) / kMaxBlockFrames, 256);
}

// --- Sample memory ----------------------------------------------------------

TEST(SampleMemory, AFreedBlocksBufferCarriesTheNextBlockAndNoLiveOne) {
    // Three builders of the same size: the second cannot have the first's
    // memory while the first lives, the third takes it once it is freed.
    const std::int64_t frames = 4 * kBlockFrames;
    // Returns the rope with the values it was built from. The three bases give ranges that do not
    // overlap (1 to 262144, -1000000 to -737857, 500000 to 762143), so a buffer overwritten by
    // another build cannot read back as correct.
    auto build = [&](float base) {
        std::vector<float> values(static_cast<std::size_t>(frames * 2));
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = base + static_cast<float>(i);
        return std::pair{RopeOf(values, 2), values};
    };
    auto buffers = [](const SampleRope& rope) {
        std::set<const float*> out;
        for (const SampleBlock* b : BlocksOf(rope)) out.insert(b->frame(0));
        return out;
    };
    auto [first, firstValues] = build(1.0f);
    const std::set<const float*> firstBuffers = buffers(first);
    auto [second, secondValues] = build(-1e6f);
    for (const float* p : buffers(second)) EXPECT_FALSE(firstBuffers.count(p)) << "a live block's buffer was handed out";
    const std::uint64_t reusedBefore = samplememory::GetCounts().reused;
    // Drops the only reference to the first rope, which frees its blocks. The sets hold bare
    // addresses and do not prevent this; from here on those addresses are only compared, never
    // read.
    first = nullptr;
    auto [third, thirdValues] = build(5e5f);
    EXPECT_GT(samplememory::GetCounts().reused, reusedBefore) << "the freed blocks' buffers were not reused";
    std::size_t shared = 0;
    for (const float* p : buffers(third)) shared += firstBuffers.count(p);
    EXPECT_GT(shared, 0u);
    // The second rope stayed alive while the third was written into recycled memory, so it must be
    // unchanged.
    EXPECT_EQ(ValuesOf(second, 2), secondValues);
    EXPECT_EQ(ValuesOf(third, 2), thirdValues);
}

TEST(SampleMemory, EditUndoAndRedoSequencesNeverLoseAStateToAReusedBuffer) {
    // Each edit builds new blocks (as effects do) over a document of a few
    // blocks; an edit after an undo drops the redo step, whose blocks the
    // pool then hands to the next edit. Every state the history keeps must
    // read back exactly, all the way down and up again.
    const int channels = 2;
    const std::int64_t length = 6 * kBlockFrames + 123;
    struct Range {
        std::int64_t from, to;
    };
    // The ranges a and b overlap between 50000 and 70000 and begin and end inside blocks, so edits
    // have to split spans and not just swap whole blocks.
    const Range a{1000, 70000}, b{50000, 150000}, whole{0, length};
    enum Op { Negate, Halve, Undo, Redo, Delete };
    struct Step {
        Op op;
        Range range;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"the same edit again after each undo", {{Negate, a}, {Undo, {}}, {Negate, a}, {Undo, {}}, {Negate, a}, {Undo, {}}, {Redo, {}}}},
        {"whole-document edits", {{Negate, whole}, {Undo, {}}, {Halve, whole}, {Undo, {}}, {Negate, whole}, {Halve, whole}}},
        {"overlapping edits undone and redone", {{Negate, a}, {Halve, b}, {Undo, {}}, {Undo, {}}, {Redo, {}}, {Halve, b}, {Negate, whole}, {Undo, {}}, {Negate, b}}},
        {"deletes between edits", {{Halve, whole}, {Delete, a}, {Undo, {}}, {Negate, b}, {Undo, {}}, {Undo, {}}, {Negate, whole}, {Delete, b}, {Halve, a}}},
    };
    const std::uint64_t reusedBefore = samplememory::GetCounts().reused;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> start(static_cast<std::size_t>(length * channels));
        // The factors used below, -1 and 0.5, are exact for these values, so states can be
        // compared for equality without a tolerance.
        for (std::size_t i = 0; i < start.size(); ++i) start[i] = static_cast<float>(i % 1000003) / 1000003.0f;
        AudioDocument doc;
        doc.Load(RopeOf(start, channels), channels, 44100, L"test");
        // The model: every state of the history, and how many are done.
        std::vector<std::vector<float>> states{start};
        // Index in states of what the document should show now. Entries after it are the redo
        // steps.
        std::size_t depth = 0;
        int n = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE("step " + std::to_string(++n));
            std::vector<float> next = states[depth];
            const std::int64_t len = static_cast<std::int64_t>(next.size()) / channels;
            // Ranges are clipped to the current length, which a delete shortens. In the last case
            // deleting b leaves 96731 frames, so a still fits whole. Undo and Redo carry an empty
            // range that goes unused.
            const std::int64_t from = std::min(step.range.from, len), to = std::min(step.range.to, len);
            if (step.op == Undo) {
                doc.Undo();
                --depth;
            } else if (step.op == Redo) {
                doc.Redo();
                ++depth;
            } else {
                doc.SetSelectionStart(from);
                doc.SetSelectionEnd(to);
                if (step.op == Delete) {
                    doc.DeleteSelection();
                    next.erase(next.begin() + from * channels, next.begin() + to * channels);
                } else {
                    const float factor = step.op == Negate ? -1.0f : 0.5f;
                    // Reads the selection out, changes the copy and builds a fresh rope from it.
                    // The blocks of the earlier state are never written, which is what lets the
                    // history keep them.
                    std::vector<float> part(static_cast<std::size_t>((to - from) * channels));
                    RopeRead(doc.samples(), channels, from, to - from, part.data());
                    for (float& v : part) v *= factor;
                    RopeBuilder builder(channels, to - from);
                    builder.Append(part.data(), to - from);
                    doc.ReplaceSelection(builder.Finish());
                    for (std::int64_t i = from * channels; i < to * channels; ++i)
                        next[static_cast<std::size_t>(i)] *= factor;
                }
                // An edit after an undo discards the redo states, as the document does. In the
                // first case the third step starts at depth 0 with two states: one is dropped, the
                // new one is added, and depth becomes 1.
                states.resize(depth + 1);
                states.push_back(std::move(next));
                ++depth;
            }
            ASSERT_EQ(ValuesOf(doc.samples(), channels), states[depth]);
        }
        // Goes back to the loaded state and then forward to the newest one, so states that no step
        // showed again are also compared after buffers have been reused.
        while (depth > 0) {
            doc.Undo();
            --depth;
            ASSERT_EQ(ValuesOf(doc.samples(), channels), states[depth]) << "undone to state " << depth;
        }
        while (depth + 1 < states.size()) {
            doc.Redo();
            ++depth;
            ASSERT_EQ(ValuesOf(doc.samples(), channels), states[depth]) << "redone to state " << depth;
        }
    }
    EXPECT_GT(samplememory::GetCounts().reused, reusedBefore) << "no edit reused a freed block's buffer";
}

TEST(SampleMemory, KeepsNoMoreThanWasOnceInUse) {
    // Empties the pool, so that kept bytes found later come from the rope freed below.
    samplememory::Trim();
    {
        const std::int64_t frames = 8 * kBlockFrames;
        std::vector<float> values(static_cast<std::size_t>(frames * 2), 0.25f);
        SampleRope rope = RopeOf(values, 2);
        // Frees the blocks, whose buffers then count as kept and no longer as live.
        rope = nullptr;
    }
    const samplememory::Counts counts = samplememory::GetCounts();
    EXPECT_GT(counts.keptBytes, 0u);
    EXPECT_LE(counts.keptBytes + counts.liveBytes, counts.peakBytes);
    samplememory::Trim();
    EXPECT_EQ(samplememory::GetCounts().keptBytes, 0u);
    EXPECT_EQ(samplememory::GetCounts().kept, 0u);
}

TEST(SampleMemory, KeepsWhatTheOpenDocumentsEditsReuseAndGivesTheRestBackWhenItCloses) {
    // A document larger than what the pool keeps at rest, edited as a whole:
    // the edit after an undo drops the redo step, whose buffers stay kept for
    // the next edit while the document is open; closing it gives back all
    // but kKeptAtRestBytes.
    samplememory::Trim();
    // Blocks held elsewhere in the process may already be live, so the test asks for a return to
    // this figure and not to zero.
    const std::size_t liveBefore = samplememory::GetCounts().liveBytes;
    const int channels = 2;
    // Exceeds the resting limit by 16 MiB, so a pool that kept all of one state after closing
    // would fail the last check.
    const std::size_t bytes = samplememory::kKeptAtRestBytes + (16 << 20);
    const std::int64_t frames = static_cast<std::int64_t>(bytes / sizeof(float)) / channels;
    auto negated = [&](const SampleRope& rope) {
        std::vector<float> values = ValuesOf(rope, channels);
        for (float& v : values) v = -v;
        return RopeOf(values, channels);
    };
    {
        std::vector<float> start(static_cast<std::size_t>(frames * channels));
        for (std::size_t i = 0; i < start.size(); ++i) start[i] = static_cast<float>(i % 4099);
        AudioDocument doc;
        doc.Load(RopeOf(start, channels), channels, 44100, L"test");
        doc.SetSelectionStart(0);
        doc.SetSelectionEnd(frames);
        doc.ReplaceSelection(negated(doc.samples()));
        doc.Undo();
        // The argument is built first, while the redo step still holds its blocks, so three full
        // states are live for a moment. The replacement then drops the old redo step, leaving two
        // states live and about one kept.
        doc.ReplaceSelection(negated(doc.samples()));
        const samplememory::Counts open = samplememory::GetCounts();
        EXPECT_GE(open.keptBytes, bytes / 2) << "the dropped redo step's memory was not kept for the next edit";
        EXPECT_LE(open.keptBytes, open.liveBytes);
        std::vector<float> expected = start;
        // Zeros become negative zeros here, which still compare equal to zero.
        for (float& v : expected) v = -v;
        ASSERT_EQ(ValuesOf(doc.samples(), channels), expected);
        doc.Undo();
        ASSERT_EQ(ValuesOf(doc.samples(), channels), start);
    }
    const samplememory::Counts closed = samplememory::GetCounts();
    EXPECT_EQ(closed.liveBytes, liveBefore);
    EXPECT_LE(closed.keptBytes, samplememory::kKeptAtRestBytes) << "the closed document's memory was kept";
    samplememory::Trim();
}

// --- Worker threads ---------------------------------------------------------

TEST(WorkerThreads, FollowTheProcessAffinityMask) {
    DWORD_PTR process = 0, system = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
    // Must come after the original mask is read and before any change. A failed assertion returns
    // from the test early, and the guard restores the mask on that path too.
    const TScopeGuard restore([&] { SetProcessAffinityMask(GetCurrentProcess(), process); });
    // Masks of 1, 2, 3, 5 cores and every core of the machine (as far as it
    // has them).
    std::vector<DWORD_PTR> masks;
    // Takes the lowest cores present in the system mask, which may have gaps: for binary 1011,
    // three cores give bits 0, 1 and 3. A count the machine cannot supply is left out.
    for (int cores : {1, 2, 3, 5}) {
        DWORD_PTR mask = 0;
        int taken = 0;
        for (int bit = 0; bit < 64 && taken < cores; ++bit)
            if (system & (DWORD_PTR{1} << bit)) {
                mask |= DWORD_PTR{1} << bit;
                ++taken;
            }
        if (taken == cores) masks.push_back(mask);
    }
    masks.push_back(system);
    for (DWORD_PTR mask : masks) {
        ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), mask));
        const int cores = std::popcount(static_cast<std::uint64_t>(mask));
        SCOPED_TRACE(std::to_string(cores) + " cores");
        EXPECT_EQ(UsableCores(), cores);
        // One core is left for the calling thread. On 5 cores both requests give 4, on 8 cores
        // they give 4 and 7, and on a single core there are no helpers.
        EXPECT_EQ(HelperThreads(4), std::min(4, cores - 1));
        EXPECT_EQ(HelperThreads(7), std::min(7, cores - 1));
        // The blocks of a long builder come out right however many helpers
        // prepare them (none on one core).
        const std::int64_t frames = 40 * kBlockFrames + 7;
        std::vector<float> values(static_cast<std::size_t>(frames * 2));
        // The factor differs between masks of different sizes, so nonzero samples left in a reused
        // buffer by such a pass would not match.
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i % 7919) * (cores + 1.0f);
        RopeBuilder builder(2, frames);
        for (std::int64_t at = 0; at < frames; at += 5000)
            builder.Append(values.data() + at * 2, std::min<std::int64_t>(5000, frames - at));
        EXPECT_EQ(ValuesOf(builder.Finish(), 2), values);
    }
}

TEST(WorkerThreads, ThePrefetcherNeverWaitsForItsWorkers) {
    // Workers that make nothing (a quota of none, as when they get no core):
    // Take answers at once with nothing, and the builder makes its own.
    BlockPrefetcher prefetcher(1 << 16, 0, 2, 2);
    // The workers do exist, so the empty answers below come from their having made nothing.
    EXPECT_EQ(prefetcher.workers(), 2);
    // Goes one call past kStarvedMisses, so the answer is checked up to that count and beyond it.
    // No block will ever arrive, so a Take that waited for one would hang the test.
    for (int i = 0; i < BlockPrefetcher::kStarvedMisses + 1; ++i) EXPECT_FALSE(prefetcher.Take());
}
