// The spin edit: a bar edit item for numbers, with up and down buttons.
// Its text is always a number, integer or floating-point, with an optional
// prefix or suffix text, kept within optional bounds (both bounds 0: none).
// The buttons, the Up and Down keys of the open editor and the mouse wheel
// step it by Increment; holding a button down steps once at once, once more
// one double-click time later and then every 100 ms, pausing while the mouse
// is off the button.
//
// Each link's control (TdxBarSpinEditControl) is an edit control whose parts
// 3 and 4 are the up and down buttons, measured and drawn by the bar
// painter's spin operations. The repeat timer runs on the editor window,
// which holds the mouse capture while a button is held.
//
// Floating-point values are kept as double and stored as decimals.
//
// Window thread only.
#pragma once

#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/windows/dxBarEditControls.h"

#include <cstdint>
#include <functional>
#include <string>

enum TdxBarSpinEditPrefixPlace : std::uint8_t { ppStart, ppEnd };
enum TdxBarSpinEditValueType : std::uint8_t { svtInteger, svtFloat };
enum TdxBarSpinEditButton : std::uint8_t { sbNone, sbUp, sbDown };

class TdxBarSpinEdit;
using TdxBarSpinEditButtonClickEvent = std::function<void(TdxBarSpinEdit* sender, TdxBarSpinEditButton button)>;

class TdxBarSpinEdit : public TdxBarEdit {
    AE_CLASS(TdxBarSpinEdit, TdxBarEdit)
public:
    // Increment 1, no bounds, the prefix after the number, integers, text "0".
    explicit TdxBarSpinEdit(TComponent* owner);

    double Increment() const { return increment_; }
    // Truncated for integers; below 1 (integers) or 0 and below (floats)
    // becomes 1.
    void SetIncrement(double value);
    double MaxValue() const { return maxValue_; }
    // Truncated for integers; a bound that passes the other takes it along;
    // Value and the edited value are brought into the new bounds.
    void SetMaxValue(double value);
    double MinValue() const { return minValue_; }
    void SetMinValue(double value);
    const std::wstring& Prefix() const { return prefix_; }
    void SetPrefix(const std::wstring& value);
    TdxBarSpinEditPrefixPlace PrefixPlace() const { return prefixPlace_; }
    void SetPrefixPlace(TdxBarSpinEditPrefixPlace value);
    TdxBarSpinEditValueType ValueType() const { return valueType_; }
    // Switching to integers truncates Increment, the bounds, Value and the
    // edited value; switching to floats changes no number.
    void SetValueType(TdxBarSpinEditValueType value);
    // The number Text shows.
    double Value();
    void SetValue(double value);
    TdxBarSpinEditButtonClickEvent OnButtonClick;

    // Whether bounds apply: not both 0.
    bool HasBounds() const { return maxValue_ != minValue_ || minValue_ != 0; }
    double TruncIfInteger(double value) const;
    // TruncIfInteger, then kept within the bounds.
    double CheckValue(double value) const;
    // The shortest float text, or the truncated decimal; with the prefix.
    std::wstring ValueToText(double value) const;
    // The text without the first occurrence of Prefix.
    std::wstring RemovePrefix(const std::wstring& text) const;
    // The number of a text (its prefix removed); MinValue when it is none.
    double TextToValue(const std::wstring& text) const;
    // The number of the text being edited, and its replacement.
    double GetCurValue();
    void SetCurValue(double value);
    // Steps the edited value up or down by Increment (within the bounds),
    // then OnButtonClick.
    virtual void ButtonClick(TdxBarSpinEditButton button);

    // --- TdxBarWindowItem ---
    // A text that is no number of the value type is ignored; else Text
    // becomes the number's own text, within the bounds.
    void SetText(const std::wstring& value) override;
    // Up and Down step the open editor (one step per press; none while a
    // button repeats) and go no further.
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyUp(WORD& key, TShiftState shift) override;
    // Only editing keys, digits, "-" with a negative MinValue and the
    // decimal separator for floats reach the editor.
    void KeyPress(wchar_t& key) override;
    void DefinePublishedProperties(TFiler& filer) override;

private:
    // Whether text (without its prefix) is a number of the value type.
    bool TryTextToNumber(const std::wstring& text, double& value) const;
    // Both bounds passed through their setters' truncation and corrections.
    void CorrectValues();

    double increment_ = 1;
    double maxValue_ = 0;
    double minValue_ = 0;
    std::wstring prefix_;
    TdxBarSpinEditPrefixPlace prefixPlace_ = ppEnd;
    TdxBarSpinEditValueType valueType_ = svtInteger;
};

class TdxBarSpinEditControl : public TdxBarEditControl {
    AE_CLASS(TdxBarSpinEditControl, TdxBarEditControl)
    AE_CONSTRUCTORS(TdxBarSpinEditControl, TConstructorArgs<TdxBarItemLink*>)
public:
    static constexpr int UpButtonPart = 3;
    static constexpr int DownButtonPart = 4;
    // The timers on the editor window: the delay before repeating, and the
    // repetition.
    static constexpr UINT_PTR DelayTimer = 1;
    static constexpr UINT_PTR RepeatTimer = 2;

    explicit TdxBarSpinEditControl(TdxBarItemLink* link) : TdxBarEditControl(link) {}
    void BeforeDestruction() override;

    TdxBarSpinEdit* SpinEdit() const;
    // The part of the button being pressed (3 or 4), -1 for none.
    int ActiveButtonIndex() const { return activeButtonIndex_; }
    // -1 without repainting for a read-only item; else a change repaints.
    void SetActiveButtonIndex(int index);
    // The part the left button went down on, -1 for none.
    int PressedButtonIndex() const { return pressedButtonIndex_; }
    // The repeat timer running on the editor window (0: none).
    UINT_PTR TimerID() const { return timerID_; }
    bool IsButtonActive() const { return activeButtonIndex_ == UpButtonPart || activeButtonIndex_ == DownButtonPart; }
    TdxBarSpinEditButton GetActiveSpinButton() const;
    // Releases the capture, deactivates the button and kills the timer.
    void StopSpinning();

    // --- The edit control ---
    int GetPartCount() override { return TdxBarEditControl::GetPartCount() + 2; }
    TClass GetDrawParamsClass() override { return TdxBarSpinEditDrawParams::StaticClass(); }
    void CalcDrawParams(bool full) override;
    void CalcParts() override;
    void AdjustEditRect(TRect& r) override;
    void DrawEditParts() override;
    // Losing the focus stops a repetition.
    void SetFocused(bool value) override;
    // So does the editor losing the keyboard, wherever the focus goes.
    void KillFocus(HWND focusWnd) override;
    void WndProc(TMessage& message) override;

private:
    // The part under a point of the editor window.
    int PartAtEditPoint(LPARAM lParam);
    void Press(LPARAM lParam);

    int activeButtonIndex_ = -1;
    int pressedButtonIndex_ = -1;
    UINT_PTR timerID_ = 0;
};
