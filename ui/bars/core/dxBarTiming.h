// A high-resolution clock for the bars' animations (the fade-in of popup
// windows): ticks of the performance counter where the system has one, else
// milliseconds of GetTickCount.
#pragma once

#include "platform/rtl/classes.h"

#include <cstdint>

// Trunc(value x multiplier / divisor), the division in floating point: the
// low 32 bits of value, sign-extended, times multiplier as a 64-bit product.
std::int64_t MulDivInt64(std::int64_t value, std::int64_t multiplier, std::int64_t divisor);
// The performance counter; GetTickCount when it fails.
std::int64_t GetPreciseTickCount();
// time milliseconds in ticks of GetPreciseTickCount.
std::int64_t MillisecondsToTicks(std::int64_t time);

// The timing unit's one object slot, freed by the unit's last end. Nothing
// in the program stores an object there.
extern TObject* dxBarTimingObject;
// The unit counts its starts; the finish that balances the first start frees
// the slot's object.
void StartBarTimingUnit();
void FinishBarTimingUnit();
