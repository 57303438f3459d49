#include "ui/bars/customize/dxBarCheckableButton.h"

#include "platform/controls/forms.h"
#include "platform/controls/messages.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"

TCheckableButton::TCheckableButton(TComponent* owner) : TGraphicControl(owner) {
    // The menu takes the mouse as it opens: the button keeps no capture.
    SetControlStyle(ControlStyle() & ~csCaptureMouse);
}

TCheckableButton::~TCheckableButton() { SetMenu(nullptr); }

void TCheckableButton::SetMenu(TdxBarPopupMenu* value) {
    if (menu_ == value) return;
    if (menu_) {
        menu_->OnCloseUp = nullptr;
        menu_->RemoveFreeNotification(this);
    }
    menu_ = value;
    if (menu_) {
        menu_->FreeNotification(this);
        menu_->OnCloseUp = [this](TObject*) { MenuClosedUp(); };
    }
}

void TCheckableButton::Notification(TComponent* component, TOperation operation) {
    TGraphicControl::Notification(component, operation);
    if (operation == opRemove && component == menu_) menu_ = nullptr;
}

void TCheckableButton::SetPressed(bool value) {
    if (pressed_ == value) return;
    pressed_ = value;
    Invalidate();
    if (pressed_ && menu_) {
        Update();
        const TPoint corner = ClientToScreen(TPoint{0, Height()});
        menu_->Popup(corner.x, corner.y);
    }
}

void TCheckableButton::MenuClosedUp() {
    POINT cursor{};
    GetCursorPos(&cursor);
    const TPoint local = ScreenToClient(TPoint{cursor.x, cursor.y});
    // The press that closes the menu: the bars' mouse hook closes it while
    // the press is being taken from the queue, before the thread's key
    // state says the button is down, so the button itself is asked too.
    const bool leftDown = GetKeyState(VK_LBUTTON) < 0 || GetAsyncKeyState(VK_LBUTTON) < 0;
    closedByOwnPress_ = leftDown && local.x >= 0 && local.y >= 0 && local.x < Width() && local.y < Height();
    SetPressed(false);
}

void TCheckableButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    if (closedByOwnPress_) {
        closedByOwnPress_ = false;
        return;
    }
    SetPressed(true);
}

void TCheckableButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseUp(button, shift, x, y);
    // A press the menu took for itself leaves no mark for the next one.
    if (button == mbLeft) closedByOwnPress_ = false;
}

void TCheckableButton::Dispatch(TMessage& message) {
    if (message.Msg == CM_MOUSEENTER || message.Msg == CM_MOUSELEAVE) {
        if (message.LParam == 0 || message.LParam == reinterpret_cast<LPARAM>(this)) {
            mouseInControl_ = message.Msg == CM_MOUSEENTER;
            Invalidate();
        }
    }
    TGraphicControl::Dispatch(message);
}

void TCheckableButton::Paint() {
    TCanvas* canvas = Canvas();
    RECT r{0, 0, Width(), Height()};
    TCustomForm* form = GetParentForm(this);
    if (pressed_)
        DrawEdge(canvas->Handle(), &r, BDR_SUNKENOUTER, BF_RECT);
    else if (mouseInControl_ && form && form->Active())
        DrawEdge(canvas->Handle(), &r, BDR_RAISEDINNER, BF_RECT);
    canvas->Font()->Assign(Font());
    canvas->Font()->SetColor(clBtnText);
    InflateRect(&r, -1, -1);
    if (pressed_) OffsetRect(&r, 1, 1);
    SetBkMode(canvas->Handle(), TRANSPARENT);
    const std::wstring text = Caption();
    DrawTextW(canvas->Handle(), text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
