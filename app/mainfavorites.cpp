// The main window's side of the favorites and shortcut files: the defaults
// written on first run, the shortcuts applied to the action list, the
// favorites shown as the links of the command panel's Favorites group with a
// command each for their keys, and running a favorite from its link or key.
#include "appmodel/effecttable.h"
#include "appmodel/favoritesfile.h"
#include "app/maincommands.h"
#include "app/mainform.h"
#include "appmodel/shortcutsfile.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/forms.h"

void TMainForm::WriteDefaultFavoritesFile() { WriteDefaultFavorites(); }

void TMainForm::LoadShortcutsAndFavorites() {
    WriteDefaultShortcuts(MainActions());
    LoadShortcuts();
    LoadFavorites();
}

void TMainForm::LoadShortcuts() { ::LoadShortcuts(*actionList_); }

void TMainForm::LoadFavorites() {
    std::vector<TFavoriteLink> links;
    ::LoadFavorites(
        [this, &links] {
            links.clear();
            if (actionListFavorite_) actionListFavorite_->Free();  // and its commands
            actionListFavorite_ = nullptr;
            // Made after the action list: the form tries its lists in the
            // order they were made, so a key the window's own command has
            // runs that command.
            actionListFavorite_ = new TActionList(this);
            actionListFavorite_->SetName(L"ActionListFavorite");
        },
        [this, &links](int, const TFavoriteLink& link) {
            links.push_back(link);
            auto* action = new TAction(this);
            action->SetActionList(actionListFavorite_);
            action->SetShortCut(link.ShortCut);
            action->OnExecute = [this](TObject* sender) { FavoriteActionExecute(sender); };
        });
    chrome_->SetFavoriteLinks(links);
}

void TMainForm::FavoriteActionExecute(TObject* sender) {
    auto* action = dynamic_cast<TAction*>(sender);
    if (!action) return;
    TFavorite favorite;
    if (FindFavoriteByShortCut(ShortCutToText(action->ShortCut()), favorite)) ApplyFavorite(favorite);
}

void TMainForm::dxNavBarFLinkClick(int position) {
    TFavorite favorite;
    if (FavoriteAt(position, favorite)) ApplyFavorite(favorite);
}

void TMainForm::ApplyFavorite(const TFavorite& favorite) {
    if (!FFileOpened) {
        Application->MessageBox(L"You must choose a file to apply this effect.", Application->Title(),
                                MB_OK | MB_ICONERROR);
        return;
    }
    if (editor_->GetPosition().GetLength() <= 0) {
        Application->MessageBox(L"Can not apply this effect. The file is empty.", Application->Title(),
                                MB_OK | MB_ICONERROR);
        return;
    }
    if (const TEffectRow* row = FindFavoriteEffect(favorite.Flag)) RunEffect(*row, &favorite);
}

void TMainForm::dxNavBarFItemEditFavClick() {
    if (!parts_.Dialogs.EditFavorites || !parts_.Dialogs.EditFavorites(this)) return;
    LoadShortcuts();
    LoadFavorites();
}
