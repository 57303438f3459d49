// The main window's menus, toolbars and popup menus as placement data:
// which entries each holds, in order, with their separators, the command
// each runs and the bar item it shows. The entries are made from the places
// of the command table's rows (app/maincommands.h); this unit holds only
// what is no command: the bars' names and their order, and the two entries
// that run no command (the File menu's recent-files list and the context
// menu's Effect sub-menu). The bar chrome (app/barchrome.h) builds the bar
// manager's bars, items and links from it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct TMainCommand;

// The bars a command can stand in.
enum class TMainBar : std::uint8_t {
    None,
    // The menus of the menu bar "MainMenu".
    FileMenu, EditMenu, EffectMenu, TransportMenu, ViewMenu, NoiseReductionMenu, AnalyzeMenu, BookmarkMenu,
    ToolsMenu, OptionsMenu, HelpMenu,
    // The toolbars.
    FileToolbar, EffectToolbar, TransportToolbar,
    // The popup menus: the editor's context menu and the drop-down menus.
    ContextPopup, SelectPopup, EffectPopup, InsertSilencePopup, InsertFilePopup, CommandBarPopup, TimeAxisPopup,
    AmplitudeAxisPopup,
};

// A command's place in a bar: its position there (the entries stand in the
// order of their positions, which are unique in a bar and may leave gaps, so
// that a new place goes between two without renumbering), a separator
// before it, a caption of its own (nullptr: the command's), and for a
// drop-down button the popup menu its arrow opens with the button's name
// when the button is an item apart from the command's plain entries
// (nullptr: the command's own item).
struct TCommandPlace {
    TMainBar Bar = TMainBar::None;
    int Position = 0;
    bool Line = false;
    const wchar_t* Caption = nullptr;
    TMainBar DropDown = TMainBar::None;
    const wchar_t* Item = nullptr;
};

// The place at position in bar, with a caption of its own or the command's;
// LineAt: with a separator before it.
constexpr TCommandPlace At(TMainBar bar, int position, const wchar_t* caption = nullptr) {
    return {bar, position, false, caption};
}
constexpr TCommandPlace LineAt(TMainBar bar, int position, const wchar_t* caption = nullptr) {
    return {bar, position, true, caption};
}
// A drop-down button at position whose arrow opens popup.
constexpr TCommandPlace DropDownAt(TMainBar bar, int position, bool line, TMainBar popup,
                                   const wchar_t* caption = nullptr, const wchar_t* item = nullptr) {
    return {bar, position, line, caption, popup, item};
}

// An entry as a bar shows it.
struct TBarEntry {
    // What the entry shows: its place's own caption, else its command's.
    std::wstring Caption = {};
    // The command's name; "" for an entry that runs none.
    std::wstring Command = {};
    bool SeparatorBefore = false;
    // The name of the popup menu opened by the entry's arrow, or empty.
    std::wstring DropDown = {};
    // The bar item; the places of one item share it.
    std::wstring Item = {};
    // The command's glyph, or empty.
    std::wstring Glyph = {};
    // A check button: its group, and whether it is designed down.
    bool Checks = false;
    int CheckGroup = 0;
    bool Down = false;
};

struct TBarMenu {
    TMainBar Bar = TMainBar::None;
    // "&File" for the menu bar's menus, the caption of a toolbar, the
    // component name of a popup menu.
    std::wstring Name = {};
    std::vector<TBarEntry> Entries = {};
};

// The bars holding the places of rows: the menu bar's eleven menus in
// order, the toolbars "File", "Effect" and "Transport", and the popup
// menus, each with the entries that are no commands.
struct TMainBars {
    std::vector<TBarMenu> Menus;
    std::vector<TBarMenu> Toolbars;
    std::vector<TBarMenu> Popups;
};
TMainBars ComposeMainBars(std::span<const TMainCommand> rows);

// The name of a bar ("&File", "File", "PopupMenu"); empty for None.
std::wstring MainBarName(TMainBar bar);

// The bars of the command table (MainCommands()).
const std::vector<TBarMenu>& MainMenuComposition();
const std::vector<TBarMenu>& ToolbarComposition();
// The popup and drop-down menus, by component name (PopupMenu,
// dxRibbonPopupMenuSelect, dxRibbonPopupMenuEffect, ...).
const std::vector<TBarMenu>& PopupComposition();
// The popup of that name, or nullptr.
const TBarMenu* FindPopupComposition(const std::wstring& name);
