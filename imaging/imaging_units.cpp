#include "imaging/imaging_units.h"

#include "imaging/GraphicLib_picture.h"
#include "imaging/JPG.h"
#include "imaging/RzCommon.h"
#include "imaging/pngimage_graphic.h"
#include "imaging/sppngimage.h"

namespace {
bool started = false;
}

void StartImaging() {
    if (started) return;
    StartPngImageUnit();
    StartRzCommonUnit();
    StartSpPngImageUnit();
    StartJpgUnit();
    StartGraphicLibUnit();
    started = true;
}

void FinishImaging() {
    if (!started) return;
    FinishGraphicLibUnit();
    FinishJpgUnit();
    FinishSpPngImageUnit();
    FinishRzCommonUnit();
    FinishPngImageUnit();
    started = false;
}
