#include "engine/document/rawformats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <memory>
#include <new>
#include <optional>

#include "engine/audiotypes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

namespace {

struct Entry {
    const wchar_t* extension;
    HeaderlessFormat format;
};

// The raw G.726 demuxer only cuts the file into packets; each entry names the
// codec that decodes them.
const std::array<Entry, 5> kFormats = {{
    {L".vox", {"g726le", AV_CODEC_ID_ADPCM_IMA_OKI, 8000, 1, 4, L"Dialogic OKI ADPCM 4 bit"}},
    {L".g721", {"g726le", AV_CODEC_ID_ADPCM_G726LE, 8000, 1, 4, L"G.726 ADPCM 32 kbps"}},
    {L".g726", {"g726le", AV_CODEC_ID_ADPCM_G726LE, 8000, 1, 4, L"G.726 ADPCM 32 kbps"}},
    {L".g723", {"g726le", AV_CODEC_ID_ADPCM_G726LE, 8000, 1, 3, L"G.726 ADPCM 24 kbps"}},
    {L".raw", {"s16le", AV_CODEC_ID_PCM_S16LE, 44100, 2, 16, L"Raw PCM 16 bit"}},
}};

}  // namespace

const HeaderlessFormat* HeaderlessFormatFor(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    const auto dot = path.find_last_of(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return nullptr;
    std::wstring ext = path.substr(dot);
    for (auto& c : ext) c = static_cast<wchar_t>(std::towlower(c));
    for (const Entry& e : kFormats)
        if (ext == e.extension) return &e.format;
    return nullptr;
}

namespace {

// A G.726 decoder that keeps its state from one piece of codes to the next:
// pieces that end between codes' bytes (a multiple of bitsPerCode bytes
// holds whole codes) decode as the whole stream does.
class G726Decoder {
public:
    // Raises EAudioError when the decoder cannot be set up.
    G726Decoder(int bitsPerCode, bool highBitsFirst) : bitsPerCode_(bitsPerCode) {
        const AVCodec* decoder =
            avcodec_find_decoder(highBitsFirst ? AV_CODEC_ID_ADPCM_G726 : AV_CODEC_ID_ADPCM_G726LE);
        if (!decoder) throw EAudioError(L"the G.726 decoder is missing");
        codec_.reset(avcodec_alloc_context3(decoder));
        packet_.reset(av_packet_alloc());
        frame_.reset(av_frame_alloc());
        if (!codec_ || !packet_ || !frame_) throw std::bad_alloc();
        codec_->sample_rate = 8000;
        av_channel_layout_default(&codec_->ch_layout, 1);
        codec_->bits_per_coded_sample = bitsPerCode;
        codec_->thread_count = 1;
        if (avcodec_open2(codec_.get(), decoder, nullptr) < 0) throw EAudioError(L"the G.726 decoder cannot be set up");
    }

    // Appends the samples (-1..1) of size bytes of codes to out.
    void Decode(const std::uint8_t* data, std::size_t size, SampleArray& out) {
        if (size == 0) return;
        if (av_new_packet(packet_.get(), static_cast<int>(size)) < 0)
            throw EAudioError(L"the G.726 decoder cannot be set up");
        std::memcpy(packet_->data, data, size);
        out.reserve(out.size() + size * 8 / static_cast<std::size_t>(bitsPerCode_));
        if (avcodec_send_packet(codec_.get(), packet_.get()) >= 0) Receive(out);
        av_packet_unref(packet_.get());
    }
    // Appends what the decoder still holds at the end of the stream.
    void Finish(SampleArray& out) {
        if (avcodec_send_packet(codec_.get(), nullptr) >= 0) Receive(out);
    }

private:
    struct FreeCodec {
        void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
    };
    struct FreePacket {
        void operator()(AVPacket* p) const { av_packet_free(&p); }
    };
    struct FreeFrame {
        void operator()(AVFrame* p) const { av_frame_free(&p); }
    };

    void Receive(SampleArray& out) {
        while (avcodec_receive_frame(codec_.get(), frame_.get()) >= 0) {
            if (frame_->format == AV_SAMPLE_FMT_S16) {
                const auto* s = reinterpret_cast<const std::int16_t*>(frame_->data[0]);
                for (int i = 0; i < frame_->nb_samples; ++i) out.push_back(s[i] / 32768.0f);
            }
            av_frame_unref(frame_.get());
        }
    }

    int bitsPerCode_;
    std::unique_ptr<AVCodecContext, FreeCodec> codec_;
    std::unique_ptr<AVPacket, FreePacket> packet_;
    std::unique_ptr<AVFrame, FreeFrame> frame_;
};

}  // namespace

SampleArray DecodeG726(const std::uint8_t* data, std::size_t size, int bitsPerCode, bool highBitsFirst) {
    SampleArray out;
    if (size == 0) return out;
    G726Decoder decoder(bitsPerCode, highBitsFirst);
    decoder.Decode(data, size, out);
    decoder.Finish(out);
    return out;
}

namespace {

// The packing measure's frames (64 ms at 8000 Hz), the order of their
// predictor and the lags at which the residual's correlations are compared.
constexpr std::size_t kFrame = 512;
constexpr int kOrder = 16;
constexpr int kLags = 8;
// How many frames of sound a decision weighs: kG726PackingSeconds' worth.
constexpr std::size_t kDecisionFrames = std::size_t{8000} * kG726PackingSeconds / kFrame;
// A frame is silent when every sample of it is within this of zero: what
// the codes of digital silence decode to. At 3, 4 and 5 bits they decode to
// zeros (one step of the decoder's 14-bit output is allowed for); a 2-bit
// quantizer has no zero, and its codes of silence decode, in either packing,
// to an idle pattern within 32/32768.
float SilentSample(int bitsPerCode) { return (bitsPerCode == 2 ? 48.0f : 4.0f) / 32768.0f; }
// Of two readings, one louder (mean square over the same frames) than the
// other by more than this many dB is not audio. Measured on a tone, a sweep,
// a chord, music, a voice and white noise, each at -5 to -75 dBFS RMS, coded
// at every rate and decoded both ways, the wrong reading's level against the
// right one's (dB):
//   code bits   audio at -5 dBFS   -10 to -25 dBFS   -30 to -75 dBFS
//   2           -15.3 .. +0.1      -14.8 .. +3.4     -11.2 .. +3.8
//   4            -4.3 .. 0          -6.3 .. +3.1      -6.6 .. +0.4
//   3            -1.7 .. -0.1       +2.9 .. +19.4    +20.9 .. +54.0
//   5            -0.7 .. +0.2       +4.3 .. +19.7    +24.1 .. +66.6
// Read the other way, 2- and 4-bit codes are the same codes in another order
// within each byte: the level stays, or drops. 3- and 5-bit codes straddle
// bytes and are scrambled: they decode to noise near -7 dBFS, however quiet
// the audio. 20 dB lies above every difference of the even sizes and below
// every one of the odd sizes where the audio is at -30 dBFS or quieter;
// louder audio is told by its predictability, as at every size.
constexpr double kLoudnessMarginDb = 20.0;
// A reading whose predictor gains less than this (dB) is noise: nothing in
// it tells the packing.
constexpr double kMinGainDb = 1.5;
// How many dB of prediction gain weigh as much as a factor e in the residual
// pattern of 2- and 4-bit codes.
constexpr double kGainDbPerPatternFactor = 8.0;

using Coefficients = std::array<double, kOrder + 1>;

// The predictor of a frame by the autocorrelation method (Hann window,
// Levinson-Durbin recursion), a[0] = 1; the windowed frame's energy and the
// predictor's residual energy.
Coefficients FramePredictor(const float* x, double& energy, double& residual) {
    static const std::array<double, kFrame> window = [] {
        std::array<double, kFrame> w{};
        for (std::size_t i = 0; i < kFrame; ++i)
            w[i] = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979323846 * (static_cast<double>(i) + 0.5) / kFrame);
        return w;
    }();
    std::array<double, kFrame> y{};
    for (std::size_t i = 0; i < kFrame; ++i) y[i] = x[i] * window[i];
    Coefficients r{};
    for (int k = 0; k <= kOrder; ++k)
        for (std::size_t i = static_cast<std::size_t>(k); i < kFrame; ++i) r[k] += y[i] * y[i - static_cast<std::size_t>(k)];
    energy = r[0];
    // A little white noise keeps the recursion stable on pure tones.
    r[0] *= 1.0 + 1e-9;
    Coefficients a{};
    a[0] = 1.0;
    double error = r[0];
    for (int i = 1; i <= kOrder && error > 0.0; ++i) {
        double acc = r[i];
        for (int j = 1; j < i; ++j) acc += a[j] * r[i - j];
        const double k = -acc / error;
        const Coefficients previous = a;
        for (int j = 1; j < i; ++j) a[j] = previous[j] + k * previous[i - j];
        a[i] = k;
        error *= 1.0 - k * k;
    }
    residual = std::max(error, energy * 1e-12);
    return a;
}

// What one reading shows over a set of frames.
struct ReadingMeasure {
    double energy = 0;  // all frames' windowed energy: the level
    // How much the reading is like audio (higher is more); nullopt for
    // noise or silence.
    std::optional<double> score;
};

// Measures a decoding of codes of bitsPerCode bits over the frames that
// start at the given offsets. The score is the prediction gain in dB (all
// frames' energy over all their residual energy) scaled by
// kGainDbPerPatternFactor. For 2- and 4-bit codes it also counts against
// the decoding how much its residual's correlations (lags 1 to kLags, each
// frame's residual scaled to the same power) differ between the places of a
// code within its byte: the variance across places, summed over the lags,
// enters as its logarithm. Codes in the right order leave a residual whose
// correlations are the same at every place.
ReadingMeasure MeasureReading(const SampleArray& samples, const std::vector<std::size_t>& frames, int bitsPerCode) {
    const std::size_t places = bitsPerCode == 2 ? 4 : bitsPerCode == 4 ? 2 : 0;
    ReadingMeasure m;
    double residualEnergy = 0;
    std::vector<double> products(kLags * places), powers(places);
    std::array<double, kFrame> residual{};
    for (const std::size_t at : frames) {
        const float* x = samples.data() + at;
        double frameEnergy = 0, frameResidual = 0;
        const Coefficients a = FramePredictor(x, frameEnergy, frameResidual);
        m.energy += frameEnergy;
        residualEnergy += frameResidual;
        if (places == 0) continue;
        double power = 0;
        for (std::size_t n = kOrder; n < kFrame; ++n) {
            double e = x[n];
            for (int k = 1; k <= kOrder; ++k) e += a[k] * x[n - static_cast<std::size_t>(k)];
            residual[n] = e;
            power += e * e;
        }
        if (power <= 0.0) continue;
        for (std::size_t n = kOrder; n + kLags < kFrame; ++n) {
            const std::size_t place = (at + n) % places;
            powers[place] += residual[n] * residual[n] / power;
            for (std::size_t lag = 1; lag <= kLags; ++lag)
                products[(lag - 1) * places + place] += residual[n] * residual[n + lag] / power;
        }
    }
    if (m.energy <= 0.0) return m;
    const double gainDb = 10.0 * std::log10(m.energy / residualEnergy);
    if (gainDb < kMinGainDb) return m;
    m.score = gainDb / kGainDbPerPatternFactor;
    if (places == 0) return m;
    auto correlation = [&](std::size_t lag, std::size_t place) {
        return powers[place] > 0.0 ? products[lag * places + place] / powers[place] : 0.0;
    };
    double pattern = 0;
    for (std::size_t lag = 0; lag < kLags; ++lag) {
        double mean = 0;
        for (std::size_t p = 0; p < places; ++p) mean += correlation(lag, p);
        mean /= static_cast<double>(places);
        for (std::size_t p = 0; p < places; ++p) pattern += (correlation(lag, p) - mean) * (correlation(lag, p) - mean);
    }
    *m.score -= std::log(std::max(pattern, 1e-30));
    return m;
}

// The packing the two readings show over the same frames; nullopt when they
// show none (both noise, or equally like audio).
std::optional<bool> JudgeReadings(const SampleArray& low, const SampleArray& high, const std::vector<std::size_t>& frames,
                                  int bitsPerCode) {
    const ReadingMeasure l = MeasureReading(low, frames, bitsPerCode);
    const ReadingMeasure h = MeasureReading(high, frames, bitsPerCode);
    // The far louder reading is not audio, however the quieter one scores:
    // a quiet reading is audio too.
    const double margin = std::pow(10.0, kLoudnessMarginDb / 10.0);
    if (l.energy > h.energy * margin) return true;
    if (h.energy > l.energy * margin) return false;
    if (!l.score && !h.score) return std::nullopt;
    if (!l.score) return true;
    if (!h.score) return false;
    if (*h.score == *l.score) return std::nullopt;
    return *h.score > *l.score;
}

bool SilentFrame(const SampleArray& samples, std::size_t at, int bitsPerCode) {
    const float silent = SilentSample(bitsPerCode);
    for (std::size_t i = at; i < at + kFrame; ++i)
        if (std::abs(samples[i]) > silent) return false;
    return true;
}

}  // namespace

std::size_t G726PackingPrefixBytes(int bitsPerCode) {
    return std::size_t{8000} * kG726PackingPrefixSeconds * static_cast<std::size_t>(std::max(bitsPerCode, 0)) / 8u;
}

bool G726HighBitsFirst(const G726ByteSource& read, int bitsPerCode) {
    G726Decoder lowDecoder(bitsPerCode, false), highDecoder(bitsPerCode, true);
    // The stream is read a second of codes at a time (whole codes: 1000
    // bytes per code bit).
    std::vector<std::uint8_t> piece(std::size_t{1000} * static_cast<std::size_t>(std::max(bitsPerCode, 1)));
    auto readPiece = [&] {
        std::size_t filled = 0;
        while (filled < piece.size()) {
            const std::size_t n = read(piece.data() + filled, piece.size() - filled);
            if (n == 0) break;
            filled += n;
        }
        return filled;
    };
    // The two readings from the first frame of sound on (the minute from
    // there is weighed); until that frame, only the part of a frame the
    // last piece left. The frames of silence before it are read and let go,
    // however many there are.
    const std::size_t prefixSamples = std::size_t{8000} * kG726PackingPrefixSeconds;
    SampleArray low, high;
    bool sound = false;
    while (!sound || low.size() < prefixSamples) {
        const std::size_t n = readPiece();
        if (n == 0) break;
        lowDecoder.Decode(piece.data(), n, low);
        highDecoder.Decode(piece.data(), n, high);
        if (sound) continue;
        const std::size_t length = std::min(low.size(), high.size());
        std::size_t at = 0;
        while (at + kFrame <= length && SilentFrame(low, at, bitsPerCode) && SilentFrame(high, at, bitsPerCode))
            at += kFrame;
        // Whole frames go: a code keeps its place within its byte.
        low.erase(low.begin(), low.begin() + static_cast<std::ptrdiff_t>(at));
        high.erase(high.begin(), high.begin() + static_cast<std::ptrdiff_t>(at));
        sound = at + kFrame <= length;
    }
    const std::size_t length = std::min({low.size(), high.size(), prefixSamples});
    // Frames of sound, kDecisionFrames at a time; silence in both readings
    // is passed over.
    std::vector<std::size_t> frames;
    frames.reserve(kDecisionFrames);
    for (std::size_t at = 0; at + kFrame <= length; at += kFrame) {
        if (SilentFrame(low, at, bitsPerCode) && SilentFrame(high, at, bitsPerCode)) continue;
        frames.push_back(at);
        if (frames.size() < kDecisionFrames) continue;
        if (const std::optional<bool> told = JudgeReadings(low, high, frames, bitsPerCode)) return *told;
        frames.clear();
    }
    if (!frames.empty())
        if (const std::optional<bool> told = JudgeReadings(low, high, frames, bitsPerCode)) return *told;
    return false;
}

bool G726HighBitsFirst(const std::uint8_t* data, std::size_t size, int bitsPerCode) {
    std::size_t at = 0;
    return G726HighBitsFirst(
        [&](std::uint8_t* buffer, std::size_t wanted) {
            const std::size_t n = std::min(wanted, size - at);
            if (n > 0) std::memcpy(buffer, data + at, n);
            at += n;
            return n;
        },
        bitsPerCode);
}
