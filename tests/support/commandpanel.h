// The main window's command panel, built in code as the main window builds
// it: dxNavBarQuick (the navigation pane, view 13) with the groups
// "&Favorites" and "&Quick Edit", each showing a group control that an inner
// Office11 explorer bar (view 16) fills: dxNavBarF with the favorites and
// dxNavBarEdit with the Quick Edit groups, whose items are bound to test
// actions. The panel stands on a form of its own, which owns everything and
// is built inside a loading bracket, as the main window is; freeing the
// panel frees the form.
//
// Test programs that show the panel include assets/navpane.rc in their
// resource script (the pane's bitmaps).
#pragma once

#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/model/dxNavBarOptions.h"

#include "platform/controls/actnlist.h"
#include "platform/controls/controls.h"
#include "platform/controls/forms.h"

#include <string>
#include <vector>

namespace commandpanel {

// The Quick Edit groups of dxNavBarEdit and their items, in order.
struct TQuickEditGroup {
    const wchar_t* Caption;
    std::vector<const wchar_t*> Items;
};

inline const std::vector<TQuickEditGroup>& QuickEditGroups() {
    static const std::vector<TQuickEditGroup> groups{
        {L"Files", {L"Open File", L"New File", L"Load Audio CD", L"Save File", L"Save File As"}},
        {L"Edit", {L"Undo", L"Cut", L"Copy", L"Delete", L"Mix File", L"Trim"}},
        {L"Effects", {L"Amplify", L"Normalize", L"Fade In", L"Fade Out", L"Noise Reduction"}},
        {L"Tools", {L"Batch Converter", L"Merge Files", L"Text To Speech", L"WMA Information",
                    L"Frequency Analysis (FFT)"}},
        {L"Bookmark", {L"Set Bookmark", L"Open Bookmark List"}},
        {L"Region", {L"Add Region", L"Open Region List"}},
    };
    return groups;
}

// Favorites as the main window lists them: name, shortcut text, parameters.
struct TFavoriteEntry {
    const wchar_t* Name;
    const wchar_t* ShortCut;
    const wchar_t* Params;
};

inline const std::vector<TFavoriteEntry>& FavoriteEntries() {
    static const std::vector<TFavoriteEntry> favorites{
        {L"Half Volume", L"Ctrl+H", L"50"},
        {L"Double Volume", L"Ctrl+D", L"200"},
        {L"Fade In", L"", L"0,100"},
    };
    return favorites;
}

// "%s (%s)" with a shortcut, else the name; the hint "%s  [Effect: %s]".
inline std::wstring FavoriteCaption(const TFavoriteEntry& f) {
    return *f.ShortCut ? std::wstring(f.Name) + L" (" + f.ShortCut + L")" : std::wstring(f.Name);
}
inline std::wstring FavoriteHint(const TFavoriteEntry& f) {
    return FavoriteCaption(f) + L"  [Effect: " + f.Params + L"]";
}

class TCommandPanel {
public:
    // The panel aligned left on a form at bounds, shown when show is set.
    explicit TCommandPanel(const TRect& bounds = TRect{100, 100, 500, 600}, bool show = true)
        : owner_(TCustomForm::Make<TForm>(nullptr)) {
        form = static_cast<TCustomForm*>(owner_);
        TLoadingBracket loading(owner_);
        actions = new TActionList(owner_);
        quick = new TdxNavBar(owner_);
        quick->SetName(L"dxNavBarQuick");
        quick->SetParent(form);
        quick->SetView(13);
        quick->SetTabStop(true);
        quick->SetAlign(alLeft);
        quick->SetWidth(217);
        quick->OptionsView()->NavigationPane()->SetShowHeader(false);
        quick->OptionsView()->NavigationPane()->SetShowOverflowPanel(false);
        quick->OptionsBehavior()->NavigationPane()->SetAdjustWidthByPopup(true);
        quick->OptionsBehavior()->Common()->SetAllowSelectLinks(true);
        quick->OptionsBehavior()->Common()->SetEachGroupHasSelectedLink(true);
        favoritesGroup = AddControlGroup(L"&Favorites", 93);
        quickEditGroup = AddControlGroup(L"&Quick Edit", 239);

        favorites = MakeInnerBar(favoritesGroup, L"dxNavBarF");
        favorites->OptionsBehavior()->Common()->SetDragDropFlags(0);
        favorites->OptionsBehavior()->Common()->SetShowLinksHint(true);
        TdxNavBarGroup* favoritesLinks = favorites->Groups()->Add();
        favoritesLinks->SetCaption(L"Favorites");
        for (const TFavoriteEntry& f : FavoriteEntries()) {
            TdxNavBarItem* item = favorites->Items()->Add();
            item->SetCaption(FavoriteCaption(f));
            item->SetHint(FavoriteHint(f));
            favoritesLinks->CreateLink(item);
        }

        edit = MakeInnerBar(quickEditGroup, L"dxNavBarEdit");
        for (const TQuickEditGroup& g : QuickEditGroups()) {
            TdxNavBarGroup* group = edit->Groups()->Add();
            group->SetCaption(g.Caption);
            for (const wchar_t* caption : g.Items) {
                auto* action = new TAction(owner_);
                action->SetActionList(actions);
                action->SetCaption(caption);
                action->OnExecute = [this, caption](TObject*) { executed.push_back(caption); };
                TdxNavBarItem* item = edit->Items()->Add();
                item->SetAction(action);
                group->CreateLink(item);
                editActions.push_back(action);
            }
        }
        loading.Finish();
        form->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
        if (show) form->Show();
    }
    ~TCommandPanel() { TObject::Free(owner_); }
    TCommandPanel(const TCommandPanel&) = delete;
    TCommandPanel& operator=(const TCommandPanel&) = delete;

    TCustomForm* form = nullptr;
    TdxNavBar* quick = nullptr;      // dxNavBarQuick
    TdxNavBar* favorites = nullptr;  // dxNavBarF
    TdxNavBar* edit = nullptr;       // dxNavBarEdit
    TdxNavBarGroup* favoritesGroup = nullptr;
    TdxNavBarGroup* quickEditGroup = nullptr;
    TActionList* actions = nullptr;
    // dxNavBarEdit's actions in the order of QuickEditGroups, and the
    // captions of those executed, in order.
    std::vector<TAction*> editActions;
    std::vector<std::wstring> executed;

    // The action of a Quick Edit item by its caption.
    TAction* EditAction(const std::wstring& caption) const {
        for (TAction* action : editActions)
            if (action->Caption() == caption) return action;
        return nullptr;
    }

private:
    TdxNavBarGroup* AddControlGroup(const std::wstring& caption, int height) {
        TdxNavBarGroup* group = quick->Groups()->Add();
        group->SetCaption(caption);
        auto* control = new TdxNavBarGroupControl(owner_);
        control->SetParent(quick);
        control->SetOriginalHeight(height);
        group->AttachControl(control);
        group->SetUseControl(true);
        group->SetShowControl(true);
        return group;
    }
    TdxNavBar* MakeInnerBar(TdxNavBarGroup* group, const wchar_t* name) {
        auto* bar = new TdxNavBar(owner_);
        bar->SetName(name);
        bar->SetParent(group->Control());
        bar->SetAlign(alClient);
        bar->SetView(16);
        return bar;
    }

    TComponent* owner_;
};

}  // namespace commandpanel
