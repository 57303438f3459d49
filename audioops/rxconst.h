// The two cursors of the slider unit: "RX_HANDCUR" and "RX_DRAGCUR" from the
// program's resources, registered in the screen's cursor table as numbers
// 14000 and 14001. Nothing selects them; they are there for controls that
// want a hand while dragging.
#pragma once

#include "platform/controls/controls.h"

inline constexpr TCursor crHand = 14000;
inline constexpr TCursor crDragHand = 14001;

// Loads both cursors once and puts them into the screen's table; later calls
// do nothing. A resource that is missing leaves its slot empty (the arrow).
void RegisterRxCursors();
