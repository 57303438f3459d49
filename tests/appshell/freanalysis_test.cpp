// The frequency analysis window in the main window: made at start-up after
// the progress window, shown by its command at the stored bounds, fed on
// position and play-position changes (from the play position while the
// document plays, with its rate and channels first, nothing while hidden,
// an empty picture without a document), its combos, readout and close; the
// Windows Mixer command and the companion tools' shell calls. Last, live:
// the real spectrum control follows a playing document through the null
// sink.
#include "tests/appshell/appshell_test_util.h"

#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "audioops/freanalysis.h"
#include "engine/editor/audiovisualization.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/fileutils.h"
#include "tests/support/testaudio.h"
#include "tests/support/testsupport.h"

#include <algorithm>
#include <cmath>

namespace {

// Most tests use a fake editor and a fake spectrum control that write their calls to the log, and
// raise the editor's and the control's events by hand. Setting realVisualization or realEditor
// before the window is made brings in the real parts.
class FreAnalysisTest : public MainWindowTest {
protected:
    // Usable only after Make(), since the analysis window is created along with the main window.
    TFreAnalysisForm& Window() const { return *form->FreAnalysisForm(); }
    // Only for tests that asked for the real control. The result of the cast is dereferenced at
    // once, so with the fake in place this must not be called.
    TAudioVisualization2& RealControl() const {
        return *dynamic_cast<TAudioVisualization2*>(Window().AudioVisualizationControl());
    }
    // Makes the window over an open 44100 Hz stereo document of the fake
    // editor whose samples answer samples.
    void MakeWithDocument(SampleArray samples = SampleArray(100, 0.0f)) {
        Make();
        // As read from the settings file.
        TGlobalVars::FreAnalysisFormLeft = 40;
        // The show command takes its bounds from these globals, so they are set before a test
        // shows the window.
        TGlobalVars::FreAnalysisFormTop = 50;
        TGlobalVars::FreAnalysisFormWidth = 560;
        TGlobalVars::FreAnalysisFormHeight = 310;
        OpenDocument(Touch(L"a.wav"), 441000);
        // Both ways of reading are answered, because the window uses GetSamplesFrom while the
        // document plays and GetSamples otherwise.
        log.AnswerAlways(L"IAudioEditor2.GetSamples", samples);
        log.AnswerAlways(L"IAudioEditor2.GetSamplesFrom", samples);
        // The window asks the control for its block size and multiplies it by the channels: 1024
        // for a stereo document gives requests for 2048 values.
        log.AnswerAlways(L"AudioVisualization:IAudioVisualization2.WindowArraySize", std::int64_t{1024});
    }
    // Chooses item of a combo as the user does: the list's selection
    // change reaches the window.
    void Choose(TComboBox* combo, int item) {
        // Setting the index from code sends no notification in Windows, so the selection-change
        // message a user's choice would cause is sent to the combo's parent by hand.
        combo->SetItemIndex(item);
        SendMessageW(combo->Parent()->Handle(), WM_COMMAND,
                     MAKEWPARAM(GetDlgCtrlID(combo->Handle()), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo->Handle()));
    }
    // Covers both ways of reading, so a 0 means that the document was not read at all.
    int SampleCalls() const { return log.Count(L"IAudioEditor2.GetSamples") + log.Count(L"IAudioEditor2.GetSamplesFrom"); }
};

TEST_F(FreAnalysisTest, MadeAtStartUpAfterTheProgressWindowHiddenAsDesigned) {
    Make();
    // The list records the parts in the order they were made, so it pins the analysis window's
    // place between the progress window and the bookmarks.
    EXPECT_EQ(partsMade, (std::vector<std::wstring>{L"progress", L"analysis", L"bookmarks", L"regions"}));
    TFreAnalysisForm& w = Window();
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(w.Caption(), L"Frequency Analysis");
    EXPECT_EQ(w.BorderStyle(), bsSingle);
    EXPECT_EQ(w.FormStyle(), fsStayOnTop);
    EXPECT_EQ(w.ComboBoxFFTSize->Items()->Text(), L"256\r\n1024\r\n4096\r\n");
    // Item 1 is 1024, the size that the first feed then sets on the control.
    EXPECT_EQ(w.ComboBoxFFTSize->ItemIndex(), 1);
    EXPECT_EQ(w.ComboBoxViewType->Items()->Text(), L"Analog\r\nLinear\r\nNormal\r\nFire\r\nGlass\r\nKryptonite\r\n");
    EXPECT_EQ(w.ComboBoxViewType->ItemIndex(), 0);
    // The designed caption has a capital H; the text set when the window closes is "0 hz".
    EXPECT_EQ(w.LabelFreq->Caption(), L"0 Hz");
    EXPECT_EQ(w.LabelValue->Caption(), L"0 dB");
    EXPECT_EQ(LastCall(L"IAudioVisualization2.SetFont"), L"IAudioVisualization2.SetFont(Font(\"Tahoma\", 7, 0))");
    EXPECT_EQ(w.Owner(), form);
}

TEST_F(FreAnalysisTest, TheCommandShowsTheWindowAtTheStoredBoundsAndFeedsIt) {
    MakeWithDocument();
    // Leaves only what showing the window causes, because the control's calls are compared as a
    // complete list.
    log.Clear();
    Run(L"ActionFrequencyAnalysis");
    ASSERT_TRUE(Window().Visible());
    EXPECT_EQ(Window().Left(), 40);
    EXPECT_EQ(Window().Top(), 50);
    EXPECT_EQ(Window().Width(), 560);
    EXPECT_EQ(Window().Height(), 310);
    EXPECT_EQ(log.Count(L"IAudioEditor2.Stop"), 0) << "the command does not stop playback";
    const std::vector<std::wstring> vis = log.TextsOf(L"AudioVisualization");
    // The order matters: view, window type and size come first, then the document's rate and
    // channels, and the samples last, so the block is drawn with settings that fit it. The size is
    // read back from the control to work out how many samples to request. The fake answers that
    // request with its 100 values.
    const std::vector<std::wstring> expected = {
        L"IAudioVisualization2.SetVisType(0)", L"IAudioVisualization2.SetWindowFFTType(0)",
        L"IAudioVisualization2.SetWindowArraySize(1024)", L"IAudioVisualization2.SetSampleRate(44100)",
        L"IAudioVisualization2.SetChannels(2)", L"IAudioVisualization2.WindowArraySize()",
        L"IAudioVisualization2.DisplaySamples([100 values])"};
    EXPECT_EQ(vis, expected);
    EXPECT_EQ(LastCall(L"IAudioEditor2.GetSamples"), L"IAudioEditor2.GetSamples(2048)");
}

TEST_F(FreAnalysisTest, RateAndChannelsComeBeforeEveryBlock) {
    MakeWithDocument();
    // Replaces the document's 44100 Hz stereo, so that values left over from an earlier state
    // could not pass.
    log.AnswerAlways(L"IAudioEditor2FileInfo.GetSampleRate", std::int64_t{8000});
    log.AnswerAlways(L"IAudioEditor2FileInfo.GetChannels", std::int64_t{1});
    Run(L"ActionFrequencyAnalysis");
    editor->OnChangePosition();
    editor->OnChangePlayPosition();
    Choose(Window().ComboBoxViewType, 3);
    // Both flags are cleared after each block, so every block needs its own rate and channels
    // ahead of it; those sent for the block before do not count.
    bool rate = false, channels = false;
    int blocks = 0;
    for (const std::wstring& call : log.TextsOf(L"AudioVisualization")) {
        if (call == L"IAudioVisualization2.SetSampleRate(8000)") rate = true;
        if (call == L"IAudioVisualization2.SetChannels(1)") channels = true;
        if (call.rfind(L"IAudioVisualization2.DisplaySamples", 0) == 0) {
            EXPECT_TRUE(rate && channels) << "block " << blocks;
            rate = channels = false;
            ++blocks;
        }
    }
    // One block each from showing the window, the position change, the play-position change and
    // the choice of a view. The log is not cleared in between.
    EXPECT_EQ(blocks, 4);
}

TEST_F(FreAnalysisTest, HiddenTheWindowTakesNoSamples) {
    MakeWithDocument();
    log.Clear();
    // The events still arrive while the window is hidden; it is the handling that has to stop
    // before any samples are read.
    editor->OnChangePosition();
    editor->OnChangePlayPosition();
    EXPECT_EQ(SampleCalls(), 0);
    EXPECT_EQ(log.Count(L"IAudioVisualization2.DisplaySamples"), 0);
    // Closed after being shown: hidden again.
    Run(L"ActionFrequencyAnalysis");
    // Closing only hides the window, so the same object gets the next event and must ignore it
    // again.
    Window().Close();
    ASSERT_FALSE(Window().Visible());
    log.Clear();
    editor->OnChangePosition();
    EXPECT_EQ(SampleCalls(), 0);
}

TEST_F(FreAnalysisTest, WhilePlayingTheBlockStartsAtThePlayPosition) {
    struct Case {
        std::int64_t state;
        const wchar_t* call;
    };
    MakeWithDocument();
    // The play position and the selection start are set apart, 5000 against 300, so a block read
    // from the wrong one would show in the call.
    log.AnswerAlways(L"IAudioEditor2Position.GetCursorPosition", std::int64_t{5000});
    log.AnswerAlways(L"IAudioEditor2Position.GetSelectionStart", std::int64_t{300});
    Run(L"ActionFrequencyAnalysis");
    // State 0 reads through GetSamples; states 1, 2 and 5 all read from the cursor position, 5000.
    // The length stays at 2048 in every case.
    for (const Case& c : {Case{0, L"IAudioEditor2.GetSamples(2048)"}, Case{1, L"IAudioEditor2.GetSamplesFrom(5000, 2048)"},
                          Case{2, L"IAudioEditor2.GetSamplesFrom(5000, 2048)"},
                          Case{5, L"IAudioEditor2.GetSamplesFrom(5000, 2048)"}}) {
        SCOPED_TRACE(c.state);
        log.AnswerAlways(L"IAudioEditor2.PlayState", c.state);
        log.Clear();
        editor->OnChangePlayPosition();
        std::vector<std::wstring> reads;
        // The prefix matches GetSamples and GetSamplesFrom alike. Comparing the whole list
        // therefore also proves that one event causes exactly one read.
        for (const std::wstring& t : log.Texts())
            if (t.rfind(L"IAudioEditor2.GetSamples", 0) == 0) reads.push_back(t);
        EXPECT_EQ(reads, std::vector<std::wstring>{c.call});
    }
}

TEST_F(FreAnalysisTest, ChoosingASizeOrAViewFeedsAgainWithTheNewSize) {
    // The fake would go on answering 1024 whatever size was set; the real control remembers the
    // size, and the next request depends on it.
    realVisualization = true;
    MakeWithDocument();
    Run(L"ActionFrequencyAnalysis");
    EXPECT_EQ(LastCall(L"IAudioEditor2.GetSamples"), L"IAudioEditor2.GetSamples(2048)");
    log.Clear();
    // Item 2 is 4096, and with two channels the request becomes 4096 * 2 = 8192 values.
    Choose(Window().ComboBoxFFTSize, 2);
    EXPECT_EQ(RealControl().WindowArraySize(), 4096);
    // The real control writes nothing to the log, so these are the editor calls alone: one
    // complete feed for one choice.
    EXPECT_EQ(log.Texts(), std::vector<std::wstring>({L"IAudioEditor2.GetFileInfo()",
                                                      L"IAudioEditor2FileInfo.GetSampleRate()",
                                                      L"IAudioEditor2FileInfo.GetChannels()",
                                                      L"IAudioEditor2.PlayState()",
                                                      L"IAudioEditor2.GetSamples(8192)"}));
    log.Clear();
    // The chosen size also holds for the feeds that follow from the editor's events.
    editor->OnChangePosition();
    EXPECT_EQ(LastCall(L"IAudioEditor2.GetSamples"), L"IAudioEditor2.GetSamples(8192)");
    log.Clear();
    Choose(Window().ComboBoxViewType, 4);
    EXPECT_EQ(RealControl().VisType(), 4);
    EXPECT_EQ(log.Count(L"IAudioEditor2.GetSamples"), 1);
    // The smallest size, item 0, is 256, so 256 * 2 = 512 values are requested.
    Choose(Window().ComboBoxFFTSize, 0);
    EXPECT_EQ(LastCall(L"IAudioEditor2.GetSamples"), L"IAudioEditor2.GetSamples(512)");
}

TEST_F(FreAnalysisTest, TheReadoutNamesSamplesInAnalogAndHertzElsewhere) {
    struct Case {
        std::int64_t view;
        const wchar_t* freq;
    };
    MakeWithDocument();
    Run(L"ActionFrequencyAnalysis");
    for (const Case& c : {Case{0, L"123 smpl"}, Case{1, L"123 hz"}, Case{3, L"123 hz"}, Case{5, L"123 hz"}}) {
        // Only the control's answer changes here, while the combo stays on its first item. The
        // unit therefore has to come from the view the control reports.
        log.AnswerAlways(L"IAudioVisualization2.VisType", c.view);
        // The first two numbers are the mouse position and do not appear in the readout; 123 and
        // -42 are the values under the mouse.
        visualization->OnMouseMove(10, 20, 123, -42);
        EXPECT_EQ(Window().LabelFreq->Caption(), c.freq);
        EXPECT_EQ(Window().LabelValue->Caption(), L"-42 dB");
    }
}

// Sends real mouse messages to the real control, so the path from the pixel through the control's
// event to the captions is covered as a whole.
TEST_F(FreAnalysisTest, TheRealControlsMouseReachesTheReadout) {
    realVisualization = true;
    MakeWithDocument();
    Run(L"ActionFrequencyAnalysis");
    TAudioVisualization2& control = RealControl();
    const TRect plot = control.PlotRect();
    // The right and bottom edges of a rectangle lie just outside it, so right - 1 is the last
    // column of the plot. Its top row stands for 0 dB and its last row, used below, for -100 dB.
    SendMessageW(control.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(plot.right - 1, plot.top));
    EXPECT_EQ(Window().LabelFreq->Caption(), Format(L"%d smpl", {control.XValueAt(plot.right - 1)}));
    EXPECT_EQ(Window().LabelValue->Caption(), L"0 dB");
    Choose(Window().ComboBoxViewType, 1);
    SendMessageW(control.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(plot.right - 1, plot.bottom - 1));
    EXPECT_EQ(Window().LabelFreq->Caption(), Format(L"%d hz", {control.XValueAt(plot.right - 1)}));
    // The horizontal axis ends at half the sample rate, 44100 / 2 = 22050 Hz, give or take the
    // rounding to a pixel.
    EXPECT_NEAR(control.XValueAt(plot.right - 1), 22050, 50);
    EXPECT_EQ(Window().LabelValue->Caption(), L"-100 dB");
}

TEST_F(FreAnalysisTest, ClosingResetsTheReadoutAndStoresTheBoundsForTheNextShow) {
    MakeWithDocument();
    Run(L"ActionFrequencyAnalysis");
    log.AnswerAlways(L"IAudioVisualization2.VisType", std::int64_t{2});
    // Puts something other than zero into the readout, so that the reset on closing can be seen.
    visualization->OnMouseMove(1, 2, 440, -6);
    ASSERT_EQ(Window().LabelFreq->Caption(), L"440 hz");
    Window().SetBounds(70, 80, 600, 330);
    Window().Close();
    EXPECT_FALSE(Window().Visible());
    EXPECT_EQ(Window().LabelFreq->Caption(), L"0 hz");
    EXPECT_EQ(Window().LabelValue->Caption(), L"0 dB");
    EXPECT_EQ(TGlobalVars::FreAnalysisFormLeft, 70);
    EXPECT_EQ(TGlobalVars::FreAnalysisFormTop, 80);
    EXPECT_EQ(TGlobalVars::FreAnalysisFormWidth, 600);
    EXPECT_EQ(TGlobalVars::FreAnalysisFormHeight, 330);
    // Moves the hidden window away from the stored bounds. Being back at 70 with a width of 600
    // afterwards proves that the show command applies them.
    Window().SetBounds(0, 0, 300, 200);
    Run(L"ActionFrequencyAnalysis");
    EXPECT_TRUE(Window().Visible());
    EXPECT_EQ(Window().Left(), 70);
    EXPECT_EQ(Window().Width(), 600);
    EXPECT_EQ(Window().LabelFreq->Caption(), L"0 hz") << "until the mouse moves";
}

TEST_F(FreAnalysisTest, AfterCloseFileTheShownWindowTakesNoSamplesAndShowsAnEmptyPicture) {
    realVisualization = true;
    // A tone instead of the usual silence, so that there is a spectrum that can be seen to
    // disappear.
    MakeWithDocument(testaudio::Tone(44100, 2, 2048, 1000.0));
    Run(L"ActionFrequencyAnalysis");
    ASSERT_FALSE(RealControl().LastSpectrum().empty());
    // The engine reports the emptied document as a position change.
    log.OnCall(L"IAudioEditor2.CloseFile", [this] { editor->OnChangePosition(); });
    // The length is set to 0 before the command runs, because the position event comes in the
    // middle of closing and must find the emptied document.
    log.AnswerAlways(L"IAudioEditor2Position.GetLength", std::int64_t{0});
    log.Clear();
    Run(L"ActionCloseFile");
    ASSERT_EQ(log.Count(L"IAudioEditor2.CloseFile"), 1);
    // The later checks only mean something once the main window itself regards the file as closed.
    ASSERT_FALSE(form->FFileOpened);
    EXPECT_TRUE(Window().Visible());
    EXPECT_EQ(SampleCalls(), 0);
    EXPECT_TRUE(RealControl().LastSpectrum().empty());
    // The combos feed the window as well, so without a document they too must give an empty
    // picture and read nothing.
    Choose(Window().ComboBoxViewType, 3);
    Choose(Window().ComboBoxFFTSize, 2);
    EXPECT_EQ(SampleCalls(), 0);
    EXPECT_TRUE(RealControl().LastSpectrum().empty());
}

// ---------------------------------------------------------------------------
// The Windows Mixer and the companion tools
// ---------------------------------------------------------------------------

TEST_F(FreAnalysisTest, WindowsMixerStartsTheMixerOfTheSystemsVersion) {
    Make();
    for (int major : {5, 6}) {
        SCOPED_TRACE(major);
        // Both helpers live for one pass only. The version override ends before the next one is
        // set, and each pass starts with an empty record of shell calls.
        TSystemFactsScope facts;
        facts.SetWindowsVersion(major);
        TShellScript shell;
        Run(L"ActionWindowsMixer");
        ASSERT_EQ(shell.Calls().size(), 1u);
        EXPECT_TRUE(shell.Calls()[0].Program);
        // Below version 6 the mixer is a program of its own; from 6 on, the control panel's sound
        // page is opened instead. Both are given with the full path of the system folder.
        EXPECT_EQ(shell.Calls()[0].File, AddTrailingBackslash(SystemFolder()) +
                                             (major < 6 ? L"sndvol32.exe /r" : L"control.exe mmsys.cpl,,1"));
        EXPECT_EQ(shell.Calls()[0].Show, SW_SHOWNORMAL);
        // The cursor must be back to normal once the command has finished.
        EXPECT_EQ(Screen->Cursor(), crDefault);
    }
}

TEST_F(FreAnalysisTest, CompanionToolsStopPlaybackAndOpenTheirProgramWithStart) {
    Make();
    // Playback is reported as running, so that each command has something to stop.
    log.AnswerAlways(L"IAudioEditor2.PlayState", std::int64_t{1});
    const std::wstring folder = IncludeTrailingBackslash(ExtractFilePath(Application->ExeName()));
    for (const TMainCommand& tool : MainCommands()) {
        // The table holds all commands of the main window; only those that start a companion
        // program have Program set.
        if (!tool.Program) continue;
        SCOPED_TRACE(UTF8Encode(tool.Name));
        log.Clear();
        TShellScript shell;
        Run(tool.Name);
        EXPECT_EQ(log.Count(L"IAudioEditor2.Stop"), 1);
        ASSERT_EQ(shell.Calls().size(), 1u);
        const TShellRecord& call = shell.Calls()[0];
        // Unlike the mixer, a companion tool is opened as a file through the "open" verb, with its
        // path built from the program's own folder.
        EXPECT_FALSE(call.Program);
        EXPECT_EQ(call.Verb, L"open");
        EXPECT_EQ(call.File, folder + tool.Program);
        EXPECT_EQ(call.Parameters, L"/start");
        EXPECT_EQ(call.Directory, L"");
        EXPECT_EQ(call.Show, SW_SHOW);
    }
}

// The companion programs are not in the program folder: each Tools menu
// entry that starts one, clicked, asks the shell for real and says that the
// program is not installed, naming it.
TEST_F(FreAnalysisTest, ACompanionToolWhoseProgramIsMissingSaysItIsNotInstalled) {
    Make();
    const std::wstring folder = IncludeTrailingBackslash(ExtractFilePath(Application->ExeName()));
    TdxBarItemLinks* tools = MenuLinks(L"&Tools");
    ASSERT_NE(tools, nullptr);
    for (const TMainCommand& tool : MainCommands()) {
        if (!tool.Program) continue;
        SCOPED_TRACE(UTF8Encode(tool.Name));
        // A precondition, checked because no shell script stands in here: a program that did exist
        // would really be started.
        ASSERT_FALSE(FileExists(folder + tool.Program)) << "the test needs the program missing";
        TdxBarItemLink* entry = LinkOf(tools, tool.Caption);
        ASSERT_NE(entry, nullptr);
        // Made anew for each tool, so that exactly one message box is expected each time.
        TDialogScript script;
        // Clicks the entry itself and does not run the command by name, so the link between menu
        // and command is tested too.
        entry->Item()->Click();
        ASSERT_EQ(script.MessageBoxes().size(), 1u);
        EXPECT_EQ(script.MessageBoxes()[0].Text,
                  L"The companion program \"" + std::wstring(tool.Program) + L"\" is not installed.");
        EXPECT_EQ(script.MessageBoxes()[0].Caption, title);
        EXPECT_EQ(script.MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
        EXPECT_EQ(Screen->Cursor(), crDefault);
    }
}

// ---------------------------------------------------------------------------
// Live
// ---------------------------------------------------------------------------

TEST_F(FreAnalysisTest, WhileADocumentPlaysThePeakFollowsWhatIsHeard) {
    realEditor = true;
    Make();
    // 1.5 s of 500 Hz, then 1.5 s of 2 kHz.
    SampleArray audio = testaudio::Tone(44100, 1, 66150, 500.0, 0.5);
    const SampleArray high = testaudio::Tone(44100, 1, 66150, 2000.0, 0.5);
    audio.insert(audio.end(), high.begin(), high.end());
    const std::wstring path = Scratch() + L"two tones.wav";
    // The tones go through a file, so the document is opened and decoded the way a user's would
    // be.
    testaudio::WriteWav(path, testaudio::WavEncoding::S16, 44100, 1, audio);
    ASSERT_TRUE(form->OpenAudioFile(path));
    Run(L"ActionFrequencyAnalysis");
    Choose(Window().ComboBoxViewType, 3);
    TAudioVisualization2& control = RealControl();
    std::vector<double> peaks;
    // This takes the place of the window's own handler, so it has to call that handler first. Only
    // then is the spectrum the one for the current play position, and its strongest frequency can
    // be noted. Events outside playback are left out, as is an empty spectrum.
    form->AudioEditor().OnChangePlayPosition = [&] {
        form->AudioEditorChangePlayPosition();
        if (form->AudioEditor().PlayState() == kPlayPlaying && !control.LastSpectrum().empty()) {
            const auto& s = control.LastSpectrum();
            peaks.push_back(std::max_element(s.begin(), s.end(), [](const auto& a, const auto& b) {
                                return a.Level < b.Level;
                            })->Frequency);
        }
    };
    Run(L"ActionPlay");
    // Messages have to be pumped while waiting, for the play-position events to arrive. The limit
    // is far above the 3 seconds of audio and only ends a test that hangs.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return form->AudioEditor().PlayState() == kPlayStopped; }, 15000));
    ASSERT_GE(peaks.size(), 4u);
    // The spectrum's resolution at the default size: 44100 / 1024 is about 43 Hz, so a peak may be
    // that far from the true tone.
    const double bin = 44100.0 / 1024;
    EXPECT_NEAR(peaks.front(), 500.0, bin);
    EXPECT_NEAR(peaks.back(), 2000.0, bin);
    // In order: once at 2 kHz it stays there.
    const auto firstHigh = std::find_if(peaks.begin(), peaks.end(), [&](double f) { return std::fabs(f - 2000.0) <= bin; });
    ASSERT_NE(firstHigh, peaks.end());
    // 1200 Hz lies between the two tones. A block across the change contains both, so its peak is
    // checked only for the side it falls on, not for an exact frequency.
    for (auto it = peaks.begin(); it != firstHigh; ++it) EXPECT_LT(*it, 1200.0);
    for (auto it = firstHigh; it != peaks.end(); ++it) EXPECT_GT(*it, 1200.0);
}

}  // namespace
