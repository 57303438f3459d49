// Two windows shown while something is dragged or resized: a
// half-transparent drag image that follows the mouse, and a size frame, a
// hatched ring cut out of a window by its region. Neither takes the mouse:
// both answer WM_NCHITTEST with HTTRANSPARENT, so clicks and moves go to the
// windows below.
//
// Window thread only. Make them with TCustomForm::Make<...>().
#pragma once

#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/popups/cxPopupWindow.h"

#include <windows.h>

#include <memory>

// A popup at (0, 0, 0, 0), layered with the constant opacity 180. Its window
// is owned by PopupParent, or by the active form when it has none.
class TcxCustomDragImage : public TcxPopupWindow {
    AE_CLASS(TcxCustomDragImage, TcxPopupWindow)
public:
    TcxCustomDragImage();

    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
};

// An opaque popup whose window region is a ring frameWidth wide (or, with
// FillSelection, the whole rectangle), filled with a 50 % black and white
// hatch.
class TcxSizeFrame : public TcxCustomDragImage {
    AE_CLASS(TcxSizeFrame, TcxCustomDragImage)
public:
    explicit TcxSizeFrame(int frameWidth);
    ~TcxSizeFrame() override;

    int FrameWidth() const { return frameWidth_; }
    bool FillSelection() const { return fillSelection_; }
    void SetFillSelection(bool value) { fillSelection_ = value; }
    // The region the window was last given (in its own coordinates).
    const TcxRegion* Region() const { return region_.get(); }

    // Places the frame on r (screen coordinates), its region made anew from
    // the whole rectangle.
    void SetSizeFrameBounds(const TRect& r);
    // ShowWindow with showCommand, then Update.
    void ShowSizeFrame(int showCommand);

    // The form's, then, with a window that is more than twice FrameWidth
    // wide and high, cuts the region to the ring (unless FillSelection) and
    // gives the window a copy of it when its own differs. A smaller window
    // keeps the region it had.
    void SetBounds(int left, int top, int width, int height) override;

protected:
    // The client rectangle filled with the hatch brush.
    void Paint() override;

private:
    int frameWidth_ = 0;
    std::unique_ptr<TcxRegion> region_;
    bool fillSelection_ = false;
};
