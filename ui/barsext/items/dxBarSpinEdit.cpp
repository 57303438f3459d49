/*
 * Keeps a number as the text of an edit item and steps it by buttons, arrow keys and the mouse
 * wheel. The number is not held apart: reading parses the text without its prefix, and writing
 * formats it back through ValueToText, so a change of prefix or bounds has to rewrite the text.
 * The steps meet in ButtonClick, which works on the current text of the editor. The control adds
 * the mouse side: a press captures the mouse and steps once, then a delay timer hands over to a
 * repeat timer until StopSpinning.
 */
#include "ui/barsext/items/dxBarSpinEdit.h"

#include "platform/controls/messages.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/graphics/cxCanvas.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// The stored names of the enumerations, in the order of their values.
const wchar_t* const ValueTypeNames[] = {L"svtInteger", L"svtFloat"};
const wchar_t* const PrefixPlaceNames[] = {L"ppStart", L"ppEnd"};

// The widest integer a value may show; larger magnitudes show this one.
constexpr double IntegerTextLimit = 9.0e18;

std::wstring IntegerText(double value) {
    // The clamp must come before the cast, since converting a double outside the range of long
    // long is undefined. The limit lies just below 2^63, about 9.22e18.
    const double truncated = std::trunc(std::clamp(value, -IntegerTextLimit, IntegerTextLimit));
    return std::to_wstring(static_cast<long long>(truncated));
}

}  // namespace

// ---------------------------------------------------------------------------
// TdxBarSpinEdit
// ---------------------------------------------------------------------------

TdxBarSpinEdit::TdxBarSpinEdit(TComponent* owner) : TdxBarEdit(owner) { SetText(L"0"); }

double TdxBarSpinEdit::TruncIfInteger(double value) const {
    // Truncation goes toward zero, so -2.7 becomes -2.
    return valueType_ == svtInteger ? std::trunc(value) : value;
}

double TdxBarSpinEdit::CheckValue(double value) const {
    value = TruncIfInteger(value);
    // std::clamp needs a minimum that does not exceed the maximum; SetMinValue and SetMaxValue
    // move the other bound for that. In integer mode with bounds 0 to 10, 12.9 becomes 12 and then
    // 10.
    if (HasBounds()) value = std::clamp(value, minValue_, maxValue_);
    return value;
}

std::wstring TdxBarSpinEdit::ValueToText(double value) const {
    const std::wstring number = valueType_ == svtFloat ? FloatToStr(value) : IntegerText(value);
    return prefixPlace_ == ppEnd ? number + prefix_ : prefix_ + number;
}

std::wstring TdxBarSpinEdit::RemovePrefix(const std::wstring& text) const {
    if (prefix_.empty()) return text;
    std::wstring result = text;
    // Takes out the first occurrence wherever it stands, so the text is read alike with the prefix
    // at either end, and a text without it passes unchanged.
    if (const std::size_t at = result.find(prefix_); at != std::wstring::npos) result.erase(at, prefix_.size());
    return result;
}

bool TdxBarSpinEdit::TryTextToNumber(const std::wstring& text, double& value) const {
    const std::wstring number = RemovePrefix(text);
    if (valueType_ == svtFloat) return TryStrToFloat(number, value) && std::isfinite(value);
    std::int64_t integer = 0;
    if (!TryStrToInt64(number, integer)) return false;
    value = static_cast<double>(integer);
    return true;
}

double TdxBarSpinEdit::TextToValue(const std::wstring& text) const {
    double value = 0;
    // A text that does not parse counts as the minimum, not as zero: with a minimum of 5 an empty
    // text reads as 5.
    return TryTextToNumber(text, value) ? value : minValue_;
}

double TdxBarSpinEdit::Value() { return TextToValue(GetText()); }

void TdxBarSpinEdit::SetValue(double value) {
    value = CheckValue(value);
    // Compares numbers, not texts, so a value that is already shown writes nothing.
    if (value != Value()) SetText(ValueToText(value));
}

double TdxBarSpinEdit::GetCurValue() { return TextToValue(GetCurrentText()); }

void TdxBarSpinEdit::SetCurValue(double value) {
    value = CheckValue(value);
    if (value != GetCurValue()) SetCurrentText(ValueToText(value));
}

void TdxBarSpinEdit::SetText(const std::wstring& value) {
    double number = 0;
    // Text that is no number, an empty one included, is refused and the old text stays. Other text
    // is brought into standard form: with bounds 1 to 10, 25 is stored as 10, with the prefix
    // added.
    if (!TryTextToNumber(value, number)) return;
    TdxBarEdit::SetText(ValueToText(CheckValue(number)));
}

void TdxBarSpinEdit::SetIncrement(double value) {
    value = TruncIfInteger(value);
    // Tests the truncated value: in integer mode 0.5 has become 0 and falls back to 1, while in
    // float mode it is kept. A step of zero or less would stall the buttons or turn them around.
    if (valueType_ == svtInteger ? value < 1 : value <= 0) value = 1;
    increment_ = value;
}

void TdxBarSpinEdit::CorrectValues() {
    SetValue(CheckValue(Value()));
    SetCurValue(CheckValue(GetCurValue()));
}

void TdxBarSpinEdit::SetMaxValue(double value) {
    value = TruncIfInteger(value);
    if (value == maxValue_) return;
    maxValue_ = value;
    // The bound set last wins and drags the other along: with a minimum of 5, a maximum of 3 makes
    // both 3.
    if (HasBounds() && maxValue_ < minValue_) minValue_ = maxValue_;
    CorrectValues();
}

void TdxBarSpinEdit::SetMinValue(double value) {
    value = TruncIfInteger(value);
    if (value == minValue_) return;
    minValue_ = value;
    if (HasBounds() && minValue_ > maxValue_) maxValue_ = minValue_;
    CorrectValues();
}

void TdxBarSpinEdit::SetPrefix(const std::wstring& value) {
    // Read before prefix_ changes: the text still carries the old prefix, and with only the new
    // one taken out it would not parse and would read as the minimum.
    const double current = Value();
    if (prefix_ == value) return;
    prefix_ = value;
    TdxBarEdit::SetText(ValueToText(current));
}

void TdxBarSpinEdit::SetPrefixPlace(TdxBarSpinEditPrefixPlace value) {
    const double current = Value();
    if (prefixPlace_ == value) return;
    prefixPlace_ = value;
    TdxBarEdit::SetText(ValueToText(current));
}

void TdxBarSpinEdit::SetValueType(TdxBarSpinEditValueType value) {
    if (valueType_ == value) return;
    // Both numbers are taken under the old type, because the integer parser would reject 2.7 and
    // yield the minimum.
    const double current = Value();
    const double edited = GetCurValue();
    valueType_ = value;
    if (value != svtInteger) return;
    SetIncrement(increment_);
    SetMinValue(minValue_);
    SetMaxValue(maxValue_);
    SetValue(current);
    SetCurValue(edited);
}

void TdxBarSpinEdit::ButtonClick(TdxBarSpinEditButton button) {
    // Stepping past a bound stops at it: 95 plus 10 with a maximum of 100 gives 100. The event
    // below fires even when the number stayed the same.
    if (button == sbUp) SetCurValue(GetCurValue() + increment_);
    if (button == sbDown) SetCurValue(GetCurValue() - increment_);
    if (OnButtonClick) OnButtonClick(this, button);
}

namespace {

TdxBarSpinEditControl* SpinControlOf(TdxBarItemLink* link) {
    return link ? dynamic_cast<TdxBarSpinEditControl*>(link->Control()) : nullptr;
}

}  // namespace

void TdxBarSpinEdit::KeyDown(WORD& key, TShiftState shift) {
    TdxBarEdit::KeyDown(key, shift);
    // The inherited handler may have cleared the key, in which case nothing more happens here.
    if (key != VK_UP && key != VK_DOWN) return;
    TdxBarSpinEditControl* control = SpinControlOf(GetFocusedItemLink());
    if (!control || ReadOnly()) return;
    const bool up = key == VK_UP;
    // Zero marks the key as used. It is cleared even while the mouse spins, when the step below is
    // skipped.
    key = 0;
    if (control->TimerID() != 0) return;
    // The button is shown pressed until KeyUp resets it.
    control->SetActiveButtonIndex(up ? TdxBarSpinEditControl::UpButtonPart : TdxBarSpinEditControl::DownButtonPart);
    ButtonClick(up ? sbUp : sbDown);
}

void TdxBarSpinEdit::KeyUp(WORD& key, TShiftState shift) {
    TdxBarEdit::KeyUp(key, shift);
    if (key != VK_UP && key != VK_DOWN) return;
    TdxBarSpinEditControl* control = SpinControlOf(GetFocusedItemLink());
    // While a timer runs the mouse owns the pressed state, and releasing a key leaves it alone.
    if (control && control->TimerID() == 0) control->SetActiveButtonIndex(-1);
}

void TdxBarSpinEdit::KeyPress(wchar_t& key) {
    TdxBarEdit::KeyPress(key);
    const bool editing = key == 3 || key == 8 || key == 22 || key == 24;
    const bool digit = key >= L'0' && key <= L'9';
    // A minus is let in only when the minimum is below zero. The filter looks at single
    // characters, so 1-2 can be typed then, and SetText refuses it later.
    const bool minus = key == L'-' && minValue_ < 0;
    const bool separator = key == FormatSettings.DecimalSeparator && valueType_ == svtFloat;
    if (!editing && !digit && !minus && !separator) key = 0;
}

namespace {

// A stored number of the spin edit; infinities and NaN are no numbers it
// can hold (its bounds and steps compare and add them).
double ReadNumber(TReader& reader) {
    const double value = reader.ReadFloat();
    if (!std::isfinite(value)) throw EReadError(SInvalidPropertyValue);
    return value;
}

}  // namespace

// The value type comes before the numbers, whose setters truncate them in
// integer mode, and Value comes last, checked against the bounds read
// before it (Text, stored by the edit item, does not convert while the
// prefix or the float type is still unread).
void TdxBarSpinEdit::DefinePublishedProperties(TFiler& filer) {
    TdxBarEdit::DefinePublishedProperties(filer);
    filer.DefineProperty(
        L"ValueType", [this](TReader& r) { SetValueType(static_cast<TdxBarSpinEditValueType>(r.ReadEnum(ValueTypeNames))); },
        [this](TWriter& w) { w.WriteEnum(valueType_, ValueTypeNames); }, valueType_ != svtInteger);
    filer.DefineProperty(
        L"Increment", [this](TReader& r) { SetIncrement(ReadNumber(r)); },
        [this](TWriter& w) { w.WriteFloat(increment_); }, increment_ != 1);
    filer.DefineProperty(
        L"MaxValue", [this](TReader& r) { SetMaxValue(ReadNumber(r)); },
        [this](TWriter& w) { w.WriteFloat(maxValue_); }, maxValue_ != 0);
    filer.DefineProperty(
        L"MinValue", [this](TReader& r) { SetMinValue(ReadNumber(r)); },
        [this](TWriter& w) { w.WriteFloat(minValue_); }, minValue_ != 0);
    filer.DefineProperty(
        L"Prefix", [this](TReader& r) { SetPrefix(r.ReadString()); }, [this](TWriter& w) { w.WriteString(prefix_); },
        true);
    filer.DefineProperty(
        L"PrefixPlace",
        [this](TReader& r) { SetPrefixPlace(static_cast<TdxBarSpinEditPrefixPlace>(r.ReadEnum(PrefixPlaceNames))); },
        [this](TWriter& w) { w.WriteEnum(prefixPlace_, PrefixPlaceNames); }, prefixPlace_ != ppEnd);
    const double value = Value();
    filer.DefineProperty(
        L"Value", [this](TReader& r) { SetValue(ReadNumber(r)); }, [value](TWriter& w) { w.WriteFloat(value); },
        value != 0);
}

// ---------------------------------------------------------------------------
// TdxBarSpinEditControl
// ---------------------------------------------------------------------------

TdxBarSpinEdit* TdxBarSpinEditControl::SpinEdit() const { return dynamic_cast<TdxBarSpinEdit*>(GetItem()); }

void TdxBarSpinEditControl::BeforeDestruction() {
    // The timer and the capture belong to the window and could outlast the control.
    StopSpinning();
    TdxBarEditControl::BeforeDestruction();
}

void TdxBarSpinEditControl::SetActiveButtonIndex(int index) {
    TdxBarSpinEdit* item = SpinEdit();
    // A read-only item shows no pressed button, so Press finds none to act on.
    if (item && item->ReadOnly()) {
        activeButtonIndex_ = -1;
        return;
    }
    if (activeButtonIndex_ == index) return;
    activeButtonIndex_ = index;
    Repaint();
}

TdxBarSpinEditButton TdxBarSpinEditControl::GetActiveSpinButton() const {
    if (activeButtonIndex_ == UpButtonPart) return sbUp;
    if (activeButtonIndex_ == DownButtonPart) return sbDown;
    return sbNone;
}

// The timer is forgotten before the capture goes, so that the capture change
// this causes finds nothing left to stop.
void TdxBarSpinEditControl::StopSpinning() {
    HWND wnd = GetWindowHandle();
    const UINT_PTR timer = timerID_;
    timerID_ = 0;
    if (timer != 0 && wnd) KillTimer(wnd, timer);
    SetActiveButtonIndex(-1);
    if (wnd && GetCapture() == wnd) ReleaseCapture();
}

void TdxBarSpinEditControl::CalcDrawParams(bool full) {
    TdxBarEditControl::CalcDrawParams(full);
    auto* params = dynamic_cast<TdxBarSpinEditDrawParams*>(DrawParams());
    if (!full || !params) return;
    params->PressedButton = IsButtonActive() ? activeButtonIndex_ : -1;
    const TRect r = GetItemRect();
    GetPainter()->CalcSpinArrowSize(r.bottom - r.top, params->ArrowWidth, params->ArrowHeight);
}

void TdxBarSpinEditControl::CalcParts() {
    TdxBarEditControl::CalcParts();
    // The painter starts from the rectangles of the inherited pass and works on a copy;
    // SetPartRect then stores the results.
    std::vector<TRect> parts(PartRects());
    GetPainter()->CalcSpinEditParts(DrawParams(), parts.data(), areaRects_);
    SetPartRect(0, parts[0]);
    SetPartRect(UpButtonPart, parts[UpButtonPart]);
    SetPartRect(DownButtonPart, parts[DownButtonPart]);
}

void TdxBarSpinEditControl::AdjustEditRect(TRect& r) { GetPainter()->AdjustSpinEditRect(DrawParams(), r); }

// The buttons may lie on the edit frame, which the frame's drawing took out
// of the clip: their area is let in again for them and taken out after.
void TdxBarSpinEditControl::DrawEditParts() {
    const TRect& up = PartRects()[UpButtonPart];
    TcxCanvas* canvas = DrawParams()->DrawCanvas;
    if (up.right > up.left && canvas) {
        TdxBarPainter* painter = GetPainter();
        TRect area{};
        UnionRect(&area, &up, &PartRects()[DownButtonPart]);
        TRect margins{};
        painter->GetSpinButtonMargins(DrawParams()->LayoutKind, margins);
        area.left -= margins.left;
        area.top -= margins.top;
        area.right += margins.right;
        area.bottom += margins.bottom;
        HDC dc = canvas->GetHandle();
        const TRegionHandle areaRgn(CreateRectRgn(area.left, area.top, area.right, area.bottom));
        // The area let in may reach beyond the control through its margins, so the clip is cut
        // back to the item's bounds next.
        ExtSelectClipRgn(dc, areaRgn.Get(), RGN_OR);
        const TRect bounds = GetItemRect();
        IntersectClipRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
        painter->DrawSpinButtonsBackground(DrawParams(), area);
        painter->DrawSpinButton(DrawParams(), up, UpButtonPart);
        painter->DrawSpinButton(DrawParams(), PartRects()[DownButtonPart], DownButtonPart);
        // Keeps the inherited drawing that follows from painting over the finished buttons.
        ExtSelectClipRgn(dc, areaRgn.Get(), RGN_DIFF);
    }
    TdxBarEditControl::DrawEditParts();
}

void TdxBarSpinEditControl::SetFocused(bool value) {
    // Losing the focus ends a held button, or the timer would go on stepping.
    if (!value && IsButtonActive()) StopSpinning();
    TdxBarEditControl::SetFocused(value);
}

void TdxBarSpinEditControl::KillFocus(HWND focusWnd) {
    if (IsButtonActive()) StopSpinning();
    TdxBarEditControl::KillFocus(focusWnd);
}

int TdxBarSpinEditControl::PartAtEditPoint(LPARAM lParam) {
    // Parts are measured in the parent's coordinates while the message holds the editor's. The
    // signed macros matter because a captured mouse left of or above the window gives negative
    // values.
    return GetPartAt(EditPointToParent(TPoint{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
}

// The press steps once at once; the delay timer starts only when the
// control outlived the click's handlers and the editor still holds the mouse.
void TdxBarSpinEditControl::Press(LPARAM lParam) {
    if (IsButtonActive()) return;
    pressedButtonIndex_ = PartAtEditPoint(lParam);
    SetActiveButtonIndex(pressedButtonIndex_);
    if (!IsButtonActive()) return;
    HWND wnd = GetWindowHandle();
    // With the capture, moves and the release reach the editor even when the mouse is outside it.
    SetCapture(wnd);
    const TcxObjectLife alive(this);
    if (TdxBarSpinEdit* item = SpinEdit()) item->ButtonClick(GetActiveSpinButton());
    if (!alive.Alive() || !wnd || GetCapture() != wnd) return;
    // The maximum is taken before subtracting so that the unsigned value cannot wrap: 500 gives
    // 400, while 100 is raised to 110 and gives 10, which is USER_TIMER_MINIMUM.
    const UINT delay = std::max<UINT>(GetDoubleClickTime(), USER_TIMER_MINIMUM + 100) - 100;
    timerID_ = SetTimer(wnd, DelayTimer, delay, nullptr);
}

void TdxBarSpinEditControl::WndProc(TMessage& message) {
    const TcxObjectLife alive(this);
    TdxBarEditControl::WndProc(message);
    if (!alive.Alive()) return;
    HWND wnd = GetWindowHandle();
    switch (message.Msg) {
    case WM_LBUTTONDOWN:
        Press(message.LParam);
        break;
    case WM_TIMER:
        // A timer message already queued when its timer was killed still arrives; comparing with
        // timerID_ discards it.
        if (message.WParam == DelayTimer && timerID_ == DelayTimer) {
            KillTimer(wnd, DelayTimer);
            timerID_ = SetTimer(wnd, RepeatTimer, 100, nullptr);
        } else if (message.WParam == RepeatTimer && timerID_ == RepeatTimer && IsButtonActive()) {
            if (TdxBarSpinEdit* item = SpinEdit()) item->ButtonClick(GetActiveSpinButton());
        }
        break;
    case WM_MOUSEMOVE:
        // Sliding off the button clears it while the timer runs on without stepping; sliding back
        // resumes the steps without a new press.
        if (timerID_ != 0)
            SetActiveButtonIndex(PartAtEditPoint(message.LParam) == pressedButtonIndex_ ? pressedButtonIndex_ : -1);
        break;
    case WM_LBUTTONUP:
        pressedButtonIndex_ = -1;
        if (timerID_ != 0) StopSpinning();
        break;
    case WM_CAPTURECHANGED:
        // Reached when another window takes the capture. The release made by StopSpinning arrives
        // with timerID_ already 0 and is ignored.
        if (timerID_ != 0) StopSpinning();
        break;
    case WM_MOUSEWHEEL: {
        // Each wheel message is one step whatever its distance; a positive delta counts up.
        TdxBarSpinEdit* item = SpinEdit();
        if (item && !item->ReadOnly())
            item->ButtonClick(GET_WHEEL_DELTA_WPARAM(message.WParam) > 0 ? sbUp : sbDown);
        break;
    }
    default:
        break;
    }
}
