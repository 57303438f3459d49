// The item-control base on the test bar window: its view levels, its glyph
// source, its measuring in toolbars and menus, its style font and brush, its
// hot part, a menu layout of real controls and the GDI objects measuring
// leaves behind. The test items' control class is the base TdxBarItemControl.
// The program's bar units start with the environment barcontrol_test.cpp adds.
#include "../support/itemfixture.h"

#include "../support/dibprobe.h"
#include "../support/handlescheck.h"
#include "../support/testsupport.h"

#include "platform/rtl/shortcuts.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "platform/controls/actnlist.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/painters/cxStyles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace itemcontrol_test {

// ---------------------------------------------------------------------------
// View levels
// ---------------------------------------------------------------------------

TEST(ItemControl, PossibleViewLevelsFollowTheGlyphSourceAndTheWindowsPlaceholder) {
    Fixture f;
    const auto small = ViewLevelBit(ivlSmallIconWithText);
    const auto smallAndIcon = static_cast<TdxBarItemViewLevels>(small | ViewLevelBit(ivlSmallIcon));
    // The caption level is there in each row, and the icon-only level joins it as soon as there is
    // something to draw in the glyph place: an image from the list (second row) or the window's
    // placeholder (third row). With neither, an icon-only button would be blank, so the level is
    // absent.
    const struct {
        bool image;
        bool placeholder;
        TdxBarItemViewLevels levels;
    } cases[] = {{false, false, small}, {true, false, smallAndIcon}, {false, true, smallAndIcon}};
    // The list holds one image, so index 0 used below is valid and -1 stands for an item without
    // an image.
    f.manager->ImageOptions()->SetImageList(TdxBarImageOptions::ilImages, NewImages(f.form.get(), 16, 1));
    // Made outside the loop, so that the bitmap outlives the bars that are given its pointer.
    const auto placeholder = Square(16);
    for (const auto& c : cases) {
        TObjectPtr<TTestBar> bar(f.NewBar());
        // The glyph sources are in place before Show makes the control ready, because the
        // permitted levels and the shown parts checked below are those of the control that Show
        // returns.
        if (c.placeholder) bar->DefaultGlyph = placeholder.get();
        auto* item = f.NewItem(L"Cut");
        item->SetImageIndex(c.image ? 0 : -1);
        TdxBarItemControl* control = f.Show(bar.get(), item);
        // The level set is checked twice, as the control computes it and as its view info holds
        // it. The failure text prints the two flags as digits, so 10 is the row with an image and
        // no placeholder.
        EXPECT_EQ(control->GetPossibleViewLevels(), c.levels) << c.image << c.placeholder;
        EXPECT_EQ(control->ViewInfo()->PermittedLevels(), c.levels);
        const bool glyphShown = (control->DrawParams()->ShownParts & dxBarShownGlyph) != 0;
        EXPECT_EQ(glyphShown, c.image || c.placeholder);
        EXPECT_TRUE(control->DrawParams()->ShownParts & dxBarShownCaption);
    }
}

TEST(ItemControl, NoPossibleViewLevelOrAnUnpermittedLevelRaises) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar());
    // The item is only added to the links here; the test makes the link's controls itself, first a
    // faulty one by hand and then the regular one.
    TdxBarItemLink* link = bar->ItemLinks()->AddItem(f.NewItem(L"Cut"));
    // Plain construction does not check the levels. The check sits in AfterConstruction, which is
    // therefore called by hand inside MessageOf, with the pointer still held by the test.
    auto* noLevels = new TNoLevelsControl(link);
    EXPECT_EQ(testsupport::MessageOf<EdxException>([&] { noLevels->AfterConstruction(); }),
              L"TNoLevelsControl.GetPossibleViewLevels = []");
    // The exception left a fully constructed object behind, so the test has to free it before the
    // link gets its regular control.
    delete noLevels;

    link->CreateControl();
    TdxBarItemControlViewInfo* viewInfo = link->Control()->ViewInfo();
    // The item has no image and its window no placeholder, so the caption level is its only
    // permitted one. Asking for the width at the large level must raise instead of measuring
    // something the control cannot show.
    EXPECT_EQ(testsupport::MessageOf<EdxException>([&] { viewInfo->GetWidth(ivlLargeIconWithText); }),
              L"Testing! The level is not allowed");
    EXPECT_GT(viewInfo->GetWidth(ivlSmallIconWithText), 1) << "a permitted level is measured";
}

// ---------------------------------------------------------------------------
// Measuring
// ---------------------------------------------------------------------------

TEST(ItemControl, TheGlyphAreaIsTheGlyphWithItsPaddings) {
    Fixture f;
    TdxBarPainter* painter = f.manager->DefaultPainter();
    const struct {
        int glyph;
        TSize area;
    } cases[] = {{16, {23, 22}}, {32, {39, 38}}};
    // The paddings add 7 to the width and 6 to the height whatever the glyph's size: 16 + 7 = 23
    // and 16 + 6 = 22, then 32 + 7 = 39 and 32 + 6 = 38.
    for (const auto& c : cases) {
        TSize area{};
        painter->CalcButtonSizeForGlyph(c.glyph, 0, area);
        EXPECT_EQ(area.cx, c.area.cx);
        EXPECT_EQ(area.cy, c.area.cy);
    }
    // The control's draw parameters take the manager's glyph size: 16, or
    // 32 with large icons.
    TObjectPtr<TTestBar> bar(f.NewBar());
    TdxBarItemControl* control = f.Show(bar.get(), f.NewItem(L"Cut"));
    EXPECT_EQ(control->DrawParams()->GlyphAreaSize.cx, 23);
    f.manager->ImageOptions()->SetLargeIcons(true);
    // The draw parameters hold the glyph area as a stored value, so they are computed again after
    // the option change before they are read.
    control->CalcDrawParams(false);
    EXPECT_EQ(control->DrawParams()->GlyphAreaSize.cx, 39);
    EXPECT_EQ(control->DrawParams()->GlyphAreaSize.cy, 38);
}

TEST(ItemControl, ALargeGlyphWithoutItsOwnIndexIsMeasuredFromTheSmallIndexAndNothingGives20x20) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar());
    auto* item = f.NewItem(L"Open");
    item->SetImageIndex(1);
    TdxBarItemControl* control = f.Show(bar.get(), item, ivlLargeIconWithText);
    // The case depends on the large index being unset: that is what sends the control to the small
    // index 1 when it is asked for a large glyph.
    ASSERT_EQ(item->LargeImageIndex(), -1);

    // At this point the manager has no image list, so index 1 leads nowhere and the fixed fallback
    // size is used.
    TSize size{};
    control->GetGlyphSize(2, size);
    EXPECT_EQ(size.cx, 20) << "no image at all";
    EXPECT_EQ(size.cy, 20);

    f.manager->ImageOptions()->SetImageList(TdxBarImageOptions::ilImages, NewImages(f.form.get(), 16, 2));
    // A large list of one image has index 0 alone. Index 1 lies beyond its end, so the lookup must
    // fall back to the small list with its two images, and the size measured is then 16, not 32.
    f.manager->ImageOptions()->SetImageList(TdxBarImageOptions::ilLarge, NewImages(f.form.get(), 32, 1));
    int index = -1;
    TCustomImageList* images = nullptr;
    TBitmap* glyph = nullptr;
    EXPECT_TRUE(control->GetGlyphInfo(2, index, images, glyph));
    EXPECT_EQ(index, 1) << "the small image index";
    EXPECT_EQ(images, f.manager->ImageOptions()->Images()) << "the large list has no image 1";
    control->GetGlyphSize(2, size);
    EXPECT_EQ(size.cx, 16);

    // With a second image in the large list index 1 exists there, and the same call now chooses
    // the large list. The index itself stays the small one, since the item still has no large
    // index.
    f.manager->ImageOptions()->SetImageList(TdxBarImageOptions::ilLarge, NewImages(f.form.get(), 32, 2));
    EXPECT_TRUE(control->GetGlyphInfo(2, index, images, glyph));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(images, f.manager->ImageOptions()->LargeImages());
    control->GetGlyphSize(2, size);
    EXPECT_EQ(size.cx, 32);
}

TEST(ItemControl, AClientAlignedControlOnAVerticalWindowIsItsMinimumHigh) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar());
    auto* item = f.NewItem(L"Search");
    item->SetAlign(iaClient);
    TdxBarItemControl* control = f.Show(bar.get(), item);
    // Along the stretching direction a client-aligned control reports just a minimum of 1 and
    // leaves the rest to the layout. On a horizontal window the height is not that direction, so
    // it is measured as usual.
    EXPECT_EQ(control->GetCalculatedHeight(), bar->TextHeight()) << "horizontal: the caption line";
    bar->Vertical = true;
    EXPECT_EQ(control->GetCalculatedHeight(), 1);
    EXPECT_EQ(control->GetMinHeight(), 1);

    // On a horizontal window that stretches client-aligned controls the
    // width is the minimum too; without stretching it is measured.
    bar->Vertical = false;
    // The measured width depends on the font, so the test asks only that it is more than the
    // minimum of 1 that stretching gives two lines further on.
    EXPECT_GT(control->GetCalculatedWidth(), 1);
    bar->ClientStretch = true;
    EXPECT_EQ(control->GetCalculatedWidth(), 1);
}

TEST(ItemControl, AMenuEntryWithItsShortcutShownIsWiderByTheShortcutTextAndTheTextSizeLessSix) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar(true));
    auto* item = f.NewItem(L"Open");
    item->SetShortCut(ShortCut('O', ssCtrl));
    TdxBarItemControl* control = f.Show(bar.get(), item);
    ASSERT_EQ(control->DrawParams()->LayoutKind, dxBarPaintTypeMenu);
    // The option is switched on the window's links while the control stays the same, so the two
    // widths differ by the shortcut column alone.
    TdxBarItemOptions* options = bar->ItemLinks()->ItemOptions();

    options->SetShowShortCuts(false);
    const int without = control->GetCalculatedWidth();
    options->SetShowShortCuts(true);
    const int with = control->GetCalculatedWidth();
    ASSERT_EQ(ShortCutToText(item->ShortCut()), L"Ctrl+O");
    // The gap between caption and shortcut is the window's text size less 6: with a text size of
    // 19 the entry grows by the width of the shortcut text and 13 more.
    EXPECT_EQ(with - without, control->GetTextWidth(L"Ctrl+O") + bar->TextHeight() - 6);

    // The entry: the icon column, the caption with its indents (3 and 3)
    // and the window's separator spacing.
    EXPECT_EQ(without, bar->IconColumnWidth() + control->GetCaptionHeight() + 6 + bar->SeparatorSize);
    EXPECT_EQ(control->GetCalculatedHeight(), bar->TextHeight()) << "a menu row is the window's text size";
}

TEST(ItemControl, OnAToolbarTheCaptionFollowsTheGlyphAreaOrSitsBetweenTwoOffsets) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar());
    auto* item = f.NewItem(L"Paste");
    TdxBarItemControl* control = f.Show(bar.get(), item);
    // Despite its name GetCaptionHeight gives the caption's extent along its line of text. Below
    // it is added to a width on the horizontal toolbar and to a height on the rotated one.
    const int caption = control->GetCaptionHeight();
    // Integer division, as the expected offset is a whole pixel count: a font size of 9 gives 4 on
    // either side of the caption.
    const int offset = bar->Font()->Size() / 2;
    ASSERT_GT(caption, 0);
    EXPECT_EQ(control->GetCalculatedWidth(), caption + 2 * offset) << "no glyph: the caption between two offsets";
    EXPECT_EQ(control->GetCalculatedHeight(), bar->TextHeight());

    f.manager->ImageOptions()->SetImageList(TdxBarImageOptions::ilImages, NewImages(f.form.get(), 16, 1));
    item->SetImageIndex(0);
    // The item got its image after the control was shown, so the draw parameters are computed
    // again before the width with the glyph area of 23 is expected.
    control->CalcDrawParams(true);
    EXPECT_EQ(control->GetCalculatedWidth(), 23 + caption + 4) << "the glyph area, then the caption margin";
    // The row is as high as the taller of its two parts, the glyph area of 22 or the line of text,
    // since the font decides which one wins.
    EXPECT_EQ(control->GetCalculatedHeight(), std::max(22, bar->TextHeight()));
    // The level is set by hand to measure the icon alone. It stays in force until it is set back
    // for the rotated case below, which needs the caption again.
    control->ViewInfo()->SetCurrentLevel(ivlSmallIcon);
    EXPECT_EQ(control->GetCalculatedWidth(), 23) << "the icon alone";

    // A rotated toolbar exchanges the two directions.
    bar->Rotated = true;
    control->ViewInfo()->SetCurrentLevel(ivlSmallIconWithText);
    // Turned by a quarter, the caption runs downwards, so the height is the glyph area's height of
    // 22 rather than its width of 23, then the caption and the same margin of 4.
    EXPECT_EQ(control->GetCalculatedHeight(), 22 + caption + 4);
}

TEST(ItemControl, TheCaptionRectangleStartsAfterTheGlyphAreaOrBesideTheLargeGlyph) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar());
    auto* item = f.NewItem<TLargeItem>(L"Record");
    TdxBarItemLink* link = f.Show(bar.get(), item)->ItemLink();
    TdxBarPainter* painter = f.manager->DefaultPainter();
    const int offset = bar->Font()->Size() / 2;
    const TRect r0{0, 0, 100, 60};
    // A 32 x 32 glyph placed off the corner, with four different edges, so that a result taken
    // from the wrong edge shows up in the numbers.
    const TRect imageR{10, 5, 42, 37};
    // At view size 0 the caption starts after the glyph area: 23 across, or 22 down when rotated.
    // At view size 2 it keeps 3 pixels from the glyph for glLeft and glRight: 42 + 3 = 45, 37 + 3
    // = 40, 10 - 3 = 7 and 5 - 3 = 2. For glTop and glBottom it touches the glyph's edge: 37, 10,
    // 5 and 42. A pressed button shifts the whole rectangle by 1, one that is also down by 2.
    const struct {
        int viewSize;
        int layoutKind;
        TdxBarGlyphLayout layout;
        bool glyph, pressed, down;
        TRect expected;
        int alignment;
    } cases[] = {
        {0, dxBarPaintTypeToolbar, glLeft, true, false, false, {23, 0, 100, 60}, 0},
        {0, dxBarPaintTypeToolbar, glLeft, false, false, false, {offset, 0, 100, 60}, 0},
        {0, dxBarPaintTypeRotated, glLeft, true, false, false, {0, 22, 100, 60}, 0},
        {0, dxBarPaintTypeToolbar, glLeft, true, true, false, {24, 1, 101, 61}, 0},
        {0, dxBarPaintTypeToolbar, glLeft, true, true, true, {25, 2, 102, 62}, 0},
        {2, dxBarPaintTypeToolbar, glLeft, true, false, false, {45, 0, 100, 60}, 0},
        {2, dxBarPaintTypeRotated, glLeft, true, false, false, {0, 40, 100, 60}, 0},
        {2, dxBarPaintTypeToolbar, glRight, true, false, false, {0, 0, 7, 60}, 2},
        {2, dxBarPaintTypeRotated, glRight, true, false, false, {0, 0, 100, 2}, 2},
        {2, dxBarPaintTypeToolbar, glTop, true, false, false, {0, 37, 100, 60}, 1},
        {2, dxBarPaintTypeRotated, glTop, true, false, false, {0, 0, 10, 60}, 1},
        {2, dxBarPaintTypeToolbar, glBottom, true, false, false, {0, 0, 100, 5}, 1},
        {2, dxBarPaintTypeRotated, glBottom, true, false, false, {42, 0, 100, 60}, 1},
    };
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const auto& c = cases[n];
        // A new layout remakes the link's control and its draw parameters.
        item->SetGlyphLayout(c.layout);
        // Read through the link in each round, after the layout is set, as a pointer kept from the
        // round before would dangle. The cast is unchecked and relies on the large item's control
        // having draw parameters of this type.
        auto* params = static_cast<TdxBarButtonLikeControlDrawParams*>(link->Control()->DrawParams());
        // From here the computed parameters are overwritten with the row's values, so that
        // CalcCaptionRect is tested on the table alone and not on the fonts or images of the
        // machine.
        params->SetGlyphScale(static_cast<std::uint8_t>(c.viewSize));
        params->LayoutKind = c.layoutKind;
        params->ShownParts = static_cast<TdxBarShownParts>(dxBarShownCaption | (c.glyph ? dxBarShownGlyph : 0));
        // The area of a 16-pixel glyph, set for the large rows as well: there the result must come
        // from imageR and not from this size.
        params->GlyphAreaSize = TSize{23, 22};
        params->PressedLook = c.pressed;
        params->DownLook = c.down;
        TRect r = r0;
        // No row expects -1, so an alignment that CalcCaptionRect fails to write is caught.
        int alignment = -1;
        painter->CalcCaptionRect(params, r, imageR, alignment);
        EXPECT_TRUE(testsupport::SameRect(r, c.expected)) << "case " << n;
        EXPECT_EQ(alignment, c.alignment) << "case " << n;
    }
}

// A large button's new glyph layout rebuilds its bar: the link's control,
// and with it the control's draw parameters, are made anew, so that nothing
// may hold them over the change; the layout it has already keeps them.
TEST(ItemControl, ANewGlyphLayoutRemakesTheLinksControlAndTheSameLayoutKeepsIt) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar());
    auto* item = f.NewItem<TLargeItem>(L"Record");
    TdxBarItemLink* link = f.Show(bar.get(), item)->ItemLink();
    const struct {
        TdxBarGlyphLayout layout;
        bool remade;
    } steps[] = {{glTop, false}, {glLeft, true}, {glLeft, false}, {glBottom, true}, {glRight, true}};
    ASSERT_EQ(item->GlyphLayout(), glTop) << "a large button's first layout";
    // The steps build on one another: each compares with the layout the previous one left. That is
    // why glLeft remakes the control the first time and keeps it the second.
    for (std::size_t n = 0; n < std::size(steps); ++n) {
        TdxBarItemControl* before = link->Control();
        ASSERT_NE(before, nullptr) << "step " << n;
        // The life is taken while the control still exists and is asked afterwards in place of the
        // pointer. Comparing the old and new pointers would not do, since a new control may be
        // allocated at the address of the freed one.
        const TcxObjectLife life(before);
        item->SetGlyphLayout(steps[n].layout);
        EXPECT_EQ(!life.Alive(), steps[n].remade) << "step " << n;
        ASSERT_NE(link->Control(), nullptr) << "step " << n;
        // The new parameters must point to the new control. A remake that carried the old
        // parameters over would leave them owned by a freed one.
        EXPECT_EQ(link->Control()->DrawParams()->OwnerControl, link->Control()) << "step " << n;
        EXPECT_EQ(link->Control()->ItemLink(), link) << "step " << n;
    }
}

TEST(ItemControl, TheMenuIconAreaIsTheTextSizeOrFortyAtTheTextScaleForLargeItems) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar(true));
    TdxBarPainter* painter = f.manager->DefaultPainter();
    // The override takes effect through CalcDrawingConsts, so the two calls go together here and
    // again for the size 25.
    bar->TextSizeOverride = 38;
    bar->CalcDrawingConsts();
    EXPECT_EQ(painter->GetSubMenuItemHeight(bar.get()), 38);
    EXPECT_EQ(bar->IconColumnWidth(), 38);
    bar->ItemLinks()->ItemOptions()->SetSize(misLarge);
    // The text scale is the text size over 19, so 38 / 19 = 2 and 40 x 2 = 80. For the size 25
    // below, 40 x 25 / 19 = 52.6, which rounds to 53.
    EXPECT_EQ(painter->GetSubMenuItemHeight(bar.get()), 80) << "40 at a text scale of 2";
    bar->TextSizeOverride = 25;
    bar->CalcDrawingConsts();
    EXPECT_EQ(painter->GetSubMenuItemHeight(bar.get()), 53) << "40 x 25 / 19, rounded";

    TObjectPtr<TTallerMenuPainter> taller(new TTallerMenuPainter());
    bar->SetOwnPainter(taller.get());
    // This painter's correction is 2 and comes after the scaling: 53 + 2 = 55. The ordinary row
    // below adds the same 2 to the text size, 25 + 2 = 27, without the factor for large items.
    EXPECT_EQ(taller->GetSubMenuItemHeight(bar.get()), 55) << "then the painter's menu-row correction";
    TdxBarItemControl* control = f.Show(bar.get(), f.NewItem(L"Undo"));
    EXPECT_EQ(control->GetCalculatedHeight(), 27) << "a row: the window's text size and the correction";
    // The painter is declared after the bar and so goes before it. The bar has to let go of it
    // here, or it would be destroyed while still pointing to a freed painter.
    bar->SetOwnPainter(nullptr);
}

// ---------------------------------------------------------------------------
// The glyph source
// ---------------------------------------------------------------------------

TEST(ItemControl, TheGlyphSourceDependsOnViewSizeWindowKindAndLargeIconSettings) {
    // These name the expected outcome of a row: the list that is returned, and the bitmap of the
    // item that is returned, if there is one.
    enum TList { none, small, large };
    enum TGlyph { noGlyph, itemGlyph, largeGlyph };
    // View size 0 takes the small list and 2 the large one, falling back to index 0 when the item
    // has no large index and to the small list when there is no large list. View size 1 goes to
    // the large list only with both large icon settings on and outside a menu. The item's own
    // glyph is passed over at view size 2 when a large image exists, unless it has a large glyph
    // too.
    const struct {
        int viewSize;
        bool menu, largeIcons, largeForLarge;
        int largeCount;      // images in the large list (-1: no large list)
        int largeIndex;      // the item's LargeImageIndex
        bool glyph, largeGlyphSet, emptyGlyph;
        TList list;
        int index;
        TGlyph shown;
        bool result;
    } cases[] = {
        {0, false, false, false, 2, 1, false, false, false, small, 0, noGlyph, true},
        {2, false, false, false, 2, 1, false, false, false, large, 1, noGlyph, true},
        {2, false, false, false, 2, -1, false, false, false, large, 0, noGlyph, true},
        {2, false, false, false, -1, 1, false, false, false, small, 0, noGlyph, true},
        {1, false, true, true, 2, 1, false, false, false, large, 1, noGlyph, true},
        {1, true, true, true, 2, 1, false, false, false, small, 0, noGlyph, true},
        {1, false, true, false, 2, 1, false, false, false, small, 0, noGlyph, true},
        {0, false, false, false, 2, 1, true, false, false, small, 0, itemGlyph, true},
        {2, false, false, false, 2, 1, true, true, false, large, 1, largeGlyph, true},
        {2, false, false, false, 2, 1, true, false, false, large, 1, noGlyph, true},
        {2, false, false, false, -1, 1, true, false, false, small, 0, itemGlyph, true},
        {0, false, false, false, -1, -1, true, false, true, none, 0, noGlyph, false},
    };
    const auto glyphBitmap = Square(16, clBlue);
    const auto largeBitmap = Square(32, clLime);
    TBitmap emptyBitmap;
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const auto& c = cases[n];
        // A new manager for each row, so that the lists and large icon settings of one row cannot
        // leak into the next.
        Fixture f;
        TdxBarImageOptions* options = f.manager->ImageOptions();
        options->SetImageList(TdxBarImageOptions::ilImages, NewImages(f.form.get(), 16, 1));
        if (c.largeCount >= 0) options->SetImageList(TdxBarImageOptions::ilLarge, NewImages(f.form.get(), 32, c.largeCount));
        options->SetUseLargeImagesForLargeIcons(c.largeForLarge);
        options->SetLargeIcons(c.largeIcons);
        TObjectPtr<TTestBar> bar(f.NewBar(c.menu));
        auto* item = f.NewItem(L"Copy");
        item->SetImageIndex(0);
        item->SetLargeImageIndex(c.largeIndex);
        if (c.glyph) item->SetGlyph(c.emptyGlyph ? &emptyBitmap : glyphBitmap.get());
        if (c.largeGlyphSet) item->SetLargeGlyph(largeBitmap.get());
        // For the row with the empty glyph the small list set above is taken away again. With no
        // large list either, nothing is left to draw, and this is the one row where GetGlyphInfo
        // returns false.
        if (c.emptyGlyph) options->SetImageList(TdxBarImageOptions::ilImages, nullptr);
        TdxBarItemControl* control = f.Show(bar.get(), item);

        // The outputs start at values that differ from most expectations. The last row expects
        // index 0, so the index must be written even when the call returns false.
        int index = -1;
        TCustomImageList* images = nullptr;
        TBitmap* glyph = nullptr;
        const bool result = control->GetGlyphInfo(c.viewSize, index, images, glyph);
        EXPECT_EQ(result, c.result) << "case " << n;
        const TCustomImageList* expectedList = c.list == none    ? nullptr
                                               : c.list == large ? options->LargeImages()
                                                                 : options->Images();
        EXPECT_EQ(images, expectedList) << "case " << n;
        EXPECT_EQ(index, c.index) << "case " << n;
        // The expected bitmap is read from the item and not taken from the one passed to the
        // setter: what counts is that the control hands out the item's own object.
        const TBitmap* expectedGlyph = c.shown == itemGlyph ? item->Glyph() : c.shown == largeGlyph ? item->LargeGlyph() : nullptr;
        EXPECT_EQ(glyph, expectedGlyph) << "case " << n;
    }
}

TEST(ItemControl, ADisabledGlyphIsDrawnEnabledOnlyFromADisabledImageList) {
    Fixture f;
    TdxBarImageOptions* options = f.manager->ImageOptions();
    options->SetImageList(TdxBarImageOptions::ilImages, NewImages(f.form.get(), 16, 1));
    TObjectPtr<TTestBar> bar(f.NewBar());
    auto* item = f.NewItem(L"Copy");
    item->SetImageIndex(0);
    TdxBarItemControl* control = f.Show(bar.get(), item);
    EXPECT_TRUE(control->IsGlyphDrawnEnabled());
    item->SetEnabled(false);
    EXPECT_FALSE(control->IsGlyphDrawnEnabled()) << "the painter draws it disabled";
    // The two image lists have the same size and one image each, so the answer can only change
    // because a disabled list now exists.
    options->SetImageList(TdxBarImageOptions::ilDisabled, NewImages(f.form.get(), 16, 1));
    EXPECT_EQ(control->GetImages(0), options->DisabledImages());
    EXPECT_TRUE(control->IsGlyphDrawnEnabled()) << "the disabled list supplies the look";
    // The disabled list is still set, yet the item's own glyph takes precedence over it. That
    // glyph has no disabled version, so the painter has to produce the look again.
    item->SetGlyph(Square(16).get());
    EXPECT_FALSE(control->IsGlyphDrawnEnabled()) << "an own glyph is drawn disabled";
}

// ---------------------------------------------------------------------------
// The style font and brush
// ---------------------------------------------------------------------------

TEST(ItemControl, TheStyleFontMeasuresTheControlAndLeavesTheCanvasFontAsItWas) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar());
    auto* style = new TcxStyle(f.form.get());
    TFont big;
    big.SetName(L"Tahoma");
    big.SetSize(24);
    style->SetFont(&big);
    auto* plain = f.NewItem(L"Plain");
    auto* styled = f.NewItem(L"Styled");
    styled->SetStyle(style);
    TdxBarItemControl* plainControl = f.Show(bar.get(), plain);
    TdxBarItemControl* styledControl = f.Show(bar.get(), styled);

    EXPECT_FALSE(plainControl->HasStyleFont());
    EXPECT_EQ(bar->GetControlTextSize(plainControl), bar->TextHeight());
    EXPECT_TRUE(styledControl->HasStyleFont());
    EXPECT_GT(styledControl->GetTextSize(), bar->TextHeight());
    EXPECT_EQ(bar->GetControlTextSize(styledControl), styledControl->GetTextSize());
    EXPECT_EQ(styledControl->GetCalculatedHeight(), styledControl->GetTextSize());
    // Both controls measure the same text, so the difference comes from the font and not from the
    // two captions.
    EXPECT_GT(styledControl->GetTextWidth(L"Styled"), plainControl->GetTextWidth(L"Styled"));

    LOGFONTW before{}, after{};
    // The controls of a bar share its canvas. Measuring with a style font selects that font into
    // it, and if it were not put back the next control would be measured in the wrong font.
    GetObjectW(bar->GetCanvas()->GetFont()->Handle(), sizeof(before), &before);
    styledControl->GetCalculatedWidth();
    GetObjectW(bar->GetCanvas()->GetFont()->Handle(), sizeof(after), &after);
    EXPECT_EQ(after.lfHeight, before.lfHeight);
    EXPECT_EQ(std::wstring(after.lfFaceName), std::wstring(before.lfFaceName));

    // On a rotated window the style font stays rotated while it is in use.
    bar->Rotated = true;
    // The canvas font is made again after the flag is set, so that the window's own font is
    // already the rotated one when the style font replaces it.
    bar->UpdateCanvasFont();
    LOGFONTW saved{};
    bool savedSet = false;
    // CreateStyleFont selects the style font and hands back the font it replaced; SelectStyleFont
    // puts that one back. The font in use has to be read between the two calls.
    styledControl->CreateStyleFont(nullptr, 0, saved, savedSet);
    ASSERT_TRUE(savedSet);
    LOGFONTW inUse{};
    GetObjectW(bar->GetCanvas()->GetFont()->Handle(), sizeof(inUse), &inUse);
    styledControl->SelectStyleFont(saved, savedSet);
    // Windows counts these angles in tenths of a degree counterclockwise, so -900 is a quarter
    // turn clockwise.
    EXPECT_EQ(inUse.lfEscapement, -900);
    EXPECT_EQ(inUse.lfOrientation, -900);
    EXPECT_EQ(std::wstring(inUse.lfFaceName), L"Tahoma");
    plainControl->CreateStyleFont(nullptr, 0, saved, savedSet);
    EXPECT_FALSE(savedSet) << "no style font, no font given: nothing to restore";
}

TEST(ItemControl, AStaticItemWithAStyleColourHasItsOwnBackgroundBrush) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar());
    // One style serves the label and the button, so the brush the label gets and the button lacks
    // depends on the kind of item and not on the style.
    auto* style = new TcxStyle(f.form.get());
    style->SetColor(clYellow);
    auto* label = f.NewItem<TStaticItem>(L"Label");
    label->SetStyle(style);
    auto* button = f.NewItem(L"Button");
    button->SetStyle(style);
    auto* plainLabel = f.NewItem<TStaticItem>(L"Plain");
    TdxBarItemControl* labelControl = f.Show(bar.get(), label);
    TdxBarItemControl* buttonControl = f.Show(bar.get(), button);
    TdxBarItemControl* plainControl = f.Show(bar.get(), plainLabel);

    ASSERT_NE(labelControl->StyleBrush(), nullptr);
    LOGBRUSH logBrush{};
    GetObjectW(labelControl->StyleBrush(), sizeof(logBrush), &logBrush);
    // The brush holds a plain RGB value, so the colour constant is converted before the two are
    // compared.
    EXPECT_EQ(logBrush.lbColor, ColorToRGB(clYellow));
    EXPECT_EQ(labelControl->GetBkBrush(), labelControl->StyleBrush());
    EXPECT_EQ(buttonControl->StyleBrush(), nullptr) << "only static items";
    EXPECT_EQ(plainControl->StyleBrush(), nullptr) << "no style colour";
    EXPECT_EQ(plainControl->GetBkBrush(), bar->GetBackgroundBrush());

    // A colour given to the style once the control exists gives it a brush
    // of the new colour.
    style->SetColor(clAqua);
    // The control is fetched again through the link, so the check holds whether the colour change
    // kept the control or made another.
    TdxBarItemControl* recoloured = label->GetLinks(0)->Control();
    ASSERT_NE(recoloured, nullptr);
    ASSERT_NE(recoloured->StyleBrush(), nullptr);
    GetObjectW(recoloured->StyleBrush(), sizeof(logBrush), &logBrush);
    EXPECT_EQ(logBrush.lbColor, ColorToRGB(clAqua));
}

// The glyph of a shown item changing to another glyph repaints its control;
// the glyph going rebuilds the window, as the control shows no glyph part
// any more.
TEST(ItemControl, AChangedGlyphRepaintsAndAGlyphThatGoesRebuildsTheWindow) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar());
    auto* item = f.NewItem(L"Cut");
    const auto red = Square(16);
    // The glyph is changed in place through Assign, here and below, so it is the bitmap's own
    // change that has to reach the item and from there the control.
    item->Glyph()->Assign(red.get());
    TdxBarItemControl* control = f.Show(bar.get(), item);
    ASSERT_TRUE(control->DrawParams()->ShownParts & dxBarShownGlyph);
    // Showing the item may have counted rebuilds of its own; from here the counter holds those
    // caused by the glyph changes.
    bar->Rebuilds = 0;
    const auto blue = Square(16, clBlue);
    item->Glyph()->Assign(blue.get());
    EXPECT_EQ(bar->Rebuilds, 0) << "another glyph only repaints";
    // An empty bitmap assigned to the glyph counts as no glyph. The set of shown parts changes
    // with it, and a repaint would not take back the space the glyph had.
    TBitmap empty;
    item->Glyph()->Assign(&empty);
    EXPECT_EQ(bar->Rebuilds, 1) << "the glyph went";
    TdxBarItemControl* after = item->GetLinks(0)->Control();
    ASSERT_NE(after, nullptr);
    // With the glyph gone the icon-only level goes as well, which leaves the caption level of an
    // item without any glyph source.
    EXPECT_EQ(after->GetPossibleViewLevels(), ViewLevelBit(ivlSmallIconWithText));
}

// A caption change rebuilds the window, except for a client-aligned control
// on a horizontal window that gives it the rest of its row: that one only
// repaints.
TEST(ItemControl, ACaptionChangeRebuildsTheWindowUnlessTheControlTakesTheRestOfAHorizontalRow) {
    // The first row meets all three conditions for a mere repaint: client alignment, rest space
    // and a horizontal window. Each later row breaks one of them, and the new caption width then
    // has to go through a new layout.
    const struct {
        const char* name;
        TdxBarItemAlign align;
        bool restSpace, vertical;
        int rebuilds;
    } cases[] = {
        {"client-aligned, rest of the row", iaClient, true, false, 0},
        {"client-aligned, no rest space", iaClient, false, false, 1},
        {"client-aligned, vertical window", iaClient, true, true, 1},
        {"left-aligned", iaLeft, true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        TObjectPtr<TTestBar> bar(f.NewBar());
        bar->ClientStretch = c.restSpace;
        bar->Vertical = c.vertical;
        auto* item = f.NewItem(L"Cut");
        item->SetAlign(c.align);
        f.Show(bar.get(), item);
        // Reset after Show, so that the rebuilds of building the bar are not counted with the one
        // from the caption.
        bar->Rebuilds = 0;
        item->SetCaption(L"Cut out");
        EXPECT_EQ(bar->Rebuilds, c.rebuilds);
    }
}

namespace {

// A test bar window that records the controls it is asked to repaint.
class TRepaintRecordingBar : public TTestBar {
    AE_CLASS(TRepaintRecordingBar, TTestBar)
public:
    using TTestBar::TTestBar;
    std::vector<TdxBarItemControl*> repainted;
    // The base is not called, so a request leaves its mark in the list and paints nothing. The
    // pointers are kept for comparison only.
    void RepaintItemControl(TdxBarItemControl* control) override { repainted.push_back(control); }
};

}  // namespace

// An item repaints its controls, except the selected control of the active
// bar window, which paints its own state.
TEST(ItemControl, AnItemRepaintsItsControlsButTheActiveWindowsSelectedOne) {
    Fixture f;
    TObjectPtr<TRepaintRecordingBar> active(f.NewBar<TRepaintRecordingBar>());
    TObjectPtr<TRepaintRecordingBar> other(f.NewBar<TRepaintRecordingBar>());
    auto* item = f.NewItem(L"Both");
    TdxBarItemControl* inActive = f.Show(active.get(), item);
    TdxBarItemControl* inOther = f.Show(other.get(), item);
    // The other window selects first and the active one last, so both controls are selected while
    // only one window is active. That separates the two conditions: being selected alone must not
    // stop the repaint.
    other->SelectItemControl(inOther);
    active->SelectAndActivate(inActive);
    ASSERT_EQ(dxBarActiveControl, active.get());
    ASSERT_TRUE(inActive->IsSelected() && inOther->IsSelected());
    // Selecting and activating may have asked for repaints too; the lists are emptied so that they
    // hold those of RepaintControls alone.
    active->repainted.clear();
    other->repainted.clear();
    item->RepaintControls();
    EXPECT_TRUE(active->repainted.empty()) << "the active window's selected control";
    EXPECT_EQ(other->repainted, std::vector<TdxBarItemControl*>{inOther}) << "selected, but its window is not active";
    // Without an active window the exception no longer applies, so the control that was skipped a
    // moment ago must now be repainted.
    active->DeselectAndDeactivate();
    ASSERT_EQ(dxBarActiveControl, nullptr);
    active->repainted.clear();
    item->RepaintControls();
    EXPECT_EQ(active->repainted, std::vector<TdxBarItemControl*>{inActive});
}

// A change of a shown item's style reaches its control: a colour makes the
// control take the style's brush again in place, a font makes the link's
// control anew.
TEST(ItemControl, AStyleChangeOfAShownItemReachesItsControl) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar());
    auto* style = new TcxStyle(f.form.get());
    style->SetColor(clYellow);
    auto* label = f.NewItem<TStaticItem>(L"Label");
    label->SetStyle(style);
    TdxBarItemControl* control = f.Show(bar.get(), label);
    // A missing brush or a failed query gives CLR_INVALID, which is not the value of a real
    // colour, so the comparison fails cleanly instead of reading a null brush.
    const auto brushColour = [](TdxBarItemControl* c) -> COLORREF {
        LOGBRUSH logBrush{};
        if (!c->StyleBrush() || !GetObjectW(c->StyleBrush(), sizeof(logBrush), &logBrush)) return CLR_INVALID;
        return logBrush.lbColor;
    };
    ASSERT_EQ(brushColour(control), ColorToRGB(clYellow));
    style->SetColor(clRed);
    ASSERT_EQ(label->GetLinks(0)->Control(), control) << "the same control";
    EXPECT_EQ(brushColour(control), ColorToRGB(clRed));
    // Taken after the colour change, which kept the control, and before the font change, which
    // frees it; from then on the pointer in control must not be used.
    TcxObjectLife first(control);
    TFont font;
    font.SetSize(20);
    style->SetFont(&font);
    TdxBarItemControl* remade = label->GetLinks(0)->Control();
    ASSERT_NE(remade, nullptr);
    EXPECT_FALSE(first.Alive()) << "a font change makes the control anew";
    // The new control takes its brush from the style as it now stands, so the red set on the
    // earlier control is not lost with it.
    EXPECT_EQ(brushColour(remade), ColorToRGB(clRed));
}

// ---------------------------------------------------------------------------
// The hot part
// ---------------------------------------------------------------------------

TEST(ItemControl, TheHotPartIsThePartUnderThePoint100InNoPartAndNoneOutsideOrWhenDisabled) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar(true));
    auto* item = f.NewItem<THalfPartItem>(L"Find");
    TdxBarItemControl* control = f.Show(bar.get(), item);
    // The rectangle comes from the layout, so it must have run before the points are derived from
    // it. An empty rectangle would turn all of them into points outside, hence the assertion.
    bar->Layout();
    const TRect r = control->GetItemRect();
    ASSERT_FALSE(IsRectEmpty(&r));
    control->UpdateCalculations();
    // The points that test the parts share the middle height, so their horizontal position alone
    // decides between part 0 on the left and 100 on the right.
    const int midY = (r.top + r.bottom) / 2;
    const struct {
        TPoint point;
        int part;
    } cases[] = {
        {{r.left + 1, midY}, 0},
        {{r.right - 2, midY}, 100},
        {{r.right + 5, midY}, -1},
        {{r.left + 1, r.bottom + 5}, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(control->GetPartAt(c.point), c.part) << c.point.x << "," << c.point.y;
    item->SetEnabled(false);
    // The same points again, the two inside included: a disabled item has no hot part, not even
    // the 100 that stands for a point in no part.
    for (const auto& c : cases) EXPECT_EQ(control->GetPartAt(c.point), -1) << "disabled";
}

// ---------------------------------------------------------------------------
// Layout with real controls
// ---------------------------------------------------------------------------

TEST(ItemControl, AMenuLaysOutFiveControlsAtTheirMeasuredHeightsAndAShorterOneFewer) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar(true));
    TdxBarItemLinks* links = bar->ItemLinks();
    for (const wchar_t* caption : {L"New", L"Open", L"Save", L"Save As", L"Close"}) links->AddItem(f.NewItem(caption));
    // The loop above only added links. Their controls are made here, and Layout then measures and
    // places them.
    bar->RecreateControls();
    bar->Layout();

    // The running lower edge of the rows. Each row must start exactly where the one before ended,
    // which rules out both gaps and overlaps.
    int top = 0;
    for (int i = 0; i < 5; ++i) {
        TdxBarItemControl* control = links->GetItem(i)->Control();
        ASSERT_NE(control, nullptr);
        const int height = control->GetCalculatedHeight();
        EXPECT_EQ(height, bar->TextHeight()) << "link " << i;
        const TRect r = links->GetItem(i)->ItemRect();
        EXPECT_EQ(r.top, top) << "link " << i;
        EXPECT_EQ(r.bottom, top + height) << "link " << i;
        top = r.bottom;
    }
    EXPECT_EQ(bar->BarViewInfo()->ControlViewInfoCount(), 5);

    // Room for three rows and 2 pixels more: with a text size of 19 that is 59, and the fourth row
    // would need 76. A row that fits only in part is left out.
    bar->SetBounds(0, 0, 200, 3 * bar->TextHeight() + 2);
    bar->Layout();
    EXPECT_EQ(bar->BarViewInfo()->ControlViewInfoCount(), 3) << "three rows fit";
    // The link had a rectangle from the first layout. It must be emptied, as a stale one would
    // still claim a place on the window.
    EXPECT_TRUE(IsRectEmpty(&links->GetItem(3)->ItemRect()));
}

// ---------------------------------------------------------------------------
// Alignment
// ---------------------------------------------------------------------------

// A control follows its item's alignment only in a window whose behaviour
// options have bit 4 (16); elsewhere it stands at the left. A shown link
// that follows its alignment to the centre or the right takes no group
// start from a hidden link before it.
TEST(ItemControl, TheAlignmentAndTheGroupStartPassedOnFollowTheWindowsBehaviourBit4) {
    // 19 is 16 + 2 + 1 and has the bit; 3 is 2 + 1 and lacks it, so every alignment there comes
    // out as iaLeft. The group start is lost in just two rows, those where the control really ends
    // up in the centre or at the right.
    const struct {
        unsigned options;
        TdxBarItemAlign align;
        int expected;
        bool groupStart;
    } cases[] = {
        {19, iaCenter, iaCenter, false}, {19, iaRight, iaRight, false}, {19, iaClient, iaClient, true},
        {19, iaLeft, iaLeft, true},      {3, iaCenter, iaLeft, true},   {3, iaRight, iaLeft, true},
        {3, iaClient, iaLeft, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "options " << c.options << " align " << int(c.align));
        Fixture f;
        TObjectPtr<TTestBar> bar(f.NewBar());
        bar->Options = c.options;
        f.Show(bar.get(), f.NewItem(L"First"));
        // The hidden link stands between the two shown ones and carries the group start, so the
        // separator can only survive if the link after it takes it over.
        TdxBarItemLink* hidden = bar->ItemLinks()->AddItem(f.NewItem(L"Hidden"));
        hidden->SetBeginGroup(true);
        hidden->SetVisible(false);
        TdxBarItem* item = f.NewItem(L"Aligned");
        item->SetAlign(c.align);
        TdxBarItemControl* control = f.Show(bar.get(), item);
        EXPECT_EQ(control->GetAlign(), c.expected);
        EXPECT_EQ(control->ItemLink()->BeginGroup(), c.groupStart);
    }
}

// ---------------------------------------------------------------------------
// GDI objects
// ---------------------------------------------------------------------------

TEST(ItemControl, MakingMeasuringAndFreeingThirtyControlsLeavesNoGdiObjectBehind) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar());
    auto* style = new TcxStyle(f.form.get());
    TFont font;
    font.SetSize(14);
    style->SetFont(&font);
    style->SetColor(clAqua);
    f.manager->ImageOptions()->SetImageList(TdxBarImageOptions::ilImages, NewImages(f.form.get(), 16, 1));
    TdxBarItemLinks* links = bar->ItemLinks();
    // The divisors 2, 3 and 4 mix the kinds: every third item is static, every odd one is styled
    // and every fourth has no image. Item 3, for instance, is a static one with style and image,
    // so it has a font and a brush to give back.
    for (int i = 0; i < 30; ++i) {
        TdxBarItem* item = i % 3 == 0 ? static_cast<TdxBarItem*>(f.NewItem<TStaticItem>(L"static"))
                                      : static_cast<TdxBarItem*>(f.NewItem(L"item " + std::to_wstring(i)));
        if (i % 2) item->SetStyle(style);
        if (i % 4) item->SetImageIndex(0);
        links->AddItem(item);
    }
    // One cycle makes, measures and frees the controls, so it should end with the handles it began
    // with. The second loop does the freeing, which keeps all thirty controls alive together.
    const auto cycle = [&] {
        for (int i = 0; i < links->Count(); ++i) {
            TdxBarItemLink* link = links->GetItem(i);
            link->CreateControl();
            TdxBarItemControlViewInfo* viewInfo = link->Control()->ViewInfo();
            // Every level up to ivlDefault, which itself is not measured. Levels the control does
            // not permit are skipped, since GetWidth raises for them.
            for (int level = ivlLargeIconWithText; level < ivlDefault; ++level)
                if (viewInfo->PermittedLevels() & ViewLevelBit(static_cast<TdxBarItemViewLevel>(level)))
                    viewInfo->GetWidth(static_cast<TdxBarItemViewLevel>(level));
            link->Control()->GetCalculatedHeight();
        }
        for (int i = 0; i < links->Count(); ++i) links->GetItem(i)->FreeControl();
    };
    EXPECT_EQ(testsupport::HandlesLeftBy(cycle), 0);
}

// ---------------------------------------------------------------------------
// The click
// ---------------------------------------------------------------------------

// What one click on a control ran, and the control's state while it ran.
struct ClickRecord {
    int handlerCalls = 0;
    int actionCalls = 0;
    // Sampled inside the handler, because the pressed look is over by the time Click returns.
    bool pressedDuring = false;
    // The link the item names as clicked while its handler runs; null if nothing ran.
    TdxBarItemLink* clickLinkDuring = nullptr;
};

TEST(ItemControl, AClickRunsTheItemsHandlerOrActionOnceShowingPressedOnlyOnAToolbar) {
    // The pressed look needs a toolbar, an enabled item and UnclickAfterDoing, and it does not
    // matter whether a handler or an action runs. The disabled rows expect no call at all, so
    // their pressed flag simply keeps its initial false.
    const struct {
        const char* name;
        bool menu;
        bool bindAction;
        bool enabled;
        bool unclickAfterDoing;
        int handlerCalls;
        int actionCalls;
        bool pressedDuring;
    } cases[] = {
        {"handler on a toolbar", false, false, true, true, 1, 0, true},
        {"handler on a toolbar, no unclick", false, false, true, false, 1, 0, false},
        {"handler in a menu", true, false, true, true, 1, 0, false},
        {"action on a toolbar", false, true, true, true, 0, 1, true},
        {"action in a menu", true, true, true, true, 0, 1, false},
        {"disabled handler", false, false, false, true, 0, 0, false},
        {"disabled action", true, true, false, true, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        TObjectPtr<TTestBar> bar(f.NewBar(c.menu));
        auto* item = f.NewItem(L"Open");
        item->SetUnclickAfterDoing(c.unclickAfterDoing);
        TdxBarItemControl* control = f.Show(bar.get(), item);
        TdxBarItemLink* link = control->ItemLink();
        ClickRecord record;
        if (c.bindAction) {
            auto* action = new TAction(f.form.get());
            action->OnExecute = [&](TObject*) {
                ++record.actionCalls;
                record.pressedDuring = control->PressedState();
                record.clickLinkDuring = item->ClickItemLink();
            };
            item->SetAction(action);
            action->SetEnabled(c.enabled);
        } else {
            item->SetOnClick([&](TObject*) {
                ++record.handlerCalls;
                record.pressedDuring = control->PressedState();
                record.clickLinkDuring = item->ClickItemLink();
            });
        }
        // Set on the item in both branches, after the action is bound, so that the item's own
        // state is the row's state when it is clicked.
        item->SetEnabled(c.enabled);
        control->Click(true, 0);
        EXPECT_EQ(record.handlerCalls, c.handlerCalls);
        EXPECT_EQ(record.actionCalls, c.actionCalls);
        EXPECT_EQ(record.pressedDuring, c.pressedDuring);
        // With a disabled item nothing ran and the record still holds its initial null, so there
        // is no link to compare.
        if (c.handlerCalls + c.actionCalls > 0) {
            EXPECT_EQ(record.clickLinkDuring, link);
        }
        // The clicked link is valid during the click only. Left set, it would become a dangling
        // pointer once the link is gone.
        EXPECT_EQ(item->ClickItemLink(), nullptr);
        EXPECT_FALSE(control->PressedState());
    }
}

TEST(ItemControl, AClickBringsTheLinkToTheTopOfItsRecentListWithItsUseCountRaised) {
    for (const bool menu : {true, false}) {
        SCOPED_TRACE(menu ? "menu" : "toolbar");
        Fixture f;
        f.manager->SetStyle(bmsFlat);
        TObjectPtr<TTestBar> bar(f.NewBar(menu));
        bar->ItemLinks()->SetUseRecentItems(true);
        TdxBarItemControl* controls[] = {f.Show(bar.get(), f.NewItem(L"New")), f.Show(bar.get(), f.NewItem(L"Open")),
                                         f.Show(bar.get(), f.NewItem(L"Save"))};
        // The option alone does not settle whether the links use the recent list, so the effective
        // answer is checked first; without it the positions below would mean nothing.
        ASSERT_TRUE(bar->ItemLinks()->UsesRecentItems());
        // The control that stands lowest in the recent list.
        TdxBarItemControl* control = *std::max_element(std::begin(controls), std::end(controls), [](auto* a, auto* b) {
            return a->ItemLink()->GetRecentPosition() < b->ItemLink()->GetRecentPosition();
        });
        TdxBarItemLink* link = control->ItemLink();
        // A control already at position 0 could not move up, and the check after the click would
        // pass without proving anything.
        ASSERT_GT(link->GetRecentPosition(), 0);
        const int uses = link->UseCount();
        control->Click(true, 0);
        EXPECT_EQ(link->GetRecentPosition(), 0);
        EXPECT_EQ(link->UseCount(), uses + 1);
    }
}

TEST(ItemControl, AClickWhoseHandlerFreesTheBarWindowTouchesNeitherWindowNorControlAfterwards) {
    Fixture f;
    // Counted before the bar exists, so that the count at the end also shows that its window is
    // gone.
    const int windows = ThreadWindowCount();
    // A raw pointer on purpose: the handler frees the bar, and an owning pointer would free it a
    // second time at the end of the test.
    TTestBar* bar = f.NewBar(false);
    auto* item = f.NewItem(L"Close");
    TdxBarItemControl* control = f.Show(bar, item);
    // Both lives are taken before the click. Once Click returns, bar and control are dangling, and
    // only these observers and the item may still be used.
    TcxObjectLife barLife(bar);
    TcxObjectLife controlLife(control);
    int calls = 0;
    item->SetOnClick([&](TObject*) {
        ++calls;
        TObject::Free(bar);
    });
    control->Click(true, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(barLife.Alive());
    EXPECT_FALSE(controlLife.Alive());
    // The item outlives the window. The click must clear this link through something that still
    // exists, without going through the freed control.
    EXPECT_EQ(item->ClickItemLink(), nullptr);
    EXPECT_EQ(ThreadWindowCount(), windows);
}

// ---------------------------------------------------------------------------
// Hints
// ---------------------------------------------------------------------------

TEST(ItemControl, TheHintIsTheShortHintWithTheShortcutAndAnActionMayRewriteOrRefuseIt) {
    const struct {
        const char* name;
        bool bindAction;
        const wchar_t* rewrite;  // what the action's OnHint writes (nil: keeps)
        bool refuse;
        bool result;
        bool refused;
        const wchar_t* hint;
    } cases[] = {
        {"no action", false, nullptr, false, true, false, L"Open"},
        {"an action that keeps it", true, nullptr, false, true, false, L"Open"},
        {"an action that rewrites it", true, L"Open a file", false, true, false, L"Open a file"},
        {"an action that refuses it", true, nullptr, true, false, true, L"Open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        TObjectPtr<TTestBar> bar(f.NewBar(false));
        auto* item = f.NewItem(L"Open");
        if (c.bindAction) {
            auto* action = new TAction(f.form.get());
            // The action gets the short hint to change in place and a flag to refuse it. Refusing
            // affects the flag alone, so the text stays Open in the last row.
            action->OnHint = [&](std::wstring& text, bool& canShow) {
                if (c.rewrite) text = c.rewrite;
                canShow = !c.refuse;
            };
            item->SetAction(action);
        }
        // The part before the bar character is the short hint. Hint and shortcut are set after the
        // action is bound, so that binding it cannot put the action's own values in their place.
        item->SetHint(L"Open|Opens a file");
        item->SetShortCut(ShortCut(L'O', ssCtrl));
        TdxBarItemControl* control = f.Show(bar.get(), item);
        // The control must be selected, as GetHintInfo returns false for one that is not, whatever
        // the action says.
        bar->SelectItemControl(control);
        std::wstring hint, shortCut;
        control->GetHintAndShortCut(hint, shortCut);
        // Open is expected in every row, also where the action rewrites the text: this call gives
        // the item's own texts, and the action is asked only by GetHintInfo below.
        EXPECT_EQ(hint, L"Open");
        EXPECT_EQ(shortCut, L"Ctrl+O");
        // Starts as the opposite of what the row expects, so the check passes only if GetHintInfo
        // really writes the flag.
        bool refused = !c.refused;
        EXPECT_EQ(control->GetHintInfo(refused, hint, shortCut), c.result);
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(hint, c.hint);
        EXPECT_EQ(shortCut, L"Ctrl+O");
    }
}

TEST(ItemControl, OnlyTheSelectedControlOfAWindowThatShowsHintsHasAHint) {
    const struct {
        const char* name;
        bool showHint;
        bool selected;
        const wchar_t* itemHint;
        bool result;
        const wchar_t* hint;
    } cases[] = {
        {"selected, hints shown", true, true, L"Open|Opens a file", true, L"Open"},
        {"selected, an empty hint (a screen tip may show)", true, true, L"", true, L""},
        {"not selected", true, false, L"Open|Opens a file", false, L""},
        {"hints off", false, true, L"Open|Opens a file", false, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Set on the manager before the bar is made, so the last row differs from the first in
        // this switch alone; its control is selected just the same.
        f.manager->SetShowHint(c.showHint);
        TObjectPtr<TTestBar> bar(f.NewBar(false));
        auto* item = f.NewItem(L"Open");
        item->SetHint(c.itemHint);
        TdxBarItemControl* control = f.Show(bar.get(), item);
        if (c.selected) bar->SelectItemControl(control);
        // Starts as true and must come back false in every row: having no hint because the control
        // is not selected or hints are off does not count as a refusal, which only an action
        // makes.
        bool refused = true;
        // Leftover text in the output shows whether it is cleared. In the rows that return false
        // the hint must come back empty and not as the old value.
        std::wstring hint = L"old", shortCut = L"old";
        EXPECT_EQ(control->GetHintInfo(refused, hint, shortCut), c.result);
        EXPECT_FALSE(refused);
        EXPECT_EQ(hint, c.hint);
    }
}

}  // namespace itemcontrol_test
