// The command table: one row per command of the main window, with all the
// window knows of it: its name, caption, category, designed shortcut, the
// handler it runs, when the idle update enables it, its check group, its
// place in the Quick Edit panel and the bar item whose state the window sets
// itself. The window builds its action list (in the table's order of
// actions, which the shortcut file's sections are keyed on), binds the
// handlers and runs the idle update from it; the chrome names commands by
// their row's name and shows a row's caption wherever a menu entry has no
// caption of its own (app/mainmenus.h). A command is added or changed here
// and nowhere else.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "appmodel/shortcutsfile.h"

class TMainForm;
struct TMainCommand;

// A command is an action of the window's action list ("ActionUndo": it has
// a category and a place in the shortcut file) or a bar button's click
// handler ("dxBarButtonVibratoClick": no action; the chrome runs it by name).
enum class TCommandKind : std::uint8_t { Action, Button };

// When the idle update enables a command; the conditions are recomputed on
// every update from the document. Keep: the update leaves the command alone.
enum class TEnableRule : std::uint8_t {
    Keep,
    NamedFile,     // a document is open and its name has an extension
    Open,          // a document is open
    HasAudio,      // open, with a length above 0
    HasSelection,  // with audio, and a selection longer than 0
    CanUndo,       // open, and the editor can undo
    CanRedo,       // open, and the editor can redo
    Clipboard,     // open, and something was copied or cut this run
};

// The groups of the Quick Edit panel, in the panel's order.
enum class TQuickGroup : std::uint8_t { None, Files, Edit, Effects, Tools, Bookmark, Region };
inline constexpr TQuickGroup kQuickGroups[] = {TQuickGroup::Files, TQuickGroup::Edit,     TQuickGroup::Effects,
                                               TQuickGroup::Tools, TQuickGroup::Bookmark, TQuickGroup::Region};
// The group's caption ("Files", ...); empty for None.
const wchar_t* QuickGroupCaption(TQuickGroup group);

// A command's item in the Quick Edit panel: its group and its position
// there (from 0).
struct TQuickPlace {
    TQuickGroup Group = TQuickGroup::None;
    int Position = 0;
};

// What a command runs: the window's routine, given the command's own row
// (so that one handler serves several rows: the effects, the view choices,
// the companion tools).
using TCommandHandler = void (*)(TMainForm& form, const TMainCommand& command);

struct TMainCommand {
    const wchar_t* Name;
    TCommandKind Kind = TCommandKind::Action;
    // The action's caption; for a button, the caption of its entries.
    const wchar_t* Caption;
    // The action's category; empty for a button.
    const wchar_t* Category = L"";
    // The designed shortcut as text ("Ctrl+Z"); empty for none.
    const wchar_t* Key = L"";
    // Nothing for the four actions whose bars the window does not have.
    TCommandHandler Run = nullptr;
    TEnableRule Enable = TEnableRule::Keep;
    // Actions of one check group (above 0): checking one unchecks the others.
    int CheckGroup = 0;
    TQuickPlace Quick = {};
    // The bar button whose state the window sets itself: a button command's
    // own button (its enabled state by Enable), the drop-down button that
    // runs an action (likewise), a companion tool's button (shown or hidden
    // with the action by the edition). Entries bound to an action follow
    // the action instead.
    const wchar_t* Item = nullptr;
    // A companion tool: the program of the program folder the command
    // starts. The edition shows or hides these commands.
    const wchar_t* Program = nullptr;
};

// Every row: first the actions in the order of the action list, then the
// buttons. The order of the actions is the order of the shortcut file's
// sections, which files already written rely on: a new action goes last.
const std::vector<TMainCommand>& MainCommands();
// The row of that name; nullptr when there is none.
const TMainCommand* FindMainCommand(const std::wstring& name);
// The row of that name; raises Exception naming it when there is none.
const TMainCommand& MainCommand(const std::wstring& name);
// The actions' names and designed shortcuts in the action list's order, as
// the shortcut file takes them.
std::span<const TMainAction> MainActions();
// The items of a Quick Edit group in their order (none for None).
const std::vector<const TMainCommand*>& QuickGroupItems(TQuickGroup group);
