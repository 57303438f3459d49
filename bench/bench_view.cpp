// The editor control's display: the cost of drawing a 60-minute stereo
// document beside a 1-minute one, the cost of the waveform summaries beside
// decoding the file, the spectral view's first and cached draw, and one feed
// of the frequency analysis window (8192 frames from the hour, analysed at
// 4096 and drawn in the "Fire" view at 550 x 300) beside one frame at 60 Hz.
//
// Run by bench/view.sh inside build/bench-data/view, where it makes its
// input files once (60 minutes and 1 minute of 16-bit stereo WAV at
// 44.1 kHz). Every figure of the display is the median of several full
// redraws (paint into the off-screen picture and copy to the window) of a
// 1000 x 300 control on a shown form.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <vector>

#include "engine/document/audiodecoder.h"
#include "engine/editor/audioeditor.h"
#include "engine/editor/audiovisualization.h"
#include "engine/document/audioencoders.h"
#include "engine/document/pendingfile.h"
#include "engine/editor/waveformsummary.h"
#include "platform/controls/forms.h"
#include "platform/controls/testseams.h"

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr std::int64_t kLongFrames = 60LL * 60 * kRate;
constexpr std::int64_t kShortFrames = 60LL * kRate;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kRuns = 15;

double Now() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A tone sweeping slowly with a little noise: every pixel column differs.
void WriteSignal(const std::wstring& path, std::int64_t frames) {
    if (std::filesystem::exists(path)) return;
    PendingFile file(path);
    std::unique_ptr<AudioEncoder> encoder =
        CreateWavEncoder(file, WavOutputFormat{kRate, kChannels, 16}, kRate, kChannels);
    std::vector<float> chunk(static_cast<std::size_t>(kRate * kChannels));
    std::uint32_t noise = 1;
    for (std::int64_t at = 0; at < frames; at += kRate) {
        const std::int64_t n = std::min<std::int64_t>(kRate, frames - at);
        for (std::int64_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(at + i) / kRate;
            const double level = 0.3 + 0.3 * std::sin(t * 0.05);
            noise = noise * 1664525u + 1013904223u;
            const float n1 = static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
            chunk[static_cast<std::size_t>(2 * i)] =
                static_cast<float>(level * std::sin(2 * std::numbers::pi * (220 + 20 * std::sin(t)) * t)) + 0.05f * n1;
            chunk[static_cast<std::size_t>(2 * i + 1)] =
                static_cast<float>(level * std::sin(2 * std::numbers::pi * 330 * t)) - 0.05f * n1;
        }
        encoder->Write(chunk.data(), n);
    }
    encoder->Finish();
    encoder.reset();
    file.Commit(true);
}

// The median milliseconds of a full redraw of the editor's window.
double RedrawMs(TAudioEditor2* editor, int runs = kRuns) {
    editor->UpdateView();  // warm: buffers and caches
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = Now();
        editor->UpdateView();
        GdiFlush();
        times.push_back((Now() - start) * 1000.0);
    }
    return Median(times);
}

void Verdict(const char* what, double hourMs, double minuteMs) {
    const double ratio = hourMs / std::max(minuteMs, 1e-6);
    std::printf("  %-22s 60 min %7.2f ms   1 min %7.2f ms   ratio %5.2f (goal <= 1.5: %s)   one frame at 60 Hz: %.1f ms\n",
                what, hourMs, minuteMs, ratio, ratio <= 1.5 ? "met" : "NOT MET", kFrameMs);
}

}  // namespace

int main() {
    try {
        WriteSignal(L"long.wav", kLongFrames);
        WriteSignal(L"short.wav", kShortFrames);

        // --- Summaries beside decoding ------------------------------------
        double decodeSeconds, summarySeconds;
        {
            double start = Now();
            DecodedAudio decoded = DecodeAudioFile(L"long.wav", nullptr);
            decodeSeconds = Now() - start;
            start = Now();
            BuildSummaries(decoded.samples);
            summarySeconds = Now() - start;
        }
        std::printf("waveform summaries of 60 minutes of stereo (44.1 kHz, 16-bit WAV):\n");
        std::printf("  decoding the file      %7.3f s\n", decodeSeconds);
        std::printf("  building the summaries %7.3f s   = %5.1f %% of the open time without them (goal <= 10 %%: %s)\n",
                    summarySeconds, 100.0 * summarySeconds / decodeSeconds,
                    summarySeconds <= 0.1 * decodeSeconds ? "met" : "NOT MET");

        // --- Redraws ------------------------------------------------------
        Application->Initialize();
        TForm* form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(0, 0, 1040, 720);
        auto make = [&](int top) {
            auto* editor = new TAudioEditor2(form);
            editor->SetParent(form);
            editor->SetBounds(10, top, 1000, 300);
            AudioFont font;
            font.Size = 7;
            font.Color = 16309416;
            editor->ScaleX().SetFont(font);
            editor->ScaleY().SetFont(font);
            editor->SetTypeBorder(4);
            return editor;
        };
        TAudioEditor2* hour = make(10);
        TAudioEditor2* minute = make(330);
        form->Show();
        PumpMessages();
        double start = Now();
        hour->OpenFile(L"long.wav", 0);
        const double openSeconds = Now() - start;
        minute->OpenFile(L"short.wav", 0);
        std::printf("  the editor's open of the hour, summaries included: %.3f s\n", openSeconds);
        PumpMessages();

        std::printf("full redraw of a 1000 x 300 view (median of %d):\n", kRuns);
        const double hourFull = RedrawMs(hour), minuteFull = RedrawMs(minute);
        Verdict("whole document", hourFull, minuteFull);
        const std::int64_t tenSeconds = 10LL * kRate;
        hour->ZoomToRange(kLongFrames / 2, kLongFrames / 2 + tenSeconds);
        minute->ZoomToRange(kShortFrames / 2, kShortFrames / 2 + tenSeconds);
        const double hourTen = RedrawMs(hour), minuteTen = RedrawMs(minute);
        Verdict("10-second view", hourTen, minuteTen);

        // --- Spectral view ------------------------------------------------
        hour->SetTypeView(1);
        start = Now();
        hour->UpdateView();
        GdiFlush();
        const double first = (Now() - start) * 1000.0;
        const double cached = RedrawMs(hour);
        std::printf("spectral view of a 10-second window of the hour (1000 x 300, two channels):\n");
        std::printf("  first draw %8.2f ms   cached redraw %7.2f ms (median of %d)   one frame at 60 Hz: %.1f ms\n",
                    first, cached, kRuns, kFrameMs);

        // --- Frequency analysis feed -----------------------------------------
        // As the main window feeds the analysis window: WindowArraySize * 2
        // frames from the cursor, the analysis, and the control's repaint.
        auto* analysis = new TAudioVisualization2(form);
        analysis->SetParent(form);
        // Over the hour's view, in front of it, so that it is on the screen.
        analysis->SetBounds(10, 10, 550, 300);
        analysis->BringToFront();
        analysis->SetFont(AudioFont{L"Tahoma", 7, 0, false, false});
        analysis->SetChannels(kChannels);
        analysis->SetSampleRate(kRate);
        analysis->SetWindowArraySize(4096);
        analysis->SetVisType(3);
        PumpMessages();
        constexpr int kFeeds = 101;
        std::vector<double> feeds;
        for (int i = 0; i < kFeeds; ++i) {
            hour->GetPosition().SetCursorPosition(kLongFrames / kFeeds * i);
            const double feedStart = Now();
            const SampleArray block = hour->GetSamples(analysis->WindowArraySize() * 2);
            analysis->DisplaySamples(block);
            UpdateWindow(analysis->Handle());
            GdiFlush();
            feeds.push_back((Now() - feedStart) * 1000.0);
        }
        const double feed = Median(feeds);
        std::printf("frequency analysis feed (8192 frames of the hour, 4096-point analysis, \"Fire\" at 550 x 300):\n");
        std::printf("  one feed %7.2f ms (median of %d)   one frame at 60 Hz: %.1f ms   ratio %5.2f (goal <= 0.5: %s)\n",
                    feed, kFeeds, kFrameMs, feed / kFrameMs, feed / kFrameMs <= 0.5 ? "met" : "NOT met");
        form->Free();
    } catch (const Exception& error) {
        std::fwprintf(stderr, L"view benchmark: %ls\n", error.Message().c_str());
        return 1;
    }
    return 0;
}
