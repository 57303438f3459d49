// Mouse tracking, the library's cursors and the control unit's additions to
// its start and end (cxControls.h).
#include "ui/foundation/messages/cxControls.h"

#include "ui/foundation/messages/cxControlsUnit.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/graphics/dxUxTheme.h"

#include "platform/graphics/gdiholders.h"
#include "platform/graphics/resources.h"

#include <algorithm>
#include <array>
#include <vector>

// The index ties this table to the cursor numbers: entry i is loaded into slot crcxFirstCursor +
// i, so the order here must follow the order of the cursor constants. Moving one name alone would
// show the wrong picture for every slot in between.
const wchar_t* const cxCursorResourceNames[crcxCursorCount] = {
    L"CX_DRAGCOPYCURSOR",     L"CX_FULLSCROLLCURSOR",  L"CX_HORSCROLLCURSOR",    L"CX_VERSCROLLCURSOR",
    L"CX_UPSCROLLCURSOR",     L"CX_RIGHTSCROLLCURSOR", L"CX_DOWNSCROLLCURSOR",   L"CX_LEFTSCROLLCURSOR",
    L"CX_REMOVECURSOR",       L"CX_VERTSIZECURSOR",    L"CX_HORZSIZECURSOR",     L"CX_MULTIDRAGCURSOR",
    L"CX_NODROPCURSOR",       L"CX_DRAGCURSOR",        L"CX_COLORPICKERCURSOR",  L"CX_MULTIDRAGCOPYCURSOR",
    L"CX_HANDCURSOR",         L"CX_HANDDRAGCURSOR",
};

namespace {

// The running trackers, made on first use and freed by the unit's end.
std::vector<TMouseTrackingTimer*>* g_trackers = nullptr;
// Outlives the tracker list, so the count can still be asked for after the unit's end; each end
// starts it again from 0.
int g_stoppedAtEnd = 0;
std::array<TCursorHandle, crcxCursorCount> g_cursors;
bool g_cursorsLoaded = false;

// Once the end has begun, no new list is made, but a list that already exists is still handed out,
// so callers have to test for nullptr.
std::vector<TMouseTrackingTimer*>* Trackers() {
    if (!g_trackers && !ControlsUnitFinalizing()) g_trackers = new std::vector<TMouseTrackingTimer*>;
    return g_trackers;
}

}  // namespace

// ---------------------------------------------------------------------------
// TMouseTrackingTimer
// ---------------------------------------------------------------------------

TMouseTrackingTimer::TMouseTrackingTimer(TWinControl* control, const TRect& bounds, IcxMouseTrackingCaller* caller)
    : TcxTimer(nullptr), control_(control), bounds_(bounds), caller_(caller) {
    // This reference belongs to the timer and is given back in its destructor, so caller_ stays
    // valid for as long as the timer lives.
    caller_->_AddRef();
    SetInterval(10);
    SetOnTimer([this](TObject* sender) { Tick(sender); });
}

TMouseTrackingTimer::~TMouseTrackingTimer() { caller_->_Release(); }

void TMouseTrackingTimer::DoTimer() {
    // Not through the handler: the tick may free this timer, which must not
    // happen inside a call of its own handler object.
    Tick(this);
}

// Polls the pointer and decides in two stages whether it has left. First, it has left when it is
// over a window that is neither the control's nor a child of it, unless the control's window holds
// the capture. Otherwise the region is tested, together with the control's handle and enabled
// state. On leaving, the caller is told and its tracking ends.
void TMouseTrackingTimer::Tick(TObject*) {
    const TPoint p = GetCursorPosOrInvalid();
    const bool hasHandle = control_ && control_->HandleAllocated();
    const HWND window = hasHandle ? control_->Handle() : nullptr;
    bool left = false;
    if (hasHandle) {
        const HWND under = DeepestWindowFromPoint(p);
        left = !IsSameOrChildWindow(window, under) && GetCapture() != window;
    }
    if (!left) {
        bool inside;
        // A caller with its own hit test replaces the stored bounds altogether. It gets screen
        // coordinates when there is no control and client coordinates when there is one; a control
        // without a handle counts as outside.
        if (auto* caller2 = Supports<IcxMouseTrackingCaller2>(caller_)) {
            if (!control_)
                inside = caller2->PtInCaller(p);
            else
                inside = hasHandle && caller2->PtInCaller(MapWindowPoint(nullptr, window, p));
        } else {
            // Both sides are screen coordinates, since BeginMouseTracking converted the bounds.
            // PtInRect leaves out the right and bottom edges: with bounds 10,10,30,30 the point
            // 29,15 is inside and 30,15 is outside.
            inside = PtInRect(&bounds_, p) != FALSE;
        }
        left = !inside || (control_ && (!hasHandle || !IsWindowReallyEnabled(window)));
    }
    if (!left) return;

    // From here this timer may be freed by the caller: only locals are used.
    IcxMouseTrackingCaller* caller = caller_;
    TWinControl* control = control_;
    // MouseLeave may stop the tracking itself, which frees the timer and its reference. This extra
    // one keeps the caller valid until StopMouseTracking below has returned, and the guard gives
    // it back even if MouseLeave throws.
    caller->_AddRef();
    struct TRelease {
        IcxMouseTrackingCaller* caller;
        ~TRelease() { caller->_Release(); }
    } release{caller};
    if (hasHandle) {
        const TPoint local = MapWindowPoint(nullptr, window, p);
        const TRect client = GetClientRectOrEmpty(window);
        // Leaving the tracked region is not always leaving the control: while the pointer is still
        // in the client area of an enabled window, only the caller is told.
        if (!PtInRect(&client, local) || !IsWindowReallyEnabled(window))
            SendMessageW(window, CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(control));
    }
    // The caller is still listed during this call, so a BeginMouseTracking for it from inside
    // MouseLeave is ignored as long as it has not stopped first. If it has merely stopped itself,
    // the stop below finds nothing and returns.
    caller->MouseLeave();
    StopMouseTracking(caller);
}

// ---------------------------------------------------------------------------
// Tracking
// ---------------------------------------------------------------------------

void BeginMouseTracking(TWinControl* control, const TRect& bounds, IcxMouseTrackingCaller* caller) {
    // A second request for a tracked caller is dropped and the first control and bounds stay in
    // force; to change them, stop the tracking first.
    if (!caller || ControlsUnitFinalizing() || IsCallerTracked(caller)) return;
    std::vector<TMouseTrackingTimer*>* trackers = Trackers();
    if (!trackers) return;
    TRect screenBounds = bounds;
    // With a control the bounds are client coordinates: if its client origin is at 100,200 on the
    // screen, 5,5,25,25 becomes 105,205,125,225. The conversion happens once, so the stored
    // rectangle does not follow a window that moves later. Without a control the bounds are taken
    // as screen coordinates.
    if (control) screenBounds = MapWindowRect(control->Handle(), nullptr, bounds);
    trackers->push_back(new TMouseTrackingTimer(control, screenBounds, caller));
}

TMouseTrackingTimer* FindMouseTrackingTimer(IcxMouseTrackingCaller* caller) {
    if (!g_trackers) return nullptr;
    for (TMouseTrackingTimer* timer : *g_trackers)
        if (timer->Caller() == caller) return timer;
    return nullptr;
}

bool IsCallerTracked(IcxMouseTrackingCaller* caller) { return FindMouseTrackingTimer(caller) != nullptr; }

void StopMouseTracking(IcxMouseTrackingCaller* caller) {
    TMouseTrackingTimer* timer = FindMouseTrackingTimer(caller);
    if (!timer) return;
    // The timer leaves the list before it is freed, because its destructor releases the caller,
    // and code run by that release must not find a dying timer here.
    g_trackers->erase(std::find(g_trackers->begin(), g_trackers->end(), timer));
    TObject::Free(timer);
}

int MouseTrackersStoppedAtEnd() { return g_stoppedAtEnd; }

// ---------------------------------------------------------------------------
// The unit's start and end
// ---------------------------------------------------------------------------

void StartControlCursorsUnit() {
    if (g_cursorsLoaded) return;
    const HINSTANCE instance = MainInstance();
    for (int i = 0; i < crcxCursorCount; ++i) {
        // A program without the cursors gets the arrow in their slots, as
        // the table gives for an empty slot.
        if (FindResourceW(instance, cxCursorResourceNames[i], RT_GROUP_CURSOR))
            g_cursors[i] = LoadCursorResource(instance, cxCursorResourceNames[i]);
        // The screen gets only the raw handle; g_cursors keeps the owner until the unit's end.
        Screen->SetCursors(crcxFirstCursor + i, g_cursors[i].Get());
    }
    // A shared system cursor, which must not be destroyed, so it has no entry in g_cursors.
    Screen->SetCursors(crcxHandPoint, LoadCursorW(nullptr, IDC_HAND));
    g_cursorsLoaded = true;
}

void FinishControlCursorsUnit() {
    // Trackers still running are stopped without telling their callers: the
    // program is ending, and raising here would end it with a fault.
    g_stoppedAtEnd = 0;
    if (g_trackers) {
        std::vector<TMouseTrackingTimer*> left;
        // Freeing a timer releases its caller, which may call StopMouseTracking in turn. With the
        // shared list already emptied, that call finds nothing, so no timer is freed twice and the
        // loop's own list does not change.
        left.swap(*g_trackers);
        for (TMouseTrackingTimer* timer : left) TObject::Free(timer);
        g_stoppedAtEnd = static_cast<int>(left.size());
        delete g_trackers;
        g_trackers = nullptr;
    }
    if (!g_cursorsLoaded) return;
    for (int i = 0; i < crcxCursorCount; ++i) {
        // The slot is cleared before the handle is reset, so the screen does not keep a cursor
        // that is gone.
        Screen->SetCursors(crcxFirstCursor + i, nullptr);
        g_cursors[i].Reset();
    }
    Screen->SetCursors(crcxHandPoint, nullptr);
    g_cursorsLoaded = false;
}

void StartControlBufferedPaintUnit() {
    if (IsWinVistaOrLater && IsUxThemeEntryBound("BufferedPaintInit")) dxUxTheme::BufferedPaintInit();
}

// Tests the same conditions as the start, because each successful BufferedPaintInit needs its own
// BufferedPaintUnInit on the same thread.
void FinishControlBufferedPaintUnit() {
    if (IsWinVistaOrLater && IsUxThemeEntryBound("BufferedPaintUnInit")) dxUxTheme::BufferedPaintUnInit();
}
