// Scrolling a TcxControl by the mouse wheel and by the middle button: the
// rules that turn the cursor's place around the middle-button anchor into a
// scroll direction, a speed and a cursor. The control's own operations
// (ScrollStep, DoMouseWheel, MiddleButtonScrolling) are members of
// TcxControl (cxControlBase.h) and are defined in cxControlScrolling.cpp.
//
// While the middle-button mode runs, a round anchor symbol sits under the
// point where the button was pressed. Around it lies a neutral square of
// the symbol's width: inside it nothing scrolls. Outside it the control
// scrolls towards the cursor, the faster the farther the cursor is. An axis
// whose windowed scroll bar is hidden never scrolls: along it the neutral
// zone has no end.
#pragma once

#include "ui/foundation/controls/cxControlBase.h"

#include "platform/controls/controls.h"

// The library's cursor slots of the mode: the anchor cursors for both axes,
// only the horizontal and only the vertical axis, then one per direction.
inline constexpr TCursor crcxFullScroll = 2101;
inline constexpr TCursor crcxHorScroll = 2102;
inline constexpr TCursor crcxVerScroll = 2103;
inline constexpr TCursor crcxUpScroll = 2104;
inline constexpr TCursor crcxRightScroll = 2105;
inline constexpr TCursor crcxDownScroll = 2106;
inline constexpr TCursor crcxLeftScroll = 2107;

// The mode's timer period in milliseconds. A step is scrolled every
// (13 - speed) periods.
inline constexpr UINT cxMiddleButtonScrollingPeriod = 20;
inline constexpr int cxMaxMiddleButtonScrollingSpeed = 12;

// Where the cursor at a point leads the mode.
struct TcxMiddleButtonScrollingStep {
    TcxDirection Direction = dirNone;
    // 0 in the neutral zone, else 1 to 12.
    int Speed = 0;
    // Whether the point is outside the neutral zone (the mode's "moved").
    bool Moved = false;
};

// The direction and speed for the cursor at p (screen coordinates) around
// anchor. anchorWidth is the anchor symbol's width W; the neutral zone is
// the square of side W whose left and top lie at anchor - W div 2 (right
// and bottom excluded), endless along an axis that may not scroll. Outside
// it the vertical direction wins when the horizontal axis may not scroll or
// when the vertical one may and the vertical distance is at least the
// horizontal one (ties go vertical); the speed is (distance - W div 2) div
// 5 + 1, at most 12. At least one axis should be allowed; with none every
// point is neutral.
TcxMiddleButtonScrollingStep cxGetMiddleButtonScrollingStep(const TPoint& anchor, const TPoint& p, int anchorWidth,
                                                            bool canScrollHorizontally, bool canScrollVertically);

// The cursor slot for a direction: left crcxLeftScroll, right
// crcxRightScroll, up crcxUpScroll, down crcxDownScroll; no direction gives
// the anchor cursor of the axes that may scroll (crcxFullScroll for both,
// crcxHorScroll for only the horizontal one, crcxVerScroll otherwise).
TCursor cxGetMiddleButtonScrollingCursor(TcxDirection direction, bool canScrollHorizontally,
                                         bool canScrollVertically);

// The resource name of the anchor symbol for the axes that may scroll:
// "CX_FULLSCROLLBITMAP", "CX_HORSCROLLBITMAP" or "CX_VERSCROLLBITMAP"
// (the last also when neither may).
const wchar_t* cxGetMiddleButtonScrollingBitmapName(bool canScrollHorizontally, bool canScrollVertically);
