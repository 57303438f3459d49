// The native build's reading of the process's affinity mask
// (engine/document/workercount.h).
#include "engine/document/workercount.h"

#include <sched.h>

int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}
