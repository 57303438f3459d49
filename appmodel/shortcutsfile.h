// The keyboard shortcuts file "Shortcut201202.dat" in the user data folder,
// keyed on the order of the main window's action list.
//
// Section "Action" + k (k from 1) holds key "Shortcut" of the k-th command
// of the action list, as shortcut text ("Ctrl+Z"; empty: none). Readers
// take the sections by their position in the file, not by their names;
// writers always write one section per command, in command order. The
// commands themselves are the main window's (its command table gives them
// to WriteDefaultShortcuts).
#pragma once

#include "platform/rtl/shortcuts.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

class TCustomActionList;

inline constexpr const wchar_t* ShortcutsFileTitle = L"Shortcut201202.dat";

// One command of the main window's action list as the file knows it: the
// action's name and the shortcut it is designed with (text; empty: none).
struct TMainAction {
    const wchar_t* Name;
    const wchar_t* DesignedShortCut;
};

// TGlobalVars::UserDataFolder + "Shortcut201202.dat".
std::wstring ShortcutsFileName();

// When the file does not exist, writes one section per command of actions
// (the whole action list, in its order: hidden commands keep their place)
// with its designed shortcut. An existing file is left alone.
void WriteDefaultShortcuts(std::span<const TMainAction> actions);

// The shortcut texts of the file for count commands, by section position:
// a file with fewer sections leaves the rest empty, surplus sections are
// ignored.
std::vector<std::wstring> ReadShortcutTexts(int count);

// Writes the file anew: section "Action" + k, key "Shortcut" := texts[k-1].
void WriteShortcuts(const std::vector<std::wstring>& texts);

// Gives every action of actions (by position) the shortcut of the file's
// section at that position; no shortcut for a missing section, an empty
// text or one that names no key.
void LoadShortcuts(TCustomActionList& actions);
