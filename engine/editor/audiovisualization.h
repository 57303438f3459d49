// The engine's spectrum control: TAudioVisualization2 implements
// IAudioVisualization2 (engine/audiovisualization2.h, where its contract is
// written) as a double-buffered windowed control of the class library.
//
// Every block handed to DisplaySamples is reduced to the channels' mean;
// the first WindowArraySize frames of it (padded with silence) are analysed
// through SpectrumTransform (engine/editor/fftlevels.h) with the window of
// WindowFFTType. The block and its spectrum are kept, so a change of view,
// size or window redraws without a new block.
//
// Look: the plot on black with dark grey grid lines at the labelled values,
// the axes' numbers beside it in the font's colour on the button face
// colour. The level axis reads 0 dB at the top, -100 dB at the bottom, in
// steps of 20 dB (fewer when the plot is low). Frequencies are labelled
// "500", "1k", "2.5k" ... The views:
//   0 "Analog"     the block as a green trace over its sample numbers,
//                  full scale at the top and bottom edges, a grey centre
//                  line; the level axis marks 0, -6 and -inf dB.
//   1 "Linear"     the spectrum as a green line over a linear frequency axis
//                  from 0 Hz to half the rate.
//   2 "Normal"     the spectrum as solid light blue columns over a
//                  logarithmic frequency axis (from 20 Hz, or a tenth of
//                  half the rate when that is lower, to half the rate).
//   3 "Fire"       columns over the logarithmic axis coloured by height:
//                  dark red at the bottom through red, orange and yellow to
//                  white at 0 dB.
//   4 "Glass"      columns over the logarithmic axis cut into 3-pixel
//                  segments with a 1-pixel gap, dark blue through cyan to
//                  pale cyan by height.
//   5 "Kryptonite" columns over the logarithmic axis each in one colour by
//                  its level (dark green, green, yellow green for the
//                  loudest) with a bright cap at its top.
// Each pixel column of a spectrum view shows the loudest bin whose
// frequency falls in the column's span of the axis; where a column is
// narrower than a bin, the level between the two nearest bins.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audiovisualization2.h"
#include "engine/editor/fftlevels.h"
#include "platform/controls/controls.h"

// The control is a windowed control of the class library (the display) and
// the IAudioVisualization2 component at once. TControl and
// IAudioVisualization2 both name an OnMouseMove: the component's event is
// the IAudioVisualization2 one, so callers hold the control as an
// IAudioVisualization2 for its calls and events and as a TWinControl for its
// place on a form.
class TAudioVisualization2 : public TCustomControl, public IAudioVisualization2 {
    AE_CLASS(TAudioVisualization2, TCustomControl)
public:
    // 550 x 300 pixels, the "Analog" view, 1024 frames, Hann window, 2
    // channels at 44100 Hz, an empty picture.
    explicit TAudioVisualization2(TComponent* owner = nullptr);
    ~TAudioVisualization2() override;

    // --- IAudioVisualization2 ----------------------------------------------
    void DisplaySamples(const SampleArray& Data) override;
    void SetChannels(int Channels) override;
    void SetSampleRate(int SampleRate) override;
    int VisType() override { return visType_; }
    void SetVisType(int Value) override;
    int WindowArraySize() override { return windowArraySize_; }
    void SetWindowArraySize(int Value) override;
    int WindowFFTType() override { return windowFFTType_; }
    void SetWindowFFTType(int Value) override;
    // The control's Font (TControl::Font) takes the face, size, colour and
    // style. TControl's SetFont(TFont*) stays available beside it.
    void SetFont(const AudioFont& Font) override;
    using TControl::SetFont;

    // --- For tests and benchmarks --------------------------------------------
    struct SpectrumBin {
        double Frequency = 0.0;  // Hz, the bin's centre
        double Level = 0.0;      // dB of full scale
    };
    // The spectrum of the last block: WindowArraySize / 2 + 1 bins from 0 Hz
    // to half the rate; empty after an empty block or before the first.
    const std::vector<SpectrumBin>& LastSpectrum() const { return spectrum_; }
    // The plot's place in the client area at the current size and font.
    TRect PlotRect();
    // What a pixel column (client coordinates) of the plot stands for: the
    // frequency at its centre in the spectrum views, its sample number in
    // "Analog" (the XValue of OnMouseMove there); and the frequency span of
    // the column in the spectrum views.
    int XValueAt(int x);
    void ColumnSpan(int x, double& low, double& high);
    // The pixel column (client coordinates) where a frequency lies in the
    // current spectrum view.
    int ColumnOfFrequency(double frequency);
    // The level in dB at a pixel row (client coordinates): the YValue of
    // OnMouseMove.
    int YValueAt(int y);

protected:
    void Paint() override;
    void MouseMove(TShiftState shift, int x, int y) override;

private:
    struct Layout;
    class Axis;

    Layout MakeLayout(TCanvas& canvas);
    Axis FrequencyAxis(int width) const;
    // Runs the transform over the kept block.
    void Analyse();
    // Draws the plot into pixels (width x height, 0x00RRGGBB, top row first).
    void RenderPlot(const Layout& layout, std::vector<std::uint32_t>& pixels);
    void RenderTrace(const Layout& layout, std::vector<std::uint32_t>& pixels);
    void RenderSpectrum(const Layout& layout, std::vector<std::uint32_t>& pixels);
    // The level in dB each plot column shows.
    std::vector<double> ColumnLevels(const Axis& axis, int width) const;

    int visType_ = 0;
    int windowArraySize_ = 1024;
    int windowFFTType_ = 0;
    int channels_ = 2;
    int sampleRate_ = 44100;
    // The channels' mean of the last block (all its frames), and whether a
    // block is shown at all.
    std::vector<float> mean_;
    bool hasBlock_ = false;
    SpectrumTransform transform_;
    std::vector<float> frame_;       // the analysed frames, padded
    std::vector<float> amplitudes_;  // per bin
    std::vector<SpectrumBin> spectrum_;
    std::vector<std::uint32_t> pixels_;
};
