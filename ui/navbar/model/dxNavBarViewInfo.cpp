/*
 * Lays out a navigation bar and answers what lies where in it and which style values apply. A bar
 * view info owns one view info per shown group, and each of those owns one per shown link.
 * CreateInfo builds that tree through the painter's factory methods, then Calculate fills in the
 * rectangles, so hit tests and scroll button states mean something only after both have run in
 * that order. Hit tests go from group to caption or items area to link, and a drop position is
 * worked out from the same path. Colours and fonts are not stored: each getter pairs a style item
 * with a default style for the current mouse and selection state. The bar view info's many small
 * methods supply the metrics and feature switches that the group and link layout reads.
 */
#include "ui/navbar/model/dxNavBarViewInfo.h"

#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarAccessibility.h"
#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/model/dxNavBarPainter.h"
#include "ui/navbar/model/dxNavBarStyles.h"

#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"

#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TdxNavBarCustomViewInfo
// ---------------------------------------------------------------------------

TdxNavBarCustomViewInfo::TdxNavBarCustomViewInfo(TdxCustomNavBar* navBar, TdxNavBarPainter* painter)
    : navBar_(navBar), painter_(painter), scaleFactor_(std::max(Screen->PixelsPerInch() / 96.0, 1.0)) {}

// The factor is at least 1, so a screen below 96 pixels per inch leaves values unscaled rather
// than shrinking them. At 144 pixels per inch the factor is 1.5 and 20 becomes 30.
int TdxNavBarCustomViewInfo::ScaleValue(int value) const { return static_cast<int>(Round(value * scaleFactor_)); }

// ---------------------------------------------------------------------------
// TdxNavBarViewInfo
// ---------------------------------------------------------------------------

TdxNavBarViewInfo::TdxNavBarViewInfo(TdxNavBarPainter* painter)
    : TdxNavBarCustomViewInfo(painter->NavBar(), painter), headerFont_(new TFont) {}

// Each group view info clears its own links in its destructor, so freeing the groups releases the
// whole tree.
TdxNavBarViewInfo::~TdxNavBarViewInfo() { ClearGroups(); }

// The colours wait until the object is complete, because a C++ constructor cannot dispatch to
// overrides in a derived class.
void TdxNavBarViewInfo::AfterConstruction() {
    TdxNavBarCustomViewInfo::AfterConstruction();
    CreateColors();
}

// The colours go before the inherited teardown, the reverse of the order in AfterConstruction.
void TdxNavBarViewInfo::BeforeDestruction() {
    ReleaseColors();
    TdxNavBarCustomViewInfo::BeforeDestruction();
}

// ---------------------------------------------------------------------------
// The group view infos
// ---------------------------------------------------------------------------

namespace {

// The owned view infos of a list freed, the list emptied first.
template <class T>
void FreeAll(std::vector<T*>& list) {
    // Swapping first means that a destructor which looks back at the list finds it empty instead
    // of meeting pointers already freed.
    std::vector<T*> items;
    items.swap(list);
    for (T* item : items) TObject::Free(item);
}

// Gives -1 for an item that is not in the list. A null item gives -1 as well, since the lists hold
// created objects, and the group layout relies on this when there is no active group view info.
template <class T>
int IndexIn(const std::vector<T*>& list, const T* item) {
    const auto it = std::find(list.begin(), list.end(), item);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

}  // namespace

// The painter picks the concrete class, so a painter can supply its own group view info. The list
// owns the result, and the returned pointer stays valid until RemoveGroup or ClearGroups.
TdxNavBarGroupViewInfo* TdxNavBarViewInfo::AddGroup(TdxNavBarGroup* group, bool captionVisible, bool itemsVisible) {
    TdxNavBarGroupViewInfo* groupViewInfo = Painter()->CreateGroupViewInfo(this, group, captionVisible, itemsVisible);
    groups_.push_back(groupViewInfo);
    return groupViewInfo;
}

// A pointer that is not in the list is ignored and not freed. The entry leaves the list before the
// object is freed, so no search can meet a dead pointer.
void TdxNavBarViewInfo::RemoveGroup(TdxNavBarGroupViewInfo* groupViewInfo) {
    const auto it = std::find(groups_.begin(), groups_.end(), groupViewInfo);
    if (it == groups_.end()) return;
    groups_.erase(it);
    TObject::Free(groupViewInfo);
}

void TdxNavBarViewInfo::ClearGroups() { FreeAll(groups_); }

int TdxNavBarViewInfo::IndexOfGroupViewInfo(TdxNavBarGroupViewInfo* groupViewInfo) const {
    return IndexIn(groups_, groupViewInfo);
}

// Null is an ordinary answer here: a group has a view info only if CreateGroupsInfo added one,
// which it does not do for hidden groups.
TdxNavBarGroupViewInfo* TdxNavBarViewInfo::GetGroupViewInfoByGroup(TdxNavBarGroup* group) const {
    for (TdxNavBarGroupViewInfo* groupViewInfo : groups_)
        if (groupViewInfo->Group() == group) return groupViewInfo;
    return nullptr;
}

// Asks each group in turn. A link that was skipped when the groups were filled, such as one whose
// item is hidden, gives null.
TdxNavBarLinkViewInfo* TdxNavBarViewInfo::GetLinkViewInfoByLink(TdxNavBarItemLink* link) const {
    for (TdxNavBarGroupViewInfo* groupViewInfo : groups_)
        if (TdxNavBarLinkViewInfo* linkViewInfo = groupViewInfo->GetLinkViewInfoByLink(link)) return linkViewInfo;
    return nullptr;
}

// Null has two causes: the bar has no active group, or the active group has no view info. Callers
// test the result before using it.
TdxNavBarGroupViewInfo* TdxNavBarViewInfo::GetActiveGroupViewInfo() const {
    TdxNavBarGroup* active = NavBar()->ActiveGroup();
    return active ? GetGroupViewInfoByGroup(active) : nullptr;
}

// ---------------------------------------------------------------------------
// The layout
// ---------------------------------------------------------------------------

void TdxNavBarViewInfo::CreateInfo() {
    // The old view infos are freed here, so pointers kept from earlier hit tests are dead after
    // this call. The new ones have no bounds until Calculate runs.
    ClearGroups();
    CreateGroupsInfo();
}

// With group captions shown, each visible group gets a view info in collection order, and that
// order is also the order from top to bottom. Without captions there is nothing to click to switch
// groups, so the active group alone is laid out.
void TdxNavBarViewInfo::CreateGroupsInfo() {
    TdxCustomNavBar* navBar = NavBar();
    if (navBar->ShowGroupCaptions()) {
        TdxNavBarGroups* groups = navBar->Groups();
        for (int i = 0; i < groups->Count(); ++i)
            if (groups->Items(i)->Visible()) AddGroup(groups->Items(i), true, true);
    } else if (TdxNavBarGroup* active = navBar->ActiveGroup()) {
        AddGroup(active, true, true);
    }
}

// The order matters: the edges give the starting point, the groups are stacked from there, a
// derived layout may then move them, and the embedded controls come last because they are placed
// by the final items rectangles.
void TdxNavBarViewInfo::Calculate() {
    ClearRects();
    TPoint edges{};
    GetGroupEdges(edges);
    CalculateGroupsBounds(edges.x, edges.y);
    AdjustGroupsLayout();
    AdjustControls();
}

// x and y are local copies handed on by reference. Each group moves y below itself, and that is
// how the next group finds its top.
void TdxNavBarViewInfo::CalculateGroupsBounds(int x, int y) {
    for (TdxNavBarGroupViewInfo* groupViewInfo : groups_) groupViewInfo->CalculateBounds(x, y);
}

// Does nothing here, so the groups keep their stacked positions. It runs before AdjustControls, so
// any change made at this step is still picked up by the controls.
void TdxNavBarViewInfo::AdjustGroupsLayout() {}

// Walks the bar's groups rather than the view infos, because a group without a view info may still
// have a control that has to be put out of use. A control whose parent is not this bar is left
// alone.
void TdxNavBarViewInfo::AdjustControls() {
    TdxCustomNavBar* navBar = NavBar();
    TdxNavBarGroups* groups = navBar->Groups();
    for (int i = 0; i < groups->Count(); ++i) {
        TdxNavBarGroup* group = groups->Items(i);
        TdxNavBarGroupControl* control = group->Control();
        if (!control || control->Parent() != navBar) continue;
        if (TdxNavBarGroupViewInfo* groupViewInfo = GetGroupViewInfoByGroup(group))
            groupViewInfo->AdjustControl();
        else
            control->PlaceInGroup(TRect{0, 0, navBar->Width(), navBar->Height()}, false);
    }
}

// Emptied at the start of each layout so that no button or hint rectangle from the previous layout
// survives into the new one.
void TdxNavBarViewInfo::ClearRects() {
    TopScrollButtonRect = TRect{};
    BottomScrollButtonRect = TRect{};
    HintRect = TRect{};
}

// Reads the active group's ItemsRect and link rectangles, so the groups must be laid out first.
// Without an active group view info both button rectangles keep their present values.
void TdxNavBarViewInfo::CalculateScrollButtonsBounds() {
    if (!GetActiveGroupViewInfo()) return;
    TopScrollButtonRect = GetTopScrollButtonRect();
    BottomScrollButtonRect = GetBottomScrollButtonRect();
}

// Puts the button in the top right corner of the items area and then moves it inwards. For items
// {0, 20, 200, 300}, a 16 by 16 button and indents of 6, the corner box {184, 20, 200, 36} becomes
// {178, 26, 194, 42}. When scrolling up is impossible the rectangle is empty, which also makes
// IsTopScrollButtonVisible false.
TRect TdxNavBarViewInfo::GetTopScrollButtonRect() {
    TdxNavBarGroupViewInfo* active = GetActiveGroupViewInfo();
    if (!active || HasObjectState(GetTopScrollButtonState(), sDisabled)) return TRect{};
    const TRect& items = active->ItemsRect;
    const TRect r{items.right - GetScrollButtonWidth(), items.top, items.right, items.top + GetScrollButtonHeight()};
    return RectOffset(r, -GetScrollButtonHorzIndent(), GetScrollButtonVertIndent());
}

// Mirrors the top button, with the vertical indent going upwards. For items {0, 20, 200, 300} the
// corner box {184, 284, 200, 300} becomes {178, 278, 194, 294}.
TRect TdxNavBarViewInfo::GetBottomScrollButtonRect() {
    TdxNavBarGroupViewInfo* active = GetActiveGroupViewInfo();
    if (!active || HasObjectState(GetBottomScrollButtonState(), sDisabled)) return TRect{};
    const TRect& items = active->ItemsRect;
    const TRect r{items.right - GetScrollButtonWidth(), items.bottom - GetScrollButtonHeight(), items.right,
                  items.bottom};
    return RectOffset(r, -GetScrollButtonHorzIndent(), -GetScrollButtonVertIndent());
}

int TdxNavBarViewInfo::GetClientWidth() const { return NavBar()->ClientWidth(); }

int TdxNavBarViewInfo::GetClientHeight() const { return NavBar()->ClientHeight(); }

// Zero or a negative setting on the bar means the view's own default, so a bar cannot ask for a
// gap of exactly 0 in a view whose default is larger.
int TdxNavBarViewInfo::GetSpaceBetweenGroups() {
    const int space = NavBar()->SpaceBetweenGroups();
    return space > 0 ? space : GetDefaultSpaceBetweenGroups();
}

namespace {

// The image size comes from the list when one is assigned. The fallback of 16 or 32 keeps captions
// at a sensible distance from the edge when there is no list.
int ImageListWidth(TCustomImageList* images, int otherwise) { return images ? images->Width() : otherwise; }
int ImageListHeight(TCustomImageList* images, int otherwise) { return images ? images->Height() : otherwise; }

}  // namespace

int TdxNavBarViewInfo::GetSmallImageWidth() const { return ImageListWidth(NavBar()->SmallImages(), 16); }
int TdxNavBarViewInfo::GetSmallImageHeight() const { return ImageListHeight(NavBar()->SmallImages(), 16); }
int TdxNavBarViewInfo::GetLargeImageWidth() const { return ImageListWidth(NavBar()->LargeImages(), 32); }
int TdxNavBarViewInfo::GetLargeImageHeight() const { return ImageListHeight(NavBar()->LargeImages(), 32); }

// ---------------------------------------------------------------------------
// Group operations
// ---------------------------------------------------------------------------

bool TdxNavBarViewInfo::IsGroupItemsVisible(TdxNavBarGroup* group) { return group == NavBar()->ActiveGroup(); }

// No group counts as expanded in this base view, so DoGroupCaptionClick goes to ExpandGroup unless
// a derived view answers otherwise.
bool TdxNavBarViewInfo::IsGroupExpanded(TdxNavBarGroup*) { return false; }

// Toggles by asking the view, not the group's own Expanded flag, so views that do not support
// expanding stay in control of what a click does.
void TdxNavBarViewInfo::DoGroupCaptionClick(TdxNavBarGroup* group) {
    if (IsGroupExpanded(group))
        CollapseGroup(group);
    else
        ExpandGroup(group);
}

// These four do nothing here: a view without expandable or scrollable groups has nothing to change
// when asked to expand a group or bring something into sight.
void TdxNavBarViewInfo::ExpandGroup(TdxNavBarGroup*) {}
void TdxNavBarViewInfo::CollapseGroup(TdxNavBarGroup*) {}
void TdxNavBarViewInfo::MakeLinkVisible(TdxNavBarItemLink*, bool) {}
void TdxNavBarViewInfo::MakeGroupVisible(TdxNavBarGroup*, bool, bool) {}

// ---------------------------------------------------------------------------
// States
// ---------------------------------------------------------------------------

namespace {

// A scroll button's mouse states: none in design mode.
TdxNavBarObjectStates MouseStates(TdxCustomNavBar* navBar, const TRect& button, bool pressed) {
    // Pressed and hot are set independently, so a button held down under the mouse carries both
    // bits. The hot test uses the last mouse point stored by the bar, not the live cursor
    // position.
    TdxNavBarObjectStates state;
    if (navBar->HasState(csDesigning)) return state;
    if (pressed) state |= StateBit(sPressed);
    if (RectContainsPoint(button, navBar->LastMousePoint())) state |= StateBit(sHotTracked);
    return state;
}

}  // namespace

// Scrolling up needs both signs that the list has moved: the first link lies above the items area,
// and the group's top visible index is above 0. The state depends on link positions and not on the
// button's size, so GetTopScrollButtonRect can ask for it before the button has a rectangle.
TdxNavBarObjectStates TdxNavBarViewInfo::GetTopScrollButtonState() {
    TdxCustomNavBar* navBar = NavBar();
    TdxNavBarObjectStates state = MouseStates(navBar, TopScrollButtonRect, navBar->TopScrollButtonPressed());
    TdxNavBarGroupViewInfo* active = GetActiveGroupViewInfo();
    const bool canScroll = active && active->LinkCount() > 0 &&
                           active->Links(0)->Rect.top < active->ItemsRect.top &&
                           active->Group()->TopVisibleLinkIndex() > 0;
    if (!canScroll) state |= StateBit(sDisabled);
    return state;
}

// Scrolling down is possible while the last link ends below the group and is not yet the top one.
// With 5 links, a top visible index of 4 disables the button even if the last link is taller than
// the group.
TdxNavBarObjectStates TdxNavBarViewInfo::GetBottomScrollButtonState() {
    TdxCustomNavBar* navBar = NavBar();
    TdxNavBarObjectStates state = MouseStates(navBar, BottomScrollButtonRect, navBar->BottomScrollButtonPressed());
    TdxNavBarGroupViewInfo* active = GetActiveGroupViewInfo();
    const bool canScroll = active && active->LinkCount() > 0 &&
                           active->Rect.bottom < active->Links(active->LinkCount() - 1)->Rect.bottom &&
                           active->Group()->TopVisibleLinkIndex() < active->LinkCount() - 1;
    if (!canScroll) state |= StateBit(sDisabled);
    return state;
}

// ---------------------------------------------------------------------------
// Hit tests
// ---------------------------------------------------------------------------

TdxNavBarGroupViewInfo* TdxNavBarViewInfo::GetGroupViewInfoAtPos(const TPoint& p) const {
    // Groups are tested in layout order and the first hit wins, so where two rectangles overlap
    // the upper group is reported.
    for (TdxNavBarGroupViewInfo* groupViewInfo : groups_)
        if (RectContainsPoint(groupViewInfo->Rect, p)) return groupViewInfo;
    return nullptr;
}

TdxNavBarGroupViewInfo* TdxNavBarViewInfo::GetGroupViewInfoAtCaptionPos(const TPoint& p) {
    TdxNavBarGroupViewInfo* groupViewInfo = GetGroupViewInfoAtPos(p);
    return groupViewInfo && RectContainsPoint(groupViewInfo->CaptionRect, p) ? groupViewInfo : nullptr;
}

// The items area here is everything in the group outside its caption, including the gaps above,
// below and beside the links. Drag handling depends on this to accept drops in empty space.
TdxNavBarGroupViewInfo* TdxNavBarViewInfo::GetGroupViewInfoAtItemsPos(const TPoint& p) {
    TdxNavBarGroupViewInfo* groupViewInfo = GetGroupViewInfoAtPos(p);
    return groupViewInfo && !RectContainsPoint(groupViewInfo->CaptionRect, p) ? groupViewInfo : nullptr;
}

// The group is found first. A link scrolled out of the items area still has a rectangle, but it
// lies over the caption or outside the group and so cannot be hit there.
TdxNavBarLinkViewInfo* TdxNavBarViewInfo::GetLinkViewInfoAtPos(const TPoint& p) {
    TdxNavBarGroupViewInfo* groupViewInfo = GetGroupViewInfoAtItemsPos(p);
    if (!groupViewInfo) return nullptr;
    for (int i = 0; i < groupViewInfo->LinkCount(); ++i)
        if (RectContainsPoint(groupViewInfo->Links(i)->Rect, p)) return groupViewInfo->Links(i);
    return nullptr;
}

// Stricter than GetLinkViewInfoAtPos: this is the place where a link reacts to the mouse. The
// scroll buttons are drawn over the links and are tested first, so a click on a button does not
// also reach the link beneath. Disabled items give null.
TdxNavBarLinkViewInfo* TdxNavBarViewInfo::GetLinkViewInfoAtSelectedPos(const TPoint& p) {
    if (IsPtTopScrollButton(p) || IsPtBottomScrollButton(p)) return nullptr;
    TdxNavBarLinkViewInfo* linkViewInfo = GetLinkViewInfoAtPos(p);
    if (!linkViewInfo || !linkViewInfo->Link()->IsItemEnabled()) return nullptr;
    // Views that make the whole row active stop here. Otherwise only the image and the caption
    // count, and the blank rest of the row gives null.
    if (IsLinkWholeRectActive() || RectContainsPoint(linkViewInfo->ImageRect, p)) return linkViewInfo;
    // The caption beside a small image or below a large one.
    TRect caption = linkViewInfo->CaptionRect;
    // Cuts off the part of the caption rectangle that the image covers. With small images, a
    // caption starting at 20 beside an image ending at 24 is tested from 24. In icon view the
    // caption is empty, so only the image reacts.
    if (linkViewInfo->UseLargeImages())
        caption.top = std::max(caption.top, linkViewInfo->ImageRect.bottom);
    else
        caption.left = std::max(caption.left, linkViewInfo->ImageRect.right);
    return RectContainsPoint(caption, p) ? linkViewInfo : nullptr;
}

namespace {

// A group can still have a view info while it is being destroyed, so hit tests that return model
// objects filter it out here.
TdxNavBarGroup* LiveGroup(TdxNavBarGroupViewInfo* groupViewInfo) {
    if (!groupViewInfo || !groupViewInfo->Group() || groupViewInfo->Group()->HasState(csDestroying)) return nullptr;
    return groupViewInfo->Group();
}

// A link is passed on only while it still has both its group and its item, since callers outside
// the layout go on to use them.
TdxNavBarItemLink* PlacedLink(TdxNavBarLinkViewInfo* linkViewInfo) {
    if (!linkViewInfo) return nullptr;
    TdxNavBarItemLink* link = linkViewInfo->Link();
    return link && link->Group() && link->Item() ? link : nullptr;
}

}  // namespace

TdxNavBarGroup* TdxNavBarViewInfo::GetGroupAtCaptionPos(const TPoint& p) {
    return LiveGroup(GetGroupViewInfoAtCaptionPos(p));
}

TdxNavBarGroup* TdxNavBarViewInfo::GetGroupAtItemsPos(const TPoint& p) {
    return LiveGroup(GetGroupViewInfoAtItemsPos(p));
}

TdxNavBarItemLink* TdxNavBarViewInfo::GetLinkAtPos(const TPoint& p) { return PlacedLink(GetLinkViewInfoAtPos(p)); }

TdxNavBarItemLink* TdxNavBarViewInfo::GetLinkAtSelectedPos(const TPoint& p) {
    return PlacedLink(GetLinkViewInfoAtSelectedPos(p));
}

// Two separate conditions: the rectangle is empty when scrolling in that direction is impossible,
// and CanShowScrollButtons is false when the group is too low to hold both buttons.
bool TdxNavBarViewInfo::IsTopScrollButtonVisible() const {
    TdxNavBarGroupViewInfo* active = GetActiveGroupViewInfo();
    return !RectIsEmpty(TopScrollButtonRect) && active && active->CanShowScrollButtons();
}

bool TdxNavBarViewInfo::IsBottomScrollButtonVisible() const {
    TdxNavBarGroupViewInfo* active = GetActiveGroupViewInfo();
    return !RectIsEmpty(BottomScrollButtonRect) && active && active->CanShowScrollButtons();
}

// DesignRect is left empty outside design mode, so this is false at run time without a check of
// its own.
bool TdxNavBarViewInfo::IsPtGroupDesignRect(const TPoint& p) {
    TdxNavBarGroupViewInfo* groupViewInfo = GetGroupViewInfoAtCaptionPos(p);
    return groupViewInfo && RectContainsPoint(groupViewInfo->DesignRect, p);
}

bool TdxNavBarViewInfo::IsPtItemDesignRect(const TPoint& p) {
    TdxNavBarLinkViewInfo* linkViewInfo = GetLinkViewInfoAtPos(p);
    return linkViewInfo && RectContainsPoint(linkViewInfo->DesignRect, p);
}

namespace {

// The insertion index of a drop between prev and next: next's link index
// between two links, right after prev after the last shown one, else 0.
// After the last shown link the drop goes before the hidden links that
// follow it, not after them: once they show again, the dropped link still
// stands where it was dropped.
int DropIndex(TdxNavBarLinkViewInfo* next, TdxNavBarLinkViewInfo* prev) {
    // Index counts hidden links as well. With links 0 and 1 shown, 2 hidden and 3 shown, a drop
    // between 1 and 3 gives 3. With 0 and 1 shown and 2 and 3 hidden, a drop after 1 gives 2.
    if (next && prev) return next->Link()->Index();
    if (prev) return prev->Link()->Index() + 1;
    return 0;
}

}  // namespace

// Finds the group under p and the two links a drop would fall between, and returns the insertion
// index. The result is -1 when p is on no group, and the three outputs are then null. Either
// neighbour may be null at the ends of a group, and both are null in an empty one.
int TdxNavBarViewInfo::GetViewInfoAtDragPosition(const TPoint& p, TdxNavBarGroupViewInfo*& groupViewInfo,
                                                 TdxNavBarLinkViewInfo*& nextLinkViewInfo,
                                                 TdxNavBarLinkViewInfo*& prevLinkViewInfo) {
    groupViewInfo = GetGroupViewInfoAtItemsPos(p);
    nextLinkViewInfo = nullptr;
    prevLinkViewInfo = nullptr;
    // Icons run in rows from left to right, so the vertical halves used below would give the wrong
    // neighbours there.
    if (groupViewInfo && groupViewInfo->IsIconView())
        return GetViewInfoAtDragPositionWhenIconView(p, groupViewInfo, nextLinkViewInfo, prevLinkViewInfo);
    if (groupViewInfo) {
        const int count = groupViewInfo->LinkCount();
        if (TdxNavBarLinkViewInfo* linkViewInfo = GetLinkViewInfoAtPos(p)) {
            const int k = groupViewInfo->IndexOfLinkViewInfo(linkViewInfo);
            // The middle of the link decides. For a link from 40 to 62 the middle is 51: a point
            // at 50 drops before the link, one at 51 drops after it.
            if (p.y < (linkViewInfo->Rect.top + linkViewInfo->Rect.bottom) / 2) {
                if (k > 0) prevLinkViewInfo = groupViewInfo->Links(k - 1);
                nextLinkViewInfo = linkViewInfo;
            } else {
                prevLinkViewInfo = linkViewInfo;
                if (k + 1 < count) nextLinkViewInfo = groupViewInfo->Links(k + 1);
            }
        } else if (count > 0) {
            // The point is in the items area but on no link. Above the first link means the front
            // of the group; anywhere else counts as after the last shown link.
            if (p.y < groupViewInfo->Links(0)->Rect.top)
                nextLinkViewInfo = groupViewInfo->Links(0);
            else
                prevLinkViewInfo = groupViewInfo->Links(count - 1);
        }
        return DropIndex(nextLinkViewInfo, prevLinkViewInfo);
    }
    // Not in an items area, so try the captions. Dropping on a caption puts the link at the front
    // of that group. The neighbour outputs are still null at this point, so only the next link has
    // to be set.
    groupViewInfo = GetGroupViewInfoAtCaptionPos(p);
    if (!groupViewInfo) return -1;
    if (groupViewInfo->LinkCount() > 0) nextLinkViewInfo = groupViewInfo->Links(0);
    return 0;
}

// Looks up the group again and resets the outputs itself, so it also works when called on its own.
// It returns -1 when p is in no items area.
int TdxNavBarViewInfo::GetViewInfoAtDragPositionWhenIconView(const TPoint& p, TdxNavBarGroupViewInfo*& groupViewInfo,
                                                             TdxNavBarLinkViewInfo*& nextLinkViewInfo,
                                                             TdxNavBarLinkViewInfo*& prevLinkViewInfo) {
    groupViewInfo = GetGroupViewInfoAtItemsPos(p);
    nextLinkViewInfo = nullptr;
    prevLinkViewInfo = nullptr;
    if (!groupViewInfo) return -1;
    const int count = groupViewInfo->LinkCount();
    if (TdxNavBarLinkViewInfo* linkViewInfo = GetLinkViewInfoAtPos(p)) {
        const int k = groupViewInfo->IndexOfLinkViewInfo(linkViewInfo);
        const TRect& r = linkViewInfo->Rect;
        // Left half means before this icon and right half means after it. The neighbour follows
        // layout order, so at the end of a row the next icon is the first one of the row below.
        if (p.x < r.left + (r.right - r.left) / 2) {
            if (k > 0) prevLinkViewInfo = groupViewInfo->Links(k - 1);
            nextLinkViewInfo = linkViewInfo;
        } else {
            prevLinkViewInfo = linkViewInfo;
            if (k + 1 < count) nextLinkViewInfo = groupViewInfo->Links(k + 1);
        }
    } else if (count > 0) {
        // A first guess for points above all icons or below the top of the last row. The loop that
        // follows replaces it when p lies within a row.
        if (p.y < groupViewInfo->Links(0)->Rect.top) {
            nextLinkViewInfo = groupViewInfo->Links(0);
        } else if (groupViewInfo->Links(count - 1)->Rect.top < p.y) {
            prevLinkViewInfo = groupViewInfo->Links(count - 1);
        }
        // Within a row the point lies between icons or past the row's last
        // icon; later icons of the row decide.
        for (int k = 0; k < count; ++k) {
            // Take two icons per row, 0 to 24 and 24 to 48, and a third icon on the next row. For
            // x = 60 in the first row, icon 0 gives the pair 0 and 1, then icon 1 replaces it with
            // 1 and 2. The drop thus lands at the end of the first row, before the third icon.
            const TRect& r = groupViewInfo->Links(k)->Rect;
            if (!(r.top < p.y && p.y < r.bottom)) continue;
            if (r.right < p.x) {
                prevLinkViewInfo = groupViewInfo->Links(k);
                nextLinkViewInfo = k + 1 < count ? groupViewInfo->Links(k + 1) : nullptr;
            } else if (r.right > p.x) {
                nextLinkViewInfo = groupViewInfo->Links(k);
                prevLinkViewInfo = k > 0 ? groupViewInfo->Links(k - 1) : nullptr;
            }
        }
    }
    return DropIndex(nextLinkViewInfo, prevLinkViewInfo);
}

// Translates the view infos into the model's group and links. The index is passed on unchanged, so
// it can be 0 or more while group is null because the group is being destroyed.
int TdxNavBarViewInfo::GetLinksAtDragPosition(const TPoint& p, TdxNavBarGroup*& group, TdxNavBarItemLink*& nextLink,
                                              TdxNavBarItemLink*& prevLink) {
    TdxNavBarGroupViewInfo* groupViewInfo = nullptr;
    TdxNavBarLinkViewInfo* next = nullptr;
    TdxNavBarLinkViewInfo* prev = nullptr;
    const int index = GetViewInfoAtDragPosition(p, groupViewInfo, next, prev);
    group = LiveGroup(groupViewInfo);
    nextLink = PlacedLink(next);
    prevLink = PlacedLink(prev);
    return index;
}

// The first group in layout order wins when several captions share an accelerator. Only groups
// with a view info are searched, so hidden groups do not respond.
TdxNavBarGroup* TdxNavBarViewInfo::GetGroupWithAccel(wchar_t key) {
    for (TdxNavBarGroupViewInfo* groupViewInfo : groups_)
        if (IsAccel(key, groupViewInfo->Group()->Caption())) return groupViewInfo->Group();
    return nullptr;
}

TdxNavBarItemLink* TdxNavBarViewInfo::GetLinkWithAccel(wchar_t key) {
    TdxNavBarItemLink* found = nullptr;
    for (TdxNavBarGroupViewInfo* groupViewInfo : groups_) {
        for (int i = 0; i < groupViewInfo->LinkCount(); ++i) {
            TdxNavBarLinkViewInfo* linkViewInfo = groupViewInfo->Links(i);
            if (IsAccel(key, linkViewInfo->Item()->Caption())) {
                found = linkViewInfo->Link();
                break;
            }
        }
    }
    return found;
}

// ---------------------------------------------------------------------------
// Style values
// ---------------------------------------------------------------------------

namespace {

// The font chosen by a style resolution, copied into buffer.
TFont* CopyFont(TFont* buffer, TFont* chosen) {
    // The caller gets a font that the view info owns, not the style's own object, so changing it
    // leaves the style untouched. The next call with the same buffer overwrites it.
    buffer->Assign(chosen);
    return buffer;
}

// DrawText flags of a text: the alignments, one line, an ellipsis.
unsigned SingleLineTextFlags(TdxBarStyleHAlignment h, TdxBarStyleVAlignment v) {
    // The tables are indexed by the enum values, so their order must match the order in which the
    // alignments are declared. DT_SINGLELINE is required as well: DrawText ignores DT_VCENTER and
    // DT_BOTTOM without it.
    static constexpr unsigned horz[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    static constexpr unsigned vert[] = {DT_TOP, DT_VCENTER, DT_BOTTOM};
    return horz[static_cast<int>(h)] | vert[static_cast<int>(v)] | DT_SINGLELINE | DT_END_ELLIPSIS;
}

}  // namespace

// The style item and the default style are both chosen from the same button look, so a pressed
// button falls back to the pressed default and not to the plain one.
TdxNavBarStyleResolver TdxNavBarViewInfo::ScrollButtonStyle(bool top) {
    return TdxNavBarStyleResolver(top ? TopScrollButtonStyleItem() : BottomScrollButtonStyleItem(),
                                  top ? TopScrollButtonDefaultStyle() : BottomScrollButtonDefaultStyle());
}

TdxNavBarStyleResolver TdxNavBarViewInfo::HeaderStyle() {
    return TdxNavBarStyleResolver(NavBar()->StyleNavigationPaneHeader(), DefaultStyles()->NavigationPaneHeader());
}

// Writes the six getters that each styled element needs. Style is an expression placed into every
// getter and evaluated on every call, so a value follows the current mouse state and is never
// cached. Class lets the group view info use the same macro further down.
#define AE_NAVBAR_STYLE_VALUES(Class, Prefix, Style)                                          \
    TPicture* Class::Prefix##Image() { return Style.Image(); }                                \
    TColor Class::Prefix##BackColor() { return Style.BackColor(); }                           \
    TColor Class::Prefix##BackColor2() { return Style.BackColor2(); }                         \
    std::uint8_t Class::Prefix##AlphaBlend() { return Style.AlphaBlend(); }                   \
    std::uint8_t Class::Prefix##AlphaBlend2() { return Style.AlphaBlend2(); }                 \
    TdxBarStyleGradientMode Class::Prefix##GradientMode() { return Style.GradientMode(); }

// The scroll button sets resolve their look on each call. The overflow panel has no style item on
// the bar, so null is passed and it takes its values from the default group header style.
AE_NAVBAR_STYLE_VALUES(TdxNavBarViewInfo, Bg,
                       TdxNavBarStyleResolver(NavBar()->StyleBackground(), DefaultStyles()->Background()))
AE_NAVBAR_STYLE_VALUES(TdxNavBarViewInfo, BottomScrollButton, ScrollButtonStyle(false))
AE_NAVBAR_STYLE_VALUES(TdxNavBarViewInfo, TopScrollButton, ScrollButtonStyle(true))
AE_NAVBAR_STYLE_VALUES(TdxNavBarViewInfo, Hint, TdxNavBarStyleResolver(NavBar()->StyleHint(), DefaultStyles()->Hint()))
AE_NAVBAR_STYLE_VALUES(TdxNavBarViewInfo, Header, HeaderStyle())
AE_NAVBAR_STYLE_VALUES(TdxNavBarViewInfo, OverflowPanel, TdxNavBarStyleResolver(nullptr, DefaultStyles()->GroupHeader()))

TColor TdxNavBarViewInfo::BorderColor() { return clNone; }

namespace {

// How a scroll button looks: pressed (its own flag) before hot (the last
// mouse point on it, also in design mode).
enum class TScrollButtonLook { Plain, Hot, Pressed };

TScrollButtonLook ScrollButtonLook(TdxCustomNavBar* navBar, const TRect& button, bool pressed) {
    if (pressed) return TScrollButtonLook::Pressed;
    return RectContainsPoint(button, navBar->LastMousePoint()) ? TScrollButtonLook::Hot : TScrollButtonLook::Plain;
}

// This switch and the one in ScrollButtonDefaultStyle must cover the same looks. A look added to
// only one of them would be paired with the plain button's style in the other.
TdxNavBarStyleItem* ScrollButtonStyleItem(TdxCustomNavBar* navBar, TScrollButtonLook look) {
    switch (look) {
        case TScrollButtonLook::Pressed: return navBar->StyleButtonPressed();
        case TScrollButtonLook::Hot: return navBar->StyleButtonHotTracked();
        default: return navBar->StyleButton();
    }
}

TdxNavBarBaseStyle* ScrollButtonDefaultStyle(TdxNavBarDefaultStyles* styles, TScrollButtonLook look) {
    switch (look) {
        case TScrollButtonLook::Pressed: return styles->ButtonPressed();
        case TScrollButtonLook::Hot: return styles->ButtonHotTracked();
        default: return styles->Button();
    }
}

}  // namespace

TdxNavBarStyleItem* TdxNavBarViewInfo::BottomScrollButtonStyleItem() {
    return ScrollButtonStyleItem(
        NavBar(), ScrollButtonLook(NavBar(), BottomScrollButtonRect, NavBar()->BottomScrollButtonPressed()));
}

TdxNavBarBaseStyle* TdxNavBarViewInfo::BottomScrollButtonDefaultStyle() {
    return ScrollButtonDefaultStyle(
        DefaultStyles(), ScrollButtonLook(NavBar(), BottomScrollButtonRect, NavBar()->BottomScrollButtonPressed()));
}

TdxNavBarStyleItem* TdxNavBarViewInfo::TopScrollButtonStyleItem() {
    return ScrollButtonStyleItem(NavBar(),
                                 ScrollButtonLook(NavBar(), TopScrollButtonRect, NavBar()->TopScrollButtonPressed()));
}

TdxNavBarBaseStyle* TdxNavBarViewInfo::TopScrollButtonDefaultStyle() {
    return ScrollButtonDefaultStyle(
        DefaultStyles(), ScrollButtonLook(NavBar(), TopScrollButtonRect, NavBar()->TopScrollButtonPressed()));
}

// Hands out the resolved font itself and not a buffer copy as HeaderFont does, so callers should
// treat it as read only.
TFont* TdxNavBarViewInfo::HintFont() {
    return TdxNavBarStyleResolver(NavBar()->StyleHint(), DefaultStyles()->Hint()).Font();
}

TColor TdxNavBarViewInfo::DragDropItemTargetBackColor() {
    return TdxNavBarStyleResolver(NavBar()->StyleDropTargetLink(), DefaultStyles()->DropTargetLink()).BackColor();
}

TColor TdxNavBarViewInfo::DragDropGroupTargetBackColor() {
    return TdxNavBarStyleResolver(NavBar()->StyleDropTargetGroup(), DefaultStyles()->DropTargetGroup()).BackColor();
}

TColor TdxNavBarViewInfo::DragDropGroupTargetBackColor2() {
    return TdxNavBarStyleResolver(NavBar()->StyleDropTargetGroup(), DefaultStyles()->DropTargetGroup()).BackColor2();
}

std::uint8_t TdxNavBarViewInfo::DragDropGroupTargetAlphaBlend() {
    return TdxNavBarStyleResolver(NavBar()->StyleDropTargetGroup(), DefaultStyles()->DropTargetGroup()).AlphaBlend();
}

std::uint8_t TdxNavBarViewInfo::DragDropGroupTargetAlphaBlend2() {
    return TdxNavBarStyleResolver(NavBar()->StyleDropTargetGroup(), DefaultStyles()->DropTargetGroup()).AlphaBlend2();
}

TdxBarStyleGradientMode TdxNavBarViewInfo::DragDropGroupTargetGradient() {
    return TdxNavBarStyleResolver(NavBar()->StyleDropTargetGroup(), DefaultStyles()->DropTargetGroup()).GradientMode();
}

// The pointer is the same on every call, but its contents are refreshed from the style each time.
// Changes a caller makes to this font last only until the next call.
TFont* TdxNavBarViewInfo::HeaderFont() { return CopyFont(headerFont_.get(), HeaderStyle().Font()); }

// Goes through HeaderFont and therefore rewrites the shared header font buffer, even though the
// caller only wants a colour.
TColor TdxNavBarViewInfo::HeaderFontColor() { return HeaderFont()->Color(); }

TdxBarStyleHAlignment TdxNavBarViewInfo::HeaderHAlignment() { return HeaderStyle().HAlignment(); }

TdxBarStyleVAlignment TdxNavBarViewInfo::HeaderVAlignment() { return HeaderStyle().VAlignment(); }

TFont* TdxNavBarViewInfo::OverflowPanelFont() { return DefaultStyles()->GroupHeader()->Font(); }

TColor TdxNavBarViewInfo::OverflowPanelFontColor() { return OverflowPanelFont()->Color(); }

// The splitter has no style of its own. It follows the header in all five values, so restyling the
// header restyles the splitter too.
TColor TdxNavBarViewInfo::SplitterBackColor() { return HeaderBackColor(); }
TColor TdxNavBarViewInfo::SplitterBackColor2() { return HeaderBackColor2(); }
std::uint8_t TdxNavBarViewInfo::SplitterAlphaBlend() { return HeaderAlphaBlend(); }
std::uint8_t TdxNavBarViewInfo::SplitterAlphaBlend2() { return HeaderAlphaBlend2(); }
TdxBarStyleGradientMode TdxNavBarViewInfo::SplitterGradientMode() { return HeaderGradientMode(); }

unsigned TdxNavBarViewInfo::GetHeaderDrawEdgeFlag() {
    return SingleLineTextFlags(HeaderHAlignment(), HeaderVAlignment());
}

// Runs once from AfterConstruction. Whatever an override creates here has to be released in
// ReleaseColors, which BeforeDestruction calls.
void TdxNavBarViewInfo::CreateColors() {}

void TdxNavBarViewInfo::RefreshColors() {}

void TdxNavBarViewInfo::ReleaseColors() {}

// ---------------------------------------------------------------------------
// Default styles
// ---------------------------------------------------------------------------

void TdxNavBarViewInfo::ResetWithBackColors(TdxNavBarBaseStyle* style, TColor color) {
    // The reset comes first because it would otherwise wipe out the colours. Giving both ends the
    // same colour makes the default fill plain, whatever the gradient mode is.
    style->ResetValues();
    style->SetBackColor(color);
    style->SetBackColor2(color);
}

// The default styles belong to the bar, so the AssignDefault methods change what all view infos of
// that bar see.
TdxNavBarDefaultStyles* TdxNavBarViewInfo::DefaultStyles() const { return NavBar()->GetDefaultStyles(); }

void TdxNavBarViewInfo::AssignDefaultBackgroundStyle() {
    ResetWithBackColors(DefaultStyles()->Background(), clAppWorkSpace);
}

void TdxNavBarViewInfo::AssignDefaultButtonStyle() { ResetWithBackColors(DefaultStyles()->Button(), clBtnFace); }

// Copies the plain button's default as it is now, so the button style must be assigned before the
// pressed and hot-tracked ones.
void TdxNavBarViewInfo::AssignDefaultButtonPressedStyle() {
    DefaultStyles()->ButtonPressed()->Assign(DefaultStyles()->Button());
}

void TdxNavBarViewInfo::AssignDefaultButtonHotTrackedStyle() {
    DefaultStyles()->ButtonHotTracked()->Assign(DefaultStyles()->Button());
}

// clNone is a signal and not a colour to paint: ControlUsesBackground sees it and makes an
// embedded control take the group's background values.
void TdxNavBarViewInfo::AssignDefaultGroupControlStyle() {
    ResetWithBackColors(DefaultStyles()->GroupControl(), clNone);
}

void TdxNavBarViewInfo::AssignDefaultGroupBackgroundStyle() {
    ResetWithBackColors(DefaultStyles()->GroupBackground(), clAppWorkSpace);
}

void TdxNavBarViewInfo::AssignDefaultGroupHeaderStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->GroupHeader();
    ResetWithBackColors(style, clBtnFace);
    style->Font()->SetColor(clBtnText);
    style->SetHAlignment(TdxBarStyleHAlignment::haCenter);
}

// The header defaults form a chain: header, then active header, then its hot-tracked and pressed
// forms. Each link copies the one before, so they have to be assigned in that order for a change
// at the start to reach the end.
void TdxNavBarViewInfo::AssignDefaultGroupHeaderActiveStyle() {
    DefaultStyles()->GroupHeaderActive()->Assign(DefaultStyles()->GroupHeader());
}

void TdxNavBarViewInfo::AssignDefaultGroupHeaderActiveHotTrackedStyle() {
    DefaultStyles()->GroupHeaderActiveHotTracked()->Assign(DefaultStyles()->GroupHeaderActive());
}

void TdxNavBarViewInfo::AssignDefaultGroupHeaderActivePressedStyle() {
    DefaultStyles()->GroupHeaderActivePressed()->Assign(DefaultStyles()->GroupHeaderActive());
}

void TdxNavBarViewInfo::AssignDefaultGroupHeaderHotTrackedStyle() {
    DefaultStyles()->GroupHeaderHotTracked()->Assign(DefaultStyles()->GroupHeader());
}

void TdxNavBarViewInfo::AssignDefaultGroupHeaderPressedStyle() {
    DefaultStyles()->GroupHeaderPressed()->Assign(DefaultStyles()->GroupHeader());
}

void TdxNavBarViewInfo::AssignDefaultHintStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->Hint();
    ResetWithBackColors(style, clInfoBk);
    style->Font()->SetColor(clInfoText);
    style->SetHAlignment(TdxBarStyleHAlignment::haCenter);
}

// Only the text is styled. No back colour is set beyond the reset values.
void TdxNavBarViewInfo::AssignDefaultItemStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->Item();
    style->ResetValues();
    style->Font()->SetColor(clBtnHighlight);
    style->SetHAlignment(TdxBarStyleHAlignment::haCenter);
}

// The colour is set after the copy, since Assign would overwrite it.
void TdxNavBarViewInfo::AssignDefaultItemDisabledStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->ItemDisabled();
    style->Assign(DefaultStyles()->Item());
    style->Font()->SetColor(clBtnText);
}

void TdxNavBarViewInfo::AssignDefaultItemHotTrackedStyle() {
    DefaultStyles()->ItemHotTracked()->Assign(DefaultStyles()->Item());
}

void TdxNavBarViewInfo::AssignDefaultItemPressedStyle() {
    DefaultStyles()->ItemPressed()->Assign(DefaultStyles()->Item());
}

// Both ends of the gradient get the same alpha of 60 out of 255, so the highlight is blended
// evenly over the whole group.
void TdxNavBarViewInfo::AssignDefaultDropTargetGroupStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->DropTargetGroup();
    ResetWithBackColors(style, clHighlight);
    style->SetAlphaBlending(60);
    style->SetAlphaBlending2(60);
}

// Only the first back colour is set, because DragDropItemTargetBackColor reads nothing else from
// this style.
void TdxNavBarViewInfo::AssignDefaultDropTargetLinkStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->DropTargetLink();
    style->ResetValues();
    style->SetBackColor(clBlack);
}

void TdxNavBarViewInfo::AssignDefaultNavigationPaneHeaderStyle() { DefaultStyles()->NavigationPaneHeader()->ResetValues(); }

// The rectangle carries four margins, not a position: left, top, right and bottom widths of the
// group's border. All are zero here, so controls fill the items area.
void TdxNavBarViewInfo::GetGroupBorderOffsets(TRect& r) { r = TRect{}; }

// Added to the font's line height to get the caption height: a line of 13 gives 19. Where captions
// grow for their image, the same amount is kept free above and below the image.
int TdxNavBarViewInfo::GetGroupCaptionHeightAddon() { return 6; }

int TdxNavBarViewInfo::GetGroupCaptionImageSpacing() { return 4; }

int TdxNavBarViewInfo::GetGroupCaptionImageIndent() { return 0; }

void TdxNavBarViewInfo::GetGroupCaptionImageOffsets(TRect& r) {
    const int indent = GetGroupCaptionImageIndent();
    r = TRect{indent, 0, indent, 0};
}

int TdxNavBarViewInfo::GetDefaultSpaceBetweenGroups() { return 0; }

void TdxNavBarViewInfo::GetGroupCaptionSignSize(TSize& size) { size = TSize{16, 16}; }

// The corner where the first group starts. The group layout subtracts x from the client width for
// the right edge too, so a value of 5 leaves 5 pixels on both sides.
void TdxNavBarViewInfo::GetGroupEdges(TPoint& p) { p = TPoint{0, 0}; }

// Used twice per group, above the first link and below the last one. A group that shows its items
// but has no links is therefore still 16 high below its caption.
int TdxNavBarViewInfo::GetGroupItemsVertIndent() { return 8; }

// Half of this goes above the image and half below the caption, so 6 gives 3 on each side. An odd
// value loses a pixel to integer division.
int TdxNavBarViewInfo::GetLargeLinkVertSpacing() { return 6; }

int TdxNavBarViewInfo::GetSmallLinkVertSpacing() { return 6; }

int TdxNavBarViewInfo::GetExtraIndent() { return 4; }

// Margins around the image, in the order left, top, right, bottom. In a small-image row the right
// margin is also the gap between image and caption.
void TdxNavBarViewInfo::GetLinkMargins(TRect& r) { r = TRect{4, 4, 4, 4}; }

int TdxNavBarViewInfo::GetDropTargetLinkMarkHeight() { return 8; }

int TdxNavBarViewInfo::GetDropTargetLinkMarkIndent() { return 6; }

int TdxNavBarViewInfo::GetHeaderHeightAddon() { return 8; }

int TdxNavBarViewInfo::GetCollapsedWidth() { return 0; }

int TdxNavBarViewInfo::GetMinExpandedWidth() { return 0; }

int TdxNavBarViewInfo::GetScrollButtonVertIndent() { return 6; }

int TdxNavBarViewInfo::GetScrollButtonHorzIndent() { return 6; }

int TdxNavBarViewInfo::GetScrollButtonHeight() { return 16; }

int TdxNavBarViewInfo::GetScrollButtonWidth() { return 16; }

bool TdxNavBarViewInfo::CanCollapse() { return false; }

// These switches tell the group and link view infos what a view supports. With this one false, a
// group would not get the active state and its caption would use the normal header styles.
bool TdxNavBarViewInfo::CanHasActiveGroup() { return true; }

bool TdxNavBarViewInfo::CanHasSpecialGroup() { return false; }

bool TdxNavBarViewInfo::CanHasScrollButtonsInGroupCaption() { return false; }

bool TdxNavBarViewInfo::CanHasGroupImage() { return false; }

bool TdxNavBarViewInfo::CanHasGroupSign() { return false; }

bool TdxNavBarViewInfo::CanHasIconView() { return true; }

// While this is false, a group's own ShowCaption setting has no effect and only the bar-wide
// caption setting can hide the caption.
bool TdxNavBarViewInfo::CanHideGroupCaption() { return false; }

bool TdxNavBarViewInfo::CanGroupCaptionGrowForImage() { return false; }

// Returning false here forces small images on group captions, whatever the group asks for.
// CanHasLargeLinkImages does the same for links.
bool TdxNavBarViewInfo::CanHasLargeGroupImages() { return true; }

bool TdxNavBarViewInfo::CanHasLargeLinkImages() { return true; }

// False limits the mouse reaction to the image and caption of a link; see
// GetLinkViewInfoAtSelectedPos.
bool TdxNavBarViewInfo::IsLinkWholeRectActive() { return false; }

bool TdxNavBarViewInfo::RecalculateOnResize() { return true; }

// ---------------------------------------------------------------------------
// TdxNavBarCustomItemViewInfo
// ---------------------------------------------------------------------------

TdxNavBarCustomItemViewInfo::TdxNavBarCustomItemViewInfo(TdxNavBarViewInfo* viewInfo, bool captionVisible,
                                                         bool imageVisible)
    : TdxNavBarCustomViewInfo(viewInfo->NavBar(), viewInfo->Painter()), viewInfo_(viewInfo),
      captionFont_(new TFont), captionVisible_(captionVisible), imageVisible_(imageVisible) {}

TdxNavBarObjectStates TdxNavBarCustomItemViewInfo::GetState() { return {}; }

// Active, hot-tracked, pressed or selected counts as highlighted. Focus or expansion alone does
// not, so moving the keyboard focus does not switch to the hot images.
bool TdxNavBarCustomItemViewInfo::IsHighlighted() {
    const TdxNavBarObjectStates state = GetState();
    return !(state & (StateBit(sActive) | StateBit(sHotTracked) | StateBit(sPressed) | StateBit(sSelected))).Empty();
}

bool TdxNavBarCustomItemViewInfo::UseLargeImages() { return false; }

// True only if a disabled image list exists for the size in use. Without one, a disabled item does
// not count as using disabled images, and GetImageList goes on to its other choices.
bool TdxNavBarCustomItemViewInfo::UseDisabledImages() {
    TdxNavBarImageOptions* images = NavBar()->OptionsImage();
    return !IsEnabled() && (UseLargeImages() ? images->DisabledLargeImages() : images->DisabledSmallImages());
}

bool TdxNavBarCustomItemViewInfo::UseHotImages() {
    TdxNavBarImageOptions* images = NavBar()->OptionsImage();
    return IsHighlighted() && (UseLargeImages() ? images->HotLargeImages() : images->HotSmallImages());
}

// Disabled is checked before hot, so a disabled item keeps its disabled image while the mouse is
// over it, provided that list is assigned. The index from GetImageIndex is the same for all lists
// of one size, so the lists must hold their images in the same order.
TCustomImageList* TdxNavBarCustomItemViewInfo::GetImageList() {
    TdxNavBarImageOptions* images = NavBar()->OptionsImage();
    const bool large = UseLargeImages();
    if (UseDisabledImages()) return large ? images->DisabledLargeImages() : images->DisabledSmallImages();
    if (UseHotImages()) return large ? images->HotLargeImages() : images->HotSmallImages();
    return large ? images->LargeImages() : images->SmallImages();
}

int TdxNavBarCustomItemViewInfo::GetImageIndex() {
    // The cast is unchecked: a derived class must return an object of this type from GetObject, as
    // the group and link view infos do with their group and item.
    auto* object = static_cast<TdxNavBarCustomItem*>(GetObject());
    return UseLargeImages() ? object->LargeImageIndex() : object->SmallImageIndex();
}

// Moves the rectangles that groups and links share. A rectangle added to this class has to be
// listed here, or it stays behind when links are scrolled.
void TdxNavBarCustomItemViewInfo::DoOffset(int dx, int dy) {
    for (TRect* r : {&CaptionRect, &DesignRect, &ImageRect, &FocusRect, &Rect}) *r = RectOffset(*r, dx, dy);
}

// Centres a square mark in the last 20 pixels of r. For r {0, 0, 200, 30} and size 14 the strip
// runs from 180 to 200 and the mark becomes {183, 8, 197, 22}. Outside design mode the result is
// empty, which switches off the design hit tests.
TRect TdxNavBarCustomItemViewInfo::CalculateDesignRect(const TRect& r, int size) const {
    if (!NavBar()->HasState(csDesigning)) return TRect{};
    return RectCenterBox(TRect{r.right - 20, r.top, r.right, r.bottom}, size, size);
}

// ---------------------------------------------------------------------------
// TdxNavBarGroupViewInfo
// ---------------------------------------------------------------------------

TdxNavBarGroupViewInfo::TdxNavBarGroupViewInfo(TdxNavBarViewInfo* viewInfo, TdxNavBarGroup* group,
                                               bool captionVisible, bool itemsVisible)
    : TdxNavBarCustomItemViewInfo(viewInfo, captionVisible, true), group_(group), itemsVisible_(itemsVisible) {}

TdxNavBarGroupViewInfo::~TdxNavBarGroupViewInfo() { ClearLinks(); }

// The links are made once the object is complete, because creating them hands this group view info
// to the painter and asks the view about visibility.
void TdxNavBarGroupViewInfo::AfterConstruction() {
    TdxNavBarCustomItemViewInfo::AfterConstruction();
    RecreateInfo();
}

int TdxNavBarGroupViewInfo::IndexOfLinkViewInfo(TdxNavBarLinkViewInfo* linkViewInfo) const {
    return IndexIn(links_, linkViewInfo);
}

TdxNavBarLinkViewInfo* TdxNavBarGroupViewInfo::GetLinkViewInfoByLink(TdxNavBarItemLink* link) const {
    for (TdxNavBarLinkViewInfo* linkViewInfo : links_)
        if (linkViewInfo->Link() == link) return linkViewInfo;
    return nullptr;
}

// links_ owns the new view info. ClearLinks frees it, so the returned pointer lasts only until the
// next RecreateInfo.
TdxNavBarLinkViewInfo* TdxNavBarGroupViewInfo::AddLink(TdxNavBarItemLink* link, bool captionVisible,
                                                       bool imageVisible) {
    TdxNavBarLinkViewInfo* linkViewInfo = Painter()->CreateLinkViewInfo(this, link, captionVisible, imageVisible);
    links_.push_back(linkViewInfo);
    return linkViewInfo;
}

void TdxNavBarGroupViewInfo::ClearLinks() { FreeAll(links_); }

// Three settings must agree: the flag given at creation, the bar's setting for all captions, and
// the group's own. The last one counts only in views that allow a caption to be hidden.
bool TdxNavBarGroupViewInfo::IsCaptionVisible() {
    return CaptionVisible() && NavBar()->ShowGroupCaptions() &&
           (group_->ShowCaption() || !ViewInfo()->CanHideGroupCaption());
}

// The flag given at creation can only switch the items off. The view decides otherwise, and the
// base view shows the items of the active group alone.
bool TdxNavBarGroupViewInfo::IsItemsVisible() { return itemsVisible_ && ViewInfo()->IsGroupItemsVisible(group_); }

bool TdxNavBarGroupViewInfo::IsIconView() { return ViewInfo()->CanHasIconView() && group_->ShowAsIconView(); }

bool TdxNavBarGroupViewInfo::UseSmallImages() {
    return !ViewInfo()->CanHasLargeGroupImages() || group_->UseSmallImages();
}

bool TdxNavBarGroupViewInfo::IsLinksUseSmallImages() {
    return !ViewInfo()->CanHasLargeLinkImages() || group_->LinksUseSmallImages();
}

// Null also when a control exists but is not to be shown, in which case the group shows its links
// instead.
TdxNavBarGroupControl* TdxNavBarGroupViewInfo::GetGroupControl() const {
    return group_->ShowControl() ? group_->Control() : nullptr;
}

// The caption takes the place of the top border, so the border's top width counts only when no
// caption is shown.
TRect TdxNavBarGroupViewInfo::GetBorderOffsets() {
    TRect r{};
    ViewInfo()->GetGroupBorderOffsets(r);
    if (IsCaptionVisible()) r.top = 0;
    return r;
}

// Both buttons must fit one above the other with their indents. With an indent of 6 and a height
// of 16 that is 2 * 22 = 44, so the items area has to be at least 45 high.
bool TdxNavBarGroupViewInfo::CanShowScrollButtons() {
    return 2 * (ViewInfo()->GetScrollButtonVertIndent() + ViewInfo()->GetScrollButtonHeight()) < RectHeight(ItemsRect);
}

// In a narrow bar the image can stick out of the caption or run into the expand sign. It is then
// left out completely rather than drawn clipped.
bool TdxNavBarGroupViewInfo::IsCaptionImageVisible() {
    return ViewInfo()->CanHasGroupImage() && ImageRect.left >= CaptionRect.left &&
           ImageRect.right <= CaptionRect.right && (!ViewInfo()->CanHasGroupSign() || ImageRect.right < SignRect.left);
}

bool TdxNavBarGroupViewInfo::IsCaptionSignVisible() {
    return ViewInfo()->CanHasGroupSign() && SignRect.left >= CaptionRect.left && SignRect.right <= CaptionRect.right;
}

TObject* TdxNavBarGroupViewInfo::GetObject() { return group_; }

TdxNavBarObjectStates TdxNavBarGroupViewInfo::GetState() {
    TdxCustomNavBar* navBar = NavBar();
    TdxNavBarObjectStates state;
    // An accessible object not made yet carries no mark.
    IdxNavBarAccessibilityHelper* caption = group_->MadeCaptionPanelAccessibilityHelper();
    // A mouse press shows only while the mouse is still over the same group, so dragging off the
    // caption takes the pressed look away. A press through the accessibility object counts without
    // the mouse.
    if ((navBar->PressedGroup() == group_ && navBar->HotTrackedGroup() == group_) || (caption && caption->IsPressed()))
        state |= StateBit(sPressed);
    if (navBar->HotTrackedGroup() == group_) state |= StateBit(sHotTracked);
    if (group_->Expanded()) state |= StateBit(sExpanded);
    const bool active = navBar->ActiveGroup() == group_;
    if (active && ViewInfo()->CanHasActiveGroup()) state |= StateBit(sActive);
    if (active && ViewInfo()->CanHasSpecialGroup() && navBar->ShowSpecialGroup()) state |= StateBit(sSpecial);
    if (caption && caption->IsFocused()) state |= StateBit(sFocused);
    return state;
}

bool TdxNavBarGroupViewInfo::UseLargeImages() { return !UseSmallImages(); }

// A group moves as a unit: its own extra rectangles and its links go along with the shared ones,
// so the relative layout stays intact.
void TdxNavBarGroupViewInfo::DoOffset(int dx, int dy) {
    TdxNavBarCustomItemViewInfo::DoOffset(dx, dy);
    for (TRect* r : {&ItemsRect, &CaptionTextRect, &SignRect}) *r = RectOffset(*r, dx, dy);
    for (TdxNavBarLinkViewInfo* linkViewInfo : links_) linkViewInfo->DoOffset(dx, dy);
}

void TdxNavBarGroupViewInfo::CreateInfo() {
    // A group with hidden items, or one that shows a control, gets no link view infos. Links
    // without an item or with a hidden item are skipped, so a position in Links() can differ from
    // the link's Index in the group.
    if (!IsItemsVisible() || GetGroupControl()) return;
    for (int i = 0; i < group_->LinkCount(); ++i) {
        TdxNavBarItemLink* link = group_->Link(i);
        if (link->Item() && link->Item()->Visible()) AddLink(link, true, true);
    }
}

TRect TdxNavBarGroupViewInfo::GetControlBounds() { return RectDeflateByMargins(ItemsRect, GetBorderOffsets()); }

int TdxNavBarGroupViewInfo::GetImageIndent() {
    TRect offsets{};
    ViewInfo()->GetGroupCaptionImageOffsets(offsets);
    return offsets.left;
}

// Uses the group's control directly and not GetGroupControl, which returns null when the control
// is not to be shown, the very case that has to be handled here. A control taken out of use keeps
// its bounds.
void TdxNavBarGroupViewInfo::AdjustControl() {
    TdxNavBarGroupControl* control = group_->Control();
    if (!control) return;
    if (IsItemsVisible() && group_->ShowControl())
        control->PlaceInGroup(GetControlBounds(), true);
    else
        control->PlaceInGroup(control->BoundsRect(), false);
}

// Also frees the old link view infos, so pointers to them are dead afterwards. The new links have
// no rectangles until CalculateBounds runs.
void TdxNavBarGroupViewInfo::RecreateInfo() {
    ClearLinks();
    if (group_) CreateInfo();
}

// Lays out the caption, its image and sign, the links or control, and the group's outer bounds,
// all starting from (x, y). On return y is the top for the next group, while x is unchanged.
void TdxNavBarGroupViewInfo::CalculateBounds(int& x, int& y) {
    TdxNavBarViewInfo* viewInfo = ViewInfo();
    const int right = viewInfo->GetClientWidth() - x;
    // 1. The caption.
    CaptionRect = TRect{x, y, right, y};
    if (viewInfo->CanHasScrollButtonsInGroupCaption()) {
        const int active = viewInfo->IndexOfGroupViewInfo(viewInfo->GetActiveGroupViewInfo());
        const int own = viewInfo->IndexOfGroupViewInfo(this);
        // Shortens the captions of the active group and of the one after it by a caption height
        // plus 2, which leaves room at the right for a scroll button. The test active >= 0 is
        // needed: with no active group the index is -1, and active + 1 would match the first
        // group.
        if (active >= 0 && (own == active || own == active + 1)) CaptionRect.right -= GetCaptionHeight() + 2;
    }
    ImageRect = TRect{};
    SignRect = TRect{};
    CaptionTextRect = TRect{};
    if (IsCaptionVisible()) {
        CaptionRect.bottom = y + GetCaptionHeight();
        CaptionTextRect = RectInflate(CaptionRect, -2, -1);
        // 2. The caption image.
        if (viewInfo->CanHasGroupImage()) {
            // The image is first set on the caption's bottom edge. The code below then moves it or
            // the caption, depending on whether it fits.
            ImageRect.left = CaptionRect.left + GetImageIndent();
            ImageRect.bottom = CaptionRect.bottom;
            ImageRect.right = ImageRect.left + GetImageWidth();
            ImageRect.top = ImageRect.bottom - GetImageHeight();
            const int d = viewInfo->CanGroupCaptionGrowForImage() ? viewInfo->GetGroupCaptionHeightAddon() : 0;
            // Example with a caption from 0 to 20 and an image 32 high, so its top is at -12. If
            // captions may grow, with an addon of 6, dy is 24: the caption ends at 44 and the
            // image lies from 6 to 38. If not, dy is 12: the caption keeps its height and moves to
            // 12 to 32, and the image lies from 0 to 32, standing out above it.
            if (ImageRect.top - 2 * d < CaptionRect.top) {
                const int dy = CaptionRect.top + 2 * d - ImageRect.top;
                CaptionRect.bottom += dy;
                CaptionTextRect.bottom += dy;
                if (!viewInfo->CanGroupCaptionGrowForImage()) {
                    CaptionRect.top += dy;
                    CaptionTextRect.top += dy;
                }
                ImageRect = RectOffset(ImageRect, 0, dy - d);
            } else {
                // The image fits and is centred: an image 16 high on a caption from 0 to 20 moves
                // up by 2, from 4 to 20 to 2 to 18.
                ImageRect = RectOffset(ImageRect, 0, GetImageHeight() / 2 - RectHeight(CaptionRect) / 2);
            }
            CaptionTextRect.left = ImageRect.right + viewInfo->GetGroupCaptionImageSpacing();
        }
        // 3. The sign.
        if (viewInfo->CanHasGroupSign()) {
            // The sign is centred in a square as wide as the caption is high, at the right end.
            // The text stops where that square begins, so a long caption does not run under the
            // sign.
            const TRect strip{CaptionRect.right - RectHeight(CaptionRect), CaptionRect.top, CaptionRect.right,
                              CaptionRect.bottom};
            TSize size{};
            viewInfo->GetGroupCaptionSignSize(size);
            SignRect = RectCenterBoxBySize(strip, size);
            CaptionTextRect.right = strip.left;
        }
    }
    // 4., 5. The design mark and the focus frame.
    DesignRect = CalculateDesignRect(CaptionRect, 14);
    FocusRect = IsFocused() ? RectInflate(CaptionRect, -2, -2) : TRect{};
    // 6. The bounds.
    Rect = TRect{CaptionRect.left, CaptionRect.top, right, CaptionRect.bottom};
    if (IsItemsVisible()) {
        if (TdxNavBarGroupControl* control = GetGroupControl()) {
            const TRect offsets = GetBorderOffsets();
            // The control keeps its original height unless its minimum is larger. The border
            // offsets are added on top, because GetControlBounds takes them off again.
            Rect.bottom = CaptionRect.bottom + std::max(control->MinHeight(), control->OriginalHeight()) + offsets.top +
                          offsets.bottom;
        } else {
            // An empty group falls through the loop with last still at the first link position.
            // For a caption ending at 20 and an indent of 8, the group then ends at 36.
            int linkX = x;
            int linkY = CaptionRect.bottom + viewInfo->GetGroupItemsVertIndent();
            int last = linkY;
            const bool iconView = IsIconView();
            for (int i = 0; i < LinkCount(); ++i) {
                TdxNavBarLinkViewInfo* linkViewInfo = Links(i);
                linkViewInfo->CalculateBounds(linkX, linkY);
                if (iconView) {
                    // Icons 40 wide in a caption ending at 100 are placed at 0 and 40. The third
                    // would end at 120, so it goes back to x below the previous icon and is
                    // calculated again. The very first icon is never wrapped, however narrow the
                    // bar, since there is no row above it.
                    if (i > 0 && linkViewInfo->Rect.right > CaptionRect.right) {
                        linkX = x;
                        linkY = Links(i - 1)->Rect.bottom;
                        linkViewInfo->CalculateBounds(linkX, linkY);
                    }
                    linkX = linkViewInfo->Rect.right;
                } else {
                    linkY = linkViewInfo->Rect.bottom;
                }
                last = linkViewInfo->Rect.bottom;
            }
            Rect.bottom = last + viewInfo->GetGroupItemsVertIndent();
        }
        if (group_->Expanded() && NavBar()->OnCalcGroupClientHeight) {
            // The handler sees and sets the height below the caption only. The bottom is then
            // rebuilt from the caption height plus that value, so the handler cannot cut into the
            // caption.
            int height = RectHeight(Rect) - RectHeight(CaptionRect);
            NavBar()->OnCalcGroupClientHeight(NavBar(), this, height);
            Rect.bottom = Rect.top + RectHeight(CaptionRect) + height;
        }
    }
    // 7., 8. The items rectangle, and the next group's top.
    ItemsRect = TRect{CaptionRect.left, CaptionRect.bottom, Rect.right, Rect.bottom};
    // y is a reference, and this hands the next group its starting point.
    y = Rect.bottom + viewInfo->GetSpaceBetweenGroups();
}

// Stretches the group by the given amounts and scrolls its links. The shift is relative to where
// the links stand now, so a second call without CalculateBounds in between scrolls them a second
// time.
void TdxNavBarGroupViewInfo::CorrectBounds(int dx, int dy) {
    Rect.right += dx;
    ItemsRect.right += dx;
    Rect.bottom += dy;
    ItemsRect.bottom += dy;
    if (links_.empty()) return;
    // The stored index is cut to the last link shown here, because it may be too large after links
    // were hidden. With links 22 high from 28 and a top index of 2, the offset is 44: link 2 moves
    // from 72 to 28 and link 0 to -16.
    const int top = std::min(group_->TopVisibleLinkIndex(), LinkCount() - 1);
    const int offset = Links(top)->Rect.top - Links(0)->Rect.top;
    for (TdxNavBarLinkViewInfo* linkViewInfo : links_) linkViewInfo->DoOffset(0, -offset);
}

// The font follows the caption's state, so a hot-tracked or active style with a larger font also
// gives a taller caption at the next layout.
int TdxNavBarGroupViewInfo::GetCaptionHeight() {
    int height = ViewInfo()->GetGroupCaptionHeightAddon() + MeasureFontLineHeight(CaptionFont());
    ApplyTouchMinSize(height);
    return height;
}

unsigned TdxNavBarGroupViewInfo::GetDrawEdgeFlag() {
    return SingleLineTextFlags(CaptionHAlignment(), CaptionVAlignment());
}

int TdxNavBarGroupViewInfo::GetImageHeight() {
    return UseSmallImages() ? ViewInfo()->GetSmallImageHeight() : ViewInfo()->GetLargeImageHeight();
}

int TdxNavBarGroupViewInfo::GetImageWidth() {
    return UseSmallImages() ? ViewInfo()->GetSmallImageWidth() : ViewInfo()->GetLargeImageWidth();
}

TColor TdxNavBarGroupViewInfo::BorderColor() { return CaptionBackColor2(); }

// Active or special groups use the active header set, and within each set pressed goes before
// hot-tracked. CaptionDefaultStyle makes the same decisions in the same order, and the two must
// stay in step or a style item would be paired with the wrong default.
TdxNavBarStyleItem* TdxNavBarGroupViewInfo::CaptionStyleItem() {
    const TdxNavBarObjectStates state = GetState();
    TdxNavBarGroupCustomStyles* styles = group_->CustomStyles();
    if (HasObjectState(state, sActive) || HasObjectState(state, sSpecial)) {
        if (HasObjectState(state, sPressed)) return styles->HeaderActivePressed();
        if (HasObjectState(state, sHotTracked)) return styles->HeaderActiveHotTracked();
        return styles->HeaderActive();
    }
    if (HasObjectState(state, sPressed)) return styles->HeaderPressed();
    if (HasObjectState(state, sHotTracked)) return styles->HeaderHotTracked();
    return styles->Header();
}

TdxNavBarBaseStyle* TdxNavBarGroupViewInfo::CaptionDefaultStyle() {
    const TdxNavBarObjectStates state = GetState();
    TdxNavBarDefaultStyles* styles = NavBar()->GetDefaultStyles();
    if (HasObjectState(state, sActive) || HasObjectState(state, sSpecial)) {
        if (HasObjectState(state, sPressed)) return styles->GroupHeaderActivePressed();
        if (HasObjectState(state, sHotTracked)) return styles->GroupHeaderActiveHotTracked();
        return styles->GroupHeaderActive();
    }
    if (HasObjectState(state, sPressed)) return styles->GroupHeaderPressed();
    if (HasObjectState(state, sHotTracked)) return styles->GroupHeaderHotTracked();
    return styles->GroupHeader();
}

AE_NAVBAR_STYLE_VALUES(TdxNavBarGroupViewInfo, Bg,
                       TdxNavBarStyleResolver(group_->StyleBackground(), NavBar()->GetDefaultStyles()->GroupBackground()))
AE_NAVBAR_STYLE_VALUES(TdxNavBarGroupViewInfo, Caption, TdxNavBarStyleResolver(CaptionStyleItem(), CaptionDefaultStyle()))

TColor TdxNavBarGroupViewInfo::CaptionBorderColor() { return clNone; }

// Fills the one buffer of this view info, so the result reflects the state at the time of the call
// and is overwritten by the next.
TFont* TdxNavBarGroupViewInfo::CaptionFont() {
    return CopyFont(CaptionFontBuffer(), TdxNavBarStyleResolver(CaptionStyleItem(), CaptionDefaultStyle()).Font());
}

TColor TdxNavBarGroupViewInfo::CaptionFontColor() { return CaptionFont()->Color(); }

TColor TdxNavBarGroupViewInfo::CaptionSignColor() { return CaptionFontColor(); }

TdxBarStyleHAlignment TdxNavBarGroupViewInfo::CaptionHAlignment() {
    return TdxNavBarStyleResolver(CaptionStyleItem(), CaptionDefaultStyle()).HAlignment();
}

TdxBarStyleVAlignment TdxNavBarGroupViewInfo::CaptionVAlignment() {
    return TdxNavBarStyleResolver(CaptionStyleItem(), CaptionDefaultStyle()).VAlignment();
}

TdxNavBarStyleResolver TdxNavBarGroupViewInfo::ControlStyle() {
    return TdxNavBarStyleResolver(group_->StyleControl(), NavBar()->GetDefaultStyles()->GroupControl());
}

// One missing colour is enough to switch all five fill values to the group's background. Mixing
// the two sources could pair a colour from one with the alpha or gradient of the other.
bool TdxNavBarGroupViewInfo::ControlUsesBackground() {
    const TdxNavBarStyleResolver style = ControlStyle();
    return style.BackColor() == clNone || style.BackColor2() == clNone;
}

// Unlike the fill values, the image is taken from the control's own style even when the background
// colours are used.
TPicture* TdxNavBarGroupViewInfo::ControlImage() { return ControlStyle().Image(); }

TColor TdxNavBarGroupViewInfo::ControlBackColor() {
    return ControlUsesBackground() ? BgBackColor() : ControlStyle().BackColor();
}

TColor TdxNavBarGroupViewInfo::ControlBackColor2() {
    return ControlUsesBackground() ? BgBackColor2() : ControlStyle().BackColor2();
}

std::uint8_t TdxNavBarGroupViewInfo::ControlAlphaBlend() {
    return ControlUsesBackground() ? BgAlphaBlend() : ControlStyle().AlphaBlend();
}

std::uint8_t TdxNavBarGroupViewInfo::ControlAlphaBlend2() {
    return ControlUsesBackground() ? BgAlphaBlend2() : ControlStyle().AlphaBlend2();
}

TdxBarStyleGradientMode TdxNavBarGroupViewInfo::ControlGradientMode() {
    return ControlUsesBackground() ? BgGradientMode() : ControlStyle().GradientMode();
}

#undef AE_NAVBAR_STYLE_VALUES

// ---------------------------------------------------------------------------
// TdxNavBarLinkViewInfo
// ---------------------------------------------------------------------------

TdxNavBarLinkViewInfo::TdxNavBarLinkViewInfo(TdxNavBarGroupViewInfo* groupViewInfo, TdxNavBarItemLink* link,
                                             bool captionVisible, bool imageVisible)
    : TdxNavBarCustomItemViewInfo(groupViewInfo->ViewInfo(), captionVisible, imageVisible),
      groupViewInfo_(groupViewInfo), link_(link), item_(link->Item()) {}

// The image must lie strictly inside the row on both sides. In a bar too narrow for it, the image
// is hidden instead of being cut off.
bool TdxNavBarLinkViewInfo::IsImageVisible() const {
    return ImageVisible() && Rect.left < ImageRect.left && ImageRect.right < Rect.right;
}

TObject* TdxNavBarLinkViewInfo::GetObject() { return item_; }

TdxNavBarObjectStates TdxNavBarLinkViewInfo::GetState() {
    TdxCustomNavBar* navBar = NavBar();
    TdxNavBarObjectStates state;
    if (!item_->Enabled()) state |= StateBit(sDisabled);
    // As with groups, the pressed state needs the mouse to be over the link that was pressed, and
    // it goes away while the mouse is elsewhere.
    if (navBar->PressedLink() == link_ && navBar->HotTrackedLink() == link_) state |= StateBit(sPressed);
    if (link_->IsSelected()) state |= StateBit(sSelected);
    if (navBar->HotTrackedLink() == link_) state |= StateBit(sHotTracked);
    IdxNavBarAccessibilityHelper* accessible = link_->MadeAccessibilityHelper();
    if (accessible && accessible->IsFocused()) state |= StateBit(sFocused);
    return state;
}

bool TdxNavBarLinkViewInfo::UseLargeImages() { return !groupViewInfo_->IsLinksUseSmallImages(); }

// The item supplies the calculator, so an item with a different layout can replace the arithmetic
// without a new link view info class.
void TdxNavBarLinkViewInfo::CalculateBounds(int x, int y) { item_->Calculator().CalculateBounds(x, y, this); }

int TdxNavBarLinkViewInfo::GetCaptionHeight() { return MeasureFontLineHeight(Font()) + 4; }

// With large images the caption stands centred below the image and may wrap; with small ones it is
// a single line beside it. MeasureLinkCaption uses the same flags, so measured and drawn text
// agree.
unsigned TdxNavBarLinkViewInfo::GetDrawEdgeFlag() {
    return UseLargeImages() ? DT_CENTER | DT_WORDBREAK : DT_VCENTER | DT_SINGLELINE;
}

int TdxNavBarLinkViewInfo::GetImageHeight() {
    return UseLargeImages() ? ViewInfo()->GetLargeImageHeight() : ViewInfo()->GetSmallImageHeight();
}

int TdxNavBarLinkViewInfo::GetImageWidth() {
    return UseLargeImages() ? ViewInfo()->GetLargeImageWidth() : ViewInfo()->GetSmallImageWidth();
}

// Disabled goes before pressed, and pressed before hot-tracked. Selection has no style item of its
// own and uses the item's normal one, while DefaultStyle gives it the pressed default.
TdxNavBarStyleItem* TdxNavBarLinkViewInfo::StyleItem() {
    const TdxNavBarObjectStates state = GetState();
    if (HasObjectState(state, sDisabled)) return item_->StyleDisabled();
    if (HasObjectState(state, sPressed)) return item_->StylePressed();
    if (HasObjectState(state, sHotTracked)) return item_->StyleHotTracked();
    return item_->Style();
}

TdxNavBarBaseStyle* TdxNavBarLinkViewInfo::DefaultStyle() {
    const TdxNavBarObjectStates state = GetState();
    TdxNavBarDefaultStyles* styles = NavBar()->GetDefaultStyles();
    if (HasObjectState(state, sDisabled)) return styles->ItemDisabled();
    if (HasObjectState(state, sPressed)) return styles->ItemPressed();
    if (HasObjectState(state, sHotTracked)) return styles->ItemHotTracked();
    // Selection is checked last, so a selected link still shows its hot-tracked style under the
    // mouse and returns to the pressed look afterwards.
    if (HasObjectState(state, sSelected)) return styles->ItemPressed();
    return styles->Item();
}

TFont* TdxNavBarLinkViewInfo::Font() {
    return CopyFont(CaptionFontBuffer(), TdxNavBarStyleResolver(StyleItem(), DefaultStyle()).Font());
}

TColor TdxNavBarLinkViewInfo::FontColor() { return Font()->Color(); }

TColor TdxNavBarLinkViewInfo::SeparatorColor() { return FontColor(); }

TRect TdxNavBarLinkViewInfo::GetSelectionRect() { return RectInflate(ImageRect, 2, 2); }

// A line one pixel high through the middle of the caption area, shortened by 8 at the right and,
// with large images, at the left too. A caption {20, 0, 120, 20} gives {20, 10, 112, 11} with
// small images and {28, 10, 112, 11} with large ones.
TRect TdxNavBarLinkViewInfo::GetSeparatorRect() {
    TRect r = CaptionRect;
    r.right -= 8;
    if (UseLargeImages()) r.left += 8;
    r.top = (r.top + r.bottom) / 2;
    r.bottom = r.top + 1;
    return r;
}

// ---------------------------------------------------------------------------
// TdxNavBarItemCalculator
// ---------------------------------------------------------------------------

const TdxNavBarItemCalculator& TdxNavBarItemCalculator::Instance() {
    // A local static is built on first use, and C++ guarantees that this happens once even with
    // several threads. The calculator is const and shared by its users, so it must not keep data
    // about a single link.
    static const TdxNavBarItemCalculator instance;
    return instance;
}

namespace {

// The caption of linkViewInfo measured from (left, top): at most limit
// wide, as its text wraps or not with the link's flags.
TRect MeasureLinkCaption(TdxNavBarLinkViewInfo* linkViewInfo, int left, int top, int limit) {
    // limit is the right edge as a coordinate, not a width, so the room for the text is limit
    // minus left.
    TRect r{left, top, limit, top + linkViewInfo->GetCaptionHeight()};
    TcxScreenCanvas* canvas = cxScreenCanvas();
    // Frees the shared screen canvas's handle however the function is left, including through an
    // exception while measuring.
    const TScopeGuard release([canvas] { canvas->FreeHandle(); });
    canvas->SetFont(linkViewInfo->Font());
    // Through the canvas, which selects its font into the DC first.
    std::wstring caption = linkViewInfo->Item()->Caption();
    // DT_CALCRECT makes the call size r instead of drawing. Wrapped text grows downwards, while a
    // single line sets the right edge to the text's full width.
    canvas->NativeCanvas()->TextRect(r, caption, linkViewInfo->GetDrawEdgeFlag() | DT_CALCRECT);
    // A long single line measures wider than the room there is, so it is cut back here to keep the
    // caption inside the row.
    r.right = std::min<int>(r.right, limit);
    return r;
}

}  // namespace

// Sets the image, caption, bounds, focus and design rectangles of one link with its top left
// corner at (x, y). It has three layouts: icon only, small image with the caption beside it, and
// large image with the caption below.
void TdxNavBarItemCalculator::CalculateBounds(int x, int y, TdxNavBarLinkViewInfo* linkViewInfo) const {
    TdxNavBarViewInfo* viewInfo = linkViewInfo->ViewInfo();
    TdxNavBarGroupViewInfo* groupViewInfo = linkViewInfo->GroupViewInfo();
    TRect margins{};
    viewInfo->GetLinkMargins(margins);
    TRect borders{};
    viewInfo->GetGroupBorderOffsets(borders);
    // This value later serves as the right edge of the row, which leaves a margin at the right
    // equal to x.
    const int width = viewInfo->GetClientWidth() - x;
    const int limit = width - 2 - borders.right;
    const int imageWidth = linkViewInfo->GetImageWidth();
    const int imageHeight = linkViewInfo->GetImageHeight();
    TRect& image = linkViewInfo->ImageRect;
    TRect& caption = linkViewInfo->CaptionRect;
    TRect& bounds = linkViewInfo->Rect;
    if (groupViewInfo->IsIconView()) {
        // The cell is the image plus its margins. A 32 by 32 image at (0, 28) with margins of 4
        // gives a cell of {0, 28, 40, 68}. The group layout reads the cell's right edge to place
        // the next icon.
        image = MakeRectFromBounds(x + margins.left, y + margins.top, imageWidth, imageHeight);
        caption = TRect{};
        bounds = TRect{x, y, image.right + margins.right, image.bottom + margins.bottom};
    } else if (groupViewInfo->IsLinksUseSmallImages()) {
        image = MakeRectFromBounds(x + margins.left, y, imageWidth, imageHeight);
        caption = MeasureLinkCaption(linkViewInfo, image.right + margins.right, y, limit);
        // The taller of image and caption sets the row height, and both are then centred in it. An
        // image of 16 and a caption of 13 with a spacing of 6 give a row of 22, with the image
        // moved down by 3 and the caption by 5. The centring has to wait until the touch minimum
        // has been applied.
        int height = std::max(imageHeight, RectHeight(caption)) + viewInfo->GetSmallLinkVertSpacing();
        ApplyTouchMinSize(height);
        bounds = TRect{x, y, width, y + height};
        image = RectOffset(image, 0, (height - imageHeight) / 2);
        caption = RectOffset(caption, 0, height / 2 - RectHeight(caption) / 2);
    } else {
        const int spacing = viewInfo->GetLargeLinkVertSpacing() / 2;
        // The caption's height is known only after measuring, so the bounds follow from it, and
        // image and caption are centred last. In a row 200 wide, an image 32 wide moves right by
        // 84.
        image = MakeRectFromBounds(x, y + spacing, imageWidth, imageHeight);
        caption = MeasureLinkCaption(linkViewInfo, x + 1, image.bottom + margins.bottom, limit);
        bounds = TRect{x, y, width, caption.bottom + spacing};
        image = RectOffset(image, (RectWidth(bounds) - RectWidth(image)) / 2, 0);
        caption = RectOffset(caption, (RectWidth(bounds) - RectWidth(caption)) / 2, 0);
    }
    TRect focus{};
    // The focus frame is the caption widened by 2 on each side and cut to the row. Without an
    // overlap it is reset to empty, so nothing is left in it from the failed intersection.
    if (linkViewInfo->IsFocused() && !RectIntersect(focus, RectInflate(caption, 2, 0), bounds)) focus = TRect{};
    linkViewInfo->FocusRect = focus;
    linkViewInfo->DesignRect = linkViewInfo->CalculateDesignRect(bounds, 10);
}
