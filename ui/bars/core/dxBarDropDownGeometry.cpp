/*
 * Places the sizing grip of a drop-down window by comparing rectangle edges.
 */
#include "ui/bars/core/dxBarDropDownGeometry.h"

#include <windows.h>

#include <algorithm>

int DropDownSizeGripHeight() {
    return std::max(GetSystemMetrics(SM_CYHSCROLL) + 2, GetSystemMetrics(SM_CYSIZE)) + 1;
}

// A drop-down reaching below the edit, with editRect.left < dropDownRect.right, gives index 1 + 2
// = 3, corner 3; without the second condition, index 1 gives corner 2.
int DropDownGripCorner(const TRect& editRect, const TRect& dropDownRect) {
    static constexpr int kCorners[4] = {0, 2, 1, 3};
    const int index = (editRect.bottom < dropDownRect.bottom ? 1 : 0) + 2 * (editRect.left < dropDownRect.right ? 1 : 0);
    return kCorners[index];
}

int CornerHitTestCode(int corner) {
    static constexpr int kCodes[4] = {HTTOPLEFT, HTTOPRIGHT, HTBOTTOMLEFT, HTBOTTOMRIGHT};
    return corner >= 0 && corner < 4 ? kCodes[corner] : HTNOWHERE;
}
