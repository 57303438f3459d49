// The image slider: its layout sums, value and range rules, keys, mouse
// drags and ruler presses, ticks and transparent drawing, and the default
// bitmaps and cursors from the program's resources.
#include "audioops/imageslider.h"
#include "audioops/rxconst.h"
#include "platform/controls/forms.h"
#include "platform/graphics/resources.h"
#include "platform/controls/testseams.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(100, 100, 400, 300);
        slider = new TImageSlider(form);
        slider->SetParent(form);
        slider->SetBounds(10, 10, 150, 40);
        slider->OnChange = [this](TObject*) { changes.push_back(slider->Value()); };
        slider->OnChanged = [this](TObject*) { ++gestures; };
        form->Show();
        PumpMessages();
    }
    void TearDown() override { form->Free(); }

    // A plain left press, move and release at client points, as the
    // window's own mouse messages.
    void Press(int x, int y) { slider->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
    void Move(int x, int y) { slider->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y)); }
    void Release(int x, int y) { slider->Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
    void Key(WORD key) { slider->Perform(WM_KEYDOWN, key, 0); }
    int ThumbLeft() const { return slider->ThumbRect().left; }
    int ThumbTop() const { return slider->ThumbRect().top; }
    int ThumbCentreY() const { return (slider->ThumbRect().top + slider->ThumbRect().bottom) / 2; }

    // The preset slider of the format dialogs.
    void MakePresetSlider() {
        slider->SetMinMax(0, 2);
        slider->SetIncrement(1);
        slider->SetOptions(soShowPoints);
        changes.clear();
    }

    TForm* form = nullptr;
    TImageSlider* slider = nullptr;
    std::vector<int> changes;
    int gestures = 0;
};

TEST_F(SliderTest, DefaultsComeFromTheResourceBitmaps) {
    EXPECT_EQ(slider->MinValue(), 0);
    EXPECT_EQ(slider->MaxValue(), 100);
    EXPECT_EQ(slider->Increment(), 10);
    EXPECT_EQ(slider->Options(), soShowFocus | soShowPoints | soSmooth);
    EXPECT_TRUE(slider->TabStop());
    EXPECT_EQ(slider->UserImages(), 0u);
    struct Size { int index, width, height; };
    for (Size s : {Size{siHThumb, 40, 13}, Size{siHRuler, 10, 8}, Size{siVThumb, 26, 20}, Size{siVRuler, 8, 10}}) {
        EXPECT_EQ(slider->GetImage(s.index)->GetWidth(), s.width) << s.index;
        EXPECT_EQ(slider->GetImage(s.index)->GetHeight(), s.height) << s.index;
    }
    // 150 x 40: the ruler is 138 wide, the thumb travels 138 - 20 pixels.
    EXPECT_EQ(slider->Ruler()->GetWidth(), 138);
    EXPECT_EQ(slider->Ruler()->GetHeight(), 8);
    EXPECT_EQ(slider->RulerLength(), 118);
    // The thumb (13 high) is taller than the ruler (8): the ruler is
    // centred on it and the ticks start below the thumb.
    EXPECT_EQ(slider->ThumbRect().left, 6);
    EXPECT_EQ(slider->ThumbRect().top, 6);
    EXPECT_EQ(slider->ThumbRect().right - slider->ThumbRect().left, 20);
    EXPECT_EQ(slider->RulerOrigin().x, 6);
    EXPECT_EQ(slider->RulerOrigin().y, 6 + (13 - 8) / 2);
    EXPECT_EQ(slider->PointsRect().top, 6 + 13 + 1);
}

TEST_F(SliderTest, TheRulerTilesItsMiddleBetweenItsCaps) {
    // Every column of the built ruler is a column of the source: the caps
    // at both ends, the middle columns repeated.
    TBitmap* source = slider->ImageHRuler();
    TBitmap* ruler = slider->Ruler();
    int edge = slider->EdgeSize(), tile = source->GetWidth() - 2 * edge;
    auto column = [](TBitmap* b, int x) {
        std::vector<TColor> c;
        for (int y = 0; y < b->GetHeight(); ++y) c.push_back(b->Canvas()->Pixels(x, y));
        return c;
    };
    int w = ruler->GetWidth();
    EXPECT_EQ(column(ruler, 0), column(source, 0));
    EXPECT_EQ(column(ruler, 1), column(source, 1));
    EXPECT_EQ(column(ruler, w - 1), column(source, source->GetWidth() - 1));
    EXPECT_EQ(column(ruler, w - 2), column(source, source->GetWidth() - 2));
    for (int x = edge; x < w - edge; ++x)
        EXPECT_EQ(column(ruler, x), column(source, edge + (x - edge) % tile)) << x;
}

TEST_F(SliderTest, ValuesAndOffsetsMapBothWays) {
    struct Case { int value, offset; };
    // base 6, travel 118: offset = 6 + round(118 * v / 100), halves to even.
    for (Case c : {Case{0, 6}, Case{50, 65}, Case{25, 36}, Case{100, 124}}) {
        EXPECT_EQ(slider->ValueToOffset(c.value), c.offset) << c.value;
        EXPECT_EQ(slider->OffsetToValue(c.offset), c.value) << c.value;
    }
    // Offsets beyond the ends give the ends.
    EXPECT_EQ(slider->OffsetToValue(-50), 0);
    EXPECT_EQ(slider->OffsetToValue(500), 100);
    // Without soSmooth offsets snap to multiples of Increment.
    slider->SetOptions(soShowPoints);
    EXPECT_EQ(slider->OffsetToValue(slider->ValueToOffset(34)), 30);
    EXPECT_EQ(slider->OffsetToValue(slider->ValueToOffset(36)), 40);
}

TEST_F(SliderTest, SetValueClampsAndReportsOnlyChanges) {
    slider->SetValue(40);
    slider->SetValue(40);
    slider->SetValue(250);
    slider->SetValue(-3);
    EXPECT_EQ(changes, (std::vector<int>{40, 100, 0}));
    EXPECT_EQ(gestures, 0);  // OnChanged is for the user's gestures only
    slider->SetValue(100);
    EXPECT_EQ(ThumbLeft(), 124);
}

TEST_F(SliderTest, RangeAndIncrementRules) {
    slider->SetValue(80);
    changes.clear();
    // An inverted or empty range is ignored.
    slider->SetMinMax(50, 50);
    slider->SetMinMax(60, 10);
    EXPECT_EQ(slider->MinValue(), 0);
    EXPECT_EQ(slider->MaxValue(), 100);
    // A smaller range clamps the value (OnChange) and the increment.
    slider->SetMaxValue(6);
    EXPECT_EQ(slider->Value(), 6);
    EXPECT_EQ(slider->Increment(), 6);
    EXPECT_EQ(changes, (std::vector<int>{6}));
    try {
        slider->SetIncrement(7);
        FAIL() << "an increment beyond the range was taken";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), L"Value must be between 1 and 6");
    }
    EXPECT_THROW(slider->SetIncrement(0), Exception);
    slider->SetIncrement(2);
    EXPECT_EQ(slider->Increment(), 2);
}

TEST_F(SliderTest, OrientationSwapsTheBoundsAndPutsTheMaximumOnTop) {
    slider->SetOrientation(soVertical);
    EXPECT_EQ(slider->Width(), 40);
    EXPECT_EQ(slider->Height(), 150);
    // Vertical ruler 8 wide, thumb 13 wide: travel = 138 - 20.
    EXPECT_EQ(slider->RulerLength(), 118);
    slider->SetValue(0);
    int bottom = ThumbTop();
    slider->SetValue(100);
    EXPECT_EQ(ThumbTop(), 6);
    EXPECT_EQ(bottom, 150 - 6 - 20);
    EXPECT_EQ(slider->OffsetToValue(6), 100);
    EXPECT_EQ(slider->OffsetToValue(bottom), 0);
    // Up increases, Down decreases; Left and Right do nothing here.
    slider->SetValue(50);
    Key(VK_UP);
    EXPECT_EQ(slider->Value(), 60);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(slider->Value(), 40);
    Key(VK_RIGHT);
    EXPECT_EQ(slider->Value(), 40);
}

TEST_F(SliderTest, KeysStepFromMultiplesOfTheIncrement) {
    struct Case { int start; WORD key; int expected; };
    const Case cases[] = {
        {7, VK_RIGHT, 20},   // round(0.7) = 1 -> 10 + 10
        {7, VK_LEFT, 0},
        {14, VK_RIGHT, 20},  // round(1.4) = 1
        {25, VK_RIGHT, 30},  // round(2.5) = 2, halves to even
        {95, VK_RIGHT, 100},
        {3, VK_LEFT, 0},
        {50, VK_HOME, 0},
        {50, VK_END, 100},
    };
    for (const Case& c : cases) {
        slider->SetValue(c.start);
        gestures = 0;
        Key(c.key);
        EXPECT_EQ(slider->Value(), c.expected) << c.start << " key " << c.key;
        EXPECT_EQ(gestures, 1) << c.start << " key " << c.key;
    }
    // OnChanged also when the value stays; a key with Ctrl is not the
    // slider's.
    slider->SetValue(100);
    gestures = 0;
    Key(VK_END);
    EXPECT_EQ(gestures, 1);
    WORD key = VK_LEFT;
    slider->OnKeyDown = [](TObject*, WORD&, TShiftState) {};
    BYTE state[256];
    GetKeyboardState(state);
    BYTE saved = state[VK_CONTROL];
    state[VK_CONTROL] = 0x80;
    SetKeyboardState(state);
    Key(key);
    state[VK_CONTROL] = saved;
    SetKeyboardState(state);
    EXPECT_EQ(slider->Value(), 100);
    // The slider asks its dialog for the arrow keys.
    EXPECT_EQ(slider->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
}

TEST_F(SliderTest, ADragMovesThumbAndValueAndSnapsOnPresetSliders) {
    MakePresetSlider();
    slider->SetValue(0);
    changes.clear();
    int grab = ThumbLeft() + 5;
    int y = ThumbCentreY();
    Press(grab, y);
    EXPECT_TRUE(slider->Sliding());
    EXPECT_TRUE(slider->ThumbDown());
    // Travel 118: a third of the way snaps to 1 (offset 65), near the end to 2.
    Move(grab + 40, y);
    EXPECT_EQ(slider->Value(), 1);
    EXPECT_EQ(ThumbLeft(), 65);
    Move(grab + 45, y);  // still 1: no new OnChange
    Move(grab + 110, y);
    EXPECT_EQ(slider->Value(), 2);
    EXPECT_EQ(ThumbLeft(), 124);
    Move(grab + 400, y);  // beyond the end stays at the end
    EXPECT_EQ(gestures, 0);
    Release(grab + 400, y);
    EXPECT_FALSE(slider->Sliding());
    EXPECT_FALSE(slider->ThumbDown());
    EXPECT_EQ(changes, (std::vector<int>{1, 2}));
    EXPECT_EQ(gestures, 1);
}

TEST_F(SliderTest, PressingTheRulerStepsAndRepeatsWhileOnThatSide) {
    slider->SetValue(50);
    changes.clear();
    int y = slider->RulerOrigin().y + 2;
    int rulerEnd = slider->RulerOrigin().x + slider->Ruler()->GetWidth() - 1;
    Press(rulerEnd, y);
    EXPECT_TRUE(slider->MousePressed());
    EXPECT_TRUE(slider->TimerActive());
    EXPECT_EQ(slider->Value(), 60);
    // Each tick of the repeat timer steps again while the mouse stays on
    // the pressed side of the thumb.
    slider->Perform(WM_TIMER, 1, 0);
    EXPECT_EQ(slider->Value(), 70);
    Move(slider->ThumbRect().left - 5, y);  // now on the other side
    slider->Perform(WM_TIMER, 1, 0);
    EXPECT_EQ(slider->Value(), 70);
    // Back on the pressed side, the steps go on until the thumb reaches
    // the mouse.
    Move(slider->ThumbRect().right + 5, y);
    for (int i = 0; i < 5; ++i) slider->Perform(WM_TIMER, 1, 0);
    EXPECT_EQ(slider->Value(), 80);
    EXPECT_EQ(gestures, 0);
    Release(slider->ThumbRect().left - 5, y);
    EXPECT_FALSE(slider->MousePressed());
    EXPECT_FALSE(slider->TimerActive());
    EXPECT_EQ(gestures, 1);
    EXPECT_EQ(changes, (std::vector<int>{60, 70, 80}));
    // Left of the thumb steps down; the ruler's rectangle widened by 3
    // pixels (edges included) counts, a point beyond it does not.
    int rulerStart = slider->RulerOrigin().x + 1;
    Press(rulerStart, slider->RulerOrigin().y - 3);
    Release(rulerStart, slider->RulerOrigin().y - 3);
    EXPECT_EQ(slider->Value(), 70);
    EXPECT_EQ(gestures, 2);
    int below = slider->RulerOrigin().y + slider->Ruler()->GetHeight() + 4;
    Press(rulerStart, below);
    Release(rulerStart, below);
    EXPECT_EQ(slider->Value(), 70);
    EXPECT_EQ(gestures, 2);
}

// The picture of the slider, painted by the slider itself.
TWindowCapture Capture(TImageSlider* slider) {
    TWindowCapture capture = CaptureControl(slider);
    EXPECT_TRUE(capture.Bitmap);
    return capture;
}

TEST_F(SliderTest, PresetSlidersShowThreeTicksOfTheirLengths) {
    MakePresetSlider();
    slider->SetColor(clWhite);
    TWindowCapture capture = Capture(slider);
    TColor ink = ColorToRGB(clWindowText);
    int top = slider->PointsRect().top;
    auto tickLength = [&](int value) {
        int x = slider->ValueToOffset(value) + 10;  // the thumb's middle
        int n = 0;
        while (n < 12 && capture.Pixel(x, top + n) == ink) ++n;
        return n;
    };
    EXPECT_EQ(tickLength(0), 5);
    EXPECT_EQ(tickLength(1), 3);
    EXPECT_EQ(tickLength(2), 5);
    // Nothing between the ticks.
    int between = (slider->ValueToOffset(0) + slider->ValueToOffset(1)) / 2 + 10;
    EXPECT_NE(capture.Pixel(between, top), ink);
}

TEST_F(SliderTest, TheMagentaOfTheBitmapsNeverShows) {
    slider->SetColor(clWhite);
    for (TSliderOrientation o : {soHorizontal, soVertical}) {
        slider->SetOrientation(o);
        slider->SetValue(30);
        TWindowCapture capture = Capture(slider);
        int magenta = 0;
        for (int y = 0; y < slider->Height(); ++y)
            for (int x = 0; x < slider->Width(); ++x)
                if (capture.Pixel(x, y) == 0xFF00FF) ++magenta;
        EXPECT_EQ(magenta, 0) << o;
        // The thumb is drawn: its face colour is in its rectangle.
        TRect t = slider->ThumbRect();
        EXPECT_NE(capture.Pixel(t.left + 3, t.top + 2), ColorToRGB(clWhite)) << o;
    }
    // With the opaque options the magenta corners are copied as they are.
    slider->SetOrientation(soHorizontal);
    slider->SetOptions(soThumbOpaque | soRulerOpaque);
    TWindowCapture capture = Capture(slider);
    TPoint origin = slider->RulerOrigin();
    EXPECT_EQ(capture.Pixel(origin.x, origin.y + slider->Ruler()->GetHeight() - 1), 0xFF00FFu);
}

TEST_F(SliderTest, DefaultImagesComeBackAndDropTheOpaqueOption) {
    TBitmap custom(30, 10, pf24bit);
    slider->SetOptions(soThumbOpaque | soSmooth);
    slider->SetImageHThumb(&custom);
    EXPECT_TRUE(slider->IsImageStored(siHThumb));
    EXPECT_EQ(slider->ThumbRect().right - slider->ThumbRect().left, 15);
    slider->SetImageHThumb(nullptr);
    EXPECT_FALSE(slider->IsImageStored(siHThumb));
    EXPECT_EQ(slider->ImageHThumb()->GetWidth(), 40);
    EXPECT_EQ(slider->Options(), soSmooth);
    // An edge size too large for the ruler image is ignored.
    slider->SetEdgeSize(5);
    EXPECT_EQ(slider->EdgeSize(), 2);
    slider->SetEdgeSize(3);
    EXPECT_EQ(slider->EdgeSize(), 3);
}

TEST_F(SliderTest, ABevelInsetsTheSliderAndFramesIt) {
    slider->SetColor(clWhite);
    slider->SetBevelStyle(bvLowered);
    EXPECT_EQ(slider->ThumbRect().left, 7);
    EXPECT_EQ(slider->Ruler()->GetWidth(), 150 - 2 - 12);
    TWindowCapture lowered = Capture(slider);
    EXPECT_EQ(lowered.Pixel(0, 0), ColorToRGB(clBtnShadow));
    EXPECT_EQ(lowered.Pixel(149, 39), ColorToRGB(clBtnHighlight));
    slider->SetBevelStyle(bvRaised);
    TWindowCapture raised = Capture(slider);
    EXPECT_EQ(raised.Pixel(0, 0), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(raised.Pixel(149, 39), ColorToRGB(clBtnShadow));
    slider->SetBevelStyle(bvNone);
    EXPECT_EQ(slider->ThumbRect().left, 6);
}

TEST_F(SliderTest, TheHandCursorShowsOverTheThumb) {
    TRect thumb = slider->ThumbRect();
    TPoint over = slider->ClientToScreen(TPoint{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2});
    SetCursorPos(over.x, over.y);
    EXPECT_EQ(slider->Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(slider->Handle()), HTCLIENT), 1);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND)));
    TPoint beside = slider->ClientToScreen(TPoint{thumb.right + 20, thumb.top + 2});
    SetCursorPos(beside.x, beside.y);
    slider->Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(slider->Handle()), HTCLIENT);
    EXPECT_NE(GetCursor(), LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND)));
}

TEST(SliderCursors, TheHandCursorsAreRegistered) {
    RegisterRxCursors();
    EXPECT_NE(Screen->Cursors(crHand), nullptr);
    EXPECT_NE(Screen->Cursors(crDragHand), nullptr);
    EXPECT_NE(Screen->Cursors(crHand), Screen->Cursors(crArrow));
    EXPECT_NE(Screen->Cursors(crHand), Screen->Cursors(crDragHand));
}

}  // namespace
