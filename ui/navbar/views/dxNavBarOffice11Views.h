// The Office11 looks of the explorer bar of dxNavBarExplorerViews.h:
// - the task pane (view 12), in the task-pane colour set of
//   dxNavBarGraphics.h wherever a style leaves a colour clNone, with the
//   Adv explorer bar's cut caption corners and recoloured bitmap signs;
// - the explorer bar (view 16), with its captions coloured like the
//   navigation pane's group buttons, edge to edge with no space between
//   groups, and the navigation pane's bitmaps for its group-control
//   splitters. The command panel's inner bars use it.
// The unit registers both and the navigation pane (view 13,
// dxNavBarNavigationPane.h). Window thread only.
#pragma once

#include "ui/navbar/views/dxNavBarExplorerViews.h"

// No sign background; the explorer bar's chevrons.
class TdxNavBarOffice11ExplorerBarSignPainter : public TdxNavBarExplorerBarSignPainter {
public:
    static const TdxNavBarCustomSignPainter* Instance();
    void DrawSignBackground(TCanvas* canvas, const TRect& r, TColor foreColor, TColor backColor1, TColor backColor2,
                            TdxNavBarObjectStates state) const override;
};

// The Office11 task pane's sign (view 12): a copy of the collapse sign for an
// expanded group, of the expand sign otherwise, recoloured with
// RecolorOffice11Sign and drawn transparent and unscaled at r's top left.
// The fore colour is not used.
class TdxNavBarOffice11SignPainter : public TdxNavBarExplorerBarSignPainter {
public:
    static const TdxNavBarCustomSignPainter* Instance();
    void DrawSign(TCanvas* canvas, const TRect& r, TColor foreColor, TColor backColor1, TColor backColor2,
                  TdxNavBarObjectStates state) const override;
};

// Recolours a sign in place: its pixel at (0, 0) gives the transparent
// colour; every other pixel that is neither that colour nor black takes a mix
// of backColor1 and backColor2 by its red value, the brightest backColor1 and
// the darkest backColor2. A body of a single red value takes backColor1.
// The bitmap is left transparent in that colour.
void RecolorOffice11Sign(TBitmap* sign, TColor backColor1, TColor backColor2);

class TdxNavBarOffice11ExplorerBarViewInfo : public TdxNavBarExplorerBarViewInfo {
    AE_CLASS(TdxNavBarOffice11ExplorerBarViewInfo, TdxNavBarExplorerBarViewInfo)
    AE_CONSTRUCTORS(TdxNavBarOffice11ExplorerBarViewInfo, TConstructorArgs<TdxNavBarPainter*>)
public:
    using TdxNavBarExplorerBarViewInfo::TdxNavBarExplorerBarViewInfo;

    void GetGroupBorderOffsets(TRect& r) override;  // (0, 0, 0, 0)
    int GetGroupCaptionHeightAddon() override;      // 6
    int GetGroupCaptionImageIndent() override;      // 2
    int GetDefaultSpaceBetweenGroups() override;    // 0
    void GetGroupEdges(TPoint& p) override;         // (0, 0)
    bool IsLinkWholeRectActive() override;          // true

    // The navigation-pane bitmaps.
    void CreateColors() override;
    void RefreshColors() override;
    void ReleaseColors() override;

    // Buttons clNone; group headers clNone and bold; the pane header
    // "Arial" 11 bold (the explorer bar's background, items and disabled
    // items stand).
    void AssignDefaultButtonStyle() override;
    void AssignDefaultGroupHeaderStyle() override;
    void AssignDefaultNavigationPaneHeaderStyle() override;
};

class TdxNavBarOffice11ExplorerBarGroupViewInfo : public TdxNavBarExplorerBarGroupViewInfo {
    AE_CLASS(TdxNavBarOffice11ExplorerBarGroupViewInfo, TdxNavBarExplorerBarGroupViewInfo)
    AE_CONSTRUCTORS(TdxNavBarOffice11ExplorerBarGroupViewInfo,
                    TConstructorArgs<TdxNavBarViewInfo*, TdxNavBarGroup*, bool, bool>)
public:
    using TdxNavBarExplorerBarGroupViewInfo::TdxNavBarExplorerBarGroupViewInfo;

    // Where the caption style leaves a back colour clNone: the navigation
    // pane's button pair, the active pair for the bar's active group (the
    // active-hot pair while hot), the hot pair for another hot group;
    // opaque, vertical.
    AE_NAVBAR_VIEW_FILL_OVERRIDES(Caption)
    // Office11NavPaneBorderColor.
    TColor CaptionBorderColor() override;

private:
    TColor PaneColor(bool second);
};

// A bar in a group control inside a collapsed pane's popup takes the mouse
// over the popup's size grip: crSizeWE there, and a press starts the popup's
// resize instead of reaching a group or link. Elsewhere, and in every other
// bar, the explorer bar's mouse.
class TdxNavBarOffice11ExplorerBarController : public TdxNavBarExplorerBarController {
    AE_CLASS(TdxNavBarOffice11ExplorerBarController, TdxNavBarExplorerBarController)
    AE_CONSTRUCTORS(TdxNavBarOffice11ExplorerBarController, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarExplorerBarController::TdxNavBarExplorerBarController;

    // The grip is hot while the mouse is on it (and on no scroll button);
    // the inherited hover runs only while it is not.
    void MouseMove(TShiftState shift) override;
    HCURSOR GetCursor() override;
    void MouseDown(TMouseButton button, TShiftState shift, const TPoint& p) override;

    bool SizeGripHot() const { return sizeGripHot_; }

private:
    bool sizeGripHot_ = false;
};

class TdxNavBarOffice11ExplorerBarPainter : public TdxNavBarExplorerBarPainter {
    AE_CLASS(TdxNavBarOffice11ExplorerBarPainter, TdxNavBarExplorerBarPainter)
    AE_CONSTRUCTORS(TdxNavBarOffice11ExplorerBarPainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarExplorerBarPainter::TdxNavBarExplorerBarPainter;

    TClass GetViewInfoClass() override;
    TClass GetGroupViewInfoClass() override;
    TClass GetControllerClass() override;
    const TdxNavBarCustomSignPainter* SignPainterClass() override;
    // The splitter drawn as a button in the group's caption values, and
    // the splitter bitmap centred on it (where it starts right of the
    // splitter's left edge).
    void DrawGroupControlSplitter(TdxNavBarGroupViewInfo* groupViewInfo) override;
    // Inside a popup's group control, the popup's size grip over the bar.
    void DrawNavBarControl() override;
};

// The task pane's layout: groups 10 pixels in from the sides and 4 from
// the top, 4 apart, links with margins of 4; the task-pane colour set held
// from construction to destruction.
class TdxNavBarOffice11ViewInfo : public TdxNavBarExplorerBarViewInfo {
    AE_CLASS(TdxNavBarOffice11ViewInfo, TdxNavBarExplorerBarViewInfo)
    AE_CONSTRUCTORS(TdxNavBarOffice11ViewInfo, TConstructorArgs<TdxNavBarPainter*>)
public:
    using TdxNavBarExplorerBarViewInfo::TdxNavBarExplorerBarViewInfo;

    void GetGroupEdges(TPoint& p) override;          // (10, 4)
    int GetDefaultSpaceBetweenGroups() override;     // 4
    void GetLinkMarginsUnscaled(TRect& r) override;  // (4, 4, 4, 4)

    // Where the background style leaves a back colour clNone: the set's
    // background pair, opaque, vertical.
    AE_NAVBAR_VIEW_FILL_OVERRIDES(Bg)

    // Background, group background and headers clNone (the set's colours
    // then), headers 10-point bold in clNone, the active header a copy;
    // items clNone, centred.
    void AssignDefaultBackgroundStyle() override;
    void AssignDefaultGroupBackgroundStyle() override;
    void AssignDefaultGroupHeaderStyle() override;
    void AssignDefaultGroupHeaderActiveStyle() override;
    void AssignDefaultItemStyle() override;

    // The task-pane colour set.
    void CreateColors() override;
    void RefreshColors() override;
    void ReleaseColors() override;
};

class TdxNavBarOffice11GroupViewInfo : public TdxNavBarExplorerBarGroupViewInfo {
    AE_CLASS(TdxNavBarOffice11GroupViewInfo, TdxNavBarExplorerBarGroupViewInfo)
    AE_CONSTRUCTORS(TdxNavBarOffice11GroupViewInfo, TConstructorArgs<TdxNavBarViewInfo*, TdxNavBarGroup*, bool, bool>)
public:
    using TdxNavBarExplorerBarGroupViewInfo::TdxNavBarExplorerBarGroupViewInfo;

    // Where the group's background leaves a back colour clNone: the set's
    // group client pair, opaque, vertical.
    AE_NAVBAR_VIEW_FILL_OVERRIDES(Bg)
    // Where the caption style leaves a back colour clNone: the set's caption
    // pair, opaque, horizontal.
    AE_NAVBAR_VIEW_FILL_OVERRIDES(Caption)
    // With the set's caption colours, the set's border colour.
    TColor BorderColor() override;
    // The caption font's colour unless clNone, else the set's.
    TColor CaptionFontColor() override;
};

class TdxNavBarOffice11LinkViewInfo : public TdxNavBarExplorerBarLinkViewInfo {
    AE_CLASS(TdxNavBarOffice11LinkViewInfo, TdxNavBarExplorerBarLinkViewInfo)
    AE_CONSTRUCTORS(TdxNavBarOffice11LinkViewInfo,
                    TConstructorArgs<TdxNavBarGroupViewInfo*, TdxNavBarItemLink*, bool, bool>)
public:
    using TdxNavBarExplorerBarLinkViewInfo::TdxNavBarExplorerBarLinkViewInfo;

    // The link font's colour unless clNone, else the set's.
    TColor FontColor() override;
};

class TdxNavBarOffice11Painter : public TdxNavBarExplorerBarPainter {
    AE_CLASS(TdxNavBarOffice11Painter, TdxNavBarExplorerBarPainter)
    AE_CONSTRUCTORS(TdxNavBarOffice11Painter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarExplorerBarPainter::TdxNavBarExplorerBarPainter;

    TClass GetViewInfoClass() override;
    TClass GetGroupViewInfoClass() override;
    TClass GetLinkViewInfoClass() override;
    // The Adv explorer bar's caption button.
    const TdxNavBarCustomButtonPainter* ButtonPainterClass() override;
    const TdxNavBarCustomSignPainter* SignPainterClass() override;
};

// The unit's start registers views 12, 16 and 13 with the views factory, its
// end unregisters them, in that order.
void StartNavBarOffice11ViewsUnit();
void FinishNavBarOffice11ViewsUnit();
