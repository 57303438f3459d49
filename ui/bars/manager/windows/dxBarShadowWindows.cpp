#include "ui/bars/manager/windows/dxBarShadowWindows.h"

#include "platform/graphics/gdiholders.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/graphics/cxGraphics.h"

#include <memory>

// ---------------------------------------------------------------------------
// TdxBarShadowPart
// ---------------------------------------------------------------------------

TdxBarShadowPart::TdxBarShadowPart(TdxBarShadow* shadow)
    : TdxCustomShadowWindow(shadow->Owner()), shadow_(shadow) {}

void TdxBarShadowPart::SetPartBounds(const TRect& r) {
    SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (shadow_->Visible()) ShowShadow();
}

// ---------------------------------------------------------------------------
// TdxBarShadow
// ---------------------------------------------------------------------------

namespace {

TRegionHandle CopyRegion(HRGN source) {
    TRegionHandle copy(CreateRectRgn(0, 0, 0, 0));
    CombineRgn(copy.Get(), source, nullptr, RGN_COPY);
    return copy;
}

void Subtract(HRGN target, HRGN what) { CombineRgn(target, target, what, RGN_DIFF); }

// The shape of a toolbar's pressed mark at the origin, size big: the pixels
// where the mark's hot background differs from the toolbar's plain
// background. The mark's state is handed to the painter, so the toolbar's
// own state (pressed, with its popup open) stays as it is.
TRegionHandle CreatePressedMarkShape(TdxBarControl* toolbar, const TSize& size) {
    const TRect bounds{0, 0, size.cx, size.cy};
    const auto mark = std::make_unique<TcxBitmap32>(bounds, true);
    const auto plain = std::make_unique<TcxBitmap32>(bounds, true);
    const HBRUSH brush = toolbar->GetBackgroundBrush();
    toolbar->GetPainter()->DrawMarkBackground(toolbar, mark->Canvas()->Handle(), bounds, 1, brush);
    toolbar->DrawBackground(plain->Canvas()->Handle(), bounds, false, clNone, brush);
    BitBlt(mark->Canvas()->Handle(), 0, 0, size.cx, size.cy, plain->Canvas()->Handle(), 0, 0, SRCINVERT);
    if (TRegionHandle shape(CreateRegionFromBitmap(mark.get(), clBlack)); shape) return shape;
    return TRegionHandle(CreateRectRgn(0, 0, 0, 0));
}

}  // namespace

TdxBarShadow::~TdxBarShadow() { FreeParts(); }

int TdxBarShadow::GetShadowSize() const { return TdxCustomShadowWindow::CanUseLayeredShadow() ? 4 : 2; }

void TdxBarShadow::SetBounds(const TRect& ownerBounds, const TRect& barBounds) {
    horizontal_ = IsRectEmpty(&ownerBounds) || ownerBounds.bottom == barBounds.top ||
                  ownerBounds.top == barBounds.bottom;
    const bool noElement = ownerBounds_.left == 0 && ownerBounds_.top == 0 && ownerBounds_.right == 0 &&
                           ownerBounds_.bottom == 0;
    const bool sameSize = barBounds.right - barBounds.left == barBounds_.right - barBounds_.left &&
                          barBounds.bottom - barBounds.top == barBounds_.bottom - barBounds_.top;
    const bool changed = !(noElement && sameSize);
    ownerBounds_ = ownerBounds;
    barBounds_ = barBounds;
    if (!visible_) return;
    if (changed || !parts_[0]) {
        Rebuild();
    } else {
        // A move only moves the bar window's own part.
        const int d = GetShadowSize();
        TRect r = barBounds_;
        OffsetRect(&r, d, d);
        parts_[0]->SetPartBounds(r);
    }
}

void TdxBarShadow::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    if (visible) {
        Rebuild();
        return;
    }
    for (TdxBarShadowPart* part : parts_)
        if (part) part->HideShadow();
}

void TdxBarShadow::Rebuild() {
    FreeParts();
    Build();
}

void TdxBarShadow::FreeParts() {
    for (TdxBarShadowPart*& part : parts_) FreeAndNil(part);
}

TRegionHandle TdxBarShadow::CreateOwnerRegion() const {
    TRegionHandle region(CreateRectRgn(0, 0, 0, 0));
    if (owner_ && owner_->HandleAllocated() &&
        GetWindowRgn(owner_->Handle(), region.Get()) == ERROR) {
        const TRect bounds = owner_->GetWindowRectAtOrigin();
        SetRectRgn(region.Get(), bounds.left, bounds.top, bounds.right, bounds.bottom);
    }
    return region;
}

void TdxBarShadow::Build() {
    if (!owner_ || !owner_->HandleAllocated()) return;
    const int d = GetShadowSize();
    TRegionHandle menuShadow = CreateOwnerRegion();
    TRegionHandle menuOwner = CreateOwnerRegion();
    TRect r0 = barBounds_;
    TCustomdxBarControl* parent = owner_->ParentBarControl();
    if (!IsRectEmpty(&ownerBounds_) && parent && parent->GetBarKind() == dxBarKindToolbar) {
        // The element's shape and shadow at the origin: a pressed mark's
        // own outline, any other element's rectangle.
        TRect r1 = ownerBounds_;
        auto* toolbar = dynamic_cast<TdxBarControl*>(parent);
        TRegionHandle elementShape =
            toolbar && toolbar->GetMarkDrawState() == 2
                ? CreatePressedMarkShape(toolbar, TSize{r1.right - r1.left, r1.bottom - r1.top})
                : TRegionHandle(CreateRectRgn(0, 0, r1.right - r1.left, r1.bottom - r1.top));
        TRegionHandle elementShadow = CopyRegion(elementShape.Get());

        // A is the one above or left of the other, B the other one.
        HRGN sa = nullptr;
        HRGN sb = nullptr;
        HRGN ob = nullptr;
        const TRect* ra = nullptr;
        TRect* rb = nullptr;
        if (r0.bottom == r1.top || r0.right == r1.left) {
            sa = menuShadow.Get();
            ra = &r0;
            sb = elementShadow.Get();
            ob = elementShape.Get();
            rb = &r1;
        } else if (r1.bottom == r0.top || r1.right == r0.left) {
            sa = elementShadow.Get();
            ra = &r1;
            sb = menuShadow.Get();
            ob = menuOwner.Get();
            rb = &r0;
        }
        // Joined only when B's far edge lies within A along the join.
        const bool joins = ra && (horizontal_ ? ra->left <= rb->right && rb->right <= ra->right
                                              : ra->top <= rb->bottom && rb->bottom <= ra->bottom);
        if (joins) {
            // T: B's shape in the coordinates of A's shadow window; A's
            // shadow leaves it out.
            TPoint o{rb->left - ra->left - d, rb->top - ra->top - d};
            TRegionHandle t = CopyRegion(sb);
            OffsetRgn(t.Get(), o.x, o.y);
            Subtract(sa, t.Get());
            if (horizontal_) {
                if (ra->right == rb->right) {
                    OffsetRgn(t.Get(), d, 0);
                    o.x += d;
                    Subtract(sa, t.Get());
                }
                // B's shadow window grows 2d upwards.
                OffsetRgn(sb, 0, 2 * d);
                rb->top -= 2 * d;
                o.y -= d;
            } else {
                if (ra->bottom == rb->bottom) {
                    OffsetRgn(t.Get(), 0, d);
                    o.y += d;
                    Subtract(sa, t.Get());
                }
                OffsetRgn(sb, 2 * d, 0);
                rb->left -= 2 * d;
                o.x -= d;
            }
            // T becomes B's shape moved d along the join; B's shadow also
            // covers its own side strip up to the joined edge.
            OffsetRgn(t.Get(), -o.x, -o.y);
            CombineRgn(ob, sb, nullptr, RGN_COPY);
            CombineRgn(sb, sb, t.Get(), RGN_OR);
        }
        CreatePart(1, r1, std::move(elementShadow), std::move(elementShape));
    }
    CreatePart(0, r0, std::move(menuShadow), std::move(menuOwner));
}

void TdxBarShadow::CreatePart(int index, const TRect& r, TRegionHandle shadow, TRegionHandle owner) {
    const int d = GetShadowSize();
    // Placed d pixels down and right, the window keeps only the rim that
    // sticks out right of and below the shape.
    OffsetRgn(owner.Get(), -d, -d);
    Subtract(shadow.Get(), owner.Get());
    auto* part = new TdxBarShadowPart(this);
    parts_[index] = part;
    part->SetTransparent(TdxCustomShadowWindow::CanUseLayeredShadow());
    TRect bounds = r;
    OffsetRect(&bounds, d, d);
    part->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    // The system owns the region from here on.
    if (SetWindowRgn(part->Handle(), shadow.Get(), FALSE)) static_cast<void>(shadow.Release());
    part->SetPartBounds(bounds);
}
