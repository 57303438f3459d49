// Dragging a toolbar window: the dock zones under a point, moving the window
// into a zone or to a floating place (a floating window waits a moment over
// a zone before it docks), and the modal loop that follows the mouse while
// the manager's capture window holds it.
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

#include "platform/controls/forms.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/messages/cxTimers.h"

namespace {

TPoint DragCursorPoint() {
    POINT p{};
    GetCursorPos(&p);
    return TPoint{p.x, p.y};
}

TPoint AddPoints(const TPoint& a, const TPoint& b) { return TPoint{a.x + b.x, a.y + b.y}; }
TPoint SubtractPoints(const TPoint& a, const TPoint& b) { return TPoint{a.x - b.x, a.y - b.y}; }

// The point handed to a dock site: along its rows the cursor holds the
// window at its grab point.
TPoint SiteDockPoint(TdxBarControl* window, TdxBarDockingStyle style, const TPoint& point) {
    TPoint grab{};
    window->GetGrabPoint(style, grab);
    return style == dsLeft || style == dsRight ? TPoint{point.x, point.y - grab.y} : TPoint{point.x - grab.x, point.y};
}

}  // namespace

// ---------------------------------------------------------------------------
// TdxBars: dock zones
// ---------------------------------------------------------------------------

TdxBarDockingStyle TdxBars::FindDockZone(TdxBar* bar, TPoint point, TdxDockControl*& dockControl) {
    dockControl = nullptr;
    if (Moving() && IsCtrlPressed()) return dsNone;
    const bool designing = barManager_->IsDesigning();
    for (TdxBarDockingStyle style : {dsLeft, dsRight, dsTop, dsBottom}) {
        for (int pass = 0; pass < (Moving() ? 2 : 1); ++pass) {
            const TPoint p = pass == 0 ? point : SubtractPoints(point, dragOffset_);
            const POINT pt{p.x, p.y};
            for (int i = 0; i < barManager_->GetDockControlCount(); ++i) {
                auto* site = dynamic_cast<TdxDockControl*>(barManager_->GetDockControls(i));
                if (!site || site->GetDockingStyle() != style || !site->HandleAllocated()) continue;
                if (!designing && !(IsWindowVisible(site->Handle()) && IsWindowEnabled(site->Handle()))) continue;
                if (!barManager_->CanDocking(bar, style, site)) continue;
                TRect zone{};
                site->GetDockingZone(zone);
                if (!PtInRect(&zone, pt)) continue;
                // A site inside a container counts only where its parent is
                // the visible child of the container at the point.
                TWinControl* parent = site->Parent();
                if (parent && parent->Parent() && parent->Parent()->HandleAllocated()) {
                    const HWND container = parent->Parent()->Handle();
                    POINT local = pt;
                    ScreenToClient(container, &local);
                    if (ChildWindowFromPointEx(container, local, CWP_SKIPINVISIBLE) != parent->Handle()) continue;
                }
                dockControl = site;
                return style;
            }
        }
    }
    return dsNone;
}

// ---------------------------------------------------------------------------
// TdxBars: moving a bar window
// ---------------------------------------------------------------------------

void TdxBars::MoveBarTo(TdxBarControl* barControl, TPoint point) {
    TdxBar* bar = barControl->Bar();
    if (!bar) return;
    TdxDockControl* site = nullptr;
    TdxBarDockingStyle style = FindDockZone(bar, point, site);
    if (!barManager_->CanDocking(bar, style, site)) return;
    // A floating window waits over a zone; the timer docks it.
    if (!docking_ && !barControl->IsDocked() && style != dsNone) {
        StartDockingTimer();
        style = dsNone;
        site = nullptr;
    }
    const TPoint cursor = SubtractPoints(point, dragOffset_);
    TPoint grab{};
    if (style == dsNone) barControl->GetGrabPoint(dsNone, grab);
    const bool sameDocking =
        style == barControl->DockingStyle() && (style == dsNone || site == barControl->DockControl());
    if (sameDocking) {
        if (style == dsNone)
            SetWindowPos(barControl->Handle(), nullptr, cursor.x - grab.x, cursor.y - grab.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        else
            site->MoveBar(barControl, SiteDockPoint(barControl, style, point));
        return;
    }
    TcxObjectLife life(barControl);
    if (TdxDockControl* old = barControl->IsDocked() ? barControl->DockControl() : nullptr)
        old->UndockBar(barControl, nullptr, true);
    if (!life.Alive()) return;
    if (style != dsNone) {
        barControl->ChangeDocking(style, site);
        DockBar(style, site, barControl, SiteDockPoint(barControl, style, point));
    } else {
        barControl->ChangeDocking(dsNone, nullptr);
        TSize size{};
        barControl->GetDockedSize(dsNone, size);
        SetWindowPos(barControl->Handle(), HWND_TOP, cursor.x - grab.x, cursor.y - grab.y, size.cx, size.cy,
                     SWP_NOACTIVATE);
    }
    if (!life.Alive()) return;
    ShowWindow(barControl->Handle(), SW_SHOWNA);
    bar->TakeWindowDocking(style, site);
}

void TdxBars::StartDockingTimer() {
    if (!dockingTimer_) {
        auto* timer = new TcxTimer(nullptr);
        dockingTimer_.reset(timer);
        timer->SetEnabled(false);
        timer->SetOnTimer([this](TObject*) { DockingTimerFired(); });
    }
    auto* timer = static_cast<TcxTimer*>(dockingTimer_.get());
    timer->SetEnabled(false);
    timer->SetInterval(static_cast<std::uint32_t>(std::max(barManager_->WaitForDockingTime(), 1)));
    timer->SetEnabled(true);
}

void TdxBars::StopDockingTimer() {
    if (dockingTimer_) static_cast<TcxTimer*>(dockingTimer_.get())->SetEnabled(false);
}

void TdxBars::DockingTimerFired() {
    StopDockingTimer();
    if (!movingBarControl_) return;
    docking_ = true;
    const TScopeGuard done([this] { docking_ = false; });
    MoveBarTo(movingBarControl_, AddPoints(DragCursorPoint(), dragOffset_));
}

// ---------------------------------------------------------------------------
// TdxBars: the drag loop
// ---------------------------------------------------------------------------

void TdxBars::MoveBar(TdxBarControl* barControl) {
    if (!barControl || !barControl->Bar() || !barControl->HandleAllocated() || Moving()) return;
    TcxObjectLife life(barControl);
    const TPoint start = DragCursorPoint();
    movingStartStyle_ = barControl->DockingStyle();
    dragOffset_ = TPoint{};
    if (TdxDockControl* site = barControl->IsDocked() ? barControl->DockControl() : nullptr) {
        // The reference point starts at the middle of the zone that keeps
        // the bar in its row, so that the bar does not jump to another row.
        TPoint snap = start;
        site->GetSnapPoint(barControl->GetDockRowIndex(), false, snap);
        dragOffset_ = SubtractPoints(snap, start);
    }
    // What waits to be painted shows before the drag takes the input.
    dxBarProcessPaintMessages();
    if (!life.Alive()) return;
    barControl->SetMoving(true);
    TdxBarDesignController* design = dxBarDesignController();
    if (design) design->States |= TdxBarDesignController::Dragging;
    const HWND capture = barManager_->GetCaptureWindow();
    const TScopeGuard finish([&] {
        StopDockingTimer();
        if (GetCapture() == capture) ReleaseCapture();
        if (life.Alive()) {
            barControl->SetMoving(false);
            if (barControl->IsDocked() && barControl->DockControl()) barControl->DockControl()->Realign();
        }
        movingBarControl_ = nullptr;
        dragOffset_ = TPoint{};
        if (TdxBarDesignController* d = dxBarDesignController())
            d->States &= static_cast<std::uint8_t>(~TdxBarDesignController::Dragging);
    });
    if (!capture) return;
    SetCapture(capture);
    TPoint last = start;
    MSG msg;
    while (life.Alive() && GetCapture() == capture) {
        if (!dxBarGetLoopMessage(msg)) break;
        if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_SYSKEYDOWN ||
            msg.message == WM_SYSKEYUP) {
            // Ctrl keeps the bar floating: pressing or releasing it weighs
            // the place under the cursor again at once.
            if (msg.wParam == VK_CONTROL) {
                last = DragCursorPoint();
                MoveBarTo(barControl, AddPoints(last, dragOffset_));
            } else if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
                break;
            }
            continue;
        }
        if (msg.message == WM_MOUSEMOVE) {
            const TPoint cursor = DragCursorPoint();
            if (cursor.x != last.x || cursor.y != last.y) {
                last = cursor;
                MoveBarTo(barControl, AddPoints(cursor, dragOffset_));
            }
            continue;
        }
        if (msg.message == WM_LBUTTONUP) break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
