// The start and end of the control library's units, for the program's
// start-up. Each unit's start and end is one entry of a fixed list, called
// explicitly (no static initialisers); the ends run in the reverse order.
// The program calls StartFoundation before the image codecs start, so that
// what the codecs register comes after the library's registrations, and
// FinishFoundation after the codecs have finished. Every test program of the
// library does the same around its tests.
//
// The list, in order:
//   1. dxCore: the Windows-version flags;
//      then dxThreadPool: the processor probe and, on a machine with more
//      than one processor, the shared sort and list iterator; its end frees
//      them;
//   2. dxGDIPlusAPI: the GDI+ binding (loaded by its first use, below; shut
//      down at its end);
//   3. cxGeometry: TcxRect registered with the class registry;
//   4. dxGDIPlusClasses: when GDI+ is there, the image encoders looked up
//      and the GDI+ picture classes registered (the codecs' later ".png"
//      registration stays the newest); its end frees the shared paint
//      canvas and attributes before GDI+ shuts down;
//   5. the library strings: the library's product and its 26 strings;
//   6. cxGraphics: msimg32's AlphaBlend bound and the system and pattern
//      brushes made; its end frees them and the shared screen and paint
//      canvases, which answer nullptr from then on;
//   7. dxUxTheme: the common controls initialised and uxtheme.dll loaded;
//   8. dxThemeManager: the theme cache and the change relay's window (through
//      the units loader); its end closes every cached theme;
//   9. dxOffice11: msimg32's GradientFill bound (the colours are computed by
//      the first Office11AddRef); its end frees the brushes and bitmaps;
//  10. dxSkinsCore: the skin classes registered, the skin property classes
//      listed, GDI+'s encoders looked up and the shared empty element made;
//      its end undoes it in reverse;
//      then the painters unit: the painters' registry and its palette
//      notifier made, the check-box cell measured and the built-in painters
//      registered; its end frees the notifier and the registry (and with
//      it every painter);
//      then cxLookAndFeels: the controller grouped with TForm, the root
//      look-and-feel made and the skin-support test published; its end
//      frees the root;
//  11. dxHooks: the hook controller made (no hook installed); its end
//      uninstalls the hooks still installed and frees it;
//      then cxCustomPopupWindow: TcxStyleController grouped with TControl,
//      the popups' mouse, get-message and call-window-procedure hooks
//      subscribed and cxGetPopupOwnerWindowProc set; its end clears the
//      procedure, unsubscribes the hooks and frees the open-popups list;
//  12. dxTouch: the gesture and DPI entries of user32, AppliedDPI;
//      then dxFading: the global fader made; its end frees it with every
//      running fade (no repaint);
//      then cxDateUtils: the calendar registry made; its end frees it with
//      the calendar tables still in it;
//  13. dxDwmApi: dwmapi.dll loaded on Windows 6.0 and later;
//  14. cxTimers: the timers' shutdown flag; its end (after the
//      dialog-metrics store's, below) frees the running-timer list and the
//      shared timer window;
//  15. cxClasses: the library's component classes grouped with TControl;
//      its end frees the dialog-metrics store, which is not made again;
//  16. cxStyles: the style classes grouped with TControl and TcxStyle
//      registered with the class registry; its end unregisters it;
//  17. cxControlsCursors: the library's cursors put into Screen's cursor
//      table; its end (after the control unit's) stops and frees the mouse
//      trackers still running, puts the slots back and frees the cursors;
//  18. cxControls: the system controller made; its end frees it, the
//      message window, the window-procedure controller, the messages
//      controller and the system information (cxControlsUnit.h);
//  19. cxControlsBufferedPaint: BufferedPaintInit on Windows 6.0 and later;
//      its end (before the control unit's) BufferedPaintUnInit (cxControls.h);
//      then cxControlBase: the control child components grouped with
//      TControl and the base control's designing test set; its end clears
//      the test (cxControlBase.h).
//  20. cxAccessibility: oleacc.dll loaded by name (AccessibleObjectFromWindow
//      is bound where it is called); its end frees it (cxAccessibility.h).
//  21. cxHints: the global hint controller made; its end frees it and the
//      hint-style registry (cxHints.h);
//  22. dxShadowWindow: user32 bound for UpdateLayeredWindow; its end lets it
//      go (dxShadowWindow.h).
//  23. dxScreenTip: the screen-tip classes registered for streaming and the
//      screen-tip style among the hint styles ("ScreenTip"); its end frees
//      the screen-tip window's rich-text helpers and undoes the
//      registrations (dxScreenTip.h).
//  24. cxFormats: the format controller may be made (on its first
//      request); its end frees it (cxFormatController.h).
// Window thread only.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// One entry of a start-up list: a unit's start and end (either may be null).
struct TStartupUnit {
    const char* Name;
    void (*Start)();
    void (*Finish)();
};

// Starts units in list order and ends them in reverse. A second Start (or
// Finish) without the other between them does nothing. When a start raises,
// the units already started are ended, last first, and the error passes on.
class TStartupList {
public:
    explicit TStartupList(std::vector<TStartupUnit> units) : units_(std::move(units)) {}
    TStartupList(const TStartupList&) = delete;
    TStartupList& operator=(const TStartupList&) = delete;

    void Start();
    void Finish();
    bool Started() const { return running_; }

private:
    // Ends the units started so far, last first.
    void FinishStarted();

    std::vector<TStartupUnit> units_;
    std::size_t started_ = 0;  // how many units have started, from the first
    bool running_ = false;
};

void StartFoundation();
void FinishFoundation();
