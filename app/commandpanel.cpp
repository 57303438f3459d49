/*
 * Builds the main window's side panel as three navigation bars and answers questions about it. The
 * constructor makes the outer bar with two control groups, then puts one inner bar into each, so
 * the groups have to exist before the bars that fill them. Clicks on favorites go out through the
 * callbacks in host_, while Quick Edit items run the actions bound to them. The other methods read
 * or change the finished bars. shortCuts_ runs parallel to the favorites' links, because the key
 * of a favorite is kept there and not in its item.
 */
#include "app/commandpanel.h"

#include <algorithm>

#include "app/maincommands.h"

#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/model/dxNavBarOptions.h"
#include "ui/navbar/model/dxNavBarStyles.h"

#include "platform/controls/forms.h"
#include "platform/rtl/scopeguard.h"

namespace {

// Index into the default styles of edit_; SetFont passes over it.
constexpr int kDropTargetGroupStyle = 17;

// The form owns the new control, while the bar is its window parent. The control has to be
// attached before the group is told to use and show it, and MakeInnerBar later takes it from
// group->Control() as its parent.
TdxNavBarGroup* AddControlGroup(TCustomForm* form, TdxNavBar* bar, const std::wstring& caption, int height) {
    TdxNavBarGroup* group = bar->Groups()->Add();
    group->SetCaption(caption);
    auto* control = new TdxNavBarGroupControl(form);
    control->SetParent(bar);
    control->SetOriginalHeight(height);
    group->AttachControl(control);
    group->SetUseControl(true);
    group->SetShowControl(true);
    return group;
}

// Needs a group that already has a control, as AddControlGroup leaves it. The bar fills that
// control through alClient, so its size follows the group.
TdxNavBar* MakeInnerBar(TCustomForm* form, TdxNavBarGroup* group, const wchar_t* name) {
    auto* bar = new TdxNavBar(form);
    bar->SetName(name);
    bar->SetParent(group->Control());
    bar->SetAlign(alClient);
    bar->SetView(16);
    return bar;
}

// Whether a group of bar links item.
bool IsLinked(TdxNavBar* bar, TdxNavBarItem* item) {
    // Items are compared by pointer, so two favorites with the same caption still count as
    // different items.
    for (int g = 0; g < bar->Groups()->Count(); ++g) {
        TdxNavBarGroup* group = bar->Groups()->Items(g);
        for (int i = 0; i < group->LinkCount(); ++i)
            if (group->Link(i)->Item() == item) return true;
    }
    return false;
}

}  // namespace

TMainCommandPanel::TMainCommandPanel(THost host) : host_(std::move(host)) {
    // Read from host_, since the host parameter has already been moved from.
    TCustomForm* form = host_.Form;
    quick_ = new TdxNavBar(form);
    quick_->SetName(L"dxNavBarQuick");
    quick_->SetParent(form);
    quick_->SetView(13);
    quick_->SetTabStop(true);
    quick_->SetAlign(alLeft);
    quick_->SetWidth(217);
    quick_->OptionsView()->NavigationPane()->SetShowHeader(false);
    quick_->OptionsView()->NavigationPane()->SetShowOverflowPanel(false);
    quick_->OptionsBehavior()->NavigationPane()->SetAdjustWidthByPopup(true);
    quick_->OptionsBehavior()->Common()->SetAllowSelectLinks(true);
    quick_->OptionsBehavior()->Common()->SetEachGroupHasSelectedLink(true);
    TdxNavBarGroup* favoritesGroup = AddControlGroup(form, quick_, L"&Favorites", 93);
    TdxNavBarGroup* quickEditGroup = AddControlGroup(form, quick_, L"&Quick Edit", 239);

    favorites_ = MakeInnerBar(form, favoritesGroup, L"dxNavBarF");
    favorites_->OptionsBehavior()->Common()->SetDragDropFlags(0);
    favorites_->OptionsBehavior()->Common()->SetShowLinksHint(true);
    // The handler serves every link of this bar, so the group test keeps the click on "Edit
    // Favorites..." from being reported as a favorite. The position passed on is the link's index
    // within its group, which is also its index in shortCuts_. The handlers capture this, so the
    // panel has to live as long as the bars can raise clicks.
    favorites_->OnLinkClick = [this](TObject*, TdxNavBarItemLink* link) {
        if (link && link->Group() == favoritesLinks_ && host_.FavoriteClick) host_.FavoriteClick(link->Index());
    };
    favoritesLinks_ = favorites_->Groups()->Add();
    favoritesLinks_->SetName(L"dxNavBarGroupF");
    favoritesLinks_->SetCaption(L"Favorites");
    // "Edit Favorites..." in a group of its own, so that reloading the
    // links neither drops it nor moves a favorite's position.
    TdxNavBarGroup* editGroup = favorites_->Groups()->Add();
    editGroup->SetShowCaption(false);
    editFavorites_ = favorites_->Items()->Add();
    editFavorites_->SetName(L"dxNavBarFItemEditFav");
    editFavorites_->SetCaption(MainCommand(TCommandId::dxNavBarFItemEditFavClick).Caption);
    editFavorites_->OnClick = [this](TObject*) {
        if (host_.EditFavorites) host_.EditFavorites();
    };
    editGroup->CreateLink(editFavorites_);

    edit_ = MakeInnerBar(form, quickEditGroup, L"dxNavBarEdit");
    for (TQuickGroup g : kQuickGroups) {
        TdxNavBarGroup* group = edit_->Groups()->Add();
        group->SetCaption(QuickGroupCaption(g));
        for (const TMainCommand* c : QuickGroupItems(host_.Commands, g)) {
            TdxNavBarItem* item = edit_->Items()->Add();
            // The prefix belongs to the item's name only: a command named Undo gives the item
            // dxNavBarEditItemUndo, while FindAction is asked for plain Undo.
            item->SetName(std::wstring(L"dxNavBarEditItem") + c->Name);
            // An item without an action is still created and linked, but QuickItem cannot find it,
            // as that search goes by action name.
            if (host_.FindAction)
                if (TBasicAction* action = host_.FindAction(c->Name)) item->SetAction(action);
            group->CreateLink(item);
        }
    }
    // Favorites is group 0 because it was added first.
    quick_->SetActiveGroupIndex(0);
}

void TMainCommandPanel::SetVisible(bool visible) { quick_->SetVisible(visible); }
bool TMainCommandPanel::Visible() const { return quick_->Visible(); }
void TMainCommandPanel::SetLeft(bool left) { quick_->SetAlign(left ? alLeft : alRight); }
bool TMainCommandPanel::Left() const { return quick_->Align() == alLeft; }
int TMainCommandPanel::ActiveGroupIndex() const { return quick_->GetActiveGroupIndex(); }
int TMainCommandPanel::GroupCount() const { return quick_->Groups()->Count(); }

void TMainCommandPanel::SetActiveGroupIndex(int index) {
    if (index >= 0 && index < GroupCount()) quick_->SetActiveGroupIndex(index);
}

void TMainCommandPanel::SetFont(const std::wstring& name) {
    TdxNavBarDefaultStyles* styles = edit_->GetDefaultStyles();
    for (int i = 0; i < styles->Count(); ++i)
        if (i != kDropTargetGroupStyle) styles->GetDefaultStyle(i)->Font()->SetName(name);
}

// Style 0 stands for the rest, as SetFont gives it the same name as the other styles it changes.
std::wstring TMainCommandPanel::Font() const { return edit_->GetDefaultStyles()->GetDefaultStyle(0)->Font()->Name(); }

// The caption has to match exactly, letter case included, and the first match wins.
TdxNavBarGroup* TMainCommandPanel::QuickGroup(const std::wstring& caption) const {
    for (int i = 0; i < edit_->Groups()->Count(); ++i)
        if (edit_->Groups()->Items(i)->Caption() == caption) return edit_->Groups()->Items(i);
    return nullptr;
}

TdxNavBarItem* TMainCommandPanel::QuickItem(const std::wstring& action) const {
    for (int i = 0; i < edit_->Items()->Count(); ++i) {
        TdxNavBarItem* item = edit_->Items()->Items(i);
        // The test for an action comes first because unbound items have none to ask for a name.
        if (item->Action() && item->Action()->Name() == action) return item;
    }
    return nullptr;
}

void TMainCommandPanel::SetQuickGroupVisible(const std::wstring& caption, bool visible) {
    if (TdxNavBarGroup* group = QuickGroup(caption)) group->SetVisible(visible);
}

// A caption that names no group gives false, the same answer as a hidden group.
bool TMainCommandPanel::QuickGroupVisible(const std::wstring& caption) const {
    TdxNavBarGroup* group = QuickGroup(caption);
    return group && group->Visible();
}

void TMainCommandPanel::SetQuickItemVisible(const std::wstring& action, bool visible) {
    if (TdxNavBarItem* item = QuickItem(action)) item->SetVisible(visible);
}

bool TMainCommandPanel::QuickItemVisible(const std::wstring& action) const {
    TdxNavBarItem* item = QuickItem(action);
    return item && item->Visible();
}

void TMainCommandPanel::SetFavoriteLinks(const std::vector<TFavoriteLink>& links) {
    // ClearLinks leaves the links' items in the bar: each load would add a
    // hidden item per favorite, and every new item's name is searched among
    // all the form's components. So the items only the cleared links showed
    // go with them; an item a link of another group still shows stays.
    std::vector<TdxNavBarItem*> cleared;
    // The items are gathered while the links still lead to them. An item linked twice is entered
    // once, so it is freed once.
    for (int i = 0; i < favoritesLinks_->LinkCount(); ++i) {
        TdxNavBarItem* item = favoritesLinks_->Link(i)->Item();
        if (item && std::find(cleared.begin(), cleared.end(), item) == cleared.end()) cleared.push_back(item);
    }
    favoritesLinks_->ClearLinks();
    if (!cleared.empty()) {
        favorites_->BeginUpdate();
        // The guard ends the update on every way out of this block, an exception included.
        const TScopeGuard endUpdate([this] { favorites_->EndUpdate(); });
        for (TdxNavBarItem* item : cleared)
            if (!IsLinked(favorites_, item)) item->Free();
    }
    // Emptied together with the links and refilled in the same loop, so that entry i is again the
    // key of link i.
    shortCuts_.clear();
    for (const TFavoriteLink& link : links) {
        TdxNavBarItem* item = favorites_->Items()->Add();
        item->SetCaption(link.Caption);
        item->SetHint(link.Hint);
        favoritesLinks_->CreateLink(item);
        shortCuts_.push_back(link.ShortCut);
    }
}

std::vector<TFavoriteLink> TMainCommandPanel::FavoriteLinks() const {
    std::vector<TFavoriteLink> links;
    for (int i = 0; i < favoritesLinks_->LinkCount(); ++i) {
        TdxNavBarItem* item = favoritesLinks_->Link(i)->Item();
        // A link with no entry in shortCuts_ is given the empty key 0 instead of reading past the
        // end.
        links.push_back({item->Caption(), item->Hint(), i < static_cast<int>(shortCuts_.size()) ? shortCuts_[i] : TShortCut{0}});
    }
    return links;
}
