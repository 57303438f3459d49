#include "app/chrome.h"

#include <algorithm>

#include "app/maincommands.h"

#include "imaging/PngImageList.h"
#include "imaging/PngSpeedButton.h"
#include "imaging/RzPrgres.h"
#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarCollns.h"
#include "platform/controls/buttons.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/graphics/gdiholders.h"
#include "platform/controls/menus.h"
#include "platform/graphics/resources.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"

namespace {

// A menu entry shows the caption of its place in the menu, not its action's,
// and otherwise follows the action (enabled, checked, visible, shortcut).
class TEntryMenuItem : public TMenuItem {
public:
    TEntryMenuItem(TComponent* owner, std::wstring caption) : TMenuItem(owner), entryCaption_(std::move(caption)) {
        SetCaption(entryCaption_);
    }

protected:
    void ActionChange(TObject* sender, bool checkDefaults) override {
        TMenuItem::ActionChange(sender, checkDefaults);
        SetCaption(entryCaption_);
    }

private:
    std::wstring entryCaption_;
};

// A zoom button shows its picture without a caption, also after a change
// of its action, which puts the action's caption into its clients.
class TZoomButton : public TPngSpeedButton {
public:
    explicit TZoomButton(TComponent* owner) : TPngSpeedButton(owner) {}

protected:
    void ActionChange(TObject* sender, bool checkDefaults) override {
        TPngSpeedButton::ActionChange(sender, checkDefaults);
        SetCaption(L"");
    }
};

// A separator shows only between two groups that each have a visible
// entry: never first, never last, never next to another separator, whatever
// entries the edition or the actions hide. Of the separators between two
// such groups the last one shows. Sub-menus are tidied too.
void TidySeparators(TMenuItem* parent) {
    TMenuItem* pending = nullptr;  // a separator waiting for a visible entry
    bool seen = false;             // a visible entry above
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* m = parent->Items(i);
        if (m->IsLine()) {
            if (pending) pending->SetVisible(false);
            pending = seen ? m : nullptr;
            if (!seen) m->SetVisible(false);
            continue;
        }
        if (m->Count() > 0) TidySeparators(m);
        if (!m->Visible()) continue;
        if (pending) pending->SetVisible(true);
        pending = nullptr;
        seen = true;
    }
    if (pending) pending->SetVisible(false);
}

// Brings every entry's action state up to date (as opening the menu does),
// then tidies the separators.
void UpdateAndTidy(TMenuItem* parent) {
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* m = parent->Items(i);
        m->InitiateAction();
        if (m->Count() > 0) UpdateAndTidy(m);
    }
    TidySeparators(parent);
}

constexpr int kStatusWidths1[] = {100, 100, 140, 140, 300};
constexpr int kStatusWidths2[] = {204, 140, 140, 400};

}  // namespace

void LoadPngResource(TPNGObject* png, const std::wstring& name) {
    try {
        std::string bytes = ResourceBytes(MainInstance(), name, RT_RCDATA);
        TMemoryStream stream;
        stream.Write(bytes.data(), static_cast<int>(bytes.size()));
        stream.SetPosition(0);
        TPNGObject loaded;
        loaded.LoadFromStream(&stream);
        png->Assign(&loaded);
    } catch (const Exception&) {
        png->ClearChunkList();
    }
}

// --- Recent files ---------------------------------------------------------------

void TRecentFiles::SetFiles(const std::vector<std::wstring>& files) {
    files_ = files;
    Changed();
}

void TRecentFiles::Add(const std::wstring& file) {
    auto it = std::find_if(files_.begin(), files_.end(), [&](const std::wstring& s) { return AnsiSameText(s, file); });
    if (it != files_.end()) {
        std::wstring existing = *it;
        files_.erase(it);
        files_.insert(files_.begin(), existing);
    } else {
        files_.insert(files_.begin(), file);
        if (capacity_ > 0)
            while (static_cast<int>(files_.size()) > capacity_) files_.pop_back();
    }
    Changed();
}

void TRecentFiles::Remove(const std::wstring& file) {
    auto it = std::find_if(files_.begin(), files_.end(), [&](const std::wstring& s) { return AnsiSameText(s, file); });
    if (it == files_.end()) return;
    files_.erase(it);
    Changed();
}

// --- The interim chrome -----------------------------------------------------------

TInterimChrome::TInterimChrome(TChromeHost host, bool nativeMenus) : host_(std::move(host)) {
    TCustomForm* form = host_.Form;

    // The menu bar.
    if (nativeMenus) {
        mainMenu_ = new TMainMenu(form);
        mainMenu_->SetName(L"MainMenu");
        for (const TBarMenu& menu : MainMenuComposition()) {
            auto* top = new TMenuItem(form);
            top->SetCaption(menu.Name);
            mainMenu_->Items()->Add(top);
            BuildEntries(top, menu.Entries, 0);
            // Opening the menu updates its entries' actions first, then this.
            top->OnClick = [top](TObject*) { TidySeparators(top); };
        }
        form->SetMenu(mainMenu_);
        TidyMenus();
        recent_.OnChange = [this] { RebuildRecentFiles(); };
    }

    // Toolbar items keep their state as data, and so do the buttons of the
    // command table (the companion tools', the buttons with handlers).
    for (const TBarMenu& bar : ToolbarComposition())
        for (const TBarEntry& e : bar.Entries)
            if (!e.Item.empty()) items_.emplace(e.Item, ItemState{});
    for (const TMainCommand& c : MainCommands())
        if (c.Item) items_.emplace(c.Item, ItemState{});

    // Status bars: dxStatusBar2 at the very bottom, dxStatusBar1 above it.
    status2_ = new TStatusBar(form);
    status2_->SetName(L"dxStatusBar2");
    status2_->SetAlign(alBottom);
    status2_->SetHeight(22);
    status2_->SetParent(form);
    for (int w : kStatusWidths2) status2_->Panels()->Add()->SetWidth(w);
    status1_ = new TStatusBar(form);
    status1_->SetName(L"dxStatusBar1");
    status1_->SetSizeGrip(false);
    status1_->SetAlign(alBottom);
    status1_->SetHeight(22);
    status1_->SetParent(form);
    for (int w : kStatusWidths1) status1_->Panels()->Add()->SetWidth(w);
    status2_->SetTop(form->ClientHeight());  // below status bar 1
    for (int bar = 1; bar <= 2; ++bar) {
        TStatusBar* sb = StatusBar(bar);
        auto panelAt = [sb](int x) {
            int right = 0;
            for (int i = 0; i < sb->Panels()->Count(); ++i) {
                right += sb->Panels()->Items(i)->Width();
                if (x < right) return i;
            }
            return sb->Panels()->Count() - 1;
        };
        sb->OnMouseUp = [this, bar, panelAt](TObject*, TMouseButton button, TShiftState, int x, int) {
            if (button == mbLeft && OnPanelClick) OnPanelClick(bar, panelAt(x));
        };
        sb->OnDblClick = [this, bar, sb, panelAt](TObject*) {
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(sb->Handle(), &p);
            if (OnPanelDblClick) OnPanelDblClick(bar, panelAt(p.x));
        };
    }

    // The command panel.
    TMainCommandPanel::THost panelHost;
    panelHost.Form = form;
    panelHost.FindAction = host_.FindAction;
    if (host_.FindHandler) panelHost.EditFavorites = host_.FindHandler(L"dxNavBarFItemEditFavClick");
    panelHost.FavoriteClick = [this](int position) {
        if (OnFavoriteLinkClick) OnFavoriteLinkClick(position);
    };
    panel_ = std::make_unique<TMainCommandPanel>(std::move(panelHost));

    // The zoom pictures: eight 16 x 16 PNG pictures, read inside one update
    // of the list so that its icons are made once.
    zoomImages_ = new TPngImageList(form);
    zoomImages_->SetName(L"PngImageListZoom");
    zoomImages_->PngImages()->BeginUpdate();
    {
        const TScopeGuard endUpdate([this] { zoomImages_->PngImages()->EndUpdate(); });
        for (int i = 0; i < 8; ++i) {
            std::wstring name = host_.ZoomPictureName ? host_.ZoomPictureName(i) : L"ZOOM" + std::to_wstring(i);
            LoadPngResource(zoomImages_->PngImages()->Add()->PngImage(), name);
        }
    }

    // Zoom buttons, 25 x 28 at x 0, 26, 53, 80, each bound to its action.
    const wchar_t* zoomActions[] = {L"ActionZoomIn", L"ActionZoomOut", L"ActionZoomToSelection", L"ActionZoomFull"};
    const wchar_t* zoomNames[] = {L"ButtonZoomIn", L"ButtonZoomOut", L"ButtonZoomSelection", L"ButtonZoomFull"};
    const int zoomLeft[] = {0, 26, 53, 80};
    for (int i = 0; i < 4; ++i) {
        auto* b = new TZoomButton(form);
        b->SetName(zoomNames[i]);
        b->SetFlat(true);
        b->SetBounds(zoomLeft[i], 0, 25, 28);
        if (host_.FindAction)
            if (TBasicAction* a = host_.FindAction(zoomActions[i])) b->SetAction(a);
        if (host_.ZoomButtonParent) b->SetParent(host_.ZoomButtonParent);
        zoom_[i] = b;
    }

    // Level meters: vertical gradient bars on black, red at the top of the
    // filled part and green at its bottom, without border or text; 20 x 246
    // as designed (the main window makes them 7 wide).
    for (int i = 0; i < 2; ++i) {
        auto* m = new TRzProgressBar(form);
        m->SetName(i == 0 ? L"LeftBar" : L"RightBar");
        m->SetBarStyle(bsGradient);
        m->SetGradientDirection(gdHorizontalEnd);
        m->SetBarColor(1314303);
        m->SetBarColorStop(1341440);
        m->SetBackColor(clBlack);
        m->SetBackColorStop(clBlack);
        m->SetBorderOuter(fsNone);
        m->SetThemeAware(false);
        m->SetShowPercent(false);
        m->SetBounds(0, 0, 20, 246);
        m->SetAlign(alRight);
        if (host_.MeterParent) m->SetParent(host_.MeterParent);
        meters_[i] = m;
    }
}

TInterimChrome::~TInterimChrome() = default;

void TInterimChrome::BuildEntries(TMenuItem* parent, const std::vector<TBarEntry>& entries, int depth) {
    TCustomForm* form = host_.Form;
    for (const TBarEntry& e : entries) {
        if (e.SeparatorBefore && parent->Count() > 0) {
            auto* line = new TMenuItem(form);
            line->SetCaption(L"-");
            parent->Add(line);
        }
        if (e.Command == L"dxBarMRUFiles") {
            // The recent files stand in place of this entry.
            auto* anchor = new TMenuItem(form);
            anchor->SetCaption(e.Caption);
            anchor->SetVisible(false);
            anchor->SetName(L"dxBarMRUFiles");
            parent->Add(anchor);
            recentHosts_.push_back(anchor);
            recentEntries_.emplace_back();
            continue;
        }
        // An entry without a caption of its own shows its command's.
        const std::wstring caption = e.Caption.empty() ? MainCommand(e.Command).Caption : e.Caption;
        auto* item = new TEntryMenuItem(form, caption);
        TBasicAction* action = host_.FindAction ? host_.FindAction(e.Command) : nullptr;
        std::function<void()> handler;
        if (!action && host_.FindHandler && !e.Command.empty()) handler = host_.FindHandler(e.Command);
        if (!e.DropDown.empty() && depth < 2) {
            // A drop-down entry becomes a sub-menu; its main part (when it
            // runs something) is the sub-menu's first entry.
            parent->Add(item);
            if (action || handler) {
                auto* main = new TEntryMenuItem(form, caption);
                if (action) main->SetAction(action);
                else main->OnClick = [handler](TObject*) { handler(); };
                item->Add(main);
                auto* line = new TMenuItem(form);
                line->SetCaption(L"-");
                item->Add(line);
            }
            if (const TBarMenu* drop = FindPopupComposition(e.DropDown)) BuildEntries(item, drop->Entries, depth + 1);
        } else {
            if (action) item->SetAction(action);
            else if (handler) item->OnClick = [handler](TObject*) { handler(); };
            parent->Add(item);
        }
        if (!e.Item.empty()) {
            items_.emplace(e.Item, ItemState{});
            itemEntries_.emplace(e.Item, item);
            SyncItem(e.Item);
        }
    }
}

// --- Bar items --------------------------------------------------------------

void TInterimChrome::SyncItem(const std::wstring& item) {
    auto it = items_.find(item);
    if (it == items_.end()) return;
    auto range = itemEntries_.equal_range(item);
    for (auto e = range.first; e != range.second; ++e) {
        TMenuItem* m = e->second;
        // Entries bound to an action follow the action; the item's own
        // state shows on handler entries and check buttons.
        if (!m->Action()) {
            m->SetEnabled(it->second.enabled);
            m->SetVisible(it->second.visible);
        }
        if (it->second.down != m->Checked() && !m->Action()) m->SetChecked(it->second.down);
    }
    TidyMenus();
}

void TInterimChrome::TidyMenus() {
    if (mainMenu_) TidySeparators(mainMenu_->Items());
    for (const auto& [name, popup] : popups_) TidySeparators(popup->Items());
}

void TInterimChrome::SetButtonDown(const std::wstring& item, bool down) {
    items_[item].down = down;
    // Within a group, pressing one releases the other.
    if (down && item == L"dxBarButtonBarOntheLeft") items_[L"dxBarButtonBarOntheRight"].down = false;
    if (down && item == L"dxBarButtonBarOntheRight") items_[L"dxBarButtonBarOntheLeft"].down = false;
    SyncItem(item);
}

bool TInterimChrome::ButtonDown(const std::wstring& item) const {
    auto it = items_.find(item);
    return it != items_.end() && it->second.down;
}

void TInterimChrome::SetItemEnabled(const std::wstring& item, bool enabled) {
    items_[item].enabled = enabled;
    SyncItem(item);
}

bool TInterimChrome::ItemEnabled(const std::wstring& item) const {
    auto it = items_.find(item);
    return it == items_.end() || it->second.enabled;
}

void TInterimChrome::SetItemVisible(const std::wstring& item, bool visible) {
    items_[item].visible = visible;
    SyncItem(item);
}

bool TInterimChrome::ItemVisible(const std::wstring& item) const {
    auto it = items_.find(item);
    return it == items_.end() || it->second.visible;
}

// --- Popups -------------------------------------------------------------------

TPopupMenu* TInterimChrome::PopupMenuOf(const std::wstring& name) {
    auto it = popups_.find(name);
    if (it != popups_.end()) return it->second;
    const TBarMenu* composition = FindPopupComposition(name);
    if (!composition) return nullptr;
    auto* popup = new TPopupMenu(host_.Form);
    BuildEntries(popup->Items(), composition->Entries, 1);
    popups_[name] = popup;
    TidySeparators(popup->Items());
    return popup;
}

void TInterimChrome::Popup(const std::wstring& menu, int x, int y) {
    const bool show = RecordPopup(menu, x, y);
    TPopupMenu* popup = PopupMenuOf(menu);
    if (popup) UpdateAndTidy(popup->Items());
    if (popup && show) {
        ReleaseCapture();
        popup->Popup(x, y);
    }
}

void TInterimChrome::PopupFromCursorPos(const std::wstring& menu) {
    POINT p{};
    GetCursorPos(&p);
    Popup(menu, p.x, p.y);
}

// --- Recent files -------------------------------------------------------------

void TInterimChrome::RebuildRecentFiles() {
    // The entries after each anchor are kept and reused (a click may be
    // running in one of them while the list changes); the surplus hides.
    const std::vector<std::wstring>& files = recent_.Files();
    for (std::size_t h = 0; h < recentHosts_.size(); ++h) {
        TMenuItem* anchor = recentHosts_[h];
        TMenuItem* parent = anchor->Parent();
        if (!parent) continue;
        std::vector<TMenuItem*>& entries = recentEntries_[h];
        while (entries.size() < files.size()) {
            auto* entry = new TMenuItem(host_.Form);
            const std::size_t index = entries.size();
            entry->OnClick = [this, index](TObject*) {
                if (index < recent_.Files().size() && OnRecentFileClick) {
                    std::wstring file = recent_.Files()[index];
                    OnRecentFileClick(file);
                }
            };
            parent->Insert(parent->IndexOf(anchor) + 1 + static_cast<int>(index), entry);
            entries.push_back(entry);
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const bool used = i < files.size();
            entries[i]->SetVisible(used);
            entries[i]->SetCaption(used ? L"&" + std::to_wstring(i + 1) + L" " + files[i] : L"");
        }
    }
    TidyMenus();
}

// --- Status bars --------------------------------------------------------------

void TInterimChrome::SetPanelText(int bar, int panel, const std::wstring& text) {
    TStatusBar* sb = StatusBar(bar);
    if (!sb || panel < 0 || panel >= sb->Panels()->Count()) return;
    if (sb->Panels()->Items(panel)->Text() != text) sb->Panels()->Items(panel)->SetText(text);
}

void TInterimChrome::FitPanel(int bar, int panel, const std::vector<std::wstring>& texts) {
    TStatusBar* sb = StatusBar(bar);
    if (!sb || panel < 0 || panel >= sb->Panels()->Count()) return;
    // Measured with the font the bar draws with.
    const HWND window = sb->Handle();
    TWindowDC dc(window);
    const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0));
    TSelectObject select(dc.Get(), font ? font : GetStockObject(DEFAULT_GUI_FONT));
    int widest = 0;
    for (const std::wstring& text : texts) {
        SIZE size{};
        GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    // Around the text: the part's edges, its text inset and the gap to the
    // next part.
    constexpr int kPadding = 12;
    sb->Panels()->Items(panel)->SetWidth(widest + kPadding);
}

std::wstring TInterimChrome::PanelText(int bar, int panel) const {
    TStatusBar* sb = StatusBar(bar);
    if (!sb || panel < 0 || panel >= sb->Panels()->Count()) return L"";
    return sb->Panels()->Items(panel)->Text();
}

// --- Command panel ------------------------------------------------------------

void TInterimChrome::SetCommandPanelVisible(bool visible) { panel_->SetVisible(visible); }
bool TInterimChrome::CommandPanelVisible() const { return panel_->Visible(); }
void TInterimChrome::SetCommandPanelLeft(bool left) { panel_->SetLeft(left); }
bool TInterimChrome::CommandPanelLeft() const { return panel_->Left(); }

// --- Small controls -----------------------------------------------------------

void TInterimChrome::SetZoomButtonImage(int button, int image) {
    if (button < 0 || button > 3) return;
    zoomImage_[button] = image;
    zoom_[button]->SetCaption(L"");
    TPngImageCollectionItem* item = zoomImages_->PngImages()->GetItem(image);
    zoom_[button]->SetPngImage(item ? item->PngImage() : nullptr);
}

int TInterimChrome::ZoomButtonImage(int button) const {
    return button < 0 || button > 3 ? -1 : zoomImage_[button];
}

// The bar draws 100 and more as full, so the percent goes to it as it is;
// only a value past the 16-bit Percent is held at its limits (never
// wrapped).
void TInterimChrome::SetMeterPercent(int meter, int percent) {
    if (meter < 0 || meter > 1) return;
    meters_[meter]->SetPercent(static_cast<std::uint16_t>(std::clamp(percent, 0, 65535)));
}

int TInterimChrome::MeterPercent(int meter) const { return meter < 0 || meter > 1 ? 0 : meters_[meter]->Percent(); }

const wchar_t* const TInterimChrome::EditFavoritesCaption = MainCommand(L"dxNavBarFItemEditFavClick").Caption;

bool TInterimChrome::ClickEditFavorites() {
    if (!host_.FindHandler || !host_.FindHandler(L"dxNavBarFItemEditFavClick")) return false;
    TdxNavBarGroup* group = panel_->Favorites()->Groups()->Items(1);
    panel_->Favorites()->ClickLink(group->Link(0));
    return true;
}

void TInterimChrome::ClickFavoriteLink(int position) {
    TdxNavBarGroup* links = panel_->FavoritesLinks();
    if (position < 0 || position >= links->LinkCount()) return;
    panel_->Favorites()->ClickLink(links->Link(position));
}
