/*
 * Keeps the command shortcuts in an ini file, one section per command, and hands them to the
 * action list by position. WriteDefaultShortcuts creates the file when there is none;
 * LoadShortcuts reads it through ReadShortcutTexts and sets the shortcuts. Section order ties
 * writing and reading together.
 */
#include "appmodel/shortcutsfile.h"

#include "appmodel/globals.h"
#include "platform/controls/actnlist.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/stringlist.h"

namespace {

const wchar_t* const ShortcutKey = L"Shortcut";

}  // namespace

std::wstring ShortcutsFileName() { return TGlobalVars::UserDataFolder + ShortcutsFileTitle; }

void WriteDefaultShortcuts(std::span<const TMainAction> actions) {
    if (FileExists(ShortcutsFileName())) return;
    std::vector<std::wstring> texts;
    for (const TMainAction& action : actions) texts.push_back(action.DesignedShortCut);
    WriteShortcuts(texts);
}

std::vector<std::wstring> ReadShortcutTexts(int count) {
    // A count of zero or below gives an empty vector. With count 3 and five sections in the file,
    // texts[0] to texts[2] are filled and the loop stops.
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
        // An action that is no TCustomAction is passed over but still uses up its position, so
        // later actions keep their own texts.
        if (auto* action = dynamic_cast<TCustomAction*>(actions.Actions(i)))
            action->SetShortCut(TextToShortCut(texts[static_cast<std::size_t>(i)]));
    }
}
