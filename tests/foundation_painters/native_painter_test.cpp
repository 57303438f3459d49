// The native painter: the theme parts and states it hands to the system
// (seen through a recording pass-through around the real entries), its
// drawing probed in DIB sections, its fallbacks with visual styles set off,
// its registration and the Office-11 painter's delegation to it, and the
// handles it leaves.
#include "platform/graphics/colors.h"
#include "platform/graphics/systemfacts.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersManager.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersNative.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersOffice11.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersStandard.h"
#include "ui/foundation/painters/cxLookAndFeels.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/graphics/dxThemeManager.h"
#include "ui/foundation/graphics/dxUxTheme.h"
#include "tests/support/canvasfixture.h"
#include "tests/support/dibprobe.h"
#include "tests/support/runlook.h"
#include "tests/support/themerecorder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A namespace of its own: the program's test files are compiled together.
namespace native_painter_tests {

using testsupport::LiveHandles;
using testsupport::Near;
using testsupport::RgbOf;
using testsupport::SameRect;
using testsupport::TCanvasOnDib;
using testsupport::TThemeCall;
using testsupport::TThemeRecorder;

// The canvas is 40 by 40 and R, the rectangle the draws are given, covers 8 to 32 both ways. That
// leaves a margin of 8 pixels on each side, so a draw that spills past its rectangle changes
// pixels that can be counted.
constexpr int W = 40, H = 40;
const TRect R{8, 8, 32, 32};
// A draw that happened to paint this exact colour would count as no change, so the tests' own
// colours must differ from it.
constexpr COLORREF Ground = RGB(0x20, 0x90, 0x60);

using P = TcxCustomLookAndFeelPainter;
using TDraw = std::function<void(P& p, TcxCanvas* c, const TRect& r)>;

// The pixels of a draw on a canvas filled with Ground.
std::string Render(P& p, const TDraw& draw) {
    // Each render gets a fresh canvas with the same ground, so two renders can be compared byte
    // for byte: a difference can come from the painter or the operation but not from what was
    // drawn before.
    TCanvasOnDib c(W, H);
    testsupport::Fill(c, W, H, Ground);
    draw(p, &c.canvas, R);
    return c.dib.Bytes();
}

// Counts of pixels that no longer have the Ground colour, split by whether they lie in R. A pixel
// repainted in the ground colour is not counted.
struct TChange {
    int inside = 0, outside = 0;
};
// Expects the bytes of a W by H picture with 4 bytes a pixel, as Render returns them. The pixel at
// column 8 of row 8 starts at byte (8 * 40 + 8) * 4 = 1312. A canvas of another size cannot be
// passed here.
TChange Changes(const std::string& pixels) {
    TChange change;
    // The constant is written out because a COLORREF keeps red in its low byte: Ground is
    // 0x00609020 as a COLORREF and 0x00209060 as a DIB quad. Change both together, or each
    // untouched pixel will count as changed.
    const std::uint32_t ground = 0x209060;  // Ground as a DIB quad (BGRA little-endian: 0x00RRGGBB)
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Copied out with memcpy because the string holds chars, which promise neither the
            // alignment nor the type of a 32-bit integer.
            std::uint32_t q;
            std::memcpy(&q, pixels.data() + (y * W + x) * 4, 4);
            // The top byte is masked off since GDI does not keep it meaningful: plain GDI drawing
            // can leave a different value there although the colour is the same.
            if ((q & 0xFFFFFF) == ground) continue;
            (RectContainsXY(R, x, y) ? change.inside : change.outside)++;
        }
    return change;
}

// Themes set on or off for the test's lifetime.
struct TThemes {
    // The setting lives as long as this member. Tests therefore declare a TThemes before they open
    // a theme or draw, and keep it in scope until the last check that depends on it.
    TSystemFactsScope facts;
    explicit TThemes(bool on) { facts.SetThemesEnabled(on); }
};

// What a themed-object type gives in this prefix.
bool Opens(TdxThemedObjectType type) { return OpenCachedTheme(type) != nullptr; }

// ---------------------------------------------------------------------------
// The themed-object types in this prefix
// ---------------------------------------------------------------------------

TEST(NativePainterRun, TheRunHasTheLookItWasStartedIn) { testsupport::ExpectTheLookThisRunWasStartedIn(); }

// The cases that draw the system's themed parts ask for the system's
// visual styles: the classic run has none to draw with, whatever the
// system-facts scope says.
TEST(NativePainterThemes, TheTypesThePainterUsesOpenExceptExplorerBar) {
    AE_NEEDS_VISUAL_STYLES();
    TThemes themes(true);
    // A fatal check, so that a run without usable themes stops with one message and does not
    // report the types below one by one.
    ASSERT_TRUE(AreThemesUsable()) << "visual styles are on in the test prefix";
    const std::pair<TdxThemedObjectType, const char*> types[] = {
        {totButton, "Button"},     {totComboBox, "ComboBox"}, {totEdit, "Edit"},       {totExplorerBar, "ExplorerBar"},
        {totHeader, "Header"},     {totListBox, "ListBox"},   {totListView, "ListView"}, {totMenu, "Menu"},
        {totProgress, "Progress"}, {totScrollBar, "ScrollBar"}, {totTab, "Tab"},        {totToolBar, "ToolBar"},
        {totToolTip, "ToolTip"},   {totTrackBar, "TrackBar"}, {totTreeView, "TreeView"}, {totWindow, "Window"},
        {totNavigation, "Navigation"}};
    std::string opened, closed;
    // The conditional picks the string that the name is appended to, so one pass sorts the types
    // into both lists for the printed line.
    for (const auto& [type, name] : types) (Opens(type) ? opened : closed) += std::string(" ") + name;
    std::printf("[ theme types ] open:%s; do not open:%s\n", opened.c_str(), closed.empty() ? " none" : closed.c_str());
    // The comparison works both ways: a listed type that stops opening fails, and so does
    // ExplorerBar if it starts to open. The expand box test further down relies on it staying
    // closed.
    for (const auto& [type, name] : types)
        EXPECT_EQ(Opens(type), type != totExplorerBar) << name;
}

// ---------------------------------------------------------------------------
// Parts and states through the pass-through
// ---------------------------------------------------------------------------

struct TPartState {
    int part, state;
};

// Each case is drawn under its own recorder, and the recorded background draws are compared with
// the expected part and state pairs by number and order. This checks what the painter asks the
// system for, whatever the current theme makes of it.
TEST(NativePainterParts, EachOperationDrawsItsPartInItsState) {
    AE_NEEDS_VISUAL_STYLES();
    TThemes themes(true);
    TcxWinXPLookAndFeelPainter p;
    // The type is checked before drawing, so a theme that does not open gives a message naming the
    // case and not a puzzling mismatch in the number of draws.
    struct TCase {
        const char* name;
        TdxThemedObjectType type;
        TDraw draw;
        std::vector<TPartState> expected;
    };
    // Makes one draw for each button state. The state is captured by value because the returned
    // function outlives the call that made it.
    auto button = [](TcxButtonState s) {
        return [s](P& p, TcxCanvas* c, const TRect& r) { p.DrawButton(c, r, L"", s); };
    };
    auto navigator = [](TcxButtonState s) {
        return [s](P& p, TcxCanvas* c, const TRect& r) { p.DrawNavigatorButton(c, r, s); };
    };
    // Some states are a group plus the button state within it. Check box states come in fours for
    // unchecked, checked and grayed, so grayed hot is 8 + 2 = 10. Scroll arrows come in fours for
    // up, down, left and right, so right pressed is 12 + 3 = 15. For separators the shape decides:
    // 24 by 6 takes part 6, 6 by 24 takes part 5. A navigator button shares state 2 between
    // default and normal, while a push button keeps them apart as 5 and 1.
    const TCase cases[] = {
        {"check box grayed hot", totButton,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawCheckMark(c, r, cxbsHot, cbsGrayed, clDefault); }, {{3, 10}}},
        {"check box checked normal", totButton,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawCheckMark(c, r, cxbsNormal, cbsChecked, clDefault); },
         {{3, 5}}},
        {"check box unchecked disabled", totButton,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawCheckMark(c, r, cxbsDisabled, cbsUnchecked, clDefault); },
         {{3, 4}}},
        {"radio checked hot", totButton,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawRadioButton(c, r.left, r.top, cxbsHot, true, false, clNone, false); },
         {{2, 6}}},
        {"up arrow hot", totScrollBar,
         [](P& p, TcxCanvas* c, const TRect& r) { p.PaintScrollBarPart(c, false, r, sbpLineUp, cxbsHot); }, {{1, 2}}},
        {"right arrow pressed", totScrollBar,
         [](P& p, TcxCanvas* c, const TRect& r) { p.PaintScrollBarPart(c, true, r, sbpLineDown, cxbsPressed); },
         {{1, 15}}},
        {"vertical lower page", totScrollBar,
         [](P& p, TcxCanvas* c, const TRect& r) { p.PaintScrollBarPart(c, false, r, sbpPageUp, cxbsNormal); },
         {{6, 1}}},
        {"horizontal upper page pressed", totScrollBar,
         [](P& p, TcxCanvas* c, const TRect& r) { p.PaintScrollBarPart(c, true, r, sbpPageDown, cxbsPressed); },
         {{5, 3}}},
        {"group box disabled", totButton,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawGroupBoxBorder(c, r, false, 0, cxBordersAll); }, {{4, 2}}},
        {"header", totHeader,
         [](P& p, TcxCanvas* c, const TRect& r) {
             p.DrawHeader(c, r, r, 0, cxBordersAll, cxbsHot, taCenter, vaCenter, false, false, L"", nullptr, clDefault,
                          clDefault, {});
         },
         {{1, 2}}},
        {"navigator default", totToolBar, navigator(cxbsDefault), {{1, 2}}},
        {"navigator normal", totToolBar, navigator(cxbsNormal), {{1, 2}}},
        {"navigator hot", totToolBar, navigator(cxbsHot), {{1, 5}}},
        {"navigator pressed", totToolBar, navigator(cxbsPressed), {{1, 3}}},
        {"navigator disabled", totToolBar, navigator(cxbsDisabled), {{1, 4}}},
        {"separator across a wide rectangle", totToolBar,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawSeparatorLine(c, TRect{r.left, r.top, r.right, r.top + 6}); },
         {{6, 1}}},
        {"separator along a tall rectangle", totToolBar,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawSeparatorLine(c, TRect{r.left, r.top, r.left + 6, r.bottom}); },
         {{5, 1}}},
        {"sides frame of kind 0", totToolBar,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawSidesFrame(c, r, 0, clBlack, clWhite); }, {{6, 1}}},
        {"split line pressed", totEdit,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawSplitLine(c, r, 2, cxBordersAll); }, {{6, 2}}},
        {"button default", totButton, button(cxbsDefault), {{1, 5}}},
        {"button normal", totButton, button(cxbsNormal), {{1, 1}}},
        {"button hot", totButton, button(cxbsHot), {{1, 2}}},
        {"button pressed", totButton, button(cxbsPressed), {{1, 3}}},
        {"button disabled", totButton, button(cxbsDisabled), {{1, 4}}},
    };
    for (const TCase& c : cases) {
        // Without its theme the painter would draw a fallback and record nothing useful, so the
        // case is reported and skipped while the remaining ones still run.
        if (!Opens(c.type)) {
            ADD_FAILURE() << c.name << ": its type does not open here";
            continue;
        }
        // Created after the type check and destroyed with the iteration, so its list holds the
        // draws of this case alone.
        TThemeRecorder recorder;
        Render(p, c.draw);
        const std::vector<TThemeCall> draws = recorder.Draws();
        // Must be fatal: the loop below indexes c.expected by the recorded draws, and a surplus
        // draw would read past its end. It also ends the test at the first case with a wrong
        // count.
        ASSERT_EQ(draws.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < draws.size(); ++i) {
            EXPECT_EQ(draws[i].Part, c.expected[i].part) << c.name;
            EXPECT_EQ(draws[i].State, c.expected[i].state) << c.name;
        }
    }
}

// The thumb is part 3 and the gripper on it is part 9, both in the hot state 2. The test draws one
// very short and one long thumb and works out from the theme's own gripper size which of them
// should carry a gripper.
TEST(NativePainterParts, AVerticalThumbGetsItsGripperWhenItIsLongerThanTheGripper) {
    AE_NEEDS_VISUAL_STYLES();
    TThemes themes(true);
    ASSERT_TRUE(Opens(totScrollBar));
    TcxWinXPLookAndFeelPainter p;
    TSize gripper{};
    // The expected result is taken from the running theme, since the gripper's size differs
    // between themes. If the theme gives no size, known is false and the gripper is expected at
    // both heights.
    const bool known = SUCCEEDED(dxUxTheme::GetThemePartSize(OpenCachedTheme(totScrollBar), nullptr, 9, 1, nullptr,
                                                              TS_TRUE, &gripper));
    for (int height : {2, 40}) {
        TThemeRecorder recorder;
        // 60 rows tall, so the thumb of height 40 fits with room below it.
        TCanvasOnDib c(W, 60);
        p.PaintScrollBarPart(&c.canvas, false, TRect{0, 0, 17, height}, sbpThumbnail, cxbsHot);
        const std::vector<TThemeCall> draws = recorder.Draws();
        ASSERT_GE(draws.size(), 1u);
        EXPECT_EQ(draws[0].Part, 3);
        EXPECT_EQ(draws[0].State, 2);
        // Exactly two draws count as a thumb with a gripper, in that order. A third draw, or
        // another part in second place, reads as no gripper.
        const bool gripperDrawn = draws.size() == 2 && draws[1].Part == 9 && draws[1].State == 2;
        // The height is compared with the gripper's cx. With a cx of 8, a height of 2 must give no
        // gripper and a height of 40 must give one.
        EXPECT_EQ(gripperDrawn, !known || height > gripper.cx) << "height " << height;
    }
}

// The order is part of the check: the bar is drawn first over the whole rectangle, then the chunk
// on top of it. The other way round the bar would cover the progress.
TEST(NativePainterParts, AProgressBarDrawsTheBarOverRectAndTheChunkOverTheProgress) {
    AE_NEEDS_VISUAL_STYLES();
    TThemes themes(true);
    ASSERT_TRUE(Opens(totProgress));
    TcxWinXPLookAndFeelPainter p;
    TThemeRecorder recorder;
    TCanvasOnDib c(W, H);
    // The progress rectangle starts 3 pixels inside R and is 9 pixels wide, half of the 18 left
    // between such margins. It differs from R on each side, so mixing up the two rectangles would
    // show.
    p.DrawProgressBar(&c.canvas, R, false, ViewParams{}, TRect{11, 11, 20, 29});
    const std::vector<TThemeCall> draws = recorder.Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].Part, 1);
    EXPECT_TRUE(SameRect(draws[0].Rect, R));
    EXPECT_EQ(draws[1].Part, 3);
    EXPECT_TRUE(SameRect(draws[1].Rect, TRect{11, 11, 20, 29}));
    EXPECT_EQ(draws[0].State, 0);
    EXPECT_EQ(draws[1].State, 0);
}

// Part 3 is expected when three things hold together: the item is the last, its state is normal or
// default, and the colour scheme is blue or olive. The last three cases break one condition each
// and must get the plain item, part 1.
TEST(NativePainterParts, TheLastHeaderItemTakesTheRightItemPartOnlyWithABlueOrOliveScheme) {
    AE_NEEDS_VISUAL_STYLES();
    TcxWinXPLookAndFeelPainter p;
    struct TCase {
        const wchar_t* colorName;
        bool isLast;
        TcxButtonState state;
        int part;
    };
    const TCase cases[] = {
        {L"NormalColor", true, cxbsNormal, 3},   // blue
        {L"HomeStead", true, cxbsDefault, 3},    // olive
        {L"Metallic", true, cxbsNormal, 1},      // silver
        {L"NormalColor", false, cxbsNormal, 1},  // not the last item
        {L"NormalColor", true, cxbsHot, 1},      // not the normal state
    };
    for (const TCase& c : cases) {
        // Held in an optional so that the faked facts can be dropped in the middle of the
        // iteration, before the colours are worked out again.
        std::optional<TSystemFactsScope> facts{std::in_place};
        facts->SetThemesEnabled(true);
        // The theme name and the Windows version must be in place before the refresh below, which
        // works out the colour scheme from them. Version 5.1 is Windows XP, the system that the
        // Luna theme and its three colour names belong to.
        facts->SetThemeName(L"LUNA.MSSTYLES", c.colorName);
        facts->SetWindowsVersion(5, 1);
        Office11RefreshColors();
        ASSERT_TRUE(Opens(totHeader));
        {
            // The inner block ends the recorder and the canvas while the faked facts are still in
            // force.
            TThemeRecorder recorder;
            TCanvasOnDib canvas(W, H);
            p.DrawHeader(&canvas.canvas, R, R, 0, cxBordersAll, c.state, taCenter, vaCenter, false, false, L"Ab",
                         nullptr, clDefault, clDefault, {}, c.isLast);
            const std::vector<TThemeCall> draws = recorder.Draws();
            ASSERT_EQ(draws.size(), 1u);
            EXPECT_EQ(draws[0].Part, c.part) << static_cast<int>(Office11Scheme());
            // The caption is drawn with the same part as the background, so that its font and
            // colour match the item beneath it. A caption is passed here because this check needs
            // a text call to look at.
            const std::vector<TThemeCall> texts = recorder.CallsOf("DrawThemeText");
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].Part, c.part);
        }
        // First the faked facts go, then the colours are refreshed. In the reverse order the
        // refresh would read the fakes again, and the pretended scheme would stay behind for later
        // cases and tests.
        facts.reset();
        Office11RefreshColors();
    }
}

// ---------------------------------------------------------------------------
// Drawing reaches the pixels
// ---------------------------------------------------------------------------

// Every overridden drawing operation, with the type it asks for and the
// painter whose drawing it falls back to when that type does not open.
// fbBase names the operations whose fallback is the base painter's: run on
// the native painter they call the Standard painter's overrides, so their
// pixels are those of the same operation of a Standard painter (which does
// not override them).
enum TFallback { fbStandard, fbBase, fbNothing, fbFlatButton };
// One operation in a form that can run on any painter. The type tells the pixel test whether to
// expect themed drawing, and the fallback tells the test with visual styles off whose picture to
// compare with. The handle test uses the draw alone.
struct TDrawCase {
    const char* name;
    TdxThemedObjectType type;
    TFallback fallback;
    TDraw draw;
};

// The table is shared by the pixel, fallback and handle tests, so a new row is covered by all
// three. A draw must stay within the r it is given, since the pixel test allows no change outside
// it. Some names are also looked up or compared in those tests: after renaming DrawCheckBoxBorder,
// Reserved365 or DrawIndicatorHeader, for example, the row would be judged by the general rule
// instead of its own.
std::vector<TDrawCase> DrawCases() {
    // Captures by value, because both arguments are gone by the time the returned draw runs.
    auto scroll = [](bool horizontal, TcxScrollBarPart part) {
        return [=](P& p, TcxCanvas* c, const TRect& r) { p.PaintScrollBarPart(c, horizontal, r, part, cxbsNormal); };
    };
    return {
        {"DrawNavigatorButtonContent", totTab, fbBase,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawNavigatorButtonContent(c, r, RectInflate(r, -6, -6), true, cxbsHot); }},
        {"DrawArrowButton", totScrollBar, fbBase,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawArrowButton(c, r, true, adLeft, cxbsNormal); }},
        {"DrawArrowButtonFrame", totButton, fbBase,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawArrowButtonFrame(c, r, cxbsNormal); }},
        {"DrawControlFrame", totListView, fbStandard, [](P& p, TcxCanvas* c, const TRect& r) { p.DrawControlFrame(c, r); }},
        {"DrawSeparatorLine", totToolBar, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawSeparatorLine(c, TRect{r.left, r.top, r.right, r.top + 6}); }},
        {"DrawButton", totButton, fbBase,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawButton(c, r, L"Ab", cxbsNormal); }},
        {"DrawButtonFace", totButton, fbFlatButton,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawButtonFace(c, r, clDefault, cxbsHot); }},
        {"DrawCommandLinkGlyph", totButton, fbBase,
         [](P& p, TcxCanvas* c, const TRect& r) {
             // At the glyph's size, centred in r.
             TSize size{};
             // The size is asked of the painter being drawn with, as the themed glyph and the
             // fallback glyph need not be equally large. A glyph of 20 by 20 would start at 8 +
             // (24 - 20) / 2 = 10 both ways.
             p.CommandLinkGlyphSize(size);
             p.DrawCommandLinkGlyph(c, TPoint{r.left + (RectWidth(r) - size.cx) / 2, r.top + (RectHeight(r) - size.cy) / 2}, cxbsNormal);
         }},
        {"DrawExpandBox", totTreeView, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawExpandBox(c, RectInflate(r, -6, -6), true, clBlack); }},
        {"DrawSmallExpandBox", totTreeView, fbBase,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawSmallExpandBox(c, RectInflate(r, -6, -6), false, clBlack, clWhite); }},
        {"DrawGroupExpandBox", totExplorerBar, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawGroupExpandBox(c, r, true, cxbsHot); }},
        {"DrawHeader", totHeader, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) {
             // Pressed state, left and top alignment and explicit colours make this differ from
             // the header row of the parts test, which is hot, centred and uses default colours.
             p.DrawHeader(c, r, r, 0, cxBordersAll, cxbsPressed, taLeftJustify, vaTop, true, true, L"Ab", nullptr,
                          clBlack, clWhite, {});
         }},
        {"DrawHeaderControlSection", totHeader, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) {
             p.DrawHeaderControlSection(c, r, r, 0, cxBordersAll, cxbsNormal, taCenter, vaCenter, false, false, L"Ab",
                                        nullptr, clBlack, clWhite);
         }},
        {"DrawStateCell", totMenu, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawStateCell(c, r, cxbsHot, 0); }},
        {"DrawStateCellWithBorder", totTab, fbNothing,  // the border alone: checked below
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawStateCellWithBorder(c, r, 0, false, cxbsHot); }},
        {"DrawFooterCell", totTrackBar, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) {
             p.DrawFooterCell(c, r, taRightJustify, vaCenter, false, L"Ab", nullptr, clBlack, clWhite, {});
         }},
        {"DrawFooterFrame", totEdit, fbStandard, [](P& p, TcxCanvas* c, const TRect& r) { p.DrawFooterFrame(c, r); }},
        {"DrawFilterCloseBox", totWindow, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawFilterCloseBox(c, r, cxbsHot); }},
        {"DrawFilterDropButton", totComboBox, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawFilterDropButton(c, r, cxbsNormal, false); }},
        {"DrawPopupBorder", totListBox, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) {
             // Handed over as a local copy, so whatever the operation does to its rectangle cannot
             // reach r, which refers to the constant shared by the draws.
             TRect inner = r;
             p.DrawPopupBorder(c, inner, true, 1);
         }},
        {"FillHintBackground", totToolTip, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.FillHintBackground(c, r, clInfoBk); }},
        {"DrawTab", totTab, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawTab(c, r, L"Ab", cxbsNormal, 0, false); }},
        {"DrawTab selected vertical", totTab, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawTab(c, r, L"Ab", cxbsPressed, bTop, true); }},
        {"DrawTabAreaFrame", totTab, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawTabAreaFrame(c, r, cxBordersAll, false); }},
        {"DrawIndicatorHeader", totButton, fbNothing,  // the Flat painter's in both cases: checked below
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawIndicatorHeader(c, r, 0, 1, clBtnFace, {}); }},
        {"PaintScrollBarPart arrow", totScrollBar, fbStandard, scroll(true, sbpLineUp)},
        {"PaintScrollBarPart thumb", totScrollBar, fbStandard, scroll(false, sbpThumbnail)},
        {"PaintScrollBarPart page", totScrollBar, fbStandard, scroll(true, sbpPageDown)},
        {"DrawSizeGrip", totScrollBar, fbStandard, [](P& p, TcxCanvas* c, const TRect& r) { p.DrawSizeGrip(c, r); }},
        {"DrawSmallButton", totButton, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawSmallButton(c, r, cxbsPressed); }},
        {"DrawHeaderWithArrows", totHeader, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) {
             ViewParams params{};
             // Yellow differs from Ground, so an area filled with this colour counts as changed.
             params.Color = clYellow;
             p.DrawHeaderWithArrows(c, r, L"Ab", 0, params, cxHeaderLeftArrow | cxHeaderRightArrow, 0, {});
         }},
        {"DrawProgressBar", totProgress, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) {
             ViewParams params{};
             params.Color = clYellow;
             // The progress fills the whole inside here: R inset by 3 gives 11 to 29 both ways.
             // The parts test above draws a half-full bar.
             p.DrawProgressBar(c, r, false, params, RectInflate(r, -3, -3));
         }},
        {"DrawNavigatorButton", totToolBar, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawNavigatorButton(c, r, cxbsHot); }},
        {"DrawSplitterBorder", totListView, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) {
             ViewParams params{};
             params.Color = clYellow;
             p.DrawSplitterBorder(c, r, params, true);
         }},
        {"DrawPlusButton", totButton, fbBase,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawPlusButton(c, r, cxbsNormal); }},
        {"DrawMinusButton", totButton, fbBase,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawMinusButton(c, r, cxbsHot); }},
        {"DrawBackButton", totNavigation, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawBackButton(c, r, cxbsNormal); }},
        {"DrawRaisedPanel", totHeader, fbNothing,
         [](P& p, TcxCanvas* c, const TRect& r) {
             TRect panel = r;
             p.DrawRaisedPanel(c, panel);
         }},
        {"DrawGroupBoxBorder", totButton, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawGroupBoxBorder(c, r, true, 0, cxBordersAll); }},
        {"DrawCheckMark", totButton, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawCheckMark(c, r, cxbsNormal, cbsChecked, clBlack); }},
        {"DrawCheckBoxBorder", totButton, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawCheckBoxBorder(c, r, cxbsNormal); }},
        {"DrawRadioButton", totButton, fbNothing,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawRadioButton(c, r.left, r.top, cxbsNormal, true, false, clWhite, false); }},
        {"DrawBevelPanel", totTrackBar, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawBevelPanel(c, r, clBtnFace, true); }},
        {"DrawBevelShape", totTrackBar, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawBevelShape(c, TRect{r.left, r.top, r.left + 11, r.bottom}, clBtnFace, true, 0, cxbsNormal); }},
        {"DrawSplitLine all sides", totEdit, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawSplitLine(c, r, 1, cxBordersAll); }},
        {"DrawSplitLine left side", totEdit, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawSplitLine(c, r, 0, bLeft); }},
        {"DrawHotButtonFace", totButton, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawHotButtonFace(c, r, cxbsHot, false, false); }},
        {"DrawToggleButtonFace", totButton, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawToggleButtonFace(c, r, true, cxbsPressed); }},
        {"DrawDropDownButtonFace", totButton, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawDropDownButtonFace(c, r, 1, cxbsHot); }},
        {"DrawSplitButtonFace", totButton, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawSplitButtonFace(c, r, cxbsNormal); }},
        {"FillGrayArea364", totProgress, fbStandard, [](P& p, TcxCanvas* c, const TRect& r) { p.FillGrayArea364(c, r); }},
        {"Reserved365", totProgress, fbStandard, [](P& p, TcxCanvas* c, const TRect& r) { p.Reserved365(c, r); }},
        {"DrawListPopupGutter", totMenu, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawListPopupGutter(c, r); }},
        {"DrawListPopupSelection", totMenu, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawListPopupSelection(c, r, TRect{r.left, r.top, r.left + 4, r.bottom}); }},
        {"DrawListPopupSeparator", totMenu, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawListPopupSeparator(c, r, TRect{r.left, r.top, r.left + 4, r.bottom}); }},
        {"DrawListPopupBorder", totMenu, fbBase,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawListPopupBorder(c, r, true); }},
        {"DrawEdgeFrame", totButton, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawEdgeFrame(c, r, false, clBlack, clWhite); }},
        {"DrawSidesFrame", totToolBar, fbStandard,
         [](P& p, TcxCanvas* c, const TRect& r) { p.DrawSidesFrame(c, r, 1, clBlack, clWhite); }},
    };
}

// The table is built on the first call and kept until the program ends, so the returned reference
// stays valid for the caller.
const TDrawCase& CaseNamed(const std::string& name) {
    static const std::vector<TDrawCase> cases = DrawCases();
    for (const TDrawCase& c : cases)
        if (name == c.name) return c;
    // A name that is not in the table ends the calling test with an exception that says which one
    // it was, so renaming a row cannot quietly drop a check.
    throw std::runtime_error("no case " + name);
}

// Runs the whole table with themes on and judges each row by what the recorder saw as well as by
// its pixels. A painter that asked for the right part but drew it in the wrong place would pass
// the parts test and fail here.
TEST(NativePainterPixels, EachThemedDrawChangesPixelsInsideItsRectangleAndNoneOutside) {
    AE_NEEDS_VISUAL_STYLES();
    TThemes themes(true);
    TcxWinXPLookAndFeelPainter p;
    for (const TDrawCase& c : DrawCases()) {
        // Types that do not open draw their fallbacks, checked below; the
        // indicator header is not themed.
        if (!Opens(c.type) || std::string(c.name) == "DrawIndicatorHeader") continue;
        // It has to be alive while Render runs, so that the calls recorded belong to the picture
        // being judged.
        TThemeRecorder recorder;
        const TChange change = Changes(Render(p, c.draw));
        // Tells a draw that failed from one that was not attempted. A call can be recorded with a
        // failing result, for example when the theme lacks the part. If the calls made all failed,
        // the canvas must be untouched; if one succeeded, or none was made, something must show.
        bool anySucceeded = false;
        for (const TThemeCall& call : recorder.Draws()) anySucceeded = anySucceeded || SUCCEEDED(call.Result);
        EXPECT_EQ(change.outside, 0) << c.name;
        // A std::string, so that the comparisons below look at the characters and not at the
        // pointer held in the case.
        const std::string name = c.name;
        if (name == "DrawCheckBoxBorder") {
            // The themed check box has its border in its own picture.
            EXPECT_TRUE(recorder.Draws().empty());
            EXPECT_EQ(change.inside, 0) << c.name;
        } else if (name == "Reserved365") {
            // The move overlay is a transparent picture in this prefix's
            // theme: the part is asked for and nothing shows.
            ASSERT_EQ(recorder.Draws().size(), 1u);
            EXPECT_EQ(recorder.Draws()[0].Part, 8);
        } else if (anySucceeded || recorder.Draws().empty()) {
            // Edges and strips drawn without a background part show too.
            EXPECT_GT(change.inside, 0) << c.name;
        } else {
            EXPECT_EQ(change.inside, 0) << c.name << ": a failed theme call leaves the canvas untouched";
        }
    }
}

// Checks how a button part is drawn with edges on chosen sides. The rectangle passed to the theme
// is larger than R on the sides without an edge, and the drawing is clipped to R, so those edges
// fall where they cannot be seen.
TEST(NativePainterPixels, TheThemedPartShowsItsEdgesOnlyOnTheGivenSides) {
    AE_NEEDS_VISUAL_STYLES();
    TThemes themes(true);
    ASSERT_TRUE(Opens(totButton));
    TcxWinXPLookAndFeelPainter p;
    TRect margins{};
    // These are the theme's own content margins, which the painter uses to push the unwanted edges
    // out. Reading them here keeps the expected rectangle right under any theme.
    p.GroupButtonContentOffsets(false, false, margins);
    // In these two states the part stays invisible: no theme call is made and no pixel changes.
    for (TcxButtonState state : {cxbsDefault, cxbsDisabled}) {
        TThemeRecorder recorder;
        const TChange change = Changes(Render(p, [&](P&, TcxCanvas* c, const TRect& r) {
            // Called on p and not on the painter argument, whose type is the base painter.
            p.NativeDrawThemedPart(c, r, bLeft, state);
        }));
        EXPECT_TRUE(recorder.Draws().empty());
        EXPECT_EQ(change.inside + change.outside, 0) << "state " << state;
    }
    TThemeRecorder recorder;
    const TChange change = Changes(Render(p, [&](P&, TcxCanvas* c, const TRect& r) {
        p.NativeDrawThemedPart(c, r, bLeft, cxbsHot);
    }));
    const std::vector<TThemeCall> draws = recorder.Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Part, 1);
    EXPECT_EQ(draws[0].State, 2);
    // With margins of 3 on all sides the expected rectangle is 7, 5, 35, 35. The left side, which
    // is to show its edge, moves out by a single pixel, and the others by their full margin.
    EXPECT_TRUE(SameRect(draws[0].Rect, TRect{R.left - 1, R.top - margins.top, R.right + margins.right,
                                              R.bottom + margins.bottom}));
    EXPECT_GT(change.inside, 0);
    // The rectangle given to the theme reaches beyond R, so no change outside proves that the
    // clipping worked.
    EXPECT_EQ(change.outside, 0);
    // An empty rectangle draws nothing at all.
    recorder.Clear();
    TCanvasOnDib c(W, H);
    // Zero wide but 15 high, so a check that looked at the height alone would let it through.
    p.NativeDrawThemedPart(&c.canvas, TRect{5, 5, 5, 20}, bLeft, cxbsHot);
    EXPECT_TRUE(recorder.Draws().empty());
}

// The same two quiet states as for NativeDrawThemedPart above, here through the operation that can
// be called on any painter.
TEST(NativePainterPixels, AHotButtonFaceInTheDefaultStateDrawsNothing) {
    AE_NEEDS_VISUAL_STYLES();
    TThemes themes(true);
    ASSERT_TRUE(Opens(totButton));
    TcxWinXPLookAndFeelPainter p;
    for (TcxButtonState state : {cxbsDefault, cxbsDisabled}) {
        TThemeRecorder recorder;
        const TChange change = Changes(Render(p, [&](P& q, TcxCanvas* c, const TRect& r) {
            q.DrawHotButtonFace(c, r, state, false, false);
        }));
        EXPECT_TRUE(recorder.Draws().empty());
        EXPECT_EQ(change.inside + change.outside, 0) << "state " << state;
    }
}

// The plus and minus glyphs: ink rows 5 and 6 from column 2 to 9, the plus
// also columns 5 and 6 from row 2 to 9, of a 12 x 12 cell.
bool Ink(bool plus, int x, int y) {
    // The expected glyph as a formula. The minus is a bar of 8 by 2, 16 pixels; the plus adds an
    // upright bar of 2 by 8 that shares 4 pixels with it, 28 in all. Point 5, 3 is ink for the
    // plus and not for the minus.
    return (y >= 5 && y <= 6 && x >= 2 && x <= 9) || (plus && x >= 5 && x <= 6 && y >= 2 && y <= 9);
}

// Compares each zoom button with the same push button drawn without a glyph. Where the glyph has
// ink the pixel must be black, and everywhere else the two pictures must agree, so a shifted glyph
// or a painted glyph background fails.
TEST(NativePainterPixels, TheZoomButtonsPutTheirGlyphCentredOnThePushButton) {
    AE_NEEDS_VISUAL_STYLES();
    TThemes themes(true);
    ASSERT_TRUE(Opens(totButton));
    TcxWinXPLookAndFeelPainter p;
    ASSERT_NE(p.PlusGlyph(), nullptr);
    ASSERT_NE(p.MinusGlyph(), nullptr);
    EXPECT_EQ(p.PlusGlyph()->GetWidth(), 12);
    EXPECT_EQ(p.PlusGlyph()->GetHeight(), 12);
    TRect margins{};
    p.GroupButtonContentOffsets(false, false, margins);
    TSize size{};
    p.PlusButtonSize(size);
    // The button is the glyph plus the margins on both sides: with margins of 3 that is 12 + 3 + 3
    // = 18.
    EXPECT_EQ(size.cx, 12 + margins.left + margins.right);
    EXPECT_EQ(size.cy, 12 + margins.top + margins.bottom);
    p.MinusButtonSize(size);
    EXPECT_EQ(size.cx, 12 + margins.left + margins.right);
    for (bool plus : {true, false}) {
        // Two canvases with the same ground, since the frame's pixels depend on the theme and
        // cannot be written down as constants.
        TCanvasOnDib button(W, H), zoom(W, H);
        testsupport::Fill(button, W, H, Ground);
        testsupport::Fill(zoom, W, H, Ground);
        // The same push button without the glyph.
        p.DrawArrowButtonFrame(&button.canvas, R, cxbsHot);
        if (plus)
            p.DrawPlusButton(&zoom.canvas, R, cxbsHot);
        else
            p.DrawMinusButton(&zoom.canvas, R, cxbsHot);
        // The glyph cell starts at 8 + (24 - 12) / 2 = 14 both ways, so the minus has its ink in
        // rows 19 and 20, columns 16 to 23.
        const int left = R.left + (RectWidth(R) - 12) / 2, top = R.top + (RectHeight(R) - 12) / 2;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const bool ink = x >= left && y >= top && x < left + 12 && y < top + 12 && Ink(plus, x - left, y - top);
                // Fatal checks with a tolerance of 0: the first wrong pixel is named and the test
                // ends, where a misplaced glyph would otherwise report a long list of pixels.
                if (ink)
                    ASSERT_TRUE(Near(zoom.dib.At(x, y), RgbOf(RGB(0, 0, 0)), 0)) << x << "," << y;
                else
                    ASSERT_TRUE(Near(zoom.dib.At(x, y), button.dib.At(x, y), 0)) << x << "," << y;
            }
    }
}

// ---------------------------------------------------------------------------
// ExplorerBar, which does not open here
// ---------------------------------------------------------------------------

TEST(NativePainterExplorerBar, GroupExpandBoxesAreTheFallbacks) {
    TThemes themes(true);
    // The test holds only while this type stays closed, so it stops here if a theme starts to
    // provide it. It does not ask for visual styles, as the fallbacks need none.
    ASSERT_FALSE(Opens(totExplorerBar));
    TcxWinXPLookAndFeelPainter p;
    P base;
    TcxCustomLookAndFeelPainter* flat = cxLookAndFeelPaintersManager()->PainterByStyle(lfsFlat);
    ASSERT_NE(flat, nullptr);
    for (bool expanded : {false, true})
        for (TcxButtonState state : {cxbsNormal, cxbsHot, cxbsPressed}) {
            const TDraw draw = [&](P& q, TcxCanvas* c, const TRect& r) { q.DrawGroupExpandBox(c, r, expanded, state); };
            // The painter registered for the flat style serves as the reference: the pictures must
            // be identical in both expand states and each of the three button states.
            EXPECT_TRUE(Render(p, draw) == Render(*flat, draw)) << expanded << " " << state;
        }
    EXPECT_EQ(p.GroupExpandBoxSize(), 15);
    // The first and the last pixel inside R, the first column beyond each side, and the middle.
    // The check is that the native painter answers as the base does, whatever that answer is.
    for (TPoint point : {TPoint{8, 8}, TPoint{31, 31}, TPoint{32, 20}, TPoint{7, 20}, TPoint{20, 20}})
        EXPECT_EQ(p.HitTestGroupExpandBox(R, point), base.HitTestGroupExpandBox(R, point)) << point.x << "," << point.y;
}

// ---------------------------------------------------------------------------
// Fallbacks with visual styles off
// ---------------------------------------------------------------------------

TEST(NativePainterFallbacks, WithoutVisualStylesTheDrawingIsTheParentsOrTheBases) {
    // Must come before the first draw: with themes off the native painter finds no theme to open
    // and takes its fallback in each operation.
    TThemes themes(false);
    ASSERT_FALSE(AreThemesUsable());
    TcxWinXPLookAndFeelPainter p;
    TcxStandardLookAndFeelPainter standard;
    P base;
    TcxCustomLookAndFeelPainter* flat = cxLookAndFeelPaintersManager()->PainterByStyle(lfsFlat);
    ASSERT_NE(flat, nullptr);
    // The same table as for the themed pixels, compared this time as whole pictures, margin
    // included.
    for (const TDrawCase& c : DrawCases()) {
        const std::string native = Render(p, c.draw);
        switch (c.fallback) {
            case fbStandard:
            // Both kinds compare with the Standard painter. The base's drawing, when run on the
            // native painter, calls operations that the native painter takes from Standard, so a
            // plain base painter could give other pixels.
            case fbBase: EXPECT_TRUE(native == Render(standard, c.draw)) << c.name; break;
            case fbFlatButton:
                // The face falls back to a whole flat button, so the reference is a different
                // operation from the one in the table. Its state must match the hot state used
                // there.
                EXPECT_TRUE(native == Render(*flat, [](P& q, TcxCanvas* cv, const TRect& r) {
                                q.DrawButton(cv, r, std::wstring(), cxbsHot, true);
                            })) << c.name;
                break;
            // These rows are checked one by one after the loop, because no single painter's
            // picture serves as their reference.
            case fbNothing: break;
        }
    }
    // The three without a fallback draw nothing and measure nothing.
    for (const char* name : {"DrawRaisedPanel", "DrawRadioButton"}) {
        const TChange change = Changes(Render(p, CaseNamed(name).draw));
        EXPECT_EQ(change.inside + change.outside, 0) << name;
    }
    // Starts at 5 by 5, so a size of zero proves that the painter wrote it.
    TSize radio{5, 5};
    p.RadioGlyphSize(radio);
    EXPECT_EQ(radio.cx, 0);
    EXPECT_EQ(radio.cy, 0);
    // A state cell keeps its border without the tab item.
    const TDraw cell = [](P& q, TcxCanvas* c, const TRect& r) { q.DrawStateCellBorder(c, r, cxbsHot, cxBordersAll); };
    // The reference is the border operation alone on a plain base painter, in the same hot state.
    // Equal pictures mean that no background was drawn inside the border.
    EXPECT_TRUE(Render(p, CaseNamed("DrawStateCellWithBorder").draw) == Render(base, cell));
    // The indicator header is the Flat painter's.
    EXPECT_TRUE(Render(p, CaseNamed("DrawIndicatorHeader").draw) == Render(*flat, CaseNamed("DrawIndicatorHeader").draw));
}

// Compares what the painter measures and which colours it gives, where the test above compares
// pictures. The table's values are computed while it is being built, so the themes must already be
// off by then.
TEST(NativePainterFallbacks, WithoutVisualStylesTheValuesAreTheParentsOrTheBases) {
    TThemes themes(false);
    TcxWinXPLookAndFeelPainter p;
    TcxStandardLookAndFeelPainter s;
    P b;
    // Turns a getter that writes to a reference into a pair that can be compared. The start value
    // of -1 shows when nothing was written: it could not pass for the zero size expected of
    // Size353.
    auto size = [](auto get) {
        TSize v{-1, -1};
        get(v);
        return std::make_pair(v.cx, v.cy);
    };
    auto point = [](auto get) {
        TPoint v{-1, -1};
        get(v);
        return std::make_pair(v.x, v.y);
    };
    auto rect = [](auto get) {
        TRect v{-1, -1, -1, -1};
        get(v);
        // Packs four numbers into two so that a rectangle fits the same pair as the other values:
        // R becomes 8008 and 32032. This stays unambiguous while the values are small compared
        // with 1000.
        return std::make_pair(v.left * 1000 + v.top, v.right * 1000 + v.bottom);
    };
    struct TCase {
        const char* name;
        std::pair<long, long> native, expected;
    };
    // For single values, colours and flags included. The second half is a constant 0 and matches
    // on both sides.
    auto one = [](long v) { return std::make_pair(v, 0L); };
    // A null pointer with the canvas type. ButtonFocusBounds and AdjustPanelRect are called
    // without a canvas here, so with themes off they have to do their measuring without one.
    TcxCanvas* none = nullptr;
    // An expected value comes from s where the native painter inherits the Standard answer, from b
    // where it goes back to the base, and is a literal where the native painter has its own
    // number, such as 12 for the expand box. AdjustPanelRect changes the rectangle it is given, so
    // both sides start it from R.
    const TCase cases[] = {
        {"ScrollBarMinimalThumbSize", one(p.ScrollBarMinimalThumbSize(true)), one(8)},
        {"ButtonFaceColor", one(p.ButtonFaceColor(cxbsHot)), one(clBtnFace)},
        {"DefaultControlBorderColor", one(p.DefaultControlBorderColor()), one(b.DefaultControlBorderColor())},
        {"DefaultColor105", one(p.DefaultColor105(0, 1)), one(s.DefaultColor105(0, 1))},
        {"DefaultColor107", one(p.DefaultColor107(1)), one(s.DefaultColor107(1))},
        {"FrameWidth", one(p.FrameWidth()), one(s.FrameWidth())},
        {"ButtonFrameWidth", one(p.ButtonFrameWidth(cxbsPressed)), one(s.ButtonFrameWidth(cxbsNormal))},
        {"ButtonGlyphColor", one(p.ButtonGlyphColor(cxbsDisabled, clRed)), one(b.ButtonGlyphColor(cxbsDisabled, clRed))},
        {"ButtonTextColor", one(p.ButtonTextColor(cxbsHot, clRed)), one(b.ButtonTextColor(cxbsHot, clRed))},
        {"ButtonFocusBounds", rect([&](TRect& v) { p.ButtonFocusBounds(none, R, v); }),
         rect([&](TRect& v) { b.ButtonFocusBounds(none, R, v); })},
        {"CommandLinkGlyphSize", size([&](TSize& v) { p.CommandLinkGlyphSize(v); }),
         size([&](TSize& v) { b.CommandLinkGlyphSize(v); })},
        {"CommandLinkMargins", rect([&](TRect& v) { p.CommandLinkMargins(v); }),
         rect([&](TRect& v) { b.CommandLinkMargins(v); })},
        {"ExpandBoxSize", one(p.ExpandBoxSize()), one(12)},
        {"SmallExpandBoxSize", one(p.SmallExpandBoxSize()), one(9)},
        {"GroupExpandBoxSize", one(p.GroupExpandBoxSize()), one(15)},
        {"HitTestGroupExpandBox", one(p.HitTestGroupExpandBox(R, TPoint{32, 10})), one(b.HitTestGroupExpandBox(R, TPoint{32, 10}))},
        {"HeaderFrameWidth", one(p.HeaderFrameWidth()), one(s.HeaderFrameWidth())},
        {"FooterFrameWidth", one(p.FooterFrameWidth()), one(s.FooterFrameWidth())},
        {"FooterCellFrameWidth", one(p.FooterCellFrameWidth()), one(s.FooterCellFrameWidth())},
        {"FooterCellSpacing", one(p.FooterCellSpacing()), one(s.FooterCellSpacing())},
        {"FilterActivateBoxSize", point([&](TPoint& v) { p.FilterActivateBoxSize(v); }),
         point([&](TPoint& v) { s.FilterActivateBoxSize(v); })},
        {"FilterCloseBoxSize", point([&](TPoint& v) { p.FilterCloseBoxSize(v); }),
         point([&](TPoint& v) { s.FilterCloseBoxSize(v); })},
        {"PopupBorderWidth", one(p.PopupBorderWidth(1)), one(s.PopupBorderWidth(1))},
        {"PopupBorderIndent", one(p.PopupBorderIndent(1)), one(s.PopupBorderIndent(1))},
        {"PopupBorderColor", one(p.PopupBorderColor()), one(s.PopupBorderColor())},
        {"ScreenTipDescriptionTextColor", one(p.ScreenTipDescriptionTextColor()), one(s.ScreenTipDescriptionTextColor())},
        {"ScreenTipTitleTextColor", one(p.ScreenTipTitleTextColor()), one(s.ScreenTipTitleTextColor())},
        {"DrawsTabsItself", one(p.DrawsTabsItself(false)), one(s.DrawsTabsItself(false))},
        {"TabsHotTrack", one(p.TabsHotTrack(true)), one(s.TabsHotTrack(true))},
        {"TabFrameWidth", one(p.TabFrameWidth(false)), one(s.TabFrameWidth(false))},
        {"GripSize", size([&](TSize& v) { p.GripSize(v); }), size([&](TSize& v) { s.GripSize(v); })},
        {"SmallCloseButtonSize", size([&](TSize& v) { p.SmallCloseButtonSize(v); }),
         size([&](TSize& v) { s.SmallCloseButtonSize(v); })},
        {"ProgressBarOffsets", rect([&](TRect& v) { p.ProgressBarOffsets(v); }),
         rect([&](TRect& v) { s.ProgressBarOffsets(v); })},
        {"PlusButtonSize", size([&](TSize& v) { p.PlusButtonSize(v); }), size([&](TSize& v) { b.PlusButtonSize(v); })},
        {"MinusButtonSize", size([&](TSize& v) { p.MinusButtonSize(v); }), size([&](TSize& v) { b.MinusButtonSize(v); })},
        {"BackButtonSize", size([&](TSize& v) { p.BackButtonSize(v); }), size([&](TSize& v) { s.BackButtonSize(v); })},
        {"GroupBoxCaptionColor", one(p.GroupBoxCaptionColor(false, 0)), one(s.GroupBoxCaptionColor(false, 0))},
        {"CheckBoxBorderSize", one(p.CheckBoxBorderSize()), one(s.CheckBoxBorderSize())},
        {"CheckBoxSize", size([&](TSize& v) { p.CheckBoxSize(v); }), size([&](TSize& v) { s.CheckBoxSize(v); })},
        {"AdjustPanelRect", rect([&](TRect& v) { v = R; p.AdjustPanelRect(none, v, true, 0); }),
         rect([&](TRect& v) { v = R; s.AdjustPanelRect(none, v, true, 0); })},
        {"GroupButtonContentOffsets", rect([&](TRect& v) { p.GroupButtonContentOffsets(true, false, v); }),
         rect([&](TRect& v) { s.GroupButtonContentOffsets(true, false, v); })},
        {"Size353", size([&](TSize& v) { p.Size353(v); }), std::make_pair(0L, 0L)},
        {"ListPopupItemTextColor", one(p.ListPopupItemTextColor(true)), one(s.ListPopupItemTextColor(true))},
        {"ListPopupSeparatorSize", one(p.ListPopupSeparatorSize()), one(s.ListPopupSeparatorSize())},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(c.native.first, c.expected.first) << c.name;
        EXPECT_EQ(c.native.second, c.expected.second) << c.name;
    }
}

// ---------------------------------------------------------------------------
// The small close button's size
// ---------------------------------------------------------------------------

TEST(NativePainterSizes, TheSmallCloseButtonGrowsOnWindows8WhenTheThemeGivesLessThan10) {
    // The rule is a plain function of the theme's size and the Windows version, so it can be
    // tested without a theme or a particular system.
    struct TCase {
        TSize theme;
        bool windows8;
        TSize expected;
    };
    // On Windows 8 a height under 10 replaces the whole size by 13 by 13, as 10 by 9 shows. 10 by
    // 10 is the limit and stays as it is. Before Windows 8 even 12 by 8 is left alone.
    const TCase cases[] = {
        {{9, 9}, true, {13, 13}},  {{9, 9}, false, {9, 9}},     {{10, 9}, true, {13, 13}},
        {{12, 12}, true, {12, 12}}, {{10, 10}, true, {10, 10}}, {{12, 8}, false, {12, 8}},
    };
    for (const TCase& c : cases) {
        const TSize size = NativeSmallCloseButtonSize(c.theme, c.windows8);
        EXPECT_EQ(size.cx, c.expected.cx) << c.theme.cx << "x" << c.theme.cy << " " << c.windows8;
        EXPECT_EQ(size.cy, c.expected.cy) << c.theme.cx << "x" << c.theme.cy << " " << c.windows8;
    }
}

TEST(NativePainterSizes, PushStatesFollowTheButtonStateMap) {
    // Indexed by the state's own value, so it relies on the states counting from 0 in the order
    // default, normal, hot, pressed, disabled. Default gives 5 and disabled gives 4, as in the
    // push button rows of the parts test.
    const int expected[] = {5, 1, 2, 3, 4};
    for (TcxButtonState state : {cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled})
        EXPECT_EQ(PushButtonThemeState(state), expected[state]);
}

// ---------------------------------------------------------------------------
// Registration and delegation
// ---------------------------------------------------------------------------

TEST(NativePainterRegistration, TheRegistryListsAllFiveAndTheNativeStyleDrawsWithIt) {
    TcxLookAndFeelPaintersManager* manager = cxLookAndFeelPaintersManager();
    ASSERT_NE(manager, nullptr);
    // Fatal, because the loop below asks for items 0 to 4.
    ASSERT_EQ(manager->Count(), 5);
    // The order is part of the check: the registry lists the styles alphabetically by name, and
    // code that goes by index depends on that.
    const wchar_t* names[] = {L"Flat", L"Native", L"Office11", L"Standard", L"UltraFlat"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(manager->Items(i)->StyleName(), names[i]) << i;
    TcxCustomLookAndFeelPainter* native = manager->PainterByStyle(lfsNative);
    // The cast gives null for a missing painter as well as for one of another class, so this one
    // check covers both before native is used.
    ASSERT_NE(dynamic_cast<TcxWinXPLookAndFeelPainter*>(native), nullptr);
    EXPECT_EQ(native->StyleName(), L"Native");
    EXPECT_EQ(native->StyleId(), 3);
    TThemes themes(true);
    TcxLookAndFeel lf(nullptr);
    lf.SetNativeStyle(true);
    // Compares pointers: the look and feel must hand out the registered painter itself and not
    // another one of the same class.
    EXPECT_EQ(lf.Painter(), native);
}

// Goes through five parts in four states with styles on and off. The Office11 painter must give
// the same pixels as the native one throughout, and with styles off both must match the Standard
// painter too.
TEST(NativePainterRegistration, TheOffice11ScrollBarIsTheNativeOneOrWithoutStylesTheStandardOne) {
    TcxCustomLookAndFeelPainter* office = cxLookAndFeelPaintersManager()->PainterByStyle(lfsOffice11);
    ASSERT_NE(office, nullptr);
    TcxWinXPLookAndFeelPainter native;
    TcxStandardLookAndFeelPainter standard;
    for (bool on : {true, false}) {
        TThemes themes(on);
        for (TcxScrollBarPart part : {sbpLineUp, sbpLineDown, sbpThumbnail, sbpPageUp, sbpPageDown})
            for (TcxButtonState state : {cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled}) {
                const TDraw draw = [&](P& q, TcxCanvas* c, const TRect& r) {
                    // The lower page part is drawn horizontally and the other four vertically, so
                    // both directions are exercised without doubling the loops.
                    q.PaintScrollBarPart(c, part == sbpPageUp, r, part, state);
                };
                // Kept in a variable because with styles off it is compared twice.
                const std::string o = Render(*office, draw);
                EXPECT_TRUE(o == Render(native, draw)) << on << " part " << part << " state " << state;
                if (!on) {
                    EXPECT_TRUE(o == Render(standard, draw)) << "part " << part << " state " << state;
                }
            }
        EXPECT_EQ(office->ScrollBarMinimalThumbSize(true), native.ScrollBarMinimalThumbSize(true));
    }
}

// ---------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------

TEST(NativePainterHandles, DrawingLeavesNoHandleBehind) {
    TcxWinXPLookAndFeelPainter p;
    // Built once before any counting, so its own allocations play no part in the loop.
    const std::vector<TDrawCase> cases = DrawCases();
    for (bool on : {true, false}) {
        TThemes themes(on);
        // Runs the whole table and adds calls that the table does not have: the part with chosen
        // edges, two size queries and the hit test. The draws go on top of each other on one
        // canvas, as the pixels do not matter here.
        auto drawAll = [&](TcxCanvas* c) {
            for (const TDrawCase& d : cases) d.draw(p, c, R);
            p.NativeDrawThemedPart(c, R, bLeft | bRight, cxbsHot);
            TSize size{};
            p.RadioGlyphSize(size);
            p.SmallCloseButtonSize(size);
            p.HitTestGroupExpandBox(R, TPoint{10, 10});
        };
        {
            // A first round on a canvas of its own lets cached themes and other objects made on
            // first use come into being before the count. Without it they would look like leaks.
            // It is repeated for each setting, since drawing with and without styles takes
            // different paths.
            TCanvasOnDib warm(W, H);
            drawAll(&warm.canvas);
        }
        // Taken after the warm-up canvas is gone and while the theme setting is in force. The
        // second count is taken under the same conditions, so the canvases' own handles cancel
        // out.
        const int before = LiveHandles();
        {
            TCanvasOnDib c(W, H);
            // A hundred rounds turn a leak of one handle a round into a difference of 100, which
            // cannot be mistaken for something created once.
            for (int i = 0; i < 100; ++i) drawAll(&c.canvas);
        }
        EXPECT_EQ(LiveHandles(), before) << (on ? "styles on" : "styles off");
    }
}

}  // namespace native_painter_tests
