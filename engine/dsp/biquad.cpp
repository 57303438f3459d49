/*
 * Designs second-order filter sections and runs them over interleaved float blocks. A Butterworth
 * design warps its corners, carries the analog prototype's poles into the z plane with the
 * bilinear transform, groups them into sections with real coefficients and scales each section to
 * unit gain at a reference frequency. The peaking, notch and shelf sections are computed directly
 * from closed formulas instead. A BiquadChain built from such sections keeps its filter state
 * between calls, so the blocks of a stream have to be processed in order.
 */
#include "engine/dsp/biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dsp {

namespace {

using Complex = std::complex<double>;
constexpr double kPi = std::numbers::pi;

// Poles of the analog Butterworth low-pass prototype (corner 1 rad/s), in the
// left half plane, conjugates next to each other.
std::vector<Complex> PrototypePoles(int Order) {
    // Poles k and Order - 1 - k are conjugates: Order 2 gives the angles 3/4 pi and 5/4 pi, Order
    // 3 gives 2/3 pi, pi and 4/3 pi. An odd order therefore has one real pole, at -1.
    std::vector<Complex> poles;
    for (int k = 0; k < Order; ++k)
        poles.push_back(std::polar(1.0, kPi * (2.0 * k + Order + 1) / (2.0 * Order)));
    return poles;
}

// The bilinear transform for analog frequencies pre-warped as tan(pi f / fs).
Complex Bilinear(Complex S) { return (1.0 + S) / (1.0 - S); }

// Grows from 0 at 0 Hz through 1 at Rate / 4 towards infinity at Rate / 2, so a corner has to stay
// strictly between the two ends.
double Warp(double Frequency, double Rate) { return std::tan(kPi * Frequency / Rate); }

// Groups digital poles into sections: each pole above the real axis with its
// conjugate, the real poles two by two; an odd real pole is left in Single.
struct PolePairs {
    std::vector<std::pair<Complex, Complex>> pairs;
    bool hasSingle = false;
    double single = 0;
};

PolePairs PairPoles(const std::vector<Complex>& Poles) {
    PolePairs result;
    std::vector<double> reals;
    // A pole that is real in theory can carry a rounding residue near 1e-16 in its imaginary part.
    // The tolerance files it with the reals; an exact test against 0 could pair it with itself or
    // drop it.
    const double eps = 1e-12;
    for (const Complex& p : Poles) {
        // Poles below the axis are passed over, because their partners above it bring them in as
        // conjugates. The list must hold both halves of each conjugate pair.
        if (p.imag() > eps)
            result.pairs.emplace_back(p, std::conj(p));
        else if (std::abs(p.imag()) <= eps)
            reals.push_back(p.real());
    }
    // Neighbours in sorted order are paired: 0.9, 0.2 and 0.5 become the pair (0.2, 0.5) and the
    // single 0.9.
    std::sort(reals.begin(), reals.end());
    for (std::size_t i = 0; i + 1 < reals.size(); i += 2)
        result.pairs.emplace_back(Complex(reals[i]), Complex(reals[i + 1]));
    if (reals.size() % 2 == 1) {
        result.hasSingle = true;
        result.single = reals.back();
    }
    return result;
}

// Denominator coefficients of a pole pair.
void SetPoles(Biquad& Section, const std::pair<Complex, Complex>& Pair) {
    // Multiplying out (1 - p/z)(1 - q/z) gives -(p + q) and p q; the imaginary parts cancel for
    // conjugates. Poles at 0.5 +- 0.5i give a1 = -1 and a2 = 0.5.
    Section.a1 = -(Pair.first + Pair.second).real();
    Section.a2 = (Pair.first * Pair.second).real();
}

}  // namespace

// ---------------------------------------------------------------------------
// Biquad
// ---------------------------------------------------------------------------

Complex Biquad::Response(double W) const {
    // The transfer function is evaluated on the unit circle, where a delay of one sample is a
    // rotation by -W.
    const Complex z1 = std::polar(1.0, -W);
    const Complex z2 = z1 * z1;
    return (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
}

Biquad Biquad::NormalisedAt(double W) const {
    Biquad s = *this;
    const double m = std::abs(Response(W));
    // Only the numerator is scaled, so the poles stay where they are. A section with a zero or
    // non-finite response at W is returned unscaled.
    if (m > 0 && std::isfinite(m)) {
        s.b0 /= m;
        s.b1 /= m;
        s.b2 /= m;
    }
    return s;
}

// ---------------------------------------------------------------------------
// BiquadChain
// ---------------------------------------------------------------------------

BiquadChain::BiquadChain(std::vector<Biquad> Sections, std::size_t Channels)
    : sections_(std::move(Sections)), channels_(Channels),
      state_(sections_.size() * Channels * 2, 0.0) {}

// Depends on the coefficients alone, not on the running state; an empty chain gives 1.
double BiquadChain::Magnitude(double W) const {
    double m = 1;
    for (const Biquad& s : sections_) m *= std::abs(s.Response(W));
    return m;
}

// Each section runs over the whole block before the next one starts, reading what the previous one
// wrote back as floats. The state of section si and channel c starts at 2 * (si * nch + c): in
// stereo, the right channel of section 1 uses entries 6 and 7.
void BiquadChain::Process(float* Data, std::size_t Frames) {
    const std::size_t nch = channels_;
    for (std::size_t si = 0; si < sections_.size(); ++si) {
        const Biquad s = sections_[si];
        double* z = &state_[si * nch * 2];
        if (nch == 2) {
            // The common stereo case: the two channels' chains run side by
            // side, which keeps the processor's pipelines busy.
            double l1 = z[0], l2 = z[1], r1 = z[2], r2 = z[3];
            float* p = Data;
            for (std::size_t n = 0; n < Frames; ++n, p += 2) {
                const double xl = p[0], xr = p[1];
                const double yl = s.b0 * xl + l1;
                const double yr = s.b0 * xr + r1;
                // The first state value takes in the old second one, so it has to be updated
                // before the second is overwritten.
                l1 = s.b1 * xl - s.a1 * yl + l2;
                r1 = s.b1 * xr - s.a1 * yr + r2;
                l2 = s.b2 * xl - s.a2 * yl;
                r2 = s.b2 * xr - s.a2 * yr;
                p[0] = static_cast<float>(yl);
                p[1] = static_cast<float>(yr);
            }
            // The state is worked on in locals and must be stored back here, or the next block
            // would start from stale values and click.
            z[0] = l1, z[1] = l2, z[2] = r1, z[3] = r2;
            continue;
        }
        // Handles mono and more than two channels with the same recurrence, one channel at a time
        // in steps of nch.
        for (std::size_t c = 0; c < nch; ++c) {
            double z1 = z[2 * c], z2 = z[2 * c + 1];
            float* p = Data + c;
            for (std::size_t n = 0; n < Frames; ++n, p += nch) {
                const double x = *p;
                const double y = s.b0 * x + z1;
                z1 = s.b1 * x - s.a1 * y + z2;
                z2 = s.b2 * x - s.a2 * y;
                *p = static_cast<float>(y);
            }
            z[2 * c] = z1, z[2 * c + 1] = z2;
        }
    }
}

// ---------------------------------------------------------------------------
// Butterworth designs
// ---------------------------------------------------------------------------

std::vector<Biquad> ButterworthLowPass(int Order, double Corner, double Rate) {
    const double w = Warp(Corner, Rate);
    std::vector<Complex> poles;
    // Scaling the prototype's poles by w moves the corner from 1 rad/s to w. With Order 1 and
    // Corner at Rate / 4, w is 1 and the pole -1 lands at z = 0, which leaves the two-sample mean
    // b0 = b1 = 0.5.
    for (const Complex& p : PrototypePoles(Order)) poles.push_back(Bilinear(w * p));
    const PolePairs pairs = PairPoles(poles);
    std::vector<Biquad> sections;
    for (const auto& pair : pairs.pairs) {
        Biquad s;
        s.b0 = 1, s.b1 = 2, s.b2 = 1;  // both zeros at z = -1
        SetPoles(s, pair);
        // Each section has gain 1 at 0 Hz, so their product does too, whatever the order.
        sections.push_back(s.NormalisedAt(0));
    }
    if (pairs.hasSingle) {
        Biquad s;
        s.b0 = 1, s.b1 = 1;
        s.a1 = -pairs.single;
        sections.push_back(s.NormalisedAt(0));
    }
    return sections;
}

std::vector<Biquad> ButterworthHighPass(int Order, double Corner, double Rate) {
    const double w = Warp(Corner, Rate);
    std::vector<Complex> poles;
    // Dividing by the pole swaps low and high frequencies. The poles stay in the left half plane,
    // so the filter remains stable.
    for (const Complex& p : PrototypePoles(Order)) poles.push_back(Bilinear(w / p));
    const PolePairs pairs = PairPoles(poles);
    std::vector<Biquad> sections;
    for (const auto& pair : pairs.pairs) {
        Biquad s;
        s.b0 = 1, s.b1 = -2, s.b2 = 1;  // both zeros at z = 1
        SetPoles(s, pair);
        // The zeros at z = 1 make the gain 0 at 0 Hz, so the reference is the other end, Rate / 2.
        sections.push_back(s.NormalisedAt(kPi));
    }
    if (pairs.hasSingle) {
        Biquad s;
        s.b0 = 1, s.b1 = -1;
        s.a1 = -pairs.single;
        sections.push_back(s.NormalisedAt(kPi));
    }
    return sections;
}

std::vector<Biquad> ButterworthBandPass(int Order, double Low, double High, double Rate) {
    const double w1 = Warp(Low, Rate), w2 = Warp(High, Rate);
    // Low has to be below High: a bandwidth of 0 would put the poles on the unit circle, where the
    // filter rings without decay.
    const double bw = w2 - w1, w0 = std::sqrt(w1 * w2);
    std::vector<Complex> poles;
    for (const Complex& p : PrototypePoles(Order)) {
        // Each prototype pole becomes two: s = p bw/2 +- sqrt((p bw/2)^2 - w0^2).
        const Complex half = p * bw / 2.0;
        const Complex root = std::sqrt(half * half - w0 * w0);
        poles.push_back(Bilinear(half + root));
        poles.push_back(Bilinear(half - root));
    }
    // There are 2 * Order poles, so the real ones come in even numbers and no single is left over.
    // A wide band can turn a real prototype pole into two real ones, which are paired here.
    const PolePairs pairs = PairPoles(poles);
    // The digital centre: where the pre-warped w0 lands.
    const double centre = 2 * std::atan(w0);
    std::vector<Biquad> sections;
    for (const auto& pair : pairs.pairs) {
        Biquad s;
        s.b0 = 1, s.b1 = 0, s.b2 = -1;  // one zero at z = 1, one at z = -1
        SetPoles(s, pair);
        // The zeros cancel both 0 Hz and Rate / 2, so neither end could serve as the reference.
        sections.push_back(s.NormalisedAt(centre));
    }
    return sections;
}

// ---------------------------------------------------------------------------
// Cookbook sections
// ---------------------------------------------------------------------------

namespace {

Biquad Normalise(double b0, double b1, double b2, double a0, double a1, double a2) {
    Biquad s;
    s.b0 = b0 / a0, s.b1 = b1 / a0, s.b2 = b2 / a0;
    s.a1 = a1 / a0, s.a2 = a2 / a0;
    return s;
}

}  // namespace

Biquad PeakingSection(double Centre, double Q, double GainDb, double Rate) {
    // Dividing by 40 instead of 20 makes a the square root of the linear gain. At the centre the
    // response is (alpha a) / (alpha / a) = a^2: 6 dB gives a = 1.413 and a gain of 1.995. With 0
    // dB the numerator equals the denominator and the signal passes unchanged.
    const double a = std::pow(10.0, GainDb / 40);
    const double w0 = 2 * kPi * Centre / Rate;
    const double cw = std::cos(w0), alpha = std::sin(w0) / (2 * Q);
    return Normalise(1 + alpha * a, -2 * cw, 1 - alpha * a, 1 + alpha / a, -2 * cw, 1 - alpha / a);
}

Biquad NotchSection(double Centre, double Q, double Rate) {
    const double w0 = 2 * kPi * Centre / Rate;
    const double cw = std::cos(w0), alpha = std::sin(w0) / (2 * Q);
    // The numerator puts zeros on the unit circle at +-w0, which silences Centre. Both coefficient
    // sums are 2 - 2 cw, so the gain at 0 Hz is 1; a higher Q narrows the notch.
    return Normalise(1, -2 * cw, 1, 1 + alpha, -2 * cw, 1 - alpha);
}

Biquad LowShelfSection(double Corner, double Slope, double GainDb, double Rate) {
    const double a = std::pow(10.0, GainDb / 40), sa = std::sqrt(a);
    const double w0 = 2 * kPi * Corner / Rate;
    const double cw = std::cos(w0);
    // At Slope 1 the gain term vanishes and the root is sqrt(2). Above 1 that term turns negative
    // and, with enough gain, would make the root NaN.
    const double alpha = std::sin(w0) / 2 * std::sqrt((a + 1 / a) * (1 / Slope - 1) + 2);
    // The gain is a^2 at 0 Hz, a at Corner (half of GainDb) and 1 at Rate / 2.
    return Normalise(a * ((a + 1) - (a - 1) * cw + 2 * sa * alpha),
                     2 * a * ((a - 1) - (a + 1) * cw),
                     a * ((a + 1) - (a - 1) * cw - 2 * sa * alpha),
                     (a + 1) + (a - 1) * cw + 2 * sa * alpha,
                     -2 * ((a - 1) + (a + 1) * cw),
                     (a + 1) + (a - 1) * cw - 2 * sa * alpha);
}

Biquad HighShelfSection(double Corner, double Slope, double GainDb, double Rate) {
    const double a = std::pow(10.0, GainDb / 40), sa = std::sqrt(a);
    const double w0 = 2 * kPi * Corner / Rate;
    const double cw = std::cos(w0);
    const double alpha = std::sin(w0) / 2 * std::sqrt((a + 1 / a) * (1 / Slope - 1) + 2);
    // The low shelf with the sign of cw turned round: the gain is 1 at 0 Hz and a^2 at Rate / 2.
    return Normalise(a * ((a + 1) + (a - 1) * cw + 2 * sa * alpha),
                     -2 * a * ((a - 1) + (a + 1) * cw),
                     a * ((a + 1) + (a - 1) * cw - 2 * sa * alpha),
                     (a + 1) - (a - 1) * cw + 2 * sa * alpha,
                     2 * ((a - 1) - (a + 1) * cw),
                     (a + 1) - (a - 1) * cw - 2 * sa * alpha);
}

}  // namespace dsp
