// View 17's drawing against references: the render of the bar is copied and
// the element the pane should have drawn is drawn over the copy with the
// same image, state and rectangle; where the element is opaque the two must
// agree, so a wrong element, image or state shows. Text and images drawn
// over an element are kept out of the compared area.
#include "tests/navbar_skinpane/skinpanetest.h"

#include "tests/support/realdrag.h"
#include "tests/support/handlescheck.h"
#include "tests/support/navbarviews.h"
#include "tests/support/screenpoints.h"

#include "platform/graphics/graphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace skinpanedrawtest {

using testsupport::Centre;
using skinpanetest::ForcedStateView;
using skinpanetest::SkinPaneFixture;
using skinpanetest::TElementSwap;
using skinpanetest::TForcedStatePainter;
using skinpanetest::TFrameElement;
using testsupport::SameIn;
using testsupport::SkinElementReference;
using testsupport::TDib;

class SkinPaneDrawTest : public SkinPaneFixture {};

// The splitter element over the splitter rectangle; its image, told apart
// in the stored skin (its two images differ) and by an element whose two
// images are named frames.
TEST_F(SkinPaneDrawTest, TheSplitterShowsImage1ExpandedAndImage0Collapsed) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* bar = MakeSkinPane();
    ASSERT_NE(Helper(bar)->NavPaneSplitter(), nullptr);
    const TRect splitter = Pane(bar)->SplitterRect;
    ASSERT_FALSE(RectIsEmpty(splitter));
    auto render = Render(bar);
    const TRect inside = RectInflate(splitter, -1, -1);
    EXPECT_TRUE(SameIn(*render, *SkinElementReference(*render, Helper(bar)->NavPaneSplitter(), splitter, 1), inside));
    EXPECT_FALSE(SameIn(*render, *SkinElementReference(*render, Helper(bar)->NavPaneSplitter(), splitter, 0), inside))
        << "the stored skin's collapsed image is another";
    SetCollapsed(bar, true);
    {
        auto collapsed = Render(bar);
        const TRect r = Pane(bar)->SplitterRect;
        ASSERT_FALSE(RectIsEmpty(r));
        EXPECT_TRUE(SameIn(*collapsed, *SkinElementReference(*collapsed, Helper(bar)->NavPaneSplitter(), r, 0),
                           RectInflate(r, -1, -1)));
        EXPECT_FALSE(SameIn(*collapsed, *SkinElementReference(*collapsed, Helper(bar)->NavPaneSplitter(), r, 1),
                            RectInflate(r, -1, -1)));
    }
    SetCollapsed(bar, false);

    TFrameElement frames(2, {esNormal});
    TElementSwap swap(Info(bar)->NavPaneSplitter, frames.Get());
    for (const bool collapsed : {false, true}) {
        SetCollapsed(bar, collapsed);
        auto dib = Render(bar);
        const TRect r = Pane(bar)->SplitterRect;
        ASSERT_FALSE(RectIsEmpty(r)) << collapsed;
        const TPoint p = testsupport::Centre(r);
        EXPECT_EQ(frames.FrameAt(dib->At(p.x, p.y)), TFrameElement::Name(collapsed ? 0 : 1, esNormal))
            << (collapsed ? "collapsed" : "expanded");
    }
}

TEST_F(SkinPaneDrawTest, GroupButtonsIncludingTheRowAboveTheirCaptions) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* bar = MakeSkinPane();
    auto render = Render(bar);
    TdxNavBarNavigationPaneViewInfo* pane = Pane(bar);
    int checked = 0;
    for (int i = pane->FirstButtonIndex(); i < pane->GroupCount(); ++i) {
        TdxNavBarGroupViewInfo* button = pane->Groups(i);
        const bool active = button->Group() == bar->ActiveGroup();
        TRect r = button->CaptionRect;
        r.top -= 1;
        // A strip at the right end, clear of the caption and image, and of
        // the element's edge columns; its first row is the one above the
        // caption, which the button covers (above the first button the
        // splitter, drawn after the buttons, covers it in turn).
        const bool first = i == pane->FirstButtonIndex();
        const TRect strip{r.right - 6, first ? r.top + 1 : r.top, r.right - 2, r.bottom - 1};
        auto reference = SkinElementReference(*render, Helper(bar)->NavPaneGroupButton(active), r, 0,
                                              GetSkinElementState(button->GetState()));
        EXPECT_TRUE(SameIn(*render, *reference, strip)) << "button " << i << (active ? " (active)" : "");
        EXPECT_FALSE(
            SameIn(*render, *SkinElementReference(*render, Helper(bar)->NavPaneGroupButton(!active), r), strip))
            << "button " << i << " is not drawn as the other kind";
        ++checked;
    }
    EXPECT_GE(checked, 2);
}

TEST_F(SkinPaneDrawTest, HeaderAndOverflowPanelBackgrounds) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* bar = MakeSkinPane();
    auto render = Render(bar);
    TdxNavBarNavigationPaneViewInfo* pane = Pane(bar);
    const TRect header = pane->HeaderRect;
    // Between the end of the header's text and its sign.
    const TRect headerStrip{pane->HeaderSignRect.left - 6, header.top + 1, pane->HeaderSignRect.left - 2,
                            header.bottom - 1};
    EXPECT_TRUE(SameIn(*render, *SkinElementReference(*render, Helper(bar)->NavPaneCaption(), header), headerStrip));
    TdxNavBarOverflowPanelViewInfo* panel = pane->OverflowPanelViewInfo();
    const TRect sign = panel->SignRect;
    ASSERT_FALSE(RectIsEmpty(sign));
    // The panel left of its icons (there are none with five groups shown as
    // buttons at this height) and the sign in its normal state.
    const TRect panelStrip{panel->PanelRect.left + 2, panel->PanelRect.top + 1, panel->PanelRect.left + 6,
                           panel->PanelRect.bottom - 1};
    EXPECT_TRUE(SameIn(*render, *SkinElementReference(*render, Helper(bar)->NavPaneOverflowPanel(), panel->PanelRect),
                       panelStrip));
    EXPECT_TRUE(SameIn(*render, *SkinElementReference(*render, Helper(bar)->NavPaneOverflowPanelExpandItem(), sign),
                       RectInflate(sign, -1, -1)));
}

// The selected link on the selected item element, 2 pixels in from the
// link's left and right; an unselected link on the item element.
TEST_F(SkinPaneDrawTest, ASelectedLinkOnTheSelectedItemElementNarrowedBy2) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* bar = MakeSkinPane();
    bar->OptionsBehavior()->Common()->SetAllowSelectLinks(true);
    TdxNavBarGroup* active = bar->ActiveGroup();
    ASSERT_NE(active, nullptr);
    AddLink(bar, active, L"Other");
    active->SetSelectedLinkIndex(0);
    TFrameElement selected(1, {esNormal, esHot, esPressed});
    TFrameElement item(1, {esNormal, esHot, esPressed}, 1);
    TElementSwap swapSelected(Info(bar)->NavPaneItemSelected, selected.Get());
    TElementSwap swapItem(Info(bar)->NavPaneItem, item.Get());
    auto dib = Render(bar);
    const TRect r = bar->ViewInfo()->GetLinkViewInfoByLink(active->Link(0))->Rect;
    const int y = r.top + 2;
    EXPECT_EQ(selected.FrameAt(dib->At(r.right - 4, y)), TFrameElement::Name(0, esPressed));
    EXPECT_EQ(selected.FrameAt(dib->At(r.left + 4, y)), TFrameElement::Name(0, esPressed));
    EXPECT_EQ(selected.FrameAt(dib->At(r.right - 1, y)), "none") << "2 pixels off the right";
    EXPECT_EQ(selected.FrameAt(dib->At(r.left + 1, y)), "none") << "2 pixels off the left";
    // The other link on the unselected item element, in its normal state.
    const TRect other = bar->ViewInfo()->GetLinkViewInfoByLink(active->Link(1))->Rect;
    EXPECT_EQ(item.FrameAt(dib->At(other.right - 4, other.top + 2)), TFrameElement::Name(0, esNormal));
}

// The collapsed pane's items on the collapsed group client element, draw
// states 0 to 5 as normal, hot, pressed, checked, hot-checked, dropped down.
TEST_F(SkinPaneDrawTest, ACollapsedPanesItemsInStates0To5) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* bar = MakeForcedStatePane();
    SetCollapsed(bar, true);
    const TdxSkinElementState expected[] = {esNormal, esHot, esPressed, esChecked, esHotCheck, esDroppedDown};
    TFrameElement client(1, std::vector<TdxSkinElementState>(std::begin(expected), std::end(expected)));
    TElementSwap swap(Info(bar)->NavPaneCollapsedGroupClient, client.Get());
    TForcedStatePainter::Kind = nppItemPanelItem;
    for (int state = 0; state < 6; ++state) {
        TForcedStatePainter::State = state;
        auto dib = Render(bar);
        TdxNavBarItemPanelViewInfo* panel = Pane(bar)->ItemPanelViewInfo();
        ASSERT_GT(panel->ItemCount(), 0);
        const TRect r = panel->Items(0).Bounds;
        EXPECT_EQ(client.FrameAt(dib->At(r.left + 2, r.top + 2)), TFrameElement::Name(0, expected[state]))
            << "state " << state;
    }
}

// The header sign on the collapse button element (the expand button's when
// the sign points the other way) in the sign's part states.
TEST_F(SkinPaneDrawTest, TheHeaderSignInItsPartStates) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* bar = MakeForcedStatePane();
    TFrameElement collapse(1, {esNormal, esHot, esPressed});
    TFrameElement expand(1, {esNormal, esHot, esPressed}, 1);
    TElementSwap swapCollapse(Info(bar)->NavPaneCollapseButton, collapse.Get());
    TElementSwap swapExpand(Info(bar)->NavPaneExpandButton, expand.Get());
    TForcedStatePainter::Kind = nppHeaderSign;
    const TdxSkinElementState expected[] = {esNormal, esHot, esPressed};
    for (int state = 0; state < 3; ++state) {
        TForcedStatePainter::State = state;
        auto dib = Render(bar);
        const TPoint p = Centre(Pane(bar)->HeaderSignRect);
        const TFrameElement& shown = Pane(bar)->GetHeaderSignDirection() == 1 ? collapse : expand;
        EXPECT_EQ(shown.FrameAt(dib->At(p.x, p.y)), TFrameElement::Name(0, expected[state])) << "state " << state;
    }
}

// Both scroll buttons of a group with more links than fit, each on its
// element, the bottom one hot under the mouse.
TEST_F(SkinPaneDrawTest, TheScrollButtons) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* bar = MakeSkinPane();
    TdxNavBarGroup* active = bar->ActiveGroup();
    for (int i = 0; i < 30; ++i) AddLink(bar, active, L"More " + std::to_wstring(i));
    active->SetTopVisibleLinkIndex(2);
    bar->Update();
    TFrameElement up(1, {esNormal, esHot, esPressed});
    TFrameElement down(1, {esNormal, esHot, esPressed}, 1);
    TElementSwap swapUp(Info(bar)->NavPaneScrollUpButton, up.Get());
    TElementSwap swapDown(Info(bar)->NavPaneScrollDownButton, down.Get());
    auto dib = Render(bar);
    const TRect top = bar->ViewInfo()->TopScrollButtonRect;
    const TRect bottom = bar->ViewInfo()->BottomScrollButtonRect;
    ASSERT_FALSE(RectIsEmpty(top));
    ASSERT_FALSE(RectIsEmpty(bottom));
    EXPECT_EQ(up.FrameAt(dib->At(Centre(top).x, Centre(top).y)), TFrameElement::Name(0, esNormal));
    EXPECT_EQ(down.FrameAt(dib->At(Centre(bottom).x, Centre(bottom).y)), TFrameElement::Name(0, esNormal));
    MoveTo(bar, Centre(bottom));
    dib = Render(bar);
    EXPECT_EQ(down.FrameAt(dib->At(Centre(bottom).x, Centre(bottom).y)), TFrameElement::Name(0, esHot));
}

// Two groups in the overflow panel, one of them active: its icon shows
// image 1 in every mouse state, the other image 0; checked is drawn as
// normal and hot-checked as hot; the group's image is drawn on top.
TEST_F(SkinPaneDrawTest, OverflowIconsAndTheActiveGroupsImage1) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* bar = MakeForcedStatePane();
    bar->OptionsView()->NavigationPane()->SetMaxVisibleGroups(3);
    bar->SetActiveGroupIndex(3);
    bar->Update();
    TFrameElement icons(2, {esNormal, esHot, esPressed});
    TElementSwap swap(Info(bar)->NavPaneOverflowPanelItem, icons.Get());
    TForcedStatePainter::Kind = nppOverflowIcon;
    const struct {
        int State;
        TdxSkinElementState Expected;
    } cases[] = {{0, esNormal}, {1, esHot}, {2, esPressed}, {3, esNormal}, {4, esHot}};
    for (const auto& c : cases) {
        TForcedStatePainter::State = c.State;
        auto dib = Render(bar);
        TdxNavBarOverflowPanelViewInfo* panel = Pane(bar)->OverflowPanelViewInfo();
        ASSERT_EQ(panel->VisibleItemCount, 2);
        int active = 0;
        for (int i = 0; i < panel->VisibleItemCount; ++i) {
            const TdxNavBarOverflowPanelViewInfoItem& item = panel->Items(i);
            const int image = item.Group == bar->ActiveGroup() ? 1 : 0;
            active += image;
            EXPECT_EQ(icons.FrameAt(dib->At(item.ItemRect.left + 2, item.ItemRect.top + 2)),
                      TFrameElement::Name(image, c.Expected))
                << "state " << c.State << ", icon " << i;
            int covered = 0;
            for (int y = item.ImageRect.top; y < item.ImageRect.bottom; ++y)
                for (int x = item.ImageRect.left; x < item.ImageRect.right; ++x)
                    covered += icons.FrameAt(dib->At(x, y)) == "none";
            EXPECT_GT(covered, 0) << "the image over icon " << i;
        }
        EXPECT_EQ(active, 1);
    }
}

// The popup's frame: the popup background element over the popup's bounds,
// its inner area left alone (for the inner bar), in the popup window and
// drawn alone on a white bitmap.
TEST_F(SkinPaneDrawTest, ThePopupsFrameAroundItsInnerBar) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* bar = MakeSkinPane();
    bar->SetAlign(alLeft);
    SetCollapsed(bar, true);
    std::unique_ptr<TDib> window, alone;
    TRect bounds{}, inner{};
    ASSERT_TRUE(WithPopup(bar, [&](TdxNavBarPopupControl* popup) {
        popup->Update();
        window = std::make_unique<TDib>(popup->Width(), popup->Height());
        popup->PaintTo(window->DC(), 0, 0);
        alone = std::make_unique<TDib>(popup->Width(), popup->Height());
        TCanvas canvas;
        canvas.SetHandle(alone->DC());
        static_cast<TdxNavBarNavigationPanePainter*>(bar->Painter())->DrawPopupControl(&canvas, popup->ViewInfo());
        canvas.SetHandle(nullptr);
        bounds = popup->ViewInfo()->Bounds;
        inner = popup->ViewInfo()->InnerRect();
        Press(VK_ESCAPE);
    }));
    ASSERT_TRUE(window && alone);
    ASSERT_FALSE(RectIsEmpty(inner));
    const int w = window->Width();
    const int h = window->Height();
    const TRect sides[] = {TRect{0, 0, w, inner.top}, TRect{0, inner.bottom, w, h},
                           TRect{0, inner.top, inner.left, inner.bottom}, TRect{inner.right, inner.top, w, inner.bottom}};
    TdxSkinElement* background = Helper(bar)->NavPanePopupBackground();
    for (const TDib* dib : {window.get(), alone.get()}) {
        auto reference = SkinElementReference(*dib, background, bounds);
        for (const TRect& side : sides) EXPECT_TRUE(SameIn(*dib, *reference, side)) << inputtest::Text(side);
    }
    int touched = 0;
    for (int y = inner.top; y < inner.bottom; ++y)
        for (int x = inner.left; x < inner.right; ++x) touched += !testsupport::Is(alone->At(x, y), RGB(255, 255, 255));
    EXPECT_EQ(touched, 0) << "the inner area is left to the inner bar";
}

// A "Black" pane's popup, opened after another bar set "Silver" for the
// painters made next, writes its links in the Black skin's item text colour,
// as the popup's window stands on the display once its paint has run. (The
// group's client is the window colour in every scheme, so the text tells
// the schemes apart.)
TEST_F(SkinPaneDrawTest, ABlackPanesPopupWritesItsLinksInTheBlackSkinsColourOnScreen) {
    SKIP_WITHOUT_GDIPLUS();
    Office12DefaultColorScheme() = L"Black";
    TdxNavBar* bar = MakeSkinPane();
    bar->SetAlign(alLeft);
    SetCollapsed(bar, true);
    ASSERT_EQ(Painter(bar)->ColorSchemeName(), L"Black");
    TdxNavBar* other = MakeSkinPane();
    Painter(other)->SetColorSchemeName(L"Silver");
    ASSERT_EQ(Office12DefaultColorScheme(), L"Silver");
    const COLORREF black = panetest::Rgb(Helper(bar)->NavPaneItem(false)->TextColor());
    const COLORREF silver = panetest::Rgb(Helper(other)->NavPaneItem(false)->TextColor());
    ASSERT_NE(black, silver);
    std::unique_ptr<TDib> shown;
    TRect text{};
    ASSERT_TRUE(WithPopup(bar, [&](TdxNavBarPopupControl* popup) {
        TdxNavBarPopupInnerControl* inner = popup->InnerControl();
        const HWND wnd = inner->Handle();
        testsupport::PumpUntil([&] { return !GetUpdateRect(wnd, nullptr, FALSE); });
        if (TdxNavBarLinkViewInfo* link = inner->ViewInfo()->GetLinkViewInfoByLink(inner->ActiveGroup()->Link(0)))
            text = link->CaptionRect;
        shown = std::make_unique<TDib>(inner->ClientWidth(), inner->ClientHeight());
        const HDC dc = GetDC(wnd);
        BitBlt(shown->DC(), 0, 0, shown->Width(), shown->Height(), dc, 0, 0, SRCCOPY);
        ReleaseDC(wnd, dc);
        Press(VK_ESCAPE);
    }));
    ASSERT_TRUE(shown);
    ASSERT_FALSE(RectIsEmpty(text));
    int inBlack = 0, inSilver = 0;
    for (int y = text.top; y < text.bottom; ++y)
        for (int x = text.left; x < text.right; ++x) {
            inBlack += testsupport::Is(shown->At(x, y), black);
            inSilver += testsupport::Is(shown->At(x, y), silver);
        }
    EXPECT_GT(inBlack, 10) << "the caption's ink in the Black skin's colour";
    EXPECT_EQ(inSilver, 0) << "none in the Silver skin's";
}

// A link dragged by the real pointer over the upper half of the group's
// first link: the drop mark, one frame of the drop target element high, at
// that link's top.
TEST_F(SkinPaneDrawTest, ADropMarkDuringALinkDragAboveTheNextLink) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* bar = MakeSkinPane();
    TdxNavBarGroup* active = bar->ActiveGroup();
    for (int i = 1; i < 4; ++i) AddLink(bar, active, L"More " + std::to_wstring(i));
    bar->Update();
    TdxSkinElement* mark = Helper(bar)->NavBarDragDropItemTarget();
    ASSERT_NE(mark, nullptr);
    const int h = mark->GetImageFrameSize().cy;
    ASSERT_GT(h, 0);
    const TRect first = bar->ViewInfo()->GetLinkViewInfoByLink(active->Link(0))->Rect;
    const TRect r{first.left, first.top, first.right, first.top + h};
    {
        auto before = Render(bar);
        EXPECT_FALSE(SameIn(*before, *SkinElementReference(*before, mark, r), r)) << "no mark before the drag";
    }
    inputtest::TRealDrag drag;
    ASSERT_TRUE(drag.Start(bar, LinkPoint(bar, active->Link(3))));
    ASSERT_TRUE(drag.Over(bar, TPoint{Centre(first).x, first.top + 2}));
    auto dib = Render(bar);
    EXPECT_TRUE(SameIn(*dib, *SkinElementReference(*dib, mark, r), r));
    ASSERT_TRUE(drag.Release());
    EXPECT_EQ(active->Link(0)->Item()->Caption(), L"More 3") << "the link dropped there";
}

// Windows, graphics handles and GDI+ objects are the same after a pane was
// made, collapsed, popped up, painted and freed 20 times.
TEST_F(SkinPaneDrawTest, HandlesAreTheSameAfterTwentyPanes) {
    SKIP_WITHOUT_GDIPLUS();
    const auto round = [&] {
        TdxNavBar* bar = MakeSkinPane();
        bar->SetAlign(alLeft);
        SetCollapsed(bar, true);
        EXPECT_TRUE(WithPopup(bar, [&](TdxNavBarPopupControl* popup) {
            popup->Update();
            TDib dib(popup->Width(), popup->Height());
            popup->PaintTo(dib.DC(), 0, 0);
            Press(VK_ESCAPE);
        }));
        SetCollapsed(bar, false);
        Render(bar);
        TObject::Free(bar);
    };
    round();
    const int windows = testsupport::CountThreadWindows();
    const int handles = testsupport::LiveHandles();
    const int gdiPlus = TdxGpBase::LiveCount();
    for (int i = 0; i < 20; ++i) round();
    EXPECT_EQ(testsupport::CountThreadWindows(), windows);
    EXPECT_EQ(testsupport::LiveHandles(), handles);
    EXPECT_EQ(TdxGpBase::LiveCount(), gdiPlus);
}

// ---------------------------------------------------------------------------
// The customize menu
// ---------------------------------------------------------------------------

class SkinPaneMenuTest : public SkinPaneDrawTest {
protected:
    static constexpr int Width = 200;
    // A 16 x 16 red image.
    TImageList* RedImages() {
        auto* images = new TImageList(form, 16, 16);
        TBitmap bitmap(16, 16, pf24bit);
        bitmap.Canvas()->Brush()->SetColor(clRed);
        bitmap.Canvas()->FillRect(TRect{0, 0, 16, 16});
        images->Add(&bitmap, nullptr);
        return images;
    }
    // The entry drawn by bar's painter at (0, 0) of a bitmap of its size.
    static std::unique_ptr<TDib> DrawEntry(TdxNavBar* bar, int height, TCustomImageList* images, int index,
                                           const std::wstring& caption, unsigned state) {
        auto dib = std::make_unique<TDib>(Width, height);
        TCanvas canvas;
        canvas.SetHandle(dib->DC());
        static_cast<TdxNavBarNavigationPanePainter*>(bar->Painter())
            ->DrawCustomizeMenuItem(&canvas, TRect{0, 0, Width, height}, images, index, caption, state);
        canvas.SetHandle(nullptr);
        return dib;
    }
    // The entry's background from the bar elements: the menu face (its
    // frame outside), the side strip, and the separator line or the
    // selected and checked backgrounds.
    static std::unique_ptr<TDib> EntryReference(TdxNavBar* bar, int height, int column, bool separator,
                                                unsigned state) {
        TdxNavBarSkinBasedPainterHelper* helper = Helper(bar);
        auto dib = std::make_unique<TDib>(Width, height);
        TCanvas canvas;
        canvas.SetHandle(dib->DC());
        TdxSkinBorders& borders = helper->PopupMenu()->Borders();
        DrawSkinElement(helper->PopupMenu(), &canvas,
                        TRect{-borders.Left()->Thin(), -borders.Top()->Thin(), Width + borders.Right()->Thin(),
                              height + borders.Bottom()->Thin()});
        DrawSkinElement(helper->PopupMenuSideStrip(), &canvas, TRect{0, 0, column + 2, height});
        if (separator) {
            DrawSkinElement(helper->PopupMenuSeparator(), &canvas,
                            TRect{column + 4, height / 2, Width, height / 2 + 1});
        } else {
            if (state & cmisSelected) DrawSkinElement(helper->PopupMenuLinkSelected(), &canvas, TRect{0, 0, Width, height});
            if (state & cmisChecked) DrawSkinElement(helper->PopupMenuLinkSelected(), &canvas, TRect{0, 0, column, height});
        }
        canvas.SetHandle(nullptr);
        return dib;
    }
    static int Count(const TDib& dib, const TRect& area, TColor color) {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) count += testsupport::Is(dib.At(x, y), panetest::Rgb(color));
        return count;
    }
};

TEST_F(SkinPaneMenuTest, EntriesAreDrawnFromTheFourBarElements) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* bar = MakeSkinPane();
    TImageList* images = RedImages();
    const int margin = Pane(bar)->OverflowPanelViewInfo()->GetMenuImageMargin();
    const int column = Pane(bar)->GetSmallImageWidth() + 2 * margin;
    const int height = 2 * margin + 16;
    const int textLeft = column + Pane(bar)->OverflowPanelViewInfo()->GetMenuTextIndent();
    const struct {
        const char* What;
        std::wstring Caption;
        int Image;
        unsigned State;
    } cases[] = {
        {"item", L"&Open", -1, 0},
        {"selected", L"&Open", -1, cmisSelected},
        {"checked with an image", L"&Open", 0, cmisChecked},
        {"disabled", L"&Open", 0, cmisDisabled},
        {"separator", L"-", -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const bool separator = c.Caption == L"-";
        auto actual = DrawEntry(bar, height, images, c.Image, c.Caption, c.State);
        auto expected = EntryReference(bar, height, column, separator, c.State);
        if (separator) {
            EXPECT_TRUE(SameIn(*actual, *expected, TRect{0, 0, Width, height}));
            continue;
        }
        // The background around the image and beside the caption.
        EXPECT_TRUE(SameIn(*actual, *expected, TRect{0, 0, column + 2, margin}));
        EXPECT_TRUE(SameIn(*actual, *expected, TRect{0, height - margin, column + 2, height}));
        EXPECT_TRUE(SameIn(*actual, *expected, TRect{column, 0, textLeft, height}));
        EXPECT_TRUE(SameIn(*actual, *expected, TRect{Width - 40, 0, Width, height}));
        // The image at the image column's inner corner, grey when disabled.
        const bool red = testsupport::Is(actual->At(margin + 8, margin + 8), RGB(255, 0, 0));
        EXPECT_EQ(red, c.Image == 0 && !(c.State & cmisDisabled));
        // The caption's colour.
        const TRect text{textLeft, 0, Width - 40, height};
        EXPECT_GT(Count(*actual, text, c.State & cmisDisabled ? clGrayText : clMenuText), 0);
        EXPECT_EQ(Count(*actual, text, c.State & cmisDisabled ? clMenuText : clGrayText), 0);
    }
}

// Without a side strip in the skin the navigation pane's own entry is drawn.
TEST_F(SkinPaneMenuTest, WithoutASideStripTheOffice11EntryIsDrawn) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* bar = MakeSkinPane();
    TdxNavBar* office11 = MakeSkinPane(13);
    TImageList* images = RedImages();
    TElementSwap swap(Info(bar)->PopupMenuSideStrip, nullptr);
    const int height = 2 * Pane(bar)->OverflowPanelViewInfo()->GetMenuImageMargin() + 16;
    for (const unsigned state : {0u, unsigned{cmisSelected | cmisChecked}}) {
        auto actual = DrawEntry(bar, height, images, 0, L"&Open", state);
        auto expected = DrawEntry(office11, height, images, 0, L"&Open", state);
        EXPECT_TRUE(SameIn(*actual, *expected, TRect{0, 0, Width, height})) << state;
    }
}

}  // namespace skinpanedrawtest
