// Drags with the real pointer and button: a press, a move past the drag
// threshold, the pointer over a target point of a bar, the release. The
// button and Ctrl are let go of and a running drag cancelled when the helper
// goes, so a failed assertion leaves neither to the next test.
#pragma once

#include "ui/navbar/model/dxNavBar.h"

#include "platform/controls/controls.h"
#include "platform/controls/dragdrop.h"
#include "tests/support/realinput.h"
#include "tests/support/testsupport.h"

#include <windows.h>

#include <cstdlib>

namespace inputtest {

// Ctrl down or up in this thread's key state.
inline void SetCtrl(bool down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    keys[VK_LCONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

inline bool Near(const TPoint& a, const TPoint& b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; }

// The real pointer and button, let go of after each test.
class TRealDrag {
public:
    TRealDrag() = default;
    TRealDrag(const TRealDrag&) = delete;
    TRealDrag& operator=(const TRealDrag&) = delete;
    ~TRealDrag() {
        SetCtrl(false);
        if (button_) testsupport::PressLeftButton(false);
        CancelDrag();
    }
    bool MoveTo(TControl* control, const TPoint& p) {
        const TPoint s = control->ClientToScreen(p);
        return testsupport::MovePointerTo(POINT{s.x, s.y});
    }
    bool Press(TControl* control, const TPoint& p) {
        if (!MoveTo(control, p)) return false;
        button_ = true;
        return testsupport::PressLeftButton(true);
    }
    // A press at p and a move of 8 pixels down; whether a drag began.
    bool Start(TControl* control, const TPoint& p) {
        return Press(control, p) && MoveTo(control, TPoint{p.x, p.y + 8}) &&
               testsupport::PumpUntil([] { return CurrentDragObject() != nullptr; });
    }
    // The pointer over p of the bar and the bar's drag-over seen there.
    bool Over(TdxCustomNavBar* bar, const TPoint& p) {
        return MoveTo(bar, p) && testsupport::PumpUntil([&] { return Near(bar->LastMousePoint(), p); });
    }
    // The pointer over p of control and the drag's move seen there: the
    // control is the drag's target at that point.
    bool OverTarget(TControl* control, const TPoint& p) {
        const TPoint s = control->ClientToScreen(p);
        return MoveTo(control, p) && testsupport::PumpUntil([&] {
                   TDragObject* drag = CurrentDragObject();
                   return drag && drag->DragTarget() == control && Near(drag->DragPos(), s);
               });
    }
    // The button released; whether the drag has ended.
    bool Release() {
        button_ = false;
        return testsupport::PressLeftButton(false) &&
               testsupport::PumpUntil([] { return CurrentDragObject() == nullptr; });
    }

private:
    bool button_ = false;
};

}  // namespace inputtest
