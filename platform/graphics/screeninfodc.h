// A device context of the display for questions about the screen's format:
// its colour depth, the nearest colour it shows, bitmaps compatible with it,
// the bits of a device bitmap. Never for drawing on the screen.
#pragma once

#include "platform/graphics/gdiholders.h"

#include <memory>

// The calling thread's information DC of the display (CreateDC "DISPLAY"),
// made at the thread's first use and deleted when the thread ends. Taking
// the desktop window's DC instead (GetDC(0)) makes the window system work
// out the desktop's visible region again every time, one request to it per
// DC taken; this DC has no window and asks for nothing. Should the display
// DC not be had, the holder takes the desktop's DC for its own life.
class TScreenInfoDC {
public:
    TScreenInfoDC();
    ~TScreenInfoDC();
    TScreenInfoDC(const TScreenInfoDC&) = delete;
    TScreenInfoDC& operator=(const TScreenInfoDC&) = delete;

    HDC Get() const { return dc_; }

private:
    std::unique_ptr<TWindowDC> desktop_;
    HDC dc_ = nullptr;
};
