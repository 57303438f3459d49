// The start and end of the control unit: its finalization flag and the
// process-wide services it makes and frees.
//
// Start, in order: the finalization flag cleared; the system controller
// made.
// End, in order: the finalization flag set (from then on the lazily made
// instances answer nullptr and are not made again); the system controller
// freed; the message window, the window-procedure controller, the messages
// controller and the system information freed. Window thread only.
#pragma once

// Whether the control unit's end has begun.
bool ControlsUnitFinalizing();

void StartControlsUnit();
void FinishControlsUnit();
