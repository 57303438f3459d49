// The option objects of the navigation bar, which the bar owns and every
// part of it reads: the view options (OptionsView with its Common,
// ExplorerBar and NavigationPane parts), the behaviour options
// (OptionsBehavior with Common, NavigationPane and the side-bar view of
// Common), the image lists (OptionsImage), the look-and-feel schemes that
// choose the view when View is -1, the cursors and the custom-draw events.
// The style options (OptionsStyle) are in dxNavBarStyles.h.
//
// A setter does nothing when the new value, after its clamp, equals the one
// held; otherwise it stores the value and asks the bar for the refresh its
// comment names (TdxCustomNavBar::RequestLayout). "Plain" setters only
// store. Assign copies from an object of the same class (through the
// setters where the comment says so); any other source raises the class
// library's assignment error (EConvertError). Window thread only.
#pragma once

#include "ui/navbar/model/dxNavBarBase.h"

#include "platform/controls/controls.h"
#include "platform/graphics/imglist.h"

#include <array>
#include <functional>
#include <string>

class TCanvas;
class TdxNavBarGroup;
class TdxNavBarGroupViewInfo;
class TdxNavBarItemLink;
class TdxNavBarLinkViewInfo;
class TdxNavBarViewInfo;

// ---------------------------------------------------------------------------
// View options (OptionsView)
// ---------------------------------------------------------------------------

class TdxNavBarCommonViewOptions : public TdxNavBarPersistent {
    AE_CLASS(TdxNavBarCommonViewOptions, TdxNavBarPersistent)
public:
    // Its stored properties (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
    using TdxNavBarPersistent::TdxNavBarPersistent;
    void Assign(TPersistent* source) override;

    // True; rebuilds.
    bool ShowGroupCaptions() const { return showGroupCaptions_; }
    void SetShowGroupCaptions(bool value);

private:
    bool showGroupCaptions_ = true;
};

class TdxNavBarExplorerBarViewOptions : public TdxNavBarPersistent {
    AE_CLASS(TdxNavBarExplorerBarViewOptions, TdxNavBarPersistent)
public:
    // Its stored properties (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
    using TdxNavBarPersistent::TdxNavBarPersistent;
    void Assign(TPersistent* source) override;

    // False; rebuilds.
    bool ShowSpecialGroup() const { return showSpecialGroup_; }
    void SetShowSpecialGroup(bool value);
    // 0; at least 0; recalculates.
    int SpaceBetweenGroups() const { return spaceBetweenGroups_; }
    void SetSpaceBetweenGroups(int value);

private:
    bool showSpecialGroup_ = false;
    int spaceBetweenGroups_ = 0;
};

class TdxNavBarNavigationPaneViewOptions : public TdxNavBarPersistent {
    AE_CLASS(TdxNavBarNavigationPaneViewOptions, TdxNavBarPersistent)
public:
    // Its stored properties (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
    using TdxNavBarPersistent::TdxNavBarPersistent;
    void Assign(TPersistent* source) override;

    // -1 (no limit); at least -1; rebuilds.
    int MaxVisibleGroups() const { return maxVisibleGroups_; }
    void SetMaxVisibleGroups(int value);
    // True; rebuilds.
    bool OverflowPanelUseSmallImages() const { return overflowPanelUseSmallImages_; }
    void SetOverflowPanelUseSmallImages(bool value);
    // False; recalculates.
    bool ShowActiveGroupCaptionWhenCollapsed() const { return showActiveGroupCaptionWhenCollapsed_; }
    void SetShowActiveGroupCaptionWhenCollapsed(bool value);
    // True; rebuilds.
    bool ShowHeader() const { return showHeader_; }
    void SetShowHeader(bool value);
    // True; rebuilds.
    bool ShowOverflowPanel() const { return showOverflowPanel_; }
    void SetShowOverflowPanel(bool value);

private:
    int maxVisibleGroups_ = -1;
    bool overflowPanelUseSmallImages_ = true;
    bool showActiveGroupCaptionWhenCollapsed_ = false;
    bool showHeader_ = true;
    bool showOverflowPanel_ = true;
};

// Owns its three parts, made in the order Common, ExplorerBar,
// NavigationPane and freed in the reverse order.
class TdxNavBarViewOptions : public TdxNavBarPersistent {
    AE_CLASS(TdxNavBarViewOptions, TdxNavBarPersistent)
public:
    // Its stored properties (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
    explicit TdxNavBarViewOptions(TdxCustomNavBar* navBar);
    // Common, ExplorerBar, NavigationPane, in this order.
    void Assign(TPersistent* source) override;

    // The setters copy value into the owned part unless it is that part.
    TdxNavBarCommonViewOptions* Common() const { return common_.get(); }
    void SetCommon(TdxNavBarCommonViewOptions* value);
    TdxNavBarExplorerBarViewOptions* ExplorerBar() const { return explorerBar_.get(); }
    void SetExplorerBar(TdxNavBarExplorerBarViewOptions* value);
    TdxNavBarNavigationPaneViewOptions* NavigationPane() const { return navigationPane_.get(); }
    void SetNavigationPane(TdxNavBarNavigationPaneViewOptions* value);

private:
    TObjectPtr<TdxNavBarCommonViewOptions> common_;
    TObjectPtr<TdxNavBarExplorerBarViewOptions> explorerBar_;
    TObjectPtr<TdxNavBarNavigationPaneViewOptions> navigationPane_;
};

// ---------------------------------------------------------------------------
// Behaviour options (OptionsBehavior)
// ---------------------------------------------------------------------------

// What may be dragged and dropped: links and groups.
enum TdxNavBarDragDropFlag : unsigned char {
    fAllowDragLink = 1u << 0,
    fAllowDropLink = 1u << 1,
    fAllowDragGroup = 1u << 2,
    fAllowDropGroup = 1u << 3,
};
using TdxNavBarDragDropFlags = unsigned char;
inline constexpr TdxNavBarDragDropFlags dxNavBarAllDragDropFlags =
    fAllowDragLink | fAllowDropLink | fAllowDragGroup | fAllowDropGroup;

class TdxNavBarCommonBehaviorOptions : public TdxNavBarPersistent {
    AE_CLASS(TdxNavBarCommonBehaviorOptions, TdxNavBarPersistent)
public:
    // Its stored properties (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
    using TdxNavBarPersistent::TdxNavBarPersistent;
    // AllowSelectLinks (setter), DragDropFlags (plain),
    // EachGroupHasSelectedLink (setter), ShowGroupsHint, ShowLinksHint
    // (plain).
    void Assign(TPersistent* source) override;

    // False. Turning it off first clears the selected link of every group
    // (TdxCustomNavBar::ClearLinkSelection); either way a repaint.
    bool AllowSelectLinks() const { return allowSelectLinks_; }
    void SetAllowSelectLinks(bool value);
    // All four flags; plain.
    TdxNavBarDragDropFlags DragDropFlags() const { return dragDropFlags_; }
    void SetDragDropFlags(TdxNavBarDragDropFlags value) { dragDropFlags_ = value; }
    // False; as AllowSelectLinks.
    bool EachGroupHasSelectedLink() const { return eachGroupHasSelectedLink_; }
    void SetEachGroupHasSelectedLink(bool value);
    // False; plain.
    bool ShowGroupsHint() const { return showGroupsHint_; }
    void SetShowGroupsHint(bool value) { showGroupsHint_ = value; }
    // False; plain.
    bool ShowLinksHint() const { return showLinksHint_; }
    void SetShowLinksHint(bool value) { showLinksHint_ = value; }

private:
    // The selection options' setter: a change off clears the selection
    // first, then a repaint.
    void SetSelectionOption(bool& field, bool value);

    bool allowSelectLinks_ = false;
    TdxNavBarDragDropFlags dragDropFlags_ = dxNavBarAllDragDropFlags;
    bool eachGroupHasSelectedLink_ = false;
    bool showGroupsHint_ = false;
    bool showLinksHint_ = false;
};

class TdxNavBarNavigationPaneBehaviorOptions : public TdxNavBarPersistent {
    AE_CLASS(TdxNavBarNavigationPaneBehaviorOptions, TdxNavBarPersistent)
public:
    // Its stored properties (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
    using TdxNavBarPersistent::TdxNavBarPersistent;
    // AdjustWidthByPopup, AllowCustomizing (plain), then Collapsed (setter),
    // then Collapsible (setter), then ShowOverflowPanelHints (plain): a
    // target takes the source's Collapsed True only when it is already
    // collapsible or loading, and its Collapsible setter then decides from
    // its width.
    void Assign(TPersistent* source) override;

    // False; plain.
    bool AdjustWidthByPopup() const { return adjustWidthByPopup_; }
    void SetAdjustWidthByPopup(bool value) { adjustWidthByPopup_ = value; }
    // True; plain.
    bool AllowCustomizing() const { return allowCustomizing_; }
    void SetAllowCustomizing(bool value) { allowCustomizing_ = value; }
    // False. True is taken only while Collapsible or while the bar is
    // loading (False always); taken outside loading, the bar records the
    // width to restore and rebuilds (TdxCustomNavBar::CollapsedOptionChanged).
    bool Collapsed() const { return collapsed_; }
    void SetCollapsed(bool value);
    // False. Outside loading a change sets Collapsed to (value and the bar
    // narrower than its view's minimum expanded width) and recalculates: off
    // expands a collapsed pane, on collapses a pane that is too narrow.
    bool Collapsible() const { return collapsible_; }
    void SetCollapsible(bool value);
    // True; plain.
    bool ShowOverflowPanelHints() const { return showOverflowPanelHints_; }
    void SetShowOverflowPanelHints(bool value) { showOverflowPanelHints_ = value; }

private:
    bool adjustWidthByPopup_ = false;
    bool allowCustomizing_ = true;
    bool collapsible_ = false;
    bool collapsed_ = false;
    bool showOverflowPanelHints_ = true;
};

// The side-bar views' name for two of the common behaviour options: they
// read and write those of OptionsBehavior.Common. Not stored.
class TdxNavBarSideBarBehaviorOptions : public TdxNavBarPersistent {
    AE_CLASS(TdxNavBarSideBarBehaviorOptions, TdxNavBarPersistent)
public:
    using TdxNavBarPersistent::TdxNavBarPersistent;
    // Both values through the setters.
    void Assign(TPersistent* source) override;

    bool AllowSelectLinks() const;
    void SetAllowSelectLinks(bool value);
    bool EachGroupHasSelectedLink() const;
    void SetEachGroupHasSelectedLink(bool value);
};

// Owns Common, NavigationPane and SideBar.
class TdxNavBarBehaviorOptions : public TdxNavBarPersistent {
    AE_CLASS(TdxNavBarBehaviorOptions, TdxNavBarPersistent)
public:
    // Its stored properties (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
    explicit TdxNavBarBehaviorOptions(TdxCustomNavBar* navBar);
    // The three parts.
    void Assign(TPersistent* source) override;

    // The setters copy value into the owned part unless it is that part.
    TdxNavBarCommonBehaviorOptions* Common() const { return common_.get(); }
    void SetCommon(TdxNavBarCommonBehaviorOptions* value);
    TdxNavBarNavigationPaneBehaviorOptions* NavigationPane() const { return navigationPane_.get(); }
    void SetNavigationPane(TdxNavBarNavigationPaneBehaviorOptions* value);
    TdxNavBarSideBarBehaviorOptions* SideBar() const { return sideBar_.get(); }
    void SetSideBar(TdxNavBarSideBarBehaviorOptions* value);

private:
    TObjectPtr<TdxNavBarCommonBehaviorOptions> common_;
    TObjectPtr<TdxNavBarNavigationPaneBehaviorOptions> navigationPane_;
    TObjectPtr<TdxNavBarSideBarBehaviorOptions> sideBar_;
};

// ---------------------------------------------------------------------------
// Image options (OptionsImage)
// ---------------------------------------------------------------------------

// The six image lists, in the order the options keep them.
enum TdxNavBarImageListKind : unsigned char {
    nbilDisabledSmall,
    nbilDisabledLarge,
    nbilHotSmall,
    nbilHotLarge,
    nbilLarge,
    nbilSmall,
};
inline constexpr int dxNavBarImageListKindCount = 6;

// Six image lists the bar draws with (never owned, nullptr by default),
// each with a change link of its own whose OnChange the owner sets (the bar
// rebuilds its layout). A list is watched while it is set: when it is freed,
// every setting that holds it is cleared through its setter.
class TdxNavBarImageOptions : public TdxNavBarNexusPersistent {
    AE_CLASS(TdxNavBarImageOptions, TdxNavBarNexusPersistent)
public:
    // Its stored properties (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
    explicit TdxNavBarImageOptions(TPersistent* owner);

    // SetImages: nothing when value is the list held; otherwise the old list
    // is let go, the new one watched and the change link fires once (also
    // for nullptr).
    TCustomImageList* Images(TdxNavBarImageListKind kind) const { return lists_[kind]; }
    void SetImages(TdxNavBarImageListKind kind, TCustomImageList* value);
    TChangeLink* ChangeLink(TdxNavBarImageListKind kind) const { return links_[kind].get(); }

    TCustomImageList* DisabledLargeImages() const { return lists_[nbilDisabledLarge]; }
    void SetDisabledLargeImages(TCustomImageList* value) { SetImages(nbilDisabledLarge, value); }
    TCustomImageList* DisabledSmallImages() const { return lists_[nbilDisabledSmall]; }
    void SetDisabledSmallImages(TCustomImageList* value) { SetImages(nbilDisabledSmall, value); }
    TCustomImageList* HotLargeImages() const { return lists_[nbilHotLarge]; }
    void SetHotLargeImages(TCustomImageList* value) { SetImages(nbilHotLarge, value); }
    TCustomImageList* HotSmallImages() const { return lists_[nbilHotSmall]; }
    void SetHotSmallImages(TCustomImageList* value) { SetImages(nbilHotSmall, value); }
    TCustomImageList* LargeImages() const { return lists_[nbilLarge]; }
    void SetLargeImages(TCustomImageList* value) { SetImages(nbilLarge, value); }
    TCustomImageList* SmallImages() const { return lists_[nbilSmall]; }
    void SetSmallImages(TCustomImageList* value) { SetImages(nbilSmall, value); }

protected:
    // The six lists through their setters: Small, Large, HotSmall, HotLarge,
    // DisabledSmall, DisabledLarge.
    void DoAssign(TPersistent* source) override;
    // Clears every setting that holds component, through its setter.
    void FreeNotification(TComponent* component) override;

private:
    std::array<TCustomImageList*, dxNavBarImageListKindCount> lists_{};
    std::array<TObjectPtr<TChangeLink>, dxNavBarImageListKindCount> links_;
};

// ---------------------------------------------------------------------------
// Look-and-feel schemes
// ---------------------------------------------------------------------------

// The view IDs Flat 1, Standard 0, UltraFlat 1, Native 17, Office11 13,
// Skin 15, by the look-and-feel style (TcxLookAndFeel::GetActiveStyle).
inline constexpr std::array<int, 6> dxNavBarDefaultLookAndFeelSchemes{1, 0, 1, 17, 13, 15};

// Which view a bar whose View is -1 shows for the style its look-and-feel
// uses. The IDs are not checked: an unregistered one makes the bar show its
// highest registered view.
class TdxNavBarLookAndFeelSchemes : public TdxNavBarPersistent {
    AE_CLASS(TdxNavBarLookAndFeelSchemes, TdxNavBarPersistent)
public:
    // Its stored properties (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
    explicit TdxNavBarLookAndFeelSchemes(TdxCustomNavBar* navBar);
    // The six values copied directly, then Changed once, whether or not any
    // value changed.
    void Assign(TPersistent* source) override;

    // By style id 0..5; a write of another value calls Changed.
    int Scheme(int styleId) const { return values_[styleId]; }
    void SetScheme(int styleId, int value);

    int Flat() const { return values_[0]; }
    void SetFlat(int value) { SetScheme(0, value); }
    int Standard() const { return values_[1]; }
    void SetStandard(int value) { SetScheme(1, value); }
    int UltraFlat() const { return values_[2]; }
    void SetUltraFlat(int value) { SetScheme(2, value); }
    int Native() const { return values_[3]; }
    void SetNative(int value) { SetScheme(3, value); }
    int Office11() const { return values_[4]; }
    void SetOffice11(int value) { SetScheme(4, value); }
    int Skin() const { return values_[5]; }
    void SetSkin(int value) { SetScheme(5, value); }

    // The bar chooses its view again (TdxCustomNavBar::UpdateView).
    virtual void Changed();

private:
    std::array<int, 6> values_ = dxNavBarDefaultLookAndFeelSchemes;
};

// ---------------------------------------------------------------------------
// Cursors
// ---------------------------------------------------------------------------

// The bar's five cursors. Cursor and DragCursor are the bar's own control
// properties (a change shows at once); the other three live here.
class TdxNavBarCursors : public TdxNavBarPersistent {
    AE_CLASS(TdxNavBarCursors, TdxNavBarPersistent)
public:
    // Its stored properties (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;
    // Cursor := crDefault and DragCursor := dxNavBarDragCursor through the
    // setters; DragCopyCursor dxNavBarDragCopyCursor, HotTrackedGroupCursor
    // crDefault, HotTrackedLinkCursor dxNavBarLinksCursor.
    explicit TdxNavBarCursors(TdxCustomNavBar* navBar);
    // Cursor (setter), DragCopyCursor (plain), DragCursor (setter),
    // HotTrackedGroupCursor, HotTrackedLinkCursor (plain).
    void Assign(TPersistent* source) override;

    TCursor Cursor() const;
    void SetCursor(TCursor value);
    TCursor DragCursor() const;
    void SetDragCursor(TCursor value);
    TCursor DragCopyCursor() const { return dragCopyCursor_; }
    void SetDragCopyCursor(TCursor value) { dragCopyCursor_ = value; }
    TCursor HotTrackedGroupCursor() const { return hotTrackedGroupCursor_; }
    void SetHotTrackedGroupCursor(TCursor value) { hotTrackedGroupCursor_ = value; }
    TCursor HotTrackedLinkCursor() const { return hotTrackedLinkCursor_; }
    void SetHotTrackedLinkCursor(TCursor value) { hotTrackedLinkCursor_ = value; }

private:
    TCursor dragCopyCursor_;
    TCursor hotTrackedGroupCursor_;
    TCursor hotTrackedLinkCursor_;
};

// ---------------------------------------------------------------------------
// Custom-draw events (OnCustomDraw)
// ---------------------------------------------------------------------------

// Each lets the application draw an element itself: handled (false on
// entry) true skips the bar's own drawing of it.
using TdxNavBarCustomDrawEvent =
    std::function<void(TObject* sender, TCanvas* canvas, TdxNavBarViewInfo* viewInfo, bool& handled)>;
using TdxNavBarCustomDrawGroupEvent =
    std::function<void(TObject* sender, TCanvas* canvas, TdxNavBarGroupViewInfo* viewInfo, bool& handled)>;
using TdxNavBarCustomDrawLinkEvent =
    std::function<void(TObject* sender, TCanvas* canvas, TdxNavBarLinkViewInfo* viewInfo, bool& handled)>;
using TdxNavBarCustomDrawGroupHintEvent = std::function<void(TObject* sender, TCanvas* canvas, TdxNavBarGroup* group,
                                                             const std::wstring& hint, TRect r, bool& handled)>;
using TdxNavBarCustomDrawLinkHintEvent = std::function<void(TObject* sender, TCanvas* canvas, TdxNavBarItemLink* link,
                                                            const std::wstring& hint, TRect r, bool& handled)>;

// The 13 custom-draw events; Assign copies all of them.
class TdxNavBarCustomDrawEvents : public TPersistent {
    AE_CLASS(TdxNavBarCustomDrawEvents, TPersistent)
public:
    TdxNavBarCustomDrawEvents() = default;
    void Assign(TPersistent* source) override;

    TdxNavBarCustomDrawEvent Background;
    TdxNavBarCustomDrawGroupEvent GroupCaption;
    TdxNavBarCustomDrawGroupEvent GroupClientBackground;
    TdxNavBarCustomDrawGroupEvent GroupClientForeground;
    TdxNavBarCustomDrawGroupHintEvent GroupHint;
    TdxNavBarCustomDrawLinkEvent Link;
    TdxNavBarCustomDrawLinkHintEvent LinkHint;
    TdxNavBarCustomDrawEvent BottomScrollButton;
    TdxNavBarCustomDrawEvent TopScrollButton;
    TdxNavBarCustomDrawEvent NavigationPaneHeader;
    TdxNavBarCustomDrawEvent NavigationPaneSplitter;
    TdxNavBarCustomDrawEvent NavigationPaneOverflowPanel;
    TdxNavBarCustomDrawGroupHintEvent NavigationPaneOverflowPanelHint;
};
