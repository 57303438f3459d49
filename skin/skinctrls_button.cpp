// The skinned push button: the state images, the morph between the normal
// and the active image, the frame animation, the glow window, default and
// cancel keys, groups, the checked mode and auto-repeat.
#include "platform/controls/actnlist.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/messages.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/imglist.h"
#include "skin/skinctrls.h"
#include "skin/speffbmp.h"
#include "skin/sputils.h"

#include <algorithm>

namespace {

constexpr TColor ButtonHotFrame = static_cast<TColor>(0xB76B3B);
constexpr TColor ButtonDownFill = static_cast<TColor>(0xE4BCA2);
constexpr TColor ButtonHotFill = static_cast<TColor>(0xF3D4C1);
constexpr TColor ButtonGreyCaption = static_cast<TColor>(0x808080);
// Milliseconds between the press and the end of the initial delay. With RepeatInterval at 100, the
// first repeated click comes about 600 ms after the press: one tick at 500 ends the delay, and the
// next one clicks.
constexpr unsigned ButtonRepeatDelay = 500;

// The link of a button to its action: a later change of the action's
// image index reaches the button through it.
class TspButtonActionLink : public TControlActionLink {
    AE_CLASS(TspButtonActionLink, TControlActionLink)
public:
    explicit TspButtonActionLink(TspSkinButton* client) : TControlActionLink(client), button_(client) {}
    void SetImageIndex(int value) override {
        // A glyph of the button's own wins over the action's image, and an index outside the
        // action list's images leaves the button as it was.
        if (!IsImageIndexLinked() || !button_->Glyph()->Empty()) return;
        TCustomActionList* list = CustomAction()->ActionList();
        TCustomImageList* images = list ? list->Images() : nullptr;
        if (!images || value < 0 || value >= images->Count()) return;
        // The index counts in the action list's images, so that list has to become the button's
        // list as well.
        button_->SetImageList(images);
        button_->SetImageIndex(value);
    }

private:
    // Not owned: the link is made by the button itself in CreateActionLink.
    TspSkinButton* button_;
};

// Null when the entry is a description of another kind, which callers must test. The skin must be
// set and index must not be -1, as neither is checked here.
TspDataSkinButtonControl* ButtonDescription(TspSkinData* skin, int index) {
    return dynamic_cast<TspDataSkinButtonControl*>(static_cast<TObject*>(skin->ControlList->Items(index)));
}

}  // namespace

TspSkinButton::TspSkinButton(TComponent* owner)
    : TspSkinCustomControl(owner), glyph_(std::make_unique<TBitmap>()),
      glow_(std::make_unique<TspLayerManager>(nullptr)) {
    // Clicks act only through ExecuteClick.
    SetControlStyle((ControlStyle() & ~csClickEvents) | csCaptureMouse);
    SetBounds(Left(), Top(), 75, 25);
    SetSkinDataName(L"button");
    // Matches the initial canFocused_ of true; SetCanFocused keeps the two equal afterwards.
    SetTabStop(true);
}

TspSkinButton::~TspSkinButton() {
    // The timer handlers capture this, so the timers are stopped before any member goes away.
    morph_.Stop();
    StopFrameAnimation();
    StopRepeat();
    glow_.reset();
}

void TspSkinButton::SetTransparent(bool value) {
    if (transparent_ == value) return;
    transparent_ = value;
    Invalidate();
}

// Group -1 marks the checked mode. The field is written directly because SetGroupIndex would make
// the button unfocusable for any value other than 0. When the mode ends, a group set in the
// meantime, such as 3, is kept and only -1 goes back to 0.
void TspSkinButton::SetCheckedMode(bool value) {
    if (checkedMode_ == value) return;
    checkedMode_ = value;
    if (value)
        groupIndex_ = -1;
    else if (groupIndex_ == -1)
        groupIndex_ = 0;
}

void TspSkinButton::SetImageList(TCustomImageList* value) {
    imageList_ = value;
    // Asks the list to report its destruction, on which Notification clears the pointer.
    if (value) value->FreeNotification(this);
    Invalidate();
}

void TspSkinButton::SetImageIndex(int value) {
    if (imageIndex_ == value) return;
    imageIndex_ = value;
    Invalidate();
}

void TspSkinButton::SetCanFocused(bool value) {
    canFocused_ = value;
    SetTabStop(value);
}

// Changes the state without a click; callers run ExecuteClick themselves where one is due. There
// is no early return for an unchanged value, so each call also repaints.
void TspSkinButton::SetDown(bool value) {
    down_ = value;
    if (MorphingActive()) {
        // The fade restarts from the full active look. A press stops there, so that DrawSkinImage
        // shows the down image at once instead of a mixture; a release starts the timer, which
        // fades back if the button is neither hot nor focused.
        morph_.SetPosition(1.0);
        if (value)
            morph_.Stop();
        else
            morph_.StartOrRepaint();
    }
    Invalidate();
    // Only positive groups exclude each other, so checked mode buttons (-1) stay independent. The
    // nested SetDown(false) cannot enter this branch, which keeps the recursion one level deep.
    if (groupIndex_ > 0 && value && !AllowAllUp && Parent()) {
        TWinControl* parent = Parent();
        for (int i = 0; i < parent->ControlCount(); ++i) {
            auto* other = dynamic_cast<TspSkinButton*>(parent->Controls(i));
            if (other && other != this && other->groupIndex_ == groupIndex_ && other->down_) other->SetDown(false);
        }
    }
}

void TspSkinButton::SetGroupIndex(int value) {
    groupIndex_ = value;
    // Going back to 0 does not restore the focus ability; the caller has to use SetCanFocused for
    // that.
    if (value != 0) SetCanFocused(false);
}

void TspSkinButton::SetGlyph(TBitmap* value) {
    // The bitmap is copied, and null gives a new empty one, so glyph_ is never null and
    // Glyph()->Empty() can be called without a test. A pointer taken from Glyph() earlier does not
    // survive setting null.
    if (value)
        glyph_->Assign(value);
    else
        glyph_ = std::make_unique<TBitmap>();
    Invalidate();
}

void TspSkinButton::SetNumGlyphs(TspNumGlyphs value) {
    // Values outside the range are moved to its nearest end: 0 becomes 1 and 7 becomes 4.
    numGlyphs_ = std::clamp(value, 1, 4);
    Invalidate();
}

void TspSkinButton::SetMargin(int value) {
    if (value == margin_ || value < -1) return;
    margin_ = value;
    Invalidate();
}

void TspSkinButton::SetSpacing(int value) {
    if (value == spacing_) return;
    spacing_ = value;
    Invalidate();
}

void TspSkinButton::SetLayout(TspButtonLayout value) {
    if (value == layout_) return;
    layout_ = value;
    Invalidate();
}

void TspSkinButton::SetDefault(bool value) {
    default_ = value;
    // Without a window nothing is sent; CreateWnd takes default_ over later. Otherwise the form is
    // told about its unchanged active control, which makes the buttons work out defaultActive_
    // again in CM_FOCUSCHANGED.
    if (!HandleAllocated() || !canFocused_ || HasState(csDesigning)) return;
    if (TCustomForm* form = GetParentForm(this))
        form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form->ActiveControl()));
}

void TspSkinButton::CreateWnd() {
    TspSkinCustomControl::CreateWnd();
    // Gives Enter to the default button until the first CM_FOCUSCHANGED decides by the real focus.
    defaultActive_ = default_;
}

bool TspSkinButton::MorphingActive() const {
    return Morphing && EffectsActive();
}

bool TspSkinButton::EffectsActive() const {
    return SkinData() && !SkinData()->Empty && SkinData()->EnableSkinEffects;
}

bool TspSkinButton::FocusedForDraw() const { return canFocused_ && Focused(); }

// The timer object outlives a stopped animation, so its Enabled state has to be tested and not
// just the pointer.
bool TspSkinButton::FrameAnimationRunning() const { return frameTimer_ && frameTimer_->Enabled(); }

bool TspSkinButton::RepeatRunning() const { return repeatTimer_ && repeatTimer_->Enabled(); }

unsigned TspSkinButton::RepeatTimerInterval() const { return RepeatRunning() ? repeatTimer_->Interval() : 0; }

// ---------------------------------------------------------------------------
// Element and geometry
// ---------------------------------------------------------------------------

void TspSkinButton::LoadSkinElement() {
    // The base finds the element and sets the index, SkinRect, ClRect and Picture that everything
    // below builds on. As this runs again for every paint, changes made to these rectangles last
    // only until the next lookup.
    TspSkinCustomControl::LoadSkinElement();
    if (SkinElementIndex() == -1) {
        // These two switch off the morph and the frame animation through MorphingActive and
        // CanAnimate. The other fields keep their old values, so readers must check
        // SkinElementIndex first.
        Morphing = false;
        AnimateSkinRect = EmptyRect();
        return;
    }
    TspDataSkinButtonControl* d = ButtonDescription(SkinData(), SkinElementIndex());
    // The name was found but belongs to another kind of control; the index stays valid while none
    // of the button's data is taken.
    if (!d) {
        Morphing = false;
        AnimateSkinRect = EmptyRect();
        return;
    }
    FontName = d->FontName;
    FontStyle = d->FontStyle;
    FontHeight = d->FontHeight;
    FontColor = d->FontColor;
    ActiveFontColor = d->ActiveFontColor;
    DownFontColor = d->DownFontColor;
    // A disabled colour equal to the normal one would not show the state, so grey replaces it.
    DisabledFontColor = d->DisabledFontColor == d->FontColor ? ButtonGreyCaption : d->DisabledFontColor;
    SkinRect = SkinRectInPicture(SkinRect, Picture);
    // Absent images fall back in a chain: active to normal, down to active. A description with
    // only a normal image therefore uses it for all three, and the order of these lines matters.
    ActiveSkinRect = SkinRectInPicture(d->ActiveSkinRect, Picture);
    if (IsNullRect(ActiveSkinRect)) ActiveSkinRect = SkinRect;
    DownSkinRect = SkinRectInPicture(d->DownSkinRect, Picture);
    if (IsNullRect(DownSkinRect)) DownSkinRect = ActiveSkinRect;
    // These two get no fallback: DrawStateImage tests them for being empty and then chooses
    // another state's image.
    DisabledSkinRect = SkinRectInPicture(d->DisabledSkinRect, Picture);
    FocusedSkinRect = SkinRectInPicture(d->FocusedSkinRect, Picture);
    Morphing = d->Morphing;
    MorphKind = d->MorphKind;
    AnimateSkinRect = SkinRectInPicture(d->AnimateSkinRect, Picture);
    FrameCount = d->FrameCount;
    AnimateInterval = d->AnimateInterval;
    ShowFocus = d->ShowFocus;
    MenuMarkerRect = d->MenuMarkerRect;
    // The markers follow the same chain, from down to active to normal.
    MenuMarkerActiveRect = IsNullRect(d->MenuMarkerActiveRect) ? MenuMarkerRect : d->MenuMarkerActiveRect;
    MenuMarkerDownRect = IsNullRect(d->MenuMarkerDownRect) ? MenuMarkerActiveRect : d->MenuMarkerDownRect;
    MenuMarkerFlatRect = d->MenuMarkerFlatRect;
    MenuMarkerTransparentColor = d->MenuMarkerTransparentColor;
    GlowLayerPictureIndex = d->GlowLayerPictureIndex;
    GlowLayerMaskPictureIndex = d->GlowLayerMaskPictureIndex;
    GlowLayerOffsetLeft = d->GlowLayerOffsetLeft;
    GlowLayerOffsetRight = d->GlowLayerOffsetRight;
    GlowLayerOffsetTop = d->GlowLayerOffsetTop;
    GlowLayerOffsetBottom = d->GlowLayerOffsetBottom;
    GlowLayerShowOffsetX = d->GlowLayerShowOffsetX;
    GlowLayerShowOffsetY = d->GlowLayerShowOffsetY;
    GlowLayerAlphaBlendValue = d->GlowLayerAlphaBlendValue;
    // Drops only this control's pointer; the bitmap itself is not freed.
    if (!UseSkinSize && MaskPicture) MaskPicture = nullptr;
    // A running animation puts its frame in place of the image it leads to: the active one going
    // forward, the normal one going back. This must come after the fallbacks, or the down image
    // would take over a frame as well. A frame_ outside 1 .. FrameCount leaves the still images.
    if (FrameAnimationRunning() && frame_ >= 1 && frame_ <= FrameCount) {
        if (frameForward_)
            ActiveSkinRect = FrameRect(frame_);
        else
            SkinRect = FrameRect(frame_);
    }
}

// With UseSkinSize off, any size is accepted unless the image has nine parts, and only the caption
// area follows it.
void TspSkinButton::AdjustSize(int& width, int& height) {
    if (UseSkinSize || ResizeMode == spResizeBoth) {
        TspSkinCustomControl::AdjustSize(width, height);
        return;
    }
    if (SkinElementIndex() == -1) return;
    // The area's right and bottom edges keep their distance from the image's edges. With a 60 x 20
    // SkinRect, a ClRect of {5, 3, 55, 17} and a control of 100 x 30, the result is {5, 3, 95,
    // 27}.
    NewClRect = {ClRect.left, ClRect.top, ClRect.right + width - RectWidth(SkinRect),
                 ClRect.bottom + height - RectHeight(SkinRect)};
}

// Frames count from 1. A strip wider than the normal image is cut into columns, any other into
// rows. With a strip {0, 40, 240, 60}, a SkinRect 60 wide and 4 frames, each frame is 60 wide and
// frame 3 is {120, 40, 180, 60}.
TRect TspSkinButton::FrameRect(int frame) const {
    // Keeps the divisions below from dividing by zero.
    if (FrameCount < 1) return AnimateSkinRect;
    if (RectWidth(AnimateSkinRect) > RectWidth(SkinRect)) {
        const int w = RectWidth(AnimateSkinRect) / FrameCount;
        const int left = AnimateSkinRect.left + (frame - 1) * w;
        return {left, AnimateSkinRect.top, left + w, AnimateSkinRect.bottom};
    }
    const int h = RectHeight(AnimateSkinRect) / FrameCount;
    const int top = AnimateSkinRect.top + (frame - 1) * h;
    return {AnimateSkinRect.left, top, AnimateSkinRect.right, top + h};
}

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

int TspSkinButton::GlyphNumber(bool down, bool in) const {
    // Glyphs count from 1: normal, disabled, down, hot. Each state needs enough glyphs, otherwise
    // the next test decides: with three glyphs an enabled button under the mouse shows glyph 1, as
    // only a fourth would be the hot one.
    if (down && in && numGlyphs_ > 2) return 3;
    if (in && numGlyphs_ > 3) return 4;
    if (!Enabled() && numGlyphs_ > 1) return 2;
    return 1;
}

void TspSkinButton::SelectCaptionFont(TCanvas* canvas, bool down, bool in) {
    TFont font;
    const bool element = SkinElementIndex() != -1;
    if (element && UseSkinFont) {
        font.SetName(FontName);
        font.SetHeight(FontHeight);
        font.SetStyle(FontStyle);
    } else {
        font.Assign(DefaultFont());
    }
    // The character set of the skin's string data wins even when the rest of the font is
    // DefaultFont.
    if (SkinData() && SkinData()->ResourceStrData())
        font.SetCharset(static_cast<TFontCharset>(SkinData()->ResourceStrData()->CharSet));
    else
        font.SetCharset(DefaultFont()->Charset());
    TColor colour;
    // UseSkinFontColor matters only while the button is enabled; a disabled one with an element
    // takes DisabledFontColor either way. The down colour needs both flags, so a button held down
    // with the mouse outside does not get it.
    if (!element)
        colour = Enabled() ? DefaultFont()->Color() : clBtnShadow;
    else if (Enabled() && !UseSkinFontColor)
        colour = DefaultFont()->Color();
    else if (!Enabled())
        colour = DisabledFontColor;
    else if (down && in)
        colour = DownFontColor;
    else if (in)
        colour = ActiveFontColor;
    else
        colour = FontColor;
    font.SetColor(colour);
    canvas->SetFont(&font);
}

void TspSkinButton::DrawGlyphAndCaption(TCanvas* canvas, const TRect& r, bool down, bool in) {
    // A clear brush lets the text be drawn without filling its background; the solid style is set
    // again for later drawing.
    canvas->Brush()->SetStyle(bsClear);
    // A valid image-list index wins over the glyph. Otherwise the glyph path also handles the
    // plain caption, with an empty glyph_.
    if (imageList_ && imageIndex_ >= 0 && imageIndex_ < imageList_->Count())
        DrawImageAndText(canvas, r, margin_, spacing_, layout_, Caption(), imageIndex_, imageList_, false, Enabled(),
                         false, clBlack);
    else
        DrawGlyphAndText(canvas, r, margin_, spacing_, layout_, Caption(), glyph_.get(), numGlyphs_,
                         GlyphNumber(down, in), false, false, clBlack);
    canvas->Brush()->SetStyle(bsSolid);
}

void TspSkinButton::DrawButtonImage(TBitmap* bitmap, const TRect& s, bool down, bool in) {
    // The same condition under which AdjustSize accepts any size: the image then has to be
    // stretched here instead of being composed by the base.
    const bool variant = !UseSkinSize && ResizeMode != spResizeBoth;
    // A transparent button shows its parent only in the resting look; pressed or hot it draws its
    // image like any other.
    const bool opaque = down || in || !transparent_;
    TRect r = NewClRect;
    if (variant) {
        if (opaque) {
            switch (ResizeMode) {
                case spResizeFixed:
                    if (Picture)
                        bitmap->Canvas()->CopyRect({0, 0, bitmap->Width(), bitmap->Height()}, Picture->Canvas(), s);
                    break;
                case spResizeWidth:
                case spResizeHeight:
                    if (Picture) ComposeStretched(bitmap, Picture, s, true, ClRect);
                    break;
                default: break;
            }
        } else {
            PaintParentImage(this, bitmap->Canvas());
        }
        // Measured against s and not SkinRect, as a state image may have a size of its own. With s
        // 50 wide, ClRect.right 45 and a bitmap 100 wide, the right edge is 95.
        r = {ClRect.left, ClRect.top, ClRect.right + bitmap->Width() - RectWidth(s),
             ClRect.bottom + bitmap->Height() - RectHeight(s)};
    } else if (opaque) {
        ComposeElementImage(bitmap, Picture, s);
    } else {
        PaintParentImage(this, bitmap->Canvas());
    }
    TCanvas* c = bitmap->Canvas();
    SelectCaptionFont(c, down, in);
    if (ShowFocus && Focused()) DrawDottedFrame(c, r);
    if (OnPaint) {
        bool drawDefault = true;
        // The handler is told the look being drawn, not the button's members: during a morph it
        // runs twice for one paint, once for the normal and once for the active image.
        OnPaint(this, c, variant ? NewClRect : r, down, in, drawDefault);
        if (!drawDefault) return;
    }
    DrawGlyphAndCaption(c, r, down, in);
}

// The first matching state wins. The down image needs the mouse over the button, a press by key
// (focused with no mouse button held) or a group, so dragging off a held push button shows it
// released. The focused image gives way while frames run, because the frames are in
// ActiveSkinRect.
void TspSkinButton::DrawStateImage(TBitmap* bitmap) {
    const bool focused = FocusedForDraw();
    const bool frames = FrameAnimationRunning();
    // Without a disabled image the tests below decide, usually for the normal image, as
    // CM_ENABLEDCHANGED clears mouseIn_.
    if (!Enabled() && !IsNullRect(DisabledSkinRect))
        DrawButtonImage(bitmap, DisabledSkinRect, false, false);
    else if (down_ && (mouseIn_ || (focused && !mouseButtonHeld_) || groupIndex_ != 0))
        DrawButtonImage(bitmap, DownSkinRect, true, true);
    else if (focused && !IsNullRect(FocusedSkinRect) && !frames)
        DrawButtonImage(bitmap, FocusedSkinRect, false, true);
    else if (focused || mouseIn_)
        DrawButtonImage(bitmap, ActiveSkinRect, false, true);
    else if (MorphingActive() && morph_.Position() == 1.0)
        DrawButtonImage(bitmap, ActiveSkinRect, false, true);
    else
        DrawButtonImage(bitmap, SkinRect, false, false);
}

void TspSkinButton::DrawSkinImage(TBitmap* bitmap) {
    // Only positions strictly between the ends are mixed, for example 0.4. The exact comparisons
    // work because TspMorph::Advance stores exactly 0 or 1 when a fade ends.
    if (MorphingActive() && morph_.Position() != 0.0 && morph_.Position() != 1.0 && Enabled()) {
        TBitmap active;
        active.SetSize(bitmap->Width(), bitmap->Height());
        // Both looks are drawn completely, caption included, so the text colour fades together
        // with the image.
        DrawButtonImage(bitmap, SkinRect, false, false);
        DrawButtonImage(&active, ActiveSkinRect, false, true);
        TspEffectBmp from(bitmap->Handle());
        TspEffectBmp to(active.Handle());
        ApplyMorphTransition(from, to, MorphKind, morph_.Position());
        // The transition leaves its result in from, which is copied back into the bitmap.
        from.Draw(bitmap->Canvas()->Handle(), 0, 0);
        return;
    }
    DrawStateImage(bitmap);
}

void TspSkinButton::DrawDefaultImage(TBitmap* bitmap) {
    TspSkinCustomControl::DrawDefaultImage(bitmap);
    TCanvas* c = bitmap->Canvas();
    const TRect r{0, 0, bitmap->Width(), bitmap->Height()};
    const bool focused = FocusedForDraw();
    // The same rule for the down look as in DrawStateImage, so pressing behaves alike with and
    // without a skin.
    const bool downLook = down_ && (mouseIn_ || (focused && !mouseButtonHeld_) || groupIndex_ != 0);
    TColor frame = clBtnShadow;
    TColor fill = clBtnFace;
    if (downLook) {
        frame = ButtonHotFrame;
        fill = ButtonDownFill;
    } else if (mouseIn_ || focused) {
        frame = ButtonHotFrame;
        fill = ButtonHotFill;
    }
    c->Brush()->SetColor(fill);
    c->FillRect(r);
    c->Brush()->SetColor(frame);
    c->FrameRect(r);
    // Without an element the colour depends only on Enabled; the two flags matter for the choice
    // of the glyph below.
    SelectCaptionFont(c, down_, mouseIn_);
    if (OnPaint) {
        bool drawDefault = true;
        OnPaint(this, c, r, down_, mouseIn_, drawDefault);
        if (!drawDefault) return;
    }
    DrawGlyphAndCaption(c, r, down_, mouseIn_);
}

void TspSkinButton::ApplySkinData() {
    // Timers and position belong to the old description. They are reset before the base looks up
    // the new one, or LoadSkinElement would put an old frame number into the new rectangles.
    morph_.Stop();
    StopFrameAnimation();
    morph_.SetPosition(0.0);
    TspSkinCustomControl::ApplySkinData();
    // A button that is already hot or focused starts in its active look, without a fade.
    if (MorphingActive() && SkinElementIndex() != -1 && (FocusedForDraw() || mouseIn_)) morph_.SetPosition(1.0);
    // Posted, so that ShowGlow runs from the message loop after the skin change has finished.
    if (mouseIn_ && HandleAllocated()) PostMessageW(Handle(), WM_SHOWGLOW, 0, 0);
}

void TspSkinButton::ClearSkinElement() {
    TspSkinCustomControl::ClearSkinElement();
    // Hidden directly, as HideGlow looks the description up again and does nothing when there is
    // none.
    if (glow_ && glow_->Shown()) glow_->Hide();
}

void TspSkinButton::Notification(TComponent* component, TOperation operation) {
    TspSkinCustomControl::Notification(component, operation);
    if (operation == opRemove && component == imageList_) imageList_ = nullptr;
}

// ---------------------------------------------------------------------------
// Click and action
// ---------------------------------------------------------------------------

void TspSkinButton::ExecuteClick() {
    // The modal result is set before the handler runs, so OnClick can still replace it. A button
    // that cannot take the focus leaves the form's result alone.
    if (canFocused_) {
        if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(ModalResult);
    }
    TBasicAction* action = ActionLink() ? ActionLink()->Action() : nullptr;
    // OnClick and the action never both run: a handler wins over a linked action, and in the
    // designer the action is not executed.
    if (OnClick && action) {
        OnClick(this);
        return;
    }
    if (!HasState(csDesigning) && action) {
        ActionLink()->Execute(this);
        return;
    }
    if (OnClick) OnClick(this);
}

std::unique_ptr<TControlActionLink> TspSkinButton::CreateActionLink() {
    return std::make_unique<TspButtonActionLink>(this);
}

void TspSkinButton::ActionChange(TObject* sender, bool checkDefaults) {
    TspSkinCustomControl::ActionChange(sender, checkDefaults);
    if (auto* action = dynamic_cast<TCustomAction*>(sender)) {
        TCustomActionList* list = action->ActionList();
        TCustomImageList* images = list ? list->Images() : nullptr;
        // Takes the image over when the action is assigned or changes as a whole;
        // TspButtonActionLink passes on later changes of the index under the same conditions.
        if (glyph_->Empty() && images && action->ImageIndex() >= 0 && action->ImageIndex() < images->Count()) {
            SetImageList(images);
            SetImageIndex(action->ImageIndex());
        }
    }
    Invalidate();
}

// ---------------------------------------------------------------------------
// Morph, frame animation and repeat
// ---------------------------------------------------------------------------


bool TspSkinButton::CanAnimate() const {
    // FrameStep and FrameRect rely on the positive FrameCount and the filled strip tested here, so
    // callers ask this before StartFrameAnimation.
    return EffectsActive() && SkinElementIndex() != -1 && !IsNullRect(AnimateSkinRect) && FrameCount > 0;
}

void TspSkinButton::StartFrameAnimation(bool forward) {
    // Has to come first, as stopping sets frame_ back to 0.
    StopFrameAnimation();
    frameForward_ = forward;
    frame_ = forward ? 1 : FrameCount;
    if (!frameTimer_) {
        frameTimer_ = std::make_unique<TTimer>(nullptr);
        frameTimer_->OnTimer = [this](TObject*) { FrameStep(); };
    }
    frameTimer_->SetInterval(static_cast<unsigned>(std::max(AnimateInterval, 1)));
    frameTimer_->SetEnabled(true);
}

void TspSkinButton::StopFrameAnimation() {
    frame_ = 0;
    // Disabled and not freed, because FrameStep calls this from inside the timer's own handler.
    if (frameTimer_) frameTimer_->SetEnabled(false);
}

// Steps one past the end before stopping. With 4 frames, forward runs 1, 2, 3, 4, 5 and backward
// 4, 3, 2, 1, 0. The last number is outside 1 .. FrameCount, so its repaint already shows the
// still image.
void TspSkinButton::FrameStep() {
    if (frameForward_) {
        if (frame_ <= FrameCount) {
            ++frame_;
            Repaint();
        }
        if (frame_ > FrameCount) StopFrameAnimation();
    } else {
        if (frame_ >= 0) {
            --frame_;
            Repaint();
        }
        if (frame_ <= 0) StopFrameAnimation();
    }
}

void TspSkinButton::StartRepeat() {
    StopRepeat();
    if (!repeatTimer_) {
        repeatTimer_ = std::make_unique<TTimer>(nullptr);
        repeatTimer_->OnTimer = [this](TObject*) { RepeatTick(); };
    }
    repeatClicking_ = false;
    repeatTimer_->SetInterval(ButtonRepeatDelay);
    repeatTimer_->SetEnabled(true);
}

void TspSkinButton::StopRepeat() {
    if (repeatTimer_) repeatTimer_->SetEnabled(false);
    repeatClicking_ = false;
}

// The first tick only ends the delay; each further one clicks.
void TspSkinButton::RepeatTick() {
    if (!repeatClicking_) {
        repeatClicking_ = true;
        // Read once as the delay ends: a RepeatInterval changed while the button is held counts
        // from the next start. Values below 1 become 1.
        repeatTimer_->SetInterval(static_cast<unsigned>(std::max(RepeatInterval, 1)));
        return;
    }
    ExecuteClick();
}

// ---------------------------------------------------------------------------
// Glow
// ---------------------------------------------------------------------------

bool TspSkinButton::GlowAllowed() const {
    // A glow needs an image mode it can be fitted to: stacked images never have one, and three
    // parts side by side only with UseSkinSize.
    return SkinData() && !SkinData()->Empty && GlowLayerPictureIndex != -1 && CanUseLayeredWindows() &&
           (ResizeMode == spResizeFixed || ResizeMode == spResizeBoth || (ResizeMode == spResizeWidth && UseSkinSize));
}

void TspSkinButton::ShowGlow() {
    // The message was posted, so the skin may have changed since; the description is looked up
    // afresh before it is used.
    LoadSkinElement();
    if (SkinElementIndex() == -1 || !GlowAllowed()) return;
    if (!SkinData()->ShowButtonGlowFrames && !AlwaysShowLayeredFrame) return;
    // Keeps the glow window in the same topmost state as the form the button is on.
    if (auto* form = dynamic_cast<TForm*>(GetParentForm(this))) glow_->SetTopMost(form->FormStyle() == fsStayOnTop);
    TBitmap* g = SkinData()->ActivePicture(GlowLayerPictureIndex);
    TBitmap* m = SkinData()->ActivePicture(GlowLayerMaskPictureIndex);
    if (!g || !m) return;
    TBitmap picture;
    TBitmap mask;
    // How much larger the control is than its normal image; the glow grows by the same amount.
    // With a SkinRect 60 wide, a control 100 wide and a glow picture 80 wide, dw is 40 and the
    // glow 120 wide.
    const int dw = Width() - RectWidth(SkinRect);
    const int dh = Height() - RectHeight(SkinRect);
    if (ResizeMode == spResizeFixed) {
        picture.Assign(g);
        mask.Assign(m);
    } else if (ResizeMode == spResizeWidth) {
        ComposeThreePartH(GlowLayerOffsetLeft, GlowLayerOffsetRight, true, g->Width() + dw,
                          {0, 0, g->Width(), g->Height()}, g, &picture);
        ComposeThreePartH(GlowLayerOffsetLeft, GlowLayerOffsetRight, true, m->Width() + dw,
                          {0, 0, m->Width(), m->Height()}, m, &mask);
    } else {
        auto stretched = [&](TBitmap* source, TBitmap* target) {
            // The differences are negative for a control smaller than its image, so the size is
            // held at 1 pixel or more.
            target->SetSize(std::max(source->Width() + dw, 1), std::max(source->Height() + dh, 1));
            ComposeStretched(target, source, {0, 0, source->Width(), source->Height()}, true,
                             {GlowLayerOffsetLeft, GlowLayerOffsetTop, source->Width() - GlowLayerOffsetRight,
                              source->Height() - GlowLayerOffsetBottom});
        };
        stretched(g, &picture);
        stretched(m, &mask);
    }
    // The glow is placed in screen coordinates, moved left and up by the show offsets: a button at
    // (200, 100) with offsets of 10 puts it at (190, 90).
    const TPoint origin = ClientToScreen({0, 0});
    glow_->Show(origin.x - GlowLayerShowOffsetX, origin.y - GlowLayerShowOffsetY, GlowLayerAlphaBlendValue, &mask,
                &picture);
}

void TspSkinButton::HideGlow() {
    LoadSkinElement();
    if (SkinElementIndex() == -1 || !GlowAllowed() || !SkinData()->ShowButtonGlowFrames) return;
    glow_->Hide();
}

// ---------------------------------------------------------------------------
// Mouse, keys and messages
// ---------------------------------------------------------------------------

void TspSkinButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TspSkinCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    if (CanAnimate()) StopFrameAnimation();
    mouseButtonHeld_ = true;
    if (!down_) {
        // A press counts as the mouse being inside even if no enter message came before; the down
        // look depends on it.
        mouseIn_ = true;
        SetDown(true);
        if (checkedMode_) {
            // Tells the MouseUp of this same press to leave the button down. A later press finds
            // it down, so its release unchecks it and clicks again.
            downOnPress_ = true;
            ExecuteClick();
        } else if (RepeatMode && groupIndex_ == 0) {
            StartRepeat();
        } else if (groupIndex_ != 0) {
            ExecuteClick();
        }
        secondPress_ = false;
    } else if (groupIndex_ != 0) {
        // Remembers a press on a group button that was already down. With AllowAllUp, its release
        // over the button lets the button up and clicks; the release of the first press does
        // nothing.
        secondPress_ = true;
    }
}

void TspSkinButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        mouseButtonHeld_ = false;
        // Taken before SetDown clears it. It is false when the button was let go in between, for
        // example by losing the focus, and then a push button does not click.
        const bool wasDown = down_;
        if (checkedMode_) {
            if (downOnPress_) {
                downOnPress_ = false;
            } else {
                SetDown(false);
                ExecuteClick();
            }
        } else if (groupIndex_ == 0) {
            if (mouseIn_) {
                SetDown(false);
                // Repeating ends before the final click. With a delay of 500 and an interval of
                // 100, a button held for 750 ms clicks at about 600 and 700 and once more on
                // release.
                if (RepeatRunning()) StopRepeat();
                if (wasDown) ExecuteClick();
            } else {
                // Released outside: the press is given up without a click and without restarting
                // the fade.
                down_ = false;
                StopRepeat();
            }
        } else if (wasDown && AllowAllUp && secondPress_ && mouseIn_) {
            SetDown(false);
            ExecuteClick();
        }
    }
    // The click may have hidden the button or removed its window, in which case the base no longer
    // handles the release.
    if (HandleAllocated() && Visible()) TspSkinCustomControl::MouseUp(button, shift, x, y);
}

void TspSkinButton::Dispatch(TMessage& message) {
    // Comes before everything else, so that a dropped press never reaches MouseDown.
    if (DropForFocusingClick(message, canFocused_)) return;
    switch (message.Msg) {
        case WM_ERASEBKGND:
            if (PaintIntoEraseContext(message)) return;
            break;
        case WM_SHOWGLOW:
            ShowGlow();
            return;
        case WM_HIDEGLOW:
            HideGlow();
            return;
        case CM_MOUSEENTER:
        case CM_MOUSELEAVE: {
            TspSkinCustomControl::Dispatch(message);
            // A nonzero LParam names the control the message is about; those for another control
            // are not this button's.
            if (message.LParam != 0 && message.LParam != reinterpret_cast<LPARAM>(this)) return;
            if (HasState(csDesigning)) return;
            const bool enter = message.Msg == CM_MOUSEENTER;
            // Leaving does not end the hot look of a default button that Enter would press while
            // the focus is elsewhere, as the look marks it as the default.
            if (enter)
                mouseIn_ = true;
            else if (!(canFocused_ && default_ && defaultActive_ && !Focused()))
                mouseIn_ = false;
            // A focused button already has the active look, so the mouse changes it only while it
            // is down. A group button reacts only while it is up.
            const bool react = groupIndex_ != 0 ? !down_ : (!FocusedForDraw() || down_);
            if (react) {
                // Coming back onto a button still held down shows the down image at once, without
                // fading or running frames.
                if (enter && down_) {
                    if (MorphingActive()) morph_.SetPosition(1.0);
                    Invalidate();
                } else {
                    if (CanAnimate()) StartFrameAnimation(enter);
                    morph_.StartOrRepaint();
                }
            }
            // Dragging off the held button pauses the repeating; coming back starts it again with
            // the full delay.
            if (down_ && RepeatMode && groupIndex_ == 0) {
                if (enter)
                    StartRepeat();
                else if (RepeatRunning())
                    StopRepeat();
            }
            if (HandleAllocated()) PostMessageW(Handle(), enter ? WM_SHOWGLOW : WM_HIDEGLOW, 0, 0);
            return;
        }
        case WM_KEYDOWN:
            if (canFocused_) {
                if (message.WParam == VK_SPACE) {
                    SetDown(true);
                    // Windows repeats WM_KEYDOWN while a key is held, so each repetition clicks
                    // and no timer is needed.
                    if (RepeatMode) ExecuteClick();
                } else if (message.WParam == VK_RETURN) {
                    ExecuteClick();
                }
            }
            break;
        case WM_KEYUP:
            if (canFocused_ && message.WParam == VK_SPACE) {
                SetDown(false);
                ExecuteClick();
            }
            break;
        case CM_DIALOGKEY: {
            const WPARAM key = message.WParam;
            // Enter belongs to the one button whose defaultActive_ is set, Escape to a Cancel
            // button and only without Shift. Result 1 reports the key as used.
            const bool enter = key == VK_RETURN && defaultActive_ && Enabled();
            const bool escape = key == VK_ESCAPE && Cancel && canFocused_ &&
                                (KeyDataToShiftState(message.LParam) & ssShift) == 0 && CanFocus();
            if (enter || escape) {
                ExecuteClick();
                message.Result = 1;
                return;
            }
            break;
        }
        case CM_DIALOGCHAR:
            if (IsAccel(static_cast<wchar_t>(message.WParam), Caption()) && CanFocus() && canFocused_) {
                // The focus moves before the click, so the control losing it has handled that
                // before ExecuteClick runs.
                SetFocus();
                ExecuteClick();
                message.Result = 1;
                return;
            }
            break;
        case CM_FOCUSCHANGED: {
            auto* sender = reinterpret_cast<TWinControl*>(message.LParam);
            auto* button = dynamic_cast<TspSkinButton*>(sender);
            // A focused skinned button takes Enter for itself, and with the focus on any other
            // control it returns to the default button. With OK as default, Enter presses Cancel
            // while Cancel has the focus and OK while an edit field has it.
            defaultActive_ = button ? button == this : default_;
            if (canFocused_ && default_ && sender) {
                // The default button gives up its hot look to another focused button and takes it
                // back, without a fade, when a control of another kind is focused.
                if (button && button != this) {
                    mouseIn_ = false;
                    morph_.StartOrRepaint();
                } else if (!button) {
                    mouseIn_ = true;
                    if (MorphingActive()) morph_.SetPosition(1.0);
                    Invalidate();
                }
            }
            break;
        }
        case WM_SETFOCUS:
            TspSkinCustomControl::Dispatch(message);
            if (canFocused_) {
                if (CanAnimate()) StartFrameAnimation(true);
                morph_.StartOrRepaint();
            }
            return;
        case WM_KILLFOCUS:
            if (RepeatMode && RepeatRunning()) StopRepeat();
            // Cleared directly, so losing the focus cancels a press without a click; the MouseUp
            // that follows then finds wasDown false.
            if (groupIndex_ == 0 && down_) down_ = false;
            TspSkinCustomControl::Dispatch(message);
            if (canFocused_) {
                if (CanAnimate()) StartFrameAnimation(false);
                if (MorphingActive() && SkinElementIndex() != -1)
                    morph_.StartOrRepaint();
                else
                    Invalidate();
            }
            return;
        case CM_ENABLEDCHANGED:
            TspSkinCustomControl::Dispatch(message);
            // Enabling and disabling both start again from the resting look, with no half-finished
            // fade left over.
            if (MorphingActive()) {
                morph_.Stop();
                morph_.SetPosition(0.0);
            }
            mouseIn_ = false;
            Invalidate();
            return;
        case CM_TEXTCHANGED:
            TspSkinCustomControl::Dispatch(message);
            if (SkinElementIndex() != -1 || HasState(csDesigning) || DrawDefault) Invalidate();
            return;
        default: break;
    }
    TspSkinCustomControl::Dispatch(message);
}
