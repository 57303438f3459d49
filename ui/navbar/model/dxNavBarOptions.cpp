/*
 * Holds the state behind the bar's option objects and turns a changed value into the matching
 * refresh of the bar. View setters funnel through SetOption, which stores and then calls
 * RequestLayout; the selection and collapse setters follow the same pattern with extra steps. The
 * side-bar options and two of the cursors keep no value here but read and write through the bar,
 * so they depend on the bar being far enough constructed. Assign in the container objects passes
 * down to the parts, whose setters then decide field by field whether anything changed.
 * Look-and-feel schemes refresh through UpdateView instead, because they can change which view is
 * shown.
 */
#include "ui/navbar/model/dxNavBarOptions.h"

#include "ui/navbar/core/dxNavBarConsts.h"
#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarViewInfo.h"

#include "ui/foundation/graphics/cxGraphics.h"

#include <algorithm>

namespace {

// The setter rule of the options: a value equal to the one held does
// nothing; another is stored and the bar refreshes as asked.
template <class T>
void SetOption(TdxCustomNavBar* navBar, T& field, T value, TdxNavBarLayoutChange change) {
    // Callers clamp before this test, so an out-of-range value can still count as no change:
    // SetSpaceBetweenGroups(-5) while 0 is held arrives as 0 and requests no layout.
    if (field == value) return;
    field = value;
    // The request follows the store so that a refresh reading the option sees the new value.
    navBar->RequestLayout(change);
}

// A part's setter: value copied into the owned part unless it is that part.
void AssignPart(TPersistent* part, TPersistent* value) {
    // A null value is not stopped here; it goes on to part->Assign, where the dynamic_cast gives
    // null and the base class Assign deals with it.
    if (value != part) part->Assign(value);
}

}  // namespace

// ---------------------------------------------------------------------------
// View options
// ---------------------------------------------------------------------------

void TdxNavBarCommonViewOptions::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxNavBarCommonViewOptions*>(source);
    // The cast gives null both for a null source and for an object of another class, and both go
    // to the base class. An instance of a derived class passes the cast and is copied.
    if (!other) return TdxNavBarPersistent::Assign(source);
    SetShowGroupCaptions(other->ShowGroupCaptions());
}

void TdxNavBarCommonViewOptions::SetShowGroupCaptions(bool value) {
    SetOption(NavBar(), showGroupCaptions_, value, lcRebuild);
}

void TdxNavBarExplorerBarViewOptions::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxNavBarExplorerBarViewOptions*>(source);
    if (!other) return TdxNavBarPersistent::Assign(source);
    SetShowSpecialGroup(other->ShowSpecialGroup());
    // Goes through the setter, so the target requests a layout only for the values that differ.
    SetSpaceBetweenGroups(other->SpaceBetweenGroups());
}

void TdxNavBarExplorerBarViewOptions::SetShowSpecialGroup(bool value) {
    SetOption(NavBar(), showSpecialGroup_, value, lcRebuild);
}

void TdxNavBarExplorerBarViewOptions::SetSpaceBetweenGroups(int value) {
    SetOption(NavBar(), spaceBetweenGroups_, std::max(value, 0), lcRecalculate);
}

void TdxNavBarNavigationPaneViewOptions::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxNavBarNavigationPaneViewOptions*>(source);
    if (!other) return TdxNavBarPersistent::Assign(source);
    // Nothing groups these calls: a source that differs in all five values makes five separate
    // layout requests.
    SetMaxVisibleGroups(other->MaxVisibleGroups());
    SetOverflowPanelUseSmallImages(other->OverflowPanelUseSmallImages());
    SetShowActiveGroupCaptionWhenCollapsed(other->ShowActiveGroupCaptionWhenCollapsed());
    SetShowHeader(other->ShowHeader());
    SetShowOverflowPanel(other->ShowOverflowPanel());
}

void TdxNavBarNavigationPaneViewOptions::SetMaxVisibleGroups(int value) {
    // The floor is -1 rather than 0 because -1 stands for no limit: -7 is stored as -1, while 0
    // stays 0 and is a real limit.
    SetOption(NavBar(), maxVisibleGroups_, std::max(value, -1), lcRebuild);
}

void TdxNavBarNavigationPaneViewOptions::SetOverflowPanelUseSmallImages(bool value) {
    SetOption(NavBar(), overflowPanelUseSmallImages_, value, lcRebuild);
}

void TdxNavBarNavigationPaneViewOptions::SetShowActiveGroupCaptionWhenCollapsed(bool value) {
    SetOption(NavBar(), showActiveGroupCaptionWhenCollapsed_, value, lcRecalculate);
}

void TdxNavBarNavigationPaneViewOptions::SetShowHeader(bool value) {
    SetOption(NavBar(), showHeader_, value, lcRebuild);
}

void TdxNavBarNavigationPaneViewOptions::SetShowOverflowPanel(bool value) {
    SetOption(NavBar(), showOverflowPanel_, value, lcRebuild);
}

// The parts are given the bar itself, not this object, so their setters can reach it directly
// through NavBar().
TdxNavBarViewOptions::TdxNavBarViewOptions(TdxCustomNavBar* navBar)
    : TdxNavBarPersistent(navBar),
      common_(new TdxNavBarCommonViewOptions(navBar)),
      explorerBar_(new TdxNavBarExplorerBarViewOptions(navBar)),
      navigationPane_(new TdxNavBarNavigationPaneViewOptions(navBar)) {}

void TdxNavBarViewOptions::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxNavBarViewOptions*>(source);
    if (!other) return TdxNavBarPersistent::Assign(source);
    // Assigning an object to itself is harmless, since the parts' setters find equal values and
    // return.
    common_->Assign(other->Common());
    explorerBar_->Assign(other->ExplorerBar());
    navigationPane_->Assign(other->NavigationPane());
}

void TdxNavBarViewOptions::SetCommon(TdxNavBarCommonViewOptions* value) { AssignPart(common_.get(), value); }

void TdxNavBarViewOptions::SetExplorerBar(TdxNavBarExplorerBarViewOptions* value) {
    AssignPart(explorerBar_.get(), value);
}

void TdxNavBarViewOptions::SetNavigationPane(TdxNavBarNavigationPaneViewOptions* value) {
    AssignPart(navigationPane_.get(), value);
}

// ---------------------------------------------------------------------------
// Behaviour options
// ---------------------------------------------------------------------------

void TdxNavBarCommonBehaviorOptions::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxNavBarCommonBehaviorOptions*>(source);
    if (!other) return TdxNavBarPersistent::Assign(source);
    // If both selection options go from true to false in one Assign, the selection is cleared and
    // a repaint requested twice, once by each setter.
    SetAllowSelectLinks(other->AllowSelectLinks());
    dragDropFlags_ = other->DragDropFlags();
    SetEachGroupHasSelectedLink(other->EachGroupHasSelectedLink());
    showGroupsHint_ = other->ShowGroupsHint();
    showLinksHint_ = other->ShowLinksHint();
}

// The field comes by reference so that both options share one rule. Switching either option off
// clears the selection even if the other stays on; switching one on selects nothing by itself.
void TdxNavBarCommonBehaviorOptions::SetSelectionOption(bool& field, bool value) {
    if (field == value) return;
    field = value;
    // The field already holds false here, so code reached from the clearing reads the new setting.
    if (!value) NavBar()->ClearLinkSelection();
    NavBar()->RequestLayout(lcRepaint);
}

void TdxNavBarCommonBehaviorOptions::SetAllowSelectLinks(bool value) { SetSelectionOption(allowSelectLinks_, value); }

void TdxNavBarCommonBehaviorOptions::SetEachGroupHasSelectedLink(bool value) {
    SetSelectionOption(eachGroupHasSelectedLink_, value);
}

void TdxNavBarNavigationPaneBehaviorOptions::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxNavBarNavigationPaneBehaviorOptions*>(source);
    if (!other) return TdxNavBarPersistent::Assign(source);
    adjustWidthByPopup_ = other->AdjustWidthByPopup();
    allowCustomizing_ = other->AllowCustomizing();
    // Collapsed goes before Collapsible, so the final state may differ from the source. Outside
    // loading, a non-collapsible target refuses the source's true here, and SetCollapsible(true)
    // then collapses it only if it is too narrow. A collapsible target that takes true is expanded
    // again if the source is not collapsible.
    SetCollapsed(other->Collapsed());
    SetCollapsible(other->Collapsible());
    showOverflowPanelHints_ = other->ShowOverflowPanelHints();
}

void TdxNavBarNavigationPaneBehaviorOptions::SetCollapsed(bool value) {
    if (collapsed_ == value) return;
    TdxCustomNavBar* navBar = NavBar();
    // The check is lifted while loading, so Collapsed may be read before Collapsible without being
    // lost.
    if (value && !collapsible_ && !navBar->IsLoading()) return;
    collapsed_ = value;
    // During loading only the value is stored; the bar is not notified from here.
    if (!navBar->IsLoading()) navBar->CollapsedOptionChanged();
}

void TdxNavBarNavigationPaneBehaviorOptions::SetCollapsible(bool value) {
    if (collapsible_ == value) return;
    // Must be stored before the SetCollapsed call below, which refuses true while collapsible_ is
    // false.
    collapsible_ = value;
    TdxCustomNavBar* navBar = NavBar();
    if (navBar->IsLoading()) return;
    // With a minimum expanded width of 200, switching on at width 150 collapses the pane, while at
    // 250 or exactly 200 it passes false. When value is false the width test is skipped and the
    // pane is expanded.
    SetCollapsed(value && navBar->Width() < navBar->ViewInfo()->GetMinExpandedWidth());
    // SetCollapsed may have returned without doing anything, so the change of Collapsible makes
    // its own request.
    navBar->RequestLayout(lcRecalculate);
}

void TdxNavBarSideBarBehaviorOptions::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxNavBarSideBarBehaviorOptions*>(source);
    if (!other) return TdxNavBarPersistent::Assign(source);
    // The values are read from the source's bar and written to the Common options of this object's
    // bar.
    SetAllowSelectLinks(other->AllowSelectLinks());
    SetEachGroupHasSelectedLink(other->EachGroupHasSelectedLink());
}

// Looked up on every call, so it cannot drift from Common; the bar's OptionsBehavior must exist
// before this is called.
bool TdxNavBarSideBarBehaviorOptions::AllowSelectLinks() const {
    return NavBar()->OptionsBehavior()->Common()->AllowSelectLinks();
}

void TdxNavBarSideBarBehaviorOptions::SetAllowSelectLinks(bool value) {
    NavBar()->OptionsBehavior()->Common()->SetAllowSelectLinks(value);
}

bool TdxNavBarSideBarBehaviorOptions::EachGroupHasSelectedLink() const {
    return NavBar()->OptionsBehavior()->Common()->EachGroupHasSelectedLink();
}

void TdxNavBarSideBarBehaviorOptions::SetEachGroupHasSelectedLink(bool value) {
    NavBar()->OptionsBehavior()->Common()->SetEachGroupHasSelectedLink(value);
}

TdxNavBarBehaviorOptions::TdxNavBarBehaviorOptions(TdxCustomNavBar* navBar)
    : TdxNavBarPersistent(navBar),
      common_(new TdxNavBarCommonBehaviorOptions(navBar)),
      navigationPane_(new TdxNavBarNavigationPaneBehaviorOptions(navBar)),
      sideBar_(new TdxNavBarSideBarBehaviorOptions(navBar)) {}

void TdxNavBarBehaviorOptions::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxNavBarBehaviorOptions*>(source);
    if (!other) return TdxNavBarPersistent::Assign(source);
    common_->Assign(other->Common());
    navigationPane_->Assign(other->NavigationPane());
    // When other is its own bar's OptionsBehavior and this object is likewise, SideBar carries the
    // two values Common has just copied, so its setters change nothing.
    sideBar_->Assign(other->SideBar());
}

void TdxNavBarBehaviorOptions::SetCommon(TdxNavBarCommonBehaviorOptions* value) { AssignPart(common_.get(), value); }

void TdxNavBarBehaviorOptions::SetNavigationPane(TdxNavBarNavigationPaneBehaviorOptions* value) {
    AssignPart(navigationPane_.get(), value);
}

void TdxNavBarBehaviorOptions::SetSideBar(TdxNavBarSideBarBehaviorOptions* value) {
    AssignPart(sideBar_.get(), value);
}

// ---------------------------------------------------------------------------
// Image options
// ---------------------------------------------------------------------------

TdxNavBarImageOptions::TdxNavBarImageOptions(TPersistent* owner) : TdxNavBarNexusPersistent(owner) {
    // The links are made up front because SetImages passes the slot's link along on every call,
    // including the first.
    for (TObjectPtr<TChangeLink>& link : links_) link.reset(new TChangeLink);
}

void TdxNavBarImageOptions::SetImages(TdxNavBarImageListKind kind, TCustomImageList* value) {
    // The named setters, DoAssign and FreeNotification all come through here, which keeps the
    // slot, its link and the free notification in step.
    SetImageListRef(value, lists_[kind], links_[kind].get(), FreeNotificator());
}

void TdxNavBarImageOptions::DoAssign(TPersistent* source) {
    // The cast is unchecked, so source must already be known to be a TdxNavBarImageOptions.
    auto* other = static_cast<TdxNavBarImageOptions*>(source);
    // Pointers are handed over, not images: afterwards both objects refer to the same lists. The
    // order is spelled out because it differs from the enum's.
    for (TdxNavBarImageListKind kind : {nbilSmall, nbilLarge, nbilHotSmall, nbilHotLarge, nbilDisabledSmall,
                                        nbilDisabledLarge})
        SetImages(kind, other->Images(kind));
}

void TdxNavBarImageOptions::FreeNotification(TComponent* component) {
    // The loop does not stop at the first match, as one list may fill several slots. A list set as
    // both Small and HotSmall is cleared twice, and both change links fire.
    for (TdxNavBarImageListKind kind : {nbilDisabledSmall, nbilDisabledLarge, nbilHotSmall, nbilHotLarge, nbilSmall,
                                        nbilLarge})
        if (lists_[kind] == component) SetImages(kind, nullptr);
}

// ---------------------------------------------------------------------------
// Look-and-feel schemes
// ---------------------------------------------------------------------------

TdxNavBarLookAndFeelSchemes::TdxNavBarLookAndFeelSchemes(TdxCustomNavBar* navBar) : TdxNavBarPersistent(navBar) {}

void TdxNavBarLookAndFeelSchemes::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxNavBarLookAndFeelSchemes*>(source);
    if (!other) return TdxNavBarPersistent::Assign(source);
    // Copying the whole array avoids up to six view updates, some of them made with a mixture of
    // old and new schemes.
    values_ = other->values_;
    Changed();
}

// The index is not range-checked, so styleId must lie in 0..5. With the defaults, SetScheme(3, 17)
// returns at once because slot 3 already holds 17.
void TdxNavBarLookAndFeelSchemes::SetScheme(int styleId, int value) {
    if (values_[styleId] == value) return;
    values_[styleId] = value;
    Changed();
}

// Being virtual, this is the one place where a derived class can alter the response to both Assign
// and SetScheme.
void TdxNavBarLookAndFeelSchemes::Changed() { NavBar()->UpdateView(); }

// ---------------------------------------------------------------------------
// Cursors
// ---------------------------------------------------------------------------

TdxNavBarCursors::TdxNavBarCursors(TdxCustomNavBar* navBar)
    : TdxNavBarPersistent(navBar),
      dragCopyCursor_(dxNavBarDragCopyCursor),
      hotTrackedGroupCursor_(crDefault),
      hotTrackedLinkCursor_(dxNavBarLinksCursor) {
    // These two calls write to the bar, so creating this object replaces whatever cursor and drag
    // cursor the bar had, and the bar must be ready to accept them.
    SetCursor(crDefault);
    SetDragCursor(dxNavBarDragCursor);
}

void TdxNavBarCursors::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxNavBarCursors*>(source);
    if (!other) return TdxNavBarPersistent::Assign(source);
    // Reads the cursor of the source's bar and sets it on this one's, so the assignment reaches
    // beyond this object.
    SetCursor(other->Cursor());
    dragCopyCursor_ = other->DragCopyCursor();
    SetDragCursor(other->DragCursor());
    hotTrackedGroupCursor_ = other->HotTrackedGroupCursor();
    hotTrackedLinkCursor_ = other->HotTrackedLinkCursor();
}

// No copy is kept here, so a cursor set directly on the bar is also what this returns.
TCursor TdxNavBarCursors::Cursor() const { return NavBar()->Cursor(); }

void TdxNavBarCursors::SetCursor(TCursor value) { NavBar()->SetCursor(value); }

TCursor TdxNavBarCursors::DragCursor() const { return NavBar()->DragCursor(); }

void TdxNavBarCursors::SetDragCursor(TCursor value) { NavBar()->SetDragCursor(value); }

// ---------------------------------------------------------------------------
// Custom-draw events
// ---------------------------------------------------------------------------

void TdxNavBarCustomDrawEvents::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxNavBarCustomDrawEvents*>(source);
    if (!other) return TPersistent::Assign(source);
    // Copying a std::function copies the callable with its captured state, and an empty source
    // event empties the target's. No repaint is requested here, so new handlers take effect at the
    // next drawing.
    Background = other->Background;
    GroupCaption = other->GroupCaption;
    GroupClientBackground = other->GroupClientBackground;
    GroupClientForeground = other->GroupClientForeground;
    GroupHint = other->GroupHint;
    Link = other->Link;
    LinkHint = other->LinkHint;
    BottomScrollButton = other->BottomScrollButton;
    TopScrollButton = other->TopScrollButton;
    NavigationPaneHeader = other->NavigationPaneHeader;
    NavigationPaneSplitter = other->NavigationPaneSplitter;
    NavigationPaneOverflowPanel = other->NavigationPaneOverflowPanel;
    NavigationPaneOverflowPanelHint = other->NavigationPaneOverflowPanelHint;
}
