// The points the tests under real input aim at: the centre of a rectangle,
// and where a client point of a control lies on the screen.
#pragma once

#include "platform/controls/controls.h"

#include <windows.h>

namespace testsupport {

// The centre of r.
inline TPoint Centre(const TRect& r) { return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The screen point of the client point of control.
inline POINT ScreenOf(TControl* control, const TPoint& client) { return control->ClientToScreen(client); }

}  // namespace testsupport
