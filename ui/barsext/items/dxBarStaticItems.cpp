/*
 * Implements a bar item that shows a caption and glyph without being selectable, and a progress
 * item that adds a bar at its far end. The items hold the settings; a changed setting is stored
 * and then passed on to the controls of the item's links or to the parent bars. The controls keep
 * no settings of their own: they read the item again when they measure themselves and fill the
 * draw parameters for the painter. Sizes are worked out as if the control lay horizontally and are
 * swapped when it is rotated. The progress control's width, bar length and bar rectangle share the
 * same gaps and must be changed together.
 */
#include "ui/barsext/items/dxBarStaticItems.h"

#include "platform/graphics/colors.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/foundation/graphics/cxCanvas.h"

#include <algorithm>

namespace {

// The stored names of the enumerations, in the order of their values.
const wchar_t* const AlignmentNames[] = {L"taLeftJustify", L"taRightJustify", L"taCenter"};
const wchar_t* const BorderStyleNames[] = {L"sbsNone", L"sbsLowered", L"sbsRaised", L"sbsEtched", L"sbsBump"};

}  // namespace

// ---------------------------------------------------------------------------
// TdxBarStatic
// ---------------------------------------------------------------------------

TdxBarStatic::TdxBarStatic(TComponent* owner) : TdxBarItem(owner) { SetShowCaption(true); }

void TdxBarStatic::SetAlignment(TAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    // Alignment has no part in the measured size, so repainting the controls is enough.
    if (!IsLoading()) RepaintControls();
}

void TdxBarStatic::SetBorderStyle(TdxBarStaticBorderStyle value) {
    if (borderStyle_ == value) return;
    borderStyle_ = value;
    if (IsLoading()) return;
    // The static control returns a nonzero Width or Height as it stands, without adding borders.
    // With both set, new border widths leave that size alone; otherwise they enter the measured
    // size and the parent bars have to follow.
    if (Width() != 0 && height_ != 0)
        RepaintControls();
    else
        RepaintParentBars(7);
}

// Shared setter of the two indents and the height. Negative values become 0, and an index that is
// neither indent means the height. For the height, 0 means measured from the content.
void TdxBarStatic::SetIndexedSize(TIndexedSize index, int value) {
    value = std::max(value, 0);
    int* field = index == isLeftIndent ? &leftIndent_ : index == isRightIndent ? &rightIndent_ : &height_;
    if (*field == value) return;
    *field = value;
    if (!IsLoading()) RepaintParentBars(7);
}

void TdxBarStatic::SetHeight(int value) { SetIndexedSize(isHeight, value); }
void TdxBarStatic::SetLeftIndent(int value) { SetIndexedSize(isLeftIndent, value); }
void TdxBarStatic::SetRightIndent(int value) { SetIndexedSize(isRightIndent, value); }

// The item base keeps Width (and ignores negative values); the new width
// arrives through WidthChanged.
void TdxBarStatic::SetWidth(int value) { TdxBarItem::SetWidth(std::max(value, 0)); }

void TdxBarStatic::WidthChanged() { RepaintParentBars(7); }

bool TdxBarStatic::CanSelect(TdxBarItemLink* /*link*/) { return false; }

// Each property is written only when its last argument holds, that is, when it differs from what a
// new item has. Reading goes through the setters, so their clamping applies to loaded values too.
void TdxBarStatic::DefinePublishedProperties(TFiler& filer) {
    TdxBarItem::DefinePublishedProperties(filer);
    filer.DefineProperty(
        L"Alignment", [this](TReader& r) { SetAlignment(static_cast<TAlignment>(r.ReadEnum(AlignmentNames))); },
        [this](TWriter& w) { w.WriteEnum(alignment_, AlignmentNames); }, alignment_ != taCenter);
    filer.DefineProperty(
        L"AllowClick", [this](TReader& r) { SetAllowClick(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(allowClick_); }, allowClick_);
    // The two classes start with different borders, so the value left out of the stream differs as
    // well. A progress item with sbsNone has to be written, or it would come back lowered from its
    // constructor.
    const TdxBarStaticBorderStyle defaultBorder = dynamic_cast<TdxBarProgressItem*>(this) ? sbsLowered : sbsNone;
    filer.DefineProperty(
        L"BorderStyle",
        [this](TReader& r) { SetBorderStyle(static_cast<TdxBarStaticBorderStyle>(r.ReadEnum(BorderStyleNames))); },
        [this](TWriter& w) { w.WriteEnum(borderStyle_, BorderStyleNames); }, borderStyle_ != defaultBorder);
    filer.DefineObjectProperty(L"Glyph", Glyph());
    filer.DefineProperty(
        L"Height", [this](TReader& r) { SetHeight(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(height_); }, height_ != 0);
    filer.DefineProperty(
        L"ImageIndex", [this](TReader& r) { SetImageIndex(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(GetImageIndex()); }, GetImageIndex() != -1 && IsImageIndexStored());
    filer.DefineProperty(
        L"LeftIndent", [this](TReader& r) { SetLeftIndent(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(leftIndent_); }, leftIndent_ != 0);
    filer.DefineProperty(
        L"RightIndent", [this](TReader& r) { SetRightIndent(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(rightIndent_); }, rightIndent_ != 0);
    // The constructor turns the caption on, so only a hidden caption is stored.
    filer.DefineProperty(
        L"ShowCaption", [this](TReader& r) { SetShowCaption(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(ShowCaption()); }, !ShowCaption());
    filer.DefineProperty(
        L"Width", [this](TReader& r) { SetWidth(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(Width()); }, Width() != 0);
}

// ---------------------------------------------------------------------------
// TdxBarProgressItem
// ---------------------------------------------------------------------------

TdxBarProgressItem::TdxBarProgressItem(TComponent* owner) : TdxBarStatic(owner) { SetBorderStyle(sbsLowered); }

// Calls tell for the progress control of each link. A link without a control, or with one of
// another class, fails the cast and is skipped. Nothing is called while loading.
template <class Tell>
void TdxBarProgressItem::ForEachProgressControl(Tell tell) {
    if (IsLoading()) return;
    for (int i = 0; i < GetLinkCount(); ++i)
        if (auto* control = dynamic_cast<TdxBarProgressControl*>(GetLinks(i)->Control())) tell(control);
}

// Repaints whole bars. Color, smoothness and range changes need this because UpdatePosition may
// skip a control whose filled length in pixels is unchanged.
void TdxBarProgressItem::InvalidateBars() {
    ForEachProgressControl([](TdxBarProgressControl* control) { control->InvalidateBar(); });
}

void TdxBarProgressItem::UpdatePositions() {
    ForEachProgressControl([](TdxBarProgressControl* control) { control->UpdatePosition(); });
}

void TdxBarProgressItem::SetColor(TColor value) {
    if (color_ == value) return;
    color_ = value;
    InvalidateBars();
}

void TdxBarProgressItem::SetSmooth(bool value) {
    if (smooth_ == value) return;
    smooth_ = value;
    InvalidateBars();
}

void TdxBarProgressItem::SetMax(int value) {
    // A maximum below the minimum pulls the minimum down with it: with 0 to 100, setting Max to -5
    // gives -5 to -5.
    if (value != max_) SetRange(std::min(value, min_), value);
}

void TdxBarProgressItem::SetMin(int value) {
    // A minimum above the maximum pushes the maximum up: with 0 to 100, setting Min to 150 gives
    // 150 to 150, and SetRange then moves the position to 150.
    if (value != min_) SetRange(value, std::max(max_, value));
}

void TdxBarProgressItem::SetRange(int newMin, int newMax) {
    if (newMin == min_ && newMax == max_) return;
    min_ = newMin;
    max_ = newMax;
    // While loading, the range is kept as given and the position is not adjusted to it, since
    // further properties may still arrive.
    if (IsLoading()) return;
    // A reversed range passed in directly collapses onto its maximum: 10 to 5 becomes 5 to 5.
    if (max_ < min_) min_ = max_;
    // A position outside the new range moves to the nearer bound, and SetPosition updates the
    // controls. A position still inside keeps its number but now stands for another share of the
    // bar, so the bars are repainted.
    if (position_ < min_ || position_ > max_)
        SetPosition(position_ < min_ ? min_ : max_);
    else
        InvalidateBars();
}

void TdxBarProgressItem::SetPosition(int value) {
    // std::clamp requires its low bound not to exceed the high one. SetRange can leave a reversed
    // range while loading, hence the inner max.
    value = std::clamp(value, min_, std::max(min_, max_));
    if (value == position_) return;
    position_ = value;
    UpdatePositions();
}

void TdxBarProgressItem::DefinePublishedProperties(TFiler& filer) {
    TdxBarStatic::DefinePublishedProperties(filer);
    filer.DefineProperty(
        L"Color", [this](TReader& r) { SetColor(static_cast<TColor>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(color_); }, color_ != clDefault);
    filer.DefineProperty(
        L"Max", [this](TReader& r) { SetMax(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(max_); }, max_ != 100);
    filer.DefineProperty(
        L"Min", [this](TReader& r) { SetMin(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(min_); }, min_ != 0);
    // Has to stay after Max and Min, because SetPosition clamps even while loading. Read first, a
    // position of 150 in a range up to 200 would be cut to the initial maximum of 100.
    filer.DefineProperty(
        L"Position", [this](TReader& r) { SetPosition(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(position_); }, position_ != 0);
    filer.DefineProperty(
        L"Smooth", [this](TReader& r) { SetSmooth(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(smooth_); }, smooth_);
    filer.DefineProperty(
        L"Step", [this](TReader& r) { SetStep(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(step_); }, step_ != 10);
}

// ---------------------------------------------------------------------------
// TdxBarStaticControl
// ---------------------------------------------------------------------------

TdxBarStatic* TdxBarStaticControl::Static() const { return dynamic_cast<TdxBarStatic*>(GetItem()); }

TAlignment TdxBarStaticControl::GetTextAlignment() {
    TdxBarStatic* item = Static();
    return item ? item->Alignment() : taCenter;
}

// Border widths come from the painter for the item's style. The painter receives null for the bar
// when the window is not a TdxBarControl; without a static item the style is sbsNone.
TRect TdxBarStaticControl::GetBorderOffsets() {
    TdxBarStatic* item = Static();
    TRect r{};
    GetPainter()->GetStaticBorderWidths(dynamic_cast<TdxBarControl*>(BarWindow()),
                                        item ? item->BorderStyle() : sbsNone, r);
    return r;
}

// The item's own alignment counts only in windows whose behavior options include bit 16; elsewhere
// the control is treated as left-aligned. GetBarLength depends on this, since iaClient makes the
// bar stretch.
TdxBarItemAlign TdxBarStaticControl::GetAlign() {
    TdxBarItem* item = GetItem();
    if (!item || !BarWindow() || (BarWindow()->GetBehaviorOptions() & 16) == 0) return iaLeft;
    return item->Align();
}

void TdxBarStaticControl::CaptionChanged() {
    TdxBarStatic* item = Static();
    // With a fixed width a new caption cannot change the control's width, so a repaint will do;
    // otherwise the base class handles the change.
    if (item && item->Width() != 0)
        Repaint();
    else
        TdxBarCustomStaticControl::CaptionChanged();
}

bool TdxBarStaticControl::CanClick() {
    TdxBarStatic* item = Static();
    return item && item->AllowClick();
}

bool TdxBarStaticControl::ClosesSubMenuOnClick() { return CanClick(); }

// The mouse may rest on the control unless it shows another manager's item
// while customizing (the base rule, without the label's customizing-only
// selection).
bool TdxBarStaticControl::CanSelectByMouse() { return TdxBarItemControl::CanSelect(); }

void TdxBarStaticControl::CalcDrawParams(bool full) {
    TdxBarCustomStaticControl::CalcDrawParams(full);
    TdxBarStaticLikeControlDrawParams* params = GetDrawParams();
    // Only a full calculation copies the item's settings; a partial one leaves the values of the
    // last full one in place.
    if (!full) return;
    TdxBarStatic* item = Static();
    params->Alignment = GetTextAlignment();
    params->BorderWidths = GetBorderOffsets();
    params->BorderStyle = item ? item->BorderStyle() : sbsNone;
}

void TdxBarStaticControl::Draw(const TRect& r, int /*paintType*/) {
    TdxBarStatic* item = Static();
    const int left = item ? item->LeftIndent() : 0;
    const int right = item ? item->RightIndent() : 0;
    // The left indent fills both left and top, the right indent both right and bottom, so the same
    // rectangle serves horizontal and rotated controls. Indents 4 and 6 give {4, 4, 6, 6}.
    GetPainter()->DrawStaticControl(DrawParams(), r, TRect{left, left, right, right});
}

void TdxBarStaticControl::DrawContent(const TRect& r) { GetPainter()->DrawStaticContent(DrawParams(), r); }

int TdxBarStaticControl::GetHeight() { return IsRotated() ? GetHorizontalWidth() : GetHorizontalHeight(); }
int TdxBarStaticControl::GetWidth() { return IsRotated() ? GetHorizontalHeight() : GetHorizontalWidth(); }

// A fixed Height is final and already includes the borders. Otherwise a menu row takes the full
// text size, while on other bars a caption takes the text size less 3, or the glyph height if that
// is larger. With text size 20, a glyph 16 high and borders of 1, this gives max(16, 17) + 2 = 19.
int TdxBarStaticControl::GetHorizontalHeight() {
    TdxBarStatic* item = Static();
    if (item && item->Height() != 0) return item->Height();
    const TdxBarShownParts parts = DrawParams()->ShownParts;
    const bool text = (parts & dxBarShownCaption) != 0;
    const bool glyph = (parts & dxBarShownGlyph) != 0;
    int height = GetOrientedHeight(DrawParams()->GlyphAreaSize);
    if (BarWindow()->GetBarKind() == dxBarKindMenu)
        height = GetTextSize();
    else if (text)
        height = glyph ? std::max(height, GetTextSize() - 3) : GetTextSize() - 3;
    else if (!glyph && HasExtraContent())
        height = GetTextSize() - 3;
    const TRect borders = GetBorderOffsets();
    return height + borders.top + borders.bottom;
}

int TdxBarStaticControl::GetHorizontalWidth() {
    TdxBarStatic* item = Static();
    if (item && item->Width() != 0) return item->Width();
    return MeasuredHorizontalWidth();
}

// Width of caption, glyph, indents and borders, ignoring a fixed Width. GetBarLength needs it
// separately to learn how much of a fixed width is left for the bar. With a glyph area of 20, a
// caption of 50, indents 4 and 6 and borders of 1, a control outside menus gets 20 + 50 + 4 + 10 +
// 2 = 86.
int TdxBarStaticControl::MeasuredHorizontalWidth() {
    const TdxBarShownParts parts = DrawParams()->ShownParts;
    const bool text = (parts & dxBarShownCaption) != 0;
    const bool glyph = (parts & dxBarShownGlyph) != 0;
    const int glyphWidth = GetOrientedWidth(DrawParams()->GlyphAreaSize);
    int width = glyphWidth;
    if (text && !glyph)
        width = GetCaptionHeight() + BarWindow()->TextHeight() / 2;
    else if (text && DrawParams()->LayoutKind == dxBarPaintTypeMenu)
        width = GetPainter()->GetMenuItemTextOffset(DrawParams()) + GetCaptionHeight() + 4;
    else if (text)
        width = glyphWidth + GetCaptionHeight() + 4;
    else if (!glyph && HasExtraContent())
        width = 0;
    TdxBarStatic* item = Static();
    const TRect borders = GetBorderOffsets();
    return width + (item ? item->LeftIndent() + item->RightIndent() : 0) + borders.left + borders.right;
}

// ---------------------------------------------------------------------------
// TdxBarProgressControl
// ---------------------------------------------------------------------------

TdxBarProgressItem* TdxBarProgressControl::Progress() const { return dynamic_cast<TdxBarProgressItem*>(GetItem()); }

bool TdxBarProgressControl::Rotated() { return DrawParams()->LayoutKind == dxBarPaintTypeRotated; }

TdxBarItemViewLevels TdxBarProgressControl::GetPossibleViewLevels() {
    return static_cast<TdxBarItemViewLevels>(TdxBarStaticControl::GetPossibleViewLevels() | 0x10);
}

void TdxBarProgressControl::CalcDrawParams(bool full) {
    TdxBarStaticControl::CalcDrawParams(full);
    auto* params = dynamic_cast<TdxBarProgressControlDrawParams*>(DrawParams());
    TdxBarProgressItem* item = Progress();
    if (!full || !params || !item) return;
    params->Max = item->Max();
    params->Min = item->Min();
    params->Position = item->Position();
    params->Smooth = item->Smooth();
}

// The thickness keeps the parity of the item's height, so that the bar sits
// exactly in the middle.
int TdxBarProgressControl::GetBarThickness() {
    const TRect r = GetItemRect();
    const int d = BarWindow()->IsTextRotated() ? r.right - r.left : r.bottom - r.top;
    const TRect borders = GetBorderOffsets();
    // Two thirds of the space between the borders. For an item 22 high with borders of 1,
    // MulDiv(20, 2, 3) gives 13; its parity differs from 22, so it becomes 14 and leaves 4 on
    // either side.
    int t = MulDiv(d - borders.top - borders.bottom, 2, 3);
    if ((t - d) % 2 != 0) ++t;
    return t;
}

int TdxBarProgressControl::GetBarLength() {
    TdxBarProgressItem* item = Progress();
    const int fixedWidth = item ? item->Width() : 0;
    const TdxBarItemAlign align = GetAlign();
    // Without a fixed width or client alignment the bar is 150 long, the length that
    // GetHorizontalWidth reserves.
    if (fixedWidth == 0 && align != iaClient) return 150;
    const TRect r = GetItemRect();
    int w = GetOrientedWidth(TSize{r.right - r.left, r.bottom - r.top});
    // A fixed width decides only outside menus and without client alignment; in the other cases
    // the bar fills the room the item really received.
    if (BarWindow()->GetBarKind() != dxBarKindMenu && align != iaClient) w = fixedWidth;
    const bool text = (DrawParams()->ShownParts & dxBarShownCaption) != 0;
    // The bar gets what the content leaves, less a gap of 2 beside a caption or 4 without one. A
    // width of 300 with measured content of 86 and a caption leaves 212. When nothing is left the
    // length is 0 and DrawContent draws no bar.
    return std::max(0, w - MeasuredHorizontalWidth() - (text ? 2 : 4));
}

TRect TdxBarProgressControl::GetBarRect() {
    const TRect r = GetItemRect();
    const int thickness = GetBarThickness();
    const int length = GetBarLength();
    TdxBarProgressItem* item = Progress();
    // Distance from the item's far edge back to the start of the bar. With a right border of 1,
    // length 150 and no indent it is 153, so in an item ending at 300 the bar runs from 147 to
    // 297. In a rotated item the far edge is the bottom.
    const int e = GetBorderOffsets().right + length + (item ? item->RightIndent() : 0) + 2;
    if (BarWindow()->IsTextRotated()) {
        const int left = (r.left + r.right - thickness) / 2;
        return TRect{left, r.bottom - e, left + thickness, r.bottom - e + length};
    }
    const int top = (r.top + r.bottom - thickness) / 2;
    return TRect{r.right - e, top, r.right - e + length, top + thickness};
}

int TdxBarProgressControl::GetPositionPixels() {
    TdxBarProgressItem* item = Progress();
    // An empty range has no share to show and would make the divisor below zero.
    if (!item || item->Max() == item->Min()) return 0;
    const TRect bar = GetBarRect();
    const int n = Rotated() ? bar.bottom - bar.top : bar.right - bar.left;
    // MulDiv rounds to the nearest pixel: a bar of 150 with range 50 to 250 and position 100 gives
    // 37.5, thus 38.
    return MulDiv(n, item->Position() - item->Min(), item->Max() - item->Min());
}

TColor TdxBarProgressControl::GetBarColor() {
    TdxBarProgressItem* item = Progress();
    if (item && item->Color() != clDefault) return static_cast<TColor>(ColorToRGB(item->Color()));
    return GetPainter()->GetProgressBarColor();
}

void TdxBarProgressControl::InvalidateBar() { InvalidateRect(GetBarRect()); }

// With themed drawing only the strip between the fill last painted and the new one is invalidated.
// prevPos_ is deliberately not changed here: DrawContent sets it after painting, so several
// updates before one paint are all measured from what is on screen. Going from 45 to 60
// invalidates pixels 45 to 60 of the bar.
void TdxBarProgressControl::UpdatePosition() {
    if (!GetPainter()->ProgressDrawsThemed()) {
        InvalidateBar();
        return;
    }
    const int p = GetPositionPixels();
    if (p == prevPos_) return;
    TRect span = GetBarRect();
    const int from = std::min(p, prevPos_);
    const int to = std::max(p, prevPos_);
    if (Rotated()) {
        // The far end is set first, because both ends are measured from the original top; the
        // horizontal case does the same with left.
        span.bottom = span.top + to;
        span.top += from;
    } else {
        span.right = span.left + to;
        span.left += from;
    }
    InvalidateRect(span);
}

void TdxBarProgressControl::DrawContent(const TRect& r) {
    TdxBarPainter* painter = GetPainter();
    TdxBarItemControlDrawParams* params = DrawParams();
    TcxCanvas* canvas = params->DrawCanvas;
    const TRect bar = GetBarRect();
    {
        canvas->PushClipRegion();
        const TScopeGuard restore([canvas] { canvas->PopClipRegion(); });
        // Caption and background are kept off the bar's area, which is painted separately below.
        // The guard restores the clip region at the end of this block, before the bar is drawn;
        // otherwise the bar itself would be clipped away.
        canvas->ExcludeClipRect(bar);
        TRect content = r;
        // When the painter asks for a border strip, it is filled with the bar window's background
        // and the content moves right by the same amount. GetHorizontalWidth adds this amount to
        // the width.
        if (const int indent = painter->GetProgressBarBorder(params); indent != 0) {
            const TRect strip{r.left, r.top, r.left + indent, r.bottom};
            painter->FillItemBackground(this, canvas->GetHandle(), strip, BarWindow()->GetBackgroundBrush(), false);
            content.left += indent;
        }
        TdxBarStaticControl::DrawContent(content);
    }
    if (!IsRectEmpty(&bar)) painter->DrawProgressBar(params, bar, GetBarColor());
    // Remembers the fill now on screen as the starting point for UpdatePosition, which reads it
    // only with themed drawing.
    if (painter->ProgressDrawsThemed()) prevPos_ = GetPositionPixels();
}

int TdxBarProgressControl::GetHorizontalHeight() {
    const TRect borders = GetBorderOffsets();
    // The minimum also overrides a smaller fixed Height, so the progress bar keeps its room. A
    // painter minimum of 18 with borders of 1 demands at least 22.
    return std::max(TdxBarStaticControl::GetHorizontalHeight(),
                    static_cast<int>(GetPainter()->GetProgressBarMinHeight(this) + borders.top + borders.bottom + 2));
}

int TdxBarProgressControl::GetHorizontalWidth() {
    int width = TdxBarStaticControl::GetHorizontalWidth();
    TdxBarProgressItem* item = Progress();
    // Room for the bar of 150 plus the gap of 2 or 4 that GetBarLength subtracts. A fixed Width
    // already contains the bar, so nothing is added for it; measured content of 86 with a caption
    // becomes 238 before the painter's border strip.
    if (item && item->Width() == 0) width += (DrawParams()->ShownParts & dxBarShownCaption) ? 152 : 154;
    return width + GetPainter()->GetProgressBarBorder(DrawParams());
}
