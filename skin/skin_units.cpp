#include "skin/skin_units.h"

#include "skin/speffbmp.h"

namespace {
bool skinStarted = false;
}

void StartSkin() {
    if (skinStarted) return;
    StartSpEffBmpUnit();
    skinStarted = true;
}

void FinishSkin() {
    if (!skinStarted) return;
    FinishSpEffBmpUnit();
    skinStarted = false;
}
