// The waveform summaries: minimum and maximum of any range read through the
// summaries equal a brute-force scan of the samples, also after edits; an
// edit leaves the summaries of the blocks it did not touch alone; the work
// per pixel column is bounded whatever the column spans.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/document/audiodocument.h"
#include "engine/editor/waveformsummary.h"

namespace {

SampleRope NoiseRope(int channels, std::int64_t frames, unsigned seed, std::int64_t expected = 0) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> values(static_cast<std::size_t>(frames * channels));
    for (float& v : values) v = value(random);
    RopeBuilder builder(channels, expected);
    builder.Append(values.data(), frames);
    return builder.Finish();
}

// Checks random ranges (and the ragged ones around group edges) against a
// scan of the samples.
void ExpectSummaryMatches(const SampleRope& rope, int channels, unsigned seed) {
    const std::int64_t length = RopeLength(rope);
    ASSERT_GT(length, 0);
    std::vector<float> all(static_cast<std::size_t>(length * channels));
    RopeRead(rope, channels, 0, length, all.data());
    std::mt19937 random(seed);
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges = {
        {0, length}, {0, 1}, {length - 1, length}, {127, 129}, {128, 4096}, {4095, 131073}};
    for (int i = 0; i < 60; ++i) {
        std::int64_t a = std::uniform_int_distribution<std::int64_t>(0, length - 1)(random);
        std::int64_t b = std::uniform_int_distribution<std::int64_t>(a + 1, length)(random);
        ranges.push_back({a, b});
    }
    SummaryReader reader(rope, channels, 0, length);
    std::vector<float> mins(static_cast<std::size_t>(channels)), maxs(mins);
    for (auto [a, b] : ranges) {
        a = std::min(a, length - 1), b = std::clamp(b, a + 1, length);
        reader.Range(a, b, mins.data(), maxs.data());
        for (int c = 0; c < channels; ++c) {
            float lo = 1e9f, hi = -1e9f;
            for (std::int64_t f = a; f < b; ++f) {
                lo = std::min(lo, all[static_cast<std::size_t>(f * channels + c)]);
                hi = std::max(hi, all[static_cast<std::size_t>(f * channels + c)]);
            }
            ASSERT_EQ(mins[static_cast<std::size_t>(c)], lo) << "range " << a << ".." << b << " channel " << c;
            ASSERT_EQ(maxs[static_cast<std::size_t>(c)], hi) << "range " << a << ".." << b << " channel " << c;
        }
    }
}

TEST(WaveformSummary, RangesEqualAScanOfTheSamples) {
    struct Case {
        int channels;
        std::int64_t frames, expected;
    };
    // Short blocks, large blocks with a short last one, one to three
    // channels (the vector path and the plain one).
    for (const Case& c : {Case{1, 100000, 0}, Case{2, 300001, 4000000}, Case{3, 70000, 0}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.frames << " frames");
        ExpectSummaryMatches(NoiseRope(c.channels, c.frames, 7, c.expected), c.channels, 11);
    }
}

TEST(WaveformSummary, StaysRightThroughEdits) {
    AudioDocument doc;
    doc.Load(NoiseRope(2, 400000, 1, 4000000), 2, 44100, L"noise");
    auto select = [&](std::int64_t a, std::int64_t b) {
        doc.SetCursor(a);
        doc.SetSelectionEnd(b);
    };
    select(1000, 90000);
    doc.DeleteSelection();
    doc.SetCursor(50000);
    doc.InsertAtCursor(NoiseRope(2, 33333, 2));
    select(200000, 260000);
    doc.SilenceSelection();
    select(10, 5000);
    doc.MixIntoSelection(NoiseRope(2, 7000, 3), 50.0f, 50.0f);
    select(300000, 300500);
    doc.ReplaceSelection(NoiseRope(2, 10, 4));
    ExpectSummaryMatches(doc.samples(), 2, 5);
    doc.Undo();
    doc.Undo();
    ExpectSummaryMatches(doc.samples(), 2, 6);
}

TEST(WaveformSummary, SlackWidensWithinTheDocumentOnly) {
    // Quiet noise with one loud click, which an edit then removes.
    const std::int64_t frames = 1000000, click = 600123;
    std::mt19937 random(31);
    std::uniform_real_distribution<float> value(-0.1f, 0.1f);
    std::vector<float> values(static_cast<std::size_t>(frames));
    for (float& v : values) v = value(random);
    values[static_cast<std::size_t>(click)] = 1.0f;
    RopeBuilder builder(1, frames);
    builder.Append(values.data(), frames);
    AudioDocument doc;
    doc.Load(builder.Finish(), 1, 44100, L"click");
    doc.SetCursor(click - 5);
    doc.SetSelectionEnd(click + 5);
    doc.DeleteSelection();
    const std::int64_t length = doc.length();
    std::vector<float> all(static_cast<std::size_t>(length));
    RopeRead(doc.samples(), 1, 0, length, all.data());

    SummaryReader reader(doc.samples(), 1, 0, length);
    for (std::int64_t width : {std::int64_t{300}, std::int64_t{5000}, std::int64_t{200000}}) {
        const std::int64_t slack = width / 2;
        for (std::int64_t a = 0; a < length; a += width) {
            const std::int64_t b = std::min(length, a + width);
            float lo, hi;
            reader.Range(a, b, &lo, &hi, slack);
            // At least the range itself, at most the range widened by slack.
            const auto inner = std::minmax_element(all.begin() + a, all.begin() + b);
            const auto outer = std::minmax_element(all.begin() + std::max<std::int64_t>(0, a - slack),
                                                   all.begin() + std::min(length, b + slack));
            ASSERT_LE(lo, *inner.first) << a;
            ASSERT_GE(hi, *inner.second) << a;
            ASSERT_GE(lo, *outer.first) << a;
            ASSERT_LE(hi, *outer.second) << a;
            ASSERT_LT(hi, 0.5f) << "the removed click shows at " << a;
        }
    }
}

TEST(WaveformSummary, AnEditMakesSummariesOnlyForItsNewBlocks) {
    AudioDocument doc;
    doc.Load(NoiseRope(1, 2000000, 9, 2000000), 1, 44100, L"noise");
    BuildSummaries(doc.samples());
    std::vector<const SampleBlock*> before;
    RopeVisit(doc.samples(), 0, doc.length(), [&](const SampleSpan& s) {
        EXPECT_TRUE(s.block->HasSummary());
        before.push_back(s.block.get());
        return true;
    });
    doc.SetCursor(1000000);
    doc.InsertAtCursor(NoiseRope(1, 500, 10));
    int fresh = 0, kept = 0;
    RopeVisit(doc.samples(), 0, doc.length(), [&](const SampleSpan& s) {
        if (s.block->HasSummary())
            ++kept;
        else
            ++fresh;
        return true;
    });
    EXPECT_EQ(fresh, 1);  // only the inserted block waits for its summary
    EXPECT_GE(kept, static_cast<int>(before.size()));
    ExpectSummaryMatches(doc.samples(), 1, 12);
}

TEST(WaveformSummary, WorkPerColumnIsBoundedAtAnyZoom) {
    // Twenty minutes of one shared block of noise: the reader sees a long
    // rope of real (not silent) blocks.
    const SampleRope minute = NoiseRope(2, 60 * 44100, 21, 60 * 44100);
    RopeBuilder builder(2);
    for (int i = 0; i < 20; ++i) builder.AppendRope(minute);
    const SampleRope rope = builder.Finish();
    const std::int64_t length = RopeLength(rope);
    std::vector<float> mins(2), maxs(2);
    for (std::int64_t span : {length, length / 7, std::int64_t{441000}, std::int64_t{44100}}) {
        SummaryReader reader(rope, 2, 0, span);
        std::int64_t worst = 0;
        const int columns = 1000;
        for (int x = 0; x < columns; ++x) {
            const std::int64_t a = x * span / columns, b = (x + 1) * span / columns;
            const std::int64_t before = reader.work();
            reader.Range(a, b, mins.data(), maxs.data());
            worst = std::max(worst, reader.work() - before);
        }
        // Ragged ends of at most two spans a column: frames below one group
        // and a few dozen entries of each level.
        EXPECT_LE(worst, 800) << "columns of " << span / columns << " frames";
    }
}

}  // namespace
