// Times effects applied to a whole 10-minute stereo 44.1 kHz document through
// the editor (IAudioEditor2Transform: read from the document's blocks, built
// into new ones, one undo step) beside the same effect on a copy of the same
// samples held in one array, best of 3 each: the effects core alone on the
// array as bench_effects times it ("effect s"), and with the copy of the
// array made inside the timing ("array s": the document too keeps the old
// audio for undo and needs memory for the result). Goals: the document costs
// at most three times the effect alone, and adds at most a quarter to the
// array's time (or 0.1 s on the cheapest effects; invert at most 15 %), so
// that the SoX comparison of bench_effects holds for the document.
//
// "first s" is the first of the three applications: the first effect of the
// run writes its result into fresh memory (the document's own and nothing
// freed yet), whose pages are faulted in as it goes; later ones write into
// the memory of results undone and dropped. The first effect of the run gets
// a row of its own with the same goal.
//
// Then where the document's time goes for invert: reading the selection
// from the blocks, the effect on the chunks, building the result into
// blocks (in fresh memory, and in memory a freed result left), and undo.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/document/sampleblocks.h"
#include "engine/document/samplememory.h"
#include "engine/editor/audioeditor.h"
#include "engine/dsp/filters.h"
#include "engine/dsp/delays.h"
#include "engine/dsp/levels.h"
#include "engine/dsp/dynamics.h"
#include "engine/dsp/timepitch.h"

namespace {

constexpr int kRate = 44100, kChannels = 2;
constexpr double kSeconds = 600;
const dsp::AudioFormat kFormat{kRate, kChannels};

struct Bench {
    const char* name;
    // The goal of "added", as a share of the array's time.
    double maxAdded;
    std::function<void(IAudioEditor2Transform&)> document;
    std::function<std::unique_ptr<dsp::Processor>()> core;
};

std::vector<Bench> Benches() {
    const dsp::AudioFormat f = kFormat;
    return {
        {"amplify 200", 0.25, [](auto& t) { t.ApplyAmplify(200); }, [=] { return dsp::MakeAmplify(f, 200); }},
        {"invert", 0.15, [](auto& t) { t.ApplyInvert(); }, [=] { return dsp::MakeInvert(f); }},
        {"fade in", 0.25, [](auto& t) { t.ApplyFade(0, 100); }, [=] { return dsp::MakeFade(f, 0, 100); }},
        {"normalize 100", 0.25, [](auto& t) { t.ApplyNormalize(100, -1); },
         [=] { return dsp::MakeNormalize(f, 100, -1); }},
        {"reverse", 0.25, [](auto& t) { t.ApplyReverse(); }, [=] { return dsp::MakeReverse(f); }},
        {"high-pass 200", 0.25, [](auto& t) { t.ApplyHighPass(200, 100); },
         [=] { return dsp::MakeHighPass(f, {200, 100}); }},
        {"echo 200/70/40", 0.25, [](auto& t) { t.ApplyEcho(200, 70, 40); },
         [=] { return dsp::MakeEcho(f, {200, 70, 40}); }},
        {"compressor -10/50", 0.25, [](auto& t) { t.ApplyCompressor(-10, 50, 100); },
         [=] { return dsp::MakeCompressor(f, {-10, 50, 100}); }},
        {"speed 200", 0.25, [](auto& t) { t.ApplySpeedChange(200); }, [=] { return dsp::MakeSpeedChange(f, 200); }},
    };
}

SampleArray MakeSignal() {
    const std::size_t frames = std::size_t(kSeconds * kRate);
    SampleArray s(frames * kChannels);
    std::mt19937 gen(1);
    std::uniform_real_distribution<float> noise(-0.1f, 0.1f);
    for (std::size_t n = 0; n < frames; ++n) {
        const double t = double(n) / kRate;
        const double tone = 0.3 * std::sin(2 * std::numbers::pi * 220 * t);
        for (int c = 0; c < kChannels; ++c) s[n * kChannels + std::size_t(c)] = float(tone) + noise(gen);
    }
    return s;
}

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Where the time of invert on the whole document goes, each part timed
// alone (best of 3).
void Split(TAudioEditor2& editor, const SampleArray& signal) {
    const std::int64_t frames = static_cast<std::int64_t>(signal.size()) / kChannels;
    const SampleRope rope = editor.document().samples();
    constexpr std::int64_t kChunk = 65536;
    double read = 1e30, effect = 1e30, fresh = 1e30, reused = 1e30, undo = 1e30;
    for (int i = 0; i < 3; ++i) {
        FloatArray chunk(static_cast<std::size_t>(kChunk * kChannels)), out;
        read = std::min(read, Seconds([&] {
            RopeReader reader(rope, kChannels);
            while (reader.Read(chunk.data(), kChunk)) {
            }
        }));
        auto invert = dsp::MakeInvert(kFormat);
        effect = std::min(effect, Seconds([&] {
            for (std::int64_t at = 0; at < frames; at += kChunk) {
                const std::size_t n = static_cast<std::size_t>(std::min(kChunk, frames - at) * kChannels);
                out.clear();
                invert->Process(std::span<const float>(signal.data() + at * kChannels, n), out);
            }
        }));
        // Blocks in fresh memory (none kept to take), then in the memory of
        // the blocks just freed.
        samplememory::Trim();
        for (double* best : {&fresh, &reused}) {
            SampleRope built;
            *best = std::min(*best, Seconds([&] {
                RopeBuilder builder(kChannels, frames);
                for (std::int64_t at = 0; at < frames; at += kChunk)
                    builder.Append(signal.data() + at * kChannels, std::min(kChunk, frames - at));
                built = builder.Finish();
            }));
        }
        auto& pos = editor.GetPosition();
        pos.SetSelectionActive(true);
        pos.SetSelectionStart(0);
        pos.SetSelectionEnd(pos.GetLength());
        editor.GetTransform().ApplyInvert();
        undo = std::min(undo, Seconds([&] { editor.Undo(); }));
    }
    std::printf("\nwhere invert's time goes: read %.3f s, effect %.3f s, blocks %.3f s (in memory freed before: %.3f s), undo %.4f s\n",
                read, effect, fresh, reused, undo);
}

}  // namespace

// With an argument, only the effects whose name contains it run.
int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    std::printf("Effects on a %g-minute stereo %d Hz document, best of 3.\n", kSeconds / 60, kRate);
    const SampleArray signal = MakeSignal();
    TAudioEditor2 editor;
    editor.NewFile(kRate, kChannels);
    editor.InsertSamples(signal);
    std::printf("\n%-20s %10s %9s %9s %9s %9s %9s %8s  %s\n", "effect", "document s", "first s", "effect s",
                "array s", "x real", "x effect", "added", "goal (x effect <= 3, added)");
    int missed = 0;
    const char* firstName = nullptr;
    double firstDocument = 0, firstAlone = 0;
    for (const Bench& b : Benches()) {
        if (std::string(b.name).find(only) == std::string::npos) continue;
        double document = 1e30, first = 0, alone = 1e30, array = 1e30;
        for (int i = 0; i < 3; ++i) {
            auto& pos = editor.GetPosition();
            pos.SetSelectionActive(true);
            pos.SetSelectionStart(0);
            pos.SetSelectionEnd(pos.GetLength());
            const double seconds = Seconds([&] { b.document(editor.GetTransform()); });
            if (i == 0) first = seconds;
            document = std::min(document, seconds);
            editor.Undo();
            auto effect = b.core();
            SampleArray copy = signal;
            alone = std::min(alone, Seconds([&] { effect->ApplyWhole(copy); }));
            effect = b.core();
            array = std::min(array, Seconds([&] {
                SampleArray data = signal;
                effect->ApplyWhole(data);
            }));
        }
        const double added = document - array;
        const bool met = document <= 3 * alone && added <= std::max(b.maxAdded * array, 0.1);
        missed += !met;
        std::printf("%-20s %10.3f %9.3f %9.3f %9.3f %9.0f %9.2f %7.0f%%  %s (%.0f %%)\n", b.name, document, first, alone,
                    array, kSeconds / document, document / alone, 100 * added / array, met ? "met" : "NOT MET",
                    100 * b.maxAdded);
        std::fflush(stdout);
        if (!firstName) {
            firstName = b.name;
            firstDocument = first;
            firstAlone = alone;
        }
    }
    if (firstName) {
        const bool met = firstDocument <= 3 * firstAlone;
        missed += !met;
        std::printf("\nfirst effect of the run (%s, into fresh memory): %.3f s, %.2f x effect  %s (x effect <= 3)\n",
                    firstName, firstDocument, firstDocument / firstAlone, met ? "met" : "NOT MET");
    }
    if (std::string("invert").find(only) != std::string::npos) Split(editor, signal);
    std::printf("\n%d goal(s) not met.\n", missed);
    return 0;
}
