/*
 * Shows a shadow window for another window in one of two ways: as a layered window fed with a
 * bitmap drawn from a mask image, or as a plain window filled with a solid colour. SetTransparent
 * chooses between them, and the choice shapes the window styles, Refresh and the handling of
 * WM_PAINT. The layered way depends on an entry point bound from user32, available between
 * StartShadowWindowUnit and FinishShadowWindowUnit.
 */
#include "ui/foundation/popups/dxShadowWindow.h"

#include "platform/rtl/binder.h"
#include "platform/rtl/scopeguard.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/messages/cxMessageWindows.h"
#include "ui/foundation/skins/dxSkinsCore.h"

#include <memory>

namespace shadow_window_detail {

std::unique_ptr<TRuntimeLibrary> g_user32;

constexpr int kShadowMaskMargin = 5;

}  // namespace shadow_window_detail

// Returns null outside the start and finish calls; CanUseLayeredShadow then answers false and the
// plain window is used.
TUpdateLayeredWindowProc UpdateLayeredWindowEntry() {
    const auto& user32 = shadow_window_detail::g_user32;
    return user32 ? user32->Bind<TUpdateLayeredWindowProc>("UpdateLayeredWindow") : nullptr;
}

void StartShadowWindowUnit() { shadow_window_detail::g_user32 = std::make_unique<TRuntimeLibrary>(L"user32.dll"); }

void FinishShadowWindowUnit() { shadow_window_detail::g_user32.reset(); }

// ---------------------------------------------------------------------------
// TdxCustomShadowWindow
// ---------------------------------------------------------------------------

TdxCustomShadowWindow::TdxCustomShadowWindow(TWinControl* ownerWindow)
    : TCustomControl(nullptr), ownerWindow_(ownerWindow), mask_(new TdxSkinImage(nullptr)) {
    // The destructor does not run for a constructor that raises.
    TScopeGuard freeMask([this] { FreeAndNil(mask_); });
    mask_->LoadFromResource(GetModuleHandleW(nullptr), L"DXSHADOWMASK", L"PNG");
    freeMask.Dismiss();
    mask_->Margins().SetAll(shadow_window_detail::kShadowMaskMargin);
    // A request rather than a setting: transparent_ becomes true only if CanUseLayeredShadow
    // agrees.
    SetTransparent(true);
    SetEnabled(false);
}

TdxCustomShadowWindow::~TdxCustomShadowWindow() { FreeAndNil(mask_); }

void TdxCustomShadowWindow::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    // Replaces the inherited styles outright, leaving a bare popup without border or caption.
    params.Style = WS_POPUP;
    if (!Enabled()) params.Style |= WS_DISABLED;
    params.WndParent = ownerWindow_ ? ownerWindow_->Handle() : nullptr;
    params.WindowClass.style = 0;
    params.ExStyle = transparent_ ? WS_EX_LAYERED : 0;
    // Follows a topmost owner, since a window without this style would stay below all topmost
    // ones, apart from its owner.
    if (params.WndParent && (GetWindowLongW(params.WndParent, GWL_EXSTYLE) & WS_EX_TOPMOST))
        params.ExStyle |= WS_EX_TOPMOST;
}

void TdxCustomShadowWindow::SetTransparent(bool value) {
    const bool transparent = value && CanUseLayeredShadow();
    if (transparent_ == transparent) return;
    transparent_ = transparent;
    // WS_EX_LAYERED is chosen in CreateParams, so an existing window has to be made again.
    if (HandleAllocated()) RecreateWnd();
}

void TdxCustomShadowWindow::DrawShadow(TcxCanvas* canvas) {
    mask_->DrawToDC(canvas->GetHandle(), ClientRect(), 0, esNormal);
}

void TdxCustomShadowWindow::HideShadow() {
    if (!HandleAllocated()) return;
    ShowWindow(Handle(), SW_HIDE);
    // Destroying the handle makes the next ShowShadow create a new one, so CreateParams reads the
    // owner's topmost state afresh.
    DestroyHandle();
}

// Needs an owner window. Refresh comes after the showing because UpdateLayered does nothing while
// the window is invisible.
void TdxCustomShadowWindow::ShowShadow() {
    SetWindowZOrder(Handle(), ownerWindow_->Handle(), false, SWP_SHOWWINDOW);
    Refresh();
}

void TdxCustomShadowWindow::Refresh() {
    if (transparent_)
        UpdateLayered();
    else
        Invalidate();
}

void TdxCustomShadowWindow::Resize() {
    TCustomControl::Resize();
    Refresh();
}

void TdxCustomShadowWindow::Paint() {
    Canvas()->Brush()->SetColor(cl3DDkShadow);
    TRect rect = ClientRect();
    Canvas()->FillRect(rect);
}

bool TdxCustomShadowWindow::IsSystemDropShadowOn() {
    TdxSystemInfo* info = dxSystemInfo();
    return info && info->IsDropShadow() && !info->IsRemoteSession();
}

bool TdxCustomShadowWindow::CanUseLayeredShadow() {
    // Palette displays are left out: 8 bits per pixel fails the test, 16 passes.
    return UpdateLayeredWindowEntry() && IsSystemDropShadowOn() && ScreenBitsPerPixel() > 8;
}

void TdxCustomShadowWindow::UpdateLayered() {
    if (!HandleAllocated() || !IsWindowVisible(Handle())) return;
    const TUpdateLayeredWindowProc update = UpdateLayeredWindowEntry();
    if (!update) return;
    const TRect client = ClientRect();
    TcxBitmap32 bitmap(client.right - client.left, client.bottom - client.top, true);
    DrawShadow(bitmap.GetcxCanvas());
    SIZE size{bitmap.Width(), bitmap.Height()};
    POINT source{0, 0};
    // Full constant opacity of 255, so the transparency comes from the bitmap's alpha channel
    // alone.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // The null position leaves the window where it is; size and contents are replaced together.
    update(Handle(), nullptr, nullptr, &size, bitmap.Canvas()->Handle(), &source, 0, &blend, ULW_ALPHA);
}

void TdxCustomShadowWindow::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_NCHITTEST:
        // Clicks go through to the windows below.
        TCustomControl::Dispatch(message);
        message.Result = HTTRANSPARENT;
        return;
    // Nothing is erased, as Paint fills the whole client rectangle itself.
    case WM_ERASEBKGND: message.Result = 0; return;
    case WM_PAINT:
        // The default handling still has to run, because it validates the update region; otherwise
        // WM_PAINT would keep coming.
        if (transparent_) {
            // A layered window's contents come from UpdateLayeredWindow.
            DefaultHandler(message);
            message.Result = 0;
            return;
        }
        break;
    default: break;
    }
    TCustomControl::Dispatch(message);
}
