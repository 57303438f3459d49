// The audio decoder (FFmpeg's formats, the header-less formats, the format
// converter) on any bytes: byte 0 picks the file's extension, the rest is
// the file. Checks: a file that does not open raises the decoder's own
// "cannot open" error, never another fault; a file that opens delivers one
// or two channels at a rate from 1000 to 384000 Hz, whole frames of finite
// samples, and a progress that grows from 0 to at most 1; once the audio has
// ended, the decoder gives nothing more.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/document/audiodecoder.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

const char* const kExtensions[] = {".wav", ".mp3", ".ogg", ".wma", ".raw", ".vox", ".g721", ".g723", ".g726"};

// A file of the input's bytes, one per process, named with the extension.
std::filesystem::path WriteFile(const char* extension, const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("fuzz_audio_decoder_" + std::to_string(getpid()) + extension);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(file != nullptr, "cannot write %s", path.c_str());
    if (size > 0) FUZZ_CHECK(std::fwrite(data, 1, size, file) == size);
    std::fclose(file);
    return path;
}

void Decode(const std::wstring& path) {
    AudioFileDecoder decoder(path);
    const int channels = decoder.channels();
    FUZZ_CHECK(channels == 1 || channels == 2, "%d channels", channels);
    FUZZ_CHECK(decoder.fileChannels() >= channels);
    FUZZ_CHECK(decoder.sampleRate() >= 1000 && decoder.sampleRate() <= 384000, "%d Hz", decoder.sampleRate());
    FUZZ_CHECK(decoder.estimatedFrames() >= 0);
    decoder.description();
    decoder.tags();
    double progress = decoder.progress();
    FUZZ_CHECK(progress >= 0.0 && progress <= 1.0, "progress %g", progress);
    std::vector<float> piece;
    while (decoder.Decode(piece)) {
        FUZZ_CHECK(!piece.empty() && piece.size() % static_cast<std::size_t>(channels) == 0,
                   "%zu values of %d channels", piece.size(), channels);
        for (float v : piece) FUZZ_CHECK(std::isfinite(v), "a sample of %g", double(v));
        const double now = decoder.progress();
        FUZZ_CHECK(now >= progress && now <= 1.0, "progress from %g to %g", progress, now);
        progress = now;
        piece.clear();
    }
    FUZZ_CHECK(piece.empty(), "the end gave samples");
    FUZZ_CHECK(!decoder.Decode(piece) && piece.empty(), "samples after the end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const char* extension = kExtensions[data[0] % (sizeof kExtensions / sizeof *kExtensions)];
    const std::filesystem::path path = WriteFile(extension, data + 1, size - 1);
    try {
        Decode(path.wstring());
    } catch (const EAudioError& e) {
        FUZZ_CHECK(e.Message().rfind(L"cannot open \"", 0) == 0, "%ls", e.Message().c_str());
    }
    std::filesystem::remove(path);
    return 0;
}
