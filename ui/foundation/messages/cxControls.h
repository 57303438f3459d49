// The control unit's free routines: flicker-free painting through a memory
// DC, painting onto glass with the buffered-paint entries, the modal
// drag-detection loop, key helpers, window and rectangle queries that never
// fail, control and component helpers over the class library, designer
// notification, popup-menu dispatch, and mouse tracking (a 10 ms timer per
// tracked caller that tells it when the mouse has left).
//
// The unit's start loads the library's cursors into Screen's cursor table
// (slots 2100 to 2117, and -2099 the system hand) and calls
// BufferedPaintInit on Windows 6.0 and later; its end calls
// BufferedPaintUnInit, stops and frees the trackers still running (without
// calling their callers) and puts the cursor slots back. Window thread only.
#pragma once

#include "ui/foundation/messages/cxTimers.h"

#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/messages.h"
#include "platform/rtl/classes.h"

#include <windows.h>

#include <string>

// ---------------------------------------------------------------------------
// Cursors
// ---------------------------------------------------------------------------

inline constexpr int crcxFirstCursor = 2100;
inline constexpr int crcxCursorCount = 18;
inline constexpr int crcxHandPoint = -2099;
// The cursor resources, in slot order from crcxFirstCursor.
extern const wchar_t* const cxCursorResourceNames[crcxCursorCount];

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

// The update region of control's window into region (no erase) and true when
// it has one; false at once on Windows 6.1 with composition off (the facts
// seam's version). Call before BeginPaint.
bool GetControlUpdateRegion(TWinControl* control, HRGN region);
// The double-buffered WM_PAINT of control: WM_ERASEBKGND (WParam = LParam =
// the memory DC) and WM_PAINT (WParam = the memory DC) performed on it, the
// buffer copied to rcPaint. Every GDI object is released and the paint ended
// also when a handler raises.
void PaintControlBuffered(TWinControl* control);
// The window's client drawing (WM_ERASEBKGND, WM_PRINTCLIENT with
// PRF_CLIENT) through a buffered-paint buffer on dc for bounds, made opaque
// unless paintBlackOpaque; straight on dc when no buffer is given.
void DrawWindowBufferedOnGlass(HWND window, HDC dc, const RECT& bounds, bool paintBlackOpaque);
// The same on the window's own DC for its client rectangle.
void DrawWindowClientOnGlass(HWND window, bool paintBlackOpaque);
// The same inside BeginPaint / EndPaint for rcPaint.
void PaintWindowUpdateOnGlass(HWND window, bool paintBlackOpaque);
// Whether the visual-styles library's entry of that name is bound now (the
// binder's seam may empty it).
bool IsUxThemeEntryBound(const char* name);
// Whether an erase message is one the buffered paths send (WParam = LParam).
bool IsBufferedEraseMessage(const TMessage& message);

// ---------------------------------------------------------------------------
// Mouse capture and keys
// ---------------------------------------------------------------------------

enum : int { cxDragReleased = 0, cxDragDragged = 1, cxDragCancelled = 2 };
// Captures the mouse for window and runs a message loop until the mouse
// leaves the square of 2 x Mouse's DragThreshold around the screen point p
// (1), a button is released (0), Esc is pressed or the capture is lost (2).
// Every message taken is dispatched, the one that ends the loop included;
// WM_QUIT ends the loop and is posted again. The capture is released after.
int CaptureDragDetect(HWND window, TPoint p);
// The character the key gives with the keyboard state now (ToUnicode); 0
// when it gives none or more than one.
wchar_t VirtualKeyToChar(WORD key);
bool IsCtrlPressed();
bool IsNonControlChar(wchar_t c);
// MK_ flags of Shift, Ctrl and the three buttons; Alt and Double dropped.
WORD ShiftStateToKeyFlags(TShiftState shift);
// Whether (x, y) is less than Mouse's DragThreshold from origin on both axes.
bool PointInDragThreshold(TPoint origin, int x, int y);

// ---------------------------------------------------------------------------
// Windows (none makes a handle; queries answer empty values on failure)
// ---------------------------------------------------------------------------

void SetWindowAlphaBlend(HWND window, BYTE alpha);
bool HasWindowStyle(HWND window, LONG_PTR style);
// The previous window procedure.
WNDPROC ReplaceWindowProc(HWND window, WNDPROC proc);
enum : int { cxModifyOr = 1, cxModifyRemove = 2 };
// index 0: the style, 1: the extended style; mode 1 ors value in, 2 removes
// its bits, any other sets it. SetWindowLongPtr's answer.
LONG_PTR ModifyWindowLong(HWND window, LONG_PTR value, int mode, int index);
bool IsChildStyleWindow(HWND window);
bool IsSameOrChildWindow(HWND parent, HWND window);
bool IsAncestorWindow(HWND ancestor, HWND window);
// Enabled, and for a child-style window every parent up to and including
// the first window that is not child-style enabled too.
bool IsWindowReallyEnabled(HWND window);
bool IsControlWindowVisible(TWinControl* control);
TWinControl* FindControlOfWindow(HWND window);
TCustomForm* FindParentFormOfWindow(HWND window);
// The deepest visible child window at the screen point.
HWND DeepestWindowFromPoint(TPoint p);
void SetWindowZOrder(HWND window, HWND insertAfter, bool activate, UINT extraFlags = 0);
// (-1, -1) when GetCursorPos fails.
TPoint GetCursorPosOrInvalid();
TRect GetClientRectOrEmpty(HWND window);
TRect GetWindowRectOrEmpty(HWND window);
TRect GetControlWindowRect(TWinControl* control);
TRect GetWindowSizeRect(HWND window);
TRect GetControlWindowSizeRect(TWinControl* control);
TPoint GetClientOffsetInWindow(HWND window);
// client: MapWindowPoints; otherwise by the window rectangles' origins.
TPoint MapWindowPoint(HWND from, HWND to, TPoint p, bool client = true);
TRect MapWindowRect(HWND from, HWND to, const TRect& r, bool client = true);
TRect GetMonitorWorkArea(TPoint p);
// Moves r (size kept) into the work area of p's monitor; its left and top
// edges win when it does not fit.
void FitRectToMonitorWorkArea(TRect& r, TPoint p);
bool CanAllocateControlHandle(TControl* control);

// ---------------------------------------------------------------------------
// Controls and components
// ---------------------------------------------------------------------------

// TControl::ClientToParent (raises EInvalidOperation SParentRequired or
// SParentGivenNotAParent).
TPoint ControlClientToParent(TControl* control, TPoint p, TWinControl* parent = nullptr);
// Perform (msg, 0, 0) on control and each parent, stopping before the
// first form.
void PerformUpToForm(TControl* control, UINT msg);
bool IsMDIChildForm(TComponent* component);
bool IsMDIParentForm(TComponent* component);
TComponent* FindOwnedComponent(TComponent* owner, const TMetaClass* componentClass);
// Each "&" dropped and the character after it kept; a trailing "&" becomes
// "_" with underscoreTrailing, else is dropped.
std::wstring StripAccelChars(const std::wstring& s, bool underscoreTrailing = true);
// "Owner.Name" up to the first owner without a name.
std::wstring GetFullComponentName(TComponent* component);
bool AreVisualStylesEnabled();

// The designer of a root component, told when a designed object changed.
class IcxRootDesigner : public IInterface {
public:
    static constexpr TGUID IID{"{0F3C5E1B-7A2D-4B8E-9C61-3D2A8B7F4E15}"};
    virtual void Modified() = 0;
};
// Sets (or with nullptr clears) root's designer; the caller clears it
// before either goes.
void SetRootDesigner(TComponent* root, IcxRootDesigner* designer);
// The designer of the outermost owner of persistent, or nullptr.
IcxRootDesigner* FindRootDesigner(TPersistent* persistent);
// Tells the root's designer that a designed object changed (designed: as
// the designing test answers, see below); nothing while it (or, for a
// control, a parent) is loading, writing or being destroyed.
void NotifyDesignerModified(TPersistent* persistent);
// Whether a component is being designed, for NotifyDesignerModified. The
// base control's unit sets its test (a TcxControl answers by its
// IsDesigning) at its start and clears it at its end; with none set, a
// component's csDesigning state answers.
using TcxDesigningTest = bool (*)(TComponent* component);
void SetDesigningTest(TcxDesigningTest test);

// The popup menus of the bars.
class IcxPopupMenu : public IInterface {
public:
    static constexpr TGUID IID{"{61EEDA7D-88CC-45BF-8A00-5C25174D6501}"};
    virtual bool IsShortCut(TMessage& message) = 0;
    virtual void Popup(int x, int y) = 0;
};
bool IsPopupMenuComponent(TComponent* component);
bool IsPopupMenuShortCut(TComponent* menu, TMessage& message);
// Shows menu at the screen point (x, y); false when it is none or a
// TPopupMenu without AutoPopup.
bool ShowPopupMenu(TControl* control, TComponent* menu, int x, int y);

// ---------------------------------------------------------------------------
// Mouse tracking
// ---------------------------------------------------------------------------

class IcxMouseTrackingCaller : public IInterface {
public:
    static constexpr TGUID IID{"{84A4BCBE-E001-4D60-B7A6-75E2B0DCD3E9}"};
    virtual void MouseLeave() = 0;
};
class IcxMouseTrackingCaller2 : public IcxMouseTrackingCaller {
public:
    static constexpr TGUID IID{"{3A5D973B-F016-4F22-80B6-1D35668D7743}"};
    // Whether the mouse at p (control's client point, or the screen point
    // without a control) is still over the caller.
    virtual bool PtInCaller(TPoint p) = 0;
};

// Watches control (may be nullptr) and bounds (screen coordinates) for its
// caller every 10 ms. Holds a reference to the caller.
class TMouseTrackingTimer : public TcxTimer {
    AE_CLASS(TMouseTrackingTimer, TcxTimer)
public:
    TMouseTrackingTimer(TWinControl* control, const TRect& bounds, IcxMouseTrackingCaller* caller);
    ~TMouseTrackingTimer() override;

    TWinControl* Control() const { return control_; }
    const TRect& Bounds() const { return bounds_; }
    IcxMouseTrackingCaller* Caller() const { return caller_; }

protected:
    void DoTimer() override;

private:
    void Tick(TObject* sender);

    TWinControl* control_;
    TRect bounds_;
    IcxMouseTrackingCaller* caller_;
};

// Starts tracking caller: bounds are control's client coordinates (screen
// coordinates without a control). Nothing once the unit's end began or
// while caller is tracked already.
void BeginMouseTracking(TWinControl* control, const TRect& bounds, IcxMouseTrackingCaller* caller);
bool IsCallerTracked(IcxMouseTrackingCaller* caller);
TMouseTrackingTimer* FindMouseTrackingTimer(IcxMouseTrackingCaller* caller);
// Frees caller's timer; nothing when it has none.
void StopMouseTracking(IcxMouseTrackingCaller* caller);
// The trackers the last unit end stopped (0 before any).
int MouseTrackersStoppedAtEnd();

// The control unit's additions to its start and end, around the start and
// end of cxControlsUnit.h: StartControlCursorsUnit (the cursor table)
// before it, FinishControlCursorsUnit (the trackers stopped and freed, the
// cursor slots put back and the cursors freed) after it; and
// StartControlBufferedPaintUnit (BufferedPaintInit) after it,
// FinishControlBufferedPaintUnit (BufferedPaintUnInit) before it.
void StartControlCursorsUnit();
void FinishControlCursorsUnit();
void StartControlBufferedPaintUnit();
void FinishControlBufferedPaintUnit();

// The popup owner's window of a window: the popup unit publishes its
// GetPopupOwnerWindow here at its start and clears it at its end (nullptr
// outside).
using TcxGetPopupOwnerWindowProc = HWND (*)(HWND wnd);
extern TcxGetPopupOwnerWindowProc cxGetPopupOwnerWindowProc;
