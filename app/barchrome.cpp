#include "app/barchrome.h"

#include <algorithm>
#include <cwchar>
#include <map>

#include "app/maincommands.h"
#include "app/mainmenus.h"
#include "app/splashform.h"

#include "platform/controls/actnlist.h"
#include "platform/controls/forms.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "platform/graphics/resources.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/barsext/items/dxBarExtItems.h"
#include "ui/barsext/statusbar/dxStatusBar.h"
#include "ui/barsext/statusbar/dxStatusBarPainters.h"
#include "ui/foundation/painters/cxLookAndFeels.h"

namespace {

// The categories, as the items are sorted into them.
enum TCategory { catFile, catEditing, catEffect, catTransport, catView, catTools, catOptions, catBookmark, catHelp,
                 catMenu, catToolbar };

// The category of the items that first stand in a menu of the menu bar.
int MenuCategory(const std::wstring& menu) {
    static const std::map<std::wstring, int> categories = {
        {L"&File", catFile},           {L"&Edit", catEditing},      {L"&Effect", catEffect},
        {L"&Noise Reduction", catEffect}, {L"&Transport", catTransport}, {L"&View", catView},
        {L"&Analyze", catTools},       {L"&Tools", catTools},       {L"&Options", catOptions},
        {L"&Bookmark", catBookmark},   {L"&Help", catHelp}};
    auto it = categories.find(menu);
    return it == categories.end() ? catToolbar : it->second;
}

// The glyph resources of a glyph: "BARGLYPH16_" or "BARGLYPH32_" and the
// glyph's name (assets/make_bar_glyphs.py).
std::wstring GlyphResource(int size, const std::wstring& glyph) {
    return L"BARGLYPH" + std::to_wstring(size) + L"_" + glyph;
}

// Reads a 32-bit bitmap resource with its alpha channel; false when the
// program has none of that name. The files keep each pixel's colour apart
// from its alpha; the image lists' pictures are blended by the system's
// alpha blend, which takes colours already multiplied by their alpha (a
// colour above its alpha runs over into the next channel: a greyed glyph
// came out in hard black and white), so they are multiplied here.
bool LoadGlyph(TBitmap* bitmap, const std::wstring& name) {
    if (!FindResourceW(MainInstance(), name.c_str(), RT_BITMAP)) return false;
    try {
        bitmap->LoadFromResourceName(MainInstance(), name);
    } catch (const Exception&) {
        return false;
    }
    if (bitmap->Width() <= 0) return false;
    if (bitmap->PixelFormat() == pf32bit)
        for (int row = 0; row < bitmap->Height(); ++row)
            PremultiplyAlpha(static_cast<std::uint8_t*>(bitmap->ScanLine(row)),
                             static_cast<std::size_t>(bitmap->Width()));
    return true;
}

// The designed panels of the two status bars: caption and width; the last
// panel of each bar (width 0) keeps its defaults and takes the rest.
struct TDesignedPanel {
    const wchar_t* Text;
    int Width;
};
const std::vector<TDesignedPanel> kStatusPanels1 = {
    {L"Channel", 100}, {L"Length", 100}, {L"View Start", 140}, {L"View End", 140}, {L"", 0}};
const std::vector<TDesignedPanel> kStatusPanels2 = {
    {L"Modified", 204}, {L"Select Start", 140}, {L"Select End", 140}, {L"Format Description", 0}};

// A text panel draws its text this far in from either side of its inside.
constexpr int kPanelTextInset = 2;

TImageList* NewImageList(TComponent* owner, const wchar_t* name, int size) {
    auto* list = new TImageList(owner);
    list->SetName(name);
    list->SetColorDepth(cd32Bit);
    list->SetSize(size, size);
    list->SetMasked(false);
    return list;
}

}  // namespace

const wchar_t* const TBarChrome::RegistryPath = L"\\Software\\vi20120118\\";

const std::vector<std::wstring>& TBarChrome::CategoryNames() {
    static const std::vector<std::wstring> names = {L"File", L"Editing", L"Effect",   L"Transport",
                                                    L"View", L"Tools",   L"Options",  L"Bookmark",
                                                    L"Help", L"Menu",    L"Toolbar"};
    return names;
}

TBarChrome::TBarChrome(TChromeHost host)
    : TPanelMeterZoomChrome(std::move(host)), bars_(ComposeMainBars(Commands())) {
    TCustomForm* form = Host().Form;

    manager_ = new TdxBarManager(form);
    manager_->SetName(L"dxBarManager");
    manager_->SetStyle(bmsOffice11);
    manager_->LookAndFeel()->SetKind(lfOffice11);
    manager_->SetMenuAnimations(maFade);
    manager_->SetShowShortCutInHint(true);
    manager_->SetUseSystemFont(false);
    {
        TFont font;
        font.SetName(L"Tahoma");
        font.SetSize(8);
        manager_->SetFont(&font);
    }
    // The manager's dock sites first in the window's alignment, so that each
    // stays at the window's edge: the command panel, made earlier, stands
    // inside the left or right site, never outside it.
    for (TdxBarDockingStyle style : {dsBottom, dsRight, dsTop, dsLeft})
        if (TdxDockControl* site = manager_->Bars()->GetDockControl(style)) site->SendToBack();
    manager_->SetStoreInRegistry(true);
    manager_->SetRegistryPath(RegistryPath);
    manager_->Categories()->Clear();
    for (const std::wstring& name : CategoryNames()) manager_->Categories()->Add(name);

    small_ = NewImageList(form, L"ImageList16", 16);
    large_ = NewImageList(form, L"ImageList32", 32);
    LoadGlyphs();
    manager_->ImageOptions()->SetImageList(TdxBarImageOptions::ilImages, small_);
    manager_->ImageOptions()->SetImageList(TdxBarImageOptions::ilLarge, large_);

    // The popup menus first: the drop-down buttons name them.
    for (const TBarMenu& menu : bars_.Popups) {
        auto* popup = new TdxBarPopupMenu(form);
        popup->SetName(menu.Name);
        popup->SetUseRecentItems(menu.Name == L"dxRibbonPopupMenuEffect");
        popups_[menu.Name] = popup;
    }

    // The menu bar: its menus are sub-items, and each item takes the
    // category of the menu it first stands in.
    TdxBar* menuBar = manager_->Bars()->AddBar();
    menuBar->SetCaption(L"MainMenu");
    menuBar->SetIsMainMenu(true);
    menuBar->SetDockingStyle(dsTop);
    menuBar->SetRow(0);
    menuBar->SetAllowClose(false);
    menuBar->SetVisible(true);
    for (const TBarMenu& menu : bars_.Menus) {
        auto* sub = new TdxBarSubItem(form);
        std::wstring stem = menu.Name;
        std::erase_if(stem, [](wchar_t c) { return c == L'&' || c == L' '; });
        sub->SetName(L"dxBarSubItem" + stem);
        sub->SetCaption(menu.Name);
        sub->SetCategory(catMenu);
        items_[sub->Name()] = sub;
        menuBar->ItemLinks()->AddItem(sub);
        AddLinks(sub->ItemLinks(), menu.Entries, MenuCategory(menu.Name));
    }

    // The toolbars: "File" of large buttons in row 1, "Effect" and
    // "Transport" side by side in row 2.
    struct TPlace {
        const wchar_t* Name;
        int Row;
        int Left;
    };
    for (const TPlace& place : {TPlace{L"File", 1, 0}, TPlace{L"Effect", 2, 0}, TPlace{L"Transport", 2, 697}}) {
        TdxBar* bar = manager_->Bars()->AddBar();
        bar->SetCaption(place.Name);
        bar->SetDockingStyle(dsTop);
        bar->SetRow(place.Row);
        bar->SetDockedLeft(place.Left);
        bar->SetVisible(true);
        AddLinks(bar->ItemLinks(), Toolbar(place.Name).Entries, catToolbar);
    }

    for (const TBarMenu& menu : bars_.Popups) AddLinks(popups_[menu.Name]->ItemLinks(), menu.Entries, catToolbar);

    BuildStatusBars();
}

void TBarChrome::BuildStatusBars() {
    TCustomForm* form = Host().Form;
    // dxStatusBar2 is made first and placed below everything, so that it
    // takes the window's bottom edge (and its corner, with the grip) and
    // dxStatusBar1 stands above it.
    const auto make = [&](const wchar_t* name, const std::vector<TDesignedPanel>& panels, int bar) {
        auto* sb = new TdxStatusBar(form);
        sb->SetName(name);
        sb->SetAlign(alBottom);
        sb->SetHeight(22);
        sb->SetPaintStyle(stpsOffice11);
        sb->LookAndFeel()->SetKind(lfOffice11);
        sb->Font()->SetName(L"Tahoma");
        sb->Font()->SetHeight(-11);
        for (std::size_t i = 0; i < panels.size(); ++i) {
            TdxStatusBarPanel* panel = sb->Panels()->Add();
            // Made while the window loads, a panel gets its style as a
            // stored design gives it: by class.
            panel->SetPanelStyleClass(TdxStatusBarTextPanelStyle::StaticClass());
            panel->SetText(panels[i].Text);
            if (panels[i].Width > 0) {
                panel->PanelStyle()->SetAlignment(taCenter);
                panel->SetWidth(panels[i].Width);
                panel->SetMinWidth(panels[i].Width);
            }
            const int index = static_cast<int>(i);
            panel->OnClick = [this, bar, index](TObject*) {
                if (OnPanelClick) OnPanelClick(bar, index);
            };
            panel->OnDblClick = [this, bar, index](TObject*) {
                if (OnPanelDblClick) OnPanelDblClick(bar, index);
            };
        }
        sb->SetParent(form);
        return sb;
    };
    status2_ = make(L"dxStatusBar2", kStatusPanels2, 2);
    status1_ = make(L"dxStatusBar1", kStatusPanels1, 1);
    status2_->SetTop(form->ClientHeight());
}

TBarChrome::~TBarChrome() = default;

void TBarChrome::LoadGlyphs() {
    // The glyph of each command of the toolbars, in their order, at the same
    // index in both lists; a glyph the program lacks shows none.
    for (const TBarMenu& bar : bars_.Toolbars)
        for (const TBarEntry& entry : bar.Entries) {
            if (entry.Glyph.empty() || glyphs_.count(entry.Glyph)) continue;
            TBitmap small, large;
            if (!LoadGlyph(&small, GlyphResource(16, entry.Glyph)) ||
                !LoadGlyph(&large, GlyphResource(32, entry.Glyph)))
                continue;
            const int index = small_->Add(&small, nullptr);
            large_->Add(&large, nullptr);
            glyphs_[entry.Glyph] = index;
        }
}

TdxBarItem* TBarChrome::ItemOf(const TBarEntry& entry, int category) {
    const std::wstring& name = entry.Item;
    if (TdxBarItem* item = Item(name)) return item;
    TCustomForm* form = Host().Form;

    if (entry.Command == L"dxBarMRUFiles") {
        recentItem_ = new TdxBarMRUListItem(form);
        recentItem_->SetName(name);
        recentItem_->SetCaption(entry.Caption);
        recentItem_->SetCategory(category);
        recentItem_->SetShowNumbers(true);
        recentItem_->SetOnClick([this](TObject*) {
            const int index = recentItem_->ItemIndex();
            if (index < 0 || index >= recentItem_->Items()->Count() || !OnRecentFileClick) return;
            const std::wstring file = recentItem_->Items()->Strings(index);
            OnRecentFileClick(file);
        });
        items_[name] = recentItem_;
        return recentItem_;
    }

    // The items on the File toolbar are large buttons (in menus too). Their
    // glyphs show in grey until the pointer is over them, except those of
    // the toolbar's first group (the file commands), which keep their
    // colours.
    bool large = false, firstGroup = true, coloured = false;
    for (const TBarEntry& e : Toolbar(L"File").Entries) {
        firstGroup = firstGroup && !e.SeparatorBefore;
        if (e.Item != name) continue;
        large = true;
        coloured = firstGroup;
    }
    TdxBarButton* button = large ? new TdxBarLargeButton(form) : new TdxBarButton(form);
    if (coloured) static_cast<TdxBarLargeButton*>(button)->SetAutoGrayScale(false);
    button->SetName(name);
    button->SetCategory(category);
    if (!entry.DropDown.empty()) {
        button->SetButtonStyle(bsDropDown);
        button->SetDropDownMenu(PopupMenu(entry.DropDown));
    }
    if (entry.Checks) {
        button->SetButtonStyle(bsChecked);
        button->SetGroupIndex(entry.CheckGroup);
    }

    const auto glyph = glyphs_.find(entry.Glyph);
    const int image = glyph == glyphs_.end() ? -1 : glyph->second;
    TBasicAction* action = Host().FindAction ? Host().FindAction(entry.Command) : nullptr;
    if (auto* custom = dynamic_cast<TCustomAction*>(action)) {
        // The item takes the action's values at every change of the
        // action, its image and hint too. The window's actions carry no
        // hints of their own: each takes its caption without the accelerator
        // mark and ellipsis, the hint an item without an action has, which
        // the toolbars' tooltips and the status bar show.
        if (image >= 0 && custom->ImageIndex() < 0) custom->SetImageIndex(image);
        if (custom->Hint().empty()) custom->SetHint(button->PlainCaption(custom->Caption()));
        button->SetAction(action);
    } else {
        button->SetCaption(entry.Caption);
        // Made while the window loads, the item's hint does not follow its
        // caption: it is given the text it would follow to.
        if (button->Hint().empty()) button->SetHint(button->PlainCaption(entry.Caption));
        button->SetActualImageIndex(image);
        std::function<void()> handler;
        if (Host().FindHandler && !entry.Command.empty()) handler = Host().FindHandler(entry.Command);
        if (handler) button->SetOnClick([handler](TObject*) { handler(); });
    }
    if (entry.Checks && entry.Down) button->SetDown(true);
    items_[name] = button;
    return button;
}

void TBarChrome::AddLinks(TdxBarItemLinks* links, const std::vector<TBarEntry>& entries, int category) {
    for (const TBarEntry& entry : entries) {
        TdxBarItem* item = ItemOf(entry, category);
        TdxBarItemLink* link = links->AddItem(item);
        link->SetBeginGroup(entry.SeparatorBefore);
        // A place whose caption is not its item's shows its own, which the
        // item's caption changes (its action's) leave alone.
        const std::wstring& caption = entry.Caption;
        if (!caption.empty() && caption != item->Caption()) link->SetUserCaption(caption);
    }
}

// --- Bar items ----------------------------------------------------------------

const TBarMenu& TBarChrome::Toolbar(const std::wstring& name) const {
    for (const TBarMenu& bar : bars_.Toolbars)
        if (bar.Name == name) return bar;
    throw Exception(L"The main window has no toolbar \"" + name + L"\".");
}

TdxBar* TBarChrome::Bar(const std::wstring& caption) const { return manager_->FindBarByCaption(caption); }

TdxBarPopupMenu* TBarChrome::PopupMenu(const std::wstring& name) const {
    auto it = popups_.find(name);
    return it == popups_.end() ? nullptr : it->second;
}

TdxBarItem* TBarChrome::Item(const std::wstring& name) const {
    auto it = items_.find(name);
    return it == items_.end() ? nullptr : it->second;
}

void TBarChrome::SetButtonDown(const std::wstring& item, bool down) {
    if (auto* button = dynamic_cast<TdxBarButton*>(Item(item))) button->SetDown(down);
}

bool TBarChrome::ButtonDown(const std::wstring& item) const {
    auto* button = dynamic_cast<TdxBarButton*>(Item(item));
    return button && button->Down();
}

void TBarChrome::SetItemEnabled(const std::wstring& item, bool enabled) {
    if (TdxBarItem* i = Item(item)) i->SetEnabled(enabled);
}

bool TBarChrome::ItemEnabled(const std::wstring& item) const {
    TdxBarItem* i = Item(item);
    return !i || i->Enabled();
}

void TBarChrome::SetItemVisible(const std::wstring& item, bool visible) {
    if (TdxBarItem* i = Item(item)) i->SetVisible(visible ? ivAlways : ivNever);
}

bool TBarChrome::ItemVisible(const std::wstring& item) const {
    TdxBarItem* i = Item(item);
    return !i || i->Visible() != ivNever;
}

// --- Popups -------------------------------------------------------------------

void TBarChrome::Popup(const std::wstring& menu, int x, int y) {
    TdxBarPopupMenu* popup = PopupMenu(menu);
    if (!popup) return;
    if (RecordPopup(menu, x, y)) popup->Popup(x, y);
}

// --- Status bars --------------------------------------------------------------

TdxStatusBar* TBarChrome::StatusBar(int bar) const {
    return bar == 1 ? status1_ : bar == 2 ? status2_ : nullptr;
}

namespace {

TdxStatusBarPanel* PanelOf(TdxStatusBar* bar, int panel) {
    if (!bar || panel < 0 || panel >= bar->Panels()->Count()) return nullptr;
    return bar->Panels()->GetItem(panel);
}

}  // namespace

void TBarChrome::SetPanelText(int bar, int panel, const std::wstring& text) {
    if (TdxStatusBarPanel* p = PanelOf(StatusBar(bar), panel)) p->SetText(text);
}

std::wstring TBarChrome::PanelText(int bar, int panel) const {
    TdxStatusBarPanel* p = PanelOf(StatusBar(bar), panel);
    return p ? p->Text() : std::wstring();
}

void TBarChrome::FitPanel(int bar, int panel, const std::vector<std::wstring>& texts) {
    TdxStatusBar* sb = StatusBar(bar);
    TdxStatusBarPanel* p = PanelOf(sb, panel);
    if (!p) return;
    // Measured in the font the panel draws its text with.
    TFont* font = p->PanelStyle() ? p->PanelStyle()->Font() : sb->Font();
    int widest = 0;
    {
        TWindowDC dc(nullptr);
        TSelectObject select(dc.Get(), font->Handle());
        for (const std::wstring& text : texts) {
            SIZE size{};
            GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size);
            widest = std::max(widest, static_cast<int>(size.cx));
        }
    }
    // The panel's inside is its laid-out width (Width plus what the bar adds
    // for the bevel) less the border the painter draws; the text keeps its
    // inset on both sides. The grip's share of the last panel is no room for
    // text and is left out.
    TdxStatusBarPainterClass painter = sb->Painter();
    const TRect border = painter->GetPanelBorderWidths(painter->GetPanelBevel(p));
    int bevelShare = 0;
    p->AdjustWidth(bevelShare);
    if (p->IsLastShown() && sb->IsSizeGripVisible()) bevelShare -= painter->GetSizeGripAreaSize().cx;
    const int width = widest + 2 * kPanelTextInset + border.left + border.right - bevelShare;
    sb->Panels()->BeginUpdate();
    const TScopeGuard endUpdate([sb] { sb->Panels()->EndUpdate(); });
    p->SetMinWidth(width);
    p->SetWidth(width);
}

// --- Recent files -------------------------------------------------------------

std::vector<std::wstring> TBarChrome::RecentFiles() const {
    std::vector<std::wstring> files;
    if (!recentItem_) return files;
    TStrings* items = recentItem_->Items();
    for (int i = 0; i < items->Count(); ++i) files.push_back(items->Strings(i));
    return files;
}

void TBarChrome::SetRecentFiles(const std::vector<std::wstring>& files) {
    if (!recentItem_) return;
    TStringList lines;
    for (const std::wstring& file : files) lines.Add(file);
    recentItem_->SetItems(&lines);
}

void TBarChrome::AddRecentFile(const std::wstring& file) {
    if (recentItem_) recentItem_->AddItem(file, nullptr);
}

void TBarChrome::RemoveRecentFile(const std::wstring& file) {
    if (recentItem_) recentItem_->RemoveItem(file, nullptr);
}

int TBarChrome::RecentFilesCapacity() const { return recentItem_ ? recentItem_->MaxItemCount() : 0; }

void TBarChrome::SetRecentFilesCapacity(int count) {
    if (recentItem_) recentItem_->SetMaxItemCount(count);
}

void TBarChrome::StoreLayout() { manager_->StoreLayout(); }
