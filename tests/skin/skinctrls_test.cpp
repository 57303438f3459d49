// The skinned control base: lookup at each paint, the default look, sizes by
// resize mode, the parent blend, the children's notification, the window
// region from a mask, and a removed container.
#include "platform/controls/forms.h"
#include "platform/graphics/colors.h"
#include "skin/skinctrls.h"
#include "skin/sputils.h"
#include "tests/skin/skin_test_util.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

using namespace skintest;

namespace skinctrls {


// The top byte is 0, so the value compares equal to a pixel that went through Rgb24.
constexpr std::uint32_t RgbPixel(unsigned r, unsigned g, unsigned b) { return Argb(0, r, g, b); }

// A pixel of a probe as 0x00RRGGBB.
std::uint32_t Rgb24(std::uint32_t pixel) { return pixel & 0xFFFFFF; }

// A COLORREF keeps red in its lowest byte, while the pixels here keep blue there, so the channels
// are taken apart and put together again.
std::uint32_t ColourRgb(TColor colour) {
    const COLORREF c = static_cast<COLORREF>(ColorToRGB(colour));
    return RgbPixel(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A parent whose background is black.
class BlackParent : public TCustomControl {
public:
    explicit BlackParent(TComponent* owner) : TCustomControl(owner) {}
    void Dispatch(TMessage& message) override {
        if (message.Msg == WM_ERASEBKGND) {
            RECT r{0, 0, Width(), Height()};
            // A stock brush belongs to the system and must not be deleted, so there is no clean-up
            // here.
            FillRect(reinterpret_cast<HDC>(message.WParam), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            message.Result = 1;
            return;
        }
        TCustomControl::Dispatch(message);
    }

protected:
    void Paint() override {}
};

// A control that counts its repaint requests and its parent-image news.
class Probe : public TspSkinCustomControl {
public:
    explicit Probe(TComponent* owner) : TspSkinCustomControl(owner) {}
    // Counts and then passes the call on, so the control behaves as it would without the probe.
    void Invalidate() override {
        ++invalidations;
        TspSkinCustomControl::Invalidate();
    }
    // The call to the base is needed for more than the repaint: the base passes the news on to the
    // children.
    void ParentImageChanged() override {
        ++parentImageChanges;
        TspSkinCustomControl::ParentImageChanged();
    }
    int invalidations = 0;
    int parentImageChanges = 0;
};

}  // namespace skinctrls

using namespace skinctrls;

class SkinControls : public ::testing::Test {
protected:
    // The container is filled by hand with two pictures and no descriptions; each test adds its
    // own before it makes a control.
    void SetUp() override {
        owner = std::make_unique<TComponent>(nullptr);
        form.reset(TCustomForm::Make<TForm>(nullptr));
        form->SetBounds(0, 0, 320, 320);
        parent = new BlackParent(owner.get());
        parent->SetParent(form.get());
        parent->SetBounds(0, 0, 300, 300);
        parent->HandleNeeded();
        data = new TspSkinData(owner.get());
        data->Empty = false;
        // Picture 0 white, picture 1 a mask: black left half, white right.
        data->ActivePictures->Add(MakeBitmap(200, 200, pf24bit, [](int, int) { return RgbPixel(255, 255, 255); }).release());
        // Black are columns 0 to 3 over the full height of 200, and the rest is white. The region
        // tests rely on that edge.
        data->ActivePictures->Add(
            MakeBitmap(200, 200, pf24bit, [](int x, int) { return x < 4 ? RgbPixel(0, 0, 0) : RgbPixel(255, 255, 255); })
                .release());
    }

    // A description named name, drawn from picture 0.
    TspDataSkinCustomControl* Describe(const std::wstring& name, TRect skinRect) {
        // All resize points stay at their defaults, which means a fixed size. A test that wants
        // another mode sets points on the returned description before it makes the control.
        auto* d = new TspDataSkinCustomControl(name);
        d->SkinRect = skinRect;
        d->PictureIndex = 0;
        data->ControlList->Add(d);
        return d;
    }

    Probe* NewControl(const std::wstring& name, TRect bounds = {0, 0, 40, 30}) {
        auto* c = new Probe(owner.get());
        c->SetParent(parent);
        c->SetSkinDataName(name);
        c->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
        // Set last, because this looks the description up by the name given above; a name set
        // later waits for the next paint.
        c->SetSkinData(data);
        return c;
    }

    // Freed after owner, whose controls are on the form.
    std::unique_ptr<TForm> form;
    std::unique_ptr<TComponent> owner;
    BlackParent* parent = nullptr;
    TspSkinData* data = nullptr;
};

TEST_F(SkinControls, NewControlDefaults) {
    Probe c(nullptr);
    EXPECT_EQ(c.SkinElementIndex(), -1);
    EXPECT_TRUE(c.DrawDefault);
    EXPECT_FALSE(c.AlphaBlend());
    EXPECT_EQ(c.AlphaBlendValue(), 200);
    EXPECT_EQ(c.DefaultFont()->Name(), L"Tahoma");
    EXPECT_EQ(c.DefaultFont()->Height(), 13);
    EXPECT_TRUE(c.UseSkinFont);
    EXPECT_FALSE(c.UseSkinCursor);
}

TEST_F(SkinControls, NameWithoutDescriptionPaintsTheDefaultLook) {
    Describe(L"gauge", {0, 0, 19, 193});
    Probe* c = NewControl(L"nosuch");
    EXPECT_EQ(c->SkinElementIndex(), -1);
    EXPECT_EQ(Rgb24(BitmapPixel(*Painted(c), 5, 5)), ColourRgb(clBtnFace));

    // Without the default look: what a new bitmap holds.
    c->DrawDefault = false;
    TBitmap blank(c->Width(), c->Height(), pf32bit);
    {
        // An untouched bitmap is drawn into a 32-bit one, so its content can be read the same way
        // as the painted image, whatever a new bitmap holds.
        TBitmap fresh;
        fresh.SetSize(c->Width(), c->Height());
        blank.Canvas()->Draw(0, 0, &fresh);
    }
    auto painted = Painted(c);
    EXPECT_EQ(Rgb24(BitmapPixel(*painted, 5, 5)), Rgb24(BitmapPixel(blank, 5, 5)));
    // Guards the comparison above: it would prove nothing if the default look had been painted
    // after all.
    EXPECT_NE(Rgb24(BitmapPixel(*painted, 5, 5)), ColourRgb(clBtnFace));

    // A matching description paints the skin (picture 0 is white).
    c->SetSkinDataName(L"gauge");
    // Painting comes first, as it performs the lookup that the index check below depends on.
    EXPECT_EQ(Rgb24(BitmapPixel(*Painted(c), 5, 5)), RgbPixel(255, 255, 255));
    EXPECT_EQ(c->SkinElementIndex(), 0);
}

TEST_F(SkinControls, ChangingTheNameAloneDoesNotRepaint) {
    Describe(L"gauge", {0, 0, 19, 193});
    Probe* c = NewControl(L"nosuch");
    // Making the control has asked for repaints already, so the count is compared with this value
    // and not with 0.
    const int before = c->invalidations;
    c->SetSkinDataName(L"gauge");
    EXPECT_EQ(c->invalidations, before);
    EXPECT_EQ(c->SkinElementIndex(), -1) << "the new name is looked up at the next paint";
    Painted(c);
    EXPECT_EQ(c->SkinElementIndex(), 0);
}

TEST_F(SkinControls, SizesFollowTheResizeMode) {
    // Mode 0: the gauge keeps the source's size.
    Describe(L"gauge", {0, 0, 19, 193});
    Probe* gauge = NewControl(L"gauge");
    EXPECT_EQ(gauge->ResizeMode, spResizeFixed);
    for (TRect bounds : {TRect{0, 0, 50, 50}, TRect{3, 4, 400, 10}, TRect{0, 0, 1, 1}}) {
        // The last two values of each case are passed as width and height, so {3, 4, 400, 10} asks
        // for 400 x 10. None of the requests moves the size from 19 x 193.
        gauge->SetBounds(bounds.left, bounds.top, bounds.right, bounds.bottom);
        EXPECT_EQ(gauge->Width(), 19);
        EXPECT_EQ(gauge->Height(), 193);
    }

    // Mode 2 (only the right-top point): the height is the source's, the
    // width follows, and the client rectangle grows with it.
    auto* button = Describe(L"button", {0, 0, 49, 29});
    button->RightTopPoint = {45, 5};
    button->ClientRect = {3, 5, 46, 25};
    Probe* b = NewControl(L"button");
    EXPECT_EQ(b->ResizeMode, spResizeWidth);
    // 87 is 38 more than the source width of 49. Whatever lies right of the stretched part moves
    // by 38: the client's right edge from 46 to 84, the right-top point from 45 to 83. The height
    // of 50 is refused in favour of 29.
    b->SetBounds(0, 0, 87, 50);
    EXPECT_EQ(b->Width(), 87);
    EXPECT_EQ(b->Height(), 29);
    EXPECT_TRUE(SameRect(b->NewClRect, TRect{3, 5, 46 + 38, 25}));
    EXPECT_EQ(b->NewRTPoint.x, 45 + 38);

    // Mode 3 (only the left-bottom point) and mode 1 (right-bottom point).
    auto* track = Describe(L"trackbar", {0, 0, 18, 49});
    track->LeftBottomPoint = {0, 48};
    track->ClientRect = {0, 0, 18, 48};
    Probe* t = NewControl(L"trackbar");
    // The same in the other direction: 193 - 49 = 144, so the client's bottom goes from 48 to 192,
    // and the width of 40 falls back to 18.
    t->SetBounds(0, 0, 40, 193);
    EXPECT_EQ(t->ResizeMode, spResizeHeight);
    EXPECT_EQ(t->Width(), 18);
    EXPECT_EQ(t->Height(), 193);
    EXPECT_TRUE(SameRect(t->NewClRect, TRect{0, 0, 18, 192}));

    auto* panel = Describe(L"panel", {0, 0, 20, 20});
    panel->LeftTopPoint = {5, 5};
    panel->RightBottomPoint = {15, 15};
    panel->ClientRect = {5, 5, 15, 15};
    Probe* p = NewControl(L"panel");
    // Both directions grow, by 40 and by 20, so the client's corner goes from (15, 15) to (55,
    // 35).
    p->SetBounds(0, 0, 60, 40);
    EXPECT_EQ(p->ResizeMode, spResizeBoth);
    EXPECT_EQ(p->Width(), 60);
    EXPECT_EQ(p->Height(), 40);
    EXPECT_TRUE(SameRect(p->NewClRect, TRect{5, 5, 55, 35}));
}

TEST_F(SkinControls, DefaultSizeWithoutDescription) {
    Probe* c = NewControl(L"nosuch");
    c->SetDefaultWidth(70);
    // Zero means no default, so the height keeps the 30 it was made with.
    c->SetDefaultHeight(0);
    EXPECT_EQ(c->Width(), 70);
    EXPECT_EQ(c->Height(), 30);
}

TEST_F(SkinControls, AlphaBlendMixesWithTheParentsImage) {
    Describe(L"gauge", {0, 0, 10, 10});
    // White skin over the black parent makes each channel equal to the blend value: 255 * 200 /
    // 255 = 200. With 0 just the parent is seen, with 255 just the skin.
    struct Case {
        std::uint8_t value;
        unsigned expected;
    } cases[] = {{200, 200}, {255, 255}, {0, 0}};
    for (const auto& c : cases) {
        Probe* control = NewControl(L"gauge", {20, 20, 30, 30});
        control->SetAlphaBlend(true);
        control->SetAlphaBlendValue(c.value);
        EXPECT_EQ(Rgb24(BitmapPixel(*Painted(control), 4, 4)), RgbPixel(c.expected, c.expected, c.expected))
            << int(c.value);
    }
}

TEST_F(SkinControls, MovingRepaintsOnlyABlendedControl) {
    Describe(L"gauge", {0, 0, 10, 10});
    for (bool blended : {false, true}) {
        Probe* c = NewControl(L"gauge", {0, 0, 10, 10});
        c->SetAlphaBlend(blended);
        // The window has to exist before the count is taken, so that creating it does not add to
        // the difference.
        c->HandleNeeded();
        const int before = c->invalidations;
        // Only the position changes. A blended control holds the parent's image from behind its
        // old place and must be drawn again; an opaque one looks the same anywhere.
        c->SetBounds(50, 60, 10, 10);
        EXPECT_EQ(c->invalidations > before, blended) << blended;
    }
}

TEST_F(SkinControls, ResizingAStretchedElementTellsTheChildren) {
    auto* d = Describe(L"panel", {0, 0, 20, 20});
    d->LeftTopPoint = {5, 5};
    d->RightBottomPoint = {15, 15};
    d->ClientRect = {5, 5, 15, 15};
    for (bool stretch : {false, true}) {
        // Set before the control is made, so that its first lookup already sees the flag.
        d->StretchEffect = stretch;
        Probe* outer = NewControl(L"panel", {0, 0, 40, 40});
        auto* child = new Probe(owner.get());
        child->SetParent(outer);
        child->SetBounds(1, 1, 5, 5);
        // A stretched background changes everywhere with the size, so what the child sees behind
        // it is out of date. Without stretching the child hears nothing.
        outer->SetBounds(0, 0, 60, 50);
        EXPECT_EQ(child->parentImageChanges > 0, stretch) << stretch;
    }
}

TEST_F(SkinControls, ParentImageNewsGoesOnOnlyWhenBlended) {
    Probe* outer = NewControl(L"nosuch", {0, 0, 40, 40});
    auto* child = new Probe(owner.get());
    child->SetParent(outer);
    // Makes the child a link in the chain: its own look depends on the parent's image, so its
    // children have to hear of the change too.
    child->SetAlphaBlend(true);
    auto* grandChild = new Probe(owner.get());
    grandChild->SetParent(child);
    SendMessageW(child->Handle(), WM_PARENTIMAGECHANGED, 0, 0);
    EXPECT_EQ(child->parentImageChanges, 1);
    // The message went to the child alone; this one came through the child.
    EXPECT_EQ(grandChild->parentImageChanges, 1);
    SendMessageW(grandChild->Handle(), WM_PARENTIMAGECHANGED, 0, 0);
    EXPECT_EQ(grandChild->parentImageChanges, 2) << "not blended, it tells nobody";
}

TEST_F(SkinControls, MaskPictureGivesARegionOfItsBlackPixels) {
    auto* d = Describe(L"gauge", {0, 0, 10, 10});
    d->MaskPictureIndex = 1;
    Probe* c = NewControl(L"gauge", {0, 0, 10, 10});
    c->HandleNeeded();
    // Applied directly, so the region is there without a paint.
    c->ApplySkinData();
    ASSERT_TRUE(c->HasSkinRegion());
    // GetWindowRgn copies into a region that must exist already, and the copy stays the caller's
    // to delete.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(c->Handle(), region), ERROR);
    EXPECT_TRUE(PtInRegion(region, 1, 1));
    // Far below the 10 rows of the element, yet inside: the region is built from the whole mask
    // picture, which is 200 high.
    EXPECT_TRUE(PtInRegion(region, 3, 150));
    // Column 5 is white in the mask, so it is cut off although it lies within the control.
    EXPECT_FALSE(PtInRegion(region, 5, 1));
    DeleteObject(region);

    // A name without description removes it.
    c->SetSkinDataName(L"nosuch");
    c->ApplySkinData();
    EXPECT_FALSE(c->HasSkinRegion());
    HRGN none = CreateRectRgn(0, 0, 0, 0);
    // ERROR is the answer for a window without a region, so the old one was really taken off the
    // window and not just forgotten by the control.
    EXPECT_EQ(GetWindowRgn(c->Handle(), none), ERROR);
    DeleteObject(none);
}

TEST_F(SkinControls, ThreePartElementsWithAMaskGetARegionWhenResized) {
    auto* wide = Describe(L"wide", {0, 0, 49, 29});
    wide->LeftTopPoint = {3, 5};
    // Points at the top alone let the width grow; the second description has them at the left
    // alone, which lets the height grow.
    wide->RightTopPoint = {45, 5};
    wide->ClientRect = {3, 5, 46, 25};
    wide->MaskPictureIndex = 1;
    auto* tall = Describe(L"tall", {0, 0, 18, 49});
    tall->LeftTopPoint = {2, 3};
    tall->LeftBottomPoint = {2, 40};
    tall->ClientRect = {2, 3, 16, 40};
    tall->MaskPictureIndex = 1;
    struct Case {
        const wchar_t* name;
        int mode, width, height;
    } cases[] = {{L"wide", spResizeWidth, 120, 29}, {L"tall", spResizeHeight, 18, 193}};
    for (const auto& c : cases) {
        // Made at another size first, so that the region has to be built for a control whose
        // window exists and is then resized.
        Probe* control = NewControl(c.name, {0, 0, 49, 49});
        control->HandleNeeded();
        // Both cases ask for 120 x 193. The wide one takes the 120 and keeps its height of 29, the
        // tall one takes the 193 and keeps its width of 18.
        control->SetBounds(0, 0, 120, 193);
        EXPECT_EQ(control->ResizeMode, c.mode);
        EXPECT_EQ(control->Width(), c.width);
        EXPECT_EQ(control->Height(), c.height);
        EXPECT_TRUE(control->HasSkinRegion()) << testsupport::Narrow(c.name);
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        EXPECT_NE(GetWindowRgn(control->Handle(), region), ERROR);
        DeleteObject(region);
    }
}

TEST_F(SkinControls, RemovedContainerLeavesTheDefaultLook) {
    Describe(L"gauge", {0, 0, 10, 10});
    Probe* c = NewControl(L"gauge", {0, 0, 10, 10});
    EXPECT_EQ(Rgb24(BitmapPixel(*Painted(c), 2, 2)), RgbPixel(255, 255, 255));
    // Deleted while the control still points to it; the control has to drop its pointer, as the
    // next check shows. The paint after that would otherwise use freed memory.
    delete data;
    data = nullptr;
    EXPECT_EQ(c->SkinData(), nullptr);
    EXPECT_EQ(Rgb24(BitmapPixel(*Painted(c), 2, 2)), ColourRgb(clBtnFace));
    EXPECT_EQ(c->SkinElementIndex(), -1);
}

TEST_F(SkinControls, EmptyContainerFindsNoDescription) {
    Describe(L"gauge", {0, 0, 10, 10});
    Probe* c = NewControl(L"gauge", {0, 0, 10, 10});
    // The description and the pictures are still there; the flag alone hides them, and the next
    // paint notices it without another call.
    data->Empty = true;
    EXPECT_EQ(Rgb24(BitmapPixel(*Painted(c), 2, 2)), ColourRgb(clBtnFace));
}
