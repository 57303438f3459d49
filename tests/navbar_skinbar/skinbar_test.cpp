// Views 18 and 19 laid out and coloured from their skins, their scroll bar,
// their metrics, their fallbacks without a skin, the colour schemes, the
// registration and the handles they leave.
#include "tests/navbar_skinbar/skinbartest.h"

#include "ui/navbar/core/dxNavBarViewsFactory.h"
#include "ui/navbar/model/dxNavBarStyles.h"

#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/graphics/dxGDIPlusAPI.h"

#include "platform/graphics/systemfacts.h"
#include "platform/rtl/scopeguard.h"
#include "tests/support/handlescheck.h"
#include "tests/support/navbarenvironment.h"
#include "tests/support/navbarviews.h"
#include "tests/support/screenpoints.h"

#include <gtest/gtest.h>

#include <string>

namespace skinbartest {

using inputtest::Text;
using testsupport::SameIn;

namespace {

// Resolves system colours such as clWindow to their current RGB value, so that a style's colour
// can be compared with a pixel read from a bitmap.
COLORREF Rgb(TColor color) { return static_cast<COLORREF>(ColorToRGB(color)); }

// The rectangle starts at 9s because some tests expect zeros: a view that left its argument
// untouched would otherwise pass as one that reports no border.
TRect BorderOffsets(TdxNavBar* bar) {
    TRect r{9, 9, 9, 9};
    bar->ViewInfo()->GetGroupBorderOffsets(r);
    return r;
}

// Prefilled with 9 for the same reason; view 19 is expected to answer 1 with themes and 0 without,
// and neither can come from an untouched point.
TPoint Edges(TdxNavBar* bar) {
    TPoint p{9, 9};
    bar->ViewInfo()->GetGroupEdges(p);
    return p;
}

}  // namespace

class SkinBarTest : public SkinBarFixture {};

// ---------------------------------------------------------------------------
// View 18: layout and colours
// ---------------------------------------------------------------------------

TEST_F(SkinBarTest, View18TakesItsMarginsImageShiftAndColoursFromTheBlueSkin) {
    // The macro expands to GTEST_SKIP, which returns from the function it stands in, so it belongs
    // in the test body itself and comes before any bar is made.
    SKIP_WITHOUT_GDIPLUS();
    // The view 16 bar is made first because each MakeBar call overwrites the fixture's group
    // members. After the next line inbox and archive belong to the view 18 bar, and Twin finds the
    // view 16 group at the same index.
    TdxNavBar* office11 = MakeBar(16);
    TdxNavBar* bar = MakeBar(18);
    ASSERT_NE(Office12(bar), nullptr);
    ASSERT_TRUE(Office12(bar)->IsSkinAvailable());
    EXPECT_EQ(Office12(bar)->ColorSchemeName(), L"Blue");
    bar->Update();
    office11->Update();

    // The expected margins are read straight from the stored element. The check for non-zero
    // margins keeps the comparison after it from passing as zeros against zeros.
    TRect margins{};
    GetSkinElementContentMargins(Stored(bar, L"NavBar", L"GroupClient"), margins);
    EXPECT_FALSE(RectIsZero(margins)) << "the stored skins give the group client a frame";
    EXPECT_EQ(Text(BorderOffsets(bar)), Text(margins));

    // The caption's image and text move right by the header's content
    // offset; a caption without an image keeps its text where view 16 has
    // it.
    const int shift = Stored(bar, L"NavBar", L"GroupHeader")->ContentOffset().Left();
    // With a shift of 0 the view 16 and view 18 positions would coincide, and the comparisons
    // below would hold even if the offset were ignored.
    ASSERT_GT(shift, 0);
    TdxNavBarGroupViewInfo* withImage = Info(bar, inbox);
    TdxNavBarGroupViewInfo* withImage16 = Info(office11, Twin(office11, inbox));
    ASSERT_FALSE(RectIsEmpty(withImage->ImageRect));
    EXPECT_EQ(Text(withImage->ImageRect), Text(RectOffset(withImage16->ImageRect, shift, 0, true)));
    EXPECT_EQ(withImage->CaptionTextRect.left, withImage16->CaptionTextRect.left + shift);

    TdxSkinElement* header = Stored(bar, L"NavBar", L"GroupHeader");
    TdxSkinElement* item = Stored(bar, L"NavBar", L"Item");
    // clDefault stands for no colour of the element's own, so both elements must name a real one
    // before the equalities below can show that the skin's colour reaches the captions and links.
    ASSERT_NE(header->TextColor(), clDefault);
    ASSERT_NE(item->TextColor(), clDefault);
    EXPECT_EQ(withImage->CaptionFontColor(), header->TextColor());
    EXPECT_EQ(Info(bar, archive)->CaptionFontColor(), header->TextColor());
    EXPECT_EQ(LinkInfo(bar, inbox->Link(0))->FontColor(), item->TextColor());
    // A disabled link keeps the explorer bar's colour for it.
    EXPECT_EQ(LinkInfo(bar, inbox->Link(5))->FontColor(), LinkInfo(office11, Twin(office11, inbox)->Link(5))->FontColor());
    // Link 5 is the one MakeBar disables. Pinning the value as well as comparing the two views
    // keeps both from being wrong in the same way.
    EXPECT_EQ(LinkInfo(bar, inbox->Link(5))->FontColor(), clGrayText);
}

// ---------------------------------------------------------------------------
// View 18: the scroll bar
// ---------------------------------------------------------------------------

TEST_F(SkinBarTest, View18ScrollBarDrawsEveryPartFromTheSkinInTheStateOfThePart) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* bar = MakeBar(18);
    bar->Update();
    ASSERT_TRUE(bar->ScrollBar()->Visible()) << "the column is taller than the client";
    TcxControlScrollBarHelper* helper = bar->ScrollBar()->ScrollBar();
    // The exact class is asserted first because the static_cast on the next line relies on it; a
    // failed ASSERT leaves the test before the cast runs.
    ASSERT_EQ(helper->ClassType(), TdxNavBarcxOffice12ScrollBarHelper::StaticClass());
    EXPECT_EQ(static_cast<TdxNavBarcxOffice12ScrollBarHelper*>(helper)->NavBarPainter, Office12(bar));
    TcxScrollBarPainter* painter = helper->Painter();
    ASSERT_EQ(painter->ClassType(), TdxNavBarcxOffice12ScrollBarPainter::StaticClass());
    EXPECT_TRUE(painter->SupportsFading());
    EXPECT_TRUE(painter->IsHotTrack());

    // The two arrows share one element and differ by image index, 0 for up and 1 for down. The two
    // page parts share the track element and its image, since they are the halves of the track on
    // either side of the thumb.
    const struct {
        TcxScrollBarPartKind part;
        const wchar_t* element;
        int image;
    } parts[] = {{sbpLineUp, L"ScrollButton", 0},
                 {sbpLineDown, L"ScrollButton", 1},
                 {sbpThumbnail, L"ScrollThumbVert", 0},
                 {sbpPageUp, L"ScrollContentVert", 0},
                 {sbpPageDown, L"ScrollContentVert", 0}};
    // cxbsDefault and cxbsNormal both map to esNormal, so five part states lead to four element
    // states. With five parts the loops below compare 25 pairs of bitmaps.
    const struct {
        TcxScrollBarPartState state;
        TdxSkinElementState element;
    } states[] = {{cxbsDefault, esNormal}, {cxbsNormal, esNormal}, {cxbsHot, esHot},
                  {cxbsPressed, esPressed}, {cxbsDisabled, esDisabled}};
    const TRect r{0, 0, 17, 40};
    for (const auto& p : parts) {
        for (const auto& s : states) {
            // Both bitmaps are new for each pair, so nothing drawn for an earlier part or state
            // can show through and hide a missing draw.
            TDib actual(17, 40);
            TDib expected(17, 40);
            TCanvas canvas;
            canvas.SetHandle(actual.DC());
            TcxCanvas cxCanvas(&canvas);
            painter->DrawPart(&cxCanvas, r, p.part, s.state);
            // The DC belongs to the bitmap and is only lent to the canvas, which lets go of it
            // before the bitmap is compared and destroyed.
            canvas.SetHandle(nullptr);
            Stored(bar, L"Common", p.element)->Draw(expected.DC(), r, p.image, s.element);
            EXPECT_TRUE(SameIn(actual, expected, r)) << "part " << p.part << ", state " << s.state;
        }
    }
    // The table tells the images and the states apart.
    TDib up(17, 40), down(17, 40), hot(17, 40);
    // If the button's images or states looked alike, the loop above would pass with a wrong index
    // or state. Image 0 must differ from image 1, and normal from hot.
    TdxSkinElement* button = Stored(bar, L"Common", L"ScrollButton");
    button->Draw(up.DC(), r, 0, esNormal);
    button->Draw(down.DC(), r, 1, esNormal);
    button->Draw(hot.DC(), r, 0, esHot);
    EXPECT_FALSE(SameIn(up, down, r));
    EXPECT_FALSE(SameIn(up, hot, r));

    // In the bar's own frame: the up arrow under the mouse hot, the down
    // arrow under the mouse and pressed pressed.
    TcxScrollBarViewInfo* info = helper->ViewInfo();
    // Declared before the loop because an ASSERT inside it can leave the test early; the guard
    // clears the forced hot and pressed parts on that path too.
    const TScopeGuard reset([&] {
        info->SetHotPart(sbpNone);
        info->SetPressedPart(sbpNone);
    });
    // The first pass makes sbpLineUp hot with nothing pressed. The second makes sbpLineDown both
    // hot and pressed, as it would be with the button held down over it.
    for (const bool press : {false, true}) {
        const TcxScrollBarPartKind part = press ? sbpLineDown : sbpLineUp;
        info->SetHotPart(part);
        info->SetPressedPart(press ? part : sbpNone);
        TDib frame(bar->Width(), bar->Height());
        // PRF_NONCLIENT asks the window to draw its frame, where this scroll bar lives, into the
        // given DC. The bitmap has the size of the whole window, so PartBounds can be used on it
        // without an offset.
        SendMessageW(bar->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(frame.DC()), PRF_NONCLIENT);
        const TRect bounds = info->PartBounds(part);
        ASSERT_FALSE(RectIsEmpty(bounds));
        // The reference is the printed frame with the expected button drawn over it. Where the
        // button is opaque, the two agree only if the frame already showed that image in that
        // state.
        auto reference = frame.Copy();
        button->Draw(reference->DC(), bounds, press ? 1 : 0, press ? esPressed : esHot);
        // Its half-clear corners blend twice on the reference: left out.
        const TRect inner{bounds.left + 1, bounds.top, bounds.right - 1, bounds.bottom};
        EXPECT_TRUE(SameIn(frame, *reference, inner)) << (press ? "pressed" : "hot");
    }

    // The height of one thumb frame has to come through unchanged at three levels: the bar's
    // painter, the scroll bar's painter and the view info that lays the thumb out.
    const int thumb = static_cast<int>(Stored(bar, L"Common", L"ScrollThumbVert")->GetImageFrameSize().cy);
    EXPECT_EQ(Office12(bar)->GetScrollBarMinThumbSize(), thumb);
    EXPECT_EQ(painter->GetMinThumbSize(), thumb);
    EXPECT_EQ(info->MinThumbSize(), thumb) << "the smallest thumb is one thumb frame high";
}

TEST_F(SkinBarTest, SwitchingViewsReplacesTheScrollBarHelperAndSetsItsLook) {
    TdxNavBar* bar = MakeBar(18);
    // The outer scroll bar and its look-and-feel are fetched once and used across the switches.
    // The helper inside is what a switch replaces, so it is read anew through ScrollBar() after
    // each SetView.
    TdxNavBarScrollBar* scrollBar = bar->ScrollBar();
    TcxLookAndFeel* look = scrollBar->GetLookAndFeel();
    // The first round starts from the helper that came with MakeBar, the second from one that a
    // switch back to view 18 created.
    for (int round = 0; round < 2; ++round) {
        bar->SetView(16);
        EXPECT_EQ(scrollBar->ScrollBar()->ClassType(), TcxControlScrollBarHelper::StaticClass()) << round;
        EXPECT_TRUE(look->GetNativeStyle());
        bar->SetView(18);
        ASSERT_EQ(scrollBar->ScrollBar()->ClassType(), TdxNavBarcxOffice12ScrollBarHelper::StaticClass()) << round;
        EXPECT_EQ(static_cast<TdxNavBarcxOffice12ScrollBarHelper*>(scrollBar->ScrollBar())->NavBarPainter,
                  bar->Painter());
        EXPECT_TRUE(look->GetNativeStyle()) << "view 18 leaves the look as it was";
    }
    // View 8 gives the look other values than view 16 did, with native style off. Seeing both true
    // and false survive a switch to view 18 shows that the view does not set the flag itself.
    bar->SetView(8);
    ASSERT_EQ(look->GetKind(), lfUltraFlat);
    ASSERT_FALSE(look->GetNativeStyle());
    bar->SetView(18);
    EXPECT_EQ(look->GetKind(), lfUltraFlat) << "view 18 leaves the look as it was";
    EXPECT_FALSE(look->GetNativeStyle());
    // Native style is off at this point, so finding it on afterwards shows that view 19 sets it,
    // unlike view 18.
    bar->SetView(19);
    EXPECT_TRUE(look->GetNativeStyle());
    EXPECT_EQ(scrollBar->ScrollBar()->ClassType(), TcxControlScrollBarHelper::StaticClass());
}

// A new painter of view 18 keeps the helper of the same class; the helper
// then draws through the new painter, never the freed one.
TEST_F(SkinBarTest, AView18PainterReplacedByAnotherKeepsTheScrollBarDrawingThroughTheNewOne) {
    TdxNavBar* bar = MakeBar(18);
    bar->Update();
    auto* helper = dynamic_cast<TdxNavBarcxOffice12ScrollBarHelper*>(bar->ScrollBar()->ScrollBar());
    ASSERT_NE(helper, nullptr);
    // Installs a second painter of the same class directly, without going through SetView and a
    // view id. The helper must stay the same object while its NavBarPainter moves to the new
    // painter.
    bar->SetViewStyle(
        TdxNavBarOffice12ExplorerBarPainter::StaticClass()->New<TdxNavBarPainter, TdxCustomNavBar*>(bar));
    ASSERT_EQ(bar->ScrollBar()->ScrollBar(), helper) << "the class did not change";
    EXPECT_EQ(helper->NavBarPainter, bar->Painter());
    bar->Update();
    TDib frame(bar->Width(), bar->Height());
    // Nothing is compared here; the print makes the helper draw after the swap, which would go
    // through a stale NavBarPainter if the pointer had not been moved.
    SendMessageW(bar->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(frame.DC()), PRF_NONCLIENT);
    bar->SetView(16);
    EXPECT_EQ(bar->ScrollBar()->ScrollBar()->ClassType(), TcxControlScrollBarHelper::StaticClass());
}

// ---------------------------------------------------------------------------
// View 19
// ---------------------------------------------------------------------------

TEST_F(SkinBarTest, View19WithThemesTakesTheVistaSkinsColoursAndEdges) {
    SKIP_WITHOUT_GDIPLUS();
    TSystemFactsScope facts;
    // Themes are switched on before the bar is made, so that its painter and layout see the forced
    // value and the result does not depend on the desktop the test runs on.
    facts.SetThemesEnabled(true);
    TdxNavBar* bar = MakeBar(19);
    ASSERT_TRUE(Helper(bar)->IsSkinAvailable());
    EXPECT_EQ(Helper(bar)->SkinInfo()->Skin()->SkinName(), L"Vista");
    bar->Update();
    EXPECT_EQ(Edges(bar).x, 1);
    EXPECT_EQ(Edges(bar).y, 1);
    // View 18 takes these offsets from the group client's content margins; view 19 reports none
    // even though its skin is loaded.
    EXPECT_EQ(Text(BorderOffsets(bar)), Text(TRect{0, 0, 0, 0}));
    EXPECT_EQ(Info(bar, inbox)->CaptionFontColor(), Stored(bar, L"NavBar", L"GroupHeader")->TextColor());
    EXPECT_EQ(LinkInfo(bar, inbox->Link(0))->FontColor(), Stored(bar, L"NavBar", L"Item")->TextColor());
    EXPECT_EQ(Helper(bar)->NavBarSeparator(), nullptr) << "separators are drawn as view 16 draws them";
    EXPECT_EQ(Helper(bar)->NavBarDragDropItemTarget(), nullptr) << "so are drop marks";
}

// One mouse state of a group caption, with the fill and text colours expected for it. The pressed
// case sets hot as well, so that the pointer is moved onto the caption before the button goes
// down.
struct TVistaStateCase {
    const char* name;
    bool hot;
    bool pressed;
    TColor fill;
    TColor text;
};

TEST_F(SkinBarTest, View19WithoutThemesDrawsInSystemColours) {
    TSystemFactsScope facts;
    facts.SetThemesEnabled(false);
    const TVistaStateCase cases[] = {{"normal", false, false, clWindow, clWindowText},
                                     {"hot", true, false, clActiveCaption, clHighlightText},
                                     {"pressed", true, true, clHotLight, clHighlightText}};
    for (const TVistaStateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bar for each case keeps one case's mouse state out of the next. MakeBar also
        // points notes at the new bar's group, which the lines below rely on.
        TdxNavBar* bar = MakeBar(19);
        bar->Update();
        EXPECT_EQ(Edges(bar).x, 0);
        EXPECT_EQ(Edges(bar).y, 0);
        const TPoint onCaption = testsupport::Centre(Info(bar, notes)->CaptionRect);
        if (c.hot) MoveTo(bar, onCaption);
        if (c.pressed) Down(bar, onCaption);
        auto render = Render(bar);
        // Fetched after the render because Render calls Update, which may lay the bar out again,
        // and the colours have to belong to the state that was painted.
        TdxNavBarGroupViewInfo* g = Info(bar, notes);
        EXPECT_EQ(g->CaptionBackColor(), c.fill);
        EXPECT_EQ(g->CaptionBackColor2(), c.fill);
        EXPECT_EQ(g->CaptionFontColor(), c.text);
        // Right of the text, where the sign would be: the button's fill.
        const TPoint p{g->CaptionRect.right - 3, g->CaptionRect.top + 1};
        EXPECT_TRUE(testsupport::Is(render->At(p.x, p.y), Rgb(c.fill)));
        // The button is released over an empty point rather than on the caption, so that the press
        // does not end as a click on the group.
        if (c.pressed) Up(bar, EmptyPoint(bar));
        MoveTo(bar, EmptyPoint(bar));
        // From here until the next MakeBar the fixture's group members name groups of the freed
        // bar, so nothing may use them in between.
        TObject::Free(bar);
    }

    // A selected link is filled clActiveCaption inside its selection
    // rectangle, its text clHighlightText; the splitter has four rows.
    TdxNavBar* bar = MakeBar(19);
    bar->OptionsBehavior()->Common()->SetAllowSelectLinks(true);
    notes->SetSelectedLinkIndex(0);
    auto render = Render(bar);
    TdxNavBarLinkViewInfo* selected = LinkInfo(bar, notes->Link(0));
    EXPECT_EQ(selected->FontColor(), clHighlightText);
    EXPECT_EQ(LinkInfo(bar, notes->Link(1))->FontColor(), clWindowText);
    const TRect s = selected->GetSelectionRect();
    EXPECT_TRUE(testsupport::Is(render->At(s.right - 3, s.top + 2), Rgb(clActiveCaption)));
    const TRect splitter = Info(bar, control)->SplitterRect;
    // Asserted rather than expected, because the loop below reads exactly four rows and would
    // sample pixels outside a lower splitter.
    ASSERT_EQ(RectHeight(splitter), 4);
    const TColor rows[] = {clBtnHighlight, clBtnFace, clBtnFace, clBtnHighlight};
    // Each row is read at its first, middle and last column, 12 pixels in all, so a line that
    // stops short of either end is noticed as well as a wrong colour.
    for (int i = 0; i < 4; ++i)
        for (const int x : {splitter.left, (splitter.left + splitter.right) / 2, splitter.right - 1})
            EXPECT_TRUE(testsupport::Is(render->At(x, splitter.top + i), Rgb(rows[i]))) << "row " << i << ", x " << x;
}

TEST_F(SkinBarTest, View19MetricsAndFonts) {
    TdxNavBar* office11 = MakeBar(16);
    TdxNavBar* bar = MakeBar(19);
    bar->Update();
    office11->Update();
    // Both views are measured because view 16 serves as the baseline. notes belongs to the bar
    // made last, for which Twin gives back the same group.
    for (TdxNavBar* b : {office11, bar}) {
        TdxNavBarGroupViewInfo* g = Info(b, Twin(b, notes));
        const int lineHeight = MeasureFontLineHeight(g->CaptionFont());
        ASSERT_GE(lineHeight, 10);
        // The caption height follows from the font: for a line height of 15 the caption is 24 high
        // in view 19 and 21 in view 16.
        EXPECT_EQ(RectHeight(g->CaptionRect), lineHeight + (b == bar ? 9 : 6)) << "view " << b->View();
    }
    TRect margins{};
    static_cast<TdxNavBarExplorerBarViewInfo*>(bar->ViewInfo())->GetLinkMarginsUnscaled(margins);
    EXPECT_EQ(Text(margins), Text(TRect{7, 4, 9, 4}));
    // Links of small images: the image 7 in from the link's left, the text 9
    // right of the image (13 and 7 in view 16).
    TdxNavBarGroupViewInfo* g = Info(bar, notes);
    for (TdxNavBar* b : {office11, bar}) {
        TdxNavBarLinkViewInfo* l = LinkInfo(b, Twin(b, notes)->Link(0));
        EXPECT_EQ(l->ImageRect.left - l->Rect.left, b == bar ? 7 : 13) << "view " << b->View();
        EXPECT_EQ(l->CaptionRect.left - l->ImageRect.right, b == bar ? 9 : 7) << "view " << b->View();
    }
    TdxNavBarLinkViewInfo* first = LinkInfo(bar, notes->Link(0));

    TFont* caption = g->CaptionFont();
    EXPECT_EQ(caption->Name(), L"Segoe UI");
    EXPECT_FALSE(caption->Style() & fsBold);
    EXPECT_EQ(first->Font()->Name(), L"Segoe UI");
    TdxNavBarDefaultStyles* styles = bar->GetDefaultStyles();
    EXPECT_FALSE(styles->ItemHotTracked()->Font()->Style() & fsUnderline);
    EXPECT_FALSE(styles->ItemPressed()->Font()->Style() & fsUnderline);
    EXPECT_EQ(bar->ViewInfo()->GetDefaultSpaceBetweenGroups(), 0);
    EXPECT_EQ(bar->ViewInfo()->GetGroupCaptionImageIndent(), 2);
    EXPECT_TRUE(bar->ViewInfo()->IsLinkWholeRectActive());
}

// ---------------------------------------------------------------------------
// Without a skin
// ---------------------------------------------------------------------------

TEST_F(SkinBarTest, WithoutGdiPlusBothViewsFallBack) {
    // The bars are made, checked and freed inside this lambda, while GDI+ is reported as absent.
    // An ASSERT in it leaves the lambda, not the test function.
    testsupport::WithoutGdiPlus([&] {
        ASSERT_FALSE(IsGdiPlusAvailable());
        TSystemFactsScope facts;
        // With themes on, view 19 would use its skin if it could load one, so the fallback seen
        // here comes from the missing GDI+ and not from the theme setting.
        facts.SetThemesEnabled(true);
        TdxNavBar* bar18 = MakeBar(18);
        TdxNavBar* bar19 = MakeBar(19);
        // Frees the bars however the lambda is left. Being declared after facts, the guard runs
        // before the theme setting goes out of scope. bar19 was made last, so bar18's groups are
        // reached through Twin below.
        const TScopeGuard free([&] {
            TObject::Free(bar18);
            TObject::Free(bar19);
        });
        for (TdxNavBar* bar : {bar18, bar19}) {
            TdxNavBarSkinBasedPainterHelper* h = Helper(bar);
            ASSERT_NE(h, nullptr);
            EXPECT_FALSE(h->IsSkinAvailable());
            const TdxSkinElement* elements[] = {h->NavBarBackground(), h->NavBarGroupClient(),
                                                h->NavBarGroupHeader(), h->NavBarGroupSign(true),
                                                h->NavBarGroupSign(false), h->NavBarItem(),
                                                h->NavBarSeparator(), h->NavBarDragDropItemTarget(),
                                                h->NavPaneSplitter(), h->ScrollBarElement(0, sbpThumbnail)};
            for (const TdxSkinElement* e : elements) EXPECT_EQ(e, nullptr);
            EXPECT_NO_THROW(Render(bar));
        }

        // View 18: no offsets, the Office11 splitter with its bitmap centred,
        // the element painter's signs.
        EXPECT_EQ(Text(BorderOffsets(bar18)), Text(TRect{0, 0, 0, 0}));
        // The bar's painter answers 0 when there is no skin; the scroll bar's painter then has to
        // use the base class's size, which is checked further down.
        EXPECT_EQ(Office12(bar18)->GetScrollBarMinThumbSize(), 0);
        auto render = Render(bar18);
        const TRect splitter = Info(bar18, Twin(bar18, control))->SplitterRect;
        ASSERT_FALSE(RectIsEmpty(splitter));
        TBitmap* grip = NavPaneSplitterBitmap();
        ASSERT_NE(grip, nullptr);
        const TRect box = RectCenterBox(splitter, grip->Width(), grip->Height());
        // The splitter bitmap and the signs are drawn a second time over a copy of the render.
        // Drawing the same thing in the same place changes nothing, so a difference means that the
        // bar left it out or put it elsewhere.
        auto withGrip = render->Copy();
        TCanvas canvas;
        canvas.SetHandle(withGrip->DC());
        canvas.Draw(box.left, box.top, grip);
        TdxNavBarGroupViewInfo* g = Info(bar18, Twin(bar18, inbox));
        TdxNavBarGroupViewInfo* collapsed = Info(bar18, Twin(bar18, archive));
        // An expanded and a collapsed group are both taken, since the sign depends on the group's
        // state.
        for (TdxNavBarGroupViewInfo* info : {g, collapsed})
            Office12(bar18)->SignPainterClass()->DrawSign(&canvas, info->SignRect, info->CaptionSignColor(),
                                                          info->CaptionBackColor(), info->CaptionBackColor2(),
                                                          info->GetState());
        canvas.SetHandle(nullptr);
        EXPECT_TRUE(SameIn(*render, *withGrip, splitter)) << "the splitter bitmap is there";
        EXPECT_TRUE(SameIn(*render, *withGrip, g->SignRect));
        EXPECT_TRUE(SameIn(*render, *withGrip, collapsed->SignRect));

        // Its scroll bar without a skin: every part as the look-and-feel
        // draws it, arrows, thumb and track not left out, and the smallest
        // thumb the look-and-feel's.
        ASSERT_TRUE(bar18->ScrollBar()->Visible()) << "the column is taller than the client";
        TcxControlScrollBarHelper* scroll = bar18->ScrollBar()->ScrollBar();
        // The class is the same as with a skin, so the fallback has to happen inside this painter
        // rather than by choosing another helper.
        ASSERT_EQ(scroll->ClassType(), TdxNavBarcxOffice12ScrollBarHelper::StaticClass());
        TcxScrollBarPainter* scrollPainter = scroll->Painter();
        ASSERT_EQ(scrollPainter->ClassType(), TdxNavBarcxOffice12ScrollBarPainter::StaticClass());
        const TRect part{0, 0, 17, 40};
        for (const TcxScrollBarPartKind kind : {sbpLineUp, sbpLineDown, sbpThumbnail, sbpPageUp, sbpPageDown}) {
            for (const TcxScrollBarPartState state : {cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled}) {
                TDib actual(17, 40), expected(17, 40), blank(17, 40);
                // The three bitmaps start out white, so that a part which draws nothing equals
                // blank and is caught, and pixels a part leaves alone do not differ by chance.
                for (TDib* dib : {&actual, &expected, &blank}) PatBlt(dib->DC(), 0, 0, 17, 40, WHITENESS);
                TCanvas canvas;
                canvas.SetHandle(actual.DC());
                TcxCanvas cxActual(&canvas);
                scrollPainter->DrawPart(&cxActual, part, kind, state);
                canvas.SetHandle(expected.DC());
                TcxCanvas cxExpected(&canvas);
                // The qualified name bypasses the override and runs the base class's drawing on
                // the same painter object, which gives the plain look-and-feel result as the
                // reference.
                scrollPainter->TcxScrollBarPainter::DrawPart(&cxExpected, part, kind, state);
                canvas.SetHandle(nullptr);
                // A disabled bar shows no thumb.
                if (kind != sbpThumbnail || state != cxbsDisabled) {
                    EXPECT_FALSE(SameIn(actual, blank, part)) << "part " << kind << ", state " << state << " drawn";
                }
                EXPECT_TRUE(SameIn(actual, expected, part)) << "part " << kind << ", state " << state;
            }
        }
        EXPECT_EQ(scrollPainter->GetMinThumbSize(), scrollPainter->TcxScrollBarPainter::GetMinThumbSize());
        // The equality above would also hold with 0 on both sides, so a usable size is asked for
        // separately.
        EXPECT_GT(scrollPainter->GetMinThumbSize(), 0);
        // In the bar's own frame the arrow buttons are drawn.
        TDib frame(bar18->Width(), bar18->Height());
        PatBlt(frame.DC(), 0, 0, bar18->Width(), bar18->Height(), WHITENESS);
        SendMessageW(bar18->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(frame.DC()), PRF_NONCLIENT);
        for (const TcxScrollBarPartKind kind : {sbpLineUp, sbpLineDown}) {
            const TRect bounds = scroll->ViewInfo()->PartBounds(kind);
            ASSERT_FALSE(RectIsEmpty(bounds)) << "part " << kind;
            // As large as the frame bitmap, so that the button can be drawn at its own bounds and
            // compared there without moving either picture.
            TDib button(bar18->Width(), bar18->Height());
            PatBlt(button.DC(), 0, 0, bar18->Width(), bar18->Height(), WHITENESS);
            TCanvas canvas;
            canvas.SetHandle(button.DC());
            TcxCanvas cxButton(&canvas);
            scrollPainter->TcxScrollBarPainter::DrawPart(&cxButton, bounds, kind, cxbsNormal);
            canvas.SetHandle(nullptr);
            EXPECT_TRUE(SameIn(frame, button, bounds)) << "part " << kind << " in the frame";
        }

        // View 19 with themes on: captions in the plain fill, the explorer
        // bar's caption text colour.
        bar19->Update();
        TdxNavBarGroupViewInfo* caption = Info(bar19, notes);
        EXPECT_EQ(caption->CaptionBackColor(), clWindow);
        // With a skin this colour would come from the GroupHeader element, and with themes off it
        // would be clWindowText; here it comes from the default style.
        EXPECT_EQ(caption->CaptionFontColor(), bar19->GetDefaultStyles()->GroupHeader()->Font()->Color());
        auto render19 = Render(bar19);
        EXPECT_TRUE(testsupport::Is(render19->At(caption->CaptionRect.right - 3, caption->CaptionRect.top + 1),
                                    Rgb(clWindow)));
    });
}

// ---------------------------------------------------------------------------
// Colour schemes and registration
// ---------------------------------------------------------------------------

TEST_F(SkinBarTest, ASchemeSetOnAView18BarIsDrawnAndBecomesTheDefaultOfBothOffice12Views) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* bar = MakeBar(18);
    ASSERT_TRUE(Office12(bar)->IsSkinAvailable());
    // Kept as a value before the scheme changes, because afterwards Stored looks the element up in
    // the newly loaded skin.
    const TColor blue = Stored(bar, L"NavBar", L"GroupHeader")->TextColor();
    Office12(bar)->SetColorSchemeName(L"Silver");
    EXPECT_EQ(Office12(bar)->ColorSchemeName(), L"Silver");
    ASSERT_TRUE(Office12(bar)->IsSkinAvailable());
    EXPECT_EQ(Helper(bar)->SkinInfo()->Skin()->SkinName(), L"Office12_Silver");
    const TColor silver = Stored(bar, L"NavBar", L"GroupHeader")->TextColor();
    EXPECT_NE(silver, blue);
    bar->Update();
    EXPECT_EQ(Info(bar, inbox)->CaptionFontColor(), silver) << "the layout was rebuilt with the new skin";

    // Setting the scheme on one bar also writes the shared default, from which painters made later
    // take theirs. The fixture's TearDown puts it back to Blue for the next test.
    EXPECT_EQ(Office12DefaultColorScheme(), L"Silver");
    TdxNavBar* next = MakeBar(18);
    EXPECT_EQ(Office12(next)->ColorSchemeName(), L"Silver");
    TdxNavBar* pane = MakeNavBar(17);
    auto* panePainter = dynamic_cast<TdxNavBarOffice12NavPanePainter*>(pane->Painter());
    ASSERT_NE(panePainter, nullptr);
    EXPECT_EQ(panePainter->ColorSchemeName(), L"Silver");
}

TEST_F(SkinBarTest, AssignCopiesTheSchemeBetweenView18PaintersOnly) {
    TdxNavBar* source = MakeBar(18);
    Office12(source)->SetColorSchemeName(L"Black");
    // Setting Black on the source made it the default too. Without this line the target would
    // start out Black, and the Assign calls below would prove nothing.
    Office12DefaultColorScheme() = L"Blue";
    TdxNavBar* target = MakeBar(18);
    TdxNavBar* vista = MakeBar(19);
    ASSERT_EQ(Office12(target)->ColorSchemeName(), L"Blue");
    Office12(target)->Assign(vista->Painter());
    EXPECT_EQ(Office12(target)->ColorSchemeName(), L"Blue") << "a view-19 painter copies nothing";
    Office12(target)->Assign(source->Painter());
    EXPECT_EQ(Office12(target)->ColorSchemeName(), L"Black");
}

TEST_F(SkinBarTest, TheUnitsRegisterViews17To19InIdOrderAndTheirEndsRemoveThem) {
    TdxNavBarViewsFactory* factory = dxNavBarViewsFactory();
    ASSERT_NE(factory, nullptr);
    const struct {
        int id;
        const wchar_t* name;
        TClass painter;
    } views[] = {{17, L"Office12NavigationPaneView", TdxNavBarOffice12NavPanePainter::StaticClass()},
                 {18, L"Office12ExplorerBarView", TdxNavBarOffice12ExplorerBarPainter::StaticClass()},
                 {19, L"VistaExplorerBarView", TdxNavBarVistaExplorerBarPainter::StaticClass()}};
    // The three ids must sit side by side: if 17 is at index 4, then 18 is at 5 and 19 at 6.
    const int first = factory->IndexOfID(17);
    ASSERT_NE(first, -1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(testsupport::ViewRegisteredAs(views[i].id, views[i].name, views[i].painter));
        EXPECT_EQ(factory->IndexOfID(views[i].id), first + i) << views[i].id;
    }
    EXPECT_EQ(Office12DefaultColorScheme(), L"Blue");

    // Registers the views again for the tests that follow, even if an assertion fails midway. A
    // unit is started only if its view is missing, so none is registered twice, and the Office12
    // unit goes first to bring back the id order.
    const TScopeGuard restart([] {
        if (dxNavBarViewsFactory()->IndexOfID(17) == -1) StartNavBarOffice12ViewsUnit();
        if (dxNavBarViewsFactory()->IndexOfID(19) == -1) StartNavBarVistaViewsUnit();
    });
    // This unit holds both 17 and 18, so one call removes the two and must leave 19, which belongs
    // to the other unit.
    FinishNavBarOffice12ViewsUnit();
    EXPECT_EQ(factory->IndexOfID(17), -1);
    EXPECT_EQ(factory->IndexOfID(18), -1);
    EXPECT_NE(factory->IndexOfID(19), -1);
    EXPECT_EQ(Office12DefaultColorScheme(), L"");
    FinishNavBarVistaViewsUnit();
    EXPECT_EQ(factory->IndexOfID(19), -1);
}

// ---------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------

TEST_F(SkinBarTest, MakingScrollingPaintingAndFreeingBarsLeavesNoHandles) {
    // One round takes a bar of each view through creation, layout, a scroll by one line, a client
    // paint, a frame print and destruction, so that handles taken at any of these steps are
    // counted.
    const auto round = [&] {
        for (const int view : {18, 19}) {
            TdxNavBar* bar = MakeBar(view);
            bar->Update();
            SendMessageW(bar->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
            Render(bar);
            TDib frame(bar->Width(), bar->Height());
            SendMessageW(bar->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(frame.DC()), PRF_NONCLIENT);
            TObject::Free(bar);
        }
    };
    // A first round runs before the counts are taken, so that whatever is created once and then
    // kept, such as a cache, belongs to the baseline and does not look like a leak.
    round();
    const int windows = testsupport::CountThreadWindows();
    const int handles = testsupport::LiveHandles();
    const int gdiPlus = TdxGpBase::LiveCount();
    // Twenty rounds of two views free 40 bars, so a single handle lost per bar would raise the
    // count by 40.
    for (int i = 0; i < 20; ++i) round();
    EXPECT_EQ(testsupport::CountThreadWindows(), windows);
    EXPECT_EQ(testsupport::LiveHandles(), handles);
    EXPECT_EQ(TdxGpBase::LiveCount(), gdiPlus);
}

}  // namespace skinbartest
