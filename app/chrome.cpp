#include "app/chrome.h"

#include <algorithm>

#include "app/maincommands.h"

#include "imaging/PngImageList.h"
#include "imaging/PngSpeedButton.h"
#include "imaging/RzPrgres.h"
#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarCollns.h"
#include "platform/controls/buttons.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/graphics/resources.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"

namespace {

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

// --- The command panel, the meters and the zoom buttons ---------------------------

TPanelMeterZoomChrome::TPanelMeterZoomChrome(TChromeHost host) : host_(std::move(host)) {
    TCustomForm* form = host_.Form;

    // The command panel.
    TMainCommandPanel::THost panelHost;
    panelHost.Form = form;
    panelHost.FindAction = host_.FindAction;
    panelHost.Commands = Commands();
    if (host_.FindHandler)
        panelHost.EditFavorites = host_.FindHandler(CommandName(TCommandId::dxNavBarFItemEditFavClick));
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
    const TCommandId zoomActions[] = {TCommandId::ActionZoomIn, TCommandId::ActionZoomOut,
                                      TCommandId::ActionZoomToSelection, TCommandId::ActionZoomFull};
    const wchar_t* zoomNames[] = {L"ButtonZoomIn", L"ButtonZoomOut", L"ButtonZoomSelection", L"ButtonZoomFull"};
    const int zoomLeft[] = {0, 26, 53, 80};
    for (int i = 0; i < 4; ++i) {
        auto* b = new TZoomButton(form);
        b->SetName(zoomNames[i]);
        b->SetFlat(true);
        b->SetBounds(zoomLeft[i], 0, 25, 28);
        if (host_.FindAction)
            if (TBasicAction* a = host_.FindAction(CommandName(zoomActions[i]))) b->SetAction(a);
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

TPanelMeterZoomChrome::~TPanelMeterZoomChrome() = default;

std::span<const TMainCommand> TPanelMeterZoomChrome::Commands() const {
    if (!host_.Commands.empty()) return host_.Commands;
    return MainCommands();
}

// --- Popups -------------------------------------------------------------------

void TPanelMeterZoomChrome::PopupFromCursorPos(const std::wstring& menu) {
    POINT p{};
    GetCursorPos(&p);
    Popup(menu, p.x, p.y);
}

// --- Command panel ------------------------------------------------------------

void TPanelMeterZoomChrome::SetCommandPanelVisible(bool visible) { panel_->SetVisible(visible); }
bool TPanelMeterZoomChrome::CommandPanelVisible() const { return panel_->Visible(); }
void TPanelMeterZoomChrome::SetCommandPanelLeft(bool left) { panel_->SetLeft(left); }
bool TPanelMeterZoomChrome::CommandPanelLeft() const { return panel_->Left(); }

// --- Small controls -----------------------------------------------------------

void TPanelMeterZoomChrome::SetZoomButtonImage(int button, int image) {
    if (button < 0 || button > 3) return;
    zoomImage_[button] = image;
    zoom_[button]->SetCaption(L"");
    TPngImageCollectionItem* item = zoomImages_->PngImages()->GetItem(image);
    zoom_[button]->SetPngImage(item ? item->PngImage() : nullptr);
}

int TPanelMeterZoomChrome::ZoomButtonImage(int button) const {
    return button < 0 || button > 3 ? -1 : zoomImage_[button];
}

// The bar draws 100 and more as full, so the percent goes to it as it is;
// only a value past the 16-bit Percent is held at its limits (never
// wrapped).
void TPanelMeterZoomChrome::SetMeterPercent(int meter, int percent) {
    if (meter < 0 || meter > 1) return;
    meters_[meter]->SetPercent(static_cast<std::uint16_t>(std::clamp(percent, 0, 65535)));
}

int TPanelMeterZoomChrome::MeterPercent(int meter) const { return meter < 0 || meter > 1 ? 0 : meters_[meter]->Percent(); }

const wchar_t* const TPanelMeterZoomChrome::EditFavoritesCaption =
    MainCommand(TCommandId::dxNavBarFItemEditFavClick).Caption;

bool TPanelMeterZoomChrome::ClickEditFavorites() {
    if (!host_.FindHandler || !host_.FindHandler(CommandName(TCommandId::dxNavBarFItemEditFavClick))) return false;
    TdxNavBarGroup* group = panel_->Favorites()->Groups()->Items(1);
    panel_->Favorites()->ClickLink(group->Link(0));
    return true;
}

void TPanelMeterZoomChrome::ClickFavoriteLink(int position) {
    TdxNavBarGroup* links = panel_->FavoritesLinks();
    if (position < 0 || position >= links->LinkCount()) return;
    panel_->Favorites()->ClickLink(links->Link(position));
}
