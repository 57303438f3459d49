// The effects' own sine, cosine, exponential and logarithm against the C
// library's.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "engine/dsp/fastmath.h"

using namespace dsp;

namespace {

struct Case {
    const char* name;
    double (*ours)(double);
    double (*library)(double);
    double low, high;  // the arguments tried, evenly spread
    bool relative;     // the error relative to the result, or absolute
    double tolerance;
};

double LibSin(double X) { return std::sin(X); }
double LibCos(double X) { return std::cos(X); }
double LibExp(double X) { return std::exp(X); }
double LibLog(double X) { return std::log(X); }
double LogOfExp(double X) { return FastLog(std::exp(X)); }
double LibLogOfExp(double X) { return std::log(std::exp(X)); }

TEST(FastMath, AgreesWithTheLibraryToAFewUnitsInTheLastPlace) {
    constexpr double eps = std::numeric_limits<double>::epsilon();
    const Case cases[] = {
        // The sweeps' angles: up to two turns plus a phase, and negative.
        {"sin", FastSin, LibSin, -20, 20, false, 2 * eps},
        {"cos", FastCos, LibCos, -20, 20, false, 2 * eps},
        {"sin of larger angles", FastSin, LibSin, -1000, 1000, false, 2 * eps},
        {"sin near 0", FastSin, LibSin, -1e-3, 1e-3, true, 2 * eps},
        // Gains in dB and levels, and the whole range of normal results.
        {"exp", FastExp, LibExp, -30, 5, true, 2 * eps},
        {"exp, whole range", FastExp, LibExp, -708, 709, true, 2 * eps},
        {"log", FastLog, LibLog, 1e-6, 4, true, 4 * eps},
        {"log near 1", FastLog, LibLog, 0.999, 1.001, true, 4 * eps},
        {"log, whole range", LogOfExp, LibLogOfExp, -700, 700, true, 2 * eps},
    };
    std::mt19937_64 random(7);
    for (const Case& c : cases) {
        std::uniform_real_distribution<double> pick(c.low, c.high);
        double worst = 0, at = 0;
        for (int i = 0; i < 200000; ++i) {
            const double x = pick(random);
            const double want = c.library(x), got = c.ours(x);
            const double error = std::fabs(got - want) / (c.relative ? std::fabs(want) : 1.0);
            if (error > worst) worst = error, at = x;
        }
        EXPECT_LE(worst, c.tolerance) << c.name << " at " << at;
    }
}

TEST(FastMath, EdgesGiveWhatTheLibraryGives) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(FastSin(0), 0.0);
    EXPECT_EQ(FastCos(0), 1.0);
    // Beyond the exact reduction the library answers (the arguments pass
    // through memory so that the compiler does not work out the library's
    // results itself).
    for (volatile double x : {3e7, -2.5e9}) {
        EXPECT_EQ(FastSin(x), std::sin(x)) << x;
        EXPECT_EQ(FastCos(x), std::cos(x)) << x;
    }
    EXPECT_TRUE(std::isnan(FastSin(nan)));
    EXPECT_TRUE(std::isnan(FastSin(inf)));

    EXPECT_EQ(FastExp(0), 1.0);
    EXPECT_EQ(FastExp(-800), 0.0);
    EXPECT_EQ(FastExp(-inf), 0.0);
    EXPECT_EQ(FastExp(800), inf);
    EXPECT_TRUE(std::isnan(FastExp(nan)));
    // Results below the normal range lose precision, not their size.
    EXPECT_NEAR(FastExp(-740) / std::exp(-740), 1, 1e-9);

    EXPECT_EQ(FastLog(1), 0.0);
    EXPECT_EQ(FastLog(0), -inf);
    EXPECT_EQ(FastLog(inf), inf);
    EXPECT_TRUE(std::isnan(FastLog(-1)));
    EXPECT_TRUE(std::isnan(FastLog(nan)));
    // Subnormal arguments.
    EXPECT_NEAR(FastLog(5e-324), std::log(5e-324), 1e-12);
    EXPECT_NEAR(FastLog(1e-310), std::log(1e-310), 1e-12);
}

}  // namespace
