// The Vista explorer bar (view 19): an explorer bar drawn from the stored
// skin "Vista" while visual styles are on, and in plain system colours
// otherwise, with "Segoe UI" text. Its painter helper answers the skin's
// background, group header and item only while visual styles are on; drop
// marks and separators keep the explorer bar's own drawing. Window thread
// only.
#pragma once

#include "ui/navbar/views/dxNavBarSkinBasedExplorerBar.h"

class TdxNavBarVistaPainterHelper : public TdxNavBarSkinBasedPainterHelper {
    AE_CLASS(TdxNavBarVistaPainterHelper, TdxNavBarSkinBasedPainterHelper)
    AE_CONSTRUCTORS(TdxNavBarVistaPainterHelper, TConstructorArgs<std::wstring>)
public:
    using TdxNavBarSkinBasedPainterHelper::TdxNavBarSkinBasedPainterHelper;

    TdxSkinElement* NavBarBackground() override;
    TdxSkinElement* NavBarDragDropItemTarget() override;
    TdxSkinElement* NavBarGroupHeader() override;
    TdxSkinElement* NavBarItem() override;
    TdxSkinElement* NavBarSeparator() override;
};

// A caption button: r filled with the first colour, nothing else.
class TdxNavBarVistaExplorerBarButtonPainter : public TdxNavBarCustomButtonPainter {
public:
    static const TdxNavBarCustomButtonPainter* Instance();
    void DrawButton(TCanvas* canvas, const TRect& r, TPicture* picture, TColor color1, TColor color2,
                    std::uint8_t alpha1, std::uint8_t alpha2, TdxBarStyleGradientMode mode, TColor borderColor,
                    TdxNavBarObjectStates state) const override;
};

// A hot, pressed or selected link filled clActiveCaption, without a frame.
class TdxNavBarVistaExplorerBarSelectionPainter : public TdxNavBarCustomSelectionPainter {
public:
    static const TdxNavBarCustomSelectionPainter* Instance();
    void GetColors(TdxNavBarObjectStates state, TColor backColor, TColor& fillColor, TColor& outerLTColor,
                   TColor& outerRBColor, TColor& innerLTColor, TColor& innerRBColor) const override;
};

class TdxNavBarVistaExplorerBarViewInfo : public TdxNavBarExplorerBarViewInfo {
    AE_CLASS(TdxNavBarVistaExplorerBarViewInfo, TdxNavBarExplorerBarViewInfo)
    AE_CONSTRUCTORS(TdxNavBarVistaExplorerBarViewInfo, TConstructorArgs<TdxNavBarPainter*>)
public:
    using TdxNavBarExplorerBarViewInfo::TdxNavBarExplorerBarViewInfo;

    void GetGroupBorderOffsets(TRect& r) override;  // (0, 0, 0, 0)
    int GetGroupCaptionHeightAddon() override;      // 9
    int GetGroupCaptionImageIndent() override;      // 2
    int GetDefaultSpaceBetweenGroups() override;    // 0
    // (1, 1) while visual styles are on, else (0, 0).
    void GetGroupEdges(TPoint& p) override;
    bool IsLinkWholeRectActive() override;  // true
    // The explorer bar's hot and pressed items without the underline.
    void AssignDefaultItemHotTrackedStyle() override;
    void AssignDefaultItemPressedStyle() override;
    void GetLinkMarginsUnscaled(TRect& r) override;  // (7, 4, 9, 4)
};

class TdxNavBarVistaExplorerBarGroupViewInfo : public TdxNavBarExplorerBarGroupViewInfo {
    AE_CLASS(TdxNavBarVistaExplorerBarGroupViewInfo, TdxNavBarExplorerBarGroupViewInfo)
    AE_CONSTRUCTORS(TdxNavBarVistaExplorerBarGroupViewInfo,
                    TConstructorArgs<TdxNavBarViewInfo*, TdxNavBarGroup*, bool, bool>)
public:
    using TdxNavBarExplorerBarGroupViewInfo::TdxNavBarExplorerBarGroupViewInfo;

    // clWindow; clActiveCaption while hot or selected, clHotLight while
    // pressed. Both colours alike.
    TColor CaptionBackColor() override;
    TColor CaptionBackColor2() override;
    // The inherited font, not bold, named "Segoe UI".
    TFont* CaptionFont() override;
    // Without visual styles clHighlightText while hot, pressed or selected,
    // else clWindowText; with them the group header element's text colour
    // (inherited without the element).
    TColor CaptionFontColor() override;
    // 4.
    int GetSplitterHeight() override;
};

class TdxNavBarVistaExplorerBarLinkViewInfo : public TdxNavBarSkinBasedExplorerBarLinkViewInfo {
    AE_CLASS(TdxNavBarVistaExplorerBarLinkViewInfo, TdxNavBarSkinBasedExplorerBarLinkViewInfo)
    AE_CONSTRUCTORS(TdxNavBarVistaExplorerBarLinkViewInfo,
                    TConstructorArgs<TdxNavBarGroupViewInfo*, TdxNavBarItemLink*, bool, bool>)
public:
    using TdxNavBarSkinBasedExplorerBarLinkViewInfo::TdxNavBarSkinBasedExplorerBarLinkViewInfo;

    // The inherited font named "Segoe UI".
    TFont* Font() override;
    // Without visual styles clHighlightText while hot, pressed or selected,
    // else clWindowText; with them the skin-based explorer bar's colour.
    TColor FontColor() override;
};

class TdxNavBarVistaExplorerBarPainter : public TdxNavBarSkinBasedExplorerBarPainter {
    AE_CLASS(TdxNavBarVistaExplorerBarPainter, TdxNavBarSkinBasedExplorerBarPainter)
    AE_CONSTRUCTORS(TdxNavBarVistaExplorerBarPainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarSkinBasedExplorerBarPainter::TdxNavBarSkinBasedExplorerBarPainter;

    TClass GetViewInfoClass() override;
    TClass GetGroupViewInfoClass() override;
    TClass GetLinkViewInfoClass() override;
    TClass GetPainterHelperClass() override;
    // "Vista".
    void GetDefaultSkinName(std::wstring& name) override;
    const TdxNavBarCustomButtonPainter* ButtonPainterClass() override;
    const TdxNavBarCustomSelectionPainter* SelectionPainterClass() override;

    // The element painter's background, then the skin's background element
    // over the client rectangle.
    void DrawBackground() override;
    // The item element over the selection rectangle in the link's state;
    // without it the selection painter's.
    void DrawLinkSelection(TdxNavBarLinkViewInfo* linkViewInfo) override;
    // Four rows across the splitter: clBtnHighlight, clBtnFace, clBtnFace,
    // clBtnHighlight.
    void DrawGroupControlSplitter(TdxNavBarGroupViewInfo* groupViewInfo) override;
};

// The unit's start registers view 19 with the views factory, its end
// unregisters it.
void StartNavBarVistaViewsUnit();
void FinishNavBarVistaViewsUnit();
