// Touch gestures and DPI: the gesture and DPI functions of user32, which do
// not exist before Windows 7, bound by name through the class library's
// run-time binder; the DPI the system applies to gesture coordinates; and the
// interfaces between a windowed control that takes gestures and whatever the
// gesture moves.
//
// Window thread only.
#pragma once

#include "platform/controls/controls.h"
#include "platform/rtl/classes.h"

#include <windows.h>

#include <vector>

// Gesture configurations as SetGestureConfig takes them (12 bytes each).
using TdxGestureConfigs = std::vector<GESTURECONFIG>;

class IdxGestureClient;

// Implemented by the control that owns a gesture helper.
class IdxGestureOwner : public IInterface {
public:
    static constexpr TGUID IID{"{4DF001DA-BE2C-4817-B75C-55171270D158}"};
    // The client under point (client coordinates), or nullptr.
    virtual void GetGestureClient(const TPoint& point, IdxGestureClient*& client) = 0;
    virtual HWND GetWindowHandle() = 0;
    // Whether a gesture aimed at window is the owner's.
    virtual bool IsGestureTarget(HWND window) = 0;
    virtual void MapScreenToClient(const TPoint& point, TPoint& result) = 0;

protected:
    ~IdxGestureOwner() = default;
};

// Implemented by whatever a gesture moves. Kind: 0 horizontal, 1 vertical.
class IdxGestureClient : public IInterface {
public:
    static constexpr TGUID IID{"{652B8A09-DAC8-4332-9206-C8905AEE7791}"};
    virtual bool AllowGesture(DWORD gestureID) = 0;
    virtual bool CanPan(int kind) = 0;
    virtual void BeginGestureScroll(const TPoint& point) = 0;
    virtual void EndGestureScroll() = 0;
    virtual void GestureScroll(int deltaX, int deltaY) = 0;
    // The GESTURECONFIG pan flags the client wants.
    virtual DWORD GetPanOptions() = 0;
    virtual bool IsPanArea(const TPoint& point) = 0;
    virtual bool WantsPanFeedback(int kind) = 0;

protected:
    ~IdxGestureClient() = default;
};

// The value "AppliedDPI" of the key "Control Panel\Desktop\WindowMetrics"
// of the current user, read at the unit's start; without it the screen's
// DPI (GetScreenDPI).
int AppliedDPI();
// Whether gesture points need scaling by the screen DPI over AppliedDPI:
// true unless Windows is 8 or later or the process is DPI-aware. Set at the
// unit's start.
bool ScaleGesturePoints();

// The screen point of the last WM_GESTURENOTIFY sent on the window thread,
// as the call-window-procedure hook saw it on its way to its window; (0, 0)
// before the first.
TPoint TouchStartPoint();

// For tests: while it exists, ScaleGesturePoints and AppliedDPI answer the
// given values instead of what the unit's start read.
class TdxGesturePointScalingScope {
public:
    TdxGesturePointScalingScope(bool scale, int appliedDPI);
    ~TdxGesturePointScalingScope();
    TdxGesturePointScalingScope(const TdxGesturePointScalingScope&) = delete;
    TdxGesturePointScalingScope& operator=(const TdxGesturePointScalingScope&) = delete;

private:
    bool savedScale_;
    int savedAppliedDPI_;
};

// The bound entries, each safe without it (false then).
namespace dxTouch {
bool GetGestureInfo(HGESTUREINFO info, GESTUREINFO* result);
bool CloseGestureInfoHandle(HGESTUREINFO info);
// All configs at once (reserved 0, their count, 12 bytes each).
bool SetGestureConfig(HWND window, const TdxGestureConfigs& configs);
bool PhysicalToLogicalPoint(HWND window, POINT* point);
bool IsProcessDPIAware();
}  // namespace dxTouch

// The answer of a window that takes no gestures: every gesture blocked for
// window, message.Result 1; whether SetGestureConfig was there and succeeded.
bool BlockAllGestures(HWND window, TMessage& message);

// Binds the six entries, reads AppliedDPI and ScaleGesturePoints and
// subscribes the touch-start procedure to the call-window-procedure hook
// (the hooks' unit runs first); the end unsubscribes it and frees the
// library reference.
void StartTouchUnit();
void FinishTouchUnit();
