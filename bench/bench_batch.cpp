// The batch converter's run: ten 6-minute stereo 44.1 kHz WAV files
// converted to 128 kbit/s MP3 with one Amplify command (150 %) by RunBatch,
// the dialog's own run, with the engine's components.
//   bench_batch.exe make DIR   writes DIR\in\take01.wav .. take10.wav
//                              (a tone with noise, 16 bits)
//   bench_batch.exe run DIR [plain]
//                              converts them into DIR\out (emptied first)
//                              and prints "batch_seconds S" (wall time);
//                              plain: without the command, to show what
//                              the chain adds
#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "appmodel/globals.h"
#include "audioops/batchcommands.h"
#include "audioops/batchconverter.h"
#include "engine/document/audiofile.h"
#include "engine/document/audioinformation.h"
#include "engine/effects/audiotransform.h"
#include "platform/controls/testseams.h"

namespace {

constexpr int kFiles = 10;
constexpr int kRate = 44100;
// Each file holds 360 x 44100 = 15,876,000 frames, which is 63,504,000 bytes of 16-bit stereo
// samples.
constexpr int kSeconds = 6 * 60;

// Make and Run both take their names from here, so they agree on them: n = 1 gives in\take01.wav.
std::filesystem::path InputFile(const std::filesystem::path& dir, int n) {
    wchar_t name[32];
    std::swprintf(name, 32, L"take%02d.wav", n);
    return dir / L"in" / name;
}

void Make(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / L"in");
    // A fixed seed makes the noise repeatable. It runs on from file to file, and a skipped file
    // does not advance it, so a single file made again gets other noise than in a full run.
    std::uint32_t seed = 1;
    for (int n = 1; n <= kFiles; ++n) {
        const std::filesystem::path path = InputFile(dir, n);
        // Existing files are kept, so after a change to the signal the old ones have to be deleted
        // first.
        if (std::filesystem::exists(path)) continue;
        TAudioFile2 writer;
        writer.SetWavFormat(kRate, 2, 16);
        writer.SetInputFormat(kRate, 2);
        writer.CreateOutputFile(path.wstring(), 0);
        // One second of interleaved stereo, 88,200 samples, reused for every write.
        SampleArray block(2 * kRate);
        // Gives each file its own tone, from 260 Hz for the first to 620 Hz for the tenth.
        const double frequency = 220.0 + 40.0 * n;
        for (int s = 0; s < kSeconds; ++s) {
            for (int f = 0; f < kRate; ++f) {
                // A linear congruential step that relies on unsigned arithmetic wrapping at 32
                // bits.
                seed = seed * 1664525u + 1013904223u;
                // The upper 24 bits give a number in [0, 1), which becomes noise in [-0.025,
                // 0.025). With the tone's 0.3 the sum stays within about 0.325.
                const double noise = (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * 0.05;
                // Time counts from the start of the file, not of the block, so the tone runs on
                // without a jump between blocks.
                const double t = static_cast<double>(s * kRate + f) / kRate;
                const float v = static_cast<float>(0.3 * std::sin(2 * 3.14159265358979 * frequency * t) + noise);
                block[2 * f] = v;
                // The right channel is the left one inverted, so the two differ but are equally
                // loud.
                block[2 * f + 1] = -v;
            }
            writer.WriteSamples(block);
        }
        writer.CloseFile();
    }
}

// Returns the wall time of RunBatch in seconds, or -1 when not all files were converted.
double Run(const std::filesystem::path& dir, bool withCommand) {
    const std::filesystem::path out = dir / L"out";
    // Removes the whole folder with everything in it, so earlier output cannot affect this run.
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);

    // Has to come before the assignments below, which replace some of the defaults; called later
    // it could undo them.
    SetDefaultSettings();
    TGlobalVars::BatchFileFormatUseTheSame = false;
    TGlobalVars::BatchFileFormatIndex = 1;  // MP3
    TGlobalVars::OutputMP3Type = 1;         // specified: constant 128 kbit/s, stereo
    TGlobalVars::OutputMP3CBR = true;
    TGlobalVars::OutputMP3CBRBitRate = 8;
    TGlobalVars::OutputMP3Mode = 0;
    TGlobalVars::BatchFileSaveFolderUseTheSame = false;
    TGlobalVars::BatchFileSaveFolderpath = out.wstring();

    TBatchComponents components;
    components.AudioFileR = std::make_unique<TAudioFile2>();
    components.AudioFileW = std::make_unique<TAudioFile2>();
    components.AudioTransform = std::make_unique<TAudioTransform2>();
    components.LameEnc = std::make_unique<TAudioFile2LameEnc>();
    components.AudioInformation = std::make_unique<TAudioInformation2>();
    // The components are moved into the form, so the local structure must not be used after this.
    std::unique_ptr<TBatchConverterForm, TObjectFree> form(
        TCustomForm::Make<TBatchConverterForm>(nullptr, std::move(components)));
    for (int n = 1; n <= kFiles; ++n) form->AddFile(InputFile(dir, n).wstring());

    // Amplify 150 %.
    const auto& commands = BatchCommands();
    // The row is looked up by name, so the benchmark does not depend on the order of the command
    // table. A plain run never enters the loop.
    for (std::size_t row = 0; row < commands.size() && withCommand; ++row) {
        if (commands[row].Name != std::wstring(L"Amplify")) continue;
        form->AddCommand(static_cast<int>(row));
        TListItem* item = form->ListViewCommand->Items()->Item(0);
        TObject* old = static_cast<TObject*>(item->Data());
        // The item gets its new command before the old one is freed, so it never points at a freed
        // object.
        item->SetData(commands[row].Make({150}));
        TObject::Free(old);
    }

    // The run ends with its summary box, answered at once.
    TDialogScript script;
    // The clock starts only now, so settings, components and filling the lists are not measured.
    const auto start = std::chrono::steady_clock::now();
    form->RunBatch();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Success needs both an empty file list and a count of ten; a time for fewer files would not
    // be comparable.
    if (form->ListViewFiles->Items()->Count() != 0 || form->DoneFiles != kFiles) {
        std::fprintf(stderr, "bench_batch: %d of %d files converted\n", form->DoneFiles, kFiles);
        return -1;
    }
    return seconds;
}

}  // namespace

// Exit codes: 0 for success, 1 for a failed or incomplete run, 2 for wrong arguments.
int main(int argc, char** argv) {
    const bool plain = argc == 4 && std::strcmp(argv[3], "plain") == 0;
    // The argument count is tested first, so argv[1] is compared only when it exists.
    if ((argc != 3 && !plain) || (std::strcmp(argv[1], "make") != 0 && std::strcmp(argv[1], "run") != 0)) {
        std::fprintf(stderr, "usage: bench_batch.exe make DIR | run DIR [plain]\n");
        return 2;
    }
    const std::filesystem::path dir(argv[2]);
    try {
        if (std::strcmp(argv[1], "make") == 0) {
            Make(dir);
            return 0;
        }
        const double seconds = Run(dir, !plain);
        // Nothing goes to standard output in this case, so a script reading batch_seconds never
        // picks up the -1.
        if (seconds < 0) return 1;
        std::printf("batch_seconds %.3f\n", seconds);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_batch: %s\n", e.what());
        return 1;
    }
}
