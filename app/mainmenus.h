// The main window's menus, toolbars and popup menus as placement data:
// which entries each holds, in order, with their separators and the command
// each runs. The interim chrome builds native menus from it, the bar chrome
// (app/barchrome.h) the bar manager's bars, items and links. What a command is
// (caption, keys, handler, state) is the command table's
// (app/maincommands.h).
//
// A command is named by its row in the command table: an action's name
// ("ActionNewFile") or a bar button's click handler
// ("dxBarButtonVibratoClick"). Two special commands are no rows:
// "dxBarMRUFiles" (the recent-files item, one entry per recent file) and ""
// (a drop-down entry whose main part runs nothing of its own).
#pragma once

#include <string>
#include <vector>

struct TBarEntry {
    std::wstring Caption;       // the entry's own caption; empty: its command's
    std::wstring Command;       // action or handler name
    bool SeparatorBefore = false;
    std::wstring DropDown;      // the popup menu opened by the entry's arrow, or empty
    std::wstring Item;          // the bar item's own name when it carries state (down, visible)
                                // or is a drop-down button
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
