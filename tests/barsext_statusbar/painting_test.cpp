// What the painters draw, probed in the bar's rendering: the Office11
// gradient, frames and dot grip; the standard and flat edges, bands and fills
// and the transparent grip; the text panel's text, image and ellipses; and
// which painter a bar chooses.
#include "tests/barsext_statusbar/statusbartest.h"

#include "ui/foundation/graphics/dxOffice11.h"

#include "platform/graphics/systemfacts.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

using namespace sbtest;

class StatusBarPaintingTest : public ::testing::Test {
protected:
    void SetUp() override { form = MakeForm(); }
    void TearDown() override { form->Free(); }
    TGripForm* form = nullptr;
};

// ---------------------------------------------------------------------------
// Office11
// ---------------------------------------------------------------------------

TEST_F(StatusBarPaintingTest, Office11GradientFramesAndGrip) {
    const TMainWindowBars bars = MakeMainWindowBars(form);
    TdxStatusBar* bar = bars.Lower;
    const auto dib = Render(bar);
    const TColor frame = MixColors(Office11BackgroundDark(), clBlack, 90);

    for (int x : {0, 150, 400, 599}) EXPECT_TRUE(Is(dib->At(x, 0), Office11BackgroundLight())) << "x " << x;
    EXPECT_FALSE(Is(dib->At(0, 20), Office11BackgroundLight())) << "the gradient darkens downwards";

    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("panel " + std::to_string(i));
        const TRect r = PanelBounds(bar, i);
        const int middle = (r.left + std::min<int>(r.right, 583)) / 2;
        EXPECT_TRUE(Is(dib->At(r.left, 10), frame));
        EXPECT_TRUE(Is(dib->At(middle, r.top), frame));
        EXPECT_TRUE(Is(dib->At(middle, r.bottom - 1), frame));
        if (i < 3) {
            EXPECT_TRUE(Is(dib->At(r.right - 1, 10), frame));
        }
        EXPECT_FALSE(Is(dib->At(r.left + 1, 10), frame)) << "a one-pixel frame";
    }
    // The gaps between panels show the bar's gradient, as its left edge does.
    for (int x : {207, 208, 351, 352, 495, 496}) {
        for (int y = 1; y < 21; ++y) {
            const TRgb gap = dib->At(x, y), edge = dib->At(0, y);
            EXPECT_TRUE(testsupport::Near(gap, edge, 0)) << "(" << x << ", " << y << ")";
        }
    }

    // The dot grip: dark dots in the grip rectangle and nowhere else.
    const TRect grip = bar->ViewInfo()->SizeGripRect();
    EXPECT_FALSE(InkColumns(*dib, grip, Office11GripColorDark()).empty());
    EXPECT_FALSE(InkColumns(*dib, grip, Office11GripColorLight()).empty());
    EXPECT_TRUE(InkColumns(*dib, TRect{0, 0, grip.left, 22}, Office11GripColorDark()).empty());
}

// A long text in the last panel stops left of the grip's clip rectangle.
TEST_F(StatusBarPaintingTest, NoTextUnderTheGrip) {
    const TMainWindowBars bars = MakeMainWindowBars(form);
    TdxStatusBar* bar = bars.Lower;
    bar->Panels()->GetItem(3)->SetText(std::wstring(60, L'W'));
    const auto dib = Render(bar);
    const TRect clip = bar->ViewInfo()->GetSizeGripClipRect();
    EXPECT_TRUE(testsupport::SameRect(clip, TRect{581, 2, 599, 20}));
    const std::vector<int> ink = TextInkColumns(*dib, PanelBounds(bar, 3));
    ASSERT_FALSE(ink.empty());
    EXPECT_LT(ink.back(), clip.left);
}

TEST_F(StatusBarPaintingTest, Office11IgnoresBorderWidth) {
    const TMainWindowBars bars = MakeMainWindowBars(form);
    const std::string plain = Render(bars.Lower)->Bytes();
    bars.Lower->SetBorderWidth(10);
    EXPECT_TRUE(Render(bars.Lower)->Bytes() == plain);
}

// ---------------------------------------------------------------------------
// Standard and flat
// ---------------------------------------------------------------------------

// Each panel's outer edges: the standard painter's sunken edge (shadow at
// the left and top, highlight at the right and bottom), the flat painter's
// shadow frame; the same for the one empty panel of a bar without visible
// panels.
TEST_F(StatusBarPaintingTest, StandardAndFlatEdges) {
    struct Case {
        TdxStatusBarPaintStyle style;
        const char* name;
        TColor rightBottom;
    };
    const Case cases[] = {{stpsStandard, "standard", clBtnHighlight}, {stpsFlat, "flat", clBtnShadow}};
    for (const Case& c : cases)
        for (bool empty : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (empty ? ", empty bar" : ""));
            TdxStatusBar* bar = MakeBar(form, LowerPanels, c.style);
            if (empty)
                for (int i = 0; i < bar->Panels()->Count(); ++i) bar->Panels()->GetItem(i)->SetVisible(false);
            const auto dib = Render(bar);
            const TRect r = empty ? bar->GetPanelsBounds() : PanelBounds(bar, 0);
            EXPECT_TRUE(Is(dib->At(r.left, 10), clBtnShadow));
            EXPECT_TRUE(Is(dib->At(100, r.top), clBtnShadow));
            EXPECT_TRUE(Is(dib->At(r.right - 1, 10), c.rightBottom));
            EXPECT_TRUE(Is(dib->At(100, r.bottom - 1), c.rightBottom));
            EXPECT_TRUE(Is(dib->At(r.left + 1, 10), clBtnFace)) << "filled with the bar's colour inside";
            bar->Free();
        }
}

// Under the standard painter a panel without bevel has no edge: its fill
// starts at the panel's edge, where a lowered panel has its shadow.
TEST_F(StatusBarPaintingTest, StandardPanelWithoutBevel) {
    TdxStatusBar* bar = MakeBar(form, LowerPanels, stpsStandard);
    TdxStatusBarPanel* panel = bar->Panels()->GetItem(0);
    panel->PanelStyle()->SetColor(clRed);
    EXPECT_TRUE(Is(Render(bar)->At(PanelBounds(bar, 0).left, 10), clBtnShadow));
    panel->SetBevel(dxpbNone);
    const auto dib = Render(bar);
    const TRect r = PanelBounds(bar, 0);
    EXPECT_TRUE(Is(dib->At(r.left, 10), clRed));
    EXPECT_TRUE(Is(dib->At(r.left, r.top), clRed));
    EXPECT_TRUE(Is(dib->At(r.right - 1, r.bottom - 1), clRed));
}

// BorderWidth 3: below the 2-pixel top line a 3-pixel band of the bar's
// colour on every side, the panels at (3, 5).
TEST_F(StatusBarPaintingTest, StandardBorderWidthBand) {
    TdxStatusBar* bar = MakeBar(form, LowerPanels, stpsStandard);
    bar->SetColor(clTeal);
    bar->SetBorderWidth(3);
    const auto dib = Render(bar);
    const TRect r = PanelBounds(bar, 0);
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.bottom, bar->Height() - 3);
    for (int y = 0; y < 5; ++y) EXPECT_TRUE(Is(dib->At(100, y), clTeal)) << "row " << y;
    for (int y = bar->Height() - 3; y < bar->Height(); ++y) EXPECT_TRUE(Is(dib->At(100, y), clTeal)) << "row " << y;
    for (int x : {0, 1, 2, bar->Width() - 3, bar->Width() - 1}) EXPECT_TRUE(Is(dib->At(x, 10), clTeal)) << "x " << x;
    EXPECT_TRUE(Is(dib->At(3, 10), clBtnShadow));
}

// OnDrawPanel with Done: the bevel stays; content and fill are left out.
TEST_F(StatusBarPaintingTest, OnDrawPanelDoneKeepsOnlyTheBevel) {
    TdxStatusBar* bar = MakeBar(form, LowerPanels, stpsStandard);
    TdxStatusBarPanel* panel = bar->Panels()->GetItem(0);
    panel->PanelStyle()->SetColor(clRed);
    panel->PanelStyle()->SetAlignment(taLeftJustify);
    panel->SetText(L"HHHHHHHH");
    TRect given{};
    panel->OnDrawPanel = [&](TdxStatusBarPanel* sender, TcxCanvas*, const TRect& rect, bool& done) {
        EXPECT_EQ(sender, panel);
        given = rect;
        done = true;
    };
    const auto dib = Render(bar);
    const TRect r = PanelBounds(bar, 0);
    EXPECT_TRUE(testsupport::SameRect(given, Deflated(r, 1, 1)));
    EXPECT_TRUE(Is(dib->At(r.left, 10), clBtnShadow));
    EXPECT_TRUE(InkColumns(*dib, given, clRed).empty());
    EXPECT_TRUE(TextInkColumns(*dib, given).empty());
    EXPECT_TRUE(Is(dib->At(r.left + 5, 10), clBtnFace));
}

// The transparent grip keeps what the bar painted under it between its dots,
// also while the screen still shows an older picture of the bar.
TEST_F(StatusBarPaintingTest, StandardGripKeepsTheBackground) {
    TdxStatusBar* bar = MakeBar(form, LowerPanels, stpsStandard);
    bar->Update();  // the screen shows the bar in clBtnFace
    bar->SetColor(clTeal);
    const auto dib = Render(bar);
    const TRect grip = bar->ViewInfo()->SizeGripRect();
    ASSERT_FALSE(IsRectEmpty(&grip));
    int background = 0, dots = 0, other = 0;
    for (int y = grip.top; y < grip.bottom; ++y)
        for (int x = grip.left; x < grip.right; ++x) {
            const TRgb p = dib->At(x, y);
            if (Is(p, clTeal))
                ++background;
            else if (Is(p, clBtnShadow) || Is(p, clBtnHighlight))
                ++dots;
            else
                ++other;
        }
    EXPECT_GT(background, dots);
    EXPECT_GT(dots, 0);
    EXPECT_EQ(other, 0);
}

// ---------------------------------------------------------------------------
// The text panel
// ---------------------------------------------------------------------------

// The first panel, left-aligned, with text and the given setting, on the
// standard painter (its content lies 1 pixel inside the panel).
class TextPanelTest : public StatusBarPaintingTest {
protected:
    void SetUp() override {
        StatusBarPaintingTest::SetUp();
        bar = MakeBar(form, LowerPanels, stpsStandard);
        panel = bar->Panels()->GetItem(0);
        style = static_cast<TdxStatusBarTextPanelStyle*>(panel->PanelStyle());
        style->SetAlignment(taLeftJustify);
    }
    TRect Content() { return Deflated(PanelBounds(bar, 0), 1, 1); }
    std::vector<int> Ink(const TDib& dib) { return TextInkColumns(dib, Content()); }

    TdxStatusBar* bar = nullptr;
    TdxStatusBarPanel* panel = nullptr;
    TdxStatusBarTextPanelStyle* style = nullptr;
};

TEST_F(TextPanelTest, CentredTextLiesCentred) {
    style->SetAlignment(taCenter);
    for (const wchar_t* text : {L"HH", L"HHHHHHH", L"HIHIHIHIHIHIH"}) {
        panel->SetText(text);
        const std::vector<int> ink = Ink(*Render(bar));
        ASSERT_FALSE(ink.empty());
        const TRect content = Content();
        const int inkCentre2 = ink.front() + ink.back() + 1;
        const int contentCentre2 = content.left + content.right;
        EXPECT_LE(std::abs(inkCentre2 - contentCentre2), 2) << testsupport::Narrow(text);
    }
}

TEST_F(TextPanelTest, ImageAtTheLeftShiftsTheText) {
    panel->SetText(L"HHHH");
    const int textAlone = Ink(*Render(bar)).front();

    TCustomImageList images(nullptr, 16, 16);
    TBitmap picture(16, 16, pf24bit);
    picture.Canvas()->Brush()->SetColor(clLime);
    picture.Canvas()->FillRect(TRect{0, 0, 16, 16});
    images.Add(&picture, nullptr);
    bar->SetImages(&images);
    style->SetImageIndex(0);
    const auto dib = Render(bar);
    const TRect content = Content();
    const std::vector<int> image = InkColumns(*dib, content, clLime);
    ASSERT_EQ(image.size(), 16u);
    EXPECT_EQ(image.front(), content.left + 1);
    EXPECT_TRUE(Is(dib->At(content.left + 1, (content.top + content.bottom) / 2 - 8), clLime));
    EXPECT_FALSE(Is(dib->At(content.left + 1, (content.top + content.bottom) / 2 - 9), clLime));
    EXPECT_EQ(Ink(*dib).front(), textAlone + 16 + 2);

    style->SetImageIndex(1);  // beyond the list: no image
    EXPECT_TRUE(InkColumns(*Render(bar), content, clLime).empty());
    bar->SetImages(nullptr);
}

// Each column of the text: no ink, ink only on the text's lowest row (the
// dots of an ellipsis), or ink above it.
enum TInk { inkNone, inkLow, inkTall };
std::vector<TInk> InkProfile(const TDib& dib, const TRect& rect) {
    int bottom = rect.top;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (IsTextInk(dib.At(x, y))) bottom = std::max(bottom, y);
    std::vector<TInk> profile;
    for (int x = rect.left; x < rect.right; ++x) {
        TInk kind = inkNone;
        for (int y = rect.top; y < rect.bottom; ++y)
            if (IsTextInk(dib.At(x, y))) {
                kind = y < bottom ? inkTall : inkLow;
                break;
            }
        profile.push_back(kind);
    }
    return profile;
}

TEST_F(TextPanelTest, EllipsesShortenAtTheEndOrInThePath) {
    struct Case {
        TdxStatusBarEllipsisType type;
        const wchar_t* text;
        const char* name;
        bool endsInDots;
        bool dotsInside;
    };
    const std::wstring longName(80, L'H');
    const std::wstring path = L"HHHHHHHHHHHH\\HHHHHHHHHHHH\\HHHHHHHHHHHH\\IIII";
    const Case cases[] = {
        {dxetNone, longName.c_str(), "no ellipsis", false, false},
        {dxetTruncate, longName.c_str(), "end ellipsis", true, false},
        {dxetNone, path.c_str(), "path, no ellipsis", false, false},
        {dxetSmartPath, path.c_str(), "path ellipsis", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        style->SetEllipsisType(c.type);
        panel->SetText(c.text);
        std::vector<TInk> profile = InkProfile(*Render(bar), Content());
        while (!profile.empty() && profile.back() == inkNone) profile.pop_back();
        ASSERT_FALSE(profile.empty());
        EXPECT_EQ(profile.back() == inkLow, c.endsInDots);
        const bool anyLow = std::find(profile.begin(), profile.end(), inkLow) != profile.end();
        EXPECT_EQ(anyLow, c.endsInDots || c.dotsInside);
    }
}

// OnGetText's text is drawn in place of the panel's, into the text's
// rectangle (the content less 2 pixels each side).
TEST_F(TextPanelTest, OnGetTextReplacesTheText) {
    panel->SetText(L"HHH");
    const std::string expected = Render(bar)->Bytes();
    panel->SetText(L"Modified");
    TRect given{};
    style->OnGetText = [&](TObject* sender, const TRect& rect, std::wstring& text) {
        EXPECT_EQ(sender, style);
        EXPECT_EQ(text, L"Modified");
        given = rect;
        text = L"HHH";
    };
    EXPECT_TRUE(Render(bar)->Bytes() == expected);
    EXPECT_TRUE(testsupport::SameRect(given, Deflated(Content(), 2, 0)));
}

// ---------------------------------------------------------------------------
// The painter a bar chooses
// ---------------------------------------------------------------------------

TEST_F(StatusBarPaintingTest, PainterFollowsPaintStyleLookAndFeelAndThemes) {
    const TdxStatusBarPainterClass standard = TdxStatusBarStandardPainter::Instance();
    const TdxStatusBarPainterClass flat = TdxStatusBarFlatPainter::Instance();
    const TdxStatusBarPainterClass office11 = TdxStatusBarOffice11Painter::Instance();
    const TdxStatusBarPainterClass xp = TdxStatusBarXPPainter::Instance();
    struct Case {
        TdxStatusBarPaintStyle style;
        TcxLookAndFeelKind kind;
        bool native;
        bool themes;
        TdxStatusBarPainterClass painter;
        const char* name;
    };
    const Case cases[] = {
        {stpsStandard, lfOffice11, false, true, standard, "standard"},
        {stpsFlat, lfOffice11, false, true, flat, "flat"},
        {stpsOffice11, lfFlat, false, true, office11, "Office11"},
        {stpsXP, lfOffice11, false, true, xp, "XP with themes"},
        {stpsXP, lfOffice11, false, false, standard, "XP without themes"},
        {stpsUseLookAndFeel, lfFlat, false, true, standard, "look-and-feel flat"},
        {stpsUseLookAndFeel, lfStandard, false, true, standard, "look-and-feel standard"},
        {stpsUseLookAndFeel, lfUltraFlat, false, true, flat, "look-and-feel ultra-flat"},
        {stpsUseLookAndFeel, lfOffice11, false, true, office11, "look-and-feel Office11"},
        {stpsUseLookAndFeel, lfOffice11, true, true, xp, "native style with themes"},
        {stpsUseLookAndFeel, lfOffice11, true, false, office11, "native style without themes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSystemFactsScope facts;
        facts.SetThemesEnabled(c.themes);
        TdxStatusBar* bar = MakeBar(form, LowerPanels, c.style);
        bar->LookAndFeel()->SetKind(c.kind);
        bar->LookAndFeel()->SetNativeStyle(c.native);
        EXPECT_EQ(bar->ThemesAvailable(), c.themes);
        EXPECT_EQ(bar->Painter(), c.painter);
        bar->Free();
    }
}

}  // namespace
