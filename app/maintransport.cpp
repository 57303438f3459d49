// The main window's playback controls, zoom commands and the handlers of
// the editor's position, play-position, meter and drag events, with the two
// scroll bars under the waveform that act as the selection's start and end
// handles.
#include <algorithm>
#include <cmath>

#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "app/maincommands.h"
#include "app/mainform.h"
#include "audioops/freanalysis.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/scopeguard.h"

namespace {

// Full scale of the two selection scroll bars: position 0 stands for the first sample, 65535 for
// the document's length. In longer documents one step covers several samples.
constexpr int kScrollMax = 65535;
// Rewind and fast forward move the cursor by this many samples.
constexpr std::int64_t kStep = 2000;

// Rounds to the nearest integer, halves to even.
std::int64_t RoundEven(double v) { return static_cast<std::int64_t>(std::nearbyint(v)); }

}  // namespace

void TMainForm::ActionStartExecute() {
    // The selection is switched off before the cursor moves, and the view follows last because
    // ScrollToCursor reads the new cursor position.
    editor_->GetPosition().SetSelectionActive(false);
    editor_->GetPosition().SetCursorPosition(0);
    ScrollToCursor();
}

void TMainForm::ActionEndExecute() {
    IAudioEditor2Position& pos = editor_->GetPosition();
    pos.SetSelectionActive(false);
    pos.SetCursorPosition(pos.GetLength());
    ScrollToCursor();
}

void TMainForm::ActionRewindExecute() {
    RewindStep();
}

void TMainForm::ActionForwordExecute() {
    ForwardStep();
}

void TMainForm::ActionZoomInExecute() {
    IAudioEditor2Position& pos = editor_->GetPosition();
    const std::int64_t vs = pos.GetViewStart(), ve = pos.GetViewEnd(), c = pos.GetCursorPosition();
    // Each edge moves halfway to the cursor, which halves the view and keeps the cursor at the
    // same relative spot. A view of 0 to 1000 with the cursor at 200 becomes 100 to 600, the
    // cursor still a fifth of the way in.
    editor_->ZoomToRange(vs + (c - vs) / 2, ve - (ve - c) / 2);
}

void TMainForm::ActionZoomOutExecute() { editor_->ZoomOut(); }

void TMainForm::ActionZoomToSelectionExecute() {
    IAudioEditor2Position& pos = editor_->GetPosition();
    // A view that already equals the selection is left alone.
    if (pos.GetViewStart() == pos.GetSelectionStart() && pos.GetViewEnd() == pos.GetSelectionEnd()) return;
    editor_->ZoomToSelection();
}

void TMainForm::ActionZoomFullExecute() { editor_->ZoomFull(); }

void TMainForm::ActionZoomToRightExecute() {
    IAudioEditor2Position& pos = editor_->GetPosition();
    const std::int64_t vs = pos.GetViewStart(), se = pos.GetSelectionEnd(), c = pos.GetCursorPosition();
    // The right edge is measured from the selection's end, not the view's. With the view starting
    // at 0, the selection ending at 800 and the cursor at 400, the new view is 200 to 600.
    editor_->ZoomToRange(vs + (c - vs) / 2, se - (se - c) / 2);
}

void TMainForm::ActionZoomToLeftExecute() {
    IAudioEditor2Position& pos = editor_->GetPosition();
    const std::int64_t ss = pos.GetSelectionStart(), ve = pos.GetViewEnd(), c = pos.GetCursorPosition();
    // The mirror case: the left edge is measured from the selection's start. A selection from 200,
    // a view ending at 1000 and the cursor at 400 give 300 to 700.
    editor_->ZoomToRange(ss + (c - ss) / 2, ve - (ve - c) / 2);
}

void TMainForm::ActionVerticalZoomInExecute() {
    // A smaller value means a larger zoom. The field holds the running total, and the editor is
    // given that total, not the step.
    FVerticalZoom -= 20;
    editor_->SetVerticalZoom(FVerticalZoom);
}

void TMainForm::ActionVerticalZoomOutExecute() {
    FVerticalZoom += 20;
    editor_->SetVerticalZoom(FVerticalZoom);
}

// The handlers capture this window and reach the chrome, the scroll bars and the analysis window,
// so those must be usable by the time the editor raises its events.
void TMainForm::BindEditorEvents() {
    editor_->OnChangePosition = [this] { AudioEditorChangePosition(); };
    editor_->OnChangePlayPosition = [this] { AudioEditorChangePlayPosition(); };
    editor_->OnMeter = [this](int left, int right) { AudioEditorMeter(left, right); };
    editor_->OnDragOver = [this](void* source, int, int, int, bool& accept) { AudioEditorDragOver(source, accept); };
}

// Play, Play To End and Loop Play: mode 1, 2 or 3 from a stop; a second
// press stops; a paused editor goes on.
void TMainForm::EditPlayPosition(int mode) {
    // State 0 is stopped, 1 playing and 5 paused; other states ignore the press. The mode counts
    // only from a stop, since resuming takes none.
    switch (editor_->PlayState()) {
        case 0: editor_->Play(mode); break;
        case 1: editor_->Stop(); break;
        case 5: editor_->Resume(); break;
        default: break;
    }
}

void TMainForm::ActionPlayExecute() { EditPlayPosition(1); }

// Differs from EditPlayPosition only while playing, where it pauses instead of stopping. From a
// stop it starts in mode 1, as Play does.
void TMainForm::ActionPauseExecute() {
    switch (editor_->PlayState()) {
        case 0: editor_->Play(1); break;
        case 1: editor_->Pause(); break;
        case 5: editor_->Resume(); break;
        default: break;
    }
}

// Shifts the view without changing its width, and only when the cursor lies outside it; a cursor
// on either edge counts as inside. Going left, the cursor lands on the right edge: view 5000 to
// 6000 and cursor 3000 give 2000 to 3000, while cursor 400 gives 0 to 1000. Going right, it lands
// on the left edge unless the document's end stops the view.
void TMainForm::ScrollToCursor() {
    IAudioEditor2Position& pos = editor_->GetPosition();
    const std::int64_t c = pos.GetCursorPosition();
    const std::int64_t vs = pos.GetViewStart(), ve = pos.GetViewEnd();
    if (vs <= c && c <= ve) return;
    const std::int64_t w = pos.GetViewEnd() - pos.GetViewStart();
    if (c < vs) {
        const std::int64_t start = c - w > 0 ? c - w : 0;
        // Moving left sets the start first, moving right the end first, so the start never passes
        // the end between the two calls.
        pos.SetViewStart(start);
        pos.SetViewEnd(start + w);
    } else {
        const std::int64_t length = pos.GetLength();
        const std::int64_t end = c + w < length ? c + w : length;
        pos.SetViewEnd(end);
        pos.SetViewStart(end - w);
    }
    editor_->UpdateView();
}

void TMainForm::RewindStep() {
    IAudioEditor2Position& pos = editor_->GetPosition();
    pos.SetSelectionActive(false);
    const std::int64_t c = pos.GetCursorPosition();
    // Stops at the document's start: 5000 goes to 3000, 1500 to 0.
    pos.SetCursorPosition(c <= kStep ? 0 : c - kStep);
}

void TMainForm::ForwardStep() {
    IAudioEditor2Position& pos = editor_->GetPosition();
    pos.SetSelectionActive(false);
    const std::int64_t c = pos.GetCursorPosition();
    const std::int64_t length = pos.GetLength();
    // Stops at the document's end: with a length of 10000, a cursor at 8500 goes to 10000, not
    // 10500.
    pos.SetCursorPosition(length - kStep < c ? length : c + kStep);
}

std::wstring TMainForm::PositionText(std::int64_t samples) const {
    if (TimeFormatIsSamples()) return std::to_wstring(samples);
    return FormatMs(ToInt32(editor_->GetPosition().SamplesToMs(samples)));
}

bool TMainForm::TimeFormatIsSamples() const {
    // The menu action's check mark is itself the setting. If the action is not found, positions
    // are shown as time.
    const TAction* samples = FindAction(CommandName(TCommandId::ActionHorizontalFormatSample));
    return samples && samples->Checked();
}

void TMainForm::AudioEditorChangePosition() {
    // While this is set, ScrollBarsToSelection returns at once. Otherwise moving the bars below
    // would write their rounded positions back as the selection. The guard clears the flag even
    // when an exception leaves the handler.
    FInPositionUpdate = true;
    const TScopeGuard endUpdate([this] { FInPositionUpdate = false; });
    {
        IAudioEditor2Position& pos = editor_->GetPosition();
        auto text = [this](std::int64_t samples) { return PositionText(samples); };
        const std::int64_t length = pos.GetLength();
        const std::int64_t ss = pos.GetSelectionStart(), se = pos.GetSelectionEnd();
        chrome_->SetPanelText(1, 1, text(length));
        chrome_->SetPanelText(1, 2, L"View Start: " + text(pos.GetViewStart()));
        chrome_->SetPanelText(1, 3, L"View End: " + text(pos.GetViewEnd()));
        chrome_->SetPanelText(2, 1, L"Select Start: " + text(ss));
        chrome_->SetPanelText(2, 2, L"Select End: " + text(se));
        // When the user is moving a bar, the bars are the source and must not be repositioned
        // under the mouse. An empty document would divide by zero.
        if (!FInScrollBarChange && length != 0) {
            const double l = static_cast<double>(length);
            // A selection start of 50000 in 200000 samples gives 16383.75, rounded to 16384.
            scrollBarStart_->SetPosition(static_cast<int>(RoundEven(static_cast<double>(ss) / l * kScrollMax)));
            scrollBarEnd_->SetPosition(static_cast<int>(RoundEven(static_cast<double>(se) / l * kScrollMax)));
        }
        FeedFrequencyAnalysis();
    }
}

// While playing, the Select End panel shows the running time; the event
// that comes when playback has stopped gives the panel back the text the
// position handler writes.
void TMainForm::AudioEditorChangePlayPosition() {
    IAudioEditor2Position& pos = editor_->GetPosition();
    if (editor_->PlayState() == 0)
        chrome_->SetPanelText(2, 2, L"Select End: " + PositionText(pos.GetSelectionEnd()));
    else
        chrome_->SetPanelText(2, 2, PositionText(pos.GetCursorPosition()));
    FeedFrequencyAnalysis();
}

void TMainForm::AudioEditorMeter(int levelLeft, int levelRight) {
    // Levels up to 67 show as an empty meter, and each step above adds 4 percent: 80 gives 52, 92
    // gives 100.
    chrome_->SetMeterPercent(0, std::max(0, levelLeft - 67) * 4);
    chrome_->SetMeterPercent(1, std::max(0, levelRight - 67) * 4);
}

void TMainForm::AudioEditorDragOver(void* source, bool& accept) {
    // The cast to TObject comes first because a void pointer compares bare addresses, and those
    // can differ between base classes of one object. For any other source, accept keeps its value.
    if (source == static_cast<void*>(static_cast<TObject*>(editorControl_))) accept = true;
}

void TMainForm::ScrollBarsToSelection() {
    // Without a document there is no selection to set: a scroll bar moved
    // by its keys (the focus rests on one after start-up) sets nothing.
    if (FInPositionUpdate || !FFileOpened) return;
    // Setting the selection can bring AudioEditorChangePosition back in; this flag makes it update
    // the texts but leave the bars alone.
    FInScrollBarChange = true;
    const TScopeGuard endChange([this] { FInScrollBarChange = false; });
    {
        IAudioEditor2Position& pos = editor_->GetPosition();
        const double length = static_cast<double>(pos.GetLength());
        // Reverses the scaling, but not exactly: position 16384 of 200000 samples gives 50001, not
        // the 50000 it came from.
        const std::int64_t a = RoundEven(length * scrollBarStart_->Position() / kScrollMax);
        const std::int64_t b = RoundEven(length * scrollBarEnd_->Position() / kScrollMax);
        pos.SetSelectionActive(true);
        // The two handles may cross; the smaller value always becomes the start.
        pos.SetSelectionStart(std::min(a, b));
        pos.SetSelectionEnd(std::max(a, b));
    }
}

void TMainForm::ActionFrequencyAnalysisExecute() {
    // The stored bounds are applied before showing, so the window appears in its place at once.
    freAnalysis_->SetBounds(TGlobalVars::FreAnalysisFormLeft, TGlobalVars::FreAnalysisFormTop,
                            TGlobalVars::FreAnalysisFormWidth, TGlobalVars::FreAnalysisFormHeight);
    freAnalysis_->Show();
}

void TMainForm::FeedFrequencyAnalysis() {
    // Both position handlers call this on every event, so a hidden or missing window ends it
    // before any samples are fetched.
    if (!freAnalysis_ || !freAnalysis_->Visible()) return;
    IAudioVisualization2& visualization = freAnalysis_->AudioVisualization();
    if (!FFileOpened) {
        // An empty array replaces the samples of a document that is no longer open.
        visualization.DisplaySamples({});
        return;
    }
    // The control places frequencies by the rate and averages the channels.
    IAudioEditor2FileInfo& info = editor_->GetFileInfo();
    visualization.SetSampleRate(info.GetSampleRate());
    visualization.SetChannels(info.GetChannels());
    // Twice the control's window size, widened to 64 bits before the multiplication.
    const std::int64_t frames = static_cast<std::int64_t>(visualization.WindowArraySize()) * 2;
    // Playback never moves the selection: while it plays (or is paused) what
    // is heard starts at the play position, which the cursor reports then.
    const int state = editor_->PlayState();
    const SampleArray data = state == kPlayPlaying || state == kPlayStarting || state == kPlayPaused
                                 ? editor_->GetSamplesFrom(editor_->GetPosition().GetCursorPosition(), frames)
                                 : editor_->GetSamples(frames);
    visualization.DisplaySamples(data);
}
