// The drop-down list of a list combo (TdxBarCustomCombo): an owner-drawn
// list box of entries of their own heights, without a border of the system's
// (its painter draws one), hidden until the combo drops it down. Its window
// is a top-level popup (topmost, a tool window, saving the bits beneath)
// while its control parent stays the bar window of the combo's active link.
//
// A press on the combo that opened the list may be dragged into it and
// released on an entry: while the button is still down from opening, the
// list holds the mouse capture (the captured flag); entering the list then
// acts as a press there.
//
// Window thread only.
#pragma once

#include "platform/controls/stdctrls.h"

class TcxCanvas;
class TdxBarCustomCombo;

class TdxBarDropDownListBox : public TCustomListBox {
    AE_CLASS(TdxBarDropDownListBox, TCustomListBox)
public:
    // A list of combo, owned by it.
    explicit TdxBarDropDownListBox(TdxBarCustomCombo* combo);
    ~TdxBarDropDownListBox() override;

    TdxBarCustomCombo* OwnerCombo() const { return combo_; }
    // The list holds the capture taken while the opening press was down.
    bool Captured() const { return captured_; }
    void SetCaptured(bool value) { captured_ = value; }
    // The list's canvas as the painters draw on it.
    TcxCanvas* ListCanvas() const { return listCanvas_; }

    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void DrawItem(int index, TRect rect, TOwnerDrawState state) override;
    void MeasureItem(int index, int& height) override;
    void Click() override;

private:
    // The border the painter draws in the list's colour, around the client
    // area, on the window's DC.
    void PaintBorder();
    TdxBarCustomCombo* combo_;
    TcxCanvas* listCanvas_;
    bool captured_ = false;
};
