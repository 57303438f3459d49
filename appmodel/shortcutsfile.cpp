#include "appmodel/shortcutsfile.h"

#include "appmodel/globals.h"
#include "platform/controls/actnlist.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/stringlist.h"

#include <iterator>

namespace {

// The main window's commands in the order of its action list.
const TMainAction MainActionTable[] = {
    {L"ActionUndo", L"Ctrl+Z"},
    {L"ActionRedo", L""},
    {L"ActionCut", L"Ctrl+X"},
    {L"ActionCopy", L"Ctrl+C"},
    {L"ActionCopyToNew", L""},
    {L"ActionPaste", L"Ctrl+V"},
    {L"ActionDelete", L"Del"},
    {L"ActionSelectAll", L"Ctrl+A"},
    {L"ActionSelectToStart", L"Shift+Home"},
    {L"ActionSelectToEnd", L"Shift+End"},
    {L"ActionSelectSpecifiedTime", L"Ctrl+G"},
    {L"ActionMixFile", L""},
    {L"ActionRepeatLoop", L""},
    {L"ActionNewFile", L"Ctrl+N"},
    {L"ActionOpenFile", L"Ctrl+O"},
    {L"ActionLoadCD", L""},
    {L"ActionSaveFile", L"Ctrl+S"},
    {L"ActionSaveAs", L""},
    {L"ActionCloseFile", L""},
    {L"ActionConvertSampleRate", L""},
    {L"ActionPasteMix", L""},
    {L"ActionTrim", L"Ctrl+T"},
    {L"ActionEditID3", L""},
    {L"ActionOptions", L""},
    {L"ActionExit", L""},
    {L"ActionBatch", L""},
    {L"ActionHelp", L"F1"},
    {L"ActionAbout", L""},
    {L"ActionTrimStart", L"Ctrl+M"},
    {L"ActionTrimEnd", L"Ctrl+E"},
    {L"ActionSilenceSelect", L""},
    {L"ActionSaveSelect", L""},
    {L"ActionInsertSilenceBegin", L""},
    {L"ActionInsertSilenceCurrent", L""},
    {L"ActionInsertSilenceEnd", L""},
    {L"ActionInsertFileBegin", L""},
    {L"ActionInsertFileCurrent", L""},
    {L"ActionInsertFileEnd", L""},
    {L"ActionRecord", L"F5"},
    {L"ActionPlay", L"F9"},
    {L"ActionPlayToEnd", L""},
    {L"ActionLoopPlay", L"Shift+F9"},
    {L"ActionPause", L""},
    {L"ActionStop", L"Esc"},
    {L"ActionStart", L"Home"},
    {L"ActionRewind", L"F7"},
    {L"ActionForword", L"F8"},
    {L"ActionEnd", L"End"},
    {L"ActionAmplify", L""},
    {L"ActionNormalize", L""},
    {L"ActionDynamicRangeCompressor", L""},
    {L"ActionHighPass", L""},
    {L"ActionEqualizer", L""},
    {L"ActionEcho", L""},
    {L"ActionReverb", L""},
    {L"ActionReverse", L""},
    {L"ActionFadeIn", L""},
    {L"ActionFadeOut", L""},
    {L"ActionFadeOutAndTrim", L""},
    {L"ActionCrossFade", L""},
    {L"ActionEnvelope", L""},
    {L"ActionMixStereo", L""},
    {L"ActionNoiseReduction", L""},
    {L"ActionSpeedChange", L""},
    {L"ActionPitchChange", L""},
    {L"ActionPhaser", L""},
    {L"ActionFlanger", L""},
    {L"ActionChorus", L""},
    {L"ActionSetBookmark", L"Ctrl+B"},
    {L"ActionOpenBookmarkList", L"Shift+Ctrl+B"},
    {L"ActionAddRegion", L"Ctrl+R"},
    {L"ActionOpenRegionList", L"Shift+Ctrl+R"},
    {L"ActionFrequencyAnalysis", L""},
    {L"ActionTextToSpeech", L""},
    {L"ActionShowCommandBar", L"Shift+Ctrl+A"},
    {L"ActionBarOntheLeft", L""},
    {L"ActionBarOntheRight", L""},
    {L"ActionZoomIn", L""},
    {L"ActionZoomOut", L""},
    {L"ActionZoomToSelection", L""},
    {L"ActionZoomFull", L""},
    {L"ActionPlayAndPause", L"Space"},
    {L"ActionProductPage", L""},
    {L"ActionTechnicalSupport", L""},
    {L"ActionCompanyHomepage", L""},
    {L"ActionBottomBar", L""},
    {L"ActionStatusBar", L""},
    {L"ActionWelcomeWindow", L""},
    {L"ActionWaveformMode", L""},
    {L"ActionSpectralMode", L""},
    {L"ActionHorizontalFormatDecimcal", L""},
    {L"ActionHorizontalFormatSample", L""},
    {L"ActionHorizontalFormatVisible", L""},
    {L"ActionVerticalFormatSample", L""},
    {L"ActionVerticalFormatNormalized", L""},
    {L"ActionVerticalFormatDecibel", L""},
    {L"ActionVerticalFormatVisiable", L""},
    {L"ActionMergeFiles", L""},  // the companion tools, as the Tools commands start them
    {L"ActionWmaInformation", L""},
    {L"ActionBurnCD", L""},
    {L"ActionRipCD", L""},
    {L"ActionEraseDisc", L""},
    {L"ActionVerticalZoomIn", L""},
    {L"ActionVerticalZoomOut", L""},
    {L"ActionZoomToRight", L""},
    {L"ActionZoomToLeft", L""},
    {L"ActionWindowsMixer", L""},
    {L"ActionTopTransportBar", L""},
    {L"ActionTopZoomBar", L""},
};

const wchar_t* const ShortcutKey = L"Shortcut";

}  // namespace

std::span<const TMainAction> MainActions() { return MainActionTable; }

std::wstring ShortcutsFileName() { return TGlobalVars::UserDataFolder + ShortcutsFileTitle; }

void WriteDefaultShortcuts() {
    if (FileExists(ShortcutsFileName())) return;
    std::vector<std::wstring> texts;
    for (const TMainAction& action : MainActionTable) texts.push_back(action.DesignedShortCut);
    WriteShortcuts(texts);
}

std::vector<std::wstring> ReadShortcutTexts(int count) {
    std::vector<std::wstring> texts(static_cast<std::size_t>(count > 0 ? count : 0));
    TIniFile ini(ShortcutsFileName());
    TStringList sections;
    ini.ReadSections(&sections);
    for (int i = 0; i < sections.Count() && i < count; ++i)
        texts[static_cast<std::size_t>(i)] = ini.ReadString(sections.Strings(i), ShortcutKey, L"");
    return texts;
}

void WriteShortcuts(const std::vector<std::wstring>& texts) {
    // Written anew, so that section names and positions agree even after a
    // hand-edited file.
    if (FileExists(ShortcutsFileName())) RemoveFile(ShortcutsFileName());
    TIniFile ini(ShortcutsFileName());
    for (std::size_t k = 1; k <= texts.size(); ++k)
        ini.WriteString(L"Action" + std::to_wstring(k), ShortcutKey, texts[k - 1]);
}

void LoadShortcuts(TCustomActionList& actions) {
    const std::vector<std::wstring> texts = ReadShortcutTexts(actions.ActionCount());
    for (int i = 0; i < actions.ActionCount(); ++i) {
        if (auto* action = dynamic_cast<TCustomAction*>(actions.Actions(i)))
            action->SetShortCut(TextToShortCut(texts[static_cast<std::size_t>(i)]));
    }
}
