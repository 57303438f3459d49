// The library's side of the class library's dragging between controls: the
// drag object a TcxControl makes for itself and the class of its drag
// images.
//
// A TcxControl dragged with BeginDrag makes a drag object of its
// GetDragObjectClass (TcxDragControlObject here) when OnStartDrag supplied
// none. That object shows the copy cursor (slot 2100, "CX_DRAGCOPYCURSOR")
// over an accepting target while the control answers IsCopyDragDrop (Ctrl
// held), and frees itself when the drag has ended. The drag itself (the
// capture, the search for targets, the cursor, the drop) stays the class
// library's.
//
// Window thread only.
#pragma once

#include "platform/controls/controls.h"
#include "platform/controls/dragdrop.h"
#include "platform/graphics/imglist.h"

// The cursor slot shown while a drag copies ("CX_DRAGCOPYCURSOR").
inline constexpr TCursor crcxDragCopy = 2100;

// The drag object of a TcxControl's class-library drag. It lives for one
// drag: Finished frees it. Descendants that a control makes through its
// GetDragObjectClass declare the (TControl*) virtual constructor too.
class TcxDragControlObject : public TDragControlObject {
    AE_CLASS(TcxDragControlObject, TDragControlObject)
    AE_CONSTRUCTORS(TcxDragControlObject, TConstructorArgs<TControl*>)
public:
    explicit TcxDragControlObject(TControl* control) : TDragControlObject(control) {}

    // crcxDragCopy over an accepting target while the control, a
    // TcxControl, answers IsCopyDragDrop; otherwise the class library's.
    TCursor GetDragCursor(bool accepted, int x, int y) override;
    // The class library's end of the drag (the control's DoEndDrag), then
    // the object frees itself, also when that end raised.
    void Finished(TObject* target, int x, int y, bool accepted) override;
};

// The class of a TcxControl's drag images; the class library's list as it
// is.
class TcxDragImageList : public TDragImageList {
    AE_CLASS(TcxDragImageList, TDragImageList)
public:
    using TDragImageList::TDragImageList;
};
