/*
 * Presents dock sites, bar windows, their items, the toolbar mark and the caption buttons as one
 * tree of helper objects, and runs keyboard navigation and key tips over that tree. A helper keeps
 * no copy of its owner's layout: parent, children, state and screen rectangle are worked out from
 * the owner at each call, and a hidden or missing window shows up as the invisible state.
 * Selection goes through the shared navigation controller when one is installed; the select and
 * unselect methods record the change there first and then update the window concerned. Key tips
 * are collected down the tree, made distinct as a whole list, and executed through a callback into
 * the helper that made them. Many calls into a bar can close its window, so steps after such a
 * call test that the object still lives. The helper classes have to be registered before use and
 * are unregistered from the same list.
 */
#include "ui/bars/access/dxBarAccessibility.h"

#include "ui/bars/access/dxBarNavigationController.h"

#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarCaptionButtons.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarButtonControls.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/bars/manager/windows/dxBarSubItemControl.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/core/dxCore.h"

#include <functional>

namespace {

// Being noreturn, this lets a method that must return a value consist of this call alone. It
// stands in base methods that have no answer of their own, so a class on which they are called has
// to override them.
[[noreturn]] void RaiseEmpty() { throw EdxException(L""); }

// Works on its own copy, so the caller's rectangle stays as it was. Moves a window-relative
// rectangle to the screen: left 5 in a window whose left edge is at 100 becomes 105.
TRect OffsetRect(TRect r, const TPoint& by) {
    r.left += by.x;
    r.right += by.x;
    r.top += by.y;
    r.bottom += by.y;
    return r;
}

// The right and bottom edges are exclusive, so equal edges already mean empty, and so do edges in
// reverse order. A default TRect of zeros counts as empty.
bool IsRectEmpty(const TRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// The client origin of a bar window on the screen.
TPoint ScreenOrigin(TWinControl* control) { return control->ClientToScreen(TPoint{0, 0}); }

// Selection moved from oldObject to newObject: through the controller when
// one is installed, else directly.
void MoveSelection(bool byTab, TdxBarAccessibilityHelper* newObject, TdxBarAccessibilityHelper* oldObject) {
    // Without a new object the old selection stays as it is; nothing is unselected.
    if (!newObject) return;
    if (dxBarNavigationController()) {
        dxBarNavigationController()->ChangeSelection(byTab, newObject->AsBarHelper(),
                                              oldObject ? oldObject->AsBarHelper() : nullptr);
        return;
    }
    // The old object lets go before the new one takes over, and it is told what comes next so that
    // it can tell a move inside one bar from leaving the bar.
    if (oldObject) oldObject->Unselect(newObject->AsBarHelper());
    newObject->Select(byTab);
}

// Does nothing when no controller is installed, so the key tip handlers can call it without a test
// of their own.
void EndKeyboardMode() {
    if (dxBarNavigationController()) dxBarNavigationController()->EndKeyboardMode();
}

// Passes nil through, so callers can hand in the control of a link or the selected control of a
// bar without testing it first.
TdxBarAccessibilityHelper* HelperOfControl(TdxBarItemControl* control) {
    return control ? TdxBarAccessibilityHelper::BarHelperOf(control->IAccessibilityHelper()) : nullptr;
}

}  // namespace


// ---------------------------------------------------------------------------
// Key tips made distinct
// ---------------------------------------------------------------------------

namespace {

// Appends 1..n to the entries of group, padded to the width of n.
void RenameKeyTipGroup(std::vector<TdxBarKeyTipData*>& group) {
    // The digits all get the width of the largest number. With 12 entries that is two, giving 01
    // to 12; unpadded, a tip ending in 1 would be the beginning of those ending in 10, 11 and 12.
    const std::size_t width = std::to_wstring(group.size()).size();
    for (std::size_t k = 0; k < group.size(); ++k) {
        std::wstring number = std::to_wstring(k + 1);
        // For the third entry of 12 the text is "3" and one zero goes in front: "03". In a group
        // of up to nine nothing is inserted.
        number.insert(0, width - number.size(), L'0');
        // A group can hold a single entry, when its tip begins another one: "F" beside "FO"
        // becomes "F1", and neither begins the other any more.
        group[k]->KeyTip += number;
    }
}

}  // namespace

// Renames the entries in place until no two tips are equal and no non-empty tip is the beginning
// of another, since typed letters could not tell such tips apart. The order of the list is kept,
// and earlier entries get the lower numbers. With "A", "A", "AB" the first two become "A1" and
// "A2" and "AB" stays. The list must hold no nil entries.
void dxBarMakeKeyTipsDistinct(std::vector<TdxBarKeyTipData*>& list) {
    bool changed = true;
    while (changed) {
        changed = false;
        const std::size_t count = list.size();
        for (std::size_t i = 0; i < count; ++i) {
            const std::wstring tip = list[i]->KeyTip;
            std::vector<TdxBarKeyTipData*> group;
            // An empty tip begins every string, so it is left out of the prefix test below. A
            // single empty tip therefore stays empty, while two or more are numbered as equals.
            bool prefixOfAnother = false;
            for (std::size_t j = 0; j < count; ++j) {
                // The entry meets itself in this loop too, so the group has at least one member,
                // and a size below two means that nobody else has the same tip.
                if (list[j]->KeyTip == tip)
                    group.push_back(list[j]);
                else if (!tip.empty() && list[j]->KeyTip.compare(0, tip.size(), tip) == 0)
                    prefixOfAnother = true;
            }
            if (group.size() < 2 && !prefixOfAnother) continue;
            RenameKeyTipGroup(group);
            // A new number can clash with a tip that was there before, so another pass follows.
            // With "A", "A", "A1" the first two become "A1" and "A2"; the new "A1" then equals the
            // third entry, and that pair becomes "A11" and "A12". The next pass changes nothing
            // and ends the loop.
            changed = true;
        }
    }
}

// ---------------------------------------------------------------------------
// TdxBarAccessibilityHelper
// ---------------------------------------------------------------------------

HRESULT TdxBarAccessibilityHelper::QueryInterface(REFIID iid, void** object) {
    // Only the bar interface is answered here. Other identifiers, and a nil result pointer, go to
    // the base class.
    if (object && IsEqualIID(iid, IID_IdxBarAccessibilityHelper)) {
        *object = static_cast<IdxBarAccessibilityHelper*>(this);
        // By the COM rule the caller receives a reference of its own and has to release it.
        AddRef();
        return S_OK;
    }
    return TcxAccessibilityHelper::QueryInterface(iid, object);
}

// The controller may still hold this helper as its selected object. It is told here, so that it
// does not go on using a helper whose owner has gone.
void TdxBarAccessibilityHelper::DetachFromOwner() {
    TcxAccessibilityHelper::DetachFromOwner();
    if (dxBarNavigationController()) dxBarNavigationController()->ForgetObject(this);
}

// A nil window counts as invisible, which spares the callers a separate test. IsWindowVisible
// looks at the parent windows as well, so a bar inside a hidden form is invisible too.
int TdxBarAccessibilityHelper::WindowState(HWND wnd) {
    return wnd && IsWindowVisible(wnd) ? 0 : STATE_SYSTEM_INVISIBLE;
}

// The state must belong to the same window. WindowState marks a nil window invisible, so returning
// early here also keeps nil away from GetWindowRect, which would leave r unset.
TRect TdxBarAccessibilityHelper::VisibleWindowRect(int state, HWND wnd) {
    if (state & STATE_SYSTEM_INVISIBLE) return TRect{};
    RECT r;
    GetWindowRect(wnd, &r);
    return TRect{r.left, r.top, r.right, r.bottom};
}

// Compares the child helpers one by one, so the answer agrees with whatever order ChildHelper
// uses. Gives -1 when the child is not among them.
int TdxBarAccessibilityHelper::FindChildIndex(TcxAccessibilityHelper* child) {
    const int count = ChildHelperCount();
    for (int i = 0; i < count; ++i)
        if (ChildHelper(i) == child) return i;
    return -1;
}

// The question climbs the key tip parents until a class with its own answer is met. The manager is
// cleared first, so a chain that ends without one gives false and nil together.
bool TdxBarAccessibilityHelper::DoSupportsKeyTips(IdxBarKeyTipWindowsManager*& manager) {
    manager = nullptr;
    TdxBarAccessibilityHelper* parent = GetKeyTipParent();
    return parent && parent->DoSupportsKeyTips(manager);
}

// By default the children can be navigated whatever the key; bar windows restrict this while a
// control with a window of its own is active.
bool TdxBarAccessibilityHelper::DoAllowsChildNavigation(WORD) { return true; }

TdxBarManager* TdxBarAccessibilityHelper::DoGetBarManager() { RaiseEmpty(); }

// As there is no default root, GetSelectionRoot lets this exception through for a class that does
// not override the method.
TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::DoGetSelectionRoot() { RaiseEmpty(); }

IdxBarAccessibilityHelper* TdxBarAccessibilityHelper::GetSelectionRoot() {
    TdxBarAccessibilityHelper* root = DoGetSelectionRoot();
    return root ? root->AsBarHelper() : nullptr;
}

namespace {

// Whether candidate lies in direction from own by the rules of arrow
// navigation.
bool PassesDirectionTest(const TRect& own, const TRect& candidate, TcxAccessibilityNavigationDirection direction) {
    // Both comparisons are strict, so objects that only touch do not overlap: rows 0 to 20 and 20
    // to 40 are separate because 20 is not less than 20.
    const bool overlapsVertically = own.top < candidate.bottom && candidate.top < own.bottom;
    const bool overlapsHorizontally = own.left < candidate.right && candidate.left < own.right;
    switch (direction) {
    case andLeft:
    case andRight:
        // Left and right ask only for a shared row, not for the side: a candidate to the right
        // passes for andLeft too, and choosing among them is left to the nearest-target search.
        // One with the same left and right edges lies directly above or below in effect and is
        // refused.
        return overlapsVertically && !(candidate.left == own.left && candidate.right == own.right);
    // Touching edges are accepted here: with own.top at 40 a candidate from 20 to 40 counts as
    // above.
    case andUp: return overlapsHorizontally && candidate.bottom <= own.top;
    case andDown: return overlapsHorizontally && candidate.top >= own.bottom;
    default: return overlapsHorizontally;
    }
}

// Goes depth first and adds to the list without clearing it. An invisible object takes its whole
// subtree out of the search, and so does the object the search starts from. A selectable object is
// listed and its children are still visited.
void CollectCandidates(TdxBarAccessibilityHelper* object, TdxBarAccessibilityHelper* self, const TRect& own,
                       TcxAccessibilityNavigationDirection direction, std::vector<IdxBarKeyTipTarget*>& list) {
    if (!object || object == self || !object->IsVisible()) return;
    if (object->IsSelectable() && PassesDirectionTest(own, object->ElementScreenRect(0), direction))
        list.push_back(object);
    const int count = object->ChildHelperCount();
    for (int i = 0; i < count; ++i) CollectCandidates(object->ChildBarHelper(i), self, own, direction, list);
}

}  // namespace

// Gathers the selectable objects of the whole tree that pass the direction test and picks the
// nearest. The direction test uses this object's rectangle, but the distance search starts from
// the controller's selected object when there is one. Gives nil when nothing suitable is found.
TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::DoNavigateFrom(TcxAccessibilityNavigationDirection direction) {
    const TRect own = ElementScreenRect(0);
    std::vector<IdxBarKeyTipTarget*> candidates;
    CollectCandidates(DoGetRootNavigationObject(), this, own, direction, candidates);
    IdxBarKeyTipTarget* source = this;
    if (dxBarNavigationController())
        if (TdxBarAccessibilityHelper* navigated = BarHelperOf(dxBarNavigationController()->GetSelectedObject()))
            source = navigated;
    // The cast down holds because only bar helpers are put among the candidates and used as the
    // source. Anything else added to the list would break it.
    return static_cast<TdxBarAccessibilityHelper*>(dxBarGetNearestKeyTipTarget(source, candidates, direction, true));
}

void TdxBarAccessibilityHelper::NavigateFrom(TcxAccessibilityNavigationDirection direction,
                                             IdxBarAccessibilityHelper*& object) {
    TdxBarAccessibilityHelper* found = DoNavigateFrom(direction);
    object = found ? found->AsBarHelper() : nullptr;
}

// The base takes no key. Overrides call their parent class first and handle the key themselves
// only after a false answer.
bool TdxBarAccessibilityHelper::DoProcessNavigationKey(WORD&, TShiftState) { return false; }

bool TdxBarAccessibilityHelper::DoIsNavigationKeyFor(WORD) { return false; }

// The Tab step: the parent looks onwards from this object's own place among its children. An
// object without a parent has no next one.
TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::DoGetNextSelectableObject(TShiftState shift) {
    TdxBarAccessibilityHelper* parent = ParentBarHelper();
    return parent ? parent->GetNextNavigationChild(parent->GetNavigationChildIndex(this), shift) : nullptr;
}

void TdxBarAccessibilityHelper::GetNextSelectableObject(TShiftState shift, IdxBarAccessibilityHelper*& object) {
    TdxBarAccessibilityHelper* found = DoGetNextSelectableObject(shift);
    object = found ? found->AsBarHelper() : nullptr;
}

// Only records the selection, with the parent beside it. Overrides call this first and then update
// their window, so the window code runs with the controller already up to date.
void TdxBarAccessibilityHelper::DoSelect(bool) {
    if (!dxBarNavigationController()) return;
    TdxBarAccessibilityHelper* parent = ParentBarHelper();
    dxBarNavigationController()->SetSelection(this, parent ? parent->AsBarHelper() : nullptr);
}

void TdxBarAccessibilityHelper::DoUnselect(TdxBarAccessibilityHelper*) {
    if (dxBarNavigationController()) dxBarNavigationController()->SetSelection(nullptr, nullptr);
}

// The assigned tip wins over the default one. Only the first three characters are kept, so "ABCD"
// gives "ABC". The numbers that make tips distinct are added later, so a displayed tip can still
// be longer than three.
std::wstring TdxBarAccessibilityHelper::GetKeyTip() {
    std::wstring tip = GetAssignedKeyTip();
    if (tip.empty()) tip = GetDefaultKeyTip();
    return tip.substr(0, 3);
}

// Copies the filled-in description to a record on the heap. The record goes into the list as a
// bare pointer, so it belongs to whoever receives the list.
TdxBarKeyTipData* TdxBarAccessibilityHelper::CreateKeyTipData() {
    TdxBarKeyTipInfo info;
    GetKeyTipInfo(info);
    auto* data = new TdxBarKeyTipData;
    data->KeyTip = info.KeyTip;
    data->BasePoint = TPoint{info.BasePointX, info.BasePointY};
    data->HorzAlign = info.HorzAlign;
    data->VertAlign = info.VertAlign;
    data->Visible = info.Visible;
    data->Enabled = info.Enabled;
    data->OnExecute = info.OnExecute;
    return data;
}

// Resets the whole description before filling it. An override must therefore call its parent class
// first and change fields afterwards, or its values are lost.
void TdxBarAccessibilityHelper::GetKeyTipInfo(TdxBarKeyTipInfo& info) {
    info = TdxBarKeyTipInfo{};
    info.KeyTip = GetKeyTip();
    info.Visible = IsVisible();
    // The callback holds a bare pointer to this helper, so it must not be run once the helper is
    // gone.
    info.OnExecute = [this](TObject* sender) { ExecuteKeyTip(sender); };
}

void TdxBarAccessibilityHelper::AddKeyTip(std::vector<TdxBarKeyTipData*>& list) {
    list.push_back(CreateKeyTipData());
}

// A selectable child contributes its own tip and is not searched further; one that is not
// selectable, such as a container, is searched for tips inside it. So a level of tips stops at the
// first selectable object on each branch. An invisible object adds nothing.
void TdxBarAccessibilityHelper::AddChildrenKeyTips(std::vector<TdxBarKeyTipData*>& list) {
    if (!IsVisible()) return;
    const int count = ChildHelperCount();
    for (int i = 0; i < count; ++i) {
        TdxBarAccessibilityHelper* child = ChildBarHelper(i);
        if (!child) continue;
        if (child->IsSelectable())
            child->AddKeyTip(list);
        else
            child->AddChildrenKeyTips(list);
    }
}

// The tips are made distinct only once the list is complete, because a clash can arise between
// objects in different branches.
void TdxBarAccessibilityHelper::CollectKeyTips(std::vector<TdxBarKeyTipData*>& list) {
    AddChildrenKeyTips(list);
    dxBarMakeKeyTipsDistinct(list);
}

// The search begins at the key tip parent, never at this object itself. When no ancestor is a
// container the topmost one is returned, so nil means that there is no key tip parent at all.
TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::FindKeyTipContainer() {
    TdxBarAccessibilityHelper* object = GetKeyTipParent();
    if (!object) return nullptr;
    while (!object->IsKeyTipsContainer()) {
        TdxBarAccessibilityHelper* parent = object->GetKeyTipParent();
        if (!parent) break;
        object = parent;
    }
    return object;
}

// Goes back one level: the tips of the enclosing container are shown again and this object becomes
// the selected one. With no level above, keyboard mode ends.
void TdxBarAccessibilityHelper::KeyTipsEscape() {
    if (!dxBarNavigationController()) return;
    if (TdxBarAccessibilityHelper* container = FindKeyTipContainer()) {
        dxBarNavigationController()->ShowKeyTips(container->AsBarHelper(), L"");
        dxBarNavigationController()->ChangeSelection(true, AsBarHelper(), dxBarNavigationController()->GetSelectedObject());
    } else {
        dxBarNavigationController()->EndKeyboardMode();
    }
}

// Finds the first selectable object in the subtree, from the last child when going backwards: with
// three children the order is then 2, 1, 0. A selectable child is taken before anything inside it,
// in both directions.
TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::SearchInside(TdxBarAccessibilityHelper* helper, bool forward) {
    const int count = helper->GetNavigationChildCount();
    for (int k = 0; k < count; ++k) {
        TdxBarAccessibilityHelper* child = helper->GetNavigationChild(forward ? k : count - 1 - k);
        if (!child) continue;
        if (child->IsSelectable()) return child;
        if (TdxBarAccessibilityHelper* found = SearchInside(child, forward)) return found;
    }
    return nullptr;
}

// Looks for the next selectable object after position index among the children, going down into
// unselectable containers and up to the parent when the children run out. Only Shift is looked at,
// and it reverses the direction. An index of -1 going forward starts at the first child.
TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::GetNextNavigationChild(int index, TShiftState shift) {
    const bool forward = (shift & ssShift) == 0;
    TdxBarAccessibilityHelper* container = this;
    for (;;) {
        // The step is taken at the top of the loop, so every continue below moves on by one.
        // Without it a nil child or an empty container would be tried for ever.
        index += forward ? 1 : -1;
        if (index >= 0 && index < container->GetNavigationChildCount()) {
            TdxBarAccessibilityHelper* child = container->GetNavigationChild(index);
            if (!child) continue;
            if (child->IsSelectable()) return child;
            if (TdxBarAccessibilityHelper* found = SearchInside(child, forward)) return found;
            continue;
        }
        // On climbing, the index becomes the place of the container just left, and the step at the
        // top then passes over it, so its children are not searched again.
        if (TdxBarAccessibilityHelper* parent = container->ParentBarHelper()) {
            index = parent->GetNavigationChildIndex(container);
            container = parent;
            continue;
        }
        // Off the end of the root: the search wraps round inside the root,
        // which visits the whole tree once; finding nothing there ends the
        // step with nil.
        return SearchInside(container, forward);
    }
}

// Prefers this object to its descendants and otherwise takes the first match, depth first, in
// child order. Here the direction is only handed down. An invisible object hides everything below
// it.
TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::GetDefaultSelectableObject(
    TcxAccessibilityNavigationDirection direction) {
    if (!IsVisible()) return nullptr;
    if (IsSelectable()) return this;
    const int count = ChildHelperCount();
    for (int i = 0; i < count; ++i)
        if (TdxBarAccessibilityHelper* child = ChildBarHelper(i))
            if (TdxBarAccessibilityHelper* found = child->GetDefaultSelectableObject(direction)) return found;
    return nullptr;
}

// The controller hands out an interface pointer, which is turned back into its helper before
// comparing.
bool TdxBarAccessibilityHelper::DoIsCurrentSelection() {
    if (!dxBarNavigationController()) return false;
    IdxBarAccessibilityHelper* navigated = dxBarNavigationController()->GetSelectedObject();
    return navigated && BarHelperOf(navigated) == this;
}

// Gives nil when the root of the tree is not a bar helper; the candidate search accepts nil and
// then finds nothing.
TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::DoGetRootNavigationObject() {
    return dynamic_cast<TdxBarAccessibilityHelper*>(GetRootHelper());
}

IdxBarAccessibilityHelper* TdxBarAccessibilityHelper::GetRootNavigationObject() {
    TdxBarAccessibilityHelper* root = DoGetRootNavigationObject();
    return root ? root->AsBarHelper() : nullptr;
}

// ---------------------------------------------------------------------------
// Dock sites
// ---------------------------------------------------------------------------

TdxDockControl* TdxDockControlAccessibilityHelper::DockControl() const {
    return static_cast<TdxDockControl*>(OwnerObject());
}

namespace {

// The helper of a bar window (nil for nil).
TdxBarAccessibilityHelper* HelperOfBar(TCustomdxBarControl* bar) {
    return bar ? TdxBarAccessibilityHelper::BarHelperOf(bar->IAccessibilityHelper()) : nullptr;
}

}  // namespace

// The children form one flat list, row after row: rows of 2 and 3 bars make 5 children.
// ChildHelper has to use the same counts.
int TdxDockControlAccessibilityHelper::ChildHelperCount() {
    if (!IsOwnerObjectLive()) return 0;
    int count = 0;
    for (int row = 0; row < DockControl()->GetRowCount(); ++row) count += DockControl()->GetRow(row)->GetColCount();
    return count;
}

TcxAccessibilityHelper* TdxDockControlAccessibilityHelper::ChildHelper(int index) {
    // A negative index would pass the column test below and be used as a column number, so it is
    // refused here.
    if (!IsOwnerObjectLive() || index < 0) return nullptr;
    for (int row = 0; row < DockControl()->GetRowCount(); ++row) {
        TdxDockRow* dockRow = DockControl()->GetRow(row);
        if (index < dockRow->GetColCount()) return HelperOfBar(dockRow->GetCol(index)->BarControl);
        // What is left is the position within the following rows. With rows of 2 and 3 bars, index
        // 3 becomes 1 after the first row and picks the second bar of the second row.
        index -= dockRow->GetColCount();
    }
    return nullptr;
}

int TdxDockControlAccessibilityHelper::IndexOfChildHelper(TcxAccessibilityHelper* child) {
    return FindChildIndex(child);
}

// HandleAllocated is asked first, so that a query about state or position does not touch the
// handle of a site that has no window yet. Nil then reads as invisible.
HWND TdxDockControlAccessibilityHelper::OwnerWindow() {
    return IsOwnerObjectLive() && DockControl()->HandleAllocated() ? DockControl()->Handle() : nullptr;
}

int TdxDockControlAccessibilityHelper::ElementState(int) { return WindowState(OwnerWindow()); }

TRect TdxDockControlAccessibilityHelper::ElementScreenRect(int) {
    return VisibleWindowRect(ElementState(0), OwnerWindow());
}

// Needs a live owner, unlike the state and child queries, which answer for a missing owner as
// well.
TdxBarManager* TdxDockControlAccessibilityHelper::DoGetBarManager() { return DockControl()->BarManager(); }

// ---------------------------------------------------------------------------
// Bar windows
// ---------------------------------------------------------------------------

TCustomdxBarControl* TCustomdxBarControlAccessibilityHelper::BarControl() const {
    return static_cast<TCustomdxBarControl*>(OwnerObject());
}

// A bar without view info has no children. The bounds test in ChildHelper relies on this count and
// needs no test of its own for the view info.
int TCustomdxBarControlAccessibilityHelper::ChildHelperCount() {
    if (!IsOwnerObjectLive() || !BarControl()->BarViewInfo()) return 0;
    return BarControl()->BarViewInfo()->ControlViewInfoCount();
}

TcxAccessibilityHelper* TCustomdxBarControlAccessibilityHelper::ChildHelper(int index) {
    if (index < 0 || index >= ChildHelperCount()) return nullptr;
    return HelperOfControl(BarControl()->BarViewInfo()->ControlViewInfoAt(index)->GetControl());
}

// Asks the view info directly instead of comparing helpers one by one. Helpers that do not stand
// for an item control, such as the caption buttons, give -1, as does a control whose owner is
// gone.
int TCustomdxBarControlAccessibilityHelper::IndexOfChildHelper(TcxAccessibilityHelper* child) {
    auto* control = dynamic_cast<TdxBarItemControlAccessibilityHelper*>(child);
    if (!control || !control->IsOwnerObjectLive() || !IsOwnerObjectLive() || !BarControl()->BarViewInfo()) return -1;
    return BarControl()->BarViewInfo()->IndexOfControl(control->Control());
}

HWND TCustomdxBarControlAccessibilityHelper::OwnerWindow() {
    return IsOwnerObjectLive() && BarControl()->HandleAllocated() ? BarControl()->Handle() : nullptr;
}

int TCustomdxBarControlAccessibilityHelper::ElementState(int) { return WindowState(OwnerWindow()); }

TRect TCustomdxBarControlAccessibilityHelper::ElementScreenRect(int) {
    return VisibleWindowRect(ElementState(0), OwnerWindow());
}

TdxBarManager* TCustomdxBarControlAccessibilityHelper::DoGetBarManager() { return BarControl()->GetBarManager(); }

// While the selected control has a window of its own and is active, navigation among the children
// is refused and the key is left to that control.
bool TCustomdxBarControlAccessibilityHelper::DoAllowsChildNavigation(WORD) {
    TdxBarItemControl* selected = BarControl()->GetSelectedControl();
    return !(selected && selected->IsWindowed() && selected->ActiveState());
}

// Replaces the walk by index: the step starts at the child at index and goes by direction on the
// screen, or to another toolbar when Ctrl is held. Gives nil when there is no child at that index.
TdxBarAccessibilityHelper* TCustomdxBarControlAccessibilityHelper::GetNextNavigationChild(int index,
                                                                                          TShiftState shift) {
    const bool backwards = (shift & ssShift) != 0;
    // Ctrl leaves the bar: the next (with Shift the previous) toolbar in the
    // order of Ctrl+Tab.
    if (shift & ssCtrl) {
        TCustomdxBarControl* next = BarControl()->FindNextBarControl(!backwards);
        return next ? BarHelperOf(next->IAccessibilityHelper()) : nullptr;
    }
    TcxAccessibilityNavigationDirection direction;
    if (BarControl()->IsVertical())
        direction = backwards ? andDown : andUp;
    else
        direction = backwards ? andLeft : andRight;
    TdxBarAccessibilityHelper* child = GetNavigationChild(index);
    return child ? child->DoNavigateFrom(direction) : nullptr;
}

// ExecuteHiddenKeyTip calls this for a control that sits on a drop-down bar, so a bar whose
// controls can be there has to override it.
TdxBarAccessibilityHelper* TCustomdxBarControlAccessibilityHelper::GetDropDownBarHelper() { RaiseEmpty(); }

// Puts the base point in the middle of the child: edges at 100 and 140 give 120. An invisible
// child has an empty rectangle, and the point is then 0, 0.
void TCustomdxBarControlAccessibilityHelper::GetChildKeyTipPosition(TdxBarAccessibilityHelper* child,
                                                                    TdxBarKeyTipInfo& info) {
    const TRect r = child->ElementScreenRect(0);
    info.BasePointX = (r.left + r.right) / 2;
    info.BasePointY = (r.top + r.bottom) / 2;
    info.HorzAlign = 2;
    info.VertAlign = 2;
}

// Considers only the direct children of this bar, without the child it starts from, so the result
// stays within the bar. No direction filter is applied beforehand; the direction goes to the
// nearest-target search as it is.
TdxBarAccessibilityHelper* TCustomdxBarControlAccessibilityHelper::NearestChild(
    TdxBarAccessibilityHelper* child, TcxAccessibilityNavigationDirection direction) {
    std::vector<IdxBarKeyTipTarget*> candidates;
    const int count = ChildHelperCount();
    for (int i = 0; i < count; ++i) {
        TdxBarAccessibilityHelper* candidate = ChildBarHelper(i);
        if (candidate && candidate != child && candidate->IsSelectable()) candidates.push_back(candidate);
    }
    return static_cast<TdxBarAccessibilityHelper*>(dxBarGetNearestKeyTipTarget(child, candidates, direction, true));
}

TdxBarAccessibilityHelper* TCustomdxBarControlAccessibilityHelper::NavigateFromChild(
    TdxBarAccessibilityHelper* child, TcxAccessibilityNavigationDirection direction) {
    return NearestChild(child, direction);
}

// A control selected on a bar that is not the manager's focused bar does not count. Both that case
// and a bar with nothing selected give -1.
int TCustomdxBarControlAccessibilityHelper::GetSelectedIndex() {
    TdxBarItemControl* selected = BarControl()->GetSelectedControl();
    if (BarControl()->GetBarManager()->FocusedBarControl == BarControl() && selected)
        return BarControl()->BarViewInfo()->IndexOfControl(selected);
    return -1;
}

// ---------------------------------------------------------------------------
// Toolbar windows
// ---------------------------------------------------------------------------

TdxBarControl* TdxBarControlAccessibilityHelper::Toolbar() const { return static_cast<TdxBarControl*>(OwnerObject()); }

namespace {

bool ShowsCaptionButtons(TdxBarControl* toolbar) { return toolbar->HasCaptionButtons(); }

TdxBarAccessibilityHelper* CaptionButtonsHelper(TdxBarControl* toolbar) {
    return TdxBarAccessibilityHelper::BarHelperOf(toolbar->Bar()->CaptionButtons()->IAccessibilityHelper());
}

}  // namespace

// The caption buttons as a group form one extra child after the item controls: with 5 controls the
// count is 6 and index 5 is the group. ChildHelper and IndexOfChildHelper must keep to the same
// arrangement.
int TdxBarControlAccessibilityHelper::ChildHelperCount() {
    const int controls = TCustomdxBarControlAccessibilityHelper::ChildHelperCount();
    return IsOwnerObjectLive() && ShowsCaptionButtons(Toolbar()) ? controls + 1 : controls;
}

TcxAccessibilityHelper* TdxBarControlAccessibilityHelper::ChildHelper(int index) {
    if (IsOwnerObjectLive() && ShowsCaptionButtons(Toolbar()) &&
        index == TCustomdxBarControlAccessibilityHelper::ChildHelperCount())
        return CaptionButtonsHelper(Toolbar());
    return TCustomdxBarControlAccessibilityHelper::ChildHelper(index);
}

int TdxBarControlAccessibilityHelper::IndexOfChildHelper(TcxAccessibilityHelper* child) {
    if (IsOwnerObjectLive() && ShowsCaptionButtons(Toolbar()) && child == CaptionButtonsHelper(Toolbar()))
        return TCustomdxBarControlAccessibilityHelper::ChildHelperCount();
    return TCustomdxBarControlAccessibilityHelper::IndexOfChildHelper(child);
}

// A toolbar that is not in a dock site has no parent and so is the top of its own tree.
TcxAccessibilityHelper* TdxBarControlAccessibilityHelper::ParentHelper() {
    if (!IsOwnerObjectLive() || !Toolbar()->DockControl()) return nullptr;
    return BarHelperOf(Toolbar()->DockControl()->IAccessibilityHelper());
}

bool TdxBarControlAccessibilityHelper::DoProcessNavigationKey(WORD& key, TShiftState shift) {
    if (TCustomdxBarControlAccessibilityHelper::DoProcessNavigationKey(key, shift)) return true;
    // The window's own key handling turns the arrows of a vertical toolbar
    // (Left and Up, Right and Down swap) itself, so the key goes to it as it
    // came and comes back turned. A key it does not move with goes on to the
    // selected control (Down opens a sub-item's menu), else to the window's
    // other keys, as in the window's own key-down. A key none of them takes
    // (Up and Down between the rows of a wrapped toolbar or popup) goes back
    // to the navigation controller, which searches in its direction. With
    // no control selected the window has nothing to move from: the arrows
    // and Tab are left to the controller at once, which selects the first
    // object in their direction (a popup opened by the mouse is entered so).
    if (!Toolbar()->GetSelectedControl() && TdxBarNavigationController::IsArrowOrTabKey(key)) return false;
    return Toolbar()->HandleKey(key, shift);
}

void TdxBarControlAccessibilityHelper::DoSelect(bool setFocus) {
    TCustomdxBarControlAccessibilityHelper::DoSelect(setFocus);
    // Selecting the toolbar itself activates it with no control selected; selecting an item goes
    // through the item's own helper.
    Toolbar()->SelectAndActivate(nullptr);
}

void TdxBarControlAccessibilityHelper::DoUnselect(TdxBarAccessibilityHelper* nextSelected) {
    TCustomdxBarControlAccessibilityHelper::DoUnselect(nextSelected);
    // Leaving focused mode needs the toolbar window, while clearing the controller's selection
    // above does not, so only this part depends on a live owner.
    if (IsOwnerObjectLive()) Toolbar()->LeaveFocusedMode();
}

// Left and right between items follow the order of the visible links and wrap round at the ends.
// Up and down, and moves that do not start from an item control, go to the nearest child by
// position. On a vertical toolbar the direction is turned first.
TdxBarAccessibilityHelper* TdxBarControlAccessibilityHelper::NavigateFromChild(
    TdxBarAccessibilityHelper* child, TcxAccessibilityNavigationDirection direction) {
    if (Toolbar()->IsVertical()) {
        // The table is indexed by the value of the direction, so its order is tied to the order of
        // the enumeration. Values beyond andDown are left unturned, which keeps the index inside
        // the table.
        static const TcxAccessibilityNavigationDirection turned[] = {andUp, andLeft, andDown, andRight};
        if (direction <= andDown) direction = turned[direction];
    }
    auto* control = dynamic_cast<TdxBarItemControlAccessibilityHelper*>(child);
    TdxBarItemLinks* links = Toolbar()->ItemLinks();
    if ((direction == andLeft || direction == andRight) && control && links) {
        const int count = links->GetVisibleItemCount();
        const int at = links->IndexOfVisibleItem(control->GetItemLink());
        // A control whose link is not among the visible ones has no neighbours, and a count of
        // zero must not reach the remainder below.
        if (at < 0 || count == 0) return nullptr;
        // Going left adds count - 1 instead of subtracting 1, which keeps the sum from being
        // negative. With 4 links, right from 3 gives 4 % 4 = 0, and left from 0 gives 3 % 4 = 3.
        const int next = (at + (direction == andRight ? 1 : count - 1)) % count;
        return HelperOfControl(links->GetVisibleItem(next)->Control());
    }
    return NearestChild(child, direction);
}

void TdxBarControlAccessibilityHelper::RaiseUnsupported() { RaiseEmpty(); }

// ---------------------------------------------------------------------------
// Menu windows
// ---------------------------------------------------------------------------

TdxBarSubMenuControl* TdxBarSubMenuControlAccessibilityHelper::SubMenu() const {
    return static_cast<TdxBarSubMenuControl*>(OwnerObject());
}

// The manager of the links comes first; the window's own is used only for a menu without links.
TdxBarManager* TdxBarSubMenuControlAccessibilityHelper::DoGetBarManager() {
    TdxBarItemLinks* links = SubMenu()->ItemLinks();
    return links ? links->BarManager() : SubMenu()->GetBarManager();
}

// The tip level above a menu is the selected control of the bar it opened from. A menu with no
// parent bar, or a parent with nothing selected, has no level above.
TdxBarAccessibilityHelper* TdxBarSubMenuControlAccessibilityHelper::GetKeyTipParent() {
    TCustomdxBarControl* parent = IsOwnerObjectLive() ? SubMenu()->ParentBarControl() : nullptr;
    return parent ? HelperOfControl(parent->GetSelectedControl()) : nullptr;
}

void TdxBarSubMenuControlAccessibilityHelper::KeyTipsEscape() {
    IdxBarNavigationController* navigation = dxBarNavigationController();
    if (!navigation || !IsOwnerObjectLive()) return;
    // The level to return to has to be found before the Escape is sent, because it is reached
    // through the menu. When the opening entry has no key tip parent, the entry itself serves as
    // the container.
    TdxBarAccessibilityHelper* container = nullptr;
    if (TdxBarAccessibilityHelper* parent = GetKeyTipParent()) {
        container = parent->FindKeyTipContainer();
        if (!container) container = parent;
    }
    // The menu (and this helper with it) goes with the key.
    TdxBarSubMenuControl* menu = SubMenu();
    // Sent rather than posted, so the menu has finished with the key before the tips of the level
    // above appear. Only local variables are used from here on.
    if (menu->HandleAllocated()) SendMessageW(menu->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    if (container)
        navigation->ShowKeyTips(container->AsBarHelper(), L"");
    else
        navigation->EndKeyboardMode();
}

// Menus do not report their focused row through this index; the navigation below reads FocusedLink
// instead.
int TdxBarSubMenuControlAccessibilityHelper::GetSelectedIndex() { return -1; }

namespace {

bool CanSelectLink(TdxBarItemLink* link) { return link && link->Control() && link->Control()->CanSelect(); }

}  // namespace

// Walks the visible links in a circle and returns the first selectable one. Gives nil when there
// are no links or when no link other than the starting one can be selected.
TdxBarItemLink* TdxBarSubMenuControlAccessibilityHelper::GetNeighbourLink(TdxBarItemLink* link, bool forward) {
    TdxBarItemLinks* links = SubMenu()->ItemLinks();
    if (!links) return nullptr;
    const int count = links->GetVisibleItemCount();
    if (count == 0) return nullptr;
    // Without a starting link the walk begins just outside the list, so the first step lands on
    // link 0 going forward and on the last one going back.
    const int start = link ? links->IndexOfVisibleItem(link) : (forward ? -1 : count);
    for (int step = 1; step <= count; ++step) {
        // The second remainder is needed because % keeps the sign in C++. With 4 links, back from
        // 0 is -1 % 4 = -1, plus 4 gives 3; forward from 3 is 4 % 4 = 0.
        const int index = ((start + (forward ? step : -step)) % count + count) % count;
        TdxBarItemLink* candidate = links->GetVisibleItem(index);
        // Back at the start after a full circle: there is nowhere to go, and the caller leaves the
        // selection where it is.
        if (link && candidate == link) return nullptr;
        if (CanSelectLink(candidate)) return candidate;
    }
    return nullptr;
}

// With no focused row the move starts from an end of the menu: Down takes the first selectable row
// and Up the last.
void TdxBarSubMenuControlAccessibilityHelper::NavigateVertically(bool up, bool byTab) {
    TdxBarItemLink* selected = SubMenu()->FocusedLink();
    TdxBarItemLink* next = GetNeighbourLink(selected, !up);
    if (!next) return;
    MoveSelection(byTab, HelperOfControl(next->Control()), selected ? HelperOfControl(selected->Control()) : nullptr);
}

// Tries three things in turn: a neighbour outside this menu, the menu this one opened from (left
// only), and the neighbouring entry of the bar at the root of the chain.
void TdxBarSubMenuControlAccessibilityHelper::NavigateHorizontally(bool left) {
    TdxBarItemLink* selected = SubMenu()->FocusedLink();
    if (TdxBarAccessibilityHelper* own = selected ? HelperOfControl(selected->Control()) : nullptr) {
        TdxBarAccessibilityHelper* next = own->DoNavigateFrom(left ? andLeft : andRight);
        // A neighbour inside this menu does not count; in that case the key leads out of the menu
        // as below.
        if (next && next->ParentBarHelper() != this) {
            MoveSelection(false, next, own);
            return;
        }
    }
    // Out of the menu. Left in a sub-menu goes back to the menu it opened
    // from.
    TdxBarSubMenuControl* menu = SubMenu();
    TCustomdxBarControl* parent = menu->ParentBarControl();
    if (left && parent && parent->IsMenuWindow()) {
        if (TdxBarItemControl* opener = parent->GetSelectedControl()) opener->ControlInactivate(true);
        return;
    }
    // Otherwise the bar at the root of the chain (the menu bar) moves to its
    // neighbouring entry, which opens that entry's menu; a vertical bar has
    // no neighbour to the left, and the menu closes as for Esc instead.
    TCustomdxBarControl* root = dxBarGetRootBarControl(menu);
    // A popup that stands alone is its own root and has no bar to move along, so the key does
    // nothing there. The same holds for a root without a window or one being customized.
    if (!root || root == menu || root->IsMenuWindow() || !root->HandleAllocated() || root->IsCustomizing()) return;
    if (left && root->IsVertical()) {
        if (menu->HandleAllocated()) SendMessageW(menu->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        return;
    }
    IdxBarNavigationController* navigation = dxBarNavigationController();
    TdxBarAccessibilityHelper* rootHelper = HelperOfBar(root);
    // Without a selected entry on the root bar the controller would take
    // the selection in this menu as the key's target.
    TdxBarAccessibilityHelper* entry = HelperOfControl(root->GetSelectedControl());
    // The key is handed on as if it had been pressed, without Shift or Ctrl, on the selected entry
    // of the root bar.
    if (navigation && rootHelper && entry)
        navigation->HandleKey(left ? VK_LEFT : VK_RIGHT, 0, rootHelper->AsBarHelper(), entry->AsBarHelper());
}

// Tries the base class, then expansion of a shortened menu, then the selected entry, then
// movement, and gives the remaining keys to the menu window. It answers true on every path, so no
// key goes back to the caller as unhandled.
bool TdxBarSubMenuControlAccessibilityHelper::DoProcessNavigationKey(WORD& key, TShiftState shift) {
    if (TCustomdxBarControlAccessibilityHelper::DoProcessNavigationKey(key, shift)) return true;
    // The calls below can close the menu and take this helper with it. The watcher is a local
    // variable, so it can still be asked when the helper cannot.
    TcxObjectLife self(SubMenu());
    // The keys take over from the mouse: the row the pointer selected is
    // where the key moves from, and the pointer leaving the menu afterwards does
    // not clear what the keys selected.
    SubMenu()->LeaveMouseTrackingForKeys();
    // The watcher is tested first because IsOwnerObjectLive reads this helper, which may itself be
    // gone. For a menu that has closed the key counts as handled.
    if (!self.Alive() || !IsOwnerObjectLive()) return true;
    if (SubMenu()->IsMarkVisible()) {
        if (key == VK_DOWN && (shift & ssCtrl)) {
            SubMenu()->ExpandMenu();
            return true;
        }
        TdxBarItemLinks* links = SubMenu()->ItemLinks();
        const int count = links ? links->GetVisibleItemCount() : 0;
        // Down or plain Tab on the last visible row expands the menu. Tab with Shift moves up and
        // so is left out. The test for a count above zero also covers a menu without links, whose
        // pointer is nil.
        if ((key == VK_DOWN || (key == VK_TAB && shift == 0)) && count > 0 &&
            SubMenu()->FocusedLink() == links->GetVisibleItem(count - 1)) {
            TdxBarItemLink* last = SubMenu()->FocusedLink();
            SubMenu()->ExpandMenu();
            if (!self.Alive() || !IsOwnerObjectLive()) return true;
            // The expansion made the controls again: the last link stays
            // selected, and Down moves on into the rows now shown.
            if (last->Control()) SubMenu()->SelectItemControl(last->Control());
            NavigateVertically(false, key == VK_TAB);
            return true;
        }
    }
    // Remembered before the key is rewritten, because the move is reported as a Tab move. Tab then
    // acts as Down and Shift+Tab as Up, also for the selected entry that gets the key next.
    const bool byTab = key == VK_TAB;
    if (byTab) key = (shift & ssShift) ? VK_UP : VK_DOWN;
    // A selected entry that takes the key itself (Right on an entry with a
    // menu of its own opens that menu) comes before moving.
    if (SubMenu()->SendKeyToSelectedControl(key, shift)) return true;
    if (key == VK_LEFT || key == VK_RIGHT)
        NavigateHorizontally(key == VK_LEFT);
    else if (key == VK_UP || key == VK_DOWN)
        NavigateVertically(key == VK_UP, byTab);
    else
        SubMenu()->ProcessKeyDown(key, shift);
    return true;
}

// ---------------------------------------------------------------------------
// The toolbar's mark
// ---------------------------------------------------------------------------

TdxBarControl* TdxBarControlMarkAccessibilityHelper::Toolbar() const {
    return static_cast<TdxBarControl*>(OwnerObject());
}

// The mark has no object of its own. This helper's owner is the toolbar window, whose main helper
// is then the parent.
TcxAccessibilityHelper* TdxBarControlMarkAccessibilityHelper::ParentHelper() {
    return IsOwnerObjectLive() ? BarHelperOf(Toolbar()->IAccessibilityHelper()) : nullptr;
}

HWND TdxBarControlMarkAccessibilityHelper::OwnerWindow() {
    TcxAccessibilityHelper* parent = ParentHelper();
    return parent ? parent->OwnerWindow() : nullptr;
}

// Starts from the state of the toolbar, so a mark on a hidden toolbar is hidden too. The mark also
// counts as invisible when it is not shown or its rectangle is empty.
int TdxBarControlMarkAccessibilityHelper::ElementState(int) {
    TcxAccessibilityHelper* parent = ParentHelper();
    if (!parent) return STATE_SYSTEM_INVISIBLE;
    int state = parent->ElementState(0);
    TRect r;
    Toolbar()->GetMarkRect(r);
    if (!Toolbar()->IsMarkVisible() || IsRectEmpty(r)) state |= STATE_SYSTEM_INVISIBLE;
    return state;
}

TRect TdxBarControlMarkAccessibilityHelper::ElementScreenRect(int) {
    if (ElementState(0) & STATE_SYSTEM_INVISIBLE) return TRect{};
    return Toolbar()->GetMarkScreenRect();
}

TdxBarManager* TdxBarControlMarkAccessibilityHelper::DoGetBarManager() { return Toolbar()->GetBarManager(); }

// Enter and Space operate the mark. The selection is dropped first, and the toolbar is taken into
// a local variable beforehand, so the last call does not go through this helper.
bool TdxBarControlMarkAccessibilityHelper::DoProcessNavigationKey(WORD& key, TShiftState shift) {
    if (TdxBarAccessibilityHelper::DoProcessNavigationKey(key, shift)) return true;
    if (key != VK_RETURN && key != VK_SPACE) return false;
    TdxBarControl* toolbar = Toolbar();
    DoUnselect(nullptr);
    toolbar->SetMarkState(2);
    return true;
}

// Escape is named here although DoProcessNavigationKey does not take it for the mark; that method
// answers false, and the key goes back to its caller.
bool TdxBarControlMarkAccessibilityHelper::DoIsNavigationKeyFor(WORD key) {
    return TdxBarAccessibilityHelper::DoIsNavigationKeyFor(key) || key == VK_RETURN || key == VK_ESCAPE ||
           key == VK_SPACE;
}

void TdxBarControlMarkAccessibilityHelper::DoSelect(bool setFocus) {
    TdxBarAccessibilityHelper::DoSelect(setFocus);
    // The toolbar paints the mark, so it is asked to repaint it after the selection has been
    // recorded.
    if (IsOwnerObjectLive()) Toolbar()->InvalidateMark();
}

void TdxBarControlMarkAccessibilityHelper::DoUnselect(TdxBarAccessibilityHelper* nextSelected) {
    TdxBarAccessibilityHelper::DoUnselect(nextSelected);
    if (IsOwnerObjectLive()) Toolbar()->InvalidateMark();
}

// ---------------------------------------------------------------------------
// Caption buttons
// ---------------------------------------------------------------------------

TdxBarCaptionButtons* TdxBarCaptionButtonsAccessibilityHelper::Buttons() const {
    return static_cast<TdxBarCaptionButtons*>(OwnerObject());
}

// Gives nil when the collection has gone or has no bar, and nil also when the bar has no window;
// the users of this method test for it.
TdxBarControl* TdxBarCaptionButtonsAccessibilityHelper::Toolbar() const {
    return IsOwnerObjectLive() && Buttons()->Bar() ? dxBarToolbarWindow(Buttons()->Bar()) : nullptr;
}

int TdxBarCaptionButtonsAccessibilityHelper::ChildHelperCount() { return IsOwnerObjectLive() ? Buttons()->Count() : 0; }

// The children run in the reverse order of the collection: with 3 buttons child 0 is Items(2) and
// child 2 is Items(0). IndexOfChildHelper searches through this method and so gives the reversed
// position as well.
TcxAccessibilityHelper* TdxBarCaptionButtonsAccessibilityHelper::ChildHelper(int index) {
    const int count = ChildHelperCount();
    if (index < 0 || index >= count) return nullptr;
    return BarHelperOf(Buttons()->Items(count - index - 1)->IAccessibilityHelper());
}

int TdxBarCaptionButtonsAccessibilityHelper::IndexOfChildHelper(TcxAccessibilityHelper* child) {
    return FindChildIndex(child);
}

TcxAccessibilityHelper* TdxBarCaptionButtonsAccessibilityHelper::ParentHelper() {
    TdxBarControl* toolbar = Toolbar();
    return toolbar ? BarHelperOf(toolbar->IAccessibilityHelper()) : nullptr;
}

HWND TdxBarCaptionButtonsAccessibilityHelper::OwnerWindow() {
    TcxAccessibilityHelper* parent = ParentHelper();
    return parent ? parent->OwnerWindow() : nullptr;
}

// The cast is needed because ChildrenHidden belongs to the bar window helpers. Without such a
// parent the group is invisible. The bounds are asked for only while the window itself is visible.
int TdxBarCaptionButtonsAccessibilityHelper::ElementState(int) {
    auto* parent = dynamic_cast<TCustomdxBarControlAccessibilityHelper*>(ParentHelper());
    if (!parent) return STATE_SYSTEM_INVISIBLE;
    int state = parent->ElementState(0);
    if (!(state & STATE_SYSTEM_INVISIBLE)) {
        TRect r;
        Buttons()->GetBounds(r);
        if (IsRectEmpty(r) || parent->ChildrenHidden()) state |= STATE_SYSTEM_INVISIBLE;
    }
    return state;
}

// The bounds are relative to the corner of the whole window, not to its client area: a window at
// 300 and bounds from 80 give 380 on the screen. The invisible test also makes sure that
// OwnerWindow is not nil.
TRect TdxBarCaptionButtonsAccessibilityHelper::ElementScreenRect(int) {
    if (ElementState(0) & STATE_SYSTEM_INVISIBLE) return TRect{};
    RECT window;
    GetWindowRect(OwnerWindow(), &window);
    TRect r;
    Buttons()->GetBounds(r);
    return OffsetRect(r, TPoint{window.left, window.top});
}

TdxBarManager* TdxBarCaptionButtonsAccessibilityHelper::DoGetBarManager() {
    return Buttons()->Bar()->BarManager();
}

// Works out the highlighted button again from the real pointer position, after the keyboard
// selection has changed. The point is made relative to the window corner, as the bounds are: a
// cursor at 385 over a window at 300 gives 85.
void TdxBarCaptionButtonsAccessibilityHelper::RefreshHotState() {
    TdxBarControl* toolbar = Toolbar();
    if (!toolbar || !toolbar->HandleAllocated()) return;
    POINT cursor;
    GetCursorPos(&cursor);
    RECT window;
    GetWindowRect(toolbar->Handle(), &window);
    Buttons()->UpdateStates(TPoint{cursor.x - window.left, cursor.y - window.top}, false);
}

void TdxBarCaptionButtonsAccessibilityHelper::DoUnselect(TdxBarAccessibilityHelper* nextSelected) {
    TdxBarAccessibilityHelper::DoUnselect(nextSelected);
    if (IsOwnerObjectLive()) RefreshHotState();
}

TdxBarCaptionButton* TdxBarCaptionButtonAccessibilityHelper::Button() const {
    return static_cast<TdxBarCaptionButton*>(OwnerObject());
}

// Gives nil once the button's owner is gone or when its parent is of another class, so each caller
// tests the result.
TdxBarCaptionButtonsAccessibilityHelper* TdxBarCaptionButtonAccessibilityHelper::Collection() {
    return dynamic_cast<TdxBarCaptionButtonsAccessibilityHelper*>(ParentHelper());
}

// This is the place in the collection, as CaptionButtonClick expects it, and not the child
// position, which is reversed: of 3 buttons, number 0 is child 2.
int TdxBarCaptionButtonAccessibilityHelper::ButtonIndex() const { return Button()->Index(); }

TcxAccessibilityHelper* TdxBarCaptionButtonAccessibilityHelper::ParentHelper() {
    if (!IsOwnerObjectLive()) return nullptr;
    auto* buttons = static_cast<TdxBarCaptionButtons*>(Button()->Collection());
    return buttons ? BarHelperOf(buttons->IAccessibilityHelper()) : nullptr;
}

HWND TdxBarCaptionButtonAccessibilityHelper::OwnerWindow() {
    TcxAccessibilityHelper* parent = ParentHelper();
    return parent ? parent->OwnerWindow() : nullptr;
}

int TdxBarCaptionButtonAccessibilityHelper::ElementState(int) {
    TcxAccessibilityHelper* parent = ParentHelper();
    if (!parent) return STATE_SYSTEM_INVISIBLE;
    int state = parent->ElementState(0);
    // A parent exists only while the owner lives, so the button can be read here. A button with an
    // empty rectangle is not shown.
    if (!(state & STATE_SYSTEM_INVISIBLE) && IsRectEmpty(Button()->Rect())) state |= STATE_SYSTEM_INVISIBLE;
    return state;
}

TRect TdxBarCaptionButtonAccessibilityHelper::ElementScreenRect(int) {
    if (ElementState(0) & STATE_SYSTEM_INVISIBLE) return TRect{};
    RECT window;
    GetWindowRect(OwnerWindow(), &window);
    return OffsetRect(Button()->Rect(), TPoint{window.left, window.top});
}

// Takes the manager of the button group. Without a parent the base method is called, which raises
// an exception.
TdxBarManager* TdxBarCaptionButtonAccessibilityHelper::DoGetBarManager() {
    TdxBarAccessibilityHelper* parent = ParentBarHelper();
    return parent ? parent->DoGetBarManager() : TdxBarAccessibilityHelper::DoGetBarManager();
}

// Enter and Space press the button, Escape leaves the toolbar; other keys go back to the caller.
// Without a toolbar window no key is taken.
bool TdxBarCaptionButtonAccessibilityHelper::DoProcessNavigationKey(WORD& key, TShiftState shift) {
    if (TdxBarAccessibilityHelper::DoProcessNavigationKey(key, shift)) return true;
    TdxBarCaptionButtonsAccessibilityHelper* collection = Collection();
    TdxBarControl* toolbar = collection ? collection->Toolbar() : nullptr;
    if (!toolbar) return false;
    switch (key) {
    case VK_RETURN:
    case VK_SPACE:
        // The selection is dropped before the click, so whatever the click does starts with no
        // caption button selected.
        DoUnselect(nullptr);
        toolbar->CaptionButtonClick(ButtonIndex());
        return true;
    case VK_ESCAPE:
        DoUnselect(nullptr);
        toolbar->LeaveFocusedMode();
        return true;
    default: return false;
    }
}

bool TdxBarCaptionButtonAccessibilityHelper::DoIsNavigationKeyFor(WORD key) {
    return TdxBarAccessibilityHelper::DoIsNavigationKeyFor(key) || key == VK_RETURN || key == VK_ESCAPE ||
           key == VK_SPACE;
}

void TdxBarCaptionButtonAccessibilityHelper::DoSelect(bool setFocus) {
    TdxBarAccessibilityHelper::DoSelect(setFocus);
    // Runs after the base class has recorded the selection, so the button states are updated
    // against the new selection and not the previous one.
    if (TdxBarCaptionButtonsAccessibilityHelper* collection = Collection()) collection->RefreshHotState();
}

void TdxBarCaptionButtonAccessibilityHelper::DoUnselect(TdxBarAccessibilityHelper* nextSelected) {
    TdxBarAccessibilityHelper::DoUnselect(nextSelected);
    if (TdxBarCaptionButtonsAccessibilityHelper* collection = Collection()) collection->RefreshHotState();
}

std::wstring TdxBarCaptionButtonAccessibilityHelper::GetAssignedKeyTip() {
    return IsOwnerObjectLive() ? Button()->KeyTip() : std::wstring{};
}

void TdxBarCaptionButtonAccessibilityHelper::GetKeyTipInfo(TdxBarKeyTipInfo& info) {
    TdxBarAccessibilityHelper::GetKeyTipInfo(info);
    // For an invisible button the position and enabled state stay as the base class left them.
    // Past this point the owner is known to be live.
    if (!info.Visible) return;
    const TRect r = ElementScreenRect(0);
    info.BasePointX = (r.left + r.right) / 2;
    info.HorzAlign = 2;
    TdxBarCaptionButtonsAccessibilityHelper* collection = Collection();
    if (auto* bar = collection ? dynamic_cast<TCustomdxBarControlAccessibilityHelper*>(collection->ParentHelper())
                               : nullptr) {
        TdxBarKeyTipInfo position;
        // The bar fills a separate description, of which only the vertical part is used. The tip
        // thus sits at the height the bar chooses but stays centred on the button itself.
        bar->GetChildKeyTipPosition(this, position);
        info.BasePointY = position.BasePointY;
        info.VertAlign = position.VertAlign;
    }
    info.Enabled = Button()->Enabled();
}

void TdxBarCaptionButtonAccessibilityHelper::ExecuteKeyTip(TObject*) {
    // Keyboard mode ends before the click, so the command does not run with the tips still active.
    EndKeyboardMode();
    TdxBarCaptionButtonsAccessibilityHelper* collection = Collection();
    if (TdxBarControl* toolbar = collection ? collection->Toolbar() : nullptr)
        toolbar->CaptionButtonClick(ButtonIndex());
}

// ---------------------------------------------------------------------------
// Items, links and item controls
// ---------------------------------------------------------------------------

std::wstring TdxBarItemAccessibilityHelper::GetAssignedKeyTip() {
    TdxBarItem* item = IsOwnerObjectLive() ? GetItem() : nullptr;
    return item ? item->KeyTip() : std::wstring{};
}

TShortCut TdxBarItemAccessibilityHelper::GetShortCut() {
    TdxBarItem* item = IsOwnerObjectLive() ? GetItem() : nullptr;
    return item ? item->ShortCut() : 0;
}

// Tries the letter of a Ctrl shortcut, then the accelerator letter of the caption, then a fixed
// letter.
std::wstring TdxBarItemAccessibilityHelper::GetDefaultKeyTip() {
    const TShortCut shortCut = GetShortCut();
    // 0x4000 is the Ctrl bit of a shortcut value. Further modifiers add higher values and fall
    // outside the range: Ctrl+S is 0x4053 and lies within 0x4041 to 0x405A, Ctrl+Shift+S is 0x6053
    // and does not.
    constexpr TShortCut CtrlA = 0x4000 + 'A', CtrlZ = 0x4000 + 'Z';
    if (shortCut >= CtrlA && shortCut <= CtrlZ) {
        const std::wstring text = ShortCutToText(shortCut);
        // The letter is the last character of the text: "Ctrl+S" gives "S".
        if (!text.empty()) return text.substr(text.size() - 1);
    }
    if (TdxBarItem* item = IsOwnerObjectLive() ? GetItem() : nullptr) {
        std::wstring caption = item->Caption();
        // The position counts from 1, and zero means that there is no accelerator: position 3
        // reads caption[2]. The letter is made upper case, like the shortcut letters.
        if (const int at = dxBarFindAccelCharPos(caption, false); at > 0)
            return std::wstring(1, static_cast<wchar_t>(towupper(caption[at - 1])));
    }
    // Several items can end up with this same letter; they are told apart when the list is made
    // distinct, three of them becoming Y1, Y2 and Y3.
    return L"Y";
}

// The names of these calls do not show their roles for buttons. There IsOnScrollingBar answers
// whether the button has a drop-down style, NotifyUnselected selects it and opens its menu, and
// NotifySelected carries out its action.
void TdxBarItemAccessibilityHelper::ExecuteKeyTip(TObject*) {
    EndKeyboardMode();
    if (IsOnScrollingBar())
        NotifyUnselected();
    else
        NotifySelected();
}

bool TdxBarItemAccessibilityHelper::IsOnScrollingBar() { return false; }

// The liveness test is made here once, so the methods that go through the link need only test for
// nil.
TdxBarItemLink* TdxBarItemLinkAccessibilityHelper::GetItemLink() {
    return IsOwnerObjectLive() ? static_cast<TdxBarItemLink*>(OwnerObject()) : nullptr;
}

TdxBarItemControl* TdxBarItemLinkAccessibilityHelper::GetItemControl() {
    TdxBarItemLink* link = GetItemLink();
    return dxBarLinkControl(link);
}

TdxBarItem* TdxBarItemLinkAccessibilityHelper::GetItem() {
    TdxBarItemLink* link = GetItemLink();
    return dxBarLinkItem(link);
}

TcxAccessibilityHelper* TdxBarItemLinkAccessibilityHelper::ParentHelper() {
    TdxBarItemLink* link = GetItemLink();
    return link ? HelperOfBar(link->GetBarControl()) : nullptr;
}

TdxBarManager* TdxBarItemLinkAccessibilityHelper::DoGetBarManager() {
    TdxBarItem* item = GetItem();
    return item ? item->BarManager() : TdxBarItemAccessibilityHelper::DoGetBarManager();
}

// Arrow movement is left to the bar, which knows its own order and orientation, so the search
// through the whole tree in the base class is not used for items. Without a bar there is no
// target.
TdxBarAccessibilityHelper* TdxBarItemLinkAccessibilityHelper::DoNavigateFrom(
    TcxAccessibilityNavigationDirection direction) {
    TCustomdxBarControlAccessibilityHelper* bar = ParentBar();
    return bar ? bar->NavigateFromChild(this, direction) : nullptr;
}

// The base class resets the description, so the position from the bar and the enabled state have
// to come after it. A link without an item is disabled.
void TdxBarItemLinkAccessibilityHelper::GetKeyTipInfo(TdxBarKeyTipInfo& info) {
    TdxBarItemAccessibilityHelper::GetKeyTipInfo(info);
    if (TCustomdxBarControlAccessibilityHelper* bar = ParentBar()) bar->GetChildKeyTipPosition(this, info);
    TdxBarItem* item = GetItem();
    info.Enabled = item && item->GetEnabled();
}

void TdxBarItemLinkAccessibilityHelper::NotifySelected() {
    if (TCustomdxBarControlAccessibilityHelper* bar = ParentBar()) bar->ChildSelected(this);
}

void TdxBarItemLinkAccessibilityHelper::NotifyUnselected() {
    if (TCustomdxBarControlAccessibilityHelper* bar = ParentBar()) bar->ChildUnselected(this);
}

TdxBarItemControl* TdxBarItemControlAccessibilityHelper::Control() const {
    return static_cast<TdxBarItemControl*>(OwnerObject());
}

TdxBarItem* TdxBarItemControlAccessibilityHelper::GetItem() {
    return IsOwnerObjectLive() ? Control()->GetItem() : nullptr;
}

TShortCut TdxBarItemControlAccessibilityHelper::GetShortCut() {
    return IsOwnerObjectLive() ? Control()->GetShortCut() : 0;
}

// The owner of this helper is the item control and not the link, so the parent class's cast of the
// owner would be wrong here. This override is what makes the inherited methods that use the link
// work.
TdxBarItemLink* TdxBarItemControlAccessibilityHelper::GetItemLink() {
    return IsOwnerObjectLive() ? Control()->ItemLink() : nullptr;
}

HWND TdxBarItemControlAccessibilityHelper::OwnerWindow() {
    TCustomdxBarControl* bar = IsOwnerObjectLive() ? Control()->BarWindow() : nullptr;
    return bar && bar->HandleAllocated() ? bar->Handle() : nullptr;
}

TcxAccessibilityHelper* TdxBarItemControlAccessibilityHelper::ParentHelper() {
    return IsOwnerObjectLive() ? HelperOfBar(Control()->BarWindow()) : nullptr;
}

// The item shares the window of its bar, but it is also invisible when it has no bar helper or
// when the bar hides its children.
int TdxBarItemControlAccessibilityHelper::ElementState(int) {
    int state = WindowState(OwnerWindow());
    if (TCustomdxBarControlAccessibilityHelper* bar = ParentBar(); !bar || bar->ChildrenHidden())
        state |= STATE_SYSTEM_INVISIBLE;
    return state;
}

TRect TdxBarItemControlAccessibilityHelper::ElementScreenRect(int) {
    if (ElementState(0) & STATE_SYSTEM_INVISIBLE) return TRect{};
    // Item rectangles are relative to the client area, so the client origin is added here, while
    // the caption buttons use the corner of the whole window.
    return OffsetRect(Control()->GetItemRect(), ScreenOrigin(Control()->BarWindow()));
}

// The order matters: a helper whose owner is gone is never visible, so Control is only used while
// it can be.
bool TdxBarItemControlAccessibilityHelper::IsSelectable() { return IsVisible() && Control()->CanSelect(); }

// A key that the item does not take itself goes on to the helper of its bar, which does the
// moving.
bool TdxBarItemControlAccessibilityHelper::DoProcessNavigationKey(WORD& key, TShiftState shift) {
    if (TdxBarItemLinkAccessibilityHelper::DoProcessNavigationKey(key, shift)) return true;
    TdxBarAccessibilityHelper* bar = ParentBar();
    return bar && bar->DoProcessNavigationKey(key, shift);
}

void TdxBarItemControlAccessibilityHelper::DoSelect(bool setFocus) {
    TdxBarItemLinkAccessibilityHelper::DoSelect(setFocus);
    TdxBarItemControl* control = Control();
    TCustomdxBarControl* bar = control->BarWindow();
    // Selecting or activating can run code that destroys the control, so it is watched before
    // anything further is done with it.
    TcxObjectLife life(control);
    // A bar that is already active only changes its selected control; otherwise it is activated
    // with the control in one step.
    if (bar->IsActivated())
        bar->SelectItemControl(control);
    else
        bar->SelectAndActivate(control);
    if (!life.Alive()) return;
    // A control with its own window is clicked as well, to enter it. The one exception is a
    // control on a vertical bar when the focus is not asked for: setFocus false on a horizontal
    // bar still clicks.
    if (control->IsWindowed() && !(!setFocus && control->IsOnVerticalBar())) control->Click(false, 0);
}

void TdxBarItemControlAccessibilityHelper::DoUnselect(TdxBarAccessibilityHelper* nextSelected) {
    TdxBarItemLinkAccessibilityHelper::DoUnselect(nextSelected);
    auto* next = dynamic_cast<TdxBarItemControlAccessibilityHelper*>(nextSelected);
    const bool sameBar = next && next->IsOwnerObjectLive() && IsOwnerObjectLive() &&
                         next->Control()->BarWindow() == Control()->BarWindow();
    if (!sameBar)
        if (TCustomdxBarControlAccessibilityHelper* bar = ParentBar()) bar->GetSelectedIndex();
}

// A control that is not visible gets another callback, because its counterpart on a drop-down bar
// may have to be executed instead. The enabled state is taken from the control and replaces the
// one taken from the item.
void TdxBarItemControlAccessibilityHelper::GetKeyTipInfo(TdxBarKeyTipInfo& info) {
    TdxBarItemLinkAccessibilityHelper::GetKeyTipInfo(info);
    if (!info.Visible) info.OnExecute = [this](TObject* sender) { ExecuteHiddenKeyTip(sender); };
    info.Enabled = IsOwnerObjectLive() && Control()->IsEnabled();
}

// A control that has moved to a drop-down bar is executed through the helper at the same index
// there, which relies on both bars listing their controls in the same order. Without a bar, a
// drop-down or a match nothing happens.
void TdxBarItemControlAccessibilityHelper::ExecuteHiddenKeyTip(TObject* sender) {
    if (!IsDroppedDownControl()) {
        ExecuteKeyTip(sender);
        return;
    }
    TCustomdxBarControlAccessibilityHelper* bar = ParentBar();
    TdxBarAccessibilityHelper* dropDown = bar ? bar->GetDropDownBarHelper() : nullptr;
    const int index = bar ? bar->IndexOfChildHelper(this) : -1;
    if (TdxBarAccessibilityHelper* same = dropDown ? dropDown->ChildBarHelper(index) : nullptr)
        same->ExecuteKeyTip(sender);
}

// Carries out the control's action as a click would, with the item's UnclickAfterDoing switched
// off meanwhile. The old value is put back both after a normal end and after an exception.
void TdxBarButtonLikeControlAccessibilityHelper::NotifySelected() {
    EndKeyboardMode();
    TdxBarItemControl* control = Control();
    TdxBarItem* item = control->GetItem();
    const bool unclick = item && item->UnclickAfterDoing();
    if (item) item->SetUnclickAfterDoing(false);
    // The action can destroy the item, so it is watched from before the call and its flag is
    // restored only if it still exists.
    TcxObjectLife itemLife(item);
    try {
        control->ExecuteAction(false);
    } catch (...) {
        // Restored before the exception goes on, or the item would keep the switched-off value
        // after a failed action.
        if (item && itemLife.Alive()) item->SetUnclickAfterDoing(unclick);
        throw;
    }
    if (item && itemLife.Alive()) item->SetUnclickAfterDoing(unclick);
}

// Selects this control, opens its menu and shows the tips of that menu, so that typing goes on one
// level deeper. If no menu opens, no new tips are shown.
void TdxBarButtonLikeControlAccessibilityHelper::NotifyUnselected() {
    if (dxBarNavigationController())
        dxBarNavigationController()->ChangeSelection(true, AsBarHelper(), dxBarNavigationController()->GetSelectedObject());
    // Changing the selection can do away with the control, so the owner is tested before the menu
    // is opened.
    if (!IsOwnerObjectLive() || !DropDownByKeyboard()) return;
    if (dxBarNavigationController())
        if (TCustomdxBarControl* menu = dxBarActiveControl)
            if (TdxBarAccessibilityHelper* helper = HelperOfBar(menu))
                dxBarNavigationController()->ShowKeyTips(helper->AsBarHelper(), L"");
}

// True for the two drop-down button styles, which makes ExecuteKeyTip open the menu instead of
// carrying out the action. Other buttons, and a helper without an owner, give false.
bool TdxBarButtonControlAccessibilityHelper::IsOnScrollingBar() {
    auto* button = IsOwnerObjectLive() ? dynamic_cast<TdxBarButton*>(GetItem()) : nullptr;
    return button && (button->ButtonStyle() == bsDropDown || button->ButtonStyle() == bsCheckedDropDown);
}

bool TdxBarButtonControlAccessibilityHelper::DropDownByKeyboard() {
    auto* control = static_cast<TdxBarButtonLikeControl*>(Control());
    control->DoDropDown(false);
    // Opening the menu can destroy the control. The owner is tested first so that the local
    // pointer is not used after that.
    return IsOwnerObjectLive() && control->GetSubMenuControl() != nullptr;
}

bool TdxBarSubItemControlAccessibilityHelper::DropDownByKeyboard() {
    auto* control = static_cast<TdxBarButtonLikeControl*>(Control());
    control->DoDropDown(true);
    return IsOwnerObjectLive() && control->GetSubMenuControl() != nullptr;
}

// The key tip of a control with its own window selects the control instead of carrying out an
// action. Keyboard mode ends first, and the object to unselect is whatever the controller still
// has selected after that, possibly none.
void TdxBarWinControlAccessibilityHelper::ExecuteKeyTip(TObject*) {
    EndKeyboardMode();
    MoveSelection(true, this, dxBarNavigationController() ? BarHelperOf(dxBarNavigationController()->GetSelectedObject()) : nullptr);
}

namespace {

// The helper classes that the owners' helper-class queries name.
const std::vector<TClass>& OwnedHelperClasses() {
    // Built on first use, so the class objects are not asked for while the program's static data
    // is still being set up. Registering and unregistering share this list; a helper class added
    // here is covered by both.
    static const std::vector<TClass> classes{
        TdxDockControlAccessibilityHelper::StaticClass(),
        TCustomdxBarControlAccessibilityHelper::StaticClass(),
        TdxBarControlAccessibilityHelper::StaticClass(),
        TdxBarControlMarkAccessibilityHelper::StaticClass(),
        TdxBarSubMenuControlAccessibilityHelper::StaticClass(),
        TdxBarCaptionButtonsAccessibilityHelper::StaticClass(),
        TdxBarCaptionButtonAccessibilityHelper::StaticClass(),
        TdxBarItemLinkAccessibilityHelper::StaticClass(),
        TdxBarItemControlAccessibilityHelper::StaticClass(),
        TdxBarButtonLikeControlAccessibilityHelper::StaticClass(),
        TdxBarButtonControlAccessibilityHelper::StaticClass(),
        TdxBarSubItemControlAccessibilityHelper::StaticClass(),
        TdxBarWinControlAccessibilityHelper::StaticClass(),
    };
    return classes;
}

}  // namespace

// Has to run before the owners look up their helper classes, and is matched by
// UnregisterBarAccessibilityHelpers, which goes through the same classes.
void RegisterBarAccessibilityHelpers() {
    for (TClass helperClass : OwnedHelperClasses()) dxBarRegisterAccessibilityHelperClass(helperClass);
}

void UnregisterBarAccessibilityHelpers() {
    for (TClass helperClass : OwnedHelperClasses()) dxBarUnregisterAccessibilityHelperClass(helperClass);
}
