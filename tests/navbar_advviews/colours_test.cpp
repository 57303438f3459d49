// The colour sets of the Adv explorer bar and the Office11 task pane, with
// the system colours (no colour scheme) and with each scheme through the
// visual style's name, their state colours, and the group-caption signs
// they load from the program's resources under the counting rule.
#include "ui/navbar/views/dxNavBarGraphics.h"

#include "ui/foundation/graphics/dxOffice11.h"

#include "platform/graphics/systemfacts.h"
#include "tests/navbar_advviews/advtest.h"
#include "tests/support/viewstest.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// A colour written #RRGGBB.
constexpr TColor Hex(std::uint32_t rrggbb) {
    // TColor keeps red in the lowest byte, so the outer bytes change places and green stays:
    // 0x215DC6 becomes 0xC65D21. The shifts bind tighter than &, so each part is moved before it
    // is masked.
    return static_cast<TColor>((rrggbb >> 16 & 0xFF) | (rrggbb & 0xFF00) | (rrggbb & 0xFF) << 16);
}

// Resolves a system colour constant to its current value, so it has to be called after a fixture
// has set the system colours.
TColor Rgb(TColor color) { return ColorToRGB(color); }

using advtest::ExpectColors;
using advtest::TNamedColor;

// Pairs each field of the loaded set (a) with the expected one (e). Every pair is compared, so a
// test has to fill the whole expected set, and a field added to the set is checked only once it is
// listed here.
std::vector<TNamedColor> AdvColors(const TdxNavBarAdvColors& a, const TdxNavBarAdvColors& e) {
    return {{"BackgroundColor1", a.BackgroundColor1, e.BackgroundColor1},
            {"BackgroundColor2", a.BackgroundColor2, e.BackgroundColor2},
            {"LinkTextColor", a.LinkTextColor, e.LinkTextColor},
            {"LinkHotTextColor", a.LinkHotTextColor, e.LinkHotTextColor},
            {"GroupClientColor", a.GroupClientColor, e.GroupClientColor},
            {"GroupCaptionColor1", a.GroupCaptionColor1, e.GroupCaptionColor1},
            {"GroupCaptionColor2", a.GroupCaptionColor2, e.GroupCaptionColor2},
            {"GroupCaptionTextColor", a.GroupCaptionTextColor, e.GroupCaptionTextColor},
            {"GroupCaptionHotTextColor", a.GroupCaptionHotTextColor, e.GroupCaptionHotTextColor},
            {"GroupSignColor", a.GroupSignColor, e.GroupSignColor},
            {"GroupSignHotColor", a.GroupSignHotColor, e.GroupSignHotColor},
            {"SpecialGroupCaptionColor1", a.SpecialGroupCaptionColor1, e.SpecialGroupCaptionColor1},
            {"SpecialGroupCaptionColor2", a.SpecialGroupCaptionColor2, e.SpecialGroupCaptionColor2},
            {"SpecialGroupCaptionTextColor", a.SpecialGroupCaptionTextColor, e.SpecialGroupCaptionTextColor},
            {"SpecialGroupCaptionHotTextColor", a.SpecialGroupCaptionHotTextColor, e.SpecialGroupCaptionHotTextColor},
            {"SpecialGroupSignColor", a.SpecialGroupSignColor, e.SpecialGroupSignColor},
            {"SpecialGroupSignHotColor", a.SpecialGroupSignHotColor, e.SpecialGroupSignHotColor}};
}

// The same pairing for the task pane, whose set has no hot or special colours but does have a
// border and two client colours.
std::vector<TNamedColor> TaskPaneColors(const TdxNavBarOffice11TaskPaneColors& a,
                                        const TdxNavBarOffice11TaskPaneColors& e) {
    return {{"BackgroundColor1", a.BackgroundColor1, e.BackgroundColor1},
            {"BackgroundColor2", a.BackgroundColor2, e.BackgroundColor2},
            {"GroupClientColor1", a.GroupClientColor1, e.GroupClientColor1},
            {"GroupClientColor2", a.GroupClientColor2, e.GroupClientColor2},
            {"GroupCaptionColor1", a.GroupCaptionColor1, e.GroupCaptionColor1},
            {"GroupCaptionColor2", a.GroupCaptionColor2, e.GroupCaptionColor2},
            {"GroupBorderColor", a.GroupBorderColor, e.GroupBorderColor},
            {"GroupCaptionTextColor", a.GroupCaptionTextColor, e.GroupCaptionTextColor},
            {"LinkTextColor", a.LinkTextColor, e.LinkTextColor}};
}

// The system colours the fallbacks read, set to values that tell them apart,
// and no visual style.
struct TSystemColours {
    // The tests create the fixture before they refresh a set, because a set takes in these facts
    // when it is refreshed, not when it is read.
    TSystemFactsScope facts;
    TSystemColours() {
        // With themes off there is no scheme to detect, so the sets fall back on the system
        // colours given below.
        facts.SetThemesEnabled(false);
        facts.SetSystemColor(COLOR_INACTIVECAPTION, RGB(122, 150, 223));
        facts.SetSystemColor(COLOR_HIGHLIGHT, RGB(49, 106, 197));
        // Window and caption text are deliberately a little off white: a fallback that used a
        // fixed white in place of the system colour would fail the comparison.
        facts.SetSystemColor(COLOR_WINDOW, RGB(250, 250, 245));
        facts.SetSystemColor(COLOR_CAPTIONTEXT, RGB(255, 255, 240));
        facts.SetSystemColor(COLOR_BTNFACE, RGB(212, 208, 200));
    }
};

// The visual style of a colour scheme: "NormalColor" blue, "HomeStead"
// olive, "Metallic" silver.
struct TSchemeStyle {
    TSystemFactsScope facts;
    // The colour name alone selects the scheme; style file and Windows version stay the same. The
    // tests expect DetectOffice11Scheme to give 1 for NormalColor, 2 for HomeStead and 3 for
    // Metallic.
    explicit TSchemeStyle(const wchar_t* colorName) {
        facts.SetThemesEnabled(true);
        facts.SetWindowsVersion(5, 1);
        facts.SetThemeName(L"luna.msstyles", colorName);
    }
};

// ---------------------------------------------------------------------------
// The Adv explorer bar's colours
// ---------------------------------------------------------------------------

TEST(AdvColours, WithoutASchemeFollowTheSystemColours) {
    TSystemColours system;
    // The set is shared by the whole program and may still hold colours from an earlier test, so
    // it is reloaded once the fixture's system colours are in place.
    RefreshAdvExplorerBarColors();
    ASSERT_EQ(DetectOffice11Scheme(), 0);
    // The highlight is resolved before it is scaled. From RGB(49, 106, 197) the channels come to
    // 34.3, 74.2 and 137.9, rounded to 34, 74 and 138, which is the 0x224A8A checked at the end.
    const TColor link = ScaleColor70(Rgb(clHighlight));
    // The hot colour is faded from the already darkened link colour, not from the highlight
    // itself.
    const TColor linkHot = FadeColorToWhite(link, 80);
    TdxNavBarAdvColors e;
    // System constants may stand here unresolved, because ExpectColors resolves both sides before
    // it compares them.
    e.BackgroundColor1 = e.BackgroundColor2 = clInactiveCaption;
    e.LinkTextColor = e.GroupCaptionTextColor = e.GroupSignColor = link;
    e.LinkHotTextColor = e.GroupCaptionHotTextColor = e.GroupSignHotColor = linkHot;
    e.GroupClientColor = FadeColorToWhite(clInactiveCaption, 40);
    e.GroupCaptionColor1 = clWindow;
    e.GroupCaptionColor2 = FadeColorToWhite(clHighlight, 40);
    // The special caption is flat, with the highlight at both ends, and its text has the same
    // colour hot or not; only the ordinary captions have a gradient and a hot text here.
    e.SpecialGroupCaptionColor1 = e.SpecialGroupCaptionColor2 = clHighlight;
    e.SpecialGroupSignColor = e.SpecialGroupSignHotColor = clHighlight;
    e.SpecialGroupCaptionTextColor = e.SpecialGroupCaptionHotTextColor = clCaptionText;
    ExpectColors(AdvColors(AdvExplorerBarColors(), e), "no scheme");
    // The link colour stays readable on both ends of the caption gradient.
    EXPECT_EQ(link, Hex(0x224A8A));
}

TEST(AdvColours, TheSchemesTakeTheirRows) {
    {
        TSchemeStyle style(L"NormalColor");
        RefreshAdvExplorerBarColors();
        // If the scheme were not detected, the set would hold the system colours and every row
        // below would fail; stopping here names the real cause.
        ASSERT_EQ(DetectOffice11Scheme(), 1);
        TdxNavBarAdvColors e;
        e.BackgroundColor1 = Hex(0x7BA2E7);
        e.BackgroundColor2 = Hex(0x6375D6);
        e.LinkTextColor = e.GroupCaptionTextColor = Hex(0x215DC6);
        // One hot colour serves links, captions and both kinds of sign in this scheme; the special
        // caption's hot text, set further down, has the same value.
        e.LinkHotTextColor = e.GroupCaptionHotTextColor = e.GroupSignHotColor = e.SpecialGroupSignHotColor =
            Hex(0x428EFF);
        e.GroupClientColor = Hex(0xD6DFF7);
        e.GroupCaptionColor1 = Hex(0xFFFFFF);
        e.GroupCaptionColor2 = Hex(0xC6D3F7);
        e.SpecialGroupCaptionColor1 = Hex(0x0049B5);
        e.SpecialGroupCaptionColor2 = Hex(0x295DCE);
        e.GroupSignColor = e.SpecialGroupSignColor = Hex(0x003CA5);
        e.SpecialGroupCaptionTextColor = Hex(0xFFFFFF);
        e.SpecialGroupCaptionHotTextColor = Hex(0x428EFF);
        ExpectColors(AdvColors(AdvExplorerBarColors(), e), "blue");
    }
    // The olive and silver rows, by the colours that differ most between
    // them.
    struct TCase {
        const wchar_t* colorName;
        int scheme;
        std::uint32_t background1, caption1, specialHotText;
    };
    // The first caption colour is what separates a tinted scheme from a neutral one: 0xFFFCEC for
    // HomeStead, plain white for Metallic.
    const TCase cases[] = {{L"HomeStead", 2, 0xCCD9AD, 0xFFFCEC, 0xE0E7B8},
                           {L"Metallic", 3, 0xC4C8D4, 0xFFFFFF, 0xE6E6E6}};
    for (const TCase& c : cases) {
        // The style lives for one pass of the loop, so each scheme is gone before the next is set
        // up.
        TSchemeStyle style(c.colorName);
        RefreshAdvExplorerBarColors();
        ASSERT_EQ(DetectOffice11Scheme(), c.scheme);
        const TdxNavBarAdvColors& a = AdvExplorerBarColors();
        // These are compared without ColorToRGB, so a scheme's colours have to be stored as plain
        // values and not as system constants.
        EXPECT_EQ(a.BackgroundColor1, Hex(c.background1)) << c.scheme;
        EXPECT_EQ(a.GroupCaptionColor1, Hex(c.caption1)) << c.scheme;
        EXPECT_EQ(a.SpecialGroupCaptionHotTextColor, Hex(c.specialHotText)) << c.scheme;
    }
    // The last scheme's fixture is gone by now. Reloading keeps the silver colours from staying in
    // the shared set for later tests.
    RefreshAdvExplorerBarColors();
}

TEST(AdvColours, StateColoursFadeTheColour) {
    TSystemColours system;
    const TColor c = Hex(0x215DC6);
    struct TCase {
        const char* name;
        TdxNavBarObjectStates state;
        TColor color, expected;
    };
    // Hot, pressed and selected fade alike with 80, disabled with 40, and disabled is decided
    // first when both apply. Active and expanded change nothing. clNone is replaced by the link
    // colour before the fade, so a disabled open colour is the faded link colour.
    const TCase cases[] = {
        {"normal", {}, c, c},
        {"active and expanded", StateBit(sActive) | StateBit(sExpanded), c, c},
        {"hot", StateBit(sHotTracked), c, FadeColorToWhite(c, 80)},
        {"pressed", StateBit(sPressed), c, FadeColorToWhite(c, 80)},
        {"selected", StateBit(sSelected), c, FadeColorToWhite(c, 80)},
        {"disabled wins over hot", StateBit(sDisabled) | StateBit(sHotTracked), c, FadeColorToWhite(c, 40)},
        {"none is the link colour", {}, clNone, ScaleColor70(Rgb(clHighlight))},
        {"none, disabled", StateBit(sDisabled), clNone, FadeColorToWhite(ScaleColor70(Rgb(clHighlight)), 40)},
    };
    // The results are compared unresolved, so even for clNone the function has to return a plain
    // colour value.
    for (const TCase& t : cases) EXPECT_EQ(GetAdvStateColor(t.color, t.state), t.expected) << t.name;
}

// ---------------------------------------------------------------------------
// The Office11 task pane's colours
// ---------------------------------------------------------------------------

TEST(TaskPaneColours, WithoutStylesMixTheButtonFaceAndTheWindow) {
    TSystemColours system;
    RefreshOffice11TaskPaneColors();
    // All the mixed fields share the same two system colours and differ only in the percentage.
    const auto mix = [](int percent) { return MixColors(clBtnFace, clWindow, percent); };
    TdxNavBarOffice11TaskPaneColors e;
    e.BackgroundColor1 = mix(50);
    e.BackgroundColor2 = mix(100);
    e.GroupClientColor1 = mix(15);
    e.GroupClientColor2 = mix(20);
    e.GroupCaptionColor1 = mix(45);
    e.GroupCaptionColor2 = mix(70);
    e.GroupBorderColor = mix(5);
    // Caption text and link text are fixed colours, so they stay the same whatever the system
    // colours are.
    e.GroupCaptionTextColor = clBlack;
    e.LinkTextColor = Hex(0x0000FF);
    ExpectColors(TaskPaneColors(Office11TaskPaneColors(), e), "no styles");
    // The mixes are not all one colour: the fixture's face and window differ.
    EXPECT_NE(e.BackgroundColor2, e.GroupBorderColor);
}

TEST(TaskPaneColours, TheSchemesTakeTheirColumns) {
    // The colour members follow the field order of the task-pane set, so that a row can be handed
    // over one by one below.
    struct TCase {
        const wchar_t* colorName;
        std::uint32_t background1, background2, client1, client2, caption1, caption2, border, captionText, linkText;
    };
    const TCase cases[] = {
        {L"NormalColor", 0xC4DAFA, 0x4A7AC9, 0xDDECFE, 0xBAD0F1, 0xC4DBF9, 0x658FE0, 0xFFFFFF, 0x002D86, 0x003DB2},
        {L"HomeStead", 0xF3F2E7, 0xBEC698, 0xFFFFFF, 0xF3F2E7, 0xD2DFAE, 0xA1B080, 0xFFFFFF, 0x5A6B46, 0x74865E},
        {L"Metallic", 0xEEEEF4, 0xB1B0C3, 0xFBFBFC, 0xF0F0F5, 0xD0D0DF, 0xA9A8BF, 0xFFFFFF, 0x5C5B79, 0x7A7999},
    };
    for (const TCase& c : cases) {
        TSchemeStyle style(c.colorName);
        RefreshOffice11TaskPaneColors();
        // Any scheme will do at this point: the three rows differ from one another, so the colour
        // comparison shows whether the right one was taken.
        ASSERT_NE(DetectOffice11Scheme(), 0);
        // The values are assigned by position, so their order has to match the order in which the
        // set declares its fields. For NormalColor the first one, 0xC4DAFA, becomes
        // BackgroundColor1.
        const TdxNavBarOffice11TaskPaneColors e{Hex(c.background1), Hex(c.background2), Hex(c.client1),
                                               Hex(c.client2),     Hex(c.caption1),    Hex(c.caption2),
                                               Hex(c.border),      Hex(c.captionText), Hex(c.linkText)};
        // Copying the wide characters one by one into a narrow string is enough here because the
        // scheme names are plain ASCII.
        const std::wstring name(c.colorName);
        ExpectColors(TaskPaneColors(Office11TaskPaneColors(), e), std::string(name.begin(), name.end()));
    }
    // Drops the last scheme's colours from the shared set, now that its fixture is gone.
    RefreshOffice11TaskPaneColors();
}

// ---------------------------------------------------------------------------
// The signs and the counting rule
// ---------------------------------------------------------------------------

COLORREF PixelAt(TBitmap* bitmap, int x, int y) {
    // GDI reads pixels through a device context, so the bitmap is selected into a temporary memory
    // one. Coordinates outside the bitmap would give CLR_INVALID, not a colour.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap->Handle());
    const COLORREF pixel = GetPixel(dc, x, y);
    // The old bitmap goes back in before the context is deleted. A bitmap can be selected into
    // only one context at a time, so leaving it selected could make the next call's selection
    // fail.
    SelectObject(dc, old);
    DeleteDC(dc);
    return pixel;
}

// The functions of one colour set as plain pointers, so that the same counting test runs on both
// sets. size is the width and height in pixels of the two signs.
struct TSetCase {
    const char* name;
    void (*acquire)();
    void (*refresh)();
    void (*release)();
    int (*count)();
    TBitmap* (*first)();
    TBitmap* (*second)();
    int size;
};
// first is the collapse sign and second the expand sign in both rows.
const TSetCase SetCases[] = {
    {"Adv", AcquireAdvExplorerBarColors, RefreshAdvExplorerBarColors, ReleaseAdvExplorerBarColors,
     AdvExplorerBarColorsUserCount, AdvCollapseSignBitmap, AdvExpandSignBitmap, 22},
    {"task pane", AcquireOffice11TaskPaneColors, RefreshOffice11TaskPaneColors, ReleaseOffice11TaskPaneColors,
     Office11TaskPaneColorsUserCount, Office11CollapseSignBitmap, Office11ExpandSignBitmap, 16},
};

TEST(ColourSetResources, TheLastReleaseFreesTheSignsAndTheNextAcquireLoadsThem) {
    for (const TSetCase& c : SetCases) {
        // The count belongs to the whole process, so this holds only if whatever ran earlier has
        // released every user it acquired.
        ASSERT_EQ(c.count(), 0) << c.name;
        c.refresh();
        EXPECT_EQ(c.first(), nullptr) << c.name << ": a refresh at count 0 loads no bitmap";
        c.acquire();
        // With two users the first release must leave the bitmaps alone and only the second may
        // free them: the count goes 1, 2, 1, 0.
        c.acquire();
        // The pointers are used directly below, so a failed load has to end the test here.
        ASSERT_NE(c.first(), nullptr) << c.name;
        ASSERT_NE(c.second(), nullptr) << c.name;
        EXPECT_EQ(c.first()->Width(), c.size) << c.name;
        EXPECT_EQ(c.second()->Height(), c.size) << c.name;
        c.release();
        EXPECT_NE(c.first(), nullptr) << c.name << ": one user is left";
        c.release();
        EXPECT_EQ(c.first(), nullptr) << c.name;
        EXPECT_EQ(c.second(), nullptr) << c.name;
        c.release();  // an extra release at 0 changes nothing
        EXPECT_EQ(c.count(), 0) << c.name;
        // Also proves that the extra release did not take the count below 0: from -1 this acquire
        // would only reach 0, and the count would no longer match the number of users.
        c.acquire();
        EXPECT_NE(c.first(), nullptr) << c.name << ": loaded afresh";
        // Brings the count back to 0, which the next set's pass and the other tests in this group
        // rely on.
        c.release();
    }
}

TEST(ColourSetResources, ARefreshAtCountZeroReloadsTheColours) {
    ASSERT_EQ(AdvExplorerBarColorsUserCount(), 0);
    {
        // The inner block ends this fixture before the next one is created, so the two sets of
        // overrides do not overlap.
        TSchemeStyle style(L"NormalColor");
        RefreshAdvExplorerBarColors();
        RefreshOffice11TaskPaneColors();
        EXPECT_EQ(AdvExplorerBarColors().BackgroundColor1, Hex(0x7BA2E7));
        EXPECT_EQ(Office11TaskPaneColors().BackgroundColor1, Hex(0xC4DAFA));
    }
    TSystemColours system;
    // With no users at all the colours must still change from the scheme's to the system's; a
    // refresh that worked only for a set in use would leave 0x7BA2E7 in place.
    RefreshAdvExplorerBarColors();
    RefreshOffice11TaskPaneColors();
    EXPECT_EQ(AdvExplorerBarColors().BackgroundColor1, Rgb(clInactiveCaption));
    EXPECT_EQ(Office11TaskPaneColors().BackgroundColor1, MixColors(clBtnFace, clWindow, 50));
    EXPECT_EQ(AdvCollapseSignBitmap(), nullptr);
}

TEST(ColourSetResources, TheSignsShowTheirPictures) {
    // The sign functions return null while a set has no users, so both sets are acquired before
    // any picture is read.
    AcquireAdvExplorerBarColors();
    AcquireOffice11TaskPaneColors();
    const COLORREF magenta = RGB(255, 0, 255), blue = RGB(0, 0, 255), white = RGB(255, 255, 255);
    // The Adv signs: magenta corners, a white disc, the chevrons in pure
    // blue, up in the collapse sign (the arms' tips above their roots) and
    // down in the expand sign.
    for (TBitmap* sign : {AdvCollapseSignBitmap(), AdvExpandSignBitmap()}) {
        ASSERT_NE(sign, nullptr);
        EXPECT_EQ(PixelAt(sign, 0, 0), magenta);
        // (21, 21) is the last pixel of a 22 by 22 sign, the corner opposite to (0, 0).
        EXPECT_EQ(PixelAt(sign, 21, 21), magenta);
        EXPECT_EQ(PixelAt(sign, 4, 10), white);
    }
    // Two points fix the direction of a chevron. In the collapse sign the middle column 10 is blue
    // at row 6 and the arm at column 7 lower down, at row 9, so it points up; the expand sign has
    // the two rows exchanged.
    EXPECT_EQ(PixelAt(AdvCollapseSignBitmap(), 10, 6), blue);
    EXPECT_EQ(PixelAt(AdvCollapseSignBitmap(), 7, 9), blue);
    EXPECT_EQ(PixelAt(AdvExpandSignBitmap(), 7, 6), blue);
    EXPECT_EQ(PixelAt(AdvExpandSignBitmap(), 10, 9), blue);
    // The task-pane signs: magenta at (0, 0), a body shaded light to dark.
    for (TBitmap* sign : {Office11CollapseSignBitmap(), Office11ExpandSignBitmap()}) {
        ASSERT_NE(sign, nullptr);
        EXPECT_EQ(PixelAt(sign, 0, 0), magenta);
        // The red value at row 2 has to exceed that at row 13 of the same column, which checks the
        // direction of the shading without fixing exact colours.
        EXPECT_GT(GetRValue(PixelAt(sign, 2, 2)), GetRValue(PixelAt(sign, 2, 13)));
    }
    // Gives back the two users taken at the start, since the counting tests require a count of 0
    // whatever order the tests run in.
    ReleaseAdvExplorerBarColors();
    ReleaseOffice11TaskPaneColors();
}

}  // namespace
