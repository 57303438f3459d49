// The main window's command panel: dxNavBarQuick (the navigation pane,
// view 13) with the groups "&Favorites" and "&Quick Edit", each showing a
// group control that an inner explorer bar (view 16) fills: dxNavBarF with
// the favorites' links and, in a captionless group below them, the item
// "Edit Favorites...", and dxNavBarEdit with the Quick Edit groups, whose
// items are bound to the main window's actions. Everything is owned by the
// form; the panel is built inside the form's loading bracket when the form
// is loading.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "appmodel/favoritesfile.h"

class TBasicAction;
class TCustomForm;
class TdxNavBar;
class TdxNavBarGroup;
class TdxNavBarItem;
struct TMainCommand;

class TMainCommandPanel {
public:
    struct THost {
        TCustomForm* Form = nullptr;
        std::function<TBasicAction*(const std::wstring& name)> FindAction;
        // The click of "Edit Favorites..." (none: the item does nothing).
        std::function<void()> EditFavorites;
        // A click on the favorite link at position in its group.
        std::function<void(int position)> FavoriteClick;
        // The command table whose Quick Edit places the panel shows.
        std::span<const TMainCommand> Commands;
    };
    explicit TMainCommandPanel(THost host);
    TMainCommandPanel(const TMainCommandPanel&) = delete;
    TMainCommandPanel& operator=(const TMainCommandPanel&) = delete;

    void SetVisible(bool visible);
    bool Visible() const;
    void SetLeft(bool left);
    bool Left() const;
    int ActiveGroupIndex() const;
    // An index naming no group is ignored.
    void SetActiveGroupIndex(int index);
    int GroupCount() const;
    // Every default style of dxNavBarEdit but the drop-target group's.
    void SetFont(const std::wstring& name);
    std::wstring Font() const;
    void SetQuickGroupVisible(const std::wstring& caption, bool visible);
    bool QuickGroupVisible(const std::wstring& caption) const;
    void SetQuickItemVisible(const std::wstring& action, bool visible);
    bool QuickItemVisible(const std::wstring& action) const;
    // Clears the Favorites group's links, frees the items that only those
    // links showed, and adds one new item and link per favorite.
    void SetFavoriteLinks(const std::vector<TFavoriteLink>& links);
    std::vector<TFavoriteLink> FavoriteLinks() const;

    TdxNavBar* Quick() const { return quick_; }
    TdxNavBar* Favorites() const { return favorites_; }
    TdxNavBar* Edit() const { return edit_; }
    TdxNavBarGroup* FavoritesLinks() const { return favoritesLinks_; }
    TdxNavBarItem* EditFavoritesItem() const { return editFavorites_; }
    // The Quick Edit item bound to the action of that name, or nullptr.
    TdxNavBarItem* QuickItem(const std::wstring& action) const;
    TdxNavBarGroup* QuickGroup(const std::wstring& caption) const;

private:
    THost host_;
    TdxNavBar* quick_ = nullptr;
    TdxNavBar* favorites_ = nullptr;
    TdxNavBar* edit_ = nullptr;
    TdxNavBarGroup* favoritesLinks_ = nullptr;
    TdxNavBarItem* editFavorites_ = nullptr;
    std::vector<TShortCut> shortCuts_;
};
