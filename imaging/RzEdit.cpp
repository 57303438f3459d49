/*
 * Keeps the control's background and its hand-drawn frame in step with the control's state.
 * Dispatch is the hub: nearly every handled message goes to THotKey as well, and changes of focus,
 * mouse or enabled state end in ApplyStateColor, which picks the background. Colour changes made
 * from outside come back through CM_COLORCHANGED to FollowColor, while updatingColor_ marks the
 * control's own. The frame takes a second path: setters and state changes call RedrawFrame, which
 * asks for a non-client repaint, and WM_NCPAINT then leads to PaintFrame.
 */
#include "imaging/RzEdit.h"

#include "platform/controls/messages.h"
#include "platform/controls/themes.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"

// The canvas is made once and tied to this control; it gets a device context only for the length
// of PaintFrame.
TRzHotKeyEdit::TRzHotKeyEdit(TComponent* owner) : THotKey(owner), canvas_(std::make_unique<TControlCanvas>()) {
    SetHeight(21);
    canvas_->SetControl(this);
}

TRzHotKeyEdit::~TRzHotKeyEdit() {
    // The controller keeps a link to this control, so the link must go before the control does.
    if (frameController_) frameController_->UnlinkControl(this);
}

bool TRzHotKeyEdit::UsesVisualStyleFrame() {
    return framingPreference_ == fpXPThemes && ThemeServices()->ThemesEnabled();
}

// ---------------------------------------------------------------------------
// State colours and the frame
// ---------------------------------------------------------------------------

void TRzHotKeyEdit::ApplyStateColor() {
    // While loading, the colours may be only partly read; Loaded calls this again once they are
    // complete.
    if (HasState(csLoading)) return;
    // The flag makes the CM_COLORCHANGED handler skip FollowColor. Without it a temporary focus or
    // disabled colour would be taken for the user's own and overwrite normalColor_.
    updatingColor_ = true;
    // The guard clears the flag even when SetColor throws; a flag left on would make later user
    // colours be ignored.
    const TScopeGuard done([&] { updatingColor_ = false; });
    // Disabled is tested first, so it wins over focus.
    if (!Enabled())
        SetColor(disabledColor_);
    else if (Focused())
        SetColor(focusColor_);
    else
        SetColor(normalColor_);
}

void TRzHotKeyEdit::TrackFrameState(bool viaMouse, bool inControl) {
    // Focus changes pass viaMouse false and leave mouseOver_ alone, so a control that loses the
    // focus under the mouse stays hot. PaintFrame reads the focus itself from Focused().
    if (viaMouse) mouseOver_ = inControl;
    if (frameHotTrack_) RedrawFrame();
    ApplyStateColor();
}

void TRzHotKeyEdit::RedrawFrame() {
    // Without a window there is no frame to repaint, and asking for Handle() would create one.
    if (!HandleAllocated()) return;
    const TRect client = ClientRect();
    InvalidateNonClientFrame(Handle(), &client);
}

// The user's colour changed: FocusColor goes along when it was the same.
void TRzHotKeyEdit::FollowColor() {
    // The comparison must come before normalColor_ is replaced. With both at clWindow, a change to
    // clYellow moves both; a FocusColor of clAqua would stay as it is.
    if (focusColor_ == normalColor_) focusColor_ = Color();
    normalColor_ = Color();
}

void TRzHotKeyEdit::PaintFrame() {
    // The window's device context covers the border too and has its origin at the window's corner,
    // which is why Width and Height are passed and not the client size.
    HDC dc = GetWindowDC(Handle());
    if (!dc) return;
    // Runs on each way out, also on an exception: the canvas lets go of the context before the
    // context is given back.
    const TScopeGuard release([&] {
        canvas_->SetHandle(nullptr);
        ReleaseDC(Handle(), dc);
    });
    canvas_->SetHandle(dc);
    // Either focus or the mouse is enough for the hot style and colour, and both count only with
    // frameHotTrack_ on.
    if (frameHotTrack_ && (Focused() || mouseOver_))
        StrokeControlFrame(canvas_.get(), Width(), Height(), frameHotStyle_, Color(), frameHotColor_, frameSides_);
    else
        StrokeControlFrame(canvas_.get(), Width(), Height(), frameStyle_, Color(), frameColor_, frameSides_);
}

void TRzHotKeyEdit::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_NCPAINT:
        // The inherited painting goes first, since it would otherwise cover the custom frame.
        THotKey::Dispatch(message);
        if (frameVisible_ && !UsesVisualStyleFrame()) {
            PaintFrame();
            message.Result = 0;
        }
        return;
    case CM_COLORCHANGED:
        THotKey::Dispatch(message);
        if (!updatingColor_) FollowColor();
        if (frameVisible_ && !UsesVisualStyleFrame()) RedrawFrame();
        return;
    case CM_PARENTCOLORCHANGED:
        THotKey::Dispatch(message);
        if (ParentColor()) FollowColor();
        if (frameVisible_ && !UsesVisualStyleFrame()) RedrawFrame();
        return;
    case CM_ENTER:
        TrackFrameState(false, true);
        THotKey::Dispatch(message);
        return;
    case CM_EXIT:
        THotKey::Dispatch(message);
        TrackFrameState(false, false);
        return;
    case CM_MOUSEENTER:
        THotKey::Dispatch(message);
        // A nonzero LParam that is not this control means the message concerns another control, so
        // the hot state must not change.
        if (message.LParam != 0 && message.LParam != reinterpret_cast<LPARAM>(this)) return;
        // The event runs before the state is updated: a handler that asks MouseOver() still gets
        // the old answer. Leaving works the same way.
        if (OnMouseEnter) OnMouseEnter(this);
        TrackFrameState(true, true);
        return;
    case CM_MOUSELEAVE:
        THotKey::Dispatch(message);
        if (message.LParam != 0 && message.LParam != reinterpret_cast<LPARAM>(this)) return;
        if (OnMouseLeave) OnMouseLeave(this);
        TrackFrameState(true, false);
        return;
    case CM_ENABLEDCHANGED:
        THotKey::Dispatch(message);
        ApplyStateColor();
        return;
    case WM_SIZE:
        THotKey::Dispatch(message);
        // The frame is drawn to the full width and height, so after a change of size the old one
        // no longer fits.
        if (frameVisible_ && !UsesVisualStyleFrame()) RedrawFrame();
        return;
    default: break;
    }
    THotKey::Dispatch(message);
}

void TRzHotKeyEdit::Loaded() {
    // The inherited call comes first because it ends the loading state, during which
    // ApplyStateColor does nothing.
    THotKey::Loaded();
    ApplyStateColor();
    TrackFrameState(false, false);
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

void TRzHotKeyEdit::SetDisabledColor(TColor value) {
    disabledColor_ = value;
    // The background changes at once only if the control is in the state this colour belongs to;
    // otherwise the value waits for the next state change.
    if (!Enabled()) ApplyStateColor();
}

void TRzHotKeyEdit::SetFocusColor(TColor value) {
    focusColor_ = value;
    if (Focused()) ApplyStateColor();
}

namespace {

// Returns whether the value differed, so that the setters below redraw only on a real change.
template <typename T>
bool Store(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}

}  // namespace

void TRzHotKeyEdit::SetFrameColor(TColor v) {
    if (Store(frameColor_, v)) RedrawFrame();
}
void TRzHotKeyEdit::SetFrameHotColor(TColor v) {
    if (Store(frameHotColor_, v)) RedrawFrame();
}
void TRzHotKeyEdit::SetFrameHotStyle(TFrameStyle v) {
    if (Store(frameHotStyle_, v)) RedrawFrame();
}
void TRzHotKeyEdit::SetFrameSides(TSides v) {
    // Bits outside the four sides are dropped before the comparison, so 31 is stored as 15 and
    // equals sdAllSides.
    if (Store(frameSides_, v & sdAllSides)) RedrawFrame();
}
void TRzHotKeyEdit::SetFrameStyle(TFrameStyle v) {
    if (Store(frameStyle_, v)) RedrawFrame();
}

void TRzHotKeyEdit::SetFrameHotTrack(bool value) {
    if (!Store(frameHotTrack_, value)) return;
    if (value) {
        // Hot tracking needs a visible frame. Switching tracking off later does not hide it again.
        SetFrameVisible(true);
        // While loading, sides already read from the stream must survive, hence the check.
        if (!HasState(csLoading)) frameSides_ = sdAllSides;
    }
    RedrawFrame();
    Invalidate();
}

void TRzHotKeyEdit::SetFrameVisible(bool value) {
    if (!Store(frameVisible_, value)) return;
    // Ctl3D is set before the window is made again so that the new window gets it. Hiding the
    // frame leaves Ctl3D on.
    if (value) SetCtl3D(true);
    if (HandleAllocated()) RecreateWnd();
}

void TRzHotKeyEdit::SetFramingPreference(TFramingPreference value) {
    // Store stands first in the condition so that the value is kept for either preference.
    if (Store(framingPreference_, value) && value == fpCustomFraming) RedrawFrame();
}

void TRzHotKeyEdit::SetFrameController(TRzFrameController* value) {
    if (frameController_ == value) return;
    // The old controller is released completely before the pointer changes. The link lets the
    // controller reach this control; the free notification tells this control when the controller
    // is destroyed.
    if (frameController_) {
        frameController_->UnlinkControl(this);
        frameController_->RemoveFreeNotification(this);
    }
    frameController_ = value;
    if (frameController_) {
        frameController_->LinkControl(this);
        frameController_->FreeNotification(this);
    }
}

void TRzHotKeyEdit::Notification(TComponent* component, TOperation operation) {
    THotKey::Notification(component, operation);
    // Clears the pointer to a controller being destroyed, which the destructor and Governed would
    // otherwise still use.
    if (operation == opRemove && component == frameController_) frameController_ = nullptr;
}

void TRzHotKeyEdit::DefinePublishedProperties(TFiler& filer) {
    THotKey::DefinePublishedProperties(filer);
    // The three helpers copy the accessors into the callbacks. Reading goes through the setters,
    // so their side effects apply, and stored decides whether a value is written.
    auto colour = [&](const wchar_t* name, auto get, auto set, bool stored) {
        filer.DefineProperty(
            name, [set](TReader& r) { set(static_cast<TColor>(r.ReadInteger())); },
            [get](TWriter& w) { w.WriteInteger(static_cast<std::int32_t>(get())); }, stored);
    };
    auto boolean = [&](const wchar_t* name, auto get, auto set, bool stored) {
        filer.DefineProperty(
            name, [set](TReader& r) { set(r.ReadBoolean()); }, [get](TWriter& w) { w.WriteBoolean(get()); }, stored);
    };
    auto style = [&](const wchar_t* name, auto get, auto set, bool stored) {
        filer.DefineProperty(
            name, [set](TReader& r) { set(static_cast<TFrameStyle>(r.ReadEnum(FrameStyleIdents))); },
            [get](TWriter& w) { w.WriteEnum(get(), FrameStyleIdents); }, stored);
    };
    // Governed values are left out, as the controller supplies them. The constants compared here
    // must match the field initialisers in the class, or a skipped value would load as something
    // else. A disabled control shows DisabledColor, so its Color is not written.
    colour(
        L"Color", [this] { return Color(); }, [this](TColor v) { SetColor(v); },
        !Governed(fcpColor) && Enabled() && Color() != clWindow);
    colour(
        L"DisabledColor", [this] { return disabledColor_; }, [this](TColor v) { SetDisabledColor(v); },
        !Governed(fcpDisabledColor) && disabledColor_ != clBtnFace);
    // Left out when it looks the same as Color: on loading, FollowColor then carries it along with
    // Color, which is defined before it.
    colour(
        L"FocusColor", [this] { return focusColor_; }, [this](TColor v) { SetFocusColor(v); },
        !Governed(fcpFocusColor) && ColorToRGB(focusColor_) != ColorToRGB(Color()));
    colour(
        L"FrameColor", [this] { return frameColor_; }, [this](TColor v) { SetFrameColor(v); },
        !Governed(fcpFrameColor) && frameColor_ != clBtnShadow);
    filer.DefineProperty(
        L"FrameControllerNotifications",
        [this](TReader& r) { SetFrameControllerNotifications(r.ReadSet(FrameControllerPropertyNames)); },
        [this](TWriter& w) { w.WriteSet(frameControllerNotifications_, FrameControllerPropertyNames); },
        frameControllerNotifications_ != fccAll);
    colour(
        L"FrameHotColor", [this] { return frameHotColor_; }, [this](TColor v) { SetFrameHotColor(v); },
        !Governed(fcpFrameHotColor) && frameHotColor_ != clBtnShadow);
    boolean(
        L"FrameHotTrack", [this] { return frameHotTrack_; }, [this](bool v) { SetFrameHotTrack(v); },
        !Governed(fcpFrameHotTrack) && frameHotTrack_);
    style(
        L"FrameHotStyle", [this] { return frameHotStyle_; }, [this](TFrameStyle v) { SetFrameHotStyle(v); },
        !Governed(fcpFrameHotStyle) && frameHotStyle_ != fsFlatBold);
    filer.DefineProperty(
        L"FrameSides", [this](TReader& r) { SetFrameSides(r.ReadSet(SideNames)); },
        [this](TWriter& w) { w.WriteSet(frameSides_, SideNames); },
        !Governed(fcpFrameSides) && frameSides_ != sdAllSides);
    style(
        L"FrameStyle", [this] { return frameStyle_; }, [this](TFrameStyle v) { SetFrameStyle(v); },
        !Governed(fcpFrameStyle) && frameStyle_ != fsFlat);
    boolean(
        L"FrameVisible", [this] { return frameVisible_; }, [this](bool v) { SetFrameVisible(v); },
        !Governed(fcpFrameVisible) && frameVisible_);
    filer.DefineProperty(
        L"FramingPreference",
        [this](TReader& r) { SetFramingPreference(static_cast<TFramingPreference>(r.ReadEnum(FramingPreferenceNames))); },
        [this](TWriter& w) { w.WriteEnum(framingPreference_, FramingPreferenceNames); },
        !Governed(fcpFramingPreference) && framingPreference_ != fpXPThemes);
}

void TRzHotKeyEdit::DefineProperties(TFiler& filer) {
    THotKey::DefineProperties(filer);
    // These callbacks set the fields directly, so hot tracking read this way neither shows the
    // frame nor resets the sides, unlike SetFrameHotTrack.
    DefineOldFrameProperties(
        filer, [this](bool v) { frameHotTrack_ = v; }, [this](TFrameStyle v) { frameStyle_ = v; },
        [this](TFrameStyle v) { frameHotStyle_ = v; });
}
