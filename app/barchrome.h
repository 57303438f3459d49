// The main window's chrome with its menus and toolbars on the bar manager:
// the menu bar "MainMenu", the toolbars "File", "Effect" and "Transport",
// the eight popup menus and the recent-files item are bars, items and
// links of one TdxBarManager, built from the places of the command table's
// rows (app/mainmenus.h, app/maincommands.h) and bound to the window's
// commands. The
// two status bars are TdxStatusBars in the Office11 look. The command
// panel, the zoom buttons and the level meters are built by the base
// class (app/chrome.h).
//
// The manager is made inside the window's loading bracket: its Loaded (at
// the end of the bracket) keeps the designed layout and then reads the
// user's layout from the registry; the owner window's WM_DESTROY, as the
// program's end destroys the window, writes it back (StoreLayout, when the
// session ends first). The status bars are made in the same bracket, so
// their Loaded lays them out.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/chrome.h"
#include "app/mainmenus.h"

class TdxBar;
class TdxBarButton;
class TdxBarItem;
class TdxBarItemLinks;
class TdxBarMRUListItem;
class TdxBarManager;
class TdxBarPopupMenu;
class TdxBarSubItem;
class TdxStatusBar;
class TImageList;

class TBarChrome : public TPanelMeterZoomChrome {
public:
    explicit TBarChrome(TChromeHost host);
    ~TBarChrome() override;

    // --- IMainChrome: the bar half ---
    void SetButtonDown(const std::wstring& item, bool down) override;
    bool ButtonDown(const std::wstring& item) const override;
    void SetItemEnabled(const std::wstring& item, bool enabled) override;
    bool ItemEnabled(const std::wstring& item) const override;
    void SetItemVisible(const std::wstring& item, bool visible) override;
    bool ItemVisible(const std::wstring& item) const override;
    // Records the popup (LastPopup, LastPopupPoint) and, unless popups are
    // only recorded, shows the bar popup menu there. A name that is no
    // popup menu does nothing.
    void Popup(const std::wstring& menu, int x, int y) override;

    // --- IMainChrome: the status bars ---
    // Panel texts through the panels of the bar (a bar or panel it does not
    // have: nothing, and an empty text).
    void SetPanelText(int bar, int panel, const std::wstring& text) override;
    std::wstring PanelText(int bar, int panel) const override;
    // Width and MinWidth together become what the widest text needs in the
    // panel's font: its text margins and its border under the bar's
    // painter, less what the bar adds to a panel for its bevel.
    void FitPanel(int bar, int panel, const std::vector<std::wstring>& texts) override;

    // --- IMainChrome: the recent files, kept as the Items of the File
    // menu's recent-files item (dxBarMRUFiles) and changed through its
    // AddItem and RemoveItem with no object ---
    std::vector<std::wstring> RecentFiles() const override;
    void SetRecentFiles(const std::vector<std::wstring>& files) override;
    void AddRecentFile(const std::wstring& file) override;
    void RemoveRecentFile(const std::wstring& file) override;
    int RecentFilesCapacity() const override;
    void SetRecentFilesCapacity(int count) override;

    // --- IMainChrome: the manager's StoreLayout ---
    void StoreLayout() override;

    // --- For tests ---
    TdxBarManager* Manager() const { return manager_; }
    // nil when the manager has no bar of that caption.
    TdxBar* Bar(const std::wstring& caption) const;
    // The popup menu component of that name; nil when there is none.
    TdxBarPopupMenu* PopupMenu(const std::wstring& name) const;
    // The item of that name; nil when there is none.
    TdxBarItem* Item(const std::wstring& name) const;
    TdxBarMRUListItem* RecentFilesItem() const { return recentItem_; }
    TImageList* SmallImages() const { return small_; }
    TImageList* LargeImages() const { return large_; }
    // dxStatusBar1 (bar 1) or dxStatusBar2 (bar 2); nil for another number.
    TdxStatusBar* StatusBar(int bar) const;

    // The registry key of the bar layout, under the current user.
    static const wchar_t* const RegistryPath;
    // The categories of the items, in order.
    static const std::vector<std::wstring>& CategoryNames();
private:
    // The toolbar of that name; raises Exception when there is none.
    const TBarMenu& Toolbar(const std::wstring& name) const;
    // The item of an entry, made on its first place with the category of
    // that place.
    TdxBarItem* ItemOf(const TBarEntry& entry, int category);
    void AddLinks(TdxBarItemLinks* links, const std::vector<TBarEntry>& entries, int category);
    void LoadGlyphs();
    // The two bars with their designed panels; every panel's click and
    // double click reach OnPanelClick and OnPanelDblClick.
    void BuildStatusBars();

    const TMainBars bars_;
    TdxBarManager* manager_ = nullptr;
    TImageList* small_ = nullptr;
    TImageList* large_ = nullptr;
    std::map<std::wstring, TdxBarPopupMenu*> popups_;
    std::map<std::wstring, TdxBarItem*> items_;
    // The glyphs of the toolbars' commands, by name: the index in both image
    // lists.
    std::map<std::wstring, int> glyphs_;
    TdxBarMRUListItem* recentItem_ = nullptr;
    TdxStatusBar* status1_ = nullptr;
    TdxStatusBar* status2_ = nullptr;
};
