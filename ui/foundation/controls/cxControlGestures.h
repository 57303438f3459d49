// Gesture panning of a TcxControl. The control's own operations
// (GestureScroll with its pan step) are members of TcxControl
// (cxControlBase.h) and are defined in cxControlGestures.cpp.
//
// A pan moves a control's scroll positions by whole units: a unit is the
// client extent divided by the bar's page (at most 30 pixels, 30 without a
// page); what is left of the pan stays for the next one. At the scroll
// limits the control's gesture helper moves the window itself for the
// rubber-band feedback.
//
// A control whose content is measured in pixels implements
// IdxPixelScrollable (answered by its GetInterface) and is panned pixel by
// pixel through TdxScrollHelper instead. Window thread only.
#pragma once

#include "ui/foundation/controls/cxControlBase.h"

#include "platform/rtl/classes.h"

// Content scrolled by pixels: its size and the content point shown at the
// client bounds' top left.
class IdxPixelScrollable : public IInterface {
public:
    static constexpr TGUID IID{"{7F141990-5975-4E6B-BFAF-03D378860F20}"};
    // The control that shows the content.
    virtual TcxControl* GetInstance() = 0;
    virtual TSize GetContentSize() = 0;
    virtual int GetLeftPos() = 0;
    virtual void SetLeftPos(int value) = 0;
    virtual int GetTopPos() = 0;
    virtual void SetTopPos(int value) = 0;

protected:
    ~IdxPixelScrollable() = default;
};

// Pans and moves pixel-scrolled content; no instance.
class TdxScrollHelper : public TObject {
    AE_CLASS(TdxScrollHelper, TObject)
public:
    // Moves the content against the finger: to (left - deltaX, top -
    // deltaY). An axis whose windowed bar is hidden or disabled does not
    // move. Along a moving axis the control's gesture helper gets the
    // target and the axis's limit (content minus client-bounds extent) for
    // its over-pan feedback.
    static void PanBy(IdxPixelScrollable* control, int deltaX, int deltaY);
    // Clamps (x, y) to [0, content - client bounds] along each axis
    // (0 when the content is smaller); when that is where the content is,
    // nothing. Otherwise both positions are set and, with a window, the
    // bars are updated, the positions revalidated and the control
    // repainted.
    static void MoveTo(IdxPixelScrollable* control, int x, int y);
    // MoveTo the current positions (clamping them after a change of size).
    static void Revalidate(IdxPixelScrollable* control);
};
