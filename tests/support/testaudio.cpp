/*
 * Builds interleaved float sample arrays, writes them out as WAV files and measures what comes
 * back. The generators place channel c of frame f at f * channels + c, and the encoders and meters
 * rely on that layout. WriteWav turns samples into the bytes of one encoding, puts the RIFF
 * headers in front and hands the whole image to WriteBytes. The G.711 and IMA coders work on the
 * 16-bit values of ToS16, so those encodings share its rounding and clipping. The measuring
 * functions look at the first channel only.
 */
#include "tests/support/testaudio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <process.h>

#include "engine/document/audiodocument.h"

namespace testaudio {

// The phase is worked out from the frame number and not accumulated, so rounding errors do not
// build up over a long tone. Channel c leads the first by c * phaseStep radians, which makes the
// channels distinguishable.
SampleArray Tone(int rate, int channels, std::int64_t frames, double frequency, double amplitude,
                 double phaseStep) {
    SampleArray out(static_cast<std::size_t>(frames * channels));
    for (std::int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            out[static_cast<std::size_t>(f * channels + c)] = static_cast<float>(
                amplitude * std::sin(2.0 * std::numbers::pi * frequency * f / rate + c * phaseStep));
    return out;
}

SampleArray Noise(int channels, std::int64_t frames, std::uint32_t seed, double amplitude) {
    SampleArray out(static_cast<std::size_t>(frames * channels));
    // A xorshift state of zero would stay zero for good; the added 1 gives seed 0 a working start.
    // The same seed repeats the same noise.
    std::uint32_t state = seed * 2654435761u + 1u;
    for (float& v : out) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state to the range -1 to 1 before scaling: 0x80000000 becomes 0.
        v = static_cast<float>(amplitude * (static_cast<double>(state) / 2147483648.0 - 1.0));
    }
    return out;
}

// Every frame has its own value and odd channels are negated, so a shifted frame or swapped
// channel shows up: frame 249 holds 0.25 and -0.25. It starts at 0.001, not at silence, and passes
// 1.0 after frame 999.
SampleArray Ramp(int channels, std::int64_t frames) {
    SampleArray out(static_cast<std::size_t>(frames * channels));
    for (std::int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            out[static_cast<std::size_t>(f * channels + c)] =
                static_cast<float>((c % 2 ? -1.0 : 1.0) * (f + 1) / 1000.0);
    return out;
}

// The first impulse is on frame 0. The period must be above zero, or the loop would not advance.
SampleArray Impulses(int channels, std::int64_t frames, std::int64_t period) {
    SampleArray out(static_cast<std::size_t>(frames * channels), 0.0f);
    for (std::int64_t f = 0; f < frames; f += period)
        for (int c = 0; c < channels; ++c) out[static_cast<std::size_t>(f * channels + c)] = 0.9f;
    return out;
}

// Gives the values that survive a round trip through integers of this many bits. With 16 bits the
// scale is 32768, so 1.0 comes back as 32767/32768 while -1.0 stays exact.
SampleArray Quantized(const SampleArray& samples, int bits) {
    const double scale = std::ldexp(1.0, bits - 1);
    SampleArray out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double v = std::clamp(std::nearbyint(samples[i] * scale), -scale, scale - 1);
        out[i] = static_cast<float>(v / scale);
    }
    return out;
}

namespace {

// Numbers are split by shifts, low byte first as RIFF wants, whatever the byte order of the
// machine. Tag copies exactly four characters, so its text must have at least that many.
class Bytes {
public:
    void U8(unsigned v) { b.push_back(static_cast<std::uint8_t>(v)); }
    void U16(unsigned v) {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Tag(const char* t) { b.insert(b.end(), t, t + 4); }
    std::vector<std::uint8_t> b;
};

std::int16_t ToS16(float v) {
    return static_cast<std::int16_t>(std::clamp(std::nearbyint(v * 32768.0), -32768.0, 32767.0));
}

// G.711 coders, for the test files only.
std::uint8_t LinearToALaw(int pcm) {
    static const int ends[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
    // Works on 13 bits, to which the segment ends belong. A sample of 1000 becomes 125, falls in
    // segment 2 with step bits 15, and 0x2F ^ 0xD5 gives 0xFA.
    pcm >>= 3;
    int mask = 0xD5;
    if (pcm < 0) {
        mask = 0x55;
        // One's complement, so that -4096 becomes 4095 and still fits the last segment.
        pcm = -pcm - 1;
    }
    int seg = 0;
    while (seg < 8 && pcm > ends[seg]) ++seg;
    if (seg >= 8) return static_cast<std::uint8_t>(0x7F ^ mask);
    int a = seg << 4;
    // The first two segments share one step size, hence the shift of 1 for both.
    a |= seg < 2 ? (pcm >> 1) & 0xF : (pcm >> seg) & 0xF;
    return static_cast<std::uint8_t>(a ^ mask);
}

std::uint8_t LinearToMuLaw(int pcm) {
    static const int ends[8] = {0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF};
    pcm >>= 2;
    int mask = 0xFF;
    if (pcm < 0) {
        pcm = -pcm;
        mask = 0x7F;
    }
    // The bias of 33 puts the leading one bit of each segment just above the four bits kept below.
    // A sample of 1000 becomes 250 + 33 = 283, segment 3, step bits 1, and is stored as 0xCE.
    pcm = std::min(pcm, 8159) + (0x84 >> 2);
    int seg = 0;
    while (seg < 8 && pcm > ends[seg]) ++seg;
    // Reached at the clip level, as 8159 + 33 is 8192; the result is the loudest code of that
    // sign.
    if (seg >= 8) return static_cast<std::uint8_t>(0x7F ^ mask);
    return static_cast<std::uint8_t>(((seg << 4) | ((pcm >> (seg + 1)) & 0xF)) ^ mask);
}

// IMA ADPCM, for the test files only.
const int kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by a nibble without its sign bit: small differences move one step down the table, large
// ones several steps up.
const int kImaIndex[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// Encode follows the decoder: predictor becomes the value a decoder rebuilds, not the true sample,
// so errors do not pile up. From the zero state a sample of 10 meets step 7, gives nibble 6 (7 +
// 3), and leaves predictor 10 and index 6.
struct ImaState {
    int predictor = 0;
    int index = 0;
    int Encode(int sample) {
        int diff = sample - predictor;
        int nibble = 0;
        if (diff < 0) {
            nibble = 8;
            diff = -diff;
        }
        int step = kImaSteps[index];
        int delta = step >> 3;
        if (diff >= step) {
            nibble |= 4;
            diff -= step;
            delta += step;
        }
        step >>= 1;
        if (diff >= step) {
            nibble |= 2;
            diff -= step;
            delta += step;
        }
        step >>= 1;
        if (diff >= step) {
            nibble |= 1;
            delta += step;
        }
        predictor = std::clamp(predictor + ((nibble & 8) ? -delta : delta), -32768, 32767);
        index = std::clamp(index + kImaIndex[nibble & 7], 0, 88);
        return nibble;
    }
};

}  // namespace

// channels must not be zero. A negative dataSizeOverride means the true size; any other value is
// only declared in the data chunk's header, while the bytes written and the RIFF size stay those
// of the real data.
void WriteWav(const std::filesystem::path& path, WavEncoding encoding, int rate, int channels,
              const SampleArray& samples, std::int64_t dataSizeOverride) {
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    Bytes data;
    unsigned formatTag = 1, bits = 16, blockAlign = 0;
    std::vector<std::uint8_t> extra;
    switch (encoding) {
    case WavEncoding::U8:
        bits = 8;
        // WAV stores 8-bit samples unsigned, so silence is 128.
        for (float v : samples) data.U8(static_cast<unsigned>(std::clamp(std::nearbyint(v * 128.0), -128.0, 127.0) + 128));
        break;
    case WavEncoding::S16:
        for (float v : samples) data.U16(static_cast<std::uint16_t>(ToS16(v)));
        break;
    case WavEncoding::S24:
        bits = 24;
        for (float v : samples) {
            // The way through a signed integer matters: converting a negative double straight to
            // an unsigned type is undefined.
            const auto x = static_cast<std::uint32_t>(static_cast<std::int32_t>(
                std::clamp(std::nearbyint(v * 8388608.0), -8388608.0, 8388607.0)));
            data.U8(x & 0xFF);
            data.U8((x >> 8) & 0xFF);
            data.U8((x >> 16) & 0xFF);
        }
        break;
    case WavEncoding::S32:
        bits = 32;
        for (float v : samples)
            data.U32(static_cast<std::uint32_t>(static_cast<std::int32_t>(
                std::clamp(std::nearbyint(v * 2147483648.0), -2147483648.0, 2147483647.0))));
        break;
    case WavEncoding::Float32:
        formatTag = 3;
        bits = 32;
        for (float v : samples) {
            // The bits are copied without clipping, so values beyond 1.0 reach the file.
            std::uint32_t x;
            std::memcpy(&x, &v, 4);
            data.U32(x);
        }
        break;
    case WavEncoding::ALaw:
        formatTag = 6;
        bits = 8;
        for (float v : samples) data.U8(LinearToALaw(ToS16(v)));
        break;
    case WavEncoding::MuLaw:
        formatTag = 7;
        bits = 8;
        for (float v : samples) data.U8(LinearToMuLaw(ToS16(v)));
        break;
    case WavEncoding::ImaAdpcm: {
        formatTag = 0x11;
        bits = 4;
        blockAlign = 512u * static_cast<unsigned>(channels);
        // One sample in the 4-byte header of each channel and two in each of its other 508 bytes:
        // 1 + 1016, whatever the number of channels. The byte rate below repeats 1017 as a literal
        // and must change with it.
        const std::size_t perBlock = (blockAlign - 4u * channels) * 8 / (4u * channels) + 1;  // 1017
        // Lives across blocks: the step index carries on, while the predictor is set anew from
        // each block's first sample.
        std::vector<ImaState> state(static_cast<std::size_t>(channels));
        // Frames past the end read as silence, which fills up the last block.
        auto at = [&](std::size_t f, int c) {
            return f < frames ? ToS16(samples[f * channels + static_cast<std::size_t>(c)]) : std::int16_t{0};
        };
        for (std::size_t start = 0; start < frames; start += perBlock) {
            for (int c = 0; c < channels; ++c) {
                auto& s = state[static_cast<std::size_t>(c)];
                s.predictor = at(start, c);
                data.U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(s.predictor)));
                data.U8(static_cast<unsigned>(s.index));
                data.U8(0);
            }
            // Channels alternate every four bytes, that is every eight samples, in 127 groups per
            // block.
            for (std::size_t group = 0; group < (perBlock - 1) / 8; ++group)
                for (int c = 0; c < channels; ++c)
                    for (int pair = 0; pair < 4; ++pair) {
                        const std::size_t f = start + 1 + group * 8 + static_cast<std::size_t>(pair) * 2;
                        auto& s = state[static_cast<std::size_t>(c)];
                        // Two statements, because Encode changes the state and the earlier sample,
                        // the low nibble, must go first.
                        const int lo = s.Encode(at(f, c));
                        const int hi = s.Encode(at(f + 1, c));
                        data.U8(static_cast<unsigned>(lo | (hi << 4)));
                    }
        }
        // The extension's length, 2, then the samples per block, low byte first; the fmt chunk
        // grows to 20 bytes.
        extra = {2, 0, static_cast<std::uint8_t>(perBlock & 0xFF), static_cast<std::uint8_t>(perBlock >> 8)};
        break;
    }
    }
    if (blockAlign == 0) blockAlign = static_cast<unsigned>(channels) * bits / 8;
    const std::uint32_t avgBytes = encoding == WavEncoding::ImaAdpcm
                                       ? static_cast<std::uint32_t>(rate) * blockAlign / 1017
                                       : static_cast<std::uint32_t>(rate) * blockAlign;
    Bytes file;
    const std::uint32_t fmtSize = 16 + static_cast<std::uint32_t>(extra.size());
    const std::uint32_t dataSize = dataSizeOverride >= 0 ? static_cast<std::uint32_t>(dataSizeOverride)
                                                         : static_cast<std::uint32_t>(data.b.size());
    file.Tag("RIFF");
    file.U32(4 + 8 + fmtSize + 8 + static_cast<std::uint32_t>(data.b.size()));
    file.Tag("WAVE");
    file.Tag("fmt ");
    file.U32(fmtSize);
    file.U16(formatTag);
    file.U16(static_cast<unsigned>(channels));
    file.U32(static_cast<std::uint32_t>(rate));
    file.U32(avgBytes);
    file.U16(blockAlign);
    file.U16(bits);
    file.b.insert(file.b.end(), extra.begin(), extra.end());
    file.Tag("data");
    file.U32(dataSize);
    file.b.insert(file.b.end(), data.b.begin(), data.b.end());
    // RIFF chunks start at even offsets; the pad byte is not part of the declared data size.
    if (data.b.size() % 2) file.U8(0);
    WriteBytes(path, file.b);
}

std::wstring WriteToneFile(const std::wstring& path, double seconds, int rate) {
    WriteWav(path, WavEncoding::S16, rate, 2, Tone(rate, 2, static_cast<std::int64_t>(seconds * rate), 440.0));
    return path;
}

// A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Counts whole periods between the first and last rising zero crossing of the middle half, so the
// ends of the signal have no influence. With fewer than two crossings the answer is 0.
double ToneFrequency(const SampleArray& samples, int channels, int rate) {
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    const std::size_t from = frames / 4, to = frames * 3 / 4;
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t f = from + 1; f < to; ++f) {
        const double a = samples[(f - 1) * channels], b = samples[f * channels];
        if (a < 0 && b >= 0) {
            // Interpolates between the two frames: -0.25 at frame 100 and 0.75 at 101 cross at
            // 100.25.
            const double at = static_cast<double>(f - 1) + (-a) / (b - a);
            if (first < 0) first = at;
            else ++crossings;
            last = at;
        }
    }
    if (crossings == 0) return 0;
    return crossings * rate / (last - first);
}

// Steps from frame to frame, so only the first channel counts; no samples give 0.
double Rms(const SampleArray& samples, int channels) {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < samples.size(); i += static_cast<std::size_t>(channels), ++n)
        sum += static_cast<double>(samples[i]) * samples[i];
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

SampleArray Contents(const AudioDocument& document) {
    SampleArray out(static_cast<std::size_t>(document.length() * document.channels()));
    RopeRead(document.samples(), document.channels(), 0, document.length(), out.data());
    return out;
}


}  // namespace testaudio
