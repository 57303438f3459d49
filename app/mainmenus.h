// The main window's menus, toolbars and popup menus as data: which entries
// each holds, in order, with their captions, separators and the command
// each runs. The interim chrome builds native menus from it now; the bar
// manager will build its bars from the same data later.
//
// A command is named as the main window names it: an action's name
// ("ActionNewFile") or a bar button's click handler
// ("dxBarButtonVibratoClick"). Two special commands: "dxBarMRUFiles" (the
// recent-files item, one entry per recent file) and "" (a drop-down entry
// whose main part runs nothing of its own).
#pragma once

#include <string>
#include <vector>

struct TBarEntry {
    std::wstring Caption;       // shown as it stands, not the action's caption
    std::wstring Command;       // action or handler name
    bool SeparatorBefore = false;
    std::wstring DropDown;      // the popup menu opened by the entry's arrow, or empty
    std::wstring Item;          // the bar item's own name when it carries state (down, visible)
};

struct TBarMenu {
    std::wstring Name;          // "&File" for the menu bar's menus, the component name for popups
    std::vector<TBarEntry> Entries;
};

// The menu bar "MainMenu": its eleven menus in order.
const std::vector<TBarMenu>& MainMenuComposition();
// The toolbars "File", "Effect" and "Transport".
const std::vector<TBarMenu>& ToolbarComposition();
// The popup and drop-down menus, by component name (PopupMenu,
// dxRibbonPopupMenuSelect, dxRibbonPopupMenuEffect, ...).
const std::vector<TBarMenu>& PopupComposition();
// The popup of that name, or nullptr.
const TBarMenu* FindPopupComposition(const std::wstring& name);

// The five companion-tool commands in the action list's order (file
// merging, WMA information, CD burning, CD ripping, disc erasing), their
// captions and the program each starts.
struct TCompanionTool {
    std::wstring Action;
    std::wstring Caption;
    std::wstring BarItem;
    std::wstring Program;
};
const std::vector<TCompanionTool>& CompanionTools();
