// The drop shadow behind another window: a borderless popup owned by that
// window and placed directly below it. Where the system draws drop shadows
// (and layered windows and a screen of more than 8 bits per pixel are
// there) it is a layered window whose per-pixel alpha comes from the
// program's "DXSHADOWMASK" PNG, stretched with a 5-pixel border kept;
// otherwise it is an opaque cl3DDkShadow rectangle. A hidden shadow holds no
// window. Mouse input goes through it to the windows below.
//
// Window thread only.
#pragma once

#include "platform/controls/controls.h"

#include <windows.h>

class TcxCanvas;
class TdxSkinImage;

class TdxCustomShadowWindow : public TCustomControl {
    AE_CLASS(TdxCustomShadowWindow, TCustomControl)
    AE_CONSTRUCTORS(TdxCustomShadowWindow, TConstructorArgs<TWinControl*>)
public:
    // Keeps ownerWindow, loads the mask (the resource-not-found error of a
    // program without it passes on), turns layered drawing on where it can
    // be used and disables the control.
    explicit TdxCustomShadowWindow(TWinControl* ownerWindow);
    ~TdxCustomShadowWindow() override;

    TWinControl* OwnerWindow() const { return ownerWindow_; }
    TdxSkinImage* ShadowMask() const { return mask_; }
    TColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(TColor value) { shadowColor_ = value; }
    // Whether the window is layered.
    bool Transparent() const { return transparent_; }
    // Layered when value and CanUseLayeredShadow; a change remakes an
    // existing window.
    void SetTransparent(bool value);

    // The mask stretched over the client rectangle onto canvas.
    virtual void DrawShadow(TcxCanvas* canvas);
    // Hides the window and ends its handle.
    virtual void HideShadow();
    // Directly below the owner window in the Z order, shown without moving,
    // sizing or activating it, then refreshed.
    virtual void ShowShadow();
    // Layered: the mask drawn into the window again; opaque: invalidated.
    void Refresh();

    // The system's drop-shadow setting is on and this is not a remote
    // session.
    static bool IsSystemDropShadowOn();
    // UpdateLayeredWindow is there, drop shadows are on and the screen has
    // more than 8 bits per pixel.
    static bool CanUseLayeredShadow();

    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    // Opaque drawing: the client area in cl3DDkShadow.
    void Paint() override;
    void Resize() override;
    // The layered window's contents from the mask, while it is visible.
    void UpdateLayered();

private:
    TWinControl* ownerWindow_;
    TdxSkinImage* mask_ = nullptr;
    TColor shadowColor_ = 0;
    bool transparent_ = false;
};

// user32's UpdateLayeredWindow through the binder (nullptr where it is
// missing, before the unit starts and after it ends).
using TUpdateLayeredWindowProc = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*,
                                               DWORD);
TUpdateLayeredWindowProc UpdateLayeredWindowEntry();

// The unit's start binds user32 for UpdateLayeredWindow; its end lets it go.
void StartShadowWindowUnit();
void FinishShadowWindowUnit();
