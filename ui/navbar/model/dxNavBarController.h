// The controller of a navigation bar's view: what the bar's mouse input,
// hint requests and size checks mean for the view. The painter makes it
// through the controller class the view names and frees it with itself, so
// a change of view drops the hot and pressed parts; every other piece of
// mouse state (hot and pressed groups and links, mouse positions, the scroll
// buttons' press flags) lives in the bar. Window thread only.
#pragma once

#include "ui/navbar/model/dxNavBarBase.h"

#include "platform/controls/controls.h"
#include "platform/rtl/classes.h"

#include <windows.h>

#include <string>

class TdxCustomNavBar;
class TdxNavBarGroup;
class TdxNavBarGroupViewInfo;
class TdxNavBarItemLink;
class TdxNavBarLinkViewInfo;
class TdxNavBarViewInfo;
struct THintInfo;


// A part of a view that is neither a group caption nor a link, {Kind,
// Index}; (-1, -1) is none. The views that have such parts number them.
struct TdxNavBarHitPart {
    int Kind = -1;
    int Index = -1;
    friend bool operator==(const TdxNavBarHitPart&, const TdxNavBarHitPart&) = default;
};

// The pixels a hint window's rectangle grows by around its measured text,
// and how far right of the hint position it is placed.
inline constexpr int dxNavBarHintTextMargin = 6;
inline constexpr int dxNavBarHintOffsetX = 20;

class TdxNavBarController : public TObject {
    AE_CLASS(TdxNavBarController, TObject)
    AE_CONSTRUCTORS(TdxNavBarController, TConstructorArgs<TdxCustomNavBar*>)
public:
    // No hot or pressed part.
    explicit TdxNavBarController(TdxCustomNavBar* navBar) : navBar_(navBar) {}
    // Clears every weak link to the controller.
    ~TdxNavBarController() override;

    TdxCustomNavBar* NavBar() const { return navBar_; }
    // The bar's current view info; the bar's RequestLayout.
    TdxNavBarViewInfo* GetViewInfo() const;
    void RequestLayout(TdxNavBarLayoutChange change);

    TdxNavBarHitPart HotPart() const { return hotPart_; }
    TdxNavBarHitPart PressedPart() const { return pressedPart_; }
    // A different part is stored and DoSetHotPart (DoSetPressedPart) told;
    // an equal one changes nothing.
    void SetHotPart(const TdxNavBarHitPart& part);
    void SetPressedPart(const TdxNavBarHitPart& part);

    // The link at the selectable position p becomes the bar's hot link and
    // the group whose caption holds p its hot group, each only when it
    // differs from the one held.
    void UpdateHotTrack(TShiftState shift, const TPoint& p);
    // The same at the mouse cursor's position now.
    void UpdateHotTrackAtCursor(TShiftState shift);

    // The bar's answer to the class library's hint request (CM_HINTSHOW):
    // nothing may show during a drag; otherwise the record asks for a
    // TdxNavBarHintWindow (where it asked for the plain hint window), carries
    // its own address as HintData, and its text is what DoShowHint left in
    // the view info's HintText; canShow is whether that text is not empty.
    void ShowHint(THintInfo& hintInfo, bool& canShow);

    // The active group's first visible link one row up or down: the nearest
    // link before (after) the first visible one whose top lies above
    // (below) it; nothing changes when there is none. Both answer whether
    // the bar has an active group view info.
    bool ScrollUp();
    bool ScrollDown();

    // Virtual operations, in order ---------------------------------------------
    // True unless p lies on a scroll button: a click focuses the bar only
    // where this agrees.
    virtual bool CanFocusOnClick(const TPoint& p);
    // A cursor the view shows at the mouse position; nullptr here: the bar
    // shows the cursors of its Cursors option.
    virtual HCURSOR GetCursor();
    // The part at p: none here.
    virtual TdxNavBarHitPart GetPartAtPos(const TPoint& p);
    // A part was clicked: nothing here.
    virtual void DoPartClick(const TdxNavBarHitPart& part);
    // The new bounds of a window-position change that resizes the bar; a
    // view may change the width or height. Nothing here.
    virtual void CheckBounds(int& left, int& top, int& width, int& height);
    // In this order: the link's selection follows the bar's
    // AllowSelectLinks (selected with it, deselected without it); then the
    // item's OnClick alone when it has one, else its action, else the bar's
    // OnLinkClick.
    virtual void DoLinkClick(TdxCustomNavBar* navBar, TdxNavBarItemLink* link);
    // The bar's OnLinkHotTrack and OnLinkPress.
    virtual void DoLinkHotTrack(TdxCustomNavBar* navBar, TdxNavBarItemLink* link);
    virtual void DoLinkPress(TdxCustomNavBar* navBar, TdxNavBarItemLink* link);
    // With the left button: a scroll button at p is pressed, else the group
    // whose caption holds p, else the link at p. Without it: hot tracking
    // at p while something is hot.
    virtual void MouseDown(TMouseButton button, TShiftState shift, const TPoint& p);
    // The part at p becomes hot (clicked when it was the pressed one);
    // without a part, a pressed scroll button is released, else the pressed
    // group or link is clicked when the mouse is still over it.
    virtual void MouseUp(TMouseButton button, TShiftState shift, const TPoint& p);
    // Hot tracking at the bar's last mouse point.
    virtual void MouseMove(TShiftState shift);
    // Nothing here (the bar refreshes its hot tracking itself).
    virtual void MouseLeave();
    // Nothing (false) while the cursor is outside the bar's window. With the
    // scroll bar visible: a control of the program under the cursor with a
    // vertical scroll range of its own takes the wheel (false); otherwise
    // the bar scrolls one line, or one page with Ctrl, whatever the delta.
    // Else the scroll buttons: one step (up for a delta above 0) unless
    // that button is disabled (then false); after a step the link under the
    // mouse becomes hot.
    virtual bool MouseWheel(TShiftState shift, int wheelDelta, const TPoint& mousePos);
    // The hot or pressed part changed: nothing here.
    virtual void DoSetHotPart(const TdxNavBarHitPart& part);
    virtual void DoSetPressedPart(const TdxNavBarHitPart& part);
    // The hint at the record's CursorPos: a group caption's (with
    // ShowGroupsHint), else a selectable link's (with ShowLinksHint).
    virtual void DoShowHint(THintInfo& hintInfo);
    // The view info's HintText and HintRect for the group or link, and the
    // record's CursorRect: the caption's, or the link's bounds.
    virtual void DoShowGroupHint(THintInfo& hintInfo, TdxNavBarGroupViewInfo* groupViewInfo);
    virtual void DoShowLinkHint(THintInfo& hintInfo, TdxNavBarLinkViewInfo* linkViewInfo);
    // The hint's rectangle relative to the hint position: the view info's
    // HintText measured in its HintFont (wrapped, no prefixes) within the
    // larger of the client width and OriginalWidth, grown by 6 to the right
    // and bottom, given to OnCalcGroupHintRect (OnCalcLinkHintRect), then
    // moved 20 pixels to the right.
    virtual TRect CalcGroupHintRect(TdxNavBarGroup* group);
    // The group's (the link's item's) Hint after OnGetGroupHint
    // (OnGetLinkHint), cut to its short part (before the first "|").
    virtual std::wstring GetGroupHintText(TdxNavBarGroup* group);
    virtual TRect CalcLinkHintRect(TdxNavBarItemLink* link);
    virtual std::wstring GetLinkHintText(TdxNavBarItemLink* link);

protected:
    // The view info's HintText measured in its HintFont (wrapped, no
    // prefixes) within the larger of the client width and OriginalWidth,
    // grown by 6 to the right and bottom.
    TRect MeasureHintText();

private:
    // The wheel handed to the window's default handler when the window at
    // cursor is another control of the program with a vertical scroll range.
    bool OfferWheelToControlAt(const POINT& cursor, TShiftState shift, int wheelDelta, const TPoint& mousePos);

    TdxCustomNavBar* navBar_;
    TdxNavBarHitPart hotPart_;
    TdxNavBarHitPart pressedPart_;
};
