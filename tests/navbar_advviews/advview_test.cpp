// The Adv explorer bar (view 10) on a shown form: its colours where the
// styles leave them open (Wine's light theme has no colour scheme, so the
// system-colour fallbacks of the set apply), a group's own colours, its
// default styles, and pixels of 32-bit renders.
#include "tests/support/inputtest.h"

#include "ui/navbar/core/dxNavBarViewsFactory.h"
#include "ui/navbar/model/dxNavBarStyles.h"
#include "ui/navbar/views/dxNavBarExplorerViews.h"
#include "ui/navbar/views/dxNavBarGraphics.h"

#include "ui/foundation/graphics/dxOffice11.h"

#include "tests/navbar_advviews/advtest.h"
#include "tests/support/viewstest.h"
#include "tests/support/dibprobe.h"
#include "tests/support/navbarviews.h"

#include <string>
#include <vector>

namespace {

using testsupport::Is;
using testsupport::Near;
using testsupport::RgbOf;

using advtest::ExpectColors;
using advtest::Render;
// Turns a TColor, which may be a system colour constant such as clWindow, into the plain RGB value
// that rendered pixels hold. Both sides of a comparison pass through it, so a constant and a
// literal that look the same on screen compare equal.
COLORREF ScreenRgb(TColor color) { return viewstest::Rgb(color); }

// MakeNavBar, AddGroup and AddLink come from the base fixture. Each test builds its own bar with
// view 10, asks for a rebuild before it reads view infos, and frees the bar at its end.
class AdvViewTest : public inputtest::NavBarInputTest {
protected:
    // The cast is unchecked, so it holds only for a bar whose view is 10; the first test confirms
    // the class through ClassType. A null result stays null through the cast, which lets callers
    // assert on it before use.
    static TdxNavBarAdvExplorerBarGroupViewInfo* Info(TdxNavBar* bar, TdxNavBarGroup* group) {
        return static_cast<TdxNavBarAdvExplorerBarGroupViewInfo*>(bar->ViewInfo()->GetGroupViewInfoByGroup(group));
    }
    // A custom style with both back colours, alphas and a gradient of its
    // own.
    static TdxNavBarStyleItem* OwnColors(TdxNavBar* bar, TColor color1, TColor color2) {
        // The item is added to the bar's own style repository, and the tests free nothing but the
        // bar.
        TdxNavBarStyleItem* item = bar->OptionsStyle()->CustomStyleRepository()->Add();
        item->Style()->SetBackColor(color1);
        item->Style()->SetBackColor2(color2);
        // 200, 100 and the forward diagonal differ from what the set's own fill gives a caption
        // (255, 255, horizontal), so a later check can tell which source won.
        item->Style()->SetAlphaBlending(200);
        item->Style()->SetAlphaBlending2(100);
        item->Style()->SetGradientMode(TdxBarStyleGradientMode::gmForwardDiagonal);
        return item;
    }
};

TEST_F(AdvViewTest, StartUpRegistersViewTenWithItsClasses) {
    ASSERT_TRUE(
        testsupport::ViewRegisteredAs(10, L"AdvExplorerBarView", TdxNavBarAdvExplorerBarPainter::StaticClass()));
    TdxNavBar* bar = MakeNavBar(10);
    TdxNavBarGroup* group = AddGroup(bar);
    AddLink(bar, group);
    // The group and link view infos read below are looked up after this rebuild, which takes in
    // the group and the link just added.
    bar->RequestLayout(lcRebuild);
    EXPECT_EQ(bar->ViewInfo()->ClassType(), TdxNavBarAdvExplorerBarViewInfo::StaticClass());
    ASSERT_NE(Info(bar, group), nullptr);
    EXPECT_EQ(Info(bar, group)->ClassType(), TdxNavBarAdvExplorerBarGroupViewInfo::StaticClass());
    EXPECT_EQ(Info(bar, group)->Links(0)->ClassType(), TdxNavBarAdvExplorerBarLinkViewInfo::StaticClass());
    EXPECT_EQ(bar->Controller()->ClassType(), TdxNavBarExplorerBarController::StaticClass());
    auto* painter = static_cast<TdxNavBarElementPainter*>(bar->Painter());
    // The painter classes are compared by pointer with their shared Instance, so a derived or
    // second painter object would fail here.
    EXPECT_EQ(painter->ButtonPainterClass(), TdxNavBarAdvExplorerButtonPainter::Instance());
    EXPECT_EQ(painter->SignPainterClass(), TdxNavBarAdvExplorerBarSignPainter::Instance());
    // 22 by 22 is also the size that the colour set tests expect of the Adv sign bitmaps, so a
    // sign fills its rectangle without scaling.
    EXPECT_EQ(RectWidth(Info(bar, group)->SignRect), 22);
    EXPECT_EQ(RectHeight(Info(bar, group)->SignRect), 22);
    // The view info holds the colour set while it lives.
    const int users = AdvExplorerBarColorsUserCount();
    // The count is compared relative to its value here and not to an absolute 1, because other
    // holders in the process would raise it. It has to be read before Free, which is expected to
    // take exactly one user away.
    EXPECT_GE(users, 1);
    bar->Free();
    EXPECT_EQ(AdvExplorerBarColorsUserCount(), users - 1);
}

// clNone marks a colour as open. Were a default style to carry a real back colour, the view would
// treat it as the user's own and the colour set would no longer show.
TEST_F(AdvViewTest, DefaultStylesLeaveTheColoursToTheSet) {
    TdxNavBar* bar = MakeNavBar(10);
    TdxNavBarDefaultStyles* s = bar->GetDefaultStyles();
    for (TdxNavBarDefaultStyle* style :
         {s->Background(), s->GroupBackground(), s->GroupHeader(), s->GroupHeaderActive()}) {
        EXPECT_EQ(style->BackColor(), clNone);
        EXPECT_EQ(style->BackColor2(), clNone);
    }
    struct TFontCase {
        const char* Name;
        TdxNavBarBaseStyle* Style;
        TFontStyles FontStyle;
    };
    // Font styles are compared as a whole value, so 0 means no style at all and fsBold means bold
    // and nothing else. An added italic would fail as surely as a missing underline.
    for (const TFontCase& f : {TFontCase{"GroupHeader", s->GroupHeader(), fsBold},
                               TFontCase{"GroupHeaderActive", s->GroupHeaderActive(), fsBold},
                               TFontCase{"Item", s->Item(), 0}, TFontCase{"ItemDisabled", s->ItemDisabled(), 0},
                               TFontCase{"ItemHotTracked", s->ItemHotTracked(), fsUnderline},
                               TFontCase{"ItemPressed", s->ItemPressed(), fsUnderline}}) {
        EXPECT_EQ(f.Style->Font()->Color(), clNone) << f.Name;
        EXPECT_EQ(f.Style->Font()->Style(), f.FontStyle) << f.Name;
        // The two header styles are told apart by pointer and left out, so centred alignment is
        // required of the four item styles only.
        if (f.Style != s->GroupHeader() && f.Style != s->GroupHeaderActive()) {
            EXPECT_EQ(f.Style->HAlignment(), TdxBarStyleHAlignment::haCenter) << f.Name;
        }
    }
    bar->Free();
}

TEST_F(AdvViewTest, OpenStyleColoursComeFromTheSet) {
    TdxNavBar* bar = MakeNavBar(10);
    TdxNavBarGroup* special = AddGroup(bar, L"Special");
    TdxNavBarGroup* other = AddGroup(bar, L"Other");
    TdxNavBarItemLink* link = AddLink(bar, other);
    // With this option on, the group added first is expected to become the special one; the
    // sSpecial check below proves it before the special colours are compared.
    bar->SetShowSpecialGroup(true);
    bar->RequestLayout(lcRebuild);
    const TdxNavBarAdvColors& set = AdvExplorerBarColors();
    ASSERT_EQ(DetectOffice11Scheme(), 0) << "Wine's light theme has no colour scheme";
    // Guards the comparisons below: if the set held a scheme's colours or had not been loaded,
    // view and set could still agree while the fallback went untested.
    ASSERT_EQ(ScreenRgb(set.BackgroundColor1), ScreenRgb(clInactiveCaption)) << "the fallback colours are loaded";
    TdxNavBarViewInfo* v = bar->ViewInfo();
    TdxNavBarAdvExplorerBarGroupViewInfo* s = Info(bar, special);
    TdxNavBarAdvExplorerBarGroupViewInfo* o = Info(bar, other);
    ASSERT_TRUE(s && o);
    ASSERT_TRUE(HasObjectState(s->GetState(), sSpecial));
    TdxNavBarLinkViewInfo* l = o->GetLinkViewInfoByLink(link);
    ASSERT_NE(l, nullptr);
    // Both ends of the group background are the one client colour, so its horizontal gradient
    // looks flat. Borders and link separators are compared with literal white because the set has
    // no field for them.
    ExpectColors({{"background 1", v->BgBackColor(), set.BackgroundColor1},
                  {"background 2", v->BgBackColor2(), set.BackgroundColor2},
                  {"group background 1", o->BgBackColor(), set.GroupClientColor},
                  {"group background 2", o->BgBackColor2(), set.GroupClientColor},
                  {"caption 1", o->CaptionBackColor(), set.GroupCaptionColor1},
                  {"caption 2", o->CaptionBackColor2(), set.GroupCaptionColor2},
                  {"special caption 1", s->CaptionBackColor(), set.SpecialGroupCaptionColor1},
                  {"special caption 2", s->CaptionBackColor2(), set.SpecialGroupCaptionColor2},
                  {"border", o->BorderColor(), static_cast<TColor>(0xFFFFFF)},
                  {"special border", s->BorderColor(), static_cast<TColor>(0xFFFFFF)},
                  {"caption text", o->CaptionFontColor(), set.GroupCaptionTextColor},
                  {"special caption text", s->CaptionFontColor(), set.SpecialGroupCaptionTextColor},
                  {"sign", o->CaptionSignColor(), set.GroupSignColor},
                  {"special sign", s->CaptionSignColor(), set.SpecialGroupSignColor},
                  {"link", l->FontColor(), set.LinkTextColor},
                  {"link separator", l->SeparatorColor(), static_cast<TColor>(0xFFFFFF)}},
                 "plain");
    // Open styles hand over alpha and direction as well as colour, so the fills must be opaque and
    // run in the view's own directions, whatever the styles hold for these.
    advtest::ExpectOwnFills(v, o,
                            {TdxBarStyleGradientMode::gmVertical, TdxBarStyleGradientMode::gmHorizontal,
                             TdxBarStyleGradientMode::gmHorizontal});

    // Hot captions and links take the hot colours; a disabled link fades.
    bar->SetHotTrackedGroup(other);
    // No new layout is requested after the group and the link turn hot. The view infos already
    // held are read again, so their colours have to follow the current state and not a value kept
    // from the last layout.
    bar->SetHotTrackedLink(link);
    ExpectColors({{"caption text", o->CaptionFontColor(), set.GroupCaptionHotTextColor},
                  {"sign", o->CaptionSignColor(), set.GroupSignHotColor},
                  {"link", l->FontColor(), set.LinkHotTextColor}},
                 "hot");
    bar->SetHotTrackedGroup(special);
    ExpectColors({{"special caption text", s->CaptionFontColor(), set.SpecialGroupCaptionHotTextColor},
                  {"special sign", s->CaptionSignColor(), set.SpecialGroupSignHotColor}},
                 "hot");
    // The hot link is cleared first, so that the disabled state alone decides the colour checked
    // below.
    bar->SetHotTrackedLink(nullptr);
    link->Item()->SetEnabled(false);
    bar->RequestLayout(lcRebuild);
    // The rebuild may replace the view infos, so the link's is looked up again; the pointer from
    // before must not be used after it.
    l = bar->ViewInfo()->GetLinkViewInfoByLink(link);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(ScreenRgb(l->FontColor()), ScreenRgb(FadeColorToWhite(set.LinkTextColor, 40))) << "disabled";
    bar->Free();
}

TEST_F(AdvViewTest, AGroupsOwnColoursStand) {
    TdxNavBar* bar = MakeNavBar(10);
    TdxNavBarGroup* special = AddGroup(bar, L"Special");
    TdxNavBarGroup* other = AddGroup(bar, L"Other");
    TdxNavBarItemLink* link = AddLink(bar, other);
    bar->SetShowSpecialGroup(true);
    // The two groups test different style slots: the special group's caption is expected to read
    // the active header style, the other group's the plain header style. Giving both the same slot
    // would leave one of them untested.
    special->SetStyleHeaderActive(OwnColors(bar, clYellow, clTeal));
    TdxNavBarStyleItem* header = OwnColors(bar, clLime, clMaroon);
    header->Style()->Font()->SetColor(clFuchsia);
    other->SetStyleHeader(header);
    // This item style sets a font colour and nothing else, which is enough for the link's text to
    // leave the set's colour.
    TdxNavBarStyleItem* item = bar->OptionsStyle()->CustomStyleRepository()->Add();
    item->Style()->Font()->SetColor(clOlive);
    link->Item()->SetStyle(item);
    bar->RequestLayout(lcRebuild);
    TdxNavBarAdvExplorerBarGroupViewInfo* s = Info(bar, special);
    TdxNavBarAdvExplorerBarGroupViewInfo* o = Info(bar, other);
    ASSERT_TRUE(s && o);
    TdxNavBarLinkViewInfo* l = o->GetLinkViewInfoByLink(link);
    ASSERT_NE(l, nullptr);
    const TdxNavBarAdvColors& set = AdvExplorerBarColors();
    // A group's own second caption colour also becomes its border. The sign takes the caption's
    // own text colour if there is one, here clFuchsia, and otherwise the second caption colour:
    // the special header leaves its font open, so its sign is clTeal while its text still comes
    // from the set.
    ExpectColors({{"special caption 1", s->CaptionBackColor(), clYellow},
                  {"special caption 2", s->CaptionBackColor2(), clTeal},
                  {"special border: the inherited one", s->BorderColor(), clTeal},
                  {"special sign: the second caption colour", s->CaptionSignColor(), clTeal},
                  {"special caption text (style leaves it open)", s->CaptionFontColor(),
                   set.SpecialGroupCaptionTextColor},
                  {"caption 1", o->CaptionBackColor(), clLime},
                  {"caption 2", o->CaptionBackColor2(), clMaroon},
                  {"border", o->BorderColor(), clMaroon},
                  {"caption text", o->CaptionFontColor(), clFuchsia},
                  {"sign: the caption text", o->CaptionSignColor(), clFuchsia},
                  {"link", l->FontColor(), clOlive}},
                 "own colours");
    for (TdxNavBarGroupViewInfo* g :
         {static_cast<TdxNavBarGroupViewInfo*>(s), static_cast<TdxNavBarGroupViewInfo*>(o)}) {
        // 200 and 100 are the values from OwnColors; 255 here would mean that the set's fill had
        // replaced the style's.
        EXPECT_EQ(g->CaptionAlphaBlend(), 200);
        EXPECT_EQ(g->CaptionAlphaBlend2(), 100);
        EXPECT_EQ(g->CaptionGradientMode(), TdxBarStyleGradientMode::gmForwardDiagonal);
    }
    // One colour of the pair left open hands both to the set.
    header->Style()->SetBackColor2(clNone);
    EXPECT_EQ(ScreenRgb(o->CaptionBackColor()), ScreenRgb(set.GroupCaptionColor1));
    EXPECT_EQ(o->CaptionAlphaBlend(), 255);
    EXPECT_EQ(o->CaptionGradientMode(), TdxBarStyleGradientMode::gmHorizontal);
    bar->Free();
}

// A white border would vanish on a white group background, so there the view switches to a faded
// highlight. The choice goes by the colour on screen, which is why clWindow has to behave like
// clWhite.
TEST_F(AdvViewTest, TheBorderOnAWhiteGroupBackgroundIsTheFadedHighlight) {
    struct TCase {
        const char* Name;
        TColor GroupBackground;
        TColor Border;
    };
    const TCase cases[] = {{"open: the set's group colour", clNone, static_cast<TColor>(0xFFFFFF)},
                           {"white", clWhite, FadeColorToWhite(clHighlight, 40)},
                           {"white as a system colour", clWindow, FadeColorToWhite(clHighlight, 40)},
                           {"yellow", clYellow, static_cast<TColor>(0xFFFFFF)}};
    // The clWindow row holds only where that system colour resolves to pure white, so the test
    // stops here if it does not.
    ASSERT_EQ(ScreenRgb(clWindow), RGB(255, 255, 255)) << "Wine's light theme";
    for (const TCase& c : cases) {
        TdxNavBar* bar = MakeNavBar(10);
        TdxNavBarGroup* group = AddGroup(bar);
        AddLink(bar, group);
        // Both colours of the pair are set, since one left open could hand the whole background
        // back to the set.
        bar->GetDefaultStyles()->GroupBackground()->SetBackColor(c.GroupBackground);
        bar->GetDefaultStyles()->GroupBackground()->SetBackColor2(c.GroupBackground);
        bar->RequestLayout(lcRebuild);
        TdxNavBarAdvExplorerBarGroupViewInfo* info = Info(bar, group);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(ScreenRgb(info->BorderColor()), ScreenRgb(c.Border)) << c.Name;
        const auto dib = Render(bar);
        const TRect& r = info->ItemsRect;
        // Samples the left border at half height, then the bottom border. A rectangle's bottom is
        // exclusive, so its last row is bottom - 1, and starting 3 pixels in keeps the second
        // sample off the left border.
        EXPECT_TRUE(Is(dib->At(r.left, (r.top + r.bottom) / 2), ScreenRgb(c.Border))) << c.Name;
        EXPECT_TRUE(Is(dib->At(r.left + 3, r.bottom - 1), ScreenRgb(c.Border))) << c.Name;
        bar->Free();
    }
}

TEST_F(AdvViewTest, CaptionsHaveCutCornersAHorizontalGradientAndTheRecolouredSign) {
    TdxNavBar* bar = MakeNavBar(10);
    TdxNavBarGroup* group = AddGroup(bar);
    AddLink(bar, group);
    bar->RequestLayout(lcRebuild);
    TdxNavBarAdvExplorerBarGroupViewInfo* info = Info(bar, group);
    ASSERT_NE(info, nullptr);
    // The bar is painted at (0, 0), so the view info's rectangles serve directly as bitmap
    // coordinates.
    const auto dib = Render(bar);
    const TRect& c = info->CaptionRect;
    const COLORREF background = ScreenRgb(AdvExplorerBarColors().BackgroundColor1);
    const COLORREF color1 = ScreenRgb(info->CaptionBackColor());
    const COLORREF color2 = ScreenRgb(info->CaptionBackColor2());
    // Without these two guards the checks below could pass for nothing: a caption the colour of
    // the background would seem to have cut corners everywhere, and two similar ends would hide a
    // missing gradient.
    ASSERT_NE(color1, background);
    ASSERT_FALSE(Near(RgbOf(color1), RgbOf(color2), 10)) << "the gradient shows";
    // Three pixels are missing at each top corner: the corner itself, its neighbour along the row
    // and the one below it. The checks after the loop make sure the cut goes no further on the
    // left.
    const TPoint cut[] = {{c.left, c.top},      {c.left + 1, c.top},  {c.left, c.top + 1},
                          {c.right - 2, c.top}, {c.right - 1, c.top}, {c.right - 1, c.top + 1}};
    for (const TPoint& p : cut) EXPECT_TRUE(Is(dib->At(p.x, p.y), background)) << p.x << ", " << p.y;
    EXPECT_FALSE(Is(dib->At(c.left + 2, c.top), background));
    EXPECT_FALSE(Is(dib->At(c.left + 1, c.top + 1), background));
    // Horizontal: the ends of a row are the two colours; a column is even.
    const int y = c.bottom - 2;
    // This row lies near the bottom, clear of the cut corners, so the first and last pixels belong
    // to the gradient. right is exclusive, hence right - 1.
    EXPECT_TRUE(Near(dib->At(c.left, y), RgbOf(color1))) << "left end";
    EXPECT_TRUE(Near(dib->At(c.right - 1, y), RgbOf(color2))) << "right end";
    EXPECT_TRUE(Near(dib->At(c.left + 2, c.top), dib->At(c.left + 2, y), 1)) << "no vertical change";
    // The sign: the collapse sign of an expanded group, its chevron in the
    // sign colour, white staying white, the magenta key showing the caption.
    const TRect& s = info->SignRect;
    // The same spot, (10, 6), is pure blue in the sign bitmap itself, so finding the sign colour
    // here proves the recolouring and not just the drawing.
    EXPECT_TRUE(Is(dib->At(s.left + 10, s.top + 6), ScreenRgb(info->CaptionSignColor()))) << "the chevron's tip";
    EXPECT_TRUE(Is(dib->At(s.left + 4, s.top + 10), RGB(255, 255, 255))) << "the disc";
    const testsupport::TRgb key = dib->At(s.left, s.top);
    EXPECT_FALSE(Is(key, RGB(255, 0, 255))) << "the key is transparent";
    // The pixel above the sign lies in the same column, where a horizontal gradient has the same
    // colour, so the two must match within a small tolerance.
    EXPECT_TRUE(Near(key, dib->At(s.left, s.top - 1), 3)) << "the caption shows through";
    bar->Free();
}

}  // namespace
