/*
 * Gives visual controls their shared behaviour: bounds, anchors, stored properties, messages and
 * links to actions. A message enters through Perform and runs through windowProc_ to WndProc,
 * which adapts mouse input, then to Dispatch, which calls the event methods or DefaultHandler. The
 * bound setters meet in SetBounds, which applies the constraints and lets BoundsChanged renew the
 * anchor rules and ask the parent to align. Font, colour, reading direction and hint display each
 * have a flag for following the parent, and a CM_PARENT message copies the parent's value. While
 * csLoading is set, anchor rules and auto-sizing are held back.
 */
#include "platform/controls/controls.h"

#include "platform/controls/controls_detail.h"
#include "platform/controls/dragdrop.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"

#include <algorithm>
#include <functional>

// ---------------------------------------------------------------------------
// Input helpers
// ---------------------------------------------------------------------------

TShiftState KeyboardStateToShiftState() {
    // GetKeyState sets the high bit of its 16-bit result while a key is down, so a held key reads
    // as a negative number.
    TShiftState shift = 0;
    if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    return shift;
}

// Alt comes from bit 29 of the message's own data, which Windows sets when Alt was down for that
// keystroke. Shift and Ctrl have no such bit and are read from the key state.
TShiftState KeyDataToShiftState(LPARAM keyData) {
    TShiftState shift = 0;
    if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
    if (keyData & (1 << 29)) shift |= ssAlt;
    return shift;
}

// The MK_ flags of a mouse message carry no Alt key, so that one is asked from the key state.
TShiftState MouseKeysToShiftState(WPARAM keys) {
    TShiftState shift = 0;
    if (keys & MK_SHIFT) shift |= ssShift;
    if (keys & MK_CONTROL) shift |= ssCtrl;
    if (keys & MK_LBUTTON) shift |= ssLeft;
    if (keys & MK_RBUTTON) shift |= ssRight;
    if (keys & MK_MBUTTON) shift |= ssMiddle;
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    return shift;
}

// The halves are read as signed, because positions left of or above the origin are negative. With
// 0x000AFFFB the low word FFFB gives x = -5 and the high word gives y = 10; read unsigned, x would
// be 65531.
TPoint MousePos(LPARAM lParam) {
    return TPoint{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// The reverse of MousePos. Only 16 bits for each coordinate survive: an x of 40000 would come back
// from MousePos as -25536.
LPARAM PointToLParam(TPoint point) {
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(point.x)), static_cast<WORD>(static_cast<short>(point.y)));
}

// ---------------------------------------------------------------------------
// TSizeConstraints
// ---------------------------------------------------------------------------

void TSizeConstraints::SetMinWidth(int value) {
    // Zero means no limit, and negative values become zero. The limit set last wins: with a
    // maximum of 100, a minimum of 150 raises the maximum to 150, so a set maximum never stays
    // below the minimum. A maximum of zero is left alone, since raising it would create a limit
    // nobody asked for.
    if (value < 0) value = 0;
    if (minWidth_ == value) return;
    minWidth_ = value;
    if (maxWidth_ > 0 && maxWidth_ < minWidth_) maxWidth_ = minWidth_;
    Changed();
}

void TSizeConstraints::SetMinHeight(int value) {
    if (value < 0) value = 0;
    if (minHeight_ == value) return;
    minHeight_ = value;
    if (maxHeight_ > 0 && maxHeight_ < minHeight_) maxHeight_ = minHeight_;
    Changed();
}

// Mirrors SetMinWidth: with a minimum of 150, a maximum of 100 lowers the minimum to 100. A
// maximum of zero lifts the limit and leaves the minimum as it is.
void TSizeConstraints::SetMaxWidth(int value) {
    if (value < 0) value = 0;
    if (maxWidth_ == value) return;
    maxWidth_ = value;
    if (maxWidth_ > 0 && minWidth_ > maxWidth_) minWidth_ = maxWidth_;
    Changed();
}

void TSizeConstraints::SetMaxHeight(int value) {
    if (value < 0) value = 0;
    if (maxHeight_ == value) return;
    maxHeight_ = value;
    if (maxHeight_ > 0 && minHeight_ > maxHeight_) minHeight_ = maxHeight_;
    Changed();
}

// Zero is the default, so only limits that are set get written. Reading goes through the setters,
// so each changed limit resizes the owning control at once.
void TSizeConstraints::DefinePublishedProperties(TFiler& filer) {
    TPersistent::DefinePublishedProperties(filer);
    filer.DefineProperty(
        L"MaxHeight", [this](TReader& r) { SetMaxHeight(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(maxHeight_); }, maxHeight_ != 0);
    filer.DefineProperty(
        L"MaxWidth", [this](TReader& r) { SetMaxWidth(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(maxWidth_); }, maxWidth_ != 0);
    filer.DefineProperty(
        L"MinHeight", [this](TReader& r) { SetMinHeight(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(minHeight_); }, minHeight_ != 0);
    filer.DefineProperty(
        L"MinWidth", [this](TReader& r) { SetMinWidth(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(minWidth_); }, minWidth_ != 0);
}

namespace {
// Brings a size within limits (0: none); a minimum wins over a smaller
// maximum.
void ApplySizeLimits(int& width, int& height, int minWidth, int minHeight, int maxWidth, int maxHeight) {
    // The maximum is applied first so that the minimum has the last word. Width 300 with a maximum
    // of 100 and a minimum of 200 goes to 100 and then to 200. The setters of TSizeConstraints
    // avoid such a pair, but ConstrainedResize can still produce one.
    if (maxWidth > 0 && width > maxWidth) width = maxWidth;
    if (minWidth > 0 && width < minWidth) width = minWidth;
    if (maxHeight > 0 && height > maxHeight) height = maxHeight;
    if (minHeight > 0 && height < minHeight) height = minHeight;
}
}  // namespace

void TSizeConstraints::Apply(int& width, int& height) const {
    ApplySizeLimits(width, height, minWidth_, minHeight_, maxWidth_, maxHeight_);
}

// Copies the fields directly instead of through the setters, so the control is resized once with
// the full set of limits and not after each one. The owning control and the OnChange handler stay
// those of the target. A null source, or one of another type, goes to the base class.
void TSizeConstraints::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TSizeConstraints*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    minWidth_ = other->minWidth_;
    minHeight_ = other->minHeight_;
    maxWidth_ = other->maxWidth_;
    maxHeight_ = other->maxHeight_;
    Changed();
}

void TSizeConstraints::Changed() {
    // Setting the bounds to their present values looks idle, but SetBounds applies the constraints
    // first, so a size that now breaks a limit is corrected here. If the size still fits,
    // SetBounds returns without effect.
    if (control_) control_->SetBounds(control_->Left(), control_->Top(), control_->Width(), control_->Height());
    if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// TControl: life and parent
// ---------------------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner), font_(std::make_unique<TFont>()) {
    // Perform calls this function object and not WndProc directly, so code that replaces it can
    // see a message first and pass it on to the previous one.
    windowProc_ = [this](TMessage& message) { WndProc(message); };
    // Changes made inside the font object reach the control only through this handler, which also
    // decides whether the control still follows its parent's font.
    font_->OnChange = [this](TObject* sender) { FontChanged(sender); };
}

TControl::~TControl() {
    // The link's OnChange handler captures this control, so the link goes before the other members
    // are torn down.
    actionLink_.reset();
    if (parent_) parent_->RemoveControl(this);
}

void TControl::BeforeDestruction() {
    TComponent::BeforeDestruction();
    // A drag and the mouse capture both refer to this control from outside, so they are ended
    // before it goes away. Capture is released only if this control holds it, which leaves another
    // control's capture in place.
    ae_detail::CancelDragOf(this);
    if (GetCaptureControl() == this) SetCaptureControl(nullptr);
    if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* value) {
    // The test for a control being its own parent comes before the removal, so the exception
    // leaves the old parent in place. A null value just takes the control out of its parent. The
    // field parent_ is not written here but left to RemoveControl and InsertControl.
    if (parent_ == value) return;
    if (value == this) throw EInvalidOperation(SControlParentSetToSelf);
    if (parent_) parent_->RemoveControl(this);
    if (value) value->InsertControl(this);
}

TComponent* TControl::GetParentComponent() { return parent_; }

void TControl::SetParentComponent(TComponent* value) {
    // A component that is not a TWinControl, or null, is ignored, and the control keeps the parent
    // it has.
    if (auto* parent = dynamic_cast<TWinControl*>(value)) SetParent(parent);
}

// The position is written in every case, while the size is written only if IsWidthStored and
// IsHeightStored say so. Reading uses the single setters, since they also record in scalingFlags_
// which bounds the form supplied.
void TControl::DefinePublishedProperties(TFiler& filer) {
    TComponent::DefinePublishedProperties(filer);
    filer.DefineProperty(
        L"Left", [this](TReader& r) { SetLeft(r.ReadInteger()); }, [this](TWriter& w) { w.WriteInteger(left_); },
        true);
    filer.DefineProperty(
        L"Top", [this](TReader& r) { SetTop(r.ReadInteger()); }, [this](TWriter& w) { w.WriteInteger(top_); }, true);
    filer.DefineProperty(
        L"Width", [this](TReader& r) { SetWidth(r.ReadInteger()); }, [this](TWriter& w) { w.WriteInteger(width_); },
        IsWidthStored());
    filer.DefineProperty(
        L"Height", [this](TReader& r) { SetHeight(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(height_); }, IsHeightStored());
}

namespace {
// The order has to follow the anchor bits, because the reader and writer get only this table to
// match names with the set.
const wchar_t* const AnchorKindNames[] = {L"akLeft", L"akTop", L"akRight", L"akBottom"};
}  // namespace

// Written only if the anchors differ from those the alignment implies. SetAlign replaces the
// anchors when the alignment changes, so stored anchors last only if they are read after Align.
void TControl::DefineAnchors(TFiler& filer) {
    filer.DefineProperty(
        L"Anchors", [this](TReader& r) { SetAnchors(r.ReadSet(AnchorKindNames)); },
        [this](TWriter& w) { w.WriteSet(anchors_, AnchorKindNames); }, anchors_ != AnchorsOfAlign(align_));
}

void TControl::DefineVisible(TFiler& filer) {
    filer.DefineProperty(
        L"Visible", [this](TReader& r) { SetVisible(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(visible_); }, !visible_);
}

void TControl::DefineEnabled(TFiler& filer) {
    filer.DefineProperty(
        L"Enabled", [this](TReader& r) { SetEnabled(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(enabled_); }, !enabled_);
}

namespace {
// ReadEnum returns a position in this table that is cast straight to TAlign, so the order must
// match the enumeration. The same holds for the two tables below.
const wchar_t* const AlignNames[] = {L"alNone", L"alTop", L"alBottom", L"alLeft", L"alRight", L"alClient", L"alCustom"};
const wchar_t* const BiDiModeNames[] = {L"bdLeftToRight", L"bdRightToLeft", L"bdRightToLeftNoAlign",
                                        L"bdRightToLeftReadingOnly"};
const wchar_t* const DragModeNames[] = {L"dmManual", L"dmAutomatic"};

// The value is captured when the property is declared, so the writer puts out the state of that
// moment. The setter is copied into the reader's function, so a temporary passed by the caller may
// end after the call.
void DefineBoolean(TFiler& filer, const wchar_t* name, bool value, bool stored, const std::function<void(bool)>& set) {
    filer.DefineProperty(
        name, [set](TReader& r) { set(r.ReadBoolean()); }, [value](TWriter& w) { w.WriteBoolean(value); }, stored);
}
}  // namespace

// The default alignment depends on the class, so the caller passes it in. An alignment equal to it
// is not written.
void TControl::DefineAlign(TFiler& filer, TAlign classAlign) {
    filer.DefineProperty(
        L"Align", [this](TReader& r) { SetAlign(static_cast<TAlign>(r.ReadEnum(AlignNames))); },
        [this](TWriter& w) { w.WriteEnum(align_, AlignNames); }, align_ != classAlign);
}

// The value doubles as the stored condition: only true is written, false being the default.
void TControl::DefineAutoSize(TFiler& filer) {
    DefineBoolean(filer, L"AutoSize", autoSize_, autoSize_, [this](bool v) { SetAutoSize(v); });
}

// A colour taken from the parent is not written, because reading it back through SetColor would
// clear parentColor_ and cut the control off from its parent.
void TControl::DefineColor(TFiler& filer, TColor classColor) {
    filer.DefineProperty(
        L"Color", [this](TReader& r) { SetColor(static_cast<TColor>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(static_cast<std::int32_t>(color_)); },
        !parentColor_ && color_ != classColor);
}

void TControl::DefineParentColor(TFiler& filer, bool classValue) {
    DefineBoolean(filer, L"ParentColor", parentColor_, parentColor_ != classValue,
                  [this](bool v) { SetParentColor(v); });
}

// The font's own properties follow the font's stored rules; declared to a
// reader always, so that a stored font reads into a control that follows
// its parent's now.
void TControl::DefineFont(TFiler& filer) {
    if (!parentFont_ || !filer.InheritsFrom(TWriter::StaticClass())) filer.DefineObjectProperty(L"Font", font_.get());
}

void TControl::DefineParentFont(TFiler& filer, bool classValue) {
    DefineBoolean(filer, L"ParentFont", parentFont_, parentFont_ != classValue, [this](bool v) { SetParentFont(v); });
}

// Written whenever the control does not follow its parent, even if the mode is an ordinary left to
// right. Leaving it out would lose the fact that the control chose its own mode.
void TControl::DefineBiDiMode(TFiler& filer) {
    filer.DefineProperty(
        L"BiDiMode", [this](TReader& r) { SetBiDiMode(static_cast<TBiDiMode>(r.ReadEnum(BiDiModeNames))); },
        [this](TWriter& w) { w.WriteEnum(biDiMode_, BiDiModeNames); }, !parentBiDiMode_);
}

void TControl::DefineParentBiDiMode(TFiler& filer) {
    DefineBoolean(filer, L"ParentBiDiMode", parentBiDiMode_, !parentBiDiMode_,
                  [this](bool v) { SetParentBiDiMode(v); });
}

// Depends on parentShowHint_ and not on the value, so a false that overrides a parent's true is
// written as well.
void TControl::DefineShowHint(TFiler& filer) {
    DefineBoolean(filer, L"ShowHint", showHint_, !parentShowHint_, [this](bool v) { SetShowHint(v); });
}

void TControl::DefineParentShowHint(TFiler& filer) {
    DefineBoolean(filer, L"ParentShowHint", parentShowHint_, !parentShowHint_,
                  [this](bool v) { SetParentShowHint(v); });
}

void TControl::DefineCaption(TFiler& filer) {
    // The text is fetched once through GetText, so a descendant that keeps it elsewhere and
    // answers the text messages is covered. The writer uses this copy.
    const std::wstring caption = GetText();
    filer.DefineProperty(
        L"Caption", [this](TReader& r) { SetText(r.ReadString()); }, [caption](TWriter& w) { w.WriteString(caption); },
        !caption.empty());
}

void TControl::DefineConstraints(TFiler& filer) { filer.DefineObjectProperty(L"Constraints", &constraints_); }

void TControl::DefinePopupMenu(TFiler& filer) {
    filer.DefineProperty(
        L"PopupMenu",
        [this](TReader& r) {
            // The menu is named by reference and handed to a callback once it is found, so nothing
            // here relies on it being there already. A component of another type is ignored.
            r.ReadComponentReference([this](TComponent* found) {
                if (auto* menu = dynamic_cast<TPopupMenu*>(found)) SetPopupMenu(menu);
            });
        },
        [this](TWriter& w) { w.WriteComponentReference(popupMenu_); }, popupMenu_ != nullptr);
}

void TControl::DefineDragCursor(TFiler& filer) {
    filer.DefineProperty(
        L"DragCursor", [this](TReader& r) { SetDragCursor(static_cast<TCursor>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(dragCursor_); }, dragCursor_ != crDrag);
}

void TControl::DefineDragMode(TFiler& filer) {
    filer.DefineProperty(
        L"DragMode", [this](TReader& r) { SetDragMode(static_cast<TDragMode>(r.ReadEnum(DragModeNames))); },
        [this](TWriter& w) { w.WriteEnum(dragMode_, DragModeNames); }, dragMode_ != dmManual);
}

void TControl::Loaded() {
    TComponent::Loaded();
    // UpdateAnchorRules does nothing while csLoading is set, so the bounds that were read become
    // the base for anchoring here, after the inherited Loaded.
    UpdateAnchorRules();
    // Passing true fills in only properties still at their defaults, so values stored for the
    // control itself win over those of the action.
    if (actionLink_ && actionLink_->Action()) ActionChange(actionLink_->Action(), true);
}

void TControl::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    // Cleared directly, since SetPopupMenu would call back into the menu that is just being
    // removed.
    if (popupMenu_ && component == popupMenu_) popupMenu_ = nullptr;
    if (actionLink_ && component == actionLink_->Action()) SetAction(nullptr);
}

// ---------------------------------------------------------------------------
// TControl: bounds and alignment
// ---------------------------------------------------------------------------

// A bound set while the control is being read is one the stored form set.
void TControl::SetLeft(int value) {
    SetBounds(value, top_, width_, height_);
    // Set even if SetBounds found nothing to change, so ChangeScale also scales a stored value
    // that happens to equal the default.
    if (ComponentState() & csReading) scalingFlags_ |= sfLeft;
}

void TControl::SetTop(int value) {
    SetBounds(left_, value, width_, height_);
    if (ComponentState() & csReading) scalingFlags_ |= sfTop;
}

void TControl::SetWidth(int value) {
    SetBounds(left_, top_, value, height_);
    if (ComponentState() & csReading) scalingFlags_ |= sfWidth;
}

void TControl::SetHeight(int value) {
    SetBounds(left_, top_, width_, value);
    if (ComponentState() & csReading) scalingFlags_ |= sfHeight;
}

// Hook for descendants: by default the limits stay as they are.
void TControl::ConstrainedResize(int&, int&, int&, int&) {}

void TControl::ApplyConstraints(int& width, int& height) {
    int minWidth = constraints_.MinWidth(), minHeight = constraints_.MinHeight();
    int maxWidth = constraints_.MaxWidth(), maxHeight = constraints_.MaxHeight();
    // The hook gets copies of the limits, so a descendant can tighten or loosen them for this one
    // resize without altering the stored constraints.
    ConstrainedResize(minWidth, minHeight, maxWidth, maxHeight);
    ApplySizeLimits(width, height, minWidth, minHeight, maxWidth, maxHeight);
}

// The constraints come before the comparison, so a request that ends at the present size does
// nothing. With a width of 100 and a maximum of 100, asking for 150 gives 100 again and causes no
// repaint or alignment.
void TControl::SetBounds(int left, int top, int width, int height) {
    ApplyConstraints(width, height);
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    bool sized = width != width_ || height != height_;
    // Marks the old area while the fields still describe it; BoundsChanged marks the new one. It
    // is passed as not opaque so that the background the control leaves behind is erased.
    if (!IsWindowed()) InvalidateControl(visible_, false);
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    BoundsChanged(sized);
}

void TControl::ChangeScale(int m, int d) {
    if (m != d && d != 0) {
        // While the form loads, only bounds that came from it are scaled; values set by code or by
        // default stay as they are. After loading, everything is scaled.
        const TScalingFlags flags = (ComponentState() & csLoading) ? scalingFlags_ : ScalingFlagsAll;
        const int x = flags & sfLeft ? MulDiv(left_, m, d) : left_;
        const int y = flags & sfTop ? MulDiv(top_, m, d) : top_;
        int w = width_, h = height_;
        // The far edge is scaled and the width taken from it, so neighbours that touch still touch
        // after rounding. At 3/2, left 11 and width 11 give x = 17 and an edge of 33, so the width
        // is 16. Scaling the width alone would give 17 and overlap a neighbour that moved from 22
        // to 33.
        if (flags & sfWidth) w = flags & sfLeft ? MulDiv(left_ + width_, m, d) - x : MulDiv(width_, m, d);
        if (flags & sfHeight) h = flags & sfTop ? MulDiv(top_ + height_, m, d) - y : MulDiv(height_, m, d);
        SetBounds(x, y, w, h);
        // The anchors measure from the scaled place, also where it came out
        // unchanged.
        UpdateAnchorRules();
        // Only a font of the control's own is scaled. One taken from the parent would otherwise be
        // cut loose, as FontChanged treats the new height as a change made to this control.
        if ((flags & sfFont) && !parentFont_) font_->SetHeight(MulDiv(font_->Height(), m, d));
    }
    // Cleared even if nothing was scaled, so a second call during loading does not scale the same
    // bounds again.
    scalingFlags_ = 0;
}

// Runs after the new bounds are in the fields. The anchor rules are renewed before the parent is
// asked to align, so alignment works from the new place. Children are realigned only when the size
// changed, because a plain move leaves their client area alone.
void TControl::BoundsChanged(bool sized) {
    UpdateAnchorRules();
    if (!IsWindowed()) InvalidateControl(visible_, (controlStyle_ & csOpaque) != 0);
    RequestAlign();
    if (sized) {
        // The cast relies on IsWindowed being true only for a TWinControl.
        if (IsWindowed()) static_cast<TWinControl*>(this)->Realign();
        // The resize event is held back during loading, when other parts of the form may not be
        // there yet.
        if (!(ComponentState() & csLoading)) Resize();
    }
}

void TControl::SetAlign(TAlign value) {
    if (align_ == value) return;
    // The old value tells whether the anchors came from an alignment. Going from alTop to alNone
    // brings back the default anchors, while going from alNone to alCustom keeps those set by
    // hand.
    TAlign old = align_;
    align_ = value;
    // An aligned control takes the anchors of its side.
    if (value != alNone && value != alCustom)
        anchors_ = AnchorsOfAlign(value);
    else if (old != alNone && old != alCustom)
        anchors_ = AnchorsDefault;
    RequestAlign();
}

// An aligned control is held on its own side and both neighbouring ones, so it stretches along its
// side; alClient is held on all four. DefineAnchors uses the same table to decide whether the
// anchors need storing.
TAnchors AnchorsOfAlign(TAlign align) {
    switch (align) {
        case alTop: return akLeft | akTop | akRight;
        case alBottom: return akLeft | akRight | akBottom;
        case alLeft: return akLeft | akTop | akBottom;
        case alRight: return akTop | akRight | akBottom;
        case alClient: return akLeft | akTop | akRight | akBottom;
        default: return AnchorsDefault;
    }
}

void TControl::SetAnchors(TAnchors value) {
    if (anchors_ == value) return;
    anchors_ = value;
    UpdateAnchorRules();
}

void TControl::SetAutoSize(bool value) {
    if (autoSize_ == value) return;
    autoSize_ = value;
    if (value) AdjustSize();
}

// Records the parent's client size and one number for each axis, which AnchorToParent later turns
// into a new place. What the number means depends on the anchors, so SetAnchors records it afresh.
// Because moves during alignment are left out, repeated resizing starts from the same base and
// rounding errors do not add up.
void TControl::UpdateAnchorRules() {
    if (!parent_ || (ComponentState() & (csLoading | csDestroying))) return;
    // Moves made by the parent's own alignment keep the rules.
    if (parent_->ControlState() & csAligning) return;
    TRect client = parent_->GetClientRect();
    originalParentSize_ = TPoint{client.right - client.left, client.bottom - client.top};
    auto rule = [](bool lowEdge, bool highEdge, int pos, int size) {
        if (lowEdge && highEdge) return size;  // stretches: the original size
        if (highEdge) return pos;              // follows the far edge: the original position
        if (lowEdge) return 0;
        return pos + size / 2;                 // neither: the original centre
    };
    anchorRules_.x = rule(anchors_ & akLeft, anchors_ & akRight, left_, width_);
    anchorRules_.y = rule(anchors_ & akTop, anchors_ & akBottom, top_, height_);
}

// Works out the place for the parent's present size from the recorded rules. Take a parent that
// grows from 200 to 260 and a control at 150, 40 wide. Held right only, it moves to 150 + 60 =
// 210. Held on both sides, it becomes 40 + 60 = 100 wide. Held on neither, its centre goes from
// 170 to 221, which puts it at 201. Held left only, it stays.
void TControl::AnchorToParent(int& left, int& top, int& width, int& height) {
    // Without a recorded parent size there is nothing to measure from, and the centre rule would
    // divide by zero, so the bounds stay as passed.
    if (!parent_ || originalParentSize_.x <= 0 || originalParentSize_.y <= 0) return;
    TRect client = parent_->GetClientRect();
    int dx = (client.right - client.left) - originalParentSize_.x;
    int dy = (client.bottom - client.top) - originalParentSize_.y;
    auto place = [](bool lowEdge, bool highEdge, int rule, int delta, int parentSize, int originalSize, int& pos,
                    int& size) {
        if (lowEdge && highEdge)
            size = rule + delta;
        else if (highEdge)
            pos = rule + delta;
        else if (!lowEdge)
            pos = MulDiv(rule, parentSize, originalSize) - size / 2;
    };
    place(anchors_ & akLeft, anchors_ & akRight, anchorRules_.x, dx, client.right - client.left,
          originalParentSize_.x, left, width);
    place(anchors_ & akTop, anchors_ & akBottom, anchorRules_.y, dy, client.bottom - client.top,
          originalParentSize_.y, top, height);
    // A parent that shrinks far enough makes a stretched size negative: 40 wide with 50 lost gives
    // -10. The rule still says 40, so the control gets its width back when the parent grows again.
    if (width < 0) width = 0;
    if (height < 0) height = 0;
}

void TControl::RequestAlign() {
    if (parent_) parent_->AlignControl(this);
}

// Does nothing during loading, where the text and font that decide the size may still be on their
// way.
void TControl::AdjustSize() {
    if (ComponentState() & csLoading) return;
    TPoint size = AutoSizeExtent();
    SetBounds(left_, top_, size.x, size.y);
}

// Accepts the size as it is, so AutoSize changes nothing until a descendant works out a size of
// its own.
bool TControl::CanAutoSize(int&, int&) { return true; }

TPoint TControl::AutoSizeExtent() {
    // CanAutoSize works on copies. If it changes them and then refuses, the changes are dropped
    // and the present size is returned.
    int width = width_, height = height_;
    if (autoSize_ && CanAutoSize(width, height)) return TPoint{width, height};
    return TPoint{width_, height_};
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

TRect TControl::GetClientRect() { return TRect{0, 0, width_, height_}; }

// Adds the control's position to the parent's client origin, and so on up the chain of parents.
// Without a parent there is no place on the screen, hence the exception.
TPoint TControl::GetClientOrigin() {
    if (!parent_) throw EInvalidOperation(SParentRequired, {Name()});
    TPoint origin = parent_->ClientOrigin();
    return TPoint{origin.x + left_, origin.y + top_};
}

// The client area here is the whole control, so both sizes are the same.
void TControl::SetClientSize(int width, int height) { SetBounds(left_, top_, width, height); }

TPoint TControl::ClientToScreen(TPoint point) {
    TPoint origin = ClientOrigin();
    return TPoint{point.x + origin.x, point.y + origin.y};
}

TPoint TControl::ScreenToClient(TPoint point) {
    TPoint origin = ClientOrigin();
    return TPoint{point.x - origin.x, point.y - origin.y};
}

// Adds up the offsets on the way to the given ancestor; null means the direct parent. The point 5,
// 5 in a control at 10, 20 inside a panel at 100, 50 becomes 115, 75 in the panel's parent. If the
// walk runs out of parents first, the given one is no ancestor and an exception follows.
TPoint TControl::ClientToParent(TPoint point, TWinControl* parent) {
    if (!parent) parent = parent_;
    if (!parent) throw EInvalidOperation(SParentRequired, {Name()});
    TPoint result = point;
    for (TControl* c = this; c != parent; c = c->parent_) {
        if (!c->parent_) throw EInvalidOperation(SParentGivenNotAParent, {Name()});
        result.x += c->left_;
        result.y += c->top_;
    }
    return result;
}

TPoint TControl::ParentToClient(TPoint point, TWinControl* parent) {
    // Converting the origin gives the total offset, so the reverse is a subtraction and the same
    // parent checks apply.
    TPoint zero = ClientToParent(TPoint{0, 0}, parent);
    return TPoint{point.x - zero.x, point.y - zero.y};
}

// ---------------------------------------------------------------------------
// TControl: visibility, text, look
// ---------------------------------------------------------------------------

void TControl::SetVisible(bool value) {
    if (visible_ == value) return;
    // Called while visible_ still has the old value; an exception thrown here leaves the control
    // as it was.
    VisibleChanging();
    visible_ = value;
    Perform(CM_VISIBLECHANGED, value ? 1 : 0);
    // Comes after the change, so the parent lays out its controls with the new visibility.
    RequestAlign();
}

void TControl::Show() {
    // Parents come first, since a control inside a hidden parent would stay out of sight.
    if (parent_) parent_->Show();
    SetVisible(true);
}

void TControl::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    Perform(CM_ENABLEDCHANGED);
}

// Asks through messages, so whoever handles them supplies the text. The buffer has one character
// more for the terminating null: for "abc" the length is 3, the buffer 4 and the copied count 3.
// The reported length can be larger than the real one, so the result is cut to what was copied.
std::wstring TControl::GetText() {
    auto length = static_cast<std::size_t>(Perform(WM_GETTEXTLENGTH));
    std::wstring text(length + 1, L'\0');
    auto copied = static_cast<std::size_t>(Perform(WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data())));
    text.resize(std::min(copied, length));
    return text;
}

void TControl::SetText(const std::wstring& value) {
    // Equal text sends nothing, which avoids a needless repaint. Otherwise the text is stored
    // first and then announced, so the handler of CM_TEXTCHANGED already measures the new one.
    if (GetText() == value) return;
    Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.c_str()));
    Perform(CM_TEXTCHANGED);
}

void TControl::FontChanged(TObject*) {
    // A font taken from the parent keeps following it.
    if (!(controlState_ & csReadingState)) parentFont_ = false;
    // A font read from the form counts as stored, so ChangeScale scales its height during loading.
    if (ComponentState() & csReading) scalingFlags_ |= sfFont;
    Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool value) {
    if (parentFont_ == value) return;
    parentFont_ = value;
    // Turning the flag on fetches the parent's font at once. Turning it off keeps the present
    // font, which simply stops following.
    if (value && parent_) Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetColor(TColor value) {
    // Setting the colour the control already shows still matters while it follows its parent: it
    // fixes the colour. In that case no message is sent, because nothing looks different.
    if (color_ == value && !parentColor_) return;
    bool changed = color_ != value;
    color_ = value;
    parentColor_ = false;
    if (changed) Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool value) {
    if (parentColor_ == value) return;
    parentColor_ = value;
    if (value && parent_) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetBiDiMode(TBiDiMode value) {
    // Cleared before the comparison, so setting the mode the control already has still detaches it
    // from its parent.
    parentBiDiMode_ = false;
    if (biDiMode_ == value) return;
    biDiMode_ = value;
    Perform(CM_BIDIMODECHANGED);
}

void TControl::SetParentBiDiMode(bool value) {
    if (parentBiDiMode_ == value) return;
    parentBiDiMode_ = value;
    if (value && parent_) Perform(CM_PARENTBIDIMODECHANGED);
}

UINT TControl::DrawTextBiDiModeFlags(UINT flags) const {
    UINT result = flags;
    if (UseRightToLeftAlignment()) {
        // DT_LEFT is 0: right becomes left, left (or none) becomes right,
        // centred text stays centred.
        if (result & DT_RIGHT)
            result &= ~static_cast<UINT>(DT_RIGHT);
        else if (!(result & DT_CENTER))
            result |= DT_RIGHT;
    }
    return result | DrawTextBiDiModeFlagsReadingOnly();
}

void TControl::SetShowHint(bool value) {
    // As with the reading direction, an explicit value stops the following even if it equals the
    // present one.
    parentShowHint_ = false;
    if (showHint_ == value) return;
    showHint_ = value;
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool value) {
    if (parentShowHint_ == value) return;
    parentShowHint_ = value;
    if (value && parent_) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetPopupMenu(TPopupMenu* value) {
    if (popupMenu_ == value) return;
    // The free notification makes the menu report its own end, upon which Notification clears the
    // pointer. The old menu is released first, so it no longer reports to this control.
    if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
    popupMenu_ = value;
    if (popupMenu_) popupMenu_->FreeNotification(this);
}

void TControl::SetCursor(TCursor value) {
    if (cursor_ == value) return;
    cursor_ = value;
    Perform(CM_CURSORCHANGED);
}

bool TControl::MouseCapture() { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool value) {
    // Releasing has an effect only if this control holds the capture, so it cannot take the mouse
    // away from another one.
    if (MouseCapture() == value) return;
    SetCaptureControl(value ? this : nullptr);
}

// ---------------------------------------------------------------------------
// TControl: painting
// ---------------------------------------------------------------------------

void TControl::InvalidateControl(bool isVisible, bool isOpaque) {
    // A control without a window is painted in its parent's, so there is nothing to mark until the
    // parent has a handle.
    if (!isVisible || !parent_ || !parent_->HandleAllocated()) return;
    if (ComponentState() & csDestroying) return;
    TRect r = BoundsRect();
    // The rectangle is in the parent's coordinates. An opaque control covers its whole area, so
    // the background is not erased, which avoids flicker.
    InvalidateRect(parent_->handle_, &r, !isOpaque);
}

void TControl::Invalidate() { InvalidateControl(visible_, (controlStyle_ & csOpaque) != 0); }

void TControl::Update() {
    if (parent_) parent_->Update();
}

// Unlike Invalidate, this has the parent paint at once, together with anything else still waiting
// in the parent's window.
void TControl::Repaint() {
    if (!visible_ || !parent_ || !parent_->HandleAllocated()) return;
    Invalidate();
    parent_->Update();
}

void TControl::SetZOrder(bool topMost) {
    if (!parent_) return;
    auto& list = parent_->controls_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The end of the parent's list is the top of the stacking order, the beginning is the bottom.
    if (topMost)
        list.push_back(this);
    else
        list.insert(list.begin(), this);
    Invalidate();
}

// ---------------------------------------------------------------------------
// TControl: messages
// ---------------------------------------------------------------------------

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The call is direct, without the Windows message queue, so the result is ready on return. It
    // stays 0 if no handler sets it.
    TMessage message{msg, wParam, lParam, 0};
    if (windowProc_) windowProc_(message);
    return message.Result;
}

void TControl::WndProc(TMessage& message) {
    if (message.Msg == WM_KEYDOWN || message.Msg == WM_SYSKEYDOWN) Application->CancelHint();
    if (message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MOUSELAST) {
        Application->HintMouseMessage(this, message);
        // Without csDoubleClicks the second press of a fast pair becomes a plain one, so quick
        // clicking gives a full click each time. The message is rewritten before the next switch,
        // which then treats it as an ordinary press.
        if (!(controlStyle_ & csDoubleClicks)) {
            switch (message.Msg) {
                case WM_LBUTTONDBLCLK: message.Msg = WM_LBUTTONDOWN; break;
                case WM_RBUTTONDBLCLK: message.Msg = WM_RBUTTONDOWN; break;
                case WM_MBUTTONDBLCLK: message.Msg = WM_MBUTTONDOWN; break;
                default: break;
            }
        }
        switch (message.Msg) {
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
                // With automatic dragging the press starts a drag and goes no further, so it
                // causes neither a mouse-down event nor a click. While a drag is active, presses
                // pass through as usual.
                if (dragMode_ == dmAutomatic && !ae_detail::DragActive()) {
                    BeginDrag(Mouse->DragImmediate(), Mouse->DragThreshold());
                    return;
                }
                controlState_ |= csLButtonDown;
                break;
            case WM_LBUTTONUP: controlState_ &= ~csLButtonDown; break;
            default: break;
        }
    }
    Dispatch(message);
}

void TControl::DoMouseDown(TMessage& message, TMouseButton button, TShiftState extra) {
    // Controls with csNoStdEvents get no mouse events from here. The extra state is for ssDouble,
    // which the key flags of the message cannot express.
    if (controlStyle_ & csNoStdEvents) return;
    TPoint p = MousePos(message.LParam);
    MouseDown(button, MouseKeysToShiftState(message.WParam) | extra, p.x, p.y);
}

void TControl::DoMouseUp(TMessage& message, TMouseButton button) {
    if (controlStyle_ & csNoStdEvents) return;
    TPoint p = MousePos(message.LParam);
    MouseUp(button, MouseKeysToShiftState(message.WParam), p.x, p.y);
}

void TControl::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case WM_LBUTTONDOWN:
            // Tells the forms above that the press landed on this control, before it takes the
            // mouse capture.
            SendCancelMode(this);
            DefaultHandler(message);
            if (controlStyle_ & csCaptureMouse) SetMouseCapture(true);
            // Only notes that a press began here. The click itself comes with the release, so it
            // can still be called off in between.
            if (controlStyle_ & csClickEvents) controlState_ |= csClicked;
            DoMouseDown(message, mbLeft, 0);
            return;
        case WM_LBUTTONDBLCLK:
            DefaultHandler(message);
            if (controlStyle_ & csCaptureMouse) SetMouseCapture(true);
            // A double click does not set csClicked, so the release after it causes no further
            // click. A double click thus gives Click on the first release, DblClick on the second
            // press and nothing more on the second release.
            if (controlStyle_ & csClickEvents) DblClick();
            DoMouseDown(message, mbLeft, ssDouble);
            return;
        case WM_LBUTTONUP: {
            DefaultHandler(message);
            if (controlStyle_ & csCaptureMouse) SetMouseCapture(false);
            // A click counts only if the press began here and the release is inside the client
            // area, so dragging off the control before letting go calls it off. The flag is
            // cleared before Click runs, and the click comes before the mouse-up event.
            if (controlState_ & csClicked) {
                controlState_ &= ~csClicked;
                TPoint p = MousePos(message.LParam);
                TRect client = GetClientRect();
                if (PtInRect(&client, p)) Click();
            }
            DoMouseUp(message, mbLeft);
            return;
        }
        case WM_RBUTTONDOWN: DefaultHandler(message); DoMouseDown(message, mbRight, 0); return;
        case WM_RBUTTONDBLCLK: DefaultHandler(message); DoMouseDown(message, mbRight, ssDouble); return;
        case WM_RBUTTONUP: DefaultHandler(message); DoMouseUp(message, mbRight); return;
        case WM_MBUTTONDOWN: DefaultHandler(message); DoMouseDown(message, mbMiddle, 0); return;
        case WM_MBUTTONDBLCLK: DefaultHandler(message); DoMouseDown(message, mbMiddle, ssDouble); return;
        case WM_MBUTTONUP: DefaultHandler(message); DoMouseUp(message, mbMiddle); return;
        case WM_MOUSEMOVE:
            DefaultHandler(message);
            if (!(controlStyle_ & csNoStdEvents)) {
                TPoint p = MousePos(message.LParam);
                MouseMove(MouseKeysToShiftState(message.WParam), p.x, p.y);
            }
            return;
        case WM_CONTEXTMENU: HandleContextMenu(message); return;
        case WM_CANCELMODE:
            if (MouseCapture()) SetMouseCapture(false);
            // Forgetting the press means a later release does not turn into a click.
            controlState_ &= ~(csLButtonDown | csClicked);
            DefaultHandler(message);
            return;
        case CM_MOUSEWHEEL: {
            TPoint pos = MousePos(message.LParam);
            // The low word holds the key flags and the high word the signed wheel movement: 0xFF88
            // is -120, one notch towards the user.
            TShiftState shift = MouseKeysToShiftState(LOWORD(message.WParam));
            message.Result = DoMouseWheel(shift, static_cast<short>(HIWORD(message.WParam)), pos) ? 1 : 0;
            return;
        }
        case CM_MOUSEENTER:
        case CM_MOUSELEAVE: {
            auto* control = reinterpret_cast<TControl*>(message.LParam);
            bool entering = message.Msg == CM_MOUSEENTER;
            // Only the control the mouse entered or left fires its own
            // event; its parents hear of it with the control in LParam.
            if (!control || control == this) {
                if (entering && OnMouseEnter) OnMouseEnter(this);
                if (!entering && OnMouseLeave) OnMouseLeave(this);
            }
            // The control concerned is named on the way up. A null LParam is replaced by this
            // control, so that the parent does not take the message for its own.
            if (parent_) parent_->Perform(message.Msg, 0, reinterpret_cast<LPARAM>(control ? control : this));
            return;
        }
        case CM_HITTEST: message.Result = HTCLIENT; return;
        case CM_VISIBLECHANGED:
        case CM_ENABLEDCHANGED:
        case CM_COLORCHANGED:
            Invalidate();
            return;
        case CM_FONTCHANGED:
            // The new font may change the size, so that is settled first. The repaint follows in
            // either case, since the size can stay the same while the look changes.
            if (autoSize_) AdjustSize();
            Invalidate();
            return;
        case CM_TEXTCHANGED:
            if (autoSize_) AdjustSize();
            Invalidate();
            return;
        case CM_PARENTFONTCHANGED:
            if (parentFont_ && parent_) {
                // Marks the assignment as coming from the parent. Without it FontChanged would
                // clear parentFont_, and the control would follow only once. The guard clears the
                // mark even if the assignment throws.
                controlState_ |= csReadingState;
                const TScopeGuard clearState([&] { controlState_ &= ~csReadingState; });
                font_->Assign(parent_->Font());
            }
            return;
        case CM_BIDIMODECHANGED: Invalidate(); return;
        case CM_PARENTBIDIMODECHANGED:
            // The comparison ends the chain where nothing changes. The field is written directly
            // because SetBiDiMode would clear parentBiDiMode_.
            if (parentBiDiMode_ && parent_ && biDiMode_ != parent_->BiDiMode()) {
                biDiMode_ = parent_->BiDiMode();
                Perform(CM_BIDIMODECHANGED);
            }
            return;
        case CM_PARENTCOLORCHANGED:
            if (parentColor_ && parent_ && color_ != parent_->Color()) {
                // Written directly for the same reason: SetColor would end the following.
                color_ = parent_->Color();
                Perform(CM_COLORCHANGED);
            }
            return;
        case CM_PARENTSHOWHINTCHANGED:
            if (parentShowHint_ && parent_ && showHint_ != parent_->ShowHint()) {
                showHint_ = parent_->ShowHint();
                Perform(CM_SHOWHINTCHANGED);
            }
            return;
        case CM_DRAG: HandleDragMessage(message); return;
        default: DefaultHandler(message); return;
    }
}

// Keeps the text in text_ for controls that have no window to hold it. Other messages are left
// with the result they came with.
void TControl::DefaultHandler(TMessage& message) {
    switch (message.Msg) {
        case WM_GETTEXTLENGTH: message.Result = static_cast<LRESULT>(text_.size()); break;
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<wchar_t*>(message.LParam);
            auto room = static_cast<std::size_t>(message.WParam);
            if (!buffer || room == 0) {
                message.Result = 0;
                break;
            }
            // The size passed by the caller includes the terminating null. With room for 4,
            // "Hello" gives "Hel" and the null, and the result is 3.
            std::size_t n = std::min(room - 1, text_.size());
            std::copy_n(text_.data(), n, buffer);
            buffer[n] = L'\0';
            message.Result = static_cast<LRESULT>(n);
            break;
        }
        case WM_SETTEXT: {
            auto* value = reinterpret_cast<const wchar_t*>(message.LParam);
            text_ = value ? value : L"";
            message.Result = TRUE;
            break;
        }
        default: break;
    }
}

void TControl::HandleContextMenu(TMessage& message) {
    // A result other than 0 means the message has already been dealt with.
    if (message.Result != 0) return;
    TPoint screen = MousePos(message.LParam);
    // Windows sends -1, -1 when the menu was called up by keyboard. The pair is passed on
    // unconverted so that handlers can recognise it, and the menu then opens at the control's top
    // left corner.
    bool fromKeyboard = screen.x == -1 && screen.y == -1;
    TPoint local = fromKeyboard ? TPoint{-1, -1} : ScreenToClient(screen);
    bool handled = false;
    DoContextPopup(local, handled);
    if (handled) {
        message.Result = 1;
        return;
    }
    TPopupMenu* menu = GetPopupMenu();
    if (menu && menu->AutoPopup()) {
        if (fromKeyboard) screen = ClientToScreen(TPoint{0, 0});
        // Set before the menu opens, so that its handlers can tell which control it was opened
        // for.
        menu->SetPopupComponent(this);
        menu->Popup(screen.x, screen.y);
        message.Result = 1;
        return;
    }
    DefaultHandler(message);
}

void TControl::SendCancelMode(TControl* sender) {
    // Walks the whole chain of parents and does not stop at the first form, so a form placed
    // inside another passes the news to both.
    for (TControl* c = this; c; c = c->parent_)
        if (auto* form = dynamic_cast<TCustomForm*>(c)) form->SendCancelMode(sender);
}

void TControl::Click() {
    // The control's own handler takes precedence; the action runs only if there is none.
    if (!OnClick && actionLink_ && actionLink_->Action())
        actionLink_->Execute(this);
    else if (OnClick)
        OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    return handled;
}

void TControl::DoContextPopup(TPoint mousePos, bool& handled) {
    if (OnContextPopup) OnContextPopup(this, mousePos, handled);
}

// ---------------------------------------------------------------------------
// TControl: actions
// ---------------------------------------------------------------------------

TBasicAction* TControl::Action() const { return actionLink_ ? actionLink_->Action() : nullptr; }

void TControl::SetAction(TBasicAction* value) {
    if (!value) {
        // The action is told to stop notifying this control before the link, the only way to reach
        // it, is gone.
        if (actionLink_ && actionLink_->Action()) actionLink_->Action()->RemoveFreeNotification(this);
        actionLink_.reset();
        controlStyle_ &= ~csActionClient;
        return;
    }
    if (Action() == value) return;
    if (!actionLink_) {
        actionLink_ = CreateActionLink();
        // Later changes of the action arrive through this handler. The link is made once and
        // reused when another action is set.
        actionLink_->OnChange = [this](TObject* sender) { DoActionChange(sender); };
    }
    if (actionLink_->Action()) actionLink_->Action()->RemoveFreeNotification(this);
    actionLink_->SetAction(value);
    // Makes the action report its end, so that Notification can drop the link before the pointer
    // goes stale.
    value->FreeNotification(this);
    controlStyle_ |= csActionClient;
    // During loading only defaults are filled in, so values stored with the control win. At run
    // time the action overwrites them.
    ActionChange(value, (ComponentState() & csLoading) != 0);
}

std::unique_ptr<TControlActionLink> TControl::CreateActionLink() {
    return std::make_unique<TControlActionLink>(this);
}

void TControl::DoActionChange(TObject* sender) {
    // A report from anything but the current action is ignored.
    if (actionLink_ && sender == actionLink_->Action()) ActionChange(sender, false);
}

// With checkDefaults, only properties still at their defaults are taken from the action: a control
// with the caption "Go" keeps it, an empty one takes the action's. Enabled and Visible default to
// true, so a control that was disabled or hidden stays that way.
void TControl::ActionChange(TObject* sender, bool checkDefaults) {
    auto* action = dynamic_cast<TCustomAction*>(sender);
    if (!action) return;
    if (!checkDefaults || Caption().empty()) SetCaption(action->Caption());
    if (!checkDefaults || enabled_) SetEnabled(action->Enabled());
    if (!checkDefaults || hint_.empty()) SetHint(action->Hint());
    if (!checkDefaults || helpContext_ == 0) SetHelpContext(action->HelpContext());
    if (!checkDefaults || visible_) SetVisible(action->Visible());
}

void TControl::SetHelpContext(int value) {
    helpContext_ = value;
    // Only an existing window can be given the identifier; otherwise just the field changes.
    if (auto* windowed = dynamic_cast<TWinControl*>(this); windowed && windowed->HandleAllocated())
        SetWindowContextHelpId(windowed->Handle(), static_cast<DWORD>(value));
}

void TControl::InitiateAction() {
    if (actionLink_) actionLink_->Update();
}

// A property counts as linked while the control's value equals the action's. With "Save" on both
// sides the control goes along with a change; one renamed to "Store" keeps its own caption from
// then on. The other properties below follow the same rule.
bool TControlActionLink::IsCaptionLinked() {
    return TActionLink::IsCaptionLinked() && client_->Caption() == CustomAction()->Caption();
}

bool TControlActionLink::IsEnabledLinked() {
    return TActionLink::IsEnabledLinked() && client_->Enabled() == CustomAction()->Enabled();
}

bool TControlActionLink::IsHintLinked() {
    return TActionLink::IsHintLinked() && client_->Hint() == CustomAction()->Hint();
}

bool TControlActionLink::IsHelpContextLinked() {
    return TActionLink::IsHelpContextLinked() && client_->HelpContext() == CustomAction()->HelpContext();
}

void TControlActionLink::SetHelpContext(int value) {
    if (IsHelpContextLinked()) client_->SetHelpContext(value);
}

bool TControlActionLink::IsVisibleLinked() {
    return TActionLink::IsVisibleLinked() && client_->Visible() == CustomAction()->Visible();
}

// There are no values to compare here: an OnClick handler on the control takes the place of the
// action, matching the choice made in Click.
bool TControlActionLink::IsOnExecuteLinked() { return TActionLink::IsOnExecuteLinked() && !client_->OnClick; }

// The test compares against the action's present caption, so an action has to call this before it
// stores the new one. Called afterwards, the values would differ and the control would be skipped.
// The same order applies to the other setters.
void TControlActionLink::SetCaption(const std::wstring& value) {
    if (IsCaptionLinked()) client_->SetCaption(value);
}

void TControlActionLink::SetEnabled(bool value) {
    if (IsEnabledLinked()) client_->SetEnabled(value);
}

void TControlActionLink::SetHint(const std::wstring& value) {
    if (IsHintLinked()) client_->SetHint(value);
}

void TControlActionLink::SetVisible(bool value) {
    if (IsVisibleLinked()) client_->SetVisible(value);
}
