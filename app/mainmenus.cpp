#include "app/mainmenus.h"

namespace {

// An entry that shows its command's caption, or a caption of its own; S:
// with a separator before it.
TBarEntry E(const wchar_t* command, const wchar_t* caption = L"", bool sep = false) {
    return TBarEntry{caption, command, sep, L"", L""};
}
TBarEntry S(const wchar_t* command, const wchar_t* caption = L"") { return E(command, caption, true); }
// An entry whose arrow opens the popup dropDown.
TBarEntry Drop(const wchar_t* command, const wchar_t* dropDown, const wchar_t* caption = L"", bool sep = false) {
    return TBarEntry{caption, command, sep, dropDown, L""};
}

// The 28 effect entries, with separators where the Effect toolbar has them.
std::vector<TBarEntry> EffectEntries(bool toolbarSeparators) {
    std::vector<TBarEntry> e = {
        E(L"ActionEcho", L"Ech&o"),
        E(L"dxBarButtonVibratoClick"),
        E(L"ActionAmplify", L"&Amplify"),
        E(L"ActionCrossFade", L"Fade"),
        E(L"ActionFadeIn"),
        E(L"ActionFadeOut"),
        E(L"ActionDynamicRangeCompressor", L"Co&mpressor"),
        E(L"ActionEnvelope", L"En&velope"),
        E(L"ActionNormalize", L"&Normalize"),
        E(L"ActionChorus", L"Chorus"),
        E(L"ActionFlanger", L"Flanger"),
        E(L"ActionPhaser", L"Phaser"),
        E(L"ActionReverb", L"&Reverb"),
        E(L"ActionSpeedChange", L"S&peed Change"),
        E(L"ActionPitchChange", L"&Pitch Change"),
        E(L"dxBarButtonNotchFilterClick"),
        E(L"dxBarButtonBandPassClick"),
        E(L"dxBarButtonLowPassClick"),
        E(L"ActionHighPass", L"&High Pass"),
        E(L"dxBarButtonLowShelfClick"),
        E(L"dxBarButtonHighShelfClick"),
        E(L"dxBarButtonPeakEQClick"),
        E(L"ActionMixStereo", L"&Mix Stereo"),
        E(L"dxBarButtonInvertClick"),
        E(L"ActionReverse"),
        E(L"ActionNoiseReduction", L"&Noise Reduction"),
        E(L"dxBarButtonCassetteNoiseReductionClick"),
        E(L"dxBarButtonVoiceBreathNoiseReductionClick"),
    };
    if (toolbarSeparators)
        for (TBarEntry& entry : e)
            if (entry.Command == L"ActionAmplify" || entry.Command == L"ActionChorus" ||
                entry.Command == L"ActionSpeedChange" || entry.Command == L"dxBarButtonNotchFilterClick" ||
                entry.Command == L"ActionMixStereo" || entry.Command == L"ActionNoiseReduction")
                entry.SeparatorBefore = true;
    return e;
}

std::vector<TBarMenu> MakeMainMenu() {
    std::vector<TBarMenu> m;
    m.push_back({L"&File",
                 {E(L"ActionNewFile"), E(L"ActionRecord", L"New &Record"), S(L"ActionOpenFile"),
                  E(L"ActionLoadCD", L"&Load CD"), S(L"ActionSaveFile"), E(L"ActionSaveAs", L"Save File &As"),
                  E(L"ActionSaveSelect"), S(L"ActionBurnCD"), E(L"ActionEraseDisc"),
                  S(L"ActionConvertSampleRate", L"&Resample"), E(L"ActionEditID3", L"Edit ID3 Tags"),
                  S(L"dxBarMRUFiles", L"List of Recently Used Files"), S(L"ActionCloseFile"), E(L"ActionExit")}});
    m.push_back({L"&Edit",
                 {E(L"ActionUndo"), E(L"ActionRedo"), S(L"ActionCut"), E(L"ActionCopy"), S(L"ActionSelectAll"),
                  E(L"ActionSelectToStart"), E(L"ActionSelectToEnd"), E(L"ActionSelectSpecifiedTime"),
                  S(L"ActionDelete"), E(L"ActionTrim", L"&Crop"), E(L"ActionMixFile", L"&Mix File"),
                  E(L"ActionRepeatLoop", L"&Repeat"), S(L"ActionPasteMix", L"Paste Mi&x"), E(L"ActionCopyToNew"),
                  S(L"ActionTrimStart"), E(L"ActionTrimEnd"), S(L"ActionSilenceSelect", L"Silence S&el"),
                  Drop(L"ActionInsertFileCurrent", L"dxRibbonPopupMenuInsertFile", L"Insert &File", true),
                  Drop(L"ActionInsertSilenceCurrent", L"dxRibbonPopupMenuInsertSilence", L"Insert Silen&ce")}});
    m.push_back({L"&Effect", EffectEntries(false)});
    m.push_back({L"&Transport",
                 {E(L"ActionRecord", L"New &Record"), S(L"ActionStop"), E(L"ActionPlay"), E(L"ActionPause"),
                  E(L"ActionPlayToEnd"), E(L"ActionLoopPlay"), S(L"ActionStart"), E(L"ActionRewind"),
                  E(L"ActionForword"), E(L"ActionEnd")}});
    TBarEntry select = Drop(L"ActionSelectSpecifiedTime", L"dxRibbonPopupMenuSelect", L"&Select", true);
    select.Item = L"dxBarButtonSelect";
    m.push_back({L"&View",
                 {E(L"ActionWaveformMode"), E(L"ActionSpectralMode"), S(L"dxBarButtonLeftChannelClick"),
                  E(L"dxBarButtonRightChannelClick"), E(L"dxBarButtonBothChannelsClick"), select, S(L"ActionZoomIn"),
                  E(L"ActionZoomOut"), S(L"ActionZoomFull"), E(L"ActionZoomToSelection"), S(L"ActionZoomToLeft"),
                  E(L"ActionZoomToRight"), S(L"ActionVerticalZoomIn"), E(L"ActionVerticalZoomOut")}});
    m.push_back({L"&Noise Reduction",
                 {E(L"ActionNoiseReduction", L"&Noise Reduction"), S(L"dxBarButtonCassetteNoiseReductionClick"),
                  E(L"dxBarButtonVoiceBreathNoiseReductionClick")}});
    m.push_back({L"&Analyze", {E(L"ActionFrequencyAnalysis")}});
    m.push_back({L"&Bookmark",
                 {E(L"ActionSetBookmark"), E(L"ActionOpenBookmarkList"), S(L"ActionAddRegion"),
                  E(L"ActionOpenRegionList")}});
    m.push_back({L"&Tools",
                 {E(L"ActionBatch"), S(L"ActionTextToSpeech"), S(L"ActionMergeFiles"), E(L"ActionWmaInformation"),
                  S(L"ActionRipCD"), S(L"ActionBurnCD"), E(L"ActionEraseDisc")}});
    m.push_back({L"&Options",
                 {E(L"ActionOptions"), E(L"ActionWindowsMixer"),
                  Drop(L"dxBarButtonQuickBarClick", L"dxRibbonPopupMenuLeftBar", L"", true),
                  Drop(L"dxBarButtonHorizontalScaleClick", L"dxRibbonPopupMenuHS", L"", true),
                  Drop(L"dxBarButtonVerticalScaleClick", L"dxRibbonPopupMenuVS"), S(L"ActionWelcomeWindow"),
                  E(L"dxBarButtonKeyboardClick")}});
    std::vector<TBarEntry> help = {E(L"ActionHelp"), E(L"ActionProductPage"), S(L"ActionAbout")};
    for (int i = 1; i <= 6; ++i)
        help.push_back(E((L"dxBarButtonFAQ" + std::to_wstring(i) + L"Click").c_str(), L"", i == 1));
    m.push_back({L"&Help", help});
    // Entries whose bar buttons carry their own state.
    for (TBarMenu& menu : m)
        for (TBarEntry& e : menu.Entries) {
            if (e.Command == L"dxBarButtonQuickBarClick") e.Item = L"dxBarButtonQuickBar";
            if (e.Command == L"dxBarButtonHorizontalScaleClick") e.Item = L"dxBarButtonHorizontalScale";
            if (e.Command == L"dxBarButtonVerticalScaleClick") e.Item = L"dxBarButtonVerticalScale";
        }
    return m;
}

std::vector<TBarMenu> MakeToolbars() {
    std::vector<TBarMenu> t;
    TBarEntry effect = Drop(L"dxBarButtonEffectClick", L"dxRibbonPopupMenuEffect", L"", true);
    effect.Item = L"dxBarButtonEffect";
    t.push_back({L"File",
                 {E(L"ActionNewFile", L"New"), E(L"ActionRecord"), E(L"ActionOpenFile", L"Open"),
                  E(L"ActionSaveFile", L"Save"), E(L"ActionSaveAs", L"Save As"), S(L"ActionUndo", L"Undo"),
                  E(L"ActionRedo"), E(L"ActionCut", L"Cut"), E(L"ActionCopy", L"Copy"), E(L"ActionPasteMix", L"Paste"),
                  E(L"ActionCopyToNew", L"P.New"), E(L"ActionMixFile", L"Mix"), E(L"ActionDelete", L"Del"),
                  E(L"ActionTrim", L"Trim"), effect, S(L"ActionSelectToStart", L"Sel St"),
                  E(L"ActionSelectToEnd", L"Sel Ed"), E(L"ActionSelectSpecifiedTime", L"Sel"),
                  S(L"ActionAddRegion", L"Cues"), E(L"dxBarButtonKeyboardClick", L"Key")}});
    t.push_back({L"Effect", EffectEntries(true)});
    t.push_back({L"Transport",
                 {E(L"ActionPlay"), E(L"ActionPause"), E(L"ActionStop"), E(L"ActionPlayToEnd"), E(L"ActionLoopPlay")}});
    return t;
}

std::vector<TBarMenu> MakePopups() {
    std::vector<TBarMenu> p;
    // The effect menu's drop-down runs nothing of its own here.
    TBarEntry effect = Drop(L"", L"dxRibbonPopupMenuEffect", L"&Effect", true);
    p.push_back({L"PopupMenu",
                 {E(L"ActionUndo"), S(L"ActionCut"), E(L"ActionCopy"), E(L"ActionPaste"), E(L"ActionDelete"),
                  S(L"ActionSelectToStart"), E(L"ActionSelectToEnd"), E(L"ActionSelectSpecifiedTime"),
                  E(L"ActionSelectAll"), S(L"ActionTrim", L"&Crop"), E(L"ActionTrimStart"), E(L"ActionTrimEnd"),
                  S(L"ActionSilenceSelect", L"Silence S&el"), E(L"ActionSaveSelect"),
                  Drop(L"ActionInsertSilenceCurrent", L"dxRibbonPopupMenuInsertSilence", L"Insert Silen&ce", true),
                  Drop(L"ActionInsertFileCurrent", L"dxRibbonPopupMenuInsertFile", L"Insert &File"), effect,
                  S(L"ActionSetBookmark"), E(L"ActionAddRegion")}});
    p.push_back({L"dxRibbonPopupMenuSelect",
                 {E(L"ActionSelectToStart"), E(L"ActionSelectToEnd"), E(L"ActionSelectSpecifiedTime"),
                  E(L"ActionSelectAll")}});
    p.push_back({L"dxRibbonPopupMenuEffect", EffectEntries(false)});
    p.push_back({L"dxRibbonPopupMenuInsertSilence",
                 {E(L"ActionInsertSilenceBegin", L"Begin"), E(L"ActionInsertSilenceCurrent", L"Current"),
                  E(L"ActionInsertSilenceEnd", L"End")}});
    p.push_back({L"dxRibbonPopupMenuInsertFile",
                 {E(L"ActionInsertFileBegin", L"Begin"), E(L"ActionInsertFileCurrent", L"Current"),
                  E(L"ActionInsertFileEnd", L"End")}});
    p.push_back({L"dxRibbonPopupMenuLeftBar",
                 {E(L"ActionShowCommandBar"), S(L"ActionBarOntheLeft"), E(L"ActionBarOntheRight")}});
    p.push_back({L"dxRibbonPopupMenuHS",
                 {E(L"ActionHorizontalFormatDecimcal"), E(L"ActionHorizontalFormatSample"),
                  S(L"ActionHorizontalFormatVisible")}});
    p.push_back({L"dxRibbonPopupMenuVS",
                 {E(L"ActionVerticalFormatSample"), E(L"ActionVerticalFormatNormalized"),
                  E(L"ActionVerticalFormatDecibel"), S(L"ActionVerticalFormatVisiable")}});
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
