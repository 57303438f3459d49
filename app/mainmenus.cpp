/*
 * Composes the main window's menus, toolbars and popup menus as plain data. Each row of the
 * command table lists the places it appears in; ComposeMainBars turns each place into an entry,
 * adds the entries no row supplies, orders every bar by position and splits the bars into three
 * lists. The program's own composition is made once, on first use, and the accessors return
 * references into it, so a pointer from FindPopupComposition stays valid while the program runs.
 */
#include "app/mainmenus.h"

#include <algorithm>

#include "app/maincommands.h"

namespace {

using B = TMainBar;

enum class TBarKind : std::uint8_t { Menu, Toolbar, Popup };

struct TBarName {
    TMainBar Bar;
    TBarKind Kind;
    // For a popup this is also the key: an entry's DropDown carries it and FindPopupComposition
    // matches it.
    const wchar_t* Name;
};

// The bars in order: the menu bar's menus as they stand in it, then the
// toolbars, then the popup menus (the order in which the chrome makes them).
constexpr TBarName kBars[] = {
    {B::FileMenu, TBarKind::Menu, L"&File"},
    {B::EditMenu, TBarKind::Menu, L"&Edit"},
    {B::EffectMenu, TBarKind::Menu, L"&Effect"},
    {B::TransportMenu, TBarKind::Menu, L"&Transport"},
    {B::ViewMenu, TBarKind::Menu, L"&View"},
    {B::NoiseReductionMenu, TBarKind::Menu, L"&Noise Reduction"},
    {B::AnalyzeMenu, TBarKind::Menu, L"&Analyze"},
    {B::BookmarkMenu, TBarKind::Menu, L"&Bookmark"},
    {B::ToolsMenu, TBarKind::Menu, L"&Tools"},
    {B::OptionsMenu, TBarKind::Menu, L"&Options"},
    {B::HelpMenu, TBarKind::Menu, L"&Help"},
    {B::FileToolbar, TBarKind::Toolbar, L"File"},
    {B::EffectToolbar, TBarKind::Toolbar, L"Effect"},
    {B::TransportToolbar, TBarKind::Toolbar, L"Transport"},
    {B::ContextPopup, TBarKind::Popup, L"PopupMenu"},
    {B::SelectPopup, TBarKind::Popup, L"dxRibbonPopupMenuSelect"},
    {B::EffectPopup, TBarKind::Popup, L"dxRibbonPopupMenuEffect"},
    {B::InsertSilencePopup, TBarKind::Popup, L"dxRibbonPopupMenuInsertSilence"},
    {B::InsertFilePopup, TBarKind::Popup, L"dxRibbonPopupMenuInsertFile"},
    {B::CommandBarPopup, TBarKind::Popup, L"dxRibbonPopupMenuLeftBar"},
    {B::TimeAxisPopup, TBarKind::Popup, L"dxRibbonPopupMenuHS"},
    {B::AmplitudeAxisPopup, TBarKind::Popup, L"dxRibbonPopupMenuVS"},
};

// The entries that run no command of the table: the recent-files list (one
// entry per recent file, "dxBarMRUFiles") and the context menu's Effect
// sub-menu, whose main part runs nothing (an item apart from the File
// toolbar's "&Effect").
struct TOtherEntry {
    TCommandPlace Place;
    const wchar_t* Command;
    const wchar_t* Item;
};
// Each bar named here must have a row in kBars, because ComposeMainBars uses its slot without a
// null check.
const TOtherEntry kOtherEntries[] = {
    {LineAt(B::FileMenu, 120, L"List of Recently Used Files"), L"dxBarMRUFiles", L"dxBarMRUFiles"},
    {DropDownAt(B::ContextPopup, 170, true, B::EffectPopup, L"&Effect"), L"", L"dxBarButtonEffectMenu"},
};

// A place's own caption and item name win over the row's, so one command can read differently in
// two bars while Command stays the same.
TBarEntry EntryOf(const TCommandPlace& place, const TMainCommand& row) {
    TBarEntry e;
    e.Caption = place.Caption ? place.Caption : row.Caption;
    e.Command = row.Name;
    e.SeparatorBefore = place.Line;
    e.DropDown = MainBarName(place.DropDown);
    e.Item = place.Item ? std::wstring(place.Item) : BarItemName(row);
    e.Glyph = row.Glyph ? row.Glyph : L"";
    e.Checks = row.Check.Checks;
    e.CheckGroup = row.Check.Group;
    e.Down = row.Check.Down;
    return e;
}

const TMainBars& ProductBars() {
    static const TMainBars bars = ComposeMainBars(MainCommands());
    return bars;
}

}  // namespace

std::wstring MainBarName(TMainBar bar) {
    for (const TBarName& b : kBars)
        if (b.Bar == bar) return b.Name;
    return L"";
}

TMainBars ComposeMainBars(std::span<const TMainCommand> rows) {
    // Each bar's entries with their positions, sorted by them at the end.
    struct TPlaced {
        int Position;
        TBarEntry Entry;
    };
    // Runs parallel to kBars and is never resized, so the pointers slot hands out stay valid while
    // the inner lists grow.
    std::vector<std::vector<TPlaced>> placed(std::size(kBars));
    const auto slot = [&placed](TMainBar bar) -> std::vector<TPlaced>* {
        for (std::size_t i = 0; i < std::size(kBars); ++i)
            if (kBars[i].Bar == bar) return &placed[i];
        return nullptr;
    };
    // A place whose bar has no row in kBars is dropped silently.
    for (const TMainCommand& row : rows)
        for (const TCommandPlace& place : row.Places)
            if (auto* entries = slot(place.Bar)) entries->push_back({place.Position, EntryOf(place, row)});
    for (const TOtherEntry& other : kOtherEntries) {
        TBarEntry e;
        e.Caption = other.Place.Caption;
        e.Command = other.Command;
        e.SeparatorBefore = other.Place.Line;
        e.DropDown = MainBarName(other.Place.DropDown);
        e.Item = other.Item;
        slot(other.Place.Bar)->push_back({other.Place.Position, e});
    }

    TMainBars bars;
    for (std::size_t i = 0; i < std::size(kBars); ++i) {
        // Stability matters for equal positions: command entries come first in table order, then
        // those of kOtherEntries. The recent files at 120 in the File menu thus follow a command
        // at 110 or 120 and precede one at 130.
        std::stable_sort(placed[i].begin(), placed[i].end(),
                         [](const TPlaced& a, const TPlaced& b) { return a.Position < b.Position; });
        TBarMenu menu{kBars[i].Bar, kBars[i].Name, {}};
        for (TPlaced& p : placed[i]) menu.Entries.push_back(std::move(p.Entry));
        // Each list keeps the order of kBars, so Menus starts with File and ends with Help. A bar
        // without entries is still added, with an empty list.
        switch (kBars[i].Kind) {
            case TBarKind::Menu: bars.Menus.push_back(std::move(menu)); break;
            case TBarKind::Toolbar: bars.Toolbars.push_back(std::move(menu)); break;
            case TBarKind::Popup: bars.Popups.push_back(std::move(menu)); break;
        }
    }
    return bars;
}

const std::vector<TBarMenu>& MainMenuComposition() { return ProductBars().Menus; }

const std::vector<TBarMenu>& ToolbarComposition() { return ProductBars().Toolbars; }

const std::vector<TBarMenu>& PopupComposition() { return ProductBars().Popups; }

// The match is exact and covers popups only, so a toolbar name such as "File" gives nullptr.
const TBarMenu* FindPopupComposition(const std::wstring& name) {
    for (const TBarMenu& m : PopupComposition())
        if (m.Name == name) return &m;
    return nullptr;
}
