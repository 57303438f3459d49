// The painter's drawing of items on the test bar window, captured into
// 32-bit bitmaps: captions (embossed when disabled, rotated with a
// hand-drawn underline), glyph areas and check marks, menu rows with their
// shortcut text, separators, the control's glyph cache and the GDI objects a
// repaint leaves behind. Expected colours come from GetSysColor at run time.
#include "../support/itemfixture.h"

#include "../support/dibprobe.h"
#include "../support/handlescheck.h"

#include "platform/rtl/shortcuts.h"
#include "ui/foundation/graphics/cxCanvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace itemcontrol_test {

namespace {

// A control that draws itself as a button (toolbar or menu row), selected
// when the test says so and down when its button item is.
class TDrawnControl : public TdxBarItemControl {
    AE_CLASS(TDrawnControl, TdxBarItemControl)
    AE_CONSTRUCTORS(TDrawnControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TDrawnControl(TdxBarItemLink* link) : TdxBarItemControl(link) {}
    // CalcDrawSelected hands this to the bar code, so a test sets it before painting. It changes
    // the control's look alone; the caption's look comes from the two flags below.
    bool Selected = false;
    // The caption's look the control chose (a button control asks its
    // painter for it).
    bool SelectedCaption = false;
    bool FlatCaption = false;
    bool IsButtonLike() override { return true; }
    // CalcDrawParams casts DrawParams() to this class without a check, so the two must name the
    // same class.
    TClass GetDrawParamsClass() override { return TdxBarButtonLikeControlDrawParams::StaticClass(); }
    bool CalcDrawSelected() override { return Selected; }
    // The base fills the parameters first and this override then writes over them. Each full
    // calculation sets the caption flags again from the fields above, so a value a test writes
    // straight into DrawParams() lasts until the next full calculation.
    void CalcDrawParams(bool full) override {
        TdxBarItemControl::CalcDrawParams(full);
        if (!full) return;
        auto* params = static_cast<TdxBarButtonLikeControlDrawParams*>(DrawParams());
        // The cast gives null for an item that is not a button, and DownLook is then false.
        auto* button = dynamic_cast<TdxBarButton*>(GetItem());
        params->DownLook = button && button->Down();
        params->SelectedCaption = SelectedCaption;
        params->FlatCaption = FlatCaption;
        // Without a shortcut the text stays as the base calculation left it.
        if (GetShortCut()) params->ShortCutText = ShortCutToText(GetShortCut());
    }
    // The paint type is not needed here: the painter works from the draw parameters, which must
    // therefore be calculated before this runs.
    void Draw(const TRect& r, int /*paintType*/) override { GetPainter()->DrawButtonControl(DrawParams(), r); }
};

// A class of its own lets DrawingFixture pair it with TDrawnControl by registration, while a plain
// TdxBarButton keeps the control it is registered with.
class TDrawnItem : public TdxBarButton {
    AE_CLASS(TDrawnItem, TdxBarButton)
public:
    explicit TDrawnItem(TComponent* owner) : TdxBarButton(owner) {}
};

// A control that draws itself as a separator.
class TSeparatorControl : public TdxBarItemControl {
    AE_CLASS(TSeparatorControl, TdxBarItemControl)
    AE_CONSTRUCTORS(TSeparatorControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TSeparatorControl(TdxBarItemLink* link) : TdxBarItemControl(link) {}
    void Draw(const TRect& r, int /*paintType*/) override { GetPainter()->DrawSeparator(DrawParams(), r); }
};

// Derives from the button rather than from TdxBarSeparator, so what makes it a separator on screen
// is TSeparatorControl's Draw alone.
class TSeparatorItem : public TdxBarButton {
    AE_CLASS(TSeparatorItem, TdxBarButton)
public:
    explicit TSeparatorItem(TComponent* owner) : TdxBarButton(owner) {}
};

// A painter that records the check marks it is asked to paint and draws
// each as a filled box, so that it shows in the pixels.
class TCheckRecordingPainter : public TdxBarPainter {
    AE_CLASS(TCheckRecordingPainter, TdxBarPainter)
public:
    // The position and scale exactly as the painter passed them, before the box is worked out from
    // them.
    struct Mark {
        int x, y, scale;
    };
    std::vector<Mark> marks;
    // The box is 9 by 7 pixels times the scale, the size the centring test reckons with. A mark at
    // (6, 8) with scale 2 fills columns 6 to 23 and rows 8 to 21, since FillRect leaves out the
    // right and bottom edges. The stock brush must not be deleted, so no handle wraps it.
    void PaintCheckMark(TdxBarItemControl* /*control*/, HDC dc, int x, int y, int scale) override {
        marks.push_back({x, y, scale});
        const RECT box{x, y, x + 9 * scale, y + 7 * scale};
        FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
};

// Registers the two item classes with their controls for the length of one test. A test must
// create this fixture before it shows a TDrawnItem or a TSeparatorItem, because the registration
// decides which control class stands for the item.
struct DrawingFixture : Fixture {
    DrawingFixture() {
        dxBarRegisterItem(TDrawnItem::StaticClass(), TDrawnControl::StaticClass(), false);
        dxBarRegisterItem(TSeparatorItem::StaticClass(), TSeparatorControl::StaticClass(), false);
    }
    // Undoes the registrations in reverse order. This body runs before the base fixture is torn
    // down, and each pair is removed so that the next fixture can register it again.
    ~DrawingFixture() {
        dxBarUnregisterItem(TSeparatorItem::StaticClass());
        dxBarUnregisterItem(TDrawnItem::StaticClass());
    }
};

// A font without smoothing, so that text pixels are exactly their colour.
HFONT PlainFont(int escapement = 0) {
    LOGFONTW font{};
    // A negative height asks for a character height of 13 pixels, without the internal leading, so
    // the line height GDI reports is larger.
    font.lfHeight = -13;
    // Angles are in tenths of a degree counter-clockwise: 2700 is 270 degrees, text that reads
    // from top to bottom. The orientation gets the same value, as GDI's compatible graphics mode
    // expects.
    font.lfEscapement = escapement;
    font.lfOrientation = escapement;
    font.lfQuality = NONANTIALIASED_QUALITY;
    wcscpy_s(font.lfFaceName, L"Tahoma");
    // The caller owns the font; the tests put it in a TFontHandle.
    return CreateFontIndirectW(&font);
}

void FillDib(const testsupport::TDib& dib, int width, int height, COLORREF colour) {
    const TBrushHandle brush(CreateSolidBrush(colour));
    const RECT all{0, 0, width, height};
    FillRect(dib.DC(), &all, brush.Get());
}

// Pixels of exactly colour in the DIB.
int CountIn(const testsupport::TDib& dib, const TRect& r, COLORREF colour) {
    int count = 0;
    // The right and bottom edges are exclusive, so TRect{0, 0, width, height} covers a whole
    // bitmap once.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) count += testsupport::Is(dib.At(x, y), colour) ? 1 : 0;
    return count;
}

int CountOf(const testsupport::TDib& dib, int width, int height, COLORREF colour) {
    return CountIn(dib, TRect{0, 0, width, height}, colour);
}

}  // namespace

// ---------------------------------------------------------------------------
// Captions
// ---------------------------------------------------------------------------

TEST(ItemDrawing, ADisabledCaptionIsEmbossedUnlessSelectedOrFlatWhichDrawItOnceInGrayText) {
    // Draws each caption twice, once through the painter and once with bare GDI calls that spell
    // out the expected look, and compares the two bitmaps byte for byte.
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar());
    TdxBarItemControl* control = f.Show(bar.get(), f.NewItem(L"Wg"));
    TdxBarPainter* painter = control->GetPainter();
    constexpr int W = 60, H = 24;
    const TFontHandle font(PlainFont());
    // The pixel counts below mean something because this colour differs from the system colours
    // they look for; otherwise the background itself would be counted.
    const COLORREF background = RGB(0, 96, 96);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF gray = GetSysColor(COLOR_GRAYTEXT);
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    // The last column is the colour of a caption drawn once. An embossed caption does not use it,
    // hence the 0 in the first row.
    const struct {
        bool enabled, selected, flat;
        bool embossed;
        COLORREF once;
    } cases[] = {
        {false, false, false, true, 0},
        {false, true, false, false, gray},
        {false, false, true, false, gray},
        {true, false, false, false, text},
    };
    const TRect r{2, 2, W - 2, H - 2};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << " selected " << c.selected << " flat " << c.flat);
        testsupport::TDib drawn(W, H), expected(W, H);
        // Both bitmaps start from the same background, font and mode, so a difference can come
        // from the drawing alone. Transparent mode matters for the embossed case: an opaque second
        // pass would wipe out part of the first.
        for (const auto* dib : {&drawn, &expected}) {
            FillDib(*dib, W, H, background);
            SelectObject(dib->DC(), font.Get());
            SetBkMode(dib->DC(), TRANSPARENT);
        }
        // The painter is given DT_SINGLELINE alone, while the expected text below is also centred
        // vertically, so equal bytes show that the painter adds the centring itself.
        painter->DrawText(control, drawn.DC(), L"Wg", r, 0, c.enabled, c.selected, false, false, c.flat,
                          DT_SINGLELINE);
        RECT place = r;
        // The highlight copy goes one pixel right and down and must be drawn first: where the two
        // copies overlap, the shadow copy has to end up on top.
        if (c.embossed) {
            RECT below = r;
            OffsetRect(&below, 1, 1);
            SetTextColor(expected.DC(), highlight);
            DrawTextW(expected.DC(), L"Wg", 2, &below, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
            SetTextColor(expected.DC(), shadow);
        } else {
            SetTextColor(expected.DC(), c.once);
        }
        DrawTextW(expected.DC(), L"Wg", 2, &place, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
        EXPECT_EQ(drawn.Bytes(), expected.Bytes());
        // Equal bytes would also come from two bitmaps without text, so each expected colour must
        // really occur.
        if (c.embossed) {
            EXPECT_GT(CountOf(drawn, W, H, highlight), 0);
            EXPECT_GT(CountOf(drawn, W, H, shadow), 0);
        } else {
            EXPECT_GT(CountOf(drawn, W, H, c.once), 0);
        }
    }
}

// On a toolbar a button's caption takes the Selected and Flat flags its
// control chose, not its selected look and the painter's flat text: here
// the base painter, whose text is not flat.
TEST(ItemDrawing, AToolbarCaptionIsColouredByTheSelectedAndFlatCaptionTheControlChose) {
    DrawingFixture f;
    TObjectPtr<TTestBar> bar(f.NewBar());
    constexpr int W = 80, H = 24;
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    const COLORREF highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    const COLORREF gray = GetSysColor(COLOR_GRAYTEXT);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    // The first two rows set the selected look and the selected caption against each other, so a
    // painter that took the caption's colour from the look would fail both. In the third, the
    // missing highlight shows that the gray caption is not embossed; in the last, the highlight is
    // the embossing.
    const struct {
        bool enabled, selectedLook, selectedCaption, flatCaption;
        COLORREF drawn;
        // A colour the caption must not show (0xFFFFFFFF: none).
        COLORREF absent;
    } cases[] = {
        {true, true, false, false, text, highlightText},
        {true, false, true, false, highlightText, text},
        {false, true, false, true, gray, highlight},
        {false, false, false, false, highlight, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << " selected look " << c.selectedLook
                                        << " selected caption " << c.selectedCaption << " flat caption "
                                        << c.flatCaption);
        // Each case adds another item to the same bar. That does not disturb the counts, as one
        // control at a time is painted into a bitmap of its own.
        auto* item = f.NewItem<TDrawnItem>(L"WWW");
        item->SetEnabled(c.enabled);
        auto* control = static_cast<TDrawnControl*>(f.Show(bar.get(), item));
        // The three flags are set after Show, which creates the control, and before PaintInto, so
        // that they are in place when the draw parameters are calculated for the paint.
        control->Selected = c.selectedLook;
        control->SelectedCaption = c.selectedCaption;
        control->FlatCaption = c.flatCaption;
        testsupport::TDib dib(W, H);
        PaintInto(control, dib, TRect{0, 0, W, H}, dxBarPaintTypeToolbar);
        // Stops the test with a clear cause if the bar hides the caption, rather than letting the
        // colour counts fail.
        ASSERT_TRUE(control->DrawParams()->ShownParts & dxBarShownCaption);
        EXPECT_GT(CountOf(dib, W, H, c.drawn), 10);
        // Inside the button's one-pixel frame, which a selected button
        // draws raised in the highlight colour.
        if (c.absent != 0xFFFFFFFF) {
            EXPECT_EQ(CountIn(dib, TRect{1, 1, W - 1, H - 1}, c.absent), 0);
        }
    }
}

TEST(ItemDrawing, AVerticalCaptionLosesItsAmpersandAndGetsAnUnderlineBesideTheAcceleratedLetter) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar());
    TdxBarItemControl* control = f.Show(bar.get(), f.NewItem(L"File"));
    TdxBarPainter* painter = control->GetPainter();
    constexpr int W = 30, H = 80;
    const TFontHandle font(PlainFont(2700));
    const TRect r{0, 0, W, H};
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    // Both captions go through the same call and differ in the ampersand alone. The third flag
    // asks for the rotated drawing, which has to agree with the turned font selected here.
    const auto draw = [&](const std::wstring& caption, testsupport::TDib& dib) {
        SelectObject(dib.DC(), font.Get());
        painter->DrawText(control, dib.DC(), caption, r, 0, true, false, true, false, false, DT_SINGLELINE);
    };
    testsupport::TDib marked(W, H), plain(W, H);
    draw(L"&File", marked);
    draw(L"File", plain);
    // Selected again so that the measurements below belong to the caption's font, whatever the
    // painter left in the DC.
    SelectObject(plain.DC(), font.Get());
    TEXTMETRICW metrics{};
    GetTextMetricsW(plain.DC(), &metrics);
    SIZE extent{}, letter{};
    // GDI measures as if the text were level, whatever the font's angle. On the turned caption cx
    // therefore runs down the bitmap and cy across it.
    GetTextExtentPoint32W(plain.DC(), L"File", 4, &extent);
    GetTextExtentPoint32W(plain.DC(), L"F", 1, &letter);
    // The turned line is centred across the width and its bottom faces left, so the baseline lies
    // tmDescent to the right of the line's left edge and the underline two pixels beyond it on the
    // left. With a line height of 16 and a descent of 3, for example, the line starts at (30 - 16)
    // / 2 = 7, the baseline is at 10 and the underline at 8.
    const int lineX = (r.left + r.right - extent.cy) / 2 + metrics.tmDescent - 2;

    // The only difference is the underline: lineX, from the top of the text
    // for the width of the F.
    int differences = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool differs = !testsupport::Near(marked.At(x, y), plain.At(x, y), 0);
            if (!differs) continue;
            ++differences;
            EXPECT_EQ(x, lineX) << "y " << y;
            EXPECT_TRUE(y >= 0 && y < letter.cx) << "y " << y;
            EXPECT_TRUE(testsupport::Is(marked.At(x, y), text));
        }
    // Each difference lies in one column and within the letter's rows, so a count equal to the
    // letter's width means the underline has no gaps.
    EXPECT_EQ(differences, letter.cx);
    // And without an ampersand nothing is drawn in that column.
    for (int y = 0; y < letter.cx; ++y) EXPECT_TRUE(testsupport::Is(plain.At(lineX, y), RGB(255, 255, 255)));
    // Text was drawn at all (the letters are there).
    EXPECT_GT(CountOf(plain, W, H, text), 20);
}

// ---------------------------------------------------------------------------
// Glyphs
// ---------------------------------------------------------------------------

TEST(ItemDrawing, AStretchedMenuGlyphGrowsByTheSizeRatioAndShrinksByOneToCentreOnWholePixels) {
    DrawingFixture f;
    f.manager->ImageOptions()->SetImageList(TdxBarImageOptions::ilImages, NewImages(f.form.get(), 16, 1));
    f.manager->ImageOptions()->SetStretchGlyphs(true);
    TObjectPtr<TTestBar> bar(f.NewBar(true));
    bar->TextSizeOverride = 28;  // 28 / 19: 16 pixels become 24
    // The override takes effect on the bar's derived sizes when they are calculated again, so this
    // must follow it and come before the item is shown.
    bar->CalcDrawingConsts();
    auto* item = f.NewItem<TDrawnItem>(L"Open");
    item->SetImageIndex(0);
    TdxBarItemControl* control = f.Show(bar.get(), item);
    TdxBarPainter* painter = control->GetPainter();
    testsupport::TDib dib(40, 40);
    // The ratio gives 16 * 28 / 19 = 23.6, rounded to 24. In a box of 30 that leaves 6 pixels, 3
    // on each side. In a box of 29 it would leave 5, which cannot be halved, so the side drops to
    // 23 and the margins are again 3.
    const struct {
        int box, side;
    } cases[] = {{29, 23}, {30, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        const TRect glyphR{0, 0, c.box, c.box};
        TRect imageR{};
        // imageR is the result: the place of the image within the glyph area. The same rectangle
        // is kept in the control's view info, which the last check of the loop reads back.
        painter->DrawGlyphArea(control, dib.DC(), glyphR, glyphR, imageR, control->DrawParams());
        EXPECT_EQ(imageR.right - imageR.left, c.side);
        EXPECT_EQ(imageR.bottom - imageR.top, c.side);
        EXPECT_EQ(imageR.left, (c.box - c.side) / 2);
        EXPECT_TRUE(testsupport::SameRect(control->ViewInfo()->ImageBounds(), imageR));
    }
}

TEST(ItemDrawing, TheCheckMarkScaleFollowsTheBarFontSizeAndIsCentred) {
    DrawingFixture f;
    TObjectPtr<TTestBar> bar(f.NewBar(true));
    TObjectPtr<TCheckRecordingPainter> painter(new TCheckRecordingPainter());
    bar->SetOwnPainter(painter.get());
    TdxBarItemControl* control = f.Show(bar.get(), f.NewItem<TDrawnItem>(L"Check"));
    testsupport::TDib dib(40, 40);
    // Centring in the 30 pixel area uses the 9 by 7 mark times its scale, rounded down. Scale 1
    // gives (30 - 9) / 2 = 10 and (30 - 7) / 2 = 11; scale 2 gives (30 - 18) / 2 = 6 and (30 - 14)
    // / 2 = 8. The font sizes 15 and 16 sit on either side of the step between the scales.
    const struct {
        int fontSize, scale, x, y;
    } cases[] = {{15, 1, 10, 11}, {16, 2, 6, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fontSize);
        bar->Font()->SetSize(c.fontSize);
        // The painter keeps adding to its list, so it is emptied to let each case see its own
        // mark.
        painter->marks.clear();
        painter->DrawCheckMarkInGlyphArea(control, dib.DC(), TRect{0, 0, 30, 30}, dxBarPaintTypeMenu, true);
        ASSERT_EQ(painter->marks.size(), 1u);
        EXPECT_EQ(painter->marks[0].scale, c.scale);
        EXPECT_EQ(painter->marks[0].x, c.x);
        EXPECT_EQ(painter->marks[0].y, c.y);
    }
    // Not down, or not in a menu: no mark.
    painter->marks.clear();
    painter->DrawCheckMarkInGlyphArea(control, dib.DC(), TRect{0, 0, 30, 30}, dxBarPaintTypeMenu, false);
    painter->DrawCheckMarkInGlyphArea(control, dib.DC(), TRect{0, 0, 30, 30}, dxBarPaintTypeToolbar, true);
    EXPECT_TRUE(painter->marks.empty());
    // The painter is declared after the bar and is therefore destroyed before it, so the bar must
    // let go of it first.
    bar->SetOwnPainter(nullptr);
}

TEST(ItemDrawing, TheControlGlyphOfADownControlIsTheCheckMarkWithoutAGlyphAndTheGlyphWithOne) {
    DrawingFixture f;
    f.manager->ImageOptions()->SetImageList(TdxBarImageOptions::ilImages, NewImages(f.form.get(), 16, 1));
    TObjectPtr<TTestBar> bar(f.NewBar(true));
    TObjectPtr<TCheckRecordingPainter> painter(new TCheckRecordingPainter());
    bar->SetOwnPainter(painter.get());
    // The colour of the images NewImages makes, so red pixels stand for the glyph and recorded
    // marks for the check mark.
    const COLORREF red = RGB(255, 0, 0);
    for (const bool withGlyph : {false, true}) {
        SCOPED_TRACE(withGlyph);
        auto* item = f.NewItem<TDrawnItem>(L"Bold");
        item->SetButtonStyle(bsChecked);
        item->SetDown(true);
        if (withGlyph) item->SetImageIndex(0);
        TdxBarItemControl* control = f.Show(bar.get(), item);
        // If the down look were missing, the absence of a mark in the second pass would prove
        // nothing.
        ASSERT_TRUE(static_cast<TdxBarButtonLikeControlDrawParams*>(control->DrawParams())->DownLook);
        painter->marks.clear();
        // The menu row decides, and draws through DrawControlGlyph.
        testsupport::TDib dib(120, 30);
        PaintInto(control, dib, TRect{0, 0, 120, 24}, dxBarPaintTypeMenu);
        // Together with the next check this makes the two exclusive: the mark without red pixels,
        // or red pixels without a mark.
        EXPECT_EQ(painter->marks.size(), withGlyph ? 0u : 1u);
        EXPECT_EQ(CountOf(dib, 120, 30, red) > 0, withGlyph);
    }
    // Detached before the painter, declared last, is destroyed ahead of the bar.
    bar->SetOwnPainter(nullptr);
}

// ---------------------------------------------------------------------------
// Menu rows
// ---------------------------------------------------------------------------

TEST(ItemDrawing, AMenuRowDrawsItsShortcutRightAlignedBeforeTheTextSizeAndBothBranchesAgree) {
    DrawingFixture f;
    TObjectPtr<TTestBar> bar(f.NewBar(true));
    bar->ItemLinks()->ItemOptions()->SetShowShortCuts(true);
    auto* item = f.NewItem<TDrawnItem>(L"Open");
    item->SetShortCut(TextToShortCut(L"Ctrl+O"));
    TdxBarItemControl* control = f.Show(bar.get(), item);
    TdxBarPainter* painter = control->GetPainter();
    constexpr int W = 200, H = 24;
    const TRect row{0, 0, W, H};
    // Paints one row with a shortcut text of the test's choosing, by either of the painter's two
    // entry points. The order of the steps matters, because calculating the parameters overwrites
    // what was set in them before.
    const auto paint = [&](testsupport::TDib& dib, bool throughRow, const std::wstring& shortCut) {
        TcxPaintCanvas* canvas = cxPaintCanvas();
        canvas->BeginPaintDC(dib.DC());
        control->Paint(canvas, row, dxBarPaintTypeMenu);  // sets the draw parameters on this canvas
        // Removes what Paint has just drawn, so that the bitmap holds the output of the one
        // painter call below.
        FillDib(dib, W, H, RGB(255, 255, 255));
        control->CalcDrawParams(true);
        // Set after the calculation, which fills ShortCutText from the item. An empty text here
        // gives a row without a shortcut though the item still has one, and nothing else about the
        // row changes.
        control->DrawParams()->DrawCanvas = canvas;
        control->DrawParams()->ShortCutText = shortCut;
        if (throughRow)
            painter->DrawMenuButtonRow(control->DrawParams(), row);
        else
            painter->DrawButtonControl(control->DrawParams(), row);
        canvas->EndPaint();
    };
    testsupport::TDib withShortCut(W, H), without(W, H), throughButton(W, H);
    paint(withShortCut, true, L"Ctrl+O");
    paint(without, true, L"");
    paint(throughButton, false, L"Ctrl+O");
    // Drawing the control as a button must lead to the same menu row as asking for the row
    // directly.
    EXPECT_EQ(withShortCut.Bytes(), throughButton.Bytes());

    // The shortcut's pixels end just before the row's right edge less the
    // text size and 5.
    const int edge = W - (bar->TextHeight() + 5);
    // The starting values lie outside the row, so a rightmost still at -1 means the two bitmaps do
    // not differ at all.
    int rightmost = -1, leftmost = W;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (!testsupport::Near(withShortCut.At(x, y), without.At(x, y), 0)) {
                rightmost = std::max(rightmost, x);
                leftmost = std::min(leftmost, x);
            }
    ASSERT_GE(rightmost, 0) << "no shortcut drawn";
    EXPECT_LT(rightmost, edge);
    EXPECT_GE(rightmost, edge - 3);
    // No difference reaches the left half, so the shortcut neither moves nor recolours the caption
    // there.
    EXPECT_GT(leftmost, W / 2);
}

// ---------------------------------------------------------------------------
// Separators
// ---------------------------------------------------------------------------

TEST(ItemDrawing, ACaptionedSeparatorHasALineAboveItsBandUnlessItIsTheFirstLinkOfItsWindow) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar(true));
    // A separator at the end or before another one is not shown: each
    // stands before an entry.
    TdxBarItemControl* first = f.Show(bar.get(), f.NewItem<TdxBarSeparator>(L"Recent"));
    f.Show(bar.get(), f.NewItem(L"One"));
    TdxBarItemControl* second = f.Show(bar.get(), f.NewItem<TdxBarSeparator>(L"Older"));
    f.Show(bar.get(), f.NewItem(L"Two"));
    // If a separator were hidden, the links would not have the places in the window that the cases
    // rely on.
    ASSERT_EQ(bar->ItemLinks()->GetVisibleItemCount(), 4);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    constexpr int W = 120, H = 80;
    // A row of pixels counts as a line when more than half of it, at least 61 of 120, has the
    // shadow colour, so the few shadow pixels a caption may contain are not taken for one.
    const auto lineAt = [&](const testsupport::TDib& dib, int y) {
        int count = 0;
        for (int x = 0; x < W; ++x) count += testsupport::Is(dib.At(x, y), shadow) ? 1 : 0;
        return count > W / 2;
    };
    // Both bands at the same place, well below the window's top: only the
    // link's place in its window decides.
    const struct {
        TdxBarItemControl* control;
        bool lineAbove;
    } cases[] = {{first, false}, {second, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lineAbove ? "second link" : "first link");
        ASSERT_TRUE(c.control->DrawParams()->ShownParts & dxBarShownCaption);
        testsupport::TDib dib(W, H);
        // The band covers rows 30 to 49. The line above belongs in its first row, and the line
        // below, which both separators have, in the last but one.
        PaintInto(c.control, dib, TRect{0, 30, W, 50}, dxBarPaintTypeMenu);
        EXPECT_EQ(lineAt(dib, 30), c.lineAbove);
        EXPECT_TRUE(lineAt(dib, 48));
    }
}

// A separator without a caption on a toolbar is an etched line across the
// bar: upright on a horizontal toolbar, level on a vertical one (whether or
// not its captions turn), in the middle of the strip between two margins of
// the bar's background.
TEST(ItemDrawing, AToolbarSeparatorRunsAcrossTheBar) {
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // The strip is 6 pixels thick and runs the full 24 pixels of the bitmap. A two pixel line in
    // its middle leaves 2 pixels on each side, so the dark half is at index 2, counted across the
    // strip.
    const struct {
        const char* name;
        bool vertical;
        bool rotated;
        TRect r;
    } cases[] = {
        {"horizontal toolbar", false, false, TRect{0, 0, 6, 24}},
        {"vertical toolbar with turned captions", true, true, TRect{0, 0, 24, 6}},
        {"vertical toolbar with upright captions", true, false, TRect{0, 0, 24, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fixture for each case: the bar, declared after it, goes first, and the item classes
        // are unregistered before the next case registers them again.
        DrawingFixture f;
        TObjectPtr<TTestBar> bar(f.NewBar());
        // Both flags are set before the item is shown, so that the control is laid out for the
        // right direction from the start.
        bar->Vertical = c.vertical;
        bar->Rotated = c.rotated;
        TdxBarItemControl* control = f.Show(bar.get(), f.NewItem<TSeparatorItem>(L""), ivlSmallIcon);
        ASSERT_FALSE(control->DrawParams()->ShownParts & dxBarShownCaption);
        testsupport::TDib dib(24, 24);
        // A glaring fill, so that a part of the line left undrawn does not pass for the shadow
        // colour.
        FillDib(dib, 24, 24, RGB(255, 0, 255));
        PaintInto(control, dib, c.r, c.rotated ? dxBarPaintTypeRotated : dxBarPaintTypeToolbar);
        // The etched line's dark half: the third column (row) of the strip,
        // all along it.
        for (int i = 0; i < 24; ++i) {
            // i walks along the line while the fixed 2 picks the column or row across it.
            const testsupport::TRgb p = c.vertical ? dib.At(i, 2) : dib.At(2, i);
            ASSERT_TRUE(testsupport::Is(p, shadow)) << "at " << i;
        }
    }
}

// ---------------------------------------------------------------------------
// The glyph cache
// ---------------------------------------------------------------------------

TEST(ItemDrawing, ASecondPaintDrawsTheGlyphFromTheCacheAndANewImageListRebuildsIt) {
    DrawingFixture f;
    f.manager->ImageOptions()->SetImageList(TdxBarImageOptions::ilImages, NewImages(f.form.get(), 16, 1));
    TObjectPtr<TTestBar> bar(f.NewBar());
    auto* item = f.NewItem<TDrawnItem>(L"Save");
    item->SetImageIndex(0);
    TdxBarItemControl* control = f.Show(bar.get(), item);
    const TRect r{0, 0, 80, 24};
    testsupport::TDib first(100, 30), second(100, 30), fresh(100, 30);
    PaintInto(control, first, r, dxBarPaintTypeToolbar);
    // The count grows with each build and is not reset between paints, so the later checks compare
    // running totals.
    EXPECT_EQ(control->GlyphCache()->BuildCount(), 1);
    PaintInto(control, second, r, dxBarPaintTypeToolbar);
    EXPECT_EQ(control->GlyphCache()->BuildCount(), 1);
    EXPECT_EQ(first.Bytes(), second.Bytes());
    // The image has 256 pixels, and more than half of them must be red; equal bytes alone would
    // also hold for two paints without a glyph.
    EXPECT_GT(CountOf(second, 100, 30, RGB(255, 0, 0)), 16 * 16 / 2);

    // The cached glyph looks as the glyph drawn without a cache.
    f.manager->ImageOptions()->SetCacheGlyphs(false);
    PaintInto(control, fresh, r, dxBarPaintTypeToolbar);
    EXPECT_EQ(first.Bytes(), fresh.Bytes());
    f.manager->ImageOptions()->SetCacheGlyphs(true);

    // Another image list: drawn anew, in the new list's colour.
    auto* blue = new TCustomImageList(f.form.get(), 16, 16);
    blue->Add(Square(16, clBlue).get(), nullptr);
    f.manager->ImageOptions()->SetImageList(TdxBarImageOptions::ilImages, blue);
    testsupport::TDib third(100, 30);
    PaintInto(control, third, r, dxBarPaintTypeToolbar);
    // One more than after the first paint: the uncached paint and the switching off and on of the
    // cache added no build, and the new list added exactly one.
    EXPECT_EQ(control->GlyphCache()->BuildCount(), 2);
    EXPECT_GT(CountOf(third, 100, 30, RGB(0, 0, 255)), 16 * 16 / 2);
    EXPECT_EQ(CountOf(third, 100, 30, RGB(255, 0, 0)), 0);
}

// The shadowed look of a selected glyph is drawn afresh, never through the
// control's cache; the other looks go through it.
TEST(ItemDrawing, TheShadowedGlyphIsNeverCached) {
    DrawingFixture f;
    // With the cache switched off, no builds for the shadowed glyph would prove nothing.
    ASSERT_TRUE(f.manager->ImageOptions()->CacheGlyphs());
    TObjectPtr<TTestBar> bar(f.NewBar());
    TdxBarItemControl* control = f.Show(bar.get(), f.NewItem<TDrawnItem>(L"Save"));
    const auto glyph = Square(16, clRed);
    TdxBarGlyphState shadowed;
    shadowed.FlatEffects = true;
    shadowed.Selected = true;
    shadowed.ShadowSelected = true;
    const struct {
        const char* name;
        TdxBarGlyphState state;
        int builds;
    } cases[] = {
        {"shadowed", shadowed, 0},
        {"normal", TdxBarGlyphState{}, 1},
    };
    for (const auto& c : cases) {
        // Emptied so that the normal look cannot be served from an earlier build. The count is
        // compared with its value just before the drawing, so the order of the cases does not
        // matter.
        control->GlyphCache()->Invalidate();
        const int before = control->GlyphCache()->BuildCount();
        testsupport::TDib dib(40, 40);
        FillDib(dib, 40, 40, RGB(255, 255, 255));
        dxBarDrawItemGlyph(control, dib.DC(), nullptr, TRect{0, 0, 40, 40}, TRect{10, 10, 26, 26}, glyph.get(),
                           nullptr, -1, clNone, c.state, false, false);
        EXPECT_EQ(control->GlyphCache()->BuildCount() - before, c.builds) << c.name;
        // The point is two pixels inside the image's corner at (10, 10). It shows that a case
        // without a build still drew the glyph.
        EXPECT_TRUE(testsupport::Is(dib.At(12, 12), RGB(255, 0, 0))) << c.name << ": the glyph is drawn";
    }
}

// ---------------------------------------------------------------------------
// GDI objects
// ---------------------------------------------------------------------------

TEST(ItemDrawing, PaintingAWindowOfEveryKindOfControlInEveryState100TimesLeavesNoGdiObject) {
    DrawingFixture f;
    f.manager->ImageOptions()->SetImageList(TdxBarImageOptions::ilImages, NewImages(f.form.get(), 16, 1));
    for (const bool menu : {false, true}) {
        SCOPED_TRACE(menu);
        TObjectPtr<TTestBar> bar(f.NewBar(menu));
        bar->ItemLinks()->ItemOptions()->SetShowShortCuts(true);
        std::vector<TdxBarItemControl*> controls;
        // State 0 is the plain item, 1 is disabled, 2 is selected and 3 is checked and down.
        for (int state = 0; state < 4; ++state) {
            auto* item = f.NewItem<TDrawnItem>(L"&Item");
            item->SetImageIndex(0);
            item->SetShortCut(TextToShortCut(L"Ctrl+I"));
            if (state == 1) item->SetEnabled(false);
            if (state == 3) {
                item->SetButtonStyle(bsChecked);
                item->SetDown(true);
            }
            auto* control = static_cast<TDrawnControl*>(f.Show(bar.get(), item));
            control->Selected = state == 2;
            controls.push_back(control);
        }
        controls.push_back(f.Show(bar.get(), f.NewItem(L"Plain")));
        controls.push_back(f.Show(bar.get(), f.NewItem<TSeparatorItem>(L"Group")));
        // Created outside the closure, so the bitmap's own GDI objects exist before the measuring
        // starts and are not counted.
        testsupport::TDib dib(200, 40);
        const auto paintAll = [&] {
            // The controls all paint over the same place, which is fine because the handles are
            // checked and not the pixels. The bar's orientation supplies the paint type, so the
            // loop over menu covers both the toolbar and the menu drawing.
            for (TdxBarItemControl* control : controls) PaintInto(control, dib, TRect{0, 0, 180, 30}, bar->GetItemsOrientation());
        };
        EXPECT_EQ(testsupport::HandlesLeftBy(paintAll), 0);
    }
}

}  // namespace itemcontrol_test
