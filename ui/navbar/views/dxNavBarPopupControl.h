// The popup of a collapsed navigation pane: a window beside the pane that
// shows the pane's active group at the pane's expanded width in a second,
// inner bar. The inner bar mirrors the group (its links carry, in Data, the
// pane's links they stand for); a click on a link clicks the pane's own link
// and closes the popup, and links rearranged in the popup are written back
// when it closes. The far edge and the inner bar's size grip resize it.
//
// Window thread only.
#pragma once

#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/views/dxNavBarNavigationPane.h"

#include "ui/foundation/popups/cxCustomPopupWindow.h"
#include "ui/foundation/popups/cxDragWindows.h"

#include <memory>

class TdxNavBarPopupControl;

// The popup's layout: its bounds (popup coordinates) around the inner area.
class TdxNavBarPopupControlViewInfo : public TdxNavBarNavigationPaneCustomViewInfo {
    AE_CLASS(TdxNavBarPopupControlViewInfo, TdxNavBarNavigationPaneCustomViewInfo)
    AE_CONSTRUCTORS(TdxNavBarPopupControlViewInfo, TConstructorArgs<TdxNavBarNavigationPaneViewInfo*>)
public:
    explicit TdxNavBarPopupControlViewInfo(TdxNavBarNavigationPaneViewInfo* viewInfo);

    TRect Bounds{};
    // Bounds deflated by the border widths.
    TRect InnerRect();

    // Virtual operations, in order -------------------------------------------
    // Bounds for an inner width: the borders around the active group's
    // height with its links (no caption); the full GetMaxHeight when the
    // group shows a group control or the height would exceed it.
    virtual void Calculate(int width);
    // The popup's top left on the screen: beside the pane on the side it
    // expands to, one pixel above the header's bottom; the right-hand
    // popup overlaps the pane's last border column.
    virtual void GetPopupPosition(TPoint& p);
    // (2, 2, 2, 2).
    virtual void GetBorderWidths(TRect& r);
    // The pane's client height less twice its header height.
    virtual int GetMaxHeight();
    // The borders around the pane's minimum expanded width.
    virtual int GetMinWidth();
    // Whether popup x lies in the border of the edge that resizes: the left
    // one for a right-aligned pane, else the right one.
    virtual bool IsSizingEdge(int x);
};

// The inner bar: a navigation pane without header and overflow panel whose
// painter gives it the popup's controller and a size grip.
class TdxNavBarPopupInnerControl : public TdxNavBar {
    AE_CLASS(TdxNavBarPopupInnerControl, TdxNavBar)
public:
    explicit TdxNavBarPopupInnerControl(TdxNavBarPopupControl* popupControl);

    TdxCustomNavBar* GetOwnerNavBar() override { return ownerNavBar_; }
    TdxNavBarPopupControl* PopupControl() const { return popupControl_; }
    // The size grip of the bar's view info, its painter's grip, and the
    // popup's StartResize.
    TRect PopupSizeGripRect() override;
    void DrawPopupSizeGrip(TCanvas* canvas, const TRect& r) override;
    void StartPopupResize(TControl* sender, TMouseButton button, const TPoint& p, TShiftState shift) override;
    // The pane's link shown at p (the pane's client coordinates), or
    // nullptr.
    TdxNavBarItemLink* LinkAtPoint(const TPoint& p) override;

private:
    TdxNavBarPopupControl* popupControl_;
    TdxCustomNavBar* ownerNavBar_;
};

// The inner bar's mouse: links act on the pane's links; the size grip
// resizes the popup.
class TdxNavBarPopupInnerControlController : public TdxNavBarNavigationPaneController {
    AE_CLASS(TdxNavBarPopupInnerControlController, TdxNavBarNavigationPaneController)
    AE_CONSTRUCTORS(TdxNavBarPopupInnerControlController, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarNavigationPaneController::TdxNavBarNavigationPaneController;

    // The popup's link selected, the popup closed, then the pane's link
    // clicked on the pane.
    void DoLinkClick(TdxCustomNavBar* navBar, TdxNavBarItemLink* link) override;
    void DoLinkHotTrack(TdxCustomNavBar* navBar, TdxNavBarItemLink* link) override;
    void DoLinkPress(TdxCustomNavBar* navBar, TdxNavBarItemLink* link) override;
    // Over the size grip (and on no scroll button) the grip is hot and the
    // rest of the hover is skipped.
    void MouseMove(TShiftState shift) override;
    HCURSOR GetCursor() override;
    // A press on the hot grip starts the popup's resize.
    void MouseDown(TMouseButton button, TShiftState shift, const TPoint& p) override;

    bool SizeGripHot() const { return sizeGripHot_; }

private:
    TdxNavBarPopupInnerControl* Inner() const;
    bool sizeGripHot_ = false;
};

class TdxNavBarPopupControl : public TcxCustomPopupWindow {
    AE_CLASS(TdxNavBarPopupControl, TcxCustomPopupWindow)
public:
    explicit TdxNavBarPopupControl(TdxCustomNavBar* navBar);
    ~TdxNavBarPopupControl() override;
    // Frees the inner bar, then the popup's own clean-up.
    void BeforeDestruction() override;

    TdxCustomNavBar* OwnerNavBar() const { return ownerNavBar_; }
    TdxNavBarPopupInnerControl* InnerControl() const { return innerControl_; }
    // The inner bar's width; the pane's OriginalWidth at first.
    int PopupWidth() const { return popupWidth_; }
    // Made by ShowPopup, freed by ClosePopup.
    TdxNavBarPopupControlViewInfo* ViewInfo() const { return viewInfo_.get(); }
    bool Sizing() const { return sizing_; }
    TcxSizeFrame* SizeFrame() const { return sizeFrame_.get(); }

    // The popup view info made, then the inherited modal opening.
    void ShowPopup(TWinControl* focusedControl) override;
    // The inner bar written back to the pane, a resize cancelled, the view
    // info freed, then the inherited closing.
    void ClosePopup() override;
    // The click that closes the popup from outside goes no further.
    bool EatsClosingClick(HWND wnd, UINT msg, const MOUSEHOOKSTRUCT* mouseData, TShiftState shift) override;
    // A resize by the edge or a grip: sender's client point p starts it.
    void StartResize(TControl* sender, TMouseButton button, const TPoint& p, TShiftState shift);
    // The size frame's bounds applied: the popup width grows by the change
    // (and becomes the pane's OriginalWidth with AdjustWidthByPopup).
    void SetPopupBounds(int left, int top, int width, int height);

    void InitPopup() override;
    void CalculateSize() override;
    void CalculatePosition(TPoint& p) override;
    void DoShowed() override;

protected:
    void Paint() override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    // Algorithms of the synchronisation with the pane.
    void SyncFromOwner();
    void WriteBackToOwner();
    void StepResize(int x);
    void EndResize(bool apply);

    int sizingOffset_ = 0;
    TdxCustomNavBar* ownerNavBar_;
    int popupWidth_ = 0;
    TdxNavBarPopupInnerControl* innerControl_ = nullptr;
    bool sizing_ = false;
    bool sizingCursor_ = false;
    std::unique_ptr<TcxSizeFrame, TObjectFree> sizeFrame_;
    std::unique_ptr<TdxNavBarPopupControlViewInfo, TObjectFree> viewInfo_;
};
