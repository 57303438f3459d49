/*
 * Forwards calls to Win32 functions, in their ANSI form where there is one, and to the runtime
 * library, so that code in NetLibrary can work with byte strings. The window, message, timer and
 * module calls pass arguments and results straight through. Trimming, case changes and comparison
 * widen the bytes to characters and call the wide runtime function, while the Str functions work
 * on the bytes directly. Nothing here holds state of its own.
 */
#include "cdnet/netlibrary.h"

#include <cstring>

namespace NetLibrary {

namespace {

// Byte text as characters of the same codes (ISO 8859-1), and back.
constexpr std::uint32_t kByteCodePage = 28591;

// Code page 28591 pairs each byte with the character of the same number, so byte 0xE9 becomes
// U+00E9 and comes back as 0xE9. Text in UTF-8 is therefore handled byte by byte, not by
// character.
std::wstring BytesToChars(std::string_view s) { return ::AnsiDecode(s, kByteCodePage); }
std::string CharsToBytes(std::wstring_view s) { return ::AnsiEncode(s, kByteCodePage); }

}  // namespace

// The leading :: is needed in these wrappers: without it the name would resolve to the wrapper
// itself and the call would recurse without end.
LONG_PTR GetWindowLongPtrA(HWND window, int index) { return ::GetWindowLongPtrA(window, index); }
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    return ::SetWindowLongPtrA(window, index, value);
}
LRESULT DefWindowProcA(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcA(window, msg, wParam, lParam);
}
BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
    return ::GetMessageA(msg, window, filterMin, filterMax);
}
BOOL TranslateMessage(const MSG* msg) { return ::TranslateMessage(msg); }
LRESULT DispatchMessageA(const MSG* msg) { return ::DispatchMessageA(msg); }
BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg) {
    return ::PeekMessageA(msg, window, filterMin, filterMax, removeMsg);
}
BOOL PostMessageA(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageA(window, msg, wParam, lParam);
}
BOOL GetClassInfoA(HINSTANCE instance, const char* className, WNDCLASSA* wndClass) {
    return ::GetClassInfoA(instance, className, wndClass);
}
ATOM RegisterClassA(const WNDCLASSA* wndClass) { return ::RegisterClassA(wndClass); }
BOOL UnregisterClassA(const char* className, HINSTANCE instance) { return ::UnregisterClassA(className, instance); }
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    return ::CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance,
                             param);
}
BOOL DestroyWindow(HWND window) { return ::DestroyWindow(window); }
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeout, DWORD wakeMask) {
    return ::MsgWaitForMultipleObjects(count, handles, waitAll, timeout, wakeMask);
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC timerProc) {
    return ::SetTimer(window, id, elapse, timerProc);
}
BOOL KillTimer(HWND window, UINT_PTR id) { return ::KillTimer(window, id); }

DWORD GetCurrentThreadId() { return ::GetCurrentThreadId(); }
// The count is 32 bits wide and wraps after about 49.7 days, so measure spans by unsigned
// subtraction.
DWORD GetTickCount() { return ::GetTickCount(); }
void Sleep(DWORD milliseconds) { ::Sleep(milliseconds); }
DWORD GetLastError() { return ::GetLastError(); }
HMODULE GetModuleHandleA(const char* moduleName) { return ::GetModuleHandleA(moduleName); }
HMODULE LoadLibraryA(const char* fileName) { return ::LoadLibraryA(fileName); }
BOOL FreeLibrary(HMODULE module) { return ::FreeLibrary(module); }
FARPROC GetProcAddress(HMODULE module, const char* procName) { return ::GetProcAddress(module, procName); }
void OutputDebugStringA(const char* text) { ::OutputDebugStringA(text); }

// Gives UTF-8, unlike the functions around it that go through CharsToBytes, so characters outside
// ISO 8859-1 can be kept.
std::string SysErrorMessage(std::uint32_t errorCode) { return ::UTF8Encode(::SysErrorMessage(errorCode)); }
std::string IntToStr(std::int64_t value) { return CharsToBytes(::IntToStr(value)); }
std::string IntToHex(std::uint64_t value, int digits) { return CharsToBytes(::IntToHexBits(value, digits)); }
// Takes null as the empty string; StrLen does not, and needs a terminated text.
std::string StrPas(const char* text) { return text ? std::string(text) : std::string(); }
std::size_t StrLen(const char* text) { return std::strlen(text); }
// dest must have room for source and its terminating zero, and the two must not overlap.
char* StrCopy(char* dest, const char* source) { return std::strcpy(dest, source); }
// dest needs maxLen + 1 bytes: "abcdef" with maxLen 3 writes "abc" and a zero. The source needs no
// terminator, as its size sets the count.
char* StrPLCopy(char* dest, std::string_view source, std::size_t maxLen) {
    const std::size_t n = source.size() < maxLen ? source.size() : maxLen;
    std::memcpy(dest, source.data(), n);
    dest[n] = 0;
    return dest;
}
int StrLComp(const char* a, const char* b, std::size_t maxLen) { return std::strncmp(a, b, maxLen); }
std::string Trim(std::string_view s) { return CharsToBytes(::Trim(BytesToChars(s))); }
std::string LowerCase(std::string_view s) { return CharsToBytes(::LowerCase(BytesToChars(s))); }
std::string UpperCase(std::string_view s) { return CharsToBytes(::UpperCase(BytesToChars(s))); }
int CompareText(std::string_view a, std::string_view b) { return ::CompareText(BytesToChars(a), BytesToChars(b)); }
// Reads the global at each call, so a later change to it is seen.
TApplication* Application() { return ::Application; }

}  // namespace NetLibrary
