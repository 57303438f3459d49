#include "ui/foundation/popups/cxDragWindows.h"

#include "platform/graphics/gdiholders.h"
#include "platform/graphics/graphics.h"

// ---------------------------------------------------------------------------
// TcxCustomDragImage
// ---------------------------------------------------------------------------

TcxCustomDragImage::TcxCustomDragImage() {
    SetBounds(0, 0, 0, 0);
    SetAlphaBlend(true);
    SetAlphaBlendValue(180);
}

void TcxCustomDragImage::CreateParams(TCreateParams& params) {
    TcxPopupWindow::CreateParams(params);
    TCustomForm* owner = PopupParent();
    if (!owner) owner = Screen->ActiveForm();
    if (owner && owner != this) params.WndParent = owner->Handle();
}

void TcxCustomDragImage::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case WM_ERASEBKGND:
            // Painting covers the whole window; erasing first would flicker.
            message.Result = 1;
            return;
        case WM_NCHITTEST:
            // The mouse goes through to the windows below.
            TcxPopupWindow::Dispatch(message);
            message.Result = HTTRANSPARENT;
            return;
        default: TcxPopupWindow::Dispatch(message);
    }
}

// ---------------------------------------------------------------------------
// TcxSizeFrame
// ---------------------------------------------------------------------------

TcxSizeFrame::TcxSizeFrame(int frameWidth) : frameWidth_(frameWidth), region_(TcxRegion::CreateEmpty()) {
    SetAlphaBlend(false);
    Canvas()->Brush()->SetBitmap(AllocPatternBitmap(clBlack, clWhite));
}

TcxSizeFrame::~TcxSizeFrame() = default;

void TcxSizeFrame::Paint() { Canvas()->FillRect(ClientRect()); }

void TcxSizeFrame::SetSizeFrameBounds(const TRect& r) {
    region_ = TcxRegion::CreateFromCoords(0, 0, r.right - r.left, r.bottom - r.top);
    SetBoundsRect(r);
}

void TcxSizeFrame::SetBounds(int left, int top, int width, int height) {
    TcxCustomDragImage::SetBounds(left, top, width, height);
    // The constructors of the bases place the window before the region
    // exists.
    if (!region_ || !HandleAllocated()) return;
    if (2 * frameWidth_ >= width || 2 * frameWidth_ >= height) return;
    if (!fillSelection_) {
        // The inner part: the region shrunk by frameWidth on every side, by
        // intersecting it with itself moved each way in turn.
        TcxRegion inner;
        inner.CombineWith(*region_, rcmSet);
        const int steps[4][2] = {{frameWidth_, 0}, {0, frameWidth_}, {-frameWidth_, 0}, {0, -frameWidth_}};
        for (const auto& step : steps) {
            TcxRegion moved;
            moved.CombineWith(inner, rcmSet);
            moved.OffsetBy(step[0], step[1]);
            inner.CombineWith(moved, rcmIntersect);
        }
        region_->CombineWith(inner, rcmSubtract);
    }
    std::unique_ptr<TcxRegion> current = TcxRegion::CreateFromWindow(Handle());
    if (!region_->EqualTo(current.get())) {
        TRegionHandle copy(CreateRectRgn(0, 0, 0, 0));
        CombineRgn(copy.Get(), region_->Handle(), nullptr, RGN_COPY);
        // The window owns the copy from here on.
        if (SetWindowRgn(Handle(), copy.Get(), TRUE)) static_cast<void>(copy.Release());
    }
}

void TcxSizeFrame::ShowSizeFrame(int showCommand) {
    ShowWindow(Handle(), showCommand);
    Update();
}
