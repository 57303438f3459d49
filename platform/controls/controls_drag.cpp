// Drag and drop of controls: one drag at a time, driven by a hidden window
// that holds the mouse capture while the drag runs.
#include "platform/controls/dragdrop.h"

#include "platform/controls/controls_detail.h"
#include "platform/controls/forms.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/scopeguard.h"

#include <cstdlib>
#include <memory>

// ---------------------------------------------------------------------------
// Drag objects
// ---------------------------------------------------------------------------

TCursor TDragObject::GetDragCursor(bool accepted, int, int) { return accepted ? crDrag : crNoDrop; }

// Does nothing here, so a drag object that needs no word of its end can leave it out. Done reaches
// it through Finish with the drop's outcome; Abandon never calls it.
void TDragObject::Finished(TObject*, int, int, bool) {}

// A refused or cancelled drag tells the control twice: first DragCanceled, then DoEndDrag by way
// of EndDrag. The driver passes a null target in that case, and x and y are then screen
// coordinates, not client ones.
void TBaseDragControlObject::Finished(TObject* target, int x, int y, bool accepted) {
    if (!accepted) control_->DragCanceled();
    EndDrag(target, x, y);
}

void TBaseDragControlObject::EndDrag(TObject* target, int x, int y) { control_->DoEndDrag(target, x, y); }

// The accepted cursor comes from the control being dragged, so each source can show its own;
// refusal looks the same for all of them.
TCursor TDragControlObject::GetDragCursor(bool accepted, int, int) {
    return accepted ? Control()->DragCursor() : crNoDrop;
}

// ---------------------------------------------------------------------------
// The drag driver
// ---------------------------------------------------------------------------

// Hears of the end of the drag's source and target.
class TDragWatcher : public TComponent {
public:
    TDragWatcher() : TComponent(nullptr) {}
    ~TDragWatcher() override {
        // When one control is both source and target, this first call keeps its notification
        // because target still points at it; the second call then removes it.
        Watch(source, nullptr);
        Watch(target, nullptr);
        SetImages(nullptr);
    }
    void SetImages(TDragImageList* value) {
        if (images == value) return;
        if (images) images->RemoveFreeNotification(this);
        images = value;
        if (images) images->FreeNotification(this);
    }
    void SetTarget(TControl* value) { Watch(target, value); }
    void SetSource(TControl* value) { Watch(source, value); }

    TControl* source = nullptr;
    TControl* target = nullptr;
    TDragImageList* images = nullptr;  // the drag's pictures while they show

protected:
    // The tests are not exclusive: a control dragged over itself is both source and target, and
    // both pointers must go null.
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        if (operation != opRemove) return;
        if (component == source) source = nullptr;
        if (component == target) target = nullptr;
        if (component == images) images = nullptr;
    }

private:
    // Points slot at value; a control neither slot points at any more is
    // no longer watched.
    void Watch(TControl*& slot, TControl* value) {
        if (slot == value) return;
        TControl* old = slot;
        // The slot changes before the test below, which has to see the new state. With source A
        // and target A, SetTarget(B) leaves A watched, since source still points at it; a later
        // SetSource(nullptr) lets it go.
        slot = value;
        if (value) value->FreeNotification(this);
        if (old && old != source && old != target) old->RemoveFreeNotification(this);
    }
};

// A non-null object means a drag is running. Begin sets it, mouse messages to the capture window
// lead through MouseMoved to DragTo, and either Done or Abandon ends the drag and resets the
// state. The controls are reached through the watcher, so that one freed halfway reads as nullptr.
struct DragDriver {
    TDragObject* object = nullptr;
    // True when the driver made the drag object itself and must delete it; an object supplied by
    // the start handler stays its supplier's.
    bool autoFree = false;
    std::unique_ptr<TDragWatcher> watcher;
    HWND captureWindow = nullptr;
    TPoint startPos{};
    int threshold = 0;
    bool active = false;    // the mouse has moved far enough (or the drag began at once)
    bool accepted = false;  // the target under the mouse accepts
    // Set while Done or Abandon runs. Releasing the capture sends WM_CAPTURECHANGED, which calls
    // Done again; this flag makes that inner call return at once.
    bool finishing = false;
    bool imageShown = false;  // the drag image is not hidden
    bool cancelStart = false;  // CancelDrag was called while the drag was starting
    // The control whose DoStartDrag is running. No object exists yet at that point, so a cancel
    // can only be noted in cancelStart.
    TControl* starting = nullptr;

    static DragDriver& Get() {
        static DragDriver driver;
        return driver;
    }

    static LRESULT CALLBACK CaptureProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
        DragDriver& d = Get();
        try {
            switch (msg) {
                case WM_MOUSEMOVE: d.MouseMoved(); return 0;
                case WM_LBUTTONUP:
                // Letting the button go before the threshold was passed gives Done(false), so a
                // plain click never drops anything.
                case WM_RBUTTONUP: d.Done(d.active); return 0;
                case WM_CAPTURECHANGED:
                    // Another window taking the capture cancels the drag, because no further mouse
                    // messages would arrive here.
                    if (reinterpret_cast<HWND>(lParam) != window) d.Done(false);
                    return 0;
                default: break;
            }
        } catch (...) {
            Application->HandleException(nullptr);
            return 0;
        }
        return DefWindowProcW(window, msg, wParam, lParam);
    }

    HWND MakeCaptureWindow() {
        // Runs once per process and keeps its answer: a registration that failed is not tried
        // again, and later calls raise too.
        static const bool registered = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = &CaptureProc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"AeDragCapture";
            return RegisterClassW(&wc) != 0;
        }();
        if (!registered) RaiseLastOSError();
        // Created without WS_VISIBLE and with no size; it exists only to own the capture.
        HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, L"AeDragCapture", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        if (!window) RaiseLastOSError();
        return window;
    }

    bool SendDrag(TControl* target, TDragMessage message, TPoint pos) {
        // The record lives on this stack frame, so a receiver may use it only while the message is
        // being handled.
        ae_detail::TDragRec rec{pos, object, target};
        return target->Perform(CM_DRAG, message, reinterpret_cast<LPARAM>(&rec)) != 0;
    }

    void Begin(TControl* control, bool immediate, int threshold_) {
        // A second drag is refused both while one runs and while a start handler is still
        // deciding, which also stops a handler from starting a drag inside itself.
        if (object || starting) return;
        starting = control;
        cancelStart = false;
        TDragObject* supplied = nullptr;
        {
            // Clears starting also when the start handler raises; otherwise each later Begin would
            // be refused.
            const TScopeGuard started([&] { starting = nullptr; });
            control->DoStartDrag(supplied);
        }
        // The handler may have called CancelDrag, or the control may have gone away through
        // CancelDragOf, so control must not be touched before this test.
        if (cancelStart) return;
        autoFree = supplied == nullptr;
        object = supplied ? supplied : new TDragControlObjectEx(control);
        watcher = std::make_unique<TDragWatcher>();
        watcher->SetSource(control);
        // Taken after the start handler, so time spent there, with the mouse moving, does not
        // count towards the threshold.
        startPos = Mouse->CursorPos();
        threshold = threshold_;
        active = immediate;
        accepted = false;
        captureWindow = MakeCaptureWindow();
        SetCapture(captureWindow);
        BeginImage();
        // An immediate drag speaks to the control under the mouse at once; otherwise the first
        // DragTo waits until the mouse has moved far enough.
        if (immediate) DragTo(startPos);
    }

    void MouseMoved() {
        if (!object) return;
        TPoint pos = Mouse->CursorPos();
        if (!active) {
            // Moving far enough along one axis is sufficient. With a threshold of 5 and a start at
            // (100, 100), (104, 103) still waits while (105, 100) starts the drag. Once active,
            // the distance is not tested again, so moving back does not stop it.
            if (std::abs(pos.x - startPos.x) < threshold && std::abs(pos.y - startPos.y) < threshold) return;
            active = true;
        }
        DragTo(pos);
    }

    // One step of the drag: finds the control under pos, tells the targets, then brings picture
    // and cursor in line with the answer. Also called without a mouse move, when Ctrl or Shift
    // changes.
    void DragTo(TPoint pos) {
        object->dragPos_ = pos;
        TControl* target = FindDragTarget(pos, false);
        if (target != watcher->target) {
            // The old target hears the leave before the new one hears the enter, so that no two
            // controls believe they are under the mouse together.
            if (TControl* old = watcher->target) SendDrag(old, dmDragLeave, pos);
            watcher->SetTarget(target);
            // Without a target nothing is sent and accepted becomes false; it stays so until a
            // target is entered.
            accepted = target && SendDrag(target, dmDragEnter, pos);
        } else if (target) {
            accepted = SendDrag(target, dmDragMove, pos);
        }
        // Read again because a handler may have freed the control; the watcher has then set its
        // pointer to nullptr.
        target = watcher->target;
        object->dragTarget_ = target;
        MoveImage(target, pos);
        TPoint local = target ? target->ScreenToClient(pos) : pos;
        ::SetCursor(Screen->Cursors(object->GetDragCursor(accepted && target, local.x, local.y)));
    }

    // Ends the drag: dropped on the target when drop and it accepts.
    void Done(bool drop) {
        // Makes the call harmless when no drag runs, and when the handlers or the capture release
        // below lead back here.
        if (!object || finishing) return;
        finishing = true;
        HWND window = std::exchange(captureWindow, nullptr);
        if (GetCapture() == window) ReleaseCapture();
        DestroyWindow(window);
        // Must come before the watcher is moved away, since it finds the pictures there. It also
        // takes them off the screen before a drop handler can paint or open a window.
        EndImage();
        TDragObject* dragObject = object;
        bool freeIt = autoFree;
        // The local watcher keeps listening while handlers run. From here DragControl gives
        // nullptr, though DragActive stays true until Reset.
        std::unique_ptr<TDragWatcher> watch = std::move(watcher);
        TPoint pos = Mouse->CursorPos();
        TControl* target = watch->target;
        // A drop needs all four: the caller asks for it, the threshold was passed, the last answer
        // was yes, and a target is still there. Anything else makes the target hear a leave
        // instead.
        bool accepting = drop && active && accepted && target;
        dragObject->dragPos_ = pos;
        dragObject->cancelling_ = !accepting;
        // A drop that fails still ends the drag, without a target.
        TScopeGuard endFailed([&] {
            Reset();
            Finish(dragObject, freeIt, nullptr, pos, false);
        });
        if (target) {
            if (accepting) {
                // Set before the message, so the drop handler already sees it.
                dragObject->dropped_ = true;
                SendDrag(target, dmDragDrop, pos);
            } else {
                SendDrag(target, dmDragLeave, pos);
            }
        }
        endFailed.Dismiss();
        // The drop may have freed the target.
        target = watch->target;
        accepting = accepting && target;
        // Comes before Finish so that the end handler finds no drag running and may begin a new
        // one; Finish works from the local copies alone.
        Reset();
        Finish(dragObject, freeIt, accepting ? target : nullptr, pos, accepting);
    }

    void Finish(TDragObject* dragObject, bool freeIt, TControl* target, TPoint pos, bool accepting) {
        ::SetCursor(Screen->Cursors(Screen->Cursor()));
        TPoint local = target ? target->ScreenToClient(pos) : pos;
        // Deletes the driver's own object after Finished has returned, and also when it raises.
        const TScopeGuard free([&] {
            if (freeIt) delete dragObject;
        });
        dragObject->Finished(target, local.x, local.y, accepting);
    }

    // The drag object's pictures, from the start of the drag over the
    // desktop in screen coordinates; a list without images shows nothing.
    void BeginImage() {
        TDragImageList* images = object->GetDragImages();
        if (!images || images->Count() == 0) return;
        TPoint pos = Mouse->CursorPos();
        if (!images->BeginDrag(GetDesktopWindow(), pos.x, pos.y)) return;
        // Recorded only once BeginDrag has succeeded, so EndImage calls EndDrag just for pictures
        // that were really started.
        watcher->SetImages(images);
        imageShown = true;
    }

    // Shown over targets that display drag images, hidden over others, and
    // moved with the cursor.
    void MoveImage(TControl* target, TPoint pos) {
        TDragImageList* images = watcher->images;
        if (!images) return;
        bool show = target && (target->ControlStyle() & csDisplayDragImage);
        // The list is told only when the state changes, not at every mouse move.
        if (show != imageShown) {
            imageShown = show;
            if (show)
                images->ShowDragImage();
            else
                images->HideDragImage();
        }
        // Done while hidden too, so the picture's position keeps up with the cursor.
        images->DragMove(pos.x, pos.y);
    }

    void EndImage() {
        if (!watcher) return;
        if (TDragImageList* images = watcher->images) {
            watcher->SetImages(nullptr);
            images->EndDrag();
        }
        imageShown = false;
    }

    // Leaves the capture window, the watcher and the pictures alone; Done and Abandon deal with
    // those before calling this.
    void Reset() {
        object = nullptr;
        autoFree = false;
        active = false;
        accepted = false;
        finishing = false;
    }

    // The source goes away: the drag ends without telling it.
    void Abandon() {
        HWND window = std::exchange(captureWindow, nullptr);
        finishing = true;
        if (GetCapture() == window) ReleaseCapture();
        DestroyWindow(window);
        EndImage();
        // The object must still exist here, because the message carries a pointer to it; it is
        // deleted only afterwards.
        if (watcher && watcher->target) SendDrag(watcher->target, dmDragLeave, Mouse->CursorPos());
        if (autoFree) delete object;
        watcher.reset();
        Reset();
    }
};

// ---------------------------------------------------------------------------
// Entry points
// ---------------------------------------------------------------------------

void CancelDrag() {
    DragDriver& d = DragDriver::Get();
    // While a drag is starting, object is still null and the Done below returns at once, so the
    // flag is what makes Begin stop.
    if (d.starting) d.cancelStart = true;
    d.Done(false);
}

TDragObject* CurrentDragObject() { return DragDriver::Get().object; }

namespace ae_detail {

// True from the moment Begin has its object, even if the mouse has not yet passed the threshold.
bool DragActive() { return DragDriver::Get().object != nullptr; }

TControl* DragControl() {
    DragDriver& d = DragDriver::Get();
    return d.watcher ? d.watcher->source : nullptr;
}

bool DragKeyMessage(const MSG& msg) {
    DragDriver& d = DragDriver::Get();
    if (!d.object) return false;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
        d.Done(false);
        return true;
    }
    // Ctrl and Shift may change what the target accepts.
    if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && (msg.wParam == VK_CONTROL || msg.wParam == VK_SHIFT) &&
        d.active)
        d.DragTo(Mouse->CursorPos());
    return false;
}

// Concerns the source only. A target that goes away is handled by the watcher, and the drag
// continues without it.
void CancelDragOf(TControl* control) {
    DragDriver& d = DragDriver::Get();
    if (d.starting == control) d.cancelStart = true;
    if (d.object && d.watcher && d.watcher->source == control) d.Abandon();
}

}  // namespace ae_detail

// ---------------------------------------------------------------------------
// TControl's side of dragging
// ---------------------------------------------------------------------------

void TControl::BeginDrag(bool immediate, int threshold) {
    // A negative threshold stands for the mouse's general DragThreshold; zero is kept as given.
    if (ae_detail::DragActive()) return;
    DragDriver::Get().Begin(this, immediate, threshold < 0 ? Mouse->DragThreshold() : threshold);
}

void TControl::EndDrag(bool drop) {
    // Only the source can end its drag this way. Passing true is a request: Done still cancels
    // when the target does not accept or the drag is not yet active.
    if (Dragging()) DragDriver::Get().Done(drop);
}

bool TControl::Dragging() const { return ae_detail::DragActive() && ae_detail::DragControl() == this; }

void TControl::DoStartDrag(TDragObject*& dragObject) {
    // The handler may put its own object into dragObject; left at nullptr, it makes Begin create
    // and own one.
    if (OnStartDrag) OnStartDrag(this, dragObject);
}

void TControl::DoEndDrag(TObject* target, int x, int y) {
    if (OnEndDrag) OnEndDrag(this, target, x, y);
}

void TControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
    accept = false;
    if (OnDragOver) {
        // With a handler the answer starts as yes, so an empty handler accepts and one that
        // refuses must clear it. Without a handler the control refuses.
        accept = true;
        OnDragOver(this, source, x, y, state, accept);
    }
}

void TControl::DragDrop(TObject* source, int x, int y) {
    if (OnDragDrop) OnDragDrop(this, source, x, y);
}

// The receiving end of SendDrag: unpacks the record, turns the screen point into client
// coordinates and calls DragOver or DragDrop.
void TControl::HandleDragMessage(TMessage& message) {
    auto* rec = reinterpret_cast<ae_detail::TDragRec*>(message.LParam);
    TObject* source = rec->Source ? rec->Source->Source() : nullptr;
    TPoint p = ScreenToClient(rec->Pos);
    switch (message.WParam) {
        case dmDragEnter:
        case dmDragLeave:
        case dmDragMove: {
            TDragState state = message.WParam == dmDragEnter   ? dsDragEnter
                               : message.WParam == dmDragLeave ? dsDragLeave
                                                               : dsDragMove;
            bool accept = false;
            DragOver(source, p.x, p.y, state, accept);
            // SendDrag reads any non-zero Result as acceptance. For a leave the driver ignores it.
            message.Result = accept ? 1 : 0;
            break;
        }
        case dmDragDrop: DragDrop(source, p.x, p.y); break;
        case dmFindTarget: message.Result = reinterpret_cast<LRESULT>(this); break;
        default: break;
    }
}
