// The main window's chrome: menus, toolbars, popup menus, status bars, the
// command panel, the level meters and the zoom buttons. The main window
// reaches all of them only through IMainChrome, the services it needs of
// the bar manager, the status bar, the navigation bar and the small
// controls. TPanelMeterZoomChrome builds the parts that are not bars (the
// command panel's navigation bars, the level meters and the zoom buttons);
// the bar chrome (app/barchrome.h) derives from it and adds the menus,
// toolbars and popup menus on the bar manager and the two status bars.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "appmodel/favoritesfile.h"
#include "app/commandpanel.h"

class TBasicAction;
class TCustomForm;
struct TMainCommand;
class TPanel;
class TPNGObject;
class TPngImageList;
class TPngSpeedButton;
class TRzProgressBar;
class TWinControl;


// Reads the PNG picture stored as RCDATA resource name of the program into
// png; a missing or damaged resource leaves png empty (a button then shows
// no glyph).
void LoadPngResource(TPNGObject* png, const std::wstring& name);

class IMainChrome {
public:
    virtual ~IMainChrome() = default;

    // --- Bar items (by item name, e.g. "dxBarButtonShowCommandBar") ---
    virtual void SetButtonDown(const std::wstring& item, bool down) = 0;
    virtual bool ButtonDown(const std::wstring& item) const = 0;
    virtual void SetItemEnabled(const std::wstring& item, bool enabled) = 0;
    virtual bool ItemEnabled(const std::wstring& item) const = 0;
    virtual void SetItemVisible(const std::wstring& item, bool visible) = 0;
    virtual bool ItemVisible(const std::wstring& item) const = 0;

    // --- Popup menus (by component name) ---
    // Shows the menu with its top-left corner at the screen point.
    virtual void Popup(const std::wstring& menu, int x, int y) = 0;
    virtual void PopupFromCursorPos(const std::wstring& menu) = 0;

    // --- Recent files (dxBarMRUFiles): full paths, newest first ---
    virtual std::vector<std::wstring> RecentFiles() const = 0;
    // Replaces the list as it stands (entries beyond the capacity stay
    // until the next addition; the start-up reads no more than the
    // capacity).
    virtual void SetRecentFiles(const std::vector<std::wstring>& files) = 0;
    // An entry already there (case ignored) moves to the top; otherwise the
    // text goes on top and the list is trimmed to the capacity.
    virtual void AddRecentFile(const std::wstring& file) = 0;
    // Deletes the entry (case ignored); nothing when there is none. An
    // empty text names no path: it deletes the first entry carrying no
    // object, which is every entry, so a caller holding a path that may be
    // empty checks it first.
    virtual void RemoveRecentFile(const std::wstring& file) = 0;
    // At most this many entries after an addition; 0: no limit.
    virtual int RecentFilesCapacity() const = 0;
    virtual void SetRecentFilesCapacity(int count) = 0;
    std::function<void(const std::wstring& file)> OnRecentFileClick;

    // --- Status bars: bar 1 (dxStatusBar1) or 2 (dxStatusBar2) ---
    virtual void SetPanelText(int bar, int panel, const std::wstring& text) = 0;
    virtual std::wstring PanelText(int bar, int panel) const = 0;
    // Makes the panel as wide as the widest of the texts needs in the
    // panel's font (the last panel of a bar takes the rest of the bar).
    virtual void FitPanel(int bar, int panel, const std::vector<std::wstring>& texts) = 0;
    std::function<void(int bar, int panel)> OnPanelClick;
    std::function<void(int bar, int panel)> OnPanelDblClick;

    // --- Command panel (dxNavBarQuick and its inner bars) ---
    virtual void SetCommandPanelVisible(bool visible) = 0;
    virtual bool CommandPanelVisible() const = 0;
    virtual void SetCommandPanelLeft(bool left) = 0;
    virtual bool CommandPanelLeft() const = 0;
    // -1 when no group is active; an index naming no group is ignored.
    virtual int ActiveGroupIndex() const = 0;
    virtual void SetActiveGroupIndex(int index) = 0;
    virtual int GroupCount() const = 0;
    // The font name of every default style but the drop-target group's.
    virtual void SetCommandPanelFont(const std::wstring& name) = 0;
    virtual std::wstring CommandPanelFont() const = 0;
    // Quick Edit: groups by caption ("Files", "Edit", ...), items by action.
    virtual void SetQuickGroupVisible(const std::wstring& group, bool visible) = 0;
    virtual bool QuickGroupVisible(const std::wstring& group) const = 0;
    virtual void SetQuickItemVisible(const std::wstring& action, bool visible) = 0;
    virtual bool QuickItemVisible(const std::wstring& action) const = 0;
    // The Favorites group's links, in order. A click on a link whose item
    // has neither a click handler nor an action (every favorite's link)
    // raises OnFavoriteLinkClick with the link's position in its group.
    virtual void SetFavoriteLinks(const std::vector<TFavoriteLink>& links) = 0;
    virtual std::vector<TFavoriteLink> FavoriteLinks() const = 0;
    std::function<void(int position)> OnFavoriteLinkClick;

    // --- Small controls ---
    // Zoom buttons 0 In, 1 Out, 2 To Selection, 3 Full: image index of the
    // zoom image list (-1 none); the button shows that item's picture (none
    // for an index without an item) and no caption.
    virtual void SetZoomButtonImage(int button, int image) = 0;
    virtual int ZoomButtonImage(int button) const = 0;
    // Level meters 0 left, 1 right; 100 or more draws full.
    virtual void SetMeterPercent(int meter, int percent) = 0;
    virtual int MeterPercent(int meter) const = 0;

    // --- The end of the program ---
    // Keeps the bars' layout now, as the window's destruction does, for an
    // end that never reaches the destruction (the session ending); the
    // layout is kept once, so the destruction after it keeps nothing more.
    virtual void StoreLayout() = 0;
};

// What the chrome needs of the main window to build itself.
struct TChromeHost {
    TCustomForm* Form = nullptr;
    // The place of the command panel, the zoom buttons and the meters.
    TWinControl* ZoomButtonParent = nullptr;
    TWinControl* MeterParent = nullptr;
    std::function<TBasicAction*(const std::wstring& name)> FindAction;
    // Click handlers of bar buttons without an action, by handler name.
    std::function<std::function<void()>(const std::wstring& name)> FindHandler;
    // The name of the PNG resource (RCDATA) of item 0 .. 7 of the zoom
    // image list; empty: "ZOOM<item>".
    std::function<std::wstring(int item)> ZoomPictureName;
    // The command table whose places the chrome builds; empty: the main
    // window's (MainCommands()).
    std::span<const TMainCommand> Commands;
};

// The parts of the chrome that are not bars: the two
// level meters (gradient progress bars on black), four PNG speed buttons
// with the PNG image list of their pictures, the command panel's navigation
// bars (TMainCommandPanel). The bar items (the recent-files item among
// them), the popup menus and the status bars are left to the chrome that
// derives from it.
class TPanelMeterZoomChrome : public IMainChrome {
public:
    ~TPanelMeterZoomChrome() override;

    void PopupFromCursorPos(const std::wstring& menu) override;

    void SetCommandPanelVisible(bool visible) override;
    bool CommandPanelVisible() const override;
    void SetCommandPanelLeft(bool left) override;
    bool CommandPanelLeft() const override;
    int ActiveGroupIndex() const override { return panel_->ActiveGroupIndex(); }
    void SetActiveGroupIndex(int index) override { panel_->SetActiveGroupIndex(index); }
    int GroupCount() const override { return panel_->GroupCount(); }
    void SetCommandPanelFont(const std::wstring& name) override { panel_->SetFont(name); }
    std::wstring CommandPanelFont() const override { return panel_->Font(); }
    void SetQuickGroupVisible(const std::wstring& group, bool visible) override {
        panel_->SetQuickGroupVisible(group, visible);
    }
    bool QuickGroupVisible(const std::wstring& group) const override { return panel_->QuickGroupVisible(group); }
    void SetQuickItemVisible(const std::wstring& action, bool visible) override {
        panel_->SetQuickItemVisible(action, visible);
    }
    bool QuickItemVisible(const std::wstring& action) const override { return panel_->QuickItemVisible(action); }
    void SetFavoriteLinks(const std::vector<TFavoriteLink>& links) override { panel_->SetFavoriteLinks(links); }
    std::vector<TFavoriteLink> FavoriteLinks() const override { return panel_->FavoriteLinks(); }

    void SetZoomButtonImage(int button, int image) override;
    int ZoomButtonImage(int button) const override;
    void SetMeterPercent(int meter, int percent) override;
    int MeterPercent(int meter) const override;

    // No bars: nothing to keep.
    void StoreLayout() override {}

    // --- For tests and the main window ---
    TMainCommandPanel& CommandPanel() const { return *panel_; }
    TPngSpeedButton* ZoomButton(int button) const { return zoom_[button]; }
    // Level meter 0 (LeftBar) or 1 (RightBar).
    TRzProgressBar* Meter(int meter) const { return meters_[meter]; }
    // PngImageListZoom: eight 16 x 16 pictures, read from the program's
    // resources (a missing or damaged one leaves its item's picture empty).
    TPngImageList* ZoomImages() const { return zoomImages_; }
    // The last popup shown: its name and screen point.
    const std::wstring& LastPopup() const { return lastPopup_; }
    POINT LastPopupPoint() const { return lastPopupPoint_; }
    // Whether popups are only recorded (tests) or shown (the program).
    void SetShowPopups(bool show) { showPopups_ = show; }
    // A click on the Favorites group's link at position, through the bar:
    // the links carry no handler or action, so the click reaches
    // OnFavoriteLinkClick; a position the group has no link at does
    // nothing.
    void ClickFavoriteLink(int position);
    // The panel's "Edit Favorites..." item. It sits in a group of its own
    // below the Favorites group, so the links' reload neither drops it nor
    // moves a favorite's position; its click runs the main window's handler
    // dxNavBarFItemEditFavClick (false when the window has none). The
    // click goes through the bar.
    static const wchar_t* const EditFavoritesCaption;
    bool ClickEditFavorites();

protected:
    explicit TPanelMeterZoomChrome(TChromeHost host);
    const TChromeHost& Host() const { return host_; }
    // The host's command table, or the main window's.
    std::span<const TMainCommand> Commands() const;
    // Records the popup and its point; true when it is to be shown.
    bool RecordPopup(const std::wstring& menu, int x, int y) {
        lastPopup_ = menu;
        lastPopupPoint_ = POINT{x, y};
        return showPopups_;
    }

private:
    TChromeHost host_;
    std::unique_ptr<TMainCommandPanel> panel_;
    TRzProgressBar* meters_[2] = {nullptr, nullptr};
    TPngImageList* zoomImages_ = nullptr;
    TPngSpeedButton* zoom_[4] = {nullptr, nullptr, nullptr, nullptr};
    int zoomImage_[4] = {-1, -1, -1, -1};

    std::wstring lastPopup_;
    POINT lastPopupPoint_{};
    bool showPopups_ = true;
};
