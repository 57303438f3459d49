// Dragging commands in customizing mode: one drag of an item link off a
// toolbar or a menu, or of an item from the command list, from the press to
// the release. The drag runs its own message loop with the mouse captured,
// finds the bar window and the link under the pointer, shows an insertion
// mark and a cursor for what a release would do, and on the release
// inserts, moves, copies or deletes links, or moves a link's group start.
//
// Every manager owns one (TdxBarManager::DragInfo); TdxBarManager::DragItem
// runs it. Window thread only.
#pragma once

#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"

#include <windows.h>

#include <cstdint>

class TCustomListBox;
class TCustomdxBarControl;
class TcxObjectLink;
class TdxBarItem;
class TdxBarItemLink;
class TdxBarManager;

// What a release would do.
enum TdxBarDropKind : std::uint8_t {
    dkNone = 0,      // no drag: the cursor of the start
    dkRemove = 1,    // no target: the dragged link is deleted
    dkRegroup = 2,   // over the dragged link itself: its group start may change
    dkCategory = 3,  // over the category list of the Customize dialog
    dkCopy = 4,      // a copy is inserted (Ctrl, or an item from the command list)
    dkMove = 5,      // the dragged link moves
    dkRefused = 6,   // over a bar whose links may not hold the item (a menu
                     // dragged into itself): the no-drop cursor, and a
                     // release changes nothing
};

class TdxBarDragInfo : public TObject {
    AE_CLASS(TdxBarDragInfo, TObject)
public:
    explicit TdxBarDragInfo(TdxBarManager* manager);
    ~TdxBarDragInfo() override;

    // Takes the mouse for a drag of item (and link, nil for an item from
    // the command list).
    void BeginDrag(TdxBarItem* item, TdxBarItemLink* link);
    // The loop: until the release, Esc, the loss of the capture or WM_QUIT
    // (which is posted again).
    void Track();
    // Gives the mouse back and clears the drag, whatever ended it.
    void EndDrag();

    TdxBarManager* BarManager() const { return manager_; }
    TdxBarItem* Item() const { return item_; }
    TdxBarItemLink* Link() const { return link_; }
    TdxBarDropKind DropKind() const { return dropKind_; }
    TdxBarItemLink* TargetLink() const { return targetLink_; }
    TCustomdxBarControl* TargetBarControl() const;
    bool TargetAtStart() const { return targetAtStart_; }
    bool TargetInGroupGap() const { return targetInGroupGap_; }
    // The target window's links may not hold the dragged item.
    bool TargetRefusesItem() const { return targetRefusesItem_; }
    bool MarkVisible() const { return markVisible_; }
    bool MarkAtStart() const { return markAtStart_; }
    bool MarkAcrossBar() const { return markAcrossBar_; }
    const TRect& MarkRect() const { return markRect_; }
    HWND CaptureWindow() const { return captureWindow_; }
    // A menu window that closed while its links held the dragged link
    // leaves its window here; it goes when the drag ends.
    void SetDetachedMenuWindow(HWND wnd) { detachedMenuWindow_ = wnd; }
    HWND DetachedMenuWindow() const { return detachedMenuWindow_; }

    // A target link with a control, or a target window that shows no link;
    // never a window whose links refuse the item.
    bool HasDropTarget();
    // Ctrl is down, or an item (no link) is dragged.
    bool IsCopying();
    // A move to the target would leave the layout as it is.
    bool IsNoMove();
    // The Customize dialog's category list while an item (no link) is
    // dragged at design time; nil otherwise.
    TCustomListBox* CategoryListBox();

private:
    void SetDropKind(TdxBarDropKind value);
    void SetTargetLink(TdxBarItemLink* value);
    void SetTargetFlags(bool atStart, bool inGroupGap, bool vertical);
    void SetTargetBarControl(TCustomdxBarControl* bar);
    void UpdateTarget(const TPoint& screenPoint);
    void UpdateFeedback();
    void MouseMoved();
    void ShowInsertMark(bool visible);
    void DrawInsertMark();
    TCustomdxBarControl* MarkBarControl() const;
    void Drop();
    void DeleteDraggedLink();
    void ChangeBeginGroup();
    void ChangeCategory();
    // The pass of a move over the category list, or of one that left it;
    // true when the move ends there.
    bool MovedOverCategoryList(const TPoint& cursor);
    void InsertLink();
    // The shown link next to link in its collection, round the ends.
    static TdxBarItemLink* NeighbourLink(TdxBarItemLink* link, int step);
    TPoint CursorInLink(TdxBarItemLink* link);

    TdxBarManager* manager_;
    int updateLockCount_ = 0;
    bool updatePending_ = false;
    HWND captureWindow_ = nullptr;
    int savedCursor_ = 0;
    TPoint grabOffset_{};
    bool markVisible_ = false;
    TcxObjectLink* markBarControl_ = nullptr;
    bool markAtStart_ = false;
    TRect markRect_{};
    bool markAcrossBar_ = false;
    TdxBarItem* item_ = nullptr;
    TdxBarItemLink* link_ = nullptr;
    HWND detachedMenuWindow_ = nullptr;
    TdxBarDropKind dropKind_ = dkNone;
    bool targetAtStart_ = false;
    bool targetInGroupGap_ = false;
    bool targetVertical_ = false;
    bool targetRefusesItem_ = false;
    TcxObjectLink* targetBarControl_ = nullptr;
    TdxBarItemLink* targetLink_ = nullptr;
};
