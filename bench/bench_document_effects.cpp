// Times effects applied to a whole 10-minute stereo 44.1 kHz document through
// the editor (IAudioEditor2Transform: read from the document's blocks, built
// into new ones, one undo step) beside the same effect on a copy of the same
// samples held in one array (the effects core alone, as bench_effects times
// it, plus the copy: the document too keeps the old audio for undo and makes
// new memory for the result), best of 3 each. The difference is what the
// document's blocks cost; the goal is that they add at most a quarter to the
// array's time (or 0.1 s on the cheapest effects), so that the SoX comparison
// of bench_effects holds for the document.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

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
    std::function<void(IAudioEditor2Transform&)> document;
    std::function<std::unique_ptr<dsp::Processor>()> core;
};

std::vector<Bench> Benches() {
    const dsp::AudioFormat f = kFormat;
    return {
        {"amplify 200", [](auto& t) { t.ApplyAmplify(200); }, [=] { return dsp::MakeAmplify(f, 200); }},
        {"invert", [](auto& t) { t.ApplyInvert(); }, [=] { return dsp::MakeInvert(f); }},
        {"fade in", [](auto& t) { t.ApplyFade(0, 100); }, [=] { return dsp::MakeFade(f, 0, 100); }},
        {"normalize 100", [](auto& t) { t.ApplyNormalize(100, -1); },
         [=] { return dsp::MakeNormalize(f, 100, -1); }},
        {"reverse", [](auto& t) { t.ApplyReverse(); }, [=] { return dsp::MakeReverse(f); }},
        {"high-pass 200", [](auto& t) { t.ApplyHighPass(200, 100); },
         [=] { return dsp::MakeHighPass(f, {200, 100}); }},
        {"echo 200/70/40", [](auto& t) { t.ApplyEcho(200, 70, 40); },
         [=] { return dsp::MakeEcho(f, {200, 70, 40}); }},
        {"compressor -10/50", [](auto& t) { t.ApplyCompressor(-10, 50, 100); },
         [=] { return dsp::MakeCompressor(f, {-10, 50, 100}); }},
        {"speed 200", [](auto& t) { t.ApplySpeedChange(200); }, [=] { return dsp::MakeSpeedChange(f, 200); }},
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

}  // namespace

// With an argument, only the effects whose name contains it run.
int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    std::printf("Effects on a %g-minute stereo %d Hz document, best of 3.\n", kSeconds / 60, kRate);
    const SampleArray signal = MakeSignal();
    TAudioEditor2 editor;
    editor.NewFile(kRate, kChannels);
    editor.InsertSamples(signal);
    std::printf("\n%-20s %10s %10s %9s %9s  %s\n", "effect", "document s", "array s", "x real", "added",
                "goal");
    int missed = 0;
    for (const Bench& b : Benches()) {
        if (std::string(b.name).find(only) == std::string::npos) continue;
        double document = 1e30, array = 1e30;
        for (int i = 0; i < 3; ++i) {
            auto& pos = editor.GetPosition();
            pos.SetSelectionActive(true);
            pos.SetSelectionStart(0);
            pos.SetSelectionEnd(pos.GetLength());
            document = std::min(document, Seconds([&] { b.document(editor.GetTransform()); }));
            editor.Undo();
            auto effect = b.core();
            array = std::min(array, Seconds([&] {
                SampleArray data = signal;
                effect->ApplyWhole(data);
            }));
        }
        const double added = document - array;
        const bool met = added <= std::max(0.25 * array, 0.1);
        missed += !met;
        std::printf("%-20s %10.2f %10.2f %9.0f %8.0f%%  %s\n", b.name, document, array, kSeconds / document,
                    100 * added / array, met ? "met" : "NOT MET");
        std::fflush(stdout);
    }
    std::printf("\n%d goal(s) not met.\n", missed);
    return 0;
}
