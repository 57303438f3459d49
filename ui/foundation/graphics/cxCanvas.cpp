/*
 * Wraps GDI regions and a device context behind one drawing surface: fills, frames, text and
 * clipping go through the wrapped canvas or straight to its DC. Clip regions are kept by GDI in
 * device coordinates, so the clipping code shifts them by the device origin on the way in and out.
 * Saved state nests: a paint level pushes a canvas state, and that in turn pushes a DC state, so
 * they have to be undone in reverse order. Two lazily made shared canvases at the end serve
 * callers between the start and finish calls.
 */
#include "ui/foundation/graphics/cxCanvas.h"

#include "ui/foundation/core/cxGeometry.h"
#include "platform/graphics/systemfacts.h"

#include <algorithm>
#include <optional>
#include <utility>

// ---------------------------------------------------------------------------
// TcxRegion
// ---------------------------------------------------------------------------

namespace {

// Indexed by TcxRegionCombineMode, so the order must match that enum: rcmSubtract is 2 and picks
// RGN_DIFF.
constexpr int CombineModes[] = {RGN_COPY, RGN_OR, RGN_DIFF, RGN_AND};


// Floor of a / b for b > 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

TcxRegion::TcxRegion() : handle_(CreateRectRgn(0, 0, 0, 0)) {}

TcxRegion::TcxRegion(HRGN handle) : handle_(handle) {}

TcxRegion::TcxRegion(const TRect& rect) : handle_(CreateRectRgnIndirect(&rect)) {}

TcxRegion::TcxRegion(int left, int top, int right, int bottom) : handle_(CreateRectRgn(left, top, right, bottom)) {}

std::unique_ptr<TcxRegion> TcxRegion::CreateFromWindow(HWND wnd) {
    // GetWindowRgn copies into a region that already exists, which the default constructor
    // provides. ERROR also stands for a window without a region, and then the window's size is
    // used with its top-left corner at (0, 0).
    auto region = std::make_unique<TcxRegion>();
    if (GetWindowRgn(wnd, region->Handle()) == ERROR) {
        RECT r{};
        GetWindowRect(wnd, &r);
        SetRectRgn(region->Handle(), 0, 0, r.right - r.left, r.bottom - r.top);
    }
    return region;
}

void TcxRegion::CombineWith(const TcxRegion& region, TcxRegionCombineMode mode) {
    // RGN_COPY copies the first source and ignores the second, so here region has to come first.
    // In the general call below, where this region is the first source, rcmSet would copy it onto
    // itself.
    if (mode == rcmSet)
        CombineRgn(Handle(), region.Handle(), nullptr, RGN_COPY);
    else
        CombineRgn(Handle(), Handle(), region.Handle(), CombineModes[mode]);
}

void TcxRegion::CombineWith(std::unique_ptr<TcxRegion> region, TcxRegionCombineMode mode) {
    if (region) CombineWith(*region, mode);
}

void TcxRegion::CombineRect(const TRect& rect, TcxRegionCombineMode mode) { CombineWith(TcxRegion(rect), mode); }

// A failed GetRgnBox returns ERROR, which is not NULLREGION, so a region whose handle was
// discarded does not count as empty.
bool TcxRegion::IsEmpty() const {
    RECT box;
    return GetRgnBox(Handle(), &box) == NULLREGION;
}

bool TcxRegion::EqualTo(const TcxRegion* region) const {
    if (!region) return false;
    return (IsEmpty() && region->IsEmpty()) || EqualToHandle(region->Handle());
}

bool TcxRegion::EqualToHandle(HRGN handle) const { return EqualRgn(Handle(), handle) != FALSE; }

void TcxRegion::OffsetBy(int dx, int dy) { OffsetRgn(Handle(), dx, dy); }

// ---------------------------------------------------------------------------
// TcxCanvas
// ---------------------------------------------------------------------------

TcxCanvas::TcxCanvas(TCanvas* canvas) : nativeCanvas_(canvas) {}

TcxCanvas::~TcxCanvas() { nativeCanvas_ = nullptr; }

TPoint TcxCanvas::GetViewportOrigin() const {
    POINT p{};
    GetViewportOrgEx(GetHandle(), &p);
    return p;
}

void TcxCanvas::SetViewportOrigin(const TPoint& origin) { SetViewportOrgEx(GetHandle(), origin.x, origin.y, nullptr); }

// GetWindowOrigin is virtual, so a descendant that redefines the window origin also changes this
// result unless it overrides this method too. With the viewport at 10 and the window origin at 3,
// logical 0 lies at device 7.
TPoint TcxCanvas::GetDeviceOrigin() {
    const TPoint viewport = GetViewportOrigin();
    const TPoint window = GetWindowOrigin();
    return TPoint{viewport.x - window.x, viewport.y - window.y};
}

TPoint TcxCanvas::GetWindowOrigin() {
    POINT p{};
    GetWindowOrgEx(GetHandle(), &p);
    return p;
}

void TcxCanvas::SetWindowOrigin(const TPoint& origin) { SetWindowOrgEx(GetHandle(), origin.x, origin.y, nullptr); }

void TcxCanvas::SetBrushColor(TColor color) {
    TBrush* brush = GetBrush();
    // A clear brush may already carry the wanted colour and would still paint nothing, so the
    // style is checked as well as the colour.
    if (brush->Color() != color || brush->Style() == bsClear) brush->SetColor(color);
}

void TcxCanvas::FillRect(const TRect& rect, TColor color) {
    if (color == clNone) return;
    if (color != clDefault) SetBrushColor(color);
    nativeCanvas_->FillRect(rect);
}

void TcxCanvas::FillRectTiled(const TRect& rect, TBitmap* bitmap, bool excludeRect) {
    // An empty rect returns before the clip step too, so excludeRect has no effect on it.
    if (RectIsEmpty(rect)) return;
    if (bitmap && !bitmap->Empty()) {
        const int w = bitmap->Width();
        const int h = bitmap->Height();
        TCanvas* source = bitmap->Canvas();
        // Starts at the grid line at or before the rect's edge, also for negative coordinates:
        // with top -5 and height 8, FloorDiv gives -1 and y starts at -8, where plain division
        // would start at 0 and miss the first five rows.
        for (int y = FloorDiv(rect.top, h) * h; y < rect.bottom; y += h)
            for (int x = FloorDiv(rect.left, w) * w; x < rect.right; x += w) {
                // Cuts the tile down to the rect, and the offset by (-x, -y) turns the part into
                // bitmap coordinates. With left 10, right 30 and width 8, the tiles start at 8, 16
                // and 24, and the first one copies source columns 2 to 8 to 10 to 16.
                const TRect part{std::max<int>(x, rect.left), std::max<int>(y, rect.top),
                                 std::min<int>(x + w, rect.right), std::min<int>(y + h, rect.bottom)};
                CopyRect(part, source, RectOffset(part, -x, -y));
            }
    } else {
        nativeCanvas_->FillRect(rect);
    }
    // Has to follow the painting, since the fill would otherwise be clipped away. The rect is in
    // logical coordinates, hence considerOrigin is true.
    if (excludeRect) SetClipRegion(std::make_unique<TcxRegion>(rect), rcmSubtract, true);
}

void TcxCanvas::FillRectBackground(const TRect& rect, const ViewParams& background, bool excludeRect) {
    // The colour goes into the brush even when there is a bitmap, because FillRectTiled falls back
    // to the brush for a null or empty one. The brush keeps this colour afterwards.
    SetBrushColor(background.Color);
    FillRectTiled(rect, background.Bitmap, excludeRect);
}

void TcxCanvas::FillRectFramed(const TRect& rect, const ViewParams& background, TcxBorders borders,
                               TColor frameColor, int frameWidth, bool excludeRect) {
    // The frame is taken off only on the sides it has: (0, 0, 100, 20) with all borders and width
    // 2 leaves (2, 2, 98, 18). With excludeRect the strips leave the clip region first and the
    // inside after them, so together they take out the whole rect.
    TRect inner = rect;
    if (borders != 0) {
        DrawFrame(rect, frameColor, frameWidth, borders, excludeRect);
        if (borders & bLeft) inner.left += frameWidth;
        if (borders & bTop) inner.top += frameWidth;
        if (borders & bRight) inner.right -= frameWidth;
        if (borders & bBottom) inner.bottom -= frameWidth;
    }
    FillRectBackground(inner, background, excludeRect);
}

void TcxCanvas::DrawFrame(const TRect& rect, TColor color, int lineWidth, TcxBorders borders, bool excludeFrame) {
    if (RectIsEmpty(rect) || color == clNone) return;
    if (color != clDefault) SetBrushColor(color);
    const TRect& r = rect;
    // The common one-pixel frame on every side is one FrameRect: the same
    // pixels as the four strips, in one call instead of four.
    if (lineWidth == 1 && borders == cxBordersAll && !excludeFrame) {
        nativeCanvas_->FrameRect(rect);
        return;
    }
    // The strips pass no bitmap, so FillRectTiled uses the brush set above. They overlap at the
    // corners, which is harmless in one colour. The clamping keeps a line wider than the rect
    // inside it: width 3 with lineWidth 5 gives a strip of 3.
    if (borders & bLeft)
        FillRectTiled(TRect{r.left, r.top, std::min<int>(r.left + lineWidth, r.right), r.bottom}, nullptr, excludeFrame);
    if (borders & bRight)
        FillRectTiled(TRect{std::max<int>(r.right - lineWidth, r.left), r.top, r.right, r.bottom}, nullptr, excludeFrame);
    if (borders & bTop)
        FillRectTiled(TRect{r.left, r.top, r.right, std::min<int>(r.top + lineWidth, r.bottom)}, nullptr, excludeFrame);
    if (borders & bBottom)
        FillRectTiled(TRect{r.left, std::max<int>(r.bottom - lineWidth, r.top), r.right, r.bottom}, nullptr,
                      excludeFrame);
}

// The strips share the corners and later ones win, so the top-right and bottom-left corners end up
// in rightBottomColor. Unlike in DrawFrame the strips are not clamped to rect, and a side whose
// colour is clNone is left out by FillRect.
void TcxCanvas::DrawTwoColorFrame(const TRect& rect, TColor leftTopColor, TColor rightBottomColor,
                                  TcxBorders borders, int lineWidth) {
    const TRect& r = rect;
    if (borders & bLeft) FillRect(TRect{r.left, r.top, r.left + lineWidth, r.bottom}, leftTopColor);
    if (borders & bTop) FillRect(TRect{r.left, r.top, r.right, r.top + lineWidth}, leftTopColor);
    if (borders & bRight) FillRect(TRect{r.right - lineWidth, r.top, r.right, r.bottom}, rightBottomColor);
    if (borders & bBottom) FillRect(TRect{r.left, r.bottom - lineWidth, r.right, r.bottom}, rightBottomColor);
}

void TcxCanvas::DrawEdge(const TRect& rect, bool sunken, bool outer, TcxBorders borders) {
    static constexpr TColor pairs[2][2][2] = {
        // raised: inner, outer
        {{clBtnHighlight, clBtnShadow}, {cl3DLight, cl3DDkShadow}},
        // sunken: inner, outer
        {{cl3DDkShadow, cl3DLight}, {clBtnShadow, clBtnHighlight}},
    };
    // The last index is 0 for the left and top colour and 1 for the right and bottom one. A sunken
    // outer edge thus has clBtnShadow at the left and top and clBtnHighlight at the right and
    // bottom.
    const TColor* pair = pairs[sunken ? 1 : 0][outer ? 1 : 0];
    DrawTwoColorFrame(rect, pair[0], pair[1], borders, 1);
}

// The destination-invert operation uses only the destination's pixels, so the canvas can serve as
// its own source. The copy mode is cmSrcCopy afterwards, whatever it was before.
void TcxCanvas::InvertRect(const TRect& rect) {
    SetCopyMode(cmDstInvert);
    CopyRect(rect, nativeCanvas_, rect);
    SetCopyMode(cmSrcCopy);
}

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------

void TcxCanvas::DrawText(const std::wstring& text, const TRect& rect, TcxTextFlags flags, bool enabled,
                         TcxRotationAngle angle) {
    if (text.empty()) return;
    const bool throughDrawText = !((flags & tfSingleLine) && angle == ra0 &&
                                   !(flags & (tfShowPrefix | tfEndEllipsis | tfPathEllipsis)));
    const TSize size = TextSize(text);
    // Text that fits needs no clipping. The flag drops ETO_CLIPPED on the direct path and is
    // handed on with the other flags on the DrawText path.
    if (RectWidth(rect) >= size.cx && RectHeight(rect) >= size.cy) flags |= tfNoClip;

    TRect r = rect;
    UINT format = 0;
    UINT options = 0;
    if (throughDrawText) {
        // DrawTextW honours vertical centring and bottom alignment only for single lines, so for
        // other text the top of the rectangle is moved beforehand. tfBottom wins when both flags
        // are set.
        if (!(flags & tfSingleLine) && (flags & (tfBottom | tfVCenter)))
            AlignTextRectVertically(r, text, (flags & tfEndEllipsis) != 0, (flags & tfNoEditControl) != 0, enabled,
                                    (flags & tfShowPrefix) != 0, (flags & tfWordBreak) != 0,
                                    (flags & tfBottom) ? 1 : 2);
        format = TextFlagsToDrawTextFlags(flags);
    } else {
        // Disabled text has a second copy one pixel to the right and down, and d keeps room for
        // it. With right at 100 and a text 40 wide, left becomes 60 when enabled and 59 when
        // disabled, so the highlight copy ends at 100.
        const int d = enabled ? 0 : 1;
        const TcxTextFlags horizontal = flags & (tfLeft | tfRight | tfHCenter);
        const TcxTextFlags vertical = flags & (tfTop | tfBottom | tfVCenter);
        // Text as wide as the rectangle or wider keeps its left edge, so its beginning stays
        // visible whatever the alignment.
        if (size.cx < RectWidth(r)) {
            if (horizontal == tfRight)
                r.left = r.right - size.cx - d;
            else if (horizontal == tfHCenter)
                r.left = (r.left + r.right - size.cx) / 2;
        }
        if (size.cy < RectHeight(r)) {
            if (vertical == tfBottom)
                r.top = r.bottom - size.cy - d;
            else if (vertical == tfVCenter)
                r.top = (r.top + r.bottom - size.cy) / 2;
        }
        options = (flags & tfNoClip) ? 0 : ETO_CLIPPED;
    }

    TFont* font = GetFont();
    TBrush* brush = GetBrush();
    const TBrushStyle brushStyle = brush->Style();
    const TColor fontColor = font->Color();
    auto draw = [&](const TRect& at) {
        if (throughDrawText) {
            cxDrawRotatedText(nativeCanvas_, text, at, angle, clDefault, format);
        } else {
            // TextOutClipped draws on the bare DC, so the canvas's font and brush must be selected
            // into it first. This is done on each pass because the font colour changes between the
            // two.
            nativeCanvas_->SelectObjects();
            TextOutClipped(GetHandle(), text, TPoint{at.left, at.top}, -1, options, at);
        }
    };
    if (!enabled) {
        // The highlight goes first and the shadow over it, and the clear brush is there to keep
        // the second pass from filling in behind its letters and covering the highlight. Style and
        // colour are put back after the last pass.
        brush->SetStyle(bsClear);
        font->SetColor(clBtnHighlight);
        draw(RectOffset(r, 1, 1));
        font->SetColor(clBtnShadow);
    }
    draw(r);
    if (brush->Style() != brushStyle) brush->SetStyle(brushStyle);
    font->SetColor(fontColor);
}

void TcxCanvas::CalculateTextRect(const std::wstring& text, TRect& rect, TcxTextFlags flags) {
    // The measurement overwrites rect, so the original size is kept for the alignment at the end.
    const int w = RectWidth(rect);
    const int h = RectHeight(rect);
    const UINT format = TextFlagsToDrawTextFlags(flags);
    if (w <= 0 && !text.empty()) rect.right = rect.left + 1;
    nativeCanvas_->SelectObjects();
    // Vertical centring is left out of the measurement and applied below by hand. The empty
    // rectangle of a failed measurement still passes through the alignment, so with DT_CENTER in a
    // width of 100 it moves 50 to the right.
    if (!cxDrawText(GetHandle(), text, rect, (format | DT_CALCRECT) & ~UINT(DT_VCENTER), -1, clDefault, TRANSPARENT))
        rect = TRect{rect.left, rect.top, rect.left, rect.top};
    // Places the measured box within the original width: 40 in 100 moves by 30 when centred and by
    // 60 when right-aligned. A box wider than the original gets a negative offset and sticks out
    // on the left.
    if (format & DT_CENTER)
        rect = RectOffset(rect, (w - RectWidth(rect)) / 2, 0);
    else if (format & DT_RIGHT)
        rect = RectOffset(rect, w - RectWidth(rect), 0);
    if (format & DT_VCENTER)
        rect = RectOffset(rect, 0, (h - RectHeight(rect)) / 2);
    else if (format & DT_BOTTOM)
        rect = RectOffset(rect, 0, h - RectHeight(rect));
}

void TcxCanvas::AlignTextRectVertically(TRect& rect, const std::wstring& text, bool endEllipsis, bool noEditControl,
                                        bool enabled, bool showPrefix, bool wordBreak, int vertAlignment) {
    if (vertAlignment == 0) return;
    const int d = enabled ? 0 : 1;
    // Measured at the origin, so that calc.bottom is the text's height. The width is a pixel less
    // for disabled text, which needs it for its highlight copy.
    TRect calc{0, 0, RectWidth(rect) - d, 0};
    // Wrapped text with an ellipsis is cut to the space there is, so its height is taken as the
    // whole lines that fit, at least one: height 50 with lines of 16 gives 3 lines, or 48.
    if (wordBreak && endEllipsis) {
        const int lineHeight = GetTextHeight(L"Zq");
        if (lineHeight > 0) calc.bottom = lineHeight * std::max(1, (RectHeight(rect) - d) / lineHeight);
    } else {
        TcxTextFlags flags = tfLeft | tfTop;
        if (wordBreak) flags |= tfWordBreak;
        if (showPrefix) flags |= tfShowPrefix;
        if (noEditControl) flags |= tfNoEditControl;
        CalculateTextRect(text, calc, flags);
    }
    // With rect from 0 to 100 and a text height of 30, the top becomes 70 at the bottom (69 when
    // disabled) and 35 in the middle. Text taller than rect moves the top above where it was.
    if (vertAlignment == 1)
        rect.top = rect.bottom + calc.top - d - calc.bottom;
    else
        rect.top = (rect.top + rect.bottom + calc.top - calc.bottom) / 2;
}

TSize TcxCanvas::TextSize(const std::wstring& text) { return nativeCanvas_->TextExtent(text); }

int TcxCanvas::GetFontHeight(TFont* font) {
    SetFont(font);
    // The height is read from the DC, which knows the new font only once it has been selected.
    nativeCanvas_->SelectObjects();
    return GetDCFontHeight(GetHandle());
}

void TcxCanvas::SetFontAngle(int angle) {
    LOGFONTW lf{};
    if (!QueryLogFont(GetFont(), lf)) return;
    // lfEscapement counts tenths of a degree, so 90 degrees becomes 900. A turned font is
    // restricted to TrueType because raster fonts cannot be rotated freely. If the font cannot be
    // queried or created, the current one stays.
    lf.lfEscapement = angle * 10;
    if (angle != 0) lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    if (HFONT font = CreateFontIndirectW(&lf)) GetFont()->SetHandle(font);
}

// ---------------------------------------------------------------------------
// Clipping
// ---------------------------------------------------------------------------

void TcxCanvas::ExcludeClipRect(const TRect& rect) {
    ::ExcludeClipRect(GetHandle(), rect.left, rect.top, rect.right, rect.bottom);
}

void TcxCanvas::IntersectClipRect(const TRect& rect) {
    ::IntersectClipRect(GetHandle(), rect.left, rect.top, rect.right, rect.bottom);
}

bool TcxCanvas::RectVisible(const TRect& rect) { return ::RectVisible(GetHandle(), &rect) != FALSE; }

std::unique_ptr<TcxRegion> TcxCanvas::CreateClipRegion(bool considerOrigin) {
    auto region = std::make_unique<TcxRegion>();
    // GetClipRgn returns 1 only when there is a clip region; 0 (none) and -1 (failure) both take
    // the large rectangle. That one is in device coordinates like a real clip region, so the shift
    // below applies to it as well.
    if (GetClipRgn(GetHandle(), region->Handle()) != 1) SetRectRgn(region->Handle(), 0, 0, 30000, 30000);
    if (considerOrigin) {
        const TPoint origin = GetDeviceOrigin();
        region->OffsetBy(-origin.x, -origin.y);
    }
    return region;
}

void TcxCanvas::SetClipRegion(TcxRegion& region, TcxRegionCombineMode mode, bool considerOrigin) {
    if (mode != rcmSet) {
        // The current clip is fetched in the same coordinates as region, combined there, and set
        // through the rcmSet path, which does the conversion back to device coordinates once.
        std::unique_ptr<TcxRegion> clip = CreateClipRegion(considerOrigin);
        clip->CombineWith(region, mode);
        SetClipRegion(std::move(clip), rcmSet, considerOrigin);
        return;
    }
    const TPoint origin = considerOrigin ? GetDeviceOrigin() : TPoint{0, 0};
    // Region is moved to device coordinates only for the call. SelectClipRgn takes a copy, so
    // moving region back afterwards does not disturb the clip.
    region.OffsetByPoint(origin);
    SelectClipRgn(GetHandle(), region.Handle());
    region.OffsetBy(-origin.x, -origin.y);
}

void TcxCanvas::SetClipRegion(std::unique_ptr<TcxRegion> region, TcxRegionCombineMode mode, bool considerOrigin) {
    if (region) SetClipRegion(*region, mode, considerOrigin);
}

// ---------------------------------------------------------------------------
// Stacks
// ---------------------------------------------------------------------------

void TcxCanvas::PushClipRegion() { savedRegions_.push_back(CreateClipRegion(true)); }

// The region was saved in logical coordinates, so it follows the origin: saved as 10 to 20 and
// restored after the device origin has moved by -5, it covers device 5 to 15. Restore the origin
// first to get the same pixels back. A DC that had no clip region gets the large rectangle from
// CreateClipRegion.
void TcxCanvas::PopClipRegion() {
    if (savedRegions_.empty()) return;
    std::unique_ptr<TcxRegion> region = std::move(savedRegions_.back());
    savedRegions_.pop_back();
    SetClipRegion(std::move(region), rcmSet, true);
}

// The canvas lets its objects go before the DC's state is saved and again
// before it is restored: the saved state then holds the DC's own objects,
// and the canvas never believes an object selected that RestoreDC took out.
void TcxCanvas::PushDC() {
    // The lock is held until the matching PopDC, so a push without its pop leaves the canvas
    // locked.
    nativeCanvas_->Lock();
    const HDC dc = GetHandle();
    nativeCanvas_->Refresh();
    dcStack_.push_back(TcxDCState{dc, SaveDC(dc)});
}

void TcxCanvas::PopDC() {
    if (dcStack_.empty()) return;
    const TcxDCState state = dcStack_.back();
    // The canvas may have been given another DC since the push, so the saved one is put back
    // before its state is restored. RestoreDC to a given level also discards any later saves on
    // that DC.
    nativeCanvas_->SetHandle(state.DC);
    nativeCanvas_->Refresh();
    RestoreDC(state.DC, state.SavedDC);
    dcStack_.pop_back();
    nativeCanvas_->Unlock();
}

void TcxCanvas::PushState() {
    // The DC entry goes on the same stack that PushDC uses, so a PushDC made after this call has
    // to be popped before PopState, or PopState would take the wrong entry.
    PushDC();
    TcxCanvasState state{std::make_unique<TFont>(), std::make_unique<TBrush>(), std::make_unique<TPen>()};
    state.Font->Assign(GetFont());
    state.Brush->Assign(GetBrush());
    state.Pen->Assign(GetPen());
    stateStack_.push_back(std::move(state));
}

void TcxCanvas::PopState() {
    if (stateStack_.empty()) return;
    TcxCanvasState& state = stateStack_.back();
    // The setters must take over the contents rather than keep the pointers, since pop_back frees
    // these objects. They run before PopDC, while the canvas is still locked.
    SetFont(state.Font.get());
    SetBrush(state.Brush.get());
    nativeCanvas_->SetPen(state.Pen.get());
    stateStack_.pop_back();
    PopDC();
}

void TcxCanvas::AdoptDCObjects(TCanvas* canvas, HDC dc) {
    LOGFONTW lf{};
    // GetObjectW returns the number of bytes it stored, so any other size means there is no usable
    // description and the canvas keeps its font. The brush and pen below follow the same pattern.
    if (GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof(lf), &lf) == sizeof(lf))
        if (HFONT font = CreateFontIndirectW(&lf)) canvas->Font()->SetHandle(font);
    canvas->Font()->SetColor(static_cast<TColor>(GetTextColor(dc)));

    LOGBRUSH lb{};
    if (GetObjectW(GetCurrentObject(dc, OBJ_BRUSH), sizeof(lb), &lb) == sizeof(lb)) {
        // A pattern brush's bitmap belongs to the DC's owner: such a brush
        // is taken as a solid one of its colour.
        if (lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED) {
            lb.lbStyle = BS_SOLID;
            lb.lbHatch = 0;
        }
        // HS_DIAGCROSS is the last of the standard hatch styles; a higher value is replaced by a
        // solid brush of the same colour.
        if (lb.lbStyle == BS_HATCHED && lb.lbHatch > HS_DIAGCROSS) lb = LOGBRUSH{BS_SOLID, lb.lbColor, 0};
        if (HBRUSH brush = CreateBrushIndirect(&lb)) canvas->Brush()->SetHandle(brush);
    }

    LOGPEN lp{};
    if (GetObjectW(GetCurrentObject(dc, OBJ_PEN), sizeof(lp), &lp) == sizeof(lp))
        if (HPEN pen = CreatePenIndirect(&lp)) canvas->Pen()->SetHandle(pen);
    canvas->Pen()->SetMode(PenModeOfRop2(GetROP2(dc)));
}

// ---------------------------------------------------------------------------
// TcxControlCanvas
// ---------------------------------------------------------------------------

void TcxControlCanvas::BeginPaint() {
    const HDC dc = GetHandle();
    // The window origin found here becomes the logical zero: right after this call GetWindowOrigin
    // returns (0, 0). There is room for one saved origin only, so BeginPaint must not be nested.
    GetWindowOrgEx(dc, &clientOrigin_);
    SetBrushOrgEx(dc, clientOrigin_.x, clientOrigin_.y, &savedBrushOrigin_);
}

// Needs the same DC as BeginPaint, whose brush origin it puts back. With clientOrigin_ at zero
// again, the window origin methods work with the DC's own values.
void TcxControlCanvas::EndPaint() {
    SetBrushOrgEx(GetHandle(), savedBrushOrigin_.x, savedBrushOrigin_.y, nullptr);
    clientOrigin_ = TPoint{0, 0};
    savedBrushOrigin_ = TPoint{0, 0};
}

// Reads the DC's raw window origin. The inherited version would call the overridden
// GetWindowOrigin, which has clientOrigin_ taken off, and clip regions would be shifted by that
// amount: with viewport 0 and both origins at 8 it would give 0 instead of -8.
TPoint TcxControlCanvas::GetDeviceOrigin() {
    const HDC dc = GetHandle();
    POINT viewport{}, window{};
    GetViewportOrgEx(dc, &viewport);
    GetWindowOrgEx(dc, &window);
    return TPoint{viewport.x - window.x, viewport.y - window.y};
}

TPoint TcxControlCanvas::GetWindowOrigin() {
    POINT window{};
    GetWindowOrgEx(GetHandle(), &window);
    return TPoint{window.x - clientOrigin_.x, window.y - clientOrigin_.y};
}

void TcxControlCanvas::SetWindowOrigin(const TPoint& origin) {
    SetWindowOrgEx(GetHandle(), origin.x + clientOrigin_.x, origin.y + clientOrigin_.y, nullptr);
}

// ---------------------------------------------------------------------------
// TcxScreenCanvas
// ---------------------------------------------------------------------------

TcxScreenCanvas::TcxScreenCanvas() : TcxCanvas(nullptr), screen_(std::make_unique<TScreenCanvas>()) {
    // The base class is constructed before screen_ exists, so the canvas can only be set here.
    SetNativeCanvas(screen_.get());
}

// screen_ is destroyed before the base class part, so the base's pointer is cleared while it is
// still valid.
TcxScreenCanvas::~TcxScreenCanvas() { SetNativeCanvas(nullptr); }

void TcxScreenCanvas::FreeHandle() { screen_->FreeHandle(); }

// ---------------------------------------------------------------------------
// TcxPaintCanvas
// ---------------------------------------------------------------------------

TcxPaintCanvas::~TcxPaintCanvas() {
    while (level_ > 0) EndPaint();
}

void TcxPaintCanvas::BeginPaintDC(HDC dc) {
    // Room is made before the DC is touched, so the push_back below cannot fail for lack of memory
    // once the DC is saved and the native canvas switched.
    if (levelStack_.size() == levelStack_.capacity()) levelStack_.reserve(levelStack_.capacity() + 4);
    TcxPaintCanvasState state{NativeCanvas(), SaveDC(dc), std::make_unique<TCanvas>()};
    state.DCCanvas->SetHandle(dc);
    AdoptDCObjects(state.DCCanvas.get(), dc);
    // PushState works on the native canvas, so the new one must be in place first. The pointer
    // survives the move into the stack, which transfers ownership but leaves the canvas where it
    // is.
    SetNativeCanvas(state.DCCanvas.get());
    levelStack_.push_back(std::move(state));
    PushState();
    ++level_;
}

void TcxPaintCanvas::BeginPaintCanvas(TCanvas* canvas) {
    if (levelStack_.size() == levelStack_.capacity()) levelStack_.reserve(levelStack_.capacity() + 4);
    // The null DCCanvas marks a level on a borrowed canvas, for which EndPaint has no DC to
    // restore and nothing to free.
    levelStack_.push_back(TcxPaintCanvasState{NativeCanvas(), 0, nullptr});
    SetNativeCanvas(canvas);
    PushState();
    ++level_;
}

void TcxPaintCanvas::EndPaint() {
    if (level_ == 0) return;
    --level_;
    // Has to run while this level's canvas is still the native one, since that is the canvas
    // PushState saved and locked.
    PopState();
    TcxPaintCanvasState state = std::move(levelStack_.back());
    levelStack_.pop_back();
    if (state.DCCanvas) {
        const HDC dc = state.DCCanvas->Handle();
        // The DC belongs to the caller, so it is detached before the canvas is freed. RestoreDC
        // comes last and brings back the state from before BeginPaintDC, including the objects
        // selected then.
        state.DCCanvas->SetHandle(nullptr);
        state.DCCanvas.reset();
        RestoreDC(dc, state.SavedDC);
    }
    SetNativeCanvas(state.PreviousCanvas);
}

// ---------------------------------------------------------------------------
// The shared canvases
// ---------------------------------------------------------------------------

namespace {

bool finalizing = false;
std::unique_ptr<TcxScreenCanvas> sharedScreenCanvas;
std::unique_ptr<TcxPaintCanvas> sharedPaintCanvas;

}  // namespace

TcxScreenCanvas* cxScreenCanvas() {
    if (finalizing) return nullptr;
    if (!sharedScreenCanvas) sharedScreenCanvas = std::make_unique<TcxScreenCanvas>();
    return sharedScreenCanvas.get();
}

TcxPaintCanvas* cxPaintCanvas() {
    if (finalizing) return nullptr;
    if (!sharedPaintCanvas) sharedPaintCanvas = std::make_unique<TcxPaintCanvas>();
    return sharedPaintCanvas.get();
}

int ScreenBitsPerPixel() {
    // A value from the system-facts scope wins and is returned without touching the screen canvas,
    // even after the shared canvases are gone.
    if (std::optional<int> bits = TSystemFactsScope::ScreenBitsPerPixel()) return *bits;
    TcxScreenCanvas* screen = cxScreenCanvas();
    if (!screen) return 0;
    const int bits = GetDeviceCaps(screen->GetHandle(), BITSPIXEL);
    screen->FreeHandle();
    return bits;
}

void StartSharedCanvases() { finalizing = false; }

void FinishSharedCanvases() {
    // Set first, so that a request made while the canvases are being destroyed gets nullptr
    // instead of a new one. The paint canvas goes before the screen canvas because its destructor
    // ends the levels still open, and the canvases they draw on must still exist.
    finalizing = true;
    sharedPaintCanvas.reset();
    sharedScreenCanvas.reset();
}
