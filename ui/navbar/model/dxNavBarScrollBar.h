// The bar's vertical scroll bar. It lives in the non-client strip at the
// right edge of the control and is drawn and driven by a control-library
// scroll-bar helper; this object is that helper's owner (the bar as the
// window, its own look-and-feel as the look) and holds the scroll data the
// views work with: range, page, position and the two steps.
//
// The helper is made by the painter (another view may ask for another
// helper class), registered with the bar's scroll-bars manager while it
// exists, and starts hidden. Window thread only.
#pragma once

#include "ui/foundation/controls/cxScrollBar.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/painters/cxLookAndFeels.h"

#include "platform/controls/stdctrls.h"

#include <functional>
#include <memory>

class TdxCustomNavBar;
class TdxNavBarPainter;
class TcxControlScrollBarHelper;
class TcxCanvas;

using TdxNavBarScrollEvent = std::function<void(class TdxNavBarScrollBar* sender, TScrollCode code, int& pos)>;

class TdxNavBarScrollBar : public TcxIUnknownObject, public IcxScrollBarOwner {
    AE_CLASS(TdxNavBarScrollBar, TcxIUnknownObject)
public:
    // Stores the bar and the kind, makes the look-and-feel (a change repaints
    // the helper) and the first helper.
    TdxNavBarScrollBar(TdxCustomNavBar* navBar, TScrollBarKind kind);
    ~TdxNavBarScrollBar() override;

    bool QueryInterface(const TGUID& iid, void*& obj) override;
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    // IcxScrollBarOwner: the bar shows the helper, painted with LookAndFeel.
    TWinControl* GetControl() override;
    TcxLookAndFeel* GetLookAndFeel() override { return lookAndFeel_.get(); }

    // Raises EInvalidOperation "Scrollbar property out of range" when
    // max < min or max < pageSize (nothing changes). position is clamped to
    // min .. max - pageSize; when the four values are those held already
    // nothing happens, else they are stored, handed to the helper and
    // LargeChange becomes pageSize.
    void SetScrollParams(int min, int max, int position, int pageSize, bool redraw = true);
    void SetPosition(int value) { SetScrollParams(Min(), Max(), value, PageSize(), true); }
    // The helper's scroll handler; also called for WM_VSCROLL, pan gestures
    // and the wheel. Moves by the code, stores the clamped position, hands
    // back the position before the clamp and always fires OnScroll.
    void Scroll(TObject* sender, TScrollCode code, int& pos);
    // Hidden outside the explorer-style views; the helper class the painter
    // asks for; the look of the current view.
    void UpdateLookAndFeel();
    // The scroll data back to range 0..100, no page, position 0; the helper
    // is not told.
    void ResetScrollInfo();
    void DrawScrollBar(TcxCanvas* canvas);

    // The helper's bounds (window coordinates); setting them recalculates it.
    TRect BoundsRect() const;
    void SetBoundsRect(const TRect& r);
    bool Visible() const;
    // A change measures the bar's frame again.
    void SetVisible(bool value);

    int Min() const { return min_; }
    int Max() const { return max_; }
    int PageSize() const { return pageSize_; }
    int Position() const { return position_; }
    int ClientHeight() const;
    // The system's vertical scroll-bar width, whatever the kind.
    int Width() const;
    TScrollBarKind Kind() const { return kind_; }
    TdxCustomNavBar* NavBar() const { return navBar_; }
    TdxNavBarPainter* Painter() const;
    TcxControlScrollBarHelper* ScrollBar() const { return scrollBar_.get(); }

    int SmallChange = 0;
    int LargeChange = 0;
    TdxNavBarScrollEvent OnScroll;

private:
    void RecreateScrollBar();
    void DestroyScrollBar();
    void CheckScrollBarClass();
    // SetWindowPos with SWP_FRAMECHANGED and a full redraw of the window.
    void FrameChanged();
    void LookAndFeelChanged();

    TScrollBarKind kind_;
    std::unique_ptr<TcxLookAndFeel> lookAndFeel_;
    TdxCustomNavBar* navBar_;
    std::unique_ptr<TcxControlScrollBarHelper> scrollBar_;
    int min_ = 0;
    int max_ = 100;
    int pageSize_ = 0;
    int position_ = 0;
};
