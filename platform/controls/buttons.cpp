/*
 * Implements a windowed button, painted when CN_DRAWITEM arrives, and a windowless speed button,
 * painted in Paint; both leave glyph and caption to DrawButtonFace. Most setters drop an unchanged
 * value, store a new one and invalidate, so drawing picks it up later. The speed button keeps the
 * lasting down_ apart from state_, which follows the mouse during a press until MouseUp settles
 * both. Grouped speed buttons share no object: UpdateExclusive broadcasts CM_BUTTONPRESSED through
 * the parent, and each button that receives it adjusts itself in Dispatch.
 */
#include "platform/controls/buttons.h"

#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/rtl/scopeguard.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// Button faces
// ---------------------------------------------------------------------------

void DrawButtonFace(TCanvas* canvas, TRect rect, TBitmap* glyph, int numGlyphs, int index, const std::wstring& caption,
                    TButtonLayout layout, int margin, int spacing, bool enabled, int offset) {
    OffsetRect(&rect, offset, offset);
    int glyphWidth = 0, glyphHeight = 0;
    bool hasGlyph = glyph && !glyph->Empty();
    if (hasGlyph) {
        numGlyphs = std::max(numGlyphs, 1);
        glyphWidth = glyph->Width() / numGlyphs;
        glyphHeight = glyph->Height();
        // A glyph with fewer images than states falls back to its first: with two images, index 1
        // (disabled) is used as it is, but index 2 (pressed) becomes 0.
        if (index >= numGlyphs) index = 0;
    }
    TRect textRect{0, 0, 0, 0};
    std::wstring text = caption;
    // DT_CALCRECT measures without drawing. As the rectangle starts at 0, its right and bottom are
    // the width and height of the text.
    if (!text.empty()) canvas->TextRect(textRect, text, DT_CALCRECT | DT_SINGLELINE);
    int textWidth = textRect.right, textHeight = textRect.bottom;
    bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
    // Spacing counts only between two parts; a glyph or a caption alone is centred without it.
    int gap = hasGlyph && !caption.empty() ? spacing : 0;
    int total = horizontal ? glyphWidth + gap + textWidth : glyphHeight + gap + textHeight;
    int room = horizontal ? rect.right - rect.left : rect.bottom - rect.top;
    // For a centred row 75 wide with a glyph of 16, a gap of 4 and a text of 30, total is 50 and
    // start is 12: the glyph begins at 12 and the text at 12 + 16 + 4 = 32. A margin of 0 or more
    // is used as the start itself.
    int start = margin < 0 ? (room - total) / 2 : margin;
    int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    TPoint glyphAt{}, textAt{};
    switch (layout) {
        case blGlyphLeft:
            glyphAt = {rect.left + start, cy - glyphHeight / 2};
            textAt = {glyphAt.x + glyphWidth + gap, cy - textHeight / 2};
            break;
        case blGlyphRight:
            textAt = {rect.left + start, cy - textHeight / 2};
            glyphAt = {textAt.x + textWidth + gap, cy - glyphHeight / 2};
            break;
        case blGlyphTop:
            glyphAt = {cx - glyphWidth / 2, rect.top + start};
            textAt = {cx - textWidth / 2, glyphAt.y + glyphHeight + gap};
            break;
        case blGlyphBottom:
            textAt = {cx - textWidth / 2, rect.top + start};
            glyphAt = {cx - glyphWidth / 2, textAt.y + textHeight + gap};
            break;
    }
    if (hasGlyph) {
        // The one image is copied into a bitmap of its own, so that its transparent colour is
        // taken from this image and not from the whole strip.
        TBitmap part(glyphWidth, glyphHeight);
        part.Canvas()->CopyRect(TRect{0, 0, glyphWidth, glyphHeight}, glyph->Canvas(),
                                TRect{index * glyphWidth, 0, (index + 1) * glyphWidth, glyphHeight});
        part.SetTransparent(true);
        canvas->Draw(glyphAt.x, glyphAt.y, &part);
    }
    if (!caption.empty()) {
        // A clear brush keeps the text from painting a background box over the face.
        canvas->Brush()->SetStyle(bsClear);
        TRect r{textAt.x, textAt.y, textAt.x + textWidth, textAt.y + textHeight};
        // Disabled text is drawn twice, first in the highlight colour one pixel right and down,
        // then in the shadow colour on top, which makes it look engraved.
        if (!enabled) {
            canvas->Font()->SetColor(clBtnHighlight);
            TRect shadow = r;
            OffsetRect(&shadow, 1, 1);
            std::wstring copy = caption;
            canvas->TextRect(shadow, copy, DT_SINGLELINE);
            canvas->Font()->SetColor(clBtnShadow);
        }
        std::wstring copy = caption;
        canvas->TextRect(r, copy, DT_SINGLELINE);
    }
}

// ---------------------------------------------------------------------------
// TBitBtn
// ---------------------------------------------------------------------------

TBitBtn::TBitBtn(TComponent* owner)
    : TCustomButton(owner), glyph_(std::make_unique<TBitmap>()), drawCanvas_(std::make_unique<TCanvas>()) {
    // Changes made directly on the bitmap returned by Glyph repaint the button through this
    // handler, without a call to a setter.
    glyph_->OnChange = [this](TObject*) { Invalidate(); };
}

TBitBtn::~TBitBtn() = default;

// Windows keeps the button type in the low style bits, where owner draw and default push button
// exclude each other. The push types are cleared and owner draw is set, so the button is asked to
// paint itself.
void TBitBtn::CreateParams(TCreateParams& params) {
    TCustomButton::CreateParams(params);
    params.Style = (params.Style & ~static_cast<DWORD>(BS_DEFPUSHBUTTON | BS_PUSHBUTTON)) | BS_OWNERDRAW;
}

// The default look cannot be a window style on an owner-drawn button, so it is kept in isDefault_
// and drawn as a frame in Dispatch.
void TBitBtn::SetButtonStyle(bool isDefault) {
    if (isDefault_ == isDefault) return;
    isDefault_ = isDefault;
    Invalidate();
}

void TBitBtn::SetGlyph(TBitmap* value) { glyph_->Assign(value); }

// Out-of-range counts are pulled in: 0 becomes 1 and 7 becomes 4.
void TBitBtn::SetNumGlyphs(int value) {
    value = std::clamp(value, 1, 4);
    if (numGlyphs_ == value) return;
    numGlyphs_ = value;
    Invalidate();
}

const wchar_t* BitBtnCaption(TBitBtnKind kind) {
    // Indexed by the kind's value, so the order must follow TBitBtnKind: bkYes is 4 and finds
    // "&Yes".
    static const wchar_t* const captions[] = {L"",       L"OK",    L"Cancel", L"&Help",   L"&Yes",  L"&No",
                                              L"&Close", L"Abort", L"&Retry", L"&Ignore", L"&All"};
    return kind >= bkCustom && kind <= bkAll ? captions[kind] : L"";
}

// Applies a kind's settings once, when the kind changes. Setting the same kind again returns early
// and leaves a caption or modal result changed since then alone.
void TBitBtn::SetKind(TBitBtnKind value) {
    if (kind_ == value) return;
    kind_ = value;
    struct KindData {
        TModalResult result;
        bool isDefault, isCancel;
    };
    // One row per TBitBtnKind in the order of the enum; a new kind needs its row here and its text
    // in BitBtnCaption. bkYes, value 4, gets mrYes and the default role.
    static const KindData kinds[] = {
        {mrNone, false, false},  {mrOk, true, false},     {mrCancel, false, true}, {mrNone, false, false},
        {mrYes, true, false},    {mrNo, false, true},     {mrNone, false, false},  {mrAbort, false, true},
        {mrRetry, false, false}, {mrIgnore, false, false}, {mrAll, false, false},
    };
    // Going back to bkCustom keeps the caption, result and roles that the last kind gave.
    if (value == bkCustom) return;
    const KindData& data = kinds[value];
    SetCaption(BitBtnCaption(value));
    SetModalResult(data.result);
    SetDefault(data.isDefault);
    SetCancel(data.isCancel);
}

void TBitBtn::SetLayout(TButtonLayout value) {
    if (layout_ == value) return;
    layout_ = value;
    Invalidate();
}

void TBitBtn::SetMargin(int value) {
    if (margin_ == value) return;
    margin_ = value;
    Invalidate();
}

void TBitBtn::SetSpacing(int value) {
    if (spacing_ == value) return;
    spacing_ = value;
    Invalidate();
}

void TBitBtn::Click() {
    if (kind_ == bkClose)
        if (TCustomForm* form = GetParentForm(this)) {
            // The inherited Click is skipped in this case, and the button is not touched after
            // Close. Without a parent form the click is handled as usual.
            form->Close();
            return;
        }
    TCustomButton::Click();
}

void TBitBtn::Dispatch(TMessage& message) {
    if (message.Msg == CN_DRAWITEM) {
        auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam);
        bool pushed = (draw->itemState & ODS_SELECTED) != 0;
        TRect r = draw->rcItem;
        // The device context is only lent for this message, so whatever is selected into it while
        // drawing must be undone before returning.
        int saved = SaveDC(draw->hDC);
        // The frame takes one pixel on each side, and all that follows is drawn inside it. The
        // focus rectangle below goes three further in: a 75 by 25 button has its face at 1 to 74
        // across and its focus at 4 to 71.
        if (isDefault_ || (draw->itemState & ODS_FOCUS)) {
            FrameRect(draw->hDC, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
            InflateRect(&r, -1, -1);
        }
        DrawFrameControl(draw->hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
        drawCanvas_->SetHandle(draw->hDC);
        drawCanvas_->SetFont(Font());
        bool enabled = !(draw->itemState & ODS_DISABLED);
        // Disabled wins over pressed when the image is chosen.
        int index = !enabled ? 1 : pushed ? 2 : 0;
        {
            // Covers an exception from the drawing: the canvas lets go of the context before it is
            // restored. On the normal path the guard is dismissed, since the focus rectangle still
            // has to be drawn before RestoreDC.
            TScopeGuard release([&] {
                drawCanvas_->SetHandle(nullptr);
                RestoreDC(draw->hDC, saved);
            });
            DrawButtonFace(drawCanvas_.get(), r, glyph_.get(), numGlyphs_, index, Caption(), layout_, margin_,
                           spacing_, enabled, pushed ? 1 : 0);
            release.Dismiss();
        }
        drawCanvas_->SetHandle(nullptr);
        if (draw->itemState & ODS_FOCUS) {
            InflateRect(&r, -3, -3);
            DrawFocusRect(draw->hDC, &r);
        }
        RestoreDC(draw->hDC, saved);
        message.Result = TRUE;
        return;
    }
    TCustomButton::Dispatch(message);
}

// ---------------------------------------------------------------------------
// TSpeedButton
// ---------------------------------------------------------------------------

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner), glyph_(std::make_unique<TBitmap>()) {
    // Dragging off the button and back relies on the moves and the release still arriving while
    // the pointer is outside, which is what the mouse capture is for.
    SetControlStyle(csCaptureMouse | csDoubleClicks);
    SetBounds(0, 0, 23, 22);
    SetParentColor(true);
    glyph_->OnChange = [this](TObject*) { Invalidate(); };
}

TSpeedButton::~TSpeedButton() = default;

// The group shares this setting: the broadcast makes the other buttons with the same GroupIndex
// copy it.
void TSpeedButton::SetAllowAllUp(bool value) {
    if (allowAllUp_ == value) return;
    allowAllUp_ = value;
    UpdateExclusive();
}

// A button that is down when it joins a group releases the one that was down there, through the
// broadcast.
void TSpeedButton::SetGroupIndex(int value) {
    if (groupIndex_ == value) return;
    groupIndex_ = value;
    UpdateExclusive();
}

void TSpeedButton::SetDown(bool value) {
    // Without a group a button cannot stay down, so a request for down is treated as up.
    // GroupIndex must therefore be set before Down.
    if (groupIndex_ == 0) value = false;
    if (down_ == value) return;
    // The down button of a group stays down unless all may be up.
    if (down_ && !value && !allowAllUp_) return;
    down_ = value;
    if (value) {
        state_ = bsExclusive;
    } else {
        state_ = bsUp;
    }
    Invalidate();
    // Comes after down_ is set, because the receivers read it from the sender to decide whether to
    // come up. Releasing a button needs no broadcast.
    if (value) UpdateExclusive();
}

// Tells the other children of the parent about this button's group and state. It does nothing
// without a group or a parent, so the index 0 is never broadcast.
void TSpeedButton::UpdateExclusive() {
    if (groupIndex_ == 0 || !Parent()) return;
    TMessage message{CM_BUTTONPRESSED, static_cast<WPARAM>(groupIndex_), reinterpret_cast<LPARAM>(this), 0};
    Parent()->Broadcast(message);
}

void TSpeedButton::SetFlat(bool value) {
    if (flat_ == value) return;
    flat_ = value;
    Invalidate();
}

void TSpeedButton::SetGlyph(TBitmap* value) { glyph_->Assign(value); }

void TSpeedButton::SetNumGlyphs(int value) {
    value = std::clamp(value, 1, 4);
    if (numGlyphs_ == value) return;
    numGlyphs_ = value;
    Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout value) {
    if (layout_ == value) return;
    layout_ = value;
    Invalidate();
}

void TSpeedButton::SetMargin(int value) {
    if (margin_ == value) return;
    margin_ = value;
    Invalidate();
}

void TSpeedButton::SetSpacing(int value) {
    if (spacing_ == value) return;
    spacing_ = value;
    Invalidate();
}

void TSpeedButton::SetTransparent(bool value) {
    if (transparent_ == value) return;
    transparent_ = value;
    // An opaque control promises to cover its whole area; a transparent one must drop that flag so
    // that what lies behind it gets painted.
    SetControlStyle(value ? ControlStyle() & ~csOpaque : ControlStyle() | csOpaque);
    Invalidate();
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !Enabled()) return;
    // A button that is already down keeps its state until the pointer moves, but the press is
    // tracked all the same.
    if (!down_) {
        state_ = bsDown;
        Invalidate();
    }
    dragging_ = true;
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
    TGraphicControl::MouseMove(shift, x, y);
    if (!dragging_) return;
    TRect client = ClientRect();
    // Outside the button the look returns to its resting state, so the user sees that letting go
    // there will not click. Inside it shows as pressed again.
    TButtonState now = down_ ? bsExclusive : bsUp;
    if (PtInRect(&client, TPoint{x, y})) now = bsDown;
    if (now != state_) {
        state_ = now;
        Invalidate();
    }
}

// Ends the press; it counts as a click only if the pointer is released over the button. A click on
// the down button of a group without AllowAllUp leaves it down, as SetDown refuses, yet Click
// still runs.
void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseUp(button, shift, x, y);
    if (!dragging_) return;
    dragging_ = false;
    TRect client = ClientRect();
    bool clicked = PtInRect(&client, TPoint{x, y});
    if (groupIndex_ == 0) {
        state_ = bsUp;
        Invalidate();
    } else if (clicked) {
        SetDown(!down_);
        // SetDown may have returned early and left state_ at bsDown from the drag, so it is
        // derived from down_ again.
        state_ = down_ ? bsExclusive : bsUp;
        Invalidate();
    } else {
        state_ = down_ ? bsExclusive : bsUp;
        Invalidate();
    }
    // Comes last, so the handler sees the final Down and State, and no member is used after it.
    if (clicked) Click();
}

void TSpeedButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case CM_BUTTONPRESSED: {
            auto* sender = reinterpret_cast<TSpeedButton*>(message.LParam);
            // The broadcast reaches the sender too, which must skip itself or it would come
            // straight up again.
            if (static_cast<int>(message.WParam) == groupIndex_ && sender != this) {
                if (sender->down_ && down_) {
                    down_ = false;
                    state_ = bsUp;
                    Invalidate();
                }
                // Written to the field and not through SetAllowAllUp, which would broadcast again
                // from every receiver.
                allowAllUp_ = sender->allowAllUp_;
            }
            return;
        }
        case CM_DIALOGCHAR:
            // The parent has to be showing as well, so a button on a hidden page does not take the
            // key. A result of 1 marks the character as used.
            if (IsAccel(static_cast<wchar_t>(message.WParam), Caption()) && Enabled() && Visible() && Parent() &&
                Parent()->Showing()) {
                Click();
                message.Result = 1;
            }
            return;
        case CM_MOUSEENTER:
        case CM_MOUSELEAVE: {
            auto* control = reinterpret_cast<TControl*>(message.LParam);
            // A message that names another control is not about this button and must not change
            // its hover state.
            if (!control || control == this) {
                mouseInControl_ = message.Msg == CM_MOUSEENTER;
                // Only a flat button looks different under the mouse, so others are spared the
                // repaint.
                if (flat_ && Enabled()) Invalidate();
            }
            break;
        }
        case CM_ENABLEDCHANGED:
            state_ = Enabled() ? (down_ ? bsExclusive : bsUp) : bsDisabled;
            break;
        default: break;
    }
    TGraphicControl::Dispatch(message);
}

void TSpeedButton::Paint() {
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    // A button held down by its group stays sunken also while state_ says otherwise, for example
    // when it is disabled.
    bool pressed = state_ == bsDown || state_ == bsExclusive || down_;
    // Only a button both flat and transparent leaves its background unpainted, so that its parent
    // shows through.
    if (!transparent_ || !flat_) {
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(r);
    }
    HDC dc = canvas->Handle();
    bool frame = !flat_ || pressed || (mouseInControl_ && Enabled());
    if (frame) {
        TRect edge = r;
        if (flat_)
            DrawEdge(dc, &edge, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        else
            DrawEdge(dc, &edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    }
    canvas->SetFont(Font());
    // The images are in the order up, disabled, pressed, staying down. A glyph with fewer of them
    // falls back to the first in DrawButtonFace.
    int index = !Enabled() ? 1 : state_ == bsDown ? 2 : (state_ == bsExclusive ? 3 : 0);
    InflateRect(&r, -2, -2);
    DrawButtonFace(canvas, r, glyph_.get(), numGlyphs_, index, Caption(), layout_, margin_, spacing_, Enabled(),
                   pressed ? 1 : 0);
}

std::unique_ptr<TControlActionLink> TSpeedButton::CreateActionLink() {
    return std::make_unique<TSpeedButtonActionLink>(this);
}

void TSpeedButton::ActionChange(TObject* sender, bool checkDefaults) {
    TGraphicControl::ActionChange(sender, checkDefaults);
    if (auto* action = dynamic_cast<TCustomAction*>(sender)) {
        // The group index comes first because SetDown turns true into false while the index is
        // still 0. With checkDefaults set, a group index or down state the button already has is
        // kept.
        if (!checkDefaults || groupIndex_ == 0) SetGroupIndex(action->GroupIndex());
        if (!checkDefaults || !down_) SetDown(action->Checked());
    }
}

// The link holds only while the button still agrees with the action, so a button whose Down was
// changed on its own stops following. Without a group it cannot stay down, and there is nothing to
// follow.
bool TSpeedButtonActionLink::IsCheckedLinked() {
    return TControlActionLink::IsCheckedLinked() && button_->GroupIndex() != 0 && button_->Down() == CustomAction()->Checked();
}

bool TSpeedButtonActionLink::IsGroupIndexLinked() {
    return TControlActionLink::IsGroupIndexLinked() && button_->GroupIndex() == CustomAction()->GroupIndex();
}

// The test compares the button with the action's present Checked, so this must be called before
// the action takes the new value; afterwards the two would differ and the button would be left as
// it is.
void TSpeedButtonActionLink::SetChecked(bool value) {
    if (IsCheckedLinked()) button_->SetDown(value);
}

void TSpeedButtonActionLink::SetGroupIndex(int value) {
    if (IsGroupIndexLinked()) button_->SetGroupIndex(value);
}
