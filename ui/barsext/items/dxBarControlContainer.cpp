/*
 * Puts one program control into a bar window through a borderless form that the item owns.
 * Painting drives this: a link control's Draw leads to PlaceControl, which moves the form onto its
 * bar window, the hosted control into the form, and records itself in the form's BarItemControl.
 * Size changes run the other way: a hook on the control's messages notes the new size and rebuilds
 * the bars, whose links then ask GetWidth and GetHeight again. The links of an item share its
 * single form, so a link control that goes has to be taken out of BarItemControl first.
 */
#include "ui/barsext/items/dxBarControlContainer.h"

#include "platform/graphics/colors.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarDrawing.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/dxGDIObjects.h"
#include "ui/foundation/messages/cxWindowProcs.h"

#include <algorithm>
#include <optional>
#include <utility>

const wchar_t* const dxBarControlContainerSameControlText =
    L"You cannot assign the same control to more than one TdxBarControlContainerItem";
const wchar_t* const dxBarControlContainerPlaceText = L"The place for the ";

namespace {

// The bars of every kind: toolbars, the quick-customization popup, menus.
constexpr int ContainerParentBarKinds = 7;

// Reads the colour back out of a GDI brush. A null brush, or one the query cannot describe, gives
// the fallback, and the description is read only after the query succeeded.
TColor BrushColor(HBRUSH brush, TColor fallback) {
    LOGBRUSH description{};
    return brush && QueryLogBrush(brush, description) ? static_cast<TColor>(description.lbColor) : fallback;
}

}  // namespace

// ---------------------------------------------------------------------------
// TdxBarControlContainerItem
// ---------------------------------------------------------------------------

TdxBarControlContainerItem::TdxBarControlContainerItem(TComponent* owner)
    : TdxBarItem(owner), place_(TCustomForm::Make<TPlaceForm>(nullptr)) {}

// Repeats the release done in BeforeDestruction. By then control_ and place_ are null, so
// SetControl returns at its first test and there is no form left to free.
TdxBarControlContainerItem::~TdxBarControlContainerItem() { ReleaseControlAndPlace(); }

// The item's links, and their controls with them, go in the inherited step.
// A control freed then no longer reaches its item through its link, so it
// could not take itself out of the place form; the form would then erase
// through a freed control. The control and the form go first, while every
// control still knows the item.
void TdxBarControlContainerItem::BeforeDestruction() {
    ReleaseControlAndPlace();
    TdxBarItem::BeforeDestruction();
}

void TdxBarControlContainerItem::ReleaseControlAndPlace() {
    // The control is let go while the form still exists. SetControl also hides the form, which
    // needs place_ to be set.
    SetControl(nullptr);
    TPlaceForm* place = place_;
    // An erase that still reaches the form during its teardown then fills with the plain colour
    // instead of asking a bar. place_ is cleared before the free, so code called meanwhile finds
    // no form.
    if (place) place->BarItemControl = nullptr;
    place_ = nullptr;
    TObject::Free(place);
}

void TdxBarControlContainerItem::SetControl(TControl* value) {
    if (value == control_) return;
    // The search for another host comes before any change, so an exception leaves the old control
    // hooked and in place. Clearing the control, or an item without a manager, needs no search.
    if (TdxBarManager* manager = BarManager(); value && manager)
        for (int i = 0; i < manager->GetItemCount(); ++i) {
            auto* other = dynamic_cast<TdxBarControlContainerItem*>(manager->GetItems(i));
            if (other && other != this && other->Control() == value)
                throw EdxException(dxBarControlContainerSameControlText);
        }
    if (TControl* old = control_) {
        // Unhooked before the parent changes, so the messages that reparenting sends to the old
        // control no longer come back to ControlWndProc.
        cxWindowProcController()->RemoveWindowProc(windowProcHook_);
        old->RemoveFreeNotification(this);
        TdxBarManager* manager = BarManager();
        // A control already in its destructor is not reparented. While designing, links show
        // placeholders and do not place the control, so its parent is left as it is.
        if (!old->HasState(csDestroying) && !(manager && manager->IsDesigning())) old->SetParent(nullptr);
    }
    control_ = value;
    if (value) {
        value->FreeNotification(this);
        windowProcHook_ =
            cxWindowProcController()->AddControlWindowProc(value, [this](TMessage& message) { ControlWndProc(message); });
        // Noting the size now keeps a later size message with unchanged bounds from rebuilding the
        // bars.
        prevControlSize_ = TSize{value->Width(), value->Height()};
    } else {
        SetPlaceVisible(false);
    }
    // Runs after control_ has its new value, because the links measure themselves by that control,
    // or by the placeholder when there is none.
    RebuildParentBars(ContainerParentBarKinds);
}

void TdxBarControlContainerItem::ControlWndProc(TMessage& message) {
    TcxWindowProcLinkedObject* hook = windowProcHook_;
    if (message.Msg == CM_RECREATEWND) {
        // Recreating the window can send size messages nested inside this call. They see the flag
        // and return without a rebuild; the guard clears it even when the call raises.
        controlRecreating_ = true;
        const TScopeGuard recreated([this] { controlRecreating_ = false; });
        hook->CallPrevWindowProc(message);
        return;
    }
    hook->CallPrevWindowProc(message);
    // The message may have freed the control (its free notification
    // unhooked it).
    if (!control_ || controlRecreating_ || IsPlacing()) return;
    // The class library sends a zero-LParam WM_WINDOWPOSCHANGED when a
    // windowless control changes its bounds. A windowed control takes its
    // new bounds only as its own WM_WINDOWPOSCHANGED ends, after the WM_SIZE
    // that message sends: its size is read once the whole message is done.
    const bool sized = message.Msg == WM_SIZE || message.Msg == WM_WINDOWPOSCHANGED;
    if (!sized) return;
    const TSize size{control_->Width(), control_->Height()};
    // A mere move also arrives as WM_WINDOWPOSCHANGED. With 120 by 21 noted and still found,
    // nothing happens; at 150 by 21 the new size is noted and the bars are rebuilt.
    if (size.cx == prevControlSize_.cx && size.cy == prevControlSize_.cy) return;
    // Stored before the rebuild, so messages that the rebuild itself causes compare equal and do
    // not start another one.
    prevControlSize_ = size;
    RebuildParentBars(ContainerParentBarKinds);
}

void TdxBarControlContainerItem::Notification(TComponent* component, TOperation operation) {
    TdxBarItem::Notification(component, operation);
    // A control being destroyed takes the usual way out through SetControl, which drops the hook
    // and, seeing csDestroying, leaves its parent alone.
    if (operation == opRemove && component == control_) SetControl(nullptr);
}

void TdxBarControlContainerItem::SetName(const std::wstring& newName) {
    TdxBarItem::SetName(newName);
    // With a control assigned the placeholder shows the control's name, not the item's, so
    // renaming the item changes no placeholder.
    if (!control_ && !IsLoading()) RebuildParentBars(ContainerParentBarKinds);
}

void TdxBarControlContainerItem::DefinePublishedProperties(TFiler& filer) {
    TdxBarItem::DefinePublishedProperties(filer);
    // The control is stored by name. The control may be stored after the
    // item, so the name is looked up among the owner's components once
    // everything read with the item is there (Loaded).
    filer.DefineProperty(
        L"Control",
        [this](TReader& r) {
            // A stored nil has to be consumed from the reader too. It becomes an engaged but empty
            // name, distinct from no stored name at all, which ResolveStoredControl ignores.
            if (r.NextValue() == vaNil) {
                r.ReadValue();
                storedControlName_ = std::wstring();
            } else {
                storedControlName_ = r.ReadIdent();
            }
            // Outside loading there is no Loaded call to wait for, so the name is looked up at
            // once.
            if (!IsLoading()) ResolveStoredControl();
        },
        [this](TWriter& w) { w.WriteComponentReference(control_); }, control_ != nullptr && !control_->Name().empty());
}

void TdxBarControlContainerItem::Loaded() {
    // Resolved first, so the inherited step already finds the control assigned.
    ResolveStoredControl();
    TdxBarItem::Loaded();
}

// A stored name that names no control of the owner leaves the item as it
// was; an empty one (nil) leaves it without a control.
void TdxBarControlContainerItem::ResolveStoredControl() {
    std::optional<std::wstring> name = std::move(storedControlName_);
    // The reset is needed because a moved-from optional still holds a value. Without it, a second
    // call could take the emptied string for a stored nil and drop the control.
    storedControlName_.reset();
    if (!name) return;
    if (name->empty()) {
        SetControl(nullptr);
        return;
    }
    TComponent* owner = Owner();
    // SetControl's check for a second host applies here too, so stored data that names one control
    // for two items of a manager can raise from this call.
    if (auto* control = dynamic_cast<TControl*>(owner ? owner->FindComponent(*name) : nullptr)) SetControl(control);
}

bool TdxBarControlContainerItem::IsPlaceVisible() const { return place_ && place_->Visible(); }

void TdxBarControlContainerItem::SetPlaceVisible(bool value) {
    if (place_ && value != IsPlaceVisible()) place_->SetVisible(value);
}

// Asks the item's links in turn, since they share one form and one control: while one link is
// placing, another must not start, and size messages are ignored.
bool TdxBarControlContainerItem::IsPlacing() const {
    for (int i = 0; i < GetLinkCount(); ++i)
        if (auto* control = dynamic_cast<TdxBarControlContainerControl*>(GetLinks(i)->Control()))
            if (control->InPlaceControl()) return true;
    return false;
}

bool TdxBarControlContainerItem::CanSelect(TdxBarItemLink* link) {
    TdxBarItemControl* control = dxBarLinkControl(link);
    return control && control->BarWindow() && control->BarWindow()->GetBarKind() == dxBarKindQuickPopup;
}

void TdxBarControlContainerItem::HideControl(TObject* control) {
    auto* itemControl = dynamic_cast<TdxBarControlContainerControl*>(control);
    // A link control in the quick-customization popup cannot place the control, so its end does
    // not hide the form standing on a toolbar.
    if (!place_ || !itemControl || !itemControl->CanPlaceControl()) return;
    place_->Hide();
    place_->SetEnabled(false);
    place_->SetParentWindow(nullptr);
    // Enabled again for the next placing, because a disabled parent window would keep mouse input
    // from the control inside it.
    place_->SetEnabled(true);
}

// ---------------------------------------------------------------------------
// TPlaceForm
// ---------------------------------------------------------------------------

TPlaceForm::TPlaceForm(TComponent* owner) : TCustomForm(owner) { SetBorderStyle(bsNone); }

void TPlaceForm::WndProc(TMessage& message) {
    if (message.Msg != WM_ERASEBKGND) {
        TCustomForm::WndProc(message);
        return;
    }
    auto dc = reinterpret_cast<HDC>(message.WParam);
    TRect r = ClientRect();
    TBrushHandle brush(CreateSolidBrush(ColorToRGB(Color())));
    // Without a link control, or when that one has no bar window, the form falls back to a flat
    // fill in its own colour.
    TCustomdxBarControl* bar = BarItemControl ? BarItemControl->BarWindow() : nullptr;
    if (bar) {
        TPoint offset{};
        TPoint prevOrg{};
        dxBarBeginDrawParentBackground(this, bar, dc, offset, prevOrg, r);
        // Hands the saved origin back to the DC even when the painter raises.
        const TScopeGuard restoreOrigin([dc, prevOrg] { dxBarEndDrawParentBackground(dc, prevOrg); });
        // A canvas on the DC as it is: the background is filled, nothing
        // is drawn in the DC's font or pen.
        TCanvas native;
        native.SetHandle(dc);
        // The DC came with the message and is not the canvas's to keep. Locals end in reverse
        // order, so canvas goes first, then the handle is taken out, then native ends, and the
        // origin is restored last.
        const TScopeGuard release([&native] { native.SetHandle(nullptr); });
        TcxCanvas canvas(&native);
        BarItemControl->GetPainter()->FillItemRectBackground(BarItemControl, &canvas, r, brush.Get());
    } else {
        FillRect(dc, &r, brush.Get());
    }
    // A nonzero result tells Windows that the background is erased.
    message.Result = 1;
}

// ---------------------------------------------------------------------------
// TdxBarControlContainerControl
// ---------------------------------------------------------------------------

TdxBarControlContainerControl::~TdxBarControlContainerControl() {
    TdxBarControlContainerItem* item = ContainerItem();
    if (!item) return;
    item->HideControl(this);
    if (!item->Place() || item->Place()->BarItemControl != this) return;
    // The form must not paint for a control that is gone; the other links
    // (a toolbar's, while this was a menu's) take the control back as they
    // paint.
    item->Place()->BarItemControl = nullptr;
    // This control is skipped because its link may still point to it while it is being destroyed.
    for (int i = 0; i < item->GetLinkCount(); ++i)
        if (TdxBarItemControl* other = item->GetLinks(i)->Control(); other && other != this) other->Repaint();
}

bool TdxBarControlContainerControl::HeldByOpenMenu() {
    TdxBarControlContainerItem* item = ContainerItem();
    TPlaceForm* form = item ? item->Place() : nullptr;
    TdxBarControlContainerControl* holder = form ? form->BarItemControl : nullptr;
    if (!holder || holder == this || !form->Visible() || !holder->BarWindow() || holder->BarWindow() == BarWindow())
        return false;
    // A toolbar painting under an open menu gets true and fills only its background. A menu
    // painting while a toolbar holds the form gets false and takes the control over.
    return holder->BarWindow()->GetBarKind() == dxBarKindMenu && BarWindow()->GetBarKind() != dxBarKindMenu;
}

TdxBarControlContainerItem* TdxBarControlContainerControl::ContainerItem() const {
    return dynamic_cast<TdxBarControlContainerItem*>(GetItem());
}

bool TdxBarControlContainerControl::InQuickPopup() { return BarWindow() && BarWindow()->GetBarKind() == dxBarKindQuickPopup; }

TObject* TdxBarControlContainerControl::GetHostedControl() {
    TdxBarControlContainerItem* item = ContainerItem();
    return item ? item->Control() : nullptr;
}

bool TdxBarControlContainerControl::CanPlaceControl() {
    TdxBarControlContainerItem* item = ContainerItem();
    TdxBarManager* manager = GetBarManager();
    return !InQuickPopup() && item && item->Control() && !(manager && manager->IsDesigning());
}

bool TdxBarControlContainerControl::IsPlacedOnThisBar() {
    TdxBarControlContainerItem* item = ContainerItem();
    // Compares windows, not link controls: two links of the item on the same bar both answer true.
    // The handle is read only once the bar has one.
    return item && item->Control() && item->Place() && BarWindow() && BarWindow()->HandleAllocated() &&
           item->Place()->ParentWindow() == BarWindow()->Handle();
}

void TdxBarControlContainerControl::PlaceControl() {
    TdxBarControlContainerItem* item = ContainerItem();
    // CanPlaceControl also proves that item is not null, so it has to stay ahead of the IsPlacing
    // call.
    if (!CanPlaceControl() || inPlaceControl_ || item->IsPlacing()) return;
    // Setting bounds below sends size messages to the hooked control. IsPlacing sees this flag,
    // and ControlWndProc then starts no rebuild in the middle of a paint.
    inPlaceControl_ = true;
    const TScopeGuard placed([this] { inPlaceControl_ = false; });
    TPlaceForm* form = item->Place();
    TControl* control = item->Control();
    TCustomdxBarControl* bar = BarWindow();
    TRect r = GetItemRect();
    // A link with an empty rectangle does not pull the form away from another link's bar; an
    // item's sole link takes the form regardless.
    if (!IsRectEmpty(&r) || item->GetLinkCount() == 1) {
        form->SetFont(control->Font());
        form->SetParentWindow(bar->Handle());
    }
    // Read anew, since giving the form its parent window may have changed the layout.
    r = GetItemRect();
    // An empty rectangle is applied only when the form is already on this bar; otherwise it would
    // collapse a form standing elsewhere.
    if (!IsRectEmpty(&r) || IsPlacedOnThisBar()) form->SetBoundsRect(r);
    control->SetParent(form);
    if (!IsRectEmpty(&r)) {
        // The control fills the borderless form from its own origin: a link at (40, 2, 160, 23)
        // makes the form 120 by 21 and the control's bounds (0, 0, 120, 21).
        control->SetBoundsRect(form->ClientRect());
        control->SetVisible(true);
    }
    form->SetColor(BrushColor(bar->GetBackgroundBrush(), form->Color()));
    // Set before the form is shown, so its first erase already finds the bar whose background it
    // paints.
    form->BarItemControl = this;
    form->SetVisible(true);
    // Stays set for the rest of this link control's life, and lets SetControlVisible act on the
    // form.
    placedControl_ = true;
}

void TdxBarControlContainerControl::PlaceAndInvalidate() {
    PlaceControl();
    TdxBarControlContainerItem* item = ContainerItem();
    if (!item) return;
    // Reached also when PlaceControl returned early, so the form and the control repaint either
    // way.
    if (item->Place()) item->Place()->Invalidate();
    if (item->Control()) item->Control()->Invalidate();
}

bool TdxBarControlContainerControl::CanClick() { return InQuickPopup(); }
bool TdxBarControlContainerControl::ClosesSubMenuOnClick() { return InQuickPopup(); }
bool TdxBarControlContainerControl::CaptureMouseOnPress() { return InQuickPopup(); }

bool TdxBarControlContainerControl::CanSelect() {
    if (InQuickPopup()) return true;
    TdxBarManager* manager = GetBarManager();
    return manager && manager->IsDesigning();
}

void TdxBarControlContainerControl::CalcParts() {
    TdxBarItemControl::CalcParts();
    TdxBarControlContainerItem* item = ContainerItem();
    const TRect r = GetItemRect();
    // A link that gets room again later shows the form once more when its Draw places the control.
    if (item && IsRectEmpty(&r)) item->SetPlaceVisible(false);
}

void TdxBarControlContainerControl::SetControlVisible(bool visible) {
    // A link that has not placed the control must not show or hide a form that another link is
    // using.
    if (!placedControl_) return;
    if (TdxBarControlContainerItem* item = ContainerItem()) item->SetPlaceVisible(visible);
}

void TdxBarControlContainerControl::BarWindowDestroying() {
    TdxBarItemControl::BarWindowDestroying();
    TdxBarControlContainerItem* item = ContainerItem();
    if (!item || !IsPlacedOnThisBar() || !dynamic_cast<TWinControl*>(item->Control())) return;
    // Windows destroys child windows along with their parent. The control therefore leaves the
    // form first, then the form leaves the bar. The item keeps its control, so a later paint can
    // place it again.
    item->Control()->SetParent(nullptr);
    item->Place()->Hide();
    item->Place()->SetParentWindow(nullptr);
}

// The sizes are the link's on the screen. A hosted control keeps its own;
// a placeholder on a toolbar whose text runs down the bar stands on end, its
// length (the text) downwards.
int TdxBarControlContainerControl::GetHeight() {
    TdxBarControlContainerItem* item = ContainerItem();
    if (item && item->Control() && !InQuickPopup()) return item->Control()->Height();
    if (BarWindow()->GetBarKind() == dxBarKindMenu) return GetTextSize();
    // With a length of 88 and a thickness of 17, the placeholder is 88 wide and 17 high, or 17
    // wide and 88 high when rotated.
    return IsRotated() ? PlaceholderLength() : PlaceholderThickness();
}

int TdxBarControlContainerControl::GetWidth() {
    TdxBarControlContainerItem* item = ContainerItem();
    const bool popup = InQuickPopup();
    if (item && item->Control() && !popup) return item->Control()->Width();
    TCustomdxBarControl* bar = BarWindow();
    if (popup) {
        const int caption = GetCaptionHeight();
        // DrawPopupEntry starts the text after the glyph area. With a caption measure of 90 and a
        // glyph area 20 wide, the entry is 114 wide and 94 remain for the text.
        if (HasImage(DrawParams()->GlyphScale())) return caption + DrawParams()->GlyphAreaSize.cx + 4;
        // DrawPopupEntry indents the text by half the font size, so a size of 8 leaves 4 on either
        // side of the caption measure.
        return caption + bar->Font()->Size();
    }
    // For a text 80 wide, a text height of 16 and an extra width of 4 from the painter, this gives
    // 80 + 32 + 4 + 6 = 122.
    if (bar->GetBarKind() == dxBarKindMenu)
        return GetTextWidth(PlaceholderText()) + 2 * bar->TextHeight() + GetPainter()->GetContainerExtraWidth() + 6;
    return IsRotated() ? PlaceholderThickness() : PlaceholderLength();
}

int TdxBarControlContainerControl::PlaceholderLength() {
    return GetTextWidth(PlaceholderText()) + GetCanvas()->GetFont()->Size();
}

int TdxBarControlContainerControl::PlaceholderThickness() {
    // Never thinner than the glyph area: a text size of 13 beside a glyph height of 16 gives 16.
    // The cast gives std::max two arguments of one type.
    return std::max(GetTextSize(), static_cast<int>(DrawParams()->GlyphAreaSize.cy));
}

std::wstring TdxBarControlContainerControl::PlaceholderText() {
    TdxBarControlContainerItem* item = ContainerItem();
    if (!item) return {};
    // A control named TrackBar1 reads "The place for the TrackBar1".
    if (item->Control()) return dxBarControlContainerPlaceText + item->Control()->Name();
    return dxBarRemoveAccelChars(item->Name());
}

void TdxBarControlContainerControl::Draw(const TRect& r, int paintType) {
    if (InQuickPopup()) {
        DrawPopupEntry(r);
        return;
    }
    TdxBarControlContainerItem* item = ContainerItem();
    TdxBarManager* manager = GetBarManager();
    if (item && item->Control() && !(manager && manager->IsDesigning())) {
        // Placing here would pull the control out of the open menu, so just the background is
        // filled. The menu's link control repaints the other links when it is destroyed, and the
        // toolbar then takes the control back.
        if (HeldByOpenMenu())
            GetPainter()->FillItemRectBackground(this, GetCanvas(), r, GetBkBrush());
        else
            PlaceAndInvalidate();
    } else
        DrawPlaceholder(r, paintType);
}

void TdxBarControlContainerControl::DrawPopupEntry(const TRect& r) {
    TdxBarItemControlDrawParams* params = DrawParams();
    TdxBarPainter* painter = GetPainter();
    TcxCanvas* canvas = GetCanvas();
    HDC dc = canvas->GetHandle();
    painter->FillItemRectBackground(this, canvas, r, GetBkBrush());
    // Set before the glyph is drawn, because the painter receives the look through params; the
    // text gets it through ShiftPressedRect.
    params->PressedLook = IsDrawnSelected() && BarWindow()->IsActivated() && IsMouseButtonDownInside();
    const bool glyph = HasImage(params->GlyphScale());
    TRect textR = r;
    if (glyph) {
        TRect glyphR = r;
        glyphR.right = glyphR.left + params->GlyphAreaSize.cx;
        painter->DrawControlGlyph(params, dc, glyphR, false);
        textR.left += params->GlyphAreaSize.cx;
    } else {
        textR.left += BarWindow()->Font()->Size() / 2;
    }
    painter->ShiftPressedRect(params->PressedLook, textR);
    painter->DrawText(this, dc, params->CaptionText, textR, 0, IsEnabled(), IsDrawnSelected(), false, false,
                      painter->IsFlatTextLook(), DT_SINGLELINE | DT_VCENTER);
}

void TdxBarControlContainerControl::DrawPlaceholder(const TRect& r, int paintType) {
    TdxBarPainter* painter = GetPainter();
    HDC dc = GetCanvas()->GetHandle();
    // System colour brushes belong to Windows and are not deleted, unlike the hatch brush below.
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    TRect inside = r;
    // Keeps the hatch off the one-pixel frame: (0, 0, 88, 17) becomes (1, 1, 87, 16).
    InflateRect(&inside, -1, -1);
    {
        TBrushHandle hatch(CreateHatchBrush(HS_BDIAGONAL, GetSysColor(COLOR_BTNSHADOW)));
        const COLORREF background = ColorToRGB(BrushColor(BarWindow()->GetBackgroundBrush(), clBtnFace));
        // The gaps between hatch lines take the background colour only in opaque mode. Mode and
        // colour are put back afterwards, so the text below is drawn with the DC's earlier
        // settings.
        const int savedMode = SetBkMode(dc, OPAQUE);
        const COLORREF savedColor = SetBkColor(dc, background);
        FillRect(dc, &inside, hatch.Get());
        SetBkColor(dc, savedColor);
        SetBkMode(dc, savedMode);
    }
    // Centred both ways by the painter. Text running down the bar is placed
    // by the painter alone: a DT_VCENTER would move it down once more.
    painter->DrawText(this, dc, PlaceholderText(), r, 1, true, false, paintType == dxBarPaintTypeRotated, true,
                      painter->IsFlatTextLook(), DT_SINGLELINE);
}
