/*
 * Generates interleaved test signals, measures them and runs effects over them. Sample c of frame
 * n sits at n * channels + c, and a Format passed along must be the one the signal was made with.
 * The level and frequency measurements first cut one channel out with Channel and then work on
 * that plain sequence. Effects arrive as factories: Whole and InBlocks each ask for a processor
 * per call, and their results can then be compared sample by sample. No function keeps state
 * between calls, so equal arguments give equal signals.
 */
#include "tests/enginedsp/signals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>

extern "C" {
#include <libavutil/tx.h>
}

namespace dsptest {

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;
}

Signal Sine(double Frequency, double Amplitude, std::size_t Frames, const dsp::AudioFormat& Format,
            double ChannelPhase) {
    const std::size_t nch = std::size_t(Format.Channels);
    Signal s(Frames * nch);
    for (std::size_t n = 0; n < Frames; ++n)
        for (std::size_t c = 0; c < nch; ++c)
            s[n * nch + c] = float(
                Amplitude * std::sin(kTwoPi * Frequency * double(n) / Format.SampleRate +
                                     ChannelPhase * double(c)));
    return s;
}

// Each sample is drawn separately, so the channels differ from one another. Amplitude must not be
// negative, as the distribution needs its lower bound first.
Signal Noise(double Amplitude, std::size_t Frames, const dsp::AudioFormat& Format,
             unsigned Seed) {
    std::mt19937 gen(Seed);
    std::uniform_real_distribution<float> dist(float(-Amplitude), float(Amplitude));
    Signal s(Frames * std::size_t(Format.Channels));
    for (float& v : s) v = dist(gen);
    return s;
}

Signal Impulse(std::size_t At, std::size_t Frames, const dsp::AudioFormat& Format,
               float Amplitude) {
    const std::size_t nch = std::size_t(Format.Channels);
    Signal s(Frames * nch, 0.0f);
    for (std::size_t c = 0; c < nch; ++c) s[At * nch + c] = Amplitude;
    return s;
}

Signal Add(const Signal& A, const Signal& B) {
    Signal s(A);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] += B[i];
    return s;
}

std::size_t Frames(const Signal& S, const dsp::AudioFormat& Format) {
    return S.size() / std::size_t(Format.Channels);
}

// To is cut to the signal's length, which is how the default of the largest size_t means "to the
// end". From at or beyond To gives an empty signal.
Signal Channel(const Signal& S, const dsp::AudioFormat& Format, int Index, std::size_t From,
               std::size_t To) {
    const std::size_t nch = std::size_t(Format.Channels);
    To = std::min(To, S.size() / nch);
    Signal out;
    for (std::size_t n = From; n < To; ++n) out.push_back(S[n * nch + std::size_t(Index)]);
    return out;
}

double ToDb(double Amplitude) { return 20 * std::log10(std::max(Amplitude, 1e-30)); }

double RmsDb(const Signal& S, const dsp::AudioFormat& Format, int Index, std::size_t From,
             std::size_t To) {
    const Signal c = Channel(S, Format, Index, From, To);
    double sum = 0;
    for (float v : c) sum += double(v) * v;
    // Ten times the log of the mean square equals twenty times the log of the RMS. The floors make
    // silence or an empty range -600 dB, the same bottom as ToDb.
    return 10 * std::log10(std::max(sum / double(std::max<std::size_t>(c.size(), 1)), 1e-60));
}

double ToneDb(const Signal& S, const dsp::AudioFormat& Format, int Index, double Frequency,
              std::size_t From, std::size_t To) {
    const Signal c = Channel(S, Format, Index, From, To);
    double ss = 0, sc = 0, s2 = 0, c2 = 0, cs = 0;
    for (std::size_t n = 0; n < c.size(); ++n) {
        const double w = kTwoPi * Frequency * double(From + n) / Format.SampleRate;
        const double sn = std::sin(w), cn = std::cos(w);
        ss += c[n] * sn, sc += c[n] * cn;
        s2 += sn * sn, c2 += cn * cn, cs += sn * cn;
    }
    // Least squares for a sin + b cos.
    const double det = s2 * c2 - cs * cs;
    // Cramer's rule on the two normal equations. Over whole periods cs is near 0 and s2 and c2
    // near half the frame count, so a is about 2 ss / n. The determinant must not be 0, so
    // Frequency has to lie strictly between 0 and half the sample rate.
    const double a = (ss * c2 - sc * cs) / det, b = (sc * s2 - ss * cs) / det;
    return ToDb(std::hypot(a, b));
}

double PeakFrequency(const Signal& S, const dsp::AudioFormat& Format, int Index, std::size_t From,
                     std::size_t To) {
    const Signal c = Channel(S, Format, Index, From, To);
    // The power of two at or above twice the range: 2048 frames give 4096. The rest stays zero,
    // which sets the bins closer together.
    int len = 1;
    while (len < int(c.size()) * 2) len *= 2;
    std::vector<float> in(std::size_t(len) + 2, 0.0f);
    for (std::size_t n = 0; n < c.size(); ++n)
        in[n] = c[n] * float(0.5 - 0.5 * std::cos(kTwoPi * double(n) / double(c.size())));
    std::vector<AVComplexFloat> out(std::size_t(len) / 2 + 1);
    AVTXContext* ctx = nullptr;
    av_tx_fn fn = nullptr;
    const float scale = 1.0f;
    if (av_tx_init(&ctx, &fn, AV_TX_FLOAT_RDFT, 0, len, &scale, AV_TX_UNALIGNED) < 0)
        throw std::runtime_error("av_tx_init failed");
    fn(ctx, out.data(), in.data(), sizeof(AVComplexFloat));
    av_tx_uninit(&ctx);
    std::vector<double> mag(out.size());
    for (std::size_t k = 0; k < out.size(); ++k)
        mag[k] = std::log(std::hypot(out[k].re, out[k].im) + 1e-30);
    // The search leaves out the first and last bins, so both neighbours read below exist.
    std::size_t best = 1;
    for (std::size_t k = 1; k + 1 < mag.size(); ++k)
        if (mag[k] > mag[best]) best = k;
    const double a = mag[best - 1], b = mag[best], g = mag[best + 1];
    // Vertex of the parabola through three log magnitudes. With 1, 3, 2 the shift is 0.5 * -1 / -3
    // = 0.17 bins, towards the stronger neighbour.
    const double shift = 0.5 * (a - g) / (a - 2 * b + g);
    return (double(best) + shift) * Format.SampleRate / len;
}

// A NaN loses the comparison in std::max and is skipped, so a peak check needs AllFinite beside
// it.
float PeakAbs(const Signal& S) {
    float p = 0;
    for (float v : S) p = std::max(p, std::fabs(v));
    return p;
}

bool AllFinite(const Signal& S) {
    return std::all_of(S.begin(), S.end(), [](float v) { return std::isfinite(v); });
}

Signal Whole(const Factory& Make, Signal Data) {
    Make()->ApplyWhole(Data);
    return Data;
}

Signal InBlocks(const Factory& Make, const Signal& Data, const dsp::AudioFormat& Format,
                const std::vector<std::size_t>& BlockFrames, bool Tail) {
    auto p = Make();
    Signal out;
    const std::size_t nch = std::size_t(Format.Channels), frames = Data.size() / nch;
    for (std::size_t at = 0, k = 0; at < frames; ++k) {
        // Ten frames with sizes {1, 7, 4096} go in as 1, 7 and 2. The list must not be empty and
        // needs a size above 0, or the loop would not end.
        const std::size_t n = std::min(BlockFrames[k % BlockFrames.size()], frames - at);
        p->Process(std::span<const float>(Data.data() + at * nch, n * nch), out);
        at += n;
    }
    p->Flush(out, Tail);
    return out;
}

std::size_t Differences(const Signal& a, const Signal& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

}  // namespace dsptest
