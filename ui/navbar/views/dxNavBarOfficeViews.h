// The Office side-bar views: flat button-face colours and framed caption
// buttons. Office1View (2), Office2View (3: the ultra-flat link selection)
// and Office3View (4: a link is hit and selected over its whole rectangle,
// large-image links get more room, and hot and pressed link text turns
// clHighlightText on a white button face). Office3View is the base of the
// navigation pane. Window thread only.
#pragma once

#include "ui/navbar/views/dxNavBarBaseViews.h"

// Pressed: sunken with an inner ring on the left and top; hot: raised with
// both inner sides; otherwise one raised ring.
class TdxNavBarOfficeButtonPainter : public TdxNavBarFramedButtonPainter {
public:
    static const TdxNavBarCustomButtonPainter* Instance();
    TdxNavBarButtonFrame GetFrame(TColor color, TdxNavBarObjectStates state) const override;
};

class TdxNavBarOffice1ViewInfo : public TdxNavBarBaseViewInfo {
    AE_CLASS(TdxNavBarOffice1ViewInfo, TdxNavBarBaseViewInfo)
    AE_CONSTRUCTORS(TdxNavBarOffice1ViewInfo, TConstructorArgs<TdxNavBarPainter*>)
public:
    using TdxNavBarBaseViewInfo::TdxNavBarBaseViewInfo;

    // 8.
    int GetGroupCaptionHeightAddon() override;
    // 1.
    int GetDefaultSpaceBetweenGroups() override;
    // Background, group background and group header in clBtnFace; the
    // header's text clBtnText and centred; items in clBtnText, centred;
    // disabled items a copy of those in clBtnShadow.
    void AssignDefaultBackgroundStyle() override;
    void AssignDefaultGroupBackgroundStyle() override;
    void AssignDefaultGroupHeaderStyle() override;
    void AssignDefaultItemStyle() override;
    void AssignDefaultItemDisabledStyle() override;
};

class TdxNavBarOffice3ViewInfo : public TdxNavBarOffice1ViewInfo {
    AE_CLASS(TdxNavBarOffice3ViewInfo, TdxNavBarOffice1ViewInfo)
    AE_CONSTRUCTORS(TdxNavBarOffice3ViewInfo, TConstructorArgs<TdxNavBarPainter*>)
public:
    using TdxNavBarOffice1ViewInfo::TdxNavBarOffice1ViewInfo;

    // 16.
    int GetLargeLinkVertSpacing() override;
    // True.
    bool IsLinkWholeRectActive() override;
    // Copies of the item style; on a pure white button face their text is
    // clHighlightText.
    void AssignDefaultItemHotTrackedStyle() override;
    void AssignDefaultItemPressedStyle() override;
};

class TdxNavBarOffice3LinkViewInfo : public TdxNavBarLinkViewInfo {
    AE_CLASS(TdxNavBarOffice3LinkViewInfo, TdxNavBarLinkViewInfo)
    AE_CONSTRUCTORS(TdxNavBarOffice3LinkViewInfo,
                    TConstructorArgs<TdxNavBarGroupViewInfo*, TdxNavBarItemLink*, bool, bool>)
public:
    using TdxNavBarLinkViewInfo::TdxNavBarLinkViewInfo;

    // The link's bounds less one pixel on every side.
    TRect GetSelectionRect() override;
};

class TdxNavBarOffice1Painter : public TdxNavBarBasePainter {
    AE_CLASS(TdxNavBarOffice1Painter, TdxNavBarBasePainter)
    AE_CONSTRUCTORS(TdxNavBarOffice1Painter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarBasePainter::TdxNavBarBasePainter;

    TClass GetViewInfoClass() override;
    const TdxNavBarCustomButtonPainter* ButtonPainterClass() override;
};

class TdxNavBarOffice2Painter : public TdxNavBarOffice1Painter {
    AE_CLASS(TdxNavBarOffice2Painter, TdxNavBarOffice1Painter)
    AE_CONSTRUCTORS(TdxNavBarOffice2Painter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarOffice1Painter::TdxNavBarOffice1Painter;

    const TdxNavBarCustomSelectionPainter* SelectionPainterClass() override;
};

class TdxNavBarOffice3Painter : public TdxNavBarOffice2Painter {
    AE_CLASS(TdxNavBarOffice3Painter, TdxNavBarOffice2Painter)
    AE_CONSTRUCTORS(TdxNavBarOffice3Painter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarOffice2Painter::TdxNavBarOffice2Painter;

    TClass GetViewInfoClass() override;
    TClass GetLinkViewInfoClass() override;
};

// The unit's start registers views 2, 3 and 4 with the views factory, its
// end unregisters them, in that order.
void StartNavBarOfficeViewsUnit();
void FinishNavBarOfficeViewsUnit();
