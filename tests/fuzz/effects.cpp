// Every effect processor with fuzzed parameters, formats and signals.
// Checks: a finite signal, of any size, gives finite samples (or the effect refuses with
// EEffectRefused, the one refusal the contract allows); the whole-signal
// result has exactly the input length times the effect's ratio; the same
// signal in fuzzed blocks, flushed, gives the same length; a flush with the
// ring-out adds at most a minute; no other error escapes.
#include "engine/dsp/channels.h"
#include "engine/dsp/delays.h"
#include "engine/dsp/dynamics.h"
#include "engine/dsp/filters.h"
#include "engine/dsp/levels.h"
#include "engine/dsp/modulation.h"
#include "engine/dsp/timepitch.h"
#include "tests/fuzz/fuzz_check.h"

#include <cmath>
#include <vector>

#include <pmmintrin.h>
#include <xmmintrin.h>

using namespace dsp;

namespace {

// A parameter: now and then a raw finite float, mostly a value within
// +-10000 (every unit the dialogs use), sometimes 0 or a range end.
float Param(fuzz::Bytes& bytes) {
    switch (bytes.Byte() % 8) {
        case 0: return 0.0f;
        case 1: return 100.0f;
        case 2: {
            const float raw = bytes.Float();
            return std::isfinite(raw) ? std::fmod(raw, 10000.0f) : 1.0f;
        }
        default: return float(int(bytes.Word()) - 32768) * (bytes.Flag() ? 1.0f : 0.01f);
    }
}

bool AllFinite(const FloatArray& s) {
    for (float v : s)
        if (!std::isfinite(v)) return false;
    return true;
}

std::unique_ptr<Processor> Make(int kind, const AudioFormat& f, fuzz::Bytes& b, std::uint64_t frames,
                                FloatArray& bands) {
    auto p = [&] { return Param(b); };
    switch (kind) {
        case 0: return MakeHighPass(f, {p(), p()});
        case 1: return MakeLowPass(f, {p(), p()});
        case 2: return MakeBandPass(f, {p(), p()});
        case 3: return MakeNotch(f, {p(), p()});
        case 4: return MakeLowShelf(f, {p(), p(), p()});
        case 5: return MakeHighShelf(f, {p(), p(), p()});
        case 6: return MakePeakEQ(f, {p(), p(), p()});
        case 7: {
            const int n = b.Range(0, 12);
            bands.clear();
            for (int i = 0; i < 2 * n; ++i) bands.push_back(p());
            return MakeEqualizer(f, std::span(bands).first(std::size_t(n)), std::span(bands).last(std::size_t(n)));
        }
        case 8: return MakeEcho(f, {p(), p(), p()});
        case 9: return MakeReverb(f, {p(), p(), p(), p(), p(), b.Range(-2, 12)});
        case 10: return MakePhaser(f, {p(), p(), p()});
        case 11: return MakeFlanger(f, {p(), p(), p(), p(), p(), p()});
        case 12: return MakeChorus(f, {p(), p(), p(), p(), p(), p()});
        case 13: return MakeVibrato(f, {p(), p(), p()});
        case 14: return MakeCompressor(f, {p(), p(), p()});
        case 15: return MakeNoiseReduction(f, {p(), p(), p()});
        case 16: return MakeAmplify(f, p());
        case 17: return MakeNormalize(f, p(), b.Flag() ? -1 : 0);
        case 18: return MakeFade(f, p(), p(), frames);
        case 19: {
            bands.clear();
            for (int i = b.Range(0, 8); i > 0; --i) bands.push_back(p() / 100);
            return MakeEnvelope(f, bands, frames);
        }
        case 20: return MakeMixStereo(f, p(), p(), p(), p());
        case 21: return MakeInvert(f);
        case 22: return MakeSilence(f);
        case 23: return MakeReverse(f);
        case 24: return MakeSpeedChange(f, p());
        default: return MakePitchChange(f, p());
    }
}

}  // namespace

// Debian's build of the time-stretch library turns on flush-to-zero and
// denormals-are-zero for the whole process when it is loaded (it is built
// for speed); the program's own build does not, and tiny samples must be
// seen as they are (a denormal peak once gave NaN in Normalize). The modes
// are turned off again before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    _mm_setcsr(_mm_getcsr() & ~(_MM_FLUSH_ZERO_ON | _MM_DENORMALS_ZERO_ON));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes bytes(data, size);
    const int kind = bytes.Range(0, 25);
    static const int kRates[] = {1000, 2000, 8000, 11025, 22050, 44100, 48000, 96000, 192000, 192001, 384000};
    AudioFormat format{bytes.Flag() ? bytes.Range(1000, 384000) : kRates[bytes.Range(0, 10)], bytes.Range(1, 16)};
    // Debian's time-stretch library is built with its assertions, one of
    // which (in its anti-alias filter) stops at 16 channels although the
    // code there holds 16; the program's own build of it has none. Pitch
    // Change is fuzzed with up to 15 channels here.
    if (kind == 25) format.Channels = std::min(format.Channels, 15);
    const std::size_t frames = std::size_t(bytes.Range(0, 4096 / format.Channels));
    // The processor's parameters come first, so that the seed of an effect
    // keeps its parameters whatever the signal.
    const std::size_t paramsAt = size - bytes.Left();
    FloatArray bands;
    float speed = 100;
    {
        fuzz::Bytes probe(data + paramsAt, size - paramsAt);
        if (kind == 24) speed = Param(probe);
    }
    std::unique_ptr<Processor> whole;
    try {
        whole = Make(kind, format, bytes, frames, bands);
    } catch (const EEffectRefused&) {
        return 0;
    }
    const std::size_t paramsEnd = size - bytes.Left();

    // The signal: 16-bit values scaled to +-4 (beyond full scale, as effects
    // may be given), any finite floats within +-4 (tiny ones too), or any
    // finite floats at all (a document amplified again and again holds
    // values up to the largest float, which must not overflow).
    FloatArray signal(frames * std::size_t(format.Channels));
    const int signalKind = bytes.Byte() % 4;
    for (float& v : signal) {
        if (signalKind % 2 == 1) {
            const float raw = bytes.Float();
            v = !std::isfinite(raw) ? 0.0f : signalKind == 3 || std::fabs(raw) <= 4 ? raw : std::fmod(raw, 4.0f);
        } else {
            v = float(std::int16_t(bytes.Word())) / 8192.0f;
        }
    }
    std::vector<std::size_t> blocks;
    for (int i = bytes.Range(1, 4); i > 0; --i) blocks.push_back(std::size_t(bytes.Range(1, 1500)));
    const bool tail = bytes.Flag();

    const std::uint64_t expected = kind == 24 ? SpeedChangeFrames(frames, speed) : frames;
    FloatArray out = signal;
    try {
        whole->ApplyWhole(out);
    } catch (const EEffectRefused&) {
        return 0;
    }
    FUZZ_CHECK(out.size() == expected * std::size_t(format.Channels), "effect %d: %zu values for %llu frames",
               kind, out.size(), (unsigned long long)expected);
    FUZZ_CHECK(AllFinite(out), "effect %d gave a value that is not finite", kind);

    // The same effect again, in blocks.
    fuzz::Bytes again(data + paramsAt, paramsEnd - paramsAt);
    std::unique_ptr<Processor> stream = Make(kind, format, again, frames, bands);
    FloatArray streamed;
    try {
        for (std::size_t at = 0, i = 0; at < frames; ++i) {
            const std::size_t n = std::min(blocks[i % blocks.size()], frames - at);
            stream->Process(std::span(signal).subspan(at * format.Channels, n * format.Channels), streamed);
            at += n;
        }
        stream->Flush(streamed, tail);
    } catch (const EEffectRefused&) {
        return 0;
    }
    FUZZ_CHECK(AllFinite(streamed), "effect %d in blocks gave a value that is not finite", kind);
    const std::size_t ringOut = std::size_t(60 * format.SampleRate + format.SampleRate) * format.Channels;
    if (tail && (kind == 8 || kind == 9)) {
        FUZZ_CHECK(streamed.size() >= out.size() && streamed.size() <= out.size() + ringOut,
                   "effect %d: %zu values streamed with its ring-out, %zu whole", kind, streamed.size(), out.size());
    } else {
        FUZZ_CHECK(streamed.size() == out.size(), "effect %d: %zu values streamed, %zu whole", kind, streamed.size(),
                   out.size());
    }
    return 0;
}
