// The touch-gesture helper a windowed control makes for its window. The
// control passes its messages to HandleMessage first. On WM_GESTURENOTIFY
// the helper asks the owner for the client under the touch and configures
// the window's gestures from what that client allows; on WM_GESTURE it reads
// the gesture record and drives the client: pan (with the window's
// rubber-band feedback at the scroll limits), zoom and rotate. Window
// thread only.
#pragma once

#include "ui/foundation/messages/dxTouch.h"

#include "platform/controls/messages.h"
#include "platform/rtl/classes.h"

#include <windows.h>

// A client that takes two-finger zoom: delta is the change of the fingers'
// distance in pixels since the last call (0 on the first).
class IdxZoomClient : public IInterface {
public:
    static constexpr TGUID IID{"{B3A0623E-D155-462F-B234-22E9CFC6BFBF}"};
    virtual void Zoom(int delta, bool& handled) = 0;

protected:
    ~IdxZoomClient() = default;
};

// A client that takes two-finger rotation: angle in radians, -2 pi to 2 pi.
class IdxRotateClient : public IInterface {
public:
    static constexpr TGUID IID{"{EAC9BA3A-C2C3-42E2-8CA8-8CEA85821CAE}"};
    virtual void Rotate(double angle, bool& handled) = 0;

protected:
    ~IdxRotateClient() = default;
};

// The gestures a window is configured for, in this order, with every flag
// each may have: pan (GC_PAN, single-finger vertical and horizontal, gutter,
// inertia), zoom, rotate, two-finger tap, press and tap.
struct TdxGestureTableRow {
    DWORD ID;
    DWORD AllFlags;
};
inline constexpr TdxGestureTableRow dxGestureTable[5] = {
    {GID_PAN, 0x1F}, {GID_ZOOM, 1}, {GID_ROTATE, 1}, {GID_TWOFINGERTAP, 1}, {GID_PRESSANDTAP, 1}};

// The angle of a GID_ROTATE argument (its low 16 bits) in radians.
double GestureRotateAngle(ULONGLONG arguments);

class TdxGestureHelper : public TObject {
    AE_CLASS(TdxGestureHelper, TObject)
public:
    // owner: the control whose window the gestures aim at; not owned.
    explicit TdxGestureHelper(IdxGestureOwner* owner) : owner_(owner) {}

    IdxGestureOwner* Owner() const { return owner_; }

    // True when the message was handled. WM_DESTROY ends a running pan and
    // answers false; WM_GESTURE and WM_GESTURENOTIFY are handled below; any
    // other message answers false.
    bool HandleMessage(TMessage& message);

    // Called by the client while panning with the new position of one axis
    // (kind 0 horizontal, 1 vertical). False when the client wants no
    // feedback along it; true when the position lies strictly inside the
    // limits; otherwise the axis's delta (deltaX or deltaY) moves the window
    // beyond the limit and the feedback's answer is the result.
    bool CheckOverPan(int kind, int position, int minimum, int maximum, int& deltaX, int& deltaY);

    // What follows reading a gesture record: when a gesture runs (or this
    // record begins one and a client was found at the notification) and the
    // record aims at the owner, the pan, zoom or rotate step; message.Result
    // 1 when it was handled, else DefWindowProc's answer for the owner's
    // window. Whether it was handled.
    bool ProcessGesture(const GESTUREINFO& info, TMessage& message);

    // The touch-start point in the owner's client coordinates.
    TPoint TouchStartInClient();

    bool IsPanning() const { return panning_; }
    bool InertiaPhase() const { return inertiaPhase_; }
    IdxGestureClient* ActiveClient() const { return activeClient_; }
    IdxGestureClient* CandidateClient() const { return candidateClient_; }
    int PreviousDistance() const { return previousDistance_; }
    TPoint LastPanPoint() const { return lastPanPoint_; }
    // How far the window is moved beyond the scroll limits.
    TPoint OverPanOffset() const { return overPanOffset_; }

protected:
    // In this order.
    virtual bool IsGestureEnabled(DWORD gestureID);
    virtual bool IsPanEnabled(int kind);
    virtual HWND GetOwnerHandle();
    virtual DWORD GetPanOptions();
    virtual bool IsGestureTarget(HWND window);
    virtual bool IsPanArea(const TPoint& point);
    virtual bool WantsPanFeedback(int kind);
    virtual void OwnerScreenToClient(const TPoint& point, TPoint& result);

private:
    // Reads the record, processes it, always closes the handle; true.
    bool HandleGesture(TMessage& message);
    bool HandleGestureNotify(TMessage& message);
    // The GID_PAN flags wanted for a touch at point (client coordinates).
    DWORD PanFlags(const TPoint& point);
    bool Pan(TPoint point, bool isBegin, bool isEnd, bool inertia);
    bool Zoom(int distance, bool isBegin, bool isEnd);
    bool Rotate(bool isBegin, bool isEnd, ULONGLONG arguments);
    void StartPan(const TPoint& point);
    void FinishPan();
    bool WantsAnyPanFeedback();
    void ReduceOverPan(int kind, int& delta);
    bool UpdateOverPan(int kind, int amount);

    IdxGestureOwner* owner_;
    bool inertiaPhase_ = false;
    IdxGestureClient* activeClient_ = nullptr;
    IdxGestureClient* candidateClient_ = nullptr;
    bool panning_ = false;
    int previousDistance_ = 0;
    TPoint lastPanPoint_{};
    TPoint overPanOffset_{};
};
