// The explorer-bar views: every visible group shows at once, with its
// caption and, while expanded, its links or its group control below; groups
// open and close independently with a click on their caption, groups align
// to the top or the bottom of the control, one group can take the height
// that is left, and a group control can be resized by dragging a thin
// splitter.
//
// Three views register here, ExplorerBarView (8), UltraFlatExplorerBarView
// (9: the ultra-flat link selection) and AdvExplorerBarView (10: the colours
// of the desktop's colour scheme wherever a style leaves a colour clNone,
// round bitmap signs, captions with cut top corners); the other
// explorer-style views derive from these classes. Window thread only.
#pragma once

#include "ui/navbar/model/dxNavBarController.h"
#include "ui/navbar/views/dxNavBarElementPainters.h"

// Whether a style leaves a fill to the view: either back colour is clNone.
inline bool LeavesFillToView(TColor color1, TColor color2) { return color1 == clNone || color2 == clNone; }

// Declares, in a view-info class, the five values of a fill (Prefix: Bg,
// Caption, ...) as overrides, and whether the style leaves the fill to the
// view; AE_NAVBAR_VIEW_FILL defines them.
#define AE_NAVBAR_VIEW_FILL_OVERRIDES(Prefix)                   \
    TColor Prefix##BackColor() override;                        \
    TColor Prefix##BackColor2() override;                       \
    std::uint8_t Prefix##AlphaBlend() override;                 \
    std::uint8_t Prefix##AlphaBlend2() override;                \
    TdxBarStyleGradientMode Prefix##GradientMode() override;    \
    bool Prefix##LeftToView();

// Defines the five values of a fill (Prefix: Bg, Caption, ...) of a view-info
// class: where Base's style values leave the fill to the view, color1 to
// color2 (expressions evaluated in the member), opaque, in the direction of
// mode; otherwise Base's values.
#define AE_NAVBAR_VIEW_FILL(Class, Base, Prefix, color1, color2, mode)                                     \
    TColor Class::Prefix##BackColor() {                                                                    \
        return Class::Prefix##LeftToView() ? (color1) : Base::Prefix##BackColor();                         \
    }                                                                                                      \
    TColor Class::Prefix##BackColor2() {                                                                   \
        return Class::Prefix##LeftToView() ? (color2) : Base::Prefix##BackColor2();                        \
    }                                                                                                      \
    std::uint8_t Class::Prefix##AlphaBlend() {                                                             \
        return Class::Prefix##LeftToView() ? 255 : Base::Prefix##AlphaBlend();                             \
    }                                                                                                      \
    std::uint8_t Class::Prefix##AlphaBlend2() {                                                            \
        return Class::Prefix##LeftToView() ? 255 : Base::Prefix##AlphaBlend2();                            \
    }                                                                                                      \
    TdxBarStyleGradientMode Class::Prefix##GradientMode() {                                                \
        return Class::Prefix##LeftToView() ? (mode) : Base::Prefix##GradientMode();                        \
    }                                                                                                      \
    bool Class::Prefix##LeftToView() { return LeavesFillToView(Base::Prefix##BackColor(), Base::Prefix##BackColor2()); }

// The hit part kind of a group-control splitter (the part's index is the
// group view info's index in the layout).
inline constexpr int dxNavBarPartGroupSplitter = 3;

// A 1-pixel frame in the border colour round the group's items, without the
// top side under a visible caption.
class TdxNavBarExplorerBarBorderPainter : public TdxNavBarCustomGroupBorderPainter {
public:
    static const TdxNavBarCustomGroupBorderPainter* Instance();
    void DrawBorder(TCanvas* canvas, const TRect& r, TColor borderColor, bool withCaption) const override;
};

// The background (DrawSignBackground), then two 2-pixel chevrons in the
// fore colour: pointing up for an expanded group, down for a collapsed one.
class TdxNavBarExplorerBarSignPainter : public TdxNavBarCustomSignPainter {
public:
    static const TdxNavBarCustomSignPainter* Instance();
    void DrawSign(TCanvas* canvas, const TRect& r, TColor foreColor, TColor backColor1, TColor backColor2,
                  TdxNavBarObjectStates state) const override;
    // A raised inner edge round r while hot; otherwise nothing.
    virtual void DrawSignBackground(TCanvas* canvas, const TRect& r, TColor foreColor, TColor backColor1,
                                    TColor backColor2, TdxNavBarObjectStates state) const;
};

// The Adv explorer bar's caption button: the inherited button with its two
// top corners cut (three pixels each, left in what lies under the caption).
class TdxNavBarAdvExplorerButtonPainter : public TdxNavBarCustomButtonPainter {
public:
    static const TdxNavBarCustomButtonPainter* Instance();
    void DrawButton(TCanvas* canvas, const TRect& r, TPicture* picture, TColor color1, TColor color2,
                    std::uint8_t alpha1, std::uint8_t alpha2, TdxBarStyleGradientMode mode, TColor borderColor,
                    TdxNavBarObjectStates state) const override;
};

// The Adv explorer bar's sign: the stored collapse sign for an expanded
// group, the expand sign otherwise, drawn at r's top left with its pure blue
// in the fore colour, its top-left colour transparent and every other pixel
// mixed with the canvas under it by its darkness (white stays white, dark
// pixels let the background through). No sign background.
class TdxNavBarAdvExplorerBarSignPainter : public TdxNavBarExplorerBarSignPainter {
public:
    static const TdxNavBarCustomSignPainter* Instance();
    void DrawSign(TCanvas* canvas, const TRect& r, TColor foreColor, TColor backColor1, TColor backColor2,
                  TdxNavBarObjectStates state) const override;
};

// The explorer-bar layout.
class TdxNavBarExplorerBarViewInfo : public TdxNavBarViewInfo {
    AE_CLASS(TdxNavBarExplorerBarViewInfo, TdxNavBarViewInfo)
    AE_CONSTRUCTORS(TdxNavBarExplorerBarViewInfo, TConstructorArgs<TdxNavBarPainter*>)
public:
    using TdxNavBarViewInfo::TdxNavBarViewInfo;

    // The top-aligned visible groups in collection order, then the
    // bottom-aligned ones. The rest-space group is the first visible,
    // expanded group with UseRestSpace; the groups after it in this order,
    // and the bottom-aligned groups when it is top-aligned or missing, are
    // marked AfterRestSpaceGroup.
    void CreateGroupsInfo() override;
    // The groups stacked from the top; then the height left under the last
    // group (less the bottom margin) goes to the rest-space group, and the
    // groups after it move down by as much.
    void CalculateGroupsBounds(int x, int y) override;
    // CalculateScrollBar.
    void AdjustGroupsLayout() override;
    // The group's Expanded.
    bool IsGroupItemsVisible(TdxNavBarGroup* group) override;
    bool IsGroupExpanded(TdxNavBarGroup* group) override;
    // An Expandable group changes its Expanded (with its OnExpanded or
    // OnCollapsed), then the designer hears of the change; otherwise
    // nothing.
    void ExpandGroup(TdxNavBarGroup* group) override;
    void CollapseGroup(TdxNavBarGroup* group) override;

    // Background and group background clWindow; group header clBtnFace
    // with clBtnText in bold; the active (special) header clActiveCaption
    // with clCaptionText; items clWindowText, centred; disabled items
    // clGrayText; hot and pressed items underlined.
    void AssignDefaultBackgroundStyle() override;
    void AssignDefaultGroupBackgroundStyle() override;
    void AssignDefaultGroupHeaderStyle() override;
    void AssignDefaultGroupHeaderActiveStyle() override;
    void AssignDefaultItemStyle() override;
    void AssignDefaultItemDisabledStyle() override;
    void AssignDefaultItemHotTrackedStyle() override;
    void AssignDefaultItemPressedStyle() override;

    // (1, 1, 1, 1).
    void GetGroupBorderOffsets(TRect& r) override;
    // 12.
    int GetGroupCaptionHeightAddon() override;
    // 15, scaled.
    int GetDefaultSpaceBetweenGroups() override;
    // 18 x 18.
    void GetGroupCaptionSignSize(TSize& size) override;
    // (12, 12), scaled: the groups' left and right edges, the first group's
    // top and the margin under the last group.
    void GetGroupEdges(TPoint& p) override;
    // GetLinkMarginsUnscaled with the left and right margins scaled.
    void GetLinkMargins(TRect& r) override;
    bool CanHasActiveGroup() override;    // false
    bool CanHasSpecialGroup() override;   // true
    bool CanHasGroupImage() override;     // true
    bool CanHasGroupSign() override;      // true
    bool CanHasIconView() override;       // false
    bool CanHideGroupCaption() override;  // true

    // The layout's last step. A column of groups taller than the client
    // gets the bar's scroll bar (page H*H/C, range 0 .. C-H+page, the sign
    // width as line step) and the group expanded last is brought into view;
    // otherwise the bar is hidden. When the bar's visibility changed the
    // layout runs again for the new client width, else every group moves up
    // by the scroll position.
    virtual void CalculateScrollBar();
    // The link's group expanded when collapsed; the link scrolled to 2
    // pixels below the top (top, or when above the client) or to the client
    // bottom; then a rebuild.
    void MakeLinkVisible(TdxNavBarItemLink* link, bool top) override;
    // As MakeLinkVisible for the group's caption; the group is expanded only
    // with expandGroup.
    void MakeGroupVisible(TdxNavBarGroup* group, bool expandGroup, bool top) override;
    // (13, 4, 7, 4).
    virtual void GetLinkMarginsUnscaled(TRect& r);
    // The index of the first group view info in layout order whose splitter
    // holds p, or -1.
    virtual int GetGroupSplitterIndexAtPos(const TPoint& p);
    // That group view info, or nullptr.
    virtual TdxNavBarGroupViewInfo* GetGroupSplitterAtPos(const TPoint& p);

private:
    // The groups' LastExpandedGroup brought into view and forgotten.
    void ScrollToLastExpandedGroup(int clientHeight);
    // The scroll position moved so that r (client coordinates) starts 2
    // pixels below the top (top, or r above the client) or ends at the
    // client bottom; then a rebuild.
    void ScrollIntoView(const TRect& r, bool top);

    bool recalculatingForScrollBar_ = false;
};

class TdxNavBarExplorerBarGroupViewInfo : public TdxNavBarGroupViewInfo {
    AE_CLASS(TdxNavBarExplorerBarGroupViewInfo, TdxNavBarGroupViewInfo)
    AE_CONSTRUCTORS(TdxNavBarExplorerBarGroupViewInfo,
                    TConstructorArgs<TdxNavBarViewInfo*, TdxNavBarGroup*, bool, bool>)
public:
    using TdxNavBarGroupViewInfo::TdxNavBarGroupViewInfo;

    // The group comes after the rest-space group: its splitter lies above
    // it, and it moves down as the rest-space group grows.
    bool AfterRestSpaceGroup = false;
    // The group-control splitter; empty when the control cannot be resized.
    TRect SplitterRect{};
    // The group takes the height that is left.
    bool IsRestSpaceGroup = false;

    // The splitter moves with the group.
    void DoOffset(int dx, int dy) override;
    // The inherited bounds, then the splitter: only for an expanded group
    // that shows and uses its control with AllowControlResizing, and is not
    // the rest-space group. It lies under the group, or above it after the
    // rest-space group; where it is taller than the space between groups
    // the groups after it move down by the difference.
    void CalculateBounds(int& x, int& y) override;

    // 3.
    virtual int GetSplitterHeight();
};

class TdxNavBarExplorerBarLinkViewInfo : public TdxNavBarLinkViewInfo {
    AE_CLASS(TdxNavBarExplorerBarLinkViewInfo, TdxNavBarLinkViewInfo)
    AE_CONSTRUCTORS(TdxNavBarExplorerBarLinkViewInfo,
                    TConstructorArgs<TdxNavBarGroupViewInfo*, TdxNavBarItemLink*, bool, bool>)
public:
    using TdxNavBarLinkViewInfo::TdxNavBarLinkViewInfo;

    // The group's border colour.
    TColor SeparatorColor() override;
};

// Adds the splitters: a press of the left button on one starts sizing its
// group control (the mouse captured), each move sets the control's height
// from the distance moved, the release ends it.
class TdxNavBarExplorerBarController : public TdxNavBarController {
    AE_CLASS(TdxNavBarExplorerBarController, TdxNavBarController)
    AE_CONSTRUCTORS(TdxNavBarExplorerBarController, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarController::TdxNavBarController;
    // A capture taken for sizing is released.
    ~TdxNavBarExplorerBarController() override;

    // Where the mouse was (client coordinates) and the control's stored
    // height when the splitter was pressed.
    TPoint SizingStartPoint{};
    int SizingStartHeight = 0;

    // The mouse position read from the screen: crSizeNS over a splitter,
    // otherwise the inherited cursor.
    HCURSOR GetCursor() override;
    // A splitter is part dxNavBarPartGroupSplitter with its group's index.
    TdxNavBarHitPart GetPartAtPos(const TPoint& p) override;
    void MouseDown(TMouseButton button, TShiftState shift, const TPoint& p) override;
    void MouseUp(TMouseButton button, TShiftState shift, const TPoint& p) override;
    void MouseMove(TShiftState shift) override;

private:
    bool IsSizing() const { return PressedPart().Kind == dxNavBarPartGroupSplitter; }
    void BeginSizing(const TPoint& p);
    void DoSizing();
};

class TdxNavBarExplorerBarPainter : public TdxNavBarElementPainter {
    AE_CLASS(TdxNavBarExplorerBarPainter, TdxNavBarElementPainter)
    AE_CONSTRUCTORS(TdxNavBarExplorerBarPainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarElementPainter::TdxNavBarElementPainter;

    TClass GetViewInfoClass() override;
    TClass GetGroupViewInfoClass() override;
    TClass GetLinkViewInfoClass() override;
    TClass GetControllerClass() override;
    // True.
    bool IsExplorerStyle() override;
    // 1: the explorer-bar family.
    int GetViewFamily() override;
    // As inherited, then the splitter when the group has one.
    void DrawGroup(TdxNavBarGroupViewInfo* groupViewInfo) override;
    const TdxNavBarCustomGroupBorderPainter* GroupBorderPainterClass() override;
    const TdxNavBarCustomSignPainter* SignPainterClass() override;

    // The group-control splitter; nothing here (the space between groups
    // shows through).
    virtual void DrawGroupControlSplitter(TdxNavBarGroupViewInfo* groupViewInfo);
};

class TdxNavBarUltraFlatExplorerBarPainter : public TdxNavBarExplorerBarPainter {
    AE_CLASS(TdxNavBarUltraFlatExplorerBarPainter, TdxNavBarExplorerBarPainter)
    AE_CONSTRUCTORS(TdxNavBarUltraFlatExplorerBarPainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarExplorerBarPainter::TdxNavBarExplorerBarPainter;

    const TdxNavBarCustomSelectionPainter* SelectionPainterClass() override;
};

// The Adv explorer bar (view 10): the explorer bar in the Adv colour set of
// dxNavBarGraphics.h, held from the view info's construction to its
// destruction, with 22 x 22 signs.
class TdxNavBarAdvExplorerBarViewInfo : public TdxNavBarExplorerBarViewInfo {
    AE_CLASS(TdxNavBarAdvExplorerBarViewInfo, TdxNavBarExplorerBarViewInfo)
    AE_CONSTRUCTORS(TdxNavBarAdvExplorerBarViewInfo, TConstructorArgs<TdxNavBarPainter*>)
public:
    using TdxNavBarExplorerBarViewInfo::TdxNavBarExplorerBarViewInfo;

    // Where the background style leaves a back colour clNone: the set's
    // background pair, opaque, vertical.
    AE_NAVBAR_VIEW_FILL_OVERRIDES(Bg)

    // Background, group background, headers and items clNone (the set's
    // colours then), headers bold, items centred; disabled items a copy of
    // the items.
    void AssignDefaultBackgroundStyle() override;
    void AssignDefaultGroupBackgroundStyle() override;
    void AssignDefaultGroupHeaderStyle() override;
    void AssignDefaultGroupHeaderActiveStyle() override;
    void AssignDefaultItemStyle() override;
    void AssignDefaultItemDisabledStyle() override;

    // 22 x 22.
    void GetGroupCaptionSignSize(TSize& size) override;

    // The Adv colour set.
    void CreateColors() override;
    void RefreshColors() override;
    void ReleaseColors() override;
};

// Colours of a state below: the normal colour faded to 40 % when disabled,
// the hot colour when hot, pressed or selected, else the normal colour.
class TdxNavBarAdvExplorerBarGroupViewInfo : public TdxNavBarExplorerBarGroupViewInfo {
    AE_CLASS(TdxNavBarAdvExplorerBarGroupViewInfo, TdxNavBarExplorerBarGroupViewInfo)
    AE_CONSTRUCTORS(TdxNavBarAdvExplorerBarGroupViewInfo,
                    TConstructorArgs<TdxNavBarViewInfo*, TdxNavBarGroup*, bool, bool>)
public:
    using TdxNavBarExplorerBarGroupViewInfo::TdxNavBarExplorerBarGroupViewInfo;

    // Where the group's background leaves a back colour clNone: the set's
    // group client colour, opaque, horizontal.
    AE_NAVBAR_VIEW_FILL_OVERRIDES(Bg)
    // Where the caption style leaves a back colour clNone: the set's
    // (special) caption pair, opaque, horizontal.
    AE_NAVBAR_VIEW_FILL_OVERRIDES(Caption)
    // With the set's caption colours white, or the highlight faded to 40 %
    // on a white group background; otherwise as inherited.
    TColor BorderColor() override;
    // The caption font's colour unless clNone, else the set's (special)
    // caption text colours by state.
    TColor CaptionFontColor() override;
    // Special group: the second caption colour of the group's own, else
    // the set's special sign colours by state. Others: the caption font's
    // colour unless clNone, else the set's sign colours by state.
    TColor CaptionSignColor() override;

private:
    bool IsSpecial();
};

class TdxNavBarAdvExplorerBarLinkViewInfo : public TdxNavBarExplorerBarLinkViewInfo {
    AE_CLASS(TdxNavBarAdvExplorerBarLinkViewInfo, TdxNavBarExplorerBarLinkViewInfo)
    AE_CONSTRUCTORS(TdxNavBarAdvExplorerBarLinkViewInfo,
                    TConstructorArgs<TdxNavBarGroupViewInfo*, TdxNavBarItemLink*, bool, bool>)
public:
    using TdxNavBarExplorerBarLinkViewInfo::TdxNavBarExplorerBarLinkViewInfo;

    // The link font's colour unless clNone, else the set's link colours by
    // state.
    TColor FontColor() override;
};

class TdxNavBarAdvExplorerBarPainter : public TdxNavBarExplorerBarPainter {
    AE_CLASS(TdxNavBarAdvExplorerBarPainter, TdxNavBarExplorerBarPainter)
    AE_CONSTRUCTORS(TdxNavBarAdvExplorerBarPainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarExplorerBarPainter::TdxNavBarExplorerBarPainter;

    TClass GetViewInfoClass() override;
    TClass GetGroupViewInfoClass() override;
    TClass GetLinkViewInfoClass() override;
    const TdxNavBarCustomButtonPainter* ButtonPainterClass() override;
    const TdxNavBarCustomSignPainter* SignPainterClass() override;
};

// The unit's start registers views 8, 9 and 10 with the views factory, its
// end unregisters them, in that order.
void StartNavBarExplorerViewsUnit();
void FinishNavBarExplorerViewsUnit();
