// The base bar painter's rules for window-like controls, with draw
// parameters filled here and drawing into 32-bit DIB sections: the spin,
// ellipsis and static-border geometry, progress bars (a half-filled bar,
// segments, a bar without a range), and the GDI objects left after drawing
// every operation 100 times.
#include "ui/bars/manager/painter/dxBarPainter.h"

#include "../support/testbar.h"
#include "../support/dibprobe.h"
#include "../support/handlescheck.h"

#include "platform/rtl/stringlist.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/foundation/graphics/cxCanvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace bars_editpainter_test {

using testsupport::Is;

// Controls whose draw parameters are those of the window-like kinds.
class TSpinControl : public TdxBarItemControl {
    AE_CLASS(TSpinControl, TdxBarItemControl)
    AE_CONSTRUCTORS(TSpinControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TSpinControl(TdxBarItemLink* link) : TdxBarItemControl(link) {}
    // The class returned here decides which parameter object the control fills. Show() later casts
    // DrawParams() to that same type, so this override and the Params argument given to Show()
    // have to agree.
    TClass GetDrawParamsClass() override { return TdxBarSpinEditDrawParams::StaticClass(); }
};

// Differs from the spin control only in the parameter class, which carries the ShowsEllipsisButton
// flag that the ellipsis geometry reads.
class TColorComboControl : public TdxBarItemControl {
    AE_CLASS(TColorComboControl, TdxBarItemControl)
    AE_CONSTRUCTORS(TColorComboControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TColorComboControl(TdxBarItemLink* link) : TdxBarItemControl(link) {}
    TClass GetDrawParamsClass() override { return TdxBarColorComboControlDrawParams::StaticClass(); }
};

// Supplies parameters with Min, Max, Position and Smooth, which the tests set by hand before each
// drawing call.
class TProgressControl : public TdxBarItemControl {
    AE_CLASS(TProgressControl, TdxBarItemControl)
    AE_CONSTRUCTORS(TProgressControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TProgressControl(TdxBarItemLink* link) : TdxBarItemControl(link) {}
    TClass GetDrawParamsClass() override { return TdxBarProgressControlDrawParams::StaticClass(); }
};

// The item classes add nothing to a button. They exist because controls are registered per item
// class, so each kind of control needs an item class of its own.
class TSpinItem : public TdxBarButton {
    AE_CLASS(TSpinItem, TdxBarButton)
public:
    explicit TSpinItem(TComponent* owner) : TdxBarButton(owner) {}
};
class TColorComboItem : public TdxBarButton {
    AE_CLASS(TColorComboItem, TdxBarButton)
public:
    explicit TColorComboItem(TComponent* owner) : TdxBarButton(owner) {}
};
class TProgressItem : public TdxBarButton {
    AE_CLASS(TProgressItem, TdxBarButton)
public:
    explicit TProgressItem(TComponent* owner) : TdxBarButton(owner) {}
};

// A colour that neither the bar background nor the progress fill is expected to have, so a pixel
// still showing it was not painted.
constexpr COLORREF kFill = RGB(0, 0, 255);

// Sets up a form, a manager, a bar with a window and a canvas that paints into a bitmap, so that a
// test can get real draw parameters from Show() and then read back pixels. One fixture can hold
// several items, since each Show() call adds another link to the same bar.
struct Fixture {
    Fixture() {
        // The pairs are registered before Show() runs, because creating a link's control depends
        // on knowing the control class for its item.
        dxBarRegisterItem(TSpinItem::StaticClass(), TSpinControl::StaticClass(), false);
        dxBarRegisterItem(TColorComboItem::StaticClass(), TColorComboControl::StaticClass(), false);
        dxBarRegisterItem(TProgressItem::StaticClass(), TProgressControl::StaticClass(), false);
        links.reset(new TdxBarInternalItemLinks(manager, bar.get()));
        // The bar gets a plain pointer, while the fixture's own smart pointer keeps the ownership.
        bar->SetItemLinks(links.get());
        bar->SetBounds(0, 0, 200, 100);
        bar->HandleNeeded();
        // The canvas stays open on the bitmap for the fixture's whole life, so painter calls
        // through DrawCanvas and direct calls on dib.DC() reach the same pixels.
        canvas->BeginPaintDC(dib.DC());
    }
    // The body runs before any member is destroyed, so painting ends while the bitmap's DC still
    // exists. The classes are unregistered in the reverse of their registration order.
    ~Fixture() {
        canvas->EndPaint();
        dxBarUnregisterItem(TProgressItem::StaticClass());
        dxBarUnregisterItem(TColorComboItem::StaticClass());
        dxBarUnregisterItem(TSpinItem::StaticClass());
    }

    // The draw parameters of a new link of a new item of class T, drawing
    // on the DIB.
    template <class T, class Params>
    Params* Show() {
        auto* item = new T(form.get());
        item->SetCategory(0);
        TdxBarItemLink* link = bar->ItemLinks()->AddItem(item);
        link->CreateControl();
        TdxBarItemControl* control = link->Control();
        // The parameters are calculated before they are read, and the canvas and enabled look are
        // set only afterwards, so the values chosen here are the ones the painter sees.
        control->CalcDrawParams(true);
        // T and Params must belong together: the cast gives null when the control registered for T
        // creates another parameter class, and the next line already uses the result.
        auto* params = dynamic_cast<Params*>(control->DrawParams());
        params->DrawCanvas = canvas;
        params->EnabledLook = true;
        return params;
    }
    // Reads the colour back out of the bar's own brush, so the expected background follows the
    // painter instead of being fixed in the test. The lbColor field holds a colour only for a
    // solid brush.
    TColor BarColour() {
        LOGBRUSH brush{};
        GetObjectW(bar->GetBackgroundBrush(), sizeof(brush), &brush);
        return static_cast<TColor>(brush.lbColor);
    }
    void Fill(COLORREF colour) {
        const TBrushHandle brush(CreateSolidBrush(colour));
        // FillRect leaves out the right and bottom edges, so the width and height as limits cover
        // exactly the whole bitmap.
        const RECT all{0, 0, dib.Width(), dib.Height()};
        FillRect(dib.DC(), &all, brush.Get());
    }

    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    TdxBarManager* manager = new TdxBarManager(form.get());
    // The links outlive their window.
    TObjectPtr<TdxBarItemLinks> links;
    TObjectPtr<TTestBar> bar{TCustomdxBarControl::Make<TTestBar>(manager)};
    TdxBarPainter painter;
    // Wider than the 100-pixel bars drawn into it, which leaves columns on the right where
    // painting past the end would show.
    testsupport::TDib dib{120, 40};
    TcxPaintCanvas* canvas = cxPaintCanvas();
};

TEST(EditPainterGeometry, SpinArrowsEllipsisWidthAndStaticBorderWidths) {
    TdxBarPainter painter;
    const struct {
        // In each row the arrow height is half of the width plus one: 7 gives 4, 3 gives 2. The
        // widths are odd, and each 4 pixels of height add 2 to the width.
        int height, width, arrowHeight;
    } arrows[] = {{20, 7, 4}, {12, 3, 2}, {16, 5, 3}, {24, 9, 5}};
    for (const auto& c : arrows) {
        int width = 0;
        int arrowHeight = 0;
        painter.CalcSpinArrowSize(c.height, width, arrowHeight);
        EXPECT_EQ(width, c.width) << "height " << c.height;
        EXPECT_EQ(arrowHeight, c.arrowHeight) << "height " << c.height;
    }
    EXPECT_EQ(painter.CalcEllipsisButtonWidth(0, TRect{0, 0, 50, 20}), 16);
    EXPECT_EQ(painter.CalcEllipsisButtonWidth(0, TRect{0, 0, 50, 25}), 23);

    const struct {
        TdxBarStaticBorderStyle style;
        // Lowered and raised borders are one ring, etched and bump are two, and the width is the
        // same on all four sides.
        int width;
    } borders[] = {{sbsNone, 0}, {sbsLowered, 1}, {sbsRaised, 1}, {sbsEtched, 2}, {sbsBump, 2}};
    for (const auto& c : borders) {
        TRect r{};
        painter.GetStaticBorderWidths(nullptr, c.style, r);
        EXPECT_TRUE(testsupport::SameRect(r, TRect{c.width, c.width, c.width, c.width})) << "style " << c.style;
    }
}

// A button at the right of a 20-pixel high area of width (the spin button is
// 17 + 2 margins wide, the ellipsis button 16 + 2): empty when the area is
// narrower than twice the button.
TEST(EditPainterGeometry, SpinAndEllipsisButtonsVanishWhenTheyWouldTakeHalfTheArea) {
    TdxBarPainter painter;
    // The parameters have no owner control, so these calculations must work from the rectangles
    // and flags alone.
    TdxBarSpinEditDrawParams spin(nullptr);
    TdxBarColorComboControlDrawParams color(nullptr);
    const struct {
        int width;
        bool spinShown, ellipsisShown;
    } cases[] = {{30, false, false}, {36, false, false}, {37, false, true}, {38, false, true}, {39, true, true}};
    // The widths lie on both sides of each limit. Twice the ellipsis button's 18 is 36, and 36
    // still shows none while 37 does. Twice the spin button's 19 is 38, and 38 still shows none
    // while 39 does.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const TRect area{0, 0, c.width, 20};
        // Only the first part is filled on the way in. Afterwards it is the shortened edit area,
        // and parts 3 and 4 are the upper and lower spin buttons.
        TRect parts[5]{area, {}, {}, {}, {}};
        painter.CalcSpinEditParts(&spin, parts, parts);
        EXPECT_EQ(!IsRectEmpty(&parts[3]), c.spinShown);
        EXPECT_EQ(!IsRectEmpty(&parts[4]), c.spinShown);
        if (c.spinShown) {
            // At width 39 the buttons run from 21 to 38, leaving one pixel free at the right, and
            // meet at half the height, 10. The edit area then ends at 18, three pixels before
            // them.
            EXPECT_TRUE(testsupport::SameRect(parts[3], TRect{c.width - 18, 0, c.width - 1, 10}));
            EXPECT_TRUE(testsupport::SameRect(parts[4], TRect{c.width - 18, 10, c.width - 1, 20}));
            EXPECT_EQ(parts[0].right, parts[3].left - 2 - 1);
        }
        TRect ellipsis{};
        painter.CalcEllipsisButtonRect(&color, area, ellipsis);
        EXPECT_EQ(!IsRectEmpty(&ellipsis), c.ellipsisShown);
        if (c.ellipsisShown) {
            // A 16-pixel square: at width 37 it runs from 20 to 36, and from 2 to 18 vertically.
            EXPECT_TRUE(testsupport::SameRect(ellipsis, TRect{c.width - 17, 2, c.width - 1, 18}));
        }
    }
    // A colour combo that does not ask for the button has none.
    color.ShowsEllipsisButton = false;
    // At 100 pixels the area is far above the limit, so only the flag can make the rectangle
    // empty.
    TRect ellipsis{};
    painter.CalcEllipsisButtonRect(&color, TRect{0, 0, 100, 20}, ellipsis);
    EXPECT_TRUE(IsRectEmpty(&ellipsis));
}

TEST(EditPainterGeometry, BumpAndEtchedBordersAreTwoPixelsAndBumpIsRaisedOutsideSunken) {
    TdxBarPainter painter;
    testsupport::TDib dib(40, 20);
    TcxPaintCanvas* canvas = cxPaintCanvas();
    canvas->BeginPaintDC(dib.DC());
    TdxBarStaticLikeControlDrawParams params(nullptr);
    params.DrawCanvas = canvas;
    for (TdxBarStaticBorderStyle style : {sbsBump, sbsEtched}) {
        SCOPED_TRACE(style);
        params.BorderStyle = style;
        // DrawStaticBorder works from the widths stored in the parameters, so they are refreshed
        // whenever the style changes.
        painter.GetStaticBorderWidths(nullptr, style, params.BorderWidths);
        TRect r{0, 0, 40, 20};
        painter.DrawStaticBorder(&params, r);
        // The rectangle passed in is shrunk to what lies inside the border.
        EXPECT_TRUE(testsupport::SameRect(r, TRect{2, 2, 38, 18}));
    }
    // The loop drew both styles over each other, so the bitmap is cleared before the bump border
    // is examined alone.
    dib.Clear();
    params.BorderStyle = sbsBump;
    TRect r{0, 0, 40, 20};
    painter.DrawStaticBorder(&params, r);
    // Painting is ended before the pixels are read.
    canvas->EndPaint();
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF dark = GetSysColor(COLOR_BTNSHADOW);
    EXPECT_TRUE(Is(dib.At(0, 10), light)) << "outer ring raised: light left";
    EXPECT_TRUE(Is(dib.At(39, 10), dark)) << "outer ring raised: dark right";
    EXPECT_TRUE(Is(dib.At(1, 10), dark)) << "inner ring sunken: dark left";
    EXPECT_TRUE(Is(dib.At(38, 10), light)) << "inner ring sunken: light right";
}

TEST(ProgressBar, PositionFillsItsShareAndABarWithoutARangeDrawsOnlyItsBackground) {
    Fixture f;
    auto* progress = f.Show<TProgressItem, TdxBarProgressControlDrawParams>();
    const TRect bar{0, 0, 100, 12};
    const COLORREF red = RGB(255, 0, 0);
    const COLORREF background = ColorToRGB(f.BarColour());
    // If the two colours were equal, the pixel checks below could not tell the filled part from
    // the rest.
    ASSERT_NE(background, red);

    progress->Min = 0;
    progress->Max = 100;
    progress->Position = 50;
    progress->Smooth = true;
    f.Fill(kFill);
    f.painter.DrawProgressBar(progress, bar, static_cast<TColor>(red));
    // 50 of 100 on a 100-pixel bar fills columns 0 to 49, so column 50 is the first one in the
    // background colour.
    EXPECT_TRUE(Is(f.dib.At(0, 6), red));
    EXPECT_TRUE(Is(f.dib.At(49, 6), red));
    EXPECT_TRUE(Is(f.dib.At(50, 6), background));
    EXPECT_TRUE(Is(f.dib.At(99, 6), background));

    // Segments two thirds of the height long (8), 2 pixels apart.
    progress->Smooth = false;
    f.Fill(kFill);
    f.painter.DrawProgressBar(progress, bar, static_cast<TColor>(red));
    // One segment and its gap take 10 pixels: 0 to 7 filled, 8 and 9 empty, 10 to 17 filled.
    // Column 50 would start another segment, but the filled share ends there.
    for (int x : {0, 7, 10, 17, 20}) EXPECT_TRUE(Is(f.dib.At(x, 6), red)) << x;
    for (int x : {8, 9, 18, 19, 50}) EXPECT_TRUE(Is(f.dib.At(x, 6), background)) << x;

    // Min = Max: the background and no filled part, whatever the position.
    for (int position : {5, 0, 10}) {
        // With an empty range the filled share would mean dividing by zero. The positions tried
        // lie at, below and above the single value.
        progress->Min = 5;
        progress->Max = 5;
        progress->Position = position;
        // Repainting in blue each time removes the previous result, so a background pixel proves
        // that this call painted it.
        f.Fill(kFill);
        f.painter.DrawProgressBar(progress, bar, static_cast<TColor>(red));
        for (int x : {0, 50, 99}) EXPECT_TRUE(Is(f.dib.At(x, 6), background)) << position << " at " << x;
    }
    // A position beyond Max fills no more than the bar.
    progress->Min = 0;
    // Unlimited, 20 out of 10 would fill 200 pixels. Column 99 must be filled and column 101, just
    // outside the bar, must keep the blue.
    progress->Max = 10;
    progress->Position = 20;
    progress->Smooth = true;
    f.Fill(kFill);
    f.painter.DrawProgressBar(progress, bar, static_cast<TColor>(red));
    EXPECT_TRUE(Is(f.dib.At(99, 6), red));
    EXPECT_TRUE(Is(f.dib.At(101, 6), kFill));
}

TEST(EditPainterDrawing, EveryOperationDrawn100TimesLeavesNoGdiObject) {
    Fixture f;
    auto* spin = f.Show<TSpinItem, TdxBarSpinEditDrawParams>();
    f.painter.CalcSpinArrowSize(20, spin->ArrowWidth, spin->ArrowHeight);
    // Marks the upper button as pressed, so the first two operations draw one pressed and one
    // unpressed button.
    spin->PressedButton = 3;
    auto* color = f.Show<TColorComboItem, TdxBarColorComboControlDrawParams>();
    auto* progress = f.Show<TProgressItem, TdxBarProgressControlDrawParams>();
    progress->Max = 100;
    progress->Position = 30;
    auto* combo = new TdxBarCombo(f.form.get());
    combo->Items()->Add(L"Entry");
    combo->SetItemIndex(0);
    HDC dc = f.dib.DC();
    const TRect r{0, 0, 100, 20};
    // The operations capture by reference and share the parameter objects, so a change made by one
    // is seen by those run after it.
    std::vector<std::function<void()>> operations = {
        [&] { f.painter.DrawSpinButton(spin, TRect{80, 0, 100, 10}, 3); },
        [&] { f.painter.DrawSpinButton(spin, TRect{80, 10, 100, 20}, 4); },
        [&] {
            spin->EnabledLook = false;
            f.painter.DrawSpinButton(spin, TRect{80, 10, 100, 20}, 4);
            // Restored because the later operations use the same spin parameters and should draw
            // the enabled look.
            spin->EnabledLook = true;
        },
        [&] { f.painter.DrawSpinButtonsBackground(spin, r); },
        [&] { f.painter.DrawEllipsisButton(color, TRect{60, 2, 80, 18}); },
        [&] { f.painter.EraseEllipsisButtonFrame(color, TRect{60, 2, 80, 18}); },
        [&] { f.painter.DrawComboDropDownButton(color, TRect{80, 2, 98, 18}); },
        [&] { f.painter.DrawDropDownListBorder(dc, clWindow, r); },
        [&] { f.painter.DrawDropDownListItem(combo, f.canvas, 0, 0, r, 0); },
        [&] { f.painter.DrawEditValue(spin->OwnerControl, combo, f.canvas, r, nullptr); },
        [&] {
            // A fresh copy for each call, so nothing DrawEditFrame does to its rectangle carries
            // over to the next one.
            TRect frame = r;
            f.painter.DrawEditFrame(spin, frame);
        },
        [&] { f.painter.DrawEditBackground(spin, r); },
        [&] { f.painter.DrawEditControl(spin, r); },
        [&] {
            // Flipping the flag on each call makes the repeats alternate between the solid and the
            // segmented bar.
            progress->Smooth = !progress->Smooth;
            f.painter.DrawProgressBar(progress, r, clHighlight);
        },
        [&] {
            progress->BorderStyle = sbsBump;
            // Set by hand to the two pixels that belong to a bump border, since nothing
            // recalculates the widths here.
            progress->BorderWidths = TRect{2, 2, 2, 2};
            f.painter.DrawStaticControl(progress, r);
        },
        [&] { f.painter.DrawDateNavigatorButton(nullptr, dc, r, L"Today", false); },
        [&] { f.painter.DrawDateNavigatorButton(nullptr, dc, r, L"Today", true); },
        [&] { f.painter.DrawInPlaceSubItem(spin, r); },
        [&] { f.painter.DrawWideSizeGripBelow(dc, r); },
        [&] { f.painter.FillWithContentColor(dc, r); },
        [&] { f.painter.DrawLookAndFeelArrowButton(dc, r, 3); },
    };
    // The count covers the whole list, so a single operation that kept one object per call would
    // be enough to make it differ from zero.
    EXPECT_EQ(testsupport::HandlesLeftBy(operations), 0);
}

}  // namespace bars_editpainter_test
