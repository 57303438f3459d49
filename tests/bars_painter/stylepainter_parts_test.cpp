// The flat and Office11 painters on window-like controls and menu rows,
// with draw parameters filled here and drawn into 32-bit DIB sections:
// their answers by slot (edit captions, combo colours and brushes, spin
// parts, progress indents, in-place sub-items, menu text offsets and
// separator bands), the edit buttons and frames by state, the combo
// button, the spin arrow, the date navigator's button, the Office11
// captioned separator, the flat focus frame, the drop-down list's entry,
// the flat check mark, the solid non-recent menu row, the separator band of
// a menu, quick-customization check boxes and the Office11 icon column
// beside non-recent rows.
#include "../support/stylefixture.h"

#include "../support/handlescheck.h"

#include "platform/rtl/stringlist.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/manager/model/dxBarEdits.h"

#include <gtest/gtest.h>


namespace itemcontrol_test {

namespace {

// Controls whose draw parameters are those of the window-like kinds.
class TSpinLikeControl : public TdxBarItemControl {
    AE_CLASS(TSpinLikeControl, TdxBarItemControl)
    AE_CONSTRUCTORS(TSpinLikeControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TSpinLikeControl(TdxBarItemLink* link) : TdxBarItemControl(link) {}
    TClass GetDrawParamsClass() override { return TdxBarSpinEditDrawParams::StaticClass(); }
};
class TSeparatorLikeControl : public TdxBarItemControl {
    AE_CLASS(TSeparatorLikeControl, TdxBarItemControl)
    AE_CONSTRUCTORS(TSeparatorLikeControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TSeparatorLikeControl(TdxBarItemLink* link) : TdxBarItemControl(link) {}
    TClass GetDrawParamsClass() override { return TdxBarSeparatorControlDrawParams::StaticClass(); }
};
class TSpinLikeItem : public TdxBarButton {
    AE_CLASS(TSpinLikeItem, TdxBarButton)
public:
    explicit TSpinLikeItem(TComponent* owner) : TdxBarButton(owner) {}
};
class TSeparatorLikeItem : public TdxBarButton {
    AE_CLASS(TSeparatorLikeItem, TdxBarButton)
public:
    explicit TSeparatorLikeItem(TComponent* owner) : TdxBarButton(owner) {}
};

// A window whose own background fill is a marker colour, as a background
// picture would be: a fill through the window shows the marker, a solid
// fill the brush.
constexpr COLORREF kMarker = RGB(0, 200, 0);
class TPictureBar : public TTestBar {
    AE_CLASS(TPictureBar, TTestBar)
public:
    explicit TPictureBar(TComponent* owner) : TTestBar(owner) {}
    void DrawBackground(HDC dc, const TRect& r, bool /*shift*/, TColor /*color*/, HBRUSH /*brush*/) override {
        const TBrushHandle brush(CreateSolidBrush(kMarker));
        FillRect(dc, &r, brush.Get());
    }
};

constexpr COLORREF kPaper = RGB(255, 0, 255);

struct PartsFixture : StyleFixture {
    explicit PartsFixture(TdxBarManagerStyle style) : StyleFixture(style) {
        dxBarRegisterItem(TEditLikeItem::StaticClass(), TEditLikeControl::StaticClass(), false);
        dxBarRegisterItem(TSpinLikeItem::StaticClass(), TSpinLikeControl::StaticClass(), false);
        dxBarRegisterItem(TSeparatorLikeItem::StaticClass(), TSeparatorLikeControl::StaticClass(), false);
    }
    ~PartsFixture() {
        dxBarUnregisterItem(TSeparatorLikeItem::StaticClass());
        dxBarUnregisterItem(TSpinLikeItem::StaticClass());
        dxBarUnregisterItem(TEditLikeItem::StaticClass());
    }
    // The draw parameters of a new control of an item of class T on bar.
    template <class T, class Params = TdxBarItemControlDrawParams>
    Params* Params_(TTestBar* bar, const wchar_t* caption = L"Edit") {
        TdxBarItemControl* control = Show(bar, NewItem<T>(caption));
        auto* params = dynamic_cast<Params*>(control->DrawParams());
        params->EnabledLook = true;
        return params;
    }
};

// Runs draw with params drawing on the DIB through the shared paint canvas.
template <class Draw>
void DrawOn(const TDib& dib, TdxBarItemControlDrawParams* params, Draw draw) {
    TcxPaintCanvas* canvas = cxPaintCanvas();
    canvas->BeginPaintDC(dib.DC());
    params->DrawCanvas = canvas;
    draw(canvas);
    canvas->EndPaint();
}

int CountColour(const TDib& dib, COLORREF colour) {
    int n = 0;
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x) n += Is(dib.At(x, y), colour) ? 1 : 0;
    return n;
}

}  // namespace

// Each answer read through the slot the style's rule is placed in.
TEST(StylePainterParts, AnswersOfTheEditLikeSlots) {
    PartsFixture f(bmsOffice11);
    TdxBarPainter* o = f.Painter();
    TdxBarFlatPainter flat;
    TdxBarPainter* fl = &flat;
    TdxBarPainter base;
    TObjectPtr<TTestBar> menuBar(f.NewBar(true));
    TObjectPtr<TTestBar> toolbar(f.NewBar(false));
    auto* menu = f.Params_<TEditLikeItem>(menuBar.get());
    auto* tool = f.Params_<TEditLikeItem>(toolbar.get());
    menu->LayoutKind = dxBarPaintTypeMenu;
    tool->LayoutKind = dxBarPaintTypeToolbar;
    menu->ShownParts = dxBarShownCaption;
    const int icon = menuBar->IconColumnWidth();
    TSize glyph{};
    menu->OwnerControl->GetGlyphSize(menu->GlyphScale(), glyph);
    TRect margins{};
    o->GetEditCaptionMenuMargins(dxBarPaintTypeMenu, margins, menu);
    TRect band{};
    fl->SubMenuCalcSeparatorRect(nullptr, menu->OwnerControl, TRect{0, 40, 100, 60}, band);
    TRect flatParts[5]{}, baseParts[5]{};
    const TRect area[3] = {TRect{0, 0, 120, 22}, TRect{}, TRect{}};
    fl->CalcSpinEditParts(tool, flatParts, area);
    base.CalcSpinEditParts(tool, baseParts, area);

    struct Case {
        const char* what;
        int actual, expected;
    };
    std::vector<Case> cases;
    const auto add = [&](const char* what, int actual, int expected) { cases.push_back({what, actual, expected}); };
    menu->SelectedLook = true;
    tool->SelectedLook = true;
    add("Flat 290 selected in a menu: a hot frame", fl->EditHasHotFrame(menu), 1);
    add("Office11 290 as Flat", o->EditHasHotFrame(menu), 1);
    add("Flat 290 selected on a toolbar", fl->EditHasHotFrame(tool), 0);
    add("base 290 never", base.EditHasHotFrame(menu), 0);
    add("Flat 278 selected in a menu", fl->EditCaptionDrawnSelected(menu), 1);
    add("Flat 278 selected on a toolbar", fl->EditCaptionDrawnSelected(tool), 0);
    add("Office11 277 selected in a menu", o->EditCaptionFilled(menu), 1);
    add("Office11 278 selected on a toolbar", o->EditCaptionDrawnSelected(tool), 0);
    add("Flat 328 selected: the flat text look", fl->IsInPlaceSubItemCaptionSelected(menu), !IsWhiteButtonFace());
    add("Flat 329 selected: plain only on a white face", fl->InPlaceSubItemArrowPlain(menu), IsWhiteButtonFace());
    menu->SelectedLook = false;
    tool->SelectedLook = false;
    add("Flat 290 not selected in a menu", fl->EditHasHotFrame(menu), 0);
    add("Office11 277 not selected", o->EditCaptionFilled(menu), 0);
    add("Flat 329 not selected", fl->InPlaceSubItemArrowPlain(menu), 1);
    add("Flat 283 menu caption width: the text indent past the icon column",
        fl->GetEditCaptionSpacingInMenu(menu), fl->GetMenuItemTextOffset(menu) - icon);
    add("Flat 226 text indent", fl->GetMenuItemTextOffset(menu), base.GetMenuItemTextOffset(menu) + 6);
    add("Office11 284 in a menu", o->GetEditCaptionSpacingInToolbar(menu), o->GetMenuItemTextOffset(menu));
    add("Office11 284 on a toolbar", o->GetEditCaptionSpacingInToolbar(tool),
        tool->OwnerControl->GetCaptionOffsetInMenu());
    add("Office11 286 icon column less the glyph", margins.left, icon - glyph.cx);
    add("Office11 318 in a menu without glyph", o->GetProgressBarBorder(menu), icon);
    add("Office11 318 on a toolbar", o->GetProgressBarBorder(tool), 0);
    add("Flat 71 upper spin button one pixel lower", flatParts[3].bottom, baseParts[3].bottom + 1);
    add("Flat 71 lower spin button unchanged", flatParts[4].top, baseParts[4].top);
    add("Flat 227 band ends at the row", band.bottom, 40);
    add("Flat 227 band height", band.bottom - band.top, 5);
    add("Flat 77 not on the main menu bar", fl->GetSubItemCaptionOffset(tool->OwnerControl),
        base.GetSubItemCaptionOffset(tool->OwnerControl));
    tool->HasDropDownStyle = true;
    add("Flat 104 with a drop-down", fl->GetTextAreaOffset(tool->OwnerControl), toolbar->IconColumnWidth() + 3);
    tool->HasDropDownStyle = false;
    add("Flat 104 without", fl->GetTextAreaOffset(tool->OwnerControl), 0);
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.actual) << c.what;
}

// Combo arrow colours and the brushes of buttons and combo buttons, by
// (selected, dropped down, enabled).
TEST(StylePainterParts, ComboColoursAndButtonBrushes) {
    PartsFixture f(bmsOffice11);
    TdxBarPainter* o = f.Painter();
    TdxBarFlatPainter flat;
    TObjectPtr<TTestBar> toolbar(f.NewBar(false));
    TObjectPtr<TTestBar> menuBar(f.NewBar(true));
    auto* p = f.Params_<TEditLikeItem>(toolbar.get());
    auto* m = f.Params_<TEditLikeItem>(menuBar.get());
    m->LayoutKind = dxBarPaintTypeMenu;
    const auto colour = [](HBRUSH brush) { return BrushColor(brush); };
    struct Case {
        const char* what;
        bool selected, dropped, enabled;
        COLORREF flatArrow, o11Arrow, o11Button;
    };
    const COLORREF text = Rgb(Office11TextColor());
    const Case cases[] = {
        {"plain", false, false, true, GetSysColor(COLOR_BTNTEXT), text, colour(toolbar->GetBackgroundBrush())},
        {"disabled", false, false, false, GetSysColor(COLOR_BTNSHADOW), Rgb(Office11DisabledTextColor()),
         GetSysColor(COLOR_BTNFACE)},
        {"selected", true, false, true, IsWhiteButtonFace() ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_BTNTEXT),
         IsWhiteButtonFace() ? RGB(255, 255, 255) : text, colour(toolbar->GetSelectedBrush())},
        {"selected and dropped down", true, true, true, GetSysColor(COLOR_HIGHLIGHTTEXT),
         IsWhiteButtonFace() ? RGB(255, 255, 255) : GetSysColor(COLOR_HIGHLIGHTTEXT),
         colour(toolbar->GetDownedSelectedBrush())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p->SelectedLook = c.selected;
        p->DropDownOpen = c.dropped;
        p->EnabledLook = c.enabled;
        EXPECT_EQ(c.flatArrow, Rgb(flat.GetComboArrowColor(p))) << "Flat 199";
        EXPECT_EQ(c.o11Arrow, Rgb(o->GetComboArrowColor(p))) << "Office11 199";
        EXPECT_EQ(c.o11Button, colour(o->GetButtonBrush(p))) << "Office11 176";
    }
    p->EnabledLook = true;
    p->SelectedLook = true;
    p->DropDownOpen = false;
    EXPECT_EQ(colour(toolbar->GetSelectedBrush()), colour(flat.GetButtonBrush(p))) << "Flat 176 selected";
    EXPECT_EQ(colour(toolbar->GetSelectedBrush()), colour(o->GetComboButtonBrush(p))) << "Office11 200 selected";
    p->SelectedLook = false;
    p->DropDownOpen = true;
    EXPECT_EQ(colour(toolbar->GetDownedSelectedBrush()), colour(o->GetComboButtonBrush(p))) << "Office11 200 open";
    EXPECT_EQ(colour(menuBar->GetBackgroundBrush()), colour(flat.GetComboButtonBrush(m))) << "Flat 200 in a menu";
}

// The edit buttons' face and the edit frame by state: the frame pixel and
// the pixel inside.
TEST(StylePainterParts, EditButtonFacesAndEditFramesByState) {
    for (const TdxBarManagerStyle style : {bmsFlat, bmsOffice11}) {
        SCOPED_TRACE(style);
        PartsFixture f(style);
        TdxBarPainter* painter = f.Painter();
        TObjectPtr<TTestBar> toolbar(f.NewBar(false));
        TObjectPtr<TTestBar> menuBar(f.NewBar(true));
        const bool o11 = style == bmsOffice11;
        const COLORREF selectionFrame = o11 ? Rgb(Office11CheckedFrameColor()) : GetSysColor(COLOR_HIGHLIGHT);
        const COLORREF barFace = BrushColor(toolbar->GetBackgroundBrush());
        struct Face {
            bool enabled, selected, pressed;
            COLORREF frame, fill;
        };
        const Face faces[] = {
            {true, true, false, selectionFrame, BrushColor(toolbar->GetSelectedBrush())},
            {true, true, true, selectionFrame, BrushColor(toolbar->GetDownedSelectedBrush())},
            {true, false, false, barFace, o11 ? Rgb(Office11DownColor()) : barFace},
            {false, false, false, o11 ? Rgb(Office11DisabledTextColor()) : barFace,
             o11 ? GetSysColor(COLOR_BTNFACE) : barFace},
        };
        auto* p = f.Params_<TEditLikeItem>(toolbar.get());
        for (const Face& c : faces) {
            SCOPED_TRACE(testing::Message() << "face enabled " << c.enabled << " selected " << c.selected
                                            << " pressed " << c.pressed);
            TDib dib(16, 12);
            FillDib(dib, kPaper);
            painter->DrawEditButtonFace(p->OwnerControl, dib.DC(), TRect{0, 0, 16, 12}, c.enabled, c.selected,
                                        c.pressed);
            EXPECT_TRUE(Is(dib.At(0, 0), c.frame));
            EXPECT_TRUE(Is(dib.At(8, 6), c.fill));
        }
        struct Frame {
            bool menu, enabled, selected;
            COLORREF frame;
        };
        const Frame frames[] = {
            {false, true, true, selectionFrame},
            {true, true, false, o11 ? Rgb(Office11DownColor()) : BrushColor(menuBar->GetBackgroundBrush())},
            {false, true, false, barFace},
            {false, false, false, o11 ? Rgb(Office11DisabledTextColor()) : GetSysColor(COLOR_BTNSHADOW)},
        };
        for (const Frame& c : frames) {
            SCOPED_TRACE(testing::Message() << "frame menu " << c.menu << " enabled " << c.enabled << " selected "
                                            << c.selected);
            auto* params = f.Params_<TEditLikeItem>(c.menu ? menuBar.get() : toolbar.get());
            params->LayoutKind = c.menu ? dxBarPaintTypeMenu : dxBarPaintTypeToolbar;
            params->EnabledLook = c.enabled;
            params->SelectedLook = c.selected;
            TDib dib(40, 20);
            FillDib(dib, kPaper);
            TRect r{0, 0, 40, 20};
            DrawOn(dib, params, [&](TcxCanvas*) { painter->DrawEditFrame(params, r); });
            EXPECT_TRUE(Is(dib.At(0, 10), c.frame));
            EXPECT_TRUE(Is(dib.At(20, 10), kPaper)) << "only the frame";
            EXPECT_EQ(1, r.left) << "the rectangle is inset by one";
        }
    }
}

// The combo button: selected, the selection frame one pixel outside and the
// item gradient inside, the arrow's rectangle inset by one (Office11), or
// the button brush and the whole button for the arrow (Flat); not selected
// in an Office11 menu, the edit colour inside a frame that covers the
// column towards the edit.
TEST(StylePainterParts, ComboButtonSelectedAndPlain) {
    for (const TdxBarManagerStyle style : {bmsFlat, bmsOffice11}) {
        SCOPED_TRACE(style);
        PartsFixture f(style);
        TdxBarPainter* painter = f.Painter();
        const bool o11 = style == bmsOffice11;
        TObjectPtr<TTestBar> toolbar(f.NewBar(false));
        TObjectPtr<TTestBar> menuBar(f.NewBar(true));
        const TRect r{4, 2, 17, 22};
        {
            auto* p = f.Params_<TEditLikeItem>(toolbar.get());
            p->SelectedLook = true;
            TDib dib(24, 24);
            FillDib(dib, kPaper);
            HBRUSH brush = painter->GetComboButtonBrush(p);
            TRect button = r;
            DrawOn(dib, p, [&](TcxCanvas*) { painter->FillComboButtonBackground(p, button, brush); });
            // Office11 draws the arrow into the button inset by one; Flat
            // into the whole button.
            const int inset = o11 ? 1 : 0;
            EXPECT_TRUE(testsupport::SameRect(button, RectInflate(r, -inset, -inset))) << "the arrow's rectangle";
            EXPECT_TRUE(Is(dib.At(r.left - 1, 10), o11 ? Rgb(Office11CheckedFrameColor()) : GetSysColor(COLOR_HIGHLIGHT)));
            if (o11) {
                EXPECT_TRUE(testsupport::Near(dib.At(8, r.top), testsupport::RgbOf(Rgb(Office11HotColor1())), 8));
                EXPECT_TRUE(testsupport::Near(dib.At(8, r.bottom - 1), testsupport::RgbOf(Rgb(Office11HotColor2())), 8));
            } else {
                EXPECT_TRUE(Is(dib.At(8, 10), BrushColor(brush)));
            }
        }
        {
            auto* p = f.Params_<TEditLikeItem>(menuBar.get());
            p->LayoutKind = dxBarPaintTypeMenu;
            TDib dib(24, 24);
            FillDib(dib, kPaper);
            HBRUSH brush = painter->GetComboButtonBrush(p);
            DrawOn(dib, p, [&](TcxCanvas*) {
                TRect button = r;
                painter->FillComboButtonBackground(p, button, brush);
            });
            const COLORREF frame = BrushColor(menuBar->GetBackgroundBrush());
            EXPECT_TRUE(Is(dib.At(r.left, 10), frame));
            EXPECT_TRUE(Is(dib.At(r.left - 1, 10), frame)) << "the column towards the edit";
            EXPECT_TRUE(Is(dib.At(10, 10), o11 ? Rgb(Office11DownColor()) : BrushColor(brush)));
        }
        // Not selected, an open drop-down's arrow rectangle moves by (1, 1)
        // in Office11 and stays in Flat.
        for (const bool open : {false, true}) {
            SCOPED_TRACE(open ? "open" : "closed");
            auto* p = f.Params_<TEditLikeItem>(toolbar.get());
            p->DropDownOpen = open;
            TDib dib(24, 24);
            TRect button = r;
            DrawOn(dib, p, [&](TcxCanvas*) { painter->FillComboButtonBackground(p, button, painter->GetComboButtonBrush(p)); });
            const int shift = open && o11 ? 1 : 0;
            EXPECT_TRUE(testsupport::SameRect(button, TRect{r.left + shift, r.top + shift, r.right + shift, r.bottom + shift}));
        }
    }
}

// Flat: a disabled spin arrow is one figure in button shadow (the base
// painter embosses it with a highlight copy); a pressed button's arrow
// stays in place.
TEST(StylePainterParts, FlatSpinArrowIsOneFigureAndStaysInPlace) {
    PartsFixture f(bmsFlat);
    TObjectPtr<TTestBar> toolbar(f.NewBar(false));
    auto* p = f.Params_<TSpinLikeItem, TdxBarSpinEditDrawParams>(toolbar.get());
    f.Painter()->CalcSpinArrowSize(20, p->ArrowWidth, p->ArrowHeight);
    TdxBarPainter base;
    const TRect button{0, 0, 16, 10};
    const auto shadowAndLight = [&](TdxBarPainter* painter, bool enabled) {
        p->EnabledLook = enabled;
        TDib dib(16, 10);
        FillDib(dib, kPaper);
        DrawOn(dib, p, [&](TcxCanvas*) {
            TPoint pos{4, 6};
            painter->DrawSpinArrow(p, pos, 4);
        });
        return std::pair<int, int>{CountColour(dib, GetSysColor(COLOR_BTNSHADOW)), CountColour(dib, GetSysColor(COLOR_BTNHIGHLIGHT))};
    };
    const auto flatDisabled = shadowAndLight(f.Painter(), false);
    const auto baseDisabled = shadowAndLight(&base, false);
    EXPECT_GT(flatDisabled.first, 0);
    EXPECT_EQ(0, flatDisabled.second);
    EXPECT_GT(baseDisabled.second, 0);
    // Pressed and not pressed draw the arrow at the same place.
    p->EnabledLook = true;
    const auto arrowRows = [&](int pressed) {
        p->PressedButton = pressed;
        TDib dib(16, 10);
        FillDib(dib, kPaper);
        DrawOn(dib, p, [&](TcxCanvas*) { f.Painter()->DrawSpinButton(p, button, 4); });
        std::vector<int> columns;
        for (int x = 0; x < 16; ++x)
            if (Is(dib.At(x, 5), GetSysColor(COLOR_BTNTEXT))) columns.push_back(x);
        return columns;
    };
    const std::vector<int> released = arrowRows(-1);
    EXPECT_FALSE(released.empty());
    EXPECT_EQ(released, arrowRows(4));
}

// Flat: the date navigator's button is a frame in button shadow with one in
// button face inside.
TEST(StylePainterParts, FlatDateNavigatorButtonFrames) {
    PartsFixture f(bmsFlat);
    TDib dib(60, 20);
    FillDib(dib, kPaper);
    f.Painter()->DrawDateNavigatorButton(nullptr, dib.DC(), TRect{0, 0, 60, 20}, L"Today", false);
    EXPECT_TRUE(Is(dib.At(0, 0), GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_TRUE(Is(dib.At(59, 10), GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_TRUE(Is(dib.At(1, 1), GetSysColor(COLOR_BTNFACE)));
    EXPECT_TRUE(Is(dib.At(58, 18), GetSysColor(COLOR_BTNFACE)));
}

// Office11: a captioned separator is drawn on the dark background colour
// and the control's own brush comes back afterwards; flat: the focus frame
// of an edit stays through later fills.
TEST(StylePainterParts, Office11SeparatorCaptionAndFlatFocusFrame) {
    {
        PartsFixture f(bmsOffice11);
        TObjectPtr<TTestBar> toolbar(f.NewBar(false));
        auto* p = f.Params_<TSeparatorLikeItem, TdxBarSeparatorControlDrawParams>(toolbar.get(), L"Group");
        p->ShownParts = dxBarShownCaption;
        TDib dib(120, 20);
        FillDib(dib, kPaper);
        DrawOn(dib, p, [&](TcxCanvas*) { f.Painter()->DrawSeparatorBackground(p, TRect{0, 0, 120, 20}); });
        EXPECT_TRUE(Is(dib.At(118, 1), Rgb(Office11BackgroundDark())));
        EXPECT_EQ(nullptr, p->OwnerControl->StyleBrush());
    }
    {
        PartsFixture f(bmsFlat);
        TObjectPtr<TTestBar> toolbar(f.NewBar(false));
        auto* p = f.Params_<TEditLikeItem>(toolbar.get());
        TDib dib(40, 20);
        FillDib(dib, kPaper);
        DrawOn(dib, p, [&](TcxCanvas* canvas) {
            f.Painter()->DrawEditFocusFrame(p, TRect{0, 0, 40, 20});
            const TBrushHandle black(CreateSolidBrush(RGB(0, 0, 0)));
            const RECT all{0, 0, 40, 20};
            FillRect(canvas->GetHandle(), &all, black.Get());
        });
        EXPECT_TRUE(Is(dib.At(0, 10), GetSysColor(COLOR_HIGHLIGHT)));
        EXPECT_TRUE(Is(dib.At(20, 10), RGB(0, 0, 0)));
    }
}

// Flat, and XP through the flat painter's rule: a drop-down list's entry
// drawn as an interior entry sits two pixels lower.
TEST(StylePainterParts, FlatDropDownListEntryMovesDownByTwiceTheInteriorFlag) {
    PartsFixture f(bmsFlat);
    auto* combo = new TdxBarCombo(f.form.get());
    combo->Items()->Add(L"Hello");
    TdxBarXPPainter xp;
    for (TdxBarPainter* painter : {f.Painter(), static_cast<TdxBarPainter*>(&xp)}) {
        SCOPED_TRACE(testing::PrintToString(painter->ClassName()));
        const auto firstInkRow = [&](int interior) {
            TDib dib(80, 24);
            FillDib(dib, RGB(255, 255, 255));
            TcxPaintCanvas* canvas = cxPaintCanvas();
            canvas->BeginPaintDC(dib.DC());
            canvas->GetBrush()->SetColor(clWhite);
            canvas->GetFont()->SetColor(clBlack);
            painter->DrawDropDownListItem(combo, canvas, interior, 0, TRect{0, 0, 80, 24}, 0);
            canvas->EndPaint();
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 80; ++x)
                    if (!Is(dib.At(x, y), RGB(255, 255, 255))) return y;
            return -1;
        };
        const int plain = firstInkRow(0);
        ASSERT_GE(plain, 0);
        EXPECT_EQ(plain + 2, firstInkRow(1));
    }
}

// Flat check marks, as a table of (enabled, scale): the polyline's first
// point in black, or one row lower in button shadow when disabled.
TEST(StylePainterParts, FlatCheckMarkByStateAndScale) {
    PartsFixture f(bmsFlat);
    TObjectPtr<TTestBar> toolbar(f.NewBar(false));
    auto* item = f.NewItem<TStyleButton>(L"Check");
    TdxBarItemControl* control = f.Show(toolbar.get(), item);
    const COLORREF white = RGB(255, 255, 255);
    for (const bool enabled : {true, false})
        for (const int s : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "enabled " << enabled << " scale " << s);
            item->SetEnabled(enabled);
            TDib dib(30, 30);
            FillDib(dib, white);
            const int x = 4, y = 6;
            f.Painter()->PaintCheckMark(control, dib.DC(), x, y, s);
            const COLORREF ink = enabled ? (IsWhiteButtonFace() ? white : RGB(0, 0, 0)) : GetSysColor(COLOR_BTNSHADOW);
            const int first = enabled ? 0 : 1;
            EXPECT_TRUE(Is(dib.At(x + s, y + 2 * s + first), ink));
            if (!enabled) {
                EXPECT_TRUE(Is(dib.At(x + s, y + 2 * s), white)) << "one row lower";
            }
            EXPECT_TRUE(Is(dib.At(x + s, y + 2 * s + first + 2 * s - 1), ink)) << "2 * scale rows thick";
            EXPECT_TRUE(Is(dib.At(x + s, y + 2 * s + first + 2 * s), white));
        }
    item->SetEnabled(true);
}

// Flat menu rows: a non-recent row is painted with plain brushes (solid)
// even when not selected; a recent row's ring goes through the window's
// own background. Office11 draws non-recent rows itself: their ring stays
// on the window's background, where its icon column is darker.
TEST(StylePainterParts, FlatNonRecentMenuRowIsSolid) {
    {
        PartsFixture f(bmsOffice11);
        const TObjectPtr<TPictureBar> bar(f.NewBar<TPictureBar>(true));
        TdxBarItemControl* control = f.Show(bar.get(), f.NewItem<TStyleButton>(L"Old"));
        control->SetShownAsNonRecent(true);
        control->DrawParams()->SelectedLook = false;
        TDib dib(120, 22);
        FillDib(dib, kPaper);
        DrawOn(dib, control->DrawParams(), [&](TcxCanvas*) {
            f.Painter()->BeforeDrawMenuItem(control->DrawParams(), TRect{0, 0, 120, 22});
        });
        EXPECT_TRUE(Is(dib.At(0, 11), kMarker)) << "Office11";
    }
    PartsFixture f(bmsFlat);
    const TObjectPtr<TPictureBar> bar(f.NewBar<TPictureBar>(true));
    TdxBarItemControl* control = f.Show(bar.get(), f.NewItem<TStyleButton>(L"Old"));
    constexpr int W = 120, H = 22;
    for (const bool nonRecent : {false, true}) {
        SCOPED_TRACE(nonRecent);
        control->SetShownAsNonRecent(nonRecent);
        TDib dib(W, H);
        FillDib(dib, kPaper);
        control->DrawParams()->SelectedLook = false;
        DrawOn(dib, control->DrawParams(), [&](TcxCanvas*) {
            f.Painter()->BeforeDrawMenuItem(control->DrawParams(), TRect{0, 0, W, H});
        });
        const COLORREF columnRing = nonRecent ? BrushColor(TdxBarFlatPainter::FlatBackgroundBrush()) : kMarker;
        EXPECT_TRUE(Is(dib.At(0, H / 2), columnRing));
        EXPECT_TRUE(Is(dib.At(W - 1, H / 2), nonRecent ? BrushColor(bar->GetBackgroundBrush()) : kMarker));
    }
}

// Flat: a menu's separator band, the icon column in the flat background and
// a line in button shadow across the middle, past the icon column by the
// group indent.
TEST(StylePainterParts, FlatMenuSeparatorBand) {
    PartsFixture f(bmsFlat);
    TObjectPtr<TTestBar> bar(f.NewBar(true));
    TdxBarItemControl* control = f.Show(bar.get(), f.NewItem<TStyleButton>(L"Row"));
    constexpr int W = 120, H = 5;
    TDib dib(W, H);
    FillDib(dib, kPaper);
    TcxPaintCanvas* canvas = cxPaintCanvas();
    canvas->BeginPaintDC(dib.DC());
    f.Painter()->SubMenuPaintSeparator(nullptr, control, canvas, TRect{0, 0, W, H});
    canvas->EndPaint();
    const int column = bar->IconColumnWidth();
    EXPECT_TRUE(Is(dib.At(1, 0), BrushColor(TdxBarFlatPainter::FlatBackgroundBrush())));
    EXPECT_TRUE(Is(dib.At(column + 8, H / 2), GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_FALSE(Is(dib.At(column + 7, H / 2), GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_TRUE(Is(dib.At(W - 1, H / 2), GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_TRUE(Is(dib.At(W - 1, 0), BrushColor(bar->GetBackgroundBrush())));
}

// The quick-customization check box: an unchecked box gets a ring in the
// bar's background and is inset; a checked one the selection frame round
// it and a two-pixel strip in the selected brush.
TEST(StylePainterParts, QuickCustomizationCheckBoxes) {
    for (const TdxBarManagerStyle style : {bmsFlat, bmsOffice11}) {
        SCOPED_TRACE(style);
        PartsFixture f(style);
        const TObjectPtr<TPictureBar> bar(f.NewBar<TPictureBar>());
        bar->SetBounds(0, 0, 200, 100);
        TdxBarItemControl* control = f.Show(bar.get(), f.NewItem<TStyleButton>(L"Row"));
        for (const bool checked : {false, true}) {
            SCOPED_TRACE(checked);
            TDib dib(60, 20);
            FillDib(dib, kPaper);
            TRect check{0, 0, 60, 20}, content{0, 0, 60, 20};
            f.Painter()->CalcQuickCustCheckRect(control, dib.DC(), check, content, checked);
            EXPECT_EQ(1, check.left);
            EXPECT_EQ(19, check.right) << "a square of the row's height, inset by one";
            EXPECT_EQ(19, check.bottom);
            f.Painter()->DrawQuickCustCheck(control, dib.DC(), TRect{0, 0, 60, 20}, check, checked);
            if (!checked) {
                EXPECT_TRUE(Is(dib.At(0, 10), kMarker)) << "a ring through the bar's background";
            } else {
                EXPECT_TRUE(Is(dib.At(0, 10), style == bmsOffice11 ? Rgb(Office11CheckedFrameColor())
                                                                   : GetSysColor(COLOR_HIGHLIGHT)));
                EXPECT_TRUE(Is(dib.At(20, 10), BrushColor(bar->GetSelectedBrush())));
                EXPECT_TRUE(Is(dib.At(21, 10), BrushColor(bar->GetSelectedBrush())));
                EXPECT_TRUE(Is(dib.At(22, 10), kPaper));
            }
        }
    }
}

// Office11: the icon column beside non-recent rows takes the darker
// non-recent gradient; flat: a selected edit in a menu shows its glyph one
// pixel further in (slot 288).
TEST(StylePainterParts, Office11NonRecentIconColumnAndFlatEditGlyphOffset) {
    {
        PartsFixture f(bmsOffice11);
        TdxBarSubMenuControl* menu = f.NewMenu();
        TdxBarItemControl* second = menu->ItemLinks()->GetVisibleItem(1)->Control();
        TdxBarItemControl* first = menu->ItemLinks()->GetVisibleItem(0)->Control();
        second->SetShownAsNonRecent(true);
        TRect recentRow{}, nonRecentRow{};
        menu->GetItemRect(first, recentRow);
        menu->GetItemRect(second, nonRecentRow);
        const TRect client = menu->ClientRect();
        TDib dib(client.right, client.bottom);
        FillDib(dib, kPaper);
        TcxPaintCanvas* canvas = cxPaintCanvas();
        canvas->BeginPaintDC(dib.DC());
        f.Painter()->SubMenuFillBackground(menu, canvas, client, menu->GetBackgroundBrush(), clNone);
        canvas->EndPaint();
        EXPECT_TRUE(Is(dib.At(0, (recentRow.top + recentRow.bottom) / 2), Rgb(Office11BackgroundLight())));
        EXPECT_TRUE(Is(dib.At(0, (nonRecentRow.top + nonRecentRow.bottom) / 2),
                       Rgb(Office11IconColumnNonRecentLight())));
        second->SetShownAsNonRecent(false);
        menu->CloseUp(dxBarCloseUpWithoutChoice);
    }
    {
        PartsFixture f(bmsFlat);
        TdxBarSubMenuControl* menu = f.NewMenu();
        TdxBarItemControl* control = menu->ItemLinks()->GetVisibleItem(0)->Control();
        TObjectPtr<TTestBar> toolbar(f.NewBar(false));
        TdxBarItemControl* onToolbar = f.Show(toolbar.get(), f.NewItem<TStyleButton>(L"Edit"));
        menu->SelectItemControl(control);
        ASSERT_TRUE(control->IsSelected());
        EXPECT_EQ(1, f.Painter()->GetEditGlyphOffset(control));
        toolbar->SelectItemControl(onToolbar);
        EXPECT_EQ(0, f.Painter()->GetEditGlyphOffset(onToolbar));
        menu->CloseUp(dxBarCloseUpWithoutChoice);
    }
}

// Drawing every part of this file in both styles 100 times leaves no GDI
// object behind.
TEST(StylePainterParts, DrawingEveryPartLeavesNoGdiObjects) {
    for (const TdxBarManagerStyle style : {bmsFlat, bmsOffice11}) {
        SCOPED_TRACE(style);
        PartsFixture f(style);
        TdxBarPainter* painter = f.Painter();
        TObjectPtr<TTestBar> toolbar(f.NewBar(false));
        auto* edit = f.Params_<TEditLikeItem>(toolbar.get());
        auto* spin = f.Params_<TSpinLikeItem, TdxBarSpinEditDrawParams>(toolbar.get());
        auto* separator = f.Params_<TSeparatorLikeItem, TdxBarSeparatorControlDrawParams>(toolbar.get(), L"Group");
        separator->ShownParts = dxBarShownCaption;
        painter->CalcSpinArrowSize(20, spin->ArrowWidth, spin->ArrowHeight);
        TDib dib(80, 24);
        const TRect r{2, 2, 60, 22};
        const int left = testsupport::HandlesLeftBy([&] {
            for (int i = 0; i < 100; ++i) {
                edit->SelectedLook = i % 2 == 0;
                spin->SelectedLook = i % 2 == 0;
                DrawOn(dib, edit, [&](TcxCanvas*) {
                    TRect frame = r;
                    painter->DrawEditFrame(edit, frame);
                    TRect button = r;
                    painter->FillComboButtonBackground(edit, button, painter->GetComboButtonBrush(edit));
                    painter->FillEditCaptionArea(edit, toolbar->GetBackgroundBrush(), r);
                });
                DrawOn(dib, spin, [&](TcxCanvas*) { painter->DrawSpinButton(spin, TRect{0, 0, 16, 10}, 3); });
                DrawOn(dib, separator, [&](TcxCanvas*) { painter->DrawSeparatorBackground(separator, r); });
                painter->DrawDateNavigatorButton(nullptr, dib.DC(), r, L"Clear", i % 2 == 0);
                painter->PaintCheckMark(edit->OwnerControl, dib.DC(), 2, 4, 2);
            }
        });
        EXPECT_EQ(0, left);
    }
}

}  // namespace itemcontrol_test
