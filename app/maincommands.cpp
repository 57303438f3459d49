#include "app/maincommands.h"

#include <algorithm>
#include <map>

#include "app/mainform.h"
#include "appmodel/effecttable.h"
#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "platform/rtl/sysutils.h"

namespace {

using E = TEnableRule;
using Q = TQuickGroup;

// A routine of the window, with fixed arguments.
template <auto Execute, auto... Args>
void Call(TMainForm& form, const TMainCommand&) {
    (form.*Execute)(Args...);
}

// The same, refused while a long editor operation holds the window disabled:
// a command that slips in while the editor pumps messages would change the
// document in the middle of a change.
template <auto Execute, auto... Args>
void Guarded(TMainForm& form, const TMainCommand&) {
    if (form.Enabled()) (form.*Execute)(Args...);
}

// A routine that is told which action runs it (the check groups' choices).
template <auto Execute, auto... Args>
void Named(TMainForm& form, const TMainCommand& command) {
    (form.*Execute)(command.Name, Args...);
}

}  // namespace

const wchar_t* QuickGroupCaption(TQuickGroup group) {
    switch (group) {
        case Q::Files: return L"Files";
        case Q::Edit: return L"Edit";
        case Q::Effects: return L"Effects";
        case Q::Tools: return L"Tools";
        case Q::Bookmark: return L"Bookmark";
        case Q::Region: return L"Region";
        case Q::None: break;
    }
    return L"";
}

// The window's routines are private to it; this table is its friend.
const std::vector<TMainCommand>& MainCommands() {
    // The command of an effect row (appmodel/effecttable.h) of the same name.
    static constexpr TCommandHandler effect = [](TMainForm& f, const TMainCommand& c) {
        f.RunEffect(EffectRow(c.Name));
    };
    // A companion tool's program.
    static constexpr TCommandHandler companion = [](TMainForm& f, const TMainCommand& c) {
        f.CompanionToolExecute(c.Program);
    };
    // The action list, in its order (the shortcut file's sections).
    static const TMainCommand actions[] = {
        {.Name = L"ActionUndo", .Caption = L"&Undo", .Category = L"Editing", .Key = L"Ctrl+Z",
         .Run = Guarded<&TMainForm::ActionUndoExecute>, .Enable = E::CanUndo, .Quick = {Q::Edit, 0}},
        {.Name = L"ActionRedo", .Caption = L"Redo", .Category = L"Editing",
         .Run = Guarded<&TMainForm::ActionRedoExecute>, .Enable = E::CanRedo},
        {.Name = L"ActionCut", .Caption = L"Cu&t", .Category = L"Editing", .Key = L"Ctrl+X",
         .Run = Guarded<&TMainForm::ActionCutExecute>, .Enable = E::HasSelection, .Quick = {Q::Edit, 1}},
        {.Name = L"ActionCopy", .Caption = L"&Copy", .Category = L"Editing", .Key = L"Ctrl+C",
         .Run = Guarded<&TMainForm::ActionCopyExecute>, .Enable = E::HasSelection, .Quick = {Q::Edit, 2}},
        {.Name = L"ActionCopyToNew", .Caption = L"Copy To &New", .Category = L"Editing",
         .Run = Guarded<&TMainForm::SaveExecute, true, true>, .Enable = E::HasSelection},
        {.Name = L"ActionPaste", .Caption = L"&Paste", .Category = L"Editing", .Key = L"Ctrl+V",
         .Run = Guarded<&TMainForm::ActionPasteExecute>, .Enable = E::Clipboard},
        {.Name = L"ActionDelete", .Caption = L"&Delete", .Category = L"Editing", .Key = L"Del",
         .Run = Guarded<&TMainForm::ActionDeleteExecute>, .Enable = E::HasSelection, .Quick = {Q::Edit, 3}},
        {.Name = L"ActionSelectAll", .Caption = L"&Select All", .Category = L"Editing", .Key = L"Ctrl+A",
         .Run = Guarded<&TMainForm::ActionSelectAllExecute>, .Enable = E::HasAudio},
        {.Name = L"ActionSelectToStart", .Caption = L"Select To Start", .Category = L"Editing",
         .Key = L"Shift+Home", .Run = Guarded<&TMainForm::ActionSelectToStartExecute>, .Enable = E::HasAudio},
        {.Name = L"ActionSelectToEnd", .Caption = L"Select To End", .Category = L"Editing", .Key = L"Shift+End",
         .Run = Guarded<&TMainForm::ActionSelectToEndExecute>, .Enable = E::HasAudio},
        {.Name = L"ActionSelectSpecifiedTime", .Caption = L"Select Specified Time", .Category = L"Editing",
         .Key = L"Ctrl+G", .Run = Guarded<&TMainForm::ActionSelectSpecifiedTimeExecute>, .Enable = E::HasAudio,
         .Item = L"dxBarButtonSelect"},
        {.Name = L"ActionMixFile", .Caption = L"&Mix File...", .Category = L"Editing",
         .Run = Guarded<&TMainForm::MixInto, true>, .Enable = E::Open, .Quick = {Q::Edit, 4}},
        {.Name = L"ActionRepeatLoop", .Caption = L"Repeat &Loop...", .Category = L"Editing",
         .Run = Guarded<&TMainForm::ActionRepeatLoopExecute>, .Enable = E::HasSelection},
        {.Name = L"ActionNewFile", .Caption = L"&New File", .Category = L"File", .Key = L"Ctrl+N",
         .Run = Call<&TMainForm::ActionNewFileExecute>, .Quick = {Q::Files, 1}},
        {.Name = L"ActionOpenFile", .Caption = L"&Open", .Category = L"File", .Key = L"Ctrl+O",
         .Run = Call<&TMainForm::ActionOpenFileExecute>, .Quick = {Q::Files, 0}},
        {.Name = L"ActionLoadCD", .Caption = L"&Load Audio CD Track(s)", .Category = L"File",
         .Run = Call<&TMainForm::ActionLoadCDExecute>, .Quick = {Q::Files, 2}},
        {.Name = L"ActionSaveFile", .Caption = L"&Save File", .Category = L"File", .Key = L"Ctrl+S",
         .Run = Call<&TMainForm::SaveExecute, false, false>, .Enable = E::NamedFile, .Quick = {Q::Files, 3}},
        {.Name = L"ActionSaveAs", .Caption = L"Save File &As...", .Category = L"File",
         .Run = Call<&TMainForm::SaveExecute, true, false>, .Enable = E::HasAudio, .Quick = {Q::Files, 4}},
        {.Name = L"ActionCloseFile", .Caption = L"Close File", .Category = L"File",
         .Run = Call<&TMainForm::ActionCloseFileExecute>, .Enable = E::Open},
        {.Name = L"ActionConvertSampleRate", .Caption = L"Convert Sample Rate and Channels...", .Category = L"File",
         .Run = Call<&TMainForm::ActionConvertSampleRateExecute>, .Enable = E::Open},
        {.Name = L"ActionPasteMix", .Caption = L"Paste Mi&x...", .Category = L"Editing",
         .Run = Guarded<&TMainForm::MixInto, false>, .Enable = E::Clipboard},
        {.Name = L"ActionTrim", .Caption = L"Tri&m", .Category = L"Editing", .Key = L"Ctrl+T",
         .Run = Guarded<&TMainForm::ActionTrimExecute>, .Enable = E::HasSelection, .Quick = {Q::Edit, 5}},
        {.Name = L"ActionEditID3", .Caption = L"Edit ID3 Tags...", .Category = L"File",
         .Run = Call<&TMainForm::ActionEditID3Execute>, .Enable = E::Open},
        {.Name = L"ActionOptions", .Caption = L"O&ptions", .Category = L"Options",
         .Run = Call<&TMainForm::ActionOptionsExecute>},
        {.Name = L"ActionExit", .Caption = L"E&xit", .Category = L"File", .Run = Call<&TMainForm::Close>},
        {.Name = L"ActionBatch", .Caption = L"Batch Converter", .Category = L"Tools",
         .Run = Call<&TMainForm::ActionBatchExecute>, .Quick = {Q::Tools, 0}},
        {.Name = L"ActionHelp", .Caption = L"&Contents", .Category = L"Help", .Key = L"F1",
         .Run = Call<&TMainForm::ActionHelpExecute>},
        {.Name = L"ActionAbout", .Caption = L"Version", .Category = L"Help",
         .Run = Call<&TMainForm::ActionAboutExecute>},
        {.Name = L"ActionTrimStart", .Caption = L"Trim St&art", .Category = L"Editing", .Key = L"Ctrl+M",
         .Run = Guarded<&TMainForm::ActionTrimStartExecute>, .Enable = E::HasAudio},
        {.Name = L"ActionTrimEnd", .Caption = L"Trim En&d", .Category = L"Editing", .Key = L"Ctrl+E",
         .Run = Guarded<&TMainForm::ActionTrimEndExecute>, .Enable = E::HasAudio},
        {.Name = L"ActionSilenceSelect", .Caption = L"Silence Select Re&gion", .Category = L"Editing",
         .Run = Guarded<&TMainForm::ActionSilenceSelectExecute>, .Enable = E::HasSelection},
        {.Name = L"ActionSaveSelect", .Caption = L"Save Select &Region As...", .Category = L"File",
         .Run = Guarded<&TMainForm::SaveExecute, true, true>, .Enable = E::HasSelection},
        {.Name = L"ActionInsertSilenceBegin", .Caption = L"Insert Silence at Begin", .Category = L"Editing",
         .Run = Guarded<&TMainForm::InsertSilenceAt, 0>, .Enable = E::Open},
        {.Name = L"ActionInsertSilenceCurrent", .Caption = L"Insert Silence at Current", .Category = L"Editing",
         .Run = Guarded<&TMainForm::InsertSilenceAt, 1>, .Enable = E::Open},
        {.Name = L"ActionInsertSilenceEnd", .Caption = L"Insert Silence at End", .Category = L"Editing",
         .Run = Guarded<&TMainForm::InsertSilenceAt, 2>, .Enable = E::Open},
        {.Name = L"ActionInsertFileBegin", .Caption = L"Insert File at Begin", .Category = L"Editing",
         .Run = Guarded<&TMainForm::InsertFileAt, 0>, .Enable = E::Open},
        {.Name = L"ActionInsertFileCurrent", .Caption = L"Insert File at Current", .Category = L"Editing",
         .Run = Guarded<&TMainForm::InsertFileAt, 1>, .Enable = E::Open},
        {.Name = L"ActionInsertFileEnd", .Caption = L"Insert File at End", .Category = L"Editing",
         .Run = Guarded<&TMainForm::InsertFileAt, 2>, .Enable = E::Open},
        {.Name = L"ActionRecord", .Caption = L"&Record", .Category = L"Transport", .Key = L"F5",
         .Run = Call<&TMainForm::ActionRecordExecute>},
        {.Name = L"ActionPlay", .Caption = L"&Play", .Category = L"Transport", .Key = L"F9",
         .Run = Guarded<&TMainForm::ActionPlayExecute>, .Enable = E::HasAudio},
        {.Name = L"ActionPlayToEnd", .Caption = L"Play To End", .Category = L"Transport",
         .Run = Guarded<&TMainForm::EditPlayPosition, 2>, .Enable = E::HasAudio},
        {.Name = L"ActionLoopPlay", .Caption = L"L&oop Play", .Category = L"Transport", .Key = L"Shift+F9",
         .Run = Guarded<&TMainForm::EditPlayPosition, 3>, .Enable = E::HasSelection},
        {.Name = L"ActionPause", .Caption = L"&Pause", .Category = L"Transport",
         .Run = Guarded<&TMainForm::ActionPauseExecute>, .Enable = E::HasAudio},
        {.Name = L"ActionStop", .Caption = L"&Stop", .Category = L"Transport", .Key = L"Esc",
         .Run = Guarded<&TMainForm::StopPlayback>, .Enable = E::HasAudio},
        {.Name = L"ActionStart", .Caption = L"&Go to Start", .Category = L"Transport", .Key = L"Home",
         .Run = Guarded<&TMainForm::ActionStartExecute>, .Enable = E::HasAudio},
        {.Name = L"ActionRewind", .Caption = L"Re&wind", .Category = L"Transport", .Key = L"F7",
         .Run = Guarded<&TMainForm::ActionRewindExecute>, .Enable = E::HasAudio},
        {.Name = L"ActionForword", .Caption = L"&Fast Forword", .Category = L"Transport", .Key = L"F8",
         .Run = Guarded<&TMainForm::ActionForwordExecute>, .Enable = E::HasAudio},
        {.Name = L"ActionEnd", .Caption = L"Go To &End", .Category = L"Transport", .Key = L"End",
         .Run = Guarded<&TMainForm::ActionEndExecute>, .Enable = E::HasAudio},
        {.Name = L"ActionAmplify", .Caption = L"&Amplify...", .Category = L"Effect", .Run = effect,
         .Enable = E::HasAudio, .Quick = {Q::Effects, 0}},
        {.Name = L"ActionNormalize", .Caption = L"&Normalize...", .Category = L"Effect", .Run = effect,
         .Enable = E::HasAudio, .Quick = {Q::Effects, 1}},
        {.Name = L"ActionDynamicRangeCompressor", .Caption = L"Dynamic Range Co&mpressor...",
         .Category = L"Effect", .Run = effect, .Enable = E::HasAudio},
        {.Name = L"ActionHighPass", .Caption = L"&High-Pass Filter...", .Category = L"Effect", .Run = effect,
         .Enable = E::HasAudio},
        {.Name = L"ActionEqualizer", .Caption = L"E&qualizer...", .Category = L"Effect", .Run = effect,
         .Enable = E::HasAudio},
        {.Name = L"ActionEcho", .Caption = L"Ech&o...", .Category = L"Effect", .Run = effect,
         .Enable = E::HasAudio},
        {.Name = L"ActionReverb", .Caption = L"&Reverb...", .Category = L"Effect", .Run = effect,
         .Enable = E::HasAudio},
        {.Name = L"ActionReverse", .Caption = L"Re&verse", .Category = L"Effect", .Run = effect,
         .Enable = E::HasAudio},
        {.Name = L"ActionFadeIn", .Caption = L"&Fade In", .Category = L"Effect", .Run = effect,
         .Enable = E::HasAudio, .Quick = {Q::Effects, 2}},
        {.Name = L"ActionFadeOut", .Caption = L"&Fade Out", .Category = L"Effect", .Run = effect,
         .Enable = E::HasAudio, .Quick = {Q::Effects, 3}},
        {.Name = L"ActionFadeOutAndTrim", .Caption = L"Fade Out and &Trim", .Category = L"Effect",
         .Run = Call<&TMainForm::ActionFadeOutAndTrimExecute>, .Enable = E::HasAudio},
        {.Name = L"ActionCrossFade", .Caption = L"CrossFade...", .Category = L"Effect", .Run = effect,
         .Enable = E::HasAudio},
        {.Name = L"ActionEnvelope", .Caption = L"En&velope...", .Category = L"Effect",
         .Run = Call<&TMainForm::ActionEnvelopeExecute>, .Enable = E::HasAudio},
        {.Name = L"ActionMixStereo", .Caption = L"&Mix Stereo Channels...", .Category = L"Effect", .Run = effect,
         .Enable = E::HasAudio},
        {.Name = L"ActionNoiseReduction", .Caption = L"&Noise Reduction...", .Category = L"Effect", .Run = effect,
         .Enable = E::HasAudio, .Quick = {Q::Effects, 4}},
        {.Name = L"ActionSpeedChange", .Caption = L"S&peed Change...", .Category = L"Effect", .Run = effect,
         .Enable = E::HasAudio},
        {.Name = L"ActionPitchChange", .Caption = L"&Pitch Change...", .Category = L"Effect", .Run = effect,
         .Enable = E::HasAudio},
        {.Name = L"ActionPhaser", .Caption = L"Phaser...", .Category = L"Effect", .Run = effect,
         .Enable = E::HasAudio},
        {.Name = L"ActionFlanger", .Caption = L"Flanger...", .Category = L"Effect", .Run = effect,
         .Enable = E::HasAudio},
        {.Name = L"ActionChorus", .Caption = L"Chorus...", .Category = L"Effect", .Run = effect,
         .Enable = E::HasAudio},
        {.Name = L"ActionSetBookmark", .Caption = L"&Set Bookmark", .Category = L"Bookmark", .Key = L"Ctrl+B",
         .Run = Guarded<&TMainForm::AddMarkerAtSelection, false>, .Enable = E::HasAudio,
         .Quick = {Q::Bookmark, 0}},
        {.Name = L"ActionOpenBookmarkList", .Caption = L"&Open Bookmark List", .Category = L"Bookmark",
         .Key = L"Shift+Ctrl+B", .Run = Guarded<&TMainForm::ActionOpenBookmarkListExecute>,
         .Enable = E::HasAudio, .Quick = {Q::Bookmark, 1}},
        {.Name = L"ActionAddRegion", .Caption = L"&Add Region", .Category = L"Bookmark", .Key = L"Ctrl+R",
         .Run = Guarded<&TMainForm::AddMarkerAtSelection, true>, .Enable = E::HasSelection,
         .Quick = {Q::Region, 0}},
        {.Name = L"ActionOpenRegionList", .Caption = L"&Open Region List", .Category = L"Bookmark",
         .Key = L"Shift+Ctrl+R", .Run = Guarded<&TMainForm::ActionOpenRegionListExecute>,
         .Enable = E::HasSelection, .Quick = {Q::Region, 1}},
        {.Name = L"ActionFrequencyAnalysis", .Caption = L"&Frequency Analysis (FFT)", .Category = L"Tools",
         .Run = Call<&TMainForm::ActionFrequencyAnalysisExecute>, .Enable = E::HasAudio,
         .Quick = {Q::Tools, 4}},
        {.Name = L"ActionTextToSpeech", .Caption = L"Text To &Speech", .Category = L"Tools",
         .Run = Call<&TMainForm::ActionTextToSpeechExecute>, .Quick = {Q::Tools, 2}},
        {.Name = L"ActionShowCommandBar", .Caption = L"Show Command Bar", .Category = L"View",
         .Key = L"Shift+Ctrl+A", .Run = Call<&TMainForm::ActionShowCommandBarExecute>},
        {.Name = L"ActionBarOntheLeft", .Caption = L"On the Left", .Category = L"View",
         .Run = Call<&TMainForm::ActionBarOntheLeftExecute>, .CheckGroup = 4},
        {.Name = L"ActionBarOntheRight", .Caption = L"On the Right", .Category = L"View",
         .Run = Call<&TMainForm::ActionBarOntheRightExecute>, .CheckGroup = 4},
        {.Name = L"ActionZoomIn", .Caption = L"&Zoom In", .Category = L"View",
         .Run = Guarded<&TMainForm::ActionZoomInExecute>, .Enable = E::HasAudio},
        {.Name = L"ActionZoomOut", .Caption = L"Zoom &Out", .Category = L"View",
         .Run = Guarded<&TMainForm::ActionZoomOutExecute>, .Enable = E::HasAudio},
        {.Name = L"ActionZoomToSelection", .Caption = L"Zoom To &Selection", .Category = L"View",
         .Run = Guarded<&TMainForm::ActionZoomToSelectionExecute>, .Enable = E::HasSelection},
        {.Name = L"ActionZoomFull", .Caption = L"Zoom &Full", .Category = L"View",
         .Run = Guarded<&TMainForm::ActionZoomFullExecute>, .Enable = E::HasAudio},
        {.Name = L"ActionPlayAndPause", .Caption = L"...", .Category = L"Transport", .Key = L"Space",
         .Run = Guarded<&TMainForm::ActionPlayExecute>, .Enable = E::HasAudio},
        {.Name = L"ActionProductPage", .Caption = L"Product Page", .Category = L"Help",
         .Run = [](TMainForm&, const TMainCommand&) { OpenWebPage(TGlobalVars::HomePageUrl); }},
        {.Name = L"ActionTechnicalSupport", .Caption = L"&Technical Support", .Category = L"Help",
         .Run = [](TMainForm&, const TMainCommand&) { OpenWebPage(TGlobalVars::SupportUrl); }},
        {.Name = L"ActionCompanyHomepage", .Caption = L"Company &Homepage", .Category = L"Help",
         .Run = [](TMainForm&, const TMainCommand&) { OpenWebPage(TGlobalVars::CompanyHomeUrl); }},
        {.Name = L"ActionBottomBar", .Caption = L"Bottom Bar", .Category = L"View"},
        {.Name = L"ActionStatusBar", .Caption = L"Status Bar", .Category = L"View"},
        {.Name = L"ActionWelcomeWindow", .Caption = L"Welcome Window", .Category = L"Help",
         .Run = Call<&TMainForm::ShowWelcome>},
        {.Name = L"ActionWaveformMode", .Caption = L"Waveform Mode", .Category = L"View",
         .Run = Named<&TMainForm::ChooseViewMode, false>, .Enable = E::Open, .CheckGroup = 1},
        {.Name = L"ActionSpectralMode", .Caption = L"Spectral Mode", .Category = L"View",
         .Run = Named<&TMainForm::ChooseViewMode, true>, .Enable = E::Open, .CheckGroup = 1},
        {.Name = L"ActionHorizontalFormatDecimcal", .Caption = L"Decimcal (m:ss.dddd)", .Category = L"View",
         .Run = Named<&TMainForm::ChooseAxisFormat, true, 2>, .Enable = E::Open, .CheckGroup = 2},
        {.Name = L"ActionHorizontalFormatSample", .Caption = L"Sample", .Category = L"View",
         .Run = Named<&TMainForm::ChooseAxisFormat, true, 1>, .Enable = E::Open, .CheckGroup = 2},
        {.Name = L"ActionHorizontalFormatVisible", .Caption = L"Visible", .Category = L"View",
         .Run = Named<&TMainForm::ToggleAxis, true>, .Enable = E::Open},
        {.Name = L"ActionVerticalFormatSample", .Caption = L"Sample Values", .Category = L"View",
         .Run = Named<&TMainForm::ChooseAxisFormat, false, 1>, .Enable = E::Open, .CheckGroup = 3},
        {.Name = L"ActionVerticalFormatNormalized", .Caption = L"Normalized Values", .Category = L"View",
         .Run = Named<&TMainForm::ChooseAxisFormat, false, 2>, .Enable = E::Open, .CheckGroup = 3},
        {.Name = L"ActionVerticalFormatDecibel", .Caption = L"Decibel Values", .Category = L"View",
         .Run = Named<&TMainForm::ChooseAxisFormat, false, 3>, .Enable = E::Open, .CheckGroup = 3},
        {.Name = L"ActionVerticalFormatVisiable", .Caption = L"Visiable", .Category = L"View",
         .Run = Named<&TMainForm::ToggleAxis, false>, .Enable = E::Open},
        {.Name = L"ActionMergeFiles", .Caption = L"Merge Audio Files", .Category = L"Tools", .Run = companion,
         .Quick = {Q::Tools, 1}, .Item = L"dxBarButtonMergeFiles", .Program = L"mergefiles.exe"},
        {.Name = L"ActionWmaInformation", .Caption = L"WMA File Information", .Category = L"Tools",
         .Run = companion, .Quick = {Q::Tools, 3}, .Item = L"dxBarButtonWmaInformation",
         .Program = L"wmainfo.exe"},
        {.Name = L"ActionBurnCD", .Caption = L"Burn Audio CD", .Category = L"Tools", .Run = companion,
         .Item = L"dxBarButtonBurnCD", .Program = L"burncd.exe"},
        {.Name = L"ActionRipCD", .Caption = L"Rip Audio CD", .Category = L"Tools", .Run = companion,
         .Item = L"dxBarButtonRipCD", .Program = L"ripcd.exe"},
        {.Name = L"ActionEraseDisc", .Caption = L"Erase Disc", .Category = L"Tools", .Run = companion,
         .Item = L"dxBarButtonEraseDisc", .Program = L"erasedisc.exe"},
        {.Name = L"ActionVerticalZoomIn", .Caption = L"Vertical Zoom In", .Category = L"View",
         .Run = Guarded<&TMainForm::ActionVerticalZoomInExecute>, .Enable = E::Open},
        {.Name = L"ActionVerticalZoomOut", .Caption = L"Vertical Zoom Out", .Category = L"View",
         .Run = Guarded<&TMainForm::ActionVerticalZoomOutExecute>, .Enable = E::Open},
        {.Name = L"ActionZoomToRight", .Caption = L"Zoom To Right", .Category = L"View",
         .Run = Guarded<&TMainForm::ActionZoomToRightExecute>, .Enable = E::HasAudio},
        {.Name = L"ActionZoomToLeft", .Caption = L"Zoom To Left", .Category = L"View",
         .Run = Guarded<&TMainForm::ActionZoomToLeftExecute>, .Enable = E::HasAudio},
        {.Name = L"ActionWindowsMixer", .Caption = L"&Windows Mixer", .Category = L"Options",
         .Run = [](TMainForm&, const TMainCommand&) { RunWindowsMixer(); }},
        {.Name = L"ActionTopTransportBar", .Caption = L"Top Transport Bar", .Category = L"View"},
        {.Name = L"ActionTopZoomBar", .Caption = L"Top Zoom Bar", .Category = L"View"},
    };
    // The bar buttons with click handlers of their own.
    static const TMainCommand buttons[] = {
        {.Name = L"dxBarButtonVibratoClick", .Caption = L"Vibrato", .Run = effect, .Enable = E::HasAudio,
         .Item = L"dxBarButtonVibrato"},
        {.Name = L"dxBarButtonNotchFilterClick", .Caption = L"Notch Filter", .Run = effect, .Enable = E::HasAudio,
         .Item = L"dxBarButtonNotchFilter"},
        {.Name = L"dxBarButtonBandPassClick", .Caption = L"Band Pass", .Run = effect, .Enable = E::HasAudio,
         .Item = L"dxBarButtonBandPass"},
        {.Name = L"dxBarButtonLowPassClick", .Caption = L"Low Pass", .Run = effect, .Enable = E::HasAudio,
         .Item = L"dxBarButtonLowPass"},
        {.Name = L"dxBarButtonLowShelfClick", .Caption = L"Low Shelf", .Run = effect, .Enable = E::HasAudio,
         .Item = L"dxBarButtonLowShelf"},
        {.Name = L"dxBarButtonHighShelfClick", .Caption = L"High Shelf", .Run = effect, .Enable = E::HasAudio,
         .Item = L"dxBarButtonHighShelf"},
        {.Name = L"dxBarButtonPeakEQClick", .Caption = L"Peak EQ", .Run = effect, .Enable = E::HasAudio,
         .Item = L"dxBarButtonPeakEQ"},
        {.Name = L"dxBarButtonInvertClick", .Caption = L"Invert", .Run = effect, .Enable = E::HasAudio,
         .Item = L"dxBarButtonInvert"},
        {.Name = L"dxBarButtonCassetteNoiseReductionClick", .Caption = L"Cassette Noise Reduction", .Run = effect,
         .Enable = E::HasAudio, .Item = L"dxBarButtonCassetteNoiseReduction"},
        {.Name = L"dxBarButtonVoiceBreathNoiseReductionClick", .Caption = L"Voice Breath Noise Reduction",
         .Run = effect, .Enable = E::HasAudio, .Item = L"dxBarButtonVoiceBreathNoiseReduction"},
        {.Name = L"dxBarButtonEffectClick", .Caption = L"&Effect",
         .Run = [](TMainForm& f, const TMainCommand&) { f.Chrome().PopupFromCursorPos(L"dxRibbonPopupMenuEffect"); },
         .Enable = E::HasAudio, .Item = L"dxBarButtonEffect"},
        {.Name = L"dxBarButtonLeftChannelClick", .Caption = L"Left Channel",
         .Run = Call<&TMainForm::ChannelButton, true, false>, .Enable = E::Open, .Item = L"dxBarButtonLeftChannel"},
        {.Name = L"dxBarButtonRightChannelClick", .Caption = L"Right Channel",
         .Run = Call<&TMainForm::ChannelButton, false, true>, .Enable = E::Open,
         .Item = L"dxBarButtonRightChannel"},
        {.Name = L"dxBarButtonBothChannelsClick", .Caption = L"Both Channels",
         .Run = Call<&TMainForm::ChannelButton, true, true>, .Enable = E::Open, .Item = L"dxBarButtonBothChannels"},
        {.Name = L"dxBarButtonQuickBarClick", .Caption = L"Quick Bar",
         .Run = [](TMainForm& f, const TMainCommand&) { f.RunCommand(L"ActionShowCommandBar"); }},
        {.Name = L"dxBarButtonHorizontalScaleClick", .Caption = L"Horizontal Scale",
         .Run = [](TMainForm& f, const TMainCommand&) { f.RunCommand(L"ActionHorizontalFormatVisible"); },
         .Enable = E::Open, .Item = L"dxBarButtonHorizontalScale"},
        {.Name = L"dxBarButtonVerticalScaleClick", .Caption = L"Vertical Scale",
         .Run = [](TMainForm& f, const TMainCommand&) { f.RunCommand(L"ActionVerticalFormatVisiable"); },
         .Enable = E::Open, .Item = L"dxBarButtonVerticalScale"},
        {.Name = L"dxBarButtonKeyboardClick", .Caption = L"&Keyboard Shortcuts",
         .Run = Call<&TMainForm::dxBarButtonKeyboardClick>},
        {.Name = L"dxBarButtonFAQ1Click", .Caption = L"1. Change audio source in Windows 7/8",
         .Run = Call<&TMainForm::TutorialClick, 1>},
        {.Name = L"dxBarButtonFAQ2Click", .Caption = L"2. Record Quick Tour",
         .Run = Call<&TMainForm::TutorialClick, 2>},
        {.Name = L"dxBarButtonFAQ3Click", .Caption = L"3. Importing Audio Tracks from CDs",
         .Run = Call<&TMainForm::TutorialClick, 3>},
        {.Name = L"dxBarButtonFAQ4Click", .Caption = L"4. Basic Audio Editing",
         .Run = Call<&TMainForm::TutorialClick, 4>},
        {.Name = L"dxBarButtonFAQ5Click", .Caption = L"5. Connecting Your Stereo Equipment",
         .Run = Call<&TMainForm::TutorialClick, 5>},
        {.Name = L"dxBarButtonFAQ6Click", .Caption = L"6. Bookmarks and Regions",
         .Run = Call<&TMainForm::TutorialClick, 6>},
        // The command panel's "Edit Favorites..." item.
        {.Name = L"dxNavBarFItemEditFavClick", .Caption = L"Edit Favorites...",
         .Run = Call<&TMainForm::dxNavBarFItemEditFavClick>},
    };
    static const std::vector<TMainCommand> table = [] {
        std::vector<TMainCommand> rows(std::begin(actions), std::end(actions));
        for (TMainCommand button : buttons) {
            button.Kind = TCommandKind::Button;
            rows.push_back(button);
        }
        return rows;
    }();
    return table;
}

const TMainCommand* FindMainCommand(const std::wstring& name) {
    static const std::map<std::wstring, const TMainCommand*> byName = [] {
        std::map<std::wstring, const TMainCommand*> map;
        for (const TMainCommand& c : MainCommands()) map.emplace(c.Name, &c);
        return map;
    }();
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

const TMainCommand& MainCommand(const std::wstring& name) {
    if (const TMainCommand* c = FindMainCommand(name)) return *c;
    throw Exception(L"The main window has no command \"" + name + L"\".");
}

std::span<const TMainAction> MainActions() {
    static const std::vector<TMainAction> actions = [] {
        std::vector<TMainAction> list;
        for (const TMainCommand& c : MainCommands())
            if (c.Kind == TCommandKind::Action) list.push_back({c.Name, c.Key});
        return list;
    }();
    return actions;
}

const std::vector<const TMainCommand*>& QuickGroupItems(TQuickGroup group) {
    // Made once: the idle update reads them on every pass.
    static const std::map<TQuickGroup, std::vector<const TMainCommand*>> groups = [] {
        std::map<TQuickGroup, std::vector<const TMainCommand*>> map;
        for (TQuickGroup g : kQuickGroups) map[g];
        for (const TMainCommand& c : MainCommands())
            if (c.Quick.Group != TQuickGroup::None) map[c.Quick.Group].push_back(&c);
        for (auto& [g, items] : map)
            std::sort(items.begin(), items.end(), [](const TMainCommand* a, const TMainCommand* b) {
                return a->Quick.Position < b->Quick.Position;
            });
        return map;
    }();
    static const std::vector<const TMainCommand*> none;
    auto it = groups.find(group);
    return it == groups.end() ? none : it->second;
}
