// The drag and drop of links, items and groups inside a navigation bar: the
// application's drag object, the class-library drag object, and the bar's
// side of a drag (its start, the drag-over and drop handling, the two
// timers' drag duties and its end).
#include "ui/navbar/model/dxNavBarDragObject.h"

#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarCustomization.h"
#include "ui/navbar/model/dxNavBarViewInfo.h"
#include "ui/navbar/model/dxNavBarController.h"

#include "ui/foundation/messages/cxTimers.h"

#include "platform/rtl/scopeguard.h"

#include <cstdlib>

namespace {
// One record serves every bar in the process, so while it is set, IsDragging answers true for each
// of them, not just for the bar the drag began in.
TdxNavBarDragObject* navBarDragObject = nullptr;

// A press must be left by more than this in X or in Y before a drag starts.
constexpr int DragStartDistance = 3;
}  // namespace

TdxNavBarDragObject* dxNavBarDragObject() { return navBarDragObject; }

// Stores the pointer without freeing the one it replaces. EndInternalDrag therefore deletes the
// record first, and DoStartDrag makes a new one only when none is set.
void SetdxNavBarDragObject(TdxNavBarDragObject* value) { navBarDragObject = value; }

// ---------------------------------------------------------------------------
// TdxNavBarDragObject
// ---------------------------------------------------------------------------

TdxNavBarDragObject::TdxNavBarDragObject(TdxCustomNavBar* navBar, TdxNavBarGroup* sourceGroup,
                                         TdxNavBarItemLink* sourceLink, TdxNavBarItem* sourceItem)
    : sourceNavBar_(navBar), sourceGroup_(sourceGroup), sourceLink_(sourceLink), sourceItem_(sourceItem) {}

TdxNavBarItem* TdxNavBarDragObject::DraggedItem() const {
    if (sourceItem_) return sourceItem_;
    // GetKeyState is negative while the key is down. The key is read again at each call, so one
    // drag can switch between move and copy from one query to the next.
    if (sourceLink_ && GetKeyState(VK_CONTROL) < 0) return sourceLink_->Item();
    return nullptr;
}

// Works from the bar's stored mouse point and takes no coordinates, so a caller must set
// lastMousePoint_ first, as DragOver and DragDrop do.
void TdxNavBarDragObject::UpdateTargets() {
    TdxNavBarViewInfo* viewInfo = sourceNavBar_->ViewInfo();
    const TPoint p = sourceNavBar_->LastMousePoint();
    if (sourceGroup_) {
        targetGroup_ = viewInfo->GetGroupAtCaptionPos(p);
        if (!targetGroup_) targetGroup_ = viewInfo->GetGroupAtItemsPos(p);
        // A dragged group takes the target group's place: the insertion
        // index is that group's index, -1 without a target.
        targetIndex_ = targetGroup_ ? targetGroup_->GetIndex() : -1;
        return;
    }
    // With no source left, for instance after Forget has cleared the dragged link, the targets
    // stay as they were.
    if (!sourceLink_ && !DraggedItem()) return;
    targetIndex_ = viewInfo->GetLinksAtDragPosition(p, targetGroup_, targetLinkAfter_, targetLinkBefore_);
}

// Must run while the group's links are still alive, because the held links are asked for their
// Group() to see whether they leave too.
void TdxNavBarDragObject::Forget(TdxNavBarGroup* group) {
    if (sourceGroup_ == group) sourceGroup_ = nullptr;
    if (targetGroup_ == group) {
        targetGroup_ = nullptr;
        targetIndex_ = -1;
    }
    // The group's links leave with it without a word of their own.
    if (sourceLink_ && sourceLink_->Group() == group) sourceLink_ = nullptr;
    if (targetLinkAfter_ && targetLinkAfter_->Group() == group) targetLinkAfter_ = nullptr;
    if (targetLinkBefore_ && targetLinkBefore_->Group() == group) targetLinkBefore_ = nullptr;
}

// Only the pointers to the link are dropped. The target group and index stay until the next
// UpdateTargets works them out again.
void TdxNavBarDragObject::Forget(TdxNavBarItemLink* link) {
    if (sourceLink_ == link) sourceLink_ = nullptr;
    if (targetLinkAfter_ == link) targetLinkAfter_ = nullptr;
    if (targetLinkBefore_ == link) targetLinkBefore_ = nullptr;
}

// ---------------------------------------------------------------------------
// TdxDragObject
// ---------------------------------------------------------------------------

TCursor TdxDragObject::GetDragCursor(bool accepted, int x, int y) {
    TControl* target = DragTarget();
    // The cursor comes from the bar under the pointer, which need not be the bar the drag started
    // in. The class check is what makes the cast below valid.
    if (accepted && target && target->InheritsFrom(TdxCustomNavBar::StaticClass())) {
        auto* navBar = static_cast<TdxCustomNavBar*>(target);
        TdxNavBarDragObject* dragObject = dxNavBarDragObject();
        return dragObject && dragObject->DraggedItem() ? navBar->DragCopyCursor() : navBar->DragCursor();
    }
    return TDragControlObject::GetDragCursor(accepted, x, y);
}

// ---------------------------------------------------------------------------
// TdxCustomNavBar: the queries
// ---------------------------------------------------------------------------

bool TdxCustomNavBar::IsDragging() const { return dxNavBarDragObject() || internalDragStarted_; }

namespace {
// A value of the drag in progress, or otherwise without one.
template <class T>
T OfDragObject(T (TdxNavBarDragObject::*get)() const, T otherwise) {
    TdxNavBarDragObject* dragObject = dxNavBarDragObject();
    return dragObject ? (dragObject->*get)() : otherwise;
}
}  // namespace

TdxNavBarGroup* TdxCustomNavBar::DraggedGroup() const {
    // Before a record exists this gives the group the bar holds as a possible drag source. Once
    // one exists its answer counts, even when that is nullptr.
    return OfDragObject(&TdxNavBarDragObject::SourceGroup, dragSourceGroup_);
}

TdxNavBarItemLink* TdxCustomNavBar::DraggedLink() const {
    return OfDragObject(&TdxNavBarDragObject::SourceLink, dragSourceLink_);
}

TdxNavBarItem* TdxCustomNavBar::DraggedItem() const {
    // The template argument is spelled out because nullptr alone would deduce a type that
    // conflicts with the getter's result.
    return OfDragObject<TdxNavBarItem*>(&TdxNavBarDragObject::DraggedItem, nullptr);
}

TdxNavBarGroup* TdxCustomNavBar::DropTargetGroup() const {
    return OfDragObject<TdxNavBarGroup*>(&TdxNavBarDragObject::TargetGroup, nullptr);
}

TdxNavBarItemLink* TdxCustomNavBar::DropTargetLinkAfter() const {
    return OfDragObject<TdxNavBarItemLink*>(&TdxNavBarDragObject::TargetLinkAfter, nullptr);
}

TdxNavBarItemLink* TdxCustomNavBar::DropTargetLinkBefore() const {
    return OfDragObject<TdxNavBarItemLink*>(&TdxNavBarDragObject::TargetLinkBefore, nullptr);
}

int TdxCustomNavBar::DropTargetIndex() const { return OfDragObject(&TdxNavBarDragObject::TargetIndex, -1); }

bool TdxCustomNavBar::CanStartDragAt(int x, int y) const {
    if (IsDragging()) return false;
    // A disabled link cannot start a drag, but a pressed group caption is judged separately and
    // needs no link.
    const bool armed = (AllowDragGroup() && dragSourceGroup_) ||
                       (AllowDragLink() && dragSourceLink_ && dragSourceLink_->IsItemEnabled());
    // After a press at (10, 10), a move to (13, 13) is still a click, since 3 is not more than 3;
    // (14, 10) starts the drag, as one axis is enough.
    return armed && (std::abs(x - mouseDownPoint_.x) > DragStartDistance ||
                     std::abs(y - mouseDownPoint_.y) > DragStartDistance);
}

// ---------------------------------------------------------------------------
// TdxCustomNavBar: the drag
// ---------------------------------------------------------------------------

void TdxCustomNavBar::DoStartDrag(TDragObject*& dragObject) {
    // A record that is already set is kept, so a drag prepared elsewhere with its own source is
    // not overwritten by this bar's press.
    if (!dxNavBarDragObject())
        SetdxNavBarDragObject(new TdxNavBarDragObject(this, dragSourceGroup_, dragSourceLink_, nullptr));
    dragControlObject_ = new TdxDragObject(this);
    dragObject = dragControlObject_;
    HotTrackLink(nullptr);
    HotTrackGroup(nullptr);
    TcxControl::DoStartDrag(dragObject);
    // The start may have refused the object (and freed it) or put another in
    // its place: only the one handed on is this bar's to free.
    if (dragObject != dragControlObject_) dragControlObject_ = nullptr;
    // A refused start leaves nullptr here. The record is released at once, so that IsDragging does
    // not go on answering true for a drag that never ran.
    if (!dragObject) EndInternalDrag();
}

void TdxCustomNavBar::DropPress() {
    if (pressedGroup_) {
        pressedGroup_ = nullptr;
        RequestLayout(lcRepaint);
    }
    if (pressedLink_) {
        pressedLink_ = nullptr;
        RequestLayout(lcRepaint);
    }
}

// A drag that leaves the bar leaves no point behind, as the mouse does when
// it leaves: the targets go and the insertion mark is painted away.
void TdxCustomNavBar::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
    accept = false;
    // The point has to be stored before UpdateTargets below, which reads it from the bar.
    lastMousePoint_ = state == dsDragLeave ? TPoint{-1, -1} : TPoint{x, y};
    topScrollButtonPressed_ = false;
    bottomScrollButtonPressed_ = false;
    DropPress();
    TdxNavBarViewInfo* viewInfo = ViewInfo();
    if (viewInfo->IsTopScrollButtonVisible() || viewInfo->IsBottomScrollButtonVisible()) InvalidateScrollButtons();
    if (TdxNavBarDragObject* dragObject = dxNavBarDragObject()) {
        dragObject->UpdateTargets();
        // The item is tried before the link because with Ctrl down both are set for a dragged
        // link, and the copy must win over the move.
        if (TdxNavBarItem* item = DraggedItem(); item && AllowDropLink())
            DragItemOver(item, accept);
        else if (TdxNavBarItemLink* link = DraggedLink(); link && AllowDropLink())
            DragLinkOver(link, accept);
        else if (TdxNavBarGroup* group = DraggedGroup(); group && AllowDropGroup())
            DragGroupOver(group, accept);
    }
    // The handler runs last, when accept already holds the bar's own verdict.
    if (OnDragOver) OnDragOver(this, source, x, y, state, accept);
}

// Shared by links and items. A null link means that an item is dragged, which switches off the
// test against the link's own neighbours.
void TdxCustomNavBar::DragLinkOrItemOver(TdxNavBarItemLink* link, bool& accept) {
    accept = true;
    TdxNavBarViewInfo* viewInfo = ViewInfo();
    // Over a scroll button the drag stays accepted and the timer is started, without asking for a
    // drop target.
    if (viewInfo->IsPtTopScrollButton(lastMousePoint_) || viewInfo->IsPtBottomScrollButton(lastMousePoint_)) {
        scrollTimer_->SetEnabled(true);
        return;
    }
    if (TdxNavBarGroup* group = viewInfo->GetGroupAtCaptionPos(lastMousePoint_)) {
        // Switching the timer off and on starts its wait afresh, so the group opens only after the
        // drag has rested on the caption.
        groupActivationTimer_->SetEnabled(false);
        dragHoverGroup_ = group;
        groupActivationTimer_->SetEnabled(true);
    }
    // A link next to the insertion point would end up where it already is. With links A, B, C and
    // B dragged, the gaps on both sides of B are refused.
    accept = DropTargetGroup() != nullptr &&
             (!link || (link != DropTargetLinkAfter() && link != DropTargetLinkBefore()));
    RequestLayout(lcRepaint);
}

void TdxCustomNavBar::DragLinkOver(TdxNavBarItemLink* link, bool& accept) { DragLinkOrItemOver(link, accept); }

void TdxCustomNavBar::DragItemOver(TdxNavBarItem* /*item*/, bool& accept) { DragLinkOrItemOver(nullptr, accept); }

void TdxCustomNavBar::DragGroupOver(TdxNavBarGroup* group, bool& accept) {
    // A group dropped on itself would not move, so it is refused.
    accept = DropTargetGroup() != nullptr && DropTargetGroup() != group;
    RequestLayout(lcRepaint);
}

void TdxCustomNavBar::GroupActivationTimerTick() {
    // The timer fires once per wait; the next drag-over on a caption arms it again.
    groupActivationTimer_->SetEnabled(false);
    TdxNavBarViewInfo* viewInfo = ViewInfo();
    TdxNavBarGroup* group = viewInfo->GetGroupAtCaptionPos(lastMousePoint_);
    // The pointer may have moved since the timer was armed, so the group opens only if its caption
    // is still under the last point.
    if (group && group == dragHoverGroup_) viewInfo->ExpandGroup(group);
}

void TdxCustomNavBar::DragDrop(TObject* source, int x, int y) {
    DropPress();
    lastMousePoint_ = TPoint{x, y};
    TdxNavBarViewInfo* viewInfo = ViewInfo();
    hotTrackedLink_ = viewInfo->GetLinkAtSelectedPos(lastMousePoint_);
    hotTrackedGroup_ = viewInfo->GetGroupAtCaptionPos(lastMousePoint_);
    // Handlers reached from the drop may destroy the bar. This object outlives them on the stack
    // and tells whether members may still be touched.
    const TcxObjectLife life(this);
    if (TdxNavBarDragObject* dragObject = dxNavBarDragObject()) {
        // The drop point can differ from that of the last drag-over, so the targets are worked out
        // again before they are used.
        dragObject->UpdateTargets();
        if (TdxNavBarItem* item = DraggedItem(); item && AllowDropLink())
            DropItem(item);
        else if (TdxNavBarItemLink* link = DraggedLink(); link && AllowDropLink())
            DropLink(link);
        else if (TdxNavBarGroup* group = DraggedGroup(); group && AllowDropGroup())
            DropGroup(group);
    }
    if (!life.Alive()) return;
    // Declared after life, so it runs before life goes, and also when the inherited call raises.
    // It asks again because that call may itself free the bar.
    const TScopeGuard end([this, &life] {
        if (life.Alive()) EndInternalDrag();
    });
    TcxControl::DragDrop(source, x, y);
}

void TdxCustomNavBar::DropItem(TdxNavBarItem* item) {
    TdxNavBarGroup* group = DropTargetGroup();
    if (!group) return;
    const int index = DropTargetIndex();
    TdxNavBarItemLink* link = group->CreateLink(item);
    // With an index of -1 the new link stays where CreateLink put it.
    if (index >= 0) link->SetIndex(index);
}

void TdxCustomNavBar::DropLink(TdxNavBarItemLink* link) {
    TdxNavBarGroup* target = DropTargetGroup();
    int index = DropTargetIndex();
    if (!target || index < 0) return;
    TdxNavBarGroup* source = link->Group();
    // The insertion index counts the dragged link itself. With links A, B, C, D and A dropped
    // between B and C, index 2 becomes 1, giving B, A, C, D.
    if (target == source && link->Index() < index) --index;
    if (target == source) {
        link->SetIndex(index);
        return;
    }
    // The selection is an index, and taking a link out shifts those behind it, so it is cleared
    // before the link leaves.
    if (source) source->SetSelectedLinkIndex(-1);
    // A move between groups makes a new link to the same item and then removes the old one.
    // Pointers to the old link must not be used after that.
    TdxNavBarItemLink* newLink = target->CreateLink(link->Item());
    newLink->SetIndex(index);
    if (source) source->RemoveLink(link->Index());
}

void TdxCustomNavBar::DropGroup(TdxNavBarGroup* group) {
    if (TdxNavBarGroup* target = DropTargetGroup()) group->SetIndex(target->GetIndex());
}

void TdxCustomNavBar::DoEndDrag(TObject* target, int x, int y) {
    // The drag ends on every path, also when OnEndDrag raises.
    const TScopeGuard end([this, target, x, y] {
        // The customization is told first, while the record still exists and can be asked what was
        // dragged.
        if (customization_) customization_->ProcessEndDrag(target, x, y);
        // The member is cleared before the object is deleted, so code reached from the destructor
        // cannot find a dangling pointer.
        delete std::exchange(dragControlObject_, nullptr);
        EndInternalDrag();
    });
    TcxControl::DoEndDrag(target, x, y);
}

// Can run twice for one drag, from DragDrop and again from DoEndDrag. Each step must therefore be
// harmless when repeated, as deleting a null record is.
void TdxCustomNavBar::EndInternalDrag() {
    delete dxNavBarDragObject();
    SetdxNavBarDragObject(nullptr);
    internalDragStarted_ = false;
    SetDragMode(dmManual);
    dragSourceGroup_ = nullptr;
    dragSourceLink_ = nullptr;
    groupActivationTimer_->SetEnabled(false);
    dragHoverGroup_ = nullptr;
    // Comes last, when IsDragging already answers false. It is skipped for a bar being destroyed
    // or without a window handle.
    if (!IsDestroying() && HandleAllocated()) Controller()->UpdateHotTrackAtCursor(0);
}
