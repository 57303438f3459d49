// The skinned gauge: value clamping, the filled rectangle and image in the
// recording skin's configuration, the caption's percent, the owner's
// painting, the default look, descriptions that point outside their
// picture, and the frame animation of the filled part.
#include "platform/controls/forms.h"
#include "platform/graphics/colors.h"
#include "skin/skinctrls.h"
#include "skin/sputils.h"
#include "tests/skin/skin_test_util.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <memory>

using namespace skintest;

namespace skingauge {

// A gauge that counts its repaint requests.
class CountingGauge : public TspSkinGauge {
public:
    explicit CountingGauge(TComponent* owner) : TspSkinGauge(owner) {}
    // The counter works because Invalidate is virtual: requests made inside TspSkinGauge arrive
    // here first and are then passed on.
    void Invalidate() override {
        ++invalidations;
        TspSkinGauge::Invalidate();
    }
    // Grows over the gauge's whole life, setup calls included, so a test sets it to 0 before the
    // step it measures.
    int invalidations = 0;
};

}  // namespace skingauge

using namespace skingauge;

class SkinGauge : public ::testing::Test {
protected:
    // The form gets its window handle before any gauge is placed on it, and the skin is loaded
    // before any gauge is attached to the container. The assertion at the end keeps a test from
    // running on a skin that failed to load.
    void SetUp() override {
        owner = std::make_unique<TComponent>(nullptr);
        form.reset(TCustomForm::Make<TForm>(nullptr));
        form->SetBounds(0, 0, 320, 320);
        form->HandleNeeded();
        stored = RecordingSkin();
        // The owner component destroys the container, so the fixture keeps only a plain pointer to
        // it.
        data = new TspSkinData(owner.get());
        data->LoadStoredSkin(stored.get());
        ASSERT_FALSE(data->Empty);
    }

    // A gauge of the recording window: 19 x 193, range 0 .. 32512.
    CountingGauge* RecordingGauge() {
        // Owned by the fixture's owner component; tests must not delete it.
        auto* g = new CountingGauge(owner.get());
        g->SetParent(form.get());
        g->SetBounds(10, 10, 19, 193);
        g->SetMaxValue(32512);
        g->SetSkinData(data);
        return g;
    }

    // Members are destroyed in reverse order, so the owner goes first and takes its gauges and the
    // container along while the form, the gauges' parent, still exists. Changing the order of form
    // and owner would reverse that.
    std::unique_ptr<TForm> form;
    std::unique_ptr<TComponent> owner;
    std::unique_ptr<TspCompressedStoredSkin> stored;
    TspSkinData* data = nullptr;
};

TEST_F(SkinGauge, NewGaugeDefaults) {
    TspSkinGauge g(nullptr);
    EXPECT_EQ(g.Width(), 100);
    EXPECT_EQ(g.Height(), 20);
    EXPECT_EQ(g.SkinDataName(), L"gauge");
    EXPECT_FALSE(g.Vertical());
    EXPECT_EQ(g.MinValue(), 0);
    EXPECT_EQ(g.MaxValue(), 100);
    EXPECT_EQ(g.Value(), 50);
    EXPECT_EQ(g.ProgressAnimationPause(), 1000);
    // A negative pause is ignored, not clamped to 0: the old value of 1000 stays.
    g.SetProgressAnimationPause(-5);
    EXPECT_EQ(g.ProgressAnimationPause(), 1000);
    EXPECT_TRUE(g.UseSkinSize);
    EXPECT_EQ(g.TextAlphaBlendValue(), 200);
}

TEST_F(SkinGauge, SetValueClampsAndRepaintsOnlyOnChange) {
    CountingGauge* g = RecordingGauge();
    struct Case {
        int set;
        int stored;
        bool repaints;
    } cases[] = {{40000, 32512, true}, {32512, 32512, false}, {-1, 0, true}, {0, 0, false}, {16256, 16256, true}};
    // The cases build on each other, as each starts from the value the one before left. 40000 is
    // cut to 32512, so setting 32512 next changes nothing and must not repaint; -1 becomes 0, so 0
    // after it is no change either.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        g->invalidations = 0;
        g->SetValue(c.set);
        EXPECT_EQ(g->Value(), c.stored);
        // Only whether a repaint was asked for is compared, so a change may cause more than one
        // request.
        EXPECT_EQ(g->invalidations > 0, c.repaints);
    }
}

TEST_F(SkinGauge, RangeChangesMoveTheValue) {
    CountingGauge* g = RecordingGauge();
    g->SetValue(100);
    // The value 100 is now below the minimum and is raised to it. The maximum set next is lower
    // than this minimum, and the value follows the maximum down to 300.
    g->SetMinValue(500);
    EXPECT_EQ(g->Value(), 500);
    g->SetMaxValue(300);
    EXPECT_EQ(g->Value(), 300);
}

TEST_F(SkinGauge, RecordingConfigurationFillsFromTheBottom) {
    CountingGauge* g = RecordingGauge();
    g->SetValue(16256);
    Painted(g);
    // The description's "vertical" 1 made it vertical.
    EXPECT_TRUE(g->Vertical());
    EXPECT_TRUE(SameRect(g->ProgressArea, {0, 0, 19, 193}));
    EXPECT_TRUE(SameRect(g->NewProgressArea, {0, 0, 19, 193}));
    // Half of 193 rows is 96.5, which is cut to 96, and a vertical gauge fills from the bottom:
    // 193 - 96 gives the top edge 97.
    EXPECT_TRUE(SameRect(g->CalcProgressRect(g->NewProgressArea), {0, 97, 19, 193}));
    EXPECT_FALSE(g->ProgressStretch);

    auto image = Painted(g);
    TBitmap* picture = g->Picture;
    ASSERT_NE(picture, nullptr);
    // Rows 97 .. 192 show the lower 96 rows of the filled image (tiled,
    // not stretched); rows above show the background.
    for (int y : {97, 98, 120, 150, 192}) {
        SCOPED_TRACE(y);
        // The filled image lies 19 pixels to the right of the background in the same picture, so
        // column 9 of the gauge is compared with column 28. The row is the same in both, which
        // would not hold if the image were stretched into the 96 rows.
        EXPECT_EQ(PixelOf(image.get(), 9, y), PixelOf(picture, 19 + 9, y));
    }
    for (int y : {10, 60, 96}) {
        // Row 96 is the last background row and 97 the first filled one, so the two loops meet
        // exactly at the edge.
        SCOPED_TRACE(y);
        EXPECT_EQ(PixelOf(image.get(), 9, y), PixelOf(picture, 9, y));
    }
}

TEST_F(SkinGauge, FilledRectangleAndPercent) {
    // A horizontal fill cuts the width: 100 x 1 / 3 is 33. A vertical one moves the top edge down:
    // 0 in the range -10 to 10 is half, so the top is 10 of 20. A range of no length counts as
    // nothing filled and avoids a division by 0. The range from INT_MIN to INT_MAX has a span of
    // 4294967295, which does not fit an int, so the calculation has to be done in a wider type.
    struct Case {
        int min, max, value;
        bool vertical;
        TRect expected;
        const wchar_t* caption;
    } cases[] = {
        {0, 3, 1, false, {0, 0, 33, 20}, L"33%"},
        {0, 3, 3, true, {0, 0, 100, 20}, L"100%"},
        {5, 5, 5, false, {0, 0, 0, 20}, L"0%"},
        {5, 5, 5, true, {0, 20, 100, 20}, L"0%"},
        {-10, 10, 0, true, {0, 10, 100, 20}, L"50%"},
        {INT_MIN, INT_MAX, INT_MAX, false, {0, 0, 100, 20}, L"100%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testsupport::Narrow(c.caption));
        TspSkinGauge g(nullptr);
        g.SetMaxValue(c.max);
        g.SetMinValue(c.min);
        // The value is set after the range, because setting it earlier would clamp it to the
        // default range of 0 to 100.
        g.SetValue(c.value);
        g.SetVertical(c.vertical);
        g.SetShowPercent(true);
        EXPECT_TRUE(SameRect(g.CalcProgressRect({0, 0, 100, 20}), c.expected));
        EXPECT_EQ(g.CaptionText(), c.caption);
    }
    // A new gauge stands at 50 in the range 0 to 100, which gives the 50% below. The percent is
    // put after the text with nothing between them, so the blank comes from the text itself.
    TspSkinGauge g(nullptr);
    g.SetProgressText(L"In ");
    g.SetShowProgressText(true);
    EXPECT_EQ(g.CaptionText(), L"In ");
    g.SetShowPercent(true);
    EXPECT_EQ(g.CaptionText(), L"In 50%");
}

TEST_F(SkinGauge, OwnerPaintingReplacesFilledImageAndCaption) {
    CountingGauge* g = RecordingGauge();
    g->SetValue(16256);
    g->SetShowPercent(true);
    int calls = 0;
    TRect area{}, filled{};
    g->OnGaugePaint = [&](TCanvas*, const TRect& a, const TRect& p) {
        ++calls;
        area = a;
        filled = p;
    };
    auto image = Painted(g);
    // The number of paints is not fixed, so at least one call is asked for. The rectangles kept
    // are those of the last call.
    EXPECT_GE(calls, 1);
    EXPECT_TRUE(SameRect(area, {0, 0, 19, 193}));
    EXPECT_TRUE(SameRect(filled, {0, 97, 19, 193}));
    // Every probed pixel is the background's, the caption's middle included.
    for (int y : {50, 96, 97, 150, 192}) {
        SCOPED_TRACE(y);
        // Rows 97, 150 and 192 lie inside the filled rectangle, so they would show the filled
        // image if the gauge still drew it itself.
        EXPECT_EQ(PixelOf(image.get(), 9, y), PixelOf(g->Picture, 9, y));
    }
}

TEST_F(SkinGauge, CaptionIsDrawnInTheMiddle) {
    CountingGauge* g = RecordingGauge();
    // At 0 nothing is filled, so the two pictures can differ only by the caption "0%".
    g->SetValue(0);
    auto plain = Painted(g);
    g->SetShowPercent(true);
    auto captioned = Painted(g);
    // The white caption changes pixels around the middle only.
    int changed = 0;
    for (int y = 0; y < 193; ++y)
        for (int x = 0; x < 19; ++x)
            if (PixelOf(plain.get(), x, y) != PixelOf(captioned.get(), x, y)) {
                ++changed;
                // The middle row of 193 is 96; the limits leave about 36 rows above and below it
                // for the text.
                EXPECT_GT(y, 60);
                EXPECT_LT(y, 133);
            }
    // Without this the test would pass if no caption were drawn, because the checks in the loop
    // run only for pixels that differ.
    EXPECT_GT(changed, 0);
}

TEST_F(SkinGauge, DefaultLookWithoutDescription) {
    auto* g = new TspSkinGauge(owner.get());
    g->SetParent(form.get());
    g->SetBounds(0, 0, 100, 20);
    // Half of the range puts the end of the fill near column 50, so the probes at 48 and 60 lie on
    // either side of it.
    g->SetValue(50);
    auto image = Painted(g);
    const COLORREF fill = RGB(0, 178, 19);
    EXPECT_EQ(PixelOf(image.get(), 10, 10), fill);
    EXPECT_EQ(PixelOf(image.get(), 48, 10), fill);
    EXPECT_EQ(PixelOf(image.get(), 60, 10), static_cast<COLORREF>(ColorToRGB(clWindow)) & 0xFFFFFF);
    // Column 0 belongs to the frame, which is drawn even beside the filled part. ColorToRGB turns
    // the system colour into real components before the comparison.
    EXPECT_EQ(PixelOf(image.get(), 0, 10), static_cast<COLORREF>(ColorToRGB(clBtnShadow)) & 0xFFFFFF);
}

// Descriptions whose picture index or rectangles point outside the picture
// paint without reading outside it.
TEST_F(SkinGauge, DescriptionsOutsideThePicture) {
    struct Case {
        const char* name;
        int pictureIndex;
        TRect progressRect;
        TRect expectedRect;
    } cases[] = {
        {"no picture", 7, {19, 0, 38, 193}, {0, 0, 0, 0}},
        {"rectangle past the picture", 0, {120, 100, 500, 900}, {120, 100, 138, 193}},
        {"rectangle wholly outside", 0, {400, 400, 420, 500}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A container of its own, filled by hand, so the recording skin's gauge description plays
        // no part.
        TspSkinData own(nullptr);
        own.Empty = false;
        // The only picture, so index 0 is valid and 7 is not. Its size of 138 x 193 is the limit
        // for the rectangles: 120,100,500,900 is cut to 120,100,138,193, and 400,400,420,500 has
        // no part inside and becomes empty.
        own.ActivePictures->Add(MakeBitmap(138, 193, pf24bit, [](int, int) { return Argb(0, 40, 40, 40); }).release());
        // The name must equal the gauge's SkinDataName, "gauge" by default, or the gauge would not
        // find this description.
        auto* d = new TspDataSkinGaugeControl(L"gauge");
        d->PictureIndex = c.pictureIndex;
        // A mask index that selects no picture either.
        d->MaskPictureIndex = c.pictureIndex == 0 ? -1 : c.pictureIndex;
        d->SkinRect = {0, 0, 19, 193};
        d->ProgressArea = {0, 0, 19, 193};
        d->ProgressRect = c.progressRect;
        d->Vertical = true;
        own.ControlList->Add(d);
        TspSkinGauge g(nullptr);
        g.SetParent(form.get());
        g.SetBounds(0, 0, 19, 193);
        g.SetSkinData(&own);
        g.SetValue(100);
        Painted(&g);
        EXPECT_TRUE(SameRect(g.ProgressRect, c.expectedRect));
        // An index without a picture leaves Picture null, and painting has to cope with that. A
        // bad rectangle with a good index still keeps the picture.
        EXPECT_EQ(g.Picture == nullptr, c.pictureIndex != 0);
        EXPECT_FALSE(g.HasSkinRegion());
        // The gauge is detached before it and the local container go out of scope at the end of
        // this pass.
        g.SetSkinData(nullptr);
    }
}

TEST_F(SkinGauge, AnimationStepsThroughItsFrames) {
    TspSkinData own(nullptr);
    own.Empty = false;
    own.ActivePictures->Add(MakeBitmap(100, 40, pf24bit, [](int x, int) { return Argb(0, x, 0, 0); }).release());
    auto* d = new TspDataSkinGaugeControl(L"gauge");
    d->PictureIndex = 0;
    d->SkinRect = {0, 0, 20, 10};
    d->ProgressArea = {0, 0, 20, 10};
    d->ProgressRect = {0, 10, 20, 20};
    // The strip is 60 wide and holds three frames side by side, so each frame is 20 wide, the
    // width of the gauge.
    d->ProgressAnimationSkinRect = {0, 20, 60, 30};
    d->ProgressAnimationCountFrames = 3;
    d->ProgressAnimationTimerInterval = 10;
    own.ControlList->Add(d);
    TspSkinGauge g(nullptr);
    g.SetParent(form.get());
    g.SetSkinData(&own);
    // The default pause of 1000 would make the wait for a full round long, so it is cut to the
    // length of a frame.
    g.SetProgressAnimationPause(10);
    // Without a description nothing starts.
    TspSkinGauge bare(nullptr);
    bare.StartProgressAnimation();
    EXPECT_FALSE(bare.ProgressAnimationRunning());

    g.StartProgressAnimation();
    ASSERT_TRUE(g.ProgressAnimationRunning());
    EXPECT_EQ(g.ProgressAnimationFrame(), 0);
    // Up to the last frame, then back to 0 through the pause.
    int highest = 0;
    bool wrapped = false;
    // The frames advance by timer, so messages have to be pumped while waiting. The frame number
    // runs from 0 to 3: 0 is the state at the start and in the pause, and 1 to 3 are the three
    // frames.
    EXPECT_TRUE(testsupport::PumpUntil([&] {
        const int frame = g.ProgressAnimationFrame();
        // A number lower than the highest seen means that the animation has started over. Both
        // conditions are needed at the end: if a poll misses frame 3 in one round, the wait goes
        // on into the next.
        if (frame < highest) wrapped = true;
        highest = std::max(highest, frame);
        return wrapped && highest == 3;
    }, 20000));
    // A skin change keeps it running.
    g.ApplySkinData();
    EXPECT_TRUE(g.ProgressAnimationRunning());
    g.StopProgressAnimation();
    EXPECT_FALSE(g.ProgressAnimationRunning());
    // Stopping also goes back to frame 0, so a later start does not begin in the middle of the
    // strip.
    EXPECT_EQ(g.ProgressAnimationFrame(), 0);
    g.SetSkinData(nullptr);
}
