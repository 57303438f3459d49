/*
 * Gives a navigation bar and the groups, caption panels, link containers and links in it objects
 * that serve both accessibility clients and the bar's keyboard focus. The objects form a tree that
 * is looked up on demand from the bar's groups and links, attached children first, and state flags
 * pass down it from parent to child. An object can outlive what it describes, so methods test
 * IsLive and otherwise answer hidden, empty or null. Arrow moves go through FindNeighbour into a
 * search over screen rectangles that opens containers into their children. The search keeps its
 * working offsets in the objects' SearchOffset, so two searches must not overlap.
 */
#include "ui/navbar/model/dxNavBarAccessibility.h"

#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarViewInfo.h"

#include "platform/controls/menus.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

constexpr int kInvisible = STATE_SYSTEM_INVISIBLE;
constexpr int kUnavailable = STATE_SYSTEM_UNAVAILABLE;

bool IsEnterOrSpace(WORD key) { return key == VK_RETURN || key == VK_SPACE; }

// Rectangles hold their left and top edges, not their right and bottom.
bool HoldsPoint(const TRect& r, const TPoint& p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Shared edges count as held, so an object that exactly fills the visible part of its parent does
// not make FocusStateChanged scroll.
bool HoldsRect(const TRect& outer, const TRect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

TRect MovedDown(const TRect& r, int dy) { return TRect{r.left, r.top + dy, r.right, r.bottom + dy}; }

// The group an object of a group describes, and its view info in the bar's
// current layout (nullptr while the group is not laid out).
TdxNavBarGroup* GroupOf(TdxNavBarCustomAccessibilityHelper* helper) {
    return static_cast<TdxNavBarGroup*>(helper->OwnerObject());
}

TdxNavBarGroupViewInfo* GroupViewInfoOf(TdxNavBarCustomAccessibilityHelper* helper) {
    return helper->OwnerObjectControl()->ViewInfo()->GetGroupViewInfoByGroup(GroupOf(helper));
}

}  // namespace

TdxNavBarCustomAccessibilityHelper::TdxNavBarCustomAccessibilityHelper(TObject* ownerObject, TdxCustomNavBar* navBar)
    : TcxAccessibilityHelper(ownerObject), navBar_(navBar) {}

TdxNavBarCustomAccessibilityHelper::~TdxNavBarCustomAccessibilityHelper() {
    std::vector<IdxNavBarAccessibilityHelper*> children;
    // The list is emptied before the references are given back, so a Release that leads back into
    // DetachChild finds nothing to erase and cannot disturb the loop.
    children.swap(attachedChildren_);
    for (IdxNavBarAccessibilityHelper* child : children) child->Release();
}

// Repeated key-down messages of a held key leave the flag as it is and cause no further repaint.
// The flag itself changes even when the owner is gone; the repaint needs a live owner and a bar.
void TdxNavBarCustomAccessibilityHelper::SetPressed(bool value) {
    if (isPressed_ == value) return;
    isPressed_ = value;
    if (IsOwnerObjectLive() && navBar_) navBar_->Invalidate();
}

void TdxNavBarCustomAccessibilityHelper::DetachFromOwner() {
    // Read before the base class detaches, because the answer may differ afterwards and the bar
    // would then not be told.
    const bool live = IsOwnerObjectLive();
    TcxAccessibilityHelper::DetachFromOwner();
    if (live && navBar_) navBar_->AccessibilityHelperReleased(this);
}

// Here the children are just the attached ones. Overrides place their own children after these and
// call this version for indexes below AttachedChildCount.
TcxAccessibilityHelper* TdxNavBarCustomAccessibilityHelper::ChildHelper(int index) {
    return AttachedChildren(index)->GetHelper();
}

int TdxNavBarCustomAccessibilityHelper::ChildHelperCount() { return AttachedChildCount(); }

int TdxNavBarCustomAccessibilityHelper::IndexOfChildHelper(TcxAccessibilityHelper* child) {
    const int count = ChildHelperCount();
    for (int i = 0; i < count; ++i)
        if (ChildHelper(i) == child) return i;
    return -1;
}

// Getting the same index back means there is no move. With three children, andNext from 2 gives 2,
// andPrev from 0 gives 0, and an index out of range such as 7 comes back as 7.
int TdxNavBarCustomAccessibilityHelper::GetNextChildIndex(int childIndex, TcxAccessibilityNavigationDirection direction) {
    const int count = ChildHelperCount();
    if (childIndex < 0 || childIndex >= count) return childIndex;
    BYTE searchDirection = fdFirst;
    switch (direction) {
        case andPrev: return childIndex > 0 ? childIndex - 1 : childIndex;
        case andNext: return childIndex + 1 < count ? childIndex + 1 : childIndex;
        case andLeft: searchDirection = fdLeft; break;
        case andRight: searchDirection = fdRight; break;
        case andUp: searchDirection = fdUp; break;
        case andDown: searchDirection = fdDown; break;
    }
    // The arrows move as the focus mark would; an object found below another
    // child counts as that child, and one outside this object as none.
    IdxNavBarAccessibilityHelper* found = nullptr;
    GetNavBarChild(childIndex)->FindNeighbour(searchDirection, found);
    // Climbs from the found object until its parent is this one. For the bar, a link found in
    // another group is climbed through its link container to that group, and the group's index is
    // the result.
    for (TcxAccessibilityHelper* h = found ? found->GetHelper() : nullptr; h; h = h->ParentHelper())
        if (h->ParentHelper() == this) return IndexOfChildHelper(h);
    return childIndex;
}

// The cast is unchecked, so every child, attached ones included, has to derive from
// TdxNavBarCustomAccessibilityHelper.
TdxNavBarCustomAccessibilityHelper* TdxNavBarCustomAccessibilityHelper::GetNavBarChild(int index) {
    return static_cast<TdxNavBarCustomAccessibilityHelper*>(ChildHelper(index));
}

TdxNavBarCustomAccessibilityHelper* TdxNavBarCustomAccessibilityHelper::GetNavBarParent() {
    return static_cast<TdxNavBarCustomAccessibilityHelper*>(ParentHelper());
}

HWND TdxNavBarCustomAccessibilityHelper::OwnerWindow() {
    return IsLive() && navBar_->HandleAllocated() ? navBar_->Handle() : nullptr;
}

// Derives the flags from the bar's window alone. Descendants take them over through ParentState,
// so a hidden or disabled bar makes its groups and links hidden or unavailable too.
int TdxNavBarCustomAccessibilityHelper::ElementState(int) {
    if (!IsLive()) return kInvisible | kUnavailable;
    int state = 0;
    if (!navBar_->HandleAllocated() || !IsWindowVisible(navBar_->Handle())) state |= kInvisible;
    if (!navBar_->Enabled()) state |= kUnavailable;
    return state;
}

int TdxNavBarCustomAccessibilityHelper::ParentState() {
    TcxAccessibilityHelper* parent = ParentHelper();
    return parent ? parent->ElementState(0) : 0;
}

// GetBounds works in the bar's client coordinates and is shifted by the client origin here. An
// object that is not live or not visible gives an all-zero rectangle, which must not be read as a
// position.
TRect TdxNavBarCustomAccessibilityHelper::ElementScreenRect(int) {
    if (!IsLive() || !IsVisible() || !navBar_->HandleAllocated()) return TRect{};
    const TPoint origin = navBar_->ClientOrigin();
    return RectOffset(GetBounds(), origin.x, origin.y);
}

TcxAccessibleObjectProperties TdxNavBarCustomAccessibilityHelper::GetSupportedProperties(int childID) {
    return TcxAccessibilityHelper::GetSupportedProperties(childID) | aopLocation;
}

// A container can take focus when at least one child can, tested recursively down to the leaves.
// With initial set, a leaf must also be an initial focus target, which narrows the choice to
// objects where focus may first land.
bool TdxNavBarCustomAccessibilityHelper::CanTakeFocus(bool initial) {
    if (!IsLive() || navBar_->HasState(csDestroying)) return false;
    if (ElementState(0) & (kInvisible | kUnavailable)) return false;
    if (!HasNavigableChildren()) return !initial || IsInitialFocusTarget();
    const int count = ChildHelperCount();
    for (int i = 0; i < count; ++i)
        if (GetNavBarChild(i)->CanTakeFocus(initial)) return true;
    return false;
}

void TdxNavBarCustomAccessibilityHelper::FocusStateChanged(bool makeVisible) {
    if (!IsLive()) return;
    // Requested on losing focus as well as on gaining it, since both come through here.
    navBar_->RequestLayout(lcRecalculate);
    if (!IsFocused()) {
        SetPressed(false);
        return;
    }
    // The root has no parent to lie outside of.
    TdxNavBarCustomAccessibilityHelper* parent = GetNavBarParent();
    // Scrolling compares window rectangles, so it needs an allocated window handle besides a
    // parent.
    if (!makeVisible || !parent || !navBar_->HandleAllocated()) return;
    TRect window{};
    GetWindowRect(navBar_->Handle(), &window);
    TRect shown{};
    const TRect parentBounds = parent->ElementScreenRect(0);
    // The visible area is the overlap of the bar's window and the parent. With a window from y 0
    // to 300 and a parent from 200 to 400, an object from 280 to 310 passes the overlap's bottom
    // at 300 and is scrolled in.
    IntersectRect(&shown, &window, &parentBounds);
    if (!HoldsRect(shown, ElementScreenRect(0))) ScrollIntoView();
}

// A key that does not activate clears the pressed look, so pressing another key while Space is
// held cancels the look.
void TdxNavBarCustomAccessibilityHelper::HandleKeyDown(WORD& key, TShiftState) { SetPressed(IsActivationKey(key)); }

void TdxNavBarCustomAccessibilityHelper::HandleKeyPress(wchar_t&) {}

// The action runs on release, not on press. The pressed look is cleared first, for whichever key
// came up, so it is gone before Activate changes the bar or its groups.
void TdxNavBarCustomAccessibilityHelper::HandleKeyUp(WORD& key, TShiftState) {
    SetPressed(false);
    if (IsActivationKey(key)) Activate(key);
}

void TdxNavBarCustomAccessibilityHelper::GiveUpFocus() {
    if (IsLive()) navBar_->SetFocusedObject(nullptr);
}

bool TdxNavBarCustomAccessibilityHelper::IsInitialFocusTarget() { return false; }

void TdxNavBarCustomAccessibilityHelper::Activate(WORD) {}

TdxNavBarCustomAccessibilityHelper* TdxNavBarCustomAccessibilityHelper::GetFocusProxy() { return nullptr; }

TRect TdxNavBarCustomAccessibilityHelper::GetBounds() { return TRect{}; }

void TdxNavBarCustomAccessibilityHelper::FindNeighbour(BYTE direction, IdxNavBarAccessibilityHelper*& object) {
    object = nullptr;
    if (!IsLive()) return;
    // For the root the rectangle is moved up by its own height. A bar from y 100 to 500 becomes
    // -300 to 100, whose bottom touches the bar's top, so a downward search meets the bar at
    // distance 0.
    TRect r = ElementScreenRect(0);
    // From the root the search starts just above the bar.
    if (!GetNavBarParent()) r = MovedDown(r, -(r.bottom - r.top));
    // For fdFirst no current object is passed. That puts the search in its initial mode, where
    // leaves must be initial focus targets and scrolled lists are not unrolled.
    TdxNavBarCustomAccessibilityHelper* found = direction == fdFirst
        ? navbar_search::DirectionalSearch(static_cast<TdxNavBarCustomAccessibilityHelper*>(GetRootHelper()),
                                           nullptr, r, fdDown)
        : navbar_search::DirectionalSearch(static_cast<TdxNavBarCustomAccessibilityHelper*>(GetRootHelper()),
                                           this, r, direction);
    object = found;
}

bool TdxNavBarCustomAccessibilityHelper::IsActivationKey(WORD) { return false; }

// An object is a leaf unless this is overridden. Answering true makes it a container: the search
// opens it instead of returning it, CanTakeFocus asks its children, and ObjectAtPoint descends
// into it.
bool TdxNavBarCustomAccessibilityHelper::HasNavigableChildren() { return false; }

// False means the children are searched where they stand on screen. An override that answers true
// must set both values, as ExpandCandidate uses them to unroll the list.
bool TdxNavBarCustomAccessibilityHelper::GetChildScroll(int&, int&) { return false; }

void TdxNavBarCustomAccessibilityHelper::ScrollIntoView() {}

// The list owns one reference per entry. Attaching the same child twice makes two entries with two
// references, and one DetachChild call undoes one of them.
void TdxNavBarCustomAccessibilityHelper::AttachChild(IdxNavBarAccessibilityHelper* child) {
    if (!child) return;
    child->AddRef();
    attachedChildren_.push_back(child);
}

void TdxNavBarCustomAccessibilityHelper::DetachChild(IdxNavBarAccessibilityHelper* child) {
    const auto it = std::find(attachedChildren_.begin(), attachedChildren_.end(), child);
    if (it == attachedChildren_.end()) return;
    // Erased before the reference is given back, since Release may destroy the child and the list
    // must not still hold it then.
    attachedChildren_.erase(it);
    child->Release();
}

// The object is also focused when the bar's focused object names it as its focus proxy, so two
// objects can answer true at once. The bar itself must have the keyboard focus.
bool TdxNavBarCustomAccessibilityHelper::IsFocused() {
    if (!IsLive() || !navBar_->Focused()) return false;
    IdxNavBarAccessibilityHelper* focused = navBar_->FocusedObject();
    if (!focused) return false;
    TdxNavBarCustomAccessibilityHelper* object = focused->GetNavBarHelper();
    return object == this || object->GetFocusProxy() == this;
}

HRESULT TdxNavBarCustomAccessibilityHelper::QueryInterface(REFIID iid, void** object) {
    // The pointer is converted to the interface type before it is stored, because the interface
    // part may lie at another address than the object. A null result pointer is left to the base
    // class.
    if (object && IsEqualIID(iid, IID_IdxNavBarAccessibilityHelper)) {
        *object = static_cast<IdxNavBarAccessibilityHelper*>(this);
        AddRef();
        return S_OK;
    }
    return TcxAccessibilityHelper::QueryInterface(iid, object);
}

// The new object is returned with one reference for the caller, which ReleaseAccessibilityHelper
// gives back.
IdxNavBarAccessibilityHelper* CreateNavBarAccessibilityHelper(TClass helperClass, TObject* ownerObject,
                                                              TdxCustomNavBar* navBar) {
    auto* helper = helperClass->New<TdxNavBarCustomAccessibilityHelper, TObject*, TdxCustomNavBar*>(ownerObject, navBar);
    IdxNavBarAccessibilityHelper* result = helper;
    result->AddRef();
    return result;
}

// The caller's variable is cleared first, so code reached from OwnerDestroyed finds null in it.
// The object is told that its owner is gone before the reference is dropped, because a client may
// hold further references and keep using it.
void ReleaseAccessibilityHelper(IdxNavBarAccessibilityHelper*& helper) {
    if (!helper) return;
    IdxNavBarAccessibilityHelper* released = helper;
    helper = nullptr;
    released->OwnerDestroyed();
    released->Release();
}

// On success QueryInterface has added a reference, and the caller must release it.
IdxNavBarAccessibilityHelper* SupportsNavBarHelper(IUnknown* object) {
    void* result = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_IdxNavBarAccessibilityHelper, &result))) return nullptr;
    return static_cast<IdxNavBarAccessibilityHelper*>(result);
}

// The relation is strict: an object is not its own ancestor. DirectionalSearch relies on this to
// open what lies above the current object but not that object.
bool IsAncestorOf(TcxAccessibilityHelper* helper, TcxAccessibilityHelper* other) {
    if (!helper || !other) return false;
    for (TcxAccessibilityHelper* parent = other->ParentHelper(); parent; parent = parent->ParentHelper())
        if (parent == helper) return true;
    return false;
}

// Walks down from the root, taking at each level the first visible child that holds the point. It
// gives nullptr when the point falls in a gap between children or on an object that cannot take
// focus.
TdxNavBarCustomAccessibilityHelper* ObjectAtPoint(TdxNavBarCustomAccessibilityHelper* root, const TPoint& p) {
    if (!root || !HoldsPoint(root->ElementScreenRect(0), p)) return nullptr;
    TdxNavBarCustomAccessibilityHelper* object = root;
    while (object) {
        if (!object->CanTakeFocus(false)) return nullptr;
        if (!object->HasNavigableChildren()) return object;
        TdxNavBarCustomAccessibilityHelper* next = nullptr;
        const int count = object->ChildHelperCount();
        for (int i = 0; i < count && !next; ++i) {
            TdxNavBarCustomAccessibilityHelper* child = object->GetNavBarChild(i);
            if (child->IsVisible() && HoldsPoint(child->ElementScreenRect(0), p)) next = child;
        }
        object = next;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// The directional search
// ---------------------------------------------------------------------------

namespace navbar_search {

namespace {

// A candidate where the search sees it: its screen bounds moved down by its
// offset in the unrolled arrangement.
TRect SearchRect(TdxNavBarCustomAccessibilityHelper* candidate) {
    return MovedDown(candidate->ElementScreenRect(0), candidate->SearchOffset);
}

bool IsVertical(BYTE direction) { return direction == fdUp || direction == fdDown; }

}  // namespace

// Measures the gap between facing edges along the direction and ignores the position across it.
// Going down, a bottom of 20 and a top of 25 give 5, touching edges give 0, and a candidate that
// overlaps or lies behind gives INT_MAX.
int DirectionalDistance(const TRect& r, const TRect& c, BYTE direction) {
    int gap = 0;
    switch (direction) {
        case fdLeft: gap = r.left - c.right; break;
        case fdRight: gap = c.left - r.right; break;
        case fdUp: gap = r.top - c.bottom; break;
        case fdDown: gap = c.top - r.bottom; break;
        default: return 0;
    }
    return gap < 0 ? INT_MAX : gap;
}

// Reduces a non-empty list of equally near candidates to one, judging them by their position
// across the direction of movement.
void BreakTie(TCandidates& list, const TRect& r, BYTE direction, int best) {
    if (list.empty()) return;
    const bool vertical = IsVertical(direction);
    // Distance 0 means the edges touch, and then an exact match across wins at once. Going down
    // from x 10 to 110, a candidate from 10 to 110 beats an earlier one from 10 to 60, although
    // their left edges are equal.
    if (best == 0) {
        for (TdxNavBarCustomAccessibilityHelper* candidate : list) {
            const TRect c = SearchRect(candidate);
            const bool aligned = vertical ? c.left == r.left && c.right == r.right
                                          : c.top == r.top && c.bottom == r.bottom;
            if (aligned) {
                list.assign(1, candidate);
                return;
            }
        }
    }
    TdxNavBarCustomAccessibilityHelper* winner = nullptr;
    int winnerDelta = INT_MAX;
    for (TdxNavBarCustomAccessibilityHelper* candidate : list) {
        const TRect c = SearchRect(candidate);
        const int delta = vertical ? std::abs(r.left - c.left) : std::abs(r.top - c.top);
        // The strict comparison keeps the earlier candidate when the differences are equal, so the
        // order of the list matters.
        if (!winner || delta < winnerDelta) {
            winner = candidate;
            winnerDelta = delta;
        }
    }
    list.assign(1, winner);
}

// Replaces the container at index by its children that can take focus. If the container scrolls,
// its children are placed as if shown at full length, and the reference rectangle and the
// candidates below are shifted to match.
void ExpandCandidate(TCandidates& list, int index, TdxNavBarCustomAccessibilityHelper* current, TRect& r) {
    TdxNavBarCustomAccessibilityHelper* container = list.at(static_cast<std::size_t>(index));
    const TRect bounds = container->ElementScreenRect(0);
    // The container's bottom edge where the search sees it, which is the line below which other
    // candidates must make room.
    const int limit = container->SearchOffset + bounds.bottom;
    list.erase(list.begin() + index);
    const bool containsCurrent = current && IsAncestorOf(container, current);
    // Without scrolling the children share the container's own shift and keep their place relative
    // to it.
    int childrenOffset = container->SearchOffset;
    int scrollRange = 0;
    int scrollOrigin = 0;
    if (current && container->GetChildScroll(scrollRange, scrollOrigin)) {
        // What lies below the container moves below its unrolled children.
        for (TdxNavBarCustomAccessibilityHelper* candidate : list)
            if (candidate->ElementScreenRect(0).top + candidate->SearchOffset >= limit)
                candidate->SearchOffset += scrollRange;
        // A current object below the container moves with the candidates there, so the distances
        // between them stay the same. One inside the container is shifted at the end, with the
        // children.
        if (!containsCurrent && r.top >= limit) r = MovedDown(r, scrollRange);
        // Brings the first child to the container's top. With the container at 50, its first child
        // scrolled up to -30 and a SearchOffset of 0, the offset is 50 + 30 = 80, and -30 + 80 is
        // 50 again.
        childrenOffset = bounds.top - scrollOrigin + container->SearchOffset;
    }
    const bool initial = current == nullptr;
    TCandidates children;
    const int count = container->ChildHelperCount();
    for (int i = 0; i < count; ++i) {
        TdxNavBarCustomAccessibilityHelper* child = container->GetNavBarChild(i);
        if (!child->CanTakeFocus(initial)) continue;
        if (initial) {
            // Only the children shown in the container are first objects.
            const int top = child->ElementScreenRect(0).top;
            if (top < bounds.top || top >= bounds.bottom) continue;
        }
        child->SearchOffset = childrenOffset;
        children.push_back(child);
    }
    // Inserting at the old index keeps tree order. BreakTie prefers earlier entries, and the loop
    // in DirectionalSearch goes on at this index with the first child.
    list.insert(list.begin() + index, children.begin(), children.end());
    // The reference gets the same shift as its siblings. The container's own SearchOffset is taken
    // off because the reference already received it when the outer containers were opened.
    if (containsCurrent) r = MovedDown(r, childrenOffset - container->SearchOffset);
}

// Each round keeps the nearest candidates, settles ties, and returns the winner if it is a leaf. A
// container is opened and its children are measured in the next round. The other candidates are
// dropped by then, so the result comes from inside the winning container or is nullptr.
TdxNavBarCustomAccessibilityHelper* SelectCandidate(TCandidates& list, TdxNavBarCustomAccessibilityHelper* current,
                                                    TRect& r, BYTE direction) {
    for (;;) {
        // Candidates at MaxInt never qualify.
        int best = INT_MAX - 1;
        std::vector<int> distances;
        distances.reserve(list.size());
        for (TdxNavBarCustomAccessibilityHelper* candidate : list) {
            distances.push_back(DirectionalDistance(r, SearchRect(candidate), direction));
            best = std::min(best, distances.back());
        }
        // Distances of 12, 5, INT_MAX and 5 give a best of 5 and keep the second and fourth
        // candidates. If all are INT_MAX, best stays one below it, nothing is kept, and the search
        // ends with nullptr.
        TCandidates nearest;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (distances[i] <= best) nearest.push_back(list[i]);
        list.swap(nearest);
        if (list.size() > 1) BreakTie(list, r, direction, best);
        if (list.empty()) return nullptr;
        TdxNavBarCustomAccessibilityHelper* winner = list.front();
        if (!winner->HasNavigableChildren()) return winner;
        ExpandCandidate(list, 0, current, r);
    }
}

// With a current object below the root, the tree is first opened along the path to it, so that
// near objects compete before distant containers. The remaining choice is left to SelectCandidate.
// A null current starts from the root alone.
TdxNavBarCustomAccessibilityHelper* DirectionalSearch(TdxNavBarCustomAccessibilityHelper* root,
                                                      TdxNavBarCustomAccessibilityHelper* current, const TRect& r,
                                                      BYTE direction) {
    if (!root) return nullptr;
    // A copy, because opening scrolled containers moves the reference rectangle.
    TRect reference = r;
    TCandidates list{root};
    // Clears what an earlier search left behind. Other objects get a fresh value when their parent
    // is opened.
    root->SearchOffset = 0;
    // The objects round current: its siblings and its ancestors' siblings.
    if (current && current->GetNavBarParent()) {
        std::size_t i = 0;
        // The index stays put after an ancestor is opened, because its children now start at that
        // place and have to be examined too.
        while (i < list.size()) {
            TdxNavBarCustomAccessibilityHelper* entry = list[i];
            if (entry == current) {
                // Taken out so that the search cannot return the object it starts from.
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
            if (entry->HasNavigableChildren() && IsAncestorOf(entry, current))
                ExpandCandidate(list, static_cast<int>(i), current, reference);
            else
                ++i;
        }
    }
    return SelectCandidate(list, current, reference, direction);
}

}  // namespace navbar_search

// ---------------------------------------------------------------------------
// The objects of the bar, its groups and links
// ---------------------------------------------------------------------------

TcxAccessibilityHelper* TdxNavBarAccessibilityHelper::ChildHelper(int index) {
    // Attached children come first and the groups follow. With two attached children, index 3 is
    // group 1.
    const int attached = AttachedChildCount();
    if (index < attached) return TdxNavBarCustomAccessibilityHelper::ChildHelper(index);
    return OwnerObjectControl()->Groups()->Items(index - attached)->IAccessibilityHelper()->GetHelper();
}

int TdxNavBarAccessibilityHelper::ChildHelperCount() {
    if (!IsLive()) return 0;
    return AttachedChildCount() + OwnerObjectControl()->Groups()->Count();
}

TRect TdxNavBarAccessibilityHelper::GetBounds() {
    TdxCustomNavBar* navBar = OwnerObjectControl();
    if (!IsLive() || !navBar->HandleAllocated()) return TRect{};
    TRect window{};
    GetWindowRect(navBar->Handle(), &window);
    // Turns the window's screen rectangle into client coordinates, so that ElementScreenRect gets
    // the whole window back, borders included. A window left of 100 and a client origin of 102
    // give -2 here and 100 again there.
    const TPoint origin = navBar->ClientOrigin();
    return RectOffset(window, -origin.x, -origin.y);
}

TcxAccessibilityHelper* TdxNavBarGroupAccessibilityHelper::ChildHelper(int index) {
    const int attached = AttachedChildCount();
    if (index < attached) return TdxNavBarCustomAccessibilityHelper::ChildHelper(index);
    TdxNavBarGroup* group = GroupOf(this);
    return (index == attached ? group->CaptionPanelIAccessibilityHelper() : group->LinkContainerIAccessibilityHelper())
        ->GetHelper();
}

// The two fixed children are the caption panel and, after it, the link container. They are counted
// even when hidden; their ElementState tells whether they show.
int TdxNavBarGroupAccessibilityHelper::ChildHelperCount() { return IsLive() ? AttachedChildCount() + 2 : 0; }

TcxAccessibilityHelper* TdxNavBarGroupAccessibilityHelper::ParentHelper() {
    return IsLive() ? OwnerObjectControl()->RootAccessibleObject()->GetHelper() : nullptr;
}

// Starts from the bar's flags and adds the group's own. A group with no view info in the current
// layout counts as hidden even if its Visible is true.
int TdxNavBarGroupAccessibilityHelper::ElementState(int) {
    if (!IsLive()) return kInvisible | kUnavailable;
    int state = ParentState();
    if (!GroupOf(this)->Visible() || !GroupViewInfoOf(this)) state |= kInvisible;
    return state;
}

std::wstring TdxNavBarGroupAccessibilityHelper::GetName(int) {
    return IsLive() ? StripHotkey(GroupOf(this)->Caption()) : std::wstring();
}

TRect TdxNavBarGroupAccessibilityHelper::GetBounds() {
    TdxNavBarGroupViewInfo* viewInfo = IsLive() ? GroupViewInfoOf(this) : nullptr;
    return viewInfo ? viewInfo->Rect : TRect{};
}

TcxAccessibilityHelper* TdxNavBarGroupCaptionPanelAccessibilityHelper::ParentHelper() {
    return IsLive() ? GroupOf(this)->IAccessibilityHelper()->GetHelper() : nullptr;
}

int TdxNavBarGroupCaptionPanelAccessibilityHelper::ElementState(int) {
    if (!IsLive()) return kInvisible | kUnavailable;
    int state = ParentState();
    // The view info is looked up when nothing above has already hidden the panel.
    if (!(state & kInvisible)) {
        TdxNavBarGroupViewInfo* viewInfo = GroupViewInfoOf(this);
        if (!viewInfo || !viewInfo->IsCaptionVisible()) state |= kInvisible;
    }
    return state;
}

// The keys depend on the view. Where a group can be active, Enter and Space click it; elsewhere an
// expandable group takes Space, plus and minus from the numeric keypad, but not Enter.
bool TdxNavBarGroupCaptionPanelAccessibilityHelper::IsActivationKey(WORD key) {
    if (TdxNavBarCustomAccessibilityHelper::IsActivationKey(key)) return true;
    if (!IsLive()) return false;
    if (OwnerObjectControl()->ViewInfo()->CanHasActiveGroup()) return IsEnterOrSpace(key);
    return GroupOf(this)->Expandable() && (key == VK_SPACE || key == VK_ADD || key == VK_SUBTRACT);
}

void TdxNavBarGroupCaptionPanelAccessibilityHelper::Activate(WORD key) {
    TdxNavBarCustomAccessibilityHelper::Activate(key);
    if (!IsLive()) return;
    TdxCustomNavBar* navBar = OwnerObjectControl();
    TdxNavBarGroup* group = GroupOf(this);
    // This is the same test as in IsActivationKey and must stay in step with it. Without active
    // groups, plus expands, minus collapses, and another key such as Space toggles the state.
    if (navBar->ViewInfo()->CanHasActiveGroup())
        navBar->ClickGroup(group);
    else
        group->SetExpanded(key == VK_ADD ? true : key == VK_SUBTRACT ? false : !group->Expanded());
}

std::wstring TdxNavBarGroupCaptionPanelAccessibilityHelper::GetName(int) {
    return IsLive() ? StripHotkey(GroupOf(this)->Caption()) : std::wstring();
}

TRect TdxNavBarGroupCaptionPanelAccessibilityHelper::GetBounds() {
    TdxNavBarGroupViewInfo* viewInfo = IsLive() ? GroupViewInfoOf(this) : nullptr;
    return viewInfo ? viewInfo->CaptionRect : TRect{};
}

void TdxNavBarGroupCaptionPanelAccessibilityHelper::ScrollIntoView() {
    if (IsLive()) OwnerObjectControl()->ViewInfo()->MakeGroupVisible(GroupOf(this), false, false);
}

TcxAccessibilityHelper* TdxNavBarItemLinkContainerAccessibilityHelper::ChildHelper(int index) {
    // With one attached child, index 0 is that child and index 1 is the group's link 0.
    const int attached = AttachedChildCount();
    if (index < attached) return TdxNavBarCustomAccessibilityHelper::ChildHelper(index);
    return GroupOf(this)->Link(index - attached)->IAccessibilityHelper()->GetHelper();
}

int TdxNavBarItemLinkContainerAccessibilityHelper::ChildHelperCount() {
    return IsLive() ? AttachedChildCount() + GroupOf(this)->LinkCount() : 0;
}

TcxAccessibilityHelper* TdxNavBarItemLinkContainerAccessibilityHelper::ParentHelper() {
    return IsLive() ? GroupOf(this)->IAccessibilityHelper()->GetHelper() : nullptr;
}

int TdxNavBarItemLinkContainerAccessibilityHelper::ElementState(int) {
    if (!IsLive()) return kInvisible | kUnavailable;
    int state = ParentState();
    if (!(state & kInvisible)) {
        // A group that shows a control in place of its links hides this container, and the links
        // with it through ParentState.
        TdxNavBarGroup* group = GroupOf(this);
        TdxNavBarGroupViewInfo* viewInfo = GroupViewInfoOf(this);
        if (!viewInfo || !viewInfo->IsItemsVisible() || (group->UseControl() && group->ShowControl()))
            state |= kInvisible;
    }
    return state;
}

TRect TdxNavBarItemLinkContainerAccessibilityHelper::GetBounds() {
    TdxNavBarGroupViewInfo* viewInfo = IsLive() ? GroupViewInfoOf(this) : nullptr;
    return viewInfo ? viewInfo->ItemsRect : TRect{};
}

// Reports scrolling when at least one scroll button is visible and there is a child to measure.
// The range is a height, while the origin is a screen coordinate, as ExpandCandidate expects.
bool TdxNavBarItemLinkContainerAccessibilityHelper::GetChildScroll(int& scrollRange, int& scrollOrigin) {
    if (!IsLive()) return false;
    TdxNavBarViewInfo* viewInfo = OwnerObjectControl()->ViewInfo();
    if (!viewInfo->IsTopScrollButtonVisible() && !viewInfo->IsBottomScrollButtonVisible()) return false;
    const int count = ChildHelperCount();
    if (count == 0) return false;
    TdxNavBarCustomAccessibilityHelper* first = GetNavBarChild(0);
    const TRect own = GetBounds();
    // The part of the list that does not fit. Children reaching from 80 to 380 in a container 100
    // high give 300 - 100 = 200, by which ExpandCandidate moves what lies below.
    scrollRange = GetNavBarChild(count - 1)->GetBounds().bottom - first->GetBounds().top - (own.bottom - own.top);
    scrollOrigin = first->ElementScreenRect(0).top;
    return true;
}

TdxNavBarItemLink* TdxNavBarItemLinkAccessibilityHelper::Link() const {
    return static_cast<TdxNavBarItemLink*>(OwnerObject());
}

// A link without a group has no parent, and ParentState then adds no flags.
TcxAccessibilityHelper* TdxNavBarItemLinkAccessibilityHelper::ParentHelper() {
    TdxNavBarGroup* group = IsLive() ? Link()->Group() : nullptr;
    return group ? group->LinkContainerIAccessibilityHelper()->GetHelper() : nullptr;
}

// A link without an item is unavailable but not hidden by that; a link whose item is not visible
// is hidden.
int TdxNavBarItemLinkAccessibilityHelper::ElementState(int) {
    if (!IsLive()) return kInvisible | kUnavailable;
    int state = ParentState();
    TdxNavBarItem* item = Link()->Item();
    if (!item || !item->IsEnabled()) state |= kUnavailable;
    if (item && !item->Visible()) state |= kInvisible;
    return state;
}

// Hands the focus to the caption panel of the link's group if that may take initial focus.
// Otherwise the bar is left with no focused object, as in the base class.
void TdxNavBarItemLinkAccessibilityHelper::GiveUpFocus() {
    TdxNavBarGroup* group = IsLive() ? Link()->Group() : nullptr;
    if (group) {
        IdxNavBarAccessibilityHelper* caption = group->CaptionPanelIAccessibilityHelper();
        if (caption->CanTakeFocus(true)) {
            OwnerObjectControl()->SetFocusedObject(caption);
            return;
        }
    }
    TdxNavBarCustomAccessibilityHelper::GiveUpFocus();
}

void TdxNavBarItemLinkAccessibilityHelper::Activate(WORD key) {
    TdxNavBarCustomAccessibilityHelper::Activate(key);
    if (IsLive()) OwnerObjectControl()->ClickLink(Link());
}

std::wstring TdxNavBarItemLinkAccessibilityHelper::GetName(int) {
    TdxNavBarItem* item = IsLive() ? Link()->Item() : nullptr;
    return item ? StripHotkey(item->Caption()) : std::wstring();
}

// Prefers the selection rectangle, provided it covers the image and the caption; otherwise the
// union of those two is used, so that neither is cut off.
TRect TdxNavBarItemLinkAccessibilityHelper::GetBounds() {
    if (!IsLive()) return TRect{};
    TdxNavBarLinkViewInfo* viewInfo = OwnerObjectControl()->ViewInfo()->GetLinkViewInfoByLink(Link());
    if (!viewInfo) return TRect{};
    const TRect selection = viewInfo->GetSelectionRect();
    const TRect image = viewInfo->ImageRect;
    const TRect caption = viewInfo->CaptionRect;
    // Empty rectangles are passed over, since one at 0,0 would fail the test for a selection
    // placed elsewhere. If both are empty, the selection is returned.
    if ((IsRectEmpty(&image) || HoldsRect(selection, image)) && (IsRectEmpty(&caption) || HoldsRect(selection, caption)))
        return selection;
    TRect bounds{};
    UnionRect(&bounds, &image, &caption);
    return bounds;
}

// Unlike on a caption panel, Enter and Space both work here whatever view the bar uses.
bool TdxNavBarItemLinkAccessibilityHelper::IsActivationKey(WORD key) {
    return TdxNavBarCustomAccessibilityHelper::IsActivationKey(key) || IsEnterOrSpace(key);
}

void TdxNavBarItemLinkAccessibilityHelper::ScrollIntoView() {
    if (IsLive()) OwnerObjectControl()->ViewInfo()->MakeLinkVisible(Link(), false);
}
