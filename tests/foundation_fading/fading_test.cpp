// The global fader driven tick by tick: the timer's handler is called from the
// tests, frames are drawn with PaintFadeFrame into 32-bit DIB sections and
// probed. The menu-animation setting and the screen's depth are set through
// the system-facts seam; GDI+ is made missing, and its images and graphics
// counted, through the run-time binder.
#include "platform/graphics/graphics.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/binder.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "ui/foundation/controls/dxFading.h"
#include "ui/foundation/graphics/dxGDIPlusAPI.h"
#include "ui/foundation/graphics/dxGDIPlusClasses.h"
#include "ui/foundation/foundation_units.h"
#include "tests/support/dibprobe.h"
#include "tests/support/foundationenvironment.h"
#include "tests/support/handlescheck.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace fading_tests {

// The variable exists only to make the call run during static initialization, which is also when
// this file's tests register themselves, so the environment is in place before the first of them
// runs.
const bool foundationStarted = testsupport::AddFoundationEnvironment();

using testsupport::LiveHandles;
using testsupport::TDib;

// Pixels are written as alpha, red, green, blue from the top byte down, so the leading FF makes
// both colours fully opaque.
constexpr std::uint32_t OpaqueBlack = 0xFF000000u;
constexpr std::uint32_t OpaqueWhite = 0xFFFFFFFFu;
// The default looks and the probed DIB share this side length, so a default frame covers the DIB
// exactly.
constexpr int Side = 8;

// Shared by all tests in the process. SetUp resets it, and tests that loop over cases reset it
// again so that each case counts from zero.
int g_bitmapsFreed = 0;

// A 32-bit bitmap of one pixel value that counts its destruction.
class TCountedBitmap : public TBitmap {
public:
    // A size of 0 skips the fill but still makes a bitmap object, so the freeing of an empty look
    // is counted too.
    TCountedBitmap(int width, int height, std::uint32_t pixel) : TBitmap(width, height, pf32bit) {
        if (width > 0 && height > 0)
            WriteBitmapPixels(this, TdxPixels(static_cast<std::size_t>(width * height), pixel), true);
    }
    ~TCountedBitmap() override { ++g_bitmapsFreed; }
};

// The look of one side of a fade: its size and pixel, or no bitmap at all.
struct TLook {
    int width = Side;
    int height = Side;
    std::uint32_t pixel = OpaqueBlack;
    bool exists = true;
    // Each call hands over a new object that this side never deletes. The tests rely on the fader
    // to free it and check that through g_bitmapsFreed.
    TBitmap* Make() const { return exists ? new TCountedBitmap(width, height, pixel) : nullptr; }
};

// Records what the fader asks of it and what it saw when asked to repaint.
struct TTargetLog {
    bool possible = true;
    TLook normal{Side, Side, OpaqueBlack};
    TLook hot{Side, Side, OpaqueWhite};
    // Not owned. With null, a fade runs with the default timing: 4 frames in or 12 frames out.
    TdxFadingOptions* options = nullptr;
    int imageRequests = 0;
    int repaints = 0;
    bool frameAtLastRepaint = false;
    // Zero never raises, because repaints is incremented before the comparison and so is at least
    // 1.
    int throwOnRepaint = 0;  // the repaint of this number raises

    void GiveImages(TBitmap*& normalImage, TBitmap*& hotImage) {
        ++imageRequests;
        normalImage = normal.Make();
        hotImage = hot.Make();
    }
    // Looks the object up in the fader at the moment of the repaint, which shows whether a frame
    // was still in place at that point. The count and the flag are stored before the raise, so the
    // log is also right for a repaint that fails.
    void Repaint(TObject* self) {
        ++repaints;
        TdxFadingElement* element = FaderInstance()->FindElement(self);
        frameAtLastRepaint = element && element->FrameImage();
        if (repaints == throwOnRepaint) throw std::runtime_error("repaint failed");
    }
};

// A fading object that implements the interfaces itself.
class TFadeTarget : public TcxIUnknownObject, public IdxFadingObject, public IdxFadingOptionsOwner {
public:
    TTargetLog log;

    // The fader finds its elements by object address, so a fade must not outlive its target.
    // Passing true removes it without a repaint. FaderInstance() is tested first because this may
    // run when there is no fader.
    ~TFadeTarget() override {
        if (FaderInstance()) FaderInstance()->RemoveObject(this, true);
    }
    bool QueryInterface(const TGUID& iid, void*& obj) override { return TcxIUnknownObject::QueryInterface(iid, obj); }
    // Both counts are constant, so taking or dropping an interface reference never deletes the
    // target. Its life is set by the test's scope or by a unique_ptr.
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    // The casts matter because obj is an untyped pointer: with several bases, each interface part
    // lies at its own address, and storing plain this would give callers the wrong one.
    bool GetInterface(const TGUID& iid, void*& obj) override {
        if (iid == IdxFadingObject::IID) {
            obj = static_cast<IdxFadingObject*>(this);
            return true;
        }
        if (iid == IdxFadingOptionsOwner::IID) {
            obj = static_cast<IdxFadingOptionsOwner*>(this);
            return true;
        }
        return TcxIUnknownObject::GetInterface(iid, obj);
    }
    bool IsFadingPossible() override { return log.possible; }
    void RepaintFadeFrame() override { log.Repaint(this); }
    void GetFadeImages(TBitmap*& normal, TBitmap*& hot) override { log.GiveImages(normal, hot); }
    TdxFadingOptions* GetFadingOptions() override { return log.options; }
};

// A fading object made through the mix-in.
class THelperTarget : public TdxFadingObjectHelper {
public:
    TTargetLog log;

    bool IsFadingPossible() override { return log.possible; }
    void RepaintFadeFrame() override { log.Repaint(this); }
    void GetFadeImages(TBitmap*& normal, TBitmap*& hot) override { log.GiveImages(normal, hot); }
};

TdxFader& Fader() { return *FaderInstance(); }

// Each call stands for one 10 ms timer period and runs on the spot, so the tests need neither
// waiting nor a message loop. An exception from a repaint leaves the loop and reaches the test.
void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) Fader().TimerStep(nullptr);
}

// The grey level of the frame drawn for object into an 8 x 8 DIB (all three
// channels must agree), or -1 when PaintFadeFrame draws nothing.
int FrameLevel(TObject* object) {
    // A new DIB for each call keeps a frame painted earlier from being probed again.
    TDib dib(Side, Side);
    // Levels lie in 0 to 255, so -1 cannot be mistaken for a black frame.
    if (!Fader().PaintFadeFrame(object, dib.DC(), TRect{0, 0, Side, Side})) return -1;
    const testsupport::TRgb p = dib.At(Side / 2, Side / 2);
    EXPECT_TRUE(p.r == p.g && p.g == p.b) << p.r << ", " << p.g << ", " << p.b;
    return p.r;
}

bool TimerOn() { return Fader().Timer()->Enabled(); }

// Fading on: the menu-animation setting on and a 32-bit screen, through the
// seam; every test leaves no fade behind.
class Fading : public ::testing::Test {
protected:
    // GTEST_SKIP returns from SetUp and keeps the test body from running. In that case facts stays
    // empty and the system's own settings are left alone.
    void SetUp() override {
        if (!GdiPlusAvailable()) GTEST_SKIP() << "GDI+ is not available";
        facts.emplace();
        // The setting is a Windows BOOL, four bytes with the lowest first, so these bytes read as
        // TRUE.
        facts->SetSystemParameter(SPI_GETMENUANIMATION, {1, 0, 0, 0});
        facts->SetScreenBitsPerPixel(32);
        g_bitmapsFreed = 0;
    }
    // Runs after the test body's local targets are gone but before the facts member is destroyed,
    // so the fader is emptied while the faked settings still apply.
    void TearDown() override {
        if (FaderInstance()) Fader().DropAll();
    }

    // Optional so that the scope opens in SetUp, after the GDI+ check, and not when the fixture is
    // constructed.
    std::optional<TSystemFactsScope> facts;
};

// The default fade in has 4 frames of 15 ms. With ticks of 10 ms, 15 / 10 rounds down to one tick
// per frame.
TEST_F(Fading, FadeInShowsFourFramesOneTickEachAndEndsOnTheFifth) {
    TFadeTarget target;
    Fader().StartFadeIn(&target);
    EXPECT_EQ(target.log.imageRequests, 1);
    EXPECT_EQ(target.log.repaints, 1);
    EXPECT_EQ(FrameLevel(&target), 0) << "frame 0 is the normal look";
    EXPECT_TRUE(TimerOn());
    // Frame n of 4 mixes n/4 of white into black: 63.75, 127.5, 191.25 and 255, which show as 64,
    // 128, 191 and 255.
    const int levels[] = {64, 128, 191, 255};
    for (int tick = 1; tick <= 4; ++tick) {
        Tick();
        EXPECT_EQ(FrameLevel(&target), levels[tick - 1]) << "tick " << tick;
        EXPECT_EQ(target.log.repaints, tick + 1) << "tick " << tick;
    }
    EXPECT_TRUE(TimerOn());
    // Frame 4 stays on the screen for its own tick. The fifth tick steps past it, removes the
    // element and only then repaints, so the object draws its own look. With the start and four
    // frames that makes six repaints.
    Tick();
    EXPECT_EQ(target.log.repaints, 6) << "one last repaint";
    EXPECT_FALSE(target.log.frameAtLastRepaint) << "the last repaint sees no frame";
    EXPECT_EQ(FrameLevel(&target), -1);
    EXPECT_EQ(Fader().Elements()->Count(), 0);
    EXPECT_FALSE(TimerOn());
    EXPECT_EQ(g_bitmapsFreed, 2) << "both images freed after the start";
}

// The default fade out has 12 frames of 20 ms, or two ticks each. Frame 12 appears on tick 24, and
// the step past it comes on tick 26.
TEST_F(Fading, FadeOutChangesFrameEverySecondTickAndEndsOnTick26) {
    TFadeTarget target;
    Fader().StartFadeOut(&target);
    EXPECT_EQ(FrameLevel(&target), 255) << "frame 0 is the hot look";
    std::vector<int> repaintTicks;
    int previousLevel = 255;
    for (int tick = 1; tick <= 26; ++tick) {
        // A tick that leaves this count unchanged did not change the frame, so comparing before
        // and after gives the exact ticks of each step.
        const int before = target.log.repaints;
        Tick();
        if (target.log.repaints != before) repaintTicks.push_back(tick);
        const int level = FrameLevel(&target);
        // Tick 26 is left out because the fade is over by then and the level is -1.
        if (tick < 26) {
            EXPECT_LE(level, previousLevel) << "tick " << tick;
            EXPECT_GE(level, 0) << "tick " << tick;
            previousLevel = level;
        }
        if (tick == 24) {
            EXPECT_EQ(level, 0) << "frame 12 is the normal look";
        }
    }
    std::vector<int> expected;
    // Thirteen entries: twelve frame changes and the closing repaint.
    for (int tick = 2; tick <= 26; tick += 2) expected.push_back(tick);
    EXPECT_EQ(repaintTicks, expected);
    EXPECT_EQ(FrameLevel(&target), -1);
    EXPECT_FALSE(TimerOn());
}

// SetTiming holds the count within 1 to 32 and the delay within 1 to 300. Ticks per frame are the
// delay divided by 10, rounded down but at least 1: 29 ms gives 2, while 5 ms gives 0 and is
// raised to 1.
TEST_F(Fading, TimingIsClampedAndCountsTicksOfTenMilliseconds) {
    struct Case {
        int frameCount, frameDelay;
        int wantCount, wantDelay, wantTicks;
    } cases[] = {
        {4, 5, 4, 5, 1},    {4, 300, 4, 300, 30}, {40, 20, 32, 20, 2},
        {0, 0, 1, 1, 1},    {4, 1000, 4, 300, 30}, {12, 29, 12, 29, 2},
    };
    TFadeTarget target;
    Fader().StartFadeIn(&target);
    TdxFadingElement* element = Fader().FindElement(&target);
    ASSERT_NE(element, nullptr);
    // Set once, before the loop, so each case shows that SetTiming leaves the frame number alone.
    // That includes the case clamped to a single frame, where 2 lies past the end.
    element->SetFrameNumber(2);
    for (const Case& c : cases) {
        element->SetTiming(c.frameCount, c.frameDelay);
        EXPECT_EQ(element->FrameCount(), c.wantCount) << c.frameCount << ", " << c.frameDelay;
        EXPECT_EQ(element->FrameDelay(), c.wantDelay) << c.frameCount << ", " << c.frameDelay;
        EXPECT_EQ(element->TicksPerFrame(), c.wantTicks) << c.frameCount << ", " << c.frameDelay;
        EXPECT_EQ(element->FrameNumber(), 2) << "the frame number stays";
    }
    // A delay of 300 ms: the next frame after 30 ticks, not before.
    element->SetTiming(4, 300);
    // No tick has run since the start, so the full 30 ticks of a 300 ms frame are still to come:
    // 29 change nothing, and one more moves frame 2 to frame 3.
    const int before = target.log.repaints;
    Tick(29);
    EXPECT_EQ(target.log.repaints, before);
    Tick();
    EXPECT_EQ(target.log.repaints, before + 1);
    EXPECT_EQ(element->FrameNumber(), 3);
}

// The options have other limits than the element: a count of 0 to 32 and a delay of 10 to 300.
// Zero frames is a valid setting here and means that no fade starts. A delay of 45 ms gives 45 /
// 10 = 4 ticks.
TEST_F(Fading, OptionsClampAndTheObjectsOwnOptionsAreTaken) {
    TdxFadingOptions defaults;
    EXPECT_EQ(defaults.FadeInFrameCount(), 4);
    EXPECT_EQ(defaults.FadeInFrameDelay(), 15);
    EXPECT_EQ(defaults.FadeOutFrameCount(), 12);
    EXPECT_EQ(defaults.FadeOutFrameDelay(), 20);

    struct Case {
        int inCount, inDelay;
        bool starts;
        int wantCount, wantTicks;
    } cases[] = {
        {0, 15, false, 0, 0},    // no frames: nothing starts
        {-3, 15, false, 0, 0},   // clamped to 0
        {40, 15, true, 32, 1},   // clamped to 32
        {6, 5, true, 6, 1},      // delay clamped to 10
        {6, 900, true, 6, 30},   // delay clamped to 300
        {2, 45, true, 2, 4},
    };
    for (const Case& c : cases) {
        // Declared before the target, so it is destroyed after it; the target holds only a plain
        // pointer to these options.
        TdxFadingOptions own;
        own.SetFadeInFrameCount(c.inCount);
        own.SetFadeInFrameDelay(c.inDelay);
        TFadeTarget target;
        target.log.options = &own;
        g_bitmapsFreed = 0;
        Fader().StartFadeIn(&target);
        TdxFadingElement* element = Fader().FindElement(&target);
        EXPECT_EQ(element != nullptr, c.starts) << c.inCount << ", " << c.inDelay;
        EXPECT_EQ(TimerOn(), c.starts) << c.inCount << ", " << c.inDelay;
        // With a count of zero the images have still been asked for and handed over, so they must
        // be freed although no element is made.
        EXPECT_EQ(g_bitmapsFreed, 2) << "both images freed either way";
        if (element) {
            EXPECT_EQ(element->FrameCount(), c.wantCount) << c.inCount << ", " << c.inDelay;
            EXPECT_EQ(element->TicksPerFrame(), c.wantTicks) << c.inCount << ", " << c.inDelay;
        } else {
            EXPECT_EQ(target.log.repaints, 0);
        }
        Fader().DropAll();
    }
}

// Uses no fixture, because storing and reading options involves neither GDI+ nor a running fade.
TEST(FadingOptionsStoredForm, StoresOnlyWhatDiffersFromTheDefaultsAndReadsItBack) {
    // The list end mark is what EndOfList later stops at. The writer is local to the lambda, so it
    // is gone before the caller rewinds and reads the stream.
    auto write = [](TdxFadingOptions& options, TMemoryStream& stream) {
        TWriter writer(&stream);
        writer.WriteProperties(&options);
        writer.WriteListEnd();
    };
    TdxFadingOptions defaults;
    TMemoryStream empty;
    write(defaults, empty);
    empty.SetPosition(0);
    EXPECT_TRUE(TReader(&empty).EndOfList()) << "nothing stored for the defaults";

    TdxFadingOptions source;
    source.SetFadeInFrameCount(6);
    source.SetFadeOutFrameDelay(300);
    TMemoryStream stream;
    write(source, stream);
    TdxFadingOptions back;
    // Zero is neither the default of 12 nor a stored value. If it survives the reading, the stream
    // held nothing for this property and the reader did not reset it.
    back.SetFadeOutFrameCount(0);
    stream.SetPosition(0);
    TReader reader(&stream);
    int stored = 0;
    // Each pass reads one property, so the counter gives the number stored: the frame count of 6
    // and the delay of 300, the two that differ from their defaults.
    for (; !reader.EndOfList(); ++stored) reader.ReadProperty(&back);
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(back.FadeInFrameCount(), 6);
    EXPECT_EQ(back.FadeInFrameDelay(), 15);
    EXPECT_EQ(back.FadeOutFrameCount(), 0) << "a default is not stored, so it is not read";
    EXPECT_EQ(back.FadeOutFrameDelay(), 300);
}

// The fader can judge the images only once it has them, so one request is expected in every case.
// The last column is the number of bitmaps really handed over: an empty one counts, a missing one
// does not.
TEST_F(Fading, UnusableImagesStartNothingAndAreFreed) {
    struct Case {
        const char* name;
        TLook normal, hot;
        int given;
    } cases[] = {
        {"heights differ", {8, 8, OpaqueBlack}, {8, 6, OpaqueWhite}, 2},
        {"widths differ", {7, 8, OpaqueBlack}, {8, 8, OpaqueWhite}, 2},
        {"both empty", {0, 0, OpaqueBlack}, {0, 0, OpaqueWhite}, 2},
        {"no normal look", {8, 8, OpaqueBlack, false}, {8, 8, OpaqueWhite}, 1},
        {"no hot look", {8, 8, OpaqueBlack}, {8, 8, OpaqueWhite, false}, 1},
    };
    for (const Case& c : cases) {
        // Both directions are tried, since each has its own start method.
        for (bool out : {false, true}) {
            TFadeTarget target;
            target.log.normal = c.normal;
            target.log.hot = c.hot;
            g_bitmapsFreed = 0;
            if (out)
                Fader().StartFadeOut(&target);
            else
                Fader().StartFadeIn(&target);
            EXPECT_EQ(target.log.imageRequests, 1) << c.name;
            EXPECT_EQ(Fader().FindElement(&target), nullptr) << c.name;
            EXPECT_EQ(g_bitmapsFreed, c.given) << c.name;
            EXPECT_EQ(target.log.repaints, 0) << c.name;
            EXPECT_FALSE(TimerOn()) << c.name;
        }
    }
}

// Turning round halfway must not make the picture jump. After two ticks the level is 128, and the
// fade out has to begin at that level and not at the hot look's 255.
TEST_F(Fading, FadeOutDuringFadeInStartsFromTheFrameOnTheScreen) {
    TFadeTarget target;
    Fader().StartFadeIn(&target);
    Tick(2);
    const int shown = FrameLevel(&target);
    EXPECT_EQ(shown, 128);
    // Kept across the restart to show that the same element is reused. A new element would have to
    // be looked up again.
    TdxFadingElement* element = Fader().FindElement(&target);
    Fader().StartFadeOut(&target);
    EXPECT_EQ(Fader().FindElement(&target), element) << "restarted in place";
    EXPECT_EQ(Fader().Elements()->Count(), 1);
    EXPECT_EQ(element->FrameNumber(), 0);
    EXPECT_EQ(element->FrameCount(), 12);
    EXPECT_EQ(element->TicksPerFrame(), 2);
    EXPECT_EQ(FrameLevel(&target), shown) << "its first frame is the frame that was shown";
    // Two images were freed after the first start and two after the second. The new hot look goes
    // unused because the shown frame takes its place.
    EXPECT_EQ(g_bitmapsFreed, 4) << "the replaced hot look and the normal look freed";
    // Twelve frames of two ticks lead to the normal look, and the last frame's own two ticks then
    // end the fade.
    Tick(24);
    EXPECT_EQ(FrameLevel(&target), 0) << "it ends at the normal look";
    Tick(2);
    EXPECT_EQ(FrameLevel(&target), -1);
}

// Unlike a restart with images of equal size, this one neither begins at the shown frame nor goes
// back to frame 0 with the timing of a fade out. Only the images and their direction change, while
// frame 2, the 4 frames and the single tick per frame stay.
TEST_F(Fading, RestartWithImagesOfAnotherSizeKeepsFrameAndTiming) {
    TFadeTarget target;
    Fader().StartFadeIn(&target);
    Tick(2);
    target.log.normal = {6, 6, OpaqueBlack};
    target.log.hot = {6, 6, OpaqueWhite};
    Fader().StartFadeOut(&target);
    TdxFadingElement* element = Fader().FindElement(&target);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->FrameNumber(), 2);
    EXPECT_EQ(element->FrameCount(), 4);
    EXPECT_EQ(element->TicksPerFrame(), 1);
    EXPECT_EQ(element->ImageSize().cx, 6);
    EXPECT_EQ(element->ImageSize().cy, 6);
    EXPECT_EQ(element->FrameImage()->Width(), 6);
    // Halfway down from 255 is 127.5, which shows as 127, whereas the way up shows 128 at the same
    // frame.
    EXPECT_EQ(FrameLevel(&target), 127) << "frame 2 of 4 from the new hot look to the normal look";
}

// The fader holds at most ten fades, so the eleventh start pushes out the first. That target is
// repainted twice, once at its start and once when its fade is finished early; the others are
// repainted only at their start.
TEST_F(Fading, AnEleventhFadeFinishesTheOldestAtOnce) {
    // Held by pointer so that each target keeps its address while the vector grows, as the fader
    // finds fades by that address.
    std::vector<std::unique_ptr<TFadeTarget>> targets;
    for (int i = 0; i < 11; ++i) {
        targets.push_back(std::make_unique<TFadeTarget>());
        Fader().StartFadeIn(targets.back().get());
    }
    EXPECT_EQ(Fader().Elements()->Count(), 10);
    EXPECT_EQ(Fader().FindElement(targets[0].get()), nullptr);
    EXPECT_EQ(targets[0]->log.repaints, 2) << "its own look repainted at once";
    EXPECT_FALSE(targets[0]->log.frameAtLastRepaint);
    for (int i = 1; i < 11; ++i) {
        EXPECT_NE(Fader().FindElement(targets[i].get()), nullptr) << i;
        EXPECT_EQ(targets[i]->log.repaints, 1) << i;
    }
    EXPECT_EQ(Fader().Elements()->Element(0)->FadingObject(), targets[1].get()) << "oldest first";
    EXPECT_TRUE(TimerOn());
}

// The start and the tick account for two repaints. Removal adds a third only when the object lives
// on and has to show its own look again.
TEST_F(Fading, RemoveObjectRepaintsOnlyWhenNotDestroying) {
    for (bool destroying : {true, false}) {
        TFadeTarget target;
        Fader().StartFadeIn(&target);
        Tick();
        TdxFadingElement* element = nullptr;
        // This overload reports through its result and also writes the element. When nothing is
        // found it sets the pointer to null, as the check after the removal shows.
        EXPECT_TRUE(Fader().FindElement(&target, element));
        EXPECT_EQ(element, Fader().FindElement(&target));
        Fader().RemoveObject(&target, destroying);
        EXPECT_EQ(target.log.repaints, destroying ? 2 : 3) << destroying;
        if (!destroying) {
            EXPECT_FALSE(target.log.frameAtLastRepaint) << "the repaint sees no frame";
        }
        EXPECT_FALSE(Fader().FindElement(&target, element)) << destroying;
        EXPECT_EQ(element, nullptr);
        EXPECT_FALSE(TimerOn()) << destroying;
        Fader().RemoveObject(&target, destroying);  // nothing left: no effect
        EXPECT_EQ(target.log.repaints, destroying ? 2 : 3) << destroying;
    }
    // The mix-in takes its fade with it, without a repaint.
    auto helper = std::make_unique<THelperTarget>();
    helper->BeginFadeIn();
    EXPECT_EQ(Fader().Elements()->Count(), 1);
    // Read before the reset, because the log is destroyed together with the helper.
    const int repaints = helper->log.repaints;
    helper.reset();
    EXPECT_EQ(Fader().Elements()->Count(), 0);
    EXPECT_FALSE(TimerOn());
    EXPECT_EQ(repaints, 1);
}

// A pixel with alpha 0 and any colour becomes opaque, so 0x00102030 turns into 0xFF102030. A pixel
// of all zero bits stays transparent, and one whose alpha is not zero is left as it is, even when
// it is black.
TEST_F(Fading, PixelsWithoutAlphaAreReadAsOpaqueUnlessBlack) {
    struct Case {
        std::uint32_t pixel, want;
    } cases[] = {
        {0x00010000u, 0xFF010000u},  // blue 0, green 0, red 1, alpha 0
        {0x00000000u, 0x00000000u},  // black with alpha 0 stays transparent
        {0x00000001u, 0xFF000001u},
        {0x00102030u, 0xFF102030u},
        {0x80102030u, 0x80102030u},  // alpha kept
        {0x80000000u, 0x80000000u},
    };
    TdxPixels pixels;
    for (const Case& c : cases) pixels.push_back(c.pixel);
    TdxFadingElement::FillMissingAlpha(pixels);
    for (std::size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(pixels[i], cases[i].want) << std::hex << cases[i].pixel;

    // Through a fade: frame 0 is the normal look as read.
    for (const Case& c : {cases[0], cases[1]}) {
        TFadeTarget target;
        target.log.normal.pixel = c.pixel;
        Fader().StartFadeIn(&target);
        TdxFadingElement* element = Fader().FindElement(&target);
        ASSERT_NE(element, nullptr);
        TdxPixels frame;
        element->FrameImage()->ReadPixels(frame);
        ASSERT_EQ(frame.size(), static_cast<std::size_t>(Side * Side));
        // Alpha and colour are compared apart, so a failure tells which of the two was lost on the
        // way through the image.
        EXPECT_EQ(frame[0] >> 24, c.want >> 24) << std::hex << c.pixel;
        EXPECT_EQ(frame[0] & 0xFFFFFFu, c.want & 0xFFFFFFu) << std::hex << c.pixel;
        Fader().DropAll();
    }
}

// Each case breaks one condition and leaves the others met, so a fade that starts points to the
// check that is not working. No image may be asked for either, which means the conditions are
// tested before the object is troubled for its looks.
TEST_F(Fading, NothingStartsWhereFadingIsUnavailable) {
    struct Case {
        const char* name;
        std::vector<unsigned char> menuAnimation;
        int bitsPerPixel;
        bool possible;
    } cases[] = {
        {"menu animation off", {0, 0, 0, 0}, 32, true},
        {"16-bit screen", {1, 0, 0, 0}, 16, true},
        {"8-bit screen", {1, 0, 0, 0}, 8, true},
        {"object refuses", {1, 0, 0, 0}, 32, false},
    };
    for (const Case& c : cases) {
        // Opened inside the loop so that each case's settings end with its pass and do not reach
        // the next one.
        TSystemFactsScope inner;
        inner.SetSystemParameter(SPI_GETMENUANIMATION, c.menuAnimation);
        inner.SetScreenBitsPerPixel(c.bitsPerPixel);
        TFadeTarget target;
        target.log.possible = c.possible;
        Fader().StartFadeIn(&target);
        Fader().StartFadeOut(&target);
        EXPECT_EQ(target.log.imageRequests, 0) << c.name;
        EXPECT_EQ(Fader().FindElement(&target), nullptr) << c.name;
        EXPECT_FALSE(TimerOn()) << c.name;
        // Starts out non-null so that the clearing can be seen: when the setting or the screen
        // depth forbids fading, FadeAllowed sets this argument to null.
        IdxFadingObject* fading = static_cast<IdxFadingObject*>(&target);
        EXPECT_FALSE(Fader().FadeAllowed(&target, fading)) << c.name;
        if (c.possible) {
            EXPECT_EQ(fading, nullptr) << c.name << ": the interface is cleared";
        }
    }
    // 24 bits are enough.
    TSystemFactsScope inner;
    // Together with the refused 16-bit case above, this shows that the depth limit lies above 16
    // and no higher than 24.
    inner.SetScreenBitsPerPixel(24);
    TFadeTarget target;
    Fader().StartFadeIn(&target);
    EXPECT_NE(Fader().FindElement(&target), nullptr);
}

TEST_F(Fading, RepaintThatRaisesStillFreesThePreviousFrameAndEndsTheFade) {
    TFadeTarget target;
    Fader().StartFadeIn(&target);
    // The start was repaint 1, so the repaint of the first tick raises. The exception passes
    // through TimerStep, yet the element stays and already holds frame 1, level 64.
    target.log.throwOnRepaint = 2;
    EXPECT_THROW(Tick(), std::runtime_error);
    TdxFadingElement* element = Fader().FindElement(&target);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(FrameLevel(&target), 64) << "the new frame is in place";
    // A repaint that raises at the end still ends the fade.
    Tick(3);
    // Start, first tick and three more ticks make five repaints, so the sixth raises. It belongs
    // to the tick that ends the fade, and the element and the timer must be gone in spite of it.
    target.log.throwOnRepaint = target.log.repaints + 1;
    EXPECT_THROW(Tick(), std::runtime_error);
    EXPECT_EQ(Fader().FindElement(&target), nullptr);
    EXPECT_FALSE(TimerOn());
}

// State 2 is the hot one. Entering it from 0 or 1 fades in, and leaving it for 0 or 1 fades out. A
// change to or from 3, or from 0 to 1, cancels a running fade, and an unchanged state does
// nothing.
TEST_F(Fading, FadeOnStateChangeFadesInOutOrCancels) {
    enum TWant { In, Out, Cancel, Nothing };
    struct Case {
        std::uint8_t prev, state;
        TWant want;
    } cases[] = {
        {0, 2, In},     {1, 2, In},     {2, 0, Out},    {2, 1, Out},     {2, 3, Cancel},
        {3, 2, Cancel}, {0, 1, Cancel}, {0, 0, Nothing}, {2, 2, Nothing}, {3, 3, Nothing},
    };
    for (const Case& c : cases) {
        THelperTarget helper;
        // A fade in runs already, so that each outcome shows.
        helper.BeginFadeIn();
        ASSERT_NE(Fader().FindElement(&helper), nullptr);
        helper.FadeOnStateChange(c.prev, c.state);
        TdxFadingElement* element = Fader().FindElement(&helper);
        // Copied to int for the messages, since a std::uint8_t would be streamed as a character
        // and not as a number.
        const int prev = c.prev, state = c.state;
        switch (c.want) {
        case In:
        case Out:
            ASSERT_NE(element, nullptr) << prev << " to " << state;
            // The first request came from BeginFadeIn, so a second one proves that the state
            // change started a fade of its own. The frame count, 4 or 12, then tells its
            // direction.
            EXPECT_EQ(helper.log.imageRequests, 2) << prev << " to " << state;
            EXPECT_EQ(element->FrameCount(), c.want == In ? 4 : 12) << prev << " to " << state;
            // The temporary DIB lives until the whole expression has been evaluated, so its DC is
            // valid throughout the call.
            EXPECT_TRUE(helper.PaintFadeFrame(TDib(Side, Side).DC(), TRect{0, 0, Side, Side}));
            break;
        case Cancel:
            EXPECT_EQ(element, nullptr) << prev << " to " << state;
            // Cancelling repaints the object once more after the repaint of the start, as a
            // removal without destroying does.
            EXPECT_EQ(helper.log.repaints, 2) << prev << " to " << state;
            EXPECT_FALSE(helper.PaintFadeFrame(TDib(Side, Side).DC(), TRect{0, 0, Side, Side}));
            break;
        case Nothing:
            // The first fade must still be there, with no further image request and no further
            // repaint.
            EXPECT_NE(element, nullptr) << prev << " to " << state;
            EXPECT_EQ(helper.log.imageRequests, 1) << prev << " to " << state;
            EXPECT_EQ(helper.log.repaints, 1) << prev << " to " << state;
            break;
        }
    }
}

// The interface is found on the plain mix-in, so the refusal does not come from a missing
// interface. A class has to override the mix-in's methods, as THelperTarget does, before it can
// fade.
TEST_F(Fading, TheMixInAloneNeverFades) {
    TdxFadingObjectHelper helper;
    EXPECT_NE(Supports<IdxFadingObject>(static_cast<TObject*>(&helper)), nullptr);
    EXPECT_FALSE(Fader().FadeAllowed(&helper));
    helper.BeginFadeIn();
    EXPECT_EQ(Fader().Elements()->Count(), 0);
}

// The program's own view under this prefix: its menu-animation setting is
// off, so nothing fades and no image is asked for.
TEST(FaderInTheTestPrefix, IsOffAndAsksForNoImage) {
    // No facts scope is opened here, so the fader shows the settings it finds by itself. Both
    // accessors must give the same object, and its timer is set to the 10 ms period that the tick
    // counts in these tests rest on.
    TdxFader* fader = FaderInstance();
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader, dxFader());
    EXPECT_EQ(fader->Mode(), 0);
    EXPECT_FALSE(fader->IsEnabled());
    EXPECT_FALSE(fader->Timer()->Enabled());
    EXPECT_EQ(fader->Timer()->Interval(), 10u);
    TFadeTarget target;
    fader->StartFadeIn(&target);
    EXPECT_EQ(target.log.imageRequests, 0);
    EXPECT_EQ(fader->Elements()->Count(), 0);
}

TEST(FaderWithoutGdiPlus, StartsNothingAndAsksForNoImage) {
    // The library's units end so that GDI+ can be unloaded, and start again
    // with the library missing.
    FinishFoundation();
    {
        // The script must be in place before StartFoundation, so that the units meet the missing
        // library while they start.
        TBinderScript script;
        script.MakeLibraryMissing(L"gdiplus.dll");
        StartFoundation();
        TSystemFactsScope facts;
        facts.SetSystemParameter(SPI_GETMENUANIMATION, {1, 0, 0, 0});
        facts.SetScreenBitsPerPixel(32);
        // Being enabled depends on the setting and the screen depth, which are both met here.
        // CanAnimate also needs GDI+, so it alone turns false and keeps the fade from starting.
        EXPECT_TRUE(FaderInstance()->IsEnabled());
        EXPECT_FALSE(FaderInstance()->CanAnimate());
        {
            // The inner block destroys the target, whose destructor uses the fader, before the
            // foundation is finished below.
            TFadeTarget target;
            FaderInstance()->StartFadeIn(&target);
            EXPECT_EQ(target.log.imageRequests, 0);
            EXPECT_EQ(FaderInstance()->Elements()->Count(), 0);
        }
        // Ends the units while the script is still active. The start after this block then runs
        // with the script gone, so later tests get the real library back.
        FinishFoundation();
    }
    StartFoundation();
}

// ---------------------------------------------------------------------------
// Nothing is left behind
// ---------------------------------------------------------------------------

// GDI+ images and graphics alive, counted by pass-throughs of their
// constructors and destructors.
int g_liveGp = 0;

// Each use makes a pointer to the real entry, which Wrap fills, and a function of the same
// signature that calls it. The counter moves only on Ok, since a failed creation made no object
// and a failed disposal released none.
#define AE_COUNTED_ENTRY(name, delta, params, args)                                                               \
    FARPROC real##name = nullptr;                                                                                 \
    Gdiplus::GpStatus WINGDIPAPI Count##name params {                                                             \
        const Gdiplus::GpStatus status =                                                                           \
            reinterpret_cast<decltype(&Gdiplus::DllExports::name)>(reinterpret_cast<void*>(real##name)) args;     \
        if (status == Gdiplus::Ok) g_liveGp += delta;                                                             \
        return status;                                                                                            \
    }

// Creating entries add 1 and releasing ones subtract 1. Bitmaps are GDI+ images and are released
// through GdipDisposeImage as well, so one disposing entry balances all three that make images.
AE_COUNTED_ENTRY(GdipCreateBitmapFromScan0, 1,
                 (INT w, INT h, INT stride, Gdiplus::PixelFormat f, BYTE* scan0, Gdiplus::GpBitmap** bitmap),
                 (w, h, stride, f, scan0, bitmap))
AE_COUNTED_ENTRY(GdipCreateBitmapFromHBITMAP, 1, (HBITMAP b, HPALETTE p, Gdiplus::GpBitmap** bitmap), (b, p, bitmap))
AE_COUNTED_ENTRY(GdipLoadImageFromStream, 1, (IStream * s, Gdiplus::GpImage** image), (s, image))
AE_COUNTED_ENTRY(GdipDisposeImage, -1, (Gdiplus::GpImage * image), (image))
AE_COUNTED_ENTRY(GdipCreateFromHDC, 1, (HDC dc, Gdiplus::GpGraphics** graphics), (dc, graphics))
AE_COUNTED_ENTRY(GdipGetImageGraphicsContext, 1, (Gdiplus::GpImage * image, Gdiplus::GpGraphics** graphics),
                 (image, graphics))
AE_COUNTED_ENTRY(GdipDeleteGraphics, -1, (Gdiplus::GpGraphics * graphics), (graphics))
#undef AE_COUNTED_ENTRY

#define AE_WRAP(script, name) \
    script.Wrap(L"gdiplus.dll", #name, reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&Count##name)), &real##name)

// One fade of each kind: run to its end with every frame painted, turned
// round, removed with and without a repaint, pushed out by the limit, and
// one whose repaint raises.
void RunFades(std::vector<std::unique_ptr<TFadeTarget>>& targets, int round) {
    // With 12 targets and 5 kinds, which share no factor, any 60 rounds in a row bring each target
    // together with each kind once.
    TFadeTarget& target = *targets[static_cast<std::size_t>(round) % targets.size()];
    // Clears the number that an earlier round of the raising kind left on this target.
    target.log.throwOnRepaint = 0;
    switch (round % 5) {
    case 0:
        Fader().StartFadeIn(&target);
        // A fresh fade in paints frames 0 to 4 in the first five passes and ends on the fifth
        // tick. The sixth pass also covers painting and ticking once the fade is over.
        for (int tick = 0; tick < 6; ++tick) {
            FrameLevel(&target);
            Tick();
        }
        break;
    case 1:
        Fader().StartFadeIn(&target);
        Tick(2);
        FrameLevel(&target);
        Fader().StartFadeOut(&target);
        FrameLevel(&target);
        Fader().RemoveObject(&target, false);
        break;
    case 2:
        Fader().StartFadeOut(&target);
        FrameLevel(&target);
        Fader().RemoveObject(&target, true);
        break;
    case 3:
        // Twelve targets compete for ten places, so this loop makes the fader push out older
        // fades.
        for (auto& each : targets) Fader().StartFadeIn(each.get());
        for (auto& each : targets) FrameLevel(each.get());
        // A fresh fade in needs five ticks, so three leave fades running for the following rounds
        // and for DropAll.
        Tick(3);
        break;
    case 4:
        Fader().StartFadeIn(&target);
        FrameLevel(&target);
        target.log.throwOnRepaint = target.log.repaints + 1;
        EXPECT_THROW(Tick(), std::runtime_error);
        break;
    }
}

// The foundation is finished first so that GDI+ is bound anew on the next start, this time through
// the counting functions.
TEST(FaderResources, HundredFadesLeaveNoGdiObjectOrGdiPlusObjectBehind) {
    FinishFoundation();
    {
        TBinderScript script;
        AE_WRAP(script, GdipCreateBitmapFromScan0);
        AE_WRAP(script, GdipCreateBitmapFromHBITMAP);
        AE_WRAP(script, GdipLoadImageFromStream);
        AE_WRAP(script, GdipDisposeImage);
        AE_WRAP(script, GdipCreateFromHDC);
        AE_WRAP(script, GdipGetImageGraphicsContext);
        AE_WRAP(script, GdipDeleteGraphics);
        StartFoundation();
        if (GdiPlusAvailable()) {
            TSystemFactsScope facts;
            facts.SetSystemParameter(SPI_GETMENUANIMATION, {1, 0, 0, 0});
            facts.SetScreenBitsPerPixel(32);
            std::vector<std::unique_ptr<TFadeTarget>> targets;
            // Two more than the fader's limit of ten, which the round that starts all targets
            // depends on.
            for (int i = 0; i < 12; ++i) targets.push_back(std::make_unique<TFadeTarget>());
            // A first fade of each kind makes what is shared and kept.
            for (int round = 0; round < 5; ++round) RunFades(targets, round);
            Fader().DropAll();
            // The baselines are taken after the warm-up rounds, so objects made once and kept for
            // later use are not mistaken for leaks.
            const int handles = LiveHandles();
            const int gpObjects = g_liveGp;
            const int gpWrappers = TdxGpBase::LiveCount();
            // Proves that the counter really moves. Without this, wrappers that were never called
            // would leave it unchanged, and the later comparisons would hold without showing
            // anything.
            Fader().StartFadeIn(targets[0].get());
            FrameLevel(targets[0].get());
            EXPECT_GT(g_liveGp, gpObjects) << "the pass-throughs see the frame drawn";
            Fader().DropAll();
            EXPECT_EQ(g_liveGp, gpObjects);
            for (int round = 0; round < 100; ++round) RunFades(targets, round);
            EXPECT_GT(Fader().Elements()->Count(), 0) << "fades still run when the fader drops them";
            // Comes before targets.clear() so that the fader itself has to release the fades still
            // running; otherwise the targets' destructors would remove them first.
            Fader().DropAll();
            targets.clear();
            EXPECT_EQ(LiveHandles(), handles);
            EXPECT_EQ(g_liveGp, gpObjects) << "GDI+ images and graphics";
            EXPECT_EQ(TdxGpBase::LiveCount(), gpWrappers);
        } else {
            // Records the failure without leaving the function, so the foundation is still
            // finished and restarted below. GTEST_SKIP would return from here and miss both steps.
            ADD_FAILURE() << "GDI+ is not available";
        }
        // Finished inside the block so that the units end while the counting functions are still
        // installed; the start below then runs without them.
        FinishFoundation();
    }
    StartFoundation();
}

}  // namespace fading_tests
