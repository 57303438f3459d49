// Hot-tracking cross-fades. When a screen element (a bar item control, a
// scroll-bar part, a bar's mark or MDI button) enters or leaves its hot look,
// the one global fader blends the element's normal look and its hot look over
// a few frames on a 10 ms timer; while the animation runs the element paints
// the current blend (PaintFadeFrame) instead of its own look.
//
// Everything here runs on the window thread; there are no locks. Fading needs
// the menu-animation setting (read through dxSystemInfo), GDI+ and a screen of
// more than 16 bits per pixel; without them nothing starts and no object is
// asked for images.
#pragma once

#include "platform/controls/extctrls.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"
#include "ui/foundation/core/dxCore_os.h"
#include "ui/foundation/core/dxCoreClasses.h"

#include <windows.h>

#include <cstdint>

class TdxGPImage;
class TdxFader;
class TdxFadingOptions;

// ---------------------------------------------------------------------------
// Interfaces
// ---------------------------------------------------------------------------

// Anything that can fade. The fader keys its animation by the TObject that
// answers this interface and holds the interface without reference counting:
// the object must call FaderInstance()->RemoveObject(object, true) before it
// is freed.
class IdxFadingObject : public IInterface {
public:
    static constexpr TGUID IID{"{73AB2A92-CDD9-4F13-965A-DC799DE837F9}"};
    // Whether the object may fade at this moment.
    virtual bool IsFadingPossible() = 0;
    // The object repaints itself: called every time its frame image changes
    // and once more when the frame image is dropped at the end.
    virtual void RepaintFadeFrame() = 0;
    // Creates two new bitmaps of equal size with the normal and the hot look.
    // The fader owns both from then on (either may be left nullptr).
    virtual void GetFadeImages(TBitmap*& normal, TBitmap*& hot) = 0;

protected:
    ~IdxFadingObject() = default;
};

// Optional second interface of a fading object: its own fading options.
class IdxFadingOptionsOwner : public IInterface {
public:
    static constexpr TGUID IID{"{FAAAF4F8-7F10-42CD-9368-2BB5A1F1482B}"};
    // The options to use for this object (not owned by the caller), or
    // nullptr for the defaults.
    virtual TdxFadingOptions* GetFadingOptions() = 0;

protected:
    ~IdxFadingOptionsOwner() = default;
};

// ---------------------------------------------------------------------------
// Options
// ---------------------------------------------------------------------------

// Frame counts and frame delays (ms) of the two directions. The setters clamp
// counts to 0..32 and delays to 10..300; a count of 0 turns that direction
// off.
class TdxFadingOptions : public TPersistent {
    AE_CLASS(TdxFadingOptions, TPersistent)
public:
    static constexpr int DefaultFadeInFrameCount = 4;
    static constexpr int DefaultFadeInFrameDelay = 15;
    static constexpr int DefaultFadeOutFrameCount = 12;
    static constexpr int DefaultFadeOutFrameDelay = 20;

    TdxFadingOptions() = default;

    // From another TdxFadingOptions: the four values through the setters;
    // anything else: the base's Assign.
    void Assign(TPersistent* source) override;

    int FadeInFrameCount() const { return fadeInFrameCount_; }
    void SetFadeInFrameCount(int value);
    int FadeInFrameDelay() const { return fadeInFrameDelay_; }
    void SetFadeInFrameDelay(int value);
    int FadeOutFrameCount() const { return fadeOutFrameCount_; }
    void SetFadeOutFrameCount(int value);
    int FadeOutFrameDelay() const { return fadeOutFrameDelay_; }
    void SetFadeOutFrameDelay(int value);

protected:
    // The four values, each stored when it differs from its default.
    void DefinePublishedProperties(TFiler& filer) override;

private:
    int fadeInFrameCount_ = DefaultFadeInFrameCount;
    int fadeInFrameDelay_ = DefaultFadeInFrameDelay;
    int fadeOutFrameCount_ = DefaultFadeOutFrameCount;
    int fadeOutFrameDelay_ = DefaultFadeOutFrameDelay;
};

// ---------------------------------------------------------------------------
// One running cross-fade
// ---------------------------------------------------------------------------

// Blends a source look into a target look in frame count steps. Made, timed
// and freed by its fader; freeing it takes it out of the fader's list.
class TdxFadingElement : public TcxIUnknownObject {
    AE_CLASS(TdxFadingElement, TcxIUnknownObject)
public:
    // Keeps both and asks object for its IdxFadingObject (nullptr when it has
    // none). Does not add itself to the fader's list (AddElement does).
    TdxFadingElement(TdxFader* fader, TObject* object);
    // Removes itself from the fader's list and frees the frame image without
    // a repaint.
    ~TdxFadingElement() override;

    // Frame count 1..32, frame delay 1..300 ms, ticks per frame the delay in
    // 10 ms ticks (at least 1); the tick counter restarts. The frame number
    // stays.
    void SetTiming(int frameCount, int frameDelay);
    // Reads both bitmaps' pixels (32 bits, top row first) with their missing
    // alpha filled in; the image size becomes source's. Both must have the
    // same size (the fader checks); the bitmaps stay the caller's.
    void SetImages(TBitmap* source, TBitmap* target);
    // Blends the current frame and makes it the frame image.
    void BuildFrame();
    // One 10 ms tick: on a frame boundary the next frame, or after the last
    // frame Finish (which frees this element).
    void Tick();
    // Drops the frame image (the object repaints in its own look) and frees
    // this element.
    void Finish();
    // Takes image (owned) as the frame image and tells the object to repaint;
    // the previous frame image is freed afterwards, also when the repaint
    // raises. Nothing when image is already the frame image.
    void SetFrameImage(TdxGPImage* image);
    // Pixels with alpha 0 and a non-black colour become opaque (alpha 255):
    // bitmaps drawn without alpha count as opaque; black with alpha 0 stays
    // transparent.
    static void FillMissingAlpha(TdxPixels& pixels);
    // Draws the frame image scaled into rect; false (nothing drawn) when there
    // is no frame image.
    bool PaintFrame(HDC dc, const TRect& rect);

    TObject* FadingObject() const { return fadingObject_; }
    IdxFadingObject* FadingInterface() const { return fadingInterface_; }
    TdxFader* Fader() const { return fader_; }
    int FrameCount() const { return frameCount_; }
    int FrameDelay() const { return frameDelay_; }
    int TicksPerFrame() const { return ticksPerFrame_; }
    int FrameNumber() const { return frameNumber_; }
    void SetFrameNumber(int value) { frameNumber_ = value; }
    TSize ImageSize() const { return imageSize_; }
    // The current blend (owned by the element), or nullptr.
    TdxGPImage* FrameImage() const { return frameImage_; }

private:
    int frameCount_ = 1;
    int frameDelay_ = 1;
    int ticksPerFrame_ = 1;
    int tickCounter_ = 0;
    TObject* fadingObject_;
    IdxFadingObject* fadingInterface_ = nullptr;  // no reference counting
    TSize imageSize_{0, 0};
    TdxFader* fader_;
    int frameNumber_ = 0;
    TdxGPImage* frameImage_ = nullptr;
    TdxPixels sourcePixels_;
    TdxPixels targetPixels_;
};

// The fader's running elements, oldest first. Clear frees every element
// (without a repaint).
class TdxFadingList : public TList {
    AE_CLASS(TdxFadingList, TList)
public:
    TdxFadingList() = default;
    ~TdxFadingList() override;
    void Clear() override;

    TdxFadingElement* Element(int index) const { return static_cast<TdxFadingElement*>(Items(index)); }
};

// ---------------------------------------------------------------------------
// The fader
// ---------------------------------------------------------------------------

// Runs at most MaxAnimationCount cross-fades, at most one per object, on one
// timer that is enabled exactly while an animation exists.
class TdxFader : public TObject {
    AE_CLASS(TdxFader, TObject)
public:
    static constexpr int MaxAnimationCount = 10;

    TdxFader();
    // Frees every element without a repaint, then the timer and the list.
    ~TdxFader() override;

    // Mode 0 follows the system's menu-animation setting, 1 is always on,
    // anything else off.
    bool IsEnabled();
    // Enabled, GDI+ available and a screen of more than 16 bits per pixel.
    bool CanAnimate();
    // Whether object may fade now: CanAnimate, object has IdxFadingObject
    // (handed out in fadingObject, else nullptr) and answers
    // IsFadingPossible.
    bool FadeAllowed(TObject* object);
    bool FadeAllowed(TObject* object, IdxFadingObject*& fadingObject);

    // Start (or turn round) the fade of object into or out of its hot look.
    // Nothing, and no image asked for, when the fade is not allowed.
    void StartFadeIn(TObject* object);
    void StartFadeOut(TObject* object);

    // The first element of object, in list order.
    bool FindElement(TObject* object, TdxFadingElement*& element);
    TdxFadingElement* FindElement(TObject* object);
    // Ends the fade of object: freed at once without a repaint when
    // destroying (the object is going away), else finished (the object
    // repaints in its own look). Nothing when object has no fade.
    void RemoveObject(TObject* object, bool destroying);
    // Draws the current frame of object's fade into rect of dc; false when
    // there is none (the object then paints its own look).
    bool PaintFadeFrame(TObject* object, HDC dc, const TRect& rect);
    // Frees every element without a repaint.
    void DropAll();

    // The timer's handler: one tick for every element, last to first.
    void TimerStep(TObject* sender);

    std::uint8_t Mode() const { return mode_; }
    TdxFadingList* Elements() const { return list_; }
    TTimer* Timer() const { return timer_; }

    // For TdxFadingElement: list membership, each followed by TrimToLimit.
    void AddElement(TdxFadingElement* element);
    void RemoveElement(TdxFadingElement* element);

protected:
    // Whether the system's menu-animation setting (SPI_GETMENUANIMATION) is
    // on.
    static bool SystemMenuAnimation();
    void StartFade(TObject* object, bool out);
    // Starts or restarts object's element from source to target; frees both
    // bitmaps whatever happens.
    void AddOrRestartElement(TObject* object, TBitmap* source, TBitmap* target, int frameCount, int frameDelay);
    // Finishes the oldest elements beyond the maximum, then enables the timer
    // exactly while the list is not empty.
    void TrimToLimit();

private:
    TdxFadingList* list_;
    int maxAnimationCount_ = MaxAnimationCount;
    std::uint8_t mode_ = 0;
    TTimer* timer_;
};

// The global fader: made at the unit's start, freed at its end (nullptr
// outside that time).
TdxFader* FaderInstance();
inline TdxFader* dxFader() { return FaderInstance(); }

// ---------------------------------------------------------------------------
// Mix-in
// ---------------------------------------------------------------------------

// What an owner creates to take part in fading: answers IdxFadingObject with
// its three virtual operations (descendants override them and keep their
// owner themselves) and sends its fades to FaderInstance with itself as the
// object.
class TdxFadingObjectHelper : public TcxIUnknownObject, public IdxFadingObject {
    AE_CLASS(TdxFadingObjectHelper, TcxIUnknownObject)
public:
    TdxFadingObjectHelper() = default;
    // Drops its fade without a repaint.
    ~TdxFadingObjectHelper() override;

    bool QueryInterface(const TGUID& iid, void*& obj) override { return TcxIUnknownObject::QueryInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    // IdxFadingObject: false, nothing, no images here.
    bool IsFadingPossible() override { return false; }
    void RepaintFadeFrame() override {}
    void GetFadeImages(TBitmap*& normal, TBitmap*& hot) override;

    void BeginFadeIn();
    void BeginFadeOut();
    // Ends the fade; the object repaints in its own look.
    void CancelFade();
    bool PaintFadeFrame(HDC dc, const TRect& rect);
    // The owner's look changed from prevState to state (2 hot, 0 and 1
    // normal, higher pressed or disabled): into hot fades in, out of hot to a
    // normal look fades out, any other change cancels, no change does nothing.
    void FadeOnStateChange(std::uint8_t prevState, std::uint8_t state);
};

// The unit's start (makes FaderInstance) and end (frees it).
void StartFadingUnit();
void FinishFadingUnit();
