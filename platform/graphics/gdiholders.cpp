/*
 * Keeps one atomic count per handle kind, shared by the handle holders and the window DC class,
 * and opens and releases window DCs. Each TWindowDC constructor that opens a DC adds one only when
 * the system returned it, and the destructor takes one away under the same test, so a failed open
 * leaves the count unchanged. A separate check tells whether a GDI object belongs to the system.
 */
#include "platform/graphics/gdiholders.h"

#include <array>
#include <atomic>

namespace {
std::array<std::atomic<int>, static_cast<size_t>(THandleKind::Count)> liveCounts{};
}

int LiveHandleCount(THandleKind kind) {
    return liveCounts[static_cast<size_t>(kind)].load(std::memory_order_relaxed);
}

const wchar_t* HandleKindName(THandleKind kind) {
    static constexpr const wchar_t* names[] = {L"Pen",      L"Brush",    L"Font",      L"Bitmap",
                                               L"Palette",  L"Region",   L"MemoryDC",  L"WindowDC",
                                               L"Icon",     L"Cursor",   L"ImageList", L"EnhMetafile",
                                               L"Event",    L"WaveOut", L"WaveIn",    L"Theme",  L"Window"};
    static_assert(std::size(names) == static_cast<size_t>(THandleKind::Count));
    return names[static_cast<size_t>(kind)];
}

void ae_detail::CountHandle(THandleKind kind, int delta) {
    liveCounts[static_cast<size_t>(kind)].fetch_add(delta, std::memory_order_relaxed);
}

TWindowDC::TWindowDC(HWND window) : window_(window), dc_(GetDC(window)) {
    if (dc_) ae_detail::CountHandle(THandleKind::WindowDC, 1);
}

TWindowDC::TWindowDC(HWND window, TWindowDCArea area)
    : window_(window), dc_(area == TWindowDCArea::Whole ? GetWindowDC(window) : GetDC(window)) {
    if (dc_) ae_detail::CountHandle(THandleKind::WindowDC, 1);
}

TWindowDC::TWindowDC(HWND window, DWORD dcxFlags) : TWindowDC(window, TRegionHandle(), dcxFlags) {}

TWindowDC::TWindowDC(HWND window, TRegionHandle clip, DWORD dcxFlags)
    : window_(window), dc_(GetDCEx(window, clip.Get(), dcxFlags)) {
    if (!dc_) return;
    ae_detail::CountHandle(THandleKind::WindowDC, 1);
    // The system owns the region once GetDCEx succeeds, so it is given up undeleted; on the early
    // return above, clip still owns it and its destructor deletes it.
    static_cast<void>(clip.Release());
}

TWindowDC::~TWindowDC() {
    if (dc_) {
        ReleaseDC(window_, dc_);
        ae_detail::CountHandle(THandleKind::WindowDC, -1);
    }
}

bool IsSystemGdiObject(HGDIOBJ h) {
    if (!h) return false;
    // A gap in the stock numbers yields null, which cannot match because h is not null here.
    for (int i = WHITE_BRUSH; i <= DC_PEN; ++i)
        if (GetStockObject(i) == h) return true;
    for (int i = 0; i <= COLOR_MENUBAR; ++i)
        if (GetSysColorBrush(i) == h) return true;
    return false;
}
