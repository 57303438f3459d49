/*
 * Holds the table of the main window's commands, one row each for the actions and the bar buttons,
 * and the lookups that read it. The first call of MainCommands() joins the two arrays, gives each
 * row its name and kind and checks that each command has exactly one row. The finished vector
 * stays unchanged from then on, and the lookups by id, by name, by stored number and by quick
 * group keep pointers into it, built once on first use. Running a command hands its own row to the
 * row's handler, so the templates below read from that row which steps belong around the window's
 * routine. No call has to come first, because asking for a lookup builds the table it needs.
 */
#include "app/maincommands.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <type_traits>

#include "app/mainform.h"
#include "appmodel/effecttable.h"
#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "platform/rtl/sysutils.h"

namespace {

using E = TEnableRule;
using Q = TQuickGroup;
using B = TMainBar;
using D = TEditSteps;
using C = TCommandId;

// The name is turned into text and joined to a wide literal, which makes the whole literal wide,
// and the trailing comma makes it one entry of the array below. ActionUndo, for example, becomes
// L"ActionUndo" followed by a comma.
#define AE_COMMAND_NAME(name) L"" #name,
// Indexed by the number of the TCommandId, so the names must stand in the order of the
// enumeration's values. The array depends on nothing else in this file, which lets CommandName
// work while the command table is still being built.
constexpr const wchar_t* kCommandNames[] = {AE_MAIN_COMMANDS(AE_COMMAND_NAME)};
#undef AE_COMMAND_NAME

// The check buttons: one of a group, or a toggle of its own; kDown: designed
// down.
constexpr bool kDown = true;
// BuildActions hands the group number on to the action as its group index. The rows use 1 for the
// view mode, 2 for the time axis, 3 for the amplitude axis and 4 for the side of the command bar,
// so a new group needs another number. Groups 1 to 3 each have one row designed down; group 4 has
// none, so neither side is marked by the table.
constexpr TCheck InGroup(int group, bool down = false) { return {true, group, down}; }
// Group 0 means no group: checking such an action leaves the others as they are. Show Command Bar
// and the two axis visibility commands are made this way, and all three are designed down.
constexpr TCheck Toggle(bool down = false) { return {true, 0, down}; }

// Runs routine between the steps of the command's row (see TEditSteps): a
// routine that returns false ends the command there.
template <class Routine>
void WithEditSteps(TMainForm& form, const TMainCommand& command, Routine routine) {
    // The steps come from the row and not from the template arguments, so the same routine can be
    // bound by two rows with different steps. Changing a row's Edit value is enough to change what
    // happens around its routine.
    const TEditSteps steps = command.Edit;
    // Playback ends before the routine runs, for Stop as well as for the two modifying kinds, so a
    // routine that changes or replaces the audio doesn't start on a document that is still
    // playing. Rows without an Edit value, such as Zoom In or Pause, leave playback alone.
    if (steps != TEditSteps::None) form.StopPlayback();
    // The choice is made at compile time because a void result can't be tested: with an ordinary
    // if, the other branch would not compile for a void routine. A void routine therefore counts
    // as having succeeded, and the steps after it run.
    if constexpr (std::is_void_v<std::invoke_result_t<Routine>>) {
        routine();
    } else if (!routine()) {
        // A routine that returns false leaves the document unmarked and starts no playback. The
        // playback stopped above is not resumed, so a refused or cancelled command of this kind
        // still ends with silence.
        return;
    }
    // Reached only when the routine succeeded or returns nothing. A row with Stop passes both
    // tests without effect: it neither marks the document nor plays.
    if (steps == TEditSteps::Modify || steps == TEditSteps::ModifyAndPlay) form.SetModified(true);
    // Comes last, so the document already counts as modified when playback starts. For Cut, whose
    // row says ModifyAndPlay, the full order is stop, cut, mark as modified, play.
    if (steps == TEditSteps::ModifyAndPlay) form.PlayAfterEdit();
}

// A routine of the window, with fixed arguments.
template <auto Execute, auto... Args>
void Call(TMainForm& form, const TMainCommand& command) {
    // The arguments are part of the template, so each combination is a function of its own with
    // the signature a row's Run needs and nothing to capture. Call<&TMainForm::SaveExecute, true,
    // false> runs SaveExecute(true, false), which is Save As, and the same routine with false,
    // false is Save. The lambda returns whatever the routine returns, void included, which is what
    // WithEditSteps looks at to choose its branch.
    WithEditSteps(form, command, [&form] { return (form.*Execute)(Args...); });
}

// The same, refused while a long editor operation holds the window disabled:
// a command that slips in while the editor pumps messages would change the
// document in the middle of a change.
template <auto Execute, auto... Args>
void Guarded(TMainForm& form, const TMainCommand& command) {
    // The test stands before Call, so a refused command does nothing at all: playback isn't
    // stopped and the document isn't marked. The refusal is silent. Rows bound with plain Call,
    // such as New File or Record, or with Named have no such test, so a new command that edits the
    // document should be bound with Guarded.
    if (form.Enabled()) Call<Execute, Args...>(form, command);
}

// The places of an effect: at position in the Effect menu, the Effect
// toolbar (with a line before it there when toolbarLine) and the Effect
// popup menu, each showing caption (nullptr: the row's), and the places of
// more.
constexpr bool kLine = true;
// Gives an effect the same position number in all three bars, so one number keeps its order equal
// in the menu, the toolbar and the popup. The positions go up in tens, Echo at 10, Vibrato at 20,
// Amplify at 30, which leaves room to put a new effect between two others without renumbering.
std::vector<TCommandPlace> EffectPlaces(int position, const wchar_t* caption = nullptr, bool toolbarLine = false,
                                        std::initializer_list<TCommandPlace> more = {}) {
    // Only the toolbar's entry takes toolbarLine; the menu and the popup are made with At and get
    // no line from here. EffectPlaces(230, L"&Mix Stereo", kLine) gives three places at 230, with
    // the line before the one in the toolbar.
    std::vector<TCommandPlace> places = {At(B::EffectMenu, position, caption),
                                         {B::EffectToolbar, position, toolbarLine, caption},
                                         At(B::EffectPopup, position, caption)};
    // The extra places keep their own bar, position and caption. The three noise reduction
    // commands use this to stand also in the Noise Reduction menu, at 10, 20 and 30, whatever
    // their positions among the effects are.
    places.insert(places.end(), more);
    return places;
}

// A routine that is told which action runs it (the check groups' choices).
template <auto Execute, auto... Args>
void Named(TMainForm& form, const TMainCommand& command) {
    // The row's id goes in as the first argument, before the fixed ones, so one routine can serve
    // a whole check group. Named<&TMainForm::ChooseAxisFormat, true, 1> on the Sample row calls
    // ChooseAxisFormat(ActionHorizontalFormatSample, true, 1). The routine's first parameter must
    // therefore be a TCommandId.
    WithEditSteps(form, command, [&form, &command] { return (form.*Execute)(command.Id, Args...); });
}

}  // namespace

// The captions are literals, so the returned pointer stays valid for the whole run and the caller
// must not free it.
const wchar_t* QuickGroupCaption(TQuickGroup group) {
    // There is no default case on purpose of safety for later changes: a compiler that warns about
    // unhandled enumerators can then point here when a group is added.
    switch (group) {
        case Q::Files: return L"Files";
        case Q::Edit: return L"Edit";
        case Q::Effects: return L"Effects";
        case Q::Tools: return L"Tools";
        case Q::Bookmark: return L"Bookmark";
        case Q::Region: return L"Region";
        // Listed so that the switch names each group it knows; it leaves the switch and shares the
        // empty caption below.
        case Q::None: break;
    }
    // Also reached by a value outside the enumeration, so the function returns a usable pointer
    // for whatever it is given and never nullptr.
    return L"";
}

// The window's routines are private to it; this table is its friend.
const std::vector<TMainCommand>& MainCommands() {
    // The command of an effect row (appmodel/effecttable.h) of the same name.
    static constexpr TCommandHandler effect = [](TMainForm& f, const TMainCommand& c) {
        // The effect is found by the row's name, not by its id, so the name in the effect table
        // must equal the command's name letter for letter. The name is only filled in when the
        // table is joined further down, which is early enough because handlers run from the
        // finished rows. WithEditSteps isn't involved here: an Edit value on an effect's row would
        // have no influence, and none of these rows has one.
        f.RunEffect(EffectRow(c.Name));
    };
    // A companion tool's program.
    static constexpr TCommandHandler companion = [](TMainForm& f, const TMainCommand& c) {
        // The program's file name comes from the row, so a new companion tool needs only a row
        // with its own Program and this handler. The references captured here are used before
        // WithEditSteps returns, so they can't outlive the window or the row.
        WithEditSteps(f, c, [&f, &c] { f.CompanionToolExecute(c.Program); });
    };
    // The actions; the action list and the shortcut file take them in the
    // order of their Stored numbers.
    static const TMainCommand actions[] = {
        {.Id = C::ActionUndo, .Caption = L"&Undo", .Category = L"Editing", .Stored = 0, .Key = L"Ctrl+Z",
         .Run = Guarded<&TMainForm::ActionUndoExecute>, .Edit = D::Stop, .Enable = E::CanUndo, .Quick = {Q::Edit, 0},
         .Glyph = L"ActionUndo",
         .Places = {At(B::EditMenu, 10), LineAt(B::FileToolbar, 60, L"Undo"), At(B::ContextPopup, 10)}},
        {.Id = C::ActionRedo, .Caption = L"Redo", .Category = L"Editing", .Stored = 1,
         .Run = Guarded<&TMainForm::ActionRedoExecute>, .Edit = D::Stop, .Enable = E::CanRedo, .Glyph = L"ActionRedo",
         .Places = {At(B::EditMenu, 20), At(B::FileToolbar, 70)}},
        {.Id = C::ActionCut, .Caption = L"Cu&t", .Category = L"Editing", .Stored = 2, .Key = L"Ctrl+X",
         .Run = Guarded<&TMainForm::ActionCutExecute>, .Edit = D::ModifyAndPlay, .Enable = E::HasSelection,
         .Quick = {Q::Edit, 1}, .Glyph = L"ActionCut",
         .Places = {LineAt(B::EditMenu, 30), At(B::FileToolbar, 80, L"Cut"), LineAt(B::ContextPopup, 20)}},
        {.Id = C::ActionCopy, .Caption = L"&Copy", .Category = L"Editing", .Stored = 3, .Key = L"Ctrl+C",
         .Run = Guarded<&TMainForm::ActionCopyExecute>, .Edit = D::Stop, .Enable = E::HasSelection,
         .Quick = {Q::Edit, 2}, .Glyph = L"ActionCopy",
         .Places = {At(B::EditMenu, 40), At(B::FileToolbar, 90, L"Copy"), At(B::ContextPopup, 30)}},
        {.Id = C::ActionCopyToNew, .Caption = L"Copy To &New", .Category = L"Editing", .Stored = 4,
         .Run = Guarded<&TMainForm::SaveExecute, true, true>, .Edit = D::Stop, .Enable = E::HasSelection,
         .Glyph = L"ActionCopyToNew", .Places = {At(B::EditMenu, 140), At(B::FileToolbar, 110, L"P.New")}},
        {.Id = C::ActionPaste, .Caption = L"&Paste", .Category = L"Editing", .Stored = 5, .Key = L"Ctrl+V",
         .Run = Guarded<&TMainForm::ActionPasteExecute>, .Edit = D::ModifyAndPlay, .Enable = E::Clipboard,
         .Places = {At(B::ContextPopup, 40)}},
        {.Id = C::ActionDelete, .Caption = L"&Delete", .Category = L"Editing", .Stored = 6, .Key = L"Del",
         .Run = Guarded<&TMainForm::ActionDeleteExecute>, .Edit = D::ModifyAndPlay, .Enable = E::HasSelection,
         .Quick = {Q::Edit, 3}, .Glyph = L"ActionDelete",
         .Places = {LineAt(B::EditMenu, 90), At(B::FileToolbar, 130, L"Del"), At(B::ContextPopup, 50)}},
        {.Id = C::ActionSelectAll, .Caption = L"&Select All", .Category = L"Editing", .Stored = 7, .Key = L"Ctrl+A",
         .Run = Guarded<&TMainForm::ActionSelectAllExecute>, .Edit = D::Stop, .Enable = E::HasAudio,
         .Places = {LineAt(B::EditMenu, 50), At(B::ContextPopup, 90), At(B::SelectPopup, 40)}},
        {.Id = C::ActionSelectToStart, .Caption = L"Select To Start", .Category = L"Editing", .Stored = 8,
         .Key = L"Shift+Home", .Run = Guarded<&TMainForm::ActionSelectToStartExecute>, .Edit = D::Stop,
         .Enable = E::HasAudio, .Glyph = L"ActionSelectToStart", .Places = {
             At(B::EditMenu, 60), LineAt(B::FileToolbar, 160, L"Sel St"), LineAt(B::ContextPopup, 60),
             At(B::SelectPopup, 10)}},
        {.Id = C::ActionSelectToEnd, .Caption = L"Select To End", .Category = L"Editing", .Stored = 9,
         .Key = L"Shift+End", .Run = Guarded<&TMainForm::ActionSelectToEndExecute>, .Edit = D::Stop,
         .Enable = E::HasAudio, .Glyph = L"ActionSelectToEnd", .Places = {
             At(B::EditMenu, 70), At(B::FileToolbar, 170, L"Sel Ed"), At(B::ContextPopup, 70), At(B::SelectPopup, 20)}},
        {.Id = C::ActionSelectSpecifiedTime, .Caption = L"Select Specified Time", .Category = L"Editing",
         .Stored = 10, .Key = L"Ctrl+G", .Run = Guarded<&TMainForm::ActionSelectSpecifiedTimeExecute>,
         .Edit = D::Stop, .Enable = E::HasAudio, .Glyph = L"ActionSelectSpecifiedTime", .Places = {
             At(B::EditMenu, 80), DropDownAt(B::ViewMenu, 60, true, B::SelectPopup, L"&Select", L"dxBarButtonSelect"),
             At(B::FileToolbar, 180, L"Sel"), At(B::ContextPopup, 80), At(B::SelectPopup, 30)}},
        {.Id = C::ActionMixFile, .Caption = L"&Mix File...", .Category = L"Editing", .Stored = 11,
         .Run = Guarded<&TMainForm::MixInto, true>, .Edit = D::ModifyAndPlay, .Enable = E::Open,
         .Quick = {Q::Edit, 4}, .Glyph = L"ActionMixFile",
         .Places = {At(B::EditMenu, 110, L"&Mix File"), At(B::FileToolbar, 120, L"Mix")}},
        {.Id = C::ActionRepeatLoop, .Caption = L"Repeat &Loop...", .Category = L"Editing", .Stored = 12,
         .Run = Guarded<&TMainForm::ActionRepeatLoopExecute>, .Edit = D::ModifyAndPlay, .Enable = E::HasSelection,
         .Places = {At(B::EditMenu, 120, L"&Repeat")}},
        {.Id = C::ActionNewFile, .Caption = L"&New File", .Category = L"File", .Stored = 13, .Key = L"Ctrl+N",
         .Run = Call<&TMainForm::ActionNewFileExecute>, .Edit = D::Stop, .Quick = {Q::Files, 1},
         .Glyph = L"ActionNewFile", .Places = {At(B::FileMenu, 10), At(B::FileToolbar, 10, L"New")}},
        {.Id = C::ActionOpenFile, .Caption = L"&Open", .Category = L"File", .Stored = 14, .Key = L"Ctrl+O",
         .Run = Call<&TMainForm::ActionOpenFileExecute>, .Edit = D::Stop, .Quick = {Q::Files, 0},
         .Glyph = L"ActionOpenFile", .Places = {LineAt(B::FileMenu, 30), At(B::FileToolbar, 30, L"Open")}},
        {.Id = C::ActionLoadCD, .Caption = L"&Load Audio CD Track(s)", .Category = L"File", .Stored = 15,
         .Run = Call<&TMainForm::ActionLoadCDExecute>, .Edit = D::Stop, .Quick = {Q::Files, 2},
         .Places = {At(B::FileMenu, 40, L"&Load CD")}},
        {.Id = C::ActionSaveFile, .Caption = L"&Save File", .Category = L"File", .Stored = 16, .Key = L"Ctrl+S",
         .Run = Call<&TMainForm::SaveExecute, false, false>, .Edit = D::Stop, .Enable = E::NamedFile,
         .Quick = {Q::Files, 3}, .Glyph = L"ActionSaveFile",
         .Places = {LineAt(B::FileMenu, 50), At(B::FileToolbar, 40, L"Save")}},
        {.Id = C::ActionSaveAs, .Caption = L"Save File &As...", .Category = L"File", .Stored = 17,
         .Run = Call<&TMainForm::SaveExecute, true, false>, .Edit = D::Stop, .Enable = E::HasAudio,
         .Quick = {Q::Files, 4}, .Glyph = L"ActionSaveAs",
         .Places = {At(B::FileMenu, 60, L"Save File &As"), At(B::FileToolbar, 50, L"Save As")}},
        {.Id = C::ActionCloseFile, .Caption = L"Close File", .Category = L"File", .Stored = 18,
         .Run = Call<&TMainForm::ActionCloseFileExecute>, .Edit = D::Stop, .Enable = E::Open,
         .Places = {LineAt(B::FileMenu, 130)}},
        {.Id = C::ActionConvertSampleRate, .Caption = L"Convert Sample Rate and Channels...", .Category = L"File",
         .Stored = 19, .Run = Call<&TMainForm::ActionConvertSampleRateExecute>, .Edit = D::Modify, .Enable = E::Open,
         .Places = {LineAt(B::FileMenu, 100, L"&Resample")}},
        {.Id = C::ActionPasteMix, .Caption = L"Paste Mi&x...", .Category = L"Editing", .Stored = 20,
         .Run = Guarded<&TMainForm::MixInto, false>, .Edit = D::ModifyAndPlay, .Enable = E::Clipboard,
         .Glyph = L"ActionPasteMix",
         .Places = {LineAt(B::EditMenu, 130, L"Paste Mi&x"), At(B::FileToolbar, 100, L"Paste Mix")}},
        {.Id = C::ActionTrim, .Caption = L"Tri&m", .Category = L"Editing", .Stored = 21, .Key = L"Ctrl+T",
         .Run = Guarded<&TMainForm::ActionTrimExecute>, .Edit = D::Modify, .Enable = E::HasSelection,
         .Quick = {Q::Edit, 5}, .Glyph = L"ActionTrim", .Places = {
             At(B::EditMenu, 100, L"&Crop"), At(B::FileToolbar, 140, L"Trim"), LineAt(B::ContextPopup, 100, L"&Crop")}},
        {.Id = C::ActionEditID3, .Caption = L"Edit ID3 Tags...", .Category = L"File", .Stored = 22,
         .Run = Call<&TMainForm::ActionEditID3Execute>, .Edit = D::Modify, .Enable = E::Open,
         .Places = {At(B::FileMenu, 110, L"Edit ID3 Tags")}},
        {.Id = C::ActionOptions, .Caption = L"O&ptions", .Category = L"Options", .Stored = 23,
         .Run = Call<&TMainForm::ActionOptionsExecute>, .Places = {At(B::OptionsMenu, 10)}},
        {.Id = C::ActionExit, .Caption = L"E&xit", .Category = L"File", .Stored = 24,
         .Run = Call<&TMainForm::Close>, .Places = {At(B::FileMenu, 140)}},
        {.Id = C::ActionBatch, .Caption = L"Batch Converter", .Category = L"Tools", .Stored = 25,
         .Run = Call<&TMainForm::ActionBatchExecute>, .Edit = D::Stop, .Quick = {Q::Tools, 0},
         .Places = {At(B::ToolsMenu, 10)}},
        {.Id = C::ActionHelp, .Caption = L"&Contents", .Category = L"Help", .Stored = 26, .Key = L"F1",
         .Run = Call<&TMainForm::ActionHelpExecute>, .Places = {At(B::HelpMenu, 10)}},
        {.Id = C::ActionAbout, .Caption = L"Version", .Category = L"Help", .Stored = 27,
         .Run = Call<&TMainForm::ActionAboutExecute>, .Places = {LineAt(B::HelpMenu, 30)}},
        {.Id = C::ActionTrimStart, .Caption = L"Trim St&art", .Category = L"Editing", .Stored = 28,
         .Key = L"Ctrl+M", .Run = Guarded<&TMainForm::ActionTrimStartExecute>, .Edit = D::Modify,
         .Enable = E::HasAudio, .Places = {LineAt(B::EditMenu, 150), At(B::ContextPopup, 110)}},
        {.Id = C::ActionTrimEnd, .Caption = L"Trim En&d", .Category = L"Editing", .Stored = 29, .Key = L"Ctrl+E",
         .Run = Guarded<&TMainForm::ActionTrimEndExecute>, .Edit = D::Modify, .Enable = E::HasAudio,
         .Places = {At(B::EditMenu, 160), At(B::ContextPopup, 120)}},
        {.Id = C::ActionSilenceSelect, .Caption = L"Silence Select Re&gion", .Category = L"Editing", .Stored = 30,
         .Run = Guarded<&TMainForm::ActionSilenceSelectExecute>, .Edit = D::Modify, .Enable = E::HasSelection,
         .Places = {LineAt(B::EditMenu, 170, L"Silence S&el"), LineAt(B::ContextPopup, 130, L"Silence S&el")}},
        {.Id = C::ActionSaveSelect, .Caption = L"Save Select &Region As...", .Category = L"File", .Stored = 31,
         .Run = Guarded<&TMainForm::SaveExecute, true, true>, .Edit = D::Stop, .Enable = E::HasSelection,
         .Places = {At(B::FileMenu, 70), At(B::ContextPopup, 140)}},
        {.Id = C::ActionInsertSilenceBegin, .Caption = L"Insert Silence at Begin", .Category = L"Editing",
         .Stored = 32, .Run = Guarded<&TMainForm::InsertSilenceAt, 0>, .Edit = D::ModifyAndPlay, .Enable = E::Open,
         .Places = {At(B::InsertSilencePopup, 10, L"Begin")}},
        {.Id = C::ActionInsertSilenceCurrent, .Caption = L"Insert Silence at Current", .Category = L"Editing",
         .Stored = 33, .Run = Guarded<&TMainForm::InsertSilenceAt, 1>, .Edit = D::ModifyAndPlay, .Enable = E::Open,
         .Places = {
             DropDownAt(B::EditMenu, 190, false, B::InsertSilencePopup, L"Insert Silen&ce",
                        L"dxBarButtonInsertSilence"),
             DropDownAt(B::ContextPopup, 150, true, B::InsertSilencePopup, L"Insert Silen&ce",
                        L"dxBarButtonInsertSilence"),
             At(B::InsertSilencePopup, 20, L"Current")}},
        {.Id = C::ActionInsertSilenceEnd, .Caption = L"Insert Silence at End", .Category = L"Editing", .Stored = 34,
         .Run = Guarded<&TMainForm::InsertSilenceAt, 2>, .Edit = D::ModifyAndPlay, .Enable = E::Open,
         .Places = {At(B::InsertSilencePopup, 30, L"End")}},
        {.Id = C::ActionInsertFileBegin, .Caption = L"Insert File at Begin", .Category = L"Editing", .Stored = 35,
         .Run = Guarded<&TMainForm::InsertFileAt, 0>, .Edit = D::ModifyAndPlay, .Enable = E::Open,
         .Places = {At(B::InsertFilePopup, 10, L"Begin")}},
        {.Id = C::ActionInsertFileCurrent, .Caption = L"Insert File at Current", .Category = L"Editing",
         .Stored = 36, .Run = Guarded<&TMainForm::InsertFileAt, 1>, .Edit = D::ModifyAndPlay, .Enable = E::Open,
         .Places = {
             DropDownAt(B::EditMenu, 180, true, B::InsertFilePopup, L"Insert &File", L"dxBarButtonInsertFile"),
             DropDownAt(B::ContextPopup, 160, false, B::InsertFilePopup, L"Insert &File", L"dxBarButtonInsertFile"),
             At(B::InsertFilePopup, 20, L"Current")}},
        {.Id = C::ActionInsertFileEnd, .Caption = L"Insert File at End", .Category = L"Editing", .Stored = 37,
         .Run = Guarded<&TMainForm::InsertFileAt, 2>, .Edit = D::ModifyAndPlay, .Enable = E::Open,
         .Places = {At(B::InsertFilePopup, 30, L"End")}},
        {.Id = C::ActionRecord, .Caption = L"&Record", .Category = L"Transport", .Stored = 38, .Key = L"F5",
         .Run = Call<&TMainForm::ActionRecordExecute>, .Glyph = L"ActionRecord", .Places = {
             At(B::FileMenu, 20, L"New &Record"), At(B::TransportMenu, 10, L"New &Record"), At(B::FileToolbar, 20)}},
        {.Id = C::ActionPlay, .Caption = L"&Play", .Category = L"Transport", .Stored = 39, .Key = L"F9",
         .Run = Guarded<&TMainForm::ActionPlayExecute>, .Enable = E::HasAudio, .Glyph = L"ActionPlay",
         .Places = {At(B::TransportMenu, 30), At(B::TransportToolbar, 10)}},
        {.Id = C::ActionPlayToEnd, .Caption = L"Play To End", .Category = L"Transport", .Stored = 40,
         .Run = Guarded<&TMainForm::EditPlayPosition, 2>, .Enable = E::HasAudio, .Glyph = L"ActionPlayToEnd",
         .Places = {At(B::TransportMenu, 50), At(B::TransportToolbar, 40)}},
        {.Id = C::ActionLoopPlay, .Caption = L"L&oop Play", .Category = L"Transport", .Stored = 41,
         .Key = L"Shift+F9", .Run = Guarded<&TMainForm::EditPlayPosition, 3>, .Enable = E::HasSelection,
         .Glyph = L"ActionLoopPlay", .Places = {At(B::TransportMenu, 60), At(B::TransportToolbar, 50)}},
        {.Id = C::ActionPause, .Caption = L"&Pause", .Category = L"Transport", .Stored = 42,
         .Run = Guarded<&TMainForm::ActionPauseExecute>, .Enable = E::HasAudio, .Glyph = L"ActionPause",
         .Places = {At(B::TransportMenu, 40), At(B::TransportToolbar, 20)}},
        {.Id = C::ActionStop, .Caption = L"&Stop", .Category = L"Transport", .Stored = 43, .Key = L"Esc",
         .Run = Guarded<&TMainForm::StopPlayback>, .Enable = E::Playing, .Glyph = L"ActionStop",
         .Places = {LineAt(B::TransportMenu, 20), At(B::TransportToolbar, 30)}},
        {.Id = C::ActionStart, .Caption = L"&Go to Start", .Category = L"Transport", .Stored = 44, .Key = L"Home",
         .Run = Guarded<&TMainForm::ActionStartExecute>, .Edit = D::Stop, .Enable = E::HasAudio,
         .Places = {LineAt(B::TransportMenu, 70)}},
        {.Id = C::ActionRewind, .Caption = L"Re&wind", .Category = L"Transport", .Stored = 45, .Key = L"F7",
         .Run = Guarded<&TMainForm::ActionRewindExecute>, .Edit = D::Stop, .Enable = E::HasAudio,
         .Places = {At(B::TransportMenu, 80)}},
        {.Id = C::ActionForword, .Caption = L"&Fast Forword", .Category = L"Transport", .Stored = 46, .Key = L"F8",
         .Run = Guarded<&TMainForm::ActionForwordExecute>, .Edit = D::Stop, .Enable = E::HasAudio,
         .Places = {At(B::TransportMenu, 90)}},
        {.Id = C::ActionEnd, .Caption = L"Go To &End", .Category = L"Transport", .Stored = 47, .Key = L"End",
         .Run = Guarded<&TMainForm::ActionEndExecute>, .Edit = D::Stop, .Enable = E::HasAudio,
         .Places = {At(B::TransportMenu, 100)}},
        {.Id = C::ActionAmplify, .Caption = L"&Amplify...", .Category = L"Effect", .Stored = 48, .Run = effect,
         .Enable = E::HasAudio, .Quick = {Q::Effects, 0}, .Glyph = L"ActionAmplify",
         .Places = EffectPlaces(30, L"&Amplify", kLine)},
        {.Id = C::ActionNormalize, .Caption = L"&Normalize...", .Category = L"Effect", .Stored = 49, .Run = effect,
         .Enable = E::HasAudio, .Quick = {Q::Effects, 1}, .Glyph = L"ActionNormalize",
         .Places = EffectPlaces(90, L"&Normalize")},
        {.Id = C::ActionDynamicRangeCompressor, .Caption = L"Dynamic Range Co&mpressor...", .Category = L"Effect",
         .Stored = 50, .Run = effect, .Enable = E::HasAudio, .Glyph = L"ActionDynamicRangeCompressor",
         .Places = EffectPlaces(70, L"Co&mpressor")},
        {.Id = C::ActionHighPass, .Caption = L"&High-Pass Filter...", .Category = L"Effect", .Stored = 51,
         .Run = effect, .Enable = E::HasAudio, .Glyph = L"ActionHighPass", .Places = EffectPlaces(190, L"&High Pass")},
        {.Id = C::ActionEqualizer, .Caption = L"E&qualizer...", .Category = L"Effect", .Stored = 52, .Run = effect,
         .Enable = E::HasAudio},
        {.Id = C::ActionEcho, .Caption = L"Ech&o...", .Category = L"Effect", .Stored = 53, .Run = effect,
         .Enable = E::HasAudio, .Glyph = L"ActionEcho", .Places = EffectPlaces(10, L"Ech&o")},
        {.Id = C::ActionReverb, .Caption = L"&Reverb...", .Category = L"Effect", .Stored = 54, .Run = effect,
         .Enable = E::HasAudio, .Glyph = L"ActionReverb", .Places = EffectPlaces(130, L"&Reverb")},
        {.Id = C::ActionReverse, .Caption = L"Re&verse", .Category = L"Effect", .Stored = 55, .Run = effect,
         .Enable = E::HasAudio, .Glyph = L"ActionReverse", .Places = EffectPlaces(250)},
        {.Id = C::ActionFadeIn, .Caption = L"&Fade In", .Category = L"Effect", .Stored = 56, .Run = effect,
         .Enable = E::HasAudio, .Quick = {Q::Effects, 2}, .Glyph = L"ActionFadeIn", .Places = EffectPlaces(50)},
        {.Id = C::ActionFadeOut, .Caption = L"&Fade Out", .Category = L"Effect", .Stored = 57, .Run = effect,
         .Enable = E::HasAudio, .Quick = {Q::Effects, 3}, .Glyph = L"ActionFadeOut", .Places = EffectPlaces(60)},
        {.Id = C::ActionFadeOutAndTrim, .Caption = L"Fade Out and &Trim", .Category = L"Effect", .Stored = 58,
         .Run = Call<&TMainForm::ActionFadeOutAndTrimExecute>, .Edit = D::Stop, .Enable = E::HasAudio},
        {.Id = C::ActionCrossFade, .Caption = L"CrossFade...", .Category = L"Effect", .Stored = 59, .Run = effect,
         .Enable = E::HasAudio, .Glyph = L"ActionCrossFade", .Places = EffectPlaces(40, L"Fade")},
        {.Id = C::ActionEnvelope, .Caption = L"En&velope...", .Category = L"Effect", .Stored = 60,
         .Run = Call<&TMainForm::ActionEnvelopeExecute>, .Edit = D::Stop, .Enable = E::HasAudio,
         .Glyph = L"ActionEnvelope", .Places = EffectPlaces(80, L"En&velope")},
        {.Id = C::ActionMixStereo, .Caption = L"&Mix Stereo Channels...", .Category = L"Effect", .Stored = 61,
         .Run = effect, .Enable = E::HasAudio, .Glyph = L"ActionMixStereo",
         .Places = EffectPlaces(230, L"&Mix Stereo", kLine)},
        {.Id = C::ActionNoiseReduction, .Caption = L"&Noise Reduction...", .Category = L"Effect", .Stored = 62,
         .Run = effect, .Enable = E::HasAudio, .Quick = {Q::Effects, 4}, .Glyph = L"ActionNoiseReduction",
         .Places = EffectPlaces(260, L"&Noise Reduction", kLine, {At(B::NoiseReductionMenu, 10, L"&Noise Reduction")})},
        {.Id = C::ActionSpeedChange, .Caption = L"S&peed Change...", .Category = L"Effect", .Stored = 63,
         .Run = effect, .Enable = E::HasAudio, .Glyph = L"ActionSpeedChange",
         .Places = EffectPlaces(140, L"S&peed Change", kLine)},
        {.Id = C::ActionPitchChange, .Caption = L"&Pitch Change...", .Category = L"Effect", .Stored = 64,
         .Run = effect, .Enable = E::HasAudio, .Glyph = L"ActionPitchChange",
         .Places = EffectPlaces(150, L"&Pitch Change")},
        {.Id = C::ActionPhaser, .Caption = L"Phaser...", .Category = L"Effect", .Stored = 65, .Run = effect,
         .Enable = E::HasAudio, .Glyph = L"ActionPhaser", .Places = EffectPlaces(120, L"Phaser")},
        {.Id = C::ActionFlanger, .Caption = L"Flanger...", .Category = L"Effect", .Stored = 66, .Run = effect,
         .Enable = E::HasAudio, .Glyph = L"ActionFlanger", .Places = EffectPlaces(110, L"Flanger")},
        {.Id = C::ActionChorus, .Caption = L"Chorus...", .Category = L"Effect", .Stored = 67, .Run = effect,
         .Enable = E::HasAudio, .Glyph = L"ActionChorus", .Places = EffectPlaces(100, L"Chorus", kLine)},
        {.Id = C::ActionSetBookmark, .Caption = L"&Set Bookmark", .Category = L"Bookmark", .Stored = 68,
         .Key = L"Ctrl+B", .Run = Guarded<&TMainForm::AddMarkerAtSelection, false>, .Edit = D::Stop,
         .Enable = E::HasAudio, .Quick = {Q::Bookmark, 0},
         .Places = {At(B::BookmarkMenu, 10), LineAt(B::ContextPopup, 180)}},
        {.Id = C::ActionOpenBookmarkList, .Caption = L"&Open Bookmark List", .Category = L"Bookmark", .Stored = 69,
         .Key = L"Shift+Ctrl+B", .Run = Guarded<&TMainForm::ActionOpenBookmarkListExecute>, .Enable = E::HasAudio,
         .Quick = {Q::Bookmark, 1}, .Places = {At(B::BookmarkMenu, 20)}},
        {.Id = C::ActionAddRegion, .Caption = L"&Add Region", .Category = L"Bookmark", .Stored = 70,
         .Key = L"Ctrl+R", .Run = Guarded<&TMainForm::AddMarkerAtSelection, true>, .Edit = D::Stop,
         .Enable = E::HasSelection, .Quick = {Q::Region, 0}, .Glyph = L"ActionAddRegion",
         .Places = {LineAt(B::BookmarkMenu, 30), LineAt(B::FileToolbar, 190, L"Cues"), At(B::ContextPopup, 190)}},
        {.Id = C::ActionOpenRegionList, .Caption = L"&Open Region List", .Category = L"Bookmark", .Stored = 71,
         .Key = L"Shift+Ctrl+R", .Run = Guarded<&TMainForm::ActionOpenRegionListExecute>, .Enable = E::HasSelection,
         .Quick = {Q::Region, 1}, .Places = {At(B::BookmarkMenu, 40)}},
        {.Id = C::ActionFrequencyAnalysis, .Caption = L"&Frequency Analysis (FFT)", .Category = L"Tools",
         .Stored = 72, .Run = Call<&TMainForm::ActionFrequencyAnalysisExecute>, .Enable = E::HasAudio,
         .Quick = {Q::Tools, 4}, .Places = {At(B::AnalyzeMenu, 10)}},
        {.Id = C::ActionTextToSpeech, .Caption = L"Text To &Speech", .Category = L"Tools", .Stored = 73,
         .Run = Call<&TMainForm::ActionTextToSpeechExecute>, .Quick = {Q::Tools, 2},
         .Places = {LineAt(B::ToolsMenu, 20)}},
        {.Id = C::ActionShowCommandBar, .Caption = L"Show Command Bar", .Category = L"View", .Stored = 74,
         .Key = L"Shift+Ctrl+A", .Run = Call<&TMainForm::ActionShowCommandBarExecute>, .Check = Toggle(kDown),
         .Places = {At(B::CommandBarPopup, 10)}},
        {.Id = C::ActionBarOntheLeft, .Caption = L"On the Left", .Category = L"View", .Stored = 75,
         .Run = Call<&TMainForm::ActionBarOntheLeftExecute>, .Check = InGroup(4),
         .Places = {LineAt(B::CommandBarPopup, 20)}},
        {.Id = C::ActionBarOntheRight, .Caption = L"On the Right", .Category = L"View", .Stored = 76,
         .Run = Call<&TMainForm::ActionBarOntheRightExecute>, .Check = InGroup(4),
         .Places = {At(B::CommandBarPopup, 30)}},
        {.Id = C::ActionZoomIn, .Caption = L"&Zoom In", .Category = L"View", .Stored = 77,
         .Run = Guarded<&TMainForm::ActionZoomInExecute>, .Enable = E::HasAudio, .Places = {LineAt(B::ViewMenu, 70)}},
        {.Id = C::ActionZoomOut, .Caption = L"Zoom &Out", .Category = L"View", .Stored = 78,
         .Run = Guarded<&TMainForm::ActionZoomOutExecute>, .Enable = E::HasAudio, .Places = {At(B::ViewMenu, 80)}},
        {.Id = C::ActionZoomToSelection, .Caption = L"Zoom To &Selection", .Category = L"View", .Stored = 79,
         .Run = Guarded<&TMainForm::ActionZoomToSelectionExecute>, .Enable = E::HasSelection,
         .Places = {At(B::ViewMenu, 100)}},
        {.Id = C::ActionZoomFull, .Caption = L"Zoom &Full", .Category = L"View", .Stored = 80,
         .Run = Guarded<&TMainForm::ActionZoomFullExecute>, .Enable = E::HasAudio, .Places = {LineAt(B::ViewMenu, 90)}},
        {.Id = C::ActionPlayAndPause, .Caption = L"...", .Category = L"Transport", .Stored = 81, .Key = L"Space",
         .Run = Guarded<&TMainForm::ActionPlayExecute>, .Enable = E::HasAudio},
        {.Id = C::ActionProductPage, .Caption = L"Product Page", .Category = L"Help", .Stored = 82,
         .Run = [](TMainForm&, const TMainCommand&) { OpenWebPage(TGlobalVars::HomePageUrl); },
         .Places = {At(B::HelpMenu, 20)}},
        {.Id = C::ActionTechnicalSupport, .Caption = L"&Technical Support", .Category = L"Help", .Stored = 83,
         .Run = [](TMainForm&, const TMainCommand&) { OpenWebPage(TGlobalVars::SupportUrl); }},
        {.Id = C::ActionCompanyHomepage, .Caption = L"Company &Homepage", .Category = L"Help", .Stored = 84,
         .Run = [](TMainForm&, const TMainCommand&) { OpenWebPage(TGlobalVars::CompanyHomeUrl); }},
        {.Id = C::ActionBottomBar, .Caption = L"Bottom Bar", .Category = L"View", .Stored = 85},
        {.Id = C::ActionStatusBar, .Caption = L"Status Bar", .Category = L"View", .Stored = 86},
        {.Id = C::ActionWelcomeWindow, .Caption = L"Welcome Window", .Category = L"Help", .Stored = 87,
         .Run = Call<&TMainForm::ShowWelcome>, .Places = {LineAt(B::OptionsMenu, 60)}},
        {.Id = C::ActionWaveformMode, .Caption = L"Waveform Mode", .Category = L"View", .Stored = 88,
         .Run = Named<&TMainForm::ChooseViewMode, false>, .Enable = E::Open, .Check = InGroup(1, kDown),
         .Places = {At(B::ViewMenu, 10)}},
        {.Id = C::ActionSpectralMode, .Caption = L"Spectral Mode", .Category = L"View", .Stored = 89,
         .Run = Named<&TMainForm::ChooseViewMode, true>, .Enable = E::Open, .Check = InGroup(1),
         .Places = {At(B::ViewMenu, 20)}},
        {.Id = C::ActionHorizontalFormatDecimcal, .Caption = L"Decimcal (m:ss.dddd)", .Category = L"View",
         .Stored = 90, .Run = Named<&TMainForm::ChooseAxisFormat, true, 2>, .Enable = E::Open,
         .Check = InGroup(2, kDown), .Places = {At(B::TimeAxisPopup, 10)}},
        {.Id = C::ActionHorizontalFormatSample, .Caption = L"Sample", .Category = L"View", .Stored = 91,
         .Run = Named<&TMainForm::ChooseAxisFormat, true, 1>, .Enable = E::Open, .Check = InGroup(2),
         .Places = {At(B::TimeAxisPopup, 20)}},
        {.Id = C::ActionHorizontalFormatVisible, .Caption = L"Visible", .Category = L"View", .Stored = 92,
         .Run = Named<&TMainForm::ToggleAxis, true>, .Enable = E::Open, .Check = Toggle(kDown),
         .Places = {LineAt(B::TimeAxisPopup, 30)}},
        {.Id = C::ActionVerticalFormatSample, .Caption = L"Sample Values", .Category = L"View", .Stored = 93,
         .Run = Named<&TMainForm::ChooseAxisFormat, false, 1>, .Enable = E::Open, .Check = InGroup(3),
         .Places = {At(B::AmplitudeAxisPopup, 10)}},
        {.Id = C::ActionVerticalFormatNormalized, .Caption = L"Normalized Values", .Category = L"View",
         .Stored = 94, .Run = Named<&TMainForm::ChooseAxisFormat, false, 2>, .Enable = E::Open, .Check = InGroup(3),
         .Places = {At(B::AmplitudeAxisPopup, 20)}},
        {.Id = C::ActionVerticalFormatDecibel, .Caption = L"Decibel Values", .Category = L"View", .Stored = 95,
         .Run = Named<&TMainForm::ChooseAxisFormat, false, 3>, .Enable = E::Open, .Check = InGroup(3, kDown),
         .Places = {At(B::AmplitudeAxisPopup, 30)}},
        {.Id = C::ActionVerticalFormatVisiable, .Caption = L"Visiable", .Category = L"View", .Stored = 96,
         .Run = Named<&TMainForm::ToggleAxis, false>, .Enable = E::Open, .Check = Toggle(kDown),
         .Places = {LineAt(B::AmplitudeAxisPopup, 40)}},
        {.Id = C::ActionMergeFiles, .Caption = L"Merge Audio Files", .Category = L"Tools", .Stored = 97,
         .Run = companion, .Edit = D::Stop, .Quick = {Q::Tools, 1}, .Program = L"mergefiles.exe",
         .Places = {LineAt(B::ToolsMenu, 30)}},
        {.Id = C::ActionWmaInformation, .Caption = L"WMA File Information", .Category = L"Tools", .Stored = 98,
         .Run = companion, .Edit = D::Stop, .Quick = {Q::Tools, 3}, .Program = L"wmainfo.exe",
         .Places = {At(B::ToolsMenu, 40)}},
        {.Id = C::ActionBurnCD, .Caption = L"Burn Audio CD", .Category = L"Tools", .Stored = 99, .Run = companion,
         .Edit = D::Stop, .Program = L"burncd.exe", .Places = {LineAt(B::FileMenu, 80), LineAt(B::ToolsMenu, 60)}},
        {.Id = C::ActionRipCD, .Caption = L"Rip Audio CD", .Category = L"Tools", .Stored = 100, .Run = companion,
         .Edit = D::Stop, .Program = L"ripcd.exe", .Places = {LineAt(B::ToolsMenu, 50)}},
        {.Id = C::ActionEraseDisc, .Caption = L"Erase Disc", .Category = L"Tools", .Stored = 101, .Run = companion,
         .Edit = D::Stop, .Program = L"erasedisc.exe", .Places = {At(B::FileMenu, 90), At(B::ToolsMenu, 70)}},
        {.Id = C::ActionVerticalZoomIn, .Caption = L"Vertical Zoom In", .Category = L"View", .Stored = 102,
         .Run = Guarded<&TMainForm::ActionVerticalZoomInExecute>, .Enable = E::Open,
         .Places = {LineAt(B::ViewMenu, 130)}},
        {.Id = C::ActionVerticalZoomOut, .Caption = L"Vertical Zoom Out", .Category = L"View", .Stored = 103,
         .Run = Guarded<&TMainForm::ActionVerticalZoomOutExecute>, .Enable = E::Open, .Places = {At(B::ViewMenu, 140)}},
        {.Id = C::ActionZoomToRight, .Caption = L"Zoom To Right", .Category = L"View", .Stored = 104,
         .Run = Guarded<&TMainForm::ActionZoomToRightExecute>, .Enable = E::HasAudio, .Places = {At(B::ViewMenu, 120)}},
        {.Id = C::ActionZoomToLeft, .Caption = L"Zoom To Left", .Category = L"View", .Stored = 105,
         .Run = Guarded<&TMainForm::ActionZoomToLeftExecute>, .Enable = E::HasAudio,
         .Places = {LineAt(B::ViewMenu, 110)}},
        {.Id = C::ActionWindowsMixer, .Caption = L"&Windows Mixer", .Category = L"Options", .Stored = 106,
         .Run = [](TMainForm&, const TMainCommand&) { RunWindowsMixer(); }, .Places = {At(B::OptionsMenu, 20)}},
        {.Id = C::ActionTopTransportBar, .Caption = L"Top Transport Bar", .Category = L"View", .Stored = 107},
        {.Id = C::ActionTopZoomBar, .Caption = L"Top Zoom Bar", .Category = L"View", .Stored = 108},
    };
    // The bar button of an effect: its click handler, of the glyph of the
    // same name, runs the effect row of that name.
    const auto effectButton = [](TCommandId id, const wchar_t* caption, std::vector<TCommandPlace> places) {
        // Kind and Name are left out, since both are filled in when the rows are joined. The glyph
        // comes from CommandName, which reads only the array of names. Calling MainCommand or
        // FindMainCommand at this point would enter MainCommands() again while its statics are
        // being built, which the language leaves undefined. For dxBarButtonVibratoClick the glyph
        // and the later row name are the same text, and the handler looks for the effect under it.
        return TMainCommand{.Id = id, .Caption = caption, .Run = effect, .Enable = E::HasAudio,
                            .Glyph = CommandName(id), .Places = std::move(places)};
    };
    // The bar buttons with click handlers of their own.
    static const TMainCommand buttons[] = {
        effectButton(C::dxBarButtonVibratoClick, L"Vibrato", EffectPlaces(20)),
        effectButton(C::dxBarButtonNotchFilterClick, L"Notch Filter", EffectPlaces(160, nullptr, kLine)),
        effectButton(C::dxBarButtonBandPassClick, L"Band Pass", EffectPlaces(170)),
        effectButton(C::dxBarButtonLowPassClick, L"Low Pass", EffectPlaces(180)),
        effectButton(C::dxBarButtonLowShelfClick, L"Low Shelf", EffectPlaces(200)),
        effectButton(C::dxBarButtonHighShelfClick, L"High Shelf", EffectPlaces(210)),
        effectButton(C::dxBarButtonPeakEQClick, L"Peak EQ", EffectPlaces(220)),
        effectButton(C::dxBarButtonInvertClick, L"Invert", EffectPlaces(240)),
        effectButton(C::dxBarButtonCassetteNoiseReductionClick, L"Cassette Noise Reduction",
                     EffectPlaces(270, nullptr, false, {LineAt(B::NoiseReductionMenu, 20)})),
        effectButton(C::dxBarButtonVoiceBreathNoiseReductionClick, L"Voice Breath Noise Reduction",
                     EffectPlaces(280, nullptr, false, {At(B::NoiseReductionMenu, 30)})),
        {.Id = C::dxBarButtonEffectClick, .Caption = L"&Effect",
         .Run = [](TMainForm& f, const TMainCommand&) { f.Chrome().PopupFromCursorPos(L"dxRibbonPopupMenuEffect"); },
         .Enable = E::HasAudio, .Glyph = L"dxBarButtonEffectClick",
         .Places = {DropDownAt(B::FileToolbar, 150, true, B::EffectPopup)}},
        {.Id = C::dxBarButtonLeftChannelClick, .Caption = L"Left Channel",
         .Run = Call<&TMainForm::ChannelButton, true, false>, .Enable = E::Open, .Places = {LineAt(B::ViewMenu, 30)}},
        {.Id = C::dxBarButtonRightChannelClick, .Caption = L"Right Channel",
         .Run = Call<&TMainForm::ChannelButton, false, true>, .Enable = E::Open, .Places = {At(B::ViewMenu, 40)}},
        {.Id = C::dxBarButtonBothChannelsClick, .Caption = L"Both Channels",
         .Run = Call<&TMainForm::ChannelButton, true, true>, .Enable = E::Open, .Places = {At(B::ViewMenu, 50)}},
        {.Id = C::dxBarButtonQuickBarClick, .Caption = L"Quick Bar",
         .Run = [](TMainForm& f, const TMainCommand&) { f.RunCommand(C::ActionShowCommandBar); },
         .Places = {DropDownAt(B::OptionsMenu, 30, true, B::CommandBarPopup)}},
        {.Id = C::dxBarButtonHorizontalScaleClick, .Caption = L"Horizontal Scale",
         .Run = [](TMainForm& f, const TMainCommand&) { f.RunCommand(C::ActionHorizontalFormatVisible); },
         .Enable = E::Open, .Places = {DropDownAt(B::OptionsMenu, 40, true, B::TimeAxisPopup)}},
        {.Id = C::dxBarButtonVerticalScaleClick, .Caption = L"Vertical Scale",
         .Run = [](TMainForm& f, const TMainCommand&) { f.RunCommand(C::ActionVerticalFormatVisiable); },
         .Enable = E::Open, .Places = {DropDownAt(B::OptionsMenu, 50, false, B::AmplitudeAxisPopup)}},
        {.Id = C::dxBarButtonKeyboardClick, .Caption = L"&Keyboard Shortcuts",
         .Run = Call<&TMainForm::dxBarButtonKeyboardClick>, .Glyph = L"dxBarButtonKeyboardClick",
         .Places = {At(B::OptionsMenu, 70), At(B::FileToolbar, 200, L"Key")}},
        {.Id = C::dxBarButtonFAQ1Click, .Caption = L"1. Change audio source in Windows 7/8",
         .Run = Call<&TMainForm::TutorialClick, 1>, .Places = {LineAt(B::HelpMenu, 40)}},
        {.Id = C::dxBarButtonFAQ2Click, .Caption = L"2. Record Quick Tour",
         .Run = Call<&TMainForm::TutorialClick, 2>, .Places = {At(B::HelpMenu, 50)}},
        {.Id = C::dxBarButtonFAQ3Click, .Caption = L"3. Importing Audio Tracks from CDs",
         .Run = Call<&TMainForm::TutorialClick, 3>, .Places = {At(B::HelpMenu, 60)}},
        {.Id = C::dxBarButtonFAQ4Click, .Caption = L"4. Basic Audio Editing",
         .Run = Call<&TMainForm::TutorialClick, 4>, .Places = {At(B::HelpMenu, 70)}},
        {.Id = C::dxBarButtonFAQ5Click, .Caption = L"5. Connecting Your Stereo Equipment",
         .Run = Call<&TMainForm::TutorialClick, 5>, .Places = {At(B::HelpMenu, 80)}},
        {.Id = C::dxBarButtonFAQ6Click, .Caption = L"6. Bookmarks and Regions",
         .Run = Call<&TMainForm::TutorialClick, 6>, .Places = {At(B::HelpMenu, 90)}},
        // The command panel's "Edit Favorites..." item.
        {.Id = C::dxNavBarFItemEditFavClick, .Caption = L"Edit Favorites...",
         .Run = Call<&TMainForm::dxNavBarFItemEditFavClick>},
    };
    // Built on the first call, and the language makes other threads wait until it is done. When
    // the check below throws, the vector stays unbuilt and the next call runs this whole block
    // again, so a faulty table is reported each time and never used half finished.
    static const std::vector<TMainCommand> table = [] {
        // The actions come first, in the order they are written. They set no Kind of their own, so
        // they depend on the default of TMainCommand; StoredActions and BindCommands tell actions
        // from buttons by it.
        std::vector<TMainCommand> rows(std::begin(actions), std::end(actions));
        // Taken by value because the array is const: the kind is set on the copy, and that copy
        // goes into the table.
        for (TMainCommand button : buttons) {
            // Set here once for all rows of the second array, so a new button row can't be taken
            // for an action by being written without a kind. BindCommands sends buttons to the
            // window's handlers, while actions get an OnExecute.
            button.Kind = TCommandKind::Button;
            rows.push_back(button);
        }
        // One row for each command of AE_MAIN_COMMANDS: a command without a
        // row, or with two, is a mistake in this table, found at start-up.
        std::vector<int> rowsOf(kMainCommandCount, 0);
        // Runs over actions and buttons alike, after the last push_back. The rows are taken by
        // reference so that the names land in the vector that is returned.
        for (TMainCommand& row : rows) {
            // The name follows from the id, so a row can't carry a misspelt one. Effects,
            // shortcuts, bar items and the lookup by name all depend on this text.
            row.Name = CommandName(row.Id);
            // The id serves directly as an index here, so it must be one of the commands listed in
            // AE_MAIN_COMMANDS.
            ++rowsOf[static_cast<std::size_t>(row.Id)];
        }
        // Stops at the first wrong command in the order of the ids. If the row of ActionTrim were
        // deleted, its count would be 0 and the exception would name ActionTrim with 0 rows; a row
        // copied without changing its id would give 2 for the id that was copied. Commands without
        // a handler, such as ActionStatusBar, need a row too.
        for (std::size_t id = 0; id < kMainCommandCount; ++id)
            if (rowsOf[id] != 1)
                throw Exception(L"The command table has " + std::to_wstring(rowsOf[id]) + L" rows for \"" +
                                kCommandNames[id] + L"\".");
        // Past the check, the number of rows equals kMainCommandCount and each id occurs once.
        // MainCommand(TCommandId) relies on this when it follows its pointers without testing
        // them.
        return rows;
    }();
    // Returned by reference to a vector that lives until the program ends. The lookups below and
    // the handlers made by BindCommands keep the addresses of its rows, so the rows must not be
    // copied and pointed at, moved or added to after this.
    return table;
}

// Doesn't touch the command table, so it may be called at any time, even while the table is being
// built.
const wchar_t* CommandName(TCommandId id) {
    // The conversion to an unsigned type turns a negative id into a very large index, so the
    // single comparison below covers both ends of the range.
    const auto index = static_cast<std::size_t>(id);
    // An id outside the list gives an empty name instead of an exception, unlike MainCommand. The
    // pointer is to a literal and is not the caller's to free.
    return index < kMainCommandCount ? kCommandNames[index] : L"";
}

// The row of an id in one step, without searching. SetCommandChecked uses it to get from an id to
// the row's bar button.
const TMainCommand& MainCommand(TCommandId id) {
    static const std::vector<const TMainCommand*> byId = [] {
        // Starts with one null pointer for each command. All of them are replaced by the loop
        // below, because MainCommands() throws unless each id has its row.
        std::vector<const TMainCommand*> rows(kMainCommandCount);
        // The loop variable has to be a reference: with a copy, each stored pointer would lead to
        // a local that is gone after its turn. The order of the rows doesn't matter, since each
        // goes to the place of its id.
        for (const TMainCommand& c : MainCommands()) rows[static_cast<std::size_t>(c.Id)] = &c;
        return rows;
    }();
    const auto index = static_cast<std::size_t>(id);
    // A valid command can't get here. The exception gives the number, as an id outside the list
    // has no name to show.
    if (index >= byId.size()) throw Exception(L"The main window has no command " + std::to_wstring(index) + L".");
    return *byId[index];
}

// The name of the bar item that stands for a command, made from the command's own name. ActionUndo
// loses "Action" and becomes dxBarButtonUndo; dxBarButtonVibratoClick loses its prefix and "Click"
// and becomes dxBarButtonVibrato. An action and a button that differ only in these parts would get
// the same item name, so a new command should not be named that way.
std::wstring BarItemName(const TMainCommand& command) {
    std::wstring stem = command.Name;
    // The prefixes are tried one after the other on what is left, and a name with neither is kept
    // whole. dxNavBarFItemEditFavClick is such a name: only its ending goes, and the result is
    // dxBarButtondxNavBarFItemEditFav.
    for (const wchar_t* prefix : {L"Action", L"dxBarButton"})
        if (stem.starts_with(prefix)) stem.erase(0, std::wcslen(prefix));
    // The length is compared so that a stem consisting of nothing but "Click" is kept and the item
    // name doesn't end up as the bare prefix. The 5 is the length of "Click" in both places.
    if (stem.size() > 5 && stem.ends_with(L"Click")) stem.erase(stem.size() - 5);
    return L"dxBarButton" + stem;
}

// The lookup for names that may be unknown: it answers nullptr, where MainCommand throws. The
// comparison is exact, including upper and lower case, and the name is the command's, not its
// caption or its bar item's name.
const TMainCommand* FindMainCommand(const std::wstring& name) {
    static const std::map<std::wstring, const TMainCommand*> byName = [] {
        std::map<std::wstring, const TMainCommand*> map;
        // emplace would keep the first of two rows with the same name, but the names follow from
        // the ids, which the table has already checked to occur once each. The map copies the name
        // as its key and points to the row in the table.
        for (const TMainCommand& c : MainCommands()) map.emplace(c.Name, &c);
        return map;
    }();
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

// For names that must exist, such as those written in the program itself; the caller gets a
// reference and needs no test. A misspelt name ends in an exception that quotes it.
const TMainCommand& MainCommand(const std::wstring& name) {
    if (const TMainCommand* c = FindMainCommand(name)) return *c;
    throw Exception(L"The main window has no command \"" + name + L"\".");
}

// Works on whatever rows it is given, not only on the window's table. The result points into those
// rows, so they have to outlive it and stay where they are.
std::vector<const TMainCommand*> StoredActions(std::span<const TMainCommand> rows) {
    std::vector<const TMainCommand*> actions;
    // Buttons are left out: they have no stored number of their own and would otherwise mix with
    // the actions under the default one.
    for (const TMainCommand& c : rows)
        if (c.Kind == TCommandKind::Action) actions.push_back(&c);
    // The rows of the table already stand in the order of their numbers, 0 to 108, so today the
    // sort moves nothing. It keeps the order tied to the numbers when somebody moves a row.
    // Because the sort is stable, two rows with the same number would keep their order in the
    // table.
    std::stable_sort(actions.begin(), actions.end(),
                     [](const TMainCommand* a, const TMainCommand* b) { return a->Stored < b->Stored; });
    return actions;
}

// The sorted list of the window's own table, made once. BuildActions creates the actions in this
// order.
const std::vector<const TMainCommand*>& StoredActions() {
    // The argument selects the overload above, so this isn't a recursion. Its result may be kept
    // because the rows it points to live as long as the program.
    static const std::vector<const TMainCommand*> actions = StoredActions(MainCommands());
    return actions;
}

// Pairs each action's name with the shortcut key of its row, in the order of the stored numbers,
// so entry i belongs to StoredActions()[i].
std::span<const TMainAction> MainActions() {
    static const std::vector<TMainAction> actions = [] {
        std::vector<TMainAction> list;
        // Actions without a key or without a handler are listed as well. Leaving them out would
        // shift the entries behind them and break the match between place and stored number.
        for (const TMainCommand* c : StoredActions()) list.push_back({c->Name, c->Key});
        return list;
    }();
    // The span only refers to the vector, which is static for that reason: a local one would be
    // gone when the caller reads it.
    return actions;
}

// Chooses the rows of one group and puts them in the order of their position there, which is
// independent of the table's order and of the stored numbers. In the Files group, New File is
// written before Open, but their positions are 1 and 0, so Open comes first. As with
// StoredActions, the pointers are good only as long as the rows given.
std::vector<const TMainCommand*> QuickGroupItems(std::span<const TMainCommand> rows, TQuickGroup group) {
    std::vector<const TMainCommand*> items;
    // None marks the rows that are in no group, Redo for example. Without this test, asking for
    // None would collect all of those as if they were a group.
    if (group == TQuickGroup::None) return items;
    // Both kinds are looked at, so a button row given a Quick value would join its group just as
    // an action does.
    for (const TMainCommand& c : rows)
        if (c.Quick.Group == group) items.push_back(&c);
    // Gaps between positions do no harm, since only their order counts. Rows with equal positions
    // stay in the order of the table.
    std::stable_sort(items.begin(), items.end(), [](const TMainCommand* a, const TMainCommand* b) {
        return a->Quick.Position < b->Quick.Position;
    });
    return items;
}

// The lists of the window's own table. The reference stays valid for the whole run, so a caller
// can read it without copying.
const std::vector<const TMainCommand*>& QuickGroupItems(TQuickGroup group) {
    // Made once: the idle update reads them on every pass.
    static const std::map<TQuickGroup, std::vector<const TMainCommand*>> groups = [] {
        std::map<TQuickGroup, std::vector<const TMainCommand*>> map;
        // Only the groups listed in kQuickGroups are prepared. A group added to the enumeration
        // but not to that list would be answered with the empty list below, even if rows name it.
        for (TQuickGroup g : kQuickGroups) map[g] = QuickGroupItems(MainCommands(), g);
        return map;
    }();
    // Static because the function returns a reference: an empty vector made on the spot would be
    // destroyed before the caller could read it.
    static const std::vector<const TMainCommand*> none;
    // Uses find and not the map's index operator, which would insert a missing group and can't be
    // used on a const map.
    auto it = groups.find(group);
    return it == groups.end() ? none : it->second;
}
