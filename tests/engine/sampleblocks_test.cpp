// The sample storage: ropes of spans over shared immutable blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/document/sampleblocks.h"

namespace {

SampleRope RopeOf(const std::vector<float>& values, int channels) {
    RopeBuilder builder(channels);
    builder.Append(values.data(), static_cast<std::int64_t>(values.size()) / channels);
    return builder.Finish();
}

std::vector<float> ValuesOf(const SampleRope& rope, int channels) {
    std::vector<float> out(static_cast<std::size_t>(RopeLength(rope) * channels));
    RopeRead(rope, channels, 0, RopeLength(rope), out.data());
    return out;
}

std::set<const SampleBlock*> BlocksOf(const SampleRope& rope) {
    std::set<const SampleBlock*> blocks;
    RopeVisit(rope, 0, RopeLength(rope), [&](const SampleSpan& s) {
        blocks.insert(s.block.get());
        return true;
    });
    return blocks;
}

int Depth(const RopeNode* node) {
    return node ? 1 + std::max(Depth(node->left.get()), Depth(node->right.get())) : 0;
}

}  // namespace

TEST(SampleRope, BuilderMakesFullBlocksAndAShortLastOne) {
    const std::int64_t frames = kBlockFrames * 2 + 100;
    std::vector<float> values(static_cast<std::size_t>(frames * 2));
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i);
    const SampleRope rope = RopeOf(values, 2);
    EXPECT_EQ(RopeLength(rope), frames);
    EXPECT_EQ(RopeSpanCount(rope), 3);
    EXPECT_EQ(ValuesOf(rope, 2), values);
    std::vector<std::int64_t> sizes;
    for (const SampleBlock* b : BlocksOf(rope)) sizes.push_back(b->frames());
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::int64_t>{100, kBlockFrames, kBlockFrames}));
}

TEST(SampleRope, RandomReplacementsMatchAPlainArrayAndCopyNoSamples) {
    const int channels = 2;
    std::vector<float> model(static_cast<std::size_t>(5 * kBlockFrames * channels));
    for (std::size_t i = 0; i < model.size(); ++i) model[i] = static_cast<float>(i);
    SampleRope rope = RopeOf(model, channels);
    const std::set<const SampleBlock*> original = BlocksOf(rope);
    std::uint32_t seed = 7;
    auto next = [&](std::int64_t n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::int64_t>((seed >> 4) % static_cast<std::uint32_t>(std::max<std::int64_t>(1, n)));
    };
    for (int step = 0; step < 400; ++step) {
        const std::int64_t length = RopeLength(rope);
        const std::int64_t from = next(length + 1), to = from + next(length - from + 1);
        const std::int64_t a = next(length + 1), b = a + next(std::min<std::int64_t>(length - a, 3 * kBlockFrames) + 1);
        // Replace [from, to) by a slice [a, b) of the rope itself.
        const SampleRope slice = RopeSlice(rope, a, b);
        rope = RopeReplace(rope, from, to, slice);
        std::vector<float> piece(model.begin() + a * channels, model.begin() + b * channels);
        model.erase(model.begin() + from * channels, model.begin() + to * channels);
        model.insert(model.begin() + from * channels, piece.begin(), piece.end());
        ASSERT_EQ(RopeLength(rope), static_cast<std::int64_t>(model.size()) / channels) << "step " << step;
        if (step % 40 == 0) {
            ASSERT_EQ(ValuesOf(rope, channels), model) << "step " << step;
        }
    }
    EXPECT_EQ(ValuesOf(rope, channels), model);
    for (const SampleBlock* b : BlocksOf(rope)) EXPECT_TRUE(original.count(b)) << "edits made a new block";
    EXPECT_LT(Depth(rope.get()), 4 * static_cast<int>(std::log2(RopeSpanCount(rope) + 1)) + 8)
        << "the tree stays balanced";
}

TEST(SampleRope, ReaderDeliversAnyRangeInPieces) {
    std::vector<float> values(static_cast<std::size_t>(3 * kBlockFrames));
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i);
    const SampleRope rope = RopeOf(values, 1);
    const std::int64_t from = kBlockFrames - 7, count = kBlockFrames + 20;
    RopeReader reader(rope, 1, from, count);
    std::vector<float> got, piece(1000);
    while (std::int64_t n = reader.Read(piece.data(), 1000)) got.insert(got.end(), piece.begin(), piece.begin() + n);
    EXPECT_EQ(got, std::vector<float>(values.begin() + from, values.begin() + from + count));
    EXPECT_EQ(reader.position(), from + count);
}

TEST(SampleRope, SilenceCostsNoSampleMemory) {
    const SampleRope silence = RopeSilence(2, 10 * kBlockFrames + 3);
    EXPECT_EQ(RopeLength(silence), 10 * kBlockFrames + 3);
    const auto blocks = BlocksOf(silence);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_TRUE((*blocks.begin())->silent());
    std::vector<float> out(200, 1.0f);
    RopeRead(silence, 2, 5 * kBlockFrames - 50, 100, out.data());
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
}

TEST(SampleRope, PrefetchedBlocksHoldExactlyWhatWasAppended) {
    // Long enough for the builder to prepare its blocks on worker threads.
    const std::int64_t frames = 80 * kBlockFrames + 5;
    RopeBuilder builder(2, frames);
    std::vector<float> values(static_cast<std::size_t>(frames * 2));
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i % 9973) - 4000.0f;
    // Pieces of an odd size, so that block boundaries fall inside them.
    for (std::int64_t at = 0; at < frames; at += 1153)
        builder.Append(values.data() + at * 2, std::min<std::int64_t>(1153, frames - at));
    const SampleRope rope = builder.Finish();
    EXPECT_EQ(RopeSpanCount(rope), 81);
    EXPECT_EQ(ValuesOf(rope, 2), values);
}

TEST(SampleRope, LongAudioGetsLargerBlocksSoThatAnHourStaysAFewHundredBlocks) {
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
    EXPECT_LE((hour + kMaxBlockFrames - 1) / kMaxBlockFrames, 256);
}
