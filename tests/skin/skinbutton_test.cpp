// The skinned button: the recording button's geometry, the state images,
// the morph under the pointer, captions, the checked mode, auto-repeat,
// groups, glyphs, default and cancel keys, accelerators, the action's
// image and the glow window. The button takes the focus of a shown form
// and hovers.
#include "platform/controls/actnlist.h"
#include "platform/controls/forms.h"
#include "platform/controls/messages.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/binder.h"
#include "skin/skinctrls.h"
#include "skin/sputils.h"
#include "tests/skin/skin_test_util.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace skintest;

namespace skinbutton {

// The five state colours differ from one another, so a single pixel of a painted button tells
// which state image was used.
constexpr COLORREF Normal = RGB(10, 10, 10);
constexpr COLORREF Active = RGB(250, 250, 250);
constexpr COLORREF DownColour = RGB(200, 0, 0);
constexpr COLORREF FocusedColour = RGB(0, 200, 0);
constexpr COLORREF DisabledColour = RGB(0, 0, 200);

// A button that counts its clicks and keeps the morph position of each
// paint.
class CountingButton : public TspSkinButton {
public:
    explicit CountingButton(TComponent* owner) : TspSkinButton(owner) {
        OnClick = [this](TObject*) { ++clicks; };
    }
    int clicks = 0;
    std::vector<double> painted;

protected:
    void Paint() override {
        // Noted before the base class paints, so the list holds the position with which this paint
        // began.
        painted.push_back(MorphPosition());
        TspSkinButton::Paint();
    }
};

// Picture 0: five 20 x 20 state images side by side (normal, active, down,
// focused, disabled). Pictures 1 and 2: a 30 x 24 glow and its mask.
TspSkinData* StateSkin(TComponent* owner, bool morphing, bool glow) {
    auto* skin = new TspSkinData(owner);
    skin->Empty = false;
    const COLORREF colours[] = {Normal, Active, DownColour, FocusedColour, DisabledColour};
    // Columns 0 to 19 take colour 0, 20 to 39 colour 1 and so on, which must agree with the
    // rectangles set below. release() gives the bitmap up to the picture list.
    skin->ActivePictures->Add(MakeBitmap(100, 20, pf24bit, [&](int x, int) {
                                  const COLORREF c = colours[x / 20];
                                  return Argb(255, GetRValue(c), GetGValue(c), GetBValue(c));
                              }).release());
    skin->ActivePictures->Add(MakeBitmap(30, 24, pf24bit, [](int, int) { return Argb(255, 255, 128, 0); }).release());
    skin->ActivePictures->Add(MakeBitmap(30, 24, pf24bit, [](int, int) { return Argb(255, 255, 255, 255); }).release());
    auto* d = new TspDataSkinButtonControl(L"button");
    d->PictureIndex = 0;
    d->SkinRect = {0, 0, 20, 20};
    d->ClientRect = {2, 2, 18, 18};
    d->ActiveSkinRect = {20, 0, 40, 20};
    d->DownSkinRect = {40, 0, 60, 20};
    d->FocusedSkinRect = {60, 0, 80, 20};
    d->DisabledSkinRect = {80, 0, 100, 20};
    // Both font colours are white on purpose: the test of the disabled colour needs them equal.
    d->FontColor = clWhite;
    d->DisabledFontColor = clWhite;
    d->Morphing = morphing;
    if (glow) {
        // These indices follow the order of the Add calls above: the glow was added second and its
        // mask third.
        d->GlowLayerPictureIndex = 1;
        d->GlowLayerMaskPictureIndex = 2;
        d->GlowLayerShowOffsetX = 5;
        d->GlowLayerShowOffsetY = 2;
        d->GlowLayerAlphaBlendValue = 180;
    }
    skin->ControlList->Add(d);
    return skin;
}

// A button that keeps the colour at (1, 1) of its skin image at each paint.
class ProbedButton : public TspSkinButton {
public:
    explicit ProbedButton(TComponent* owner) : TspSkinButton(owner) {}
    std::vector<COLORREF> shown;

protected:
    void Paint() override {
        TspSkinButton::Paint();
        TBitmap image;
        image.SetSize(Width(), Height());
        // The skin image is drawn again into a bitmap of its own, so the probe reads the image for
        // the current state and not the screen.
        DrawSkinImage(&image);
        const COLORREF c = PixelOf(&image, 1, 1);
        // Equal neighbours are merged, so an extra repaint of the same frame doesn't change the
        // recorded sequence.
        if (shown.empty() || shown.back() != c) shown.push_back(c);
    }
};

// The opacities pushed through the wrapped layered-window update.
std::vector<int> pushed;
// Filled in by TBinderScript::Wrap in the glow test. RecordingUpdate calls through it, so it must
// be set before a layered window is updated.
FARPROC realUpdate = nullptr;

BOOL WINAPI RecordingUpdate(HWND window, HDC dc, POINT* destination, SIZE* size, HDC source, POINT* origin,
                            COLORREF key, BLENDFUNCTION* blend, DWORD flags) {
    // An update without a blend structure is kept as -1, which can't be mistaken for an opacity of
    // 0 to 255.
    pushed.push_back(blend ? blend->SourceConstantAlpha : -1);
    return reinterpret_cast<TUpdateLayeredWindowProc>(reinterpret_cast<void*>(realUpdate))(
        window, dc, destination, size, source, origin, key, blend, flags);
}

}  // namespace skinbutton

using namespace skinbutton;

// Gives each test a shown form, an owner for its components and a track bar that can take the
// focus away from the button under test. Tests send messages directly or pump the queue until a
// timer has done its work.
class SkinButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner = std::make_unique<TComponent>(nullptr);
        form.reset(TCustomForm::Make<TForm>(nullptr));
        form->SetBounds(60, 60, 320, 240);
        // Something else to hold the focus.
        other = new TspSkinTrackBar(owner.get());
        other->SetParent(form.get());
        other->SetBounds(200, 10, 100, 20);
        other->SetCanFocused(true);
        form->Show();
        // The focus tests need the form's window to be active, so it is brought to the front.
        SetForegroundWindow(form->Handle());
    }

    // Makes a 20 x 20 button, the size of one state image in StateSkin, so the image needs no
    // stretching. The fixture's owner owns it, and the caller must not keep it beyond the test. A
    // null skin gives the default look.
    CountingButton* Button(TspSkinData* skin, int left = 10, int top = 10) {
        auto* b = new CountingButton(owner.get());
        b->SetParent(form.get());
        b->SetBounds(left, top, 20, 20);
        b->SetSkinData(skin);
        return b;
    }

    // SendMessageW returns after the window has handled the message, so a test can check the
    // result on the next line without pumping. Point (5, 5) lies inside the smallest button used
    // here.
    static void Press(TWinControl* c) { SendMessageW(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5)); }
    static void Release(TWinControl* c) { SendMessageW(c->Handle(), WM_LBUTTONUP, 0, At(5, 5)); }

    // Members are destroyed in reverse order, so the owner and the controls it owns go before the
    // form that is their parent. Keep the form declared first.
    std::unique_ptr<TForm> form;
    std::unique_ptr<TComponent> owner;
    TspSkinTrackBar* other = nullptr;
};

TEST_F(SkinButtonTest, RecordingButtonKeepsItsSizeAndStretchesAroundTheClientRect) {
    auto stored = RecordingSkin();
    auto* skin = new TspSkinData(owner.get());
    skin->LoadStoredSkin(stored.get());
    ASSERT_FALSE(skin->Empty);
    auto* b = new TspSkinButton(owner.get());
    b->SetParent(form.get());
    // Set before the bounds and the skin, so the button keeps 30 pixels of height although its
    // skin element is 29 high.
    b->UseSkinSize = false;
    b->SetCanFocused(false);
    b->SetBounds(10, 10, 87, 30);
    b->SetSkinData(skin);
    ASSERT_NE(b->SkinElementIndex(), -1);
    EXPECT_EQ(b->Width(), 87);
    EXPECT_EQ(b->Height(), 30);
    // The element is 49 x 29 pixels at x = 38 of the picture, while the button is 87 x 30, so both
    // directions have to be stretched.
    EXPECT_TRUE(SameRect(b->SkinRect, {38, 0, 87, 29}));
    EXPECT_EQ(b->RTPoint.x, 45);
    // AdjustSize may change both arguments; here the size must come back as it went in.
    int w = 87, h = 30;
    b->AdjustSize(w, h);
    EXPECT_EQ(w, 87);
    EXPECT_EQ(h, 30);
    EXPECT_TRUE(SameRect(b->NewClRect, {3, 5, 84, 26}));
    // The corners come unstretched from the normal image.
    TBitmap* picture = skin->ActivePicture(0);
    auto shown = Painted(b);
    // Each row pairs a point of the button with its source in the picture. On the left the source
    // is x + 38. On the right the distance to the edge counts: button x = 86 is the last column,
    // and so is picture x = 38 + 49 - 1 = 86. The bottom row 29 of the button comes from row 28 of
    // the element.
    const struct {
        int x, y, px, py;
    } corners[] = {{0, 0, 38, 0}, {2, 4, 40, 4}, {86, 0, 86, 0}, {84, 2, 84, 2}, {0, 29, 38, 28}, {86, 29, 86, 28}};
    for (const auto& c : corners) {
        SCOPED_TRACE(c.x);
        SCOPED_TRACE(c.y);
        EXPECT_EQ(PixelOf(shown.get(), c.x, c.y), PixelOf(picture, c.px, c.py));
    }
}

TEST_F(SkinButtonTest, StateTableChoosesTheImage) {
    TspSkinData* skin = StateSkin(owner.get(), false, false);
    // The down image needs the pointer over the button or a group: with neither, a button that is
    // down still shows the normal image.
    struct Case {
        const char* name;
        bool enabled, down, mouseIn, focused;
        int group;
        COLORREF expected;
    } cases[] = {
        {"disabled", false, false, false, false, 0, DisabledColour},
        {"down under the pointer", true, true, true, false, 0, DownColour},
        {"down in a group", true, true, false, false, 1, DownColour},
        {"down, pointer away", true, true, false, false, 0, Normal},
        {"focused", true, false, false, true, 0, FocusedColour},
        {"under the pointer", true, false, true, false, 0, Active},
        {"normal", true, false, false, false, 0, Normal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new button at the same place, so no state carries over from the case
        // before.
        CountingButton* b = Button(skin);
        if (c.group) b->SetGroupIndex(c.group);
        b->SetCanFocused(c.focused);
        if (c.focused) {
            b->SetFocus();
            ASSERT_TRUE(b->Focused());
        }
        if (c.mouseIn) b->Perform(CM_MOUSEENTER, 0, 0);
        if (c.down) b->SetDown(true);
        // Disabling comes last, so that the focus, pointer and down state are set on a button that
        // still accepts them.
        b->SetEnabled(c.enabled);
        EXPECT_EQ(PixelOf(Painted(b).get(), 1, 1), c.expected);
        // The focus moves to the track bar first, so the button isn't destroyed while it holds the
        // focus.
        other->SetFocus();
        delete b;
    }
}

TEST_F(SkinButtonTest, MorphStepsOnEachTickAndRunsBack) {
    TspSkinData* skin = StateSkin(owner.get(), true, false);
    CountingButton* b = Button(skin);
    b->SetCanFocused(false);
    ASSERT_TRUE(b->MorphingActive());
    // Lets the first paint happen now and then drops it, so the list below holds just the paints
    // of the morph.
    b->Update();
    b->painted.clear();
    b->Perform(CM_MOUSEENTER, 0, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !b->MorphRunning(); }, 20000));
    EXPECT_EQ(b->MorphPosition(), 1.0);
    // The step is added in extended precision and stored as a double.
    std::vector<double> expected;
    double p = 0.0;
    // The doubles must match exactly, so the rounding is repeated step by step. After five steps
    // the sum is a hair under 1, about 0.9999999999999999, so a sixth is taken and reaches about
    // 1.2. The last paint, at exactly 1.0, makes seven.
    for (int i = 0; i < 6; ++i) expected.push_back(p = static_cast<double>(p + 0.2L));
    expected.push_back(1.0);
    ASSERT_EQ(b->painted.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(b->painted[i], expected[i]) << i;
    // Confirms that the sixth value overshoots, which is why the position has to be brought back
    // to 1.0 at the end.
    EXPECT_GT(expected[5], 1.0);
    EXPECT_EQ(PixelOf(Painted(b).get(), 1, 1), Active);

    b->painted.clear();
    b->Perform(CM_MOUSELEAVE, 0, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !b->MorphRunning(); }, 20000));
    EXPECT_EQ(b->MorphPosition(), 0.0);
    // From 1.0 down in steps of 0.2 takes at least five paints. The exact values aren't compared
    // on the way back, just that they don't rise and end at 0.
    ASSERT_GE(b->painted.size(), 5u);
    // (The step before the last may pass 0; it shows as 0.)
    for (std::size_t i = 1; i < b->painted.size(); ++i)
        EXPECT_LE(std::max(b->painted[i], 0.0), std::max(b->painted[i - 1], 0.0));
    EXPECT_EQ(b->painted.back(), 0.0);
    EXPECT_EQ(PixelOf(Painted(b).get(), 1, 1), Normal);

    // Without skin effects the active image shows at once.
    skin->EnableSkinEffects = false;
    EXPECT_FALSE(b->MorphingActive());
    b->Perform(CM_MOUSEENTER, 0, 0);
    // With effects off, entering starts no morph, so there is nothing to pump before the image is
    // checked.
    EXPECT_FALSE(b->MorphRunning());
    EXPECT_EQ(PixelOf(Painted(b).get(), 1, 1), Active);
}

TEST_F(SkinButtonTest, DisabledColourEqualToTheNormalOneIsGrey) {
    TspSkinData* skin = StateSkin(owner.get(), false, false);
    CountingButton* b = Button(skin);
    // StateSkin gives white for both font colours, so the button replaces the disabled one by grey
    // to keep the two states apart.
    b->LoadSkinElement();
    EXPECT_EQ(b->DisabledFontColor, static_cast<TColor>(0x808080));
    auto* d = dynamic_cast<TspDataSkinButtonControl*>(static_cast<TObject*>(skin->ControlList->Items(0)));
    d->DisabledFontColor = clYellow;
    // The button holds its own copy of the colour, so a change in the skin data shows after the
    // element is loaded again. Yellow differs from white and is kept as it is.
    b->LoadSkinElement();
    EXPECT_EQ(b->DisabledFontColor, clYellow);
}

TEST_F(SkinButtonTest, CheckedModeClicksOnPressThenOnTheNextRelease) {
    CountingButton* b = Button(StateSkin(owner.get(), false, false));
    b->SetCanFocused(false);
    // Checked mode works through group index -1. The first press clicks and puts the button down,
    // and its release does nothing. The second press does nothing, and its release clicks and lets
    // the button up. Leaving the mode sets the group index back to 0.
    b->SetCheckedMode(true);
    EXPECT_EQ(b->GroupIndex(), -1);
    Press(b);
    EXPECT_EQ(b->clicks, 1);
    Release(b);
    EXPECT_EQ(b->clicks, 1);
    EXPECT_TRUE(b->Down());
    Press(b);
    EXPECT_EQ(b->clicks, 1);
    Release(b);
    EXPECT_EQ(b->clicks, 2);
    EXPECT_FALSE(b->Down());
    b->SetCheckedMode(false);
    EXPECT_EQ(b->GroupIndex(), 0);
}

TEST_F(SkinButtonTest, RepeatWaitsOneDelayTickThenClicksOnEachTick) {
    CountingButton* b = Button(StateSkin(owner.get(), false, false));
    b->SetCanFocused(false);
    b->RepeatMode = true;
    b->RepeatInterval = 60;
    // The timer starts with the 500 ms delay, not with the 60 ms interval set above.
    Press(b);
    ASSERT_TRUE(b->RepeatRunning());
    EXPECT_EQ(b->RepeatTimerInterval(), 500u);
    // The first tick of the delay only switches to the repeat interval.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return b->RepeatTimerInterval() == 60u; }, 20000));
    EXPECT_EQ(b->clicks, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return b->clicks >= 2; }, 20000));
    // No messages are pumped between this line and the release, so no timer tick can add a click
    // in between. The release itself adds the one click expected below.
    const int held = b->clicks;
    Release(b);
    EXPECT_EQ(b->clicks, held + 1);
    EXPECT_FALSE(b->RepeatRunning());
}

TEST_F(SkinButtonTest, GroupButtonsReleaseEachOther) {
    TspSkinData* skin = StateSkin(owner.get(), false, false);
    CountingButton* a = Button(skin, 10, 10);
    CountingButton* b = Button(skin, 40, 10);
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    // Joining a group takes away the button's ability to get the focus.
    EXPECT_FALSE(a->CanFocused());
    Press(a);
    Release(a);
    EXPECT_TRUE(a->Down());
    EXPECT_EQ(a->clicks, 1);
    // Both buttons have the same parent and the same group index, so putting this one down lets
    // the other up.
    Press(b);
    Release(b);
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    // Without AllowAllUp a second press keeps it down.
    Press(b);
    Release(b);
    EXPECT_TRUE(b->Down());
    // With AllowAllUp the same press and release lets the button up, which leaves the group with
    // none down.
    b->AllowAllUp = true;
    Press(b);
    Release(b);
    EXPECT_FALSE(b->Down());
}

TEST_F(SkinButtonTest, FourGlyphsChooseByDownAndPointer) {
    // No element: the default look with a strip of four 8 x 8 glyphs.
    CountingButton* b = Button(nullptr);
    b->SetBounds(10, 10, 40, 20);
    b->SetCanFocused(false);
    const COLORREF glyphs[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
    // The bottom row is the transparent colour.
    auto strip = MakeBitmap(32, 8, pf24bit, [&](int x, int y) {
        if (y == 7) return Argb(255, 255, 0, 255);
        const COLORREF c = glyphs[x / 8];
        return Argb(255, GetRValue(c), GetGValue(c), GetBValue(c));
    });
    b->SetGlyph(strip.get());
    b->SetNumGlyphs(4);
    // Down takes glyph 2, the pointer alone glyph 3 and neither of them glyph 0. Glyph 1 is not
    // looked at here. The rows run in order on one button, so each sets both the pointer and the
    // down state.
    const struct {
        bool down, in;
        COLORREF expected;
    } cases[] = {{true, true, glyphs[2]}, {false, true, glyphs[3]}, {false, false, glyphs[0]}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        b->Perform(c.in ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
        b->SetDown(c.down);
        // The glyph is centred: 16..24 x 6..14.
        EXPECT_EQ(PixelOf(Painted(b).get(), 20, 9), c.expected);
    }
}

TEST_F(SkinButtonTest, ModalResultDefaultCancelAndAccelerator) {
    CountingButton* ok = Button(StateSkin(owner.get(), false, false), 10, 10);
    CountingButton* cancel = Button(nullptr, 10, 40);
    cancel->SetBounds(10, 40, 60, 20);
    ok->SetDefault(true);
    cancel->Cancel = true;
    cancel->SetCaption(L"&Stop");
    // The focus passes through the button and on to the track bar: the default button must be
    // active again once a control that is no button has the focus.
    ok->SetFocus();
    other->SetFocus();
    EXPECT_TRUE(ok->DefaultActive());

    // Starts from a value other than mrNone, so the check below proves that the click wrote the
    // button's own result, which was never set, into the form.
    form->SetModalResult(mrOk);
    Press(ok);
    Release(ok);
    EXPECT_EQ(ok->clicks, 1);
    EXPECT_EQ(form->ModalResult(), mrNone);

    // Enter must reach the button because it is the default one, not because it has the focus
    // after the press. A result of 1 means that the key was handled.
    other->SetFocus();
    EXPECT_EQ(form->Perform(CM_DIALOGKEY, VK_RETURN, 0), 1);
    EXPECT_EQ(ok->clicks, 2);
    EXPECT_EQ(form->Perform(CM_DIALOGKEY, VK_ESCAPE, 0), 1);
    EXPECT_EQ(cancel->clicks, 1);
    // The lower-case letter matches the capital S after the ampersand in the caption. The
    // accelerator clicks the button and also gives it the focus.
    EXPECT_EQ(form->Perform(CM_DIALOGCHAR, L's', 0), 1);
    EXPECT_EQ(cancel->clicks, 2);
    EXPECT_TRUE(cancel->Focused());
    // Another button focused takes Enter from the default one.
    EXPECT_FALSE(ok->DefaultActive());
    form->Perform(CM_DIALOGKEY, VK_RETURN, 0);
    EXPECT_EQ(ok->clicks, 2);
}

TEST_F(SkinButtonTest, ActionImageOfTheListFollows) {
    auto* images = new TImageList(owner.get());
    images->SetSize(8, 8);
    // Three images make 0 to 2 the valid indices, so 7 further down lies outside the list.
    for (int i = 0; i < 3; ++i) {
        auto image = MakeBitmap(8, 8, pf24bit, [](int, int) { return Argb(255, 1, 2, 3); });
        images->Add(image.get(), nullptr);
    }
    auto* list = new TActionList(owner.get());
    list->SetImages(images);
    auto* action = new TAction(owner.get());
    action->SetActionList(list);
    // Set before the button gets the action, so SetAction has to carry over the present list and
    // index. The later change to 2 checks that the link stays live.
    action->SetImageIndex(1);
    int executed = 0;
    action->OnExecute = [&](TObject*) { ++executed; };
    auto* b = new TspSkinButton(owner.get());
    b->SetParent(form.get());
    b->SetCanFocused(false);
    b->SetAction(action);
    EXPECT_EQ(b->ImageList(), images);
    EXPECT_EQ(b->ImageIndex(), 1);
    action->SetImageIndex(2);
    EXPECT_EQ(b->ImageIndex(), 2);
    // Out of the list: kept.
    action->SetImageIndex(7);
    EXPECT_EQ(b->ImageIndex(), 2);
    // The button has no click handler of its own, so a click has to run the action.
    Press(b);
    Release(b);
    EXPECT_EQ(executed, 1);
}

TEST_F(SkinButtonTest, GlowShowsAtTheOffsetAndHidesOnLeaving) {
    if (!CanUseLayeredWindows()) GTEST_SKIP() << "no layered windows";
    // The list is global, so values from an earlier run are dropped first.
    pushed.clear();
    TBinderScript script;
    // The wrapper must be in place before the pointer enters the button, or the first updates of
    // the fade would go unrecorded.
    script.Wrap(L"user32.dll", "UpdateLayeredWindow", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&RecordingUpdate)),
                &realUpdate);
    CountingButton* b = Button(StateSkin(owner.get(), false, true), 30, 30);
    b->SetCanFocused(false);
    b->Perform(CM_MOUSEENTER, 0, 0);
    TspLayerManager* glow = b->GlowManager();
    // Two waits are needed: the glow counts as shown while its fade is still running, and the fade
    // is over when its timer stops.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return glow->Shown(); }, 20000));
    // The fade runs from 0 up to the skin's opacity.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !glow->FadeTimer()->Enabled(); }, 20000));
    // Three updates mean at least one step between the first at 0 and the last at 180, so the glow
    // really fades in and doesn't jump.
    ASSERT_GE(pushed.size(), 3u);
    EXPECT_EQ(pushed.front(), 0);
    EXPECT_EQ(pushed.back(), 180);
    for (std::size_t i = 1; i < pushed.size(); ++i) EXPECT_GE(pushed[i], pushed[i - 1]);
    const TPoint origin = b->ClientToScreen({0, 0});
    RECT r;
    ASSERT_TRUE(GetWindowRect(glow->LayerWindow()->Handle(), &r));
    // The offsets of the skin are subtracted: the glow starts 5 pixels left of the button and 2
    // above it. Its size is that of the glow picture, 30 x 24, not that of the button.
    EXPECT_EQ(r.left, origin.x - 5);
    EXPECT_EQ(r.top, origin.y - 2);
    EXPECT_EQ(r.right - r.left, 30);
    EXPECT_EQ(r.bottom - r.top, 24);
    EXPECT_EQ(glow->TargetAlpha(), 180);
    b->Perform(CM_MOUSELEAVE, 0, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !glow->Shown(); }, 20000));

    // The recording skin has no glow.
    auto stored = RecordingSkin();
    auto* recording = new TspSkinData(owner.get());
    recording->LoadStoredSkin(stored.get());
    auto* plain = new TspSkinButton(owner.get());
    plain->SetParent(form.get());
    plain->UseSkinSize = false;
    plain->SetCanFocused(false);
    plain->SetBounds(10, 100, 87, 30);
    plain->SetSkinData(recording);
    plain->Perform(CM_MOUSEENTER, 0, 0);
    // The entry posts the button its glow request: handled once the queue is quiet.
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_FALSE(plain->GlowManager()->Shown());
}

TEST_F(SkinButtonTest, FrameAnimationRunsForwardOnEnteringAndBackOnLeaving) {
    constexpr COLORREF frames[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    auto* skin = new TspSkinData(owner.get());
    skin->Empty = false;
    // Normal, active, then three 20 x 20 frames side by side.
    skin->ActivePictures->Add(MakeBitmap(100, 20, pf24bit, [&](int x, int) {
                                  // From x = 40 on, each 20 columns are one frame: x = 59 gives
                                  // (59 - 40) / 20 = 0 and x = 99 gives 2.
                                  const COLORREF c = x < 20 ? Normal : x < 40 ? Active : frames[(x - 40) / 20];
                                  return Argb(255, GetRValue(c), GetGValue(c), GetBValue(c));
                              }).release());
    auto* d = new TspDataSkinButtonControl(L"button");
    d->PictureIndex = 0;
    d->SkinRect = {0, 0, 20, 20};
    d->ActiveSkinRect = {20, 0, 40, 20};
    // The strip is 60 pixels wide and has 3 frames, so one frame is 20 wide like the button.
    d->AnimateSkinRect = {40, 0, 100, 20};
    d->FrameCount = 3;
    d->AnimateInterval = 30;
    skin->ControlList->Add(d);
    auto* b = new ProbedButton(owner.get());
    b->SetParent(form.get());
    b->SetCanFocused(false);
    b->SetBounds(10, 10, 20, 20);
    b->SetSkinData(skin);
    b->Update();
    // Drops the colour of the first paint, so the sequence below starts with the animation.
    b->shown.clear();

    b->Perform(CM_MOUSEENTER, 0, 0);
    ASSERT_TRUE(b->FrameAnimationRunning());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !b->FrameAnimationRunning(); }, 20000));
    // The timer may have stopped with the last paint still waiting, so it is forced before the
    // sequence is compared.
    b->Update();
    // After the last frame the active image takes over and the frame counter is 0 again. On
    // leaving, the same frames come in reverse order and end with the normal image.
    EXPECT_EQ(b->shown, (std::vector<COLORREF>{frames[0], frames[1], frames[2], Active}));
    EXPECT_EQ(b->AnimationFrame(), 0);

    b->shown.clear();
    b->Perform(CM_MOUSELEAVE, 0, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !b->FrameAnimationRunning(); }, 20000));
    b->Update();
    EXPECT_EQ(b->shown, (std::vector<COLORREF>{frames[2], frames[1], frames[0], Normal}));

    // Without skin effects there is no animation.
    skin->EnableSkinEffects = false;
    b->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_FALSE(b->FrameAnimationRunning());
}
