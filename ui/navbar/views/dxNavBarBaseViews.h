// The side-bar views: one group open at a time, its caption, its links (or
// its group control) and, below them, the captions of the groups after it
// docked to the bottom of the control; the captions of the groups before it
// stack at the top. Links that do not fit scroll with two buttons inside the
// open group.
//
// Two views register here, BaseView (0: 3-D caption buttons with a
// two-ring frame, a black line under the open group's caption, triangle
// scroll buttons, a one-ring link selection) and FlatView (1: the same with
// the flat caption frame); the other side-bar views derive from their
// classes. Window thread only.
#pragma once

#include "ui/navbar/model/dxNavBarController.h"
#include "ui/navbar/views/dxNavBarElementPainters.h"

// The caption button's frame: two rings, each with its left/top and
// right/bottom colours (clNone: that pair is not drawn).
struct TdxNavBarButtonFrame {
    TColor OuterLeftTop = clNone;
    TColor OuterRightBottom = clNone;
    TColor InnerLeftTop = clNone;
    TColor InnerRightBottom = clNone;
};

// A caption button of the side-bar views: the button background, the frame
// that GetFrame gives for the state (from the button's first colour), and,
// for the open group's caption (sActive), a black line along the bottom row
// in every state.
class TdxNavBarFramedButtonPainter : public TdxNavBarCustomButtonPainter {
public:
    void DrawButton(TCanvas* canvas, const TRect& r, TPicture* picture, TColor color1, TColor color2,
                    std::uint8_t alpha1, std::uint8_t alpha2, TdxBarStyleGradientMode mode, TColor borderColor,
                    TdxNavBarObjectStates state) const override;
    virtual TdxNavBarButtonFrame GetFrame(TColor color, TdxNavBarObjectStates state) const = 0;
};

// Pressed: a dark double ring; otherwise (hot or not) raised.
class TdxNavBarBaseButtonPainter : public TdxNavBarFramedButtonPainter {
public:
    static const TdxNavBarCustomButtonPainter* Instance();
    TdxNavBarButtonFrame GetFrame(TColor color, TdxNavBarObjectStates state) const override;
};

// Pressed: sunken, inner ring on the left and top only; hot: raised, inner
// ring on the right and bottom only; otherwise a single light-over-dark
// ring.
class TdxNavBarFlatButtonPainter : public TdxNavBarFramedButtonPainter {
public:
    static const TdxNavBarCustomButtonPainter* Instance();
    TdxNavBarButtonFrame GetFrame(TColor color, TdxNavBarObjectStates state) const override;
};

// The scroll buttons: the view's button without a picture, then a filled
// triangle pointing up or down, black, clGrayText when disabled.
class TdxNavBarBaseScrollButtonsPainter : public TdxNavBarCustomScrollButtonsPainter {
public:
    static const TdxNavBarCustomScrollButtonsPainter* Instance();
    void DrawBottomButton(TCanvas* canvas, const TRect& r, const TdxNavBarCustomButtonPainter* buttonPainter,
                          TColor color1, TColor color2, std::uint8_t alpha1, std::uint8_t alpha2,
                          TdxBarStyleGradientMode mode, TColor borderColor,
                          TdxNavBarObjectStates state) const override;
    void DrawTopButton(TCanvas* canvas, const TRect& r, const TdxNavBarCustomButtonPainter* buttonPainter,
                       TColor color1, TColor color2, std::uint8_t alpha1, std::uint8_t alpha2,
                       TdxBarStyleGradientMode mode, TColor borderColor, TdxNavBarObjectStates state) const override;
    // The triangle's three points (apex first) in r, in integer arithmetic.
    static void GetArrowPoints(const TRect& r, bool down, TPoint (&points)[3]);
};

// One ring from the group's background colour: sunken when pressed or
// selected, else raised.
class TdxNavBarBaseSelectionPainter : public TdxNavBarCustomSelectionPainter {
public:
    static const TdxNavBarCustomSelectionPainter* Instance();
    void GetColors(TdxNavBarObjectStates state, TColor backColor, TColor& fillColor, TColor& outerLTColor,
                   TColor& outerRBColor, TColor& innerLTColor, TColor& innerRBColor) const override;
};

// The side-bar layout.
class TdxNavBarBaseViewInfo : public TdxNavBarViewInfo {
    AE_CLASS(TdxNavBarBaseViewInfo, TdxNavBarViewInfo)
    AE_CONSTRUCTORS(TdxNavBarBaseViewInfo, TConstructorArgs<TdxNavBarPainter*>)
public:
    using TdxNavBarViewInfo::TdxNavBarViewInfo;

    // The groups after the open one move down so that the last ends at the
    // control's bottom, the open group's items area growing to fill the
    // gap; when the groups are taller than the control the open group keeps
    // GetActiveGroupMinClientHeight and the groups below it run past the
    // bottom edge. Then the scroll buttons.
    void AdjustGroupsLayout() override;
    // The open group is the bar's active group.
    bool IsGroupExpanded(TdxNavBarGroup* group) override;
    // Opens group unless it is open already (then nothing, not even the
    // designer's notice).
    void ExpandGroup(TdxNavBarGroup* group) override;
    // Nothing: a group closes only by opening another.
    void CollapseGroup(TdxNavBarGroup* group) override;
    // Opens the link's group and scrolls the link into the items area: as
    // the top visible link when top is asked for, when it lies at or above
    // the area's top or is taller than the area; otherwise one link at a
    // time until its bottom is inside.
    void MakeLinkVisible(TdxNavBarItemLink* link, bool top) override;
    // Opens the group; the two flags are not used.
    void MakeGroupVisible(TdxNavBarGroup* group, bool expandGroup, bool top) override;

    // The smallest height the open group's items area keeps: 0 without an
    // open group; the MinHeight of its group control when it shows one with
    // a MinHeight; else room for both scroll buttons (2 x height + 3 x
    // indent), or the top visible link with the items indent when that is
    // taller.
    virtual int GetActiveGroupMinClientHeight();

protected:
    // Default styles the Office and XP side bars share: a group header in
    // one back colour with its text centred in textColor; items centred in
    // clBtnText; disabled items a copy of the items in clBtnShadow.
    void AssignCentredHeaderStyle(TColor backColor, TColor textColor);
    void AssignButtonTextItemStyle();
    void AssignButtonShadowItemDisabledStyle();
};

// The side-bar views' controller, a class of its own so that they and the
// navigation pane share a type.
class TdxNavBarNavigationBarController : public TdxNavBarController {
    AE_CLASS(TdxNavBarNavigationBarController, TdxNavBarController)
    AE_CONSTRUCTORS(TdxNavBarNavigationBarController, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarController::TdxNavBarController;
};

class TdxNavBarBasePainter : public TdxNavBarElementPainter {
    AE_CLASS(TdxNavBarBasePainter, TdxNavBarElementPainter)
    AE_CONSTRUCTORS(TdxNavBarBasePainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarElementPainter::TdxNavBarElementPainter;

    TClass GetViewInfoClass() override;
    TClass GetControllerClass() override;
    // 2: the side-bar family.
    int GetViewFamily() override;
    const TdxNavBarCustomButtonPainter* ButtonPainterClass() override;
    const TdxNavBarCustomScrollButtonsPainter* ScrollButtonsPainterClass() override;
    const TdxNavBarCustomSelectionPainter* SelectionPainterClass() override;
};

class TdxNavBarFlatPainter : public TdxNavBarBasePainter {
    AE_CLASS(TdxNavBarFlatPainter, TdxNavBarBasePainter)
    AE_CONSTRUCTORS(TdxNavBarFlatPainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarBasePainter::TdxNavBarBasePainter;

    const TdxNavBarCustomButtonPainter* ButtonPainterClass() override;
};

// The unit's start registers views 0 and 1 with the views factory, its end
// unregisters them, in that order.
void StartNavBarBaseViewsUnit();
void FinishNavBarBaseViewsUnit();
