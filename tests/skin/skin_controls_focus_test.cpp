// The skinned controls where the focus or the pointer matters: the wheel of
// a focused track bar, the focusing click that drops a command meanwhile,
// the check box's focus frame, accelerator and space key, and the morph of
// the framed check box under the pointer. They take the focus of a shown
// form and move the pointer.
#include "platform/controls/forms.h"
#include "platform/controls/messages.h"
#include "platform/graphics/imglist.h"
#include "skin/sputils.h"
#include "tests/support/testsupport.h"
#include "skin/skinctrls.h"
#include "tests/skin/skin_test_util.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace skintest;

namespace skinfocus {

// A track bar that counts its events and the command notifications that
// reach its default handling.
class FocusTrackBar : public TspSkinTrackBar {
public:
    explicit FocusTrackBar(TComponent* owner) : TspSkinTrackBar(owner) {
        OnChange = [this](TObject*) { ++changes; };
        OnLastChange = [this](TObject*) { ++lastChanges; };
    }
    int changes = 0;
    int lastChanges = 0;
    int commands = 0;

protected:
    void DefaultHandler(TMessage& message) override {
        if (message.Msg == CN_COMMAND) ++commands;
        TspSkinTrackBar::DefaultHandler(message);
    }
};

// A box that counts its OnClick and keeps the morph position of each paint.
class MorphBox : public TspSkinCheckRadioBox {
public:
    explicit MorphBox(TComponent* owner) : TspSkinCheckRadioBox(owner) {
        OnClick = [this](TObject*) { ++clicks; };
    }
    int clicks = 0;
    std::vector<double> painted;
    // The red channel at (50, 2) of the skin image of each paint.
    std::vector<int> probes;

protected:
    void Paint() override {
        painted.push_back(MorphPosition());
        TspSkinCheckRadioBox::Paint();
        if (SkinElementIndex() == -1 || Flat()) return;
        TBitmap image;
        image.SetSize(Width(), Height());
        DrawSkinImage(&image);
        probes.push_back(GetRValue(PixelOf(&image, 50, 2)));
    }
};

}  // namespace skinfocus

using namespace skinfocus;

class SkinControlsFocus : public ::testing::Test {
protected:
    void SetUp() override {
        owner = std::make_unique<TComponent>(nullptr);
        form.reset(TCustomForm::Make<TForm>(nullptr));
        form->SetBounds(40, 40, 320, 320);
        stored = RecordingSkin();
        recording = new TspSkinData(owner.get());
        recording->LoadStoredSkin(stored.get());
        ASSERT_FALSE(recording->Empty);
        // Something else to hold the focus first.
        other = new TspSkinTrackBar(owner.get());
        other->SetParent(form.get());
        other->SetBounds(200, 10, 100, 20);
        other->SetCanFocused(true);
        form->Show();
        SetForegroundWindow(form->Handle());
    }

    FocusTrackBar* Bar(bool vertical) {
        auto* t = new FocusTrackBar(owner.get());
        t->SetParent(form.get());
        t->SetSkinDataName(vertical ? L"trackbar" : L"htrackbar");
        t->SetBounds(10, 10, vertical ? 18 : 100, vertical ? 193 : 20);
        t->SetMaxValue(65535);
        t->SetValue(50);
        t->SetSkinData(recording);
        t->SetCanFocused(true);
        return t;
    }

    std::unique_ptr<TForm> form;
    std::unique_ptr<TComponent> owner;
    std::unique_ptr<TspCompressedStoredSkin> stored;
    TspSkinData* recording = nullptr;
    TspSkinTrackBar* other = nullptr;
};

TEST_F(SkinControlsFocus, WheelStepsAFocusedTrackBar) {
    struct Case {
        bool vertical;
        short delta;
        int step;
    } cases[] = {{true, WHEEL_DELTA, 1}, {true, -WHEEL_DELTA, -1}, {false, WHEEL_DELTA, -1}, {false, -WHEEL_DELTA, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vertical);
        SCOPED_TRACE(c.delta);
        FocusTrackBar* t = Bar(c.vertical);
        // The recording skin has no "htrackbar": the horizontal bar keeps
        // its default look and its own orientation.
        ASSERT_EQ(t->Vertical(), c.vertical);
        t->SetFocus();
        ASSERT_TRUE(t->Focused());
        SendMessageW(t->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(c.delta)), At(60, 60));
        EXPECT_EQ(t->Value(), 50 + c.step);
        EXPECT_EQ(t->lastChanges, 1);
        // Not focusable any more: the wheel changes nothing.
        t->SetCanFocused(false);
        SendMessageW(t->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(c.delta)), At(60, 60));
        EXPECT_EQ(t->Value(), 50 + c.step);
        delete t;
    }
}

TEST_F(SkinControlsFocus, FocusingClickDropsACommandSentMeanwhile) {
    FocusTrackBar* t = Bar(true);
    t->JumpWhenClick = true;
    other->SetFocus();
    ASSERT_TRUE(other->Focused());
    int enters = 0;
    t->OnEnter = [&](TObject*) {
        ++enters;
        SendMessageW(t->Handle(), CN_COMMAND, 0, 0);
    };
    SendMessageW(t->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(9, 100));
    SendMessageW(t->Handle(), WM_LBUTTONUP, 0, At(9, 100));
    EXPECT_TRUE(t->Focused());
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(t->commands, 0);
    // The click itself went on: it jumped.
    EXPECT_EQ(t->Value(), 31611);

    // Once focused, a command reaches the bar as usual.
    SendMessageW(t->Handle(), CN_COMMAND, 0, 0);
    EXPECT_EQ(t->commands, 1);
}

TEST_F(SkinControlsFocus, ClickOnANonFocusableBarLeavesTheFocus) {
    FocusTrackBar* t = Bar(true);
    t->SetCanFocused(false);
    t->JumpWhenClick = true;
    other->SetFocus();
    SendMessageW(t->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(9, 100));
    SendMessageW(t->Handle(), WM_LBUTTONUP, 0, At(9, 100));
    EXPECT_TRUE(other->Focused());
    EXPECT_EQ(t->Value(), 31611);
}

TEST_F(SkinControlsFocus, FocusedFlatBoxWithOnlyAnImageFramesTheImage) {
    TImageList images(owner.get());
    images.SetSize(16, 16);
    auto picture = MakeBitmap(16, 16, pf24bit, [](int, int) { return Argb(255, 200, 30, 30); });
    images.Add(picture.get(), nullptr);
    auto* b = new MorphBox(owner.get());
    b->SetParent(form.get());
    b->SetBounds(10, 220, 150, 25);
    b->SetImages(&images);
    ASSERT_TRUE(b->Caption().empty());
    auto unfocused = Painted(b);
    b->SetFocus();
    ASSERT_TRUE(b->Focused());
    auto focused = Painted(b);
    // The image at (22, 4); the frame around it inflated by one pixel:
    // (21, 3, 39, 21). Every changed pixel lies on that frame, and the
    // frame is dotted: some of it changed, not all.
    const TRect frame{21, 3, 39, 21};
    int changed = 0;
    int perimeter = 0;
    for (int y = 0; y < b->Height(); ++y)
        for (int x = 0; x < b->Width(); ++x) {
            const bool onFrame = x >= frame.left && x < frame.right && y >= frame.top && y < frame.bottom &&
                                 (x == frame.left || x == frame.right - 1 || y == frame.top || y == frame.bottom - 1);
            perimeter += onFrame;
            if (PixelOf(unfocused.get(), x, y) == PixelOf(focused.get(), x, y)) continue;
            EXPECT_TRUE(onFrame) << x << "," << y;
            ++changed;
        }
    EXPECT_GT(changed, perimeter / 3);
    EXPECT_LT(changed, perimeter);
    // The image itself is drawn.
    EXPECT_EQ(PixelOf(focused.get(), 30, 12), RGB(200, 30, 30));
}

TEST_F(SkinControlsFocus, AcceleratorAndSpaceToggleAFocusableBox) {
    auto* b = new MorphBox(owner.get());
    b->SetParent(form.get());
    b->SetBounds(10, 220, 150, 25);
    b->SetCaption(L"&Record quietly");
    struct Case {
        bool canFocused;
        wchar_t key;
        bool taken;
    } cases[] = {{false, L'r', false}, {true, L'q', false}, {true, L'r', true}, {true, L'R', true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        b->SetCanFocused(c.canFocused);
        other->SetFocus();
        const bool before = b->Checked();
        EXPECT_EQ(b->Perform(CM_DIALOGCHAR, c.key, 0) != 0, c.taken);
        EXPECT_EQ(b->Checked(), c.taken ? !before : before);
        EXPECT_EQ(b->Focused(), c.taken);
    }
    // Space released on the focused box toggles it; on a box that cannot
    // take the focus it does nothing.
    b->SetCanFocused(true);
    b->SetFocus();
    const bool before = b->Checked();
    SendMessageW(b->Handle(), WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(b->Checked(), !before);
    b->SetCanFocused(false);
    SendMessageW(b->Handle(), WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(b->Checked(), !before);
}

TEST_F(SkinControlsFocus, FramedBoxMorphsOnEachTickWhileThePointerIsIn) {
    // Picture 0: the normal image dark, the active image light.
    auto* skin = new TspSkinData(owner.get());
    skin->Empty = false;
    skin->ActivePictures->Add(MakeBitmap(80, 40, pf24bit, [](int x, int y) {
                                  if (x >= 40) return Argb(255, 128, 128, 128);
                                  return y < 20 ? Argb(255, 10, 10, 10) : Argb(255, 250, 250, 250);
                              }).release());
    auto* d = new TspDataSkinCheckRadioControl(L"framed");
    d->PictureIndex = 0;
    d->SkinRect = {0, 0, 40, 20};
    d->LeftTopPoint = {5, 0};
    d->RightTopPoint = {35, 0};
    d->ClientRect = {5, 0, 35, 20};
    d->ActiveSkinRect = {0, 20, 40, 40};
    d->CheckImageArea = {0, 0, 20, 20};
    d->TextArea = {20, 0, 40, 20};
    d->CheckImageRect = {40, 0, 52, 12};
    d->UnCheckImageRect = {52, 0, 64, 12};
    d->Morphing = true;
    skin->ControlList->Add(d);

    auto* b = new MorphBox(owner.get());
    b->SetParent(form.get());
    b->SetSkinDataName(L"framed");
    b->SetFlat(false);
    b->SetCanFocused(false);
    b->SetBounds(10, 220, 100, 20);
    b->SetSkinData(skin);
    ASSERT_TRUE(b->MorphingActive());
    b->Update();
    EXPECT_EQ(PixelOf(Painted(b).get(), 50, 2), RGB(10, 10, 10));

    // The pointer onto the box.
    const TPoint centre = b->ClientToScreen({50, 10});
    SetCursorPos(centre.x, centre.y);
    b->painted.clear();
    b->probes.clear();
    b->Perform(CM_MOUSEENTER, 0, 0);
    ASSERT_TRUE(b->MouseIn());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !b->MorphRunning(); }, 20000));
    EXPECT_EQ(b->MorphPosition(), 1.0);
    // A paint on each tick, each one further, ending on the active image.
    ASSERT_GE(b->painted.size(), 5u);
    // (The step before the last may pass 1; it shows as 1.)
    for (std::size_t i = 1; i < b->painted.size(); ++i)
        EXPECT_GE(std::min(b->painted[i], 1.0), std::min(b->painted[i - 1], 1.0));
    EXPECT_NEAR(b->painted.front(), 0.2, 1e-9);
    EXPECT_EQ(b->painted.back(), 1.0);
    EXPECT_EQ(PixelOf(Painted(b).get(), 50, 2), RGB(250, 250, 250));
    // On the way the two images are blended by the position.
    ASSERT_EQ(b->probes.size(), b->painted.size());
    for (std::size_t i = 0; i < b->painted.size(); ++i) {
        SCOPED_TRACE(b->painted[i]);
        const double k = std::min(b->painted[i], 1.0);
        EXPECT_NEAR(b->probes[i], 10 + 240 * k, 2.0);
    }

    // Leaving runs it back.
    b->Perform(CM_MOUSELEAVE, 0, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !b->MorphRunning(); }, 20000));
    EXPECT_EQ(b->MorphPosition(), 0.0);
    EXPECT_EQ(PixelOf(Painted(b).get(), 50, 2), RGB(10, 10, 10));
}
