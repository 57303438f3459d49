// A scroll bar drawn entirely by the look-and-feel painters instead of the
// system. The logic lives in a windowless TcxScrollBarHelper that any owner
// hosts through IcxScrollBarOwner; the helper owns a view info (geometry and
// hit testing), a controller (mouse, auto-repeat timer, thumb dragging) and a
// painter (drawing through the owner's look-and-feel, with fading of hot
// parts). TcxScrollBar is the windowed control that hosts one helper.
//
// Parts: 0 none, 1 the top or left arrow button, 2 the bottom or right arrow
// button, 3 the thumb, 4 the page area before the thumb, 5 the page area
// after it. Part states: 1 normal, 2 hot, 3 pressed, 4 disabled. Scroll codes
// are TScrollCode (the system's SB_ values). Window thread only.
//
// The arithmetic of the bar (thumb placement, the position a thumb stands
// for, the drag limits, the scroll codes) is in plain functions at the top,
// usable without a window.
#pragma once

#include "ui/foundation/painters/cxLookAndFeelPainters.h"
#include "ui/foundation/painters/cxLookAndFeels.h"
#include "ui/foundation/messages/cxTimers.h"
#include "ui/foundation/core/dxCoreClasses.h"
#include "ui/foundation/controls/dxFading.h"
#include "ui/foundation/graphics/dxThemeManager.h"

#include "platform/controls/controls.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/graphics.h"

#include <array>
#include <cstdint>
#include <memory>

class TcxCanvas;
class TcxScrollBarHelper;
class TcxScrollBarViewInfo;
class TcxScrollBarController;
class TcxScrollBarPainter;

// ---------------------------------------------------------------------------
// The arithmetic
// ---------------------------------------------------------------------------

namespace cxScrollBarMath {

// a * b / c rounded to the nearest integer (halves away from zero), computed
// in 64 bits so that ranges as wide as the whole int range do not overflow;
// -1 when c is 0 (as the system's MulDiv answers).
int MulDivRound(std::int64_t a, std::int64_t b, std::int64_t c);

// Where the thumb lies in the track (the stretch between the two arrow
// buttons): its offset from the track's start and its length; no thumb when
// Visible is false.
struct TThumbPlace {
    bool Visible = false;
    int Offset = 0;
    int Length = 0;
};

// The range, page size and position of a bar.
struct TScrollRange {
    int Min = 0;
    int Max = 100;
    int PageSize = 0;
    int Position = 0;
};

// The thumb of a track of trackLength pixels. With a page size the thumb is
// the page's share of the track, at least minThumbSize, and none when the
// track is shorter than minThumbSize or the range is one value; without one
// it is systemThumbSize long (none when the track is shorter) and its offset
// follows the position over the whole range.
TThumbPlace PlaceThumb(const TScrollRange& range, int trackLength, int minThumbSize, int systemThumbSize);
// The position a thumb thumbOffset pixels into the track stands for, rounded
// to the nearest; Min when the thumb fills the track.
int PositionFromThumb(const TScrollRange& range, int trackLength, int thumbLength, int thumbOffset);
// delta limited so that a thumb of thumbLength starting at savedStart + delta
// stays between trackStart and trackEnd.
int LimitThumbDelta(int delta, int savedStart, int thumbLength, int trackStart, int trackEnd);
// The position a scroll code asks for, before the owner sees it: less or more
// SmallChange (codes 0, 1) or LargeChange (2, 3), Min (6), Max (7), the
// position itself for the others; clamped to Min..Max.
int PositionForCode(TScrollCode code, const TScrollRange& range, int smallChange, int largeChange);
int ClampPosition(int position, int min, int max);
// The rectangle a dragged thumb may be moved in: the bar's bounds grown by
// 34 pixels along the bar and 136 across it.
TRect DragToleranceRect(const TRect& bounds, TScrollBarKind kind);
constexpr int DragToleranceAlong = 34;
constexpr int DragToleranceAcross = 136;
// Whether PageSize, Min and Max can stand together: Max >= Min and
// Max - Min >= PageSize (computed without overflow).
bool ScrollParamsValid(int min, int max, int pageSize);

}  // namespace cxScrollBarMath

// The scroll-bar parts by number.
using TcxScrollBarPartKind = TcxScrollBarPart;
// The state of a part: 1 normal, 2 hot, 3 pressed, 4 disabled.
using TcxScrollBarPartState = TcxButtonState;

// ---------------------------------------------------------------------------
// The owner
// ---------------------------------------------------------------------------

// What hosts a scroll-bar helper: the window that shows the bar and the
// look-and-feel it is drawn with.
class IcxScrollBarOwner : public IInterface {
public:
    static constexpr TGUID IID{"{56771164-C253-40FF-B6D4-2A29D0C90236}"};
    virtual TWinControl* GetControl() = 0;
    virtual TcxLookAndFeel* GetLookAndFeel() = 0;
};

// ---------------------------------------------------------------------------
// View info
// ---------------------------------------------------------------------------

class TcxScrollBarPartViewInfo;

// Fades a part (arrows and thumb) between its normal and hot looks through
// the global fader.
class TcxScrollBarPartFadingHelper : public TdxFadingObjectHelper {
    AE_CLASS(TcxScrollBarPartFadingHelper, TdxFadingObjectHelper)
public:
    explicit TcxScrollBarPartFadingHelper(TcxScrollBarPartViewInfo* viewInfo);

    // Hands a changed part state to FadeOnStateChange and remembers it.
    void UpdateState(TcxScrollBarPartState state);
    TcxScrollBarPartState LastState() const { return lastState_; }

    // While the painter supports fading.
    bool IsFadingPossible() override;
    // Invalidates the part's rectangle, without erasing.
    void RepaintFadeFrame() override;
    // Two 32-bit bitmaps of the part's size: the part in state 1 and in
    // state 2.
    void GetFadeImages(TBitmap*& normal, TBitmap*& hot) override;

private:
    TcxScrollBarPartViewInfo* viewInfo_;
    TcxScrollBarPartState lastState_ = cxbsNormal;
};

// One part of the bar: its rectangle and state, and the fading helper of the
// arrows and the thumb.
class TcxScrollBarPartViewInfo : public TObject {
    AE_CLASS(TcxScrollBarPartViewInfo, TObject)
public:
    TcxScrollBarPartViewInfo(TcxScrollBarViewInfo* viewInfo, TcxScrollBarPartKind part);
    ~TcxScrollBarPartViewInfo() override;

    TcxScrollBarViewInfo* ViewInfo() const { return viewInfo_; }
    TcxScrollBarPartKind Part() const { return part_; }
    const TRect& Bounds() const { return bounds_; }
    void SetBounds(const TRect& value) { bounds_ = value; }
    // 4 while the helper is disabled; 1 for the thumb of a painter that does
    // not hot-track and for any part that is not hot; while a part is
    // pressed 3 for it and 1 for the others; else 2.
    TcxScrollBarPartState GetState() const;
    // nullptr for the page areas.
    TcxScrollBarPartFadingHelper* FadingHelper() const { return fadingHelper_.get(); }
    // The fading helper told the current state.
    void UpdateFadingState();

private:
    TcxScrollBarViewInfo* viewInfo_;
    std::unique_ptr<TcxScrollBarPartFadingHelper> fadingHelper_;
    TcxScrollBarPartKind part_;
    TRect bounds_{0, 0, 0, 0};
};

// The bar's geometry: the five part rectangles within the helper's bounds,
// the hot and the pressed part.
class TcxScrollBarViewInfo : public TObject {
    AE_CLASS(TcxScrollBarViewInfo, TObject)
    AE_CONSTRUCTORS(TcxScrollBarViewInfo, TConstructorArgs<TcxScrollBarHelper*>)
public:
    explicit TcxScrollBarViewInfo(TcxScrollBarHelper* scrollBar);
    ~TcxScrollBarViewInfo() override;

    // SM_CYHSCROLL for a horizontal bar, SM_CXVSCROLL for a vertical one.
    virtual int ArrowButtonExtent();
    // The arrows from the bounds (each at most half the bar), then the thumb.
    virtual void Calculate();

    // The thumb from the range and position; none while the helper is
    // disabled. The page areas follow.
    void PlaceThumb();
    // The page areas between the arrows and the thumb (empty without thumb).
    void LayoutPageAreas();
    // The first part, in the order 1 to 5, whose rectangle holds p; 0 none.
    TcxScrollBarPartKind PartAtPoint(const TPoint& p) const;
    // The thumb placed at start (along the bar), its length kept; the page
    // areas follow.
    void MoveThumb(int start);
    // Every part's fading helper told its state.
    void UpdateFadingStates();

    TcxScrollBarHelper* ScrollBar() const { return scrollBar_; }
    TScrollBarKind Kind() const { return kind_; }
    int ArrowButtonLength() const { return arrowButtonLength_; }
    int Length() const { return length_; }
    int MinThumbSize() const { return minThumbSize_; }
    TcxScrollBarPartKind HotPart() const { return hotPart_; }
    void SetHotPart(TcxScrollBarPartKind value) { hotPart_ = value; }
    TcxScrollBarPartKind PressedPart() const { return pressedPart_; }
    void SetPressedPart(TcxScrollBarPartKind value) { pressedPart_ = value; }
    // part 1 to 5.
    TcxScrollBarPartViewInfo* Part(TcxScrollBarPartKind part) const;
    const TRect& PartBounds(TcxScrollBarPartKind part) const { return Part(part)->Bounds(); }
    // Along the bar: where part 1 ends, where part 2 starts, where the thumb
    // starts and how long it is.
    int TrackStart() const;
    int TrackEnd() const;
    int ThumbStart() const;
    int ThumbLength() const;
    bool HasThumb() const;

private:
    // A rectangle across the bar's full thickness from start to end along it.
    TRect AlongBar(int start, int end) const;

    TcxScrollBarHelper* scrollBar_;
    TScrollBarKind kind_ = sbHorizontal;
    int arrowButtonLength_ = 0;
    int length_ = 0;
    int minThumbSize_ = 0;
    TcxScrollBarPartKind hotPart_ = sbpNone;
    TcxScrollBarPartKind pressedPart_ = sbpNone;
    std::array<std::unique_ptr<TcxScrollBarPartViewInfo>, 5> parts_;
};

// ---------------------------------------------------------------------------
// Controller
// ---------------------------------------------------------------------------

// The mouse: presses with auto-repeat (400 ms, then every 60 ms, while the
// pointer stays on the pressed part), the thumb drag, hot tracking.
class TcxScrollBarController : public TObject {
    AE_CLASS(TcxScrollBarController, TObject)
    AE_CONSTRUCTORS(TcxScrollBarController, TConstructorArgs<TcxScrollBarHelper*>)
public:
    static constexpr std::uint32_t FirstRepeatInterval = 400;
    static constexpr std::uint32_t RepeatInterval = 60;

    explicit TcxScrollBarController(TcxScrollBarHelper* scrollBar);
    ~TcxScrollBarController() override;

    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseEnter(TObject* sender);
    virtual void MouseLeave(TObject* sender);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);

    // Ends a press with part under the pointer (0 none): a dragged thumb
    // gives its position (code 4), the timer stops, code 8 is reported.
    // Nothing without a pressed part.
    void EndPress(TcxScrollBarPartKind part);
    // The scroll code of a part: 1 line up, 2 line down, 3 track, 4 page
    // up, 5 page down.
    void ScrollPart(TcxScrollBarPartKind part);
    // Scrolls by code: the new position clamped, offered to the owner,
    // clamped again; nothing when unchanged. Code 5 stores the position and
    // repaints without a change event; the others go through SetPosition.
    void ScrollBy(TScrollCode code);
    // The position the thumb stands for now.
    int PositionFromThumb() const;

    TcxScrollBarHelper* ScrollBar() const { return scrollBar_; }
    // The repeat timer; its OnTimer is the repeat step.
    TcxTimer* Timer() const { return timer_.get(); }

private:
    void TimerTick(TObject* sender);
    void DragThumb(const TPoint& p);
    bool IsArrowOrPagePressed() const;
    bool ThumbDragged() const;
    // The cursor, in the owner's client coordinates.
    TPoint CursorPos() const;
    // The position of a dragged thumb: the saved position while it stands
    // at its saved start, else what the thumb stands for.
    int TrackedPosition() const;

    TcxScrollBarHelper* scrollBar_;
    std::unique_ptr<TcxTimer> timer_;
    TPoint pressPoint_{0, 0};
    TPoint lastPoint_{0, 0};
    int savedPosition_ = 0;
    TPoint savedThumbTopLeft_{0, 0};
};

// ---------------------------------------------------------------------------
// Painter
// ---------------------------------------------------------------------------

// Draws the bar with the look-and-feel painter of ActivePainter.
class TcxScrollBarPainter : public TObject {
    AE_CLASS(TcxScrollBarPainter, TObject)
    AE_CONSTRUCTORS(TcxScrollBarPainter, TConstructorArgs<TcxScrollBarHelper*>)
public:
    explicit TcxScrollBarPainter(TcxScrollBarHelper* scrollBar);

    virtual void DrawPart(TcxCanvas* canvas, const TRect& rect, TcxScrollBarPartKind part,
                          TcxScrollBarPartState state);
    virtual void DrawBackground(TcxCanvas* canvas, const TRect& rect);
    // Nothing for an empty part; the fade frame when one is running, else
    // DrawPart in the part's state.
    virtual void PaintPart(TcxCanvas* canvas, TcxScrollBarPartKind part);
    // Hot tracking, with the native or a skin painter.
    virtual bool SupportsFading();
    virtual int GetMinThumbSize();
    virtual bool IsHotTrack();
    // The background over the bounds, then parts 1 to 5.
    virtual void Paint(TcxCanvas* canvas);

    TcxScrollBarHelper* ScrollBar() const { return scrollBar_; }

private:
    TcxCustomLookAndFeelPainter* LookAndFeelPainter() const;
    TcxScrollBarHelper* scrollBar_;
};

// ---------------------------------------------------------------------------
// Helper
// ---------------------------------------------------------------------------

using TScrollBarInc = std::int16_t;

// The windowless bar. Its bounds are in the owner's client coordinates, or
// in window coordinates for a non-client bar.
class TcxScrollBarHelper : public TcxIUnknownObject {
    AE_CLASS(TcxScrollBarHelper, TcxIUnknownObject)
    AE_CONSTRUCTORS(TcxScrollBarHelper, TConstructorArgs<IcxScrollBarOwner*>)
public:
    // Bounds (0, 0, 120, the system's horizontal scroll-bar height),
    // horizontal, enabled, range 0..100 at 0, changes 1, no page. The view
    // info, controller and painter come from the class operations as this
    // class answers them: a descendant answering other classes calls
    // CreateParts from its own constructor.
    explicit TcxScrollBarHelper(IcxScrollBarOwner* owner);
    ~TcxScrollBarHelper() override;

    // Virtual operations, in the order of their slots.
    virtual void DoChange();
    virtual void PaintOn(TcxCanvas* canvas);
    virtual TClass GetControllerClass();
    virtual TClass GetPainterClass();
    virtual TClass GetViewInfoClass();
    virtual void Invalidate();
    // Nothing before the owner's window exists; RedrawNonClient for a
    // non-client bar; else the owner window's rectangle invalidated.
    virtual void InvalidateRect(const TRect& rect, bool eraseBackground);
    // Whether the owner control holds the library's mouse capture.
    virtual bool HasCapture();
    virtual void ScreenToClient(TPoint& p);
    virtual void DoScroll(TScrollCode scrollCode, int& scrollPos);
    virtual void Calculate();
    virtual void CancelMode();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseEnter(TObject* sender);
    virtual void MouseLeave(TObject* sender);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void Paint(TcxCanvas* canvas);
    // Through an off-screen bitmap of the bounds' size onto dc at the bounds.
    virtual void PaintToDC(HDC dc);
    // Nothing before the window exists; the bounds redrawn at once.
    virtual void Repaint();

    // Replaces the view info, controller and painter with new ones of the
    // class operations' classes.
    void CreateParts();

    // Raises EInvalidOperation "Scrollbar property out of range" when
    // max < min or max - min < pageSize, changing nothing. position is
    // clamped to min..max; the thumb is placed, the fading states updated,
    // the bar repainted when redraw and something changed, and a changed
    // position fires the change event.
    void SetScrollParams(int min, int max, int position, int pageSize, bool redraw = true);
    // The frame of the owner window redrawn over rect (window coordinates).
    void RedrawNonClient(const TRect& rect);
    // The owner's look-and-feel painter for the scroll-bar theme.
    TcxCustomLookAndFeelPainter* ActivePainter();

    IcxScrollBarOwner* Owner() const { return owner_; }
    TWinControl* OwnerControl() const;
    TcxScrollBarViewInfo* ViewInfo() const { return viewInfo_.get(); }
    TcxScrollBarController* Controller() const { return controller_.get(); }
    TcxScrollBarPainter* Painter() const { return painter_.get(); }

    const TRect& BoundsRect() const { return boundsRect_; }
    void SetBoundsRect(const TRect& value) { boundsRect_ = value; }
    TScrollBarKind Kind() const { return kind_; }
    // Stores the kind; Calculate is the caller's.
    void SetKind(TScrollBarKind value) { kind_ = value; }
    bool Enabled() const { return enabled_; }
    // A bar made disabled or hidden ends its press.
    void SetEnabled(bool value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    bool IsNonClient() const { return isNonClient_; }
    void SetIsNonClient(bool value) { isNonClient_ = value; }
    int Min() const { return min_; }
    int Max() const { return max_; }
    int PageSize() const { return pageSize_; }
    int Position() const { return position_; }
    void SetMin(int value);
    void SetMax(int value);
    void SetPageSize(int value);
    void SetPosition(int value);
    // The position stored as it is, without placing the thumb or events.
    void StorePosition(int value) { position_ = value; }
    cxScrollBarMath::TScrollRange Range() const { return {min_, max_, pageSize_, position_}; }
    TScrollBarInc SmallChange() const { return smallChange_; }
    void SetSmallChange(TScrollBarInc value) { smallChange_ = value; }
    TScrollBarInc LargeChange() const { return largeChange_; }
    void SetLargeChange(TScrollBarInc value) { largeChange_ = value; }
    bool UnlimitedTracking() const { return unlimitedTracking_; }
    void SetUnlimitedTracking(bool value) { unlimitedTracking_ = value; }

    TScrollEvent OnScroll;
    TNotifyEvent OnChange;

private:
    bool OwnerWindowExists() const;

    IcxScrollBarOwner* owner_;
    std::unique_ptr<TcxScrollBarViewInfo> viewInfo_;
    std::unique_ptr<TcxScrollBarController> controller_;
    std::unique_ptr<TcxScrollBarPainter> painter_;
    TRect boundsRect_{0, 0, 0, 0};
    TScrollBarKind kind_ = sbHorizontal;
    bool enabled_ = true;
    bool visible_ = true;
    bool isNonClient_ = false;
    int min_ = 0;
    int max_ = 100;
    int pageSize_ = 0;
    int position_ = 0;
    TScrollBarInc smallChange_ = 1;
    TScrollBarInc largeChange_ = 1;
    bool unlimitedTracking_ = false;
};

// ---------------------------------------------------------------------------
// The control
// ---------------------------------------------------------------------------

// The windowed scroll bar: one helper over the whole client area, drawn
// through an off-screen bitmap, with a look-and-feel of its own.
class TcxScrollBar : public TCustomControl, public IdxSkinSupport, public IcxScrollBarOwner {
    AE_CLASS(TcxScrollBar, TCustomControl)
public:
    // Width 121, the system's horizontal scroll-bar height.
    explicit TcxScrollBar(TComponent* owner);
    ~TcxScrollBar() override;

    bool QueryInterface(const TGUID& iid, void*& obj) override;
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    // IcxScrollBarOwner and IdxSkinSupport, then the base's.
    bool GetInterface(const TGUID& iid, void*& obj) override;
    TWinControl* GetControl() override { return this; }
    TcxLookAndFeel* GetLookAndFeel() override { return lookAndFeel_.get(); }

    void Dispatch(TMessage& message) override;

    TcxScrollBarHelper* Helper() const { return helper_.get(); }

    // Published properties.
    TScrollBarKind Kind() const { return helper_->Kind(); }
    // Swaps width and height of a placed bar (only recalculates while
    // loading).
    void SetKind(TScrollBarKind value);
    TScrollBarInc LargeChange() const { return helper_->LargeChange(); }
    void SetLargeChange(TScrollBarInc value) { helper_->SetLargeChange(value); }
    TScrollBarInc SmallChange() const { return helper_->SmallChange(); }
    void SetSmallChange(TScrollBarInc value) { helper_->SetSmallChange(value); }
    TcxLookAndFeel* LookAndFeel() const { return lookAndFeel_.get(); }
    // Assigned into the bar's own look-and-feel.
    void SetLookAndFeel(TcxLookAndFeel* value);
    int Max() const { return helper_->Max(); }
    void SetMax(int value) { helper_->SetMax(value); }
    int Min() const { return helper_->Min(); }
    void SetMin(int value) { helper_->SetMin(value); }
    int PageSize() const { return helper_->PageSize(); }
    void SetPageSize(int value) { helper_->SetPageSize(value); }
    int Position() const { return helper_->Position(); }
    void SetPosition(int value) { helper_->SetPosition(value); }
    bool UnlimitedTracking() const { return helper_->UnlimitedTracking(); }
    void SetUnlimitedTracking(bool value) { helper_->SetUnlimitedTracking(value); }
    void SetScrollParams(int min, int max, int position, int pageSize, bool redraw = true) {
        helper_->SetScrollParams(min, max, position, pageSize, redraw);
    }
    // True when the window's Ctl3D or the remembered value is set; the
    // setter remembers the value and applies it when it differs.
    bool Ctl3D() const;
    void SetCtl3D(bool value);

    // OnMouseEnter and OnMouseLeave are the class library's: they fire when
    // the pointer enters or leaves the bar itself.
    TNotifyEvent OnChange;
    TScrollEvent OnScroll;

protected:
    // Virtual operations it introduces, in the order of their slots.
    // CM_CHANGED, then OnChange.
    virtual void Changed();
    virtual TClass GetHelperClass();
    // A skin painter switches Ctl3D off (the remembered value kept), any
    // other applies the remembered value; then Calculate and Invalidate.
    virtual void LookAndFeelChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues);
    virtual void DrawScrollBar(TcxCanvas* canvas);
    virtual void Scroll(TScrollCode scrollCode, int& scrollPos);

    void Paint() override;
    void Resize() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    void ThemeChanged();
    void ApplyCtl3D(bool value);

    std::unique_ptr<TcxLookAndFeel> lookAndFeel_;
    std::unique_ptr<TcxScrollBarHelper> helper_;
    std::unique_ptr<TdxThemeChangedNotificator> themeNotificator_;
    bool ctl3D_ = true;
};
