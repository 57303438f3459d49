// The frequency analysis window (unit FreAnalysis): a modeless tool window
// that stays on top and shows the spectrum or the waveform of the samples
// the main window hands its spectrum control, with the value under the
// mouse. The window only sets the control up, asks the main window for a
// feed when a setting changes, and shows the readout; the control analyses
// and draws.
//
// Made once at start-up by the main window (through TMainFormParts) and
// kept until the program ends; hidden until the Frequency Analysis command
// shows it, hidden again (not freed) when closed.
#pragma once

#include <functional>

#include "engine/audiovisualization2.h"
#include "platform/controls/forms.h"

class TComboBox;
class TLabel;
class TPanel;

class TFreAnalysisForm : public TForm {
    AE_CLASS(TFreAnalysisForm, TForm)
public:
    // Makes the spectrum control owned by owner and sets control to the
    // control that takes its place on the form (the control itself, or a
    // stand-in beside a recording fake).
    using TMakeVisualization = std::function<IAudioVisualization2*(TComponent* owner, TWinControl*& control)>;

    TFreAnalysisForm(TComponent* owner, const TMakeVisualization& makeVisualization);

    TPanel* PanelTop;
    TComboBox* ComboBoxFFTSize;   // "256", "1024", "4096"; "1024" chosen
    TComboBox* ComboBoxViewType;  // the six views; "Analog" chosen
    TLabel* LabelFreq;            // "0 Hz" until the mouse moves
    TLabel* LabelValue;           // "0 dB"
    IAudioVisualization2& AudioVisualization() const { return *visualization_; }
    TWinControl* AudioVisualizationControl() const { return visualizationControl_; }

    // The main window's feed (its FeedFrequencyAnalysis), run after every
    // change of the view settings.
    std::function<void()> Feed;

    // --- Events ----------------------------------------------------------
    // The control's font: "Tahoma", 7 points.
    void FormCreate();
    // The view type, the window function (Hann) and the size from the
    // combos into the control, then the feed.
    void ApplyViewSettings();
    void FormShow();
    void ComboBoxFFTSizeClick();
    void ComboBoxViewTypeClick();
    void AudioVisualizationMouseMove(int X, int Y, int XValue, int YValue);
    // Resets the readout and stores the window's bounds in the settings.
    void FormClose(TCloseAction& action);

private:
    IAudioVisualization2* visualization_ = nullptr;
    TWinControl* visualizationControl_ = nullptr;
};
