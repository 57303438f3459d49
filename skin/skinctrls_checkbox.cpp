// The skinned check and radio box: states, groups, the flat and the framed
// look, the grayed image, the morph of the framed look, mouse, keys and
// accelerators.
#include "platform/controls/actnlist.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/menus.h"
#include "platform/controls/messages.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/imglist.h"
#include "skin/skinctrls.h"
#include "skin/speffbmp.h"
#include "skin/sputils.h"

#include <algorithm>

namespace {

// The frame of the default box under the mouse.
constexpr TColor HotBoxFrame = static_cast<TColor>(0xB76B3B);

// The link of a box to its action: the action's Checked is the box's, as
// long as the two agree (a box checked on its own is left alone).
class TspCheckRadioBoxActionLink : public TControlActionLink {
    AE_CLASS(TspCheckRadioBoxActionLink, TControlActionLink)
public:
    explicit TspCheckRadioBoxActionLink(TspSkinCheckRadioBox* client) : TControlActionLink(client), box_(client) {}
    bool IsCheckedLinked() override {
        return TControlActionLink::IsCheckedLinked() && box_->Checked() == CustomAction()->Checked();
    }
    void SetChecked(bool value) override {
        if (IsCheckedLinked()) box_->SetChecked(value);
    }

private:
    TspSkinCheckRadioBox* box_;
};

}  // namespace

// Leaves the mixed picture in `from`, with `to` as the far end of the change, and any kind outside
// 1 to 6 is a plain blend. The clamp matters because TspMorph::Advance can overshoot: a position
// that rounding left just under 1.0 becomes almost 1.2 on the next step and is drawn here as 1.0.
void ApplyMorphTransition(TspEffectBmp& from, TspEffectBmp& to, TspMorphKind kind, double k) {
    k = std::clamp(k, 0.0, 1.0);
    switch (kind) {
        case 1: from.CentreGradient(&to, k); break;
        case 2: from.GradientFromLeft(&to, k); break;
        case 3: from.GradientFromRight(&to, k); break;
        case 4: from.SlideFromLeft(&to, k); break;
        case 5: from.SlideFromRight(&to, k); break;
        case 6: from.PushFromLeft(&to, k); break;
        default: from.BlendWith(&to, k); break;
    }
}

// `active` tells whether changes are to be animated, `wanted` which end to move to (true for 1.0).
// Both are asked again on each tick, so they must stay callable for as long as the timer can run.
TspMorph::TspMorph(TControl* control, std::function<bool()> active, std::function<bool()> wanted)
    : control_(control), active_(std::move(active)), wanted_(std::move(wanted)) {}

TspMorph::~TspMorph() = default;

bool TspMorph::Running() const { return timer_ && timer_->Enabled(); }

// Call this after the state behind `wanted` has changed. Without animation it just invalidates the
// control. A run in progress is not restarted, since Step asks for the direction again each time:
// a mouse that leaves at 0.6 makes the position turn back from there without a jump.
void TspMorph::StartOrRepaint() {
    if (!active_()) {
        control_->Invalidate();
        return;
    }
    if (Running()) return;
    if (!timer_) {
        timer_ = std::make_unique<TTimer>(nullptr);
        timer_->SetInterval(20);
        // The callback holds `this`, which is sound because the morph owns the timer and takes it
        // along when it is destroyed.
        timer_->OnTimer = [this](TObject*) { Step(); };
    }
    timer_->SetEnabled(true);
}

void TspMorph::Stop() {
    if (timer_) timer_->SetEnabled(false);
}

// One tick. The timer stops on the tick after the last move, when Advance has put the position
// exactly on its end, and the repaint that follows shows the resting look. If animation was
// switched off during the run, the position goes straight to the end and the timer stops.
void TspMorph::Step() {
    const bool wanted = wanted_();
    if (active_()) {
        if (!Advance(position_, wanted)) Stop();
        control_->Repaint();
        return;
    }
    position_ = wanted ? 1.0 : 0.0;
    Stop();
}

// Moves by a fifth towards the wanted end and returns true as long as it moved. Once the end is
// reached or passed it sets exactly 0.0 or 1.0 and returns false. DrawSkinImage compares with
// these two values for equality, so the exact setting is what ends the mixed drawing. From 0 to 1
// takes about five ticks, some 100 ms at the 20 ms interval.
bool TspMorph::Advance(double& position, bool wanted) {
    constexpr long double step = 0.2L;
    if (wanted && position < 1.0) {
        position = static_cast<double>(position + step);
        return true;
    }
    if (!wanted && position > 0.0) {
        position = static_cast<double>(position - step);
        return true;
    }
    position = wanted ? 1.0 : 0.0;
    return false;
}

TspSkinCheckRadioBox::TspSkinCheckRadioBox(TComponent* owner) : TspSkinCustomControl(owner) {
    // The box fires its own OnClick; the class library's click would be a
    // second one.
    SetControlStyle(ControlStyle() & ~csClickEvents);
    SetBounds(Left(), Top(), 150, 25);
    SetSkinDataName(L"checkbox");
    SetTabStop(false);
}

TspSkinCheckRadioBox::~TspSkinCheckRadioBox() = default;

// Wrapping is used by PaintFlat alone, so the framed look needs no repaint.
void TspSkinCheckRadioBox::SetWordWrap(bool value) {
    if (wordWrap_ == value) return;
    wordWrap_ = value;
    if (flat_) Invalidate();
}

// Affects which state the next click leads to, not the present one: a box that is already grayed
// stays so.
void TspSkinCheckRadioBox::SetAllowGrayed(bool value) {
    allowGrayed_ = value;
    Invalidate();
}

// A grayed box counts as not checked: cbGrayed leaves checked_ false. OnClick is raised on each
// call, even when the value is the one already set, so a handler that sets the state again must
// guard against calling itself.
void TspSkinCheckRadioBox::SetState(TCheckBoxState value) {
    state_ = value;
    checked_ = value == cbChecked;
    Invalidate();
    if (OnClick) OnClick(this);
}

// FreeNotification has Notification called when the list is destroyed, and that clears images_.
// Without it the painting would use a dangling pointer. Null is allowed and means no image.
void TspSkinCheckRadioBox::SetImages(TCustomImageList* value) {
    images_ = value;
    if (value) value->FreeNotification(this);
    Invalidate();
}

void TspSkinCheckRadioBox::SetImageIndex(int value) {
    imageIndex_ = value;
    Invalidate();
}

// The tab stop follows this flag, overwriting a value set before. The flag also decides whether
// the space key and the accelerator work and whether focus is drawn.
void TspSkinCheckRadioBox::SetCanFocused(bool value) {
    canFocused_ = value;
    SetTabStop(value);
}

// In the designer the skin element and the group follow the kind of box. While a form is loading
// they are left alone, so that the stored name and group are not overwritten.
void TspSkinCheckRadioBox::SetRadio(bool value) {
    radio_ = value;
    if ((SkinElementIndex() == -1 && DrawDefault) || HasState(csDesigning)) Invalidate();
    if (HasState(csDesigning) && !HasState(csLoading)) {
        SetSkinDataName(value ? L"radiobox" : L"checkbox");
        GroupIndex = value ? 1 : 0;
    }
}

// Checking a box with a non-zero GroupIndex unchecks its checked siblings, meaning boxes under the
// same parent with the same index, check boxes as well as radio boxes. With radio boxes A
// (checked) and B in group 1, B.SetChecked(true) calls A.SetChecked(false), which returns before
// A's OnClick, and then B's OnClick runs. A check box unchecked this way does raise its own
// OnClick, and before that of the new one.
void TspSkinCheckRadioBox::SetChecked(bool value) {
    checked_ = value;
    if (value)
        state_ = cbChecked;
    else if (state_ == cbChecked)
        state_ = cbUnchecked;
    Invalidate();
    if (value && GroupIndex != 0 && Parent()) {
        TWinControl* parent = Parent();
        for (int i = 0; i < parent->ControlCount(); ++i) {
            auto* other = dynamic_cast<TspSkinCheckRadioBox*>(parent->Controls(i));
            // Passing false skips the group loop in the sibling, so the calls go one level deep
            // and cannot come back to this box.
            if (other && other != this && other->GroupIndex == GroupIndex && other->checked_) other->SetChecked(false);
        }
    }
    if (radio_ && !value) return;
    if (OnClick) OnClick(this);
}

void TspSkinCheckRadioBox::SetFlat(bool value) {
    flat_ = value;
    Invalidate();
}

// A radio box can be switched on by the user but not off; that happens through another box of its
// group. A grayed box has checked_ false and so becomes checked.
void TspSkinCheckRadioBox::ToggleChecked() {
    if (!radio_)
        SetChecked(!checked_);
    else if (!checked_)
        SetChecked(true);
}

// The tests run from left to right: SkinData() must be found non-null before its members are read.
bool TspSkinCheckRadioBox::MorphingActive() const {
    return Morphing && SkinData() && !SkinData()->Empty && SkinData()->EnableSkinEffects;
}

bool TspSkinCheckRadioBox::FocusedForDraw() const { return canFocused_ && Focused(); }

// The base class goes first, since the element index and Picture are read after it. If the index
// is -1, morphing is turned off and the position reset, so that no half-finished mix is left over.
// An element of another type ends the work with the fields of this class unchanged.
void TspSkinCheckRadioBox::LoadSkinElement() {
    TspSkinCustomControl::LoadSkinElement();
    if (SkinElementIndex() == -1) {
        Morphing = false;
        morph_.SetPosition(0.0);
        return;
    }
    auto* d = dynamic_cast<TspDataSkinCheckRadioControl*>(
        static_cast<TObject*>(SkinData()->ControlList->Items(SkinElementIndex())));
    if (!d) return;
    FontName = d->FontName;
    FontStyle = d->FontStyle;
    FontHeight = d->FontHeight;
    FontColor = d->FontColor;
    ActiveFontColor = d->ActiveFontColor;
    FrameFontColor = d->FrameFontColor;
    UnEnabledFontColor = d->UnEnabledFontColor;
    ActiveSkinRect = SkinRectInPicture(d->ActiveSkinRect, Picture);
    if (IsNullRect(ActiveSkinRect)) ActiveSkinRect = SkinRect;
    Morphing = d->Morphing && !flat_;
    MorphKind = d->MorphKind;
    CheckImageArea = d->CheckImageArea;
    TextArea = d->TextArea;
    // Active and disabled images that the skin does not define fall back to the normal ones.
    // CheckImageRect and UnCheckImageRect must therefore be set before the lines that use them as
    // fallback.
    auto image = [this](const TRect& r, const TRect& fallback) {
        const TRect inside = SkinRectInPicture(r, Picture);
        return IsNullRect(inside) ? fallback : inside;
    };
    CheckImageRect = SkinRectInPicture(d->CheckImageRect, Picture);
    UnCheckImageRect = SkinRectInPicture(d->UnCheckImageRect, Picture);
    ActiveCheckImageRect = image(d->ActiveCheckImageRect, CheckImageRect);
    ActiveUnCheckImageRect = image(d->ActiveUnCheckImageRect, UnCheckImageRect);
    UnEnabledCheckImageRect = image(d->UnEnabledCheckImageRect, CheckImageRect);
    UnEnabledUnCheckImageRect = image(d->UnEnabledUnCheckImageRect, UnCheckImageRect);
    // The grayed images get no fallback on purpose: a null rectangle tells DrawCheckImage to make
    // the image itself or, for the active one, to use the normal grayed image.
    GrayedCheckImageRect = SkinRectInPicture(d->GrayedCheckImageRect, Picture);
    ActiveGrayedCheckImageRect = SkinRectInPicture(d->ActiveGrayedCheckImageRect, Picture);
    if (flat_) MaskPicture = nullptr;
}

// Fits the skin's layout to the real width. With a skin 100 wide and a box 150 wide, dx is 50: the
// text area grows by 50 at its right, and a check area to the right of the text moves by 50, while
// one at the left stays.
void TspSkinCheckRadioBox::AdjustSize(int& width, int& height) {
    // The flat look keeps the requested size.
    if (flat_) return;
    TspSkinCustomControl::AdjustSize(width, height);
    if (SkinElementIndex() == -1) return;
    const int dx = width - RectWidth(SkinRect);
    NewTextArea = TextArea;
    NewTextArea.right += dx;
    NewCheckImageArea = CheckImageArea;
    if (TextArea.right < CheckImageArea.right) {
        // The check image stands at the right.
        NewCheckImageArea.left += dx;
        NewCheckImageArea.right += dx;
    }
    const int w = RectWidth(CheckImageRect);
    const int h = RectHeight(CheckImageRect);
    // Centres the image in its area with whole-number halves: an area from 4 to 24 and an image 13
    // wide give 4 + 10 - 6 = 8.
    CheckImagePos.left = NewCheckImageArea.left + RectWidth(NewCheckImageArea) / 2 - w / 2;
    CheckImagePos.top = NewCheckImageArea.top + RectHeight(NewCheckImageArea) / 2 - h / 2;
    CheckImagePos.right = CheckImagePos.left + w;
    CheckImagePos.bottom = CheckImagePos.top + h;
}

// Picks the image in two steps: first by enabled, mouse and checked, then the grayed state
// replaces that choice. checkedImage keeps the checked variant of the current look, because
// checked_ is false for a grayed box and source would hold the empty one.
void TspSkinCheckRadioBox::DrawCheckImage(TCanvas* canvas, int x, int y) {
    if (!Picture) return;
    const bool enabled = Enabled();
    TRect checkedImage;
    TRect source;
    if (!enabled) {
        checkedImage = UnEnabledCheckImageRect;
        source = checked_ ? UnEnabledCheckImageRect : UnEnabledUnCheckImageRect;
    } else if (mouseIn_) {
        checkedImage = ActiveCheckImageRect;
        source = checked_ ? ActiveCheckImageRect : ActiveUnCheckImageRect;
    } else {
        checkedImage = CheckImageRect;
        source = checked_ ? CheckImageRect : UnCheckImageRect;
    }
    bool fade = false;
    if (state_ == cbGrayed) {
        if (IsNullRect(GrayedCheckImageRect)) {
            // Made from the checked image, half-way to white.
            source = checkedImage;
            fade = true;
        } else {
            source = (mouseIn_ && !IsNullRect(ActiveGrayedCheckImageRect)) ? ActiveGrayedCheckImageRect
                                                                             : GrayedCheckImageRect;
        }
    }
    if (IsNullRect(source)) return;
    TBitmap image;
    image.SetSize(RectWidth(source), RectHeight(source));
    // The piece is copied out first, so that the fading changes the copy and leaves the skin's
    // Picture as it is.
    image.Canvas()->CopyRect({0, 0, image.Width(), image.Height()}, Picture->Canvas(), source);
    if (fade) {
        TspEffectBmp faded(image.Handle());
        faded.FadeToWhite(0.5);
        faded.Draw(image.Canvas()->Handle(), 0, 0);
    }
    image.SetTransparent(true);
    canvas->Draw(x, y, &image);
}

// The box is 14 by 14 and centred on the height: at height 25 it runs from 5 to 19, and from 3 to
// 17 across. The captions of the default look start to the right of 17. A radio box has no grayed
// mark and is drawn empty in that state.
void TspSkinCheckRadioBox::DrawDefaultBox(TCanvas* canvas) {
    const int h = Height();
    const TRect box{3, h / 2 - 7, 17, h / 2 + 7};
    canvas->Brush()->SetColor(clWindow);
    canvas->FillRect(box);
    canvas->Brush()->SetColor(mouseIn_ ? HotBoxFrame : clBtnShadow);
    canvas->FrameRect(box);
    canvas->Pen()->SetColor(clBlack);
    if (state_ == cbGrayed && !radio_) {
        DrawCheckMark(canvas, 7, h / 2 - 4, clGrayText);
    } else if (checked_) {
        const TColor mark = Enabled() ? clBlack : clBtnShadow;
        if (radio_)
            DrawRadioDot(canvas, 7, h / 2 - 3, mark);
        else
            DrawCheckMark(canvas, 7, h / 2 - 4, mark);
    }
}

// Sets the font but not the final colour, which the callers choose afterwards. It must run before
// the caption is measured, as the extent depends on the selected font.
void TspSkinCheckRadioBox::SelectCaptionFont(TCanvas* canvas) {
    TFont font;
    if (SkinElementIndex() != -1 && UseSkinFont) {
        font.SetName(FontName);
        font.SetHeight(FontHeight);
        font.SetStyle(FontStyle);
    } else {
        font.Assign(DefaultFont());
    }
    if (SkinData() && SkinData()->ResourceStrData())
        font.SetCharset(static_cast<TFontCharset>(SkinData()->ResourceStrData()->CharSet));
    else
        font.SetCharset(DefaultFont()->Charset());
    canvas->SetFont(&font);
}

// Draws on a bitmap that starts with the parent's background and copies it to the screen in one go
// at the end, which avoids flicker. The caption is placed first as if there were no image, then
// moved right to make room for one.
void TspSkinCheckRadioBox::PaintFlat() {
    const bool element = SkinElementIndex() != -1;
    const int width = Width();
    const int height = Height();
    TBitmap b;
    b.SetSize(width, height);
    TCanvas* c = b.Canvas();
    PaintParentImage(this, c);

    int w = 14;
    if (element) {
        w = RectWidth(CheckImageRect);
        DrawCheckImage(c, 3, height / 2 - RectHeight(CheckImageRect) / 2);
    }
    SelectCaptionFont(c);
    const std::wstring caption = Caption();
    const bool showImage = images_ && imageIndex_ >= 0 && imageIndex_ < images_->Count();
    const int imageWidth = showImage ? images_->Width() : 0;
    const int imageHeight = showImage ? images_->Height() : 0;
    // The skinned check image starts at 3 and is w wide, so w + 7 leaves a gap of 4 pixels. The
    // default box ends at 17, so 22 leaves 5.
    const int textLeft = element ? w + 7 : 22;
    TRect t;
    if (wordWrap_) {
        // The left edge includes the image, so that lines break at the width left beside it.
        // DT_CALCRECT measures without drawing, and the rectangle t below starts at textLeft
        // again.
        RECT measured{textLeft + imageWidth, 0, width, height};
        DrawTextW(c->Handle(), caption.c_str(), static_cast<int>(caption.size()), &measured,
                  DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK);
        const int blockHeight = measured.bottom - measured.top;
        // A block taller than the box starts at the top edge: height 25 and a block of 32 would
        // give 12 - 16 = -4, which becomes 0, so the first line stays visible.
        const int top = std::max(height / 2 - blockHeight / 2, 0);
        t = {textLeft, top, textLeft + (measured.right - measured.left), top + blockHeight};
    } else {
        const TSize size = c->TextExtent(caption);
        t = {textLeft, height / 2 - size.cy / 2, textLeft + size.cx, height / 2 - size.cy / 2 + size.cy};
    }
    t.right = std::min<int>(t.right, width - 2);

    TRect imageRect{0, 0, 0, 0};
    if (showImage) {
        imageRect = {t.left, height / 2 - imageHeight / 2, t.left + imageWidth, height / 2 - imageHeight / 2 + imageHeight};
        images_->Draw(c, imageRect.left, imageRect.top, imageIndex_, Enabled());
        // The image takes the place where the caption would begin. With an image 16 wide and no
        // skin element the shift is 21, and the caption moves from 22 to 43.
        const int shift = imageWidth + (element ? 8 : 5);
        t.left += shift;
        t.right = std::min<int>(t.right + shift, width - 2);
    }

    TColor colour = DefaultFont()->Color();
    if (element) {
        if (!UseSkinFontColor)
            colour = DefaultFont()->Color();
        else
            colour = Enabled() ? FrameFontColor : UnEnabledFontColor;
    } else if (!Enabled()) {
        colour = clBtnShadow;
    }
    c->Font()->SetColor(colour);
    c->Brush()->SetStyle(bsClear);
    if (wordWrap_) {
        RECT r{t.left, t.top, t.right, t.bottom};
        DrawTextW(c->Handle(), caption.c_str(), static_cast<int>(caption.size()), &r, DT_EXPANDTABS | DT_WORDBREAK);
    } else {
        DrawSingleLineText(c, caption, t);
    }
    if (!element) DrawDefaultBox(c);

    if (FocusedForDraw()) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(element && SkinData() ? SkinData()->SkinColors->cBtnFace : clBtnFace);
        // The focus frame goes round the caption, or round the image if there is no caption. With
        // neither, the rectangle stays null and no frame is drawn.
        TRect frame{0, 0, 0, 0};
        if (!caption.empty())
            frame = {t.left - 2, t.top - 1, t.right + (wordWrap_ ? 2 : 3), t.bottom + 1};
        else if (showImage)
            frame = {imageRect.left - 1, imageRect.top - 1, imageRect.right + 1, imageRect.bottom + 1};
        if (!IsNullRect(frame)) DrawDottedFrame(c, frame);
    }
    Canvas()->Draw(0, 0, &b);
}

// Draws one complete look: background, check image, caption. `active` selects just the font
// colour, and the disabled colour overrides it. The check image goes by mouseIn_ instead, so both
// ends of a morph carry the same one. CheckImagePos and NewTextArea come from AdjustSize, which
// must have run for the current size.
void TspSkinCheckRadioBox::DrawFramedImage(TBitmap* bitmap, const TRect& source, bool active) {
    ComposeElementImage(bitmap, Picture, source);
    TCanvas* c = bitmap->Canvas();
    DrawCheckImage(c, CheckImagePos.left, CheckImagePos.top + RectHeight(CheckImagePos) / 2 - RectHeight(CheckImageRect) / 2);
    SelectCaptionFont(c);
    TColor colour = active ? ActiveFontColor : FontColor;
    if (!Enabled()) colour = UnEnabledFontColor;
    c->Font()->SetColor(colour);
    c->Brush()->SetStyle(bsClear);
    DrawSingleLineText(c, Caption(), NewTextArea);
}

void TspSkinCheckRadioBox::DrawSkinImage(TBitmap* bitmap) {
    // Between the ends both looks are drawn in full and mixed. At exactly 0.0 or 1.0 the position
    // is ignored and the mouse and focus decide, which also serves boxes that do not morph.
    if (MorphingActive() && morph_.Position() != 0.0 && morph_.Position() != 1.0) {
        TBitmap active;
        active.SetSize(bitmap->Width(), bitmap->Height());
        DrawFramedImage(bitmap, SkinRect, false);
        DrawFramedImage(&active, ActiveSkinRect, true);
        TspEffectBmp from(bitmap->Handle());
        TspEffectBmp to(active.Handle());
        ApplyMorphTransition(from, to, MorphKind, morph_.Position());
        from.Draw(bitmap->Canvas()->Handle(), 0, 0);
        return;
    }
    if (mouseIn_ || FocusedForDraw())
        DrawFramedImage(bitmap, ActiveSkinRect, true);
    else
        DrawFramedImage(bitmap, SkinRect, false);
}

void TspSkinCheckRadioBox::DrawDefaultImage(TBitmap* bitmap) {
    TspSkinCustomControl::DrawDefaultImage(bitmap);
    TCanvas* c = bitmap->Canvas();
    if (FocusedForDraw() || mouseIn_) {
        c->Brush()->SetColor(clBtnShadow);
        c->FrameRect({0, 0, Width(), Height()});
    }
    SelectCaptionFont(c);
    c->Font()->SetColor(Enabled() ? DefaultFont()->Color() : clBtnShadow);
    c->Brush()->SetStyle(bsClear);
    DrawSingleLineText(c, Caption(), {19, 0, Width(), Height()});
    c->Brush()->SetStyle(bsSolid);
    DrawDefaultBox(c);
}

void TspSkinCheckRadioBox::Paint() {
    if (Width() < 1 || Height() < 1) return;
    if (!flat_) {
        TspSkinCustomControl::Paint();
        return;
    }
    // The flat look bypasses the base class's Paint, so the element is loaded here, ahead of each
    // painting, to have the current rectangles and colours.
    LoadSkinElement();
    PaintFlat();
}

void TspSkinCheckRadioBox::ApplySkinData() {
    if (flat_) {
        LoadSkinElement();
        Invalidate();
        return;
    }
    morph_.Stop();
    TspSkinCustomControl::ApplySkinData();
    // A box that is hot or focused while the skin changes goes straight to its active end instead
    // of running up from 0. This must follow the base call, because Morphing and the element index
    // belong to the new skin.
    if (MorphingActive() && SkinElementIndex() != -1 && (FocusedForDraw() || mouseIn_)) morph_.SetPosition(1.0);
}

void TspSkinCheckRadioBox::ParentImageChanged() {
    if (flat_)
        Invalidate();
    else
        TspSkinCustomControl::ParentImageChanged();
}

void TspSkinCheckRadioBox::Notification(TComponent* component, TOperation operation) {
    TspSkinCustomControl::Notification(component, operation);
    if (operation == opRemove && component == images_) images_ = nullptr;
}

std::unique_ptr<TControlActionLink> TspSkinCheckRadioBox::CreateActionLink() {
    return std::make_unique<TspCheckRadioBoxActionLink>(this);
}

// SetChecked raises OnClick on every call; the action's state is put in
// only when it differs, so that a change of the action's caption or
// enabled state (each of which comes here) clicks nothing, nor does the
// change of Checked its link has already put in.
void TspSkinCheckRadioBox::ActionChange(TObject* sender, bool checkDefaults) {
    TspSkinCustomControl::ActionChange(sender, checkDefaults);
    auto* action = dynamic_cast<TCustomAction*>(sender);
    // With checkDefaults set, a box that is already checked keeps its own state: checked_ true and
    // an action with Checked false changes nothing. Without it the action's value wins whenever
    // the two differ.
    if (action && (!checkDefaults || !checked_) && checked_ != action->Checked()) SetChecked(action->Checked());
}


void TspSkinCheckRadioBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        pressed_ = true;
        // A press may arrive with no mouse-enter message before it. MouseUp needs mouseIn_ to
        // count the click, so it is set here as well.
        if (!mouseIn_) {
            mouseIn_ = true;
            morph_.StartOrRepaint();
        }
    }
    TspSkinCustomControl::MouseDown(button, shift, x, y);
}

void TspSkinCheckRadioBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TspSkinCustomControl::MouseUp(button, shift, x, y);
    // A click counts if the left button was pressed on this box and the mouse is still over it; a
    // CM_MOUSELEAVE in between has cleared mouseIn_.
    if (button != mbLeft || !mouseIn_ || !pressed_) return;
    pressed_ = false;
    // With allowGrayed_ the clicks go round unchecked, grayed, checked, unchecked: the first step
    // is made here, the other two by ToggleChecked.
    if (allowGrayed_ && !radio_ && state_ == cbUnchecked)
        SetState(cbGrayed);
    else
        ToggleChecked();
}

void TspSkinCheckRadioBox::KeyUp(WORD& key, TShiftState shift) {
    TspSkinCustomControl::KeyUp(key, shift);
    // Acting on the release gives one toggle per key stroke, however long the key repeats while
    // held. Unlike a click, it takes an unchecked box straight to checked, without the grayed
    // step.
    if (canFocused_ && key == VK_SPACE && Focused()) ToggleChecked();
}

void TspSkinCheckRadioBox::Dispatch(TMessage& message) {
    if (DropForFocusingClick(message, canFocused_)) return;
    switch (message.Msg) {
        case WM_ERASEBKGND:
            if (!flat_ && PaintIntoEraseContext(message)) return;
            break;
        case WM_MOVE:
            TspSkinCustomControl::Dispatch(message);
            // A flat box shows the background of its new place.
            Invalidate();
            return;
        case CM_MOUSEENTER:
        case CM_MOUSELEAVE:
            TspSkinCustomControl::Dispatch(message);
            // A message whose LParam names another control is not about this box and must not
            // change its hot look.
            if (message.LParam != 0 && message.LParam != reinterpret_cast<LPARAM>(this)) return;
            if (HasState(csDesigning)) return;
            mouseIn_ = message.Msg == CM_MOUSEENTER;
            morph_.StartOrRepaint();
            return;
        case CM_TEXTCHANGED:
            TspSkinCustomControl::Dispatch(message);
            if (SkinElementIndex() != -1 || HasState(csDesigning) || DrawDefault) Invalidate();
            return;
        // The box drops to its normal look at once, without a morph. If it is enabled again under
        // a resting mouse, it stays so until the next enter message or press.
        case CM_ENABLEDCHANGED:
            TspSkinCustomControl::Dispatch(message);
            if (MorphingActive()) {
                morph_.Stop();
                morph_.SetPosition(0.0);
            }
            mouseIn_ = false;
            Invalidate();
            return;
        case CM_DIALOGCHAR:
            // The accelerator works just for boxes that take the focus, and moves the focus before
            // toggling, so OnClick runs with the box focused. A result of 1 reports the key as
            // handled; other characters go on to the base class.
            if (canFocused_ && IsAccel(static_cast<wchar_t>(message.WParam), Caption()) && CanFocus()) {
                SetFocus();
                ToggleChecked();
                message.Result = 1;
                return;
            }
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            TspSkinCustomControl::Dispatch(message);
            // FocusedForDraw is part of the active look, so a change of focus starts the same
            // transition as the mouse does.
            morph_.StartOrRepaint();
            return;
        default: break;
    }
    TspSkinCustomControl::Dispatch(message);
}
