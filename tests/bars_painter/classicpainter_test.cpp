// The standard, enhanced and XP bar painters: the manager's choice of them,
// their measures read through the operations that carry them, the theme
// values checked through what they drive, their drawing of docked toolbar
// borders, menu rows and recent groups, check marks, dock sites, glyph
// frames, date-navigator buttons and edits, the fading of the XP painter,
// and the handles left after drawing. Expected colours come from
// GetSysColor and from the theme at run time; theme parts are seen through
// the recording pass-through of the visual-styles entries.
#include "../support/itemfixture.h"

#include "../support/barsenvironment.h"
#include "../support/dibprobe.h"
#include "../support/handlescheck.h"
#include "../support/runlook.h"
#include "../support/themerecorder.h"

#include "platform/graphics/systemfacts.h"
#include "ui/bars/core/dxBarDrawing.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/painters/dxBarFlatPainter.h"
#include "ui/bars/painters/dxBarOffice11Painter.h"
#include "ui/bars/painters/dxBarStandardPainter.h"
#include "ui/bars/painters/dxBarXPPainter.h"
#include "ui/bars/manager/windows/dxBarButtonControls.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/bars/manager/windows/dxBarInternalMenus.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/foundation/controls/dxFading.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/graphics/dxGDIPlusAPI.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/graphics/dxThemeManager.h"
#include "ui/foundation/graphics/dxUxTheme.h"

#include <gtest/gtest.h>

#include <vssym32.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

static const bool barsStarted = testsupport::AddBarsEnvironment();

namespace itemcontrol_test {

namespace {

using testsupport::Is;
using testsupport::TDib;

void FillDib(const TDib& dib, COLORREF color) {
    const TBrushHandle brush(CreateSolidBrush(color));
    const RECT all{0, 0, dib.Width(), dib.Height()};
    FillRect(dib.DC(), &all, brush.Get());
}

COLORREF Sys(int index) { return GetSysColor(index); }

// A part's true size as the theme gives it; 0 x 0 without the class.
SIZE TrueSize(const wchar_t* themeClass, int part, int state) {
    SIZE size{};
    if (HTHEME theme = dxUxTheme::OpenThemeData(nullptr, themeClass)) {
        dxUxTheme::GetThemePartSize(theme, nullptr, part, state, nullptr, TS_TRUE, &size);
        dxUxTheme::CloseThemeData(theme);
    }
    return size;
}

// A control that stands on the main menu bar when the test says so.
class TMenuBarControl : public TdxBarButtonLikeControl {
    AE_CLASS(TMenuBarControl, TdxBarButtonLikeControl)
    AE_CONSTRUCTORS(TMenuBarControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TMenuBarControl(TdxBarItemLink* link) : TdxBarButtonLikeControl(link) {}
    static inline bool onMainMenuBar = false;
    bool IsInMainMenuBar() override { return onMainMenuBar; }
    TClass GetDrawParamsClass() override { return TdxBarButtonLikeControlDrawParams::StaticClass(); }
};

class TMenuBarButton : public TdxBarButton {
    AE_CLASS(TMenuBarButton, TdxBarButton)
public:
    explicit TMenuBarButton(TComponent* owner) : TdxBarButton(owner) {}
};

struct ClassicFixture : Fixture {
    explicit ClassicFixture(TdxBarManagerStyle style) {
        dxBarRegisterItem(TMenuBarButton::StaticClass(), TMenuBarControl::StaticClass(), false);
        dxBarRegisterItem(TEditLikeItem::StaticClass(), TEditLikeControl::StaticClass(), false);
        form->SetBounds(0, 0, 800, 400);
        form->HandleNeeded();
        manager->SetMenuAnimations(maNone);
        manager->SetStyle(style);
    }
    ~ClassicFixture() {
        dxBarUnregisterItem(TEditLikeItem::StaticClass());
        dxBarUnregisterItem(TMenuBarButton::StaticClass());
        TMenuBarControl::onMainMenuBar = false;
    }
    TdxBarPainter* Painter() const { return manager->DefaultPainter(); }
    // A docked toolbar of one button in row of the site of style.
    TdxBarControl* DockedBar(TdxBarDockingStyle style, int row, TdxBarBorderStyle border = bbsSingle) {
        TdxBar* bar = manager->Bars()->AddBar();
        bar->ItemLinks()->AddItem(NewItem<TdxBarButton>(L"Open"));
        bar->SetBorderStyle(border);
        bar->SetDockingStyle(style);
        bar->SetRow(row);
        bar->SetVisible(true);
        return dxBarToolbarWindow(bar);
    }
    // A floating toolbar of one button.
    TdxBarControl* FloatingBar() {
        TdxBar* bar = manager->Bars()->AddBar();
        bar->ItemLinks()->AddItem(NewItem<TdxBarButton>(L"Open"));
        bar->SetDockingStyle(dsNone);
        bar->SetFloatLeft(300);
        bar->SetFloatTop(200);
        bar->SetVisible(true);
        return dxBarToolbarWindow(bar);
    }
};

// A bar of the fixture's own (a menu when menu), laid out with one item of
// class T captioned caption, and that item's control. The bar goes before
// the fixture unregisters its item classes.
template <class T>
struct OneControlFixture : ClassicFixture {
    OneControlFixture(TdxBarManagerStyle style, const std::wstring& caption, bool menu = false)
        : ClassicFixture(style), bar(NewBar(menu)), control(Show(bar.get(), NewItem<T>(caption))) {
        bar->Layout();
    }
    TObjectPtr<TTestBar> bar;
    TdxBarItemControl* control;
};

// Whether this run has visual styles (the program runs once with them and
// once in the classic look); a case that sets the fact itself reads it
// before.
bool ThemesHere() { return AreThemesUsable(); }

}  // namespace

TEST(ClassicPainters, TheRunHasTheLookItWasStartedIn) { testsupport::ExpectTheLookThisRunWasStartedIn(); }

// ---------------------------------------------------------------------------
// Choice and measures
// ---------------------------------------------------------------------------

// In the classic look the XP style is the enhanced painter from the start.
TEST(ClassicPainters, TheManagerMakesTheStandardEnhancedOrXPPainterAndXPFallsBackWithoutVisualStyles) {
    const bool themes = ThemesHere();
    ClassicFixture f(bmsStandard);
    EXPECT_EQ(f.Painter()->ClassType(), TdxBarStandardPainter::StaticClass());
    f.manager->SetStyle(bmsEnhanced);
    EXPECT_EQ(f.Painter()->ClassType(), TdxBarEnhancedPainter::StaticClass());
    f.manager->SetStyle(bmsXP);
    EXPECT_EQ(f.Painter()->ClassType(), themes ? TdxBarXPPainter::StaticClass() : TdxBarEnhancedPainter::StaticClass());
    EXPECT_EQ(f.Painter()->SupportsFading(), themes);
    {
        TSystemFactsScope facts;
        facts.SetThemesEnabled(false);
        f.manager->SetStyle(bmsOffice11);
        f.manager->SetStyle(bmsXP);
        EXPECT_EQ(f.Painter()->ClassType(), TdxBarEnhancedPainter::StaticClass());
        EXPECT_FALSE(f.Painter()->SupportsFading());
    }
}

// Each answer read through the operation that carries it.
TEST(ClassicPainters, MeasuresAndAnswersReadThroughTheirOperations) {
    TdxBarStandardPainter standard;
    TdxBarEnhancedPainter enhanced;
    const struct {
        const char* what;
        int standard, enhanced;
        int (*read)(TdxBarPainter&);
    } cases[] = {
        {"docked border reserve (two 3-pixel grips and a 2-pixel border)", 9, 6,
         [](TdxBarPainter& p) { return p.GetDragEdgeSizeFor(nullptr); }},
        {"border width", 2, 1, [](TdxBarPainter& p) { return p.GetBarBorderExtra(); }},
        {"menu group indent", 2, 12, [](TdxBarPainter& p) { return p.SubMenuGetSeparatorIndent(); }},
        {"quick customizing", 0, 1, [](TdxBarPainter& p) { return int(p.BarShowsMarkArrow()); }},
        {"modern style", 0, 0, [](TdxBarPainter& p) { return int(p.BarHotTracksCaptionButtons()); }},
        {"system close button (HTCLOSE)", 1, 1, [](TdxBarPainter& p) { return int(p.BarCaptionHitTestsAsClient()); }},
        {"embossed disabled glyphs", 1, 1, [](TdxBarPainter& p) { return int(p.IsStandardLook()); }},
        {"sub-menu offset", 2, 2, [](TdxBarPainter& p) { return p.GetBarRowIndent(); }},
        {"menu border spacing", 2, 2, [](TdxBarPainter& p) { return p.SubMenuGetBorderWidth(); }},
        {"menu shadow band", 1, 1, [](TdxBarPainter& p) { return int(p.SubMenuReservesRecentBoundary()); }},
        {"progress frame", 1, 1, [](TdxBarPainter& p) { return int(p.ProgressDrawsThemed()); }},
        {"split arrow offset", 1, 1, [](TdxBarPainter& p) { return p.GetDropDownExtraSize(nullptr); }},
        {"floating side, top, bottom margins", 421, 421,
         [](TdxBarPainter& p) {
             return p.GetFloatingSideBorder() * 100 + p.GetFloatingTopBorder() * 10 + p.GetFloatingBottomBorder();
         }},
        {"low mark", 0, 0, [](TdxBarPainter& p) { return p.MarkChevronShift(nullptr, TRect{0, 0, 11, 12}); }},
        {"own background", 0, 0, [](TdxBarPainter& p) { return int(p.DrawsOwnBackground()); }},
        {"thick floating border", 1, 1, [](TdxBarPainter& p) { return int(p.BarHookUnused()); }},
        {"edit text padding top, bottom", 2, 2,
         [](TdxBarPainter& p) {
             int top = -1, bottom = -1;
             p.GetEditTextVertPadding(top, bottom);
             return top * 10 + bottom;
         }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.read(standard), c.standard) << "standard: " << c.what;
        EXPECT_EQ(c.read(enhanced), c.enhanced) << "enhanced: " << c.what;
    }
    EXPECT_FALSE(TdxBarFlatPainter().BarHookUnused()) << "only the classic look has the thick floating border";
    EXPECT_EQ(standard.GetLookAndFeelPainter()->StyleId(), lfsFlat);
    EXPECT_EQ(enhanced.GetLookAndFeelPainter()->StyleId(), lfsFlat);
}

// The measured theme values, checked through what they drive against the
// sizes the test measures itself.
TEST(ClassicPainters, TheXPPainterMeasuresTheThemeOnceAndDrivesItsSizesWithIt) {
    AE_NEEDS_VISUAL_STYLES();
    TdxBarXPPainter xp;
    const SIZE grip = TrueSize(L"Rebar", RP_GRIPPER, 1);
    const SIZE close = TrueSize(L"Window", WP_SMALLCLOSEBUTTON, 1);
    EXPECT_EQ(xp.GetDragEdgeSizeFor(nullptr), grip.cx + 2) << "grip + border 0 + 2";
    EXPECT_EQ(xp.GetBarBorderSize(), grip.cx);
    TSize caption{};
    xp.GetCaptionButtonSize(caption);
    EXPECT_EQ(caption.cx, close.cx);
    EXPECT_EQ(caption.cy, close.cy);
    EXPECT_TRUE(xp.UsesThemedBackground());
    EXPECT_TRUE(xp.DrawsOwnBackground());
    EXPECT_EQ(xp.GetMenuBrush(), dxBarHalftoneBrush());
    EXPECT_TRUE(xp.UsesOpaqueFadeImages());
    EXPECT_EQ(xp.GetLookAndFeelPainter()->StyleId(), lfsNative);
    // The menu separator is the height of the toolbar's vertical separator
    // at its true size, read here from the theme.
    const SIZE menuSeparator = TrueSize(L"Toolbar", TP_SEPARATORVERT, 1);
    EXPECT_EQ(xp.SubMenuGetSeparatorHeight(), menuSeparator.cy) << "the theme's menu separator";
    EXPECT_EQ(xp.GetSeparatorLineWidth(), menuSeparator.cy);
    EXPECT_EQ(xp.GetSeparatorLineHeight(), menuSeparator.cy);
    // Recorded for the report: the values measured on this machine's theme.
    const TdxBarXPPainter::TMetrics& m = TdxBarXPPainter::Metrics();
    RecordProperty("grip", m.GripSize);
    RecordProperty("captionButton", std::to_string(m.CaptionButtonSize.cx) + "x" + std::to_string(m.CaptionButtonSize.cy));
    RecordProperty("separator", m.SeparatorWidth);
    RecordProperty("buttonMargin", m.ButtonMargin);
    RecordProperty("comboArrow", m.ComboArrowWidth);
    RecordProperty("progressHeight", m.ProgressHeight);
    RecordProperty("menuSeparator", m.MenuSeparatorHeight);
    RecordProperty("editBorders", std::to_string(m.EditBorderOffsets.left) + "," + std::to_string(m.EditBorderOffsets.top) +
                                      "," + std::to_string(m.EditBorderOffsets.right) + "," +
                                      std::to_string(m.EditBorderOffsets.bottom));
}

// In the classic look the XP style's enhanced painter has none either.
TEST(ClassicPainters, ADockSiteHasACustomBackgroundWithTheXPPainterOnly) {
    const bool themes = ThemesHere();
    ClassicFixture f(bmsXP);
    TdxDockControl* top = f.manager->Bars()->GetDockControl(dsTop);
    EXPECT_EQ(top->HasCustomBackground(), themes);
    f.manager->SetStyle(bmsStandard);
    EXPECT_FALSE(top->HasCustomBackground());
}

// A down glyph moves by the down shift and a pressed one (the mouse button
// held on it) by the pressed shift, as the caption moves; a glyph that is
// only hot stays in place. The XP painter never moves a glyph twice.
TEST(ClassicPainters, ADownAndPressedButtonMovesItsGlyphByOnePixelOnlyWithTheXPPainter) {
    const struct {
        bool down, pressed, selected;
        int xp, standard;
    } cases[] = {{true, false, false, 1, 1},
                 {false, true, false, 1, 1},
                 {true, true, false, 1, 2},
                 {false, false, true, 0, 0},
                 {true, false, true, 1, 1},
                 {true, true, true, 1, 2}};
    ClassicFixture f(bmsEnhanced);
    TObjectPtr<TTestBar> bar(f.NewBar(false));
    auto* item = f.NewItem<TdxBarButton>(L"Open");
    item->SetGlyph(Square(16).get());
    item->SetButtonStyle(bsChecked);
    TdxBarItemControl* control = f.Show(bar.get(), item, ivlSmallIcon);
    bar->Layout();
    TObjectPtr<TdxBarXPPainter> xp(new TdxBarXPPainter());
    TObjectPtr<TdxBarStandardPainter> standard(new TdxBarStandardPainter());
    TDib dib(200, 60);
    // The image's top-left corner as the painter draws the glyph area of the
    // button in that state.
    auto imageAt = [&](TdxBarPainter* painter, bool down, bool pressed, bool selected) {
        bar->SetOwnPainter(painter);
        control->UpdateCalculations();
        auto* params = static_cast<TdxBarButtonLikeControlDrawParams*>(control->DrawParams());
        params->LayoutKind = dxBarPaintTypeToolbar;
        params->DownLook = down;
        params->PressedLook = pressed;
        params->SelectedLook = selected;
        const TRect r = control->GetItemRect();
        TRect image{};
        painter->DrawGlyphArea(control, dib.DC(), r, r, image, params);
        return TPoint{image.left, image.top};
    };
    for (const auto& c : cases) {
        for (TdxBarPainter* painter : {static_cast<TdxBarPainter*>(xp.get()), static_cast<TdxBarPainter*>(standard.get())}) {
            const TPoint still = imageAt(painter, false, false, false);
            const TPoint moved = imageAt(painter, c.down, c.pressed, c.selected);
            const int expected = painter == xp.get() ? c.xp : c.standard;
            EXPECT_EQ(moved.x - still.x, expected) << painter->ClassName() << " down " << c.down << " pressed "
                                                   << c.pressed << " selected " << c.selected;
            EXPECT_EQ(moved.y - still.y, expected);
        }
    }
    bar->SetOwnPainter(nullptr);
}

// ---------------------------------------------------------------------------
// Docked toolbars
// ---------------------------------------------------------------------------

// Drawn into a bitmap through the painter, then the rest of the bitmap is
// filled: the grips stay, since they are kept out of the clip region.
TEST(ClassicPainters, TheDockedBorderHasARaisedEdgeAndTwoGripsOrOneGripWithTheEnhancedPainter) {
    ClassicFixture f(bmsStandard);
    TdxBarControl* bar = f.DockedBar(dsTop, 0);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->CanDock());
    TdxBarStandardPainter standard;
    TdxBarEnhancedPainter enhanced;
    const TRect r{0, 0, 60, 26};
    const COLORREF red = RGB(255, 0, 0);
    const COLORREF light = Sys(COLOR_BTNHIGHLIGHT), dark = Sys(COLOR_BTNSHADOW), face = Sys(COLOR_BTNFACE);
    const struct {
        TdxBarPainter* painter;
        int x, y;
        COLORREF expected;
        const char* what;
    } cases[] = {
        {&standard, 0, 10, light, "outer edge, left"},
        {&standard, 59, 10, dark, "outer edge, right"},
        {&standard, 4, 10, light, "first grip's leading side"},
        {&standard, 5, 10, face, "first grip's inside"},
        {&standard, 6, 10, dark, "first grip's trailing side"},
        {&standard, 4, 23, light, "first grip's highlight pixel"},
        {&standard, 7, 10, light, "second grip's leading side"},
        {&standard, 9, 10, dark, "second grip's trailing side"},
        {&standard, 10, 10, red, "the client after the grips"},
        {&enhanced, 3, 10, light, "the one grip's leading side"},
        {&enhanced, 5, 10, dark, "the one grip's trailing side"},
        {&enhanced, 3, 2, red, "the grip is a pixel short across the bar"},
        {&enhanced, 6, 10, red, "the client after the grip"},
    };
    for (const auto& c : cases) {
        TDib dib(r.right, r.bottom);
        FillDib(dib, red);
        const int saved = SaveDC(dib.DC());
        c.painter->BarDrawDockedBorder(bar, dib.DC(), r, nullptr);
        // The later background fill, inside the raised edge.
        const TBrushHandle brush(CreateSolidBrush(red));
        const RECT inside{1, 1, r.right - 1, r.bottom - 1};
        FillRect(dib.DC(), &inside, brush.Get());
        RestoreDC(dib.DC(), saved);
        EXPECT_TRUE(Is(dib.At(c.x, c.y), c.expected)) << c.painter->ClassName() << ": " << c.what;
    }
}

// The close button of a floating toolbar follows the window's close-button
// state: the system button pushed only while pressed with the standard and
// enhanced painters, the themed states normal, hot and pushed with XP.
TEST(ClassicPainters, TheFloatingCloseButtonIsDrawnInTheWindowsCloseButtonState) {
    ClassicFixture f(bmsStandard);
    TdxBarControl* bar = f.FloatingBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(bar->IsDocked());
    TdxBarStandardPainter standard;
    TdxBarEnhancedPainter enhanced;
    const TRect r{0, 0, 18, 16};
    const RECT inner{1, 1, 17, 15};
    // The system's close button alone, in the inner rectangle.
    const auto reference = [&](bool pushed) {
        auto dib = std::make_unique<TDib>(r.right, r.bottom);
        FillDib(*dib, RGB(255, 0, 0));
        RECT button = inner;
        DrawFrameControl(dib->DC(), &button, DFC_CAPTION, DFCS_CAPTIONCLOSE | (pushed ? DFCS_PUSHED : 0));
        return dib;
    };
    const auto sameInside = [&](const TDib& a, const TDib& b) {
        for (int y = inner.top; y < inner.bottom; ++y)
            for (int x = inner.left; x < inner.right; ++x)
                if (!testsupport::Near(a.At(x, y), b.At(x, y), 0)) return false;
        return true;
    };
    const auto normal = reference(false), pushed = reference(true);
    ASSERT_FALSE(sameInside(*normal, *pushed)) << "the pushed system button must look different here";
    for (TdxBarPainter* painter : {static_cast<TdxBarPainter*>(&standard), static_cast<TdxBarPainter*>(&enhanced)}) {
        for (const int state : {0, 1, 2}) {
            bar->SetCloseButtonState(state);
            TDib dib(r.right, r.bottom);
            FillDib(dib, RGB(255, 0, 0));
            painter->BarDrawCaptionButtons(bar, dib.DC(), r);
            EXPECT_TRUE(sameInside(dib, state == 2 ? *pushed : *normal))
                << painter->ClassName() << ", state " << state;
        }
    }
    if (!ThemesHere()) return;
    TdxBarXPPainter xp;
    for (const int state : {0, 1, 2}) {
        bar->SetCloseButtonState(state);
        TDib dib(r.right, r.bottom);
        testsupport::TThemeRecorder recorder;
        xp.BarDrawCaptionButtons(bar, dib.DC(), r);
        const std::vector<testsupport::TThemeCall> draws = recorder.Draws();
        ASSERT_EQ(draws.size(), 1u) << "state " << state;
        EXPECT_EQ(draws[0].Part, WP_SMALLCLOSEBUTTON) << "state " << state;
        EXPECT_EQ(draws[0].State, state + 1) << "state " << state;
    }
    bar->SetCloseButtonState(0);
}

// The flat and Office11 close button of a floating toolbar follows the
// window's close-button state too: the cross turns from the caption text
// colour to button text once hot or pressed; the face is the caption
// colour, then (in a selection frame) the window's selected and
// pressed-selected brushes for the flat painter and the hot and the pressed
// colour for the Office11 painter.
TEST(ClassicPainters, TheFlatAndOffice11CloseButtonFollowTheWindowsCloseButtonState) {
    ClassicFixture f(bmsFlat);
    TdxBarControl* bar = f.FloatingBar();
    ASSERT_NE(bar, nullptr);
    // Wine's caption text is black like button text: the caption text is
    // made white so that the two cross colours differ.
    TSystemFactsScope facts;
    facts.SetSystemColor(COLOR_CAPTIONTEXT, RGB(255, 255, 255));
    ASSERT_NE(ColorToRGB(clCaptionText), ColorToRGB(clBtnText));
    TdxBarFlatPainter flat;
    TdxBarOffice11Painter office11;
    // The button inset by 3 and 4 is 10 wide: the cross starts at (3, 4).
    const TRect r{0, 0, 16, 20};
    const TPoint cross{3, 4}, face{2, 2};
    const COLORREF paper = RGB(255, 0, 255);
    const COLORREF office11Faces[3] = {ColorToRGB(office11.GetFloatingCaptionColor(bar, true)),
                                       ColorToRGB(Office11HotColor1()), ColorToRGB(Office11HotColor2())};
    // The flat face is the base one: the caption colour, then the window's
    // selected and pressed-selected brushes inside the selection frame.
    const auto brushColor = [](HBRUSH brush) {
        LOGBRUSH info{};
        GetObjectW(brush, sizeof(info), &info);
        return info.lbColor;
    };
    const COLORREF flatFaces[3] = {ColorToRGB(flat.GetFloatingCaptionColor(bar, f.manager->IsMainFormActive())),
                                   brushColor(bar->GetSelectedBrush()), brushColor(bar->GetDownedSelectedBrush())};
    for (const int state : {0, 1, 2}) {
        bar->SetCloseButtonState(state);
        const COLORREF glyph = ColorToRGB(state == 0 ? clCaptionText : clBtnText);
        for (TdxBarPainter* painter : {static_cast<TdxBarPainter*>(&flat), static_cast<TdxBarPainter*>(&office11)}) {
            TDib dib(r.right, r.bottom);
            FillDib(dib, paper);
            painter->BarDrawCaptionButtons(bar, dib.DC(), r);
            EXPECT_TRUE(Is(dib.At(cross.x, cross.y), glyph)) << painter->ClassName() << ", state " << state;
            const COLORREF expectedFace = painter == &flat ? flatFaces[state] : office11Faces[state];
            EXPECT_TRUE(Is(dib.At(face.x, face.y), expectedFace)) << painter->ClassName() << ", state " << state;
        }
    }
    bar->SetCloseButtonState(0);
}

// The XP painter frames a floating toolbar as the flat painter does: a line
// in the flat border colour, one in button highlight, then the window's
// brush up to the client area.
TEST(ClassicPainters, TheXPFloatingFrameIsTheFlatBorderThenHighlightThenBrush) {
    ClassicFixture f(bmsXP);
    TdxBarControl* bar = f.FloatingBar();
    ASSERT_NE(bar, nullptr);
    TdxBarXPPainter xp;
    LOGBRUSH border{};
    ASSERT_NE(GetObjectW(TdxBarFlatPainter::FlatBorderBrush(), sizeof border, &border), 0);
    const COLORREF green = RGB(0, 255, 0), red = RGB(255, 0, 0);
    const TBrushHandle brush(CreateSolidBrush(red));
    TDib dib(40, 30);
    FillDib(dib, green);
    xp.BarFrameFloatingWindow(bar, dib.DC(), TRect{0, 0, 40, 30}, TRect{4, 4, 36, 26}, brush.Get());
    const struct {
        int x, y;
        COLORREF expected;
        const char* what;
    } cases[] = {
        {0, 15, border.lbColor, "outer line, left"},
        {39, 15, border.lbColor, "outer line, right"},
        {20, 0, border.lbColor, "outer line, top"},
        {1, 15, Sys(COLOR_BTNHIGHLIGHT), "highlight line, left"},
        {20, 28, Sys(COLOR_BTNHIGHLIGHT), "highlight line, bottom"},
        {2, 15, red, "brush inside the highlight"},
        {3, 15, red, "brush up to the client"},
        {37, 15, red, "brush on the right"},
        {4, 15, green, "the client is left alone"},
        {20, 15, green, "the client's middle is left alone"},
    };
    for (const auto& c : cases) EXPECT_TRUE(Is(dib.At(c.x, c.y), c.expected)) << c.what;
}

// The XP dock site: rows edged by the rules of the leading bar and of the
// site's side, in the site's cache.
TEST(ClassicPainters, XPDockRowsGetHighlightAndShadowLinesByTheirPlaceAndLeadingBar) {
    AE_NEEDS_VISUAL_STYLES();
    const COLORREF light = Sys(COLOR_BTNHIGHLIGHT), dark = Sys(COLOR_BTNSHADOW);
    const struct {
        TdxBarDockingStyle style;
        int row;
        bool highlight, shadow;
        TdxBarBorderStyle border;
    } cases[] = {
        {dsTop, 0, false, true, bbsSingle},      // first row of a top site: no highlight
        {dsTop, 1, true, false, bbsSingle},      // last row of a top site: no shadow
        {dsBottom, 1, true, false, bbsSingle},   // last row of a bottom site: no shadow
        {dsRight, 1, true, false, bbsSingle},    // last row of a right site: no shadow
        {dsLeft, 0, false, true, bbsSingle},     // first row of a left site: no highlight
        {dsLeft, 1, true, true, bbsSingle},      // last row of a left site keeps its shadow
        {dsTop, 1, false, false, bbsNone},       // a row led by a bar without border: no lines
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " row " << c.row << " border " << c.border);
        ClassicFixture f(bmsXP);
        f.DockedBar(c.style, 0);
        f.DockedBar(c.style, 1, c.row == 1 ? c.border : bbsSingle);
        TdxDockControl* site = f.manager->Bars()->GetDockControl(c.style);
        site->UpdateDock();
        ASSERT_EQ(site->GetRowCount(), 2);
        site->ClearBackgroundCache();
        const TRect client = site->ClientRect();
        ASSERT_FALSE(IsRectEmpty(&client)) << client.right << "x" << client.bottom;
        TDib dib(client.right, client.bottom);
        site->GetPainter()->DockFillBackground(site, dib.DC(), client, client, client, nullptr, clBtnFace);
        TRect row{};
        site->GetRowRect(c.row, row);
        ASSERT_TRUE(row.left >= 0 && row.top >= 0 && row.right <= client.right && row.bottom <= client.bottom)
            << row.left << "," << row.top << "," << row.right << "," << row.bottom << " in " << client.right << "x"
            << client.bottom;
        const bool horizontal = site->IsHorizontal();
        const int mx = (row.left + row.right) / 2, my = (row.top + row.bottom) / 2;
        const TPoint lead = horizontal ? TPoint{mx, row.top} : TPoint{row.left, my};
        const TPoint trail = horizontal ? TPoint{mx, row.bottom - 1} : TPoint{row.right - 1, my};
        // Without its line a pixel shows the rebar background.
        TDib plain(client.right, client.bottom);
        FillDib(plain, Sys(COLOR_BTNFACE));
        if (HTHEME theme = OpenCachedTheme(totRebar)) dxUxTheme::DrawThemeBackground(theme, plain.DC(), 0, 1, &client, nullptr);
        const auto expected = [&](TPoint p, bool line, COLORREF colour) {
            const testsupport::TRgb background = plain.At(p.x, p.y);
            return line ? colour : RGB(background.r, background.g, background.b);
        };
        EXPECT_TRUE(Is(dib.At(lead.x, lead.y), expected(lead, c.highlight, light))) << "leading line";
        EXPECT_TRUE(Is(dib.At(trail.x, trail.y), expected(trail, c.shadow, dark))) << "trailing line";
    }
}

// ---------------------------------------------------------------------------
// Menus
// ---------------------------------------------------------------------------

// Rows of a menu keep the menu's own background, and a run of recent or
// non-recent rows is marked at its top: dark above a non-recent run, light
// above a recent one; non-recent rows stand in a band of the menu brush.
TEST(ClassicPainters, RecentGroupsAreMarkedByLinesAndNonRecentRowsAreFramedByTheBand) {
    ClassicFixture f(bmsStandard);
    TdxBarPainter* painter = f.Painter();
    auto* menu = TCustomdxBarControl::Make<TdxBarSubMenuControl>(f.manager);
    auto* links = new TdxBarInternalItemLinks(f.manager, menu);
    f.ownedLinks.emplace_back(links);
    for (const wchar_t* caption : {L"Cut", L"Copy", L"Paste"}) links->AddItem(f.NewItem(caption));
    menu->SetItemLinks(links);
    menu->SetBounds(200, 150, menu->Width(), menu->Height());
    menu->ShowWindowNoActivate();
    EXPECT_FALSE(painter->BarHotTracksCaptionButtons()) << "rows keep the menu window's own background";
    HBRUSH keep = reinterpret_cast<HBRUSH>(1);
    painter->SubMenuAdjustItemBrush(menu, keep);
    EXPECT_EQ(keep, reinterpret_cast<HBRUSH>(1));

    TdxBarItemControl* recent = links->GetItem(0)->Control();
    TdxBarItemControl* nonRecent = links->GetItem(1)->Control();
    ASSERT_TRUE(recent && nonRecent);
    const COLORREF red = RGB(255, 0, 0);
    const COLORREF light = Sys(COLOR_BTNHIGHLIGHT), dark = Sys(COLOR_BTNSHADOW);
    const TRect row{10, 20, 90, 40};
    const struct {
        bool nonRecentRow, startsGroup;
        int index;
        COLORREF line;       // at (50, row.top - 1)
        bool band;           // the band left of the row
    } cases[] = {
        {true, true, 1, dark, true},    // first non-recent row below a recent one
        {false, true, 2, light, false},  // a recent row after a non-recent one
        {true, false, 1, red, true},     // a non-recent row inside its run
        {false, false, 0, red, false},   // a recent row inside its run
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "non-recent " << c.nonRecentRow << " starts " << c.startsGroup);
        TdxBarItemControl* control = c.nonRecentRow ? nonRecent : recent;
        control->SetShownAsNonRecent(c.nonRecentRow);
        control->StartsRecentGroup = c.startsGroup;
        TDib dib(120, 60);
        FillDib(dib, red);
        painter->SubMenuDrawItemSelection(menu, control, dib.DC(), row, c.index);
        EXPECT_TRUE(Is(dib.At(50, row.top - 1), c.line));
        EXPECT_EQ(!Is(dib.At(row.left - 1, 30), red), c.band);
        EXPECT_EQ(!Is(dib.At(row.right + 1, 30), red), c.band);
    }
}

// The enabled check mark of the standard painter swaps black and white on
// a black button face (a high-contrast scheme).
TEST(ClassicPainters, TheEmbossedCheckMarkSwapsBlackAndWhiteOnABlackButtonFace) {
    for (const bool blackFace : {false, true}) {
        TSystemFactsScope facts;
        if (blackFace) facts.SetSystemColor(COLOR_BTNFACE, RGB(0, 0, 0));
        TDib dib(30, 30);
        FillDib(dib, RGB(255, 0, 0));
        TdxBarStandardPainter::DrawEmbossedCheck(dib.DC(), 5, 10, 1, true);
        // Stroke i passes (x + 3s, y + 4s + i): row 14 + i at column 8.
        EXPECT_TRUE(Is(dib.At(8, 14), RGB(0xC0, 0xC0, 0xC0))) << "silver first";
        EXPECT_TRUE(Is(dib.At(8, 15), blackFace ? RGB(255, 255, 255) : RGB(0, 0, 0)));
        EXPECT_TRUE(Is(dib.At(8, 17), blackFace ? RGB(0, 0, 0) : RGB(255, 255, 255)));
    }
    TDib disabled(30, 30);
    FillDib(disabled, RGB(255, 0, 0));
    TdxBarStandardPainter::DrawEmbossedCheck(disabled.DC(), 5, 10, 1, false);
    EXPECT_TRUE(Is(disabled.At(8, 14), RGB(255, 0, 0))) << "a disabled mark starts a pixel lower";
    EXPECT_TRUE(Is(disabled.At(8, 15), Sys(COLOR_BTNSHADOW)));
}

// ---------------------------------------------------------------------------
// XP items
// ---------------------------------------------------------------------------

TEST(ClassicPainters, TheMainMenuBarsSelectedSubItemIsFilledWithThePlainHighlight) {
    AE_NEEDS_VISUAL_STYLES();
    OneControlFixture<TMenuBarButton> f(bmsXP, L"File");
    TdxBarXPPainter xp;
    const TRect r{0, 0, 40, 22};
    for (const bool onMenuBar : {true, false}) {
        TMenuBarControl::onMainMenuBar = onMenuBar;
        EXPECT_EQ(xp.DrawsOpenSubItemHot(f.control), onMenuBar);
        TDib dib(40, 22);
        FillDib(dib, RGB(255, 0, 0));
        TdxBarXPPainter::TGlyphFrame frame;
        frame.Selected = true;
        frame.PaintType = dxBarPaintTypeToolbar;
        frame.Brush = f.bar->GetBackgroundBrush();
        testsupport::TThemeRecorder recorder;
        xp.DrawGlyphFrameIn(f.control, dib.DC(), r, frame);
        if (onMenuBar) {
            EXPECT_TRUE(Is(dib.At(0, 0), Sys(COLOR_HIGHLIGHT)));
            EXPECT_TRUE(Is(dib.At(39, 21), Sys(COLOR_HIGHLIGHT)));
            EXPECT_TRUE(recorder.Draws().empty());
        } else {
            ASSERT_EQ(recorder.Draws().size(), 1u);
            EXPECT_EQ(recorder.Draws()[0].Part, TP_BUTTON);
            EXPECT_EQ(recorder.Draws()[0].State, 2) << "hot";
        }
    }
}

TEST(ClassicPainters, ADateNavigatorButtonIsDrawnHotEvenWhenTheMouseIsElsewhere) {
    AE_NEEDS_VISUAL_STYLES();
    TdxBarXPPainter xp;
    TDib dib(80, 24);
    for (const bool pressed : {false, true}) {
        testsupport::TThemeRecorder recorder;
        xp.DrawDateNavigatorButton(nullptr, dib.DC(), TRect{0, 0, 80, 24}, L"Today", pressed);
        ASSERT_EQ(recorder.Draws().size(), 1u);
        EXPECT_EQ(recorder.Draws()[0].Part, TP_BUTTON);
        EXPECT_EQ(recorder.Draws()[0].State, pressed ? 3 : 2);
    }
}

// In a menu an edit gets the themed frame, unless its hook flag is set:
// then it stands on the plain background like an edit on a toolbar.
TEST(ClassicPainters, WithTheHookFlagSetAnEditInAMenuGetsThePlainBackgroundFrame) {
    AE_NEEDS_VISUAL_STYLES();
    OneControlFixture<TEditLikeItem> f(bmsXP, L"Find", true);
    TdxBarXPPainter xp;
    const struct {
        int paintType;
        bool hook;
        bool themed;
    } cases[] = {{dxBarPaintTypeMenu, false, true}, {dxBarPaintTypeMenu, true, false}, {dxBarPaintTypeToolbar, false, false}};
    for (const auto& c : cases) {
        f.control->CalcDrawParams(true);
        auto* params = static_cast<TdxBarEditLikeControlDrawParams*>(f.control->DrawParams());
        params->LayoutKind = c.paintType;
        params->ReservedHook = c.hook;
        params->EnabledLook = true;
        params->SelectedLook = false;
        TDib dib(100, 24);
        TcxPaintCanvas* canvas = cxPaintCanvas();
        canvas->BeginPaintDC(dib.DC());
        params->DrawCanvas = canvas;
        testsupport::TThemeRecorder recorder;
        TRect r{0, 0, 100, 24};
        xp.DrawEditFrame(params, r);
        canvas->EndPaint();
        params->DrawCanvas = f.bar->GetCanvas();
        const std::vector<testsupport::TThemeCall> draws = recorder.Draws();
        const bool themed = std::any_of(draws.begin(), draws.end(), [](const auto& d) { return d.Part == EP_EDITTEXT; });
        EXPECT_EQ(themed, c.themed) << "paint type " << c.paintType << " hook " << c.hook;
        EXPECT_LT(r.right - r.left, 100) << "the text part lies inside the frame";
    }
}

// The standard combo button draws its arrow pushed, one pixel right and down,
// while the drop-down is open, whether hot or not.
TEST(ClassicPainters, TheStandardComboArrowIsPushedWhileTheDropDownIsOpen) {
    OneControlFixture<TEditLikeItem> f(bmsStandard, L"Find");
    TdxBarStandardPainter standard;
    const TRect r{2, 2, 19, 22};
    const COLORREF arrow = Sys(COLOR_BTNTEXT);
    // The bounding box of the arrow's pixels.
    const auto arrowBox = [&](bool selected, bool open) {
        f.control->CalcDrawParams(true);
        TdxBarItemControlDrawParams* params = f.control->DrawParams();
        params->EnabledLook = true;
        params->SelectedLook = selected;
        params->DropDownOpen = open;
        params->LayoutKind = dxBarPaintTypeToolbar;
        TDib dib(24, 24);
        FillDib(dib, RGB(255, 0, 255));
        TcxPaintCanvas* canvas = cxPaintCanvas();
        canvas->BeginPaintDC(dib.DC());
        params->DrawCanvas = canvas;
        standard.DrawComboDropDownButton(params, r);
        canvas->EndPaint();
        params->DrawCanvas = f.bar->GetCanvas();
        TRect box{1000, 1000, -1, -1};
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x = r.left + 1; x < r.right - 1; ++x)
                if (Is(dib.At(x, y), arrow)) {
                    box.left = std::min<int>(box.left, x);
                    box.top = std::min<int>(box.top, y);
                    box.right = std::max<int>(box.right, x + 1);
                    box.bottom = std::max<int>(box.bottom, y + 1);
                }
        return box;
    };
    for (const bool selected : {true, false}) {
        const TRect closed = arrowBox(selected, false);
        const TRect open = arrowBox(selected, true);
        ASSERT_LT(closed.left, closed.right) << "an arrow is drawn, selected " << selected;
        EXPECT_EQ(open.left, closed.left + 1) << "selected " << selected;
        EXPECT_EQ(open.top, closed.top + 1) << "selected " << selected;
        EXPECT_EQ(RectWidth(open), RectWidth(closed)) << "selected " << selected;
        EXPECT_EQ(RectHeight(open), RectHeight(closed)) << "selected " << selected;
    }
}

// The XP painter's status-style bars: the background is the Status class
// background drawn once into the window's cache at its client size and
// copied from there; the size grip is the Status gripper, at its measured
// size.
TEST(ClassicPainters, TheXPPainterDrawsStatusBackgroundsAndSizeGripsWithTheStatusClass) {
    AE_NEEDS_VISUAL_STYLES();
    ClassicFixture f(bmsXP);
    TdxBarPainter* xp = f.Painter();
    ASSERT_EQ(xp->ClassType(), TdxBarXPPainter::StaticClass());
    const SIZE gripper = TrueSize(L"Status", SP_GRIPPER, 0);
    TSize grip{};
    xp->GetSizeGripSize(f.manager, grip);
    EXPECT_EQ(grip.cx, gripper.cx);
    EXPECT_EQ(grip.cy, gripper.cy);
    RecordProperty("StatusGripperSize", std::to_string(gripper.cx) + "x" + std::to_string(gripper.cy));

    TObjectPtr<TTestBar> bar(f.NewBar(false));
    {
        TDib dib(40, 40);
        testsupport::TThemeRecorder recorder;
        xp->DrawSizeGripGlyph(bar.get(), dib.DC(), TRect{10, 10, 30, 30}, bar->GetBackgroundBrush());
        const std::vector<testsupport::TThemeCall> draws = recorder.Draws();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].Part, SP_GRIPPER);
        EXPECT_EQ(draws[0].State, 0);
    }

    const TRect client = bar->ClientRect();
    ASSERT_GT(RectWidth(client), 60);
    ASSERT_GT(RectHeight(client), 40);
    // The Status background over the whole client area, as the reference.
    TDib reference(RectWidth(client), RectHeight(client));
    if (HTHEME theme = dxUxTheme::OpenThemeData(nullptr, L"Status")) {
        const RECT all{0, 0, RectWidth(client), RectHeight(client)};
        dxUxTheme::DrawThemeBackground(theme, reference.DC(), 0, 0, &all, nullptr);
        dxUxTheme::CloseThemeData(theme);
    }
    const TRect r{10, 10, 60, 40};
    const TRect whole{0, 0, bar->Width(), bar->Height()};
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first fill" : "second fill");
        TDib dib(RectWidth(client), RectHeight(client));
        FillDib(dib, RGB(255, 0, 255));
        testsupport::TThemeRecorder recorder;
        xp->BarFillThemedBackground(bar.get(), dib.DC(), r, r, whole, nullptr, clNone);
        const std::vector<testsupport::TThemeCall> draws = recorder.Draws();
        ASSERT_EQ(draws.size(), first ? 1u : 0u) << "drawn once, then copied from the cache";
        if (first) {
            EXPECT_EQ(draws[0].Part, 0);
            EXPECT_EQ(draws[0].State, 0);
            EXPECT_EQ(draws[0].Rect.right - draws[0].Rect.left, RectWidth(client));
            EXPECT_EQ(draws[0].Rect.bottom - draws[0].Rect.top, RectHeight(client));
        }
        for (const TPoint& p : {TPoint{r.left, r.top}, TPoint{r.right - 1, r.bottom - 1}, TPoint{30, 25}})
            EXPECT_TRUE(testsupport::Near(dib.At(p.x, p.y), reference.At(p.x, p.y), 0)) << p.x << "," << p.y;
        EXPECT_TRUE(Is(dib.At(r.right, r.bottom), RGB(255, 0, 255))) << "only r is filled";
    }
}

// The split button's arrow part and the combo's button as themed parts,
// their states as a table of the draw parameters.
TEST(ClassicPainters, XPArrowPartsAndComboButtonsTakeTheirThemedStatesFromTheDrawParameters) {
    AE_NEEDS_VISUAL_STYLES();
    OneControlFixture<TMenuBarButton> f(bmsXP, L"Open");
    TdxBarXPPainter xp;
    const struct {
        const char* what;
        bool enabled, usable, droppedDown, pressed, down, selected;
        int paintType;
        int arrowPart, arrowState, comboState;
    } cases[] = {
        {"normal", true, true, false, false, false, false, dxBarPaintTypeToolbar, TP_SPLITBUTTONDROPDOWN, 1, 1},
        {"hot", true, true, false, false, false, true, dxBarPaintTypeToolbar, TP_SPLITBUTTONDROPDOWN, 2, 2},
        {"pressed on a toolbar", true, true, false, true, false, true, dxBarPaintTypeToolbar, TP_SPLITBUTTONDROPDOWN, 3, 2},
        {"dropped down", true, true, true, false, false, true, dxBarPaintTypeToolbar, TP_SPLITBUTTONDROPDOWN, 3, 3},
        {"down on a toolbar", true, true, false, false, true, false, dxBarPaintTypeToolbar, TP_SPLITBUTTONDROPDOWN, 5, 1},
        {"down in a menu", true, true, false, false, true, false, dxBarPaintTypeMenu, TP_BUTTON, 1, 1},
        {"pressed in a menu", true, true, false, true, false, true, dxBarPaintTypeMenu, TP_BUTTON, 2, 2},
        {"drop-down not usable", true, false, false, false, false, true, dxBarPaintTypeToolbar, TP_SPLITBUTTONDROPDOWN, 4, 2},
        {"disabled", false, true, true, false, false, true, dxBarPaintTypeToolbar, TP_SPLITBUTTONDROPDOWN, 4, 4},
    };
    TDib dib(60, 30);
    const TRect r{20, 0, 32, 22};
    for (const auto& c : cases) {
        f.control->CalcDrawParams(true);
        auto* params = static_cast<TdxBarButtonLikeControlDrawParams*>(f.control->DrawParams());
        params->EnabledLook = c.enabled;
        params->DropDownUsable = c.usable;
        params->DropDownOpen = c.droppedDown;
        params->PressedLook = c.pressed;
        params->DownLook = c.down;
        params->SelectedLook = c.selected;
        params->LayoutKind = c.paintType;
        TcxPaintCanvas* canvas = cxPaintCanvas();
        canvas->BeginPaintDC(dib.DC());
        params->DrawCanvas = canvas;
        testsupport::TThemeRecorder recorder;
        xp.DrawButtonArrowFrame(params, r, f.bar->GetBackgroundBrush());
        xp.DrawComboDropDownButton(params, r);
        canvas->EndPaint();
        params->DrawCanvas = f.bar->GetCanvas();
        const std::vector<testsupport::TThemeCall> draws = recorder.Draws();
        ASSERT_EQ(draws.size(), 2u) << c.what;
        EXPECT_EQ(draws[0].Part, c.arrowPart) << c.what;
        EXPECT_EQ(draws[0].State, c.arrowState) << c.what;
        EXPECT_EQ(draws[1].Part, CP_DROPDOWNBUTTON) << c.what;
        EXPECT_EQ(draws[1].State, c.comboState) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Fading
// ---------------------------------------------------------------------------

// Entering a toolbar button fades it in and leaving fades it out, with
// opaque images, on the XP painter; the Office11 painter fades nothing, nor
// does the XP style in the classic look (the enhanced painter).
TEST(ClassicPainters, TheXPPainterFadesButtonsInAndOutWithOpaqueImagesAndTheOffice11PainterDoesNot) {
    if (!GdiPlusAvailable()) GTEST_SKIP() << "GDI+ is not available";
    const bool themes = ThemesHere();
    // The fader runs only with the menu animation on and more than 8 bits
    // per pixel; the test prefix has the animation off.
    TSystemFactsScope facts;
    facts.SetSystemParameter(SPI_GETMENUANIMATION, {1, 0, 0, 0});
    facts.SetScreenBitsPerPixel(32);
    for (const TdxBarManagerStyle style : {bmsXP, bmsOffice11}) {
        SCOPED_TRACE(style);
        ClassicFixture f(style);
        TObjectPtr<TTestBar> bar(f.NewBar(false));
        bar->Fades = true;
        TdxBarItemControl* control = f.Show(bar.get(), f.NewItem<TMenuBarButton>(L"Open"));
        bar->Layout();
        control->UpdateCalculations();
        TDib dib(200, 60);
        const TRect r = control->GetItemRect();
        PaintInto(control, dib, r, dxBarPaintTypeToolbar);
        bar->SelectItemControlByMouse(control);
        control->SetHotPartIndex(0);
        PaintInto(control, dib, r, dxBarPaintTypeToolbar);
        TdxFadingElement* in = dxFader()->FindElement(control);
        bar->SelectItemControlByMouse(nullptr);
        control->SetHotPartIndex(-1);
        PaintInto(control, dib, r, dxBarPaintTypeToolbar);
        TdxFadingElement* out = dxFader()->FindElement(control);
        if (style == bmsOffice11 || !themes) {
            EXPECT_EQ(in, nullptr);
            EXPECT_EQ(out, nullptr);
        } else {
            ASSERT_NE(in, nullptr);
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(out->FrameCount(), TdxFadingOptions::DefaultFadeOutFrameCount);
            TBitmap* normal = nullptr;
            TBitmap* hot = nullptr;
            control->GetFadingImages(normal, hot);
            const std::unique_ptr<TBitmap> keepNormal(normal), keepHot(hot);
            EXPECT_TRUE(IsOpaque32(normal));
            EXPECT_TRUE(IsOpaque32(hot));
        }
        dxFader()->DropAll();
    }
}

// The fade images of a button: its glyph frame in the draw parameters'
// state, as a ToolBar button part.
TEST(ClassicPainters, TheButtonStateOfAFadeIsTheThemedButtonInTheControlsState) {
    AE_NEEDS_VISUAL_STYLES();
    OneControlFixture<TMenuBarButton> f(bmsXP, L"Open");
    TdxBarXPPainter xp;
    const struct {
        bool selected, pressed, down;
        int state;
    } cases[] = {{false, false, false, 1}, {true, false, false, 2}, {true, true, false, 3}, {false, false, true, 5}};
    for (const auto& c : cases) {
        f.control->CalcDrawParams(true);
        auto* params = static_cast<TdxBarButtonLikeControlDrawParams*>(f.control->DrawParams());
        params->SelectedLook = c.selected;
        params->PressedLook = c.pressed;
        params->DownLook = c.down;
        params->EnabledLook = true;
        TDib dib(200, 60);
        TcxPaintCanvas* canvas = cxPaintCanvas();
        canvas->BeginPaintDC(dib.DC());
        params->DrawCanvas = canvas;
        testsupport::TThemeRecorder recorder;
        static_cast<IdxBarFadingPainter&>(xp).DrawButtonState(params);
        canvas->EndPaint();
        params->DrawCanvas = f.bar->GetCanvas();
        ASSERT_FALSE(recorder.Draws().empty());
        EXPECT_EQ(recorder.Draws()[0].Part, TP_BUTTON);
        EXPECT_EQ(recorder.Draws()[0].State, c.state);
        EXPECT_TRUE(testsupport::SameRect(recorder.Draws()[0].Rect, f.control->GetItemRect()));
    }
}

// The mark of the fades: a ToolBar button in the mark's state plus one over
// the bar's background; a bar without border keeps two pixels free across.
TEST(ClassicPainters, TheXPMarkIsAThemedButtonInsetAcrossABorderlessBar) {
    AE_NEEDS_VISUAL_STYLES();
    ClassicFixture f(bmsXP);
    TdxBarControl* bordered = f.DockedBar(dsTop, 0);
    TdxBarControl* borderless = f.DockedBar(dsTop, 1, bbsNone);
    ASSERT_TRUE(bordered && borderless);
    auto* fading = Supports<IdxBarFadingPainter>(static_cast<TObject*>(f.Painter()));
    ASSERT_NE(fading, nullptr);
    const TRect r{40, 0, 51, 26};
    TDib dib(60, 30);
    for (const int state : {0, 1}) {
        for (TdxBarControl* bar : {bordered, borderless}) {
            testsupport::TThemeRecorder recorder;
            fading->DrawMarkState(bar, dib.DC(), state, r);
            ASSERT_EQ(recorder.Draws().size(), 1u);
            const testsupport::TThemeCall draw = recorder.Draws()[0];
            EXPECT_EQ(draw.Part, TP_BUTTON);
            EXPECT_EQ(draw.State, state + 1);
            const RECT expected = bar == borderless ? RECT{40, 2, 51, 24} : RECT{40, 0, 51, 26};
            EXPECT_TRUE(testsupport::SameRect(draw.Rect, expected));
        }
    }
}

// ---------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------

TEST(ClassicPainters, DrawingInEachStyleAHundredTimesLeavesNoHandleBehind) {
    for (const TdxBarManagerStyle style : {bmsStandard, bmsEnhanced, bmsXP}) {
        SCOPED_TRACE(style);
        ClassicFixture f(style);
        TdxBarControl* docked = f.DockedBar(dsTop, 0);
        ASSERT_NE(docked, nullptr);
        TObjectPtr<TTestBar> bar(f.NewBar(false));
        TdxBarItemControl* control = f.Show(bar.get(), f.NewItem<TMenuBarButton>(L"Open"));
        bar->Layout();
        TdxBarPainter* painter = f.Painter();
        TdxDockControl* site = f.manager->Bars()->GetDockControl(dsTop);
        auto* menu = TCustomdxBarControl::Make<TdxBarSubMenuControl>(f.manager);
        auto* links = new TdxBarInternalItemLinks(f.manager, menu);
        f.ownedLinks.emplace_back(links);
        for (const wchar_t* caption : {L"Cut", L"Copy", L"Paste"}) links->AddItem(f.NewItem(caption));
        menu->SetItemLinks(links);
        menu->SetBounds(200, 150, menu->Width(), menu->Height());
        menu->ShowWindowNoActivate();
        RECT window{};
        GetWindowRect(menu->Handle(), &window);
        TDib menuDib(window.right - window.left, window.bottom - window.top);
        TDib dib(300, 60);
        const int left = testsupport::HandlesLeftBy([&] {
            painter->BarDrawDockedBorder(docked, dib.DC(), TRect{0, 0, 60, 26}, nullptr);
            painter->DrawMarkChevrons(docked, dib.DC(), TRect{40, 0, 51, 26}, 44);
            painter->DrawMarkBackground(docked, dib.DC(), TRect{40, 0, 51, 26}, 1, bar->GetBackgroundBrush());
            painter->DrawMenuBarWindowButton(docked, 2, 4, dib.DC(), TRect{100, 0, 116, 14});
            painter->BarDrawCaptionButtons(docked, dib.DC(), TRect{120, 0, 136, 14});
            painter->PaintCheckMark(control, dib.DC(), 150, 10, 2);
            site->ClearBackgroundCache();
            const TRect client = site->ClientRect();
            if (!IsRectEmpty(&client)) painter->DockFillBackground(site, dib.DC(), client, client, client, nullptr, clBtnFace);
            PaintInto(control, dib, control->GetItemRect(), dxBarPaintTypeToolbar);
            SendMessageW(menu->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(menuDib.DC()), PRF_NONCLIENT | PRF_CLIENT);
        });
        EXPECT_EQ(left, 0);
    }
}

}  // namespace itemcontrol_test
