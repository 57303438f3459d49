/*
 * Turns the touch messages of one window into calls on a gesture client. The notification comes
 * first: it stores the client under the touch as the candidate and configures the window's
 * gestures from its answers. Each gesture record then goes to the pan, zoom or rotate step by its
 * id; the beginning record makes the candidate the active client and the ending one lets it go.
 * Pan steps share the last point, the over-pan offset and the inertia flag, so a pan's start,
 * moves and finish must run in that order.
 */
#include "ui/foundation/controls/dxGestureHelper.h"

#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/graphics/dxUxTheme.h"

#include <cstdlib>
#include <iterator>

namespace {

// The record GetGestureInfo fills: 48 bytes in the 32-bit program, 56 in
// the 64-bit one (the window handle and the 64-bit arguments are aligned).
static_assert(sizeof(GESTUREINFO) == (sizeof(void*) == 8 ? 56 : 48), "GESTUREINFO as the system lays it out");

constexpr DWORD PanSingleFingerVertical = GC_PAN_WITH_SINGLE_FINGER_VERTICALLY;      // 2
constexpr DWORD PanSingleFingerHorizontal = GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY;  // 4

constexpr double RotatePi = 3.14159265;

}  // namespace

// Maps 0..65535 linearly onto -2 pi..2 pi: 0 gives -2 pi, 65535 gives 2 pi, and 32768 lands just
// above 0. Bits above the low 16 are masked off first.
double GestureRotateAngle(ULONGLONG arguments) {
    const unsigned argument = static_cast<unsigned>(arguments & 0xFFFF);
    return static_cast<double>(argument) / 65535.0 * 4.0 * RotatePi - 2.0 * RotatePi;
}

// ---------------------------------------------------------------------------
// The questions, in order
// ---------------------------------------------------------------------------

bool TdxGestureHelper::IsGestureEnabled(DWORD gestureID) {
    return candidateClient_ && candidateClient_->AllowGesture(gestureID);
}

bool TdxGestureHelper::IsPanEnabled(int kind) { return candidateClient_ && candidateClient_->CanPan(kind); }

HWND TdxGestureHelper::GetOwnerHandle() { return owner_->GetWindowHandle(); }

DWORD TdxGestureHelper::GetPanOptions() { return candidateClient_ ? candidateClient_->GetPanOptions() : 0; }

bool TdxGestureHelper::IsGestureTarget(HWND window) { return owner_->IsGestureTarget(window); }

bool TdxGestureHelper::IsPanArea(const TPoint& point) { return candidateClient_ && candidateClient_->IsPanArea(point); }

// Asks the active client, not the candidate, so no feedback starts, moves or ends once the active
// client is cleared.
bool TdxGestureHelper::WantsPanFeedback(int kind) { return activeClient_ && activeClient_->WantsPanFeedback(kind); }

void TdxGestureHelper::OwnerScreenToClient(const TPoint& point, TPoint& result) {
    owner_->MapScreenToClient(point, result);
}

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

bool TdxGestureHelper::HandleMessage(TMessage& message) {
    switch (message.Msg) {
        case WM_DESTROY:
            // The window goes: the running gesture ends with it, and the
            // client is let go so that nothing reaches it before the next
            // gesture begins.
            if (panning_) FinishPan();
            // Cleared only after FinishPan, which still needs the client for its end-of-scroll
            // call and the feedback question.
            activeClient_ = nullptr;
            return false;
        case WM_GESTURE: return HandleGesture(message);
        case WM_GESTURENOTIFY: return HandleGestureNotify(message);
        default: return false;
    }
}

TPoint TdxGestureHelper::TouchStartInClient() {
    POINT point{TouchStartPoint().x, TouchStartPoint().y};
    dxTouch::PhysicalToLogicalPoint(GetOwnerHandle(), &point);
    TPoint result{};
    OwnerScreenToClient(TPoint{point.x, point.y}, result);
    return result;
}

// Only takes flags away from the client's pan options, never adds one. With options 0x1F, a touch
// outside the pan area leaves 0x19; inside it, a client that pans only vertically gets 0x1B.
DWORD TdxGestureHelper::PanFlags(const TPoint& point) {
    DWORD flags = GetPanOptions();
    if (!IsPanArea(point)) {
        flags &= ~(PanSingleFingerVertical | PanSingleFingerHorizontal);
    } else {
        if (!IsPanEnabled(1)) flags &= ~PanSingleFingerVertical;
        if (!IsPanEnabled(0)) flags &= ~PanSingleFingerHorizontal;
    }
    return flags;
}

bool TdxGestureHelper::HandleGestureNotify(TMessage& message) {
    const TPoint point = TouchStartInClient();
    IdxGestureClient* client = nullptr;
    owner_->GetGestureClient(point, client);
    // Stored before the checks below, so a touch that finds no client also replaces the candidate
    // of an earlier touch.
    candidateClient_ = client;
    const auto* notify = reinterpret_cast<const GESTURENOTIFYSTRUCT*>(message.LParam);
    if (!candidateClient_ || !notify || !IsGestureTarget(notify->hwndTarget)) return false;

    TdxGestureConfigs configs;
    configs.reserve(std::size(dxGestureTable));
    for (const TdxGestureTableRow& row : dxGestureTable) {
        const DWORD flags = row.ID == GID_PAN ? PanFlags(point) : row.AllFlags;
        GESTURECONFIG config{};
        config.dwID = row.ID;
        config.dwWant = IsGestureEnabled(row.ID) ? flags : 0;
        // Each flag in the table row that is not wanted is blocked explicitly: pan wanting 0x1B of
        // 0x1F blocks 4, and a refused zoom wants 0 and blocks 1.
        config.dwBlock = row.AllFlags & ~config.dwWant;
        configs.push_back(config);
    }
    const bool configured = dxTouch::SetGestureConfig(GetOwnerHandle(), configs);
    message.Result = 1;
    return configured;
}

bool TdxGestureHelper::HandleGesture(TMessage& message) {
    const auto gesture = reinterpret_cast<HGESTUREINFO>(message.LParam);
    GESTUREINFO info{};
    // GetGestureInfo requires the size to be filled in before the call.
    info.cbSize = sizeof(info);
    // A record that cannot be read is not handled and not passed on; its
    // handle is closed all the same.
    if (dxTouch::GetGestureInfo(gesture, &info)) ProcessGesture(info, message);
    dxTouch::CloseGestureInfoHandle(gesture);
    return true;
}

bool TdxGestureHelper::ProcessGesture(const GESTUREINFO& info, TMessage& message) {
    const bool isBegin = (info.dwFlags & GF_BEGIN) != 0;
    const bool isEnd = (info.dwFlags & GF_END) != 0;
    const bool inertia = (info.dwFlags & GF_INERTIA) != 0;
    bool handled = false;
    // Between an ending record and the next beginning one there is no active client, so records in
    // that gap go to DefWindowProc.
    if ((activeClient_ || (isBegin && candidateClient_)) && IsGestureTarget(info.hwndTarget)) {
        TPoint point{};
        OwnerScreenToClient(TPoint{info.ptsLocation.x, info.ptsLocation.y}, point);
        switch (info.dwID) {
            case GID_ZOOM:
                handled = Zoom(static_cast<int>(static_cast<DWORD>(info.ullArguments & 0xFFFFFFFFu)), isBegin, isEnd);
                break;
            case GID_PAN: handled = Pan(point, isBegin, isEnd, inertia); break;
            case GID_ROTATE: handled = Rotate(isBegin, isEnd, info.ullArguments); break;
            // Other ids, such as GID_BEGIN and GID_END, stay unhandled and so reach DefWindowProc
            // below.
            default: break;
        }
    }
    message.Result = handled ? 1 : DefWindowProcW(GetOwnerHandle(), message.Msg, message.WParam, message.LParam);
    return handled;
}

// ---------------------------------------------------------------------------
// Pan, zoom, rotate
// ---------------------------------------------------------------------------

bool TdxGestureHelper::WantsAnyPanFeedback() { return WantsPanFeedback(0) || WantsPanFeedback(1); }

void TdxGestureHelper::StartPan(const TPoint& point) {
    panning_ = true;
    if (activeClient_) activeClient_->BeginGestureScroll(point);
    if (WantsAnyPanFeedback()) dxUxTheme::BeginPanningFeedback(GetOwnerHandle());
    // A new pan starts with no displacement, whatever the previous one left behind.
    overPanOffset_ = TPoint{};
}

// Must run while the active client is still set; callers clear it afterwards. The true passed to
// EndPanningFeedback makes the window slide back to its place.
void TdxGestureHelper::FinishPan() {
    panning_ = false;
    if (activeClient_) activeClient_->EndGestureScroll();
    if (WantsAnyPanFeedback()) dxUxTheme::EndPanningFeedback(GetOwnerHandle(), true);
}

bool TdxGestureHelper::Pan(TPoint point, bool isBegin, bool isEnd, bool inertia) {
    if (ScaleGesturePoints()) {
        const int appliedDPI = AppliedDPI();
        // With a screen DPI of 96 and an applied DPI of 144, 300 becomes 200. Scaling comes before
        // the deltas are taken, because the stored last point is scaled too.
        point.x = MulDiv(point.x, GetScreenDPI(), appliedDPI);
        point.y = MulDiv(point.y, GetScreenDPI(), appliedDPI);
    }
    // Set before any step below, since UpdateOverPan passes it on to the feedback.
    inertiaPhase_ = inertia;
    if (isBegin) {
        activeClient_ = candidateClient_;
        StartPan(point);
    } else {
        int deltaX = point.x - lastPanPoint_.x;
        int deltaY = point.y - lastPanPoint_.y;
        // With the offset already zero, both ReduceOverPan calls return at once and the client
        // receives the whole last delta.
        if (isEnd) overPanOffset_ = TPoint{};
        ReduceOverPan(0, deltaX);
        ReduceOverPan(1, deltaY);
        if (activeClient_) activeClient_->GestureScroll(deltaX, deltaY);
        if (isEnd) {
            FinishPan();
            activeClient_ = nullptr;
        }
    }
    // Also stored on the beginning record, so the first move is measured from where the pan
    // started.
    lastPanPoint_ = point;
    return true;
}

bool TdxGestureHelper::Zoom(int distance, bool isBegin, bool isEnd) {
    if (isBegin) {
        // Makes the first delta 0: distances 200, 260, 250 reach the client as 0, 60, -10.
        previousDistance_ = distance;
        activeClient_ = candidateClient_;
    }
    bool handled = false;
    if (IdxZoomClient* zoom = Supports<IdxZoomClient>(static_cast<IInterface*>(activeClient_)))
        zoom->Zoom(distance - previousDistance_, handled);
    previousDistance_ = distance;
    if (isEnd) activeClient_ = nullptr;
    return handled;
}

bool TdxGestureHelper::Rotate(bool isBegin, bool isEnd, ULONGLONG arguments) {
    if (isBegin) activeClient_ = candidateClient_;
    bool handled = false;
    // A client without the rotate interface leaves handled false, so the record goes on to
    // DefWindowProc. Unlike zoom, the angle is passed as it stands, not as a change since the last
    // record.
    if (IdxRotateClient* rotate = Supports<IdxRotateClient>(static_cast<IInterface*>(activeClient_)))
        rotate->Rotate(GestureRotateAngle(arguments), handled);
    if (isEnd) activeClient_ = nullptr;
    return handled;
}

// ---------------------------------------------------------------------------
// Over-pan
// ---------------------------------------------------------------------------

bool TdxGestureHelper::CheckOverPan(int kind, int position, int minimum, int maximum, int& deltaX, int& deltaY) {
    if (!WantsPanFeedback(kind)) return false;
    // Standing exactly on a limit already counts as beyond it: with limits 0 and 100, position 100
    // and a deltaX of -8 add -8 to the horizontal offset.
    if (position > minimum && position < maximum) return true;
    return UpdateOverPan(kind, kind == 0 ? deltaX : deltaY);
}

// Movement back toward the limit first uses up the over-pan, and only the rest scrolls. Offset 30
// with delta -10 gives offset 20 and delta 0; offset 30 with delta -50 gives offset 0 and delta
// -20. Movement in the offset's own direction is left alone.
void TdxGestureHelper::ReduceOverPan(int kind, int& delta) {
    const int offset = kind == 0 ? overPanOffset_.x : overPanOffset_.y;
    if (offset == 0 || delta == 0 || (offset > 0) == (delta > 0) || !WantsPanFeedback(kind)) return;
    const int reduction = std::abs(offset) >= std::abs(delta) ? delta : -offset;
    UpdateOverPan(kind, reduction);
    delta -= reduction;
}

bool TdxGestureHelper::UpdateOverPan(int kind, int amount) {
    if (kind == 0)
        overPanOffset_.x += amount;
    else
        overPanOffset_.y += amount;
    // The feedback call takes the total displacement on both axes, not the latest step, which is
    // why the offset is accumulated.
    return dxUxTheme::UpdatePanningFeedback(GetOwnerHandle(), overPanOffset_.x, overPanOffset_.y, inertiaPhase_);
}
