/*
 * Looks up cursors and raw data in a module's resources and returns them as objects the caller
 * owns. The public functions turn a text name or a number into the one pointer form Windows
 * accepts, so a single helper serves both. A failed lookup raises EResNotFound.
 */
#include "platform/graphics/resources.h"

#include "platform/rtl/streams.h"

namespace {
std::wstring ShownName(const wchar_t* name) {
    // A numbered resource has its number in place of a string address and must not be read as
    // text; number 101 is shown as "101".
    return IS_INTRESOURCE(name) ? IntToStr(static_cast<int>(reinterpret_cast<std::uintptr_t>(name))) : name;
}

TCursorHandle LoadCursorNamed(HINSTANCE instance, const wchar_t* name) {
    // LR_SHARED is left out, so the cursor is the holder's to destroy.
    auto cursor = static_cast<HCURSOR>(LoadImageW(instance, name, IMAGE_CURSOR, 0, 0, LR_DEFAULTCOLOR));
    if (!cursor) throw EResNotFound(SResNotFound, {ShownName(name)});
    return TCursorHandle(cursor);
}

std::string BytesNamed(HINSTANCE instance, const wchar_t* name, const wchar_t* type) {
    HRSRC info = FindResourceW(instance, name, type);
    HGLOBAL data = info ? LoadResource(instance, info) : nullptr;
    const void* bytes = data ? LockResource(data) : nullptr;
    if (!bytes) throw EResNotFound(SResNotFound, {ShownName(name)});
    return std::string(static_cast<const char*>(bytes), SizeofResource(instance, info));
}
}  // namespace

HINSTANCE MainInstance() { return GetModuleHandleW(nullptr); }

TCursorHandle LoadCursorResource(HINSTANCE instance, const std::wstring& name) {
    return LoadCursorNamed(instance, name.c_str());
}

TCursorHandle LoadCursorResource(HINSTANCE instance, int id) { return LoadCursorNamed(instance, MAKEINTRESOURCEW(id)); }

std::string ResourceBytes(HINSTANCE instance, const std::wstring& name, const wchar_t* type) {
    return BytesNamed(instance, name.c_str(), type);
}

std::string ResourceBytes(HINSTANCE instance, int id, const wchar_t* type) {
    return BytesNamed(instance, MAKEINTRESOURCEW(id), type);
}
