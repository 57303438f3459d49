// A flat button of the Customize dialog that drops a bar popup menu down
// below itself while it is pressed. Used only while a form is designed.
// Window thread only.
#pragma once

#include "platform/controls/controls.h"

class TdxBarPopupMenu;

class TCheckableButton : public TGraphicControl {
    AE_CLASS(TCheckableButton, TGraphicControl)
public:
    explicit TCheckableButton(TComponent* owner);
    ~TCheckableButton() override;

    bool Pressed() const { return pressed_; }
    // Repaints; pressing drops Menu down at the button's bottom-left corner.
    void SetPressed(bool value);
    TdxBarPopupMenu* Menu() const { return menu_; }
    void SetMenu(TdxBarPopupMenu* value);

    void Dispatch(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    void MenuClosedUp();

    TdxBarPopupMenu* menu_ = nullptr;
    bool pressed_ = false;
    bool mouseInControl_ = false;
    // The left press that closed the menu lies on the button: that press
    // does not open it again.
    bool closedByOwnPress_ = false;
};
