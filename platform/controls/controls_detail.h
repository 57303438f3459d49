// What the control sources share among themselves (not for users).
#pragma once

#include "platform/controls/controls.h"

namespace ae_detail {

// The table that ties each control window of the process to its control:
// the first message of the window attaches it, and it is let go when the
// control lets the window go or the window has had its last message.
void AttachControlWindow(HWND window, TWinControl* control);
void DetachControlWindow(HWND window);
TWinControl* ControlOfWindow(HWND window);
// The control whose window is being made on this thread (the first message
// of the window attaches it).
extern thread_local TWinControl* g_creatingControl;
// Registers (once) the window class of params; the class's default window
// procedure.
WNDPROC RegisterControlClass(const TCreateParams& params);

// A message given to method as a window procedure gives it: the method's
// Result; an exception it raises goes to Application->HandleException and
// never reaches the system's frames.
LRESULT CallWindowMethod(const TWndMethod& method, UINT msg, WPARAM wParam, LPARAM lParam);

// Canvases give back the DCs they hold on window before it goes.
void FreeDeviceContexts(HWND window);

// Lends dc to canvas for one paint: the canvas is locked and draws on dc
// while paint runs, then gives dc back and is unlocked, also when painting
// raises.
void PaintOnCanvas(TControlCanvas& canvas, HDC dc, const std::function<void()>& paint);

// Drag and drop of controls (controls_drag.cpp).
bool DragActive();
TControl* DragControl();
// Called with each key message of the loop while a drag runs; true when the
// drag took it (Esc cancels).
bool DragKeyMessage(const MSG& msg);
void CancelDragOf(TControl* control);

// The drag record of CM_DRAG (LParam).
struct TDragRec {
    TPoint Pos;  // screen point
    TDragObject* Source;
    TControl* Target;
};

}  // namespace ae_detail
