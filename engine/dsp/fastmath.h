// Sine, cosine, exponential and natural logarithm for the effects' per-sample
// loops, inline and in plain double arithmetic, within a few units in the
// last place of the C library's results.
//
// Why not the C library: the run-time the Windows builds link computes these
// in the x87 unit in extended precision (a sine costs about as much as the
// rest of a flanger's work on a sample), and every call leaves the SSE
// registers. Here each is a range reduction and a short polynomial that the
// compiler keeps in registers.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace dsp {

namespace fastmath_detail {

// 1 / N!, exactly rounded (every factorial used here is exact in a double).
constexpr double InverseFactorial(int N) {
    double f = 1;
    for (int i = 2; i <= N; ++i) f *= i;
    return 1 / f;
}

// pi/2 in three parts of 33 bits each: K times the first two parts is exact
// for |K| < 2^20, so the reduction loses nothing there.
constexpr double kHalfPi1 = 1.5707963267341256, kHalfPi2 = 6.077100506303966e-11,
                 kHalfPi3 = 2.0222662487959506e-21;
constexpr double kTwoOverPi = 0.6366197723675814;
// Beyond this the reduction above is no longer exact; such angles go to the
// C library (no effect sweeps that far).
constexpr double kReducibleAngle = 1.5e6;

// ln 2 in three parts of 32 bits: K times the first two is exact for the
// exponents of a double.
constexpr double kLn2Part1 = 0.6931471806019545, kLn2Part2 = -4.200915072890502e-11,
                 kLn2Part3 = 2.0941744292700725e-21;
constexpr double kLn2 = 0.6931471805599453, kLn2Low = 2.3190468138462996e-17;
constexpr double kInverseLn2 = 1.4426950408889634;

// The nearest integer, halves away from zero (no library call).
inline std::int64_t Nearest(double X) {
    return static_cast<std::int64_t>(X < 0 ? X - 0.5 : X + 0.5);
}

// C0 + C1 Z + C2 Z^2 + ..., unrolled at compile time.
inline double Horner(double, double C0) { return C0; }
template <typename... Rest>
inline double Horner(double Z, double C0, Rest... C) {
    return C0 + Z * Horner(Z, C...);
}

// sin R and cos R for |R| <= pi/4 (Taylor series to the 17th and 18th
// power, whose next terms are far below a unit in the last place there).
inline double SinKernel(double R) {
    const double z = R * R;
    const double q = Horner(z, -InverseFactorial(3), InverseFactorial(5), -InverseFactorial(7),
                            InverseFactorial(9), -InverseFactorial(11), InverseFactorial(13),
                            -InverseFactorial(15), InverseFactorial(17));
    return R + R * z * q;
}
inline double CosKernel(double R) {
    const double z = R * R;
    const double q = Horner(z, InverseFactorial(4), -InverseFactorial(6), InverseFactorial(8),
                            -InverseFactorial(10), InverseFactorial(12), -InverseFactorial(14),
                            InverseFactorial(16), -InverseFactorial(18));
    return 1 - 0.5 * z + z * z * q;
}

// sin X (Shift 0) or cos X (Shift 1): cos X = sin(X + pi/2).
inline double SinQuadrant(double X, int Shift) {
    if (!(std::fabs(X) < kReducibleAngle)) return Shift ? std::cos(X) : std::sin(X);
    const std::int64_t k = Nearest(X * kTwoOverPi);
    const double kd = static_cast<double>(k);
    const double r = ((X - kd * kHalfPi1) - kd * kHalfPi2) - kd * kHalfPi3;
    switch ((k + Shift) & 3) {
    case 0: return SinKernel(r);
    case 1: return CosKernel(r);
    case 2: return -SinKernel(r);
    default: return -CosKernel(r);
    }
}

inline double FromBits(std::uint64_t Bits) {
    double d;
    std::memcpy(&d, &Bits, sizeof d);
    return d;
}
inline std::uint64_t ToBits(double D) {
    std::uint64_t b;
    std::memcpy(&b, &D, sizeof b);
    return b;
}
// 2^E for -1022 <= E <= 1023.
inline double PowerOfTwo(std::int64_t E) { return FromBits(static_cast<std::uint64_t>(E + 1023) << 52); }

}  // namespace fastmath_detail

// sin X, X in radians.
inline double FastSin(double X) { return fastmath_detail::SinQuadrant(X, 0); }

// cos X, X in radians.
inline double FastCos(double X) { return fastmath_detail::SinQuadrant(X, 1); }

// e^X; 0 below the smallest subnormal result, infinity above the largest.
inline double FastExp(double X) {
    using namespace fastmath_detail;
    if (!(X > -746)) return X != X ? X : 0.0;
    if (X > 710) return std::numeric_limits<double>::infinity();
    const std::int64_t k = Nearest(X * kInverseLn2);
    const double kd = static_cast<double>(k);
    const double r = ((X - kd * kLn2Part1) - kd * kLn2Part2) - kd * kLn2Part3;
    // e^r for |r| <= ln2 / 2, to the 13th power.
    const double p = Horner(r, InverseFactorial(2), InverseFactorial(3), InverseFactorial(4),
                            InverseFactorial(5), InverseFactorial(6), InverseFactorial(7),
                            InverseFactorial(8), InverseFactorial(9), InverseFactorial(10),
                            InverseFactorial(11), InverseFactorial(12), InverseFactorial(13));
    const double er = 1 + r + r * r * p;
    // Two steps, so that subnormal results and 2^1024 x (1/2) come out right.
    const std::int64_t half = k / 2;
    return er * PowerOfTwo(half) * PowerOfTwo(k - half);
}

// The natural logarithm: -infinity for 0, NaN below 0, infinity for
// infinity.
inline double FastLog(double X) {
    using namespace fastmath_detail;
    if (X != X || X < 0) return std::numeric_limits<double>::quiet_NaN();
    if (X == 0) return -std::numeric_limits<double>::infinity();
    if (X == std::numeric_limits<double>::infinity()) return X;
    std::int64_t e = 0;
    if (X < std::numeric_limits<double>::min()) {
        X *= 18014398509481984.0;  // 2^54: subnormals become normal
        e = -54;
    }
    const std::uint64_t bits = ToBits(X);
    e += static_cast<std::int64_t>(bits >> 52) - 1023;
    // The mantissa m in [1, 2); taken into [sqrt(1/2), sqrt(2)).
    double m = FromBits((bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1023) << 52));
    if (m > 1.4142135623730951) {
        m *= 0.5;
        ++e;
    }
    // ln m = 2 atanh s, s = (m - 1) / (m + 1), |s| <= 0.1716: the series
    // 2 (s + s^3/3 + ... + s^23/23).
    const double s = (m - 1) / (m + 1), z = s * s;
    const double p = Horner(z, 2.0 / 3, 2.0 / 5, 2.0 / 7, 2.0 / 9, 2.0 / 11, 2.0 / 13, 2.0 / 15,
                            2.0 / 17, 2.0 / 19, 2.0 / 21, 2.0 / 23);
    const double ed = static_cast<double>(e);
    return ed * kLn2 + (2 * s + (s * z * p + ed * kLn2Low));
}

}  // namespace dsp
