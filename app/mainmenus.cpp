#include "app/mainmenus.h"

namespace {

// An entry that shows its command's caption, or a caption of its own;
// LineEntry: with a separator before it.
TBarEntry Entry(const wchar_t* command, const wchar_t* caption = L"", bool sep = false) {
    return TBarEntry{caption, command, sep, L"", L""};
}
TBarEntry LineEntry(const wchar_t* command, const wchar_t* caption = L"") { return Entry(command, caption, true); }
// An entry whose arrow opens the popup dropDown.
TBarEntry DropEntry(const wchar_t* command, const wchar_t* dropDown, const wchar_t* caption = L"", bool sep = false) {
    return TBarEntry{caption, command, sep, dropDown, L""};
}

// The 28 effect entries, with separators where the Effect toolbar has them.
std::vector<TBarEntry> EffectEntries(bool toolbarSeparators) {
    std::vector<TBarEntry> e = {
        Entry(L"ActionEcho", L"Ech&o"),
        Entry(L"dxBarButtonVibratoClick"),
        Entry(L"ActionAmplify", L"&Amplify"),
        Entry(L"ActionCrossFade", L"Fade"),
        Entry(L"ActionFadeIn"),
        Entry(L"ActionFadeOut"),
        Entry(L"ActionDynamicRangeCompressor", L"Co&mpressor"),
        Entry(L"ActionEnvelope", L"En&velope"),
        Entry(L"ActionNormalize", L"&Normalize"),
        Entry(L"ActionChorus", L"Chorus"),
        Entry(L"ActionFlanger", L"Flanger"),
        Entry(L"ActionPhaser", L"Phaser"),
        Entry(L"ActionReverb", L"&Reverb"),
        Entry(L"ActionSpeedChange", L"S&peed Change"),
        Entry(L"ActionPitchChange", L"&Pitch Change"),
        Entry(L"dxBarButtonNotchFilterClick"),
        Entry(L"dxBarButtonBandPassClick"),
        Entry(L"dxBarButtonLowPassClick"),
        Entry(L"ActionHighPass", L"&High Pass"),
        Entry(L"dxBarButtonLowShelfClick"),
        Entry(L"dxBarButtonHighShelfClick"),
        Entry(L"dxBarButtonPeakEQClick"),
        Entry(L"ActionMixStereo", L"&Mix Stereo"),
        Entry(L"dxBarButtonInvertClick"),
        Entry(L"ActionReverse"),
        Entry(L"ActionNoiseReduction", L"&Noise Reduction"),
        Entry(L"dxBarButtonCassetteNoiseReductionClick"),
        Entry(L"dxBarButtonVoiceBreathNoiseReductionClick"),
    };
    if (toolbarSeparators)
        for (TBarEntry& entry : e)
            if (entry.Command == L"ActionAmplify" || entry.Command == L"ActionChorus" ||
                entry.Command == L"ActionSpeedChange" || entry.Command == L"dxBarButtonNotchFilterClick" ||
                entry.Command == L"ActionMixStereo" || entry.Command == L"ActionNoiseReduction")
                entry.SeparatorBefore = true;
    return e;
}

// Names the items of the entries that carry their own state (the check
// buttons the window sets down, the drop-down buttons, which are items of
// their own beside their commands' plain entries). The Effect menu's
// drop-down in the context menu runs nothing: an item apart from the
// File toolbar's "&Effect".
void NameItems(std::vector<TBarMenu>& menus) {
    static const std::pair<const wchar_t*, const wchar_t*> byCommand[] = {
        {L"dxBarButtonQuickBarClick", L"dxBarButtonQuickBar"},
        {L"dxBarButtonHorizontalScaleClick", L"dxBarButtonHorizontalScale"},
        {L"dxBarButtonVerticalScaleClick", L"dxBarButtonVerticalScale"},
        {L"ActionShowCommandBar", L"dxBarButtonShowCommandBar"},
        {L"ActionBarOntheLeft", L"dxBarButtonBarOntheLeft"},
        {L"ActionBarOntheRight", L"dxBarButtonBarOntheRight"},
        {L"ActionHorizontalFormatVisible", L"dxBarButtonHorizontalFormatVisible"},
        {L"ActionVerticalFormatVisiable", L"dxBarButtonVerticalFormatVisiable"},
    };
    static const std::pair<const wchar_t*, const wchar_t*> byDropDown[] = {
        {L"dxRibbonPopupMenuInsertFile", L"dxBarButtonInsertFile"},
        {L"dxRibbonPopupMenuInsertSilence", L"dxBarButtonInsertSilence"},
    };
    for (TBarMenu& menu : menus)
        for (TBarEntry& e : menu.Entries) {
            if (!e.Item.empty()) continue;
            for (auto [command, item] : byCommand)
                if (e.Command == command) e.Item = item;
            for (auto [dropDown, item] : byDropDown)
                if (e.DropDown == dropDown) e.Item = item;
            if (e.DropDown == L"dxRibbonPopupMenuEffect" && e.Command.empty()) e.Item = L"dxBarButtonEffectMenu";
        }
}

std::vector<TBarMenu> MakeMainMenu() {
    std::vector<TBarMenu> m;
    m.push_back({L"&File",
                 {Entry(L"ActionNewFile"), Entry(L"ActionRecord", L"New &Record"), LineEntry(L"ActionOpenFile"),
                  Entry(L"ActionLoadCD", L"&Load CD"), LineEntry(L"ActionSaveFile"), Entry(L"ActionSaveAs", L"Save File &As"),
                  Entry(L"ActionSaveSelect"), LineEntry(L"ActionBurnCD"), Entry(L"ActionEraseDisc"),
                  LineEntry(L"ActionConvertSampleRate", L"&Resample"), Entry(L"ActionEditID3", L"Edit ID3 Tags"),
                  LineEntry(L"dxBarMRUFiles", L"List of Recently Used Files"), LineEntry(L"ActionCloseFile"), Entry(L"ActionExit")}});
    m.push_back({L"&Edit",
                 {Entry(L"ActionUndo"), Entry(L"ActionRedo"), LineEntry(L"ActionCut"), Entry(L"ActionCopy"), LineEntry(L"ActionSelectAll"),
                  Entry(L"ActionSelectToStart"), Entry(L"ActionSelectToEnd"), Entry(L"ActionSelectSpecifiedTime"),
                  LineEntry(L"ActionDelete"), Entry(L"ActionTrim", L"&Crop"), Entry(L"ActionMixFile", L"&Mix File"),
                  Entry(L"ActionRepeatLoop", L"&Repeat"), LineEntry(L"ActionPasteMix", L"Paste Mi&x"), Entry(L"ActionCopyToNew"),
                  LineEntry(L"ActionTrimStart"), Entry(L"ActionTrimEnd"), LineEntry(L"ActionSilenceSelect", L"Silence S&el"),
                  DropEntry(L"ActionInsertFileCurrent", L"dxRibbonPopupMenuInsertFile", L"Insert &File", true),
                  DropEntry(L"ActionInsertSilenceCurrent", L"dxRibbonPopupMenuInsertSilence", L"Insert Silen&ce")}});
    m.push_back({L"&Effect", EffectEntries(false)});
    m.push_back({L"&Transport",
                 {Entry(L"ActionRecord", L"New &Record"), LineEntry(L"ActionStop"), Entry(L"ActionPlay"), Entry(L"ActionPause"),
                  Entry(L"ActionPlayToEnd"), Entry(L"ActionLoopPlay"), LineEntry(L"ActionStart"), Entry(L"ActionRewind"),
                  Entry(L"ActionForword"), Entry(L"ActionEnd")}});
    TBarEntry select = DropEntry(L"ActionSelectSpecifiedTime", L"dxRibbonPopupMenuSelect", L"&Select", true);
    select.Item = L"dxBarButtonSelect";
    m.push_back({L"&View",
                 {Entry(L"ActionWaveformMode"), Entry(L"ActionSpectralMode"), LineEntry(L"dxBarButtonLeftChannelClick"),
                  Entry(L"dxBarButtonRightChannelClick"), Entry(L"dxBarButtonBothChannelsClick"), select, LineEntry(L"ActionZoomIn"),
                  Entry(L"ActionZoomOut"), LineEntry(L"ActionZoomFull"), Entry(L"ActionZoomToSelection"), LineEntry(L"ActionZoomToLeft"),
                  Entry(L"ActionZoomToRight"), LineEntry(L"ActionVerticalZoomIn"), Entry(L"ActionVerticalZoomOut")}});
    m.push_back({L"&Noise Reduction",
                 {Entry(L"ActionNoiseReduction", L"&Noise Reduction"), LineEntry(L"dxBarButtonCassetteNoiseReductionClick"),
                  Entry(L"dxBarButtonVoiceBreathNoiseReductionClick")}});
    m.push_back({L"&Analyze", {Entry(L"ActionFrequencyAnalysis")}});
    m.push_back({L"&Bookmark",
                 {Entry(L"ActionSetBookmark"), Entry(L"ActionOpenBookmarkList"), LineEntry(L"ActionAddRegion"),
                  Entry(L"ActionOpenRegionList")}});
    m.push_back({L"&Tools",
                 {Entry(L"ActionBatch"), LineEntry(L"ActionTextToSpeech"), LineEntry(L"ActionMergeFiles"), Entry(L"ActionWmaInformation"),
                  LineEntry(L"ActionRipCD"), LineEntry(L"ActionBurnCD"), Entry(L"ActionEraseDisc")}});
    m.push_back({L"&Options",
                 {Entry(L"ActionOptions"), Entry(L"ActionWindowsMixer"),
                  DropEntry(L"dxBarButtonQuickBarClick", L"dxRibbonPopupMenuLeftBar", L"", true),
                  DropEntry(L"dxBarButtonHorizontalScaleClick", L"dxRibbonPopupMenuHS", L"", true),
                  DropEntry(L"dxBarButtonVerticalScaleClick", L"dxRibbonPopupMenuVS"), LineEntry(L"ActionWelcomeWindow"),
                  Entry(L"dxBarButtonKeyboardClick")}});
    std::vector<TBarEntry> help = {Entry(L"ActionHelp"), Entry(L"ActionProductPage"), LineEntry(L"ActionAbout")};
    for (int i = 1; i <= 6; ++i)
        help.push_back(Entry((L"dxBarButtonFAQ" + std::to_wstring(i) + L"Click").c_str(), L"", i == 1));
    m.push_back({L"&Help", help});
    NameItems(m);
    return m;
}

std::vector<TBarMenu> MakeToolbars() {
    std::vector<TBarMenu> t;
    TBarEntry effect = DropEntry(L"dxBarButtonEffectClick", L"dxRibbonPopupMenuEffect", L"", true);
    effect.Item = L"dxBarButtonEffect";
    t.push_back({L"File",
                 {Entry(L"ActionNewFile", L"New"), Entry(L"ActionRecord"), Entry(L"ActionOpenFile", L"Open"),
                  Entry(L"ActionSaveFile", L"Save"), Entry(L"ActionSaveAs", L"Save As"), LineEntry(L"ActionUndo", L"Undo"),
                  Entry(L"ActionRedo"), Entry(L"ActionCut", L"Cut"), Entry(L"ActionCopy", L"Copy"), Entry(L"ActionPasteMix", L"Paste"),
                  Entry(L"ActionCopyToNew", L"P.New"), Entry(L"ActionMixFile", L"Mix"), Entry(L"ActionDelete", L"Del"),
                  Entry(L"ActionTrim", L"Trim"), effect, LineEntry(L"ActionSelectToStart", L"Sel St"),
                  Entry(L"ActionSelectToEnd", L"Sel Ed"), Entry(L"ActionSelectSpecifiedTime", L"Sel"),
                  LineEntry(L"ActionAddRegion", L"Cues"), Entry(L"dxBarButtonKeyboardClick", L"Key")}});
    t.push_back({L"Effect", EffectEntries(true)});
    t.push_back({L"Transport",
                 {Entry(L"ActionPlay"), Entry(L"ActionPause"), Entry(L"ActionStop"), Entry(L"ActionPlayToEnd"), Entry(L"ActionLoopPlay")}});
    return t;
}

std::vector<TBarMenu> MakePopups() {
    std::vector<TBarMenu> p;
    // The effect menu's drop-down runs nothing of its own here.
    TBarEntry effect = DropEntry(L"", L"dxRibbonPopupMenuEffect", L"&Effect", true);
    p.push_back({L"PopupMenu",
                 {Entry(L"ActionUndo"), LineEntry(L"ActionCut"), Entry(L"ActionCopy"), Entry(L"ActionPaste"), Entry(L"ActionDelete"),
                  LineEntry(L"ActionSelectToStart"), Entry(L"ActionSelectToEnd"), Entry(L"ActionSelectSpecifiedTime"),
                  Entry(L"ActionSelectAll"), LineEntry(L"ActionTrim", L"&Crop"), Entry(L"ActionTrimStart"), Entry(L"ActionTrimEnd"),
                  LineEntry(L"ActionSilenceSelect", L"Silence S&el"), Entry(L"ActionSaveSelect"),
                  DropEntry(L"ActionInsertSilenceCurrent", L"dxRibbonPopupMenuInsertSilence", L"Insert Silen&ce", true),
                  DropEntry(L"ActionInsertFileCurrent", L"dxRibbonPopupMenuInsertFile", L"Insert &File"), effect,
                  LineEntry(L"ActionSetBookmark"), Entry(L"ActionAddRegion")}});
    p.push_back({L"dxRibbonPopupMenuSelect",
                 {Entry(L"ActionSelectToStart"), Entry(L"ActionSelectToEnd"), Entry(L"ActionSelectSpecifiedTime"),
                  Entry(L"ActionSelectAll")}});
    p.push_back({L"dxRibbonPopupMenuEffect", EffectEntries(false)});
    p.push_back({L"dxRibbonPopupMenuInsertSilence",
                 {Entry(L"ActionInsertSilenceBegin", L"Begin"), Entry(L"ActionInsertSilenceCurrent", L"Current"),
                  Entry(L"ActionInsertSilenceEnd", L"End")}});
    p.push_back({L"dxRibbonPopupMenuInsertFile",
                 {Entry(L"ActionInsertFileBegin", L"Begin"), Entry(L"ActionInsertFileCurrent", L"Current"),
                  Entry(L"ActionInsertFileEnd", L"End")}});
    p.push_back({L"dxRibbonPopupMenuLeftBar",
                 {Entry(L"ActionShowCommandBar"), LineEntry(L"ActionBarOntheLeft"), Entry(L"ActionBarOntheRight")}});
    p.push_back({L"dxRibbonPopupMenuHS",
                 {Entry(L"ActionHorizontalFormatDecimcal"), Entry(L"ActionHorizontalFormatSample"),
                  LineEntry(L"ActionHorizontalFormatVisible")}});
    p.push_back({L"dxRibbonPopupMenuVS",
                 {Entry(L"ActionVerticalFormatSample"), Entry(L"ActionVerticalFormatNormalized"),
                  Entry(L"ActionVerticalFormatDecibel"), LineEntry(L"ActionVerticalFormatVisiable")}});
    NameItems(p);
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
