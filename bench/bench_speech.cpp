// The speech object: a generated text of 1,000 English words spoken to a WAV
// file at 44100 Hz stereo with the program's own voice, best of 3, wall time
// (the worker thread, the format conversion and the file included).
//   bench_speech.exe text FILE   writes the text (UTF-8) for the reference run
//   bench_speech.exe voices      lists the voices in their order
//   bench_speech.exe time DIR [RATE CHANNELS]
//                                prints "ms" of the best of 3 runs (44100 Hz
//                                stereo unless named)
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/speech/texttoaudio.h"

namespace {

// 1,000 words of plain English sentences (the same on every run).
std::string BenchText() {
    static const char* const words[] = {"the", "small", "editor", "reads", "every", "file", "and", "writes",
                                        "clean", "sound", "quickly", "while", "people", "listen", "to", "music",
                                        "about", "rivers", "mountains", "evening", "light", "stories", "old", "new"};
    std::string text;
    unsigned seed = 12345;
    for (int i = 0; i < 1000; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += words[(seed >> 16) % (sizeof(words) / sizeof(words[0]))];
        text += (i % 12 == 11) ? ". " : " ";
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "text") == 0) {
        std::FILE* file = std::fopen(argv[2], "wb");
        if (!file) return 1;
        const std::string text = BenchText();
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "voices") == 0) {
        TTextToAudio2 speech;
        for (int i = 0; i < speech.GetVoiceCount(); ++i) {
            speech.SetVoiceIndex(i);
            const std::wstring name = speech.GetVoiceName();
            std::printf("%d %s\n", i, std::string(name.begin(), name.end()).c_str());
        }
        return 0;
    }
    if (argc < 3 || std::strcmp(argv[1], "time") != 0) {
        std::fprintf(stderr, "usage: bench_speech text FILE | time DIR\n");
        return 2;
    }
    const std::string text = BenchText();
    const std::wstring wide(text.begin(), text.end());
    const std::filesystem::path out = std::filesystem::path(argv[2]) / "bench_speech.wav";
    try {
        TTextToAudio2 speech;
        speech.SetFormat(argc > 4 ? std::atoi(argv[3]) : 44100, argc > 4 ? std::atoi(argv[4]) : 2);
        double best = 1e30;
        for (int run = 0; run < 3; ++run) {
            std::filesystem::remove(out);
            const auto start = std::chrono::steady_clock::now();
            speech.SynthesizeToFile(wide, out.wstring(), 16);
            const auto end = std::chrono::steady_clock::now();
            best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
        }
        std::filesystem::remove(out);
        std::printf("%.1f\n", best);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_speech: %s\n", e.what());
        return 1;
    }
    return 0;
}
