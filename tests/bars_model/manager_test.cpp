// The bar manager component on forms built in code: defaults and setter
// rules, owner checks, the manager list, style and painter choice, colours,
// fonts, update locking, resetting and lifetime.
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/bars/manager/model/dxBars.h"

#include "../support/barsenvironment.h"
#include "../support/handlescheck.h"

#include "platform/controls/controls.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/scopeguard.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/messages/cxMessageWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>
#include <string>

// Drives real TdxBarManager objects on forms built in code and reads the results back through
// their getters, the item controls, GDI and streams. FormWithManager is the usual start, and
// FormWithToolbar extends it with a shown toolbar where layout has to be measured. System colours,
// visual styles and metrics are replaced through TSystemFactsScope, which must outlive the code
// that reads them. The manager list, the added and removed hooks, the main form and the cached
// metrics are shared by the whole process, so tests compare with values taken at their start and
// put changes back through scope guards. The initialiser below adds the bars environment during
// static initialisation, ahead of the tests.
static const bool barsStarted = testsupport::AddBarsEnvironment();

namespace bars_manager_test {

// The form is made without an owner, so the returned pointer is what frees it, along with the
// components the form owns.
TObjectPtr<TForm> NewForm() { return TObjectPtr<TForm>(TCustomForm::Make<TForm>(nullptr)); }

// A form with its manager; the form frees the manager.
struct FormWithManager {
    // Must stay declared before the manager: members are initialised in declaration order, and the
    // manager's initialiser takes this form as its owner.
    TObjectPtr<TForm> form = NewForm();
    TdxBarManager* manager = new TdxBarManager(form.get());
};

// ---------------------------------------------------------------------------
// Defaults and setter rules
// ---------------------------------------------------------------------------

TEST(Manager, StartsWithTheDesignedDefaults) {
    FormWithManager f;
    TdxBarManager& m = *f.manager;
    // Flags and enumerations widen to int here, so that one table and one comparison serve
    // numbers, styles and booleans alike.
    const struct {
        const char* what;
        int actual, expected;
    } cases[] = {
        {"ButtonArrowWidth", m.ButtonArrowWidth(), 11},
        {"LargeButtonArrowWidth", m.LargeButtonArrowWidth(), 13},
        {"MostRecentItemsPercents", m.MostRecentItemsPercents(), 95},
        {"WaitForDockingTime", m.WaitForDockingTime(), 21},
        {"Style", m.Style(), bmsEnhanced},
        {"ImageListBkColor", static_cast<int>(m.ImageOptions()->ImageListBkColor()), 16711935},
        {"MenuAnimations", m.MenuAnimations(), maNone},
        {"UseSystemFont", m.UseSystemFont(), true},
        {"AllowReset", m.AllowReset(), true},
        {"AutoDockColor", m.AutoDockColor(), true},
        {"CanCustomize", m.CanCustomize(), true},
        {"Scaled", m.Scaled(), true},
        {"ShowHint", m.ShowHint(), true},
        {"UseF10ForMenu", m.UseF10ForMenu(), true},
        {"HideFloatingBarsWhenInactive", m.HideFloatingBarsWhenInactive(), true},
        {"GlyphSize", m.ImageOptions()->GlyphSize(), 16},
        {"MostRecentlyUsedUseCount", m.MostRecentlyUsedUseCount(), 20},
    };
    // EXPECT rather than ASSERT, so that one run reports all the defaults that differ, with the
    // property's name from the row.
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
    EXPECT_NE(m.SavedState(), nullptr) << "outside design time";
    EXPECT_NE(m.DefaultPainter(), nullptr) << "the base painter in place of the style's";
    EXPECT_FALSE(m.IsDragging());
    EXPECT_TRUE(m.Backgrounds()->Bar()->Empty());
    EXPECT_TRUE(m.HelpButtonGlyph()->Empty());
}

// Bad values meet two rules: a too small arrow width or a negative docking time leaves the old
// value, while a percentage above 100 is cut to 100. The rows share one manager and depend on
// their order. A width of 1 must be tried while the default 11 still stands; after the row that
// sets 2, the refused 1 would leave 2 instead.
TEST(Manager, IgnoresOrClampsValuesOutOfRange) {
    FormWithManager f;
    TdxBarManager& m = *f.manager;
    const struct {
        const char* what;
        std::function<void()> set;
        std::function<int()> get;
        int expected;
    } cases[] = {
        {"ButtonArrowWidth 1", [&] { m.SetButtonArrowWidth(1); }, [&] { return m.ButtonArrowWidth(); }, 11},
        {"ButtonArrowWidth 2", [&] { m.SetButtonArrowWidth(2); }, [&] { return m.ButtonArrowWidth(); }, 2},
        {"LargeButtonArrowWidth 1", [&] { m.SetLargeButtonArrowWidth(1); },
         [&] { return m.LargeButtonArrowWidth(); }, 13},
        {"LargeButtonArrowWidth 20", [&] { m.SetLargeButtonArrowWidth(20); },
         [&] { return m.LargeButtonArrowWidth(); }, 20},
        {"WaitForDockingTime -1", [&] { m.SetWaitForDockingTime(-1); }, [&] { return m.WaitForDockingTime(); }, 21},
        {"WaitForDockingTime 0", [&] { m.SetWaitForDockingTime(0); }, [&] { return m.WaitForDockingTime(); }, 0},
        {"MostRecentItemsPercents 150", [&] { m.SetMostRecentItemsPercents(150); },
         [&] { return m.MostRecentItemsPercents(); }, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        EXPECT_EQ(c.get(), c.expected);
    }
}

// The expected counts equal 100 / (100 - percent): 95 gives 100 / 5 = 20, 90 gives 10 and 99 gives
// 100. At 100 percent the divisor would be zero, and the count is 0 instead.
TEST(Manager, RecentUseCountFollowsThePercentage) {
    FormWithManager f;
    const struct {
        int percent, expected;
    } cases[] = {{95, 20}, {90, 10}, {0, 1}, {100, 0}, {99, 100}};
    for (const auto& c : cases) {
        f.manager->SetMostRecentItemsPercents(static_cast<std::uint8_t>(c.percent));
        EXPECT_EQ(f.manager->MostRecentlyUsedUseCount(), c.expected) << c.percent;
    }
}

// A backslash is added at either end where it is missing and not doubled where it is present. The
// empty path stays empty and does not turn into a lone backslash.
TEST(Manager, NormalisesTheRegistryPath) {
    FormWithManager f;
    const struct {
        const wchar_t* given;
        const wchar_t* expected;
    } cases[] = {
        {L"Software\\vi20120118", L"\\Software\\vi20120118\\"},
        {L"\\Software\\vi20120118", L"\\Software\\vi20120118\\"},
        {L"\\Software\\vi20120118\\", L"\\Software\\vi20120118\\"},
        {L"", L""},
    };
    for (const auto& c : cases) {
        f.manager->SetRegistryPath(c.given);
        EXPECT_EQ(f.manager->RegistryPath(), c.expected);
    }
}

TEST(Manager, DockColorFollowsTheOwnerUntilSet) {
    FormWithManager f;
    f.form->SetColor(clTeal);
    EXPECT_EQ(f.manager->DockColor(), clTeal);
    EXPECT_FALSE(f.manager->IsDockColorStored());

    // Setting a colour also switches AutoDockColor off, and from then on the colour counts as one
    // to be stored.
    f.manager->SetDockColor(clMaroon);
    EXPECT_FALSE(f.manager->AutoDockColor());
    EXPECT_EQ(f.manager->DockColor(), clMaroon);
    EXPECT_TRUE(f.manager->IsDockColorStored());

    // Going back to automatic needs no new colour: the form's teal is reported again in place of
    // the maroon set above.
    f.manager->SetAutoDockColor(true);
    EXPECT_EQ(f.manager->DockColor(), clTeal);
    EXPECT_FALSE(f.manager->IsDockColorStored());
}

// ---------------------------------------------------------------------------
// Owners
// ---------------------------------------------------------------------------

TEST(Manager, RefusesAnOwnerThatIsNoWindowedControlOrHoldsAManager) {
    // The list is shared by the process and may hold managers of other code, so the count is
    // compared with this start value and not with a fixed number.
    const int listed = dxBarManagerList()->Count();
    TObjectPtr<TComponent> plain(new TComponent(nullptr));
    // A try block instead of EXPECT_THROW, because the wording of the message is checked as well
    // as the type. FAIL leaves the test at once if the constructor returns.
    try {
        new TdxBarManager(plain.get());
        FAIL() << "no exception";
    } catch (const EdxException& e) {
        EXPECT_EQ(e.Message(), L"TdxBarManager should have TWinControl as its Owner");
    }
    // The constructor threw part way, so this makes sure that the owner was not left holding a
    // component that no longer exists.
    EXPECT_EQ(plain->ComponentCount(), 0);

    FormWithManager f;
    try {
        new TdxBarManager(f.form.get());
        FAIL() << "no exception";
    } catch (const EdxException& e) {
        EXPECT_EQ(e.Message(), L"A control should contain only a single TdxBarManager");
    }
    EXPECT_EQ(dxBarManagerList()->Count(), listed + 1) << "the refused managers were never listed";
    // The one component is the first manager, so the refused second one did not stay registered
    // with the form.
    EXPECT_EQ(f.form->ComponentCount(), 1);
    EXPECT_EQ(dxBarFindManager(f.form.get()), f.manager) << "the first keeps working";
    f.manager->BeginUpdate();
    EXPECT_TRUE(f.manager->IsUpdateLocked());
    f.manager->EndUpdate();
}

TEST(Manager, WithoutOwnerBelongsToTheMainForm) {
    auto form = NewForm();
    TCustomForm* before = Application->MainForm();
    Application->SetMainForm(form.get());
    // Declared after the form, so it runs before the form is freed and Application is not left
    // pointing at a destroyed main form.
    const TScopeGuard restore([&] { Application->SetMainForm(before); });
    // No owner is passed, yet the manager ends up owned by the main form, which therefore frees
    // it; the raw pointer needs no delete.
    auto* manager = new TdxBarManager(nullptr);
    EXPECT_EQ(manager->Owner(), form.get());
    EXPECT_EQ(dxBarFindManager(form.get()), manager);
    EXPECT_THROW(new TdxBarManager(nullptr), EdxException) << "the main form already holds one";
}

// Written by the hooks of the next test. Their lambdas capture nothing, so what they report has to
// be kept at namespace scope.
TdxBarManager* g_added = nullptr;
TdxBarManager* g_removed = nullptr;

TEST(Manager, JoinsTheManagerListForItsLifetime) {
    TdxBarManagerList* list = dxBarManagerList();
    const int before = list->Count();
    dxBarManagerAddedProc = [](TdxBarManager* m) { g_added = m; };
    dxBarManagerRemovedProc = [](TdxBarManager* m) { g_removed = m; };
    // Unhooks even when an assertion leaves the test early; otherwise managers made by later tests
    // would go on calling these lambdas.
    const TScopeGuard clear([] {
        dxBarManagerAddedProc = nullptr;
        dxBarManagerRemovedProc = nullptr;
    });
    // Outlives the manager on purpose. Once the inner block has freed the form, it serves purely
    // as an address to compare with and must not be dereferenced.
    TdxBarManager* made = nullptr;
    {
        FormWithManager f;
        made = f.manager;
        EXPECT_EQ(list->Count(), before + 1);
        EXPECT_EQ(list->Last(), f.manager);
        EXPECT_EQ(g_added, f.manager);
        EXPECT_EQ(g_removed, nullptr);
        // The search for the next manager comes round to the manager it started from when the form
        // has no other.
        EXPECT_EQ(list->GetNextManagerOnForm(f.manager, true), f.manager) << "the only manager of its form";
    }
    EXPECT_EQ(g_removed, made);
    EXPECT_EQ(list->Count(), before);
    EXPECT_EQ(list->IndexOf(made), -1);
}

// ---------------------------------------------------------------------------
// Style and painter
// ---------------------------------------------------------------------------

struct StyleCase {
    TdxBarManagerStyle style;
    TcxLookAndFeelKind kind;
    bool native, themes;
    TdxBarManagerStyle effective;
    TdxBarPaintStyle paint;
    const wchar_t* painter;
};

// Two fallbacks are worth noting. bmsXP without themes stays the effective style but is painted as
// bpsEnhanced. With bmsUseLookAndFeel the native flag wins over the kind while themes are usable,
// so lfFlat becomes bmsXP; without themes the kind decides, so lfUltraFlat gives bmsFlat although
// native is set.
const StyleCase kStyleCases[] = {
        {bmsStandard, lfFlat, false, true, bmsStandard, bpsStandard, L"TdxBarStandardPainter"},
        {bmsEnhanced, lfFlat, false, true, bmsEnhanced, bpsEnhanced, L"TdxBarEnhancedPainter"},
        {bmsFlat, lfFlat, false, true, bmsFlat, bpsFlat, L"TdxBarFlatPainter"},
        {bmsXP, lfFlat, false, true, bmsXP, bpsXP, L"TdxBarXPPainter"},
        {bmsXP, lfFlat, false, false, bmsXP, bpsEnhanced, L"TdxBarEnhancedPainter"},
        {bmsOffice11, lfFlat, false, false, bmsOffice11, bpsOffice11, L"TdxBarOffice11Painter"},
        {bmsUseLookAndFeel, lfFlat, false, true, bmsEnhanced, bpsEnhanced, L"TdxBarEnhancedPainter"},
        {bmsUseLookAndFeel, lfStandard, false, true, bmsStandard, bpsStandard, L"TdxBarStandardPainter"},
        {bmsUseLookAndFeel, lfUltraFlat, false, true, bmsFlat, bpsFlat, L"TdxBarFlatPainter"},
        {bmsUseLookAndFeel, lfOffice11, false, true, bmsOffice11, bpsOffice11, L"TdxBarOffice11Painter"},
        {bmsUseLookAndFeel, lfFlat, true, true, bmsXP, bpsXP, L"TdxBarXPPainter"},
        {bmsUseLookAndFeel, lfUltraFlat, true, false, bmsFlat, bpsFlat, L"TdxBarFlatPainter"},
};

// The rows that ask for visual styles (themes) or for none.
void CheckStyleRows(bool themes) {
    // One manager goes through all the selected rows, so a row has to set kind, native flag and
    // style in full, or values of the row before would leak into it.
    FormWithManager f;
    TdxBarManager& m = *f.manager;
    for (const StyleCase& c : kStyleCases) {
        if (c.themes != themes) continue;
        SCOPED_TRACE(testing::Message() << "style " << c.style << " kind " << int(c.kind) << " native " << c.native
                                        << " themes " << c.themes);
        // Lives for one pass of the loop, so the system's own facts are back before the next row
        // sets its theme state.
        TSystemFactsScope facts;
        facts.SetThemesEnabled(c.themes);
        // Asking for themes does not prove that they can be had. Stopping here keeps a row from
        // being judged under a theme state other than the one it names.
        ASSERT_EQ(AreThemesUsable(), c.themes);
        m.LookAndFeel()->SetKind(c.kind);
        m.LookAndFeel()->SetNativeStyle(c.native);
        m.SetStyle(c.style);
        EXPECT_EQ(m.GetEffectiveStyle(), c.effective);
        EXPECT_EQ(m.GetPaintStyle(), c.paint);
        EXPECT_EQ(m.GetPainterClassName(), c.painter);
        // Every style's painter class is registered.
        const TClass painterClass = m.GetPainterClass();
        // The class may be null when nothing is registered under the name; the empty string then
        // fails the comparison instead of a null pointer crashing the run.
        EXPECT_EQ(painterClass ? painterClass->ClassName() : std::wstring(), c.painter);
        // The effective style decides here, not the one that was set: bmsUseLookAndFeel with
        // lfStandard resolves to bmsStandard and so has no recent items either.
        EXPECT_EQ(m.SupportsRecentItems(), c.effective != bmsStandard);
    }
}

TEST(Manager, ChoosesTheStyleAndPainterItPaintsWithoutVisualStyles) { CheckStyleRows(false); }

TEST(Manager, ChoosesTheStyleAndPainterItPaintsWithVisualStyles) {
    {
        TSystemFactsScope facts;
        facts.SetThemesEnabled(true);
        if (!AreThemesUsable()) GTEST_SKIP() << "no visual styles to be had here: the rows that need them are not run";
    }
    CheckStyleRows(true);
}

// ---------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------

// The flat colours as the bars compute them, from the system colours now.
struct FlatColours {
    TColor border, face, pressed, pressedSelected, lightHighlight;
};

// Works the colours out a second time, independently of the manager. It reads the system colours
// at the moment of the call, so it has to run under the same facts that the manager last computed
// its colours from.
FlatColours ExpectedFlatColours() {
    // GetNearestColor maps a colour to one the screen can show, so the expected values also hold
    // on a display with a reduced palette. The screen's device context is borrowed and must be
    // released after the call.
    const auto nearest = [](COLORREF c) {
        const HDC dc = GetDC(nullptr);
        const COLORREF result = GetNearestColor(dc, c);
        ReleaseDC(nullptr, dc);
        return static_cast<TColor>(result);
    };
    // ColorToRGB comes first because names such as clBtnShadow are references to system colours,
    // not RGB values; taking channels from them directly would give nonsense.
    const auto channels = [](TColor color, int (*f)(int)) {
        const COLORREF c = ColorToRGB(color);
        return RGB(f(GetRValue(c)), f(GetGValue(c)), f(GetBValue(c)));
    };
    // Adds up percentages of the face, highlight and window colours, channel by channel. With
    // weights 11, 9 and 73, a face of 200, a highlight of 10 and a window of 255 give 22 + 1 + 186
    // = 209.
    const auto mix = [&](int face, int highlight, int window) {
        const COLORREF f = ColorToRGB(clBtnFace), h = ColorToRGB(clHighlight), w = ColorToRGB(clWindow);
        // A pure black or pure white button face is not mixed at all: the highlight colour is
        // taken as it is.
        if (f == 0 || f == 0xFFFFFF) return nearest(h);
        // The weights can leave the byte range. With -2, 30 and 72, a face of 0 and 255 for the
        // other two add up to 0 + 77 + 184 = 261, which RGB would cut to 5 without the clamp. The
        // negative weight can likewise take a sum below zero.
        const auto one = [](int a, int b, int c) { return std::clamp(a + b + c, 0, 255); };
        const auto part = [](BYTE v, int p) { return MulDiv(v, p, 100); };
        return nearest(RGB(one(part(GetRValue(f), face), part(GetRValue(h), highlight), part(GetRValue(w), window)),
                           one(part(GetGValue(f), face), part(GetGValue(h), highlight), part(GetGValue(w), window)),
                           one(part(GetBValue(f), face), part(GetBValue(h), highlight), part(GetBValue(w), window))));
    };
    // The values follow the field order of FlatColours. The border is the shadow at 80 percent, so
    // 100 becomes 80. The face moves 16 percent of the way to white, so 200 becomes 200 + 9 = 209.
    return {nearest(channels(clBtnShadow, [](int c) { return MulDiv(c, 8, 10); })),
            nearest(channels(clBtnFace, [](int c) { return c + MulDiv(255 - c, 16, 100); })), mix(11, 9, 73),
            mix(14, 44, 40), mix(-2, 30, 72)};
}

// Compares the five colours with a fresh computation, so after a system colour change the manager
// has to be notified before this is called.
void ExpectFlatColours(const TdxBarManager& m) {
    const FlatColours expected = ExpectedFlatColours();
    EXPECT_EQ(m.FlatToolbarsBorderColor(), expected.border);
    EXPECT_EQ(m.FlatToolbarsColor(), expected.face);
    EXPECT_EQ(m.FlatToolbarsDownedColor(), expected.pressed);
    EXPECT_EQ(m.FlatToolbarsDownedSelColor(), expected.pressedSelected);
    EXPECT_EQ(m.GetLightHighlightColor(), expected.lightHighlight);
    // For these brushes existence is all that is checked; the colour of one of them, the toolbar
    // face, is looked at below.
    for (HBRUSH brush : {m.FlatToolbarsBorderBrush(), m.FlatToolbarsBrush(), m.FlatToolbarsDownedBrush(),
                         m.FlatToolbarsDownedSelBrush(), m.FlatToolbarsSelBrush()})
        EXPECT_NE(brush, nullptr);
    // Reads the colour back from the GDI object itself. A manager that updated its colour value
    // but kept the old brush would pass the comparisons above and fail here.
    LOGBRUSH face{};
    GetObjectW(m.FlatToolbarsBrush(), sizeof face, &face);
    EXPECT_EQ(face.lbColor, expected.face);
}

TEST(Manager, FlatColoursFollowTheSystemColours) {
    FormWithManager f;
    ExpectFlatColours(*f.manager);

    // Up to here the machine's real colours were checked. The replaced ones have unequal channels,
    // so a mix-up of red, green and blue shows: the face 200, 100, 50 has to come out as 209, 125,
    // 83.
    TSystemFactsScope facts;
    facts.SetSystemColor(COLOR_BTNFACE, RGB(200, 100, 50));
    facts.SetSystemColor(COLOR_BTNSHADOW, RGB(100, 50, 250));
    facts.SetSystemColor(COLOR_HIGHLIGHT, RGB(10, 200, 30));
    // Tells the manager about the change by hand. The expected colours are computed anew on each
    // call, and the manager's own must match them from here on.
    f.manager->SysColorChanged();
    EXPECT_EQ(f.manager->FlatToolbarsColor(), ExpectedFlatColours().face);
    ExpectFlatColours(*f.manager);
    EXPECT_EQ(f.manager->FlatToolbarsBorderColor(), ExpectedFlatColours().border);
    // Keeps the comparisons meaningful: a border of zero could also be matched by a colour that
    // was never computed.
    EXPECT_NE(ExpectedFlatColours().border, static_cast<TColor>(0));
}

// Both halves build a manager of their own after the theme state is set, and the block ends the
// first scope before the second starts. The facts are declared first, so they are still in force
// while the manager is destroyed.
TEST(Manager, HasAThemedToolbarBrushOnlyWithVisualStyles) {
    {
        TSystemFactsScope facts;
        facts.SetThemesEnabled(false);
        FormWithManager f;
        EXPECT_EQ(f.manager->ThemedToolbarBrush(), nullptr);
    }
    TSystemFactsScope facts;
    facts.SetThemesEnabled(true);
    if (!AreThemesUsable()) GTEST_SKIP() << "no visual styles here";
    FormWithManager f;
    ASSERT_NE(f.manager->ThemedToolbarBrush(), nullptr);
    LOGBRUSH brush{};
    GetObjectW(f.manager->ThemedToolbarBrush(), sizeof brush, &brush);
    // The brush is compared with the fill that the library itself reports, so no theme colour is
    // written into the test.
    EXPECT_EQ(brush.lbColor, ColorToRGB(dxBarThemedToolbarFill()));
}

// ---------------------------------------------------------------------------
// Fonts
// ---------------------------------------------------------------------------

TEST(Manager, AssigningAFontEndsTheSystemFontAndScaledFollowsTheMenuFont) {
    FormWithManager f;
    TdxBarManager& m = *f.manager;
    const LOGFONTW& menuFont = dxSystemInfo()->NonClientMetrics().lfMenuFont;
    EXPECT_EQ(m.Font()->Name(), std::wstring(menuFont.lfFaceName)) << "the system menu font at first";

    TObjectPtr<TFont> font(new TFont());
    font->SetName(L"Courier New");
    font->SetHeight(-30);
    // Scaled is on by default and would replace the height of -30 with the menu font's, so it has
    // to go off before the font is assigned.
    m.SetScaled(false);
    m.SetFont(font.get());
    EXPECT_FALSE(m.UseSystemFont());
    EXPECT_EQ(m.Font()->Height(), -30) << "not scaled: the height as given";
    EXPECT_EQ(m.Font()->Name(), L"Courier New");
    // Goes through the GDI handle to see the font that was really created for edit controls, not
    // merely the name held by the font object.
    LOGFONTW edit{};
    GetObjectW(m.EditFont()->Handle(), sizeof edit, &edit);
    EXPECT_EQ(std::wstring(edit.lfFaceName), L"Courier New");
    EXPECT_NE(m.CaptionFont(), nullptr);

    m.SetScaled(true);
    EXPECT_EQ(m.Font()->Height(), menuFont.lfHeight) << "scaled: the menu font's height";
    EXPECT_EQ(m.Font()->Name(), L"Courier New");

    // The source font was given a height of -30, but while Scaled is on that height does not come
    // through; its name does.
    m.SetFont(font.get());
    EXPECT_EQ(m.Font()->Height(), menuFont.lfHeight) << "a scaled font takes the menu font's height again";

    // This replaces the manager's font from within. An assignment from outside ended the system
    // font above, so the manager has to tell its own change apart or the flag would drop again at
    // once.
    m.SetUseSystemFont(true);
    EXPECT_EQ(m.Font()->Name(), std::wstring(menuFont.lfFaceName));
    EXPECT_TRUE(m.UseSystemFont()) << "the manager's own change keeps the system font";
}

TEST(Manager, ANonClientMetricsChangeRunsTheSystemFontStep) {
    FormWithManager f;
    TdxBarManager& m = *f.manager;
    TObjectPtr<TFont> font(new TFont());
    font->SetName(L"Courier New");
    // Leaves the system font off and Scaled on. In this state a change of metrics may touch the
    // height but not the face name, and that is what the end of the test checks.
    m.SetFont(font.get());
    ASSERT_FALSE(m.UseSystemFont());
    ASSERT_TRUE(m.Scaled());

    // Starts from the real metrics, so that the menu font's height is the one value that differs.
    TdxNonClientMetrics metrics = dxSystemInfo()->NonClientMetrics();
    metrics.lfMenuFont.lfHeight = -37;
    // The replaced system parameter is handed over as raw bytes, in the layout that
    // SystemParametersInfo would fill in.
    std::vector<unsigned char> bytes(sizeof metrics);
    std::memcpy(bytes.data(), &metrics, sizeof metrics);
    {
        // The real metrics are read again once the facts are the system's
        // again, so that later tests see the real menu font.
        const TScopeGuard restore([] { dxSystemInfo()->RefreshParameter(SPI_SETNONCLIENTMETRICS); });
        TSystemFactsScope facts;
        facts.SetSystemParameter(SPI_GETNONCLIENTMETRICS, bytes);
        // The value is replaced under the SPI_GET code, while changes are announced under the
        // SPI_SET code, as Windows does in its setting change message. The refresh renews the
        // cached metrics; the manager's font is still expected to have its old height until
        // Changed is called.
        dxSystemInfo()->RefreshParameter(SPI_SETNONCLIENTMETRICS);
        ASSERT_EQ(dxSystemInfo()->NonClientMetrics().lfMenuFont.lfHeight, -37);

        // An unrelated parameter first. The cached metrics already hold -37, so the height would
        // show it if the manager reacted to just any change.
        static_cast<IdxSystemInfoListener&>(m).Changed(SPI_SETWORKAREA);
        EXPECT_NE(m.Font()->Height(), -37) << "another system parameter";
        static_cast<IdxSystemInfoListener&>(m).Changed(SPI_SETNONCLIENTMETRICS);
        EXPECT_EQ(m.Font()->Height(), -37);
        EXPECT_EQ(m.Font()->Name(), L"Courier New");
    }
}

// ---------------------------------------------------------------------------
// Update locking, resetting, other queries
// ---------------------------------------------------------------------------

// A shown form whose manager has a docked toolbar of four buttons.
struct FormWithToolbar : FormWithManager {
    // The toolbar is put together inside one update and the form is shown last, so the windows
    // first appear with all four buttons in place.
    FormWithToolbar() {
        form->SetBounds(80, 80, 500, 300);
        manager->BeginUpdate();
        bar = manager->Bars()->AddBar();
        bar->SetCaption(L"Transport");
        bar->SetDockingStyle(dsTop);
        for (const wchar_t* caption : {L"Play", L"Pause", L"Stop", L"Loop"}) {
            // Owned by the form, which frees it; the link added below refers to the button.
            auto* button = new TdxBarButton(form.get());
            button->SetCaption(caption);
            bar->ItemLinks()->AddItem(button);
        }
        bar->SetVisible(true);
        manager->EndUpdate();
        form->Show();
    }
    // Width of the toolbar's client area, or 0 while it has no window. A client rectangle starts
    // at 0, so its right edge is the width. HandleAllocated is asked first so that measuring does
    // not create a window as a side effect.
    int ClientWidth() {
        TdxBarControl* window = dxBarToolbarWindow(bar);
        RECT r{};
        if (window && window->HandleAllocated()) GetClientRect(window->Handle(), &r);
        return r.right;
    }
    TdxBar* bar = nullptr;
};

// Follows the lock count through both ways of ending an update, with and without arguments. Two
// begins need two ends, and a cancel counts down just as an end does.
TEST(Manager, NestedUpdatesStayLockedUntilTheLastEnd) {
    FormWithManager f;
    TdxBarManager& m = *f.manager;
    EXPECT_FALSE(m.IsUpdateLocked());
    m.BeginUpdate();
    m.BeginUpdate(false);
    m.EndUpdate();
    EXPECT_TRUE(m.IsUpdateLocked());
    m.EndUpdate(true);
    EXPECT_FALSE(m.IsUpdateLocked());
    // The count is 0 already and must stay there. At -1, the two begins that follow would reach 1,
    // and the first cancel would unlock too early.
    m.EndUpdate();
    EXPECT_FALSE(m.IsUpdateLocked()) << "an unmatched end does not go below zero";
    m.BeginUpdate();
    m.BeginUpdate();
    m.CancelUpdate();
    EXPECT_TRUE(m.IsUpdateLocked());
    m.CancelUpdate(false);
    EXPECT_FALSE(m.IsUpdateLocked());
}

TEST(Manager, TheLastEndOfNestedUpdatesLaysOutTheToolbarChangedInside) {
    // Four buttons showing their captions, then three once Stop is hidden.
    for (const bool changedOnly : {false, true}) {
        SCOPED_TRACE(changedOnly ? "changed bars only" : "every bar");
        FormWithToolbar f;
        TdxBarManager& m = *f.manager;
        // An ASSERT, because the later widths say nothing if the toolbar did not start out with
        // all four captions laid out.
        ASSERT_EQ(f.ClientWidth(), 153);
        m.BeginUpdate();
        m.BeginUpdate();
        // Index 2 is Stop, after Play at 0 and Pause at 1. Hiding it takes the width from 153 to
        // 120 as soon as the toolbar is laid out again.
        f.bar->ItemLinks()->GetItem(2)->SetVisible(false);
        m.EndUpdate(changedOnly);
        EXPECT_EQ(f.ClientWidth(), 153) << "laid out before the last end";
        m.EndUpdate(changedOnly);
        EXPECT_EQ(f.ClientWidth(), 120);
        // The mark that the bar needs a new layout has to be gone after the last end, in both
        // variants, or a later update would lay out an unchanged bar again.
        EXPECT_FALSE(f.bar->ChangedMark());
    }
}

// A new arrow width for large buttons reaches a shown toolbar at once: its
// large drop-down button is measured again with the wider arrow.
TEST(Manager, ANewLargeButtonArrowWidthRebuildsTheToolbars) {
    FormWithToolbar f;
    auto* large = new TdxBarLargeButton(f.form.get());
    large->SetCaption(L"Effects");
    large->SetButtonStyle(bsDropDown);
    f.bar->ItemLinks()->AddItem(large);
    // New links go to the end, so the last one belongs to the large button just added.
    TdxBarItemLink* link = f.bar->ItemLinks()->GetItem(f.bar->ItemLinks()->Count() - 1);
    // Adds width and height, so the check holds whichever of the two the wider arrow enlarges.
    const auto extent = [&] {
        const TRect r = link->ItemRect();
        return (r.right - r.left) + (r.bottom - r.top);
    };
    const int before = extent();
    // An empty rectangle would mean that the button was never laid out, and the comparison below
    // would then prove nothing.
    ASSERT_GT(before, 0);
    // Goes from the default 13 to 33. No update call follows, so the setter itself has to bring
    // about the new layout.
    f.manager->SetLargeButtonArrowWidth(f.manager->LargeButtonArrowWidth() + 20);
    EXPECT_GE(extent(), before + 20) << "the button keeps its old measure";
}

// The main menu's close button changed: the main menu is rebuilt, an entry
// selected on it unselected first.
TEST(Manager, FlatCloseButtonRebuildsTheMainMenuWithNothingSelected) {
    FormWithManager f;
    f.form->SetBounds(80, 80, 500, 300);
    f.manager->SetShowCloseButton(true);
    TdxBar* menu = f.manager->AddToolbar(true, false);
    auto* file = new TdxBarButton(f.form.get());
    file->SetCaption(L"File");
    menu->ItemLinks()->AddItem(file);
    // The form is shown before the window and the item control are asked for, as both are needed
    // to select an entry.
    f.form->Show();
    TdxBarControl* window = dxBarToolbarWindow(menu);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->HandleAllocated());
    TdxBarItemControl* control = menu->ItemLinks()->GetItem(0)->Control();
    ASSERT_NE(control, nullptr);
    // Selects the entry directly, without mouse or keyboard. The control may not survive the
    // rebuild, so it has to be unselected before that happens.
    window->SelectItemControl(control);
    ASSERT_EQ(window->GetSelectedControl(), control);
    f.manager->SetFlatCloseButton(true);
    EXPECT_TRUE(f.manager->FlatCloseButton());
    EXPECT_EQ(window->GetSelectedControl(), nullptr);
    // The link is asked again for its current control; the pointer taken before the rebuild must
    // not be used any more.
    EXPECT_NE(menu->ItemLinks()->GetItem(0)->Control(), nullptr) << "the entry is shown again";
}

// Both conditions have to hold: the manager was created while its form was loading, and AllowReset
// is on. The last two rows each take one of them away.
TEST(Manager, CanResetOnlyWhatWasBuiltAsADesign) {
    const struct {
        const char* what;
        bool bracket, allowReset, expected;
    } cases[] = {
        {"built inside a loading bracket", true, true, true},
        {"made at run time", false, true, false},
        {"built as a design without AllowReset", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = NewForm();
        TdxBarManager* manager = nullptr;
        if (c.bracket) {
            // Puts the form into its loading state, which the manager created inside shares until
            // Finish, as if both came from a stored design.
            TLoadingBracket bracket(form.get());
            manager = new TdxBarManager(form.get());
            EXPECT_TRUE(manager->IsLoading());
            manager->SetAllowReset(c.allowReset);
            bracket.Finish();
        } else {
            manager = new TdxBarManager(form.get());
            manager->SetAllowReset(c.allowReset);
        }
        EXPECT_FALSE(manager->IsLoading());
        EXPECT_EQ(manager->CanReset(), c.expected);
    }
}

TEST(Manager, NamesItemsAfterTheirClassAndMovesThem) {
    FormWithManager f;
    TdxBarManager& m = *f.manager;
    // The name is the class name without its leading T, followed by the lowest number not yet in
    // use.
    EXPECT_EQ(m.GetUniqueItemName(TdxBarComponent::StaticClass()), L"dxBarComponent1");
    auto* first = new TdxBarComponent(f.form.get());
    first->SetName(L"DXBARCOMPONENT1");
    auto* second = new TdxBarComponent(f.form.get());
    m.ItemList()->Add(first);
    m.ItemList()->Add(second);
    EXPECT_EQ(m.GetUniqueItemName(TdxBarComponent::StaticClass()), L"dxBarComponent2") << "names compare without case";

    // The list goes from first, second to second, first, and the move marks the manager as
    // modified.
    m.MoveItem(0, 1);
    EXPECT_EQ(m.ItemList()->Items(0), second);
    EXPECT_EQ(m.ItemList()->Items(1), first);
    EXPECT_TRUE(m.Modified());
}

TEST(Manager, CustomizesOneManagerAtATime) {
    // Each toolbar ends with a button shown only while customizing.
    FormWithToolbar a, b;
    for (FormWithToolbar* f : {&a, &b}) {
        auto* record = new TdxBarButton(f->form.get());
        record->SetCaption(L"Record");
        // Such an item counts as visible in customizing mode alone, which makes the mode
        // measurable from outside: 4 visible links without it and 5 with it.
        record->SetVisible(ivInCustomizing);
        f->bar->ItemLinks()->AddItem(record);
    }
    const auto shown = [](FormWithToolbar& f) { return f.bar->ItemLinks()->GetVisibleItemCount(); };
    ASSERT_EQ(shown(a), 4);
    EXPECT_EQ(dxBarManagerList()->GetCustomizingManager(), nullptr);
    a.manager->SetCustomizing(true);
    EXPECT_TRUE(a.manager->IsCustomizing());
    EXPECT_EQ(dxBarManagerList()->GetCustomizingManager(), a.manager);
    EXPECT_EQ(shown(a), 5) << "the toolbar shows the button of the mode";
    // The refusal is silent. No exception is thrown, so a caller has to read IsCustomizing to
    // learn whether the mode was entered.
    b.manager->SetCustomizing(true);
    EXPECT_FALSE(b.manager->IsCustomizing()) << "another manager's Customize dialog is open";
    EXPECT_EQ(shown(b), 4);
    a.manager->SetCustomizing(false);
    EXPECT_EQ(dxBarManagerList()->GetCustomizingManager(), nullptr);
    EXPECT_EQ(shown(a), 4);
}

TEST(Manager, AnswersItsOwnerQueriesAndInterfaces) {
    FormWithManager f;
    TdxBarManager& m = *f.manager;
    EXPECT_EQ(m.GetOwnerControl(), f.form.get());
    EXPECT_FALSE(m.IsDesigning());
    EXPECT_TRUE(m.CanAddItems());
    EXPECT_FALSE(m.OwnerIsMDIChild());
    EXPECT_FALSE(m.OwnerIsMDIChild(false));
    EXPECT_FALSE(m.IsOwnerVisible()) << "the form is not shown";
    EXPECT_EQ(m.GetParentManager(), nullptr);
    // The query goes through a plain TObject pointer, so the interface has to be found at run time
    // and not by a compile-time conversion.
    EXPECT_EQ(Supports<IcxLookAndFeelContainer>(static_cast<TObject*>(&m))->GetLookAndFeel(), m.LookAndFeel());
    // Called for its effect: it creates the form's window, which was not needed up to this point.
    f.form->Handle();
    EXPECT_EQ(Supports<IcxHintContainer>(static_cast<TObject*>(&m))->GetContainer(), f.form.get());
    EXPECT_NE(Supports<IdxBarHintSource>(static_cast<TObject*>(&m)), nullptr);
    EXPECT_EQ(Supports<IdxBarDesigner>(static_cast<TObject*>(&m)), nullptr) << "no designer attached";
    EXPECT_TRUE(m.MayDeleteComponent(f.form.get()));
    EXPECT_EQ(m.SelectionStateOf(&m), 0);
}

// Follows the glyph size through the options: large icons alone give 32, using the large images
// takes the width of their list, here 24, and losing that list falls back to 32. The two counters
// show which event reported a change.
TEST(Manager, ImageOptionsForgetAFreedListAndReportTheirChanges) {
    FormWithManager f;
    TdxBarImageOptions* options = f.manager->ImageOptions();
    int imagesChanged = 0, largeIconsChanged = 0;
    options->OnImagesChanged = [&] { ++imagesChanged; };
    options->OnLargeIconsChanged = [&] { ++largeIconsChanged; };
    // Has no owner, because the test frees it by hand while the options still refer to it.
    auto* large = new TCustomImageList(nullptr);
    large->SetWidth(24);
    options->SetImageList(TdxBarImageOptions::ilLarge, large);
    options->SetLargeIcons(true);
    EXPECT_EQ(options->GlyphSize(), 32);
    options->SetUseLargeImagesForLargeIcons(true);
    EXPECT_EQ(options->GlyphSize(), 24);
    options->SetImageListBkColor(clRed);
    // The totals cover all four setters called above, not the last one alone.
    EXPECT_EQ(imagesChanged, 2);
    EXPECT_EQ(largeIconsChanged, 1);
    // The options have to learn of this and drop their pointer; otherwise LargeImages would return
    // a freed object.
    large->Free();
    EXPECT_EQ(options->LargeImages(), nullptr);
    EXPECT_EQ(largeIconsChanged, 2) << "losing the large images changes the glyphs";
    EXPECT_EQ(options->GlyphSize(), 32);
}

// An image list whose change can be told from outside.
class TTellingImageList : public TCustomImageList {
public:
    using TCustomImageList::TCustomImageList;
    using TCustomImageList::Change;
};

// A button that counts the glyph refreshes it is asked for.
class TCountingButton : public TdxBarButton {
public:
    using TdxBarButton::TdxBarButton;
    // Counted before the inherited method runs, so the button still behaves normally. The test
    // sets both counters back once the buttons are prepared.
    int glyphs = 0;
    int largeGlyphs = 0;
    void GlyphChanged() override {
        ++glyphs;
        TdxBarButton::GlyphChanged();
    }
    void LargeGlyphChanged() override {
        ++largeGlyphs;
        TdxBarButton::LargeGlyphChanged();
    }
};

// The three small lists concern the button with an image index, and the two large lists the one
// with a large image index. The button with neither must stay untouched in all rows, which rules
// out a blanket refresh of the items.
TEST(Manager, AChangedImageListRefreshesTheGlyphsOfTheItemsThatShowIt) {
    // Three buttons: one with an image index, one with a large image index,
    // one with neither. Each row changes one of the manager's lists.
    const struct {
        const char* what;
        TdxBarImageOptions::TImageListKind kind;
        int small[3];  // glyph refreshes of the three buttons
        int large[3];  // large glyph refreshes
    } cases[] = {
        {"Images", TdxBarImageOptions::ilImages, {1, 0, 0}, {0, 0, 0}},
        {"HotImages", TdxBarImageOptions::ilHot, {1, 0, 0}, {0, 0, 0}},
        {"DisabledImages", TdxBarImageOptions::ilDisabled, {1, 0, 0}, {0, 0, 0}},
        {"LargeImages", TdxBarImageOptions::ilLarge, {0, 0, 0}, {0, 1, 0}},
        {"DisabledLargeImages", TdxBarImageOptions::ilDisabledLarge, {0, 0, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FormWithManager f;
        auto* list = new TTellingImageList(f.form.get());
        f.manager->ImageOptions()->SetImageList(c.kind, list);
        TCountingButton* buttons[3] = {new TCountingButton(f.form.get()), new TCountingButton(f.form.get()),
                                       new TCountingButton(f.form.get())};
        buttons[0]->SetImageIndex(0);
        buttons[1]->SetLargeImageIndex(0);
        // Giving a button its image index may itself ask for a refresh, so counting starts here,
        // right before the change under test.
        for (TCountingButton* button : buttons) button->glyphs = button->largeGlyphs = 0;
        list->Change();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(buttons[i]->glyphs, c.small[i]) << i;
            EXPECT_EQ(buttons[i]->largeGlyphs, c.large[i]) << i;
        }
    }
}

// ---------------------------------------------------------------------------
// Items and groups, loading
// ---------------------------------------------------------------------------

TEST(Manager, GivesNoItemOrGroupOutsideItsListsAndCountsTheItemsOfACategory) {
    FormWithManager f;
    TdxBarManager& m = *f.manager;
    m.Categories()->Add(L"Edit");
    auto* open = new TdxBarButton(f.form.get());
    open->SetCategory(0);
    auto* never = new TdxBarButton(f.form.get());
    never->SetCategory(0);
    never->SetVisible(ivNever);
    auto* cut = new TdxBarButton(f.form.get());
    cut->SetCategory(1);
    TdxBarGroup* group = m.AddGroup();
    // The buttons were given nothing but the form as owner, yet they stand in the manager's list
    // in the order of their creation.
    ASSERT_EQ(m.GetItemCount(), 3);
    ASSERT_EQ(m.GetGroupCount(), 1);
    const struct {
        int index;
        TdxBarItem* item;
        TdxBarGroup* group;
    } lookups[] = {{-1, nullptr, nullptr}, {0, open, group}, {2, cut, nullptr}, {3, nullptr, nullptr}};
    for (const auto& c : lookups) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(m.GetItems(c.index), c.item);
        EXPECT_EQ(m.GetGroups(c.index), c.group);
    }
    // Category 0 holds two items, one of them ivNever, hence 2 in all and 1 visible. A category
    // that does not exist, above or below the range, gives zero and no error.
    const struct {
        int category, all, visible;
    } counts[] = {{0, 2, 1}, {1, 1, 1}, {5, 0, 0}, {-1, 0, 0}};
    for (const auto& c : counts) {
        SCOPED_TRACE(c.category);
        TList list;
        // Starts the list with a foreign entry. The count must equal the number of items found, so
        // the query has to clear the list before filling it. The second query meets the results of
        // the first in the same way.
        list.Add(group);
        EXPECT_EQ(m.GetItemsByCategory(c.category, &list), c.all);
        EXPECT_EQ(list.Count(), c.all);
        EXPECT_EQ(m.GetVisibleItemsByCategory(c.category, &list), c.visible);
        EXPECT_EQ(list.Count(), c.visible);
    }
}

// A designed form with AutoHideEmptyBars whose category "Effects" was
// stored with its items hidden: the toolbar holding only that category's
// buttons is hidden by Loaded, once it shows; the other toolbar stays.
TEST(Manager, LoadedHidesABarThatTheStoredItemsVisibleStateOfACategoryLeavesEmpty) {
    auto form = NewForm();
    TdxBarManager* manager = nullptr;
    TdxBar* effects = nullptr;
    TdxBar* files = nullptr;
    {
        TLoadingBracket bracket(form.get());
        manager = new TdxBarManager(form.get());
        manager->SetAutoHideEmptyBars(true);
        manager->Categories()->Add(L"File");
        manager->Categories()->Add(L"Effects");
        // Set before there are any items, as with a stored design. The buttons added later to
        // category 1 take on the state when loading ends.
        manager->SetCategoryItemsVisible(1, ivNever);
        const auto addBar = [&](const wchar_t* caption, int category, int buttons) {
            TdxBar* bar = manager->Bars()->AddBar();
            bar->SetCaption(caption);
            bar->SetDockingStyle(dsTop);
            for (int i = 0; i < buttons; ++i) {
                auto* button = new TdxBarButton(form.get());
                button->SetCategory(category);
                bar->ItemLinks()->AddItem(button);
            }
            bar->SetVisible(true);
            return bar;
        };
        files = addBar(L"Files", 0, 1);
        effects = addBar(L"Effects", 1, 2);
        // Loading ends here and Loaded does its work. Until then the bars keep the visible state
        // they were given.
        bracket.Finish();
    }
    EXPECT_EQ(manager->GetCategoryItemsVisible(1), ivNever);
    EXPECT_EQ(effects->ItemLinks()->GetItem(0)->Item()->Visible(), ivNever);
    EXPECT_FALSE(effects->Visible()) << "the bar left empty by its category";
    // Tells a bar hidden by the manager from one that was hidden on request, so the manager can
    // bring it back once its category shows again.
    EXPECT_TRUE(effects->InternallyHidden());
    EXPECT_TRUE(files->Visible());
    EXPECT_FALSE(files->InternallyHidden());
    EXPECT_TRUE(effects->Predefined());
    // Shown again with its category.
    manager->SetCategoryItemsVisible(1, ivAlways);
    EXPECT_TRUE(effects->Visible());
    EXPECT_FALSE(effects->InternallyHidden());
}

// The manager's stored children, read under the manager itself as the root
// of a stream, belong to the manager's owner as the ones made in code do.
TEST(Manager, TheChildrenReadFromItsStoredFormBelongToItsOwner) {
    TMemoryStream stream;
    {
        FormWithManager source;
        source.manager->SetName(L"Bars");
        auto* open = new TdxBarButton(source.form.get());
        open->SetName(L"Open");
        open->SetCaption(L"Open");
        open->SetCategory(0);
        source.manager->AddGroup()->SetName(L"Files");
        TWriter writer(&stream);
        // The button and the group belong to the form and not to the manager, so the form has to
        // be the root for them to be written as the manager's children.
        writer.SetRoot(source.form.get());
        // Written separately because WriteComponent does not add it, while ReadComponent expects
        // the signature at the start of the stream.
        writer.WriteSignature();
        writer.WriteComponent(source.manager);
    }
    FormWithManager target;
    // Writing left the position at the end, so the stream is rewound first.
    stream.SetPosition(0);
    stream.ReadComponent(target.manager);
    TComponent* open = target.form->FindComponent(L"Open");
    ASSERT_NE(open, nullptr) << "the item is the form's";
    EXPECT_EQ(open->Owner(), target.form.get());
    // As the root of the reading, the manager would be the natural owner of what is read;
    // GetChildOwner redirects ownership to the form.
    EXPECT_EQ(target.manager->ComponentCount(), 0) << "the manager owns none of them";
    EXPECT_EQ(target.manager->GetItems(0), open);
    EXPECT_EQ(static_cast<TdxBarButton*>(open)->Caption(), L"Open");
    ASSERT_EQ(target.manager->GetGroupCount(), 1);
    EXPECT_EQ(target.manager->GetGroups(0)->Owner(), target.form.get());
    EXPECT_EQ(target.manager->GetChildOwner(), target.form.get());
}

// Design time: Loaded orders the items by category (keeping the order
// within one) and offers the links without an item for deletion: Yes frees
// them, No keeps them, Cancel aborts the loading.
TEST(Manager, LoadedAtDesignTimeSortsTheItemsAndOffersBrokenLinksForDeletion) {
    const struct {
        const char* name;
        int answer;
        bool aborts;
        int linksLeft;
    } cases[] = {{"Yes", IDYES, false, 1}, {"No", IDNO, false, 2}, {"Cancel", IDCANCEL, true, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = NewForm();
        // The form and manager names are needed because the message text checked below begins with
        // them.
        form->SetName(L"MainForm");
        TDialogScript script;
        // Prepared before loading ends, since the question is asked from inside Finish and is
        // answered from the script.
        script.AnswerMessageBox(c.answer);
        TdxBarManager* manager = nullptr;
        TdxBar* bar = nullptr;
        std::vector<TdxBarButton*> buttons;
        bool aborted = false;
        {
            TLoadingBracket bracket(form.get());
            manager = new TdxBarManager(form.get());
            manager->SetName(L"Bars");
            // Set while the form is still loading, so that Loaded finds the manager in design mode
            // when Finish runs.
            manager->SetComponentState(csDesigning);
            manager->Categories()->Add(L"Edit");
            for (int category : {1, 0, 1, 0}) {
                auto* button = new TdxBarButton(form.get());
                button->SetCategory(category);
                buttons.push_back(button);
            }
            bar = manager->Bars()->AddBar();
            bar->ItemLinks()->AddItem(buttons[0]);
            // A link without an item, which is the broken kind that the message box asks about.
            // Together with the link to the first button there are two.
            bar->ItemLinks()->Add();
            // Cancel leaves Finish through EAbort. It is caught here so that the state after an
            // aborted loading can be checked as well.
            try {
                bracket.Finish();
            } catch (const EAbort&) {
                aborted = true;
            }
        }
        // Ends design mode before the form frees the manager; the guard is declared after the form
        // and so runs first.
        const TScopeGuard designed([&] { manager->ClearComponentState(csDesigning); });
        EXPECT_EQ(aborted, c.aborts);
        // Creation order had categories 1, 0, 1, 0. Sorted by category, with the order kept inside
        // each, buttons 1 and 3 come before 0 and 2. This is expected after Cancel too, so the
        // sorting happens before the question can abort the loading.
        const std::vector<TdxBarItem*> sorted{buttons[1], buttons[3], buttons[0], buttons[2]};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(manager->GetItems(i), sorted[i]) << i;
        // Exactly one question is allowed. The ASSERT also protects the access to the first record
        // below.
        ASSERT_EQ(script.MessageBoxes().size(), 1u);
        const TMessageBoxRecord& box = script.MessageBoxes()[0];
        EXPECT_EQ(box.Caption, L"Varnholt");
        EXPECT_EQ(box.Buttons(), static_cast<UINT>(MB_YESNOCANCEL));
        EXPECT_EQ(box.Icon(), static_cast<UINT>(MB_ICONWARNING));
        // Compares just the opening of the message, 49 characters, which contains the qualified
        // name of the manager.
        EXPECT_EQ(box.Text.substr(0, 49), L"MainForm.Bars has broken bar item links. These li");
        EXPECT_EQ(bar->ItemLinks()->Count(), c.linksLeft);
        EXPECT_EQ(bar->ItemLinks()->GetItem(0)->Item(), buttons[0]);
    }
}

// Design time: renaming the manager renames the owner's items named after
// it, unless an item's new name is taken.
TEST(Manager, RenamedAtDesignTimeItRenamesTheItemsNamedAfterIt) {
    FormWithManager f;
    f.manager->SetName(L"BarManager1");
    const auto item = [&](const wchar_t* name) {
        auto* button = new TdxBarButton(f.form.get());
        button->SetName(name);
        return button;
    };
    TdxBarButton* open = item(L"BarManager1Open");
    TdxBarButton* save = item(L"barmanager1Save");
    TdxBarButton* other = item(L"Other");
    TdxBarButton* taken = item(L"BarManager1Cut");
    // Takes the name that BarManager1Cut would get, so renaming that item would clash with this
    // one.
    item(L"BarsCut");
    // A rename at run time comes first and must leave the items alone. The old name is then
    // restored, so that the items match the manager's name again once design mode is on.
    f.manager->SetName(L"Run");
    EXPECT_EQ(open->Name(), L"BarManager1Open") << "only at design time";
    f.manager->SetName(L"BarManager1");
    f.manager->SetComponentState(csDesigning);
    const TScopeGuard designed([&] { f.manager->ClearComponentState(csDesigning); });
    f.manager->SetName(L"Bars");
    // Just the leading part is exchanged: BarManager1 followed by Open becomes Bars followed by
    // Open.
    EXPECT_EQ(open->Name(), L"BarsOpen");
    EXPECT_EQ(save->Name(), L"BarsSave") << "the old name compares without case";
    EXPECT_EQ(other->Name(), L"Other");
    EXPECT_EQ(taken->Name(), L"BarManager1Cut") << "its new name is taken";
}

// ---------------------------------------------------------------------------
// Lifetime
// ---------------------------------------------------------------------------

TEST(Manager, LeavesNoWindowsOrHandlesBehind) {
    auto form = NewForm();
    // Creates the form's window beforehand, so it is part of the starting state and is not taken
    // for something a manager left behind.
    form->Handle();
    const auto cycle = [&] { TObject::Free(new TdxBarManager(form.get())); };
    // A first round before counting. Whatever the library creates once and keeps is then already
    // there, and the counts below show what a further manager adds.
    cycle();
    const int windows = ThreadWindowCount();
    const int themes = LiveHandleCount(THandleKind::Theme);
    // Runs the round again and compares handles. Windows and theme handles are counted separately
    // afterwards.
    EXPECT_EQ(testsupport::HandlesLeftBy(cycle), 0);
    EXPECT_EQ(ThreadWindowCount(), windows);
    EXPECT_EQ(LiveHandleCount(THandleKind::Theme), themes);
}

}  // namespace bars_manager_test
