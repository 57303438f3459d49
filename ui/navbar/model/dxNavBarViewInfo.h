// The view info: the layout of one navigation bar as its view draws it, and
// the metrics and switches by which each view differs from the plain
// side-bar view of this base class. Its painter makes it (through the view
// info class the view names), owns it and has it made anew (CreateInfo) or
// laid out again (Calculate) on demand.
//
// The layout is a group view info per shown group, each with a link view
// info per link whose item is visible (made by the painter's group and link
// view info classes); the links lay themselves out through their item's
// calculator. They refer to groups, links and items, and so hold only until
// the next CreateInfo, which every change of the collections asks for.
// States and style values are worked out when asked, from the bar's hot,
// pressed and focused objects, so a repaint needs no new layout. Style
// values come from the custom style of the element where it has the value
// assigned, else from the bar's default style.
//
// Base metrics are in pixels, unscaled; views scale theirs with ScaleValue.
// Window thread only.
#pragma once

#include "ui/navbar/model/dxNavBarStyles.h"

#include "ui/foundation/core/cxGeometry.h"

#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"

#include <cstdint>
#include <string>
#include <vector>

class TdxCustomNavBar;
class TdxNavBarDefaultStyles;
class TdxNavBarGroup;
class TdxNavBarGroupControl;
class TdxNavBarGroupViewInfo;
class TdxNavBarItem;
class TdxNavBarItemLink;
class TdxNavBarLinkViewInfo;
class TdxNavBarPainter;

// The state of a group, link or scroll button: a set of these, bit n for
// value n (views index colour tables by them).
enum TdxNavBarObjectState : unsigned char {
    sActive,      // the active group (when the view has one)
    sDisabled,    // a link's item is disabled; a scroll button cannot scroll
    sExpanded,    // the group is expanded
    sHotTracked,  // under the mouse
    sPressed,     // pressed with the mouse (or the keyboard)
    sSelected,    // the selected link of its group
    sSpecial,     // the special group of explorer-bar views
    sFocused,     // the keyboard focus is on the object
};
// A set of states, one byte with bit n for state n. A state alone is not a
// set (StateBit makes the set of one state), and neither is a number
// (FromBits, for a byte read as a set).
class TdxNavBarObjectStates {
public:
    constexpr TdxNavBarObjectStates() = default;
    TdxNavBarObjectStates(TdxNavBarObjectState) = delete;
    template <typename T>
    TdxNavBarObjectStates(T) = delete;

    static constexpr TdxNavBarObjectStates FromBits(std::uint8_t bits) {
        TdxNavBarObjectStates states;
        states.bits_ = bits;
        return states;
    }
    constexpr std::uint8_t Bits() const { return bits_; }
    constexpr bool Empty() const { return bits_ == 0; }
    // Not empty.
    constexpr explicit operator bool() const { return bits_ != 0; }

    constexpr TdxNavBarObjectStates operator|(TdxNavBarObjectStates other) const {
        return FromBits(static_cast<std::uint8_t>(bits_ | other.bits_));
    }
    constexpr TdxNavBarObjectStates operator&(TdxNavBarObjectStates other) const {
        return FromBits(static_cast<std::uint8_t>(bits_ & other.bits_));
    }
    // The states not in the set.
    constexpr TdxNavBarObjectStates operator~() const { return FromBits(static_cast<std::uint8_t>(~bits_)); }
    constexpr TdxNavBarObjectStates& operator|=(TdxNavBarObjectStates other) {
        bits_ = static_cast<std::uint8_t>(bits_ | other.bits_);
        return *this;
    }
    constexpr TdxNavBarObjectStates& operator&=(TdxNavBarObjectStates other) {
        bits_ = static_cast<std::uint8_t>(bits_ & other.bits_);
        return *this;
    }
    constexpr bool operator==(const TdxNavBarObjectStates&) const = default;

private:
    std::uint8_t bits_ = 0;
};
inline constexpr TdxNavBarObjectStates StateBit(TdxNavBarObjectState state) {
    return TdxNavBarObjectStates::FromBits(static_cast<std::uint8_t>(1u << state));
}
inline constexpr bool HasObjectState(TdxNavBarObjectStates states, TdxNavBarObjectState state) {
    return !(states & StateBit(state)).Empty();
}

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
    // The group view infos go.
    ~TdxNavBarViewInfo() override;
    // CreateColors, once the whole view info exists.
    void AfterConstruction() override;
    // ReleaseColors, while the whole view info still exists.
    void BeforeDestruction() override;

    // The client rectangles of the two link scroll buttons (empty when not
    // shown) and of the hint shown, with the hint's text.
    TRect TopScrollButtonRect{};
    TRect BottomScrollButtonRect{};
    TRect HintRect{};
    std::wstring HintText;

    // The group view infos --------------------------------------------------------
    // One per shown group, in the order of the bar's groups; owned.
    int GroupCount() const { return static_cast<int>(groups_.size()); }
    TdxNavBarGroupViewInfo* Groups(int index) const { return groups_.at(static_cast<std::size_t>(index)); }
    // A view info of the painter's group class for group, appended.
    TdxNavBarGroupViewInfo* AddGroup(TdxNavBarGroup* group, bool captionVisible, bool itemsVisible);
    void RemoveGroup(TdxNavBarGroupViewInfo* groupViewInfo);
    void ClearGroups();
    int IndexOfGroupViewInfo(TdxNavBarGroupViewInfo* groupViewInfo) const;
    // The first group view info of group, or nullptr.
    TdxNavBarGroupViewInfo* GetGroupViewInfoByGroup(TdxNavBarGroup* group) const;
    // The link view info of link in the first group view info that has one,
    // or nullptr.
    TdxNavBarLinkViewInfo* GetLinkViewInfoByLink(TdxNavBarItemLink* link) const;
    // The view info of the bar's active group, or nullptr.
    TdxNavBarGroupViewInfo* GetActiveGroupViewInfo() const;

    // The layout -----------------------------------------------------------------
    // Made anew from the bar's collections: ClearGroups, CreateGroupsInfo.
    virtual void CreateInfo();
    // With ShowGroupCaptions a group view info for every visible group, in
    // order; otherwise only for the active group (when there is one).
    virtual void CreateGroupsInfo();
    // Laid out again: ClearRects, the groups from GetGroupEdges down
    // (CalculateGroupsBounds), AdjustGroupsLayout, AdjustControls.
    void Calculate();
    // Each group view info in order lays itself out from (x, y), moving y
    // to the next group's top.
    virtual void CalculateGroupsBounds(int x, int y);
    // Nothing here; the side-bar and explorer-bar views move their groups.
    virtual void AdjustGroupsLayout();
    // Every group control placed on the bar: in its group when the group has
    // a view info (its AdjustControl), else hidden and sized to the bar.
    virtual void AdjustControls();
    // Empties the scroll buttons' and the hint's rectangles.
    virtual void ClearRects();
    // The two scroll buttons' rectangles, with an active group view info.
    virtual void CalculateScrollButtonsBounds();
    // Empty while the button is disabled; else 16 x 16 (the view's sizes)
    // at the right of the active group's items rectangle, inset by the
    // view's indents from its right and its top (bottom).
    virtual TRect GetTopScrollButtonRect();
    virtual TRect GetBottomScrollButtonRect();

    int GetClientWidth() const;
    int GetClientHeight() const;
    // The bar's SpaceBetweenGroups when above 0, else the view's default.
    int GetSpaceBetweenGroups();
    // The image lists' sizes: 16 (small) and 32 (large) without a list.
    int GetSmallImageWidth() const;
    int GetSmallImageHeight() const;
    int GetLargeImageWidth() const;
    int GetLargeImageHeight() const;

    // Group operations the view decides ---------------------------------------------
    // Whether the view shows group's items: the active group here.
    virtual bool IsGroupItemsVisible(TdxNavBarGroup* group);
    // False here.
    virtual bool IsGroupExpanded(TdxNavBarGroup* group);
    // CollapseGroup when IsGroupExpanded, else ExpandGroup.
    virtual void DoGroupCaptionClick(TdxNavBarGroup* group);
    // Nothing here.
    virtual void ExpandGroup(TdxNavBarGroup* group);
    virtual void CollapseGroup(TdxNavBarGroup* group);
    virtual void MakeLinkVisible(TdxNavBarItemLink* link, bool top);
    virtual void MakeGroupVisible(TdxNavBarGroup* group, bool expandGroup, bool top);

    // States -----------------------------------------------------------------------
    // Outside design mode sPressed (the bar's press flag of the button) and
    // sHotTracked (the last mouse point on the button); sDisabled unless the
    // active group's links can scroll that way.
    TdxNavBarObjectStates GetTopScrollButtonState();
    TdxNavBarObjectStates GetBottomScrollButtonState();

    // Hit tests (client coordinates) ----------------------------------------------------
    TdxNavBarGroupViewInfo* GetGroupViewInfoAtPos(const TPoint& p) const;
    // The group view info at p when p lies on (off) its caption.
    virtual TdxNavBarGroupViewInfo* GetGroupViewInfoAtCaptionPos(const TPoint& p);
    virtual TdxNavBarGroupViewInfo* GetGroupViewInfoAtItemsPos(const TPoint& p);
    // The link view info at p in the group's items.
    virtual TdxNavBarLinkViewInfo* GetLinkViewInfoAtPos(const TPoint& p);
    // The link view info at p when p is a selectable position: not on a
    // scroll button, an enabled item, and (unless IsLinkWholeRectActive) on
    // the image or on the caption beside (small) or below (large) it.
    virtual TdxNavBarLinkViewInfo* GetLinkViewInfoAtSelectedPos(const TPoint& p);
    // The groups of the two group tests, nullptr for a group being
    // destroyed.
    TdxNavBarGroup* GetGroupAtCaptionPos(const TPoint& p);
    TdxNavBarGroup* GetGroupAtItemsPos(const TPoint& p);
    // The links of the two link tests, kept only with a group and an item.
    virtual TdxNavBarItemLink* GetLinkAtPos(const TPoint& p);
    TdxNavBarItemLink* GetLinkAtSelectedPos(const TPoint& p);
    bool IsPtTopScrollButton(const TPoint& p) const { return RectContainsPoint(TopScrollButtonRect, p); }
    bool IsPtBottomScrollButton(const TPoint& p) const { return RectContainsPoint(BottomScrollButtonRect, p); }
    // The rectangle is not empty, and the active group view info can show
    // scroll buttons.
    bool IsTopScrollButtonVisible() const;
    bool IsBottomScrollButtonVisible() const;
    bool IsPtGroupDesignRect(const TPoint& p);
    bool IsPtItemDesignRect(const TPoint& p);

    // The drop position of a dragged link or item at p: the group, and the
    // links the insertion falls between (nullptr where none). Answers the
    // insertion index in the group's links (all of them, hidden ones
    // counted), 0 on a caption, -1 nowhere.
    virtual int GetViewInfoAtDragPosition(const TPoint& p, TdxNavBarGroupViewInfo*& groupViewInfo,
                                          TdxNavBarLinkViewInfo*& nextLinkViewInfo,
                                          TdxNavBarLinkViewInfo*& prevLinkViewInfo);
    // The same in a group that shows its links as icons, by rows.
    virtual int GetViewInfoAtDragPositionWhenIconView(const TPoint& p, TdxNavBarGroupViewInfo*& groupViewInfo,
                                                      TdxNavBarLinkViewInfo*& nextLinkViewInfo,
                                                      TdxNavBarLinkViewInfo*& prevLinkViewInfo);
    // The same as objects (the group unless it is being destroyed; a link
    // only with a group and an item).
    int GetLinksAtDragPosition(const TPoint& p, TdxNavBarGroup*& group, TdxNavBarItemLink*& nextLink,
                               TdxNavBarItemLink*& prevLink);
    // The group of the first group view info whose caption has key as its
    // accelerator (case-insensitive), or nullptr.
    virtual TdxNavBarGroup* GetGroupWithAccel(wchar_t key);
    // The first link with key in its item's caption within a group; a match
    // in a later group replaces one in an earlier group.
    virtual TdxNavBarItemLink* GetLinkWithAccel(wchar_t key);

    // Style values -------------------------------------------------------------------
    // Each value from the bar's custom style item of the element when it has
    // the value assigned, else from the element's default style.
    virtual TPicture* BgImage();
    virtual TColor BgBackColor();
    virtual TColor BgBackColor2();
    virtual std::uint8_t BgAlphaBlend();
    virtual std::uint8_t BgAlphaBlend2();
    virtual TdxBarStyleGradientMode BgGradientMode();
    // clNone.
    virtual TColor BorderColor();
    // The scroll buttons: pressed (their own flag), else hot (the last mouse
    // point on them), else plain.
    virtual TdxNavBarStyleItem* BottomScrollButtonStyleItem();
    virtual TdxNavBarBaseStyle* BottomScrollButtonDefaultStyle();
    virtual TPicture* BottomScrollButtonImage();
    virtual TColor BottomScrollButtonBackColor();
    virtual TColor BottomScrollButtonBackColor2();
    virtual std::uint8_t BottomScrollButtonAlphaBlend();
    virtual std::uint8_t BottomScrollButtonAlphaBlend2();
    virtual TdxBarStyleGradientMode BottomScrollButtonGradientMode();
    virtual TdxNavBarStyleItem* TopScrollButtonStyleItem();
    virtual TdxNavBarBaseStyle* TopScrollButtonDefaultStyle();
    virtual TPicture* TopScrollButtonImage();
    virtual TColor TopScrollButtonBackColor();
    virtual TColor TopScrollButtonBackColor2();
    virtual std::uint8_t TopScrollButtonAlphaBlend();
    virtual std::uint8_t TopScrollButtonAlphaBlend2();
    virtual TdxBarStyleGradientMode TopScrollButtonGradientMode();
    virtual TPicture* HintImage();
    virtual TColor HintBackColor();
    virtual TColor HintBackColor2();
    virtual std::uint8_t HintAlphaBlend();
    virtual std::uint8_t HintAlphaBlend2();
    virtual TdxBarStyleGradientMode HintGradientMode();
    virtual TFont* HintFont();
    virtual TColor DragDropItemTargetBackColor();
    virtual TColor DragDropGroupTargetBackColor();
    virtual TColor DragDropGroupTargetBackColor2();
    virtual std::uint8_t DragDropGroupTargetAlphaBlend();
    virtual std::uint8_t DragDropGroupTargetAlphaBlend2();
    virtual TdxBarStyleGradientMode DragDropGroupTargetGradient();
    // The navigation-pane header; HeaderFont copies the chosen font into the
    // view info's HeaderFont and answers it.
    virtual TPicture* HeaderImage();
    virtual TColor HeaderBackColor();
    virtual TColor HeaderBackColor2();
    virtual std::uint8_t HeaderAlphaBlend();
    virtual std::uint8_t HeaderAlphaBlend2();
    virtual TdxBarStyleGradientMode HeaderGradientMode();
    virtual TFont* HeaderFont();
    virtual TColor HeaderFontColor();
    virtual TdxBarStyleHAlignment HeaderHAlignment();
    virtual TdxBarStyleVAlignment HeaderVAlignment();
    // The overflow panel: the default GroupHeader, always.
    virtual TPicture* OverflowPanelImage();
    virtual TColor OverflowPanelBackColor();
    virtual TColor OverflowPanelBackColor2();
    virtual std::uint8_t OverflowPanelAlphaBlend();
    virtual std::uint8_t OverflowPanelAlphaBlend2();
    virtual TdxBarStyleGradientMode OverflowPanelGradientMode();
    virtual TFont* OverflowPanelFont();
    virtual TColor OverflowPanelFontColor();
    // The splitter: the header's values.
    virtual TColor SplitterBackColor();
    virtual TColor SplitterBackColor2();
    virtual std::uint8_t SplitterAlphaBlend();
    virtual std::uint8_t SplitterAlphaBlend2();
    virtual TdxBarStyleGradientMode SplitterGradientMode();
    // DrawText flags of the header text: its alignments, one line, an
    // ellipsis at the end.
    unsigned GetHeaderDrawEdgeFlag();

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
    // The style reset, with both back colours color.
    static void ResetWithBackColors(TdxNavBarBaseStyle* style, TColor color);

private:
    TdxNavBarStyleResolver ScrollButtonStyle(bool top);
    TdxNavBarStyleResolver HeaderStyle();

    std::vector<TdxNavBarGroupViewInfo*> groups_;
    TObjectPtr<TFont> headerFont_;
};

// ---------------------------------------------------------------------------
// Group and link view infos
// ---------------------------------------------------------------------------

// What the layouts of a group and of a link share: the rectangles (valid
// after the view info's Calculate) and the state, images and fonts, which
// are worked out when asked, from the bar's current hot, pressed and
// focused objects.
class TdxNavBarCustomItemViewInfo : public TdxNavBarCustomViewInfo {
    AE_CLASS(TdxNavBarCustomItemViewInfo, TdxNavBarCustomViewInfo)
public:
    TdxNavBarCustomItemViewInfo(TdxNavBarViewInfo* viewInfo, bool captionVisible, bool imageVisible);

    TdxNavBarViewInfo* ViewInfo() const { return viewInfo_; }
    // The buffer the font getters answer with; overwritten by every call.
    TFont* CaptionFontBuffer() const { return captionFont_.get(); }
    bool CaptionVisible() const { return captionVisible_; }
    bool ImageVisible() const { return imageVisible_; }

    TRect CaptionRect{};
    TRect DesignRect{};
    TRect ImageRect{};
    TRect FocusRect{};
    TRect Rect{};

    // The group or the item shown.
    virtual TObject* GetObject() = 0;
    // Empty here.
    virtual TdxNavBarObjectStates GetState();
    bool IsEnabled() { return !HasObjectState(GetState(), sDisabled); }
    bool IsFocused() { return HasObjectState(GetState(), sFocused); }
    // Active, hot, pressed or selected.
    bool IsHighlighted();
    // False here.
    virtual bool UseLargeImages();
    // Disabled and the bar has a disabled list of the size in use.
    virtual bool UseDisabledImages();
    // Highlighted and the bar has a hot list of the size in use.
    virtual bool UseHotImages();
    // Disabled, else hot, else the bar's own list of the size in use.
    virtual TCustomImageList* GetImageList();
    // The object's large or small image index.
    virtual int GetImageIndex();
    // Moves the rectangles.
    virtual void DoOffset(int dx, int dy);
    // In design mode a size x size square centred in the 20-pixel strip at
    // r's right end; otherwise empty.
    TRect CalculateDesignRect(const TRect& r, int size) const;

private:
    TdxNavBarViewInfo* viewInfo_;
    TObjectPtr<TFont> captionFont_;
    bool captionVisible_;
    bool imageVisible_;
};

// The layout of one shown group: its caption with image, text and sign, and
// the area under it with the group's links or its group control.
class TdxNavBarGroupViewInfo : public TdxNavBarCustomItemViewInfo {
    AE_CLASS(TdxNavBarGroupViewInfo, TdxNavBarCustomItemViewInfo)
    AE_CONSTRUCTORS(TdxNavBarGroupViewInfo, TConstructorArgs<TdxNavBarViewInfo*, TdxNavBarGroup*, bool, bool>)
public:
    TdxNavBarGroupViewInfo(TdxNavBarViewInfo* viewInfo, TdxNavBarGroup* group, bool captionVisible,
                           bool itemsVisible);
    // The link view infos go.
    ~TdxNavBarGroupViewInfo() override;
    // RecreateInfo, once the whole object exists.
    void AfterConstruction() override;

    TdxNavBarGroup* Group() const { return group_; }
    bool ItemsVisible() const { return itemsVisible_; }
    TRect SignRect{};
    TRect CaptionTextRect{};
    TRect ItemsRect{};

    // The link view infos, one per link whose item is visible, in order.
    int LinkCount() const { return static_cast<int>(links_.size()); }
    TdxNavBarLinkViewInfo* Links(int index) const { return links_.at(static_cast<std::size_t>(index)); }
    int IndexOfLinkViewInfo(TdxNavBarLinkViewInfo* linkViewInfo) const;
    TdxNavBarLinkViewInfo* GetLinkViewInfoByLink(TdxNavBarItemLink* link) const;
    TdxNavBarLinkViewInfo* AddLink(TdxNavBarItemLink* link, bool captionVisible, bool imageVisible);
    void ClearLinks();

    // CaptionVisible, the bar's ShowGroupCaptions, and the group's
    // ShowCaption unless the view cannot hide captions.
    bool IsCaptionVisible();
    // ItemsVisible and the view shows the group's items.
    bool IsItemsVisible();
    bool IsIconView();
    bool UseSmallImages();
    bool IsLinksUseSmallImages();
    // The group's control while ShowControl, else nullptr.
    TdxNavBarGroupControl* GetGroupControl() const;
    // The view's border offsets, without the top while the caption shows.
    TRect GetBorderOffsets();
    // Twice the scroll buttons' indent and height fit in the items
    // rectangle.
    bool CanShowScrollButtons();
    bool IsCaptionImageVisible();
    bool IsCaptionSignVisible();

    TObject* GetObject() override;
    // Pressed (by the mouse, or the caption's accessible object pressed by a
    // key), hot, expanded, active, special, focused (the caption's
    // accessible object).
    TdxNavBarObjectStates GetState() override;
    bool UseLargeImages() override;
    void DoOffset(int dx, int dy) override;

    // Virtual operations, in order ---------------------------------------------
    // A link view info for each link whose item is set and visible, unless
    // the items are not shown or the group shows its control.
    virtual void CreateInfo();
    // The items rectangle less the border offsets.
    virtual TRect GetControlBounds();
    virtual int GetImageIndent();
    // While the items show and ShowControl, the control is shown at
    // GetControlBounds; otherwise it is hidden, keeping its bounds.
    virtual void AdjustControl();
    virtual void RecreateInfo();
    // Lays the group out from (x, y); x is its inset on both sides; y moves
    // to the next group's top.
    virtual void CalculateBounds(int& x, int& y);
    // The right and bottom edges move by (dx, dy); the links move up so
    // that the first visible one (TopVisibleLinkIndex) starts where the
    // first one started.
    virtual void CorrectBounds(int dx, int dy);
    // The view's addon + the caption font's line height, at least the touch
    // size.
    virtual int GetCaptionHeight();
    virtual unsigned GetDrawEdgeFlag();
    virtual int GetImageHeight();
    virtual int GetImageWidth();
    // The caption's border: the caption's second back colour.
    virtual TColor BorderColor();
    // The group's StyleBackground over the default GroupBackground.
    virtual TPicture* BgImage();
    virtual TColor BgBackColor();
    virtual TColor BgBackColor2();
    virtual std::uint8_t BgAlphaBlend();
    virtual std::uint8_t BgAlphaBlend2();
    virtual TdxBarStyleGradientMode BgGradientMode();
    // The header style of the state (active or special, then pressed, hot,
    // plain).
    virtual TdxNavBarStyleItem* CaptionStyleItem();
    virtual TdxNavBarBaseStyle* CaptionDefaultStyle();
    virtual TPicture* CaptionImage();
    virtual TColor CaptionBorderColor();
    virtual TColor CaptionBackColor();
    virtual TColor CaptionBackColor2();
    virtual std::uint8_t CaptionAlphaBlend();
    virtual std::uint8_t CaptionAlphaBlend2();
    virtual TdxBarStyleGradientMode CaptionGradientMode();
    // The chosen font copied into the buffer, which is answered.
    virtual TFont* CaptionFont();
    virtual TColor CaptionFontColor();
    virtual TColor CaptionSignColor();
    virtual TdxBarStyleHAlignment CaptionHAlignment();
    virtual TdxBarStyleVAlignment CaptionVAlignment();
    // The group's StyleControl over the default GroupControl; while either
    // control colour is clNone, the colours are the background's.
    virtual TPicture* ControlImage();
    virtual TColor ControlBackColor();
    virtual TColor ControlBackColor2();
    virtual std::uint8_t ControlAlphaBlend();
    virtual std::uint8_t ControlAlphaBlend2();
    virtual TdxBarStyleGradientMode ControlGradientMode();

private:
    TdxNavBarStyleResolver ControlStyle();
    bool ControlUsesBackground();

    TdxNavBarGroup* group_;
    bool itemsVisible_;
    std::vector<TdxNavBarLinkViewInfo*> links_;
};

// The layout of one link.
class TdxNavBarLinkViewInfo : public TdxNavBarCustomItemViewInfo {
    AE_CLASS(TdxNavBarLinkViewInfo, TdxNavBarCustomItemViewInfo)
    AE_CONSTRUCTORS(TdxNavBarLinkViewInfo, TConstructorArgs<TdxNavBarGroupViewInfo*, TdxNavBarItemLink*, bool, bool>)
public:
    TdxNavBarLinkViewInfo(TdxNavBarGroupViewInfo* groupViewInfo, TdxNavBarItemLink* link, bool captionVisible,
                          bool imageVisible);

    TdxNavBarGroupViewInfo* GroupViewInfo() const { return groupViewInfo_; }
    TdxNavBarItemLink* Link() const { return link_; }
    TdxNavBarItem* Item() const { return item_; }
    // ImageVisible and the image lies strictly inside Rect horizontally.
    bool IsImageVisible() const;

    TObject* GetObject() override;
    // Disabled, pressed, selected, hot, focused (the link's accessible
    // object).
    TdxNavBarObjectStates GetState() override;
    bool UseLargeImages() override;

    // Virtual operations, in order ---------------------------------------------
    // The item's calculator lays the link out from (x, y).
    virtual void CalculateBounds(int x, int y);
    // The font's line height + 4.
    virtual int GetCaptionHeight();
    // Small images: DT_VCENTER | DT_SINGLELINE; large: DT_CENTER |
    // DT_WORDBREAK.
    virtual unsigned GetDrawEdgeFlag();
    virtual int GetImageHeight();
    virtual int GetImageWidth();
    // The item's custom style of the state: disabled, pressed, hot, plain.
    virtual TdxNavBarStyleItem* StyleItem();
    // The default style of the state: disabled, pressed, hot, selected
    // (ItemPressed), plain.
    virtual TdxNavBarBaseStyle* DefaultStyle();
    // StyleItem's font when it has one assigned, else DefaultStyle's,
    // copied into the buffer, which is answered.
    virtual TFont* Font();
    virtual TColor FontColor();
    virtual TColor SeparatorColor();
    // The image inflated by 2.
    virtual TRect GetSelectionRect();
    // A one-pixel line through the caption's middle, 8 in from its right
    // (and, with large images, its left).
    virtual TRect GetSeparatorRect();

private:
    TdxNavBarGroupViewInfo* groupViewInfo_;
    TdxNavBarItemLink* link_;
    TdxNavBarItem* item_;
};

// Lays one link out; an item class names the calculator of its links
// (TdxNavBarItem::Calculator). Stateless.
class TdxNavBarCustomGroupItemCalculator {
public:
    virtual ~TdxNavBarCustomGroupItemCalculator() = default;
    virtual void CalculateBounds(int x, int y, TdxNavBarLinkViewInfo* linkViewInfo) const = 0;
};

// The link layout of the plain items: an icon, a small image with its
// caption beside it, or a large image with its caption below, the caption
// measured on the shared screen canvas.
class TdxNavBarItemCalculator : public TdxNavBarCustomGroupItemCalculator {
public:
    static const TdxNavBarItemCalculator& Instance();
    void CalculateBounds(int x, int y, TdxNavBarLinkViewInfo* linkViewInfo) const override;
};
