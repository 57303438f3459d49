// The recording window's skinned controls, for now made of the class
// library's own controls. The window reaches them only through the
// operations the skinned controls have (SetValue and Value, SetChecked and
// OnClick, OnChange, the button's Action), so that the skinned ones take
// their place without a change to the window. They draw as the system's
// controls do and carry no glyphs.
#pragma once

#include "platform/controls/comctrls.h"
#include "platform/controls/stdctrls.h"

// In a namespace of their own, so that a program may link the skinned
// controls of the same names beside them.
namespace recordstandin {

// A push button bound to an action: its caption, enabled and visible state
// follow the action and a click runs it.
class TspSkinButton : public TButton {
    AE_CLASS(TspSkinButton, TButton)
public:
    explicit TspSkinButton(TComponent* owner) : TButton(owner) {}
};

// A check box whose SetChecked raises OnClick on every call, a change or
// not. Unchecking a grayed box leaves it grayed.
class TspSkinCheckRadioBox : public TCheckBox {
    AE_CLASS(TspSkinCheckRadioBox, TCheckBox)
public:
    explicit TspSkinCheckRadioBox(TComponent* owner) : TCheckBox(owner) {}
    void SetChecked(bool value);
};

// A level gauge over MinValue..MaxValue. SetValue clamps to the range.
class TspSkinGauge : public TProgressBar {
    AE_CLASS(TspSkinGauge, TProgressBar)
public:
    explicit TspSkinGauge(TComponent* owner) : TProgressBar(owner) {}
    int MinValue() const { return Min(); }
    int MaxValue() const { return Max(); }
    void SetRange(int minValue, int maxValue);
    void SetVertical(bool value) { SetOrientation(value ? pbVertical : pbHorizontal); }
    int Value() const { return value_; }
    void SetValue(int value);

private:
    int value_ = 0;
};

// A track bar over MinValue..MaxValue; vertical ones have the maximum at
// the top. A click on the channel jumps there. SetValue clamps to the range
// and raises OnChange only when the value changes; the user's moves raise
// it too.
class TspSkinTrackBar : public TTrackBar {
    AE_CLASS(TspSkinTrackBar, TTrackBar)
public:
    explicit TspSkinTrackBar(TComponent* owner) : TTrackBar(owner) {}
    int MinValue() const { return Min(); }
    int MaxValue() const { return Max(); }
    void SetRange(int minValue, int maxValue);
    void SetVertical(bool value) { SetOrientation(value ? trVertical : trHorizontal); }
    int Value() const { return value_; }
    void SetValue(int value);
    void Dispatch(TMessage& message) override;

protected:
    void Changed() override;

private:
    // The track bar's position for a value, and back (inverted when vertical).
    int PositionOf(int value) const;
    int ValueOf(int position) const;
    int value_ = 0;
    bool setting_ = false;
};

}  // namespace recordstandin

using namespace recordstandin;
