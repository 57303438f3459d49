/*
 * Starts and ends the system controller; the finalizing flag is raised before the shared instances
 * are freed, so code running during their teardown can see it.
 */
#include "ui/foundation/cxControlsUnit.h"

#include "ui/foundation/cxMessageWindows.h"

namespace {
bool g_finalizing = false;
}  // namespace

bool ControlsUnitFinalizing() { return g_finalizing; }

void StartControlsUnit() {
    g_finalizing = false;
    CreateSystemControllerInstance();
}

void FinishControlsUnit() {
    g_finalizing = true;
    FreeSystemControllerInstance();
    FreeMessageWindowInstance();
    FreeMessagesControllerInstance();
    FreeSystemInfoInstance();
}
