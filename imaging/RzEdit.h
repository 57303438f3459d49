// TRzHotKeyEdit: the system's hot-key control (the user presses a key
// combination; the control shows and returns it) whose background follows
// its state (DisabledColor when disabled, FocusColor when focused, else the
// colour the user set), which can draw a flat frame of its own in the
// non-client area (FrameStyle, or FrameHotStyle while hot-tracked: focused
// or under the mouse), and which can follow a frame controller through its
// published properties.
//
// The custom frame is drawn only with FrameVisible on and no visual-style
// frame in use (UsesVisualStyleFrame: fpXPThemes with visual styles on).
//
// Window thread only.
#pragma once

#include "imaging/RzCommon.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/controls.h"

#include <memory>

class TRzHotKeyEdit : public THotKey {
    AE_CLASS(TRzHotKeyEdit, THotKey)
public:
    // Height 21, clWindow.
    explicit TRzHotKeyEdit(TComponent* owner);
    // Leaves its frame controller's list.
    ~TRzHotKeyEdit() override;

    TColor DisabledColor() const { return disabledColor_; }
    virtual void SetDisabledColor(TColor value);
    TColor FocusColor() const { return focusColor_; }
    virtual void SetFocusColor(TColor value);
    TColor FrameColor() const { return frameColor_; }
    virtual void SetFrameColor(TColor value);
    TColor FrameHotColor() const { return frameHotColor_; }
    virtual void SetFrameHotColor(TColor value);
    bool FrameHotTrack() const { return frameHotTrack_; }
    // Switching it on also makes the frame visible and, outside loading,
    // sets all four sides.
    virtual void SetFrameHotTrack(bool value);
    TFrameStyle FrameHotStyle() const { return frameHotStyle_; }
    virtual void SetFrameHotStyle(TFrameStyle value);
    TSides FrameSides() const { return frameSides_; }
    virtual void SetFrameSides(TSides value);
    TFrameStyle FrameStyle() const { return frameStyle_; }
    virtual void SetFrameStyle(TFrameStyle value);
    bool FrameVisible() const { return frameVisible_; }
    // Switching it on also sets Ctl3D; the window is made again so that its
    // border is measured anew.
    virtual void SetFrameVisible(bool value);
    TFramingPreference FramingPreference() const { return framingPreference_; }
    virtual void SetFramingPreference(TFramingPreference value);
    TRzFrameController* FrameController() const { return frameController_; }
    virtual void SetFrameController(TRzFrameController* value);
    TRzFrameControllerNotifications FrameControllerNotifications() const { return frameControllerNotifications_; }
    void SetFrameControllerNotifications(TRzFrameControllerNotifications value) {
        frameControllerNotifications_ = value & fccAll;
    }
    // Whether the system's visual-style border is used: fpXPThemes with
    // visual styles on. The custom frame is then never drawn.
    virtual bool UsesVisualStyleFrame();

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

    void Dispatch(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;
    void DefinePublishedProperties(TFiler& filer) override;
    void DefineProperties(TFiler& filer) override;

    // Whether the mouse is over the control (as last reported).
    bool MouseOver() const { return mouseOver_; }

protected:
    // Color := DisabledColor, FocusColor or the normal colour by state.
    virtual void ApplyStateColor();
    virtual void TrackFrameState(bool viaMouse, bool inControl);
    virtual void RedrawFrame();
    void Loaded() override;

private:
    bool Governed(TRzFrameControllerProperty p) const {
        return frameController_ && HasNotification(frameControllerNotifications_, p);
    }
    void FollowColor();
    void PaintFrame();

    TColor normalColor_ = clWindow;
    bool updatingColor_ = false;
    bool mouseOver_ = false;
    std::unique_ptr<TControlCanvas> canvas_;
    TColor disabledColor_ = clBtnFace;
    TColor focusColor_ = clWindow;
    TColor frameColor_ = clBtnShadow;
    TColor frameHotColor_ = clBtnShadow;
    bool frameHotTrack_ = false;
    TFrameStyle frameHotStyle_ = fsFlatBold;
    TSides frameSides_ = sdAllSides;
    TFrameStyle frameStyle_ = fsFlat;
    bool frameVisible_ = false;
    TFramingPreference framingPreference_ = fpXPThemes;
    TRzFrameController* frameController_ = nullptr;
    TRzFrameControllerNotifications frameControllerNotifications_ = fccAll;
};
