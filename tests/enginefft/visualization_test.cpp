// The spectrum control: the analysis of what it is handed (tones at their
// frequency and level for every rate, the channels' mean, padding, sizes),
// the six views probed by pixel, the mouse readout through messages sent to
// its window, and its setters.
#include "engine/editor/audiovisualization.h"

#include "platform/controls/forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr double kPiTimesTwo = 6.283185307179586;

struct Tone {
    double frequency, amplitude;
};

// Frames of a sum of sines at rate, the same on every channel.
SampleArray Tones(int rate, std::initializer_list<Tone> tones, int frames, int channels = 1) {
    // Samples are interleaved: channel c of frame i lies at i * channels + c, so the array holds
    // frames times channels values.
    SampleArray data(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i) {
        double v = 0.0;
        for (const Tone& t : tones) v += t.amplitude * std::sin(kPiTimesTwo * t.frequency * i / rate);
        for (int c = 0; c < channels; ++c) data[static_cast<std::size_t>(i * channels + c)] = static_cast<float>(v);
    }
    return data;
}

// The bins that stand above their neighbours and above floor dB.
std::vector<TAudioVisualization2::SpectrumBin> Peaks(const std::vector<TAudioVisualization2::SpectrumBin>& s,
                                                     double floor) {
    std::vector<TAudioVisualization2::SpectrumBin> peaks;
    // The first and last bins are skipped because they lack a neighbour, and writing k + 1 <
    // s.size() keeps an empty spectrum from wrapping below zero. The left comparison admits
    // equality and the right one does not, so two equal bins at a summit count once: of -10, -5,
    // -5, -10 the second -5 is taken.
    for (std::size_t k = 1; k + 1 < s.size(); ++k)
        if (s[k].Level > floor && s[k].Level >= s[k - 1].Level && s[k].Level > s[k + 1].Level) peaks.push_back(s[k]);
    return peaks;
}

// The spectrum must not be empty, since the result of max_element is dereferenced unchecked. Of
// equally loud bins the lowest one is returned.
TAudioVisualization2::SpectrumBin Loudest(const std::vector<TAudioVisualization2::SpectrumBin>& s) {
    return *std::max_element(s.begin(), s.end(), [](const auto& a, const auto& b) { return a.Level < b.Level; });
}

// The control as the analysis window sets it up, on a form that is never
// shown (its messages and painting work all the same).
class VisualizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(0, 0, 600, 360);
        // The form is passed as owner and nothing here deletes the control; TearDown frees the
        // form alone.
        vis = new TAudioVisualization2(form);
        vis->SetParent(form);
        vis->SetBounds(0, 0, 542, 240);
        vis->SetFont(AudioFont{L"Tahoma", 7, 0xFFFFFF});
        vis->SetChannels(1);
        // The handler captures the fixture and appends to moves, so a test clears moves before a
        // probe and then expects one entry.
        vis->IAudioVisualization2::OnMouseMove = [this](int x, int y, int xv, int yv) {
            moves.push_back({x, y, xv, yv});
        };
        // This is a copy taken after the bounds are set. A test that resizes the control would
        // have to fetch it again, as the pixel helpers and mouse positions all rest on it.
        plot = vis->PlotRect();
        // A fatal failure here keeps the test body from running, so the tests can count on more
        // than 400 columns and 150 rows.
        ASSERT_GT(plot.right - plot.left, 400);
        ASSERT_GT(plot.bottom - plot.top, 150);
    }
    void TearDown() override { form->Free(); }

    // The plot's pixels as 0x00RRGGBB, row by row.
    std::vector<std::uint32_t> PlotPixels() {
        TBitmap bitmap(vis->Width(), vis->Height(), pf32bit);
        vis->PaintTo(bitmap.Canvas()->Handle(), 0, 0);
        std::vector<std::uint32_t> pixels;
        for (int y = plot.top; y < plot.bottom; ++y)
            for (int x = plot.left; x < plot.right; ++x) {
                const TColor c = bitmap.Canvas()->Pixels(x, y);
                // TColor keeps red in the low byte, so red and blue change places: 0x0080FF
                // becomes 0xFF8000.
                pixels.push_back(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
            }
        return pixels;
    }
    int Width() const { return plot.right - plot.left; }
    int Height() const { return plot.bottom - plot.top; }
    // Black and the two greys count as background. A cleared picture must consist of these three
    // colours alone, or the empty-block test fails; a new grid colour would have to be added here.
    static bool Drawn(std::uint32_t pixel) { return pixel != 0x000000 && pixel != 0x303030 && pixel != 0x707070; }
    // The highest drawn row of each plot column (Height() where none).
    std::vector<int> ColumnTops(const std::vector<std::uint32_t>& pixels) const {
        // Height() is one past the last row, so a column without drawing never wins a search for
        // the smallest top unless nothing is drawn at all.
        std::vector<int> tops(static_cast<std::size_t>(Width()), Height());
        for (int x = 0; x < Width(); ++x)
            for (int y = 0; y < Height(); ++y)
                if (Drawn(pixels[static_cast<std::size_t>(y * Width() + x)])) {
                    tops[static_cast<std::size_t>(x)] = y;
                    break;
                }
        return tops;
    }
    // SendMessageW returns after the window has handled the message, so moves can be read right
    // away. The coordinates are the control's own, hence callers add plot.left and plot.top.
    void MoveMouse(int x, int y) { SendMessageW(vis->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }

    // The values are the readout under the mouse: xValue is Hz in the spectrum view probed here
    // and a sample number in the trace view, and yValue is dB in both.
    struct Move {
        int x, y, xValue, yValue;
    };
    TForm* form = nullptr;
    TAudioVisualization2* vis = nullptr;
    TRect plot{};
    std::vector<Move> moves;
};

TEST_F(VisualizationTest, AFullScaleToneLiesAtItsFrequencyAndLevelForEveryRate) {
    for (int rate : {44100, 8000}) {
        SCOPED_TRACE(rate);
        // The two rates give two situations. At 8000 Hz a bin is 7.8125 Hz wide and 1000 Hz is
        // exactly bin 128; at 44100 Hz a bin is 43.07 Hz wide and the tone falls at 23.2, between
        // bins, so the loudest bin is only near it.
        const double binWidth = rate / 1024.0;
        vis->SetSampleRate(rate);
        vis->SetWindowArraySize(1024);
        vis->SetVisType(3);
        vis->DisplaySamples(Tones(rate, {{1000.0, 1.0}}, 2048));

        const auto peak = Loudest(vis->LastSpectrum());
        EXPECT_NEAR(peak.Frequency, 1000.0, binWidth);
        EXPECT_NEAR(peak.Level, 0.0, 1.0);
        // The last bin is number 512 of a 1024-frame transform, and 512 * rate / 1024 is half the
        // rate.
        EXPECT_NEAR(vis->LastSpectrum().back().Frequency, rate / 2.0, 1e-9);
        if (rate == 8000) {  // on a bin centre: exact
            EXPECT_DOUBLE_EQ(peak.Frequency, 1000.0);
            EXPECT_NEAR(peak.Level, 0.0, 0.01);
        }

        // The picture's highest column stands at 1000 Hz on the axis.
        const std::vector<int> tops = ColumnTops(PlotPixels());
        const int highest = static_cast<int>(std::min_element(tops.begin(), tops.end()) - tops.begin()) + plot.left;
        // The top row stands for 0 dB. With more than 150 rows for 100 dB, two rows are less than
        // 1.4 dB.
        EXPECT_LE(tops[static_cast<std::size_t>(highest - plot.left)], 2);
        double low = 0.0, high = 0.0;
        vis->ColumnSpan(highest, low, high);
        if (rate == 8000) {
            // A column covers its low end but not its high end, so exactly one column owns 1000 Hz
            // and ColumnOfFrequency must name the same one.
            EXPECT_LE(low, 1000.0);
            EXPECT_GT(high, 1000.0);
            EXPECT_EQ(highest, vis->ColumnOfFrequency(1000.0));
        } else {
            EXPECT_LT(std::fabs((low + high) / 2 - 1000.0), binWidth);
        }

        // The mouse on that column reads its frequency.
        moves.clear();
        MoveMouse(highest, plot.top + 10);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_GE(moves[0].xValue, std::floor(low));
        EXPECT_LE(moves[0].xValue, std::ceil(high));
        EXPECT_LE(std::abs(moves[0].xValue - 1000), rate == 8000 ? std::ceil(high - low) : std::ceil(binWidth));
        // The level axis falls evenly from 0 dB on the first row to -100 on the last: with 201
        // rows, row 10 would read -5.
        EXPECT_EQ(moves[0].yValue, static_cast<int>(std::lround(-100.0 * 10 / (Height() - 1))));
    }
}

TEST_F(VisualizationTest, TheFrequencyAxisRunsToHalfTheRate) {
    for (int view : {1, 2}) {
        for (int rate : {8000, 44100, 96000}) {
            SCOPED_TRACE(testing::Message() << "view " << view << " rate " << rate);
            vis->SetVisType(view);
            vis->SetSampleRate(rate);
            double low = 0.0, high = 0.0;
            vis->ColumnSpan(plot.right - 1, low, high);
            EXPECT_NEAR(high, rate / 2.0, 1e-6 * rate);
            // Half the rate is the far end of the last column, yet it must map to that column and
            // not to one past the plot.
            EXPECT_EQ(vis->ColumnOfFrequency(rate / 2.0), plot.right - 1);
            vis->ColumnSpan(plot.left, low, high);
            // View 1 starts at zero. View 2 starts at 20 Hz for all three rates, because rate / 20
            // is at least 400 here.
            EXPECT_NEAR(low, view == 1 ? 0.0 : std::min(20.0, rate / 20.0), 1e-9);
        }
    }
}

TEST_F(VisualizationTest, TwoTonesShowTwoPeaks) {
    vis->SetWindowArraySize(4096);
    vis->DisplaySamples(Tones(44100, {{500.0, 0.5}, {3000.0, 0.25}}, 8192));
    // The -40 dB floor leaves out the weak bumps that leakage makes. Peaks come in order of
    // frequency, so the 500 Hz tone is first.
    const auto peaks = Peaks(vis->LastSpectrum(), -40.0);
    ASSERT_EQ(peaks.size(), 2u);
    EXPECT_NEAR(peaks[0].Frequency, 500.0, 44100.0 / 4096);
    // Neither tone lies on a bin centre, so its loudest bin reads somewhat low; the 1.5 dB leaves
    // room for that.
    EXPECT_NEAR(peaks[0].Level, -6.0, 1.5);
    EXPECT_NEAR(peaks[1].Frequency, 3000.0, 44100.0 / 4096);
    EXPECT_NEAR(peaks[1].Level, -12.0, 1.5);
}

TEST_F(VisualizationTest, TheSizeSetsTheResolution) {
    // 100 Hz apart: 4096 frames (10.8 Hz bins) part them, 256 (172 Hz) do not.
    const SampleArray block = Tones(44100, {{1000.0, 0.5}, {1100.0, 0.5}}, 8192);
    vis->SetWindowArraySize(4096);
    vis->DisplaySamples(block);
    ASSERT_EQ(vis->LastSpectrum().size(), 2049u);
    EXPECT_NEAR(vis->LastSpectrum()[1].Frequency, 44100.0 / 4096, 1e-9);
    auto peaks = Peaks(vis->LastSpectrum(), -30.0);
    ASSERT_EQ(peaks.size(), 2u);
    // Starting from 0 dB, this takes the lowest level strictly between the tones. Below -26 dB
    // means the gap is some 20 dB deeper than the two -6 dB peaks.
    double dip = 0.0;
    for (const auto& bin : vis->LastSpectrum())
        if (bin.Frequency > 1020.0 && bin.Frequency < 1080.0) dip = std::min(dip, bin.Level);
    EXPECT_LT(dip, -26.0);

    vis->SetWindowArraySize(256);
    vis->DisplaySamples(block);
    ASSERT_EQ(vis->LastSpectrum().size(), 129u);
    EXPECT_NEAR(vis->LastSpectrum()[1].Frequency, 44100.0 / 256, 1e-9);
    peaks = Peaks(vis->LastSpectrum(), -30.0);
    ASSERT_EQ(peaks.size(), 1u);
    // In bins of 172 Hz the tones sit at 5.8 and 6.4, so they merge into one peak within a bin of
    // their midpoint.
    EXPECT_NEAR(peaks[0].Frequency, 1050.0, 44100.0 / 256);
}

TEST_F(VisualizationTest, AnalogTraceCrossesTheCentreLineWhereTheSineDoes) {
    vis->SetVisType(0);
    vis->SetWindowArraySize(1024);
    // A period of 256 samples: the sine crosses zero every 128 samples.
    vis->DisplaySamples(Tones(44100, {{44100.0 / 256, 0.9}}, 1024));
    const std::vector<std::uint32_t> pixels = PlotPixels();
    const int centre = static_cast<int>(std::lround(0.5 * (Height() - 1)));
    // Collects the rows of one plot column that carry the trace's colour, top to bottom, so
    // front() is the highest and back() the lowest. The column counts from the plot's left edge,
    // unlike mouse positions.
    auto rows = [&](int column) {
        std::vector<int> r;
        for (int y = 0; y < Height(); ++y)
            if (pixels[static_cast<std::size_t>(y * Width() + column)] == 0x40FF40) r.push_back(y);
        return r;
    };
    // Maps a sample to its column, rounding down. The plot has fewer columns than the 1024
    // samples, so one column covers about two of them.
    auto column = [&](int sample) { return sample * Width() / 1024; };
    for (int crossing = 128; crossing < 1024; crossing += 128) {
        SCOPED_TRACE(crossing);
        const std::vector<int> at = rows(column(crossing));
        ASSERT_FALSE(at.empty());
        EXPECT_LE(at.front(), centre + 1);
        EXPECT_GE(at.back(), centre - 1);
        // A quarter period before and after: wholly on either side.
        const bool fallsThrough = (crossing / 128) % 2 == 1;
        const std::vector<int> before = rows(column(crossing - 32)), after = rows(column(crossing + 32));
        ASSERT_FALSE(before.empty());
        ASSERT_FALSE(after.empty());
        // Rows count downwards, so positive samples have smaller row numbers. At crossing 128 the
        // sine falls: sample 96 is about +0.64 and sample 160 about -0.64. Testing both back() and
        // front() also catches a trace that straddles the centre, since then both comparisons are
        // false and one of them must miss.
        EXPECT_EQ(before.back() < centre, fallsThrough);
        EXPECT_EQ(before.front() > centre, !fallsThrough);
        EXPECT_EQ(after.front() > centre, fallsThrough);
        EXPECT_EQ(after.back() < centre, !fallsThrough);
        // The readout there names the sample.
        moves.clear();
        MoveMouse(plot.left + column(crossing), plot.top);
        ASSERT_EQ(moves.size(), 1u);
        // A column spans 1024 / Width() samples, and one more is allowed for rounding.
        EXPECT_NEAR(moves[0].xValue, crossing, 1024.0 / Width() + 1);
        EXPECT_EQ(moves[0].yValue, 0);
    }
    moves.clear();
    MoveMouse(plot.left, plot.top + centre);
    // The trace view reads its height as a level too: the top edge is full scale at 0 dB, and the
    // centre line, where the amplitude is zero, reads the floor of -100.
    EXPECT_EQ(moves.at(0).yValue, -100);
}

TEST_F(VisualizationTest, TheSixViewsDrawDifferentPictures) {
    vis->SetWindowArraySize(1024);
    vis->DisplaySamples(Tones(44100, {{440.0, 0.5}, {5000.0, 0.3}}, 2048));
    std::vector<std::vector<std::uint32_t>> pictures;
    for (int view = 0; view <= 5; ++view) {
        // The block is handed over once, before the loop, so each view has to draw from what the
        // control already holds.
        vis->SetVisType(view);
        pictures.push_back(PlotPixels());
        EXPECT_GT(std::count_if(pictures.back().begin(), pictures.back().end(), Drawn), Width()) << "view " << view;
    }
    for (std::size_t a = 0; a < pictures.size(); ++a)
        for (std::size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_NE(pictures[a], pictures[b]) << "views " << a << " and " << b;
}

TEST_F(VisualizationTest, TheWindowFunctionShapesTheLeakageOfAToneBetweenBins) {
    // Bin 100.5 of 1024 at 44100 Hz: the levels at bins 100 and 120 as each
    // window's main lobe and side lobes give them.
    struct Case {
        // Types 0 to 3 carry the same figures as Hann, Hamming, Blackman and no window in the
        // SpectrumTransform tests, which ties the control's numbering to those windows.
        int type;
        double scallop, distant;
    };
    vis->SetWindowArraySize(1024);
    // The block is exactly as long as the analysis, so no padding cuts the tone short and adds
    // leakage of its own.
    const SampleArray block = Tones(44100, {{100.5 * 44100 / 1024, 1.0}}, 1024);
    for (const Case& c : {Case{0, -1.42, -87.33}, Case{1, -1.75, -53.16}, Case{2, -1.10, -94.81}, Case{3, -3.92, -36.43}}) {
        SCOPED_TRACE(c.type);
        vis->SetWindowFFTType(c.type);
        vis->DisplaySamples(block);
        EXPECT_NEAR(vis->LastSpectrum()[100].Level, c.scallop, 0.05);
        EXPECT_NEAR(vis->LastSpectrum()[120].Level, c.distant, 1.0);
    }
    // A new window re-analyses the block it holds.
    vis->SetWindowFFTType(0);
    // The last block was analysed with type 3, which gives -36.43 here, so -87.33 can only come
    // from a fresh analysis made by the setter.
    EXPECT_NEAR(vis->LastSpectrum()[120].Level, -87.33, 1.0);
}

TEST_F(VisualizationTest, AShortBlockIsPaddedWithSilence) {
    vis->SetWindowArraySize(1024);
    // 100 frames of stereo and half a frame more: the half frame is ignored.
    vis->SetChannels(2);
    SampleArray shortBlock = Tones(44100, {{3000.0, 0.8}}, 100, 2);
    // The array now has 201 values for two channels. The extra one is full scale, so counting it
    // would visibly change the spectrum.
    shortBlock.push_back(1.0f);
    vis->DisplaySamples(shortBlock);
    // A copy is needed, because the next DisplaySamples replaces the control's spectrum.
    const auto fromShort = vis->LastSpectrum();
    SampleArray padded = Tones(44100, {{3000.0, 0.8}}, 100, 2);
    // 2048 values are 1024 stereo frames, with the silence after the sound; padding in front would
    // be a different block.
    padded.resize(2048, 0.0f);
    vis->DisplaySamples(padded);
    ASSERT_EQ(fromShort.size(), vis->LastSpectrum().size());
    for (std::size_t k = 0; k < fromShort.size(); ++k) ASSERT_DOUBLE_EQ(fromShort[k].Level, vis->LastSpectrum()[k].Level) << k;
    for (int view : {0, 3}) {
        vis->SetVisType(view);
        const auto pixels = PlotPixels();
        EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), Drawn), 0);
    }
}

TEST_F(VisualizationTest, TheDisplayShowsTheChannelsMean) {
    vis->SetChannels(2);
    SampleArray opposite = Tones(44100, {{2000.0, 1.0}}, 2048, 2);
    // Odd indexes are the second channel. Negating them makes each frame's mean zero, so a display
    // of either channel alone, or of the louder one, would fail here.
    for (std::size_t i = 1; i < opposite.size(); i += 2) opposite[i] = -opposite[i];
    vis->DisplaySamples(opposite);
    EXPECT_LT(Loudest(vis->LastSpectrum()).Level, -100.0);
    SampleArray leftOnly = Tones(44100, {{2000.0, 1.0}}, 2048, 2);
    for (std::size_t i = 1; i < leftOnly.size(); i += 2) leftOnly[i] = 0.0f;
    vis->DisplaySamples(leftOnly);
    // Averaging 1.0 with silence gives 0.5, which is -6 dB.
    EXPECT_NEAR(Loudest(vis->LastSpectrum()).Level, -6.0, 1.5);
}

TEST_F(VisualizationTest, AnEmptyBlockClearsThePicture) {
    for (int view : {0, 4}) {
        SCOPED_TRACE(view);
        vis->SetVisType(view);
        // A tone is shown first so that there is something to clear; otherwise a control that
        // ignored empty blocks would pass.
        vis->DisplaySamples(Tones(44100, {{1000.0, 1.0}}, 2048));
        ASSERT_FALSE(vis->LastSpectrum().empty());
        vis->DisplaySamples({});
        EXPECT_TRUE(vis->LastSpectrum().empty());
        const auto pixels = PlotPixels();
        EXPECT_EQ(std::count_if(pixels.begin(), pixels.end(), Drawn), 0);
    }
}

TEST_F(VisualizationTest, SettersTakeTheirRangesAndRefuseTheRest) {
    struct SizeCase {
        int asked, taken;
    };
    // Sizes are never refused but brought to a power of two from 64 to 16384. The nearer one is
    // taken, and the midpoint goes up: 300 gives 256, while 384, halfway between 256 and 512,
    // gives 512.
    for (const SizeCase& c : {SizeCase{256, 256}, {1024, 1024}, {4096, 4096}, {300, 256}, {384, 512}, {10, 64},
                              {-5, 64}, {16384, 16384}, {100000, 16384}}) {
        vis->SetWindowArraySize(c.asked);
        EXPECT_EQ(vis->WindowArraySize(), c.taken) << c.asked;
    }
    // Valid values are stored first, so the checks at the end show that a refused call leaves the
    // earlier setting in place.
    vis->SetVisType(4);
    vis->SetWindowFFTType(2);
    EXPECT_THROW(vis->SetVisType(6), EAudioError);
    EXPECT_THROW(vis->SetVisType(-1), EAudioError);
    EXPECT_THROW(vis->SetWindowFFTType(4), EAudioError);
    EXPECT_THROW(vis->SetChannels(0), EAudioError);
    EXPECT_THROW(vis->SetChannels(9), EAudioError);
    EXPECT_THROW(vis->SetSampleRate(999), EAudioError);
    EXPECT_THROW(vis->SetSampleRate(384001), EAudioError);
    EXPECT_EQ(vis->VisType(), 4);
    EXPECT_EQ(vis->WindowFFTType(), 2);
}

}  // namespace
