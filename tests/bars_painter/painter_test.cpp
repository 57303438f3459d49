// The bar painter's base answers that need no bar window: its measures, its
// brushes and queries, the measures it takes from a canvas, and the
// manager's painter, made anew on a style change.
#include "ui/bars/manager/painter/dxBarPainter.h"

#include "../support/barsenvironment.h"
#include "../support/dibprobe.h"
#include "../support/runlook.h"

#include "platform/controls/forms.h"
#include "platform/graphics/gdiholders.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarComponents.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/messages/cxMessageWindows.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersManager.h"

#include <gtest/gtest.h>

// Pins the painter's answers by building a fresh painter in each test and passing nullptr where a
// method takes a bar or control. Expected values are fixed numbers, system metrics read at run
// time, or figures measured from a real font. FontCanvas supplies that font, and TipColorsPainter
// swaps in a look-and-feel painter with known colours. Only the last test needs a form and a
// manager, because it watches the manager replace its painter. The constant below exists for its
// initializer, which runs during static initialization, before any test body.
static const bool barsStarted = testsupport::AddBarsEnvironment();

namespace bars_painter_test {

TEST(BarPainterRun, TheRunHasTheLookItWasStartedIn) { testsupport::ExpectTheLookThisRunWasStartedIn(); }

// A canvas over a DIB whose font gives "0" a chosen height.
class FontCanvas {
public:
    // Searches Tahoma sizes from 6 to 59 and keeps the first whose "0" measures exactly
    // digitHeight. A negative height asks for the character height without internal leading, while
    // the measured extent includes it, so the right size has to be found by trial.
    explicit FontCanvas(int digitHeight) {
        for (int h = 6; h < 60 && !font_.Get(); ++h) {
            TFontHandle font(CreateFontW(-h, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
            // Declared after font, so it is destroyed before font at the end of each round.
            const TSelectObject select(dib_.DC(), font.Get());
            SIZE size{};
            GetTextExtentPoint32W(dib_.DC(), L"0", 1, &size);
            if (size.cy == digitHeight) font_ = std::move(font);
        }
        // Without a match old_ stays null, the DC keeps its own font and Found() returns false, so
        // callers must check that before measuring.
        if (font_.Get()) old_ = SelectObject(dib_.DC(), font_.Get());
        canvas_.SetHandle(dib_.DC());
    }
    // The old font goes back into the DC before the members are destroyed, since GDI should not be
    // asked to delete a font that is still selected.
    ~FontCanvas() {
        canvas_.SetHandle(nullptr);
        if (old_) SelectObject(dib_.DC(), old_);
    }
    bool Found() const { return font_.Get() != nullptr; }
    TcxCanvas* Canvas() { return &cxCanvas_; }
    HDC DC() const { return dib_.DC(); }

private:
    // Member order matters: dib_ comes first, so its DC outlives font_, and canvas_ precedes
    // cxCanvas_, which is built on its address.
    testsupport::TDib dib_{8, 8};
    TFontHandle font_;
    HGDIOBJ old_ = nullptr;
    TCanvas canvas_;
    TcxCanvas cxCanvas_{&canvas_};
};

TEST(BarPainter, MeasuresAsItsBaseRulesSay) {
    TdxBarPainter p;
    TRect docked{}, floating{};
    p.GetDockedBorderRect(nullptr, dsTop, docked);
    p.GetFloatingBorderRect(nullptr, floating);
    TSize button{};
    p.GetCaptionButtonSize(button);
    // This and the frame width below follow the user's Windows settings, so they are read at run
    // time instead of being fixed numbers.
    const int smallCaption = dxSystemInfo()->NonClientMetrics().iSmCaptionHeight;
    const struct {
        const char* what;
        int actual, expected;
    } cases[] = {
        {"CalcMenuArrowWidth(16)", p.CalcMenuArrowWidth(16), 13},
        {"CalcMenuArrowWidth(19)", p.CalcMenuArrowWidth(19), 13},
        {"CalcMenuArrowWidth(23)", p.CalcMenuArrowWidth(23), 16},
        {"CalcMenuArrowSize(14)", p.CalcMenuArrowSize(14), 4},
        {"CalcMenuArrowSize(17)", p.CalcMenuArrowSize(17), 5},
        {"GetScrollArrowSize(19)", p.GetScrollArrowSize(19), 5},
        {"MarkChevronShift(16 high)", p.MarkChevronShift(nullptr, TRect{0, 0, 11, 16}), 1},
        {"MarkChevronShift(17 high)", p.MarkChevronShift(nullptr, TRect{0, 0, 11, 17}), 0},
        {"GetFloatingCaptionHeight", p.GetFloatingCaptionHeight(nullptr), smallCaption + 1},
        {"GetCaptionButtonSize.cx", button.cx, smallCaption},
        {"GetFloatingBorderWidth", p.GetFloatingBorderWidth(), 1},
        {"GetFloatingBorderRect.left", floating.left, 1},
        {"GetBarBorderSize", p.GetBarBorderSize(), 3},
        {"GetPopupFrameSize", p.GetPopupFrameSize(), 2},
        {"GetEtchedStripMargin", p.GetEtchedStripMargin(), 2},
        {"SubMenuGetBorderExtra", p.SubMenuGetBorderExtra(), 2},
        {"GetMenuMinItemHeight", p.GetMenuMinItemHeight(), 19},
        {"CalcComboArrowWidth(7)", p.CalcComboArrowWidth(nullptr, 7), 13},
        {"CalcEditTextHeight(13)", p.CalcEditTextHeight(nullptr, 13), 22},
        {"GetFrameWidth", p.GetFrameWidth(), GetSystemMetrics(SM_CXFRAME)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
    EXPECT_TRUE(testsupport::SameRect(docked, TRect{2, 2, 2, 2}));
}

TEST(BarPainter, AnswersItsBaseQueriesAndBrushes) {
    TdxBarPainter p;
    EXPECT_FALSE(p.UsesThemedBackground());
    EXPECT_FALSE(p.DrawsOwnBackground());
    EXPECT_FALSE(p.SupportsFading());
    EXPECT_TRUE(p.BarHotTracksCaptionButtons());
    // Checked first so that the comparison below cannot pass on two null handles.
    ASSERT_NE(dxBarHalftoneBrush(), nullptr);
    EXPECT_EQ(p.GetMenuBrush(), dxBarHalftoneBrush());
    EXPECT_EQ(p.GetToolbarBrush(), GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(p.GetLookAndFeelPainter(), cxLookAndFeelPaintersManager()->PainterByStyle(lfsStandard));
    EXPECT_NE(p.GetLookAndFeelPainter(), nullptr);
    // Menus that hot-track take the item brush.
    HBRUSH brush = nullptr;
    // The brush starts as null and is passed by reference, so the call itself has to supply the
    // handle compared next.
    p.SubMenuAdjustItemBrush(nullptr, brush);
    EXPECT_EQ(brush, p.SubMenuGetItemBrush(nullptr));
}

TEST(BarPainter, MeasuresMenuTextAndArrowsByTheCanvasFont) {
    TdxBarPainter p;
    // "0" height -> arrow height: one more, unless the arrow size of that
    // is odd, which gives twice the size plus 4.
    const struct {
        // A 13-pixel zero gives 14, whose arrow size is 4, even, so the height stays 14. A
        // 16-pixel zero gives 17, whose arrow size is 5, odd, so the height is 2 * 5 + 4 = 14.
        int digitHeight, expectedHeight;
    } cases[] = {{13, 14}, {15, 14}, {16, 14}};
    for (const auto& c : cases) {
        FontCanvas canvas(c.digitHeight);
        if (!canvas.Found()) {
            // A missing font fails the test but lets the remaining heights run.
            ADD_FAILURE() << "no font with a " << c.digitHeight << "-pixel zero";
            continue;
        }
        int width = 0, height = 0;
        p.SubMenuCalcArrowSizes(canvas.Canvas(), 16, width, height);
        EXPECT_EQ(height, c.expectedHeight) << "zero " << c.digitHeight << " high";
        // The width follows the 16 passed in, not the font, and equals CalcMenuArrowWidth(16).
        EXPECT_EQ(width, 13);
        TEXTMETRICW metrics{};
        GetTextMetricsW(canvas.DC(), &metrics);
        EXPECT_EQ(p.GetMenuTextHeight(canvas.Canvas()), metrics.tmHeight + 6);
    }
}

// A look-and-feel painter with screen-tip colours of its own, and a bar
// painter that asks it.
class TipColorsLookAndFeel : public TcxCustomLookAndFeelPainter {
public:
    // The two colours differ, so a bar painter that mixed up title and description would fail.
    TColor ScreenTipTitleTextColor() override { return 0x0000C0; }
    TColor ScreenTipDescriptionTextColor() override { return 0xC00000; }
};

class TipColorsPainter : public TdxBarPainter {
public:
    // Hands out the address of its own member, so the result is valid only as long as this painter
    // lives.
    TcxCustomLookAndFeelPainter* GetLookAndFeelPainter() override { return &lookAndFeel; }
    TipColorsLookAndFeel lookAndFeel;
};

TEST(BarPainter, ScreenTipColoursAreTheLookAndFeelPaintersOwn) {
    TipColorsPainter p;
    EXPECT_EQ(p.GetScreenTipTitleColor(), TColor(0x0000C0));
    EXPECT_EQ(p.GetScreenTipDescriptionColor(), TColor(0xC00000));
}

TEST(BarPainter, AButtonForAFontIsAsHighAsItsGlyphAndPadding) {
    TdxBarPainter p;
    TFont font;
    font.SetName(L"Tahoma");
    for (const int size : {8, 24}) {
        font.SetSize(size);
        // The base painter's button is the glyph plus 6 whatever the font.
        EXPECT_EQ(p.CalcButtonHeightForFont(16, &font), 22) << size << " points";
        EXPECT_EQ(p.CalcButtonHeightForFont(32, &font), 38) << size << " points";
    }
}

TEST(BarPainter, TheManagerMakesANewPainterWhenTheBarBackgroundChanges) {
    TObjectPtr<TForm> form(TCustomForm::Make<TForm>(nullptr));
    // Created with the form as its owner and not deleted here.
    auto* manager = new TdxBarManager(form.get());
    TdxBarPainter* first = manager->DefaultPainter();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ClassType()->ClassName(), manager->GetPainterClassName()) << "the painter of the default style";
    TObjectPtr<TBitmap> picture(new TBitmap);
    picture->SetWidth(4);
    picture->SetHeight(4);
    // The submenu picture is set first, while the original painter is still in use, to show that
    // this background alone does not replace it.
    manager->Backgrounds()->SetSubMenu(picture.get());
    EXPECT_EQ(manager->DefaultPainter(), first);
    manager->Backgrounds()->SetBar(picture.get());
    // From here on first serves only as an address to compare and must not be dereferenced, since
    // the manager has moved on to another painter.
    EXPECT_NE(manager->DefaultPainter(), first);
    EXPECT_NE(manager->DefaultPainter(), nullptr);
}

}  // namespace bars_painter_test
