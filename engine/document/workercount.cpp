/*
 * Counts the set bits of the process's affinity mask; a failed query or an empty mask gives 1.
 */
#include "engine/document/workercount.h"

#include <windows.h>

#include <bit>
#include <cstdint>

int UsableCores() {
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0) return 1;
    return std::popcount(static_cast<std::uint64_t>(process));
}
