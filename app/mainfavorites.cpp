// The main window's side of the favorites and shortcut files: the defaults
// written on first run, the shortcuts applied to the action list, and the
// favorites shown as the links of the command panel's Favorites group.
#include "appmodel/favoritesfile.h"
#include "app/mainform.h"
#include "appmodel/shortcutsfile.h"
#include "platform/controls/actnlist.h"

void TMainForm::WriteDefaultFavoritesFile() { WriteDefaultFavorites(); }

void TMainForm::LoadShortcutsAndFavorites() {
    WriteDefaultShortcuts();
    LoadShortcuts(*actionList_);
    std::vector<TFavoriteLink> links;
    LoadFavorites([&links] { links.clear(); },
                  [&links](int, const TFavoriteLink& link) { links.push_back(link); });
    chrome_->SetFavoriteLinks(links);
}
