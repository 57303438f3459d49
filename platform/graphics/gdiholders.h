// Owners of GDI and USER handles: small move-only holders that destroy their
// handle with the call its kind needs, and a live count per kind.
//
// Every handle the class library creates is held by one of these, so a test
// can read LiveHandleCount before and after some work and see that nothing
// leaked (the system's own object counts are not available under Wine).
// A handle made elsewhere and adopted by a holder counts from the moment it
// is adopted; Release hands it on to someone else and stops counting it.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <utility>

enum class THandleKind {
    Pen,
    Brush,
    Font,
    Bitmap,
    Palette,
    Region,
    MemoryDC,     // CreateCompatibleDC / CreateDC, ended with DeleteDC
    WindowDC,     // GetDC / GetDCEx, ended with ReleaseDC
    Icon,
    Cursor,
    ImageList,
    EnhMetafile,
    Event,        // CreateEvent, ended with CloseHandle (the wave streams' done events)
    WaveOut,      // waveOutOpen, ended with waveOutClose (its holder is the engine's)
    WaveIn,       // waveInOpen, ended with waveInClose (its holder is the engine's)
    Theme,        // OpenThemeData, ended with CloseThemeData (its holder is the theme services')
    Window,       // CreateWindowEx of a bare child window, ended with DestroyWindow
    Count
};

// Handles of that kind held by holders right now (in every thread).
int LiveHandleCount(THandleKind kind);
// The kind's name for messages ("Pen", "Bitmap", ...).
const wchar_t* HandleKindName(THandleKind kind);

namespace ae_detail {
void CountHandle(THandleKind kind, int delta);

struct DeleteGdiObject {
    void operator()(HGDIOBJ h) const { DeleteObject(h); }
};
struct DeleteMemoryDC {
    void operator()(HDC h) const { DeleteDC(h); }
};
struct DestroyIconHandle {
    void operator()(HICON h) const { DestroyIcon(h); }
};
struct DestroyWindowHandle {
    void operator()(HWND h) const { ::DestroyWindow(h); }
};
struct DestroyCursorHandle {
    void operator()(HCURSOR h) const { DestroyCursor(h); }
};
struct DestroyImageListHandle {
    void operator()(HIMAGELIST h) const { ImageList_Destroy(h); }
};
struct DeleteEnhMetafileHandle {
    void operator()(HENHMETAFILE h) const { DeleteEnhMetaFile(h); }
};
}  // namespace ae_detail

// Owns one handle of kind K (or none), destroys it with Destroy.
template <class H, THandleKind K, class Destroy>
class THandleHolder {
public:
    THandleHolder() = default;
    // Takes ownership of handle (nullptr holds nothing).
    explicit THandleHolder(H handle) : handle_(handle) {
        if (handle_) ae_detail::CountHandle(K, 1);
    }
    THandleHolder(THandleHolder&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    THandleHolder& operator=(THandleHolder&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    THandleHolder(const THandleHolder&) = delete;
    THandleHolder& operator=(const THandleHolder&) = delete;
    ~THandleHolder() { Reset(); }

    H Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    // Destroys the held handle and takes handle instead.
    void Reset(H handle = nullptr) {
        if (handle_ == handle) return;
        if (handle_) {
            Destroy()(handle_);
            ae_detail::CountHandle(K, -1);
        }
        handle_ = handle;
        if (handle_) ae_detail::CountHandle(K, 1);
    }
    // Gives the handle up to the caller, who destroys it from now on.
    [[nodiscard]] H Release() {
        if (handle_) ae_detail::CountHandle(K, -1);
        return std::exchange(handle_, nullptr);
    }

private:
    H handle_ = nullptr;
};

using TPenHandle = THandleHolder<HPEN, THandleKind::Pen, ae_detail::DeleteGdiObject>;
using TBrushHandle = THandleHolder<HBRUSH, THandleKind::Brush, ae_detail::DeleteGdiObject>;
using TFontHandle = THandleHolder<HFONT, THandleKind::Font, ae_detail::DeleteGdiObject>;
using TBitmapHandle = THandleHolder<HBITMAP, THandleKind::Bitmap, ae_detail::DeleteGdiObject>;
using TPaletteHandle = THandleHolder<HPALETTE, THandleKind::Palette, ae_detail::DeleteGdiObject>;
using TRegionHandle = THandleHolder<HRGN, THandleKind::Region, ae_detail::DeleteGdiObject>;
using TMemoryDC = THandleHolder<HDC, THandleKind::MemoryDC, ae_detail::DeleteMemoryDC>;
using TIconHandle = THandleHolder<HICON, THandleKind::Icon, ae_detail::DestroyIconHandle>;
using TCursorHandle = THandleHolder<HCURSOR, THandleKind::Cursor, ae_detail::DestroyCursorHandle>;
using TImageListHandle = THandleHolder<HIMAGELIST, THandleKind::ImageList, ae_detail::DestroyImageListHandle>;
using TWindowHandle = THandleHolder<HWND, THandleKind::Window, ae_detail::DestroyWindowHandle>;
using TEnhMetafileHandle =
    THandleHolder<HENHMETAFILE, THandleKind::EnhMetafile, ae_detail::DeleteEnhMetafileHandle>;

// The part of a window a TWindowDC draws on.
enum class TWindowDCArea {
    Client,  // GetDC
    Whole,   // GetWindowDC: the frame and caption too
};

// A window's device context (GetDC), released with ReleaseDC. TWindowDC(nullptr)
// is the screen's. With dcxFlags the DC comes from GetDCEx with those flags
// (DCX_CACHE, DCX_LOCKWINDOWUPDATE ...) instead; a clip region for
// DCX_INTERSECTRGN or DCX_EXCLUDERGN goes to the system with the DC (and is
// deleted when no DC comes).
class TWindowDC {
public:
    explicit TWindowDC(HWND window);
    TWindowDC(HWND window, TWindowDCArea area);
    TWindowDC(HWND window, DWORD dcxFlags);
    TWindowDC(HWND window, TRegionHandle clip, DWORD dcxFlags);
    ~TWindowDC();
    TWindowDC(const TWindowDC&) = delete;
    TWindowDC& operator=(const TWindowDC&) = delete;

    HDC Get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// Whether h is a stock object or one of the system colour brushes: objects
// the system owns, which nobody deletes.
bool IsSystemGdiObject(HGDIOBJ h);

// Selects object into dc for the holder's lifetime and puts the previous
// object back at the end.
class TSelectObject {
public:
    TSelectObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~TSelectObject() {
        if (old_) SelectObject(dc_, old_);
    }
    TSelectObject(const TSelectObject&) = delete;
    TSelectObject& operator=(const TSelectObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};
