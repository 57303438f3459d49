#include "ui/bars/manager/windows/dxBarAnimationThread.h"

#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/foundation/core/cxClasses.h"

#include <mutex>

namespace {

std::mutex observerLock;
TdxBarAnimationFrameObserver frameObserver;

void TellFrame(const TdxBarAnimationFrame& frame) {
    TdxBarAnimationFrameObserver observer;
    {
        std::lock_guard guard(observerLock);
        observer = frameObserver;
    }
    if (observer) observer(frame);
}

}  // namespace

void dxBarSetAnimationFrameObserver(TdxBarAnimationFrameObserver observer) {
    std::lock_guard guard(observerLock);
    frameObserver = std::move(observer);
}

TdxBarAnimationParams dxBarCalcAnimationParams(TdxBarMenuAnimations type, int clientWidth, int clientHeight) {
    TdxBarAnimationParams p;
    p.AnimationType = type;
    p.RealClientWidth = clientWidth;
    p.RealClientHeight = clientHeight;
    if (type == maUnfold) {
        // The menu grows on both sides at once; a menu that is not square
        // starts as a strip of the difference.
        const int d = clientHeight - clientWidth;
        p.FirstValue = d;
        if (d <= 0) {
            p.OldClientRect = TRect{0, 0, -d, 0};
            p.Delta = clientHeight;
        } else {
            p.OldClientRect = TRect{0, 0, 0, d};
            p.Delta = clientWidth;
        }
        p.Step = 8;
    } else if (type == maSlide) {
        p.OldClientRect = TRect{0, 0, clientWidth, 0};
        p.Delta = clientHeight;
        p.Step = 17;
    } else {
        p.Delta = 128;
        p.Step = 1;
    }
    return p;
}

std::atomic<int> TdxBarAnimationThread::liveCount_{0};

TdxBarAnimationThread::TdxBarAnimationThread(const TdxBarAnimationParams& params)
    : TThread(true), params_(params) {
    ++liveCount_;
    // The destructor does not run for a constructor that raises.
    TScopeGuard uncount([] { --liveCount_; });
    TdxBarSubMenuControl* menu = params_.AnimationMenu;
    menuWnd_ = menu->Handle();
    {
        const TWindowDC screen(menuWnd_);
        memoryDC_.Reset(CreateCompatibleDC(screen.Get()));
        bitmap_.Reset(CreateCompatibleBitmap(screen.Get(), params_.RealClientWidth, params_.RealClientHeight));
    }
    if (!memoryDC_ || !bitmap_) RaiseLastOSError();
    replaced_ = SelectObject(memoryDC_.Get(), bitmap_.Get());
    menu->PaintAnimationPicture(memoryDC_.Get());
    menuLink_ = AddObjectLink(menu);
    uncount.Dismiss();
}

TdxBarAnimationThread::~TdxBarAnimationThread() {
    // Stop and Release have waited for the worker to be through.
    RemoveObjectLink(menuLink_);
    if (replaced_) SelectObject(memoryDC_.Get(), replaced_);
    --liveCount_;
}

void TdxBarAnimationThread::Execute() {
    const int frames = params_.Step > 0 ? params_.Delta / params_.Step : 0;
    for (int i = 1; i <= frames && !Terminated(); ++i) {
        const DWORD tick = GetTickCount();
        DrawFrame(i);
        Sleep(1);
        // Every frame lasts at least one tick of the system clock.
        while (GetTickCount() == tick && !Terminated()) SwitchToThread();
    }
}

void TdxBarAnimationThread::DrawFrame(int index) {
    const int a = index * params_.Step;
    int width = 0;
    int height = 0;
    if (params_.FirstValue < 0) {
        width = a - params_.FirstValue;
        height = a;
    } else {
        width = params_.AnimationType == maSlide ? params_.RealClientWidth : a;
        height = a + params_.FirstValue;
    }
    RECT window{};
    RECT client{};
    GetWindowRect(menuWnd_, &window);
    GetClientRect(menuWnd_, &client);
    // The edge on the opener's side stays where it is.
    const int x = params_.LeftDirection ? window.left + client.right - width : window.left;
    const int y = params_.TopDirection ? window.top + client.bottom - height : window.top;
    SetWindowPos(menuWnd_, nullptr, x, y, width + params_.BorderWidth, height + params_.BorderHeight,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);

    // The picture slides out of the opener's edge: the window shows the
    // part of it that lies next to the growing edge.
    const int sourceX = params_.LeftDirection ? 0 : params_.RealClientWidth - width;
    const int sourceY = params_.TopDirection ? 0 : params_.RealClientHeight - height;
    if (const TWindowDC window(menuWnd_); const HDC dc = window.Get()) {
        TdxBarSubMenuControl* menu = params_.AnimationMenu;
        HPALETTE palette = menu->SelectLightPalette(dc);
        BitBlt(dc, 0, 0, width, height, memoryDC_.Get(), sourceX, sourceY, SRCCOPY);
        menu->RestorePalette(dc, palette);
        UpdateColors(dc);
    }
    params_.OldClientRect = TRect{0, 0, width, height};
    TellFrame(TdxBarAnimationFrame{this, index, TRect{x, y, x + width + params_.BorderWidth, y + height + params_.BorderHeight},
                                   width, height});
}

void TdxBarAnimationThread::DoTerminate() {
    TThread::DoTerminate();
    // A thread that ends on its own finishes the menu and has it freed; a
    // stopped one leaves both to Stop.
    Synchronize([this] {
        if (stopping_) return;
        FinishAnimation();
        if (menuLink_->Target) PostMessageW(menuWnd_, WM_DXBAR_ANIMATIONDONE, 0, reinterpret_cast<LPARAM>(this));
    });
}

void TdxBarAnimationThread::FinishAnimation() {
    auto* menu = static_cast<TdxBarSubMenuControl*>(menuLink_->Target);
    if (!menu || menu->IsDestroying() || !menu->HandleAllocated() || menu->Handle() != menuWnd_) return;
    menu->ShowAnimation = false;
    menu->UpdateDoubleBuffered();
    SetWindowPos(menuWnd_, nullptr, params_.RealLeft, params_.RealTop,
                 params_.RealClientWidth + params_.BorderWidth, params_.RealClientHeight + params_.BorderHeight,
                 SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER);
    menu->Repaint();
}

void TdxBarAnimationThread::Stop(TdxBarAnimationThread* thread, bool finish) {
    if (!thread) return;
    const TScopeGuard free([thread] { TObject::Free(thread); });
    thread->stopping_ = true;
    thread->Terminate();
    thread->Resume();
    // Serves the frames' messages to the window thread meanwhile.
    thread->WaitFor();
    if (finish) thread->FinishAnimation();
}

void TdxBarAnimationThread::Release(TdxBarAnimationThread* thread) {
    if (!thread) return;
    const TScopeGuard free([thread] { TObject::Free(thread); });
    thread->WaitFor();
}
