// Layered glow windows and the optional window-system functions of the
// skin utilities.
#include "skin/sputils.h"

#include "platform/rtl/binder.h"

#include <algorithm>

namespace {

// Named once here because StartSpUtilsUnit loads both libraries by these names. The entry names
// passed to BindFrom must be exported by the library they are paired with.
const wchar_t* const kUser32 = L"user32.dll";
const wchar_t* const kDwmApi = L"dwmapi.dll";

// Both pointers are null before StartSpUtilsUnit and after FinishSpUtilsUnit. dwmapiLibrary is
// also null when its library did not load, and BindFrom then yields null entries.
std::unique_ptr<TRuntimeLibrary> user32Library;
std::unique_ptr<TRuntimeLibrary> dwmapiLibrary;
bool spUtilsStarted = false;
TspSystemEntries boundEntries;

// A null library becomes a null entry, so callers have one thing to test: the function pointer
// itself.
template <class F>
F BindFrom(const std::unique_ptr<TRuntimeLibrary>& library, const char* name) {
    return library ? library->Bind<F>(name) : nullptr;
}

}  // namespace

// Returns a reference to one shared structure that each call rewrites while the unit is started,
// so an entry should be fetched when it is needed and not kept past FinishSpUtilsUnit. IsWinNT is
// not rebound here; StartSpUtilsUnit sets it.
const TspSystemEntries& SpSystemEntries() {
    // Bound again at each ask, so that a test's binder script is followed.
    if (spUtilsStarted) {
        boundEntries.MonitorFromWindow = BindFrom<TMonitorFromWindowProc>(user32Library, "MonitorFromWindow");
        boundEntries.GetMonitorInfoA = BindFrom<TGetMonitorInfoProc>(user32Library, "GetMonitorInfoA");
        boundEntries.GetScrollBarInfo = BindFrom<TGetScrollBarInfoProc>(user32Library, "GetScrollBarInfo");
        boundEntries.SetLayeredWindowAttributes =
            BindFrom<TSetLayeredWindowAttributesProc>(user32Library, "SetLayeredWindowAttributes");
        boundEntries.UpdateLayeredWindow = BindFrom<TUpdateLayeredWindowProc>(user32Library, "UpdateLayeredWindow");
        boundEntries.DwmIsCompositionEnabled =
            BindFrom<TDwmIsCompositionEnabledProc>(dwmapiLibrary, "DwmIsCompositionEnabled");
        boundEntries.DwmSetWindowAttribute = BindFrom<TDwmSetWindowAttributeProc>(dwmapiLibrary, "DwmSetWindowAttribute");
        boundEntries.DwmEnableBlurBehindWindow =
            BindFrom<TDwmEnableBlurBehindWindowProc>(dwmapiLibrary, "DwmEnableBlurBehindWindow");
    }
    return boundEntries;
}

// A second start returns at once, so the libraries are not loaded again and one FinishSpUtilsUnit
// undoes any number of starts.
void StartSpUtilsUnit() {
    if (spUtilsStarted) return;
    // user32 is loaded with the program; the library object only adds a
    // reference to it. dwmapi is loaded for this and may be missing.
    user32Library = std::make_unique<TRuntimeLibrary>(kUser32);
    dwmapiLibrary = std::make_unique<TRuntimeLibrary>(kDwmApi);
    if (!dwmapiLibrary->Loaded()) dwmapiLibrary.reset();
    OSVERSIONINFOW info{};
    // GetVersionExW fails unless the size is filled in first, and a failure would leave IsWinNT
    // false.
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    boundEntries.IsWinNT = GetVersionExW(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
#pragma GCC diagnostic pop
    // The flag has to be set before the call below, which binds nothing while it is false.
    spUtilsStarted = true;
    SpSystemEntries();
}

// The order matters: the flag goes first so that nothing is bound again, then the entries are
// cleared, and only then are the libraries released, so no entry outlives the library it came
// from.
void FinishSpUtilsUnit() {
    if (!spUtilsStarted) return;
    spUtilsStarted = false;
    boundEntries = TspSystemEntries{};
    dwmapiLibrary.reset();
    user32Library.reset();
}

// ---------------------------------------------------------------------------
// TspLayerWindow
// ---------------------------------------------------------------------------

TspLayerWindow::TspLayerWindow(TComponent* owner) : TCustomControl(owner) {}

// The base class fills the parameters first and the styles are then assigned, not added, which
// drops its child style and makes a top-level popup without an owner. WS_EX_LAYERED is not set
// here; Show adds it once the window exists.
void TspLayerWindow::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.Style = WS_POPUP;
    params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT;
    params.WndParent = nullptr;
    params.WindowClass.style |= CS_SAVEBITS;
}

// Answering MA_NOACTIVATE here keeps a mouse click from activating the glow window and taking the
// focus from the window in use.
void TspLayerWindow::Dispatch(TMessage& message) {
    if (message.Msg == WM_MOUSEACTIVATE) {
        message.Result = MA_NOACTIVATE;
        return;
    }
    TCustomControl::Dispatch(message);
}

// ---------------------------------------------------------------------------
// TspLayerManager
// ---------------------------------------------------------------------------

TspLayerManager::TspLayerManager(TComponent* owner) : TComponent(owner) {
    // The timer has no owner component; the unique_ptr alone frees it. It stays disabled until
    // Show has prepared everything that FadeTick uses.
    fadeTimer_ = std::make_unique<TTimer>(nullptr);
    fadeTimer_->SetEnabled(false);
    fadeTimer_->SetInterval(25);
    fadeTimer_->OnTimer = [this](TObject*) { FadeTick(); };
}

// The timer goes first because its handler captures this and works on the window and the bitmap.
TspLayerManager::~TspLayerManager() {
    fadeTimer_.reset();
    layerWindow_.reset();
    layerBitmap_.reset();
}

void TspLayerManager::Show(int x, int y, int alpha, TBitmap* mask, TBitmap* picture) {
    if (!CanUseLayeredWindows()) return;
    // A layer still up is taken down first, which also stops its fade, so one manager has at most
    // one window.
    if (layerWindow_) Hide();
    // Without the update call a layered window could show nothing.
    if (!SpSystemEntries().UpdateLayeredWindow) return;
    shown_ = true;
    if (!picture || picture->Empty()) return;
    layerWindow_ = std::make_unique<TspLayerWindow>(nullptr);
    layerWindow_->SetBounds(x, y, picture->Width(), picture->Height());
    HWND window = layerWindow_->Handle();
    // UpdateLayeredWindow works only on a window with this style, so it must be set before the
    // first Push.
    SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
    layerBitmap_ = std::make_unique<TspBitmap>();
    layerBitmap_->Assign(picture);
    if (mask && !mask->Empty()) {
        TspBitmap maskCopy;
        maskCopy.Assign(mask);
        SetAlphaFromMask(layerBitmap_.get(), &maskCopy);
    } else {
        // Without a mask nothing of the picture shows.
        layerBitmap_->SetAlpha(0);
    }
    // AC_SRC_ALPHA expects premultiplied colours, in which no channel exceeds its pixel's alpha,
    // so this step has to follow the alpha set above.
    layerBitmap_->ClampColorsToAlpha();
    // The window gets fully transparent content before it is made visible, so the picture does not
    // flash up ahead of the fade.
    Push(0);
    SetWindowPos(window, topMost_ ? HWND_TOPMOST : HWND_NOTOPMOST, x, y, 0, 0,
                 SWP_NOACTIVATE | SWP_NOSIZE | SWP_SHOWWINDOW);
    targetAlpha_ = std::clamp(alpha, 0, 255);
    // Integer division: a target of 255 gives a step of 25, so ten ticks reach 250 and the
    // eleventh is capped at 255, about 275 ms at 25 ms a tick.
    alphaStep_ = targetAlpha_ / 10;
    currentAlpha_ = 0;
    fadeTimer_->SetEnabled(true);
}

// The timer is stopped before the bitmap and window go. Calling this with nothing shown is
// harmless, as the window part is skipped.
void TspLayerManager::Hide() {
    if (!CanUseLayeredWindows()) return;
    fadeTimer_->SetEnabled(false);
    layerBitmap_.reset();
    shown_ = false;
    if (layerWindow_) {
        if (layerWindow_->HandleAllocated())
            SetWindowPos(layerWindow_->Handle(), nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
        layerWindow_.reset();
    }
}

void TspLayerManager::FadeTick() {
    if (!layerBitmap_ || !layerWindow_) return;
    // A target below 10 has no step; it is reached one unit at a time, so
    // the fade still ends.
    currentAlpha_ = std::min(currentAlpha_ + std::max(alphaStep_, 1), targetAlpha_);
    Push(currentAlpha_);
    if (currentAlpha_ == targetAlpha_) fadeTimer_->SetEnabled(false);
}

// Sends the bitmap to the window with opacity, 0 to 255, scaling each pixel's own alpha. The
// position is read back from the window, so an update leaves it where it stands, while the size
// comes from the bitmap.
void TspLayerManager::Push(int opacity) {
    if (!layerWindow_ || !layerBitmap_) return;
    const auto update = SpSystemEntries().UpdateLayeredWindow;
    if (!update) return;
    HWND window = layerWindow_->Handle();
    RECT bounds{};
    GetWindowRect(window, &bounds);
    POINT destination{bounds.left, bounds.top};
    SIZE size{layerBitmap_->Width(), layerBitmap_->Height()};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(opacity), AC_SRC_ALPHA};
    update(window, nullptr, &destination, &size, layerBitmap_->DC(), &origin, 0, &blend, ULW_ALPHA);
}
