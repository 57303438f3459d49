// The skinned check and radio box without the focus: the recording box's
// flat look over a coloured parent, the grayed image, checking and groups,
// clicks sent as messages, the framed look's geometry, the default look and
// descriptions that point outside their picture.
#include "platform/controls/actnlist.h"
#include "platform/controls/forms.h"
#include "platform/controls/messages.h"
#include "platform/graphics/colors.h"
#include "skin/skinctrls.h"
#include "skin/sputils.h"
#include "tests/skin/skin_test_util.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace skintest;

namespace skincheckbox {

// The parent's background: dark blue.
constexpr COLORREF ParentColour = RGB(0, 0, 128);

// A parent that erases itself in ParentColour.
class ColouredParent : public TCustomControl {
public:
    explicit ColouredParent(TComponent* owner) : TCustomControl(owner) {}
    // Answers the erase message itself and passes the rest on. A box that shows its parent behind
    // it can then be checked against one exact colour.
    void Dispatch(TMessage& message) override {
        if (message.Msg == WM_ERASEBKGND) {
            RECT r{0, 0, Width(), Height()};
            HBRUSH brush = CreateSolidBrush(ParentColour);
            FillRect(reinterpret_cast<HDC>(message.WParam), &r, brush);
            DeleteObject(brush);
            // A nonzero result tells Windows that the background is done. The early return keeps
            // the base class from filling over it.
            message.Result = 1;
            return;
        }
        TCustomControl::Dispatch(message);
    }

protected:
    // Left empty so that the erased background is the parent's whole picture.
    void Paint() override {}
};

// A box that counts its OnClick.
class CountingBox : public TspSkinCheckRadioBox {
public:
    explicit CountingBox(TComponent* owner) : TspSkinCheckRadioBox(owner) {
        // The handler captures this, so it counts for this one object; it fires for state changes
        // made in code as well as for clicks.
        OnClick = [this](TObject*) { ++clicks; };
    }
    int clicks = 0;
};

// SendMessageW returns once the window has handled the message, so the new state can be checked
// right after the call. The release carries 0 because the button is no longer held by then.
void Click(TWinControl* c, int x = 5, int y = 5) {
    SendMessageW(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
    SendMessageW(c->Handle(), WM_LBUTTONUP, 0, At(x, y));
}

// Allows one step per channel, because a half-way mix can round either way: (10 + 255) / 2 is
// 132.5, so 132 and 133 both pass. The channels are promoted to int before the subtraction, so the
// difference may be negative and needs abs.
bool Near(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= 1 && std::abs(GetGValue(a) - GetGValue(b)) <= 1 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 1;
}

}  // namespace skincheckbox

using namespace skincheckbox;

class SkinCheckBox : public ::testing::Test {
protected:
    // The parent is owned by owner but sits on the form, and its window is created before a box is
    // put on it. Two containers are set up: recording from a stored skin, and made, which is
    // filled by hand.
    void SetUp() override {
        owner = std::make_unique<TComponent>(nullptr);
        form.reset(TCustomForm::Make<TForm>(nullptr));
        form->SetBounds(0, 0, 320, 320);
        parent = new ColouredParent(owner.get());
        parent->SetParent(form.get());
        parent->SetBounds(0, 0, 300, 300);
        parent->HandleNeeded();
        stored = RecordingSkin();
        recording = new TspSkinData(owner.get());
        recording->LoadStoredSkin(stored.get());
        // A fatal failure here ends SetUp, and the test body is then not run, so no test works
        // with made still null.
        ASSERT_FALSE(recording->Empty);
        // Picture 0: the framed look's normal image dark (x < 40, y < 20),
        // its active image light (y >= 20), check images grey to the right.
        made = new TspSkinData(owner.get());
        // Nothing is loaded into this container, so the flag is cleared by hand; a container
        // marked empty finds no description.
        made->Empty = false;
        // The picture is 80 x 40 and release() gives up the unique_ptr's hold on it. The
        // descriptions below rely on these sizes: 40 x 20 frames on the left, check images from x
        // = 40 on.
        made->ActivePictures->Add(MakeBitmap(80, 40, pf24bit, [](int x, int y) {
                                      if (x >= 40) return Argb(255, 128, 128, 128);
                                      return y < 20 ? Argb(255, 10, 10, 10) : Argb(255, 250, 250, 250);
                                  }).release());
    }

    // The recording window's box: flat, 153 x 25, not focusable.
    CountingBox* RecordingBox(const std::wstring& caption = L"Recording without silence") {
        // The skin data is set last, when the name and the bounds are in place, since setting it
        // already looks the description up.
        auto* b = new CountingBox(owner.get());
        b->SetParent(parent);
        b->SetSkinDataName(L"checkradio");
        b->SetBounds(10, 10, 153, 25);
        b->SetCanFocused(false);
        b->SetCaption(caption);
        b->SetSkinData(recording);
        return b;
    }

    // Returns the container's own description and not a copy, so a test can change a field and see
    // it at the next paint. The step through TObject gives dynamic_cast a polymorphic type to
    // start from; a description of another class would come back as nullptr.
    TspDataSkinCheckRadioControl* RecordingDescription() {
        return dynamic_cast<TspDataSkinCheckRadioControl*>(
            static_cast<TObject*>(recording->ControlList->Items(recording->IndexOfControl(L"checkradio"))));
    }

    // A framed description: resizable in width, the check image area left
    // of the text area (or right of it).
    TspDataSkinCheckRadioControl* DescribeFramed(bool checkAtRight) {
        auto* d = new TspDataSkinCheckRadioControl(L"framed");
        d->PictureIndex = 0;
        // The normal frame is the dark 40 x 20 block; the active one is the light block right
        // under it, in rows 20 to 39.
        d->SkinRect = {0, 0, 40, 20};
        // Both top points and no bottom ones: the width can grow while the height stays the
        // source's 20.
        d->LeftTopPoint = {5, 0};
        d->RightTopPoint = {35, 0};
        d->ClientRect = {5, 0, 35, 20};
        d->ActiveSkinRect = {0, 20, 40, 40};
        // Both areas are in source coordinates, within the 40 x 20 frame. They split it in halves,
        // and the flag swaps the halves.
        d->CheckImageArea = checkAtRight ? TRect{20, 0, 40, 20} : TRect{0, 0, 20, 20};
        d->TextArea = checkAtRight ? TRect{0, 0, 20, 20} : TRect{20, 0, 40, 20};
        d->CheckImageRect = {40, 0, 52, 12};
        d->UnCheckImageRect = {52, 0, 64, 12};
        // Switched on so that the flat look has something to drop.
        d->Morphing = true;
        made->ControlList->Add(d);
        return d;
    }

    CountingBox* FramedBox() {
        // DescribeFramed must have run first, so that the name is found when the skin data is set.
        // Flat is turned off before that too, so the first lookup already gives the framed look
        // and its fixed height.
        auto* b = new CountingBox(owner.get());
        b->SetParent(parent);
        b->SetSkinDataName(L"framed");
        b->SetFlat(false);
        b->SetCanFocused(false);
        b->SetBounds(10, 50, 100, 30);
        b->SetSkinData(made);
        return b;
    }

    // Members are destroyed in reverse order, so owner, with the parent and the boxes it owns,
    // goes before the form they sit on.
    std::unique_ptr<TForm> form;
    std::unique_ptr<TComponent> owner;
    // The plain pointers here belong to owner and must not be deleted by the fixture.
    ColouredParent* parent = nullptr;
    std::unique_ptr<TspCompressedStoredSkin> stored;
    TspSkinData* recording = nullptr;
    TspSkinData* made = nullptr;
};

TEST_F(SkinCheckBox, NewBoxDefaults) {
    TspSkinCheckRadioBox b(nullptr);
    EXPECT_EQ(b.Width(), 150);
    EXPECT_EQ(b.Height(), 25);
    EXPECT_EQ(b.SkinDataName(), L"checkbox");
    EXPECT_FALSE(b.TabStop());
    EXPECT_TRUE(b.CanFocused());
    EXPECT_TRUE(b.Flat());
    EXPECT_FALSE(b.Radio());
    EXPECT_FALSE(b.Checked());
    EXPECT_EQ(b.State(), cbUnchecked);
    EXPECT_FALSE(b.AllowGrayed());
    EXPECT_TRUE(b.UseSkinFontColor);
    EXPECT_EQ(b.GroupIndex, 0);
    // TabStop is off even while the box can take the focus, and taking that ability away must not
    // turn it on.
    b.SetCanFocused(false);
    EXPECT_FALSE(b.TabStop());
}

TEST_F(SkinCheckBox, RecordingBoxDrawsItsImageAndWhiteCaptionOverTheParent) {
    CountingBox* b = RecordingBox();
    b->SetChecked(true);
    EXPECT_EQ(b->Width(), 153);
    EXPECT_EQ(b->Height(), 25);
    auto image = Painted(b);
    // Read after painting, because the paint looks the skin up.
    TBitmap* picture = b->Picture;
    ASSERT_NE(picture, nullptr);
    // The checked image (14 x 13) at (3, 6); its frame is its transparent
    // colour, so the parent shows there.
    for (TPoint p : {TPoint{2, 2}, TPoint{5, 3}, TPoint{10, 9}, TPoint{4, 7}}) {
        SCOPED_TRACE(p.x * 100 + p.y);
        // The same offset is read in both images: the source starts at (87, 0), the copy at (3,
        // 6). For p = (2, 2) that compares (5, 8) in the box with (89, 2) in the picture. The 6
        // centres the image: (25 - 13) / 2.
        EXPECT_EQ(PixelOf(image.get(), 3 + p.x, 6 + p.y), PixelOf(picture, 87 + p.x, p.y));
    }
    EXPECT_EQ(PixelOf(image.get(), 3, 6), ParentColour);
    EXPECT_EQ(PixelOf(image.get(), 1, 1), ParentColour);
    // The caption: white, from x = 21 on; the parent before it.
    int firstText = -1;
    int white = 0;
    // Starts at 17, the first column after the image (3 + 14). The columns are the outer loop, so
    // the first pixel that differs from the parent gives the leftmost column of the text.
    for (int x = 17; x < b->Width(); ++x)
        for (int y = 0; y < b->Height(); ++y) {
            const COLORREF c = PixelOf(image.get(), x, y);
            if (c == ParentColour) continue;
            if (firstText < 0) firstText = x;
            // Counts pure white alone; smoothed glyph edges are mixed with the parent's colour and
            // are left out.
            if (c == RGB(255, 255, 255)) ++white;
        }
    // A caption that was not drawn leaves firstText at -1 and fails here. The upper bound of 24
    // leaves room for the blank space before the first letter.
    EXPECT_GE(firstText, 21);
    EXPECT_LE(firstText, 24);
    EXPECT_GT(white, 20);
}

TEST_F(SkinCheckBox, CheckImageFollowsEnabledPointerAndState) {
    struct Case {
        const char* name;
        bool enabled;
        bool mouseIn;
        bool checked;
        // The six images are stacked 13 rows apart, checked above unchecked, in the order normal,
        // active, disabled.
        int row;  // top of the image in the picture
    } cases[] = {
        {"normal checked", true, false, true, 0},     {"normal unchecked", true, false, false, 13},
        {"active checked", true, true, true, 26},     {"active unchecked", true, true, false, 39},
        {"disabled checked", false, false, true, 52}, {"disabled unchecked", false, false, false, 65},
        {"disabled, pointer in", false, true, true, 52},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CountingBox* b = RecordingBox(L"");
        b->SetChecked(c.checked);
        // Sent before the box may be disabled, so that the last case has a pointer to forget; it
        // must then show row 52 and not the active image in row 26.
        if (c.mouseIn) b->Perform(CM_MOUSEENTER, 0, 0);
        // Disabling also forgets the pointer.
        b->SetEnabled(c.enabled);
        // True just for the two active cases.
        EXPECT_EQ(b->MouseIn(), c.mouseIn && c.enabled);
        auto image = Painted(b);
        // The image's bottom-left colour is transparent.
        const COLORREF transparent = PixelOf(b->Picture, 87, c.row + 12);
        for (TPoint p : {TPoint{2, 2}, TPoint{4, 7}, TPoint{9, 6}}) {
            const COLORREF source = PixelOf(b->Picture, 87 + p.x, c.row + p.y);
            // A source pixel in the transparent colour is expected to show the parent, so the
            // check holds wherever the three sample points fall.
            EXPECT_EQ(PixelOf(image.get(), 3 + p.x, 6 + p.y), source == transparent ? ParentColour : source);
        }
        // Each round puts a new box at the same place, so the old one has to go first.
        delete b;
    }
}

TEST_F(SkinCheckBox, GrayedImageWithoutAndWithItsOwnRectangle) {
    CountingBox* b = RecordingBox(L"");
    b->SetState(cbGrayed);
    TBitmap* picture = nullptr;
    {
        // The skin has no "grayedcheckimagerect": the checked image half-way
        // to white.
        auto image = Painted(b);
        picture = b->Picture;
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(IsNullRect(b->GrayedCheckImageRect));
        for (TPoint p : {TPoint{2, 2}, TPoint{4, 7}}) {
            const COLORREF source = PixelOf(picture, 87 + p.x, p.y);
            // Each channel is averaged with 255: a value of 100 gives 177. The division drops the
            // half, hence the comparison with Near.
            const COLORREF half = RGB((GetRValue(source) + 255) / 2, (GetGValue(source) + 255) / 2, (GetBValue(source) + 255) / 2);
            EXPECT_TRUE(Near(PixelOf(image.get(), 3 + p.x, 6 + p.y), half)) << std::hex << PixelOf(image.get(), 3 + p.x, 6 + p.y);
        }
    }
    // With its own grayed image (here the disabled checked one) that one
    // shows as it is.
    RecordingDescription()->GrayedCheckImageRect = {87, 52, 101, 65};
    // No call applies the changed description; the paint picks it up. The rectangle is 14 x 13
    // like the checked image, so the sample points keep their offsets, now from row 52.
    auto image = Painted(b);
    for (TPoint p : {TPoint{2, 2}, TPoint{4, 7}})
        EXPECT_EQ(PixelOf(image.get(), 3 + p.x, 6 + p.y), PixelOf(picture, 87 + p.x, 52 + p.y));
}

TEST_F(SkinCheckBox, CheckingKeepsGrayedAndFiresOnClick) {
    CountingBox* b = RecordingBox();
    // Grayed does not count as checked, but setting it fires OnClick.
    b->SetState(cbGrayed);
    EXPECT_FALSE(b->Checked());
    EXPECT_EQ(b->clicks, 1);
    // The box is already not checked, so the grayed state stays, yet the click still fires and the
    // count goes to 2.
    b->SetChecked(false);
    EXPECT_EQ(b->State(), cbGrayed);
    EXPECT_FALSE(b->Checked());
    EXPECT_EQ(b->clicks, 2);
    b->SetChecked(true);
    EXPECT_EQ(b->State(), cbChecked);
    // From the checked state the same call does lead to unchecked. The two calls since the last
    // count bring it from 2 to 4.
    b->SetChecked(false);
    EXPECT_EQ(b->State(), cbUnchecked);
    EXPECT_EQ(b->clicks, 4);
}

TEST_F(SkinCheckBox, CheckingUnchecksTheGroupUnderTheSameParent) {
    // These boxes get no skin data; the group rule depends on the parent, GroupIndex and the radio
    // setting.
    auto box = [&](TWinControl* where, int group, bool radio) {
        auto* b = new CountingBox(owner.get());
        b->SetParent(where);
        b->GroupIndex = group;
        b->SetRadio(radio);
        return b;
    };
    CountingBox* a = box(parent, 2, false);
    CountingBox* b = box(parent, 2, false);
    CountingBox* r = box(parent, 2, true);
    CountingBox* other = box(parent, 3, false);
    // The same group number as a, b and r but on the form, so it must stay out of their group.
    CountingBox* elsewhere = box(form.get(), 2, false);
    CountingBox* ungrouped = box(parent, 0, false);
    // No two of these four share both a parent and a nonzero group, so all of them stay checked
    // together.
    for (CountingBox* c : {a, other, elsewhere, ungrouped}) c->SetChecked(true);
    // The checks above fired clicks of their own; counting starts afresh.
    for (CountingBox* c : {a, b, r, other, elsewhere, ungrouped}) c->clicks = 0;

    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    // The box that loses its check fires too, although it was not the one set.
    EXPECT_EQ(a->clicks, 1);
    EXPECT_EQ(b->clicks, 1);
    // Another group number, another parent, and group 0, which is no group at all: none of them is
    // touched.
    for (CountingBox* c : {other, elsewhere, ungrouped}) {
        EXPECT_TRUE(c->Checked());
        EXPECT_EQ(c->clicks, 0);
    }
    // The radio box checking: b unchecked with its click.
    r->SetChecked(true);
    EXPECT_FALSE(b->Checked());
    // One click from being checked, the second from losing the check to the radio box.
    EXPECT_EQ(b->clicks, 2);
    EXPECT_EQ(r->clicks, 1);
    // A radio box being unchecked fires nothing.
    a->SetChecked(true);
    EXPECT_FALSE(r->Checked());
    // Still the one click from its own checking. A plain check box in the same place would have
    // gone to 2, as b did.
    EXPECT_EQ(r->clicks, 1);
    // One click when b took the check from it, one for being checked again.
    EXPECT_EQ(a->clicks, 2);
    // Unchecking never touches the group.
    a->SetChecked(false);
    // Nothing is checked in its place, so a group may be left with no checked box.
    EXPECT_FALSE(r->Checked());
    EXPECT_FALSE(b->Checked());
}

TEST_F(SkinCheckBox, ClicksCycleTheStates) {
    struct Case {
        const char* name;
        bool radio;
        bool allowGrayed;
        TCheckBoxState start;
        // The state expected after each of three clicks in a row.
        TCheckBoxState after[3];
        // OnClick calls over those three clicks. A radio box ignores AllowGrayed, goes to checked
        // once and then stays, so its second and third clicks fire nothing.
        int clicks;
    } cases[] = {
        {"check box", false, false, cbUnchecked, {cbChecked, cbUnchecked, cbChecked}, 3},
        {"grayed allowed", false, true, cbUnchecked, {cbGrayed, cbChecked, cbUnchecked}, 3},
        {"radio, grayed allowed", true, true, cbUnchecked, {cbChecked, cbChecked, cbChecked}, 1},
        {"checked radio", true, false, cbChecked, {cbChecked, cbChecked, cbChecked}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CountingBox* b = RecordingBox();
        b->SetRadio(c.radio);
        b->SetAllowGrayed(c.allowGrayed);
        if (c.start != cbUnchecked) b->SetState(c.start);
        // Setting the start state may have fired a click already.
        b->clicks = 0;
        for (TCheckBoxState expected : c.after) {
            Click(b);
            EXPECT_EQ(b->State(), expected);
            EXPECT_EQ(b->Checked(), expected == cbChecked);
        }
        EXPECT_EQ(b->clicks, c.clicks);
        delete b;
    }
}

TEST_F(SkinCheckBox, FramedLookPlacesTheCheckImageAndText) {
    struct Case {
        bool checkAtRight;
        // The source frame is 40 wide and the box 100, so 60 is added. With the check at the left,
        // the text area's right edge moves from 40 to 100. With it at the right, the check area
        // moves from 20..40 to 80..100. The 12 x 12 image is centred in its 20 x 20 area, (20 -
        // 12) / 2 = 4 from the edges.
        TRect text, checkArea, checkPos;
    } cases[] = {
        {false, {20, 0, 100, 20}, {0, 0, 20, 20}, {4, 4, 16, 16}},
        {true, {0, 0, 80, 20}, {80, 0, 100, 20}, {84, 4, 96, 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checkAtRight);
        // Both rounds use the name framed, so the old description is removed before the new one is
        // added.
        made->ControlList->Clear();
        DescribeFramed(c.checkAtRight);
        CountingBox* b = FramedBox();
        EXPECT_EQ(b->Width(), 100);
        // The box asked for 30; the frame's height of 20 wins.
        EXPECT_EQ(b->Height(), 20);
        EXPECT_TRUE(SameRect(b->NewTextArea, c.text));
        EXPECT_TRUE(SameRect(b->NewCheckImageArea, c.checkArea));
        EXPECT_TRUE(SameRect(b->CheckImagePos, c.checkPos));
        auto image = Painted(b);
        // The normal image with the unchecked image (grey, its transparent
        // colour is grey too: the background shows through).
        EXPECT_EQ(PixelOf(image.get(), 50, 1), RGB(10, 10, 10));
        delete b;
    }
}

TEST_F(SkinCheckBox, FlatLookDropsMorphingAndTheMask) {
    TspDataSkinCheckRadioControl* d = DescribeFramed(false);
    // Any existing picture will do as a mask here, as the test asks just whether one is in use.
    d->MaskPictureIndex = 0;
    // Built by hand because FramedBox turns Flat off, while a new box starts flat.
    auto* b = new CountingBox(owner.get());
    b->SetParent(parent);
    b->SetSkinDataName(L"framed");
    b->SetBounds(10, 50, 100, 30);
    b->SetSkinData(made);
    // The image is dropped; the paint is wanted for its lookup.
    Painted(b);
    EXPECT_FALSE(b->Morphing);
    EXPECT_FALSE(b->MorphingActive());
    EXPECT_EQ(b->MaskPicture, nullptr);
    EXPECT_FALSE(b->HasSkinRegion());
    // The flat look keeps its size.
    EXPECT_EQ(b->Height(), 30);
    b->SetFlat(false);
    // Applies the description again, so the mask, the morphing and the fixed height come in
    // without a paint.
    b->ApplySkinData();
    EXPECT_TRUE(b->MorphingActive());
    EXPECT_NE(b->MaskPicture, nullptr);
    EXPECT_EQ(b->Height(), 20);
    // Skin effects off: no morphing.
    made->EnableSkinEffects = false;
    // Nothing is applied again between the switch and this check, so the container's flag is read
    // at the time of asking.
    EXPECT_FALSE(b->MorphingActive());
}

TEST_F(SkinCheckBox, DefaultLookDrawsTheBoxAndItsMark) {
    // Local and without an owner, so it is gone before the fixture frees the parent it sits on. It
    // has no skin data, which gives the default look.
    CountingBox b(nullptr);
    b.SetParent(parent);
    b.SetCanFocused(false);
    b.SetBounds(0, 0, 150, 25);
    // The box (3, 5, 17, 19): frame, window fill, and a mark when checked.
    auto plain = Painted(&b);
    // The mask drops the top byte, which is no part of the colour. Column 3 is the left edge of
    // the 14 x 14 box, and its top is (25 - 14) / 2 = 5.
    EXPECT_EQ(PixelOf(plain.get(), 3, 12), static_cast<COLORREF>(ColorToRGB(clBtnShadow)) & 0xFFFFFF);
    EXPECT_EQ(PixelOf(plain.get(), 1, 12), ParentColour);
    int marked = 0;
    b.SetChecked(true);
    auto checked = Painted(&b);
    // The 12 x 12 inside of the box, without its one-pixel frame.
    for (int x = 4; x < 16; ++x)
        for (int y = 6; y < 18; ++y) {
            EXPECT_EQ(PixelOf(plain.get(), x, y), static_cast<COLORREF>(ColorToRGB(clWindow)) & 0xFFFFFF);
            if (PixelOf(checked.get(), x, y) == RGB(0, 0, 0)) ++marked;
        }
    EXPECT_GT(marked, 5);
    // The mouse over it: the hot frame.
    SendMessageW(b.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    EXPECT_TRUE(b.MouseIn());
    EXPECT_EQ(PixelOf(Painted(&b).get(), 3, 12), 0xB76B3Bu);
    SendMessageW(b.Handle(), WM_LBUTTONUP, 0, At(5, 5));
}

TEST_F(SkinCheckBox, DescriptionsOutsideTheirPictureReadNothingOutside) {
    struct Case {
        int pictureIndex;
        // Against the 80 x 40 picture: {70, 30, 90, 50} is cut to {70, 30, 80, 40}, while {100, 0,
        // 120, 10} lies wholly outside and becomes the null rectangle. Index 9 names a picture
        // that does not exist, so nothing is left of a rectangle that would fit picture 0.
        TRect check;
        TRect expected;
    } cases[] = {
        {9, {40, 0, 52, 12}, {0, 0, 0, 0}},
        {0, {70, 30, 90, 50}, {70, 30, 80, 40}},
        {0, {100, 0, 120, 10}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pictureIndex);
        made->ControlList->Clear();
        TspDataSkinCheckRadioControl* d = DescribeFramed(false);
        d->PictureIndex = c.pictureIndex;
        // The mask gets the missing index as well, so no region may come of it.
        if (c.pictureIndex != 0) d->MaskPictureIndex = c.pictureIndex;
        d->CheckImageRect = c.check;
        CountingBox* b = FramedBox();
        // Makes the paint use the check image whose rectangle the case changes.
        b->SetChecked(true);
        Painted(b);
        EXPECT_TRUE(SameRect(b->CheckImageRect, c.expected));
        // The active and disabled images fall back to the normal one.
        EXPECT_TRUE(SameRect(b->ActiveCheckImageRect, c.expected));
        if (c.pictureIndex != 0) {
            EXPECT_EQ(b->Picture, nullptr);
            EXPECT_FALSE(b->HasSkinRegion());
        }
        // The flat look paints along another path; it has no expectation of its own and just has
        // to get through with the same rectangles.
        b->SetFlat(true);
        Painted(b);
        delete b;
    }
}

TEST_F(SkinCheckBox, ActionsCheckedStateReachesTheBox) {
    CountingBox* b = RecordingBox();
    // A local, while the box belongs to the fixture and lives longer.
    TAction action(owner.get());
    action.SetCaption(L"Recording without silence");
    action.SetChecked(true);
    b->SetAction(&action);
    // Linking alone takes over the action's state.
    EXPECT_TRUE(b->Checked());
    b->clicks = 0;
    // A change on the linked action reaches the box at once and fires its OnClick like a direct
    // change.
    action.SetChecked(false);
    EXPECT_FALSE(b->Checked());
    EXPECT_EQ(b->State(), cbUnchecked);
    EXPECT_EQ(b->clicks, 1);
    action.SetChecked(true);
    EXPECT_TRUE(b->Checked());
    // Linked anew to an unchecked action: the box follows it.
    TAction unchecked(owner.get());
    b->SetAction(&unchecked);
    EXPECT_FALSE(b->Checked());
    // Unlinked before the local actions are destroyed, since the box outlives them.
    b->SetAction(nullptr);
}

TEST_F(SkinCheckBox, WordWrapBreaksTheCaptionIntoLines) {
    // The rows the caption's white pixels span.
    auto textRows = [](TBitmap* image) {
        // -1 means that no white pixel was seen, which gives 0 rows. Otherwise the span counts
        // both end rows and the gaps between lines: top 8 and bottom 17 give 10. Columns before 21
        // are skipped so that white in the check image does not count.
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < image->Height(); ++y)
            for (int x = 21; x < image->Width(); ++x)
                if (PixelOf(image, x, y) == RGB(255, 255, 255)) {
                    if (top < 0) top = y;
                    bottom = y;
                }
        return top < 0 ? 0 : bottom - top + 1;
    };
    CountingBox* b = RecordingBox(L"one two three four five six");
    // Leaves 49 columns for the text (70 - 21), too few for six words on one line, and enough
    // height for several lines.
    b->SetBounds(10, 10, 70, 60);
    const int single = textRows(Painted(b).get());
    b->SetWordWrap(true);
    const int wrapped = textRows(Painted(b).get());
    EXPECT_GT(single, 5);
    // More than twice one line's span, so a single break with a small gap would hardly do.
    EXPECT_GT(wrapped, 2 * single);
    EXPECT_LE(wrapped, b->Height());
}
