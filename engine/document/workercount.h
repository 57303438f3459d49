// How many threads the engine's parallel work (the blocks prepared while a
// file opens, the waveform summaries) may use: as many as the cores this
// process may run on, which is its affinity mask, not the machine's core
// count. The mask is read on every call, so a change of it counts from the
// next piece of work on.
//
// No <windows.h> here: the Windows build reads the mask from the system
// (workercount.cpp), the native build from the C library
// (native/workercount.cpp).
#pragma once

#include <algorithm>

// The cores in the process's affinity mask (1 when it cannot be read).
int UsableCores();

// Threads to start beside the calling thread for work that up to wanted + 1
// threads could share: one per usable core besides the caller's own, at most
// wanted (0 on a process held to one core).
inline int HelperThreads(int wanted) { return std::clamp(UsableCores() - 1, 0, std::max(0, wanted)); }
