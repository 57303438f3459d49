// The flat and Office11 painters on toolbar windows and dock sites, drawn
// through the painter into 32-bit DIB sections of a real toolbar window
// docked in the manager's top dock site: the Office11 docked frame with its
// rounded ends, gradient and shadow lines (a main menu bar and a borderless
// bar without them), the Office11 mark's gradient and figures, dock-site
// gradients, the flat grip stripes, the flat close button's cross, toolbar
// separators, caption button faces, floating borders, the flat MDI
// buttons and mark backgrounds, the answers by slot, and the GDI objects
// left after drawing them 100 times. Colours are read at run time.
#include "../support/stylefixture.h"

#include "../support/dropshadows.h"
#include "../support/handlescheck.h"
#include "../support/runlook.h"

#include "platform/graphics/systemfacts.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/painters/dxBarOffice11Painter.h"
#include "ui/bars/painters/dxBarXPPainter.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/bars/manager/windows/dxBarShadowWindows.h"
#include "ui/bars/manager/windows/dxBarSubItemControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

#include <gtest/gtest.h>

#include <algorithm>


namespace itemcontrol_test {

namespace {

constexpr COLORREF kSheet = RGB(255, 0, 255);

bool Near(testsupport::TRgb actual, TColor expected) {
    return testsupport::Near(actual, testsupport::RgbOf(Rgb(expected)), 8);
}

// A button of a fixed size on a toolbar.
class TWideControl : public TdxBarItemControl {
    AE_CLASS(TWideControl, TdxBarItemControl)
    AE_CONSTRUCTORS(TWideControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TWideControl(TdxBarItemLink* link) : TdxBarItemControl(link) {}
    int GetHeight() override { return 22; }
    int GetWidth() override { return 40; }
    int GetMinWidth() override { return 10; }
    void Draw(const TRect& /*r*/, int /*paintType*/) override {}
};
class TWideItem : public TdxBarButton {
    AE_CLASS(TWideItem, TdxBarButton)
public:
    explicit TWideItem(TComponent* owner) : TdxBarButton(owner) {}
};

struct BarsFixture : StyleFixture {
    explicit BarsFixture(TdxBarManagerStyle style) : StyleFixture(style) {
        dxBarRegisterItem(TWideItem::StaticClass(), TWideControl::StaticClass(), false);
        form->SetBounds(0, 0, 800, 400);
        top = manager->Bars()->GetDockControl(dsTop);
    }
    ~BarsFixture() {
        form.reset();
        dxBarUnregisterItem(TWideItem::StaticClass());
    }
    // A shown toolbar docked at the top with two buttons; its window.
    TdxBarControl* NewToolbar(bool mainMenu = false, TdxBarBorderStyle border = bbsSingle) {
        TdxBar* bar = manager->Bars()->AddBar();
        bar->SetIsMainMenu(mainMenu);
        bar->SetBorderStyle(border);
        bar->ItemLinks()->AddItem(NewItem<TWideItem>(L"One"));
        bar->ItemLinks()->AddItem(NewItem<TWideItem>(L"Two"));
        bar->SetDockingStyle(dsTop);
        bar->SetVisible(true);
        return dxBarToolbarWindow(bar);
    }
    TdxDockControl* top = nullptr;
};

// The dock site's colour under pixel x of the window.
TColor DockColourAt(TdxBarControl* window, int x) {
    return GradientColorAt(window->DockControl()->ClientRect(), x + window->Left(), Office11DockColor1(),
                           Office11DockColor2(), true);
}

}  // namespace

TEST(StylePainterBars, TheRunHasTheLookItWasStartedIn) { testsupport::ExpectTheLookThisRunWasStartedIn(); }

// A docked bordered toolbar: the gradient across its thickness, the dock
// site in the top row and the outer corners, the corner colour at the inner
// corner pixels and the shadow line along the trailing and bottom edges.
TEST(StylePainterBars, Office11DockedToolbarRoundedEndsAndGradient) {
    BarsFixture f(bmsOffice11);
    TdxBarControl* window = f.NewToolbar();
    ASSERT_NE(nullptr, window);
    // Without a mark the shadow line runs down the trailing end (a shown
    // mark forms the end instead).
    window->Bar()->SetShowMark(false);
    ASSERT_FALSE(window->IsMarkVisible());
    const int w = window->Width(), h = window->Height();
    ASSERT_GT(w, 20);
    ASSERT_GT(h, 10);
    TdxBarPainter* painter = f.Painter();
    TDib dib(w, h);
    FillDib(dib, kSheet);
    const TRect all{0, 0, w, h};
    painter->BarFillDockedBackground(window, dib.DC(), all, all, nullptr, clNone);
    painter->BarDrawDockedBorder(window, dib.DC(), all, window->GetBackgroundBrush());
    const int e = static_cast<TdxBarOffice11Painter*>(painter)->GetBorderExtraWidth();
    EXPECT_TRUE(Near(dib.At(w / 2, 0), DockColourAt(window, w / 2))) << "the top row";
    EXPECT_TRUE(Near(dib.At(0, h / 2), DockColourAt(window, 0))) << "the leading band";
    EXPECT_TRUE(Near(dib.At(e, 1), DockColourAt(window, e))) << "the leading top corner";
    EXPECT_TRUE(Near(dib.At(w - 1, h - 1), DockColourAt(window, w - 1))) << "the trailing bottom corner";
    EXPECT_TRUE(Is(dib.At(e + 1, 2), Rgb(Office11ToolbarCornerColor())));
    EXPECT_TRUE(Is(dib.At(w - 2, h - 2), Rgb(Office11ToolbarCornerColor())));
    EXPECT_TRUE(Is(dib.At(w / 2, h - 1), Rgb(Office11ToolbarShadowColor())));
    EXPECT_TRUE(Is(dib.At(w - 1, h / 2), Rgb(Office11ToolbarShadowColor())));
    EXPECT_TRUE(Near(dib.At(w / 2, 1), Office11BackgroundLight())) << "the gradient starts light";
    EXPECT_TRUE(Near(dib.At(w / 2, h - 2), Office11BackgroundDark())) << "and ends dark";
}

// With the mark shown, the bottom shadow line runs up to the mark's
// gradient, under its two-pixel strip (the frame is drawn in window
// coordinates, the mark's rectangle is the client's, offset by the grip),
// and the gradient covers the frame's rows above and below the mark, so
// that no pixel of the frame's bottom row is left unpainted.
TEST(StylePainterBars, Office11ShadowLineReachesAShownMarkWhoseGradientFillsTheFrameBesideIt) {
    BarsFixture f(bmsOffice11);
    TdxBarControl* window = f.NewToolbar();
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(window->IsMarkVisible());
    ASSERT_GT(window->GetClientOffsetInWindow().x, 0) << "a grip puts the client right of the frame's start";
    const int w = window->Width(), h = window->Height();
    const TRect mark = window->GetMarkRectInWindow();
    ASSERT_GT(mark.left, 10);
    ASSERT_LE(mark.right, w);
    TDib dib(w, h);
    FillDib(dib, kSheet);
    const TRect all{0, 0, w, h};
    TdxBarPainter* painter = f.Painter();
    painter->BarDrawDockedBorder(window, dib.DC(), all, window->GetBackgroundBrush());
    const int e = static_cast<TdxBarOffice11Painter*>(painter)->GetBorderExtraWidth();
    for (int x = e + 2; x < mark.left + 2; ++x)
        ASSERT_TRUE(Is(dib.At(x, h - 1), Rgb(Office11ToolbarShadowColor()))) << "the shadow line at " << x;
    for (int x = mark.left + 2; x < mark.right; ++x) {
        ASSERT_TRUE(Near(dib.At(x, h - 1), Office11MarkNormalColor2())) << "below the mark at " << x;
        ASSERT_TRUE(Near(dib.At(x, 0), Office11MarkNormalColor1())) << "above the mark at " << x;
    }
}

// The main menu bar shows the dock site at both ends and no rounded ends;
// a borderless toolbar neither.
TEST(StylePainterBars, Office11MainMenuAndBorderlessBarsHaveNoRoundedEnds) {
    for (const bool mainMenu : {true, false}) {
        SCOPED_TRACE(mainMenu ? "main menu" : "borderless");
        BarsFixture f(bmsOffice11);
        TdxBarControl* window = f.NewToolbar(mainMenu, mainMenu ? bbsSingle : bbsNone);
        ASSERT_NE(nullptr, window);
        const int w = window->Width(), h = window->Height();
        ASSERT_GT(w, 20);
        ASSERT_GT(h, 10);
        TDib dib(w, h);
        FillDib(dib, kSheet);
        f.Painter()->BarDrawDockedBorder(window, dib.DC(), TRect{0, 0, w, h}, window->GetBackgroundBrush());
        EXPECT_FALSE(Is(dib.At(3, 2), Rgb(Office11ToolbarCornerColor())));
        EXPECT_TRUE(Is(dib.At(w / 2, h - 1), kSheet)) << "no shadow line";
        if (mainMenu) {
            EXPECT_TRUE(Near(dib.At(1, h / 2), DockColourAt(window, 1)));
            EXPECT_TRUE(Near(dib.At(w - 2, h / 2), DockColourAt(window, w - 2)));
            EXPECT_TRUE(Is(dib.At(w - 3, h / 2), kSheet));
        } else {
            EXPECT_TRUE(Is(dib.At(0, h / 2), kSheet));
        }
    }
}

// The mark: on a bordered toolbar the gradient starts after a two-pixel
// strip and reaches two pixels past the mark; the figures of a borderless
// bar sit two pixels further left and one higher.
TEST(StylePainterBars, Office11MarkOnBorderedAndBorderlessBars) {
    for (const bool borderless : {false, true}) {
        SCOPED_TRACE(borderless);
        BarsFixture f(bmsOffice11);
        TdxBarControl* window = f.NewToolbar(false, borderless ? bbsNone : bbsSingle);
        ASSERT_NE(nullptr, window);
        TdxBarPainter* painter = f.Painter();
        const TRect mark{20, 10, 31, 30};
        TDib dib(40, 40);
        FillDib(dib, kSheet);
        painter->DrawMarkBackground(window, dib.DC(), mark, 0, window->GetBackgroundBrush());
        painter->DrawMark(window, dib.DC(), mark);
        if (borderless) {
            EXPECT_TRUE(Near(dib.At(mark.left, mark.top), Office11MarkNormalColor1()));
            EXPECT_TRUE(Is(dib.At(mark.left + 3, mark.top - 1), kSheet));
        } else {
            EXPECT_TRUE(Near(dib.At(mark.left + 3, mark.top - 2), Office11MarkNormalColor1()));
            EXPECT_TRUE(Near(dib.At(mark.left + 3, mark.bottom + 1), Office11MarkNormalColor2()));
            EXPECT_TRUE(Is(dib.At(mark.left, mark.top - 1), kSheet)) << "the strip keeps to the mark";
        }
        const int o = borderless ? 2 : 0, p = borderless ? 1 : 0;
        const int x = mark.right - o - 6, y = mark.bottom - p - 8;
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(Is(dib.At(x + i, y), Rgb(Office11MarkFigureColor()))) << i;
        EXPECT_TRUE(Is(dib.At(x + 2, y + 4), Rgb(Office11MarkFigureColor()))) << "the triangle";
    }
}

// Dock sites: one along the top shows the gradient from the first to the
// second dock colour, one along the left edge the first colour only.
TEST(StylePainterBars, Office11DockSitesGradientAndPlain) {
    BarsFixture f(bmsOffice11);
    constexpr int W = 200, H = 20;
    const TRect all{0, 0, W, H};
    for (const TdxBarDockingStyle style : {dsTop, dsLeft}) {
        SCOPED_TRACE(style);
        TdxDockControl* site = f.manager->Bars()->GetDockControl(style);
        site->ClearBackgroundCache();
        TDib dib(W, H);
        FillDib(dib, kSheet);
        f.Painter()->DockFillBackground(site, dib.DC(), all, all, all, nullptr, clNone);
        EXPECT_TRUE(Near(dib.At(0, H / 2), Office11DockColor1()));
        EXPECT_TRUE(Near(dib.At(W - 1, H / 2), style == dsTop ? Office11DockColor2() : Office11DockColor1()));
        // The second fill copies from the kept picture.
        FillDib(dib, kSheet);
        f.Painter()->DockFillBackground(site, dib.DC(), TRect{0, 0, 10, H}, TRect{W - 10, 0, W, H}, all, nullptr,
                                        clNone);
        EXPECT_TRUE(Near(dib.At(9, H / 2), style == dsTop ? Office11DockColor2() : Office11DockColor1()));
        site->ClearBackgroundCache();
    }
}

namespace {

// A painter that draws a toolbar button as its fill and its caption through
// the large button's caption operation, beside a glyph place of 36 pixels at
// the button's far end (its right end across a horizontal bar, its bottom
// along one whose text runs down).
class TLargeCaptionPainter : public TdxBarPainter {
    AE_CLASS(TLargeCaptionPainter, TdxBarPainter)
public:
    void DrawButtonControl(TdxBarItemControlDrawParams* drawParams, const TRect& r) override {
        FillItemBackground(drawParams->OwnerControl, drawParams->DrawCanvas->GetHandle(), r,
                           GetButtonBrush(drawParams), false);
        DrawLargeButtonCaption(drawParams, r, GlyphPlace(drawParams->LayoutKind == dxBarPaintTypeRotated, r));
    }
    static TRect GlyphPlace(bool onEnd, const TRect& r) {
        return onEnd ? TRect{r.right - 36, r.top, r.right, r.bottom} : TRect{r.left, r.top, r.right, r.top + 36};
    }
};

// The box around the pixels of r drawn in exactly colour.
TRect InkBox(const TDib& dib, const TRect& r, COLORREF colour) {
    return testsupport::BoxWhere(dib, r, [colour](testsupport::TRgb p) { return bool(Is(p, colour)); });
}

}  // namespace

// A large button's caption on a toolbar docked at the top and at the left
// edge (where the text runs down the bar), drawn by the button drawing and by
// the large button's caption operation: centred along the button in every
// case, in the strip beside the glyph. Text on end is placed by the painter
// once; vertical centring meant for a line across the button would move it
// down again by about half the button's length.
TEST(StylePainterBars, ALargeButtonsCaptionIsCentredAlongTheButtonOnATopAndALeftToolbar) {
    // Red, with a white bottom-left pixel so that red is not taken as the
    // glyph's transparent colour.
    const auto glyph = Square(32, clRed);
    glyph->Canvas()->SetPixels(0, 31, clWhite);
    TObjectPtr<TLargeCaptionPainter> captionPainter(new TLargeCaptionPainter());
    const struct {
        TdxBarManagerStyle style;
        TdxBarPainter* painter;  // nil: the style's own
    } paths[] = {{bmsStandard, nullptr}, {bmsFlat, nullptr}, {bmsStandard, captionPainter.get()}};
    for (const auto& path : paths) {
        for (const TdxBarDockingStyle dock : {dsTop, dsLeft}) {
            SCOPED_TRACE(testing::Message() << "style " << path.style << (path.painter ? " caption operation" : "")
                                            << " dock " << dock);
            BarsFixture f(path.style);
            f.form->Show();
            TdxBar* bar = f.manager->Bars()->AddBar();
            auto* item = f.NewItem<TdxBarLargeButton>(L"Record");
            item->SetLargeGlyph(glyph.get());
            item->SetShowCaption(true);
            item->SetAutoGrayScale(false);
            TdxBarItemLink* link = bar->ItemLinks()->AddItem(item);
            bar->SetDockingStyle(dock);
            bar->SetVisible(true);
            TdxBarControl* window = dxBarToolbarWindow(bar);
            ASSERT_NE(nullptr, window);
            window->SetOwnPainter(path.painter);
            const bool onEnd = dock == dsLeft;
            ASSERT_EQ(onEnd, window->IsTextRotated());
            TdxBarItemControl* control = link->Control();
            ASSERT_NE(nullptr, control);
            ASSERT_EQ(2, control->GetPaintStyle());
            const TRect r = control->GetItemRect();
            TDib dib(window->ClientWidth(), window->ClientHeight());
            SendMessageW(window->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT);
            window->SetOwnPainter(nullptr);

            TdxBarPainter* painter = path.painter ? path.painter : f.Painter();
            const TRect ink =
                InkBox(dib, r, Rgb(painter->GetEnabledTextColor(control, false, painter->IsFlatTextLook())));
            ASSERT_LT(ink.left, ink.right) << "no caption drawn";
            const int along = onEnd ? ink.bottom - ink.top : ink.right - ink.left;
            const int across = onEnd ? ink.right - ink.left : ink.bottom - ink.top;
            EXPECT_GT(along, 2 * across) << "the caption runs along the button";
            if (onEnd)
                EXPECT_NEAR((r.top + r.bottom) / 2, (ink.top + ink.bottom) / 2, 3);
            else
                EXPECT_NEAR((r.left + r.right) / 2, (ink.left + ink.right) / 2, 3);
            // Beside the glyph: the glyph's red is on the far side of the text.
            const TRect glyphInk = InkBox(dib, r, RGB(255, 0, 0));
            if (!path.painter) {
                ASSERT_LT(glyphInk.left, glyphInk.right) << "no glyph drawn";
                if (onEnd)
                    EXPECT_LE(ink.right, glyphInk.left);
                else
                    EXPECT_LE(glyphInk.bottom, ink.top);
            } else {
                const TRect place = TLargeCaptionPainter::GlyphPlace(onEnd, r);
                if (onEnd)
                    EXPECT_LE(ink.right, place.left);
                else
                    EXPECT_GE(ink.top, place.bottom);
            }
            EXPECT_TRUE(ink.left >= r.left && ink.top >= r.top && ink.right <= r.right && ink.bottom <= r.bottom);
        }
    }
}

// Flat: the docked frame in button face with its inner corners, then the
// grip's stripes, button shadow at the first row.
TEST(StylePainterBars, FlatDockedBorderGripStripesStartWithButtonShadow) {
    BarsFixture f(bmsFlat);
    TdxBarControl* window = f.NewToolbar();
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(window->CanDock());
    const int w = window->Width(), h = window->Height();
    ASSERT_GT(h, 12);
    TDib dib(w, h);
    FillDib(dib, kSheet);
    const TBrushHandle red(CreateSolidBrush(RGB(255, 0, 0)));
    f.Painter()->BarDrawDockedBorder(window, dib.DC(), TRect{0, 0, w, h}, red.Get());
    const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
    EXPECT_TRUE(Is(dib.At(0, 0), face));
    EXPECT_TRUE(Is(dib.At(1, 1), face)) << "the inner corner";
    EXPECT_TRUE(Is(dib.At(2, 2), kSheet));
    // The strip: from 2 + the border width (1), 3 wide, rows inset by 3.
    const int x = 3, top = 5;
    EXPECT_TRUE(Is(dib.At(x, top - 1), kSheet));
    EXPECT_TRUE(Is(dib.At(x, top), shadow));
    EXPECT_TRUE(Is(dib.At(x + 2, top), shadow));
    EXPECT_TRUE(Is(dib.At(x, top + 1), RGB(255, 0, 0)));
    EXPECT_TRUE(Is(dib.At(x, top + 2), shadow));
    EXPECT_TRUE(Is(dib.At(x + 3, top), kSheet));
}

// Flat: the close button's cross (in the caption glyph colour, over the
// button's face) is square; an odd-width button draws the cross of the
// button one pixel narrower.
TEST(StylePainterBars, FlatCloseCrossOfAnOddWidthButtonIsOnePixelNarrowerAndSquare) {
    BarsFixture f(bmsFlat);
    TdxBarControl* window = f.NewToolbar();
    const auto cross = [&](int width) {
        TDib dib(20, 16);
        FillDib(dib, kSheet);
        f.Painter()->BarDrawCaptionButtons(window, dib.DC(), TRect{0, 0, width, 16});
        const COLORREF glyph = ColorToRGB(f.Painter()->GetCaptionGlyphColor(window, window->CloseButtonState()));
        return InkBox(dib, TRect{0, 0, 20, 16}, glyph);
    };
    const TRect odd = cross(15), even = cross(14);
    ASSERT_GT(odd.right, odd.left);
    EXPECT_EQ(odd.right - odd.left, even.right - even.left);
    EXPECT_EQ(odd.left, even.left);
    EXPECT_EQ(odd.top, even.top);
    EXPECT_EQ(odd.bottom, even.bottom);
    EXPECT_EQ(odd.right - odd.left, odd.bottom - odd.top) << "square";
}

// Toolbar separators, as a table of (style, direction): the flat line of
// button shadow; the Office11 dark and light lines.
TEST(StylePainterBars, ToolbarSeparatorsByStyleAndDirection) {
    for (const TdxBarManagerStyle style : {bmsFlat, bmsOffice11}) {
        SCOPED_TRACE(style);
        BarsFixture f(style);
        TdxBarPainter* painter = f.Painter();
        const TBrushHandle red(CreateSolidBrush(RGB(255, 0, 0)));
        for (const bool horizontal : {false, true}) {
            SCOPED_TRACE(horizontal);
            TDib dib(20, 20);
            FillDib(dib, kSheet);
            const TRect band = horizontal ? TRect{0, 0, 20, 5} : TRect{0, 0, 5, 20};
            painter->BarDrawEtchedEdge(nullptr, dib.DC(), band, red.Get(), horizontal);
            const auto at = [&](int along, int across) {
                return horizontal ? dib.At(along, across) : dib.At(across, along);
            };
            if (style == bmsFlat) {
                EXPECT_TRUE(Is(at(10, 2), GetSysColor(COLOR_BTNSHADOW)));
                EXPECT_TRUE(Is(at(10, 1), RGB(255, 0, 0)));
                EXPECT_TRUE(Is(at(10, 3), RGB(255, 0, 0)));
            } else {
                EXPECT_TRUE(Is(at(10, 2), Rgb(Office11SeparatorColorDark())));
                EXPECT_TRUE(Is(at(10, 3), Rgb(Office11SeparatorColorLight())));
                EXPECT_TRUE(Is(at(2, 2), RGB(255, 0, 0))) << "the dark line starts 3 in";
                EXPECT_TRUE(Is(at(3, 3), RGB(255, 0, 0))) << "the light line starts 4 in";
                EXPECT_TRUE(Is(at(10, 0), RGB(255, 0, 0)));
            }
        }
    }
}

// Office11 caption buttons by state, and both styles' floating borders.
TEST(StylePainterBars, CaptionButtonFacesAndFloatingBorders) {
    {
        BarsFixture f(bmsOffice11);
        TdxBarControl* window = f.NewToolbar();
        const struct {
            int state;
            COLORREF frame, fill;
        } cases[] = {
            {0, Rgb(Office11FloatingBorderColor()), Rgb(Office11FloatingBorderColor())},
            {1, Rgb(Office11CheckedFrameColor()), Rgb(Office11HotColor1())},
            {2, Rgb(Office11CheckedFrameColor()), Rgb(Office11HotColor2())},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.state);
            TDib dib(16, 14);
            FillDib(dib, kSheet);
            f.Painter()->DrawCaptionButtonFace(window, dib.DC(), TRect{0, 0, 16, 14}, c.state);
            EXPECT_TRUE(Is(dib.At(0, 0), c.frame));
            EXPECT_TRUE(Is(dib.At(8, 7), c.fill));
        }
        TDib dib(30, 30);
        FillDib(dib, kSheet);
        f.Painter()->BarFrameFloatingWindow(window, dib.DC(), TRect{0, 0, 30, 30}, TRect{3, 3, 27, 27},
                                            window->GetBackgroundBrush());
        EXPECT_TRUE(Is(dib.At(0, 15), Rgb(Office11FloatingBorderColor())));
        EXPECT_TRUE(Is(dib.At(1, 15), Rgb(Office11FloatingBorderColor())));
        EXPECT_TRUE(Is(dib.At(2, 15), Rgb(Office11FloatingBorderInnerColor())));
        EXPECT_TRUE(Is(dib.At(2, 2), Rgb(Office11FloatingBorderColor()))) << "the inner ring's corner";
        EXPECT_TRUE(Is(dib.At(3, 15), kSheet));
    }
    {
        BarsFixture f(bmsFlat);
        TdxBarControl* window = f.NewToolbar();
        const TBrushHandle red(CreateSolidBrush(RGB(255, 0, 0)));
        TDib dib(30, 30);
        FillDib(dib, kSheet);
        f.Painter()->BarFrameFloatingWindow(window, dib.DC(), TRect{0, 0, 30, 30}, TRect{4, 4, 26, 26}, red.Get());
        EXPECT_TRUE(Is(dib.At(0, 15), BrushColor(TdxBarFlatPainter::FlatBorderBrush())));
        EXPECT_TRUE(Is(dib.At(1, 15), GetSysColor(COLOR_BTNHIGHLIGHT)));
        EXPECT_TRUE(Is(dib.At(2, 15), RGB(255, 0, 0)));
        EXPECT_TRUE(Is(dib.At(3, 15), RGB(255, 0, 0)));
        EXPECT_TRUE(Is(dib.At(4, 15), kSheet));
    }
}

// Flat: MDI buttons and the mark's background by state: the selection
// frame over the state's brush.
TEST(StylePainterBars, FlatMdiButtonsAndMarkBackgroundsByState) {
    BarsFixture f(bmsFlat);
    TdxBarControl* window = f.NewToolbar();
    TdxBarPainter* painter = f.Painter();
    const COLORREF frame = GetSysColor(COLOR_HIGHLIGHT);
    const struct {
        int state;
        COLORREF fill;
    } buttons[] = {
        {2, BrushColor(window->GetSelectedBrush())},
        {3, BrushColor(window->GetDownedBrush())},
        {4, BrushColor(window->GetDownedSelectedBrush())},
    };
    for (const auto& c : buttons) {
        SCOPED_TRACE(c.state);
        TDib dib(18, 16);
        FillDib(dib, kSheet);
        painter->DrawMenuBarWindowButton(window, 2, c.state, dib.DC(), TRect{0, 0, 18, 16});
        EXPECT_TRUE(Is(dib.At(0, 0), frame));
        EXPECT_TRUE(Is(dib.At(1, 1), c.fill));
        int figure = 0;
        for (int y = 2; y < 14; ++y)
            for (int x = 2; x < 16; ++x) figure += Is(dib.At(x, y), c.fill) ? 0 : 1;
        EXPECT_GT(figure, 0) << "the close figure";
    }
    {
        TDib dib(14, 20);
        FillDib(dib, kSheet);
        painter->DrawMarkBackground(window, dib.DC(), TRect{0, 0, 14, 20}, 1, nullptr);
        EXPECT_TRUE(Is(dib.At(0, 0), frame));
        EXPECT_TRUE(Is(dib.At(7, 10), BrushColor(window->GetSelectedBrush())));
        FillDib(dib, kSheet);
        painter->DrawMarkBackground(window, dib.DC(), TRect{0, 0, 14, 20}, 2, nullptr);
        EXPECT_TRUE(Is(dib.At(0, 0), BrushColor(TdxBarFlatPainter::FlatBorderBrush())));
        EXPECT_TRUE(Is(dib.At(7, 10), BrushColor(painter->GetManagerBarBrush(f.manager))));
    }
}

// The flat answers of the toolbar slots.
TEST(StylePainterBars, FlatToolbarAnswersBySlot) {
    BarsFixture f(bmsFlat);
    TdxBarControl* toolbar = f.NewToolbar();
    TdxBarControl* mainMenu = f.NewToolbar(true);
    TdxBarPainter* painter = f.Painter();
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), BrushColor(painter->GetBarWindowBrush(mainMenu))) << "125 main menu";
    EXPECT_EQ(BrushColor(painter->GetToolbarBrush()), BrushColor(painter->GetBarWindowBrush(toolbar))) << "125";
    EXPECT_EQ(Rgb(clBtnText), Rgb(painter->GetCaptionGlyphColor(toolbar, 1))) << "30 hot";
    EXPECT_EQ(Rgb(TdxBarPainter().GetCaptionGlyphColor(toolbar, 0)), Rgb(painter->GetCaptionGlyphColor(toolbar, 0)))
        << "30 normal";
    toolbar->SetMarkState(1);
    EXPECT_EQ(IsWhiteButtonFace() ? COLOR_BTNFACE : COLOR_BTNTEXT, painter->GetMarkArrowColorIndex(toolbar)) << "37";
    toolbar->SetMarkState(0);
    int x = 10;
    TRect text{0, 0, 100, 20};
    painter->AdjustCaptionTextStart(toolbar, x, text);
    EXPECT_EQ(12, x) << "36";
}

// Drawing every toolbar part of both styles 100 times leaves no GDI object.
TEST(StylePainterBars, DrawingToolbarPartsLeavesNoGdiObjects) {
    for (const TdxBarManagerStyle style : {bmsFlat, bmsOffice11}) {
        SCOPED_TRACE(style);
        BarsFixture f(style);
        TdxBarControl* window = f.NewToolbar();
        TdxBarPainter* painter = f.Painter();
        const int w = window->Width(), h = window->Height();
        TDib dib(std::max(w, 40), std::max(h, 40));
        const TRect all{0, 0, w, h};
        const int left = testsupport::HandlesLeftBy([&] {
            for (int i = 0; i < 100; ++i) {
                painter->BarFillDockedBackground(window, dib.DC(), all, all, nullptr, clNone);
                painter->BarDrawDockedBorder(window, dib.DC(), all, window->GetBackgroundBrush());
                painter->DrawMarkBackground(window, dib.DC(), TRect{10, 2, 21, 20}, i % 3, nullptr);
                painter->DrawMark(window, dib.DC(), TRect{10, 2, 21, 20});
                painter->BarDrawEtchedEdge(window, dib.DC(), TRect{0, 0, 5, 20}, window->GetBackgroundBrush(), false);
                painter->BarDrawCaptionButtons(window, dib.DC(), TRect{0, 0, 15, 14});
                painter->DrawCaptionButtonFace(window, dib.DC(), TRect{0, 0, 15, 14}, i % 3);
                painter->BarFrameFloatingWindow(window, dib.DC(), TRect{0, 0, 30, 30}, TRect{3, 3, 27, 27},
                                                window->GetBackgroundBrush());
                painter->BarDrawFloatingCaption(window, dib.DC(), TRect{0, 0, 30, 14}, TRect{}, nullptr);
                // The system's caption figures are slow to draw under Wine: every tenth round.
                if (i % 10 == 0) painter->DrawMenuBarWindowButton(window, i % 3, 2 + i % 3, dib.DC(), TRect{0, 0, 18, 16});
                painter->DockFillBackground(f.top, dib.DC(), all, all, all, nullptr, clNone);
            }
        });
        EXPECT_EQ(0, left);
    }
}

// A menu of the XP or Office11 style opened from a button of a docked
// toolbar hangs below it and casts one shadow round both: its shadow is
// given the button's screen rectangle, a second shadow part shades the
// button, the menu's right strip reaches up to the button's bottom edge (a
// shadow of its own would start d pixels lower) and the row right under the
// button is shaded from the menu's right edge on past the button's. The XP
// style needs visual styles (without them it is the enhanced painter): its
// row sets them on.
TEST(StylePainterBars, AnOpenMenuCastsOneShadowJoinedToTheToolbarButtonItOpenedFrom) {
    for (const TdxBarManagerStyle style : {bmsOffice11, bmsXP}) {
        SCOPED_TRACE(style);
        TSystemFactsScope facts;
        if (style == bmsXP) facts.SetThemesEnabled(true);
        BarsFixture f(style);
        ASSERT_EQ(f.Painter()->ClassType(),
                  style == bmsXP ? TdxBarXPPainter::StaticClass() : TdxBarOffice11Painter::StaticClass());
        const testsupport::TDropShadows shadows(true);
        TdxBar* bar = f.manager->Bars()->AddBar();
        auto* sub = f.NewItem<TdxBarSubItem>(L"A sub-item with a long caption");
        sub->ItemLinks()->AddItem(f.NewItem(L"Cut"));
        bar->ItemLinks()->AddItem(sub);
        bar->SetDockingStyle(dsTop);
        bar->SetVisible(true);
        TdxBarControl* window = dxBarToolbarWindow(bar);
        ASSERT_NE(nullptr, window);
        auto* control = dynamic_cast<TdxBarSubItemControl*>(bar->ItemLinks()->GetItem(0)->Control());
        ASSERT_NE(nullptr, control);
        control->DoPress(true);
        auto* menu = dynamic_cast<TdxBarSubMenuControl*>(window->ChildBarControl());
        ASSERT_NE(nullptr, menu) << "the press opens the menu";
        const TScopeGuard close([menu] { menu->CloseUp(dxBarCloseUpWithoutChoice); });
        ASSERT_TRUE(menu->HandleAllocated() && IsWindowVisible(menu->Handle()));
        TRect button{};
        window->GetItemScreenRect(control, button);
        const TRect r = menu->GetWindowRect();
        ASSERT_EQ(button.bottom, r.top) << "the menu hangs below the button";
        ASSERT_LE(r.right, button.right) << "the button is the wider";

        TdxBarShadow* shadow = menu->ShadowWindow();
        ASSERT_TRUE(shadow->Visible());
        EXPECT_TRUE(testsupport::SameRect(shadow->OwnerBounds(), button));
        TdxBarShadowPart* menuPart = shadow->Part(0);
        TdxBarShadowPart* buttonPart = shadow->Part(1);
        ASSERT_NE(nullptr, menuPart);
        ASSERT_NE(nullptr, buttonPart) << "the button is shaded too";
        const int d = shadow->GetShadowSize();
        const auto covers = [](TdxBarShadowPart* part, int x, int y) {
            return testsupport::ShadowCovers(part->Handle(), x, y);
        };
        const int midY = (r.top + r.bottom) / 2;
        EXPECT_TRUE(covers(menuPart, r.right, r.top + 1)) << "the menu's strip reaches up to the button";
        EXPECT_TRUE(covers(menuPart, r.right + d - 1, midY));
        EXPECT_FALSE(covers(menuPart, r.right - 1, midY));
        EXPECT_TRUE(covers(buttonPart, button.right, button.top + d)) << "the button's own strip";
        EXPECT_FALSE(covers(buttonPart, button.right - 1, button.top + d));
        EXPECT_FALSE(covers(buttonPart, r.left + d + 1, button.bottom)) << "no shadow under the menu";
        for (int x = r.right; x < button.right + d; ++x)
            EXPECT_TRUE(covers(menuPart, x, button.bottom) || covers(buttonPart, x, button.bottom)) << x;
    }
}

}  // namespace itemcontrol_test
