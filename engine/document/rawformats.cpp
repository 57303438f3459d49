#include "engine/document/rawformats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cwctype>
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

SampleArray DecodeG726(const std::uint8_t* data, std::size_t size, int bitsPerCode, bool highBitsFirst) {
    SampleArray out;
    if (size == 0) return out;
    const AVCodec* decoder = avcodec_find_decoder(highBitsFirst ? AV_CODEC_ID_ADPCM_G726 : AV_CODEC_ID_ADPCM_G726LE);
    if (!decoder) throw EAudioError(L"the G.726 decoder is missing");
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    struct Free {
        AVCodecContext*& codec;
        AVPacket*& packet;
        AVFrame*& frame;
        ~Free() {
            av_frame_free(&frame);
            av_packet_free(&packet);
            avcodec_free_context(&codec);
        }
    } cleanup{codec, packet, frame};
    if (!codec || !packet || !frame) throw std::bad_alloc();
    codec->sample_rate = 8000;
    av_channel_layout_default(&codec->ch_layout, 1);
    codec->bits_per_coded_sample = bitsPerCode;
    codec->thread_count = 1;
    if (avcodec_open2(codec, decoder, nullptr) < 0 || av_new_packet(packet, static_cast<int>(size)) < 0)
        throw EAudioError(L"the G.726 decoder cannot be set up");
    std::memcpy(packet->data, data, size);
    out.reserve(size * 8 / static_cast<std::size_t>(bitsPerCode));
    // One packet, then the end: every frame the decoder gives is read.
    for (AVPacket* p : {packet, static_cast<AVPacket*>(nullptr)}) {
        if (avcodec_send_packet(codec, p) < 0) break;
        while (avcodec_receive_frame(codec, frame) >= 0) {
            if (frame->format == AV_SAMPLE_FMT_S16) {
                const auto* s = reinterpret_cast<const std::int16_t*>(frame->data[0]);
                for (int i = 0; i < frame->nb_samples; ++i) out.push_back(s[i] / 32768.0f);
            }
            av_frame_unref(frame);
        }
    }
    return out;
}

namespace {

// The packing measure's frames (64 ms at 8000 Hz), the order of their
// predictor and the lags at which the residual's correlations are compared.
constexpr std::size_t kFrame = 512;
constexpr int kOrder = 16;
constexpr int kLags = 8;
// Frames below -80 dB of full scale (mean square) are left out; a decoding
// whose every frame is below -60 dB is silence (G.726's idle noise in
// silence is about -70 dB).
constexpr double kSilentFrame = 1e-8;
constexpr double kSilence = 1e-6;
// A decoding whose predictor gains less than this (dB) is noise: nothing in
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

// How much a decoding of codes of bitsPerCode bits is like audio (higher is
// more); nullopt when it is silent or noise. The score is the prediction
// gain in dB (all frames' energy over all their residual energy) scaled by
// kGainDbPerPatternFactor. For 2- and 4-bit codes it also counts against
// the decoding how much its residual's correlations (lags 1 to kLags, each
// frame's residual scaled to the same power) differ between the places of a
// code within its byte: the variance across places, summed over the lags,
// enters as its logarithm. Codes in the right order leave a residual whose
// correlations are the same at every place.
std::optional<double> PackingScore(const SampleArray& samples, int bitsPerCode) {
    const std::size_t places = bitsPerCode == 2 ? 4 : bitsPerCode == 4 ? 2 : 0;
    // The Hann window's power: a frame's windowed energy over its mean square.
    constexpr double kWindowedFrame = 0.375 * kFrame;
    double energy = 0, residualEnergy = 0, loudest = 0;
    std::vector<double> products(kLags * places), powers(places);
    std::array<double, kFrame> residual{};
    for (std::size_t at = 0; at + kFrame <= samples.size(); at += kFrame) {
        const float* x = samples.data() + at;
        double frameEnergy = 0, frameResidual = 0;
        const Coefficients a = FramePredictor(x, frameEnergy, frameResidual);
        if (frameEnergy < kSilentFrame * kWindowedFrame) continue;
        loudest = std::max(loudest, frameEnergy);
        energy += frameEnergy;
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
    if (loudest < kSilence * kWindowedFrame) return std::nullopt;
    const double gainDb = 10.0 * std::log10(energy / residualEnergy);
    if (gainDb < kMinGainDb) return std::nullopt;
    const double score = gainDb / kGainDbPerPatternFactor;
    if (places == 0) return score;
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
    return score - std::log(std::max(pattern, 1e-30));
}

}  // namespace

bool G726HighBitsFirst(const std::uint8_t* data, std::size_t size, int bitsPerCode) {
    const std::size_t head = std::min<std::size_t>(
        size, std::size_t{8000} * kG726PackingSeconds * static_cast<std::size_t>(bitsPerCode) / 8u);
    const std::optional<double> low = PackingScore(DecodeG726(data, head, bitsPerCode, false), bitsPerCode);
    const std::optional<double> high = PackingScore(DecodeG726(data, head, bitsPerCode, true), bitsPerCode);
    if (!high) return false;
    return !low || *high > *low;
}
