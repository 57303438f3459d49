/*
 * Lays out and paints hint popups, either as a banded screen tip with header, description and
 * footer or as a plain hint text drawn with the same painter. CalcHintRect starts the work:
 * CreateHintViewInfo picks one of the two forms, its helper measures the content, and the
 * resulting bounds become the hint rectangle. A later Paint reuses that stored layout, so
 * measuring has to come before painting, and hiding the window discards it. With no active hint
 * style the window falls back to the base class's hint. Bands whose text is not plain share one
 * rich text helper per band type, so the text is loaded into it again before each use.
 */
#include "ui/foundation/hints/dxScreenTipWindow.h"

#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"
#include "ui/foundation/painters/cxLookAndFeels.h"
#include "ui/foundation/hints/dxRichTextHelper.h"

#include <algorithm>
#include <cmath>

namespace screentipwindow_detail {

// Indexed directly by band type, so the values of the enumeration must stay within 0 to 2. Slots
// are filled on first use.
TdxRichTextHelper* g_richTextHelpers[3] = {};
// While this is set, a late request gets null instead of creating a helper again after
// FreeScreenTipRichTextHelpers has run.
bool g_richTextEnded = false;

// The paint canvas's level around canvas and a pushed clip region, ended in
// reverse.
class TPaintLevel {
public:
    explicit TPaintLevel(TcxCanvas* canvas) : paint_(cxPaintCanvas()) {
        if (!paint_) return;
        paint_->BeginPaintCanvas(canvas->NativeCanvas());
        // The pushed region lets a painter narrow the clipping as it likes; the pop in the
        // destructor restores what was there before.
        paint_->PushClipRegion();
    }
    ~TPaintLevel() {
        if (!paint_) return;
        paint_->PopClipRegion();
        paint_->EndPaint();
    }
    TPaintLevel(const TPaintLevel&) = delete;
    TPaintLevel& operator=(const TPaintLevel&) = delete;
    // Null when there is no paint canvas; both Paint methods that open a level test for this and
    // draw nothing.
    TcxCanvas* Canvas() const { return paint_; }

private:
    TcxPaintCanvas* paint_;
};

}  // namespace screentipwindow_detail

// Creates the helper on demand and keeps ownership in the array, so callers must not free the
// result. They must also cope with null: MeasureText then reports an empty size and Paint leaves
// the text out.
TdxRichTextHelper* ScreenTipRichTextHelper(TdxScreenTipBandType type) {
    using namespace screentipwindow_detail;
    if (g_richTextEnded) return nullptr;
    if (!g_richTextHelpers[type]) g_richTextHelpers[type] = new TdxRichTextHelper();
    return g_richTextHelpers[type];
}

void AllowScreenTipRichTextHelpers() { screentipwindow_detail::g_richTextEnded = false; }

void FreeScreenTipRichTextHelpers() {
    using namespace screentipwindow_detail;
    g_richTextEnded = true;
    for (TdxRichTextHelper*& helper : g_richTextHelpers) FreeAndNil(helper);
}

// ---------------------------------------------------------------------------
// TdxScreenTipPainter
// ---------------------------------------------------------------------------

TdxScreenTipPainter::TdxScreenTipPainter(TcxCustomLookAndFeelPainter* painter) : painter_(painter) {
    // Without a painter of its own the tip takes the one of the root look and feel. That may be
    // missing too, so each method below has a neutral answer: clDefault, zero height or no
    // drawing.
    if (!painter_)
        if (TcxLookAndFeel* root = GetRootLookAndFeel()) painter_ = root->Painter();
}

TColor TdxScreenTipPainter::DescriptionTextColor() {
    return painter_ ? painter_->ScreenTipDescriptionTextColor() : clDefault;
}

int TdxScreenTipPainter::SeparatorHeight() { return painter_ ? painter_->ScreenTipSeparatorHeight() : 0; }

TColor TdxScreenTipPainter::TitleTextColor() { return painter_ ? painter_->ScreenTipTitleTextColor() : clDefault; }

void TdxScreenTipPainter::DrawWindow(TcxCanvas* canvas, const TRect& rect) {
    if (painter_) painter_->DrawScreenTipWindow(canvas, rect);
}

void TdxScreenTipPainter::DrawSeparator(TcxCanvas* canvas, const TRect& rect) {
    if (painter_) painter_->DrawScreenTipSeparator(canvas, rect);
}

// ---------------------------------------------------------------------------
// TdxScreenTipBandViewInfo
// ---------------------------------------------------------------------------

TdxScreenTipBandViewInfo::TdxScreenTipBandViewInfo(TdxCustomScreenTipBand* band, const std::wstring& hintText,
                                                   const std::wstring& shortCut)
    : band_(band), hintText_(hintText), shortCut_(shortCut) {}

// Only the header takes in the hint and the shortcut. A hint replaces the band's own text, and the
// shortcut is appended to whichever was chosen.
std::wstring TdxScreenTipBandViewInfo::Text() const {
    if (band_->BandType() != stbHeader) return band_->Text();
    return (hintText_.empty() ? band_->Text() : hintText_) + shortCut_;
}

// Such a band has single-line text whose rectangle spans the whole band height, so that DT_VCENTER
// can centre it.
bool TdxScreenTipBandViewInfo::IsFullHeight() const {
    return band_->BandType() != stbDescription && !band_->GlyphFixedWidth();
}

int TdxScreenTipBandViewInfo::HorizontalIndent() const {
    return ScaleToScreenDPI(band_->BandType() == stbDescription ? 14 : 6);
}

// Calculate applies this indent above and below the content. For the footer it also includes the
// separator height, because Paint draws the separator at the very top of that band.
int TdxScreenTipBandViewInfo::VerticalIndent(TdxScreenTipPainter* painter) const {
    return ScaleToScreenDPI(band_->BandType() == stbFooter ? 6 + painter->SeparatorHeight() : 6);
}

// Width of the column reserved for the glyph, which may be wider than the glyph itself. For a
// description with fixed glyph width, at a scale of one, it is 108 - 14 = 94. Calculate calls this
// even for a band without a glyph, so Glyph() must return an object there as well.
int TdxScreenTipBandViewInfo::GlyphAreaWidth() const {
    if (!band_->GlyphFixedWidth()) return band_->Glyph()->Width();
    if (band_->BandType() == stbDescription) return ScaleToScreenDPI(108) - HorizontalIndent();
    return ScaleToScreenDPI(16);
}

// Shrinks a glyph that is too wide for its area and keeps its proportions; a smaller one is never
// enlarged. With an area of 16, a 32 by 24 glyph becomes 16 by 12. Height alone causes no
// shrinking.
void TdxScreenTipBandViewInfo::CalculateGlyphSize() {
    glyphWidth_ = glyphHeight_ = 0;
    if (!HasGlyph()) return;
    const int area = GlyphAreaWidth();
    const int width = band_->Glyph()->Width();
    const int height = band_->Glyph()->Height();
    if (width > area) {
        glyphWidth_ = area;
        // The cast to double keeps the fraction until lround; integer division would cut it off.
        glyphHeight_ = static_cast<int>(std::lround(static_cast<double>(area) * height / width));
    } else {
        glyphWidth_ = width;
        glyphHeight_ = height;
    }
}

// Measuring and drawing share the flags that affect line breaking, so the text breaks the same way
// in both. DT_NOPREFIX keeps an ampersand as a visible character.
UINT TdxScreenTipBandViewInfo::TextFlags(bool measuring) const {
    UINT flags = DT_NOPREFIX;
    if (measuring) flags |= DT_CALCRECT;
    if (band_->BandType() == stbDescription) flags |= DT_WORDBREAK | DT_EDITCONTROL;
    if (IsFullHeight()) {
        flags |= DT_SINGLELINE;
        // DT_VCENTER works only together with DT_SINGLELINE, which is why it is set inside this
        // branch.
        if (!measuring) flags |= DT_VCENTER;
    }
    return flags;
}

TSize TdxScreenTipBandViewInfo::MeasureText(TcxCanvas* canvas, int width) {
    const std::wstring text = Text();
    if (text.empty()) return TSize{0, 0};
    canvas->SetFont(band_->GetFont());
    // The width left over for text can turn negative in a narrow tip, so it is clamped to zero.
    // The height starts at zero and is filled in by the measuring call.
    TRect rect{0, 0, std::max(width, 0), 0};
    if (band_->PlainText()) {
        // cxDrawText works on the bare device context handle, so the font just set on the canvas
        // must first be selected into it.
        canvas->NativeCanvas()->SelectObjects();
        cxDrawText(canvas->GetHandle(), text, rect, TextFlags(true));
        return TSize{rect.right - rect.left, rect.bottom - rect.top};
    }
    TdxRichTextHelper* helper = ScreenTipRichTextHelper(band_->BandType());
    if (!helper) return TSize{0, 0};
    helper->SetText(canvas, text);
    helper->CalculateHeight(canvas, rect);
    return TSize{rect.right - rect.left, rect.bottom - rect.top};
}

// Smallest band width that holds the text unwrapped beside the glyph. With indent 6, glyph area 16
// and text 80 wide it is 16 + 6 + 80 + 12 = 114. Calculate subtracts the same parts again and
// arrives at 80 for the text, so the two formulas must change together.
int TdxScreenTipBandViewInfo::MinimalWidth(TcxCanvas* canvas) {
    const int indent = HorizontalIndent();
    int width = HasGlyph() ? GlyphAreaWidth() + indent : 0;
    if (HasText()) width += MeasureText(canvas, 0).cx + 2 * indent;
    return width;
}

// Places the band at the given top and across the full width. The order matters: glyph and text
// sizes come first, since the height derives from the taller of them, and the rectangles then
// depend on that height.
void TdxScreenTipBandViewInfo::Calculate(TcxCanvas* canvas, TdxScreenTipPainter* painter, int width, int top) {
    const int indent = HorizontalIndent();
    const int vertIndent = VerticalIndent(painter);
    const int area = GlyphAreaWidth();
    const bool hasGlyph = HasGlyph();
    const bool hasText = HasText();
    CalculateGlyphSize();
    textWidth_ = textHeight_ = 0;
    if (hasText) {
        const TSize size = MeasureText(canvas, width - 2 * indent - (hasGlyph ? area + indent : 0));
        textWidth_ = size.cx;
        textHeight_ = size.cy;
    }
    // With a glyph 16 high, text 13 high and a vertical indent of 6 the band is 16 + 12 = 28 high.
    // A band with neither glyph nor text collapses to zero.
    const int height = !hasGlyph && !hasText ? 0 : std::max(glyphHeight_, textHeight_) + 2 * vertIndent;
    Bounds = TRect{0, top, width, top + height};

    TRect text{};
    if (IsFullHeight()) {
        text.top = top;
        text.bottom = top + height;
    } else {
        text.top = top + vertIndent;
        text.bottom = text.top + textHeight_;
    }
    text.left = indent;
    // With stbtaRight the glyph area is on the left, so the text starts after it and runs to the
    // right indent. Otherwise the text starts at the left indent, is as wide as measured, and the
    // glyph area sits at the right edge.
    if (band_->TextAlign() == stbtaRight) {
        if (hasGlyph) text.left += area + indent;
        text.right = width - indent;
    } else {
        text.right = text.left + textWidth_;
    }
    TextBounds = text;

    // A description can run over many lines, so its glyph stays level with the top of the text; in
    // the other bands it is centred vertically.
    const int glyphTop = band_->BandType() == stbDescription ? top + vertIndent : top + (height - glyphHeight_) / 2;
    const int areaLeft = band_->TextAlign() == stbtaRight ? indent : width - indent - area;
    // A glyph narrower than its area is centred in it: 10 wide in an area of 16 leaves 3 on the
    // left.
    const int glyphLeft = areaLeft + (area - glyphWidth_) / 2;
    GlyphBounds = TRect{glyphLeft, glyphTop, glyphLeft + glyphWidth_, glyphTop + glyphHeight_};
}

// Relies on the rectangles from Calculate; nothing is measured again here.
void TdxScreenTipBandViewInfo::Paint(TcxCanvas* canvas, TdxScreenTipPainter* painter) {
    const std::wstring text = Text();
    if (!text.empty()) {
        canvas->SetFont(band_->GetFont());
        if (band_->IsDefaultFontColor()) {
            const TColor color = band_->BandType() == stbDescription ? painter->DescriptionTextColor()
                                                                     : painter->TitleTextColor();
            // clDefault means the painter has no colour to offer, so the font's own colour stays.
            if (color != clDefault) canvas->GetFont()->SetColor(color);
        }
        if (band_->PlainText()) {
            cxDrawCanvasText(canvas->NativeCanvas(), text, TextBounds, canvas->GetFont()->Color(), TextFlags(false));
        } else if (TdxRichTextHelper* helper = ScreenTipRichTextHelper(band_->BandType())) {
            // The helper of the type may hold another tip's text by now,
            // and the text colour may have changed since measuring.
            helper->SetText(canvas, text);
            helper->Draw(canvas, TextBounds);
        }
    }
    if (HasGlyph())
        DrawGlyphOrImage(canvas->GetHandle(), GlyphBounds, GlyphBounds, true, clNone, nullptr, true, dmNormal, -1,
                         nullptr, band_->Glyph());
    // The separator belongs to the footer's own area and stops short of both edges: at a scale of
    // one, a tip 200 wide gets a line from 5 to 195.
    if (band_->BandType() == stbFooter) {
        const int narrow = ScaleToScreenDPI(5);
        painter->DrawSeparator(canvas, TRect{Bounds.left + narrow, Bounds.top, Bounds.right - narrow,
                                             Bounds.top + painter->SeparatorHeight()});
    }
}

// ---------------------------------------------------------------------------
// TdxScreenTipViewInfoHelper
// ---------------------------------------------------------------------------

TdxScreenTipViewInfoHelper::TdxScreenTipViewInfoHelper(TdxScreenTipPainter* painter, TdxScreenTip* screenTip,
                                                       const std::wstring& hintText, const std::wstring& shortCut)
    : painter_(painter),
      screenTip_(screenTip),
      hintText_(screenTip->UseHintAsHeader() ? hintText : std::wstring()),
      shortCut_(shortCut) {}

TdxScreenTipViewInfoHelper::~TdxScreenTipViewInfoHelper() { ClearBands(); }

// The list owns its layouts. Clearing it at the start of Calculate lets the same helper be
// calculated again without doubling bands.
void TdxScreenTipViewInfoHelper::ClearBands() {
    for (TdxScreenTipBandViewInfo* band : bandLayouts_) TObject::Free(band);
    bandLayouts_.clear();
}

// Returns null for a type that the last Calculate found nothing to show for.
TdxScreenTipBandViewInfo* TdxScreenTipViewInfoHelper::FindBand(TdxScreenTipBandType type) const {
    for (TdxScreenTipBandViewInfo* band : bandLayouts_)
        if (band->Band()->BandType() == type) return band;
    return nullptr;
}

TdxScreenTipBandViewInfo* TdxScreenTipViewInfoHelper::CreateBandViewInfo(TdxCustomScreenTipBand* band) {
    if (band->BandType() == stbHeader) return new TdxScreenTipBandViewInfo(band, hintText_, shortCut_);
    return new TdxScreenTipBandViewInfo(band, std::wstring(), std::wstring());
}

// Runs in two passes, because the final width must be known before any band can be given its
// height.
void TdxScreenTipViewInfoHelper::Calculate(TcxCanvas* canvas) {
    ClearBands();
    // This order is also the order of the bands from top to bottom.
    for (TdxScreenTipBandType type : {stbHeader, stbDescription, stbFooter}) {
        TdxCustomScreenTipBand* band = screenTip_->GetBand(type);
        // The header counts as visible for the hint alone, since Text() would show it. A shortcut
        // by itself does not bring the header up.
        const bool visible = band->HasGlyph() || !band->Text().empty() || (type == stbHeader && !hintText_.empty());
        if (visible) bandLayouts_.push_back(CreateBandViewInfo(band));
    }
    int width = screenTip_->CalculateWidth();
    for (TdxScreenTipBandViewInfo* band : bandLayouts_)
        if (band->Band()->BandType() != stbDescription) width = std::max(width, band->MinimalWidth(canvas));
    int top = 0;
    for (TdxScreenTipBandViewInfo* band : bandLayouts_) {
        band->Calculate(canvas, painter_, width, top);
        // Each band starts where the previous one ended, so they touch without a gap.
        top = band->Bounds.bottom;
    }
    Bounds = TRect{0, 0, width, top};
}

void TdxScreenTipViewInfoHelper::Paint(TcxCanvas* canvas) {
    screentipwindow_detail::TPaintLevel level(canvas);
    TcxCanvas* paint = level.Canvas();
    if (!paint) return;
    // A rounded GDI region leaves out its right and bottom edge; the added 1 brings the last pixel
    // column and row of Bounds back in. The clip lasts until the paint level ends.
    paint->SetClipRegion(
        TcxRegion::CreateFromHandle(CreateRoundRectRgn(Bounds.left, Bounds.top, Bounds.right + 1, Bounds.bottom + 1, 2, 2)),
        rcmIntersect);
    painter_->DrawWindow(paint, Bounds);
    for (TdxScreenTipBandViewInfo* band : bandLayouts_) band->Paint(paint, painter_);
}

// ---------------------------------------------------------------------------
// TdxScreenTipViewInfo
// ---------------------------------------------------------------------------

TdxScreenTipViewInfo::TdxScreenTipViewInfo(TdxScreenTip* screenTip, const std::wstring& shortCut,
                                           const std::wstring& hintText, TcxCustomLookAndFeelPainter* painter)
    : hintText_(hintText),
      painter_(std::make_unique<TdxScreenTipPainter>(painter)),
      screenTip_(screenTip),
      shortCut_(shortCut) {}

TdxScreenTipViewInfo::~TdxScreenTipViewInfo() {
    // The helper refers to the painter: it goes first.
    FreeHelper();
}

// The helper gets a bare pointer to the painter, which this object continues to own.
TdxCustomHintViewInfoHelper* TdxScreenTipViewInfo::CreateHelper() {
    return new TdxScreenTipViewInfoHelper(painter_.get(), screenTip_, hintText_, shortCut_);
}

// ---------------------------------------------------------------------------
// The plain hint in screen-tip dress
// ---------------------------------------------------------------------------

void TdxScreenTipLikeHintViewInfoHelper::InflateContentSize(TSize& size) {
    TdxHintViewInfoHelper::InflateContentSize(size);
    // Adds 5 on each side to whatever the base class has already added.
    size.cx += 2 * 5;
    size.cy += 2 * 5;
}

TRect TdxScreenTipLikeHintViewInfoHelper::GetTextRect() {
    TRect rect = Bounds;
    // Negative amounts shrink the rectangle: bounds of 0, 0, 120, 40 give a text area of 5, 6,
    // 115, 34.
    InflateRect(&rect, -5, -6);
    return rect;
}

void TdxScreenTipLikeHintViewInfoHelper::SetupFontColor(TcxCanvas* canvas) {
    TColor color = painter_->TitleTextColor();
    // Unlike a band, which keeps its own font colour, the plain text falls back to the colour of
    // the screen's hint font.
    if (color == clDefault) color = Screen->HintFont()->Color();
    canvas->GetFont()->SetColor(color);
}

void TdxScreenTipLikeHintViewInfoHelper::Paint(TcxCanvas* canvas) {
    SetHintFont(canvas);
    // Must follow SetHintFont, because it colours the font that the canvas holds at that moment.
    SetupFontColor(canvas);
    screentipwindow_detail::TPaintLevel level(canvas);
    TcxCanvas* paint = level.Canvas();
    if (!paint) return;
    painter_->DrawWindow(paint, Bounds);
    DrawText(paint);
}

TdxScreenTipLikeHintViewInfo::TdxScreenTipLikeHintViewInfo(TcxCustomLookAndFeelPainter* painter,
                                                           const std::wstring& text, const std::wstring& shortCut)
    : hintText_(text), painter_(std::make_unique<TdxScreenTipPainter>(painter)), shortCut_(shortCut) {}

// The helper holds a bare pointer to painter_, so it is freed in this body, while the member still
// exists; members are destroyed after it.
TdxScreenTipLikeHintViewInfo::~TdxScreenTipLikeHintViewInfo() { FreeHelper(); }

TdxCustomHintViewInfoHelper* TdxScreenTipLikeHintViewInfo::CreateHelper() {
    return new TdxScreenTipLikeHintViewInfoHelper(hintText_, shortCut_, position_, painter_.get());
}

// ---------------------------------------------------------------------------
// TdxScreenTipWindow
// ---------------------------------------------------------------------------

TdxScreenTipWindow::TdxScreenTipWindow(TComponent* owner) : TcxCustomHintWindow(owner) {
    SetColor(clInfoBk);
    SetAnimateKind(cxhaNone);
    SetBordered(true);
    // FitToWorkArea moves the window up and left by this amount and ApplyWindowRegion moves the
    // visible shape back down and right by it, so both must use the same value.
    frameInset_ = 1;
}

// Covers a window destroyed while a layout is still held, without a hide message having cleared
// it.
TdxScreenTipWindow::~TdxScreenTipWindow() { FreeAndNil(hintViewInfo_); }

TdxCustomHintViewInfo* TdxScreenTipWindow::CreateHintViewInfo(const std::wstring& hint) {
    // A forced tip takes precedence over any lookup through the hint control and the active style,
    // and it comes without a shortcut.
    TdxScreenTip* screenTip = forcedScreenTip_;
    std::wstring shortCut;
    if (!screenTip)
        if (TControl* control = GetHintControl())
            if (auto* style = dynamic_cast<TdxScreenTipStyle*>(GetActiveHintStyle()))
                style->FindScreenTip(control, screenTip, shortCut);
    TcxCustomLookAndFeelPainter* painter = GetPainter();
    TdxScreenTipRepository* repository = screenTip ? screenTip->Repository() : nullptr;
    // A tip without a repository is shown in full. One whose repository has descriptions switched
    // off drops to the plain form below. When the hint serves as header, the shortcut is withheld.
    if (screenTip && (!repository || repository->ShowDescription()))
        return new TdxScreenTipViewInfo(screenTip, screenTip->UseHintAsHeader() ? std::wstring() : shortCut, hint,
                                        painter);
    std::wstring text;
    // The tip's own header text stands in for the missing bands and keeps the shortcut. In every
    // other case the hint is shown as it came, without the shortcut.
    if (screenTip && !screenTip->UseHintAsHeader() && !screenTip->Header()->Text().empty()) {
        text = screenTip->Header()->Text();
    } else {
        text = hint;
        shortCut.clear();
    }
    return new TdxScreenTipLikeHintViewInfo(painter, text, shortCut);
}

// Replaces any earlier layout and chooses the mode that Paint will follow. In the styled branch
// maxWidth and data play no part; the layout determines its own size.
TRect TdxScreenTipWindow::CalcHintRect(int maxWidth, const std::wstring& hint, void* data) {
    FreeAndNil(hintViewInfo_);
    if (GetActiveHintStyle()) {
        SetPlainHint(false);
        hintViewInfo_ = CreateHintViewInfo(hint);
        // Measured on the window's DC, given back at once.
        auto* canvas = static_cast<TControlCanvas*>(Canvas());
        // Declared before Calculate so that the handle is released on every way out, an exception
        // included.
        const TScopeGuard giveBack([canvas] { canvas->FreeHandle(); });
        hintViewInfo_->Calculate(WrapperCanvas());
        return hintViewInfo_->GetBoundsRect();
    }
    SetPlainHint(true);
    Canvas()->SetFont(Screen->HintFont());
    // An empty rectangle, since there is nothing to measure. The styled branch has no such
    // shortcut, as a tip can have content of its own.
    if (hint.empty()) return TRect{};
    return TcxCustomHintWindow::CalcHintRect(maxWidth, hint, data);
}

void TdxScreenTipWindow::Paint() {
    if (PlainHint()) {
        // A styled tip shown earlier may have left its rounded region on the window, which would
        // clip the plain hint.
        ClearWindowRegion();
        TcxCustomHintWindow::Paint();
        return;
    }
    // The layout is missing before the first CalcHintRect and after a hide, so a paint arriving
    // then draws nothing.
    if (hintViewInfo_) hintViewInfo_->Paint(WrapperCanvas());
}

void TdxScreenTipWindow::ShowHintAt(int x, int y, const std::wstring& /*caption*/, const std::wstring& hint,
                                    int maxWidth) {
    // Zero stands for no limit of the caller's own and is replaced by the screen width.
    if (maxWidth == 0) maxWidth = Screen->Width();
    TRect rect = CalcHintRect(maxWidth, hint, nullptr);
    OffsetRect(&rect, x, y);
    ActivateHint(rect, hint);
}

void TdxScreenTipWindow::FitToWorkArea(TRect& rect) {
    // Makes room for the frame inset. With an inset of 1, a rectangle of 10, 20, 210, 70 becomes
    // 9, 19, 210, 70. This happens before the base class fits it, so the enlarged size is what
    // gets fitted.
    rect.right += 1;
    rect.bottom += 1;
    OffsetRect(&rect, -frameInset_, -frameInset_);
    TcxCustomHintWindow::FitToWorkArea(rect);
}

void TdxScreenTipWindow::ApplyWindowRegion() {
    TRegionHandle region(CreateRoundRectRgn(0, 0, Width(), Height(), 2, 2));
    // Region coordinates count from the window's corner, so this shift undoes the one in
    // FitToWorkArea: a window moved to 9, 19 shows its shape from 10, 20.
    OffsetRgn(region.Get(), frameInset_, frameInset_);
    // The window owns the region from here on.
    if (SetWindowRgn(Handle(), region.Get(), TRUE)) static_cast<void>(region.Release());
}

void TdxScreenTipWindow::Dispatch(TMessage& message) {
    // A zero WParam means the window is being hidden. The layout and the hint control are dropped
    // before the base class handles the message, so the next hint starts afresh.
    if (message.Msg == WM_SHOWWINDOW && message.WParam == 0) {
        FreeAndNil(hintViewInfo_);
        ResetHintControl();
    }
    TcxCustomHintWindow::Dispatch(message);
}
