#include "app/mainmenus.h"

namespace {

TBarEntry E(const wchar_t* caption, const wchar_t* command, bool sep = false) {
    return TBarEntry{caption, command, sep, L"", L""};
}
TBarEntry S(const wchar_t* caption, const wchar_t* command) { return E(caption, command, true); }
TBarEntry Drop(const wchar_t* caption, const wchar_t* command, const wchar_t* dropDown, bool sep = false) {
    return TBarEntry{caption, command, sep, dropDown, L""};
}

// The 28 effect entries, with separators where the Effect toolbar has them.
std::vector<TBarEntry> EffectEntries(bool toolbarSeparators) {
    std::vector<TBarEntry> e = {
        E(L"Ech&o", L"ActionEcho"),
        E(L"Vibrato", L"dxBarButtonVibratoClick"),
        E(L"&Amplify", L"ActionAmplify"),
        E(L"Fade", L"ActionCrossFade"),
        E(L"&Fade In", L"ActionFadeIn"),
        E(L"&Fade Out", L"ActionFadeOut"),
        E(L"Co&mpressor", L"ActionDynamicRangeCompressor"),
        E(L"En&velope", L"ActionEnvelope"),
        E(L"&Normalize", L"ActionNormalize"),
        E(L"Chorus", L"ActionChorus"),
        E(L"Flanger", L"ActionFlanger"),
        E(L"Phaser", L"ActionPhaser"),
        E(L"&Reverb", L"ActionReverb"),
        E(L"S&peed Change", L"ActionSpeedChange"),
        E(L"&Pitch Change", L"ActionPitchChange"),
        E(L"Notch Filter", L"dxBarButtonNotchFilterClick"),
        E(L"Band Pass", L"dxBarButtonBandPassClick"),
        E(L"Low Pass", L"dxBarButtonLowPassClick"),
        E(L"&High Pass", L"ActionHighPass"),
        E(L"Low Shelf", L"dxBarButtonLowShelfClick"),
        E(L"High Shelf", L"dxBarButtonHighShelfClick"),
        E(L"Peak EQ", L"dxBarButtonPeakEQClick"),
        E(L"&Mix Stereo", L"ActionMixStereo"),
        E(L"Invert", L"dxBarButtonInvertClick"),
        E(L"Re&verse", L"ActionReverse"),
        E(L"&Noise Reduction", L"ActionNoiseReduction"),
        E(L"Cassette Noise Reduction", L"dxBarButtonCassetteNoiseReductionClick"),
        E(L"Voice Breath Noise Reduction", L"dxBarButtonVoiceBreathNoiseReductionClick"),
    };
    if (toolbarSeparators)
        for (TBarEntry& entry : e)
            if (entry.Caption == L"&Amplify" || entry.Caption == L"Chorus" || entry.Caption == L"S&peed Change" ||
                entry.Caption == L"Notch Filter" || entry.Caption == L"&Mix Stereo" ||
                entry.Caption == L"&Noise Reduction")
                entry.SeparatorBefore = true;
    return e;
}

TBarEntry Tool(int index, bool sep = false) {
    const TCompanionTool& t = CompanionTools()[static_cast<std::size_t>(index)];
    TBarEntry e{t.Caption, t.Action, sep, L"", t.BarItem};
    return e;
}

std::vector<TBarMenu> MakeMainMenu() {
    std::vector<TBarMenu> m;
    m.push_back({L"&File",
                 {E(L"&New File", L"ActionNewFile"), E(L"New &Record", L"ActionRecord"),
                  S(L"&Open", L"ActionOpenFile"), E(L"&Load CD", L"ActionLoadCD"),
                  S(L"&Save File", L"ActionSaveFile"), E(L"Save File &As", L"ActionSaveAs"),
                  E(L"Save Select &Region As...", L"ActionSaveSelect"), Tool(2, true), Tool(4),
                  S(L"&Resample", L"ActionConvertSampleRate"), E(L"Edit ID3 Tags", L"ActionEditID3"),
                  S(L"List of Recently Used Files", L"dxBarMRUFiles"), S(L"Close File", L"ActionCloseFile"),
                  E(L"E&xit", L"ActionExit")}});
    m.push_back({L"&Edit",
                 {E(L"&Undo", L"ActionUndo"), E(L"Redo", L"ActionRedo"), S(L"Cu&t", L"ActionCut"),
                  E(L"&Copy", L"ActionCopy"), S(L"&Select All", L"ActionSelectAll"),
                  E(L"Select To Start", L"ActionSelectToStart"), E(L"Select To End", L"ActionSelectToEnd"),
                  E(L"Select Specified Time", L"ActionSelectSpecifiedTime"), S(L"&Delete", L"ActionDelete"),
                  E(L"&Crop", L"ActionTrim"), E(L"&Mix File", L"ActionMixFile"), E(L"&Repeat", L"ActionRepeatLoop"),
                  S(L"Paste Mi&x", L"ActionPasteMix"), E(L"Copy To &New", L"ActionCopyToNew"),
                  S(L"Trim St&art", L"ActionTrimStart"), E(L"Trim En&d", L"ActionTrimEnd"),
                  S(L"Silence S&el", L"ActionSilenceSelect"),
                  Drop(L"Insert &File", L"ActionInsertFileCurrent", L"dxRibbonPopupMenuInsertFile", true),
                  Drop(L"Insert Silen&ce", L"ActionInsertSilenceCurrent", L"dxRibbonPopupMenuInsertSilence")}});
    m.push_back({L"&Effect", EffectEntries(false)});
    m.push_back({L"&Transport",
                 {E(L"New &Record", L"ActionRecord"), S(L"&Stop", L"ActionStop"), E(L"&Play", L"ActionPlay"),
                  E(L"&Pause", L"ActionPause"), E(L"Play To End", L"ActionPlayToEnd"),
                  E(L"L&oop Play", L"ActionLoopPlay"), S(L"&Go to Start", L"ActionStart"),
                  E(L"Re&wind", L"ActionRewind"), E(L"&Fast Forword", L"ActionForword"),
                  E(L"Go To &End", L"ActionEnd")}});
    m.push_back({L"&View",
                 {E(L"Waveform Mode", L"ActionWaveformMode"), E(L"Spectral Mode", L"ActionSpectralMode"),
                  S(L"Left Channel", L"dxBarButtonLeftChannelClick"),
                  E(L"Right Channel", L"dxBarButtonRightChannelClick"),
                  E(L"Both Channels", L"dxBarButtonBothChannelsClick"),
                  Drop(L"&Select", L"ActionSelectSpecifiedTime", L"dxRibbonPopupMenuSelect", true),
                  S(L"&Zoom In", L"ActionZoomIn"), E(L"Zoom &Out", L"ActionZoomOut"),
                  S(L"Zoom &Full", L"ActionZoomFull"), E(L"Zoom To &Selection", L"ActionZoomToSelection"),
                  S(L"Zoom To Left", L"ActionZoomToLeft"), E(L"Zoom To Right", L"ActionZoomToRight"),
                  S(L"Vertical Zoom In", L"ActionVerticalZoomIn"), E(L"Vertical Zoom Out", L"ActionVerticalZoomOut")}});
    m.push_back({L"&Noise Reduction",
                 {E(L"&Noise Reduction", L"ActionNoiseReduction"),
                  S(L"Cassette Noise Reduction", L"dxBarButtonCassetteNoiseReductionClick"),
                  E(L"Voice Breath Noise Reduction", L"dxBarButtonVoiceBreathNoiseReductionClick")}});
    m.push_back({L"&Analyze", {E(L"&Frequency Analysis (FFT)", L"ActionFrequencyAnalysis")}});
    m.push_back({L"&Bookmark",
                 {E(L"&Set Bookmark", L"ActionSetBookmark"), E(L"&Open Bookmark List", L"ActionOpenBookmarkList"),
                  S(L"&Add Region", L"ActionAddRegion"), E(L"&Open Region List", L"ActionOpenRegionList")}});
    m.push_back({L"&Tools",
                 {E(L"Batch Converter", L"ActionBatch"), S(L"Text To &Speech", L"ActionTextToSpeech"), Tool(0, true),
                  Tool(1), Tool(3, true), Tool(2, true), Tool(4)}});
    m.push_back({L"&Options",
                 {E(L"O&ptions", L"ActionOptions"), E(L"&Windows Mixer", L"ActionWindowsMixer"),
                  Drop(L"Quick Bar", L"dxBarButtonQuickBarClick", L"dxRibbonPopupMenuLeftBar", true),
                  Drop(L"Horizontal Scale", L"dxBarButtonHorizontalScaleClick", L"dxRibbonPopupMenuHS", true),
                  Drop(L"Vertical Scale", L"dxBarButtonVerticalScaleClick", L"dxRibbonPopupMenuVS"),
                  S(L"Welcome Window", L"ActionWelcomeWindow"),
                  E(L"&Keyboard Shortcuts", L"dxBarButtonKeyboardClick")}});
    std::vector<TBarEntry> help = {E(L"&Contents", L"ActionHelp"), E(L"Product Page", L"ActionProductPage"),
                                   S(L"Version", L"ActionAbout")};
    const wchar_t* faq[] = {L"1. Change audio source in Windows 7/8", L"2. Record Quick Tour",
                            L"3. Importing Audio Tracks from CDs", L"4. Basic Audio Editing",
                            L"5. Connecting Your Stereo Equipment", L"6. Bookmarks and Regions"};
    for (int i = 0; i < 6; ++i)
        help.push_back(E(faq[i], (L"dxBarButtonFAQ" + std::to_wstring(i + 1) + L"Click").c_str(), i == 0));
    m.push_back({L"&Help", help});
    // Entries whose bar buttons carry their own state.
    for (TBarMenu& menu : m)
        for (TBarEntry& e : menu.Entries) {
            if (e.Command == L"dxBarButtonQuickBarClick") e.Item = L"dxBarButtonQuickBar";
            if (e.Command == L"dxBarButtonHorizontalScaleClick") e.Item = L"dxBarButtonHorizontalScale";
            if (e.Command == L"dxBarButtonVerticalScaleClick") e.Item = L"dxBarButtonVerticalScale";
            if (e.Caption == L"&Select" && !e.DropDown.empty()) e.Item = L"dxBarButtonSelect";
        }
    return m;
}

std::vector<TBarMenu> MakeToolbars() {
    std::vector<TBarMenu> t;
    TBarEntry effect = Drop(L"&Effect", L"dxBarButtonEffectClick", L"dxRibbonPopupMenuEffect", true);
    effect.Item = L"dxBarButtonEffect";
    t.push_back({L"File",
                 {E(L"New", L"ActionNewFile"), E(L"&Record", L"ActionRecord"), E(L"Open", L"ActionOpenFile"),
                  E(L"Save", L"ActionSaveFile"), E(L"Save As", L"ActionSaveAs"), S(L"Undo", L"ActionUndo"),
                  E(L"Redo", L"ActionRedo"), E(L"Cut", L"ActionCut"), E(L"Copy", L"ActionCopy"),
                  E(L"Paste", L"ActionPasteMix"), E(L"P.New", L"ActionCopyToNew"), E(L"Mix", L"ActionMixFile"),
                  E(L"Del", L"ActionDelete"), E(L"Trim", L"ActionTrim"), effect,
                  S(L"Sel St", L"ActionSelectToStart"), E(L"Sel Ed", L"ActionSelectToEnd"),
                  E(L"Sel", L"ActionSelectSpecifiedTime"), S(L"Cues", L"ActionAddRegion"),
                  E(L"Key", L"dxBarButtonKeyboardClick")}});
    t.push_back({L"Effect", EffectEntries(true)});
    t.push_back({L"Transport",
                 {E(L"&Play", L"ActionPlay"), E(L"&Pause", L"ActionPause"), E(L"&Stop", L"ActionStop"),
                  E(L"Play To End", L"ActionPlayToEnd"), E(L"L&oop Play", L"ActionLoopPlay")}});
    return t;
}

std::vector<TBarMenu> MakePopups() {
    std::vector<TBarMenu> p;
    TBarEntry effect = Drop(L"&Effect", L"", L"dxRibbonPopupMenuEffect", true);
    p.push_back({L"PopupMenu",
                 {E(L"&Undo", L"ActionUndo"), S(L"Cu&t", L"ActionCut"), E(L"&Copy", L"ActionCopy"),
                  E(L"&Paste", L"ActionPaste"), E(L"&Delete", L"ActionDelete"),
                  S(L"Select To Start", L"ActionSelectToStart"), E(L"Select To End", L"ActionSelectToEnd"),
                  E(L"Select Specified Time", L"ActionSelectSpecifiedTime"), E(L"&Select All", L"ActionSelectAll"),
                  S(L"&Crop", L"ActionTrim"), E(L"Trim St&art", L"ActionTrimStart"), E(L"Trim En&d", L"ActionTrimEnd"),
                  S(L"Silence S&el", L"ActionSilenceSelect"), E(L"Save Select &Region As...", L"ActionSaveSelect"),
                  Drop(L"Insert Silen&ce", L"ActionInsertSilenceCurrent", L"dxRibbonPopupMenuInsertSilence", true),
                  Drop(L"Insert &File", L"ActionInsertFileCurrent", L"dxRibbonPopupMenuInsertFile"), effect,
                  S(L"&Set Bookmark", L"ActionSetBookmark"), E(L"&Add Region", L"ActionAddRegion")}});
    p.push_back({L"dxRibbonPopupMenuSelect",
                 {E(L"Select To Start", L"ActionSelectToStart"), E(L"Select To End", L"ActionSelectToEnd"),
                  E(L"Select Specified Time", L"ActionSelectSpecifiedTime"), E(L"&Select All", L"ActionSelectAll")}});
    p.push_back({L"dxRibbonPopupMenuEffect", EffectEntries(false)});
    p.push_back({L"dxRibbonPopupMenuInsertSilence",
                 {E(L"Begin", L"ActionInsertSilenceBegin"), E(L"Current", L"ActionInsertSilenceCurrent"),
                  E(L"End", L"ActionInsertSilenceEnd")}});
    p.push_back({L"dxRibbonPopupMenuInsertFile",
                 {E(L"Begin", L"ActionInsertFileBegin"), E(L"Current", L"ActionInsertFileCurrent"),
                  E(L"End", L"ActionInsertFileEnd")}});
    p.push_back({L"dxRibbonPopupMenuLeftBar",
                 {E(L"Show Command Bar", L"ActionShowCommandBar"), S(L"On the Left", L"ActionBarOntheLeft"),
                  E(L"On the Right", L"ActionBarOntheRight")}});
    p.push_back({L"dxRibbonPopupMenuHS",
                 {E(L"Decimcal (m:ss.dddd)", L"ActionHorizontalFormatDecimcal"),
                  E(L"Sample", L"ActionHorizontalFormatSample"), S(L"Visible", L"ActionHorizontalFormatVisible")}});
    p.push_back({L"dxRibbonPopupMenuVS",
                 {E(L"Sample Values", L"ActionVerticalFormatSample"),
                  E(L"Normalized Values", L"ActionVerticalFormatNormalized"),
                  E(L"Decibel Values", L"ActionVerticalFormatDecibel"),
                  S(L"Visiable", L"ActionVerticalFormatVisiable")}});
    // The check buttons of the command-panel and axis menus keep their own
    // down state beside their actions.
    for (TBarMenu& menu : p)
        for (TBarEntry& e : menu.Entries) {
            if (e.Command == L"ActionShowCommandBar") e.Item = L"dxBarButtonShowCommandBar";
            if (e.Command == L"ActionBarOntheLeft") e.Item = L"dxBarButtonBarOntheLeft";
            if (e.Command == L"ActionBarOntheRight") e.Item = L"dxBarButtonBarOntheRight";
            if (e.Command == L"ActionHorizontalFormatVisible") e.Item = L"dxBarButtonHorizontalFormatVisible";
            if (e.Command == L"ActionVerticalFormatVisiable") e.Item = L"dxBarButtonVerticalFormatVisiable";
        }
    return p;
}

}  // namespace

const std::vector<TCompanionTool>& CompanionTools() {
    static const std::vector<TCompanionTool> tools = {
        {L"ActionMergeFiles", L"Merge Audio Files", L"dxBarButtonMergeFiles", L"mergefiles.exe"},
        {L"ActionWmaInformation", L"WMA File Information", L"dxBarButtonWmaInformation", L"wmainfo.exe"},
        {L"ActionBurnCD", L"Burn Audio CD", L"dxBarButtonBurnCD", L"burncd.exe"},
        {L"ActionRipCD", L"Rip Audio CD", L"dxBarButtonRipCD", L"ripcd.exe"},
        {L"ActionEraseDisc", L"Erase Disc", L"dxBarButtonEraseDisc", L"erasedisc.exe"},
    };
    return tools;
}

const std::vector<TBarMenu>& MainMenuComposition() {
    static const std::vector<TBarMenu> m = MakeMainMenu();
    return m;
}

const std::vector<TBarMenu>& ToolbarComposition() {
    static const std::vector<TBarMenu> t = MakeToolbars();
    return t;
}

const std::vector<TBarMenu>& PopupComposition() {
    static const std::vector<TBarMenu> p = MakePopups();
    return p;
}

const TBarMenu* FindPopupComposition(const std::wstring& name) {
    for (const TBarMenu& m : PopupComposition())
        if (m.Name == name) return &m;
    return nullptr;
}
