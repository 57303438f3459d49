// The kind of window a form has: a child window of a control or window, or
// a top-level one owned by its popup parent (else the main form); the
// monitor a form placed by the system appears on; translucent (layered)
// forms.
#include "platform/controls/forms.h"

#include "platform/rtl/binder.h"

namespace {

// The layered-window entry of user32 (missing on systems without layered
// windows, and through the binder's seam).
using FormSetLayeredAttributesProc = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);

const TRuntimeLibrary& LayeredWindowLibrary() {
    static TRuntimeLibrary library(L"user32.dll");
    return library;
}

DWORD FormExStyle(HWND window) { return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)); }

void SetFormExStyle(HWND window, DWORD exStyle) {
    SetWindowLongPtrW(window, GWL_EXSTYLE, static_cast<LONG_PTR>(exStyle));
}

}  // namespace

// ---------------------------------------------------------------------------
// Child or top-level
// ---------------------------------------------------------------------------

template <class F>
void TCustomForm::ChangeWindowKind(bool becomesChild, F change) {
    const bool kindChanges = becomesChild != IsChildForm();
    // A top-level window does not become a child window by a new parent
    // (nor back): its styles differ. It goes, and comes again of the new
    // kind.
    if (kindChanges && handle_) DestroyHandle();
    change();
    if (!kindChanges || handle_ || !Visible() || (ComponentState() & csDestroying)) return;
    if (!becomesChild) {
        HandleNeeded();
        ShowWindow(handle_, SW_SHOWNA);
    } else if (!Parent()) {
        // In a window of another kind; in a parent control the window comes
        // with the parent's.
        HandleNeeded();
    }
}

void TCustomForm::SetParent(TWinControl* value) {
    if (value == Parent()) return;
    ChangeWindowKind(value != nullptr || ParentWindow() != nullptr, [&] { TWinControl::SetParent(value); });
}

void TCustomForm::SetParentWindow(HWND value) {
    if (value == ParentWindow()) return;
    ChangeWindowKind(Parent() != nullptr || value != nullptr, [&] { TWinControl::SetParentWindow(value); });
}

// ---------------------------------------------------------------------------
// Owner
// ---------------------------------------------------------------------------

HWND TCustomForm::OwnerWindow() {
    if (popupParent_ && !(popupParent_->ComponentState() & csDestroying)) return popupParent_->Handle();
    TCustomForm* main = Application->MainForm();
    return main && main != this && main->HandleAllocated() ? main->handle_ : nullptr;
}

void TCustomForm::SetPopupParent(TCustomForm* value) {
    if (value == popupParent_) return;
    for (TCustomForm* f = value; f; f = f->popupParent_)
        if (f == this) throw EInvalidOperation(SCircularPopupParent);
    if (popupParent_) popupParent_->RemoveFreeNotification(this);
    popupParent_ = value;
    if (popupParent_) popupParent_->FreeNotification(this);
    RecreateWnd();
}

void TCustomForm::HandOverOwnedWindows(HWND newOwner) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* form = Screen->Forms(i);
        // (A form that would own itself, the main form, is owned by none.)
        if (form->popupParent_ == this && form->handle_ && !form->IsChildForm())
            SetWindowLongPtrW(form->handle_, GWLP_HWNDPARENT,
                              reinterpret_cast<LONG_PTR>(newOwner == form->handle_ ? nullptr : newOwner));
    }
}

// ---------------------------------------------------------------------------
// Monitor
// ---------------------------------------------------------------------------

void TCustomForm::MoveToDefaultMonitor() {
    if (defaultMonitor_ == dmDesktop || IsChildForm() || !handle_) return;
    if (position_ != poDefault && position_ != poDefaultPosOnly) return;
    auto monitorOf = [this](TCustomForm* form) -> TMonitor* {
        return form && form != this && form->HandleAllocated() ? Screen->MonitorFromWindow(form->handle_) : nullptr;
    };
    TMonitor* target = nullptr;
    switch (defaultMonitor_) {
        case dmPrimary: target = Screen->PrimaryMonitor(); break;
        case dmMainForm: target = monitorOf(Application->MainForm()); break;
        case dmActiveForm:
            target = monitorOf(Screen->ActiveForm());
            if (!target) target = monitorOf(Application->MainForm());
            break;
        case dmDesktop: break;
    }
    TMonitor* current = Screen->MonitorFromWindow(handle_);
    if (!target || !current || target->Handle() == current->Handle()) return;
    // The same place relative to the other monitor's corner.
    const TRect from = current->BoundsRect(), to = target->BoundsRect();
    SetBounds(Left() + to.left - from.left, Top() + to.top - from.top, Width(), Height());
}

// ---------------------------------------------------------------------------
// Translucency
// ---------------------------------------------------------------------------

void TCustomForm::SetAlphaBlend(bool value) {
    if (value == alphaBlend_) return;
    alphaBlend_ = value;
    ApplyAlphaBlend();
}

void TCustomForm::SetAlphaBlendValue(BYTE value) {
    if (value == alphaBlendValue_) return;
    alphaBlendValue_ = value;
    ApplyAlphaBlend();
}

void TCustomForm::ApplyAlphaBlend() {
    if (!handle_) return;
    const DWORD exStyle = FormExStyle(handle_);
    if (alphaBlend_) {
        auto setAttributes = LayeredWindowLibrary().Bind<FormSetLayeredAttributesProc>("SetLayeredWindowAttributes");
        if (!setAttributes) return;
        const bool added = !(exStyle & WS_EX_LAYERED);
        if (added) SetFormExStyle(handle_, exStyle | WS_EX_LAYERED);
        if (setAttributes(handle_, 0, alphaBlendValue_, LWA_ALPHA)) {
            layeredByAlphaBlend_ = layeredByAlphaBlend_ || added;
        } else if (added) {
            // A layered window without attributes would not be drawn at all.
            SetFormExStyle(handle_, exStyle);
        }
    } else if (layeredByAlphaBlend_) {
        layeredByAlphaBlend_ = false;
        SetFormExStyle(handle_, exStyle & ~static_cast<DWORD>(WS_EX_LAYERED));
        RedrawWindow(handle_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}
