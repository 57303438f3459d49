// The drag and drop of links, items and groups inside a navigation bar: the
// one application-wide record of what is being dragged and where it would
// land, and the class-library drag object whose cursor follows it. Window
// thread only; at most one drag runs at a time.
#pragma once

#include "platform/controls/dragdrop.h"

class TdxCustomNavBar;
class TdxNavBarGroup;
class TdxNavBarItem;
class TdxNavBarItemLink;

// What is dragged (a group caption, a link, or an item) and the drop target
// under the source bar's last mouse point. Made when a drag starts, freed by
// the bar when it ends (TdxCustomNavBar::EndInternalDrag).
class TdxNavBarDragObject : public TObject {
    AE_CLASS(TdxNavBarDragObject, TObject)
public:
    TdxNavBarDragObject(TdxCustomNavBar* navBar, TdxNavBarGroup* sourceGroup, TdxNavBarItemLink* sourceLink,
                        TdxNavBarItem* sourceItem);

    TdxCustomNavBar* SourceNavBar() const { return sourceNavBar_; }
    TdxNavBarGroup* SourceGroup() const { return sourceGroup_; }
    TdxNavBarItemLink* SourceLink() const { return sourceLink_; }
    TdxNavBarItem* SourceItem() const { return sourceItem_; }
    // The group the drop would land in, the links after and before the
    // insertion point, and the insertion index among the group's links (-1
    // with no group under the point).
    TdxNavBarGroup* TargetGroup() const { return targetGroup_; }
    TdxNavBarItemLink* TargetLinkAfter() const { return targetLinkAfter_; }
    TdxNavBarItemLink* TargetLinkBefore() const { return targetLinkBefore_; }
    int TargetIndex() const { return targetIndex_; }

    // The source item; else, while Ctrl is down, the source link's item (the
    // drop then copies the link); else nullptr. Follows the key during the
    // drag.
    TdxNavBarItem* DraggedItem() const;
    // The targets at the source bar's LastMousePoint: for a group, the group
    // whose caption (else items area) holds it; for a link or item, the drop
    // position of the view info.
    virtual void UpdateTargets();
    // A group or link that goes is let go of wherever it is held (a link of
    // a group that goes as well).
    void Forget(TdxNavBarGroup* group);
    void Forget(TdxNavBarItemLink* link);

private:
    TdxCustomNavBar* sourceNavBar_;
    TdxNavBarGroup* sourceGroup_;
    TdxNavBarItemLink* sourceLink_;
    TdxNavBarItem* sourceItem_;
    TdxNavBarGroup* targetGroup_ = nullptr;
    TdxNavBarItemLink* targetLinkAfter_ = nullptr;
    TdxNavBarItemLink* targetLinkBefore_ = nullptr;
    int targetIndex_ = -1;
};

// The drag in progress, nullptr between drags.
TdxNavBarDragObject* dxNavBarDragObject();
void SetdxNavBarDragObject(TdxNavBarDragObject* value);

// The per-drag object the class library sees: over a bar that accepts, that
// bar's copy cursor while an item is dragged (Ctrl held), else its drag
// cursor; otherwise the class library's.
class TdxDragObject : public TDragControlObject {
    AE_CLASS(TdxDragObject, TDragControlObject)
public:
    using TDragControlObject::TDragControlObject;
    TCursor GetDragCursor(bool accepted, int x, int y) override;
};
