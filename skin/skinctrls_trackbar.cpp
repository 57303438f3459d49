// The skinned track bar: thumb geometry, the track, active track and thumb
// images, the default look, dragging, the jump on click, keys and wheel.
#include "platform/controls/messages.h"
#include "platform/graphics/colors.h"
#include "skin/skinctrls.h"
#include "skin/speffbmp.h"
#include "skin/sputils.h"

#include <algorithm>
#include <cmath>

namespace {

// The thumb's look in the default image while dragged or focused.
constexpr TColor ThumbFrame = static_cast<TColor>(0xB76B3B);
// The low byte is red: 162, green 188, blue 228. The focus colour below is a paler blue.
constexpr TColor ThumbDragFill = static_cast<TColor>(0xE4BCA2);
constexpr TColor ThumbFocusFill = static_cast<TColor>(0xF3D4C1);

// Round to nearest, halves to even (the processor's default rounding).
long long RoundEven(double value) { return static_cast<long long>(std::nearbyint(value)); }

}  // namespace

TspSkinTrackBar::TspSkinTrackBar(TComponent* owner) : TspSkinCustomControl(owner) {
    SetBounds(Left(), Top(), 100, 20);
    SetSkinDataName(L"htrackbar");
    SetTabStop(false);
}

TspSkinTrackBar::~TspSkinTrackBar() = default;

void TspSkinTrackBar::SetCanFocused(bool value) {
    canFocused_ = value;
    // Being focusable and being a tab stop are switched together; canFocused_ also gates the keys,
    // the wheel and the focused look.
    SetTabStop(value);
}

void TspSkinTrackBar::SetMinValue(int value) {
    minValue_ = value;
    // Stored directly instead of through SetValue, so a value moved by a new limit does not raise
    // OnChange.
    if (value_ < minValue_) value_ = minValue_;
    Invalidate();
}

void TspSkinTrackBar::SetMaxValue(int value) {
    maxValue_ = value;
    if (value_ > maxValue_) value_ = maxValue_;
    Invalidate();
}

void TspSkinTrackBar::SetValue(int value) {
    if (value > maxValue_) value = maxValue_;
    if (value < minValue_) value = minValue_;
    if (value == value_) return;
    value_ = value;
    Invalidate();
    // Raised last, so a handler reads the new value. Since the value is limited and compared
    // first, dragging on past an end raises no further events.
    if (OnChange) OnChange(this);
}

void TspSkinTrackBar::SetVertical(bool value) {
    vertical_ = value;
    // Here the plain name is the vertical element and the "h" name the horizontal one. Outside the
    // designer the name stays, and LoadSkinElement takes the orientation from the element.
    if (HasState(csDesigning) && !HasState(csLoading)) SetSkinDataName(value ? L"trackbar" : L"htrackbar");
    Invalidate();
}

// Besides returning the thumb, this sets TrackStart, TrackEnd and ThumbOffset, which the mouse
// code and ValueFromOffset rely on. The track ends are where the thumb's centre can go, half a
// thumb inside the area. For an area 0..100, a thumb 10 wide and 25 in 0..100, the track is 5..95,
// the offset 22.5 rounds to 22 and the thumb covers 22..32.
TRect TspSkinTrackBar::CalcThumbRect(const TRect& r) {
    // In 64 bits: a range of the full int span does not overflow.
    const long long range = static_cast<long long>(maxValue_) - minValue_;
    const double f = range == 0 ? 0.0 : static_cast<double>(static_cast<long long>(value_) - minValue_) / range;
    int bw;
    int bh;
    if (SkinElementIndex() != -1) {
        bw = RectWidth(ButtonRect);
        bh = RectHeight(ButtonRect);
    } else if (vertical_) {
        // The default thumb leaves 2 pixels on each side and is half as thick as it is long: a
        // horizontal bar 20 high gets a thumb 8 by 16.
        bw = Width() - 4;
        bh = bw / 2;
    } else {
        bh = Height() - 4;
        bw = bh / 2;
    }
    TRect thumb;
    if (vertical_) {
        TrackStart = r.top + bh / 2;
        TrackEnd = r.bottom - bh / 2;
        ThumbOffset = static_cast<int>(RoundEven((TrackEnd - TrackStart) * f));
        thumb.left = r.left + RectWidth(r) / 2 - bw / 2;
        // The minimum is at the bottom, so the offset counts upwards from TrackEnd.
        thumb.top = TrackEnd - ThumbOffset - bh / 2;
    } else {
        TrackStart = r.left + bw / 2;
        TrackEnd = r.right - bw / 2;
        ThumbOffset = static_cast<int>(RoundEven((TrackEnd - TrackStart) * f));
        thumb.left = TrackStart + ThumbOffset - bw / 2;
        thumb.top = r.top + RectHeight(r) / 2 - bh / 2;
    }
    thumb.right = thumb.left + bw;
    thumb.bottom = thumb.top + bh;
    return thumb;
}

// The reverse of CalcThumbRect, which must have run first to set the track. Offsets outside the
// track give the nearer limit and a track without length gives the minimum. With a length of 90
// and a range 0..10, offset 45 gives 5.
int TspSkinTrackBar::ValueFromOffset(int offset) const {
    const int length = TrackEnd - TrackStart;
    double f = length > 0 ? static_cast<double>(offset) / length : 0.0;
    f = std::clamp(f, 0.0, 1.0);
    const long long range = static_cast<long long>(maxValue_) - minValue_;
    return static_cast<int>(minValue_ + RoundEven(static_cast<double>(range) * f));
}

void TspSkinTrackBar::LoadSkinElement() {
    TspSkinCustomControl::LoadSkinElement();
    if (SkinElementIndex() == -1) return;
    auto* d = dynamic_cast<TspDataSkinTrackBarControl*>(
        static_cast<TObject*>(SkinData()->ControlList->Items(SkinElementIndex())));
    if (!d) return;
    ActiveSkinRect = SkinRectInPicture(d->ActiveSkinRect, Picture);
    TrackArea = d->TrackArea;
    ButtonRect = SkinRectInPicture(d->ButtonRect, Picture);
    ActiveButtonRect = SkinRectInPicture(d->ActiveButtonRect, Picture);
    // Without an active image the normal one stands in, so the drawing code can pick either
    // without checking.
    if (IsNullRect(ActiveButtonRect)) ActiveButtonRect = ButtonRect;
    ButtonTransparent = d->ButtonTransparent;
    ButtonTransparentColor = d->ButtonTransparentColor;
    vertical_ = d->Vertical;
}

void TspSkinTrackBar::AdjustSize(int& width, int& height) {
    TspSkinCustomControl::AdjustSize(width, height);
    if (SkinElementIndex() == -1) return;
    // Recomputed from the element's area, so calls do not add up; the track gains exactly what the
    // bar gained over the element's size.
    NewTrackArea = TrackArea;
    if (ResizeMode > 0) {
        if (vertical_)
            NewTrackArea.bottom += height - RectHeight(SkinRect);
        else
            NewTrackArea.right += width - RectWidth(SkinRect);
    }
}

bool TspSkinTrackBar::FocusedForDraw() const { return canFocused_ && Focused(); }

void TspSkinTrackBar::DrawSkinImage(TBitmap* bitmap) {
    ComposeElementImage(bitmap, Picture, SkinRect);
    ThumbRect = CalcThumbRect(NewTrackArea);
    const int tw = RectWidth(ThumbRect);
    const int th = RectHeight(ThumbRect);
    if (!IsNullRect(ActiveSkinRect) && ResizeMode != spResizeNone) {
        // The active track covers the minimum's side up to the thumb's centre.
        TBitmap active;
        ComposeElementImage(&active, Picture, ActiveSkinRect);
        if (vertical_) {
            // The minimum is at the bottom, so the active part runs from the thumb's centre down.
            const int y = ThumbRect.top + th / 2;
            const TRect part{0, y, bitmap->Width(), bitmap->Height()};
            if (!IsNullRect(part)) bitmap->Canvas()->CopyRect(part, active.Canvas(), part);
        } else {
            const int c = ThumbRect.left + tw / 2;
            if (c > 0) {
                // One rectangle serves as source and destination, so the active track lies exactly
                // over the plain one.
                const TRect part{0, 0, c, bitmap->Height()};
                bitmap->Canvas()->CopyRect(part, active.Canvas(), part);
            }
        }
    }
    if (tw <= 0 || th <= 0 || !Picture) return;
    const TRect& source = (dragging_ || FocusedForDraw()) ? ActiveButtonRect : ButtonRect;
    TBitmap thumb;
    thumb.SetSize(tw, th);
    thumb.Canvas()->CopyRect({0, 0, tw, th}, Picture->Canvas(), source);
    // A transparent colour takes precedence: such a thumb is drawn without alpha blending even
    // when AlphaBlend is on.
    if (!AlphaBlend() || ButtonTransparent) {
        if (ButtonTransparent) {
            thumb.SetTransparentMode(tmFixed);
            thumb.SetTransparentColor(ButtonTransparentColor);
            thumb.SetTransparent(true);
        }
        bitmap->Canvas()->Draw(ThumbRect.left, ThumbRect.top, &thumb);
        return;
    }
    // Copied after the active track was drawn, so the thumb blends with what really lies beneath
    // it.
    TBitmap under;
    under.SetSize(tw, th);
    under.Canvas()->CopyRect({0, 0, tw, th}, bitmap->Canvas(), ThumbRect);
    TspEffectBmp own(thumb.Handle());
    TspEffectBmp back(under.Handle());
    own.BlendWith(&back, 1.0 - AlphaBlendValue() / 255.0);
    own.Draw(bitmap->Canvas()->Handle(), ThumbRect.left, ThumbRect.top);
}

void TspSkinTrackBar::DrawDefaultImage(TBitmap* bitmap) {
    TspSkinCustomControl::DrawDefaultImage(bitmap);
    TCanvas* c = bitmap->Canvas();
    const int w = Width();
    const int h = Height();
    // Two pixels thick and 4 from each end: a bar 100 by 20 gets 4..96 across and 9..11 down.
    const TRect groove = vertical_ ? TRect{w / 2 - 1, 4, w / 2 + 1, h - 4} : TRect{4, h / 2 - 1, w - 4, h / 2 + 1};
    c->Brush()->SetColor(clBtnShadow);
    c->FrameRect(groove);
    // The inset of 2 must match UpdateThumbGeometry and the start value of "a" in MouseUp, or
    // clicks would miss the drawn thumb.
    ThumbRect = CalcThumbRect({2, 2, w - 2, h - 2});
    TColor frame = clBtnShadow;
    TColor fill = clBtnFace;
    // Dragging wins over focus when both hold.
    if (dragging_) {
        frame = ThumbFrame;
        fill = ThumbDragFill;
    } else if (FocusedForDraw()) {
        frame = ThumbFrame;
        fill = ThumbFocusFill;
    }
    c->Brush()->SetColor(fill);
    c->FillRect(ThumbRect);
    c->Brush()->SetColor(frame);
    c->FrameRect(ThumbRect);
}

// Brings the thumb up to date without painting, so hit tests match the current value and size.
void TspSkinTrackBar::UpdateThumbGeometry() {
    LoadSkinElement();
    if (SkinElementIndex() != -1) {
        int width = Width();
        int height = Height();
        // Works on local copies: only the NewTrackArea it computes is wanted, and the bar is not
        // resized.
        AdjustSize(width, height);
        ThumbRect = CalcThumbRect(NewTrackArea);
    } else {
        ThumbRect = CalcThumbRect({2, 2, Width() - 2, Height() - 2});
    }
}

void TspSkinTrackBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TspSkinCustomControl::MouseDown(button, shift, x, y);
    if (!MouseSupport) return;
    UpdateThumbGeometry();
    // One pixel more to the right and below, so a thumb covering 22..32 can also be gripped at x =
    // 32.
    const TRect grip{ThumbRect.left, ThumbRect.top, ThumbRect.right + 1, ThumbRect.bottom + 1};
    if (x < grip.left || x >= grip.right || y < grip.top || y >= grip.bottom) return;
    dragStartPos_ = vertical_ ? y : x;
    // The offset at the start is kept so that the thumb stays under the point where it was gripped
    // instead of jumping its centre to the mouse.
    dragStartOffset_ = ThumbOffset;
    dragging_ = true;
    Invalidate();
    if (OnStartDragButton) OnStartDragButton(this);
}

void TspSkinTrackBar::MouseMove(TShiftState shift, int x, int y) {
    if (MouseSupport && dragging_) {
        // Measured from the start of the drag, so rounding does not build up from move to move.
        // Vertically, moving up raises the value: gripped at y = 60 with offset 30 and moved to
        // 50, the offset is 40.
        const int offset = vertical_ ? dragStartPos_ + dragStartOffset_ - y : x + dragStartOffset_ - dragStartPos_;
        SetValue(ValueFromOffset(offset));
    }
    TspSkinCustomControl::MouseMove(shift, x, y);
}

void TspSkinTrackBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TspSkinCustomControl::MouseUp(button, shift, x, y);
    if (!MouseSupport) return;
    if (dragging_) {
        // Cleared before OnLastChange, so a handler sees the drag as finished. The return keeps
        // the end of a drag from counting as a click.
        dragging_ = false;
        Invalidate();
        if (OnLastChange) OnLastChange(this);
        return;
    }
    if (!JumpWhenClick) return;
    UpdateThumbGeometry();
    int a = 2;
    if (SkinElementIndex() != -1) a = vertical_ ? NewTrackArea.top : NewTrackArea.left;
    // Half a thumb is taken off so that its centre lands on the click. With the track area at 0, a
    // thumb 10 wide and a click at x = 50, the offset is 45.
    const int offset = vertical_ ? Height() - y - RectHeight(ThumbRect) / 2 - a : x - RectWidth(ThumbRect) / 2 - a;
    SetValue(ValueFromOffset(offset));
}

void TspSkinTrackBar::StepValue(int delta) {
    // Added in 64 bits, so a step at the end of the int range does not overflow. std::clamp needs
    // minValue_ to be no greater than maxValue_.
    SetValue(static_cast<int>(std::clamp<long long>(static_cast<long long>(value_) + delta, minValue_, maxValue_)));
    if (OnLastChange) OnLastChange(this);
}

void TspSkinTrackBar::KeyDown(WORD& key, TShiftState shift) {
    TspSkinCustomControl::KeyDown(key, shift);
    if (!canFocused_) return;
    switch (key) {
        case VK_LEFT:
        // Left and down lower the value, up and right raise it, whatever the orientation.
        case VK_DOWN: StepValue(-1); break;
        case VK_UP:
        case VK_RIGHT: StepValue(1); break;
        default: break;
    }
}

void TspSkinTrackBar::Dispatch(TMessage& message) {
    // Runs ahead of everything else; a message it takes reaches neither the cases below nor the
    // inherited handler.
    if (DropForFocusingClick(message, canFocused_)) return;
    switch (message.Msg) {
        case WM_ERASEBKGND:
            if (PaintIntoEraseContext(message)) return;
            break;
        case CM_WANTSPECIALKEY:
            switch (message.WParam) {
                case VK_LEFT:
                case VK_RIGHT:
                case VK_UP:
                // Claims the arrow keys, which would otherwise move the focus between controls and
                // not arrive in KeyDown.
                case VK_DOWN: message.Result = 1; return;
                default: break;
            }
            break;
        case WM_MOUSEWHEEL:
            if (canFocused_ && Focused()) {
                // The high word is signed; without the cast, a turn of -120 would read as 65416.
                const int delta = static_cast<short>(HIWORD(message.WParam));
                const bool up = delta > 0;
                // Turning up raises a vertical bar and lowers a horizontal one, by one step per
                // message whatever the size of the turn.
                StepValue(vertical_ == up ? 1 : -1);
                message.Result = 0;
                return;
            }
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // The inherited handling goes first, then a repaint, because the thumb looks different
            // with the focus.
            TspSkinCustomControl::Dispatch(message);
            Invalidate();
            return;
        default: break;
    }
    TspSkinCustomControl::Dispatch(message);
}
