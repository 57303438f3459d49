// The skinned control base: lookup, painting, blending, size and region.
#include "skin/skinctrls.h"

#include "platform/controls/messages.h"
#include "platform/rtl/scopeguard.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/imglist.h"
#include "skin/speffbmp.h"
#include "skin/sputils.h"

#include <algorithm>

// Clips r to the picture's bounds. A missing picture or a null rectangle gives the empty one. With
// a picture of 100 by 30, {-5, 10, 120, 40} becomes {0, 10, 100, 30}.
TRect SkinRectInPicture(const TRect& r, TBitmap* picture) {
    if (!picture || IsNullRect(r)) return EmptyRect();
    TRect clipped{std::max<int>(r.left, 0), std::max<int>(r.top, 0), std::min<int>(r.right, picture->Width()),
                  std::min<int>(r.bottom, picture->Height())};
    return IsNullRect(clipped) ? EmptyRect() : clipped;
}

// ---------------------------------------------------------------------------
// TspSkinControl
// ---------------------------------------------------------------------------

TspSkinControl::TspSkinControl(TComponent* owner) : TCustomControl(owner) {}

TspSkinControl::~TspSkinControl() = default;

// FreeNotification has the list report its destruction to Notification, which then clears the
// pointer.
void TspSkinControl::SetHintImageList(TCustomImageList* value) {
    hintImageList_ = value;
    if (value) value->FreeNotification(this);
}

void TspSkinControl::SetAlphaBlend(bool value) {
    alphaBlend_ = value;
    Invalidate();
}

void TspSkinControl::SetAlphaBlendValue(std::uint8_t value) {
    alphaBlendValue_ = value;
    Invalidate();
}

// Looks the element up by name on each call, so index_ follows a changed skin or name. An index of
// -1 means no skin element and sends the painting and sizing code to its default branches.
void TspSkinControl::LoadSkinElement() {
    if (!skinData_ || skinData_->Empty)
        index_ = -1;
    else
        index_ = skinData_->IndexOfControl(skinDataName_);
}

// The pointer is stored before ApplySkinData because the lookup reads it. A null or empty skin is
// stored without being applied, so index_ keeps its old value until the next LoadSkinElement.
void TspSkinControl::SetSkinData(TspSkinData* value) {
    skinData_ = value;
    if (value) value->FreeNotification(this);
    if (skinData_ && !skinData_->Empty && !HasState(csDesigning)) ApplySkinData();
}

// Only stores the name; the element changes at the next LoadSkinElement.
void TspSkinControl::SetSkinDataName(const std::wstring& value) { skinDataName_ = value; }

void TspSkinControl::DrawDefaultImage(TBitmap* /*bitmap*/) {}

void TspSkinControl::DrawSkinImage(TBitmap* /*bitmap*/) {}

// The cursor index counts from the skin's StartCursorIndex: with a start of 10, index 2 selects
// cursor 12. Without an index or a skin the cursor goes back to 0.
void TspSkinControl::ApplySkinCursor() {
    if (!UseSkinCursor) return;
    if (cursorIndex_ == -1 || !skinData_)
        SetCursor(0);
    else
        SetCursor(static_cast<TCursor>(skinData_->StartCursorIndex + cursorIndex_));
}

void TspSkinControl::ApplySkinData() {
    LoadSkinElement();
    ApplySkinCursor();
    Invalidate();
}

void TspSkinControl::ClearSkinElement() { index_ = -1; }

// A control that does not blend shows nothing of its parent, so the message stops here. A blended
// one repaints and passes the message on, since its children may in turn show its picture.
void TspSkinControl::ParentImageChanged() {
    if (!alphaBlend_) return;
    Invalidate();
    NotifyChildrenParentImageChanged();
}

void TspSkinControl::NotifyChildrenParentImageChanged() {
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* child = Controls(i);
        // A windowed child is reached through its handle, and SendMessageW returns once the
        // message is handled; a child without a window has to be given the message by Dispatch.
        if (auto* windowed = dynamic_cast<TWinControl*>(child)) {
            SendMessageW(windowed->Handle(), WM_PARENTIMAGECHANGED, 0, 0);
        } else {
            TMessage message;
            message.Msg = WM_PARENTIMAGECHANGED;
            child->Dispatch(message);
        }
    }
}

// Clearing the pointers keeps later lookups and painting from using a destroyed component: once
// skinData_ is null, LoadSkinElement gives -1.
void TspSkinControl::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == skinData_) skinData_ = nullptr;
    if (component == hintImageList_) hintImageList_ = nullptr;
}

void TspSkinControl::Paint() {
    if (Width() <= 0 || Height() <= 0) return;
    LoadSkinElement();
    PaintImage();
}

// Builds the picture off screen at the control's size, then hands it to PresentImage. With no
// element and DrawDefault off, neither drawing method runs and the bitmap is presented as SetSize
// left it.
void TspSkinControl::PaintImage() {
    TBitmap image;
    image.SetSize(Width(), Height());
    if (index_ != -1)
        DrawSkinImage(&image);
    else if (DrawDefault)
        DrawDefaultImage(&image);
    PresentImage(image);
}

void TspSkinControl::PresentImage(TBitmap& image) {
    if (!alphaBlend_) {
        Canvas()->Draw(0, 0, &image);
        return;
    }
    // The size comes from the image, not the control, because drawing may have resized the image,
    // as ComposeElementImage does for spResizeFixed.
    TBitmap behind;
    behind.SetSize(image.Width(), image.Height());
    PaintParentImage(this, behind.Canvas());
    TspEffectBmp own(image.Handle());
    TspEffectBmp back(behind.Handle());
    // The second argument falls from 1 to 0 as alphaBlendValue_ rises from 0 to 255; a value of 51
    // gives 1 - 0.2 = 0.8.
    own.BlendWith(&back, 1.0 - alphaBlendValue_ / 255.0);
    own.Draw(Canvas()->Handle(), 0, 0);
}

void TspSkinControl::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
        {
            inPaint_ = true;
            // The guard clears the flag on every way out, including an exception thrown while
            // painting.
            const TScopeGuard painted([this] { inPaint_ = false; });
            TCustomControl::Dispatch(message);
            return;
        }
        case WM_ERASEBKGND:
            // The control paints its whole area.
            message.Result = 1;
            return;
        case WM_MOVE:
            TCustomControl::Dispatch(message);
            // A blended picture contains what lies behind the control, so it is stale once the
            // control has moved.
            if (alphaBlend_) Invalidate();
            return;
        case CM_MOUSEENTER:
        case CM_MOUSELEAVE: {
            // The inherited handling sees every crossing; the checks below only decide whether the
            // control's own events fire.
            TCustomControl::Dispatch(message);
            // Only the control's own crossing, not a child's passed on.
            if (message.LParam != 0 && message.LParam != reinterpret_cast<LPARAM>(this)) return;
            if (HasState(csDesigning)) return;
            const TNotifyEvent& event = message.Msg == CM_MOUSEENTER ? OnMouseEnter : OnMouseLeave;
            if (event) event(this);
            return;
        }
        case WM_PARENTIMAGECHANGED:
            ParentImageChanged();
            return;
        default: TCustomControl::Dispatch(message);
    }
}

// ---------------------------------------------------------------------------
// TspSkinCustomControl
// ---------------------------------------------------------------------------

TspSkinCustomControl::TspSkinCustomControl(TComponent* owner)
    : TspSkinControl(owner), defaultFont_(std::make_unique<TFont>()) {
    defaultFont_->SetName(L"Tahoma");
    defaultFont_->SetHeight(13);
    defaultFont_->SetStyle({});
    // Set last, so that the three font settings above do not run the handler. The default font
    // shows only without a skin element, hence the test before repainting.
    defaultFont_->OnChange = [this](TObject*) {
        DefaultFontChanged();
        if (index_ == -1) Invalidate();
    };
}

// The handler captures this, so it is detached before the control's members are destroyed.
TspSkinCustomControl::~TspSkinCustomControl() { defaultFont_->OnChange = nullptr; }

// Copies the settings into the control's own font, so the OnChange handler stays attached to the
// same object.
void TspSkinCustomControl::SetDefaultFont(TFont* value) {
    defaultFont_->Assign(value);
    DefaultFontChanged();
}

// The value is always kept, but it changes the width only when it is positive and no skin element
// is in use. ApplySkinData uses it again when the control loses its element.
void TspSkinCustomControl::SetDefaultWidth(int value) {
    defaultWidth_ = value;
    if (index_ == -1 && value > 0) SetWidth(value);
}

void TspSkinCustomControl::SetDefaultHeight(int value) {
    defaultHeight_ = value;
    if (index_ == -1 && value > 0) SetHeight(value);
}

void TspSkinCustomControl::DefaultFontChanged() {}

// Copies the element's description into the control's fields. When there is no element the fields
// keep their earlier values, so other methods must test index_ before they rely on them.
void TspSkinCustomControl::LoadSkinElement() {
    TspSkinControl::LoadSkinElement();
    if (index_ == -1) return;
    auto* description = dynamic_cast<TspDataSkinCustomControl*>(
        static_cast<TObject*>(SkinData()->ControlList->Items(index_)));
    // The name belongs to an element of another kind: the control has an index but no pictures.
    if (!description) {
        ResizeMode = spResizeFixed;
        Picture = nullptr;
        MaskPicture = nullptr;
        return;
    }
    LTPoint = description->LeftTopPoint;
    RTPoint = description->RightTopPoint;
    LBPoint = description->LeftBottomPoint;
    RBPoint = description->RightBottomPoint;
    SkinRect = description->SkinRect;
    ClRect = description->ClientRect;
    cursorIndex_ = description->CursorIndex;
    StretchEffect = description->StretchEffect;
    LeftStretch = description->LeftStretch;
    TopStretch = description->TopStretch;
    RightStretch = description->RightStretch;
    BottomStretch = description->BottomStretch;
    StretchType = static_cast<std::uint8_t>(description->StretchType);
    Picture = SkinData()->ActivePicture(description->PictureIndex);
    MaskPicture = SkinData()->ActivePicture(description->MaskPictureIndex);
    // The resize mode follows from which corner points are set, and the order of the tests
    // matters. The bottom right point needs both coordinates and wins over the others; then a top
    // right point means width only, and a bottom left point height only. A description with
    // RTPoint {90, 0} and no RBPoint gives spResizeWidth.
    if (IsNullRect(SkinRect))
        ResizeMode = spResizeNone;
    else if (RBPoint.x != 0 && RBPoint.y != 0)
        ResizeMode = spResizeBoth;
    else if (RTPoint.x != 0 || RTPoint.y != 0)
        ResizeMode = spResizeWidth;
    else if (LBPoint.x != 0 || LBPoint.y != 0)
        ResizeMode = spResizeHeight;
    else
        ResizeMode = spResizeFixed;
}

// Forces the size to what the element allows and moves its corner points and client rectangle to
// match. The results stay in the New fields, which the drawing and region code read, so this must
// run for the current size before either. For an element of 100 by 30 asked for 150 by 40 in
// spResizeBoth, dx is 50 and dy is 10, and RTPoint {90, 5} moves to {140, 5}. In spResizeWidth the
// height would go back to 30.
void TspSkinCustomControl::AdjustSize(int& width, int& height) {
    if (index_ == -1) return;
    const int dx = width - RectWidth(SkinRect);
    const int dy = height - RectHeight(SkinRect);
    switch (ResizeMode) {
        case spResizeBoth:
            NewLTPoint = LTPoint;
            NewRTPoint = {RTPoint.x + dx, RTPoint.y};
            NewLBPoint = {LBPoint.x, LBPoint.y + dy};
            NewRBPoint = {RBPoint.x + dx, RBPoint.y + dy};
            NewClRect = {ClRect.left, ClRect.top, ClRect.right + dx, ClRect.bottom + dy};
            break;
        case spResizeWidth:
            height = RectHeight(SkinRect);
            NewLTPoint = LTPoint;
            NewRTPoint = {RTPoint.x + dx, RTPoint.y};
            NewClRect = {ClRect.left, ClRect.top, ClRect.right + dx, ClRect.bottom};
            break;
        case spResizeHeight:
            width = RectWidth(SkinRect);
            NewLTPoint = LTPoint;
            NewLBPoint = {LBPoint.x, LBPoint.y + dy};
            NewClRect = {ClRect.left, ClRect.top, ClRect.right, ClRect.bottom + dy};
            break;
        case spResizeFixed:
            width = RectWidth(SkinRect);
            height = RectHeight(SkinRect);
            NewClRect = ClRect;
            break;
        default: break;
    }
}

// Draws the part sr of source into target as the resize mode asks. The New points must already fit
// the control's size. The end strips are measured on SkinRect, so sr should have the same size;
// spResizeNone leaves target untouched.
void TspSkinCustomControl::ComposeElementImage(TBitmap* target, TBitmap* source, const TRect& sr) {
    switch (ResizeMode) {
        case spResizeFixed:
            target->SetSize(RectWidth(sr), RectHeight(sr));
            if (source)
                target->Canvas()->CopyRect({0, 0, RectWidth(sr), RectHeight(sr)}, source->Canvas(), sr);
            break;
        case spResizeBoth: {
            TspNinePart part;
            part.LT = LTPoint;
            part.RT = RTPoint;
            part.LB = LBPoint;
            part.RB = RBPoint;
            part.CR = ClRect;
            part.NLT = NewLTPoint;
            part.NRT = NewRTPoint;
            part.NLB = NewLBPoint;
            part.NRB = NewRBPoint;
            part.NCR = NewClRect;
            part.LeftStretch = LeftStretch;
            part.TopStretch = TopStretch;
            part.RightStretch = RightStretch;
            part.BottomStretch = BottomStretch;
            part.StretchEffect = StretchEffect;
            part.StretchType = StretchType;
            part.DrawClient = true;
            ComposeNinePart(part, Width(), Height(), sr, source, target);
            break;
        }
        case spResizeWidth:
            // The second argument is the width of the right end: an element 100 wide with
            // RTPoint.x at 90 has an end of 10.
            ComposeThreePartH(LTPoint.x, RectWidth(SkinRect) - RTPoint.x, StretchEffect, Width(), sr, source, target);
            break;
        case spResizeHeight:
            ComposeThreePartV(LTPoint.y, RectHeight(SkinRect) - LBPoint.y, StretchEffect, Height(), sr, source,
                              target);
            break;
        default: break;
    }
}

void TspSkinCustomControl::DrawDefaultImage(TBitmap* bitmap) {
    bitmap->Canvas()->Brush()->SetColor(clBtnFace);
    bitmap->Canvas()->FillRect(ClientRect());
}

void TspSkinCustomControl::DrawSkinImage(TBitmap* bitmap) { ComposeElementImage(bitmap, Picture, SkinRect); }

// Loads the element, then brings the control to a size it allows, or to the default size when
// there is none.
void TspSkinCustomControl::ApplySkinData() {
    LoadSkinElement();
    ApplySkinCursor();
    const int oldWidth = Width();
    const int oldHeight = Height();
    if (index_ == -1) {
        if (DefaultWidth() > 0) SetWidth(DefaultWidth());
        if (DefaultHeight() > 0) SetHeight(DefaultHeight());
    } else {
        int width = Width();
        int height = Height();
        AdjustSize(width, height);
        if (width != Width()) SetWidth(width);
        if (height != Height()) SetHeight(height);
    }
    // A change of size has done both through SetBounds.
    if ((Width() == oldWidth && Height() == oldHeight) || index_ == -1) {
        UpdateRegion();
        Invalidate();
    }
}

// The element is loaded first because AdjustSize works from its points and resize mode.
void TspSkinCustomControl::SetBounds(int left, int top, int width, int height) {
    LoadSkinElement();
    // Compared before AdjustSize, so a request that is forced back to the old size still refreshes
    // the region and the picture.
    const bool changed = index_ != -1 && (width != Width() || height != Height());
    AdjustSize(width, height);
    if (index_ != -1 && ResizeMode == spResizeFixed) NewClRect = ClRect;
    TspSkinControl::SetBounds(left, top, width, height);
    if (changed) {
        UpdateRegion();
        Invalidate();
    }
    // A stretched background looks different at each size, so children that show it have to
    // repaint.
    if (index_ != -1 && StretchEffect) NotifyChildrenParentImageChanged();
}

// Shapes the window after the mask picture, fitted to the current size. Without a mask, an element
// or a resulting region, the window goes back to its full rectangle.
void TspSkinCustomControl::UpdateRegion() {
    if (!Parent()) return;
    auto removeRegion = [this] {
        // Windows is called only if a region was set earlier; a null region removes it.
        if (!regionSet_) return;
        SetWindowRgn(Handle(), nullptr, TRUE);
        regionSet_ = false;
    };
    if (!MaskPicture || index_ == -1) {
        removeRegion();
        return;
    }
    int width = Width();
    int height = Height();
    // Called for its effect on the New fields, which the strips below need.
    AdjustSize(width, height);
    TspNinePart part;
    part.CR = ClRect;
    part.NCR = NewClRect;
    TRegionHandle region;
    switch (ResizeMode) {
        case spResizeFixed: region = RegionFromMask(MaskPicture); break;
        case spResizeBoth:
            part.LT = LTPoint;
            part.RT = RTPoint;
            part.LB = LBPoint;
            part.RB = RBPoint;
            part.NLT = NewLTPoint;
            part.NRT = NewRTPoint;
            part.NLB = NewLBPoint;
            part.NRB = NewRBPoint;
            region = RegionFromMaskStrips(part, width, height, MaskPicture);
            break;
        case spResizeWidth: {
            // Only the width stretches, so top and bottom corners share the same points. For a
            // width of 150, RTPoint.x 90 and an element 100 wide, the right end starts at 140.
            const TPoint moved{width + RTPoint.x - RectWidth(SkinRect), RTPoint.y};
            part.LT = part.LB = part.NLT = part.NLB = LTPoint;
            part.RT = part.RB = RTPoint;
            part.NRT = part.NRB = moved;
            region = RegionFromMaskStrips(part, width, height, MaskPicture);
            break;
        }
        case spResizeHeight: {
            // The same with the axes exchanged: left and right share points, and the bottom end
            // moves with the height.
            const TPoint moved{LBPoint.x, height + LBPoint.y - RectHeight(SkinRect)};
            part.LT = part.RT = part.NLT = part.NRT = LTPoint;
            part.LB = part.RB = LBPoint;
            part.NLB = part.NRB = moved;
            region = RegionFromMaskStrips(part, width, height, MaskPicture);
            break;
        }
        default: break;
    }
    if (!region.Get()) {
        removeRegion();
        return;
    }
    // From here on the window owns the region.
    SetWindowRgn(Handle(), region.Release(), TRUE);
    regionSet_ = true;
}

void TspSkinCustomControl::Paint() {
    if (Width() < 1 || Height() < 1) return;
    LoadSkinElement();
    int width = Width();
    int height = Height();
    // The adjusted size is dropped; the call refreshes the New points that DrawSkinImage uses.
    AdjustSize(width, height);
    PaintImage();
}

// Draws the control into the device context carried in WParam, without the alpha blending of
// PresentImage. Returns false, leaving the message to the caller, during the control's own
// painting, without a context or at an empty size.
bool TspSkinCustomControl::PaintIntoEraseContext(TMessage& message) {
    if (InPaint() || message.WParam == 0 || Width() <= 0 || Height() <= 0) return false;
    LoadSkinElement();
    TBitmap image;
    image.SetSize(Width(), Height());
    if (SkinElementIndex() != -1) {
        int width = Width();
        int height = Height();
        AdjustSize(width, height);
        DrawSkinImage(&image);
    } else if (DrawDefault) {
        DrawDefaultImage(&image);
    }
    BitBlt(reinterpret_cast<HDC>(message.WParam), 0, 0, Width(), Height(), image.Canvas()->Handle(), 0, 0, SRCCOPY);
    message.Result = 1;
    return true;
}

// Returns true when the caller should drop the message. A mouse press on an unfocused control
// first takes the focus, and is dropped if the focus did not stay here.
bool TspSkinCustomControl::DropForFocusingClick(TMessage& message, bool canFocus) {
    switch (message.Msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (!canFocus || Focused() || HasState(csDesigning)) return false;
            // SetFocus sends its messages before it returns, so a CN_COMMAND raised by the focus
            // change arrives while this flag is set and is dropped below.
            clicksSuppressed_ = true;
            const TScopeGuard resume([this] { clicksSuppressed_ = false; });
            ::SetFocus(Handle());
            return !Focused();
        }
        case CN_COMMAND: return clicksSuppressed_;
        default: return false;
    }
}
