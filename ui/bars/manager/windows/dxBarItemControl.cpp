// The bodies of the item control, its view info, draw parameters and
// cached image (declared in ui/bars/manager/windows/dxBarItemControl.h), and the
// link's making of its control: each asks the control's bar window.
#include "ui/bars/manager/windows/dxBarItemControl.h"

#include "platform/controls/actnlist.h"
#include "platform/controls/forms.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/foundation/controls/dxFading.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/bars/core/dxBarDrawing.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"

#include <algorithm>
#include <optional>

// ---------------------------------------------------------------------------
// Draw parameters
// ---------------------------------------------------------------------------

void TdxBarItemControlDrawParams::SetGlyphScale(std::uint8_t value) {
    // CalcDrawParams sets the scale on each run, so an unchanged value must leave the cached glyph
    // alone. A real change drops the cached image but keeps the measured widths, which are stored
    // per view level.
    if (glyphScale_ == value) return;
    glyphScale_ = value;
    if (OwnerControl) OwnerControl->InvalidateCachedImage(false);
}

// ---------------------------------------------------------------------------
// TdxBarItemControlViewInfo
// ---------------------------------------------------------------------------

namespace {

// The most compact level of levels (the last of the five in their order);
// 255 when levels holds none of them.
int MostCompactLevel(TdxBarItemViewLevels levels) {
    // Walks from the most compact level towards the large one and stops at the first bit that is
    // set, so the result is the most compact member of the set.
    for (int level = ivlControlOnly; level >= ivlLargeIconWithText; --level)
        if (levels & ViewLevelBit(static_cast<TdxBarItemViewLevel>(level))) return level;
    return 255;
}

}  // namespace

TdxBarItemControlViewInfo::TdxBarItemControlViewInfo(TdxBarItemControl* ownerControl)
    : TcxInterfacedPersistent(nullptr), ownerControl_(ownerControl) {
    // GetPossibleViewLevels is virtual and is asked while the control's viewInfo_ is still null,
    // so an override must work without a view info. An empty set is refused with an exception,
    // because every later choice of level picks from it.
    const TdxBarItemViewLevels possible = ownerControl->GetPossibleViewLevels();
    if (!possible) throw EdxException(ownerControl->ClassName() + L".GetPossibleViewLevels = []");
    possibleLevels_ = possible;
    const TdxBarItemViewLevels allowed = ownerControl->ItemLink() ? ownerControl->ItemLink()->ViewLevels() : possible;
    // A link may allow levels that the control cannot show. If the two sets have nothing in
    // common, the control's own set is used, so permittedLevels_ is never empty and at least one
    // level can be measured.
    permittedLevels_ = (possible & allowed) ? static_cast<TdxBarItemViewLevels>(possible & allowed) : possible;
    lowestLevel_ = MostCompactLevel(possible);
    groupLevel_ = MostCompactLevel(permittedLevels_);
    if (lowestLevel_ == ivlLargeIconWithText) groupLevel_ = lowestLevel_;
}

TdxBarItemControlViewInfo::~TdxBarItemControlViewInfo() {
    // A bar whose destruction has begun is left alone, since its own view info may already be
    // going. Otherwise the bar's view info drops its entry here and keeps no dangling pointer.
    TCustomdxBarControl* bar = ownerControl_->BarWindow();
    if (bar && !bar->HasStateFlag(TCustomdxBarControl::sfDestructionBegun) && bar->BarViewInfo())
        bar->BarViewInfo()->DeleteControlViewInfo(this);
}

bool TdxBarItemControlViewInfo::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdxBarItemControlViewInfo::IID) {
        obj = static_cast<IdxBarItemControlViewInfo*>(this);
        return true;
    }
    return TcxInterfacedPersistent::GetInterface(iid, obj);
}

// No control of the library supports a multi-column view-info interface,
// so every width is the control's own, measured per level.
int TdxBarItemControlViewInfo::GetWidth(TdxBarItemViewLevel level) {
    // Asking for ivlDefault or for a level outside permittedLevels_ is a caller's error and
    // throws. The test also keeps level a valid index into widths_.
    if (level >= ivlDefault || !(permittedLevels_ & ViewLevelBit(level)))
        throw EdxException(L"Testing! The level is not allowed");
    CachedWidth& cached = widths_[level];
    if (!cached.valid) {
        // Measuring reads the current level through GetPaintStyle and GetViewLevelStructure, so
        // the level is switched for the length of the measurement. The guard puts it back even
        // when measuring throws, and valid is set only after a width was really obtained.
        const TdxBarItemViewLevel saved = currentLevel_;
        currentLevel_ = level;
        const TScopeGuard restore([this, saved] { currentLevel_ = saved; });
        cached.width = ownerControl_->GetCalculatedWidth();
        cached.valid = true;
    }
    return cached.width;
}

// Marks the width of each level as unmeasured; the next GetWidth for a level measures it again.
void TdxBarItemControlViewInfo::ClearWidthCache() {
    for (CachedWidth& cached : widths_) cached = CachedWidth{};
}

// ---------------------------------------------------------------------------
// TdxCachedImageOptions
// ---------------------------------------------------------------------------

TdxCachedImageOptions::TdxCachedImageOptions() : image_(new TcxAlphaBitmap()) {}
TdxCachedImageOptions::~TdxCachedImageOptions() { TObject::Free(image_); }

bool TdxCachedImageOptions::IsValidFor(const TRequest& request) const {
    // A bitmap glyph is compared by address and makes the image list and index irrelevant. Without
    // one, both the list and the index must match. Since the pixels are not compared, a picture
    // changed in place under the same address needs InvalidateCachedImage.
    if (!valid_ || request_.Enabled != request.Enabled || request_.DrawMode != request.DrawMode) return false;
    if (request_.Size.cx != request.Size.cx || request_.Size.cy != request.Size.cy) return false;
    const bool same = request.Glyph ? request.Glyph == request_.Glyph
                                    : !request_.Glyph && request.Images == request_.Images &&
                                          request.ImageIndex == request_.ImageIndex;
    return same && !image_->Empty();
}

namespace {

// A bottom-up 32-bit DIB section filled with one colour, selected into a
// memory DC.
class TFilledDib {
public:
    TFilledDib(int width, int height, COLORREF colour) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // A positive height makes the section bottom-up. Fill reads the two sections pixel by
        // pixel in the same order, and hands the result on in that order as well.
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap_.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
        dc_.Reset(CreateCompatibleDC(nullptr));
        if (!bitmap_ || !dc_ || !bits_) throw EOutOfResources(L"Out of system resources");
        select_.emplace(dc_.Get(), bitmap_.Get());
        const TBrushHandle brush(CreateSolidBrush(colour));
        const RECT all{0, 0, width, height};
        FillRect(dc_.Get(), &all, brush.Get());
    }
    HDC DC() const { return dc_.Get(); }
    const std::uint32_t* Bits() const {
        // GDI may hold drawing calls back in a batch. They must be flushed before the section's
        // memory is read directly, or the latest drawing could be missing from it.
        GdiFlush();
        return static_cast<const std::uint32_t*>(bits_);
    }

private:
    TBitmapHandle bitmap_;
    TMemoryDC dc_;
    // Declared after the bitmap and the DC, so it is destroyed before them: a bitmap cannot be
    // deleted properly while it is still selected into a DC.
    std::optional<TSelectObject> select_;
    void* bits_ = nullptr;
};

}  // namespace

void TdxCachedImageOptions::Fill(const TRequest& request, const TDrawProc& draw) {
    // Cleared first, so an exception in draw, or an empty size, leaves the cache invalid instead
    // of pairing a half-made image with the old request.
    valid_ = false;
    const int width = std::max<int>(request.Size.cx, 0);
    const int height = std::max<int>(request.Size.cy, 0);
    image_->SetSize(width, height);
    // With no area there is nothing to draw. The cache stays invalid, and Draw then does nothing.
    if (width == 0 || height == 0) return;
    const TRect r{0, 0, width, height};
    // The glyph over black gives its colours already weighted by their
    // coverage; the difference to the glyph over white gives the coverage.
    const TFilledDib onBlack(width, height, RGB(0, 0, 0));
    // The same drawing must be made on both backgrounds: any difference between the two results is
    // read as transparency.
    const TFilledDib onWhite(width, height, RGB(255, 255, 255));
    draw(onBlack.DC(), r);
    draw(onWhite.DC(), r);
    const std::uint32_t* black = onBlack.Bits();
    const std::uint32_t* white = onWhite.Bits();
    TdxPixels pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        int alpha = 255;
        for (int shift = 0; shift <= 16; shift += 8) {
            // An opaque pixel looks the same on both grounds: spread 0, alpha 255. An untouched
            // one is 0 on black and 255 on white: spread 255, alpha 0. With 100 on black and 227
            // on white the spread is 127 and alpha 128. The smallest alpha of the three channels
            // is kept.
            const int spread = static_cast<int>(white[i] >> shift & 0xFF) - static_cast<int>(black[i] >> shift & 0xFF);
            alpha = std::min(alpha, 255 - std::clamp(spread, 0, 255));
        }
        std::uint32_t pixel = static_cast<std::uint32_t>(alpha) << 24;
        // The colour stays weighted by its coverage, as AlphaBlend expects of a source with
        // per-pixel alpha. Such a colour may not exceed its alpha, so it is capped: a channel of
        // 130 under alpha 128 becomes 128.
        for (int shift = 0; shift <= 16; shift += 8)
            pixel |= static_cast<std::uint32_t>(std::min<int>(black[i] >> shift & 0xFF, alpha)) << shift;
        pixels[i] = pixel;
    }
    image_->SetPixels(pixels);
    request_ = request;
    valid_ = true;
    ++buildCount_;
    // Dormant lets the bitmap give up its GDI handle while it keeps its picture. Later paints with
    // the same request come from image_ and do not need the handle.
    if (request.Glyph) request.Glyph->Dormant();
}

void TdxCachedImageOptions::Draw(HDC dc, const TRect& r) {
    if (!valid_ || image_->Empty()) return;
    cxAlphaBlend(dc, image_->Canvas()->Handle(), r, TRect{0, 0, image_->Width(), image_->Height()});
}

void dxBarDrawItemGlyph(TdxBarItemControl* control, HDC dc, HBRUSH brush, const TRect& itemRect,
                        const TRect& glyphRect, TBitmap* glyph, TCustomImageList* imageList, int imageIndex,
                        TColor backgroundColor, const TdxBarGlyphState& state, bool smooth,
                        bool useGlyphTransparency) {
    // Without a control there is neither a cache nor a manager to ask, and the glyph is drawn
    // directly.
    TdxCachedImageOptions* cache = control ? control->GlyphCache() : nullptr;
    TdxBarManager* manager = control ? control->GetBarManager() : nullptr;
    // The shadowed look (mode 5) is drawn afresh each time.
    if (!cache || (manager && !manager->ImageOptions()->CacheGlyphs()) || IsRectEmpty(&glyphRect) ||
        dxBarGlyphDrawMode(state, dxBarScreenBitsPerPixel) == 5) {
        dxBarDrawGlyph(dc, brush, itemRect, glyphRect, glyph, imageList, imageIndex, backgroundColor, state, smooth,
                       useGlyphTransparency);
        return;
    }
    TdxCachedImageOptions::TRequest request;
    request.Enabled = state.Enabled;
    request.Images = imageList;
    request.ImageIndex = imageIndex;
    // An empty bitmap counts as no glyph, so the request is then told apart by its image list and
    // index.
    request.Glyph = HasGlyph(glyph) ? glyph : nullptr;
    request.Size = TSize{glyphRect.right - glyphRect.left, glyphRect.bottom - glyphRect.top};
    request.DrawMode = dxBarGlyphDrawMode(state, dxBarScreenBitsPerPixel);
    // The cached picture is drawn without a brush, with its own rectangle as both item and glyph
    // area. The item's background therefore stays out of the cache and is filled separately below,
    // before the glyph is blended over it.
    if (!cache->IsValidFor(request))
        cache->Fill(request, [&](HDC cacheDC, const TRect& r) {
            dxBarDrawGlyph(cacheDC, nullptr, r, r, glyph, imageList, imageIndex, backgroundColor, state, smooth,
                           useGlyphTransparency);
        });
    if (brush) FillRect(dc, &itemRect, brush);
    cache->Draw(dc, glyphRect);
}

// ---------------------------------------------------------------------------
// TdxBarItemControl: life
// ---------------------------------------------------------------------------

// The item style's font on the control's canvas for the scope's lifetime.
class TdxBarItemControl::TStyleFontScope {
public:
    // Scopes may be nested, as when GetTextWidth runs during Paint: the inner one saves the font
    // it finds, already styled, and puts that one back. With no style font savedSet_ stays false
    // and the destructor changes nothing.
    explicit TStyleFontScope(TdxBarItemControl* control) : control_(control) {
        control_->CreateStyleFont(nullptr, 0, saved_, savedSet_);
    }
    ~TStyleFontScope() { control_->SelectStyleFont(saved_, savedSet_); }
    TStyleFontScope(const TStyleFontScope&) = delete;
    TStyleFontScope& operator=(const TStyleFontScope&) = delete;

private:
    TdxBarItemControl* control_;
    LOGFONTW saved_{};
    bool savedSet_ = false;
};

// The window is taken from the link once and kept. A control without a link has no window either,
// which is why many methods test barWindow_ first.
TdxBarItemControl::TdxBarItemControl(TdxBarItemLink* link)
    : ownerLink_(link), barWindow_(link ? link->GetBarControl() : nullptr) {}

void TdxBarItemControl::AfterConstruction() {
    TcxIUnknownObject::AfterConstruction();
    // A control whose view info cannot be made (no possible view levels)
    // gives back what it made so far.
    TScopeGuard release([this] {
        FreeAndNil(glyphCache_);
        FreeAndNil(drawParams_);
    });
    // These objects are made here and not in the constructor because the class getters and the
    // questions the view info asks are virtual, and a C++ constructor would not reach the
    // overrides of a derived control.
    drawParams_ = GetDrawParamsClass()->New<TdxBarItemControlDrawParams, TdxBarItemControl*>(this);
    glyphCache_ = new TdxCachedImageOptions();
    viewInfo_ = GetViewInfoClass()->New<TdxBarItemControlViewInfo, TdxBarItemControl*>(this);
    release.Dismiss();
    viewInfo_->SetCurrentLevel(ivlDefault);
    // Must run before CalcDrawParams, which sizes the glyph area with GetTextSize; for an item
    // with a style font that is the captionLineHeight_ measured here.
    DrawCaptionFontSetup();
    hotPart_ = -1;
    CalcDrawParams(true);
}

void TdxBarItemControl::BeforeDestruction() {
    // Set before anything else, so that code called back during the teardown below can see that
    // the control is going.
    beingDestroyed_ = true;
    TcxIUnknownObject::BeforeDestruction();
    if (TdxFader* fader = FaderInstance()) fader->RemoveObject(this, true);
    // Nothing keeps pointing at a control that goes.
    if (TdxBarManager* manager = GetBarManager())
        if (manager->SelectedItemControl() == this) manager->SetSelectedItemControl(nullptr);
    if (barWindow_ && ownerLink_) {
        // Outside customizing, a selected control that goes while its link
        // stays leaves its window selecting nothing; otherwise the window
        // only forgets the link.
        if (TdxBarManager* manager = GetBarManager(); manager && !manager->IsCustomizing() && ownerLink_->Index() >= 0)
            barWindow_->SelectedControlDestroyed(ownerLink_);
        barWindow_->ForgetLink(ownerLink_);
    }
    if (TdxBarManager* manager = GetBarManager()) manager->ForgetHintObject(this);
    styleBrush_.Reset();
    ClearObjectLinks(this);
    // The view info is freed while the control is still whole, because its destructor asks the
    // control for its bar window.
    FreeAndNil(viewInfo_);
    FreeAndNil(glyphCache_);
    FreeAndNil(drawParams_);
}

TdxBarItemControl::~TdxBarItemControl() = default;

bool TdxBarItemControl::GetInterface(const TGUID& iid, void*& obj) {
    // Each cast must name the exact interface: obj is a plain void pointer, so the shift to the
    // right base class has to happen before it is stored. Any other IID goes to the base class.
    if (iid == IdxFadingObject::IID) {
        obj = static_cast<IdxFadingObject*>(this);
        return true;
    }
    if (iid == IdxBarHintClient::IID) {
        obj = static_cast<IdxBarHintClient*>(this);
        return true;
    }
    if (iid == IdxBarCustomHintSupport::IID) {
        obj = static_cast<IdxBarCustomHintSupport*>(this);
        return true;
    }
    if (iid == IdxBarHintSource::IID) {
        obj = static_cast<IdxBarHintSource*>(this);
        return true;
    }
    return TcxIUnknownObject::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// TdxBarItemControl: the hint interfaces
// ---------------------------------------------------------------------------

bool TdxBarItemControl::GetHintText(bool& flag, std::wstring& text, std::wstring& shortCut) {
    // The shortcut is put into hint form even when the result is false; GetHintInfo has cleared it
    // by then, unless an action refused the hint after it was filled in.
    const bool result = GetHintInfo(flag, text, shortCut);
    shortCut = dxBarShortCutTextToHintText(shortCut);
    return result;
}

TControl* TdxBarItemControl::GetHintControl() { return barWindow_; }

TBasicAction* TdxBarItemControl::GetAction() {
    TdxBarItem* item = GetItem();
    return item ? item->Action() : nullptr;
}

TdxScreenTip* TdxBarItemControl::GetScreenTip() {
    TdxBarItem* item = GetItem();
    return item ? item->GetActualScreenTip() : nullptr;
}

void TdxBarItemControl::GetShortCut(std::wstring& text) { text = dxBarShortCutToHintText(GetShortCut()); }

TdxBarItem* TdxBarItemControl::GetItem() const { return ownerLink_ ? ownerLink_->Item() : nullptr; }
TdxBarManager* TdxBarItemControl::GetBarManager() const { return ownerLink_ ? ownerLink_->GetBarManager() : nullptr; }
// During Paint this is the canvas being painted on, at other times the bar window's. Measuring and
// the font scopes come through here, so they follow whichever canvas is in use.
TcxCanvas* TdxBarItemControl::GetCanvas() const { return targetCanvas_ ? targetCanvas_ : barWindow_->GetCanvas(); }
TRect TdxBarItemControl::GetItemRect() const { return ownerLink_ ? ownerLink_->ItemRect() : TRect{}; }

int TdxBarItemControl::GetAlign() const {
    const TdxBarItem* item = GetItem();
    if (!item || item->Align() == iaLeft) return iaLeft;
    // An alignment other than left counts only in a window whose behaviour options contain 16;
    // elsewhere the control reports left. The size calculations read the item's own Align instead.
    return barWindow_ && (barWindow_->GetBehaviorOptions() & 16) ? item->Align() : iaLeft;
}
// A brush made from the item's style wins over the window's background; UpdateBackgroundBrush
// decides whether there is one.
HBRUSH TdxBarItemControl::GetBkBrush() const { return styleBrush_ ? styleBrush_.Get() : barWindow_->GetBackgroundBrush(); }

bool TdxBarItemControl::HasStyleFont() const {
    TdxBarItem* item = GetItem();
    TcxStyle* style = item ? item->Style() : nullptr;
    return style && (style->AssignedValues() & svFont);
}

// For a style font the height comes from the value stored by UpdateBackgroundBrush, so no font has
// to be selected for each call.
int TdxBarItemControl::GetTextSize() { return HasStyleFont() ? captionLineHeight_ : barWindow_->TextHeight(); }

int TdxBarItemControl::GetTextWidth(const std::wstring& text) {
    const TStyleFontScope styleFont(this);
    return GetCanvas()->GetTextWidth(text);
}

int TdxBarItemControl::GetTextHeight() {
    const TStyleFontScope styleFont(this);
    // The sample text has a tall capital and a letter with a descender.
    return GetCanvas()->GetTextHeight(L"Zq");
}

// Rotated text swaps the two sides: a size of 24 by 22 has an oriented width of 22 and an oriented
// height of 24.
int TdxBarItemControl::GetOrientedWidth(const TSize& size) { return IsRotated() ? size.cy : size.cx; }
int TdxBarItemControl::GetOrientedHeight(const TSize& size) { return IsRotated() ? size.cx : size.cy; }

void TdxBarItemControl::SetHotPartIndex(int value) {
    // Mouse moves within one part end here, so the control repaints only when the cursor crosses
    // into another part.
    if (hotPart_ == value) return;
    hotPart_ = value;
    ImageChanged();
}

void TdxBarItemControl::SetPressed(bool value) { pressedState_ = value; }

// The left button is read with GetKeyState: the bar unit keeps no
// mouse-state flag of its own for the manager to track.
bool TdxBarItemControl::IsMouseButtonDownInside() {
    // GetKeyState gives a negative value while the button is down, since the high bit of its
    // 16-bit result is set. The cursor is then brought into client coordinates, the ones
    // GetItemRect uses.
    if (!IsEnabled() || !barWindow_ || !barWindow_->HandleAllocated() || GetKeyState(VK_LBUTTON) >= 0) return false;
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(barWindow_->Handle(), &cursor);
    const TRect r = GetItemRect();
    return PtInRect(&r, cursor) != 0;
}

bool TdxBarItemControl::ParentStaysOpenOnClick() const { return !barWindow_ || !barWindow_->IsMenuLike(); }

bool TdxBarItemControl::GetUnclickAfterDoing() const {
    auto* button = dynamic_cast<TdxBarButton*>(GetItem());
    // An item that is not a button counts as one that springs back after its click.
    return !button || button->UnclickAfterDoing();
}

void TdxBarItemControl::UpdateCalculations() {
    CalcDrawParams(false);
    CalcParts();
}

void TdxBarItemControl::InvalidateCachedImage(bool clearViewInfo) {
    // The glyph is dropped on every call, the widths only on request. Both members are tested
    // because this can be called, through SetGlyphScale, while the control is still being put
    // together.
    if (glyphCache_) glyphCache_->Invalidate();
    if (clearViewInfo && viewInfo_) viewInfo_->ClearWidthCache();
}

bool TdxBarItemControl::HasImage(int viewSize) {
    int imageIndex = -1;
    TCustomImageList* images = nullptr;
    TBitmap* glyph = nullptr;
    return GetGlyphInfo(viewSize, imageIndex, images, glyph);
}

bool TdxBarItemControl::HasVisibleGlyph(int viewSize, TdxBarShownParts viewStructure) {
    return HasImage(viewSize) && (viewStructure & dxBarShownGlyph) != 0;
}

// ---------------------------------------------------------------------------
// TdxBarItemControl: measuring and painting for the bar window
// ---------------------------------------------------------------------------

int TdxBarItemControl::GetCalculatedHeight() {
    // Refreshes the shown parts and the glyph area for the current view level first, because the
    // height methods below read them from the draw parameters.
    CalcDrawParams(false);
    const TStyleFontScope styleFont(this);
    const TdxBarItem* item = GetItem();
    // On a vertical bar a client-aligned item reports just its minimum size. With rotated text
    // that is GetMinWidth, because the control's width then runs down the bar.
    if (item && item->Align() == iaClient && barWindow_->IsVertical())
        return barWindow_->IsTextRotated() ? GetMinWidth() : GetMinHeight();
    return GetHeight();
}

int TdxBarItemControl::GetCalculatedWidth() {
    CalcDrawParams(false);
    const TStyleFontScope styleFont(this);
    const TdxBarItem* item = GetItem();
    // A control that takes the rest of its row asks only for its minimum here. Every other control
    // gets its natural width, but never less than GetMinWidth: 0 becomes 1 with the default
    // minimum.
    if (item && item->Align() == iaClient && !barWindow_->IsVertical() && barWindow_->UsesRestSpace(this))
        return GetMinWidth();
    return std::max(GetWidth(), GetMinWidth());
}

void TdxBarItemControl::Paint(TcxCanvas* canvas, const TRect& r, int paintType) {
    if (IsRectEmpty(&r)) return;
    canvas->PushDC();
    // Runs after the style font has been put back. targetCanvas_ is cleared before CalcDrawParams,
    // so the draw parameters name the bar window's canvas again and not one that the caller may
    // free after the paint.
    const TScopeGuard restore([this, canvas] {
        targetCanvas_ = nullptr;
        paintRect_ = TRect{};
        canvas->PopDC();
        CalcDrawParams(false);
    });
    // A foreign canvas, such as that of an off-screen bitmap, starts with the bar's font so that
    // text comes out as it was measured.
    if (canvas != barWindow_->GetCanvas()) canvas->GetFont()->Assign(barWindow_->GetCanvas()->GetFont());
    targetCanvas_ = canvas;
    paintRect_ = r;
    // The style font is put back before the canvas is.
    const TStyleFontScope styleFont(this);
    // The old look has to be read before CalcDrawParams(true) renews SelectedLook and HotPart. The
    // difference between the two readings is what starts a fade in or out; a pressed or
    // keyboard-selected control starts none.
    const bool wasHot = IsFadeHot();
    CalcDrawParams(true);
    if (IsFadingAllowed() && !pressedState_ && !drawParams_->KeyboardSelected && IsFadeHot() != wasHot) {
        if (IsFadeHot())
            GetFader()->StartFadeIn(this);
        else
            GetFader()->StartFadeOut(this);
    }
    // While a fade runs, the painter asks for its frame where the fading
    // look stands for the button's own (PaintFadingImage).
    // The painter draws on the canvas's DC directly: the canvas's font must
    // be in it, or the captions come out in the DC's own font, which is not
    // the one they were measured with.
    canvas->NativeCanvas()->SelectObjects();
    Draw(r, paintType);
}

bool TdxBarItemControl::PaintFadingImage(HDC dc, const TRect& clip) {
    // False leaves the painter to draw the button's own look. paintRect_ is empty outside Paint,
    // so a frame is given only while this control is being painted and the fader has an entry for
    // it.
    if (drawingFadingImages_ || IsRectEmpty(&paintRect_) || !barWindow_ || !barWindow_->AllowsItemFading()) return false;
    TdxFader* fader = GetFader();
    if (!fader || !fader->FindElement(this)) return false;
    // The clip narrowed below belongs to this frame alone; restoring the DC gives the caller its
    // own clip back.
    const int saved = SaveDC(dc);
    const TScopeGuard restore([dc, saved] { RestoreDC(dc, saved); });
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    return fader->PaintFadeFrame(this, dc, paintRect_);
}

// Being selected is not enough: a control selected by the keyboard with no part under the cursor
// has HotPart -1 and is not hot for fading.
bool TdxBarItemControl::IsFadeHot() const { return drawParams_->SelectedLook && drawParams_->HotPart != -1; }

bool TdxBarItemControl::IsFadingAllowed() {
    return barWindow_ && barWindow_->AllowsItemFading() && GetFader() && GetPainter()->SupportsFading();
}

// ---------------------------------------------------------------------------
// TdxBarItemControl: the operations in their table order
// ---------------------------------------------------------------------------

bool TdxBarItemControl::CanFade() { return false; }
void TdxBarItemControl::RepaintForFading() { Repaint(); }
void TdxBarItemControl::GetFadingImages(TBitmap*& normal, TBitmap*& hot) {
    normal = nullptr;
    hot = nullptr;
}

bool TdxBarItemControl::GetHintInfo(bool& actionRefused, std::wstring& hint, std::wstring& shortCut) {
    // All three results are reset first, so a false return for want of a manager, window or
    // selection leaves empty texts and no refusal.
    actionRefused = false;
    hint.clear();
    shortCut.clear();
    // Only the selected control of a window that shows hints (a toolbar:
    // menus show none) has one.
    TdxBarManager* manager = GetBarManager();
    if (!manager || !manager->ShowHint() || !barWindow_ || barWindow_->GetBarKind() != dxBarKindToolbar ||
        barWindow_->GetSelectedControl() != this)
        return false;
    GetHintAndShortCut(hint, shortCut);
    TdxBarItem* item = GetItem();
    // The action gets the hint last and may rewrite it. When it refuses, the false result makes
    // the manager hide the hint instead of showing one.
    if (auto* action = dynamic_cast<TCustomAction*>(item ? item->Action() : nullptr))
        if (!action->DoHint(hint)) {
            actionRefused = true;
            return false;
        }
    // An empty hint still has its item's screen tip to show.
    return true;
}

TdxBarCustomHintViewInfo* TdxBarItemControl::CreateHintViewInfo(const std::wstring& hint, const std::wstring& shortCut) {
    TdxBarItem* item = GetItem();
    return barWindow_->CreateHintViewInfoFor(hint, item ? item->GetActualScreenTip() : nullptr, shortCut);
}

bool TdxBarItemControl::IsEnabled() {
    TdxBarItem* item = GetItem();
    // A control without an item is disabled; one without a window depends on its item alone.
    return item && item->GetEnabled() && (!barWindow_ || barWindow_->Enabled());
}

TPoint TdxBarItemControl::CalcHintPosition(const TPoint& cursorPos, int hintHeight) {
    return barWindow_->CalcHintPositionFor(GetItemRect(), cursorPos, hintHeight);
}

bool TdxBarItemControl::IsHintAllowed() { return barWindow_->SupportsCustomHint(); }
bool TdxBarItemControl::IsDrawnSelected() { return drawParams_->SelectedLook; }
TdxFader* TdxBarItemControl::GetFader() { return barWindow_->GetFader(); }
void TdxBarItemControl::RebuildBar() {
    if (barWindow_) barWindow_->RebuildBar(false);
}
// A client-aligned control that fills the rest of its row keeps its width
// whatever its caption; every other control may change size.
void TdxBarItemControl::CaptionChanged() {
    const TdxBarItem* item = GetItem();
    if (barWindow_ && item && item->Align() == iaClient && !barWindow_->IsVertical() && barWindow_->UsesRestSpace(this))
        Repaint();
    else
        RebuildBar();
}

bool TdxBarItemControl::ParentBarRebuildable(int kinds) {
    // kinds holds one bit for each bar kind: kind 2, for example, is accepted when the bit of
    // value 4 is set.
    if (!barWindow_ || (kinds & (1 << barWindow_->GetBarKind())) == 0) return false;
    // The selected control of the active bar says no, so a rebuild does not pull away the control
    // that the user is working with.
    return !(barWindow_->GetSelectedControl() == this && dxBarActiveControl == barWindow_);
}

void TdxBarItemControl::RebuildParentBar() {
    if (barWindow_) barWindow_->Rebuild();
}
void TdxBarItemControl::EnabledChanged() {
    // A control that became disabled is no longer its window's selection.
    if (barWindow_ && !IsEnabled() && barWindow_->GetSelectedControl() == this) {
        // Changing the selection may lead to this control being freed, so it is checked before
        // Repaint uses it.
        TcxObjectLife self(this);
        barWindow_->SelectItemControl(nullptr);
        if (!self.Alive()) return;
    }
    Repaint();
    // A control enabled under a resting cursor lights up without a move.
    if (barWindow_) barWindow_->RefreshMouseHover();
}
// A glyph that comes or goes changes what the control may show and so its
// size: the bar lays its links out again; a glyph replaced by another only
// repaints. The control itself stays: callers may hold it.
void TdxBarItemControl::GlyphChanged() {
    // The draw parameters still hold the parts from the last calculation. Comparing them with the
    // structure as it is now shows whether a glyph appeared or vanished.
    const TdxBarShownParts shown = drawParams_ ? drawParams_->ShownParts : 0;
    const bool levelsChanged = viewInfo_ && viewInfo_->PossibleLevels() != GetPossibleViewLevels();
    if (levelsChanged || (GetViewLevelStructure() & dxBarShownGlyph) != (shown & dxBarShownGlyph))
        RebuildBar();
    else
        Repaint();
}
void TdxBarItemControl::HotGlyphChanged() {}
void TdxBarItemControl::ImageChanged() { Repaint(); }
void TdxBarItemControl::LargeGlyphChanged() {
    // At scale 0 the control is drawn small and the large glyph does not count, so its change
    // needs neither a repaint nor a new layout.
    if (!barWindow_ || !drawParams_ || drawParams_->GlyphScale() == 0) return;
    if (barWindow_->IsMenuWindow())
        Repaint();
    else
        RebuildBar();
}
void TdxBarItemControl::PaintStyleChanged() {}
void TdxBarItemControl::ShortCutChanged() {}
void TdxBarItemControl::UpdateState() {
    // The draw parameters and parts are brought up to date before the repaint is asked for.
    UpdateCalculations();
    Repaint();
}
void TdxBarItemControl::ValueChanged() {
    // While ExecuteAction holds the control pressed nothing is painted here; it repaints the
    // control itself once the click is over.
    if (!pressedState_) Repaint();
}
void TdxBarItemControl::SetControlVisible(bool /*visible*/) {}
void TdxBarItemControl::SizeChanged() { RebuildBar(); }
void TdxBarItemControl::WidthChanged() {
    if (barWindow_ && barWindow_->GetBarKind() == dxBarKindToolbar) RebuildBar();
}
void TdxBarItemControl::BarWindowDestroying() {}
bool TdxBarItemControl::IsButtonLike() { return false; }
bool TdxBarItemControl::CanClick() { return true; }

bool TdxBarItemControl::IsOwnManagerControl() {
    TdxBarManager* linkManager = GetBarManager();
    TdxBarItem* item = GetItem();
    // A link belongs here when its item comes from the same manager, or when the link's manager is
    // itself in the csAncestor state.
    return (item && linkManager == item->BarManager()) || (linkManager && linkManager->HasState(csAncestor));
}

bool TdxBarItemControl::AllowsBarMessage(TdxBarManager* /*manager*/) { return CanCloseBarChain(); }
bool TdxBarItemControl::CanCloseBarChain() { return true; }
bool TdxBarItemControl::CanSelectByMouse() { return CanSelect(); }
// While customizing, only controls of the window's own manager can be selected. Selection by mouse
// and hot tracking build on this answer.
bool TdxBarItemControl::CanSelect() { return !(barWindow_ && barWindow_->IsCustomizing() && !IsOwnManagerControl()); }

int TdxBarItemControl::GetPartAt(const TPoint& point) {
    // The answer is -1 outside the item or when it is disabled, the index of the first part that
    // holds the point, or 100 inside the item but in no part. 100 keeps such a point distinct from
    // -1, so the control still counts as hot.
    if (!IsEnabled()) return -1;
    const TRect r = GetItemRect();
    if (!PtInRect(&r, point)) return -1;
    for (std::size_t i = 0; i < partRects_.size(); ++i)
        if (PtInRect(&partRects_[i], point)) return static_cast<int>(i);
    return 100;
}

void TdxBarItemControl::Click(bool byMouse, int part) {
    if (!IsEnabled()) return;
    // The window is copied to a local because ControlClick may free this control. The check after
    // it uses only the local and the address of this; members are touched again only once the
    // window's links still list the control.
    TCustomdxBarControl* bar = barWindow_;
    ControlClick(byMouse, part);
    // The control click may have rebuilt or freed the window.
    if (dxBarIsBarControlAlive(bar) && bar->ItemLinks() && bar->ItemLinks()->HasControl(this)) ExecuteAction(byMouse);
}

void TdxBarItemControl::ControlActivate(bool /*immediately*/, bool /*byMouse*/) { activeState_ = true; }
void TdxBarItemControl::ControlInactivate(bool /*immediately*/) { activeState_ = false; }
void TdxBarItemControl::ControlClick(bool /*byMouse*/, int /*part*/) {}
void TdxBarItemControl::ExecuteAction(bool /*byMouse*/) {
    if (IsButtonLike() && barWindow_ && barWindow_->IsMenuLike()) dxBarPlaySound(1);
    // A copy shown in a recent or generated list runs as its original.
    TdxBarItemLink* target = ownerLink_->GetOriginalItemLink();
    // Both the original and the copy move up in the recent list, so the entry keeps its place
    // wherever it is shown. This happens before the menu closes, while both links are sure to
    // exist.
    if (ClosesSubMenuOnClick()) {
        target->BringToTopInRecentList(true);
        if (target != ownerLink_) ownerLink_->BringToTopInRecentList(true);
    }
    // The item's click may free this control, its window or the item.
    TcxObjectLife self(this);
    // The pressed look is for controls that stay on screen during the click: those that close no
    // menu, and those in a window that is not menu-like. An entry in a closing menu would have no
    // time to show it.
    const bool pressedMeanwhile = GetUnclickAfterDoing() && (!ClosesSubMenuOnClick() || ParentStaysOpenOnClick());
    if (pressedMeanwhile) SetPressed(true);
    // A menu frees itself, with its controls, as it closes: the item is
    // taken first, and still runs when it and the link it runs through
    // outlived the closing (the generated links of a list item go with the
    // menu; their original, the list's own link, which stood outside its
    // collection while the list was expanded in the menu, returns to it).
    TdxBarItem* item = CanClick() ? GetItem() : nullptr;
    // The item and the link are watched separately, because closing the menu may free this control
    // and leave either of them alive.
    TcxObjectLife itemLife(item);
    TcxObjectLife targetLife(target);
    if (ClosesSubMenuOnClick() && barWindow_) {
        barWindow_->CloseUp(dxBarCloseUpExecuted);
        // A living control goes on as usual. Once it is gone, the click still runs if the item and
        // the target link both survived; otherwise there is nothing left to run. No member of this
        // control may be used from here on without asking self.
        if (!self.Alive() && (!item || !itemLife.Alive() || !targetLife.Alive())) return;
    }
    if (item && itemLife.Alive()) {
        // The item knows the link it was clicked through only during DirectClick. The link is
        // cleared afterwards if the item is still there, since the click itself may have freed it.
        item->SetClickItemLink(target);
        item->DirectClick();
        if (itemLife.Alive()) item->SetClickItemLink(nullptr);
    }
    // Drawn pressed while the click ran (a modal window it opened may have
    // had the window repainted meanwhile), the control shows its own look
    // again.
    if (pressedMeanwhile && self.Alive()) {
        SetPressed(false);
        Repaint();
    }
}
void TdxBarItemControl::ControlUnclick(bool /*byMouse*/, bool& handled) {
    // Leaves handled false, so the caller carries on with its own handling, and makes this control
    // the window's selection without the pressed-by-mouse state.
    handled = false;
    if (!barWindow_) return;
    barWindow_->SetPressedByMouse(false);
    barWindow_->SelectItemControl(this);
}
bool TdxBarItemControl::CalcDrawSelected() { return IsSelected(); }

bool TdxBarItemControl::IsSelected() {
    // A disabled control can be selected by the keyboard, but one reached by the mouse does not
    // count as selected.
    return barWindow_ && barWindow_->GetSelectedControl() == this && (IsEnabled() || !mouseSelected_);
}
bool TdxBarItemControl::WantsKey(WORD /*key*/) { return false; }

TdxBarItemViewLevels TdxBarItemControl::GetPossibleViewLevels() {
    // The level without text is offered only when there is a picture. A control with no image
    // keeps its caption and cannot shrink to an empty space.
    return HasImage(0) ? static_cast<TdxBarItemViewLevels>(ViewLevelBit(ivlSmallIconWithText) | ViewLevelBit(ivlSmallIcon))
                       : ViewLevelBit(ivlSmallIconWithText);
}

TdxBarShownParts TdxBarItemControl::GetViewLevelStructure() {
    // The glyph part depends on there being an image at the current paint size. For ivlDefault the
    // structure comes from GetCaptionStructure, which derived controls override; levels not listed
    // show neither part.
    const TdxBarShownParts glyph = HasImage(GetPaintStyle()) ? dxBarShownGlyph : 0;
    switch (viewInfo_ ? viewInfo_->CurrentLevel() : ivlDefault) {
    case ivlSmallIcon:
        return glyph;
    case ivlDefault:
        return GetCaptionStructure();
    case ivlLargeIconWithText:
    case ivlSmallIconWithText:
        return static_cast<TdxBarShownParts>(dxBarShownCaption | glyph);
    default:
        return 0;
    }
}

TdxBarShownParts TdxBarItemControl::GetCaptionStructure() { return 0; }

int TdxBarItemControl::GetPaintStyle() {
    // An explicit view level fixes the size; ivlDefault and the levels not listed take it from the
    // menu and the manager's options. A null viewInfo_, as during construction, counts as
    // ivlDefault.
    switch (viewInfo_ ? viewInfo_->CurrentLevel() : ivlDefault) {
    case ivlLargeIconWithText:
        return 2;
    case ivlSmallIconWithText:
    case ivlSmallIcon:
        return 0;
    default:
        return GetActualPaintStyle();
    }
}

int TdxBarItemControl::GetActualPaintStyle() {
    // The result is 2 for links with large menu items, 1 when the manager's large icons are on and
    // the painter allows them, and 0 otherwise. It serves as the glyph scale in CalcDrawParams and
    // as the view size when a picture is looked up.
    if (GetMenuItemSize() == misLarge) return 2;
    TdxBarManager* manager = GetBarManager();
    if (manager && manager->ImageOptions()->LargeIcons() && GetPainter()->AllowsLargeIcons()) return 1;
    return 0;
}

int TdxBarItemControl::GetParentOrientation() { return barWindow_->GetItemsOrientation(); }
int TdxBarItemControl::GetPartCount() { return 1; }
TClass TdxBarItemControl::GetViewInfoClass() { return TdxBarItemControlViewInfo::StaticClass(); }
bool TdxBarItemControl::UsesHotImage() { return false; }
std::wstring TdxBarItemControl::GetCaption() { return ownerLink_ ? ownerLink_->Caption() : std::wstring{}; }
TObject* TdxBarItemControl::GetHostedControl() { return nullptr; }

void TdxBarItemControl::CalcTextColors(bool enabled, bool selected, bool flat, TColor& textColor,
                                       TColor& secondColor) {
    GetPainter()->GetTextColors(this, enabled, selected, flat, textColor, secondColor);
}

TClass TdxBarItemControl::GetDrawParamsClass() { return TdxBarItemControlDrawParams::StaticClass(); }

std::wstring TdxBarItemControl::GetHint() {
    TdxBarItem* item = GetItem();
    return item ? item->Hint() : std::wstring{};
}

void TdxBarItemControl::GetHintAndShortCut(std::wstring& hint, std::wstring& shortCut) {
    // GetShortHint keeps the part before the bar character: "Open|Opens a file" gives "Open".
    hint = GetShortHint(GetHint());
    shortCut = GetShortCut() ? ShortCutToText(GetShortCut()) : std::wstring{};
}

int TdxBarItemControl::GetMenuItemSize() {
    TdxBarItemLinks* links = ownerLink_ ? ownerLink_->GetItemLinks() : nullptr;
    return links ? links->GetMenuItemSize() : misNormal;
}

TdxBarPainter* TdxBarItemControl::GetPainter() { return barWindow_->GetPainter(); }

TShortCut TdxBarItemControl::GetShortCut() {
    TdxBarItem* item = GetItem();
    return item ? item->ShortCut() : 0;
}

int TdxBarItemControl::GetTextAreaOffset() { return GetPainter()->GetTextAreaOffset(this); }

void TdxBarItemControl::CalcStyleTextColor(bool enabled, bool selected, bool flat, TColor& textColor,
                                           TColor& secondColor) {
    // A text colour set in the item's style replaces both painter colours, selected or not. A
    // disabled item, or a style left at clDefault, uses the painter's colours.
    if (enabled)
        if (TdxBarItem* item = GetItem()) {
            TdxBarItem::TStyleValues values;
            item->GetStyleValues(values);
            if (values.TextColor != clDefault) {
                textColor = secondColor = values.TextColor;
                return;
            }
        }
    CalcTextColors(enabled, selected, flat, textColor, secondColor);
}

bool TdxBarItemControl::LargeImagesApply(int viewSize) {
    // Size 2 uses large images wherever the control is. Other sizes do so only outside menus, with
    // large icons in effect and the manager's option for it switched on.
    if (viewSize == 2) return true;
    TdxBarManager* manager = GetBarManager();
    return manager && barWindow_->GetBarKind() != dxBarKindMenu && GetActualPaintStyle() == 1 &&
           manager->ImageOptions()->UseLargeImagesForLargeIcons();
}

TCustomImageList* TdxBarItemControl::LargeImageList() {
    TdxBarManager* manager = GetBarManager();
    if (!manager) return nullptr;
    TdxBarImageOptions* options = manager->ImageOptions();
    // A disabled control uses the list of disabled images when there is one, else the normal list.
    // IsGlyphDrawnEnabled tells the two cases apart afterwards.
    return !IsEnabled() && options->DisabledLargeImages() ? options->DisabledLargeImages() : options->LargeImages();
}

TCustomImageList* TdxBarItemControl::SmallImageList() {
    // A list set on the bar window wins over the manager's and is used for enabled and disabled
    // controls alike.
    if (TCustomImageList* own = barWindow_->GetImages()) return own;
    TdxBarManager* manager = GetBarManager();
    if (!manager) return nullptr;
    TdxBarImageOptions* options = manager->ImageOptions();
    return !IsEnabled() && options->DisabledImages() ? options->DisabledImages() : options->Images();
}

TCustomImageList* TdxBarItemControl::GetImages(int viewSize) {
    if (LargeImagesApply(viewSize)) {
        TCustomImageList* large = LargeImageList();
        // The large list is taken only if it really holds the image; otherwise the small list
        // stands in.
        if (HasImageAt(large, GetActualImageIndexFor(viewSize))) return large;
    }
    return SmallImageList();
}

TBitmap* TdxBarItemControl::GetGlyph() { return ownerLink_ ? ownerLink_->Glyph() : nullptr; }

TCustomImageList* TdxBarItemControl::GetHotImages() {
    TdxBarManager* manager = GetBarManager();
    return manager ? manager->ImageOptions()->HotImages() : nullptr;
}

bool TdxBarItemControl::IsGlyphDrawnEnabled() {
    if (IsEnabled()) return true;
    TdxBarManager* manager = GetBarManager();
    if (!manager) return false;
    int imageIndex = -1;
    TCustomImageList* images = nullptr;
    TBitmap* glyph = nullptr;
    GetGlyphInfo(GetPaintStyle(), imageIndex, images, glyph);
    TdxBarImageOptions* options = manager->ImageOptions();
    // A picture from a disabled list already has its disabled look, so it is drawn as if enabled
    // and not dimmed a second time. A bitmap glyph has no such variant and gives false.
    return !glyph && images && (images == options->DisabledImages() || images == options->DisabledLargeImages());
}

int TdxBarItemControl::GetImageIndex() {
    // An index set on the link overrides the item's; -1 means that the link has none of its own.
    if (ownerLink_ && ownerLink_->ImageIndex() != -1) return ownerLink_->ImageIndex();
    TdxBarItem* item = GetItem();
    return item ? item->ImageIndex() : -1;
}

TBitmap* TdxBarItemControl::GetLargeGlyph() {
    TdxBarItem* item = GetItem();
    return item ? item->LargeGlyph() : nullptr;
}

int TdxBarItemControl::GetLargeImageIndex() {
    TdxBarItem* item = GetItem();
    return item ? item->LargeImageIndex() : -1;
}

void TdxBarItemControl::CalcDrawParams(bool full) {
    if (!drawParams_) return;
    // The full pass takes over texts, state and selection and is made for painting. The rest below
    // also runs for measuring, where just the view level or the canvas has changed.
    if (full) {
        drawParams_->CaptionText = GetCaption();
        TdxBarItem* item = GetItem();
        drawParams_->DescriptionText = item ? item->Description() : std::wstring{};
        // Left empty here: a derived control that shows its shortcut fills it in after this pass,
        // and GetMenuItemWidth relies on that.
        drawParams_->ShortCutText.clear();
        drawParams_->LayoutKind = GetParentOrientation();
        drawParams_->EnabledLook = IsEnabled();
        drawParams_->Selectable = CanSelect();
        drawParams_->SelectedLook = CalcDrawSelected();
        drawParams_->HasDropDownStyle = HasSplitDropDown();
        drawParams_->HotPart = hotPart_;
        drawParams_->InCustomizing = barWindow_->IsCustomizing();
        drawParams_->KeyboardSelected = drawParams_->SelectedLook && !mouseSelected_;
    }
    drawParams_->DrawCanvas = GetCanvas();
    // A changed scale drops the cached glyph, so switching between small and large pictures does
    // not reuse the wrong size.
    drawParams_->SetGlyphScale(static_cast<std::uint8_t>(GetPaintStyle()));
    drawParams_->ShownParts = GetViewLevelStructure();
    TdxBarManager* manager = GetBarManager();
    const int glyphSize = manager ? manager->ImageOptions()->GlyphSize() : 16;
    GetPainter()->CalcButtonSizeForGlyph(glyphSize, GetTextSize(), drawParams_->GlyphAreaSize);
}

void TdxBarItemControl::CalcParts() {
    // Each part starts as the whole item, so with the default single part a point inside the item
    // gives part 0. A negative part count is taken as none.
    partRects_.assign(static_cast<std::size_t>(std::max(GetPartCount(), 0)), GetItemRect());
}

void TdxBarItemControl::DrawCaptionFontSetup() {
    // The scope is needed for UpdateBackgroundBrush, which measures the caption line while the
    // style font is selected.
    const TStyleFontScope styleFont(this);
    UpdateBackgroundBrush();
}

void TdxBarItemControl::UpdateBackgroundBrush() {
    styleBrush_.Reset();
    TdxBarItem* item = GetItem();
    // Only static items get a background of their own. Without a style colour the brush stays
    // empty, and GetBkBrush falls back to the window's.
    if (item && item->IsStaticItem()) {
        TdxBarItem::TStyleValues values;
        item->GetStyleValues(values);
        if (values.Color != clDefault) styleBrush_.Reset(CreateSolidBrush(ColorToRGB(values.Color)));
    }
    captionLineHeight_ = barWindow_->CalcTextSize();
}
void TdxBarItemControl::Draw(const TRect& /*r*/, int /*paintType*/) {}
bool TdxBarItemControl::CanDrawCaption() { return true; }
void TdxBarItemControl::CreateStyleFont(TFont* font, int style, LOGFONTW& saved, bool& savedSet) {
    TdxBarItem* item = GetItem();
    TcxStyle* itemStyle = item ? item->GetStyle(style) : nullptr;
    TFont* styleFont = itemStyle && (itemStyle->AssignedValues() & svFont) ? itemStyle->Font() : nullptr;
    // With neither a given font nor a style font the canvas is left untouched, and SelectStyleFont
    // later does nothing. When both exist, the style's font wins over the given one.
    savedSet = font || styleFont;
    if (!savedSet) return;
    TFont* canvasFont = GetCanvas()->GetFont();
    // The font is saved as its description and not as a handle, because SetHandle below replaces
    // the handle. SelectStyleFont makes an equal font from the description.
    GetObjectW(canvasFont->Handle(), sizeof(saved), &saved);
    LOGFONTW logFont{};
    GetObjectW((font ? font : canvasFont)->Handle(), sizeof(logFont), &logFont);
    if (styleFont) {
        // Rotated text stays rotated in the style's font.
        GetObjectW(styleFont->Handle(), sizeof(logFont), &logFont);
        logFont.lfEscapement = saved.lfEscapement;
        logFont.lfOrientation = saved.lfOrientation;
        logFont.lfOutPrecision = saved.lfOutPrecision;
    }
    canvasFont->SetHandle(CreateFontIndirectW(&logFont));
}

void TdxBarItemControl::SelectStyleFont(const LOGFONTW& saved, bool savedSet) {
    // Must run while GetCanvas still gives the canvas that CreateStyleFont changed; in Paint the
    // order of the scopes sees to that.
    if (savedSet) GetCanvas()->GetFont()->SetHandle(CreateFontIndirectW(&saved));
}
bool TdxBarItemControl::HasDropDownPart() { return false; }
void TdxBarItemControl::GetEditRect(TRect& r) { r = TRect{}; }
int TdxBarItemControl::GetCaptionHeight() {
    // Measured on the canvas the control is drawn from, in its font: the
    // draw parameters may still name the canvas of another paint. A drawing
    // under way keeps its own canvas.
    TcxCanvas* const drawCanvas = drawParams_->DrawCanvas;
    const TScopeGuard restoreCanvas([this, drawCanvas] { drawParams_->DrawCanvas = drawCanvas; });
    drawParams_->DrawCanvas = GetCanvas();
    const TStyleFontScope styleFont(this);
    TRect r{};
    GetPainter()->GetCaptionHeight(drawParams_, r);
    // The result is the horizontal extent of the rectangle the painter filled in, and
    // GetCaptionWidth and GetMenuItemWidth use it as the caption's width.
    return r.right - r.left;
}

namespace {

// An empty bitmap is treated like a missing one, so the search for a picture goes on to the next
// source.
TBitmap* NonEmpty(TBitmap* bitmap) { return bitmap && !bitmap->Empty() ? bitmap : nullptr; }

}  // namespace

bool TdxBarItemControl::GetGlyphInfo(int viewSize, int& imageIndex, TCustomImageList*& images, TBitmap*& glyph,
                                     bool /*hot*/) {
    images = GetImages(viewSize);
    imageIndex = GetActualImageIndexFor(viewSize);
    const bool large = LargeImagesApply(viewSize);
    const bool inList = HasImageAt(images, imageIndex);
    TBitmap* largeGlyph = large ? NonEmpty(GetLargeGlyph()) : nullptr;
    // At large size the large glyph comes first, then an image from the large list, and only then
    // the ordinary glyph. At small size the ordinary glyph wins over the list. A true result with
    // a null glyph tells the caller to draw from images at imageIndex.
    if (largeGlyph)
        glyph = largeGlyph;
    else if (large && inList && images == LargeImageList())
        glyph = nullptr;
    else
        glyph = NonEmpty(GetGlyph());
    if (glyph || inList) return true;
    // The window's default glyph is the last resort, used when the item has neither a bitmap nor a
    // valid list image.
    glyph = NonEmpty(barWindow_->GetDefaultItemGlyph());
    return glyph != nullptr;
}

int TdxBarItemControl::GetActualImageIndexFor(int viewSize) {
    // The large index counts only when large images apply, a large list exists and the index is
    // set; in all other cases the ordinary index is used.
    if (LargeImagesApply(viewSize) && LargeImageList() && GetLargeImageIndex() != -1) return GetLargeImageIndex();
    return GetImageIndex();
}

void TdxBarItemControl::GetGlyphSize(int viewSize, TSize& size) {
    int imageIndex = -1;
    TCustomImageList* images = nullptr;
    TBitmap* glyph = nullptr;
    GetGlyphInfo(viewSize, imageIndex, images, glyph);
    // The size follows the picture that GetGlyphInfo chose. With no picture at all, size 2
    // reserves 20 by 20 and the others the manager's glyph size, or 16 without a manager.
    if (glyph)
        size = TSize{glyph->Width(), glyph->Height()};
    else if (HasImageAt(images, imageIndex))
        size = TSize{images->Width(), images->Height()};
    else if (viewSize == 2)
        size = TSize{20, 20};
    else {
        TdxBarManager* manager = GetBarManager();
        const int side = manager ? manager->ImageOptions()->GlyphSize() : 16;
        size = TSize{side, side};
    }
}

void TdxBarItemControl::GetCaptionIndent(int /*part*/, TRect& r) { GetPainter()->GetCaptionIndent(drawParams_, r); }
int TdxBarItemControl::GetCaptionWidth() {
    if (!(drawParams_->ShownParts & dxBarShownCaption)) return 0;
    TdxBarPainter* painter = GetPainter();
    int width = GetCaptionHeight();
    // In a menu the shortcut and a gap are added. A caption of 60, a shortcut of 40 and a text
    // height of 13 give 60 + 40 + 13 - 6 = 107, before indents and separator. A description sits
    // on a line of its own, so it widens the result only if it is longer.
    if (drawParams_->LayoutKind == dxBarPaintTypeMenu) {
        TdxBarItemLinks* links = ownerLink_ ? ownerLink_->GetItemLinks() : nullptr;
        if (links && links->GetShowShortCuts() && GetShortCut())
            width += GetTextWidth(ShortCutToText(GetShortCut())) + barWindow_->TextHeight() - 6;
        if (links && GetMenuItemSize() == misLarge && links->GetShowDescriptions())
            width = std::max(width, GetDescriptionWidth());
        TRect indent{};
        GetCaptionIndent(0, indent);
        return width + indent.left + indent.right + painter->GetSeparatorSize(drawParams_);
    }
    // A caption standing alone gets the offset on both sides: with a font size of 9 the offset is
    // 4, and a caption of 60 takes 68. Next to a glyph only the painter's left margin is added.
    if (!(drawParams_->ShownParts & dxBarShownGlyph)) return width + 2 * GetCaptionOffsetInMenu();
    TRect margins{};
    painter->GetCaptionMargins(margins);
    return width + margins.left;
}

int TdxBarItemControl::GetDescriptionWidth() {
    const TStyleFontScope styleFont(this);
    TcxCanvas* canvas = GetCanvas();
    // DrawTextW works on the bare DC, so the canvas's font has to be selected into it first, or
    // the text is measured in whatever font the DC holds.
    canvas->NativeCanvas()->SelectObjects();
    const std::wstring& text = drawParams_->DescriptionText;
    RECT r{};
    ::DrawTextW(canvas->GetHandle(), text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_NOPREFIX);
    return r.right - r.left;
}

int TdxBarItemControl::GetEditWidth() { return 0; }

int TdxBarItemControl::GetGlyphAreaWidth() {
    // Menu rows share one icon column, so its width counts even for a row without a glyph and the
    // captions line up.
    if (drawParams_->LayoutKind == dxBarPaintTypeMenu) return barWindow_->IconColumnWidth();
    if (drawParams_->ShownParts & dxBarShownGlyph) return GetOrientedWidth(drawParams_->GlyphAreaSize);
    return 0;
}
int TdxBarItemControl::GetCaptionOffsetInMenu() { return barWindow_->Font()->Size() / 2; }

int TdxBarItemControl::GetHeight() {
    int height = 0;
    // With rotated text the control's horizontal width becomes its height; GetWidth makes the
    // opposite swap. The minimum for touch is applied last, whichever way the height was found.
    if (barWindow_->GetBarKind() == dxBarKindMenu)
        height = GetMenuItemHeight();
    else if (IsRotated())
        height = GetHorizontalWidth();
    else
        height = GetHorizontalHeight();
    ApplyTouchMinSize(height);
    return height;
}

int TdxBarItemControl::GetWidth() {
    if (drawParams_->LayoutKind == dxBarPaintTypeMenu) return GetMenuItemWidth();
    if (IsRotated()) return GetHorizontalHeight();
    return GetHorizontalWidth();
}

int TdxBarItemControl::GetDefaultWidth() { return GetGlyphAreaWidth() + GetCaptionWidth() + GetEditWidth(); }
// Large items put the glyph above the caption, so the wider of the two counts: a glyph of 32 and a
// caption of 60 need 60 here, but 92 side by side in GetDefaultWidth.
int TdxBarItemControl::GetDefaultLargeWidth() { return std::max(GetGlyphAreaWidth(), GetCaptionWidth()) + GetEditWidth(); }
int TdxBarItemControl::GetMenuItemHeight() {
    int height = barWindow_->GetControlTextSize(this);
    GetPainter()->AdjustMenuItemHeight(height);
    return height;
}

int TdxBarItemControl::GetMenuItemWidth() {
    int width = GetDefaultWidth();
    GetPainter()->AdjustMenuItemWidth(width);
    // A row that shows its shortcut is at least as wide as the painter's
    // drawing needs for the caption, the gap and the shortcut: a painter
    // that draws its caption further in than its width allows for would
    // run the caption into the shortcut.
    TdxBarItemLinks* links = ownerLink_ ? ownerLink_->GetItemLinks() : nullptr;
    // CalcDrawParams leaves ShortCutText empty in this class, so the wider minimum applies to
    // controls that fill it in themselves.
    if ((drawParams_->ShownParts & dxBarShownCaption) && !drawParams_->ShortCutText.empty() && links &&
        links->GetShowShortCuts())
        width = std::max(width, GetPainter()->CalcMenuTextColumnsWidth(drawParams_, GetCaptionHeight(),
                                                                       GetTextWidth(drawParams_->ShortCutText)));
    return width;
}
int TdxBarItemControl::GetMinHeight() { return 1; }
int TdxBarItemControl::GetMinWidth() { return 1; }
int TdxBarItemControl::GetLargeHeight() { return 0; }
int TdxBarItemControl::GetDefaultHeight() {
    int height = 0;
    if (drawParams_->ShownParts & dxBarShownCaption) height = GetTextSize();
    // Caption and glyph stand side by side, so the taller one sets the height. The glyph area is
    // turned along with rotated text.
    if (drawParams_->ShownParts & dxBarShownGlyph) height = std::max(height, GetOrientedHeight(drawParams_->GlyphAreaSize));
    return height;
}
int TdxBarItemControl::GetHorizontalHeight() { return GetPaintStyle() == 2 ? GetLargeHeight() : GetDefaultHeight(); }
int TdxBarItemControl::GetHorizontalWidth() { return GetPaintStyle() == 2 ? GetDefaultLargeWidth() : GetDefaultWidth(); }
bool TdxBarItemControl::IsOnVerticalBar() { return (barWindow_->GetBehaviorOptions() & 2) != 0; }
bool TdxBarItemControl::HasHint() { return !GetHint().empty() && barWindow_->GetBarKind() == dxBarKindToolbar; }
// The bar windows give no answer of their own on menu animation: the
// controls' menus are never taken as animated.
bool TdxBarItemControl::IsMenuAnimated() { return false; }
bool TdxBarItemControl::CanHotTrack() { return CanSelect() || CanClick(); }

bool TdxBarItemControl::IsChildWindow(HWND wnd) {
    // Counts the bar window itself as well as any window nested in it, at whatever depth.
    return barWindow_->HandleAllocated() && (wnd == barWindow_->Handle() || IsChild(barWindow_->Handle(), wnd));
}

bool TdxBarItemControl::ClosesSubMenuOnClick() { return true; }
bool TdxBarItemControl::HasSplitDropDown() { return false; }
int TdxBarItemControl::ReservedHookA() { return 0; }
bool TdxBarItemControl::HasSubMenu() { return false; }
int TdxBarItemControl::ReservedHookB() { return 0; }
bool TdxBarItemControl::IsInPlaceInMenu() { return false; }
bool TdxBarItemControl::IsInMainMenuBar() { return false; }
bool TdxBarItemControl::IsRotated() { return barWindow_->IsTextRotated(); }
int TdxBarItemControl::ReservedHookC() { return 0; }
bool TdxBarItemControl::CaptureMouseOnPress() { return false; }
void TdxBarItemControl::BeginResize(const TPoint& /*point*/) {}
bool TdxBarItemControl::IsResizePoint(const TPoint& /*point*/) { return false; }
void TdxBarItemControl::EndResize(bool /*accept*/) {}
void TdxBarItemControl::ResizeTo(const TPoint& /*point*/) {}
bool TdxBarItemControl::IsWindowed() { return false; }
bool TdxBarItemControl::IsDroppedDownPart() { return false; }

void TdxBarItemControl::Repaint() {
    // Before the window has a handle there is nothing on screen to renew, and asking for the
    // handle here could create it too early.
    if (barWindow_ && barWindow_->HandleAllocated()) barWindow_->RepaintItemControl(this);
}

void TdxBarItemControl::InvalidateRect(const TRect& r) {
    // FALSE keeps the system from erasing the background first, which avoids flicker.
    if (barWindow_ && barWindow_->HandleAllocated()) ::InvalidateRect(barWindow_->Handle(), &r, FALSE);
}

bool TdxBarItemControl::HandlesDblClick() {
    TdxBarManager* manager = GetBarManager();
    return (manager && manager->IsDesigning()) || HasSubMenu();
}

// The hot part is worked out again on each move; SetHotPartIndex turns that into a repaint only
// when it differs.
void TdxBarItemControl::MouseMove(TShiftState /*shift*/, int x, int y) { SetHotPartIndex(GetPartAt(TPoint{x, y})); }
void TdxBarItemControl::MouseEnter(int x, int y) { SetHotPartIndex(GetPartAt(TPoint{x, y})); }
// The point (-1, -1) stands for a cursor that has left: it lies outside an item rectangle that
// starts at zero or beyond, so GetPartAt gives -1 and the hot look goes.
void TdxBarItemControl::MouseLeave() { SetHotPartIndex(GetPartAt(TPoint{-1, -1})); }
