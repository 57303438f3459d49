// The flat and Office11 bar painters: the manager's choice of them, their
// measures and answers read through the operations that carry them, their
// brushes, the Office11 item fill by down and selected state, the Office11
// menu window (frame, icon column, background, selected row, expand
// bitmap), the flat detach caption's grip, the shadow answers and the GDI
// objects left after painting menus in both styles. Every expected colour
// is read from the palette or the manager at run time.
#include "../support/stylefixture.h"

#include "../support/barsenvironment.h"
#include "../support/dropshadows.h"
#include "../support/dibprobe.h"
#include "../support/handlescheck.h"
#include "../support/menurowtext.h"

#include "platform/graphics/gdiholders.h"
#include "platform/graphics/systemfacts.h"
#include "ui/bars/core/dxBarDrawing.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/painters/dxBarOffice11Painter.h"
#include "ui/bars/painters/dxBarStandardPainter.h"
#include "ui/bars/painters/dxBarXPPainter.h"
#include "ui/bars/manager/windows/dxBarButtonControls.h"
#include "ui/bars/manager/windows/dxBarInternalMenus.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/popups/dxShadowWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

static const bool barsStarted = testsupport::AddBarsEnvironment();

namespace itemcontrol_test {

TEST(StylePainters, TheManagerMakesThePainterOfItsStyleAndTheFlatPainterServesWithoutOne) {
    StyleFixture f(bmsFlat);
    EXPECT_EQ(TdxBarFlatPainter::StaticClass(), f.Painter()->ClassType());
    f.manager->SetStyle(bmsOffice11);
    EXPECT_EQ(TdxBarOffice11Painter::StaticClass(), f.Painter()->ClassType());
    TdxBarFlatPainter* flat = dxBarGetFlatPainter();
    ASSERT_NE(nullptr, flat);
    EXPECT_EQ(flat, dxBarGetFlatPainter());
    EXPECT_EQ(TdxBarFlatPainter::StaticClass(), flat->ClassType());
}

// Each answer read through the slot the style's rule is placed in.
TEST(StylePainters, MeasuresAndDecisionsReadThroughTheirSlots) {
    StyleFixture f(bmsOffice11);
    TdxBarPainter* o = f.Painter();
    TdxBarFlatPainter flat;
    TdxBarPainter* fl = &flat;
    int menuHeight = 10, menuWidth = 10, flatHeight = 10, flatWidth = 10;
    fl->AdjustMenuItemHeight(flatHeight);
    fl->AdjustMenuItemWidth(flatWidth);
    o->AdjustMenuItemHeight(menuHeight);
    o->AdjustMenuItemWidth(menuWidth);
    TRect flatContent{0, 0, 100, 100}, o11Content{0, 0, 100, 100}, flatEdit{}, captionMargins{};
    fl->SubMenuAdjustClientRect(nullptr, flatContent);
    o->SubMenuAdjustClientRect(nullptr, o11Content);
    fl->GetEditBorderOffsets(0, flatEdit);
    fl->GetEditCaptionMenuMargins(1, captionMargins, nullptr);
    TdxBarItemControlDrawParams menuParams(nullptr), toolbarParams(nullptr);
    menuParams.LayoutKind = dxBarPaintTypeMenu;
    toolbarParams.LayoutKind = dxBarPaintTypeToolbar;
    const int baseArrow = TdxBarPainter().GetDropDownArrowWidth(f.manager);
    const struct {
        const char* what;
        int actual, expected;
    } cases[] = {
        // The flat painter.
        {"Flat 61 drop-down grip colour", static_cast<int>(fl->GetDropDownGripColor(nullptr, false)),
         static_cast<int>(clBtnShadow)},
        {"Flat 75 sub-menu offset", fl->GetBarRowIndent(), 1},
        {"Flat 95", fl->DrawsGlyphBackground(), 1},
        {"Flat 96 flat look", fl->IsFlatButtonLook(), 1},
        {"Flat 100", fl->UsesHotGlyph(), 1},
        {"Flat 103 split arrow offset", fl->GetDropDownExtraSize(nullptr), 1},
        {"Flat 105 bar border width", fl->GetBarBorderExtra(), 1},
        {"Flat 109 docked border width", fl->GetDragEdgeSizeFor(nullptr), 6},
        {"Flat 111 drop-down arrow width", fl->GetDropDownArrowWidth(f.manager), baseArrow - 1},
        {"Flat 113 menu group indent", fl->SubMenuGetSeparatorIndent(), 8},
        {"Flat 115", fl->UsesThemedBackground(), 0},
        {"Flat 116 flat toolbar brushes", fl->BarUsesNativeColors(nullptr), 1},
        {"Flat 135 separator line offset", fl->GetEtchedStripMargin(), 2},
        {"Flat 136 toolbar separator size", fl->GetEtchedStripSize(), 5},
        {"Flat 173 flat quick customization", fl->QuickCustUsesFlatCheck(), 1},
        {"Flat 189 icon area +2", flatHeight, 12},
        {"Flat 190 menu item width +9", flatWidth, 19},
        {"Flat 209 menu item spacing", fl->SubMenuGetCaptionBorder(), 1},
        {"Flat 211 menu separator size", fl->SubMenuGetSeparatorHeight(), 5},
        {"Flat 222 arrow size of 12", fl->CalcMenuArrowSize(12), 4},
        {"Flat 222 arrow size of 14 (odd 5 made even)", fl->CalcMenuArrowSize(14), 4},
        {"Flat 222 arrow size of 18 (odd 7 made even)", fl->CalcMenuArrowSize(18), 6},
        {"Flat 223 reference text size", fl->GetMenuMinItemHeight(), 20},
        {"Flat 228 menu content inset", flatContent.left, 2},
        {"Flat 271 edit border offsets", flatEdit.left + flatEdit.top + flatEdit.right + flatEdit.bottom, 4},
        {"Flat 284 edit toolbar caption width", fl->GetEditCaptionSpacingInToolbar(nullptr), 6},
        {"Flat 285 edit caption spacing", fl->GetEditCaptionRightIndent(), 5},
        {"Flat 286 edit caption offsets", captionMargins.left, 7},
        {"Flat 303 flat date navigator", fl->DateNavigatorHasFlatButtons(), 1},
        {"Flat 316 progress frame", fl->ProgressDrawsThemed(), 1},
        {"Flat 324 container indent", fl->GetContainerExtraWidth(), 9},
        {"Flat own background", fl->DrawsOwnBackground(), 0},
        // The Office11 painter.
        {"Office11 61 drop-down grip colour", static_cast<int>(o->GetDropDownGripColor(nullptr, false)),
         static_cast<int>(clBtnShadow)},
        {"Office11 95 back to the base", o->DrawsGlyphBackground(), 0},
        {"Office11 100 back to the base", o->UsesHotGlyph(), 0},
        {"Office11 102 without a scheme", o->DropDownButtonStaysDown(), !Office11UsesSchemeColors()},
        {"Office11 105 bar border width 1 + 2", o->GetBarBorderExtra(), 3},
        {"Office11 106 floating frame width", o->GetFrameWidth(), 3},
        {"Office11 107 floating frame height", o->GetFrameHeight(), 3},
        {"Office11 108 leading band", o->GetDragEdgeSizeDefault(nullptr), 2},
        {"Office11 115", o->UsesThemedBackground(), 0},
        {"Office11 own background", o->DrawsOwnBackground(), 1},
        {"Office11 129 combo arrow width", o->CalcComboArrowWidth(nullptr, 40), 13},
        {"Office11 138 floating border width", o->GetFloatingBorderWidth(), 2},
        {"Office11 189 icon area as flat", menuHeight, 12},
        {"Office11 207 edit frame on select only", o->SubMenuShowsNonRecentBand(nullptr), 1},
        {"Office11 228 content inset across", o11Content.left, 2},
        {"Office11 228 content inset down", o11Content.top, 4},
        {"Office11 280 in a menu", o->EditShowsGlyph(&menuParams), 1},
        {"Office11 280 on a toolbar", o->EditShowsGlyph(&toolbarParams), 0},
        {"Office11 381 border extra width", static_cast<TdxBarOffice11Painter*>(o)->GetBorderExtraWidth(), 2},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, c.actual) << c.what;
}

TEST(StylePainters, BrushesAndColoursComeFromTheManagerAndThePalette) {
    StyleFixture f(bmsOffice11);
    TdxBarPainter* o = f.Painter();
    TdxBarFlatPainter flat;
    const struct {
        const char* what;
        COLORREF actual, expected;
    } cases[] = {
        {"Flat 124 toolbar", BrushColor(flat.GetToolbarBrush()), Rgb(f.manager->FlatToolbarsColor())},
        {"Flat 126 pressed", BrushColor(flat.GetMenuBrush()), Rgb(f.manager->FlatToolbarsDownedColor())},
        {"Flat 127 pressed selected", BrushColor(flat.GetSelectedMenuBrush()),
         Rgb(f.manager->FlatToolbarsDownedSelColor())},
        {"Flat 128 selected", BrushColor(flat.GetHighlightBrush()), Rgb(f.manager->GetLightHighlightColor())},
        {"Flat 239 menu", BrushColor(flat.SubMenuGetItemBrush(nullptr)), GetSysColor(COLOR_WINDOW)},
        {"Flat 28 caption while active", Rgb(flat.GetFloatingCaptionColor(nullptr, true)),
         GetSysColor(COLOR_INACTIVECAPTION)},
        {"Flat 379 separator", Rgb(flat.GetMenuSeparatorColor(nullptr, TRect{})), GetSysColor(COLOR_BTNSHADOW)},
        {"Office11 119 owner", BrushColor(o->GetManagerBarBrush(f.manager)), Rgb(Office11DownColor())},
        {"Office11 124 toolbar", BrushColor(o->GetToolbarBrush()), Rgb(Office11MenuColor())},
        {"Office11 126 pressed", BrushColor(o->GetMenuBrush()), Rgb(Office11CheckedColor())},
        {"Office11 127 pressed selected", BrushColor(o->GetSelectedMenuBrush()), Rgb(Office11CheckedHotColor())},
        {"Office11 128 selected", BrushColor(o->GetHighlightBrush()), Rgb(Office11SelectedColor())},
        {"Office11 239 menu", BrushColor(o->SubMenuGetItemBrush(nullptr)), Rgb(Office11MenuColor())},
        {"Office11 13 text", Rgb(o->GetEnabledTextColor(nullptr, false, false)), Rgb(Office11TextColor())},
        {"Office11 28 caption", Rgb(o->GetFloatingCaptionColor(nullptr, true)), Rgb(Office11FloatingBorderColor())},
        {"Office11 30 hot glyph", Rgb(o->GetCaptionGlyphColor(nullptr, 1)), Rgb(Office11CaptionButtonHotColor())},
        {"Office11 30 pressed glyph", Rgb(o->GetCaptionGlyphColor(nullptr, 2)),
         Rgb(Office11CaptionButtonPressedColor())},
        {"Office11 305 date navigator", Rgb(o->GetDateNavigatorBackgroundColor()), Rgb(Office11DockColor1())},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, c.actual) << c.what;
    TColor c1 = clNone, c2 = clNone;
    o->GetInactiveTextColors(nullptr, false, false, c1, c2);
    EXPECT_EQ(Rgb(Office11DisabledTextColor()), Rgb(c1));
    EXPECT_EQ(Rgb(Office11DisabledTextColor()), Rgb(c2));
}

// A Luna scheme turns the down look of pressed drop-downs off.
TEST(StylePainters, Office11DropDownsStayDownOnlyWithoutALunaScheme) {
    StyleFixture f(bmsOffice11);
    {
        TSystemFactsScope facts;
        facts.SetThemeName(L"LUNA.MSSTYLES", L"NormalColor");
        facts.SetWindowsVersion(5, 1);
        facts.SetThemesEnabled(true);
        Office11RefreshColors();
        ASSERT_TRUE(Office11UsesSchemeColors());
        EXPECT_FALSE(f.Painter()->DropDownButtonStaysDown());
    }
    Office11RefreshColors();
    EXPECT_TRUE(f.Painter()->DropDownButtonStaysDown());
}

// The glyph frame of a toolbar button by (down, selected): the frame and
// the fill's first and last inner pixels.
TEST(StylePainters, Office11ToolbarButtonsByDownAndSelected) {
    StyleFixture f(bmsOffice11);
    TObjectPtr<TTestBar> bar(f.NewBar(false));
    auto* item = f.NewItem<TStyleButton>(L"Loop");
    item->SetButtonStyle(bsChecked);
    TdxBarItemControl* control = f.Show(bar.get(), item);
    TdxBarPainter* painter = control->GetPainter();
    auto* params = static_cast<TdxBarButtonLikeControlDrawParams*>(control->DrawParams());
    constexpr int W = 24, H = 22;
    const TRect r{0, 0, W, H};
    const TRect image{4, 3, 20, 19};
    struct Case {
        bool down, selected;
        TColor start, end;
    };
    const TColor pressedDown = Office11PressedColor1() == Office11PressedColor2() ? Office11CheckedColor()
                                                                                  : Office11PressedColor1();
    const TColor pressedDownEnd = Office11PressedColor1() == Office11PressedColor2() ? Office11CheckedColor()
                                                                                     : Office11PressedColor2();
    const Case cases[] = {
        {false, true, Office11HotColor1(), Office11HotColor2()},
        {true, false, pressedDown, pressedDownEnd},
        {true, true, Office11PressedColor2(), Office11PressedColor1()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "down " << c.down << " selected " << c.selected);
        item->SetDown(c.down);
        params->DownLook = c.down;
        params->SelectedLook = c.selected;
        params->LayoutKind = dxBarPaintTypeToolbar;
        TDib dib(W, H);
        FillDib(dib, RGB(255, 0, 255));
        painter->DrawButtonGlyphFrame(control, dib.DC(), r, image, r, params);
        EXPECT_TRUE(Is(dib.At(0, 0), Rgb(Office11CheckedFrameColor())));
        EXPECT_TRUE(Is(dib.At(W - 1, H / 2), Rgb(Office11CheckedFrameColor())));
        EXPECT_TRUE(testsupport::Near(dib.At(1, 1), testsupport::RgbOf(Rgb(c.start)), 8));
        EXPECT_TRUE(testsupport::Near(dib.At(W - 2, H - 2), testsupport::RgbOf(Rgb(c.end)), 8));
        EXPECT_FALSE(painter->DrawsGlyphShadow(control)) << "no glyph shadow on an Office11 toolbar button";
    }
    item->SetDown(false);
}

// The Office11 menu row: a selected row framed in the checked frame colour
// and filled with the selected colour; a plain row keeps the menu colour.
TEST(StylePainters, Office11MenuRowsSelectedAndPlain) {
    StyleFixture f(bmsOffice11);
    TObjectPtr<TTestBar> bar(f.NewBar(true));
    TdxBarItemControl* control = f.Show(bar.get(), f.NewItem<TStyleButton>(L"Open"));
    TdxBarPainter* painter = control->GetPainter();
    constexpr int W = 160, H = 22;
    for (const bool selected : {true, false}) {
        SCOPED_TRACE(selected);
        TDib dib(W, H);
        FillDib(dib, RGB(255, 0, 255));
        TcxPaintCanvas* canvas = cxPaintCanvas();
        canvas->BeginPaintDC(dib.DC());
        control->DrawParams()->DrawCanvas = canvas;
        control->DrawParams()->SelectedLook = selected;
        painter->BeforeDrawMenuItem(control->DrawParams(), TRect{0, 0, W, H});
        canvas->EndPaint();
        if (selected) {
            EXPECT_TRUE(Is(dib.At(0, 0), Rgb(Office11CheckedFrameColor())));
            EXPECT_TRUE(Is(dib.At(W - 1, H - 1), Rgb(Office11CheckedFrameColor())));
            EXPECT_TRUE(Is(dib.At(W / 2, H / 2), Rgb(Office11SelectedColor())));
        } else {
            EXPECT_TRUE(Is(dib.At(W / 2, H / 2), Rgb(Office11MenuColor())));
            EXPECT_TRUE(Is(dib.At(W / 2, 0), Rgb(Office11MenuColor())));
        }
    }
}

// The whole Office11 menu window: the frame, the icon column's gradient
// starting with the light background colour, the rest in the menu colour.
TEST(StylePainters, Office11MenuWindowFrameIconColumnAndBackground) {
    StyleFixture f(bmsOffice11);
    TdxBarSubMenuControl* menu = f.NewMenu();
    const auto dib = PrintMenu(menu);
    const int w = dib->Width(), h = dib->Height();
    TRect border{};
    menu->GetBorderSizes(true, border);
    EXPECT_TRUE(Is(dib->At(0, 0), Rgb(Office11MenuBorderColor())));
    EXPECT_TRUE(Is(dib->At(w - 1, h / 2), Rgb(Office11MenuBorderColor())));
    EXPECT_TRUE(Is(dib->At(w / 2, h - 1), Rgb(Office11MenuBorderColor())));
    // The left column inside the border joins the icon column.
    EXPECT_TRUE(Is(dib->At(border.left, h / 2), Rgb(Office11BackgroundLight())));
    // The client area right of the rows' text: the menu colour.
    EXPECT_TRUE(Is(dib->At(w - border.right - 1, h / 2), Rgb(Office11MenuColor())));
    EXPECT_TRUE(menu->GetPainter()->BarHasShadow(menu));
    menu->CloseUp(dxBarCloseUpWithoutChoice);
}

// A menu of one row with a shortcut is exactly as wide as the row measures,
// and in it the caption ends 2 pixels before the shortcut starts, with no
// ink between them, in the standard painter (whose width leaves those 2) and
// in the flat and Office11 painters, which draw the caption 6 pixels further
// in and inside a one-pixel ring (their width fell a pixel short: the two
// texts overlapped). Where each text stands is read from the printed menu.
TEST(StylePainters, AMenuRowAsWideAsMeasuredKeepsTheGapBeforeItsShortcut) {
    for (const TdxBarManagerStyle style : {bmsStandard, bmsFlat, bmsOffice11}) {
        SCOPED_TRACE(static_cast<int>(style));
        StyleFixture f(style);
        auto* menu = TCustomdxBarControl::Make<TdxBarSubMenuControl>(f.manager);
        auto* links = new TdxBarInternalItemLinks(f.manager, menu);
        f.ownedLinks.emplace_back(links);
        auto* item = f.NewItem<TdxBarButton>(L"Select Specified Time");
        item->SetShortCut(ShortCut('G', ssCtrl));
        TdxBarItemLink* link = links->AddItem(item);
        menu->SetItemLinks(links);
        menu->SetBounds(200, 150, menu->Width(), menu->Height());
        menu->ShowWindowNoActivate();
        ASSERT_NE(link->Control(), nullptr);
        TRect r{};
        menu->GetControlRect(link->Control(), r);
        EXPECT_EQ(r.right - r.left, link->Control()->GetWidth()) << "the row is as wide as it measures";
        const auto dib = PrintMenu(menu);
        RECT window{};
        GetWindowRect(menu->Handle(), &window);
        const TPoint origin = menu->ClientToScreen(TPoint{0, 0});
        const auto pixel = [&](int x, int y) { return dib->At(origin.x - window.left + x, origin.y - window.top + y); };
        const auto inked = [&](int x) {
            for (int y = r.top + 2; y < r.bottom - 2; ++y) {
                const testsupport::TRgb a = pixel(x, y), b = pixel(r.right - 2, y);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 150) return true;
            }
            return false;
        };
        const testsupport::TMenuRowText row =
            testsupport::ReadMenuRowText(inked, r.left + menu->IconColumnWidth() + 1, r.right, menu->Font()->Handle(),
                                         item->Caption(), ShortCutToText(item->ShortCut()));
        ASSERT_TRUE(row.found);
        EXPECT_TRUE(row.endsInked) << "the texts are not drawn in the menu's font";
        EXPECT_EQ(row.Gap(), 2) << "the caption ends at " << row.captionEnd << ", the shortcut starts at "
                                << row.shortCutStart;
        EXPECT_EQ(row.inkedBetween, 0);
        menu->CloseUp(dxBarCloseUpWithoutChoice);
    }
}

// Office11 leaves no border along a main menu bar's length, a floating one
// counting as across; any other bar has 2 on every side.
TEST(StylePainters, Office11BorderRectsOfAMainMenuBarAndOfAToolbar) {
    StyleFixture f(bmsOffice11);
    TdxBarPainter* o = f.Painter();
    TdxBar* toolbar = f.manager->Bars()->AddBar();
    TdxBar* mainMenu = f.manager->Bars()->AddBar();
    mainMenu->SetIsMainMenu(true);
    ASSERT_TRUE(mainMenu->IsMainMenu());
    struct Case {
        const char* what;
        TdxBar* bar;
        TdxBarDockingStyle style;
        TRect expected;
    };
    const Case cases[] = {
        {"toolbar floating", toolbar, dsNone, TRect{2, 2, 2, 2}},
        {"toolbar at the top", toolbar, dsTop, TRect{2, 2, 2, 2}},
        {"toolbar at the left", toolbar, dsLeft, TRect{2, 2, 2, 2}},
        {"main menu floating", mainMenu, dsNone, TRect{2, 0, 2, 0}},
        {"main menu at the top", mainMenu, dsTop, TRect{0, 2, 0, 2}},
        {"main menu at the bottom", mainMenu, dsBottom, TRect{0, 2, 0, 2}},
        {"main menu at the right", mainMenu, dsRight, TRect{2, 0, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRect r{};
        if (c.style == dsNone)
            o->GetFloatingBorderRect(c.bar, r);
        else
            o->GetDockedBorderRect(c.bar, c.style, r);
        EXPECT_TRUE(EqualRect(&r, &c.expected)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(StylePainters, Office11ExpandButtonShowsTheExpandBitmapCentred) {
    StyleFixture f(bmsOffice11);
    TBitmap* bitmap = Office11SubmenuExpandBitmap();
    ASSERT_NE(nullptr, bitmap);
    ASSERT_FALSE(bitmap->Empty());
    // A collapsed menu's mark: the bitmap's height with a pixel above and
    // below (the menu tests check that a menu's mark has it).
    const int W = 60, H = bitmap->Height() + 2;
    TDib dib(W, H);
    FillDib(dib, RGB(255, 0, 255));
    f.Painter()->SubMenuDrawMoreButtonArrows(nullptr, dib.DC(), TRect{0, 0, W, H}, false);
    const int side = H - 2;
    const int left = (W - side) / 2 + (side - bitmap->Width()) / 2;
    const int top = 1 + (side - bitmap->Height()) / 2;
    int drawn = 0, outside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (Is(dib.At(x, y), RGB(255, 0, 255))) continue;
            ++drawn;
            if (x < left || x >= left + bitmap->Width() || y < top || y >= top + bitmap->Height()) ++outside;
        }
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(0, outside);
}

// Flat: the detach caption's grip is 33 pixels wide, lines on every second
// row in button shadow starting with the first row inside the caption.
TEST(StylePainters, FlatDetachCaptionGripIs33PixelsWide) {
    StyleFixture f(bmsFlat);
    constexpr int W = 101, H = 9;
    TDib dib(W, H);
    FillDib(dib, RGB(255, 0, 255));
    f.Painter()->SubMenuDrawDetachCaption(nullptr, dib.DC(), TRect{0, 0, W, H});
    const auto shadowRun = [&](int y) {
        int n = 0;
        for (int x = 0; x < W; ++x) n += Is(dib.At(x, y), GetSysColor(COLOR_BTNSHADOW)) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(33, shadowRun(1));
    EXPECT_EQ(0, shadowRun(2));
    EXPECT_EQ(33, shadowRun(3));
    EXPECT_TRUE(Is(dib.At(0, 0), BrushColor(TdxBarFlatPainter::FlatBackgroundBrush())));
    EXPECT_TRUE(Is(dib.At((W - 33) / 2, 1), GetSysColor(COLOR_BTNSHADOW)));
}

TEST(StylePainters, FlatSelectionFrameAndMenuSeparatorLine) {
    StyleFixture f(bmsFlat);
    TDib dib(20, 10);
    FillDib(dib, RGB(255, 0, 255));
    f.Painter()->DrawSelectionFrame(dib.DC(), TRect{0, 0, 20, 10});
    EXPECT_TRUE(Is(dib.At(0, 0), GetSysColor(COLOR_HIGHLIGHT)));
    EXPECT_TRUE(Is(dib.At(5, 5), RGB(255, 0, 255)));
    TcxPaintCanvas* canvas = cxPaintCanvas();
    canvas->BeginPaintDC(dib.DC());
    f.Painter()->DrawMenuSeparatorLine(canvas, TRect{2, 5, 18, 6});
    canvas->EndPaint();
    EXPECT_TRUE(Is(dib.At(10, 5), GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_TRUE(Is(dib.At(10, 6), RGB(255, 0, 255)));
}

// The two shadow answers of every painter for every kind of window, with
// the system drop-shadow setting on: a flat-looking painter (flat, XP)
// shadows every window that is not docked, Office11 only menus, the classic
// ones none; the shadow joins the opener only for a shadowed window with no
// parent bar window or a docked one. With the setting off nothing joins,
// whatever the painter would shadow. Each window asks its own painter, the
// one under test.
TEST(StylePainters, ShadowAnswersByPainterAndWindowState) {
    enum { Floating, Docked, MenuAlone, MenuOfDocked, MenuOfFloating, StateCount };
    static const char* const stateNames[StateCount] = {"floating toolbar", "docked toolbar", "menu without parent",
                                                       "menu of a docked toolbar", "menu of a floating toolbar"};
    TdxBarPainter base;
    TdxBarStandardPainter standard;
    TdxBarEnhancedPainter enhanced;
    TdxBarFlatPainter flat;
    TdxBarXPPainter xp;
    TdxBarOffice11Painter office11;
    // Per state: has a shadow, joins its opener.
    const struct {
        const char* name;
        TdxBarPainter* painter;
        bool has[StateCount];
        bool joins[StateCount];
    } cases[] = {
        {"base", &base, {false, false, false, false, false}, {false, false, false, false, false}},
        {"standard", &standard, {false, false, false, false, false}, {false, false, false, false, false}},
        {"enhanced", &enhanced, {false, false, false, false, false}, {false, false, false, false, false}},
        {"flat", &flat, {true, false, true, true, true}, {true, false, true, true, false}},
        {"XP", &xp, {true, false, true, true, true}, {true, false, true, true, false}},
        {"Office11", &office11, {false, false, true, true, true}, {false, false, true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StyleFixture f(bmsFlat);
        TObjectPtr<TTestBar> floating(f.NewBar(false));
        TObjectPtr<TTestBar> docked(f.NewBar(false));
        docked->SetDockingStyle(dsTop);
        TdxBarSubMenuControl* alone = f.NewMenu();
        TdxBarSubMenuControl* ofDocked = f.NewMenu();
        TdxBarSubMenuControl* ofFloating = f.NewMenu();
        ofDocked->SetParentBar(docked.get());
        ofFloating->SetParentBar(floating.get());
        TCustomdxBarControl* const windows[StateCount] = {floating.get(), docked.get(), alone, ofDocked, ofFloating};
        for (TCustomdxBarControl* window : windows) window->SetOwnPainter(c.painter);
        for (const bool on : {true, false}) {
            testsupport::TDropShadows setting(on);
            ASSERT_EQ(on, TdxCustomShadowWindow::IsSystemDropShadowOn());
            for (int state = 0; state < StateCount; ++state) {
                SCOPED_TRACE(stateNames[state]);
                SCOPED_TRACE(on ? "setting on" : "setting off");
                EXPECT_EQ(c.has[state], c.painter->BarHasShadow(windows[state]));
                EXPECT_EQ(on && c.joins[state], c.painter->BarShadowJoinsOwner(windows[state]));
            }
        }
        for (TdxBarSubMenuControl* menu : {ofFloating, ofDocked, alone}) menu->CloseUp(dxBarCloseUpWithoutChoice);
        for (TCustomdxBarControl* window : windows) window->SetOwnPainter(nullptr);
    }
}

TEST(StylePainters, PaintingMenusInBothStylesLeavesNoGdiObjects) {
    for (const TdxBarManagerStyle style : {bmsFlat, bmsOffice11}) {
        SCOPED_TRACE(style);
        StyleFixture f(style);
        TdxBarSubMenuControl* menu = f.NewMenu();
        RECT window{};
        GetWindowRect(menu->Handle(), &window);
        TDib dib(window.right - window.left, window.bottom - window.top);
        const int left = testsupport::HandlesLeftBy([&] {
            SendMessageW(menu->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_NONCLIENT | PRF_CLIENT);
            f.Painter()->SubMenuDrawDetachCaption(menu, dib.DC(), TRect{0, 0, 60, 9});
            f.Painter()->SubMenuDrawMoreButtonArrows(menu, dib.DC(), TRect{0, 0, 60, 20}, true);
        });
        EXPECT_EQ(0, left);
        menu->CloseUp(dxBarCloseUpWithoutChoice);
    }
}

}  // namespace itemcontrol_test

namespace itemcontrol_test {

// A disabled toolbar glyph is drawn faded (the image over its background,
// pale) where the painter's faded-disabled answer for the bar window says
// so: the manager's MakeDisabledImagesFaded for the base rule, always for
// Office11; else in the disabled look. Each case is checked against the
// same image drawn directly in the look the answer names.
TEST(StylePainters, DisabledGlyphsAreFadedWhereThePainterOrTheManagerSaysSo) {
    struct Case {
        TdxBarManagerStyle style;
        bool option;
        bool faded;
    };
    const Case cases[] = {
        {bmsStandard, false, false}, {bmsStandard, true, true}, {bmsFlat, false, false},
        {bmsFlat, true, true},       {bmsOffice11, false, true}, {bmsOffice11, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " option " << c.option);
        StyleFixture f(c.style);
        TdxBarImageOptions* options = f.manager->ImageOptions();
        options->SetImageList(TdxBarImageOptions::ilImages, NewImages(f.form.get(), 16, 1));
        options->SetMakeDisabledImagesFaded(c.option);
        TObjectPtr<TTestBar> bar(f.NewBar(false));
        auto* item = f.NewItem<TStyleButton>(L"Play");
        item->SetImageIndex(0);
        item->SetEnabled(false);
        TdxBarItemControl* control = f.Show(bar.get(), item);
        TdxBarPainter* painter = control->GetPainter();
        EXPECT_EQ(c.faded, painter->UsesFadedDisabledImages(bar.get()));
        auto* params = static_cast<TdxBarButtonLikeControlDrawParams*>(control->DrawParams());
        params->DownLook = false;
        params->SelectedLook = false;
        params->LayoutKind = dxBarPaintTypeToolbar;
        const TRect area{0, 0, 24, 24};
        const TRect image{4, 4, 20, 20};
        TDib drawn(24, 24);
        FillDib(drawn, RGB(255, 255, 255));
        painter->DrawGlyph(control, drawn.DC(), area, image, false, nullptr, options->Images(), 0, params);
        // The same image in both looks, over the background the painter left
        // around it.
        const testsupport::TRgb around = drawn.At(2, 2);
        int distances[2] = {};
        for (const bool fade : {false, true}) {
            TDib reference(24, 24);
            FillDib(reference, RGB(around.r, around.g, around.b));
            TdxBarGlyphState state;
            state.Enabled = false;
            state.FadeDisabled = fade;
            dxBarDrawGlyph(reference.DC(), nullptr, area, image, nullptr, options->Images(), 0, clNone, state, false,
                           false);
            const testsupport::TRgb a = drawn.At(12, 12), b = reference.At(12, 12);
            distances[fade] = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        }
        const int closest = distances[1] < distances[0] ? 1 : 0;
        EXPECT_EQ(c.faded ? 1 : 0, closest) << "distance to the disabled look " << distances[0]
                                            << ", to the faded look " << distances[1];
    }
}

// A lowered button keeps its sunken frame round its rectangle, the button
// drawn inside it: the classic sunken edge (shadow at the top left,
// highlight at the bottom right) with the base painter's rule, a frame of
// button shadow in the flat and Office11 styles.
TEST(StylePainters, ALoweredButtonIsDrawnInsideItsSunkenFrame) {
    const struct {
        TdxBarManagerStyle style;
        int bottomRight;
    } cases[] = {{bmsStandard, COLOR_BTNHIGHLIGHT}, {bmsFlat, COLOR_BTNSHADOW}, {bmsOffice11, COLOR_BTNSHADOW}};
    const COLORREF paper = RGB(255, 0, 255);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        StyleFixture f(c.style);
        TObjectPtr<TTestBar> bar(f.NewBar(false));
        auto* item = f.NewItem<TdxBarButton>(L"Loop");
        item->SetLowered(true);
        TdxBarItemControl* control = f.Show(bar.get(), item, ivlSmallIconWithText);
        const TRect r{0, 0, 48, 22};
        TDib dib(r.right, r.bottom);
        FillDib(dib, paper);
        PaintInto(control, dib, r, dxBarPaintTypeToolbar);
        ASSERT_TRUE(static_cast<TdxBarButtonLikeControlDrawParams*>(control->DrawParams())->LoweredFrame);
        const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
        const COLORREF farSide = GetSysColor(c.bottomRight);
        for (const POINT p : {POINT{0, r.bottom / 2}, POINT{r.right / 2, 0}})
            EXPECT_TRUE(Is(dib.At(p.x, p.y), shadow)) << "at (" << p.x << ", " << p.y << ")";
        for (const POINT p : {POINT{r.right - 1, r.bottom / 2}, POINT{r.right / 2, r.bottom - 1}})
            EXPECT_TRUE(Is(dib.At(p.x, p.y), farSide)) << "at (" << p.x << ", " << p.y << ")";
        // The button's own background lies inside the frame.
        EXPECT_FALSE(Is(dib.At(2, r.bottom / 2), paper)) << "the button was drawn inside the frame";
    }
}

}  // namespace itemcontrol_test
