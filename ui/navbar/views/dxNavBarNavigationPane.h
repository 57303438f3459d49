// The navigation pane (view 13): from top to bottom a header with the
// active group's caption, the active group's items (the item panel), a
// splitter, one button per group and an overflow panel with the groups that
// do not fit as buttons; the pane draws a 1-pixel border in the Office11
// navigation-pane colours round it all.
//
// Collapsed, it is a narrow strip: the header's sign, a bar with the pane's
// (or the active group's) name written upwards and the active group's links
// as upright captions, the group buttons' images and the customize button.
//
// Window thread only.
#pragma once

#include "ui/navbar/model/dxNavBarAccessibility.h"
#include "ui/navbar/views/dxNavBarExplorerViews.h"
#include "ui/navbar/views/dxNavBarOfficeViews.h"

#include <algorithm>
#include <vector>

class TdxNavBarCustomItem;
class TImageList;
class TMenuItem;
class TPopupMenu;
class TdxNavBarNavigationPaneViewInfo;
class TdxNavBarOverflowPanelViewInfo;
class TdxNavBarItemPanelViewInfo;
class TdxNavBarPopupControl;
class TdxNavBarPopupControlViewInfo;
class TcxCanvas;

// ---------------------------------------------------------------------------
// Accessible objects of the pane's own parts
// ---------------------------------------------------------------------------

// The objects hang under the bar's root in the order the pane's view infos
// attach them: the item panel (its items, then the collapse bar), the
// active group's button, the header sign, the overflow panel (its icons,
// then the customize button). Each describes its part and carries the
// focus mark; the parts with an action carry it out on Activate: an item
// clicks its link (in the overflow panel, its group), the customize button
// drops down the customize menu, the header sign collapses or expands the
// pane and the collapse bar opens the pane's popup. The active group's
// button hands the focus to that group's caption panel.

// A parent of item objects, one per item its owner shows now, after its
// attached children; the item objects go with it (or with its owner).
class TdxNavBarItemCollectionAccessibilityHelper : public TdxNavBarCustomAccessibilityHelper {
    AE_CLASS(TdxNavBarItemCollectionAccessibilityHelper, TdxNavBarCustomAccessibilityHelper)
    AE_CONSTRUCTORS(TdxNavBarItemCollectionAccessibilityHelper, TConstructorArgs<TObject*, TdxCustomNavBar*>)
public:
    using TdxNavBarCustomAccessibilityHelper::TdxNavBarCustomAccessibilityHelper;
    ~TdxNavBarItemCollectionAccessibilityHelper() override;

    // The item objects brought to GetItemCount: new ones made at the end,
    // surplus ones released from the end.
    void Synchronize();
    int ItemHelperCount() const { return static_cast<int>(items_.size()); }

    // The base; the item objects are released with the owner.
    void DetachFromOwner() override;
    TcxAccessibilityHelper* ChildHelper(int index) override;
    int ChildHelperCount() override;
    bool HasNavigableChildren() override { return true; }

    // Virtual operations, in order ---------------------------------------------
    virtual int GetItemCount();
    virtual TClass GetItemHelperClass();

private:
    void ReleaseItems();

    std::vector<IdxNavBarAccessibilityHelper*> items_;
};

// An item of a collection, by its index; its owner object is the
// collection's object.
class TdxNavBarItemCollectionItemAccessibilityHelper : public TdxNavBarCustomAccessibilityHelper {
    AE_CLASS(TdxNavBarItemCollectionItemAccessibilityHelper, TdxNavBarCustomAccessibilityHelper)
    AE_CONSTRUCTORS(TdxNavBarItemCollectionItemAccessibilityHelper, TConstructorArgs<TObject*, TdxCustomNavBar*>)
public:
    using TdxNavBarCustomAccessibilityHelper::TdxNavBarCustomAccessibilityHelper;
    int Index = 0;
    // The collection.
    TcxAccessibilityHelper* ParentHelper() override;
    // The collection's state.
    int ElementState(int childID) override;
    bool HasNavigableChildren() override { return false; }
};

// The overflow panel: invisible without ShowOverflowPanel; one object per
// overflow item, then the customize button.
class TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper : public TdxNavBarItemCollectionAccessibilityHelper {
    AE_CLASS(TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper, TdxNavBarItemCollectionAccessibilityHelper)
    AE_CONSTRUCTORS(TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper,
                    TConstructorArgs<TObject*, TdxCustomNavBar*>)
public:
    using TdxNavBarItemCollectionAccessibilityHelper::TdxNavBarItemCollectionAccessibilityHelper;
    ~TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper() override;
    TdxNavBarOverflowPanelViewInfo* ViewInfo() const;
    // The customize button's object, made on the first request.
    IdxNavBarAccessibilityHelper* SignHelper();

    void DetachFromOwner() override;
    TcxAccessibilityHelper* ChildHelper(int index) override;
    int ChildHelperCount() override;
    TcxAccessibilityHelper* ParentHelper() override;
    int ElementState(int childID) override;
    TRect GetBounds() override;
    int GetItemCount() override;
    TClass GetItemHelperClass() override;
    virtual TClass GetSignHelperClass();

private:
    IdxNavBarAccessibilityHelper* signHelper_ = nullptr;
};

// An overflow icon: invisible while it has no cell.
class TdxNavBarNavigationPaneOverflowPanelItemAccessibilityHelper
    : public TdxNavBarItemCollectionItemAccessibilityHelper {
    AE_CLASS(TdxNavBarNavigationPaneOverflowPanelItemAccessibilityHelper,
             TdxNavBarItemCollectionItemAccessibilityHelper)
    AE_CONSTRUCTORS(TdxNavBarNavigationPaneOverflowPanelItemAccessibilityHelper,
                    TConstructorArgs<TObject*, TdxCustomNavBar*>)
public:
    using TdxNavBarItemCollectionItemAccessibilityHelper::TdxNavBarItemCollectionItemAccessibilityHelper;
    int ElementState(int childID) override;
    TRect GetBounds() override;
    // Enter and Space click the icon's group.
    bool IsActivationKey(WORD key) override;
    void Activate(WORD key) override;
};

// The overflow panel's customize button.
class TdxNavBarNavigationPaneOverflowPanelSignAccessibilityHelper : public TdxNavBarCustomAccessibilityHelper {
    AE_CLASS(TdxNavBarNavigationPaneOverflowPanelSignAccessibilityHelper, TdxNavBarCustomAccessibilityHelper)
    AE_CONSTRUCTORS(TdxNavBarNavigationPaneOverflowPanelSignAccessibilityHelper,
                    TConstructorArgs<TObject*, TdxCustomNavBar*>)
public:
    using TdxNavBarCustomAccessibilityHelper::TdxNavBarCustomAccessibilityHelper;
    TcxAccessibilityHelper* ParentHelper() override;
    int ElementState(int childID) override;
    TRect GetBounds() override;
    bool HasNavigableChildren() override { return false; }
    // Enter and Space drop the customize menu down at the centre of the
    // button.
    bool IsActivationKey(WORD key) override;
    void Activate(WORD key) override;
};

// The active group's button: an initial focus target, invisible and
// unavailable unless a visible active group has a button; while visible it
// counts as focused with the active group's own caption object.
class TdxNavBarNavigationPaneActiveGroupCaptionPanelAccessibilityHelper : public TdxNavBarCustomAccessibilityHelper {
    AE_CLASS(TdxNavBarNavigationPaneActiveGroupCaptionPanelAccessibilityHelper, TdxNavBarCustomAccessibilityHelper)
    AE_CONSTRUCTORS(TdxNavBarNavigationPaneActiveGroupCaptionPanelAccessibilityHelper,
                    TConstructorArgs<TObject*, TdxCustomNavBar*>)
public:
    using TdxNavBarCustomAccessibilityHelper::TdxNavBarCustomAccessibilityHelper;
    TcxAccessibilityHelper* ParentHelper() override;
    int ElementState(int childID) override;
    bool IsInitialFocusTarget() override { return true; }
    TdxNavBarCustomAccessibilityHelper* GetFocusProxy() override;
    TRect GetBounds() override;
    bool HasNavigableChildren() override { return false; }

private:
    // The active group's button, nullptr without one.
    TdxNavBarGroupViewInfo* ButtonViewInfo();
};

// The header's collapse sign: invisible and unavailable unless the pane is
// collapsible.
class TdxNavBarNavigationPaneHeaderSignAccessibilityHelper : public TdxNavBarCustomAccessibilityHelper {
    AE_CLASS(TdxNavBarNavigationPaneHeaderSignAccessibilityHelper, TdxNavBarCustomAccessibilityHelper)
    AE_CONSTRUCTORS(TdxNavBarNavigationPaneHeaderSignAccessibilityHelper, TConstructorArgs<TObject*, TdxCustomNavBar*>)
public:
    using TdxNavBarCustomAccessibilityHelper::TdxNavBarCustomAccessibilityHelper;
    TcxAccessibilityHelper* ParentHelper() override;
    int ElementState(int childID) override;
    TRect GetBounds() override;
    bool HasNavigableChildren() override { return false; }
    // Enter and Space collapse or expand the pane.
    bool IsActivationKey(WORD key) override;
    void Activate(WORD key) override;
};

// The collapsed pane's item panel: invisible unless the pane is collapsed;
// one object per item, then the collapse bar.
class TdxNavBarItemPanelAccessibilityHelper : public TdxNavBarItemCollectionAccessibilityHelper {
    AE_CLASS(TdxNavBarItemPanelAccessibilityHelper, TdxNavBarItemCollectionAccessibilityHelper)
    AE_CONSTRUCTORS(TdxNavBarItemPanelAccessibilityHelper, TConstructorArgs<TObject*, TdxCustomNavBar*>)
public:
    using TdxNavBarItemCollectionAccessibilityHelper::TdxNavBarItemCollectionAccessibilityHelper;
    ~TdxNavBarItemPanelAccessibilityHelper() override;
    TdxNavBarItemPanelViewInfo* ViewInfo() const;
    // The collapse bar's object, made on the first request.
    IdxNavBarAccessibilityHelper* CollapseBarHelper();

    void DetachFromOwner() override;
    TcxAccessibilityHelper* ChildHelper(int index) override;
    int ChildHelperCount() override;
    TcxAccessibilityHelper* ParentHelper() override;
    int ElementState(int childID) override;
    TRect GetBounds() override;
    int GetItemCount() override;
    TClass GetItemHelperClass() override;
    virtual TClass GetCollapseBarHelperClass();

private:
    IdxNavBarAccessibilityHelper* collapseBarHelper_ = nullptr;
};

// A link of the collapsed pane's item panel: an initial focus target.
class TdxNavBarItemPanelItemAccessibilityHelper : public TdxNavBarItemCollectionItemAccessibilityHelper {
    AE_CLASS(TdxNavBarItemPanelItemAccessibilityHelper, TdxNavBarItemCollectionItemAccessibilityHelper)
    AE_CONSTRUCTORS(TdxNavBarItemPanelItemAccessibilityHelper, TConstructorArgs<TObject*, TdxCustomNavBar*>)
public:
    using TdxNavBarItemCollectionItemAccessibilityHelper::TdxNavBarItemCollectionItemAccessibilityHelper;
    bool IsInitialFocusTarget() override { return true; }
    TRect GetBounds() override;
    // Enter and Space click the item's link.
    bool IsActivationKey(WORD key) override;
    void Activate(WORD key) override;
};

// The collapsed pane's collapse bar: an initial focus target.
class TdxNavBarItemPanelCollapseBarAccessibilityHelper : public TdxNavBarCustomAccessibilityHelper {
    AE_CLASS(TdxNavBarItemPanelCollapseBarAccessibilityHelper, TdxNavBarCustomAccessibilityHelper)
    AE_CONSTRUCTORS(TdxNavBarItemPanelCollapseBarAccessibilityHelper, TConstructorArgs<TObject*, TdxCustomNavBar*>)
public:
    using TdxNavBarCustomAccessibilityHelper::TdxNavBarCustomAccessibilityHelper;
    TcxAccessibilityHelper* ParentHelper() override;
    int ElementState(int childID) override;
    bool IsInitialFocusTarget() override { return true; }
    TRect GetBounds() override;
    bool HasNavigableChildren() override { return false; }
    // Enter and Space open the collapsed pane's popup.
    bool IsActivationKey(WORD key) override;
    void Activate(WORD key) override;
};

// ---------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------

// The Office11 navigation-pane button pair of a state: the active group's
// while hot, the active group's, a hot button's, or the plain button's.
void GetNavPaneButtonColors(bool active, bool hot, TColor& color1, TColor& color2);

// The default styles the navigation pane and the Office11 explorer bar
// share: group headers reset with both back colours clNone, bold; the pane
// header reset with its back and font colours clNone, "Arial" 11 bold.
void AssignNavPaneGroupHeaderStyle(TdxNavBarDefaultStyle* style);
void AssignNavPaneHeaderStyle(TdxNavBarDefaultStyle* style);

// The states of a customize menu entry (DrawCustomizeMenuItem), a set.
enum TdxNavBarCustomizeMenuItemState : unsigned {
    cmisSelected = 1,
    cmisChecked = 2,
    cmisDisabled = 4,
};

// ---------------------------------------------------------------------------
// Button painters
// ---------------------------------------------------------------------------

// The base button, then a 1-pixel frame of the border colour round r.
class TdxNavBarNavigationPaneButtonPainter : public TdxNavBarCustomButtonPainter {
public:
    static const TdxNavBarCustomButtonPainter* Instance();
    void DrawButton(TCanvas* canvas, const TRect& r, TPicture* picture, TColor color1, TColor color2,
                    std::uint8_t alpha1, std::uint8_t alpha2, TdxBarStyleGradientMode mode, TColor borderColor,
                    TdxNavBarObjectStates state) const override;
};

class TdxNavBarOffice11NavPaneButtonPainter : public TdxNavBarNavigationPaneButtonPainter {
public:
    static const TdxNavBarCustomButtonPainter* Instance();
};

// The group buttons (and the overflow panel): the base button under r's top
// row, and that row a line of the border colour.
class TdxNavBarOffice11NavPaneGroupButtonPainter : public TdxNavBarCustomButtonPainter {
public:
    static const TdxNavBarCustomButtonPainter* Instance();
    void DrawButton(TCanvas* canvas, const TRect& r, TPicture* picture, TColor color1, TColor color2,
                    std::uint8_t alpha1, std::uint8_t alpha2, TdxBarStyleGradientMode mode, TColor borderColor,
                    TdxNavBarObjectStates state) const override;
};

// ---------------------------------------------------------------------------
// View infos
// ---------------------------------------------------------------------------

// What the pane's sub view infos share: the pane view info they belong to.
class TdxNavBarNavigationPaneCustomViewInfo : public TdxNavBarCustomViewInfo {
    AE_CLASS(TdxNavBarNavigationPaneCustomViewInfo, TdxNavBarCustomViewInfo)
    AE_CONSTRUCTORS(TdxNavBarNavigationPaneCustomViewInfo, TConstructorArgs<TdxNavBarNavigationPaneViewInfo*>)
public:
    explicit TdxNavBarNavigationPaneCustomViewInfo(TdxNavBarNavigationPaneViewInfo* viewInfo);
    TdxNavBarNavigationPaneViewInfo* ViewInfo() const { return viewInfo_; }

private:
    TdxNavBarNavigationPaneViewInfo* viewInfo_;
};

// A group shown as an icon of the overflow panel.
struct TdxNavBarOverflowPanelViewInfoItem {
    TdxNavBarGroup* Group = nullptr;
    TRect ImageRect{};
    // The whole cell (hit tests and the cell's background).
    TRect ItemRect{};
};

// The overflow panel under the buttons: the groups that do not fit as
// buttons, as icons, and the customize button at its right end.
class TdxNavBarOverflowPanelViewInfo : public TdxNavBarNavigationPaneCustomViewInfo {
    AE_CLASS(TdxNavBarOverflowPanelViewInfo, TdxNavBarNavigationPaneCustomViewInfo)
    AE_CONSTRUCTORS(TdxNavBarOverflowPanelViewInfo, TConstructorArgs<TdxNavBarNavigationPaneViewInfo*>)
public:
    using TdxNavBarNavigationPaneCustomViewInfo::TdxNavBarNavigationPaneCustomViewInfo;
    // The accessible object's reference goes.
    ~TdxNavBarOverflowPanelViewInfo() override;

    TRect PanelRect{};
    TRect SignRect{};
    int VisibleItemCount = 0;

    int ItemCount() const { return static_cast<int>(items_.size()); }
    TdxNavBarOverflowPanelViewInfoItem& Items(int index) { return items_.at(static_cast<std::size_t>(index)); }
    void ClearItems();
    // A new item for group at the front of the list.
    void InsertItem(TdxNavBarGroup* group);
    // Made on the first request.
    IdxNavBarAccessibilityHelper* AccessibilityHelper();

    // The icons' images: the bar's small images with
    // OverflowPanelUseSmallImages, else its large ones; their size (the
    // view's small or large image size) and a group's index in that list.
    TCustomImageList* Images() const;
    int ImageWidth() const;
    int ImageHeight() const;
    int ImageIndexOf(TdxNavBarGroup* group) const;

    // Virtual operations, in order ---------------------------------------------
    virtual TClass GetAccessibilityHelperClass();
    // 0 while the pane shows no overflow panel; else the vertical padding
    // and the image height, at least the touch size.
    virtual int GetHeight();
    // 3, on each side of an icon.
    virtual int GetItemHorzPadding();
    // 18.
    virtual int GetSignWidth();
    // 8.
    virtual int GetVertPadding();
    // 3 and 4: the customize menu's image margin and text indent.
    virtual int GetMenuImageMargin();
    virtual int GetMenuTextIndent();
    // 0: the gap between the icons and the customize button.
    virtual int GetItemsSignIndent();
    // (0, border, 0, border).
    virtual void GetPadding(TRect& r);

private:
    std::vector<TdxNavBarOverflowPanelViewInfoItem> items_;
    IdxNavBarAccessibilityHelper* accessibilityHelper_ = nullptr;
};

// A link of the collapsed pane's item panel.
struct TdxNavBarItemPanelViewInfoItem {
    int Index = 0;
    TdxNavBarItemLink* Link = nullptr;
    TFont* Font = nullptr;
    TRect Bounds{};
    TRect CaptionRect{};
    TRect ImageRect{};
    TCustomImageList* ImageList = nullptr;
    int ImageIndex = -1;
};

// The area of the active group's items; while the pane is collapsed, the
// collapse bar and the links that fit under it.
class TdxNavBarItemPanelViewInfo : public TdxNavBarNavigationPaneCustomViewInfo {
    AE_CLASS(TdxNavBarItemPanelViewInfo, TdxNavBarNavigationPaneCustomViewInfo)
    AE_CONSTRUCTORS(TdxNavBarItemPanelViewInfo, TConstructorArgs<TdxNavBarNavigationPaneViewInfo*>)
public:
    // The accessible object attached under the bar's root.
    explicit TdxNavBarItemPanelViewInfo(TdxNavBarNavigationPaneViewInfo* viewInfo);
    // Detached again, unless the bar is being destroyed.
    ~TdxNavBarItemPanelViewInfo() override;

    TdxNavBarGroup* CollapseBarGroup = nullptr;
    TRect CollapseBarRect{};
    TRect PanelRect{};
    // The active group's items-only view info (not owned).
    TdxNavBarGroupViewInfo* ActiveGroupViewInfo = nullptr;
    bool CollapseMode = false;

    int ItemCount() const { return static_cast<int>(items_.size()); }
    TdxNavBarItemPanelViewInfoItem& Items(int index) { return items_.at(static_cast<std::size_t>(index)); }
    void ClearItems() { items_.clear(); }
    void AddItem(const TdxNavBarItemPanelViewInfoItem& item) { items_.push_back(item); }
    // The items from count on go.
    void TruncateItems(int count) { items_.resize(static_cast<std::size_t>(std::max(count, 0))); }
    IdxNavBarAccessibilityHelper* AccessibilityHelper();

    virtual TClass GetAccessibilityHelperClass();

private:
    std::vector<TdxNavBarItemPanelViewInfoItem> items_;
    IdxNavBarAccessibilityHelper* accessibilityHelper_ = nullptr;
};

class TdxNavBarNavigationPaneViewInfo : public TdxNavBarOffice3ViewInfo {
    AE_CLASS(TdxNavBarNavigationPaneViewInfo, TdxNavBarOffice3ViewInfo)
    AE_CONSTRUCTORS(TdxNavBarNavigationPaneViewInfo, TConstructorArgs<TdxNavBarPainter*>)
public:
    // The item panel view info, the customize menu's image list and popup
    // menu (owned here, made with the bar as owner); then the accessible
    // objects of the active group's caption panel and the header sign
    // attached under the bar's root (the item panel's has been attached by
    // its view info).
    explicit TdxNavBarNavigationPaneViewInfo(TdxNavBarPainter* painter);
    // The three objects detached (unless the bar is being destroyed) and
    // released; the menu, the image list and the two sub view infos freed.
    ~TdxNavBarNavigationPaneViewInfo() override;
    // The active group caption's and the header sign's accessible objects
    // and the overflow panel view info (of the Get...Class answers, which a
    // derived view's overrides give only here, after construction), the
    // three objects attached in that order after the item panel's; then
    // inherited.
    void AfterConstruction() override;

    TRect SizeGripRect{};
    TRect HeaderRect{};
    TRect HeaderSignRect{};
    TRect HeaderTextRect{};
    TRect SplitterRect{};
    TdxNavBarOverflowPanelViewInfo* OverflowPanelViewInfo() const { return overflowPanel_.get(); }
    TdxNavBarItemPanelViewInfo* ItemPanelViewInfo() const { return itemPanel_.get(); }
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    TImageList* ImageList() const { return imageList_; }
    IdxNavBarAccessibilityHelper* ActiveGroupCaptionPanelAccessibilityHelper();
    IdxNavBarAccessibilityHelper* HeaderSignAccessibilityHelper();
    // The largest caption image of the groups (CalculateMaxImageSize).
    int MaxImageWidth() const { return maxImageWidth_; }
    int MaxImageHeight() const { return maxImageHeight_; }
    bool AllCaptionImagesHaveOneHeight() const { return oneImageHeight_; }

    // What the pane shows now: ShowHeader, ShowOverflowPanel; the pane is
    // laid out expanded.
    bool IsHeaderShown() const;
    bool IsOverflowPanelShown() const;
    bool IsCollapsedLayout() const;

    // Hit tests (client coordinates).
    bool IsPtHeaderSign(const TPoint& p) const { return RectContainsPoint(HeaderSignRect, p); }
    bool IsPtOverflowPanelSign(const TPoint& p) const;
    bool IsPtSplitter(const TPoint& p) const { return RectContainsPoint(SplitterRect, p); }
    // The index of the icon whose cell holds p, -1 when none.
    int GetOverflowPanelItemIndexAtPos(const TPoint& p) const;
    // The index of the collapsed pane's item whose bounds hold p, -1 when
    // none; whether p lies on the collapse bar.
    int GetItemPanelItemIndexAtPos(const TPoint& p) const;
    bool IsPtCollapseBar(const TPoint& p) const;
    // The splitter dragged to p: far enough above (below) its middle to
    // show one more (one fewer) button, by the first button's height (20
    // without buttons).
    bool IsPtSplitterDragUp(const TPoint& p);
    bool IsPtSplitterDragDown(const TPoint& p);
    // The buttons: the caption-only group view infos after the active
    // group's items-only one.
    int FirstButtonIndex();
    int ButtonCount() { return GroupCount() - FirstButtonIndex(); }
    // The accessible object of a part of the pane (TdxNavBarHitPart kinds
    // of the pane's controller), nullptr for none.
    IdxNavBarAccessibilityHelper* GetPartAccessibilityHelper(const TdxNavBarHitPart& part);
    // The count of SmallImages when the customize menu was filled: the
    // menu's own images (up arrow, down arrow, default group image) follow
    // at that index.
    int MenuImageBase() const { return menuImageBase_; }

    // Virtual operations, in order ---------------------------------------------
    // GetGroupCaptionImageSpacing.
    virtual int GetHeaderTextIndent();
    // Empty.
    virtual void GetHeaderPadding(TRect& r);
    // (image indent, 0, image indent, 0).
    virtual void GetHeaderSignMargins(TRect& r);
    virtual TClass GetActiveGroupCaptionPanelAccessibilityHelperClass();
    virtual TClass GetHeaderSignAccessibilityHelperClass();
    virtual TClass GetOverflowPanelViewInfoClass();
    // With reset the overflow list is emptied. With the overflow panel
    // shown, the last buttons move into it (each at the list's front, its
    // button freed) until it holds count groups or no button is left.
    virtual void MoveGroupsToOverflowPanel(int count, bool reset);
    // A square of GetSizeGripSize in the bottom corner of GetSizeGripCorner.
    virtual void CalculateSizeGripBounds();
    virtual void CalculateHeaderBounds(int& x, int& y);
    // The largest caption image of all the groups (and the overflow
    // images), once per layout.
    virtual void CalculateMaxImageSize();
    virtual void CalculateSplitterBounds(int& x, int& y);
    // 1 (left) for a pane aligned right, else 2 (right).
    virtual int GetExpandDirection();
    // 0 without the header; else 8 + the larger of the header font's line
    // height and the sign's height.
    virtual int GetHeaderHeight();
    // The header sign's arrow: towards the pane's edge while expanded.
    virtual int GetHeaderSignDirection();
    // 0: the pane is not the inner bar of a popup.
    virtual int GetSizeGripSize();
    // 3 (bottom right) when the pane expands to the right, else 2.
    virtual int GetSizeGripCorner();
    // 7 with the overflow panel, else 0.
    virtual int GetSplitterHeight();
    // The customize menu made anew: its image list (SmallImages' size, the
    // arrows and the default group image added after SmallImages' count),
    // "Show &More Buttons", "Show &Fewer Buttons", with AllowCustomizing
    // "&Add or Remove Buttons" with a checked entry per group shown for
    // customization, a separator, then the overflow groups without an icon.
    // Every entry is owner-drawn by the painter's DrawCustomizeMenuItem.
    virtual void PopulateCustomizeMenu();
    // 1.
    virtual int GetBorderWidth();
    // The border colour.
    virtual TColor GetCollapseBarFontColor();

    // The layout ------------------------------------------------------------------
    // The active group's items-only info first (not collapsed, the group
    // visible), then with the overflow panel or the group captions a
    // caption-only info per visible group; a focus on the active group's
    // caption panel moves to the pane's own.
    void CreateGroupsInfo() override;
    // The inherited re-creation, the overflow list, the item panel's state.
    void CreateInfo() override;
    // The largest image, the header, the item panel, the splitter, then the
    // buttons stacked under them.
    void CalculateGroupsBounds(int x, int y) override;
    // The height left over goes to the item panel (not below its minimum)
    // and the buttons move down by it; then the scroll buttons and the size
    // grip.
    void AdjustGroupsLayout() override;
    void ClearRects() override;
    // The largest of the caption image with its margins, the overflow
    // panel's customize button and the header sign, plus the group edges.
    int GetCollapsedWidth() override;
    // 2 x GetCollapsedWidth.
    int GetMinExpandedWidth() override;

    // Drag and drop ------------------------------------------------------------------
    // The inherited answer, but while a group is dragged the active group's
    // items-only info is no drop target.
    TdxNavBarGroupViewInfo* GetGroupViewInfoAtItemsPos(const TPoint& p) override;
    // The inherited answer; failing that, with the overflow panel and
    // while expanded, the first overflow group with that accelerator.
    TdxNavBarGroup* GetGroupWithAccel(wchar_t key) override;
    // While collapsed only the link of the item panel's item at p.
    TdxNavBarItemLink* GetLinkAtPos(const TPoint& p) override;
    // The inherited answer; failing that, the link of the first item of the
    // item panel whose caption has that accelerator.
    TdxNavBarItemLink* GetLinkWithAccel(wchar_t key) override;
    // The inherited answer, but a drop on the active group's button lands at
    // the top of that group's items.
    int GetViewInfoAtDragPosition(const TPoint& p, TdxNavBarGroupViewInfo*& groupViewInfo,
                                  TdxNavBarLinkViewInfo*& nextLinkViewInfo,
                                  TdxNavBarLinkViewInfo*& prevLinkViewInfo) override;

    // Metrics and switches ------------------------------------------------------
    // The inherited offsets, with the border at the top without a header and
    // at the bottom without the overflow panel and the group captions.
    void GetGroupBorderOffsets(TRect& r) override;
    int GetGroupCaptionHeightAddon() override;      // 4
    int GetGroupCaptionImageIndent() override;      // 4
    int GetDefaultSpaceBetweenGroups() override;    // 0
    void GetGroupEdges(TPoint& p) override;         // (1, 0)
    bool CanCollapse() override;                    // true
    bool CanHasGroupImage() override;               // true
    bool CanHasIconView() override;                 // false
    bool CanGroupCaptionGrowForImage() override;    // true
    bool RecalculateOnResize() override;            // false

    // Colours ----------------------------------------------------------------------
    // The navigation-pane bitmaps.
    void CreateColors() override;
    void RefreshColors() override;
    void ReleaseColors() override;
    // Office11NavPaneBorderColor.
    TColor BorderColor() override;
    // The scroll buttons, where their style leaves a back colour clNone: the
    // active pair while pressed, the hot pair while hot, else the button
    // pair; opaque, vertical.
    AE_NAVBAR_VIEW_FILL_OVERRIDES(TopScrollButton)
    AE_NAVBAR_VIEW_FILL_OVERRIDES(BottomScrollButton)
    // The header, where its style leaves a back colour clNone: the header
    // pair, opaque, vertical; its text colour the header text colour where
    // the style's is clNone.
    AE_NAVBAR_VIEW_FILL_OVERRIDES(Header)
    TColor HeaderFontColor() override;
    // The overflow panel, where a back colour is clNone: the button pair,
    // opaque, vertical.
    AE_NAVBAR_VIEW_FILL_OVERRIDES(OverflowPanel)
    // The splitter: the header's values with an Office11 colour scheme,
    // else the splitter pair, vertical.
    TColor SplitterBackColor() override;
    TColor SplitterBackColor2() override;
    TdxBarStyleGradientMode SplitterGradientMode() override;

    // Default styles ---------------------------------------------------------------
    // Background and group background clWindow; buttons clNone; group
    // headers clNone and bold (the active, hot and pressed ones with
    // clHighlightText on a white button face); items clWindowText, centred;
    // disabled items clGrayText; the pane header "Arial" 11 bold.
    void AssignDefaultBackgroundStyle() override;
    void AssignDefaultButtonStyle() override;
    void AssignDefaultGroupBackgroundStyle() override;
    void AssignDefaultGroupHeaderStyle() override;
    void AssignDefaultGroupHeaderActiveStyle() override;
    void AssignDefaultGroupHeaderHotTrackedStyle() override;
    void AssignDefaultGroupHeaderPressedStyle() override;
    void AssignDefaultItemStyle() override;
    void AssignDefaultItemDisabledStyle() override;
    void AssignDefaultNavigationPaneHeaderStyle() override;

private:
    // The item panel from (x, y); y moves under it.
    void CalculateItemPanelBounds(int& x, int& y);
    // The item panel's minimum height.
    int GetItemPanelMinHeight();
    // The item panel stretched by available.
    void StretchItemPanel(int available);
    // The collapsed pane's items, from the active group's enabled, visible
    // links, stacked under the collapse bar.
    void CalculateItemPanelItems();
    // The overflow panel at (x, y): the customize button at its right end,
    // the icons that fit right-aligned before it.
    void CalculateOverflowPanelBounds(int x, int y);
    int SplitterDragStep();
    // The customize menu's entries: measured to the image's height with
    // the margins, drawn by the painter.
    void MeasureMenuItem(TMenuItem* item, int& height);
    void DrawMenuItem(TMenuItem* item, TCanvas* canvas, const TRect& r, bool selected);
    // An entry of the customize menu with the pane's handlers.
    TMenuItem* AddMenuItem(TMenuItem* parent, const std::wstring& caption, int imageIndex, bool enabled,
                           TNotifyEvent onClick);
    // The menu's image for a group: its small image, else the default one.
    int MenuImageIndexOf(TdxNavBarGroup* group);
    // A scroll button's first or second back colour by its state.
    TColor ScrollButtonColor(bool top, bool second);

    TObjectPtr<TdxNavBarOverflowPanelViewInfo> overflowPanel_;
    TObjectPtr<TdxNavBarItemPanelViewInfo> itemPanel_;
    TImageList* imageList_ = nullptr;
    TPopupMenu* popupMenu_ = nullptr;
    IdxNavBarAccessibilityHelper* activeGroupCaptionPanelHelper_ = nullptr;
    IdxNavBarAccessibilityHelper* headerSignHelper_ = nullptr;
    int maxImageWidth_ = 0;
    int maxImageHeight_ = 0;
    bool maxImageSizeCalculated_ = false;
    bool oneImageHeight_ = false;
    int menuImageBase_ = 0;
};

class TdxNavBarOffice11NavPaneViewInfo : public TdxNavBarNavigationPaneViewInfo {
    AE_CLASS(TdxNavBarOffice11NavPaneViewInfo, TdxNavBarNavigationPaneViewInfo)
    AE_CONSTRUCTORS(TdxNavBarOffice11NavPaneViewInfo, TConstructorArgs<TdxNavBarPainter*>)
public:
    using TdxNavBarNavigationPaneViewInfo::TdxNavBarNavigationPaneViewInfo;
};

// A group of the pane: its items-only info or its button.
class TdxNavBarNavigationPaneGroupViewInfo : public TdxNavBarGroupViewInfo {
    AE_CLASS(TdxNavBarNavigationPaneGroupViewInfo, TdxNavBarGroupViewInfo)
    AE_CONSTRUCTORS(TdxNavBarNavigationPaneGroupViewInfo,
                    TConstructorArgs<TdxNavBarViewInfo*, TdxNavBarGroup*, bool, bool>)
public:
    using TdxNavBarGroupViewInfo::TdxNavBarGroupViewInfo;

    // The image stands where it stands in the collapsed pane: centred in
    // the collapsed width, less the group edge.
    int GetImageIndent() override;
    // Where the caption style leaves a back colour clNone, the button pair
    // of the state (GetNavPaneButtonColors), opaque, vertical.
    AE_NAVBAR_VIEW_FILL_OVERRIDES(Caption)
    // Office11NavPaneBorderColor.
    TColor CaptionBorderColor() override;

private:
    // The button pair of the group's state, first or second.
    TColor PaneColor(bool second);
};

class TdxNavBarOffice11NavPaneGroupViewInfo : public TdxNavBarNavigationPaneGroupViewInfo {
    AE_CLASS(TdxNavBarOffice11NavPaneGroupViewInfo, TdxNavBarNavigationPaneGroupViewInfo)
    AE_CONSTRUCTORS(TdxNavBarOffice11NavPaneGroupViewInfo,
                    TConstructorArgs<TdxNavBarViewInfo*, TdxNavBarGroup*, bool, bool>)
public:
    using TdxNavBarNavigationPaneGroupViewInfo::TdxNavBarNavigationPaneGroupViewInfo;
};

class TdxNavBarOffice11NavPaneLinkViewInfo : public TdxNavBarOffice3LinkViewInfo {
    AE_CLASS(TdxNavBarOffice11NavPaneLinkViewInfo, TdxNavBarOffice3LinkViewInfo)
    AE_CONSTRUCTORS(TdxNavBarOffice11NavPaneLinkViewInfo,
                    TConstructorArgs<TdxNavBarGroupViewInfo*, TdxNavBarItemLink*, bool, bool>)
public:
    using TdxNavBarOffice3LinkViewInfo::TdxNavBarOffice3LinkViewInfo;
    // The pane's border colour.
    TColor SeparatorColor() override;
};

// ---------------------------------------------------------------------------
// Controller and painters
// ---------------------------------------------------------------------------

// The kinds of the pane's own parts (TdxNavBarHitPart::Kind); the icons and
// the collapsed pane's items carry their index, the others -1.
enum TdxNavBarNavigationPanePartKind : int {
    nppCustomizeButton = 0,
    nppOverflowIcon = 1,
    nppHeaderSign = 2,
    nppSplitter = 3,
    nppItemPanelItem = 4,
    nppCollapseBar = 5,
};

// The draw states of the pane's parts.
enum TdxNavBarNavigationPanePartState : int {
    nppsNormal = 0,
    nppsHot = 1,
    nppsPressed = 2,
    nppsSelected = 3,
    nppsSelectedHot = 4,
    nppsDroppedDown = 5,
};

// Whether p, a point of the bar viewInfo lays out, lies on a popup's size
// grip (in the bar's client coordinates) and on neither of the bar's scroll
// buttons: the grip then takes the mouse from what lies under it.
bool IsPtInPopupSizeGrip(TdxNavBarViewInfo* viewInfo, const TRect& grip, const TPoint& p);

// The mouse on the pane's own parts: the customize button, the overflow
// icons and the splitter (dragged to show more or fewer buttons); their draw
// states, cursors and hints; the customize menu. The group buttons and links
// behave as the side-bar views' do.
class TdxNavBarNavigationPaneController : public TdxNavBarNavigationBarController {
    AE_CLASS(TdxNavBarNavigationPaneController, TdxNavBarNavigationBarController)
    AE_CONSTRUCTORS(TdxNavBarNavigationPaneController, TConstructorArgs<TdxCustomNavBar*>)
public:
    // Registers the closing of the popup with the bar.
    explicit TdxNavBarNavigationPaneController(TdxCustomNavBar* navBar);
    // The popup goes.
    ~TdxNavBarNavigationPaneController() override;

    // (0, -1) while the customize menu is open, (5, -1) while the popup is
    // open, else none.
    TdxNavBarHitPart DroppedDownPart() const { return droppedDownPart_; }
    // The collapsed pane's popup, made on its first opening.
    TdxNavBarPopupControl* PopupControl() const { return popupControl_; }
    // Opens the popup beside the collapsed pane with its active group and
    // returns once it has closed (nothing while it is open, nothing shown
    // without an active group). The collapse bar draws dropped down
    // meanwhile.
    void DropDownPopup();
    // Closes the popup when it is open.
    void ClosePopup();
    // The part's draw state from the hot, pressed and dropped-down parts:
    // the active group's icon selected (selected-hot while hot and nothing
    // else is pressed), the dropped-down part dropped down, the pressed
    // part pressed while the mouse is over it, the hot part hot while
    // nothing is pressed.
    int GetPartState(const TdxNavBarHitPart& part);
    // The part under the mouse cursor now.
    TdxNavBarHitPart GetPartAtCursor();
    // The customize menu filled and shown with its corner at the screen
    // point p; returns once it has closed. The customize button draws
    // dropped down meanwhile.
    void DropDownCustomizeMenu(const TPoint& p);

    // First match: an overflow icon, the customize button, the header sign,
    // the splitter; while collapsed, in the item panel, an item or else the
    // collapse bar; else none.
    TdxNavBarHitPart GetPartAtPos(const TPoint& p) override;
    // While collapsed a width below the minimum expanded width becomes the
    // collapsed width, any other is remembered as the width to restore and
    // the pane expands; while expanded and collapsible a width below the
    // minimum collapses the pane to its collapsed width.
    void CheckBounds(int& left, int& top, int& width, int& height) override;
    // Collapsed := not Collapsed.
    void ToggleCollapsed();
    // Not on the splitter.
    bool CanFocusOnClick(const TPoint& p) override;
    // The pressed part's cursor, else the one of the part under the mouse
    // cursor: the splitter sizes vertically (with the group captions, else
    // none), the other parts show HotTrackedGroupCursor.
    HCURSOR GetCursor() override;
    // Nothing for the press that closed the popup; with the left button a
    // part at p is pressed (and nothing else); otherwise the inherited
    // press.
    void MouseDown(TMouseButton button, TShiftState shift, const TPoint& p) override;
    // The part under the mouse becomes hot; while the splitter is pressed
    // it is dragged, else the inherited hot tracking.
    void MouseMove(TShiftState shift) override;
    void MouseLeave() override;
    // Both repaint the pane.
    void DoSetHotPart(const TdxNavBarHitPart& part) override;
    void DoSetPressedPart(const TdxNavBarHitPart& part) override;
    // The customize button drops its menu down at its right edge and
    // vertical centre; an icon's group becomes the active group; the header
    // sign collapses or expands the pane; a collapsed pane's item clicks its
    // link; the collapse bar opens the popup.
    void DoPartClick(const TdxNavBarHitPart& part) override;
    // Over a part of the pane its hint, with
    // ShowNavigationPaneOverflowPanelHints (else none); elsewhere the
    // inherited hints.
    void DoShowHint(THintInfo& hintInfo) override;

    // Virtual operations, in order ---------------------------------------------
    // The view info's hint text and rectangle, the record's CursorRect.
    virtual void DoShowNavigationPaneHint(THintInfo& hintInfo);
    // The hint text measured as the group and link hints are, given to
    // OnCalcNavigationPaneOverflowPanelHintRect, moved 20 to the right.
    virtual void CalcPartHintRect(const TPoint& cursorPos, TRect& r);
    // "Configure buttons" on the customize button, an icon's group caption
    // without accelerator marks, "Expand Navigation Pane" or "Minimize
    // Navigation Pane" on the header sign, an item's link hint without
    // accelerator marks, "Click to expand Navigation Pane" on the collapse
    // bar; empty elsewhere.
    virtual void GetPartHintText(std::wstring& text);
    // The hot part's rectangle (empty for the splitter or none).
    virtual void GetHotPartBounds(TRect& r);

protected:
    TdxNavBarNavigationPaneViewInfo* PaneViewInfo() const;

private:
    void SetDroppedDownPart(const TdxNavBarHitPart& part);
    // One step of the splitter's drag with the mouse at p.
    void DragSplitter(const TPoint& p);
    // The element a part stands for in the hint events: an icon's group, a
    // collapsed pane's item.
    TdxNavBarCustomItem* PartElement(const TdxNavBarHitPart& part);
    // The link of a collapsed pane's item part, nullptr for any other part.
    TdxNavBarItemLink* ItemPanelLink(const TdxNavBarHitPart& part);

    TdxNavBarHitPart droppedDownPart_;
    TdxNavBarPopupControl* popupControl_ = nullptr;
};

class TdxNavBarNavigationPanePainter : public TdxNavBarOffice3Painter {
    AE_CLASS(TdxNavBarNavigationPanePainter, TdxNavBarOffice3Painter)
    AE_CONSTRUCTORS(TdxNavBarNavigationPanePainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarOffice3Painter::TdxNavBarOffice3Painter;

    TClass GetViewInfoClass() override;
    TClass GetGroupViewInfoClass() override;
    TClass GetControllerClass() override;
    const TdxNavBarCustomButtonPainter* ButtonPainterClass() override;

    // The inherited paint, then the header, the item panel, the overflow
    // panel, the splitter and the border; a popup's inner bar adds its
    // size grip.
    void DrawNavBarControl() override;

    // The class of a popup's view info: TdxNavBarPopupControlViewInfo.
    virtual TClass GetPopupControlViewInfoClass();
    // The grip's three diagonal lines for the bottom-right corner of r.
    virtual void DrawSizeGripMark(TcxCanvas* canvas, const TRect& r);
    // The grip mark turned towards GetSizeGripCorner, over what is there.
    virtual void DrawSizeGrip(TCanvas* canvas, const TRect& r);
    // A popup: a 1-pixel frame of the border colour around its bounds and
    // the rest outside the inner area filled with $EEC6A9.
    virtual void DrawPopupControl(TCanvas* canvas, TdxNavBarPopupControlViewInfo* viewInfo);
    // Nothing for a button (a caption-only info); else inherited.
    void DrawGroupClient(TdxNavBarGroupViewInfo* groupViewInfo) override;
    // The button, the caption unless the pane is collapsed, the image; no
    // sign.
    void DrawGroupCaption(TdxNavBarGroupViewInfo* groupViewInfo) override;
    // The caption rectangle by the group-button painter in the caption's
    // values and the group's state.
    void DrawGroupCaptionButton(TdxNavBarGroupViewInfo* groupViewInfo) override;

    // Virtual operations, in order ---------------------------------------------
    // The header's background, its text unless the pane is collapsed, its
    // sign when it is collapsible.
    virtual void DoDrawHeader();
    // The overflow panel's background, customize button and icons.
    virtual void DoDrawOverflowPanel();
    // A white top row, the splitter's gradient under it, its grip.
    virtual void DoDrawSplitter();
    // While collapsed, the collapse bar and the items with their states.
    virtual void DrawItemPanel();
    // The collapse bar's background, the pane's (or the active group's)
    // name written upwards in the header font, its focus frame.
    virtual void DrawCollapseBar(TdxNavBarItemPanelViewInfo* panel);
    // State 0 the middle of the overflow panel's colours, else the state's
    // gradient; a black line along the bottom.
    virtual void DrawItemPanelElementBackground(const TRect& r, int state);
    // The background, the caption written upwards, the image, the focus
    // frame.
    virtual void DrawItemPanelItem(const TdxNavBarItemPanelViewInfoItem& item, int state);
    // The client rectangle's outer GetBorderWidth pixels in the border
    // colour.
    virtual void DrawBorder();
    // With ShowHeader: OnCustomDrawNavigationPaneHeader, unless handled
    // DoDrawHeader.
    virtual void DrawHeader();
    // The header under its top row in the header's values.
    virtual void DrawHeaderBackground();
    // The explorer bar's chevrons turned to point the way
    // GetHeaderSignDirection says, over the sign's state gradient (in the
    // header font colour on the header while normal).
    virtual void DrawHeaderSign();
    // The visible active group's caption without accelerator marks (a
    // trailing "&" shown as "_") in the header font and colour.
    virtual void DrawHeaderText();
    // With ShowOverflowPanel: OnCustomDrawNavigationPaneOverflowPanel,
    // unless handled DoDrawOverflowPanel.
    virtual void DrawOverflowPanel();
    // The panel by the group-button painter in the overflow panel's values.
    virtual void DrawOverflowPanelBackground();
    // The customize button's state and its bitmap centred in it.
    virtual void DrawOverflowPanelSign();
    // Each icon with a cell: its state, then the group's image, or the
    // default bitmap when the list lacks it.
    virtual void DrawOverflowPanelItems();
    // With ShowOverflowPanel: OnCustomDrawNavigationPaneSplitter, unless
    // handled DoDrawSplitter.
    virtual void DrawSplitter();
    // The grip bitmap centred in the splitter.
    virtual void DrawSplitterSign();

    // Over a part of the pane, DrawOverflowPanelHint; else inherited.
    void DrawHintWindow(TdxNavBarHintWindow* hintWindow) override;
    // OnCustomDrawNavigationPaneOverflowPanelHint (with the hot icon's
    // group), unless handled the hint in the hint style.
    virtual void DrawOverflowPanelHint(TCanvas* canvas, const TRect& r);
    // An entry of the customize menu: the menu's background, the image
    // column's gradient, the hot pair behind a selected entry (the active
    // pair behind a checked image), the image and the caption; a separator
    // ("-") is a line only.
    virtual void DrawCustomizeMenuItem(TCanvas* canvas, const TRect& r, TCustomImageList* imageList, int imageIndex,
                                       const std::wstring& caption, unsigned state);

    // The draw state of a part of the pane (kind, index): the controller's,
    // and a normal part pressed while its accessible object is, hot while
    // the customize button, an icon or the header sign has the keyboard
    // focus.
    virtual int GetPartState(int kind, int index);
    // The state's gradient over r: 1 the hot pair, 2, 4 and 5 the active
    // hot pair, 3 the active pair; nothing for 0.
    void DrawPartStateBackground(TCanvas* canvas, const TRect& r, int state);

protected:
    TdxNavBarNavigationPaneViewInfo* PaneViewInfo() const;
    // The icon's group image in its image rectangle, or the default bitmap
    // when the overflow images lack it.
    void DrawOverflowPanelItemImage(const TdxNavBarOverflowPanelViewInfoItem& item);

private:
    // A caption written upwards, centred in r, in the collapse bar's colour.
    void DrawRotatedCaption(const std::wstring& caption, const TRect& r, TFont* font);
    // The dotted frame inside r less its top edge, in the header font colour.
    void DrawItemPanelFocusFrame(const TRect& r);
};

class TdxNavBarOffice11NavPanePainter : public TdxNavBarNavigationPanePainter {
    AE_CLASS(TdxNavBarOffice11NavPanePainter, TdxNavBarNavigationPanePainter)
    AE_CONSTRUCTORS(TdxNavBarOffice11NavPanePainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarNavigationPanePainter::TdxNavBarNavigationPanePainter;

    TClass GetViewInfoClass() override;
    TClass GetGroupViewInfoClass() override;
    TClass GetLinkViewInfoClass() override;
    const TdxNavBarCustomButtonPainter* ButtonPainterClass() override;
};
