/*
 * Brings the control unit's shared services up and down; the flag is raised before anything is
 * freed, so a service asked for during the teardown is not made anew.
 */
#include "ui/foundation/messages/cxControlsUnit.h"

#include "ui/foundation/messages/cxMessageWindows.h"
#include "ui/foundation/messages/cxWindowProcs.h"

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
    FreeWindowProcControllerInstance();
    FreeMessagesControllerInstance();
    FreeSystemInfoInstance();
}
