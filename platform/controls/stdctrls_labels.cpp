/*
 * Draws static text on its parent's surface, without a window of its own, and can size itself to
 * that text. TextFlags serves both Paint and AdjustSize, so the measured size matches what is
 * drawn. Setters that affect the size call AdjustSize before Invalidate, the others only repaint.
 * As a label cannot hold the focus, its accelerator moves the focus to a linked control.
 */
#include "platform/controls/stdctrls.h"

#include "platform/controls/forms.h"
#include "platform/controls/menus.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TCustomLabel
// ---------------------------------------------------------------------------

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
    SetControlStyle(ControlStyle() | csReplicatable);
    SetParentColor(true);
    SetBounds(0, 0, 65, 17);
    SetAutoSize(true);
}

void TCustomLabel::SetAlignment(TAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout value) {
    if (layout_ == value) return;
    layout_ = value;
    Invalidate();
}

void TCustomLabel::SetWordWrap(bool value) {
    if (wordWrap_ == value) return;
    wordWrap_ = value;
    AdjustSize();
    Invalidate();
}

void TCustomLabel::SetTransparent(bool value) {
    if (transparent_ == value) return;
    transparent_ = value;
    // csOpaque is kept in step with Paint, which fills the background only when the label is not
    // transparent.
    if (value)
        SetControlStyle(ControlStyle() & ~csOpaque);
    else
        SetControlStyle(ControlStyle() | csOpaque);
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool value) {
    if (showAccelChar_ == value) return;
    showAccelChar_ = value;
    AdjustSize();
    Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* value) {
    if (focusControl_ == value) return;
    // The notification link must move along with the pointer: it is how Notification learns that
    // the control is being destroyed and clears focusControl_ before it dangles.
    if (focusControl_) focusControl_->RemoveFreeNotification(this);
    focusControl_ = value;
    if (focusControl_) focusControl_->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* component, TOperation operation) {
    TGraphicControl::Notification(component, operation);
    if (operation == opRemove && component == focusControl_) focusControl_ = nullptr;
}

UINT TCustomLabel::TextFlags() const {
    UINT flags = DT_EXPANDTABS;
    flags |= wordWrap_ ? DT_WORDBREAK : 0;
    flags |= alignment_ == taRightJustify ? DT_RIGHT : alignment_ == taCenter ? DT_CENTER : DT_LEFT;
    // Without DT_NOPREFIX an ampersand would be swallowed and the next character underlined.
    if (!showAccelChar_) flags |= DT_NOPREFIX;
    return flags;
}

void TCustomLabel::Paint() {
    TCanvas* canvas = Canvas();
    TRect client = ClientRect();
    if (!transparent_) {
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(client);
    }
    // A clear brush keeps the text from painting a box behind its letters.
    canvas->Brush()->SetStyle(bsClear);
    canvas->SetFont(Font());
    std::wstring text = Caption();
    TRect r = client;
    if (layout_ != tlTop) {
        TRect measure = client;
        // DT_CALCRECT changes the rectangle, so measuring works on copies and leaves the originals
        // for drawing.
        std::wstring copy = text;
        canvas->TextRect(measure, copy, TextFlags() | DT_CALCRECT);
        int height = measure.bottom - measure.top;
        // In a client 50 high, text 20 high moves down 15 when centred and 30 at the bottom.
        int offset = layout_ == tlCenter ? (client.bottom - client.top - height) / 2 : client.bottom - client.top - height;
        r.top += offset;
    }
    // Must follow SetFont, which would otherwise put the normal colour back.
    if (!Enabled()) canvas->Font()->SetColor(clGrayText);
    canvas->TextRect(r, text, TextFlags());
}

void TCustomLabel::AdjustSize() {
    // While loading, properties arrive one by one; Loaded measures once they are all in.
    if (!AutoSize() || (ComponentState() & csLoading)) return;
    TDesktopCanvas canvas;
    canvas.SetFont(Font());
    std::wstring text = Caption();
    // An empty caption (or a lone accelerator mark) still takes a line.
    if (text.empty() || (showAccelChar_ && text == L"&")) text += L' ';
    // Wrapped text keeps the current width as its limit and grows downwards; otherwise the width
    // comes from the text alone.
    TRect r{0, 0, wordWrap_ ? Width() : 0, 0};
    canvas.TextRect(r, text, TextFlags() | DT_CALCRECT);
    int width = r.right - r.left, height = r.bottom - r.top;
    int left = Left();
    // The aligned edge stays put. At left 100, shrinking from 65 to 45 wide gives left 120 for
    // right alignment and 110 for centred.
    if (alignment_ == taRightJustify) left = Left() + Width() - width;
    if (alignment_ == taCenter) left = Left() + (Width() - width) / 2;
    SetBounds(left, Top(), width, height);
}

void TCustomLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustSize();
}

void TCustomLabel::Dispatch(TMessage& message) {
    if (message.Msg == CM_DIALOGCHAR) {
        // With showAccelChar_ off, the ampersand is plain text and marks no key.
        if (focusControl_ && Enabled() && showAccelChar_ && IsAccel(static_cast<wchar_t>(message.WParam), Caption()) &&
            focusControl_->CanFocus()) {
            focusControl_->SetFocus();
            message.Result = 1;
        }
        return;
    }
    TGraphicControl::Dispatch(message);
}
