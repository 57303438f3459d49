/*
 * Reads GDI object records through GetObjectW, whose result of zero means failure and becomes
 * false.
 */
#include "ui/foundation/graphics/dxGDIObjects.h"

bool GetBitmapObject(HBITMAP bitmap, BITMAP& description) {
    return GetObjectW(bitmap, sizeof(BITMAP), &description) != 0;
}

bool GetLogBrush(HBRUSH brush, LOGBRUSH& description) {
    return GetObjectW(brush, sizeof(LOGBRUSH), &description) != 0;
}

bool GetLogFont(HFONT font, LOGFONTW& description) {
    return GetObjectW(font, sizeof(LOGFONTW), &description) != 0;
}
