// Play start: the time from TPlaybackEngine::Start, and from the editor
// control's Play, to play state 1, which the worker sets as soon as the first
// buffer is queued on the device, median and worst of 20 starts of a
// 10-second stereo document at 44.1 kHz on the default device; the goal is
// under 100 ms. Also the time Start and Play take to return.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/editor/audioeditor.h"
#include "engine/playback/playbackengine.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Report(const char* what, int starts, const std::vector<double>& toReturn, const std::vector<double>& toPlaying) {
    std::printf("play start through %s (to state 1 = first buffer queued), %d starts:\n", what, starts);
    std::printf("  call returns     median %7.2f ms  worst %7.2f ms\n", Median(toReturn),
                *std::max_element(toReturn.begin(), toReturn.end()));
    std::printf("  state 1          median %7.2f ms  worst %7.2f ms  (goal < 100 ms: %s)\n", Median(toPlaying),
                *std::max_element(toPlaying.begin(), toPlaying.end()), Median(toPlaying) < 100 ? "met" : "NOT MET");
}

}  // namespace

int main() {
    constexpr int kRate = 44100, kStarts = 20;
    const std::int64_t frames = kRate * 10;
    SampleArray samples(static_cast<std::size_t>(frames) * 2, 0.25f);
    TPlaybackEngine engine;
    std::vector<double> toReturn, toPlaying;
    try {
        for (int i = 0; i < kStarts; ++i) {
            const auto start = Clock::now();
            engine.Start(
                [&](std::int64_t position, std::int64_t count, float* out) {
                    std::copy_n(samples.begin() + position * 2, count * 2, out);
                },
                kRate, 2, {0, frames, false});
            toReturn.push_back(Ms(Clock::now() - start));
            while (engine.State() != kPlayPlaying && Clock::now() - start < std::chrono::seconds(5)) Sleep(0);
            toPlaying.push_back(Ms(Clock::now() - start));
            engine.Stop();
        }
    } catch (const EAudioError& error) {
        std::fwprintf(stderr, L"playback: %ls\n", error.Message().c_str());
        return 1;
    }
    Report("the engine's Start", kStarts, toReturn, toPlaying);

    // The same through the editor control, which hands the engine its
    // document.
    TAudioEditor2 editor;
    toReturn.clear();
    toPlaying.clear();
    try {
        editor.NewFile(kRate, 2);
        editor.InsertSamples(samples);
        editor.GetPosition().SetCursorPosition(0);
        for (int i = 0; i < kStarts; ++i) {
            const auto start = Clock::now();
            editor.Play(1);
            toReturn.push_back(Ms(Clock::now() - start));
            while (editor.PlayState() != kPlayPlaying && Clock::now() - start < std::chrono::seconds(5)) Sleep(0);
            toPlaying.push_back(Ms(Clock::now() - start));
            editor.Stop();
        }
    } catch (const EAudioError& error) {
        std::fwprintf(stderr, L"editor playback: %ls\n", error.Message().c_str());
        return 1;
    }
    Report("the editor's Play", kStarts, toReturn, toPlaying);
    return 0;
}
