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
class TdxNavBarGroup;
class TdxNavBarGroupViewInfo;
class TdxNavBarItemLink;
class TdxNavBarLinkViewInfo;
class TdxNavBarViewInfo;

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
    // then the bar checks its collapse state.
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
    // The whole control: the bar's OnCustomDrawBackground, and DrawBackground
    // unless the handler drew it.
    virtual void DrawNavBarControl();
    // Nothing here.
    virtual void DrawBackground();
    // A group control that uses the view's style (TdxNavBarGroupControl::
    // UseStyle) is drawn over r on canvas, with the view info of its group.
    // Nothing here.
    virtual void DrawGroupControl(TCanvas* canvas, const TRect& r, TdxNavBarGroupViewInfo* groupViewInfo);
    // 0 here, 1 for the explorer-bar views, 2 for the side-bar views.
    virtual int GetViewFamily();

private:
    bool needRecreateViewInfo_ = true;
    bool needRecalculateViewInfo_ = true;
    TdxNavBarViewInfo* viewInfo_ = nullptr;
    TdxNavBarController* controller_ = nullptr;
};
