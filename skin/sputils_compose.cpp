// Nine-part and three-part images, and window regions from mask pictures.
#include "skin/sputils.h"

#include <algorithm>

namespace {

// A reversed rectangle counts as empty as well, so parts whose cuts cross in a small target are
// dropped rather than drawn mirrored.
bool EmptyArea(const TRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// src of source into dst of target through the canvases: a plain copy at
// the same size, a stretch otherwise. Nothing for an empty rectangle.
void CopyPart(TBitmap* target, const TRect& dst, TBitmap* source, const TRect& src) {
    if (EmptyArea(dst) || EmptyArea(src)) return;
    TCanvas* canvas = target->Canvas();
    // COLORONCOLOR drops surplus rows and columns instead of blending them, so shrinking a part
    // brings in no mixed colours. The mode belongs to the target's device context, hence it is set
    // before the copy.
    SetStretchBltMode(canvas->Handle(), COLORONCOLOR);
    canvas->CopyRect(dst, source->Canvas(), src);
}

// src into dst, stretched, or tiled along one direction (horizontal: tiles
// of src's width placed across dst, each stretched to dst's height if the
// heights differ). A tile or run that is not positive places nothing.
void PlacePart(TBitmap* target, const TRect& dst, TBitmap* source, const TRect& src, bool stretch,
               bool horizontal) {
    // Stretching fills dst in both directions in one copy, so horizontal matters only for tiling.
    if (stretch) {
        CopyPart(target, dst, source, src);
        return;
    }
    if (horizontal) {
        // Source and destination are cut to the same t.Length, so the last tile is cropped and not
        // squeezed: a 10 wide src over a 25 wide dst ends with its first 5 columns at offset 20.
        for (const auto& t : TilePlacements(RectWidth(src), RectWidth(dst)))
            CopyPart(target, TRect{dst.left + t.Offset, dst.top, dst.left + t.Offset + t.Length, dst.bottom}, source,
                     TRect{src.left, src.top, src.left + t.Length, src.bottom});
    } else {
        for (const auto& t : TilePlacements(RectHeight(src), RectHeight(dst)))
            CopyPart(target, TRect{dst.left, dst.top + t.Offset, dst.right, dst.top + t.Offset + t.Length}, source,
                     TRect{src.left, src.top, src.right, src.top + t.Length});
    }
}

TRect MovedRect(const TRect& r, int dx, int dy) { return TRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Negative sizes become 0, which leaves an empty target; the compose functions test for that after
// calling this and stop before drawing.
void SizeTarget(TBitmap* target, int width, int height) {
    target->SetPixelFormat(pf24bit);
    target->SetSize(std::max(width, 0), std::max(height, 0));
}

}  // namespace

std::vector<TspTilePlacement> TilePlacements(int tile, int run) {
    std::vector<TspTilePlacement> placements;
    if (tile <= 0 || run <= 0) return placements;
    // The extra placement takes the remainder. Tile 10 over run 25 gives 3 placements with lengths
    // 10, 10 and 5; over run 20 the third would start at 20 with length 0 and is dropped by the
    // length test below.
    const int count = run / tile + 1;
    for (int i = 0; i < count; ++i) {
        const long long offset = static_cast<long long>(i) * tile;
        const int length = static_cast<int>(std::min<long long>(tile, run - offset));
        if (length > 0) placements.push_back({static_cast<int>(offset), length});
    }
    return placements;
}

// Draws the four edges, then the corners, then the client part, so where rectangles overlap the
// later one wins. The caller must have filled in both the source cut and the N fields, since
// nothing here derives one from the other.
void ComposeNinePart(const TspNinePart& p, int width, int height, const TRect& sr, TBitmap* source,
                     TBitmap* target) {
    SizeTarget(target, width, height);
    // This test comes after the sizing on purpose: even when nothing can be drawn, the caller gets
    // a target of the requested size.
    if (p.RB.x == p.LT.x || p.RB.y == p.LT.y || !source || source->Empty() || target->Empty()) return;
    const int srcW = RectWidth(sr), srcH = RectHeight(sr);
    // The cut points and CR are relative to sr, so each source rectangle needs sr's origin added
    // before it is read from source. Target rectangles start at 0 and need no shift.
    const int x0 = sr.left, y0 = sr.top;
    // Edges.
    PlacePart(target, TRect{p.NLT.x, 0, p.NRT.x, p.NCR.top}, source,
              TRect{x0 + p.LT.x, y0, x0 + p.RT.x, y0 + p.CR.top}, p.TopStretch, true);
    PlacePart(target, TRect{p.NLB.x, p.NCR.bottom, p.NRB.x, height}, source,
              TRect{x0 + p.LB.x, y0 + p.CR.bottom, x0 + p.RB.x, sr.bottom}, p.BottomStretch, true);
    // The side edges tile downwards. They span only from NLT.y to NLB.y, because the rows above
    // and below belong to the corner pieces.
    PlacePart(target, TRect{0, p.NLT.y, p.NCR.left, p.NLB.y}, source,
              TRect{x0, y0 + p.LT.y, x0 + p.CR.left, y0 + p.LB.y}, p.LeftStretch, false);
    PlacePart(target, TRect{p.NCR.right, p.NRT.y, width, p.NRB.y}, source,
              TRect{x0 + p.CR.right, y0 + p.RT.y, sr.right, y0 + p.RB.y}, p.RightStretch, false);
    // The fixed corner pieces, each an L of two rectangles.
    const struct {
        // A corner may reach further along the border than CR does, which makes it an L. With
        // CR.left = CR.top = 4 and LT = (10, 12), the top left corner is a 10 x 4 piece along the
        // top and a 4 x 8 piece below it. The source rectangles are relative to sr and are moved
        // when copied.
        TRect src, dst;
    } corners[] = {
        {{0, 0, p.LT.x, p.CR.top}, {0, 0, p.NLT.x, p.NCR.top}},
        {{0, p.CR.top, p.CR.left, p.LT.y}, {0, p.NCR.top, p.NCR.left, p.NLT.y}},
        {{p.RT.x, 0, srcW, p.CR.top}, {p.NRT.x, 0, width, p.NCR.top}},
        {{p.CR.right, p.CR.top, srcW, p.RT.y}, {p.NCR.right, p.NCR.top, width, p.NRT.y}},
        {{0, p.LB.y, p.CR.left, srcH}, {0, p.NLB.y, p.NCR.left, height}},
        {{p.CR.left, p.CR.bottom, p.LB.x, srcH}, {p.NCR.left, p.NCR.bottom, p.NLB.x, height}},
        {{p.RB.x, p.CR.bottom, srcW, srcH}, {p.NRB.x, p.NCR.bottom, width, height}},
        {{p.CR.right, p.RB.y, srcW, p.CR.bottom}, {p.NCR.right, p.NRB.y, width, p.NCR.bottom}},
    };
    for (const auto& c : corners) {
        // Unscaled: the piece is copied at the smaller of its two sizes.
        const int w = std::min(RectWidth(c.src), RectWidth(c.dst));
        const int h = std::min(RectHeight(c.src), RectHeight(c.dst));
        // When a cut point coincides with the corner of CR, the second rectangle of that L has no
        // width or height and is skipped here.
        if (w <= 0 || h <= 0) continue;
        CopyPart(target, TRect{c.dst.left, c.dst.top, c.dst.left + w, c.dst.top + h}, source,
                 MovedRect(TRect{c.src.left, c.src.top, c.src.left + w, c.src.top + h}, x0, y0));
    }
    // The client part.
    if (!p.DrawClient) return;
    const TRect client = MovedRect(p.CR, x0, y0);
    const TRect& ncr = p.NCR;
    // Without the stretch effect the client part is tiled in both directions at its original size,
    // and StretchType is not looked at. An empty client or NCR yields no placements, so this
    // branch needs no test of its own.
    if (!p.StretchEffect) {
        for (const auto& row : TilePlacements(RectHeight(client), RectHeight(ncr)))
            for (const auto& col : TilePlacements(RectWidth(client), RectWidth(ncr)))
                CopyPart(target,
                         TRect{ncr.left + col.Offset, ncr.top + row.Offset, ncr.left + col.Offset + col.Length,
                               ncr.top + row.Offset + row.Length},
                         source,
                         TRect{client.left, client.top, client.left + col.Length, client.top + row.Length});
        return;
    }
    if (EmptyArea(ncr)) return;
    // Type 1 tiles across and stretches each tile to NCR's height, type 2 tiles down and stretches
    // to NCR's width, and other values stretch the whole client part both ways.
    switch (p.StretchType) {
    case 1: PlacePart(target, ncr, source, client, false, true); break;
    case 2: PlacePart(target, ncr, source, client, false, false); break;
    default: CopyPart(target, ncr, source, client); break;
    }
}

void ComposeThreePartH(int leftWidth, int rightWidth, bool stretchMiddle, int width, const TRect& sr,
                       TBitmap* source, TBitmap* target) {
    const int height = RectHeight(sr);
    SizeTarget(target, width, height);
    if (!source || source->Empty() || target->Empty()) return;
    const int a = leftWidth, b = rightWidth;
    if (a > 0) CopyPart(target, TRect{0, 0, a, height}, source, TRect{sr.left, sr.top, sr.left + a, sr.bottom});
    // The right part is drawn after the left and wins where they overlap. With both 10 wide and a
    // width of 15, left covers 0 to 10 and right 5 to 15; the middle's destination is then
    // reversed and draws nothing.
    if (b > 0)
        CopyPart(target, TRect{width - b, 0, width, height}, source,
                 TRect{sr.right - b, sr.top, sr.right, sr.bottom});
    TRect middle{sr.left + a, sr.top, sr.right - b, sr.bottom};
    // If the fixed parts use up all of sr, the middle borrows one column, the first of the right
    // part, so there is something to repeat. With sr 20 wide and both parts 10, the middle becomes
    // column 10.
    if (RectWidth(middle) == 0) middle.right = middle.left + 1;
    PlacePart(target, TRect{a, 0, width - b, height}, source, middle, stretchMiddle, true);
}

void ComposeThreePartV(int topHeight, int bottomHeight, bool stretchMiddle, int height, const TRect& sr,
                       TBitmap* source, TBitmap* target) {
    const int width = RectWidth(sr);
    SizeTarget(target, width, height);
    if (!source || source->Empty() || target->Empty()) return;
    const int a = topHeight, b = bottomHeight;
    if (a > 0) CopyPart(target, TRect{0, 0, width, a}, source, TRect{sr.left, sr.top, sr.right, sr.top + a});
    if (b > 0)
        CopyPart(target, TRect{0, height - b, width, height}, source,
                 TRect{sr.left, sr.bottom - b, sr.right, sr.bottom});
    // A middle of no height places one empty tile: nothing is drawn.
    const TRect middle{sr.left, sr.top + a, sr.right, sr.bottom - b};
    PlacePart(target, TRect{0, a, width, height - b}, source, middle, stretchMiddle, false);
}

// The target must already have its final size, because the new layout is worked out from its width
// and height.
void ComposeStretched(TBitmap* target, TBitmap* source, const TRect& sr, bool drawClient, const TRect& inner) {
    TspNinePart p;
    p.CR = inner;
    p.LT = {inner.left, inner.top};
    p.RT = {inner.right, inner.top};
    p.LB = {inner.left, inner.bottom};
    p.RB = {inner.right, inner.bottom};
    const int width = target->Width(), height = target->Height();
    // The borders keep their size and the inner rectangle takes up the whole difference. With sr
    // 30 x 30, inner (10, 10, 20, 20) and a 50 x 40 target, NCR becomes (10, 10, 40, 30).
    p.NCR = TRect{inner.left, inner.top, inner.right + (width - RectWidth(sr)),
                  inner.bottom + (height - RectHeight(sr))};
    p.NLT = {p.NCR.left, p.NCR.top};
    p.NRT = {p.NCR.right, p.NCR.top};
    p.NLB = {p.NCR.left, p.NCR.bottom};
    p.NRB = {p.NCR.right, p.NCR.bottom};
    p.LeftStretch = p.TopStretch = p.RightStretch = p.BottomStretch = true;
    p.StretchEffect = true;
    p.StretchType = 0;
    p.DrawClient = drawClient;
    ComposeNinePart(p, width, height, sr, source, target);
}

// ---------------------------------------------------------------------------
// Regions
// ---------------------------------------------------------------------------

std::vector<TspRegionBlock> RegionDataFromMask(TBitmap* mask, int xOffset, int yOffset) {
    if (!mask || mask->Empty()) return {};
    // The scan must live until MaskRegionBlocks returns, since the row pointers passed to it point
    // into the scan's own bits.
    TFBitmap scan(mask->Handle());
    return MaskRegionBlocks(scan.Width, scan.Height, scan.Pixels.data(), xOffset, yOffset);
}

namespace {

// The union of the blocks' regions; none without blocks.
TRegionHandle RegionFromBlocks(const std::vector<TspRegionBlock>& blocks) {
    TRegionHandle result;
    for (const auto& block : blocks) {
        // Each block is handed over as a complete RGNDATA with its size in bytes. A block that
        // gives no region is skipped, and the others still count.
        TRegionHandle part(ExtCreateRegion(nullptr, static_cast<DWORD>(block.size()),
                                           reinterpret_cast<const RGNDATA*>(block.data())));
        if (!part) continue;
        // CombineRgn needs an existing destination region, so the first part becomes the result
        // and later ones are merged into it.
        if (!result)
            result = std::move(part);
        else
            CombineRgn(result.Get(), result.Get(), part.Get(), RGN_OR);
    }
    return result;
}

// The rows [sy, sy + h) and columns [sx, sx + w) of mask at (dx, dy) of
// strip, limited to the mask (nothing is read outside it).
void CopyMaskBlock(TBitmap* strip, int dx, int dy, TBitmap* mask, int sx, int sy, int w, int h) {
    // A start outside the mask moves the destination by the same amount, so the remaining pixels
    // keep their place: sx = -3, dx = 0, w = 10 becomes sx = 0, dx = 3, w = 7. sx must be reset
    // last because the other two steps use it.
    if (sx < 0) dx -= sx, w += sx, sx = 0;
    if (sy < 0) dy -= sy, h += sy, sy = 0;
    w = std::min(w, mask->Width() - sx);
    h = std::min(h, mask->Height() - sy);
    if (w <= 0 || h <= 0) return;
    strip->Canvas()->CopyRect(TRect{dx, dy, dx + w, dy + h}, mask->Canvas(), TRect{sx, sy, sx + w, sy + h});
}

// A strip bitmap of width x height, all outside (white) to begin with.
std::unique_ptr<TBitmap> MakeStrip(int width, int height) {
    auto strip = std::make_unique<TBitmap>(width, height, pf24bit);
    strip->Canvas()->Brush()->SetStyle(bsSolid);
    strip->Canvas()->Brush()->SetColor(clWhite);
    strip->Canvas()->FillRect(TRect{0, 0, width, height});
    return strip;
}

// A side strip (left or right): columns [c0, c1) of the mask, rows
// [tile0, tile1) tiled down over the strip's height, then rows
// [top, tile0) at its top and [tile1, bottom) at its bottom.
std::unique_ptr<TBitmap> SideStrip(TBitmap* mask, int c0, int c1, int height, int top, int tile0, int tile1,
                                   int bottom) {
    const int w = c1 - c0;
    // No strip is made for a side without a border; RegionFromMaskStrips passes over the null
    // pointer.
    if (w <= 0 || height <= 0) return nullptr;
    auto strip = MakeStrip(w, height);
    // Tiles cover the full height first and the fixed ends are then copied over them, so the order
    // matters. With top 10, tile rows 12 to 18, bottom 20 and height 50, the tiles start at 0, 6
    // and so on to 48; rows 10 and 11 then replace strip rows 0 and 1, and rows 18 and 19 replace
    // 48 and 49.
    for (const auto& t : TilePlacements(tile1 - tile0, height))
        CopyMaskBlock(strip.get(), 0, t.Offset, mask, c0, tile0, w, t.Length);
    CopyMaskBlock(strip.get(), 0, 0, mask, c0, top, w, tile0 - top);
    CopyMaskBlock(strip.get(), 0, height - (bottom - tile1), mask, c0, tile1, w, bottom - tile1);
    return strip;
}

// An end strip (top or bottom): rows [r0, r1) of the mask, columns
// [tile0, tile1) tiled from n0 to n1, columns [0, tile0) at the left end and
// [tile1, mask width) from n1 on.
std::unique_ptr<TBitmap> EndStrip(TBitmap* mask, int r0, int r1, int width, int tile0, int tile1, int n0, int n1) {
    const int h = r1 - r0;
    if (h <= 0 || width <= 0) return nullptr;
    auto strip = MakeStrip(width, h);
    // Unlike the side strip, the tiles here start at n0 and stop at n1, leaving the corner columns
    // to the two copies below.
    for (const auto& t : TilePlacements(tile1 - tile0, n1 - n0))
        CopyMaskBlock(strip.get(), n0 + t.Offset, 0, mask, tile0, r0, t.Length, h);
    CopyMaskBlock(strip.get(), 0, 0, mask, 0, r0, tile0, h);
    CopyMaskBlock(strip.get(), n1, 0, mask, tile1, r0, mask->Width() - tile1, h);
    return strip;
}

}  // namespace

TRegionHandle RegionFromMask(TBitmap* mask) { return RegionFromBlocks(RegionDataFromMask(mask, 0, 0)); }

TRegionHandle RegionFromMaskStrips(const TspNinePart& p, int width, int height, TBitmap* mask) {
    // Corners that cross leave no run to tile between them, so no region is built.
    if (p.NRT.x < p.NLT.x || p.NLB.y < p.NLT.y) return {};
    if (!mask || mask->Empty() || IsNullRect(p.NCR)) return {};
    const int mw = mask->Width(), mh = mask->Height();
    const int stripHeight = RectHeight(p.NCR);
    (void)height;
    // x and y are the strip's place in the target. They go to RegionDataFromMask as offsets, so
    // each strip's region arrives already in target coordinates.
    struct Strip {
        std::unique_ptr<TBitmap> bitmap;
        int x, y;
    } strips[] = {
        {EndStrip(mask, 0, p.CR.top, width, p.LT.x, p.RT.x, p.NLT.x, p.NRT.x), 0, 0},
        {EndStrip(mask, p.CR.bottom, mh, width, p.LB.x, p.RB.x, p.NLB.x, p.NRB.x), 0, p.NCR.bottom},
        {SideStrip(mask, 0, p.CR.left, stripHeight, p.CR.top, p.LT.y, p.LB.y, p.CR.bottom), 0, p.NCR.top},
        {SideStrip(mask, p.CR.right, mw, stripHeight, p.CR.top, p.RT.y, p.RB.y, p.CR.bottom), p.NCR.right,
         p.NCR.top},
    };
    // The inner rectangle is taken as solid whatever the mask shows there; only the border strips
    // follow the mask's shape.
    TRegionHandle result(CreateRectRgn(p.NCR.left, p.NCR.top, p.NCR.right, p.NCR.bottom));
    if (!result) return {};
    for (auto& strip : strips) {
        if (!strip.bitmap) continue;
        TRegionHandle part = RegionFromBlocks(RegionDataFromMask(strip.bitmap.get(), strip.x, strip.y));
        if (part) CombineRgn(result.Get(), result.Get(), part.Get(), RGN_OR);
    }
    return result;
}
