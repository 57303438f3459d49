// The class library's dragging of a TcxControl: its drag object, its drag
// images and the control's operations that make and free them.
#include "ui/foundation/controls/cxControlDrag.h"

#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/controls/cxControlBase.h"

#include "platform/graphics/graphics.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"

// ---------------------------------------------------------------------------
// TcxDragControlObject
// ---------------------------------------------------------------------------

TCursor TcxDragControlObject::GetDragCursor(bool accepted, int x, int y) {
    if (accepted) {
        // The object can be made for a plain TControl, so the class is checked before the cast; a
        // null control, another class or a plain move falls through to the inherited cursor.
        TControl* control = Control();
        if (control && control->InheritsFrom(TcxControl::StaticClass()) &&
            static_cast<TcxControl*>(control)->IsCopyDragDrop())
            return crcxDragCopy;
    }
    return TDragControlObject::GetDragCursor(accepted, x, y);
}

void TcxDragControlObject::Finished(TObject* target, int x, int y, bool accepted) {
    // Nothing else holds the object once the drag has ended: it goes also
    // when the control's end of the drag raises.
    const TScopeGuard freeSelf([this] { Free(); });
    TDragControlObject::Finished(target, x, y, accepted);
}

// ---------------------------------------------------------------------------
// TcxControl: the class library's dragging
// ---------------------------------------------------------------------------

void TcxControl::UpdateDragImageStyle() {
    // The flag is only added here: a control whose HasDragImages turns false keeps the style it
    // has.
    if (HasDragImages()) SetControlStyle(ControlStyle() | csDisplayDragImage);
}

TClass TcxControl::GetDragObjectClass() { return TcxDragControlObject::StaticClass(); }

TClass TcxControl::GetDragImagesClass() { return TcxDragImageList::StaticClass(); }

void TcxControl::DoStartDrag(TDragObject*& dragObject) {
    Update();
    TCustomControl::DoStartDrag(dragObject);
    // An object supplied by the inherited call is kept. With a null class dragObject stays null,
    // and CanStartDrag is asked with null.
    if (!dragObject)
        if (TClass objectClass = GetDragObjectClass())
            dragObject = objectClass->New<TDragObject, TControl*>(this);
    // A refusal also frees an object that the inherited call supplied. The parameter is a
    // reference, so the caller sees null and not a freed object.
    if (!CanStartDrag(dragObject)) {
        FreeAndNil(dragObject);
        CancelDrag();
    }
}

void TcxControl::DoEndDrag(TObject* target, int x, int y) {
    TCustomControl::DoEndDrag(target, x, y);
    // Dropping the list makes the next drag build it anew, with the size and picture of that
    // moment.
    dragImages_.reset();
}

TDragImageList* TcxControl::GetDragImages() {
    if (!HasDragImages()) return nullptr;
    if (!dragImages_) {
        // The list has no owner component, so until dragImages_ takes it, the failure path below
        // must free it itself.
        TComponent* list = GetDragImagesClass()->CreateComponent(nullptr);
        if (!list->InheritsFrom(TDragImageList::StaticClass())) {
            list->Free();
            throw EInvalidOperation(L"The drag images class of " + ClassName() + L" is no drag image list");
        }
        dragImages_.reset(static_cast<TDragImageList*>(list));
        InitDragImages(dragImages_.get());
    }
    return dragImages_->Count() > 0 ? dragImages_.get() : nullptr;
}

void TcxControl::InitDragImages(TDragImageList* list) {
    const TSize size = GetDragImagesSize();
    list->SetWidth(size.cx);
    list->SetHeight(size.cy);
    // A size of 0 x 20, say, adds no image; Count stays 0 and GetDragImages returns null.
    if (size.cx == 0 || size.cy == 0) return;
    TBitmap bitmap(size.cx, size.cy);
    {
        // The inner scope ends the canvas wrapper before AddMasked reads the bitmap.
        TcxCanvas canvas(bitmap.Canvas());
        DrawDragImage(&canvas, TRect{0, 0, size.cx, size.cy});
    }
    list->AddMasked(&bitmap, bitmap.TransparentColor());
}
