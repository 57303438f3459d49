// Times every effect on a 10-minute stereo 44.1 kHz signal held in memory
// (best of 3, no decoding) and, beside it, SoX doing the same kind of work:
// "sox -V1 in.wav -t raw /dev/null EFFECT" minus the same command without an
// effect (best of 3), SoX run as the Linux program from under Wine and timed
// by bash. Where the algorithms are of one class the goal is at most 1.5
// times SoX's time; noise reduction, flanger and chorus, of other classes
// than SoX's nearest effects, are still to be no slower than those (at most
// 1.0 times SoX's time); for the others the goal is a speed of at least 20
// times real time (pitch 5 times), SoX's time shown for orientation only. Without SoX, or when SoX cannot time an effect, the
// benchmark fails saying so: no figure is printed without its reference.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "engine/dsp/channels.h"
#include "engine/dsp/delays.h"
#include "engine/dsp/dynamics.h"
#include "engine/dsp/filters.h"
#include "engine/dsp/levels.h"
#include "engine/dsp/modulation.h"
#include "engine/dsp/timepitch.h"

using namespace dsp;

namespace {

constexpr int kRate = 44100, kChannels = 2;
constexpr double kSeconds = 600;
const AudioFormat kFormat{kRate, kChannels};

// The files SoX reads and writes its time to, in /tmp through Wine's Z:
// drive, named after this process so that two runs do not meet.
std::string UnixPath(const char* Stem) {
    return "/tmp/ae_bench_effects_" + std::to_string(GetCurrentProcessId()) + Stem;
}
std::wstring WindowsPath(const char* Stem) {
    std::wstring path = L"Z:";
    for (char c : UnixPath(Stem)) path += c == '/' ? L'\\' : wchar_t(c);
    return path;
}

using Factory = std::function<std::unique_ptr<Processor>()>;

struct Bench {
    const char* name;
    Factory make;
    // The SoX effect of the same class, or empty for none.
    std::string sox;
    // The goal: at most maxSoxRatio times SoX's time or, where that is 0, a
    // speed of at least minRealTime times real time.
    double maxSoxRatio;
    double minRealTime;
};

const FloatArray kCentres = {31.25f, 62.5f, 125, 250, 500, 1000,
                             2000, 4000, 6000, 9000, 12000, 16000};
const FloatArray kGains = {0.3f, 0.55f, 0.3f, 0.15f, 0, 0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};

// Twelve peaking bands of about an octave, the gains of kGains in dB.
std::string SoxEqualizer() {
    std::string s;
    for (std::size_t i = 0; i < kCentres.size(); ++i) {
        char band[96];
        std::snprintf(band, sizeof band, "equalizer %g 1.41q %g ", double(kCentres[i]),
                      double(kGains[i]) * 10);
        s += band;
    }
    return s;
}

std::vector<Bench> Benches() {
    const AudioFormat f = kFormat;
    return {
        // Same algorithm class: a gain, a ramp, a reversal, chains of
        // second-order sections (with as many sections as ours), a
        // feedback-free single echo, a resampler.
        {"amplify 200", [=] { return MakeAmplify(f, 200); }, "vol 2", 1.5, 0},
        {"fade in", [=] { return MakeFade(f, 0, 100); }, "fade t 600", 1.5, 0},
        {"reverse", [=] { return MakeReverse(f); }, "reverse", 1.5, 0},
        {"high-pass 200 (4th order)", [=] { return MakeHighPass(f, {200, 100}); },
         "highpass 200 highpass 200", 1.5, 0},
        {"low-pass 10000 @50 (5th order)", [=] { return MakeLowPass(f, {10000, 50}); },
         "lowpass 10000 lowpass 10000 lowpass -1 10000", 1.5, 0},
        {"band-pass 1000 @50 (10th order)", [=] { return MakeBandPass(f, {1000, 50}); },
         "bandpass 1000 2q bandpass 1000 2q bandpass 1000 2q bandpass 1000 2q bandpass 1000 2q", 1.5, 0},
        {"notch 1000", [=] { return MakeNotch(f, {1000, 50}); }, "bandreject 1000 4q", 1.5, 0},
        {"equalizer 12 bands", [=] { return MakeEqualizer(f, kGains, kCentres); }, SoxEqualizer(),
         1.5, 0},
        {"echo 200/70/40", [=] { return MakeEcho(f, {200, 70, 40}); }, "echo 1 1 200 0.7", 1.5, 0},
        {"speed 200", [=] { return MakeSpeedChange(f, 200); }, "speed 2 rate 44100", 1.5, 0},
        // Other classes: our speed in multiples of real time, SoX for
        // orientation.
        {"normalize 100", [=] { return MakeNormalize(f, 100, -1); }, "norm", 0, 20},
        {"invert", [=] { return MakeInvert(f); }, "vol -1", 0, 20},
        {"mix stereo (swap)", [=] { return MakeMixStereo(f, 0, 100, 100, 0); }, "remix 2 1", 0, 20},
        {"low shelf -10 @200", [=] { return MakeLowShelf(f, {-10, 200, 50}); }, "bass -10 200", 0, 20},
        {"high shelf -10 @5000", [=] { return MakeHighShelf(f, {-10, 5000, 50}); }, "treble -10 5000", 0, 20},
        {"peak EQ -10 @1000", [=] { return MakePeakEQ(f, {-10, 1000, 50}); }, "equalizer 1000 4q -10", 0, 20},
        {"compressor -10/50", [=] { return MakeCompressor(f, {-10, 50, 100}); },
         "compand 0.005,0.1 -90,-90,-10,-10,0,-5", 0, 20},
        {"noise reduction -13/99/55", [=] { return MakeNoiseReduction(f, {-13, 99, 55}); },
         "compand 0.0005,0.055 -120,-160,-13,-13,0,0", 1.0, 0},
        {"reverb 30/60/60/30", [=] { return MakeReverb(f, {30, 60, 60, 30, 11025, 8}); },
         "reverb 50", 0, 20},
        {"phaser 300/30/45", [=] { return MakePhaser(f, {300, 30, 45}); },
         "phaser 0.8 0.74 3 0.4 0.5 -t", 0, 20},
        {"flanger (Blur)", [=] { return MakeFlanger(f, {14, 50, 30, 99, 18, 40}); }, "flanger", 1.0, 0},
        {"chorus (Bathroom w. flanger)", [=] { return MakeChorus(f, {31, 45, 60, 25, 12, 90}); },
         "chorus 0.7 0.9 55 0.4 0.25 2 -t", 1.0, 0},
        {"vibrato 40/15/95", [=] { return MakeVibrato(f, {40, 15, 95}); }, "", 0, 20},
        {"pitch 50 (octave up)", [=] { return MakePitchChange(f, 50); }, "pitch 1200", 0, 5},
        {"pitch 140 (Alto)", [=] { return MakePitchChange(f, 140); }, "pitch -583", 0, 5},
    };
}

FloatArray MakeSignal() {
    // Music-like: two tones and noise under a slowly changing level.
    const std::size_t frames = std::size_t(kSeconds * kRate);
    FloatArray s(frames * kChannels);
    std::mt19937 gen(1);
    std::uniform_real_distribution<float> noise(-0.1f, 0.1f);
    for (std::size_t n = 0; n < frames; ++n) {
        const double t = double(n) / kRate;
        const double level = 0.5 + 0.4 * std::sin(2 * std::numbers::pi * 0.2 * t);
        const double tone = 0.3 * std::sin(2 * std::numbers::pi * 220 * t) + 0.2 * std::sin(2 * std::numbers::pi * 1330 * t);
        for (int c = 0; c < kChannels; ++c)
            s[n * kChannels + std::size_t(c)] = float(level * tone) + noise(gen);
    }
    return s;
}

bool WriteWav(const FloatArray& Data) {
    HANDLE file = CreateFileW(WindowsPath(".wav").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::vector<unsigned char> bytes;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back((unsigned char)(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        bytes.push_back((unsigned char)v), bytes.push_back((unsigned char)(v >> 8));
    };
    const std::uint32_t dataBytes = std::uint32_t(Data.size() * 2);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    put32(36 + dataBytes);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16), put16(1), put16(kChannels), put32(kRate), put32(kRate * kChannels * 2);
    put16(kChannels * 2), put16(16);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    put32(dataBytes);
    for (float v : Data) {
        const long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767);
        put16(std::uint16_t(std::int16_t(q)));
    }
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

// Seconds SoX takes for the command line's effect, or -1 when it cannot run.
// Wine starts a Linux program but cannot wait for it, so SoX runs under
// bash, whose "time" writes the elapsed seconds into a file that appears
// (renamed into place) when SoX has finished.
double RunSox(const std::string& Effect) {
    const std::string part = UnixPath(".time.part"), done = UnixPath(".time");
    const std::wstring donePath = WindowsPath(".time");
    DeleteFileW(donePath.c_str());
    const std::string script = "TIMEFORMAT=%3R; if command -v sox >/dev/null; then { time sox -V1 " +
                               UnixPath(".wav") + " -t raw /dev/null " + Effect +
                               " >/dev/null 2>&1; } 2>" + part + "; else echo none >" + part +
                               "; fi; mv " + part + " " + done;
    std::wstring cmd = L"bash -c \"" + std::wstring(script.begin(), script.end()) + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(L"Z:\\bin\\bash", cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &si, &pi))
        return -1;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Generous: the slowest SoX effect here takes well under a minute.
    for (int waited = 0; waited < 600000; waited += 5) {
        HANDLE file = CreateFileW(donePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            char text[64] = {};
            DWORD got = 0;
            ReadFile(file, text, sizeof text - 1, &got, nullptr);
            CloseHandle(file);
            DeleteFileW(donePath.c_str());
            char* end = nullptr;
            const double seconds = std::strtod(text, &end);
            return end != text ? seconds : -1;
        }
        Sleep(5);
    }
    return -1;
}

double BestSox(const std::string& Effect) {
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        const double t = RunSox(Effect);
        if (t < 0) return -1;
        best = std::min(best, t);
    }
    return best;
}

double BestOurs(const Factory& Make, const FloatArray& Signal) {
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        FloatArray data = Signal;
        auto effect = Make();
        const auto start = std::chrono::steady_clock::now();
        effect->ApplyWhole(data);
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(end - start).count());
    }
    return best;
}

}  // namespace

// With an argument, only the effects whose name contains it run.
int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    std::printf("Effects on %g minutes of stereo at %d Hz, best of 3.\n", kSeconds / 60, kRate);
    const FloatArray signal = MakeSignal();
    if (!WriteWav(signal)) {
        std::fprintf(stderr, "bench effects: the signal could not be written for SoX\n");
        return 1;
    }
    // No figure without its reference: a SoX that cannot run fails the
    // benchmark.
    const double soxBase = BestSox("");
    if (soxBase < 0) {
        std::fprintf(stderr, "bench effects: SoX cannot be run here (scripts/setup installs it)\n");
        return 1;
    }
    std::printf("SoX reading and writing alone: %.2f s (subtracted below).\n", soxBase);
    std::printf("\n%-34s %9s %9s %9s %7s  %s\n", "effect", "ours s", "x real", "SoX s", "ratio",
                "goal");
    int missed = 0;
    for (const Bench& b : Benches()) {
        if (std::string(b.name).find(only) == std::string::npos) continue;
        const double ours = BestOurs(b.make, signal);
        double sox = -1;
        if (!b.sox.empty()) {
            const double t = BestSox(b.sox);
            if (t < 0) {
                std::fprintf(stderr, "bench effects: SoX could not run \"%s\" for %s\n", b.sox.c_str(), b.name);
                DeleteFileW(WindowsPath(".wav").c_str());
                return 1;
            }
            sox = std::max(t - soxBase, 1e-3);
        }
        std::string goal;
        if (b.maxSoxRatio > 0) {
            const bool met = ours <= b.maxSoxRatio * sox;
            char g[64];
            std::snprintf(g, sizeof g, "<= %.1f x SoX: %s", b.maxSoxRatio, met ? "met" : "NOT MET");
            goal = g;
            missed += !met;
        } else {
            const bool met = kSeconds / ours >= b.minRealTime;
            char g[64];
            std::snprintf(g, sizeof g, ">= %g x real time: %s", b.minRealTime, met ? "met" : "NOT MET");
            goal = g;
            missed += !met;
        }
        char soxText[32] = "-", ratio[32] = "-";
        if (sox > 0) {
            std::snprintf(soxText, sizeof soxText, "%.2f", sox);
            std::snprintf(ratio, sizeof ratio, "%.2f", ours / sox);
        }
        std::printf("%-34s %9.2f %9.0f %9s %7s  %s\n", b.name, ours, kSeconds / ours, soxText, ratio,
                    goal.c_str());
        std::fflush(stdout);
    }
    DeleteFileW(WindowsPath(".wav").c_str());
    std::printf("\n%d goal(s) not met.\n", missed);
    return 0;
}
