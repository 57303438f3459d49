// The unfold and slide animations of a menu window: a worker thread grows
// the menu step by step out of the edge on its opener's side and copies the
// menu's finished picture into it; the window thread then gives the menu
// its final bounds.
//
// The menu window owns the thread object, which never frees itself. Stop
// (window thread) ends the thread, waits for it while serving the messages
// its frames send to the window thread, gives the menu its final bounds
// only when asked to finish and the menu still exists, and frees it. A
// thread that ends on its own gives the menu its final bounds on the window
// thread and posts WM_DXBAR_ANIMATIONDONE to the menu, which then frees it.
#pragma once

#include "platform/graphics/gdiholders.h"
#include "platform/rtl/threads.h"
#include "ui/bars/manager/model/dxBarManager.h"

#include <windows.h>

#include <atomic>
#include <functional>

class TcxObjectLink;
class TdxBarSubMenuControl;

// Posted to a menu window by its animation thread's final step
// (LParam: the thread).
inline constexpr UINT WM_DXBAR_ANIMATIONDONE = WM_APP + 211;

// What the menu computes when its window is made: the window to animate,
// how it grows and its final place.
struct TdxBarAnimationParams {
    TdxBarSubMenuControl* AnimationMenu = nullptr;
    TdxBarMenuAnimations AnimationType = maUnfold;  // maUnfold or maSlide
    bool LeftDirection = false;                     // grows to the left: its right edge stays
    bool TopDirection = false;                      // grows upwards: its bottom edge stays
    int RealLeft = 0;
    int RealTop = 0;
    int RealClientWidth = 0;
    int RealClientHeight = 0;
    int BorderWidth = 0;   // window width less client width
    int BorderHeight = 0;  // window height less client height
    int FirstValue = 0;    // unfold: client height less client width; slide: 0
    int Delta = 0;         // the whole growth
    int Step = 0;          // the growth of one frame
    TRect OldClientRect{};  // the part of the client area shown so far
};

// The parameters for a menu of clientWidth x clientHeight: unfold grows
// both sides by 8 pixels a frame (from a strip when the menu is not square),
// slide its height by 17; other types 1 pixel up to 128.
TdxBarAnimationParams dxBarCalcAnimationParams(TdxBarMenuAnimations type, int clientWidth, int clientHeight);

// One drawn frame, told to the frame observer on the worker thread.
class TdxBarAnimationThread;
struct TdxBarAnimationFrame {
    const TdxBarAnimationThread* Thread = nullptr;
    int Index = 0;         // 1 .. Delta div Step
    TRect WindowBounds{};  // on the screen
    int ClientWidth = 0;
    int ClientHeight = 0;
};
// Told of every frame (tests); nil: nothing. Called on the worker thread.
using TdxBarAnimationFrameObserver = std::function<void(const TdxBarAnimationFrame& frame)>;
void dxBarSetAnimationFrameObserver(TdxBarAnimationFrameObserver observer);

class TdxBarAnimationThread : public TThread {
    AE_CLASS(TdxBarAnimationThread, TThread)
public:
    // Made suspended: copies the parameters, paints the menu's whole client
    // area into an off-screen picture and takes a weak link to the menu.
    explicit TdxBarAnimationThread(const TdxBarAnimationParams& params);
    ~TdxBarAnimationThread() override;

    // Window thread: ends the thread and waits for it, then (finish, and
    // the menu still there) gives the menu its final bounds; frees the
    // thread. Nothing for nil.
    static void Stop(TdxBarAnimationThread* thread, bool finish);
    // Window thread: frees a thread whose frames have ended, once it is
    // through.
    static void Release(TdxBarAnimationThread* thread);

    const TdxBarAnimationParams& Params() const { return params_; }
    // The threads that exist (made and not yet freed).
    static int LiveCount() { return liveCount_.load(); }

protected:
    void Execute() override;
    void DoTerminate() override;

private:
    void DrawFrame(int index);
    // Window thread: the menu's final bounds, when it still exists and is
    // not being destroyed.
    void FinishAnimation();

    TdxBarAnimationParams params_;
    TMemoryDC memoryDC_;
    TBitmapHandle bitmap_;
    HGDIOBJ replaced_ = nullptr;
    TcxObjectLink* menuLink_ = nullptr;
    HWND menuWnd_ = nullptr;
    bool stopping_ = false;  // window thread only
    static std::atomic<int> liveCount_;
};
