// Drag and drop between controls: the drag objects that carry a drag, and
// CancelDrag.
//
// A drag starts with TControl::BeginDrag (or a press on a control whose
// DragMode is dmAutomatic). The control's OnStartDrag may supply a drag
// object; without one the library makes a TDragControlObjectEx for the
// control. While the mouse moves, the control under it is told with
// DragOver (OnDragOver: dsDragEnter, dsDragMove, dsDragLeave) and the
// cursor shows whether it accepts; releasing the button over an accepting
// target drops (DragDrop, OnDragDrop). Either way the drag object is told
// Finished, which for control drag objects runs the source's OnEndDrag
// (target nullptr when nothing accepted). Esc or a lost capture cancels.
#pragma once

#include "platform/controls/controls.h"

// What is being dragged.
class TDragObject : public TObject {
    AE_CLASS(TDragObject, TObject)
public:
    // The cursor over a target that accepts (accepted) or refuses; the
    // point is in the target's client coordinates. crDrag / crNoDrop here.
    virtual TCursor GetDragCursor(bool accepted, int x, int y);
    // The drag ended: on target at (x, y) when accepted, else target is
    // nullptr. Nothing here.
    virtual void Finished(TObject* target, int x, int y, bool accepted);
    // What targets see as the source of the drag: this object here.
    virtual TObject* Source() { return this; }
    // The pictures shown under the cursor while the drag runs, with the
    // image and hot spot set by their SetDragImage: none here. Shown over
    // controls whose style has csDisplayDragImage, hidden over others.
    virtual TDragImageList* GetDragImages() { return nullptr; }

    // The screen point of the mouse now.
    TPoint DragPos() const { return dragPos_; }
    // The control under the mouse (nullptr when none).
    TControl* DragTarget() const { return dragTarget_; }
    bool Dropped() const { return dropped_; }
    bool Cancelling() const { return cancelling_; }

private:
    friend struct DragDriver;
    TPoint dragPos_{};
    TControl* dragTarget_ = nullptr;
    bool dropped_ = false;
    bool cancelling_ = false;
};

// A drag of a control: targets see the control as the source, and the end
// of the drag runs the control's DoEndDrag (OnEndDrag).
class TBaseDragControlObject : public TDragObject {
    AE_CLASS(TBaseDragControlObject, TDragObject)
public:
    explicit TBaseDragControlObject(TControl* control) : control_(control) {}
    TControl* Control() const { return control_; }
    TObject* Source() override { return control_; }
    // The control's GetDragImages.
    TDragImageList* GetDragImages() override { return control_->GetDragImages(); }
    // A refused drop tells the control DragCanceled; then EndDrag.
    void Finished(TObject* target, int x, int y, bool accepted) override;

protected:
    virtual void EndDrag(TObject* target, int x, int y);

private:
    TControl* control_;
};

// The control's DragCursor over an accepting target.
class TDragControlObject : public TBaseDragControlObject {
    AE_CLASS(TDragControlObject, TBaseDragControlObject)
public:
    using TBaseDragControlObject::TBaseDragControlObject;
    TCursor GetDragCursor(bool accepted, int x, int y) override;
};

// The drag object the library makes when OnStartDrag supplies none; the
// library frees it when the drag ends.
class TDragControlObjectEx : public TDragControlObject {
    AE_CLASS(TDragControlObjectEx, TDragControlObject)
public:
    using TDragControlObject::TDragControlObject;
};

// Cancels the drag that is running (or, called from OnStartDrag, the one
// being started).
void CancelDrag();
// The drag object of the drag that is running, or nullptr.
TDragObject* CurrentDragObject();
