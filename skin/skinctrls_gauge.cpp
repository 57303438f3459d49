// The skinned gauge: filled part, caption, default look and the frame
// animation of the filled part.
#include "platform/controls/extctrls.h"
#include "platform/graphics/colors.h"
#include "skin/skinctrls.h"
#include "skin/speffbmp.h"
#include "skin/sputils.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The fill of the default look: red 0, green 178, blue 19.
constexpr TColor DefaultGaugeFill = static_cast<TColor>(0x13B200);

}  // namespace

TspSkinGauge::TspSkinGauge(TComponent* owner) : TspSkinCustomControl(owner) {
    SetBounds(Left(), Top(), 100, 20);
    SetSkinDataName(L"gauge");
}

// The timer callbacks capture this gauge, so both timers are switched off and freed before
// anything else is torn down.
TspSkinGauge::~TspSkinGauge() { StopProgressAnimation(); }

void TspSkinGauge::SetProgressAnimationPause(int value) {
    // A negative pause is ignored and the old one stays. The interval is handed to the pause timer
    // only in StartProgressAnimation, so an animation already running keeps its pause until it is
    // restarted.
    if (value >= 0) progressAnimationPause_ = value;
}

void TspSkinGauge::SetTextAlphaBlend(bool value) {
    textAlphaBlend_ = value;
    // Only the skinned look blends its caption; DrawDefaultImage draws the text directly, so
    // without a skin element there is nothing to repaint.
    if (SkinElementIndex() != -1 && ShowsCaption()) Invalidate();
}

void TspSkinGauge::SetTextAlphaBlendValue(std::uint8_t value) {
    textAlphaBlendValue_ = value;
    if (SkinElementIndex() != -1 && textAlphaBlend_ && ShowsCaption()) Invalidate();
}

void TspSkinGauge::SetProgressText(const std::wstring& value) {
    progressText_ = value;
    Invalidate();
}

void TspSkinGauge::SetShowProgressText(bool value) {
    showProgressText_ = value;
    Invalidate();
}

void TspSkinGauge::SetShowPercent(bool value) {
    showPercent_ = value;
    Invalidate();
}

void TspSkinGauge::SetMinValue(int value) {
    minValue_ = value;
    if (value_ < minValue_) value_ = minValue_;
    Invalidate();
}

void TspSkinGauge::SetMaxValue(int value) {
    maxValue_ = value;
    if (value_ > maxValue_) value_ = maxValue_;
    Invalidate();
}

void TspSkinGauge::SetValue(int value) {
    // Limited before the comparison, so a caller that keeps passing 150 to a gauge already at its
    // maximum of 100 causes no repaint.
    if (value > maxValue_) value = maxValue_;
    if (value < minValue_) value = minValue_;
    if (value == value_) return;
    value_ = value;
    Invalidate();
}

void TspSkinGauge::SetVertical(bool value) {
    vertical_ = value;
    // The name follows the orientation only while designing, and not during loading, where it
    // would overwrite a name read from the form. Elsewhere the element decides, as LoadSkinElement
    // sets vertical_ from it.
    if (HasState(csDesigning) && !HasState(csLoading)) SetSkinDataName(value ? L"vgauge" : L"gauge");
    Invalidate();
}

// Returns the filled part of the area, which grows rightwards from the left or upwards from the
// bottom. The length is truncated: with 0..200, a value of 50 and an area 98 wide, f is 0.25 and
// 24 pixels are filled. An empty range fills nothing.
TRect TspSkinGauge::CalcProgressRect(const TRect& area) const {
    // In 64 bits: a range of the full int span does not overflow.
    const long long range = static_cast<long long>(maxValue_) - minValue_;
    const double f = range == 0 ? 0.0 : static_cast<double>(static_cast<long long>(value_) - minValue_) / range;
    TRect r = area;
    if (vertical_)
        r.top = r.bottom - static_cast<int>(f * RectHeight(area));
    else
        r.right = r.left + static_cast<int>(f * RectWidth(area));
    return r;
}

int TspSkinGauge::Percent() const {
    const long long range = static_cast<long long>(maxValue_) - minValue_;
    if (range == 0) return 0;
    // Truncated, not rounded: 199 in 0..200 shows 99, so 100 appears only when the maximum is
    // reached.
    return static_cast<int>(static_cast<double>(static_cast<long long>(value_) - minValue_) / range * 100);
}

// The percentage follows the text with no separator, so "Loaded " at 25 percent gives "Loaded
// 25%". With both options off the result is empty and DrawCaption draws nothing.
std::wstring TspSkinGauge::CaptionText() const {
    std::wstring text;
    if (showProgressText_) text += progressText_;
    if (showPercent_) text += std::to_wstring(Percent()) + L"%";
    return text;
}

void TspSkinGauge::LoadSkinElement() {
    TspSkinCustomControl::LoadSkinElement();
    if (SkinElementIndex() == -1) return;
    auto* d = dynamic_cast<TspDataSkinGaugeControl*>(
        static_cast<TObject*>(SkinData()->ControlList->Items(SkinElementIndex())));
    // If the element is of another kind, the fields below keep the values they had.
    if (!d) return;
    ProgressRect = SkinRectInPicture(d->ProgressRect, Picture);
    ProgressArea = d->ProgressArea;
    // DrawFilledImage subtracts both offsets from the bar's length and uses them as cap sizes, so
    // they must not be negative.
    BeginOffset = std::max(d->BeginOffset, 0);
    EndOffset = std::max(d->EndOffset, 0);
    FontName = d->FontName;
    FontStyle = d->FontStyle;
    FontHeight = d->FontHeight;
    FontColor = d->FontColor;
    ProgressTransparent = d->ProgressTransparent;
    ProgressTransparentColor = d->ProgressTransparentColor;
    ProgressStretch = d->ProgressStretch;
    ProgressAnimationSkinRect = SkinRectInPicture(d->ProgressAnimationSkinRect, Picture);
    ProgressAnimationCountFrames = d->ProgressAnimationCountFrames;
    ProgressAnimationTimerInterval = d->ProgressAnimationTimerInterval;
    // The element's orientation replaces whatever SetVertical stored.
    vertical_ = d->Vertical;
    if (!UseSkinSize && MaskPicture) MaskPicture = nullptr;
}

void TspSkinGauge::AdjustSize(int& width, int& height) {
    // The inherited call may change the size to suit the element. With UseSkinSize off the gauge
    // may have any size, so the requested one is put back afterwards.
    const int requestedWidth = width;
    const int requestedHeight = height;
    TspSkinCustomControl::AdjustSize(width, height);
    if (!UseSkinSize) {
        width = requestedWidth;
        height = requestedHeight;
    }
    if (SkinElementIndex() == -1) return;
    // Starts from the element's own area each time, so repeated calls do not add up. The far
    // margin stays constant: for an element 100 wide with an area of 5..95, a gauge 160 wide gets
    // 5..155.
    NewProgressArea = ProgressArea;
    if (ResizeMode > 0) {
        if (vertical_)
            NewProgressArea.bottom += height - RectHeight(SkinRect);
        else
            NewProgressArea.right += width - RectWidth(SkinRect);
    }
}

TRect TspSkinGauge::AnimationFrame(int frame) const {
    const TRect& all = ProgressAnimationSkinRect;
    const int count = ProgressAnimationCountFrames;
    if (count <= 0) return ProgressRect;
    TRect r = all;
    if (RectWidth(all) > RectWidth(ProgressRect)) {
        const int w = RectWidth(all) / count;
        r.left = all.left + (frame - 1) * w;
        r.right = r.left + w;
    } else {
        const int h = RectHeight(all) / count;
        r.top = all.top + (frame - 1) * h;
        r.bottom = r.top + h;
    }
    return r;
}

// Builds the bar in a bitmap of its own, first the middle and then the caps, and draws it onto the
// target in one go so that the transparent colour can apply to the whole bar.
void TspSkinGauge::DrawFilledImage(TBitmap* bitmap, const TRect& progress) {
    const int w = RectWidth(progress);
    const int h = RectHeight(progress);
    if (w <= 0 || h <= 0 || !Picture || IsNullRect(ProgressRect)) return;
    TBitmap filled;
    filled.SetSize(w, h);
    TCanvas* f = filled.Canvas();
    TCanvas* source = Picture->Canvas();
    // Counter 0 means the pause between runs or the moment before the first tick; the still image
    // is shown then.
    const bool showsFrame = frameTimer_ && frameTimer_->Enabled() && frameCounter_ > 0 && ProgressAnimationCountFrames > 0;
    const int length = vertical_ ? h : w;
    if (length - BeginOffset - EndOffset > 0) {
        TRect s = showsFrame ? AnimationFrame(frameCounter_) : ProgressRect;
        TRect d;
        if (vertical_) {
            d = {0, BeginOffset, w, h - EndOffset};
            // The caps are cut off the source as well, leaving only its middle part to repeat or
            // stretch.
            s.top += BeginOffset;
            s.bottom -= EndOffset;
            // The tile count below divides by this size, so it must be above zero.
            if (RectHeight(s) <= 0) return;
        } else {
            d = {BeginOffset, 0, w - EndOffset, h};
            s.left += BeginOffset;
            s.right -= EndOffset;
            if (RectWidth(s) <= 0) return;
        }
        // Animation frames are stretched even when the element asks for tiling.
        if (ProgressStretch || showsFrame) {
            f->CopyRect(d, source, s);
        } else if (vertical_) {
            // Tiles upwards from the bottom; the last is cut at the top.
            const int hs = RectHeight(s);
            // The "<=" adds the partial tile and the break drops it when the tiles fit exactly.
            // For a length of 50 and tiles of 20, k runs 0..2 and the third tile has a cut of 10,
            // keeping the lower 10 rows of the source.
            for (int k = 0; k <= RectHeight(d) / hs; ++k) {
                const int bottom = d.bottom - k * hs;
                if (bottom <= d.top) break;
                const int cut = std::max<int>(d.top - (bottom - hs), 0);
                f->CopyRect({d.left, bottom - hs + cut, d.right, bottom}, source, {s.left, s.top + cut, s.right, s.bottom});
            }
        } else {
            // Tiles rightwards from the left; the last is cut at the right.
            const int ws = RectWidth(s);
            for (int k = 0; k <= RectWidth(d) / ws; ++k) {
                const int left = d.left + k * ws;
                if (left >= d.right) break;
                // With a width of 50 and tiles of 20, the third starts at 40 and loses its last 10
                // columns.
                const int cut = std::max<int>(left + ws - d.right, 0);
                f->CopyRect({left, d.top, left + ws - cut, d.bottom}, source, {s.left, s.top, s.right - cut, s.bottom});
            }
        }
    }
    // The caps, whatever the length.
    const TRect& pr = ProgressRect;
    // Caps come from ProgressRect even while a frame is shown. On a bar shorter than both caps
    // together, the end cap is drawn last and covers part of the first.
    if (vertical_) {
        if (BeginOffset > 0) f->CopyRect({0, 0, w, BeginOffset}, source, {pr.left, pr.top, pr.right, pr.top + BeginOffset});
        if (EndOffset > 0)
            f->CopyRect({0, h - EndOffset, w, h}, source, {pr.left, pr.bottom - EndOffset, pr.right, pr.bottom});
    } else {
        if (BeginOffset > 0) f->CopyRect({0, 0, BeginOffset, h}, source, {pr.left, pr.top, pr.left + BeginOffset, pr.bottom});
        if (EndOffset > 0)
            f->CopyRect({w - EndOffset, 0, w, h}, source, {pr.right - EndOffset, pr.top, pr.right, pr.bottom});
    }
    if (ProgressTransparent) {
        // tmFixed makes the bitmap use the colour set here instead of picking one from its own
        // pixels. Pixels of that colour leave the background visible.
        filled.SetTransparentMode(tmFixed);
        filled.SetTransparentColor(ProgressTransparentColor);
        filled.SetTransparent(true);
    }
    bitmap->Canvas()->Draw(progress.left, progress.top, &filled);
}

void TspSkinGauge::DrawCaption(TCanvas* canvas, int width, int height) {
    const std::wstring text = CaptionText();
    if (text.empty()) return;
    TFont font;
    if (SkinElementIndex() == -1) {
        font.Assign(DefaultFont());
    } else {
        if (UseSkinFont) {
            font.SetName(FontName);
            font.SetHeight(FontHeight);
            font.SetStyle(FontStyle);
        } else {
            font.Assign(DefaultFont());
        }
        // The colour comes from the skin element even when the font itself does not.
        font.SetColor(FontColor);
    }
    if (SkinData() && SkinData()->ResourceStrData())
        font.SetCharset(static_cast<TFontCharset>(SkinData()->ResourceStrData()->CharSet));
    else
        font.SetCharset(DefaultFont()->Charset());
    canvas->SetFont(&font);
    int x;
    int y;
    if (vertical_) {
        // Running upwards from the middle.
        canvas->Font()->SetOrientation(900);
        // Orientation is in tenths of a degree, so the text is turned by 90 degrees and runs
        // upwards from its starting point. For text 40 by 12 in a gauge 20 by 100, x is 4 and y is
        // 70, so it spans 70 up to 30.
        x = width / 2 - canvas->TextHeight(text) / 2;
        y = canvas->TextWidth(text) / 2 + height / 2;
    } else {
        x = width / 2 - canvas->TextWidth(text) / 2;
        y = height / 2 - canvas->TextHeight(text) / 2;
    }
    // A clear brush keeps the text background from painting over the bar.
    canvas->Brush()->SetStyle(bsClear);
    if (std::abs(canvas->Font()->Height()) % 2 == 1) ++y;
    canvas->TextOut(x, y, text);
}

void TspSkinGauge::DrawCaptionBlended(TBitmap* bitmap) {
    if (!ShowsCaption()) return;
    if (!textAlphaBlend_) {
        DrawCaption(bitmap->Canvas(), bitmap->Width(), bitmap->Height());
        return;
    }
    // Taken before the text is drawn, so the two bitmaps differ only where the caption is and
    // blending leaves the rest as it was.
    TBitmap copy;
    copy.Assign(bitmap);
    DrawCaption(bitmap->Canvas(), bitmap->Width(), bitmap->Height());
    TspEffectBmp withText(bitmap->Handle());
    TspEffectBmp without(copy.Handle());
    // The value is passed inverted: 255 gives 0.0, 204 gives 0.2 and 0 gives 1.0.
    withText.BlendWith(&without, 1.0 - textAlphaBlendValue_ / 255.0);
    withText.Draw(bitmap->Canvas()->Handle(), 0, 0);
}

void TspSkinGauge::DrawSkinImage(TBitmap* bitmap) {
    ComposeElementImage(bitmap, Picture, SkinRect);
    const TRect progress = CalcProgressRect(NewProgressArea);
    // A handler replaces both the fill and the caption; it gets the whole area and the filled
    // part.
    if (OnGaugePaint) {
        OnGaugePaint(bitmap->Canvas(), NewProgressArea, progress);
        return;
    }
    DrawFilledImage(bitmap, progress);
    // With the skin size off, Paint adds the caption itself after stretching, so the letters are
    // not distorted.
    if (!UseSkinSize) return;
    DrawCaptionBlended(bitmap);
}

void TspSkinGauge::DrawDefaultImage(TBitmap* bitmap) {
    TCanvas* c = bitmap->Canvas();
    const TRect client{0, 0, Width(), Height()};
    c->Brush()->SetColor(clWindow);
    c->FillRect(client);
    c->Brush()->SetColor(clBtnShadow);
    c->FrameRect(client);
    // One pixel in from each side, so the fill does not cover the frame.
    const TRect area{1, 1, Width() - 1, Height() - 1};
    const TRect progress = CalcProgressRect(area);
    if (OnGaugePaint) {
        OnGaugePaint(c, area, progress);
        return;
    }
    if (!IsNullRect(progress)) {
        c->Brush()->SetColor(DefaultGaugeFill);
        c->FillRect(progress);
    }
    DrawCaption(c, Width(), Height());
}

void TspSkinGauge::Paint() {
    if (Width() < 1 || Height() < 1) return;
    // Must come first: the choice below depends on whether an element was found.
    LoadSkinElement();
    if (UseSkinSize || SkinElementIndex() == -1) {
        TspSkinCustomControl::Paint();
        return;
    }
    // The element at its own size, stretched to the gauge's, then the
    // caption at the gauge's size.
    TBitmap own;
    own.SetSize(RectWidth(SkinRect), RectHeight(SkinRect));
    if (Picture) own.Canvas()->CopyRect({0, 0, own.Width(), own.Height()}, Picture->Canvas(), SkinRect);
    // ProgressArea rather than NewProgressArea, because this image still has the element's own
    // size; the stretch below enlarges the fill with it.
    const TRect progress = CalcProgressRect(ProgressArea);
    if (OnGaugePaint)
        OnGaugePaint(own.Canvas(), ProgressArea, progress);
    else
        DrawFilledImage(&own, progress);
    TBitmap image;
    image.SetSize(Width(), Height());
    image.Canvas()->StretchDraw({0, 0, Width(), Height()}, &own);
    if (!OnGaugePaint) DrawCaptionBlended(&image);
    PresentImage(image);
}

void TspSkinGauge::ApplySkinData() {
    // Noted before stopping, which frees the timer. Restarting picks up the new skin's frame count
    // and interval; if the new skin has no animation rectangle, the gauge stays still.
    const bool running = frameTimer_ != nullptr;
    if (running) StopProgressAnimation();
    TspSkinCustomControl::ApplySkinData();
    if (running) StartProgressAnimation();
}

// Two timers take turns: frameTimer_ steps through the frames and pauseTimer_ waits between runs.
// StartFrames at the end switches the pause timer off again, so the first run begins without a
// pause.
void TspSkinGauge::StartProgressAnimation() {
    LoadSkinElement();
    if (SkinElementIndex() == -1 || IsNullRect(ProgressAnimationSkinRect)) return;
    frameTimer_.reset();
    pauseTimer_.reset();
    pauseTimer_ = std::make_unique<TTimer>(nullptr);
    pauseTimer_->SetInterval(static_cast<unsigned>(progressAnimationPause_));
    pauseTimer_->SetEnabled(true);
    pauseTimer_->OnTimer = [this](TObject*) { StartFrames(); };
    frameTimer_ = std::make_unique<TTimer>(nullptr);
    frameTimer_->SetEnabled(false);
    frameTimer_->SetInterval(static_cast<unsigned>(std::max(ProgressAnimationTimerInterval, 0)));
    frameTimer_->OnTimer = [this](TObject*) {
        // With 3 frames, the ticks show 1, 2 and 3; the fourth resets the counter to 0, which
        // brings back the still image, and starts the pause.
        ++frameCounter_;
        if (frameCounter_ > ProgressAnimationCountFrames) {
            pauseTimer_->SetEnabled(true);
            frameTimer_->SetEnabled(false);
            frameCounter_ = 0;
        }
        Invalidate();
    };
    StartFrames();
}

// Needs both timers to exist; it is called only by StartProgressAnimation and by the pause timer.
void TspSkinGauge::StartFrames() {
    pauseTimer_->SetEnabled(false);
    frameCounter_ = 0;
    frameTimer_->SetEnabled(true);
    Invalidate();
}

void TspSkinGauge::StopProgressAnimation() {
    frameCounter_ = 0;
    // The timers are created and freed together, so testing one is enough. Calling this with no
    // animation is harmless.
    if (!frameTimer_) return;
    frameTimer_->SetEnabled(false);
    pauseTimer_->SetEnabled(false);
    frameTimer_.reset();
    pauseTimer_.reset();
}

void TspSkinGauge::Dispatch(TMessage& message) {
    // When the gauge could paint into the erase context, the message is finished and the inherited
    // handling is skipped.
    if (message.Msg == WM_ERASEBKGND && PaintIntoEraseContext(message)) return;
    TspSkinCustomControl::Dispatch(message);
}
