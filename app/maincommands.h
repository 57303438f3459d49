// The command table: one row per command of the main window, with all the
// window knows of it: its name, caption, category, designed shortcut and
// its section in the shortcut file, the handler it runs and what the window
// does around it (stop playback, mark the document modified, play after the
// edit), when the idle update enables it, its check button, its
// glyph, and its places: the menus, toolbars and popup menus it stands in
// (app/mainmenus.h builds them from the rows) and its item in the command
// panel. The window builds its action list, binds the handlers and runs the
// idle update from it; the bar chrome builds its bars, items, check groups
// and glyphs from it. Adding a command is one row and one handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/mainmenus.h"
#include "appmodel/shortcutsfile.h"

class TMainForm;
struct TMainCommand;

// Every command of the table, by the name of its action ("ActionUndo") or
// of its bar button's click handler ("dxBarButtonVibratoClick"): the one
// place where a command's name is written. The window and its parts name a
// command by its TCommandId, which the compiler checks; the command's row
// (MainCommand) gives its name, places, key and check group. A new command
// is a name here and a row in the table, which refuses to build without a
// row for each name.
#define AE_MAIN_COMMANDS(X) \
    X(ActionUndo) X(ActionRedo) X(ActionCut) X(ActionCopy) X(ActionCopyToNew) X(ActionPaste) X(ActionDelete) \
    X(ActionSelectAll) X(ActionSelectToStart) X(ActionSelectToEnd) X(ActionSelectSpecifiedTime) X(ActionMixFile) \
    X(ActionRepeatLoop) X(ActionNewFile) X(ActionOpenFile) X(ActionLoadCD) X(ActionSaveFile) X(ActionSaveAs) \
    X(ActionCloseFile) X(ActionConvertSampleRate) X(ActionPasteMix) X(ActionTrim) X(ActionEditID3) X(ActionOptions) \
    X(ActionExit) X(ActionBatch) X(ActionHelp) X(ActionAbout) X(ActionTrimStart) X(ActionTrimEnd) \
    X(ActionSilenceSelect) X(ActionSaveSelect) X(ActionInsertSilenceBegin) X(ActionInsertSilenceCurrent) \
    X(ActionInsertSilenceEnd) X(ActionInsertFileBegin) X(ActionInsertFileCurrent) X(ActionInsertFileEnd) \
    X(ActionRecord) X(ActionPlay) X(ActionPlayToEnd) X(ActionLoopPlay) X(ActionPause) X(ActionStop) X(ActionStart) \
    X(ActionRewind) X(ActionForword) X(ActionEnd) X(ActionAmplify) X(ActionNormalize) \
    X(ActionDynamicRangeCompressor) X(ActionHighPass) X(ActionEqualizer) X(ActionEcho) X(ActionReverb) \
    X(ActionReverse) X(ActionFadeIn) X(ActionFadeOut) X(ActionFadeOutAndTrim) X(ActionCrossFade) X(ActionEnvelope) \
    X(ActionMixStereo) X(ActionNoiseReduction) X(ActionSpeedChange) X(ActionPitchChange) X(ActionPhaser) \
    X(ActionFlanger) X(ActionChorus) X(ActionSetBookmark) X(ActionOpenBookmarkList) X(ActionAddRegion) \
    X(ActionOpenRegionList) X(ActionFrequencyAnalysis) X(ActionTextToSpeech) X(ActionShowCommandBar) \
    X(ActionBarOntheLeft) X(ActionBarOntheRight) X(ActionZoomIn) X(ActionZoomOut) X(ActionZoomToSelection) \
    X(ActionZoomFull) X(ActionPlayAndPause) X(ActionProductPage) X(ActionTechnicalSupport) X(ActionCompanyHomepage) \
    X(ActionBottomBar) X(ActionStatusBar) X(ActionWelcomeWindow) X(ActionWaveformMode) X(ActionSpectralMode) \
    X(ActionHorizontalFormatDecimcal) X(ActionHorizontalFormatSample) X(ActionHorizontalFormatVisible) \
    X(ActionVerticalFormatSample) X(ActionVerticalFormatNormalized) X(ActionVerticalFormatDecibel) \
    X(ActionVerticalFormatVisiable) X(ActionMergeFiles) X(ActionWmaInformation) X(ActionBurnCD) X(ActionRipCD) \
    X(ActionEraseDisc) X(ActionVerticalZoomIn) X(ActionVerticalZoomOut) X(ActionZoomToRight) X(ActionZoomToLeft) \
    X(ActionWindowsMixer) X(ActionTopTransportBar) X(ActionTopZoomBar) X(dxBarButtonVibratoClick) \
    X(dxBarButtonNotchFilterClick) X(dxBarButtonBandPassClick) X(dxBarButtonLowPassClick) \
    X(dxBarButtonLowShelfClick) X(dxBarButtonHighShelfClick) X(dxBarButtonPeakEQClick) X(dxBarButtonInvertClick) \
    X(dxBarButtonCassetteNoiseReductionClick) X(dxBarButtonVoiceBreathNoiseReductionClick) X(dxBarButtonEffectClick) \
    X(dxBarButtonLeftChannelClick) X(dxBarButtonRightChannelClick) X(dxBarButtonBothChannelsClick) \
    X(dxBarButtonQuickBarClick) X(dxBarButtonHorizontalScaleClick) X(dxBarButtonVerticalScaleClick) \
    X(dxBarButtonKeyboardClick) X(dxBarButtonFAQ1Click) X(dxBarButtonFAQ2Click) X(dxBarButtonFAQ3Click) \
    X(dxBarButtonFAQ4Click) X(dxBarButtonFAQ5Click) X(dxBarButtonFAQ6Click) X(dxNavBarFItemEditFavClick)

enum class TCommandId : std::uint8_t {
#define AE_COMMAND_ENUMERATOR(name) name,
    AE_MAIN_COMMANDS(AE_COMMAND_ENUMERATOR)
#undef AE_COMMAND_ENUMERATOR
};

#define AE_COMMAND_COUNT_ONE(name) +1
inline constexpr std::size_t kMainCommandCount = 0 AE_MAIN_COMMANDS(AE_COMMAND_COUNT_ONE);
#undef AE_COMMAND_COUNT_ONE

// The command's name ("ActionUndo").
const wchar_t* CommandName(TCommandId id);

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
    Playing,       // with audio, and the editor plays or pauses (what Stop ends)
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

// What the window does around a command's routine, so that the routines
// need not: Stop stops playback before it; Modify also marks the document
// modified after it; ModifyAndPlay also plays after the edit when
// play-after-edit is set. A routine that can be cancelled or refused
// returns whether it went through, and after false nothing follows it. A
// guarded command refused while a long editor operation holds the window
// disabled takes no step either.
enum class TEditSteps : std::uint8_t { None, Stop, Modify, ModifyAndPlay };

// A check command: its bar button stays down once chosen. The commands of
// one group (a number above 0, the action's GroupIndex and the button's)
// raise one another; a command of group 0 is a toggle of its own. Down:
// the button is designed down (the settings' default).
struct TCheck {
    bool Checks = false;
    int Group = 0;
    bool Down = false;
};

struct TMainCommand {
    // The command; the table's rows name it by this alone, and the table
    // fills in Name from it.
    TCommandId Id = {};
    const wchar_t* Name = nullptr;
    TCommandKind Kind = TCommandKind::Action;
    // The action's caption; for a button, the caption of its entries.
    const wchar_t* Caption;
    // The action's category; empty for a button.
    const wchar_t* Category = L"";
    // The action's section in the shortcut file (from 0): files already
    // written are read by it, so an action keeps its number and a new one
    // takes the next free number, wherever its row stands. -1 for a button.
    int Stored = -1;
    // The designed shortcut as text ("Ctrl+Z"); empty for none.
    const wchar_t* Key = L"";
    // Nothing for the four actions whose bars the window does not have.
    TCommandHandler Run = nullptr;
    TEditSteps Edit = TEditSteps::None;
    TEnableRule Enable = TEnableRule::Keep;
    TCheck Check = {};
    TQuickPlace Quick = {};
    // A companion tool: the program of the program folder the command
    // starts. The edition shows or hides these commands.
    const wchar_t* Program = nullptr;
    // The glyph of the command's bar item in the program's resources
    // (BARGLYPH16_<name> and BARGLYPH32_<name>, drawn by
    // assets/make_bar_glyphs.py); nullptr for none. The bar chrome loads the
    // glyphs of the toolbars' commands.
    const wchar_t* Glyph = nullptr;
    // The menus, toolbars and popup menus the command stands in.
    std::vector<TCommandPlace> Places = {};
};

// The command's bar item: "dxBarButton" and its name without "Action",
// "dxBarButton" and "Click" ("ActionOpenFile" and "dxBarButtonVibratoClick"
// give "dxBarButtonOpenFile" and "dxBarButtonVibrato"). Every place of the
// command shows this item, but a drop-down button that names its own.
std::wstring BarItemName(const TMainCommand& command);

// Every row: the actions, then the buttons.
const std::vector<TMainCommand>& MainCommands();
// The row of that name; nullptr when there is none.
const TMainCommand* FindMainCommand(const std::wstring& name);
// The row of that name; raises Exception naming it when there is none.
const TMainCommand& MainCommand(const std::wstring& name);
// The command's row.
const TMainCommand& MainCommand(TCommandId id);
// The actions in the order of their Stored numbers, which is the order of
// the action list and of the shortcut file's sections: the rows of
// MainCommands(), or of the rows given.
std::vector<const TMainCommand*> StoredActions(std::span<const TMainCommand> rows);
const std::vector<const TMainCommand*>& StoredActions();
// The actions' names and designed shortcuts in that order, as the shortcut
// file takes them.
std::span<const TMainAction> MainActions();
// The items of a Quick Edit group in their order (none for None): of the
// rows of MainCommands(), or of the rows given.
const std::vector<const TMainCommand*>& QuickGroupItems(TQuickGroup group);
std::vector<const TMainCommand*> QuickGroupItems(std::span<const TMainCommand> rows, TQuickGroup group);
