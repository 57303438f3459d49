// The view info: the layout of one navigation bar as its view draws it, and
// the metrics and switches by which each view differs from the plain
// side-bar view of this base class. Its painter makes it (through the view
// info class the view names), owns it and has it made anew (CreateInfo) or
// laid out again (Calculate) on demand.
//
// Base metrics are in pixels, unscaled; views scale theirs with ScaleValue.
// Window thread only.
#pragma once

#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"

#include <string>

class TdxCustomNavBar;
class TdxNavBarDefaultStyles;
class TdxNavBarPainter;

// The base of every view-info object of a navigation bar.
class TdxNavBarCustomViewInfo : public TObject {
    AE_CLASS(TdxNavBarCustomViewInfo, TObject)
public:
    // ScaleFactor from the screen's pixels per inch, taken now.
    TdxNavBarCustomViewInfo(TdxCustomNavBar* navBar, TdxNavBarPainter* painter);

    TdxCustomNavBar* NavBar() const { return navBar_; }
    TdxNavBarPainter* Painter() const { return painter_; }
    // The larger of the screen's pixels per inch / 96 and 1.0.
    double ScaleFactor() const { return scaleFactor_; }
    // value x ScaleFactor, rounded to the nearest integer (a half to the
    // even neighbour).
    int ScaleValue(int value) const;

private:
    TdxCustomNavBar* navBar_;
    TdxNavBarPainter* painter_;
    double scaleFactor_;
};

class TdxNavBarViewInfo : public TdxNavBarCustomViewInfo {
    AE_CLASS(TdxNavBarViewInfo, TdxNavBarCustomViewInfo)
    AE_CONSTRUCTORS(TdxNavBarViewInfo, TConstructorArgs<TdxNavBarPainter*>)
public:
    // The view info of painter's bar; its header font.
    explicit TdxNavBarViewInfo(TdxNavBarPainter* painter);
    // CreateColors, once the whole view info exists.
    void AfterConstruction() override;
    // ReleaseColors, while the whole view info still exists.
    void BeforeDestruction() override;

    // The buffer the header-font getter answers with; owned.
    TFont* HeaderFont() const { return headerFont_.get(); }
    // The client rectangles of the two link scroll buttons (empty when not
    // shown) and of the hint shown, with the hint's text.
    TRect TopScrollButtonRect{};
    TRect BottomScrollButtonRect{};
    TRect HintRect{};
    std::wstring HintText;

    // The layout -----------------------------------------------------------------
    // Made anew from the bar's collections.
    virtual void CreateInfo();
    // Laid out again: first the rectangles of the last layout are cleared
    // (ClearRects).
    void Calculate();
    // Empties the scroll buttons' and the hint's rectangles.
    virtual void ClearRects();

    // Colours ----------------------------------------------------------------------
    // Views build their colour tables (CreateColors, once made), build them
    // again after a theme change (RefreshColors) and free them. Nothing here.
    virtual void CreateColors();
    virtual void RefreshColors();
    virtual void ReleaseColors();

    // Default styles ---------------------------------------------------------------
    // Each puts this view's values into one of the bar's default styles
    // (TdxNavBarDefaultStyles), the style's provider: it resets the style
    // (ResetValues) and sets the values named, or copies a default style
    // that the same reset has filled before. In order:
    // Background: back colours clAppWorkSpace.
    virtual void AssignDefaultBackgroundStyle();
    // Button: back colours clBtnFace.
    virtual void AssignDefaultButtonStyle();
    // ButtonPressed, ButtonHotTracked: copies of Button.
    virtual void AssignDefaultButtonPressedStyle();
    virtual void AssignDefaultButtonHotTrackedStyle();
    // GroupControl: back colours clNone.
    virtual void AssignDefaultGroupControlStyle();
    // GroupBackground: back colours clAppWorkSpace.
    virtual void AssignDefaultGroupBackgroundStyle();
    // GroupHeader: back colours clBtnFace, font colour clBtnText, centred.
    virtual void AssignDefaultGroupHeaderStyle();
    // GroupHeaderActive: a copy of GroupHeader; GroupHeaderActiveHotTracked
    // and GroupHeaderActivePressed: copies of GroupHeaderActive;
    // GroupHeaderHotTracked and GroupHeaderPressed: copies of GroupHeader.
    virtual void AssignDefaultGroupHeaderActiveStyle();
    virtual void AssignDefaultGroupHeaderActiveHotTrackedStyle();
    virtual void AssignDefaultGroupHeaderActivePressedStyle();
    virtual void AssignDefaultGroupHeaderHotTrackedStyle();
    virtual void AssignDefaultGroupHeaderPressedStyle();
    // Hint: back colours clInfoBk, font colour clInfoText, centred.
    virtual void AssignDefaultHintStyle();
    // Item: font colour clBtnHighlight, centred.
    virtual void AssignDefaultItemStyle();
    // ItemDisabled: a copy of Item with font colour clBtnText.
    virtual void AssignDefaultItemDisabledStyle();
    // ItemHotTracked, ItemPressed: copies of Item.
    virtual void AssignDefaultItemHotTrackedStyle();
    virtual void AssignDefaultItemPressedStyle();
    // DropTargetGroup: back colours clHighlight, alphas 60.
    virtual void AssignDefaultDropTargetGroupStyle();
    // DropTargetLink: back colour clBlack.
    virtual void AssignDefaultDropTargetLinkStyle();
    // NavigationPaneHeader: the reset values.
    virtual void AssignDefaultNavigationPaneHeaderStyle();

    // Metrics and switches of the plain view, in order -----------------------------
    // Space between a group's items rectangle and its links or control (its
    // Right also limits link captions): empty.
    virtual void GetGroupBorderOffsets(TRect& r);
    // Added to the caption text height: 6.
    virtual int GetGroupCaptionHeightAddon();
    // Gap between caption image and caption text: 4.
    virtual int GetGroupCaptionImageSpacing();
    // Horizontal indent of the caption image: 0.
    virtual int GetGroupCaptionImageIndent();
    // (indent, 0, indent, 0) with GetGroupCaptionImageIndent.
    virtual void GetGroupCaptionImageOffsets(TRect& r);
    // 0.
    virtual int GetDefaultSpaceBetweenGroups();
    // The expand/collapse sign: 16 x 16.
    virtual void GetGroupCaptionSignSize(TSize& size);
    // The left (and right) edge of every group and the top of the first:
    // (0, 0).
    virtual void GetGroupEdges(TPoint& p);
    // Above the first and below the last link: 8.
    virtual int GetGroupItemsVertIndent();
    // Vertical padding of a large-image link: 6.
    virtual int GetLargeLinkVertSpacing();
    // Added to a small-image link's height: 6.
    virtual int GetSmallLinkVertSpacing();
    // A further metric for views: 4.
    virtual int GetExtraIndent();
    // Link image and caption margins: (4, 4, 4, 4).
    virtual void GetLinkMargins(TRect& r);
    // Height of the insertion mark's arrow ends: 8.
    virtual int GetDropTargetLinkMarkHeight();
    // Horizontal inset of the insertion mark: 6.
    virtual int GetDropTargetLinkMarkIndent();
    // Added to the navigation-pane header's text height: 8.
    virtual int GetHeaderHeightAddon();
    // The navigation pane's width when collapsed, and the width below which
    // it collapses: 0, 0.
    virtual int GetCollapsedWidth();
    virtual int GetMinExpandedWidth();
    // Scroll-button inset from the items rectangle: 6, 6.
    virtual int GetScrollButtonVertIndent();
    virtual int GetScrollButtonHorzIndent();
    // 16, 16.
    virtual int GetScrollButtonHeight();
    virtual int GetScrollButtonWidth();
    // Whether the view collapses (the navigation pane): False.
    virtual bool CanCollapse();
    // Whether the active group reports itself active: True.
    virtual bool CanHasActiveGroup();
    // Whether the first group can be special: False.
    virtual bool CanHasSpecialGroup();
    // Whether a caption narrows for the scroll buttons: False.
    virtual bool CanHasScrollButtonsInGroupCaption();
    // Caption image, expand/collapse sign: False, False.
    virtual bool CanHasGroupImage();
    virtual bool CanHasGroupSign();
    // Whether groups may lay their links out as icons: True.
    virtual bool CanHasIconView();
    // Whether a group's ShowCaption False hides its caption: False.
    virtual bool CanHideGroupCaption();
    // Whether a caption grows for its image: False.
    virtual bool CanGroupCaptionGrowForImage();
    // Else groups (links) always use small images: True, True.
    virtual bool CanHasLargeGroupImages();
    virtual bool CanHasLargeLinkImages();
    // Whether a link's whole rectangle is a selectable position: False.
    virtual bool IsLinkWholeRectActive();
    // On a size change the bar only lays the view out again (True) or makes
    // it anew (False): True.
    virtual bool RecalculateOnResize();

protected:
    // The bar's default styles.
    TdxNavBarDefaultStyles* DefaultStyles() const;

private:
    TObjectPtr<TFont> headerFont_;
};
