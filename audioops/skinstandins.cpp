/*
 * Adds to the library's check box, progress bar and track bar the few operations the recording
 * window calls. The gauge and the track bar each keep their own value_, clamp new values into the
 * current range and pass on only real changes. In the track bar, program changes go through
 * SetValue and user moves arrive in Changed; setting_ keeps the first from being taken for the
 * second.
 */
#include "audioops/skinstandins.h"

#include <commctrl.h>

#include <algorithm>

namespace recordstandin {

void TspSkinCheckRadioBox::SetChecked(bool value) {
    TCheckBoxState next = value ? cbChecked : (State() == cbChecked ? cbUnchecked : State());
    if (next != State())
        SetState(next);  // raises OnClick itself
    else
        Click();
}

void TspSkinGauge::SetRange(int minValue, int maxValue) {
    SetMin(minValue);
    SetMax(maxValue);
    // Clamps the old value into the new range: 80 becomes 50 when the range shrinks to 0..50.
    SetValue(value_);
}

void TspSkinGauge::SetValue(int value) {
    // The upper bound is raised to the minimum if needed, as std::clamp is undefined when its
    // bounds are reversed.
    value = std::clamp(value, MinValue(), std::max(MinValue(), MaxValue()));
    if (value == value_) return;
    value_ = value;
    SetPosition(value);
}

void TspSkinTrackBar::SetRange(int minValue, int maxValue) {
    setting_ = true;
    SetMin(minValue);
    SetMax(maxValue);
    // A vertical bar needs this even if the value stays: at 30, raising the maximum from 100 to
    // 200 moves the position from 70 to 170, while SetValue below returns early for an unchanged
    // value.
    SetPosition(PositionOf(value_));
    setting_ = false;
    SetValue(value_);
}

int TspSkinTrackBar::PositionOf(int value) const {
    // Mirrors within the range: in 10..110, value 30 sits at position 90. ValueOf uses the same
    // formula, so 90 gives 30 again.
    return Orientation() == trVertical ? MaxValue() - (value - MinValue()) : value;
}

int TspSkinTrackBar::ValueOf(int position) const {
    return Orientation() == trVertical ? MaxValue() - (position - MinValue()) : position;
}

void TspSkinTrackBar::SetValue(int value) {
    value = std::clamp(value, MinValue(), std::max(MinValue(), MaxValue()));
    if (value == value_) return;
    // Stored before OnChange runs, so that a handler calling Value reads the new one.
    value_ = value;
    setting_ = true;
    SetPosition(PositionOf(value));
    setting_ = false;
    if (OnChange) OnChange(this);
}

void TspSkinTrackBar::Changed() {
    // Moves of the system's control (keys, drags); the program's own
    // positioning goes through SetValue.
    if (setting_) return;
    const int value = ValueOf(Position());
    if (value == value_) return;
    value_ = value;
    if (OnChange) OnChange(this);
}

void TspSkinTrackBar::Dispatch(TMessage& message) {
    if (message.Msg == WM_LBUTTONDOWN && Enabled() && HandleAllocated()) {
        // A click on the channel jumps there instead of paging.
        RECT channel{}, thumb{};
        SendMessageW(Handle(), TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
        SendMessageW(Handle(), TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
        // The short casts keep the sign of coordinates packed into LParam.
        const POINT at{static_cast<short>(LOWORD(message.LParam)), static_cast<short>(HIWORD(message.LParam))};
        // Presses on the thumb go on to the system's control, which does the dragging.
        if (!PtInRect(&thumb, at)) {
            // The channel's extent is the long side of its rectangle: some
            // systems report a vertical bar's channel in horizontal terms.
            const bool wide = channel.right - channel.left >= channel.bottom - channel.top;
            const int from = wide ? channel.left : channel.top;
            const int length = wide ? channel.right - channel.left : channel.bottom - channel.top;
            const int span = std::max(1, length);
            const int pos = Orientation() == trVertical ? at.y : at.x;
            const double fraction = std::clamp(static_cast<double>(pos - from) / span, 0.0, 1.0);
            // With a range of 0..100, a channel starting at 10 and 200 long, a click at 60 gives
            // 0.25 and position 25; on a vertical bar ValueOf turns that into 75.
            const int position = MinValue() + static_cast<int>(fraction * (MaxValue() - MinValue()) + 0.5);
            SetValue(ValueOf(position));
            // The message stops here, so the focus has to be taken explicitly.
            SetFocus();
            return;
        }
    }
    TTrackBar::Dispatch(message);
}

}  // namespace recordstandin
