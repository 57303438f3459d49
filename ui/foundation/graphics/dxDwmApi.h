// The control library's binding of the desktop window manager (dwmapi.dll):
// loaded by name through the class library's run-time binder at the unit's
// start on Windows 6.0 and later, so that the program runs without it. Only
// the composition question is asked in this program.
//
// Window thread only.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>

// The bound names, in binding order.
constexpr std::size_t DwmApiEntryCount = 12;
extern const std::array<const char*, DwmApiEntryCount> DwmApiEntryNames;
// The entry at that position; nullptr while the library is not loaded or
// lacks the name.
FARPROC DwmApiEntry(std::size_t index);

// Whether dwmapi.dll was loaded at the unit's start (and is not made missing
// by the binder's seam).
bool DwmApiLoaded();

// Whether desktop composition is on: the system-facts seam's answer while a
// test sets it; false without the library; else DwmIsCompositionEnabled's
// answer, where a failed call counts as off.
bool IsCompositionEnabled();

// Loads the library on Windows 6.0 and later (the system-facts seam's
// version); the end frees it.
void StartDwmApiUnit();
void FinishDwmApiUnit();
