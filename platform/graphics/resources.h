// The program's resources: the module they live in, cursors and raw data
// by name or number. Bitmaps and icons load through TBitmap and TIcon
// (LoadFromResourceName, LoadFromResourceID); streams through
// TResourceStream.
//
// The program's resource script is assets/audioeditor.rc; each part of the
// program adds its own scripts with ae_resource_script() in its
// CMakeLists.txt (see cmake/project.cmake), and they are compiled into the
// program.
#pragma once

#include "platform/graphics/gdiholders.h"

#include <string>

// The program's own module (its instance handle).
HINSTANCE MainInstance();

// A cursor resource of instance, loaded at its own size (owned by the
// holder). A missing one raises EResNotFound "Resource %s not found".
TCursorHandle LoadCursorResource(HINSTANCE instance, const std::wstring& name);
TCursorHandle LoadCursorResource(HINSTANCE instance, int id);

// The bytes of a resource of a custom type (PNG data, skins) or of any
// type given by number (MAKEINTRESOURCE). A missing one raises
// EResNotFound "Resource %s not found".
std::string ResourceBytes(HINSTANCE instance, const std::wstring& name, const wchar_t* type);
std::string ResourceBytes(HINSTANCE instance, int id, const wchar_t* type);
