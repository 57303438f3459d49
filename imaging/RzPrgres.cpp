/*
 * Draws a progress bar as plain, gradient or segmented, with or without visual styles. Progress is
 * kept as a percentage; setting the parts done works it out through SetPercent, which also raises
 * OnChange. Setters store a value and ask for a repaint, and a linked frame controller pushes its
 * settings through the same setters. Paint builds the picture in an off-screen bitmap kept between
 * paints: border first, then the shrinking inner rectangle is handed to the routine for the bar
 * style, and the result is copied to the screen in one step.
 */
#include "imaging/RzPrgres.h"

#include "platform/controls/themes.h"
#include "platform/rtl/filer.h"

#include <vssym32.h>

#include <algorithm>

namespace {

// numerator / denominator rounded to nearest, halves to even (a negative
// numerator rounds as its mirror image).
int RoundShare(std::int64_t numerator, std::int64_t denominator) {
    if (numerator < 0) return -RoundShare(-numerator, denominator);
    // The denominator must be positive. 5 / 2 gives q = 2 and a remainder that is exactly half; 2
    // is even, so the result is 2. 7 / 2 gives 3 with the same tie, and 3 is odd, so the result is
    // 4.
    std::int64_t q = numerator / denominator;
    const std::int64_t twice = 2 * (numerator % denominator);
    if (twice > denominator || (twice == denominator && (q & 1))) ++q;
    return static_cast<int>(q);
}

// A rectangle whose right or bottom edge lies before its left or top one
// (a bar smaller than its border) is taken as empty there.
TRect Normalized(TRect r) {
    // With left 3 and right 1 the right edge becomes 3, which gives width 0 instead of -2.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

}  // namespace

TRzCustomProgressBar::TRzCustomProgressBar(TComponent* owner) : TGraphicControl(owner) {
    // The bar paints its whole rectangle, so nothing behind it needs to be drawn first.
    SetControlStyle(ControlStyle() | csOpaque);
    // Goes through the class's own SetBounds, which also sets the orientation: 24 is not above
    // 200, so the bar starts horizontal.
    SetBounds(Left(), Top(), 200, 24);
}

TRzCustomProgressBar::~TRzCustomProgressBar() {
    // Takes the bar off the controller's list so that the controller does not call a destroyed
    // control.
    if (frameController_) frameController_->UnlinkControl(this);
}

// ---------------------------------------------------------------------------
// Frame controller
// ---------------------------------------------------------------------------

bool TRzCustomProgressBar::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IRzFrameControllerNotify::IID || iid == IInterface::IID) {
        // The cast selects the interface part of the object. Its address can differ from this, and
        // a void pointer would lose that difference.
        obj = static_cast<IRzFrameControllerNotify*>(this);
        return true;
    }
    return TGraphicControl::GetInterface(iid, obj);
}

void TRzCustomProgressBar::SetFrameController(TRzFrameController* value) {
    if (frameController_ == value) return;
    if (frameController_) {
        // Link and free notification are undone together on the old controller and set up together
        // on the new one, so that just one controller is connected at a time.
        frameController_->UnlinkControl(this);
        frameController_->RemoveFreeNotification(this);
    }
    frameController_ = value;
    if (frameController_) {
        frameController_->LinkControl(this);
        frameController_->FreeNotification(this);
    }
}

void TRzCustomProgressBar::Notification(TComponent* component, TOperation operation) {
    TGraphicControl::Notification(component, operation);
    // After this the destructor and FrameControllerChanged no longer touch the destroyed
    // controller.
    if (operation == opRemove && component == frameController_) frameController_ = nullptr;
}

void TRzCustomProgressBar::FrameControllerChanged() {
    // A controller whose frame is not visible leaves the bar's own look alone.
    if (!frameController_ || !frameController_->FrameVisible()) return;
    const TRzFrameControllerNotifications n = frameControllerNotifications_;
    if (HasNotification(n, fcpFrameStyle)) SetBorderOuter(frameController_->FrameStyle());
    if (HasNotification(n, fcpFrameColor)) {
        SetFlatColor(frameController_->FrameColor());
        // The controller's colour is meant exactly, so a lightness shift left from earlier
        // settings is cleared.
        SetFlatColorAdjustment(0);
    }
    if (HasNotification(n, fcpColor)) SetBackColor(frameController_->Color());
    if (HasNotification(n, fcpParentColor)) SetParentColor(frameController_->ParentColor());
    Invalidate();
}

void TRzCustomProgressBar::DefinePublishedProperties(TFiler& filer) {
    TGraphicControl::DefinePublishedProperties(filer);
    filer.DefineProperty(
        L"FrameControllerNotifications",
        [this](TReader& r) { SetFrameControllerNotifications(r.ReadSet(FrameControllerPropertyNames)); },
        [this](TWriter& w) { w.WriteSet(frameControllerNotifications_, FrameControllerPropertyNames); },
        frameControllerNotifications_ != fccAll);
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

void TRzCustomProgressBar::SetPercent(std::uint16_t value) {
    if (percent_ == value) return;
    // Values above 100 are kept as given: painting treats them as a full bar, but BarText shows
    // the real number, such as 150%. OnChange runs after the value is stored and before the bar is
    // redrawn, so a handler reads the new percentage.
    percent_ = value;
    Change();
    Repaint();
}

void TRzCustomProgressBar::Change() {
    if (OnChange) OnChange(this, percent_);
}

void TRzCustomProgressBar::SetPartsComplete(std::uint32_t value) {
    // Limited to the total, so the total has to be set first; SetTotalParts also resets this
    // count.
    value = std::min(value, totalParts_);
    if (partsComplete_ == value) return;
    partsComplete_ = value;
    // The product is formed in 64 bits because a large count times 100 overflows 32. 1 of 8 is
    // 12.5 and becomes 12, 3 of 8 is 37.5 and becomes 38. A zero total would divide by zero, and
    // while loading the percentage is left as it is.
    if (!(ComponentState() & csLoading) && totalParts_ != 0)
        SetPercent(static_cast<std::uint16_t>(RoundShare(std::int64_t{partsComplete_} * 100, totalParts_)));
    Repaint();
}

void TRzCustomProgressBar::SetTotalParts(std::uint32_t value) {
    // Limited to the largest signed 32-bit value.
    value = std::min<std::uint32_t>(value, 2147483647u);
    if (totalParts_ == value) return;
    totalParts_ = value;
    // A new total starts the count over, and OnChange is raised if the percentage was not 0
    // already. While loading, the reset is skipped so that values already read are kept.
    if (!(ComponentState() & csLoading)) {
        partsComplete_ = 0;
        SetPercent(0);
    }
    Repaint();
}

void TRzCustomProgressBar::SetBarStyle(TBarStyle value) {
    if (barStyle_ == value) return;
    barStyle_ = value;
    // The style overwrites both settings: LED segments get no text and a one-pixel gap to the
    // border, the others get text and no gap. A caller who wants other values must set them after
    // the style.
    showPercent_ = value != bsLED;
    interiorOffset_ = value == bsLED ? 1 : 0;
    Repaint();
}

void TRzCustomProgressBar::SetOrientation(TOrientation value) {
    if (orientation_ == value) return;
    // Holds until the next SetBounds, which derives the orientation from the size again.
    orientation_ = value;
    Repaint();
}

void TRzCustomProgressBar::SetBarColor(TColor value) {
    if (barColor_ == value) return;
    barColor_ = value;
    // The font follows the bar colour, replacing a font colour set before.
    Font()->SetColor(value);
    Repaint();
}

void TRzCustomProgressBar::SetBackColor(TColor value) {
    if (backColor_ == value) return;
    backColor_ = value;
    Repaint();
}

void TRzCustomProgressBar::SetNumSegments(int value) {
    // The lower limit matters most: PaintSegments divides by this number.
    value = std::clamp(value, 1, 100);
    if (numSegments_ == value) return;
    numSegments_ = value;
    Repaint();
}

void TRzCustomProgressBar::SetInteriorOffset(std::uint8_t value) {
    if (interiorOffset_ == value) return;
    interiorOffset_ = value;
    Repaint();
}

void TRzCustomProgressBar::SetShowPercent(bool value) {
    if (showPercent_ == value) return;
    showPercent_ = value;
    Repaint();
}

void TRzCustomProgressBar::SetShowParts(bool value) {
    if (showParts_ == value) return;
    showParts_ = value;
    Repaint();
}

void TRzCustomProgressBar::SetBorderOuter(TFrameStyleEx value) {
    if (borderOuter_ == value) return;
    borderOuter_ = value;
    Repaint();
}

void TRzCustomProgressBar::SetBorderInner(TFrameStyleEx value) {
    if (borderInner_ == value) return;
    borderInner_ = value;
    Repaint();
}

void TRzCustomProgressBar::SetBorderWidth(int value) {
    // A negative width counts as no band.
    value = std::max(value, 0);
    if (borderWidth_ == value) return;
    borderWidth_ = value;
    Repaint();
}

void TRzCustomProgressBar::SetBorderColor(TColor value) {
    if (borderColor_ == value) return;
    borderColor_ = value;
    Repaint();
}

void TRzCustomProgressBar::SetBevelWidth(int value) {
    value = std::max(value, 1);
    if (bevelWidth_ == value) return;
    bevelWidth_ = value;
    Repaint();
}

void TRzCustomProgressBar::SetFlatColor(TColor value) {
    if (flatColor_ == value) return;
    flatColor_ = value;
    // Only marks the bar for painting, so a colour and its adjustment set one after the other can
    // share one paint.
    Invalidate();
}

void TRzCustomProgressBar::SetFlatColorAdjustment(int value) {
    if (flatColorAdjustment_ == value) return;
    flatColorAdjustment_ = value;
    Invalidate();
}

void TRzCustomProgressBar::SetThemeAware(bool value) {
    if (themeAware_ == value) return;
    themeAware_ = value;
    Invalidate();
}

void TRzCustomProgressBar::SetBounds(int left, int top, int width, int height) {
    TGraphicControl::SetBounds(left, top, width, height);
    // A square bar counts as horizontal. This runs after the inherited call because that call may
    // settle on another size than the one asked for.
    SetOrientation(Height() > Width() ? orVertical : orHorizontal);
}

void TRzProgressBar::SetBarColorStop(TColor value) {
    if (barColorStop_ == value) return;
    barColorStop_ = value;
    Repaint();
}

void TRzProgressBar::SetBackColorStop(TColor value) {
    if (backColorStop_ == value) return;
    backColorStop_ = value;
    Repaint();
}

void TRzProgressBar::SetGradientDirection(TGradientDirection value) {
    if (gradientDirection_ == value) return;
    gradientDirection_ = value;
    Repaint();
}

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

void TRzCustomProgressBar::BarRects(const TRect& r, TRect& filled, TRect& empty) const {
    // The empty part is what the filled part leaves over. A vertical bar from 0 to 200 at 25
    // percent is filled from 150 to 200 and empty from 0 to 150. From 100 up the filled part is
    // all of r and the empty one has no extent.
    if (percent_ >= 100) {
        filled = r;
    } else if (orientation_ == orVertical) {
        filled = Rect(r.left, r.bottom - RoundShare(std::int64_t{percent_} * (r.bottom - r.top), 100), r.right,
                      r.bottom);
    } else {
        filled = Rect(r.left, r.top, r.left + RoundShare(std::int64_t{percent_} * (r.right - r.left), 100),
                      r.bottom);
    }
    empty = orientation_ == orVertical ? Rect(r.left, r.top, r.right, filled.top)
                                       : Rect(filled.right, r.top, r.right, r.bottom);
}

std::wstring TRzCustomProgressBar::BarText() const {
    // ShowPercent switches all text, so ShowParts has no effect without it. With both on, the text
    // reads like "3 / 8".
    if (!showPercent_) return L"";
    if (showParts_) return std::to_wstring(partsComplete_) + L" / " + std::to_wstring(totalParts_);
    return std::to_wstring(percent_) + L"%";
}

// The text centred on the bar r (horizontally at r's right edge halved),
// clipped to clip; opaque or not as the brush says.
void TRzCustomProgressBar::PaintText(TCanvas* canvas, const TRect& r, const TRect& clip, const std::wstring& text) {
    // The height of a fixed letter keeps the line steady whatever the text. Paint calls this twice
    // with the same r and different clips, so both halves of a character meet exactly where the
    // colours change.
    const int y = r.top + ((r.bottom - r.top) - canvas->TextHeight(L"X")) / 2;
    canvas->TextRect(clip, r.right / 2, y, text);
}

void TRzCustomProgressBar::Paint() {
    const int width = Width(), height = Height();
    // Without an area there is nothing to draw and no bitmap to size.
    if (width <= 0 || height <= 0) return;
    const bool vertical = orientation_ == orVertical;
    TCanvas* canvas = PaintBuffer(width, height);
    canvas->SetFont(Font());
    TRect r = ClientRect();

    const bool themed = themeAware_ && ThemeServices()->ThemesEnabled();
    if (themed) {
        const TThemeHandle theme = ThemeServices()->OpenTheme(nullptr, L"progress");
        ThemeServices()->DrawElement(theme.Get(), canvas->Handle(), vertical ? PP_BARVERT : PP_BAR, 0, r);
        // The themed border is not measured but allowed for: with the offsets SetBarStyle sets,
        // LED bars are inset by 1 + 1 = 2 pixels and the others by 0 + 3 = 3.
        const int inset = interiorOffset_ + (barStyle_ == bsLED ? 1 : 3);
        InflateRect(&r, -inset, -inset);
    } else {
        // The whole area gets the band colour first; the border layers are drawn over it and
        // return the rectangle left inside them.
        canvas->Brush()->SetColor(borderColor_);
        canvas->FillRect(r);
        // The rounded style paints its cut corners in the parent's colour; without a parent the
        // button face stands in.
        const TColor parentColor = Parent() ? Parent()->Color() : clBtnFace;
        r = StrokeBorderLayers(canvas, r, borderOuter_, borderInner_, borderWidth_, sdAllSides, bevelWidth_,
                               borderColor_, clBtnHighlight, clBtnShadow, flatColor_, flatColorAdjustment_,
                               backColor_, parentColor);
        // The gap is one outline as thick as the offset. psInsideFrame keeps the thick pen within
        // r, and the clear brush leaves the middle alone.
        if (interiorOffset_ > 0) {
            canvas->Pen()->SetWidth(interiorOffset_);
            canvas->Pen()->SetStyle(psInsideFrame);
            canvas->Pen()->SetColor(backColor_);
            canvas->Brush()->SetStyle(bsClear);
            canvas->Rectangle(r);
            // The tools are set back because the drawing below relies on a solid brush and a
            // one-pixel pen.
            canvas->Pen()->SetWidth(1);
            canvas->Pen()->SetStyle(psSolid);
            canvas->Brush()->SetStyle(bsSolid);
        }
        InflateRect(&r, -interiorOffset_, -interiorOffset_);
    }
    // Comes after all insets, since a bar smaller than its border ends up with crossed edges that
    // would upset the shares computed below.
    r = Normalized(r);

    const std::wstring text = BarText();
    // With this alignment the x passed by PaintText is the middle of the text and not its left
    // end.
    SetTextAlign(canvas->Handle(), TA_CENTER);
    TRect filled, empty;
    switch (barStyle_) {
        case bsTraditional:
            // The text is drawn opaquely, which paints each part.
            BarRects(r, filled, empty);
            // Text and background swap colours between the two parts, so the text stays readable
            // across the boundary. PaintText has to run even for empty text here, because it also
            // fills the part.
            canvas->Font()->SetColor(backColor_);
            canvas->Brush()->SetColor(barColor_);
            PaintText(canvas, r, filled, text);
            canvas->Font()->SetColor(barColor_);
            canvas->Brush()->SetColor(backColor_);
            PaintText(canvas, r, empty, text);
            break;
        case bsGradient:
            // Each gradient spans its own part only: a vertical meter is
            // BarColor at the top of its filled part whatever the level.
            BarRects(r, filled, empty);
            canvas->Font()->SetColor(backColor_);
            BlendFill(canvas, filled, gradientDirection_, barColor_, barColorStop_, 1);
            // The gradient has already filled the part, so empty text can be skipped, and the
            // clear brush keeps the text from covering the gradient.
            if (!text.empty()) {
                canvas->Brush()->SetStyle(bsClear);
                PaintText(canvas, r, filled, text);
            }
            canvas->Font()->SetColor(barColor_);
            BlendFill(canvas, empty, gradientDirection_, backColor_, backColorStop_, 1);
            if (!text.empty()) {
                canvas->Brush()->SetStyle(bsClear);
                PaintText(canvas, r, empty, text);
            }
            break;
        case bsLED:
            // The percentage is limited here because neither routine checks it; above 100 they
            // would draw past the bar.
            if (themed) PaintThemedLed(canvas, r, std::min<int>(percent_, 100));
            else PaintSegments(canvas, r, std::min<int>(percent_, 100));
            break;
    }
    // One copy of the finished picture, so the steps of its making do not flicker on the screen.
    Canvas()->Draw(0, 0, buffer_.get());
}

TCanvas* TRzCustomProgressBar::PaintBuffer(int width, int height) {
    if (!buffer_) {
        buffer_ = std::make_unique<TBitmap>();
        buffer_->SetPixelFormat(pf32bit);
    }
    // The bitmap is resized only when the bar's size has changed; otherwise it is reused from
    // paint to paint.
    if (buffer_->GetWidth() != width || buffer_->GetHeight() != height) buffer_->SetSize(width, height);
    TCanvas* canvas = buffer_->Canvas();
    // Every paint starts as on a new bitmap: black, with the canvas's
    // first tools, whatever the last paint left.
    PatBlt(canvas->Handle(), 0, 0, width, height, BLACKNESS);
    canvas->Brush()->SetColor(clWhite);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Pen()->SetColor(clBlack);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetMode(pmCopy);
    return canvas;
}

// The themed LED bar: the "progress" chunk over the share of r (less a
// pixel each side). A vertical chunk is drawn upright at the origin of a
// bitmap of its size, turned top to bottom, and placed on the bar's bottom.
void TRzCustomProgressBar::PaintThemedLed(TCanvas* canvas, const TRect& r, int percent) {
    const TThemeHandle theme = ThemeServices()->OpenTheme(nullptr, L"progress");
    TRect q = r;
    InflateRect(&q, -1, -1);
    if (orientation_ == orHorizontal) {
        // A share of the inset width: 98 pixels at 50 percent give a chunk 49 wide.
        q.right = q.left + RoundShare(std::int64_t{percent} * (q.right - q.left), 100);
        if (q.right > q.left && q.bottom > q.top)
            ThemeServices()->DrawElement(theme.Get(), canvas->Handle(), PP_CHUNK, 0, q);
        return;
    }
    // Vertical bars grow upward, so the share is taken off the bottom edge to find the chunk's
    // top.
    const int top = q.bottom - RoundShare(std::int64_t{percent} * (q.bottom - q.top), 100);
    // At least one pixel high, since a bitmap needs some height even when the share rounds to 0.
    const int chunkWidth = q.right - q.left, chunkHeight = std::max<int>(q.bottom - top, 1);
    if (chunkWidth <= 0) return;
    TBitmap chunk;
    chunk.SetPixelFormat(pf32bit);
    chunk.SetSize(chunkWidth, chunkHeight);
    ThemeServices()->DrawElement(theme.Get(), chunk.Canvas()->Handle(), PP_CHUNKVERT, 0,
                                 Rect(0, 0, chunkWidth, chunkHeight));
    FlipBitmapVertically(&chunk);
    canvas->Draw(r.left, top, &chunk);
}

// The unthemed LED bar: segments of equal length, outlined in BackColor,
// the lit ones filled in BarColor; what is left over is split into the
// two end margins (the larger one at the far end).
void TRzCustomProgressBar::PaintSegments(TCanvas* canvas, const TRect& r, int percent) {
    const bool vertical = orientation_ == orVertical;
    const int l = r.left, t = r.top, rt = r.right, b = r.bottom;
    const int ext = vertical ? b - t : rt - l;
    int count = numSegments_;
    // Whole pixels per segment; the remainder is dealt with below.
    int seg = ext / count;
    // On a short bar many segments would be too thin to tell apart, so 60 pixels with 20 segments
    // become 10 segments of 6.
    if (ext <= 80 && count > 10) {
        seg = ext / 10;
        count = 10;
    }
    // When the remainder holds whole segments, they are added. 196 pixels with 20 segments give 9
    // each and leave 16, so one more fits and the count becomes 21. The test for 0 covers a bar
    // with fewer pixels than segments.
    const int extra = seg == 0 ? 0 : (ext - seg * count) / seg;
    if (extra > 0) count += extra;
    // In the same example 196 - 189 leaves 7, so the near margin is 3 and the far one 4.
    const int margin = (ext - seg * count) / 2;

    // The end margins in BackColor: margin pixels at the near end, one more
    // at the far end (the segments cover what lies beyond the margin).
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(backColor_);
    if (vertical) {
        canvas->FillRect(Rect(l, t, rt, t + margin));
        // The strip is one pixel wider than margin to cover an odd remainder. With an even one its
        // inner pixel belongs to the last segment, so the strips must be painted before the
        // segments.
        canvas->FillRect(Rect(l, b - margin - 1, rt, b));
    } else {
        canvas->FillRect(Rect(l, t, l + margin, b));
        canvas->FillRect(Rect(rt - margin - 1, t, rt, b));
    }

    // The outline lies inside each segment and forms the gaps: a segment of 9 pixels shows 7 in
    // its fill colour, with 2 between neighbours.
    canvas->Pen()->SetColor(backColor_);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    // Segments count from 1 at the end where progress starts: the left, or the bottom of a
    // vertical bar, where i = 1 gives the lowest position.
    auto segment = [&](int i) {
        if (vertical) {
            const int top = t + margin + seg * (count - i);
            return Rect(l, top, rt, top + seg);
        }
        const int left = l + margin + seg * (i - 1);
        return Rect(left, t, left + seg, b);
    };
    // Taken from the final count, after extra segments were added: 50 percent of 21 is 10.5, a tie
    // that goes to the even 10.
    const int lit = RoundShare(std::int64_t{percent} * count, 100);
    canvas->Brush()->SetColor(barColor_);
    for (int i = 1; i <= lit; ++i) canvas->Rectangle(segment(i));
    canvas->Brush()->SetColor(backColor_);
    // Unlit segments are painted too, because the buffer beneath them is still black on a themed
    // or plain bar alike until something covers it.
    for (int i = lit + 1; i <= count; ++i) canvas->Rectangle(segment(i));
}
