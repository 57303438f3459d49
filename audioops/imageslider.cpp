#include "audioops/imageslider.h"

#include "audioops/rxconst.h"
#include "audioops/rxmaxmin.h"
#include "audioops/rxvclutils.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/resources.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"

#include <cmath>

namespace {
// The margin between the slider rectangle and the ruler.
constexpr int Margin = 6;
constexpr UINT_PTR RepeatTimer = 1;
constexpr UINT RepeatInterval = 400;

const wchar_t* const DefaultImageNames[4] = {L"W95_HTB", L"W95_HRL", L"W95_VTB", L"W95_VRL"};

int RectWidth(const TRect& r) { return r.right - r.left; }
int RectHeight(const TRect& r) { return r.bottom - r.top; }
}  // namespace

// ---------------------------------------------------------------------------
// Life
// ---------------------------------------------------------------------------

TImageCustomSlider::TImageCustomSlider(TComponent* owner) : TCustomControl(owner) {
    creating_ = true;
    RegisterRxCursors();
    SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csOpaque | csDoubleClicks);
    SetBounds(Left(), Top(), 150, 40);
    SetParentColor(true);
    SetTabStop(true);
    CreateElements();
    creating_ = false;
}

TImageCustomSlider::~TImageCustomSlider() {
    OnChange = nullptr;
    OnChanged = nullptr;
    OnDrawPoints = nullptr;
    ruler_.reset();
    for (auto& image : images_) {
        if (image) image->OnChange = nullptr;
        image.reset();
    }
}

void TImageCustomSlider::CreateElements() {
    ruler_ = std::make_unique<TBitmap>();
    for (int i = 0; i < 4; ++i) SetImage(i, nullptr);
    RecalcLayout();
}

void TImageCustomSlider::Loaded() {
    TCustomControl::Loaded();
    // The designed images are in place now; lay them out.
    for (int i = 0; i < 4; ++i)
        if (IsImageStored(i)) ImageChanged();
    RecalcLayout();
}

void TImageCustomSlider::DefineProperties(TFiler& filer) {
    TCustomControl::DefineProperties(filer);
    unsigned ancestorImages = 0;
    if (auto* ancestor = dynamic_cast<TImageCustomSlider*>(filer.Ancestor())) ancestorImages = ancestor->userImages_;
    filer.DefineBinaryProperty(
        L"UserImages",
        [this](TStream& stream) {
            std::uint8_t byte = 0;
            if (stream.Read(&byte, 1) == 1) userImages_ = byte & 0x0F;
        },
        [this](TStream& stream) {
            std::uint8_t byte = static_cast<std::uint8_t>(userImages_);
            stream.Write(&byte, 1);
        },
        userImages_ != ancestorImages);
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

void TImageCustomSlider::SetImage(int index, TBitmap* bitmap) {
    if (index < 0 || index > 3) return;
    if (!images_[index]) {
        images_[index] = std::make_unique<TBitmap>();
        images_[index]->OnChange = [this](TObject*) { ImageChanged(); };
    }
    if (bitmap) {
        images_[index]->Assign(bitmap);
        userImages_ |= 1u << index;
    } else {
        images_[index]->LoadFromResourceName(MainInstance(), DefaultImageNames[index]);
        userImages_ &= ~(1u << index);
        if (!HasState(csReading)) {
            options_ &= ~((index == siHThumb || index == siVThumb) ? soThumbOpaque : soRulerOpaque);
            Invalidate();
        }
    }
}

void TImageCustomSlider::ImageChanged() {
    if (!creating_) RecalcLayout();
}

void TImageCustomSlider::SetIncrement(int value) {
    if (HasState(csReading)) {
        if (value <= 0) return;
    } else if (value < 1 || value > maxValue_ - minValue_) {
        throw Exception(L"Value must be between %d and %d", {1, maxValue_ - minValue_});
    }
    if (value != increment_) {
        increment_ = value;
        SetValue(value_);
        Invalidate();
    }
}

void TImageCustomSlider::SetMinMax(int minValue, int maxValue) {
    bool reading = HasState(csReading);
    if (!reading && minValue >= maxValue) return;
    minValue_ = minValue;
    maxValue_ = maxValue;
    if (!reading && maxValue_ < minValue_ + increment_) increment_ = maxValue_ - minValue_;
    if (options_ & soShowPoints) Invalidate();
    SetValue(value_);
    RangeChanged();
}

void TImageCustomSlider::SetNumThumbStates(int value) {
    numThumbStates_ = value < 1 ? 1 : (value > 2 ? 2 : value);
    RecalcLayout();
}

void TImageCustomSlider::SetOrientation(TSliderOrientation value) {
    if (value == orientation_) return;
    orientation_ = value;
    RecalcLayout();
    if (!HasState(csLoading | csUpdating)) SetBounds(Left(), Top(), Height(), Width());
}

void TImageCustomSlider::SetEdgeSize(int value) {
    int length = orientation_ == soHorizontal ? ImageHRuler()->GetWidth() : ImageVRuler()->GetHeight();
    if (2 * value < length && value != edgeSize_ && value >= 0) {
        edgeSize_ = value;
        RecalcLayout();
    }
}

void TImageCustomSlider::SetOptions(TSliderOptions value) {
    options_ = value;
    Invalidate();
}

void TImageCustomSlider::SetBevelStyle(TBevelCut value) {
    bevelStyle_ = value;
    RecalcLayout();
    Repaint();
}

void TImageCustomSlider::SetValue(int value) {
    value = Min(Max(value, minValue_), maxValue_);
    int old = value_;
    value_ = value;
    SetThumbOffset(ValueToOffset(value));
    if (value != old) Change();
}

void TImageCustomSlider::Change() {
    if (OnChange) OnChange(this);
}

void TImageCustomSlider::Changed() {
    if (OnChanged) OnChanged(this);
}

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

TRect TImageCustomSlider::GetSliderRect() const {
    int inset = Inset();
    return TRect{inset, inset, TControl::Width() - inset, TControl::Height() - inset};
}

TBitmap* TImageCustomSlider::ThumbImage() const {
    return images_[orientation_ == soHorizontal ? siHThumb : siVThumb].get();
}

int TImageCustomSlider::ThumbStateWidth() const { return ThumbImage()->GetWidth() / numThumbStates_; }

int TImageCustomSlider::BaseOffset() const {
    TRect r = GetSliderRect();
    return (orientation_ == soHorizontal ? r.left : r.top) + Margin;
}

int TImageCustomSlider::RulerLength() const {
    if (orientation_ == soHorizontal) return ruler_->GetWidth() - ThumbStateWidth();
    return ruler_->GetHeight() - images_[siVThumb]->GetHeight();
}

void TImageCustomSlider::BuildRuler(const TRect& r) {
    bool horizontal = orientation_ == soHorizontal;
    TBitmap* source = images_[horizontal ? siHRuler : siVRuler].get();
    auto bitmap = std::make_unique<TBitmap>();
    if (horizontal)
        bitmap->SetSize(Max(0, RectWidth(r) - 2 * Margin), source->GetHeight());
    else
        bitmap->SetSize(source->GetWidth(), Max(0, RectHeight(r) - 2 * Margin));
    int newLength = horizontal ? bitmap->GetWidth() : bitmap->GetHeight();
    int sourceLength = horizontal ? source->GetWidth() : source->GetHeight();
    int breadth = horizontal ? source->GetHeight() : source->GetWidth();
    int tile = sourceLength - 2 * edgeSize_;
    if (newLength > 0 && breadth > 0 && tile > 0) {
        int area = newLength - 2 * edgeSize_;
        int n = area / tile;
        int rem = area % tile;
        // One piece along the slider: count pixels from source offset from
        // to destination offset to.
        auto copy = [&](int from, int count, int to) {
            if (count <= 0) return;
            TRect dest = horizontal ? TRect{to, 0, to + count, breadth} : TRect{0, to, breadth, to + count};
            TRect src = horizontal ? TRect{from, 0, from + count, breadth} : TRect{0, from, breadth, from + count};
            bitmap->Canvas()->CopyRect(dest, source->Canvas(), src);
        };
        if (n >= 0) {
            for (int i = 0; i <= n; ++i) {
                if (i == 0)
                    copy(0, Min(sourceLength - edgeSize_, newLength), 0);
                else if (i < n)
                    copy(edgeSize_, tile, edgeSize_ + i * tile);
                else
                    copy(edgeSize_ + tile - rem, edgeSize_ + rem, edgeSize_ + n * tile);
            }
        }
    }
    ruler_ = std::make_unique<TBitmap>();
    ruler_->Assign(bitmap.get());
}

void TImageCustomSlider::RecalcLayout() {
    if (!ruler_) return;
    int remembered = value_;
    TRect r = GetSliderRect();
    BuildRuler(r);
    int tw = ThumbStateWidth();
    int th = ThumbImage()->GetHeight();
    int rw = ruler_->GetWidth();
    int rh = ruler_->GetHeight();
    int left = r.left + Margin;
    int top = r.top + Margin;
    if (orientation_ == soHorizontal) {
        int pointsTop;
        if (th > rh) {
            thumbRect_ = TRect{left, top, left + tw, top + th};
            rulerOrigin_ = TPoint{left, top + (th - rh) / 2};
            pointsTop = top + th + 1;
        } else {
            int thumbTop = top + (rh - th) / 2;
            thumbRect_ = TRect{left, thumbTop, left + tw, thumbTop + th};
            rulerOrigin_ = TPoint{left, top};
            pointsTop = top + rh + 1;
        }
        pointsRect_ = TRect{rulerOrigin_.x, pointsTop, rulerOrigin_.x + rw, r.bottom - r.top - 1};
    } else {
        int pointsLeft;
        if (tw > rw) {
            thumbRect_ = TRect{left, top, left + tw, top + th};
            rulerOrigin_ = TPoint{left + (tw - rw) / 2, top};
            pointsLeft = left + tw + 1;
        } else {
            int thumbLeft = left + (rw - tw) / 2;
            thumbRect_ = TRect{thumbLeft, top, thumbLeft + tw, top + th};
            rulerOrigin_ = TPoint{left, top};
            pointsLeft = left + rw + 1;
        }
        pointsRect_ = TRect{pointsLeft, rulerOrigin_.y, r.right - r.left - 1, rulerOrigin_.y + rh};
    }
    SetValue(remembered);
    Invalidate();
}

void TImageCustomSlider::Resize() {
    TCustomControl::Resize();
    if (!HasState(csReading)) RecalcLayout();
}

void TImageCustomSlider::AlignControls(TControl* control, TRect& rect) {
    int inset = Inset();
    InflateRect(&rect, -inset, -inset);
    TCustomControl::AlignControls(control, rect);
}

// ---------------------------------------------------------------------------
// Values and offsets
// ---------------------------------------------------------------------------

int TImageCustomSlider::ValueToOffset(int value) const {
    int range = maxValue_ - minValue_;
    int d = range == 0 ? 0
                       : static_cast<int>(Round(static_cast<double>(RulerLength()) * (value - minValue_) / range));
    int base = BaseOffset();
    int pos;
    if (orientation_ == soHorizontal) {
        pos = base + d;
    } else {
        TRect r = GetSliderRect();
        pos = r.top + r.bottom - (base + d) - images_[siVThumb]->GetHeight();
    }
    return Max(pos, base);
}

int TImageCustomSlider::OffsetToValue(int offset) const {
    if (orientation_ == soVertical)
        offset = const_cast<TImageCustomSlider*>(this)->ClientHeight() - offset - images_[siVThumb]->GetHeight();
    int length = RulerLength();
    int r = length <= 0 ? 0
                        : static_cast<int>(Round(static_cast<double>(offset - Inset() - Margin) *
                                                 (maxValue_ - minValue_) / length));
    if (!(options_ & soSmooth) && increment_ > 0)
        r = static_cast<int>(Round(static_cast<double>(r) / increment_)) * increment_;
    return Min(Max(r, 0) + minValue_, maxValue_);
}

int TImageCustomSlider::SnapThumbOffset(int offset) const {
    int base = BaseOffset();
    int end = base + RulerLength();
    offset = Min(Max(offset, base), end);
    return Min(ValueToOffset(OffsetToValue(offset)), end);
}

void TImageCustomSlider::SetThumbOffset(int offset) {
    int remembered = value_;
    offset = SnapThumbOffset(offset);
    InvalidateThumb();
    int w = RectWidth(thumbRect_), h = RectHeight(thumbRect_);
    if (orientation_ == soHorizontal)
        thumbRect_ = TRect{offset, thumbRect_.top, offset + w, thumbRect_.top + h};
    else
        thumbRect_ = TRect{thumbRect_.left, offset, thumbRect_.left + w, offset + h};
    InvalidateThumb();
    if (sliding_) {
        value_ = OffsetToValue(offset);
        if (value_ != remembered) Change();
    }
}

void TImageCustomSlider::InvalidateThumb() {
    if (!HandleAllocated()) return;
    RECT r = thumbRect_;
    InvalidateRect(Handle(), &r, (ControlStyle() & csOpaque) ? FALSE : TRUE);
}

void TImageCustomSlider::StepValue(int code) {
    int target;
    double steps = increment_ > 0 ? static_cast<double>(value_) / increment_ : 0.0;
    switch (code) {
        case 1: target = minValue_; break;
        case 2: target = maxValue_; break;
        case 3: target = static_cast<int>(Round(steps)) * increment_ + increment_; break;
        case 4: target = static_cast<int>(Round(steps)) * increment_ - increment_; break;
        default: return;
    }
    if (target >= maxValue_) target = maxValue_;
    if (target <= minValue_) target = minValue_;
    if (target != value_) SetValue(target);
}

int TImageCustomSlider::HitDirection(int x, int y) const {
    if (orientation_ == soHorizontal) {
        if (x < thumbRect_.left) return 4;
        if (x > thumbRect_.right) return 3;
    } else {
        if (y < thumbRect_.top) return 3;
        if (y > thumbRect_.bottom) return 4;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Mouse and keys
// ---------------------------------------------------------------------------

void TImageCustomSlider::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || (shift & ssDouble)) return;
    if (CanFocus()) SetFocus();
    TPoint point{x, y};
    if (PointInsideRect(point, thumbRect_)) {
        ThumbMouseDown(button, shift, x, y);
        return;
    }
    TRect ruler{rulerOrigin_.x, rulerOrigin_.y, rulerOrigin_.x + ruler_->GetWidth(),
                rulerOrigin_.y + ruler_->GetHeight()};
    if (orientation_ == soHorizontal)
        InflateRect(&ruler, 0, 3);
    else
        InflateRect(&ruler, 3, 0);
    if (PointInsideRect(point, ruler) && CanModify()) {
        SetCaptureControl(this);
        mousePressed_ = true;
        mousePos_ = point;
        clickDirection_ = HitDirection(x, y);
        TrackStep();
    }
}

void TImageCustomSlider::TrackStep() {
    if (HitDirection(mousePos_.x, mousePos_.y) != clickDirection_) return;
    StepValue(clickDirection_);
    if (!timerActive_ && HandleAllocated()) {
        SetTimer(Handle(), RepeatTimer, RepeatInterval, nullptr);
        timerActive_ = true;
    }
}

void TImageCustomSlider::StopTracking() {
    if (!mousePressed_) return;
    if (timerActive_ && HandleAllocated()) KillTimer(Handle(), RepeatTimer);
    timerActive_ = false;
    mousePressed_ = false;
    SetCaptureControl(nullptr);
    Changed();
}

void TImageCustomSlider::ThumbMouseDown(TMouseButton button, TShiftState, int x, int y) {
    if (button != mbLeft) return;
    if (CanFocus()) SetFocus();
    if (!CanModify()) return;
    sliding_ = true;
    thumbDown_ = true;
    hitOffset_ = orientation_ == soVertical ? y - thumbRect_.top : x - thumbRect_.left;
    InvalidateThumb();
    Update();
}

void TImageCustomSlider::ThumbMouseMove(TShiftState, int x, int y) {
    if (CanModify()) SetThumbOffset((orientation_ == soHorizontal ? x : y) - hitOffset_);
}

void TImageCustomSlider::ThumbMouseUp(TMouseButton button, TShiftState, int, int) {
    if (button != mbLeft) return;
    sliding_ = false;
    thumbDown_ = false;
    InvalidateThumb();
    Update();
    if (CanModify()) Changed();
}

void TImageCustomSlider::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    if ((shift & ssLeft) && sliding_)
        ThumbMouseMove(shift, x, y);
    else if (mousePressed_)
        mousePos_ = TPoint{x, y};
}

void TImageCustomSlider::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
    StopTracking();
    if (sliding_) ThumbMouseUp(button, shift, x, y);
}

void TImageCustomSlider::KeyDown(WORD& key, TShiftState shift) {
    int code = 0;
    if ((shift & (ssShift | ssCtrl | ssAlt)) == 0) {
        switch (key) {
            case VK_HOME: code = 1; break;
            case VK_END: code = 2; break;
            case VK_LEFT: code = orientation_ == soHorizontal ? 4 : 0; break;
            case VK_RIGHT: code = orientation_ == soHorizontal ? 3 : 0; break;
            case VK_UP: code = orientation_ == soVertical ? 3 : 0; break;
            case VK_DOWN: code = orientation_ == soVertical ? 4 : 0; break;
            default: break;
        }
    }
    if (code != 0 && CanModify()) {
        key = 0;
        StepValue(code);
        Changed();
        return;
    }
    TCustomControl::KeyDown(key, shift);
}

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

void TImageCustomSlider::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            if (inPaint_) break;
            PaintMessage(message);
            return;
        case WM_SETCURSOR: {
            if (!HasState(csDesigning) && LOWORD(message.LParam) == HTCLIENT) {
                POINT p;
                GetCursorPos(&p);
                ::ScreenToClient(Handle(), &p);
                if (PointInsideRect(p, thumbRect_)) {
                    ::SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND)));
                    message.Result = 1;
                    return;
                }
            }
            break;
        }
        case WM_TIMER:
            if (message.WParam == RepeatTimer) {
                TrackStep();
                return;
            }
            break;
        case WM_GETDLGCODE:
            message.Result = DLGC_WANTARROWS;
            return;
        case CM_ENABLEDCHANGED:
            InvalidateThumb();
            break;
        case CM_FOCUSCHANGED: {
            bool focused = reinterpret_cast<TControl*>(message.LParam) == this;
            if (focused != isFocused_) {
                isFocused_ = focused;
                if (options_ & soShowFocus) Invalidate();
            }
            break;
        }
        default: break;
    }
    TCustomControl::Dispatch(message);
}

void TImageCustomSlider::PaintMessage(TMessage& message) {
    // Drawn into a bitmap of the client size and copied out in one go.
    Canvas()->Lock();
    const TScopeGuard unlock([this] { Canvas()->Unlock(); });
    HDC given = reinterpret_cast<HDC>(message.WParam);
    PAINTSTRUCT ps{};
    HDC dc = given ? given : BeginPaint(Handle(), &ps);
    const TScopeGuard endPaint([this, given, &ps] {
        if (!given) EndPaint(Handle(), &ps);
    });
    RECT client;
    ::GetClientRect(Handle(), &client);
    TBitmapHandle bitmap;
    {
        const TWindowDC screen(nullptr);
        bitmap.Reset(CreateCompatibleBitmap(screen.Get(), Max(1, client.right), Max(1, client.bottom)));
    }
    TMemoryDC memory(CreateCompatibleDC(nullptr));
    TSelectObject select(memory.Get(), bitmap.Get());
    auto wparam = reinterpret_cast<WPARAM>(memory.Get());
    Perform(WM_ERASEBKGND, wparam, wparam);
    {
        inPaint_ = true;
        const TScopeGuard painted([this] { inPaint_ = false; });
        TMessage paint{WM_PAINT, wparam, 0, 0};
        TCustomControl::Dispatch(paint);
    }
    BitBlt(dc, 0, 0, client.right, client.bottom, memory.Get(), 0, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

void TImageCustomSlider::Paint() {
    TCanvas* canvas = Canvas();
    TPoint thumb{thumbRect_.left, thumbRect_.top};
    bool paintCopy = (ControlState() & csPaintCopy) != 0;
    if (paintCopy) {
        int offset = SnapThumbOffset(ValueToOffset(GetSliderValue()));
        if (orientation_ == soHorizontal)
            thumb.x = offset;
        else
            thumb.y = offset;
    }
    TRect rect = ClientRect();
    if (bevelStyle_ != bvNone) {
        TColor topLeft = bevelStyle_ == bvLowered ? clBtnShadow : clBtnHighlight;
        TColor bottomRight = bevelStyle_ == bvLowered ? clBtnHighlight : clBtnShadow;
        for (int i = 0; i < bevelWidth_; ++i) {
            canvas->Pen()->SetColor(topLeft);
            canvas->MoveTo(rect.left, rect.bottom - 1);
            canvas->LineTo(rect.left, rect.top);
            canvas->LineTo(rect.right - 1, rect.top);
            canvas->Pen()->SetColor(bottomRight);
            canvas->MoveTo(rect.right - 1, rect.top);
            canvas->LineTo(rect.right - 1, rect.bottom - 1);
            canvas->LineTo(rect.left - 1, rect.bottom - 1);
            InflateRect(&rect, -1, -1);
        }
    }
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(rect);
    if (ruler_->GetWidth() > 0 && ruler_->GetHeight() > 0)
        DrawMaskedBitmap(canvas, rulerOrigin_.x, rulerOrigin_.y, ruler_->GetWidth(), ruler_->GetHeight(),
                         ruler_.get(), 0, 0, ruler_->GetWidth(), ruler_->GetHeight(),
                         (options_ & soRulerOpaque) ? clNone : clDefault);
    if ((options_ & soShowFocus) && isFocused_ && !HasState(csDesigning)) {
        TRect focus = GetSliderRect();
        InflateRect(&focus, -2, -2);
        canvas->DrawFocusRect(focus);
    }
    if (options_ & soShowPoints) {
        if (OnDrawPoints)
            OnDrawPoints(this);
        else
            PaintPoints(increment_, 5, 3);
    }
    DrawThumb(thumb, paintCopy ? !Enabled() : (thumbDown_ || !Enabled()));
}

void TImageCustomSlider::DrawThumb(TPoint origin, bool pressed) {
    TBitmap* image = ThumbImage();
    int w = ThumbStateWidth();
    int h = image->GetHeight();
    int srcX = (numThumbStates_ > 1 && pressed) ? w : 0;
    DrawMaskedBitmap(Canvas(), origin.x, origin.y, w, h, image, srcX, 0, w, h,
                     (options_ & soThumbOpaque) ? clNone : clDefault);
}

void TImageCustomSlider::DrawPoints(int step, int pointHeight, int extremePointHeight) {
    PaintPoints(step, extremePointHeight, pointHeight);
}

void TImageCustomSlider::PaintPoints(int step, int extremeHeight, int pointHeight) {
    if (step <= 0) return;
    TCanvas* canvas = Canvas();
    canvas->Pen()->SetColor(clWindowText);
    int range = maxValue_ - minValue_;
    int length = RulerLength();
    int count = 1, spacing = 1;
    for (int e = 1;; ++e) {
        int n = static_cast<int>(Round(static_cast<double>(range) / (static_cast<double>(step) * e)));
        count = n + 1;
        int gap = count > 1 ? length / n : length;
        spacing = e;
        if (gap >= 4 || gap >= length) break;
    }
    for (int i = 0; i < count; ++i) {
        int v = (i == count - 1 && count > 1) ? maxValue_ : minValue_ + step * spacing * i;
        if (v > maxValue_) v = maxValue_;
        int tick = (v == minValue_ || v == maxValue_) ? extremeHeight : pointHeight;
        if (orientation_ == soHorizontal) {
            int x = ValueToOffset(v) + ThumbStateWidth() / 2;
            canvas->MoveTo(x, pointsRect_.top);
            canvas->LineTo(x, pointsRect_.top + tick);
        } else {
            int y = ValueToOffset(v) + images_[siVThumb]->GetHeight() / 2;
            canvas->MoveTo(pointsRect_.left, y);
            canvas->LineTo(pointsRect_.left + tick, y);
        }
    }
}
