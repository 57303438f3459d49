// The scroll bars of a TcxControl, in the form the control drives them
// today: a set of windowed bars and a manager of painted bars that show no
// bar yet. The windowed set makes no child window (HScrollBar and
// VScrollBar answer nullptr, no point lies in it, and its update, bounds
// and refresh do nothing); the manager holds no bar, so it paints nothing,
// takes no message and never holds the mouse. The control calls them at
// every place its scroll bars take part, so bars that show plug in here.
// Window thread only.
#pragma once

#include "platform/controls/controls.h"
#include "platform/controls/messages.h"
#include "platform/rtl/classes.h"

class TcxControl;
class TcxCanvas;

// One scroll bar of a control as the control reads it.
class IcxControlScrollBar : public IInterface {
public:
    static constexpr TGUID IID{"{6D4A2C1E-93B7-4F0A-8E25-1C7B3F9D6A40}"};
    virtual bool GetVisible() = 0;
    virtual bool GetEnabled() = 0;
    virtual int GetPosition() = 0;

protected:
    ~IcxControlScrollBar() = default;
};

// The windowed bars of a control (child windows of their own).
class TcxControlWindowedScrollBars : public TObject {
    AE_CLASS(TcxControlWindowedScrollBars, TObject)
    AE_CONSTRUCTORS(TcxControlWindowedScrollBars, TConstructorArgs<TcxControl*>)
public:
    explicit TcxControlWindowedScrollBars(TcxControl* owner) : owner_(owner) {}

    TcxControl* Owner() const { return owner_; }
    // The bars; nullptr while no bar exists.
    virtual IcxControlScrollBar* HScrollBar() { return nullptr; }
    virtual IcxControlScrollBar* VScrollBar() { return nullptr; }
    // Whether control is one of the bar windows or the size grip.
    virtual bool IsScrollBarControl(TControl*) { return false; }
    // Always false: the bars are child windows that get their own mouse
    // messages.
    virtual bool IsPointInScrollBars(const TPoint&) { return false; }
    // Makes the bar windows for the owner's window.
    virtual void Init() {}
    virtual void RefreshState() {}
    virtual void BringToFront() {}
    virtual void UpdateScrollBars() {}
    virtual void UpdateBounds() {}
    // The size-grip corner between two visible bars.
    virtual void DrawSizeGrip(TcxCanvas*) {}
    // Re-reads the system's bar sizes for the kinds (1 horizontal, 2
    // vertical, 3 both); true when a size changed.
    virtual bool CheckScrollBarSizes(int) { return false; }
    virtual TRect GetHScrollBarBounds() { return TRect{}; }
    virtual TRect GetVScrollBarBounds() { return TRect{}; }
    virtual TRect GetSizeGripBounds() { return TRect{}; }

private:
    TcxControl* owner_;
};

// The bars the control paints itself.
class TcxControlScrollBarsManager : public TObject {
    AE_CLASS(TcxControlScrollBarsManager, TObject)
public:
    explicit TcxControlScrollBarsManager(TcxControl* owner) : owner_(owner) {}

    TcxControl* Owner() const { return owner_; }
    // A message for the bars; true when they consumed it.
    virtual bool HandleMessage(TMessage&) { return false; }
    virtual void Paint(TcxCanvas*) {}
    // Whether a bar holds the mouse capture.
    virtual bool HasCapture() const { return false; }
    // Whether a bar contains the client point.
    virtual bool IsPointInBars(const TPoint&) const { return false; }

private:
    TcxControl* owner_;
};
