/*
 * Gives the program touch and gesture functions of user32.dll, bound by name at run time, and
 * keeps the state that gesture handling reads: the applied DPI, whether gesture points need
 * scaling, and where the last touch went down. StartTouchUnit sets these up and subscribes
 * TouchStartHook, which records the touch point from then on. TdxGesturePointScalingScope replaces
 * the two scaling values for a while.
 */
#include "ui/foundation/messages/dxTouch.h"

#include "platform/rtl/binder.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/messages/dxHooks.h"

#include <memory>

namespace {

std::unique_ptr<TRuntimeLibrary> user32;
int appliedDPI = 96;
bool scaleGesturePoints = false;
TPoint touchStartPoint{};

// Sees every message sent to a window of the thread; keeps where a touch
// that may become a gesture went down.
void TouchStartHook(int code, WPARAM, LPARAM lParam, LRESULT&) {
    if (code != HC_ACTION || !lParam) return;
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (call->message != WM_GESTURENOTIFY || !call->lParam) return;
    const auto* notify = reinterpret_cast<const GESTURENOTIFYSTRUCT*>(call->lParam);
    // The location comes as 16-bit signed values; widening keeps negative coordinates, as on a
    // monitor left of the primary one.
    touchStartPoint = TPoint{notify->ptsLocation.x, notify->ptsLocation.y};
}

template <class F>
F User32Proc(const char* name) {
    // Without the library, before the unit start or after its end, the entry is nullptr and the
    // dxTouch functions answer false.
    return user32 ? user32->Bind<F>(name) : nullptr;
}

// The entry of the system function of the same name.
#define AE_USER32(name) User32Proc<decltype(&::name)>(#name)

int ReadAppliedDPI() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop\\WindowMetrics", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return GetScreenDPI();
    // The size goes in as the room available and comes back as the bytes stored, so the check
    // below can reject a value of another length.
    DWORD value = 0, size = sizeof(value), type = 0;
    const LSTATUS status =
        RegQueryValueExW(key, L"AppliedDPI", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // A value that is not a positive number would only ever divide by zero.
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(value) || value == 0 || value > 0x7FFF)
        return GetScreenDPI();
    return static_cast<int>(value);
}

}  // namespace

int AppliedDPI() { return appliedDPI; }

bool ScaleGesturePoints() { return scaleGesturePoints; }

TPoint TouchStartPoint() { return touchStartPoint; }

TdxGesturePointScalingScope::TdxGesturePointScalingScope(bool scale, int dpi)
    : savedScale_(scaleGesturePoints), savedAppliedDPI_(appliedDPI) {
    scaleGesturePoints = scale;
    appliedDPI = dpi;
}

TdxGesturePointScalingScope::~TdxGesturePointScalingScope() {
    scaleGesturePoints = savedScale_;
    appliedDPI = savedAppliedDPI_;
}

namespace dxTouch {

bool GetGestureInfo(HGESTUREINFO info, GESTUREINFO* result) {
    auto get = AE_USER32(GetGestureInfo);
    return get && get(info, result);
}

bool CloseGestureInfoHandle(HGESTUREINFO info) {
    auto close = AE_USER32(CloseGestureInfoHandle);
    return close && close(info);
}

bool SetGestureConfig(HWND window, const TdxGestureConfigs& configs) {
    auto set = AE_USER32(SetGestureConfig);
    // The system function takes a non-const pointer, hence the cast. The record size is passed
    // along with the count.
    return set && set(window, 0, static_cast<UINT>(configs.size()), const_cast<GESTURECONFIG*>(configs.data()),
                      sizeof(GESTURECONFIG));
}

bool PhysicalToLogicalPoint(HWND window, POINT* point) {
    auto convert = AE_USER32(PhysicalToLogicalPoint);
    return convert && convert(window, point);
}

bool IsProcessDPIAware() {
    auto aware = AE_USER32(IsProcessDPIAware);
    return aware && aware();
}

}  // namespace dxTouch

#undef AE_USER32

bool BlockAllGestures(HWND window, TMessage& message) {
    // Identifier 0 with GC_ALLGESTURES in the block field addresses all gestures at once; nothing
    // is asked for in the want field.
    const TdxGestureConfigs blockAll{GESTURECONFIG{0, 0, GC_ALLGESTURES}};
    const bool result = dxTouch::SetGestureConfig(window, blockAll);
    // Set even when the configuration call fails; only the return value tells the difference.
    message.Result = 1;
    return result;
}

void StartTouchUnit() {
    static_assert(sizeof(GESTURECONFIG) == 12, "SetGestureConfig takes 12-byte records");
    user32 = std::make_unique<TRuntimeLibrary>(L"user32.dll");
    appliedDPI = ReadAppliedDPI();
    // Needs the library loaded above, as IsProcessDPIAware would otherwise answer false. Scaling
    // is on only before Windows 8 and in a process that is not DPI aware.
    scaleGesturePoints = !(IsWin8OrLater || dxTouch::IsProcessDPIAware());
    touchStartPoint = TPoint{};
    // The hooks unit must have started: without its controller this does nothing, and the touch
    // point stays at 0, 0.
    SubscribeHook(hkCallWndProc, TouchStartHook);
}

void FinishTouchUnit() {
    UnsubscribeHook(TouchStartHook);
    user32.reset();
}
