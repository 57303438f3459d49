// The library's borderless popup: a stay-on-top form without an owner that
// opens beside a rectangle of another control (its anchor), flips to the
// side with more room at a screen edge, stays inside its monitor's work
// area, sizes itself around its child controls and draws one of three
// frames. While it is open the window that was active before keeps an
// active-looking caption; it closes itself when it loses the activation or
// the application does.
//
// Window thread only. Make it with TCustomForm::Make<TcxPopupWindow>().
#pragma once

#include "ui/foundation/graphics/cxCanvas.h"

#include "platform/controls/forms.h"

#include <windows.h>

#include <cstdint>
#include <memory>

// Side arguments of GetBorderWidth.
enum : int { cxpbsLeft = 0, cxpbsTop = 1, cxpbsRight = 2, cxpbsBottom = 3 };

class TcxPopupWindow : public TForm {
    AE_CLASS(TcxPopupWindow, TForm)
public:
    // A form without an owner and without a stored design: bsNone,
    // dmDesktop, fsStayOnTop, hidden.
    TcxPopupWindow();
    ~TcxPopupWindow() override;

    // Placement and look (see the .cpp for how each is used).
    bool AutoSizeToChildren() const { return autoSizeToChildren_; }
    void SetAutoSizeToChildren(bool value) { autoSizeToChildren_ = value; }
    // 0 left, 1 centre, 2 right.
    std::uint8_t HorzAlignment() const { return horzAlignment_; }
    void SetHorzAlignment(std::uint8_t value) { horzAlignment_ = value; }
    // 0 top, 1 centre, 2 bottom.
    std::uint8_t VertAlignment() const { return vertAlignment_; }
    void SetVertAlignment(std::uint8_t value) { vertAlignment_ = value; }
    int BorderPadding() const { return borderPadding_; }
    void SetBorderPadding(int value) { borderPadding_ = value; }
    // 0 none, 1 single line, 2 thin raised, 3 raised 3D.
    std::uint8_t FrameStyle() const { return frameStyle_; }
    void SetFrameStyle(std::uint8_t value) { frameStyle_ = value; }
    // 0 horizontal (opens left or right of the anchor), 1 vertical (above or
    // below).
    std::uint8_t PopupDirection() const { return popupDirection_; }
    void SetPopupDirection(std::uint8_t value) { popupDirection_ = value; }
    TColor FrameLineColor() const { return frameLineColor_; }
    void SetFrameLineColor(TColor value) { frameLineColor_ = value; }
    // The anchor, in the client coordinates of AnchorParent.
    const TRect& AnchorBounds() const { return anchorBounds_; }
    void SetAnchorBounds(const TRect& value) { anchorBounds_ = value; }
    TControl* AnchorParent() const { return anchorParent_; }
    void SetAnchorParent(TControl* value);
    // The window that was active when the popup was activated.
    HWND PreviousActiveWindow() const { return previousActiveWindow_; }
    TcxCanvas* cxCanvas() const { return cxCanvas_.get(); }

    // Placement: one coordinate of p is meaningful per call, but both are
    // computed (Popup takes x from the first call and y from a second).
    virtual void CalculatePosition(TPoint& p);
    // With AutoSizeToChildren: moves the children inside the frame and sizes
    // the window around them.
    virtual void CalculateSize();
    // GetFrameWidth + BorderPadding on every side.
    virtual int GetBorderWidth(int side);
    // The client rectangle less the border of each side.
    virtual TRect GetClientBounds();
    // 1 for frame styles 1 and 2, 2 for style 3, else 0.
    virtual int GetFrameWidth();
    // AnchorBounds in screen coordinates. Raises EdxException when
    // AnchorParent is not set.
    virtual TRect GetOwnerScreenBounds();
    // Takes over AnchorParent's font.
    virtual void InitPopup();
    // The frame of FrameStyle on the whole window.
    virtual void DrawFrame();
    virtual void ClosePopup();
    // InitPopup, CalculateSize, placement, Show. What GetOwnerScreenBounds
    // raises leaves the popup hidden.
    virtual void Popup();
    // Called after the form has shown or hidden its window; nothing here.
    virtual void VisibleChanged() {}

    void Dispatch(TMessage& message) override;

protected:
    // The form's painting, then DrawFrame.
    void Paint() override;
    // The form's, then ClosePopup.
    void Deactivate() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    bool autoSizeToChildren_ = true;
    std::uint8_t horzAlignment_ = 0;
    std::uint8_t vertAlignment_ = 2;
    int borderPadding_ = 0;
    std::uint8_t frameStyle_ = 0;
    std::unique_ptr<TcxCanvas> cxCanvas_;
    std::uint8_t popupDirection_ = 1;
    TColor frameLineColor_ = clWindowText;
    TRect anchorBounds_{};
    TControl* anchorParent_ = nullptr;
    HWND previousActiveWindow_ = nullptr;
};
