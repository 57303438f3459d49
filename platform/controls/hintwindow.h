// Hint windows: THintWindow, the small top-level window in which the
// application shows the short part of a control's hint; HintWindowClass,
// the class the application makes its hint window of; THintInfo, the record
// that describes one hint while it is being prepared; and the AnimateWindow
// entry that hint windows may show themselves with.
//
// Window thread only.
#pragma once

#include "platform/controls/controls.h"

#include <windows.h>

#include <string>

// ---------------------------------------------------------------------------
// THintWindow
// ---------------------------------------------------------------------------

// A borderless-looking popup (a one-pixel border, a small margin, the hint
// font in the info-tip colours) that never takes the activation or the
// focus. It belongs to (is owned by) its ParentWindow, the application's
// window unless set otherwise. It is never shown through Visible: the
// application (or a descendant) calls ActivateHint, which places and shows
// it without activating it, and hides it with ShowWindow.
//
// Descendants replace the look: they override CalcHintRect, Paint,
// CreateParams and SetBounds, and take CM_TEXTCHANGED, WM_ERASEBKGND and
// WM_SHOWWINDOW in their Dispatch (passing to THintWindow::Dispatch where
// they want the plain handling: a repaint on a new text, the background
// filled with Color).
class THintWindow : public TCustomControl {
    AE_CLASS(THintWindow, TCustomControl)
public:
    // Hidden, Color clInfoBk, owned by the application's window.
    explicit THintWindow(TComponent* owner);

    // The window rectangle (at 0, 0) that shows hint, its lines wrapped
    // within maxWidth pixels (the border and margin included); data is what
    // the caller put into the hint record's HintData (unused here).
    virtual TRect CalcHintRect(int maxWidth, const std::wstring& hint, void* data);
    // Takes hint as its text and shows itself at rect (screen coordinates)
    // on top of other windows, without taking the activation; with the
    // system's tooltip animation on and the AnimateWindow entry there, it
    // slides or fades in.
    virtual void ActivateHint(const TRect& rect, const std::wstring& hint);
    // Whether the window is on the screen now.
    bool IsShowing();

    void Dispatch(TMessage& message) override;

protected:
    // WS_POPUP with WS_BORDER, a topmost tool window that is never
    // activated, CS_SAVEBITS; owned by ParentWindow (the application's
    // window while none is set). The mouse goes through it (HTTRANSPARENT)
    // to the window below.
    void CreateParams(TCreateParams& params) override;
    // The text in the hint font and clInfoText within the margin, wrapped.
    void Paint() override;
};

// The class of hint windows the application makes (a THintWindow or a
// descendant); THintWindow unless the program sets another.
using THintWindowClass = TClass;
extern THintWindowClass HintWindowClass;

// The pixels between the window border and the text of a plain hint window.
inline constexpr int HintWindowMargin = 2;

// ---------------------------------------------------------------------------
// THintInfo
// ---------------------------------------------------------------------------

// One hint as the application prepares it: made when the pause ends, handed
// to the control (CM_HINTSHOW, LParam its address) and to
// Application->OnShowHint, which may change any field. It lives only while
// the hint is prepared; HintData may carry its own address to the hint
// window's CalcHintRect.
struct THintInfo {
    TControl* HintControl = nullptr;     // the control under the mouse
    THintWindowClass HintWindowClass = nullptr;  // the class of window to show the hint in
    TPoint HintPos{};                    // screen point of the window's top-left corner
    int HintMaxWidth = 0;                // the widest the window may be
    TColor HintColor = clInfoBk;         // the window's Color
    TRect CursorRect{};                  // HintControl's client area the hint belongs to
    TPoint CursorPos{};                  // the mouse in HintControl's client coordinates
    int ReshowTimeout = 0;               // ms after which the hint is asked for again (0: never)
    int HideTimeout = 0;                 // ms after which the hint hides (0 or less: never)
    std::wstring HintStr;                // the text shown
    void* HintData = nullptr;            // passed to the window's CalcHintRect
};

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

// user32's AnimateWindow, bound at run time through the binder; nullptr
// where the system lacks it.
using TAnimateWindowProc = BOOL(WINAPI*)(HWND window, DWORD time, DWORD flags);
TAnimateWindowProc AnimateWindowEntry();

// How far the visible part of the current cursor (the arrow when there is
// none) reaches below its hot spot, in pixels: where a hint goes so that
// the cursor does not cover it.
int CursorHeightBelowHotSpot();
