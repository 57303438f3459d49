// The geometry of the sizable drop-down windows of the combo items: the
// height of their sizing strip, the corner their grip sits in, and the
// hit-test code of that corner.
#pragma once

#include "platform/graphics/graphics.h"

// The height of a drop-down's sizing strip: the taller of a horizontal
// scroll bar plus 2 and a caption button, plus 1.
int DropDownSizeGripHeight();
// The corner of the drop-down rectangle away from the edit rectangle: 0
// top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
int DropDownGripCorner(const TRect& editRect, const TRect& dropDownRect);
// The non-client hit-test code of a corner: HTTOPLEFT, HTTOPRIGHT,
// HTBOTTOMLEFT, HTBOTTOMRIGHT.
int CornerHitTestCode(int corner);
