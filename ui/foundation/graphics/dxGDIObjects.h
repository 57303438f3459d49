// Reading the logical description of a GDI object from its handle: each
// calls GetObject with the size of its record and answers whether it read
// one. Text is wide throughout the library, so fonts are read as LOGFONTW.
#pragma once

#include <windows.h>

bool GetBitmapObject(HBITMAP bitmap, BITMAP& description);
bool GetLogBrush(HBRUSH brush, LOGBRUSH& description);
bool GetLogFont(HFONT font, LOGFONTW& description);

// The same readers under the other names callers use.
inline bool GetLogBrushAlias(HBRUSH brush, LOGBRUSH& description) { return GetLogBrush(brush, description); }
inline bool GetLogFontAlias(HFONT font, LOGFONTW& description) { return GetLogFont(font, description); }
inline bool QueryLogBrush(HBRUSH brush, LOGBRUSH& description) { return GetLogBrush(brush, description); }
inline bool QueryLogFont(HFONT font, LOGFONTW& description) { return GetLogFont(font, description); }
