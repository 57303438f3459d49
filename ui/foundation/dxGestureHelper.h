// The touch-gesture helper a TcxControl makes for its window. This helper
// takes no gesture yet: it consumes no message, never pans and gives no
// over-pan feedback, so a control's mouse and key handling see every
// message. Window thread only.
#pragma once

#include "ui/foundation/dxTouch.h"

#include "platform/controls/messages.h"
#include "platform/rtl/classes.h"

class TdxGestureHelper : public TObject {
    AE_CLASS(TdxGestureHelper, TObject)
public:
    // owner: the control whose window the gestures aim at; not owned.
    explicit TdxGestureHelper(IdxGestureOwner* owner) : owner_(owner) {}

    IdxGestureOwner* Owner() const { return owner_; }
    // True when the message was consumed: never.
    bool HandleMessage(TMessage&) { return false; }
    bool IsPanning() const { return false; }
    // Over-pan feedback for a position at or beyond its limits: none, the
    // deltas stay as they are.
    void CheckOverPan(int, int, int, int, int&, int&) {}

private:
    IdxGestureOwner* owner_;
};
