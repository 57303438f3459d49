// The tool-box view (5, VSToolBoxView): the flat side bar of
// dxNavBarBaseViews.h in button-face colours, with small-image links only,
// the link scroll buttons in a strip freed at the right of the open group's
// caption and of the caption after it, and link hints drawn in place: the
// hint window lies over the link and shows it hot, widened to its whole
// caption. Window thread only.
#pragma once

#include "ui/navbar/views/dxNavBarBaseViews.h"

// The caption button: its background, then two rings from the first colour,
// sunken when pressed, else raised (the inner ring on the left and top
// only); no line under the open group's caption.
class TdxNavBarVSToolBoxButtonPainter : public TdxNavBarCustomButtonPainter {
public:
    static const TdxNavBarCustomButtonPainter* Instance();
    void DrawButton(TCanvas* canvas, const TRect& r, TPicture* picture, TColor color1, TColor color2,
                    std::uint8_t alpha1, std::uint8_t alpha2, TdxBarStyleGradientMode mode, TColor borderColor,
                    TdxNavBarObjectStates state) const override;
};

// The side bar's one ring, with a second ring: pressed or selected, the
// outer ring darker (sunken); otherwise a light inner ring on the left and
// top.
class TdxNavBarVSToolBoxSelectionPainter : public TdxNavBarBaseSelectionPainter {
public:
    static const TdxNavBarCustomSelectionPainter* Instance();
    void GetColors(TdxNavBarObjectStates state, TColor backColor, TColor& fillColor, TColor& outerLTColor,
                   TColor& outerRBColor, TColor& innerLTColor, TColor& innerRBColor) const override;
};

class TdxNavBarVSToolBoxViewInfo : public TdxNavBarBaseViewInfo {
    AE_CLASS(TdxNavBarVSToolBoxViewInfo, TdxNavBarBaseViewInfo)
    AE_CONSTRUCTORS(TdxNavBarVSToolBoxViewInfo, TConstructorArgs<TdxNavBarPainter*>)
public:
    using TdxNavBarBaseViewInfo::TdxNavBarBaseViewInfo;

    int GetGroupCaptionHeightAddon() override;        // 4
    int GetDefaultSpaceBetweenGroups() override;      // 1
    int GetGroupItemsVertIndent() override;           // 2
    bool CanHasScrollButtonsInGroupCaption() override;  // true
    bool CanHasLargeLinkImages() override;            // false
    bool IsLinkWholeRectActive() override;            // true
    // A square as tall as the open group's caption, 2 pixels right of it
    // (in the strip the caption gave up); empty without groups.
    TRect GetTopScrollButtonRect() override;
    // The same beside the caption after the open group's; after the last
    // group, the top button moved down by the height of the open group's
    // items.
    TRect GetBottomScrollButtonRect() override;

    // Background, group background and headers clBtnFace; header text
    // clBtnText; items clBtnText, centred; disabled items clBtnShadow.
    void AssignDefaultBackgroundStyle() override;
    void AssignDefaultGroupBackgroundStyle() override;
    void AssignDefaultGroupHeaderStyle() override;
    void AssignDefaultItemStyle() override;
    void AssignDefaultItemDisabledStyle() override;

private:
    // The scroll button beside a group's caption.
    static TRect ButtonBesideCaption(TdxNavBarGroupViewInfo* groupViewInfo);
};

class TdxNavBarVSToolBoxLinkViewInfo : public TdxNavBarLinkViewInfo {
    AE_CLASS(TdxNavBarVSToolBoxLinkViewInfo, TdxNavBarLinkViewInfo)
    AE_CONSTRUCTORS(TdxNavBarVSToolBoxLinkViewInfo,
                    TConstructorArgs<TdxNavBarGroupViewInfo*, TdxNavBarItemLink*, bool, bool>)
public:
    using TdxNavBarLinkViewInfo::TdxNavBarLinkViewInfo;

    // The link's bounds less 1 on every side.
    TRect GetSelectionRect() override;
};

// Link hints over the link itself.
class TdxNavBarVSToolBoxController : public TdxNavBarNavigationBarController {
    AE_CLASS(TdxNavBarVSToolBoxController, TdxNavBarNavigationBarController)
    AE_CONSTRUCTORS(TdxNavBarVSToolBoxController, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarNavigationBarController::TdxNavBarNavigationBarController;

    // As inherited, with the hint placed at the bar's client origin, so
    // that the hint rectangle is in client coordinates.
    void DoShowLinkHint(THintInfo& hintInfo, TdxNavBarLinkViewInfo* linkViewInfo) override;
    // The link's selection rectangle, widened to the hint text measured in
    // the hint font (plus 4) when the text is wider than the caption. A link
    // without a view info: as inherited.
    TRect CalcLinkHintRect(TdxNavBarItemLink* link) override;
    // As inherited; an empty hint is the item's caption.
    std::wstring GetLinkHintText(TdxNavBarItemLink* link) override;
};

class TdxNavBarVSToolBoxPainter : public TdxNavBarFlatPainter {
    AE_CLASS(TdxNavBarVSToolBoxPainter, TdxNavBarFlatPainter)
    AE_CONSTRUCTORS(TdxNavBarVSToolBoxPainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarFlatPainter::TdxNavBarFlatPainter;

    TClass GetViewInfoClass() override;
    TClass GetLinkViewInfoClass() override;
    TClass GetControllerClass() override;
    const TdxNavBarCustomButtonPainter* ButtonPainterClass() override;
    const TdxNavBarCustomSelectionPainter* SelectionPainterClass() override;
    // The hot link as the bar shows it hot: its group's background, the hot
    // selection, its image and its caption, moved to the hint's origin and
    // widened to the hint (r). Nothing without a hot link.
    void DrawLinkHint(TCanvas* canvas, const TRect& r) override;
};

// The unit's start registers view 5 with the views factory, its end
// unregisters it.
void StartNavBarVSToolBoxViewsUnit();
void FinishNavBarVSToolBoxViewsUnit();
