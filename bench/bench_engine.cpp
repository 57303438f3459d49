// Engine benchmarks: opening, editing, memory and saving of a 60-minute
// stereo document. The program prints its own figures as "name value" lines;
// bench/engine.sh runs it beside Debian's ffmpeg (a Linux program that cannot
// be started from inside Wine) and prints the ratios.
//
//   bench_engine.exe make   writes long.wav (60 min, 16-bit), long.mp3 (the
//                           same at 128 kbit/s) and short.wav (1 min) into the
//                           current folder, unless they exist
//   bench_engine.exe run    measures and prints the figures
//   bench_engine.exe edits  only the edit timings
//   bench_engine.exe stream FILE
//                           reads FILE through the streaming reader in
//                           one-second blocks, as the batch converter does,
//                           and prints stream_seconds (the better of two)
//   bench_engine.exe decode FILE
//                           the decoder alone over FILE, without the
//                           reader's blocks: decode_seconds (the better of two)
//   bench_engine.exe open FILE
//                           opens FILE as a document: open_first_seconds
//                           (the first open of the process, into fresh
//                           memory), open_seconds (the better of two, the
//                           second after the first document was closed),
//                           document_bytes (the private memory the open
//                           document holds) and close_seconds (closing it,
//                           which gives its memory back)
//   bench_engine.exe profile FILE
//                           where the time of the first open of FILE in a
//                           process goes: reading the file alone, decoding
//                           it (reading and converting), decoding it into
//                           blocks in fresh memory (adding the blocks'
//                           memory: allocation and page faults; the
//                           builder never waits for the threads that fault
//                           buffers in ahead, and the share of buffers they
//                           made is printed), the waveform summaries, and
//                           the whole open after those blocks were freed;
//                           then, for comparison, allocating and touching
//                           as much fresh memory on one thread, in pieces
//                           of 8 MB and in one region
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/editor/audioeditor.h"
#include "engine/editor/waveformsummary.h"
#include "engine/document/audiodecoder.h"
#include "engine/document/audioencoders.h"
#include "engine/document/audiofile.h"
#include "engine/document/samplememory.h"

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr std::int64_t kLongFrames = 60LL * 60 * kRate;
constexpr std::int64_t kShortFrames = 60LL * kRate;

double Now() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

// Committed private memory of the process (what Windows calls private
// bytes), summed over the address space: Wine's process memory counters do
// not report it.
double PrivateBytes() {
    double total = 0;
    MEMORY_BASIC_INFORMATION info;
    for (auto* at = static_cast<const char*>(nullptr);
         VirtualQuery(at, &info, sizeof info) == sizeof info; at = static_cast<const char*>(info.BaseAddress) + info.RegionSize) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) total += static_cast<double>(info.RegionSize);
        if (info.RegionSize == 0) break;
    }
    return total;
}

void Print(const char* name, double value) {
    std::printf("%s %.9g\n", name, value);
    std::fflush(stdout);
}

// Music-like test signal: a few drifting partials and a little noise, so
// that the encoders have real work to do.
void Signal(std::int64_t from, std::int64_t frames, std::vector<float>& out) {
    out.resize(static_cast<std::size_t>(frames * kChannels));
    std::uint32_t noise = static_cast<std::uint32_t>(from) * 2654435761u + 1u;
    for (std::int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(from + i) / kRate;
        const double base = 220.0 * (1.0 + 0.5 * std::sin(2 * std::numbers::pi * t / 37.0));
        double v = 0;
        for (int k = 1; k <= 5; ++k) v += std::sin(2 * std::numbers::pi * base * k * t) / (k * 4.0);
        for (int c = 0; c < kChannels; ++c) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const double n = (static_cast<double>(noise) / 4294967296.0 - 0.5) * 0.02;
            out[static_cast<std::size_t>(i * kChannels + c)] = static_cast<float>((c ? 0.8 : 1.0) * v + n);
        }
    }
}

template <typename Make>
void WriteSignal(const std::wstring& path, std::int64_t frames, Make make) {
    if (std::filesystem::exists(path)) return;
    PendingFile file(path);
    std::unique_ptr<AudioEncoder> encoder = make(file);
    std::vector<float> chunk;
    for (std::int64_t at = 0; at < frames; at += kRate) {
        const std::int64_t n = std::min<std::int64_t>(kRate, frames - at);
        Signal(at, n, chunk);
        encoder->Write(chunk.data(), n);
    }
    encoder->Finish();
    encoder.reset();
    file.Commit(true);
}

void Make() {
    auto wav = [](PendingFile& f) { return CreateWavEncoder(f, WavOutputFormat{kRate, kChannels, 16}, kRate, kChannels); };
    WriteSignal(L"long.wav", kLongFrames, wav);
    WriteSignal(L"short.wav", kShortFrames, wav);
    WriteSignal(L"long.mp3", kLongFrames, [](PendingFile& f) {
        Mp3OutputFormat format;
        format.sampleRate = kRate;
        format.kbps = 128;
        format.channels = kChannels;
        return CreateMp3Encoder(f, format, kRate, kChannels);
    });
}

// The median seconds of one edit over many, each on a fresh one-second
// range at a random place and followed by an undo, so that the document stays
// as it was (the undo after a delete is the one timed). The first rounds warm
// the caches up and are not counted.
struct EditTimes {
    double cut = 0, paste = 0, del = 0, undo = 0;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

EditTimes TimeEdits(TAudioEditor2& editor) {
    IAudioEditor2Position& pos = editor.GetPosition();
    const std::int64_t length = pos.GetLength();
    const int warmUp = 100, rounds = 1000;
    std::uint32_t seed = 1;
    auto somewhere = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::int64_t>(seed % static_cast<std::uint32_t>(length - kRate));
    };
    auto select = [&](std::int64_t at) {
        pos.SetSelectionActive(true);
        pos.SetSelectionStart(at);
        pos.SetSelectionEnd(at + kRate);
    };
    std::vector<double> cut, paste, del, undo;
    for (int i = 0; i < warmUp + rounds; ++i) {
        select(somewhere());
        double start = Now();
        editor.Cut();
        const double tCut = Now() - start;
        editor.Undo();

        pos.SetCursorPosition(somewhere());
        start = Now();
        editor.Paste();
        const double tPaste = Now() - start;
        editor.Undo();

        select(somewhere());
        start = Now();
        editor.DeleteSelection();
        const double tDelete = Now() - start;
        start = Now();
        editor.Undo();
        const double tUndo = Now() - start;
        if (i < warmUp) continue;
        cut.push_back(tCut);
        paste.push_back(tPaste);
        del.push_back(tDelete);
        undo.push_back(tUndo);
    }
    return {Median(cut), Median(paste), Median(del), Median(undo)};
}

void Run() {
    TAudioEditor2 editor;
    // Opening, and the memory of the open document.
    const double before = PrivateBytes();
    double start = Now();
    editor.OpenFile(L"long.wav", 0);
    Print("open_wav_first_seconds", Now() - start);
    const double opened = PrivateBytes();
    const double ideal = static_cast<double>(editor.GetPosition().GetLength()) * kChannels * sizeof(float);
    Print("document_bytes", opened - before);
    Print("document_ideal_bytes", ideal);

    // Ten cut-and-undo cycles of five minutes each.
    IAudioEditor2Position& pos = editor.GetPosition();
    for (int i = 0; i < 10; ++i) {
        pos.SetSelectionActive(true);
        pos.SetSelectionStart(i * 5LL * 60 * kRate);
        pos.SetSelectionEnd((i + 1) * 5LL * 60 * kRate);
        editor.Cut();
        editor.Undo();
    }
    Print("cut_undo_growth_bytes", PrivateBytes() - opened);

    const EditTimes longEdits = TimeEdits(editor);
    Print("long_cut_seconds", longEdits.cut);
    Print("long_paste_seconds", longEdits.paste);
    Print("long_delete_seconds", longEdits.del);
    Print("long_undo_seconds", longEdits.undo);

    editor.GetFileFormat().SetMp3CbrFormat(kRate, 128, kChannels);
    start = Now();
    editor.SaveFile(L"engine_out.mp3", false, kFormatMp3);
    Print("save_mp3_seconds", Now() - start);
    editor.GetFileFormat().SetOggFormat(kRate, kChannels, 0, 0, 0, 500);
    start = Now();
    editor.SaveFile(L"engine_out.ogg", false, kFormatOgg);
    Print("save_ogg_seconds", Now() - start);

    // Opening again: the faster of two opens of each file (the machine may
    // be busy with other work); of the MP3, also the first.
    editor.CloseFile();
    double best = 1e9;
    for (int i = 0; i < 2; ++i) {
        start = Now();
        editor.OpenFile(L"long.wav", 0);
        best = std::min(best, Now() - start);
        editor.CloseFile();
    }
    Print("open_wav_seconds", best);
    best = 1e9;
    for (int i = 0; i < 2; ++i) {
        start = Now();
        editor.OpenFile(L"long.mp3", 0);
        const double seconds = Now() - start;
        if (i == 0) Print("open_mp3_first_seconds", seconds);
        best = std::min(best, seconds);
        editor.CloseFile();
    }
    Print("open_mp3_seconds", best);

    editor.OpenFile(L"short.wav", 0);
    const EditTimes shortEdits = TimeEdits(editor);
    Print("short_cut_seconds", shortEdits.cut);
    Print("short_paste_seconds", shortEdits.paste);
    Print("short_delete_seconds", shortEdits.del);
    Print("short_undo_seconds", shortEdits.undo);
}

}  // namespace

// Only the edit timings (quicker, for work on the document structure).
void Edits() {
    TAudioEditor2 editor;
    for (const auto& [file, prefix] : {std::pair{L"long.wav", "long"}, std::pair{L"short.wav", "short"}}) {
        editor.OpenFile(file, 0);
        const EditTimes t = TimeEdits(editor);
        std::printf("%s: cut %.3g paste %.3g delete %.3g undo %.3g\n", prefix, t.cut, t.paste, t.del, t.undo);
    }
}

// The streaming reader over a whole file in one-second blocks.
void Stream(const std::wstring& path) {
    double best = 1e30;
    std::int64_t frames = 0;
    for (int run = 0; run < 2; ++run) {
        const double start = Now();
        TAudioFile2 reader;
        reader.OpenForReading(path, 0, 1);
        const int per = reader.GetPcmChannels() * reader.GetPcmSampleRate();
        std::int64_t values = 0;
        for (;;) {
            const SampleArray block = reader.ReadSamples(per);
            if (block.empty()) break;
            values += static_cast<std::int64_t>(block.size());
        }
        frames = values / reader.GetPcmChannels();
        reader.CloseFile();
        best = std::min(best, Now() - start);
    }
    Print("stream_frames", static_cast<double>(frames));
    Print("stream_seconds", best);
}

// The decoder alone over a whole file, as it hands out its pieces: what the
// streaming reader adds is the difference to Stream.
void DecodeOnly(const std::wstring& path) {
    double best = 1e30;
    for (int run = 0; run < 2; ++run) {
        const double start = Now();
        AudioFileDecoder decoder(path);
        std::vector<float> piece;
        while (decoder.Decode(piece)) piece.clear();
        best = std::min(best, Now() - start);
    }
    Print("decode_seconds", best);
}

// Opening one file as a document, closed again after each of two opens.
void OpenOnly(const std::wstring& path) {
    double best = 1e30;
    TAudioEditor2 editor;
    for (int run = 0; run < 2; ++run) {
        const double before = PrivateBytes();
        const double start = Now();
        editor.OpenFile(path, 0);
        const double seconds = Now() - start;
        best = std::min(best, seconds);
        if (run == 0) {
            Print("open_first_seconds", seconds);
            Print("document_bytes", PrivateBytes() - before);
        }
        const double closing = Now();
        editor.CloseFile();
        if (run == 0) Print("close_seconds", Now() - closing);
    }
    Print("open_seconds", best);
}

// Where the time of opening a file goes (see the head of this file). Each
// stage is timed on its own, in this order, in a fresh process.
void Profile(const std::wstring& path) {
    double start = Now();
    {
        std::FILE* f = _wfopen(path.c_str(), L"rb");
        if (!f) throw EAudioError(L"cannot read %s", {path});
        std::vector<char> buffer(1 << 16);
        while (std::fread(buffer.data(), 1, buffer.size(), f) == buffer.size()) {
        }
        std::fclose(f);
    }
    Print("profile_read_seconds", Now() - start);
    start = Now();
    std::int64_t values = 0;
    {
        AudioFileDecoder decoder(path);
        std::vector<float> piece;
        while (decoder.Decode(piece)) {
            values += static_cast<std::int64_t>(piece.size());
            piece.clear();
        }
    }
    Print("profile_decode_seconds", Now() - start);
    {
        const samplememory::Counts counts = samplememory::GetCounts();
        start = Now();
        DecodedAudio decoded = DecodeAudioFile(path, nullptr);
        Print("profile_blocks_fresh_seconds", Now() - start);
        const samplememory::Counts after = samplememory::GetCounts();
        const double faulted = static_cast<double>(after.faulted - counts.faulted);
        Print("profile_blocks_buffers", faulted + static_cast<double>(after.fresh - counts.fresh) +
                                            static_cast<double>(after.reused - counts.reused));
        Print("profile_blocks_faulted_ahead", faulted);
        start = Now();
        BuildSummaries(decoded.samples);
        Print("profile_summaries_seconds", Now() - start);
    }
    {
        TAudioEditor2 editor;
        start = Now();
        editor.OpenFile(path, 0);
        Print("profile_open_again_seconds", Now() - start);
    }
    // Fresh memory alone: as many bytes as the samples, one write per page,
    // in pieces of 8 MB from the heap and in one region reserved and
    // committed at once (2 MiB aligned).
    const std::size_t bytes = static_cast<std::size_t>(values) * sizeof(float);
    constexpr std::size_t kBlockBytes = 8 << 20;
    {
        std::vector<std::unique_ptr<char[]>> blocks;
        start = Now();
        for (std::size_t done = 0; done < bytes; done += kBlockBytes) {
            blocks.emplace_back(new char[kBlockBytes]);
            for (std::size_t at = 0; at < kBlockBytes; at += 4096) blocks.back()[at] = 1;
        }
        Print("profile_fault_seconds", Now() - start);
    }
    {
        constexpr std::size_t kHuge = 2 << 20;
        start = Now();
        auto* region = static_cast<char*>(VirtualAlloc(nullptr, bytes + kHuge, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        if (!region) throw EAudioError(L"no memory for the region", {});
        char* aligned = region + (kHuge - reinterpret_cast<std::uintptr_t>(region) % kHuge) % kHuge;
        for (std::size_t at = 0; at < bytes; at += 4096) aligned[at] = 1;
        Print("profile_fault_region_seconds", Now() - start);
        VirtualFree(region, 0, MEM_RELEASE);
    }
}

int main(int argc, char** argv) {
    try {
        const std::string mode = argc > 1 ? argv[1] : "";
        if (mode == "make") Make();
        else if (mode == "run") Run();
        else if (mode == "edits") Edits();
        else if (mode == "stream" && argc > 2) Stream(UTF8Decode(argv[2]));
        else if (mode == "decode" && argc > 2) DecodeOnly(UTF8Decode(argv[2]));
        else if (mode == "open" && argc > 2) OpenOnly(UTF8Decode(argv[2]));
        else if (mode == "profile" && argc > 2) Profile(UTF8Decode(argv[2]));
        else {
            std::fprintf(stderr, "usage: bench_engine make|run|edits|stream FILE|decode FILE|open FILE|profile FILE\n");
            return 2;
        }
        return 0;
    } catch (const Exception& e) {
        std::fprintf(stderr, "bench_engine: %s\n", e.what());
        return 1;
    }
}
