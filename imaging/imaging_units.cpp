/*
 * Starts and finishes the codec units as a pair, guarded by one flag that is set after the last
 * start call and cleared after the last finish call.
 */
#include "imaging/imaging_units.h"

#include "imaging/GraphicLib_picture.h"
#include "imaging/JPG.h"
#include "imaging/RzCommon.h"
#include "imaging/pngimage_graphic.h"

namespace {
bool started = false;
}

void StartImaging() {
    if (started) return;
    StartPngImageUnit();
    StartRzCommonUnit();
    StartJpgUnit();
    StartGraphicLibUnit();
    started = true;
}

void FinishImaging() {
    if (!started) return;
    FinishGraphicLibUnit();
    FinishJpgUnit();
    FinishRzCommonUnit();
    FinishPngImageUnit();
    started = false;
}
