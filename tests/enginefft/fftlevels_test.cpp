// The shared spectrum: a full-scale sine reads 0 dB on its bin whatever the
// window, and each window's scalloping and leakage, for a tone on a bin and
// one between two bins, as its side lobes say.
#include "engine/editor/fftlevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kSize = 1024;

// The levels in dB of a full-scale sine at bin position tone.
std::vector<double> LevelsOfTone(SpectrumWindow window, double tone) {
    std::vector<float> block(kSize);
    for (int i = 0; i < kSize; ++i) block[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(kTwoPi * tone * i / kSize));
    SpectrumTransform transform;
    transform.Prepare(kSize, window);
    std::vector<float> amplitudes(static_cast<std::size_t>(transform.Bins()));
    transform.Amplitudes(block.data(), amplitudes.data());
    std::vector<double> db;
    for (float a : amplitudes) db.push_back(20.0 * std::log10(std::max(static_cast<double>(a), 1e-12)));
    return db;
}

struct WindowCase {
    SpectrumWindow window;
    const char* name;
    // A tone on bin 100: the next bin's level (the main lobe's width).
    double nextBin;
    // A tone at bin 100.5: the level of bin 100 (scalloping), of bin 103
    // (near side lobes) and of bin 120 (far side lobes).
    double scallop, close, distant;
};

const WindowCase kWindows[] = {
    {SpectrumWindow::Hann, "Hann", -6.02, -1.42, -32.30, -87.33},
    {SpectrumWindow::Hamming, "Hamming", -7.41, -1.75, -53.99, -53.16},
    {SpectrumWindow::Blackman, "Blackman", -4.51, -1.10, -36.93, -94.81},
    {SpectrumWindow::None, "none", -200.0, -3.92, -17.99, -36.43},
};

TEST(SpectrumTransformTest, EachWindowReadsFullScaleAndLeaksAsItsSideLobesSay) {
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.name);
        const std::vector<double> onBin = LevelsOfTone(c.window, 100.0);
        ASSERT_EQ(onBin.size(), static_cast<std::size_t>(kSize / 2 + 1));
        EXPECT_NEAR(onBin[100], 0.0, 0.01);
        if (c.nextBin < -100.0) EXPECT_LT(onBin[101], -100.0);
        else EXPECT_NEAR(onBin[101], c.nextBin, 0.05);
        EXPECT_LT(onBin[110], -100.0);

        const std::vector<double> between = LevelsOfTone(c.window, 100.5);
        EXPECT_NEAR(between[100], c.scallop, 0.05);
        EXPECT_NEAR(between[101], c.scallop, 0.05);
        EXPECT_NEAR(between[103], c.close, 0.5);
        EXPECT_NEAR(between[120], c.distant, 1.0);
    }
}

TEST(SpectrumTransformTest, ConstantOffsetReadsInBinZeroAndTheBlockIsLeftAsItWas) {
    std::vector<float> block(256, 0.5f);
    SpectrumTransform transform;
    transform.Prepare(256, SpectrumWindow::Hann);
    std::vector<float> amplitudes(static_cast<std::size_t>(transform.Bins()));
    transform.Amplitudes(block.data(), amplitudes.data());
    EXPECT_NEAR(amplitudes[0], 0.5f, 1e-4f);
    EXPECT_LT(amplitudes[2], 1e-5f);
    for (float v : block) ASSERT_EQ(v, 0.5f);
}

TEST(SpectrumTransformTest, ANewSizeOrWindowTakesEffect) {
    SpectrumTransform transform;
    transform.Prepare(256, SpectrumWindow::None);
    transform.Prepare(4096, SpectrumWindow::Hann);
    EXPECT_EQ(transform.Size(), 4096);
    EXPECT_EQ(transform.Bins(), 2049);
    std::vector<float> block(4096);
    for (int i = 0; i < 4096; ++i) block[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(kTwoPi * 300.5 * i / 4096));
    std::vector<float> amplitudes(2049);
    transform.Amplitudes(block.data(), amplitudes.data());
    EXPECT_NEAR(20.0 * std::log10(amplitudes[300]), -1.42, 0.05);  // Hann's scalloping, not the bare block's
}

}  // namespace
