// The scroll bars of a TcxControl and the components that live inside one.
//
// A control shows its bars in one of two ways. Windowed bars are two child
// windows (TcxControlScrollBar, the library's painter-drawn TcxScrollBar)
// and a size grip in the corner where they meet, owned by a
// TcxControlWindowedScrollBars the control makes while HasScrollBars says
// so. Painted bars are windowless TcxControlScrollBarHelper objects a
// descendant registers with the control's TcxControlScrollBarsManager,
// which paints them and routes the control's mouse messages to them. Both
// kinds are driven through IcxControlScrollBar: the control fills each
// bar's TcxScrollBarData (TcxControl::SetScrollBarInfo), its update decides
// the visibility until it is stable, and the data are applied to the bars.
//
// Window thread only.
#pragma once

#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/painters/cxLookAndFeels.h"
#include "ui/foundation/controls/cxScrollBar.h"
#include "ui/foundation/core/dxCoreClasses.h"

#include "platform/controls/controls.h"
#include "platform/controls/messages.h"
#include "platform/rtl/classes.h"

#include <memory>

class TcxControl;
class TcxCanvas;

// ---------------------------------------------------------------------------
// Bar data and the common interface
// ---------------------------------------------------------------------------

// What the control wants one bar to show.
struct TcxScrollBarData {
    // When the range needs no scrolling the bar hides; otherwise it stays
    // visible and disabled.
    bool AllowHide = false;
    // The bar may appear at all (the caller's wish and the control's
    // ScrollBars setting).
    bool AllowShow = false;
    bool Enabled = false;
    // Max >= Min, PageSize <= Max - Min and Position >= Min.
    bool IsValid = false;
    TScrollBarInc LargeChange = 0;
    int Min = 0;
    int Max = 0;
    int Position = 0;
    int PageSize = 0;
    TScrollBarInc SmallChange = 0;
    bool Visible = false;

    // IsValid recomputed from the range.
    void Validate();
};

// One bar of a control, windowed or painted.
class IcxControlScrollBar : public IInterface {
public:
    static constexpr TGUID IID{"{D70735C6-82E8-4D17-AE14-9317D2A11D0C}"};
    // The data made the bar's range, enabled state and visibility.
    virtual void ApplyBarData() = 0;
    // The window that shows the bar: the bar itself when windowed, the
    // owner's control when painted.
    virtual TWinControl* GetControl() = 0;
    virtual TRect GetBoundsRect() = 0;
    virtual TcxScrollBarData* GetData() = 0;
    virtual bool GetEnabled() = 0;
    virtual int GetHeight() = 0;
    virtual TScrollBarKind GetKind() = 0;
    virtual TScrollBarInc GetLargeChange() = 0;
    virtual int GetLeft() = 0;
    virtual int GetMax() = 0;
    virtual int GetMin() = 0;
    virtual int GetPageSize() = 0;
    virtual int GetPosition() = 0;
    virtual TScrollBarInc GetSmallChange() = 0;
    virtual int GetTop() = 0;
    virtual bool GetUnlimitedTracking() = 0;
    virtual bool GetVisible() = 0;
    virtual int GetWidth() = 0;
    virtual void SetBoundsRect(const TRect& value) = 0;
    virtual void SetEnabled(bool value) = 0;
    virtual void SetHeight(int value) = 0;
    virtual void SetKind(TScrollBarKind value) = 0;
    virtual void SetLargeChange(TScrollBarInc value) = 0;
    virtual void SetLeft(int value) = 0;
    virtual void SetMax(int value) = 0;
    virtual void SetMin(int value) = 0;
    virtual void SetPageSize(int value) = 0;
    virtual void SetPosition(int value) = 0;
    virtual void SetScrollParams(int min, int max, int position, int pageSize, bool redraw = true) = 0;
    virtual void SetSmallChange(TScrollBarInc value) = 0;
    virtual void SetTop(int value) = 0;
    virtual void SetUnlimitedTracking(bool value) = 0;
    virtual void SetVisible(bool value) = 0;
    virtual void SetWidth(int value) = 0;

protected:
    ~IcxControlScrollBar() = default;
};

// A control that hands its children a picture to show as their background
// (a bar or grip then copies the part under itself from it).
class IcxControlBackgroundProvider : public IInterface {
public:
    static constexpr TGUID IID{"{EB45AB76-3681-4838-BDA8-7D0081B4C184}"};
    // The picture; nullptr when there is none.
    virtual TBitmap* GetBackgroundBitmap() = 0;
    // The control the picture covers: the provider itself or an ancestor.
    virtual TControl* GetBackgroundControl() = 0;

protected:
    ~IcxControlBackgroundProvider() = default;
};

// The picture provider's picture, or nullptr when provider (may be nullptr)
// is no provider or has no picture.
TBitmap* BackgroundProviderBitmap(TControl* provider);
// Copies onto canvas at destination the part of the picture of control's
// parent under control; false when the parent provides no picture.
bool DrawFromBackgroundProvider(TControl* control, TcxCanvas* canvas, const TRect& destination);

// ---------------------------------------------------------------------------
// The windowed bar, the painted bar and the size grip
// ---------------------------------------------------------------------------

// A windowed bar of a control: hidden until its data show it, never a tab
// stop, never shows a hint of its own.
class TcxControlScrollBar : public TcxScrollBar, public IcxControlScrollBar {
    AE_CLASS(TcxControlScrollBar, TcxScrollBar)
public:
    explicit TcxControlScrollBar(TComponent* owner);
    ~TcxControlScrollBar() override;

    bool QueryInterface(const TGUID& iid, void*& obj) override;
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    TcxScrollBarData* Data() const { return data_.get(); }

    // IcxControlScrollBar
    void ApplyBarData() override;
    TWinControl* GetControl() override { return this; }
    TRect GetBoundsRect() override { return BoundsRect(); }
    TcxScrollBarData* GetData() override { return data_.get(); }
    bool GetEnabled() override { return Enabled(); }
    int GetHeight() override { return Height(); }
    TScrollBarKind GetKind() override { return Kind(); }
    TScrollBarInc GetLargeChange() override { return LargeChange(); }
    int GetLeft() override { return Left(); }
    int GetMax() override { return Max(); }
    int GetMin() override { return Min(); }
    int GetPageSize() override { return PageSize(); }
    int GetPosition() override { return Position(); }
    TScrollBarInc GetSmallChange() override { return SmallChange(); }
    int GetTop() override { return Top(); }
    bool GetUnlimitedTracking() override { return UnlimitedTracking(); }
    bool GetVisible() override { return Visible(); }
    int GetWidth() override { return Width(); }
    void SetBoundsRect(const TRect& value) override { TcxScrollBar::SetBoundsRect(value); }
    void SetEnabled(bool value) override { TcxScrollBar::SetEnabled(value); }
    void SetHeight(int value) override { TcxScrollBar::SetHeight(value); }
    void SetKind(TScrollBarKind value) override { TcxScrollBar::SetKind(value); }
    void SetLargeChange(TScrollBarInc value) override { TcxScrollBar::SetLargeChange(value); }
    void SetLeft(int value) override { TcxScrollBar::SetLeft(value); }
    void SetMax(int value) override { TcxScrollBar::SetMax(value); }
    void SetMin(int value) override { TcxScrollBar::SetMin(value); }
    void SetPageSize(int value) override { TcxScrollBar::SetPageSize(value); }
    void SetPosition(int value) override { TcxScrollBar::SetPosition(value); }
    void SetScrollParams(int min, int max, int position, int pageSize, bool redraw = true) override {
        TcxScrollBar::SetScrollParams(min, max, position, pageSize, redraw);
    }
    void SetSmallChange(TScrollBarInc value) override { TcxScrollBar::SetSmallChange(value); }
    void SetTop(int value) override { TcxScrollBar::SetTop(value); }
    void SetUnlimitedTracking(bool value) override { TcxScrollBar::SetUnlimitedTracking(value); }
    void SetVisible(bool value) override { TcxScrollBar::SetVisible(value); }
    void SetWidth(int value) override { TcxScrollBar::SetWidth(value); }

    void WndProc(TMessage& message) override;
    void Dispatch(TMessage& message) override;

protected:
    // The provider's picture under the bar when the parent gives one, else
    // the painter's bar.
    void DrawScrollBar(TcxCanvas* canvas) override;
    // Always to the top of the siblings, whatever was asked.
    void SetZOrder(bool topMost) override;

    // Focuses the parent: a TcxControl when its FocusOnScrollBarClick says
    // so, another parent when it can take the focus.
    virtual void FocusParent();

private:
    std::unique_ptr<TcxScrollBarData> data_;
};

// A painted bar a descendant of TcxControl registers with its manager.
// Bounds are in the owner control's client coordinates.
class TcxControlScrollBarHelper : public TcxScrollBarHelper, public IcxControlScrollBar {
    AE_CLASS(TcxControlScrollBarHelper, TcxScrollBarHelper)
    AE_CONSTRUCTORS(TcxControlScrollBarHelper, TConstructorArgs<IcxScrollBarOwner*>)
public:
    explicit TcxControlScrollBarHelper(IcxScrollBarOwner* owner);
    ~TcxControlScrollBarHelper() override;

    bool QueryInterface(const TGUID& iid, void*& obj) override;
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    TcxScrollBarData* Data() const { return data_.get(); }

    // Nothing when the owner's control provides a background picture; the
    // frame redrawn for a non-client bar; otherwise painted at once on the
    // owner window's DC.
    void Repaint() override;

    // IcxControlScrollBar
    void ApplyBarData() override;
    TWinControl* GetControl() override { return OwnerControl(); }
    TRect GetBoundsRect() override { return BoundsRect(); }
    TcxScrollBarData* GetData() override { return data_.get(); }
    bool GetEnabled() override { return Enabled(); }
    int GetHeight() override { return RectHeight(BoundsRect()); }
    TScrollBarKind GetKind() override { return Kind(); }
    TScrollBarInc GetLargeChange() override { return LargeChange(); }
    int GetLeft() override { return BoundsRect().left; }
    int GetMax() override { return Max(); }
    int GetMin() override { return Min(); }
    int GetPageSize() override { return PageSize(); }
    int GetPosition() override { return Position(); }
    TScrollBarInc GetSmallChange() override { return SmallChange(); }
    int GetTop() override { return BoundsRect().top; }
    bool GetUnlimitedTracking() override { return UnlimitedTracking(); }
    bool GetVisible() override { return Visible(); }
    int GetWidth() override { return RectWidth(BoundsRect()); }
    // The bounds stored and the parts laid out again.
    void SetBoundsRect(const TRect& value) override;
    void SetEnabled(bool value) override { TcxScrollBarHelper::SetEnabled(value); }
    void SetHeight(int value) override;
    // The kind stored and the parts laid out again.
    void SetKind(TScrollBarKind value) override;
    void SetLargeChange(TScrollBarInc value) override { TcxScrollBarHelper::SetLargeChange(value); }
    void SetLeft(int value) override;
    void SetMax(int value) override { TcxScrollBarHelper::SetMax(value); }
    void SetMin(int value) override { TcxScrollBarHelper::SetMin(value); }
    void SetPageSize(int value) override { TcxScrollBarHelper::SetPageSize(value); }
    void SetPosition(int value) override { TcxScrollBarHelper::SetPosition(value); }
    void SetScrollParams(int min, int max, int position, int pageSize, bool redraw = true) override {
        TcxScrollBarHelper::SetScrollParams(min, max, position, pageSize, redraw);
    }
    void SetSmallChange(TScrollBarInc value) override { TcxScrollBarHelper::SetSmallChange(value); }
    void SetTop(int value) override;
    void SetUnlimitedTracking(bool value) override { TcxScrollBarHelper::SetUnlimitedTracking(value); }
    void SetVisible(bool value) override { TcxScrollBarHelper::SetVisible(value); }
    void SetWidth(int value) override;

private:
    std::unique_ptr<TcxScrollBarData> data_;
};

// The corner between two windowed bars, filled with the painter's size-grip
// colour.
class TcxSizeGrip : public TCustomControl {
    AE_CLASS(TcxSizeGrip, TCustomControl)
public:
    explicit TcxSizeGrip(TComponent* owner);
    ~TcxSizeGrip() override;

    // Its own look-and-feel; a change repaints the grip.
    TcxLookAndFeel* LookAndFeel() const { return lookAndFeel_.get(); }

    void Dispatch(TMessage& message) override;

protected:
    void Paint() override;
    void SetZOrder(bool topMost) override;

    // Fills the client rectangle with the painter's DefaultSizeGripAreaColor.
    virtual void DrawBackground(TcxCanvas* canvas);

private:
    std::unique_ptr<TcxLookAndFeel> lookAndFeel_;
};

// ---------------------------------------------------------------------------
// The manager of the painted bars
// ---------------------------------------------------------------------------

class TcxControlScrollBarsManager : public TcxIUnknownObject, public IcxMouseTrackingCaller2 {
    AE_CLASS(TcxControlScrollBarsManager, TcxIUnknownObject)
    AE_CONSTRUCTORS(TcxControlScrollBarsManager, TConstructorArgs<TcxControl*>)
public:
    explicit TcxControlScrollBarsManager(TcxControl* owner);
    // Stops its mouse tracking; the bars stay their registrars'.
    ~TcxControlScrollBarsManager() override;

    bool QueryInterface(const TGUID& iid, void*& obj) override;
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    TcxControl* Owner() const { return owner_; }
    // The bar under the mouse or holding it; nullptr without.
    TcxControlScrollBarHelper* HotScrollBar() const { return hotScrollBar_; }
    // Whether a bar holds the owner's mouse capture.
    bool IsCapture() const { return isCapture_; }
    int ScrollBarCount() const { return scrollBars_.Count(); }
    TcxControlScrollBarHelper* ScrollBars(int index) const {
        return static_cast<TcxControlScrollBarHelper*>(scrollBars_.Items(index));
    }

    // Appends a bar (not owned).
    void RegisterScrollBar(TcxControlScrollBarHelper* scrollBar);
    // Removes it, clearing HotScrollBar first when it is that bar.
    void UnregisterScrollBar(TcxControlScrollBarHelper* scrollBar);

    // Virtual operations, in order.
    virtual bool MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual bool MouseMove(TShiftState shift, int x, int y);
    virtual bool MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // A message of the owner's window procedure, before anything else;
    // true when the bars consumed it.
    virtual bool HandleMessage(TMessage& message);
    // Some visible registered bar contains p.
    virtual bool IsPointInScrollBar(const TPoint& p);
    // Each visible bar whose bounds show on the canvas painted, then cut
    // out of the canvas's clip.
    virtual void Paint(TcxCanvas* canvas);

    // IcxMouseTrackingCaller2
    void MouseLeave() override;
    bool PtInCaller(TPoint p) override;

private:
    void SetHotScrollBar(TcxControlScrollBarHelper* value);

    TcxControl* owner_;
    TList scrollBars_;
    TcxControlScrollBarHelper* hotScrollBar_ = nullptr;
    bool isCapture_ = false;
};

// ---------------------------------------------------------------------------
// The bar sets
// ---------------------------------------------------------------------------

// The bars of a control. Made through a class reference
// (New<TcxControlCustomScrollBars, TcxControl*>), which makes the bars once
// the whole object exists; freed with Free, which destroys them first.
class TcxControlCustomScrollBars : public TcxIUnknownObject {
    AE_CLASS(TcxControlCustomScrollBars, TcxIUnknownObject)
public:
    explicit TcxControlCustomScrollBars(TcxControl* owner);
    ~TcxControlCustomScrollBars() override;

    // CreateBars.
    void AfterConstruction() override;
    // DestroyBars.
    void BeforeDestruction() override;

    TcxControl* Owner() const { return owner_; }
    TObject* HScrollBar() const { return hScrollBar_; }
    TObject* VScrollBar() const { return vScrollBar_; }
    TObject* SizeGrip() const { return sizeGrip_; }
    // Set while the control's update decides the bars' visibility: the
    // visibility is then read from the data.
    bool Calculating() const { return calculating_; }
    void SetCalculating(bool value) { calculating_ = value; }

    // Virtual operations, in order.
    virtual void ApplyBarData();
    virtual void BringToFront();
    // Makes the bar of kind as thick as the system's bars; true when it
    // changed.
    virtual bool CheckBarThickness(TScrollBarKind kind);
    virtual void SetSizeGripVisible(bool value) = 0;
    virtual TObject* CreateScrollBar(TScrollBarKind kind) = 0;
    virtual void CreateBars();
    virtual TObject* CreateSizeGrip() = 0;
    virtual void DestroyBars();
    // The owner's Scroll with the sender bar's kind.
    virtual void ScrollBarScroll(TObject* sender, TScrollCode scrollCode, int& scrollPos);
    // The vertical bar for sbVertical, else the horizontal one.
    virtual IcxControlScrollBar* GetBar(TScrollBarKind kind);
    virtual void InitBars();
    virtual bool IsScrollBarControl(TControl* control);
    // While calculating the bar's data, else the bar itself.
    virtual bool IsScrollBarVisible(TScrollBarKind kind);
    virtual bool IsPointInScrollBars(const TPoint& p);
    virtual void UpdateBounds();
    virtual void UpdateControlState();
    virtual void InvalidateScrollBars();
    virtual void DrawCorner(TcxCanvas* canvas);

protected:
    TObject* hScrollBar_ = nullptr;
    TObject* vScrollBar_ = nullptr;
    TObject* sizeGrip_ = nullptr;

private:
    TcxControl* owner_;
    bool calculating_ = false;
};

// The bars as child windows of the control with a size grip between them.
class TcxControlWindowedScrollBars : public TcxControlCustomScrollBars {
    AE_CLASS(TcxControlWindowedScrollBars, TcxControlCustomScrollBars)
    AE_CONSTRUCTORS(TcxControlWindowedScrollBars, TConstructorArgs<TcxControl*>)
public:
    explicit TcxControlWindowedScrollBars(TcxControl* owner);

    TcxControlScrollBar* HBar() const { return dynamic_cast<TcxControlScrollBar*>(hScrollBar_); }
    TcxControlScrollBar* VBar() const { return dynamic_cast<TcxControlScrollBar*>(vScrollBar_); }
    TcxSizeGrip* Grip() const { return dynamic_cast<TcxSizeGrip*>(sizeGrip_); }

    void BringToFront() override;
    bool CheckBarThickness(TScrollBarKind kind) override;
    void SetSizeGripVisible(bool value) override;
    TObject* CreateScrollBar(TScrollBarKind kind) override;
    TObject* CreateSizeGrip() override;
    void DestroyBars() override;
    void InitBars() override;
    bool IsScrollBarControl(TControl* control) override;
    void UpdateBounds() override;
    void UpdateControlState() override;
    void InvalidateScrollBars() override;

    // Whether a visible bar or the visible grip covers the owner's client
    // point p.
    bool IsPointOnBarWindows(const TPoint& p);

private:
    // The bars and the grip that are visible.
    template <class F>
    void ForEachVisible(F f);
};

// ---------------------------------------------------------------------------
// Child components
// ---------------------------------------------------------------------------

// A component that lives inside a TcxControl and is stored as its child.
class TcxControlChildComponent : public TcxComponent {
    AE_CLASS(TcxControlChildComponent, TcxComponent)
public:
    // The base, then Initialize once the whole object exists.
    explicit TcxControlChildComponent(TComponent* owner);
    // Removed from its control first.
    ~TcxControlChildComponent() override;

    void AfterConstruction() override;

    // A component of class for control: owned by the control's owner when
    // assignOwner, by nobody otherwise; its control set.
    static TcxControlChildComponent* CreateForControl(TClass componentClass, TcxControl* control,
                                                      bool assignOwner);

    TcxControl* Control() const { return control_; }

    TComponent* GetParentComponent() override;
    bool HasParent() override;
    // The base's; a TcxControl parent takes it as a child component.
    void SetParentComponent(TComponent* value) override;

    // Virtual operations, in order.
    virtual bool IsDestroying();
    // Called once the component is made; nothing here.
    virtual void Initialize();
    virtual void SetControl(TcxControl* value);

private:
    TcxControl* control_ = nullptr;
};
