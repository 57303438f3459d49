/*
 * Cross-fades an object between two bitmaps, its normal and its hot look. A single global fader
 * keeps a list with one element per fading object, and a timer that runs while the list is not
 * empty. Each timer step ticks the elements; an element that is due blends its two pixel arrays
 * into a new frame and asks its object to repaint, and the object's painting code fetches that
 * frame through PaintFadeFrame. An element takes itself out of the fader's list in its destructor,
 * so freeing it is the way to end a fade. StartFadingUnit must run before fades can start; without
 * the fader the helper calls do nothing.
 */
#include "ui/foundation/controls/dxFading.h"

#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/messages/cxMessageWindows.h"
#include "ui/foundation/graphics/dxGDIPlusAPI.h"
#include "ui/foundation/graphics/dxGDIPlusClasses.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Null before StartFadingUnit and after FinishFadingUnit, so users of FaderInstance check it.
TdxFader* g_fader = nullptr;

constexpr int MaxFrameCount = 32;
constexpr int MinFrameDelay = 10;
constexpr int MaxFrameDelay = 300;
// In milliseconds, and the unit in which frame delays are counted: the longest delay, 300, is 30
// ticks.
constexpr unsigned TimerInterval = 10;

}  // namespace

// ---------------------------------------------------------------------------
// TdxFadingOptions
// ---------------------------------------------------------------------------

void TdxFadingOptions::Assign(TPersistent* source) {
    // Copies through the setters, so the values are clamped again. A source of another class goes
    // to the base.
    if (auto* options = dynamic_cast<TdxFadingOptions*>(source)) {
        SetFadeInFrameCount(options->FadeInFrameCount());
        SetFadeInFrameDelay(options->FadeInFrameDelay());
        SetFadeOutFrameCount(options->FadeOutFrameCount());
        SetFadeOutFrameDelay(options->FadeOutFrameDelay());
        return;
    }
    TPersistent::Assign(source);
}

// Zero is a permitted count and turns this direction off, because AddOrRestartElement starts
// nothing for a frame count of 0.
void TdxFadingOptions::SetFadeInFrameCount(int value) { fadeInFrameCount_ = std::clamp(value, 0, MaxFrameCount); }

void TdxFadingOptions::SetFadeInFrameDelay(int value) {
    fadeInFrameDelay_ = std::clamp(value, MinFrameDelay, MaxFrameDelay);
}

void TdxFadingOptions::SetFadeOutFrameCount(int value) { fadeOutFrameCount_ = std::clamp(value, 0, MaxFrameCount); }

void TdxFadingOptions::SetFadeOutFrameDelay(int value) {
    fadeOutFrameDelay_ = std::clamp(value, MinFrameDelay, MaxFrameDelay);
}

// A value is written only when it differs from its default, and is read back through its setter,
// so an out-of-range number in the stream is clamped.
void TdxFadingOptions::DefinePublishedProperties(TFiler& filer) {
    TPersistent::DefinePublishedProperties(filer);
    filer.DefineProperty(
        L"FadeInFrameCount", [this](TReader& r) { SetFadeInFrameCount(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(fadeInFrameCount_); }, fadeInFrameCount_ != DefaultFadeInFrameCount);
    filer.DefineProperty(
        L"FadeInFrameDelay", [this](TReader& r) { SetFadeInFrameDelay(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(fadeInFrameDelay_); }, fadeInFrameDelay_ != DefaultFadeInFrameDelay);
    filer.DefineProperty(
        L"FadeOutFrameCount", [this](TReader& r) { SetFadeOutFrameCount(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(fadeOutFrameCount_); }, fadeOutFrameCount_ != DefaultFadeOutFrameCount);
    filer.DefineProperty(
        L"FadeOutFrameDelay", [this](TReader& r) { SetFadeOutFrameDelay(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(fadeOutFrameDelay_); }, fadeOutFrameDelay_ != DefaultFadeOutFrameDelay);
}

// ---------------------------------------------------------------------------
// TdxFadingElement
// ---------------------------------------------------------------------------

TdxFadingElement::TdxFadingElement(TdxFader* fader, TObject* object)
    : fadingObject_(object), fadingInterface_(Supports<IdxFadingObject>(object)), fader_(fader) {}

// Leaves the list first, so that the trimming done there cannot find this half-destroyed element.
// The frame is freed directly, not through SetFrameImage, which would ask a possibly dying object
// to repaint.
TdxFadingElement::~TdxFadingElement() {
    if (fader_) fader_->RemoveElement(this);
    fadingInterface_ = nullptr;
    TObject::Free(frameImage_);
    frameImage_ = nullptr;
    sourcePixels_.clear();
    targetPixels_.clear();
}

// At least one frame, since BuildFrame divides by the count. The delay becomes whole timer ticks,
// rounded down but at least 1: a delay of 25 gives 25 / 10 = 2 ticks per frame.
void TdxFadingElement::SetTiming(int frameCount, int frameDelay) {
    frameCount_ = std::max(1, std::min(frameCount, MaxFrameCount));
    frameDelay_ = std::max(1, std::min(frameDelay, MaxFrameDelay));
    ticksPerFrame_ = std::max(frameDelay_ / static_cast<int>(TimerInterval), 1);
    tickCounter_ = 0;
}

void TdxFadingElement::SetImages(TBitmap* source, TBitmap* target) {
    ReadBitmapPixels(source, sourcePixels_, true);
    FillMissingAlpha(sourcePixels_);
    ReadBitmapPixels(target, targetPixels_, true);
    FillMissingAlpha(targetPixels_);
    imageSize_ = TSize{source->Width(), source->Height()};
}

// GDI drawing commonly leaves the alpha byte at 0, which would make the drawn pixels invisible. A
// coloured pixel such as 0x00FF8040 becomes opaque 0xFFFF8040; a pixel that is wholly 0 stays
// transparent.
void TdxFadingElement::FillMissingAlpha(TdxPixels& pixels) {
    for (std::uint32_t& pixel : pixels) {
        const std::uint32_t colour = pixel & 0x00FFFFFFu;
        if ((pixel >> 24) == 0 && colour != 0) pixel = colour | 0xFF000000u;
    }
}

// Blends source and target by the share of frames done. At frame 5 of 10, a is 127.5 rounded to
// 128 and s about 0.502, so a channel going from 0 to 200 stands at 100.
void TdxFadingElement::BuildFrame() {
    const int a = MulDiv(frameNumber_, 255, frameCount_);
    // Single precision, as the blend has always been computed: the first
    // frame is the source and the last the target exactly.
    const float s = static_cast<float>(a) / 255.0f;
    const float t = 1.0f - s;
    // Bounded by the shorter array so that neither is read past its end; the result keeps the
    // source's size, which is also the size of the image.
    const std::size_t count = std::min(sourcePixels_.size(), targetPixels_.size());
    TdxPixels result(sourcePixels_.size(), 0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t from = sourcePixels_[i];
        const std::uint32_t to = targetPixels_[i];
        std::uint32_t blended = 0;
        // All four bytes are blended alike, alpha included.
        for (int shift = 0; shift < 32; shift += 8) {
            const float fromPart = static_cast<float>(from >> shift & 0xFF) * t;
            const float toPart = static_cast<float>(to >> shift & 0xFF) * s;
            const float value = fromPart + toPart;
            // nearbyint rounds half to even in the default rounding mode.
            const auto byte = static_cast<std::uint32_t>(std::nearbyint(value));
            // The cap keeps a rounded sum from spilling into the neighbouring channel.
            blended |= std::min<std::uint32_t>(byte, 255) << shift;
        }
        result[i] = blended;
    }
    SetFrameImage(new TdxGPImage(imageSize_.cx, imageSize_.cy, std::move(result), true));
}

// Advances one frame every ticksPerFrame_ ticks. Frame 0 is already shown when the fade starts and
// the last frame stays for one full delay, so 4 frames of 2 ticks finish on the tenth tick. Finish
// frees this element, so nothing may touch it afterwards.
void TdxFadingElement::Tick() {
    tickCounter_ = (tickCounter_ + 1) % ticksPerFrame_;
    if (tickCounter_ != 0) return;
    if (frameNumber_ < frameCount_) {
        ++frameNumber_;
        BuildFrame();
    } else {
        Finish();
    }
}

void TdxFadingElement::Finish() {
    // The element goes also when the object's repaint raises: a finished
    // fade left in the list would repaint on every later tick.
    TObjectPtr<TdxFadingElement> self(this);
    // Clearing the frame asks for a last repaint; from here PaintFrame answers false and the
    // object draws its ordinary look.
    SetFrameImage(nullptr);
}

// Takes ownership of the image. The new frame is in place before the repaint is asked for, so a
// repaint done at once already draws it, and the old one is freed on leaving, also when the
// repaint raises. The early return keeps the current image from being freed when it is passed
// again.
void TdxFadingElement::SetFrameImage(TdxGPImage* image) {
    if (image == frameImage_) return;
    TObjectPtr<TdxGPImage> previous(frameImage_);
    frameImage_ = image;
    if (fadingInterface_) fadingInterface_->RepaintFadeFrame();
}

bool TdxFadingElement::PaintFrame(HDC dc, const TRect& rect) {
    if (!frameImage_) return false;
    frameImage_->PaintStretched(dc, rect, 255);
    return true;
}

// ---------------------------------------------------------------------------
// TdxFadingList
// ---------------------------------------------------------------------------

TdxFadingList::~TdxFadingList() { Clear(); }

// The count is read anew on each round because freeing one element may finish others through
// TrimToLimit.
void TdxFadingList::Clear() {
    // Each element takes itself out of the list when it is freed.
    while (Count() > 0) {
        TdxFadingElement* element = Element(0);
        TObject::Free(element);
        // An element whose fader is not this list's owner stays in it: take it
        // out here so that the loop ends.
        if (Count() > 0 && Element(0) == element) Delete(0);
    }
    TList::Clear();
}

// ---------------------------------------------------------------------------
// TdxFader
// ---------------------------------------------------------------------------

TdxFader::TdxFader() : list_(new TdxFadingList()), timer_(new TTimer(nullptr)) {
    // Stays off until an element is added; TrimToLimit switches it.
    timer_->SetEnabled(false);
    timer_->SetInterval(TimerInterval);
    timer_->OnTimer = [this](TObject* sender) { TimerStep(sender); };
}

TdxFader::~TdxFader() {
    // Must come first: each element's destructor calls back into RemoveElement, which still needs
    // the list and the timer.
    DropAll();
    TObject::Free(timer_);
    timer_ = nullptr;
    TObject::Free(list_);
    list_ = nullptr;
}

// False also when the setting cannot be read.
bool TdxFader::SystemMenuAnimation() {
    TdxSystemInfo* info = dxSystemInfo();
    if (!info) return false;
    BOOL value = FALSE;
    return info->GetParameter(SPI_GETMENUANIMATION, &value, sizeof(value)) && value != 0;
}

// Mode 0 follows the system's menu animation setting, 1 is always on, any other value is off.
bool TdxFader::IsEnabled() {
    switch (mode_) {
    case 0: return SystemMenuAnimation();
    case 1: return true;
    default: return false;
    }
}

bool TdxFader::CanAnimate() {
    return IsEnabled() && maxAnimationCount_ > 0 && GdiPlusAvailable(false) && ScreenBitsPerPixel() > 16;
}

bool TdxFader::FadeAllowed(TObject* object) {
    IdxFadingObject* fadingObject = nullptr;
    return FadeAllowed(object, fadingObject);
}

// Go by the result, not by fadingObject: an object that refuses to fade leaves it set.
bool TdxFader::FadeAllowed(TObject* object, IdxFadingObject*& fadingObject) {
    fadingObject = nullptr;
    if (!CanAnimate()) return false;
    fadingObject = Supports<IdxFadingObject>(object);
    return fadingObject && fadingObject->IsFadingPossible();
}

void TdxFader::StartFadeIn(TObject* object) { StartFade(object, false); }

void TdxFader::StartFadeOut(TObject* object) { StartFade(object, true); }

void TdxFader::StartFade(TObject* object, bool out) {
    IdxFadingObject* fadingObject = nullptr;
    if (!FadeAllowed(object, fadingObject)) return;
    TBitmap* normal = nullptr;
    TBitmap* hot = nullptr;
    // What the object made before it failed is freed.
    TScopeGuard freeImages([&] {
        TObject::Free(normal);
        TObject::Free(hot);
    });
    fadingObject->GetFadeImages(normal, hot);
    // From here the bitmaps are handed on to AddOrRestartElement, which frees them on every way
    // out.
    freeImages.Dismiss();
    // An object without options of its own fades with the defaults.
    TdxFadingOptions options;
    if (auto* owner = Supports<IdxFadingOptionsOwner>(object))
        if (TdxFadingOptions* own = owner->GetFadingOptions()) options.Assign(own);
    if (out)
        AddOrRestartElement(object, hot, normal, options.FadeOutFrameCount(), options.FadeOutFrameDelay());
    else
        AddOrRestartElement(object, normal, hot, options.FadeInFrameCount(), options.FadeInFrameDelay());
}

void TdxFader::AddOrRestartElement(TObject* object, TBitmap* source, TBitmap* target, int frameCount,
                                   int frameDelay) {
    TObjectPtr<TBitmap> sourceImage(source);
    TObjectPtr<TBitmap> targetImage(target);
    // Images can be null here: the base GetFadeImages makes none, and such an object simply does
    // not fade.
    if (!FadeAllowed(object) || !sourceImage || !targetImage) return;
    // Pixels are blended by index, so both images need the same dimensions.
    if (sourceImage->Width() != targetImage->Width() || sourceImage->Height() != targetImage->Height()) return;
    if (sourceImage->Empty() || targetImage->Empty() || frameCount <= 0) return;

    TdxFadingElement* element = nullptr;
    // An object has at most one element, so a new fade reuses the running one. If the pointer
    // leaves halfway through a fade in, the half-blended frame becomes the source and the count
    // restarts at 0, which avoids a jump. Only a frame of the same size can serve as that source.
    if (FindElement(object, element)) {
        const TSize size = element->ImageSize();
        if (sourceImage->Width() == size.cx && sourceImage->Height() == size.cy) {
            // A turned-round fade starts from what is on the screen now.
            if (TdxGPImage* shown = element->FrameImage()) sourceImage.reset(shown->ToBitmap());
            element->SetTiming(frameCount, frameDelay);
            element->SetFrameNumber(0);
        }
    } else {
        element = new TdxFadingElement(this, object);
        element->SetTiming(frameCount, frameDelay);
        AddElement(element);
    }
    element->SetImages(sourceImage.get(), targetImage.get());
    // Shows frame 0 at once, without waiting for the first tick.
    element->BuildFrame();
}

bool TdxFader::FindElement(TObject* object, TdxFadingElement*& element) {
    element = nullptr;
    for (int i = 0; i < list_->Count(); ++i) {
        if (list_->Element(i)->FadingObject() == object) {
            element = list_->Element(i);
            return true;
        }
    }
    return false;
}

TdxFadingElement* TdxFader::FindElement(TObject* object) {
    TdxFadingElement* element = nullptr;
    FindElement(object, element);
    return element;
}

void TdxFader::RemoveObject(TObject* object, bool destroying) {
    TdxFadingElement* element = nullptr;
    if (!FindElement(object, element)) return;
    // A dying object must not be asked to repaint, so its element is just freed; otherwise Finish
    // repaints it in its ordinary look.
    if (destroying)
        TObject::Free(element);
    else
        element->Finish();
}

bool TdxFader::PaintFadeFrame(TObject* object, HDC dc, const TRect& rect) {
    TdxFadingElement* element = nullptr;
    return FindElement(object, element) && element->PaintFrame(dc, rect);
}

void TdxFader::DropAll() {
    if (list_) list_->Clear();
}

// Runs from the end, so an element that removes itself shifts only those already ticked.
void TdxFader::TimerStep(TObject*) {
    // An element may free itself (and others may go with its repaint) during
    // its tick.
    for (int i = list_->Count() - 1; i >= 0; --i)
        if (i < list_->Count()) list_->Element(i)->Tick();
}

void TdxFader::AddElement(TdxFadingElement* element) {
    list_->Add(element);
    TrimToLimit();
}

// Called from the element's destructor. Removing the last element also stops the timer, through
// TrimToLimit.
void TdxFader::RemoveElement(TdxFadingElement* element) {
    if (!list_) return;
    list_->Remove(element);
    TrimToLimit();
}

// Over the limit, the oldest fades are finished first. Finish frees the element, whose destructor
// comes back here through RemoveElement, so the count is read again on each round.
void TdxFader::TrimToLimit() {
    while (list_->Count() > maxAnimationCount_) list_->Element(0)->Finish();
    if (timer_) timer_->SetEnabled(list_->Count() > 0);
}

TdxFader* FaderInstance() { return g_fader; }

// ---------------------------------------------------------------------------
// TdxFadingObjectHelper
// ---------------------------------------------------------------------------

TdxFadingObjectHelper::~TdxFadingObjectHelper() {
    // The element points to this object, so it has to go before the object does.
    if (TdxFader* fader = FaderInstance()) fader->RemoveObject(this, true);
}

bool TdxFadingObjectHelper::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdxFadingObject::IID) {
        // The cast matters: the untyped pointer must hold the address of the interface part, which
        // can differ from that of the object.
        obj = static_cast<IdxFadingObject*>(this);
        return true;
    }
    return TcxIUnknownObject::GetInterface(iid, obj);
}

void TdxFadingObjectHelper::GetFadeImages(TBitmap*& normal, TBitmap*& hot) {
    (void)normal;
    (void)hot;
}

void TdxFadingObjectHelper::BeginFadeIn() {
    if (TdxFader* fader = FaderInstance()) fader->StartFadeIn(this);
}

void TdxFadingObjectHelper::BeginFadeOut() {
    if (TdxFader* fader = FaderInstance()) fader->StartFadeOut(this);
}

// Ends the fade with a repaint, unlike the destructor.
void TdxFadingObjectHelper::CancelFade() {
    if (TdxFader* fader = FaderInstance()) fader->RemoveObject(this, false);
}

bool TdxFadingObjectHelper::PaintFadeFrame(HDC dc, const TRect& rect) {
    TdxFader* fader = FaderInstance();
    return fader && fader->PaintFadeFrame(this, dc, rect);
}

// Fades only between hot and the states below it: 1 to 2 fades in and 2 to 1 fades out. Any other
// change, such as 2 to 3 on a press or 3 to 2 on release, drops a running fade so that the new
// look shows at once.
void TdxFadingObjectHelper::FadeOnStateChange(std::uint8_t prevState, std::uint8_t state) {
    constexpr std::uint8_t Hot = 2;
    if (prevState == state) return;
    if (state == Hot && prevState < Hot)
        BeginFadeIn();
    else if (state < Hot && prevState == Hot)
        BeginFadeOut();
    else
        CancelFade();
}

// ---------------------------------------------------------------------------
// Unit start and end
// ---------------------------------------------------------------------------

void StartFadingUnit() {
    if (!g_fader) g_fader = new TdxFader();
}

// The global is cleared before the fader is freed, so a helper called or destroyed during the
// teardown finds no fader. The elements keep their own pointer to it and can still leave the list.
void FinishFadingUnit() {
    TdxFader* fader = g_fader;
    g_fader = nullptr;
    TObject::Free(fader);
}
