// The skinned track bar without the focus: value clamping and events, the
// thumb geometry in the recording skin's configuration, the value of an
// offset, clicks and drags sent as messages, keys, the active track image,
// the default look and descriptions that point outside their picture.
#include "platform/controls/forms.h"
#include "platform/controls/messages.h"
#include "platform/graphics/colors.h"
#include "skin/skinctrls.h"
#include "skin/sputils.h"
#include "tests/skin/skin_test_util.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <memory>

using namespace skintest;

namespace skintrackbar {

// A track bar that counts its events.
class CountingTrackBar : public TspSkinTrackBar {
public:
    // The handlers capture this, so the object has to stay where it was built; a copy would count
    // in the original.
    explicit CountingTrackBar(TComponent* owner) : TspSkinTrackBar(owner) {
        OnChange = [this](TObject*) { ++changes; };
        OnLastChange = [this](TObject*) { ++lastChanges; };
        OnStartDragButton = [this](TObject*) { ++dragStarts; };
    }
    int changes = 0;
    int lastChanges = 0;
    int dragStarts = 0;
};

// System colours such as clBtnFace are resolved to what the machine uses now, so the expected
// pixels follow its colour scheme. The mask leaves the three colour bytes.
COLORREF SystemRgb(TColor color) { return static_cast<COLORREF>(ColorToRGB(color)) & 0xFFFFFF; }

// SendMessageW returns after the control has handled the message, so a test can check the result
// on the next line. The release passes no MK_LBUTTON because the button is up by then.
void Press(TWinControl* c, int x, int y) { SendMessageW(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(x, y)); }
void MoveTo(TWinControl* c, int x, int y) { SendMessageW(c->Handle(), WM_MOUSEMOVE, MK_LBUTTON, At(x, y)); }
void Release(TWinControl* c, int x, int y) { SendMessageW(c->Handle(), WM_LBUTTONUP, 0, At(x, y)); }

}  // namespace skintrackbar

using namespace skintrackbar;

class SkinTrackBar : public ::testing::Test {
protected:
    void SetUp() override {
        owner = std::make_unique<TComponent>(nullptr);
        form.reset(TCustomForm::Make<TForm>(nullptr));
        form->SetBounds(0, 0, 320, 320);
        form->HandleNeeded();
        stored = RecordingSkin();
        recording = new TspSkinData(owner.get());
        recording->LoadStoredSkin(stored.get());
        ASSERT_FALSE(recording->Empty);
        // Picture 0: the track red (x < 20), the active track green
        // (20 .. 39), the thumb blue (40 .. 59).
        made = new TspSkinData(owner.get());
        // This container is filled by hand and not by LoadStoredSkin, so the flag has to be
        // cleared by hand too.
        made->Empty = false;
        made->ActivePictures->Add(MakeBitmap(60, 100, pf24bit, [](int x, int) {
                                      return x < 20 ? RgbPixel(255, 0, 0) : x < 40 ? RgbPixel(0, 255, 0) : RgbPixel(0, 0, 255);
                                  }).release());
    }

    static std::uint32_t RgbPixel(int r, int g, int b) { return Argb(255, r, g, b); }

    // The recording window's bar: 18 x 193, 0 .. 65535, value 50.
    CountingTrackBar* RecordingBar() {
        auto* t = new CountingTrackBar(owner.get());
        t->SetParent(form.get());
        t->SetSkinDataName(L"trackbar");
        t->SetBounds(10, 10, 18, 193);
        t->SetMaxValue(65535);
        t->SetValue(50);
        t->JumpWhenClick = true;
        t->SetSkinData(recording);
        // Changes made while setting up are not the test's concern; counting starts here.
        t->changes = 0;
        return t;
    }

    // A description "made" of the made picture (fixed size 20 x 100 when
    // vertical, 100 x 20 when not).
    TspDataSkinTrackBarControl* Describe(bool vertical) {
        auto* d = new TspDataSkinTrackBarControl(L"made");
        d->PictureIndex = 0;
        if (vertical) {
            // Each rectangle picks one colour of the picture, so a painted pixel tells which part
            // drew it: red for the track, green for the active track, blue for the thumb.
            d->SkinRect = {0, 0, 20, 100};
            d->TrackArea = {0, 0, 20, 100};
            d->ActiveSkinRect = {20, 0, 40, 100};
            d->ButtonRect = {40, 0, 60, 10};
        } else {
            d->SkinRect = {0, 0, 20, 20};
            d->RightTopPoint = {10, 0};
            d->LeftTopPoint = {5, 0};
            d->TrackArea = {0, 0, 20, 20};
            d->ActiveSkinRect = {20, 0, 40, 20};
            d->ButtonRect = {40, 0, 50, 20};
        }
        d->Vertical = vertical;
        made->ControlList->Add(d);
        return d;
    }

    CountingTrackBar* MadeBar(TRect bounds) {
        auto* t = new CountingTrackBar(owner.get());
        t->SetParent(form.get());
        t->SetSkinDataName(L"made");
        t->SetBounds(bounds.left, bounds.top, RectWidth(bounds), RectHeight(bounds));
        t->SetSkinData(made);
        return t;
    }

    // Members are destroyed in reverse order: stored first, then owner with the containers and
    // bars it still owns, and form last. The bars therefore have a living parent window when they
    // go; keep form declared before owner.
    std::unique_ptr<TForm> form;
    std::unique_ptr<TComponent> owner;
    std::unique_ptr<TspCompressedStoredSkin> stored;
    TspSkinData* recording = nullptr;
    TspSkinData* made = nullptr;
};

TEST_F(SkinTrackBar, NewTrackBarDefaults) {
    TspSkinTrackBar t(nullptr);
    EXPECT_EQ(t.Width(), 100);
    EXPECT_EQ(t.Height(), 20);
    EXPECT_EQ(t.SkinDataName(), L"htrackbar");
    EXPECT_EQ(t.MinValue(), 0);
    EXPECT_EQ(t.MaxValue(), 100);
    EXPECT_EQ(t.Value(), 50);
    EXPECT_FALSE(t.Vertical());
    EXPECT_FALSE(t.JumpWhenClick);
    EXPECT_TRUE(t.MouseSupport);
    EXPECT_FALSE(t.CanFocused());
    EXPECT_FALSE(t.TabStop());
    t.SetCanFocused(true);
    EXPECT_TRUE(t.TabStop());
}

// Each case starts from the value the one before it left: 50 is already the default, 2000 is cut
// to 1000 and fires once, and setting 1000 again fires nothing.
TEST_F(SkinTrackBar, SetValueClampsAndFiresOnlyOnChange) {
    CountingTrackBar t(nullptr);
    t.SetMaxValue(1000);
    struct Case {
        int set;
        int stored;
        int changes;
    } cases[] = {{50, 50, 0}, {2000, 1000, 1}, {1000, 1000, 0}, {-7, 0, 1}, {0, 0, 0}, {500, 500, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        t.changes = 0;
        t.SetValue(c.set);
        EXPECT_EQ(t.Value(), c.stored);
        EXPECT_EQ(t.changes, c.changes);
        EXPECT_EQ(t.lastChanges, 0);
    }
    // A new range moves the value without an event.
    t.changes = 0;
    t.SetMinValue(700);
    EXPECT_EQ(t.Value(), 700);
    // The new maximum 600 lies below the minimum 700. The limit set last decides, so the value
    // drops to 600.
    t.SetMaxValue(600);
    EXPECT_EQ(t.Value(), 600);
    EXPECT_EQ(t.changes, 0);
}

TEST_F(SkinTrackBar, RecordingConfigurationPlacesTheThumbAtTheBottom) {
    CountingTrackBar* t = RecordingBar();
    auto image = Painted(t);
    // RecordingBar sets no orientation; the vertical one comes from the skin's description.
    EXPECT_TRUE(t->Vertical());
    EXPECT_EQ(t->Width(), 18);
    EXPECT_EQ(t->Height(), 193);
    EXPECT_TRUE(SameRect(t->TrackArea, {0, 0, 18, 48}));
    EXPECT_TRUE(SameRect(t->NewTrackArea, {0, 0, 18, 192}));
    // The track runs between the two extreme positions of the thumb's centre. The thumb is 23 rows
    // high, half of which is 11: 0 + 11 = 11 and 192 - 11 = 181, which leaves 170 pixels of
    // travel.
    EXPECT_EQ(t->TrackStart, 11);
    EXPECT_EQ(t->TrackEnd, 181);
    // Value 50 of 65535 is about 0.13 of a pixel on that travel, which rounds to 0.
    EXPECT_EQ(t->ThumbOffset, 0);
    EXPECT_TRUE(SameRect(t->ThumbRect, {0, 170, 18, 193}));
    // The thumb image stands there: its grip line is row 11 of the thumb.
    TBitmap* picture = t->Picture;
    ASSERT_NE(picture, nullptr);
    for (int y : {170, 181, 192}) {
        SCOPED_TRACE(y);
        // The thumb's image starts at column 119 of the skin picture; the rows tested are its
        // first, middle and last.
        EXPECT_EQ(PixelOf(image.get(), 9, y), PixelOf(picture, 119 + 9, y - 170));
    }
    EXPECT_NE(PixelOf(image.get(), 9, 100), PixelOf(picture, 119 + 9, 11));
}

TEST_F(SkinTrackBar, ClickJumpsToTheClickedValue) {
    CountingTrackBar* t = RecordingBar();
    Painted(t);
    // The click lands on the track above the thumb. One pixel is worth 65535 / 170 = 385.5, and 82
    // * 385.5 is exactly 31611.
    Press(t, 9, 100);
    Release(t, 9, 100);
    // Offset 193 - 100 - 11 = 82 of 170.
    EXPECT_EQ(t->Value(), 31611);
    EXPECT_EQ(t->changes, 1);
    EXPECT_EQ(t->lastChanges, 0);
    EXPECT_EQ(t->dragStarts, 0);

    // Without JumpWhenClick or MouseSupport a click moves nothing.
    t->JumpWhenClick = false;
    // Row 20 would give offset 193 - 20 - 11 = 162 and the value 62451, so a jump could not go
    // unnoticed.
    Press(t, 9, 20);
    Release(t, 9, 20);
    t->JumpWhenClick = true;
    t->MouseSupport = false;
    Press(t, 9, 20);
    Release(t, 9, 20);
    EXPECT_EQ(t->Value(), 31611);
    EXPECT_EQ(t->changes, 1);
}

TEST_F(SkinTrackBar, DraggingIsLimitedToTheTrack) {
    CountingTrackBar* t = RecordingBar();
    Painted(t);
    Press(t, 9, 180);  // on the thumb
    EXPECT_TRUE(t->Dragging());
    EXPECT_EQ(t->dragStarts, 1);
    struct Step {
        int y;
        int value;
    } steps[] = {
        {95, 32768},    // offset 85: 32767.5, the half to even
        {-60, 65535},   // beyond the track's end
        {400, 0},       // beyond its start
        {180, 0},       // back at the start
    };
    // A drag counts from the point of the press, not from the bar's end: row 95 is 180 - 95 = 85
    // pixels up from offset 0, where a click on that row would give 193 - 95 - 11 = 87. Row -60
    // asks for 240 and is held at 170; row 400 asks for -220 and is held at 0.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.y);
        MoveTo(t, 9, s.y);
        EXPECT_EQ(t->Value(), s.value);
    }
    EXPECT_EQ(t->lastChanges, 0);
    Release(t, 9, 180);
    EXPECT_FALSE(t->Dragging());
    EXPECT_EQ(t->lastChanges, 1);
    // The release ended the drag; no jump followed it.
    EXPECT_EQ(t->Value(), 0);
}

// The value is the minimum plus the offset's share of the range: offset 1 of 2 in 0 .. 7 gives
// 3.5, rounded to 4. In the last case the range is 4294967295, more than an int holds, so the
// difference of the limits has to be taken in a wider type.
TEST_F(SkinTrackBar, ValueFromOffsetRoundsHalvesToEven) {
    TspSkinTrackBar t(nullptr);
    struct Case {
        int min, max, start, end, offset, value;
    } cases[] = {
        {0, 5, 0, 2, 1, 2},        // 2.5 -> 2
        {0, 7, 0, 2, 1, 4},        // 3.5 -> 4
        {0, 65535, 11, 181, 82, 31611},
        {0, 100, 10, 10, 5, 0},    // no track length: the minimum
        {0, 100, 10, 4, 5, 0},
        {-10, 10, 0, 20, -5, -10},  // limited to 0 .. 1
        {-10, 10, 0, 20, 50, 10},
        {INT_MIN, INT_MAX, 0, 2, 2, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        // Opening the minimum first keeps the new maximum from falling below the minimum left by
        // the previous case; the real minimum follows last.
        t.SetMinValue(INT_MIN);
        t.SetMaxValue(c.max);
        t.SetMinValue(c.min);
        t.TrackStart = c.start;
        t.TrackEnd = c.end;
        EXPECT_EQ(t.ValueFromOffset(c.offset), c.value);
    }
}

// The area passed in is the bar less 2 pixels on each side. For 100 x 20 it spans columns 2 .. 98,
// and a thumb 8 wide leaves its centre 6 .. 94, or 88 pixels. Value 50 of 100 is 44 of them, so
// the centre is at 50 and the thumb at 46 .. 54.
TEST_F(SkinTrackBar, ThumbRectangleWithoutAnElement) {
    TspSkinTrackBar t(nullptr);
    struct Case {
        bool vertical;
        int width, height, min, max, value;
        TRect thumb;
    } cases[] = {
        // Horizontal 100 x 20: thumb 8 x 16, track 6 .. 94.
        {false, 100, 20, 0, 100, 50, {46, 2, 54, 18}},
        {false, 100, 20, 0, 100, 0, {2, 2, 10, 18}},
        {false, 100, 20, 0, 100, 100, {90, 2, 98, 18}},
        // Equal limits: the minimum's place.
        {false, 100, 20, 5, 5, 5, {2, 2, 10, 18}},
        // Vertical 20 x 100: thumb 16 x 8, the minimum at the bottom.
        {true, 20, 100, 0, 100, 0, {2, 90, 18, 98}},
        {true, 20, 100, 0, 100, 100, {2, 2, 18, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        t.SetVertical(c.vertical);
        t.SetBounds(0, 0, c.width, c.height);
        t.SetMinValue(INT_MIN);
        t.SetMaxValue(c.max);
        t.SetMinValue(c.min);
        // The value comes after the limits because SetValue clamps to those in force: 100 set
        // while they were still 5 and 5 would be stored as 5.
        t.SetValue(c.value);
        const TRect r = t.CalcThumbRect({2, 2, c.width - 2, c.height - 2});
        EXPECT_TRUE(SameRect(r, c.thumb)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST_F(SkinTrackBar, ArrowKeysStepOnlyAFocusableBar) {
    CountingTrackBar* t = RecordingBar();
    struct Case {
        bool canFocused;
        WORD key;
        int delta;
    } cases[] = {
        {false, VK_UP, 0}, {false, VK_LEFT, 0}, {true, VK_UP, 1},     {true, VK_RIGHT, 1},
        {true, VK_DOWN, -1}, {true, VK_LEFT, -1}, {true, VK_HOME, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        t->SetCanFocused(c.canFocused);
        // The value carries over from case to case, 50, 51, 52, 51, 50, far enough from both
        // limits that no step is cut short.
        const int before = t->Value();
        t->lastChanges = 0;
        SendMessageW(t->Handle(), WM_KEYDOWN, c.key, 0);
        EXPECT_EQ(t->Value(), before + c.delta);
        EXPECT_EQ(t->lastChanges, c.delta != 0 ? 1 : 0);
        // The arrows are the bar's own keys, not the dialog's.
        const bool arrow = c.key != VK_HOME;
        // The answer does not depend on CanFocused: the first two cases expect a yes although the
        // key moves nothing.
        EXPECT_EQ(t->Perform(CM_WANTSPECIALKEY, c.key) != 0, arrow);
    }
    // A step at the end of the range changes nothing but still ends a step.
    t->SetCanFocused(true);
    t->SetValue(65535);
    t->changes = t->lastChanges = 0;
    SendMessageW(t->Handle(), WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(t->Value(), 65535);
    EXPECT_EQ(t->changes, 0);
    EXPECT_EQ(t->lastChanges, 1);
}

TEST_F(SkinTrackBar, WheelWithoutFocusChangesNothing) {
    CountingTrackBar* t = RecordingBar();
    for (bool canFocused : {false, true}) {
        // Being able to take the focus is not enough; the bar doesn't have it in either turn, so
        // one notch of the wheel must leave the value alone.
        t->SetCanFocused(canFocused);
        SendMessageW(t->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), At(15, 15));
        EXPECT_EQ(t->Value(), 50);
        EXPECT_EQ(t->lastChanges, 0);
    }
}

// The minimum is at the bottom of a vertical bar and at the left of a horizontal one, so green is
// expected below or left of the thumb. A thumb 10 long on a track of 100 has its centre between 5
// and 95; value 50 puts it at 5 + 45 = 50.
TEST_F(SkinTrackBar, ActiveTrackCoversTheMinimumsSide) {
    struct Case {
        bool vertical;
        TRect bounds;
        int value;
        // A probe on the active side, one on the other, one on the thumb.
        TPoint active, plain, thumb;
    } cases[] = {
        // 20 x 100, thumb 20 x 10 at rows 45 .. 54, centre row 50.
        {true, {0, 0, 20, 100}, 50, {2, 60}, {2, 40}, {10, 50}},
        {true, {0, 0, 20, 100}, 50, {2, 99}, {2, 44}, {10, 45}},
        // 100 x 20, thumb 10 x 20 at columns 45 .. 54, centre column 50.
        {false, {0, 0, 100, 20}, 50, {40, 10}, {60, 10}, {50, 10}},
        {false, {0, 0, 100, 20}, 50, {0, 2}, {99, 2}, {45, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vertical);
        // The bar finds its description by the name "made", so the one from the previous case has
        // to go before the next is added.
        made->ControlList->Clear();
        Describe(c.vertical);
        CountingTrackBar* t = MadeBar(c.bounds);
        t->SetValue(c.value);
        ASSERT_EQ(t->Width(), RectWidth(c.bounds));
        ASSERT_EQ(t->Height(), RectHeight(c.bounds));
        auto image = Painted(t);
        EXPECT_EQ(PixelOf(image.get(), c.active.x, c.active.y), RGB(0, 255, 0));
        EXPECT_EQ(PixelOf(image.get(), c.plain.x, c.plain.y), RGB(255, 0, 0));
        EXPECT_EQ(PixelOf(image.get(), c.thumb.x, c.thumb.y), RGB(0, 0, 255));
        delete t;
    }
}

TEST_F(SkinTrackBar, TrackNoLongerThanTheThumbGivesTheMinimum) {
    TspDataSkinTrackBarControl* d = Describe(true);
    // The track is 10 rows, 40 .. 50, and half the thumb is 5, so start and end both fall on the
    // same offset and there is no length to divide by.
    d->TrackArea = {0, 40, 20, 50};  // as long as the thumb
    CountingTrackBar* t = MadeBar({0, 0, 20, 100});
    // A value away from the minimum, so that the first move visibly has to bring it to 0.
    t->SetValue(60);
    Painted(t);
    EXPECT_EQ(t->TrackStart, t->TrackEnd);
    Press(t, 10, t->ThumbRect.top + 2);
    ASSERT_TRUE(t->Dragging());
    for (int y : {-100, 0, 30, 45, 60, 200}) {
        SCOPED_TRACE(y);
        MoveTo(t, 10, y);
        EXPECT_EQ(t->Value(), 0);
    }
    Release(t, 10, 0);
}

// A rectangle is cut to the 60 x 100 picture before use: {50, 95, 80, 120} becomes {50, 95, 60,
// 100}. With no overlap, or no picture at all, it becomes empty, and painting still has to get
// through.
TEST_F(SkinTrackBar, DescriptionsOutsideTheirPictureReadNothingOutside) {
    struct Case {
        int pictureIndex;
        TRect button;
        TRect expected;
    } cases[] = {
        {7, {40, 0, 60, 10}, {0, 0, 0, 0}},       // no such picture
        {-1, {40, 0, 60, 10}, {0, 0, 0, 0}},
        {0, {50, 95, 80, 120}, {50, 95, 60, 100}},  // runs past the picture
        {0, {70, 0, 90, 10}, {0, 0, 0, 0}},       // wholly outside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pictureIndex);
        made->ControlList->Clear();
        TspDataSkinTrackBarControl* d = Describe(true);
        d->PictureIndex = c.pictureIndex;
        d->ButtonRect = c.button;
        // The mask gets the same bad index, so the bar must also do without a window region.
        if (c.pictureIndex != 0) d->MaskPictureIndex = c.pictureIndex;
        CountingTrackBar* t = MadeBar({0, 0, 20, 100});
        Painted(t);
        EXPECT_TRUE(SameRect(t->ButtonRect, c.expected));
        EXPECT_TRUE(SameRect(t->ActiveButtonRect, c.expected));
        if (c.pictureIndex != 0) {
            EXPECT_EQ(t->Picture, nullptr);
            EXPECT_FALSE(t->HasSkinRegion());
        }
        delete t;
    }
}

TEST_F(SkinTrackBar, DefaultLookShowsTheDragInItsThumb) {
    CountingTrackBar t(nullptr);
    t.SetParent(form.get());
    t.SetBounds(0, 0, 100, 20);
    auto image = Painted(&t);
    // Value 50 of 0 .. 100: the thumb at (46, 2, 54, 18).
    EXPECT_EQ(PixelOf(image.get(), 50, 10), SystemRgb(clBtnFace));
    EXPECT_EQ(PixelOf(image.get(), 46, 10), SystemRgb(clBtnShadow));
    // The groove's frame.
    EXPECT_EQ(PixelOf(image.get(), 20, 9), SystemRgb(clBtnShadow));
    Press(&t, 50, 10);
    ASSERT_TRUE(t.Dragging());
    // The first image is a snapshot from before the press, so the pressed look needs a new one.
    image = Painted(&t);
    // The pressed thumb has fixed colours of its own in place of the system's face and shadow, so
    // these values don't go through SystemRgb.
    EXPECT_EQ(PixelOf(image.get(), 50, 10), 0xE4BCA2u);
    EXPECT_EQ(PixelOf(image.get(), 46, 10), 0xB76B3Bu);
    Release(&t, 50, 10);
    // The press and release had no move between them, yet the end of the drag is still reported.
    EXPECT_EQ(t.lastChanges, 1);
}

TEST_F(SkinTrackBar, ThumbBlendsOrKeysOutItsTransparentColour) {
    struct Case {
        const char* name;
        bool alphaBlend;
        std::uint8_t alphaValue;
        bool transparent;
        COLORREF thumb;  // at the thumb's centre
    } cases[] = {
        {"plain", false, 0, false, RGB(0, 0, 255)},
        {"opaque blend", true, 255, false, RGB(0, 0, 255)},
        // k = 1: the thumb fully towards the active track under it.
        {"clear blend", true, 0, false, RGB(0, 255, 0)},
        // A fixed transparent colour wins over the blend.
        {"keyed", true, 0, true, RGB(0, 255, 0)},
        {"keyed, no blend", false, 0, true, RGB(0, 255, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        made->ControlList->Clear();
        TspDataSkinTrackBarControl* d = Describe(true);
        d->ButtonTransparent = c.transparent;
        // The key colour is the blue of the whole thumb, so a keyed thumb disappears completely
        // and the green under it shows. It is set in each case; ButtonTransparent decides whether
        // it counts.
        d->ButtonTransparentColor = static_cast<TColor>(RGB(0, 0, 255));
        CountingTrackBar* t = MadeBar({0, 0, 20, 100});
        t->SetAlphaBlend(c.alphaBlend);
        t->SetAlphaBlendValue(c.alphaValue);
        // The steps of a paint are called by hand here: the element is loaded, the size is fitted
        // to it, and then it is drawn into a bitmap of the bar's size.
        t->LoadSkinElement();
        int w = t->Width();
        int h = t->Height();
        t->AdjustSize(w, h);
        TBitmap image;
        image.SetSize(t->Width(), t->Height());
        t->DrawSkinImage(&image);
        // Thumb rows 45 .. 54, the active track from row 50.
        EXPECT_EQ(PixelOf(&image, 10, 52), c.thumb);
        delete t;
    }
}
