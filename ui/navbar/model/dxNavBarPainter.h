// The painter of a navigation bar's view: the base of every view. A view is
// a painter class registered under a view ID (core/dxNavBarViewsFactory.h);
// the painter names the classes of the view's view info and controller,
// owns one of each, keeps the view info current and paints the control in
// a fixed sequence of draw steps, each a virtual operation.
//
// A painter is made through its class reference (New with the bar), so that
// its view info and controller are made after the whole painter exists
// (AfterConstruction) and come from the classes the view names. Window
// thread only.
#pragma once

#include "ui/navbar/model/dxNavBarBase.h"

#include "ui/foundation/graphics/cxCanvas.h"

#include "platform/rtl/classes.h"

#include <windows.h>

class TdxNavBarController;
class TdxNavBarHintWindow;
class TdxNavBarGroup;
class TdxNavBarGroupViewInfo;
class TdxNavBarItemLink;
class TdxNavBarLinkViewInfo;
class TdxNavBarViewInfo;
class TdxNavBarScrollBar;
class TcxControlScrollBarHelper;
class TcxLookAndFeel;
class TCanvas;

class TdxNavBarPainter : public TdxNavBarPersistent, public IInterface {
    AE_CLASS(TdxNavBarPainter, TdxNavBarPersistent)
    AE_CONSTRUCTORS(TdxNavBarPainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    // Both marks set: the first check makes the view info's layout.
    explicit TdxNavBarPainter(TdxCustomNavBar* navBar);
    // The controller, then the view info.
    ~TdxNavBarPainter() override;
    // The view info (CreateViewInfo) and the controller (an instance of
    // GetControllerClass for the bar).
    void AfterConstruction() override;
    // From another painter nothing is copied; any other source raises the
    // assignment error.
    void Assign(TPersistent* source) override;

    // IInterface, without reference counting: the bar frees the painter.
    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    TdxNavBarViewInfo* ViewInfo() const { return viewInfo_; }
    TdxNavBarController* Controller() const { return controller_; }

    // The layout marks ----------------------------------------------------------
    bool NeedRecreateViewInfo() const { return needRecreateViewInfo_; }
    bool NeedRecalculateViewInfo() const { return needRecalculateViewInfo_; }
    // lcRebuild marks the view info for re-creation, lcRecalculate for a new
    // layout, lcRepaint nothing.
    void RequestChange(TdxNavBarLayoutChange change);
    // Neither mark is set.
    bool IsViewInfoValid() const { return !needRecreateViewInfo_ && !needRecalculateViewInfo_; }
    // Carries the marks out, unless the bar's update bracket is open or it has
    // no window: inside a bracket of its own, a re-creation (the view info's
    // CreateInfo, which implies a new layout) and a new layout (Calculate);
    // then, after a new layout, the bar's focused object that can no longer
    // take the focus gives it up, and the bar checks its collapse state.
    void CheckViewInfo();

    // Drawing ---------------------------------------------------------------------
    // DrawNavBarControl while the bar's update bracket is closed.
    void Paint();
    // The canvas the bar paints on, its wrapper and its DC.
    TCanvas* Canvas() const;
    TcxCanvas* cxCanvas() const;
    HDC DC() const { return Canvas()->Handle(); }

    // Virtual operations, in order ------------------------------------------------
    // 0 in every view.
    virtual int GetPainterFlags();
    // True makes a theme change give the bar a new painter of the same view;
    // False only refreshes the view info's colours. False here.
    virtual bool NeedRecreateOnThemeChanged();
    // An instance of GetViewInfoClass for this painter.
    virtual TdxNavBarViewInfo* CreateViewInfo();
    // Instances of GetGroupViewInfoClass and GetLinkViewInfoClass.
    virtual TdxNavBarGroupViewInfo* CreateGroupViewInfo(TdxNavBarViewInfo* viewInfo, TdxNavBarGroup* group,
                                                        bool captionVisible, bool itemsVisible);
    virtual TdxNavBarLinkViewInfo* CreateLinkViewInfo(TdxNavBarGroupViewInfo* groupViewInfo, TdxNavBarItemLink* link,
                                                      bool captionVisible, bool imageVisible);
    // TdxNavBarViewInfo here; a class with a (TdxNavBarPainter*) virtual
    // constructor.
    virtual TClass GetViewInfoClass();
    // TdxNavBarGroupViewInfo and TdxNavBarLinkViewInfo here; classes with
    // the virtual constructors of those two.
    virtual TClass GetGroupViewInfoClass();
    virtual TClass GetLinkViewInfoClass();
    // TdxNavBarController here; a class with a (TdxCustomNavBar*) virtual
    // constructor.
    virtual TClass GetControllerClass();
    // True for the explorer-bar views. False here.
    virtual bool IsExplorerStyle();
    // The helper that draws and drives the bar's scroll bar: an instance of
    // GetScrollBarHelperClass owned by scrollBar (TcxControlScrollBarHelper
    // here). A view that paints its scroll bar another way answers another
    // class, and the scroll bar then makes a new helper.
    virtual TcxControlScrollBarHelper* CreateScrollBarHelper(TdxNavBarScrollBar* scrollBar);
    virtual TClass GetScrollBarHelperClass();
    // The scroll bar's look for a view outside the scroll bar's own table
    // of views. Nothing here.
    virtual void InitScrollBarLookAndFeel(TcxLookAndFeel* lookAndFeel);
    // The hint's look over r on canvas, with the view info's HintText and
    // hint style. Nothing here.
    virtual void DoDrawHint(TCanvas* canvas, const TRect& r);

    // Draw steps. Each step that a custom-draw event of the bar precedes runs
    // only when the event is not assigned or leaves handled false. Steps
    // that say nothing here are empty in this class; views fill them.
    //
    // The whole control: OnCustomDrawBackground, unless handled
    // DrawBackground; then DrawGroup for every group view info whose bounds
    // meet the canvas's clip region, in order; DrawScrollButtons; the two
    // drop-target steps.
    virtual void DrawNavBarControl();
    virtual void DrawBackground();
    // DrawGroupClient; with the caption visible OnCustomDrawGroupCaption,
    // unless handled DrawGroupCaption; then, handled or not, the focus frame
    // and the design mark of the group.
    virtual void DrawGroup(TdxNavBarGroupViewInfo* groupViewInfo);
    virtual void DrawGroupBackground(TdxNavBarGroupViewInfo* groupViewInfo);
    virtual void DrawGroupBorder(TdxNavBarGroupViewInfo* groupViewInfo);
    // The button, the text, the image (when visible) and the sign (when
    // visible).
    virtual void DrawGroupCaption(TdxNavBarGroupViewInfo* groupViewInfo);
    virtual void DrawGroupCaptionButton(TdxNavBarGroupViewInfo* groupViewInfo);
    // The group's caption in its caption font and colour, transparent, into
    // CaptionTextRect with the group's DrawText flags.
    virtual void DrawGroupCaptionText(TdxNavBarGroupViewInfo* groupViewInfo);
    virtual void DrawGroupCaptionImage(TdxNavBarGroupViewInfo* groupViewInfo);
    virtual void DrawGroupCaptionSign(TdxNavBarGroupViewInfo* groupViewInfo);
    // A group control that uses the view's style (TdxNavBarGroupControl::
    // UseStyle) is drawn over r on canvas, with the view info of its group.
    // Nothing here.
    virtual void DrawGroupControl(TCanvas* canvas, const TRect& r, TdxNavBarGroupViewInfo* groupViewInfo);
    // The design-time mark in DesignRect (empty outside design mode).
    virtual void DrawGroupDesignRect(TdxNavBarGroupViewInfo* groupViewInfo);
    // Inside the group's items rectangle (the clip region is restored
    // afterwards, also when a link's drawing raises): every link whose top
    // lies within the items rectangle, bottom edge included, drawn by its
    // item (TdxNavBarItem::PaintLink, which calls DrawLink).
    virtual void DrawGroupItems(TdxNavBarGroupViewInfo* groupViewInfo);
    // DrawFocusRect of FocusRect (empty unless focused) in the caption's
    // font colour.
    virtual void DrawGroupFocusRect(TdxNavBarGroupViewInfo* groupViewInfo);
    // OnCustomDrawLink; unless handled the selection, the image (with a list
    // that holds the link's index and the image visible) and the caption;
    // then, handled or not, the focus frame and the design mark.
    virtual void DrawLink(TdxNavBarLinkViewInfo* linkViewInfo);
    // The item's caption in the link's font and colour into CaptionRect with
    // the link's DrawText flags and an ellipsis at the end.
    virtual void DrawLinkCaption(TdxNavBarLinkViewInfo* linkViewInfo);
    virtual void DrawLinkDesignRect(TdxNavBarLinkViewInfo* linkViewInfo);
    virtual void DrawLinkFocusRect(TdxNavBarLinkViewInfo* linkViewInfo);
    virtual void DrawLinkImage(TdxNavBarLinkViewInfo* linkViewInfo);
    virtual void DrawLinkSelection(TdxNavBarLinkViewInfo* linkViewInfo);
    // OnCustomDrawGroupClientBackground, unless handled the background and
    // (with border offsets) the border; then, unless the group shows its
    // control, OnCustomDrawGroupClientForeground, unless handled the items.
    virtual void DrawGroupClient(TdxNavBarGroupViewInfo* groupViewInfo);
    // The link's separator rectangle filled in its separator colour.
    virtual void DrawSeparator(TdxNavBarLinkViewInfo* linkViewInfo);
    // Each visible scroll button: its custom-draw event, unless handled its
    // draw step.
    virtual void DrawScrollButtons();
    virtual void DrawBottomScrollButton();
    virtual void DrawTopScrollButton();
    // The marks of a drag in progress; nothing here.
    virtual void DrawDropTargetGroupSelection();
    virtual void DrawDropTargetLinkSelection();
    // The whole hint window: with a hot group its hint (DrawGroupHint),
    // else with a hot link its hint (DrawLinkHint), else DoDrawHint; over
    // the window's client rectangle on its canvas.
    virtual void DrawHintWindow(TdxNavBarHintWindow* hintWindow);
    // OnCustomDrawGroupHint (OnCustomDrawLinkHint) with the hot group (link)
    // and the view info's HintText; unless handled DoDrawHint.
    virtual void DrawGroupHint(TCanvas* canvas, const TRect& r);
    virtual void DrawLinkHint(TCanvas* canvas, const TRect& r);
    // 0 here, 1 for the explorer-bar views, 2 for the side-bar views.
    virtual int GetViewFamily();

    // A dotted one-pixel frame one pixel inside r: on the four edges of r
    // deflated by 1, every pixel whose x + y is odd takes color, the others
    // are left as they are. Nothing for an empty r.
    void DrawFocusRect(const TRect& r, TColor color);

private:
    bool needRecreateViewInfo_ = true;
    bool needRecalculateViewInfo_ = true;
    TdxNavBarViewInfo* viewInfo_ = nullptr;
    TdxNavBarController* controller_ = nullptr;
};
