/*
 * Turns blocks of interleaved samples into a picture of either the waveform or its spectrum. A new
 * block is averaged to one channel and analysed at once, and both results are kept, so painting
 * only reads them. Painting measures the text, derives the plot rectangle and labels from it,
 * fills a pixel buffer, copies that to the canvas and writes the numbers around it. The mouse and
 * query methods rebuild the same layout and axis instead of storing them, so their answers follow
 * the current size, font and view.
 */
#include "engine/editor/audiovisualization.h"

#include "engine/editor/audiofont.h"
#include "engine/editor/axisstep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace {

// The level axis of the spectrum views: 0 dB at the top, this many dB under
// full scale at the bottom.
constexpr double kRangeDb = 100.0;
// Space between the plot and the numbers, and at least between two numbers.
constexpr int kGap = 4;
constexpr int kSpacing = 10;
// The lowest frequency of the logarithmic axis (unless a tenth of half the
// rate is lower).
constexpr double kLogAxisStart = 20.0;

// Colours are 0x00RRGGBB, the order in which the 32-bit bitmap in Paint takes its pixels, so they
// go into the buffer unconverted.
constexpr std::uint32_t kBackground = 0x000000;
constexpr std::uint32_t kGrid = 0x303030;
constexpr std::uint32_t kCentreLine = 0x707070;
constexpr std::uint32_t kTrace = 0x40FF40;
constexpr std::uint32_t kNormal = 0x5AA0FF;
constexpr std::uint32_t kKryptoniteCap = 0xF0FFC0;

// Mixes each 8-bit channel on its own. t must lie in 0..1, or a channel could leave 0..255 and
// spill into its neighbour. Halfway from 0x400000 to 0xFF0000, red is 64 + 191 * 0.5 = 159.5,
// rounded to 160, giving 0xA00000.
std::uint32_t Blend(std::uint32_t a, std::uint32_t b, double t) {
    auto channel = [&](int shift) {
        const double x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
        return static_cast<std::uint32_t>(std::lround(x + (y - x) * t)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

// The colour at t (0..1) of a ramp through evenly spaced stops.
std::uint32_t Ramp(std::initializer_list<std::uint32_t> stops, double t) {
    const std::uint32_t* s = stops.begin();
    const int last = static_cast<int>(stops.size()) - 1;
    const double at = std::clamp(t, 0.0, 1.0) * last;
    // The segment index stops one short of the last stop so that s[i + 1] exists, which needs at
    // least two stops. With five stops, t = 0.6 gives at = 2.4 and mixes stops 2 and 3 by 0.4; t =
    // 1 gives at = 4, held to segment 3 with weight 1, which is the last stop itself.
    const int i = std::min(last - 1, static_cast<int>(at));
    return Blend(s[i], s[i + 1], at - i);
}

std::uint32_t FireColour(double t) { return Ramp({0x400000, 0xFF0000, 0xFF8000, 0xFFFF00, 0xFFFFFF}, t); }
std::uint32_t GlassColour(double t) { return Ramp({0x000060, 0x0060C0, 0x00C0FF, 0xC0FFFF}, t); }
std::uint32_t KryptoniteColour(double t) { return Ramp({0x003000, 0x00C000, 0xC0FF40}, t); }

std::wstring FrequencyText(double hz) {
    wchar_t text[32];
    if (hz < 1000.0) {
        std::swprintf(text, 32, L"%d", static_cast<int>(std::lround(hz)));
    } else {
        std::swprintf(text, 32, L"%.1f", hz / 1000.0);
        std::wstring t = text;
        // A whole number of kilohertz loses its ".0": 1000 becomes "1k", while 2500 stays "2.5k".
        if (t.size() > 2 && t.compare(t.size() - 2, 2, L".0") == 0) t.erase(t.size() - 2);
        return t + L"k";
    }
    return text;
}

// The lower bound on the amplitude keeps the logarithm finite: silence gives -200 dB, well under
// the plot's floor, and not minus infinity. Half of full scale gives about -6 dB.
double Decibels(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-10)); }

}  // namespace

// ---------------------------------------------------------------------------
// Axes and layout
// ---------------------------------------------------------------------------

// The horizontal axis of a view over width pixel columns: linear from lo to
// hi, or logarithmic. Column c covers [Value(c / width), Value((c + 1) /
// width)).
class TAudioVisualization2::Axis {
public:
    // The width is raised to at least 1 because the column methods divide by it or clamp to width
    // - 1. A logarithmic axis also needs lo above 0.
    Axis(double lo, double hi, bool log, int width) : lo_(lo), hi_(hi), log_(log), width_(std::max(1, width)) {}
    bool IsLog() const { return log_; }
    double Low() const { return lo_; }
    double High() const { return hi_; }
    // Maps a fraction u of the axis to its value; U is the inverse. From 20 to 22050, u = 0.5 is
    // 11035 on a linear axis but the geometric mean, about 664, on a logarithmic one.
    double Value(double u) const { return log_ ? lo_ * std::pow(hi_ / lo_, u) : lo_ + (hi_ - lo_) * u; }
    double U(double value) const {
        // Values at or under the start map to 0 before any logarithm is taken, so 0 Hz is a valid
        // argument.
        if (log_) return value <= lo_ ? 0.0 : std::log(value / lo_) / std::log(hi_ / lo_);
        return hi_ == lo_ ? 0.0 : (value - lo_) / (hi_ - lo_);
    }
    int Column(double value) const {
        // The upper end of the axis has u = 1 and would fall in column width, one past the last;
        // the clamp puts it in the last column. Values off either end go to the nearest edge
        // column.
        return std::clamp(static_cast<int>(std::floor(U(value) * width_)), 0, width_ - 1);
    }
    double Centre(int c) const { return Value((c + 0.5) / width_); }
    // The upper limit of one column is computed by the same expression as the lower limit of the
    // next, so neighbouring spans meet exactly and no frequency falls between them.
    void Span(int c, double& low, double& high) const {
        low = Value(static_cast<double>(c) / width_);
        high = Value(static_cast<double>(c + 1) / width_);
    }

private:
    double lo_, hi_;
    bool log_;
    int width_;
};

// Everything one painting or one coordinate query needs to know about placement, all in client
// coordinates. RenderPlot subtracts the plot's origin to get buffer positions.
struct TAudioVisualization2::Layout {
    struct Label {
        int at;  // the client column (X) or row (Y) it marks
        std::wstring text;
    };
    TRect client{};
    TRect plot{};
    std::vector<Label> xLabels, yLabels;
    int textHeight = 0;
    int width() const { return plot.right - plot.left; }
    int height() const { return plot.bottom - plot.top; }
    // Two rows are the least that work, since rows are scaled by h - 1 and some of the drawing
    // divides by it. Paint stops early when this is false.
    bool drawable() const { return width() >= 2 && height() >= 2; }
};

// Drawing, labels and mouse queries all take their axis from here with the plot's width, which
// keeps a labelled frequency, its column and the reported value in agreement. At 44100 Hz the
// logarithmic axis runs from 20 to 22050 Hz.
TAudioVisualization2::Axis TAudioVisualization2::FrequencyAxis(int width) const {
    const double nyquist = sampleRate_ / 2.0;
    if (visType_ == 1) return Axis(0.0, nyquist, false, width);
    return Axis(std::min(kLogAxisStart, nyquist / 10.0), nyquist, true, width);
}

// Works from the outside in: the text size fixes the margins, the remaining height decides how
// many level marks fit, their width fixes the left margin, and only then is the plot's width known
// for the horizontal labels.
TAudioVisualization2::Layout TAudioVisualization2::MakeLayout(TCanvas& canvas) {
    Layout layout;
    layout.client = ClientRect();
    canvas.SetFont(TControl::Font());
    const int th = std::max(1, canvas.TextHeight(L"0"));
    layout.textHeight = th;
    // The margins hold the parts of the numbers that stick out of the plot: half a line above for
    // the top level mark, half a wide number at the right for the last horizontal label, and a
    // full line with a gap on both sides below.
    const int top = th / 2 + 1, bottom = th + 2 * kGap;
    const int right = canvas.TextWidth(L"00000") / 2 + 2;
    const int plotHeight = layout.client.bottom - layout.client.top - top - bottom;

    // The level axis: rows as fractions of the plot's height from its top.
    struct Mark {
        double fraction;
        std::wstring text;
    };
    std::vector<Mark> marks;
    if (visType_ == 0) {
        // The trace's marks mirror around the centre line. A quarter of the way down the amplitude
        // is 0.5, which is the -6 dB mark. The five marks are used only if each has a text line
        // and 2 pixels to itself.
        if (plotHeight >= 5 * (th + 2))
            marks = {{0.0, L"0"}, {0.25, L"-6"}, {0.5, L"-inf"}, {0.75, L"-6"}, {1.0, L"0"}};
        else
            marks = {{0.0, L"0"}, {0.5, L"-inf"}, {1.0, L"0"}};
    } else {
        int step = 20;
        // Takes the finest step whose numbers fit under each other. With a text height of 13, step
        // 20 needs 6 * 15 = 90 rows and step 50 needs 3 * 15 = 45. If none fits, step 100 remains
        // and marks just the two ends.
        for (int s : {20, 50, 100}) {
            step = s;
            if ((static_cast<int>(kRangeDb) / s + 1) * (th + 2) <= plotHeight) break;
        }
        for (int db = 0; db <= static_cast<int>(kRangeDb); db += step)
            marks.push_back({db / kRangeDb, db == 0 ? L"0" : L"-" + std::to_wstring(db)});
    }
    // As wide as the widest number of any view, so that the plot stays put
    // when the view changes.
    int widest = std::max(canvas.TextWidth(L"-100"), canvas.TextWidth(L"-inf"));
    for (const Mark& m : marks) widest = std::max(widest, canvas.TextWidth(m.text));
    layout.plot = TRect{layout.client.left + widest + 2 * kGap, layout.client.top + top, layout.client.right - right,
                        layout.client.bottom - bottom};
    // A plot that is too small is returned without labels.
    if (!layout.drawable()) return layout;
    const int h = layout.height(), w = layout.width();
    // Scaling by h - 1 puts fraction 1 on the last row and not one below it. RenderPlot writes a
    // grid line at each of these rows without a bounds check, so they must stay inside the plot.
    for (const Mark& m : marks)
        layout.yLabels.push_back({layout.plot.top + static_cast<int>(std::lround(m.fraction * (h - 1))), m.text});

    // The horizontal axis: as many numbers as fit side by side.
    auto fitsAfter = [&](const Layout::Label& previous, const Layout::Label& next) {
        return next.at - previous.at >=
               (canvas.TextWidth(previous.text) + canvas.TextWidth(next.text)) / 2 + kSpacing;
    };
    // The step depends on how wide the numbers are, and the numbers depend on the step, so this
    // starts from a guess of 40 pixels per label and retries with the measured width if that was
    // too small. Three passes bound the search, and the last result stands. For 1024 samples over
    // 500 columns, 500 / 40 gives 12 labels, 1024 / 12 is about 85, and the step becomes 100.
    auto linearLabels = [&](double lo, double hi, auto column, auto text) {
        int extent = 40;
        for (int pass = 0; pass < 3; ++pass) {
            const double step = NiceAxisStep((hi - lo) / std::max(1, w / extent));
            layout.xLabels.clear();
            int wide = 0;
            // Counts whole multiples of the step instead of adding it up, so errors do not
            // accumulate. The small tolerances keep a label that lies on lo or hi but is off by
            // rounding.
            for (double k = std::ceil(lo / step - 1e-9); k * step <= hi + step * 1e-9; k += 1.0) {
                layout.xLabels.push_back({column(k * step), text(k * step)});
                wide = std::max(wide, canvas.TextWidth(layout.xLabels.back().text));
            }
            if (wide + kSpacing <= extent) break;
            extent = wide + kSpacing;
        }
    };
    if (visType_ == 0) {
        const double n = windowArraySize_;
        linearLabels(
            0.0, n, [&](double v) { return layout.plot.left + static_cast<int>(std::lround(v / n * (w - 1))); },
            [](double v) { return std::to_wstring(static_cast<long long>(std::lround(v))); });
    } else {
        const Axis axis = FrequencyAxis(w);
        auto column = [&](double f) { return layout.plot.left + axis.Column(f); };
        if (!axis.IsLog()) {
            linearLabels(axis.Low(), axis.High(), column, FrequencyText);
        } else {
            // Candidates are 1, 2 and 5 in each decade, starting with the decade that holds the
            // axis' low end. From 20 Hz that is 10 (skipped as too low), 20, 50, 100 and so on.
            for (int e = static_cast<int>(std::floor(std::log10(axis.Low()))); e <= 6; ++e) {
                for (double m : {1.0, 2.0, 5.0}) {
                    const double f = m * std::pow(10.0, e);
                    if (f < axis.Low() * (1 - 1e-9) || f > axis.High() * (1 + 1e-9)) continue;
                    Layout::Label label{column(f), FrequencyText(f)};
                    // Each candidate is compared with the last label kept, not the last one tried,
                    // so a crowded number is dropped and the next still gets its chance.
                    if (layout.xLabels.empty() || fitsAfter(layout.xLabels.back(), label))
                        layout.xLabels.push_back(label);
                }
            }
        }
    }
    return layout;
}

// Needs no painting in progress: a one-pixel bitmap supplies a canvas just for measuring text, and
// the layout code is the one Paint uses.
TRect TAudioVisualization2::PlotRect() {
    TBitmap measure(1, 1, pf32bit);
    return MakeLayout(*measure.Canvas()).plot;
}

// Positions outside the plot count as its nearest edge column.
int TAudioVisualization2::XValueAt(int x) {
    const TRect plot = PlotRect();
    const int w = std::max(1, static_cast<int>(plot.right - plot.left));
    const int c = std::clamp(x - static_cast<int>(plot.left), 0, w - 1);
    if (visType_ == 0) {
        // Takes the sample at the middle of the column, in 64-bit integers. With 1024 samples over
        // 512 columns, column 0 gives 1 * 1024 / 1024 = 1 and column 511 gives 1023.
        const std::int64_t sample = (2 * static_cast<std::int64_t>(c) + 1) * windowArraySize_ / (2 * w);
        return static_cast<int>(std::min<std::int64_t>(sample, windowArraySize_ - 1));
    }
    return static_cast<int>(std::lround(FrequencyAxis(w).Centre(c)));
}

// Follows the frequency axis even in view 0, where FrequencyAxis supplies the logarithmic one. As
// in XValueAt, x is first held to the plot.
void TAudioVisualization2::ColumnSpan(int x, double& low, double& high) {
    const TRect plot = PlotRect();
    const int w = std::max(1, static_cast<int>(plot.right - plot.left));
    FrequencyAxis(w).Span(std::clamp(x - static_cast<int>(plot.left), 0, w - 1), low, high);
}

int TAudioVisualization2::ColumnOfFrequency(double frequency) {
    const TRect plot = PlotRect();
    return plot.left + FrequencyAxis(std::max(1, static_cast<int>(plot.right - plot.left))).Column(frequency);
}

int TAudioVisualization2::YValueAt(int y) {
    const TRect plot = PlotRect();
    // At least 2 rows, because the fraction below divides by h - 1.
    const int h = std::max(2, static_cast<int>(plot.bottom - plot.top));
    const int row = std::clamp(y - static_cast<int>(plot.top), 0, h - 1);
    const double fraction = static_cast<double>(row) / (h - 1);
    // The trace's height is its amplitude (the centre line's row is
    // silence); a spectrum's height its level.
    double amplitude = std::fabs(1.0 - 2.0 * fraction);
    // With an even number of rows no row lies exactly at half height. For h = 100 the centre line
    // is row 50, whose computed amplitude of about 0.01 would read -40 dB, so that row is set to
    // silence and reads -100. The rounding must match the centre line in RenderPlot.
    if (row == static_cast<int>(std::lround(0.5 * (h - 1)))) amplitude = 0.0;
    const double db = visType_ == 0 ? std::max(-kRangeDb, Decibels(amplitude)) : -kRangeDb * fraction;
    return static_cast<int>(std::lround(db));
}

// ---------------------------------------------------------------------------
// Construction and properties
// ---------------------------------------------------------------------------

TAudioVisualization2::TAudioVisualization2(TComponent* owner) : TCustomControl(owner) {
    // The control can declare itself opaque because Paint fills the whole client area before
    // anything else.
    SetControlStyle(ControlStyle() | csOpaque);
    SetDoubleBuffered(true);
    SetBounds(0, 0, 550, 300);
}

TAudioVisualization2::~TAudioVisualization2() = default;

void TAudioVisualization2::DisplaySamples(const SampleArray& Data) {
    const std::size_t channels = static_cast<std::size_t>(channels_);
    // The division drops an incomplete frame at the end of the block. It relies on channels_ never
    // being 0, which SetChannels ensures.
    const std::size_t frames = Data.size() / channels;
    mean_.assign(frames, 0.0f);
    for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0.0f;
        for (std::size_t c = 0; c < channels; ++c) sum += Data[f * channels + c];
        mean_[f] = sum / static_cast<float>(channels);
    }
    // Must be set before Analyse, which leaves the spectrum empty without a block. An empty block
    // therefore clears the picture down to its grid.
    hasBlock_ = !Data.empty();
    Analyse();
    Invalidate();
}

// Rebuilds the spectrum from the kept mean, so it has to run whenever the block, the sample rate,
// the window length or the window type changes. The view does not matter to it.
void TAudioVisualization2::Analyse() {
    spectrum_.clear();
    if (!hasBlock_) return;
    const int n = windowArraySize_;
    transform_.Prepare(n, static_cast<SpectrumWindow>(windowFFTType_));
    frame_.assign(static_cast<std::size_t>(n), 0.0f);
    // Copies whichever is shorter. A block of 600 frames in a window of 1024 leaves the 424 zeros
    // from the assign as padding; a longer block is cut to the window.
    std::copy_n(mean_.begin(), std::min(mean_.size(), frame_.size()), frame_.begin());
    amplitudes_.resize(static_cast<std::size_t>(transform_.Bins()));
    transform_.Amplitudes(frame_.data(), amplitudes_.data());
    spectrum_.resize(amplitudes_.size());
    // Bins lie rate / n apart: at 44100 Hz with 1024 frames that is about 43.07 Hz, so bin 10 is
    // at about 430.7 Hz.
    for (std::size_t k = 0; k < amplitudes_.size(); ++k)
        spectrum_[k] = {static_cast<double>(k) * sampleRate_ / n, Decibels(amplitudes_[k])};
}

void TAudioVisualization2::SetChannels(int Channels) {
    if (Channels < 1 || Channels > 8) throw EAudioError(L"Channels must be from 1 to 8, not %d.", {Channels});
    // Takes effect with the next block. The kept mean no longer holds the separate channels, so
    // there is nothing to recompute or redraw.
    channels_ = Channels;
}

void TAudioVisualization2::SetSampleRate(int SampleRate) {
    if (SampleRate < 1000 || SampleRate > 384000)
        throw EAudioError(L"The sample rate must be from 1000 to 384000 Hz, not %d.", {SampleRate});
    if (SampleRate == sampleRate_) return;
    sampleRate_ = SampleRate;
    // The amplitudes do not depend on the rate, but the frequency stored with each bin does.
    Analyse();
    Invalidate();
}

void TAudioVisualization2::SetVisType(int Value) {
    if (Value < 0 || Value > 5) throw EAudioError(L"VisType must be from 0 to 5, not %d.", {Value});
    // A repaint is enough, since the trace and the spectrum are both kept whichever view is shown.
    visType_ = Value;
    Invalidate();
}

void TAudioVisualization2::SetWindowArraySize(int Value) {
    // Any value is accepted and brought to a power of two from 64 to 16384, switching up at the
    // midpoint between two sizes: 700 gives 512, 1000 gives 1024, and 1536 gives 2048. Zero and
    // negative values give 64.
    int size = 64;
    while (size < 16384 && Value >= size + size / 2) size *= 2;
    if (size == windowArraySize_) return;
    windowArraySize_ = size;
    Analyse();
    Invalidate();
}

void TAudioVisualization2::SetWindowFFTType(int Value) {
    if (Value < 0 || Value > 3) throw EAudioError(L"WindowFFTType must be from 0 to 3, not %d.", {Value});
    if (Value == windowFFTType_) return;
    windowFFTType_ = Value;
    Analyse();
    Invalidate();
}

void TAudioVisualization2::SetFont(const AudioFont& font) {
    TFont f;
    AssignAudioFont(f, font);
    TControl::SetFont(&f);
    Invalidate();
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

std::vector<double> TAudioVisualization2::ColumnLevels(const Axis& axis, int width) const {
    // Columns start far under the floor, so without a spectrum nothing is drawn as a level.
    std::vector<double> levels(static_cast<std::size_t>(width), -1000.0);
    const int bins = static_cast<int>(amplitudes_.size());
    if (bins < 2) return levels;
    const double binWidth = static_cast<double>(sampleRate_) / windowArraySize_;
    for (int c = 0; c < width; ++c) {
        double low = 0.0, high = 0.0;
        axis.Span(c, low, high);
        // Both ends round up, so a bin on a shared boundary belongs to the column on its right
        // only. With bins 43.07 Hz apart, a span of 100 to 200 Hz runs from 2.32 to 4.64 and takes
        // bins 3 and 4.
        const int first = static_cast<int>(std::ceil(low / binWidth));
        const int last = std::min(bins - 1, static_cast<int>(std::ceil(high / binWidth)) - 1);
        double amplitude = 0.0;
        if (first <= last) {
            for (int k = first; k <= last; ++k) amplitude = std::max<double>(amplitude, amplitudes_[static_cast<std::size_t>(k)]);
        } else {
            // A column narrower than a bin: between the two nearest bins.
            const double at = std::clamp(axis.Centre(c) / binWidth, 0.0, bins - 1.0);
            // Holding k to bins - 2 keeps k + 1 valid at the top end. A centre at 110 Hz is
            // position 2.55, so bins 2 and 3 are mixed by 0.55. The mix is of amplitudes, before
            // the conversion to dB.
            const int k = std::min(bins - 2, static_cast<int>(at));
            const double t = at - k;
            amplitude = amplitudes_[static_cast<std::size_t>(k)] * (1.0 - t) + amplitudes_[static_cast<std::size_t>(k + 1)] * t;
        }
        levels[static_cast<std::size_t>(c)] = Decibels(amplitude);
    }
    return levels;
}

// Paints from back to front, each layer overwriting the last: background, grid, centre line, then
// the trace or spectrum. Without a block it ends after the grid and centre line.
void TAudioVisualization2::RenderPlot(const Layout& layout, std::vector<std::uint32_t>& pixels) {
    const int w = layout.width(), h = layout.height();
    pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), kBackground);
    auto at = [&](int x, int y) -> std::uint32_t& {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
    };
    for (const auto& label : layout.yLabels)
        for (int x = 0; x < w; ++x) at(x, label.at - layout.plot.top) = kGrid;
    for (const auto& label : layout.xLabels)
        for (int y = 0; y < h; ++y) at(label.at - layout.plot.left, y) = kGrid;
    if (visType_ == 0) {
        const int centre = static_cast<int>(std::lround(0.5 * (h - 1)));
        for (int x = 0; x < w; ++x) at(x, centre) = kCentreLine;
    }
    if (!hasBlock_) return;
    if (visType_ == 0) RenderTrace(layout, pixels);
    else RenderSpectrum(layout, pixels);
}

void TAudioVisualization2::RenderTrace(const Layout& layout, std::vector<std::uint32_t>& pixels) {
    const int w = layout.width(), h = layout.height();
    const std::int64_t n = windowArraySize_;
    // Frames past the end of the block read as silence, matching the padding in Analyse.
    auto sample = [&](std::int64_t i) {
        return i < static_cast<std::int64_t>(mean_.size()) ? static_cast<double>(mean_[static_cast<std::size_t>(i)]) : 0.0;
    };
    // Amplitude 1 is the top row, 0 the centre and -1 the bottom; anything beyond full scale is
    // held at the edge. With h = 101, amplitude 0.5 is row 25.
    auto row = [&](double a) { return std::clamp(static_cast<int>(std::lround((1.0 - a) / 2.0 * (h - 1))), 0, h - 1); };
    int previous = -1;  // the row of the column before's last sample
    for (int c = 0; c < w; ++c) {
        int top = 0, bottom = 0, last = 0;
        if (n >= w) {
            // Several samples per column: their whole range.
            const std::int64_t from = c * n / w, to = std::max(from + 1, (c + 1) * n / w);
            double lo = sample(from), hi = lo;
            for (std::int64_t i = from + 1; i < to; ++i) {
                lo = std::min(lo, sample(i));
                hi = std::max(hi, sample(i));
            }
            top = row(hi);
            bottom = row(lo);
            last = row(sample(to - 1));
        } else {
            // Fewer samples than columns: the line between them.
            const double position = std::clamp((c + 0.5) * n / w - 0.5, 0.0, static_cast<double>(n - 1));
            // Samples sit at the centres of equal shares of the width, hence the half steps in the
            // position. With 64 samples over 500 columns, column 250 is at 31.56 and mixes samples
            // 31 and 32. The clamp above holds the line level before the first centre and after
            // the last.
            const std::int64_t i = static_cast<std::int64_t>(position);
            const double t = position - i;
            top = bottom = last = row(sample(i) * (1.0 - t) + sample(std::min(n - 1, i + 1)) * t);
        }
        // Joined to the column before without a gap.
        if (previous >= 0 && previous < top) top = previous + 1;
        else if (previous > bottom) bottom = previous - 1;
        // If the column before ended at row 10 and this one covers only row 14, rows 11 to 14 are
        // filled; if it ended at 14 and this one covers 8 to 10, rows 8 to 13 are.
        for (int y = top; y <= bottom; ++y)
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(c)] = kTrace;
        previous = last;
    }
}

void TAudioVisualization2::RenderSpectrum(const Layout& layout, std::vector<std::uint32_t>& pixels) {
    const int w = layout.width(), h = layout.height();
    const std::vector<double> levels = ColumnLevels(FrequencyAxis(w), w);
    // The row of a level; h (under the plot) for levels below its floor.
    auto row = [&](double db) {
        // Returning h makes the column loops below run zero times, so such a column stays empty.
        // Levels above 0 dB are held at the top row.
        if (db < -kRangeDb) return h;
        return std::clamp(static_cast<int>(std::lround(-db / kRangeDb * (h - 1))), 0, h - 1);
    };
    auto at = [&](int x, int y) -> std::uint32_t& {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
    };
    auto height = [&](int y) { return 1.0 - static_cast<double>(y) / (h - 1); };  // 0 bottom, 1 top
    int previous = -1;
    for (int c = 0; c < w; ++c) {
        const double db = levels[static_cast<std::size_t>(c)];
        const int top = row(db);
        switch (visType_) {
            case 1: {
                // The line view has no empty columns: a level under the floor runs along the
                // bottom row. The rows between the previous point and this one are filled here, so
                // steep slopes stay connected; from row 10 to row 14 that is 11 to 14.
                const int y = std::min(top, h - 1);
                const int from = previous < 0 ? y : std::min(y, previous + (previous < y ? 1 : 0));
                const int to = previous < 0 ? y : std::max(y, previous - (previous > y ? 1 : 0));
                for (int r = from; r <= to; ++r) at(c, r) = kTrace;
                previous = y;
                break;
            }
            case 2:
                for (int y = top; y < h; ++y) at(c, y) = kNormal;
                break;
            case 3:
                // The colour depends on the row, not on the column's level, so equal heights match
                // across the plot.
                for (int y = top; y < h; ++y) at(c, y) = FireColour(height(y));
                break;
            case 4:
                // The gaps are counted from the bottom row, which lines the segments up across
                // columns of different heights.
                for (int y = top; y < h; ++y)
                    if ((h - 1 - y) % 4 != 3) at(c, y) = GlassColour(height(y));
                break;
            default: {
                // One colour for the whole column, taken from its level: -50 dB gives 0.5, the
                // middle stop. Ramp clamps levels outside the range.
                const std::uint32_t colour = KryptoniteColour((db + kRangeDb) / kRangeDb);
                for (int y = top; y < h; ++y) at(c, y) = colour;
                // An empty column has top equal to h, and a cap there would be written past the
                // last row.
                if (top < h) at(c, top) = kKryptoniteCap;
                break;
            }
        }
    }
}

void TAudioVisualization2::Paint() {
    TCanvas& canvas = *Canvas();
    // Also puts the control's font on the canvas, which the label widths below depend on.
    const Layout layout = MakeLayout(canvas);
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(ColorToRGB(clBtnFace));
    canvas.FillRect(layout.client);
    if (!layout.drawable()) return;

    RenderPlot(layout, pixels_);
    // Rows of 32-bit pixels need no padding, so the buffer can be passed on as it is.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = layout.width();
    info.bmiHeader.biHeight = -layout.height();  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    StretchDIBits(canvas.Handle(), layout.plot.left, layout.plot.top, layout.width(), layout.height(), 0, 0,
                  layout.width(), layout.height(), pixels_.data(), &info, DIB_RGB_COLORS, SRCCOPY);

    // With a clear brush the numbers are drawn without a filled box behind them.
    canvas.Brush()->SetStyle(bsClear);
    canvas.Font()->SetColor(ColorToRGB(TControl::Font()->Color()));
    for (const auto& label : layout.yLabels)
        canvas.TextOut(layout.plot.left - kGap - canvas.TextWidth(label.text), label.at - layout.textHeight / 2,
                       label.text);
    const TRect& client = layout.client;
    for (const auto& label : layout.xLabels) {
        const int width = canvas.TextWidth(label.text);
        // Centres the number on its grid line but keeps it inside the client area. The inner max
        // keeps the clamp's limits in order when the number is wider than the client; it then
        // starts at the left edge.
        const int left = std::clamp<int>(label.at - width / 2, client.left, std::max<int>(client.left, client.right - width));
        canvas.TextOut(left, layout.plot.bottom + kGap, label.text);
    }
    canvas.Brush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

void TAudioVisualization2::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    // The event is named through its interface because TControl has an OnMouseMove as well. The
    // handler gets the raw position, then the sample number or frequency, then the level in dB.
    // Without a handler no layout is computed.
    if (IAudioVisualization2::OnMouseMove) IAudioVisualization2::OnMouseMove(x, y, XValueAt(x), YValueAt(y));
}
