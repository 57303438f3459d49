// The one place through which the internet units reach Win32 and the class
// library's run-time routines: thin functions, each passing its arguments to
// one platform or run-time routine and returning its result unchanged.
//
// The window and message calls are the ANSI forms, as the hidden windows are
// ANSI windows. Byte texts (host names, protocol lines) go through the text
// routines byte for byte: each byte stands for the character of the same
// code, so nothing is lost on the way through the class library's UTF-16
// routines.
#pragma once

#include "platform/controls/forms.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace NetLibrary {

// Window and message calls ---------------------------------------------------

// The pointer-sized window-long pair (on 32-bit Windows these are
// GetWindowLongA and SetWindowLongA).
LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
LRESULT DefWindowProcA(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg);
BOOL PostMessageA(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL GetClassInfoA(HINSTANCE instance, const char* className, WNDCLASSA* wndClass);
ATOM RegisterClassA(const WNDCLASSA* wndClass);
BOOL UnregisterClassA(const char* className, HINSTANCE instance);
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND window);
// Waits for input of the kinds in wakeMask (or a handle), at most timeout ms.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeout, DWORD wakeMask);
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC timerProc);
BOOL KillTimer(HWND window, UINT_PTR id);

// Kernel calls -------------------------------------------------------------

DWORD GetCurrentThreadId();
DWORD GetTickCount();
void Sleep(DWORD milliseconds);
DWORD GetLastError();
// The module the program was started from (nullptr), or a loaded module.
HMODULE GetModuleHandleA(const char* moduleName);
HMODULE LoadLibraryA(const char* fileName);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, const char* procName);
void OutputDebugStringA(const char* text);

// Run-time routines ----------------------------------------------------------

// The system's text of an error code (UTF-8), without closing full stop.
std::string SysErrorMessage(std::uint32_t errorCode);
// Decimal text of value.
std::string IntToStr(std::int64_t value);
// Upper-case hexadecimal text of value, at least digits long.
std::string IntToHex(std::uint64_t value, int digits);
// The text up to the terminating 0 byte (empty for nullptr).
std::string StrPas(const char* text);
std::size_t StrLen(const char* text);
// Copies source with its terminating 0 into dest (which must hold it).
char* StrCopy(char* dest, const char* source);
// Copies at most maxLen bytes of source into dest and terminates it (dest
// holds maxLen + 1 bytes).
char* StrPLCopy(char* dest, std::string_view source, std::size_t maxLen);
// Compares at most maxLen bytes: < 0, 0 or > 0.
int StrLComp(const char* a, const char* b, std::size_t maxLen);
// Byte texts through the class library's Trim, LowerCase, UpperCase and
// CompareText (codes up to 32 are blanks; only a..z and A..Z change case).
std::string Trim(std::string_view s);
std::string LowerCase(std::string_view s);
std::string UpperCase(std::string_view s);
int CompareText(std::string_view a, std::string_view b);
// Frees obj and sets the variable to nullptr.
template <class T>
void FreeAndNil(T*& obj) {
    ::FreeAndNil(obj);
}
// The application object.
TApplication* Application();

// Word packing -------------------------------------------------------------

constexpr std::uint16_t MakeWord(std::uint8_t low, std::uint8_t high) {
    return static_cast<std::uint16_t>(low | (high << 8));
}
constexpr std::uint32_t MakeLong(std::uint16_t low, std::uint16_t high) {
    return static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16);
}
constexpr std::uint16_t HiWord(std::uint32_t x) { return static_cast<std::uint16_t>(x >> 16); }

}  // namespace NetLibrary
