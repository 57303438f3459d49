/*
 * Runs the two skin units' start and finish functions, with one flag recording whether they are
 * up.
 */
#include "skin/skin_units.h"

#include "skin/speffbmp.h"
#include "skin/sputils.h"

namespace {
bool skinStarted = false;
}

void StartSkin() {
    if (skinStarted) return;
    StartSpEffBmpUnit();
    StartSpUtilsUnit();
    skinStarted = true;
}

void FinishSkin() {
    if (!skinStarted) return;
    FinishSpUtilsUnit();
    FinishSpEffBmpUnit();
    skinStarted = false;
}
