#include "platform/graphics/screeninfodc.h"

namespace {

// The display DC of one thread, deleted with the thread.
struct TThreadDisplayDC {
    HDC dc = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    ~TThreadDisplayDC() {
        if (dc) DeleteDC(dc);
    }
};

}  // namespace

TScreenInfoDC::TScreenInfoDC() {
    thread_local TThreadDisplayDC display;
    dc_ = display.dc;
    if (dc_) return;
    desktop_ = std::make_unique<TWindowDC>(nullptr);
    dc_ = desktop_->Get();
}

TScreenInfoDC::~TScreenInfoDC() = default;
